// The selection list with the mouse: a rubber band dragged over the handles
// marks those inside it.
#pragma once

#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "win32/wintypes.h"

// A rubber band from the start point (window coordinates) while the button
// is held: a dotted frame drawn inverted, so drawing it twice erases it,
// and gone from the window at the end. The step, when given, gets the
// pointer at every move with the context. The band spanned by the start
// and the last pointer goes to `band`.
typedef void (*RubberBandStep)(POINT pointer, void* context);
void TrackRubberBand(HWND window, POINT start, RECT* band, RubberBandStep step, void* context);

// Tracks a band from the start point while the button is held: on a window
// other than the music view the dotted inverted band of TrackRubberBand,
// on the music view (also for null) the selection list's rubber band. The
// band goes to `rect` when asked; then SelectHandlesInRect runs on the
// current list, and its answer is the answer.
bool TrackSelectionHandles(HWND window, POINT start, bool unmarkFirst, RECT* rect, bool* changed);
// The same on a given list.
bool TrackSelectionHandlesOf(SelectionList& list, HWND window, POINT start, bool unmarkFirst, RECT* rect,
                             bool* changed);
// Without unmarking first: whether some item became marked.
bool TrackSelectionHandles(HWND window, POINT start, RECT* band);

struct IMTRACKER;
template <class T>
class STVLIST;

// The barline handle of the tracker's measure (staff 0, sub-kind 0, kind
// 176, or 175 for a multimeasure rest) among the valid handles; null when
// none.
SELECTIONS* FindTrackerMeasureHandle(const IMTRACKER& tracker);
// The display ids of the drawn reports of the marked valid handles, appended
// to `ids`; their number in the list.
int32_t CollectMarkedReportIds(STVLIST<uint32_t>& ids);
