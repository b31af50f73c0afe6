/*
 * Runs the clef editing tool: it shows handles for the clefs inside measures and turns clicks,
 * drags, keys and menu commands into clef changes. Two sorts of selection item share one item kind
 * and differ in keyHigh, which holds a clef list's id for a mid-measure handle and 0 for a
 * measure's own clef. The input methods settle what is meant, a selected item, the current region
 * or a clicked cell, and pass it to the editing methods. Those open an undo edit, write through
 * ApplyClefChange or into the stored clef list, close the edit and refresh the views.
 * RebuildClefHandles then matches the handles to the stored lists again, since handles name
 * entries by number and numbers shift when entries go.
 */
#include "stv/markingtools/clef_tool.h"
#include "stv/tools/tool_registration.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <climits>

#include "stv/dialogs/clef_change_dialog.h"
#include "stv/markingtools/clef_dialogs.h"
#include "stv/tools/articulation_tool.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/ui/context_popup_menu.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/expressions/metatools.h"
#include "velmar/layout/clef_change.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/options/clef_and_tab_options.h"
#include "velmar/reports/clef_report.h"
#include "velmar/reports/item_ref.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/options/music_spacer.h"
#include "velmar/view/cell_redraw.h"
#include "velmar/layout/view_mode.h"
#include "velmar/graphics/gstate.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_handles.h"

namespace {

// The bit sets virtual keys apart from other key codes. OnKeyDown turns away a key without it
// before comparing with these constants, so they must carry it too. The low parts are the Windows
// virtual-key codes.
constexpr uint32_t kClefToolKeyEnter = kVirtualKeyCodeBit | 0x0D;
constexpr uint32_t kClefToolKeyLeft = kVirtualKeyCodeBit | 0x25;
constexpr uint32_t kClefToolKeyUp = kVirtualKeyCodeBit | 0x26;
constexpr uint32_t kClefToolKeyRight = kVirtualKeyCodeBit | 0x27;
constexpr uint32_t kClefToolKeyDown = kVirtualKeyCodeBit | 0x28;
constexpr uint32_t kClefToolKeyDelete = kVirtualKeyCodeBit | 0x2E;
constexpr uint32_t kClefToolFullUpdate = 4104;
// The full update when the measure was not respaced.
constexpr uint32_t kClefToolFullUpdateUnspaced = 4106;
constexpr uint32_t kClefToolLocalUpdate = 16;
constexpr uint32_t kClefToolPageUpdate = 4096;
constexpr int32_t kClefToolCommandSetMeasureClef = CTX_CLEF_CHANGE_MEASURE_CLEF;
constexpr int32_t kClefToolCommandDeleteClef = CTX_CLEF_DELETE;
constexpr int32_t kClefToolCommandChangeClef = CTX_CLEF_CHANGE;

// Set by OnActivate when the kind is 2 and read by RebuildClefHandles, which gives the handles
// their handleKind from it. It keeps its value until the next activation.
bool theClefToolForItem = false;

// The default dialog runner. The dialog works with 32-bit values and an "at start" flag, the
// request with 16-bit values and the opposite flag, so these go through locals and are copied back
// after a confirmation. Clef, measures, size and option flag are handed over by address, so the
// callers drop the request altogether when the answer is false.
bool RunClefDialog(ClefChangeRequest& request)
{
    int32_t mode = request.mode;
    int32_t placement = request.showMode;
    bool atStart = !request.midMeasure;
    if (!DoClefChangeDialog(nullptr, &request.clef, false, &request.firstMeasure, &request.lastMeasure, &mode,
                            &placement, &request.percent, &atStart, &request.optionFlag))
        return false;
    request.mode = int16_t(mode);
    request.showMode = int16_t(placement);
    // The dialog takes any typed number; 0 or less becomes the default clef-change size here, so
    // the callers receive a usable one.
    request.percent = ClefSizeFromDialog(request.percent);
    request.midMeasure = !atStart;
    return true;
}
// The editing methods ask for their settings through this pointer, so another runner can answer in
// place of the dialog. SetClefDialogRunner keeps it from being null, and they call it without a
// check.
ClefDialogRunner theClefDialogRunner = RunClefDialog;

// The clef of a key's clef metatool, when it is one the tool places.
bool ClefOfMetatool(uint16_t metaKey, int16_t* clef)
{
    // Key 0 stands for no metatool. On a false answer *clef is left untouched, so the callers must
    // test the answer before using it.
    if (metaKey == 0)
        return false;
    METACLEF metatool;
    if (!metatool.Load(metaKey) || !IsPaletteClef(metatool.words[0]))
        return false;
    *clef = metatool.words[0];
    return true;
}

// A region names its staves by slot within a staff list, while measures and trackers are looked up
// by staff number. This turns the one into the other.
int16_t ClefToolStaffAtSlot(uint16_t list, int16_t slot)
{
    return IULIST(list).GetInstFromSlot(slot, kAnySlotKind);
}

// True for a mid-measure clef alone: its keyHigh is the id of the clef list that holds it. The
// item made for a measure's own clef has keyHigh 0, so code that loads a CLEFLIST from keyHigh has
// to pass this test first.
bool IsClefHandle(const SELECTIONS& item)
{
    return item.itemKind == kClefHandleKind && item.keyHigh != 0;
}

bool RespacesAfterClefEdits()
{
    return (GetArticulationEditFlags() & kEditFlagRespaceClefs) != 0;
}

// A measure's own clef: the item made for it when it is edited.
bool IsMeasureClefItem(SELECTIONS* item)
{
    if (!item || item->itemKind != kClefHandleKind || item->keyHigh != 0)
        return false;
    // The kind and a zero keyHigh are not enough; the item must also carry the data that
    // EditClefItem attaches with measureClef set. SetClefOfItem relies on this, as it takes staff
    // and measure from that data.
    const INSTMEASPOS* aux = dynamic_cast<const INSTMEASPOS*>(item->GetAuxData());
    return aux && aux->measureClef;
}

// Respacing with automatic spacing switched on for the one call.
uint16_t RespaceForced(int16_t first, int16_t last, int16_t staff)
{
    // The option belongs to the whole program, so its earlier value is put back after the call
    // whether it was on or off.
    const uint8_t kept = GetProgramOption(kOptionAutoMusicSpacing);
    SetProgramOption(kOptionAutoMusicSpacing, 1);
    const uint16_t result = AutoRespaceMeasures(first, last, staff);
    SetProgramOption(kOptionAutoMusicSpacing, kept);
    return result;
}

// The page x of an entry in its cell.
int32_t ClefEntryPageX(const IMTRACKER& cell, const CLEFENUM& entry)
{
    // With the cell's left edge at 1000, a measure position of 300 and an offset of -20, the clef
    // stands at page x 1280. The entry's offset is added after the conversion because it is a
    // distance on the page, not a musical position.
    return cell.left + VduToMeasPos(cell.staff, cell.measure, entry.clefVdu, cell.system, 0, 0) + entry.offset;
}

}  // namespace

