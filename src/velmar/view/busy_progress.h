// What a long operation shows while it runs: the mouse captured by the music
// view, the busy cursor, a progress bar and a status line in the main frame,
// and a chime when it ends. Region edits, clip pasting and the plug-in mass
// edit use one; Update is also where they hear a user break.
//
// Calling order: Begin once, Update between steps (stop when it answers
// false), End once with the outcome, also after a break. An object is idle
// after construction and after End, and can be begun again.
#pragma once

#include <cstdint>
#include <memory>

#include "win32/wintypes.h"

struct EREGION;
struct StatusProgressState;  // velmar/services/progress_services.h

constexpr int kBusyProgressFormatSize = 30;

// No virtual operations: the plug-in mass edit keeps one on the heap, region
// operations on the stack.
struct BUSYPROGRESS {
    int16_t cursorPhase = 0;          // phase (0 to 3) of the animated busy cursor
    // The frame's progress and text before Begin; never null.
    std::unique_ptr<StatusProgressState> savedStatus;
    int32_t total = 0;                // steps of the whole operation; 0 or less: no bar
    int32_t done = 0;                 // steps reported so far
    HCURSOR previousCursor = nullptr;
    HWND previousCapture = nullptr;
    uint8_t captured = 0;             // set while this object holds the capture
    uint32_t startTick = 0;           // system tick count (ms) at Begin
    char spareFormat[kBusyProgressFormatSize] = {};    // loaded, not used here
    char measureFormat[kBusyProgressFormatSize] = {};  // takes the measure's text
    char staffFormat[kBusyProgressFormatSize] = {};    // takes the staff number
    char layerFormat[kBusyProgressFormatSize] = {};    // takes the layer number (1-based)

    // Idle: every field zero, the formats and the saved text empty.
    BUSYPROGRESS();
    ~BUSYPROGRESS();
    BUSYPROGRESS(const BUSYPROGRESS&) = delete;
    BUSYPROGRESS& operator=(const BUSYPROGRESS&) = delete;

    // Starts the display. With a region and a total of 0 the total becomes
    // 4 x measures x staff slots of the region; a total above 0 shows a
    // progress bar over 0..total and the idle status message.
    void Begin(const EREGION* region, int32_t total);
    // One step. False when a break of a kind `breakFlags` names (see
    // PeekUserBreak) is waiting: it is taken out of the queue and nothing
    // else changes. Otherwise steps the busy cursor, adds `step` to the done
    // count and moves the bar, shows the measure (when not 0), the staff
    // (when not 0) and the layer + 1 (when 0 or more) as the status line, and
    // answers true. `spare` is not looked at.
    bool Update(int breakFlags, int32_t step, int staff, int measure, int layer, int32_t spare = 0);
    // Ends the display: cursor, capture and status bar as they were before
    // Begin. With the "TaskDoneChime" setting on (the default) a beep follows,
    // except after a success within 5 seconds: the information sound on
    // success, the warning sound on failure.
    void End(bool success);
};
