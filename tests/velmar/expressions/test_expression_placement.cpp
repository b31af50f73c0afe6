// Where a measure expression lands: the horizontal modes at a staff size,
// the vertical modes with and without the entry of the position, the modes
// that count as beat-placed, and the text drawn at a justification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../layout/layout_document.h"
#include "velmar/reports/entry_report.h"
#include "support/recorded_drawing.h"
#include "support/screen_surface.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/measuredraw/expression_placement.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/expressions/expression_text_drawing.h"
#include "velmar/records/font_table.h"

namespace expression_placement_test {

namespace {

constexpr int16_t kPlacedMeasure = 1;

ExprPlacement HorizontalPlacement(int32_t mode, int16_t offset)
{
    ExprPlacement placement;
    placement.horizontalMode = mode;
    placement.horizontalOffset = offset;
    return placement;
}

ExprPlacement VerticalPlacement(int32_t mode, int16_t offset, int16_t entryOffset)
{
    ExprPlacement placement;
    placement.verticalMode = mode;
    placement.verticalOffset = offset;
    placement.entryOffset = entryOffset;
    return placement;
}

// An entry whose drawn rectangle spans `top` .. `bottom` (VVPU) with notes
// at the two y values.
ENTREPORT PlacementEntry(int32_t top, int32_t bottom, int32_t lowNote, int32_t highNote)
{
    ENTREPORT entry;
    entry.stemRect = ERECT(0, top * 64, 10 * 64, bottom * 64);
    entry.reportFlags = kEntryReportHasStem;
    entry.noteCount = 2;
    entry.noteTable.resize(2);
    entry.noteTable[0].noteOffsetY = lowNote;
    entry.noteTable[1].noteOffsetY = highNote;
    return entry;
}

class ExpressionPlacement : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        MeasSpecData record;
        record.beats = 4;
        record.divBeat = 1024;
        record.measpace = 1000;
        GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        GetMeasSpacingOpts().SetFrontSpace(500);
        GetMeasSpacingOpts().SetBackSpace(100);
    }
};

}  // namespace

TEST(ExpressionPlacementModes, BeatPlacementCoversThreeSevenAndEverythingAboveEight)
{
    const struct {
        int32_t mode;
        bool beatPlacement;
        bool beatPositioned;
    } cases[] = {{0, false, false}, {2, false, false}, {3, true, true},   {7, true, false},
                 {8, false, false}, {9, true, true},   {14, true, true},  {15, true, false},
                 {-1, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsBeatPlacementMode(c.mode), c.beatPlacement) << c.mode;
        EXPECT_EQ(ExprModeIsBeatPositioned(c.mode), c.beatPositioned) << c.mode;
    }
}

TEST_F(ExpressionPlacement, HorizontalModesAtHalfSizeScaleTheMeasureValuesBackUp)
{
    const std::vector<ENTREPORT> none;
    const struct {
        int32_t mode;
        int32_t musicStart;
        int32_t leftEdge;
        int32_t timeSig;
        int32_t width;
        int32_t x;
    } cases[] = {
        {0, 0, 20, 0, 0, 240},         // left edge
        {2, 50, 0, 0, 0, 300},         // music start
        {4, 50, 200, 0, 1000, 1450},   // between the barlines
        {1, 0, 0, 100, 0, 400},        // time signature
        {1, 50, 0, 0, 0, 1300},        // no time signature: music start and front space
        {3, 50, 0, 0, 0, 1300},        // the beat mode starts after the front space
        {6, 50, 0, 0, 1000, 2300},     // right edge
        {5, 50, 0, 0, 1000, 1300 + 400},  // centre of the music area: 500 + 400 / 2, doubled
        {15, 50, 0, 0, 0, 300},        // unknown modes: music start
        {-1, 50, 0, 0, 0, 300},
        {9, 50, 0, 0, 0, 1300},        // entry modes without an entry
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CalcXPos(HorizontalPlacement(c.mode, 200), c.musicStart, c.leftEdge, 50.0f, c.timeSig,
                           kPlacedMeasure, c.width, none),
                  c.x)
            << "mode " << c.mode;
    }
}

