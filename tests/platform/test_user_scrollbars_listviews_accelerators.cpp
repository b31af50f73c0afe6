// Scroll bar controls (range, position held inside it, what a click, a
// drag and a greyed bar tell the parent, the thumb drawn where the position
// is; contents scrolled made invalid), list views in report form (cells by row and column, hit
// tests) and accelerator tables (registered, loaded, matched by key and
// shift state, turned into commands).
#include <gtest/gtest.h>

#include <vector>

#include "win32/commctrl.h"
#include "win32/windows.h"

namespace user_scrollbars_and_accelerators_test {

// The list is shared by the accelerator tests and lasts for the whole run, so a test clears it
// before the commands it wants to count.
std::vector<WPARAM>& AcceleratorTestCommands()
{
    static std::vector<WPARAM> commands;
    return commands;
}

LRESULT CALLBACK AcceleratorTestProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        // The whole wParam is kept, because its high word tells an accelerator (1) from a menu
        // choice (0) and the tests compare both halves.
        AcceleratorTestCommands().push_back(wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Posts the key message and takes it off the queue again: the thread's key state changes when a
// key message is retrieved, and TranslateAccelerator reads that state for Ctrl and Shift. The
// message is not dispatched, so the window procedure does not see it.
void AcceleratorTestKey(HWND window, WPARAM key, bool down)
{
    PostMessageA(window, down ? WM_KEYDOWN : WM_KEYUP, key, 0);
    MSG msg{};
    while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
    }
}

TEST(UserScrollBar, KeepsItsPositionInsideItsRange)
{
    HWND bar = CreateWindowExA(0, "SCROLLBAR", "", WS_POPUP | SBS_VERT, 0, 0, 16, 100, nullptr, nullptr, nullptr,
                               nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 50, FALSE));
    // SetScrollPos answers the position before the call, so 0 comes back here while the new
    // position is held to 50.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 80, FALSE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
    EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 20, FALSE));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20) << "a smaller range pulls the position in";
    int minimum = -1, maximum = -1;
    EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &minimum, &maximum));
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 20);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, -5, FALSE), 20);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
    DestroyWindow(bar);
    EXPECT_FALSE(SetScrollRange(bar, SB_CTL, 0, 5, FALSE)) << "a destroyed window";
}

TEST(UserScrollBar, AThumbPageHoldsThePositionAndScrollInfoAnswersWhatWasSet)
{
    HWND bar = CreateWindowExA(0, "SCROLLBAR", "", WS_POPUP, 0, 0, 200, 16, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = 1199;
    info.nPage = 200;
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, FALSE), 0);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 5000, FALSE), 0);
    // The last position is nMax - nPage + 1 = 1199 - 200 + 1 = 1000, where a page of 200 just
    // reaches the end.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 1000) << "the thumb covers the last page";

    SCROLLINFO answer{};
    answer.cbSize = sizeof answer;
    answer.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &answer));
    EXPECT_EQ(answer.nMin, 0);
    EXPECT_EQ(answer.nMax, 1199);
    EXPECT_EQ(answer.nPage, 200u);
    EXPECT_EQ(answer.nPos, 1000);
    EXPECT_EQ(answer.nTrackPos, 1000) << "no drag: the thumb is where the position is";

    // A page larger than the range is held to it; a position set with it.
    info.fMask = SIF_ALL;
    // The range 0 to 99 holds 100 units, so the page of 500 becomes 100 and the last position is
    // 99 - 100 + 1 = 0; the requested 70 ends there too.
    info.nMax = 99;
    info.nPage = 500;
    info.nPos = 70;
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, FALSE), 0) << "a page over the whole range leaves no room";
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &answer));
    EXPECT_EQ(answer.nPage, 100u);
    answer.fMask = 0;
    EXPECT_FALSE(GetScrollInfo(bar, SB_CTL, &answer)) << "an empty mask";
    DestroyWindow(bar);
    EXPECT_FALSE(GetScrollInfo(bar, SB_CTL, &info)) << "a destroyed window";
}

