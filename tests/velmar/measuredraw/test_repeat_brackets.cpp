// Repeat ending and back brackets on one staff, read back from the recorded
// display list: the bracket's corners, its text, and hidden brackets.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "../layout/layout_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/repeat_bar_options.h"
#include "support/recorded_drawing.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/measuredraw/repeat_brackets.h"
#include "velmar/reports/repeat_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"

namespace repeat_brackets_test {

namespace {

// Draws repeat endings, back brackets and text repeats for a two-measure document and compares the
// recorded display list with positions worked out by hand. The fixture opens a drawing surface,
// swaps in a font that the surface defines and undoes its font and flag changes afterwards. A test
// saves its repeat records first, then creates a RecordedDrawing and calls a draw function with a
// RepeatItemPlace, since the draw functions look the records up by measure. Expected coordinates
// all start from the one place that the fixture hands out: x 100 to 300, staff top 200.
constexpr int16_t kMusicFont = 40;

// Returns the polylines in drawing order. The pointers refer to records held by the recording's
// list, so use them only while that recording still holds them.
std::vector<const DLDATA_POLYLINE*> Polylines(const RecordedDrawing& recorded)
{
    std::vector<const DLDATA_POLYLINE*> found;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
        if (recorded.list.GetRecord(i)->type == kDLPolyline)
            found.push_back(static_cast<const DLDATA_POLYLINE*>(recorded.list.GetRecord(i)));
    return found;
}

// Tests may change GlobalGState.flagWord freely, because its value is saved in SetUp and put back
// in TearDown.
class RepeatBrackets : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        ResetRepeatBarOptions();
        surface = std::make_unique<MusicSurface>(600, 400, kMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        // Left and bottom at the minimum, top and right at the maximum: the widest update area, so
        // that it leaves no item out.
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        // The default font entry is shared by the whole process, so it is kept here for TearDown.
        // Its replacement uses the font number the surface was created with.
        savedFont = DefaultFonts[6];
        DefaultFonts[6] = FONTSPEC{kMusicFont, 24, 0};
        savedFlags = GlobalGState.flagWord;
        // Two measures are needed: measure 1 carries the repeat records, while measure 2 stays
        // without them for the checks that nothing is drawn.
        for (int16_t m = 0; m < 2; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = 200;
            ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        }
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the shared state first, then the surface, whose output ends
        // before it is destroyed, and the document last.
        GlobalGState.flagWord = savedFlags;
        DefaultFonts[6] = savedFont;
        surface->EndOutput();
        surface.reset();
        ResetRepeatBarOptions();
        LayoutDocument::TearDown();
    }
    // Each call returns a fresh copy, so a test can change the staff, slot or scale of its place
    // without affecting another.
    static RepeatItemPlace Place()
    {
        RepeatItemPlace place;
        place.staff = 1;
        place.measure = 1;
        place.leftX = 100;
        place.rightX = 300;
        place.staffTop = 200;
        return place;
    }

    std::unique_ptr<MusicSurface> surface;
    FONTSPEC savedFont{};
    uint16_t savedFlags = 0;
};

}  // namespace

