// The spin binding in a dialog with two up-down controls: a step past the
// range is refused, the reported position becomes the value, the value is
// held to the range (the minimum winning over a reversed one), and another
// control's messages are not the binding's.
#include "stv/ui/spin_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "win32/commctrl.h"
#include "win32/windows.h"

namespace spin_control_test {

// Tests drive a USpinControl either through a real dialog, whose procedure forwards notify and
// scroll messages to it, or through hand-built messages passed straight to HandleMessage. The
// fixture creates the dialog from a registered template and publishes its binding through a global
// pointer, which is how the dialog procedure reaches it. That procedure collects answers and moved
// values in two global vectors, which SetUp empties. Attach comes first in the tests, since it
// ties a binding to one control and its range.
constexpr int kSpinTemplate = 61983;
constexpr int kBound = 11;
constexpr int kOther = 12;

USpinControl* g_spin = nullptr;
std::vector<int> g_answers;
std::vector<int32_t> g_moves;

INT_PTR CALLBACK SpinDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (!g_spin || (message != WM_NOTIFY && message != WM_VSCROLL))
        return FALSE;
    const int answer = g_spin->HandleMessage(dialog, message, wParam, lParam);
    g_answers.push_back(answer);
    // GetValue is read right after the binding has handled the message, so g_moves holds the
    // stored value after each move, not the reported position.
    if (answer == kSpinValueMoved)
        g_moves.push_back(g_spin->GetValue());
    // A dialog procedure's return value only says that the message was handled; the sender of
    // WM_NOTIFY gets its result through DWLP_MSGRESULT. A nonzero result for UDN_DELTAPOS keeps
    // the up-down control from moving, which is how a step is refused.
    if (answer == kSpinConsumed && message == WM_NOTIFY)
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
    return answer != kSpinNotMine;
}

class SpinControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        StvRegisterDialogTemplate(nullptr, kSpinTemplate,
                                  "DIALOG 0 0 200 100 \"Spin\"\n"
                                  "11 msctls_updown32 0x50000000 10 10 20 40 \"\"\n"
                                  "12 msctls_updown32 0x50000000 40 10 20 40 \"\"\n");
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kSpinTemplate), nullptr, SpinDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(GetDlgItem(dialog, kBound), nullptr);
        g_spin = &spin;
        g_answers.clear();
        g_moves.clear();
    }
    void TearDown() override
    {
        // Cleared before DestroyWindow, so messages sent during destruction no longer reach the
        // binding.
        g_spin = nullptr;
        DestroyWindow(dialog);
        StvRegisterDialogTemplate(nullptr, kSpinTemplate, nullptr);
    }
    // The control itself then notifies its parent, so this route runs through SpinDialogProc and
    // fills g_answers and g_moves.
    void Arrow(int item, bool up) { SendMessageA(GetDlgItem(dialog, item), WM_KEYDOWN, up ? VK_UP : VK_DOWN, 0); }
    // UDM_GETPOS keeps the position in the low word; the cast through int16_t restores the sign of
    // a negative one.
    int Shown(int item) const { return int(int16_t(LOWORD(SendDlgItemMessageA(dialog, item, UDM_GETPOS, 0, 0)))); }
    // Bypasses the dialog procedure, so neither global vector records the call.
    int Notify(int item, int position, int delta)
    {
        NMUPDOWN notice{};
        notice.hdr.hwndFrom = GetDlgItem(dialog, item);
        notice.hdr.idFrom = UINT_PTR(item);
        notice.hdr.code = UDN_DELTAPOS;
        notice.iPos = position;
        notice.iDelta = delta;
        return spin.HandleMessage(dialog, WM_NOTIFY, WPARAM(item), LPARAM(&notice));
    }
    int Scroll(int item, int code, int position)
    {
        return spin.HandleMessage(dialog, WM_VSCROLL, MAKEWPARAM(code, WORD(position)),
                                  LPARAM(GetDlgItem(dialog, item)));
    }

    HWND dialog = nullptr;
    USpinControl spin;
};

TEST_F(SpinControl, AttachShowsTheRangeAndTheValueAsGivenAndTheArrowsStepIt)
{
    spin.Attach(dialog, kBound, 1, 5, 3);
    EXPECT_EQ(Shown(kBound), 3);
    Arrow(kBound, true);
    EXPECT_EQ(spin.GetValue(), 4);
    EXPECT_EQ(g_moves, std::vector<int32_t>{4});
    Arrow(kBound, false);
    Arrow(kBound, false);
    EXPECT_EQ(spin.GetValue(), 2);
    EXPECT_EQ(Shown(kBound), 2);

    USpinControl outside;
    outside.Attach(dialog, kOther, 1, 5, 9);
    EXPECT_EQ(outside.GetValue(), 9) << "Attach takes the value as it is";
}

