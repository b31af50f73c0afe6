/*
 * Reads, measures, draws and spells out chord suffixes, whose elements are stored as consecutive
 * incidences of a record. Loading stops at the first missing incidence, so elements after a gap
 * are not reached. Whether the printed size is kept is settled for a whole suffix before its first
 * element is drawn, and that answer is passed to each element. Drawing and measuring share one
 * path, so a measured width follows the same steps as the drawn one.
 */
#include "velmar/chords/chord_suffix.h"

#include <cmath>
#include <cstdio>

#include "velmar/db/record_access_other.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/fontspec.h"

namespace {

// The default-font entry of the chord accidentals.
constexpr int32_t kChordAccidentalFontKind = 5;
// Gap after a flat or sharp prefix.
constexpr int32_t kChordSuffixAccidentalGap = 4;
// The same bit that WantsFixedSize tests in an element's effects; here it is added to the fonts
// used for drawing.
constexpr uint16_t kChordSuffixFixedEffect = 0x40;
// Output kinds that draw at the printed size.
constexpr uint16_t kChordSuffixPrintKinds = kOutputPrinter | kOutputPostScript | kOutputOffscreen;

// The characters an element draws after its prefixes: its number as decimal
// text, or its character (the low byte of the symbol).
int32_t ChordSuffixSymbolText(const CHSUFFIX& element, char (&text)[8])
{
    // A signed 16-bit value needs at most six characters, as in -32768, so the text and its
    // terminator fit in 8 bytes.
    if (element.IsNumber()) {
        const int written = std::snprintf(text, sizeof text, "%d", int(int16_t(element.symbol)));
        return written > 0 ? written : 0;
    }
    text[0] = char(element.symbol & 0xFF);
    text[1] = 0;
    // A symbol such as 0x0100 is not empty, yet its low byte is 0, so it yields no character.
    return text[0] != 0 ? 1 : 0;
}

bool LoadChordSuffixIncidence(uint16_t tag, uint16_t id, int16_t incidence, CHSUFFIX& element)
{
    // Reset first, so a failed load does not leave the previous element's values behind.
    element = CHSUFFIX{};
    return incidence >= 0 && LoadOtherRecord(tag, id, incidence, &element, nullptr);
}

int32_t ChordSuffixTextOf(uint16_t tag, uint16_t id, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    int32_t length = 0;
    auto put = [&](char c) {
        // Keeps one byte free for the terminator: a size of 4 takes three characters and drops the
        // rest.
        if (length < size - 1)
            buffer[length++] = c;
    };
    CHSUFFIX element;
    // The bound stops the 16-bit counter before it could overflow.
    for (int16_t i = 0; i < INT16_MAX && LoadChordSuffixIncidence(tag, id, i, element); ++i) {
        // An element without a symbol is passed over with its prefixes, but unlike a missing
        // incidence it does not end the suffix.
        if (element.IsEmpty())
            continue;
        if (element.flag & kChordSuffixFlatPrefix)
            put(char(symChordFlat & 0xFF));
        if (element.flag & kChordSuffixSharpPrefix)
            put(char(symChordSharp & 0xFF));
        if (element.flag & kChordSuffixPlusPrefix)
            put('+');
        if (element.flag & kChordSuffixMinusPrefix)
            put('-');
        char text[8];
        const int32_t n = ChordSuffixSymbolText(element, text);
        for (int32_t k = 0; k < n; ++k)
            put(text[k]);
        // Once the buffer is full, further records need not be read.
        if (length >= size - 1)
            break;
    }
    buffer[length] = 0;
    return length;
}

}  // namespace

// Places the element at its offset, then moves one pen through the prefixes and the symbol, each
// character starting where the last one ended. The early returns come before the font is saved, so
// they leave the graphics state untouched.
int32_t CHSUFFIX::Draw(int32_t y, int32_t x, bool draw, int32_t* lowestY, bool fixed, bool style) const
{
    if (IsEmpty())
        return x;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return x;
    int32_t dx = xdisp;
    int32_t dy = ydisp;
    const uint16_t fixedBit = fixed ? kChordSuffixFixedEffect : 0;
    // Fixed size: the offsets keep their printed length whatever the view's
    // scaling. Without a font scaling there is nothing to undo.
    const float scaling = GlobalGState.GetFontScaling();
    // Multiplying by reference over scaling cancels the scaling applied later: on a printer, with
    // reference 100 and a font scaling of 50, an offset of 10 becomes 20.
    if (fixed && scaling > 0.0f) {
        const double reference =
            (GlobalGState.GetOutputKind() & kChordSuffixPrintKinds) ? 100.0 : double(GlobalGState.GetViewScale());
        dx = int32_t(std::lround(double(xdisp) * reference / double(scaling)));
        dy = int32_t(std::lround(double(ydisp) * reference / double(scaling)));
    }
    const int32_t elementY = y + dy;
    // Since y grows upwards, lower means smaller, and 0 stands for not set yet. With y 100 and an
    // offset of -12, an unset value becomes 88; a later element at 90 leaves it there.
    if (elementY < y && lowestY && (*lowestY == 0 || *lowestY > elementY))
        *lowestY = elementY;

    FONTSPEC saved{0, 0, 0};
    saved.SaveCurrent();
    // The fixed bit is added even if this element lacks it, because one fixed element fixes the
    // whole suffix.
    const FONTSPEC own{FontId(), FontSize(),
                       uint16_t(efx | fixedBit | (style ? uint16_t(kFontEffectItalic) : uint16_t(0)))};
    SetDrawFont(own);
    const bool measureOnly = !draw;
    float pen = float(x + dx);
    if (flag & kChordSuffixAnyPrefix) {
        const uint16_t accidentals[2][2] = {{kChordSuffixFlatPrefix, symChordFlat},
                                            {kChordSuffixSharpPrefix, symChordSharp}};
        // The setters leave one prefix at most, but stored flags may hold several; each one set is
        // then drawn, in the order flat, sharp, plus, minus.
        for (int a = 0; a < 2; ++a) {
            if (!(flag & accidentals[a][0]))
                continue;
            FONTSPEC accidentalFont{0, 0, 0};
            accidentalFont.SetFromDefault(kChordAccidentalFontKind);
            accidentalFont.effects |= fixedBit;
            SetDrawFont(accidentalFont);
            const int32_t lift = a == 0 ? flatLift : sharpLift;
            // The lift moves only the accidental. The gap is added when measuring too, or the
            // measured width would fall short.
            pen = context->DrawChar(accidentals[a][1] & 0xFF, pen, float(elementY + lift), measureOnly, 0, 0.0f) +
                  float(kChordSuffixAccidentalGap);
            // The plus and minus signs and the symbol use the element's own font, so it must be
            // put back after each accidental.
            SetDrawFont(own);
        }
        if (flag & kChordSuffixPlusPrefix)
            pen = context->DrawChar('+', pen, float(elementY), measureOnly, 0, 0.0f);
        if (flag & kChordSuffixMinusPrefix)
            pen = context->DrawChar('-', pen, float(elementY), measureOnly, 0, 0.0f);
    }
    char text[8];
    const int32_t n = ChordSuffixSymbolText(*this, text);
    // The cast keeps codes above 127 from turning negative where char is signed.
    for (int32_t k = 0; k < n; ++k)
        pen = context->DrawChar(uint8_t(text[k]), pen, float(elementY), measureOnly, 0, 0.0f);
    saved.RestoreCurrent();
    return int32_t(std::lround(pen));
}

