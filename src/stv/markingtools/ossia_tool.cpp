/*
 * Handles the ossia tool's messages: it shows a handle for each ossia in view and creates, edits,
 * nudges, drags and deletes ossias through those handles. Messages enter at OssiaToolProc, which
 * finds or marks a handle and passes it on; the handle's keys then lead to the stored assignment.
 * Changes to records run inside an undo step, after which the marked ossias are redrawn or the
 * handles rebuilt. The selection list is the shared state: a rebuild empties it, so code copies a
 * handle before an edit and marks it again afterwards. The global drawing scale is shared too and
 * must be set for the cell or page before lengths are converted.
 */
#include "stv/markingtools/ossia_tool.h"

#include <algorithm>
#include <vector>

#include "velmar/measuredraw/page_drawer.h"

#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/stv_edit_scopes.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/markingtools/ossia_position_dialogs.h"
#include "stv/dialogs/ossia_dialog.h"
#include "stv/tools/tool_registration.h"
#include "stv/ui/music_view_services.h"
#include "stv/ui/context_popup_menu.h"
#include "stv/ui/stv_paint.h"
#include "velmar/reports/item_ref.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/stv_recorder.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/measuredraw/ossia_draw.h"
#include "velmar/reports/meas_attached_reports.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/report_objects.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/options/clef_and_tab_options.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/records/ossia_records.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_mode.h"

