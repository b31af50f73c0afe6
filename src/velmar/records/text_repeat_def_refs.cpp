/*
 * Renumbers the definition ids held by text repeat assignments, saving only those it changes.
 */
#include "velmar/records/text_repeat_def_refs.h"

#include "velmar/records/repeat_records.h"

bool ShiftTextRepeatDefReferences(int16_t fromId, int16_t delta)
{
    if (delta == 0)
        return false;
    bool changed = false;
    uint16_t measure = 0;
    int16_t index = 0;
    while (NextTextRepeatAssign(measure, index)) {
        TextRepeatAssign assign;
        // With fromId 4 and delta -1, id 3 stays and 4 becomes 3; unloadable assignments are
        // skipped.
        if (!assign.Load(measure, index) || assign.GetRepnum() < fromId)
            continue;
        assign.SetRepnum(int16_t(assign.GetRepnum() + delta));
        assign.Save(measure, index);
        changed = true;
    }
    return changed;
}
