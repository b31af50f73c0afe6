/*
 * Chooses, lays out and draws the accidental glyphs of keys, and works out which accidentals of an
 * old key need naturals when the key changes. DrawKeyAccidental turns an amount into a short glyph
 * string, or passes it to DrawKeySymbolList when the key names a symbol list; both place their
 * glyphs with LayOutGlyphs. Characters and font changes go through Sink(), so an installed sink
 * sees the same calls as the graphics context would. DrawKeyCancellation takes its rows from
 * KeyCancellationRows and draws a natural for each one the new key does not keep.
 */
#include "velmar/measuredraw/key_glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "velmar/options/key_signature_options.h"
#include "velmar/db/record_access.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/key_format.h"
#include "velmar/db/detail_record20.h"

namespace {

// ---- The current graphics context as a sink -------------------------------------------

class ContextGlyphSink final : public KeyGlyphSink {
public:
    FONTSPEC GetFont() override
    {
        EGraphicsContext* context = GlobalGState.GetCurrentContext();
        return context ? context->fontState.font : FONTSPEC{};
    }
    void SetFont(const FONTSPEC& font) override { SetDrawFont(font); }
    int32_t DrawChar(uint8_t character, int32_t x, int32_t y, bool measureOnly) override
    {
        EGraphicsContext* context = GlobalGState.GetCurrentContext();
        // With no current context, or for character 0, x comes back unchanged, so the layout code
        // sees a glyph of zero width.
        if (!context || character == 0)
            return x;
        const char text = char(character);
        const float after = context->DrawString(&text, 1, float(x), float(y), measureOnly);
        // The end is rounded to whole VVPU after each character, so the next glyph starts from an
        // integer position.
        return int32_t(std::lround(after));
    }
};

ContextGlyphSink ContextSink;
// Not owned here: an installed sink has to stay alive until another one, or null, replaces it.
// Null selects ContextSink.
KeyGlyphSink* CurrentSink = nullptr;

KeyGlyphSink& Sink()
{
    return CurrentSink ? *CurrentSink : static_cast<KeyGlyphSink&>(ContextSink);
}

// Puts the font back at the end of a drawing.
class SavedGlyphFont {
public:
    // The font is read here and put back in the destructor, each time through Sink(). The sink
    // must not be swapped while this object lives, or the font would be restored on a different
    // one.
    SavedGlyphFont() : saved(Sink().GetFont()) {}
    ~SavedGlyphFont() { Sink().SetFont(saved); }
    SavedGlyphFont(const SavedGlyphFont&) = delete;
    SavedGlyphFont& operator=(const SavedGlyphFont&) = delete;

private:
    FONTSPEC saved;
};

// The alteration record's word 4 (its own character), word 8 bit 0 (its
// own font in words 5 to 7).
constexpr int32_t kAlterationCharWord = 4;
constexpr int32_t kAlterationFlagWord = 8;
constexpr uint16_t kAlterationOwnFont = 0x0001;

// The longest symbol string of one amount.
constexpr int32_t kMaxSymbolChars = 32;
// Rounded up so that whole records cover the longest string. The last record may reach beyond
// kMaxSymbolChars, so the read buffer is sized by records and the copy stops at the character
// limit.
constexpr int32_t kSymbolIncidences = (kMaxSymbolChars + kDetailRecordSize - 1) / kDetailRecordSize;

// Lays out a glyph string at origin + x by the direction (see
// DrawKeyAccidental) with the spacing between glyphs, widening top and
// bottom by each glyph's extent when `extents` is set.
int32_t LayOutGlyphs(const uint8_t* glyphs, int32_t count, int32_t x, int32_t xOrigin, int32_t y,
                     int32_t direction, int32_t spacing, bool measureOnly, bool extents, int32_t* top,
                     int32_t* bottom)
{
    bool any = false;
    const auto draw = [&](uint8_t glyph, int32_t at, bool measure) {
        int32_t glyphTop = 0;
        int32_t glyphBottom = 0;
        const int32_t after = DrawKeyGlyph(glyph, at, y, measure, &glyphTop, &glyphBottom);
        // Y grows upwards, so the top takes the maximum and the bottom the minimum. The first
        // glyph overwrites both, which keeps the caller's old values out of the result; an empty
        // string leaves them untouched.
        if (extents && top && bottom) {
            *top = any ? std::max(*top, glyphTop) : glyphTop;
            *bottom = any ? std::min(*bottom, glyphBottom) : glyphBottom;
        }
        any = true;
        return after - at;
    };
    // Example with glyphs 10 and 12 wide, spacing 2 and x 0: to the right they start at 0 and 12
    // and the answer is 26, trailing spacing included. With a negative direction the last starts
    // at -12 and the first at -24, which is the answer, with no spacing beyond it. With direction
    // 0 the last starts at 0 and the first at -14, and the answer is -26. Leftward layouts run
    // backwards so that the string still reads from left to right.
    if (direction > 0) {
        for (int32_t i = 0; i < count; ++i)
            x += draw(glyphs[i], xOrigin + x, measureOnly) + spacing;
    } else if (direction < 0) {
        for (int32_t i = count - 1; i >= 0; --i) {
            // Measured first: the glyph must end where x stands.
            const int32_t width = Sink().DrawChar(glyphs[i], 0, y, true);
            x -= width;
            draw(glyphs[i], xOrigin + x, measureOnly);
            if (i > 0)
                x -= spacing;
        }
    } else {
        for (int32_t i = count - 1; i >= 0; --i)
            x -= draw(glyphs[i], xOrigin + x, measureOnly) + spacing;
    }
    return x;
}

// Reads the symbol string of an amount: consecutive incidences of the list's
// record, ended by a zero byte or the end of the records.
int32_t LoadKeySymbolString(int16_t listId, int16_t amount, uint8_t* out)
{
    uint8_t bytes[kSymbolIncidences * kDetailRecordSize] = {};
    int32_t length = 0;
    for (int16_t incidence = 0; incidence < kSymbolIncidences; ++incidence) {
        // A negative amount is looked up by its 16-bit pattern, so -1 reads the entry 65535. The
        // first missing incidence ends the string, even if later ones exist.
        if (!LoadDetailRecord(kKeySymbolListTag, uint16_t(listId), uint16_t(amount), incidence,
                              bytes + incidence * kDetailRecordSize, nullptr))
            break;
        length = (incidence + 1) * kDetailRecordSize;
    }
    int32_t count = 0;
    while (count < length && count < kMaxSymbolChars && bytes[count] != 0) {
        out[count] = bytes[count];
        ++count;
    }
    return count;
}

int32_t RoundHalfAway64(int32_t value64)
{
    return int32_t(std::lround(double(value64) / 64.0));
}

}  // namespace

