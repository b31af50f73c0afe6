// The two position dialogs of the ossia tool: a measure ossia's offsets from
// its cell (dialog 106) and a page ossia's offsets from its page's corner
// with its width (dialog 107). Each works on a copy of the assignment and
// writes it back only on OK. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

struct MeasOssiaAssign;
struct PageOssiaAssign;

constexpr int32_t kMeasureOssiaPositionDialogId = IDD_MEASURE_OSSIA_POSITION;
constexpr int32_t kPageOssiaPositionDialogId = IDD_PAGE_OSSIA_POSITION;

enum : int {
    kOssiaPositionLeft = 20,
    kOssiaPositionTop = 30,
    kOssiaPositionWidth = 40,
};

INT_PTR MeasureOssiaPositionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
INT_PTR PageOssiaPositionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

// True on OK, the record then holding what was typed.
bool RunMeasureOssiaPositionDialog(HWND parent, MeasOssiaAssign& assign);
bool RunPageOssiaPositionDialog(HWND parent, PageOssiaAssign& assign);
