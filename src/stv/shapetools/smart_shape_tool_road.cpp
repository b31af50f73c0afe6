// The smart-shape tool's mouse-down road, opening and closing a shape for
// handle editing, the dispatch of a handle drag to its tracker, deletion
// and the refresh of a shape's marks from outside the tool.
#include <new>

#include "stv/shapetools/smart_shape_edit_drawing.h"
#include "stv/shapetools/smart_shape_handle_item.h"
#include "stv/shapetools/smart_shape_handles.h"
#include "stv/shapetools/smart_shape_highlights.h"
#include "stv/shapetools/whole_shape_drag.h"
#include "stv/tools/selections.h"
#include "stv/tools/smart_shape_tool.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "stv/tools/stv_edit_scopes.h"
#include "velmar/db/undo_edit.h"
#include "velmar/expressions/metatools.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/options/slur_options.h"
#include "velmar/options/smart_shape_edit_options.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/services/view_services.h"
#include "velmar/records/eregion.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/util/music_window.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"

namespace {

constexpr int32_t kSsAltKeyState = 7;
constexpr uint32_t kSsLocalChangeHint = 16;

// Visits the valid smart-shape handles in list order, passing each by reference so that a visitor
// can change its mark, look or lock in place. A visitor must not add or remove items, because the
// loop goes on by index. Without a list nothing is visited.
template <typename Visit>
void SsForEachHandle(Visit visit)
{
    SelectionList* list = GetSelectionList();
    if (!list)
        return;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        SELECTIONS& item = (*list)[i];
        // An item of kind 0 ends the used part of the list, even when the count goes further.
        if (item.itemKind == 0)
            break;
        if (item.valid && IsSmartShapeHandleItem(item))
            visit(item);
    }
}

bool SsHosted()
{
    return SmartShapeTool.hosted != 0;
}

int32_t SsDragUndoId(const SMARTSHAPE& shape)
{
    return shape.GetShapeType() == kSmartShapeWordExtension ? kSsWordExtensionUndoId : kSsDragUndoId;
}

// Opens the hit shape for editing and shows its handles.
bool SsOpenHitShape(SmartShapeToolState& tool, const SELECTIONS& item)
{
    // The handles are shown only once the shape is open; a shape that cannot be opened in this
    // system keeps its side handles as they were.
    if (!tool.BeginEdit(int16_t(HandleShapeId(item)), int16_t(HandleCentreShape(item)), int16_t(HandleSystem(item)),
                        HandleKindOf(item)))
        return false;
    ShowShapeHandles(HandleShapeId(item), HandleSystem(item));
    return true;
}

}  // namespace

// ---- Routines over the selection list ----------------------------------------------------------

void CountMarkedHandles(int32_t* centres, int32_t* others)
{
    // The counts are gathered in locals, so a caller may pass null for the one it does not need.
    int32_t c = 0;
    int32_t o = 0;
    SsForEachHandle([&](SELECTIONS& item) {
        if (!item.marked)
            return;
        if (IsCentreHandle(item))
            ++c;
        else
            ++o;
    });
    if (centres)
        *centres = c;
    if (others)
        *others = o;
}

void HideSideHandles()
{
    SsForEachHandle([](SELECTIONS& item) {
        if (IsCentreHandle(item))
            return;
        // The mark is taken off along with the drawing, or a hidden handle would still be counted
        // by CountMarkedHandles and picked up by DeleteSelectedShapes.
        item.handleKind = kSsDrawNone;
        item.marked = false;
        item.locked = true;
    });
}

void ShowShapeHandles(int32_t shape, int32_t system)
{
    SsForEachHandle([&](SELECTIONS& item) {
        // Both shape and system must match, because an edit covers one system's segment; the same
        // shape's handles in other systems are left alone.
        if (HandleShapeId(item) != shape || HandleSystem(item) != system)
            return;
        item.handleKind = (IsCentreHandle(item) || SmartShapeTool.lyricWindow) ? kSsDrawPrimary : kSsDrawSecondary;
        item.locked = false;
    });
}

