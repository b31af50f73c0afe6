#include "velmar/measuredraw/draw_clef.h"

namespace {

ClefDrawer InstalledClefDrawer = nullptr;

}  // namespace

void SetClefDrawer(ClefDrawer drawer)
{
    InstalledClefDrawer = drawer;
}

int32_t DrawClef(int16_t clef, int16_t, int16_t, int16_t, int16_t, int32_t x, int32_t y, int16_t percent,
                 bool drawFlag, const StaffSpec* staffSpec, int16_t, int16_t)
{
    if (!InstalledClefDrawer)
        return x;
    return InstalledClefDrawer(clef, x, y, percent, drawFlag, staffSpec);
}
