// Tie marks collected while notes are drawn: each drawn note that starts or
// ends a tie marks its NOTELAYOUT for the entry drawer and, when a tie
// collector is current and the note is really drawn, hands the collector one
// TIEINFO saying which kind of tie it is and where its other end lies. The
// note drawer calls CollectNoteTies once per note.
#pragma once

#include <cstdint>

#include "velmar/records/enote.h"

class KeySpec;
class LTGRAF;
class PitchContext;
class TENTRY;
struct NOTELAYOUT;
struct ViewPosition;

// Bits of NOTELAYOUT::tieFlags.
enum : uint16_t {
    kNoteTieStarts = 0x1,
    kNoteTieEnds = 0x2,
    kNoteTieBelowMiddle = 0x4,
};
// ENOTE flag bits of tied notes.
constexpr uint32_t kNoteTiedTo = 0x40000000;    // a tie starts at the note
constexpr uint32_t kNoteTiedFrom = 0x20000000;  // a tie ends at the note

// The document's tie option: while it is 0 no tie is marked or collected.
extern uint8_t DocTieOption;

// Marks the note's tie flags and collects its tie; always false.
bool CollectNoteTies(const ViewPosition& position, const LTGRAF& frame, int32_t entryIndex, const TENTRY& entry,
                     const ENOTE& note, NOTELAYOUT& layout, int32_t noteY, int16_t noteIndex, bool draw,
                     const KeySpec& keySpec);
// An earlier entry of the frame (index - 1 down to 0) has a note of that
// pitch word.
bool FindSamePitchBefore(const LTGRAF& frame, int32_t entryIndex, uint16_t pitchWord, const KeySpec& keySpec);
bool EntryHasPitch(const TENTRY& entry, uint16_t pitchWord, const PitchContext& context);
// The next entry of the same voice that is not a grace note; the number of
// real entries when there is none.
int32_t NextTieTarget(const LTGRAF& frame, int32_t entryIndex);

// The measure's positioning mode has both 0x2 and 0x4 (modes 6 and 7);
// false for measures <= 0 or without a measure spec.
bool MeasureHasPosMode6(int16_t measure);
