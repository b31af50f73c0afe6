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

#include "velmar/options/chord_options.h"
#include "velmar/util/stvlist.h"

constexpr uint16_t kChordSuffixRecordTag = 125;
// The chord tones of a suffix: six semitone offsets above the root per incidence.
constexpr uint16_t kChordSuffixPlaybackTag = 126;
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
    uint16_t symbol = 0;    // character code; a signed number with kChordSuffixNumber; 0 = empty
    int16_t xdisp = 0;      // from the suffix origin
    int16_t ydisp = 0;      // from the suffix baseline
    uint16_t sizeFont = 0;  // low byte font id, high byte size in points
    uint16_t efx = 0;       // font effects; 0x40 keeps the printed size
    uint16_t flag = 0;

    CHSUFFIX() = default;
    constexpr CHSUFFIX(uint16_t symbolValue, int16_t x, int16_t y, uint16_t sizeAndFont, uint16_t effects,
                       uint16_t flags)
        : symbol(symbolValue), xdisp(x), ydisp(y), sizeFont(sizeAndFont), efx(effects), flag(flags)
    {
    }
    // Zeroed, then loaded from element `incidence` of suffix `cmper` (record
    // 125) or, without `suffix`, of fretboard glyph `cmper` (record 140).
    CHSUFFIX(uint16_t cmper, int16_t incidence, bool suffix);
    bool operator==(const CHSUFFIX& other) const;
    bool operator!=(const CHSUFFIX& other) const { return !(*this == other); }

    int16_t FontId() const { return int16_t(sizeFont & 0xFF); }
    int16_t FontSize() const { return int16_t(sizeFont >> 8); }
    bool IsEmpty() const { return symbol == 0; }
    bool IsNumber() const { return (flag & kChordSuffixNumber) != 0; }
    bool WantsFixedSize() const { return symbol != 0 && (efx & 0x40) != 0; }
    // The font id into the low byte and the size into the high byte of
    // sizeFont, the effects into efx.
    void SetFont(int16_t fontId, int16_t size, uint16_t effects)
    {
        sizeFont = uint16_t((uint16_t(fontId) & 0xFF) | ((uint16_t(size) & 0xFF) << 8));
        efx = effects;
    }

    // On: this prefix bit alone among the four prefixes; off: this bit
    // cleared, the others kept.
    void SetFlatPrefix(bool on) { SetPrefixBit(kChordSuffixFlatPrefix, on); }
    void SetSharpPrefix(bool on) { SetPrefixBit(kChordSuffixSharpPrefix, on); }
    void SetPlusPrefix(bool on) { SetPrefixBit(kChordSuffixPlusPrefix, on); }
    void SetMinusPrefix(bool on) { SetPrefixBit(kChordSuffixMinusPrefix, on); }
    void SetPrefixBit(uint16_t bit, bool on)
    {
        flag = on ? uint16_t((flag & ~kChordSuffixAnyPrefix) | bit) : uint16_t(flag & ~bit);
    }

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

// ---- The records ----
// With this bit in the incidence, a save appends and answers the new incidence.
constexpr int16_t kChordSuffixAppend = int16_t(0x8000);
constexpr uint16_t kLastChordSuffixId = 32767;

struct ChordSuffixPlayback {
    int16_t keys[6] = {};  // semitones above the root; 0 ends the list
};
static_assert(sizeof(ChordSuffixPlayback) == 12);

// One element of suffix `id`; false (the element zeroed) when absent.
bool LoadChordSuffixRecord(CHSUFFIX* element, uint16_t id, int16_t incidence, int16_t* count = nullptr);
// Stores the element at the incidence (lower missing incidences are made);
// with kChordSuffixAppend appends. The incidence stored, or -1.
int16_t SaveChordSuffixRecord(const CHSUFFIX& element, uint16_t id, int16_t incidence);
bool ChordSuffixElementExists(uint16_t id, int16_t incidence);
// 1 without suffix 1; else the id after the run of ids from 1; 0 when that
// run reaches the last id.
uint16_t NewChordSuffixID();
// The highest id in use; 0 without suffixes.
uint16_t GetLastChordSuffixID();
// Every element (the playback records stay).
bool DeleteChordSuffix(uint16_t id);
// Later elements move down.
bool DeleteChordSuffixElement(uint16_t id, int16_t incidence);
// The next element of any suffix after (id, incidence); 0, 0 finds the first.
bool FindChordSuffixRecord(uint16_t& id, int16_t& incidence);
// Equal elements and equal playback records, incidence by incidence.
bool ChordSuffixesEqual(uint16_t a, uint16_t b);

// The same operations on the fretboard glyphs (record 140).
bool LoadFretGlyph(CHSUFFIX* element, uint16_t id, int16_t incidence, int16_t* count = nullptr);
int16_t SaveFretGlyph(const CHSUFFIX& element, uint16_t id, int16_t incidence);
bool FretGlyphExists(uint16_t id, int16_t incidence);
bool DeleteFretGlyph(uint16_t id);
bool DeleteFretGlyphElement(uint16_t id, int16_t incidence);
bool FindFretGlyph(uint16_t& id, int16_t& incidence);
