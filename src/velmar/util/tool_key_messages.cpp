#include "velmar/util/tool_key_messages.h"

#include <new>

#include "win32/keyboard_layout.h"
#include "win32/winuser.h"

namespace {

bool HeldMetaKeyIsDown(int virtualKey)
{
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

bool AsyncDown(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

bool Toggled(int virtualKey)
{
    return (GetKeyState(virtualKey) & 1) != 0;
}

}  // namespace

TM_DATA* TM_KEYDOWN_DATA::Clone() const
{
    return new (std::nothrow) TM_KEYDOWN_DATA(*this);
}

void TM_KEYDOWN_DATA::FillModifiers()
{
    bool a = false, c = false, s = false, caps = false;
    numLock = ReadModifierKeys(&a, &c, &s, &caps) ? 1 : 0;
    alt = a ? 1 : 0;
    control = c ? 1 : 0;
    shift = s ? 1 : 0;
    capsLock = caps ? 1 : 0;
}

TM_DATA* TM_MODKEY_DATA::Clone() const
{
    return new (std::nothrow) TM_MODKEY_DATA(*this);
}

TM_DATA* TM_MOUSECLICK_DATA::Clone() const
{
    return new (std::nothrow) TM_MOUSECLICK_DATA(*this);
}

void TM_MOUSECLICK_DATA::FillModifiers()
{
    bool a = false, c = false, s = false, caps = false;
    ReadModifierKeys(&a, &c, &s, &caps);
    control = c ? 1 : 0;
    shift = s ? 1 : 0;
    capsLock = caps ? 1 : 0;
}

uint32_t GetHeldMetaKey()
{
    for (int key = '0'; key <= '9'; ++key)
        if (HeldMetaKeyIsDown(key))
            return uint32_t(key);
    for (int pad = 0; pad <= 9; ++pad)
        if (HeldMetaKeyIsDown(VK_NUMPAD0 + pad))
            return uint32_t('0' + pad);
    for (int key = 'A'; key <= 'Z'; ++key)
        if (HeldMetaKeyIsDown(key))
            return uint32_t(key);
    return 0;
}

bool GetModifierKeyState(int32_t which)
{
    switch (which) {
    case 1: return AsyncDown(VK_SHIFT);
    case 2: return AsyncDown(VK_CONTROL);
    case 3: return Toggled(VK_CAPITAL);
    case 4: return AsyncDown(VK_SPACE);
    case 5: return Toggled(VK_INSERT);
    case 6: return Toggled(VK_NUMLOCK);
    case 7: return AsyncDown(VK_MENU);
    default: return false;
    }
}

bool ReadModifierKeys(bool* alt, bool* control, bool* shift, bool* capsLock)
{
    const bool a = GetModifierKeyState(7);
    const bool c = GetModifierKeyState(2);
    const bool s = GetModifierKeyState(1);
    const bool caps = GetModifierKeyState(3);
    if (alt)
        *alt = a;
    if (control)
        *control = c;
    if (shift)
        *shift = s;
    if (capsLock)
        *capsLock = caps;
    return GetModifierKeyState(6);
}

bool IsKeyDown(int32_t virtualKey)
{
    return AsyncDown(virtualKey);
}

bool IsCharKeyDown(char character)
{
    const SHORT scan = VkKeyScanA(character);
    if (scan == -1)
        return false;
    return IsKeyDown(scan & 0xFF);
}
