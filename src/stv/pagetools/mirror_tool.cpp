/*
 * Creates and edits mirrors and frame start positions, and marks the cells that have them with
 * handles. A double click or Enter becomes an index in the current tracker list;
 * GetCellMirrorState classifies that cell for the current layer and OpenCell runs the matching
 * edit. A mirror is a frame holder with the mirror flag whose layer slot holds a frame id; the
 * frame record under that id lists the source ranges, and an options record shares the id. The
 * edits change these records inside an undo step, and the handles are rebuilt from them.
 */
#include "stv/pagetools/mirror_tool.h"
#include "stv/tools/tool_registration.h"
#include "resources/resource_ids.h"

#include <vector>

#include "stv/measuretools/region_commands.h"
#include "stv/pagetools/mirror_dialogs.h"
#include "stv/pagetools/page_tool_modes.h"
#include "stv/tools/region_option_passes.h"
#include "stv/tools/tool_messages.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/mirror_frames.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/placed/position_helpers.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "win32/winuser.h"

namespace {

// OnKeyDown compares the whole key code, so the virtual-key bit has to be part of this constant
// for Enter to match.
constexpr uint32_t kMirrorEnterKey = kVirtualKeyCodeBit | VK_RETURN;

bool TrackerAt(int32_t index, IMTRACKER* out)
{
    return index >= 0 && GetTrackerAt(index, out);
}

// The ranges of a frame record, at most sixteen, into `ranges`.
void LoadRanges(uint16_t frameId, FrameRecord ranges[kMirrorRangeCount])
{
    // The first incidence that fails to load ends the list. The slots after it keep what the
    // caller put there, so EditMirrorSources passes a zeroed array to make them count as unused.
    for (int16_t i = 0; i < kMirrorRangeCount; ++i)
        if (!LoadFrameRecord(&ranges[i], frameId, i, nullptr))
            break;
}

// Stores the non-empty ranges in their order; how many were stored.
int16_t StoreRanges(uint16_t frameId, const FrameRecord ranges[kMirrorRangeCount])
{
    // Gaps close up here: with only slots 0 and 2 filled, two records are created and the result
    // is 2. A firstEntry of 0 marks an unused slot, and a record that cannot be created is not
    // counted, so callers can take 0 as nothing stored.
    int16_t stored = 0;
    for (int16_t i = 0; i < kMirrorRangeCount; ++i) {
        if (ranges[i].firstEntry == 0)
            continue;
        if (CreateOtherRecord(kFrameRecordTag, frameId, &ranges[i]) >= 0)
            ++stored;
    }
    return stored;
}

}  // namespace

int32_t GetCellMirrorState(int32_t trackerIndex, uint16_t* frameId)
{
    // The id is cleared first, so a caller gets 0 from the early returns below.
    if (frameId)
        *frameId = 0;
    IMTRACKER tracker;
    if (!TrackerAt(trackerIndex, &tracker) || tracker.staff <= 0 || tracker.measure <= 0)
        return kCellIsEmpty;
    GFHOLD holder;
    if (!holder.Load(uint16_t(tracker.staff), uint16_t(tracker.measure)))
        return kCellIsEmpty;
    // Only the current layer's slot is looked at, so the same cell can have another state once the
    // layer changes. A layer outside the holder's slots counts as having no frame.
    const int16_t layer = GetCurrentLayer();
    const uint16_t id = layer >= 0 && layer < kFrameHolderLayers ? uint16_t(holder.frames[layer]) : 0;
    if (frameId)
        *frameId = id;
    // The flag belongs to the whole holder, the id to one layer. A holder that mirrors but has 0
    // in this layer is therefore empty, and CreateMirror can fill the slot.
    if (holder.flag & kFrameHolderMirrors)
        return id != 0 ? kCellIsMirror : kCellIsEmpty;
    // Without the mirror flag an id of 0 also ends here, as kCellHasOwnFrame, so code that acts on
    // that state has to cope with id 0, as AddFrameStartHeader does.
    FrameRecord first;
    return id != 0 && LoadFrameRecord(&first, id, 0, nullptr) && first.IsHeader() ? kCellHasStartHeader
                                                                                   : kCellHasOwnFrame;
}

