// The page format dialogs: the named paper sizes, the portrait and landscape
// buttons, the unit switch and what OK stores.
#include "paper_dialog_fixture.h"

#include <iterator>
#include <string>

#include "stv/dialogs/page_format_dialog.h"
#include "support/scoped_environment.h"
#include "stv/dialogs/print_settings.h"
#include "stv/options/program_options.h"
#include "velmar/graphics/current_printer.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/util/app_globals.h"
#include "win32/commdlg.h"
#include "win32/wingdi.h"
#include "win32/dialog_state.h"
#include "win32/winuser.h"

namespace page_format_dialog_test {

using paper_dialog_test::Command;

// CheckRadioButton moves the mark but sends no notification, so the BN_CLICKED that a user's click
// would cause is sent separately. Without it the dialog would not swap its fields.
void Click(HWND dialog, int radio)
{
    CheckRadioButton(dialog, kFormatLandscapeRadio, kFormatPortraitRadio, radio);
    Command(dialog, radio, BN_CLICKED);
}

class PageFormatDialog : public paper_dialog_test::PaperDialogFixture {
protected:
    // Runs the score's dialog with `drive` while it is open.
    INT_PTR Run(std::function<void(HWND)> drive)
    {
        // The driver runs inside DoModal, which returns only when the dialog ends, so each `drive`
        // has to finish by sending IDOK or IDCANCEL.
        paper_dialog_test::g_driver = std::move(drive);
        SCPageFormatForScore dialog;
        return dialog.DoModal();
    }
};

}  // namespace page_format_dialog_test

using paper_dialog_test::ChooseComboItem;
using paper_dialog_test::ComboCount;
using page_format_dialog_test::PageFormatDialog;

// Sizes are typed in units of 1/288 inch: 3168 by 2448 is 11 by 8.5 inches. A paper matches either
// way round, so 2448 high and 3168 wide is still Letter, now landscape. One unit off in either
// field, such as 3169 or 2447, is already another size.
TEST_F(PageFormatDialog, ATypedSizeChecksItsOrientationAndSelectsTheListedPaper)
{
    WriteSizes();
    const struct {
        const char* height;
        const char* width;
        int radio;
        int paper;  // 1 Letter, 2 A4, 3 any other size
    } cases[] = {
        {"3168", "2448", kFormatPortraitRadio, 1},
        {"2448", "3168", kFormatLandscapeRadio, 1},
        {"3368", "2381", kFormatPortraitRadio, 2},
        {"3169", "2448", kFormatPortraitRadio, 3},
        {"3168", "2447", kFormatPortraitRadio, 3},
    };
    for (const auto& c : cases) {
        Run([&](HWND window) {
            // Two papers from the sizes file and the item for any other size.
            EXPECT_EQ(ComboCount(window, kFormatPaperCombo), 3);
            // Between these two calls the new height stands beside the old width, so the
            // orientation and the paper are looked at only after both fields are set.
            SetDlgItemTextA(window, kFormatHeightField, c.height);
            SetDlgItemTextA(window, kFormatWidthField, c.width);
            EXPECT_EQ(IsDlgButtonChecked(window, c.radio), UINT(BST_CHECKED)) << c.height << " " << c.width;
            EXPECT_EQ(GetComboSel(window, kFormatPaperCombo), c.paper) << c.height << " " << c.width;
            SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        });
    }
}

TEST_F(PageFormatDialog, AChosenPaperFollowsTheCheckedOrientation)
{
    WriteSizes();
    // A4 is 3368 by 2381. Portrait puts the longer side in the height, landscape in the width,
    // whichever order the list gives them in.
    const struct {
        int radio;
        int32_t height;
        int32_t width;
    } cases[] = {{kFormatPortraitRadio, 3368, 2381}, {kFormatLandscapeRadio, 2381, 3368}};
    for (const auto& c : cases) {
        Run([&](HWND window) {
            page_format_dialog_test::Click(window, c.radio);
            ChooseComboItem(window, kFormatPaperCombo, 2);
            EXPECT_EQ(GetDlgItemMeasurementLong(window, kFormatHeightField, kUnitVvpu), c.height);
            EXPECT_EQ(GetDlgItemMeasurementLong(window, kFormatWidthField, kUnitVvpu), c.width);
            EXPECT_EQ(GetComboSel(window, kFormatPaperCombo), 2);
            // The item for any other size changes nothing.
            ChooseComboItem(window, kFormatPaperCombo, 3);
            EXPECT_EQ(GetDlgItemMeasurementLong(window, kFormatHeightField, kUnitVvpu), c.height);
            SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        });
    }
}

