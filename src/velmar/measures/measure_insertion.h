// Inserting empty measures into the current document: the measure specs,
// everything keyed by the measures that move up, and the per-part repairs
// (staff styles, multimeasure rests, frozen systems) in the score and every
// linked part. The operations open no edit pair: the caller's records them,
// and a caller that wants no partial result after a user break cancels it.
#pragma once

#include <cstdint>

struct EREGION;

// Inserts `count` measures before measure `position` (the new measures are
// position .. position + count - 1; a position past the last measure
// appends after it). The score is current while it works; the caller's part
// is current again on every exit. False for a count below 1, a position
// below 1, without a document, when the document would pass 32767 measures
// (nothing is changed then), when the store cannot grow, or when the user
// broke off (the work done so far stays).
bool InsertMeasures(int16_t count, int16_t position, bool updateLayout);
// While one lives, the plain layout update InsertMeasures runs for each part
// after an insertion waits: each part is laid out once, from the first page
// its first waiting update would have started at, when the last one ends.
// An update of another kind (multimeasure rests or frozen systems moved)
// first runs the part's waiting one, then its own. For a run of insertions
// (a rebar adding measure after measure) whose records nothing in between
// reads the layout of.
class InsertLayoutDeferral {
public:
    InsertLayoutDeferral();
    ~InsertLayoutDeferral();
    InsertLayoutDeferral(const InsertLayoutDeferral&) = delete;
    InsertLayoutDeferral& operator=(const InsertLayoutDeferral&) = delete;
};
// Adds the measure specs only: at `position` (0 after the last measure),
// each a copy of measure position - 1 (the last measure for 0, the first
// when inserting at 1) with composite lists of its own. The staff groups'
// measure ranges follow and the music window is refreshed. The first new
// measure, 0 when nothing was added.
int16_t InsertMeasureRecords(int16_t count, int16_t position);
// Appends measures until the document has `count` of them.
void EnsureMeasureCount(int16_t count);
// Gives the region's measures a clean spec (from the measure before, or the
// first of them: no repeats, breaks or marks, plain barline field, both
// signature display settings on their default) and empty contents on every
// staff (`allStaves`) or the region's. False on a user break.
bool InitInsertedMeasures(const EREGION& region, bool allStaves);
// A staff with independent signatures takes its record of the measure before
// into each measure of first .. last, or one built from the measure itself.
void CarryIndependentSignatures(int16_t first, int16_t last);
// The per-part repairs of an insertion of `count` measures at `position`, on
// the current part; whether anything changed.
bool ShiftMultiMeasRestsForInsert(int16_t position, int16_t count);
bool ShiftFreezeMeasuresForInsert(int16_t position, int16_t count);
bool ShiftStaffStylesForInsert(int16_t position, int16_t count);
