// The font utilities dialog over a document: what it replaces and resizes,
// its single undoable edit kept by OK and taken back by Cancel, the Apply
// button, the tabs, and the PDF-viewer dialog's address handed to the shell.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "stv/dialogs/font_utilities_dialog.h"
#include "stv/ui/font_dialog_fields.h"
#include "support/score_building.h"
#include "velmar/db/undo_edit_document.h"
#include "velmar/db/record_access_text.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/text_block.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/font_table.h"
#include "win32/shellapi.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace font_utilities_dialog_test {

namespace {

// SetUp defines kSerif and kSerifTwin with the same face name, so a test can tell a match by name
// from a match by number. kOther carries an unrelated name and shows what must stay untouched.
constexpr int16_t kSerif = 3;
constexpr int16_t kSerifTwin = 7;
constexpr int16_t kSans = 5;
constexpr int16_t kOther = 9;

// Each test leaves its script here under the template id of the dialog it expects. RunSteps is
// installed as a plain function and can capture nothing, so the scripts have to be reachable from
// outside the test body.
std::map<int, std::function<void(HWND)>>& Steps()
{
    static std::map<int, std::function<void(HWND)>> steps;
    return steps;
}

void RunSteps(HWND dialog, int templateId, void*)
{
    // find is used instead of operator[], so a dialog without a script adds no empty entry to the
    // map and simply gets no action.
    if (auto it = Steps().find(templateId); it != Steps().end() && it->second)
        it->second(dialog);
}

// The fonts the font dialog answers with, in order.
std::deque<FONTSPEC>& ChosenFonts()
{
    static std::deque<FONTSPEC> fonts;
    return fonts;
}

// Answers in place of the font dialog. Each call takes one FONTSPEC off the front of the queue;
// with an empty queue it returns false and leaves the three outputs as they were.
bool ChooseQueuedFont(HWND, int16_t* font, int16_t* size, uint16_t* effects, int32_t)
{
    if (ChosenFonts().empty())
        return false;
    // Copied before the pop, because pop_front destroys the element that front() refers to.
    const FONTSPEC next = ChosenFonts().front();
    ChosenFonts().pop_front();
    *font = next.fontId;
    *size = next.size;
    *effects = next.effects;
    return true;
}

// Sends the dialog the notification a click would cause, without touching the button itself. It
// therefore arrives even when the button is disabled, and it does not flip a check box; Press is
// there for that.
void FontUtilClick(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

// BM_CLICK goes to the control, so a check box changes its state and then notifies the dialog. Two
// presses bring it back to where it was.
void Press(HWND dialog, int item)
{
    SendMessageA(GetDlgItem(dialog, item), BM_CLICK, 0, 0);
}

bool Enabled(HWND dialog, int item)
{
    return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE;
}

// IsWindowVisible also looks at the parents, so true means that the dialog itself is visible too.
bool Shown(HWND dialog, int item)
{
    return IsWindowVisible(GetDlgItem(dialog, item)) != FALSE;
}

void SelectTab(HWND dialog, int tab)
{
    // TCM_SETCURSEL moves the selection but sends no TCN_SELCHANGE, so the notification is sent by
    // hand; without it the dialog would not learn of the change. Tabs count from 0, so 1 is the
    // second.
    HWND tabs = GetDlgItem(dialog, kFontUtilTabs);
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    NMHDR header{tabs, UINT_PTR(kFontUtilTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, WPARAM(kFontUtilTabs), reinterpret_cast<LPARAM>(&header));
}

// The source and target chosen through the two font buttons, then the
// change-fonts box checked.
void ChooseFonts(HWND dialog, FONTSPEC from, FONTSPEC to)
{
    // The assignment drops anything left from an earlier choice. The order matters: the source
    // button is clicked first and takes the front element.
    ChosenFonts() = {from, to};
    FontUtilClick(dialog, kFontUtilSourceButton);
    FontUtilClick(dialog, kFontUtilTargetButton);
    // This toggles, so the box must be clear on entry. An application clears it again, which lets
    // a test call this function once before each Apply.
    Press(dialog, kFontUtilChangeFontsCheck);
}

// Every test starts with three staves in 12 point: staff 1 in kSerif, staff 2 in its twin, staff 3
// in kOther. One replacement can thus be checked for the chosen number, for another number of the
// same name and for a different font.
class FontUtilitiesDialog : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        // The library stays loaded between tests, so only the first one that needs it loads it.
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        AfxSetResourceHandle(ResourceLibraryHandle);
        DefineFont(kSerif, "DejaVu Serif");
        DefineFont(kSerifTwin, "DejaVu Serif");
        DefineFont(kSans, "DejaVu Sans");
        DefineFont(kOther, "Liberation Mono");
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        ASSERT_TRUE(AddStaffToScore(2, 0, -300));
        ASSERT_TRUE(AddStaffToScore(3, 0, -600));
        SetStaffFont(1, {kSerif, 12, 0});
        SetStaffFont(2, {kSerifTwin, 12, 0});
        SetStaffFont(3, {kOther, 12, 0});
        Steps().clear();
        ChosenFonts().clear();
        SetFontDialogChooser(ChooseQueuedFont);
        StvSetModalDialogDriver(RunSteps, nullptr);
        // Taken last, so that steps recorded while the staves and fonts were set up are not
        // counted as the dialog's.
        startingSteps = History().size();
    }
    void TearDown() override
    {
        // The hooks are global and would otherwise still answer dialogs in later tests. The base
        // class is torn down last, the reverse of SetUp.
        StvSetModalDialogDriver(nullptr, nullptr);
        SetFontDialogChooser(nullptr);
        AfxSetResourceHandle(nullptr);
        Steps().clear();
        UndoEditDocument::TearDown();
    }
    static void SetStaffFont(int16_t staff, FONTSPEC font)
    {
        // The staff is loaded before it is saved, so that only its font changes. A failed ASSERT
        // leaves this helper only, not the test that called it.
        StaffSpec spec;
        ASSERT_TRUE(spec.LoadStaff(staff));
        spec.SetFontSpec(font);
        ASSERT_TRUE(spec.SaveStaff(staff));
    }
    // Loads the staff anew on each call, so a script can call it while the dialog is still open
    // and see what Apply has already written.
    static FONTSPEC StaffFont(int16_t staff)
    {
        StaffSpec spec;
        spec.LoadStaff(staff);
        return spec.GetFontSpec();
    }
    size_t startingSteps = 0;
};

}  // namespace

