// The quantiser's beat grid: the beats of the measure being quantised and,
// beat after beat, the grid points that starts and ends move to. Filled by
// the caller per measure between StartQuantizer and EndQuantizer; read by
// the grid passes of CptrList and by the duration splitter. UI thread only.
#pragma once

#include <climits>
#include <cstdint>

#include "velmar/entrydraw/cptr_record.h"

constexpr int32_t kGridBeatCells = 128;
constexpr int32_t kGridChopCells = 256;
// Beat divisions when no division fitted: cells of the resolution.
constexpr uint8_t kGridNoDivision = 255;
// Gaps before the next note are filled only up to a quarter.
constexpr int32_t kGridGapLimit = 1024;

// Ends an earlier state, then gives both arrays zeroed (blocks kept from one
// grid to the next); false (no grid) when they cannot be had.
bool StartQuantizer();
// Ends the grid: both arrays are gone (null); the measure number becomes 0.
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

// A real beat whose cells are not written plainly: it becomes a tuplet.
inline bool IsTupletBeat(const FQ_BEATS& beat)
{
    return beat.beatStart != INT_MAX && beat.divisions != beat.notatedDivisions;
}

// The smallest count of equal parts of a beat's length: 2 for a power of
// two, 3 for a dotted length.
int32_t NaturalDivision(int32_t length);

class TGRAF;
class TENTRY;

// Tuplets for the grid's tuplet beats, once the entries of a measure are
// made: written durations counted in grid cells, a pair of triplet beats
// written as 2u, u~, u, 2u merged into one wider tuplet, and a tuplet
// definition on the first entry of every other tuplet beat.
void BuildTuplets(TGRAF& frame, int16_t clef, int16_t staff, int16_t measure);
// Written durations of the valid entries that start in a tuplet beat, from
// the grid cells of their start and end; played durations stay.
void SetTupletDisplayDurations(TENTRY* entries, int32_t count);
// Two equal triplet beats written 2u, u~, u, 2u from entry `d`: the tied
// middle pair becomes one entry of 2u (the transcription records that
// referred to later entries follow). True when it merged.
bool MergeTripletPair(TGRAF& frame, int32_t d, const FQ_BEATS& cell);
// Entry `index` starts the cell's tuplet: divisions x unit in the time of
// notated divisions x unit.
void CreateTupletForBeat(const FQ_BEATS& cell, TGRAF& frame, int32_t index, int32_t middleLine, int16_t staff,
                         int16_t measure);
