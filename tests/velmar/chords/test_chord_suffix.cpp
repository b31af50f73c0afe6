// Chord suffixes drawn, measured and turned into text, read back from the
// recorded display list.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../layout/layout_document.h"
#include "chord_surface_document.h"
#include "support/recorded_drawing.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/db/record_access_other.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/default_fonts.h"

namespace chord_suffix_test {

namespace {

// The fixture is built with this font and Element packs the same number, so the characters are
// drawn and measured in one font.
constexpr int16_t kSuffixFont = 40;
constexpr int16_t kSuffixId = 7;

// 40 | (24 << 8) is 6184: the font sits in the low byte and 24 in the high byte. The parameters
// end with flag, efx while the braces end with efx, flag, so Element('b', 200, -30, 0, 0x40) sets
// the effects and leaves the flags at zero.
CHSUFFIX Element(uint16_t symbol, int16_t xdisp, int16_t ydisp, uint16_t flag = 0, uint16_t efx = 0)
{
    return CHSUFFIX{symbol, xdisp, ydisp, uint16_t(kSuffixFont | (24 << 8)), efx, flag};
}

class ChordSuffixDrawing : public ChordSurfaceDocument {
protected:
    ChordSuffixDrawing() : ChordSurfaceDocument(kSuffixFont) {}
    // The assertion returns from Store only. A failed save is reported, but the calling test runs
    // on with the record absent.
    static void Store(uint16_t tag, uint16_t id, const std::vector<CHSUFFIX>& elements)
    {
        ASSERT_GE(CreateOtherRecords(tag, id, int16_t(elements.size()), elements.data()), 0);
    }
    // Keeps the order of the display list, so comparing the result checks the sequence of the
    // characters as well as their number.
    static std::vector<uint16_t> DrawnCharacters(const RecordedDrawing& recorded)
    {
        std::vector<uint16_t> characters;
        for (const DLDATA_DRAWCHAR* c : recorded.Chars())
            characters.push_back(c->character);
        return characters;
    }
    // The advance of a character in the suffix font, as drawing measures it.
    static float Width(uint16_t character)
    {
        // This goes through the context that is current at the time of the call. The tests call it
        // after their drawing, and start it at 0, 0 so that no origin has to be taken off the
        // result.
        return GlobalGState.GetCurrentContext()->DrawChar(character, 0.0f, 0.0f, true, 0, 0.0f);
    }
};

}  // namespace

// Each offset counts from the shared origin and not from the end of the element before it. With x
// 1000 and y 100 the '7' lands at 1000 + 300 and 100 + 40, however wide the 'm' is.
TEST_F(ChordSuffixDrawing, TwoElementsArePlacedFromOneOriginAndTheFurtherRightEdgeIsTheResult)
{
    const std::vector<CHSUFFIX> elements = {Element('m', 0, 0), Element('7', 300, 40)};
    RecordedDrawing recorded;
    // The vertical position comes before the horizontal one: 100 is the baseline and 1000 the left
    // origin.
    const int32_t right = DrawChordSuffixElements(elements.data(), 2, 100, 1000, true, nullptr, false);
    const std::vector<const DLDATA_DRAWCHAR*> chars = recorded.Chars();
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0]->character, 'm');
    EXPECT_FLOAT_EQ(chars[0]->x, 1000.0f);
    EXPECT_FLOAT_EQ(chars[0]->y, 100.0f);
    EXPECT_FLOAT_EQ(chars[1]->x, 1300.0f);
    EXPECT_FLOAT_EQ(chars[1]->y, 140.0f);
    // Each end is rounded to a whole unit here, while the drawing may round at another step, hence
    // the tolerance of 1 below.
    const int32_t secondEnd = 1300 + int32_t(std::lround(Width('7')));
    const int32_t firstEnd = 1000 + int32_t(std::lround(Width('m')));
    EXPECT_NEAR(right, std::max(firstEnd, secondEnd), 1);

    // The first element reaching further decides the edge just as well.
    const std::vector<CHSUFFIX> reversed = {Element('m', 0, 0), Element('7', -300, 0)};
    // The '7' now starts at 1000 - 300 = 700 and ends left of the 'm', so taking the last
    // element's end as the result would fail here. The call only measures, yet it must agree with
    // the edge found by drawing.
    EXPECT_NEAR(DrawChordSuffixElements(reversed.data(), 2, 100, 1000, false, nullptr, false), firstEnd, 1);
}

