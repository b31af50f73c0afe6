#include "stv/library/missing_font_dialog.h"

#include <cstring>

#include "velmar/util/app_globals.h"
#include "velmar/records/font_table.h"
#include "win32/choosefont.h"
#include "win32/winuser.h"

namespace {

INT_PTR CALLBACK MissingFontProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextA(dialog, kMissingFontNameItem, reinterpret_cast<const char*>(lParam));
        CheckDlgButton(dialog, kMissingFontAddByName, BST_CHECKED);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            EndDialog(dialog, IsDlgButtonChecked(dialog, kMissingFontAddByName) == BST_CHECKED ? kMissingFontAddByName
                                                                                               : kMissingFontChoose);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, kMissingFontCancel);
            return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

}  // namespace

int32_t AskMissingFont(const char* name)
{
    // Run where nobody sees or steers it, the question is ended by its OK
    // button over the choice it starts with, keeping the font by its name:
    // the platform notes such a run without building the dialog.
    if (StvAnswerUnseenModalDialog(ResourceLibraryHandle, kMissingFontDialog, kMissingFontAddByName))
        return kMissingFontAddByName;
    const INT_PTR answer = DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kMissingFontDialog), nullptr,
                                           MissingFontProc, reinterpret_cast<LPARAM>(name ? name : ""));
    // A dialog that could not be shown is a cancel, never a silent choice.
    if (answer != kMissingFontAddByName && answer != kMissingFontChoose)
        return kMissingFontCancel;
    return int32_t(answer);
}

bool ChooseSubstituteFont(char* face, int32_t size)
{
    LOGFONTA font{};
    char first[kFontNameBufferSize] = {};
    FontNumToName(1, first, int32_t(sizeof first), nullptr);
    const size_t length = strnlen(first, sizeof font.lfFaceName - 1);
    std::memcpy(font.lfFaceName, first, length);
    font.lfHeight = -12;
    CHOOSEFONTA info{};
    info.lStructSize = sizeof info;
    info.lpLogFont = &font;
    info.iPointSize = 120;
    info.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST;
    if (!ChooseFontA(&info))
        return false;
    const size_t chosen = strnlen(font.lfFaceName, sizeof font.lfFaceName);
    const size_t kept = chosen < size_t(size) - 1 ? chosen : size_t(size) - 1;
    std::memcpy(face, font.lfFaceName, kept);
    face[kept] = 0;
    return face[0] != 0;
}
