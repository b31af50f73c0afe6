/*
 * A family name lookup turns missing fonts away, then a trial selection into a memory device
 * context shows the face and character set really given.
 */
#include "stv/ui/font_installed.h"

#include <strings.h>

#include "stv/ui/font_dialog_fields.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

bool IsFontInstalled(int16_t font)
{
    LOGFONTA wanted{};
    MakeFontSpecLogFont(font, 12, 0, &wanted);
    // fontconfig would hand back a look-alike for any name: only a family
    // of this very name counts.
    if (wanted.lfFaceName[0] == '\0' || !StvFontFamilyInstalled(wanted.lfFaceName))
        return false;
    HFONT handle = CreateFontIndirectA(&wanted);
    if (!handle)
        return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, handle);
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, int(sizeof face), face);
    const int charSet = GetTextCharsetInfo(dc, nullptr, 0);
    // Deselected first: a font still selected into a device context must not be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(handle);
    // DEFAULT_CHARSET names no particular set, so the face alone decides.
    const bool anySet = wanted.lfCharSet == DEFAULT_CHARSET;
    return strcasecmp(face, wanted.lfFaceName) == 0 && (anySet || charSet == wanted.lfCharSet);
}