namespace {

// The low part is the Windows virtual key code, such as 0x25 for the left arrow. The added bit is
// part of the compared value, so a bare 0x25 matches none of the key cases below.
constexpr uint32_t kOssiaKeyEnter = kVirtualKeyCodeBit | 0x0D;
constexpr uint32_t kOssiaKeyLeft = kVirtualKeyCodeBit | 0x25;
constexpr uint32_t kOssiaKeyUp = kVirtualKeyCodeBit | 0x26;
constexpr uint32_t kOssiaKeyRight = kVirtualKeyCodeBit | 0x27;
constexpr uint32_t kOssiaKeyDown = kVirtualKeyCodeBit | 0x28;
constexpr uint32_t kOssiaKeyDelete = kVirtualKeyCodeBit | 0x2E;
constexpr int32_t kOssiaMsgEditItem = 39;
constexpr int32_t kOssiaMsgItemDelete = 45;
constexpr int32_t kOssiaMsgBeginItemRedraw = 60;
constexpr uint32_t kOssiaLocalUpdate = 16;
constexpr uint32_t kOssiaPageUpdate = 4096;
constexpr int32_t kOssiaNoCommand = kItemContextMenuNone;
constexpr int32_t kOssiaPageStaffNarrowing = 24;

// Kept between messages: the cell whose handles were shown last, whether measure handles are up,
// how the tool was activated, and the last choice between attaching to the measure or to the page.
OssiaToolState theOssiaToolState;

bool RunOssiaAttributes(OssiaMusic& music, OssiaHeader& header, OssiaBounds& bounds, int16_t page, int16_t measure,
                        bool isNew, bool* attach)
{
    return RunOssiaDialog(nullptr, &music, &header, &bounds, page, measure, isNew, attach);
}
bool RunMeasurePosition(MeasOssiaAssign& assign)
{
    return RunMeasureOssiaPositionDialog(nullptr, assign);
}
bool RunPagePosition(PageOssiaAssign& assign)
{
    return RunPageOssiaPositionDialog(nullptr, assign);
}
// The tool opens its dialogs through these pointers only, which lets SetOssiaDialogRunners put
// other runners in their place. They are never null, as a null argument there brings the default
// back.
OssiaAttributesRunner theAttributesRunner = RunOssiaAttributes;
MeasureOssiaPositionRunner theMeasurePositionRunner = RunMeasurePosition;
PageOssiaPositionRunner thePagePositionRunner = RunPagePosition;

bool IsScrollTypeView()
{
    const int mode = GetCurrentViewMode();
    return mode == kScrollViewMode || mode == kStudioViewMode;
}

bool CurrentCell(IMTRACKER* cell)
{
    // A negative index means that no cell is current, and the tracker list is then not asked. The
    // cell may be used only when the answer is true.
    const int32_t index = GetCurrentTracker();
    return index >= 0 && GetTrackerAt(index, cell);
}

float VerticalScaleOf(const IMTRACKER& cell)
{
    // Both scales are percentages, so their product is divided by 100 once: a system at 80 with a
    // staff at 50 gives 40.
    return cell.systemScale * cell.staffScale / 100.0f;
}

// Lengths between the two units at the current scale, without any origin.
int32_t DeviceLengthToVvpu(int32_t device)
{
    // Subtracting the converted zero cancels the origin. If 0 converts to -500 and 10 converts to
    // -300, the length is 200. The result depends on the global scale, so callers set that first.
    return HandleDevToVvpuX(device) - HandleDevToVvpuX(0);
}
int32_t VvpuLengthToDevice(int32_t vvpu)
{
    return HandleVvpuToDevX(vvpu) - HandleVvpuToDevX(0);
}

// The three content records of a new ossia under its number.
void CreateOssiaContent(int16_t arbnum, const OssiaMusic& music, const OssiaHeader& header,
                        const OssiaBounds& bounds)
{
    CreateOtherRecord(kOssiaMusicTag, uint16_t(arbnum), &music);
    CreateOtherRecord(kOssiaHeaderTag, uint16_t(arbnum), &header);
    CreateOtherRecord(kOssiaBoundsTag, uint16_t(arbnum), &bounds);
}

// Step shared by both creations once the cell is known: the measure ossia at
// the click's offsets from the cell's origin and reference line.
bool CreateMeasureOssia(POINT point, const IMTRACKER& cell, const OssiaMusic& music, const OssiaHeader& header,
                        const OssiaBounds& bounds)
{
    // The two length conversions below need the cell's scale. It is left set on return, on the
    // cancelled path too; both callers save the scale beforehand and restore it.
    GlobalGState.SetScale(VerticalScaleOf(cell), false, true);
    MeasOssiaAssign assign;
    assign.arbnum = NewOssiaNumber();
    assign.leftadd = int16_t(DeviceLengthToVvpu(point.x - cell.GetDeviceLeftX()));
    // Device y grows downward while topadd counts upward, hence the reversed subtraction: with the
    // reference line at 200 and a click at 170, the ossia lies 30 device units above it and topadd
    // is positive.
    assign.topadd = int16_t(DeviceLengthToVvpu(cell.GetDeviceTopY() - point.y));
    // Nothing has been written up to here, so a cancelled position dialog leaves neither an
    // assignment nor content records behind.
    if (!theMeasurePositionRunner(assign))
        return false;
    MSPEC spec;
    // The measure must carry this flag, because the handle code looks for assignments only in
    // measures that have it. Without it the new ossia would get no handle and could not be picked.
    if (spec.Load(cell.measure)) {
        spec.record.meflag = uint16_t(spec.record.meflag | kMeflagOssias);
        spec.Save();
    }
    assign.Save(uint16_t(cell.staff), uint16_t(cell.measure), int16_t(0x8000));
    CreateOssiaContent(assign.arbnum, music, header, bounds);
    UpdateDocumentViews(0);
    return true;
}

SELECTIONS* AddOssiaHandle()
{
    // A null result means the list could not give another item; the loops that add handles stop at
    // that point.
    SELECTIONS* item = AddSelectionItems(1);
    if (item)
        item->valid = true;
    return item;
}

// The handle's record loaded, then the dialog the flag names.
bool EditOssiaOfHandle(const SELECTIONS& handle, bool position)
{
    // A handle's keys are packed by kind. For a measure ossia keyHigh is the staff, staffWord the
    // measure and keyLow the incident; for a page ossia keyHigh is the page key and keyLow the
    // incident. The casts only switch between signed and unsigned views of the same 16 bits.
    if (handle.itemKind == kMeasureOssiaHandle) {
        MeasOssiaAssign assign;
        if (!LoadMeasOssiaAssign(&assign, handle.keyHigh, uint16_t(handle.staffWord), int16_t(handle.keyLow)))
            return false;
        return EditMeasureOssia(int16_t(handle.keyHigh), handle.staffWord, int16_t(handle.keyLow), assign, position);
    }
    if (handle.itemKind == kPageOssiaHandle) {
        PageOssiaAssign assign;
        if (!LoadPageOssiaAssign(&assign, handle.keyHigh, int16_t(handle.keyLow)))
            return false;
        return EditPageOssia(int16_t(handle.keyHigh), int16_t(handle.keyLow), assign, position);
    }
    return false;
}

// The ossia tool's empty hook for a handle: accepted, nothing happens.
void OssiaEmptyToolHook(const SELECTIONS&) {}

bool OssiaOnKeyDown(const TM_KEYDOWN_DATA& key)
{
    switch (key.keyCode) {
    case kOssiaKeyEnter: {
        SELECTIONS* first = NextSelection(nullptr, true, true);
        if (!first)
            return true;
        // The edit rebuilds the selection list, after which the pointer no longer stands for this
        // handle. The copy keeps its keys usable throughout.
        const SELECTIONS handle = *first;
        UnmarkAllSelections();
        SelectSelectionItem(GetSelectionIndex(first), false);
        // Enter alone opens the attributes, Shift with Enter the position dialog; a double click
        // on a handle follows the same rule.
        EditOssiaOfHandle(handle, key.shift != 0);
        return true;
    }
    case kOssiaKeyLeft:
    case kOssiaKeyUp:
    case kOssiaKeyRight:
    case kOssiaKeyDown:
        NudgeSelectedOssiasByKey(key.keyCode);
        return true;
    case kOssiaKeyDelete: {
        SELECTIONS copy;
        if (NextSelectionIndex(-1, true, &copy, true) >= 0)
            DeleteOssiaOfHandle(copy);
        return true;
    }
    default:
        return false;
    }
}

// A click on a handle: a double click edits the ossia, a press drags every
// marked ossia until the release.
void OssiaHandleClicked(SELECTIONS* handle, const TM_MOUSECLICK_DATA& click)
{
    // Copied for the same reason as on the Enter key: a double click leads to an edit that clears
    // and refills the list the pointer leads into.
    const SELECTIONS copy = *handle;
    const POINT point{click.x, click.y};
    if (copy.itemKind == kMeasureOssiaHandle) {
        MeasOssiaAssign assign;
        // The record is loaded before any mark changes, so a handle whose assignment cannot be
        // found leaves the selection as it was.
        if (!LoadMeasOssiaAssign(&assign, copy.keyHigh, uint16_t(copy.staffWord), int16_t(copy.keyLow)))
            return;
        UnmarkAllSelections();
        SelectSelectionItem(handle, false);
        if (click.doubleClick) {
            EditMeasureOssia(int16_t(copy.keyHigh), copy.staffWord, int16_t(copy.keyLow), assign, click.shift != 0);
            return;
        }
        EraseSelections();
        IMTRACKER cell;
        if (FindStaffTracker(int16_t(copy.keyHigh), copy.staffWord, &cell) < 0)
            return;
        // BeginDrag sets the global scale to the cell's and leaves it so, because each drag step
        // converts device lengths with it. The former scale therefore has to be put back once
        // Track returns.
        const float kept = GlobalGState.GetScale();
        OssiaDragger dragger(false);
        // This must precede Track, since the drag takes its scale from the helper as it begins.
        dragger.helper.scale = VerticalScaleOf(cell);
        dragger.Track(point, kTrackConstrainWithShift);
        GlobalGState.SetScale(kept, false, true);
        return;
    }
    if (copy.itemKind == kPageOssiaHandle) {
        PageOssiaAssign assign;
        if (!LoadPageOssiaAssign(&assign, copy.keyHigh, int16_t(copy.keyLow)))
            return;
        UnmarkAllSelections();
        SelectSelectionItem(handle, false);
        if (click.doubleClick) {
            EditPageOssia(int16_t(copy.keyHigh), int16_t(copy.keyLow), assign, click.shift != 0);
            return;
        }
        EraseSelections();
        OssiaDragger dragger(true, int16_t(copy.keyHigh));
        dragger.Track(point, kTrackConstrainWithShift);
    }
}

// A handle under the pointer wins over everything else. In scroll and studio view the first click
// in a cell shows that cell's handles, and opens the creation dialogs at once if it has no ossia;
// while the same cell stays shown, only a double click creates one. In page view creation always
// takes a double click, and it needs a current cell.
bool OssiaOnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    if (SELECTIONS* handle = HitTestSelections(point, true)) {
        OssiaHandleClicked(handle, click);
        DrawSelections();
        return true;
    }
    IMTRACKER cell;
    if (IsScrollTypeView()) {
        if (CurrentCell(&cell)) {
            UnmarkAllSelections();
            OssiaToolState& state = theOssiaToolState;
            // Both staff and measure count: moving from staff 1, measure 5 to staff 2, measure 5
            // is another cell, so its handles are shown before a double click there can add to
            // them.
            const bool otherCell = cell.staff != state.shownStaff || cell.measure != state.shownMeasure;
            if (!state.handlesShown || otherCell) {
                state.shownStaff = cell.staff;
                state.shownMeasure = cell.measure;
                ShowOssiaHandles(true);
                // The list was just rebuilt for this cell, so -1, asked for without regard to
                // marks, means that the cell has no ossia yet.
                if (NextSelectionIndex(-1, false, nullptr, true) == -1)
                    CreateMeasureOssiaAtPoint(point);
            } else if (click.doubleClick) {
                CreateMeasureOssiaAtPoint(point);
            }
        }
    } else {
        UnmarkAllSelections();
        if (click.doubleClick && CurrentCell(&cell))
            CreateOssiaInPageView(point, cell, GetPageAtPoint(point));
    }
    DrawSelections();
    return true;
}

