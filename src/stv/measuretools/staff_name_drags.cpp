/*
 * Selects, drags, nudges and redraws the handles of staff names and of staff groups, the latter
 * being a group's name and the two ends of its bracket. A click marks the handle and its partners,
 * then runs a StrategyDragger, which calls its helper's BeginDrag, MoveBy and EndDrag and shows
 * the rectangles the helper leaves in updateList. The helpers work on the shared selection list by
 * index, so its order must hold during a drag. Group moves from drags and nudges alike end in
 * MoveGroupHandleAt. Records are written for primary handles, and a drag's undo edit runs from
 * BeginDrag to EndDrag.
 */
#include "stv/measuretools/staff_name_drags.h"

#include <cmath>

#include "stv/measuretools/staff_group_dialog.h"
#include "stv/measuretools/staff_style_bands.h"
#include "stv/measuretools/staff_tool.h"
#include "stv/measuretools/staff_tool_handles.h"
#include "stv/measuretools/staff_tool_moves.h"
#include "stv/measuretools/staff_tool_operations.h"
#include "stv/tools/tool_messages.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/graphics/stv_recorder.h"
#include "velmar/measuredraw/group_drawer.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/name_pos.h"
#include "velmar/measuredraw/staff_names.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/options/bracket_name_options.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/services/view_services.h"
#include "velmar/text/aligned_text_block.h"
#include "velmar/view/grid_and_guides.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"
#include "resources/resource_ids.h"

