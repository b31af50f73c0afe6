// Windows in memory: creation and destruction order, handles, text, window
// data, the window tree, geometry, enabled/visible state, focus, activation,
// capture, painting and system metrics.
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace user_windows_test {

namespace {

// One message as a recording procedure received it. The parameters are kept as raw numbers, and a
// pointer in lParam, such as the creation record, is lent only for the duration of the message, so
// tests that need its contents read them inside g_answer and not from here afterwards.
struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Shared by both procedures and all windows of the two test classes, in order of arrival. Tests
// clear it right before the step they measure, so that creation messages don't mix into the
// expected lists.
std::vector<Seen> g_seen;
// Lets a test answer a message itself; nullopt passes it to DefWindowProc.
std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> g_answer;

LRESULT CALLBACK RecordingProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before anything handles it, so a message that g_answer answers still counts, and
    // messages sent from inside a handler come after the one that caused them.
    g_seen.push_back({window, message, wParam, lParam});
    if (g_answer)
        if (auto answer = g_answer(window, message, wParam, lParam))
            return *answer;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Records like the wide procedure but does not consult g_answer, so a test can override messages
// only for windows of kClassW.
LRESULT CALLBACK RecordingProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_seen.push_back({window, message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

const char16_t kClassW[] = u"UserTestWindow";
const char kClassA[] = "UserTestWindowA";
// Room for two pointer-sized values, at offsets 0 and 8. WindowDataReadsAndWritesEachIndex relies
// on this size: a pointer-sized read at 12 would end at byte 20 and has to fail.
constexpr int kExtraBytes = 16;

// Filters g_seen down to one window, and with a non-empty list to those messages only; an empty
// list lets everything through. Order and duplicates are kept, so comparing the result with a
// vector also checks how often each message came.
std::vector<UINT> MessagesOf(HWND window, std::initializer_list<UINT> only = {})
{
    std::vector<UINT> out;
    for (const Seen& s : g_seen)
        if (s.window == window &&
            (only.size() == 0 || std::find(only.begin(), only.end(), s.message) != only.end()))
            out.push_back(s.message);
    return out;
}

// Registers both window classes before each test and removes them afterwards. A test body may
// leave windows from Top() open, but it has to leave both classes registered, because TearDown
// expects to unregister them.
class UserWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seen.clear();
        g_answer = nullptr;
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingProcW;
        wc.lpszClassName = kClassW;
        wc.cbWndExtra = kExtraBytes;
        // A duplicate name is refused, so this also stops a test early when a previous one left
        // the class behind.
        ASSERT_NE(RegisterClassW(&wc), 0);
        WNDCLASSA wa{};
        wa.lpfnWndProc = RecordingProcA;
        wa.lpszClassName = kClassA;
        ASSERT_NE(RegisterClassA(&wa), 0);
    }

    void TearDown() override
    {
        // Dropped before any window goes: the lambdas capture locals of the test body by
        // reference, those are gone by now, and DestroyWindow below still sends messages through
        // RecordingProcW.
        g_answer = nullptr;
        // The windows go before the classes, since a class with a live window cannot be
        // unregistered. The list may hold handles the test has already destroyed, or windows that
        // went with their owner, hence the IsWindow check.
        for (HWND w : made_)
            if (IsWindow(w))
                DestroyWindow(w);
        EXPECT_TRUE(UnregisterClassW(kClassW, nullptr));
        EXPECT_TRUE(UnregisterClassA(kClassA, nullptr));
    }

    // Makes a top-level window that TearDown destroys. The fixed place matters to other tests:
    // left 10 and width 300 give the right edge 310 that the restore test expects, and 10, 20 is
    // the origin in the geometry test.
    HWND Top(DWORD style = WS_OVERLAPPEDWINDOW, const char16_t* text = u"top")
    {
        HWND w = CreateWindowExW(0, kClassW, text, style, 10, 20, 300, 200, nullptr, nullptr, nullptr, nullptr);
        made_.push_back(w);
        return w;
    }

    // Makes a 50 by 40 child that is not put in made_, because it is destroyed along with its
    // parent. For a child window the menu parameter carries the control id, which GetDlgItem and
    // GWLP_ID then answer.
    HWND Child(HWND parent, int id, DWORD style = WS_CHILD | WS_VISIBLE, int x = 5, int y = 6)
    {
        return CreateWindowExW(0, kClassW, u"", style, x, y, 50, 40, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }

    std::vector<HWND> made_;
};

TEST_F(UserWindows, CreationSendsNcCreateCreateSizeMoveInOrder)
{
    int param = 7;
    LPVOID seenParam = nullptr;
    std::u16string seenName;
    // Copies what it needs while WM_CREATE is being handled. The name goes into a string of its
    // own, so the comparison after creation does not depend on the creation record.
    g_answer = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_CREATE) {
            const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(l);
            seenParam = cs->lpCreateParams;
            seenName = cs->lpszName;
        }
        return std::nullopt;
    };
    HWND w = CreateWindowExW(0, kClassW, u"name", WS_OVERLAPPED, 1, 2, 30, 40, nullptr, nullptr, nullptr, &param);
    made_.push_back(w);
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ(MessagesOf(w), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(seenParam, &param);
    EXPECT_EQ(seenName, u"name");
    // Third in the order checked above. The low word of lParam is the client width and the high
    // word the height; this frameless window gets its full 30 by 40 as client area.
    const Seen& size = g_seen[2];
    EXPECT_EQ(LOWORD(size.lParam), 30);
    EXPECT_EQ(HIWORD(size.lParam), 40);
}

TEST_F(UserWindows, CreationFailsCleanly)
{
    struct Case {
        const char* what;
        UINT failOn;
        LRESULT answer;
        std::vector<UINT> expected;
    };
    // How far creation got decides the farewell. A window that passed WM_NCCREATE and fails in
    // WM_CREATE hears both destruction messages, while one refused at WM_NCCREATE hears only
    // WM_NCDESTROY.
    const Case cases[] = {
        {"WM_CREATE answers -1", WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
        {"WM_NCCREATE answers FALSE", WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_seen.clear();
        g_answer = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == c.failOn)
                return c.answer;
            return std::nullopt;
        };
        HWND w = CreateWindowExW(0, kClassW, u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(w, nullptr);
        ASSERT_FALSE(g_seen.empty());
        // CreateWindowExW answers null on failure, so the handle the window had for a while can
        // only be learned from the first message it received.
        HWND attempted = g_seen.front().window;
        EXPECT_FALSE(IsWindow(attempted));
        EXPECT_EQ(MessagesOf(attempted), c.expected);
    }
}

TEST_F(UserWindows, CreationRejectsUnknownClassAndChildWithoutParent)
{
    SetLastError(0);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    // The last error is not reset between these calls. The check still tells them apart, because
    // this failure has to replace the code of the previous one with a different one.
    EXPECT_EQ(CreateWindowExW(0, kClassW, u"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
    EXPECT_EQ(CreateWindowExW(0, nullptr, u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// The tree is parent with a and b, and a1 inside a. WM_DESTROY visits a window before its
// children, giving parent, a, a1, b; WM_NCDESTROY visits the children first, giving a1, a, b,
// parent.
TEST_F(UserWindows, DestroySendsDestroyTopDownAndNcDestroyBottomUp)
{
    HWND parent = Top();
    HWND a = Child(parent, 1);
    HWND b = Child(parent, 2);
    HWND a1 = Child(a, 3);
    bool childrenAliveDuringParentDestroy = false;
    g_answer = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Finding b by its id shows that the tree is still linked while the parent handles
        // WM_DESTROY, not merely that the handles are valid. A parent can therefore still read its
        // controls at that point.
        if (w == parent && m == WM_DESTROY)
            childrenAliveDuringParentDestroy = IsWindow(a) && IsWindow(a1) && GetDlgItem(parent, 2) == b;
        return std::nullopt;
    };
    g_seen.clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Seen& s : g_seen)
        if (s.message == WM_DESTROY || s.message == WM_NCDESTROY)
            order.emplace_back(s.window, s.message);
    const std::vector<std::pair<HWND, UINT>> expected = {
        {parent, WM_DESTROY}, {a, WM_DESTROY},   {a1, WM_DESTROY},   {b, WM_DESTROY},
        {a1, WM_NCDESTROY},   {a, WM_NCDESTROY}, {b, WM_NCDESTROY}, {parent, WM_NCDESTROY},
    };
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(childrenAliveDuringParentDestroy);
    for (HWND w : {parent, a, b, a1})
        EXPECT_FALSE(IsWindow(w));
}

TEST_F(UserWindows, DestroyedAndMadeUpHandlesAreInvalidNotFatal)
{
    HWND w = Top();
    ASSERT_TRUE(DestroyWindow(w));
    // A handle that was once valid, one never issued, a negative one, one wider than 31 bits, and
    // the broadcast address, which names a target for messages and not a window. Each call below
    // must answer its failure value for all of them.
    const HWND bad[] = {w, reinterpret_cast<HWND>(0x12345678), reinterpret_cast<HWND>(-5),
                        reinterpret_cast<HWND>(0x7FFFFFFFFFFFull), HWND_BROADCAST};
    for (HWND h : bad) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(h));
        EXPECT_FALSE(IsWindow(h));
        // Reset in each round, so the code read below comes from this DestroyWindow and not from
        // the handle before it.
        SetLastError(0);
        EXPECT_FALSE(DestroyWindow(h));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
        EXPECT_FALSE(SetWindowTextW(h, u"x"));
        EXPECT_EQ(GetWindowTextLengthW(h), 0);
        EXPECT_EQ(GetParent(h), nullptr);
        EXPECT_EQ(GetWindowLongPtrW(h, GWLP_USERDATA), 0);
        RECT r{};
        EXPECT_FALSE(GetWindowRect(h, &r));
        EXPECT_FALSE(EnableWindow(h, TRUE));
        EXPECT_EQ(SendMessageW(h, WM_USER, 0, 0), 0);
    }
}

// Each window is destroyed before the next is made, so an allocator that hands a freed slot out
// again under the same handle would show up as a failed insert. The bound of 0x7FFFFFFF means a
// handle also stays positive when stored in a signed 32-bit value.
TEST_F(UserWindows, HandlesFitIn31BitsAndAreNotSoonReused)
{
    std::set<HWND> seen;
    for (int i = 0; i < 300; ++i) {
        HWND w = CreateWindowExW(0, kClassW, u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        EXPECT_LE(reinterpret_cast<uintptr_t>(w), 0x7FFFFFFFu);
        EXPECT_TRUE(seen.insert(w).second);
        DestroyWindow(w);
    }
}

TEST_F(UserWindows, OwnedWindowsGoBeforeTheirOwner)
{
    HWND owner = Top();
    // Passing a window as parent without WS_CHILD makes it the owner. The checks below show the
    // difference: GetParent answers the owner, while GA_PARENT answers the desktop, the true
    // parent in the tree.
    HWND owned = CreateWindowExW(0, kClassW, u"", WS_POPUP, 0, 0, 5, 5, owner, nullptr, nullptr, nullptr);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetParent(owned), owner);  // a popup answers its owner
    EXPECT_EQ(GetAncestor(owned, GA_PARENT), GetDesktopWindow());
    g_seen.clear();
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owned));
    std::vector<HWND> destroyOrder;
    for (const Seen& s : g_seen)
        if (s.message == WM_DESTROY)
            destroyOrder.push_back(s.window);
    EXPECT_EQ(destroyOrder, (std::vector<HWND>{owned, owner}));
}

// The windows of `of` in the desktop's z order, top first.
std::vector<HWND> StackedOf(std::initializer_list<HWND> of)
{
    std::vector<HWND> out;
    // Windows not in the list are skipped, so other top-level windows don't disturb the
    // comparison. A listed window missing from the desktop's chain makes the result shorter than
    // expected.
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT))
        if (std::find(of.begin(), of.end(), top) != of.end())
            out.push_back(top);
    return out;
}

