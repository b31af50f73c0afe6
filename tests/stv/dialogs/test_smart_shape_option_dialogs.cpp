// The three smart-shape option dialogs over the current document's options:
// the range refusals and defaults of the curve options, the bend-label
// fonts a document without them gets, the marking entries' switches, and
// that only OK writes anything.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stv/dialogs/smart_shape_option_dialogs.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/options/document_options.h"
#include "velmar/options/slur_options.h"
#include "velmar/options/smart_shape_line_styles.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/options/default_fonts.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace smart_shape_option_dialogs_test {

// Drives three modal option dialogs by messages and compares the document options before and
// after. Each test stores its actions in g_act and its closing button in g_end, then calls an Edit
// function; the driver installed by the fixture runs both while the dialog is open. Results that
// exist only in the open window are captured into locals by the action and checked once the call
// has returned. The fixture resets these shared variables, the options and the message box log
// before each test.
std::function<void(HWND)> g_act;
int g_end = IDOK;

void Drive(HWND dialog, int, void*)
{
    if (g_act)
        g_act(dialog);
    // Counted after the action, so a box the action itself raised is not mistaken for a refusal of
    // the closing command. Without the cancel below, a refused OK would leave the modal call
    // waiting.
    const int boxes = StvMessageBoxLogCount();
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_end), 0);
    // A refused OK leaves the dialog open: the user then cancels.
    if (StvMessageBoxLogCount() > boxes)
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDCANCEL), 0);
}

class SmartShapeOptionDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The options belong to a document, so one has to be open before the defaults are set.
        // TearDown undoes this in reverse: driver off, defaults back, document closed.
        ASSERT_TRUE(OpenFreshDocuments({1}));
        SetDefaultDocumentOptions();
        g_act = nullptr;
        g_end = IDOK;
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        SetDefaultDocumentOptions();
        CloseFreshDocuments({1});
    }
};

TEST_F(SmartShapeOptionDialogs, ASteepestAngleAbove90IsRefusedHeldTo90AndKeepsTheFocus)
{
    const SlurOptionsData before = SlurOptions;
    double shownAfter = 0;
    bool focused = false;
    // The action presses OK itself because the clamped text and the focus can be read only while
    // the refused dialog is still open. The driver then sends IDCANCEL, which raises no second
    // box.
    g_act = [&](HWND dialog) {
        SetDlgItemTextA(dialog, kCurveAngleField, "95");
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
        shownAfter = GetDlgItemDouble(dialog, kCurveAngleField);
        focused = GetFocus() == GetDlgItem(dialog, kCurveAngleField);
    };
    g_end = IDCANCEL;
    EXPECT_FALSE(EditCurveOptions(nullptr));
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord shown{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &shown));
    EXPECT_NE(std::string(shown.text).find("90"), std::string::npos) << shown.text;
    EXPECT_DOUBLE_EQ(shownAfter, 90.0);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(SlurOptions == before) << "nothing is written before OK succeeds";
}

TEST_F(SmartShapeOptionDialogs, TheDefaultsButtonAndOkRestoreEveryListedDefault)
{
    // Every value is moved off its default and saved first, so that the comparison with a fresh
    // SlurOptionsData proves the button restored it.
    SlurOptions.angleLimit = 3000;
    SlurOptions.symmetry = 100;
    SlurOptions.snapToStaffLines = false;
    SlurOptions.leftThickness[1] = 20;
    SlurOptions.controlLimitPercent = 10;
    SlurOptions.reshapeFirst = false;
    SlurTipWidth = 50000;
    SaveDocumentOptions();
    g_act = [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kCurveDefaultsButton, BN_CLICKED), 0); };
    ASSERT_TRUE(EditCurveOptions(nullptr));
    EXPECT_TRUE(SlurOptions == SlurOptionsData());
    EXPECT_EQ(SlurTipWidth, 0);
    char text[128];
    // Level 0 is the latest undo step, which must exist after OK has stored the defaults.
    EXPECT_TRUE(GetUndoMenuText(text, sizeof text, 0)) << "one undoable edit";

    // And the values reach the options in their stored units.
    g_act = [](HWND dialog) {
        // Symmetry is typed as a percentage and stored in hundredths: 42.5 becomes 4250. The
        // thickness is written with unit 0 and arrives unchanged as 9.
        SetDlgItemTextA(dialog, kCurveSymmetryField, "42.5");
        SetDlgItemMeasurementShort(dialog, kCurveLeftThickField, 9, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kCurveNoReshapeRadio, BN_CLICKED), 0);
    };
    ASSERT_TRUE(EditCurveOptions(nullptr));
    EXPECT_EQ(SlurOptions.symmetry, 4250);
    EXPECT_EQ(SlurOptions.leftThickness[1], 9);
    EXPECT_FALSE(SlurOptions.reshapeFirst);
}

