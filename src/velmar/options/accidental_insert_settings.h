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
