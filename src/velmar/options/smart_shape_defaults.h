// The smart-shape option records that follow the document's music font: 18
// records of 18 bytes (nine 16-bit words each: the clef definitions of the
// document options), and the two built-in sets a new document takes them from,
// one for fonts laid out like "Sonata" and one for the program's own music
// fonts. The sets differ in word 3, the vertical adjustment in 1/64 VVPU.
#pragma once

#include <cstdint>

struct SmartShapeDefaultRecord {
    int16_t adjust;      // staff step of middle C relative to the top line
    int16_t character;   // glyph in the music font; 0 draws nothing
    int16_t glyphStep;   // staff step of the glyph's origin
    int16_t baseAdjust;  // the word the music-font defaults set
    int16_t shapeId;
    int16_t fontId;
    int16_t fontSize;
    uint16_t fontEffects;
    uint16_t flags;
};
static_assert(sizeof(SmartShapeDefaultRecord) == 18);

constexpr int32_t kSmartShapeDefaultCount = 18;

// The records of the current document's options.
extern SmartShapeDefaultRecord SmartShapeDefaults[kSmartShapeDefaultCount];

extern const SmartShapeDefaultRecord SonataSmartShapeDefaults[kSmartShapeDefaultCount];
extern const SmartShapeDefaultRecord OwnMusicFontSmartShapeDefaults[kSmartShapeDefaultCount];

// Copies the built-in set for the kind of music font into SmartShapeDefaults.
void SetSmartShapeDefaultsForFontKind(bool sonataCompatible);
