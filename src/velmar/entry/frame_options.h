// The frame options record (other record 145, incidence 0, keyed by frame
// id): how a frame's entries are rebuilt each time the frame is prepared for
// layout — reset flags, frozen stems, a transposition, a list of the notes
// kept and rebeaming.
#pragma once

#include <cstdint>

#pragma pack(push, 2)
struct FrameOptionsRecord {
    int16_t steps;              // transposition: diatonic steps, or low byte steps and high byte alteration
    int16_t restMidiKey;        // the pitch an entry that lost its notes is given (0x0200)
    int16_t noteListId;         // non-zero: only the notes of this list are kept
    uint32_t entryFlagMask;     // the entry flags a reset keeps (0x8000)
    uint16_t optionFlags;
};
#pragma pack(pop)
static_assert(sizeof(FrameOptionsRecord) == 12);

// Option flags.
enum : uint16_t {
    kFrameOptionChromatic = 0x0002,
    kFrameOptionStemUp = 0x0008,
    kFrameOptionBeamBreaks = 0x0040,     // with 0x0080: break the beams at the listed positions
    kFrameOptionRebeam = 0x0080,
    kFrameOptionLostNotesPitch = 0x0200, // an entry that lost its notes keeps one at restMidiKey
    kFrameOptionLostVoice2Hidden = 0x0400,
    kFrameOptionLostHidden = 0x0800,
    kFrameOptionFreezeStem = 0x1000,
    kFrameOptionTranspose = 0x4000,
    kFrameOptionReset = 0x8000,
};

// The allowed-notes lists (detail 1045, cmp1 = frame id, cmp2 = list id):
// one incidence per kept note, an entry number (i32) and a note id (i16).
constexpr uint16_t kFrameNoteListTag = 1045;
// The beam-break lists (detail 1020, cmp1 = staff, cmp2 = measure): each
// incidence a frame id (i16) and the position (i32 VDU) of a break.
constexpr uint16_t kFrameBeamBreakTag = 1020;
