// SmartShapeEntryMarkLib: the packet of one smart-shape entry mark (detail
// record 1064): the entry number split into two 16-bit keys, then the
// 10-byte mark record, whose first word is the shape number. A paste holds
// such packets back in pairs until both ends of a shape have landed.
#pragma once

#include <cstdint>

#include "velmar/library/packet_fields.h"
#include "velmar/util/stvlist_relocatable.h"

constexpr uint16_t kSmartShapeEntryMarkLibType = 1064;
// Bytes of the payload that follow the type code in a file: two keys and
// the 10-byte mark record.
constexpr int32_t kSmartShapeEntryMarkLibPayloadSize = 14;
constexpr int32_t kEntryMarkReservedWords = 4;

class SmartShapeEntryMarkLib : public FieldsLibPacket {
public:
    // Type 1064, family 3, every field 0.
    SmartShapeEntryMarkLib();
    // The keys of an entry number (high half, low half) and a zero record.
    explicit SmartShapeEntryMarkLib(int32_t entryNumber);
    SmartShapeEntryMarkLib(const SmartShapeEntryMarkLib& other) = default;
    SmartShapeEntryMarkLib& operator=(const SmartShapeEntryMarkLib& other) = default;
    ~SmartShapeEntryMarkLib() override;
    STV_LIBPACKET_CLONE(SmartShapeEntryMarkLib)
    // Two keys and five words.
    int32_t Fields(PacketField* out) override;

    // The same mark: equal keys and shape number (the rest is not compared).
    bool Equals(const SmartShapeEntryMarkLib& other) const;
    bool operator==(const SmartShapeEntryMarkLib& other) const { return Equals(other); }

    uint16_t cmp1 = 0;  // high half of the entry number
    uint16_t cmp2 = 0;  // low half
    int16_t shapeNum = 0;
    int16_t reserved[kEntryMarkReservedWords] = {};
};
// Moved as raw bytes by STVLIST: plain values behind a virtual table.
STV_LIST_RELOCATABLE(SmartShapeEntryMarkLib);
