// The zoom ladder of the score views' zoom-in and zoom-out commands, and the
// small dialog that asks for any percentage within the view's bounds.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The custom zoom dialog of the resource library and its percentage field.
constexpr int32_t kCustomZoomDialog = IDD_CUSTOM_ZOOM;
constexpr int kCustomZoomPercentItem = 10;
// What the dialog accepts.
constexpr int16_t kCustomZoomLowest = 5;
constexpr int16_t kCustomZoomHighest = 1000;

// The first ladder step above the percent; the percent itself from 1000 on.
int16_t NextZoomStep(int16_t percent);
// The last ladder step below the percent; the percent itself at 10 or less.
int16_t PreviousZoomStep(int16_t percent);
// Asks for a percentage (the field shows the given one); the typed value
// held to 5..1000 when the person confirms, else the given percent.
int16_t DoCustomZoomDialog(HWND parent, int16_t percent);