void AddFrameStartHeader(uint16_t frameId, int32_t position)
{
    FrameRecord old;
    int16_t count = 0;
    if (frameId == 0 || !LoadFrameRecord(&old, frameId, 0, &count))
        return;
    // Every range moves up by one behind the header; none of them is lost.
    std::vector<FrameRecord> ranges(size_t(count > 0 ? count : 1));
    ranges[0] = old;
    for (int16_t i = 1; i < count; ++i) {
        if (!LoadFrameRecord(&ranges[size_t(i)], frameId, i, nullptr)) {
            ranges.resize(size_t(i));
            break;
        }
    }
    // New records are appended, so putting the header first means deleting the whole set and
    // writing it again in order: ranges A, B become header, A, B. The ranges must be in memory
    // before this delete.
    DeleteFrameRecord(frameId);
    FrameRecord header;
    header.firstEntry = position;
    header.flags = kFrameRecordHeader;
    CreateOtherRecord(kFrameRecordTag, frameId, &header);
    for (const FrameRecord& range : ranges)
        CreateOtherRecord(kFrameRecordTag, frameId, &range);
}

// Throws the old handles away and makes new ones from the present state of the tracked cells, so
// the edits do not have to keep single handles in step.
bool MirrorTool::RebuildMirrorHandles(bool redraw)
{
    ClearSelections(false);
    IMTREPORTLIST* list = GetCurrentTrackerList();
    const int32_t count = list ? list->GetTrackerCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        IMTRACKER tracker;
        if (!list->GetTrackerAt(i, &tracker))
            continue;
        const int32_t state = GetCellMirrorState(i, nullptr);
        if (state != kCellIsMirror && state != kCellHasStartHeader)
            continue;
        const int32_t index = NewSelection();
        SELECTIONS* item = index >= 0 ? GetSelectionAt(index) : nullptr;
        if (!item)
            continue;  // the list cannot grow: the cell goes without a handle
        item->itemKind = kMirrorHandleKind;
        item->handleKind = kHandleIcon;
        item->keyHigh = uint16_t(tracker.staff);
        item->keyLow = uint16_t(tracker.measure);
        if (state == kCellIsMirror) {
            item->extraKeyWords[0] = kMirrorHandleIcon;
            item->point = POINT{tracker.GetDeviceCenterX(), tracker.GetDeviceCenterY()};
        } else {
            item->extraKeyWords[0] = kStartHeaderHandleIcon;
            // The point is moved in from the cell's left edge by a sixth of the view scale and
            // half an icon: at a scale of 100 with 32-pixel icons that is 16 + 16 = 32 pixels.
            item->point = POINT{tracker.GetDeviceLeftX() + int32_t(GlobalGState.GetViewScale()) / 6 +
                                    GetSystemMetrics(SM_CXICON) / 2,
                                tracker.GetDeviceCenterY()};
        }
    }
    if (redraw)
        DrawSelections();
    return false;
}

void MirrorTool::CreateMirror(int32_t trackerIndex)
{
    IMTRACKER tracker;
    if (!TrackerAt(trackerIndex, &tracker))
        return;
    FrameRecord ranges[kMirrorRangeCount] = {};
    // The step is opened before the dialogs and closed at the end whether they are confirmed or
    // cancelled; a return added in between would leave it open.
    StartUndoEdit(kUndoCreateMirror, 0, 0, nullptr, 0, nullptr);
    if (RunMirrorSourceDialog(nullptr, ranges, kMirrorRangeCount, tracker.staff, tracker.measure)) {
        const uint16_t frameId = FindFreeFrameId();
        if (frameId != 0 && StoreRanges(frameId, ranges) > 0) {
            FrameOptionsRecord options{};
            MSPEC spec;
            // The ranges are already stored under the new id at this point, because the options
            // dialog is given that id. The measure's spec is loaded only to see that it can be.
            if (RunMirrorOptionsDialog(nullptr, frameId, &options, trackerIndex, false) && spec.Load(tracker.measure)) {
                GFHOLD holder;
                // A cell without a holder gets a new one with the mirror flag and the clef in
                // force at its start. When OpenCell found the cell empty and a holder does load,
                // that holder has the flag already and only this layer's slot is 0.
                if (!holder.Load(uint16_t(tracker.staff), uint16_t(tracker.measure))) {
                    holder = GFHOLD(uint16_t(tracker.staff), uint16_t(tracker.measure));
                    holder.clef = GetClefAtPosition(tracker.staff, tracker.measure, 0);
                    holder.flag = uint16_t(holder.flag | kFrameHolderMirrors);
                }
                holder.frames[GetCurrentLayer()] = int16_t(frameId);
                holder.SaveReplacing(uint16_t(tracker.staff), uint16_t(tracker.measure));
                CreateOtherRecord(kFrameOptionsRecordTag, frameId, &options);
            } else {
                // Cancelling the options, or a measure whose spec does not load, takes back the
                // ranges stored above, so that no frame record stays behind without a holder
                // pointing to it.
                DeleteFrameRecord(frameId);
            }
        }
        UpdateDocumentViews(0);
    }
    EndUndoEdit(0, 0);
}

