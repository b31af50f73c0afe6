// Which instruments-used list each view mode draws: the scroll-type views keep
// their list ids here (saved and restored per window with the window's view
// state); page view derives its list from the document.
#pragma once

#include <cstdint>

// The list the scroll-type drawing uses now.
int16_t GetActiveIUListID();
void SetActiveIUListID(int16_t listId);
// The lists of scroll view and of studio view.
int16_t GetScrollViewIUListID();
void SetScrollViewIUListID(int16_t listId);
int16_t GetAltScrollViewIUListID();
void SetAltScrollViewIUListID(int16_t listId);

// The special score staff list page view shows when the score's special-staff
// option is on.
constexpr int16_t kSpecialPageViewIUList = -8;  // 0xFFF8

// Page view's list: the special score list when the document's special-staff
// flag is 1, else the score's list 0.
int16_t GetPageViewIUListID();
// The list of the current view mode: page view's, scroll view's, studio
// view's; 0 in any other mode.
int16_t GetCurrentIUListID();
