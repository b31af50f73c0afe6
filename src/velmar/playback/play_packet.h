// PLAYPACKET: one engine-level playback event (a moment, the staff, layer and
// output route it belongs to, a MIDI status byte or an engine kind, and up to
// four data words). The measure, entry and marking builders make them; they
// go to the live queue or, for runs that collect, to the play list. The
// image is 24 bytes and is written to playback files as it stands.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/util/stvlist.h"

// Flag bits of PLAYPACKET::flags.
enum : uint16_t {
    kPlayPacketValueModeMask = 0x0003,  // 1 absolute, 2 per-mille tempo scale, else added
    kPlayPacketPieceMask = 0x3000,      // pieces of a message split over packets
    kPlayPacketFirstPiece = 0x1000,
    kPlayPacketLastPiece = 0x2000,
    kPlayPacketMiddlePiece = 0x3000,
    kPlayPacketSelectedStaffCopy = 0x4000,
    kPlayPacketNote = 0x8000,  // note-on/off of an entry; stored behind its moment's other events
};

// Engine kinds of PLAYPACKET::kind (below 0x80; MIDI status bytes above).
enum : uint8_t {
    kPlayKindTempo = 1,
    kPlayKindRouteVelocity = 2,
    kPlayKindRouteTransposition = 3,
    kPlayKindRouteDoubling = 4,
    kPlayKindRouteChannel = 5,
    kPlayKindRestrike = 6,
    kPlayKindScaledTempoOn = 7,
    kPlayKindScaledTempoOff = 8,
    kPlayKindScaledTempo = 10,
    kPlayKindMeasureMark = 11,
    kPlayKindPositionCallback = 12,
};

constexpr uint8_t kPlayPacketMaxData = 4;
constexpr int16_t kPlayPacketDefaultLayer = -2;

#pragma pack(push, 1)
struct PLAYPACKET {
    PLAYPACKET() = default;

    int32_t time = 0;        // VDU from the start of the run
    int16_t staffIndex = 0;  // index into the run's play-spec index list
    int16_t staff = 0;       // 0x7FFF: no staff (consumed without sending)
    int16_t layer = kPlayPacketDefaultLayer;  // 0-3, 4 primary, 5 secondary, -1 no mute/solo test
    int16_t route = 0;       // output route of the run; negative: none
    uint8_t kind = 0;        // MIDI status byte or an engine kind
    uint8_t count = 0;       // meaningful data words, 0-4
    int16_t data[kPlayPacketMaxData] = {0, 0, 0, 0};
    uint16_t flags = 0;
};
#pragma pack(pop)

static_assert(sizeof(PLAYPACKET) == 24, "PLAYPACKET is a 24-byte file and queue image");
static_assert(offsetof(PLAYPACKET, route) == 10, "route sits at byte 10");
static_assert(offsetof(PLAYPACKET, kind) == 12, "kind sits at byte 12");
static_assert(offsetof(PLAYPACKET, flags) == 22, "flags sit at byte 22");

// Packets that together carry one message longer than four bytes (system
// exclusive, raw messages), each started from the template when one is set.
class PLAYPACKET_LIST : public STVLIST<PLAYPACKET> {
public:
    PLAYPACKET_LIST() = default;

    // Appends (length - 1) / 4 + 1 packets holding the bytes four at a time,
    // one byte per data word, marking first, middle and last pieces when
    // there is more than one. A null bytes pointer is taken as no bytes.
    void AppendSplitMessage(const uint8_t* bytes, int32_t length);
    // Queues every packet in order, each with the template's time, kind,
    // staff fields and route and its value-mode bits added to the packet's
    // own flags (data, count and piece bits stay); output kind 0 is the live
    // queue, any other the playback collector. False at the first refusal.
    // With `next` the walk starts at *next and leaves there the index of
    // the refused packet (the count when all went), so that a caller can go
    // on without sending the pieces before it twice.
    bool QueueAll(int32_t outputKind, int32_t* next = nullptr) const;

    uint8_t hasTemplate = 0;
    PLAYPACKET templatePacket;
};

// Per-note playback deltas that the entry builder keeps for each note slot
// of an entry; Clear gives the neutral values.
struct PLAYDELTA {
    void Clear()
    {
        startOffset = 0;
        durationOffset = 0;
        percussionMap = -1;
        velocityOffset = 0;
        velocityPercent = 0;
        keyOffset = 0;
    }

    int16_t startOffset = 0;     // added to the note's start time
    int16_t durationOffset = 0;  // added to the note's end time
    int32_t percussionMap = -1;  // map in effect for the key lookup
    int16_t velocityOffset = 0;  // added to the note-on velocity
    int16_t velocityPercent = 0; // the packet carries 100 + this
    int16_t keyOffset = 0;       // used when performance data gives none
};
