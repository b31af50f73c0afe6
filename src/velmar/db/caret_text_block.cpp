/*
 * Cuts a stream of text carrying caret commands into tagged, numbered blocks, and supplies the
 * scanning, stripping and font lookups that go with it. SplitTaggedText drives the work: it steps
 * through characters, has commands skipped and decoded, and hands out one block per call. The
 * dispatching functions look in a shared service table first and fall back to the built-in
 * versions here when a hook is null. The built-ins call back through those dispatchers, so one
 * installed hook also changes the results of others. Table and character reader are plain globals
 * without locking, so set them before text is processed.
 */
#include "velmar/db/caret_text_block.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "velmar/db/record_access_text.h"
#include "velmar/util/char_text.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tutorix/char_string.h"
#include "velmar/util/zalib/char_string.h"

namespace {

CaretTextServices g_services;

bool IsWhiteSpace(unsigned char c)
{
    // Zero is excluded so that scans over white space stop at the terminator. The unsigned
    // parameter keeps bytes from 128 up out of the range; as negative values they would pass the
    // test.
    return c != 0 && c <= 32;
}

bool IsCaretWordEnd(unsigned char c)
{
    return c == 0 || IsWhiteSpace(c) || c == '^' || c == '(' || c == ')' || c == ',';
}

// Entries of the default-font table that texts start in.
constexpr int32_t kDefaultFontText = 0;
constexpr int32_t kDefaultFontVerse = 1;
constexpr int32_t kDefaultFontChorus = 2;
constexpr int32_t kDefaultFontSection = 3;
constexpr int32_t kDefaultFontExpression = 7;
// Smart-shape texts start in the document's smart-shape font at this size
// and with these effects.
constexpr int16_t kSmartShapeTextSize = 12;
constexpr uint16_t kSmartShapeTextEffects = 2;

struct BlockWord {
    const char* word;
    uint16_t code;
};
// Command words in lower case.
constexpr BlockWord kCaretWords[] = {
    {"verse", kTextTagVerse},
    {"chorus", kTextTagChorus},
    {"section", kTextTagSection},
    {"block", kTextTagBlock},
    {"smartshape", kTextTagSmartShape},
    {"expression", kTextTagExpression},
    {"fileinfo", kTextTagFileInfo},
    {"end", kCaretCodeEnd},
    {"lyrics", kCaretCodeLyrics},
    {"text", kCaretCodeText},
};

uint16_t BuiltInDecodeCaret(const char* caret)
{
    if (!caret || *caret != '^')
        return 0;
    // Command words are matched without regard to case.
    char word[kCaretCommandBufferSize + 1];
    // The limit leaves out the terminator, hence the extra byte in the buffer.
    ReadCaretWord(caret + 1, word, kCaretCommandBufferSize);
    CharText::MakeLower(word, int32_t(std::strlen(word)));
    for (const BlockWord& known : kCaretWords) {
        if (std::strcmp(word, known.word) == 0)
            return known.code;
    }
    // Only the prefix counts here, while the table above needs the whole word: "^extra" decodes as
    // ext, but "^verses" decodes as nothing.
    if (std::strncmp(word, "ext", 3) == 0)
        return kCaretCodeExt;
    return 0;
}

const char* BuiltInSkipCaretCommand(const char* caret)
{
    if (!caret || *caret != '^')
        return caret;
    const char* end = ReadCaretWord(caret + 1, nullptr, INT32_MAX);
    // An empty word, as in "^^" or "^(", returns the caret itself. Callers must provide for this
    // lack of progress or they loop forever.
    if (end == caret + 1)
        return caret;
    const uint16_t code = DecodeCaretCommand(caret);
    if (code == kCaretCodeExt)
        return end;  // the block splitter skips its argument itself
    // Only text tags may have spaces before their parenthesis. If none follows, the result is the
    // end of the word, so the spaces remain in the text.
    const char* after = IsTextTag(code) ? SkipSpaces(end) : end;
    return *after == '(' ? SkipPastCloseParen(after) : end;
}

// Returns the length without the terminator and cuts the text at size - 1. With the built-in
// skipper, "a^^b^font(x)c" becomes "a^bc".
int32_t BuiltInStripCaretText(const char* text, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    int32_t written = 0;
    const char* p = text ? text : "";
    while (*p && written < size - 1) {
        if (*p != '^') {
            buffer[written++] = *p++;
            continue;
        }
        if (p[1] == '^') {
            buffer[written++] = '^';
            p += 2;
            continue;
        }
        const char* end = SkipCaretCommandAt(p);
        // A caret that starts no command is dropped, which also guarantees that the loop advances.
        p = end > p ? end : p + 1;
    }
    buffer[written] = 0;
    return written;
}

// Counts the starts of runs between white space and hyphens, so "Glo-ri-a in" gives 4, and "a - b"
// gives 2 because adjacent separators act as one.
int32_t BuiltInCountLyricSyllables(uint16_t, uint16_t, const char* text)
{
    if (!text)
        return 0;
    std::string stripped(std::strlen(text) + 1, '\0');
    StripCaretText(text, stripped.data(), int32_t(stripped.size()));
    int32_t count = 0;
    bool inSyllable = false;
    for (const char* p = stripped.c_str(); *p; ++p) {
        const bool separator = IsWhiteSpace(static_cast<unsigned char>(*p)) || *p == '-';
        if (!separator && !inSyllable)
            ++count;
        inSyllable = !separator;
    }
    return count;
}

FONTSPEC LoadDefaultFont(int32_t entry)
{
    return g_services.loadDefaultFont ? g_services.loadDefaultFont(entry) : FONTSPEC{0, 0, 0};
}

// Where a split call stands while it walks the stream.
struct BlockSplit {
    uint16_t tag = 0;
    // Wider than the 16-bit result so that -1 and oversized numbers can be told apart before the
    // cast.
    int32_t number = 0;
    std::string text;
    bool open = false;
    // Set after a carriage return inside a block; the line end is written once the next character
    // is known.
    bool lineEndPending = false;
};

void DeliverBlock(const BlockSplit& block, uint16_t* tag, uint16_t* number, Tutorix::CharString* text)
{
    if (tag)
        *tag = block.tag;
    if (number)
        *number = uint16_t(block.number);
    if (text)
        *text = block.text.c_str();
}

}  // namespace

