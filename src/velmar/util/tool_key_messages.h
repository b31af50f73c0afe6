// The message records of the tools' keys and clicks, and the keyboard state
// every tool reads: the modifier keys, the digit or letter key held during
// a click. A sender builds a record on its stack and hands its address to
// the tool; a tool that keeps one copies it with Clone.
// UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// Bit of a key code that marks a virtual key (else a character code).
constexpr uint32_t kVirtualKeyCodeBit = 0x10000;

// The base of every tool message record.
struct TM_DATA {
    TM_DATA() = default;
    TM_DATA(const TM_DATA&) = default;
    TM_DATA& operator=(const TM_DATA&) = default;
    virtual ~TM_DATA() = default;
    // A heap copy with the record's own class; null when memory runs out.
    virtual TM_DATA* Clone() const = 0;
};

// Key down, key up, character, input-method character, pre-translated key.
struct TM_KEYDOWN_DATA : TM_DATA {
    TM_DATA* Clone() const override;
    // Ctrl, Shift, Caps Lock, Alt and Num Lock as they are now.
    void FillModifiers();

    HWND window = nullptr;
    uint32_t keyCode = 0;  // a virtual key with kVirtualKeyCodeBit, or a character code
    uint8_t control = 0;
    uint8_t shift = 0;
    uint8_t capsLock = 0;
    uint8_t numLock = 0;
    uint8_t alt = 0;
};

// Shift or Ctrl pressed or released.
struct TM_MODKEY_DATA : TM_DATA {
    TM_DATA* Clone() const override;

    HWND window = nullptr;
    int32_t which = 0;  // 1 Shift, 2 Ctrl
    uint8_t down = 0;
};

// A button press, double click or context-menu request.
struct TM_MOUSECLICK_DATA : TM_DATA {
    TM_DATA* Clone() const override;
    // Ctrl, Shift and Caps Lock as they are now (Alt is not kept).
    void FillModifiers();

    HWND window = nullptr;
    uint8_t doubleClick = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t heldKey = 0;  // GetHeldMetaKey at the time of the click
    uint8_t control = 0;
    uint8_t shift = 0;
    uint8_t capsLock = 0;
    uint8_t fromKeyboard = 0;  // a context menu asked for from the keyboard
};

// The virtual key of a digit key, a keypad digit (answered as "0"-"9") or a
// letter key held down as the current message saw it, looked for in that
// order; 0 when none is down.
uint32_t GetHeldMetaKey();

// Which modifier state: 1 Shift, 2 Ctrl, 4 Space and 7 Alt are read as the
// keyboard holds them now; 3 Caps Lock, 5 Insert and 6 Num Lock are toggle
// states. Any other value answers false.
bool GetModifierKeyState(int32_t which);
// Alt, Ctrl, Shift and Caps Lock into the out flags (any may be null); the
// answer is the Num Lock state.
bool ReadModifierKeys(bool* alt, bool* control, bool* shift, bool* capsLock);
// Whether the key is physically down now.
bool IsKeyDown(int32_t virtualKey);
// The same for the key that types the character in the keyboard layout;
// false when no key types it.
bool IsCharKeyDown(char character);
