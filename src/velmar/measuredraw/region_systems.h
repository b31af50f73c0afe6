// The scroll-type views' systems laid out (and drawn when asked) into a
// tracker list, as the page drawer lays out a page: the cells, the system
// and the reports of every measure the walk reaches.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class IMTREPORTLIST;

// From the first measure over the page rectangle (scaled page units; null
// for everything) for the staff list at the view percentage, through a page
// drawer on the list. Always true.
bool DrawRegionSystems(IMTREPORTLIST& list, int16_t firstMeasure, const RECT* pageRect, bool draw,
                       int16_t staffListId, float viewPercent);
