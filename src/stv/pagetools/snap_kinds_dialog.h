// The two snap-kind dialogs of the grids-and-guides option page: which kinds
// of items snap to the grid (dialog 223) and to the guides (dialog 432),
// one check box per kind that can snap (kinds 0, 6, 11 and 16 have none).
// The dialogs work on the caller's 17-entry kind array and write it back
// only on OK.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kGridSnapKindsDialog = IDD_GRID_SNAP_KINDS;
constexpr int32_t kGuideSnapKindsDialog = IDD_GUIDE_SNAP_KINDS;
// Check all and check none.
constexpr int kSnapKindsCheckAll = 24;
constexpr int kSnapKindsCheckNone = 25;

// The dialog's result; false (nothing changed) for a count other than 17.
bool RunGridSnapKindsDialog(HWND parent, int16_t* kinds, int32_t count);
bool RunGuideSnapKindsDialog(HWND parent, int16_t* kinds, int32_t count);
INT_PTR SnapKindsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

// The check box of a kind; 0 for a kind without one.
int SnapKindCheckBox(int32_t kind);
