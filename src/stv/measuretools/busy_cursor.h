// The busy cursor that long measure and region operations step on every
// progress report.
//
// With the setting "UseTruckCursor" off (the default) the system wait cursor
// is shown. With it on, four animation cursors of the program module take
// turns; the stand-in platform cannot load a module's own cursor resources
// yet, so until it can the wait cursor takes the place of a missing frame
// while the phases still advance.
#pragma once

#include <cstdint>

// Shows the busy cursor of `phase` (0 to 3; anything else counts as 0) and
// answers the phase to pass next time. The setting is read on the first call
// of a run. Setting off: the wait cursor, the phase unchanged. Setting on:
// within 100 ms of the last change the phase unchanged and nothing shown;
// otherwise the cursor of the phase and the next phase (0 after 3).
int16_t StepAnimatedBusyCursor(int16_t phase);
