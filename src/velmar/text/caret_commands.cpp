/*
 * Reads and writes the commands embedded in text after a caret, either as words such as ^size(12)
 * or as a single legacy byte followed by packed arguments. DecodeCaret turns the start of a
 * command into a code; ProcessCaretCommand uses that code to pick an argument parser, changes the
 * TEXTSTYLE or fills a TEXTINSERT, and returns where the text goes on. SkipCaretCommand steps over
 * a command without applying it, and StripCaretCommands is built on that. The Format functions
 * write commands back through format strings loaded on first use and then kept in file-wide
 * tables.
 */
#include "velmar/text/caret_commands.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "velmar/graphics/platform_text.h"
#include "velmar/options/text_options.h"
#include "velmar/graphics/font_descriptions.h"
#include "velmar/records/font_table.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"

namespace {

// Font and effect names are read through buffers of this many characters.
constexpr int32_t kCaretNameLimit = 96;
constexpr int32_t kCaretEffectNameCount = 16;
constexpr int32_t kCaretPlainEffect = 1;
// Legacy command bytes.
constexpr int kCaretLegacyFirst = 0x81;
constexpr int kCaretLegacyLast = 0xA8;
// This byte lies inside the legacy range but is no command: DecodeCaret gives 0 for it, and the
// text is then skipped as an unknown word.
constexpr int kCaretLegacyNone = 0x83;
constexpr int32_t kCaretPassCountDefault = 4;
constexpr int32_t kCaretLegacyPassCountMax = 5;
constexpr int32_t kCaretDateFormatMax = 2;
constexpr const char kCaretFontZeroName[] = "Font0";

bool CaretIsSpace(unsigned char c)
{
    return c != 0 && c <= 32;
}

bool CaretIsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Byte `n` after the caret, 0 when the text ends before it.
unsigned char CaretByteAt(const char* text, int32_t n)
{
    // The bytes on the way are tested first, so nothing behind the terminator is read: for the
    // text ^s, asking for byte 3 stops at byte 2 and gives 0.
    for (int32_t i = 1; i <= n; ++i)
        if (text[i] == 0)
            return 0;
    return static_cast<unsigned char>(text[n]);
}

// Just after the first ')' following the caret, else the terminator.
const char* CaretAfterCloseParen(const char* text)
{
    const char* p = text;
    while (*p && *p != ')')
        ++p;
    return *p ? p + 1 : p;
}

const char* CaretSkipSpaces(const char* p)
{
    while (CaretIsSpace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// The start of the arguments (after "(" and white space), null when the
// command has none. The word before the arguments may run on over later
// carets, so the scan can cross the rest of a long text: it goes through
// the C library's byte search rather than byte by byte.
const char* CaretArguments(const char* text)
{
    // These are the '(' and the very bytes CaretIsSpace accepts; the two must stay in step,
    // because CaretSkipSpaces takes over where this search stops.
    static constexpr char kWordEnds[] = "(\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10"
                                        "\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F ";
    const char* p = text + 1;
    p += std::strcspn(p, kWordEnds);
    if (*p == 0)
        return nullptr;
    // White space may stand before the bracket: ^size (12) has arguments, while ^size 12 has none
    // and gives null.
    if (*p != '(')
        p = CaretSkipSpaces(p);
    return *p == '(' ? p + 1 : nullptr;
}

// Reads decimal digits; false when there is none. A value too large to
// hold stays at its largest.
bool CaretReadNumber(const char** at, int64_t* value)
{
    const char* p = *at;
    if (!CaretIsDigit(static_cast<unsigned char>(*p)))
        return false;
    int64_t v = 0;
    // The limit is tested before a digit is added, so the value stays below about ten times the
    // limit, well within 64 bits, while the remaining digits are still consumed.
    for (; CaretIsDigit(static_cast<unsigned char>(*p)); ++p)
        if (v < 0x7FFFFFFFFFLL)
            v = v * 10 + (*p - '0');
    *at = p;
    *value = v;
    return true;
}

// Optional '-' then digits: false without digits.
bool CaretReadSigned(const char** at, int64_t* value)
{
    const char* p = *at;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    int64_t v = 0;
    if (!CaretReadNumber(&p, &v))
        return false;
    *at = p;
    *value = negative ? -v : v;
    return true;
}

// Copies the argument bytes up to ')' (and ',' when asked), at most the
// limit, trailing white space cut.
std::string CaretArgumentName(const char* args, bool stopAtComma, const char** end)
{
    std::string name;
    const char* p = args;
    // With the double-byte setting on, characters are taken whole, so the limit cannot cut one in
    // half: with 95 bytes held, a two-byte character would make 97 and ends the name.
    const bool dbcs = IsDBCSSettingOn();
    while (*p && *p != ')' && !(stopAtComma && *p == ',') && int32_t(name.size()) < kCaretNameLimit) {
        uint16_t character = 0;
        int next = dbcs ? ReadTextChar(p, 0, -1, &character, 1) : 1;
        if (next < 1)
            next = 1;
        if (next == 2 && (p[1] == 0 || int32_t(name.size()) + 2 > kCaretNameLimit))
            break;  // a lead byte whose trail is missing or does not fit
        name.append(p, size_t(next));
        p += next;
    }
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= 32)
        name.pop_back();
    if (end)
        *end = p;
    return name;
}

// Compares byte by byte, folding just the ASCII letters A to Z, so the result does not depend on
// the locale and bytes from 0x80 up must match exactly.
bool CaretNamesEqual(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        const unsigned char lx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
        const unsigned char ly = (y >= 'A' && y <= 'Z') ? y + 32 : y;
        if (lx != ly)
            return false;
    }
    return true;
}

// These are the word commands whose text ends at a ')'. DecodeCaret also gives codes that are
// missing here, such as kTextTagBlock or kCaretCodeEnd; those are treated as unknown words and
// change no style. A new word command needs an entry here as well as in DecodeCaret, or it will be
// skipped without effect.
bool IsNamedStyleOrInsertCode(int16_t code)
{
    switch (code) {
    case tts_font:
    case tts_fontTxt:
    case tts_fontMus:
    case tts_fontNum:
    case tts_size:
    case tts_efx:
    case tts_nfx:
    case tts_baseline:
    case tts_color:
    case tts_tracking:
    case tts_superscript:
    case tts_url:
    case tti_date:
    case tti_fileDate:
    case tti_time:
    case tti_page:
    case tti_staffName:
    case tti_abrvStaffName:
    case kCaretCodePassCount:
    case tti_title:
    case tti_subTitle:
    case tti_composer:
    case tti_arranger:
    case tti_lyricist:
    case tti_copyright:
    case tti_description:
    case tti_exprRehearsalMark:
    case tti_fileName:
    case tti_sharp:
    case tti_flat:
    case tti_dbSharp:
    case tti_dbFlat:
    case tti_natural:
    case kCaretCodeTotalPages:
    case kCaretCodeCy:
    case kCaretCodeIv:
    case kCaretCodeIc:
    case kCaretCodeIp:
    case kCaretCodePn:
        return true;
    default:
        return false;
    }
}

bool IsLegacyCode(int16_t code)
{
    return code >= kCaretLegacyFirst && code <= kCaretLegacyLast && code != kCaretLegacyNone;
}

// Argument bytes after a legacy code: 0, 4 (16-bit), 8 (32-bit), 12 (three
// 16-bit) or 1 (one byte).
int32_t LegacyArgumentBytes(int16_t legacy)
{
    // An argument byte carries four bits, which is why 16 bits take four bytes. Skipping and
    // processing both step by these sizes, so a wrong size would leave argument bytes in the
    // visible text or swallow part of it.
    switch (legacy) {
    case 129:
    case 135:
    case 136:
    case 149:
        return 8;
    case 130:
        return 12;
    case 132:
    case 133:
    case 134:
    case 140:
    case 141:
    case 155:
    case 164:
    case 165:
    case 166:
    case 168:
        return 4;
    case 152:
        return 1;
    default:
        return 0;
    }
}

// Four bits are stored as their value plus one, 1 to 16, so an argument byte is never the zero
// that ends the text.
bool IsLegacyArgumentByte(char c)
{
    const unsigned char b = static_cast<unsigned char>(c);
    return b >= 1 && b <= 16;
}

// The bytes of the text before the terminator, up to `wanted`.
int32_t CaretBytesPresent(const char* p, int32_t wanted)
{
    int32_t n = 0;
    while (n < wanted && p[n])
        ++n;
    return n;
}

// The unrecognised-word scan from the caret.
const char* CaretSkipUnknownWord(const char* text)
{
    // A doubled caret is an escaped one and is passed as a pair. Otherwise the word ends before
    // the next caret or separator, or just after a bracketed argument: from ^foo(a b)c the text
    // goes on at c, from ^foo bar at the space.
    if (text[1] == '^')
        return text + 2;
    const char* p = text + 1;
    while (*p && *p != '^' && !IsCaretSeparatorByte(static_cast<unsigned char>(*p))) {
        if (*p == '(') {
            while (*p && *p != ')')
                ++p;
            return *p ? p + 1 : p;
        }
        ++p;
    }
    return p;
}

// Clears the insert first, so arguments left from an earlier command cannot show up under the new
// code.
void SetInsert(TEXTINSERT* insert, int16_t code)
{
    if (insert) {
        *insert = TEXTINSERT{};
        insert->code = code;
    }
}

// Applies a legacy command whose argument bytes are all present.
void ApplyLegacyCommand(TEXTSTYLE& style, int16_t legacy, const char* args, TEXTINSERT* insert)
{
    // Style commands change the style and return within the first switch, leaving the insert
    // alone; the rest go on to the insert part, which stores this converted code.
    const int16_t code = LegacyCaretCodeToCode(legacy);
    switch (legacy) {
    case 129:
        style.baselineShiftVVPU = int32_t(DecodeLegacyLong(args));
        return;
    case 130: {
        // The parts are 16 bits wide and keep their high byte, red lowest: 0xFFFF, 0x8000 and 0
        // give 0x000080FF.
        const uint32_t r = DecodeLegacyShort(args) >> 8;
        const uint32_t g = DecodeLegacyShort(args + 4) >> 8;
        const uint32_t b = DecodeLegacyShort(args + 8) >> 8;
        style.color = r | (g << 8) | (b << 16);
        return;
    }
    case 132:
        style.efx = DecodeLegacyShort(args);
        return;
    case 133:
    case 164:
    case 165:
    case 166: {
        const int16_t font = int16_t(DecodeLegacyShort(args));
        const bool changed = font != style.font;
        style.font = font;
        style.fontKind = GetFontKindOfCode(legacy);
        if (changed)
            style.UpdateDBCSCache();
        return;
    }
    case 134:
        style.size = int16_t(DecodeLegacyShort(args));
        return;
    case 135:
        style.superscript = int32_t(DecodeLegacyLong(args));
        return;
    case 136:
        style.tracking = int32_t(DecodeLegacyLong(args));
        return;
    case 168:
        style.url = int16_t(DecodeLegacyShort(args));
        return;
    default:
        break;
    }
    SetInsert(insert, code);
    if (!insert)
        return;
    switch (legacy) {
    case 140:
    case 141: {
        const int32_t value = DecodeLegacyShort(args);
        insert->dateFormat = value > kCaretDateFormatMax ? DocumentTextCaretOptions.defaultDateFormat : value;
        break;
    }
    case 149:
        insert->pageArg = int16_t(DecodeLegacyLong(args) & 0xFFFF);
        break;
    case 152:
        // The byte holds the value plus one, so 1 means 0, and other bytes give 1.
        insert->timeFormat = uint8_t(args[0] == 1 ? 0 : 1);
        break;
    case 155: {
        const int32_t value = DecodeLegacyShort(args);
        insert->ptArg = value > kCaretLegacyPassCountMax ? kCaretPassCountDefault : value;
        break;
    }
    default:
        break;
    }
}

// Loaded once per run; a text whose conversions differ from the built-in
// form is refused (a wrong format would read arguments that are not there).
struct CaretFormat {
    int id;
    const char* builtIn;
    std::string text;
    bool loaded = false;
};

// Collects the conversions of a format in order, with flags and widths: ^font(%s,%u) gives %s%u.
// Two formats with equal results read the same arguments in the same order, whatever the words
// around them.
std::string CaretConversions(const std::string& format)
{
    std::string conversions;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        size_t j = i + 1;
        while (j < format.size() && !std::strchr("sdulx%", format[j]))
            ++j;
        if (j < format.size() && format[j] == 'l' && j + 1 < format.size())
            ++j;
        conversions.append(format, i, j - i + 1);
        i = j;
    }
    return conversions;
}

