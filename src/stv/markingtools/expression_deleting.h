// Deleting the selected measure expressions together with every other copy
// of their staff-list groups, inside one undo step: the measure's
// has-expressions flag, the drawn reports, the handles' incidences and the
// attachment lines stay in step; deleting a rehearsal mark redraws the whole
// view (the later marks renumber).
// UI thread only.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

// A measure and a group id whose remaining copies are to go.
struct ExprDeletePair {
    int16_t measure = 0;
    int16_t group = 0;
    bool operator==(const ExprDeletePair& other) const
    {
        return measure == other.measure && group == other.group;
    }
};
static_assert(sizeof(ExprDeletePair) == 4);

// The undo text of a deletion.
constexpr int32_t kDeleteExpressionUndoId = IDS_DELETE_EXPRESSION_UNDO;

void DeleteSelectedExpressions();
// The drawn report of one assignment taken from the cells of every notated
// staff of the system in the measure (the later assignments' reports move
// down one incidence).
void RemoveAssignmentReports(int16_t system, int16_t measure, int16_t expressionId, int16_t inci);
