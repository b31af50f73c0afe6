// A tuplet's number style as a user sets it: the tuplet tool chosen from the
// Tools menu, the first note of the sample score clicked and the tuplet
// dialog taken as it opens (a triplet), then the tuplet's context menu
// opened on its handle and "Ratio" chosen, then "Note Value". The saved
// tuplet shows the style each item names (the ratio, then the number with
// its note value): the items set the number's style, they do not switch
// bits of it.
#include <string>

#include "journeys/journey.h"
#include "velmar/layout/tuplet_def.h"

namespace tuplet_menu_journey {

using journey::Report;
using journey::ReportLine;
namespace fs = std::filesystem;

constexpr int kTupletTool = 33009;
// The tuplet's context menu, counted by the Down key from the top (the
// first press reaches the first item; greyed items and separators are
// passed over): Edit Tuplet..., Delete, Flip, Number, Ratio, Note Value.
constexpr int kRatioDowns = 5;
constexpr int kNoteValueDowns = 6;

class TupletMenuJourney : public journey::JourneyOnBothDesktops {
protected:
    // The style of the first tuplet of the first entry of the top staff's
    // first measure, as saved; -1 when there is none.
    static int SavedStyle(const fs::path& score)
    {
        journey::SavedScore saved(score);
        if (!saved.Opened())
            return -1;
        const std::vector<journey::SavedEntry> entries = saved.Layer(1, 1);
        if (entries.empty())
            return -1;
        saved.MakeCurrent();
        TupletDef def;
        if (!def.Load(entries.front().entryNumber, 0, nullptr))
            return -1;
        return def.flag & kTupletStyleMask;
    }

    // The tuplet's handle, right-clicked, and the item `downs` places down
    // its menu chosen.
    void ChooseFromTupletMenu(int downs, const std::string& screenshot)
    {
        const Report now = CurrentReport();
        const ReportLine* handle = now.First("handle");
        ASSERT_NE(handle, nullptr) << "the tuplet shows its handles";
        const ReportLine* main = now.MainWindow();
        ASSERT_NE(main, nullptr);
        const journey::Rect r = handle->Place();
        ClickAt(main->Get("hwnd"), (r.left + r.right) / 2, (r.top + r.bottom) / 2, 3);
        WaitForContextMenu();
        Screenshot(screenshot);
        ChooseContextItem(downs);
    }
};

TEST_P(TupletMenuJourney, RatioAndNoteValueSetTheStylesTheyName)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_EQ(SavedStyle(score), -1) << "the sample has no tuplet";
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseTool("Tuplet", kTupletTool);
    ClickCell(1, 1, 0.12, 2);  // the first note's head, D on the fourth line
    ASSERT_FALSE(WaitForDialog("Tuplet Definition").kind.empty());
    Key("Return");
    WaitForNoDialog();
    WaitFor("the tuplet's handles", [](const Report& r) { return r.First("handle") != nullptr; });
    Screenshot("triplet-created");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(SavedStyle(score), kTupletNumberOnly) << "a new tuplet shows its number";

    ChooseFromTupletMenu(kRatioDowns, "tuplet-menu");
    WaitFor("the tuplet's handles again", [](const Report& r) { return r.First("handle") != nullptr; });
    Screenshot("ratio");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(SavedStyle(score), kTupletNumberRatio);

    ChooseFromTupletMenu(kNoteValueDowns, "tuplet-menu-again");
    WaitFor("the tuplet's handles again", [](const Report& r) { return r.First("handle") != nullptr; });
    Screenshot("note-value");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0);
    EXPECT_EQ(SavedStyle(score), kTupletNumberAndNote);
}

JOURNEY_ON_BOTH_DESKTOPS(TupletMenuJourney);

}  // namespace tuplet_menu_journey