const char* CaretFormatText(CaretFormat& format)
{
    if (!format.loaded) {
        char buffer[64];
        LoadResString(format.id, buffer, int(sizeof buffer));
        format.text = buffer;
        // The empty test is needed by itself: a built-in form such as ^title() has no conversions,
        // so an empty text would pass the comparison.
        if (format.text.empty() || CaretConversions(format.text) != CaretConversions(format.builtIn))
            format.text = format.builtIn;
        format.loaded = true;
    }
    return format.text.c_str();
}

// Indexed by the font kind that GetFontKindOfCode gives, 0 to 3, so the order must not change.
CaretFormat g_caretFontFormats[] = {
    {2053, "^font(%s,%u)", {}, false},
    {2084, "^fontTxt(%s,%u)", {}, false},
    {2085, "^fontMus(%s,%u)", {}, false},
    {2086, "^fontNum(%s,%u)", {}, false},
};
CaretFormat g_caretSizeFormat{2054, "^size(%d)", {}, false};
CaretFormat g_caretEfxFormat{2055, "^efx(%s)", {}, false};
CaretFormat g_caretBaselineFormat{2056, "^baseline(%ld)", {}, false};
CaretFormat g_caretNfxFormat{2076, "^nfx(%u)", {}, false};

// The command words of every style and insert command, as the named form of
// the caret text writes them. Commands the program's string table leaves
// without a text are written with the words the decoder reads for them.
struct CaretCommandFormat {
    int16_t code;
    CaretFormat format;
};
// The commands for font kinds 1 to 3 are held in g_caretFontFormats and not here, so
// GetCaretCommandFormat gives null for them.
CaretCommandFormat g_caretCommandFormats[] = {
    {tts_baseline, {2056, "^baseline(%ld)", {}, false}},
    {tts_color, {2057, "^color(%u %u %u)", {}, false}},
    {tts_efx, {2055, "^efx(%s)", {}, false}},
    {tts_nfx, {2076, "^nfx(%u)", {}, false}},
    {tts_font, {2053, "^font(%s,%u)", {}, false}},
    {tts_size, {2054, "^size(%d)", {}, false}},
    {tts_superscript, {2059, "^superscript(%ld)", {}, false}},
    {tts_tracking, {2058, "^tracking(%ld)", {}, false}},
    {tts_url, {2088, "^url(%d)", {}, false}},
    {tti_composer, {2061, "^composer()", {}, false}},
    {tti_copyright, {2062, "^copyright()", {}, false}},
    {tti_date, {2050, "^date(%d)", {}, false}},
    {tti_fileDate, {2072, "^fdate(%d)", {}, false}},
    {tti_dbFlat, {2069, "^dbflat()", {}, false}},
    {tti_dbSharp, {2068, "^dbsharp()", {}, false}},
    {tti_description, {2071, "^description()", {}, false}},
    {tti_fileName, {2060, "^filename()", {}, false}},
    {tti_flat, {2067, "^flat()", {}, false}},
    {tti_natural, {2070, "^natural()", {}, false}},
    {tti_page, {2052, "^page(%d)", {}, false}},
    {tti_sharp, {2066, "^sharp()", {}, false}},
    {tti_time, {2051, "^time(%d)", {}, false}},
    {tti_title, {2063, "^title()", {}, false}},
    {tti_abrvStaffName, {2065, "^abrvstaffname()", {}, false}},
    {tti_staffName, {2064, "^staffname()", {}, false}},
    {kCaretCodeTotalPages, {2073, "^totalpages()", {}, false}},
    {kCaretCodePassCount, {2074, "^perftime(%d)", {}, false}},
    {kCaretCodeCy, {2075, "^cprsym()", {}, false}},
    {kCaretCodeIv, {2077, "^value()", {}, false}},
    {kCaretCodeIc, {2078, "^control()", {}, false}},
    {kCaretCodeIp, {2079, "^pass()", {}, false}},
    {tti_exprRehearsalMark, {2087, "^rehearsal()", {}, false}},
    {kCaretCodePn, {2080, "^partname()", {}, false}},
    {tti_lyricist, {2081, "^lyricist()", {}, false}},
    {tti_arranger, {2082, "^arranger()", {}, false}},
    {tti_subTitle, {2083, "^subtitle()", {}, false}},
};