namespace {

constexpr int32_t kNameDragUndoId = IDS_NAME_DRAG_UNDO;
constexpr int32_t kGroupDragUndoId = IDS_GROUP_DRAG_UNDO;
// Snapping kinds of the grid and guides.
constexpr int32_t kSnapGroupItem = 1;
constexpr int32_t kSnapStaffName = 12;

// Tries the name's data first and then the group's, so one call serves both kinds of handle. A
// handle with neither counts as 100 percent.
float HandleScale(const SELECTIONS& handle)
{
    if (NAMESTUFF stuff; handle.CopyAuxDataTo(stuff))
        return stuff.scale;
    if (GROUPAUXDATA aux; handle.CopyAuxDataTo(aux))
        return aux.scale;
    return 100.0f;
}

// Where the handle's system lies: its staff list, top and left edge (VVPU)
// and page; the scroll-type views' systems start at the origin of the
// handle's own list. False in page view when no tracker shows the system.
bool GroupSystemPlace(const SELECTIONS& handle, uint16_t* list, int32_t* top, int32_t* left, int16_t* page)
{
    const int16_t system = handle.extraKeyWords[0];
    *list = handle.keyHigh;
    *top = 0;
    *left = 0;
    *page = 0;
    // A system number of 0 or less stands for the scroll-type views, where the list from the
    // handle and the zeros set above are already the answer.
    if (system <= 0)
        return true;
    IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (trackers == nullptr)
        return false;
    for (int32_t i = 0; i < trackers->GetTrackerCount(); ++i) {
        IMTRACKER cell;
        // The first tracker cell of the system decides, and later cells of the same system are not
        // looked at.
        if (!GetTrackerAt(i, &cell) || cell.system != system)
            continue;
        *list = cell.staffList != 0 ? cell.staffList : uint16_t(system);
        *top = cell.systemTop;
        *left = cell.cellLeft;
        *page = cell.page;
        return true;
    }
    return false;
}

// The next (previous) item of the selection list when it is the other end
// of the same bracket in the same system; null otherwise.
SELECTIONS* OtherBracketEnd(int32_t index, int32_t step, int16_t end)
{
    // Relies on the two ends being neighbours in the selection list, top (1) directly before
    // bottom (2). The top therefore asks with step 1 and end 2, the bottom with step -1 and end 1.
    // Whether the other end is marked is left to the caller.
    const SELECTIONS* self = GetSelectionAt(index);
    SELECTIONS* other = GetSelectionAt(index + step);
    if (self == nullptr || other == nullptr || !other->valid || other->itemKind != kGroupHandleKind ||
        other->keyLow != self->keyLow || other->staffWord != end || other->extraKeyWords[0] != self->extraKeyWords[0])
        return nullptr;
    return other;
}

// The first move of a group's name takes the document's default placing
// for that name: its justification, alignment, flag and offsets.
void TakeDefaultGroupNamePlacing(GroupSpec& group, bool abbreviated)
{
    const GroupNamePos& placing = abbreviated ? DefaultGroupAbbrNamePos : DefaultGroupFullNamePos;
    // Bit 14 for the abbreviated name and bit 13 for the full one record that the group has its
    // own placing, so this runs once per name. The drag is added to the copied offsets afterwards:
    // a default of -36 moved by 10 ends at -26, whereas starting from the group's unused offset
    // would make the name jump.
    if (abbreviated) {
        group.SetNameWordBit14(true);
        group.SetNameWordBits3to5(placing.GetJustifyBits());
        group.SetFlagField2(placing.GetAlignBits());
        group.SetFlagBit14(placing.GetFlagBit15());
        group.abrvNameXadj = placing.horizAdjust;
        group.abrvNameYadj = placing.vertAdjust;
    } else {
        group.SetNameWordBit13(true);
        group.SetNameWordBits0to2(placing.GetJustifyBits());
        group.SetFlagField0(placing.GetAlignBits());
        group.SetFlagBit15(placing.GetFlagBit15());
        group.fullNameXadj = placing.horizAdjust;
        group.fullNameYadj = placing.vertAdjust;
    }
}

// Moves the group item of the handle at the index by (h, v) VVPU and its
// handle by (a, b) device units; the primary stores the move.
void MoveGroupHandleAt(int32_t index, int32_t h, int32_t v, int32_t a, int32_t b)
{
    // The handle's staffWord tells what moves: 0 is the name, 1 the bracket's top, and the last
    // branch takes the bottom. The record gets (h, v) and the handle on screen gets (a, b), so the
    // caller has to pass the same move in both units.
    SELECTIONS* handle = GetSelectionAt(index);
    if (handle == nullptr)
        return;
    const int16_t id = int16_t(handle->keyLow);
    // A group can have handles in several systems. If each of them added the move, the stored
    // offset would grow several times over, so the others just shift on screen.
    const bool primary = IsPrimaryHandle(*handle);
    GroupSpec group;
    // The record is read and saved under the score's list, whatever list the handle itself names.
    const bool loaded = group.Load(id, kScoreIUList);
    bool changed = false;
    if (handle->staffWord == 0) {
        if (primary && loaded) {
            const bool abbreviated = handle->extraKeyWords[1] != 0;
            // The placing has to be taken before the offsets are changed, because it overwrites
            // them.
            if (!(abbreviated ? group.GetNameWordBit14() : group.GetNameWordBit13()))
                TakeDefaultGroupNamePlacing(group, abbreviated);
            int16_t& x = abbreviated ? group.abrvNameXadj : group.fullNameXadj;
            int16_t& y = abbreviated ? group.abrvNameYadj : group.fullNameYadj;
            x = int16_t(x + h);
            y = int16_t(y + v);
            changed = true;
        }
        handle->OffsetDevicePosition(a, b);
    } else if (handle->staffWord == 1) {
        // With both ends marked, the bottom's own turn adds h to bracPos and the top adds just its
        // v. Otherwise a sideways move of 10 would be stored as 20.
        SELECTIONS* bottom = OtherBracketEnd(index, 1, 2);
        if (bottom == nullptr || !bottom->marked) {
            // The top alone carries the whole bracket sideways.
            if (primary && loaded) {
                group.bracPos = int16_t(group.bracPos + h);
                changed = true;
            }
            // Both ends share bracPos, so the unmarked bottom follows sideways but keeps its
            // height.
            if (bottom != nullptr)
                bottom->OffsetDevicePosition(a, 0);
        }
        if (primary && loaded) {
            group.bracTop = int16_t(group.bracTop + v);
            changed = true;
        }
        handle->OffsetDevicePosition(a, b);
    } else {
        if (primary && loaded) {
            // The bottom stores the sideways move whether or not the top is marked, which is why
            // the top leaves it out when both are.
            group.bracPos = int16_t(group.bracPos + h);
            group.bracBot = int16_t(group.bracBot + v);
            changed = true;
        }
        handle->OffsetDevicePosition(a, b);
        // A marked top moves its handle on its own turn; moving it here too would shift it twice.
        SELECTIONS* top = OtherBracketEnd(index, -1, 1);
        if (top != nullptr && !top->marked)
            top->OffsetDevicePosition(a, 0);
    }
    if (changed)
        group.Save(id, kScoreIUList);
}

// Takes null, so the result of GetSelectionAt can be passed straight in.
bool IsMarkedGroupHandle(const SELECTIONS* item)
{
    return item != nullptr && item->valid && item->marked && item->itemKind == kGroupHandleKind;
}

bool IsMarkedNameHandle(const SELECTIONS* item)
{
    return item != nullptr && item->valid && item->marked && IsNamePosItem(item->itemKind);
}

// The handle's device point after (a, b) snapped to the grid and guides;
// the correction is added to (a, b).
void SnapHandleMove(const SELECTIONS& handle, int32_t kind, int16_t page, int32_t* a, int32_t* b)
{
    // The point tested is the handle's present place plus the move. With a move of (0, 0) the
    // result is the bare correction: a handle at x 103 that snaps to 100 gets a = -3.
    const POINT screen = handle.GetScreenPoint();
    POINT correction{0, 0};
    if (GridAndGuides::SnapPoint(page, POINT{screen.x + *a, screen.y + *b}, kind, &correction, nullptr)) {
        *a += correction.x;
        *b += correction.y;
    }
}

void AddHandleRects(UpdateRectList& updates, UpdateRectList& handles)
{
    // Emptied first, so the list holds the handles of the latest step alone. EndDrag adds those
    // rectangles again so that the last handles drawn are refreshed.
    handles.SetCount(0);
    DrawSelectionsInWindow(handles);
    for (int32_t i = 0; i < handles.GetCount(); ++i)
        updates.AddDeviceRect(handles[i]);
}

}  // namespace

