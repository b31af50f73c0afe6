#include "stv/ui/note_name_fields.h"

#include "velmar/util/pitch_name.h"
#include "win32/winuser.h"

void SetDlgItemNoteName(HWND dialog, int item, int32_t key)
{
    char text[kNoteNameFieldSize] = "";
    FormatPitchName(key, text, sizeof text, true);
    SetDlgItemTextA(dialog, item, text);
}

bool GetDlgItemNoteName(HWND dialog, int item, int32_t* key)
{
    char text[kNoteNameFieldSize] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return ParsePitchName(text, key);
}
