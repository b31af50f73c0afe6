/*
 * Sends score drawing into an off-screen copy of a window and then copies the finished picture to
 * the screen. StvCopyDrawing switches the graphics state over to the copy and back. StvEditor adds
 * an optional recording into the screen display list and a list of rectangles to show, and
 * StvUpdater runs two editor passes, the old area first and the new one after it. StvDeleter
 * stands apart: it marks keys in the display list, replays the rest into its own copy at set-up
 * and shows that copy only on Redraw. The graphics state and the display list are shared by the
 * whole program, so a scope must be closed before ordinary drawing goes on.
 */
#include "stv/tools/stv_edit_scopes.h"

#include <algorithm>
#include <iterator>

#include "stv/ui/music_view_services.h"
#include "velmar/util/music_window.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/gstate.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/selection_list.h"
#include "win32/winuser.h"

namespace {

// The screen display list replayed into the copy (the view's background
// first); kind kPlayUnselected leaves out the objects marked deleted.
void ReplayIntoCopy(OffscreenBitmap& copy, HWND window, float scale, int32_t kind)
{
    // The destructor of this local calls End, so the graphics state is back when the function
    // returns, by either path.
    StvCopyDrawing drawing;
    if (!drawing.Begin(copy, scale))
        return;
    DrawViewBackgroundUnderReplay(copy, window);
    PlayScreenDisplayList(kind, false, scale, nullptr, true);
}

// Null when there is no current context or it is of another kind; the callers then leave the
// device resolution alone.
EGraphicsContextHard* HardContext()
{
    return dynamic_cast<EGraphicsContextHard*>(GlobalGState.GetCurrentContext());
}

RECT ToRect(const EHRECT& r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}

}  // namespace

bool DrawViewBackgroundUnderReplay(OffscreenBitmap& copy, HWND window)
{
    // The null test stands first because a missing music view would compare equal to a null
    // window.
    if (!window || window != GetMusicWindowItem(kMusicViewItem) || !GetScreenDisplayList())
        return false;
    copy.DrawViewBackground();
    return true;
}

// ---- StvCopyDrawing -----------------------------------------------------

bool StvCopyDrawing::Begin(OffscreenBitmap& copy, float scale)
{
    // Closes a scope still open: a second push without its pop would unbalance the device-state
    // stack, and the saved factors would be overwritten with those of the copy.
    End();
    if (!copy.IsValid())
        return false;
    EGraphicsContextHard* hard = HardContext();
    if (hard) {
        resolutionX = hard->deviceResolutionX;
        resolutionY = hard->deviceResolutionY;
    }
    std::copy(std::begin(GlobalGState.factors), std::end(GlobalGState.factors), std::begin(factors));
    GlobalGState.PushDeviceState();
    // The pop takes back the push above. The target is still null here, so a later End does
    // nothing.
    if (!copy.BeginDrawing(scale)) {
        GlobalGState.PopDeviceState();
        return false;
    }
    // What is drawn into the copy is drawn at the copy's scale, as the
    // view's paint draws it: the view's zoom goes with it (a slur reads its
    // obstacles, drawn at the zoom, by it).
    GlobalGState.SetViewScale(scale);
    // The copy's own resolution must not change what a device pixel is.
    if (hard) {
        hard->deviceResolutionX = resolutionX;
        hard->deviceResolutionY = resolutionY;
        GlobalGState.SetScaleXY(GlobalGState.horizontalScale, GlobalGState.verticalScale, false, true);
    }
    target = &copy;
    return true;
}

void StvCopyDrawing::End()
{
    if (!target)
        return;
    // End works with the copy's state still current up to the pop. The saved factors are written
    // after the pop, so they have the last word.
    if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
        context->ReleaseScreenDC();
    target->ApplyViewportOrigin();
    if (EGraphicsContextHard* hard = HardContext()) {
        hard->deviceResolutionX = resolutionX;
        hard->deviceResolutionY = resolutionY;
    }
    GlobalGState.PopDeviceState();
    std::copy(std::begin(factors), std::end(factors), std::begin(GlobalGState.factors));
    target = nullptr;
}

