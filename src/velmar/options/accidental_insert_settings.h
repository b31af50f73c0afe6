// How the accidental inserts of texts (sharp, flat, natural, double sharp,
// double flat) are shown: a document-option table of five entries.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct AccidentalInsertSettings {
    int32_t spaceBefore = 0;  // 1/1000 em
    int32_t spaceAfter = 0;   // 1/1000 em
    int16_t raise = 0;        // percent of an em above the baseline
    uint16_t fontID = 0;
    int16_t sizePercent = 100;
    uint16_t effects = 0;
    uint16_t glyph = 0;       // the character of the sign in that font
};
#pragma pack(pop)
static_assert(sizeof(AccidentalInsertSettings) == 18);

enum : int32_t {
    kAccidentalInsertSharp = 0,
    kAccidentalInsertFlat = 1,
    kAccidentalInsertNatural = 2,
    kAccidentalInsertDoubleSharp = 3,
    kAccidentalInsertDoubleFlat = 4,
    kAccidentalInsertCount = 5,
};

// The current document's table.
extern AccidentalInsertSettings DocumentAccidentalInserts[kAccidentalInsertCount];
void SetDefaultAccidentalInsertSettings();
// The entry of an accidental insert code: sharp, flat, double sharp and
// double flat by their named codes; every other code the natural entry.
const AccidentalInsertSettings& GetAccidentalInsertEntry(int16_t code);

// The whole table as one value, as the option page edits it and option
// record 92 holds it: per entry nine 16-bit words, the two 32-bit spaces
// high word first, then raise, font id, size, effects and the character.
constexpr uint16_t kTextAccidentalTableTag = 92;
constexpr int32_t kTextAccidentalTableWords = kAccidentalInsertCount * 9;
constexpr int32_t kTextAccidentalTableSize = kTextAccidentalTableWords * 2;

struct TextAccidentalTable {
    AccidentalInsertSettings entries[kAccidentalInsertCount];

    void SetDefaults();
    bool operator==(const TextAccidentalTable& other) const;

    void ToWords(int16_t words[kTextAccidentalTableWords]) const;
    void FromWords(const int16_t words[kTextAccidentalTableWords]);

    // The current document's table, and back.
    static TextAccidentalTable FromDocument();
    void ApplyToDocument() const;
};
static_assert(sizeof(TextAccidentalTable) == kTextAccidentalTableSize);
