// Input for a loop of its own (a drag with the mouse captured): waiting
// without spinning until the next message comes, asking the screen whether
// the button that began it is still down, and handing a message back.
#pragma once

#include "win32/wintypes.h"

extern "C" {

// Waits until the thread's queue holds a message (WAIT_OBJECT_0) or the time
// is up (WAIT_TIMEOUT); the screen is polled meanwhile. Only the form
// without handles (count 0) is offered: others answer WAIT_FAILED.
#define QS_ALLINPUT 0x04FF
STVPLATFORM_API DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                                       DWORD milliseconds, DWORD wakeMask);
// Whether a mouse button is held at this moment as the screen itself tells
// (FALSE without a screen a person sees): a drag's loop waits for the
// motion still on its way while this holds.
STVPLATFORM_API BOOL StvMouseButtonHeldOnScreen();
// Posts a message ahead of the input already queued, as the next one the
// thread takes: a loop that took an input message it hands back (a drag's
// release, for the window to see too) keeps it before the input that came
// after it (the next press of a double click).
STVPLATFORM_API BOOL StvPostAheadOfInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // extern "C"
