// Control tables: a toolbar made from its entries with image indices for its
// buttons only, tips taken from a string's parts and handed to the tool-tip
// request cut to its buffer, toolbar buttons enabled through the dialog,
// and entries whose controls do not exist kept without a window.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "kinetica/toolkit/control_tables.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace test_control_tables {

namespace kn = kinetica;

constexpr int kTemplate = 9132;
constexpr int kToolbar = 500;
constexpr int kFirst = 501;
constexpr int kSecond = 502;
// "None|Current|Light|Standard|Heavy|Dotted 8th, 16th"
constexpr int kTipString = 221;

// Only controls 20 and 1 exist in the template. The toolbar 500 therefore has to be created during
// registration, and entry 77 finds no control.
const char* const kTemplateText =
    "DIALOG 0 0 300 200 Tables\n"
    "STYLE 0x90C80880\n"
    "20 Edit 0x50010000 10 60 100 20 \"\"\n"
    "1 BUTTON 0x50010001 200 150 80 24 \"OK\"\n";

// The entries flagged kSpecToolbarButton become items of the toolbar and get no record of their
// own, so six entries yield three records: 500, 20 and 77. The empty entry ends the table, as the
// registration is handed no count. The separator has id 0 too, so an id of 0 alone does not mark
// the end.
const kn::ControlSpec kTable[] = {
    {20, 0, kn::kKindStaticText, kn::kRecordAnchorRight, 0, 0},
    {kToolbar, 0, kn::kKindToolbar, kn::kSpecToolbarWraps, 0, kTipString},
    {kFirst, 0, kn::kKindPushButton, kn::kSpecToolbarButton, 0, 0},
    {0, 0, kn::kKindSeparator, kn::kSpecToolbarButton, 0, 0},
    {kSecond, 0, kn::kKindPushButton, kn::kSpecToolbarButton, 0, 0},
    {77, 0, kn::kKindGroupBox, 0, 0, 0},
    {},
};

std::function<void(HWND)> g_step;
int g_tipEventsHeard = 0;
kn::PluginDialog g_dialog;

// A modal run does not return to the test until the dialog closes, so the checks are run from this
// hook while the dialog is open.
void Drive(HWND dialog, int, void*)
{
    if (g_step)
        g_step(dialog);
}

INT_PTR Handler(kn::DialogEvent& event)
{
    if (event.eventClass == kn::kClassWindow && event.kind == kn::kEventOpened) {
        // The window has to be known before the controls are registered, since registration
        // receives just the dialog and the table and must find or create the controls in that
        // window.
        kn::SetDialogWindow(*event.dialog, event.message.hwnd);
        kn::RegisterDialogControls(*event.dialog, kTable);
        return TRUE;
    }
    if (event.eventClass == kn::kClassWindow && event.kind == kn::kEventDestroyed) {
        kn::ResetPluginDialog(*event.dialog);
        return 0;
    }
    // The message is tested first because lParam points to an NMHDR only for WM_NOTIFY; the cast
    // must not be reached for other messages.
    if (event.message.message == WM_NOTIFY &&
        reinterpret_cast<const NMHDR*>(event.message.lParam)->code == TTN_GETDISPINFOA)
        ++g_tipEventsHeard;
    if (event.eventClass == kn::kClassControl && kn::EventControlId(event) == IDOK) {
        kn::ClosePluginDialog(*event.dialog);
        return TRUE;
    }
    return 0;
}

class ControlTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        StvRegisterDialogTemplate(nullptr, kTemplate, kTemplateText);
        StvSetModalDialogDriver(Drive, nullptr);
        g_tipEventsHeard = 0;
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        StvRegisterDialogTemplate(nullptr, kTemplate, nullptr);
        g_step = nullptr;
        // g_dialog is shared by the tests, so its records must not survive into the next one.
        kn::ReleasePluginDialog(g_dialog);
    }
    // Runs a step inside the open dialog and then presses OK, which Handler answers by closing it;
    // without that the modal run would not end. A failing ASSERT inside a step returns from the
    // step alone, so OK is still pressed. The window is checked first because a step may have
    // closed the dialog itself.
    void Run(std::function<void(HWND)> step)
    {
        g_step = [step](HWND dialog) {
            step(dialog);
            if (IsWindow(dialog))
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
        };
        kn::RunPluginDialog(g_dialog, kTemplate, Handler, nullptr, nullptr);
    }
    // Plays the part of the tool-tip control: it sends the dialog the request for a command's text
    // and reads the answer from the same structure. EXPECT is used because ASSERT cannot return
    // from a function with a result.
    static std::string AskTip(HWND dialog, HWND toolbar, int command)
    {
        NMTTDISPINFOA request{};
        request.hdr = NMHDR{toolbar, UINT_PTR(command), TTN_GETDISPINFOA};
        SendMessageA(dialog, WM_NOTIFY, 0, LPARAM(&request));
        EXPECT_NE(request.uFlags & TTF_DI_SETITEM, 0u) << "the toolbar keeps the text";
        // The text may lie in the buffer inside request, so it is copied into a string before
        // request goes out of scope.
        return request.lpszText ? request.lpszText : "";
    }
};

