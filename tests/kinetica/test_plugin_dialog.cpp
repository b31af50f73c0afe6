// The library's dialog object: a modal run binds the window before its
// first message, messages become events for the handler, controls are
// captured into records, a dragged frame moves anchored controls, and a
// closed or destroyed window leaves no binding behind.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kinetica/toolkit/plugin_dialog.h"
#include "win32/commctrl.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace test_plugin_dialog {

namespace kn = kinetica;

constexpr int kTemplate = 9101;
constexpr int kEdit = 10;
constexpr int kList = 11;
constexpr int kCombo = 12;
constexpr int kSlider = 13;
constexpr int kThreeState = 14;
constexpr int kAnchored = 15;
constexpr int kStretched = 16;
constexpr int kTree = 17;

const char* const kTemplateText =
    "DIALOG 0 0 400 300 Toolkit\n"
    "STYLE 0x90C80880\n"
    "10 Edit 0x50010000 10 10 100 20 \"\"\n"
    "11 ListBox 0x50010001 10 40 100 60 \"\"\n"
    "12 ComboBox 0x50210003 120 10 120 200 \"\"\n"
    "13 msctls_trackbar32 0x50010002 250 10 24 120 \"\"\n"
    "14 BUTTON 0x50010006 120 40 120 20 \"Three...\"\n"
    "15 BUTTON 0x50010000 300 250 80 24 \"Right\"\n"
    "16 BUTTON 0x50010000 10 250 200 24 \"Wide\"\n"
    "17 SysTreeView32 0x50010000 10 110 200 100 \"\"\n"
    "1 BUTTON 0x50010001 300 200 80 24 \"OK\"\n";

std::function<void(HWND)> g_step;
std::vector<kn::DialogEvent> g_events;
// The control id of each event, taken while its window stands.
std::vector<int32_t> g_ids;
kn::PluginDialog g_dialog;
kn::PluginDialog* g_boundAtOpening = nullptr;

void Drive(HWND dialog, int, void*)
{
    if (g_step)
        g_step(dialog);
}

INT_PTR Handler(kn::DialogEvent& event)
{
    if (event.eventClass == kn::kClassWindow && event.kind == kn::kEventOpened) {
        g_boundAtOpening = kn::DialogForWindow(event.message.hwnd);
        kn::SetDialogWindow(*event.dialog, event.message.hwnd);
        return TRUE;
    }
    if (event.eventClass == kn::kClassWindow && event.kind == kn::kEventDestroyed) {
        kn::ResetPluginDialog(*event.dialog);
        return 0;
    }
    if (event.eventClass != 0) {
        g_events.push_back(event);
        g_ids.push_back(kn::EventControlId(event));
    }
    if (event.eventClass == kn::kClassControl && kn::EventControlId(event) == IDOK) {
        kn::ClosePluginDialog(*event.dialog);
        return TRUE;
    }
    return 0;
}

class PluginDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        StvRegisterDialogTemplate(nullptr, kTemplate, kTemplateText);
        StvSetModalDialogDriver(Drive, nullptr);
        g_events.clear();
        g_ids.clear();
        g_boundAtOpening = nullptr;
        BYTE keys[256] = {};
        SetKeyboardState(keys);
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        StvRegisterDialogTemplate(nullptr, kTemplate, nullptr);
        g_step = nullptr;
        kn::ReleasePluginDialog(g_dialog);
    }

    // Runs the dialog; `step` sees it open and is followed by OK.
    void Run(std::function<void(HWND)> step)
    {
        g_step = [step](HWND dialog) {
            step(dialog);
            if (IsWindow(dialog))
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
        };
        kn::RunPluginDialog(g_dialog, kTemplate, Handler, nullptr, nullptr);
    }

    static const kn::DialogEvent* LastEvent()
    {
        // The OK that closes every run comes last; the one before it is
        // the step's.
        return g_events.size() >= 2 ? &g_events[g_events.size() - 2] : nullptr;
    }
    static int32_t LastId() { return g_ids.size() >= 2 ? g_ids[g_ids.size() - 2] : -1; }
};