// What a scroll bar control tells its parent: the message, its code and
// position, and the control.
struct ScrollNotice {
    UINT message;
    int code;
    // Taken from the high word of wParam, which carries a position for the thumb codes; for line,
    // page and end codes it has no meaning.
    int position;
    HWND control;
};

std::vector<ScrollNotice>& ScrollNotices()
{
    static std::vector<ScrollNotice> notices;
    return notices;
}

LRESULT CALLBACK ScrollParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VSCROLL || message == WM_HSCROLL) {
        // HIWORD gives an unsigned word, and the int16_t cast restores the sign: 0xFFFB reads as
        // -5, not 65531. lParam holds the control's handle.
        ScrollNotices().push_back(
            {message, int(LOWORD(wParam)), int(int16_t(HIWORD(wParam))), reinterpret_cast<HWND>(lParam)});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A parent that records the notices, and in it a scroll bar control of
// 16 x 200 pixels (vertical) or 200 x 16 (horizontal) over positions 0 to
// 100 with a page of 20: arrows of 16 pixels, a track of 168 and a thumb of
// 168 * 20 / 120 = 28 pixels.
struct ScrollBarInWindow {
    explicit ScrollBarInWindow(bool vertical)
    {
        WNDCLASSA record{};
        record.lpfnWndProc = ScrollParentProc;
        record.lpszClassName = "ScrollBarTestParent";
        // From the second use on, registration fails because the class name exists; the result is
        // ignored since the class already there has the same procedure.
        RegisterClassA(&record);
        parent = CreateWindowExA(0, "ScrollBarTestParent", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr,
                                 nullptr);
        control = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : SBS_HORZ), 0, 0,
                                  vertical ? 16 : 200, vertical ? 200 : 16, parent, HMENU(7), nullptr, nullptr);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        // The range holds 120 units and the last position is 119 - 20 + 1 = 100. nMin stays 0 from
        // the initialiser.
        info.nMax = 119;
        info.nPage = 20;
        SetScrollInfo(control, SB_CTL, &info, FALSE);
        ScrollNotices().clear();
    }
    ~ScrollBarInWindow() { DestroyWindow(parent); }
    // A press and release at `along` pixels down (or across) the bar.
    void Click(int along, bool vertical = true) const
    {
        // 8 is the middle of the bar's 16 pixel thickness; x sits in the low word and y in the
        // high word, so the two swap with the direction.
        const LPARAM at = vertical ? MAKELPARAM(8, along) : MAKELPARAM(along, 8);
        SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(control, WM_LBUTTONUP, 0, at);
    }
    HWND parent = nullptr;
    HWND control = nullptr;
};

TEST(UserScrollBar, AClickOnAnArrowOrTheTrackStepsAndEveryPressEndsTheScroll)
{
    ScrollBarInWindow bar(true);
    ASSERT_NE(bar.control, nullptr);
    SetScrollPos(bar.control, SB_CTL, 40, FALSE);
    // The thumb stands at 16 + 40 * (168 - 28) / 100 = 72 to 100.
    struct Case {
        int along;
        int code;
    };
    // With that thumb, 4 falls on the upper arrow (0 to 16), 196 on the lower (184 to 200), 40 in
    // the track above the thumb (16 to 72) and 150 in the track below it (100 to 184).
    for (const Case& c : {Case{4, SB_LINEUP}, Case{196, SB_LINEDOWN}, Case{40, SB_PAGEUP}, Case{150, SB_PAGEDOWN}}) {
        SCOPED_TRACE(c.along);
        ScrollNotices().clear();
        bar.Click(c.along);
        ASSERT_EQ(ScrollNotices().size(), 2u);
        EXPECT_EQ(ScrollNotices()[0].message, UINT(WM_VSCROLL));
        EXPECT_EQ(ScrollNotices()[0].code, c.code);
        EXPECT_EQ(ScrollNotices()[0].control, bar.control);
        EXPECT_EQ(ScrollNotices()[1].code, SB_ENDSCROLL);
    }
    // The control moves nothing itself: the parent sets the position.
    EXPECT_EQ(GetScrollPos(bar.control, SB_CTL), 40);
    EXPECT_EQ(GetCapture(), nullptr) << "the release lets the mouse go";
}

