// The new-part preferences dialog and the part-voicing dialog, driven by
// messages: what they show, what OK stores and what Cancel keeps.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../options/option_page_sheet.h"
#include "stv/parts/new_part_dialogs.h"
#include "velmar/db/current_state.h"
#include "velmar/parts/new_part_preferences.h"
#include "velmar/parts/part_definition_record.h"

namespace new_part_dialogs_test {

using option_page_sheet::Checked;
using option_page_sheet::Click;
using option_page_sheet::Type;

namespace {

// DriveDialog is installed with a null context pointer, so the steps for the dialog that runs next
// have to reach it through this shared function object. It is returned by reference because Run
// and TearDown assign through it.
std::function<void(HWND)>& DialogDriver()
{
    static std::function<void(HWND)> driver;
    return driver;
}

// Dialogs of other templates are left alone, and so is a call with no steps set, since calling an
// empty std::function throws.
void DriveDialog(HWND dialog, int templateId, void*)
{
    if ((templateId == int(kNewPartPrefsTemplate) || templateId == int(kPartVoicingTemplate)) && DialogDriver())
        DialogDriver()(dialog);
}

bool Enabled(HWND dialog, int item) { return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE; }
// CB_GETCURSEL gives -1 when nothing is selected, so 0 really means that the first entry is
// chosen.
int Selected(HWND dialog, int combo) { return int(SendMessageA(GetDlgItem(dialog, combo), CB_GETCURSEL, 0, 0)); }
// Sends the command a clicked button would send but moves no check mark itself. Radio buttons
// therefore get CheckRadioButton first and Press afterwards, so that the dialog reacts to the new
// choice.
void Press(HWND dialog, int button) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

class NewPartDialogs : public option_page_sheet::OptionPageSheet {
protected:
    // The preferences outlive a test, so they are reset before each one as well as after: the
    // first test expects exactly the values the reset gives.
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        StvSetModalDialogDriver(DriveDialog, nullptr);
        ResetNewPartPreferences();
    }
    void TearDown() override
    {
        DialogDriver() = nullptr;
        ResetNewPartPreferences();
        // The voicing tests switch this global to a part; later tests must start on the score
        // again.
        CurrentPartID = 0;
        OptionPageSheet::TearDown();
    }
    // The steps are in place only while DoModal runs. Each set of steps has to end by pressing OK
    // or Cancel to close the dialog, so use EXPECT inside them: a failed ASSERT would return
    // before that press.
    template <class Dialog>
    static INT_PTR Run(Dialog& dialog, const std::function<void(HWND)>& drive)
    {
        DialogDriver() = drive;
        const INT_PTR result = dialog.DoModal();
        DialogDriver() = nullptr;
        return result;
    }
};

}  // namespace

