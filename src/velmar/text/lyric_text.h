// The lyric texts as entry drawing reads them: a lyric assignment's text
// located at one syllable, the plain characters of that syllable and what
// follows it, the style it is drawn in, the hyphen test, the width of the
// next syllable, and the lyric assignments of an entry and of the document.
//
// The syllable is found through the raw-text cache, so its style carries the
// commands passed before it; `plain` is the whole text without caret
// commands. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/text/text_style.h"

// The raw-text tag of a lyric kind: 1108 (verse) 2001, 1106 (chorus) 2002,
// 1107 (section) 2003; 0 for any other.
uint16_t LyricTextTag(uint16_t kind);
// The default-font entry of a lyric kind's text and numbers: 9 verse,
// 10 chorus, 11 section.
int32_t LyricFontKind(uint16_t kind);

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

// One lyric assignment (20 bytes, two incidences).
#pragma pack(push, 2)
struct LyricAssign {
    int16_t rawTextNum = 0;  // low 12 bits: the text number
    int16_t syll = 0;        // 1 = the first syllable
    int16_t horzOff = 0;
    int16_t vertOff = 0;
    int16_t wext = 0;
    int16_t floatingHorzOff = 0;
    int16_t lyrFlags = 0;    // bit 15: show the verse number here
    int16_t reserved[3] = {};

    int16_t TextNumber() const { return int16_t(rawTextNum & 0x0FFF); }
    bool ForcesVerseNumber() const { return (uint16_t(lyrFlags) & 0x8000u) != 0; }
    // Assignment `index` of the entry's assignments of the kind; `count`
    // (may be null) gets their number. False when absent.
    bool Load(uint16_t kind, int32_t entry, int16_t index, int16_t* count);
};
#pragma pack(pop)
static_assert(sizeof(LyricAssign) == 20);

// The next lyric assignment of a kind in the document in record order after
// (entry, index); (0, -1) starts at the first. False at the end.
bool NextLyricAssign(uint16_t kind, int32_t& entry, int16_t& index);