TEST(UserScrollBar, DraggingTheThumbTracksAndEndsWhereItIsLetGo)
{
    ScrollBarInWindow bar(true);
    // At position 0 the thumb covers pixels 16 to 44; taken at 20 and moved
    // 70 pixels down its start stands at 86: position 100 * 70 / 140 = 50.
    SendMessageA(bar.control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 20));
    EXPECT_EQ(GetCapture(), bar.control);
    EXPECT_TRUE(ScrollNotices().empty()) << "taking the thumb moves nothing yet";
    // The thumb was taken 4 pixels below its start and keeps that distance, hence 90 - 4 = 86.
    SendMessageA(bar.control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, 90));
    ASSERT_EQ(ScrollNotices().size(), 1u);
    EXPECT_EQ(ScrollNotices()[0].code, SB_THUMBTRACK);
    EXPECT_EQ(ScrollNotices()[0].position, 50);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(bar.control, SB_CTL, &info));
    EXPECT_EQ(info.nTrackPos, 50) << "the parent reads the thumb's place while it moves";
    EXPECT_EQ(info.nPos, 0);
    // Far past the end the thumb stops at the last position.
    SendMessageA(bar.control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, 900));
    EXPECT_EQ(ScrollNotices().back().position, 100);
    SendMessageA(bar.control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, 905));
    EXPECT_EQ(ScrollNotices().size(), 2u) << "no notice while the thumb stays";
    SendMessageA(bar.control, WM_LBUTTONUP, 0, MAKELPARAM(8, 905));
    // The release adds two notices, first the final thumb position and then the end of the scroll,
    // so a parent can act on the position before it is told that scrolling is over.
    ASSERT_EQ(ScrollNotices().size(), 4u);
    EXPECT_EQ(ScrollNotices()[2].code, SB_THUMBPOSITION);
    EXPECT_EQ(ScrollNotices()[2].position, 100);
    EXPECT_EQ(ScrollNotices()[3].code, SB_ENDSCROLL);
    ASSERT_TRUE(GetScrollInfo(bar.control, SB_CTL, &info));
    // The parent here never sets a position, so nPos is still 0 and the thumb falls back from 100.
    EXPECT_EQ(info.nTrackPos, info.nPos) << "after the drag the track position is the position again";
}

TEST(UserScrollBar, AHorizontalBarTellsItsParentWithHorizontalScrolls)
{
    ScrollBarInWindow bar(false);
    // 196 lies in the right arrow (184 to 200). SB_LINERIGHT has the same value as SB_LINEDOWN, so
    // it is the message that tells the direction apart.
    bar.Click(196, false);
    ASSERT_EQ(ScrollNotices().size(), 2u);
    EXPECT_EQ(ScrollNotices()[0].message, UINT(WM_HSCROLL));
    EXPECT_EQ(ScrollNotices()[0].code, SB_LINERIGHT);
}

TEST(UserScrollBar, ADisabledBarOrOneWithNothingToScrollHasNoThumbToTake)
{
    ScrollBarInWindow bar(true);
    EnableWindow(bar.control, FALSE);
    bar.Click(4);
    // At position 0 the thumb covers 16 to 44, so 30 would take hold of it if the bar were
    // enabled.
    bar.Click(30);
    EXPECT_TRUE(ScrollNotices().empty()) << "a greyed bar takes no clicks";
    EnableWindow(bar.control, TRUE);
    // A page over the whole range: the arrows still step, the track is empty.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // SIF_PAGE alone leaves the range at 0 to 119; the page of 500 is then held to its 120 units,
    // and position 0 is the one position left.
    info.fMask = SIF_PAGE;
    info.nPage = 500;
    SetScrollInfo(bar.control, SB_CTL, &info, FALSE);
    bar.Click(30);
    EXPECT_TRUE(ScrollNotices().empty());
    bar.Click(4);
    EXPECT_EQ(ScrollNotices().size(), 2u);
}

