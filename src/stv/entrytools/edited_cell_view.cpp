/*
 * Draws one staff-and-measure cell over a stored picture of the rest of the page. Bind replays the
 * page without the cell into the background and copies that to the composition. RefreshEditedCell
 * then draws the cell and its handles onto the composition, queues the touched rectangles with
 * AddPending, and calls Flush, which shows them and restores the composition. The next refresh
 * depends on that restored state. One EditedCellView and one SpecialToolsOptions are shared
 * through their accessors, while the cell to edit comes from the special tools state.
 */
#include "stv/entrytools/edited_cell_view.h"

#include <algorithm>
#include <cmath>

#include "stv/entrytools/special_tool_handles.h"
#include "stv/entrytools/staff_tracker_access.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/graphics/display_list.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/records/timesig.h"
#include "velmar/options/entry_position_options.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/services/view_services.h"
#include "velmar/records/layers.h"
#include "win32/winuser.h"
#include "velmar/view/cell_redraw.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/view/handle_size.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"

namespace {

SpecialToolsOptions Options;
EditedCellView CellView;

// The snap kind of a special handle.
constexpr int32_t kSpecialSnapKind = 10;
// The document views' hint after a refresh.
constexpr uint32_t kSpecialViewsHint = 16;

// Right and bottom are exclusive, so a rectangle of zero width or height counts as empty, and so
// does an inverted one.
bool RectIsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Grown(RECT r, int32_t dx, int32_t dy)
{
    r.left -= dx;
    r.top -= dy;
    r.right += dx;
    r.bottom += dy;
    return r;
}

// In percent; a zero or negative answer from the view reads as 100, so the surfaces are not drawn
// at a zero scale.
float CurrentZoom()
{
    const float percent = GetGridViewPercent();
    return percent > 0.0f ? percent : 100.0f;
}

}  // namespace

SpecialToolsOptions& GetSpecialToolsOptions()
{
    return Options;
}

bool GetSpecialRelayoutAfterDragStep()
{
    return Options.relayoutAfterDragStep;
}

bool GetSpecialScaleEntryOffsets()
{
    return ScaleManualOffsets != 0;
}

bool GetSpecialAccidentalPositionsOption()
{
    return Options.accidentalPositions;
}

EditedCellView::EditedCellView() = default;

EditedCellView::~EditedCellView()
{
    Release();
}

// Staff, measure and zoom keep their values. The next Bind still rebuilds, because its shortcut
// also requires both surfaces to exist.
void EditedCellView::Release()
{
    background.reset();
    composition.reset();
    pending.clear();
    lastFlushed.clear();
    guideRects.clear();
    view = nullptr;
}

bool EditedCellView::IsValid() const
{
    return view && background && composition && background->IsValid() && composition->IsValid();
}

// Empty rectangles are dropped here, so callers may pass bounds that were never filled in.
void EditedCellView::AddPending(const RECT& rect)
{
    if (!RectIsEmpty(rect))
        pending.push_back(rect);
}

void EditedCellView::Bind(int16_t newStaff, int16_t newMeasure, bool force)
{
    HWND music = GetMusicWindowItem(kMusicViewItem);
    if (force || music != view) {
        view = music;
        client = RECT{0, 0, 0, 0};
        if (view)
            GetClientRect(view, &client);
        background.reset();
        composition.reset();
    }
    // Rounded to two decimals so that the exact float comparison below is stable: 66.6667 and
    // 66.6701 both become 66.67 and do not force a rebuild.
    const float newZoom = std::round(CurrentZoom() * 100.0f) / 100.0f;
    if (newStaff == staff && newMeasure == measure && newZoom == zoom && background && composition)
        return;
    if (!view)
        return;
    if (!background)
        background = std::make_unique<OffscreenBitmap>(view, kOffscreenScreenFormat);
    if (!composition)
        composition = std::make_unique<OffscreenBitmap>(view, kOffscreenScreenFormat);
    if (newStaff == -1 || newMeasure == -1) {
        staff = newStaff;
        measure = newMeasure;
        return;
    }
    // Without a tracker the cell is forgotten. The stored -1 makes RefreshEditedCell's staff and
    // measure comparison fail, and makes the next Bind try the same cell again instead of taking
    // the shortcut.
    if (FindStaffTracker(newStaff, newMeasure, nullptr) < 0) {
        staff = -1;
        measure = -1;
        return;
    }
    staff = newStaff;
    measure = newMeasure;
    zoom = newZoom;
    if (!background->IsValid() || !composition->IsValid())
        return;
    // The page without the cell: its objects carry the deleted mark while
    // the list is replayed, and lose it again afterwards.
    const int32_t marker = FindScreenInstMeasureMarker(staff, measure);
    // Old marks go first, so that the cell's objects are the ones left out of this replay.
    ClearScreenObjectDeletedFlag(nullptr);
    if (marker >= 0)
        SelectScreenMarker(marker);
    if (background->BeginDrawing(zoom)) {
        PlayScreenDisplayList(kPlayUnselected, false, zoom, nullptr, true);
        if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
            context->ReleaseScreenDC();
        background->ApplyViewportOrigin();
    }
    ClearScreenObjectDeletedFlag(nullptr);
    // From here on the composition equals the background, which is the state each refresh draws on
    // and Flush brings back.
    background->CopyTo(*composition);
    // The whole client area is pending, so the first Flush after a rebuild paints the full view.
    // Rectangles flushed for the previous cell no longer matter.
    pending.assign(1, client);
    lastFlushed.clear();
}

