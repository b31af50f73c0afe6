// Accidental glyphs of keys and key signatures, and the naturals that cancel
// a key.
//
// Each accidental of a key has an amount in units of the key's accidental
// unit (+1 sharp, -1 flat, +2 double sharp ...); an amount becomes one or
// more glyphs of the music font: a single glyph when the count of units is
// odd, then a double glyph for every further two. A key whose format names a
// symbol list draws that list's characters instead. When a key gives way to
// one with fewer accidentals in the same direction, or to an unrelated key,
// the accidentals that no longer apply are cancelled with naturals.
//
// Coordinates are whole VVPU, y up. Glyphs go to the current graphics
// context, or to the sink a caller installs for a while (a preview that only
// measures, a test that reads what was drawn). UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"
#include "velmar/records/fontspec.h"

class KeySpec;
struct DetailRecord20;

// ---- Where glyphs go ----------------------------------------------------------------

class KeyGlyphSink {
public:
    virtual ~KeyGlyphSink() = default;
    virtual FONTSPEC GetFont() = 0;
    virtual void SetFont(const FONTSPEC& font) = 0;
    // Draws (or only measures) one character with its left end at x on the
    // baseline y; answers the x after it.
    virtual int32_t DrawChar(uint8_t character, int32_t x, int32_t y, bool measureOnly) = 0;
};

// Routes the glyphs to `sink` (null: the current graphics context) and
// answers the sink in use before.
KeyGlyphSink* SetKeyGlyphSink(KeyGlyphSink* sink);

// ---- Glyph choice ----------------------------------------------------------------------

// The most glyphs one amount draws.
constexpr int32_t kMaxKeyAccidentalGlyphs = 32;

// Flat and double flat for negative amounts (key-signature set when asked,
// else the P set when asked, else the plain set); sharp and double sharp for
// the others, in the same order of preference.
void ChooseAccidentalGlyphs(uint16_t* single, uint16_t* dbl, int16_t amount, bool keySigSet, bool pSet);
// The natural of the key-signature set, else of the P set, else the plain one.
uint16_t ChooseNaturalGlyph(bool keySigSet, bool pSet);
// The vertical extent of a key-signature glyph above and below its baseline
// point (VVPU); 0 and 0 for any other character.
void GetKeyGlyphExtents(uint16_t character, int32_t* above, int32_t* below);
// The glyph string of an amount: a natural for 0; else, with u = |amount| /
// unit (a unit of 0 counts as 1), one single glyph when u is odd and one
// double glyph for every further two, at most kMaxKeyAccidentalGlyphs.
// Answers the number of glyphs written to `out`.
int32_t BuildKeyAccidentalGlyphs(int16_t amount, int16_t unit, uint16_t single, uint16_t dbl, uint16_t natural,
                                 uint8_t* out);

// ---- Drawing ---------------------------------------------------------------------------------

// Sets top = y + above and bottom = y - below when both are given, then draws
// (or measures) the character; answers the x after it.
int32_t DrawKeyGlyph(uint16_t character, int32_t x, int32_t y, bool measureOnly, int32_t* top, int32_t* bottom);

// Draws one amount at origin + x. Direction > 0 lays the glyphs out to the
// right from x; < 0 to the left so that the last ends at x; 0 to the left
// with each glyph starting at x. Answers the new x. `top` and `bottom` get the
// glyphs' vertical extent; `firstGlyph` the single glyph used and
// `defaultGlyph` the one the document's characters give (either may be null).
// An alteration record may bring its own character and font.
int32_t DrawKeyAccidental(int16_t amount, int32_t x, int32_t xOrigin, int32_t y, int32_t direction,
                          bool measureOnly, bool pSet, bool keySigSet, const KeySpec& key, int32_t* top,
                          int32_t* bottom, const DetailRecord20* alteration, uint16_t* firstGlyph,
                          uint16_t* defaultGlyph);
// Draws the characters the key's symbol list gives for the amount, in the
// key's symbol font, laid out as DrawKeyAccidental lays out glyphs.
int32_t DrawKeySymbolList(int16_t amount, int32_t x, int32_t xOrigin, int32_t y, int32_t spacing,
                          int32_t direction, int16_t symbolListId, bool measureOnly, const KeySpec& key,
                          int32_t* top, int32_t* bottom);

// ---- Cancellation ----------------------------------------------------------------------------

// The accidental rows of the old key that a change to the new key cancels,
// in drawing order, at most `maxRows`. `all` (may be null) tells whether
// every accidental of the old key is cancelled. Answers the number of rows.
int32_t KeyCancellationRows(uint16_t newKey, uint16_t oldKey, int16_t* rows, int32_t maxRows, bool* all);
// Draws the naturals that cancel the old key, from x, for a clef; answers the
// end x. `bounds` (may be null) gets left = x at entry, right = the end x and
// the naturals' top and bottom, in 1/64 VVPU.
int32_t DrawKeyCancellation(uint16_t newKey, uint16_t oldKey, int32_t x, int32_t yBase, int32_t clef,
                            bool measureOnly, int32_t stepHeight, ERECT* bounds);
