#include "stv/markingtools/expression_tool.h"
#include "stv/tools/tool_registration.h"
#include "resources/resource_ids.h"

#include <cstdlib>

#include "stv/dialogs/expression_grid.h"
#include "stv/markingtools/beat_attachment.h"
#include "stv/markingtools/expression_attachment_line.h"
#include "stv/markingtools/expression_copying.h"
#include "stv/markingtools/expression_deleting.h"
#include "stv/markingtools/expression_replacing.h"
#include "stv/tools/tool_messages.h"
#include "velmar/reports/expression_report.h"
#include "velmar/reports/item_ref.h"
#include "stv/markingtools/expression_dragging.h"
#include "stv/markingtools/expression_keys.h"
#include "stv/markingtools/expression_region.h"
#include "stv/markingtools/expression_select_dialog.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/markingtools/expression_placing.h"
#include "stv/markingtools/expression_selection.h"
#include "stv/markingtools/on_score_shape_editing.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/metatools.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/library/standard_expressions.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_list.h"

namespace {

constexpr int32_t kExpressionEditCommand = 10515;
// A rectangle smaller than this either way is a click.
constexpr int32_t kLeastRegionPixels = 3;

// The vertical click position in page units: the fixed-point value moved
// 32 away from zero, then divided by 64.
int32_t WholeVvpu(int32_t value64)
{
    return (value64 >= 0 ? value64 + 32 : value64 - 32) / 64;
}

}  // namespace

bool GetExpressionMetatool(uint32_t key, int16_t* expressionId, bool* isText)
{
    if (key == 0)
        return false;
    METADYNAM meta;
    if (!meta.Load(uint16_t(key)))
        return false;
    const int16_t id = meta.words[0];
    const bool text = meta.words[1] != 0;
    if (id == 0)
        return false;
    const bool exists = text ? TextExprDef().Load(uint16_t(id)) : ShapeExprDefExists(uint16_t(id));
    if (!exists)
        return false;
    *expressionId = id;
    *isText = text;
    return true;
}

bool ExpressionTool::IsEditCommandEnabled(int32_t command)
{
    return command == kExpressionEditCommand;
}

namespace {

ExpressionSelectionDialogProc SelectionDialog = nullptr;
bool LastClickWasText = true;

}  // namespace

void SetExpressionSelectionDialog(ExpressionSelectionDialogProc proc)
{
    SelectionDialog = proc;
}

bool DoExpressionSelectionDialog(ExpressionChoice* choice)
{
    if (!choice)
        return false;
    if (!SelectionDialog) {
        // A score nobody has designed an expression for still offers the
        // common dynamics, a tempo mark and a rehearsal mark; cancelled
        // without a choice or an edit, the score is left without them as it
        // was. They are stored as an edit of their own, so that a cancel
        // takes them back whether or not undo is recording.
        const bool offersOwnEdit = GetCurrentUndoTransaction() == 0;
        if (offersOwnEdit)
            StartUndoEdit(kPlaceExpressionUndoId, 1, 0, nullptr, 0, nullptr);
        const int32_t offered = AddStandardExpressionsIfNone();
        SelectionDialogItem item{uint16_t(choice->expressionId), choice->isText ? kTextExprDefTag : kShapeExprDefTag};
        bool changed = false;
        int16_t staffList = kNoExprStaffList;
        // The preview is -1 or a MIDI value: the designer value the grid
        // hands on.
        const bool ok =
            DoSelectionDialog(MainWindowHandle, &item, &changed, true, int16_t(choice->preview), &staffList);
        const bool chosen = ok && SelectionDialogItem::IsExpression(item) && item.id != 0 && item.id != kNoSelectionItem;
        const bool takenBack = offered > 0 && !chosen && !changed;
        if (offersOwnEdit) {
            if (takenBack)
                CancelUndoEdit();
            else
                EndUndoEdit(0, 0);
        }
        choice->redrawViews = choice->redrawViews || changed || (offered > 0 && !takenBack);
        if (!chosen)
            return false;
        choice->expressionId = int16_t(item.id);
        choice->isText = item.tag == kTextExprDefTag;
        // The grid names "no staff list" -1 and "all staves" 0; the tool
        // copies to every staff for -1 and leaves the placement alone for 0.
        choice->staffChoice = staffList == kNoExprStaffList ? 0 : staffList == 0 ? -1 : staffList;
        return true;
    }
    return SelectionDialog(choice) && choice->expressionId != 0;
}

