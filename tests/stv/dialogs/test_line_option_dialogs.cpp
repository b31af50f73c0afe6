// The dash, line width, shade and value-with-unit dialogs: what each shows,
// what OK stores, and the values that fall back to a default.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "stv/dialogs/line_option_dialogs.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/format_measurement.h"
#include "win32/windows.h"

namespace line_option_dialogs_test {

namespace {

std::map<int, std::function<void(HWND)>>& Steps()
{
    static std::map<int, std::function<void(HWND)>> steps;
    return steps;
}

void RunSteps(HWND dialog, int templateId, void*)
{
    if (auto it = Steps().find(templateId); it != Steps().end() && it->second)
        it->second(dialog);
}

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
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        keptUnit = GetMeasurementUnit();
        SetMeasurementUnit(kUnitVvpu);
        Steps().clear();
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
        EXPECT_EQ(LineDialogText(dialog, kDashGapField), "18");
        LineDialogClick(dialog, IDOK);
    };
    ASSERT_TRUE(DoDashDialog(nullptr, &dash, &gap));
    EXPECT_EQ(dash, 18) << "a zero dash falls back";
    EXPECT_EQ(gap, 0);

    dash = 30;
    gap = 40;
    Steps()[kDashDialog] = [](HWND dialog) {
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
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), 0);
        EXPECT_EQ(LineDialogText(dialog, kShadeField), "85");
        SetDlgItemTextA(dialog, kShadeField, "250");
        EXPECT_EQ(LineDialogText(dialog, kShadeField), "100") << "kept to 0..100";
        CheckDlgButton(dialog, kShadeFlagCheck, BST_UNCHECKED);
        LineDialogClick(dialog, IDOK);
    };
    ASSERT_TRUE(DoShadeDialog(nullptr, &percent, &flag));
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
    for (const Case& c : {Case{50, SB_LINELEFT, 0, 49}, Case{50, SB_LINERIGHT, 0, 51}, Case{50, SB_PAGELEFT, 0, 25},
                          Case{90, SB_PAGERIGHT, 0, 100}, Case{10, SB_PAGELEFT, 0, 0}, Case{50, SB_LEFT, 0, 0},
                          Case{50, SB_RIGHT, 0, 100}, Case{50, SB_THUMBTRACK, 70, 70}}) {
        EXPECT_EQ(ShadeScrollPosition(c.position, c.code, c.thumb), c.result) << c.code;
    }
}

TEST_F(LineOptionDialogs, TheValueDialogConvertsOnAUnitChangeAndAnswersWhetherAnythingChanged)
{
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
    EXPECT_TRUE(DoValueWithUnitDialog(nullptr, &value, &kind));
    EXPECT_EQ(value, 288);
    EXPECT_EQ(kind, int32_t(kUnitInches));

    Steps()[kValueWithUnitDialog] = [](HWND dialog) { LineDialogClick(dialog, IDOK); };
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
    ArrowheadRecord record{1, 2, 3, 4, 5, 6};
    SetArrowhead(record, true, 7, 8);
    EXPECT_EQ(record.startStyle, 7);
    EXPECT_EQ(record.startShape, 8);
    EXPECT_EQ(record.startExtra, 0);
    EXPECT_EQ(record.endExtra, 6);
    SetArrowhead(record, false, 0, 0);
    EXPECT_EQ(record.endStyle, 0);
    EXPECT_EQ(record.endExtra, 0);
    EXPECT_EQ(record.startStyle, 7);
}

}  // namespace line_option_dialogs_test
