// The current music window: the MDI child frame that shows a document, and
// its items. There is none until documents can be opened in windows.
#pragma once

#include "win32/wintypes.h"

// Item ids of GetMusicWindowItem.
enum : int {
    kMusicWindowFrameItem = 0,
    kMusicViewItem = 50,
};

// A window of the current music window: 0 the frame, 50 its music view, other
// ids the frame's child window of that id; null when there is no music window.
HWND GetMusicWindowItem(int itemId);
// Makes `frame` the current music window (null: none).
void SetCurrentMusicWindow(HWND frame, HWND musicView);

// The window class of selection-handle windows.
constexpr const char* kSelHandleWindowClass = "SelHandle";
// Registers the program's own window classes; called once at start-up.
bool RegisterProgramWindowClasses();
