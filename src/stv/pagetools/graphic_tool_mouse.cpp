/*
 * Turns points and drags on the music view into selections, moves, resizes, placements and export
 * marquees of the graphics held by a GraphicToolState. A click tries a pending file first, then a
 * handle, then the graphic under the point, and falls back to a rubber band. Changes run between
 * StartUndoEdit and the state's EndGraphicsEdit, and every path that opens an edit also closes it.
 * The dragger class adapts the generic object drag to GraphicDragHelper, which does the moving.
 */
#include "stv/pagetools/graphic_tool_mouse.h"

#include <algorithm>
#include <vector>

#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/page_spec.h"
#include "velmar/docfile/graphic_file_open.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/placed/graphic_tool_state.h"
#include "velmar/placed/xgraphic.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_lists.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/util/music_window.h"
#include "velmar/layout/view_mode.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// Copies plain pointers out of the cache, so callers can select or deselect while they iterate.
// The list owns nothing, and without a cache it is empty.
std::vector<XGraphic*> CachedOldestFirst(GraphicToolState& state)
{
    std::vector<XGraphic*> out;
    if (state.cache)
        for (const auto& graphic : state.cache->GetGraphics())
            out.push_back(graphic.get());
    return out;
}

// The step routine of a handle drag: the frame follows the pointer.
bool GraphicHandleStep(HWND, POINT*, POINT*, int32_t dx, int32_t dy, int32_t, int32_t, int32_t, int32_t,
                       const RECT&, void* context, int16_t)
{
    static_cast<GraphicFrame*>(context)->Track(dx, dy, nullptr);
    return true;
}

// The rectangle is read only after Track has returned, so callers receive the finished band.
RECT TrackBand(POINT point)
{
    StvDragRect band(point);
    band.flag = 1;
    band.Track(point, kTrackConstrainNone);
    return band.band;
}

}  // namespace

// ---- Dragging the selected graphics ----

GraphicDragger::GraphicDragger(const STVLIST<uint32_t>& keys, GraphicToolState& state)
    : StvObjectDragger(nullptr, keys), helper(state)
{
    restoreAtEnd = false;
}

// Tracking the selection by (0, 0) fills updateList with the graphics at their starting place.
// That list becomes the dragged objects before the area is invalidated.
bool GraphicDragger::BeginTrack()
{
    StvObjectDragger::BeginTrack();
    const bool answer = helper.BeginDrag(startPoint);
    helper.state.TrackSelected(0, 0, &helper.updateList);
    AssignObjects(helper.updateList);
    InvalidateDraggedArea();
    return answer;
}

bool GraphicDragger::TrackStep()
{
    StvObjectDragger::TrackStep();
    // A step without displacement counts as success and skips the redraw.
    if (delta.x == 0 && delta.y == 0)
        return true;
    const bool answer = helper.Step(delta.x, delta.y);
    AssignObjects(helper.secondList);
    InvalidateDraggedArea();
    return answer;
}

bool GraphicDragger::EndTrack()
{
    // The helper finishes with the drag's start and last points before the base class closes its
    // own tracking; the answer is the helper's.
    const bool answer = helper.EndDrag(startPoint, current, moved != 0);
    StvObjectDragger::EndTrack();
    return answer;
}

// ---- Selection by the mouse ----

void SelectGraphicsInsideRect(GraphicToolState& state, const RECT& band)
{
    const ERECT inside(band.left, band.top, band.right, band.bottom);
    for (XGraphic* graphic : CachedOldestFirst(state))
        if (graphic->IsInsideRect(inside))
            state.Select(graphic, false, false, false, true);
    UpdateGraphicMenus();
}

void MarqueeSelectGraphics(GraphicToolState& state, POINT point)
{
    SelectGraphicsInsideRect(state, TrackBand(point));
}

