/*
 * Converts stored caret texts to lists of 16-bit units and back, and divides them into words.
 * RAW_TEXT_STREAM takes each byte as a unit, caret commands included; STRIPPED_TEXT_STREAM
 * interprets the commands and keeps the characters they leave. In both, a return is the single
 * unit 13, written out as CR LF. Loading goes through the raw-text cache, and saving writes to the
 * text store and then drops the cached entries of that text.
 */
#include "velmar/text/raw_text_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "velmar/graphics/platform_text.h"
#include "velmar/text/unit_bytes.h"
#include "velmar/db/record_access_text.h"
#include "velmar/records/caret_codes.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/raw_text.h"
#include "velmar/records/text_block.h"
#include "velmar/options/text_options.h"
#include "velmar/text/text_style.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/zalib/char_string.h"

namespace {

constexpr int32_t kRawStreamUnbounded = 0x7FFFFFFF;

// Appends bytes that may hold zeros to a terminated string: a zero byte
// ends the text there, as it would in any stored text.
void RawStreamAppendBytes(zaLib::CharString& out, const std::string& bytes)
{
    out += bytes.c_str();
}

}  // namespace

// ---- Raw stream ------------------------------------------------------------

int32_t RAW_TEXT_STREAM::RangeEnd(int32_t start, int32_t count) const
{
    // Comparing count with length - start avoids overflow for a huge count: length 10, start 7,
    // count 5 gives 10. A bad start or count gives back start, which leaves the callers' loops
    // empty.
    const int32_t length = GetCount();
    if (start < 0 || start >= length || count <= 0)
        return start;
    return start + std::min(count, length - start);
}

int32_t RAW_TEXT_STREAM::AppendAllTo(zaLib::CharString& out)
{
    return AppendRangeTo(0, GetCount(), out, false);
}

int32_t RAW_TEXT_STREAM::GetAllText(char* buffer, int32_t size)
{
    return GetRangeText(0, GetCount(), buffer, size, false);
}

int32_t RAW_TEXT_STREAM::AppendRangeTo(int32_t start, int32_t count, zaLib::CharString& out, bool)
{
    std::string bytes;
    const int32_t end = RangeEnd(start, count);
    for (int32_t i = std::max(start, int32_t(0)); i < end; ++i) {
        char pair[2];
        int32_t n = 0;
        WriteUnitBytes(GetItems()[i], pair, 2, &n);
        bytes.append(pair, size_t(n));
        if (GetItems()[i] == 13)
            bytes += '\n';
    }
    RawStreamAppendBytes(out, bytes);
    return int32_t(bytes.size());
}

// Writes no terminator. The units 'A', 13, 'B' give four bytes, A CR LF B; a null buffer counts
// them without writing. Output stops before a unit that does not fit, and the bytes written so far
// are counted.
int32_t RAW_TEXT_STREAM::RawGetRangeText(int32_t start, int32_t count, char* buffer, int32_t size) const
{
    if (!buffer)
        size = kRawStreamUnbounded;
    int32_t written = 0;
    const int32_t end = RangeEnd(start, count);
    for (int32_t i = std::max(start, int32_t(0)); i < end; ++i) {
        const uint16_t unit = GetItems()[i];
        const int32_t before = written;
        WriteUnitBytes(unit, buffer ? buffer + written : nullptr, size - written, &written);
        if (written == before)
            break;  // the unit's bytes do not fit
        if (unit == 13 && written < size) {
            if (buffer)
                buffer[written] = '\n';
            ++written;
        }
    }
    return written;
}

int32_t RAW_TEXT_STREAM::GetRangeText(int32_t start, int32_t count, char* buffer, int32_t size, bool)
{
    return RawGetRangeText(start, count, buffer, size);
}

// Appends to the units already held and answers the total count. Line feeds are dropped because
// unit 13 stands for the whole return and the output methods add the line feed again.
int32_t RAW_TEXT_STREAM::RawSetText(const char* text)
{
    if (!text)
        return GetCount();
    for (const char* p = text; *p; ++p) {
        if (*p == '\n')
            continue;
        Add(uint16_t(static_cast<unsigned char>(*p)));
    }
    return GetCount();
}

int32_t RAW_TEXT_STREAM::SetText(const char* text)
{
    return RawSetText(text);
}