bool IsPaletteClef(int16_t clef)
{
    return clef >= 0 && clef < kClefPaletteSize;
}

// Copies only from data of the same type. Other data leaves this object unchanged and answers
// false.
bool INSTMEASPOS::AssignFrom(const SELAUXDATA& other)
{
    const INSTMEASPOS* same = dynamic_cast<const INSTMEASPOS*>(&other);
    if (!same)
        return false;
    *this = *same;
    return true;
}

void SetClefDialogRunner(ClefDialogRunner runner)
{
    // Null puts the standard dialog back, so the pointer stays callable.
    theClefDialogRunner = runner ? runner : RunClefDialog;
}

ClefTool* ClefTool::Instance()
{
    // Null when the table has no tool under this id or holds one of another class.
    return dynamic_cast<ClefTool*>(ToolTable::FindTool(STID_Clef));
}

// Gives the item's clef data, creating it on first use. Data of another type is replaced by a
// default INSTMEASPOS, so the answer is null for a null item but a caller can otherwise fill the
// fields at once. The pointer belongs to the item and must not outlive it.
INSTMEASPOS* ClefTool::GetClefAux(SELECTIONS* item)
{
    if (!item)
        return nullptr;
    if (!dynamic_cast<INSTMEASPOS*>(item->GetAuxData()))
        item->SetAuxData(INSTMEASPOS());
    return dynamic_cast<INSTMEASPOS*>(item->GetAuxData());
}

// Matches the handles to the clef lists of the measures now in the tracker list, in three passes:
// clear every item's valid flag, find or make an item for each entry and set its flag, then remove
// the items still without it. Reusing a found item keeps its mark, so a selection survives a
// rebuild unless the caller cleared it first. The answer is whether clef handles are present.
bool ClefTool::RebuildClefHandles(bool draw)
{
    for (SELECTIONS* item = NextSelection(nullptr, false, false); item; item = NextSelection(item, false, false))
        item->valid = false;
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    for (int32_t t = 0; trackers && t < trackers->GetTrackerCount(); ++t) {
        const IMTRACKER* cell = trackers->GetTracker(t);
        if (!cell)
            continue;
        GFHOLD holder;
        // A measure with a single clef has no list and so gets no handle; its clef is edited
        // through the item that EditClefItem makes.
        if (!holder.Load(uint16_t(cell->staff), uint16_t(cell->measure)) || !holder.HasClefList())
            continue;
        // The field has two meanings: with a clef list it is the list's id, without one it is the
        // clef itself. ChangeClef reads it the other way after the same test.
        const uint16_t listId = uint16_t(holder.clef);
        CLEFENUM entry;
        // Entry 0 gets no handle, so a list of three entries yields handles with keyLow 1 and 2.
        // That leaves keyLow 0 free to mark a handle whose entry was deleted.
        for (int16_t index = 1; holder.GetClefListEntry(index, &entry); ++index) {
            const int32_t found =
                FindSelection(-1, listId, uint16_t(index), kClefHandleKind, 0x7FFF, 0, nullptr, 0, 0x7FFF);
            SELECTIONS* item = nullptr;
            if (found >= 0) {
                item = GetSelectionAt(found);
                // The item is reused but its clef may have moved or changed since, so the picture
                // kept with it is dropped.
                item->DeleteCachedBitmap();
            } else {
                const int32_t made = NewSelection();
                item = made >= 0 ? GetSelectionAt(made) : nullptr;
                if (item)
                    item->marked = false;
            }
            if (!item)
                continue;
            item->valid = true;
            item->handleKind = theClefToolForItem ? 1 : 0;
            item->keyHigh = listId;
            item->keyLow = uint16_t(index);
            item->itemKind = kClefHandleKind;
            item->staff = cell->staff;
            item->measure = cell->measure;
            const int32_t pageX = ClefEntryPageX(*cell, entry);
            const int32_t pageY = cell->topLineY + entry.yOffset;
            item->pagePoint = POINT{pageX, pageY};
            // Both places are kept: the page point comes from the layout, and the device point is
            // where the handle is hit and dragged. The device point depends on the view, so it is
            // worked out anew at each rebuild.
            item->point = POINT{HandleVvpuToDevX(pageX), HandleVvpuToDevY(pageY)};
            INSTMEASPOS* aux = GetClefAux(item);
            aux->trackerIndex = t;
            aux->staffList = int16_t(cell->staffList);
            aux->slot = cell->slot;
            aux->staff = cell->staff;
            aux->measure = cell->measure;
            aux->position = entry.clefVdu;
            aux->measureClef = 0;
            item->drawnObject = FindClefDrawnObject(cell->staff, cell->measure, index, t, true);
        }
    }
    const bool any = GetSelectionCount(kClefHandleKind, false) > 0;
    if (any && draw)
        DrawSelections();
    // Runs from the end because a removal shifts the items behind it. Going forward, the item
    // after a removed one would be passed over.
    for (int32_t i = GetSelectionCount() - 1; i >= 0; --i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (item && !item->valid)
            RemoveSelectionAt(i);
    }
    return any;
}

// Changes the clef where the current region begins, with the dialog when clef is negative. Answers
// false for an empty region or when its first cell has no tracker in the current list. A region
// that starts past VDU 0 asks for a mid-measure change; one that starts at 0 changes the measure's
// own clef.
bool ClefTool::ChangeClefAtRegionStart(int16_t clef, const POINT* at)
{
    EREGION region;
    GetCurERegion(&region, false);
    if (region.IsVelmarRegionEmpty())
        return false;
    const int16_t staff = ClefToolStaffAtSlot(region.GetIUList(), region.GetStartSlot());
    const int16_t measure = region.GetStartMeas();
    IMTRACKER cell;
    const int32_t index = FindStaffTracker(staff, measure, &cell);
    if (index < 0)
        return false;
    GFHOLD holder;
    const bool hasHolder = holder.Load(uint16_t(staff), uint16_t(measure));
    // The place only counts inside the region's first cell.
    IMTRACKER hit;
    const bool inCell = at && HitTestStaffTrackers(*at, &hit, 0, false, false) == index;
    return ChangeClef(clef, hasHolder ? &holder : nullptr, index, inCell ? at : nullptr, region.GetStartVDU(),
                      region.GetStartVDU() > 0, true);
}

