// The one-number prompts answer what was chosen or typed (and what Cancel
// leaves), large per-mille values do not wrap, the remaining amount knows
// the unlimited total, and the metronome pictures and the nested cross-hair
// draw and erase what they should.
#include "stv/pagetools/value_prompts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "stv/midifile/capto_last_tempo.h"
#include "stv/pagetools/metronome_pictures.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/windows.h"

namespace value_prompts_test {

// Points at the callable kept in the fixture. It has to be set before the driver is installed,
// because Driver calls through it without a check.
std::function<void(HWND)>* g_person = nullptr;

void Driver(HWND dialog, int, void*)
{
    (*g_person)(dialog);
}

// Loads the dialog resources for the prompts and keeps the simulated user's actions alive while a
// prompt runs.
class ValuePrompts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadResourceLibrary()); }
    void TearDown() override
    {
        // The driver is removed before the pointer it uses is cleared.
        StvSetModalDialogDriver(nullptr, nullptr);
        g_person = nullptr;
        FreeResourceLibrary();
    }
    // The callable is moved into the fixture so that it outlives this call. A second Answer in the
    // same test replaces the first.
    void Answer(std::function<void(HWND)> person)
    {
        kept = std::move(person);
        g_person = &kept;
        StvSetModalDialogDriver(Driver, nullptr);
    }
    static void Click(HWND dialog, int item) { SendMessageA(dialog, WM_COMMAND, WPARAM(item), 0); }
    std::function<void(HWND)> kept;
};

TEST_F(ValuePrompts, PermilleOkOnTheInitialFactorAnswersAFifth)
{
    Answer([](HWND dialog) {
        EXPECT_EQ(GetDlgItemUShort(dialog, 10), 200);
        Click(dialog, IDOK);
    });
    // The factor starts at 200 per mille, so the answer is 5000 x 200 / 1000 = 1000.
    EXPECT_EQ(RunPermilleDialog(nullptr, 5000), 1000);
}

TEST_F(ValuePrompts, PermilleTakesATypedFactorOverAThousandAsAThousand)
{
    Answer([](HWND dialog) {
        SetDlgItemTextA(dialog, 10, "1500");
        Click(dialog, IDOK);
    });
    // The typed 1500 is limited to 1000 per mille, which gives back the whole value, where the
    // unlimited factor would answer 7500.
    EXPECT_EQ(RunPermilleDialog(nullptr, 5000), 5000);
}

TEST_F(ValuePrompts, PermilleCancelAnswersZero)
{
    Answer([](HWND dialog) { Click(dialog, IDCANCEL); });
    EXPECT_EQ(RunPermilleDialog(nullptr, 5000), 0);
}

TEST_F(ValuePrompts, PermilleOfALargeValueDoesNotWrap)
{
    Answer([](HWND dialog) {
        SetDlgItemTextA(dialog, 10, "999");
        Click(dialog, IDOK);
    });
    // 3000000 x 999 is 2997000000, above the 32-bit limit of 2147483647, so the product needs a
    // wider type before it is divided by 1000. The negative case below checks the same at the
    // other end of the range.
    EXPECT_EQ(RunPermilleDialog(nullptr, 3000000), 2997000);
    Answer([](HWND dialog) { Click(dialog, IDOK); });
    EXPECT_EQ(RunPermilleDialog(nullptr, -2000000000), -400000000);
}

