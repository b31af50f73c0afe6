// The size and style of the toolbars, derived once per run from the display:
// large buttons on a screen of more than 256 colours larger than 640 x 480.
#pragma once

#include <cstdint>

struct ToolBarSize {
    int32_t size;   // 0 small, 1 medium, 2 large
    int32_t style;  // 6 classic (16-colour strips), 9 true colour
};

// The pair for a display of that many colours and that full-screen client
// area.
ToolBarSize ChooseToolBarSize(int64_t colours, int32_t width, int32_t height);
// The pair of the screen (SM_CXFULLSCREEN, SM_CYFULLSCREEN, the screen's
// colours).
ToolBarSize GetDefaultToolBarSize();
// The pair fixed on the first call of the run, or the one fixed instead.
void GetToolBarSize(int32_t* size, int32_t* style);
// Fixes the pair the toolbars use (null: the display's again); toolbars
// read it when they are made.
void OverrideToolBarSize(const ToolBarSize* size);