// Builds a request from the cell's present settings, lets the dialog alter it when clef is
// negative, and applies it in one undo edit. A given point takes precedence over position for a
// mid-measure clef. With rebuild the handles are renewed and a region that was empty on entry is
// emptied again.
bool ClefTool::ChangeClef(int16_t clef, const GFHOLD* holder, int32_t trackerIndex, const POINT* point,
                          int32_t position, bool midMeasure, bool rebuild)
{
    // Noted before anything else because SetCurERegionSlots below fills the current region, after
    // which the question could no longer be answered.
    const bool regionWasEmpty = IsCurERegionEmpty();
    IMTRACKER cell;
    if (!GetTrackerAt(trackerIndex, &cell))
        return false;
    ClefChangeRequest request;
    int16_t showMode = 0;
    int16_t percent = ClefChangePercent;
    bool optionFlag = false;
    // Starts from the clef in force at the position, so the dialog opens on what is there now. A
    // holder with a single clef overrides this with that clef.
    request.clef = GetClefAtPosition(cell.staff, cell.measure, position);
    if (holder) {
        if (!holder->HasClefList())
            request.clef = holder->clef;
        showMode = holder->GetClefShowMode();
        percent = holder->clefPercent;
        optionFlag = (holder->flag & kFrameHolderClefShown) != 0;
    }
    request.showMode = showMode;
    request.percent = percent;
    request.optionFlag = optionFlag;
    request.midMeasure = midMeasure;
    request.firstMeasure = cell.measure;
    request.lastMeasure = cell.measure;
    EREGION region;
    GetCurERegion(&region, false);
    const bool useRegion = !regionWasEmpty && region.IsValid();
    if (useRegion) {
        request.firstMeasure = region.GetStartMeas();
        request.lastMeasure = std::max(region.GetEndMeas(), region.GetStartMeas());
    }
    // With no usable region, or with one that is exactly one whole measure, the new clef runs on
    // to the next clef change. A region of several measures or of part of a measure keeps the
    // change inside its bounds.
    const bool oneWholeMeasure =
        !useRegion || (request.firstMeasure == request.lastMeasure && region.IsWholeMeasures());
    request.mode = oneWholeMeasure ? kClefChangeToNextChange : kClefChangeRegionOnly;
    const bool fromDialog = clef < 0;
    if (fromDialog) {
        // A cancelled dialog leaves here before the undo edit is opened and before region and
        // scale are touched, so nothing has to be undone.
        if (!theClefDialogRunner(request))
            return false;
    } else {
        request.clef = clef;
    }
    StartUndoEdit(fromDialog ? kUndoClefDialog : kUndoClefDirect, 0, GetToolID(), nullptr, 0, nullptr);
    // The region covers the chosen measures from their start to their end.
    const uint16_t list = useRegion ? region.GetIUList() : cell.staffList;
    const int16_t startSlot = useRegion ? region.GetStartSlot() : cell.slot;
    const int16_t endSlot = useRegion ? region.GetEndSlot() : cell.slot;
    // The dialog may name a measure past the end of the piece. With 40 measures, a last measure of
    // 99 becomes 40.
    const int16_t last = std::min<int16_t>(request.lastMeasure, GetMeasureCount());
    SetCurERegionSlots(list, startSlot, request.firstMeasure, 0, endSlot, last, INT32_MAX);
    ExpandCurERegionToWholeMeasures();
    const float keptScale = GlobalGState.GetScale();
    // The conversions between device and page units below depend on the global scale, so it is set
    // to that of the clicked cell. Both factors are percentages: a system at 80 and a staff at 50
    // give 40. Both branches at the end put the kept scale back.
    GlobalGState.SetScale(cell.systemScale * cell.staffScale / 100.0f, false, true);
    EREGION target;
    if (request.midMeasure) {
        int32_t at = position;
        if (point) {
            ClefPositioning positioning;
            positioning.width = cell.width;
            // The device x becomes a page x, then a distance from the cell's left edge, then a
            // VDU. The click lies in one cell, so the measures are narrowed to that cell whatever
            // the dialog or region said.
            at = PositionToVdu(positioning, HandleDevToVvpuX(point->x) - cell.left, cell.staff, cell.measure);
            request.firstMeasure = cell.measure;
            request.lastMeasure = cell.measure;
        }
        target = EREGION(cell.staffList, cell.staff, request.firstMeasure, at, cell.staff, request.firstMeasure,
                         INT32_MAX);
    } else {
        // The region set above serves as the target. Should it come out empty or invalid, a target
        // on the cell's own staff, from the first measure's start, takes its place.
        GetCurERegion(&target, false);
        if (target.IsVelmarRegionEmpty() || !target.IsValid())
            target = EREGION(cell.staffList, cell.staff, request.firstMeasure, 0, cell.staff, last, INT32_MAX);
    }
    const int16_t reached = ApplyClefChange(target, request.mode, request.clef, request.showMode,
                                            request.midMeasure ? ClefChangePercent : request.percent,
                                            request.optionFlag, kClefDefaultOffsetMarker, 0);
    // A clef change at a barline is by custom drawn before it, at the end of the preceding
    // measure, so that measure needs new spacing as well. Measure 1 has none before it.
    if (request.firstMeasure > 1)
        RespaceForced(int16_t(request.firstMeasure - 1), int16_t(request.firstMeasure - 1), 0);
    if (request.midMeasure) {
        if (RespacesAfterClefEdits()) {
            AutoRespaceMeasures(request.firstMeasure, request.firstMeasure, cell.staff);
            UpdateDocumentViews(kClefToolFullUpdate);
        } else {
            UpdateDocumentViews(kClefToolFullUpdateUnspaced);
        }
        // The respacing stands before this line, so one undo takes back the clef and the spacing
        // together.
        EndUndoEdit(0, 0);
        GlobalGState.SetScale(keptScale, false, true);
        // The widths stay, but the measures from the clef on show their
        // notes on other lines: they are drawn again, not replayed.
        RedrawMeasureRange(cell.staff, cell.measure, std::max(reached, cell.measure));
    } else {
        EndUndoEdit(0, 0);
        GlobalGState.SetScale(keptScale, false, true);
        UpdateDocumentViews(0);
    }
    if (rebuild) {
        ClearSelections(true);
        RebuildClefHandles(false);
        if (regionWasEmpty)
            ClearCurERegion();
    }
    return true;
}

// Looks for the drawn clef among the reports of one tracker and answers 0 when there is none. A
// clef may be drawn in one measure and belong to another: a report with measure 4 and clefMeasure
// 5 matches measure 5, while clefMeasure -1 means it belongs to the measure it is drawn in. The
// entry index counts for mid-measure clefs alone.
uint32_t ClefTool::FindClefDrawnObject(int16_t staff, int16_t measure, int16_t entryIndex, int32_t trackerIndex,
                                       bool midMeasure)
{
    const IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers)
        return 0;
    for (const Clef_Object& report : trackers->GetClefReports(trackerIndex))
        if (report.staff == staff && (report.midMeasure != 0) == midMeasure &&
            (report.clefMeasure == -1 ? report.measure : report.clefMeasure) == measure &&
            (!midMeasure || report.entryIndex == entryIndex))
            return report.displayObjectId;
    return 0;
}

uint32_t ClefTool::FindClefDrawnObjectAt(int16_t staff, int16_t measure, int16_t entryIndex, bool midMeasure)
{
    IMTRACKER cell;
    const int32_t index = FindStaffTracker(staff, measure, &cell);
    return index < 0 ? 0 : FindClefDrawnObject(staff, measure, entryIndex, index, midMeasure);
}

