// Caret-tagged text blocks: one stream carrying several texts, each opened by
// its block command ("^verse", "^chorus", "^section", "^block",
// "^smartshape", "^expression", "^fileInfo") with the text number in
// parentheses. The document readers store such streams as text records and
// the writers turn stored texts back into caret text.
#pragma once

#include <cstdint>

#include "velmar/db/text_tag_list.h"
#include "velmar/records/fontspec.h"

namespace zaLib {
class CharString;
}

// Two-letter caret command codes (first letter in the high byte) of the
// commands that end a block or are dropped from it.
constexpr uint16_t CaretCode(char first, char second)
{
    return uint16_t((uint8_t(first) << 8) | uint8_t(second));
}
constexpr uint16_t kCaretCodeEnd = CaretCode('e', 'n');     // "^end"
constexpr uint16_t kCaretCodeLyrics = CaretCode('l', 'y');  // "^lyrics"
constexpr uint16_t kCaretCodeText = CaretCode('t', 'e');    // "^text"
constexpr uint16_t kCaretCodeExt = CaretCode('x', 't');     // a word beginning "ext"

// A caret command is read through a buffer of this many characters (and a
// terminator); a longer command is decoded from its first characters only.
constexpr int32_t kCaretCommandBufferSize = 160;

// What the block code needs of the styled-text engine and of the current
// document, which installs the real forms once it exists. Each member left
// null falls back to the built-in form described with it.
struct CaretTextServices {
    // Code of the command at a caret: text tags for the block commands, the
    // two-letter codes above, 0 when unknown. Built in: the block commands
    // and the four codes above, words compared without regard to case.
    uint16_t (*decodeCaret)(const char* caret) = nullptr;
    // The position after the command at a caret (the caret itself when it is
    // no command). Built in: the word, then a parenthesised argument (for a
    // block command also after blanks; none for an "ext" word).
    const char* (*skipCaretCommand)(const char* caret) = nullptr;
    // Writes the text without caret commands ("^^" gives one caret) into the
    // buffer, at most size - 1 bytes and a terminator; answers the bytes written.
    int32_t (*stripCaretText)(const char* text, char* buffer, int32_t size) = nullptr;
    // Syllables of the lyric (tag, number) whose stored text is `text`.
    // Built in: runs of bytes that are neither white space nor '-' in the
    // stripped text.
    int32_t (*countLyricSyllables)(uint16_t tag, uint16_t number, const char* text) = nullptr;
    // Appends the whole caret text of a stored text, read as a styled text
    // starting in `font`. Built in: the stored bytes as they are.
    void (*appendStyledText)(const char* stored, const FONTSPEC& font, zaLib::CharString& out) = nullptr;
    // Entry n of the current document's default-font table. Built in: zeros.
    FONTSPEC (*loadDefaultFont)(int32_t entry) = nullptr;
    // The current document's smart-shape font number. Built in: 0.
    int16_t (*smartShapeFontNumber)() = nullptr;
    // The stored bytes of a text of the current document, null when absent.
    // Built in: the current document's text records.
    const char* (*getTextData)(uint16_t tag, uint16_t number) = nullptr;
};
void SetCaretTextServices(const CaretTextServices& services);
const CaretTextServices& GetCaretTextServices();

// The services above with their built-in fallbacks.
uint16_t DecodeCaretCommand(const char* caret);
const char* SkipCaretCommandAt(const char* caret);
int32_t StripCaretText(const char* text, char* buffer, int32_t size);
int32_t CountLyricSyllablesOf(uint16_t tag, uint16_t number, const char* text);

// Reads one character of a text at `index` in a font (double-byte fonts
// take two bytes); answers the index of the next one. The graphics layer
// installs the reader of its fonts; until it does, every byte is a character.
using TextCharReader = int (*)(const char* text, int index, int font, uint16_t* character, int dbcsMode);
void SetTextCharReader(TextCharReader reader);

// Splits one block off the first `length` bytes of a terminated tagged
// stream (the caller measures the stream once; a caret command that begins
// inside them is read to its own end), starting at `start`: its tag (0 when
// no block was found), number and text. Answers the offset from which the
// next call continues; `done` is set at the end of the stream. Line ends
// inside a block are stored as CR LF and "^^" stays doubled.
int32_t SplitTaggedText(uint16_t* tag, uint16_t* number, Tutorix::CharString* text, bool* done,
                        const char* stream, int32_t start, int32_t length);

// The number in the parentheses of a block command: 0 when they hold no
// digits, -1 when there is no opening parenthesis.
int32_t ParseBlockNumber(const char* command);
// Copies up to `limit` characters, stopping at white space, '^', '(', ')'
// or ','; the destination (room for limit + 1 bytes, or null) is
// terminated. Answers the source position after the copied characters.
const char* ReadCaretWord(const char* source, char* destination, int32_t limit);
// Scans from *position for `wanted`: true with *position just after it.
// White space is passed over; other characters are passed over too until
// white space has been passed, after which one answers false and stays at
// *position. The end of the text answers false.
bool ExpectCharAfterSpaces(const char** position, char wanted);
// Just after the next ')', or the end of the text.
const char* SkipPastCloseParen(const char* text);
// The first position that is not white space (bytes 1 to 32).
const char* SkipSpaces(const char* text);

// The font in which texts of a tag start.
FONTSPEC GetDefaultTextFont(uint16_t tag);
// Empties `out`, then appends the caret text of the stored text; true when
// the text exists and something was appended.
bool GetTextAsString(uint16_t tag, uint16_t number, zaLib::CharString& out);
