// The document count: a modeless dialog over a disabled parent that counts
// the pages, staff systems, measures, staff measures in use and staff
// measures with music of the current document while the user watches. The
// counting runs inside one call on the UI thread and pumps the pending
// messages between steps, so that the dialog repaints and its Cancel stops
// the counting. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kDocumentCountDialogId = IDD_DOCUMENT_COUNT;
constexpr int32_t kUndoCountLayoutUpdate = 5709;

// Items of the dialog.
enum : int {
    kCountStatusItem = 101,
    kCountPagesItem = 102,
    kCountSystemsItem = 103,
    kCountMeasuresItem = 104,
    kCountStaffMeasuresUsedItem = 105,
    kCountStaffMeasuresWithMusicItem = 106,
};

// Status texts.
enum : uint32_t {
    kCountingSystemsText = 7218,
    kCountingMeasuresText = 7219,
    kCountingStaffMeasuresText = 7220,
    kCountingDoneText = 7221,
};

// The staff-measure counts are shown at every tenth while counting.
constexpr int32_t kCountShowEvery = 10;

// Runs the whole dialog and returns once it is closed: by OK or Cancel, or
// when its window goes away without a command. Nothing happens when the
// dialog cannot be made.
void ShowDocumentCounts(HWND parent);
// Stores the id of any command in the 32-bit stop word behind userData.
INT_PTR DocumentCountProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