TEST(UserScrollBar, TheBarDrawsItsThumbWhereThePositionIs)
{
    ScrollBarInWindow bar(true);
    // Reads the colour at column 8, the middle of the bar, `along` pixels down, from the window's
    // own pixels. 0 stands for no pixels or a row past the bottom.
    const auto shade = [&](int along) {
        int width = 0, height = 0, stride = 0;
        const BYTE* pixels = StvGdiGetWindowPixels(bar.control, &width, &height, &stride);
        if (!pixels || along >= height)
            return 0u;
        // Rows lie stride bytes apart and a pixel takes four bytes; the mask drops the top byte,
        // which is no part of the colour.
        return reinterpret_cast<const uint32_t*>(pixels + size_t(along) * size_t(stride))[8] & 0xFFFFFFu;
    };
    const uint32_t face = GetSysColor(COLOR_BTNFACE);
    const uint32_t track = GetSysColor(COLOR_SCROLLBAR);
    // A COLORREF keeps red in the low byte while the window pixels keep blue there, so the
    // channels are swapped before comparing: RGB(1, 2, 3) is 0x030201 as a COLORREF and 0x010203
    // here.
    const auto rgb = [](COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); };
    InvalidateRect(bar.control, nullptr, FALSE);
    // UpdateWindow paints at once; without it the pixels would be read before the pending paint
    // ran.
    UpdateWindow(bar.control);
    EXPECT_EQ(shade(30), rgb(face)) << "the thumb at the top";
    EXPECT_EQ(shade(150), rgb(track));
    // The thumb's start moves to 16 + 140 = 156, so it covers 156 to 184: pixel 170 is now thumb
    // and pixel 30 is track.
    SetScrollPos(bar.control, SB_CTL, 100, TRUE);
    UpdateWindow(bar.control);
    EXPECT_EQ(shade(30), rgb(track));
    EXPECT_EQ(shade(170), rgb(face)) << "and at the bottom";
}

TEST(UserScrollBar, ScrollingAWindowMakesTheAreaInvalid)
{
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // A new window may already be wholly invalid, so it is validated first and the update
    // rectangle read below comes from the scroll.
    ValidateRect(window, nullptr);
    const RECT area{0, 0, 50, 40};
    EXPECT_TRUE(ScrollWindow(window, 0, -10, &area, &area));
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update.right, 50);
    EXPECT_EQ(update.bottom, 40);
    DestroyWindow(window);
}

TEST(UserScrollBar, ScrollingWithChildrenMovesEveryChildAndReportsTheArea)
{
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 100, 50, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HWND near = CreateWindowExA(0, "STATIC", "", WS_CHILD, 10, 20, 30, 40, window, HMENU(1), nullptr, nullptr);
    HWND far = CreateWindowExA(0, "STATIC", "", WS_CHILD, 200, 150, 20, 20, window, HMENU(2), nullptr, nullptr);
    ValidateRect(window, nullptr);
    RECT update{};
    EXPECT_EQ(ScrollWindowEx(window, 15, -5, nullptr, nullptr, nullptr, &update, SW_SCROLLCHILDREN), SIMPLEREGION);
    // GetWindowRect answers in screen coordinates. Mapping the two corners into the parent takes
    // off its place at 100, 50, so a child at screen x 125 reads as 25.
    const auto placeOf = [&](HWND child) {
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
        return place;
    };
    EXPECT_EQ(placeOf(near).left, 25);
    EXPECT_EQ(placeOf(near).top, 15);
    EXPECT_EQ(placeOf(near).right - placeOf(near).left, 30) << "the size stays";
    EXPECT_EQ(placeOf(far).left, 215);
    EXPECT_EQ(update.right, 300);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "nothing invalid without SW_INVALIDATE";
    // With an area, only the children that meet it move.
    const RECT area{0, 0, 100, 100};
    // The near child now covers 25, 15 to 55, 55 and meets the area; the far one starts at 215,
    // outside it, and must stay.
    EXPECT_EQ(ScrollWindowEx(window, 5, 0, &area, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE),
              SIMPLEREGION);
    EXPECT_EQ(placeOf(near).left, 30);
    EXPECT_EQ(placeOf(far).left, 215);
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update.right, 100);
    DestroyWindow(window);
    EXPECT_EQ(ScrollWindowEx(window, 1, 1, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN), 0);
}

