// Drawn-bounds frames: while a frame is the innermost open one, everything
// drawn grows it, so a drawer learns the extent of what it drew (for its
// report object) without measuring twice. Frames nest through their links;
// ending a frame with merge folds its rectangle into the enclosing one.
//
// A frame's bounds are drawing units at the frame's own scale (page units =
// drawing units x scale / 100); rectangles drawn at different scales inside
// one frame are first brought to the newest scale, and ending the frame
// brings its bounds to 100 percent.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"

// Frame kinds used by page drawing.
enum : int32_t {
    kDrawBoundsPageText = 3,
    kDrawBoundsPolyline = 28,
    kDrawBoundsStaffName = 31,
    kDrawBoundsSmartShape = 33,
    kDrawBoundsGroup = 35,
};

class DrawBounds {
public:
    DrawBounds() { Init(); }
    // A frame still open when it goes out of scope leaves the stack, so no
    // later drawing reaches a dead frame.
    ~DrawBounds();
    DrawBounds(const DrawBounds&) = delete;
    DrawBounds& operator=(const DrawBounds&) = delete;

    // Kind 0, bounds empty, no link, scales 0, inactive.
    void Init();
    void Unlink() { link = nullptr; }
    // Opens this frame as the innermost one, with empty bounds.
    void Begin(int32_t frameKind);
    // The bounds in 1/64 VVPU (x 64, half away from zero); unset left or
    // bottom give INT_MAX, unset top or right INT_MIN. While the frame is
    // open and the innermost frame holds something, that frame is read.
    void GetRect(ERECT& out) const;
    ERECT GetRect() const;
    void GetFloatRect(FRECT& out) const;
    // The frame's own bounds in VVPU, rounded half away from zero.
    void GetIntRect(ERECT& out) const;
    bool IsEmpty() const { return bounds.IsEmpty(); }

    int32_t kind = 0;
    FRECT bounds;
    DrawBounds* link = nullptr;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    bool active = false;

private:
    const FRECT& SourceForReading() const;
};

// The innermost open frame; null when none is open.
DrawBounds* GetInnermostDrawBounds();
// Closes the innermost frame (callers keep it identical to the frame they
// pass): its bounds come to 100 percent and, with merge, are added to the
// enclosing frame unless merging is suspended.
void EndDrawBounds(DrawBounds& frame, bool merge);

// Suspension nests: while the counter is above 0 nothing grows any frame and
// ending a frame does not merge. ResumeBoundsMerge answers the new counter.
void SuspendBoundsMerge();
int16_t ResumeBoundsMerge();
// A frame is open and merging is not suspended.
bool IsDrawBoundsActive();

// Growing the innermost frame at the graphics state's axis scales; nothing
// when no frame is open or merging is suspended. The rectangle is
// normalised first.
void GrowDrawBounds(float top, float left, float bottom, float right);  // drawing units
void GrowDrawBoundsVvpu64(int32_t top, int32_t left, int32_t bottom, int32_t right);
void AddRectToDrawBounds(int32_t top, int32_t left, int32_t bottom, int32_t right);  // VVPU
void GrowDrawBoundsDevice(int32_t top, int32_t left, int32_t bottom, int32_t right);
// The box of four points (x, y pairs).
void GrowDrawBoundsByPoints(const double points[8]);
// The same for the four double points that follow the first 32-bit word of
// the object the holder's first field points to (a Bezier's control points).
void GrowDrawBoundsHeldPoints(const void* holder);
// Grows the innermost frame by a rectangle drawn at the given scales.
// Callers make sure a frame is open.
void AddToDrawBounds(const FRECT& rect, float scaleX, float scaleY);

// The empty rectangle of the drawn-bounds markers.
ERECT EmptyDrawRect();
