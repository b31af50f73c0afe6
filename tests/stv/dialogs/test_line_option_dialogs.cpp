// The dash, line width, shade and value-with-unit dialogs: what each shows,
// what OK stores, and the values that fall back to a default.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "stv/dialogs/line_option_dialogs.h"
#include "stv/dialogs/select_dialog.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/windows.h"

namespace line_option_dialogs_test {

namespace {

// Maps a dialog template to what the test does once that dialog is open. A test has to fill in its
// entry before calling the Do... function, which does not return until the dialog has ended.
std::map<int, std::function<void(HWND)>>& Steps()
{
    static std::map<int, std::function<void(HWND)>> steps;
    return steps;
}

// The driver that gets called with each modal dialog. A dialog without a step is cancelled, so one
// that opens unexpectedly cannot hang the run. The test of it->second covers an entry that holds
// an empty function, which would throw if called.
void RunSteps(HWND dialog, int templateId, void*)
{
    if (auto it = Steps().find(templateId); it != Steps().end() && it->second)
        it->second(dialog);
    else
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// The dark pixels of a window's surface, all or right of x = `from`.
int DarkPixels(HWND window, int from = 0)
{
    int width = 0, height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(window, &width, &height, &stride);
    // -1 tells a window without a surface from one that has no dark pixels. The tests also start
    // their counts at -1, so a step that never ran fails as well.
    if (!pixels)
        return -1;
    int dark = 0;
    for (int y = 0; y < height; ++y)
        for (int x = std::max(0, from); x < width; ++x) {
            // The stride is in bytes, so the row is found first and then indexed as 32-bit pixels.
            const uint32_t pixel = reinterpret_cast<const uint32_t*>(pixels + y * stride)[x];
            // A pixel counts as dark when its two low bytes are both under 0x80; the third colour
            // byte is not looked at.
            dark += (pixel & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 ? 1 : 0;
        }
    return dark;
}

// The dark pixels of a dialog's preview, painted again first.
int PreviewInk(HWND dialog, int item, int from = 0)
{
    // A changed field need not have been painted yet. Forcing the paint here makes the count
    // belong to the values just typed.
    HWND preview = GetDlgItem(dialog, item);
    RedrawWindowNow(preview, true);
    return DarkPixels(preview, from);
}

int PreviewWidth(HWND dialog, int item)
{
    RECT client{};
    GetClientRect(GetDlgItem(dialog, item), &client);
    // A client rectangle starts at 0, so its right edge is the width.
    return client.right;
}

// Sends the click notification straight to the dialog; the control's own mark changes only if the
// dialog's handler changes it.
void LineDialogClick(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

std::string LineDialogText(HWND dialog, int item)
{
    char text[64] = {};
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

class LineOptionDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loads the library only if no earlier test has done so, and TearDown leaves it loaded for
        // the next one.
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        keptUnit = GetMeasurementUnit();
        SetMeasurementUnit(kUnitVvpu);
        Steps().clear();
        // Lets the modal dialogs run without a user: RunSteps acts inside the Do... call. TearDown
        // takes it out again before other tests open dialogs.
        StvSetModalDialogDriver(RunSteps, nullptr);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        Steps().clear();
        SetMeasurementUnit(keptUnit);
    }
    MeasurementUnit keptUnit = kUnitInches;
};

}  // namespace

TEST(DashValues, ANegativeGapOrAZeroPartFallsBackToTheDefaultDash)
{
    struct Case {
        int32_t dash, gap, storedDash, storedGap;
    };
    // The pair falls back together. 0/12 becomes 18/0, losing a good gap, and 24/0 becomes 18/0,
    // losing a good length. A negative gap leaves -1 rather than 0, and 24/12, with both parts
    // above zero, is kept.
    for (const Case& c : {Case{30, -5, 18, -1}, Case{0, 12, 18, 0}, Case{24, 0, 18, 0}, Case{24, 12, 24, 12}}) {
        int32_t dash = c.dash;
        int32_t gap = c.gap;
        NormaliseDash(&dash, &gap);
        EXPECT_EQ(dash, c.storedDash) << c.dash << "/" << c.gap;
        EXPECT_EQ(gap, c.storedGap) << c.dash << "/" << c.gap;
    }
}

TEST_F(LineOptionDialogs, TheDashDialogShowsItsValuesAndATypedNegativeGapBecomesTheDefault)
{
    int32_t dash = 0;
    int32_t gap = 12;
    Steps()[kDashDialog] = [](HWND dialog) {
        EXPECT_EQ(LineDialogText(dialog, kDashGapField), "12");
        SetDlgItemTextA(dialog, kDashGapField, "-5");
        // The field is corrected while it is being typed in, before OK: -5 turns into the default
        // 18.
        EXPECT_EQ(LineDialogText(dialog, kDashGapField), "18");
        LineDialogClick(dialog, IDOK);
    };
    ASSERT_TRUE(DoDashDialog(nullptr, &dash, &gap));
    EXPECT_EQ(dash, 18) << "a zero dash falls back";
    // The 18 shown in the gap field does not survive, because the zero length makes the whole pair
    // fall back to 18/0.
    EXPECT_EQ(gap, 0);

    dash = 30;
    gap = 40;
    Steps()[kDashDialog] = [](HWND dialog) {
        // The default button changes the fields alone; after the cancel the caller's 30 and 40
        // must be as they were.
        LineDialogClick(dialog, kDashDefaultButton);
        EXPECT_EQ(LineDialogText(dialog, kDashLengthField), "18");
        LineDialogClick(dialog, IDCANCEL);
    };
    EXPECT_FALSE(DoDashDialog(nullptr, &dash, &gap));
    EXPECT_EQ(dash, 30);
    EXPECT_EQ(gap, 40);
}

TEST_F(LineOptionDialogs, AStoredShadeOf130OpensAsZeroAndComesBackAs100)
{
    // The field shows 100 less the stored percentage. 130 would give -30, which is held to 0, and
    // OK turns that 0 back into 100 - 0 = 100.
    int16_t percent = 130;
    uint8_t flag = 1;
    Steps()[kShadeDialog] = [](HWND dialog) {
        EXPECT_EQ(LineDialogText(dialog, kShadeField), "0");
        EXPECT_EQ(GetScrollPos(GetDlgItem(dialog, kShadeScrollBar), SB_CTL), 0);
        EXPECT_EQ(IsDlgButtonChecked(dialog, kShadeFlagCheck), UINT(BST_CHECKED));
        LineDialogClick(dialog, IDOK);
    };
    ASSERT_TRUE(DoShadeDialog(nullptr, &percent, &flag));
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(flag, 1);

    percent = 40;
    Steps()[kShadeDialog] = [](HWND dialog) {
        EXPECT_EQ(LineDialogText(dialog, kShadeField), "60");
        // The stored 40 opens as 60, and one page step of 25 takes it to 85.
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), 0);
        EXPECT_EQ(LineDialogText(dialog, kShadeField), "85");
        SetDlgItemTextA(dialog, kShadeField, "250");
        EXPECT_EQ(LineDialogText(dialog, kShadeField), "100") << "kept to 0..100";
        CheckDlgButton(dialog, kShadeFlagCheck, BST_UNCHECKED);
        LineDialogClick(dialog, IDOK);
    };
    ASSERT_TRUE(DoShadeDialog(nullptr, &percent, &flag));
    // The field was held to 100 when 250 was typed, so the stored value is 100 - 100 = 0.
    EXPECT_EQ(percent, 0);
    EXPECT_EQ(flag, 0);
}

TEST(ShadeScroll, StepsAreOneAndTwentyFiveAndStayWithinTheRange)
{
    struct Case {
        int32_t position;
        int code;
        int32_t thumb;
        int32_t result;
    };
    // Steps that would leave the range stop at its ends: 90 + 25 gives 100 and 10 - 25 gives 0.
    // The thumb value matters for the thumb code; the other cases pass 0 there and must not jump
    // to it.
    for (const Case& c : {Case{50, SB_LINELEFT, 0, 49}, Case{50, SB_LINERIGHT, 0, 51}, Case{50, SB_PAGELEFT, 0, 25},
                          Case{90, SB_PAGERIGHT, 0, 100}, Case{10, SB_PAGELEFT, 0, 0}, Case{50, SB_LEFT, 0, 0},
                          Case{50, SB_RIGHT, 0, 100}, Case{50, SB_THUMBTRACK, 70, 70}}) {
        EXPECT_EQ(ShadeScrollPosition(c.position, c.code, c.thumb), c.result) << c.code;
    }
}

TEST_F(LineOptionDialogs, TheValueDialogConvertsOnAUnitChangeAndAnswersWhetherAnythingChanged)
{
    // 288 of the stored units make one inch, which is why the text changes from "288" to "1" below
    // while the value itself stays 288.
    int32_t value = 288;
    int32_t kind = 9;
    Steps()[kValueWithUnitDialog] = [](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, ValueUnitRadio(1)), UINT(BST_CHECKED)) << "an unknown kind is 1";
        EXPECT_EQ(LineDialogText(dialog, kValueField), "288");
        LineDialogClick(dialog, ValueUnitRadio(kUnitInches));
        EXPECT_EQ(LineDialogText(dialog, kValueField), "1");
        EXPECT_EQ(LineDialogText(dialog, kValueUnitName), "inches");
        LineDialogClick(dialog, IDOK);
    };
    // The value is the same as before, so the true answer comes from the changed kind.
    EXPECT_TRUE(DoValueWithUnitDialog(nullptr, &value, &kind));
    EXPECT_EQ(value, 288);
    EXPECT_EQ(kind, int32_t(kUnitInches));

    Steps()[kValueWithUnitDialog] = [](HWND dialog) { LineDialogClick(dialog, IDOK); };
    // Here false after OK means that nothing changed; in the dash, width and shade dialogs OK
    // answers true.
    EXPECT_FALSE(DoValueWithUnitDialog(nullptr, &value, &kind)) << "nothing changed";

    Steps()[kValueWithUnitDialog] = [](HWND dialog) {
        SetDlgItemTextA(dialog, kValueField, "0");
        LineDialogClick(dialog, IDOK);
    };
    EXPECT_TRUE(DoValueWithUnitDialog(nullptr, &value, &kind));
    EXPECT_EQ(value, 1) << "a value of 0 or less becomes 1";
}