// Answers 0 when no text is stored. With useRawSetText the bytes become units as they stand,
// bypassing SetText, for which a stripped stream has its own parsing.
int32_t RAW_TEXT_STREAM::LoadRawText(uint16_t kind, uint16_t number, bool useRawSetText)
{
    const char* text = nullptr;
    RawTextCacheEntry* entry = LockRawTextString(kind, number, &text);
    if (!entry) {
        // The cache does not hold empty texts: an empty stored text still
        // counts as a text.
        const char* stored = GetTextData(kind, number);
        if (!stored)
            return 0;
        return useRawSetText ? RawSetText(stored) : SetText(stored);
    }
    const int32_t result = useRawSetText ? RawSetText(text) : SetText(text);
    UnlockRawText(entry);
    return result;
}

int32_t RAW_TEXT_STREAM::LoadTextBlockText(uint16_t blockId)
{
    TEXTBLOCK block;
    if (!block.Load(blockId))
        return 0;
    return LoadRawText(block.GetRawTextKind(), block.textID, false);
}

// Measures first, then writes into a buffer of that size. The size from GetCString counts the
// terminator and the one from GetRangeText does not: five bytes of text give 6 and 5. The extra
// zeroed byte terminates the named form.
int32_t RAW_TEXT_STREAM::TextToStore(bool named, std::vector<char>& out)
{
    const int32_t size = named ? GetRangeText(0, GetCount(), nullptr, 0, true) : GetCString(nullptr);
    out.assign(size_t(size) + 1, 0);
    if (named)
        GetRangeText(0, GetCount(), out.data(), size, true);
    else
        GetCString(out.data());
    return size;
}

// True with *saved false means that nothing was written, because the stored text is identical or
// there is too little for a new record. An existing record is rewritten however short the new text
// is.
bool RAW_TEXT_STREAM::SaveStreamText(uint16_t kind, uint16_t number, bool* saved, bool named)
{
    if (saved)
        *saved = false;
    if (number == 0)
        return false;
    std::vector<char> buffer;
    const int32_t size = TextToStore(named, buffer);
    const char* stored = GetTextData(kind, number);
    if (stored && std::strcmp(stored, buffer.data()) == 0)
        return true;
    if (!stored && size <= 2)
        return true;  // nothing worth a new record
    const bool ok = SaveText(kind, number, buffer.data());
    if (ok)
        InvalidateRawText(kind, number);
    if (saved)
        *saved = ok;
    return ok;
}

// Keeps the block's textID in step with the stream. A block with textID 12 and an empty stream
// loses text 12 and is saved with 0; one with textID 0 and a filled stream gets a free number,
// saved in the block before the text is stored.
bool RAW_TEXT_STREAM::SaveTextBlockText(uint16_t blockId)
{
    TEXTBLOCK block;
    if (!block.Load(blockId))
        return false;
    const uint16_t kind = block.GetRawTextKind();
    if (block.textID != 0 && GetCount() == 0) {
        DeleteText(kind, block.textID);
        InvalidateRawText(kind, block.textID);
        block.textID = 0;
        block.Save(blockId);
    } else if (block.textID == 0 && GetCount() != 0) {
        block.textID = GetFreeTextNumber(kind);
        block.Save(blockId);
    }
    if (block.textID == 0)
        return true;
    return SaveStreamText(kind, block.textID, nullptr);
}

// Call with null first to size the buffer: the result includes the terminator, so an empty stream
// answers 1, and no limit is applied when writing.
int32_t RAW_TEXT_STREAM::GetCString(char* buffer)
{
    const int32_t length = GetAllText(buffer, kRawStreamUnbounded);
    if (buffer)
        buffer[length] = 0;
    return length + 1;
}

int32_t RAW_TEXT_STREAM::AppendAllToString(zaLib::CharString& out)
{
    // The string keeps its terminator after the appended bytes itself.
    return AppendAllTo(out) + 1;
}

int32_t RAW_TEXT_STREAM::GetTextOnOneLine(char* buffer, int32_t size, int32_t start, int32_t end)
{
    if (!buffer || size <= 0)
        return 0;
    // Works on a copy so that the stream keeps its returns. As the copy holds spaces instead of
    // 13, no line feed is added: 'A', 13, 'B' becomes three bytes, A, space, B.
    RAW_TEXT_STREAM line(*this);
    for (int32_t i = 0; i < line.GetCount(); ++i)
        if (line.GetItems()[i] == 13 || line.GetItems()[i] == 10)
            line.GetItems()[i] = 32;
    const int32_t length = line.RawGetRangeText(start, end - start, buffer, size - 1);
    buffer[length] = 0;
    return length;
}

