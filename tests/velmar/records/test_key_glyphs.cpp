// Accidental glyphs of keys, their layout, key symbol lists and the naturals
// that cancel a key.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "records_fixture.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/db/record_access.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/key_format.h"
#include "velmar/measuredraw/key_glyphs.h"
#include "velmar/db/detail_record20.h"

namespace key_glyphs_test {

namespace {

// The sink advances by this width, so the tests compute each expected x from it: two glyphs from x
// 100 end at 100 + 2 * (10 + AccidentalGlyphSpacing).
constexpr int32_t kGlyphWidth = 10;

struct DrawnGlyph {
    uint8_t character;
    int32_t x;
    int32_t y;
    int16_t fontId;
};

// Every glyph is kGlyphWidth wide; drawn glyphs are kept in order.
class RecordingSink : public KeyGlyphSink {
public:
    // The sink holds the current font itself, so a test can see both the font in effect at each
    // draw and the one left behind when drawing is over.
    FONTSPEC GetFont() override { return font; }
    void SetFont(const FONTSPEC& f) override { font = f; }
    // The advance is returned whether or not the glyph is recorded. Measuring and drawing
    // therefore see the same widths, which lets their end positions be compared.
    int32_t DrawChar(uint8_t character, int32_t x, int32_t y, bool measureOnly) override
    {
        if (!measureOnly)
            drawn.push_back({character, x, y, font.fontId});
        return x + kGlyphWidth;
    }
    std::vector<uint8_t> Characters() const
    {
        std::vector<uint8_t> out;
        for (const DrawnGlyph& g : drawn)
            out.push_back(g.character);
        return out;
    }

    // Font id 1 is the state before any drawing. Tests that switch fonts expect to find id 1 here
    // again afterwards.
    FONTSPEC font{1, 12, 0};
    std::vector<DrawnGlyph> drawn;
};

// Distinct characters for every set, so a choice shows which set it came from.
void SetDistinctCharacters()
{
    // The tens digit tells the set (0 plain, 1 P, 2 key signature) and the units digit the
    // accidental, so 24 can only be the key signature double flat. These are globals, and they
    // stay changed until the options are reset.
    symNatural = 1, symFlat = 2, symSharp = 3, symDblFlat = 4, symDblSharp = 5;
    symPNatural = 11, symPFlat = 12, symPSharp = 13, symPDblFlat = 14, symPDblSharp = 15;
    symKeysigNatural = 21, symKeysigFlat = 22, symKeysigSharp = 23, symKeysigDblFlat = 24, symKeysigDblSharp = 25;
}

class KeyGlyphs : public records_fixture::HookedDocumentTest {
protected:
    // The base fixture comes up first, then the options are reset so that settings from an earlier
    // test don't shift glyphs or spacing. The replaced sink is kept so that TearDown can put it
    // back.
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        ResetKeySignatureOptions();
        previous = SetKeyGlyphSink(&sink);
    }
    // This undoes SetUp in reverse. The sink is a member of the fixture, so the former one must be
    // reinstalled before the fixture is destroyed, or the global pointer would dangle.
    void TearDown() override
    {
        SetKeyGlyphSink(previous);
        ResetKeySignatureOptions();
        HookedDocumentTest::TearDown();
    }

    RecordingSink sink;
    KeyGlyphSink* previous = nullptr;
};

// The letters S, D and N stand in for the single, double and natural characters, so a result reads
// as a pattern. Only the first n elements are copied, as the rest of the buffer is uninitialized.
std::vector<uint8_t> Glyphs(int16_t amount, int16_t unit)
{
    uint8_t out[kMaxKeyAccidentalGlyphs];
    const int32_t n = BuildKeyAccidentalGlyphs(amount, unit, 'S', 'D', 'N', out);
    return std::vector<uint8_t>(out, out + n);
}

// Returns the rows in the order in which they are cancelled, which matters because a row can occur
// twice. The flag pointer is optional and is passed straight through.
std::vector<int16_t> Cancelled(uint16_t newKey, uint16_t oldKey, bool* all = nullptr)
{
    int16_t rows[64];
    const int32_t n = KeyCancellationRows(newKey, oldKey, rows, 64, all);
    return std::vector<int16_t>(rows, rows + n);
}

}  // namespace

// ---- Glyph choice ----------------------------------------------------------------------------

