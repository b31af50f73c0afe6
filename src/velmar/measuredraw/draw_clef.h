// Drawing a clef, and measuring it without drawing.
//
// Least form: measuring only. The clef glyphs come with measure drawing,
// which installs the drawer; until then a clef measures nothing and the
// answer is the x it was given.
#pragma once

#include <cstdint>

struct StaffSpec;

// Draws (or with drawFlag 0 only measures) clef `clef` at x at `percent`
// size; answers x plus the clef's width at that size (VVPU).
int32_t DrawClef(int16_t clef, int16_t reserved1, int16_t reserved2, int16_t reserved3, int16_t glyphOverride,
                 int32_t x, int32_t y, int16_t percent, bool drawFlag, const StaffSpec* staffSpec,
                 int16_t reserved4, int16_t reserved5);

// What measure drawing installs to draw and measure clefs; null removes it.
using ClefDrawer = int32_t (*)(int16_t clef, int32_t x, int32_t y, int16_t percent, bool drawFlag,
                               const StaffSpec* staffSpec);
void SetClefDrawer(ClefDrawer drawer);
