// Rests that fill empty staff measures: the measure rest, multimeasure rests
// as symbols or a stretched bar with their number, and the rest characters'
// durations, read back from the recorded display list.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "clefs_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/entry_position_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/parts/measure_pickup.h"
#include "support/recorded_drawing.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/measure_rests.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"

namespace measure_rests_test {

// Draws measure rests and multimeasure rests into a recorded display list and checks the
// characters, strings and extents that come out. The fixture defines a music font and a text font
// on two surfaces, points the default rest and number fonts at them, and shifts the measure
// origin; teardown undoes the shared settings. StoreRest and StoreBarShape put the records in the
// document first, because DrawMultiMeasRest is given a measure number and looks up the rest stored
// there. Chars and Strings then separate rest symbols from the counts drawn as text.
constexpr int16_t kMusicFont = 40;
constexpr int16_t kTextFont = 41;
constexpr int32_t kTop = 200;  // the staff's top line
constexpr int32_t kOrigin = 100;

class MeasureRestDrawing : public ClefsDocument {
protected:
    void SetUp() override
    {
        ClefsDocument::SetUp();
        // Tests change these global options, and the expected characters are the defaults, so each
        // test starts from a reset.
        ResetMusicCharOptions();
        ResetEntryPositionOptions();
        surface = std::make_unique<MusicSurface>(900, 400, kMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        text = std::make_unique<ScreenSurface>(10, 10, kTextFont);
        ASSERT_TRUE(text->DefineFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        // The table is global, so both entries are kept for teardown. Entry 22 supplies the rest
        // characters and entry 12 the number, each replaced by a font defined just above.
        savedRestFont = DefaultFonts[22];
        savedNumberFont = DefaultFonts[12];
        DefaultFonts[22] = FONTSPEC{kMusicFont, 24, 0};
        DefaultFonts[12] = FONTSPEC{kTextFont, 14, 0};
        savedOrigin = GlobalGState.measureOrigin;
        // An origin other than zero shows that it is added to the drawn positions.
        GlobalGState.measureOrigin = kOrigin;
    }
    void TearDown() override
    {
        GlobalGState.measureOrigin = savedOrigin;
        DefaultFonts[22] = savedRestFont;
        DefaultFonts[12] = savedNumberFont;
        // The pickup test leaves a value behind, which would change the rest that later tests get.
        SetPickupValue(0);
        surface->EndOutput();
        surface.reset();
        text.reset();
        ClefsDocument::TearDown();
    }

    // Copies the records, so the result does not point into the display list.
    static std::vector<DLDATA_DRAWCHAR> Chars(const RecordedDrawing& recorded)
    {
        std::vector<DLDATA_DRAWCHAR> chars;
        for (const DLDATA_DRAWCHAR* c : recorded.Chars())
            chars.push_back(*c);
        return chars;
    }
    // Strings and single characters are separate record types, so a count shows up here and the
    // rest symbols in Chars.
    static std::vector<std::string> Strings(const RecordedDrawing& recorded)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i) {
            if (recorded.list.GetRecord(i)->type != kDLDrawString)
                continue;
            const auto* s = static_cast<const DLDATA_DRAWSTRING*>(recorded.list.GetRecord(i));
            out.emplace_back(s->text.GetItems(), size_t(s->length));
        }
        return out;
    }
    // A multimeasure rest from measure 2 over `count` measures.
    static void StoreRest(int16_t count, uint16_t flags, int16_t numberThreshold = 2, int16_t shapeId = 1)
    {
        MultiMeasRest rest;
        // The end measure is the first one after the rest: a count of 9 stores 11 and covers
        // measures 2 to 10.
        rest.endMeasure = int16_t(2 + count);
        rest.flags = flags;
        rest.numberThreshold = numberThreshold;
        rest.shapeId = shapeId;
        ASSERT_TRUE(rest.Save(2));
    }
    // A stored shape: a line `width` long from the origin.
    static uint16_t StoreBarShape(int32_t width)
    {
        SHAPEDEF line;
        line.AppendInstruction(kPathStartObject, {0, 0, 0, 0, 0, 0, 1000, 1000, 0, 0, 0});
        line.AppendInstruction(kPathRelLine, {width, 0});
        line.AppendInstruction(kPathStroke, {});
        line.AppendEnd();
        return line.Save(0);
    }

    std::unique_ptr<MusicSurface> surface;
    std::unique_ptr<ScreenSurface> text;
    FONTSPEC savedRestFont{};
    FONTSPEC savedNumberFont{};
    int32_t savedOrigin = 0;
};

}  // namespace measure_rests_test

using measure_rests_test::kOrigin;
using measure_rests_test::kTop;
using measure_rests_test::MeasureRestDrawing;

