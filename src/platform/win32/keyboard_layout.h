// The keyboard layout the program runs with (a US layout): which key and
// shift state type a character.
#pragma once

#include "win32/wintypes.h"

// The low byte is the virtual key, the high byte the shift state (1 Shift,
// 2 Ctrl); -1 when no key types the character.
STVPLATFORM_API SHORT WINAPI VkKeyScanA(char character);
STVPLATFORM_API SHORT WINAPI VkKeyScanW(WCHAR character);
