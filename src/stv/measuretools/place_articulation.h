// Where a new articulation sits on its entry: the horizontal position
// centred on the widest notehead or taken from the click, the vertical one
// from the definition's default position or the click, each with the
// caller's offsets on top. Only the assignment in memory changes; the
// caller stores it.
#pragma once

#include <cstdint>

struct ArticAssign;
struct FONTSPEC;
class KeySpec;
class TENTRY;

// Definition flags read here.
enum : uint16_t {
    kArticPlaceCentreOnNotehead = 0x0010,
    kArticPlaceFromDefaultVertical = 0x0008,
    kArticPlaceModeMask = 0x0007,
};
// The placement mode that measures the default position the other way.
constexpr uint16_t kArticPlaceModeReversed = 3;
// The notehead width (1/64 VVPU) assumed for an entry without per-note data.
constexpr int32_t kArticPlaceDefaultNotehead = 1536;

// Click (x, y) relative to the entry in VVPU, (0, 0) without a click; the
// offsets are added on top. A definition that does not load completely
// leaves the assignment as it was.
void PlaceArticulation(TENTRY& entry, ArticAssign& assign, int16_t x, int16_t y, int16_t dx, int16_t dy,
                       const KeySpec& key);

// How the main symbol is measured (VVPU, unrounded): the current graphics
// context in the definition's font unless a test installs another; null
// puts the default back.
using ArticSymbolWidthMeasure = double (*)(const FONTSPEC& font, uint16_t character);
void SetArticSymbolWidthMeasure(ArticSymbolWidthMeasure measure);