// Selects the clef a report stands for, and for a measure's own clef also opens the dialog, unless
// the call comes from a context menu, whose command does the editing later. A mid-measure clef is
// selected by marking its handle; a measure's own clef has no handle, so an item is made for it.
bool ClefTool::EditClefItem(const ITEMREF& item, bool fromContextMenu)
{
    const auto* report = dynamic_cast<const Clef_Object*>(item.report);
    if (!report)
        return true;
    IMTRACKER cell;
    int16_t staff = report->staff;
    int16_t measure = report->measure;
    if (GetTrackerAt(item.index, &cell)) {
        staff = cell.staff;
        measure = cell.measure;
    }
    // The report names the measure it is drawn in, but the edit must go to the measure the clef
    // belongs to when that is given.
    if (report->clefMeasure > 0)
        measure = report->clefMeasure;
    if (report->midMeasure) {
        ClearSelections(true);
        RebuildClefHandles(true);
        const uint16_t listId = ClefListIdOf(staff, measure);
        // The handles exist only after the rebuild above, so the one for this report is sought by
        // list id and entry number. Staff and measure are compared as well, so the mark goes to
        // the handle in the clicked cell.
        for (SELECTIONS* handle = NextSelection(nullptr, false, true); handle;
             handle = NextSelection(handle, false, true))
            if (IsClefHandle(*handle) && handle->keyHigh == listId && handle->keyLow == uint16_t(report->entryIndex) &&
                handle->staff == staff && handle->measure == measure)
                handle->marked = true;
        DrawSelections();
        return true;
    }
    ClearSelections(true);
    const int32_t made = NewSelection();
    SELECTIONS* clefItem = made >= 0 ? GetSelectionAt(made) : nullptr;
    if (!clefItem)
        return true;
    clefItem->itemKind = kClefHandleKind;
    clefItem->marked = true;
    clefItem->valid = true;
    // A keyHigh of 0 together with measureClef set below is what IsMeasureClefItem looks for. With
    // a list id here the item would pass for a mid-measure handle.
    clefItem->keyHigh = 0;
    clefItem->keyLow = uint16_t(report->entryIndex);
    clefItem->handleKind = 1;
    clefItem->staff = staff;
    clefItem->measure = measure;
    clefItem->drawnObject = FindClefDrawnObjectAt(staff, measure, 0, false);
    INSTMEASPOS* aux = GetClefAux(clefItem);
    aux->trackerIndex = item.index;
    aux->staffList = int16_t(cell.staffList);
    aux->slot = cell.slot;
    aux->staff = staff;
    aux->measure = measure;
    aux->position = 0;
    aux->measureClef = 1;
    if (!fromContextMenu)
        SetClefOfItem(clefItem, -1);
    return true;
}

// Changes a measure's own clef through the item EditClefItem made for it; for a handle or null it
// does nothing. A clef of 0 or more is applied directly with the measure's present settings, a
// negative one opens the dialog.
void ClefTool::SetClefOfItem(SELECTIONS* item, int16_t clef)
{
    if (!IsMeasureClefItem(item))
        return;
    // Copied rather than pointed to, so the steps after the dialog do not depend on the item still
    // being there.
    const INSTMEASPOS aux = *GetClefAux(item);
    GFHOLD holder;
    const bool hasHolder = holder.Load(uint16_t(aux.staff), uint16_t(aux.measure));
    ClefChangeRequest request;
    request.clef = GetClefAtPosition(aux.staff, aux.measure, 0);
    request.firstMeasure = aux.measure;
    request.lastMeasure = aux.measure;
    request.mode = kClefChangeToNextChange;
    request.percent = ClefChangePercent;
    if (hasHolder) {
        request.showMode = holder.GetClefShowMode();
        request.percent = holder.clefPercent;
        request.optionFlag = (holder.flag & kFrameHolderClefShown) != 0;
    }
    const bool fromDialog = clef < 0;
    if (fromDialog) {
        if (!theClefDialogRunner(request))
            return;
    } else {
        request.clef = clef;
    }
    // A mid-measure placement chosen for a measure's own clef starts just
    // after the measure's start.
    constexpr int32_t kMidMeasureStart = 10;
    const int32_t position = request.midMeasure ? kMidMeasureStart : 0;
    StartUndoEdit(fromDialog ? kUndoClefDialog : kUndoClefDirect, 0, GetToolID(), nullptr, 0, nullptr);
    // The last measure is raised to the first and then held to the piece's length: first 5 with
    // last 3 gives 5, and last 99 in a piece of 40 measures gives 40.
    const int16_t last = std::min<int16_t>(std::max(request.lastMeasure, request.firstMeasure), GetMeasureCount());
    const EREGION target(uint16_t(aux.staffList), aux.staff, request.firstMeasure, position, aux.staff, last,
                         INT32_MAX);
    ApplyClefChange(target, request.mode, request.clef, request.showMode, request.percent, request.optionFlag,
                    kClefDefaultOffsetMarker, 0);
    EndUndoEdit(0, 0);
    UpdateDocumentViews(0);
}

