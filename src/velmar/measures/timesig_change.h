// Writing a new time signature into the measures of a region, or into one
// staff's independent time signature records, keeping beat charts and the
// scratch staff in step and, when asked, rebarring the music so that it
// flows into measures of the new length. The caller owns the undo step,
// the respacing and the layout update around it.
#pragma once

#include <cstdint>

struct EREGION;
struct TIMESIG;

// Program options of the change (kept with the program's preferences).
// The time signature dialog turns rebarring back on whenever it closes.
extern bool rebarWhenTimeSigChanged;  // default on
extern uint16_t rebarStopFlags;       // default: stop at the region's end
extern bool rebeamOnRebar;            // default on

// Every measure of the region (the staff's records when the region is one
// staff that keeps independent time signatures) takes copies of actual and
// displayed; the measure flag (record flag) for a separate displayed value
// is set exactly when the two differ. The working values' composite lists
// are deleted afterwards (the displayed one's only when measures changed).
// False when the rebar failed; the measures are then already written and
// the caller cancels its undo step.
bool ApplyTimeSigToRegion(TIMESIG& actual, TIMESIG& displayed, const EREGION& region);