// Walks the cache from its end, so where handles overlap the graphic added last wins. A graphic
// without a frame has no handles and is passed over.
bool DragGraphicHandle(GraphicToolState& state, POINT point, bool* moved)
{
    *moved = false;
    std::vector<XGraphic*> all = CachedOldestFirst(state);
    for (auto at = all.rbegin(); at != all.rend(); ++at) {
        XGraphic* graphic = *at;
        GraphicFrame* frame = graphic->frame.get();
        if (!frame || !frame->BeginHandleDrag(point))
            continue;
        *moved = TrackMouseDrag(GetMusicWindowItem(50), point, &GraphicHandleStep, frame, kTrackConstrainNone);
        // Called for an unmoved drag too, since it closes the drag that BeginHandleDrag opened.
        frame->EndHandleDrag(*moved);
        // Only graphics attached to a page drop their other instances after a resize; measure
        // graphics keep them.
        if (*moved && graphic->id && graphic->id->recordType == kPageGraphicType)
            state.DropOtherInstances(*graphic);
        return true;
    }
    return false;
}

bool GraphicToolClick(GraphicToolState& state, POINT point, bool extend)
{
    state.lastClick = point;
    state.ClearMarquee();
    // This must come before StartUndoEdit, because PlaceGraphicAt opens and closes an edit of its
    // own.
    if (state.pendingFile)
        return PlaceGraphicAt(state, nullptr, state.lastClick) != nullptr;
    StartUndoEdit(kUndoGraphicDrag, 0, kGraphicsToolProcId, nullptr, 0, nullptr);
    bool handleMoved = false;
    if (!DragGraphicHandle(state, point, &handleMoved)) {
        XGraphic* graphic = state.FindGraphicAt(point);
        bool drag = false;
        // A frame marks a graphic as selected. An unselected one is added or replaces the
        // selection, and can be dragged in the same press.
        if (graphic && !graphic->frame) {
            if (!extend)
                state.DeselectAll();
            state.Select(graphic, false, false, false, true);
            drag = true;
        } else if (graphic) {
            // On a selected graphic, extend takes it out and starts no drag. A plain click leaves
            // the whole selection alone, so several selected graphics can be dragged together.
            if (extend)
                state.Deselect(graphic, true);
            drag = !extend;
        } else {
            if (!extend)
                state.DeselectAll();
            MarqueeSelectGraphics(state, point);
        }
        if (drag && state.selectedCount != 0) {
            STVLIST<uint32_t> keys;
            for (XGraphic* cached : CachedOldestFirst(state))
                if (cached->owner)
                    keys.Add(uint32_t(reinterpret_cast<uintptr_t>(cached->owner)));
            // Handles are taken off for the length of the drag and drawn again by ShowFrames at
            // the new place.
            state.EraseAllHandles();
            GraphicDragger dragger(keys, state);
            dragger.Track(point, kTrackConstrainWithShift);
            state.ShowFrames();
        }
    }
    // Closes the edit on all branches, including clicks that only changed the selection.
    const bool kept = state.EndGraphicsEdit();
    if (!handleMoved)
        return kept;
    UpdateDocumentViews(4096);
    XGraphic* first = state.FirstFramed();
    if (!first)
        return false;
    state.SelectWithInstances(first, false, false, false, nullptr);
    return true;
}