bool OssiaOnContextMenu(const TM_MOUSECLICK_DATA& click)
{
    POINT point{click.x, click.y};
    SELECTIONS handle;
    // A menu opened from the keyboard has no useful mouse position, so the first marked handle is
    // taken and the menu opens at its place. A mouse click instead marks the handle it hits, and
    // that one alone.
    if (click.fromKeyboard) {
        SELECTIONS* first = NextSelection(nullptr, true, true);
        if (!first)
            return false;
        handle = *first;
        point = first->GetScreenPoint();
    } else {
        SELECTIONS* hit = HitTestSelections(point, true);
        if (!hit)
            return false;
        UnmarkAllSelections();
        SelectSelectionItem(hit, false);
        DrawSelections();
        // A copy again, because the chosen command may delete the ossia or rebuild the list while
        // the handle is still being read.
        handle = *hit;
    }
    // The menu runs to its end first and its choice is then carried out. The message counts as
    // handled even when nothing was chosen.
    HandleOssiaCommand(ShowOssiaContextMenu(handle, click.window, point), handle);
    return true;
}

bool HandleOssiaMenuCommand(const TM_MENU_DATA& menu)
{
    switch (menu.command) {
    // These two are answered as handled although nothing is done for them; any unknown command
    // gets false instead.
    case kOssiaMenuFirstAccepted:
    case kOssiaMenuSecondAccepted:
        return true;
    case kOssiaMenuToolHook: {
        SELECTIONS copy;
        if (NextSelectionIndex(-1, true, &copy, true) >= 0)
            OssiaEmptyToolHook(copy);
        return true;
    }
    default:
        return false;
    }
}

void RedrawMarkedOssias(bool page, UpdateRectList* list)
{
    if (page)
        RedrawSelectedPageOssias(list);
    else
        RedrawSelectedMeasureOssias(list);
}

// Refreshes one ossia after an edit: drawn into an off-screen copy of the
// music window and recorded into the screen's display list, its area shown
// at the end. Without a window to copy (nothing on screen) the drawing still
// runs, so that its report and drawn object follow the change.
void RefreshMarkedOssia(bool page)
{
    // The handles are taken off before the ossia is redrawn; the edit functions draw them again at
    // their new places after the rebuild.
    EraseSelections();
    StvEditor editor;
    if (!editor.Begin(true)) {
        RedrawMarkedOssias(page, nullptr);
        return;
    }
    RedrawMarkedOssias(page, nullptr);
    editor.End(false, false);
}

bool ItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data)
{
    // This comes first because it marks the dragged item's handle and sets the shown staff and
    // measure, from which the scale below is found.
    SelectOssiaHandleForItem(data.item, nullptr);
    OssiaDragHelper* helper = nullptr;
    if (const auto* page = dynamic_cast<const Page_Att_Ossia_Object*>(data.item.report)) {
        helper = new OssiaDragHelper(true, page->page);
    } else if (dynamic_cast<const Meas_Att_Ossia_Object*>(data.item.report)) {
        helper = new OssiaDragHelper(false);
        IMTRACKER cell;
        if (FindStaffTracker(theOssiaToolState.shownStaff, theOssiaToolState.shownMeasure, &cell) >= 0)
            helper->scale = VerticalScaleOf(cell);
    }
    if (helper) {
        // The drag data owns its strategy, so the former one is freed before the ossia helper
        // replaces it. An item that is no ossia keeps the strategy it came with. The helper is
        // freed when the drag end message arrives.
        delete data.dragStrategy;
        data.dragStrategy = helper;
    }
    return true;
}

}  // namespace

void SetOssiaDialogRunners(OssiaAttributesRunner attributes, MeasureOssiaPositionRunner measurePosition,
                           PageOssiaPositionRunner pagePosition)
{
    // Each runner is set on its own; passing three nulls restores all the standard dialogs.
    theAttributesRunner = attributes ? attributes : RunOssiaAttributes;
    theMeasurePositionRunner = measurePosition ? measurePosition : RunMeasurePosition;
    thePagePositionRunner = pagePosition ? pagePosition : RunPagePosition;
}

OssiaToolState& GetOssiaToolState()
{
    return theOssiaToolState;
}

float GetPageDrawScale(int16_t page)
{
    PageSpec spec;
    if (!spec.Load(page))
        return 100.0f;
    // The page's reduction and the view's zoom are both percentages: 80 with a view at 50 gives
    // 40. A stored percent of zero or less counts as 100. A page whose specification cannot be
    // loaded draws at 100, whatever the zoom.
    const float reduction = spec.percent > 0 ? float(spec.percent) : 100.0f;
    return reduction * GetCurrentViewPercent() / 100.0f;
}

void InitNewOssiaRecords(int16_t staff, int16_t measure, OssiaHeader* header, OssiaMusic* music)
{
    *music = OssiaMusic();
    music->qinst = staff;
    music->qmeasure = measure;
    music->SetPositioning(kOssiaPositionLikeMeasure);
    music->percent = 100;
    *header = OssiaHeader();
    header->clef = DefaultClef;
    TIMESIG meter;
    // The default meter is set before the measure is read, so a measure that cannot be loaded
    // still gives the header a usable one. In that case the header also keeps its own initial key.
    meter.Set(kDefaultTimeSigBeats, kDefaultTimeSigBeatDuration, false, false);
    MSPEC spec;
    if (spec.Load(measure)) {
        spec.GetTimeSig(&meter);
        header->key = spec.record.key;
    }
    // The composite bits belong to the header's meter; in the music record
    // the same bits would hide the staff lines and the repeats.
    header->SetTimeSig(meter);
}

int16_t NewOssiaNumber()
{
    // Only the music records are searched; the header and bounds of an ossia share its number. The
    // search goes up to 0xFFFF, so a large number is negative here: 40000 is held as -25536 and
    // becomes 40000 again through the uint16_t casts at each record access.
    return int16_t(FindFreeOtherCmper(kOssiaMusicTag, 1, 0xFFFF, true));
}

// Rebuilds the list from the stored assignments, which drops all marks and makes earlier item
// pointers stale. A caller that wants a handle marked must mark it again afterwards. In scroll and
// studio view the current cell is shown, or the cell shown last when none is current.
bool ShowOssiaHandles(bool redraw)
{
    ClearSelections(true);
    bool answer = true;
    if (IsScrollTypeView()) {
        IMTRACKER cell;
        if (CurrentCell(&cell)) {
            theOssiaToolState.shownStaff = cell.staff;
            theOssiaToolState.shownMeasure = cell.measure;
        }
        AddMeasureOssiaHandles(theOssiaToolState.shownStaff, theOssiaToolState.shownMeasure);
    } else {
        answer = AddPageViewOssiaHandles();
    }
    if (redraw)
        DrawSelections();
    return answer;
}

