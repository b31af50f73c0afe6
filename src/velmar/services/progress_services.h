// What the engine shows of long work: the status line's text, its progress
// bar and the busy cursor. The application installs its status bar at
// start-up; with nothing installed nothing is shown (the headless program)
// and the progress reads back as 0.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

constexpr int kStatusTextSize = 256;

struct ProgressServices {
    // The status line's text; null returns it to its idle message.
    void (*setStatusText)(const char* text);
    // The text shown now, "" while idle.
    const char* (*getStatusText)();
    // A new range resets the position to 0; positions are held to the range.
    void (*setProgressRange)(int32_t maximum);
    void (*setProgressPos)(int32_t position);
    int32_t (*getProgressRange)();
    int32_t (*getProgressPos)();
    // One step of the busy cursor's animation from the phase; the next phase.
    int16_t (*stepBusyCursor)(int16_t phase);
};
// Null restores the headless services.
void SetProgressServices(const ProgressServices* services);
const ProgressServices& GetProgressServices();

// The wait cursor, loaded once.
extern HCURSOR WaitCursor;

// The status text from a string id and its printf arguments; id 0 takes the
// format as the first argument, and a null format returns the line to idle.
// Nothing without a main window.
void SetStatusText(int stringId, ...);
void SetStatusProgressRange(int32_t maximum);
void SetStatusProgressPos(int32_t position);
int32_t GetStatusProgressRange();
int32_t GetStatusProgressPos();
// position × 100 / range, rounded half away from zero; the position itself
// while the range is 0.
int16_t GetStatusProgressPercent();
int16_t StepBusyCursor(int16_t phase);

// The status line and progress as they stand, to be put back after a nested
// operation showed its own.
struct StatusProgressState {
    int32_t range = 0;
    int32_t position = 0;
    char text[kStatusTextSize] = {};

    void Save();
    void Restore() const;
};