TEST_F(ChordSuffixDrawing, NumbersAreDrawnAsDecimalDigits)
{
    struct Case {
        uint16_t symbol;
        std::vector<uint16_t> drawn;
    };
    // The symbol is stored unsigned but read as a signed 16-bit number once the number flag is
    // set, so 0xFFFF gives -1. 0x8000 is the edge case: its magnitude 32768 does not fit in 16
    // signed bits, so the digits must come from a wider type.
    const Case cases[] = {
        {13, {'1', '3'}},
        {uint16_t(-1), {'-', '1'}},
        {0x8000, {'-', '3', '2', '7', '6', '8'}},
    };
    for (const Case& c : cases) {
        const CHSUFFIX element = Element(c.symbol, 0, 0, kChordSuffixNumber);
        // A new recording for each case keeps the digits of the previous number out of the
        // comparison.
        RecordedDrawing recorded;
        const int32_t right = element.Draw(0, 0, true, nullptr, false, false);
        EXPECT_EQ(DrawnCharacters(recorded), c.drawn) << c.symbol;
        EXPECT_GT(right, 0) << c.symbol;
    }
}

TEST_F(ChordSuffixDrawing, MeasuringDrawsNothingAndGivesTheSameEdge)
{
    // The number 9 has a single digit, so the two elements make exactly two characters.
    Store(kChordSuffixRecordTag, kSuffixId, {Element('m', 0, 0), Element(9, 250, 60, kChordSuffixNumber)});
    RecordedDrawing recorded;
    // The recording is already open while this call measures, so the count of zero below shows
    // that the false argument kept the characters out of the list.
    const int32_t measured = DrawChordSuffixById(kSuffixId, 200, 500, false, nullptr, false);
    EXPECT_EQ(recorded.Chars().size(), 0u);
    const int32_t drawn = DrawChordSuffixById(kSuffixId, 200, 500, true, nullptr, false);
    EXPECT_EQ(recorded.Chars().size(), 2u);
    EXPECT_EQ(measured, drawn);
    // The second element starts at 500 + 250 = 750, so the edge must lie beyond that by the width
    // of its digit.
    EXPECT_GT(drawn, 750);
}

TEST_F(ChordSuffixDrawing, EmptyElementsAndMissingSuffixesLeaveTheOriginAsTheEdge)
{
    RecordedDrawing recorded;
    // No suffix is stored under 99. The result is the x origin itself, so a caller can carry on
    // from it as if nothing had been there.
    EXPECT_EQ(DrawChordSuffixById(99, 10, 400, true, nullptr, false), 400);
    // A zero symbol makes the element empty whatever its offset. If the offset of 800 still
    // counted, the edge would come out at 1200 instead of 400.
    const CHSUFFIX empty = Element(0, 800, 0);
    EXPECT_EQ(empty.Draw(10, 400, true, nullptr, false, false), 400);
    EXPECT_EQ(DrawChordSuffixElements(&empty, 1, 10, 400, true, nullptr, false), 400);
    EXPECT_EQ(recorded.Count(), 0);
}

