// Type 1 font programs on any bytes: the cut of a program in one piece into
// Printer Font Binary segments. What it answers must be a chain of segments
// that ends in the end marker and covers the whole output; a PFB input comes
// back as it is.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "win32/gdi_font_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> pfb;
    if (!stvgdi::Type1ToPfb(data, size, pfb))
        return 0;
    if (size > 0 && data[0] == 0x80) {
        if (pfb.size() != size || std::memcmp(pfb.data(), data, size) != 0)
            __builtin_trap();
        return 0;
    }
    size_t at = 0;
    for (;;) {
        if (at + 2 > pfb.size() || pfb[at] != 0x80)
            __builtin_trap();
        if (pfb[at + 1] == 3) {
            if (at + 2 != pfb.size())
                __builtin_trap();
            return 0;
        }
        if (at + 6 > pfb.size())
            __builtin_trap();
        const size_t length = pfb[at + 2] | pfb[at + 3] << 8 | pfb[at + 4] << 16 | size_t(pfb[at + 5]) << 24;
        at += 6 + length;
    }
}
