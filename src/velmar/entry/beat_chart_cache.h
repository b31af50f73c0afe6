// The cache of one measure's beat chart: every incidence of the measure's
// stored chart (other tag 122), header first, with the positions last
// computed for a width. Anything that may change stored charts behind the
// cache (undo and redo among them) drops it.
#pragma once

#include <cstdint>

#include "velmar/db/current_state.h"
#include "velmar/util/stvlist.h"

// One cached incidence: the 12 stored bytes followed by the work positions,
// meaningful in the points (items 1 and up) only. New items are zero.
struct BEATCHARTSTUFF {
    int32_t dura = 0;
    int16_t posi = 0;
    int16_t nextPosi = 0;
    int16_t minPos = 0;
    int16_t inciZero = 0;
    int16_t xAtWidth = 0;
    int16_t endAtWidth = 0;
    int16_t tightX = 0;
    int16_t tightEnd = 0;
    int16_t naturalX = 0;
    int16_t naturalEnd = 0;
    int16_t fullX = 0;
    int16_t fullEnd = 0;
};
static_assert(sizeof(BEATCHARTSTUFF) == 28, "a cached beat-chart item is 28 bytes");

struct BeatChartCache {
    int16_t measure = 0;     // 0 = none cached
    DocumentIdentity document;  // the document and part it was loaded for
    int16_t partId = 0;
    int16_t builtWidth = 0;  // the width last built; 0 = none
    STVLIST<BEATCHARTSTUFF> items;
};

// The one cache of the program (UI thread only).
extern BeatChartCache TheBeatChartCache;

// Empties the list and forgets the measure when one is cached; always
// forgets the width last built.
void InvalidateBeatChartCache();
int16_t GetCachedBeatChartMeasure();
int16_t GetBeatChartBuiltWidth();
