// Adjusting the notes already stored in a measure when its key, or one
// staff's independent key, is replaced.
#pragma once

#include <cstdint>

class KeySpec;
class TENTRY;
class TGRAF;

// Key-change modes.
enum : int32_t {
    kKeyChangeRebase = 1,       // every note re-based from the old key to the new one
    kKeyChangeChromatic = 2,    // transposed by the interval between the tonics (else as respelling)
    kKeyChangeOctaveUp = 3,     // up by an octave of steps where the tonic step falls
    kKeyChangeOctaveDown = 4,   // down by an octave of steps where the tonic step rises
    kKeyChangeRespell = 5,      // respelled for the new key, pitches kept
    kKeyChangeNone = 6,         // notes unchanged, frames saved again; percussion staves too
};

// With allStaves, every staff of the score that follows the measure's key
// (not percussion staves, except in mode 6); otherwise only `staff`.
void ChangeKeyOfStaves(int32_t mode, int16_t measure, uint16_t oldKey, uint16_t newKey, bool allStaves,
                       int16_t staff);
// The four layer frames of one staff measure (mirrored frames left alone),
// then its chord symbols.
void ChangeKeyOfStaffMeasure(uint16_t oldKey, uint16_t newKey, int32_t mode, int16_t staff, int16_t measure);
// The mode applied to a frame in memory; the caller saves it.
void ChangeKeyOfFrame(int16_t staff, int16_t measure, TGRAF& frame, int32_t mode, uint16_t newKey,
                      uint16_t oldKey);
// The two passes of mode 1: every note's key value moved up (down) by the
// key's tonic step and its first attribute word.
void ShiftNotesByKeyOffset(TENTRY* entries, int32_t count, const KeySpec& keySpec);
void UnshiftNotesByKeyOffset(TENTRY* entries, int32_t count, const KeySpec& keySpec);
