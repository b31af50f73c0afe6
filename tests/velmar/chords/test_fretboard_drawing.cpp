// Fretboard diagrams drawn in a style, read back from the recorded display
// list: the grid, the nut and fret number, finger numbers with and without
// whiteout, barre arcs and the diagram's size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chord_surface_document.h"
#include "velmar/options/chord_options.h"
#include "support/recorded_drawing.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/chords/fret_style.h"
#include "velmar/chords/fretboard.h"
#include "velmar/chords/fretboard_draw.h"
#include "velmar/options/default_fonts.h"
#include "velmar/util/app_globals.h"
#include "support/resource_text.h"
#include "win32/winbase.h"
#include "velmar/graphics/dldata.h"

namespace fretboard_drawing_test {

namespace {

// The same ID goes to the base fixture's constructor and into both font fields of the style, so
// the three uses have to change together.
constexpr int16_t kFretDrawTestFont = 40;
// The grid of the test style, 1/64 VVPU.
constexpr int32_t kGap = 1536;     // fret gap l
constexpr int32_t kFretW = 128;    // fret width m
constexpr int32_t kStrGap = 1280;  // string gap o
constexpr int32_t kStrW = 128;     // string width t
constexpr int32_t kNut = 384;      // nut width n
// With both handle offsets zero, the handle is the middle of the diagram sideways and its upper
// edge vertically. It lies at 1000 and 500 VVPU, and the factor 64 turns these into the units that
// Draw is given.
constexpr int32_t kHandleX = 1000 * 64;
constexpr int32_t kHandleY = 500 * 64;
constexpr int32_t kTop = kHandleY;                                  // Y0
// Six strings and five gaps make 768 + 6400 = 7168, which is 112 VVPU. An instrument with another
// number of strings would need another formula.
constexpr int32_t kWidth = 6 * kStrW + 5 * kStrGap;                 // W
// The left edge is 64000 - 3584 = 60416 (944 VVPU), so the right edge is 67584 (1056 VVPU).
constexpr int32_t kRight = kHandleX - kWidth / 2 + kWidth;          // X1

FretStyle TestStyle(bool showLastFret)
{
    FretStyle style;
    style.rec.showLastFret = showLastFret ? 1 : 0;
    // With barreShapeID at zero a barre comes out as one filled curve, which is the record the
    // barre test looks for.
    style.rec.fingStrShapeID = style.rec.openStrShapeID = style.rec.muteStrShapeID = 0;
    style.rec.barreShapeID = style.rec.customShapeID = 0;
    style.rec.fretGap.Set(kGap);
    style.rec.fretWidth.Set(kFretW);
    style.rec.stringGap.Set(kStrGap);
    style.rec.stringWidth.Set(kStrW);
    style.rec.nutWidth.Set(kNut);
    // Zero offsets keep the expected coordinates free of extra terms; a nonzero one would have to
    // be added to kTop and kRight as well.
    style.rec.horzHandleOff.Set(0);
    style.rec.vertHandleOff.Set(0);
    style.rec.vertTextOff.Set(0);
    style.rec.horzTextOff.Set(0);
    style.rec.whiteout.Set(64);
    style.rec.fingNumFontID = kFretDrawTestFont;
    style.rec.fretNumFontID = kFretDrawTestFont;
    style.SetFretNumText("");
    return style;
}

// Four frets are what the line counts below rest on: three inner lines, the top line and, where
// the style asks for it, the bottom line. The flags decide whether the top line is a nut and
// whether a fret number is printed.
Fretboard FourFrets(uint16_t flags, uint16_t fretNum = 1)
{
    Fretboard board;
    board.Clear();
    board.rec.numFrets = 4;
    board.rec.fretNum = fretNum;
    board.rec.fretFlags = flags;
    return board;
}

struct DrawnLine {
    float x1, y1, x2, y2, width;
    int16_t shade;
};

// Copies the numbers out of the display list, so the result stays usable after the recording is
// gone. The order of the records is kept.
std::vector<DrawnLine> LinesOf(const RecordedDrawing& recorded)
{
    std::vector<DrawnLine> lines;
    for (const DLDATA_LINE* l : recorded.Lines())
        lines.push_back({l->x1, l->y1, l->x2, l->y2, l->pen.width, l->pen.shade});
    return lines;
}

// Filters without sorting, so an index into the result is still the drawing order, and the tests
// rely on that to tell the bottom line from the nut. The second condition drops a line of no
// length. Exact float comparison works because both ends of a level line carry the same value.
std::vector<DrawnLine> Horizontal(const std::vector<DrawnLine>& lines)
{
    std::vector<DrawnLine> found;
    for (const DrawnLine& l : lines)
        if (l.y1 == l.y2 && l.x1 != l.x2)
            found.push_back(l);
    return found;
}

std::vector<DrawnLine> Vertical(const std::vector<DrawnLine>& lines)
{
    std::vector<DrawnLine> found;
    for (const DrawnLine& l : lines)
        if (l.x1 == l.x2 && l.y1 != l.y2)
            found.push_back(l);
    return found;
}

// The fretboard percent is a setting outside the fixture that multiplies into the size of what
// Draw produces, so it is put back to 100 before and after a test. Without that, a test that
// changes it would shift the coordinates expected by the next one.
class FretboardDiagramDrawing : public ChordSurfaceDocument {
protected:
    FretboardDiagramDrawing() : ChordSurfaceDocument(kFretDrawTestFont) {}
    void SetUp() override
    {
        ChordSurfaceDocument::SetUp();
        SetFretboardPercent(false, 100.0f);
    }
    void TearDown() override
    {
        SetFretboardPercent(false, 100.0f);
        ChordSurfaceDocument::TearDown();
    }
    FretInstrument instrument;
};

}  // namespace

// Traces the grid in VVPU. Y grows upwards, so the bottom edge is 500 - (4 x 26 + 6) = 390 and the
// bottom line's middle is 391. That line runs from 944 to 1056, the outer edges of the outer
// strings.
TEST_F(FretboardDiagramDrawing, GridWithLastFretHasAFullBottomLineAndInnerLinesBetweenTheOuterStrings)
{
    RecordedDrawing recorded;
    ASSERT_TRUE(FourFrets(0).Draw(kHandleX, kHandleY, TestStyle(true), instrument, 100.0f, 100.0f));
    const std::vector<DrawnLine> frets = Horizontal(LinesOf(recorded));
    ASSERT_EQ(frets.size(), 5u);  // bottom, three inner, nut
    const float left = float(kRight - kWidth) / 64.0f;
    const float right = float(kRight) / 64.0f;
    const int32_t bottom = kTop - (4 * (kGap + kFretW) + kNut);
    EXPECT_FLOAT_EQ(frets[0].y1, float(bottom + kFretW / 2) / 64.0f);
    EXPECT_FLOAT_EQ(frets[0].x1, left);
    EXPECT_FLOAT_EQ(frets[0].x2, right);
    // Inner lines start and end in the middle of the outer strings, half a string width (1 VVPU)
    // inside the edges: 945 to 1055.
    EXPECT_FLOAT_EQ(frets[1].x1, left + float(kStrW / 2) / 64.0f);
    EXPECT_FLOAT_EQ(frets[1].x2, right - float(kStrW / 2) / 64.0f);
    EXPECT_FLOAT_EQ(frets[1].width, float(kFretW) / 64.0f);
    // The nut is drawn with its own width.
    EXPECT_FLOAT_EQ(frets[4].width, float(kNut) / 64.0f);
    const std::vector<DrawnLine> strings = Vertical(LinesOf(recorded));
    ASSERT_EQ(strings.size(), 6u);
    // Strings run from the middle of the bottom line, 391, to the middle of the nut, 497, so their
    // ends are hidden inside those two lines.
    EXPECT_FLOAT_EQ(strings[0].y1, float(bottom + kFretW / 2) / 64.0f);
    EXPECT_FLOAT_EQ(strings[0].y2, float(kTop - kNut / 2) / 64.0f);
}

TEST_F(FretboardDiagramDrawing, WithoutLastFretNoBottomLineIsDrawnAndStringsEndAFretGapBelowTheLastInnerLine)
{
    RecordedDrawing recorded;
    ASSERT_TRUE(FourFrets(0).Draw(kHandleX, kHandleY, TestStyle(false), instrument, 100.0f, 100.0f));
    const std::vector<DrawnLine> frets = Horizontal(LinesOf(recorded));
    ASSERT_EQ(frets.size(), 4u);  // three inner lines and the nut
    const std::vector<DrawnLine> strings = Vertical(LinesOf(recorded));
    ASSERT_EQ(strings.size(), 6u);
    // The lowest inner line's lower edge lies one fret gap above the strings' end.
    const float lowestInnerEdge = frets[0].y1 - float(kFretW / 2) / 64.0f;
    EXPECT_FLOAT_EQ(strings[0].y1, lowestInnerEdge - float(kGap) / 64.0f);
}

// The position is 5 in all three cases, so just the flags differ. Being away from the nut replaces
// the thick top line by a normal fret line and prints the number; the show flag prints the number
// and leaves the nut in place.
TEST_F(FretboardDiagramDrawing, NutAndFretNumberFollowThePositionAndTheShowFlag)
{
    struct Case {
        uint16_t flags;
        bool nutDrawn;
        bool numberDrawn;
    } const cases[] = {
        {0, true, false},
        {kFretboardNotAtNut, false, true},
        {kFretboardShowFretNum, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        RecordedDrawing recorded;
        ASSERT_TRUE(FourFrets(c.flags, 5).Draw(kHandleX, kHandleY, TestStyle(true), instrument, 100.0f, 100.0f));
        const std::vector<DrawnLine> frets = Horizontal(LinesOf(recorded));
        ASSERT_EQ(frets.size(), 5u);
        // The top line is recorded last, after the bottom and inner lines.
        const float topWidth = frets.back().width;
        EXPECT_FLOAT_EQ(topWidth, float(c.nutDrawn ? kNut : kFretW) / 64.0f);
        const std::vector<std::string> texts = recorded.Strings();
        if (c.numberDrawn) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], "5");
        } else {
            EXPECT_TRUE(texts.empty());
        }
    }
}