// Edits the first marked mid-measure clef in one of three ways. A clef of 0 or more simply
// replaces the entry's clef. A negative one opens the entry's dialog, which either changes the
// entry in place or, through asChange, leads on to the general clef dialog and a new change. A
// cancel in either dialog returns with nothing stored.
void ClefTool::EditSelectedMidMeasureClef(int16_t clef)
{
    SELECTIONS* first = NextSelection(nullptr, true, true);
    while (first && !IsClefHandle(*first))
        first = NextSelection(first, true, true);
    if (!first)
        return;
    // A copy, because the selection items are cleared and rebuilt by the end, while list id,
    // staff, measure and point are needed throughout.
    const SELECTIONS handle = *first;
    const uint16_t listId = handle.keyHigh;
    const uint16_t index = handle.keyLow;
    CLEFLIST list(listId);
    // The handle may name an entry its list no longer has.
    if (index >= list.GetCount())
        return;
    CLEFENUM entry = list[index];
    if (clef >= 0) {
        entry.clef = clef;
        StartUndoEdit(kUndoClefDirect, 0, GetToolID(), nullptr, 0, nullptr);
        list[index] = entry;
        list.Save(listId);
        EndUndoEdit(0, 0);
    } else {
        bool asChange = false;
        if (!EditMidMeasureClefEntry(&entry, &asChange, handle.staff, handle.measure))
            return;
        if (asChange) {
            ClefChangeRequest request;
            request.clef = entry.clef;
            request.midMeasure = true;
            request.firstMeasure = handle.measure;
            request.lastMeasure = handle.measure;
            request.mode = kClefChangeToNextChange;
            EREGION region;
            GetCurERegion(&region, false);
            // A usable region widens the change to its measures and keeps it within them. Without
            // one the change covers the handle's measure and runs to the next clef change.
            if (!region.IsVelmarRegionEmpty() && region.IsValid()) {
                request.firstMeasure = region.GetStartMeas();
                request.lastMeasure = std::max(region.GetEndMeas(), region.GetStartMeas());
                request.mode = kClefChangeRegionOnly;
            }
            request.showMode = entry.GetShowMode();
            request.percent = entry.percent;
            request.optionFlag = (entry.flags & kClefEntryShownAtStart) != 0;
            if (!theClefDialogRunner(request))
                return;
            int32_t position = 0;
            IMTRACKER cell;
            const INSTMEASPOS* aux = dynamic_cast<const INSTMEASPOS*>(handle.GetAuxData());
            if (request.midMeasure && aux && GetTrackerAt(aux->trackerIndex, &cell)) {
                // Where the handle shows the clef in the measure.
                ClefPositioning positioning;
                positioning.width = cell.width;
                position = PositionToVdu(positioning, HandleDevToVvpuX(handle.point.x) - cell.left, cell.staff,
                                         cell.measure);
            }
            // A mid-measure clef stays in the handle's measure whatever range the dialog gave. A
            // clef at the start takes the dialog's range, held to the piece's length.
            const int16_t firstMeasure = request.midMeasure ? handle.measure : request.firstMeasure;
            const int16_t lastMeasure =
                std::min<int16_t>(std::max(request.lastMeasure, firstMeasure), GetMeasureCount());
            const uint16_t staffList = aux ? uint16_t(aux->staffList) : 0;
            StartUndoEdit(kUndoClefDirect, 0, GetToolID(), nullptr, 0, nullptr);
            const EREGION target(staffList, handle.staff, firstMeasure, position, handle.staff,
                                 request.midMeasure ? firstMeasure : lastMeasure, INT32_MAX);
            ApplyClefChange(target, request.mode, request.clef, request.showMode, request.percent,
                            request.optionFlag, kClefDefaultOffsetMarker, 0);
            EndUndoEdit(0, 0);
            UpdateDocumentViews(0);
        } else {
            StartUndoEdit(kUndoClefDirect, 0, GetToolID(), nullptr, 0, nullptr);
            list[index] = entry;
            list.Save(listId);
            // An entry at VDU 0 stands at the measure's start, so it is also saved as the list's
            // first entry.
            if (entry.clefVdu == 0)
                SaveFirstClefEntry(listId, entry);
            // The edit may have changed the entry's position, so the list is put in order before
            // it is tested for holding just a single clef. Both steps stay inside the undo edit,
            // so one undo restores the list as it was.
            NormalizeStoredClefList(listId, false);
            CollapseSingleClefList(handle.staff, handle.measure);
            EndUndoEdit(0, 0);
        }
    }
    // The updates may change the current tracker, so it is kept and set again. The handles are
    // rebuilt last, once the new layout stands.
    const int32_t keptTracker = GetCurrentTracker();
    UpdateDocumentViews(kClefToolFullUpdate);
    UpdateDocumentViews(kClefToolLocalUpdate);
    SetCurrentTracker(keptTracker);
    ClearSelections(true);
    RebuildClefHandles(false);
}

// Moves the marked mid-measure clefs by a device distance. With commit the changed lists are
// saved; without it the stored clefs stay as they were and, with moveHandles, just the handles
// move, which is how a drag shows its progress. The caller opens the undo edit.
void ClefTool::OffsetSelectedClefs(int32_t dx, int32_t dy, bool commit, bool moveHandles)
{
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (!IsClefHandle(*item) || !item->GetAuxData())
            continue;
        const INSTMEASPOS* aux = GetClefAux(item);
        IMTRACKER cell;
        if (!GetTrackerAt(aux->trackerIndex, &cell))
            continue;
        int32_t vvpuX = 0;
        int32_t vvpuY = 0;
        // Snapping gives two results: the distance in page units for the entry, and the device
        // distance that was really used. The handle is moved by the latter so that it stays with
        // its clef.
        const int32_t usedX = SnapDeviceDeltaX(dx, &vvpuX);
        const int32_t usedY = SnapDeviceDeltaY(dy, &vvpuY);
        CLEFLIST list(item->keyHigh);
        if (item->keyLow >= list.GetCount())
            continue;
        CLEFENUM& entry = list[item->keyLow];
        int32_t movement = vvpuX;
        // Works on an existing page offset before the musical position. A movement no larger than
        // the offset changes the offset alone: offset 10 moved by -4 leaves 6. A larger one
        // absorbs the offset and moves the position instead: offset 4 moved by -10 leaves offset 0
        // and a movement of -6, offset 4 moved by 10 a movement of 14.
        if (entry.offset != 0 && movement != 0) {
            const bool otherWay = (movement > 0) != (entry.offset > 0);
            if (otherWay && std::abs(movement) > std::abs(entry.offset)) {
                movement += entry.offset;
                entry.offset = 0;
            } else if (!otherWay && std::abs(movement) > std::abs(entry.offset)) {
                movement += entry.offset;
                entry.offset = 0;
            } else {
                entry.offset = int16_t(entry.offset + movement);
                movement = 0;
            }
        }
        if (entry.offset == 0 && movement != 0) {
            const int32_t x = VduToMeasPos(cell.staff, cell.measure, entry.clefVdu, cell.system, 0, 0) + movement;
            ClefPositioning positioning;
            positioning.width = cell.width;
            int32_t vdu = PositionToVdu(positioning, x, cell.staff, cell.measure);
            // The position is held between the measure's start and its duration, and within the 16
            // bits of clefVdu. In a measure lasting 4096, a drag to 5000 is stored as 4096 and one
            // to -30 as 0.
            vdu = std::min(vdu, TIMESIG(cell.staff, cell.measure).GetMeasureDuration());
            entry.clefVdu = int16_t(std::clamp<int32_t>(vdu, 0, INT16_MAX));
        }
        bool movedVertically = false;
        // Height changes only for an entry with this flag. For others the vertical part of the
        // movement is dropped, for the entry and its handle alike.
        if ((entry.flags & kClefEntryChangeOption) && vvpuY != 0) {
            entry.yOffset = int16_t(entry.yOffset + vvpuY);
            movedVertically = true;
        }
        if (commit) {
            list.Save(item->keyHigh);
            if (entry.clefVdu == 0)
                SaveFirstClefEntry(item->keyHigh, entry);
        }
        if (moveHandles)
            item->OffsetDevicePosition(usedX, movedVertically ? usedY : 0);
    }
}

// Removes the entry of each marked handle and renumbers the handles behind it in the same list.
// With entries 1, 2 and 3 marked, removing 1 turns the other two into 1 and 2, so the next step
// again removes the right entry. Undo, collapsing the list and redrawing are left to the caller.
void ClefTool::DeleteSelectedClefEntries()
{
    for (int32_t i = 0; i < GetSelectionCount(); ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        // The scan runs over the items by index while marks and numbers change; a keyLow of 0
        // shows that an item's entry has already been removed.
        if (!item || !item->marked || !IsClefHandle(*item) || item->keyLow == 0)
            continue;
        const uint16_t listId = item->keyHigh;
        const uint16_t index = item->keyLow;
        CLEFLIST list(listId);
        if (index < list.GetCount()) {
            list.RemoveAt(index);
            list.Save(listId);
        }
        // The item no longer names an entry.
        item->keyLow = 0;
        item->marked = false;
        for (SELECTIONS* other = NextSelection(nullptr, false, false); other;
             other = NextSelection(other, false, false))
            if (other != item && IsClefHandle(*other) && other->keyHigh == listId && other->staff == item->staff &&
                other->measure == item->measure && other->keyLow > index)
                --other->keyLow;
    }
}