TEST_F(SpinControl, AStepPastTheMaximumIsConsumedAndTheValueStays)
{
    spin.Attach(dialog, kBound, 1, 5, 5);
    EXPECT_EQ(Notify(kBound, 5, 1), kSpinConsumed);
    // The stored value is 5, yet the step is allowed: the binding judges the position in the
    // notice, and 4 + 1 = 5 still fits.
    EXPECT_EQ(Notify(kBound, 4, 1), kSpinWillMove);
    Arrow(kBound, true);
    EXPECT_EQ(spin.GetValue(), 5);
    EXPECT_TRUE(g_moves.empty());
}

TEST_F(SpinControl, TheReportedPositionBecomesTheValueAndOtherScrollCodesChangeNothing)
{
    spin.Attach(dialog, kBound, 1, 10, 4);
    EXPECT_EQ(Scroll(kBound, kSpinThumbPosition, 4), kSpinConsumed) << "the same position is no change";
    EXPECT_EQ(Scroll(kBound, kSpinLineUp, 0), kSpinConsumed);
    EXPECT_EQ(spin.GetValue(), 4);
    EXPECT_EQ(Scroll(kBound, kSpinThumbPosition, 8), kSpinValueMoved);
    EXPECT_EQ(spin.GetValue(), 8);
    // The real control never moved by itself here, so showing 8 proves that the binding writes its
    // value back to it.
    EXPECT_EQ(Shown(kBound), 8);
    EXPECT_EQ(Scroll(kBound, kSpinThumbPosition, 30), kSpinValueMoved);
    EXPECT_EQ(spin.GetValue(), 10) << "held to the maximum";
}

TEST_F(SpinControl, SetValueHoldsTheValueToTheRangeAndTheMinimumWins)
{
    // The minimum is applied last: in 10..3, asking for 50 gives 3 from the maximum and then 10
    // from the minimum. The changed flag compares stored values, so asking for 0 in 1..5 while at
    // 1 reports false.
    const struct {
        int32_t minimum, maximum, start, asked, stored;
        bool changed;
    } cases[] = {
        {1, 5, 3, 0, 1, true},
        {1, 5, 1, 0, 1, false},
        {1, 5, 3, 9, 5, true},
        {1, 5, 3, 4, 4, true},
        {10, 3, 0, 0, 10, true},
        {10, 3, 0, 50, 10, true},
        {10, 3, 10, 7, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " " << c.asked);
        USpinControl bound;
        bound.Attach(dialog, kBound, c.minimum, c.maximum, c.start);
        EXPECT_EQ(bound.SetValue(c.asked), c.changed);
        EXPECT_EQ(bound.GetValue(), c.stored);
        EXPECT_EQ(Shown(kBound), int(int16_t(c.stored)));
    }
}

TEST_F(SpinControl, AnotherControlsMessagesAreNotTheBindings)
{
    spin.Attach(dialog, kBound, 1, 5, 3);
    EXPECT_EQ(Notify(kOther, 3, 1), kSpinNotMine);
    EXPECT_EQ(Scroll(kOther, kSpinThumbPosition, 4), kSpinNotMine);
    EXPECT_EQ(spin.HandleMessage(dialog, WM_COMMAND, 0, 0), kSpinNotMine);
    EXPECT_EQ(spin.HandleMessage(nullptr, WM_VSCROLL, MAKEWPARAM(kSpinThumbPosition, 4),
                                 LPARAM(GetDlgItem(dialog, kBound))),
              kSpinNotMine)
        << "a message for another window";
    // The refused scrolls carried position 4, so a value of 3 shows that nothing leaked through.
    EXPECT_EQ(spin.GetValue(), 3);
}

TEST_F(SpinControl, ADerivedStepRuleDecidesWhereAStepLeads)
{
    // Even numbers only: each step goes two.
    class EvenSpin : public USpinControl {
    public:
        int32_t ComputeValue(int32_t current, int32_t delta) override { return current + 2 * delta; }
    } even;
    even.Attach(dialog, kBound, 0, 10, 4);
    EXPECT_TRUE(even.Step(1));
    EXPECT_EQ(even.GetValue(), 6);
    EXPECT_TRUE(even.Step(-3));
    // 6 + 2 * -3 = 0, exactly the minimum. The next step leads to -2, is held to 0 and so reports
    // no change.
    EXPECT_EQ(even.GetValue(), 0);
    EXPECT_FALSE(even.Step(-1)) << "held at the minimum";
}

}  // namespace spin_control_test
