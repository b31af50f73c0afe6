// Drawing helpers of the fretboard selection grids.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// Resource texts of the cell of chords without suffix.
constexpr int kNoSuffixCellFirstId = 64802;
constexpr int kNoSuffixCellLastId = 64803;
constexpr int kNoSuffixCellUpperId = 64804;
constexpr int kNoSuffixCellLowerId = 64805;

// Three centred text lines naming a diagram group without suffix (-2 upper
// case, -3 lower case) in a selection cell (device units), in the chord
// suffix font made smaller, down to 1 point, until the lines fit.
void DrawNoSuffixCell(const RECT& rect, int32_t diagramGroup);
