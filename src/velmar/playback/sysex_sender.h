// Sends a byte string (a system-exclusive or time-code message) to the
// driver as a run of packets of up to six bytes each: the two data bytes,
// then the four bytes of the packet's 32-bit value. Bits 12-13 of each
// packet's flags tell the driver where it stands in the run.
#pragma once

#include <cstdint>

#include "stvmidi/midi_packet.h"
#include "velmar/util/stvlist.h"

// The run position of a packet (flags bits 12-13): alone 0.
enum : uint16_t {
    kSysExPieceFirst = 0x1000,
    kSysExPieceMiddle = 0x3000,
    kSysExPieceLast = 0x2000,
    kSysExPieceMask = 0x3000,
};
constexpr int32_t kSysExBytesPerPacket = 6;

class SysExSender {
public:
    SysExSender();

    // The flags, times, virtual channel and status every packet copies.
    void SetPacketTemplate(const MIDIPACKET& packet);
    // Transmits the bytes on the driver queue; the answer of the last
    // transmission (stopping at the first that fails), false for no bytes.
    bool Send(int16_t queue) const;

    STVLIST<uint8_t> bytes;
    MIDIPACKET packetTemplate;
};
