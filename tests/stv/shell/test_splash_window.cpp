// The splash window and the About box: as large as their pictures, the
// splash without its OK button and deaf to clicks, the About box closed by
// any click and opening the web page from its link areas, its version shown.
#include "stv/shell/splash_window.h"

#include <gtest/gtest.h>

#include <string>

#include "velmar/util/app_globals.h"
#include "win32/shellapi.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace splash_window_test {
namespace {

// Carries data both ways between a test and ClickAbout: click and clickLink go in, the other
// fields come out. okButton starts true, so a false afterwards also proves that the driver ran.
struct Script {
    POINT click{0, 0};
    bool clickLink = false;
    std::string version;
    bool okButton = true;
    RECT client{0, 0, 0, 0};  // the dialog on the screen
};

// Runs as the modal dialog driver while ShowSplashWindow is still inside the About box. All
// reading comes before the click, because the click closes the dialog and its controls are then
// gone.
void ClickAbout(HWND dialog, int templateId, void* user)
{
    auto* script = static_cast<Script*>(user);
    if (templateId != kSplashDialogId)
        return;
    char text[64] = {};
    GetDlgItemTextA(dialog, 102, text, sizeof text);
    script->version = text;
    script->okButton = GetDlgItem(dialog, IDOK) != nullptr;
    // Takes the whole window with its frame, despite the field's name, which is why the size
    // checks add the frame twice to 400 and 250.
    GetWindowRect(dialog, &script->client);
    POINT at = script->click;
    if (script->clickLink) {
        // Aims at the middle of the first link's rectangle, so the test holds no coordinates of
        // its own that a new picture would spoil.
        const RECT link = GetSplashRecord().firstLink;
        at = POINT{(link.left + link.right) / 2, (link.top + link.bottom) / 2};
    }
    SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

class SplashWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ResourceLibraryHandle) {
            ASSERT_TRUE(LoadResourceLibrary());
        }
        StvClearShellExecuteLog();
        StvClearModalDialogLog();
    }
    void TearDown() override
    {
        // The driver was given the address of a Script local to the test body. It must be unset
        // here, or a later dialog would write through a dead pointer.
        StvSetModalDialogDriver(nullptr, nullptr);
        // Closes a splash window that a failed ASSERT left open, since SplashWindow is global and
        // would reach the next test.
        ShowSplashWindow(nullptr, kSplashClose, 0);
        StvClearShellExecuteLog();
    }
};

}  // namespace
}  // namespace splash_window_test

using splash_window_test::SplashWindows;

TEST_F(SplashWindows, AClickOutsideTheLinksClosesTheAboutBoxWithoutOpeningThePage)
{
    splash_window_test::Script script;
    script.click = POINT{300, 20};
    StvSetModalDialogDriver(splash_window_test::ClickAbout, &script);
    ShowSplashWindow(nullptr, kAboutBox, 0);
    ASSERT_EQ(StvModalDialogLogCount(), 1);
    StvModalDialogRecord record{};
    StvGetModalDialogLog(0, &record);
    EXPECT_EQ(record.result, IDOK);
    EXPECT_EQ(StvShellExecuteLogCount(), 0);
    EXPECT_FALSE(script.version.empty());
    EXPECT_FALSE(script.okButton);
    // As large as the picture with the dialog's frame around it.
    EXPECT_EQ(script.client.right - script.client.left, 400 + 2 * GetSystemMetrics(SM_CXDLGFRAME));
    EXPECT_EQ(script.client.bottom - script.client.top, 250 + 2 * GetSystemMetrics(SM_CYDLGFRAME));
}

TEST_F(SplashWindows, AClickOnALinkOpensTheWebPageFirst)
{
    splash_window_test::Script script;
    script.clickLink = true;
    // ShellExecute reports success by a value above 32, so 33 is the smallest answer that counts
    // as opened.
    StvPushShellExecuteAnswer(33);
    StvSetModalDialogDriver(splash_window_test::ClickAbout, &script);
    ShowSplashWindow(nullptr, kAboutBox, 0);
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    StvShellExecuteRecord opened{};
    StvGetShellExecuteLog(0, &opened);
    EXPECT_STREQ(opened.file, "https://example.org/stavio");
}

TEST_F(SplashWindows, TheSplashWindowHasNoButtonAndIgnoresClicks)
{
    ShowSplashWindow(nullptr, kSplashOpen, 0);
    ASSERT_NE(SplashWindow, nullptr);
    EXPECT_EQ(GetDlgItem(SplashWindow, IDOK), nullptr);
    EXPECT_EQ(GetDlgItem(SplashWindow, 102), nullptr);
    SendMessageA(SplashWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    SendMessageA(SplashWindow, WM_MOUSEMOVE, 0, MAKELPARAM(20, 180));
    EXPECT_EQ(SendMessageA(SplashWindow, WM_SETCURSOR, 0, 0), 0) << "no hand over the splash";
    EXPECT_TRUE(IsWindow(SplashWindow));
    EXPECT_EQ(StvShellExecuteLogCount(), 0);
    // Closing resets the global to null, so the handle is kept to check that the window itself is
    // gone too.
    HWND splash = SplashWindow;
    ShowSplashWindow(nullptr, kSplashClose, 0);
    EXPECT_EQ(SplashWindow, nullptr);
    EXPECT_FALSE(IsWindow(splash));
    ShowSplashWindow(nullptr, 7, 0);  // no such action
    EXPECT_EQ(SplashWindow, nullptr);
}
