// The tuplet page of the document options as a user meets it: each box sets
// the bit of the default tuplet definition its label names, so keeping the
// bracket level and letting it into the staff is what the saved score holds.
#include "journeys/journey.h"

#include "velmar/layout/tuplet_def.h"
#include "velmar/options/document_options.h"

namespace tuplet_options_journey {

using journey::Report;
using journey::ReportLine;

class TupletOptionsJourney : public journey::JourneyOnBothDesktops {};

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
    // The page list, one row a page in the sheet's order: Tuplets is the
    // nineteenth row, the last but one.
    const std::string hwnd = OpenDocumentOptionsPage(18, "Keep the bracket level");
    ASSERT_FALSE(hwnd.empty());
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