TEST_F(ValuePrompts, UnitCountShowsTheWholeUnitsAndAnswersAMultiple)
{
    struct Case {
        bool ok;
        const char* typed;
        // 1000 holds two whole units of 384, so the item shows 2, and both Cancel and an unchanged
        // OK answer 768 and not 1000. A typed 5 answers 5 x 384 = 1920.
        int32_t expected;
    } cases[] = {{false, nullptr, 768}, {true, "5", 1920}, {true, nullptr, 768}};
    for (const Case& c : cases) {
        Answer([&](HWND dialog) {
            EXPECT_EQ(GetDlgItemUShort(dialog, 10), 2);
            if (c.typed) {
                SetDlgItemTextA(dialog, 10, c.typed);
            }
            Click(dialog, c.ok ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(RunUnitCountDialog(nullptr, 1000, 384), c.expected) << (c.typed ? c.typed : "-");
    }
}

// A unit of 0 could not be divided by, and a negative one has no meaningful count, so the value
// comes back unchanged and no dialog opens.
TEST_F(ValuePrompts, AUnitBelowOneAnswersTheValueWithoutAsking)
{
    bool asked = false;
    Answer([&](HWND dialog) {
        asked = true;
        Click(dialog, IDOK);
    });
    EXPECT_EQ(RunUnitCountDialog(nullptr, 1000, 0), 1000);
    EXPECT_EQ(RunUnitCountDialog(nullptr, 1000, -3), 1000);
    EXPECT_FALSE(asked);
}

TEST_F(ValuePrompts, FourWayChoiceChecksTheRadioOfTheChoiceAndAnswersTheCheckedOne)
{
    struct Case {
        int32_t current;
        int radio;        // checked at start
        int clickRadio;   // 0: leave as it is
        int command;
        // The radios do not follow the order of the answers: 10 stands for 2, 11 for 1, 12 for 3
        // and 13 for 0. A current choice of 7 has no radio of its own and is shown as 0.
        int32_t expected;
    } cases[] = {
        {7, 13, 0, IDOK, 0},  {1, 11, 0, IDOK, 1},  {2, 10, 0, IDOK, 2},     {3, 12, 0, IDOK, 3},
        {0, 13, 10, IDOK, 2}, {2, 10, 12, IDOK, 3}, {2, 10, 13, IDCANCEL, 2},
    };
    for (const Case& c : cases) {
        Answer([&](HWND dialog) {
            // Looks at all four radios, so a second one left checked would be noticed too.
            for (int radio = 10; radio <= 13; ++radio) {
                EXPECT_EQ(IsDlgItemChecked(dialog, radio), radio == c.radio) << c.current << " " << radio;
            }
            if (c.clickRadio) {
                // Changed before Cancel as well: in the last case radio 13 is checked, but the
                // answer stays at the current 2.
                CheckRadioButton(dialog, 10, 13, c.clickRadio);
            }
            Click(dialog, c.command);
        });
        EXPECT_EQ(RunFourWayChoiceDialog(nullptr, c.current), c.expected) << c.current;
    }
}

TEST_F(ValuePrompts, TheLastTempoDialogShowsTheLastRateAndKeepsATypedOneOnOk)
{
    // The rate is kept in hundredths, so 9650 is shown as 96.50.
    SetCaptoLastTempo(9650);
    Answer([&](HWND dialog) {
        char text[32] = "";
        GetDlgItemTextA(dialog, kCaptoLastTempoItem, text, int(sizeof text));
        EXPECT_STREQ(text, "96.50");
        SetDlgItemTextA(dialog, kCaptoLastTempoItem, "fast");
        Click(dialog, IDOK);
        EXPECT_TRUE(IsWindow(dialog)) << "a text that is no rate keeps the dialog open";
        // 120.125 is 12012.5 hundredths and rounds up to 12013.
        SetDlgItemTextA(dialog, kCaptoLastTempoItem, "120.125");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(OpenLastTempoDialog(nullptr), 1);
    EXPECT_EQ(GetCaptoLastTempo(), 12013);

    Answer([](HWND dialog) {
        SetDlgItemTextA(dialog, kCaptoLastTempoItem, "60");
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(OpenLastTempoDialog(nullptr), 0);
    EXPECT_EQ(GetCaptoLastTempo(), 12013);
    // The last rate is a global, so it is put back for the tests that follow.
    SetCaptoLastTempo(kCaptoDefaultLastTempo);
}

TEST(LastTempo, TypedRatesAsATableOfCases)
{
    struct Case {
        const char* text;
        bool taken;
        // The result is in hundredths and has to be above 0 after rounding: 0.004 becomes 0.4 and
        // then 0, so it is refused. 1e7 gives 1000000000, which still fits in 32 bits, while 1e300
        // does not. Blanks around the number are accepted, other text after it is not.
        int32_t hundredths;
    } const cases[] = {
        {"100", true, 10000},   {" 96.5 ", true, 9650}, {"0.25", true, 25},    {"0.004", false, 0},
        {"0", false, 0},        {"-60", false, 0},      {"", false, 0},       {"12abc", false, 0},
        {"1e300", false, 0},    {"nan", false, 0},      {"1e7", true, 1000000000},
    };
    for (const Case& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(ParseTempoHundredths(c.text, &value), c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(value, c.hundredths) << c.text;
        }
    }
    int32_t value = 0;
    EXPECT_FALSE(ParseTempoHundredths(nullptr, &value));
}

TEST(RemainingAmount, TheTableOfCases)
{
    struct Case {
        // The largest 32-bit total means unlimited, so using 5 of it leaves it whole, but using
        // the same largest amount leaves 0. Otherwise the answer is total minus used and stops at
        // 0: 10 less 12 gives 0, and 0 less -5 gives 5.
        int32_t total, used, expected;
    } cases[] = {{10, 3, 7},
                 {10, 10, 0},
                 {10, 12, 0},
                 {0x7FFFFFFF, 5, 0x7FFFFFFF},
                 {0x7FFFFFFF, 0x7FFFFFFF, 0},
                 {0, -5, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(RemainingAmount(c.total, c.used), c.expected) << c.total << " " << c.used;
    }
}

// A white window surface to draw on, and its pixels.
class PictureWindow {
public:
    PictureWindow()
    {
        // Without a frame, so window positions and drawing positions agree. The size 200 x 160 is
        // repeated in the pixel arithmetic below and has to change together with it.
        window = CreateWindowExW(0, u"STATIC", u"pictures", WS_POPUP, 0, 0, 200, 160, nullptr, nullptr, nullptr,
                                 nullptr);
        HDC dc = GetDC(window);
        RECT all{0, 0, 200, 160};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(window, dc);
    }
    ~PictureWindow() { DestroyWindow(window); }
    // Copies the picture row by row, 4 bytes to a pixel, stepping by the stride because a row may
    // be longer than its pixels. The list is empty when the window has no pixels to give.
    std::vector<uint32_t> Pixels() const
    {
        int width = 0, height = 0, stride = 0;
        const BYTE* p = StvGdiGetWindowPixels(window, &width, &height, &stride);
        std::vector<uint32_t> out;
        for (int y = 0; p && y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t v = 0;
                std::memcpy(&v, p + y * stride + x * 4, 4);
                // The top byte carries no colour and is dropped, so that comparisons see the
                // colour alone.
                out.push_back(v & 0x00FFFFFFu);
            }
        return out;
    }
    int Ink() const
    {
        int n = 0;
        for (uint32_t v : Pixels())
            n += v != 0x00FFFFFFu;
        return n;
    }
    // The point has to lie inside the window: (80, 80) is found at 80 x 200 + 80 = 16080.
    bool Inked(int x, int y) const { return Pixels()[size_t(y * 200 + x)] != 0x00FFFFFFu; }
    // The first row from the top with ink; -1 for none.
    int TopInkRow() const
    {
        const std::vector<uint32_t> p = Pixels();
        // The pixels run row by row from the top, so the first one with ink is in the highest row;
        // dividing its index by 200 gives that row.
        for (size_t i = 0; i < p.size(); ++i)
            if (p[i] != 0x00FFFFFFu)
                return int(i / 200);
        return -1;
    }
    int LeftInkColumn() const
    {
        const std::vector<uint32_t> p = Pixels();
        int left = -1;
        // Goes through the whole picture, since the leftmost ink may be in a lower row than the
        // first ink found.
        for (size_t i = 0; i < p.size(); ++i)
            if (p[i] != 0x00FFFFFFu && (left < 0 || int(i % 200) < left))
                left = int(i % 200);
        return left;
    }
    HWND window = nullptr;
};

TEST(MetronomePictures, TwoShowsAndOneHideKeepTheCrossAndASecondHideErasesItExactly)
{
    PictureWindow canvas;
    ASSERT_NE(canvas.window, nullptr);
    const std::vector<uint32_t> blank = canvas.Pixels();
    const RECT a{10, 10, 100, 80};
    const RECT b{60, 40, 180, 150};
    const POINT at{90, 70};
    // The count goes 1, 2, 1, 0 over the four calls. Drawing happens on the way from 0 to 1 and
    // erasing on the way from 1 to 0, so each show needs its own hide.
    ToggleCrossFeedback(canvas.window, at, a, b, true);
    const std::vector<uint32_t> shown = canvas.Pixels();
    EXPECT_GT(canvas.Ink(), 100);
    // The two rectangles together span 10 to 180 across and 10 to 150 down, so this point is on
    // the top edge of the union.
    EXPECT_FALSE(canvas.Inked(at.x, 10)) << "the lines end a pixel inside the union";
    ToggleCrossFeedback(canvas.window, at, a, b, true);
    EXPECT_EQ(GetCrossFeedbackCount(), 2);
    EXPECT_EQ(canvas.Pixels(), shown) << "a nested show draws nothing";
    ToggleCrossFeedback(canvas.window, at, a, b, false);
    EXPECT_EQ(canvas.Pixels(), shown) << "the inner hide keeps the cross";
    ToggleCrossFeedback(canvas.window, at, a, b, false);
    EXPECT_EQ(GetCrossFeedbackCount(), 0);
    EXPECT_EQ(canvas.Pixels(), blank) << "the balancing hide erases it exactly";
}

TEST(MetronomePictures, TheMetronomeDrawsInsideItsRectangleAndNothingOutsideTheClip)
{
    PictureWindow canvas;
    HDC dc = GetDC(canvas.window);
    const RECT m{40, 20, 120, 140};
    // The clip ends at row 10 and starts at column 150, so it does not meet the metronome, which
    // spans 40 to 120 across and 20 to 140 down.
    DrawMetronome(dc, RECT{150, 0, 200, 10}, m);
    EXPECT_EQ(canvas.Ink(), 0) << "outside the clip";
    DrawMetronome(dc, RECT{0, 0, 200, 160}, m);
    EXPECT_GT(canvas.Ink(), 100);
    // Column 80 is the middle between 40 and 120, and row 140 is the bottom edge of the rectangle.
    EXPECT_TRUE(canvas.Inked(80, 140)) << "the base";
    EXPECT_TRUE(canvas.Inked(40, 140)) << "the left foot";
    EXPECT_FALSE(canvas.Inked(20, 20));
    ReleaseDC(canvas.window, dc);
}

TEST(MetronomePictures, ThePendulumSwingsAndASecondDrawingErasesIt)
{
    PictureWindow canvas;
    const std::vector<uint32_t> blank = canvas.Pixels();
    HDC dc = GetDC(canvas.window);
    // The test selects the pen itself, so the line's colour and width are known.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    const RECT m{40, 20, 120, 140};
    DrawMetronomePendulum(dc, 0, m);
    // A line ends a pixel short of its tip, as lines do.
    EXPECT_EQ(canvas.TopInkRow(), 21) << "the middle position stands highest";
    // The pendulum starts at the centre of the rectangle, (40 + 120) / 2 = 80 and (20 + 140) / 2 =
    // 80.
    EXPECT_TRUE(canvas.Inked(80, 80)) << "from the middle";
    // Drawing the same position again restores the pixels. The old position has to be erased like
    // this before the next one is drawn, or both would be on the picture.
    DrawMetronomePendulum(dc, 0, m);
    EXPECT_EQ(canvas.Pixels(), blank);
    DrawMetronomePendulum(dc, -2, m);
    const int v = GetDeviceCaps(dc, LOGPIXELSY);
    // The height depends on the vertical resolution: at 96 dots per inch v / 32 is 3, so the row
    // is 20 + 6 + 1 = 27, against 21 in the middle position.
    EXPECT_EQ(canvas.TopInkRow(), 20 + (v / 32) * 2 + 1) << "the outer tip, lower";
    EXPECT_LE(canvas.LeftInkColumn(), 42) << "at the left edge";
    DrawMetronomePendulum(dc, -2, m);
    EXPECT_EQ(canvas.Pixels(), blank);
    ReleaseDC(canvas.window, dc);
}

}  // namespace value_prompts_test