void CollectShapeHandleKeys(int32_t shape, STVLIST<uint32_t>& keys)
{
    // The handles carry the display-list id of the drawing of their
    // system's segment; 0 (nothing drawn on the view) is never passed on,
    // as to the display list it means every object.
    SsForEachHandle([&](SELECTIONS& item) {
        if (HandleShapeId(item) != shape || item.drawnObject == 0)
            return;
        // Several handles of one segment can carry the same drawing id, so a key is added once:
        // ids 7, 7, 9 give the keys 7 and 9.
        for (int32_t i = 0; i < keys.GetCount(); ++i)
            if (keys.GetItems()[i] == item.drawnObject)
                return;
        keys.Add4(item.drawnObject);
    });
}

// ---- The handle classes ------------------------------------------------------------------------

bool IsControlPointHandle(bool shift, bool alt, int32_t kind, int32_t* cursor)
{
    int32_t c = 0;
    // Shift and Alt choose the cursor but do not affect the answer, which is why DragHandle can
    // ask with both false. For other kinds the caller's cursor value is left untouched.
    switch (kind) {
    case kSsKindLeftControl:
        c = alt ? 5 : 1;
        break;
    case kSsKindRightControl:
        c = alt ? 6 : 2;
        break;
    case kSsKindBothControls:
        c = shift ? 4 : 3;
        break;
    case kSsKindOpeningLeft:
        c = 11;
        break;
    case kSsKindOpeningRight:
        c = 12;
        break;
    case kSsKindHeight:
        c = 13;
        break;
    default:
        return false;
    }
    if (cursor)
        *cursor = c;
    return true;
}

bool IsEndPointHandle(const SmartShapeEditState& state, int32_t kind, int32_t* cursor)
{
    const int32_t segment = state.segmentKind;
    // A start or end handle is an end point only in the segment that holds that end of the shape.
    // The remaining combinations are breaks, so for the four segment kinds this test and
    // IsBreakHandle do not overlap: the right handle of a first segment, for example, is a break.
    const bool end = (segment == kSsSegmentWhole && (kind == kSsKindStart || kind == kSsKindEnd)) ||
                     (segment == kSsSegmentFirst && kind == kSsKindStart) ||
                     (segment == kSsSegmentLast && kind == kSsKindEnd);
    // The cursor is written only on a yes, so one variable can be passed through the handle tests
    // in turn.
    if (end && cursor)
        *cursor = (kind == kSsKindEnd && (state.record.flag & kSmartShapeLevel)) ? 8 : 7;
    return end;
}

bool IsBreakHandle(const SmartShapeEditState& state, int32_t kind, int32_t* cursor)
{
    const int32_t segment = state.segmentKind;
    const bool brk = (segment == kSsSegmentFirst && kind == kSsKindEnd) ||
                     (segment == kSsSegmentLast && kind == kSsKindStart) ||
                     (segment == kSsSegmentMiddle && (kind == kSsKindStart || kind == kSsKindEnd));
    if (brk && cursor)
        *cursor = 9;
    return brk;
}

bool IsSegmentHandle(int32_t kind, int32_t* cursor)
{
    if (kind != kSsKindCentre)
        return false;
    if (cursor)
        *cursor = 10;
    return true;
}

// ---- Remembered shape and refresh from outside -------------------------------------------------

