// The missing-font question where nobody sees or steers it: answered as the
// shipped dialog's own headless run answers it, without the dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "stv/library/missing_font_dialog.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace missing_font_question_test {

namespace {

void DoNothing(HWND, int, void*) {}

int TopLevelCount()
{
    int count = 0;
    EnumWindows([](HWND, LPARAM counter) -> BOOL { ++*reinterpret_cast<int*>(counter); return TRUE; },
                reinterpret_cast<LPARAM>(&count));
    return count;
}

// Every top-level window gone, and whatever their ends posted (a quit
// among it) taken off the queue: nothing left that could see a dialog.
void DestroyEveryTopLevelWindow()
{
    std::vector<HWND> windows;
    EnumWindows([](HWND window, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows)
        DestroyWindow(window);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

std::string Log()
{
    std::string text;
    for (int i = 0; i < StvModalDialogLogCount(); ++i) {
        StvModalDialogRecord record{};
        EXPECT_TRUE(StvGetModalDialogLog(i, &record));
        text += std::to_string(record.templateId) + ":" + std::to_string(record.result) + ":" +
                std::to_string(reinterpret_cast<uintptr_t>(record.owner)) + " ";
    }
    return text;
}

class MissingFontQuestion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        StvRegisterDialogTemplate(nullptr, kMissingFontDialog, nullptr);
        StvClearModalDialogLog();
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        StvClearModalDialogLog();
    }
};

}  // namespace

TEST_F(MissingFontQuestion, UnseenItKeepsTheFontByItsNameAsTheShippedDialogRunHeadlessDoes)
{
    // A driver that does nothing makes the shipped dialog run: built from
    // its template, ended by its OK button over the choice it starts with.
    StvSetModalDialogDriver(DoNothing, nullptr);
    EXPECT_EQ(AskMissingFont("Qwertzuiop Nowhere Sans"), kMissingFontAddByName);
    const std::string run = Log();
    EXPECT_EQ(run, std::to_string(kMissingFontDialog) + ":" + std::to_string(kMissingFontAddByName) + ":0 ");

    // Without the driver nobody sees the question: the same answer, noted
    // as that run was, and no window built. This binary's shared services
    // keep windows of their own, and where a window stands every question is
    // a dialog run; a child process without them is a process nobody sees.
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_EXIT(
        {
            DestroyEveryTopLevelWindow();
            bool same = TopLevelCount() == 0;
            StvClearModalDialogLog();
            same = same && StvAnswerUnseenModalDialog(ResourceLibraryHandle, kMissingFontDialog,
                                                      kMissingFontAddByName);
            same = same && Log() == run;
            StvClearModalDialogLog();
            same = same && AskMissingFont("Qwertzuiop Nowhere Sans") == kMissingFontAddByName;
            same = same && AskMissingFont(nullptr) == kMissingFontAddByName;
            same = same && Log() == run + run && TopLevelCount() == 0;
            std::_Exit(same ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MissingFontQuestion, AQuestionAWindowCouldSeeIsStillTheDialog)
{
    HWND window = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    int runs = 0;
    StvSetModalDialogDriver(
        [](HWND dialog, int templateId, void* user) {
            if (templateId != kMissingFontDialog)
                return;
            ++*static_cast<int*>(user);
            CheckDlgButton(dialog, kMissingFontAddByName, BST_UNCHECKED);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        },
        &runs);
    EXPECT_EQ(AskMissingFont("Qwertzuiop Nowhere Sans"), kMissingFontChoose);
    EXPECT_EQ(runs, 1);
    StvSetModalDialogDriver(nullptr, nullptr);
    StvClearModalDialogLog();
    // No driver, but a window stands: the dialog is built and run.
    EXPECT_EQ(AskMissingFont("Qwertzuiop Nowhere Sans"), kMissingFontAddByName);
    EXPECT_EQ(Log(), std::to_string(kMissingFontDialog) + ":" + std::to_string(kMissingFontAddByName) + ":0 ");
    DestroyWindow(window);
}

}  // namespace missing_font_question_test