KeyGlyphSink* SetKeyGlyphSink(KeyGlyphSink* sink)
{
    KeyGlyphSink* previous = CurrentSink;
    CurrentSink = sink;
    return previous;
}

// ---- Glyph choice ---------------------------------------------------------------------------

void ChooseAccidentalGlyphs(uint16_t* single, uint16_t* dbl, int16_t amount, bool keySigSet, bool pSet)
{
    uint16_t s;
    uint16_t d;
    // Only the sign matters here; BuildKeyAccidentalGlyphs later decides how many of each glyph
    // the amount needs.
    if (amount < 0) {
        if (keySigSet) {
            s = symKeysigFlat;
            d = symKeysigDblFlat;
        } else if (pSet) {
            s = symPFlat;
            d = symPDblFlat;
        } else {
            s = symFlat;
            d = symDblFlat;
        }
    } else if (keySigSet) {
        s = symKeysigSharp;
        d = symKeysigDblSharp;
    } else if (pSet) {
        s = symPSharp;
        d = symPDblSharp;
    } else {
        s = symSharp;
        d = symDblSharp;
    }
    if (single)
        *single = s;
    if (dbl)
        *dbl = d;
}

uint16_t ChooseNaturalGlyph(bool keySigSet, bool pSet)
{
    if (keySigSet)
        return symKeysigNatural;
    return pSet ? symPNatural : symNatural;
}