TEST_F(ExpressionPlacement, FullSizeLeavesValuesAloneAndDoubleSizeHalvesThem)
{
    const std::vector<ENTREPORT> none;
    const ExprPlacement atStart = HorizontalPlacement(2, 0);
    EXPECT_EQ(CalcXPos(atStart, 300, 0, 100.0f, 0, kPlacedMeasure, 0, none), 300);
    EXPECT_EQ(CalcXPos(atStart, 300, 0, 200.0f, 0, kPlacedMeasure, 0, none), 150);
    // A size of 0 or below would divide by nothing: it reads full size.
    EXPECT_EQ(CalcXPos(atStart, 300, 0, 0.0f, 0, kPlacedMeasure, 0, none), 300);
    EXPECT_EQ(CalcXPos(atStart, 300, 0, -50.0f, 0, kPlacedMeasure, 0, none), 300);
}

TEST_F(ExpressionPlacement, EntryModesMeasureFromTheEntrysExtents)
{
    ENTREPORT entry;
    entry.leftExtent = -10;
    entry.rightExtent = 30;
    entry.stemX = 8;
    entry.entryX = 2;
    const std::vector<ENTREPORT> entries{entry};
    // V: music start 100 plus the front space 500.
    const struct {
        int32_t mode;
        bool stemUp;
        int32_t x;
    } cases[] = {
        {9, false, 590},  {10, false, 608}, {11, false, 602 + (630 - 608) / 2}, {11, true, 602 + (608 - 590) / 2},
        {12, false, 610}, {13, false, 608}, {13, true, 590},                    {14, false, 630},
    };
    for (const auto& c : cases) {
        std::vector<ENTREPORT> flagged = entries;
        flagged[0].entryFlags = c.stemUp ? uint32_t(kEntryReportStemUp) : 0u;
        EXPECT_EQ(CalcXPos(HorizontalPlacement(c.mode, 0), 100, 0, 100.0f, 0, kPlacedMeasure, 0, flagged), c.x)
            << "mode " << c.mode << " stem up " << c.stemUp;
    }
    // Equal extents: the middle is that x.
    ENTREPORT narrow;
    narrow.leftExtent = 20;
    narrow.rightExtent = 20;
    EXPECT_EQ(CalcXPos(HorizontalPlacement(12, 0), 100, 0, 100.0f, 0, kPlacedMeasure, 0, {narrow}), 620);
}

TEST_F(ExpressionPlacement, VerticalModesFollowTheStaffOrTheEntry)
{
    const std::vector<ENTREPORT> none;
    const std::vector<ENTREPORT> entries{PlacementEntry(150, -40, -30, 60)};
    const struct {
        int32_t mode;
        bool withEntry;
        int32_t y;
    } cases[] = {
        {0, false, 500 + 7},  // reference line and offset (no baseline adjustments stored)
        {1, false, 500 + 7},
        {2, false, 400 + 7},  // top line
        {3, false, 400 + 7},
        {4, false, 400 + 7},  // entry modes without an entry: top line
        {7, false, 400 + 7},
        {4, true, 60 + 5},    // highest note
        {5, true, -30 + 5},   // lowest note
        {6, true, 150 + 5},   // top of the entry
        {7, true, -40 + 5},   // bottom of the entry
        {8, false, 500 + 7},
        {8, true, 500 + 7},   // the baseline result lies above the entry
        {9, true, -40 + 5},   // the entry reaches below the baseline result
        {10, false, 0},
        {10, true, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CalcYPos(VerticalPlacement(c.mode, 7, 5), 1, 1, 400, 500, c.withEntry ? entries : none), c.y)
            << "mode " << c.mode << " entry " << c.withEntry;
    }
    // An entry reaching above the baseline result moves a mode 8 expression
    // up to the entry's top.
    const std::vector<ENTREPORT> tall{PlacementEntry(900, 0, 10, 20)};
    EXPECT_EQ(CalcYPos(VerticalPlacement(8, 7, 5), 1, 1, 400, 500, tall), 905);
}

