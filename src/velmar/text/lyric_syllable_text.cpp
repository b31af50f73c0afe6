/*
 * Walks lyric text stored as one string, in which caret commands set the style, a doubled caret is
 * a literal one, and spaces, hyphens and, by option, underscores end a syllable. The walkers share
 * the same step: pass a doubled caret, apply a command to the running style, else read one
 * character in that style's encoding. PrepareLyricEditText produces an editable copy with the
 * syllable's offset and style, the same things ReplaceSyllable takes to splice in a new syllable
 * and store the result. ReplaceSyllable writes to the current lyric's kind and number, so the
 * buffer passed to it has to hold that lyric's text.
 */
#include "velmar/text/lyric_syllable_text.h"

#include <cstring>
#include <new>
#include <string>

#include "velmar/db/record_access_text.h"
#include "velmar/graphics/platform_text.h"
#include "velmar/options/text_options.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/current_lyric.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/lyric_syllables.h"
#include "velmar/text/raw_text.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr uint16_t kCaretCode = 0x5E;
constexpr uint16_t kHyphenCode = 0x2D;
constexpr uint16_t kUnderscoreCode = 0x5F;
constexpr uint16_t kNewlineCode = 10;
// Room for the caret commands of a new lyric text.
constexpr int32_t kNewLyricTextRoom = 512;

// A high byte of 0xFF counts as single-byte, so a sign-extended char such as 0xFFE9 is written as
// the one byte 0xE9.
bool IsDoubleByteCode(uint16_t code)
{
    const uint16_t high = uint16_t(code >> 8);
    return high != 0x00 && high != 0xFF;
}

bool WordExtensionOptionOn()
{
    return DocumentTextCaretOptions.underscoreSeparatesSyllables;
}

// The code at the text and the bytes it takes, in the style's encoding.
int32_t ReadCode(const char* text, TEXTSTYLE& style, uint16_t* code)
{
    // A negative cache means the encoding flag has not been worked out yet; it must be settled
    // before the read below uses it.
    if (style.dbcsCache < 0)
        style.UpdateDBCSCache();
    uint16_t c = 0;
    const int taken = ReadTextChar(text, 0, style.font, &c, style.dbcsCache > 0 ? 1 : 0);
    // When nothing could be read, the raw byte stands in and one byte is reported, so the walking
    // loops still move on.
    if (taken <= 0) {
        *code = uint16_t(static_cast<unsigned char>(*text));
        return 1;
    }
    *code = c;
    return taken;
}

// After the caret command at the text (applied to the style); at least
// one byte on.
const char* ApplyCommand(const char* text, TEXTSTYLE& style)
{
    // The command can change the font and with it the encoding, which is why commands are applied
    // in text order even where only characters matter.
    const char* after = style.ProcessCaretCommand(text, false, nullptr);
    return after > text ? after : text + 1;
}

}  // namespace

bool IsSpaceChar(uint16_t code)
{
    // Control codes count as spaces too, so a newline (10) or a tab (9) ends a syllable just as a
    // blank (32) does.
    return code <= 32;
}

bool IsHyphenChar(uint16_t code)
{
    return code == kHyphenCode;
}

bool IsUnderscoreBreak(uint16_t code, bool onlyWhenOptionOn)
{
    // With onlyWhenOptionOn false the answer is for the character alone, whatever the document
    // option says.
    if (code != kUnderscoreCode)
        return false;
    return !onlyWhenOptionOn || WordExtensionOptionOn();
}

bool IsSyllableBreak(uint16_t code)
{
    return IsSpaceChar(code) || IsHyphenChar(code) || IsUnderscoreBreak(code, true);
}

char* AppendTextChar(uint16_t code, char* out, int32_t room, int32_t* count)
{
    // Writes a two-byte code low byte first, and whole or not at all. When it does not fit, the
    // pointer and count stay as they were, which callers can test. No terminator is added.
    if (IsDoubleByteCode(code)) {
        if (room > 1) {
            *out++ = char(code & 0xFF);
            *out++ = char(code >> 8);
            if (count)
                *count += 2;
        }
        return out;
    }
    if (room > 0) {
        *out++ = char(code & 0xFF);
        if (count)
            *count += 1;
    }
    return out;
}

