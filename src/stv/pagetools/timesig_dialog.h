// The time signature dialog (299, or 50447 when a metatool is defined): the
// actual time signature on two scroll bars over a live preview, the
// measures the change covers, and, when the caller passes a displayed time
// signature too, the choice of showing 4/4 or 2/2 as its symbol. Works on a
// copy and hands the result back only on OK. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/timesig.h"
#include "velmar/records/eregion.h"
#include "win32/wintypes.h"

constexpr int32_t kTimeSigDialogId = 299;
constexpr int32_t kTimeSigMetatoolDialogId = 50447;
// The title id that asks for the metatool form (50447, no title text).
constexpr int32_t kTimeSigMetatoolTitleId = 7813;
constexpr int32_t kTimeSigUndoTextId = 5129;

// Items of dialogs 299 and 50447 beyond the preview and the two bars.
enum : int {
    kTimeSigDlgTitle = 3,
    kTimeSigDlgRangeRadio = 12,
    kTimeSigDlgRangeStart = 13,
    kTimeSigDlgRangeEnd = 15,
    kTimeSigDlgToNextRadio = 16,
    kTimeSigDlgToNextStart = 17,
    kTimeSigDlgToEndRadio = 19,
    kTimeSigDlgToEndStart = 20,
    kTimeSigDlgLastRangeItem = 22,
    kTimeSigDlgSpareA = 23,
    kTimeSigDlgSpareB = 24,
    kTimeSigDlgSymbolBox = 29,
};

struct TimeSigDialogData {
    char title[32] = {};
    TIMESIG working;
    EREGION region;
    uint8_t hasRegion = 0;
    uint8_t hasDisplay = 0;
    uint8_t expanded = 0;
};

INT_PTR TimeSigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);

// True on OK: actual takes the dialog's value (its old composite lists
// deleted); displayed, when given, becomes a copy of it and actual then
// carries the document's default symbol for 4/4 and 2/2 while displayed
// keeps the user's choice; region, when given, receives the dialog's. On
// cancel nothing the caller passed changes. Either way the next change
// rebars again. `titleId` 0 keeps the dialog's own title.
bool RunTimeSigDialog(HWND parent, int32_t titleId, TIMESIG* actual, TIMESIG* displayed, EREGION* region);
