#include "stv/ui/note_name_fields.h"

#include "velmar/util/pitch_name.h"
#include "win32/winuser.h"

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
    // An empty field names no key: the caller's value stays.
    const char* first = text;
    while (*first == ' ')
        ++first;
    if (!*first || !key)
        return false;
    *key = ParsePitchName(text);
    return true;
}
