/*
 * Checks that a custom control can take over a static placeholder in a dialog, and that it carries
 * a callback and a data pointer of its own. Each test opens a dialog with two placeholders,
 * creates controls over them and sends messages. The callback logs every message with the data it
 * was given into a shared list, which the tests clear just before the step they want to observe.
 */
#include <gtest/gtest.h>

#include <vector>

#include "velmar/dialogs/dialog_items.h"
#include "win32/windows.h"

namespace display_control_test {

constexpr int kControlTemplate = 61938;
constexpr int kFramePlaceholder = 20;
constexpr int kPlainPlaceholder = 21;
// Static styles: 7 is the first frame style.
const char kControlText[] =
    "DIALOG 0 0 300 200 Controls\n"
    "20 STATIC 0x50000007 10 20 80 40 \"\"\n"
    "21 STATIC 0x50000001 100 20 60 30 \"\"\n";

struct Seen {
    UINT message;
    void* data;
};
// Global because the callback is a plain function and has no other way to reach the running test.
// SetUp empties it, so nothing carries over between tests.
std::vector<Seen> g_seen;

INT_PTR RecordingCallback(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    g_seen.push_back({message, data});
    // Answered here and not by the default procedure, so that a test can see the callback's own
    // result come back from SendMessageA.
    if (message == WM_SETCURSOR)
        return 0;
    return DefWindowProcA(control, message, wParam, lParam);
}

INT_PTR CALLBACK ControlDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class DisplayControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_seen.clear();
        StvRegisterDialogTemplate(nullptr, kControlTemplate, kControlText);
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kControlTemplate), nullptr, ControlDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        StvRegisterDialogTemplate(nullptr, kControlTemplate, nullptr);
    }
    // Only the top left corner is converted from screen to dialog coordinates; width and height do
    // not change with the origin, so they are added back as differences.
    RECT ClientRectOf(HWND window) const
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        POINT corner{rect.left, rect.top};
        ScreenToClient(dialog, &corner);
        return {corner.x, corner.y, corner.x + rect.right - rect.left, corner.y + rect.bottom - rect.top};
    }
    HWND dialog = nullptr;
};

TEST_F(DisplayControls, AControlTakesThePlaceholdersPlaceIdAndStyleAndKeepsItsCallbackAndData)
{
    struct Case {
        int item;
        bool border;
    } const cases[] = {{kFramePlaceholder, true}, {kPlainPlaceholder, false}};
    int data = 7;
    for (const Case& c : cases) {
        // Must be measured before the control is created, because afterwards the same id finds the
        // new control and the placeholder's rectangle can no longer be read.
        const RECT place = ClientRectOf(GetDlgItem(dialog, c.item));
        g_seen.clear();
        HWND control = CreateDispControl(dialog, c.item, RecordingCallback, &data);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(GetDlgItem(dialog, c.item), control);
        EXPECT_EQ(GetDlgCtrlID(control), c.item);
        const RECT now = ClientRectOf(control);
        EXPECT_EQ(now.left, place.left);
        EXPECT_EQ(now.top, place.top);
        EXPECT_EQ(now.right, place.right);
        EXPECT_EQ(now.bottom, place.bottom);
        const LONG style = GetWindowLongA(control, GWL_STYLE);
        EXPECT_EQ((style & WS_BORDER) != 0, c.border) << c.item;
        EXPECT_NE(style & WS_CHILD, 0);
        // The callback is stored at creation and sees its creation message
        // with the data.
        bool sawCreate = false;
        for (const Seen& seen : g_seen)
            sawCreate = sawCreate || (seen.message == WM_CREATE && seen.data == &data);
        EXPECT_TRUE(sawCreate);
        EXPECT_EQ(GetDispControlCallback(control), &RecordingCallback);
        EXPECT_EQ(GetWindowUserWord(control), &data);
        EXPECT_EQ(GetWindowLongPtrA(control, kDispControlDataWord), reinterpret_cast<LONG_PTR>(&data));
    }
}

TEST_F(DisplayControls, TheDataWordCanBeReplacedAndReachesTheCallback)
{
    int first = 1;
    int second = 2;
    HWND control = CreateDispControl(dialog, kPlainPlaceholder, RecordingCallback, &first);
    ASSERT_NE(control, nullptr);
    // Replacing the word has to take effect at the next message. The log is cleared after the
    // swap, so the single entry expected below is the WM_USER + 5 message, carrying the second
    // pointer.
    SetWindowUserWord(control, &second);
    g_seen.clear();
    SendMessageA(control, WM_USER + 5, 0, 0);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, UINT(WM_USER + 5));
    EXPECT_EQ(g_seen[0].data, &second);
    EXPECT_EQ(SendMessageA(control, WM_SETCURSOR, WPARAM(control), 0), 0);
}

TEST_F(DisplayControls, AMissingPlaceholderGivesAOnePixelControlAtTheOrigin)
{
    // The template has no item 99, so there is no rectangle to copy. Creation still succeeds, and
    // the control keeps the id it was asked for.
    HWND control = CreateDispControl(dialog, 99, RecordingCallback, nullptr);
    ASSERT_NE(control, nullptr);
    const RECT place = ClientRectOf(control);
    EXPECT_EQ(place.left, 0);
    EXPECT_EQ(place.top, 0);
    EXPECT_EQ(place.right - place.left, 1);
    EXPECT_EQ(place.bottom - place.top, 1);
    EXPECT_EQ(GetDlgCtrlID(control), 99);
    EXPECT_EQ(GetWindowUserWord(control), nullptr);
}

}  // namespace display_control_test
