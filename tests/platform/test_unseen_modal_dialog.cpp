// A modal dialog that nobody could see or steer, answered without being
// built: noted as its headless run is, and left to a real run whenever
// anything could see it, steer it or be reached by it.
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <string>

namespace unseen_modal_dialog_test {

namespace {

// The number comes back in the resource name "dialog/807" and in the expected log text, which have
// to follow any change here.
constexpr int kQuestion = 807;
constexpr int kKeepItem = 10;
// Neither result equals IDOK or IDCANCEL, so the value a run returns tells which branch of
// QuestionProc ended it.
constexpr INT_PTR kKept = 21;
constexpr INT_PTR kNotKept = 22;

// A label, a check box (the first tab stop), OK and Cancel.
const char kQuestionTemplate[] =
    "DIALOG 0 0 300 120 Question\n"
    "-1 STATIC 50000000 5 5 200 14 \"Keep it?\"\n"
    "10 BUTTON 50010003 5 30 200 14 Keep\n"
    "1 BUTTON 50010001 5 60 60 20 OK\n"
    "2 BUTTON 50010000 80 60 60 20 Cancel\n";

// Checks the box as it starts; OK answers whether it is still checked.
INT_PTR CALLBACK QuestionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // This check makes OK answer kKept (21); with the box clear the same button would answer
        // kNotKept (22).
        CheckDlgButton(dialog, kKeepItem, BST_CHECKED);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(dialog, IsDlgButtonChecked(dialog, kKeepItem) == BST_CHECKED ? kKept : kNotKept);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    default: break;
    }
    return FALSE;
}

// Counts through the LPARAM because a lambda used as a Windows callback cannot capture. It returns
// TRUE each time, as FALSE would stop the enumeration at the first window.
int TopLevelCount()
{
    int count = 0;
    EnumWindows([](HWND, LPARAM counter) -> BOOL { ++*reinterpret_cast<int*>(counter); return TRUE; },
                reinterpret_cast<LPARAM>(&count));
    return count;
}

// Writes each record as template, result and owner with a space after it: 807 ended by 21 without
// an owner gives "807:21:0 ". Whole logs can then be compared, or joined, as plain strings.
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

// Serves only as a driver that is not null; that one is set at all is what the test needs.
void DoNothing(HWND, int, void*) {}

class UnseenModalDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Templates, log and driver are not part of the fixture, so both SetUp and TearDown reset
        // them to keep one test's leftovers out of the next.
        StvClearDialogTemplates();
        StvClearModalDialogLog();
        StvSetModalDialogDriver(nullptr, nullptr);
        // The size leaves out the literal's closing zero, which is not part of the template text.
        StvRegisterResourceData(nullptr, "dialog/807", kQuestionTemplate, sizeof kQuestionTemplate - 1);
        // A window left standing by another test would itself keep a run from being answered
        // unseen, so the tests do not start with one.
        ASSERT_EQ(TopLevelCount(), 0);
    }
    void TearDown() override
    {
        StvRegisterResourceData(nullptr, "dialog/807", nullptr, 0);
        StvClearDialogTemplates();
        StvClearModalDialogLog();
        StvSetModalDialogDriver(nullptr, nullptr);
    }
    static INT_PTR Run() { return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kQuestion), nullptr, QuestionProc, 0); }
    // Nothing answered unseen: the log is as it was.
    static void ExpectLeftToTheDialog(const char* what)
    {
        SCOPED_TRACE(what);
        // Compares with the log as it stood, not with an empty one, so the check holds whatever
        // was noted earlier.
        const std::string before = Log();
        EXPECT_FALSE(StvAnswerUnseenModalDialog(nullptr, kQuestion, kKept));
        EXPECT_EQ(Log(), before);
    }
};

}  // namespace