TEST_F(PluginDialogs, TheWindowIsBoundBeforeItsFirstMessageAndUnboundWhenItCloses)
{
    HWND seen = nullptr;
    Run([&](HWND dialog) {
        seen = dialog;
        EXPECT_EQ(kn::DialogForWindow(dialog), &g_dialog);
        EXPECT_EQ(kn::DialogWindowOf(g_dialog), dialog);
        EXPECT_EQ(g_dialog.flags, kn::kDialogInstallFilterHook | kn::kDialogManagerKeyboard | kn::kDialogDestroyOnClose);
    });
    EXPECT_EQ(g_boundAtOpening, &g_dialog) << "the opening event already finds the binding";
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(IsWindow(seen)) << "closing destroyed the window and ended the run";
    EXPECT_EQ(kn::DialogForWindow(seen), nullptr);
    EXPECT_EQ(kn::DialogWindowOf(g_dialog), nullptr);
    EXPECT_EQ(kn::DialogForWindow(nullptr), nullptr);
}

TEST_F(PluginDialogs, AWindowDestroyedWhileBoundResetsItsObjectAndLeavesNoBinding)
{
    HWND seen = nullptr;
    g_step = [&](HWND dialog) {
        seen = dialog;
        DestroyWindow(dialog);
    };
    kn::RunPluginDialog(g_dialog, kTemplate, Handler, nullptr, nullptr);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(kn::DialogWindowOf(g_dialog), nullptr) << "the destroyed event reset the object";
    EXPECT_EQ(kn::DialogForWindow(seen), nullptr) << "a later window with that handle is not taken for it";
}

TEST_F(PluginDialogs, ATemplateThatMakesNoWindowLeavesNoHookForTheNextWindow)
{
    kn::RunPluginDialog(g_dialog, 9999, Handler, nullptr, nullptr);
    EXPECT_EQ(kn::DialogWindowOf(g_dialog), nullptr);
    HWND later = CreateWindowExA(0, "STATIC", "later", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(kn::DialogForWindow(later), nullptr) << "an unrelated window is not taken for the dialog";
    DestroyWindow(later);
}

TEST_F(PluginDialogs, CommandsBecomeControlEventsByTheirNotificationCode)
{
    struct Case {
        int id;
        UINT code;
        int32_t kind;
    };
    const Case cases[] = {
        {kEdit, EN_CHANGE, kn::kEventHit},
        {kList, LBN_DBLCLK, kn::kEventNone},
        {kList, LBN_SELCHANGE, kn::kEventHit},
        {kCombo, CBN_SELCHANGE, kn::kEventHit},
        {kCombo, CBN_DROPDOWN, kn::kEventNone},
    };
    for (const Case& c : cases) {
        Run([&](HWND dialog) {
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(c.id, c.code), LPARAM(GetDlgItem(dialog, c.id)));
        });
        const kn::DialogEvent* event = LastEvent();
        ASSERT_NE(event, nullptr) << c.id;
        EXPECT_EQ(event->eventClass, kn::kClassControl);
        EXPECT_EQ(event->kind, c.kind) << c.id << " code " << c.code;
        EXPECT_EQ(event->target.id, c.id);
        g_events.clear();
        g_ids.clear();
    }
}

