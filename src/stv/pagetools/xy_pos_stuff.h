// What every text-position dialog holds: the kind of record it edits, its
// preview window, the two offsets (VVPU) and the title string.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class XYPOSSTUFF {
public:
    virtual ~XYPOSSTUFF() = default;

    int16_t kind = 0;
    HWND preview = nullptr;
    int32_t horizontal = 0;
    int32_t vertical = 0;
    uint32_t title = 0;
};