// The ending's offsets are added to the ends of the place: left 100 + 0 = 100, right 300 - 10 =
// 290. The heights rest on the default options that SetUp restores.
TEST_F(RepeatBrackets, AnEndingDrawsItsBracketFromTheHookOverToTheRightEndAndItsPasses)
{
    RepeatEndingStart ending;
    ending.SetPos(0);
    ending.SetPos2(-10);
    ending.SetLine(0);
    ending.SetLine2(0);
    ending.SetEndLine(0);
    ASSERT_TRUE(ending.Save(1));
    // Passes are stored six words at a time, and a zero ends the numbers, so this block reads as
    // passes 1 and 2.
    const int16_t passes[6] = {1, 2, 0, 0, 0, 0};
    ASSERT_GE(SaveOtherArrayData(kRepeatEndingPassesTag, 1, 0, passes, int32_t(sizeof passes), true), 0);
    RecordedDrawing recorded;
    EXPECT_TRUE(DrawRepeatEnding(Place()));
    const std::vector<const DLDATA_POLYLINE*> lines = Polylines(recorded);
    ASSERT_EQ(lines.size(), 1u);
    const STVLIST<DPOINT>& p = lines[0]->points;
    // The outline always has its left hook, left corner, right corner and right end here. Without
    // a right hook the last point stays at the height of the top line, 200 + 96 = 296.
    ASSERT_EQ(p.GetCount(), 4);
    EXPECT_DOUBLE_EQ(p.GetItems()[0].x, 100.0);
    EXPECT_DOUBLE_EQ(p.GetItems()[0].y, 200.0 + 96 - 72);  // left hook bottom
    EXPECT_DOUBLE_EQ(p.GetItems()[1].y, 296.0);            // the top line
    EXPECT_DOUBLE_EQ(p.GetItems()[2].x, 290.0);
    EXPECT_DOUBLE_EQ(p.GetItems()[3].y, 296.0);            // no right hook by default
    EXPECT_FLOAT_EQ(lines[0]->pen.width, 3.5f);
    EXPECT_EQ(recorded.Strings(), (std::vector<std::string>{"1", ", ", "2", "."}));
    EXPECT_EQ(recorded.CountOf(kObjectMarkerRepeatBracket), 1);
    EXPECT_FALSE(DrawRepeatEnding([] {
        RepeatItemPlace place = Place();
        place.measure = 2;  // no ending there
        return place;
    }()));
}

// The same record is drawn twice, with only the show-hidden flag changed between the calls. The
// first call must report false and leave no polyline.
TEST_F(RepeatBrackets, AHiddenBackBracketShowsOnlyWhereHiddenItemsAreShown)
{
    RepeatBack back;
    back.SetPos1(0);
    back.SetPos2(20);
    back.SetLine1(0);
    back.SetLine2(0);
    back.SetFlag(0x4000);  // hidden
    ASSERT_TRUE(back.Save(1));
    GlobalGState.flagWord = uint16_t(GlobalGState.flagWord & ~kGStateShowHidden);
    RecordedDrawing recorded;
    EXPECT_FALSE(DrawRepeatBackBracket(Place()));
    EXPECT_TRUE(Polylines(recorded).empty());
    GlobalGState.flagWord = uint16_t(GlobalGState.flagWord | kGStateShowHidden);
    EXPECT_TRUE(DrawRepeatBackBracket(Place()));
    const std::vector<const DLDATA_POLYLINE*> lines = Polylines(recorded);
    // The recording was not restarted, so a count of one also shows that the first call added
    // nothing.
    ASSERT_EQ(lines.size(), 1u);
    // The back bracket runs from right to left: the hook and its corner at the right end, 300 + 0,
    // then the left end at 100 + 20 = 120. Its first position therefore moves the right end,
    // unlike that of an ending.
    ASSERT_EQ(lines[0]->points.GetCount(), 3);
    EXPECT_DOUBLE_EQ(lines[0]->points.GetItems()[0].x, 300.0);  // the hook at the right end
    EXPECT_DOUBLE_EQ(lines[0]->points.GetItems()[2].x, 120.0);
    EXPECT_TRUE(recorded.Strings().empty());
}

namespace repeat_brackets_test {

// A text repeat definition "Fine" in the ending font and an assignment of it
// in measure 1 at x 10, shown on the top staff only or on every staff.
void StoreTextRepeat(int16_t index, int16_t definitionId, bool topStaffOnly)
{
    // A failed ASSERT in this helper ends only the helper, and the calling test goes on.
    TextRepeatDef def;
    def.font = kMusicFont;
    def.size = 24;
    ASSERT_TRUE(def.Save(uint16_t(definitionId)));
    ASSERT_GE(SaveOtherString(kTextRepeatTextTag, uint16_t(definitionId), 0, definitionId == 1 ? "Fine" : "Coda"),
              0);
    TextRepeatAssign assign;
    assign.SetHorzPos(10);
    assign.SetVertPos(50);
    assign.SetRepnum(definitionId);
    if (topStaffOnly)
        assign.SetFlag(0x0002);
    // The save returns the index that the assignment received. Callers must therefore store index
    // 0 before index 1, or this check fails.
    ASSERT_EQ(assign.Save(1, -1), index);
}

}  // namespace repeat_brackets_test

