/*
 * Walks lyric text from left to right and splits it into syllables, carrying a TEXTSTYLE that
 * takes on the caret commands it passes. One step passes the separators before a syllable, another
 * passes a syllable with the separators after it; counting and offset lookup repeat the second
 * step until they reach their goal. Drawing has its own walk, because a command can change the
 * font and the run before it must be drawn first. Text point and style belong together: moving one
 * without the other makes later characters decode or draw in the wrong font. Drawing and measuring
 * also change the current graphics context's font.
 */
#include "velmar/text/lyric_syllables.h"

#include <cmath>
#include <cstring>

#include "velmar/graphics/platform_text.h"
#include "velmar/options/lyric_options.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/raw_text.h"
#include "velmar/options/text_options.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr unsigned char kLyricNoBreakSpace = 0xA0;

bool LyricIsBlank(unsigned char c)
{
    // Zero is left out so that loops passing blanks stop at the terminator; tabs, newlines and
    // other control codes count as blanks.
    return c != 0 && c <= 32;
}

bool LyricIsUnderscoreSeparator(unsigned char c)
{
    // With the option off an underscore is an ordinary visible character, so "a_b" stays one
    // syllable.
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
    // The one-byte fallback keeps the callers' loops from hanging when the command processor does
    // not advance.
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
            // Breaking here leaves the caret unread, so the syllable walk that follows meets it as
            // visible text.
            if (rawMode || text[1] == '^')
                break;
            text = LyricApplyCommand(text, style, commandsSkipSeparators);
            // A command counts as one step however many bytes it has, so the count is not a byte
            // offset.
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
    // A negative cache means the double-byte state of the font is not yet known; it must be
    // settled before the character is read.
    if (style.dbcsCache < 0)
        style.UpdateDBCSCache();
    const int next = ReadTextChar(text, 0, style.font, nullptr, style.dbcsCache > 0 ? 1 : 0);
    // Moves on by at least one byte, so an unreadable character cannot stall a walk.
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
    // Tests the very first byte, before blanks or commands are passed; a no-break space behind a
    // command is not reported.
    if (startsWithNoBreakSpace)
        *startsWithNoBreakSpace = static_cast<unsigned char>(*text) == kLyricNoBreakSpace;

    // The syllable itself.
    bool visibleSeen = false;
    // Ends at a hyphen or separating underscore even when nothing visible came before, but at a
    // blank only after something visible. Leading blanks therefore belong to the syllable that
    // follows them.
    while (*text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (c == '-' || LyricIsUnderscoreSeparator(c))
            break;
        // In raw mode the caret falls through to the ordinary character step below, so "^^" counts
        // as two characters there and as one here.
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
    // Looks only at the character that stopped the walk: "la-" reports a hyphen, while "la -"
    // stopped at the blank and does not. The flags must be set before the separators are passed.
    if (hyphenFollows)
        *hyphenFollows = *text == '-';
    if (underscoreFollows)
        *underscoreFollows = LyricIsUnderscoreSeparator(static_cast<unsigned char>(*text));

    // The separators after it.
    return LyricSkipSeparators(text, style, count, rawMode, true);
}

// ---- Stepping and counting --------------------------------------------------

const char* SkipToAfterFirstCommand(const char* text, TEXTSTYLE& style)
{
    if (!text)
        return text;
    while (*text) {
        if (*text == '^') {
            if (text[1] == '^') {
                text += 2;
                continue;
            }
            return LyricApplyCommand(text, style, false);
        }
        text = LyricNextChar(text, style);
    }
    return text;
}

// Passes blanks and commands and tells whether a hyphen comes next. The commands are applied to
// this very object, so callers that need the old style must test on a copy. A doubled caret is
// visible text and gives false.
bool TEXTSTYLE::HyphenFollows(const char* text)
{
    if (!text)
        return false;
    while (*text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (c == '^' && text[1] != '^') {
            text = LyricApplyCommand(text, *this, false);
            continue;
        }
        if (!LyricIsBlank(c))
            break;
        ++text;
    }
    return *text == '-';
}

int32_t SyllableAtOffset(const char* text, int32_t offset)
{
    if (!text)
        return 1;
    TEXTSTYLE style;
    int32_t count = 0;
    const char* point = SkipLeadingSeparators(text, style, &count, true);
    int32_t syllable = 0;
    // The count is where the next syllable starts, so the loop runs until that start lies beyond
    // the offset. In "la da" offset 1 stops after one step (count 3) and gives 1; offset 3 needs a
    // second step (count 5) and gives 2. An offset inside leading separators gives 0, as no step
    // is made.
    while (*point && offset >= count) {
        point = NextLyricSyllable(point, style, nullptr, nullptr, nullptr, true, &count);
        ++syllable;
    }
    // Equality can hold here only at the end of the text, since the loop would otherwise have gone
    // on.
    return offset == count ? 1 : syllable;
}

void CurrentSyllableRange(const char* text, int32_t* start, int32_t* end)
{
    int32_t first = 0;
    int32_t last = 0;
    ActiveLyric active;
    LoadActiveLyric(&active);
    if (text && active.syllable > 0) {
        TEXTSTYLE style;
        int32_t count = 0;
        const char* point = SkipLeadingSeparators(text, style, &count, true);
        // Stops early when the text has fewer syllables than the active lyric names.
        for (int32_t n = 1; n < active.syllable && *point; ++n)
            point = NextLyricSyllable(point, style, nullptr, nullptr, nullptr, true, &count);
        first = count;
        if (*point) {
            // The end includes the separators after the syllable: in "la da" syllable 1 covers 0
            // to 3 and syllable 2 covers 3 to 5.
            NextLyricSyllable(point, style, nullptr, nullptr, nullptr, true, &count);
            last = count;
        } else {
            // The named syllable lies past the end, so the range covers the last character
            // instead: syllable 3 of "la da" gives 4 to 5.
            last = first;
            first -= 1;
        }
    }
    if (start)
        *start = first;
    if (end)
        *end = last;
}

int32_t CountSyllables(const char* text)
{
    if (!text)
        return 0;
    TEXTSTYLE style;
    // Not in raw mode, so commands add no syllables, and a text of only separators gives 0.
    const char* point = SkipLeadingSeparators(text, style);
    int32_t count = 0;
    while (*point) {
        point = NextLyricSyllable(point, style, nullptr, nullptr, nullptr);
        ++count;
    }
    return count;
}

int32_t CountRawTextSyllables(uint16_t kind, uint16_t number)
{
    const char* text = nullptr;
    RawTextCacheEntry* entry = LockRawTextString(kind, number, &text);
    if (!entry)
        return 0;
    // The text pointer comes from the locked entry, so counting has to finish before the unlock.
    const int32_t count = CountSyllables(text);
    UnlockRawText(entry);
    return count;
}

// ---- Punctuation ---------------------------------------------------------------

namespace {

// The punctuation set read once per walk.
struct LyricPunctuation {
    std::string set;
    LyricPunctuation() { GetLyricPunctuationSet(set); }
    // The range test comes before the cast to char, which would cut a larger code down to one
    // byte: 0x12E would otherwise match a full stop, 0x2E. Zero is never punctuation.
    bool Holds(int32_t c) const { return c > 0 && c < 256 && set.find(char(c)) != std::string::npos; }
};

// The width of a run drawn (or measured) at x in the current font.
int32_t LyricDrawRun(const char* from, const char* to, int32_t x, int32_t y, bool measureOnly)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // An empty run or a missing context leaves x unchanged, so callers need not test for either.
    if (!context || to <= from)
        return x;
    // The answer is the x where the run ends, rounded to a whole number so the next run can start
    // there; it equals the width only when x is 0.
    const float end = context->DrawString(from, int32_t(to - from), float(x), float(y), measureOnly);
    return int32_t(std::lround(end));
}

const char* LyricSkipPunctuation(const char* text, int32_t* width, TEXTSTYLE& style, const LyricPunctuation& set)
{
    int32_t x = 0;
    const char* run = text;
    while (*text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (c == '^') {
            if (text[1] == '^') {
                if (!set.Holds('^'))
                    break;
                text += 2;
                continue;
            }
            // The run so far must be measured before the command changes the font. Its end becomes
            // the start of the next run, so widths add up across fonts.
            if (width)
                x = LyricDrawRun(run, text, x, 0, true);
            text = LyricApplyCommand(text, style, false);
            // Done even when no width is wanted, so that the caller goes on drawing in the font
            // now in force.
            SetDrawFont(style.GetFontSpec());
            run = text;
            continue;
        }
        if (!set.Holds(c))
            break;
        text = LyricNextChar(text, style);
    }
    if (width)
        *width = LyricDrawRun(run, text, x, 0, true);
    return text;
}

const char* LyricFindNonPunctuation(const char* text, const TEXTSTYLE& style, const LyricPunctuation& set)
{
    if (!text)
        return nullptr;
    // Works on a copy, since this only looks ahead and the caller has yet to apply the same
    // commands itself.
    TEXTSTYLE scan = style;
    while (*text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        // The word ends here even if the hyphen is in the punctuation set; reaching it means
        // nothing but punctuation was found.
        if (LyricIsBlank(c) || c == '-')
            return nullptr;
        if (c == '^') {
            if (text[1] == '^') {
                if (!set.Holds('^'))
                    return text;
                text += 2;
            } else {
                text = LyricApplyCommand(text, scan, false);
            }
            continue;
        }
        if (!set.Holds(c))
            return text;
        text = LyricNextChar(text, scan);
    }
    return nullptr;
}

}  // namespace