TEST(RestCharacters, ACharacterOfTheSetGivesItsDurationAndAnyOtherAWhole)
{
    ResetMusicCharOptions();
    const struct {
        uint16_t character;
        // The first ten characters run from a longa down, each half the one before, with a quarter
        // at 1024. The last three, 46, 0 and 65, are not rest characters of the set and fall back
        // to the whole, 4096.
        int32_t duration;
    } cases[] = {{221, 16384}, {227, 8192}, {183, 4096}, {238, 2048}, {206, 1024}, {228, 512},
                 {197, 256},   {168, 128},  {244, 64},   {229, 32},   {46, 4096},  {0, 4096}, {65, 4096}};
    for (const auto& c : cases)
        EXPECT_EQ(RestCharToDuration(c.character), c.duration) << c.character;
    // A character shared by two entries answers by the order whole, double
    // whole, longa first.
    GetMusicCharsPrefs().symLongaRest = 183;
    EXPECT_EQ(RestCharToDuration(183), 4096);
    ResetMusicCharOptions();
}

TEST_F(MeasureRestDrawing, TheMeasureRestIsCentredBetweenTheBarlinesAtTheStaffsRestStep)
{
    SetDrawFontOfKind(22);
    // The width is rounded to the nearest integer, because the expected position below is worked
    // out in integers. The font has to be selected first, as the context measures with the current
    // one.
    const int32_t width = int32_t(GlobalGState.GetCurrentContext()->GetCharWidth(183) + 0.5f);
    ASSERT_GT(width, 0);
    // The high byte is a signed step count and a step is 12 units: 0xFE is -2 and gives 24 below
    // the top line, 0xFC is -4 and gives 48, 0x00 stays on the line.
    const struct {
        uint16_t restStepsLong;  // high byte: the whole rest's step
        int32_t y;
    } cases[] = {{0xFEFC, kTop - 24}, {0xFCFC, kTop - 48}, {0x00FC, kTop}};
    for (const auto& c : cases) {
        StaffSpec spec;
        spec.record.restStepsLong = c.restStepsLong;
        RecordedDrawing recorded;
        DrawMeasureRest(spec, 20, 10, 500, kTop, false);
        const std::vector<DLDATA_DRAWCHAR> chars = Chars(recorded);
        ASSERT_EQ(chars.size(), 1u) << c.restStepsLong;
        EXPECT_EQ(chars[0].character, 183);
        // The three distances add up to 20 + 10 + 500 = 530, so the centre is 265 from the origin.
        // A rest 20 wide would start at 100 + 255 = 355.
        EXPECT_FLOAT_EQ(chars[0].x, float(kOrigin + (530 - width) / 2));
        EXPECT_FLOAT_EQ(chars[0].y, float(c.y)) << c.restStepsLong;
    }
}

TEST_F(MeasureRestDrawing, WithAPickupTheRestStandsForThePickup)
{
    // 1024 is a quarter, so the quarter rest replaces the whole rest.
    ASSERT_EQ(SetPickupValue(1024), 1024);
    StaffSpec spec;
    // The high byte 0xFA is -6 steps of 12, hence the 72 below the top line. It is the short
    // rests' setting that counts here, not restStepsLong.
    spec.record.restStepsShort = 0xFAFC;  // quarter rests three spaces down
    RecordedDrawing recorded;
    DrawMeasureRest(spec, 0, 0, 400, kTop, true);
    const std::vector<DLDATA_DRAWCHAR> chars = Chars(recorded);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].character, GetMusicCharsPrefs().symQRest);
    EXPECT_FLOAT_EQ(chars[0].y, float(kTop - 72));
}

TEST_F(MeasureRestDrawing, ShortRestsWithTheSymbolsFlagAreDrawnAsRestSymbolsFromTheLeft)
{
    const MusicCharsPrefs& p = GetMusicCharsPrefs();
    // A double whole rest stands for two measures and a whole rest for one, with the longer
    // symbols first: 8 is 2 + 2 + 2 + 2 and 7 is 2 + 2 + 2 + 1.
    const struct {
        int16_t count;
        std::vector<uint16_t> characters;
    } cases[] = {
        {8, {p.symDwRest, p.symDwRest, p.symDwRest, p.symDwRest}},
        {7, {p.symDwRest, p.symDwRest, p.symDwRest, p.symWRest}},
        {1, {p.symWRest}},
    };
    for (const auto& c : cases) {
        StoreRest(c.count, 0x0001);
        RecordedDrawing recorded;
        DrawMultiMeasRest(2, 0, 100.0f, 600, 100.0f, 100.0f, kTop, 24);
        const std::vector<DLDATA_DRAWCHAR> chars = Chars(recorded);
        // This has to be fatal, since the loop and the checks after it index into the vector by
        // the expected count.
        ASSERT_EQ(chars.size(), c.characters.size()) << c.count;
        for (size_t i = 0; i < chars.size(); ++i) {
            EXPECT_EQ(chars[i].character, c.characters[i]) << c.count << " " << i;
            if (i > 0) {
                // Equal positions are allowed, because the two symbols that make up four measures
                // may stand in one column.
                EXPECT_GE(chars[i].x, chars[i - 1].x) << c.count << " " << i;
            }
        }
        // Each symbol in the middle line; a four-measure one doubled a space
        // further up.
        EXPECT_FLOAT_EQ(chars[0].y, float(kTop - 48)) << c.count;
        if (c.count >= 4) {
            EXPECT_FLOAT_EQ(chars[1].y, float(kTop - 72)) << c.count;
        }
        // The number above the staff from the threshold of 2 on.
        const std::vector<std::string> numbers = Strings(recorded);
        if (c.count >= 2) {
            ASSERT_EQ(numbers.size(), 1u) << c.count;
            EXPECT_EQ(numbers[0], std::to_string(c.count));
        } else {
            EXPECT_TRUE(numbers.empty());
        }
    }
}