// Assignment 0, "Fine", is limited to the top staff and assignment 1, "Coda", is not. The top slot
// shows both in index order, the second slot only "Coda".
TEST_F(RepeatBrackets, ATextRepeatForTheTopStaffOnlyLeavesTheSecondStaffToTheOneForAll)
{
    repeat_brackets_test::StoreTextRepeat(0, 1, true);
    repeat_brackets_test::StoreTextRepeat(1, 2, false);
    RepeatItemPlace top = Place();
    top.slot = 1;
    RepeatItemPlace second = Place();
    second.staff = 2;
    second.slot = 2;
    RecordedDrawing recorded;
    EXPECT_TRUE(DrawMeasureTextRepeats(top, -1));
    EXPECT_EQ(recorded.Strings(), (std::vector<std::string>{"Fine", "Coda"}));
    recorded.Restart();
    EXPECT_TRUE(DrawMeasureTextRepeats(second, -1));
    EXPECT_EQ(recorded.Strings(), (std::vector<std::string>{"Coda"}));
    EXPECT_EQ(recorded.CountOf(kObjectMarkerTextRepeat), 1);
    recorded.Restart();
    // An index in place of -1 asks for that assignment alone. Assignment 0 is the one for the top
    // staff, so the second staff draws nothing.
    EXPECT_FALSE(DrawMeasureTextRepeats(second, 0));
    EXPECT_TRUE(recorded.Chars().empty());
    // The placeholder staff and non-staff slots show none.
    RepeatItemPlace none = Place();
    none.nonStaffSlot = true;
    EXPECT_FALSE(DrawMeasureTextRepeats(none, -1));
}

TEST_F(RepeatBrackets, ARightJustifiedTextRepeatEndsAtTheMeasuresRightEnd)
{
    repeat_brackets_test::StoreTextRepeat(0, 1, false);
    // Saved again under the same id, so the assignment now refers to the changed definition. The
    // text has its own tag and is not rewritten.
    TextRepeatDef def(1);
    def.SetFlagField0to1(1);
    ASSERT_TRUE(def.Save(1));
    RecordedDrawing recorded;
    EXPECT_TRUE(DrawTextRepeat(Place(), 0));
    const std::vector<std::string> strings = recorded.Strings();
    ASSERT_EQ(strings.size(), 1u);
    // Finds the first string record, or null if there is none. The size check above has already
    // made sure that one string was drawn.
    const auto* drawn = [&]() -> const DLDATA_DRAWSTRING* {
        for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
            if (recorded.list.GetRecord(i)->type == kDLDrawString)
                return static_cast<const DLDATA_DRAWSTRING*>(recorded.list.GetRecord(i));
        return nullptr;
    }();
    ASSERT_NE(drawn, nullptr);
    // The limit is the right end 300 plus the assignment's offset 10. The height is the staff top
    // 200 plus the offset 50.
    EXPECT_LT(drawn->x, 310.0f);  // starts its width before the right end plus the offset
    EXPECT_FLOAT_EQ(drawn->y, 250.0f);
}

// Compares the number of display list records with and without the flag: the enclosure must add
// records while the text stays the same.
TEST_F(RepeatBrackets, ATextRepeatWithItsEnclosureFlagIsDrawnInsideOne)
{
    repeat_brackets_test::StoreTextRepeat(0, 1, false);
    int32_t plain = 0;
    {
        // The inner scope destroys this recording before the second one is created, and only the
        // count is kept.
        RecordedDrawing recorded;
        EXPECT_TRUE(DrawTextRepeat(Place(), 0));
        plain = recorded.Count();
    }
    TextRepeatDef def(1);
    def.SetFlag0x800(true);
    ASSERT_TRUE(def.Save(1));
    // No enclosure record of its own: the default enclosure is drawn.
    RecordedDrawing recorded;
    EXPECT_TRUE(DrawTextRepeat(Place(), 0));
    EXPECT_GT(recorded.Count(), plain);
    EXPECT_EQ(recorded.Strings(), (std::vector<std::string>{"Fine"}));
}

