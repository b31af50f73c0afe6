// A progress dialog that shows the measure a long operation has reached
// and lets a left click in it break the operation off.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// The item of a progress dialog that shows the measure.
constexpr int kProgressMeasureItem = 10;

// Shows the measure in the dialog's measure item; false when a left button
// press waits for the dialog (the press is taken from the queue), true
// otherwise and without a dialog.
bool ShowMeasureAndCheckClick(HWND progressDialog, int16_t measure);