// A small window whose commands the accelerator tests read back.
HWND MakeAcceleratorTestWindow()
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = AcceleratorTestProc;
    windowClass.lpszClassName = "AcceleratorTestWindow";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "AcceleratorTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
}

TEST(UserAccelerators, AMatchingKeyBecomesACommandOfTheWindow)
{
    HWND window = MakeAcceleratorTestWindow();
    ASSERT_NE(window, nullptr);
    // An FVIRTKEY entry matches a key code in WM_KEYDOWN; the entry below, without it, matches a
    // character in WM_CHAR. Both go into one table because they share the id.
    StvRegisterAccelerator(7301, FVIRTKEY | FCONTROL, 'B', 4001);
    StvRegisterAccelerator(7301, 0, '+', 4002);
    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(7301));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(7302)), nullptr) << "no such table";
    AcceleratorTestCommands().clear();

    // The message is filled in by hand and names just the key; whether Ctrl is held comes from the
    // key state that AcceleratorTestKey sets.
    MSG key{window, WM_KEYDOWN, WPARAM('B'), 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAcceleratorA(window, table, &key), 0) << "Ctrl is not down";
    AcceleratorTestKey(window, VK_CONTROL, true);
    EXPECT_EQ(TranslateAcceleratorA(window, table, &key), 1);
    AcceleratorTestKey(window, VK_CONTROL, false);
    MSG plus{window, WM_CHAR, WPARAM('+'), 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAcceleratorA(window, table, &plus), 1);
    ASSERT_EQ(AcceleratorTestCommands().size(), 2u);
    EXPECT_EQ(AcceleratorTestCommands()[0], MAKEWPARAM(4001, 1));
    EXPECT_EQ(AcceleratorTestCommands()[1], MAKEWPARAM(4002, 1));

    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_EQ(TranslateAcceleratorA(window, table, &plus), 0) << "a destroyed table";
    const ACCEL entries[] = {{FVIRTKEY, VK_F5, 4003}};
    HACCEL made = CreateAcceleratorTableA(entries, 1);
    MSG f5{window, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAcceleratorA(window, made, &f5), 1);
    EXPECT_EQ(AcceleratorTestCommands().back(), MAKEWPARAM(4003, 1));
    DestroyAcceleratorTable(made);
    DestroyWindow(window);
}