TEST_F(UserWindows, OwnedWindowsStayAboveTheirOwnerWhereverItGoes)
{
    HWND owner = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND dialog = CreateWindowExW(0, kClassW, u"dialog", WS_POPUP | WS_CAPTION, 0, 0, 50, 50, owner, nullptr,
                                  nullptr, nullptr);
    made_.push_back(dialog);
    // Shown without activation, yet it still has to lie above its owner. The window shown next is
    // activated and goes on top of both, which gives other, dialog, owner.
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    HWND other = Top(WS_OVERLAPPEDWINDOW);
    ShowWindow(other, SW_SHOW);
    EXPECT_EQ(StackedOf({owner, dialog, other}), (std::vector<HWND>{other, dialog, owner}));

    // Activating the owner brings it to the top with its dialog above it.
    SetActiveWindow(owner);
    EXPECT_EQ(StackedOf({owner, dialog, other}), (std::vector<HWND>{dialog, owner, other}));
    // Sent to the bottom or asked below its owner, the dialog still lies
    // right above it.
    SetWindowPos(owner, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(StackedOf({owner, dialog, other}), (std::vector<HWND>{other, dialog, owner}));
    // Placing a window after another normally puts it directly below. Here that would put the
    // dialog under its owner, so the order has to stay as it was.
    SetWindowPos(dialog, owner, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(StackedOf({owner, dialog, other}), (std::vector<HWND>{other, dialog, owner}));

    // A box of the dialog goes above the dialog, and all three come up
    // together; a topmost window stays above them.
    HWND box = CreateWindowExW(0, kClassW, u"box", WS_POPUP | WS_CAPTION, 0, 0, 20, 20, dialog, nullptr, nullptr,
                               nullptr);
    made_.push_back(box);
    // Made topmost before the owner is activated, so the group of three rises only to the top of
    // the ordinary windows and ends up right below this one.
    SetWindowPos(other, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetActiveWindow(owner);
    EXPECT_EQ(StackedOf({owner, dialog, other, box}), (std::vector<HWND>{other, box, dialog, owner}));

    // A window given an owner afterwards moves above it.
    HWND later = Top(WS_POPUP);
    // Sent to the bottom first; otherwise the new window might already lie above the owner and the
    // last check would prove nothing. For a top-level window, GWLP_HWNDPARENT sets the owner.
    SetWindowPos(later, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowLongPtrW(later, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    EXPECT_EQ(StackedOf({owner, later}), (std::vector<HWND>{later, owner}));
}

TEST_F(UserWindows, AWindowOwnedByATopmostOneStaysInTheTopmostBand)
{
    HWND topmost = CreateWindowExW(WS_EX_TOPMOST, kClassW, u"topmost", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                                   nullptr, nullptr, nullptr, nullptr);
    made_.push_back(topmost);
    // Created without WS_EX_TOPMOST, so only its owner can lift it into the topmost band.
    // Activating the plain window raises that one no further than just below the two.
    HWND owned = CreateWindowExW(0, kClassW, u"owned", WS_POPUP, 0, 0, 10, 10, topmost, nullptr, nullptr, nullptr);
    made_.push_back(owned);
    HWND plain = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetActiveWindow(plain);
    EXPECT_EQ(StackedOf({topmost, owned, plain}), (std::vector<HWND>{owned, topmost, plain}));
}

TEST_F(UserWindows, DestroyedHookSeesTheWindowStillValid)
{
    // Static because the hook is passed as a plain function pointer, which a lambda with captures
    // could not become. They are reset by hand, since statics keep their values if the test runs
    // again in the same process.
    static HWND s_hooked;
    static bool s_validInHook;
    s_hooked = nullptr;
    s_validInHook = false;
    auto hook = [](HWND w) {
        s_hooked = w;
        s_validInHook = IsWindow(w);
    };
    StvSetWindowDestroyedHook(hook);
    StvSetWindowDestroyedHook(hook);  // once only
    HWND w = Top();
    DestroyWindow(w);
    // One removal has to undo both registrations. The second window checks this: had the hook
    // stayed registered, s_hooked would now hold that window instead of the first.
    StvRemoveWindowDestroyedHook(hook);
    EXPECT_EQ(s_hooked, w);
    EXPECT_TRUE(s_validInHook);
    HWND other = Top();
    DestroyWindow(other);
    EXPECT_EQ(s_hooked, w);
}

TEST_F(UserWindows, TextRoundTripsBetweenCodePageAndUtf16)
{
    for (const bool ansiClass : {false, true}) {
        SCOPED_TRACE(ansiClass ? "A class" : "W class");
        // The byte E9 stands for U+00E9 in the Western code page 1252, so the test relies on an
        // ANSI code page that maps it so. Each character takes one byte there, which is why the
        // narrow and wide lengths agree below.
        HWND w = ansiClass ? CreateWindowExA(0, kClassA, "caf\xE9", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr)
                           : Top(0, u"caf\u00E9");
        ASSERT_NE(w, nullptr);
        WCHAR wide[16] = {};
        EXPECT_EQ(GetWindowTextW(w, wide, 16), 4);
        EXPECT_EQ(std::u16string(wide), u"caf\u00E9");

        ASSERT_TRUE(SetWindowTextW(w, u"\u00C9t\u00E9"));
        char narrow[16] = {};
        EXPECT_EQ(GetWindowTextA(w, narrow, 16), 3);
        EXPECT_STREQ(narrow, "\xC9t\xE9");
        EXPECT_EQ(GetWindowTextLengthA(w), 3);
        EXPECT_EQ(GetWindowTextLengthW(w), 3);

        ASSERT_TRUE(SetWindowTextA(w, "na\xEFve"));
        EXPECT_EQ(GetWindowTextW(w, wide, 16), 5);
        EXPECT_EQ(std::u16string(wide), u"na\u00EFve");

        // Cut to the buffer, terminated.
        EXPECT_EQ(GetWindowTextW(w, wide, 3), 2);
        EXPECT_EQ(std::u16string(wide), u"na");
        // A buffer of one has room for the terminator only, so no characters are copied and the
        // answer is 0. The empty string shows the terminator was written, since the buffer still
        // held the earlier text. A null buffer also answers 0.
        EXPECT_EQ(GetWindowTextA(w, narrow, 1), 0);
        EXPECT_STREQ(narrow, "");
        EXPECT_EQ(GetWindowTextA(w, nullptr, 5), 0);
        DestroyWindow(w);
    }
}

TEST_F(UserWindows, WindowDataReadsAndWritesEachIndex)
{
    HWND w = Top(WS_OVERLAPPED);
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 0x1234567890LL), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 0x1234567890LL);
    // The 32-bit read gives the low half of the pointer-sized value: 0x1234567890 becomes
    // 0x34567890.
    EXPECT_EQ(GetWindowLongW(w, GWL_USERDATA), static_cast<LONG>(0x34567890));

    // Extra bytes of the class: 16 here.
    EXPECT_EQ(SetWindowLongPtrW(w, 8, -2), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, 8), -2);
    EXPECT_EQ(SetWindowLongW(w, 0, 77), 0);
    EXPECT_EQ(GetWindowLongW(w, 0), 77);
    SetLastError(0);
    // The offset lies inside the 16 extra bytes, but the 8-byte value would end at 20, so the read
    // is refused. The unknown negative index after it fails too and leaves the error code that is
    // checked.
    EXPECT_EQ(GetWindowLongPtrW(w, 12), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, -999), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));

    g_seen.clear();
    const LONG old = GetWindowLongW(w, GWL_STYLE);
    EXPECT_EQ(SetWindowLongW(w, GWL_STYLE, old | WS_BORDER), old);
    EXPECT_EQ(GetWindowLongW(w, GWL_STYLE), old | WS_BORDER);
    // A style change sends exactly this pair and nothing about position or size, even though a
    // border was added.
    EXPECT_EQ(MessagesOf(w), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));

    HWND child = Child(w, 55);
    EXPECT_EQ(GetWindowLongPtrW(child, GWLP_ID), 55);
    EXPECT_EQ(GetDlgCtrlID(child), 55);
    EXPECT_EQ(GetWindowLongPtrW(child, GWLP_HWNDPARENT), reinterpret_cast<LONG_PTR>(w));
}

