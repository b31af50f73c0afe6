// Repeat ending and back brackets on one staff, read back from the recorded
// display list: the bracket's corners, its text, and hidden brackets.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "../layout/layout_document.h"
#include "stv/options/default_font_table.h"
#include "stv/options/repeat_bar_options.h"
#include "support/recorded_drawing.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/entry/record_array_storage.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/measuredraw/repeat_brackets.h"
#include "velmar/records/repeat_records.h"

namespace repeat_brackets_test {

namespace {

constexpr int16_t kMusicFont = 40;

std::vector<const DLDATA_POLYLINE*> Polylines(const RecordedDrawing& recorded)
{
    std::vector<const DLDATA_POLYLINE*> found;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i)
        if (recorded.list.GetRecord(i)->type == kDLPolyline)
            found.push_back(static_cast<const DLDATA_POLYLINE*>(recorded.list.GetRecord(i)));
    return found;
}

class RepeatBrackets : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        ResetRepeatBarOptions();
        surface = std::make_unique<MusicSurface>(600, 400, kMusicFont);
        ASSERT_TRUE(surface->DefineMusicFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        savedFont = DefaultFonts[6];
        DefaultFonts[6] = FONTSPEC{kMusicFont, 24, 0};
        savedFlags = GlobalGState.flagWord;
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
        GlobalGState.flagWord = savedFlags;
        DefaultFonts[6] = savedFont;
        surface->EndOutput();
        surface.reset();
        ResetRepeatBarOptions();
        LayoutDocument::TearDown();
    }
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

TEST_F(RepeatBrackets, AnEndingDrawsItsBracketFromTheHookOverToTheRightEndAndItsPasses)
{
    RepeatEndingStart ending;
    ending.SetPos(0);
    ending.SetPos2(-10);
    ending.SetLine(0);
    ending.SetLine2(0);
    ending.SetEndLine(0);
    ASSERT_TRUE(ending.Save(1));
    const int16_t passes[6] = {1, 2, 0, 0, 0, 0};
    ASSERT_GE(SaveOtherArrayData(kRepeatEndingPassesTag, 1, 0, passes, int32_t(sizeof passes), true), 0);
    RecordedDrawing recorded;
    EXPECT_TRUE(DrawRepeatEnding(Place()));
    const std::vector<const DLDATA_POLYLINE*> lines = Polylines(recorded);
    ASSERT_EQ(lines.size(), 1u);
    const STVLIST<DPOINT>& p = lines[0]->points;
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
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->points.GetCount(), 3);
    EXPECT_DOUBLE_EQ(lines[0]->points.GetItems()[0].x, 300.0);  // the hook at the right end
    EXPECT_DOUBLE_EQ(lines[0]->points.GetItems()[2].x, 120.0);
    EXPECT_TRUE(recorded.Strings().empty());
}

}  // namespace repeat_brackets_test
