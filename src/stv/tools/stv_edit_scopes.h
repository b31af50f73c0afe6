// Edit scopes on the music window: a tool that changes the score between
// paints brackets the change with one of these on the stack, so that the
// result shows at once without laying the page out again and without
// flicker. StvEditor sends drawing into an off-screen copy of the window,
// may record it into the screen display list, and at its end replays the
// list into the copy and copies only the collected rectangles to the
// window; StvUpdater adds the area an item covered before the change to the
// area it covers after; StvDeleter shows the page without deleted objects.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

class OffscreenBitmap;

// Into a copy of the music view being drawn (StvCopyDrawing begun): the
// view's desk, paper and page edges as its paint draws them. The display
// list's replay holds the music only, so a copy the window is given back
// from has these under the replay. False, nothing drawn, for another window
// or a view without a display list.
bool DrawViewBackgroundUnderReplay(OffscreenBitmap& copy, HWND window);

// Drawing into an off-screen copy that stands for a window: the current
// graphics context draws into the copy at the scale, but at the device
// resolution in force for the window; the resolution, the drawing scales and
// their conversion factors in force before come back at End.
class StvCopyDrawing {
public:
    StvCopyDrawing() = default;
    ~StvCopyDrawing() { End(); }
    StvCopyDrawing(const StvCopyDrawing&) = delete;
    StvCopyDrawing& operator=(const StvCopyDrawing&) = delete;

    // False, nothing changed, when the copy is not valid or cannot be
    // drawn into.
    bool Begin(OffscreenBitmap& copy, float scale);
    // Gives the copy's device context up and puts the state back; nothing
    // when not begun.
    void End();
    bool IsActive() const { return target != nullptr; }

private:
    OffscreenBitmap* target = nullptr;
    int32_t resolutionX = 0;
    int32_t resolutionY = 0;
    float factors[12] = {};
};

class StvEditor {
public:
    // The music window's view at the current view percent.
    StvEditor();
    StvEditor(HWND window, float scale);
    // Releases the window's device context; a scope still open stops its
    // recording and gives the copy up first, showing nothing.
    virtual ~StvEditor();
    StvEditor(const StvEditor&) = delete;
    StvEditor& operator=(const StvEditor&) = delete;

    // False when the off-screen copy could not be made (callers then draw
    // nothing and rely on a later paint). Otherwise the update area becomes
    // the whole client rectangle, drawing goes to the copy at the scope's
    // scale and, with `record`, into the screen display list too.
    bool Begin(bool record);
    // Closes the scope. A recording scope stops recording; when it stopped
    // with a tracker list, or with `force`, the display list is replayed
    // into the copy and each update rectangle copied to the window - unless
    // `quiet` without `force`. A scope that was not open only forgets that
    // it recorded.
    void End(bool quiet, bool force);

    void ClearUpdateRects() { updates.SetCount(0); }
    // Merged into an overlapping entry when the union stays small.
    void AddRect(const RECT& device);
    // A page rectangle (1/64 VVPU) converted at 100 percent, grown by 2
    // pixels.
    void AddPageRect(const ERECT& page) { updates.AddRect(page); }
    void AddUpdateRectList(const UpdateRectList& list);
    void SetUpdateRects(const UpdateRectList& list);
    void AssignUpdateRects(const UpdateRectList& list) { updates = list; }
    const UpdateRectList& GetUpdateRects() const { return updates; }
    HDC AcquireDC();

    bool IsOpen() const { return open; }
    bool IsRecording() const { return recording; }

protected:
    HWND window = nullptr;
    float scale = 100.0f;
    std::unique_ptr<OffscreenBitmap> copy;
    HDC windowDC = nullptr;
    bool open = false;
    bool recording = false;
    UpdateRectList updates;
    StvCopyDrawing drawing;
};

// Two passes around a change of one item (the smart-shape and text tools):
// the area the item covered is collected quietly, then the new drawing is
// recorded and the union of old and new area shown.
class StvUpdater : public StvEditor {
public:
    StvUpdater() = default;
    // `boundsKind` is the kind of the drawn-bounds frame of both passes
    // (the text tools use 0, the smart-shape tools kDrawBoundsSmartShape).
    explicit StvUpdater(int32_t boundsKind) : boundsKind(boundsKind) {}
    StvUpdater(HWND window, float scale, int32_t boundsKind = 0) : StvEditor(window, scale), boundsKind(boundsKind) {}

    void BeginOldArea();
    void EndOldArea();
    void BeginNewArea();
    void EndNewArea();

    const UpdateRectList& GetOldArea() const { return oldArea; }

    int32_t GetBoundsKind() const { return boundsKind; }

private:
    int32_t boundsKind = 0;
    UpdateRectList oldArea;
    DrawBounds frame;
};

// Shows the page without the deleted objects: the objects' records are
// marked deleted in the screen display list and the rest replayed into an
// off-screen copy at construction; Redraw purges the marked records and
// shows the copy.
class StvDeleter {
public:
    // The objects of the current selection, one object, or a list of
    // object keys; on the music view at the view percent or on the given
    // window at the given scale.
    StvDeleter();
    explicit StvDeleter(uint32_t objectKey);
    explicit StvDeleter(const STVLIST<uint32_t>& objectKeys);
    StvDeleter(HWND window, float scale);
    StvDeleter(HWND window, float scale, uint32_t objectKey);
    StvDeleter(HWND window, float scale, const STVLIST<uint32_t>& objectKeys);
    ~StvDeleter();
    StvDeleter(const StvDeleter&) = delete;
    StvDeleter& operator=(const StvDeleter&) = delete;

    // The same set-up again on the music view at the view percent for the
    // current selection.
    void Reset();
    void Redraw();

private:
    void SetUp(HWND onWindow, float atScale, const STVLIST<uint32_t>& keys);

    HWND window = nullptr;
    float scale = 100.0f;
    std::unique_ptr<OffscreenBitmap> copy;
    HDC windowDC = nullptr;
};
