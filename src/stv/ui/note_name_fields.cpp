#include "stv/ui/note_name_fields.h"

#include "velmar/util/pitch_name.h"
#include "win32/winuser.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Spaces, then a letter A-G with at most one "#" or "b" and an octave, or a
// number; then only spaces.
bool IsWholeNoteName(const char* text)
{
    while (*text == ' ')
        ++text;
    const char upper = char(*text & ~0x20);
    if (upper >= 'A' && upper <= 'G') {
        ++text;
        if (IsAccidentalChar(*text))
            ++text;
    }
    if (*text == '-' || *text == '+')
        ++text;
    if (!IsDigit(*text))
        return false;
    while (IsDigit(*text))
        ++text;
    while (*text == ' ')
        ++text;
    return *text == 0;
}

}  // namespace

void SetDlgItemNoteName(HWND dialog, int item, int32_t key)
{
    char text[kNoteNameFieldSize] = "";
    FormatPitchName(key, text, int32_t(sizeof text), GetShowPitchNames() != 0);
    SetDlgItemTextA(dialog, item, text);
}

bool GetDlgItemNoteName(HWND dialog, int item, int32_t* key)
{
    char text[kNoteNameFieldSize] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    // A field that is neither a pitch name nor a number names no key: the
    // caller's value stays.
    if (!key || !IsWholeNoteName(text))
        return false;
    *key = ParsePitchName(text);
    return true;
}
