/*
 * Follows the mouse while selected measures are dragged and works out where they would land; the
 * copying itself is left to the caller. TrackMeasureDragCopy sets up a MeasDragMover, whose
 * TrackStep moves the outline of the source and marks the target region found by FindDropTarget.
 * The drop point is then looked up once more after the release. Much of the lookup works on the
 * current music window, so the code switches that window for a moment and puts it back, and the
 * order of these switches matters.
 */
#include "stv/measuretools/measure_drag_copy.h"

#include <algorithm>

#include "stv/measuretools/measure_drag_rules.h"
#include "stv/measuretools/measure_select_mouse.h"
#include "stv/measuretools/region_feedback.h"
#include "stv/ui/music_view_services.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/records/timesig.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/music_window.h"
#include "win32/winuser.h"

namespace {

bool AltHeld()
{
    return (GetKeyState(VK_MENU) & 0x8000) != 0;
}

// A drop of whole measures that span every slot, onto the first slot at the
// start of a measure, fills whole measures whatever their durations.
bool IsColumnDropTarget(const EREGION& source, const STVMUSICPOINT& hit)
{
    return source.IsWholeMeasuresAllSlots() && hit.slot == 1 && hit.position <= GetPickupStartPos(hit.measure);
}

}  // namespace

// The distance from the start of the region back to the start of its beat: with beats at 0 and
// 1024, a region starting at 1280 gives 256. Without a staff or a time signature the measure's
// pickup start is used instead. Reads the current document, which must be the source's.
int32_t SourceOffsetInBeat(const EREGION& region)
{
    TIMESIG sig;
    const int16_t staff = GetInstFromSlot(region.GetIUList(), region.GetStartSlot());
    if (staff <= 0 || !sig.SetForStaffMeasure(staff, region.GetStartMeas()))
        return int32_t(GetPickupStartPos(region.GetStartMeas()));
    const int32_t v = region.GetStartVDU();
    return v - sig.GetVduOfBeat(sig.GetBeatAtVdu(v));
}

MeasDragMover::MeasDragMover() : StvTrackMouse(nullptr) {}

MeasDragMover::~MeasDragMover()
{
    // A drag can end with the pointer still hidden; without this the display count would stay
    // lowered after the drag.
    if (insertCursorOff)
        RestoreCursorDisplayCount();
}

// Takes a point in client coordinates of the view the drag began in. Besides the hit it sets
// targetWindow, which becomes null when no permitted score window lies there. It can be set even
// when the answer is false, for a point in a window but on no measure.
bool MeasDragMover::FindDropTarget(const EREGION& source, POINT point, STVMUSICPOINT* hit)
{
    targetWindow = nullptr;
    if (!mouseView)
        return false;
    // The window under the point: the music view the drag began in, or the
    // view of another score window (of this document or, when the caller
    // takes the window back, of another one).
    POINT local = point;
    HWND madeCurrent = nullptr;
    HWND previous = nullptr;
    bool otherDocument = false;
    RECT client{0, 0, 0, 0};
    if (GetClientRect(mouseView, &client) && PtInRect(&client, point)) {
        targetWindow = sourceWindow;
    } else {
        POINT screen = point;
        ClientToScreen(mouseView, &screen);
        for (HWND under : GetMusicViewWindows()) {
            RECT rect{0, 0, 0, 0};
            if (!under || under == mouseView || !IsWindowVisible(under) || !GetWindowRect(under, &rect) ||
                !PtInRect(&rect, screen))
                continue;
            HWND frame = GetParent(under);
            if (!frame)
                continue;
            // Trackers, measures and the document id are read from the current window, so the
            // window under the mouse is made current until the end of the lookup.
            if (frame != GetMusicWindowItem(kMusicWindowFrameItem)) {
                previous = SetCurrentMusicWindow(frame);
                madeCurrent = frame;
            }
            otherDocument = GetMusicWindowDocumentID() != documentId;
            local = screen;
            ScreenToClient(under, &local);
            targetWindow = frame;
            break;
        }
    }
    // Only the target is cleared, with no return, so that the previous window is still made
    // current again below.
    if (otherDocument && !allowOtherDocument)
        targetWindow = nullptr;
    bool found = false;
    if (targetWindow) {
        const int32_t index = FindLastMeasureHitAt(local, optionB, true);
        const IMTREPORTLIST* list = GetCurrentTrackerList();
        if (index >= 0 && list) {
            const IMTRACKER& tracker = *list->GetTracker(index);
            STVMUSICPOINT h;
            h.iuList = tracker.staffList;
            h.slot = tracker.slot;
            h.measure = tracker.measure;
            h.position = VduAtX(tracker, local.x);
            // The source's place in its beat is read in the source's own
            // document.
            int32_t offset = 0;
            if (madeCurrent) {
                HWND back = SetCurrentMusicWindow(sourceWindow);
                offset = SourceOffsetInBeat(source);
                SetCurrentMusicWindow(back);
            } else {
                offset = SourceOffsetInBeat(source);
            }
            SnapPointToBeat(kSnapDropTarget, h, offset, false);
            const int32_t pickupStart = GetPickupStartPos(h.measure);
            // In a measure with a pickup the positions begin at the pickup start. With a start of
            // 3072, a snapped position of 0 becomes 3072.
            if (GetPickupValue(h.measure) != 0 && h.position < pickupStart)
                h.position += pickupStart;
            if (hit)
                *hit = h;
            found = true;
        }
    }
    if (madeCurrent)
        SetCurrentMusicWindow(previous);
    return found;
}