// ---- StvEditor ----------------------------------------------------------

StvEditor::StvEditor() : StvEditor(GetMusicWindowItem(kMusicViewItem), GetCurrentViewPercent()) {}

StvEditor::StvEditor(HWND onWindow, float atScale)
    : window(onWindow),
      scale(atScale),
      copy(std::make_unique<OffscreenBitmap>(onWindow, kOffscreenScreenFormat)),
      windowDC(onWindow ? ::GetDC(onWindow) : nullptr)
{
}

StvEditor::~StvEditor()
{
    // Same order as in End: the recording stops while the copy is still being drawn into, and only
    // then is the graphics state given back.
    if (open && recording)
        StopScreenRecording();
    drawing.End();
    if (windowDC)
        ::ReleaseDC(window, windowDC);
}

bool StvEditor::Begin(bool record)
{
    if (!copy->IsValid())
        return false;
    // Rectangles added before Begin are lost here. A caller that wants less than the whole client
    // area replaces the list after Begin, as BeginNewArea does.
    updates.SetCount(0);
    const RECT& client = copy->GetSurfaceRect();
    updates.AddDeviceRect(EHRECT{client.left, client.top, client.right, client.bottom});
    if (!drawing.Begin(*copy, scale))
        return false;
    DrawViewBackgroundUnderReplay(*copy, window);
    recording = record;
    // Recording starts after the background is drawn; End draws the background itself before it
    // replays the list.
    if (record)
        StartScreenRecording(scale);
    open = true;
    return true;
}

void StvEditor::End(bool quiet, bool force)
{
    if (!open) {
        recording = false;
        return;
    }
    open = false;
    bool stopped = false;
    if (recording) {
        StopScreenRecording();
        stopped = GetCurrentTrackerList() != nullptr;
        recording = false;
    }
    // After Begin(false), End(false, false) shows nothing because stopped stays false; End(true,
    // true) shows the replay in spite of quiet.
    const bool show = force || (!quiet && stopped);
    // The copy still receives the context's drawing: the replay lands there,
    // over the view's background drawn afresh (what the scope drew is in the
    // list, and drawn twice over itself it would come out darker at its
    // edges than the view's paint draws it).
    if (show) {
        DrawViewBackgroundUnderReplay(*copy, window);
        PlayScreenDisplayList(kPlayAll, false, scale, nullptr, true);
    }
    // Reached whether or not anything is shown, so the graphics state comes back in both cases.
    drawing.End();
    if (!show || !windowDC)
        return;
    for (int32_t i = 0; i < updates.GetCount(); ++i)
        copy->BlitRect(windowDC, ToRect(updates.GetItems()[i]));
}

void StvEditor::AddRect(const RECT& device)
{
    updates.AddDeviceRect(EHRECT{device.left, device.top, device.right, device.bottom});
}

void StvEditor::AddUpdateRectList(const UpdateRectList& list)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
        updates.AddDeviceRect(list.GetItems()[i]);
}

void StvEditor::SetUpdateRects(const UpdateRectList& list)
{
    // The scope's own list is emptied before the argument is read, so passing GetUpdateRects() of
    // the same scope would leave no rectangles.
    ClearUpdateRects();
    AddUpdateRectList(list);
}

HDC StvEditor::AcquireDC()
{
    // A device context separate from windowDC; the caller has to release it.
    return window ? ::GetDC(window) : nullptr;
}

// ---- StvUpdater ---------------------------------------------------------

void StvUpdater::BeginOldArea()
{
    oldArea.SetCount(0);
    StvEditor::Begin(false);
    frame.Begin(boundsKind);
}

