/*
 * Passes ICU strings to and from the wide Win32 text calls, which take the same 16-bit units but
 * need a terminator when writing.
 */
#include "velmar/util/dialog_items_wide.h"

#include <string>
#include <vector>

#include <unicode/unistr.h>

#include "win32/winuser.h"

namespace {

// A terminated copy: the string's own buffer need not end in a NUL.
std::u16string TerminatedCopy(const icu::UnicodeString& text)
{
    return std::u16string(text.getBuffer(), size_t(text.length()));
}

}  // namespace

void SetDlgItemUnicode(HWND dialog, int item, const icu::UnicodeString& text)
{
    if (!dialog)
        return;
    const std::u16string wide = TerminatedCopy(text);
    SetDlgItemTextW(dialog, item, reinterpret_cast<LPCWSTR>(wide.c_str()));
}

int GetDlgItemUnicode(HWND dialog, int item, icu::UnicodeString& out, int16_t maximum)
{
    // Emptied before any check, so each early return leaves an empty string.
    out.remove();
    HWND window = dialog ? GetDlgItem(dialog, item) : nullptr;
    if (!window)
        return 0;
    // The capacity counts the terminator: a maximum of 5 reads at most 4 characters. Zero or a
    // negative maximum takes the size from the window's present text.
    const int capacity = maximum > 0 ? int(maximum) : GetWindowTextLengthW(window) + 1;
    std::vector<WCHAR> text(size_t(capacity) + 1, 0);
    const int read = GetDlgItemTextW(dialog, item, text.data(), capacity);
    if (read <= 0)
        return 0;
    out.setTo(reinterpret_cast<const UChar*>(text.data()), read);
    return read;
}

void SetWindowUnicode(HWND window, const icu::UnicodeString& text)
{
    if (!window)
        return;
    const std::u16string wide = TerminatedCopy(text);
    SetWindowTextW(window, reinterpret_cast<LPCWSTR>(wide.c_str()));
}
