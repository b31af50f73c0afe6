// The progress dialog of the data checks: the pass's status text, a running
// count with its total, the step of a pass with numbered steps and the file
// being checked. Any button pressed in it stores its command id in the cell
// the dialog was created with; the passes poll that cell and stop.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kDataCheckProgressDialog = IDD_DATA_CHECK_PROGRESS;
enum : int {
    kDataCheckStatusItem = 3,
    kDataCheckCountItem = 4,
    kDataCheckOfItem = 5,
    kDataCheckTotalItem = 6,
    kDataCheckStepLabelItem = 7,
    kDataCheckStepItem = 8,
    kDataCheckPathItem = 9,
};

// The modeless dialog owned by `owner` (null: the main window), writing the
// id of any command it receives into *commandCell; null when it cannot be
// created.
HWND CreateDataCheckProgressDialog(HWND owner, int32_t* commandCell);
void DestroyDataCheckProgressDialog(HWND dialog);

// Item 3 shows the resource string.
void SetDataCheckStatus(HWND dialog, int stringId);
// n >= 0 shows the "of" item and n as the total; n < 0 hides the one and
// empties the other.
void SetDataCheckTotal(HWND dialog, int32_t n);
// n >= 0 shows n as the count; n < 0 empties it.
void SetDataCheckCount(HWND dialog, int32_t n);
// n > 0 shows the step label and n; otherwise hides the label and empties
// the number.
void SetDataCheckStep(HWND dialog, int32_t n);
// Dispatches every pending window message, then answers whether a command
// reached the cell.
bool PollDataCheckCancel(HWND dialog, const int32_t* commandCell);