TEST_F(FontUtilitiesDialog, OpeningAndCancellingRecordsNoStep)
{
    Steps()[kFontUtilitiesTemplate] = [](HWND dialog) {
        EXPECT_FALSE(Enabled(dialog, kFontUtilApplyButton));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kFontUtilReplaceRadio), UINT(BST_CHECKED));
        EXPECT_EQ(GetDlgItemInt(dialog, kFontUtilNewSizeField, nullptr, TRUE), 100U);
        FontUtilClick(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunFontUtilitiesDialog());
    EXPECT_EQ(History().size(), startingSteps);
    EXPECT_EQ(StaffFont(1).fontId, kSerif);
    EXPECT_EQ(Depth(), 0) << "the dialog's edit is closed";
}

TEST_F(FontUtilitiesDialog, TwoAppliesThenCancelTakeBothBack)
{
    Steps()[kFontUtilitiesTemplate] = [this](HWND dialog) {
        ChooseFonts(dialog, {kSerif, 12, 0}, {kSans, 12, 0});
        FontUtilClick(dialog, kFontUtilApplyButton);
        // Apply writes to the document at once. Cancel therefore has to take back stored changes,
        // not just drop pending ones.
        EXPECT_EQ(StaffFont(1).fontId, kSans);
        ChooseFonts(dialog, {kOther, 12, 0}, {kSans, 12, 0});
        FontUtilClick(dialog, kFontUtilApplyButton);
        EXPECT_EQ(StaffFont(3).fontId, kSans);
        FontUtilClick(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunFontUtilitiesDialog());
    EXPECT_EQ(StaffFont(1).fontId, kSerif);
    EXPECT_EQ(StaffFont(3).fontId, kOther);
    EXPECT_EQ(History().size(), startingSteps);
}

TEST_F(FontUtilitiesDialog, AFontGivenByNameReplacesEveryNumberThatCarriesIt)
{
    Steps()[kFontUtilitiesTemplate] = [](HWND dialog) {
        // The source is given as number 3 only, yet staff 2, which holds number 7, must change as
        // well because both numbers carry the same name.
        ChooseFonts(dialog, {kSerif, 12, 0}, {kSans, 12, 0});
        FontUtilClick(dialog, IDOK);
    };
    EXPECT_TRUE(RunFontUtilitiesDialog());
    EXPECT_EQ(StaffFont(1).fontId, kSans);
    EXPECT_EQ(StaffFont(2).fontId, kSans) << "the second number of the same name";
    EXPECT_EQ(StaffFont(3).fontId, kOther);
    EXPECT_GT(History().size(), startingSteps);
    // Undoing must give each staff its own former number: staff 2 goes back to 7, not to 3,
    // although both show the same face.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(StaffFont(1).fontId, kSerif);
    EXPECT_EQ(StaffFont(2).fontId, kSerifTwin);
}

TEST_F(FontUtilitiesDialog, ChangingSizesScalesTheMatchingFontsByThePercentage)
{
    SetStaffFont(1, {kSerif, 10, 0});
    Steps()[kFontUtilitiesTemplate] = [](HWND dialog) {
        ChooseFonts(dialog, {kSerif, 10, 0}, {kSans, 12, 0});
        // CheckRadioButton sets the marks without sending a click, so the dialog has to take the
        // choice from the button states.
        CheckRadioButton(dialog, kFontUtilReplaceRadio, kFontUtilResizeRadio, kFontUtilResizeRadio);
        SetDlgItemInt(dialog, kFontUtilNewSizeField, 150, TRUE);
        FontUtilClick(dialog, IDOK);
    };
    EXPECT_TRUE(RunFontUtilitiesDialog());
    EXPECT_EQ(StaffFont(1).fontId, kSerif) << "resizing keeps the font";
    // 10 at 150 percent is 15. Staff 2 goes from 12 to 18 although the chosen source size was 10,
    // so the size plays no part in the match; staff 3 has another name and stays at 12.
    EXPECT_EQ(StaffFont(1).size, 15);
    EXPECT_EQ(StaffFont(2).size, 18) << "the twin's own size is scaled";
    EXPECT_EQ(StaffFont(3).size, 12);
}

TEST_F(FontUtilitiesDialog, ApplyIsDisabledAfterEachApplicationUntilAnotherOperationIsChecked)
{
    Steps()[kFontUtilitiesTemplate] = [](HWND dialog) {
        ChooseFonts(dialog, {kSerif, 12, 0}, {kSans, 12, 0});
        EXPECT_TRUE(Enabled(dialog, kFontUtilApplyButton));
        FontUtilClick(dialog, kFontUtilApplyButton);
        EXPECT_FALSE(Enabled(dialog, kFontUtilApplyButton));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kFontUtilChangeFontsCheck), UINT(BST_UNCHECKED));
        EXPECT_FALSE(Enabled(dialog, kFontUtilSourceButton)) << "the font controls follow the box";
        SelectTab(dialog, 1);
        Press(dialog, kFontUtilMarkSymbolsCheck);
        EXPECT_TRUE(Enabled(dialog, kFontUtilApplyButton));
        // The second press clears the only checked operation, and Apply must go grey again without
        // anything having been applied in between.
        Press(dialog, kFontUtilMarkSymbolsCheck);
        EXPECT_FALSE(Enabled(dialog, kFontUtilApplyButton));
        FontUtilClick(dialog, IDOK);
    };
    // No box is checked when OK is clicked; the change being kept is the one made earlier by
    // Apply.
    EXPECT_TRUE(RunFontUtilitiesDialog());
}

