// Articulations on entries: the side an automatic rule picks, the flipped
// symbol, the staff rules, and the copied runs of vertical and horizontal
// copy modes read back from the recorded display list.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "../records/records_fixture.h"
#include "velmar/view/view_position.h"
#include "support/recorded_drawing.h"
#include "velmar/entry/tentry.h"
#include "velmar/entrydraw/entry_articulations.h"
#include "velmar/reports/entry_report.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"

namespace entry_articulations_test {

// Checks articulation placement as plain arithmetic first, then drawing through a recorded display
// list, then drawing from assignments stored in a document. ArticTestDef, ArticTestRect and
// ArticPlace fix the inputs, so every expected number follows from one rectangle, one note pair
// and small offsets. Drawing tests create a RecordedDrawing before the call and read the
// characters from it afterwards. Font scaling and the output kind live in GlobalGState, so tests
// that change them must put them back.
constexpr int16_t kArticTestMusicFont = 40;

// A rectangle from 40 to 100 VVPU high, in 1/64 VVPU.
ERECT ArticTestRect()
{
    // The order is left, top, right, bottom. Heights grow upward, so the top, 100, is greater than
    // the bottom, 40.
    return ERECT{90 * 64, 100 * 64, 110 * 64, 40 * 64};
}

// The flag word carries the placement rule in its low bits together with the option bits, so
// callers can combine both in one argument.
ArticDef ArticTestDef(uint16_t flag)
{
    ArticDef def;
    def.flag = flag;
    // The main and flipped symbols are different characters, so a drawn character tells which one
    // was chosen.
    def.efxSymbolMain = 'x';
    // The size is in the high byte and the font id in the low byte. At 100 % scaling the size, 24,
    // is also the step between copied characters.
    def.sizeFontMain = uint16_t((24 << 8) | kArticTestMusicFont);
    def.efxSymbolFlipped = 'y';
    def.sizeFontFlipped = def.sizeFontMain;
    return def;
}

struct ArticPlaced {
    int32_t x;
    int32_t y;
    bool flipped;
};

// Runs only the placement for an entry at x 100 with its top note at 60 and its bottom note at 40.
// The fixed posadd of 5 makes the expected x 105 before any symbol offsets.
ArticPlaced ArticPlace(const ArticDef& def, int16_t noteadd, bool stemUp, int32_t stemSide = kArticStemSideFree)
{
    ArticAssign assign;
    assign.noteadd = noteadd;
    assign.posadd = 5;
    const ERECT rect = ArticTestRect();
    ArticPlaced p{};
    p.flipped = CalcArticulationPosition(def, assign, 100, 60, 40, 0, stemUp, 0, 0, 0, &p.x, &p.y, &rect, stemSide);
    return p;
}

// Gives each test a drawing surface with the music font defined and output begun. The ASSERTs in
// SetUp stop a test whose surface is not ready from going on to draw.
class EntryArticulationDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface = std::make_unique<MusicSurface>(600, 400, kArticTestMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        GlobalGState.SetFontScaling(100.0f, true);
    }
    void TearDown() override
    {
        // Some tests shrink the font scaling, so it goes back to 100 % here. Output is ended
        // before the surface is released.
        GlobalGState.SetFontScaling(100.0f, true);
        surface->EndOutput();
        surface.reset();
    }
    // Draws one assignment for an entry at x 100 whose notes lie at `top`
    // and 0; answers the drawn characters.
    static std::vector<const DLDATA_DRAWCHAR*> Draw(RecordedDrawing& recorded, const ArticDef& def,
                                                   const ArticAssign& assign, int32_t top, uint8_t* reported)
    {
        // The bottom note is fixed at 0, so `top` alone gives the height a vertical run has to
        // fill: 48 at a step of 24 is two characters.
        const ERECT rect = ArticTestRect();
        *reported = DrawArticulation(def, assign, 100, top, 0, true, 0, 0, 0, 0, 0, 0, &rect, nullptr, nullptr,
                                     nullptr, kArticStemSideFree);
        return recorded.Chars();
    }

    std::unique_ptr<MusicSurface> surface;
};

}  // namespace entry_articulations_test

using namespace entry_articulations_test;

