// A closing barline as a user sets it: the measure tool chosen from the
// Tools menu, measure 4 of the sample score clicked and "Double Barline"
// chosen from its context menu. The saved measure carries the double
// barline with the bits that go with a heavy barline (a multimeasure rest
// ends there, the barline runs through every staff group), and measure 5
// given a single barline the same way keeps none of them.
#include <string>

#include "journeys/journey.h"
#include "velmar/records/mspec.h"
#include "velmar/records/meas_spec_flags.h"

namespace barline_journey {

using journey::Report;
namespace fs = std::filesystem;

constexpr int kMeasureTool = 33005;
constexpr int kBarlineSingle = 1;
constexpr int kBarlineDouble = 2;
// The measure tool's context menu of a selected measure, counted by the
// Down key from the top (the first press reaches the first item; greyed
// items and separators are passed over).
constexpr int kSingleBarlineDowns = 9;
constexpr int kDoubleBarlineDowns = 10;

struct MeasureWords {
    int barline = 0;
    uint16_t meflag = 0;
    uint16_t auxflag = 0;
};

MeasureWords WordsOf(const journey::SavedScore& saved, int measure)
{
    MeasureWords words;
    words.barline = saved.BarlineOf(measure);
    saved.MakeCurrent();
    MSPEC spec;
    if (spec.Load(int16_t(measure))) {
        words.meflag = spec.record.meflag;
        words.auxflag = spec.record.auxflag;
    }
    return words;
}

class BarlineJourney : public journey::JourneyOnBothDesktops {
protected:
    // The measure clicked on the top staff away from its notes, its context
    // menu opened there and the item `downs` places down chosen.
    void ChooseFromMeasureMenu(int measure, int downs, const std::string& screenshot)
    {
        ClickCell(1, measure, 0.92, 1);
        ClickCell(1, measure, 0.92, 1, 3);
        WaitForContextMenu();
        Screenshot(screenshot);
        ChooseContextItem(downs);
    }
};

TEST_P(BarlineJourney, ADoubleBarlineCarriesItsCompanionBitsAndASingleOneNone)
{
    const fs::path score = CopyOfSampleScore();
    {
        journey::SavedScore sample(score);
        ASSERT_TRUE(sample.Opened());
        ASSERT_EQ(WordsOf(sample, 4).barline, kBarlineSingle);
        ASSERT_EQ(WordsOf(sample, 4).meflag & kMeflagMultiRestBreak, 0);
    }
    ASSERT_TRUE(StartProgram({score.string()}));
    ChooseTool("Measure", kMeasureTool);
    ChooseFromMeasureMenu(4, kDoubleBarlineDowns, "measure-4-menu");
    WaitFor("the double barline", [](const Report& r) { return journey::EditStepText(r, "undo").rfind("Undo ", 0) == 0; });
    Screenshot("double-barline-after-measure-4");
    ASSERT_TRUE(Save(score));
    {
        journey::SavedScore saved(score);
        ASSERT_TRUE(saved.Opened());
        const MeasureWords four = WordsOf(saved, 4);
        EXPECT_EQ(four.barline, kBarlineDouble);
        EXPECT_NE(four.meflag & kMeflagMultiRestBreak, 0) << "a multimeasure rest ends at the double barline";
        EXPECT_NE(four.auxflag & kAuxflagBarlineOverridesGroups, 0) << "the barline runs through the groups";
        EXPECT_EQ(WordsOf(saved, 3).barline, kBarlineSingle) << "the measure before keeps its barline";
    }
    // The page as it prints with the double barline, kept for a look.
    const fs::path pdf = PrintHeadless(score);
    ASSERT_FALSE(pdf.empty());
    fs::copy_file(pdf, OutputFolder() / "double-barline.pdf", fs::copy_options::overwrite_existing);

    // Back to a single barline: the companions go with the double one.
    // The menu's command is carried out before the keys that follow it are
    // read, so the save below holds it.
    ChooseFromMeasureMenu(4, kSingleBarlineDowns, "measure-4-menu-again");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0);
    journey::SavedScore saved(score);
    ASSERT_TRUE(saved.Opened());
    const MeasureWords four = WordsOf(saved, 4);
    EXPECT_EQ(four.barline, kBarlineSingle);
    EXPECT_EQ(four.meflag & kMeflagMultiRestBreak, 0);
    EXPECT_EQ(four.auxflag & kAuxflagBarlineOverridesGroups, 0);
}

JOURNEY_ON_BOTH_DESKTOPS(BarlineJourney);

}  // namespace barline_journey
