// Smart-shape drawing contexts: the connection each end reports, flipping a
// connection to the other side, the connection tables and their reset, the
// tab slide's choice of direction and connections, and finding the layer of
// an end's entry.
#include <gtest/gtest.h>

#include <vector>

#include "smart_shape_document.h"
#include "velmar/options/smart_shape_connection_tables.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/shapes/smart_shape_style_pairs.h"
#include "velmar/shapes/smart_shape_context.h"
#include "support/tracker_cells.h"

namespace smart_shape_contexts_test {

// An entry report with one note per (id, y, step, alteration, side).
struct ContextNote {
    int16_t id;
    int32_t y;
    int16_t step;
    int16_t alteration;
    int16_t side;
};
// Builds a report with note data only, no rectangles or stem. That is enough for choosing
// connections and for finding a layer, which go by heights, pitches, sides and entry data.
ENTREPORT ContextReport(int32_t entry, std::initializer_list<ContextNote> notes)
{
    ENTREPORT report;
    report.entryNumber = entry;
    for (const ContextNote& n : notes) {
        NOTEREPORT note;
        note.noteId = n.id;
        note.noteOffsetY = n.y;
        note.sideWords[0] = n.step;
        note.sideWords[1] = n.alteration;
        note.side = n.side;
        report.noteTable.push_back(note);
    }
    // Taken from the finished table, since the report keeps its note count separately.
    report.noteCount = int16_t(report.noteTable.size());
    return report;
}

}  // namespace smart_shape_contexts_test

using namespace smart_shape_contexts_test;

// End -1 asks only which side the shape lies on: direction -1 gives below, 0 gives none, and
// pointCode is not touched. The outputs are preset so that an unwritten field can be told from a
// written one.
TEST(SmartShapeContexts, EndMinusOneAnswersTheSideOnly)
{
    SSDRAWCONTEXT_SLUR slur(-1, 2, 3);
    SSCONNECTION out{0, 77};
    slur.GetEndConnection(out, -1);
    EXPECT_EQ(out.side, kSsConnectBelow);
    EXPECT_EQ(out.pointCode, 77) << "no row is looked up for end -1";

    slur.direction = 0;
    out = {kSsConnectAbove, 77};
    slur.GetEndConnection(out, -1);
    EXPECT_EQ(out.side, kSsConnectNone);

    // A direction that is none of -1, 0, +1 leaves the side as it was.
    slur.direction = 5;
    // End 0 is a real end, so its row is looked up, yet the side is still decided by the direction
    // alone and an unknown direction writes nothing.
    out = {kSsConnectAbove, 0};
    slur.GetEndConnection(out, 0);
    EXPECT_EQ(out.side, kSsConnectAbove);
}

// Calls each family through the base class pointer and compares the code found with the row its
// connection index selects. The slur, for example, has start kind 2 and end kind 11, whose rows
// hold codes 5 and 4. Glissando and the word extension's start rely on their default indexes.
TEST(SmartShapeContexts, EachFamilyLooksUpItsEndsInItsOwnTable)
{
    ResetSmartShapeConnectionTables();
    SSDRAWCONTEXT_SLUR slur(1, 2, 11);
    SSDRAWCONTEXT_GLISSANDO glissando;
    SSDRAWCONTEXT_BENDCURVE bend;
    bend.startConnection = 6;
    bend.endConnection = 3;
    SSDRAWCONTEXT_WORDEXT wordExt;
    wordExt.endConnection = 5;
    SSDRAWCONTEXT_TABSLIDE slide;
    slide.startConnection = 12;
    slide.endConnection = 9;
    SSDRAWCONTEXT_HYPHEN hyphen;
    const struct {
        const SSDRAWCONTEXT* context;
        int16_t end;
        int32_t code;
    } cases[] = {
        {&slur, 0, 5},  {&slur, 1, 4},      {&glissando, 0, 13}, {&glissando, 1, 12}, {&bend, 0, 9},
        {&bend, 1, 0},  {&wordExt, 0, 16},  {&wordExt, 1, 19},   {&slide, 0, 9},      {&slide, 1, 8},
        {&hyphen, 0, -5}, {&hyphen, 1, -5},
    };
    for (const auto& c : cases) {
        SSCONNECTION out{0, -5};
        c.context->GetEndConnection(out, c.end);
        EXPECT_EQ(out.pointCode, c.code) << "kind " << c.context->kind << " end " << c.end;
    }
    SSCONNECTION out;
    slur.GetEndConnection(out, 0);
    EXPECT_EQ(out.side, kSsConnectAbove);
}