// snprintf into the buffer; the length, or 0 with an empty buffer when it
// does not fit.
template <typename... Args>
int32_t CaretWrite(char* out, int32_t size, const char* format, Args... args)
{
    if (!out || size <= 0)
        return 0;
    out[0] = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    const int n = std::snprintf(out, size_t(size), format, args...);
#pragma GCC diagnostic pop
    // snprintf gives the length the full text would need, so n equal to size already means the
    // last character was cut off. ^size(12) is nine characters and needs a size of 10.
    if (n < 0 || n >= size) {
        out[0] = 0;
        return 0;
    }
    return n;
}

}  // namespace

// ---- Decoding ------------------------------------------------------------------

std::string StripCaretCommands(const char* text, size_t length)
{
    // Turns ^size(12)Allegro^^ into Allegro^. The skip looks for the terminator and knows nothing
    // of `length`, so the text must be terminated even when `length` is shorter; a command that
    // crosses the end simply ends the loop.
    std::string visible;
    if (!text)
        return visible;
    const char* p = text;
    const char* end = text + length;
    while (p < end && *p) {
        if (*p != '^') {
            visible += *p++;
            continue;
        }
        if (p + 1 < end && p[1] == '^') {
            visible += '^';
            p += 2;
            continue;
        }
        const char* after = SkipCaretCommand(p);
        // A command the skip refuses (bad legacy bytes) is stepped over by one byte.
        p = after > p ? after : p + 1;
    }
    return visible;
}