TEST_F(UnseenModalDialog, AnUnseenRunIsNotedAsTheHeadlessRunItStandsFor)
{
    // The headless run: built, offered its paints, ended by OK over the
    // box it checked, destroyed.
    EXPECT_EQ(Run(), kKept);
    const std::string run = Log();
    EXPECT_EQ(run, "807:21:0 ");
    EXPECT_EQ(TopLevelCount(), 0);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);

    // Emptied so that the unseen answer's log can be compared as a whole with the one kept from
    // the real run.
    StvClearModalDialogLog();
    EXPECT_TRUE(StvAnswerUnseenModalDialog(nullptr, kQuestion, kKept));
    EXPECT_EQ(Log(), run);
    EXPECT_EQ(TopLevelCount(), 0);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);

    // Again and again: each answer is one more run noted.
    EXPECT_TRUE(StvAnswerUnseenModalDialog(nullptr, kQuestion, kKept));
    EXPECT_EQ(Run(), kKept);
    // Two unseen answers and one real run leave three equal records, so the log does not tell the
    // two kinds apart.
    EXPECT_EQ(Log(), run + run + run);
}

// Sets up one obstacle at a time and takes it away before the next. One left behind would make the
// later cases pass for the wrong reason.
TEST_F(UnseenModalDialog, ARunThatCouldBeSeenOrSteeredIsLeftToTheDialog)
{
    StvSetModalDialogDriver(DoNothing, nullptr);
    ExpectLeftToTheDialog("a driver plays the user");
    StvSetModalDialogDriver(nullptr, nullptr);

    HWND window = CreateWindowExW(0, u"STATIC", u"frame", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ExpectLeftToTheDialog("another window stands");
    DestroyWindow(window);

    MSG msg{};
    ASSERT_TRUE(PostMessageW(nullptr, WM_USER + 5, 0, 0));
    ExpectLeftToTheDialog("a message waits in the queue");
    // Empties the queue, or the posted message would still be the obstacle in the cases below.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }

    PostQuitMessage(3);
    ExpectLeftToTheDialog("a quit waits");
    // Removing WM_QUIT with PeekMessageW also ends the pending quit.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }

    // A minute is far longer than the test takes, so the timer does not fire; that it exists is
    // enough.
    const UINT_PTR timer = SetTimer(nullptr, 0, 60000, nullptr);
    ASSERT_NE(timer, 0u);
    ExpectLeftToTheDialog("a timer runs");
    KillTimer(nullptr, timer);

    // The hook passes everything on unchanged; it counts only because it is installed on this
    // thread.
    HHOOK hook = SetWindowsHookExW(
        WH_MSGFILTER, [](int code, WPARAM w, LPARAM l) -> LRESULT { return CallNextHookEx(nullptr, code, w, l); },
        nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    ExpectLeftToTheDialog("a hook would hear the run");
    UnhookWindowsHookEx(hook);

    StvHookNextWindowCreation([](HWND, void*) {}, nullptr);
    ExpectLeftToTheDialog("the next window is awaited");
    StvHookNextWindowCreation(nullptr, nullptr);

    // The module's own resource is still registered meanwhile, so it is the second template under
    // the same id that makes the difference.
    StvRegisterDialogTemplate(nullptr, kQuestion, "DIALOG 0 0 40 20 Other\n1 BUTTON 50010001 1 1 10 10 OK\n");
    ExpectLeftToTheDialog("a template registered in the module's place");
    StvRegisterDialogTemplate(nullptr, kQuestion, nullptr);

    StvRegisterResourceData(nullptr, "dialog/807", nullptr, 0);
    ExpectLeftToTheDialog("no template");
    const char unknown[] = "DIALOG 0 0 40 20 x\n7 NOSUCHCLASS 50000000 1 1 10 10 t\n";
    StvRegisterResourceData(nullptr, "dialog/807", unknown, sizeof unknown - 1);
    ExpectLeftToTheDialog("an item of a class nobody registered");
    // The real run cannot build this dialog either and answers -1, the failure value of
    // DialogBoxParamW.
    EXPECT_EQ(Run(), -1);
    StvRegisterResourceData(nullptr, "dialog/807", kQuestionTemplate, sizeof kQuestionTemplate - 1);

    // With all of that gone, the run is unseen again.
    EXPECT_EQ(TopLevelCount(), 0);
    EXPECT_TRUE(StvAnswerUnseenModalDialog(nullptr, kQuestion, kKept));
    // Exactly one record: neither the refused answers nor the run that failed with -1 left
    // anything in the log.
    EXPECT_EQ(Log(), "807:21:0 ");
}

}  // namespace unseen_modal_dialog_test