bool IsCaretChar(int32_t character)
{
    return character == '^';
}

void GetLyricPunctuationSet(std::string& out)
{
    out = LoadLyricPunctuationText();
}

bool IsLyricPunctuation(int32_t character)
{
    // Loads the document's set on each call; the walks in this file hold one LyricPunctuation
    // instead.
    return LyricPunctuation().Holds(character);
}

const char* SkipLeadingPunctuation(const char* text, int32_t* width, TEXTSTYLE& style)
{
    if (width)
        *width = 0;
    if (!text)
        return text;
    return LyricSkipPunctuation(text, width, style, LyricPunctuation());
}

const char* FindNonPunctuationInWord(const char* text, const TEXTSTYLE& style)
{
    return LyricFindNonPunctuation(text, style, LyricPunctuation());
}

// ---- Drawing one syllable --------------------------------------------------------

int32_t DrawSyllableText(const char** textPoint, TEXTSTYLE& style, int32_t x, int32_t y, bool includeHyphen,
                         bool measureOnly, bool trimPunctuation, int32_t* leadingWidth)
{
    // Draws run by run, a run being the bytes since the last font change or literal caret. On
    // return the text point stands at the blank, hyphen or underscore that ended the syllable,
    // past the hyphen if it was included, and the style holds the commands passed.
    if (leadingWidth)
        *leadingWidth = 0;
    if (!textPoint || !*textPoint)
        return x;
    if (style.dbcsCache < 0)
        style.UpdateDBCSCache();
    SetDrawFont(style.GetFontSpec());
    const LyricPunctuation set;
    const char* text = *textPoint;
    if (trimPunctuation)
        text = LyricSkipPunctuation(text, leadingWidth, style, set);

    const char* run = text;
    // With trimming, where the last character that is not punctuation ends.
    const char* lastKept = text;
    // Becomes true at the first visible character; until then blanks are dropped and the start of
    // the run moves with them.
    bool begun = false;
    bool ended = false;
    while (*text && !ended) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (c == '^' && text[1] != '^') {
            // Draws in the old font; after the command is applied that font is gone.
            if (begun)
                x = LyricDrawRun(run, text, x, y, measureOnly);
            text = LyricApplyCommand(text, style, false);
            SetDrawFont(style.GetFontSpec());
            run = text;
            lastKept = text;
            continue;
        }
        if (c == '^') {
            // Looks past both carets: a caret followed by a further non-punctuation character in
            // the word lies inside the syllable and is kept.
            if (trimPunctuation && set.Holds('^') && !LyricFindNonPunctuation(text + 2, style, set)) {
                // Only punctuation is left: the syllable ends before it.
                ended = true;
                break;
            }
            // A literal caret: the run with one caret, then on after both.
            x = LyricDrawRun(run, text + 1, x, y, measureOnly);
            text += 2;
            run = text;
            lastKept = text;
            begun = true;
            continue;
        }
        if (LyricIsBlank(c)) {
            if (begun)
                break;
            ++text;
            run = text;
            lastKept = text;
            continue;
        }
        if (c == '-') {
            if (includeHyphen) {
                ++text;
                // When the set holds the hyphen, trimming leaves it undrawn, though the text point
                // still passes it.
                if (!set.Holds(c))
                    lastKept = text;
            }
            break;
        }
        if (LyricIsUnderscoreSeparator(c))
            break;
        text = LyricNextChar(text, style);
        begun = true;
        // Punctuation inside the syllable is kept because a later character moves this mark beyond
        // it.
        if (!set.Holds(c))
            lastKept = text;
    }
    // With a comma in the set and trimming on, "la," draws "la" and "a,b" draws whole. Only the
    // drawn end moves back, not the text point.
    const char* runEnd = trimPunctuation ? (lastKept > run ? lastKept : run) : text;
    x = LyricDrawRun(run, runEnd, x, y, measureOnly);
    *textPoint = text;
    return x;
}