XGraphic* PlaceGraphicAt(GraphicToolState& state, HWND parent, POINT point)
{
    StartUndoEdit(kUndoGraphicPlace, 0, kGraphicsToolProcId, nullptr, 0, nullptr);
    state.DeselectAll();
    POINT delta{0, 0};
    // The snap answers an offset, not a position, so it is added to the point before the page or
    // measure is looked up.
    if (GridAndGuides::SnapPoint(0, point, 5, &delta, nullptr)) {
        point.x += delta.x;
        point.y += delta.y;
    }
    bool toMeasure = GetCurrentViewMode() != 0;
    // The modifier inverts the option for this one placement: with the option on and the key down,
    // true != true gives false and the graphic goes to the page. Outside page view the measure is
    // used regardless.
    if (!toMeasure)
        toMeasure = GetAttachNewGraphicsToMeasures() != GetModifierKeyState(1);
    // From here this function owns the file, and the state no longer has one pending. Each
    // AddGraphic call takes it over, marked by setting file to null, so the cleanup below runs
    // only when no place was found.
    XFile* file = state.pendingFile.release();
    std::shared_ptr<XGraphic> placed;
    GraphicGroup* cache = state.cache ? state.cache : GetGraphicGroup();
    if (toMeasure) {
        IMTRACKER tracker;
        if (LocateTrackerForItem(point, 0, 0, false, nullptr, &tracker, false, false, -1) < 0) {
            MessageBeep(0);
        } else {
            const GraphicID key(state.GetDocument(), kMeasureGraphicType, tracker.staff, tracker.measure, -1);
            placed = cache->AddGraphic(parent, key, 0, 0, point, file);
            file = nullptr;
        }
    } else {
        const int16_t page = GetPageAtPoint(point);
        if (page <= 0) {
            MessageBeep(0);
        } else {
            // The key carries the page number adjusted for blank pages, while AddGraphic also gets
            // the unadjusted page that was hit.
            const int16_t stored = AdjustPageNumberForBlankPages(page, 0, false);
            const GraphicID key(state.GetDocument(), kPageGraphicType, stored, -2, -1);
            placed = cache->AddGraphic(parent, key, stored, page, point, file);
            file = nullptr;
        }
    }
    // A file that found no place is discarded.
    if (file) {
        file->Close();
        delete file;
    }
    if (placed)
        state.Select(placed.get(), false, true, false, true);
    UpdateGraphicMenus();
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    state.EndGraphicsEdit();
    // The local shared_ptr ends here, so the returned pointer is valid only while another owner,
    // such as the cache, holds the graphic.
    return placed.get();
}

bool GraphicToolDoubleClick(GraphicToolState& state, POINT point)
{
    state.DeselectAll();
    state.ClearMarquee();
    if (XGraphic* graphic = state.FindGraphicAt(point)) {
        StartUndoEdit(kUndoGraphicAttributes, 0, kGraphicsToolProcId, nullptr, 0, nullptr);
        state.Select(graphic, false, false, false, true);
        // A double-click on a graphic edits nothing in place, so the level
        // kept for it is taken back at once.
        if (!state.EndGraphicsEdit())
            return false;
        return UndoKeptGraphicsEdit();
    }
    // The marquee is tried before placement, so a double-click that pulls out a band never goes on
    // to place a file.
    if (DragGraphicExportMarquee(state, point))
        return true;
    if (PlaceGraphicAt(state, nullptr, point)) {
        UpdateDocumentViews(16);
        return true;
    }
    return false;
}

// ---- The export marquee ----

int16_t CountPagesUnderRect(const RECT& device, int16_t* firstPage)
{
    // Cleared first, so the caller reads 0 when nothing is hit or the first hit is not a page
    // object.
    if (firstPage)
        *firstPage = 0;
    STVLIST<ITEMREF> hits;
    CollectHitsInRect(device, kHitKindPagesOnly, 0x2000, hits);
    const int16_t count = int16_t(hits.GetCount());
    if (firstPage && count > 0) {
        if (const auto* page = dynamic_cast<const Page_Object*>(hits[0].report))
            *firstPage = page->pageNumber;
    }
    return count;
}

// The answer tells whether a band was pulled out, not whether it survived. In page view a band
// over two pages is cleared with a beep and still gives true, which keeps a double-click from
// placing a graphic there.
bool TakeGraphicExportBand(GraphicToolState& state, const RECT& band)
{
    state.SetMarqueeFromDevice(band);
    bool drawn = false;
    if (!state.IsMarqueeEmpty()) {
        state.DrawMarquee();
        drawn = true;
        if (GetCurrentViewMode() == 0 && CountPagesUnderRect(band, nullptr) > 1) {
            state.ClearMarquee();
            MessageBeep(0);
        }
    }
    UpdateGraphicMenus();
    return drawn;
}

bool DragGraphicExportMarquee(GraphicToolState& state, POINT point)
{
    state.ClearMarquee();
    return TakeGraphicExportBand(state, TrackBand(point));
}
