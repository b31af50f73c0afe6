// The staff attributes dialog as a user meets it: each display box sets the
// staff flag its label names, so hiding the time signatures of the sample
// score's staff keeps its key signature and its clefs.
#include "journeys/journey.h"

namespace staff_attributes_journey {

using journey::ReportLine;

class StaffAttributesJourney : public journey::JourneyOnBothDesktops {};

// Staff record flag word B (offset 22): the bits the boxes below stand for.
constexpr int kFlagWordB = 22 / 2;
constexpr uint16_t kNoKeySignatureKey = 0x0001;
constexpr uint16_t kNoClefs = 0x0008;
constexpr uint16_t kNoTimeSignatures = 0x0010;
constexpr uint16_t kNoKeySignatures = 0x0020;

TEST_P(StaffAttributesJourney, HidingTheTimeSignaturesKeepsTheKeyAndTheClefs)
{
    const auto score = CopyOfSampleScore();
    const int keyBefore = journey::SavedScore(score).KeyAt(1, 1);
    ASSERT_TRUE(StartProgram({score.string()}));
    Menu({"Staff", "Staff Attributes..."});
    const ReportLine dialog = WaitForDialog("Staff Attributes");
    ASSERT_FALSE(dialog.kind.empty());
    const std::string hwnd = dialog.Get("hwnd");
    Screenshot("staff-attributes-open");
    ASSERT_TRUE(PressButton(hwnd, "Show time signatures"));
    Screenshot("time-signatures-unticked");
    ASSERT_TRUE(PressButton(hwnd, "OK"));
    WaitForNoDialog();
    Screenshot("score-after");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0);

    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened());
    const std::vector<uint16_t> words = saved.StaffRecordWords(1);
    ASSERT_GT(words.size(), size_t(kFlagWordB));
    const uint16_t flagsB = words[kFlagWordB];
    EXPECT_NE(flagsB & kNoTimeSignatures, 0) << "the time signatures are hidden";
    EXPECT_EQ(flagsB & (kNoKeySignatureKey | kNoKeySignatures | kNoClefs), 0) << "key and clefs stay";
    EXPECT_EQ(saved.KeyAt(1, 1), keyBefore);
}

JOURNEY_ON_BOTH_DESKTOPS(StaffAttributesJourney);

}  // namespace staff_attributes_journey