LRESULT CALLBACK Subclass(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_USER + 1)
        return 99;
    // The procedure that was replaced is kept in the window's user data. Every message but WM_USER
    // + 1 needs it, so it has to be stored right after the swap and before anything is sent to the
    // window.
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_USERDATA));
    return CallWindowProcW(previous, w, m, wp, lp);
}

TEST_F(UserWindows, SubclassingReplacesAndChainsTheProcedure)
{
    HWND w = Top(WS_OVERLAPPED);
    const LONG_PTR previous = SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass));
    EXPECT_EQ(previous, reinterpret_cast<LONG_PTR>(RecordingProcW));
    SetWindowLongPtrW(w, GWLP_USERDATA, previous);
    g_seen.clear();
    EXPECT_EQ(SendMessageW(w, WM_USER + 1, 0, 0), 99);
    EXPECT_TRUE(g_seen.empty());
    SendMessageW(w, WM_USER + 2, 0, 0);
    EXPECT_EQ(MessagesOf(w), (std::vector<UINT>{WM_USER + 2}));
    // A null procedure is refused with the answer 0, and the following line shows that the current
    // one stays in place.
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_WNDPROC, 0), 0);  // refused
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(Subclass));
}

TEST_F(UserWindows, TreeNavigationFollowsCreationOrder)
{
    // The tree is parent with a, b and c, and b1 inside b. New children go to the end of the
    // sibling list, so GW_CHILD finds the oldest one, and enumeration goes depth first: a, b, b1,
    // c.
    HWND parent = Top();
    HWND a = Child(parent, 1);
    HWND b = Child(parent, 2);
    HWND c = Child(parent, 3);
    HWND b1 = Child(b, 4);
    EXPECT_EQ(GetParent(a), parent);
    EXPECT_EQ(GetParent(parent), nullptr);
    EXPECT_EQ(GetAncestor(b1, GA_ROOT), parent);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
    EXPECT_TRUE(IsChild(parent, b1));
    EXPECT_FALSE(IsChild(a, b1));
    EXPECT_FALSE(IsChild(parent, parent));

    // Static so that the callbacks, which must be plain function pointers, can reach it without a
    // capture.
    static std::vector<HWND> s_visited;
    s_visited.clear();
    EXPECT_TRUE(EnumChildWindows(parent, [](HWND h, LPARAM) -> BOOL {
        s_visited.push_back(h);
        return TRUE;
    }, 0));
    EXPECT_EQ(s_visited, (std::vector<HWND>{a, b, b1, c}));
    s_visited.clear();
    // A callback that answers FALSE ends the walk after the first window, and the enumeration
    // itself then answers FALSE.
    EXPECT_FALSE(EnumChildWindows(parent, [](HWND h, LPARAM) -> BOOL {
        s_visited.push_back(h);
        return FALSE;
    }, 0));
    EXPECT_EQ(s_visited.size(), 1u);

    // SetParent answers the former parent. After this move a is an ancestor of b1, so putting a
    // under b1 next would close a loop; that call answers null and leaves a where it was.
    EXPECT_EQ(SetParent(b1, a), b);
    EXPECT_EQ(GetParent(b1), a);
    EXPECT_EQ(SetParent(a, b1), nullptr);  // a cycle is refused
    EXPECT_EQ(GetParent(a), parent);
}

