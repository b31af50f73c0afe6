// Dialogs: templates, modal runs with a driver and the default action, the
// owner's state, modeless dialogs and the dialog keyboard interface.
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <set>
#include <vector>

namespace user_dialogs_test {

namespace {

constexpr int kSettings = 700;

// Name label, name edit (the first tab stop), a check box, OK and Cancel.
const char kSettingsTemplate[] =
    "# Settings dialog used by the tests\n"
    "DIALOG 10 20 200 100 Settings\n"
    "100 STATIC 50000000 5 5 100 12 \"Name:\"\n"
    "101 EDIT 50010080 5 20 100 14\n"
    "102 BUTTON 50010003 5 40 100 14 Caf\xC3\xA9 mode\n"
    "1 BUTTON 50010001 5 60 40 14 OK\n"
    "2 BUTTON 50010000 50 60 40 14 Cancel\n";

// A dialog procedure is a plain function pointer and cannot capture anything, so the tests put
// their lambdas here and TestDialogProc forwards to them. The lambdas often refer to locals of a
// test and must not be called after it ends.
std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> g_dialog;
std::function<void(HWND, int)> g_drive;

// With no lambda set it answers FALSE, which tells the dialog that the message was not handled and
// default processing should go on.
INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return g_dialog ? g_dialog(dialog, message, wParam, lParam) : FALSE;
}

// An empty g_drive makes this a driver that does nothing, which is a different case from having no
// driver registered.
void Drive(HWND dialog, int templateId, void*)
{
    if (g_drive)
        g_drive(dialog, templateId);
}

// The buffer is zeroed and holds 127 characters plus the NUL, so longer text would be cut.
std::u16string ItemText(HWND dialog, int id)
{
    WCHAR buffer[128] = {};
    GetDlgItemTextW(dialog, id, buffer, 128);
    return buffer;
}

// Templates, logs and the driver are kept outside the fixture and would carry over from one test
// to the next, so they are reset both before and after each test.
class UserDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        StvClearDialogTemplates();
        StvClearModalDialogLog();
        StvClearMessageBoxLog();
        StvSetModalDialogDriver(Drive, nullptr);
        StvRegisterDialogTemplate(nullptr, kSettings, kSettingsTemplate);
        g_dialog = nullptr;
        g_drive = nullptr;
        // A window of the built-in STATIC class serves as the owner, so no class has to be
        // registered. It sits at 0,0, which lets item positions be worked out from the template
        // alone.
        owner_ = CreateWindowExW(0, u"STATIC", u"frame", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                 nullptr, nullptr, nullptr);
    }

    void TearDown() override
    {
        // The lambdas are dropped first because they may refer to locals of the test that has just
        // ended, while destroying windows below can still send messages to a dialog procedure.
        g_dialog = nullptr;
        g_drive = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        StvClearDialogTemplates();
        StvClearModalDialogLog();
        DestroyWindow(owner_);
    }

    // Returns only once the modal dialog is over, with the value given to EndDialog, or with -1
    // when the dialog could not be created.
    INT_PTR Run(int id = kSettings, LPARAM param = 0)
    {
        return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(id), owner_, TestDialogProc, param);
    }

    HWND owner_ = nullptr;
};

