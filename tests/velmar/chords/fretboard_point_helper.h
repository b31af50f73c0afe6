// Device points over the cells of a fretboard diagram, for tests that edit a
// diagram by pointing: converted at the graphics state's current scale, at
// the document's fretboard percent, relative to the grid's top centre.
#pragma once

#include <cmath>
#include <cstdint>

#include "velmar/chords/fret_style.h"
#include "velmar/chords/fretboard.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/fret_instrument.h"
#include "win32/wintypes.h"

namespace fretboard_point_helper {

// The middle of the cell of string k (1 = right) in row r (0 = above the
// top line), scaled by the percent.
inline POINT FretCellPoint(const FretStyle& style, const FretInstrument& instrument, const Fretboard& board,
                           int32_t string, int32_t row, float percent = 100.0f)
{
    const int32_t strings = instrument.rec.noOfStrings;
    const int32_t w = style.rec.stringWidth.Get() + style.rec.stringGap.Get();
    const double x64 = double(strings - string) * w + w / 2.0 - double(strings) * w / 2.0;
    double y64 = 0;
    if (row == 0) {
        y64 = 64.0 * 2;
    } else {
        const int32_t s = style.rec.fretWidth.Get() + style.rec.fretGap.Get();
        const int32_t nut = board.IsNotAtNut() ? 0 : style.rec.nutWidth.Get();
        y64 = -(double(nut) + double(row - 1) * s + s / 2.0);
    }
    const double scale = percent / 100.0;
    return POINT{LONG(GlobalGState.Vvpu64ToDevX(int32_t(std::lround(x64 * scale)))),
                 LONG(-GlobalGState.Vvpu64ToDevY(int32_t(std::lround(y64 * scale))))};
}

}  // namespace fretboard_point_helper
