// The tie contour dialog driven by messages: percentages become 1/2048 of
// the length, rounded and kept within 16 bits; lengths out of order are
// refused; the fixed insets of short, medium and long ties are one; the
// pictures follow the focused field; OK from the Options menu stores the
// settings as one step that undoes.
#include <gtest/gtest.h>

#include <functional>

#include "option_page_sheet.h"
#include "stv/options/tie_contour_dialog.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/tie_options.h"

namespace tie_contour_dialog_test {

using option_page_sheet::Checked;
using option_page_sheet::Click;
using option_page_sheet::Text;
using option_page_sheet::Type;

// Returns a reference to one shared function, so a test can set or empty what DriveDialog will
// call. It is a local static and therefore exists from the first use.
std::function<void(HWND)>& DialogDriver()
{
    static std::function<void(HWND)> driver;
    return driver;
}

void DriveDialog(HWND dialog, int templateId, void*)
{
    // Other dialogs are left alone, and an empty driver is skipped, because calling an empty
    // std::function throws.
    if (templateId == int(kTieContourDialogTemplate) && DialogDriver())
        DialogDriver()(dialog);
}

void Press(HWND dialog, int button) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }
void ChooseContour(HWND dialog, int entry)
{
    // Here the entry counts from zero, as CB_SETCURSEL does: 0 is the short contour, 1 the medium,
    // 2 the long and 3 the fourth.
    HWND combo = GetDlgItem(dialog, kTieContourCombo);
    SendMessageA(combo, CB_SETCURSEL, WPARAM(entry), 0);
    // CB_SETCURSEL raises no CBN_SELCHANGE, so the dialog has to be told by hand that the contour
    // changed.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kTieContourCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}
void Focus(HWND dialog, int field, WORD code)
{
    // The notification is sent without moving the real keyboard focus, so the picture test does
    // not depend on the window being active.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(field, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, field)));
}
// IsWindowVisible is true when the item and all its parents are visible, so this also needs the
// dialog itself to be on the screen.
bool Shown(HWND dialog, int item) { return IsWindowVisible(GetDlgItem(dialog, item)) != FALSE; }

TieContourSettings StartSettings()
{
    // Zeroed before loading, so a member the load did not fill would read as zero and not as
    // garbage.
    TieContourSettings settings{};
    settings.LoadFromOptions();
    return settings;
}

class TieContourDialog : public option_page_sheet::OptionPageSheet {
protected:
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        StvSetModalDialogDriver(DriveDialog, nullptr);
        // The last contour is remembered statically between dialogs, so it is set to the short one
        // before the test starts.
        SCTieContourDlg::SetSelection(0);
    }
    void TearDown() override
    {
        // The installed DriveDialog stays in place, but with an empty driver it does nothing.
        DialogDriver() = nullptr;
        SCTieContourDlg::SetSelection(0);
        OptionPageSheet::TearDown();
    }
    // Opens the dialog on `settings` while `drive` works it; its result.
    static INT_PTR Run(SCTieContourDlg& dialog, const std::function<void(HWND)>& drive)
    {
        // The driver runs while DoModal is active and should end by closing the dialog, as the
        // drivers here do with OK or Cancel.
        DialogDriver() = drive;
        const INT_PTR result = dialog.DoModal();
        // The drivers capture locals of their test by reference, so the function must not stay
        // behind for a later dialog to call.
        DialogDriver() = nullptr;
        return result;
    }
};

struct PercentCase {
    const char* typed;
    int16_t stored;
};