TEST_F(UserDialogs, ModalRunShowsTheDialogToTheDriverAndAnswersEndDialog)
{
    std::u16string okSaw;
    LPARAM initParam = 0;
    g_dialog = [&](HWND d, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            // The last argument of DialogBoxParamW arrives as lParam of WM_INITDIALOG.
            initParam = l;
            SetDlgItemTextW(d, 101, u"Preset");
            // TRUE asks the dialog to place the focus itself, which the driver later sees on the
            // edit control.
            return TRUE;
        }
        if (m == WM_COMMAND && LOWORD(w) == IDOK) {
            okSaw = ItemText(d, 101);
            EndDialog(d, 77);
            return TRUE;
        }
        return FALSE;
    };
    HWND seenDialog = nullptr;
    int seenId = 0;
    // Runs in the middle of the modal call, when the dialog is already shown and filled and the
    // owner is disabled. The expectations here describe that state, which is gone once Run
    // returns.
    g_drive = [&](HWND d, int id) {
        seenDialog = d;
        seenId = id;
        EXPECT_TRUE(IsWindowVisible(d));
        EXPECT_FALSE(IsWindowEnabled(owner_));
        EXPECT_EQ(GetParent(d), owner_);
        WCHAR caption[32] = {};
        GetWindowTextW(d, caption, 32);
        EXPECT_EQ(std::u16string(caption), u"Settings");
        EXPECT_EQ(ItemText(d, 100), u"Name:");
        EXPECT_EQ(ItemText(d, 101), u"Preset");
        // The template holds the accented letter as two UTF-8 bytes, and it must arrive as one
        // wide character.
        EXPECT_EQ(ItemText(d, 102), u"Caf\u00E9 mode");
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 101));  // the first tab stop
        char className[16] = {};
        GetClassNameA(d, className, 16);
        EXPECT_STREQ(className, "#32770");
        RECT r{};
        GetWindowRect(GetDlgItem(d, 1), &r);
        EXPECT_EQ(r.left, 15);  // owner at 0,0 + dialog 10 + item 5
        // The dialog's 20 plus the item's 60. Template units count as pixels here, with nothing
        // added for a frame or caption.
        EXPECT_EQ(r.top, 80);
        SetDlgItemTextW(d, 101, u"Changed");
        // The click sends the dialog a WM_COMMAND with IDOK. The lambda above then reads "Changed"
        // from the edit control and ends the dialog with 77.
        SendDlgItemMessageW(d, IDOK, BM_CLICK, 0, 0);
    };
    EXPECT_EQ(Run(kSettings, 0x55), 77);
    EXPECT_EQ(initParam, 0x55);
    EXPECT_EQ(seenId, kSettings);
    EXPECT_EQ(okSaw, u"Changed");
    // By the time Run returns, the dialog is destroyed and the owner is enabled and active again.
    EXPECT_FALSE(IsWindow(seenDialog));
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(GetActiveWindow(), owner_);
    ASSERT_EQ(StvModalDialogLogCount(), 1);
    StvModalDialogRecord record{};
    ASSERT_TRUE(StvGetModalDialogLog(0, &record));
    EXPECT_EQ(record.templateId, kSettings);
    EXPECT_EQ(record.result, 77);
    EXPECT_EQ(record.owner, owner_);
    // One run leaves one record, so index 1 is already past the end.
    EXPECT_FALSE(StvGetModalDialogLog(1, &record));
}