TEST_F(PluginDialogs, AMenuCommandNamesItsIdAndAKeyboardContextClickTheFocusedControl)
{
    Run([&](HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(4711, 0), 0); });
    ASSERT_NE(LastEvent(), nullptr);
    EXPECT_EQ(LastId(), 4711) << "no control window: the command's id";
    g_events.clear();
    g_ids.clear();

    Run([&](HWND dialog) {
        SetFocus(GetDlgItem(dialog, kCombo));
        SendMessageA(dialog, WM_CONTEXTMENU, WPARAM(dialog), MAKELPARAM(0xFFFF, 0xFFFF));
    });
    ASSERT_NE(LastEvent(), nullptr);
    EXPECT_EQ(LastEvent()->kind, kn::kEventContextClick);
    EXPECT_EQ(LastEvent()->target.id, kCombo);
    EXPECT_EQ(LastId(), kCombo);
    g_events.clear();
    g_ids.clear();

    Run([&](HWND dialog) {
        RECT rect{};
        GetWindowRect(GetDlgItem(dialog, kAnchored), &rect);
        SendMessageA(dialog, WM_CONTEXTMENU, WPARAM(dialog), MAKELPARAM(rect.left + 5, rect.top + 5));
    });
    ASSERT_NE(LastEvent(), nullptr);
    EXPECT_EQ(LastEvent()->target.id, kAnchored) << "a mouse context click targets the control under it";
}

TEST_F(PluginDialogs, TreeKeysBecomeEditingCommands)
{
    struct Case {
        WORD key;
        bool control;
        bool shift;
        bool alt;
        uint32_t command;
    };
    const Case cases[] = {
        {'A', true, false, false, kn::kCommandSelectAll}, {'C', true, false, false, kn::kCommandCopy},
        {'V', true, false, false, kn::kCommandPaste},     {'Y', true, false, false, kn::kCommandRedo},
        {'Z', true, false, false, kn::kCommandUndo},      {VK_SPACE, false, false, false, kn::kCommandSpace},
        {VK_SPACE, false, true, false, kn::kCommandSpace}, {'C', true, false, true, 0},
        {'X', true, false, false, 0},                     {'C', true, true, false, 0},
    };
    for (const Case& c : cases) {
        Run([&](HWND dialog) {
            BYTE keys[256] = {};
            keys[VK_CONTROL] = c.control ? 0x80 : 0;
            keys[VK_SHIFT] = c.shift ? 0x80 : 0;
            keys[VK_MENU] = c.alt ? 0x80 : 0;
            SetKeyboardState(keys);
            NMTVKEYDOWN key{};
            key.hdr.hwndFrom = GetDlgItem(dialog, kTree);
            key.hdr.idFrom = kTree;
            key.hdr.code = TVN_KEYDOWN;
            key.wVKey = c.key;
            SendMessageA(dialog, WM_NOTIFY, kTree, LPARAM(&key));
            BYTE none[256] = {};
            SetKeyboardState(none);
        });
        const kn::DialogEvent* event = LastEvent();
        if (c.command == 0) {
            EXPECT_TRUE(event == nullptr || event->eventClass != kn::kClassCommand) << c.key;
        } else {
            ASSERT_NE(event, nullptr) << c.key;
            EXPECT_EQ(event->eventClass, kn::kClassCommand) << c.key;
            EXPECT_EQ(event->command, c.command) << c.key;
        }
        g_events.clear();
        g_ids.clear();
    }
}

TEST_F(PluginDialogs, ATreeSelectionOrDoubleClickIsAHitOnTheSender)
{
    for (UINT code : {UINT(TVN_SELCHANGEDA), UINT(NM_DBLCLK)}) {
        HWND tree = nullptr;
        Run([&](HWND dialog) {
            tree = GetDlgItem(dialog, kTree);
            NMHDR header{tree, UINT_PTR(kTree), code};
            SendMessageA(dialog, WM_NOTIFY, kTree, LPARAM(&header));
        });
        ASSERT_NE(LastEvent(), nullptr);
        EXPECT_EQ(LastEvent()->kind, kn::kEventHit);
        EXPECT_EQ(LastEvent()->target.window, tree);
        EXPECT_EQ(LastId(), kTree);
        g_events.clear();
        g_ids.clear();
    }
}