TEST_F(LineOptionDialogs, TheLineWidthIsShownAndReadInTheUnit)
{
    // The width is stored in 64ths of the unit shown, so 192 reads "3" and a typed "5" comes back
    // as 320.
    int32_t width = 64 * 3;
    Steps()[kLineWidthDialog] = [](HWND dialog) {
        EXPECT_EQ(LineDialogText(dialog, kLineWidthField), "3");
        SetDlgItemTextA(dialog, kLineWidthField, "5");
        LineDialogClick(dialog, IDOK);
    };
    ASSERT_TRUE(DoLineWidthDialog(nullptr, &width));
    EXPECT_EQ(width, 64 * 5);
}

TEST(Arrowheads, SettingAnEndClearsTheWordAfterItsShape)
{
    // Different numbers in the fields make it visible which of them a call touches.
    ArrowheadRecord record{1, 2, 3, 4, 5, 6};
    SetArrowhead(record, true, 7, 8);
    EXPECT_EQ(record.startStyle, 7);
    EXPECT_EQ(record.startShape, 8);
    EXPECT_EQ(record.startExtra, 0);
    EXPECT_EQ(record.endExtra, 6);
    // False picks the end. Its three fields are now cleared, while the start keeps what the first
    // call gave it.
    SetArrowhead(record, false, 0, 0);
    EXPECT_EQ(record.endStyle, 0);
    EXPECT_EQ(record.endExtra, 0);
    EXPECT_EQ(record.startStyle, 7);
}