TEST(UserAccelerators, UnregisteredEntriesAreForgottenForLaterLoadsOnlyAndTheOtherTablesKept)
{
    HWND window = MakeAcceleratorTestWindow();
    ASSERT_NE(window, nullptr);
    StvRegisterAccelerator(7311, FVIRTKEY, VK_F6, 4011);
    StvRegisterAccelerator(7312, FVIRTKEY, VK_F7, 4012);
    // A loaded table stands on its own, which is why this handle still translates F6 after the id
    // is unregistered.
    HACCEL before = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(7311));
    ASSERT_NE(before, nullptr);
    StvUnregisterAccelerators(7311);
    EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(7311)), nullptr) << "no module table of that id";
    StvUnregisterAccelerators(7313);  // nothing registered: nothing happens
    AcceleratorTestCommands().clear();
    MSG f6{window, WM_KEYDOWN, VK_F6, 0, 0, {0, 0}};
    MSG f7{window, WM_KEYDOWN, VK_F7, 0, 0, {0, 0}};
    MSG f8{window, WM_KEYDOWN, VK_F8, 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAcceleratorA(window, before, &f6), 1) << "a table loaded before keeps its entries";
    HACCEL other = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(7312));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(TranslateAcceleratorA(window, other, &f7), 1) << "another id keeps its entries";
    // Registered again, the id starts from nothing.
    StvRegisterAccelerator(7311, FVIRTKEY, VK_F8, 4013);
    HACCEL after = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(7311));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(TranslateAcceleratorA(window, after, &f6), 0);
    EXPECT_EQ(TranslateAcceleratorA(window, after, &f8), 1);
    // Three matches gave three commands in call order; the F6 that found nothing in the new table
    // sent none.
    EXPECT_EQ(AcceleratorTestCommands(),
              (std::vector<WPARAM>{MAKEWPARAM(4011, 1), MAKEWPARAM(4012, 1), MAKEWPARAM(4013, 1)}));
    // Registrations are separate from the tables loaded from them, so they are taken back here and
    // the handles destroyed on their own.
    StvUnregisterAccelerators(7311);
    StvUnregisterAccelerators(7312);
    DestroyAcceleratorTable(before);
    DestroyAcceleratorTable(other);
    DestroyAcceleratorTable(after);
    DestroyWindow(window);
}

TEST(UserAccelerators, AModuleTextTableGivesItsKeysAndPassesOverLinesThatAreNoEntry)
{
    HWND window = MakeAcceleratorTestWindow();
    ASSERT_NE(window, nullptr);
    // Six lines are entries: 4101 to 4105 and 4110. The rest are a comment, a blank line, an
    // unknown modifier, an id beyond 16 bits (70000 would wrap to 4464), an id without a key, an
    // id that is no number and a key F99 that does not exist. Either line ending works, the last
    // line needs none, and in "Ctrl++" the second plus is the key.
    const char text[] = "# keys\r\n"
                        "4101 Ctrl+2\r\n"
                        "4102 Shift+F5\n"
                        "4103 Ctrl+Shift+Z\n"
                        "4104 Del\n"
                        "4105 Ctrl++\n"
                        "   \n"
                        "4106 Hyper+Q\n"
                        "70000 Ctrl+Q\n"
                        "4107\n"
                        "x4108 Ctrl+W\n"
                        "4109 Ctrl+F99\n"
                        "4110 Alt+Left";
    StvRegisterResourceData(nullptr, "accelerator/7303", text, DWORD(sizeof text - 1));
    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(7303));
    ASSERT_NE(table, nullptr);
    AcceleratorTestCommands().clear();
    struct Case {
        std::vector<WPARAM> held;
        WPARAM key;
        UINT message;
        WPARAM command;  // 0: no entry matches
    };
    // Modifiers must match exactly: Ctrl+Shift+2 finds nothing although Ctrl+2 is an entry. For
    // Alt+Left no Alt key is held, since WM_SYSKEYDOWN itself stands for it.
    const Case cases[] = {
        {{VK_CONTROL}, '2', WM_KEYDOWN, 4101},
        {{}, '2', WM_KEYDOWN, 0},
        {{VK_CONTROL, VK_SHIFT}, '2', WM_KEYDOWN, 0},
        {{VK_SHIFT}, VK_F5, WM_KEYDOWN, 4102},
        {{VK_CONTROL, VK_SHIFT}, 'Z', WM_KEYDOWN, 4103},
        {{}, VK_DELETE, WM_KEYDOWN, 4104},
        {{VK_CONTROL}, VK_OEM_PLUS, WM_KEYDOWN, 4105},
        {{VK_CONTROL}, 'Q', WM_KEYDOWN, 0},
        {{VK_CONTROL}, 'W', WM_KEYDOWN, 0},
        {{}, VK_LEFT, WM_SYSKEYDOWN, 4110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        for (WPARAM held : c.held)
            AcceleratorTestKey(window, held, true);
        AcceleratorTestCommands().clear();
        MSG key{window, c.message, c.key, 0, 0, {0, 0}};
        EXPECT_EQ(TranslateAcceleratorA(window, table, &key), c.command ? 1 : 0);
        if (c.command) {
            ASSERT_EQ(AcceleratorTestCommands().size(), 1u);
            EXPECT_EQ(AcceleratorTestCommands()[0], MAKEWPARAM(c.command, 1));
        }
        // The modifiers are released again, or the next case would start with them held and miss
        // its entry.
        for (WPARAM held : c.held)
            AcceleratorTestKey(window, held, false);
    }
    DestroyAcceleratorTable(table);
    // A table without one entry is no table.
    StvRegisterResourceData(nullptr, "accelerator/7304", "# none\nabc\n", 11);
    // Neither the comment nor "abc", which has no id, gives an entry, so the load answers null
    // instead of an empty table.
    EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(7304)), nullptr);
    StvRegisterResourceData(nullptr, "accelerator/7303", nullptr, 0);
    StvRegisterResourceData(nullptr, "accelerator/7304", nullptr, 0);
    DestroyWindow(window);
}

}  // namespace user_scrollbars_and_accelerators_test