// Cuts the text in place at its first syllable break and returns the remaining length in bytes.
// "la-mi" becomes "la", returns 2 and reports the hyphen; with keepBreak it becomes "la-" and
// returns 3. The style is the caller's own and comes back with the commands before the break
// applied.
int32_t TrimTypedSyllable(char* text, bool* endedWithHyphen, TEXTSTYLE& style, bool keepBreak)
{
    if (endedWithHyphen)
        *endedWithHyphen = false;
    if (!text || !*text)
        return 0;
    char* point = text;
    while (*point) {
        // The doubled caret has to be tested before the single one, or a literal caret would be
        // handed to the command parser.
        if (point[0] == '^' && point[1] == '^') {
            point += 2;
            continue;
        }
        if (point[0] == '^') {
            point = const_cast<char*>(ApplyCommand(point, style));
            continue;
        }
        uint16_t code = 0;
        const int32_t taken = ReadCode(point, style, &code);
        if (IsSyllableBreak(code)) {
            if (keepBreak) {
                point[taken] = 0;
                return int32_t(point - text) + taken;
            }
            if (endedWithHyphen)
                *endedWithHyphen = IsHyphenChar(code);
            *point = 0;
            return int32_t(point - text);
        }
        point += taken;
    }
    return int32_t(point - text);
}

// Copies the syllable with its caret commands up to the first break and returns the bytes written,
// without the terminator. The style is a copy, so the caller's stays unchanged. Text that starts
// with a break gives an empty string.
int32_t ExtractSyllableText(char* buffer, int32_t size, const char* syllable, TEXTSTYLE style)
{
    if (!buffer || size <= 0 || !syllable)
        return 0;
    int32_t count = 0;
    char* out = buffer;
    const char* point = syllable;
    while (*point) {
        // One byte is always held back for the terminator.
        const int32_t room = size - 1 - count;
        if (point[0] == '^' && point[1] == '^') {
            // Half of a doubled caret would read as the start of a command, so both go in or the
            // copy ends here.
            if (room < 2)
                break;
            out = AppendTextChar(kCaretCode, out, room, &count);
            out = AppendTextChar(kCaretCode, out, room - 1, &count);
            point += 2;
            continue;
        }
        if (point[0] == '^') {
            const char* after = ApplyCommand(point, style);
            // A command is copied whole or not at all, since a cut one would change how the text
            // after it is read.
            if (room < int32_t(after - point))
                break;
            for (; point < after; ++point)
                out = AppendTextChar(uint16_t(static_cast<unsigned char>(*point)), out, size - 1 - count, &count);
            continue;
        }
        uint16_t code = 0;
        const int32_t taken = ReadCode(point, style, &code);
        if (IsSyllableBreak(code))
            break;
        const int32_t before = count;
        out = AppendTextChar(code, out, room, &count);
        if (count == before)
            break;  // the character does not fit
        point += taken;
    }
    *out = 0;
    return count;
}

// Turns byte offsets into character indexes, where commands and newlines count nothing and a
// doubled caret counts one. In "^^a b" the bytes 2 to 3 give the indexes 1 to 2. An offset inside
// a command or a multi-byte character moves on to the next boundary.
void GetSyllableCharRange(const char* text, int32_t firstByte, int32_t endByte, int32_t* firstIndex,
                          int32_t* endIndex)
{
    TEXTSTYLE style;
    GetDefaultTextStyle(GetCurrentLyricTextTag(), &style);
    int32_t count = 0;
    bool firstSeen = false;
    const char* point = text ? text : "";
    const char* start = point;
    for (;;) {
        // Both offsets are tested before the end of the text, so one equal to the text length is
        // still found here.
        const int32_t at = int32_t(point - start);
        if (!firstSeen && at >= firstByte) {
            if (firstIndex)
                *firstIndex = count;
            firstSeen = true;
        }
        if (at >= endByte) {
            if (endIndex)
                *endIndex = count;
            return;
        }
        if (!*point)
            break;
        if (point[0] == '^' && point[1] == '^') {
            point += 2;
            ++count;
            continue;
        }
        if (point[0] == '^') {
            point = ApplyCommand(point, style);
            continue;
        }
        uint16_t code = 0;
        point += ReadCode(point, style, &code);
        if (code != kNewlineCode)
            ++count;
    }
    // Offsets past the end of the text get the total count.
    if (!firstSeen && firstIndex)
        *firstIndex = count;
    if (endIndex)
        *endIndex = count;
}

