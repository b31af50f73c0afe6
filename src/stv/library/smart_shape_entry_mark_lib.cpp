/*
 * Builds and compares a library packet that holds an entry number as two 16-bit halves, high half
 * in cmp1 and low half in cmp2, so 0x00012345 is stored as 1 and 0x2345.
 */
#include "stv/library/smart_shape_entry_mark_lib.h"

SmartShapeEntryMarkLib::SmartShapeEntryMarkLib() : LIBPACKET(kSmartShapeEntryMarkLibType, kPacketFamilySpecial) {}

SmartShapeEntryMarkLib::SmartShapeEntryMarkLib(int32_t entryNumber)
    : LIBPACKET(kSmartShapeEntryMarkLibType, kPacketFamilySpecial),
      cmp1(uint16_t(uint32_t(entryNumber) >> 16)),
      cmp2(uint16_t(uint32_t(entryNumber) & 0xFFFF))
{
}

SmartShapeEntryMarkLib::~SmartShapeEntryMarkLib() = default;

bool SmartShapeEntryMarkLib::Equals(const SmartShapeEntryMarkLib& other) const
{
    return cmp1 == other.cmp1 && cmp2 == other.cmp2 && shapeNum == other.shapeNum;
}
