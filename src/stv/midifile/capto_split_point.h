// The fixed split point of two-staff recording, typed as a note name or
// played. UI thread only.
#pragma once

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The split point dialog: item 6 the key as a note name, item 7 listens
// for a played key. OK stores the key (60 for one outside 0..127) and
// switches the record mode to the fixed split.
constexpr int kSplitPointDialogId = IDD_SPLIT_POINT;
constexpr int kSplitPointNameItem = 6;
constexpr int kSplitPointListenItem = 7;
bool RunSplitPointDialog(HWND owner);
INT_PTR SplitPointDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
