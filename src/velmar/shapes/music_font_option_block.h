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
#include "velmar/records/fontspec.h"

// The words of the block live in the options the drawing reads: the flag
// words F1-F8 and F9-F16 are the horizontal and vertical adjustments of the
// eight flag characters C1-C8, F17 and F18 the flag separation and the gap
// after a double flag (the music characters); the rest words R1-R5 the rest
// drops and R6 the extra width of flagged rests, K the lift where the drawn
// character is 221, the stem option the stem lift, D1 the dot spacing and
// D3 the first dot's distance (the entry drawing options); the key-signature
// option the space after each accidental of a key signature. Only D2, the
// first dot's distance after a flag, is read by no drawing yet and waits
// here, a 32-bit slot of which the low 16 bits take part.
struct MusicFontWordSlots {
    int32_t dotAfterFlag = 0;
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
