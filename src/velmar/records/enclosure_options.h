// The document's default enclosure line width: what a new enclosure (of an
// expression, a measure number or a text repeat) is drawn with until it is
// given a width of its own.
#pragma once

#include <cstdint>

// In 1/64 VVPU: 3.5 VVPU.
constexpr int16_t kDefaultEnclosureLineWidth = 224;

// The current document's setting; kDefaultEnclosureLineWidth until a
// document sets it.
extern int16_t DefaultEnclosureLineWidth;