void RefreshShapeMarks(int16_t shape, int16_t centreShape, int16_t staff, int16_t measure)
{
    SmartShapeTool.hosted = 1;
    if (SmartShapeTool.state)
        return;
    auto* temporary = new (std::nothrow) SmartShapeToolState();
    if (temporary) {
        IMTRACKER tracker;
        const IMTREPORTLIST* trackers = GetCurrentTrackerList();
        if (trackers && trackers->FindStaffTracker(staff, measure, &tracker) >= 0) {
            SmartShapeToolState* kept = SmartShapeTool.state;
            // The temporary state stands in as the tool's state while the shape is opened and
            // committed, for code that reaches it through the global. It is taken out again before
            // the delete, so the global does not keep a dangling pointer.
            SmartShapeTool.state = temporary;
            if (temporary->BeginEdit(shape, centreShape, tracker.system, kSsKindCentre)) {
                temporary->current.Commit(false);
                // In hosted mode, and with no redraw asked for, closing leaves the painted
                // selections alone and just hides the side handles.
                temporary->EndEdit(false);
            }
            SmartShapeTool.state = kept;
        }
        delete temporary;
    }
    SmartShapeTool.hosted = 0;
}

// ---- Opening and closing -----------------------------------------------------------------------

bool SmartShapeToolState::BeginEdit(int16_t shape, int16_t centreShape, int16_t system, int32_t handleKind)
{
    SmartShapeSystemSpan span;
    SMARTSHAPE record;
    // The lookups fill locals, and current is not touched until the segment kind has been
    // accepted, so a failed call leaves the earlier edit as it was.
    if (!DescribeSystem(system, &span) || !record.Load(uint16_t(shape)))
        return false;
    const int32_t kind = record.ClassifySegment(span);
    if (kind < kSsSegmentWhole || kind > kSsSegmentMiddle)
        return false;
    current.Reset();
    current.segmentKind = kind;
    current.activeEnd = handleKind;
    current.span = span;
    current.systemRecord.system = span.system;
    current.systemRecord.firstMeasure = span.firstMeasure;
    current.shapeNumber = uint16_t(shape);
    current.record = record;
    current.recordLoaded = 1;
    current.loadedNumber = shape;
    current.centerShapeNumber = centreShape;
    current.newShape = 0;
    // The breaks of a middle segment live in a separate record found by shape and centre number.
    // NudgeBreakOf changes that copy.
    if (kind == kSsSegmentMiddle)
        current.leftBreak.Load(shape, centreShape);
    current.drawingOption = uint8_t(GetSlurAdjustmentDefault());
    current.SetCount(0);
    // Every screen system in which the shape has a segment is listed, not just the one being
    // edited, as moving an end can alter the other segments as well.
    for (const int16_t s : ScreenSystems()) {
        if (SegmentKindInSystem(record, s) != kSsSegmentNone)
            current.PutSysDraw(SYSDRAW{s, 0, 1});
    }
    current.BuildCenterInfo();
    editMode = 1;
    RememberShape(shape, centreShape, system);
    return true;
}

void SmartShapeToolState::EndEdit(bool redraw)
{
    // OnMouseDown relies on this test, as it closes the edit without asking whether a shape is
    // open.
    if (!editMode)
        return;
    if (!SsHosted())
        EraseSelections();
    HideSideHandles();
    if (redraw && !SsHosted()) {
        StvEditor editor;
        if (editor.Begin(true)) {
            DrawBounds frame;
            frame.Begin(kDrawBoundsSmartShape);
            // The shape is drawn inside the bounds to learn the area it covers, and that area is
            // handed to the editor for repainting. An empty result adds no rectangle.
            DrawInAllSystems(current, false);
            EndDrawBounds(frame, false);
            ERECT drawn;
            frame.GetRect(drawn);
            if (!drawn.IsEmpty())
                editor.AddPageRect(drawn);
            editor.End(false, false);
        }
        DrawSelections();
    }
    // The state is cleared last, because the drawing above still reads current.
    editMode = 0;
    current.Reset();
}

void SmartShapeToolState::SelectAll()
{
    // Closing an open shape first takes the marks off its side handles, so they do not stay marked
    // beside the centres.
    EndEdit(true);
    SsForEachHandle([](SELECTIONS& item) {
        if (IsCentreHandle(item))
            item.marked = true;
    });
    DrawSelections();
}

