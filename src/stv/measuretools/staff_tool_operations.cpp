/*
 * Reads and writes the key words of the staff tool's handles and turns handle slots into staves or
 * score slots. A staff handle stores a list and a slot, not a staff, so every such lookup goes by
 * the lists as they stand at the time of the call. The rest finds a region's systems, updating the
 * layout first when one is unknown, and puts a non-staff slot into the scroll view's list.
 * GetRegionSystems opens its own undo edit for that update, while InsertStaffIntoScrollList opens
 * none and relies on its caller.
 */
#include "stv/measuretools/staff_tool_operations.h"

#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measures/staff_system_operations.h"
#include "velmar/measuredraw/staff_tool_marks.h"
#include "velmar/records/eregion.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"

#include "stv/measuretools/staff_tool_staves.h"
#include "resources/resource_ids.h"

namespace {

// The undo string of the layout update that finds a region's systems.
constexpr int32_t kUpdateLayoutUndoId = IDS_BROWSER_UNDO;

}  // namespace

bool IsAbbreviatedNameItem(int16_t kind)
{
    return kind == kAbbrevNameHandleKind || kind == kAbbrevNameHandleKind2;
}

bool IsFullNameItem(int16_t kind)
{
    return kind == kFullNameHandleKind || kind == kFullNameHandleKind2;
}

bool IsNamePosItem(int16_t kind)
{
    return IsAbbreviatedNameItem(kind) || IsFullNameItem(kind);
}

uint16_t StaffHandleList(const SELECTIONS& handle)
{
    return handle.keyHigh;
}

int16_t StaffHandleSlot(const SELECTIONS& handle)
{
    return handle.staffWord;
}

bool StaffHandleIsNonStaff(const SELECTIONS& handle)
{
    return handle.extraKeyWords[1] != 0;
}

void SetStaffHandleKeys(SELECTIONS& handle, uint16_t list, bool pageView, int16_t slot, int16_t measure,
                        bool nonStaff)
{
    handle.itemKind = kStaffHandleKind;
    handle.keyHigh = list;
    handle.keyLow = pageView ? 1 : 0;
    handle.staffWord = slot;
    handle.extraKeyWords[2] = measure;
    handle.extraKeyWords[1] = nonStaff ? 1 : 0;
}

// The answer changes when slots move, so code that removes slots has to ask for all its handles
// first.
int16_t StaffOfStaffHandle(const SELECTIONS& handle)
{
    return GetInstFromSlot(StaffHandleList(handle), StaffHandleSlot(handle));
}

uint16_t CurrentStaffToolList()
{
    if (GetCurrentViewMode() == kPageViewMode)
        return uint16_t(GetPageViewIUListID());
    return uint16_t(GetActiveIUListID());
}

int16_t FindScoreSlotInList(uint16_t list, int16_t scoreSlot)
{
    const IULIST score(kScoreIUList);
    const IULIST other(list);
    // Each staff is looked up with its own slot kind. With score staves 1, 2 and 3 and a list that
    // holds only staff 3, at its slot 1, a start at score slot 2 misses staff 2, finds staff 3 and
    // returns 1.
    for (int32_t slot = scoreSlot < 1 ? 1 : scoreSlot;; ++slot) {
        INSTUSED item;
        const int16_t staff = score.GetInstFromSlot(slot, kAnySlotKind, &item);
        if (staff == 0)
            return 0;
        const int16_t found = other.GetSlotFromInst(staff, item.slotKind);
        if (found != 0)
            return found;
    }
}

int16_t GetSelectedStaffScoreSlot()
{
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
        const SELECTIONS* handle = GetSelectionAt(i);
        if (handle == nullptr || handle->itemKind != kStaffHandleKind)
            continue;
        const uint16_t list = StaffHandleList(*handle);
        if (list == kScoreIUList)
            return StaffHandleSlot(*handle);
        return TranslateSlot(StaffHandleSlot(*handle), list, kScoreIUList);
    }
    return 0;
}

bool IsCurrentPartOnlyModifierDown()
{
    return GetModifierKeyState(2) && GetModifierKeyState(1);
}

bool IsCurrentPartOnlyKey(bool control, bool shift)
{
    return control && shift;
}

void GetRegionSystems(const EREGION& region, int16_t* firstSystem, int16_t* lastSystem)
{
    // An empty region leaves both outputs untouched, so callers must set them beforehand.
    if (region.IsVelmarRegionEmpty())
        return;
    int16_t first = GetSystemOfMeasure(region.GetStartMeas());
    int16_t last = GetSystemOfMeasure(region.GetEndMeas());
    if (first == 0 || last == 0) {
        StartUndoEdit(kUpdateLayoutUndoId, 0, kStaffToolId, nullptr, 0, nullptr);
        UpdateLayoutFromPage(1, -1);
        EndUndoEdit(0, 0);
        // Both are asked again because the first answers predate the layout update.
        first = GetSystemOfMeasure(region.GetStartMeas());
        last = GetSystemOfMeasure(region.GetEndMeas());
    }
    if (firstSystem != nullptr)
        *firstSystem = first;
    if (lastSystem != nullptr)
        *lastSystem = last;
}

int16_t InsertStaffIntoScrollList(int16_t position)
{
    const int16_t staff = int16_t(NewStaffId(1, 1));
    if (staff == 0)
        return 0;
    IULIST list(kFirstReservedIUList);
    INSTUSED slot;
    slot.inst = staff;
    slot.slotKind = kInstSlotNonStaff;
    slot.separ = 0;
    const bool stored = position == 0 ? list.AppendSlot(slot) : list.InsertSlot(position, slot);
    if (!stored)
        return 0;
    // Records are made only once the slot is stored, so a failed insert leaves none behind for an
    // unused staff.
    CreateStaffRecords(staff, true);
    ResetInstListDistances(kFirstReservedIUList);
    UpdateLayoutFromPage(1, -1);
    return staff;
}

int32_t SetTopFreeBit(int32_t mask)
{
    if (mask == 0)
        return 0;
    int32_t bit = 0x4000;
    while (bit > mask)
        bit >>= 1;
    // For 0x6 the search starts at 4, passes 4 and 2 and sets 1, giving 0x7. For 0x7 no clear bit
    // is left, the bit runs down to 0 and the mask comes back unchanged.
    while (bit != 0 && (mask & bit) != 0)
        bit >>= 1;
    return mask | bit;
}