TEST_F(TieContourDialog, APercentageIsStoredIn2048thsRoundedAndKeptWithinSixteenBits)
{
    // 20 percent of 2048 is 409.6, stored as 410, and -20 mirrors it. 19.97 gives 408.99 and so
    // 409. 1599.99 gives 32767.8, which would round to 32768 and is held at 32767; -5000 gives
    // -102400 and is held at -32768.
    const PercentCase cases[] = {
        {"20", 410}, {"-20", -410}, {"19.97", 409}, {"1599.99", 32767}, {"1700", 32767}, {"-5000", -32768},
    };
    for (const PercentCase& c : cases) {
        SCOPED_TRACE(c.typed);
        SCTieContourDlg dialog(StartSettings());
        const INT_PTR result = Run(dialog, [&](HWND window) {
            Type(window, kTieLeftRelativeField, c.typed);
            Type(window, kTieRightRelativeField, c.typed);
            Press(window, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.GetSettings().entries[0].left.relativeInset, c.stored);
        EXPECT_EQ(dialog.GetSettings().entries[0].right.relativeInset, c.stored);
    }
}

TEST_F(TieContourDialog, TheStoredInsetShowsAsAPercentageWithTwoDecimals)
{
    SCTieContourDlg dialog(StartSettings());
    std::string shown;
    Run(dialog, [&](HWND window) {
        shown = Text(window, kTieLeftRelativeField);
        Press(window, IDCANCEL);
    });
    // The stored 409 is 19.9707 percent of 2048. Typing the shown 19.97 gives 409 again, so two
    // decimals are enough to keep this value.
    EXPECT_EQ(shown, "19.97");
}

struct LengthsCase {
    const char* shortLength;
    const char* mediumLength;
    const char* longLength;
    bool refused;
};

TEST_F(TieContourDialog, LengthsThatDecreaseAreRefusedWithTheValuesAlreadyRead)
{
    // Equal lengths are accepted. The third case breaks the order between short and medium, 300
    // over 200, the fourth between medium and long, 300 over 250.
    const LengthsCase cases[] = {
        {"200", "200", "200", false},
        {"100", "300", "600", false},
        {"300", "200", "600", true},
        {"100", "300", "250", true},
    };
    for (const LengthsCase& c : cases) {
        SCOPED_TRACE(std::string(c.shortLength) + " " + c.mediumLength + " " + c.longLength);
        // Cleared for each case, so the count below belongs to this dialog alone.
        StvClearMessageBoxLog();
        SCTieContourDlg dialog(StartSettings());
        bool stayed = false;
        const INT_PTR result = Run(dialog, [&](HWND window) {
            Type(window, kTieShortLengthField, c.shortLength);
            Type(window, kTieMediumLengthField, c.mediumLength);
            Type(window, kTieLongLengthField, c.longLength);
            Press(window, IDOK);
            // A refused OK leaves the dialog open for Cancel to close.
            stayed = StvMessageBoxLogCount() > 0;
            // Cancel is pressed just when a message appeared, because an accepted OK has already
            // ended the dialog and its result must stay IDOK.
            if (stayed) {
                Press(window, IDCANCEL);
            }
        });
        EXPECT_EQ(stayed, c.refused);
        EXPECT_EQ(result, c.refused ? IDCANCEL : IDOK);
        EXPECT_EQ(StvMessageBoxLogCount(), c.refused ? 1 : 0);
        if (c.refused) {
            StvMessageBoxRecord box{};
            ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
            // The type also holds the button flags, so the mask picks out the icon before the
            // comparison.
            EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
        }
        // The fields are read before their order is checked, so even a refused 300, 200, 600 is in
        // the dialog's settings. A caller has to go by the result, IDCANCEL here, to know whether
        // to use them.
        EXPECT_EQ(dialog.GetSettings().entries[0].span, std::atoi(c.shortLength));
        EXPECT_EQ(dialog.GetSettings().entries[1].span, std::atoi(c.mediumLength));
        EXPECT_EQ(dialog.GetSettings().entries[2].span, std::atoi(c.longLength));
    }
}

TEST_F(TieContourDialog, TheFixedInsetTypedOnTheMediumContourChangesShortMediumAndLongOnly)
{
    SCTieContourDlg dialog(StartSettings());
    Run(dialog, [&](HWND window) {
        // Typing on the medium contour shows that the fixed insets spread in both directions, to
        // the short one as well as the long one.
        ChooseContour(window, 1);
        Type(window, kTieLeftFixedField, "20");
        Type(window, kTieRightFixedField, "-4");
        Press(window, IDOK);
    });
    const TieContour* e = dialog.GetSettings().entries;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e[i].left.fixedInset, 20);
        EXPECT_EQ(e[i].right.fixedInset, -4);
    }
    // The fourth contour has fixed insets of its own and keeps 8 on both sides.
    EXPECT_EQ(e[3].left.fixedInset, 8);
    EXPECT_EQ(e[3].right.fixedInset, 8);
}

TEST_F(TieContourDialog, SwitchingContoursKeepsWhatWasTypedAndTheLastContourOpensNextTime)
{
    SCTieContourDlg dialog(StartSettings());
    std::string shownBack;
    Run(dialog, [&](HWND window) {
        ChooseContour(window, 2);
        Type(window, kTieLeftHeightField, "70");
        // The same fields now serve another contour, so the 70 must be taken into entry 2 before
        // entry 3 is shown.
        ChooseContour(window, 3);
        Type(window, kTieRightHeightField, "11");
        ChooseContour(window, 2);
        shownBack = Text(window, kTieLeftHeightField);
        // The dialog is closed on the fourth contour, which is the one the next dialog has to open
        // on.
        ChooseContour(window, 3);
        Press(window, IDOK);
    });
    EXPECT_EQ(shownBack, "70");
    EXPECT_EQ(dialog.GetSettings().entries[2].left.height, 70);
    EXPECT_EQ(dialog.GetSettings().entries[3].right.height, 11);
    EXPECT_EQ(SCTieContourDlg::GetSelection(), 3);

    // A new dialog on the first one's settings. No contour is chosen here, so showing 11, the
    // right height of entry 3, depends on the remembered selection.
    SCTieContourDlg again(dialog.GetSettings());
    std::string height;
    Run(again, [&](HWND window) {
        height = Text(window, kTieRightHeightField);
        Press(window, IDCANCEL);
    });
    EXPECT_EQ(again.GetShownEntry(), 3);
    EXPECT_EQ(height, "11");
}