namespace {

TextCharReader g_textCharReader = nullptr;

// Returns the index after the character, which may lie more than one byte on when a reader is
// installed. Without one, each byte is a character.
int ReadTextCharInFont(const char* text, int index, int font, uint16_t* character)
{
    if (g_textCharReader)
        return g_textCharReader(text, index, font, character, -1);
    if (character)
        *character = static_cast<unsigned char>(text[index]);
    return index + 1;
}

}  // namespace

void SetTextCharReader(TextCharReader reader)
{
    g_textCharReader = reader;
}

// Replaces the whole table, so a hook left null goes back to its built-in. A hook must not call
// the dispatcher it serves, or it recurses without end.
void SetCaretTextServices(const CaretTextServices& services)
{
    g_services = services;
}

const CaretTextServices& GetCaretTextServices()
{
    return g_services;
}

uint16_t DecodeCaretCommand(const char* caret)
{
    return g_services.decodeCaret ? g_services.decodeCaret(caret) : BuiltInDecodeCaret(caret);
}

const char* SkipCaretCommandAt(const char* caret)
{
    return g_services.skipCaretCommand ? g_services.skipCaretCommand(caret) : BuiltInSkipCaretCommand(caret);
}

int32_t StripCaretText(const char* text, char* buffer, int32_t size)
{
    return g_services.stripCaretText ? g_services.stripCaretText(text, buffer, size)
                                     : BuiltInStripCaretText(text, buffer, size);
}

int32_t CountLyricSyllablesOf(uint16_t tag, uint16_t number, const char* text)
{
    return g_services.countLyricSyllables ? g_services.countLyricSyllables(tag, number, text)
                                          : BuiltInCountLyricSyllables(tag, number, text);
}

