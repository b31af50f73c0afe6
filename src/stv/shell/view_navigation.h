// Bringing a staff in a measure into the current music window: the page
// that holds it is turned to in page view, the measure bar moved in the
// scroll views, and the staff's tracker scrolled into sight. Tools, the
// simple-entry caret and the lyrics window go through it. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/music_view_services.h"
#include "win32/wintypes.h"

// ScrollToMeasure and what it looks for: stv/ui/music_view_services.h,
// answered by shell_view::ScrollToMeasure.
namespace shell_view {
int32_t ScrollToMeasure(int16_t staff, int16_t measure, int32_t mode, const RECT* margins, bool redraw, bool force,
                        int16_t limitStaff);
}  // namespace shell_view

// A measure on no page yet: with the document's automatic-layout switch on,
// the score is laid out from its start in one undoable step. The page of
// the measure afterwards (0 when still none).
int16_t LayOutForMeasureWithoutPage(int16_t measure);
