// The two dialogs over the chromatic spelling table: one for the major and
// minor rows (351), one for the row of every other key (352). Each pitch
// class shown has a pair of radio buttons, raised first and lowered
// second; OK stores the choices, Cancel keeps the table. UI thread only.
#pragma once

#include "win32/wintypes.h"

constexpr int kMajorMinorSpellingDialog = 351;
constexpr int kOtherKeySpellingDialog = 352;

// True on OK.
bool RunMajorMinorSpellingDialog(HWND owner);
bool RunOtherKeySpellingDialog(HWND owner);
