/*
 * Holds the staff list ids of the active list and of two scroll views in plain variables that
 * start at 0, and picks the id that fits the current view mode. The page view's id is not stored
 * but worked out from the score's special staff flag at each call.
 */
#include "velmar/layout/view_list_ids.h"

#include "velmar/layout/view_mode.h"
#include "velmar/layout/page_view_staff_list.h"

namespace {

int16_t activeListId = 0;
int16_t scrollViewListId = 0;
int16_t altScrollViewListId = 0;

}  // namespace

int16_t GetActiveIUListID()
{
    return activeListId;
}

void SetActiveIUListID(int16_t listId)
{
    activeListId = listId;
}

int16_t GetScrollViewIUListID()
{
    return scrollViewListId;
}

void SetScrollViewIUListID(int16_t listId)
{
    scrollViewListId = listId;
}

int16_t GetAltScrollViewIUListID()
{
    return altScrollViewListId;
}

void SetAltScrollViewIUListID(int16_t listId)
{
    altScrollViewListId = listId;
}

int16_t GetPageViewIUListID()
{
    return int16_t(SpecialStaffFlagToStaffId(GetScoreSpecialStaffFlag()));
}

// The active list id is not consulted here; a mode without a case gives 0.
int16_t GetCurrentIUListID()
{
    switch (GetCurrentViewMode()) {
    case kPageViewMode:
        return GetPageViewIUListID();
    case kScrollViewMode:
        return GetScrollViewIUListID();
    case kStudioViewMode:
        return GetAltScrollViewIUListID();
    default:
        return 0;
    }
}
