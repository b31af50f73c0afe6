// Shared by the screen backend's files only.
#pragma once

#include <memory>

#include "screen/screen.h"

namespace stvscreen {

// The X11 screen on the display, or null when it cannot be opened.
std::unique_ptr<StvScreen> MakeX11Screen(const char* display);
// The started screen (null when none was started).
StvScreen* StartedScreen();
// The next update composes and presents the window again.
void InvalidateShown(HWND window);
// The screen moved the window itself (a window manager): the update does not
// move it back.
void NoteScreenPlacement(HWND window, const RECT& rect);
// Message boxes without a scripted answer show on the screen.
void InstallMessageBoxPresenter();
// Popup menus without a scripted answer show on the screen.
void InstallPopupMenuPresenter();
// Copies an image surface's pixels.
void ImageFromSurface(cairo_surface_t* surface, StvScreenImage* out);

}  // namespace stvscreen