void SmartShapeToolState::MarkActiveHandle() const
{
    const int32_t active = current.activeEnd;
    SsForEachHandle([&](SELECTIONS& item) {
        // The handle is found by shape, system and kind, not by a list position, so this still
        // works after the list has been refreshed.
        if (HandleShapeId(item) == current.shapeNumber && HandleSystem(item) == current.span.system &&
            GetHandleKind(item, nullptr) == active)
            item.marked = true;
    });
}

// ---- The mouse road ----------------------------------------------------------------------------

bool SmartShapeToolState::OnRightMouseDown(const TM_MOUSECLICK_DATA& click)
{
    return HitTestSelections(POINT{click.x, click.y}, true) != nullptr;
}

bool SmartShapeToolState::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    // A press on a handle leads to a drag, and a double-click elsewhere creates a shape. A single
    // press elsewhere tracks a selection, and what is marked afterwards decides whether a shape is
    // opened, kept or closed.
    const POINT point{click.x, click.y};
    const bool alt = GetModifierKeyState(kSsAltKeyState);
    const bool shift = click.shift != 0;
    SelectionList* list = GetSelectionList();
    SELECTIONS* hit = HitTestSelections(point, true);
    if (hit && list) {
        // The index outlives the selection call, after which the pointer is fetched again from the
        // list.
        const int32_t hitIndex = list->IndexOf(hit);
        EraseSelections();
        SelectSelectionItem(hit, shift);
        hit = list->GetAt(hitIndex);
        int32_t centres = 0;
        CountMarkedHandles(&centres, nullptr);
        // A copy is kept because closing and opening shapes rewrites the marks and looks of the
        // list's own items, while the calls below need the handle as it was hit.
        const SELECTIONS item = *hit;
        if (IsCentreHandle(item)) {
            if (shift && centres == 0) {
                // Shift-clicking the only marked centre handle keeps it marked.
                hit->marked = true;
                centres = 1;
            }
            HideSideHandles();
            if (!SsHosted() || SmartShapeTool.lyricWindow) {
                // One marked centre opens its shape for editing; several, or any number in the
                // lyric window, are dragged as whole shapes. If a shift-click has just unmarked
                // the hit handle and left two others marked, no drag starts.
                if (centres != 1 || SmartShapeTool.lyricWindow) {
                    if (hit->marked) {
                        EndEdit(true);
                        EraseSelections();
                        StartUndoEdit(kSsWholeDragUndoId, 0, kSmartShapeToolFamily, nullptr, 0, nullptr);
                        WHOLESHAPEDRAG drag(GetMusicWindowItem(kMusicViewItem));
                        drag.Track(point, kTrackConstrainWithShift);
                        EndUndoEdit(1, 0);
                    }
                } else {
                    UnmarkAllSelections();
                    if (SELECTIONS* again = list->GetAt(hitIndex))
                        again->marked = true;
                    // The previous shape is closed before the hit one opens: closing redraws from
                    // current, which BeginEdit overwrites.
                    EndEdit(true);
                    if (SsOpenHitShape(*this, item))
                        DragHandle(point, shift, alt, item);
                }
            }
        } else {
            UnmarkAllSelections();
            hit->marked = true;
            // A click on a side handle of the segment already open goes on with that edit. Another
            // shape, system or centre record has to be loaded first.
            if (!editMode || HandleShapeId(item) != current.shapeNumber || HandleSystem(item) != current.span.system ||
                HandleCentreShape(item) != current.centerShapeNumber)
                SsOpenHitShape(*this, item);
            DragHandle(point, shift, alt, item);
        }
    } else if (click.doubleClick) {
        CreateShapeAt(point, alt, 0, MetatoolKeyFromKeyState(click));
    } else {
        TrackSelectionHandles(GetMusicWindowItem(kMusicViewItem), point, !shift, nullptr, nullptr);
        EraseSelections();
        int32_t centres = 0;
        int32_t others = 0;
        CountMarkedHandles(&centres, &others);
        // With two or more centres marked there is no single shape to edit. The side handles are
        // hidden separately, since EndEdit does nothing when no shape was open.
        if (centres >= 2) {
            EndEdit(true);
            HideSideHandles();
        } else if (centres == 1) {
            if (!SsHosted()) {
                SELECTIONS* marked = nullptr;
                SsForEachHandle([&](SELECTIONS& item) {
                    if (!marked && item.marked && IsCentreHandle(item))
                        marked = &item;
                });
                if (marked) {
                    // Copied before EndEdit and the opening change the list's items.
                    const SELECTIONS item = *marked;
                    EndEdit(true);
                    SsOpenHitShape(*this, item);
                }
            }
        } else if (others > 0) {
            // With only side handles marked, the first in list order becomes the active one and
            // the other marks are dropped, as one handle is edited at a time.
            SELECTIONS* first = nullptr;
            SsForEachHandle([&](SELECTIONS& item) {
                if (!first && item.marked)
                    first = &item;
            });
            if (first) {
                const SELECTIONS item = *first;
                UnmarkAllSelections();
                first->marked = true;
                if (!editMode || HandleShapeId(item) != current.shapeNumber ||
                    HandleSystem(item) != current.span.system)
                    SsOpenHitShape(*this, item);
            }
        } else {
            // Nothing is marked, so the edit is closed and the remembered shape is replaced by
            // zeros.
            EndEdit(true);
            RememberShape(0, 0, 0);
        }
    }
    DrawSelections();
    return true;
}