// Side 0x100 is below and 0x200 above. Flipping swaps codes 1 and 3, 4 and 7, 5 and 6, that is,
// the top point for the bottom point at the same x. A code that does not belong to its side, no
// side at all, or both side bits together returns false and leaves the connection unchanged.
TEST(SmartShapeContexts, FlipTurnsBelowIntoAboveAndBack)
{
    const struct {
        SSCONNECTION in;
        SSCONNECTION out;
        bool flipped;
    } cases[] = {
        {{0x100, 3}, {0x200, 1}, true}, {{0x100, 6}, {0x200, 5}, true}, {{0x100, 7}, {0x200, 4}, true},
        {{0x200, 1}, {0x100, 3}, true}, {{0x200, 4}, {0x100, 7}, true}, {{0x200, 5}, {0x100, 6}, true},
        {{0x200, 2}, {0x200, 2}, false}, {{0x100, 1}, {0x100, 1}, false}, {{0, 3}, {0, 3}, false},
        {{0x300, 3}, {0x300, 3}, false},
    };
    for (const auto& c : cases) {
        SSCONNECTION connection = c.in;
        EXPECT_EQ(FlipConnection(connection), c.flipped) << c.in.side << "/" << c.in.pointCode;
        EXPECT_EQ(connection, c.out) << c.in.side << "/" << c.in.pointCode;
    }
}

// The second argument picks the end whose row is compared. The code must be equal in every case,
// while the side counts only when the connection asked for names one: {0x100, 3} fits the slur
// with direction -1 but not the one with direction 1.
TEST(SmartShapeContexts, MatchingWithSideZeroAcceptsEitherSide)
{
    ResetSmartShapeConnectionTables();
    SSDRAWCONTEXT_SLUR below(-1, 4, 1);  // kind 4: code 3
    SSDRAWCONTEXT_SLUR above(1, 4, 1);
    EXPECT_TRUE(below.MatchesConnection({0, 3}, 0));
    EXPECT_TRUE(above.MatchesConnection({0, 3}, 0));
    EXPECT_TRUE(below.MatchesConnection({0x100, 3}, 0));
    EXPECT_FALSE(above.MatchesConnection({0x100, 3}, 0));
    EXPECT_FALSE(below.MatchesConnection({0, 1}, 0));
    // End 1 uses kind 1, whose code is 1, so the connection that failed for end 0 on its code fits
    // here.
    EXPECT_TRUE(below.MatchesConnection({0x100, 1}, 1));
}

// Among codes 0 to 11 the sense is 1 for points on an upper edge and -1 for points on a lower one,
// changing every two codes. From 12 on, and for negative codes, there is no such edge and the
// sense is 0.
TEST(SmartShapeContexts, PointSenseByCode)
{
    const int32_t expected[] = {1, 1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int32_t code = 0; code < int32_t(std::size(expected)); ++code)
        EXPECT_EQ(GetConnectionPointSense(code), expected[code]) << code;
    EXPECT_EQ(GetConnectionPointSense(-1), 0);
}

TEST(SmartShapeContexts, ResettingTheSlurTableRestoresItsTwentyNineRows)
{
    // Every row is spoiled first, so a row that the reset skipped would keep its 99s and fail the
    // comparison below.
    for (SSCONNECTROW& row : SlurConnectionTable)
        row = {99, 99, 99};
    ResetSlurConnectionTable();
    for (int32_t kind = 0; kind < kSlurConnectionRows; ++kind) {
        SSCONNECTROW row;
        GetSlurConnection(kind, row);
        EXPECT_EQ(row, DefaultSlurConnectionTable[kind]) << kind;
    }
    // The loop compares only with the default table, so a wrong default would pass it. These
    // literal rows check the defaults themselves. A row holds the code, then the x and y offsets:
    // the first lies 12 above an upper point, the last 8 below a lower one.
    const SSCONNECTROW first{1, 0, 12};
    const SSCONNECTROW last{3, 0, -8};
    EXPECT_EQ(SlurConnectionTable[0], first);
    EXPECT_EQ(SlurConnectionTable[28], last);
    // Different kinds may hold equal rows. They are still separate rows, so changing one must not
    // be expected to change its twin.
    const std::pair<int, int> same[] = {{0, 1}, {2, 8}, {3, 9}, {4, 5}};
    for (const auto& [a, b] : same)
        EXPECT_EQ(SlurConnectionTable[a], SlurConnectionTable[b]) << a << " and " << b;
}