TEST_F(UserWindows, DesktopIsTheScreenAndParentOfTopLevelWindows)
{
    HWND desktop = GetDesktopWindow();
    ASSERT_TRUE(IsWindow(desktop));
    RECT r{};
    ASSERT_TRUE(GetWindowRect(desktop, &r));
    EXPECT_EQ(r.right - r.left, 1920);
    EXPECT_EQ(r.bottom - r.top, 1080);
    HWND w = Top();
    EXPECT_EQ(GetAncestor(w, GA_PARENT), desktop);
    // The desktop is a window like others to the query calls, but it cannot be destroyed by a
    // program.
    EXPECT_FALSE(DestroyWindow(desktop));
    char name[16] = {};
    EXPECT_EQ(GetClassNameA(desktop, name, 16), 6);
    EXPECT_STREQ(name, "#32769");
}

TEST_F(UserWindows, GeometryMapsBetweenClientAndScreen)
{
    HWND parent = Top(WS_OVERLAPPED);
    HWND child = Child(parent, 1, WS_CHILD, 5, 6);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(child, &r));
    // The parent's client area starts at its corner 10, 20, as it has no frame. The child's 5, 6
    // is added to that, giving 15, 26, and its size 50 by 40 leads to 65, 66.
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 26);
    EXPECT_EQ(r.right, 65);
    EXPECT_EQ(r.bottom, 66);
    ASSERT_TRUE(GetClientRect(child, &r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 40);
    // The point 1, 2 plus the child's screen origin 15, 26 gives 16, 28. Taking off the parent's
    // origin 10, 20 leaves 6, 8, which is the child's offset plus the point.
    POINT p{1, 2};
    ClientToScreen(child, &p);
    EXPECT_EQ(p.x, 16);
    EXPECT_EQ(p.y, 28);
    ScreenToClient(parent, &p);
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 8);
    POINT q{0, 0};
    MapWindowPoints(child, parent, &q, 1);
    EXPECT_EQ(q.x, 5);
    EXPECT_EQ(q.y, 6);

    g_seen.clear();
    ASSERT_TRUE(MoveWindow(child, 7, 8, 20, 30, TRUE));
    EXPECT_EQ(MessagesOf(child), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    GetClientRect(child, &r);
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.bottom, 30);
    g_seen.clear();
    // Same place as before, and SWP_NOSIZE makes the two zeros ignored, so neither a move nor a
    // size message may come. The filter leaves the position messages out of this check.
    SetWindowPos(child, nullptr, 7, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(MessagesOf(child, {WM_MOVE, WM_SIZE}), std::vector<UINT>{});  // nothing changed
}

