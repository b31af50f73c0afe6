/*
 * Makes the staff record first, then a slot for it in the score's list, and deletes the record
 * again when the slot cannot be appended, so a returned number belongs to a staff that also has
 * its slot.
 */
#include "velmar/measures/staff_for_transform.h"

#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/services/view_services.h"

namespace {

// The highest free staff number below the reserved ones.
constexpr int32_t kNewStaffIdMode = 1;
constexpr int32_t kRefreshAfterNewStaff = 4;

}  // namespace

int16_t AddStaffForTransform(int32_t distanceBelow, const int16_t* clef, const int16_t* transposition)
{
    const int16_t staff = int16_t(NewStaffId(kNewStaffIdMode, 1));
    if (staff <= 0 || !CreateStaffWithAttributes(staff, clef, nullptr, transposition, nullptr, nullptr))
        return 0;
    IULIST list(kScoreIUList);
    INSTUSED slot;
    slot.inst = staff;
    slot.slotKind = kInstSlotStaff;
    // Asked with the slot count from before the append.
    slot.separ = DefaultSlotDistance(CountInstSlots(kScoreIUList)) + distanceBelow;
    if (!list.AppendSlot(slot)) {
        DeleteStaffRecord(staff);
        return 0;
    }
    RefreshViewAfterChange(kRefreshAfterNewStaff);
    return staff;
}