TEST_F(TieContourDialog, TheFocusedFieldChoosesThePictureAndLeavingShowsTheNeutralOne)
{
    struct PictureCase {
        int field;
        int picture;
    };
    // On either side the fixed and the relative inset share one picture, so six fields lead to
    // four pictures.
    const PictureCase cases[] = {
        {kTieLeftHeightField, kTieLeftHeightPicture},   {kTieLeftFixedField, kTieLeftInsetPicture},
        {kTieLeftRelativeField, kTieLeftInsetPicture},  {kTieRightHeightField, kTieRightHeightPicture},
        {kTieRightFixedField, kTieRightInsetPicture},   {kTieRightRelativeField, kTieRightInsetPicture},
    };
    const int pictures[] = {kTieNeutralPicture, kTieLeftHeightPicture, kTieLeftInsetPicture, kTieRightHeightPicture,
                            kTieRightInsetPicture};
    SCTieContourDlg dialog(StartSettings());
    Run(dialog, [&](HWND window) {
        EXPECT_TRUE(Shown(window, kTieNeutralPicture));
        for (const PictureCase& c : cases) {
            SCOPED_TRACE(c.field);
            Focus(window, c.field, EN_SETFOCUS);
            // All five pictures are checked for each field, so a previous one left visible would
            // be caught.
            for (int picture : pictures) {
                EXPECT_EQ(Shown(window, picture), picture == c.picture) << picture;
            }
            // Leaving the field must bring back the neutral picture before the next field is
            // entered.
            Focus(window, c.field, EN_KILLFOCUS);
            EXPECT_EQ(dialog.GetShownPicture(), kTieNeutralPicture);
            EXPECT_TRUE(Shown(window, kTieNeutralPicture));
            EXPECT_FALSE(Shown(window, c.picture));
        }
        Press(window, IDCANCEL);
    });
}

TEST_F(TieContourDialog, TheSwitchesEnableTheirFieldsAndResetRestoresTheDefaults)
{
    TieContourSettings settings = StartSettings();
    // These values differ from the defaults, so the reset has something to restore in the table
    // and in the switches.
    settings.entries[1].left.height = 99;
    settings.avoidStaffLines = 0;
    settings.insetKind = 0;
    settings.interpolate = 0;
    SCTieContourDlg dialog(settings);
    Run(dialog, [&](HWND window) {
        // With avoidStaffLines at 0 the fields that depend on it start out disabled; the click
        // further down enables them.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kTieValue1Field)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kTieSwitch4Check)));
        // insetKind 0 is the fixed inset, so the fixed fields are open and the relative ones
        // closed. The radio button below swaps the two.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, kTieLeftFixedField)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kTieLeftRelativeField)));
        Click(window, kTieSwitch1Check);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, kTieValue1Field)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, kTieSwitch4Check)));
        Click(window, kTieRelativeInsetRadio);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, kTieRightRelativeField)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, kTieRightFixedField)));
        // The reset is pressed from the medium contour, whose left height is 99, so the 18
        // expected next shows that it also goes back to the short one.
        ChooseContour(window, 1);
        Press(window, kTieResetButton);
        EXPECT_EQ(Text(window, kTieLeftHeightField), "18") << "the short contour again";
        EXPECT_TRUE(Checked(window, kTieSwitch2SetRadio));
        EXPECT_EQ(SendMessageA(GetDlgItem(window, kTieContourCombo), CB_GETCOUNT, 0, 0), 4) << "refilled, not added to";
        // OK closes on the reset values, which are then compared in the dialog's settings.
        Press(window, IDOK);
    });
    const TieContourSettings& s = dialog.GetSettings();
    for (int i = 0; i < kTieContourCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.entries[i].span, DefaultTieContours[i].span);
        EXPECT_EQ(s.entries[i].left.height, DefaultTieContours[i].left.height);
        EXPECT_EQ(s.entries[i].right.relativeInset, DefaultTieContours[i].right.relativeInset);
    }
    // The settings outside the table come back too, among them the three set to 0 above:
    // avoidStaffLines to 2, insetKind to 1 and interpolate to 1.
    EXPECT_EQ(s.avoidStaffLines, 2);
    EXPECT_EQ(s.staffLineClearance, 8);
    EXPECT_EQ(s.insetKind, 1);
    EXPECT_EQ(s.interpolate, 1);
    EXPECT_EQ(s.secondThickness, 6);
    EXPECT_EQ(s.firstThickness, 6);
    EXPECT_EQ(s.fixedEndPieceContour, 0);
    EXPECT_EQ(s.avoidOnlyInStaff, 1);
    EXPECT_FLOAT_EQ(s.value4, 1.0f);
    EXPECT_EQ(SCTieContourDlg::GetSelection(), 0);
}

