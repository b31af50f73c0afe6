/*
 * Turns a stored measure expression assignment into the report kept for it. Loading by measure and
 * index comes first, so a missing assignment leaves the report's fields as they were.
 */
#include "velmar/reports/expression_report.h"

#include "velmar/expressions/meas_expr_assign.h"
#include "velmar/layout/iulist.h"

void Expression_Object::FillFromAssignment(int16_t measureNumber, int16_t index, const MEASEXPRASSIGN& assign)
{
    expressionId = assign.dynumber;
    staffWord = assign.staffAssign;
    // The masked layer bits count from 1: 0 becomes -1, 1 becomes 0.
    layerIndex = int16_t(int16_t(assign.flag & kExprAssignLayerMask) - 1);
    staffGroup = assign.staffGroup;
    staffAssign = assign.staffAssign;
    flag = assign.flag;
    horizOffset = assign.GetMeasurePos();
    beatWords[0] = assign.horzVvpuOff;
    beatWords[1] = assign.vertOff;
    assignmentInci = index;
    staff = assign.GetStaff(kScoreIUList, false);
    measure = measureNumber;
}

bool Expression_Object::LoadFromAssignment(int16_t measureNumber, int16_t index)
{
    MEASEXPRASSIGN assign;
    if (!assign.Load(measureNumber, index))
        return false;
    FillFromAssignment(measureNumber, index, assign);
    return true;
}