void AddMeasureOssiaHandles(int16_t staff, int16_t measure)
{
    IMTRACKER cell;
    const int32_t index = FindStaffTracker(staff, measure, &cell);
    // A cell that is not among the trackers has no place on the screen, so it gets no handles and
    // the state stays untouched.
    if (index < 0)
        return;
    const float kept = GlobalGState.GetScale();
    GlobalGState.SetScale(VerticalScaleOf(cell), false, true);
    MSPEC spec;
    if (spec.Load(measure) && (spec.record.meflag & kMeflagOssias)) {
        // The reports tell which drawn object belongs to which ossia. The number is stored in the
        // handle so that a later redraw can remove the old drawing before it adds the new one.
        const std::vector<Meas_Att_Ossia_Object> reports = GetCurrentTrackerList()
                                                               ? GetCurrentTrackerList()->GetMeasOssiaReports(index)
                                                               : std::vector<Meas_Att_Ossia_Object>();
        MeasOssiaAssign assign;
        // Incidents count from 0 and the first failed load ends the list, so the loop relies on
        // there being no gap between them.
        for (int16_t incident = 0; LoadMeasOssiaAssign(&assign, uint16_t(staff), uint16_t(measure), incident);
             ++incident) {
            SELECTIONS* item = AddOssiaHandle();
            if (!item)
                break;
            item->itemKind = kMeasureOssiaHandle;
            item->keyHigh = uint16_t(staff);
            item->keyLow = uint16_t(incident);
            item->staffWord = measure;
            item->handleKind = theOssiaToolState.itemActivation ? 1 : 0;
            // The reverse of the creation arithmetic: leftadd goes to the right of the cell's
            // origin, topadd upward and so is subtracted. A reference line at 200 with a topadd
            // worth 30 device units puts the handle at 170.
            item->point = POINT{cell.GetDeviceLeftX() + VvpuLengthToDevice(assign.leftadd),
                                cell.GetDeviceTopY() - VvpuLengthToDevice(assign.topadd)};
            for (const Meas_Att_Ossia_Object& report : reports)
                if (report.ossiaNumber == incident)
                    item->drawnObject = report.displayObjectId;
        }
    }
    GlobalGState.SetScale(kept, false, true);
    DrawSelections();
    // With this set, another single click in the same cell of a scroll or studio view no longer
    // rebuilds the handles or offers a new ossia.
    theOssiaToolState.handlesShown = 1;
}

bool AddPageViewOssiaHandles()
{
    ClearSelections(true);
    int32_t first = 0;
    int32_t last = 0;
    if (!GetVisiblePageRange(&first, &last)) {
        // Without a scrolling view the trackers tell which pages show.
        IMTRACKER cell;
        for (int32_t index = 0; GetTrackerAt(index, &cell); ++index) {
            if (cell.page <= 0)
                continue;
            // Zero stands for no page found yet. Cells on pages 3, 2 and 4 take first through 3,
            // 2, 2 and last through 3, 3, 4, which gives the range 2 to 4. Cells without a page
            // are passed over.
            first = first == 0 ? cell.page : std::min<int32_t>(first, cell.page);
            last = std::max<int32_t>(last, cell.page);
        }
    }
    const float kept = GlobalGState.GetScale();
    // When no page was found, first is still 0 and the loop does not run at all.
    for (int32_t page = std::max<int32_t>(first, 1); first > 0 && page <= last; ++page) {
        // Two numbers are in use here: the assignments and reports are keyed by the adjusted
        // number, while the page specification and the drawing scale go by the page as shown.
        // Mixing them up would look for the ossias under another page.
        const int16_t key = AdjustPageNumberForBlankPages(int16_t(page), 0, false);
        PageSpec spec;
        if (!spec.Load(int16_t(page)))
            continue;
        ERECT pageRect;
        spec.MakePageObject(&pageRect, int16_t(page));
        // Set anew for each page, as pages may have different reductions, and before the handle's
        // device point is worked out.
        GlobalGState.SetScale(GetPageDrawScale(int16_t(page)), false, true);
        PageOssiaAssign assign;
        bool full = false;
        for (int16_t incident = 0; !full && LoadPageOssiaAssign(&assign, uint16_t(key), incident); ++incident) {
            SELECTIONS* item = AddOssiaHandle();
            if (!item) {
                full = true;
                break;
            }
            item->itemKind = kPageOssiaHandle;
            item->keyHigh = uint16_t(key);
            item->keyLow = uint16_t(incident);
            item->staffWord = 0;
            item->handleKind = theOssiaToolState.itemActivation ? 1 : 0;
            // The place is kept in page units as well as in device units; the offsets are added to
            // the same page rectangle corner from which creation measured them.
            item->pagePoint = POINT{pageRect.left + assign.leftadd, pageRect.top + assign.topadd};
            item->point = POINT{HandleVvpuToDevX(item->pagePoint.x), HandleVvpuToDevY(item->pagePoint.y)};
            for (const Page_Att_Ossia_Object& report : GetPageOssiaReports())
                if (report.page == key && report.incidence == incident)
                    item->drawnObject = report.displayObjectId;
        }
        if (full)
            break;
    }
    GlobalGState.SetScale(kept, false, true);
    IMTRACKER cell;
    // Page view shows the measure ossias too. Each tracked cell whose measure has the flag adds
    // its own handles to those of the pages; the call restores the scale and draws the list
    // itself.
    for (int32_t index = 0; GetTrackerAt(index, &cell); ++index) {
        MSPEC spec;
        if (spec.Load(cell.measure) && (spec.record.meflag & kMeflagOssias))
            AddMeasureOssiaHandles(cell.staff, cell.measure);
    }
    return true;
}

// Adds a mark without clearing others, so callers that want a single ossia unmark all first. All
// three keys must agree. Null means that no handle for the ossia is in the list, which is no error
// for the edit functions.
SELECTIONS* MarkMeasureOssiaHandle(int16_t staff, int16_t measure, int16_t incident)
{
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
        if (item->itemKind == kMeasureOssiaHandle && item->keyHigh == uint16_t(staff) && item->staffWord == measure &&
            item->keyLow == uint16_t(incident)) {
            item->marked = true;
            return item;
        }
    return nullptr;
}

SELECTIONS* MarkPageOssiaHandle(int16_t pageKey, int16_t incident)
{
    // Page handles have no use for staffWord, so only the page key and the incident are compared.
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
        if (item->itemKind == kPageOssiaHandle && item->keyHigh == uint16_t(pageKey) &&
            item->keyLow == uint16_t(incident)) {
            item->marked = true;
            return item;
        }
    return nullptr;
}

// Turns an item of the drawn score into a marked handle. The answer is true even when no handle
// was found; `copy` is then left untouched, so callers start with a fresh SELECTIONS and test its
// itemKind for 0.
bool SelectOssiaHandleForItem(const ITEMREF& item, SELECTIONS* copy)
{
    SELECTIONS* found = nullptr;
    if (const auto* measure = dynamic_cast<const Meas_Att_Ossia_Object*>(item.report)) {
        IMTRACKER cell;
        if (GetTrackerAt(item.index, &cell)) {
            theOssiaToolState.shownStaff = cell.staff;
            theOssiaToolState.shownMeasure = cell.measure;
            // In scroll and studio view ShowOssiaHandles starts from the current cell, so the
            // item's cell has to be made current before the call; otherwise the handles of another
            // cell would appear.
            SetCurrentTracker(item.index);
        } else {
            theOssiaToolState.shownStaff = measure->staff;
            theOssiaToolState.shownMeasure = measure->measure;
        }
        ShowOssiaHandles(true);
        UnmarkAllSelections();
        found = MarkMeasureOssiaHandle(theOssiaToolState.shownStaff, theOssiaToolState.shownMeasure,
                                       measure->ossiaNumber);
        DrawSelections();
    } else if (const auto* page = dynamic_cast<const Page_Att_Ossia_Object*>(item.report)) {
        ShowOssiaHandles(true);
        UnmarkAllSelections();
        // Drawn page ossias and page handles carry the same adjusted page key, so it is passed on
        // without conversion.
        found = MarkPageOssiaHandle(page->page, page->incidence);
        DrawSelections();
    }
    if (found && copy)
        *copy = *found;
    return true;
}