// ---- Handle drag dispatch ----------------------------------------------------------------------

bool SmartShapeToolState::GetShapeRegion(EREGION& out) const
{
    const SMARTSHAPE& shape = current.record;
    // Only an open, measure-attached shape spans a region. On false nothing has been written to
    // out.
    if (!editMode || shape.IsEntryAttached() || shape.IsType38Or39())
        return false;
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    IMTRACKER tracker;
    const SsEndPt& a = shape.GetLeftEnd();
    const SsEndPt& b = shape.GetRightEnd();
    if (!trackers || trackers->FindStaffTracker(a.inst, a.meas, &tracker) < 0)
        return false;
    out.SetIUList(tracker.staffList);
    out.SetStart(tracker.slot, a.meas, a.davOrEntry);
    out.SetEnd(tracker.slot, b.meas, b.davOrEntry);
    return true;
}

bool SmartShapeToolState::DragHandle(POINT point, bool shift, bool alt, const SELECTIONS& item)
{
    if (!editMode)
        return false;
    const int32_t kind = GetHandleKind(item, nullptr);
    if (kind == kSsKindNone)
        return false;
    current.grabbedEnd = kind;
    current.activeEnd = kind;
    // The end adjustments are normalised before the copies are taken, so drawn and start hold them
    // in the same form as current and a later difference comes from the drag.
    NormaliseEndAdjustments(current);
    EraseSelections();
    drawn = current;
    start = drawn;
    // With Alt held a measure-attached shape shows the measures it spans.
    EREGION region;
    const bool showRegion = alt && GetShapeRegion(region);
    StartUndoEdit(SsDragUndoId(current.record), 0, kSmartShapeToolFamily, nullptr, 0, nullptr);
    bool changed = false;
    // The kinds tested here do not overlap, so at most one branch runs; a kind that none accepts
    // leaves changed false. The end-point and segment drags are handed alt themselves, so the
    // region is not painted here for them.
    if (IsControlPointHandle(false, false, kind, nullptr)) {
        if (showRegion)
            RedrawShapeRegion(region, nullptr);
        changed = DragControlPoints(point, shift, alt);
    } else if (IsEndPointHandle(current, kind, nullptr)) {
        changed = DragEndPoint(point, alt);
    } else if (IsBreakHandle(current, kind, nullptr)) {
        if (showRegion)
            RedrawShapeRegion(region, nullptr);
        changed = DragBreak(point);
    } else if (IsSegmentHandle(kind, nullptr)) {
        changed = DragSegment(point, alt);
    }
    if (changed) {
        const uint16_t id = current.shapeNumber;
        const bool measureAttached = !current.record.IsEntryAttached();
        // The comparison is made on both sides of the commit. A different answer means that more
        // than the dragged segment may look different, so the changed systems are redrawn against
        // drawn.
        const int32_t sharedBefore = CompareSmartShapeWithScore(id, measureAttached);
        current.Commit(false);
        const int32_t sharedAfter = CompareSmartShapeWithScore(id, measureAttached);
        if (sharedBefore != sharedAfter)
            RedrawChangedSystems(current, drawn, true, true);
        // The views draw the shape anew where it now stands.
        UpdateDocumentViews(0);
    } else {
        // The copy from before the drag discards whatever the tracker left in current. Nothing is
        // committed, but the undo edit is still closed below.
        current = drawn;
    }
    EndUndoEdit(1, 0);
    DrawSelections();
    return true;
}

