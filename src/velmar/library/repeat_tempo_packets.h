// Repeat markings and tempo changes of a measure, and text repeat
// definitions: each a record number and one other record, of which the
// packets carry only some words (the others read back as 0).
#pragma once

#include <cstdint>

#include "velmar/library/packet_fields.h"
#include "velmar/records/separate_user.h"

enum : uint16_t {
    kRepeatBackLibType = 203,
    kRepeatEndingStartLibType = 204,
    kTempoDefLibType = 240,
    kTextRepAssignLibType = 243,
    kTextRepeatDefLibType = 244,
};

class TextRepeatDefLib : public FieldsLibPacket {
public:
    TextRepeatDefLib() : FieldsLibPacket(kTextRepeatDefLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(TextRepeatDefLib)
    int32_t Fields(PacketField* out) override;
    uint16_t recordNumber = 0;
    int16_t words[6] = {};
};

// Words 0-6 carried; all twelve swapped.
class TEXTREPASSIGNLIB : public FieldsLibPacket {
public:
    TEXTREPASSIGNLIB() : FieldsLibPacket(kTextRepAssignLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(TEXTREPASSIGNLIB)
    int32_t Read(VELMARFILE& file) override;
    int32_t Fields(PacketField* out) override;
    int32_t Swapped(PacketField* out) override;
    uint16_t recordNumber = 0;
    int16_t words[kSeparateUserWords] = {};
};

// Words 0-5 and 7-10 carried; word 5 is the flag word (0x0400 when empty).
class RepeatEndingStartLib : public FieldsLibPacket {
public:
    RepeatEndingStartLib();
    STV_LIBPACKET_CLONE(RepeatEndingStartLib)
    int32_t Read(VELMARFILE& file) override;
    int32_t Fields(PacketField* out) override;
    uint16_t recordNumber = 0;
    int16_t words[kSeparateUserWords] = {};
};

// Words 1-6, 9 and 10 carried.
class RepeatBackLib : public FieldsLibPacket {
public:
    explicit RepeatBackLib(uint16_t measure = 0) : FieldsLibPacket(kRepeatBackLibType, kPacketFamilySpecial), recordNumber(measure) {}
    STV_LIBPACKET_CLONE(RepeatBackLib)
    int32_t Read(VELMARFILE& file) override;
    int32_t Fields(PacketField* out) override;
    uint16_t recordNumber = 0;
    int16_t words[kSeparateUserWords] = {};
};

// Two 32-bit values and two 16-bit values.
class TempoDefLib : public FieldsLibPacket {
public:
    TempoDefLib() : FieldsLibPacket(kTempoDefLibType, kPacketFamilySpecial) {}
    STV_LIBPACKET_CLONE(TempoDefLib)
    int32_t Fields(PacketField* out) override;
    uint16_t recordNumber = 0;
    int32_t values[2] = {};
    int16_t words[2] = {};
};