// Gives the code of the command at the caret, or 0 when the bytes start none. A word is told apart
// by a few of its letters and the rest is not checked, so ^sizzle also decodes as tts_size. The
// first byte is tested for zero but not for being a caret; that is up to the caller.
int16_t DecodeCaret(const char* text)
{
    if (!text || text[0] == 0)
        return 0;
    const unsigned char c1 = static_cast<unsigned char>(text[1]);
    if (c1 == 0)
        return 0;
    if (c1 >= kCaretLegacyFirst && c1 <= kCaretLegacyLast)
        return c1 == kCaretLegacyNone ? int16_t(0) : int16_t(c1);
    const unsigned char c2 = CaretByteAt(text, 2);
    auto c3 = [&] { return CaretByteAt(text, 3); };
    auto c5 = [&] { return CaretByteAt(text, 5); };
    auto c6 = [&] { return CaretByteAt(text, 6); };
    switch (c1) {
    case 'a':
        return c2 == 'b' ? tti_abrvStaffName : c2 == 'r' ? tti_arranger : int16_t(0);
    case 'b':
        return c2 == 'a' ? tts_baseline : c2 == 'l' ? int16_t(kTextTagBlock) : int16_t(0);
    case 'c':
        if (c2 == 'h')
            return int16_t(kTextTagChorus);
        if (c2 == 'o') {
            switch (c3()) {
            case 'l':
                return tts_color;
            case 'm':
                return tti_composer;
            case 'n':
                return kCaretCodeIc;
            case 'p':
                return tti_copyright;
            default:
                return 0;
            }
        }
        return c2 == 'p' ? kCaretCodeCy : int16_t(0);
    case 'd':
        if (c2 == 'a')
            return tti_date;
        if (c2 == 'e')
            return tti_description;
        if (c2 == 'b') {
            const unsigned char c = c3();
            return c == 'f' ? tti_dbFlat : c == 's' ? tti_dbSharp : int16_t(0);
        }
        return 0;
    case 'e':
        if (c2 == 'f')
            return tts_efx;
        if (c2 == 'n')
            return kCaretCodeEnd;
        if (c2 == 'x') {
            const unsigned char c = c3();
            return c == 'p' ? int16_t(kTextTagExpression) : c == 't' ? int16_t(kCaretCodeExt) : int16_t(0);
        }
        return 0;
    case 'f':
        if (c2 == 'd')
            return tti_fileDate;
        if (c2 == 'i') {
            const unsigned char c = c5();
            return c == 'I' ? int16_t(kTextTagFileInfo) : c == 'n' ? tti_fileName : int16_t(0);
        }
        if (c2 == 'l')
            return tti_flat;
        if (c2 == 'o') {
            // The fifth letter decides: fontTxt, fontMus and fontNum differ there, and anything
            // else, the '(' of ^font( included, is the plain font command.
            switch (c5()) {
            case 'M':
                return tts_fontMus;
            case 'N':
                return tts_fontNum;
            case 'T':
                return tts_fontTxt;
            default:
                return tts_font;
            }
        }
        return 0;
    case 'g':
        return kCaretCodeGr;
    case 'i':
        return c2 == 'g' ? kCaretCodeGp : c2 == 's' ? kCaretCodeSp : int16_t(0);
    case 'l': {
        // The words lyricist and lyrics share five letters and part at the sixth.
        const unsigned char c = c6();
        return c == 'i' ? tti_lyricist : c == 's' ? int16_t(kCaretCodeLyrics) : int16_t(0);
    }
    case 'n':
        return c2 == 'a' ? tti_natural : c2 == 'f' ? tts_nfx : int16_t(0);
    case 'p':
        if (c2 == 'a') {
            switch (c3()) {
            case 'g':
                return tti_page;
            case 'r':
                return kCaretCodePn;
            case 's':
                return kCaretCodeIp;
            default:
                return 0;
            }
        }
        return c2 == 'e' ? kCaretCodePassCount : int16_t(0);
    case 'r':
        // No second letter is looked at, so a word starting with r is taken as the rehearsal mark;
        // u and g work the same way.
        return tti_exprRehearsalMark;
    case 's':
        switch (c2) {
        case 'e':
            return int16_t(kTextTagSection);
        case 'h':
            return tti_sharp;
        case 'i':
            return tts_size;
        case 'm':
            return int16_t(kTextTagSmartShape);
        case 't':
            return tti_staffName;
        case 'u': {
            const unsigned char c = c3();
            return c == 'b' ? tti_subTitle : c == 'p' ? tts_superscript : int16_t(0);
        }
        default:
            return 0;
        }
    case 't':
        switch (c2) {
        case 'e':
            return int16_t(kCaretCodeText);
        case 'o':
            return kCaretCodeTotalPages;
        case 'r':
            return tts_tracking;
        case 'i': {
            const unsigned char c = c3();
            return c == 'm' ? tti_time : c == 't' ? tti_title : int16_t(0);
        }
        default:
            return 0;
        }
    case 'u':
        return tts_url;
    case 'v':
        return c2 == 'a' ? kCaretCodeIv : c2 == 'e' ? int16_t(kTextTagVerse) : int16_t(0);
    default:
        return 0;
    }
}