void GetKeyGlyphExtents(uint16_t character, int32_t* above, int32_t* below)
{
    // Only the low byte is compared, the same byte DrawKeyGlyph sends to the sink. If two of these
    // symbols share it, the first matching branch decides.
    const uint8_t c = uint8_t(character);
    int32_t a = 0;
    int32_t b = 0;
    if (c == uint8_t(symKeysigNatural) || c == uint8_t(symKeysigSharp)) {
        a = 36;
        b = 36;
    } else if (c == uint8_t(symKeysigDblSharp)) {
        a = 12;
        b = 12;
    } else if (c == uint8_t(symKeysigFlat) || c == uint8_t(symKeysigDblFlat)) {
        a = 48;
        b = 12;
    }
    if (above)
        *above = a;
    if (below)
        *below = b;
}

int32_t BuildKeyAccidentalGlyphs(int16_t amount, int16_t unit, uint16_t single, uint16_t dbl, uint16_t natural,
                                 uint8_t* out)
{
    if (!out)
        return 0;
    if (amount == 0) {
        out[0] = uint8_t(natural);
        return 1;
    }
    // A negative unit counts by its size, widened first so that -32768 can be negated. The
    // division drops any remainder: amount 5 with unit 2 gives 2 units, hence one double glyph.
    const int32_t step = unit > 0 ? unit : (unit < 0 ? -int32_t(unit) : 1);
    int32_t units = std::abs(int32_t(amount)) / step;
    int32_t count = 0;
    // The single glyph comes first and leaves an even number for the doubles. Five units become
    // one single and two doubles.
    if (units % 2 == 1) {
        out[count++] = uint8_t(single);
        --units;
    }
    // The limit keeps the writes inside a buffer of kMaxKeyAccidentalGlyphs; units beyond it are
    // dropped.
    while (units >= 2 && count < kMaxKeyAccidentalGlyphs) {
        out[count++] = uint8_t(dbl);
        units -= 2;
    }
    return count;
}

// ---- Drawing ------------------------------------------------------------------------------------

int32_t DrawKeyGlyph(uint16_t character, int32_t x, int32_t y, bool measureOnly, int32_t* top, int32_t* bottom)
{
    if (top && bottom) {
        int32_t above = 0;
        int32_t below = 0;
        GetKeyGlyphExtents(character, &above, &below);
        *top = y + above;
        *bottom = y - below;
    }
    return Sink().DrawChar(uint8_t(character), x, y, measureOnly);
}

int32_t DrawKeyAccidental(int16_t amount, int32_t x, int32_t xOrigin, int32_t y, int32_t direction,
                          bool measureOnly, bool pSet, bool keySigSet, const KeySpec& key, int32_t* top,
                          int32_t* bottom, const DetailRecord20* alteration, uint16_t* firstGlyph,
                          uint16_t* defaultGlyph)
{
    // A symbol list bypasses the glyph choice: the alteration record is not consulted, and
    // firstGlyph and defaultGlyph stay unwritten.
    if (key.keyAttrs.symbolListId != 0)
        return DrawKeySymbolList(amount, x, xOrigin, y, AccidentalGlyphSpacing, direction,
                                 key.keyAttrs.symbolListId, measureOnly, key, top, bottom);

    SavedGlyphFont savedFont;
    // The record's font and character are independent: either can be replaced without the other.
    // savedFont puts the earlier font back on return.
    if (alteration && (uint16_t(alteration->words[kAlterationFlagWord]) & kAlterationOwnFont)) {
        FONTSPEC own{};
        ReadFontSpecWords5to7(alteration, &own);
        Sink().SetFont(own);
    }
    const uint16_t ownChar = alteration ? uint16_t(alteration->words[kAlterationCharWord]) : uint16_t(0);

    uint8_t glyphs[kMaxKeyAccidentalGlyphs];
    int32_t count = 0;
    if (amount != 0) {
        uint16_t single = 0;
        uint16_t dbl = 0;
        ChooseAccidentalGlyphs(&single, &dbl, amount, keySigSet, pSet);
        // Stored before the record's character takes over, so defaultGlyph and firstGlyph differ
        // when that character replaces the default.
        if (defaultGlyph)
            *defaultGlyph = single;
        // The same character stands for both sizes, so an amount of 3 with unit 1 draws it twice:
        // once as the single and once as the double.
        if (ownChar != 0)
            single = dbl = ownChar;
        if (firstGlyph)
            *firstGlyph = single;
        count = BuildKeyAccidentalGlyphs(amount, key.keyAttrs.alterationUnit, single, dbl, 0, glyphs);
    } else {
        // Neither firstGlyph nor defaultGlyph is written for amount 0, so a caller that passes
        // them has to initialise them itself.
        const uint16_t natural = ownChar != 0 ? ownChar : ChooseNaturalGlyph(keySigSet, pSet);
        count = BuildKeyAccidentalGlyphs(0, 1, 0, 0, natural, glyphs);
    }
    return LayOutGlyphs(glyphs, count, x, xOrigin, y, direction, AccidentalGlyphSpacing, measureOnly, true, top,
                        bottom);
}

