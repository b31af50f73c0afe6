// The lyric texts as entry drawing reads them: a lyric assignment's text
// located at one syllable, the plain characters of that syllable and what
// follows it, the style it is drawn in, the hyphen test, the width of the
// next syllable. The assignments themselves are in lyric_assign.h.
//
// The syllable is found through the raw-text cache, so its style carries the
// commands passed before it; `plain` is the whole text without caret
// commands. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/text/lyric_assign.h"
#include "velmar/text/text_style.h"

// A lyric text positioned at one syllable.
struct LockedLyricText {
    std::string plain;       // the text without caret commands
    int32_t syllableStart = 0;
    int32_t syllableEnd = 0;  // the syllable is plain[syllableStart, syllableEnd)
    TEXTSTYLE style;

    std::string Syllable() const { return plain.substr(size_t(syllableStart), size_t(syllableEnd - syllableStart)); }
    // The text after the syllable.
    const char* After() const { return plain.c_str() + syllableEnd; }
};

// Text `textNumber` of the lyric kind at syllable `syllable` (1 the first),
// found through the raw-text cache (the cache entry is unlocked again before
// this returns); false when the text or the syllable does not exist.
bool LockRawText(LockedLyricText* out, uint16_t kind, uint16_t textNumber, int16_t syllable);

// After spaces, the next character of the text is "-".
bool IsHyphenNext(const char* text);
// The next syllable of a text (leading spaces and hyphens skipped).
std::string NextSyllableOf(const char* text);

// A 16-bit signed value as decimal text; its length.
int32_t FormatShort(int16_t value, char* out);