int32_t GetFontKindOfCode(int16_t code)
{
    if (code == tts_fontTxt || code == 164)
        return 1;
    if (code == tts_fontMus || code == 165)
        return 2;
    if (code == tts_fontNum || code == 166)
        return 3;
    return 0;
}

// This is the one table between the two forms; the reverse lookup searches it. Codes without an
// entry, 131 among them, come back unchanged, which lets IsTextInsertCode pass codes of either
// form.
int16_t LegacyCaretCodeToCode(int16_t legacy)
{
    switch (legacy) {
    case 129: return tts_baseline;
    case 130: return tts_color;
    case 132: return tts_nfx;
    case 133: return tts_font;
    case 134: return tts_size;
    case 135: return tts_superscript;
    case 136: return tts_tracking;
    case 137: return tti_abrvStaffName;
    case 138: return tti_composer;
    case 139: return tti_copyright;
    case 140: return tti_date;
    case 141: return tti_fileDate;
    case 142: return tti_dbFlat;
    case 143: return tti_dbSharp;
    case 144: return tti_description;
    case 145: return tti_fileName;
    case 146: return tti_flat;
    case 147: return kCaretCodeGp;
    case 148: return tti_natural;
    case 149: return tti_page;
    case 150: return tti_sharp;
    case 151: return tti_staffName;
    case 152: return tti_time;
    case 153: return tti_title;
    case 154: return kCaretCodeTotalPages;
    case 155: return kCaretCodePassCount;
    case 156: return kCaretCodeCy;
    case 157: return kCaretCodeIv;
    case 158: return kCaretCodeIc;
    case 159: return kCaretCodeIp;
    case 160: return kCaretCodePn;
    case 161: return tti_lyricist;
    case 162: return tti_arranger;
    case 163: return tti_subTitle;
    case 164: return tts_fontTxt;
    case 165: return tts_fontMus;
    case 166: return tts_fontNum;
    case 167: return tti_exprRehearsalMark;
    case 168: return tts_url;
    default: return legacy;
    }
}

int16_t CodeToLegacyCaretCode(int16_t code)
{
    // Tries the legacy bytes in rising order. A code that none of them maps to is returned as it
    // is, for instance tts_efx, as byte 132 stands for tts_nfx.
    for (int16_t legacy = kCaretLegacyFirst; legacy <= kCaretLegacyLast; ++legacy)
        if (legacy != kCaretLegacyNone && LegacyCaretCodeToCode(legacy) == code)
            return legacy;
    return code;
}

bool IsTextInsertCode(int16_t code)
{
    switch (LegacyCaretCodeToCode(code)) {
    case tti_title:
    case tti_subTitle:
    case tti_composer:
    case tti_arranger:
    case tti_lyricist:
    case tti_copyright:
    case tti_description:
    case tti_staffName:
    case tti_abrvStaffName:
    case kCaretCodePn:
        return true;
    default:
        return false;
    }
}

bool IsCaretSeparatorByte(unsigned char c)
{
    // The underscore counts only while the option is on, so the option also changes where an
    // unknown word ends and how much ProcessCaretCommand skips after a command. Zero is excluded,
    // which stops those loops at the terminator.
    return (c != 0 && c <= 32) || c == '-' || (c == '_' && DocumentTextCaretOptions.underscoreSeparatesSyllables);
}

// Returns the text unchanged when it does not start with a caret or when a legacy command has
// argument bytes outside 1 to 16. A caller that loops must therefore check for progress, as
// StripCaretCommands does.
const char* SkipCaretCommand(const char* text)
{
    if (!text || text[0] != '^')
        return text;
    const int16_t code = DecodeCaret(text);
    if (IsLegacyCode(code)) {
        const char* args = text + 2;
        // The offsets are the caret and the command byte plus the arguments, such as 2 + 8 = 10.
        // The argument tests stop at the first bad byte, a terminator included, so a text cut
        // short is not read beyond its end.
        switch (LegacyArgumentBytes(code)) {
        case 8:
            return IsLegacyLongArgument(args) ? text + 10 : text;
        case 12:
            return IsLegacyShortArgument(args) && IsLegacyShortArgument(args + 4) && IsLegacyShortArgument(args + 8)
                       ? text + 14
                       : text;
        case 4:
            return IsLegacyShortArgument(args) ? text + 6 : text;
        case 1:
            return IsLegacyArgumentByte(args[0]) ? text + 3 : text;
        default:
            return text + 2;
        }
    }
    if (IsNamedStyleOrInsertCode(code))
        return CaretAfterCloseParen(text);
    return CaretSkipUnknownWord(text);
}

