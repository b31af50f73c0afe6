/*
 * Plays the recorded screen list into an off-screen surface, then copies the finished surface to
 * the window through a DC held only for that copy.
 */
#include "velmar/reports/screen_display_replay.h"

#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/reports/staff_tracker.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

void ReplayScreenDisplayListToWindow(HWND window, float scale)
{
    if (!GetCurrentTrackerList())
        return;
    OffscreenBitmap surface(window, kOffscreenScreenFormat);
    if (!surface.IsValid() || !surface.BeginDrawing(scale))
        return;
    // Without a display list the blit below still runs, so the window is repainted either way.
    if (GetScreenDisplayList())
        PlayScreenDisplayList(0, false, scale, nullptr, true);
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->ReleaseScreenDC();
    surface.ApplyViewportOrigin();
    HDC dc = ::GetDC(window);
    // Nothing was acquired here, so there is no DC to release.
    if (!dc)
        return;
    surface.BlitAll(dc);
    ::ReleaseDC(window, dc);
}