bool GetLastClickedExpressionKindIsText()
{
    return LastClickWasText;
}

bool ExpressionTool::OnActivate(int32_t kind)
{
    StavioTool::OnActivate(kind);
    ClearSelections(true);
    RefreshExpressionSelection(true);
    return true;
}

bool ExpressionTool::OnDeactivate(int32_t kind)
{
    if (GetShapeEditFlag() != 0)
        EndShapeEdit();
    ClearExpressionSelection(true);
    StavioTool::OnDeactivate(kind);
    return true;
}

bool ExpressionTool::OnEndItemRedraw()
{
    if (GetShapeEditFlag() != 0)
        ShowEditedShapePointHandles();
    else
        RefreshExpressionSelection(true);
    return true;
}

bool MarkExpressionOfItem(const ITEMREF& item)
{
    const auto* report = dynamic_cast<const Expression_Object*>(item.report);
    if (!report)
        return false;
    RebuildExpressionHandles();
    UnmarkAllSelections();
    for (SELECTIONS* handle = NextSelection(nullptr, false, true); handle;
         handle = NextSelection(handle, false, true))
        if (handle->itemKind == kExpressionHandleKind && handle->staff == report->staff &&
            handle->measure == report->measure && handle->staffWord == report->assignmentInci) {
            handle->marked = true;
            return true;
        }
    return false;
}

bool ExpressionTool::OnEditItem(ITEMREF* item)
{
    if (!item || !MarkExpressionOfItem(*item))
        return false;
    EditSelectedExpressionCommand(NextSelectionIndex(-1, true, true), false, false);
    return true;
}

bool ExpressionTool::OnItemHover(ITEMREF* item)
{
    return item && dynamic_cast<const Expression_Object*>(item->report) != nullptr;
}

bool ExpressionTool::OnItemDelete(ITEMREF* item)
{
    if (!item || !MarkExpressionOfItem(*item))
        return false;
    DeleteSelectedExpressions();
    return true;
}

bool ExpressionTool::OnItemNudge(TM_ITEM_NUDGE_DATA& data)
{
    if (!MarkExpressionOfItem(data.item))
        return false;
    NudgeSelectedExpressions(uint32_t(data.key), TM_KEYDOWN_DATA());
    SetItemRefToFirstMarked(data.item);
    return true;
}

bool ExpressionTool::OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data)
{
    if (!MarkExpressionOfItem(data.item))
        return false;
    auto* helper = new ExpressionDragHelper;
    helper->BeginDrag(POINT{data.x, data.y});
    data.dragStrategy = helper;
    return true;
}

bool ExpressionTool::OnItemDrag(TM_ITEM_DRAG_DATA& data)
{
    auto* helper = dynamic_cast<ExpressionDragHelper*>(data.dragStrategy);
    return helper && helper->Track(data.currentX - data.startX, data.currentY - data.startY);
}

bool ExpressionTool::OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data)
{
    auto* helper = dynamic_cast<ExpressionDragHelper*>(data.dragStrategy);
    if (!helper)
        return false;
    helper->EndDrag(POINT{data.startX, data.startY}, POINT{data.endX, data.endY}, data.moved != 0);
    delete helper;
    data.dragStrategy = nullptr;
    // The reference names the expression where the drag left it.
    SetItemRefToFirstMarked(data.item);
    RefreshExpressionSelection(true);
    return true;
}

bool ExpressionTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    // While a shape is edited on the page, the arrows move its point.
    if (GetShapeEditFlag() != 0 && IsArrowKeyCode(int32_t(key.keyCode))) {
        NudgeEditedShapePoint(int32_t(key.keyCode));
        if (GetShapeEditFlag() != 0)
            ShowEditedShapePointHandles();
        return true;
    }
    bool doUpdate = true;
    return DoProcessNormalKey(key, &doUpdate);
}

namespace {

// Placing at one click, without a dragged rectangle.
bool PlaceAtClick(const TM_MOUSECLICK_DATA& click);

}  // namespace

