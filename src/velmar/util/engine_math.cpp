#include "velmar/util/engine_math.h"

#include <climits>
#include <cmath>

#include "velmar/util/random_signed16.h"

namespace {

// Beyond this many turns the subtraction loop would take too long, or would
// not change the value at all once a turn falls below its precision.
constexpr double kMaxLoopTurns = 1024.0;

// The value brought into [low, low + turn) by whole turns.
double NormalizeByTurns(double value, double low, double turn)
{
    if (!std::isfinite(value))
        return 0.0;
    if (std::fabs(value - low) > kMaxLoopTurns * turn)
        value = low + std::fmod(value - low, turn);
    while (value < low)
        value += turn;
    while (value >= low + turn)
        value -= turn;
    // Adding a turn to a tiny negative value may round up to the top edge,
    // which the second loop then takes back to exactly the low edge.
    return value;
}

// The host's source covers -32768..32767; shifted, a draw is 0..65535.
constexpr int32_t kDrawOffset = 32768;
constexpr int32_t kDrawMax = 65535;
constexpr int64_t kDrawCount = 65536;

}  // namespace

double NormalizeRadians(double radians)
{
    return NormalizeByTurns(radians, 0.0, kEngineTwoPi);
}

double NormalizeRadiansSigned(double radians)
{
    return NormalizeByTurns(radians, -kEnginePi, kEngineTwoPi);
}

double NormalizeDegrees(double degrees)
{
    return NormalizeByTurns(degrees, 0.0, kDegreesPerTurn);
}

double NormalizeDegreesSigned(double degrees)
{
    return NormalizeByTurns(degrees, -kDegreesPerHalfTurn, kDegreesPerTurn);
}

int32_t RoundHalfAwayToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    return TruncateToInt32(value < 0.0 ? value - 0.5 : value + 0.5);
}

int16_t ClampToInt16(int32_t value)
{
    return int16_t(value > 32767 ? 32767 : (value < -32768 ? -32768 : value));
}

int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(INT32_MAX))
        return INT32_MAX;
    if (value <= double(INT32_MIN))
        return INT32_MIN;
    return int32_t(value);
}

int16_t RandomInRangeFromDraw(int16_t a, int16_t b, int32_t draw)
{
    const int32_t lo = a < b ? a : b;
    const int32_t hi = a < b ? b : a;
    if (draw < 0)
        draw = 0;
    if (draw > kDrawMax)
        draw = kDrawMax;
    // Scaling by the number of draws, not the largest draw, keeps the top
    // draw below hi + 1: lo + span * 65535 / 65536 truncates to at most hi.
    const int64_t span = int64_t(hi) - lo + 1;
    return int16_t(lo + int32_t((int64_t(draw) * span) / kDrawCount));
}

int16_t RandomInRange(int16_t a, int16_t b)
{
    return RandomInRangeFromDraw(a, b, RandomSigned16() + kDrawOffset);
}

int32_t VvpuFrom64(int32_t value)
{
    if (value == INT32_MAX || value == INT32_MIN)
        return value;
    return value >= 0 ? (value + 32) / 64 : (value - 32) / 64;
}

int32_t VvpuTo64(int32_t value)
{
    if (value == INT32_MAX || value == INT32_MIN)
        return value;
    return int32_t(uint32_t(value) << 6);
}
