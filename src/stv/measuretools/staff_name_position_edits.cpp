/*
 * Each position dialog edits data held by the caller, and a confirmed result is stored between
 * StartUndoEdit and EndUndoEdit. The two functions that take a handle build on this: they note the
 * text's offsets before the dialog, call the matching edit function, and move the handle by the
 * difference. Both return before that move when the edit reports false, so a handle does not shift
 * for a cancelled or failed change.
 */
#include "stv/measuretools/staff_name_position_edits.h"

#include <cstring>

#include "stv/measuretools/staff_tool_handles.h"
#include "stv/measuretools/staff_tool_operations.h"
#include "stv/pagetools/name_position_dialogs.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/name_pos.h"
#include "velmar/records/staff_spec.h"
#include "velmar/options/bracket_name_options.h"
#include "velmar/options/document_options.h"
#include "velmar/services/view_services.h"
#include "velmar/view/selection_list.h"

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

// Moves a handle by a change of its text's offsets (VVPU) at its own scale.
void MoveHandleByOffsets(SELECTIONS& handle, float scale, int32_t dh, int32_t dv)
{
    const StGStateScales scales(scale, false);
    // Page offsets rise upwards, device rows downwards.
    handle.OffsetDevicePosition(GlobalGState.VvpuToDevX(dh), -GlobalGState.VvpuToDevY(dv));
}

// The group's own fields count only while the in-use bit of that name kind is set. With the bit
// clear they are ignored, whatever they hold, and the document default is returned.
void GroupNameOffsets(const GroupSpec& group, bool abbreviated, int16_t* h, int16_t* v)
{
    const bool own = abbreviated ? group.GetNameWordBit14() : group.GetNameWordBit13();
    if (!own) {
        (abbreviated ? DefaultGroupAbbrNamePos : DefaultGroupFullNamePos).GetOffsets(h, v);
        return;
    }
    *h = abbreviated ? group.abrvNameXadj : group.fullNameXadj;
    *v = abbreviated ? group.abrvNameYadj : group.fullNameYadj;
}

}  // namespace

bool EditStaffNamePosition(bool abbreviated, int16_t staff, NAMEPOS& position)
{
    const StaffSpec spec(staff);
    // The dialog writes into position, so this copy is what the result is compared with.
    const NAMEPOS shown = position;
    if (!EditStaffNamePosition(nullptr, abbreviated, position, int16_t(spec.GetNameBlock(abbreviated)), staff))
        return false;
    // OK on the position as shown stores nothing: a staff that goes by the
    // default position keeps going by it.
    if (std::memcmp(&shown, &position, sizeof position) == 0)
        return false;
    // The flag is set only after the comparison above. Set earlier, it could make an untouched
    // default position look changed and store it.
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
    // The lambda takes nothing from position: what gets stored is whatever the options hold once
    // the dialog has closed.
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

bool EditNamePositionOfHandle(SELECTIONS& handle)
{
    auto* name = dynamic_cast<NAMESTUFF*>(handle.GetAuxData());
    if (!name)
        return false;
    // Editing a copy leaves the handle's own data as it was when the edit returns false.
    NAMEPOS position = name->position;
    if (!EditStaffNamePosition(IsAbbreviatedNameItem(handle.itemKind), name->staff, position))
        return false;
    int16_t oldH = 0, oldV = 0, newH = 0, newV = 0;
    name->position.GetOffsets(&oldH, &oldV);
    position.GetOffsets(&newH, &newV);
    // Must come before name->position is replaced, since the old offsets are read from it. A
    // horizontal offset going from 12 to 20 moves the handle by 8 VVPU.
    MoveHandleByOffsets(handle, name->scale, newH - oldH, newV - oldV);
    name->position = position;
    UpdateDocumentViews(0);
    return true;
}

bool EditGroupNamePositionOfHandle(SELECTIONS& handle)
{
    // The name handle of a group has key word 3 at 0; 1 and 2 are its
    // bracket's ends.
    if (handle.itemKind != kGroupHandleKind || handle.staffWord != 0)
        return false;
    const int16_t groupId = int16_t(handle.keyLow);
    GroupSpec group;
    // Id 0 is refused here because EditGroupNamePosition would take it as the document default.
    if (groupId == 0 || !group.Load(groupId, kScoreIUList))
        return false;
    const bool abbreviated = handle.extraKeyWords[1] != 0;
    int16_t oldH = 0, oldV = 0;
    // Read before the dialog, which changes this same group. If the default is -72 and the group
    // gets its own -60, the handle moves by 12.
    GroupNameOffsets(group, abbreviated, &oldH, &oldV);
    if (!EditGroupNamePosition(groupId, abbreviated, group))
        return false;
    int16_t newH = 0, newV = 0;
    GroupNameOffsets(group, abbreviated, &newH, &newV);
    float scale = 100.0f;
    if (const auto* aux = dynamic_cast<const GROUPAUXDATA*>(handle.GetAuxData()))
        scale = aux->scale;
    MoveHandleByOffsets(handle, scale, newH - oldH, newV - oldV);
    UpdateDocumentViews(0);
    return true;
}
