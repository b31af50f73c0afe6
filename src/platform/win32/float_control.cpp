/*
 * Stores the x87 control word with fnstcw, merges in the masked bits and reloads it with fldcw;
 * other processors get 0.
 */
#include "win32/float_control.h"

#include <cstdint>

extern "C" unsigned int _control87(unsigned int value, unsigned int mask)
{
#if defined(__i386__) || defined(__x86_64__)
    uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    if (mask != 0) {
        word = uint16_t((word & ~mask) | (value & mask));
        __asm__ volatile("fldcw %0" : : "m"(word));
    }
    return word;
#else
    (void)value;
    (void)mask;
    return 0;
#endif
}