// Edits the content that an assignment points to, not the assignment itself. `number` is a measure
// or a page key according to measureKind, and the dialog gets 1 for the other. All three content
// records must load, or nothing is opened.
bool EditOssiaAttributes(int16_t arbnum, bool measureKind, int16_t number)
{
    int16_t page = 1;
    int16_t measure = 1;
    if (measureKind)
        measure = number;
    else
        page = number;
    OssiaMusic music;
    OssiaBounds bounds;
    OssiaHeader header;
    if (!music.Load(uint16_t(arbnum), 0) || !bounds.Load(uint16_t(arbnum), 0) || !header.Load(uint16_t(arbnum), 0))
        return false;
    bool attach = measureKind;
    // The step is open while the dialog runs. On a cancel nothing is saved and the step is still
    // closed, so starts and ends stay paired.
    StartUndoEdit(kUndoOssiaEdit, 0, kOssiaToolId, nullptr, 0, nullptr);
    const bool ok = theAttributesRunner(music, header, bounds, page, measure, false, &attach);
    if (ok) {
        SaveOtherRecord(kOssiaMusicTag, uint16_t(arbnum), 0, &music);
        SaveOtherRecord(kOssiaBoundsTag, uint16_t(arbnum), 0, &bounds);
        SaveOtherRecord(kOssiaHeaderTag, uint16_t(arbnum), 0, &header);
    }
    EndUndoEdit(0, 0);
    return ok;
}

bool EditMeasureOssia(int16_t staff, int16_t measure, int16_t incident, MeasOssiaAssign& record, bool position)
{
    bool changed = false;
    if (position) {
        // The runner writes into the caller's record, which is saved only after OK; a cancelled
        // position dialog does not even start an undo step.
        if (theMeasurePositionRunner(record)) {
            StartUndoEdit(kUndoOssiaEdit, 0, kOssiaToolId, nullptr, 0, nullptr);
            record.Save(uint16_t(staff), uint16_t(measure), incident);
            EndUndoEdit(0, 0);
            changed = true;
        }
    } else {
        changed = EditOssiaAttributes(record.arbnum, true, measure);
    }
    if (!changed)
        return false;
    // The order matters. The redraw works on marked handles, so the edited one is marked first;
    // the redraw may change its drawn object, and the edit may have moved it, so the list is then
    // rebuilt; and since that drops the marks, the handle is marked a second time.
    UnmarkAllSelections();
    MarkMeasureOssiaHandle(staff, measure, incident);
    RefreshMarkedOssia(false);
    ShowOssiaHandles(true);
    MarkMeasureOssiaHandle(staff, measure, incident);
    DrawSelections();
    UpdateDocumentViews(kOssiaLocalUpdate);
    return true;
}

bool EditPageOssia(int16_t pageKey, int16_t incident, PageOssiaAssign& record, bool position)
{
    bool changed = false;
    if (position) {
        if (thePagePositionRunner(record)) {
            StartUndoEdit(kUndoOssiaEditPagePosition, 0, kOssiaToolId, nullptr, 0, nullptr);
            record.Save(uint16_t(pageKey), incident);
            EndUndoEdit(0, 0);
            changed = true;
        }
    } else {
        // No undo step is opened around this call, because EditOssiaAttributes opens and closes
        // its own.
        changed = EditOssiaAttributes(record.arbnum, false, pageKey);
    }
    if (!changed)
        return false;
    // Marked, redrawn, rebuilt and marked again, in the same order and for the same reasons as for
    // a measure ossia.
    UnmarkAllSelections();
    MarkPageOssiaHandle(pageKey, incident);
    RefreshMarkedOssia(true);
    ShowOssiaHandles(true);
    MarkPageOssiaHandle(pageKey, incident);
    DrawSelections();
    UpdateDocumentViews(kOssiaLocalUpdate);
    return true;
}

int32_t ShowOssiaContextMenu(const SELECTIONS&, HWND window, POINT point)
{
    ContextPopupMenu menu;
    // A menu that cannot be set up counts as no choice, which HandleOssiaCommand leaves without
    // effect.
    if (!menu.Init(window, point, kOssiaContextMenu))
        return kOssiaNoCommand;
    return menu.Track(kOssiaNoCommand);
}

// The handle should be a copy and not an item of the list, since both editing and deleting rebuild
// the list while the command is at work.
bool HandleOssiaCommand(int32_t command, const SELECTIONS& handle)
{
    switch (command) {
    case kOssiaCommandEditPosition:
    case kOssiaCommandEditAttributes: {
        UnmarkAllSelections();
        // Any kind other than a measure ossia is looked up as a page ossia; if none matches,
        // nothing is marked, and EditOssiaOfHandle then refuses an unknown kind.
        if (handle.itemKind == kMeasureOssiaHandle)
            MarkMeasureOssiaHandle(int16_t(handle.keyHigh), handle.staffWord, int16_t(handle.keyLow));
        else
            MarkPageOssiaHandle(int16_t(handle.keyHigh), int16_t(handle.keyLow));
        DrawSelections();
        EditOssiaOfHandle(handle, command == kOssiaCommandEditPosition);
        return true;
    }
    case kOssiaCommandToolHook:
        OssiaEmptyToolHook(handle);
        return true;
    case kOssiaCommandDelete:
        DeleteOssiaOfHandle(handle);
        return true;
    default:
        // 54001, 54002 and the empty choice change nothing.
        return false;
    }
}

bool CreateMeasureOssiaAtPoint(POINT point)
{
    IMTRACKER cell;
    if (!CurrentCell(&cell))
        return false;
    OssiaMusic music;
    OssiaHeader header;
    OssiaBounds bounds;
    InitNewOssiaRecords(cell.staff, cell.measure, &header, &music);
    // One undo step spans both dialogs and all the records, so a single undo removes the
    // assignment, its content and the measure's flag together. A cancel closes the step without
    // having saved anything.
    StartUndoEdit(kUndoOssiaCreateMeasure, 0, kOssiaToolId, nullptr, 0, nullptr);
    const float kept = GlobalGState.GetScale();
    // This path always makes a measure ossia: what the dialog leaves in `attach` is not looked at,
    // and the page is passed as 0.
    bool attach = true;
    bool made = false;
    if (theAttributesRunner(music, header, bounds, 0, cell.measure, true, &attach))
        made = CreateMeasureOssia(point, cell, music, header, bounds);
    GlobalGState.SetScale(kept, false, true);
    EndUndoEdit(0, 0);
    // The handles are rebuilt only after the scale is restored and the undo step closed, and only
    // if an ossia was made.
    if (made)
        ShowOssiaHandles(true);
    return made;
}

