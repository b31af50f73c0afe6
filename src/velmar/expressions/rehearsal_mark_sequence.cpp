#include "velmar/expressions/rehearsal_mark_sequence.h"

#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/rehearsal_mark_text.h"

namespace {

// Whether an assignment below `index` in the measure names the same text
// expression: the mark then already counted for this measure.
bool RehearsalMarkEarlierInMeasure(int16_t measure, int16_t index, int16_t expressionId)
{
    for (int16_t i = 0; i < index; ++i) {
        MEASEXPRASSIGN earlier;
        if (earlier.Load(measure, i) && !(earlier.flag & kExprAssignShape) && earlier.dynumber == expressionId)
            return true;
    }
    return false;
}

}  // namespace

int32_t RehearsalMarkSequence(int16_t style, int16_t measure, int16_t expressionId)
{
    if (measure == 0)
        return 0;
    if (style == kRehearsalStyleMeasureNumber)
        return measure;
    int32_t count = 0;
    int16_t m = measure;
    int16_t index = measure > 0 ? CountMeasExprAssigns(measure) : int16_t(0);
    // A negative measure starts nowhere in the document.
    while (measure > 0 && FindPrevMeasExprAssign(m, index)) {
        MEASEXPRASSIGN assign;
        if (!assign.Load(m, index))
            continue;
        if ((assign.flag & kExprAssignShape) || assign.dynumber != expressionId)
            continue;
        if (assign.rehearsalMarkOffset != 0)
            return count + assign.rehearsalMarkOffset;
        if (!RehearsalMarkEarlierInMeasure(m, index, expressionId))
            ++count;
    }
    return measure > 0 && count < 1 ? 1 : count;
}