TEST_F(UserDialogs, WithoutADriverTheDefaultActionIsIdOk)
{
    // handleOk says whether the procedure calls EndDialog on IDOK, and withDriver whether a driver
    // that does nothing is registered.
    struct Case {
        const char* what;
        bool handleOk;
        bool withDriver;
        INT_PTR expected;
    };
    // Every row expects exactly one IDOK command. In the second row the procedure leaves the
    // dialog open, so the run answers IDOK itself. In the third the driver returns without ending
    // the dialog, and the default action still follows and gives 5.
    const Case cases[] = {
        {"procedure ends on IDOK", true, false, 5},
        {"procedure ignores IDOK", false, false, IDOK},
        {"driver that does nothing", true, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int okCommands = 0;
        g_dialog = [&](HWND d, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
            // The default action must look like a real press of the OK button, with a BN_CLICKED
            // code and the button's handle in lParam.
            if (m == WM_COMMAND && LOWORD(w) == IDOK && HIWORD(w) == BN_CLICKED) {
                ++okCommands;
                EXPECT_EQ(reinterpret_cast<HWND>(l), GetDlgItem(d, IDOK));
                if (c.handleOk)
                    EndDialog(d, 5);
                return TRUE;
            }
            return FALSE;
        };
        // Replaces the driver that SetUp registered, since two of the rows need none at all.
        StvSetModalDialogDriver(c.withDriver ? Drive : nullptr, nullptr);
        EXPECT_EQ(Run(), c.expected);
        EXPECT_EQ(okCommands, 1);
    }
}

TEST_F(UserDialogs, CloseCancelsThroughTheDialogProcedure)
{
    g_dialog = [](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
        // The driver sends only WM_CLOSE, so this command has to come from the dialog's default
        // handling of a message the procedure left alone.
        if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) {
            EndDialog(d, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    };
    g_drive = [](HWND d, int) { SendMessageW(d, WM_CLOSE, 0, 0); };
    // The default action would have answered IDOK, so getting IDCANCEL shows that the close
    // request ended the run.
    EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(UserDialogs, MissingOrBrokenTemplatesFail)
{
    bool driven = false;
    g_drive = [&](HWND, int) { driven = true; };
    // Cleared so that an error left by an earlier call cannot satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(Run(9999), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // A name that was never registered and a null template fail in the same way as an unknown
    // number.
    EXPECT_EQ(DialogBoxParamA(nullptr, "NoSuchDialog", owner_, TestDialogProc, 0), -1);
    EXPECT_EQ(DialogBoxParamW(nullptr, nullptr, owner_, TestDialogProc, 0), -1);

    // In order: nothing at all, only a comment, a header without its fourth number, a control
    // before any header, a style that is not hexadecimal, a control line that stops before its
    // height, an open quote, an unknown escape, a bad STYLE line and an unknown control class.
    const char* broken[] = {
        "",
        "# only a comment\n",
        "DIALOG 1 2 3 Settings\n",
        "5 BUTTON 0 0 0 1 1 first\n",
        "DIALOG 0 0 10 10 x\n5 BUTTON zz 0 0 1 1 t\n",
        "DIALOG 0 0 10 10 x\n5 BUTTON 0 0 0 1\n",
        "DIALOG 0 0 10 10 \"unterminated\n",
        "DIALOG 0 0 10 10 \"bad \\q escape\"\n",
        "DIALOG 0 0 10 10 x\nSTYLE nothex\n",
        "DIALOG 0 0 10 10 x\n5 NoSuchClass 0 0 0 1 1 t\n",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // Each text takes the place of the previous one under the same id.
        StvRegisterDialogTemplate(nullptr, 800, text);
        EXPECT_EQ(Run(800), -1);
    }
    // The failure has to come before the driver is called, and it must not leave the owner
    // disabled.
    EXPECT_FALSE(driven);
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(UserDialogs, TemplateTextKeepsQuotedSpacesEscapesAndNegativeIds)
{
    // The bare caption is trimmed at both ends, while quoted text keeps its outer spaces and has
    // its escapes turned into a tab, quotes and a backslash. The text also mixes CRLF line ends,
    // blank lines, a lower-case class name and styles with and without the 0x prefix.
    StvRegisterDialogTemplate(nullptr, 801,
                              "\r\n"
                              "DIALOG 0 0 50 50   Plain caption   \r\n"
                              "STYLE 0x50000000\r\n"
                              "\r\n"
                              "# labels share id -1\r\n"
                              "-1 STATIC 50000000 0 0 10 10 \"  two\\tparts \\\"q\\\" \\\\ \"\r\n"
                              "7 static 0x50000000 0 0 10 10 \"\"\r\n");
    HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(801), owner_, TestDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    // The STYLE line sets WS_CHILD and WS_VISIBLE, so the window given as owner becomes the real
    // parent and the dialog shows at once.
    EXPECT_EQ(GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD, WS_CHILD);
    EXPECT_EQ(GetParent(dialog), owner_);
    EXPECT_TRUE(IsWindowVisible(dialog));
    WCHAR caption[32] = {};
    GetWindowTextW(dialog, caption, 32);
    EXPECT_EQ(std::u16string(caption), u"Plain caption");
    EXPECT_EQ(ItemText(dialog, -1), u"  two\tparts \"q\" \\ ");
    // The id must come back as -1 and not as 65535, so it cannot be kept as an unsigned 16-bit
    // number.
    EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog, -1)), -1);
    ASSERT_NE(GetDlgItem(dialog, 7), nullptr);
    EXPECT_EQ(ItemText(dialog, 7), u"");
    DestroyWindow(dialog);
}

TEST_F(UserDialogs, InitDialogAnsweringFalseKeepsTheFocusOffTheItems)
{
    // Answering FALSE to WM_INITDIALOG means the procedure takes care of the focus, so the dialog
    // must not move it to the first tab stop.
    g_dialog = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
    HWND focus = nullptr;
    HWND dialog = nullptr;
    g_drive = [&](HWND d, int) {
        dialog = d;
        // Read inside the driver, because the dialog no longer exists once Run returns.
        focus = GetFocus();
    };
    Run();
    EXPECT_EQ(focus, dialog);
}

TEST_F(UserDialogs, EndDialogDuringInitSkipsTheDriver)
{
    g_dialog = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        // Ending the dialog this early must keep the value 9 and skip both the driver and the
        // default action.
        if (m == WM_INITDIALOG)
            EndDialog(d, 9);
        return FALSE;
    };
    bool driven = false;
    g_drive = [&](HWND, int) { driven = true; };
    EXPECT_EQ(Run(), 9);
    EXPECT_FALSE(driven);
    EXPECT_FALSE(EndDialog(owner_, 1));  // not a dialog
}

