// The marks of a ruler: for a measurement unit, a zoom and the screen's
// resolution, the labelled interval (its length in device units and its
// label step), how many ticks divide it and how long each tick is; and the
// walk of the intervals over a painted stretch. The score window's rulers
// and the plain ruler windows share it. No window is needed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Ticks an interval holds at most.
constexpr int32_t kRulerMaxTicks = 32;

struct RulerInterval {
    double length = 0.0;     // device units; 0: no ticks are drawn
    int32_t labelStep = 0;   // the label value one interval adds
    int32_t ticks = 0;       // ticks per interval
    double tickSpacing = 0.0;
    std::array<uint8_t, kRulerMaxTicks> tickLengths{};
};

// The unit (1 to 7; others are 1) at the zoom and resolution; `thickness`
// is the ruler's thickness across (tick 0 is thickness - 2 long).
RulerInterval ComputeRulerInterval(int32_t unit, float zoom, int32_t dpi, int32_t thickness);

// One interval to draw: where it starts (device units, rounded half away
// from zero) and its label.
struct RulerMark {
    int32_t position = 0;
    int32_t label = 0;
};
// The intervals from the one holding `start` up to `end`: a window ruler
// also draws the interval that starts exactly at the end, a plain ruler
// window only those before it.
std::vector<RulerMark> RulerMarksBetween(const RulerInterval& interval, int32_t origin, int32_t start, int32_t end,
                                         bool includeEnd);
// The first interval's index from the origin: truncated towards zero, one
// less when the start lies before the origin.
int32_t FirstRulerInterval(const RulerInterval& interval, int32_t origin, int32_t start);
// The label as written ("%ld", negated with the sign flag).
std::string RulerLabelText(int32_t label, bool negate);
