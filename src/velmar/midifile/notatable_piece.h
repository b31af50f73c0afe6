// How long the first written value of a span of a measure may be: one plain
// or dotted value that respects the beats of the time signature, so that
// the rest of the span follows as tied notes or further rests. Shared by
// transcription and by the reduction of entries to legal durations.
#pragma once

#include <cstdint>

struct TIMESIG;

// The largest power of two dividing v; 0 for 0.
int32_t LowestSetBit(int32_t v);

// Whether a span starting half a beat into beat `beat` may be written as
// one syncopated value (a beat, or a beat and a half, long).
bool SyncopationAllowed(int16_t beat, int32_t start, int32_t end, const TIMESIG& timeSig, int restMode);

// The length of the first piece of [start, end) in VDU from the measure
// start; `limit` caps grid positions (the measure duration); restMode 1 for
// rests, 0 for notes. 0 or less: nothing notatable. With an active beat
// grid, a span off a beat's first cell that touches a tuplet beat is cut in
// the grid's cells.
int32_t FirstNotatablePiece(int32_t start, int32_t end, int32_t limit, const TIMESIG& timeSig, bool dots,
                            int restMode);

// Where beat b of the time signature starts, and the beat holding position
// v (capped at the measure's duration first, so the measure end is beat
// N), as the splitter reads them.
int32_t SplitterBeatStart(const TIMESIG& timeSig, int32_t b);
int32_t SplitterBeatAt(const TIMESIG& timeSig, int32_t v);
