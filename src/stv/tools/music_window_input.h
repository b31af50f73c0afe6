// The music window's mouse and keys as tool messages: the window procedure
// of the music window builds the message records for the current tool (the
// tool object of GetCurrentToolID, looked up anew for every message), keeps
// track of the active mouse button, lets the middle button switch to a
// temporary tool (the zoom tool 33061) while it is held, and handles Home,
// End and four Ctrl shortcuts itself when the tool declines a key.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The temporary tool of the middle button.
constexpr int32_t kMiddleButtonTemporaryTool = STID_Zoom;

// The window procedure: answers 0 for every message it handles itself and
// passes the others to the default window procedure.
LRESULT MusicWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

uint8_t SendMouseClickToTool(HWND window, bool doubleClick, int32_t x, int32_t y);
uint8_t SendRightClickToTool(HWND window, bool doubleClick, int32_t x, int32_t y, WPARAM wParam);
uint8_t SendMiddleClickToTool(HWND window, bool doubleClick, int32_t x, int32_t y);
// x and y are the screen point of the message (-1, -1 from the keyboard).
uint8_t SendContextMenuToTool(HWND window, int32_t x, int32_t y);
uint8_t SendMouseMoveToTool(HWND window, int32_t x, int32_t y);

// With exactly one button down now, that button becomes the active one
// (ending a temporary tool unless it is the left button); answers the
// active button (513, 516 or 519; 0 after a temporary tool ended).
uint32_t TrackActiveMouseButton(uint32_t buttonDownMessage);
void TemporaryToolBegin(int32_t toolId);
// True when a temporary tool was in use and ended.
bool TemporaryToolEnd();
int32_t GetTemporaryTool();
int32_t GetToolBeforeTemporaryTool();
uint32_t GetActiveMouseButton();
// Back to the start state (tests).
void ResetMusicWindowInput();

// Home and End when the tool declines them.
void HandleHomeKey(bool control, bool shift, bool alt);
void HandleEndKey(bool control, bool shift, bool alt);
// Page Up, Page Down and the arrow keys the tool declines move the view: a
// screen or a line up or down (the score window's commands 3, 4, 8, 9),
// left and right a line across the desk in page view. Whether the key
// moved the view.
bool HandleScrollKey(int virtualKey);

// What Home and End do to the current music window; the shell installs them.
struct MusicViewNavigation {
    void (*moveToEdge)(bool toEnd, bool withinPage) = nullptr;
    void (*scrollPageBarLine)(bool towardsEnd) = nullptr;
    void (*scrollPageBarPage)(bool towardsEnd) = nullptr;
};
void SetMusicViewNavigation(const MusicViewNavigation& navigation);