TEST_F(UserDialogs, MessagesPostedDuringInitArriveBeforeTheDriver)
{
    std::vector<std::string> order;
    g_dialog = [&](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        // Posted and not sent, so the message waits in the queue until WM_INITDIALOG has returned.
        if (m == WM_INITDIALOG)
            PostMessageW(d, WM_APP, 0, 0);
        if (m == WM_APP)
            order.push_back("posted");
        return FALSE;
    };
    g_drive = [&](HWND, int) { order.push_back("driver"); };
    Run();
    // The queue has to be emptied between the end of initialisation and the call to the driver.
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "driver"}));
}

TEST_F(UserDialogs, MessageResultReachesTheSender)
{
    g_dialog = [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_APP + 1) {
            // The return value of a dialog procedure only says whether it handled the message. The
            // answer meant for the sender is stored in DWLP_MSGRESULT, and TRUE makes the dialog
            // pass it on.
            SetWindowLongPtrW(d, DWLP_MSGRESULT, 1234);
            return TRUE;
        }
        return FALSE;
    };
    // Both start at values other than the expected ones, so a driver that never ran would be
    // noticed.
    LRESULT handled = 0, unhandled = -1;
    g_drive = [&](HWND d, int) {
        handled = SendMessageW(d, WM_APP + 1, 0, 0);
        unhandled = SendMessageW(d, WM_APP + 2, 0, 0);
        // Setting a window value answers the previous one, and the user slot of a new dialog
        // starts at 0.
        EXPECT_EQ(SetWindowLongPtrW(d, DWLP_USER, 88), 0);
        EXPECT_EQ(GetWindowLongPtrW(d, DWLP_USER), 88);
        EXPECT_EQ(GetWindowLongPtrW(d, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(TestDialogProc));
    };
    Run();
    EXPECT_EQ(handled, 1234);
    EXPECT_EQ(unhandled, 0);
}

TEST_F(UserDialogs, ADriverMayOpenAMessageBoxOwnedByTheDialog)
{
    HWND dialog = nullptr;
    g_drive = [&](HWND d, int) {
        dialog = d;
        // The box opens while the modal run is still going on. It returns without anyone pressing
        // a button, and the log shows Yes as the answer to a Yes/No question.
        MessageBoxW(d, u"Sure?", u"Settings", MB_YESNO);
    };
    Run();
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    StvGetMessageBoxLog(0, &box);
    EXPECT_EQ(box.owner, dialog);
    EXPECT_EQ(box.answer, IDYES);
}

