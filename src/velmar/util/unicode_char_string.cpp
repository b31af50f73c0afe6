#include "velmar/util/unicode_char_string.h"

#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <vector>

#include "velmar/util/tutorix/char_string.h"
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

void UnicodeToCharString(Tutorix::CharString& out, const icu::UnicodeString& text)
{
    if (text.isEmpty()) {
        out = "";
        return;
    }
    std::string utf8;
    UnicodeToCharString(utf8, reinterpret_cast<const WCHAR*>(text.getBuffer()), text.length());
    out = utf8.c_str();
}

void CharStringToUnicode(icu::UnicodeString& out, const Tutorix::CharString& text, bool fromUtf8)
{
    out.remove();
    const int32_t length = text.GetLength();
    if (length == 0)
        return;
    if (fromUtf8) {
        // Measured first; the buffer is one unit longer for the terminator.
        UErrorCode status = U_ZERO_ERROR;
        int32_t needed = 0;
        u_strFromUTF8(nullptr, 0, &needed, text.GetText(), length, &status);
        if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
            return;
        std::vector<UChar> buffer(size_t(needed) + 1);
        status = U_ZERO_ERROR;
        u_strFromUTF8(buffer.data(), needed + 1, &needed, text.GetText(), length, &status);
        if (U_FAILURE(status))
            return;
        out.setTo(buffer.data(), needed);
        return;
    }
    const int needed = MultiByteToWideChar(CP_ACP, 0, text.GetText(), length, nullptr, 0);
    if (needed <= 0)
        return;
    std::vector<WCHAR> buffer(size_t(needed) + 1);
    const int written = MultiByteToWideChar(CP_ACP, 0, text.GetText(), length, buffer.data(), needed + 1);
    if (written > 0)
        out.setTo(reinterpret_cast<const UChar*>(buffer.data()), written);
}