TEST_F(NewPartDialogs, ThePreferencesShowTheirValuesAndOkStoresWhatWasChosen)
{
    SCNewPartPrefsDlg dialog;
    const INT_PTR result = Run(dialog, [](HWND window) {
        EXPECT_TRUE(Checked(window, kNewPartMultiMeasureRestsCheck));
        EXPECT_TRUE(Checked(window, kNewPartNoteSpacingRadio));
        EXPECT_FALSE(Checked(window, kNewPartFitMeasuresCheck));
        EXPECT_FALSE(Enabled(window, kNewPartCountRestAsOneCheck)) << "only with fitting on";
        EXPECT_TRUE(Checked(window, kNewPartSpaceSystemsCheck));
        Type(window, kNewPartMeasuresField, "6");
        EXPECT_TRUE(Checked(window, kNewPartFitMeasuresCheck)) << "typing a number turns fitting on";
        EXPECT_TRUE(Enabled(window, kNewPartCountRestAsOneCheck));
        // No Press follows, so the dialog gets no command for this change and OK has to read the
        // choice off the buttons.
        CheckRadioButton(window, kNewPartScoreSpacingRadio, kNewPartFixedWidthsRadio, kNewPartBeatSpacingRadio);
        Click(window, kNewPartMultiMeasureRestsCheck);
        Press(window, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(GetNewPartMultiMeasureRests());
    EXPECT_TRUE(GetNewPartFitMeasures());
    EXPECT_EQ(GetNewPartMeasuresPerSystem(), 6);
    EXPECT_EQ(GetNewPartSpacingMethod(), 2);
    // No step clicked this box or the one for spacing systems, so both values are what the dialog
    // held by itself.
    EXPECT_TRUE(GetNewPartCountRestAsOne());
    EXPECT_TRUE(GetNewPartSpaceSystems());
}

TEST_F(NewPartDialogs, AnUnknownSpacingMethodChecksNoButtonAndOkStoresZeroAndCancelKeepsAll)
{
    // 7 matches none of the radio buttons. Cancel has to leave even such a value alone, which is
    // also why the second dialog still opens on it.
    SetNewPartSpacingMethod(7);
    SCNewPartPrefsDlg cancelled;
    Run(cancelled, [](HWND window) {
        Click(window, kNewPartFitMeasuresCheck);
        Press(window, IDCANCEL);
    });
    EXPECT_EQ(GetNewPartSpacingMethod(), 7);
    EXPECT_FALSE(GetNewPartFitMeasures());

    SCNewPartPrefsDlg dialog;
    Run(dialog, [](HWND window) {
        // The loop relies on the ids of the spacing buttons being consecutive.
        for (int item = kNewPartScoreSpacingRadio; item <= kNewPartFixedWidthsRadio; ++item) {
            EXPECT_FALSE(Checked(window, item)) << item;
        }
        Click(window, kNewPartFitMeasuresCheck);
        EXPECT_TRUE(Enabled(window, kNewPartCountRestAsOneCheck));
        Press(window, IDOK);
    });
    // With no button checked, OK falls back to method 0 and does not carry the 7 over.
    EXPECT_EQ(GetNewPartSpacingMethod(), 0);
    EXPECT_TRUE(GetNewPartFitMeasures());
}

TEST_F(NewPartDialogs, AStaffWithoutVoicingOpensAtTheFirstChoicesAndOkAlwaysTurnsVoicingOn)
{
    CurrentPartID = 2;
    SCPartVoicingDlg dialog;
    dialog.staff = 3;
    std::string caption;
    Run(dialog, [&](HWND window) {
        char text[256] = {};
        // The caption is copied out here because the window is gone once DoModal has returned.
        GetWindowTextA(window, text, int(sizeof text));
        caption = text;
        EXPECT_TRUE(Checked(window, kVoicingModeZeroRadio));
        EXPECT_TRUE(Checked(window, kVoicingSelection0Radio));
        EXPECT_EQ(Selected(window, kVoicingValue1Combo), 0);
        EXPECT_EQ(Selected(window, kVoicingValue2Combo), 0);
        EXPECT_TRUE(Enabled(window, kVoicingValue1Combo));
        // Mode zero uses the first value list and mode one the second; the next test sees the two
        // swap.
        EXPECT_FALSE(Enabled(window, kVoicingValue2Combo));
        EXPECT_FALSE(Enabled(window, kVoicingOption1Check));
        Press(window, IDOK);
    });
    EXPECT_EQ(caption.find("%s"), std::string::npos) << caption;
    const PartVoicing stored(3);
    EXPECT_EQ(stored.staff, 3);
    EXPECT_TRUE(stored.IsVoicingOn());
    EXPECT_EQ(stored.GetMode(), 0);
    EXPECT_EQ(stored.GetSelection(), 0);
    // PartVoicing looks its record up under CurrentPartID, so the same staff number now reads the
    // score's voicing.
    CurrentPartID = 0;
    EXPECT_FALSE(PartVoicing(3).IsVoicingOn()) << "stored in the part only";
}

TEST_F(NewPartDialogs, TheVoicingChoicesAreStoredAndEnabledByModeAndSelection)
{
    CurrentPartID = 1;
    SCPartVoicingDlg dialog;
    dialog.staff = 2;
    Run(dialog, [](HWND window) {
        CheckRadioButton(window, kVoicingModeOneRadio, kVoicingModeZeroRadio, kVoicingModeOneRadio);
        Press(window, kVoicingModeOneRadio);
        EXPECT_FALSE(Enabled(window, kVoicingValue1Combo));
        EXPECT_TRUE(Enabled(window, kVoicingValue2Combo));
        EXPECT_FALSE(Enabled(window, kVoicingFlag12Check));
        CheckRadioButton(window, kVoicingSelection0Radio, kVoicingSelection3Radio, kVoicingSelection3Radio);
        Press(window, kVoicingSelection3Radio);
        // This box depends on the selection: it was still disabled after the mode changed and
        // opens with selection 3.
        EXPECT_TRUE(Enabled(window, kVoicingFlag12Check));
        SendMessageA(GetDlgItem(window, kVoicingValue2Combo), CB_SETCURSEL, 2, 0);
        // Option boxes have consecutive ids while options count from 1, so the first id plus 1 is
        // option 2.
        Click(window, kVoicingOption1Check + 1);
        CheckRadioButton(window, kVoicingFlag13ClearRadio, kVoicingFlag13SetRadio, kVoicingFlag13SetRadio);
        Press(window, IDOK);
    });
    PartVoicing stored(2);
    EXPECT_EQ(stored.GetMode(), 1);
    EXPECT_EQ(stored.GetSelection(), 3);
    EXPECT_EQ(stored.GetValue2(), 2);
    EXPECT_TRUE(stored.GetOption(2));
    EXPECT_FALSE(stored.GetOption(1));
    EXPECT_TRUE(stored.GetFlag13());
    EXPECT_FALSE(stored.GetFlag12());

    // A fresh dialog on the same staff has to find its choices in the stored record.
    SCPartVoicingDlg again;
    again.staff = 2;
    Run(again, [](HWND window) {
        EXPECT_TRUE(Checked(window, kVoicingModeOneRadio));
        EXPECT_TRUE(Checked(window, kVoicingSelection3Radio));
        EXPECT_EQ(Selected(window, kVoicingValue2Combo), 2);
        EXPECT_TRUE(Checked(window, kVoicingOption1Check + 1));
        EXPECT_TRUE(Checked(window, kVoicingFlag13SetRadio));
        Press(window, IDCANCEL);
    });
}

TEST(VoicingCaption, TwoPlacesTakeTheNamesAndAnyOtherFormatFallsBack)
{
    EXPECT_EQ(FormatVoicingCaption("Voicing: %s in %s", "Flute", "Part 1"), "Voicing: Flute in Part 1");
    EXPECT_EQ(FormatVoicingCaption("Voicing %d", "Flute", "Part 1"), "Flute (Part 1)");
    EXPECT_EQ(FormatVoicingCaption("%s %s %s", "Flute", "Part 1"), "Flute (Part 1)");
    EXPECT_EQ(FormatVoicingCaption(nullptr, "Flute", "Part 1"), "Flute (Part 1)");
    // Filled in, the text would be 302 characters; it is cut to 255, which falls within the x's,
    // so neither name is left.
    EXPECT_EQ(FormatVoicingCaption(std::string(300, 'x').append("%s%s").c_str(), "a", "b").size(), 255u);
}

}  // namespace new_part_dialogs_test
