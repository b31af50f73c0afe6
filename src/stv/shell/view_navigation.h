// Bringing a staff in a measure into the current music window: the page
// that holds it is turned to in page view, the measure bar moved in the
// scroll views, and the staff's tracker scrolled into sight. Tools, the
// simple-entry caret and the lyrics window go through it. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// What ScrollToMeasure looks for.
enum : int32_t {
    kShowMeasure = 0,          // the staff in the measure (page view turns pages)
    kShowPreviousMeasure = 1,  // the staff in the measure before
    kShowNextMeasure = 2,      // the staff in the measure after
    kShowStaffAbove = 3,       // the limit staff (or the tracker just before) in the same measure
    kShowStaffBelow = 4,       // the same after the staff's tracker
};

// The index of the tracker brought into view, or -1. `margins` null gives
// the default margins; `limitStaff` -1 means none.
int32_t ScrollToMeasure(int16_t staff, int16_t measure, int32_t mode, const RECT* margins, bool redraw, bool force,
                        int16_t limitStaff);

// A measure on no page yet: with the document's automatic-layout switch on,
// the score is laid out from its start in one undoable step. The page of
// the measure afterwards (0 when still none).
int16_t LayOutForMeasureWithoutPage(int16_t measure);
