#include "velmar/util/unicode_char_string.h"

#include "win32/winbase.h"

void UnicodeToCharString(std::string& out, const WCHAR* text, int32_t count)
{
    out.clear();
    if (!text || count <= 0)
        return;
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text, count, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return;
    out.resize(size_t(needed));
    const int written = WideCharToMultiByte(CP_UTF8, 0, text, count, out.data(), needed, nullptr, nullptr);
    out.resize(written > 0 ? size_t(written) : 0);
    // The text ends at its first zero byte, as its users read it.
    const size_t zero = out.find('\0');
    if (zero != std::string::npos)
        out.resize(zero);
}
