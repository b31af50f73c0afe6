// The program's continue/retry box: the engine's message boxes of that kind
// open it, and its two buttons answer retry or continue.
#include <gtest/gtest.h>

#include <string>

#include "mfc/afxwin.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace continue_retry_box_test {

namespace {

// Opens the box through StvMessageBox while a driver plays the user: it copies the text of item
// 1127 and then sends one button command. The dialog comes from the resource library, so the
// library handle is replaced for the case and put back at the end. The driver object lives only
// for one round of the loop, so each round installs its own.
struct RetryDriver {
    int command;
    std::string shownText;
};

void DriveRetryBox(HWND dialog, int, void* user)
{
    auto* driver = static_cast<RetryDriver*>(user);
    char text[128] = "";
    GetDlgItemTextA(dialog, 1127, text, sizeof text);
    driver->shownText = text;
    SendMessageA(dialog, WM_COMMAND, WPARAM(driver->command), 0);
}

}  // namespace

TEST(ContinueRetryBox, AnswersRetryOrContinueFromItsButtons)
{
    HMODULE saved = ResourceLibraryHandle;
    ResourceLibraryHandle = LoadLibraryA("VISTELRES.DLL");
    ASSERT_NE(ResourceLibraryHandle, nullptr);
    AfxSetResourceHandle(ResourceLibraryHandle);
    StvClearMessageBoxLog();
    struct Case {
        int command;
        int answer;
    };
    // The button ids are not the answers: IDOK comes back as IDRETRY and IDCANCEL as IDCONTINUE.
    for (const Case c : {Case{IDOK, IDRETRY}, Case{IDCANCEL, IDCONTINUE}}) {
        RetryDriver driver{c.command, ""};
        StvSetModalDialogDriver(DriveRetryBox, &driver);
        EXPECT_EQ(StvMessageBox(nullptr, 9, 7937), c.answer);
        EXPECT_EQ(driver.shownText, "1.0");
    }
    EXPECT_EQ(StvMessageBoxLogCount(), 0) << "the dialog, not a message box";
    // The installed pointer refers to a loop variable that no longer exists, so it is taken out
    // before anything else can open a dialog.
    StvSetModalDialogDriver(nullptr, nullptr);
    AfxSetResourceHandle(nullptr);
    FreeLibrary(ResourceLibraryHandle);
    ResourceLibraryHandle = saved;
}

}  // namespace continue_retry_box_test
