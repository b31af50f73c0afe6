// Drawing the part of the score that lies in a device rectangle into the
// current graphics context: what the music view shows there, at a scale of
// the caller's (exports of a region, redraws of part of the view).
#pragma once

#include <cstdint>

#include "velmar/services/view_services.h"
#include "win32/wintypes.h"

// In page view every page of the current view that meets the rectangle (all
// pages when no music view is open), with the page drawing option; in the
// scroll views the scroll view's system from its first measure. The
// graphics state's scale and font scaling are the scale percentage while it
// draws and come back afterwards. True when something was drawn.
bool DrawViewScoreRegion(int32_t pageDrawingOption, float scalePercent, const RECT& deviceRect);
