/*
 * Builds the texts that describe a font, from its name, script, size and style words, in a buffer
 * the caller supplies. Describe and DescribeMixed put the name in first and then append the other
 * parts, which FormatFontSize and FormatStyleWords prepare in local buffers. DescribeMixed also
 * takes a mask that says which properties may be stated, and puts a "mixed" text in place of the
 * others. Words come from string resources, and the style names have built-in replacements. Text
 * that does not fit is cut at the end of the buffer.
 */
#include "velmar/graphics/font_descriptions.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "velmar/graphics/double_byte_fonts.h"
#include "velmar/util/bit_vector.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/records/font_table.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kMixedFontsStringId = IDS_MIXED_FONTS;
constexpr int kMixedSizesStringId = 7789;
constexpr int kMixedStylesStringId = IDS_MIXED_STYLES;
constexpr int kAbsoluteSizeStringId = 7807;
constexpr int32_t kPlainStyleIndex = 1;
// Effects bit n is named by style index n + 2.
constexpr int32_t kFirstEffectStyleIndex = 2;
constexpr int32_t kEffectBitCount = 8;
constexpr int32_t kWordBufferSize = 64;
constexpr int32_t kTextBufferSize = 256;

struct StyleName {
    int stringId;  // 0: the index has no name
    const char* builtIn;
};

// Indexes 1 to 9.
constexpr StyleName kStyleNames[] = {
    {7200, "plain"}, {7201, "bold"},      {7202, "italic"},   {7203, "underline"}, {0, nullptr},
    {0, nullptr},    {7206, "strikeout"}, {7207, "absolute"}, {7208, "hidden"},
};

// Mask bits 2 to 9 stand for effects bits 0 to 7; the first bit of the mask
// that concerns the effects.
constexpr int32_t kMaskOneFont = 0;
constexpr int32_t kMaskOneSize = 1;
// Effects bit n is tested at mask bit n + 2. Strikeout, style index 7, is effects bit 5 and
// therefore mask bit 7.
constexpr int32_t kMaskFirstEffect = 2;
// The effects that have a name take part in a mixed description.
constexpr uint16_t kDescribedEffects = kFontEffectBold | kFontEffectItalic | kFontEffectUnderline |
                                       kFontEffectStrikeout | kFontEffectAbsoluteSize | kFontEffectHidden;
// The effects whose sameness lets the style words stand alone.
constexpr uint16_t kStyleWordEffects = kFontEffectBold | kFontEffectItalic | kFontEffectUnderline |
                                       kFontEffectStrikeout;

int32_t Length(const char* buffer)
{
    return int32_t(std::strlen(buffer));
}

// Full means that only the terminator still fits: a buffer of 64 is full at 63 characters.
bool IsFull(const char* buffer, int32_t length)
{
    return Length(buffer) >= length - 1;
}

// Appends as much of the text as the buffer has room for.
void Append(char* buffer, int32_t length, const char* text)
{
    // One byte is reserved for the terminator. A buffer of 10 that holds "Arial" has room for 10 -
    // 1 - 5 = 4 more characters.
    const int32_t room = length - 1 - Length(buffer);
    if (room <= 0 || !text)
        return;
    AppendTextNBounded(buffer, size_t(length), text, size_t(room));
}

void LoadText(int id, char* buffer, int32_t size)
{
    // Cleared first, so that a string which cannot be loaded reads as an empty text and not as
    // leftover bytes.
    buffer[0] = '\0';
    LoadResString(id, buffer, size);
}

// True when the mask has the bit of every effect asked for. Whether the effects are switched on
// plays no part here.
bool MaskCoversEffects(const BitVector& mask, uint16_t effects)
{
    for (int32_t bit = 0; bit < kEffectBitCount; ++bit) {
        if ((effects & (1u << bit)) && !mask.Test(kMaskFirstEffect + bit))
            return false;
    }
    return true;
}

}  // namespace

void GetStyleName(int32_t index, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = '\0';
    if (index < 1 || index > int32_t(std::size(kStyleNames)))
        return;
    const StyleName& name = kStyleNames[index - 1];
    if (name.stringId == 0)
        return;
    LoadResString(name.stringId, buffer, size);
    // The built-in name steps in when the resource gave nothing, so a named index still yields a
    // word.
    if (buffer[0] == '\0')
        CopyStringBounded(buffer, size_t(size), name.builtIn, std::strlen(name.builtIn));
    buffer[size - 1] = '\0';
}