// ---- Staff names ----

StaffNameDragHelper::StaffNameDragHelper() = default;
StaffNameDragHelper::~StaffNameDragHelper() = default;

// Lays out each marked name once, so that a step of the drag just moves the finished block. A name
// whose block cannot be prepared is left out, and since MoveBy walks this list, it does not move.
void StaffNameDragHelper::LayOutNames()
{
    names.clear();
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        NAMESTUFF stuff;
        if (!IsMarkedNameHandle(item) || !item->CopyAuxDataTo(stuff))
            continue;
        auto block = std::make_unique<ALIGNED_TEXT_BLOCK>();
        bool hidden = false;
        bool modified = false;
        // Whether the full or the abbreviated name is laid out depends on the system the handle
        // belongs to.
        const bool abbreviated = !SystemShowsFullNames(int16_t(item->keyLow));
        if (PrepareStaffNameBlock(block.get(), stuff.staff, stuff.x, stuff.y, abbreviated, stuff.spec, &hidden,
                                  &modified, ShowEmptyStaffNameHandles, &stuff.position))
            names.push_back(LaidOutName{i, std::move(block)});
    }
}

void StaffNameDragHelper::CollectStaffNameRects()
{
    for (LaidOutName& name : names) {
        const SELECTIONS* item = GetSelectionAt(name.index);
        if (item == nullptr)
            continue;
        // The name's own scale has to be in force while it is drawn, or the measured rectangle
        // would not fit what is on screen.
        const StGStateScales scales(HandleScale(*item), false);
        DrawBounds frame;
        frame.Begin(kDrawBoundsStaffName);
        name.block->DrawTextBlockAt(0, nullptr, 0, 0);
        EndDrawBounds(frame, true);
        updateList.AddRect(frame.GetRect());
    }
}

