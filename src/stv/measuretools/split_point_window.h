// The measure tool's split point window: the positions stored for one
// measure (other record 221, at most 24 values, read up to the first 0)
// shown as a row of handles of the current selection list, which the user
// adds by double-click, drags, and deletes with the Delete key. A click
// outside the window stores the points and closes it. The window keeps one
// undo step open for its whole life. At most one exists. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr uint16_t kSplitPointTag = 221;
constexpr int32_t kMaxSplitPoints = 24;
constexpr int32_t kSplitPointUndoId = IDS_SPLIT_POINT_UNDO;

bool IsSplitPointWindowOpen();
// True when a window was destroyed.
bool CloseSplitPointWindow();
// The measure while a window is open, else 0.
int16_t GetSplitPointWindowMeasure();

// Opens the window (class "StvSplt") as a child of `parent` over `where`
// for the measure; `width` is the window's width in logical units and
// `range` the value that the full width stands for. Null when one is open
// already or the window cannot be made.
HWND CreateSplitPointWindow(HWND parent, int16_t measure, int32_t width, int32_t range, const RECT& where);

LRESULT CALLBACK SplitPointWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The handles from the measure's record, one per value, unchanged.
void LoadSplitHandles(int16_t measure, int32_t width);
// Writes the handles' values, in list order (at most 24), to the record.
void SaveSplitPoints(int16_t measure);