TEST_F(ChordSuffixDrawing, PrefixesComeFlatSharpPlusMinusWithTheLiftsAndTheGap)
{
    int16_t options[6] = {0, 0, 0, 20, 30, 0};  // sharp lift 20, flat lift 30
    // The record has to be in the document before LoadChordOptions runs, because the lifts used in
    // drawing are the ones taken over by that call.
    ASSERT_TRUE(SaveOtherRecord(51, 0xFFFE, 0, options));
    LoadChordOptions();  // the lifts come with the document's chord options
    const CHSUFFIX element = Element('9', 0, 0,
                                     kChordSuffixFlatPrefix | kChordSuffixSharpPrefix | kChordSuffixPlusPrefix |
                                         kChordSuffixMinusPrefix);
    RecordedDrawing recorded;
    const int32_t right = element.Draw(100, 0, true, nullptr, false, false);
    const std::vector<const DLDATA_DRAWCHAR*> chars = recorded.Chars();
    ASSERT_EQ(chars.size(), 5u);
    // The order is fixed by the drawing and does not follow the values of the flag bits. The
    // element's own symbol comes last.
    EXPECT_EQ(DrawnCharacters(recorded),
              (std::vector<uint16_t>{uint16_t(symChordFlat), uint16_t(symChordSharp), '+', '-', '9'}));
    // The lifts are added to the baseline of 100: the flat goes to 100 + 30 and the sharp to 100 +
    // 20. Plus and minus get no lift.
    EXPECT_FLOAT_EQ(chars[0]->y, 130.0f);
    EXPECT_FLOAT_EQ(chars[1]->y, 120.0f);
    EXPECT_FLOAT_EQ(chars[2]->y, 100.0f);
    // A gap of 4 follows each accidental, while plus and minus are followed directly by the next
    // character. Leaving the gap out, or adding it after the signs, moves every later character by
    // more than the tolerance.
    EXPECT_NEAR(chars[1]->x, chars[0]->x + Width(uint16_t(symChordFlat)) + 4.0f, 1.0f);
    EXPECT_NEAR(chars[2]->x, chars[1]->x + Width(uint16_t(symChordSharp)) + 4.0f, 1.0f);
    EXPECT_NEAR(chars[3]->x, chars[2]->x + Width('+'), 1.0f);
    EXPECT_NEAR(chars[4]->x, chars[3]->x + Width('-'), 1.0f);
    EXPECT_NEAR(right, chars[4]->x + Width('9'), 1.0f);
}

TEST_F(ChordSuffixDrawing, WithoutTheOptionsRecordBothLiftsAreTwelve)
{
    const CHSUFFIX element = Element('9', 0, 0, kChordSuffixFlatPrefix | kChordSuffixSharpPrefix);
    RecordedDrawing recorded;
    element.Draw(50, 0, true, nullptr, false, false);
    const std::vector<const DLDATA_DRAWCHAR*> chars = recorded.Chars();
    ASSERT_EQ(chars.size(), 3u);
    // Nothing is saved or loaded as options in this test, so both accidentals stand at 50 + 12 =
    // 62 while the digit stays on the baseline at 50.
    EXPECT_FLOAT_EQ(chars[0]->y, 62.0f);
    EXPECT_FLOAT_EQ(chars[1]->y, 62.0f);
    EXPECT_FLOAT_EQ(chars[2]->y, 50.0f);
}

TEST_F(ChordSuffixDrawing, AnElementBelowTheBaselineLowersTheReportedLowestY)
{
    const std::vector<CHSUFFIX> elements = {Element('a', 0, -40), Element('b', 0, -10), Element('c', 0, 30)};
    // Zero counts as "no value yet" and not as a height. The lowest element is at 100 - 40 = 60,
    // and a plain minimum with the starting 0 would have given 0.
    int32_t lowest = 0;
    DrawChordSuffixElements(elements.data(), 3, 100, 0, false, &lowest, false);
    EXPECT_EQ(lowest, 60);
    // A value other than zero takes part in the minimum: 20 lies below 60 and survives. This lets
    // a caller pass one variable through several calls.
    lowest = 20;  // already lower: kept
    DrawChordSuffixElements(elements.data(), 3, 100, 0, false, &lowest, false);
    EXPECT_EQ(lowest, 20);
}

