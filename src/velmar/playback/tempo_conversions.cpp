/*
 * Does the fixed-point arithmetic that turns tempos into 16.16 rates. The document's tempo goes
 * through the driver's resolution into one floating-point formula, while the integer scaling and
 * inversion work without the driver.
 */
#include "velmar/playback/tempo_conversions.h"

#include <cmath>
#include <limits>

#include "velmar/playback/stv_midi_binding.h"

int32_t ScaleRounded(int32_t value, int32_t multiplier, int32_t divisor)
{
    if (value == std::numeric_limits<int32_t>::max() || divisor == 0)
        return value;
    // Two 32-bit factors always fit a 64-bit product, so only the quotient needs limiting.
    const int64_t product = int64_t(value) * multiplier;
    int64_t quotient = product / divisor;
    const int64_t remainder = product % divisor;
    // The remainder is smaller than the divisor, so doubling it cannot overflow.
    const int64_t twiceRest = remainder < 0 ? -2 * remainder : 2 * remainder;
    const int64_t absDivisor = divisor < 0 ? -int64_t(divisor) : int64_t(divisor);
    // The sign comes from the operands because a truncated quotient may be 0: -1 x 1 / 2 gives
    // quotient 0, remainder -1, and must become -1.
    if (twiceRest >= absDivisor)
        quotient += ((product < 0) != (divisor < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (quotient < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(quotient);
}

int32_t InvertTempoRatio(int32_t rate)
{
    // 1.0 x 1.0 in 16.16 is 2^32, so 0x20000 (2.0) gives 0x8000 (0.5). Rates 1 and 2 exceed the
    // range and give the maximum.
    return ScaleRounded(0x10000, 0x10000, rate);
}

int32_t TempoToTickRateAt(int16_t tempo, int32_t beatUnit, uint32_t resolution, double* exact)
{
    if (resolution == 0)
        return tempo;
    const double rate = double(tempo) * (double(beatUnit) * 65536.0) / (double(resolution) * 60.0);
    if (exact)
        *exact = rate;
    // std::round rounds halves away from zero.
    const double rounded = std::round(rate);
    // Limited before the cast, since converting an out-of-range double to an integer is undefined.
    if (rounded >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(rounded);
}

int32_t TempoToTickRate(int16_t tempo, int32_t beatUnit, double* exact)
{
    return TempoToTickRateAt(tempo, beatUnit, StvMidiBinding::StvResoMIDI(), exact);
}

int32_t GetDocumentBaseTempoRate(double* exact)
{
    int16_t tempo = 0;
    int32_t beatUnit = 0;
    GetDocumentBaseTempo(&tempo, &beatUnit);
    return TempoToTickRate(tempo, beatUnit, exact);
}
