// Tracking the mouse while a button is held after a press: the modal loop a
// tool runs instead of returning to the application's loop (dragging items,
// rubber bands, zoom rectangles). Two forms share the Shift constraint that
// locks a drag to one axis: TrackMouseDrag, driven by a step callback, and
// StvTrackMouse, the base of the tracker objects (the draggers and the
// rubber bands below). Both pump the thread's other messages while they run,
// so painting, timers and tool messages run re-entrantly during a drag; only
// WM_SYSKEYDOWN and WM_SYSKEYUP are held back, so Alt opens no menu.
//
// A loop ends on the button's release (which is posted to the window again
// afterwards, so its own handler still sees it), and as at a release when
// the capture is lost (WM_CAPTURECHANGED, WM_CANCELMODE, or the capture
// gone to another window). While the queue is empty it waits for input; a
// program without a screen backend has nothing to wait for, so there an
// empty queue ends the loop at the last point.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "stv/tools/stv_edit_scopes.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

// The VVPU form of a device delta at the current scale: at least one unit in
// the direction of a nonzero delta. Answers the device value of that whole
// VVPU delta.
int32_t SnapDeviceDeltaX(int32_t device, int32_t* vvpu);
int32_t SnapDeviceDeltaY(int32_t device, int32_t* vvpu);

// Constraint modes: 0 free, 1 always one axis, any other value one axis
// while Shift is held (inverted by the option).
constexpr int32_t kTrackConstrainNone = 0;
constexpr int32_t kTrackConstrainAlways = 1;
constexpr int32_t kTrackConstrainWithShift = 2;

// The two program options of tracking: the constraint applies while Shift is
// not held; the distance of one arrow-key nudge in device pixels.
void SetTrackConstraintInverted(bool inverted);
bool IsTrackConstraintInverted();
void SetArrowNudgeStep(int32_t pixels);
int32_t GetArrowNudgeStep();
// Whether an empty queue waits for input (a screen backend runs) or ends
// the loop (headless, the default).
void SetModalTrackingWaitsForInput(bool waits);
bool IsShiftConstraint(int32_t mode);

// The pages of the music view as the page clamp of a drag in page view sees
// them: the page under a window point (0 none) and a point over another page
// moved to the nearest position inside the given one (true when it moved).
// A null member stands for the music view's own visible page rectangles.
struct TrackPageServices {
    int16_t (*pageAtPoint)(POINT point) = nullptr;
    bool (*clampPointToPage)(int16_t page, POINT* point) = nullptr;
};
void SetTrackPageServices(const TrackPageServices& services);

// The step callback of TrackMouseDrag: answers whether the step is accepted.
typedef bool (*TrackMouseDragStep)(HWND window, POINT* previous, POINT* current, int32_t dx, int32_t dy,
                                   int32_t vvpuDx, int32_t vvpuDy, int32_t fineDx, int32_t fineDy,
                                   const RECT& client, void* context, int16_t step);
// The window (the music view when null) is tracked from the start point;
// answers whether a step was accepted.
bool TrackMouseDrag(HWND window, POINT start, TrackMouseDragStep callback, void* context, int32_t mode);

// A drag strategy: what a drag does at its begin, steps and end.
class OffscreenBitmap;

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

class StvTrackMouse {
public:
    // The window, or the current music view when null.
    explicit StvTrackMouse(HWND window = nullptr);
    virtual ~StvTrackMouse() = default;
    StvTrackMouse(const StvTrackMouse&) = delete;
    StvTrackMouse& operator=(const StvTrackMouse&) = delete;

    // The loop: BeginTrack, a TrackStep per mouse move, EndTrack once after
    // the release. Answers the moved flag; false at once (no capture, no
    // EndTrack) when BeginTrack declines.
    virtual bool Track(POINT start, int32_t constraintMode);
    bool HasMoved() const { return moved != 0; }

    HWND window = nullptr;
    POINT startPoint{0, 0};
    POINT previous{0, 0};
    POINT current{0, 0};
    POINT delta{0, 0};      // device pixels, y down
    POINT vvpuDelta{0, 0};  // y up
    POINT fineDelta{0, 0};  // 1/64 VVPU, y up
    RECT client{0, 0, 0, 0};
    int16_t stepCount = 0;
    uint8_t moved = 0;
    int32_t reserved = -1;
    int16_t dragPage = 0;  // 0 no page clamp, -1 the page under the start point, else that page

protected:
    virtual bool BeginTrack();
    virtual bool EndTrack();
    virtual bool TrackStep();
    virtual void Unused() {}

private:
    void ComputeConvertedDeltas();
};

// The drag framework's dragger: the feedback of a drag is drawn without
// flicker and without laying the page out. A backdrop copy holds the page
// as the screen display list last drew it, over the view's desk and paper
// as the view's paint draws them; everything the drag draws goes
// into a work copy (a copy of the backdrop); each step shows only the
// rectangles that changed and wipes the work copy clean from the backdrop.
class StvDragger : public StvTrackMouse {
public:
    // The music view (null) at the current view percent, or the given
    // window at the given scale.
    explicit StvDragger(HWND window = nullptr);
    StvDragger(HWND window, float scale);
    ~StvDragger() override;

    // Reads the client rectangle, takes the window's device context as the
    // feedback context, has DrawFeedback paint the backdrop and copies it
    // into the work copy; the step area becomes the client rectangle.
    virtual void PrepareFeedback();
    // The page image: the screen display list replayed into `dc` (drawing
    // already goes there). Its answer is the replay's.
    virtual bool DrawFeedback(HDC dc);
    // What the view shows once the drag is over, drawn into `dc` over the
    // view's desk and paper: the backdrop's image (DrawFeedback) unless a
    // dragger left something out of that.
    virtual bool DrawRestored(HDC dc);