// Applies one command and returns the position after it. Style commands change this object, insert
// commands fill `insert` when it is given, and unknown words change nothing. Parsers that are
// handed the present value give it back when the command has no bracket, so such a command leaves
// that part of the style as it was.
const char* TEXTSTYLE::ProcessCaretCommand(const char* text, bool skipSeparators, TEXTINSERT* insert)
{
    if (!text || text[0] != '^')
        return text;
    const int16_t code = DecodeCaret(text);
    const char* after = nullptr;
    if (IsLegacyCode(code)) {
        const int32_t wanted = LegacyArgumentBytes(code);
        // Counting first keeps the decoders, which read a fixed number of bytes, inside the text.
        const int32_t present = CaretBytesPresent(text + 2, wanted);
        if (present < wanted) {
            // Cut short by the end of the text: nothing is applied.
            after = text + 2 + present;
        } else {
            ApplyLegacyCommand(*this, code, text + 2, insert);
            after = text + 2 + wanted;
        }
    } else if (IsNamedStyleOrInsertCode(code)) {
        switch (code) {
        case tts_font:
        case tts_fontTxt:
        case tts_fontMus:
        case tts_fontNum: {
            const int16_t parsed = ParseFontArgument(text, font);
            const bool changed = parsed != font;
            font = parsed;
            fontKind = GetFontKindOfCode(code);
            if (changed)
                UpdateDBCSCache();
            break;
        }
        case tts_size:
            size = ParseSizeArgument(text, size);
            break;
        case tts_efx:
            efx = ParseEfxArgument(text, efx);
            break;
        case tts_nfx:
            // ^nfx replaces the whole effect word, whereas ^efx above adds one effect or clears
            // them all.
            efx = ParseNfxArgument(text);
            break;
        case tts_baseline:
            baselineShiftVVPU = ParseLongArgument(text, baselineShiftVVPU);
            break;
        case tts_color:
            ParseColorArgument(text, &color);
            break;
        case tts_tracking:
            tracking = ParseLongArgument(text, tracking);
            break;
        case tts_superscript:
            superscript = ParseLongArgument(text, superscript);
            break;
        case tts_url:
            url = ParseShortArgument(text, url);
            break;
        default:
            SetInsert(insert, code);
            if (!insert)
                break;
            if (code == tti_date || code == tti_fileDate)
                insert->dateFormat = ParseDateFormatArgument(text, DocumentTextCaretOptions.defaultDateFormat);
            else if (code == tti_time)
                insert->timeFormat = ParseFlagArgument(text, DocumentTextCaretOptions.defaultTimeFormat);
            else if (code == tti_page)
                insert->pageArg = ParseShortArgument(text, 0);
            else if (code == tti_staffName || code == tti_abrvStaffName)
                insert->staffArg = ParseShortArgument(text, 0);
            else if (code == kCaretCodePassCount)
                insert->ptArg = ParseCountArgument(text, kCaretPassCountDefault);
            break;
        }
        after = CaretAfterCloseParen(text);
    } else {
        after = CaretSkipUnknownWord(text);
    }
    // With skipSeparators a run of separators after the command is consumed with it: from
    // ^size(12) - la the text goes on at la.
    if (skipSeparators)
        while (IsCaretSeparatorByte(static_cast<unsigned char>(*after)))
            ++after;
    return after;
}

// ---- Argument parsers ----------------------------------------------------------

int16_t ParseSizeArgument(const char* text, int16_t current)
{
    const char* p = text ? CaretArguments(text) : nullptr;
    if (!p)
        return current;
    p = CaretSkipSpaces(p);
    int64_t value = 0;
    // Only 1 to 255 is taken: ^size(300), ^size(0) and ^size(-5) leave the size as it was, the
    // last because a sign is not read here.
    if (!CaretReadNumber(&p, &value) || value < 1 || value > 255)
        return current;
    return int16_t(value);
}

uint16_t ParseNfxArgument(const char* text)
{
    const char* p = text ? CaretArguments(text) : nullptr;
    if (!p)
        return 0;
    p = CaretSkipSpaces(p);
    int64_t value = 0;
    // A missing number clears the effects, and a large one keeps its low 16 bits, so 65537 gives
    // 1.
    return CaretReadNumber(&p, &value) ? uint16_t(value) : uint16_t(0);
}

int32_t ParseLongArgument(const char* text, int32_t current)
{
    const char* p = text ? CaretArguments(text) : nullptr;
    if (!p)
        return current;
    p = CaretSkipSpaces(p);
    int64_t value = 0;
    // A bracket without a number gives 0, while a command without a bracket keeps the current
    // value: ^tracking() resets the tracking and ^tracking alone leaves it. The cast through
    // unsigned keeps the low 32 bits.
    return CaretReadSigned(&p, &value) ? int32_t(uint32_t(value)) : 0;
}

