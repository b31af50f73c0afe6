/*
 * Splits a 32-bit entry number into two 16-bit keys and lists keys, shape number and reserved
 * words in file order for the base class.
 */
#include "velmar/library/smart_shape_entry_mark_lib.h"

SmartShapeEntryMarkLib::SmartShapeEntryMarkLib() : FieldsLibPacket(kSmartShapeEntryMarkLibType, kPacketFamilySpecial) {}

// Entry number 0x00012345 gives cmp1 = 1 and cmp2 = 0x2345.
SmartShapeEntryMarkLib::SmartShapeEntryMarkLib(int32_t entryNumber)
    : FieldsLibPacket(kSmartShapeEntryMarkLibType, kPacketFamilySpecial),
      cmp1(uint16_t(uint32_t(entryNumber) >> 16)),
      cmp2(uint16_t(uint32_t(entryNumber) & 0xFFFF))
{
}

SmartShapeEntryMarkLib::~SmartShapeEntryMarkLib() = default;

int32_t SmartShapeEntryMarkLib::Fields(PacketField* out)
{
    out[0] = WordField(&cmp1, 1);
    out[1] = WordField(&cmp2, 1);
    out[2] = WordField(&shapeNum, 1);
    out[3] = WordField(reserved, kEntryMarkReservedWords);
    return 4;
}

bool SmartShapeEntryMarkLib::Equals(const SmartShapeEntryMarkLib& other) const
{
    return cmp1 == other.cmp1 && cmp2 == other.cmp2 && shapeNum == other.shapeNum;
}
