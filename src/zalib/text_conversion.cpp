#include "zalib/text_conversion.h"

#include <cstring>
#include <vector>

#include "win32/winbase.h"

namespace zaLib {

namespace {

constexpr UINT kMacRomanCodePage = 10000;

CharString ConvertToUtf8(UINT codePage, const char* text)
{
    if (!text)
        return CharString("");
    const int length = int(std::strlen(text));
    // Every byte becomes at most one wide character, the terminator included.
    std::vector<WCHAR> wide(size_t(length) + 1);
    const int wideCount = MultiByteToWideChar(codePage, 0, text, length + 1, wide.data(), int(wide.size()));
    if (wideCount <= 0)
        return CharString(text);
    // A wide character of the 8-bit pages takes up to three bytes of UTF-8
    // ("€", "™"); room for two would leave such texts unconverted.
    std::vector<char> utf8(size_t(wideCount) * 3 + 1);
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideCount, utf8.data(), int(utf8.size()), nullptr, nullptr);
    if (bytes <= 0)
        return CharString(text);
    utf8[size_t(bytes)] = 0;
    return CharString(utf8.data());
}

}  // namespace

CharString MacRomanToUtf8(const char* text)
{
    return ConvertToUtf8(kMacRomanCodePage, text);
}

CharString AnsiToUtf8(const char* text)
{
    return ConvertToUtf8(CP_ACP, text);
}

CharString Utf8ToUtf8(const char* text)
{
    return CharString(text ? text : "");
}

}  // namespace zaLib
