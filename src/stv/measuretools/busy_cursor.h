// The busy cursor that long measure and region operations step on every
// progress report.
//
// With the setting "UseTruckCursor" off (the default) the system wait cursor
// is shown. With it on, the four animation cursors 2 to 5 of the program
// module take turns, at most one change per 100 ms of the tick count.
#pragma once

#include <cstdint>

// Shows the busy cursor of `phase` (0 to 3; anything else counts as 0) and
// answers the phase to pass next time. The setting is read on the first call
// of a run. Setting off: the wait cursor, the phase unchanged. Setting on:
// within 100 ms of the last change the phase unchanged and nothing shown;
// otherwise the cursor of the phase and the next phase (0 after 3).
int16_t StepAnimatedBusyCursor(int16_t phase);
// Forgets the setting and the last change, so that the next call reads the
// setting again (a new run, or a test).
void ResetAnimatedBusyCursor();
