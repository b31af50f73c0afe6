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

// The defaults of a new document (chord playback on included).
void ResetTextDocumentOptions();
