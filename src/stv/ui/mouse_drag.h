// Dragging with the mouse in the program's windows: the modal drag loop
// that tools and dialog panes use, and the cursor a window shows.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// The program's cursor resource of the grabbing hand.
constexpr int kHandCursorId = 13;

enum : int32_t {
    kMouseDragFree = 0,
    // The shift key held keeps the drag to the axis it has moved along most.
    kMouseDragShiftConstrains = 2,
};

// Runs a modal drag from the start point (window coordinates): the step
// gets the movement of each mouse move (dx, dy) with the context. The last
// point.
typedef void (*MouseDragStep)(int32_t dx, int32_t dy, void* context);
POINT TrackMouseDrag(HWND window, POINT start, MouseDragStep step, void* context, int32_t mode);

// Sets the cursor the window shows; the previous one. A score window (its
// frame or its view) keeps the cursor in its view (none for a frame without
// a view); any other window shows it at once and makes it its class cursor.
HCURSOR SetWindowCursor(HWND window, HCURSOR cursor);
// A program cursor by its resource id.
HCURSOR LoadProgramCursor(int id);
