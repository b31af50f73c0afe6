// An ossia drawn as a small staff: its prefix left of where its music
// starts, its staff lines (unless switched off) and the switches that leave
// out the clef, read back from the recorded display list.
#include <gtest/gtest.h>

#include <climits>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "clefs_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/time_sig_options.h"
#include "support/recorded_drawing.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/records/mspec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/measuredraw/ossia_draw.h"
#include "velmar/records/ossia_records.h"

namespace ossia_staff_drawing_test {

constexpr int16_t kMusicFont = 40;
constexpr int16_t kOssia = 6;
constexpr int32_t kStaffY = 250;
constexpr int32_t kMusicLeft = 300;

// Each test starts with a stored score, an open output surface and a default font table pointing
// every entry at the music font. The table and GlobalGState are globals, so what SetUp overwrites
// in the table must be put back in TearDown.
class OssiaStaffDrawing : public ClefsDocument {
protected:
    void SetUp() override
    {
        ClefsDocument::SetUp();
        for (int16_t m = 1; m <= 2; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            ASSERT_TRUE(spec.SaveAsMeasure(m));
        }
        surface = std::make_unique<MusicSurface>(900, 400, kMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        GlobalGState.SetFontScaling(100.0f, true);
        // The widest limits an int can hold, so no part of the ossia falls outside the update area
        // and goes undrawn.
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        // Every kind of item in the music font.
        for (int i = 0; i < kDefaultFontCount; ++i) {
            savedFonts[i] = DefaultFonts[i];
            DefaultFonts[i] = FONTSPEC{kMusicFont, 24, 0};
        }
        StoreStaff(1, 0);  // a five-line treble staff
        StoreHolder(1, 1, 0);
    }
    void TearDown() override
    {
        // Without this, tests run later in the same process would inherit the fixture's fonts.
        for (int i = 0; i < kDefaultFontCount; ++i)
            DefaultFonts[i] = savedFonts[i];
        // Output ends while the surface still exists; the reset on the next line destroys it.
        surface->EndOutput();
        surface.reset();
        ClefsDocument::TearDown();
    }

    static void StoreOssia(uint16_t flag)
    {
        OssiaMusic music;
        music.percent = 100;
        music.qinst = 1;
        music.qmeasure = 1;
        music.flag = flag;
        // A failed ASSERT here returns only from this helper, so the caller still goes on to draw.
        ASSERT_GE(music.Save(uint16_t(kOssia), 0), 0);
    }
    // Horizontal page lines at least 400 long: the staff lines.
    static std::vector<PageDrawing>& PageLines()
    {
        // Static because KeepPageLine is handed over without an object and can't reach a member.
        // The list outlives a test, so it has to be cleared before each drawing.
        static std::vector<PageDrawing> lines;
        return lines;
    }
    static void KeepPageLine(const PageDrawing& drawing)
    {
        // A staff line runs from left of 300 to 800, more than 500 long, and passes; shorter
        // horizontal strokes don't. The absolute value accepts lines drawn in either direction.
        if (drawing.kind == PageDrawing::kLine && drawing.y1 == drawing.y2 && std::abs(drawing.x2 - drawing.x1) >= 400)
            PageLines().push_back(drawing);
    }
    static int32_t DrawAndCountStaffLines(uint16_t flag, RecordedDrawing& recorded)
    {
        StoreOssia(flag);
        PageLines().clear();
        recorded.Restart();
        SetPageDrawingObserver(KeepPageLine);
        // EXPECT rather than ASSERT: a fatal assertion can't be used in a function returning a
        // value, and the observer must be taken off even after a failure.
        EXPECT_EQ(DrawOssia(kOssia, kStaffY, kMusicLeft, 0, 600, 500, false, false, false), 1);
        SetPageDrawingObserver(nullptr);
        return int32_t(PageLines().size());
    }

    // Four quarter notes on the staff's first layer of measure 1.
    static void StoreFourQuarters()
    {
        TGRAF frame;
        for (int i = 0; i < 4; ++i) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            // The number i + 2 sits above the low four bits, which stay zero: 32, 48, 64, 80.
            entry.notes[0] = {uint16_t(uint16_t(i + 2) << 4), kNoteInUse};
            frame.AppendEntryCopy(entry);
        }
        // Needs all four entries in the frame, and must come before the save so that the stored
        // entries carry their times.
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, 1, 1, 0, nullptr, 0, false, false, 0);
    }

    std::unique_ptr<MusicSurface> surface;
    FONTSPEC savedFonts[kDefaultFontCount];
};

TEST_F(OssiaStaffDrawing, ThePrefixStandsLeftOfTheMusicAndTheStaffHasItsFiveLines)
{
    const bool keptAbbreviation = AbbreviateCommonTime;
    // With the abbreviation on, 4/4 could appear as a single sign instead of the two numbers
    // expected below.
    AbbreviateCommonTime = false;
    RecordedDrawing recorded;
    EXPECT_EQ(DrawAndCountStaffLines(0, recorded), 5);
    // Put back before the first ASSERT, which could leave the test early.
    AbbreviateCommonTime = keptAbbreviation;
    // From left of the music start to the right edge.
    for (const PageDrawing& line : PageLines()) {
        EXPECT_LT(std::min(line.x1, line.x2), kMusicLeft);
        EXPECT_EQ(std::max(line.x1, line.x2), kMusicLeft + 500);
    }
    // The clef, then the two numbers of 4/4, all before the music starts.
    const std::vector<const DLDATA_DRAWCHAR*> chars = recorded.Chars();
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_LT(chars[0]->x, float(kMusicLeft));
    EXPECT_EQ(recorded.Strings(), (std::vector<std::string>{"4", "4"}));
}

TEST_F(OssiaStaffDrawing, SwitchesLeaveOutTheStaffLinesAndTheClef)
{
    RecordedDrawing recorded;
    EXPECT_EQ(DrawAndCountStaffLines(0, recorded), 5);
    // Taken now because the second drawing restarts the same recording.
    const size_t full = recorded.Chars().size();
    EXPECT_EQ(DrawAndCountStaffLines(kOssiaMusicNoStaffLines | kOssiaMusicNoClef, recorded), 0);
    // Comparing with the first drawing isolates the clef, however the time signature happens to be
    // drawn.
    EXPECT_EQ(recorded.Chars().size(), full - 1);
}

TEST_F(OssiaStaffDrawing, TheMeasuresNotesAreSpreadOverTheMusicWidth)
{
    StoreFourQuarters();
    RecordedDrawing recorded;
    // Placed by time: a quarter of the width apart.
    constexpr uint16_t kByTime = 1 << kOssiaMusicPositioningShift;
    EXPECT_EQ(DrawAndCountStaffLines(kByTime, recorded), 5);
    std::vector<float> music;
    for (const DLDATA_DRAWCHAR* c : recorded.Chars())
        if (c->x >= float(kMusicLeft))
            music.push_back(c->x);
    // The clef lies left of 300 and was filtered out, leaving one character per notehead.
    ASSERT_EQ(music.size(), 4u);
    std::sort(music.begin(), music.end());
    for (size_t i = 1; i < music.size(); ++i)
        EXPECT_NEAR(music[i] - music[i - 1], music[1] - music[0], 1.0f);
    // Equal gaps alone would also hold for four heads on one spot. A quarter of 500 is 125, so 80
    // leaves room for some margin.
    EXPECT_GT(music[1] - music[0], 80.0f);
    EXPECT_LT(music.back(), float(kMusicLeft + 500));
}

}  // namespace ossia_staff_drawing_test
