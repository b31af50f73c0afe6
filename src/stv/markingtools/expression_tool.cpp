#include "stv/markingtools/expression_tool.h"

#include "stv/markingtools/beat_attachment.h"
#include "stv/markingtools/expression_attachment_line.h"
#include "stv/markingtools/expression_placing.h"
#include "stv/markingtools/expression_selection.h"
#include "velmar/expressions/expression_defs.h"
#include "velmar/expressions/metatools.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/services/view_services.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_list.h"

namespace {

constexpr int32_t kExpressionEditCommand = 10515;
constexpr uint32_t kLocalChangeHint = 16;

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

bool ExpressionTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    int16_t expressionId = 0;
    bool isText = true;
    // Without a metatool key the expression selection dialog would ask; it
    // is not part of this tool yet, so such a click places nothing.
    if (!GetExpressionMetatool(click.heldKey, &expressionId, &isText))
        return false;
    IMTRACKER tracker;
    int32_t code = 0;
    if (LocateTrackerForItem(POINT{click.x, click.y}, 0, 0, false, &code, &tracker, false, false, -1) < 0)
        return false;
    int32_t x64 = 0;
    int32_t y64 = 0;
    const int16_t pageX = GetClickMeasureOffset(click, tracker, &x64, &y64);
    ExprPlaceResult result;
    if (!PlaceExpression(0, pageX, WholeVvpu(y64), tracker, expressionId, true, isText, 0, 0, &result, false))
        return true;
    // The view redraws the cell, which records the new report; the handles
    // follow it.
    UpdateDocumentViews(kLocalChangeHint);
    ClearExpressionSelection(false);
    RebuildExpressionHandles();
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true))
        if (item->itemKind == kExpressionHandleKind && item->measure == result.measure &&
            item->staffWord == result.inci && item->staff == result.staff) {
            SelectExpressionHandle(GetSelectionIndex(item), false);
            break;
        }
    return true;
}
