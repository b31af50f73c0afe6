// FIRSTCLEFCLIP: the clip packet that tells, for one copied staff, the clef
// in effect where the copied region starts and the clef just before it, so
// that a paste can restore the clefs around what it pastes. Its payload is
// six 16-bit words, the same layout as the frame-holder packet.
#pragma once

#include <cstdint>

#include "velmar/library/packet_fields.h"
#include "velmar/util/stvlist_relocatable.h"

constexpr uint16_t kFirstClefClipType = 9062;
// Bytes of the payload that follow the type code in a file.
constexpr int32_t kFirstClefClipPayloadSize = 12;

class FIRSTCLEFCLIP : public FieldsLibPacket {
public:
    // Type 9062, family 3, the six words 0.
    FIRSTCLEFCLIP();
    FIRSTCLEFCLIP(const FIRSTCLEFCLIP& other) = default;
    // Type, family and the six words, unless both are the same packet.
    FIRSTCLEFCLIP& operator=(const FIRSTCLEFCLIP& other);
    ~FIRSTCLEFCLIP() override;
    STV_LIBPACKET_CLONE(FIRSTCLEFCLIP)
    int32_t Fields(PacketField* out) override;

    uint16_t staff = 0;       // the clip staff
    uint16_t clef = 0;        // clef index at the region's start
    uint16_t showMode = 0;    // show mode of that clef
    uint16_t clefSize = 0;    // percent
    uint16_t hidden = 0;      // 0 or 1
    int16_t clefBefore = 0;   // clef just before the region; -1 when it starts in measure 1
};
// Moved as raw bytes by STVLIST: plain values behind a virtual table.
STV_LIST_RELOCATABLE(FIRSTCLEFCLIP);