int16_t ParseShortArgument(const char* text, int16_t current)
{
    const char* p = text ? CaretArguments(text) : nullptr;
    if (!p)
        return current;
    p = CaretSkipSpaces(p);
    int64_t value = 0;
    // Works as ParseLongArgument does, but keeps the low 16 bits as a signed value: 40000 becomes
    // -25536.
    return CaretReadSigned(&p, &value) ? int16_t(uint16_t(value)) : int16_t(0);
}

int32_t ParseDateFormatArgument(const char* text, int32_t defaultValue)
{
    const char* p = text ? CaretArguments(text) : nullptr;
    if (!p)
        return defaultValue;
    p = CaretSkipSpaces(p);
    int64_t value = 0;
    if (!CaretReadNumber(&p, &value) || value > kCaretDateFormatMax)
        return defaultValue;
    return int32_t(value);
}

uint8_t ParseFlagArgument(const char* text, uint8_t defaultValue)
{
    const char* p = text ? CaretArguments(text) : nullptr;
    if (!p)
        return defaultValue;
    p = CaretSkipSpaces(p);
    int64_t value = 0;
    // A nonzero number becomes 1. Empty brackets give 0 and not the default, which is for a
    // command without brackets.
    return CaretReadNumber(&p, &value) && value != 0 ? uint8_t(1) : uint8_t(0);
}

int32_t ParseCountArgument(const char* text, int32_t defaultValue)
{
    const char* p = text ? CaretArguments(text) : nullptr;
    if (!p)
        return defaultValue;
    p = CaretSkipSpaces(p);
    int64_t value = 0;
    // The cap is needed before the cast, as a longer number would not fit 32 bits. Brackets
    // without a number give 4, whatever default was passed.
    return CaretReadNumber(&p, &value) ? int32_t(value > 0x7FFFFFFF ? 0x7FFFFFFF : value) : kCaretPassCountDefault;
}

void ParseColorArgument(const char* text, uint32_t* color)
{
    const char* p = text && color ? CaretArguments(text) : nullptr;
    if (!p)
        return;
    // The parts are gathered first, so a list of fewer than three numbers leaves the colour
    // untouched. ^color(65535 32768 0) gives 0x000080FF: the high byte of each 16-bit part is
    // kept, red lowest.
    uint32_t parts[3] = {};
    for (uint32_t& part : parts) {
        p = CaretSkipSpaces(p);
        int64_t value = 0;
        if (!CaretReadNumber(&p, &value))
            return;  // fewer than three numbers (a comma ends the parse)
        part = uint32_t(value) & 0xFFFFu;
    }
    *color = (parts[0] >> 8) | ((parts[1] >> 8) << 8) | ((parts[2] >> 8) << 16);
}

uint16_t ParseEfxArgument(const char* text, uint16_t current)
{
    const char* p = text ? CaretArguments(text) : nullptr;
    if (!p)
        return current;
    const std::string name = CaretArgumentName(CaretSkipSpaces(p), false, nullptr);
    for (int32_t index = 1; index <= kCaretEffectNameCount; ++index) {
        char effect[kCaretNameLimit + 1];
        GetStyleName(index, effect, int32_t(sizeof effect));
        // The empty test passes over numbers without a name; otherwise empty brackets would match
        // one of them.
        if (effect[0] == 0 || !CaretNamesEqual(name, effect))
            continue;
        if (index == kCaretPlainEffect)
            return 0;
        // Effects add up over several commands: number 3 sets bit 1 and leaves the other bits,
        // while the plain effect clears the whole word.
        return uint16_t(current | (1u << (index - 2)));
    }
    return current;
}

// Finds the font number for a name in this order: the fixed name of font 0, the name with its
// encoding when a comma follows, then the name alone. On the last path a family that is not
// installed is looked for among the known fonts before FontNameToNum is asked. An empty name or a
// negative result keeps the current font.
int16_t ParseFontArgument(const char* text, int16_t current)
{
    const char* p = text ? CaretArguments(text) : nullptr;
    if (!p)
        return current;
    const char* end = nullptr;
    const std::string name = CaretArgumentName(CaretSkipSpaces(p), true, &end);
    if (name.empty())
        return current;
    // Tested before the comma, since FormatFontCommand writes font 0 as ^font(Font0,0) and that
    // name must not be looked up or added.
    if (CaretNamesEqual(name, kCaretFontZeroName))
        return 0;
    int16_t font = -1;
    if (*end == ',') {
        const char* q = CaretSkipSpaces(end + 1);
        int64_t encoding = 0;
        CaretReadNumber(&q, &encoding);
        FONTINFO info(name.c_str());
        info.encoding = uint16_t(encoding);
        font = info.FindOrAddName(name.c_str(), 1);
    } else if (StvFontFamilyInstalled(name.c_str())) {
        font = FindOrAddFontName(name.c_str(), 1);
    } else {
        int16_t last = -1;
        font = CountFontsWithName(name.c_str(), &last) > 0 ? last : FontNameToNum(name.c_str(), 1);
    }
    return font >= 0 ? font : current;
}

// ---- Legacy argument bytes -----------------------------------------------------

char* EncodeLegacyShort(uint16_t value, char* out)
{
    // Writes four bytes, highest four bits first, each one plus 1: 300 is 0x012C and becomes 1, 2,
    // 3, 13. No terminator is written; the returned pointer is where the next argument goes.
    for (int shift = 12; shift >= 0; shift -= 4)
        *out++ = char(((value >> shift) & 0xF) + 1);
    return out;
}

char* EncodeLegacyLong(uint32_t value, char* out)
{
    // Writes eight bytes by the same rule. Negative numbers pass as their 32-bit pattern, so -1
    // becomes eight bytes of 16.
    for (int shift = 28; shift >= 0; shift -= 4)
        *out++ = char(((value >> shift) & 0xF) + 1);
    return out;
}