// Samples rows from each of the other tables through its own lookup function. In the tab slide
// rows shown, the even kinds are starts with x offset 6 and the odd kinds are ends with -6, so
// both ends move inward, toward each other.
TEST(SmartShapeContexts, TheOtherTablesHaveTheirFactoryRows)
{
    ResetSmartShapeConnectionTables();
    const struct {
        void (*lookup)(int32_t, SSCONNECTROW&);
        int32_t kind;
        SSCONNECTROW row;
    } cases[] = {
        {GetTabSlideConnection, 0, {13, 6, 0}},   {GetTabSlideConnection, 17, {12, -6, 0}},
        {GetTabSlideConnection, 10, {10, 6, 0}},  {GetTabSlideConnection, 11, {8, -6, 0}},
        {GetTabSlideConnection, 14, {9, 6, 0}},   {GetTabSlideConnection, 13, {11, -6, 0}},
        {GetGlissandoConnection, 1, {12, -8, 0}}, {GetBendCurveConnection, 7, {9, 36, 40}},
        {GetBendCurveConnection, 3, {0, 0, 4}},   {GetWordExtConnection, 0, {16, 4, 1}},
        {GetWordExtConnection, 6, {16, 42, 0}},   {GetHyphenConnection, 0, {14, 0, 0}},
        {GetHyphenConnection, 1, {15, 0, 0}},
    };
    for (const auto& c : cases) {
        SSCONNECTROW row;
        c.lookup(c.kind, row);
        EXPECT_EQ(row, c.row) << c.kind;
    }
}

TEST(SmartShapeContexts, ResetReturnsEveryFieldToItsConstructorValue)
{
    SSDRAWCONTEXT_SLUR slur(1, 7, 9);
    slur.startStaffOrigin = 40;
    slur.startReport.entryNumber = 5;
    slur.obstacles.Add(EPOINT{1, 2});
    // Reset puts back the slur's defaults, start kind 0 and end kind 1, not the 7 and 9 this
    // object was built with.
    slur.Reset();
    EXPECT_EQ(slur.kind, kSsContextSlur);
    EXPECT_EQ(slur.direction, 0);
    EXPECT_EQ(slur.bendInterval, -1);
    EXPECT_EQ(slur.startConnection, 0);
    EXPECT_EQ(slur.endConnection, 1);
    EXPECT_EQ(slur.startStaffOrigin, 0);
    // The entry reports belong to the drawing that filled them: a reset keeps them.
    EXPECT_EQ(slur.startReport.entryNumber, 5);
    EXPECT_EQ(slur.obstacles.GetCount(), 0);
    EXPECT_TRUE(slur.startNoteBox.IsEmpty());

    SSDRAWCONTEXT_TABSLIDE slide;
    slide.resolvedDirection = 1;
    // The direction worked out for an earlier slide must not survive, or the next one would start
    // with an answer already in place.
    slide.Reset();
    EXPECT_EQ(slide.resolvedDirection, kSsTabSlideDecide);
    EXPECT_EQ(slide.kind, kSsContextTabSlide);

    SSDRAWCONTEXT plain;
    EXPECT_EQ(plain.bendInterval, -1);
    plain.direction = 1;
    plain.Reset();
    EXPECT_EQ(plain.kind, kSsContextPlain);
    EXPECT_EQ(plain.direction, 0);
    // A plain context differs from the slur here: it is constructed with bendInterval -1, but
    // Reset leaves it at 0. Code that tests for -1 has to allow for both.
    EXPECT_EQ(plain.bendInterval, 0);
}

class SmartShapeTabSlideTest : public SmartShapeDocument {};