// Works on a string copy, so the caller's buffer is untouched when the result does not fit. With
// "la mi", offset 3, new syllable "so" and a hyphen as terminator, the text becomes "la so- ".
// False also means that the stored text already matched.
bool ReplaceSyllable(char* textBuffer, int32_t size, int32_t syllableOffset, const char* newSyllable,
                     TEXTSTYLE style, uint16_t terminator)
{
    if (!textBuffer || size <= 0)
        return false;
    const int32_t textLength = int32_t(strnlen(textBuffer, size_t(size)));
    if (syllableOffset < 0 || syllableOffset > textLength)
        return false;
    std::string text(textBuffer, size_t(textLength));

    // 1. The body: its first and last content characters.
    int32_t first = -1;
    // Commands before the first content character and after the last lie outside this range and
    // survive the replacement; those between are replaced with the characters.
    int32_t contentEnd = -1;
    size_t point = size_t(syllableOffset);
    uint16_t breakCode = 0;
    bool hasBreak = false;
    while (point < text.size()) {
        const char* at = text.c_str() + point;
        if (at[0] == '^' && at[1] == '^') {
            if (first < 0)
                first = int32_t(point);
            point += 2;
            contentEnd = int32_t(point);
            continue;
        }
        if (at[0] == '^') {
            point = size_t(ApplyCommand(at, style) - text.c_str());
            continue;
        }
        uint16_t code = 0;
        const int32_t taken = ReadCode(at, style, &code);
        if (IsSyllableBreak(code)) {
            breakCode = code;
            hasBreak = true;
            break;
        }
        if (first < 0)
            first = int32_t(point);
        point += size_t(taken);
        contentEnd = int32_t(point);
    }

    // 2. The break after it follows the key that ended the typing.
    if (terminator != 0) {
        if (hasBreak) {
            // Terminators other than a hyphen or an enabled underscore leave the space character
            // as it is, so a newline there is kept.
            if (IsSpaceChar(breakCode)) {
                if (terminator == kHyphenCode)
                    text[point] = '-';
                else if (terminator == kUnderscoreCode && WordExtensionOptionOn())
                    text[point] = '_';
            } else if (IsHyphenChar(breakCode)) {
                if (terminator != kHyphenCode)
                    text[point] = ' ';
            } else if (terminator != kUnderscoreCode) {
                text[point] = ' ';
            }
        } else {
            text.resize(point);
            if (terminator == kHyphenCode)
                text += '-';
            else if (terminator == kUnderscoreCode && WordExtensionOptionOn())
                text += '_';
            // The blank separates this syllable from whatever is added after it.
            text += ' ';
        }
    }

    // 3. The content range gives way to the new syllable; an empty one
    // takes the break after it too.
    const std::string replacement = newSyllable ? newSyllable : "";
    size_t from = size_t(syllableOffset);
    size_t to = from;
    // Without content characters the range stays empty and the new syllable is inserted at the
    // offset.
    if (first >= 0) {
        from = size_t(first);
        to = size_t(contentEnd);
        // Emptying the middle syllable of "la mi so" removes "mi" and one blank, leaving "la so"
        // rather than two blanks in a row.
        if (replacement.empty() && to < text.size()) {
            uint16_t code = 0;
            to += size_t(ReadCode(text.c_str() + to, style, &code));
        }
    }
    text.replace(from, to - from, replacement);
    if (int32_t(text.size()) + 1 > size) {
        ReportStringOverflow();
        return false;
    }
    std::memcpy(textBuffer, text.c_str(), text.size() + 1);

    // 4. Stored only when it changed.
    const uint16_t kind = GetCurrentLyricTextTag();
    const uint16_t number = uint16_t(GetCurrentLyricNumber());
    const char* stored = GetTextData(kind, number);
    if (stored && std::strcmp(stored, textBuffer) == 0)
        return false;
    return SaveText(kind, number, textBuffer);
}