int32_t DrawKeySymbolList(int16_t amount, int32_t x, int32_t xOrigin, int32_t y, int32_t spacing,
                          int32_t direction, int16_t symbolListId, bool measureOnly, const KeySpec& key,
                          int32_t* top, int32_t* bottom)
{
    // Set before the early return, so a missing or empty list still gives defined values. The
    // layout below leaves them alone, so the reported extent of symbols is just the baseline.
    if (top)
        *top = y;
    if (bottom)
        *bottom = y;
    uint8_t symbols[kMaxSymbolChars];
    const int32_t count = LoadKeySymbolString(symbolListId, amount, symbols);
    if (count == 0)
        return x;
    SavedGlyphFont savedFont;
    // The key supplies only the font itself; size and effects come from KeySymbolFont.
    Sink().SetFont(FONTSPEC{key.keyAttrs.symbolFont, KeySymbolFont.size, KeySymbolFont.effects});
    return LayOutGlyphs(symbols, count, x, xOrigin, y, direction, spacing, measureOnly, false, nullptr, nullptr);
}

// ---- Cancellation ----------------------------------------------------------------------------------

int32_t KeyCancellationRows(uint16_t newKey, uint16_t oldKey, int16_t* rows, int32_t maxRows, bool* all)
{
    if (all)
        *all = false;
    if (!rows || maxRows <= 0)
        return 0;
    const KeySpec oldSpec(oldKey);
    if (oldSpec.accidentalCount <= 0)
        return 0;
    const KeySpec newSpec(newKey);
    int16_t oldCount = 0;
    int16_t newCount = 0;
    const uint16_t oldFormat = SplitKeyWord(oldKey, &oldCount);
    const uint16_t newFormat = SplitKeyWord(newKey, &newCount);
    const int32_t steps = oldSpec.diatonicSteps > 0 ? oldSpec.diatonicSteps : kDefaultKeyScaleSteps;

    // Cancelling only a part requires two linear keys of the same format and direction, with
    // accidentals remaining in the new one. Otherwise the whole old key is cancelled.
    const bool cancelAll = !IsLinearKeyWord(oldKey) || !IsLinearKeyWord(newKey) || oldFormat != newFormat ||
                           newSpec.accidentalCount == 0 || (oldCount < 0) != (newCount < 0);
    const int32_t m = std::abs(int32_t(oldCount));
    const int32_t k = std::abs(int32_t(newCount));
    int32_t first = 1;
    int32_t walk = 0;
    bool every = cancelAll;
    if (!cancelAll) {
        // Growing in the same direction cancels nothing. Equal counts pass this test but give a
        // walk of 0, with the same result.
        if (m < k)
            return 0;
        if (m - k >= steps) {
            every = true;
        } else {
            // Starts at the row of the first accidental the new key lacks. With 7 steps, going
            // from 3 to 1 gives first 2 and walk 2, so rows 2 and 3. Going from 8 to 6 gives 1 - 2
            // + 1 = 0, which is moved up to 7, so rows 7 and 1.
            first = (m % steps) - (m - k) + 1;
            if (first <= 0)
                first += steps;
            walk = m - k;
        }
    }
    if (every) {
        // As many rows as the old key has accidentals, coming round to row 1
        // past the steps. A stored count of twice the steps or more would
        // come round again and again: it cancels each accidental of the key
        // once.
        first = 1;
        // With 7 steps, a linear key of 9 walks rows 1 to 7 and then 1 and 2 again. From 14 on,
        // and for keys that are not linear, accidentalCount sets the length instead.
        walk = IsLinearKeyWord(oldKey) && m > 0 && m < 2 * steps ? m : oldSpec.accidentalCount;
    }
    int32_t n = 0;
    for (int32_t i = 0; i < walk && n < maxRows; ++i)
        rows[n++] = int16_t(((first - 1 + i) % steps) + 1);
    if (all)
        *all = every;
    return n;
}

