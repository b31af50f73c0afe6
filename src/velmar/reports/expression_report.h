// The report of a drawn measure expression: which assignment of which
// measure it is, where it was drawn and how the assignment reads.
#pragma once

#include <cstdint>

#include "velmar/reports/report_objects.h"
#include "velmar/reports/report_placement.h"
#include "velmar/util/stvlist_relocatable.h"

struct MEASEXPRASSIGN;

class Expression_Object : public Beat_Attached_Object {
public:
    Expression_Object() = default;
    // Staff, measure, position (VDU) and the horizontal and vertical offsets.
    Expression_Object(int16_t staffNumber, int16_t measureNumber, int32_t position, int16_t horzOffset,
                      int16_t vertOffset)
        : Beat_Attached_Object(staffNumber, measureNumber, position, horzOffset, vertOffset)
    {
    }

    int32_t GetOwnerToolId() const override { return kReportExpressionTool; }
    Expression_Object* Clone() const override { return CloneReport(*this); }
    // The same expression of the same assignment.
    bool IsSameItem(const Expression_Object& other) const
    {
        return expressionId == other.expressionId && assignmentInci == other.assignmentInci;
    }
    void OnDrawnRect(int32_t kind, const ERECT& rect) const override { RedrawReportAtRect(*this, kind, rect); }
    // The expression's line to its beat (through the marking tools).
    void DrawAttachmentLine(bool highlight, UpdateRectList* list, int16_t measureNumber) const override;
    // The copy to another measure gets a new incidence there and the
    // measure's expressions flag follows.
    bool MoveAssignment(int16_t newMeasure, int32_t newOffset) const override;
    // The measure's expressions flag follows the deletion.
    void DeleteAssignment() const override;
    // Everything the report keeps of assignment `index` of `measure`; the
    // staff is the one it is drawn on in the score's list.
    void FillFromAssignment(int16_t measureNumber, int16_t index, const MEASEXPRASSIGN& assign);
    // FillFromAssignment of the stored assignment; false when it is missing.
    bool LoadFromAssignment(int16_t measureNumber, int16_t index);

    int16_t expressionId = 0;
    int16_t staffWord = 0;   // the assignment's staff word (-1, -2 or a staff)
    int16_t layerIndex = -1; // the assignment's layer - 1; -1 for every layer
    int16_t staffGroup = 0;
    int16_t staffAssign = 0;
    uint16_t flag = 0;
    // Where the expression was drawn: the drawing scales in force and its
    // origin (1/64 VVPU), where its attachment line starts.
    ReportPlacement placement;
};
STV_LIST_RELOCATABLE(Expression_Object);