TEST_F(ChordSuffixDrawing, OneFixedSizeElementScalesEveryOffset)
{
    const std::vector<CHSUFFIX> elements = {Element('a', 100, 50), Element('b', 200, -30, 0, 0x40)};
    // The bit 0x40 is in the effects of the second element only, so the answer changes with the
    // count passed: two elements reach it, one does not.
    EXPECT_TRUE(AnySuffixElementFixed(elements.data(), 2));
    EXPECT_FALSE(AnySuffixElementFixed(elements.data(), 1));
    // An empty element cannot make a suffix fixed, even with the bit set.
    const CHSUFFIX emptyFixed = Element(0, 0, 0, 0, 0x40);
    EXPECT_FALSE(AnySuffixElementFixed(&emptyFixed, 1));

    // These settings are global and would leak into other tests, so they are put back after the
    // loop. Up to that point the checks are EXPECT and not ASSERT, because an early return would
    // skip the restoring.
    const uint16_t kind = GlobalGState.GetOutputKind();
    const float fontScaling = GlobalGState.GetFontScaling();
    const float viewScale = GlobalGState.GetViewScale();
    GlobalGState.SetFontScaling(50.0f, true);
    GlobalGState.SetViewScale(75.0f);
    // Measured against the same element at the origin, the difference of
    // the right edges is the scaled offset; the lowest y is where the
    // baseline went.
    struct Case {
        uint16_t kind;
        int32_t dx, lowest;
    };
    // On the screen an offset is multiplied by 75 / 50: 100 becomes 150 and -50 becomes -75. The
    // other kinds leave the view scale out and use 100 / 50, which gives 200 and -100.
    const Case cases[] = {
        {kOutputScreen, 150, -75},  // view scale 75 over font scaling 50
        {kOutputPrinter, 200, -100},
        {kOutputPostScript, 200, -100},
        {kOutputOffscreen, 200, -100},
    };
    const CHSUFFIX moved = Element('a', 100, -50);
    const CHSUFFIX atOrigin = Element('a', 0, 0);
    for (const Case& c : cases) {
        GlobalGState.SetOutputKind(c.kind);
        // Starts from zero again for each kind, so that the value left by one kind cannot pass as
        // the result of the next.
        int32_t lowest = 0;
        const int32_t edge = moved.Draw(0, 0, false, &lowest, true, false);
        // Both measurements contain the width of the same 'a', which cancels out and leaves the
        // scaled offset alone. Rounding of the two edges can cost one unit.
        EXPECT_NEAR(edge - atOrigin.Draw(0, 0, false, nullptr, true, false), c.dx, 1) << c.kind;
        EXPECT_EQ(lowest, c.lowest) << c.kind;
        // The fixed element makes the plain one fixed too.
        const std::vector<CHSUFFIX> pair = {moved, Element('b', -1000, 0, 0, 0x40)};
        // The first element has no fixed bit of its own, yet its edge must equal the one measured
        // above with the fixed argument set. The 'b' lies far to the left at -1000, so it brings
        // in the bit without deciding the edge.
        EXPECT_EQ(DrawChordSuffixElements(pair.data(), 2, 0, 0, false, nullptr, false), edge) << c.kind;
    }
    GlobalGState.SetOutputKind(kind);
    GlobalGState.SetFontScaling(fontScaling, true);
    GlobalGState.SetViewScale(viewScale);

    // Not fixed: the offsets as stored.
    const std::vector<CHSUFFIX> plain = {Element('a', 100, 50)};
    RecordedDrawing recorded;
    DrawChordSuffixElements(plain.data(), 1, 0, 0, true, nullptr, false);
    ASSERT_EQ(recorded.Chars().size(), 1u);
    EXPECT_FLOAT_EQ(recorded.Chars()[0]->x, 100.0f);
}

TEST_F(ChordSuffixDrawing, FretGlyphDataDrawsAndMeasuresLikeASuffix)
{
    Store(kChordSuffixDataRecordTag, 3, {Element('x', 0, 0), Element('o', 120, 0, 0, 0x40)});
    // One element with the bit is enough for the whole entry. An id without a record counts as not
    // fixed.
    EXPECT_TRUE(AnySuffixDataFixed(3));
    EXPECT_FALSE(AnySuffixDataFixed(4));
    RecordedDrawing recorded;
    const int32_t right = DrawChordSuffixDataById(3, 0, 10, true, nullptr, false);
    EXPECT_EQ(DrawnCharacters(recorded), (std::vector<uint16_t>{'x', 'o'}));
    EXPECT_EQ(DrawChordSuffixDataById(3, 0, 10, false, nullptr, false), right);
    // As with suffixes, a missing id gives back the x origin, here 10.
    EXPECT_EQ(DrawChordSuffixDataById(4, 0, 10, true, nullptr, false), 10);
}

