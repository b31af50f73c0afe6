/*
 * Expands the program-name and version placeholders in loaded texts, and puts resource texts and
 * file paths into dialog items and window titles. The narrow and the wide expansion follow the
 * same steps: test for the marker, drop the first character, then replace both placeholders with
 * texts that ResourceLibraryText fetches.
 */
#include "velmar/util/resource_text.h"
#include "velmar/util/resource_text_wide.h"

#include <cstring>
#include <unicode/unistr.h>

#include "velmar/util/app_globals.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

// Texts of the resource library that the placeholders stand for. They are
// loaded without expansion: the program name itself carries no marker.
std::string ResourceLibraryText(int id)
{
    char buffer[256] = "";
    // Without the library the result is empty, so a placeholder is then simply removed from the
    // text.
    if (!ResourceLibraryHandle)
        return {};
    LoadModuleString(ResourceLibraryHandle, id, buffer, sizeof buffer);
    return buffer;
}

bool CarriesMarker(const char* text)
{
    // The zero test keeps text[1] from being read behind the terminator of an empty string.
    return text[0] == '$' || (text[0] != 0 && text[1] == '$');
}

std::u16string AnsiToWide(const std::string& text)
{
    if (text.empty())
        return {};
    // The first call only asks for the length. As the source length is passed explicitly, no
    // terminator is counted, and n is exactly the size of the result.
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::u16string wide(size_t(n > 0 ? n : 0), u'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

}  // namespace

void ReplaceAllInString(std::string& text, const std::string& pattern, const std::string& replacement)
{
    if (pattern.empty())
        return;
    size_t at;
    while ((at = text.find(pattern)) != std::string::npos)
        text.replace(at, pattern.size(), replacement);
}

void ExpandAppMacros(char* text, int size)
{
    if (!text || size <= 0)
        return;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    // `first` is unsigned so that the comparison with 0x80 works where char is signed; a text that
    // starts with such a byte stays unchanged even if "$" follows.
    if (first == 0 || first >= 0x80 || !CarriesMarker(text))
        return;
    // "x$APP$ Help" becomes "$APP$ Help" here, and then the program name followed by " Help".
    std::string expanded(text + 1);
    ReplaceAllInString(expanded, kAppPlaceholder, ResourceLibraryText(kProgramNameStringId));
    ReplaceAllInString(expanded, kVersionPlaceholder, ResourceLibraryText(kVersionTextStringId));
    CopyStringBounded(text, size_t(size), expanded.c_str(), size_t(size));
}

void ExpandAppMacrosW(icu::UnicodeString& text)
{
    if (text.isEmpty())
        return;
    // A text of one unit has no second character to look at.
    const bool marked = text.length() >= 2 ? text.charAt(1) == u'$' || text.charAt(0) == u'$' : text.charAt(0) == u'$';
    if (!marked)
        return;
    text.remove(0, 1);
    const std::u16string name = AnsiToWide(ResourceLibraryText(kProgramNameStringId));
    const std::u16string version = AnsiToWide(ResourceLibraryText(kVersionTextStringId));
    text.findAndReplace(icu::UnicodeString(kAppPlaceholder, -1, icu::UnicodeString::kInvariant),
                        icu::UnicodeString(name.data(), int32_t(name.size())));
    text.findAndReplace(icu::UnicodeString(kVersionPlaceholder, -1, icu::UnicodeString::kInvariant),
                        icu::UnicodeString(version.data(), int32_t(version.size())));
}

void SetDlgItemStringID(HWND dialog, int item, int stringId)
{
    if (stringId == 0) {
        SetDlgItemTextA(dialog, item, "");
        return;
    }
    char text[256];
    LoadResString(stringId, text, sizeof text);
    SetDlgItemTextA(dialog, item, text);
}

void SetWindowTextStringID(HWND window, int stringId)
{
    char text[256];
    LoadResString(stringId, text, sizeof text);
    SetWindowTextA(window, text);
}

void SetDlgItemTextPlain(HWND dialog, int item, const char* text)
{
    SetDlgItemTextA(dialog, item, text);
}

void SetDlgItemFilePath(HWND dialog, int item, const VELMARFILE& file)
{
    char path[kVelmarPathSize + 1] = "";
    file.CopyPathTo(path);
    // The buffer has one byte more than kVelmarPathSize, and ending it here terminates the path
    // whatever CopyPathTo left in that byte.
    path[sizeof path - 1] = '\0';
    SetDlgItemTextA(dialog, item, path);
}