int32_t DrawKeyCancellation(uint16_t newKey, uint16_t oldKey, int32_t x, int32_t yBase, int32_t clef,
                            bool measureOnly, int32_t stepHeight, ERECT* bounds)
{
    const int32_t startX = x;
    bool any = false;
    int32_t top64 = 0;
    int32_t bottom64 = 0;
    // Each exit goes through here, so bounds are filled even when nothing is drawn; left then
    // equals right, and top and bottom are 0.
    const auto finish = [&](int32_t endX) {
        if (bounds) {
            bounds->left = startX * 64;
            bounds->right = endX * 64;
            bounds->top = any ? top64 : 0;
            bounds->bottom = any ? bottom64 : 0;
        }
        return endX;
    };

    const KeySpec oldSpec(oldKey);
    if (oldSpec.accidentalCount <= 0)
        return finish(x);
    const KeySpec newSpec(newKey);

    // Rows walked at most once per accidental of a stored count.
    int16_t rows[256];
    bool all = false;
    const int32_t count = KeyCancellationRows(newKey, oldKey, rows, 256, &all);
    if (count == 0)
        return finish(x);

    // A clef outside the table falls back to entry 0, because the index is also used on each row's
    // clefOctave below.
    const int32_t clefIndex = clef >= 0 && clef < kKeyClefCount ? clef : 0;
    const int32_t clefBase = GetClefBasePosition(clefIndex);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = rows[i];
        const KeySigAccidental* row = oldSpec.GetAccidentalRow(index);
        if (!row)
            continue;
        // In a partial cancellation, a row the new key alters in the same way keeps its accidental
        // and gets no natural. When the whole key is cancelled the test is skipped, so even
        // matching rows get one.
        if (!all && index <= newSpec.accidentalCount && index < newSpec.chromaticSteps) {
            const KeySigAccidental* kept = newSpec.GetAccidentalRow(index);
            if (kept && kept->step == row->step && kept->alteration == row->alteration)
                continue;
        }
        const int32_t position = clefBase + row->clefOctave[clefIndex] * oldSpec.diatonicSteps + row->step;
        // One stepHeight spans two positions. Multiplying before halving keeps the odd ones:
        // stepHeight 24 and position 3 give 36 above yBase.
        const int32_t y = yBase + stepHeight * position / 2;
        int32_t glyphTop = 0;
        int32_t glyphBottom = 0;
        // Amount 0 asks for the natural, or for the old key's own symbol if that key has a symbol
        // list. The spacing is added after the last natural too, so it is part of the end x and of
        // bounds.
        x = DrawKeyAccidental(0, x, 0, y, 1, measureOnly, false, true, oldSpec, &glyphTop, &glyphBottom, nullptr,
                              nullptr, nullptr) +
            KeyCancellationSpacing;
        if (!any) {
            top64 = glyphTop * 64;
            bottom64 = glyphBottom * 64;
            any = true;
        } else {
            // The stored extents are whole VVPU times 64, so converting them back for the
            // comparison loses nothing.
            top64 = std::max(RoundHalfAway64(top64), glyphTop) * 64;
            bottom64 = std::min(RoundHalfAway64(bottom64), glyphBottom) * 64;
        }
    }
    return finish(x);
}
