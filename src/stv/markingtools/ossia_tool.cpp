#include "stv/markingtools/ossia_tool.h"

#include "velmar/measuredraw/page_drawer.h"

#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/stv_track_mouse.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/records/ossia_draw.h"
#include "velmar/reports/meas_attached_reports.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/report_objects.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/timesig.h"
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
#include "velmar/view/view_mode.h"

namespace {

constexpr uint32_t kOssiaKeyEnter = kVirtualKeyCodeBit | 0x0D;
constexpr uint32_t kOssiaKeyLeft = kVirtualKeyCodeBit | 0x25;
constexpr uint32_t kOssiaKeyUp = kVirtualKeyCodeBit | 0x26;
constexpr uint32_t kOssiaKeyRight = kVirtualKeyCodeBit | 0x27;
constexpr uint32_t kOssiaKeyDown = kVirtualKeyCodeBit | 0x28;
constexpr uint32_t kOssiaKeyDelete = kVirtualKeyCodeBit | 0x2E;
constexpr int32_t kOssiaMsgBeginItemRedraw = 60;
constexpr uint32_t kOssiaLocalUpdate = 16;
constexpr uint32_t kOssiaPageUpdate = 4096;

OssiaToolState theOssiaToolState;

bool CancelOssiaAttributes(OssiaMusic&, OssiaHeader&, bool, bool*)
{
    return false;
}
bool CancelMeasurePosition(MeasOssiaAssign&)
{
    return false;
}
bool CancelPagePosition(PageOssiaAssign&)
{
    return false;
}
OssiaAttributesRunner theAttributesRunner = CancelOssiaAttributes;
MeasureOssiaPositionRunner theMeasurePositionRunner = CancelMeasurePosition;
PageOssiaPositionRunner thePagePositionRunner = CancelPagePosition;

bool IsScrollTypeView()
{
    const int mode = GetCurrentViewMode();
    return mode == kScrollViewMode || mode == kStudioViewMode;
}

bool CurrentCell(IMTRACKER* cell)
{
    const int32_t index = GetCurrentTracker();
    return index >= 0 && GetTrackerAt(index, cell);
}

// Lengths between the two units at the current scale, without any origin.
int32_t DeviceLengthToVvpu(int32_t device)
{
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
    MeasOssiaAssign assign;
    assign.arbnum = NewOssiaNumber();
    assign.leftadd = int16_t(DeviceLengthToVvpu(point.x - cell.GetDeviceLeftX()));
    assign.topadd = int16_t(DeviceLengthToVvpu(cell.GetDeviceTopY() - point.y));
    if (!theMeasurePositionRunner(assign))
        return false;
    MSPEC spec;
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
    SELECTIONS* item = AddSelectionItems(1);
    if (item)
        item->valid = true;
    return item;
}

bool OssiaOnKeyDown(const TM_KEYDOWN_DATA& key)
{
    switch (key.keyCode) {
    case kOssiaKeyEnter: {
        SELECTIONS* first = NextSelection(nullptr, true, true);
        if (!first)
            return true;
        const SELECTIONS handle = *first;
        UnmarkAllSelections();
        SelectSelectionItem(GetSelectionIndex(first), false);
        OssiaMusic music;
        OssiaHeader header;
        if (handle.itemKind == kMeasureOssiaHandle) {
            MeasOssiaAssign assign;
            if (!LoadMeasOssiaAssign(&assign, uint16_t(handle.keyHigh), uint16_t(handle.staffWord),
                                     int16_t(handle.keyLow)))
                return true;
            if (key.shift) {
                if (theMeasurePositionRunner(assign)) {
                    StartUndoEdit(kUndoOssiaEdit, 0, kOssiaToolId, nullptr, 0, nullptr);
                    assign.Save(handle.keyHigh, uint16_t(handle.staffWord), int16_t(handle.keyLow));
                    EndUndoEdit(0, 0);
                }
                return true;
            }
            if (music.Load(uint16_t(assign.arbnum), 0) && header.Load(uint16_t(assign.arbnum), 0)) {
                bool attach = true;
                StartUndoEdit(kUndoOssiaEdit, 0, kOssiaToolId, nullptr, 0, nullptr);
                if (theAttributesRunner(music, header, false, &attach)) {
                    SaveOtherRecord(kOssiaMusicTag, uint16_t(assign.arbnum), 0, &music);
                    SaveOtherRecord(kOssiaHeaderTag, uint16_t(assign.arbnum), 0, &header);
                }
                EndUndoEdit(0, 0);
            }
        } else if (handle.itemKind == kPageOssiaHandle) {
            PageOssiaAssign assign;
            if (!LoadPageOssiaAssign(&assign, handle.keyHigh, int16_t(handle.keyLow)))
                return true;
            if (key.shift) {
                if (thePagePositionRunner(assign)) {
                    StartUndoEdit(kUndoOssiaEditPagePosition, 0, kOssiaToolId, nullptr, 0, nullptr);
                    assign.Save(handle.keyHigh, int16_t(handle.keyLow));
                    EndUndoEdit(0, 0);
                }
                return true;
            }
            if (music.Load(uint16_t(assign.arbnum), 0) && header.Load(uint16_t(assign.arbnum), 0)) {
                bool attach = false;
                StartUndoEdit(kUndoOssiaEdit, 0, kOssiaToolId, nullptr, 0, nullptr);
                if (theAttributesRunner(music, header, false, &attach)) {
                    SaveOtherRecord(kOssiaMusicTag, uint16_t(assign.arbnum), 0, &music);
                    SaveOtherRecord(kOssiaHeaderTag, uint16_t(assign.arbnum), 0, &header);
                }
                EndUndoEdit(0, 0);
            }
        }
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

bool OssiaOnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    const POINT point{click.x, click.y};
    if (SELECTIONS* handle = HitTestSelections(point, true)) {
        UnmarkAllSelections();
        SelectSelectionItem(GetSelectionIndex(handle), false);
        DrawSelections();
        return true;
    }
    IMTRACKER cell;
    if (IsScrollTypeView()) {
        if (CurrentCell(&cell)) {
            UnmarkAllSelections();
            OssiaToolState& state = theOssiaToolState;
            const bool otherCell = cell.staff != state.shownStaff || cell.measure != state.shownMeasure;
            if (!state.handlesShown || otherCell) {
                state.shownStaff = cell.staff;
                state.shownMeasure = cell.measure;
                ShowOssiaHandles(true);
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

}  // namespace

void SetOssiaDialogRunners(OssiaAttributesRunner attributes, MeasureOssiaPositionRunner measurePosition,
                           PageOssiaPositionRunner pagePosition)
{
    theAttributesRunner = attributes ? attributes : CancelOssiaAttributes;
    theMeasurePositionRunner = measurePosition ? measurePosition : CancelMeasurePosition;
    thePagePositionRunner = pagePosition ? pagePosition : CancelPagePosition;
}

OssiaToolState& GetOssiaToolState()
{
    return theOssiaToolState;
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
    return int16_t(FindFreeOtherCmper(kOssiaMusicTag, 1, 0xFFFF, true));
}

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
    if (FindStaffTracker(staff, measure, &cell) < 0)
        return;
    MSPEC spec;
    if (spec.Load(measure) && (spec.record.meflag & kMeflagOssias)) {
        MeasOssiaAssign assign;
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
            item->point = POINT{cell.GetDeviceLeftX() + VvpuLengthToDevice(assign.leftadd),
                                cell.GetDeviceTopY() - VvpuLengthToDevice(assign.topadd)};
        }
    }
    DrawSelections();
    theOssiaToolState.handlesShown = 1;
}

bool AddPageViewOssiaHandles()
{
    ClearSelections(true);
    IMTRACKER cell;
    for (int32_t index = 0; GetTrackerAt(index, &cell); ++index) {
        MSPEC spec;
        if (spec.Load(cell.measure) && (spec.record.meflag & kMeflagOssias))
            AddMeasureOssiaHandles(cell.staff, cell.measure);
    }
    return true;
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
    StartUndoEdit(kUndoOssiaCreateMeasure, 0, kOssiaToolId, nullptr, 0, nullptr);
    bool attach = true;
    bool made = false;
    if (theAttributesRunner(music, header, true, &attach))
        made = CreateMeasureOssia(point, cell, music, header, bounds);
    EndUndoEdit(0, 0);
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
    if (page == 0)
        page = cell.page;
    StartUndoEdit(kUndoOssiaCreatePageView, 0, kOssiaToolId, nullptr, 0, nullptr);
    bool attach = theOssiaToolState.attachToMeasure;
    bool made = false;
    if (theAttributesRunner(music, header, true, &attach)) {
        theOssiaToolState.attachToMeasure = attach;
        if (attach) {
            made = CreateMeasureOssia(point, cell, music, header, bounds);
        } else {
            PageOssiaAssign assign;
            assign.arbnum = NewOssiaNumber();
            assign.leftadd = int16_t(HandleDevToVvpuX(point.x));
            assign.topadd = int16_t(HandleDevToVvpuY(point.y));
            assign.mwidth = kNewPageOssiaWidth;
            if (thePagePositionRunner(assign)) {
                assign.Save(uint16_t(AdjustPageNumberForBlankPages(page, 0, false)), int16_t(0x8000));
                if (!OtherRecordExists(kOssiaMusicTag, uint16_t(assign.arbnum), 0))
                    CreateOssiaContent(assign.arbnum, music, header, bounds);
                UpdateDocumentViews(kOssiaPageUpdate);
                made = true;
            }
        }
    }
    EndUndoEdit(0, 0);
    return made;
}

void DeleteOssiaOfHandle(const SELECTIONS& handle)
{
    EraseSelections();
    if (handle.itemKind == kMeasureOssiaHandle) {
        StartUndoEdit(kUndoOssiaDeleteMeasure, 0, kOssiaToolId, nullptr, 0, nullptr);
        DeleteMeasOssiaAssign(handle.keyHigh, uint16_t(handle.staffWord), int16_t(handle.keyLow));
        EndUndoEdit(0, 0);
    } else if (handle.itemKind == kPageOssiaHandle) {
        StartUndoEdit(kUndoOssiaDeletePage, 0, kOssiaToolId, nullptr, 0, nullptr);
        DeletePageOssiaAssign(handle.keyHigh, int16_t(handle.keyLow));
        EndUndoEdit(0, 0);
    }
    UpdateDocumentViews(kOssiaLocalUpdate);
    ShowOssiaHandles(true);
}

void NudgeSelectedOssiasByKey(uint32_t key)
{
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
    StartUndoEdit(kUndoOssiaNudge, 0, kOssiaToolId, nullptr, 0, nullptr);
    MoveSelectedOssias(dx, dy);
    EndUndoEdit(0, 0);
    DrawSelections();
    UpdateDocumentViews(kOssiaLocalUpdate);
}

void MoveSelectedOssias(int32_t dx, int32_t dy)
{
    int32_t vvpuX = 0;
    int32_t vvpuY = 0;
    const int32_t usedX = SnapDeviceDeltaX(dx, &vvpuX);
    const int32_t usedY = SnapDeviceDeltaY(dy, &vvpuY);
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

bool OssiaToolProc(int32_t message, LPARAM data)
{
    switch (message) {
    case kToolMsgDeactivate:
        ClearSelections(true);
        SetCurrentTracker(-1);
        theOssiaToolState.handlesShown = 0;
        return true;
    case kToolMsgActivate: {
        const int32_t kind = int32_t(data);
        theOssiaToolState.itemActivation = kind == 2;
        if (kind != 2)
            return false;
        const bool shown = ShowOssiaHandles(true);
        SetCurrentTracker(-1);
        return shown;
    }
    case kToolMsgKeyDown:
        return data && OssiaOnKeyDown(*reinterpret_cast<const TM_KEYDOWN_DATA*>(data));
    case kToolMsgMouseDown:
        return data && OssiaOnMouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(data));
    case kOssiaMsgBeginItemRedraw:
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

void RedrawSelectedPageOssias()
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
        spec.MakePageObjectAt(&pageRect, shownPage);
        Page_Att_Ossia_Object report;
        report.page = key;
        report.incidence = incident;
        if (!assign.IsHidden() || GlobalGState.ShowsHidden())
            DrawPageOssiaAssignment(assign, key, incident, pageRect, &report);
        AddPageOssiaReport(report);
    }
}

void RedrawSelectedMeasureOssias()
{
    constexpr int32_t kMeasureOssiaBoundsKind = 4;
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
        if (index < 0 || !spec.Load(measure) ||
            !LoadMeasOssiaAssign(&assign, uint16_t(staff), uint16_t(measure), incident))
            continue;
        Meas_Att_Ossia_Object report;
        report.staff = staff;
        report.measure = measure;
        report.ossiaNumber = incident;
        if (!assign.IsHidden() || GlobalGState.ShowsHidden()) {
            StObjectMarker marker(kObjectMarkerMeasOssia, &report);
            DrawBounds frame;
            frame.Begin(kMeasureOssiaBoundsKind);
            const bool unlinked =
                CompareMeasOssiaAssignWithParts(uint16_t(staff), uint16_t(measure), incident) != kLinkStateLinked;
            DrawOssia(assign.arbnum, cell.staffY + assign.topadd, cell.left + assign.leftadd, cell.width,
                      spec.record.measpace, cell.width, false, assign.IsHidden(), unlinked);
            EndDrawBounds(frame, true);
            report.SetBoundsFromFixedRect(frame.GetRect());
        }
        trackers->AddMeasOssiaReport(index, report);
    }
}

bool OssiaDragHelper::BeginDrag(POINT)
{
    StartUndoEdit(page ? kUndoOssiaDragPage : kUndoOssiaDragMeasure, 0, kOssiaToolId, nullptr, 0, nullptr);
    if (page)
        RedrawSelectedPageOssias();
    else
        RedrawSelectedMeasureOssias();
    return true;
}

bool OssiaDragHelper::Move(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return true;
    MoveSelectedOssias(dx, dy);
    if (page)
        RedrawSelectedPageOssias();
    else
        RedrawSelectedMeasureOssias();
    return true;
}

bool OssiaDragHelper::EndDrag(POINT, POINT, bool update)
{
    // A drag that did not move still leaves its (empty) step.
    EndUndoEdit(1, 0);
    if (page)
        RedrawSelectedPageOssias();
    else
        RedrawSelectedMeasureOssias();
    if (update)
        UpdateDocumentViews(kOssiaLocalUpdate);
    return true;
}