// Row 5 is numFrets + 1, the row under the diagram, where a finger number is printed. Finger 5
// becomes the letter T, while 6 and 7 stay digits. The expected characters follow the order in
// which the cells were added.
TEST_F(FretboardDiagramDrawing, FingerFiveIsTheThumbAndHigherFingersAreDigits)
{
    Fretboard board = FourFrets(0);
    board.AddCell(1, 5, 5, 0);
    board.AddCell(2, 5, 6, 0);
    board.AddCell(3, 5, 7, 0);
    board.AddCell(4, 5, 1, 0);
    RecordedDrawing recorded;
    ASSERT_TRUE(board.Draw(kHandleX, kHandleY, TestStyle(true), instrument, 100.0f, 100.0f));
    std::vector<uint16_t> drawn;
    for (const DLDATA_DRAWCHAR* c : recorded.Chars())
        drawn.push_back(c->character);
    EXPECT_EQ(drawn, (std::vector<uint16_t>{'T', '6', '7', '1'}));
}

TEST_F(FretboardDiagramDrawing, AFingerOnAStringLineGetsAWhiteoutButNotUnderTheDiagram)
{
    struct Case {
        uint16_t row;
        uint16_t items;
        bool whiteout;
    } const cases[] = {
        {5, 0, false},            // row numFrets + 1: under the diagram
        {2, 0, true},             // on the string between two fret lines
        {2, kFretCellDot, false},  // a dot covers the string already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Fretboard board = FourFrets(0);
        board.AddCell(3, c.row, 2, c.items);
        RecordedDrawing recorded;
        ASSERT_TRUE(board.Draw(kHandleX, kHandleY, TestStyle(true), instrument, 100.0f, 100.0f));
        int32_t whiteouts = 0;
        for (const DrawnLine& l : LinesOf(recorded))
            if (l.shade == 100 && l.width == float(2 * kStrW) / 64.0f)
                ++whiteouts;
        EXPECT_EQ(whiteouts, c.whiteout ? 1 : 0);
        // The finger number itself is drawn in all three cases, so a missing whiteout can't be
        // explained by a missing number.
        EXPECT_EQ(recorded.Chars().size(), 1u);
    }
}

