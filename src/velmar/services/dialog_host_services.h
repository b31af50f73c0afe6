// What the program's dialog layer asks of the application: the simple-entry
// caret hidden around a modal dialog, help topics, the current tool's turn at
// keystrokes, the music window that a press aborts long operations in, the
// frame's own accelerators and its help-from-dialog flag, the current
// property page and whether a toolbar is being customised. Installed at
// start-up; with nothing installed there is no caret, no help, no tool and
// no music window (the headless program).
#pragma once

#include <cstdint>

#include "win32/winuser.h"

struct DialogHostServices {
    // Whether the tool id is the simple-entry tool or one of its sub-tools.
    bool (*isSimpleEntryTool)(int32_t toolId);
    // Erases (false) or draws again (true) the simple-entry caret.
    void (*showSimpleEntryCaret)(bool shown);
    // Shows help topic `topic` in mode `mode` (1: a dialog's help).
    void (*showHelpTopic)(int32_t mode, int32_t topic);
    // The current tool's pre-translation; true when it took the message.
    bool (*toolPreTranslateMessage)(MSG* msg);
    // The main frame's MDI system accelerators; true when it took the message.
    bool (*translateFrameAccelerator)(MSG* msg);
    // The current music window's view, none without one.
    HWND (*currentMusicWindow)();
    // The id of the property page shown now, 0 for none.
    int32_t (*currentPropertyPageId)();
    bool (*isCustomisingToolbar)();
    // Marks that the next help request comes from a dialog.
    void (*setHelpFromDialog)();
};
// Null restores the headless services.
void SetDialogHostServices(const DialogHostServices* services);
const DialogHostServices& GetDialogHostServices();