uint16_t DecodeLegacyShort(const char* bytes)
{
    // Undoes EncodeLegacyShort: 1, 2, 3, 13 gives 300. Four bytes are read without a test for the
    // terminator, so the caller must know they are there.
    uint16_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = uint16_t((value << 4) | ((static_cast<unsigned char>(bytes[i]) - 1) & 0xF));
    return value;
}

uint32_t DecodeLegacyLong(const char* bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 4) | ((static_cast<unsigned char>(bytes[i]) - 1) & 0xFu);
    return value;
}

bool IsLegacyShortArgument(const char* bytes)
{
    // Zero is not an argument byte, so the loop ends at a terminator and never reads past it.
    for (int i = 0; i < 4; ++i)
        if (!IsLegacyArgumentByte(bytes[i]))
            return false;
    return true;
}

bool IsLegacyLongArgument(const char* bytes)
{
    for (int i = 0; i < 8; ++i)
        if (!IsLegacyArgumentByte(bytes[i]))
            return false;
    return true;
}

// ---- Writers -------------------------------------------------------------------

int32_t FormatFontCommand(int16_t font, char* out, int32_t size, int32_t fontKind)
{
    if (!out || size <= 0)
        return 0;
    out[0] = 0;
    // An unknown kind is written as the plain font command and cannot index outside the table.
    if (fontKind < 0 || fontKind > 3)
        fontKind = 0;
    const char* format = CaretFormatText(g_caretFontFormats[fontKind]);
    if (font == 0)
        return CaretWrite(out, size, format, kCaretFontZeroName, 0u);
    FONTINFO info;
    char name[kFontNameBufferSize] = {};
    if (!LoadFontInfoAndName(&info, font, name, int32_t(sizeof name)))
        return 0;
    // A coarse test ahead of the exact one in CaretWrite: with ^font(%s,%u) and the name Times it
    // asks for 12 + 5 + 6 = 23 to be less than the size, though ^font(Times,0) is 14 characters.
    if (int32_t(std::strlen(format) + std::strlen(name)) + 6 >= size)
        return 0;
    return CaretWrite(out, size, format, name, unsigned(info.encoding));
}

int32_t FormatSizeCommand(int16_t pointSize, char* out, int32_t size)
{
    return CaretWrite(out, size, CaretFormatText(g_caretSizeFormat), int(pointSize));
}

int32_t FormatNfxCommand(uint16_t efx, char* out, int32_t size)
{
    return CaretWrite(out, size, CaretFormatText(g_caretNfxFormat), unsigned(efx));
}

const char* GetCaretCommandFormat(int16_t code)
{
    for (CaretCommandFormat& entry : g_caretCommandFormats)
        if (entry.code == code)
            return CaretFormatText(entry.format);
    return nullptr;
}

int32_t FormatBaselineCommand(int32_t shift, char* out, int32_t size)
{
    // "%ld" reads a long, which is wider than the field here.
    return CaretWrite(out, size, CaretFormatText(g_caretBaselineFormat), long(shift));
}

int32_t FormatEfxCommands(uint16_t efx, char* out, int32_t size)
{
    if (!out || size <= 0)
        return 0;
    out[0] = 0;
    const char* format = CaretFormatText(g_caretEfxFormat);
    char name[kCaretNameLimit + 1];
    // The plain effect is written first because the other names only add bits in ParseEfxArgument;
    // without it, effects already in force would remain when the text is read. Effect word 5
    // therefore becomes three commands: plain, name 2 and name 4.
    GetStyleName(kCaretPlainEffect, name, int32_t(sizeof name));
    int32_t length = CaretWrite(out, size, format, name);
    if (length == 0)
        return 0;
    for (int32_t bit = 0; bit < 16; ++bit) {
        if (!((efx >> bit) & 1u))
            continue;
        GetStyleName(bit + 2, name, int32_t(sizeof name));
        if (name[0] == 0)
            continue;
        const int32_t n = CaretWrite(out + length, size - length, format, name);
        // When the next command does not fit, the complete ones before it are kept and their
        // length is returned, so the result can hold part of the effects.
        if (n == 0) {
            out[length] = 0;
            break;
        }
        length += n;
    }
    return length;
}

// ---- The number placeholder ----------------------------------------------------

int32_t FindNumberPlaceholder(char* text, int32_t* length, int16_t font)
{
    // Finds the first single '#' and gives its position counted from 1, so that 0 can mean there
    // is none. Each doubled '#' before it is reduced to one in place and `length` shrinks with it:
    // A##B# becomes A#B#, with length 4 and the answer 4.
    if (!text || !length || *length < 1)
        return 0;
    int32_t i = 0;
    while (i < *length && text[i] != '\0') {
        uint16_t character = 0;
        // Whole characters are read, so a '#' byte that is the second half of a two-byte character
        // does not count.
        int32_t next = ReadTextChar(text, i, font, &character, -1);
        if (next <= i)
            next = i + 1;
        if (next > *length)
            next = *length;
        if (character == '#') {
            // After a pair is reduced the scan goes on behind the kept '#', so ### is one literal
            // sign and then a placeholder. The move includes text[*length], which must be the
            // terminator.
            if (next < *length && text[next] == '#') {
                // Keep one of the pair; the rest moves up, terminator included.
                std::memmove(text + next, text + next + 1, size_t(*length - next));
                --*length;
            } else {
                return i + 1;
            }
        }
        i = next;
    }
    return 0;
}