void ClefTool::DeleteMidMeasureClef()
{
    const SELECTIONS* first = NextSelection(nullptr, true, true);
    // A measure's own clef is no handle and ends the call here, so the delete command leaves it in
    // place.
    if (!first || !IsClefHandle(*first))
        return;
    // Taken out now, because the selection items are cleared further down and the pointer would
    // then be of no use.
    const int16_t staff = first->staff;
    const int16_t measure = first->measure;
    StartUndoEdit(kUndoClefDelete, 0, GetToolID(), nullptr, 0, nullptr);
    DeleteSelectedClefEntries();
    // Comes after the removal: a list left with a single clef is no longer needed as a list.
    CollapseSingleClefList(staff, measure);
    bool redrawn = false;
    if (RespacesAfterClefEdits()) {
        const uint16_t result = AutoRespaceMeasures(measure, measure, staff);
        if (result & kSpacedWidthChanged) {
            ClearSelections(true);
            UpdateDocumentViews(kClefToolFullUpdate);
            redrawn = true;
        }
        IMTRACKER cell;
        if ((result & kSpacedChartChanged) && FindStaffTracker(staff, measure, &cell) >= 0) {
            ClearSelections(true);
            RedrawStaffMeasure(measure);
            redrawn = true;
        }
    }
    EndUndoEdit(0, 0);
    ClearSelections(redrawn);
    // With respacing off, or with a result that set neither flag, nothing has been drawn yet. The
    // range starts one measure early, since a clef at the start of this measure can be drawn in
    // the one before.
    if (!redrawn)
        RedrawMeasureRange(staff, int16_t(measure - 1), measure);
    RebuildClefHandles(redrawn);
}

// Redraws a staff's measures first to last. In scroll view, when the first tracker stands before
// the range, just the cells of the range that have a tracker are redrawn. In other cases the page
// update runs, with the current tracker kept across it. A first of 0, which callers pass for
// measure 1, is allowed.
void ClefTool::RedrawMeasureRange(int16_t staff, int16_t first, int16_t last)
{
    IMTRACKER head;
    const bool scroll = GetCurrentViewMode() == kScrollViewMode;
    if (scroll && GetTrackerAt(0, &head) && head.measure < first) {
        // Counted in 32 bits: a 16-bit count wraps past measure 32767 and a
        // range ending there would never end.
        for (int32_t at = std::max<int16_t>(first, 1); at <= last; ++at) {
            const int16_t measure = int16_t(at);
            IMTRACKER cell;
            if (FindStaffTracker(staff, measure, &cell) >= 0)
                RedrawCell(staff, measure);
        }
    } else {
        const int32_t keptTracker = GetCurrentTracker();
        UpdateDocumentViews(kClefToolPageUpdate);
        SetCurrentTracker(keptTracker);
    }
    UpdateDocumentViews(kClefToolLocalUpdate);
}

void ClefTool::NudgeClefs(int32_t dx, int32_t dy)
{
    // The handles are erased while their items still hold the old places; after the move the items
    // would point to the new ones.
    EraseSelections();
    StartUndoEdit(kUndoClefNudge, 0, GetToolID(), nullptr, 0, nullptr);
    OffsetSelectedClefs(dx, dy, true, true);
    int16_t staff = 0, first = 0, last = 0;
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (!IsClefHandle(*item))
            continue;
        // A nudge can carry a clef past another in its list or to the measure's start, so the
        // stored list is put in order and tested for a single clef after the move.
        NormalizeStoredClefList(item->keyHigh, false);
        CollapseSingleClefList(item->staff, item->measure);
        staff = item->staff;
        first = first == 0 ? int16_t(item->measure - 1) : std::min<int16_t>(first, int16_t(item->measure - 1));
        last = std::max(last, item->measure);
    }
    EndUndoEdit(0, 0);
    // Staff 0 means that no marked item was a clef handle, so there is nothing to redraw.
    if (staff != 0)
        RedrawMeasureRange(staff, first, last);
    DrawSelections();
}

// Carries out a menu command on the first marked item or, with none marked, on the start of the
// region. Answers false for a command it does not know, such as the one the menu gives when
// nothing was picked.
bool ClefTool::DoClefContextCommand(int32_t command)
{
    SELECTIONS* first = NextSelection(nullptr, true, true);
    const bool measureClef = IsMeasureClefItem(first);
    // Commands 1 to 18 name the clefs directly, one higher than the clef number: command 1 sets
    // clef 0 and command 18 sets clef 17, without a dialog.
    if (command >= 1 && command <= 18) {
        if (!first)
            ChangeClefAtRegionStart(int16_t(command - 1));
        else if (measureClef)
            SetClefOfItem(first, int16_t(command - 1));
        return true;
    }
    if (command == kClefToolCommandSetMeasureClef) {
        if (measureClef)
            SetClefOfItem(first, -1);
        return true;
    }
    if (command == kClefToolCommandDeleteClef) {
        if (first) {
            DeleteMidMeasureClef();
            DrawSelections();
        }
        return true;
    }
    if (command == kClefToolCommandChangeClef) {
        // A picked mid-measure clef is changed where it stands, region or
        // not; without one the command works on the region's start.
        if (first && IsClefHandle(*first))
            EditSelectedMidMeasureClef(-1);
        else
            ChangeClefAtRegionStart(-1);
        return true;
    }
    return false;
}

// Picks the submenu by what is selected: one for a measure's own clef, one for a mid-measure clef,
// and one for a region when PrepareContextSelection finds or makes something to work on. With none
// of these, or when the menu cannot be built, the answer is kNoCommand, the same as when the user
// picks nothing.
int32_t ClefTool::ShowClefContextMenu(HWND owner, POINT point, bool fromKeyboard)
{
    constexpr int32_t kNoCommand = 83;
    const SELECTIONS* first = NextSelection(nullptr, true, true);
    int32_t submenu = 0;
    if (first)
        submenu = first->keyHigh == 0 ? 48 : 49;
    else if (PrepareContextSelection(point, fromKeyboard))
        submenu = 50;
    if (submenu == 0)
        return kNoCommand;
    ContextPopupMenu menu;
    if (!menu.Init(owner, point, submenu))
        return kNoCommand;
    return menu.Track(kNoCommand);
}

bool ClefTool::OnContextMenu(const TM_MOUSECLICK_DATA& click)
{
    POINT point{click.x, click.y};
    // From the keyboard the pointer's place says nothing, so the menu opens at the first marked
    // item. With the mouse, a handle under the pointer becomes the sole marked one first, because
    // both the submenu and the command go by the first marked item.
    if (click.fromKeyboard) {
        if (const SELECTIONS* first = NextSelection(nullptr, true, true))
            point = first->point;
    } else if (SELECTIONS* handle = HitTestSelections(point, false)) {
        EraseSelections();
        UnmarkAllSelections();
        handle->marked = true;
        DrawSelections();
    }
    DoClefContextCommand(ShowClefContextMenu(click.window, point, click.fromKeyboard != 0));
    return true;
}

