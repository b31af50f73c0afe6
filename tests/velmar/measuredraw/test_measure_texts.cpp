// Items of a staff measure drawn after its frames: text blocks and ossias
// with their reports, and the lyrics of a frame's entries at the size of
// their beamed group.
#include <gtest/gtest.h>

#include <vector>

#include "../records/records_fixture.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/view_position.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_text.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/measuredraw/measure_texts.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/records/text_block.h"

namespace measure_texts_test {

// Draws the text blocks, ossias and lyrics of one staff measure and checks the reports or calls
// that result. The fixture stores measures flagged as having texts and ossias, and a report list
// whose cell 0 stands for the tested staff and measure. Text and ossia tests store assignments,
// draw, and read the reports back from that cell, which gathers reports over several draws. The
// lyric test instead installs RecordLyricDrawing as the drawer and reads what it noted. Scales,
// flags and the installed drawer are global, so teardown puts them back.
constexpr int16_t kStaff = 1;
constexpr int16_t kMeasure = 2;
constexpr int32_t kStaffTop = 300;

class MeasureItemDrawing : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        for (int16_t m = 1; m <= 3; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            // Texts are passed over in a measure without their flag, whatever is assigned to it.
            spec.record.meflag |= kMeflagMeasureTexts | kMeflagOssias;
            ASSERT_TRUE(spec.SaveAsMeasure(m));
        }
        IMTRACKER cell;
        cell.staff = kStaff;
        cell.measure = kMeasure;
        // The first tracker added gets index 0, which the tests pass along with the list.
        list.AddTracker(cell);
        savedFlags = GlobalGState.flagWord;
        savedScale = GlobalGState.GetScale();
        savedFontScaling = GlobalGState.GetFontScaling();
    }
    void TearDown() override
    {
        GlobalGState.flagWord = savedFlags;
        GlobalGState.SetScale(savedScale, true, true);
        GlobalGState.SetFontScaling(savedFontScaling, true);
        // The drawer is held globally and would otherwise still be called by later tests.
        SetFrameAttachedItemDrawer(nullptr);
        HookedDocumentTest::TearDown();
    }

    // Builds the chain from the inside out: the text, the block that refers to it, then the
    // assignment that ties the block to the staff measure. Each step needs the number returned by
    // the one before.
    static void StoreText(uint16_t flag, int16_t xdisp = 0)
    {
        const uint16_t textNumber = CreateText("Solo", kTextBlockTextTag);
        const uint16_t block = TEXTBLOCK(textNumber, kTextBlockTextTag).Save(0);
        ASSERT_NE(block, 0);
        MeasTextAssign assign;
        assign.block = block;
        assign.xdisp = xdisp;
        assign.flag = flag;
        // This incident value asks for the next free one, so a first call stores incident 0 and a
        // second call incident 1. The ossia test passes its incidents explicitly.
        ASSERT_GE(assign.Save(kStaff, kMeasure, int16_t(0x8000)), 0);
    }
    // Loads the measure anew for each draw, so it sees what is stored. The default piece stands
    // for an undivided measure.
    void DrawTexts(const MeasurePiece& piece = MeasurePiece())
    {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(kMeasure));
        DrawMeasureTextBlocks(MeasureItemTracker{&list, 0}, spec, kStaff, kMeasure, 1, 0, piece, 100.0f, 100.0f,
                              kStaffTop);
    }

    IMTREPORTLIST list;
    uint16_t savedFlags = 0;
    float savedScale = 100.0f;
    float savedFontScaling = 100.0f;
};

// What the installed lyric drawer saw: entry number and font scaling.
struct SeenLyric {
    int32_t entry;
    float fontScaling;
    uint16_t mask;
};
// The drawer is a plain function with no object to write to, so its notes go into this static
// list. It outlives a test and has to be cleared before use.
std::vector<SeenLyric>& SeenLyrics()
{
    static std::vector<SeenLyric> seen;
    return seen;
}
void RecordLyricDrawing(const ViewPosition&, TENTRY& entry, int32_t, uint16_t mask, const KeySpec&)
{
    // The font scaling is read during the call, because it is restored once the walk is over.
    SeenLyrics().push_back(SeenLyric{entry.entryNumber, GlobalGState.GetFontScaling(), mask});
}

}  // namespace measure_texts_test

using measure_texts_test::kMeasure;
using measure_texts_test::kStaff;
using measure_texts_test::MeasureItemDrawing;

TEST_F(MeasureItemDrawing, AHiddenTextBlockIsDrawnOnlyWhileHiddenItemsShow)
{
    // The hidden text is stored first and gets incident 0, the visible one incident 1. That is why
    // the first draw reports incident 1.
    StoreText(kMeasTextHidden);
    StoreText(0);
    GlobalGState.flagWord = 0;
    DrawTexts();
    std::vector<Meas_Att_Text_Object> reports = list.GetMeasTextReports(0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].textIncident, 1);
    EXPECT_EQ(reports[0].staff, kStaff);
    EXPECT_EQ(reports[0].measure, kMeasure);
    EXPECT_FALSE(reports[0].HasEmptyBounds());

    GlobalGState.flagWord = kGStateShowHidden;
    DrawTexts();
    reports = list.GetMeasTextReports(0);
    ASSERT_EQ(reports.size(), 2u);  // the unhidden one's report renewed, not doubled
    // The second draw renews the report already at index 0 and appends the newly visible text, so
    // incident 0 comes second.
    EXPECT_EQ(reports[1].textIncident, 0);
    // The scales come back as they were.
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), savedScale);
    EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), savedFontScaling);
}

