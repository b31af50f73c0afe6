// The current music window: the MDI child frame that shows a document, and
// its items. The application names it when a window becomes current; the
// engine finds its view through it (owner windows, redraws, captures).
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
// Records `frame` and its view as the current music window (null: none).
// The application calls SetCurrentMusicWindow, which also ends what belonged
// to the view that gives way.
void SetMusicWindowItems(HWND frame, HWND musicView);

// The window class of selection-handle windows.
constexpr const char* kSelHandleWindowClass = "SelHandle";
// Registers the program's own window classes; called once at start-up.
bool RegisterProgramWindowClasses();
