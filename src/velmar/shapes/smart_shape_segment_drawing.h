// The drawing of one smart-shape segment by its type (SMARTSHAPE::
// DrawSegment and its family routines, declared with the record in
// smart_shape.h): lines, brackets and word extensions, hairpins, octave
// signs, trills, lyric hyphens, the path-drawn glissandi, bends and custom
// lines, and the curved bend's label. Each routine reports the segment's
// handle points and calls the feedback hook of its family, also when it
// only measures. UI thread only.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"

class EGraphicsContext;

// The resource string of the full-bend label (at most 31 characters).
constexpr int32_t kFullBendLabelString = IDS_FULL_BEND_LABEL;

// The advance width of a byte string in the context's current font, 1/64
// VVPU rounded half away from zero.
int32_t MeasureTextWidth64(EGraphicsContext& context, const char* text, int32_t length);