class JustifiedExpressionText : public LayoutDocument {
protected:
    static constexpr int16_t kJustifiedFont = 31074;
    void SetUp() override
    {
        LayoutDocument::SetUp();
        surface = std::make_unique<ScreenSurface>(600, 300, kJustifiedFont);
        DefineFont(kJustifiedFont, "DejaVu Sans");
        ASSERT_TRUE(surface->DefineFont());
        ASSERT_TRUE(surface->BeginOutput(0, 290));
        ASSERT_TRUE(expression.SetTextWithFont(FONTSPEC{kJustifiedFont, 24, 0}, "Adagio"));
    }
    void TearDown() override
    {
        surface->EndOutput();
        surface.reset();
        LayoutDocument::TearDown();
    }
    float DrawnX(int32_t justification, bool applyScale, float percent)
    {
        RecordedDrawing drawn;
        DrawJustifiedExpressionText(expression, 200, 50, justification, applyScale, nullptr, percent);
        const int32_t at = drawn.IndexOf(kDLDrawString);
        EXPECT_GE(at, 0);
        return at >= 0 ? static_cast<const DLDATA_DRAWSTRING*>(drawn.list.GetRecord(at))->x : 0.0f;
    }
    std::unique_ptr<ScreenSurface> surface;
    TextExpression expression;
};

TEST_F(JustifiedExpressionText, LeftJustifiedTextWithoutEnclosureMeasuresNothing)
{
    {
        RecordedDrawing drawn;
        const int32_t end =
            DrawJustifiedExpressionText(expression, 200, 50, kExprTextJustifyLeft, true, nullptr, 50.0f);
        EXPECT_GT(end, 200);
        EXPECT_EQ(drawn.CountOf(kDLDrawString), 1);
    }
    EXPECT_NEAR(DrawnX(kExprTextJustifyLeft, true, 50.0f), 200.0f, 1.0f);
}

TEST_F(JustifiedExpressionText, CentredAndRightTextShiftByTheWidthScaledWhenAsked)
{
    const int32_t width = expression.DrawTextAt(200, 50, false) - 200;
    ASSERT_GT(width, 10);
    EXPECT_NEAR(DrawnX(kExprTextJustifyCentre, false, 50.0f), float(200 - width / 2), 1.0f);
    EXPECT_NEAR(DrawnX(kExprTextJustifyRight, false, 100.0f), float(200 - width), 1.0f);
    const int32_t half = (width + 1) / 2;
    EXPECT_NEAR(DrawnX(kExprTextJustifyRight, true, 50.0f), float(200 - half), 1.0f);
}

TEST_F(JustifiedExpressionText, TheEnclosureSurroundsTheTextAndShrinksWithTheScale)
{
    expression.flag |= kTextExprHasEnclosure;
    expression.enclosure.xMargin = 0;
    expression.enclosure.yMargin = 0;
    expression.enclosure.SetShapeKind(6);
    const int32_t width = expression.DrawTextAt(200, 50, false) - 200;
    ERECT full;
    {
        RecordedDrawing drawn;
        DrawJustifiedExpressionText(expression, 200, 50, kExprTextJustifyLeft, false, &full, 100.0f);
    }
    EXPECT_EQ(full.left, 200);
    EXPECT_EQ(full.right, 200 + width);
    EXPECT_GT(full.top, 50);  // the text rises above its baseline
    ERECT half;
    {
        RecordedDrawing drawn;
        DrawJustifiedExpressionText(expression, 200, 50, kExprTextJustifyLeft, true, &half, 50.0f);
    }
    const int32_t fullHeight = full.top - full.bottom;
    const int32_t halfHeight = half.top - half.bottom;
    EXPECT_NEAR(halfHeight, fullHeight / 2, 2);
    // Still centred on the text.
    EXPECT_NEAR(half.top + half.bottom, full.top + full.bottom, 2);
}

}  // namespace expression_placement_test
