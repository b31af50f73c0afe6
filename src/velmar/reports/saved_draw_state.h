// SavedDrawState: the save-and-reset guard of report and tracker code that
// draws a page object on its own. It keeps the scales, the page x offset,
// the hard displacement and the y base of the global graphics state, sets
// the offset, the displacement and the y base to 0, and puts everything
// back when restored or destroyed.
#pragma once

#include <cstdint>

#include "velmar/graphics/gstate_scales.h"

class SavedDrawState {
public:
    SavedDrawState();
    ~SavedDrawState() { Restore(); }
    SavedDrawState(const SavedDrawState&) = delete;
    SavedDrawState& operator=(const SavedDrawState&) = delete;

    // Puts the kept values back (once).
    void Restore();

private:
    GSTATE_SCALES scales;
    int32_t pageXOffset = 0;
    int32_t xDisplacement = 0;
    int32_t yDisplacement = 0;
    int32_t yBase = 0;
    bool restored = false;
};