TEST_F(UserDialogs, TemplatesRegisteredForAModuleComeBeforeGeneralOnes)
{
    // The handle is invented and serves only to tell one set of templates from another.
    const auto module = reinterpret_cast<HINSTANCE>(0x5000);
    StvRegisterDialogTemplate(nullptr, 802, "DIALOG 0 0 10 10 General\n");
    StvRegisterDialogTemplate(module, 802, "DIALOG 0 0 10 10 Specific\n");
    std::u16string caption;
    g_drive = [&](HWND d, int) {
        WCHAR text[32] = {};
        GetWindowTextW(d, text, 32);
        caption = text;
    };
    DialogBoxParamW(module, MAKEINTRESOURCEW(802), nullptr, TestDialogProc, 0);
    EXPECT_EQ(caption, u"Specific");
    // The program's own module has no template 802 of its own, so the one registered with a null
    // module is used.
    DialogBoxParamW(GetModuleHandleA(nullptr), MAKEINTRESOURCEW(802), nullptr, TestDialogProc, 0);
    EXPECT_EQ(caption, u"General");
    // Null text removes the module's entry, after which the same request falls back to the general
    // template.
    StvRegisterDialogTemplate(module, 802, nullptr);
    DialogBoxParamW(module, MAKEINTRESOURCEW(802), nullptr, TestDialogProc, 0);
    EXPECT_EQ(caption, u"General");
}

TEST_F(UserDialogs, ModuleTemplatesAnswerTheSameEachRunAndFollowAReplacedResource)
{
    std::u16string caption;
    std::u16string item;
    // Copies the texts out while the dialog is open, so they can be compared after the run.
    g_drive = [&](HWND d, int) {
        WCHAR text[32] = {};
        GetWindowTextW(d, text, 32);
        caption = text;
        item = ItemText(d, 7);
    };
    const char first[] = "DIALOG 0 0 40 20 \"First one\"\n7 STATIC 50000000 1 1 10 10 \"seven\"\n";
    // The resource name "dialog/806" is what a request for template 806 finds. The length leaves
    // out the literal's closing NUL.
    StvRegisterResourceData(nullptr, "dialog/806", first, sizeof first - 1);
    for (int run = 0; run < 3; ++run) {
        // Cleared in each round so that text left by the previous run cannot pass for a new
        // result.
        caption.clear();
        item.clear();
        DialogBoxParamW(nullptr, MAKEINTRESOURCEW(806), owner_, TestDialogProc, 0);
        EXPECT_EQ(caption, u"First one");
        EXPECT_EQ(item, u"seven");
    }
    const char second[] = "DIALOG 0 0 40 20 Second\n7 STATIC 50000000 1 1 10 10 eight\n";
    // Same name, new content: a parsed template kept from the earlier runs must not be used again.
    StvRegisterResourceData(nullptr, "dialog/806", second, sizeof second - 1);
    DialogBoxParamW(nullptr, MAKEINTRESOURCEW(806), owner_, TestDialogProc, 0);
    EXPECT_EQ(caption, u"Second");
    EXPECT_EQ(item, u"eight");

    // A broken resource fails on every run, not only the first.
    const char broken[] = "DIALOG 0 0 40 20 x\n7 STATIC zz 1 1 10 10 t\n";
    StvRegisterResourceData(nullptr, "dialog/806", broken, sizeof broken - 1);
    for (int run = 0; run < 2; ++run) {
        // Reset in each round, so the second run has to report the error by itself.
        SetLastError(0);
        EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(806), owner_, TestDialogProc, 0), -1);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // Null data removes the resource. The error changes from a template that cannot be read to one
    // that does not exist.
    StvRegisterResourceData(nullptr, "dialog/806", nullptr, 0);
    SetLastError(0);
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(806), owner_, TestDialogProc, 0), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(UserDialogs, ModelessDialogsAnswerTheDialogKeys)
{
    StvRegisterDialogTemplate(nullptr, 803,
                              "DIALOG 0 0 200 100 Find\n"
                              "STYLE 90C80000\n"  // WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU
                              "101 EDIT 50010080 5 20 100 14\n"
                              "102 BUTTON 50010003 5 40 100 14 Whole word\n"
                              "1 BUTTON 50010001 5 60 40 14 OK\n"
                              "2 BUTTON 50010000 50 60 40 14 Cancel\n");
    // The ids of the clicked buttons, in order. The procedure only records them and never ends the
    // dialog, so several keys can be tried on one window.
    std::vector<WORD> commands;
    g_dialog = [&](HWND, UINT m, WPARAM w, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG)
            return TRUE;
        if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED)
            commands.push_back(LOWORD(w));
        return FALSE;
    };
    HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(803), owner_, TestDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));
    HWND edit = GetDlgItem(dialog, 101);
    EXPECT_EQ(GetFocus(), edit);

    // Builds a key press aimed at the given window and offers it to the dialog. The answer tells
    // whether the dialog used the message up.
    auto key = [&](HWND target, WPARAM vk) {
        MSG msg{target, WM_KEYDOWN, vk, 0, 0, {0, 0}};
        return IsDialogMessageW(dialog, &msg);
    };
    // Return presses the default button even though the focus is in the edit control, and Escape
    // counts as Cancel.
    EXPECT_TRUE(key(edit, VK_RETURN));
    EXPECT_TRUE(key(edit, VK_ESCAPE));
    EXPECT_EQ(commands, (std::vector<WORD>{IDOK, IDCANCEL}));
    // The order is edit, check box, OK, Cancel, so one Tab reaches the check box and three more
    // return to the edit control.
    EXPECT_TRUE(key(edit, VK_TAB));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 102));
    EXPECT_TRUE(key(GetFocus(), VK_TAB));
    EXPECT_TRUE(key(GetFocus(), VK_TAB));
    EXPECT_TRUE(key(GetFocus(), VK_TAB));
    EXPECT_EQ(GetFocus(), edit);  // round the tab order
    EXPECT_FALSE(key(owner_, VK_RETURN));  // not the dialog's

    // For a modeless dialog EndDialog only hides the window. It still exists afterwards and has to
    // be destroyed by its creator.
    EXPECT_TRUE(EndDialog(dialog, 3));
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_TRUE(IsWindow(dialog));
    DestroyWindow(dialog);
}

