// Passes run over a region after music was pasted or changed: re-deriving
// the tie ends from the tie starts, across barlines too, and breaking beams
// at the entries that carry lyrics.
#pragma once

#include <cstdint>

struct BUSYPROGRESS;
struct EREGION;

// Ties crossing one barline that a repair carries per staff and layer;
// further ones keep their tie starts but get no tie end.
constexpr int32_t kMaxPendingTies = 12;

// Every tie start gets a tie end on the next note of its pitch that starts
// within 2 VDU of where it ends, or loses its start; ties into the next
// measure end on its first entries. Each staff measure and layer is a step
// of the progress; false when the user broke off (what was saved stays).
bool RepairTiesInRegion(const EREGION& region, BUSYPROGRESS* progress);

struct LyricRebeamOptions {
    uint16_t lyricTag = 0;     // 1106, 1107 or 1108; 0 = any lyric
    int16_t lyricNumber = 0;   // 0 = any
    uint8_t beats = 0;         // break at every beat as well
};

// Beam breaks of one layer at the entries that carry the chosen lyric (and
// at every beat with the beats flag); every other break in the span goes.
void RebeamToLyricsInRegion(const EREGION& region, const LyricRebeamOptions& options, int16_t layer);
