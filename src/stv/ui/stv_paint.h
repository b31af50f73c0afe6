// Drawing music outside the view's paint cycle, at a scale of one's own:
// dialog previews and small custom-drawn controls. `STVPAINT` sets the
// drawing scale for its scope and gives the enclosing scales back at its
// end, acquiring the screen device context for the current graphics context
// only when that has none. (The colour guard is `DrawColorGuard`,
// velmar/graphics/draw_color.h.) UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct GSTATE_SCALES;

class STVPAINT {
public:
    STVPAINT();
    explicit STVPAINT(float scale);
    virtual ~STVPAINT();
    STVPAINT(const STVPAINT&) = delete;
    STVPAINT& operator=(const STVPAINT&) = delete;

    bool AcquiredScreenDevice() const { return acquired != 0; }

private:
    float scale;
    GSTATE_SCALES* saved;
    int32_t acquired;
    int32_t resolutionX = 0;
    int32_t resolutionY = 0;
    float factors[12] = {};
};

// Five staff lines with the stock black pen, in device coordinates, one
// staff space (24 VVPU at the current scale) apart: from `top`, or centred
// between `top` and `bottom` when `bottom` is not 0. The y of the top line.
int32_t DrawPreviewStaffLines(HDC dc, int32_t top, int32_t bottom, int32_t left, int32_t right);