TEST_F(MeasureRestDrawing, RestsAtTheThresholdOrWithoutSymbolsUseTheStretchedBar)
{
    const uint16_t bar = StoreBarShape(288);
    ASSERT_NE(bar, 0);
    // The shape is 288 long and comes out at that length for a measure width of 360. Other cases
    // follow in proportion: width 720 gives 576, a stretch of 50 gives 144, and a staff scale of
    // 80 gives 288 / 0.8 = 360. The adjustments move the ends, so 10 at the start and 20 at the
    // end give 288 - 10 + 20 = 298.
    const struct {
        int16_t count;
        uint16_t flags;
        float stretch;
        int16_t measureWidth;
        int16_t startAdjust;
        int16_t endAdjust;
        float scale;  // the staff's scale, the unscaled one being 100
        int32_t length;
    } cases[] = {
        {9, 0x0001, 100.0f, 360, 0, 0, 100.0f, 288},  // at the symbol threshold
        {4, 0x0000, 100.0f, 360, 0, 0, 100.0f, 288},  // no symbols asked for
        {9, 0x0001, 50.0f, 360, 0, 0, 100.0f, 144},
        {9, 0x0000, 100.0f, 720, 0, 0, 100.0f, 576},
        {9, 0x0000, 100.0f, 360, 10, 20, 100.0f, 298},
        {9, 0x0000, 100.0f, 360, 0, 0, 80.0f, 360},  // back to the unscaled size
    };
    for (const auto& c : cases) {
        MultiMeasRest rest;
        rest.endMeasure = int16_t(2 + c.count);
        rest.flags = c.flags;
        // A threshold above all the counts keeps the number out, so the measured extent is that of
        // the bar alone.
        rest.numberThreshold = 100;
        rest.shapeId = int16_t(bar);
        rest.measureWidth = c.measureWidth;
        rest.barStartAdjust = c.startAdjust;
        rest.barEndAdjust = c.endAdjust;
        ASSERT_TRUE(rest.Save(2));
        RecordedDrawing recorded;
        // The bounds gather what is drawn between Begin and EndDrawBounds, so the rectangle may be
        // read only after the latter.
        DrawBounds frame;
        frame.Begin(0);
        DrawMultiMeasRest(2, 0, c.stretch, 600, 100.0f, c.scale, kTop, 24);
        EndDrawBounds(frame, false);
        EXPECT_TRUE(recorded.Chars().empty()) << c.count;
        const ERECT drawn = frame.GetRect();
        // The rectangle is in 64ths of a unit: a bar of 288 measures 18432.
        EXPECT_EQ(drawn.right - drawn.left, c.length * 64) << c.length;
    }

    // The count with the default number settings: centred over the bar,
    // 12 above the staff top.
    StoreRest(9, 0x0001, 2, int16_t(bar));
    RecordedDrawing recorded;
    DrawMultiMeasRest(2, 0, 100.0f, 600, 100.0f, 100.0f, kTop, 24);
    const std::vector<std::string> numbers = Strings(recorded);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0], "9");
}

TEST_F(MeasureRestDrawing, ACountBelowTheNumberThresholdDrawsNoNumber)
{
    // One measure is below the threshold of 2, and the symbols flag is clear, so this goes the way
    // of the bar and not of the symbols.
    StoreRest(1, 0x0000, 2);
    RecordedDrawing recorded;
    DrawMultiMeasRest(2, 0, 100.0f, 600, 100.0f, 100.0f, kTop, 24);
    EXPECT_TRUE(Strings(recorded).empty());
}

TEST_F(MeasureRestDrawing, AMissingOrBackwardRestRecordDrawsNothing)
{
    // The bar shape is valid, so the backward record further down cannot draw nothing merely for
    // want of a shape.
    const uint16_t bar = StoreBarShape(288);
    {
        // No rest has been stored at measure 2 at this point. The scope ends this recording before
        // the next one starts.
        RecordedDrawing recorded;
        DrawMultiMeasRest(2, 0, 100.0f, 600, 100.0f, 100.0f, kTop, 24);
        EXPECT_EQ(recorded.Count(), 0);
    }
    MultiMeasRest backward;
    // The end lies before the starting measure 2, so the rest would cover less than nothing.
    backward.endMeasure = 1;
    backward.shapeId = int16_t(bar);
    ASSERT_TRUE(backward.Save(2));
    RecordedDrawing recorded;
    DrawMultiMeasRest(2, 0, 100.0f, 600, 100.0f, 100.0f, kTop, 24);
    EXPECT_EQ(recorded.Count(), 0);
}
