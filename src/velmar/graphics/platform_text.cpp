// Text measuring and drawing for 8-bit and UTF-8 text, and double-byte text.
#include <cstring>
#include <string>

#include "velmar/graphics/platform_text.h"
#include "velmar/settings/settings_access.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/double_byte_fonts.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/util/platform_services.h"
#include "velmar/db/caret_text_block.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// Converts in two passes, the first only to learn the size. A negative length means
// zero-terminated text; null text, length 0 and a failed conversion all give an empty string.
std::u16string Utf8ToWide(const char* text, int length)
{
    if (!text || length == 0)
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, length, nullptr, 0);
    if (n <= 0)
        return {};
    std::u16string wide(size_t(n), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, length, wide.data(), n);
    if (length < 0 && !wide.empty() && wide.back() == 0)
        wide.pop_back();  // the terminator was converted with the text
    return wide;
}

// Once-per-run answers of the double-byte questions.
struct DBCSCache {
    bool settingKnown = false;
    bool settingOn = false;
    bool enabledKnown = false;
    bool enabled = false;
    // fontIsDBCS holds only for this document and this font; font -1 marks that there is no answer
    // yet.
    DocumentIdentity fontDocument{-1, 0};
    int font = -1;
    bool fontIsDBCS = false;
};
DBCSCache g_dbcs;

constexpr int kCurrentFontBit = 0x8000;
constexpr int kTopLeftAlignment = 1;
constexpr int kUnicodeTextMode = 1;

// The font number of the current drawing state's font.
int CurrentDrawingFont()
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    return context ? context->fontState.font.fontId : 0;
}

}  // namespace

bool GetTextExtentForEncoding(HDC dc, const char* text, int length, SIZE* size, int, bool utf8)
{
    // Negative lengths are refused, so the zero-terminated form of Utf8ToWide is never used from
    // here.
    if (!text || !size || length < 0)
        return false;
    if (!utf8)
        return GetTextExtentPoint32A(dc, text, length, size) != 0;
    const std::u16string wide = Utf8ToWide(text, length);
    // The wide call counts UTF-16 units and not bytes: a two-byte UTF-8 letter such as U+00E9
    // counts as 1.
    return GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), size) != 0;
}

void DrawTextInRect(HDC dc, const char* text, int length, const RECT* rect, int horizontal, int vertical,
                    int ellipsis, bool utf8)
{
    if (!text || !rect)
        return;
    RECT area = *rect;
    // A '&' in a name or path is text, not a mnemonic.
    UINT format = DT_SINGLELINE | DT_NOPREFIX;
    format |= horizontal == 1 ? DT_CENTER : horizontal == 2 ? DT_RIGHT : DT_LEFT;
    if (vertical == 0) {
        TEXTMETRICA metrics{};
        if (GetTextMetricsA(dc, &metrics))
            area.top += metrics.tmAscent;
        format |= DT_TOP;
    } else {
        format |= vertical == 2 ? DT_VCENTER : DT_TOP;
    }
    if (ellipsis == 1)
        format |= DT_END_ELLIPSIS;
    else if (ellipsis == 2)
        format |= DT_PATH_ELLIPSIS;
    if (utf8) {
        const std::u16string wide = Utf8ToWide(text, -1);
        DrawTextW(dc, wide.c_str(), int(wide.size()), &area, format);
    } else {
        DrawTextA(dc, text, length, &area, format);
    }
}

UINT DrawStringAt(int x, int y, const char* text, int length, int alignment, int, bool utf8, bool drawingFlag)
{
    // The alignment is changed on the screen context even when another context draws the text, and
    // is put back below.
    const UINT previous =
        ScreenGraphicsContext.SetTextAlign(alignment == kTopLeftAlignment ? (TA_TOP | TA_LEFT) : (TA_BASELINE | TA_LEFT));
    // The device point in page units of the current drawing state.
    const GState& state = GlobalGState;
    // Device y grows downwards and page y upwards, so y is subtracted from the displaced base.
    // With a base of 1000, a displacement of 20 and y 300, the text stands 720 device units up the
    // page before conversion.
    const float pageX = float(state.DevToVvpuX(x - state.xDisplacement));
    const float pageY = float(state.DevToVvpuY(state.yBase + state.yDisplacement - y));
    EGraphicsContext* context = state.GetCurrentContext();
    if (context && text && length > 0) {
        if (utf8) {
            const std::u16string wide = Utf8ToWide(text, length);
            context->DrawStringW(wide.c_str(), int32_t(wide.size()), pageX, pageY, false, kUnicodeTextMode);
        } else {
            context->DrawString(text, length, pageX, pageY, false, 0, 0.0f, 0.0f, false, 0.0f, nullptr, false,
                                drawingFlag);
        }
    }
    // GDI_ERROR says that the alignment was not set, so there is no earlier one to put back; the
    // caller still receives that value.
    if (previous != GDI_ERROR)
        ScreenGraphicsContext.SetTextAlign(previous);
    return previous;
}

