// The document options that the caret commands, lyric syllables and new text
// blocks read. They go back to the defaults of a new document whenever a
// document's options are reset.
#pragma once

#include <cstdint>

struct TextCaretOptions {
    // An underscore separates lyric syllables (as a blank or hyphen does).
    bool underscoreSeparatesSyllables = true;
    // The format of a date insert without an argument: 0, 1 or 2.
    int32_t defaultDateFormat = 0;
    // The argument of a time insert without one: 0 or 1.
    uint8_t defaultTimeFormat = 0;
    // How many blanks a tab counts for when a line is spaced out.
    int16_t tabWidthInSpaces = 4;
    // Decimal places of numbers written with a fraction (0: none).
    int16_t decimalPlaces = 6;
};
extern TextCaretOptions DocumentTextCaretOptions;

// Words 0, 1, 2, 4 and 5 of the text option record: what a new text block
// starts with.
struct TextBlockDefaults {
    int16_t lineSpacing = 100;
    bool wordWrap = true;
    bool spacingIsPercent = true;
    bool characterJustify = true;
    int16_t alignment = 0;
    // What a new text style starts with: tracking (1/1000 em), baseline
    // shift and superscript (VVPU).
    int32_t styleTracking = 0;
    int32_t styleBaselineShift = 0;
    int32_t styleSuperscript = 0;
};
extern TextBlockDefaults DocumentTextBlockDefaults;

// The rest of the text option records: word 3 of record 96 and the text
// tool's words of record 97 (whose word 2 repeats the word-wrap switch).
struct TextToolDefaults {
    int16_t option96d = 0;
    int32_t option97a = 0;
    int32_t option97b = 0;
    bool flag97d = false;
    bool optionFlag97e = true;
};
extern TextToolDefaults DocumentTextToolDefaults;

// Option records 95 (tracking, baseline shift, superscript: three 32-bit
// values, high word first), 96 (the text block words, alignment as the low 16
// bits of a 32-bit value) and 97.
constexpr uint16_t kTextStyleOptionTag = 95;
constexpr uint16_t kTextBlockOptionTag = 96;
constexpr uint16_t kTextToolOptionTag = 97;
// Word 5 of record 19 holds the date format of a date insert without an
// argument; the accidental table of text inserts is record 92.
constexpr uint16_t kCaretOptionTag = 19;

// The defaults of a new document (chord playback on included).
void ResetTextDocumentOptions();
// Each of the records present replaces what it holds.
void LoadTextDocumentOptions();
void SaveTextDocumentOptions();
