// The tuplet page of the document options as a user meets it: each box sets
// the bit of the default tuplet definition its label names, so keeping the
// bracket level and letting it into the staff is what the saved score holds.
#include "journeys/journey.h"

#include "velmar/layout/tuplet_def.h"
#include "velmar/options/document_options.h"
#include "win32/winuser.h"

namespace tuplet_options_journey {

using journey::Report;
using journey::ReportLine;

class TupletOptionsJourney : public journey::JourneyOnBothDesktops {
protected:
    // The shown push button or box labelled `text` in the window.
    static const ReportLine* Labelled(const Report& report, const std::string& hwnd, const std::string& text)
    {
        for (const ReportLine* line : report.All("child", {{"top", hwnd}, {"class", "BUTTON"}}))
            if (line->Get("text") == text)
                return line;
        return nullptr;
    }
};

TEST_P(TupletOptionsJourney, TheBoxesSetTheBitsTheirLabelsName)
{
    const auto score = CopyOfSampleScore();
    TupletDef before;
    {
        journey::SavedScore original(score);
        ASSERT_TRUE(original.Opened());
        original.MakeCurrent();
        LoadDocumentOptions();
        before = DefaultTupletDef;
    }
    ASSERT_EQ(before.tuplFlag & (kTupletLevel | kTupletAvoidStaff), kTupletAvoidStaff);
    ASSERT_TRUE(StartProgram({score.string()}));
    Menu({"Options", "Document Options..."});
    const ReportLine dialog = WaitForDialog("Document Options");
    ASSERT_FALSE(dialog.kind.empty());
    const std::string hwnd = dialog.Get("hwnd");
    ASSERT_TRUE(WaitUntilViewable(dialog.Get("xid")));
    // The page list, one row a page in the sheet's order: Tuplets is the
    // nineteenth row, the last but one.
    const Report open = CurrentReport();
    const ReportLine* list = open.First("child", {{"top", hwnd}, {"class", "LISTBOX"}});
    ASSERT_NE(list, nullptr);
    const journey::Rect place = list->Place();
    constexpr int kTupletRow = 18;
    ClickAt(hwnd, place.CentreX(), place.top + kTupletRow * STV_LISTBOX_ITEM_HEIGHT + STV_LISTBOX_ITEM_HEIGHT / 2 + 1);
    const Report shown = WaitFor("the tuplet page", [&](const Report& report) {
        return Labelled(report, hwnd, "Keep the bracket level") != nullptr;
    });
    ASSERT_FALSE(shown.Empty());
    Screenshot("tuplet-page");
    ASSERT_TRUE(PressButton(hwnd, "Keep the bracket level"));
    ASSERT_TRUE(PressButton(hwnd, "Keep out of the staff"));
    Screenshot("tuplet-page-changed");
    ASSERT_TRUE(PressButton(hwnd, "OK"));
    WaitForNoDialog();
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0);

    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened());
    saved.MakeCurrent();
    LoadDocumentOptions();
    const TupletDef def = DefaultTupletDef;
    EXPECT_NE(def.tuplFlag & kTupletLevel, 0) << "the bracket is kept level";
    EXPECT_EQ(def.tuplFlag & kTupletAvoidStaff, 0) << "the bracket may enter the staff";
    EXPECT_EQ(def.tuplFlag & ~(kTupletLevel | kTupletAvoidStaff), before.tuplFlag & ~(kTupletLevel | kTupletAvoidStaff))
        << "no other bit of the word moved";
    EXPECT_EQ(def.flag, before.flag) << "no bit of the other word moved";
}

JOURNEY_ON_BOTH_DESKTOPS(TupletOptionsJourney);

}  // namespace tuplet_options_journey
