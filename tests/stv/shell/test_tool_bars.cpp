// The toolbar family and the bitmap menus: pictures by size and style, the
// customise dialog and its button texts, double clicks on and off the
// buttons, the layout kept in the registry; the tempo menu's pictures, the
// disabled mapping, and a dismissed menu that does not press its button
// again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "stv/shell/interface_style.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/sc_bitmap_menu.h"
#include "stv/shell/sc_tool_bar.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "win32/commctrl.h"
#include "win32/wingdi.h"
#include "win32/winreg.h"
#include "win32/winuser.h"

namespace tool_bars_test {
namespace {

class ToolBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ResourceLibraryHandle) {
            ASSERT_TRUE(LoadResourceLibrary());
        }
        parentWindow_ = CreateWindowExA(0, "STATIC", "Frame", WS_POPUP, 0, 0, 800, 200, nullptr, nullptr, nullptr,
                                        nullptr);
        ASSERT_NE(parentWindow_, nullptr);
        ASSERT_TRUE(parent_.Attach(parentWindow_));
        keptTool_ = GetToolManager().GetCurrentToolID();
        RegDeleteTreeA(HKEY_CURRENT_USER, kToolBarRegistryKey);
    }
    void TearDown() override
    {
        OverrideToolBarSize(nullptr);
        GetToolManager().SetCurrentToolID(keptTool_);
        parent_.Detach();
        DestroyWindow(parentWindow_);
        RegDeleteTreeA(HKEY_CURRENT_USER, kToolBarRegistryKey);
    }
    static void UseSize(int32_t size, int32_t style)
    {
        const ToolBarSize chosen{size, style};
        OverrideToolBarSize(&chosen);
    }

    HWND parentWindow_ = nullptr;
    CWnd parent_;
    int32_t keptTool_ = 0;
};

// A tool that counts the palette's double clicks.
class PaletteTool : public StavioTool {
public:
    explicit PaletteTool(int32_t id) : StavioTool(id, 0) {}
    int doubleClicks = 0;
    int16_t palette = 0;
    bool OnToolButtonDoubleClick(int16_t a, int32_t) override
    {
        ++doubleClicks;
        palette = a;
        return true;
    }
};

}  // namespace
}  // namespace tool_bars_test

using tool_bars_test::ToolBars;

TEST_F(ToolBars, MediumTrueColourAndClassicBarsHaveImagesSmallAndLargeTrueColourHaveNone)
{
    struct Case {
        int32_t size;
        int32_t style;
        const char* valueName;
        int32_t bitmap;
        int32_t imageSize;
        bool images;
    };
    for (const Case& c : {Case{1, 9, "FileMenuMedium", 1700, 26, true}, Case{0, 6, "FileMenuSmall", 1703, 20, true},
                          Case{0, 9, "FileMenuSmall", 1700, 26, false}, Case{2, 9, "FileMenuLarge", 1700, 32, false}}) {
        SCOPED_TRACE(c.valueName);
        UseSize(c.size, c.style);
        SCFileMenuToolbar bar;
        ASSERT_TRUE(bar.Create(&parent_, 0, 0xE800));
        EXPECT_EQ(bar.GetValueName(), c.valueName);
        EXPECT_EQ(bar.GetBitmapId(), c.bitmap);
        EXPECT_EQ(bar.GetImageSizeUsed(), c.imageSize);
        EXPECT_EQ(bar.GetCount(), 4);
        EXPECT_EQ(bar.GetItemID(1), 10028u);
        const int images = bar.GetImageList() ? ImageList_GetImageCount(bar.GetImageList()) : 0;
        EXPECT_EQ(images > 0, c.images) << images;
        EXPECT_EQ(bar.GetButtonSize().cx, c.imageSize + 7);
        EXPECT_EQ(bar.GetButtonSize().cy, c.imageSize + 6);
        // The File toolbar's first button drops down.
        ASSERT_NE(bar.GetButtonRecord(0), nullptr);
        EXPECT_EQ(bar.GetButtonRecord(0)->fsStyle, TBSTYLE_DROPDOWN);
        EXPECT_TRUE(bar.HasDropDownArrows());
        bar.DestroyWindow();
    }
}