TEST_F(UserWindows, SetWindowPosReordersSiblings)
{
    HWND parent = Top(WS_OVERLAPPED);
    HWND a = Child(parent, 1);
    HWND b = Child(parent, 2);
    HWND c = Child(parent, 3);
    // The order starts as a, b, c. HWND_TOP makes it c, a, b, then HWND_BOTTOM restores a, b, c,
    // and naming a as the window to follow gives a, c, b.
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), c);
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
    SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), b);
}

TEST_F(UserWindows, EnableWindowAnswersThePreviousDisabledState)
{
    HWND w = Top(WS_OVERLAPPED);
    g_seen.clear();
    EXPECT_TRUE(IsWindowEnabled(w));
    EXPECT_FALSE(EnableWindow(w, FALSE));  // was enabled
    EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_TRUE(EnableWindow(w, FALSE));  // was disabled; no change
    EXPECT_TRUE(EnableWindow(w, TRUE));
    EXPECT_TRUE(IsWindowEnabled(w));
    // Three calls to EnableWindow but two messages, because disabling a disabled window changes
    // nothing. The wParam holds the new state, while the return value tells about the old one.
    EXPECT_EQ(MessagesOf(w, {WM_ENABLE}), (std::vector<UINT>{WM_ENABLE, WM_ENABLE}));
    std::vector<WPARAM> states;
    for (const Seen& s : g_seen)
        if (s.message == WM_ENABLE)
            states.push_back(s.wParam);
    EXPECT_EQ(states, (std::vector<WPARAM>{FALSE, TRUE}));
}