TEST_F(SmartShapeOptionDialogs, BendLabelFontsOfSizeZeroOpenAsTheirStandardForms)
{
    // Size 0 marks a font the document does not have. Font 5 is set as well, so that the check for
    // font 2 shows the whole specification was replaced.
    SetDefaultFontSpec(40, 5, 0, 0);
    SetDefaultFontSpec(41, 5, 0, 0);
    SetDefaultFontSpec(42, 5, 0, 0);
    // The dialog is cancelled, so the standard fonts found afterwards come from opening it and not
    // from OK.
    g_end = IDCANCEL;
    bool fractionEnabled = true;
    g_act = [&](HWND dialog) {
        CheckDlgButton(dialog, kFlagFontBendLabelsCheck, BST_CHECKED);
        CheckDlgButton(dialog, kFlagFontFullBendCheck, BST_UNCHECKED);
        // CheckDlgButton changes the mark but sends no click notice to the dialog. The message is
        // what makes it update the fraction font button, which is disabled while the full bend box
        // is clear.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFlagFontFullBendCheck, BN_CLICKED), 0);
        fractionEnabled = IsWindowEnabled(GetDlgItem(dialog, kFlagFontFractionFontButton)) != FALSE;
    };
    EXPECT_FALSE(EditFlagFontOptions(nullptr));
    EXPECT_FALSE(fractionEnabled);
    struct Case {
        int32_t entry;
        int16_t font, size;
    } const cases[] = {{40, 2, 10}, {41, 2, 10}, {42, 2, 8}};
    for (const Case& c : cases) {
        int16_t font = 0, size = 0;
        // Starts at a nonzero value so that the expected 0 must have been written by
        // GetDefaultFontSpec.
        uint16_t effects = 9;
        GetDefaultFontSpec(c.entry, &font, &size, &effects);
        EXPECT_EQ(font, c.font) << c.entry;
        EXPECT_EQ(size, c.size) << c.entry;
        EXPECT_EQ(effects, 0) << c.entry;
    }

    const bool labels = ShowBendLabels;
    g_end = IDOK;
    // The box is set to the opposite of the present option, so the test holds whichever value the
    // defaults give.
    g_act = [&](HWND dialog) { CheckDlgButton(dialog, kFlagFontBendLabelsCheck, labels ? BST_UNCHECKED : BST_CHECKED); };
    ASSERT_TRUE(EditFlagFontOptions(nullptr));
    EXPECT_EQ(ShowBendLabels, !labels);
}

TEST_F(SmartShapeOptionDialogs, TheTrillEntriesDisableTheDigitsSwitchAndCancelAfterAUnitChangeKeepsTheOptions)
{
    const int16_t opening = HairpinDefaultOpening;
    bool digitsOnFirst = false;
    bool digitsOnTrill = true;
    bool charOnTrill = false;
    g_act = [&](HWND dialog) {
        digitsOnFirst = IsWindowEnabled(GetDlgItem(dialog, kMarkingDigitsCheck)) != FALSE;
        // The combo position counts from one: position 5 is what the message below calls entry 4.
        SetComboSel(dialog, kMarkingEntryCombo, 5);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMarkingEntryCombo, CBN_SELCHANGE), 0);
        digitsOnTrill = IsWindowEnabled(GetDlgItem(dialog, kMarkingDigitsCheck)) != FALSE;
        charOnTrill = IsWindowEnabled(GetDlgItem(dialog, kMarkingCharButton)) != FALSE;
        // The new opening is typed before the unit changes, to show that converting the field for
        // the new unit does not store it.
        SetDlgItemMeasurementShort(dialog, kMarkingOpeningField, int16_t(opening + 10), GetMarkingOptionsUnit());
        SetComboSel(dialog, kMarkingUnitCombo, 1);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMarkingUnitCombo, CBN_SELCHANGE), 0);
    };
    g_end = IDCANCEL;
    EXPECT_FALSE(EditMarkingOptions(nullptr));
    EXPECT_TRUE(digitsOnFirst);
    EXPECT_FALSE(digitsOnTrill) << "entry 4 disables box 8";
    EXPECT_TRUE(charOnTrill);
    EXPECT_EQ(HairpinDefaultOpening, opening) << "a unit change writes nothing before OK";
    EXPECT_EQ(GetMarkingOptionsUnit(), 1) << "the unit is kept for the next opening";

    g_end = IDOK;
    g_act = [&](HWND dialog) {
        SetDlgItemMeasurementShort(dialog, kMarkingOpeningField, int16_t(opening + 10), GetMarkingOptionsUnit());
        // The value field edits whichever value the combo has selected, so the selection and its
        // notice come before the text. Position 3 is value index 2.
        SetComboSel(dialog, kMarkingValueCombo, 3);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMarkingValueCombo, CBN_SELCHANGE), 0);
        SetDlgItemTextA(dialog, kMarkingValueField, "7");
    };
    ASSERT_TRUE(EditMarkingOptions(nullptr));
    EXPECT_EQ(HairpinDefaultOpening, opening + 10);
    EXPECT_EQ(GlissandoLineStyle, 7) << "value index 2 is the glissandi's line style";
}

}  // namespace smart_shape_option_dialogs_test