bool LoadChordSuffixElements(uint16_t suffixId, STVLIST<CHSUFFIX>& list)
{
    list.SetCount(0);
    CHSUFFIX element;
    // A failed append ends the loading but keeps the elements already in the list, and the answer
    // is still true if there are some.
    for (int16_t i = 0; i < INT16_MAX && LoadChordSuffixIncidence(kChordSuffixRecordTag, suffixId, i, element); ++i)
        if (list.Add(element) < 0)
            break;
    return list.GetCount() > 0;
}

bool AnySuffixElementFixed(const CHSUFFIX* elements, int32_t count)
{
    for (int32_t i = 0; elements && i < count; ++i)
        if (elements[i].WantsFixedSize())
            return true;
    return false;
}

// Needs a pass of its own before drawing: a fixed element late in the data also affects those
// drawn before it.
bool AnySuffixDataFixed(uint16_t dataId)
{
    CHSUFFIX element;
    for (int16_t i = 0; i < INT16_MAX && LoadChordSuffixIncidence(kChordSuffixDataRecordTag, dataId, i, element);
         ++i)
        if (element.WantsFixedSize())
            return true;
    return false;
}

int32_t DrawChordSuffixElements(const CHSUFFIX* elements, int32_t count, int32_t y, int32_t x, bool draw,
                                int32_t* lowestY, bool style)
{
    const bool fixed = AnySuffixElementFixed(elements, count);
    // Elements do not follow one another; each is placed from the same x. Edges of 130 and then
    // 118 answer 130, and starting from x keeps an element left of the origin from pulling the
    // result below it.
    int32_t right = x;
    for (int32_t i = 0; elements && i < count; ++i) {
        const int32_t edge = elements[i].Draw(y, x, draw, lowestY, fixed, style);
        if (edge > right)
            right = edge;
    }
    return right;
}

int32_t DrawChordSuffixList(const STVLIST<CHSUFFIX>& list, int32_t y, int32_t x, bool draw, int32_t* lowestY,
                            bool style)
{
    return DrawChordSuffixElements(list.GetItems(), list.GetCount(), y, x, draw, lowestY, style);
}

int32_t DrawChordSuffixById(uint16_t suffixId, int32_t y, int32_t x, bool draw, int32_t* lowestY, bool style)
{
    STVLIST<CHSUFFIX> list;
    // The result can be ignored: an empty list draws nothing and answers x.
    LoadChordSuffixElements(suffixId, list);
    return DrawChordSuffixList(list, y, x, draw, lowestY, style);
}

int32_t DrawChordSuffixDataById(uint16_t dataId, int32_t y, int32_t x, bool draw, int32_t* lowestY, bool style)
{
    // Works straight from the records instead of a list, so the data is read once for this test
    // and again for drawing.
    const bool fixed = AnySuffixDataFixed(dataId);
    int32_t right = x;
    CHSUFFIX element;
    for (int16_t i = 0; i < INT16_MAX && LoadChordSuffixIncidence(kChordSuffixDataRecordTag, dataId, i, element);
         ++i) {
        const int32_t edge = element.Draw(y, x, draw, lowestY, fixed, style);
        if (edge > right)
            right = edge;
    }
    return right;
}

int32_t ChordSuffixToText(uint16_t suffixId, char* buffer, int32_t size)
{
    return ChordSuffixTextOf(kChordSuffixRecordTag, suffixId, buffer, size);
}

int32_t ChordSuffixDataToText(uint16_t dataId, char* buffer, int32_t size)
{
    return ChordSuffixTextOf(kChordSuffixDataRecordTag, dataId, buffer, size);
}