void StvUpdater::EndOldArea()
{
    // The bounds frame is closed before the scope. End with quiet and without force leaves the
    // window untouched, so this pass only measures.
    EndDrawBounds(frame, true);
    ERECT drawn;
    frame.GetRect(drawn);
    if (!drawn.IsEmpty())
        oldArea.AddRect(drawn);
    StvEditor::End(true, false);
}

void StvUpdater::BeginNewArea()
{
    StvEditor::Begin(true);
    // Begin has just set the list to the whole client area; replacing it by the old area limits
    // the blit to what the item covered before and covers now.
    AssignUpdateRects(oldArea);
    frame.Begin(boundsKind);
}

void StvUpdater::EndNewArea()
{
    EndDrawBounds(frame, true);
    ERECT drawn;
    frame.GetRect(drawn);
    if (!drawn.IsEmpty())
        AddPageRect(drawn);
    StvEditor::End(false, false);
}

// ---- StvDeleter ---------------------------------------------------------

namespace {

STVLIST<uint32_t> SelectedObjectKeys()
{
    STVLIST<uint32_t> keys;
    CollectSelectionObjectKeys(keys);
    return keys;
}

STVLIST<uint32_t> OneKey(uint32_t key)
{
    STVLIST<uint32_t> keys;
    keys.Add(key);
    return keys;
}

}  // namespace

StvDeleter::StvDeleter()
{
    SetUp(GetMusicWindowItem(kMusicViewItem), GetCurrentViewPercent(), SelectedObjectKeys());
}

StvDeleter::StvDeleter(uint32_t objectKey)
{
    SetUp(GetMusicWindowItem(kMusicViewItem), GetCurrentViewPercent(), OneKey(objectKey));
}

StvDeleter::StvDeleter(const STVLIST<uint32_t>& objectKeys)
{
    SetUp(GetMusicWindowItem(kMusicViewItem), GetCurrentViewPercent(), objectKeys);
}

StvDeleter::StvDeleter(HWND onWindow, float atScale)
{
    SetUp(onWindow, atScale, SelectedObjectKeys());
}

StvDeleter::StvDeleter(HWND onWindow, float atScale, uint32_t objectKey)
{
    SetUp(onWindow, atScale, OneKey(objectKey));
}

StvDeleter::StvDeleter(HWND onWindow, float atScale, const STVLIST<uint32_t>& objectKeys)
{
    SetUp(onWindow, atScale, objectKeys);
}

StvDeleter::~StvDeleter()
{
    if (windowDC)
        ::ReleaseDC(window, windowDC);
}

void StvDeleter::SetUp(HWND onWindow, float atScale, const STVLIST<uint32_t>& keys)
{
    // Released against the old window, hence before the member is overwritten. Only Reset gets
    // here with a context held; in the constructors it is still null.
    if (windowDC)
        ::ReleaseDC(window, windowDC);
    window = onWindow;
    scale = atScale;
    copy = std::make_unique<OffscreenBitmap>(onWindow, kOffscreenScreenFormat);
    windowDC = onWindow ? ::GetDC(onWindow) : nullptr;
    // Marks from an earlier set-up are cleared first, so that the replay leaves out the given keys
    // alone.
    ClearScreenObjectDeletedFlag(nullptr);
    for (int32_t i = 0; i < keys.GetCount(); ++i)
        MarkScreenObjectDeleted(&keys.GetItems()[i]);
    ReplayIntoCopy(*copy, window, scale, kPlayUnselected);
}

void StvDeleter::Reset()
{
    SetUp(GetMusicWindowItem(kMusicViewItem), GetCurrentViewPercent(), SelectedObjectKeys());
}

void StvDeleter::Redraw()
{
    // Purging removes the marked records from the list, so later replays do not bring the objects
    // back. The copy is shown as SetUp made it; anything recorded since then is not in it.
    PurgeScreenDisplayList();
    if (windowDC)
        copy->BlitAll(windowDC);
}
