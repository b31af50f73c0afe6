// MusicFontOptionBlock: a by-value snapshot of the document options that
// follow the default music font: the default-font table, the clef
// definitions and the words for stem flags, rests, stems, key signatures and
// augmentation dots. Get copies the options into a block, Set copies a block
// back, and ApplyMusicFontDefaults rewrites a block for a new music font.
// UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/options/clef_definitions.h"
#include "velmar/options/default_font_table.h"
#include "velmar/util/fontspec.h"

// The option slots of the flag, rest-6, key-signature and dot words: 32-bit
// slots of which the low 16 bits take part.
struct MusicFontWordSlots {
    int32_t flagWords[18] = {};
    int32_t flagChars[8] = {};
    int32_t restWord6 = 0;
    int32_t keySigOption = 0;
    int32_t dotWords[3] = {};
};
extern MusicFontWordSlots MusicFontWords;

#pragma pack(push, 2)
struct MusicFontOptionBlock {
    // Default font entries, and everything from the flag words on zero.
    MusicFontOptionBlock();

    FONTSPEC defaultFonts[kDefaultFontCount];
    ClefDef clefs[kClefDefinitionCount];
    int16_t flagWords[18];  // F1-F18
    int16_t flagChars[8];   // C1-C8
    int16_t restWords[6];   // R1-R6
    int16_t offset221;      // K: added where the drawn character is 221
    int32_t stemOption;
    int16_t keySigOption;
    int16_t dotWords[3];  // D1-D3
};
#pragma pack(pop)
static_assert(sizeof(MusicFontOptionBlock) == 672);
static_assert(offsetof(MusicFontOptionBlock, clefs) == 270);
static_assert(offsetof(MusicFontOptionBlock, flagWords) == 594);
static_assert(offsetof(MusicFontOptionBlock, flagChars) == 630);
static_assert(offsetof(MusicFontOptionBlock, restWords) == 646);
static_assert(offsetof(MusicFontOptionBlock, stemOption) == 660);
static_assert(offsetof(MusicFontOptionBlock, dotWords) == 666);

void GetMusicFontOptions(MusicFontOptionBlock* out);
void SetMusicFontOptions(const MusicFontOptionBlock& block);
// Makes the music font the document's font 0, points the music-font
// entries of the block at it and, for a recognised font (the name equal to
// one of the program's music font names, ignoring case), sets the words from
// the flag words on. The clef words follow only while entry 2 of the
// document's default-font table is font 0. True when the font annotations of
// the document are ready again.
bool ApplyMusicFontDefaults(MusicFontOptionBlock* block, const FONTSPEC& musicFont);
