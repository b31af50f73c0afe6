// Taking the mouse capture for a window and giving it back. The caller keeps
// a captured byte, so a nested begin on the same byte does nothing and an end
// without a begin leaves the capture alone.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// With the byte given and set: false, nothing done. Otherwise the window that
// had the capture goes to `previousCapture` (when given), the window takes the
// capture, the byte is set to 1 and the answer is true.
bool BeginMouseCapture(HWND window, HWND* previousCapture, uint8_t* captured);
// With the byte given and clear: false, nothing done. Otherwise the capture
// goes back to `previousCapture`, or is released when that is null; the byte
// is cleared and the answer is true.
bool EndMouseCapture(HWND previousCapture, uint8_t* captured);