bool StaffNameDragHelper::BeginDrag(POINT)
{
    // The blocks have to exist before their rectangles are collected. Those are the names'
    // starting places, which the first step shown has to cover.
    LayOutNames();
    updateList.SetCount(0);
    CollectStaffNameRects();
    AddHandleRects(updateList, handleList);
    // Stays open until EndDrag, so the saves made by the steps in between belong to one edit.
    StartUndoEdit(kNameDragUndoId, 0, kStaffToolId, nullptr, 0, nullptr);
    return true;
}

bool StaffNameDragHelper::MoveBy(int32_t dx, int32_t dy, bool final)
{
    // dx and dy are the way since the last call, not since the start, because they are added to
    // the current positions. A zero step is let through on the final call, which is there just to
    // snap.
    if (dx == 0 && dy == 0 && !final)
        return false;
    updateList.SetCount(0);
    for (LaidOutName& name : names) {
        SELECTIONS* item = GetSelectionAt(name.index);
        NAMESTUFF stuff;
        if (!IsMarkedNameHandle(item) || !item->CopyAuxDataTo(stuff))
            continue;
        // Kept per name, since snapping may correct each one differently.
        int32_t a = dx, b = dy;
        if (final)
            SnapHandleMove(*item, kSnapStaffName, stuff.page, &a, &b);
        const StGStateScales scales(stuff.scale, false);
        // The conversion uses the scale set above. Device y grows downwards and VVPU y upwards,
        // hence the minus: 8 pixels down become a negative v.
        const int32_t h = GlobalGState.DevToVvpuX(a);
        const int32_t v = GlobalGState.DevToVvpuY(-b);
        const TextBlockPoint at = name.block->GetPosition();
        name.block->MoveTo(TextBlockPoint{at.x + h, at.y + v});
        DrawBounds frame;
        frame.Begin(kDrawBoundsStaffName);
        name.block->DrawTextBlockAt(0, nullptr, 0, 0);
        EndDrawBounds(frame, true);
        updateList.AddRect(frame.GetRect());
        item->OffsetDevicePosition(a, b);
        if (!stuff.position.GetFlag3()) {
            // A name moved for the first time takes the default placing.
            int16_t ownH = 0, ownV = 0;
            // The name's own offsets are set aside and put back, so DefaultFor supplies the rest
            // of the placing without making the name jump. Group names differ here, as they take
            // over the default offsets too.
            stuff.position.GetOffsets(&ownH, &ownV);
            stuff.position.DefaultFor(item->itemKind);
            stuff.position.SetOffsets(ownH, ownV);
            stuff.position.SetFlag3(true);
        }
        // Read again after the default placing, then moved: an offset of -30 and an h of 12 give
        // -18.
        int16_t oldH = 0, oldV = 0;
        stuff.position.GetOffsets(&oldH, &oldV);
        stuff.position.SetOffsets(int16_t(oldH + h), int16_t(oldV + v));
        // The other handles get the new offsets in their own data below but do not write the
        // record.
        if (IsPrimaryHandle(*item))
            stuff.position.Save(item->itemKind, int16_t(item->keyHigh), true, 0);
        // stuff is a copy. Without writing it back, the next step would start from the old offsets
        // and lose this move.
        item->SetAuxData(stuff);
    }
    // The final pass draws no handles, so handleList still holds those of the last step for
    // EndDrag.
    if (!final)
        AddHandleRects(updateList, handleList);
    return true;
}

