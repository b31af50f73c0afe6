// The dialog exports: modes by their low four bits, controls read and set by
// their kind, numbers parsed from texts, texts cut to the plug-in's buffer,
// and alert boxes that show their text as it stands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stv/plugins/plugin_dialogs.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace plugin_dialogs_test {
namespace {

constexpr int16_t kTemplate = 101;
constexpr uint32_t kVersion = 0x10000000;

enum : int32_t {
    kCheck = 501,
    kThree,
    kCombo,
    kEdit,
    kStatic,
    kPush,
    kOwnerDraw,
};

struct DialogRun {
    int32_t initCalls = 0;
    bool endAtInit = false;
};

INT_PTR RecordingProcedure(HWND dialog, UINT message, WPARAM, LPARAM, LONG_PTR userData)
{
    auto* run = reinterpret_cast<DialogRun*>(userData);
    if (message == WM_INITDIALOG) {
        ++run->initCalls;
        if (run->endAtInit)
            SX_EndDialog(dialog, kVersion);
        return 1;
    }
    return 0;
}

HWND AddControl(HWND dialog, const char* className, DWORD style, int32_t id)
{
    return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 40, 12, dialog,
                           reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
}

class PlugInDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        CloseAllPlugInDialogs();
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    HWND Modeless(int16_t mode)
    {
        const int32_t answer =
            SX_Dialog(kTemplate, RecordingProcedure, nullptr, mode, reinterpret_cast<LONG_PTR>(&run), kVersion);
        return reinterpret_cast<HWND>(intptr_t(answer));
    }
    DialogRun run;
};

}  // namespace

TEST_F(PlugInDialogs, OnlyTheLowFourBitsOfTheModeCount)
{
    const struct {
        int16_t mode;
        bool shown;
    } cases[] = {{0, true}, {2, false}, {4, true}, {15, true}, {18, false}};
    for (const auto& c : cases) {
        HWND dialog = Modeless(c.mode);
        ASSERT_NE(dialog, nullptr) << c.mode;
        EXPECT_EQ(IsWindowVisible(dialog) != FALSE, c.shown) << c.mode;
        SX_EndDialog(dialog, kVersion);
        EXPECT_FALSE(IsWindow(dialog)) << c.mode;
    }
    EXPECT_EQ(run.initCalls, 5);
    EXPECT_EQ(GetOpenPlugInDialogs(), nullptr);
    // Modes 17 and 19 run modally like 1 and 3; ending from the procedure
    // gives 0.
    run.endAtInit = true;
    for (int16_t mode : {int16_t(17), int16_t(19)}) {
        EXPECT_EQ(SX_Dialog(kTemplate, RecordingProcedure, nullptr, mode, reinterpret_cast<LONG_PTR>(&run), kVersion),
                  0);
    }
    EXPECT_EQ(run.initCalls, 7);
    EXPECT_EQ(GetOpenPlugInDialogs(), nullptr);
    // A template that is not there makes no modeless dialog.
    EXPECT_EQ(SX_Dialog(31999, RecordingProcedure, nullptr, 0, 0, kVersion), 0);
}