// WriteSizes is left out on purpose. The one remaining item is reported as selection 1, which
// shows that GetComboSel counts from one, and it stays selected whatever is typed.
TEST_F(PageFormatDialog, WithoutTheSizesFileOnlyTheOtherSizeIsOffered)
{
    Run([](HWND window) {
        EXPECT_EQ(ComboCount(window, kFormatPaperCombo), 1);
        EXPECT_EQ(GetComboSel(window, kFormatPaperCombo), 1);
        SetDlgItemTextA(window, kFormatHeightField, "2448");
        EXPECT_EQ(GetComboSel(window, kFormatPaperCombo), 1);
        SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
}

TEST_F(PageFormatDialog, SwitchingTheUnitAndBackShowsTheSameValues)
{
    // The field shows the stored value with its sign turned and the 96 units of the staff taken
    // off: 200 - 96 = 104.
    ScorePageFormat.SystemValueC = -200;
    Run([](HWND window) {
        // The system bottom shows the margin below a 96-unit staff.
        EXPECT_EQ(GetDlgItemMeasurementLong(window, kFormatSystemCField, kUnitVvpu), 104);
        EXPECT_EQ(GetDlgItemMeasurementLong(window, kFormatTopField, kUnitVvpu), 144);
        // The switch rewrites the texts of the fields in the new unit: 3168 / 288 = 11 inches.
        ChooseComboItem(window, kFormatUnitCombo, kUnitInches);
        char text[64] = {};
        GetDlgItemTextA(window, kFormatHeightField, text, sizeof text);
        EXPECT_STREQ(text, "11");
        // Landscape after the switch writes in inches.
        page_format_dialog_test::Click(window, kFormatLandscapeRadio);
        // The page was 11 inches high; landscape has swapped the sides, so the 11 is now in the
        // width field.
        GetDlgItemTextA(window, kFormatWidthField, text, sizeof text);
        EXPECT_STREQ(text, "11");
        ChooseComboItem(window, kFormatUnitCombo, kUnitVvpu);
        EXPECT_EQ(GetDlgItemMeasurementLong(window, kFormatHeightField, kUnitVvpu), 2448);
        EXPECT_EQ(GetDlgItemMeasurementLong(window, kFormatWidthField, kUnitVvpu), 3168);
        // 104 units are 0.3611... inches, which no short decimal holds exactly, so this value
        // shows whether the trip through inches loses a unit. The 144 of the top margin is exactly
        // half an inch.
        EXPECT_EQ(GetDlgItemMeasurementLong(window, kFormatSystemCField, kUnitVvpu), 104);
        EXPECT_EQ(GetDlgItemMeasurementLong(window, kFormatTopField, kUnitVvpu), 144);
        SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    // Nothing reached the document.
    EXPECT_EQ(ScorePageFormat.PageHeight, 3168);
}

TEST_F(PageFormatDialog, OkStoresTheFieldsAndRaisesSmallPercentages)
{
    // Percentages under 10 are raised to 10 when stored, each field for itself: 5 becomes 10 for
    // the page and 9 becomes 10 for the system, while 10 and above are kept as typed.
    const struct {
        const char* pagePercent;
        const char* systemPercent;
        int16_t page;
        int16_t system;
    } cases[] = {{"5", "75", 10, 75}, {"10", "9", 10, 10}, {"85", "100", 85, 100}};
    for (const auto& c : cases) {
        // Each case starts from the default format, so nothing stored by the case before can
        // satisfy its checks.
        ScorePageFormat = PAGEFORMAT();
        std::string scaling;
        Run([&](HWND window) {
            SetDlgItemTextA(window, kFormatPagePercentField, c.pagePercent);
            SetDlgItemTextA(window, kFormatSystemPercentField, c.systemPercent);
            SetDlgItemTextA(window, kFormatSystemCField, "0");
            SetDlgItemTextA(window, kFormatRightField, "100");
            CheckDlgButton(window, kFormatUseFacingCheck, BST_CHECKED);
            char text[32] = {};
            // The text is read before OK, so it still follows the percentage as typed: the second
            // case shows "9 %" although 10 is stored.
            GetDlgItemTextA(window, kFormatTotalScalingText, text, sizeof text);
            scaling = text;
            SendMessageA(window, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(ScorePageFormat.PagePercent, c.page);
        EXPECT_EQ(ScorePageFormat.SystemPercent, c.system);
        // The reverse of what the field shows: 0 below the staff is stored as -(0 + 96).
        EXPECT_EQ(ScorePageFormat.SystemValueC, -96);
        // The right margin is typed as a positive distance and stored negative.
        EXPECT_EQ(ScorePageFormat.RightMargin, -100);
        EXPECT_EQ(ScorePageFormat.UseFacingMargins, 1);
        EXPECT_EQ(ScorePageFormat.StaffHeight, 1536);
        EXPECT_EQ(scaling, std::string(c.systemPercent) + " %");
    }
}

// A percentage beyond what the record holds keeps the dialog open on its
// field with the range named, rather than being stored wrapped round.
TEST_F(PageFormatDialog, APercentageTooLargeForTheRecordKeepsTheDialogOpenOnItsField)
{
    // Only one field is overfilled at a time, so the focus check can tell which of them was
    // refused. 99999 lies above 32767, the most a signed 16-bit value holds.
    for (int field : {kFormatPagePercentField, kFormatSystemPercentField}) {
        ScorePageFormat = PAGEFORMAT();
        const PAGEFORMAT before = ScorePageFormat;
        // The log outlasts a single dialog; emptied here, it can hold only the message of this
        // pass when it is counted below.
        StvClearMessageBoxLog();
        bool stayed = false;
        HWND focused = nullptr, typed = nullptr;
        Run([&](HWND window) {
            SetDlgItemTextA(window, field, "99999");
            SendMessageA(window, WM_COMMAND, IDOK, 0);
            // Has to be asked between OK and the cancel further down, which ends the dialog in
            // either case.
            stayed = !StvDialogHasEnded(window);
            // The focus moves as the dialog's message loop takes the request.
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            focused = GetFocus();
            // Looked up while the window exists; after Run the two handles are only compared with
            // each other, not used.
            typed = GetDlgItem(window, field);
            SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_TRUE(stayed) << field;
        EXPECT_EQ(focused, typed) << field;
        // An ASSERT, because record 0 is read next and exists only if a message was logged.
        ASSERT_EQ(StvMessageBoxLogCount(), 1) << field;
        StvMessageBoxRecord box{};
        StvGetMessageBoxLog(0, &box);
        EXPECT_STREQ(box.text, "Enter a whole number from 10 to 32767.");
        EXPECT_EQ(ScorePageFormat.PagePercent, before.PagePercent);
        EXPECT_EQ(ScorePageFormat.SystemPercent, before.SystemPercent);
    }
}

// The result is height times percentage over 6144, with the fraction dropped: 3072 * 100 / 6144 =
// 50, while 6143 * 100 / 6144 is 99.98 and shows as 99. A percentage of 0 gives 0.
TEST_F(PageFormatDialog, TheTotalScalingIsTheStaffHeightTimesTheSystemPercentage)
{
    const struct {
        int32_t height64;
        int32_t percent;
        int32_t shown;
    } cases[] = {{6144, 75, 75}, {6144, 100, 100}, {3072, 100, 50}, {6144, 0, 0}, {6143, 100, 99}};
    for (const auto& c : cases)
        EXPECT_EQ(PageFormatTotalScaling(c.height64, c.percent), c.shown) << c.height64 << " " << c.percent;
}

// Only entries under [page sizes] count, so Before and x are left out. Lengths become 1/288 inch,
// rounded to the nearest: 8.5 * 288 = 2448, 297 mm / 25.4 * 288 = 3367.6 gives 3368, and 612
// points * 4 = 2448. What follows the semicolon does not change the size, a carriage return does
// no harm, and a missing length reads as 0, so Half and Bare stay in the list.
TEST(PaperSizes, EntriesReadAsLengthsInInchesUnlessAUnitFollows)
{
    const char text[] =
        "Before = 1, 2\n[Other]\nx = 3, 4\n[page sizes]\n"
        "Letter = 8.5, 11; 0.5, 0.5, 0.5, 0.5\r\n"
        "A4 = 210m, 297m; 12.7m, 12.7m, 12.7m, 12.7m\n"
        "Points = 612pt, 792pt\n"
        "! a comment\n"
        "Half = 3,\n"
        "Bare\n";
    // The length leaves out the terminating zero of the literal; the parser is told where the text
    // ends.
    const std::vector<PaperSize> sizes = ParsePaperSizes(text, int32_t(sizeof text - 1));
    const struct {
        const char* name;
        int32_t first;
        int32_t second;
    } expected[] = {{"Letter", 2448, 3168}, {"A4", 2381, 3368}, {"Points", 2448, 3168}, {"Half", 864, 0}, {"Bare", 0, 0}};
    ASSERT_EQ(sizes.size(), std::size(expected));
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(sizes[i].name, expected[i].name);
        EXPECT_EQ(sizes[i].first, expected[i].first) << expected[i].name;
        EXPECT_EQ(sizes[i].second, expected[i].second) << expected[i].name;
    }
    EXPECT_TRUE(ParsePaperSizes("[Other]\na = 1, 2\n", 17).empty());
    EXPECT_TRUE(ParsePaperSizes(nullptr, 0).empty());
}

TEST(PaperSizes, TheShippedListHoldsTheCommonPapers)
{
    std::ifstream file(ShippedPaperSizesPath(), std::ios::binary);
    ASSERT_TRUE(file) << ShippedPaperSizesPath();
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::vector<PaperSize> sizes = ParsePaperSizes(text.data(), int32_t(text.size()));
    const struct {
        const char* name;
        int32_t larger;
        int32_t smaller;
    } papers[] = {{"Letter", 3168, 2448}, {"Legal", 4032, 2448}, {"A4", 3368, 2381}, {"A3", 4762, 3368}};
    // The loop below indexes `papers` by the position in `sizes`, so it may run only when both
    // have the same length.
    ASSERT_EQ(sizes.size(), std::size(papers));
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(sizes[i].name, papers[i].name);
        // Positions count from one and the larger side is passed first.
        EXPECT_EQ(FindPaperSize(sizes, papers[i].larger, papers[i].smaller), int(i) + 1) << papers[i].name;
    }
    // One unit too wide matches none of the four papers, and the answer is the place after the
    // last, which is the item for any other size in the dialogs.
    EXPECT_EQ(FindPaperSize(sizes, 3168, 2449), 5);
}

TEST(PaperSizeWarning, IsShownUntilTurnedOffAndTheProgramOptionsKeepTheChoice)
{
    ResetProgramOptions();
    EXPECT_TRUE(GetShowPaperSizeWarning());
    SetShowPaperSizeWarning(false);
    // GetProgramOptionsArray gets a bare pointer and no length, so the vector must have the full
    // size beforehand.
    std::vector<int32_t> options(size_t(kProgramOptionsArraySize), 0);
    GetProgramOptionsArray(options.data());
    EXPECT_EQ(options[size_t(kOptionShowPaperSizeWarning)], 0);
    options[size_t(kOptionShowPaperSizeWarning)] = 7;  // any other value reads as on
    SetProgramOptionsFromArray(options.data());
    EXPECT_TRUE(GetShowPaperSizeWarning());
    // With no device context there is no paper to compare, and printing goes on even though the
    // warning is turned on.
    EXPECT_TRUE(CheckPaperSizeBeforePrinting(nullptr));
    ResetProgramOptions();
}

namespace {

// What the paper-size warning showed and how it was answered.
struct PaperWarningScript {
    int shown = 0;
    std::string text;
    int answer = IDOK;
    bool dontShowAgain = false;
};

// Called for a modal dialog while it is open, with the script handed over at registration as
// `user`. Dialogs of another template are left unanswered and uncounted.
void AnswerPaperWarning(HWND dialog, int templateId, void* user)
{
    auto* script = static_cast<PaperWarningScript*>(user);
    if (templateId != 1530)
        return;
    ++script->shown;
    char text[1024] = {};
    GetDlgItemTextA(dialog, 10, text, sizeof text);
    script->text = text;
    // The check box is set before the button is pressed, because the press ends the dialog and the
    // choice is read from the box.
    CheckDlgButton(dialog, 1529, script->dontShowAgain ? BST_CHECKED : BST_UNCHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(script->answer, BN_CLICKED), LPARAM(GetDlgItem(dialog, script->answer)));
}

// A print queue's device context on a paper of `width` by `height` tenths
// of a millimetre; nothing goes to the queue until a job ends.
HDC QueueOnPaper(short width, short height)
{
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    // dmFields says which members of the DEVMODE count; without these two flags the width and
    // length below would be ignored.
    mode.dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH;
    mode.dmPaperWidth = width;
    mode.dmPaperLength = height;
    return CreateDCA("cups", "Cambrel Queue", nullptr, &mode);
}

}  // namespace

TEST(PaperSizeWarning, OtherPaperThanThePagesIsToldOfAndThePagesAreFittedToIt)
{
    // The warning's template is in the resource library.
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    ResetProgramOptions();
    ScorePageFormat = PAGEFORMAT();  // Letter pages
    PaperWarningScript script;
    StvSetModalDialogDriver(AnswerPaperWarning, &script);

    // Letter paper: nothing to say.
    HDC letter = QueueOnPaper(2159, 2794);
    // Cleared first so that a value of 1 could only come from the check itself.
    CurrentPrintSettings.fitToSheet = 0;
    EXPECT_TRUE(CheckPaperSizeBeforePrinting(letter));
    EXPECT_EQ(script.shown, 0);
    EXPECT_EQ(CurrentPrintSettings.fitToSheet, 0);
    DeleteDC(letter);

    // A4 paper: the warning names both, and the pages are fitted; a cancel
    // there prints nothing.
    HDC a4 = QueueOnPaper(2100, 2970);
    // One call both asks and, on OK, sets fitToSheet; the cancel further down makes the same call
    // return false.
    EXPECT_TRUE(CheckPaperSizeBeforePrinting(a4));
    EXPECT_EQ(script.shown, 1);
    EXPECT_NE(script.text.find("Letter"), std::string::npos) << script.text;
    EXPECT_NE(script.text.find("A4 (210"), std::string::npos) << script.text;
    EXPECT_EQ(CurrentPrintSettings.fitToSheet, 1);
    script.answer = IDCANCEL;
    EXPECT_FALSE(CheckPaperSizeBeforePrinting(a4));

    // Turned off in the warning, it fits the pages without a word.
    script.answer = IDOK;
    script.dontShowAgain = true;
    EXPECT_TRUE(CheckPaperSizeBeforePrinting(a4));
    EXPECT_FALSE(GetShowPaperSizeWarning());
    // The count is 3 by now: the first warning, the cancelled one and the one that turned it off.
    // It must not rise again.
    const int shown = script.shown;
    // Still 1 from the earlier calls, so it is cleared to show that the fitting happens without
    // the warning as well.
    CurrentPrintSettings.fitToSheet = 0;
    EXPECT_TRUE(CheckPaperSizeBeforePrinting(a4));
    EXPECT_EQ(script.shown, shown);
    EXPECT_EQ(CurrentPrintSettings.fitToSheet, 1);
    DeleteDC(a4);

    // The driver holds a pointer to the local `script`, so it has to be taken out before the test
    // returns.
    StvSetModalDialogDriver(nullptr, nullptr);
    CurrentPrintSettings = PrintSettings();
    ResetProgramOptions();
}

TEST(PaperSizeWarning, ThePrintersSheetIsMeasuredInVvpu)
{
    SetCurrentPrinter(nullptr, nullptr, nullptr);
    // Values that no sheet can have, so the checks show that a failed call leaves all three
    // outputs untouched.
    int32_t width = -1;
    int32_t height = -1;
    float scale = -1.0f;
    EXPECT_FALSE(GetPrinterPaperSize(&width, &height, &scale));
    EXPECT_EQ(width, -1) << "nothing is set without a printer";
    EXPECT_EQ(height, -1);
    EXPECT_EQ(scale, -1.0f);
    // A queue starts on the system's paper, at 600 dots per inch; the file
    // printer's sheet without a job is Letter.
    struct Sheet {
        const char* printer;
        const char* systemPaper;
        int32_t width;
        int32_t height;
    };
    for (const Sheet& sheet : {Sheet{"Test Printer", "letter", 2448, 3168}, Sheet{"Test Printer", "a4", 2381, 3368},
                               Sheet{"PDF", "a4", 2448, 3168}}) {
        SCOPED_TRACE(std::string(sheet.printer) + " on " + sheet.systemPaper);
        // Set before the printer is chosen, since a queue takes up the system's paper at that
        // point, and put back at the end of each pass.
        ScopedEnvironment paper("PAPERSIZE", sheet.systemPaper);
        SetCurrentPrinter(nullptr, sheet.printer, nullptr);
        ASSERT_TRUE(GetPrinterPaperSize(&width, &height, &scale));
        EXPECT_EQ(width, sheet.width);
        EXPECT_EQ(height, sheet.height);
        // The same 18.75 for all three rows: the scale does not change with the paper.
        EXPECT_FLOAT_EQ(scale, 600.0f / 32.0f);
    }
    SetCurrentPrinter(nullptr, nullptr, nullptr);
}
