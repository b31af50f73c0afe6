/*
 * Runs modal mouse drags and changes the cursor a window shows. TrackMouseDrag keeps the caller's
 * step and context in a run on its own stack, which MouseDragForward gets back with each movement,
 * constrains if asked and passes to the step. SetWindowCursor offers the cursor to the music view
 * first and otherwise changes the window's class.
 */
#include "stv/ui/mouse_drag.h"

#include <cstdlib>

#include "mfc/afxwin.h"
#include "stv/ui/music_view_services.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace {

struct MouseDragRun {
    MouseDragStep step = nullptr;
    void* context = nullptr;
    int32_t mode = kMouseDragFree;
    int32_t totalX = 0;
    int32_t totalY = 0;
};

void MouseDragForward(int dx, int dy, void* user)
{
    auto* run = static_cast<MouseDragRun*>(user);
    if (run->mode == kMouseDragShiftConstrains && GetKeyState(VK_SHIFT) < 0) {
        // Only the axis the drag has moved along most so far moves.
        run->totalX += dx;
        // The totals grow only while shift is held, and by the unconstrained movement. From totals
        // (10, 4) a move of (1, 7) gives (11, 11); a tie goes to the horizontal, so the step gets
        // (1, 0).
        run->totalY += dy;
        if (std::abs(run->totalX) >= std::abs(run->totalY))
            dy = 0;
        else
            dx = 0;
        if (dx == 0 && dy == 0)
            return;
    }
    if (run->step)
        run->step(dx, dy, run->context);
}

}  // namespace

POINT TrackMouseDrag(HWND window, POINT start, MouseDragStep step, void* context, int32_t mode)
{
    MouseDragRun run;
    run.step = step;
    run.context = context;
    run.mode = mode;
    return StvTrackCaptureDrag(window, start, MouseDragForward, &run);
}

HCURSOR SetWindowCursor(HWND window, HCURSOR cursor)
{
    // A score window keeps its cursor in its view.
    HCURSOR previous = nullptr;
    if (SwapMusicViewCursor(window, cursor, &previous))
        return previous;
    previous = window ? reinterpret_cast<HCURSOR>(GetClassLongPtrA(window, GCLP_HCURSOR)) : nullptr;
    // The class cursor is shared by all windows of the class.
    if (window)
        SetClassLongPtrA(window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    SetCursor(cursor);
    return previous;
}

HCURSOR LoadProgramCursor(int id)
{
    return StvLoadModuleCursor(ResourceLibraryHandle, id);
}