    // The per-step flush: the union of the last and this step's rectangles
    // copied from the work copy to the window, then this step's rectangles
    // wiped from the backdrop in the work copy; the step area becomes the
    // client rectangle again.
    void ShowStep();
    void AddDeviceRect(const RECT& rect);
    // A page rectangle (1/64 VVPU) converted at 100 percent, grown by 2
    // pixels.
    void AddPageRect(const ERECT& rect) { stepRects.AddRect(rect); }
    void AddStepRects(const UpdateRectList& rects);
    void ClearStepRects() { stepRects.SetCount(0); }
    void ResetStepRects();
    const UpdateRectList& GetStepRects() const { return stepRects; }

    // Invalidates the collected area in the tracked window (the tools that
    // still let a paint show their drag).
    void InvalidateDraggedArea();

    // For a drag strategy that draws its own feedback at a step: the work
    // copy's context (null without a work copy), and the drawing taken back
    // from the work copy while the strategy draws in the window, then given
    // to the work copy again (false when it cannot be).
    HDC GetWorkDC() const;
    void SuspendWorkDrawing() { workDrawing.End(); }
    bool ResumeWorkDrawing();

    float dragScale = 100.0f;
    // Set after construction: the end of the drag shows the backdrop,
    // replayed afresh. A subclass that clears it leaves the window as the
    // last step showed it.
    bool restoreAtEnd = true;

protected:
    // Drawing goes to the work copy from here on; false (the drag does not
    // run) when the work copy could not be made.
    bool BeginTrack() override;
    // Drawing is taken back from the work copy; the window shows the
    // backdrop again unless the restore flag was cleared.
    bool EndTrack() override;
    bool TrackStep() override { return true; }
    // The feedback context, taken on first use and released with the dragger.
    HDC FeedbackDC();

    std::unique_ptr<OffscreenBitmap> backdrop;
    std::unique_ptr<OffscreenBitmap> work;
    StvCopyDrawing workDrawing;
    UpdateRectList stepRects;
    UpdateRectList previousStepRects;
    UpdateRectList draggedArea;

private:
    HDC feedbackDC = nullptr;
};

// Drags drawn objects: the backdrop is the page without them (their
// records marked deleted and left out of the replay); the subclass draws
// them at their moving place into the work copy.
class StvObjectDragger : public StvDragger {
public:
    // The objects of the current selection, on the given window (the music
    // view for null) at the view percent.
    explicit StvObjectDragger(HWND window = nullptr);
    StvObjectDragger(HWND window, uint32_t objectKey);
    StvObjectDragger(HWND window, const STVLIST<uint32_t>& objectKeys);
    StvObjectDragger(HWND window, float scale, const STVLIST<uint32_t>& objectKeys);
    // The rectangles the dragged objects cover now.
    void AssignObjects(const UpdateRectList& list);
    // The keys of the report objects the drag moves.
    void AssignObjects(const STVLIST<uint32_t>& keys);
    // The step area becomes the rectangles of the list.
    void SetStepRects(const UpdateRectList& rects);

    void PrepareFeedback() override;
    bool DrawFeedback(HDC dc) override;
    // The whole display list, the dragged objects too.
    bool DrawRestored(HDC dc) override;

    uint8_t flag = 0;
    StvDragHelper* dragStrategy = nullptr;
    STVLIST<uint32_t> objectKeys;
};

// A rubber band: after tracking, `band` is the rectangle spanned by the start
// point and the last pointer position, drawn as a dotted inverted frame into
// the work copy while the button is held; each step shows only the old and
// the new frame's area.
class StvDragRect : public StvDragger {
public:
    StvDragRect(HWND window, POINT start);
    explicit StvDragRect(POINT start) : StvDragRect(nullptr, start) {}
    ~StvDragRect() override;

    // Never constrained to an axis, whatever the mode asked.
    bool Track(POINT start, int32_t constraintMode) override;

    RECT band{0, 0, 0, 0};
    uint8_t flag = 0;

protected:
    bool BeginTrack() override;
    bool TrackStep() override;
    bool EndTrack() override;

private:
    // The frame drawn inverted into the work copy.
    void DrawOutline(const RECT& r);
    void AddOutlineRect(const RECT& r);
    HPEN dottedPen = nullptr;
    HGDIOBJ keptPen = nullptr;
};

// The rubber band of the selection list: the selection handles are part of
// the backdrop, so they stay under the moving band.
class StvDragRectHandles : public StvDragRect {
public:
    StvDragRectHandles(HWND window, POINT start) : StvDragRect(window, start) {}
    bool DrawFeedback(HDC dc) override;
};

// The arrow keys in the key-message encoding.
enum : int32_t {
    kArrowKeyLeft = 65573,
    kArrowKeyUp = 65574,
    kArrowKeyRight = 65575,
    kArrowKeyDown = 65576,
};
bool IsArrowKeyCode(int32_t key);
int32_t ArrowKeyDeltaX(int32_t key);
int32_t ArrowKeyDeltaY(int32_t key);

// The deltas of one arrow-key nudge.
struct ArrowNudge {
    explicit ArrowNudge(int32_t key);
    // True when a VVPU delta is nonzero.
    bool ComputeDeltas(int32_t dx, int32_t dy);
    bool Recompute() { return ComputeDeltas(deviceDeltaX, deviceDeltaY); }
    bool HasDeviceDelta() const { return deviceDeltaX != 0 || deviceDeltaY != 0; }

    int32_t vvpuDeltaX = 0;
    int32_t vvpuDeltaY = 0;  // y up
    int32_t deviceDeltaX = 0;
    int32_t deviceDeltaY = 0;  // y down
    uint8_t flag = 0;
    int32_t key = 0;
};