int32_t MeasureSyllable(const char* text, const FONTSPEC& font, bool trimPunctuation, int32_t* leadingWidth)
{
    if (leadingWidth)
        *leadingWidth = 0;
    if (!text)
        return 0;
    TEXTSTYLE style(font, kDefaultTextColor);
    while (*text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (c == '^') {
            if (text[1] == '^')
                break;
            // Leading commands are applied to the style, so the syllable is measured in the font
            // they set, not necessarily the one passed in.
            text = LyricApplyCommand(text, style, true);
            continue;
        }
        if (!IsCaretSeparatorByte(c))
            break;
        ++text;
    }
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // Measuring sets the context's font, so it is kept here and put back below; the zero font is a
    // filler for when there is no context.
    const FONTSPEC kept = context ? context->fontState.font : FONTSPEC{0, 0, 0};
    // Starting at x 0 makes the end position the width, which leaves out trimmed leading
    // punctuation.
    const int32_t width = DrawSyllableText(&text, style, 0, 0, false, true, trimPunctuation, leadingWidth);
    if (context)
        SetDrawFont(kept);
    return width;
}

bool ReplaceFirstCharWithBlank(char* string, const char* characters)
{
    if (!string || !characters || !*characters)
        return false;
    // The earliest match in the string wins, whatever the order of the characters: "a_b-c" with
    // "-_" becomes "a b-c".
    char* found = std::strpbrk(string, characters);
    if (!found)
        return false;
    *found = ' ';
    return true;
}