TEST_F(ControlTables, AToolbarNumbersOnlyItsButtonsPicturesAndTakesItsTipsFromTheStringsParts)
{
    Run([&](HWND dialog) {
        ASSERT_EQ(g_dialog.controls.size(), 3u) << "the toolbar first, then the other entries";
        const kn::ControlRecord& toolbar = g_dialog.controls[0];
        EXPECT_EQ(toolbar.kind, kn::kKindToolbar);
        EXPECT_EQ(toolbar.flags, kn::kSpecToolbarWraps | kn::kRecordToolbar);
        ASSERT_NE(toolbar.window, nullptr);
        EXPECT_EQ(GetDlgItem(dialog, kToolbar), toolbar.window);
        EXPECT_NE(GetWindowLongA(toolbar.window, GWL_STYLE) & TBSTYLE_WRAPABLE, 0);
        ASSERT_EQ(toolbar.items.size(), 4u);
        const struct {
            int id;
            kn::ControlKind kind;
            const char* tip;
        } items[] = {{kFirst, kn::kKindPushButton, "None"},
                     {0, kn::kKindSeparator, "Current"},
                     {kSecond, kn::kKindPushButton, "Light"}};
        for (size_t i = 0; i < 3; ++i) {
            // The three entries occupy items 1 to 3, hence the shift by one.
            EXPECT_EQ(toolbar.items[i + 1].id, items[i].id) << i;
            EXPECT_EQ(toolbar.items[i + 1].kind, items[i].kind) << i;
            EXPECT_STREQ(toolbar.items[i + 1].tipText.CStr(), items[i].tip) << i;
        }
        ASSERT_EQ(SendMessageA(toolbar.window, TB_BUTTONCOUNT, 0, 0), 3);
        const struct {
            int image;
            int command;
            BYTE style;
        } buttons[] = {{0, kFirst, TBSTYLE_BUTTON}, {16, 0, TBSTYLE_SEP}, {1, kSecond, TBSTYLE_BUTTON}};
        for (int i = 0; i < 3; ++i) {
            TBBUTTON button{};
            SendMessageA(toolbar.window, TB_GETBUTTON, WPARAM(i), LPARAM(&button));
            EXPECT_EQ(button.iBitmap, buttons[i].image) << i;
            EXPECT_EQ(button.idCommand, buttons[i].command) << i;
            EXPECT_EQ(button.fsStyle, buttons[i].style) << i;
        }

        // Entry 20 stands before the toolbar in the table, yet its record comes after it.
        EXPECT_EQ(g_dialog.controls[1].id, 20);
        EXPECT_EQ(g_dialog.controls[1].window, GetDlgItem(dialog, 20));
        EXPECT_EQ(g_dialog.controls[2].id, 77);
        EXPECT_EQ(g_dialog.controls[2].window, nullptr) << "a missing control still gets its record";

        EXPECT_EQ(AskTip(dialog, toolbar.window, kSecond), "Light");
        EXPECT_EQ(AskTip(dialog, toolbar.window, 999), "") << "no such button: an empty tip";
    });
    EXPECT_EQ(g_tipEventsHeard, 0) << "the handler never hears a tip request";
}

TEST_F(ControlTables, ALongTipIsCutToTheRequestsBufferAndButtonsAreEnabledByCommand)
{
    Run([&](HWND dialog) {
        kn::ControlRecord& toolbar = g_dialog.controls[0];
        // Item 1 belongs to kFirst. The request's text buffer holds 80 characters including the
        // terminating zero, so 79 of the 100 remain.
        toolbar.items[1].tipText = kn::KnString(std::string(100, 'x').c_str());
        EXPECT_EQ(AskTip(dialog, toolbar.window, kFirst), std::string(79, 'x'));

        EXPECT_TRUE(SendMessageA(toolbar.window, TB_ISBUTTONENABLED, kSecond, 0));
        kn::EnableDialogItem(g_dialog, kSecond, false);
        EXPECT_FALSE(SendMessageA(toolbar.window, TB_ISBUTTONENABLED, kSecond, 0));
        // Item 3 is kSecond, after kFirst and the separator. The disabled state is kept in the
        // record as well as in the toolbar window.
        EXPECT_NE(toolbar.items[3].flags & kn::kRecordDisabled, 0u);
        kn::EnableDialogItem(g_dialog, kSecond, true);
        EXPECT_TRUE(SendMessageA(toolbar.window, TB_ISBUTTONENABLED, kSecond, 0));
    });
}

TEST(ControlTablesWithoutToolbar, ATableWithoutAToolbarMakesNoToolbarRecord)
{
    kn::PluginDialog dialog;
    const kn::ControlSpec table[] = {{5, 0, kn::kKindTreeView, 0, 0, 0}, {}};
    kn::RegisterDialogControls(dialog, table);
    ASSERT_EQ(dialog.controls.size(), 1u);
    EXPECT_EQ(kn::FindToolbarRecord(dialog), -1);
    EXPECT_EQ(kn::GetToolbarItemTip(dialog, 5).Length(), 0);
    // Setting tips without a toolbar and registering a null table must both be harmless: the
    // record count below stays at one.
    kn::SetToolbarTips(dialog, kTipString);
    kn::RegisterDialogControls(dialog, nullptr);
    EXPECT_EQ(dialog.controls.size(), 1u);
}

}  // namespace test_control_tables
