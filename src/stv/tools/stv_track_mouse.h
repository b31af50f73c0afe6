// Tracking the mouse while a button is held: the loop, the dragger steps the
// item draggers build on, the drag strategies of the item-drag messages, and
// the redraw brackets around edits and deletions. Device deltas are turned
// into whole page units here too.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/graphics/update_rect_list.h"
#include "win32/wintypes.h"

// The VVPU form of a device delta at the current scale: at least one unit in
// the direction of a nonzero delta. Answers the device value of that whole
// VVPU delta.
int32_t SnapDeviceDeltaX(int32_t device, int32_t* vvpu);
int32_t SnapDeviceDeltaY(int32_t device, int32_t* vvpu);

// A drag strategy: what a drag does at its begin, steps and end.
class StvDragHelper {
public:
    StvDragHelper() = default;
    virtual ~StvDragHelper() = default;
    StvDragHelper(const StvDragHelper&) = delete;
    StvDragHelper& operator=(const StvDragHelper&) = delete;

    virtual bool BeginDrag(POINT start);
    virtual bool EndDrag(POINT start, POINT end, bool moved);

    UpdateRectList updateList;
};

// Constraint modes of the loop: 2 holds the move to one axis while shift is
// held.
constexpr int32_t kTrackConstrainWithShift = 2;

class StvTrackMouse {
public:
    StvTrackMouse() = default;
    virtual ~StvTrackMouse() = default;
    StvTrackMouse(const StvTrackMouse&) = delete;
    StvTrackMouse& operator=(const StvTrackMouse&) = delete;

    // Takes the capture for the window and follows the mouse messages that
    // wait for it: each WM_MOUSEMOVE away from the last point is a step,
    // WM_LBUTTONUP ends. When no message waits any more the button counts
    // as released where the mouse last was. Answers whether the mouse moved.
    virtual bool Track(HWND window, POINT start, int32_t constraintMode);
    bool HasMoved() const { return moved; }

protected:
    virtual bool BeginTrack(POINT start);
    virtual bool EndTrack(POINT start, POINT end, bool moved);
    virtual bool TrackStep(POINT start, POINT current);

    HWND trackWindow = nullptr;
    bool moved = false;
};

class StvDragger : public StvTrackMouse {
public:
    // Invalidates the collected area in the tracked window.
    void InvalidateDraggedArea();
    virtual void PrepareFeedback() {}
    virtual void DrawFeedback() {}

protected:
    UpdateRectList draggedArea;
};

class StvObjectDragger : public StvDragger {
public:
    // The rectangles the dragged objects cover now.
    void AssignObjects(const UpdateRectList& list);

protected:
    bool BeginTrack(POINT start) override;
    bool EndTrack(POINT start, POINT end, bool moved) override;
    bool TrackStep(POINT start, POINT current) override;
};

// Redraw bracket around an edit: what is added between Begin and End is
// invalidated in the music view at End.
class StvEditor {
public:
    void Begin();
    void AddUpdateRects(const UpdateRectList& list);
    void End();

private:
    UpdateRectList rects;
    bool open = false;
};

// Redraw bracket around a deletion.
class StvDeleter {
public:
    void Reset();
    void Redraw();

private:
    UpdateRectList rects;
};