// The feedback DC draws with R2_NOT, which inverts the pixels: drawing once shows the outline,
// drawing again at the same point removes it. Each draw therefore needs its partner.
void MeasDragMover::DrawSourceOutline(POINT at)
{
    if (!sourceRegion)
        return;
    DrawRegionFeedback(feedbackDC, *sourceRegion, nullptr, kRegionFeedbackOutline, &at, mouseView, feedbackView,
                       nullptr, optionA, false, true, nullptr);
}

void MeasDragMover::DrawTarget()
{
    targetFrames.SetCount(0);
    DrawRegionFeedback(feedbackDC, targetRegion, sourceRegion, kRegionFeedbackTarget, nullptr, mouseView,
                       feedbackView, &targetFrames, optionA, true, true, nullptr);
}

void MeasDragMover::EraseTarget()
{
    EraseRegionFeedback(nullptr, targetRegion, nullptr, optionA);
    targetFrames.SetCount(0);
}

bool MeasDragMover::TrackStep()
{
    // Once set, dragMoved stays set, so coming back near the start does not turn the drag into a
    // click again.
    if (!dragMoved)
        dragMoved = RectMovedBeyondThreshold(RECT{startPoint.x, startPoint.y, current.x, current.y});
    if (!dragMoved)
        return false;
    if (AltHeld() && DragInsertToolAllows()) {
        // ShowCursor counts its calls, so the flag lets each change of state through once;
        // repeated calls would need as many to undo them.
        if (insertCursorOff) {
            SetWindowCursor(mouseView, LoadProgramCursor(kInsertDragCursorId));
            ShowCursor(TRUE);
            insertCursorOff = false;
        }
    } else if (!insertCursorOff) {
        ShowCursor(FALSE);
        insertCursorOff = true;
    }
    // Removed before the window may change below, because the outline has to be inverted through
    // the DC it was drawn with.
    DrawSourceOutline(previous);

    // Stays empty when there is no drop target, which makes the comparison below erase the old
    // one.
    EREGION candidate;
    STVMUSICPOINT hit;
    const HWND windowBefore = targetWindow;
    if (sourceRegion && FindDropTarget(*sourceRegion, current, &hit)) {
        const bool inRest = MeasureInMultiMeasRest(hit.measure);
        DropTargetRegion(&candidate, *sourceRegion, &hit, inRest, IsColumnDropTarget(*sourceRegion, hit));
    }
    if (targetWindow && targetWindow != windowBefore) {
        if (!targetRegion.IsVelmarRegionEmpty())
            EraseTarget();
        // The feedback follows the mouse into the other window's view.
        HWND view = GetWindowItemOrView(targetWindow, kMusicViewItem);
        if (view && view != feedbackView) {
            ReleaseFeedbackDC(feedbackView, feedbackDC);
            feedbackView = view;
            feedbackDC = GetFeedbackDC(feedbackView, R2_NOT);
        }
        if (targetWindow != GetMusicWindowItem(kMusicWindowFrameItem))
            SetCurrentMusicWindow(targetWindow);
        // The new region is stored only after the old one is erased, since EraseTarget and
        // DrawTarget both work on targetRegion.
        targetRegion = candidate;
        if (!targetRegion.IsVelmarRegionEmpty())
            DrawTarget();
    } else if (ERegionsDiffer(candidate, targetRegion)) {
        if (!targetRegion.IsVelmarRegionEmpty()) {
            EraseTarget();
            // The erased target may have lain over the highlighted source, so the highlight is
            // drawn again.
            if (targetWindow == sourceWindow && sourceRegion)
                DrawRegionFeedbackIfAny(nullptr, *sourceRegion, kRegionFeedbackHighlight, nullptr, optionA, true,
                                        nullptr);
        }
        targetRegion = candidate;
        if (!targetRegion.IsVelmarRegionEmpty())
            DrawTarget();
    }
    DrawSourceOutline(current);
    lastPoint = current;
    return dragMoved;
}