void MirrorTool::EditMirrorSources(int32_t trackerIndex, uint16_t frameId)
{
    IMTRACKER tracker;
    if (frameId == 0 || !TrackerAt(trackerIndex, &tracker))
        return;
    FrameRecord ranges[kMirrorRangeCount] = {};
    LoadRanges(frameId, ranges);
    StartUndoEdit(kUndoEditMirrorSources, 0, 0, nullptr, 0, nullptr);
    if (RunMirrorSourceDialog(nullptr, ranges, kMirrorRangeCount, tracker.staff, tracker.measure)) {
        // The old ranges go only after the dialog is confirmed, and all at once, because the new
        // list may be shorter and StoreRanges only adds records.
        DeleteFrameRecord(frameId);
        const int16_t stored = StoreRanges(frameId, ranges);
        GFHOLD holder;
        // The frame keeps its id, so the options record stored under the same id still applies.
        if (stored > 0 && holder.Load(uint16_t(tracker.staff), uint16_t(tracker.measure))) {
            holder.frames[GetCurrentLayer()] = int16_t(frameId);
            holder.SaveReplacing(uint16_t(tracker.staff), uint16_t(tracker.measure));
        } else {
            // No range left: the cell no longer shows other music.
            DeleteLayerFrame(uint16_t(tracker.staff), uint16_t(tracker.measure), frameId);
        }
        UpdateDocumentViews(0);
    }
    EndUndoEdit(0, 0);
}

void MirrorTool::EditMirrorOptions(int32_t trackerIndex, uint16_t frameId)
{
    FrameOptionsRecord options{};
    if (!LoadOtherRecord(kFrameOptionsRecordTag, frameId, 0, &options, nullptr))
        options = FrameOptionsRecord{};
    StartUndoEdit(kUndoEditMirrorOptions, 0, 0, nullptr, 0, nullptr);
    if (RunMirrorOptionsDialog(nullptr, frameId, &options, trackerIndex, false)) {
        if (!SaveOtherRecord(kFrameOptionsRecordTag, frameId, 0, &options))
            CreateOtherRecord(kFrameOptionsRecordTag, frameId, &options);
        UpdateDocumentViews(0);
    }
    EndUndoEdit(0, 0);
}

void MirrorTool::EditFrameStartPosition(uint16_t frameId)
{
    FrameRecord header;
    int32_t position = 0;
    if (LoadFrameRecord(&header, frameId, 0, nullptr) && header.IsHeader())
        position = header.firstEntry;
    if (!RunStartPositionDialog(nullptr, &position, int16_t(frameId)))
        return;
    StartUndoEdit(kUndoEditStartPosition, 0, 0, nullptr, 0, nullptr);
    if (LoadFrameRecord(&header, frameId, 0, nullptr) && header.IsHeader()) {
        // A position of 0 is not stored in the header; it asks for the header's removal instead.
        if (position != 0) {
            header.firstEntry = position;
            SaveOtherRecord(kFrameRecordTag, frameId, 0, &header);
        } else {
            DeleteFrameHeaderIfContinued(frameId);
        }
    }
    EndUndoEdit(0, 0);
    UpdateDocumentViews(0);
}

void MirrorTool::AddFrameStartPosition(int32_t trackerIndex, uint16_t frameId)
{
    int32_t position = 0;
    // Position 0 ends the operation like a cancel, before the scope is asked for and before an
    // undo step is opened.
    if (!RunStartPositionDialog(nullptr, &position, int16_t(frameId)) || position == 0)
        return;
    const int32_t scope = RunStartPositionScopeDialog(nullptr);
    if (scope == kStartScopeThisCell) {
        StartUndoEdit(kUndoAddStartPosition, 0, 0, nullptr, 0, nullptr);
        AddFrameStartHeader(frameId, position);
        EndUndoEdit(0, 0);
    } else if (scope == kStartScopeWholeMeasure) {
        IMTRACKER tracker;
        if (!TrackerAt(trackerIndex, &tracker))
            return;
        StartUndoEdit(kUndoAddStartPosition, 0, 0, nullptr, 0, nullptr);
        // The cells of a measure are not next to each other in the tracker
        // list (it runs staff by staff): every cell of the measure is seen.
        IMTREPORTLIST* list = GetCurrentTrackerList();
        const int32_t count = list ? list->GetTrackerCount() : 0;
        IMTRACKER other;
        for (int32_t i = 0; i < count; ++i) {
            uint16_t id = 0;
            // Only kCellHasOwnFrame passes, so mirrors are left alone and a frame that already has
            // a header does not get a second one. Cells whose id is 0 pass too and are dropped
            // inside AddFrameStartHeader. The whole loop is one undo step.
            if (TrackerAt(i, &other) && other.measure == tracker.measure &&
                GetCellMirrorState(i, &id) == kCellHasOwnFrame)
                AddFrameStartHeader(id, position);
        }
        EndUndoEdit(0, 0);
    } else {
        return;
    }
    UpdateDocumentViews(0);
}

