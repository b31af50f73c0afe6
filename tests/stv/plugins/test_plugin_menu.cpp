// The Plug-ins menu: filled from the loaded plug-ins' items each time it
// opens, the empty-menu item when none has any, and the command range that
// only plug-in items answer.
#include <gtest/gtest.h>

#include <string>

#include "mfc/afxwin.h"
#include "stv/plugins/plugin_app_services.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace plugin_menu_test {
namespace {

// Each test starts with a popup whose one item carries kNoPlugInsMenuCommand. That is enough for
// IsPlugInMenu to accept the menu before its first fill, while a menu without plug-in items is
// turned down.
class PlugInMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The library is loaded by the first test that finds no handle and is not unloaded here,
        // so later tests reuse it.
        if (!ResourceLibraryHandle) {
            ASSERT_TRUE(LoadResourceLibrary());
        }
        popup = CreatePopupMenu();
        ASSERT_NE(popup, nullptr);
        AppendMenuA(popup, MF_STRING, kNoPlugInsMenuCommand, "placeholder");
    }
    void TearDown() override { DestroyMenu(popup); }
    HMENU popup = nullptr;
};

}  // namespace

TEST_F(PlugInMenu, WithoutPlugInItemsTheMenuHoldsOnlyTheGrayedEmptyItem)
{
    ASSERT_EQ(GetPlugInList().GetCount(), 0);
    ASSERT_TRUE(IsPlugInMenu(popup));
    FillPlugInMenu(popup);
    // Filling twice shows that a fill clears the old items first; one that merely appended would
    // leave two.
    FillPlugInMenu(popup);
    ASSERT_EQ(GetMenuItemCount(popup), 1) << "a second fill replaces the first";
    EXPECT_EQ(GetMenuItemID(popup, 0), kNoPlugInsMenuCommand);
    char text[64] = {};
    GetMenuStringA(popup, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "(No Plug-ins)");
    EXPECT_NE(GetMenuState(popup, kNoPlugInsMenuCommand, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(PlugInMenu, ALoadedInternalPlugInIsNamedGreyedInPlaceOfTheEmptyItem)
{
    StvPlugIn interpretation;
    ASSERT_TRUE(InstallInternalPlugin(kKineticaPluginKey, &interpretation));
    FillPlugInMenu(popup);
    // Installing nullptr under the same key takes the plug-in out again. It comes before the
    // checks because a failing ASSERT returns at once, and the list would keep pointing at a local
    // that is gone.
    InstallInternalPlugin(kKineticaPluginKey, nullptr);
    ASSERT_EQ(GetMenuItemCount(popup), 1);
    char text[128] = {};
    GetMenuStringA(popup, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Kinetica: playback interpretation (built in)");
    const UINT id = GetMenuItemID(popup, 0);
    EXPECT_NE(GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_TRUE(IsPlugInMenu(popup)) << "the menu is still known as the Plug-ins menu when it opens again";
    EXPECT_FALSE(IsPlugInCommand(int32_t(id))) << "it runs nothing";
}

TEST_F(PlugInMenu, OnlyTheRangeIsTakenAndNoOneElsesCommandRuns)
{
    HMENU other = CreatePopupMenu();
    AppendMenuA(other, MF_STRING, 57603, "Save");
    EXPECT_FALSE(IsPlugInMenu(other));
    DestroyMenu(other);

    // False leaves an id outside the range to other handlers.
    EXPECT_FALSE(RoutePlugInMenuCommand(57603, CN_COMMAND, nullptr));
    EXPECT_TRUE(RoutePlugInMenuCommand(kFirstPlugInMenuCommand, CN_COMMAND, nullptr))
        << "taken, though no plug-in owns it";
    // The popup has not been filled here, so its item is still enabled; the grey state checked
    // below comes from the update routed through this object.
    CCmdUI ui;
    ui.m_nID = kNoPlugInsMenuCommand;
    ui.m_hMenu = popup;
    EXPECT_TRUE(RoutePlugInMenuCommand(kNoPlugInsMenuCommand, CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_NE(GetMenuState(popup, kNoPlugInsMenuCommand, MF_BYCOMMAND) & MF_GRAYED, 0u)
        << "a command no plug-in owns is disabled";
}

}  // namespace plugin_menu_test