// Request -2 lets the notes decide: their heights first, then their pitches if the heights are
// equal. The start kind is 0 for higher, 4 for lower, 8 and 12 for level notes with a higher or
// lower pitch, and 16 for no direction. Where the notes have side 2 or 3, the first four gain 2.
// The end kind is one more than the start kind.
TEST_F(SmartShapeTabSlideTest, DirectionAndConnectionsFromTheNotes)
{
    const SsEndPt start{1, 1, 0};
    const SsEndPt end{1, 1, 0};
    const StaffSpec spec;
    const struct {
        const char* what;
        ContextNote startNote;
        ContextNote endNote;
        int32_t request;
        int32_t direction;
        int32_t startKind;
        int32_t endKind;
    } cases[] = {
        {"level, same pitch", {1, 24, 2, 0, 0}, {2, 24, 2, 0, 0}, -2, 0, 16, 17},
        {"higher on the staff", {1, 24, 2, 0, 0}, {2, 48, 4, 0, 1}, -2, 1, 0, 1},
        {"higher, other side", {1, 24, 2, 0, 2}, {2, 48, 4, 0, 3}, -2, 1, 2, 3},
        {"lower on the staff", {1, 48, 4, 0, 1}, {2, 24, 2, 0, 0}, -2, -1, 4, 5},
        {"lower, other side", {1, 48, 4, 0, 3}, {2, 24, 2, 0, 2}, -2, -1, 6, 7},
        {"level, higher pitch", {1, 24, 2, 0, 0}, {2, 24, 2, 1, 0}, -2, 1, 8, 9},
        {"level, higher pitch, other side", {1, 24, 2, 0, 2}, {2, 24, 2, 1, 3}, -2, 1, 10, 11},
        {"level, lower pitch", {1, 24, 2, 0, 1}, {2, 24, 2, -1, 1}, -2, -1, 12, 13},
        {"level, lower pitch, other side", {1, 24, 2, 0, 2}, {2, 24, 2, -1, 2}, -2, -1, 14, 15},
        {"requested up", {1, 24, 2, 0, 0}, {2, 24, 2, 0, 0}, 1, 1, 0, 1},
        {"requested none", {1, 24, 2, 0, 0}, {2, 48, 4, 0, 0}, 0, 0, 16, 17},
    };
    for (const auto& c : cases) {
        SSDRAWCONTEXT_TABSLIDE slide;
        slide.startReport = ContextReport(10, {c.startNote});
        slide.endReport = ContextReport(11, {c.endNote});
        // Note ids 1 and 2 select the notes in the start and end reports. The end points carry
        // entry 0, so the result rests on the reports filled in just above.
        EXPECT_TRUE(slide.ChooseConnections(1, 2, c.request, start, end, spec, spec));
        EXPECT_EQ(slide.resolvedDirection, c.direction) << c.what;
        EXPECT_EQ(slide.startConnection, c.startKind) << c.what;
        EXPECT_EQ(slide.endConnection, c.endKind) << c.what;
    }
}

// A drawn report is enough to answer, with no frame stored for entry 77. Its layer is copied and
// the voice comes from the kEntryInVoice2 flag.
TEST_F(SmartShapeTabSlideTest, EntryLayerFromTheDrawnReportOrNotAtAll)
{
    IMTREPORTLIST trackers;
    ENTREPORT report = ContextReport(77, {{1, 0, 0, 0, 0}});
    report.layer = 2;
    report.entryFlags = kEntryInVoice2;
    AddCellEntryReport(trackers, 1, 1, 3, report);
    SetCurrentTrackerList(&trackers);

    int16_t layer = -1;
    bool voice2 = false;
    EXPECT_TRUE(FindEntryLayer(SsEndPt{1, 3, 77}, &layer, &voice2));
    EXPECT_EQ(layer, 2);
    EXPECT_TRUE(voice2);

    layer = -1;
    voice2 = true;
    // An unknown entry returns false, but the outputs are still written, to layer 0 and not voice
    // 2. A caller that ignores the return value would take that for a real layer.
    EXPECT_FALSE(FindEntryLayer(SsEndPt{1, 3, 78}, &layer, &voice2));
    EXPECT_EQ(layer, 0);
    EXPECT_FALSE(voice2);
    // The list is a local variable, so the global pointer to it must be cleared before the test
    // returns.
    SetCurrentTrackerList(nullptr);
}

// ---- Style pairs -------------------------------------------------------------

TEST(SmartShapeStylePairs, ValidIndexesSpanEachFamilysConnectionTable)
{
    struct Case {
        int32_t family;
        int32_t rows;
    };
    for (const Case c : {Case{kStylePairSlur, 29}, Case{kStylePairTabSlide, 18}, Case{kStylePairGlissando, 2},
                         Case{kStylePairBendCurve, 8}}) {
        const STYLE_PAIR* pair = GetStylePair(0, c.family);
        ASSERT_NE(pair, nullptr) << c.family;
        EXPECT_FALSE(pair->IsValidIndex(-1)) << c.family;
        EXPECT_TRUE(pair->IsValidIndex(0)) << c.family;
        EXPECT_TRUE(pair->IsValidIndex(c.rows - 1)) << c.family;
        EXPECT_FALSE(pair->IsValidIndex(c.rows)) << c.family;
        EXPECT_EQ(pair->GetStyle(c.rows), nullptr) << c.family;
        EXPECT_NE(pair->GetStyle(c.rows - 1), nullptr) << c.family;
    }
    // A pair built by default belongs to no family: its kind is -1, no index is valid, and
    // GetStyle returns null even for index 0. GetStyleIndex still answers 0, so that value alone
    // does not prove that a style exists.
    const STYLE_PAIR plain;
    EXPECT_FALSE(plain.IsValidIndex(0));
    EXPECT_EQ(plain.GetKind(), -1);
    EXPECT_EQ(plain.GetStyle(0), nullptr);
    EXPECT_EQ(plain.GetStyleIndex(1), 0);
}