int32_t RAW_TEXT_STREAM::GetRangeBytes(std::string& bytes, int32_t start, int32_t end, bool rawForm)
{
    const int32_t n = std::max(std::min(GetCount(), end) - start, int32_t(0));
    // A unit takes at most two bytes, as does a return with its line feed; the extra byte is for
    // the terminator of the one-line form. Three units need 7.
    std::vector<char> buffer(size_t(2 * n + 1), 0);
    int32_t length = 0;
    if (rawForm)
        length = RawGetRangeText(start, n, buffer.data(), 2 * n + 1);
    else
        length = GetTextOnOneLine(buffer.data(), 2 * n + 1, start, end);
    bytes.assign(buffer.data(), size_t(length));
    return length;
}

int32_t RAW_TEXT_STREAM::InsertUnits(int32_t position, int16_t font, int32_t count, const char* bytes,
                                     uint16_t flags)
{
    if (!bytes || count <= 0)
        return 0;
    position = std::clamp(position, int32_t(0), GetCount());
    // Flags 0 takes one unit per byte, bit 0x8000 lets the font decide, and any other non-zero
    // value decodes double-byte characters whatever the font.
    const bool decode = (flags & 0x8000) != 0 ? IsDBCSFont(font) : flags != 0;
    std::vector<uint16_t> units;
    units.reserve(size_t(count));
    if (!decode) {
        for (int32_t i = 0; i < count; ++i)
            if (bytes[i] != '\n')
                units.push_back(uint16_t(static_cast<unsigned char>(bytes[i])));
    } else {
        // The characters are read from a terminated copy so that a lead byte
        // at the end never reads past the count.
        std::string text(bytes, size_t(count));
        int32_t index = 0;
        while (index < count) {
            uint16_t character = 0;
            int32_t next = ReadTextChar(text.c_str(), index, font, &character, 1);
            if (next <= index)
                next = index + 1;
            index = next;
            if (character != 10)
                units.push_back(character);
        }
    }
    if (!units.empty() && !InsertAt(position, int32_t(units.size()), units.data()))
        return 0;
    // The result can be below count, since line feeds are dropped: the four bytes A CR LF B give
    // 3.
    return int32_t(units.size());
}

// A step is leading blanks, a word and its trailing blanks, ending before a return; visibleEnd
// excludes the trailing blanks. In "ab  cd" from 0, visibleEnd is 2 and next is 4. It answers
// false when start is already at the end.
bool RAW_TEXT_STREAM::NextWord(int32_t start, int32_t* visibleEnd, int32_t* next, bool* isReturn) const
{
    int32_t visible = start;
    int32_t after = start;
    bool isReturnUnit = false;
    int32_t i = start;
    const int32_t length = GetCount();
    auto finish = [&](bool result) {
        if (visibleEnd)
            *visibleEnd = visible;
        if (next)
            *next = after;
        if (isReturn)
            *isReturn = isReturnUnit;
        return result;
    };
    while (i < length && IsBlankUnit(GetItems()[i])) {
        if (GetItems()[i] == 13) {
            // Blanks before a return form a step of their own and leave the return for the next
            // call; a return at start is a step by itself.
            if (i > start)
                return finish(true);
            after = start + 1;
            isReturnUnit = true;
            return finish(true);
        }
        ++i;
        ++after;
    }
    while (i < length && !IsBlankUnit(GetItems()[i])) {
        ++i;
        ++after;
        visible = after;
    }
    while (i < length && IsBlankUnit(GetItems()[i]) && GetItems()[i] != 13) {
        ++i;
        ++after;
    }
    return finish(after > start);
}

bool RAW_TEXT_STREAM::NextUnit(int32_t start, int32_t* visibleEnd, int32_t* next, bool* isReturn,
                               bool characterMode) const
{
    if (characterMode) {
        if (start >= GetCount())
            return false;
        const bool thisBlank = IsBlankUnit(GetItems()[start]);
        const bool nextBlank = start + 1 < GetCount() && IsBlankUnit(GetItems()[start + 1]);
        // A character next to a blank goes through NextWord so that blanks stay with the character
        // before them. In "ab c" the steps start at 0, 1 and 3, since the second takes b and the
        // space.
        if (!thisBlank && !nextBlank) {
            if (visibleEnd)
                *visibleEnd = start + 1;
            if (next)
                *next = start + 1;
            if (isReturn)
                *isReturn = false;
            return true;
        }
    }
    return NextWord(start, visibleEnd, next, isReturn);
}

