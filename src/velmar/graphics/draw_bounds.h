// Drawn-bounds frames: while a frame is the innermost active one, everything
// drawn grows it, so a drawer learns the extent of what it drew (for its
// report object) without measuring twice. Frames nest; ending a frame with
// merge grows the enclosing one by it.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"

// Frame kinds used by page drawing.
enum : int32_t {
    kDrawBoundsPageText = 3,
    kDrawBoundsStaffName = 31,
    kDrawBoundsGroup = 35,
};

class DrawBounds {
public:
    DrawBounds() { Init(); }
    ~DrawBounds();
    DrawBounds(const DrawBounds&) = delete;
    DrawBounds& operator=(const DrawBounds&) = delete;

    // Empties the frame.
    void Init();
    // Empties the frame and makes it the innermost active one.
    void Begin(int32_t kind);
    // The extent in 1/64 VVPU (x 64, half away from zero); the empty markers
    // (left INT_MAX, top INT_MIN, right INT_MIN, bottom INT_MAX) when nothing
    // was drawn.
    ERECT GetRect() const;
    bool IsEmpty() const { return left > right; }
    // Grows the frame by a page rectangle (VVPU, y up).
    void Grow(float l, float t, float r, float b);

    int32_t kind = 0;
    bool active = false;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// Ends the frame (it must be the innermost); with merge the enclosing frame
// grows by it.
void EndDrawBounds(DrawBounds& frame, bool merge);
// Grows the innermost active frame; nothing when none is active.
void GrowDrawBounds(float l, float t, float r, float b);
// The empty rectangle of the drawn-bounds markers.
ERECT EmptyDrawRect();
