// One syllable of a lyric text at a time: the character classes that break
// syllables, cutting a typed syllable at its break, copying one syllable
// out of a text, replacing one in place (with the break after it adjusted
// to the key that ended the typing), and preparing the buffer that the
// lyric typing edits. The replacement works on the current lyric.
#pragma once

#include <cstdint>

#include "velmar/text/text_style.h"

// Character classes of 16-bit codes (a double-byte code, whose high byte is
// neither 0x00 nor 0xFF, belongs to none of them).
bool IsSpaceChar(uint16_t code);
bool IsHyphenChar(uint16_t code);
// The single-byte underscore; with `onlyWhenOptionOn` false while the
// document's word-extension option is off.
bool IsUnderscoreBreak(uint16_t code, bool onlyWhenOptionOn);
// Space, hyphen, or underscore while the word-extension option is on.
bool IsSyllableBreak(uint16_t code);
// Writes one code at `out` (one byte, or two bytes low then high for a
// double-byte code) when the room allows; `count` grows by what was
// written. The position after it.
char* AppendTextChar(uint16_t code, char* out, int32_t room, int32_t* count);

// Cuts a typed syllable at its first break: with `keepBreak` the break
// stays and ends the text, otherwise the text ends before it and
// `endedWithHyphen` (may be null) tells whether it was a hyphen. The
// length left; 0 for an empty text.
int32_t TrimTypedSyllable(char* text, bool* endedWithHyphen, TEXTSTYLE& style, bool keepBreak);

// Copies the syllable that starts at `syllable` (the style in force there)
// up to its break into `buffer` of `size` bytes, caret commands included;
// zero-terminated. The length, 0 (buffer untouched) without a syllable.
int32_t ExtractSyllableText(char* buffer, int32_t size, const char* syllable, TEXTSTYLE style);

// Character indices (a doubled caret one, a caret command and a newline
// none) of two byte positions in the text; a position past the end gives
// the total count.
void GetSyllableCharRange(const char* text, int32_t firstByte, int32_t endByte, int32_t* firstIndex,
                          int32_t* endIndex);

// Replaces the syllable at byte `syllableOffset` of the current lyric's text
// held in `textBuffer` (`size` bytes) by `newSyllable`; `terminator` is the
// key that ended the typing (0 none, '-', '_', ' ' or another) and adjusts
// the break after the syllable. An empty new syllable takes its break with
// it. The text is stored only when it differs from the stored one; the
// answer is whether it did.
bool ReplaceSyllable(char* textBuffer, int32_t size, int32_t syllableOffset, const char* newSyllable,
                     TEXTSTYLE style, uint16_t terminator);

// The text a lyric edit works on, in a new buffer the caller frees with
// delete[]: kind (assignment tag), number and syllable of -1 mean the current
// lyric's. `syllableOffset` is the syllable's start, or the end of the text
// when the syllable is missing (a blank is added when the text does not end
// with a break); a missing text is made of the kind's default style
// commands. `length` is the text's byte length + 1, `bufferSize` the room
// allocated (extraLength + 2 x length + 2, one more with the blank). Null
// when the buffer cannot be made.
char* PrepareLyricEditText(int32_t* length, int32_t* syllableOffset, int32_t* bufferSize, TEXTSTYLE* style,
                           int32_t extraLength, int32_t kind, int32_t number, int32_t syllable);
