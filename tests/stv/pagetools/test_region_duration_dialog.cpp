// The region duration dialog: an empty region is widened to the whole
// document before the dialog shows its measures and times.
#include <gtest/gtest.h>

#include <string>

#include "../../velmar/db/record_access_document.h"
#include "../../velmar/entry/score_slots.h"
#include "stv/pagetools/region_duration_dialog.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/eregion.h"
#include "win32/winuser.h"

namespace {

// Opens the region duration dialog without a user and checks the texts it shows. A driver
// installed for modal dialogs copies five items of the dialog into g_shown and answers OK, so
// ShowRegionDuration returns and the test can compare the strings. The fixture builds six
// measures, empties g_shown and installs the driver before a test, and removes the driver again
// before the document goes.
struct Shown {
    std::string start, end, startTime, endTime, length;
};
Shown g_shown;

std::string ItemText(HWND dialog, int item)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

void ReadRegionDuration(HWND dialog, int templateId, void*)
{
    // Another dialog gets no answer here and leaves g_shown empty, so the string checks would
    // fail.
    if (templateId != kRegionDurationDialog)
        return;
    // The items are read before OK is sent, while the dialog is still open.
    g_shown = {ItemText(dialog, kRegionStartMeasureItem), ItemText(dialog, kRegionEndMeasureItem),
               ItemText(dialog, kRegionStartTimeItem), ItemText(dialog, kRegionEndTimeItem),
               ItemText(dialog, kRegionLengthItem)};
    SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
}

class RegionDuration : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        MakeScoreSlots({1, 2});
        AppendCommonTimeMeasures(6);
        g_shown = Shown();
        StvSetModalDialogDriver(ReadRegionDuration, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        RecordAccessDocument::TearDown();
    }
};

}  // namespace

TEST_F(RegionDuration, AnEmptyRegionIsWidenedToTheWholeDocument)
{
    const EREGION empty;
    EXPECT_TRUE(ShowRegionDuration(empty));
    EXPECT_EQ(g_shown.start, "1");
    EXPECT_EQ(g_shown.end, "6");
}

TEST_F(RegionDuration, ARegionShowsItsOwnMeasures)
{
    EREGION region;
    region.SelectAll(false);
    region.start.measure = 2;
    region.end.measure = 4;
    EXPECT_TRUE(ShowRegionDuration(region));
    EXPECT_EQ(g_shown.start, "2");
    EXPECT_EQ(g_shown.end, "4");
    // Four quarters a measure at the document's tempo: 2.5 seconds each.
    EXPECT_EQ(g_shown.startTime, "00:00:02.500");
    // The end time is the end of measure 4, not its start: 4 x 2.5 = 10 seconds. The length covers
    // measures 2 to 4, so 3 x 2.5 = 7.5.
    EXPECT_EQ(g_shown.endTime, "00:00:10.000");
    EXPECT_EQ(g_shown.length, "00:00:07.500");
}
