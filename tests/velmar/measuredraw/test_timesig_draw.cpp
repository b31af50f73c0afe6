// Time signatures drawn and measured: symbols for abbreviated common and cut
// time, the numbers a beat duration is written with, and the system pass
// that gives them room.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "../layout/layout_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "support/recorded_drawing.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/page_drawer.h"

namespace timesig_draw_test {

namespace {

// The surface and both replaced default font slots use this one font, so symbols and numbers come
// from the font the surface was built with.
constexpr int16_t kMusicFont = 40;
// The y of the staff's top line. Heights grow upwards and a staff space is 24 units here, so three
// spaces below the line is 200 - 72 = 128.
constexpr int32_t kTop = 200;

struct Text {
    std::string text;
    float x;
    float y;
};

// Collects the drawn strings in recording order, so a caller can tell from the index which number
// was drawn first. Symbols are separate character records and don't appear here.
std::vector<Text> Strings(const RecordedDrawing& recorded)
{
    std::vector<Text> found;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i) {
        const DLDATA* record = recorded.list.GetRecord(i);
        if (record->type != kDLDrawString)
            continue;
        const auto* s = static_cast<const DLDATA_DRAWSTRING*>(record);
        // The text is taken by its stored length, not up to a terminating zero.
        found.push_back(Text{std::string(s->text.GetItems(), size_t(s->length)), s->x, s->y});
    }
    return found;
}

// Gives each test a drawing surface with a music font on top of the layout document. The update
// area and default fonts are globals; the two font slots changed here are put back afterwards, so
// other tests don't see them.
class TimeSigDrawing : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        surface = std::make_unique<MusicSurface>(600, 400, kMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        // The widest possible limits, so that the update area cuts off none of what the tests
        // draw.
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        // Must run before the two assignments below, or the test's own fonts would be kept as the
        // originals. Slot 3 goes to saved[0] and slot 26 to saved[1], the order TearDown relies
        // on.
        for (int kind : {3, 26})
            saved[kind == 3 ? 0 : 1] = DefaultFonts[kind];
        DefaultFonts[3] = FONTSPEC{kMusicFont, 24, 0};
        DefaultFonts[26] = FONTSPEC{kMusicFont, 24, 0};
    }
    void TearDown() override
    {
        DefaultFonts[3] = saved[0];
        DefaultFonts[26] = saved[1];
        // Output has to end while the surface still exists, and the base document goes last, in
        // reverse of SetUp.
        surface->EndOutput();
        surface.reset();
        LayoutDocument::TearDown();
    }
    static TIMESIG Sig(int16_t beats, int16_t duration, bool abbreviated)
    {
        TIMESIG t;
        t.SetDisplayed(beats, duration, false, false, abbreviated, 0);
        return t;
    }

    std::unique_ptr<MusicSurface> surface;
    FONTSPEC saved[2]{};
};

}  // namespace

// The abbreviated flag alone isn't enough for a symbol: 3/4 with the flag set is still drawn as
// two numbers, and so is 4/4 without it. The expected symbols are read from the current options
// rather than fixed here.
TEST_F(TimeSigDrawing, AbbreviatedCommonAndCutTimeAreSymbolsOtherSignaturesStayNumbers)
{
    const TimeSigOptions& options = CurrentTimeSigOptions();
    struct Case {
        int16_t beats;
        int16_t duration;
        bool abbreviated;
        uint16_t symbol;  // 0: numbers
    };
    const Case cases[] = {
        {4, 1024, true, options.timeSymCommon},
        {2, 2048, true, options.timeSymCut},
        {4, 1024, false, 0},
        {3, 1024, true, 0},
    };
    for (const Case& c : cases) {
        RecordedDrawing recorded;
        Sig(c.beats, c.duration, c.abbreviated).Draw(1, 2, false, 100, kTop, false, 100, 24, -1, nullptr);
        const std::vector<const DLDATA_DRAWCHAR*> chars = recorded.Chars();
        if (c.symbol != 0) {
            // Stops the test unless there is exactly one character, since the next lines index it.
            ASSERT_EQ(chars.size(), 1u) << c.beats;
            EXPECT_EQ(chars[0]->character, c.symbol);
            // The x of 100 passed in plus the offset of 24.
            EXPECT_FLOAT_EQ(chars[0]->x, 124.0f);
            EXPECT_FLOAT_EQ(chars[0]->y, float(kTop - 48));  // the middle line
            EXPECT_TRUE(Strings(recorded).empty());
        } else {
            EXPECT_TRUE(chars.empty()) << c.beats;
            EXPECT_EQ(Strings(recorded).size(), 2u) << c.beats;
        }
        EXPECT_EQ(recorded.CountOf(kObjectMarkerTimeSig), 1);
    }
}