bool ExpressionTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    if (GetShapeEditFlag() != 0) {
        SELECTIONS* point = HitTestSelections(POINT{click.x, click.y}, false);
        if (point && PressShapePointHandle(*point, POINT{click.x, click.y}))
            return true;
        // A press beside the shape's points ends its editing.
        EndShapeEdit();
    }
    if (SELECTIONS* hit = HitTestSelections(POINT{click.x, click.y}, false);
        hit && hit->itemKind == kExpressionHandleKind) {
        // A double-click on a shape expression edits its shape on the page.
        MEASEXPRASSIGN assign;
        if (click.doubleClick != 0 && assign.Load(hit->measure, hit->staffWord) &&
            (assign.flag & kExprAssignShape) != 0 && BeginShapeEdit(*hit))
            return true;
        const int32_t index = GetSelectionIndex(hit);
        if (click.shift != 0 || !hit->marked)
            SelectExpressionHandle(index, click.shift != 0);
        if (GetSelectionAt(index) && GetSelectionAt(index)->marked)
            DragSelectedExpressions(click);
        return true;
    }
    StvDragRect band(click.window, POINT{click.x, click.y});
    band.Track(POINT{click.x, click.y}, kTrackConstrainNone);
    const RECT r = band.band;
    if (band.HasMoved() && std::abs(r.right - r.left) > kLeastRegionPixels &&
        std::abs(r.bottom - r.top) > kLeastRegionPixels) {
        PlaceExpressionOverRegion(click, r);
        return true;
    }
    return PlaceAtClick(click);
}

namespace {

bool PlaceAtClick(const TM_MOUSECLICK_DATA& click)
{
    ExpressionChoice choice;
    bool fromMetatool = false;
    if (click.heldKey != 0) {
        // A held key without a usable metatool places nothing.
        if (!GetExpressionMetatool(click.heldKey, &choice.expressionId, &choice.isText))
            return false;
        fromMetatool = true;
    } else {
        choice.isText = LastClickWasText;
        if (!DoExpressionSelectionDialog(&choice))
            return false;
        LastClickWasText = choice.isText;
    }
    IMTRACKER tracker;
    int32_t code = 0;
    if (LocateTrackerForItem(POINT{click.x, click.y}, 0, 0, false, &code, &tracker, false, false, -1) < 0)
        return false;
    int32_t x64 = 0;
    int32_t y64 = 0;
    const int16_t pageX = GetClickMeasureOffset(click, tracker, &x64, &y64);
    ExprPlaceResult result;
    // The dialog's staff choice and the placement are one undo step.
    const bool assigns = choice.staffChoice != 0;
    if (assigns)
        StartUndoEdit(kPlaceExpressionUndoId, 0, 0, nullptr, 0, nullptr);
    const bool placed = PlaceExpression(0, pageX, WholeVvpu(y64), tracker, choice.expressionId, fromMetatool,
                                        choice.isText, 0, 0, &result, false);
    if (!placed) {
        if (assigns)
            EndUndoEdit(0, 0);
        return true;
    }
    DrawPlacedExpression(result);
    if (assigns) {
        MEASEXPRASSIGN assign;
        if (choice.staffChoice == -1 && assign.Load(result.measure, result.inci)) {
            RefreshExpressionSelection(false);
            CopyToAllStaves(assign, result.system, int16_t(tracker.slot), result.measure);
        } else if (choice.staffChoice > 0) {
            RefreshExpressionSelection(false);
            AssignPlacedToStaffList(result, int16_t(choice.staffChoice));
        }
        EndUndoEdit(0, 0);
    }
    ClearExpressionSelection(false);
    RebuildExpressionHandles();
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
        if (item->itemKind == kExpressionHandleKind && item->measure == result.measure &&
            item->staffWord == result.inci && item->staff == result.staff) {
            // A group copy is marked through its leader.
            SELECTIONS* leader = FindGroupLeader(*item, false);
            SelectExpressionHandle(GetSelectionIndex(leader ? leader : item), false);
            break;
        }
    // The cell's redraw painted the handles into the music before the new
    // one was marked: painted again, it shows marked, as the next drawing of
    // the page shows it.
    DrawPlacedExpression(result);
    DrawExpressionAttachmentLines(nullptr, true);
    return true;
}

}  // namespace

STV_REGISTER_TOOL(ExpressionTool, 40)
{
    return new ExpressionTool(STID_Expression, 0);
}