void EditedCellView::Flush()
{
    if (!IsValid())
        return;
    HDC dc = GetDC(view);
    if (dc) {
        // Last time's rectangles are shown again because the composition holds the bare page
        // there, apart from what was just redrawn. This removes the old image where a handle or
        // note has moved away.
        for (const RECT& r : lastFlushed)
            composition->BlitRect(dc, r);
        for (const RECT& r : pending)
            composition->BlitRect(dc, r);
        ReleaseDC(view, dc);
    }
    lastFlushed = pending;
    // The next refresh starts from the page without the cell again.
    for (const RECT& r : pending)
        background->CopyAreaTo(*composition, r);
    pending.assign(1, client);
}

EditedCellView& GetEditedCellView()
{
    return CellView;
}

// Runs one full pass: bind, purge the cell's old objects, draw and record it again, add the
// handles, then flush. The depth counter must return to its old value on each way out after it was
// raised.
void RefreshEditedCell(bool guideLines)
{
    SpecialToolsState& state = GetSpecialToolsState();
    // The cell drawing tells the current tool about its item redraw, and
    // the tool answers with a refresh: one refresh at a time.
    if (state.refreshSuspension != 0 || state.refreshDepth != 0)
        return;
    IMTRACKER tracker;
    if (!GetSpecialToolsTracker(&tracker))
        return;
    ++state.refreshDepth;
    EditedCellView& cell = GetEditedCellView();
    cell.Bind(state.editedStaff, state.editedMeasure, false);
    // Bind may have dropped the cell or failed to make its surfaces. The depth is lowered by hand
    // here, since otherwise later refreshes would be refused at the top.
    if (!cell.IsValid() || cell.GetStaff() != state.editedStaff || cell.GetMeasure() != state.editedMeasure) {
        --state.refreshDepth;
        return;
    }
    ArmSpecialToolHandles(true);
    // The cell is recorded afresh as it is drawn now.
    const int32_t marker = FindScreenInstMeasureMarker(state.editedStaff, state.editedMeasure);
    // The cell's previous objects are marked deleted and purged before recording, otherwise the
    // display list would hold the cell twice.
    if (marker >= 0) {
        ClearScreenObjectDeletedFlag(nullptr);
        SelectScreenMarker(marker);
        PurgeScreenDisplayList();
    }
    OffscreenBitmap& composition = *cell.GetComposition();
    const float zoom = cell.GetZoom();
    bool anyHandle = false;
    RECT handleBounds{0, 0, 0, 0};
    if (composition.BeginDrawing(zoom)) {
        // Drawing goes on when recording cannot start; the display list is then left without the
        // new objects.
        const bool recording = StartScreenRecording(zoom);
        {
            // The inner block ends the marker's lifetime before recording stops, so the marker
            // brackets exactly the objects of DrawCell.
            StObjectMarker cellMarker(kRedrawnCellMarkerKind, 0u);
            DrawCell(state.editedStaff, state.editedMeasure, false);
        }
        if (recording) {
            StopScreenRecording();
            if (DISPLIST* list = GetScreenDisplayList())
                list->RebuildIndexes();
        }
        if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
            context->ReleaseScreenDC();
        composition.ApplyViewportOrigin();
        // The handles over the cell, and the area they cover.
        if (Options.drawHandlesInCell)
            DrawSelections(cell.GetView(), composition.GetDC(), true);
        const int32_t halfW = GetHandleWidth() / 2;
        const int32_t halfH = GetHandleHeight() / 2;
        for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
            // Locked handles count here but do not widen the bounds. With nothing but locked ones
            // the bounds stay empty and AddPending drops them.
            anyHandle = true;
            if (item->locked)
                continue;
            const POINT p = item->GetScreenPoint();
            // The handle's box plus one pixel on each side. With a handle width of 7, half is 3,
            // and a point at x = 100 gives 96 to 105 exclusive: nine pixels around the seven of
            // the handle.
            const RECT r{p.x - 1 - halfW, p.y - 1 - halfH, p.x + 2 + halfW, p.y + 2 + halfH};
            if (RectIsEmpty(handleBounds))
                handleBounds = r;
            else
                handleBounds = RECT{std::min(handleBounds.left, r.left), std::min(handleBounds.top, r.top),
                                    std::max(handleBounds.right, r.right), std::max(handleBounds.bottom, r.bottom)};
        }
    }
    if (anyHandle && guideLines && Options.guideLines) {
        STVLIST<RECT> rects;
        DrawSelectionCrosslines(cell.GetView(), true, &rects, true);
        cell.guideRects.clear();
        for (int32_t i = 0; i < rects.GetCount(); ++i) {
            cell.AddPending(rects.GetItems()[i]);
            cell.guideRects.push_back(rects.GetItems()[i]);
        }
    }
    RECT cellRect{0, 0, 0, 0};
    // Grown by a full handle on each side, because handles at the edge of the cell hang over it.
    // If the tracker has no device rectangle, the empty one is ignored by AddPending.
    if (GetTrackerDeviceRect(tracker, &cellRect))
        cellRect = Grown(cellRect, GetHandleWidth(), GetHandleHeight());
    cell.AddPending(cellRect);
    if (anyHandle)
        cell.AddPending(handleBounds);
    cell.Flush();
    // The hooks stay armed for this pass alone, so that other drawing of the page shows no editing
    // handles.
    ArmSpecialToolHandles(false);
    --state.refreshDepth;
}

