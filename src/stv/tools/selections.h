// The selection list with the mouse: a rubber band dragged over the handles.
#pragma once

#include "velmar/view/selection_list.h"

// A rubber band from the point: the mouse is tracked until released and
// every valid item whose point lies in the band is marked. True when some
// item was selected; `band` (may be null) gets the band.
bool TrackSelectionHandles(HWND window, POINT point, RECT* band);
