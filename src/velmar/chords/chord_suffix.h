// Chord suffixes: the part of a chord symbol after its root, stored as a list
// of small elements, each one character or one number in its own font at its
// own offset from the suffix origin, optionally preceded by a flat or sharp
// sign or a plus or minus sign. Drawn or only measured at a position, turned
// into plain text for the chord dialogs, and asked whether they want their
// printed size kept whatever the view's scaling.
//
// The elements of a suffix are the incidences 0, 1, 2 ... of other record 125
// (keyed by suffix id); fret-glyph data (other record 140) uses the same
// element layout. Coordinates are VVPU with y growing upwards. UI thread only.
#pragma once

#include <cstdint>

#include "stv/options/chord_options.h"
#include "velmar/util/stvlist.h"

constexpr uint16_t kChordSuffixRecordTag = 125;
constexpr uint16_t kChordSuffixDataRecordTag = 140;

// Element flag bits.
enum : uint16_t {
    kChordSuffixMinusPrefix = 0x0010,
    kChordSuffixPlusPrefix = 0x0020,
    kChordSuffixSharpPrefix = 0x0040,
    kChordSuffixFlatPrefix = 0x0080,
    kChordSuffixAnyPrefix = 0x00F0,
    kChordSuffixNumber = 0x0800,
};

// One element: the payload of one incidence.
struct CHSUFFIX {
    uint16_t symbol;    // character code; a signed number with kChordSuffixNumber; 0 = empty
    int16_t xdisp;      // from the suffix origin
    int16_t ydisp;      // from the suffix baseline
    uint16_t sizeFont;  // low byte font id, high byte size in points
    uint16_t efx;       // font effects; 0x40 keeps the printed size
    uint16_t flag;

    int16_t FontId() const { return int16_t(sizeFont & 0xFF); }
    int16_t FontSize() const { return int16_t(sizeFont >> 8); }
    bool IsEmpty() const { return symbol == 0; }
    bool IsNumber() const { return (flag & kChordSuffixNumber) != 0; }
    bool WantsFixedSize() const { return symbol != 0 && (efx & 0x40) != 0; }

    // Draws the element (or, without `draw`, only measures it) from the
    // suffix origin (x, y) and answers its right edge; an empty element
    // answers x. `fixed` scales the offsets to keep their printed size;
    // `style` adds italic to the element's font. When the element lies
    // below y and lowestY is given, lowestY takes its baseline if it is 0 or
    // higher.
    int32_t Draw(int32_t y, int32_t x, bool draw, int32_t* lowestY, bool fixed, bool style) const;
};
static_assert(sizeof(CHSUFFIX) == 12);


// Empties the list and appends incidences 0, 1, ... of the suffix until one
// is missing; false when the suffix has no element.
bool LoadChordSuffixElements(uint16_t suffixId, STVLIST<CHSUFFIX>& list);

// Whether some element has a symbol and the fixed-size effect.
bool AnySuffixElementFixed(const CHSUFFIX* elements, int32_t count);
bool AnySuffixDataFixed(uint16_t dataId);

// Draw (or measure) every element from the same origin and answer the
// largest right edge; x itself when nothing is drawn.
int32_t DrawChordSuffixElements(const CHSUFFIX* elements, int32_t count, int32_t y, int32_t x, bool draw,
                                int32_t* lowestY, bool style);
int32_t DrawChordSuffixList(const STVLIST<CHSUFFIX>& list, int32_t y, int32_t x, bool draw, int32_t* lowestY,
                            bool style);
int32_t DrawChordSuffixById(uint16_t suffixId, int32_t y, int32_t x, bool draw, int32_t* lowestY, bool style);
int32_t DrawChordSuffixDataById(uint16_t dataId, int32_t y, int32_t x, bool draw, int32_t* lowestY, bool style);

// The suffix as plain text: per non-empty element its prefixes (chord flat,
// chord sharp, "+", "-") and then its number or character. Stops before the
// buffer's last byte, always terminates (size > 0) and answers the length.
int32_t ChordSuffixToText(uint16_t suffixId, char* buffer, int32_t size);
int32_t ChordSuffixDataToText(uint16_t dataId, char* buffer, int32_t size);