TEST(KeyGlyphStrings, UnitsBecomeSingleAndDoubleGlyphs)
{
    using V = std::vector<uint8_t>;
    // The amount divided by the unit gives a number of units, and the signs of both are ignored.
    // An odd count puts one single in front of the doubles: -5 with unit -1 is five units, hence
    // S, D, D.
    const struct {
        int16_t amount;
        int16_t unit;
        V glyphs;
    } cases[] = {
        {3, 1, V{'S', 'D'}},  // three semitones: sharp, double sharp
        {4, 1, V{'D', 'D'}},
        {-1, 1, V{'S'}},
        {2, 1, V{'D'}},
        {0, 1, V{'N'}},
        {6, 2, V{'S', 'D'}},  // three units of two
        {1, 2, V{}},          // less than one unit
        {1, 0, V{'S'}},       // a unit of 0 counts as 1
        {-5, -1, V{'S', 'D', 'D'}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Glyphs(c.amount, c.unit), c.glyphs) << c.amount << "/" << c.unit;
    // 127 units come to one single and 63 doubles, 64 glyphs in all. The result has to fill the
    // buffer in Glyphs exactly and must not run past it.
    EXPECT_EQ(Glyphs(127, 1).size(), size_t(kMaxKeyAccidentalGlyphs));
    // A null output buffer is answered with a count of 0.
    EXPECT_EQ(BuildKeyAccidentalGlyphs(3, 1, 1, 2, 3, nullptr), 0);
}

TEST_F(KeyGlyphs, SetsArePreferredKeySignatureThenPThenPlain)
{
    SetDistinctCharacters();
    // The sign of the amount picks flats or sharps, and zero takes the sharps. Where both flags
    // are set the key signature set wins, so -1 with both gives 22 and 24, not 12 and 14.
    const struct {
        int16_t amount;
        bool keySig;
        bool p;
        uint16_t single;
        uint16_t dbl;
    } cases[] = {
        {-1, true, true, 22, 24}, {-1, false, true, 12, 14}, {-1, false, false, 2, 4},
        {1, true, true, 23, 25},  {2, false, true, 13, 15},  {1, false, false, 3, 5},
        {0, false, false, 3, 5},
    };
    for (const auto& c : cases) {
        uint16_t single = 0;
        uint16_t dbl = 0;
        ChooseAccidentalGlyphs(&single, &dbl, c.amount, c.keySig, c.p);
        EXPECT_EQ(single, c.single) << c.amount << c.keySig << c.p;
        EXPECT_EQ(dbl, c.dbl) << c.amount << c.keySig << c.p;
    }
    EXPECT_EQ(ChooseNaturalGlyph(true, true), 21);
    EXPECT_EQ(ChooseNaturalGlyph(false, true), 11);
    EXPECT_EQ(ChooseNaturalGlyph(false, false), 1);
}

TEST_F(KeyGlyphs, ExtentsOfKeySignatureGlyphs)
{
    const struct {
        uint16_t character;
        int32_t above;
        int32_t below;
    } cases[] = {
        {220, 12, 12},                // the default double sharp
        {symKeysigSharp, 36, 36},
        {symKeysigNatural, 36, 36},
        {symKeysigFlat, 48, 12},
        {symKeysigDblFlat, 48, 12},
        {uint16_t(0x100 | 220), 12, 12},  // compared as 8-bit values
        {'x', 0, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1 makes an output that was left unwritten visible, since the unknown
        // character 'x' must actively set both values to 0.
        int32_t above = -1;
        int32_t below = -1;
        GetKeyGlyphExtents(c.character, &above, &below);
        EXPECT_EQ(above, c.above) << c.character;
        EXPECT_EQ(below, c.below) << c.character;
    }
}

// ---- Drawing one amount --------------------------------------------------------------------------

TEST_F(KeyGlyphs, PlusThreeDrawsSharpThenDoubleSharp)
{
    const KeySpec key(0);
    int32_t top = 0;
    int32_t bottom = 0;
    uint16_t first = 0;
    uint16_t fallback = 0;
    // The call passes x 100, offset 0, baseline y 50 and direction 1. Three semitones need a
    // single and a double sharp.
    const int32_t end = DrawKeyAccidental(3, 100, 0, 50, 1, false, false, true, key, &top, &bottom, nullptr, &first,
                                          &fallback);
    EXPECT_EQ(sink.Characters(), (std::vector<uint8_t>{uint8_t(symKeysigSharp), 220}));
    EXPECT_EQ(sink.drawn[0].x, 100);
    EXPECT_EQ(sink.drawn[1].x, 100 + kGlyphWidth + AccidentalGlyphSpacing);
    EXPECT_EQ(end, 100 + 2 * (kGlyphWidth + AccidentalGlyphSpacing));
    // The bounds are the widest extents of all the glyphs, with y growing upward: the sharp
    // reaches 36 each way and the double sharp only 12, so the sharp decides both.
    EXPECT_EQ(top, 50 + 36);
    EXPECT_EQ(bottom, 50 - 36);
    EXPECT_EQ(first, symKeysigSharp);
    EXPECT_EQ(fallback, symKeysigSharp);
}

TEST_F(KeyGlyphs, DirectionsLayOutFromX)
{
    const KeySpec key(0);
    const int32_t step = kGlyphWidth + AccidentalGlyphSpacing;
    // Only the rightward layout counts spacing after its last glyph. With direction -1 the answer
    // is the left edge of the first glyph, while direction 0 steps once more to the left of it.
    const struct {
        int32_t direction;
        int32_t firstX;   // where the first (single) glyph is drawn
        int32_t secondX;
        int32_t end;
    } cases[] = {
        {1, 100, 100 + step, 100 + 2 * step},
        // The last glyph ends at x, the spacing lies only between glyphs.
        {-1, 100 - 2 * kGlyphWidth - AccidentalGlyphSpacing, 100 - kGlyphWidth,
         100 - 2 * kGlyphWidth - AccidentalGlyphSpacing},
        // The last glyph starts at x.
        {0, 100 - step, 100, 100 - 2 * step},
    };
    for (const auto& c : cases) {
        sink.drawn.clear();
        // The offset of 1000 moves the drawn glyphs but is not part of the returned x, which is
        // why it is added to the expected glyph positions and not to the expected end.
        const int32_t end = DrawKeyAccidental(3, 100, 1000, 0, c.direction, false, false, false, key, nullptr,
                                              nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(sink.drawn.size(), 2u) << c.direction;
        // Leftward layouts draw from the last glyph.
        const DrawnGlyph& single = c.direction > 0 ? sink.drawn[0] : sink.drawn[1];
        const DrawnGlyph& dbl = c.direction > 0 ? sink.drawn[1] : sink.drawn[0];
        EXPECT_EQ(single.character, symSharp) << c.direction;
        EXPECT_EQ(dbl.character, symDblSharp) << c.direction;
        EXPECT_EQ(single.x, 1000 + c.firstX) << c.direction;
        EXPECT_EQ(dbl.x, 1000 + c.secondX) << c.direction;
        EXPECT_EQ(end, c.end) << c.direction;
    }
}

TEST_F(KeyGlyphs, MeasuringDrawsNothingButAnswersTheSameX)
{
    const KeySpec key(0);
    for (int32_t direction : {-1, 0, 1}) {
        sink.drawn.clear();
        const int32_t drawnEnd =
            DrawKeyAccidental(-4, 100, 0, 0, direction, false, false, true, key, nullptr, nullptr, nullptr, nullptr,
                              nullptr);
        // The list is emptied between the two calls, so that the check for no glyphs speaks of the
        // measuring call alone.
        sink.drawn.clear();
        const int32_t measuredEnd =
            DrawKeyAccidental(-4, 100, 0, 0, direction, true, false, true, key, nullptr, nullptr, nullptr, nullptr,
                              nullptr);
        EXPECT_TRUE(sink.drawn.empty()) << direction;
        EXPECT_EQ(measuredEnd, drawnEnd) << direction;
    }
}

TEST_F(KeyGlyphs, ZeroDrawsOneNaturalOfTheAskedSet)
{
    SetDistinctCharacters();
    const KeySpec key(0);
    // The first call asks for the key signature set and gets 21, the second for the P set and gets
    // 11.
    DrawKeyAccidental(0, 0, 0, 0, 1, false, false, true, key, nullptr, nullptr, nullptr, nullptr, nullptr);
    DrawKeyAccidental(0, 0, 0, 0, 1, false, true, false, key, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(sink.Characters(), (std::vector<uint8_t>{21, 11}));
}

TEST_F(KeyGlyphs, AlterationRecordBringsItsCharacterAndFont)
{
    const KeySpec key(0);
    DetailRecord20 alteration;
    InitAlterationRecord(&alteration);
    // This character replaces both the single and the double flat that -3 calls for, so the glyph
    // count stays at two while both glyphs become 'q'.
    alteration.words[4] = 'q';
    alteration.words[5] = 6;   // font id
    alteration.words[6] = 18;  // size
    alteration.words[8] = 1;   // use the font
    uint16_t first = 0;
    uint16_t fallback = 0;
    DrawKeyAccidental(-3, 0, 0, 0, 1, false, false, false, key, nullptr, nullptr, &alteration, &first, &fallback);
    ASSERT_EQ(sink.drawn.size(), 2u);
    EXPECT_EQ(sink.drawn[0].character, 'q');
    EXPECT_EQ(sink.drawn[1].character, 'q');
    EXPECT_EQ(sink.drawn[0].fontId, 6);
    EXPECT_EQ(first, 'q');
    // The fallback reports the character that would have been chosen without the record, while the
    // first glyph reports what was really drawn.
    EXPECT_EQ(fallback, symFlat);
    EXPECT_EQ(sink.font.fontId, 1);  // restored
}

TEST_F(KeyGlyphs, SymbolListDrawsItsCharactersInTheKeysFont)
{
    const uint16_t format = 2;
    // The key reaches its symbol list through its format: the attributes of format 2 name list 9,
    // and the text is stored under list 9 and amount 2. That text takes precedence over the key
    // signature glyphs the call asks for.
    int16_t attributes[6] = {0, 0, 7, 0, 9, 0};  // symbol font 7, symbol list 9
    ASSERT_TRUE(SaveOtherRecord(kKeyAttributesTag, format, 0, attributes));
    char text[10] = "ab";
    ASSERT_TRUE(SaveDetailRecord(kKeySymbolListTag, 9, 2, 0, text));
    const KeySpec key(MakeLinearKeyWord(format, 1));
    int32_t top = 0;
    int32_t bottom = 0;
    const int32_t end =
        DrawKeyAccidental(2, 10, 0, 40, 1, false, false, true, key, &top, &bottom, nullptr, nullptr, nullptr);
    ASSERT_EQ(sink.drawn.size(), 2u);
    EXPECT_EQ(sink.Characters(), (std::vector<uint8_t>{'a', 'b'}));
    EXPECT_EQ(sink.drawn[0].fontId, 7);
    EXPECT_EQ(sink.font.fontId, 1);
    // The letters have no known extents, so top and bottom both stay on the baseline at 40.
    EXPECT_EQ(top, 40);
    EXPECT_EQ(bottom, 40);
    EXPECT_EQ(end, 10 + 2 * (kGlyphWidth + AccidentalGlyphSpacing));

    // An amount without a string draws nothing and leaves x.
    sink.drawn.clear();
    EXPECT_EQ(DrawKeySymbolList(5, 10, 0, 40, 3, 1, 9, false, key, nullptr, nullptr), 10);
    EXPECT_TRUE(sink.drawn.empty());
}

// ---- Cancellation ------------------------------------------------------------------------------------

TEST_F(KeyGlyphs, RowsThatAChangeCancels)
{
    using V = std::vector<int16_t>;
    // The low byte of a key is a signed count, so 0x00FD is three flats. Going from nine sharps to
    // five cancels the sixth to the ninth, and past row 7 the walk starts over: 6, 7, 1, 2.
    const struct {
        uint16_t newKey;
        uint16_t oldKey;
        V rows;
        bool all;
    } cases[] = {
        {0x0002, 0x0004, V{3, 4}, false},            // four sharps to two: the third and fourth
        {0x00FD, 0x0002, V{1, 2}, true},             // two sharps to three flats: both
        {0x0004, 0x0002, V{}, false},                // more sharps: nothing
        {0x0000, 0x00FB, V{1, 2, 3, 4, 5}, true},    // to no accidentals
        {0x0102, 0x0004, V{1, 2, 3, 4}, true},       // another format
        {0x0003, 0x0003, V{}, false},
        {0x0000, 0x0000, V{}, false},                // nothing to cancel
        {0x0001, 0x0009, V{1, 2, 3, 4, 5, 6, 7, 1, 2}, true},  // a whole round apart: all, coming round
        {0x0005, 0x0009, V{6, 7, 1, 2}, false},                  // the walk comes round past the steps
        {0x00FF, 0x0009, V{1, 2, 3, 4, 5, 6, 7, 1, 2}, true},
    };
    for (const auto& c : cases) {
        // The flag starts as the opposite of the expected value, so the check passes only if the
        // call writes it. Where no row is cancelled its value is not tested.
        bool all = !c.all;
        EXPECT_EQ(Cancelled(c.newKey, c.oldKey, &all), c.rows) << std::hex << c.oldKey << " to " << c.newKey;
        if (!c.rows.empty()) {
            EXPECT_EQ(all, c.all) << std::hex << c.oldKey << " to " << c.newKey;
        }
    }
}

TEST_F(KeyGlyphs, CountsOfTwiceTheStepsOrMoreCancelEachAccidentalOnce)
{
    // Nine sharps list rows 1 and 2 twice, but from 14 on each row comes once. The values include
    // 127 and -128, the ends of a signed byte.
    for (int16_t count : {14, 20, 127, -14, -128}) {
        bool all = false;
        const auto rows = Cancelled(0x4001, MakeLinearKeyWord(0, count), &all);
        EXPECT_TRUE(all) << count;
        EXPECT_EQ(rows, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7})) << count;
    }
}

TEST_F(KeyGlyphs, CancellationDrawsNaturalsAtTheClefsPlaces)
{
    SetClefBasePosition(0, -10);
    KeyCancellationSpacing = 6;
    ERECT bounds;
    // One staff position is half of this, 12 units. The third sharp lies at position -10 + 7 + 4 =
    // 1, so its y is 1012; the fourth lies at -2, so its y is 976.
    const int32_t stepHeight = 24;
    const int32_t end = DrawKeyCancellation(0x0002, 0x0004, 200, 1000, 0, false, stepHeight, &bounds);
    ASSERT_EQ(sink.drawn.size(), 2u);
    EXPECT_EQ(sink.Characters(), (std::vector<uint8_t>{uint8_t(symKeysigNatural), uint8_t(symKeysigNatural)}));
    // The third sharp (G, an octave up on the treble clef) and the fourth (D).
    const int32_t yG = 1000 + stepHeight * (-10 + 7 + 4) / 2;
    const int32_t yD = 1000 + stepHeight * (-10 + 7 + 1) / 2;
    EXPECT_EQ(sink.drawn[0].y, yG);
    EXPECT_EQ(sink.drawn[1].y, yD);
    const int32_t advance = kGlyphWidth + AccidentalGlyphSpacing + KeyCancellationSpacing;
    EXPECT_EQ(sink.drawn[0].x, 200);
    EXPECT_EQ(sink.drawn[1].x, 200 + advance);
    EXPECT_EQ(end, 200 + 2 * advance);
    // Bounds are held in 64ths of the drawing unit. The right edge includes the spacing after the
    // last natural, since it equals the returned x.
    EXPECT_EQ(bounds.left, 200 * 64);
    EXPECT_EQ(bounds.right, end * 64);
    EXPECT_EQ(bounds.top, (yG + 36) * 64);
    EXPECT_EQ(bounds.bottom, (yD - 36) * 64);
}

TEST_F(KeyGlyphs, CancellationWithNothingToCancelLeavesX)
{
    // The rectangle is filled with other values beforehand, so the checks show that left and right
    // are set to x even when nothing is drawn.
    ERECT bounds(1, 2, 3, 4);
    EXPECT_EQ(DrawKeyCancellation(0x0004, 0x0002, 77, 0, 0, false, 24, &bounds), 77);
    EXPECT_TRUE(sink.drawn.empty());
    EXPECT_EQ(bounds.left, 77 * 64);
    EXPECT_EQ(bounds.right, 77 * 64);
    EXPECT_EQ(DrawKeyCancellation(0x0000, 0x0000, 77, 0, 0, false, 24, nullptr), 77);
    // A clef outside the table is read as clef 0, not past it.
    EXPECT_GT(DrawKeyCancellation(0x0000, 0x0003, 77, 0, 99, false, 24, nullptr), 77);
}

TEST_F(KeyGlyphs, CancellationSkipsRowsTheNewKeyKeepsAsTheyAre)
{
    // A format whose second accidental has no amount: nine and five sharps
    // agree on row 2 and differ on row 1.
    const uint16_t format = 2;
    int16_t amounts[6] = {1, 0, 1, 1, 1, 1};
    ASSERT_TRUE(SaveOtherRecord(kAcciAmountSharpsTag, format, 0, amounts));
    const uint16_t oldKey = MakeLinearKeyWord(format, 9);
    const uint16_t newKey = MakeLinearKeyWord(format, 5);
    // The row list still contains row 2, because it goes by counts alone. The row is dropped
    // later, while drawing, when its amounts in both keys are compared.
    EXPECT_EQ(Cancelled(newKey, oldKey), (std::vector<int16_t>{6, 7, 1, 2}));
    DrawKeyCancellation(newKey, oldKey, 0, 0, 0, false, 24, nullptr);
    const KeySpec old(oldKey);
    std::vector<int32_t> ys;
    for (const DrawnGlyph& g : sink.drawn)
        ys.push_back(g.y);
    // This repeats the placement rule for clef 0 with a base y of 0. The old key supplies the
    // rows, since its accidentals are the ones being cancelled.
    const auto yOf = [&](int32_t row) {
        const KeySigAccidental* r = old.GetAccidentalRow(row);
        return 24 * (GetClefBasePosition(0) + r->clefOctave[0] * 7 + r->step) / 2;
    };
    EXPECT_EQ(ys, (std::vector<int32_t>{yOf(6), yOf(7), yOf(1)}));
}

}  // namespace key_glyphs_test
