// USpinControl: a number field's up and down arrows. The spin item sends
// WM_VSCROLL to its dialog (line up, line down, or a thumb position); the
// dialog hands every message it does not handle itself to the control, which
// answers whether it produced a new value.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// The scroll codes the spin item sends.
enum : int {
    kSpinLineUp = 0,
    kSpinLineDown = 1,
    kSpinThumbPosition = 4,
};

class USpinControl {
public:
    USpinControl() = default;
    USpinControl(const USpinControl&) = default;
    USpinControl& operator=(const USpinControl&) = default;
    virtual ~USpinControl() = default;
    // Moves the value to NextValue (value, delta), held to the range;
    // whether it moved.
    virtual bool Step(int32_t delta);
    // The value a step of delta leads to: value + delta. A control bound to
    // a set of numbers in use steps to the next of them instead.
    virtual int32_t NextValue(int32_t from, int32_t delta);
    // Binds the control to the dialog's item with a range and a value.
    void Attach(HWND dialog, int item, int32_t minimum, int32_t maximum, int32_t value);
    // Sets the value, held to the range.
    void SetValue(int32_t value);
    int32_t GetValue() const { return value; }
    // True, with the new value, when the message is the spin item's and moved
    // the value.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, int32_t* newValue);

private:
    HWND dialog = nullptr;
    int item = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t value = 0;
};
