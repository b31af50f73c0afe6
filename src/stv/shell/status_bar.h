// The main frame's status bar: its message text and its progress bar, and
// the wait cursor shown during long work. Until the frame draws a real status
// bar, the shell keeps what it would show, so callers and tests can read it.
#pragma once

#include <cstdint>

#include "win32/windows.h"

// The system wait cursor, loaded when the program starts.
extern HCURSOR WaitCursor;

constexpr int kStatusTextSize = 256;

// Shows the text of the string id formatted printf-style with the further
// arguments (at most 255 characters). Id 0 takes the format as the first
// further argument; id 0 with a null format puts the idle message back.
// Nothing without a main frame.
void SetStatusText(int stringId, ...);
// Sets the progress bar's range, creating the bar; 0 removes it.
void SetStatusProgressRange(int32_t maximum);
void SetStatusProgressPos(int32_t position);

// What the status bar shows now (the idle message when nothing was set).
const char* GetStatusBarText();
int32_t GetStatusProgressRange();
int32_t GetStatusProgressPos();

// The progress range, position and status text, saved around a nested
// operation that uses the bar itself.
struct StatusProgressState {
    int32_t range = 0;
    int32_t position = 0;
    char text[kStatusTextSize] = {};

    void Save();
    void Restore() const;
};
