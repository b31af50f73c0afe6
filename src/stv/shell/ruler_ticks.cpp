/*
 * Turns a unit, a zoom and a resolution into one repeating interval, then lays it along a stretch
 * of device units. ComputeRulerInterval chooses from fixed tables and returns a plain value; the
 * walk functions work from that value alone, so nothing is kept between calls. A length of 0 means
 * no ruler, and both walk functions test for it before they divide or step.
 */
#include "stv/shell/ruler_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "velmar/util/engine_math.h"

namespace {

struct RulerUnitRow {
    double base;       // points (1/72 inch) a label value stands on
    int32_t label;     // the label value of one base length
    double minimum;    // device units an interval needs at least
    // Indices into kRulerCodes, in order of rising multiplier. A trailing 0 is filler: it stands
    // for multiplier 1, which has already proved too short by then.
    std::array<uint8_t, 8> codes;
};

// Measurement units 1 to 7: VVPU, inches, centimetres, points, picas,
// spaces, and units of 36 VVPU.
constexpr std::array<RulerUnitRow, 7> kRulerUnits = {{
    {72.0, 288, 36, {3, 4, 7, 9, 11, 13, 14, 16}},
    {72.0, 1, 24, {0, 5, 8, 10, 12, 15, 17, 0}},
    {28.335, 1, 24, {1, 8, 10, 12, 15, 17, 0, 0}},
    {72.0, 72, 36, {2, 6, 7, 9, 11, 13, 14, 16}},
    {72.0, 6, 24, {2, 6, 7, 9, 11, 13, 14, 16}},
    {72.0, 12, 24, {18, 19, 7, 9, 11, 13, 14, 16}},
    {72.0, 8, 24, {0, 4, 7, 9, 0, 0, 0, 0}},
}};

struct RulerCode {
    int32_t multiplier;
    uint8_t pattern;
};
constexpr std::array<RulerCode, 20> kRulerCodes = {{
    {1, 1}, {1, 2}, {1, 5}, {1, 6}, {2, 0}, {2, 1}, {2, 6}, {4, 0}, {5, 3}, {8, 0},
    {10, 2}, {12, 6}, {20, 4}, {24, 6}, {48, 0}, {50, 3}, {96, 1}, {100, 2}, {1, 7}, {2, 8},
}};

// How each interval is subdivided, coarsest first (0 ends).
constexpr std::array<std::array<uint8_t, 4>, 9> kRulerPatterns = {{
    {2, 2, 2, 0}, {2, 2, 2, 2}, {2, 5, 0, 0}, {5, 2, 0, 0}, {2, 2, 5, 0},
    {2, 3, 2, 0}, {2, 2, 3, 0}, {3, 4, 2, 0}, {2, 3, 4, 0},
}};

}  // namespace

RulerInterval ComputeRulerInterval(int32_t unit, float zoom, int32_t dpi, int32_t thickness)
{
    RulerInterval result;
    const RulerUnitRow& row = kRulerUnits[size_t(unit >= 1 && unit <= 7 ? unit - 1 : 0)];
    const RulerCode* chosen = nullptr;
    for (const uint8_t code : row.codes) {
        const RulerCode& candidate = kRulerCodes[code];
        const double length = row.base * candidate.multiplier * double(zoom) / 100.0 * double(dpi) / 72.0;
        // The first length that fits wins. Inches at 96 dpi and zoom 100 give 96 units with
        // multiplier 1; at zoom 10, 9.6 and 19.2 miss the minimum of 24, so multiplier 5 gives 48
        // with labels 5 apart.
        if (length >= row.minimum) {
            chosen = &candidate;
            result.length = length;
            result.labelStep = row.label * candidate.multiplier;
            break;
        }
    }
    if (!chosen)
        return result;

    // Subdivide while the ticks stay at least two device units apart.
    const int32_t limit = std::min<int32_t>(int32_t(result.length / 2.0), kRulerMaxTicks);
    const auto& pattern = kRulerPatterns[chosen->pattern];
    int32_t n = 1;
    std::vector<int32_t> used;
    for (const uint8_t factor : pattern) {
        // Keeps n below the limit, so every tick index fits tickLengths. Length 96 has limit 32,
        // and the factors 2, 2, 2, 2 give 16 ticks.
        if (factor == 0 || factor * n >= limit)
            break;
        n *= factor;
        used.push_back(factor);
    }
    result.ticks = n;
    // Each finer subdivision adds 2 to every tick on its steps.
    int32_t step = n;
    for (const int32_t factor : used) {
        step /= factor;
        // Of 16 ticks, tick 8 lies on all four steps and gets 8; tick 4 gets 6, tick 2 gets 4 and
        // tick 1 gets 2.
        for (int32_t tick = step; tick < n; tick += step)
            result.tickLengths[size_t(tick)] = uint8_t(result.tickLengths[size_t(tick)] + 2);
    }
    result.tickLengths[0] = uint8_t(std::max<int32_t>(0, thickness - 2));
    result.tickSpacing = result.length / double(n);
    return result;
}

int32_t FirstRulerInterval(const RulerInterval& interval, int32_t origin, int32_t start)
{
    if (interval.length <= 0.0)
        return 0;
    int32_t k = int32_t(double(start - origin) / interval.length);
    // The cast truncates towards zero: with length 96 and origin 0, start -50 gives 0, but the
    // interval holding it is -1.
    if (start < origin)
        --k;
    return k;
}

std::vector<RulerMark> RulerMarksBetween(const RulerInterval& interval, int32_t origin, int32_t start, int32_t end,
                                         bool includeEnd)
{
    std::vector<RulerMark> marks;
    if (interval.length <= 0.0)
        return marks;
    const int32_t k = FirstRulerInterval(interval, origin, start);
    double position = double(origin) + double(k) * interval.length;
    int64_t label = int64_t(k) * interval.labelStep;
    while (includeEnd ? position <= double(end) : position < double(end)) {
        marks.push_back(RulerMark{RoundHalfAwayToInt32(position), int32_t(label)});
        // The unrounded position is carried on, so rounding errors do not add up along the ruler.
        position += interval.length;
        label += interval.labelStep;
    }
    return marks;
}

std::string RulerLabelText(int32_t label, bool negate)
{
    char text[24] = {};
    // Widened before the sign change, since negating the lowest int32_t would overflow.
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(negate ? -int64_t(label) : int64_t(label)));
    return text;
}
