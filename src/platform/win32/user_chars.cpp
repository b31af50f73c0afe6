/*
 * Upper-cases and recognises ASCII letters only; every other byte passes through unchanged.
 */
#include "win32/winuser.h"

#include <cstdint>

namespace {

char UserCharUpper(char ch)
{
    return (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
}

}  // namespace

LPSTR WINAPI CharUpperA(LPSTR text)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(text);
    // A value below 0x10000 is a single character, not an address: 0x61 comes back as 0x41.
    if (value < 0x10000)
        return reinterpret_cast<LPSTR>(uintptr_t(uint8_t(UserCharUpper(char(value & 0xFF)))));
    for (char* p = text; *p; ++p)
        *p = UserCharUpper(*p);
    return text;
}

BOOL WINAPI IsCharAlphaA(CHAR ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}