TEST_F(UserWindows, ShowWindowAnswersThePreviousVisibility)
{
    HWND parent = Top(WS_OVERLAPPED);
    HWND child = Child(parent, 1);
    // The child has WS_VISIBLE itself, but a window counts as visible only if its ancestors are
    // too. Showing the parent is therefore enough to make it visible, without a call on the child.
    EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
    g_seen.clear();
    EXPECT_FALSE(ShowWindow(parent, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(parent));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(ShowWindow(parent, SW_SHOW));
    EXPECT_EQ(MessagesOf(parent, {WM_SHOWWINDOW}), (std::vector<UINT>{WM_SHOWWINDOW}));
    EXPECT_TRUE(ShowWindow(child, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(child));
    EXPECT_FALSE(ShowWindow(child, SW_HIDE));
    // The parent is visible, so a valid command would answer TRUE here; FALSE shows that the
    // unknown command was refused.
    EXPECT_FALSE(ShowWindow(parent, 99));
}

TEST_F(UserWindows, MaximizeAndRestoreResizeWithTheirSizeKind)
{
    HWND w = Top(WS_OVERLAPPEDWINDOW);
    g_seen.clear();
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(w));
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 1920);
    // Reads g_seen afresh at each call, so clearing the list between the two steps is what
    // separates the maximizing messages from the restoring ones.
    auto sizeKinds = [&] {
        std::vector<WPARAM> kinds;
        for (const Seen& s : g_seen)
            if (s.window == w && s.message == WM_SIZE)
                kinds.push_back(s.wParam);
        return kinds;
    };
    EXPECT_EQ(sizeKinds(), (std::vector<WPARAM>{SIZE_MAXIMIZED}));
    g_seen.clear();
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(w));
    GetWindowRect(w, &r);
    // Restoring brings back the rectangle from before maximizing: left 10 and width 300, as Top()
    // set it.
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 310);
    EXPECT_EQ(sizeKinds(), (std::vector<WPARAM>{SIZE_RESTORED}));
}

TEST_F(UserWindows, FocusMovesWithKillFocusBeforeSetFocus)
{
    HWND parent = Top(WS_OVERLAPPED | WS_VISIBLE);
    HWND a = Child(parent, 1);
    HWND b = Child(parent, 2);
    SetFocus(a);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(GetActiveWindow(), parent);
    g_seen.clear();
    EXPECT_EQ(SetFocus(b), a);
    // Exactly two messages, because both children share one active top-level window and no
    // activation is involved. Each wParam names the other side: the loser learns who gets the
    // focus, and the winner who had it.
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].window, a);
    EXPECT_EQ(g_seen[0].message, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(g_seen[0].wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(g_seen[1].window, b);
    EXPECT_EQ(g_seen[1].message, static_cast<UINT>(WM_SETFOCUS));
    EXPECT_EQ(g_seen[1].wParam, reinterpret_cast<WPARAM>(a));

    // A disabled window cannot take the focus; disabling the focus holder
    // takes the focus away.
    EnableWindow(a, FALSE);
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(GetFocus(), b);
    // The focus is on the child b, not on the parent itself. Disabling an ancestor still takes it
    // away, and the parent has to be enabled again before b can get it back.
    EnableWindow(parent, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EnableWindow(parent, TRUE);

    SetFocus(b);
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(UserWindows, ActivationFollowsShownTopLevelWindows)
{
    HWND first = Top(WS_OVERLAPPED | WS_VISIBLE);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), first);  // the default procedure focuses the activated window
    HWND second = Top(WS_OVERLAPPED);
    g_seen.clear();
    ShowWindow(second, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetForegroundWindow(), second);
    // Checked before the first window is brought back, since that would send it a second
    // WM_ACTIVATE. The one counted here is its deactivation.
    EXPECT_EQ(MessagesOf(first, {WM_ACTIVATE}), (std::vector<UINT>{WM_ACTIVATE}));
    EXPECT_TRUE(SetForegroundWindow(first));
    EXPECT_EQ(GetActiveWindow(), first);
    DestroyWindow(first);
    // The second window is still there and visible, but destroying the active window does not pass
    // activation on to it.
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(UserWindows, CaptureIsTakenAndReleasedWithNotice)
{
    HWND a = Top(WS_OVERLAPPED);
    HWND b = Top(WS_OVERLAPPED);
    EXPECT_EQ(SetCapture(a), nullptr);
    g_seen.clear();
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(GetCapture(), b);
    // The notice goes to the window that loses the capture, never to the one that takes it. The
    // full list is compared, so it is also the only message the change sends.
    EXPECT_EQ(MessagesOf(a), (std::vector<UINT>{WM_CAPTURECHANGED}));
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(MessagesOf(b), (std::vector<UINT>{WM_CAPTURECHANGED}));
    SetCapture(a);
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UserWindows, UpdateWindowPaintsOnlyWhatIsInvalid)
{
    HWND w = Top(WS_OVERLAPPED);
    // Uses up any update area left from creation, so that the next call starts with nothing to
    // paint.
    UpdateWindow(w);
    g_seen.clear();
    UpdateWindow(w);
    EXPECT_TRUE(MessagesOf(w, {WM_PAINT}).empty());
    RECT part{5, 5, 10, 10};
    InvalidateRect(w, &part, FALSE);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.left, 5);
    EXPECT_EQ(update.right, 10);
    UpdateWindow(w);
    EXPECT_EQ(MessagesOf(w, {WM_PAINT}), (std::vector<UINT>{WM_PAINT}));
    // The window's own procedure did not handle WM_PAINT; the default one validated the area.
    // Without that, the following UpdateWindow would send a second WM_PAINT.
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    UpdateWindow(w);
    EXPECT_EQ(MessagesOf(w, {WM_PAINT}).size(), 1u);
    InvalidateRect(w, nullptr, TRUE);
    ValidateRect(w, nullptr);
    // With a null rectangle the call only tells whether there is an update area, and validating
    // with null has cleared the whole of it.
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
}

TEST_F(UserWindows, BeginPaintHandsOverTheUpdateAreaAndValidates)
{
    HWND w = Top(WS_OVERLAPPED);
    PAINTSTRUCT seen{};
    HDC dc = nullptr;
    int erases = 0;
    g_answer = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_ERASEBKGND) {
            ++erases;
            return 1;  // erased here
        }
        if (m == WM_PAINT) {
            dc = BeginPaint(h, &seen);
            // Asked between BeginPaint and EndPaint: it is the start of painting that validates
            // the area, not the end.
            EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
            EXPECT_TRUE(EndPaint(h, &seen));
            return 0;
        }
        return std::nullopt;
    };
    RECT part{2, 3, 12, 13};
    InvalidateRect(w, &part, TRUE);
    // WM_PAINT is sent before this returns, so dc and the paint record are filled in for the
    // checks below.
    UpdateWindow(w);
    EXPECT_NE(dc, nullptr);
    EXPECT_EQ(seen.hdc, dc);
    EXPECT_EQ(seen.rcPaint.left, 2);
    EXPECT_EQ(seen.rcPaint.bottom, 13);
    EXPECT_EQ(erases, 1);
    EXPECT_FALSE(seen.fErase);  // the procedure erased
    // Invalidated without asking for an erase, so the count of erases has to stay at 1 even though
    // the window is painted again.
    InvalidateRect(w, &part, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(erases, 1);
    EXPECT_EQ(BeginPaint(w, nullptr), nullptr);
    EXPECT_FALSE(EndPaint(w, nullptr));
}