TEST_F(ToolBars, ABarOfOneButtonCannotBeCustomisedAndAMissingCommandTextShowsAnError)
{
    UseSize(1, 9);
    SCHelpMenuToolbar one;
    ASSERT_TRUE(one.Create(&parent_, 0, 100));
    EXPECT_FALSE(one.CustomizeToolBar());
    SCEditMenuToolbar edit;
    ASSERT_TRUE(edit.Create(&parent_, 0, 101));
    EXPECT_TRUE(edit.CustomizeToolBar());
    EXPECT_FALSE(ToolBarCustomizing);

    char text[32] = {};
    NMTOOLBARA info{};
    info.iItem = 0;
    info.pszText = text;
    info.cchText = sizeof text;
    ASSERT_TRUE(edit.OnGetButtonInfo(&info));
    EXPECT_EQ(info.tbButton.idCommand, 10504);
    EXPECT_STREQ(text, "(Error!)");
    info.iItem = 5;  // past the buttons
    EXPECT_FALSE(edit.OnGetButtonInfo(&info));
    // Buttons come and go only while the dialog runs.
    EXPECT_FALSE(edit.OnQueryInsert(0));
    EXPECT_FALSE(edit.OnQueryDelete(0));
    one.DestroyWindow();
    edit.DestroyWindow();
}

TEST_F(ToolBars, ADoubleClickOutsideEveryButtonChangesNoTool)
{
    UseSize(1, 9);
    tool_bars_test::PaletteTool tool(33060);
    ToolTable::AddTool(&tool);
    GetToolManager().SetEnabled(true);
    SCNavigationToolPalette palette;
    ASSERT_TRUE(palette.Create(&parent_, 0, 102));
    GetToolManager().SetCurrentToolID(33061);
    EXPECT_FALSE(palette.ToolPaletteOnDoubleClick(POINT{2000, 2000}));
    EXPECT_EQ(GetCurrentToolID(), 33061);
    EXPECT_EQ(tool.doubleClicks, 0);

    RECT first{};
    palette.GetItemRect(0, &first);
    EXPECT_EQ(palette.HitTestButton(POINT{first.left + 1, first.top + 1}), 0);
    // On a button the handling runs (the tool manager decides whether the
    // tool may become current).
    EXPECT_TRUE(palette.ToolPaletteOnDoubleClick(POINT{first.left + 1, first.top + 1}));
    palette.DestroyWindow();
    ToolTable::RemoveTool(&tool);
    GetToolManager().SetEnabled(false);
}

