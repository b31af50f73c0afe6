#include "stv/measuretools/staff_name_position_edits.h"

#include "stv/measuretools/staff_tool_operations.h"
#include "stv/pagetools/name_position_dialogs.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/name_pos.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/options/document_options.h"

namespace {

// One undo step around a store; false when the store failed (the step
// then holds nothing of it).
template <class Store>
bool StoreAsOneStep(int32_t undoId, Store store)
{
    StartUndoEdit(undoId, 0, kStaffToolId, nullptr, 0, nullptr);
    const bool stored = store();
    EndUndoEdit(0, 0);
    return stored;
}

}  // namespace

bool EditStaffNamePosition(bool abbreviated, int16_t staff, NAMEPOS& position)
{
    const StaffSpec spec(staff);
    if (!EditStaffNamePosition(nullptr, abbreviated, position, int16_t(spec.GetNameBlock(abbreviated)), staff))
        return false;
    return StoreAsOneStep(kUndoEditStaffNamePosition, [&] {
        position.SetFlag3(true);
        return position.Save(abbreviated ? kNamePosAbbr : kNamePosFull, staff, false, 0);
    });
}

bool EditDefaultStaffNamePosition(bool abbreviated, NAMEPOS& position)
{
    SaveDocumentOptions();
    if (!EditDefaultStaffNamePosition(nullptr, abbreviated, position))
        return false;
    return StoreAsOneStep(kUndoEditStaffNamePosition, [] { return SaveDocumentOptions(); });
}

bool EditGroupNamePosition(int16_t groupId, bool abbreviated, GroupSpec& group)
{
    if (groupId == 0)
        SaveDocumentOptions();
    if (!EditGroupNamePosition(nullptr, groupId, abbreviated, groupId ? &group : nullptr))
        return false;
    return StoreAsOneStep(kUndoEditGroupNamePosition, [&] {
        return groupId ? group.Save(groupId, kScoreIUList) : SaveDocumentOptions();
    });
}
