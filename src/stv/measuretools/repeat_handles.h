// The handles of the repeat tool: one item of the current selection list on
// each repeat mark shown in each staff cell (forward and backward repeat
// barlines, the two ends of a backward repeat's bracket, the four points of
// an ending, each text repeat), built from the records at the places the
// drawing puts the marks. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct IMTRACKER;
struct SELECTIONS;
template <class T>
class STVLIST;

// Report kinds of the drawn marks a handle stands for.
int32_t RepeatReportKindOfHandle(const SELECTIONS& handle);

// Builds the handles of every shown cell; stale handles go.
void RebuildRepeatHandles(bool draw, bool itemEdit);
// The handles of one cell (nothing for a placeholder or non-staff cell, a
// measure that does not load, or without a tracker list or system layout).
void BuildRepeatCellHandles(const IMTRACKER& tracker, bool itemEdit);
// A handle of a cell: found again by its keys or added; null when the list
// cannot grow.
SELECTIONS* AddRepeatHandle(int16_t measureWord, int16_t staffWord, int16_t kind, int16_t subKind, int16_t staff);
// The display id of the drawn report of a mark in a staff measure; 0 when
// none is kept.
uint32_t FindRepeatReportKey(int32_t reportKind, int16_t staff, int16_t measure, int16_t index, int16_t word);

// Where the handle sits in the tracker's cell (device units): `measureWidth`
// the measure's stored width (VVPU), `cellWidth`, `forwardWidth` and
// `backwardWidth` device lengths. A stored width of 0 or less places every
// record offset at 0.
void RepeatHandlePosition(const SELECTIONS& handle, const IMTRACKER& tracker, int32_t measureWidth, int32_t cellWidth,
                          int32_t forwardWidth, int32_t backwardWidth, int32_t* x, int32_t* y);
// The same measured from the cell: false without a tracker list.
bool PlaceRepeatHandle(const SELECTIONS& handle, const IMTRACKER& tracker, int32_t* x, int32_t* y);

// A mark placed once for all staves: every other valid handle of it (same
// mark, same point of it) is marked too; nothing for a per-staff mark.
void MarkSameItemHandles(const SELECTIONS& handle);
// The display ids of the drawn marks of the marked handles, on every cell
// of their measures; per-staff marks only with `includeIndividual`.
void CollectRepeatDragKeys(STVLIST<uint32_t>& keys, bool includeIndividual);