// A child dialog that is a control parent (a property sheet's page) lends
// its controls to the tab order in its place; a hidden one lends none.
TEST_F(UserDialogs, TabReachesTheControlsOfAShownControlParentPage)
{
    StvRegisterDialogTemplate(nullptr, 804,
                              "DIALOG 0 0 200 120 Sheet\n"
                              "STYLE 90C80000\n"
                              "1 BUTTON 50010001 5 100 40 14 OK\n"
                              "2 BUTTON 50010000 50 100 40 14 Cancel\n");
    StvRegisterDialogTemplate(nullptr, 805,
                              "DIALOG 0 0 190 90 Page\n"
                              "STYLE 50000000\n"  // WS_CHILD | WS_VISIBLE
                              "201 EDIT 50010080 5 5 100 14\n"
                              "202 EDIT 50010080 5 25 100 14\n");
    g_dialog = [&](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG ? TRUE : FALSE; };
    HWND sheet = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(804), owner_, TestDialogProc, 0);
    ASSERT_NE(sheet, nullptr);
    // The sheet is passed as owner and becomes the real parent, because the page's style has
    // WS_CHILD.
    HWND page = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(805), sheet, TestDialogProc, 0);
    ASSERT_NE(page, nullptr);
    // Added after creation, since the template text has no extended style. This is the flag that
    // opens the page's controls to the sheet's tab order.
    SetWindowLongW(page, GWL_EXSTYLE, GetWindowLongW(page, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    // The key is always offered to the sheet, even while the focus is on a control inside the
    // page.
    auto tab = [&]() {
        MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
        return IsDialogMessageW(sheet, &msg);
    };
    SetFocus(GetDlgItem(sheet, IDCANCEL));
    // Four presses must reach four different controls, which shows that none is skipped or visited
    // twice. A set leaves the exact order open.
    std::set<HWND> reached;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(tab());
        reached.insert(GetFocus());
    }
    EXPECT_EQ(reached, (std::set<HWND>{GetDlgItem(sheet, IDOK), GetDlgItem(sheet, IDCANCEL),
                                       GetDlgItem(page, 201), GetDlgItem(page, 202)}));
    // The page hidden: Tab goes round the sheet's own buttons alone.
    ShowWindow(page, SW_HIDE);
    // With only two buttons left the order is fixed, so each step is checked by itself.
    SetFocus(GetDlgItem(sheet, IDOK));
    EXPECT_TRUE(tab());
    EXPECT_EQ(GetFocus(), GetDlgItem(sheet, IDCANCEL));
    EXPECT_TRUE(tab());
    EXPECT_EQ(GetFocus(), GetDlgItem(sheet, IDOK));
    // The page is a child of the sheet and goes with it.
    DestroyWindow(sheet);
}