namespace user_listview_test {

TEST(UserListView, KeepsCellsByRowAndColumnAndHitsThem)
{
    HWND view = CreateWindowExA(0, "SysListView32", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(view, nullptr);
    char title[] = "Name";
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 60;
    column.pszText = title;
    EXPECT_EQ(SendMessageA(view, LVM_INSERTCOLUMNA, 0, LPARAM(&column)), 0);
    column.cx = 100;
    EXPECT_EQ(SendMessageA(view, LVM_INSERTCOLUMNA, 1, LPARAM(&column)), 1);
    char first[] = "one";
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = 0;
    item.pszText = first;
    EXPECT_EQ(SendMessageA(view, LVM_INSERTITEMA, 0, LPARAM(&item)), 0);
    // With one row present, 9 lies past the end and the row gets index 1; the returned index is
    // the one to use afterwards.
    item.iItem = 9;
    EXPECT_EQ(SendMessageA(view, LVM_INSERTITEMA, 0, LPARAM(&item)), 1) << "appended at the end";
    char cellText[] = "X";
    LVITEMA cell{};
    cell.iSubItem = 1;
    cell.pszText = cellText;
    EXPECT_TRUE(SendMessageA(view, LVM_SETITEMTEXTA, 1, LPARAM(&cell)));
    EXPECT_FALSE(SendMessageA(view, LVM_SETITEMTEXTA, 5, LPARAM(&cell))) << "no such row";
    char read[8] = "";
    // For reading, the same structure points at a buffer to be filled, and cchTextMax bounds what
    // is written into it.
    cell.pszText = read;
    cell.cchTextMax = int(sizeof read);
    SendMessageA(view, LVM_GETITEMTEXTA, 1, LPARAM(&cell));
    EXPECT_STREQ(read, "X");
    LVHITTESTINFO hit{};
    // Column 0 covers x 0 to 60 and column 1 covers 60 to 160, so 70 is in column 1. Rows start at
    // y 0, so one row height plus 3 is in row 1.
    hit.pt = POINT{70, STV_LISTVIEW_ROW_HEIGHT + 3};
    EXPECT_EQ(SendMessageA(view, LVM_SUBITEMHITTEST, 0, LPARAM(&hit)), 1);
    EXPECT_EQ(hit.iSubItem, 1);
    hit.pt = POINT{70, STV_LISTVIEW_ROW_HEIGHT * 5};
    EXPECT_EQ(SendMessageA(view, LVM_SUBITEMHITTEST, 0, LPARAM(&hit)), -1);
    EXPECT_EQ(SendMessageA(view, LVM_GETITEMCOUNT, 0, 0), 2);
    SendMessageA(view, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(SendMessageA(view, LVM_GETITEMCOUNT, 0, 0), 0);
    DestroyWindow(view);
}

TEST(UserListView, RowRectsFollowTheScrollAndAClickSelectsAndFocusesTheRow)
{
    HWND view = CreateWindowExA(0, "SysListView32", "", WS_POPUP, 0, 0, 300, 3 * STV_LISTVIEW_ROW_HEIGHT, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    column.cx = 250;
    SendMessageA(view, LVM_INSERTCOLUMNA, 0, LPARAM(&column));
    SendMessageA(view, LVM_INSERTCOLUMNA, 1, LPARAM(&column));
    char text[] = "row";
    for (int row = 0; row < 6; ++row) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = text;
        SendMessageA(view, LVM_INSERTITEMA, 0, LPARAM(&item));
    }
    RECT bounds{};
    // The field left carries the wanted part in and the left edge out, so it must be set again
    // before another request.
    bounds.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageA(view, LVM_GETITEMRECT, 2, LPARAM(&bounds)));
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 500);
    EXPECT_EQ(bounds.top, 2 * STV_LISTVIEW_ROW_HEIGHT);
    EXPECT_FALSE(SendMessageA(view, LVM_GETITEMRECT, 6, LPARAM(&bounds)));

    // Scrolled sideways at most as far as the columns reach, and down by rows.
    SendMessageA(view, LVM_SCROLL, 900, 0);
    bounds.left = LVIR_BOUNDS;
    SendMessageA(view, LVM_GETITEMRECT, 0, LPARAM(&bounds));
    // Two columns of 250 make 500 in a view 300 wide, so the scroll of 900 stops at 500 - 300 =
    // 200.
    EXPECT_EQ(bounds.left, -200);
    LVHITTESTINFO hit{};
    // With 200 pixels scrolled off, x 10 is column position 210, still in column 0, and x 60 below
    // is 260, past the border at 250.
    hit.pt = POINT{10, 3};
    SendMessageA(view, LVM_SUBITEMHITTEST, 0, LPARAM(&hit));
    EXPECT_EQ(hit.iSubItem, 0);
    hit.pt = POINT{60, 3};
    SendMessageA(view, LVM_SUBITEMHITTEST, 0, LPARAM(&hit));
    EXPECT_EQ(hit.iSubItem, 1);
    SendMessageA(view, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessageA(view, LVM_GETTOPINDEX, 0, 0), 1);
    SendMessageA(view, WM_VSCROLL, SB_BOTTOM, 0);
    // Six rows with three visible leave 6 - 3 = 3 as the last top row.
    EXPECT_EQ(SendMessageA(view, LVM_GETTOPINDEX, 0, 0), 3);
    SendMessageA(view, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessageA(view, LVM_GETTOPINDEX, 0, 0), 0);

    // Both start at 7, which is no column index here, so an array left unwritten would show.
    int order[2] = {7, 7};
    ASSERT_TRUE(SendMessageA(view, LVM_GETCOLUMNORDERARRAY, 2, LPARAM(order)));
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(order[1], 1);

    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, STV_LISTVIEW_ROW_HEIGHT + 2));
    EXPECT_EQ(SendMessageA(view, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 1);
    EXPECT_EQ(SendMessageA(view, LVM_GETITEMSTATE, 1, LVIS_FOCUSED), LRESULT(LVIS_FOCUSED));
    EXPECT_EQ(SendMessageA(view, LVM_GETSELECTIONMARK, 0, 0), 1);
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 2));
    // Asking for both bits at once shows that row 1 lost its selection and its focus when row 0
    // was clicked.
    EXPECT_EQ(SendMessageA(view, LVM_GETITEMSTATE, 1, LVIS_SELECTED | LVIS_FOCUSED), 0);
    EXPECT_EQ(SendMessageA(view, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 0);
    DestroyWindow(view);
}

}  // namespace user_listview_test