TEST_F(LineOptionDialogs, TheDashPreviewFollowsTheFieldsAndAGapMakesItDashed)
{
    int solid = -1, dashed = -1, preview = 0;
    // Capturing by reference works because the dialog is modal: the step runs before DoDashDialog
    // returns, while these locals still exist.
    Steps()[kDashDialog] = [&](HWND dialog) {
        preview = PreviewWidth(dialog, kLinePreview);
        SetDlgItemTextA(dialog, kDashLengthField, "12");
        SetDlgItemTextA(dialog, kDashGapField, "0");
        solid = PreviewInk(dialog, kLinePreview);
        SetDlgItemTextA(dialog, kDashGapField, "12");
        dashed = PreviewInk(dialog, kLinePreview);
        LineDialogClick(dialog, IDCANCEL);
    };
    int32_t dash = 18;
    int32_t gap = 18;
    EXPECT_FALSE(DoDashDialog(nullptr, &dash, &gap));
    // Without some width left between the two insets, the next check would ask for nothing.
    ASSERT_GT(preview, 2 * kLineSampleInset);
    EXPECT_GE(solid, preview - 2 * kLineSampleInset) << "a solid line three pixels thick across the preview";
    EXPECT_GT(dashed, 0);
    // A dash and a gap of 12 leave about half of the line, so a bound of three quarters allows for
    // rounding at the ends.
    EXPECT_LT(dashed, solid * 3 / 4) << "the gaps leave paper between the dashes";
}