TEST_F(MeasureItemDrawing, TextBlocksNeedTheMeasureFlagAndATracker)
{
    StoreText(0);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(kMeasure));
    // Three reasons to draw nothing, tried in turn: no list, an index past the only cell, and a
    // measure without the flag. The flag is cleared last, as it would hide the effect of the other
    // two.
    DrawMeasureTextBlocks(MeasureItemTracker{nullptr, 0}, spec, kStaff, kMeasure, 1, 0, MeasurePiece(), 100.0f,
                          100.0f, measure_texts_test::kStaffTop);
    DrawMeasureTextBlocks(MeasureItemTracker{&list, 5}, spec, kStaff, kMeasure, 1, 0, MeasurePiece(), 100.0f,
                          100.0f, measure_texts_test::kStaffTop);
    // Changes just the loaded copy; the stored measure keeps its flag.
    spec.record.meflag &= uint16_t(~kMeflagMeasureTexts);
    DrawMeasureTextBlocks(MeasureItemTracker{&list, 0}, spec, kStaff, kMeasure, 1, 0, MeasurePiece(), 100.0f,
                          100.0f, measure_texts_test::kStaffTop);
    EXPECT_TRUE(list.GetMeasTextReports(0).empty());
}

TEST_F(MeasureItemDrawing, InASplitMeasureATextIsDrawnOnThePieceThatHoldsItsPosition)
{
    StoreText(0, 3072);  // the last beat
    // The text sits at 3 * 1024 = 3072 in time, where a quarter is 1024, and its place in the
    // measure lies beyond 200. The two pieces meet at 200, so exactly one of them holds it.
    MeasurePiece first{true, 0, 200};
    DrawTexts(first);
    EXPECT_TRUE(list.GetMeasTextReports(0).empty());
    MeasurePiece second{true, 200, 10000};
    DrawTexts(second);
    EXPECT_EQ(list.GetMeasTextReports(0).size(), 1u);
}

TEST_F(MeasureItemDrawing, OssiasReportEachShownAssignment)
{
    MeasOssiaAssign shown;
    shown.arbnum = 3;
    MeasOssiaAssign hidden;
    hidden.arbnum = 4;
    hidden.flags = kOssiaAssignHidden;
    ASSERT_GE(shown.Save(kStaff, kMeasure, 0), 0);
    ASSERT_GE(hidden.Save(kStaff, kMeasure, 1), 0);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(kMeasure));
    GlobalGState.flagWord = 0;
    // Only the visible assignment, incident 0, is reported. After the flag changes, the second
    // draw renews that report and adds incident 1.
    DrawMeasureOssias(MeasureItemTracker{&list, 0}, spec, kStaff, kMeasure, 300, 600, 500);
    std::vector<Meas_Att_Ossia_Object> reports = list.GetMeasOssiaReports(0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].ossiaNumber, 0);
    GlobalGState.flagWord = kGStateShowHidden;
    DrawMeasureOssias(MeasureItemTracker{&list, 0}, spec, kStaff, kMeasure, 300, 600, 500);
    reports = list.GetMeasOssiaReports(0);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].ossiaNumber, 1);
}

TEST_F(MeasureItemDrawing, LyricsOfAGroupWithASizeAreDrawnAtThatSizeAndTheNextGroupReturns)
{
    using measure_texts_test::SeenLyrics;
    SeenLyrics().clear();
    SetFrameAttachedItemDrawer(measure_texts_test::RecordLyricDrawing);
    GlobalGState.SetScale(100.0f, true, true);
    GlobalGState.SetFontScaling(100.0f, true);

    LTGRAF frame;
    ASSERT_TRUE(frame.SetEntryCount(4));
    const uint32_t inFrame = 0x80000000u;
    const uint32_t lyrics = 0x00100000u;
    const uint32_t details = 0x00400000u;
    // The first entry has lyrics and a detail record, the second and fourth just lyrics, the third
    // neither. The top bit marks an entry as belonging to the frame.
    const uint32_t flags[] = {inFrame | lyrics | details, inFrame | lyrics, inFrame, inFrame | lyrics};
    for (int32_t i = 0; i < 4; ++i) {
        frame.GetEntry(i)->entryNumber = 10 + i;
        frame.GetEntry(i)->flags = flags[i];
    }
    // The second value is the size in percent. It applies to entry 10, and entry 11 is back at
    // 100.
    const int16_t size[5] = {0, 80, 0, 0, 0};
    ASSERT_TRUE(SaveEntryDetailRecord(1008, 10, 0, size));

    ViewPosition position;
    position.staffId = kStaff;
    position.measure = kMeasure;
    KeySpec key;
    // The font scaling is 100 before the call, so the 80 seen for entry 10 can come only from its
    // detail record.
    DrawFrameAttachedItems(position, frame, MeasurePiece(), key, 0);
    const std::vector<measure_texts_test::SeenLyric>& seen = SeenLyrics();
    ASSERT_EQ(seen.size(), 3u);  // entry 12 has no lyrics
    EXPECT_EQ(seen[0].entry, 10);
    EXPECT_FLOAT_EQ(seen[0].fontScaling, 80.0f);
    EXPECT_EQ(seen[0].mask, kAttachedItemsLyrics);
    EXPECT_EQ(seen[1].entry, 11);
    EXPECT_FLOAT_EQ(seen[1].fontScaling, 100.0f);
    EXPECT_EQ(seen[2].entry, 13);
    EXPECT_FLOAT_EQ(GlobalGState.GetFontScaling(), 100.0f);

    // An entry that is not in the frame ends the walk.
    SeenLyrics().clear();
    // Entry 11 loses its frame bit but keeps its lyrics. The walk stops there, so entry 13 is not
    // reached although it is unchanged, and entry 10 remains the one call.
    frame.GetEntry(1)->flags = lyrics;
    DrawFrameAttachedItems(position, frame, MeasurePiece(), key, 0);
    EXPECT_EQ(SeenLyrics().size(), 1u);
}
