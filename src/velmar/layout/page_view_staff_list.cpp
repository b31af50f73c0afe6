/*
 * Holds one program-wide switch that selects the special staff list for the page view, and
 * translates between the switch and list ids. Loading a document's view settings overwrites it,
 * and so does a reset.
 */
#include "velmar/layout/page_view_staff_list.h"

#include "velmar/db/current_state.h"

namespace {

constexpr uint16_t kSpecialStaffListId = 0xFFF8;

int32_t scoreSpecialStaffFlag = 0;

}  // namespace

int32_t GetScoreSpecialStaffFlag()
{
    return scoreSpecialStaffFlag;
}

int32_t SetScoreSpecialStaffFlag(int32_t flag)
{
    scoreSpecialStaffFlag = flag;
    return flag;
}

uint16_t SpecialStaffFlagToStaffId(int32_t flag)
{
    return flag == 1 ? kSpecialStaffListId : uint16_t(0);
}

bool IsSpecialStaffId(int16_t listId)
{
    return uint16_t(listId) == kSpecialStaffListId;
}

int32_t LoadScoreSpecialStaffFlag(uint16_t pageViewListId)
{
    // The special list takes effect only in the score (part 0); with a linked part current, the
    // same list id turns the switch off.
    const bool special = pageViewListId == kSpecialStaffListId && GetCurrentRecordPartID() == 0;
    return SetScoreSpecialStaffFlag(special ? 1 : 0);
}

void ResetScoreSpecialStaffFlag()
{
    SetScoreSpecialStaffFlag(0);
}