TEST_F(TieContourDialog, OkFromTheMenuStoresTheTieOptionsAsOneStepThatUndoes)
{
    const size_t before = History().size();
    // The driver is set directly, because RunTieContourDialog makes its own dialog and the Run
    // helper needs one to work on.
    DialogDriver() = [](HWND window) {
        // The default is 288. The new 300 must still lie between the short and long lengths, or OK
        // would be refused and the dialog would stay open.
        Type(window, kTieMediumLengthField, "300");
        Type(window, kTieLeftHeightField, "25");
        // Switch 3 starts off and the inset starts as relative, as the checks after the undo show,
        // so these two clicks change both.
        Click(window, kTieSwitch3Check);
        Click(window, kTieFixedInsetRadio);
        Press(window, IDOK);
    };
    ASSERT_TRUE(RunTieContourDialog(nullptr));
    DialogDriver() = nullptr;
    ASSERT_EQ(History().size(), before + 1);
    EXPECT_EQ(DocUndoInfo(History().back()).undoId, kTieContourUndo);
    // Reloaded, so the checks that follow read what the document holds.
    LoadDocumentOptions();
    EXPECT_EQ(TieContours[1].span, 300);
    EXPECT_EQ(TieContours[0].left.height, 25);
    EXPECT_TRUE(DocTieOptions.fixedEndPieceContour);
    EXPECT_EQ(DocTieOptions.insetMode, 0);

    // The contour table and the tie options go back together, with a single undo and no reload.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(TieContours[1].span, 288);
    EXPECT_EQ(TieContours[0].left.height, 18);
    EXPECT_FALSE(DocTieOptions.fixedEndPieceContour);
    EXPECT_EQ(DocTieOptions.insetMode, 1);
}

TEST_F(TieContourDialog, TheFourthValueIsSavedWithTheDocumentOptionsAndComesBackOnReopening)
{
    DialogDriver() = [](HWND window) {
        Type(window, kTieValue4Field, "2.5");
        Press(window, IDOK);
    };
    ASSERT_TRUE(RunTieContourDialog(nullptr));
    DialogDriver() = nullptr;
    // The record's first four words are two floats of two words each: w[0] and w[1] hold 1.0 as
    // 10000, w[2] and w[3] hold the fourth value, 2.5 as 25000.
    int16_t w[6] = {};
    ASSERT_TRUE(LoadOtherRecord(kTieFloatOptionTag, kOptionRecordCmper, kTieFloatOptionIncidence, w, nullptr));
    EXPECT_EQ(w[2], 0);
    EXPECT_EQ(w[3], 25000) << "x 10000, high word first";
    EXPECT_EQ(w[0], 0) << "the other float of the record stays";
    EXPECT_EQ(w[1], 10000);
    // What a program started afresh would hold before reading the document.
    Float111b = 7.0f;
    // The 7.0 set just before is neither the default 1.0 nor the typed 2.5, so reading 2.5
    // afterwards shows that the load replaced it.
    LoadDocumentOptions();
    EXPECT_FLOAT_EQ(Float111b, 2.5f);
    // A dialog opened now would start from these settings, so the typed value is what it would
    // show.
    EXPECT_FLOAT_EQ(StartSettings().value4, 2.5f);
    ASSERT_TRUE(UndoLastTransaction());
    // Back to the default 1.0, again by the undo itself without another load.
    EXPECT_FLOAT_EQ(Float111b, 1.0f);
}

TEST_F(TieContourDialog, CancelFromTheMenuChangesNothing)
{
    const size_t before = History().size();
    DialogDriver() = [](HWND window) {
        // A valid new length is typed first, so Cancel has an edit to discard and the 288 below
        // means something.
        Type(window, kTieMediumLengthField, "300");
        Press(window, IDCANCEL);
    };
    // False tells the caller that nothing was stored.
    EXPECT_FALSE(RunTieContourDialog(nullptr));
    DialogDriver() = nullptr;
    EXPECT_EQ(History().size(), before);
    EXPECT_EQ(TieContours[1].span, 288);
}

}  // namespace tie_contour_dialog_test