TEST_F(LineOptionDialogs, TheLineWidthPreviewGrowsWithTheWidthTyped)
{
    int thin = -1, thick = -1;
    Steps()[kLineWidthDialog] = [&](HWND dialog) {
        SetDlgItemTextA(dialog, kLineWidthField, "1");
        thin = PreviewInk(dialog, kLinePreview);
        SetDlgItemTextA(dialog, kLineWidthField, "36");
        thick = PreviewInk(dialog, kLinePreview);
        LineDialogClick(dialog, IDCANCEL);
    };
    int32_t width = 64;
    EXPECT_FALSE(DoLineWidthDialog(nullptr, &width));
    EXPECT_GT(thin, 0);
    // Asks only for more than double, which does not tie the test to an exact thickness in pixels.
    EXPECT_GT(thick, thin * 2) << thin << " " << thick;
}

TEST_F(LineOptionDialogs, TheShadePreviewIsPaperAtAFieldOf0AndDarkAt100)
{
    int dark = -1, light = -1, half = -1, area = 0;
    Steps()[kShadeDialog] = [&](HWND dialog) {
        RECT client{};
        GetClientRect(GetDlgItem(dialog, kShadePreview), &client);
        // Dark pixels are compared with the whole client area, so the check at 100 asks for nine
        // tenths of it and leaves room for a border.
        area = client.right * client.bottom;
        SetDlgItemTextA(dialog, kShadeField, "100");
        dark = PreviewInk(dialog, kShadePreview);
        SetDlgItemTextA(dialog, kShadeField, "0");
        light = PreviewInk(dialog, kShadePreview);
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_PAGELEFT, 0), 0);
        half = PreviewInk(dialog, kShadePreview);
        LineDialogClick(dialog, IDCANCEL);
    };
    int16_t percent = 50;
    uint8_t flag = 0;
    EXPECT_FALSE(DoShadeDialog(nullptr, &percent, &flag));
    ASSERT_GT(area, 0);
    EXPECT_GT(dark, area * 9 / 10);
    EXPECT_EQ(light, 0);
    EXPECT_GE(half, 0) << "the scroll bar repaints it too";
}

