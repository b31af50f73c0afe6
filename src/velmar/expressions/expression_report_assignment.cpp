// What an expression report does with the assignment it stands for: filled
// from it, loaded, moved and deleted through it. Kept with the assignments,
// which stand above the page reports.
#include "velmar/reports/expression_report.h"

#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/iulist.h"

void Expression_Object::FillFromAssignment(int16_t measureNumber, int16_t index, const MEASEXPRASSIGN& assign)
{
    expressionId = assign.dynumber;
    staffWord = assign.staffAssign;
    // The layer bits count layers from 1, and 0 means no particular layer, so bits of 2 become
    // index 1 and empty bits become -1.
    layerIndex = int16_t(int16_t(assign.flag & kExprAssignLayerMask) - 1);
    staffGroup = assign.staffGroup;
    staffAssign = assign.staffAssign;
    flag = assign.flag;
    horizOffset = assign.GetMeasurePos();
    beatWords[0] = assign.horzVvpuOff;
    beatWords[1] = assign.vertOff;
    assignmentInci = index;
    // GetStaff answers a positive staffAssign unchanged and resolves -1 or -2 to the first or last
    // staff of the list, so staff can differ from the raw word kept in staffAssign.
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

// Answers true only when the assignment went to another measure; false covers both a move within
// the measure and a failed copy. The report is const, so its own measure and assignmentInci still
// name the old place.
bool Expression_Object::MoveAssignment(int16_t newMeasure, int32_t newOffset) const
{
    int16_t index = assignmentInci;
    const bool moved = newMeasure != measure;
    if (moved) {
        index = CopyMeasExprAssign(measure, assignmentInci, newMeasure);
        if (index < 0)
            return false;
        UpdateMeasureExprFlag(newMeasure);
    }
    MEASEXPRASSIGN assign;
    if (assign.Load(newMeasure, index)) {
        assign.SetMeasurePos(newOffset);
        assign.Save(newMeasure, index);
    }
    return moved;
}

void Expression_Object::DeleteAssignment() const
{
    DeleteMeasExprAssignAndUpdate(measure, assignmentInci);
}