TEST_F(ChordSuffixDrawing, LoadingReplacesTheListWithTheElementsInOrder)
{
    Store(kChordSuffixRecordTag, kSuffixId, {Element('m', 0, 0), Element('a', 1, 2), Element('j', 3, 4)});
    STVLIST<CHSUFFIX> list;
    // This leftover element shows whether loading clears the list first: if it only appended, the
    // count would be 4 and the 'j' would not be at index 2.
    list.Add(Element('z', 0, 0));
    ASSERT_TRUE(LoadChordSuffixElements(kSuffixId, list));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItems()[2].symbol, 'j');
    EXPECT_EQ(list.GetItems()[2].ydisp, 4);
    // A failed load empties the list too, so the elements of the previous suffix cannot be
    // mistaken for those of the missing one.
    EXPECT_FALSE(LoadChordSuffixElements(kSuffixId + 1, list));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ChordSuffixDrawing, TextHasThePrefixesThenTheSymbolOfEachNonEmptyElement)
{
    Store(kChordSuffixRecordTag, kSuffixId,
          {Element('m', 0, 0), Element(0, 0, 0, kChordSuffixFlatPrefix),
           Element(9, 0, 0, kChordSuffixNumber | kChordSuffixFlatPrefix | kChordSuffixPlusPrefix),
           Element(uint16_t(-13), 0, 0, kChordSuffixNumber | kChordSuffixSharpPrefix | kChordSuffixMinusPrefix)});
    char text[48];
    // The empty second element adds nothing, not even its flat. The 9 gives a flat, '+' and "9".
    // The last element gives a sharp, the '-' of its prefix and then "-13", hence two minus signs
    // in a row.
    const std::string expected = std::string("m") + char(symChordFlat) + "+9" + char(symChordSharp) + "--13";
    EXPECT_EQ(ChordSuffixToText(kSuffixId, text, sizeof text), int32_t(expected.size()));
    EXPECT_EQ(std::string(text), expected);
    // The buffer still holds the previous text at this point, so the check below shows that a
    // missing suffix writes an empty string and does not leave the buffer alone.
    EXPECT_EQ(ChordSuffixToText(kSuffixId + 1, text, sizeof text), 0);
    EXPECT_STREQ(text, "");

    Store(kChordSuffixDataRecordTag, 2, {Element('x', 0, 0)});
    EXPECT_EQ(ChordSuffixDataToText(2, text, sizeof text), 1);
    EXPECT_STREQ(text, "x");
}

TEST_F(ChordSuffixDrawing, TextStopsBeforeTheBuffersLastByte)
{
    // Thirty times "1313" is 120 characters, far more than the buffer takes.
    std::vector<CHSUFFIX> many(30, Element(1313, 0, 0, kChordSuffixNumber));
    Store(kChordSuffixRecordTag, kSuffixId, many);
    // One byte more than the size passed below. It keeps its '#' only if nothing is written past
    // the 48 bytes.
    char text[49];
    std::memset(text, '#', sizeof text);
    // 47 characters and the terminating zero fill the 48 bytes. Eleven numbers take 44 of them, so
    // the text is cut inside the twelfth, after "131".
    EXPECT_EQ(ChordSuffixToText(kSuffixId, text, 48), 47);
    EXPECT_EQ(text[47], 0);
    EXPECT_EQ(text[48], '#');
    EXPECT_EQ(std::string(text, 8), "13131313");
    // The smallest usable buffer has room for the terminator only, so the length is 0.
    char one[1] = {'#'};
    EXPECT_EQ(ChordSuffixToText(kSuffixId, one, 1), 0);
    EXPECT_EQ(one[0], 0);
    // A null buffer gives 0 even though the size claims ten bytes.
    EXPECT_EQ(ChordSuffixToText(kSuffixId, nullptr, 10), 0);
}

}  // namespace chord_suffix_test