TEST_F(UserWindows, ClassRegistrationRulesHold)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProcW;
    wc.lpszClassName = kClassW;
    SetLastError(0);
    EXPECT_EQ(RegisterClassW(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    wc.lpfnWndProc = nullptr;
    wc.lpszClassName = u"UserTestNoProc";
    EXPECT_EQ(RegisterClassW(&wc), 0);
    EXPECT_EQ(RegisterClassW(nullptr), 0);

    HWND w = Top(WS_OVERLAPPED);
    // Refused while a window of the class exists. The class has to survive this anyway, because
    // TearDown unregisters it and expects that to work.
    EXPECT_FALSE(UnregisterClassW(kClassW, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    EXPECT_FALSE(UnregisterClassA("UserTestNeverRegistered", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
    DestroyWindow(w);

    WNDCLASSA info{};
    // A system class is found without having been registered here, and its name is matched
    // regardless of case. GetClassNameA below answers the stored spelling BUTTON, although the
    // window was asked for as Button.
    ASSERT_TRUE(GetClassInfoA(nullptr, "button", &info));
    EXPECT_NE(info.lpfnWndProc, nullptr);
    ASSERT_TRUE(GetClassInfoA(nullptr, kClassA, &info));
    EXPECT_EQ(info.lpfnWndProc, RecordingProcA);
    EXPECT_FALSE(GetClassInfoA(nullptr, "NoSuchClass", &info));
    char name[32] = {};
    HWND button = CreateWindowExA(0, "Button", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetClassNameA(button, name, 32), 6);
    EXPECT_STREQ(name, "BUTTON");
    DestroyWindow(button);
}

namespace {

// What the destruction hook saw: each window with its child count then.
std::vector<std::pair<HWND, int>> g_destroyed;
// While set, the hook answers 1 and no window of the thread can be destroyed, so it has to be
// cleared before the test or TearDown cleans up.
bool g_keep = false;

// Counts direct children by walking the sibling list, which works only because the hook runs
// before the window is taken apart. The window is recorded even when its destruction is then
// refused.
LRESULT CALLBACK DestructionHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_DESTROYWND) {
        HWND window = reinterpret_cast<HWND>(wParam);
        int children = 0;
        for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            ++children;
        g_destroyed.emplace_back(window, children);
        if (g_keep)
            return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

TEST_F(UserWindows, ADestructionHookSeesTheWindowWhileItStandsAndMayKeepIt)
{
    g_destroyed.clear();
    g_keep = false;
    HHOOK hook = SetWindowsHookExA(WH_CBT, DestructionHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    HWND top = Top();
    HWND child = Child(top, 7);
    ASSERT_TRUE(DestroyWindow(top));
    ASSERT_FALSE(g_destroyed.empty());
    // Only the first entry is checked, so the test doesn't depend on whether the hook hears of the
    // child as well.
    EXPECT_EQ(g_destroyed.front(), std::make_pair(top, 1)) << "heard first, with its item still there";
    EXPECT_FALSE(IsWindow(child));

    g_destroyed.clear();
    g_keep = true;
    HWND kept = Top();
    EXPECT_FALSE(DestroyWindow(kept));
    EXPECT_TRUE(IsWindow(kept));
    g_keep = false;
    ASSERT_TRUE(UnhookWindowsHookEx(hook));
    g_destroyed.clear();
    EXPECT_TRUE(DestroyWindow(kept));
    EXPECT_TRUE(g_destroyed.empty()) << "no hook after unhooking";
    // A hook type other than WH_CBT, given as a plain number, is refused with null, so there is
    // nothing to unhook afterwards.
    EXPECT_EQ(SetWindowsHookExA(14, DestructionHook, nullptr, 0), nullptr);
}

namespace {

// What the creation hook saw: the new window, whether it had heard a
// message by then, and its class name from the creation record.
std::vector<std::pair<HWND, std::string>> g_created;
// While set, the hook answers 1 and CreateWindowExA has to give up and answer null.
bool g_refuseCreation = false;

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const CBT_CREATEWNDA* cbt = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
        // Falls back to an empty name if any link in the record is null, since a std::string
        // cannot be made from a null pointer. The name is copied into g_created and so outlives
        // the record.
        const char* className = cbt && cbt->lpcs && cbt->lpcs->lpszClass ? cbt->lpcs->lpszClass : "";
        g_created.emplace_back(reinterpret_cast<HWND>(wParam), className);
        if (g_refuseCreation)
            return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

TEST_F(UserWindows, ACreationHookHearsTheNewWindowFirstAndMayRefuseIt)
{
    g_created.clear();
    g_refuseCreation = false;
    HHOOK hook = SetWindowsHookExA(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    HWND button = CreateWindowExA(0, "Button", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(g_created.size(), 1u);
    EXPECT_EQ(g_created[0].first, button);
    // The hook gets the name as the caller wrote it, not the stored spelling BUTTON that
    // GetClassNameA reports.
    EXPECT_EQ(g_created[0].second, "Button");
    g_refuseCreation = true;
    EXPECT_EQ(CreateWindowExA(0, "Button", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    // The refused attempt is counted too, because the hook records the window before it answers.
    EXPECT_EQ(g_created.size(), 2u);
    g_refuseCreation = false;
    ASSERT_TRUE(UnhookWindowsHookEx(hook));
    DestroyWindow(button);
}

// A letter key answers its capital, which is the same as its key code. Keys without a character,
// such as F5, answer 0, and so does the mapping to a scan code.
TEST(UserKeys, AVirtualKeyMapsToItsUnshiftedCharacter)
{
    EXPECT_EQ(MapVirtualKeyA('Q', MAPVK_VK_TO_CHAR), UINT('Q'));
    EXPECT_EQ(MapVirtualKeyA('7', MAPVK_VK_TO_CHAR), UINT('7'));
    EXPECT_EQ(MapVirtualKeyA(VK_OEM_MINUS, MAPVK_VK_TO_CHAR), UINT('-'));
    EXPECT_EQ(MapVirtualKeyA(VK_SPACE, MAPVK_VK_TO_CHAR), UINT(' '));
    EXPECT_EQ(MapVirtualKeyA(VK_F5, MAPVK_VK_TO_CHAR), 0u);
    EXPECT_EQ(MapVirtualKeyA('Q', MAPVK_VK_TO_VSC), 0u);
}

TEST_F(UserWindows, OnlyALayeredWindowTakesAnOpacity)
{
    HWND plain = Top();
    EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 100, LWA_ALPHA));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetLayeredWindowAttributes(nullptr, 0, 100, LWA_ALPHA));

    // The extended style is read and written back with one more bit, so the others stay. The same
    // window that was refused above now accepts an opacity.
    SetWindowLongA(plain, GWL_EXSTYLE, GetWindowLongA(plain, GWL_EXSTYLE) | WS_EX_LAYERED);
    BYTE alpha = 0;
    // Starts at a value other than the expected 0, as alpha starts at other than 255, so the
    // checks show that the call wrote both. The colour key is not wanted and is passed as null.
    DWORD flags = 7;
    ASSERT_TRUE(GetLayeredWindowAttributes(plain, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 255) << "opaque until given an opacity";
    EXPECT_EQ(flags, 0u);
    ASSERT_TRUE(SetLayeredWindowAttributes(plain, 0, 102, LWA_ALPHA));
    ASSERT_TRUE(GetLayeredWindowAttributes(plain, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 102);
    EXPECT_EQ(flags, DWORD(LWA_ALPHA));
}

TEST_F(UserWindows, SystemMetricsDescribeOneFullHdScreen)
{
    // The screen size here has to agree with the desktop rectangle and the maximized width
    // expected in the tests above. An index that does not exist answers 0.
    const std::pair<int, int> cases[] = {
        {SM_CXSCREEN, 1920}, {SM_CYSCREEN, 1080}, {SM_DBCSENABLED, 0}, {SM_CMONITORS, 1},
        {SM_CXVSCROLL, 17},  {SM_CYCAPTION, 23},  {SM_CXBORDER, 1},    {SM_MOUSEPRESENT, 1},
    };
    for (const auto& [index, value] : cases)
        EXPECT_EQ(GetSystemMetrics(index), value) << "index " << index;
    EXPECT_EQ(GetSystemMetrics(-1), 0);
}

}  // namespace

}  // namespace user_windows_test