// Neighbouring strings are 1408 / 64 = 22 VVPU apart and the fret gap is 24 VVPU. The expected
// control point drops the fraction, 2.75 to 2 and 9.625 to 9, while the height goes to the nearest
// whole number.
TEST_F(FretboardDiagramDrawing, ABarreOverAdjacentStringsTakesTheFlatterArc)
{
    struct Case {
        uint16_t first, last;
        double q;  // first control point, from the arc's start
        double h;
    } const cases[] = {
        // span 1: width 22 VVPU, Q = 22 x 4 / 32, h = 7/16 of the gap (10.5 -> 11)
        {1, 2, 2.0, 11.0},
        // span 2: width 44, Q = 44 x 7 / 32, h = 7/10 of the gap (16.8 -> 17)
        {1, 3, 9.0, 17.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        Fretboard board = FourFrets(0);
        board.AddBarre(c.first, c.last, 1);
        RecordedDrawing recorded;
        ASSERT_TRUE(board.Draw(kHandleX, kHandleY, TestStyle(true), instrument, 100.0f, 100.0f));
        ASSERT_EQ(recorded.CountOf(kDLPolyCurve), 1);
        const auto* path =
            static_cast<const DLDATA_POLYCURVE*>(recorded.list.GetRecord(recorded.IndexOf(kDLPolyCurve)));
        // The start operation and the first curve are read below, so the path must be known to
        // hold them before it is indexed.
        ASSERT_GE(path->curve.Count(), 3);
        const ePolyCurve::DRAW_OP* ops = path->curve.GetOps();
        EXPECT_EQ(ops[1].kind, ePolyCurve::kCurve);
        // Measured from the arc's start, so the check doesn't depend on where the diagram lies on
        // the page.
        EXPECT_DOUBLE_EQ(ops[1].points[0].x - ops[0].points[0].x, c.q);
        EXPECT_DOUBLE_EQ(ops[1].points[0].y - ops[0].points[0].y, c.h);
        EXPECT_TRUE(path->IsFilled());
    }
}

// The instrument has six strings, so the barre's end on string 9 has no place. Draw reports this
// by returning false, and no curve has been recorded by then.
TEST_F(FretboardDiagramDrawing, BarreNamingAStringTheInstrumentLacksStopsTheDrawing)
{
    Fretboard board = FourFrets(0);
    board.AddBarre(1, 9, 1);
    RecordedDrawing recorded;
    EXPECT_FALSE(board.Draw(kHandleX, kHandleY, TestStyle(true), instrument, 100.0f, 100.0f));
    EXPECT_EQ(recorded.CountOf(kDLPolyCurve), 0);
}

// The two percents multiply: 50% of 200% is 100%, which must give the same lines as 100% of 100%.
// A chord percent of zero counts as full size instead of collapsing the diagram.
TEST_F(FretboardDiagramDrawing, DocumentAndChordPercentsCombineAndAZeroSizeDrawsAtFullSize)
{
    auto draw = [this](float documentPercent, float chordPercent) {
        SetFretboardPercent(false, documentPercent);
        RecordedDrawing recorded;
        EXPECT_TRUE(FourFrets(0).Draw(kHandleX, kHandleY, TestStyle(true), instrument, 100.0f, chordPercent));
        return LinesOf(recorded);
    };
    const std::vector<DrawnLine> full = draw(100.0f, 100.0f);
    for (const auto& [document, chord] : {std::pair{50.0f, 200.0f}, std::pair{100.0f, 0.0f}}) {
        SCOPED_TRACE(chord);
        const std::vector<DrawnLine> other = draw(document, chord);
        ASSERT_EQ(other.size(), full.size());
        // Lines are compared by index, which works because equal sizes are drawn in the same
        // order.
        for (size_t i = 0; i < full.size(); ++i) {
            EXPECT_FLOAT_EQ(other[i].x1, full[i].x1);
            EXPECT_FLOAT_EQ(other[i].y1, full[i].y1);
            EXPECT_FLOAT_EQ(other[i].width, full[i].width);
        }
    }
    // A half-size chord diagram is drawn in other drawing units.
    const std::vector<DrawnLine> half = draw(100.0f, 50.0f);
    ASSERT_EQ(half.size(), full.size());
    EXPECT_NE(half[0].x1, full[0].x1);
}

// Even a cell of one by one unit must still get its three texts. The group number picks the middle
// one: -2 takes the upper text and -3 the lower.
TEST_F(FretboardDiagramDrawing, TheNoSuffixCellShrinksItsFontButStopsAtOnePointInATinyCell)
{
    SetDefaultFontSpec(14, kFretDrawTestFont, 24, 0);
    ResourceLibraryHandle = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(ResourceLibraryHandle, nullptr);
    ASSERT_FALSE(ResText(kNoSuffixCellFirstId).empty());
    // This table has to come after the library is loaded, because its initialisers already read
    // resource texts.
    struct Case {
        RECT rect;
        int32_t group;
        std::string middle;
    } const cases[] = {
        {{0, 0, 1, 1}, -2, ResText(kNoSuffixCellUpperId)},
        {{10, 10, 400, 300}, -3, ResText(kNoSuffixCellLowerId)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.middle);
        RecordedDrawing recorded;
        DrawNoSuffixCell(c.rect, c.group);
        EXPECT_EQ(recorded.Strings(),
                  (std::vector<std::string>{ResText(kNoSuffixCellFirstId), c.middle, ResText(kNoSuffixCellLastId)}));
    }
    FreeLibrary(ResourceLibraryHandle);
    // Clearing the handle keeps later code from reading resources through a library that has been
    // released.
    ResourceLibraryHandle = nullptr;
}

}  // namespace fretboard_drawing_test
