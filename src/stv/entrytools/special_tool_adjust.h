// The arithmetic of a special-tools drag step that does not depend on the
// records: whole-VVPU movement, the default beam width, the beam width a
// drag leaves, the dot spacing change of the last-dot handle and the stem
// offset limits.
#pragma once

#include <cstdint>

// A 1/64 VVPU movement in whole VVPU, half away from zero: (d +- 32) / 64.
int32_t SpecialMoveToVvpu(int32_t delta64);

// The default beam width (1/64 VVPU): the document's beam thickness times
// the second beam scale factor over the first, rounded. A first factor of 0
// keeps the thickness unscaled instead of dividing by it.
int32_t SpecialDefaultBeamWidth(int32_t documentThickness, int32_t firstScale, int32_t secondScale);

// The width after a beam-width drag of dy64 (1/64 VVPU, up positive): a
// negative (default) width first becomes the default; the result never goes
// below 0. A dy64 of 0 changes nothing.
int32_t SpecialDraggedBeamWidth(int32_t width, int32_t dy64, int32_t documentThickness, int32_t firstScale,
                                int32_t secondScale);

// The last-dot handle: a movement (whole VVPU) that is not zero but smaller
// than the dot count becomes the dot count with its sign (`adjusted`); the
// spacing grows by the adjusted movement over the dot count.
struct DotSpacingStep {
    int32_t adjusted = 0;      // the movement the handle makes, in VVPU
    int32_t spacingChange = 0; // VVPU
    bool widened = false;      // the movement was raised to the dot count
};
DotSpacingStep SpecialDotSpacingStep(int32_t dxVvpu, int32_t dotCount);

// A stem record's horizontal offset after a move: limited to -128..127.
int32_t SpecialClampStemOffset(int32_t offset);