bool CreateOssiaInPageView(POINT point, const IMTRACKER& cell, int16_t page)
{
    OssiaMusic music;
    OssiaHeader header;
    OssiaBounds bounds;
    InitNewOssiaRecords(cell.staff, cell.measure, &header, &music);
    // A page of 0 is replaced by the page of the current cell, so that the dialog and the
    // placement below have one to work with.
    if (page == 0)
        page = cell.page;
    StartUndoEdit(kUndoOssiaCreatePageView, 0, kOssiaToolId, nullptr, 0, nullptr);
    const float kept = GlobalGState.GetScale();
    bool attach = theOssiaToolState.attachToMeasure;
    bool made = false;
    if (theAttributesRunner(music, header, bounds, page, cell.measure, true, &attach)) {
        // The choice is remembered once the attributes are accepted, even if the position dialog
        // that follows is cancelled; the next creation in page view starts from it.
        theOssiaToolState.attachToMeasure = attach;
        if (attach) {
            made = CreateMeasureOssia(point, cell, music, header, bounds);
        } else {
            PageSpec spec;
            ERECT pageRect;
            if (spec.Load(page))
                spec.MakePageObject(&pageRect, page);
            // The page's own scale is needed before the click is converted, because the offsets
            // are stored in page units, not in pixels.
            GlobalGState.SetScale(GetPageDrawScale(page), false, true);
            PageOssiaAssign assign;
            assign.arbnum = NewOssiaNumber();
            // From the page's corner: the page rectangle's left and top, the
            // rectangle the page drawing places page ossias from (not the
            // margins').
            assign.leftadd = int16_t(HandleDevToVvpuX(point.x) - pageRect.left);
            assign.topadd = int16_t(HandleDevToVvpuY(point.y) - pageRect.top);
            assign.mwidth = kNewPageOssiaWidth;
            if (thePagePositionRunner(assign)) {
                // Stored under the adjusted page key, the same one under which the handles are
                // later looked up.
                assign.Save(uint16_t(AdjustPageNumberForBlankPages(page, 0, false)), int16_t(0x8000));
                // Content is written only if the number has no music record yet, so existing
                // content is never overwritten from here.
                if (!OtherRecordExists(kOssiaMusicTag, uint16_t(assign.arbnum), 0))
                    CreateOssiaContent(assign.arbnum, music, header, bounds);
                UpdateDocumentViews(kOssiaPageUpdate);
                made = true;
            }
        }
    }
    GlobalGState.SetScale(kept, false, true);
    EndUndoEdit(0, 0);
    return made;
}

void DeleteOssiaOfHandle(const SELECTIONS& handle)
{
    EraseSelections();
    if (handle.itemKind == kMeasureOssiaHandle) {
        const int16_t staff = int16_t(handle.keyHigh);
        const int16_t measure = handle.staffWord;
        const int16_t incident = int16_t(handle.keyLow);
        StartUndoEdit(kUndoOssiaDeleteMeasure, 0, kOssiaToolId, nullptr, 0, nullptr);
        DeleteMeasOssiaAssign(uint16_t(staff), uint16_t(measure), incident);
        EndUndoEdit(0, 0);
        // The drawn cell keeps a report for each ossia; the one with these keys is taken out too,
        // or the deleted ossia would still be listed. A cell that is not tracked has no such list
        // to correct.
        IMTRACKER cell;
        const int32_t index = FindStaffTracker(staff, measure, &cell);
        IMTREPORTLIST* trackers = GetCurrentTrackerList();
        if (index >= 0 && trackers) {
            if (ReportKindLists* lists = trackers->GetCellReports(index)) {
                Meas_Att_Ossia_Object report;
                report.staff = staff;
                report.measure = measure;
                report.ossiaNumber = incident;
                lists->Remove(report);
            }
        }
    } else if (handle.itemKind == kPageOssiaHandle) {
        const int16_t key = int16_t(handle.keyHigh);
        const int16_t incident = int16_t(handle.keyLow);
        StartUndoEdit(kUndoOssiaDeletePage, 0, kOssiaToolId, nullptr, 0, nullptr);
        DeletePageOssiaAssign(uint16_t(key), incident);
        EndUndoEdit(0, 0);
        // The later ossias of the page move down one incident, as their records did.
        std::vector<Page_Att_Ossia_Object>& reports = GetPageOssiaReports();
        // Example: with incidents 0, 1, 2 and 3 on the page, deleting 1 leaves 0, 1 and 2, the
        // former 2 and 3 having moved down. After an erase the index stays put, because the next
        // report has slid into its place.
        for (size_t i = 0; i < reports.size();) {
            if (reports[i].page == key && reports[i].incidence == incident) {
                reports.erase(reports.begin() + std::ptrdiff_t(i));
                continue;
            }
            if (reports[i].page == key && reports[i].incidence > incident)
                --reports[i].incidence;
            ++i;
        }
    }
    UpdateDocumentViews(kOssiaLocalUpdate);
    ShowOssiaHandles(true);
}

void NudgeSelectedOssiasByKey(uint32_t key)
{
    // The step is one device pixel, with y growing downward, so the up key gives -1.
    // MoveSelectedOssias converts it to stored units. Any other key returns before the handles are
    // erased or an undo step is started.
    int32_t dx = 0, dy = 0;
    switch (key) {
    case kOssiaKeyLeft:
        dx = -1;
        break;
    case kOssiaKeyRight:
        dx = 1;
        break;
    case kOssiaKeyUp:
        dy = -1;
        break;
    case kOssiaKeyDown:
        dy = 1;
        break;
    default:
        return;
    }
    EraseSelections();
    // The area the ossias cover before the move, collected off screen
    // without recording; then the moved ossias recorded in their place and
    // the old area shown together with the new.
    StvEditor editor;
    const bool quietPass = editor.Begin(false);
    // This has to be collected before the move: afterwards the records hold the new offsets and
    // the old area could no longer be found, leaving traces of the old drawing on the screen.
    UpdateRectList before;
    RedrawSelectedMeasureOssias(&before);
    RedrawSelectedPageOssias(&before);
    // The quiet pass is ended only if it began; the same editor is then started again for the
    // recorded pass.
    if (quietPass)
        editor.End(true, false);
    StartUndoEdit(kUndoOssiaNudge, 0, kOssiaToolId, nullptr, 0, nullptr);
    MoveSelectedOssias(dx, dy);
    EndUndoEdit(0, 0);
    if (editor.Begin(true)) {
        editor.ClearUpdateRects();
        editor.AddUpdateRectList(before);
        UpdateRectList after;
        RedrawSelectedMeasureOssias(&after);
        RedrawSelectedPageOssias(&after);
        editor.AddUpdateRectList(after);
        editor.End(false, false);
    } else {
        // Without a window the redraw still runs, as in RefreshMarkedOssia, so that reports and
        // drawn object numbers follow the move.
        RedrawSelectedMeasureOssias();
        RedrawSelectedPageOssias();
    }
    DrawSelections();
    UpdateDocumentViews(kOssiaLocalUpdate);
}