bool ClefTool::OnRightMouseDown(const TM_MOUSECLICK_DATA& click)
{
    // The press is consumed, so the base class does not act on it and the handle is still there
    // when the context menu comes.
    if (HitTestSelections(POINT{click.x, click.y}, false))
        return true;
    return EditSelectTool::OnRightMouseDown(click);
}

// Puts the key's clef on the whole current region. Answers true even when the key has no palette
// clef, as the keystroke counts as used up either way.
bool ClefTool::PlaceMetatoolClefOverRegion(uint16_t metaKey)
{
    int16_t clef = 0;
    if (!ClefOfMetatool(metaKey, &clef))
        return true;
    EREGION region;
    GetCurERegion(&region, false);
    GFHOLD holder;
    int16_t showMode = 0;
    int16_t percent = ClefChangePercent;
    bool optionFlag = false;
    const int16_t staff = ClefToolStaffAtSlot(region.GetIUList(), region.GetStartSlot());
    // The holder's settings belong to the measure's own clef, so they carry over only when the
    // region starts at the measure's start. A region that starts later uses the defaults above.
    if (region.GetStartVDU() == 0 && holder.Load(uint16_t(staff), uint16_t(region.GetStartMeas()))) {
        showMode = holder.GetClefShowMode();
        percent = holder.clefPercent;
        optionFlag = (holder.flag & kFrameHolderClefShown) != 0;
    }
    StartUndoEdit(kUndoClefMetatool, 0, GetToolID(), nullptr, 0, nullptr);
    ApplyClefChange(region, kClefChangeRegionOnly, clef, showMode, percent, optionFlag, kClefDefaultOffsetMarker, 0);
    bool redrawn = false;
    if (RespacesAfterClefEdits()) {
        const int16_t start = region.GetStartMeas();
        // A clef at a measure's start can need room in the measure before it. A region from the
        // start of measure 5 is respaced from measure 4, one from the middle of 5 from 5 itself,
        // and one from measure 1 from 1.
        const int16_t first = region.GetStartVDU() == 0 && start > 1 ? int16_t(start - 1) : start;
        const int16_t last = region.GetEndMeas();
        const uint16_t result = AutoRespaceMeasures(first, last, 0);
        if (result & kSpacedWidthChanged) {
            UpdateDocumentViews(kClefToolFullUpdate);
            redrawn = true;
        }
        if (result & kSpacedChartChanged) {
            IMTRACKER cell;
            if (first == last && FindStaffTracker(staff, first, &cell) >= 0) {
                RedrawStaffMeasure(first);
            } else {
                const int32_t keptTracker = GetCurrentTracker();
                UpdateDocumentViews(kClefToolFullUpdate);
                SetCurrentTracker(keptTracker);
            }
            redrawn = true;
        }
    }
    EndUndoEdit(0, 0);
    if (!redrawn) {
        const int32_t keptTracker = GetCurrentTracker();
        UpdateDocumentViews(kClefToolFullUpdate);
        SetCurrentTracker(keptTracker);
    }
    ClearSelections(true);
    RebuildClefHandles(false);
    return true;
}

// Places the key's clef at the clicked spot, valid to the next clef change. A click outside the
// staves, or a key without a palette clef, does nothing but still counts as handled. The current
// region is not used or altered.
bool ClefTool::PlaceMetatoolClefAtClick(uint16_t metaKey, const TM_MOUSECLICK_DATA& click)
{
    int16_t clef = 0;
    if (!ClefOfMetatool(metaKey, &clef))
        return true;
    IMTRACKER cell;
    if (HitTestStaffTrackers(POINT{click.x, click.y}, &cell, 0, false, false) < 0)
        return true;
    const int32_t x = HandleDevToVvpuX(click.x) - cell.left;
    ClefPositioning positioning;
    positioning.width = cell.width;
    const int32_t vdu = PositionToVdu(positioning, x, cell.staff, cell.measure);
    EREGION one(cell.staffList, cell.staff, cell.measure, vdu, cell.staff, cell.measure, INT32_MAX);
    StartUndoEdit(kUndoClefMetatool, 0, GetToolID(), nullptr, 0, nullptr);
    const int16_t reached = ApplyClefChange(one, kClefChangeToNextChange, clef, kClefShownWhenChanged,
                                            ClefChangePercent, false, kClefDefaultOffsetMarker, 0);
    bool redrawn = false;
    if (RespacesAfterClefEdits()) {
        const int16_t first = vdu == 0 && cell.measure > 1 ? int16_t(cell.measure - 1) : cell.measure;
        const uint16_t result = AutoRespaceMeasures(first, cell.measure, cell.staff);
        if (result & kSpacedWidthChanged) {
            UpdateDocumentViews(kClefToolFullUpdate);
            redrawn = true;
        }
        if (result & kSpacedChartChanged) {
            IMTRACKER again;
            if (reached <= cell.measure + 1 && FindStaffTracker(cell.staff, cell.measure, &again) >= 0) {
                RedrawStaffMeasure(cell.measure);
            } else {
                const int32_t keptTracker = GetCurrentTracker();
                UpdateDocumentViews(kClefToolFullUpdate);
                SetCurrentTracker(keptTracker);
            }
            redrawn = true;
        }
    }
    EndUndoEdit(0, 0);
    ClearSelections(true);
    if (!redrawn)
        RedrawMeasureRange(cell.staff, int16_t(cell.measure - 1), std::max(reached, cell.measure));
    RebuildClefHandles(false);
    return true;
}

bool ClefTool::OnActivate(int32_t kind)
{
    // Set before the rebuild below, which copies it into the handles.
    theClefToolForItem = kind == 2;
    EditSelectTool::OnActivate(kind);
    ClearSelections(true);
    RebuildClefHandles(true);
    return true;
}

bool ClefTool::OnDeactivate(int32_t kind)
{
    ClearSelections(true);
    EditSelectTool::OnDeactivate(kind);
    // No tracker stays current once the tool is gone.
    SetCurrentTracker(-1);
    return true;
}

