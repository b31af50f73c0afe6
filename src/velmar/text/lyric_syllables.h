// The syllable grammar of lyric texts: syllables are separated by blanks,
// hyphens and (by document option) underscores; caret commands passed on the
// way are applied to the style that travels with the scan. In raw mode a
// caret is a plain visible character and no command is applied. Syllables
// are counted, found by character offset, and drawn or measured run by run,
// optionally without the lyric punctuation at their ends.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/text/text_style.h"

// Skips separators and caret commands at the start of a text; stops at the
// first visible character or doubled caret (in raw mode at any caret).
// `count` (may be null) gains one per character or command passed.
const char* SkipLeadingSeparators(const char* text, TEXTSTYLE& style, int32_t* count = nullptr,
                                  bool rawMode = false);

// From the start of a syllable, the start of the next one. Reports whether a
// hyphen or a separating underscore ends the syllable and whether it starts
// with a no-break space (0xA0); each out value may be null. `count` (may be
// null) gains one per character or command passed.
const char* NextLyricSyllable(const char* text, TEXTSTYLE& style, bool* hyphenFollows, bool* underscoreFollows,
                              bool* startsWithNoBreakSpace, bool rawMode = false, int32_t* count = nullptr);

struct FONTSPEC;

// Passes visible characters and doubled carets up to the first caret
// command, applies it and answers the point after it (the end of the text
// when there is none).
const char* SkipToAfterFirstCommand(const char* text, TEXTSTYLE& style);

// The syllable (1 the first) holding a character offset, counted in raw
// mode; an empty text, or an offset at the very end, gives 1.
int32_t SyllableAtOffset(const char* text, int32_t offset);
// The character offsets (raw mode) of the syllable that the active lyric
// names; 0, 0 when it names syllable 0.
void CurrentSyllableRange(const char* text, int32_t* start, int32_t* end);
// The syllables of a text: NextLyricSyllable steps until its end.
int32_t CountSyllables(const char* text);
// The syllables of a raw text (kind 2001-2003), through the raw-text cache;
// 0 when the text cannot be locked.
int32_t CountRawTextSyllables(uint16_t kind, uint16_t number);

// A caret: the start of a command, or doubled a literal caret.
bool IsCaretChar(int32_t character);
// A single-byte character of the document's lyric punctuation set.
bool IsLyricPunctuation(int32_t character);
// The document's lyric punctuation set (the default text when it has none).
void GetLyricPunctuationSet(std::string& out);

// Draws (or with measureOnly measures) one syllable from the text point, run
// by run in its styles, starting at x; answers the x after it and leaves the
// text point after the syllable. With trimPunctuation the leading and
// trailing lyric punctuation is neither drawn nor measured, and
// `leadingWidth` (may be null) gets the width of the leading part.
int32_t DrawSyllableText(const char** text, TEXTSTYLE& style, int32_t x, int32_t y, bool includeHyphen,
                         bool measureOnly, bool trimPunctuation, int32_t* leadingWidth);
// Passes leading lyric punctuation and caret commands (applied, their font
// made current); answers the first other character and, when `width` is
// given, the width of what was passed.
const char* SkipLeadingPunctuation(const char* text, int32_t* width, TEXTSTYLE& style);
// The first character before the next blank or hyphen that is not lyric
// punctuation; null when only punctuation remains. The style is not changed.
const char* FindNonPunctuationInWord(const char* text, const TEXTSTYLE& style);
// The width of the first syllable of a text set in the font; `leadingWidth`
// as for DrawSyllableText.
int32_t MeasureSyllable(const char* text, const FONTSPEC& font, bool trimPunctuation, int32_t* leadingWidth);
// Replaces the first character of the string found among `characters` with
// a blank; false when there is none.
bool ReplaceFirstCharWithBlank(char* string, const char* characters);