TEST_F(ToolBars, TheLayoutIsKeptUnderToolbarsAndAnEmptyKeyKeepsNothing)
{
    UseSize(1, 9);
    {
        SCViewMenuToolbar bar;
        ASSERT_TRUE(bar.Create(&parent_, 0, 103));
        const TBBUTTON reordered[] = {*bar.GetButtonRecord(2), *bar.GetButtonRecord(0)};
        bar.SetButtonRecords(reordered, 2);
        bar.SaveToolBarState();
        bar.DestroyWindow();
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kToolBarRegistryKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    BYTE data[64] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "ViewMenuMedium", nullptr, &type, data, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_EQ(size, 8u);
    SCViewMenuToolbar again;
    ASSERT_TRUE(again.Create(&parent_, 0, 104));
    ASSERT_EQ(again.GetCount(), 2);
    EXPECT_EQ(again.GetItemID(0), 10632u);
    EXPECT_EQ(again.GetItemID(1), 10602u);
    again.DestroyWindow();

    SCViewMenuToolbar none;
    none.SetRegistrySubkey("");
    ASSERT_TRUE(none.Create(&parent_, 0, 105));
    EXPECT_EQ(none.GetCount(), 3) << "nothing restored without a key";
    none.DestroyWindow();
}

TEST_F(ToolBars, TheMainFrameHoldsTheFileToolbar)
{
    UseSize(1, 9);
    SCFileMenuToolbar bar;
    EXPECT_EQ(bar.GetButtonCount(), 4);
    ASSERT_TRUE(bar.Create(&parent_, 0, kMainToolbarId));
    char caption[64] = {};
    GetWindowTextA(bar.GetSafeHwnd(), caption, sizeof caption);
    EXPECT_EQ(GetDlgCtrlID(bar.GetSafeHwnd()), int(kMainToolbarId));
    EXPECT_EQ(bar.GetDockStyle(), DWORD(0xF000));
    bar.DestroyWindow();
}

// ---- Bitmap menus and the tempo button -----------------------------------------

namespace tool_bars_test {
namespace {

constexpr int kTempoDialog = 61991;
constexpr int kTempoButton = 300;
constexpr int kTempoMenu = 29100;

INT_PTR CALLBACK Quiet(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class BitmapMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ResourceLibraryHandle) {
            ASSERT_TRUE(LoadResourceLibrary());
        }
        StvRegisterDialogTemplate(nullptr, kTempoDialog,
                                  "DIALOG 0 0 300 120 Tempo\n300 BUTTON 0x50010000 10 10 80 30 \"\"\n");
        dialog_ = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kTempoDialog), nullptr, Quiet, 0);
        ASSERT_NE(dialog_, nullptr);
        StvClearPopupMenuScript();
    }
    void TearDown() override
    {
        StvClearPopupMenuScript();
        DestroyWindow(dialog_);
        StvRegisterDialogTemplate(nullptr, kTempoDialog, nullptr);
    }
    static COLORREF PixelOf(HBITMAP bitmap, int x, int y)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ kept = SelectObject(dc, bitmap);
        const COLORREF colour = GetPixel(dc, x, y);
        SelectObject(dc, kept);
        DeleteDC(dc);
        return colour;
    }
    HWND dialog_ = nullptr;
};

}  // namespace
}  // namespace tool_bars_test

using tool_bars_test::BitmapMenus;

TEST_F(BitmapMenus, TheMenuIsOwnerDrawnAndAChoicePaintsTheButton)
{
    SCTempoMenu menu(dialog_, tool_bars_test::kTempoButton, 29103, tool_bars_test::kTempoMenu);
    HMENU popup = menu.GetPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(GetMenuItemCount(popup), 9);
    EXPECT_NE(GetMenuState(popup, 29101, MF_BYCOMMAND) & MF_OWNERDRAW, 0u);
    EXPECT_EQ(menu.currentTempoItem, 29103);
    ASSERT_NE(menu.GetButtonPicture(), nullptr);

    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = 29104;
    menu.MeasureItem(&measure);
    EXPECT_GT(measure.itemWidth, 24u + 8u) << "picture, text and 8 pixels";
    EXPECT_GE(measure.itemHeight, 16u);

    StvPushPopupMenuAnswer(29107);
    EXPECT_EQ(menu.TrackAtButton(), 29107);
    EXPECT_EQ(menu.currentTempoItem, 29107);
    EXPECT_EQ(menu.tempoButton.currentTempoItem, 29107);
    EXPECT_FALSE(SCBitmapMenu(dialog_, tool_bars_test::kTempoButton, 99999).GetPopup()) << "no such menu";
}