void MirrorTool::OpenCell(int32_t trackerIndex, bool shift)
{
    uint16_t frameId = 0;
    switch (GetCellMirrorState(trackerIndex, &frameId)) {
    case kCellIsMirror:
        if (shift)
            EditMirrorOptions(trackerIndex, frameId);
        else
            EditMirrorSources(trackerIndex, frameId);
        break;
    case kCellIsEmpty:
        CreateMirror(trackerIndex);
        break;
    case kCellHasStartHeader:
        EditFrameStartPosition(frameId);
        break;
    default:
        AddFrameStartPosition(trackerIndex, frameId);
        break;
    }
}

bool MirrorTool::OnActivate(int32_t kind)
{
    EditSelectTool::OnActivate(kind);
    ClearSelections(true);
    RebuildMirrorHandles(true);
    return true;
}

bool MirrorTool::OnDeactivate(int32_t kind)
{
    ClearSelections(true);
    return EditSelectTool::OnDeactivate(kind);
}

bool MirrorTool::OnShowSelection()
{
    EditSelectTool::OnShowSelection();
    return RebuildMirrorHandles(true);
}

bool MirrorTool::OnShowFeedback()
{
    EditSelectTool::OnShowSelection();
    return RebuildMirrorHandles(true);
}

bool MirrorTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    EREGION selection;
    GetCurERegion(&selection, false);
    if (key.keyCode != kMirrorEnterKey || selection.IsVelmarRegionEmpty())
        return EditSelectTool::OnKeyDown(key);
    STVMUSICPOINT start;
    selection.GetStartPoint(&start);
    // Only cells in the tracker list can be opened. If the selection starts at a cell that is not
    // there, the index is negative and Enter is still taken, without doing anything.
    const int32_t index = FindStaffTracker(GetStaffAtSlotPair(start), start.measure, nullptr);
    if (index >= 0)
        OpenCell(index, key.shift != 0);
    return true;
}

bool MirrorTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    const int32_t hit = HitTestStaffTrackers(point, nullptr, 0, false, false);
    if (hit >= 0 && click.doubleClick && !click.control) {
        OpenCell(hit, click.shift != 0);
        return RebuildMirrorHandles(true);
    }
    // Only the copy mode lets the family's click copy the selection (and
    // drop it into another window); the mirror mode only takes the point.
    const bool copyMode = GetMirrorToolMode() == kMirrorToolModeFirst;
    // Set again on every click, because a menu command may have changed the mode since the last
    // one, and before the family's OnMouseDown, whose copying depends on them.
    optionFlag1 = copyMode;
    optionFlag2 = copyMode;
    const bool dropped = EditSelectTool::OnMouseDown(click);
    if (dropped && GetMirrorToolMode() == kMirrorToolModeSecond) {
        EREGION selection;
        GetCurERegion(&selection, false);
        if (ConfirmWholeMeasures(nullptr, &selection) && MirrorRegionPass(lastClick)) {
            RefreshAfterPlaybackDataChange(0);
            UpdateDocumentViews(0);
        }
    }
    return RebuildMirrorHandles(true);
}

bool MirrorTool::OnMenuCommand(const TM_MENU_DATA& data)
{
    // The mode constants are the menu command ids themselves, so the command is stored as the mode
    // without translation, and OnAdjustMenus finds the items to check by the same values.
    if (data.command == kMirrorToolModeFirst || data.command == kMirrorToolModeSecond) {
        SetMirrorToolMode(data.command);
        return true;
    }
    return EditSelectTool::OnMenuCommand(data);
}

bool MirrorTool::OnAdjustMenus(HMENU menu)
{
    const int32_t mode = GetMirrorToolMode();
    CheckMenuItem(menu, UINT(kMirrorToolModeFirst),
                  MF_BYCOMMAND | (mode == kMirrorToolModeFirst ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, UINT(kMirrorToolModeSecond),
                  MF_BYCOMMAND | (mode == kMirrorToolModeSecond ? MF_CHECKED : MF_UNCHECKED));
    return EditSelectTool::OnAdjustMenus(menu);
}

STV_REGISTER_TOOL(MirrorTool, 120)
{
    return new MirrorTool(STID_Mirror, 16500);
}