TEST_F(RepeatBrackets, EachDrawnItemIsReportedToItsTrackerWithItsKind)
{
    RepeatEndingStart ending;
    ASSERT_TRUE(ending.Save(1));
    RepeatBack back;
    ASSERT_TRUE(back.Save(1));
    repeat_brackets_test::StoreTextRepeat(0, 1, false);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    // The flags are set on the loaded copy only, which is handed straight to the draw call and
    // never saved.
    spec.record.meflag = uint16_t(spec.record.meflag | kMeflagRepeatEnding | kMeflagBackwardRepeat |
                                  kMeflagTextRepeats);
    IMTREPORTLIST list;
    IMTRACKER tracker;
    tracker.staff = 1;
    tracker.measure = 1;
    list.AddTracker(tracker);
    IMTREPORTLIST* savedList = GetCurrentTrackerList();
    SetCurrentTrackerList(&list);
    RepeatItemPlace place = Place();
    place.trackerIndex = 0;
    RecordedDrawing recorded;
    DrawMeasureRepeatItems(place, 1, spec, spec);
    // The global pointer refers to a list on this test's stack. It is put back before the next
    // ASSERT, which could leave the test early.
    SetCurrentTrackerList(savedList);
    EXPECT_EQ(recorded.CountOf(kObjectMarkerRepeatBracket), 2);
    EXPECT_EQ(recorded.CountOf(kObjectMarkerTextRepeat), 1);
    const std::vector<Repeat_Object> reports = list.GetRepeatReports(0);
    // Reports arrive in drawing order: ending, back bracket, text repeat. The two brackets share
    // one marker kind, hence the count of 2 above.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].kind, kRepeatReportEnding);
    EXPECT_EQ(reports[1].kind, kRepeatReportBackBracket);
    EXPECT_EQ(reports[2].kind, kRepeatReportTextRepeat);
    EXPECT_EQ(reports[2].definitionId, 1);
    EXPECT_EQ(reports[2].assignmentIndex, 0);
    for (const Repeat_Object& report : reports)
        EXPECT_FALSE(report.HasEmptyBounds());

    // Without the measure flags nothing is drawn.
    recorded.Restart();
    MSPEC plain;
    ASSERT_TRUE(plain.Load(2));
    DrawMeasureRepeatItems(place, 2, plain, plain);
    EXPECT_EQ(recorded.Count(), 0);
}

// Bit 0x0002 limits an ending to the top staff, as it does for a text repeat assignment. Staff and
// slot are moved to 2 together.
TEST_F(RepeatBrackets, AnEndingForTheTopStaffOnlyShowsOnTheListsFirstStaffSlot)
{
    RepeatEndingStart ending;
    ending.SetFlag(0x0002);
    ASSERT_TRUE(ending.Save(1));
    RepeatItemPlace place = Place();
    EXPECT_TRUE(DrawRepeatEnding(place));
    place.staff = 2;
    place.slot = 2;
    EXPECT_FALSE(DrawRepeatEnding(place));
}

// Only the offset is converted for the reduced staff, 20 / 0.5 = 40. The place's own left edge
// stays at 100, which gives 140.
TEST_F(RepeatBrackets, OnASmallerStaffTheOffsetsKeepTheirPageSize)
{
    RepeatEndingStart ending;
    ending.SetPos(20);
    ending.SetPos2(0);
    ASSERT_TRUE(ending.Save(1));
    RepeatItemPlace place = Place();
    place.staffPercent = 50;
    RecordedDrawing recorded;
    EXPECT_TRUE(DrawRepeatEnding(place));
    const std::vector<const DLDATA_POLYLINE*> lines = Polylines(recorded);
    ASSERT_EQ(lines.size(), 1u);
    // Drawn at half size: the offset 20 becomes 40 staff units.
    EXPECT_DOUBLE_EQ(lines[0]->points.GetItems()[0].x, 140.0);
    EXPECT_FLOAT_EQ(GlobalGState.GetScale(), 100.0f);  // the scale comes back
}

}  // namespace repeat_brackets_test
