#include "stv/pagetools/keyboard_strip.h"

#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// Bit i set: white key i is four pixels high (D, G and A, each with black
// keys on both sides); the others are three.
constexpr int32_t kTallWhiteKeys = 50;
constexpr int32_t kWhiteKeysPerOctave = 7;
// The upward walk may start a little above the strip's top so that the
// boundary that crosses it is drawn.
constexpr int32_t kTopSlack = 4;

}  // namespace

int16_t KeyboardStep(int32_t index)
{
    return int16_t((kTallWhiteKeys >> index) & 1 ? -4 : -3);
}

void DrawKeyboardKeyLine(HDC dc, int32_t y, int32_t index, int32_t blackRight, const RECT& keyboard)
{
    const int32_t step = KeyboardStep(index);
    MoveToEx(dc, keyboard.left, y, nullptr);
    LineTo(dc, keyboard.right - 1, y);
    LineTo(dc, keyboard.right - 1, y + step);
    const bool blackKey = step == -4 || (index > 0 && KeyboardStep(index - 1) == -4);
    if (!blackKey)
        return;
    MoveToEx(dc, keyboard.left, y - 1, nullptr);
    LineTo(dc, blackRight, y - 1);
    MoveToEx(dc, keyboard.left, y + 1, nullptr);
    LineTo(dc, blackRight, y + 1);
}

void DrawKeyboardStrip(HDC dc, const RECT& clip, const RECT& keyboard, int32_t referenceY)
{
    RECT meet{};
    if (!IntersectRect(&meet, &clip, &keyboard))
        return;
    const int32_t blackRight = keyboard.left + 2 * (keyboard.right - keyboard.left) / 3;
    int32_t index = 0;
    int32_t y = referenceY + 1;
    while (y + KeyboardStep(index) > keyboard.top - kTopSlack) {
        DrawKeyboardKeyLine(dc, y, index, blackRight, keyboard);
        y += KeyboardStep(index);
        index = (index + 1) % kWhiteKeysPerOctave;
    }
    index = kWhiteKeysPerOctave - 1;
    y = referenceY + 1;
    while (y - KeyboardStep(index) < keyboard.bottom) {
        y -= KeyboardStep(index);
        DrawKeyboardKeyLine(dc, y, index, blackRight, keyboard);
        index = index == 0 ? kWhiteKeysPerOctave - 1 : index - 1;
    }
}
