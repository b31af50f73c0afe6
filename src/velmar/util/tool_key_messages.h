// The key and click records the tools are handed, and the key held down
// during a click.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// Bit of a key code that marks a virtual key (else a character code).
constexpr uint32_t kVirtualKeyCodeBit = 0x10000;

struct TM_KEYDOWN_DATA {
    HWND window = nullptr;
    uint32_t keyCode = 0;  // a virtual key with kVirtualKeyCodeBit, or a character code
    uint8_t control = 0;
    uint8_t shift = 0;
    uint8_t capsLock = 0;
    uint8_t numLock = 0;
    uint8_t alt = 0;
};

struct TM_MOUSECLICK_DATA {
    HWND window = nullptr;
    uint8_t doubleClick = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t heldKey = 0;  // GetHeldMetaKey at the time of the click
    uint8_t control = 0;
    uint8_t shift = 0;
    uint8_t capsLock = 0;
    uint8_t fromKeyboard = 0;
};

// The virtual key of a digit key, a keypad digit (answered as "0"-"9") or a
// letter key held down, looked for in that order; 0 when none is down.
uint32_t GetHeldMetaKey();