void MoveSelectedOssias(int32_t dx, int32_t dy)
{
    int32_t vvpuX = 0;
    int32_t vvpuY = 0;
    // The snap yields two forms of the same step: the device distance really used, which moves the
    // handle, and its length in stored units, which goes into the record. Using the raw dx for the
    // handle would let it drift away from its ossia.
    const int32_t usedX = SnapDeviceDeltaX(dx, &vvpuX);
    const int32_t usedY = SnapDeviceDeltaY(dy, &vvpuY);
    // Only marked handles are visited, and they may be of both kinds. Each record is loaded afresh
    // and saved at once, so repeated small steps add up in the stored offsets.
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (item->itemKind == kMeasureOssiaHandle) {
            MeasOssiaAssign assign;
            if (LoadMeasOssiaAssign(&assign, item->keyHigh, uint16_t(item->staffWord), int16_t(item->keyLow))) {
                assign.topadd = int16_t(assign.topadd + vvpuY);
                assign.leftadd = int16_t(assign.leftadd + vvpuX);
                assign.Save(item->keyHigh, uint16_t(item->staffWord), int16_t(item->keyLow));
            }
        } else {
            PageOssiaAssign assign;
            if (LoadPageOssiaAssign(&assign, item->keyHigh, int16_t(item->keyLow))) {
                assign.topadd = int16_t(assign.topadd + vvpuY);
                assign.leftadd = int16_t(assign.leftadd + vvpuX);
                assign.Save(item->keyHigh, int16_t(item->keyLow));
            }
        }
        item->OffsetDevicePosition(usedX, usedY);
    }
}

// The meaning of `data` depends on the message: for activation it is a number, for most others a
// pointer to that message's structure. Where a structure is needed, a null pointer gives false,
// except at the end of a drag, which has nothing to free then and still answers true.
bool OssiaToolProc(int32_t message, LPARAM data)
{
    switch (message) {
    case kToolMsgDeactivate:
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        ClearSelections(true);
        SetCurrentTracker(-1);
        // Cleared so that the next click in a scroll or studio view shows the handles again, even
        // in the cell that was shown last.
        theOssiaToolState.handlesShown = 0;
        return true;
    case kToolMsgActivate: {
        const int32_t kind = int32_t(data);
        // Stored before the handles are built, because each new handle takes its handleKind from
        // it. Any other kind of activation answers false and leaves the showing of handles to a
        // later message.
        theOssiaToolState.itemActivation = kind == 2;
        if (kind != 2)
            return false;
        const bool shown = ShowOssiaHandles(true);
        SetCurrentTracker(-1);
        return shown;
    }
    case kToolMsgKeyDown:
        return data && OssiaOnKeyDown(*reinterpret_cast<const TM_KEYDOWN_DATA*>(data));
    case kToolMsgMenuCommand:
        return data && HandleOssiaMenuCommand(*reinterpret_cast<const TM_MENU_DATA*>(data));
    case kToolMsgMouseDown:
        return data && OssiaOnMouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(data));
    case kToolMsgContextMenu:
        return data && OssiaOnContextMenu(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(data));
    case kOssiaMsgEditItem:
        return false;
    case kToolMsgItemDragBegin:
        return data && ItemDragBegin(*reinterpret_cast<TM_ITEM_DRAG_BEGIN_DATA*>(data));
    case kToolMsgItemDrag: {
        if (!data)
            return false;
        auto& drag = *reinterpret_cast<TM_ITEM_DRAG_DATA*>(data);
        // The strategy is an ossia helper only if ItemDragBegin put one there; for any other the
        // cast gives null and the move is refused.
        auto* helper = dynamic_cast<OssiaDragHelper*>(drag.dragStrategy);
        return helper && helper->Move(drag.deltaX, drag.deltaY);
    }
    case kToolMsgItemDragEnd: {
        if (data) {
            auto& end = *reinterpret_cast<TM_ITEM_DRAG_END_DATA*>(data);
            delete end.dragStrategy;
            // Cleared after the delete so that the sender is not left holding a pointer to a freed
            // helper.
            end.dragStrategy = nullptr;
        }
        return true;
    }
    case kToolMsgItemNudge: {
        if (!data)
            return false;
        const auto& nudge = *reinterpret_cast<const TM_ITEM_NUDGE_DATA*>(data);
        // Marks the item's handle first, since the nudge moves whatever is marked. The message
        // counts as handled even if the key is no arrow and nothing moves.
        SelectOssiaHandleForItem(nudge.item, nullptr);
        NudgeSelectedOssiasByKey(uint32_t(nudge.key));
        return true;
    }
    case kOssiaMsgItemDelete: {
        if (!data)
            return false;
        SELECTIONS copy;
        const bool answer = SelectOssiaHandleForItem(*reinterpret_cast<const ITEMREF*>(data), &copy);
        // A kind of 0 means that no handle was found for the item and the copy is still as it was
        // made; nothing is deleted then.
        if (copy.itemKind != 0)
            DeleteOssiaOfHandle(copy);
        return answer;
    }
    case kToolMsgItemContextMenuDisplay:
        return true;
    case kToolMsgItemContextMenuCommand: {
        if (!data)
            return false;
        const auto& command = *reinterpret_cast<const TM_ITEM_CONTEXTMENU_COMMAND_DATA*>(data);
        SELECTIONS copy;
        const bool answer = SelectOssiaHandleForItem(command.item, &copy);
        if (copy.itemKind != 0)
            HandleOssiaCommand(command.command, copy);
        return answer;
    }
    case kToolMsgMouseMove: {
        const POINT* point = reinterpret_cast<const POINT*>(data);
        return point && SetCursorForPoint(*point, false, nullptr, false);
    }
    case kOssiaMsgBeginItemRedraw:
        // The handles go before the items are redrawn and are rebuilt when the redraw ends,
        // because their places and drawn object numbers may have changed in between.
        ClearSelections(false);
        return true;
    case kToolMsgEndItemRedraw:
        return ShowOssiaHandles(true);
    case kToolMsgRightMouseDown:
        return data &&
               HitTestSelections(POINT{reinterpret_cast<const TM_MOUSECLICK_DATA*>(data)->x,
                                       reinterpret_cast<const TM_MOUSECLICK_DATA*>(data)->y},
                                 false) != nullptr;
    default:
        return false;
    }
}

void RegisterOssiaToolProc(SCStvToolManager& manager)
{
    manager.RegisterToolProc(kOssiaToolId, &OssiaToolProc);
}

// Draws each marked page ossia anew from its stored assignment, so a move must be saved before
// this is called. The handle takes over the new drawn object's number; `list`, when given,
// collects the areas covered.
void RedrawSelectedPageOssias(UpdateRectList* list)
{
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (item->itemKind != kPageOssiaHandle)
            continue;
        const int16_t key = int16_t(item->keyHigh);
        const int16_t incident = int16_t(item->keyLow);
        PageOssiaAssign assign;
        if (!LoadPageOssiaAssign(&assign, uint16_t(key), incident))
            continue;
        // The key counts the leading blank pages of every part; the page
        // shown for it is the current part's own number.
        const int16_t shownPage = AdjustPageNumberForBlankPages(key, 1, false);
        PageSpec spec;
        if (!spec.Load(shownPage))
            continue;
        ERECT pageRect;
        spec.MakePageObject(&pageRect, shownPage);
        // Drawn as the page draws it: at the page's scale, on a device,
        // into the screen's display list in place of its last drawing.
        const STVPAINT paint(GetPageDrawScale(shownPage));
        // The old drawing is removed before the new one is recorded, or both would stay in the
        // display list and the ossia would show twice.
        if (item->drawnObject != 0)
            RemoveScreenObject(item->drawnObject);
        const StvRecorder recorder;
        Page_Att_Ossia_Object report;
        report.page = key;
        report.incidence = incident;
        // A hidden ossia is drawn only while hidden items are shown. Otherwise the old drawing is
        // gone, the report stays empty, and no area is added to the list.
        if (!assign.IsHidden() || GlobalGState.ShowsHidden())
            DrawPageOssiaAssignment(assign, key, incident, pageRect, &report);
        item->drawnObject = report.displayObjectId;
        // The report's bounds are multiplied by 64 for the update list, so an edge at 2.5 becomes
        // 160.
        if (list && !report.HasEmptyBounds())
            list->AddRect(ERECT(int32_t(report.bounds.left * 64), int32_t(report.bounds.top * 64),
                                int32_t(report.bounds.right * 64), int32_t(report.bounds.bottom * 64)));
        AddPageOssiaReport(report);
    }
}

