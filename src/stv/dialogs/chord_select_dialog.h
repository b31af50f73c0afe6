// The chord suffix selection dialog.
//
// So far: the grid of suffixes is not drawn yet. The dialog (template
// 63559) shows the chosen suffix id in item 1000; OK takes the number there
// when it names a suffix of the document. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

constexpr int kChordSelectDialogTemplate = 63559;
constexpr int kChordSelectIdItem = 1000;

// Runs the dialog preset with `*suffixId`; on OK with an existing suffix
// writes it back, sets `*changed` (when given) and answers true.
bool DoChordSelectDialog(HWND parent, int16_t* suffixId, bool* changed, bool singleSelect);