bool StaffNameDragHelper::EndDrag(POINT, POINT, bool moved)
{
    // Snapping is left to the end and done only after a real move, so a plain click does not shift
    // a name onto the grid.
    if (moved) {
        MoveBy(0, 0, true);
        UpdateDocumentViews(16);
    }
    // Draws the names again from the handles' data, through DrawStaffName this time instead of the
    // blocks that were moved.
    for (LaidOutName& name : names) {
        const SELECTIONS* item = GetSelectionAt(name.index);
        NAMESTUFF stuff;
        if (item == nullptr || !item->CopyAuxDataTo(stuff))
            continue;
        const StGStateScales scales(stuff.scale, false);
        const StvRecorder recorder;
        DrawStaffName(stuff.staff, stuff.x, stuff.y, int16_t(item->keyLow), stuff.spec, uint16_t(stuff.list),
                      nullptr);
    }
    // Can go only now, because the loop above takes its handle indices from this list.
    names.clear();
    UpdateDocumentViews(16);
    for (int32_t i = 0; i < handleList.GetCount(); ++i)
        updateList.AddDeviceRect(handleList[i]);
    // Closes the edit from BeginDrag, whether or not anything moved.
    EndUndoEdit(0, 0);
    return true;
}

// ---- Groups ----

bool GroupDragHelper::BeginDrag(POINT)
{
    // No layout is kept for groups. RedrawSelectedGroups loads and draws them afresh at each step,
    // so a move shows up once it is in the record.
    updateList.SetCount(0);
    RedrawSelectedGroups(&updateList);
    AddHandleRects(updateList, handleList);
    StartUndoEdit(kGroupDragUndoId, 0, kStaffToolId, nullptr, 0, nullptr);
    return true;
}

bool GroupDragHelper::MoveBy(int32_t dx, int32_t dy, bool final)
{
    if (dx == 0 && dy == 0 && !final)
        return false;
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (!IsMarkedGroupHandle(item))
            continue;
        int32_t a = dx, b = dy;
        if (final) {
            uint16_t list = 0;
            int32_t top = 0, left = 0;
            int16_t page = 0;
            // The result is not needed: if the system is not found, page stays 0, and the other
            // views pass 0 to the snapping as well.
            GroupSystemPlace(*item, &list, &top, &left, &page);
            SnapHandleMove(*item, kSnapGroupItem, GetCurrentViewMode() == kPageViewMode ? page : 0, &a, &b);
        }
        int32_t h = 0, v = 0;
        {
            // The inner block ends the handle's scale as soon as the move is converted, before the
            // group is changed.
            const StGStateScales scales(HandleScale(*item), false);
            h = GlobalGState.DevToVvpuX(a);
            v = GlobalGState.DevToVvpuY(-b);
        }
        MoveGroupHandleAt(i, h, v, a, b);
    }
    // Drawn after the loop, once both ends of a bracket have moved; drawing inside it would show
    // brackets half moved.
    updateList.SetCount(0);
    RedrawSelectedGroups(&updateList);
    if (!final)
        AddHandleRects(updateList, handleList);
    return true;
}

bool GroupDragHelper::EndDrag(POINT, POINT, bool moved)
{
    // The closing call adds no movement of its own, just the snap correction, and is skipped after
    // a plain click.
    if (moved) {
        MoveBy(0, 0, true);
        UpdateDocumentViews(16);
    }
    EndUndoEdit(0, 0);
    updateList.SetCount(0);
    RedrawSelectedGroups(&updateList);
    for (int32_t i = 0; i < handleList.GetCount(); ++i)
        updateList.AddDeviceRect(handleList[i]);
    return true;
}

// Draws the marked names at their current places. The list may be null when the caller wants the
// drawing without its rectangles.
void RedrawSelectedStaffNames(UpdateRectList* list)
{
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        NAMESTUFF stuff;
        if (!IsMarkedNameHandle(item) || !item->CopyAuxDataTo(stuff))
            continue;
        const StGStateScales scales(stuff.scale, false);
        DrawBounds frame;
        frame.Begin(kDrawBoundsStaffName);
        DrawStaffName(stuff.staff, stuff.x, stuff.y, int16_t(item->keyLow), stuff.spec, uint16_t(stuff.list), nullptr);
        EndDrawBounds(frame, true);
        if (list != nullptr)
            list->AddRect(frame.GetRect());
    }
}