// The last row of each family exists and the one after it is null. The call with int16_t(0x8000)
// passes -32768, the lowest 16-bit value, which must be refused like any other negative row.
// Families 0 and 5 have no pairs.
TEST(SmartShapeStylePairs, RowsPastTheTableOrNegativeGiveNoPair)
{
    struct Case {
        int32_t family;
        int32_t rows;
        int32_t kind;
    };
    for (const Case c : {Case{kStylePairSlur, 15, kSsContextSlur}, Case{kStylePairTabSlide, 9, kSsContextTabSlide},
                         Case{kStylePairGlissando, 1, kSsContextGlissando},
                         Case{kStylePairBendCurve, 6, kSsContextBendCurve}}) {
        EXPECT_EQ(GetStylePairCount(c.family), c.rows);
        ASSERT_NE(GetStylePair(c.rows - 1, c.family), nullptr) << c.family;
        EXPECT_EQ(GetStylePair(c.rows - 1, c.family)->GetKind(), c.kind);
        EXPECT_EQ(GetStylePair(c.rows, c.family), nullptr) << c.family;
        EXPECT_EQ(GetStylePair(-1, c.family), nullptr) << c.family;
        EXPECT_EQ(GetStylePair(int16_t(0x8000), c.family), nullptr) << c.family;
    }
    EXPECT_EQ(GetStylePair(0, 0), nullptr);
    EXPECT_EQ(GetStylePair(0, 5), nullptr);
}

// GetStyleIndex takes 0 for the start and 1 for the end, and its answer is a row of the slur
// connection table. Rows 5 to 7 have an end that is not editable. The last pair names styles 27
// and 28, the final two rows of the table.
TEST(SmartShapeStylePairs, SlurRowsNameTheirStylesEditableEndsAndDirection)
{
    struct Case {
        int32_t row;  // 0-based
        uint8_t startEditable, endEditable;
        int32_t direction, startStyle, endStyle;
    };
    for (const Case c : {Case{0, 1, 1, 1, 0, 1}, Case{1, 1, 1, -1, 4, 5}, Case{5, 1, 0, 1, 22, 9},
                         Case{6, 1, 0, 1, 23, 3}, Case{7, 1, 0, -1, 24, 7}, Case{10, 1, 1, -1, 14, 15},
                         Case{14, 1, 1, -1, 27, 28}}) {
        const STYLE_PAIR* pair = GetStylePair(c.row, kStylePairSlur);
        ASSERT_NE(pair, nullptr);
        EXPECT_EQ(pair->startEditable, c.startEditable) << c.row;
        EXPECT_EQ(pair->endEditable, c.endEditable) << c.row;
        EXPECT_EQ(pair->direction, c.direction) << c.row;
        EXPECT_EQ(pair->GetStyleIndex(0), c.startStyle) << c.row;
        EXPECT_EQ(pair->GetStyleIndex(1), c.endStyle) << c.row;
    }
    // The bend curve's single-note rows and the tab slide's kinds 2n-2, 2n-1.
    EXPECT_EQ(GetStylePair(4, kStylePairBendCurve)->GetStyleIndex(0), 4);
    EXPECT_EQ(GetStylePair(5, kStylePairBendCurve)->GetStyleIndex(1), 7);
    // Counted from 0, pair r names kinds 2r and 2r + 1, the same numbers ChooseConnections
    // produces: pair 8 holds 16 and 17, the kinds for a slide without direction.
    for (int32_t row = 0; row < kTabSlideStylePairs; ++row) {
        EXPECT_EQ(GetStylePair(row, kStylePairTabSlide)->GetStyleIndex(0), 2 * row);
        EXPECT_EQ(GetStylePair(row, kStylePairTabSlide)->GetStyleIndex(1), 2 * row + 1);
    }
}