TEST_F(BitmapMenus, ClosingTheMenuByClickingItsButtonDoesNotPressTheButtonAgain)
{
    SCTempoMenu menu(dialog_, tool_bars_test::kTempoButton, 29101, tool_bars_test::kTempoMenu);
    HWND button = GetDlgItem(dialog_, tool_bars_test::kTempoButton);
    // The click that closed the menu waits in the queue.
    PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(menu.TrackAtButton(), 0);
    MSG left{};
    EXPECT_FALSE(PeekMessageA(&left, button, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    EXPECT_EQ(menu.currentTempoItem, 29101);
}

TEST_F(BitmapMenus, ADisabledPictureShowsBlackAsGreyAndGreyAsWhiteOnWhite)
{
    SCBitmapMenu menu(dialog_, tool_bars_test::kTempoButton, 29103, tool_bars_test::kTempoMenu, 0);
    HBITMAP enabled = menu.GetButtonPicture();
    ASSERT_NE(enabled, nullptr);
    // The note's head (black) and the picture's grey ground.
    const COLORREF head = PixelOf(enabled, 8, 12);
    const COLORREF ground = PixelOf(enabled, 1, 1);
    EXPECT_EQ(head, RGB(0, 0, 0));
    EXPECT_EQ(ground, RGB(192, 192, 192));
    menu.SetEnabled(false);
    HBITMAP disabled = menu.GetButtonPicture();
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(PixelOf(disabled, 8, 12), RGB(192, 192, 192));
    EXPECT_EQ(PixelOf(disabled, 1, 1), RGB(255, 255, 255));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, tool_bars_test::kTempoButton)));
}

TEST_F(BitmapMenus, ATempoOutsideTheNineDrawsTheFirstCell)
{
    for (int32_t id : {29100, 29110, 0, -5})
        EXPECT_EQ(SCTempoMenuButton::CellOf(id), 0) << id;
    EXPECT_EQ(SCTempoMenuButton::CellOf(29101), 0);
    EXPECT_EQ(SCTempoMenuButton::CellOf(29109), 8);

    SCTempoMenuButton button;
    button.SetStrips(LoadBitmapA(ResourceLibraryHandle, MAKEINTRESOURCEA(kTempoStripNormal)),
                     LoadBitmapA(ResourceLibraryHandle, MAKEINTRESOURCEA(kTempoStripPressed)),
                     LoadBitmapA(ResourceLibraryHandle, MAKEINTRESOURCEA(kTempoStripDisabled)));
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 24, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ kept = SelectObject(dc, target);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 24, 16};
    button.currentTempoItem = 12345;  // outside: cell 0, the whole note without a stem
    button.DrawItem(&item);
    EXPECT_EQ(GetPixel(dc, 10, 4), RGB(192, 192, 192));
    button.currentTempoItem = 29103;  // a quarter note has its stem
    button.DrawItem(&item);
    EXPECT_EQ(GetPixel(dc, 10, 4), RGB(0, 0, 0));
    item.itemState = ODS_SELECTED;  // pressed: the darker ground
    button.DrawItem(&item);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(128, 128, 128));
    SelectObject(dc, kept);
    DeleteObject(target);
    DeleteDC(dc);
}

TEST_F(ToolBars, TheMainPaletteWritesThePaletteSwitchesBackWhenItGoes)
{
    namespace fs = std::filesystem;
    char keptIni[260] = {};
    std::snprintf(keptIni, sizeof keptIni, "%s", ProgramIniPath);
    const fs::path ini = fs::temp_directory_path() / ("stv-tool-bars-" + std::to_string(getpid()) + ".ini");
    std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", ini.c_str());
    UseSize(1, 9);
    {
        SCMainToolPalette palette;
        ASSERT_TRUE(palette.Create(&parent_, 0, 106));
        palette.DestroyWindow();
    }
    char text[16] = {};
    GetSettingString(MakeSettingID(kSettingsSectionPalettes, 145), "<missing>", text, sizeof text);
    EXPECT_STRNE(text, "<missing>");
    std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", keptIni);
    std::error_code ignored;
    fs::remove(ini, ignored);
    // Without images loaded, no tool image exists.
    LoadToolImages();
    EXPECT_EQ(GetToolImage(0), nullptr);
    EXPECT_EQ(GetToolImage(kToolImageCount), nullptr);
}
