/*
 * Checks that lengths survive the way between text, a double in VVPU and the integer forms that
 * dialogs store. The first tests call the parser and the formatter directly; the later ones send
 * the same texts through a real edit control. An inch is 288 VVPU, a pica 48, a point 4 and a
 * space 24. The current unit and the decimal separator are shared by the program, so the fixtures
 * set them before each test and restore them after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/locale_helpers.h"
#include "win32/windows.h"

namespace format_measurement_test {

class MeasurementText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Inches are set so that kUnitCurrent means 288 VVPU in every test, whatever unit was in
        // force before.
        kept = GetMeasurementUnit();
        SetMeasurementUnit(kUnitInches);
    }
    void TearDown() override
    {
        SetMeasurementUnit(kept);
        // The override goes first and the separator is fetched again after it; the other way
        // round, the comma would be picked up once more.
        StvSetLocaleInfoOverride(LOCALE_SDECIMAL, nullptr);
        GetDecimalSeparator(true);
    }
    static std::string Format(int32_t unit, double value, int decimals = 5)
    {
        std::string text;
        FormatMeasurement(unit, &text, value, decimals, false);
        return text;
    }
    MeasurementUnit kept = kUnitInches;
};

TEST_F(MeasurementText, TypedTextsReadInTheirUnitLetterOrTheGivenUnit)
{
    // A unit in the text wins over the one passed in: 1" is 288 even with kUnitVvpu. 6p3 is 6 * 48
    // + 3 * 4 = 300, and a minus in either part negates the whole. An e gives plain VVPU, so 1e2
    // is 100 and not 100 picas.
    struct Case {
        const char* text;
        int32_t unit;
        double vvpu;
    } const cases[] = {
        {"6p3", kUnitCurrent, 300},        {"p3", kUnitCurrent, 12},
        {"6p-3", kUnitCurrent, -300},      {"-6p3", kUnitCurrent, -300},
        {"1.5e1i", kUnitCurrent, 15},      {"1e2", kUnitPicas, 100},
        {"10mm", kUnitCurrent, 113.38582677165354}, {"2.5c", kUnitCurrent, 283.46456692913385},
        {"3s", kUnitCurrent, 72},          {"1\"", kUnitVvpu, 288},
        {"12p", kUnitCurrent, 576},        {"12pt", kUnitCurrent, 48},
        {"2s", kUnitCurrent, 48},          {"100e", kUnitCurrent, 100},
        {"", kUnitCurrent, 0},             {"abc", kUnitInches, 0},
        {"2", kUnitCurrent, 576},          {"2", kUnitThirtySixVvpu, 72},
        {"3", kUnitPicas, 144},            {"7", kUnitVvpu, 7},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ParseMeasurement(c.text, c.unit), c.vvpu, 1e-9) << c.text << " unit " << c.unit;
    EXPECT_EQ(ParseMeasurementRounded("6p3", kUnitCurrent), 300);
}

TEST_F(MeasurementText, LengthsShowInEachUnit)
{
    // Trailing zeros are dropped. Points that round up to 12 are not carried into the picas, so
    // 287.9999 shows as 5p12.
    struct Case {
        int32_t unit;
        double vvpu;
        const char* text;
    } const cases[] = {
        {kUnitPicas, 300, "6p3"},  {kUnitPicas, 287.9999, "5p12"}, {kUnitPicas, 1, "0p0.25"},
        {kUnitPicas, -300, "-6p3"}, {kUnitInches, 144, "0.5"},     {kUnitInches, 1, "0.00347"},
        {kUnitCentimetres, 288, "2.54"}, {kUnitSpaces, 24, "1"},   {kUnitVvpu, 12.5, "12.5"},
        {kUnitPoints, 10, "2.5"}, {kUnitThirtySixVvpu, 72, "2"},   {kUnitCurrent, 288, "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.unit, c.vvpu), c.text) << c.unit << " " << c.vvpu;
}

TEST_F(MeasurementText, ACommaLocaleShowsDecimalsWithACommaAndReadsThemBack)
{
    StvSetLocaleInfoOverride(LOCALE_SDECIMAL, ",");
    GetDecimalSeparator(true);
    // Reading accepts the comma. Of the two texts below, only the points after the p show it,
    // while inches keep the dot.
    EXPECT_NEAR(ParseMeasurement("0,5 i", kUnitCurrent), 144.0, 1e-9);
    EXPECT_EQ(Format(kUnitInches, 144), "0.5");
    EXPECT_EQ(Format(kUnitPicas, 1), "0p0,25");
}

constexpr int kFieldTemplate = 61910;
const char kFieldText[] = "DIALOG 0 0 300 200 Fields\n10 EDIT 0x50810080 10 10 100 24 \"\"\n";

// TRUE for WM_INITDIALOG lets the system set the focus; FALSE leaves other messages to the default
// handling.
INT_PTR CALLBACK FieldProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class MeasurementField : public MeasurementText {
protected:
    void SetUp() override
    {
        MeasurementText::SetUp();
        StvRegisterDialogTemplate(nullptr, kFieldTemplate, kFieldText);
        // The template must be registered before this call, which looks it up by its number.
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kFieldTemplate), nullptr, FieldProc, 0);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        StvRegisterDialogTemplate(nullptr, kFieldTemplate, nullptr);
        MeasurementText::TearDown();
    }
    void Type(const char* text) { SetDlgItemTextA(dialog, 10, text); }
    std::string Shown() const
    {
        char text[64] = "";
        GetDlgItemTextA(dialog, 10, text, int(sizeof text));
        return text;
    }
    HWND dialog = nullptr;
};

TEST_F(MeasurementField, EachStorageFormRoundsAndClampsAsItReads)
{
    // The short form rounds halves upwards, so 0.5 gives 1 and -0.5 gives 0, and stops at 32767.
    // The fixed form counts 64ths: 0.0078125 * 64 is 0.5 and rounds to 1. It stops at 33554431 *
    // 64, just inside 32 bits.
    struct Case {
        const char* text;
        int16_t asShort;
        int32_t asFixed;
    } const cases[] = {
        {"0.5", 1, 32}, {"-0.5", 0, -32}, {"0.0078125", 0, 1}, {"40000", 32767, 40000 * 64},
        {"40000000", 32767, 33554431 * 64}, {"", 0, 0},
    };
    for (const Case& c : cases) {
        Type(c.text);
        EXPECT_EQ(GetDlgItemMeasurementShort(dialog, 10, kUnitVvpu), c.asShort) << c.text;
        EXPECT_EQ(GetDlgItemMeasurementFixed(dialog, 10, kUnitVvpu), c.asFixed) << c.text;
    }
    Type("-0.5");
    EXPECT_EQ(GetDlgItemMeasurementFixedShort(dialog, 10, kUnitVvpu), -32);
    Type("6p3");
    EXPECT_EQ(GetDlgItemMeasurementLong(dialog, 10, kUnitInches), 300);
    SetDlgItemMeasurementShort(dialog, 10, 300, kUnitPicas);
    EXPECT_EQ(Shown(), "6p3");
    // The value is in 64ths, so this is 144 VVPU, half an inch in the current unit.
    SetDlgItemMeasurementFixed(dialog, 10, 144 * 64, kUnitCurrent);
    EXPECT_EQ(Shown(), "0.5");
}

TEST_F(MeasurementField, DecimalFieldsUseTheLocaleSeparator)
{
    StvSetLocaleInfoOverride(LOCALE_SDECIMAL, ",");
    GetDecimalSeparator(true);
    // The last argument is the most decimals shown: 1.5 does not become 1,50, and 2.0 below loses
    // its separator too.
    SetDlgItemDouble(dialog, 10, 1.5, 2);
    EXPECT_EQ(Shown(), "1,5");
    EXPECT_DOUBLE_EQ(GetDlgItemDouble(dialog, 10), 1.5);
    SetDlgItemFloat(dialog, 10, 2.0f, 3);
    EXPECT_EQ(Shown(), "2");
    Type("0,25");
    EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, 10), 0.25f);
}

}  // namespace format_measurement_test