TEST(EntryArticulationPosition, AutomaticRulesPickTheSideOfTheRectangle)
{
    // The stem side matters only to some rules. Rules 4 and 5 are given one, down yielding 30 and
    // up yielding 110, while rule 6 is left without one and falls back to the notehead side.
    struct Case {
        uint16_t rule;
        bool stemUp;
        int32_t stemSide;
        int32_t y;
    };
    // Above is the rectangle's top + 10 (110), below its bottom - 10 (30).
    const Case cases[] = {
        {0, true, kArticStemSideFree, 30},   // notehead side of a stem-up note: below
        {0, false, kArticStemSideFree, 110}, // of a stem-down note: above
        {1, true, kArticStemSideFree, 110},  // stem side
        {1, false, kArticStemSideFree, 30},
        {2, false, kArticStemSideFree, 110},
        {3, true, kArticStemSideFree, 50},   // the bottom edge plus the offset
        {4, true, kArticStemSideDown, 30},
        {5, false, kArticStemSideUp, 110},
        {6, true, kArticStemSideFree, 30},   // no stem side: as rule 0
    };
    for (const Case& c : cases) {
        // The rule number is ORed into the flags beside the automatic placement bit.
        const ArticPlaced p = ArticPlace(ArticTestDef(uint16_t(kArticDefAutoPlace | c.rule)), 10, c.stemUp, c.stemSide);
        EXPECT_EQ(p.y, c.y) << c.rule << " " << c.stemUp;
        // Rules choose only the height; x stays at the entry's 100 plus posadd 5.
        EXPECT_EQ(p.x, 105) << c.rule;
    }
}

TEST(EntryArticulationPosition, WithoutAutomaticPlacementTheNoteGivesTheHeight)
{
    // Without the automatic bit the rectangle plays no part: 40 + 7 = 47 from the bottom note and
    // 60 + 7 = 67 from the top one.
    EXPECT_EQ(ArticPlace(ArticTestDef(0), 7, true).y, 47);                     // bottom note + 7
    EXPECT_EQ(ArticPlace(ArticTestDef(kArticDefFromTopNote), 7, true).y, 67);  // top note + 7
}

TEST(EntryArticulationPosition, TheFlippedSymbolTakesItsOwnOffsets)
{
    ArticDef def = ArticTestDef(uint16_t(kArticDefAutoPlace | kArticDefFlipBelow));
    // The two pairs of offsets differ in both directions, so using the wrong pair changes x as
    // well as y.
    def.xoffset = 1;
    def.yoffset = 1;
    def.x2offset = 3;
    def.y2offset = -2;
    // The side is settled before the symbol's offsets are added: 40 - 10 = 30 is below the bottom
    // note, so the flipped pair applies, giving x 105 + 3 = 108 and y 30 - 2 = 28. For the
    // stem-down note, 110 is not below, and the main pair gives 106 and 111.
    const ArticPlaced below = ArticPlace(def, 10, true);  // 30, under the bottom note at 40
    EXPECT_TRUE(below.flipped);
    EXPECT_EQ(below.x, 108);
    EXPECT_EQ(below.y, 28);
    const ArticPlaced above = ArticPlace(def, 10, false);  // 110: main symbol
    EXPECT_FALSE(above.flipped);
    EXPECT_EQ(above.x, 106);
    EXPECT_EQ(above.y, 111);
}

