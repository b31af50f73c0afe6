// The size of a selection handle on the screen, in device pixels. Small
// drawn items are grown to at least this size so that they can still be
// seen highlighted and hit with the mouse.
#pragma once

#include <cstdint>

// Keys 107 and 108 of "Settings" when stored; otherwise a tenth of the
// screen's horizontal (vertical) dots per inch, at least 4. Read on first use.
int32_t GetHandleWidth();
int32_t GetHandleHeight();
// Stores changed values in the settings file (unchanged ones write nothing).
void SetHandleSize(int32_t width, int32_t height);
void GetHandleSize(int32_t* width, int32_t* height);
// Reads the keys anew (start-up).
void InitHandleSize();
