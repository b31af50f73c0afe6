/*
 * Finds out whether GDI can really supply a face in a given character set, and gives single dialog
 * items a font of their own. Both tests end in FaceRealisesForSet, which makes the font, selects
 * it into a memory device context and compares what GDI reports with what was asked for.
 * DialogItemFont owns the font it makes from a successful Create until Release or the next Create.
 */
#include "velmar/graphics/font_helpers.h"

#include <cstring>
#include <strings.h>

#include "velmar/records/font_table.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr int kFaceSize = 32;

// The face made for the set, realised on a memory device.
bool FaceRealisesForSet(const char* face, uint8_t charSet)
{
    // GDI normally answers an unknown face with a substitute instead of failing, so a valid handle
    // proves nothing; the realised face and set have to be compared.
    HFONT font = CreateFontA(0, 0, 0, 0, FW_DONTCARE, 0, 0, 0, charSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH, face);
    if (!font)
        return false;
    bool found = false;
    if (HDC dc = CreateCompatibleDC(nullptr)) {
        HGDIOBJ previous = SelectObject(dc, font);
        char realised[kFaceSize] = {};
        TEXTMETRICA metrics{};
        if (GetTextFaceA(dc, kFaceSize, realised) > 0 && GetTextMetricsA(dc, &metrics))
            found = metrics.tmCharSet == charSet && strcasecmp(realised, face) == 0;
        // The font must be out of the device context before it is deleted, so the previous object
        // goes back first.
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
    DeleteObject(font);
    return found;
}

}  // namespace

bool DoesFontExist(const char* face, uint16_t encoding)
{
    if (!face || !*face)
        return false;
    const uint8_t charSet = uint8_t(GetCharSetOfEncoding(encoding));
    if (FaceRealisesForSet(face, charSet))
        return true;
    // Only ANSI and symbol stand in for each other; for any other set the first answer is final.
    if (charSet != ANSI_CHARSET && charSet != SYMBOL_CHARSET)
        return false;
    return FaceRealisesForSet(face, charSet == ANSI_CHARSET ? SYMBOL_CHARSET : ANSI_CHARSET);
}

bool FontRealizesAsDefined(int16_t font)
{
    FONTINFO info;
    char name[kFaceSize] = {};
    if (!LoadFontInfoAndName(&info, font, name, int32_t(sizeof name)) || !name[0])
        return false;
    return FaceRealisesForSet(name, uint8_t(GetCharSetOfEncoding(info.encoding)));
}

bool DialogItemFont::Create(HWND dialog, int item, const char* face, int emPixels)
{
    // The font of an earlier Create is deleted first, so calling Create repeatedly does not leak
    // handles.
    Release();
    HWND window = GetDlgItem(dialog, item);
    if (!window)
        return false;
    LOGFONTA logFont{};
    // A dialog that uses the system font answers null; the stock GUI font then supplies the
    // starting values.
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    if (!dialogFont || GetObjectA(dialogFont, int(sizeof logFont), &logFont) == 0)
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), int(sizeof logFont), &logFont);
    logFont.lfCharSet = ANSI_CHARSET;
    logFont.lfFaceName[0] = 0;
    if (face) {
        // strncpy writes no terminator when the name fills the space, hence the explicit zero
        // after it.
        strncpy(logFont.lfFaceName, face, sizeof logFont.lfFaceName - 1);
        logFont.lfFaceName[sizeof logFont.lfFaceName - 1] = 0;
    }
    // A negative height asks GDI for the em height, a positive one for the cell height. Without a
    // positive emPixels the dialog's own height stays.
    if (emPixels > 0)
        logFont.lfHeight = -emPixels;
    logFont.lfPitchAndFamily = FF_SWISS;
    HFONT made = CreateFontIndirectA(&logFont);
    if (!made)
        return false;
    m_item = window;
    m_font = made;
    // The control does not take ownership of the font, so this object has to keep it alive while
    // the item uses it.
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(made), FALSE);
    return true;
}

void DialogItemFont::Release()
{
    if (m_font)
        DeleteObject(m_font);
    m_font = nullptr;
    m_item = nullptr;
}
