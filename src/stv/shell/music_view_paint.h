// Painting a score window's view: the visible pages on the desk (page view)
// or the staff band (scroll views) with the music over them, drawn at the
// window's zoom into an offscreen copy that reaches the window in one copy.
#pragma once

#include "win32/wintypes.h"

// Paints the view window into its paint device context; `update` is the
// area asked for (the whole view is drawn offscreen).
void PaintMusicView(HWND window, HDC dc, const RECT& update);