TEST_F(PluginDialogs, CapturedControlsCarryTheirEntriesAndShapes)
{
    Run([&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, kCombo);
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM("Import..."));
        SendMessageA(combo, CB_ADDSTRING, 0, LPARAM("Name"));
        kn::ControlRecord record;
        EXPECT_TRUE(kn::CaptureControl(record, combo));
        EXPECT_EQ(record.kind, kn::kKindComboBox);
        ASSERT_EQ(record.items.size(), 3u);
        EXPECT_EQ(record.items[1].flags & kn::kRecordEllipsis, kn::kRecordEllipsis);
        EXPECT_STREQ(record.items[1].rawText.CStr(), "Import...");
        EXPECT_EQ(record.items[2].flags, 0u);

        EXPECT_TRUE(kn::CaptureControl(record, GetDlgItem(dialog, kSlider)));
        EXPECT_EQ(record.kind, kn::kKindSlider);
        EXPECT_EQ(record.items[0].rect.right - record.items[0].rect.left, 8) << "a tall slider is 8 wide";

        EXPECT_TRUE(kn::CaptureControl(record, GetDlgItem(dialog, kThreeState)));
        EXPECT_EQ(record.kind, kn::kKindCheckBox);
        EXPECT_EQ(record.flags & (kn::kRecordThreeState | kn::kRecordEllipsis),
                  kn::kRecordThreeState | kn::kRecordEllipsis);
        EXPECT_EQ(record.id, kThreeState);

        HWND list = GetDlgItem(dialog, kList);
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM("Strings"));
        EnableWindow(list, FALSE);
        EXPECT_TRUE(kn::CaptureControl(record, list));
        EXPECT_EQ(record.items.size(), 2u);
        EXPECT_EQ(record.flags & kn::kRecordDisabled, kn::kRecordDisabled);

        EXPECT_FALSE(kn::CaptureControl(record, nullptr));
        EXPECT_EQ(record.kind, 0u);
        EXPECT_EQ(record.items.size(), 1u);
    });
}

TEST_F(PluginDialogs, AFrameDraggedTooWideIsCutAndAnchoredControlsFollow)
{
    Run([&](HWND dialog) {
        ASSERT_TRUE(kn::RegisterDialogItem(g_dialog, kAnchored, kn::kRecordAnchorRight));
        ASSERT_TRUE(kn::RegisterDialogItem(g_dialog, kStretched, kn::kRecordAnchorRight | kn::kRecordStretchWidth));
        EXPECT_EQ(kn::ControlRecordIndex(g_dialog, kStretched), 1);
        EXPECT_EQ(kn::ControlRecordAt(g_dialog, 2), nullptr);
        EXPECT_EQ(kn::FindToolbarRecord(g_dialog), -1);
        RECT before{};
        GetWindowRect(dialog, &before);
        RECT anchoredBefore{}, stretchedBefore{};
        GetWindowRect(GetDlgItem(dialog, kAnchored), &anchoredBefore);
        GetWindowRect(GetDlgItem(dialog, kStretched), &stretchedBefore);
        RECT proposed{before.left, before.top, before.left + 1200, before.top + 700};
        SendMessageA(dialog, WM_SIZING, 8, LPARAM(&proposed));
        EXPECT_EQ(proposed.right - proposed.left, 900);
        EXPECT_EQ(proposed.bottom - proposed.top, 700);
        const int dx = 900 - (before.right - before.left);
        RECT anchored{}, stretched{};
        GetWindowRect(GetDlgItem(dialog, kAnchored), &anchored);
        GetWindowRect(GetDlgItem(dialog, kStretched), &stretched);
        EXPECT_EQ(anchored.left, anchoredBefore.left + dx);
        EXPECT_EQ(anchored.right - anchored.left, anchoredBefore.right - anchoredBefore.left);
        EXPECT_EQ(stretched.left, stretchedBefore.left);
        EXPECT_EQ(stretched.right - stretched.left, stretchedBefore.right - stretchedBefore.left + dx);
        EXPECT_EQ(anchored.top, anchoredBefore.top) << "no vertical anchoring";
    });
}