void RefreshEditedCellAndViews(bool guideLines)
{
    RefreshEditedCell(guideLines);
    UpdateDocumentViews(kSpecialViewsHint);
}

bool RespaceEditedCell()
{
    SpecialToolsState& state = GetSpecialToolsState();
    IMTRACKER tracker;
    if (!GetSpecialToolsTracker(&tracker))
        return false;
    TGRAF frame;
    if (!LoadLayerFrameForEdit(frame, state.editedStaff, state.editedMeasure, GetCurrentLayer()))
        return false;
    // A cell width of 0 in the state means no width of its own, and the tracker's width is used.
    const int32_t width = state.editedCellWidth != 0 ? state.editedCellWidth : tracker.width;
    const TIMESIG timeSig(state.editedMeasure);
    frame.PositionEntries(width, width, timeSig, false, 4, state.editedMeasure, 0x7FFFFFFF, 0x7FFFFFFF, false);
    SaveTGF(&frame, state.editedStaff, state.editedMeasure, GetCurrentLayer(), nullptr, 0, false, false, 0);
    return true;
}

// Loads the frame afresh and scans it, so the answer follows the stored entries and the current
// layer. Entry 0 stands for no entry and is not found.
bool FindEntryInLayerFrame(uint32_t entry)
{
    const SpecialToolsState& state = GetSpecialToolsState();
    if (state.editedStaff < 0 || state.editedMeasure < 0 || entry == 0)
        return false;
    TGRAF frame;
    if (!LoadLayerFrameForEdit(frame, state.editedStaff, state.editedMeasure, GetCurrentLayer()))
        return false;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* e = frame.GetEntry(i);
        if (e && uint32_t(e->entryNumber) == entry)
            return true;
    }
    return false;
}

// The page point is turned into a device point, with y flipped around the device base because page
// y grows upward. The snap's shift comes back in 1/64 units and is added to the page point.
bool SnapSpecialPoint(POINT* pagePoint, int16_t page)
{
    if (!pagePoint || GridAndGuides::Get().GetSnapMode(kSpecialSnapKind) == 0)
        return false;
    const POINT device{GlobalGState.VvpuToDevX(pagePoint->x),
                       GlobalGState.GetDeviceYBase() - GlobalGState.VvpuToDevY(pagePoint->y)};
    POINT deviceDelta{0, 0};
    POINT vvpu64{0, 0};
    if (!GridAndGuides::SnapPoint(page, device, kSpecialSnapKind, &deviceDelta, &vvpu64))
        return false;
    // Rounds halves away from zero: 95 gives 1, 96 gives 2 and -96 gives -2. The sign is handled
    // apart because integer division truncates toward zero.
    pagePoint->x += vvpu64.x >= 0 ? (vvpu64.x + 32) / 64 : (vvpu64.x - 32) / 64;
    pagePoint->y += vvpu64.y >= 0 ? (vvpu64.y + 32) / 64 : (vvpu64.y - 32) / 64;
    return true;
}