// GetStyle returns a pointer into the table in use, not a copy, so writing through it changes
// every later lookup of that row. For the same reason the tables are reset before the test ends.
TEST(SmartShapeStylePairs, GetStyleReachesTheLiveConnectionTable)
{
    ResetSmartShapeConnectionTables();
    const STYLE_PAIR* pair = GetStylePair(0, kStylePairGlissando);
    ASSERT_NE(pair, nullptr);
    SSCONNECTROW* row = pair->GetStyle(1);
    ASSERT_EQ(row, &GlissandoConnectionTable[1]);
    row->x = 77;
    EXPECT_EQ(GlissandoConnectionTable[1].x, 77);
    ResetSmartShapeConnectionTables();
}

TEST(SmartShapeStylePairs, ContextsBuiltFromAPairTakeItsValues)
{
    for (int32_t row = 0; row < kTabSlideStylePairs; ++row) {
        const STYLE_PAIR* pair = GetStylePair(row, kStylePairTabSlide);
        const SSDRAWCONTEXT_TABSLIDE slide(pair->direction, pair->startStyle, pair->endStyle);
        EXPECT_EQ(slide.direction, 0) << row;
        // The pair supplies the kinds but settles no direction: the slide still has to work it out
        // from its notes, so resolvedDirection keeps its undecided value after construction.
        EXPECT_EQ(slide.resolvedDirection, kSsTabSlideDecide) << row;
        EXPECT_EQ(slide.startConnection, 2 * row);
        EXPECT_EQ(slide.endConnection, 2 * row + 1);
    }
    const STYLE_PAIR* slurPair = GetStylePair(1, kStylePairSlur);
    const SSDRAWCONTEXT_SLUR slur(slurPair->direction, slurPair->startStyle, slurPair->endStyle);
    EXPECT_EQ(slur.direction, -1);
    EXPECT_EQ(slur.startConnection, 4);
    EXPECT_EQ(slur.endConnection, 5);
    const SSDRAWCONTEXT_BENDCURVE bend(0, 4, 3);
    EXPECT_EQ(bend.kind, kSsContextBendCurve);
    EXPECT_EQ(bend.startConnection, 4);
    EXPECT_EQ(bend.endConnection, 3);
    const SSDRAWCONTEXT_GLISSANDO gliss(1, 0, 1);
    EXPECT_EQ(gliss.kind, kSsContextGlissando);
    EXPECT_EQ(gliss.direction, 1);
    EXPECT_EQ(gliss.bendInterval, -1);
}

// A slur context is reused by resetting or assigning it, and neither touches its entry reports.
// Code that needs other reports has to fill them in itself.
TEST(SmartShapeStylePairs, ResetSlurContextEmptiesItsPointsButKeepsItsEntryReports)
{
    SSDRAWCONTEXT_SLUR slur(1, 22, 9);
    slur.startReport.entryNumber = 11;
    slur.endReport.entryNumber = 12;
    slur.obstacles.Add(EPOINT{3, 4});
    slur.obstacles.Add(EPOINT{5, 6});
    // Both boxes are given a real area, top above bottom, so that IsEmpty after the reset shows a
    // change.
    slur.startNoteBox = ERECT{0, 10, 10, 0};
    slur.endNoteBox = ERECT{0, 20, 20, 0};
    slur.Reset();
    EXPECT_EQ(slur.obstacles.GetCount(), 0);
    EXPECT_TRUE(slur.startNoteBox.IsEmpty());
    EXPECT_TRUE(slur.endNoteBox.IsEmpty());
    EXPECT_EQ(slur.startConnection, 0);
    EXPECT_EQ(slur.endConnection, 1);
    EXPECT_EQ(slur.startReport.entryNumber, 11);
    EXPECT_EQ(slur.endReport.entryNumber, 12);

    // Assignment copies all else and leaves the target's reports; self-assignment changes nothing.
    SSDRAWCONTEXT_SLUR other(-1, 4, 5);
    other.obstacles.Add(EPOINT{7, 8});
    other.startReport.entryNumber = 99;
    slur = other;
    EXPECT_EQ(slur.direction, -1);
    EXPECT_EQ(slur.obstacles.GetCount(), 1);
    EXPECT_EQ(slur.startReport.entryNumber, 11);
    SSDRAWCONTEXT_SLUR& self = slur;
    // Were the target's points emptied before the source was read, assigning an object to itself
    // would lose them. The count must therefore still be 1.
    slur = self;
    EXPECT_EQ(slur.obstacles.GetCount(), 1);
    EXPECT_EQ(slur.startConnection, 4);
}