TEST(EntryArticulationPosition, StaffRulesMoveOutOfTheStaffOrIntoASpace)
{
    // Five lines from 0 down to -96, 24 apart: limits 12 and -108.
    struct Case {
        // The rectangle's edges matter only when keepOutside is true; the other rows pass 0 for
        // both.
        int32_t y;
        int32_t rectTop;
        int32_t rectBottom;
        bool keepOutside;
        int32_t expected;
    };
    // The staff's middle is -48. A rectangle from -60 to -30 has its middle at -45, just above, so
    // the symbol goes under the staff; one from -70 to -40 has it at -55 and sends the symbol
    // over. In the third row the rectangle ends at -120, below the limit of -108, so the result is
    // half a space under that edge: -120 - 12 = -132. Without keepOutside, -48 lies on a line and
    // moves down to -60, while -40 lies between -24 and -48 and moves to -36.
    const Case cases[] = {
        {-48, -30, -60, true, -108},  // rectangle's middle above: under the staff
        {-48, -40, -70, true, 12},    // middle below: over the staff
        {-48, 40, -120, true, -132},  // a rectangle past the edge wins
        {-48, 0, 0, false, -60},      // on a line below the reference: the space under it
        {-40, 0, 0, false, -36},      // inside a space: its middle
        {0, 0, 0, false, 12},         // on the reference line: the space above
        {20, 0, 0, false, 20},        // outside the limits: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyArticulationStaffRules(c.y, c.rectTop, c.rectBottom, 12, -108, 0, 24, c.keepOutside), c.expected)
            << c.y << " " << c.keepOutside;
}

TEST_F(EntryArticulationDrawing, AVerticalCopyDrawsOneCharacterPerStepDownToTheBottomNote)
{
    RecordedDrawing recorded;
    ArticAssign assign;
    // Neither 0 nor 1, so the check at the end cannot pass on the starting value.
    uint8_t reported = 9;
    const auto chars = Draw(recorded, ArticTestDef(kArticDefCopyVertical | kArticDefReported), assign, 48, &reported);
    ASSERT_EQ(chars.size(), 2u);
    // The first character is the higher one; the run goes down by the scaled font size and keeps
    // its x.
    EXPECT_FLOAT_EQ(chars[0]->y - chars[1]->y, 24.0f);
    EXPECT_FLOAT_EQ(chars[0]->x, chars[1]->x);
    EXPECT_EQ(reported, 1);
}

TEST_F(EntryArticulationDrawing, AVerticalCopyWhoseStepRoundsToZeroStillEnds)
{
    // 0.24 rounds to 0, and a run that moved by that amount would never reach the bottom note. A
    // step of one unit takes its place, so a height of 48 gives 48 characters.
    GlobalGState.SetFontScaling(1.0f, true);  // 24 x 1 % rounds to 0
    RecordedDrawing recorded;
    ArticAssign assign;
    uint8_t reported = 9;
    const auto chars = Draw(recorded, ArticTestDef(kArticDefCopyVertical), assign, 48, &reported);
    EXPECT_EQ(chars.size(), 48u);  // one VVPU per copy
    EXPECT_EQ(reported, 0);
}

TEST_F(EntryArticulationDrawing, AHorizontalCopyFillsItsLengthAndEnds)
{
    RecordedDrawing recorded;
    ArticAssign assign;
    // The length to fill. At 24 per character, four cover 96, so a fifth is needed to pass 100.
    assign.posadder = 100;
    ArticDef def = ArticTestDef(kArticDefCopyHorizontal);
    // Ending must not depend on where a drawn character finishes, since this offset puts that
    // point behind the start each time.
    def.xoffset = -200;  // every character ends left of where it began
    uint8_t reported = 0;
    const auto chars = Draw(recorded, def, assign, 48, &reported);
    // The run does not advance by itself: 24 VVPU per character.
    EXPECT_EQ(chars.size(), 5u);
}

TEST_F(EntryArticulationDrawing, AScreenOnlyArticulationIsLeftOutOfOtherOutput)
{
    const uint16_t kept = GlobalGState.outputKind;
    // Bit 0 of the output kind marks the screen. With it cleared, a screen-only articulation is
    // neither drawn nor reported, although its reported flag is set.
    GlobalGState.outputKind = uint16_t(kept & ~1u);
    RecordedDrawing recorded;
    ArticAssign assign;
    uint8_t reported = 9;
    const auto chars = Draw(recorded, ArticTestDef(kArticDefScreenOnly | kArticDefReported), assign, 48, &reported);
    GlobalGState.outputKind = kept;
    EXPECT_TRUE(chars.empty());
    EXPECT_EQ(reported, 0);
}

TEST_F(EntryArticulationDrawing, AMissingDefinitionDrawsNothing)
{
    RecordedDrawing recorded;
    ArticAssign assign;
    // No definition is stored under this number, so the lookup by id fails and the call answers 0
    // without drawing.
    assign.imrkdef = 77;
    const ERECT rect = ArticTestRect();
    EXPECT_EQ(DrawArticulationById(assign, 100, 48, 0, true, 0, 0, 0, 0, 0, 0, &rect, nullptr, nullptr, nullptr,
                                   kArticStemSideFree),
              0);
    EXPECT_EQ(recorded.Count(), 0);
}

TEST_F(EntryArticulationDrawing, ASingleSymbolIsDrawnWhereThePlacementPutsIt)
{
    RecordedDrawing recorded;
    ArticAssign assign;
    assign.noteadd = 10;
    STVLIST<ERECT> rects;
    const ERECT rect = ArticTestRect();
    // With rule 0 and the stem up, the symbol goes below the rectangle, at 40 - 10 = 30. The list
    // passed in gains one rectangle for the one symbol.
    DrawArticulation(ArticTestDef(kArticDefAutoPlace), assign, 100, 60, 40, true, 0, 0, 0, 0, 0, 0, &rect, &rects,
                     nullptr, nullptr, kArticStemSideFree);
    const auto chars = recorded.Chars();
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0]->character, uint32_t('x'));
    EXPECT_FLOAT_EQ(chars[0]->x, 100.0f);
    EXPECT_FLOAT_EQ(chars[0]->y, 30.0f);  // under the stem-up note
    ASSERT_EQ(rects.GetCount(), 1);
    EXPECT_FALSE(rects[0].IsEmpty());
}

