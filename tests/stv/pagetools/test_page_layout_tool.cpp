// The page-layout tool's menu: on the menu bar while the tool is current,
// its margin windows made once and then shown and hidden again, and its
// page-size dialog run over the music window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../velmar/measuredraw/music_font_document.h"
#include "mfc/afxwin.h"
#include "stv/dialogs/layout_margin_windows.h"
#include "stv/dialogs/page_size_dialog.h"
#include "stv/pagetools/page_layout_tool.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_window.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "support/score_building.h"
#include "velmar/layout/layout_update.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "win32/windows.h"

namespace page_layout_tool_test {

namespace {

// The texts of the menu bar's items, in order.
std::vector<std::string> MenuBarTexts(HWND frame)
{
    std::vector<std::string> texts;
    HMENU bar = GetMenu(frame);
    // A frame without a menu bar gives an empty list.
    for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
        char text[64] = {};
        // Items are asked for by position, because those that open a popup have no command id to
        // find them by.
        GetMenuStringA(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
        texts.push_back(text);
    }
    return texts;
}

// The command ids of the popup with that text, in order.
std::vector<UINT> PopupCommands(HWND frame, const std::string& name)
{
    HMENU bar = GetMenu(frame);
    for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
        char text[64] = {};
        GetMenuStringA(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
        // The text is compared with its ampersand, so callers pass the name as the resource writes
        // it, such as "Page &Layout".
        if (name != text)
            continue;
        std::vector<UINT> ids;
        HMENU popup = GetSubMenu(bar, i);
        // GetMenuItemID answers 0 for a separator, which therefore shows up as a 0 in the list.
        for (int k = 0; popup && k < GetMenuItemCount(popup); ++k)
            ids.push_back(GetMenuItemID(popup, k));
        return ids;
    }
    return {};
}

// Holds the template of the last dialog that CancelDialog closed. A test sets it to 0 first to see
// whether a dialog ran.
int DrivenTemplate = 0;

void CancelDialog(HWND dialog, int templateId, void*)
{
    DrivenTemplate = templateId;
    // Cancel is sent as if its button had been clicked, which ends the modal dialog without a
    // user.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// Builds the surroundings the tool needs: the resource library, a main frame, a music window with
// its view, and an installed tool manager. Much of this is global state, so SetUp keeps what it
// replaces and TearDown puts it back.
class PageLayoutToolMenu : public MusicFontDocument {
protected:
    void SetUp() override
    {
        MusicFontDocument::SetUp();
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        keptResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        // Profile entries go under a key of the test's own, apart from the settings of the
        // program.
        app.SetRegistryKey("Tessitron\\StavioPageLayoutToolTest");
        // Window places left by an earlier run are emptied, so a place found later was written
        // during this test.
        for (const char* key : {kSystemMarginsLocationKey, kPageMarginsLocationKey})
            app.WriteProfileString(kDialogLocationSection, key, "");
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kMusicFontDocumentFont)));
        UpdateLayout(0, 1, false, -1, false, false, false);
        std::memcpy(savedIni, ProgramIniPath, sizeof savedIni);
        root = std::filesystem::temp_directory_path() / "stv-page-layout-tool";
        std::filesystem::create_directories(root);
        // The ini path points into a temporary directory for the length of the test. The whole
        // buffer was copied before, so it can be restored byte for byte.
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (root / "Vistel.ini").c_str());
        char className[41] = {};
        LoadStringA(GetModuleHandleA(nullptr), kMainWindowClassStringId, className, sizeof className);
        WNDCLASSA record{};
        record.lpfnWndProc = AfxWndProc;
        record.lpszClassName = className;
        // The frame's window class must exist before LoadFrame. It stays registered for the
        // process, so a later test registers it again in vain; the result is not looked at.
        RegisterClassA(&record);
        ASSERT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(&frame);
        // Plain static windows are enough here, as the tool only needs handles for the music
        // window and its view.
        child = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, child, nullptr, nullptr,
                               nullptr);
        SetCurrentMusicWindow(child, view);
        InstallToolManager(&manager);
        manager.SetEnabled(true);
        TheToolDispatchState = ToolDispatchState();
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        // Closing the margin windows writes their places to the profile, so this comes before the
        // entries are emptied below.
        DestroyLayoutMarginWindows();
        InstallToolManager(nullptr);
        TheToolDispatchState = ToolDispatchState();
        // The current music window is cleared first, so that nothing refers to the handles once
        // they are destroyed. Destroying child takes view with it.
        SetCurrentMusicWindow(nullptr, nullptr);
        DestroyWindow(child);
        AfxSetMainWnd(nullptr);
        frame.DestroyWindow();
        for (const char* key : {kSystemMarginsLocationKey, kPageMarginsLocationKey})
            app.WriteProfileString(kDialogLocationSection, key, "");
        std::memcpy(ProgramIniPath, savedIni, sizeof savedIni);
        // With an error code remove_all does not throw, so a file still in use cannot break off
        // the rest of the clean-up.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        // The resource handle goes back before the library is freed, or it would name an unloaded
        // module for a moment.
        AfxSetResourceHandle(keptResources);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        MusicFontDocument::TearDown();
    }

    CWinApp app{"StavioVistel"};
    CMainFrame frame;
    SCStvToolManager manager;
    HWND child = nullptr;
    HWND view = nullptr;