void FormatStyleWords(uint16_t effects, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = '\0';
    // The absolute-size bit belongs to the size text. An effects word with that bit alone
    // therefore counts as plain.
    const uint16_t named = effects & uint16_t(~kFontEffectAbsoluteSize);
    char word[kWordBufferSize];
    if (named == 0) {
        GetStyleName(kPlainStyleIndex, word, sizeof word);
        Append(buffer, size, word);
        return;
    }
    for (int32_t bit = 0; bit < kEffectBitCount && !IsFull(buffer, size); ++bit) {
        if (!(named & (1u << bit)))
            continue;
        GetStyleName(kFirstEffectStyleIndex + bit, word, sizeof word);
        // A bit without a name is passed over before the blank is added, so it leaves no gap
        // between words. Bold and italic give "bold italic" with the built-in names.
        if (word[0] == '\0')
            continue;
        if (buffer[0] != '\0')
            Append(buffer, size, " ");
        Append(buffer, size, word);
    }
}

void FormatFontSize(int16_t pointSize, uint16_t effects, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    std::snprintf(buffer, size_t(size), "%d", pointSize);
    if (effects & kFontEffectAbsoluteSize) {
        char mark[kWordBufferSize];
        LoadText(kAbsoluteSizeStringId, mark, sizeof mark);
        Append(buffer, size, " ");
        Append(buffer, size, mark);
    }
}

// The parts come in the order name, script, size, style. The blanks between them do not depend on
// the flags: without a size, two blanks stand before the style words.
void FONTSPEC::Describe(char* buffer, int32_t length, bool withSize, bool withStyle) const
{
    if (!buffer || length <= 0)
        return;
    FontNumToName(fontId, buffer, length, nullptr);
    if (IsFull(buffer, length))
        return;
    Append(buffer, length, " ");
    FONTINFO info;
    // A font whose definition cannot be loaded only loses its script name; size and style still
    // follow.
    if (info.Load(fontId)) {
        const uint16_t charSet = info.GetCharSet();
        char script[kWordBufferSize];
        // The script is named only for sets other than ANSI, default and symbol.
        if (charSet != ANSI_CHARSET && charSet != DEFAULT_CHARSET && charSet != SYMBOL_CHARSET &&
            GetFontScriptName(fontId, script, sizeof script)) {
            Append(buffer, length, script);
            Append(buffer, length, " ");
        }
    }
    if (withSize) {
        char text[kWordBufferSize];
        FormatFontSize(size, effects, text, sizeof text);
        Append(buffer, length, text);
    }
    if (IsFull(buffer, length))
        return;
    Append(buffer, length, " ");
    if (withStyle) {
        char words[kTextBufferSize];
        FormatStyleWords(effects, words, sizeof words);
        Append(buffer, length, words);
    }
}

void FONTSPEC::DescribeMixed(char* buffer, int32_t length, const BitVector& mask) const
{
    if (!buffer || length <= 0)
        return;
    buffer[0] = '\0';
    // A set mask bit means this font's own value may be shown; a clear one puts the "mixed" text
    // in its place.
    if (mask.Test(kMaskOneFont))
        FontNumToName(fontId, buffer, length, nullptr);
    else
        LoadText(kMixedFontsStringId, buffer, length);
    if (IsFull(buffer, length))
        return;
    Append(buffer, length, " ");

    // Collects the effects that are named, switched on in this font and covered by the mask. With
    // bold and italic on but only bold covered, just bold remains.
    uint16_t known = 0;
    for (int32_t bit = 0; bit < kEffectBitCount; ++bit) {
        const uint16_t flag = uint16_t(1u << bit);
        if ((kDescribedEffects & flag) && (effects & flag) && mask.Test(kMaskFirstEffect + bit))
            known |= flag;
    }

    char text[kTextBufferSize];
    if (mask.Test(kMaskOneSize)) {
        FormatFontSize(size, known, text, sizeof text);
    } else {
        LoadText(kMixedSizesStringId, text, sizeof text);
        // Sizes may differ while the absolute-size effect is shared, so the mark can follow the
        // mixed text too.
        if (known & kFontEffectAbsoluteSize) {
            char mark[kWordBufferSize];
            LoadText(kAbsoluteSizeStringId, mark, sizeof mark);
            Append(text, sizeof text, " ");
            Append(text, sizeof text, mark);
        }
    }
    Append(buffer, length, text);
    if (IsFull(buffer, length))
        return;
    Append(buffer, length, " ");

    text[0] = '\0';
    // With all four style effects covered the words are complete, and no known effect correctly
    // reads as "plain".
    if (MaskCoversEffects(mask, kStyleWordEffects)) {
        FormatStyleWords(known, text, sizeof text);
    } else {
        // Without this test FormatStyleWords would answer "plain" for an empty set, although some
        // styles are mixed.
        if (known & uint16_t(~kFontEffectAbsoluteSize))
            FormatStyleWords(known, text, sizeof text);
        char mixed[kWordBufferSize];
        LoadText(kMixedStylesStringId, mixed, sizeof mixed);
        Append(text, sizeof text, mixed);
    }
    Append(buffer, length, text);
}
