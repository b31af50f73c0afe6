// USpinControl: ties an up-down control of a dialog to a value with a
// minimum and a maximum. The dialog procedure offers it every message first:
// the up-down control asks its dialog before it moves (UDN_DELTAPOS) and
// then reports the new position (WM_VSCROLL with SB_THUMBPOSITION); the
// binding answers whether the message was its control's and what came of
// it. Derived bindings change how one step is computed.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// The scroll codes an up-down control sends.
enum : int {
    kSpinLineUp = 0,
    kSpinLineDown = 1,
    kSpinThumbPosition = 4,
};

// The answers of HandleMessage.
enum : int {
    kSpinNotMine = 0,     // another control's message, or not a spin message
    kSpinWillMove = 1,    // the asked move stays in the range: let it happen
    kSpinConsumed = 2,    // taken, nothing changed
    kSpinValueMoved = 3,  // the value changed: read GetValue
};

class USpinControl {
public:
    USpinControl() = default;
    USpinControl(const USpinControl&) = default;
    USpinControl& operator=(const USpinControl&) = default;
    virtual ~USpinControl() = default;
    // Stores ComputeValue (value, delta) through SetValue; whether the
    // stored value changed. Delta is a signed 16-bit step.
    virtual bool Step(int32_t delta);
    // The value a step of delta leads to from current: current + delta.
    virtual int32_t ComputeValue(int32_t current, int32_t delta);
    // One of the answers above.
    virtual int HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Binds the dialog's up-down item with its range and value (taken as it
    // is, not held to the range); `context` is the deriving binding's.
    void Attach(HWND dialog, int itemId, int32_t minimum, int32_t maximum, int32_t value, void* context = nullptr);
    // Holds the value to the range (the minimum wins over a reversed one),
    // stores it and shows it in the control; whether it changed.
    bool SetValue(int32_t value);
    int32_t GetValue() const { return value; }
    void* GetContext() const { return context; }

private:
    int itemId = 0;
    int32_t value = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    HWND dialog = nullptr;
    void* context = nullptr;
};
