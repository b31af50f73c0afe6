// Expandable dialogs: a dialog with a short and a long form. Size marker
// 32001 (an invisible item) marks how far the long form reaches, marker
// 32002 the short form; button 32003 shows the long form and 32004 the
// short one, and only the button that leads to the other form is shown.
#pragma once

#include "win32/wintypes.h"

enum : int {
    kDialogLongSizeMarker = 32001,
    kDialogShortSizeMarker = 32002,
    kDialogExpandButton = 32003,
    kDialogShrinkButton = 32004,
};

// With 32003 the dialog's client area is fitted to end at the bottom of
// marker 32001; with 32004 at the bottom of marker 32002 (the height stays
// when the dialog has none). The button given is hidden and the other one
// shown, and given the focus when asked. Other buttons do nothing.
void SetDialogExpandState(HWND dialog, int button, bool focus);
// True while the dialog shows its long form (32003 was last applied).
bool IsDialogExpanded(HWND dialog);