TEST_F(LineOptionDialogs, TheArrowheadDialogShowsEachStyleAndItsButtonAndDrawsTheArrowheads)
{
    ArrowheadRecord record;
    record.endStyle = kArrowheadPreset;
    record.endShape = 2;
    int startItem = -1, endItem = -1;
    // Both start out opposite to the values expected, so a step that never ran would fail the
    // checks.
    bool startButton = true, endButton = false;
    int withHead = -1, without = -1;
    Steps()[kArrowheadDialog] = [&](HWND dialog) {
        startItem = GetComboSel(dialog, kArrowheadStartCombo);
        endItem = GetComboSel(dialog, kArrowheadEndCombo);
        startButton = IsWindowEnabled(GetDlgItem(dialog, kArrowheadStartShape)) != FALSE;
        endButton = IsWindowEnabled(GetDlgItem(dialog, kArrowheadEndShape)) != FALSE;
        // Counts only the last strip, three insets wide, which holds the end of the sample line;
        // the rest of the line does not blur the comparison.
        const int right = PreviewWidth(dialog, kArrowheadPreview) - 3 * kLineSampleInset;
        withHead = PreviewInk(dialog, kArrowheadPreview, right);
        SetComboSel(dialog, kArrowheadEndCombo, 1);
        // Selecting a combo item from code sends no CBN_SELCHANGE, so the message is sent by hand
        // to make the dialog react.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kArrowheadEndCombo, CBN_SELCHANGE), 0);
        without = PreviewInk(dialog, kArrowheadPreview, right);
        LineDialogClick(dialog, IDCANCEL);
    };
    EXPECT_FALSE(DoArrowheadDialog(nullptr, &record));
    // Item numbers are the style plus one, so a start without an arrowhead is item 1 and a preset
    // is item 2. The shape button is enabled for the preset and not for none.
    EXPECT_EQ(startItem, 1);
    EXPECT_EQ(endItem, 2) << "style + 1";
    EXPECT_FALSE(startButton);
    EXPECT_TRUE(endButton);
    EXPECT_GT(withHead, without * 2) << "the arrowhead at the end: " << withHead << " against " << without;
    EXPECT_EQ(record.endStyle, kArrowheadPreset) << "cancel keeps the record";
}

TEST_F(LineOptionDialogs, ChoosingAStyleAsksForItsArrowheadAndACancelledChoiceKeepsTheEnd)
{
    ArrowheadRecord record;
    record.endStyle = kArrowheadShape;
    record.endShape = 7;
    record.endExtra = 9;
    // The start becomes the first preset arrowhead (the grid confirmed); the
    // end's change to a preset is cancelled in the grid and stays a shape.
    Steps()[kArrowheadDialog] = [](HWND dialog) {
        // Choosing a style opens the grid inside this step, so its answer has to be set first.
        // Adding an entry to the map leaves the running step's own entry in place; replacing that
        // entry from here would destroy the function while it runs.
        Steps()[kSelectDialogTemplate] = [](HWND grid) { LineDialogClick(grid, IDOK); };
        SetComboSel(dialog, kArrowheadStartCombo, 2);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kArrowheadStartCombo, CBN_SELCHANGE), 0);
        // The same grid opens again for the end, and this time it has to be cancelled, so the step
        // is swapped between the two choices.
        Steps()[kSelectDialogTemplate] = [](HWND grid) { LineDialogClick(grid, IDCANCEL); };
        SetComboSel(dialog, kArrowheadEndCombo, 2);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kArrowheadEndCombo, CBN_SELCHANGE), 0);
        EXPECT_EQ(GetComboSel(dialog, kArrowheadEndCombo), 3) << "the combo shows the style kept";
        LineDialogClick(dialog, IDOK);
    };
    ASSERT_TRUE(DoArrowheadDialog(nullptr, &record));
    EXPECT_EQ(record.startStyle, kArrowheadPreset);
    // The grid was confirmed without picking anything, which gives the first arrowhead, number 1.
    EXPECT_EQ(record.startShape, 1);
    EXPECT_EQ(record.endStyle, kArrowheadShape);
    EXPECT_EQ(record.endShape, 7);
    // The extra word survives too. SetArrowhead would have cleared it, so the cancelled choice
    // must not have reached the record.
    EXPECT_EQ(record.endExtra, 9);

    Steps()[kArrowheadDialog] = [](HWND dialog) {
        // This second run starts from the record the first one stored, so the end still has its
        // shape 7 and extra 9 to lose.
        SetComboSel(dialog, kArrowheadEndCombo, 1);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kArrowheadEndCombo, CBN_SELCHANGE), 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kArrowheadEndShape)));
        LineDialogClick(dialog, IDOK);
    };
    ASSERT_TRUE(DoArrowheadDialog(nullptr, &record));
    EXPECT_EQ(record.endStyle, kArrowheadNone) << "no arrowhead clears the end";
    EXPECT_EQ(record.endShape, 0);
    EXPECT_EQ(record.endExtra, 0);
    // Clearing the end leaves the start's arrowhead from the first run in place.
    EXPECT_EQ(record.startShape, 1);
}

}  // namespace line_option_dialogs_test
