#include "velmar/graphics/double_byte_fonts.h"

#include <cstring>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/font_table.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"

namespace {

constexpr int kCurrentFontFlag = 0x8000;

struct CharSetInfo {
    uint16_t charSet;
    unsigned codePage;
    bool doubleByte;
    const char* script;
};

// The character sets a document font can name, with their code pages and
// the names the font descriptions show for their scripts.
constexpr CharSetInfo kCharSets[] = {
    {ANSI_CHARSET, 1252, false, "Western"},
    {SYMBOL_CHARSET, 42, false, "Symbol"},
    {77, 10000, false, "Mac"},
    {128, 932, true, "Japanese"},
    {129, 949, true, "Hangul"},
    {130, 1361, true, "Johab"},
    {134, 936, true, "Chinese Simplified"},
    {136, 950, true, "Chinese Traditional"},
    {GREEK_CHARSET, 1253, false, "Greek"},
    {TURKISH_CHARSET, 1254, false, "Turkish"},
    {163, 1258, false, "Vietnamese"},
    {177, 1255, false, "Hebrew"},
    {178, 1256, false, "Arabic"},
    {BALTIC_CHARSET, 1257, false, "Baltic"},
    {RUSSIAN_CHARSET, 1251, false, "Cyrillic"},
    {222, 874, false, "Thai"},
    {EASTEUROPE_CHARSET, 1250, false, "Central European"},
    {OEM_CHARSET, 437, false, "OEM/DOS"},
};

const CharSetInfo* FindCharSet(uint16_t charSet)
{
    for (const CharSetInfo& info : kCharSets) {
        if (info.charSet == charSet)
            return &info;
    }
    return nullptr;
}

// The character set the font's definition names; the default set when the
// font has none.
uint16_t CharSetOfFont(int font)
{
    FONTINFO info;
    if (font < 0 || font > INT16_MAX || !info.Load(int16_t(font)))
        return DEFAULT_CHARSET;
    return info.GetCharSet();
}

int CurrentFontNumber()
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    return context ? context->fontState.font.fontId : 0;
}

}  // namespace

unsigned CodePageOfCharSet(uint16_t charSet)
{
    const CharSetInfo* info = FindCharSet(charSet);
    return info ? info->codePage : GetACP();
}

bool IsDoubleByteCharSet(uint16_t charSet)
{
    const CharSetInfo* info = FindCharSet(charSet);
    return info && info->doubleByte;
}

bool IsDoubleByteFont(int font)
{
    return IsDoubleByteCharSet(CharSetOfFont(font));
}

unsigned GetFontCodePage(int font)
{
    // Asked afresh each time: one record lookup, and a redefined font can
    // never answer with its old character set.
    const int number = (font & kCurrentFontFlag) ? CurrentFontNumber() : font;
    return CodePageOfCharSet(CharSetOfFont(number));
}

bool GetFontScriptName(int16_t font, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return false;
    buffer[0] = '\0';
    FONTINFO info;
    if (!info.Load(font))
        return false;
    const uint16_t charSet = info.GetCharSet();
    if (charSet == ANSI_CHARSET || charSet == DEFAULT_CHARSET || charSet == SYMBOL_CHARSET)
        return false;
    const CharSetInfo* known = FindCharSet(charSet);
    if (!known || std::strlen(known->script) >= size_t(size))
        return false;
    std::strcpy(buffer, known->script);
    return true;
}
