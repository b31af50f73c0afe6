// The quantiser's beat grid: the beats of the measure being quantised and,
// beat after beat, the grid points that starts and ends move to. Filled by
// the caller per measure between StartQuantizer and EndQuantizer; read by
// the grid passes of CptrList and by the duration splitter. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/midifile/cptr_record.h"

constexpr int32_t kGridBeatCells = 128;
constexpr int32_t kGridChopCells = 256;
// Beat divisions when no division fitted: cells of the resolution.
constexpr uint8_t kGridNoDivision = 255;
// Gaps before the next note are filled only up to a quarter.
constexpr int32_t kGridGapLimit = 1024;

// Frees an earlier state, then allocates both arrays zeroed; false (nothing
// kept) when that fails.
bool StartQuantizer();
// Frees both arrays; the measure number becomes 0.
bool EndQuantizer();

// The grid's cells; null when not started.
FQ_BEATS* GridBeats();
FQ_CHOP* GridChops();
// The measure the grid was filled for.
int16_t& GridMeasure();
// Cells before the terminator.
int32_t CountGridBeats();
// fqMode on and at least two beat cells before the terminator.
bool IsBeatGridActive();

// Lookups; each answers the terminator (a shared one without a grid) when
// nothing matches.
const FQ_CHOP& ChopCellAt(int32_t time);       // from <= time < next from
const FQ_BEATS& BeatCellAt(int32_t time);      // start <= time < start + length
const FQ_CHOP& ChopCellAtPoint(int32_t time);  // at <= time < next at
// The index of a beat cell in the grid; -1 for the terminator.
int32_t BeatIndexOf(const FQ_BEATS& beat);

// The smallest count of equal parts of a beat's length: 2 for a power of
// two, 3 for a dotted length.
int32_t NaturalDivision(int32_t length);