// Order matters here: metatool keystrokes first, then keys for a region, then keys for marked
// handles, then the base class. With a region and marked handles both present, Enter therefore
// goes to the region.
bool ClefTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    if (!(key.keyCode & kVirtualKeyCodeBit))
        return false;
    if (IsMetatoolKeystroke(key))
        return true;
    if (!IsCurERegionEmpty()) {
        // The base class acts on the region for shifted keys, and the key counts as handled
        // whatever it answers.
        if (key.shift)
            return EditSelectTool::OnKeyDown(key) || true;
        if (key.keyCode == kClefToolKeyEnter) {
            // Enter is no handle key: once the dialog has run it is done.
            ChangeClefAtRegionStart(-1);
            return true;
        } else if (IsMetatoolKeystrokeEx(key, true) && !key.alt) {
            return PlaceMetatoolClefOverRegion(MetatoolKeyFromMessage(key, true));
        }
    }
    // The arrow keys and Delete belong to the tool only while a clef handle is marked; otherwise
    // they pass to the base class. An arrow moves the clefs by one device unit, before snapping.
    const bool anyHandle = GetSelectionCount(kClefHandleKind, false) > 0;
    const bool anyMarked = GetSelectionCount(kClefHandleKind, true) > 0;
    if (anyHandle && anyMarked) {
        switch (key.keyCode) {
        case kClefToolKeyLeft:
            NudgeClefs(-1, 0);
            return true;
        case kClefToolKeyUp:
            NudgeClefs(0, -1);
            return true;
        case kClefToolKeyRight:
            NudgeClefs(1, 0);
            return true;
        case kClefToolKeyDown:
            NudgeClefs(0, 1);
            return true;
        case kClefToolKeyDelete:
            DeleteMidMeasureClef();
            return true;
        default:
            break;
        }
    }
    return EditSelectTool::OnKeyDown(key);
}

// Handles a press on a clef handle: with Control it does no more than clear the region, a double
// click edits the clef, and a plain press selects it and follows the drag. The drag shows its
// progress through the handles alone, and the lists are changed once at its end.
bool ClefTool::DragClefHandle(SELECTIONS* handle, const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    EraseSelections();
    RedrawSelection();
    ClearCurERegion();
    DrawSelections();
    if (click.control)
        return true;
    if (click.doubleClick) {
        // A double click on a mid-measure clef edits that clef alone.
        UnmarkAllSelections();
        handle->marked = true;
        EditSelectedMidMeasureClef(-1);
        return true;
    }
    SelectSelectionItem(handle, click.shift != 0);
    // A copy, since the rebuild after the drag can remove the item while its list, staff and
    // measure are still needed.
    const SELECTIONS grabbed = *handle;
    const INSTMEASPOS* aux = dynamic_cast<const INSTMEASPOS*>(grabbed.GetAuxData());
    IMTRACKER cell;
    if (!aux || !GetTrackerAt(aux->trackerIndex, &cell))
        return true;
    const float keptScale = GlobalGState.GetScale();
    GlobalGState.SetScale(cell.systemScale * cell.staffScale / 100.0f, false, true);
    DrawSelections();
    ClefDragger dragger(this, click.window);
    const bool moved = dragger.Track(point, kTrackConstrainWithShift);
    DrawSelections();
    if (moved) {
        StartUndoEdit(kUndoClefDrag, 0, GetToolID(), nullptr, 0, nullptr);
        // Applies the whole distance from the press in one go, as the steps of the drag saved
        // nothing: a drag from x 100 to 130 moves the clef by 30. The handles have followed
        // already and are rebuilt below, so they are not moved again.
        OffsetSelectedClefs(dragger.current.x - point.x, dragger.current.y - point.y, true, false);
        NormalizeStoredClefList(grabbed.keyHigh, false);
        CollapseSingleClefList(grabbed.staff, grabbed.measure);
        EndUndoEdit(0, 0);
        ClearSelections(false);
        RebuildClefHandles(false);
        RedrawMeasureRange(grabbed.staff, int16_t(grabbed.measure - 1), grabbed.measure);
    }
    GlobalGState.SetScale(keptScale, false, true);
    return true;
}

bool ClefTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    // The key held during the click decides first, so a metatool click places its clef even when
    // it lands on an existing handle.
    if (click.heldKey != 0)
        return PlaceMetatoolClefAtClick(uint16_t(click.heldKey), click);
    const POINT point{click.x, click.y};
    // Handles come before staves, because a handle lies within a staff's cell and the press would
    // otherwise count as one on the staff.
    if (SELECTIONS* handle = HitTestSelections(point, false))
        return DragClefHandle(handle, click);
    UnmarkAllSelections();
    IMTRACKER cell;
    const int32_t index = HitTestStaffTrackers(point, &cell, 0, false, false);
    if (index >= 0) {
        SetCurrentTracker(index);
        // The clicked point goes along, but ChangeClefAtRegionStart uses it only when it lies in
        // the region's first cell.
        if (click.doubleClick)
            return ChangeClefAtRegionStart(-1, &point);
    }
    EraseSelections();
    // The base class may change the region and what is drawn, so the handles are erased before it
    // runs and drawn again after it.
    const bool handled = EditSelectTool::OnMouseDown(click);
    DrawSelections();
    return handled;
}

bool ClefTool::OnEditItem(ITEMREF* item)
{
    return item ? EditClefItem(*item, false) : true;
}

bool ClefTool::OnItemContextMenuDisplay(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& data)
{
    // Selects the clef before the menu is built, since the choice of submenu goes by the
    // selection; the true keeps the dialog closed. The picked command is merely stored here and
    // carried out by OnItemContextMenuCommand.
    EditClefItem(data.item, true);
    data.chosenCommand = ShowClefContextMenu(data.window, POINT{data.x, data.y}, false);
    return true;
}

bool ClefTool::OnItemContextMenuCommand(TM_ITEM_CONTEXTMENU_COMMAND_DATA& data)
{
    return DoClefContextCommand(data.command);
}

bool ClefTool::OnHideSelection()
{
    EraseSelections();
    return EditSelectTool::OnHideSelection();
}

bool ClefTool::OnShowSelection()
{
    EraseSelections();
    const bool answer = EditSelectTool::OnShowSelection();
    DrawSelections();
    return answer;
}

bool ClefTool::OnHideFeedback(int32_t reason)
{
    // Without a region there is no feedback to hide, and false leaves the call unhandled.
    if (IsCurERegionEmpty())
        return false;
    EraseSelections();
    return EditSelectTool::OnHideFeedback(reason);
}

bool ClefTool::OnShowFeedback()
{
    if (IsCurERegionEmpty())
        return false;
    EraseSelections();
    const bool answer = EditSelectTool::OnShowSelection();
    DrawSelections();
    return answer;
}

bool ClefDragger::BeginTrack()
{
    // TrackStep moves by the distance since the last point, so the first step has to count from
    // the press.
    last = startPoint;
    return true;
}

bool ClefDragger::TrackStep()
{
    EraseSelections(window);
    if (tool)
        tool->OffsetSelectedClefs(current.x - last.x, current.y - last.y, false, true);
    DrawSelections(window);
    last = current;
    return true;
}

bool ClefTool::OnViewMoved(bool)
{
    // A moved view can show other cells, so the tracker chosen by an earlier click no longer
    // counts as current.
    SetCurrentTracker(-1);
    return true;
}

bool ClefTool::OnEndItemRedraw()
{
    // The redraw may have laid out the measures anew, so the handles are placed and drawn again
    // from the present trackers.
    RebuildClefHandles(true);
    return true;
}

STV_REGISTER_TOOL(ClefTool, 30)
{
    return new ClefTool(STID_Clef, 0);
}
