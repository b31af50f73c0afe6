// Respacing ticked parts: the ticks are stored into the parts whether or
// not anything is respaced, the score is respaced only with its own tick,
// fixed widths are held to the spacing settings' limits, and the method
// offered is the one used last.
#include "stv/parts/part_spacing_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "../dialogs/fret_dialog_fixture.h"
#include "stv/shell/document_commands.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/records/mspec.h"
#include "velmar/options/music_spacing_options.h"
#include "velmar/options/music_spacer.h"
#include "support/measure_growth.h"

namespace part_spacing_dialog_test {

using namespace fret_dialog_fixture;

// The fixture prepares a score and one linked part, both ticked for spacing, with width limits of
// 300 and 900 and two measures just outside them. Run plays a test's steps inside the modal
// dialog, and the test then reads the stored widths, ticks and method back from the document and
// the globals.
class MusicSpacingOfParts : public FretDialogDocument {
protected:
    void SetUp() override
    {
        FretDialogDocument::SetUp();
        // The method is a global that outlives the dialog, so it is reset here and again in
        // TearDown. Otherwise one test's choice would be offered in the next.
        PartsSpacingMethod = kPartsSpacingByNotes;
        SCPartDefinition score;
        ASSERT_TRUE(score.CreateScoreDefinition("", true));
        score.flags = kPartSelectedForSpacing;
        ASSERT_TRUE(score.Save());
        SCPartDefinition part;
        ASSERT_TRUE(part.CreateNew());
        part.flags = kPartSelectedForSpacing;
        ASSERT_TRUE(part.Save());
        partId = part.partID;
        // Loading first keeps the document's other spacing options as they are, since only the two
        // width limits are changed before saving.
        LoadMusicSpacingOptions();
        GlobalMusicSpacer.minMeasureWidth = low;
        GlobalMusicSpacer.maxMeasureWidth = high;
        SaveMusicSpacingOptions();
        // What the dialog finds in the document, not what it was left with.
        GlobalMusicSpacer.minMeasureWidth = 0;
        GlobalMusicSpacer.maxMeasureWidth = 0;
        // The widths are 299 and 901, each one unit outside the limits, so fixed widths have to
        // raise measure 1 to 300 and lower measure 2 to 900.
        for (int16_t width : {int16_t(low - 1), int16_t(high + 1)}) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = width;
            ASSERT_GT(spec.Append(), 0);
        }
    }
    void TearDown() override
    {
        PartsSpacingMethod = kPartsSpacingByNotes;
        FretDialogDocument::TearDown();
    }
    static std::vector<int16_t> Widths()
    {
        // Measures count from 1, so out[0] is measure 1. Each width is loaded from its record and
        // shows what was stored.
        std::vector<int16_t> out;
        for (int16_t measure = 1; measure <= GetMeasureCount(); ++measure) {
            MSPEC spec;
            EXPECT_TRUE(spec.Load(measure));
            out.push_back(spec.record.measpace);
        }
        return out;
    }
    // The definition is loaded anew on each call, so this answers the stored tick and not the mark
    // in the dialog.
    static bool Ticked(int16_t part) { return (SCPartDefinition(part).flags & kPartSelectedForSpacing) != 0; }
    void Run(std::function<void(HWND)> steps)
    {
        // The steps have to be registered before DoModal, which returns only once the dialog has
        // closed. Each set of steps therefore ends with a click on OK or Cancel.
        FretDialogSteps()[kMusicSpacingPartsTemplate] = std::move(steps);
        SCMusicSpacingPartsDlg dialog;
        dialog.DoModal();
    }

    int16_t partId = 0;
    int32_t low = 300;
    int32_t high = 900;
};