// The destination needs limit + 1 bytes; pass null to only measure. When the limit is reached, the
// returned pointer is still inside the word.
const char* ReadCaretWord(const char* source, char* destination, int32_t limit)
{
    int32_t n = 0;
    if (source) {
        while (n < limit && !IsCaretWordEnd(static_cast<unsigned char>(source[n]))) {
            if (destination)
                destination[n] = source[n];
            ++n;
        }
    }
    if (destination)
        destination[n] = 0;
    return source ? source + n : source;
}

// Passes over other characters until the first white space; after that, the next visible character
// must be the wanted one. For '(', "ab (" succeeds and "a b(" stops at the b. The position moves
// on failure too.
bool ExpectCharAfterSpaces(const char** position, char wanted)
{
    if (!position || !*position)
        return false;
    const char* p = *position;
    bool passedSpace = false;
    while (*p) {
        if (*p == wanted) {
            *position = p + 1;
            return true;
        }
        if (IsWhiteSpace(static_cast<unsigned char>(*p))) {
            passedSpace = true;
        } else if (passedSpace) {
            *position = p;
            return false;
        }
        ++p;
    }
    *position = p;
    return false;
}

// Parentheses do not nest: the first ')' ends the skip. Without one, the result is the end of the
// string.
const char* SkipPastCloseParen(const char* text)
{
    if (!text)
        return text;
    const char* close = std::strchr(text, ')');
    return close ? close + 1 : text + std::strlen(text);
}

const char* SkipSpaces(const char* text)
{
    if (!text)
        return text;
    while (IsWhiteSpace(static_cast<unsigned char>(*text)))
        ++text;
    return text;
}

// Gives -1 when no parenthesis follows the word, and 0 when it holds no leading digits. The
// closing parenthesis is not checked.
int32_t ParseBlockNumber(const char* command)
{
    if (!command)
        return -1;
    const char* p = ReadCaretWord(*command == '^' ? command + 1 : command, nullptr, INT32_MAX);
    if (!ExpectCharAfterSpaces(&p, '('))
        return -1;
    p = SkipSpaces(p);
    int32_t number = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (number <= (INT32_MAX - 9) / 10)  // a longer number stays too large to use
            number = number * 10 + (*p - '0');
    }
    return number;
}

