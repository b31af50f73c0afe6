// Re-pouring a region's music into its measures as they now are: each
// staff and layer is read back as one stream of played notes in running
// time and written measure by measure through the quantiser; notes that
// cross a barline become tied notes. UI thread only.
#pragma once

#include <cstdint>

struct EREGION;

// Asked before each measure; false breaks the rebar off there.
using RebarProgress = bool (*)(int16_t measure, int16_t layer, void* data);

// True when every measure was written; false when the region has no slots,
// when the lists or the quantiser state cannot be made or grown (the lists
// grow with the notes read, so no note is ever dropped for want of room;
// a measure whose notes could not all be held is not written), or when the
// progress broke off. The measures written so far stay re-poured.
bool RebarRegionMusic(const EREGION& region, RebarProgress progress = nullptr, void* data = nullptr);
bool RebarBegin();
// The quantiser's beats over a read window in running time: from just
// before the first note to just past the latest end, beat after beat with
// the time signature of each measure the window crosses (up to `last`),
// where a grid of one measure would stop at its barline. Answers the cells
// before the terminator (the last one the open-ended closing beat); 0
// without quantiser state.
int32_t BuildRebarBeats(int16_t staff, int16_t measure, int32_t windowTotal, int16_t last, int32_t firstStart,
                        int32_t latestEnd);
void RebarEnd();