TEST_F(MusicSpacingOfParts, NothingTickedChangesNoMeasureButClearsEveryTick)
{
    // Fixed widths would change both measures, 299 and 901, so equal widths afterwards prove that
    // the unticked score was left out.
    const std::vector<int16_t> before = Widths();
    Run([](HWND dialog) {
        CheckRadioButton(dialog, kMusicSpacingPartsNoteRadio, kMusicSpacingPartsBeatRadio,
                         kMusicSpacingPartsFixedRadio);
        // Both definitions were ticked in SetUp, so the cleared ticks found below must have been
        // stored by OK, although nothing was respaced.
        Click(dialog, kMusicSpacingPartsClearAll);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(Widths(), before);
    EXPECT_FALSE(Ticked(SCORE_PART_ID));
    EXPECT_FALSE(Ticked(partId));
    // The score must be the current record part again once the dialog has closed.
    EXPECT_EQ(GetCurrentRecordPartID(), SCORE_PART_ID);
}

TEST_F(MusicSpacingOfParts, FixedWidthsHoldEveryMeasureOfATickedScoreToTheLimits)
{
    Run([](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, kMusicSpacingPartsNoteRadio), BST_CHECKED) << "note spacing at first";
        // CheckRadioButton only sets the state of the buttons and sends no click, so the method
        // has to be read from the buttons themselves.
        CheckRadioButton(dialog, kMusicSpacingPartsNoteRadio, kMusicSpacingPartsBeatRadio,
                         kMusicSpacingPartsFixedRadio);
        Click(dialog, kMusicSpacingPartsTickAll);
        Click(dialog, IDOK);
    });
    // 299 is raised to 300 and 901 lowered to 900.
    EXPECT_EQ(Widths(), (std::vector<int16_t>{int16_t(low), int16_t(high)}));
    MSPEC first;
    ASSERT_TRUE(first.Load(1));
    EXPECT_EQ(first.GetPositioningMode(), kDefaultPositioningMode);
    EXPECT_EQ(PartsSpacingMethod, kPartsSpacingFixedWidths);
    // Respacing does not use the ticks up: they stay stored for the next time.
    EXPECT_TRUE(Ticked(SCORE_PART_ID));
    EXPECT_TRUE(Ticked(partId));
}

TEST_F(MusicSpacingOfParts, FixedWidthsReachTheLastMeasureAScoreCanHave)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // The added measures are 901 wide, so the last one is above the limit and has to change if the
    // pass reaches it.
    MSPEC spec = DefaultMeasureSpec();
    spec.record.measpace = int16_t(high + 1);
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, spec));
    Run([](HWND dialog) {
        CheckRadioButton(dialog, kMusicSpacingPartsNoteRadio, kMusicSpacingPartsBeatRadio,
                         kMusicSpacingPartsFixedRadio);
        Click(dialog, kMusicSpacingPartsTickAll);
        Click(dialog, IDOK);
    });
    // The two ends are enough: measure 32767 goes from 901 to 900 and measure 1 from 299 to 300. A
    // 16-bit counter stepped beyond 32767 would wrap to a negative number, which makes the last
    // measure the critical one.
    MSPEC last;
    ASSERT_TRUE(last.Load(kLastMeasure));
    EXPECT_EQ(last.record.measpace, high);
    ASSERT_TRUE(last.Load(1));
    EXPECT_EQ(last.record.measpace, low);
}