// Pass the result as the next start until done is set, and take the block of that last call too.
// `length` is an end index into the stream, not a count from start. With the built-ins,
// "^verse(1)La^end^verse(2)Lo" and length 26 first gives verse 1 "La" and returns 11, the index of
// "^end"; the call from 11 skips that command, gives verse 2 "Lo", and returns 26 with done set.
int32_t SplitTaggedText(uint16_t* tag, uint16_t* number, Tutorix::CharString* text, bool* done, const char* stream,
                        int32_t start, int32_t length)
{
    BlockSplit block;
    // Clears the outputs first, so tag 0 tells the caller that no block was found.
    DeliverBlock(block, tag, number, text);
    if (done)
        *done = false;
    // The stream is never measured here: a call costs what it walks, so
    // splitting a whole stream stays linear in its bytes.
    if (!stream || start < 0 || length < 0 || start > length) {
        if (done)
            *done = true;
        return 0;
    }
    const int font = LoadDefaultFont(kDefaultFontText).fontId;
    int32_t i = start;
    while (i < length && stream[i]) {
        uint16_t character = 0;
        const int32_t next = ReadTextCharInFont(stream, i, font, &character);
        // Only a one-byte character can be a line end or a caret; a byte of a longer character
        // with the same value must stay text.
        const bool single = next == i + 1;
        const char c = stream[i];
        if (block.open) {
            // Every line end in a block becomes "\r\n". A lone '\r' is completed here before the
            // next character, a lone '\n' gets its '\r' here, and a pair passes through once.
            const bool lineFeed = single && c == '\n';
            if (block.lineEndPending || lineFeed)
                block.text += '\r';
            if (block.lineEndPending && !lineFeed)
                block.text += '\n';
        }
        // A line end outside a block goes with the text around it.
        block.lineEndPending = false;
        if (single && c == '\r') {
            block.lineEndPending = block.open;
            i = next;
            continue;
        }
        if (!(single && c == '^')) {
            if (block.open)
                block.text.append(stream + i, size_t(next - i));
            i = next;
            continue;
        }
        // The pair stays doubled because block text keeps its caret form, where a single caret
        // would start a command.
        if (stream[i + 1] == '^') {
            if (block.open)
                block.text += "^^";
            i += 2;
            continue;
        }
        // The command is read through its fixed buffer; a longer one is
        // decoded from its first characters and still skipped (or kept) whole.
        int32_t commandEnd = i + 1;
        if (stream[i + 1] != 0) {
            const char* end = SkipCaretCommandAt(stream + i);
            if (end > stream + commandEnd)
                commandEnd = int32_t(end - stream);
        }
        char command[kCaretCommandBufferSize + 1];
        const int32_t commandLength = std::min(commandEnd - i, kCaretCommandBufferSize);
        std::memcpy(command, stream + i, size_t(commandLength));
        command[commandLength] = 0;
        const uint16_t code = stream[i + 1] != 0 ? DecodeCaretCommand(command) : 0;
        if (IsTextTag(code)) {
            // The new tag is left unread: its index is returned, and the next call opens that
            // block. The open block has consumed its own tag, so the index is always past start.
            if (block.open) {
                DeliverBlock(block, tag, number, text);
                return i;
            }
            block.tag = code;
            block.text.clear();
            block.number = ParseBlockNumber(command);
            // The upper bound of 32767 also keeps the cast to 16 bits in DeliverBlock lossless.
            block.open = block.number >= 1 && block.number <= 0x7FFF;
            if (!block.open) {
                // Number 0 (or none that fits a text number): the block's text is dropped.
                block.tag = 0;
                block.number = 0;
            }
            // White space after the tag, line ends included, is not part of the block: "^verse(1)
            // \r\nLove" starts at "Love".
            i = int32_t(SkipSpaces(stream + commandEnd) - stream);
        } else if (code == kCaretCodeExt) {
            const char* p = stream + commandEnd;
            ExpectCharAfterSpaces(&p, ')');
            i = int32_t(p - stream);
        } else if (code == kCaretCodeEnd || code == kCaretCodeLyrics || code == kCaretCodeText) {
            if (block.open) {
                DeliverBlock(block, tag, number, text);
                return i;
            }
            i = commandEnd;
        } else {
            // Other commands stay in the block as written, copied from the stream because the
            // buffer may hold only their beginning.
            if (block.open)
                block.text.append(stream + i, size_t(commandEnd - i));
            i = commandEnd;
        }
    }
    if (done)
        *done = true;
    if (!block.open)
        return 0;
    // A '\r' at the very end has no following character to complete it in the loop.
    if (block.lineEndPending)
        block.text += "\r\n";
    DeliverBlock(block, tag, number, text);
    return i;
}

FONTSPEC GetDefaultTextFont(uint16_t tag)
{
    switch (tag) {
    case kTextTagVerse:
        return LoadDefaultFont(kDefaultFontVerse);
    case kTextTagChorus:
        return LoadDefaultFont(kDefaultFontChorus);
    case kTextTagSection:
        return LoadDefaultFont(kDefaultFontSection);
    case kTextTagExpression:
        return LoadDefaultFont(kDefaultFontExpression);
    case kTextTagSmartShape: {
        // Font number 0 stands in when no hook is set; size and effects are fixed either way.
        const int16_t font = g_services.smartShapeFontNumber ? g_services.smartShapeFontNumber() : 0;
        return FONTSPEC{font, kSmartShapeTextSize, kSmartShapeTextEffects};
    }
    default:
        return LoadDefaultFont(kDefaultFontText);
    }
}

// False means no stored text or an empty result, and `out` is empty in both cases. Without the
// styling hook, the caret commands are appended as they are.
bool GetTextAsString(uint16_t tag, uint16_t number, zaLib::CharString& out)
{
    out = "";
    const char* stored = g_services.getTextData ? g_services.getTextData(tag, number) : GetTextData(tag, number);
    if (!stored)
        return false;
    const FONTSPEC font = GetDefaultTextFont(tag);
    if (g_services.appendStyledText)
        g_services.appendStyledText(stored, font, out);
    else
        out += stored;
    return out.GetLength() > 0;
}
