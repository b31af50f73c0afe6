// The simple-entry options dialog: the option flags of simple entry as check
// boxes (the two keep-selection boxes read as on, and are grey, while the
// caret is used) and the keyboard shortcut table the keys are read from.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kSimpleOptionsDialogId = IDD_SIMPLE_OPTIONS;

class SCSimpleOptionsDialog {
public:
    SCSimpleOptionsDialog() = default;
    // Runs the dialog: OK (1) stores every box into its option and loads the
    // chosen shortcut table into the program's table; Cancel (0) changes
    // nothing.
    int32_t DoModal();
};

// The number of the keyboard shortcut table in use (1 the first saved
// table).
int32_t GetSimpleShortcutTableNumber();
void SetSimpleShortcutTableNumber(int32_t number);
