// The two dialogs over the chromatic spelling table: one for the major and
// minor rows (351), one for the row of every other key (352). Each pitch
// class shown has a pair of radio buttons, raised first and lowered
// second; OK stores the choices, Cancel keeps the table. UI thread only.
#pragma once

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kMajorMinorSpellingDialog = IDD_MAJOR_MINOR_SPELLING;
constexpr int kOtherKeySpellingDialog = IDD_OTHER_KEY_SPELLING;

// True on OK.
bool RunMajorMinorSpellingDialog(HWND owner);
bool RunOtherKeySpellingDialog(HWND owner);
