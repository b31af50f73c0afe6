// The Change Clef dialog: the clef picked from the clef palette, the
// measures it goes to, how far it carries on, how it shows, its size and
// its option flag. The dialog works on a copy and writes it back on OK.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

constexpr int32_t kChangeClefDialogId = 433;

// Items of the dialog.
enum : int {
    kChangeClefFirstCell = 5,  // the eight palette cells, 5 to 12
    kChangeClefFirstMeasure = 20,
    kChangeClefLastMeasure = 21,
    kChangeClefMidMeasure = 22,
    kChangeClefSize = 23,
    kChangeClefShowChanged = 26,  // show mode 0, 1 (27), 2 (28)
    kChangeClefModeRegion = 30,   // mode 0, 1 (31), 2 (32)
    kChangeClefOption = 37,
};

// What the dialog edits: the clef, where it goes and how it shows.
struct ClefChangeRequest {
    int16_t clef = 0;
    bool midMeasure = false;
    int16_t firstMeasure = 0;
    int16_t lastMeasure = 0;
    int16_t mode = 0;
    int16_t showMode = 0;
    int16_t percent = 0;
    bool optionFlag = false;
};

// Runs dialog 433 over the request; true on OK with the choices in it. A
// clef outside the palette is offered as clef 7, a negative one as clef 0.
bool RunChangeClefDialog(HWND parent, ClefChangeRequest& request);