TEST_F(MusicSpacingOfParts, TickingThePartsLeavesTheScoreAlone)
{
    const std::vector<int16_t> before = Widths();
    Run([this](HWND dialog) {
        CheckRadioButton(dialog, kMusicSpacingPartsNoteRadio, kMusicSpacingPartsBeatRadio,
                         kMusicSpacingPartsFixedRadio);
        // Both rows open ticked, so everything is cleared first. Only then does the next click
        // show that it ticks the part and passes over the score.
        Click(dialog, kMusicSpacingPartsClearAll);
        Click(dialog, kMusicSpacingPartsTickParts);
        // FromHandlePermanent finds the dialog object already tied to this window, which gives the
        // test access to the table behind the control. Row 0 is the score and row 1 the part.
        auto* shown = dynamic_cast<SCMusicSpacingPartsDlg*>(CWnd::FromHandlePermanent(dialog));
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(shown->GetTable().IsRowChecked(0, 0));
        EXPECT_EQ(shown->GetTable().GetRowPartID(1), partId);
        EXPECT_TRUE(shown->GetTable().IsRowChecked(1, 0));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(Widths(), before) << "the score's measures keep their widths";
    EXPECT_FALSE(Ticked(SCORE_PART_ID));
    EXPECT_TRUE(Ticked(partId));
}

TEST_F(MusicSpacingOfParts, TheMethodUsedLastIsOfferedNextAndCancelKeepsIt)
{
    Run([](HWND dialog) {
        CheckRadioButton(dialog, kMusicSpacingPartsNoteRadio, kMusicSpacingPartsBeatRadio,
                         kMusicSpacingPartsBeatRadio);
        // With nothing ticked no measure is respaced, yet OK still has to remember the method.
        Click(dialog, kMusicSpacingPartsClearAll);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(PartsSpacingMethod, kPartsSpacingByBeats);
    Run([](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, kMusicSpacingPartsBeatRadio), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kMusicSpacingPartsNoteRadio), BST_UNCHECKED);
        // A third method is chosen before Cancel, so a dialog that stored the choice on every exit
        // would end with fixed widths instead of beats.
        CheckRadioButton(dialog, kMusicSpacingPartsNoteRadio, kMusicSpacingPartsBeatRadio,
                         kMusicSpacingPartsFixedRadio);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(PartsSpacingMethod, kPartsSpacingByBeats);
}

TEST_F(MusicSpacingOfParts, FixedWidthsWithoutAnUpperLimitOnlyRaiseNarrowMeasures)
{
    // These limits replace the ones from SetUp. A maximum of 0 means no upper limit, so 299 still
    // rises to 300 while 901 stays.
    GlobalMusicSpacer.minMeasureWidth = low;
    GlobalMusicSpacer.maxMeasureWidth = 0;
    SaveMusicSpacingOptions();
    Run([](HWND dialog) {
        CheckRadioButton(dialog, kMusicSpacingPartsNoteRadio, kMusicSpacingPartsBeatRadio,
                         kMusicSpacingPartsFixedRadio);
        // No tick button is needed, because the score is already ticked from SetUp.
        Click(dialog, IDOK);
    });
    EXPECT_EQ(Widths(), (std::vector<int16_t>{int16_t(low), int16_t(high + 1)}));
}

TEST_F(MusicSpacingOfParts, TheDocumentCommandIsOneUndoableEditKeptOnlyOnOk)
{
    const size_t before = History().size();
    // Fixed widths are selected before Cancel too, so the unchanged history is not due to a dialog
    // left as it opened.
    FretDialogSteps()[kMusicSpacingPartsTemplate] = [](HWND dialog) {
        CheckRadioButton(dialog, kMusicSpacingPartsNoteRadio, kMusicSpacingPartsBeatRadio,
                         kMusicSpacingPartsFixedRadio);
        Click(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunMusicSpacingPartsDialog());
    EXPECT_EQ(History().size(), before) << "Cancel keeps no step";
    FretDialogSteps()[kMusicSpacingPartsTemplate] = [](HWND dialog) {
        CheckRadioButton(dialog, kMusicSpacingPartsNoteRadio, kMusicSpacingPartsBeatRadio,
                         kMusicSpacingPartsFixedRadio);
        Click(dialog, IDOK);
    };
    // The second run goes through the command dispatcher instead of calling the function, which
    // covers the command's route to the dialog as well.
    EXPECT_TRUE(DispatchDocumentCommand(kMusicSpacingPartsCommand));
    EXPECT_EQ(Widths(), (std::vector<int16_t>{int16_t(low), int16_t(high)}));
    // Two measures change width, but the whole dialog adds a single step.
    EXPECT_EQ(History().size(), before + 1);
}

}  // namespace part_spacing_dialog_test
