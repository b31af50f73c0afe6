#include "velmar/vihost/random_signed16.h"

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