namespace entry_articulations_test {

constexpr int16_t kArticDocTextFont = 7;

// Stores definitions and assignments as document records, so DrawEntryArticulations has to find
// them through the entry number instead of being handed them. The surface uses the same text font
// id as the stored definition.
class EntryArticulationRecords
    : public records_fixture::DrawingTest<records_fixture::HookedDocumentTest> {
protected:
    EntryArticulationRecords() : DrawingTest(600, 200, kArticDocTextFont) {}

    // Definition 1 puts an 'x' 10 above the entry rectangle; the entry has
    // one shown and one hidden assignment of it.
    static TENTRY StoreEntry(int32_t entryNumber, bool note)
    {
        // Rule 2 puts the symbol above, so the expected heights do not hang on the stem direction.
        ArticDef def = ArticTestDef(uint16_t(kArticDefAutoPlace | 2));
        def.sizeFontMain = uint16_t((12 << 8) | kArticDocTextFont);
        // Saved under 1, the number both assignments name in imrkdef; the two must agree for the
        // symbol to be found.
        EXPECT_TRUE(def.Save(1));
        ArticAssign shown;
        shown.imrkdef = 1;
        shown.noteadd = 10;
        // A copy of the shown assignment, moved 50 to the right, so the two differ only in x and
        // in being hidden.
        ArticAssign hidden = shown;
        hidden.flags = kArticAssignHidden;
        hidden.posadd = 50;
        EXPECT_GE(shown.Create(entryNumber), 0);
        EXPECT_GE(hidden.Create(entryNumber), 0);
        TENTRY entry;
        entry.entryNumber = entryNumber;
        entry.flags = 0x80000000u | 0x00200000u | (note ? 0x40000000u : 0u);
        entry.xPos = 100;
        entry.noteY[0] = -40;
        // A rest gets no notes, but noteY[0] still holds the height it is placed against.
        entry.SetNoteCount(note ? 1 : 0);
        entry.noteY[0] = -40;
        return entry;
    }
};

}  // namespace entry_articulations_test

TEST_F(EntryArticulationRecords, AHiddenAssignmentIsDrawnOnlyOnScreen)
{
    const TENTRY entry = StoreEntry(5, true);
    // Its top is at 0, so the expected height is simply the assignment's noteadd of 10.
    const ERECT rect{90 * 64, 0, 110 * 64, -60 * 64};
    ViewPosition position;
    const uint16_t kept = GlobalGState.outputKind;
    for (bool screen : {false, true}) {
        // Only bit 0 is changed; the other bits stay as they were. The hidden assignment adds both
        // a character and a rectangle when the bit is set.
        GlobalGState.outputKind = uint16_t(screen ? (kept | 1u) : (kept & ~1u));
        RecordedDrawing recorded;
        STVLIST<ERECT> rects;
        DrawEntryArticulations(position, entry, &rect, &rects, nullptr);
        EXPECT_EQ(recorded.Chars().size(), screen ? 2u : 1u) << screen;
        EXPECT_EQ(rects.GetCount(), screen ? 2 : 1) << screen;
        ASSERT_FALSE(recorded.Chars().empty());
        EXPECT_FLOAT_EQ(recorded.Chars()[0]->y, 10.0f);  // above the rectangle's top
    }
    GlobalGState.outputKind = kept;
}

