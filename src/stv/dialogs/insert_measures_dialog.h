// The dialog that asks how many measures to add at the end of the piece.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kInsertMeasuresDialog = IDD_INSERT_MEASURES;
// The edit box holding the count.
constexpr int kInsertMeasuresCountItem = 5;

// The count typed in (0 when cancelled, when the text is no number, when it
// is below 1, or when it is more than a measure number holds).
int32_t InsertMeasuresDialog(HWND parent);
