#include "velmar/util/random_signed16.h"

#include <cstdlib>

int32_t RandomSigned16()
{
    // The runtime draws may reach RAND_MAX; only a 15-bit draw keeps the sum
    // inside 16 bits, as on the platform this comes from.
    constexpr int kDrawMask = 0x7FFF;
    const int high = std::rand() & kDrawMask;
    const int low = std::rand() & 1;
    return int32_t(high * 2 + low - 32768);
}

int16_t RandomShortInRange(int16_t a, int16_t b)
{
    const int32_t lo = a < b ? a : b;
    const int32_t hi = a < b ? b : a;
    const int32_t r = RandomSigned16();
    return int16_t(lo + ((hi - lo) * (r + 32768)) / 65535);
}

int32_t FillRandomBytes(uint8_t* buffer, int32_t length)
{
    if (!buffer || length <= 0)
        return 0;
    for (int32_t i = 0; i < length; ++i)
        buffer[i] = uint8_t(RandomShortInRange(-128, 127));
    return length;
}
