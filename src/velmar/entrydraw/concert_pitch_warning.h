// The warning before printing a score shown at concert pitch. The view asks
// RunPrePrintCheck before it prints; the warning itself is switched off in
// this program, so printing always goes on at once. What the warning would
// store (whether to show it again) is the program setting
// "DisplayConcertPitchWarning" of section "Settings".
#pragma once

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// Dialog 63535 of the resource library: the warning, with check box 4
// "do not show again".
constexpr int kConcertPitchWarningDialog = IDD_EXERCISE_METER_KEY;
constexpr int kConcertPitchWarningNoMore = 4;

// Whether the warning is shown before printing: never in this program.
bool IsPrePrintCheckEnabled();
// Stores whether the warning should be shown (the program setting).
void SetPrePrintCheckEnabled(bool enabled);
// True when printing may go on: at once while the warning is off; otherwise
// the warning's answer (OK true, Cancel false).
bool RunPrePrintCheck(HWND owner);
// The warning's dialog procedure: OK stores whether to show it again (not
// when check box 4 is ticked) and ends the dialog with true; Cancel ends it
// with false.
INT_PTR CALLBACK ConcertPitchWarningProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