TEST_F(FontUtilitiesDialog, TheSecondTabShowsTheFurtherOperationsInPlaceOfTheFontControls)
{
    Steps()[kFontUtilitiesTemplate] = [](HWND dialog) {
        HWND tabs = GetDlgItem(dialog, kFontUtilTabs);
        EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
        EXPECT_TRUE(Shown(dialog, kFontUtilChangeFontsCheck));
        EXPECT_FALSE(Shown(dialog, kFontUtilConvertTextCheck));
        SelectTab(dialog, 1);
        EXPECT_FALSE(Shown(dialog, kFontUtilChangeFontsCheck));
        EXPECT_FALSE(Shown(dialog, kFontUtilSourceButton));
        for (int item : {kFontUtilSubstituteCheck, kFontUtilRestoreSymbolsCheck, kFontUtilMarkSymbolsCheck,
                         kFontUtilConvertTextCheck}) {
            EXPECT_TRUE(Shown(dialog, item)) << item;
        }
        FontUtilClick(dialog, IDCANCEL);
    };
    EXPECT_FALSE(RunFontUtilitiesDialog());
}

TEST_F(FontUtilitiesDialog, ATitleTextInTheSerifFaceTakesTheSansFace)
{
    // Here the font is named inside the caret text, not held as a number in a staff record, so
    // this covers a separate place where fonts have to be replaced.
    const uint16_t text = CreateText("^font(DejaVu Serif)^size(24)Title", kTextBlockTextTag);
    ASSERT_NE(text, 0);
    Steps()[kFontUtilitiesTemplate] = [](HWND dialog) {
        ChooseFonts(dialog, {kSerif, 24, 0}, {kSans, 24, 0});
        FontUtilClick(dialog, IDOK);
    };
    EXPECT_TRUE(RunFontUtilitiesDialog());
    const std::string stored = GetTextData(kTextBlockTextTag, text);
    // Neither face name is contained in the other, so the two searches cannot be confused.
    EXPECT_NE(stored.find("DejaVu Sans"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("DejaVu Serif"), std::string::npos) << stored;
}

TEST(PdfViewerDialog, OkHandsTheDownloadAddressToTheShellAsOneArgument)
{
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    StvClearShellExecuteLog();
    // ShellExecute reports success with a value above 32, so 42 makes the call look successful.
    StvPushShellExecuteAnswer(42);
    Steps().clear();
    Steps()[kGetPdfViewerTemplate] = [](HWND dialog) { FontUtilClick(dialog, IDOK); };
    StvSetModalDialogDriver(RunSteps, nullptr);
    // These tests have no fixture, so they set the resource handle and the driver themselves and
    // must reset both before the checks, where an ASSERT could leave early.
    AfxSetResourceHandle(ResourceLibraryHandle);
    OfferPdfViewerDownload();
    AfxSetResourceHandle(nullptr);
    StvSetModalDialogDriver(nullptr, nullptr);
    Steps().clear();
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    StvShellExecuteRecord record{};
    ASSERT_TRUE(StvGetShellExecuteLog(0, &record));
    EXPECT_STREQ(record.file, "https://get.adobe.com/reader/");
    // Empty parameters show that the whole address travelled in the file argument.
    EXPECT_STREQ(record.parameters, "");
}

TEST(PdfViewerDialog, CancelOpensNothing)
{
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    StvClearShellExecuteLog();
    // No shell answer is queued, since no call is expected; an empty log is the proof.
    Steps().clear();
    Steps()[kGetPdfViewerTemplate] = [](HWND dialog) { FontUtilClick(dialog, IDCANCEL); };
    StvSetModalDialogDriver(RunSteps, nullptr);
    AfxSetResourceHandle(ResourceLibraryHandle);
    OfferPdfViewerDownload();
    AfxSetResourceHandle(nullptr);
    StvSetModalDialogDriver(nullptr, nullptr);
    Steps().clear();
    EXPECT_EQ(StvShellExecuteLogCount(), 0);
}

}  // namespace font_utilities_dialog_test
