// Rebuilding the cells of a page without painting it: the tools need the
// cells of the page view (where each staff measure lies) after an edit that
// did not redraw.
#pragma once

#include <cstdint>

class IMTREPORTLIST;

// In page view only: resets the list and lays the page out into it (not
// drawn) at the view percentage, the list current meanwhile; the current
// list and the drawing scales are put back. False, nothing changed, in the
// other views; true once the list was rebuilt.
bool BuildPageTrackers(IMTREPORTLIST& list, int16_t page, float viewPercent);