void DrawLineDC(int x1, int y1, int x2, int y2, HDC dc)
{
    // LineTo stops just short of (x2, y2) and leaves the current position of the device context
    // there.
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

void DrawLineOnContext(int x1, int y1, int x2, int y2)
{
    // Without a device handle nothing is drawn and the caller is not told.
    StDrawEDC device;
    if (HDC dc = device.GetHDC())
        DrawLineDC(x1, y1, x2, y2, dc);
}

int GetDBCSSetting()
{
    const int value = GetSettingInt(kSettingDBCS, 2);
    if (value == 1)
        return 1;
    if (value == 2)
        return GetSystemMetrics(SM_DBCSENABLED) != 0 ? 1 : 0;
    return 0;
}

bool IsDBCSSettingOn()
{
    // Read once and then kept: a changed setting takes effect only after ResetDBCSCaches.
    if (!g_dbcs.settingKnown) {
        g_dbcs.settingOn = GetDBCSSetting() != 0;
        g_dbcs.settingKnown = true;
    }
    return g_dbcs.settingOn;
}

bool IsDBCSEnabled()
{
    if (!g_dbcs.enabledKnown) {
        const DWORD version = GetVersion();
        // GetVersion clears the top bit for the NT family and holds the major version in its low
        // byte. NT systems above major version 4 count as enabled without a look at the setting,
        // so switching the setting off changes nothing there.
        const bool ntFamily = (version & 0x80000000u) == 0;
        const unsigned major = version & 0xFF;
        g_dbcs.enabled = (ntFamily && major > 4) ? true : IsDBCSSettingOn();
        g_dbcs.enabledKnown = true;
    }
    return g_dbcs.enabled;
}

bool IsDBCSFont(int font)
{
    // Answers false without touching the font cache, so an answer given while no document is open
    // is not remembered.
    if (!IsDBCSEnabled() || CurrentDocumentNumber == 0)
        return false;
    // The same number can mean another font in another document, so a switch of document drops the
    // remembered font.
    if (g_dbcs.fontDocument != CurrentDocumentIdentity()) {
        g_dbcs.fontDocument = CurrentDocumentIdentity();
        g_dbcs.font = -1;
    }
    // Resolved before the cache is compared, because the current font can change between two calls
    // that pass the same argument.
    if (font & kCurrentFontBit)
        font = CurrentDrawingFont();
    if (font != g_dbcs.font) {
        g_dbcs.font = font;
        g_dbcs.fontIsDBCS = IsDoubleByteFace(font);
    }
    return g_dbcs.fontIsDBCS;
}

void ResetDBCSCaches()
{
    g_dbcs = DBCSCache{};
}

// Mode 0 reads single bytes, a positive mode tries pairs without asking about the font, and a
// negative mode tries them only if IsDBCSFont agrees. The index must stand before the terminator,
// because the byte after it may be read too.
int ReadTextChar(const char* text, int index, int font, uint16_t* character, int dbcsMode)
{
    const unsigned char lead = static_cast<unsigned char>(text[index]);
    const bool tryDouble = dbcsMode != 0 && (dbcsMode > 0 || IsDBCSFont(font));
    // A lead byte right before the terminator stays a single byte: the pair
    // would reach past the text.
    if (tryDouble && text[index + 1] != 0 && IsDBCSLeadByteEx(GetFontCodePage(font), lead)) {
        // The lead byte goes into the low half: 0x82 followed by 0xA0 gives 0xA082. WriteTextChar
        // writes the low half first and so restores the same byte order.
        if (character)
            *character = uint16_t(lead | (static_cast<unsigned char>(text[index + 1]) << 8));
        return index + 2;
    }
    if (character)
        *character = lead;
    return index + 1;
}

int WriteTextChar(uint16_t character, char* buffer)
{
    const char low = char(character & 0xFF);
    buffer[0] = low;
    // A zero low byte ends the text at once, whatever the high byte holds: 0x4100 leaves an empty
    // buffer.
    if (low == 0)
        return 0;
    // Values above 65279 have 0xFF as their high byte, which is dropped, so a sign-extended byte
    // such as 0xFFE9 is written as the single byte 0xE9.
    if (character < 256 || character > 65279) {
        buffer[1] = 0;
        return 1;
    }
    buffer[1] = char(character >> 8);
    buffer[2] = 0;
    return 2;
}

namespace {

// The tagged texts of the record database are read in the document's fonts:
// installed as soon as this file is part of the program.
[[maybe_unused]] const bool g_textCharReaderInstalled = [] {
    // Runs while the globals are initialised. The order between source files is not fixed, so
    // another file's initialiser may run before the reader is in place.
    SetTextCharReader(&ReadTextChar);
    return true;
}();

}  // namespace