void RedrawSelectedGroups(UpdateRectList* list)
{
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (!IsMarkedGroupHandle(item))
            continue;
        // A bracket top whose bottom is marked too is drawn with the bottom.
        if (item->staffWord == 1) {
            const SELECTIONS* bottom = OtherBracketEnd(i, 1, 2);
            // A marked top with an unmarked bottom goes on and draws the bracket itself; otherwise
            // the bracket would not be drawn at all.
            if (bottom != nullptr && bottom->marked)
                continue;
        }
        uint16_t staffList = 0;
        int32_t top = 0, left = 0;
        int16_t page = 0;
        // In page view a system that no tracker shows has no place to draw at, so its groups are
        // skipped.
        if (!GroupSystemPlace(*item, &staffList, &top, &left, &page))
            continue;
        const int16_t system = item->extraKeyWords[0];
        StaffSystemSpec systemSpec;
        // Stays null for system 0 or when the record does not load. systemSpec is declared outside
        // the expression because the drawer is given a pointer to it.
        const StaffSystemSpec* spec = system > 0 && systemSpec.Load(system) ? &systemSpec : nullptr;
        const StGStateScales scales(HandleScale(*item), false);
        GroupDrawer drawer;
        if (!drawer.Load(IULIST(staffList), system, int16_t(item->keyLow), top, left, spec))
            continue;
        const StvRecorder recorder;
        DrawBounds frame;
        frame.Begin(kDrawBoundsGroup);
        // The name and the bracket have separate handles, so a marked name redraws the name alone.
        if (item->staffWord == 0)
            drawer.DrawName(nullptr);
        else
            drawer.DrawBracket(nullptr);
        EndDrawBounds(frame, true);
        if (list != nullptr)
            list->AddRect(frame.GetRect());
    }
}

bool NudgeSelectedGroups(int32_t nudgeX64, int32_t nudgeY64, int32_t deviceX, int32_t deviceY)
{
    // Pairs are marked before the loop so that partner handles move in the same pass. No undo edit
    // is opened here, unlike in a drag.
    MarkPairedGroupHandles();
    bool moved = false;
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (!IsMarkedGroupHandle(item))
            continue;
        const int32_t h = NudgeUnits(nudgeX64, deviceX, false);
        const int32_t v = NudgeUnits(nudgeY64, deviceY, true);
        // A nudge that comes to 0 both ways changes nothing and does not count towards the result.
        if (h == 0 && v == 0)
            continue;
        MoveGroupHandleAt(i, h, v, deviceX, deviceY);
        moved = true;
    }
    return moved;
}

void MoveGroupItem(SELECTIONS& handle, int32_t h, int32_t v, int32_t deviceX, int32_t deviceY)
{
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        // Compared by address, because MoveGroupHandleAt needs the index to find the bracket's
        // other end. The handle therefore has to be the list's own item; for a copy nothing
        // happens.
        if (GetSelectionAt(i) == &handle) {
            MoveGroupHandleAt(i, h, v, deviceX, deviceY);
            return;
        }
    }
}

// ---- Clicks ----