TEST_F(PlugInDialogs, ControlsAreReadAndSetByTheirKind)
{
    HWND dialog = Modeless(2);
    ASSERT_NE(dialog, nullptr);
    AddControl(dialog, "Button", BS_AUTOCHECKBOX, kCheck);
    AddControl(dialog, "button", BS_AUTO3STATE, kThree);
    HWND combo = AddControl(dialog, "ComboBox", CBS_DROPDOWNLIST, kCombo);
    AddControl(dialog, "edit", 0, kEdit);
    AddControl(dialog, "static", 0, kStatic);
    AddControl(dialog, "button", 0, kPush);
    AddControl(dialog, "button", BS_OWNERDRAW, kOwnerDraw);
    for (const char* text : {"one", "two", "three"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));

    EXPECT_EQ(GetPlugInControlKind(dialog, kCheck), PlugInControlKind::CheckBox);
    EXPECT_EQ(GetPlugInControlKind(dialog, kThree), PlugInControlKind::ThreeState);
    EXPECT_EQ(GetPlugInControlKind(dialog, kCombo), PlugInControlKind::ComboBox);
    EXPECT_EQ(GetPlugInControlKind(dialog, kOwnerDraw), PlugInControlKind::Unknown);
    EXPECT_EQ(SX_GetDlgCntl(dialog, kEdit, kVersion), GetDlgItem(dialog, kEdit));

    // A combo box without a selection reads 0 both ways; 0 clears it.
    EXPECT_EQ(SX_GetDlgCntlVal(dialog, kCombo, nullptr, 0, kVersion), 0);
    EXPECT_EQ(SX_GetDlgItemVal(dialog, kCombo, 0, kVersion), 0);
    SX_SetDlgCntlVal(dialog, kCombo, nullptr, 2, kVersion);
    EXPECT_EQ(SX_GetDlgCntlVal(dialog, kCombo, nullptr, 0, kVersion), 2);
    SX_SetDlgItemVal(dialog, kCombo, 0, 0, kVersion);
    EXPECT_EQ(SX_GetDlgItemVal(dialog, kCombo, 0, kVersion), 0);

    // The indeterminate state reads 2 as a control and 1 as a checked item.
    SX_SetDlgCntlVal(dialog, kThree, nullptr, BST_INDETERMINATE, kVersion);
    EXPECT_EQ(SX_GetDlgCntlVal(dialog, kThree, nullptr, 0, kVersion), 2);
    EXPECT_EQ(SX_GetDlgItemVal(dialog, kThree, 1, kVersion), 1);
    EXPECT_EQ(SX_GetDlgItemVal(dialog, kThree, 5, kVersion), 2);
    SX_SetDlgCntlVal(dialog, kCheck, nullptr, 1, kVersion);
    EXPECT_EQ(SX_GetDlgCntlVal(dialog, kCheck, nullptr, 0, kVersion), 1);

    // Unknown kinds read 0 and ignore a set.
    SX_SetDlgCntlVal(dialog, kOwnerDraw, "x", 1, kVersion);
    EXPECT_EQ(SX_GetDlgCntlVal(dialog, kOwnerDraw, nullptr, 0, kVersion), 0);
    EXPECT_EQ(SX_GetDlgCntlVal(dialog, kPush, nullptr, 0, kVersion), 0);
}

TEST_F(PlugInDialogs, TextsParseAsWholeOrLeadingNumbersAndArriveCut)
{
    HWND dialog = Modeless(2);
    ASSERT_NE(dialog, nullptr);
    AddControl(dialog, "edit", 0, kEdit);
    const struct {
        const char* text;
        int32_t control;
        int32_t leading;
    } cases[] = {{"  -42", -42, -42}, {"42abc", 0, 42}, {"", 0, 0}, {"17 bars", 17, 17}, {"-", 0, 0}};
    for (const auto& c : cases) {
        SX_SetDlgCntlVal(dialog, kEdit, c.text, 0, kVersion);
        EXPECT_EQ(SX_GetDlgCntlVal(dialog, kEdit, nullptr, 0, kVersion), c.control) << '"' << c.text << '"';
        EXPECT_EQ(SX_GetDlgItemVal(dialog, kEdit, 3, kVersion), c.leading) << '"' << c.text << '"';
    }
    SX_SetDlgCntlVal(dialog, kEdit, "a longer text", 0, kVersion);
    char cut[5];
    std::memset(cut, 'x', sizeof(cut));
    SX_GetDlgCntlVal(dialog, kEdit, cut, 5, kVersion);
    EXPECT_STREQ(cut, "a lo");
    char untouched[4] = {'q', 'q', 'q', 0};
    SX_GetDlgCntlVal(dialog, kEdit, untouched, 0, kVersion);
    EXPECT_STREQ(untouched, "qqq");
    SX_SetDlgCntlVal(dialog, kEdit, nullptr, -5, kVersion);
    char number[16] = {};
    SX_GetDlgString(dialog, kEdit, number, sizeof(number), kVersion);
    EXPECT_STREQ(number, "-5");
}

TEST_F(PlugInDialogs, AlertMessagesShowTheirTextAsItStands)
{
    EXPECT_EQ(SX_AlertMessage(nullptr, MB_OK, 0, nullptr, kVersion), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    StvPushMessageBoxAnswer(IDNO);
    EXPECT_EQ(SX_AlertMessage(nullptr, MB_YESNO, 0, "100% done %s", kVersion), IDNO);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_STREQ(box.text, "100% done %s");
    EXPECT_NE(box.type & MB_SETFOREGROUND, 0u);
}

}  // namespace plugin_dialogs_test