TEST_F(TimeSigDrawing, ABeatDurationIsWrittenAsItsNoteValueAndDotsMultiplyTheBeats)
{
    struct Case {
        int16_t beats;
        int16_t duration;
        const char* top;
        const char* bottom;
    };
    // A dotted beat is split into three: two beats of 1536 are six of 512, and a whole note of
    // 4096 holds eight of those, hence 6/8. Undotted beats keep their count, so 2048 gives 4096 /
    // 2048 = 2 below.
    const Case cases[] = {
        {3, 2048, "3", "2"},
        {2, 1536, "6", "8"},
        {3, 1024, "3", "4"},
        {5, 512, "5", "8"},
    };
    for (const Case& c : cases) {
        RecordedDrawing recorded;
        Sig(c.beats, c.duration, false).Draw(1, 2, false, 100, kTop, false, 100, 24, -1, nullptr);
        const std::vector<Text> strings = Strings(recorded);
        ASSERT_EQ(strings.size(), 2u);
        // The bottom number is drawn first, three spaces below the top line.
        EXPECT_EQ(strings[0].text, c.bottom);
        EXPECT_FLOAT_EQ(strings[0].y, float(kTop - 72));
        EXPECT_EQ(strings[1].text, c.top);
        EXPECT_FLOAT_EQ(strings[1].y, float(kTop - 24));
    }
}

// Layout relies on the measuring call to reserve exactly the room drawing takes. The sixth
// argument selects measuring, and both calls otherwise get the same values; 12/8 adds a case with
// a two-digit number.
TEST_F(TimeSigDrawing, MeasuringGivesTheSameXAndExtentAndRecordsNothing)
{
    for (const TIMESIG& sig : {Sig(4, 1024, true), Sig(12, 512, false)}) {
        RecordedDrawing recorded;
        ERECT measuredExtent{};
        ERECT drawnExtent{};
        const int32_t measured = sig.Draw(1, 2, false, 100, kTop, true, 100, 24, -1, &measuredExtent);
        // Checked before the drawing call, because the same recorder picks up that call's records.
        EXPECT_EQ(recorded.Count(), 0);
        const int32_t drawn = sig.Draw(1, 2, false, 100, kTop, false, 100, 24, -1, &drawnExtent);
        EXPECT_EQ(measured, drawn);
        EXPECT_EQ(measuredExtent, drawnExtent);
        EXPECT_EQ(drawnExtent.left, 124 * 64);
        // The extent is in 64ths of a unit while the returned x is in whole units, 12 past the
        // right edge.
        EXPECT_EQ(drawn, drawnExtent.right / 64 + 12);
        EXPECT_GT(drawnExtent.right, drawnExtent.left);
    }
}

TEST_F(TimeSigDrawing, TheSystemPassDrawsChangesAndMeasureOneOnlyWhenAsked)
{
    ASSERT_TRUE(StaffSpec().record.Save(1));
    StoreSlot(0, 1, 0);
    // Measures 1 and 2 are 4/4 and measure 3 is 3/4, so measure 2 continues a signature and
    // measure 3 changes it.
    for (int16_t m = 0; m < 3; ++m) {
        MeasSpecData record;
        record.beats = m == 2 ? 3 : 4;
        record.divBeat = 1024;
        ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
    }
    StaffSystemInfo element;
    element.Load(-1, 0, 1, 100.0f);
    IMTREPORTLIST list;
    PageDrawer drawer(list);
    bool shown = false;
    // With nothing to show, the x of 50 comes back unchanged, so no room is taken.
    EXPECT_EQ(drawer.DrawSystemTimeSigs(element, 1, 300, 50, false, false, &shown), 50);
    EXPECT_FALSE(shown);
    // The sixth argument asks for measure 1's signature. The result must exceed 86, the start plus
    // the 24 before the signature and the 12 after it, by the signature's own width.
    EXPECT_GT(drawer.DrawSystemTimeSigs(element, 1, 300, 50, false, true, &shown), 50 + 24 + 12);
    EXPECT_TRUE(shown);
    // Not repeated where it goes on, even at the start of a system.
    EXPECT_EQ(drawer.DrawSystemTimeSigs(element, 2, 300, 50, false, false, &shown), 50);
    // Created only now, so that it holds just the records of measure 3's pass.
    RecordedDrawing recorded;
    const int32_t x = drawer.DrawSystemTimeSigs(element, 3, 300, 50, true, false, &shown);
    EXPECT_TRUE(shown);
    EXPECT_GT(x, 50 + 24 + 12);
    EXPECT_EQ(Strings(recorded).size(), 2u);
}

}  // namespace timesig_draw_test
