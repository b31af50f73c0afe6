#include "velmar/text/lyric_syllables.h"

#include "velmar/text/caret_commands.h"
#include "velmar/text/text_options.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr unsigned char kLyricNoBreakSpace = 0xA0;

bool LyricIsBlank(unsigned char c)
{
    return c != 0 && c <= 32;
}

bool LyricIsUnderscoreSeparator(unsigned char c)
{
    return c == '_' && DocumentTextCaretOptions.underscoreSeparatesSyllables;
}

void LyricCount(int32_t* count)
{
    if (count)
        ++*count;
}

// Applies the command at a caret; always moves on by at least one byte.
const char* LyricApplyCommand(const char* text, TEXTSTYLE& style, bool skipSeparators)
{
    const char* after = style.ProcessCaretCommand(text, skipSeparators, nullptr);
    return after > text ? after : text + 1;
}

// Steps over separators and the style commands among them (a doubled caret
// is text and stops the walk, as does any caret in raw mode).
const char* LyricSkipSeparators(const char* text, TEXTSTYLE& style, int32_t* count, bool rawMode,
                                bool commandsSkipSeparators)
{
    while (*text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (c == '^') {
            if (rawMode || text[1] == '^')
                break;
            text = LyricApplyCommand(text, style, commandsSkipSeparators);
            LyricCount(count);
            continue;
        }
        if (!IsCaretSeparatorByte(c))
            break;
        ++text;
        LyricCount(count);
    }
    return text;
}

// The byte after one visible character in the style's encoding.
const char* LyricNextChar(const char* text, TEXTSTYLE& style)
{
    if (style.dbcsCache < 0)
        style.UpdateDBCSCache();
    const int next = ReadTextChar(text, 0, style.font, nullptr, style.dbcsCache > 0 ? 1 : 0);
    return text + (next > 0 ? next : 1);
}

}  // namespace

const char* SkipLeadingSeparators(const char* text, TEXTSTYLE& style, int32_t* count, bool rawMode)
{
    if (!text)
        return text;
    if (style.dbcsCache < 0)
        style.UpdateDBCSCache();
    return LyricSkipSeparators(text, style, count, rawMode, false);
}

const char* NextLyricSyllable(const char* text, TEXTSTYLE& style, bool* hyphenFollows, bool* underscoreFollows,
                              bool* startsWithNoBreakSpace, bool rawMode, int32_t* count)
{
    if (hyphenFollows)
        *hyphenFollows = false;
    if (underscoreFollows)
        *underscoreFollows = false;
    if (startsWithNoBreakSpace)
        *startsWithNoBreakSpace = false;
    if (!text)
        return text;
    if (style.dbcsCache < 0)
        style.UpdateDBCSCache();
    if (startsWithNoBreakSpace)
        *startsWithNoBreakSpace = static_cast<unsigned char>(*text) == kLyricNoBreakSpace;

    // The syllable itself.
    bool visibleSeen = false;
    while (*text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (c == '-' || LyricIsUnderscoreSeparator(c))
            break;
        if (c == '^' && !rawMode) {
            if (text[1] == '^') {
                text += 2;
                visibleSeen = true;
            } else {
                text = LyricApplyCommand(text, style, false);
            }
            LyricCount(count);
            continue;
        }
        if (LyricIsBlank(c)) {
            if (visibleSeen)
                break;
            ++text;
            LyricCount(count);
            continue;
        }
        text = LyricNextChar(text, style);
        visibleSeen = true;
        LyricCount(count);
    }
    if (hyphenFollows)
        *hyphenFollows = *text == '-';
    if (underscoreFollows)
        *underscoreFollows = LyricIsUnderscoreSeparator(static_cast<unsigned char>(*text));

    // The separators after it.
    return LyricSkipSeparators(text, style, count, rawMode, true);
}
