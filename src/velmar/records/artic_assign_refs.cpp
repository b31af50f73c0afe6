/*
 * Walks the assignments of the whole document and changes or removes those whose definition id
 * matches. The two renumbering functions hand a lambda to one shared walk, which loads, changes
 * and stores each match; deletion has a walk of its own because a removal shifts the assignments
 * behind it. The walk runs on the (entry, index) key, which renumbering leaves alone, so storing a
 * change does not disturb it.
 */
#include "velmar/records/artic_assign_refs.h"

#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/articulation_assign.h"

namespace {

// Calls `change` with every assignment of the document in key order; a
// changed assignment is stored back (links kept: only the shared definition
// id is renumbered). The number changed.
template <typename Change>
int32_t RenumberArticAssigns(Change change)
{
    int32_t changed = 0;
    int32_t entry = 0;
    int16_t index = -1;
    while (NextArticAssign(entry, index)) {
        ArticAssign assign;
        if (!assign.Load(entry, index))
            continue;
        if (change(assign) && assign.SaveForPart(entry, index, true))
            ++changed;
    }
    return changed;
}

}  // namespace

bool ShiftArticAssignDefs(uint16_t fromId, int16_t step)
{
    if (step == 0)
        return false;
    return RenumberArticAssigns([&](ArticAssign& assign) {
               // imrkdef is a signed word, so the ids are compared unsigned: 0x8000 is held as
               // -32768 and would otherwise fall below every fromId. With fromId 6 and step -1, id
               // 5 stays and id 8 becomes 7.
               if (uint16_t(assign.imrkdef) < fromId)
                   return false;
               assign.imrkdef = int16_t(uint16_t(assign.imrkdef) + step);
               return true;
           }) > 0;
}

bool RemapArticAssignDefs(uint16_t oldId, uint16_t newId)
{
    if (oldId == newId)
        return false;
    return RenumberArticAssigns([&](ArticAssign& assign) {
               if (uint16_t(assign.imrkdef) != oldId)
                   return false;
               assign.imrkdef = int16_t(newId);
               return true;
           }) > 0;
}

bool DeleteArticAssignsOfDef(uint16_t defId)
{
    bool deleted = false;
    int32_t entry = 0;
    int16_t index = -1;
    while (NextArticAssign(entry, index)) {
        ArticAssign assign;
        if (!assign.Load(entry, index) || uint16_t(assign.imrkdef) != defId)
            continue;
        if (!DeleteArticAssign(entry, index))
            continue;
        deleted = true;
        // The entry's flag may go only with its last assignment; while another remains, the flag
        // stays set.
        if (!EntryHasArticAssigns(entry)) {
            ENTRYREC record;
            if (LoadEntry(entry, &record) && (record.flags & kEntryHasArticulations)) {
                record.flags &= ~kEntryHasArticulations;
                SaveEntry(&record);
            }
        }
        // The next assignment moved down into this index.
        --index;
    }
    return deleted;
}