TEST_F(UserDialogs, DialogItemHelpersWorkOnControls)
{
    HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(kSettings), owner_, TestDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    struct IntCase {
        const char16_t* text;
        BOOL isSigned;
        UINT value;
        BOOL ok;
    };
    // Blanks around the number are accepted, but a trailing letter or an empty text is not.
    // 4294967295 is the largest unsigned value and one more fails. 2147483648 is one above the
    // signed maximum, and a minus sign needs the signed form. A failed reading gives 0.
    const IntCase ints[] = {
        {u"42", FALSE, 42, TRUE},         {u"  -17 ", TRUE, static_cast<UINT>(-17), TRUE},
        {u"-17", FALSE, 0, FALSE},        {u"4294967295", FALSE, 4294967295u, TRUE},
        {u"4294967296", FALSE, 0, FALSE}, {u"2147483648", TRUE, 0, FALSE},
        {u"12a", FALSE, 0, FALSE},        {u"", FALSE, 0, FALSE},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        SetDlgItemTextW(dialog, 101, c.text);
        // Neither TRUE nor FALSE, so a call that leaves the flag unwritten is noticed.
        BOOL ok = -1;
        EXPECT_EQ(GetDlgItemInt(dialog, 101, &ok, c.isSigned), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    // The value travels as unsigned, and the last argument decides that it is written as -5 and
    // not as 4294967291.
    SetDlgItemInt(dialog, 101, static_cast<UINT>(-5), TRUE);
    EXPECT_EQ(ItemText(dialog, 101), u"-5");

    EXPECT_EQ(IsDlgButtonChecked(dialog, 102), static_cast<UINT>(BST_UNCHECKED));
    SendDlgItemMessageW(dialog, 102, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 102), static_cast<UINT>(BST_CHECKED));
    EXPECT_TRUE(CheckDlgButton(dialog, 102, BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 102), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_FALSE(CheckDlgButton(dialog, 999, BST_CHECKED));
    EXPECT_EQ(GetDlgItem(dialog, 999), nullptr);
    // Read right after the failed lookup, before another call can change the last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));
    // Starts with an x so the test can tell an emptied buffer from one left untouched when the
    // control does not exist.
    WCHAR buffer[8] = {u'x'};
    EXPECT_EQ(GetDlgItemTextW(dialog, 999, buffer, 8), 0u);
    EXPECT_EQ(buffer[0], 0);

    RECT r{1, 2, 3, 4};
    EXPECT_TRUE(MapDialogRect(dialog, &r));
    // The mapping leaves the rectangle as it is, in line with template units counting as pixels.
    EXPECT_EQ(r.right, 3);
    DestroyWindow(dialog);
}

}  // namespace

}  // namespace user_dialogs_test