void RedrawSelectedMeasureOssias(UpdateRectList* list)
{
    constexpr int32_t kMeasureOssiaBoundsKind = 4;
    // The reports are kept by cell in the tracker list, so without one there is nowhere to put
    // them and nothing is drawn.
    IMTREPORTLIST* trackers = GetCurrentTrackerList();
    if (!trackers)
        return;
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (item->itemKind != kMeasureOssiaHandle)
            continue;
        const int16_t staff = int16_t(item->keyHigh);
        const int16_t measure = item->staffWord;
        const int16_t incident = int16_t(item->keyLow);
        IMTRACKER cell;
        const int32_t index = FindStaffTracker(staff, measure, &cell);
        MSPEC spec;
        MeasOssiaAssign assign;
        // The cell must be tracked and both records must load before the old drawing is touched;
        // an ossia that fails here keeps what it has on the screen.
        if (index < 0 || !spec.Load(measure) ||
            !LoadMeasOssiaAssign(&assign, uint16_t(staff), uint16_t(measure), incident))
            continue;
        if (item->drawnObject != 0)
            RemoveScreenObject(item->drawnObject);
        const StvRecorder recorder;
        // At the cell's own scale, as the page drawing draws the cell.
        const STVPAINT paint(VerticalScaleOf(cell));
        Meas_Att_Ossia_Object report;
        report.staff = staff;
        report.measure = measure;
        report.ossiaNumber = incident;
        ERECT drawn;
        bool anyDrawn = false;
        if (!assign.IsHidden() || GlobalGState.ShowsHidden()) {
            // The marker ties what is drawn to the report. The inner block ends it before the
            // report's object number is read below.
            StObjectMarker marker(kObjectMarkerMeasOssia, &report);
            DrawBounds frame;
            // What DrawOssia covers is gathered between this call and EndDrawBounds. The rectangle
            // then serves both the report's bounds and the caller's update list.
            frame.Begin(kMeasureOssiaBoundsKind);
            const bool unlinked =
                CompareMeasOssiaAssignWithParts(uint16_t(staff), uint16_t(measure), incident) != kLinkStateLinked;
            DrawOssia(assign.arbnum, cell.staffY + assign.topadd, cell.left + assign.leftadd, cell.width,
                      spec.record.measpace, cell.width, false, assign.IsHidden(), unlinked);
            EndDrawBounds(frame, true);
            drawn = frame.GetRect();
            anyDrawn = true;
            report.SetBoundsFromFixedRect(drawn);
        }
        item->drawnObject = report.displayObjectId;
        // The ossia's records belong to its cell's bracket, so that a redraw
        // of the cell draws it too.
        if (report.displayObjectId != 0)
            QueryScreenObjectAt(report.displayObjectId, staff, measure, -1);
        // The rectangle means something only if the ossia was drawn, so a hidden one adds no area.
        if (list && anyDrawn)
            list->AddRect(drawn);
        trackers->AddMeasOssiaReport(index, report);
    }
}

void OssiaDragHelper::RedrawMarked()
{
    // The list starts afresh at each step. It takes the ossias' areas first and then those of the
    // handles, which are also kept apart in handleRects because EndDrag needs them alone.
    updateList.SetCount(0);
    if (page)
        RedrawSelectedPageOssias(&updateList);
    else
        RedrawSelectedMeasureOssias(&updateList);
    handleRects.SetCount(0);
    DrawSelectionsInWindow(handleRects);
    for (int32_t i = 0; i < handleRects.GetCount(); ++i)
        updateList.Add(handleRects[i]);
}

bool OssiaDragHelper::BeginDrag(POINT)
{
    // The scale stays set after this call, since the following moves convert with it; whoever runs
    // the drag restores it. The undo step opened next is closed only in EndDrag, so the two calls
    // must come in pairs.
    GlobalGState.SetScale(page ? GetPageDrawScale(pageKey) : scale, false, true);
    StartUndoEdit(page ? kUndoOssiaDragPage : kUndoOssiaDragMeasure, 0, kOssiaToolId, nullptr, 0, nullptr);
    RedrawMarked();
    return true;
}

bool OssiaDragHelper::Move(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return true;
    // The distances are those since the last step, not since the start of the drag, because each
    // one is added to the offsets already stored.
    MoveSelectedOssias(dx, dy);
    RedrawMarked();
    return true;
}

bool OssiaDragHelper::EndDrag(POINT, POINT, bool update)
{
    // A drag that did not move still leaves its (empty) step.
    EndUndoEdit(1, 0);
    // From here the update list holds only the handles' last areas. The closing redraw is given no
    // list, so it renews drawings and reports without adding areas.
    updateList.Assign(handleRects);
    if (page)
        RedrawSelectedPageOssias();
    else
        RedrawSelectedMeasureOssias();
    // OssiaDragger passes false when the mouse never moved, which spares the other views an update
    // for a mere press on a handle.
    if (update)
        UpdateDocumentViews(kOssiaLocalUpdate);
    return true;
}

bool OssiaDragger::BeginTrack()
{
    // The base class starts first; if it refuses, no undo step has been opened that would need
    // closing.
    if (!StvObjectDragger::BeginTrack())
        return false;
    const bool answer = helper.BeginDrag(startPoint);
    // The helper has just redrawn the ossias as new drawn objects, so the objects are assigned
    // again before the dragged area is invalidated. Every step of the drag keeps this order.
    AssignObjects(objectKeys);
    InvalidateDraggedArea();
    return answer;
}

bool OssiaDragger::EndTrack()
{
    // The helper closes the undo step and redraws while the base class is still tracking; the base
    // ends last, after the final area has been invalidated.
    const bool answer = helper.EndDrag(startPoint, current, moved != 0);
    AssignObjects(objectKeys);
    InvalidateDraggedArea();
    StvObjectDragger::EndTrack();
    return answer;
}

bool OssiaDragger::TrackStep()
{
    // The base class step has to run first, as it works out the delta tested below. A step without
    // movement ends here, with no redraw.
    StvObjectDragger::TrackStep();
    if (delta.x == 0 && delta.y == 0)
        return true;
    const bool answer = helper.Move(delta.x, delta.y);
    AssignObjects(objectKeys);
    InvalidateDraggedArea();
    return answer;
}

STV_REGISTER_TOOL_PROCS(OssiaToolProc, 40, kToolProcsWithMainFrame)
{
    RegisterOssiaToolProc(manager);
}