TEST_F(EntryArticulationRecords, ARestIsPlacedAgainstItsPoint)
{
    const TENTRY rest = StoreEntry(6, false);
    // Far from the rest on purpose: placing against this rectangle would give 510, while the
    // rest's own height gives -40 + 10 = -30.
    const ERECT ignored{0, 500 * 64, 10, 400 * 64};
    ViewPosition position;
    RecordedDrawing recorded;
    DrawEntryArticulations(position, rest, &ignored, nullptr, nullptr);
    // One character for two assignments: the hidden one is left out, which relies on the output
    // not being the screen here.
    ASSERT_EQ(recorded.Chars().size(), 1u);
    EXPECT_FLOAT_EQ(recorded.Chars()[0]->y, -30.0f);  // the rest's y plus 10
}

TEST_F(EntryArticulationRecords, EntriesThatDoNotShowArticulationsDrawNone)
{
    TENTRY entry = StoreEntry(7, true);
    // The assignments stay stored under this entry, so the empty result comes from clearing this
    // layout bit.
    entry.layoutFlags = uint16_t(entry.layoutFlags & ~0x0008);
    const ERECT rect{90 * 64, 0, 110 * 64, -60 * 64};
    RecordedDrawing recorded;
    DrawEntryArticulations(ViewPosition{}, entry, &rect, nullptr, nullptr);
    EXPECT_TRUE(recorded.Chars().empty());
}

TEST_F(EntryArticulationDrawing, TheReportKeepsHowTheArticulationWasDrawn)
{
    struct Case {
        const char* name;
        uint16_t flags;
        bool copied;
    };
    // Both ways of drawing must leave exactly one report object, even when a run consists of
    // several characters.
    const Case cases[] = {
        {"single symbol", kArticDefAutoPlace | kArticDefReported, false},
        {"vertical run", kArticDefCopyVertical | kArticDefReported, true},
    };
    for (const Case& c : cases) {
        RecordedDrawing recorded;
        ArticAssign assign;
        assign.imrkdef = 3;
        assign.noteadd = 10;
        const ERECT rect = ArticTestRect();
        ENTREPORT report;
        // Scaling is 80 % only while drawing and back to 100 % before the checks, so finding 80 in
        // the report shows that it was captured at drawing time.
        GlobalGState.SetFontScaling(80.0f, true);
        // Staff 2, measure 7 and articulation index 4 are all different, so mixing them up in the
        // report would show.
        DrawArticulation(ArticTestDef(c.flags), assign, 100, 60, 40, true, 2, 7, 0, 0, 4, 0, &rect, nullptr,
                         &report, nullptr, kArticStemSideFree);
        GlobalGState.SetFontScaling(100.0f, true);
        const auto chars = recorded.Chars();
        ASSERT_FALSE(chars.empty()) << c.name;
        ASSERT_EQ(report.noteTable.articulations.size(), 1u) << c.name;
        const Articulation_Object& drawn = report.noteTable.articulations[0];
        EXPECT_EQ(drawn.staff, 2) << c.name;
        EXPECT_EQ(drawn.measure, 7) << c.name;
        EXPECT_EQ(drawn.articulationIndex, 4) << c.name;
        EXPECT_EQ(drawn.recordWord, 3) << c.name;
        EXPECT_EQ(drawn.copiedRun, c.copied ? 1 : 0) << c.name;
        EXPECT_EQ(drawn.flipped, 0) << c.name;
        // The first symbol's origin and the scales in force when it was drawn.
        EXPECT_EQ(drawn.drawState.x, int32_t(chars[0]->x) * 64) << c.name;
        // The report holds 1/64 units while the recorded character holds whole ones, hence the
        // factor.
        EXPECT_EQ(drawn.drawState.y, int32_t(chars[0]->y) * 64) << c.name;
        EXPECT_FLOAT_EQ(drawn.drawState.scales.font, 80.0f) << c.name;
        // A copy keeps all of it.
        const Articulation_Object copy(drawn);
        // Compares the whole draw state, so a field lost in copying shows up here.
        EXPECT_TRUE(copy.drawState == drawn.drawState) << c.name;
        EXPECT_EQ(copy.copiedRun, drawn.copiedRun) << c.name;
    }
}