// False means only that no feedback DC could be had; a true answer says nothing about a drop,
// which is in the result's drop member.
bool TrackMeasureDragCopy(const EREGION& source, POINT start, bool allowOtherDocument, bool optionA, bool optionB,
                          MeasureDragResult* out)
{
    MeasureDragResult result;
    result.last = start;
    MeasDragMover mover;
    mover.startPoint = start;
    mover.lastPoint = start;
    mover.sourceRegion = &source;
    mover.sourceDuration = source.CalcDuration();
    mover.allowOtherDocument = allowOtherDocument;
    mover.documentId = GetMusicWindowDocumentID();
    mover.sourceWindow = GetMusicWindowItem(kMusicWindowFrameItem);
    mover.targetWindow = mover.sourceWindow;
    mover.mouseView = GetMusicWindowItem(kMusicViewItem);
    mover.feedbackView = mover.mouseView;
    mover.window = mover.mouseView;
    mover.optionA = optionA;
    mover.optionB = optionB;
    mover.feedbackDC = GetFeedbackDC(mover.feedbackView, R2_NOT);
    if (!mover.feedbackDC) {
        if (out)
            *out = result;
        return false;
    }
    const HCURSOR kept = SetWindowCursor(mover.mouseView, LoadCursorA(nullptr, IDC_ARROW));
    mover.DrawSourceOutline(start);
    mover.Track(start, kTrackConstrainNone);
    // The partner of the last draw in TrackStep, or of the first one above if the mouse never
    // passed the threshold.
    mover.DrawSourceOutline(mover.lastPoint);
    if (!mover.targetRegion.IsVelmarRegionEmpty())
        EraseRegionFeedback(nullptr, mover.targetRegion, nullptr, optionA);
    // TrackStep leaves another window current when the drag ends over it. The source's window must
    // be back before the final lookup, which reads the source in its own document.
    if (mover.sourceWindow && mover.sourceWindow != GetMusicWindowItem(kMusicWindowFrameItem))
        SetCurrentMusicWindow(mover.sourceWindow);
    SetWindowCursor(mover.mouseView, kept);
    ReleaseFeedbackDC(mover.feedbackView, mover.feedbackDC);
    mover.feedbackDC = nullptr;

    result.last = mover.lastPoint;
    // lastPoint changes only once the drag has passed the threshold, so a click with a slight
    // shake counts as not moved.
    const bool moved = mover.lastPoint.x != start.x || mover.lastPoint.y != start.y;
    STVMUSICPOINT hit;
    const bool found = moved && mover.FindDropTarget(source, mover.lastPoint, &hit);
    STVMUSICPOINT sourceStart;
    source.GetStartPoint(&sourceStart);
    result.onSourceStart = found && hit == sourceStart;
    const bool otherWindow = mover.targetWindow != mover.sourceWindow;
    // The hit is asked about a rest only when it was found, as it holds nothing useful otherwise.
    // Alt is read here, after the release, not taken from the last step.
    result.drop = IsMeasureDrop(moved, found, found && MeasureInMultiMeasRest(hit.measure), result.onSourceStart,
                                otherWindow, AltHeld());
    if (result.drop) {
        result.hit = hit;
        result.window = mover.targetWindow;
    }
    if (out)
        *out = result;
    return true;
}
