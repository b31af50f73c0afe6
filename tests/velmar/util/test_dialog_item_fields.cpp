/*
 * Puts text or values into the two items of a small dialog through the helpers under test and
 * checks what the item shows or what the matching getter returns. The fixture registers the
 * template, creates the dialog from it and undoes both afterwards, so a test starts with fresh
 * items. Within a test the table rows share one dialog, and a row relies on its own setter or Type
 * call to replace what the row before left. The message box script, the test clock and the
 * document's time code rate live outside the dialog, so tests that touch them depend on a reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmar/options/document_option_switches.h"
#include "velmar/options/time_code.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/dialog_number_fields.h"
#include "velmar/util/format_time_text.h"
#include "win32/windows.h"

namespace dialog_item_fields_test {

constexpr int kFieldsTemplate = 61930;
const char kFieldsText[] =
    "DIALOG 0 0 300 200 Fields\n"
    "10 EDIT 0x50810080 10 10 100 24 \"\"\n"
    "11 BUTTON 0x50010006 10 40 100 24 Check\n";

INT_PTR CALLBACK FieldsProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class ItemFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration comes first because the creation below looks the template up by this
        // number.
        StvRegisterDialogTemplate(nullptr, kFieldsTemplate, kFieldsText);
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kFieldsTemplate), nullptr, FieldsProc, 0);
        // A fatal failure here skips the test body, but TearDown still runs, then with a null
        // handle.
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        StvRegisterDialogTemplate(nullptr, kFieldsTemplate, nullptr);
        // The throttle test sets the clock and leaves it set; clearing it here keeps later tests
        // on normal time.
        StvClearTestClock();
    }
    void Type(const char* text) { SetDlgItemTextA(dialog, 10, text); }
    // Reads at most 299 characters; a failed read gives the empty string the buffer starts with.
    std::string Shown() const
    {
        char text[300] = "";
        GetDlgItemTextA(dialog, 10, text, int(sizeof text));
        return text;
    }
    HWND dialog = nullptr;
};

// A number beyond the record field a setter fills is refused on OK: a
// 32-bit field beyond 32 bits, a decimal of hundredths beyond its range, a
// length of 64ths beyond a 16-bit length.
TEST_F(ItemFields, NumbersBeyondTheFieldTheSetterNotedAreRefused)
{
    struct Case {
        const char* what;
        void (*fill)(HWND dialog);
        const char* typed;
        // Rows sit on both sides of a limit: 32767 hundredths are 327.67, so 327,68 is one step
        // too far, and its comma counts as a decimal point. Text that is no number, such as
        // "many", passes this check.
        bool refused;
    } const cases[] = {
        {"32-bit", [](HWND d) { SetDlgItemLong(d, 10, 5); }, "2147483647", false},
        {"32-bit", [](HWND d) { SetDlgItemLong(d, 10, 5); }, "2147483648", true},
        {"32-bit", [](HWND d) { SetDlgItemLong(d, 10, 5); }, "-2147483649", true},
        {"hundredths", [](HWND d) { NoteDialogDecimalField(d, 10, 0, 32767, 100); }, "327.67", false},
        {"hundredths", [](HWND d) { NoteDialogDecimalField(d, 10, 0, 32767, 100); }, "327,68", true},
        {"hundredths", [](HWND d) { NoteDialogDecimalField(d, 10, 0, 32767, 100); }, "-0.01", true},
        {"hundredths", [](HWND d) { NoteDialogDecimalField(d, 10, 0, 32767, 100); }, "many", false},
        {"percent", [](HWND d) { SetDlgItemPercent(d, 10, 150); }, "21474836.47", false},
        {"percent", [](HWND d) { SetDlgItemPercent(d, 10, 150); }, "21474836.48", true},
        {"64ths", [](HWND d) { SetDlgItemMeasurementFixed(d, 10, 64, 0); }, "99999", true},
        {"16-bit 64ths", [](HWND d) { SetDlgItemMeasurementFixedShort(d, 10, 64, 0); }, "600", true},
    };
    // Only the fields a person sees are checked.
    ShowWindow(dialog, SW_SHOW);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.typed);
        // The rows give item 10 different ranges, so the range noted by the previous row has to go
        // first.
        ForgetDialogNumberFields(dialog);
        // Filling precedes typing because a setter writes its own text; the typed text then
        // replaces it while the noted range stays.
        c.fill(dialog);
        Type(c.typed);
        StvClearMessageBoxLog();
        // The answer is queued before the check, since a refusal opens its message box inside that
        // call.
        StvPushMessageBoxAnswer(IDOK);
        EXPECT_EQ(CheckDialogNumberFields(dialog), !c.refused);
        EXPECT_EQ(StvMessageBoxLogCount(), c.refused ? 1 : 0);
        // An accepted number leaves the queued answer unused, and it would otherwise wait for a
        // later row's box.
        StvClearMessageBoxScript();
        if (c.refused)
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 10)) << "the field takes the focus";
    }
    // The number just beyond the top, as a test types it.
    ForgetDialogNumberFields(dialog);
    std::string beyond;
    SetDlgItemLong(dialog, 10, 5);
    // The limit comes from the setter's field width, not from the value 5: 2147483647 plus one.
    ASSERT_TRUE(DialogNumberBeyondField(dialog, 10, &beyond));
    EXPECT_EQ(beyond, "2147483648");
    // Ranges are kept by item number whatever the control's class, so the button can carry one
    // too. One step past 32767 hundredths is 32768, written 327.68.
    NoteDialogDecimalField(dialog, 11, 0, 32767, 100);
    ASSERT_TRUE(DialogNumberBeyondField(dialog, 11, &beyond));
    EXPECT_EQ(beyond, "327.68");
    SetDlgItemMeasurementShort(dialog, 10, 5, 0);
    ForgetDialogNumberFields(dialog);
    EXPECT_FALSE(DialogNumberBeyondField(dialog, 10, &beyond));
}

TEST_F(ItemFields, HexOrDecimalTextsReadAsTheirValue)
{
    // A $ or 0x prefix selects hexadecimal. A letter directly after decimal digits spoils the
    // number ("12a" reads 0), while a space ends it ("31 word" reads 31). Overlong input keeps its
    // low 32 bits: 10^31 is 2^31 times an odd number, so it leaves 2^31 modulo 2^32, and one less
    // is 2147483647.
    struct Case {
        const char* text;
        int32_t value;
    } const cases[] = {
        {"$1f", 31}, {"0X1F", 31}, {"0x1f", 31}, {" 31", 31}, {"-31", -31}, {"$-1", 0}, {"12a", 0},
        {"31 word", 31}, {"", 0}, {"$FFFFFFFF", -1}, {"$80000000", INT32_MIN},
        // Thirty-one digits wrap in 32 bits instead of overflowing.
        {"$1234567890ABCDEF1234567890ABCD", int32_t(0x7890ABCDu)},
        {"9999999999999999999999999999999", int32_t(2147483647)},  // 10^31 - 1 modulo 2^32
    };
    for (const Case& c : cases) {
        Type(c.text);
        EXPECT_EQ(GetDlgItemHexOrDecimal(dialog, 10), c.value) << c.text;
    }
    // The 4 is a digit count: 0x1F is padded to 001F behind the $ sign.
    SetDlgItemHex(dialog, 10, 0x1F, 4);
    EXPECT_EQ(Shown(), "$001F");
}

TEST_F(ItemFields, SignedDecimalsTellWhetherTheTextWasANumber)
{
    // Value and validity are separate answers: "5a" still yields 5 but is invalid, a lone minus is
    // a valid 0, and a number too large is clamped and stays valid, unlike the wrapping of the hex
    // or decimal reader.
    struct Case {
        const char* text;
        bool allowMinus;
        int32_t value;
        bool valid;
    } const cases[] = {
        {"12", true, 12, true},  {" -7 x", true, -7, true}, {"-7", false, 0, false},
        {"-", true, 0, true},    {"5a", true, 5, false},    {"99999999999", true, INT32_MAX, true},
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected answer exposes a parser that leaves the flag
        // unwritten.
        bool valid = !c.valid;
        EXPECT_EQ(ParseSignedDecimal(c.text, &valid, c.allowMinus), c.value) << c.text;
        EXPECT_EQ(valid, c.valid) << c.text;
    }
}

TEST_F(ItemFields, MidiNumbersAreOneBasedAndHeldToTheirRange)
{
    // The plain one-based getter subtracts 1 and keeps seven bits: 300 gives 299, which is 43
    // modulo 128. The other one stops at 127 and answers -1 or 0 for an empty item, depending on
    // its flag. The pitch wheel adds 8192 and holds the sum to 0 to 16383, so 9000 becomes 16383,
    // not 17192.
    struct Case {
        const char* text;
        uint8_t oneBased;
        int16_t orNone;
        int16_t orZero;
        uint16_t pitchWheel;
    } const cases[] = {
        {"", 127, -1, 0, 8192},    {"1", 0, 0, 0, 8193},     {"128", 127, 127, 127, 8320},
        {"300", 43, 127, 127, 8492}, {"-9000", 127, -1, 0, 0},   {"9000", 39, 127, 127, 16383},
    };
    for (const Case& c : cases) {
        Type(c.text);
        EXPECT_EQ(GetDlgItemOneBased(dialog, 10), c.oneBased) << c.text;
        EXPECT_EQ(GetDlgItemOneBasedOrNone(dialog, 10, true), c.orNone) << c.text;
        EXPECT_EQ(GetDlgItemOneBasedOrNone(dialog, 10, false), c.orZero) << c.text;
        EXPECT_EQ(GetDlgItemPitchWheel(dialog, 10), c.pitchWheel) << c.text;
    }
    SetDlgItemOneBased(dialog, 10, 0);
    EXPECT_EQ(Shown(), "1");
    SetDlgItemPitchWheel(dialog, 10, 0);
    EXPECT_EQ(Shown(), "-8192");
    SetDlgItemHundredths(dialog, 10, 1250);
    EXPECT_EQ(Shown(), "12.5");
    // 0.125 is 12.5 hundredths, and the half rounds up to 13.
    Type("0.125");
    EXPECT_EQ(GetDlgItemHundredths(dialog, 10), 13);
}

TEST_F(ItemFields, ClockTimesReadInMillisecondsAndClampLargeHours)
{
    // One minute is 60000 ms and 2.5 seconds are 2500, together 62500.
    EXPECT_EQ(ParseClockTime("0:1:2.5"), 62500);
    EXPECT_EQ(ParseClockTime("0:0:0.0005"), 1);
    // Fields fill from the left, so two of them are hours and minutes: 3600000 + 120000.
    EXPECT_EQ(ParseClockTime("1:2"), 3720000);
    EXPECT_EQ(ParseClockTime(""), 0);
    // 900000 hours are 3.24 million million milliseconds, far beyond 32 bits; the result stops at
    // the limit of the same sign.
    EXPECT_EQ(ParseClockTime("900000:0:0"), INT32_MAX);
    EXPECT_EQ(ParseClockTime("-900000:0:0"), INT32_MIN);
    Type("0:1:2.5");
    EXPECT_EQ(GetDlgItemClockTime(dialog, 10), 62500);
}

TEST_F(ItemFields, CharactersMapTheWindows1252BytesBothWays)
{
    // 0x80 and 0x9F differ from their Unicode code points. 0x81 has no character in Windows-1252
    // and goes through as U+0081.
    struct Case {
        uint8_t byte;
        char16_t shown;
    } const cases[] = {{0x80, u'\u20AC'}, {0xE9, u'\u00E9'}, {0x41, u'A'}, {0x81, u'\u0081'}, {0x9F, u'\u0178'}};
    for (const Case& c : cases) {
        SetDlgItemChar(dialog, 10, &c.byte);
        WCHAR text[4] = {};
        GetDlgItemTextW(dialog, 10, text, 4);
        EXPECT_EQ(text[0], c.shown) << int(c.byte);
        // Both bytes start as 0xFF to show that the getter also writes a terminator, so its buffer
        // needs room for two.
        uint8_t out[2] = {0xFF, 0xFF};
        EXPECT_EQ(GetDlgItemChar(dialog, 10, out), c.byte);
        EXPECT_EQ(out[1], 0);
    }
    const WCHAR outside[] = {0x4E2D, 0};
    SetDlgItemTextW(dialog, 10, outside);
    // A character outside the code page comes back as its low byte, 0x2D of 0x4E2D.
    EXPECT_EQ(GetDlgItemCharByte(dialog, 10), 0x2D);
    // The 0 means no mapping of its own, not a character: the setter above still shows 0x41 as A.
    EXPECT_EQ(Cp1252ToUnicode(0x41), 0);
}

TEST_F(ItemFields, CheckStatesReadAsThreeValues)
{
    SetDlgItemTriState(dialog, 11, 2);
    EXPECT_EQ(GetDlgItemTriState(dialog, 11), 2);
    // A state outside 0 to 2 unchecks the button; it does not leave the earlier 2 standing.
    SetDlgItemTriState(dialog, 11, 7);
    EXPECT_EQ(GetDlgItemTriState(dialog, 11), 0);
    CheckDlgItem(dialog, 11);
    EXPECT_EQ(GetDlgItemTriState(dialog, 11), 1);
    ClearDlgItemText(dialog, 10);
    EXPECT_TRUE(IsDlgItemTextEmpty(dialog, 10));
}

TEST_F(ItemFields, AThrottledNumberShowsOneValuePerHundredMilliseconds)
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    ThrottledDlgItem field(dialog, 10);
    std::vector<int> shownAt;
    std::string last;
    for (int ms = 0; ms < 1000; ++ms) {
        // Milliseconds become counter ticks; multiplying before dividing keeps the fraction of a
        // millisecond that a tick can hold.
        StvSetTestClock(LONGLONG(ms) * frequency.QuadPart / 1000);
        // The number changes with each millisecond, so a missing redraw here comes from the
        // throttle and not from an equal value.
        field.SetNumber(uint16_t(ms + 1));
        if (Shown() != last) {
            last = Shown();
            shownAt.push_back(ms);
        }
    }
    // The first two calls both draw. From 1 ms on a new value waits 100 ms, which gives 101, 201
    // and so on; the last draw, at 901 ms, shows 902.
    const std::vector<int> expected = {0, 1, 101, 201, 301, 401, 501, 601, 701, 801, 901};
    EXPECT_EQ(shownAt, expected);
    // A value equal to the one shown is not drawn again.
    StvSetTestClock(LONGLONG(5000) * frequency.QuadPart / 1000);
    // At 5000 ms the throttle has long run out, so "mark" can survive only because 902 equals the
    // number the field remembers. It does not compare with the item's text.
    SetDlgItemTextA(dialog, 10, "mark");
    field.SetNumber(902);
    EXPECT_EQ(Shown(), "mark");
    field.Reset();
    EXPECT_EQ(Shown(), "");
}

TEST_F(ItemFields, OffsetItemsMoveEveryListedItemUpToTheEndMark)
{
    // GetWindowRect answers in screen coordinates; converting the corner makes the result
    // independent of where the dialog stands.
    auto place = [&](int item) {
        RECT rect{};
        GetWindowRect(GetDlgItem(dialog, item), &rect);
        POINT corner{rect.left, rect.top};
        ScreenToClient(dialog, &corner);
        return corner;
    };
    const POINT edit = place(10);
    const POINT check = place(11);
    // The closing 0 ends the argument list, so it cannot be left out.
    OffsetDlgItems(dialog, 5, -7, false, 10, 11, 0);
    EXPECT_EQ(place(10).x, edit.x + 5);
    EXPECT_EQ(place(10).y, edit.y - 7);
    EXPECT_EQ(place(11).x, check.x + 5);
    EXPECT_EQ(place(11).y, check.y - 7);
    // A missing item in the list is passed over.
    OffsetDlgItems(dialog, 1, 1, true, 99, 10, 0);
    // Counted from the first position: 5 from the earlier move plus 1, reached although item 99
    // comes first.
    EXPECT_EQ(place(10).x, edit.x + 6);
}

TEST_F(ItemFields, APageRangeIsValidFromPageOneAndWhenItsEndIsEmptyOrNotBeforeItsStart)
{
    // No document: the current part has no pages, so only page 1 starts a
    // valid range.
    struct Case {
        // An end of "0" counts as an empty one, while a start of 0 or below is refused.
        const char* from;
        const char* to;
        bool valid;
    } const cases[] = {
        {"1", "", true}, {"1", "0", true}, {"1", "4", true}, {"2", "", false}, {"0", "", false},
        {"-3", "", false},
    };
    for (const Case& c : cases) {
        Type(c.from);
        // The button's caption serves as the end field, since the check works from the item's
        // text.
        SetDlgItemTextA(dialog, 11, c.to);
        EXPECT_EQ(ValidatePageRangeItems(dialog, 10, 11), c.valid) << c.from << " " << c.to;
    }
}

TEST_F(ItemFields, TimeCodesReadTheirFourFieldsAndShowThemWithHours)
{
    // The rate belongs to the document settings and outlives the dialog, so it is put back at the
    // end. The checks between are non-fatal, so a failed one still reaches that line.
    const int32_t savedRate = GetDocumentTimeCodeRate();
    SetDocumentTimeCodeRate(kTimeCode25);
    struct Case {
        // Fields fill from the left: "3:4" is 3 hours 4 minutes, not seconds and frames. At 25
        // frames a second, 24 is the highest frame.
        const char* text;
        int hours, minutes, seconds, frames;
    } const cases[] = {
        {"1:2:3:4", 1, 2, 3, 4}, {"0:10:59:24", 0, 10, 59, 24}, {"3:4", 3, 4, 0, 0}, {"", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Type(c.text);
        TimeCodeValue value;
        GetDlgItemTimecode(dialog, 10, &value);
        EXPECT_EQ(value.hours, c.hours) << c.text;
        EXPECT_EQ(value.minutes, c.minutes) << c.text;
        EXPECT_EQ(value.seconds, c.seconds) << c.text;
        EXPECT_EQ(value.frames, c.frames) << c.text;
        // The rate is taken from the document, as the text does not carry one.
        EXPECT_EQ(value.rateKind, kTimeCode25);
        EXPECT_TRUE(value.IsValid());
    }
    TimeCodeValue shown;
    shown.InitFromParts(1, 2, 3, 4, kTimeCode25);
    SetDlgItemTimecode(dialog, 10, shown);
    EXPECT_EQ(Shown(), "1:02:03:04");
    SetDocumentTimeCodeRate(savedRate);
}

TEST_F(ItemFields, ClockTimesShowInTheirFormatKind)
{
    // Kind 0 rounds to whole seconds, so 62500 shows 1:03, padded to six characters. Kind 2 keeps
    // milliseconds: 3723004 is 3600000 + 120000 + 3000 + 4. A negative time keeps its minus even
    // when its digits are all zero.
    struct Case {
        int32_t milliseconds;
        int32_t kind;
        const char* shown;
    } const cases[] = {
        {62500, 0, "  1:03"},       {62499, 1, "00:01:02"},        {62500, 2, "00:01:02.500"},
        {3723004, 2, "01:02:03.004"}, {-5, 1, "-00:00:00"},         {62500, 9, "01:02.50"},
    };
    for (const Case& c : cases) {
        SetDlgItemClockTime(dialog, 10, c.milliseconds, c.kind);
        EXPECT_EQ(Shown(), c.shown) << c.milliseconds << " kind " << c.kind;
    }
    // "00:01:02" needs nine bytes with its terminator. A buffer too small is refused and left
    // untouched, so a caller has to look at the answer before using the text.
    char cut[4] = "xxx";
    EXPECT_FALSE(FormatTimeText(62500, cut, int(sizeof cut), 1));
    EXPECT_STREQ(cut, "xxx");
    // Shown and read back: the clock time of the text is the time.
    SetDlgItemClockTime(dialog, 10, 3723004, 2);
    EXPECT_EQ(GetDlgItemClockTime(dialog, 10), 3723004);
}

}  // namespace dialog_item_fields_test