private:
    std::filesystem::path root;
    char savedIni[sizeof ProgramIniPath] = {};
    HMODULE keptLibrary = nullptr;
    HINSTANCE keptResources = nullptr;
};

}  // namespace

TEST_F(PageLayoutToolMenu, TheMenuIsOnTheMenuBarWhileTheToolIsCurrent)
{
    // The menu bar of a score window.
    HMENU scoreBar = LoadMenuA(ResourceLibraryHandle, MAKEINTRESOURCEA(129));
    ASSERT_NE(scoreBar, nullptr);
    HMENU old = GetMenu(frame.GetSafeHwnd());
    SetMenu(frame.GetSafeHwnd(), scoreBar);
    // SetMenu does not destroy the menu it replaces, so the old one has to be destroyed here.
    if (old)
        DestroyMenu(old);
    const std::vector<std::string> before = MenuBarTexts(frame.GetSafeHwnd());
    // More than five items are needed for the tool's menu to be inserted at index 5, between
    // existing ones.
    ASSERT_GT(before.size(), 5u);
    ASSERT_TRUE(manager.SetCurrentTool(STID_PageLayout));
    std::vector<std::string> expected = before;
    expected.insert(expected.begin() + 5, "Page &Layout");
    EXPECT_EQ(MenuBarTexts(frame.GetSafeHwnd()), expected);
    EXPECT_EQ(PopupCommands(frame.GetSafeHwnd(), "Page &Layout"),
              (std::vector<UINT>{UINT(kPageLayoutEditSystemMargins), UINT(kPageLayoutEditPageMargins), 0u,
                                 UINT(kPageLayoutPageSize)}));
    ASSERT_TRUE(manager.SetCurrentTool(STID_Selection));
    EXPECT_EQ(MenuBarTexts(frame.GetSafeHwnd()), before) << "another tool takes the menu away";
}

TEST_F(PageLayoutToolMenu, EachMarginWindowIsMadeOnceThenShownAndHidden)
{
    ASSERT_TRUE(manager.SetCurrentTool(STID_PageLayout));
    struct Case {
        int32_t command;
        // A function and not a pointer, because the window does not exist yet when the table is
        // built and has to be asked for again after each command.
        std::function<SCLayoutMarginWindow*()> window;
        UINT templateId;
    };
    const Case cases[] = {
        {kPageLayoutEditSystemMargins, [] { return static_cast<SCLayoutMarginWindow*>(GetSystemMarginsWindow()); },
         kSystemMarginsWindowId},
        {kPageLayoutEditPageMargins, [] { return static_cast<SCLayoutMarginWindow*>(GetPageMarginsWindow()); },
         kPageMarginsWindowId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Choosing the tool makes no window; the first command does.
        EXPECT_EQ(c.window(), nullptr);
        ASSERT_TRUE(manager.OnCmdMsg(UINT(c.command), nullptr));
        SCLayoutMarginWindow* made = c.window();
        ASSERT_NE(made, nullptr);
        HWND window = made->GetSafeHwnd();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(IsWindowVisible(window));
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        EXPECT_FALSE(IsWindowVisible(window)) << "Cancel only hides the window";
        ASSERT_TRUE(manager.OnCmdMsg(UINT(c.command), nullptr));
        // Both the object and its handle must be the same, so a window destroyed and made again
        // inside the same object would be noticed.
        EXPECT_EQ(c.window(), made);
        EXPECT_EQ(made->GetSafeHwnd(), window) << "the same window is shown again";
        EXPECT_TRUE(IsWindowVisible(window));
    }
    // Closing the program takes both windows, their places kept.
    DestroyLayoutMarginWindows();
    EXPECT_EQ(GetSystemMarginsWindow(), nullptr);
    // SetUp emptied both entries, so any text here comes from this test's windows.
    EXPECT_NE(app.GetProfileString(kDialogLocationSection, kSystemMarginsLocationKey, ""), "");
    EXPECT_NE(app.GetProfileString(kDialogLocationSection, kPageMarginsLocationKey, ""), "");
}

TEST_F(PageLayoutToolMenu, PageSizeRunsThePageSizeDialog)
{
    ASSERT_TRUE(manager.SetCurrentTool(STID_PageLayout));
    DrivenTemplate = 0;
    // Without the driver the dialog would wait for a user and the test would hang.
    StvSetModalDialogDriver(CancelDialog, nullptr);
    // The command counts as handled even though the dialog is cancelled.
    EXPECT_TRUE(manager.OnCmdMsg(UINT(kPageLayoutPageSize), nullptr));
    EXPECT_EQ(DrivenTemplate, int(kPageSizeDialogId));
}

}  // namespace page_layout_tool_test