TEST_F(PluginDialogs, ItemsOfTheOpenDialogAreReachedById)
{
    Run([&](HWND dialog) {
        kn::SetDialogItemText(g_dialog, kEdit, "42");
        EXPECT_EQ(kn::GetDialogItemValue(g_dialog, kEdit), 42.0f);
        EXPECT_STREQ(kn::GetDialogItemText(g_dialog, kEdit, false).CStr(), "42");
        kn::FocusDialogItem(g_dialog, kEdit);
        EXPECT_TRUE(kn::IsDialogItemFocused(g_dialog, kEdit));
        kn::ShowAndEnableDialogItem(g_dialog, kList, false);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kList)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kList)));
        kn::EnableDialogItem(g_dialog, kCombo, false);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kCombo)));
        kn::EnableDialogItem(g_dialog, 999, false);
        kn::SetDialogTitle(g_dialog, "Renamed");
        char title[32] = {};
        GetWindowTextA(dialog, title, sizeof title);
        EXPECT_STREQ(title, "Renamed");
        EXPECT_EQ(kn::GetDialogItem(g_dialog, 999), nullptr);
        EXPECT_EQ(kn::GetDialogItemValue(g_dialog, 999), 0.0f);
    });
}

TEST(EmbeddedTemplates, APageTemplatesControlsAreCopiedIntoTheTargetWindow)
{
    constexpr int kPage = 9127;
    StvRegisterDialogTemplate(nullptr, kPage,
                              "DIALOG 0 0 300 200 Page\n"
                              "STYLE 0x50000000\n"
                              "40 STATIC 0x50010000 10 10 80 16 \"Speed:\"\n"
                              "41 ComboBox 0x50010003 100 10 120 80 \"\"\n"
                              "42 ListBox 0x50010001 10 40 200 100 \"\"\n"
                              "43 BUTTON 0x50010003 10 150 120 20 \"Locked\"\n");
    HWND target = CreateWindowExA(0, "STATIC", "target", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(target, nullptr);
    HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
    SendMessageA(target, WM_SETFONT, WPARAM(font), FALSE);
    EXPECT_EQ(kn::EmbedDialogTemplate(target, kPage, nullptr, 43), 4);
    HWND label = GetDlgItem(target, 40);
    HWND combo = GetDlgItem(target, 41);
    HWND list = GetDlgItem(target, 42);
    HWND box = GetDlgItem(target, 43);
    ASSERT_TRUE(label && combo && list && box);
    EXPECT_EQ(GetParent(combo), target);
    EXPECT_EQ(GetWindowLongA(label, GWL_STYLE) & WS_TABSTOP, 0) << "a label is no tab stop";
    EXPECT_NE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_NE(GetWindowLongA(list, GWL_STYLE) & LBS_DISABLENOSCROLL, 0);
    EXPECT_NE(GetWindowLongA(combo, GWL_STYLE) & WS_VSCROLL, 0);
    EXPECT_EQ(kn::GetControlHeight(combo), 200) << "room for the drop-down";
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_EQ(HFONT(SendMessageA(combo, WM_GETFONT, 0, 0)), font);
    EXPECT_NE(HFONT(SendMessageA(box, WM_GETFONT, 0, 0)), font) << "the kept id keeps its own font";
    RECT rect{};
    GetWindowRect(list, &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(target, &corner);
    EXPECT_EQ(corner.x, 10);
    EXPECT_EQ(corner.y, 40);
    EXPECT_EQ(kn::EmbedDialogTemplate(target, 9999, nullptr, 0), 0) << "no such template";
    DestroyWindow(target);
    DeleteObject(font);
    StvRegisterDialogTemplate(nullptr, kPage, nullptr);
}

}  // namespace test_plugin_dialog