// Returns a new[] buffer that the caller must release, or null when memory runs out. Passing -1
// for kind, number or syllable selects the current one. If the syllable is not found, the offset
// is the end of the text and the current syllable moves there; if no text exists either, one is
// created and saved.
char* PrepareLyricEditText(int32_t* length, int32_t* syllableOffset, int32_t* bufferSize, TEXTSTYLE* style,
                           int32_t extraLength, int32_t kind, int32_t number, int32_t syllable)
{
    const uint16_t tag = kind == -1 ? GetCurrentLyricKind() : uint16_t(kind);
    const uint16_t textKind = LyricTextTag(tag);
    const uint16_t textNumber = uint16_t(number == -1 ? GetCurrentLyricNumber() : number);
    const int32_t wanted = syllable == -1 ? GetCurrentSyllable() : syllable;

    std::string text;
    int32_t offset = 0;
    TEXTSTYLE found;
    bool addBlank = false;
    RawTextCacheEntry* entry = wanted > 0 ? LockRawText(textKind, textNumber, wanted) : nullptr;
    if (entry && entry->text) {
        text = entry->text;
        offset = entry->offset;
        found = entry->style;
        UnlockRawText(entry);
    } else {
        if (entry)
            UnlockRawText(entry);
        const char* whole = nullptr;
        RawTextCacheEntry* start = LockRawTextString(textKind, textNumber, &whole);
        const char* stored = GetTextData(textKind, textNumber);
        if (start)
            UnlockRawText(start);
        if (stored) {
            text = stored;
            offset = int32_t(text.size());
            GetDefaultTextStyle(textKind, &found);
            if (start)
                found = start->style;
            // Without a break at its end, the last syllable would merge with the one about to be
            // typed.
            if (!text.empty() && !IsSyllableBreak(uint16_t(static_cast<unsigned char>(text.back()))))
                addBlank = true;
            // The position after the last existing syllable: with three in the text, the fourth
            // becomes current.
            SetCurrentSyllable(int16_t(CountSyllables(text.c_str()) + 1), true);
        } else {
            // A new text of the kind's default style.
            GetDefaultTextStyle(textKind, &found);
            char commands[kNewLyricTextRoom] = {};
            // The new text starts with commands spelling out its default font, size and effects,
            // so that its style is held in the text itself.
            int32_t used = FormatFontCommand(found.font, commands, kNewLyricTextRoom, 0);
            used += FormatSizeCommand(found.size, commands + used, kNewLyricTextRoom - used);
            used += FormatNfxCommand(found.efx, commands + used, kNewLyricTextRoom - used);
            SaveText(textKind, textNumber, commands);
            const char* back = GetTextData(textKind, textNumber);
            text = back ? back : commands;
            offset = int32_t(text.size());
            SetCurrentSyllable(1, true);
        }
    }

    // Counts the terminator. For "la" with a blank to add and extraLength 10, textLength is 3 and
    // the room 10 + 6 + 1 + 2 = 19; the length handed back is then 4 and the offset 3.
    int32_t textLength = int32_t(text.size()) + 1;
    const int32_t room = extraLength + 2 * textLength + (addBlank ? 1 : 0) + 2;
    char* buffer = new (std::nothrow) char[size_t(room)];
    if (!buffer)
        return nullptr;
    std::memset(buffer, 0, size_t(room));
    if (int32_t(text.size()) + 1 > room) {
        ReportStringOverflow();
    } else {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    }
    // The blank goes only into the buffer; the stored text stays without it until the buffer is
    // saved.
    if (addBlank) {
        buffer[text.size()] = ' ';
        buffer[text.size() + 1] = 0;
        ++offset;
        ++textLength;
    }
    if (length)
        *length = textLength;
    if (syllableOffset)
        *syllableOffset = offset;
    if (bufferSize)
        *bufferSize = room;
    if (style)
        *style = found;
    return buffer;
}