int16_t RAW_TEXT_STREAM::CountBlanks(int32_t from, int32_t to) const
{
    int32_t count = 0;
    const int32_t end = std::min(to, GetCount());
    for (int32_t i = std::max(from, int32_t(0)); i < end; ++i) {
        const uint16_t unit = GetItems()[i];
        if (!IsBlankUnit(unit))
            continue;
        // With a tab width of 4, the units space, tab, space count as 6.
        count += unit == 9 ? DocumentTextCaretOptions.tabWidthInSpaces : 1;
    }
    return int16_t(count);
}

// ---- Stripped stream ---------------------------------------------------------

int32_t STRIPPED_TEXT_STREAM::SetText(const char* text)
{
    if (!text)
        return GetCount();
    // The units are gathered first and appended at once: a unit at a time
    // grew the list once per byte.
    std::vector<uint16_t> units;
    units.reserve(std::strlen(text));
    TEXTSTYLE working;
    working.font = kCurrentFontNumber;
    int16_t readingFont = kCurrentFontNumber;
    const char* p = text;
    while (*p) {
        if (*p == '^') {
            // A doubled caret is a literal one: a^^b gives three units.
            if (p[1] == '^') {
                units.push_back(uint16_t('^'));
                p += 2;
                continue;
            }
            TEXTINSERT insert;
            const char* after = working.ProcessCaretCommand(p, false, &insert);
            if (insert.code == tti_flat)
                units.push_back(uint16_t('b'));
            else if (insert.code == tti_sharp)
                units.push_back(uint16_t('#'));
            // Text after a font change must be read by the new font's double-byte rule.
            readingFont = working.font;
            p = after > p ? after : p + 1;
            continue;
        }
        if (*p == '\n') {
            ++p;
            continue;
        }
        if (working.dbcsCache == -1)
            working.UpdateDBCSCache();
        if (working.dbcsCache != 0) {
            uint16_t character = 0;
            const int next = ReadTextChar(p, 0, readingFont, &character, 1);
            units.push_back(character);
            p += next > 0 ? next : 1;
        } else {
            units.push_back(uint16_t(static_cast<unsigned char>(*p)));
            ++p;
        }
    }
    if (!units.empty())
        InsertAt(-1, int32_t(units.size()), units.data());
    return GetCount();
}

int32_t STRIPPED_TEXT_STREAM::AppendRangeTo(int32_t start, int32_t count, zaLib::CharString& out, bool)
{
    std::string bytes;
    const int32_t end = RangeEnd(start, count);
    for (int32_t i = std::max(start, int32_t(0)); i < end; ++i) {
        const uint16_t unit = GetItems()[i];
        char pair[2];
        int32_t n = 0;
        WriteUnitBytes(unit, pair, 2, &n);
        bytes.append(pair, size_t(n));
        // SetText reads a doubled caret as one unit, so it is doubled again here; otherwise a
        // later reader would take it as the start of a command.
        if (unit == '^')
            bytes += '^';
        else if (unit == 13)
            bytes += '\n';
    }
    RawStreamAppendBytes(out, bytes);
    return int32_t(bytes.size());
}

// Applies the same doubling as AppendRangeTo within a size limit: the units 'A', '^', 13 give five
// bytes, A ^ ^ CR LF. A null buffer counts them; no terminator is written.
int32_t STRIPPED_TEXT_STREAM::GetRangeText(int32_t start, int32_t count, char* buffer, int32_t size, bool)
{
    if (!buffer)
        size = kRawStreamUnbounded;
    int32_t written = 0;
    const int32_t end = RangeEnd(start, count);
    for (int32_t i = std::max(start, int32_t(0)); i < end; ++i) {
        const uint16_t unit = GetItems()[i];
        const int32_t before = written;
        WriteUnitBytes(unit, buffer ? buffer + written : nullptr, size - written, &written);
        if (written == before)
            break;
        if ((unit == '^' || unit == 13) && written < size) {
            if (buffer)
                buffer[written] = unit == '^' ? '^' : '\n';
            ++written;
        }
    }
    return written;
}