// ---- Deletion ----------------------------------------------------------------------------------

void SmartShapeToolState::DeleteShape(int16_t shape)
{
    // The order matters: the handles go first, then the open edit is closed while its shape still
    // exists, and the record is loaded for its reports before it is deleted. If the load fails,
    // the deletion is still called.
    if (SelectionList* list = GetSelectionList())
        RemoveShapeSelections(*list, shape);
    if (editMode)
        EndEdit(true);
    StartUndoEdit(kSsDeleteUndoId, 0, kSmartShapeToolFamily, nullptr, 0, nullptr);
    SMARTSHAPE record;
    if (record.Load(uint16_t(shape)))
        RemoveSmartShapeReports(record, uint16_t(shape));
    DeleteSmartShape(uint16_t(shape));
    EndUndoEdit(0, 0);
}

bool SmartShapeToolState::DeleteSelectedShapes()
{
    HWND view = GetMusicWindowItem(kMusicViewItem);
    EraseSelections(view);
    bool deleted = false;
    if (editMode) {
        STVLIST<uint32_t> keys;
        // The id under which the record was loaded is preferred; shapeNumber serves when that id
        // is 0.
        const int16_t id = int16_t(current.record.GetLoadedId() ? current.record.GetLoadedId() : current.shapeNumber);
        // The keys come from the handles, so they must be collected before DeleteShape takes those
        // out of the list.
        CollectShapeHandleKeys(id, keys);
        DeleteShape(id);
        StvDeleter deleter(keys);
        deleter.Redraw();
        deleted = true;
    } else {
        // This outer undo edit encloses the ones DeleteShape opens for the single shapes.
        StartUndoEdit(kSsDeleteUndoId, 0, kSmartShapeToolFamily, nullptr, 0, nullptr);
        for (;;) {
            // The list is searched afresh on each pass, because deleting a shape removes items
            // from it. With marked handles of shapes 5, 5 and 8, the first pass deletes 5, the
            // second 8, and the third finds none and ends the loop.
            int32_t shape = -1;
            SsForEachHandle([&](SELECTIONS& item) {
                if (shape < 0 && item.marked)
                    shape = HandleShapeId(item);
            });
            if (shape < 0)
                break;
            STVLIST<uint32_t> keys;
            CollectShapeHandleKeys(shape, keys);
            {
                StvDeleter deleter(keys);
                deleter.Redraw();
            }
            DeleteShape(int16_t(shape));
            deleted = true;
        }
        EndUndoEdit(0, 0);
    }
    DrawSelections();
    // The views are told once after all deletions, and not at all when nothing was marked.
    if (deleted)
        UpdateDocumentViews(kSsLocalChangeHint);
    return deleted;
}
