// The music spacing options of a document: option record 108 (or the older
// 103) at cmper -2 fills the global music spacer.
#pragma once

#include <cstdint>

// Fills the global music spacer from the current document's option records:
// the older record 103 when present (repaired), else record 108; without
// either it keeps the defaults of a new document.
void LoadMusicSpacingOptions();
// Stores the global music spacer as record 108, deleting record 103 first in
// a hidden step of its own.
void SaveMusicSpacingOptions();
// The checks of the older record, whose three 32-bit values (words 7-8, 9-10
// and 11-12) are stored high word first: a reference duration outside 1 to
// 16384, a reference width outside 1 to 1152 or a ratio outside 1.0 to 2.0 is
// tried in the other byte order, and when still outside becomes 1024, 84 or
// 1.618. The record comes back with the values low word first, as the music
// spacer reads its options.
void RepairOldMusicSpacingRecord(uint8_t record[26]);

// The separate switches the spacing options' flag word is built from.
struct MusicSpacingFlagArgs {
    bool bit0 = false, bit1 = false, bit2 = false, bit3 = false, bit5 = false, bit6 = false, bit11 = false,
         bit12 = false, bit14 = false;
    bool bit8Off = false;  // bit 8 is set when this is false
    int32_t kind = 0;      // 1 sets bit 9, 2 sets bit 7
    int32_t status = 0;    // 0 sets bit 15, 2 sets bit 13
};

// A set of music spacing values as the program keeps them apart from any
// document: what a new document's options are reset to.
struct MusicSpacingOptions {
    MusicSpacingOptions(int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t w5, const MusicSpacingFlagArgs& flagArgs,
                        uint8_t byteValue, int32_t durationValue, int32_t widthValue, float ratioValue);

    int32_t words[5];
    uint16_t flags;
    uint8_t byte;
    int32_t duration;  // VDU
    int32_t width;
    float ratio;
};

// The factory record and the three values that follow it.
struct FactoryMusicSpacingRecord {
    MusicSpacingOptions options;
    int32_t value1 = 12;
    int16_t value2 = 84;
    int32_t value3 = 2;
};

extern const FactoryMusicSpacingRecord FactoryMusicSpacingOptions;
extern MusicSpacingOptions DefaultMusicSpacingOptions;
// The values DefaultMusicSpacingOptions starts with.
MusicSpacingOptions MakeDefaultMusicSpacingOptions();
// The global music spacer takes the set whole, with the three values the set
// does not carry (grace-entry space 12, table default width 84, grace mode 2).
void ApplyMusicSpacingOptions(const MusicSpacingOptions& options);
