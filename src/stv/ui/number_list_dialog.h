// A small dialog that edits a list of signed 16-bit numbers four at a time:
// four number fields with their 1-based positions beside them, buttons that
// move the window of four one entry up or down, and a button that clears the
// list. The dialog works on a copy; the caller's list changes only on OK.
// UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// Items of the dialog's templates.
enum : int {
    kNumberListClear = 3,
    kNumberListFirstField = 4,   // fields 4 to 7
    kNumberListUp = 8,
    kNumberListDown = 9,
    kNumberListFirstLabel = 12,  // labels 12 to 15
};
// The entries one page shows.
constexpr int16_t kNumberListPage = 4;
// The template of the command dialog that edits its six numbers this way.
constexpr int32_t kNumberListDialogTemplate = IDD_NUMBER_LIST;

// The dialog's user data.
struct NumberListContext {
    // The working copy: the caller's entries, then zeros up to a whole page.
    std::vector<int16_t> values;
    int16_t count = 0;  // the caller's entries, 1 to 32767
    int16_t first = 0;  // the entry in the first field
    int32_t titleValue = 0;

    // The window of four can move over the working copy only.
    int16_t LastFirst() const { return int16_t(values.size() > size_t(kNumberListPage) ? values.size() - 4 : 0); }
};

// Runs the dialog on a copy of the list; on OK the caller's `count` entries
// are written back. False for Cancel, and for a count below 1 (nothing runs).
bool RunNumberListDialog(HWND parent, int16_t* values, int16_t count, int32_t dialogId, int32_t titleValue);

INT_PTR NumberListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