namespace {

// The drags of the tool's own handles: the strategy draws the moving names
// or groups into the work copy, each step shows what changed.
template <class Helper>
class StrategyDragger : public StvObjectDragger {
public:
    // The base gets an empty list, since the helper takes what it moves from the selection list.
    explicit StrategyDragger(HWND window) : StvObjectDragger(window, STVLIST<uint32_t>()) {}

protected:
    bool BeginTrack() override
    {
        // If the base refuses, the helper has not started and no undo edit has been opened.
        if (!StvObjectDragger::BeginTrack())
            return false;
        const bool begun = helper.BeginDrag(startPoint);
        // The helper's rectangles have to be handed over before ShowStep, here and in the two
        // methods below.
        SetStepRects(helper.updateList);
        ShowStep();
        return begun;
    }
    bool TrackStep() override
    {
        StvObjectDragger::TrackStep();
        // delta is read after the base's step. A mouse message without movement costs no redraw,
        // and tracking goes on either way.
        if (delta.x != 0 || delta.y != 0) {
            helper.MoveBy(delta.x, delta.y, false);
            SetStepRects(helper.updateList);
            ShowStep();
        }
        return true;
    }
    bool EndTrack() override
    {
        // The helper finishes first: it snaps, closes its undo edit and leaves the last
        // rectangles, which are shown before the base ends the track.
        helper.EndDrag(startPoint, current, moved != 0);
        SetStepRects(helper.updateList);
        ShowStep();
        return StvObjectDragger::EndTrack();
    }

private:
    Helper helper;
};

using StaffNameDragger = StrategyDragger<StaffNameDragHelper>;
using GroupDragger = StrategyDragger<GroupDragHelper>;

// The bands and the selection are taken off the window before the drag, because the helpers draw
// the handles again at each step.
void BeforeHandleDrag()
{
    if (StaffStyleBandsShown)
        EraseStaffStyleBands(false, false);
    EraseSelections();
}

void AfterHandleDrag()
{
    // Brings back the bands that BeforeHandleDrag erased.
    if (StaffStyleBandsShown)
        DrawStaffStyleBands(true, true);
}

}  // namespace

bool ClickStaffNameHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle)
{
    // A drag handles one kind of item, so marked group handles are dropped first.
    UnmarkGroupHandles();
    if (click.doubleClick) {
        // A double-click with Control leaves this handle as the sole marked one; without Control
        // it opens the staff's attributes.
        if (click.control) {
            UnmarkAllSelections();
            handle.marked = true;
        } else if (NAMESTUFF stuff; handle.CopyAuxDataTo(stuff)) {
            bool rebuild = false;
            EditStaffAttributes(nullptr, uint16_t(stuff.list), stuff.slot, &rebuild);
        }
        return true;
    }
    // Control and Shift together do nothing, while Control alone goes on to select and drag.
    if (click.control && click.shift)
        return true;
    SelectSelectionItem(&handle, click.shift != 0);
    // Has to follow the selection and precede the drag, because BeginDrag lays out just the names
    // marked by then.
    MarkPairedNameHandles();
    BeforeHandleDrag();
    StaffNameDragger dragger(click.window);
    dragger.Track(POINT{click.x, click.y}, kTrackConstrainWithShift);
    AfterHandleDrag();
    return true;
}

bool ClickGroupHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle)
{
    UnmarkNonGroupHandles();
    // Tested before the double-click, so a double-click with Control does not open the dialog. It
    // marks a name handle alone and leaves the marks as they are on a bracket end.
    if (click.control) {
        if (handle.staffWord == 0) {
            UnmarkAllSelections();
            handle.marked = true;
        }
        return true;
    }
    if (click.doubleClick) {
        UnmarkAllSelections();
        handle.marked = true;
        // The views are updated when the dialog ends with OK; Cancel skips that.
        if (EditStaffGroup(int16_t(handle.keyHigh), int16_t(handle.keyLow)))
            UpdateDocumentViews(0);
        return true;
    }
    SelectSelectionItem(&handle, click.shift != 0);
    // Partners are marked before tracking starts, since each step moves the handles that are
    // marked.
    MarkPairedGroupHandles();
    BeforeHandleDrag();
    GroupDragger dragger(click.window);
    dragger.Track(POINT{click.x, click.y}, kTrackConstrainWithShift);
    AfterHandleDrag();
    return true;
}
