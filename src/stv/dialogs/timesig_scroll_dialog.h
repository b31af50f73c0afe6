// The time-signature dialog with scroll bars: bar 9 steps the beats (1 to
// 100) and bar 11 the beat unit (the duration ladder, positions 1 to 11)
// of the dialog's working time signature, which the preview on item 5
// shows and changes. A composite top or bottom is first made plain (4
// beats, or a beat of 1024) by the dialog; plain values are stepped by the
// preview.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

struct TIMESIG;

constexpr int32_t kTimeSigScrollDialogId = IDD_TIME_SIG;
constexpr int kTimeSigPreviewItem = 5;
constexpr int kTimeSigBeatsBar = 9;
constexpr int kTimeSigBeatUnitBar = 11;

// The dialog procedure; its data is the working TIMESIG.
INT_PTR TimeSigScrollDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* timeSig);
// The two bars' scrolling (WM_HSCROLL) for any dialog built on them; false
// when the message came from neither bar.
bool HandleTimeSigBarScroll(HWND window, TIMESIG* timeSig, WPARAM wParam, LPARAM lParam);
// Sets both bars' ranges and thumbs from the value.
void ShowTimeSigBars(HWND window, const TIMESIG& timeSig);
// Runs dialog 299 on the working value; true on OK.
bool RunTimeSigScrollDialog(HWND parent, TIMESIG* timeSig);
