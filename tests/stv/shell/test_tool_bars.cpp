// The toolbar family and the bitmap menus: pictures by size and style, the
// customise dialog and its button texts, double clicks on and off the
// buttons, the layout kept in the registry; the tool palettes: a button, a
// picture and a tip for every tool, their side and shown state kept, a bar
// let go near an edge standing there, the simple-entry palettes' double
// click and context menu, the palettes on the main frame with their
// switches and the Tools menu naming every tool; the tempo menu's pictures,
// the disabled mapping, and a dismissed menu that does not press its button
// again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "stv/ui/interface_style.h"
#include "stv/shell/main_frame.h"
#include "stv/ui/sc_bitmap_menu.h"
#include "stv/shell/music_window.h"
#include "stv/shell/sc_tool_bar.h"
#include "stv/shell/sc_tool_palettes.h"
#include "stv/shell/status_bar.h"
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

// Gives each test a parent window for its bars, an empty registry key for their layouts and a way
// to force the size and style. The forced size, the current tool and the registry key outlast a
// test, so TearDown puts them back or removes them.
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
        // Bars read their kept layout when they are created, so a layout left by another test
        // would change the button counts checked here.
        RegDeleteTreeA(HKEY_CURRENT_USER, kToolBarRegistryKey);
    }
    void TearDown() override
    {
        OverrideToolBarSize(nullptr);
        GetToolManager().SetCurrentToolID(keptTool_);
        // The wrapper lets go of the handle first, so parent_ does not refer to a window that is
        // already destroyed.
        parent_.Detach();
        DestroyWindow(parentWindow_);
        RegDeleteTreeA(HKEY_CURRENT_USER, kToolBarRegistryKey);
    }
    // Sizes 0, 1 and 2 are small, medium and large; style 9 is true colour and 6 is classic. It
    // has to run before a bar is created, and TearDown lifts the override with a null pointer.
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
    // The value name follows the size alone, while the bitmap follows the style: 1700 for style 9
    // and 1703 for style 6. Small true colour still reports the picture size 26, the same as
    // medium, though it has no images.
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
        // A bar without a list counts as 0 images, so a null list and an empty one both pass as
        // "no images".
        const int images = bar.GetImageList() ? ImageList_GetImageCount(bar.GetImageList()) : 0;
        EXPECT_EQ(images > 0, c.images) << images;
        // A button is its picture plus 7 across and 6 down, even where no picture is loaded: 26
        // gives 33 by 32, 20 gives 27 by 26.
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
    // The mark is down again once CustomizeToolBar has returned, which is why the insert and
    // delete queries further on are refused.
    EXPECT_FALSE(ToolBarCustomizing);

    char text[32] = {};
    NMTOOLBARA info{};
    info.iItem = 0;
    // The text is written into the buffer the caller names here, with cchText as its limit; the
    // check reads `text` and not the pointer in the record.
    info.pszText = text;
    info.cchText = sizeof text;
    ASSERT_TRUE(edit.OnGetButtonInfo(&info));
    EXPECT_EQ(info.tbButton.idCommand, 10504);
    // A command without a text still counts as answered: the call returns true, fills in the
    // command id and puts this marker where the text would be. Only an index past the buttons
    // makes it return false.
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
    // The table is handed the address of a local, so RemoveTool has to run before the test ends.
    ToolTable::AddTool(&tool);
    GetToolManager().SetEnabled(true);
    SCNavigationToolPalette palette;
    ASSERT_TRUE(palette.Create(&parent_, 0, 102));
    // The current tool differs from the registered 33060, so a change made by the missed click
    // would show in the next check.
    GetToolManager().SetCurrentToolID(33061);
    EXPECT_FALSE(palette.ToolPaletteOnDoubleClick(POINT{2000, 2000}));
    EXPECT_EQ(GetCurrentToolID(), 33061);
    EXPECT_EQ(tool.doubleClicks, 0);

    RECT first{};
    palette.GetItemRect(0, &first);
    // One pixel in from the corner is already on the button. The hit test answers the button's
    // index, here 0, and a negative number where there is no button.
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
        // Two of the three buttons are kept, the third one first, so both a changed order and a
        // dropped button have to survive the save.
        const TBBUTTON reordered[] = {*bar.GetButtonRecord(2), *bar.GetButtonRecord(0)};
        bar.SetButtonRecords(reordered, 2);
        bar.SaveToolBarState();
        bar.DestroyWindow();
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kToolBarRegistryKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    BYTE data[64] = {};
    // Holds the room in `data` on the way in and the stored length on the way out, so the 64
    // becomes 8 for the two buttons.
    DWORD size = sizeof data;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "ViewMenuMedium", nullptr, &type, data, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_EQ(size, 8u);
    // The new bar has another control id, 104 after 103, and still finds the layout, because that
    // is stored under the value name.
    SCViewMenuToolbar again;
    ASSERT_TRUE(again.Create(&parent_, 0, 104));
    ASSERT_EQ(again.GetCount(), 2);
    EXPECT_EQ(again.GetItemID(0), 10632u);
    EXPECT_EQ(again.GetItemID(1), 10602u);
    again.DestroyWindow();

    SCViewMenuToolbar none;
    // Has to come before Create, which is where the layout is read. The two-button layout is still
    // in the registry, so a count of three shows that it was not used.
    none.SetRegistrySubkey("");
    ASSERT_TRUE(none.Create(&parent_, 0, 105));
    EXPECT_EQ(none.GetCount(), 3) << "nothing restored without a key";
    none.DestroyWindow();
}

TEST_F(ToolBars, TheMainFrameHoldsTheFileToolbar)
{
    UseSize(1, 9);
    SCFileMenuToolbar bar;
    // The button count is known before the window exists; Create is not needed for it.
    EXPECT_EQ(bar.GetButtonCount(), 4);
    ASSERT_TRUE(bar.Create(&parent_, 0, kMainToolbarId));
    char caption[64] = {};
    GetWindowTextA(bar.GetSafeHwnd(), caption, sizeof caption);
    EXPECT_EQ(GetDlgCtrlID(bar.GetSafeHwnd()), int(kMainToolbarId));
    EXPECT_EQ(bar.GetDockStyle(), DWORD(0xF000));
    bar.DestroyWindow();
}

// ---- The tool palettes -----------------------------------------------------------

namespace tool_bars_test {
namespace {

// A frame the palettes dock in.
class PaletteFrame : public CFrameWnd {
public:
    bool Make()
    {
        WNDCLASSA record{};
        // AfxWndProc passes the window's messages on to the frame object attached to it, which the
        // docking and layout of the palettes depend on.
        record.lpfnWndProc = AfxWndProc;
        record.lpszClassName = "ToolBarsTestFrame";
        // The result is not checked because a later test registers the same name again; that call
        // fails and the class from the first time still serves.
        RegisterClassA(&record);
        HWND window = CreateWindowExA(0, "ToolBarsTestFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                                      nullptr, nullptr, nullptr);
        return window && Attach(window);
    }
};

// Adds to the toolbar fixture what palettes need: medium true colour bars, a frame to dock in and
// the resource library as the source of tips and prompts.
class Palettes : public ToolBars {
protected:
    void SetUp() override
    {
        // The base part comes first because it loads the library whose handle is passed on below.
        ToolBars::SetUp();
        UseSize(1, 9);
        // The tips and prompts come from the resource library, as in the
        // program.
        AfxSetResourceHandle(ResourceLibraryHandle);
        ASSERT_TRUE(frame_.Make());
    }
    void TearDown() override
    {
        // The frame goes before the base TearDown, in the reverse order of SetUp, while the
        // registry key the bars write to is still there to be deleted afterwards.
        frame_.DestroyWindow();
        AfxSetResourceHandle(nullptr);
        ToolBars::TearDown();
    }
    // Answers `otherwise` when the key or the value is missing, the type is not a number or the
    // data is longer than four bytes. Callers pass a number the bar does not store, such as 9 for
    // a shown mark, to tell a missing value from a stored 0.
    static DWORD ReadValue(const char* name, DWORD otherwise)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kToolBarRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return otherwise;
        DWORD value = 0, type = 0, size = sizeof value;
        const LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS && type == REG_DWORD ? value : otherwise;
    }
    // Creates the key when it is not there yet. The type is left to the caller, so a test can
    // plant a value of the wrong type as well as a wrong number.
    static void WriteValue(const char* name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kToolBarRegistryKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    // Looks at the bar's own style bit. IsWindowVisible would also ask the parents and answer
    // false for each bar while the frame itself is hidden.
    static bool Shown(const SCToolBar& bar) { return (bar.GetStyle() & WS_VISIBLE) != 0; }
    static std::set<UINT> Commands(const SCToolBar& bar)
    {
        std::set<UINT> out;
        for (int i = 0; i < bar.GetCount(); ++i)
            out.insert(bar.GetItemID(i));
        return out;
    }
    PaletteFrame frame_;
};

// Every command of a menu and the popups inside it.
void MenuCommands(HMENU menu, std::set<UINT>* out)
{
    // A popup is entered and not asked for its id, since it has none of its own. Separators answer
    // 0 and are left out.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU inner = GetSubMenu(menu, i))
            MenuCommands(inner, out);
        else if (GetMenuItemID(menu, i) != 0)
            out->insert(GetMenuItemID(menu, i));
    }
}

// Titles are compared whole, with the ampersand of the shortcut letter, so "&Tools" matches and
// "Tools" does not. The answer is null when no entry has the title or when the one found is not a
// popup.
HMENU PopupTitled(HMENU bar, const char* title)
{
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        char text[64] = {};
        GetMenuStringA(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
        if (std::strcmp(text, title) == 0)
            return GetSubMenu(bar, i);
    }
    return nullptr;
}

// The tools that can be current: every tool of the table but the null
// tool and the two that only serve their items (graphics and ossias).
std::vector<int32_t> ChoosableTools()
{
    std::vector<int32_t> ids;
    // The list is read from the live table, so a tool added to the table later is checked by the
    // palette and menu tests without a change here.
    for (int32_t i = 0; i < ToolTable::Get().GetCount(); ++i) {
        const int32_t id = ToolTable::Get().GetAt(i)->GetToolID();
        if (id != 0 && id != STID_Graphics && id != STID_Ossia)
            ids.push_back(id);
    }
    return ids;
}

}  // namespace
}  // namespace tool_bars_test

using tool_bars_test::Palettes;

TEST_F(Palettes, EveryToolHasAButtonWithItsPictureAndItsTipOnItsFamilysPalette)
{
    SCMainToolPalette main;
    SCSimpleToolPalette simple;
    SCSimpleRestsToolPalette rests;
    ASSERT_TRUE(main.Create(&frame_, 0, kMainToolPaletteBar));
    ASSERT_TRUE(simple.Create(&frame_, 0, kSimpleToolPaletteBar));
    ASSERT_TRUE(rests.Create(&frame_, 0, kSimpleRestsToolPaletteBar));
    const std::set<UINT> onMain = Commands(main), onSimple = Commands(simple), onRests = Commands(rests);
    for (const int32_t id : tool_bars_test::ChoosableTools()) {
        SCOPED_TRACE(id);
        if (IsSmartShapeToolId(id) || IsSpecialToolId(id))
            continue;  // chosen on their family's bars and in the Tools menu
        // Simple notes are asked for first, then simple rests, and whatever is left belongs on the
        // main palette. A new tool of neither family therefore fails here until the main palette
        // has a button for it.
        const std::set<UINT>& palette = IsSimpleNoteToolId(id) ? onSimple : IsSimpleRestToolId(id) ? onRests : onMain;
        EXPECT_EQ(palette.count(UINT(id)), 1u);
    }
    EXPECT_EQ(main.GetCount(), 26);
    EXPECT_EQ(simple.GetCount(), 20);
    EXPECT_EQ(rests.GetCount(), 9);
    // The Part's buttons come first, in their order.
    EXPECT_EQ(simple.GetItemID(0), 33100u);
    EXPECT_EQ(simple.GetItemID(12), 33118u);
    EXPECT_EQ(rests.GetItemID(5), 33126u);
    for (SCToolBar* bar : std::vector<SCToolBar*>{&main, &simple, &rests}) {
        SCOPED_TRACE(bar->GetValueName());
        ASSERT_NE(bar->GetImageList(), nullptr);
        // Pictures are matched to buttons by their place in the strip, so a count that differs
        // would leave a button without its picture or shift the others.
        EXPECT_EQ(ImageList_GetImageCount(bar->GetImageList()), bar->GetCount()) << "one picture a button";
        EXPECT_EQ(ImageList_GetImageCount(bar->GetDisabledImageList()), bar->GetCount());
        for (int i = 0; i < bar->GetCount(); ++i) {
            const UINT id = bar->GetItemID(i);
            EXPECT_FALSE(bar->GetButtonTip(i).empty()) << id;
            char prompt[256] = {};
            // The string holds the status prompt, a newline and then the tip. A newline found at
            // the very first character would mean that the prompt is empty.
            LoadStringA(ResourceLibraryHandle, id, prompt, sizeof prompt);
            EXPECT_NE(std::strchr(prompt, '\n'), prompt) << id << " has its status prompt before the tip";
        }
        EXPECT_NE(bar->GetBarStyle() & CBRS_TOOLTIPS, 0u) << "the tips show while the pointer rests";
    }
    // The classic pictures exist as well.
    UseSize(0, 6);
    SCMainToolPalette classic;
    // The id is moved by 100 because the medium main palette still stands in the same frame under
    // the plain one.
    ASSERT_TRUE(classic.Create(&frame_, 0, kMainToolPaletteBar + 100));
    ASSERT_NE(classic.GetImageList(), nullptr);
    EXPECT_EQ(ImageList_GetImageCount(classic.GetImageList()), classic.GetCount());
    for (SCToolBar* bar : std::vector<SCToolBar*>{&main, &simple, &rests, &classic})
        bar->DestroyWindow();
}

TEST_F(Palettes, APaletteKeepsItsSideAndWhetherItShowsWithItsLayout)
{
    {
        SCMainToolPalette main;
        ASSERT_TRUE(main.Create(&frame_, 0, kMainToolPaletteBar));
        EXPECT_EQ(main.GetDockSide(), DWORD(CBRS_ALIGN_LEFT)) << "until moved, along the left";
        EXPECT_TRUE(Shown(main));
        EXPECT_TRUE(main.IsVertical());
        // The thickness is two button widths and 6 pixels; with buttons 33 wide, as on the medium
        // File toolbar, that makes 72.
        EXPECT_EQ(main.CalcThickness(), 2 * main.GetButtonSize().cx + 6) << "two columns";
        SCSimpleToolPalette simple;
        ASSERT_TRUE(simple.Create(&frame_, 0, kSimpleToolPaletteBar));
        EXPECT_EQ(simple.GetDockSide(), DWORD(CBRS_ALIGN_TOP));
        EXPECT_FALSE(Shown(simple)) << "it comes with simple entry";
        // Each setting is moved away from the way the bar comes: the main palette to the right and
        // hidden, the simple one shown. A value that was not kept would therefore show up as the
        // default when the bars are made again.
        main.SetDockSide(CBRS_ALIGN_RIGHT);
        main.ShowWindow(SW_HIDE);
        simple.ShowWindow(SW_SHOWNA);
        main.DestroyWindow();
        simple.DestroyWindow();
    }
    EXPECT_EQ(ReadValue("MainMedium.Place", 0), DWORD(CBRS_ALIGN_RIGHT));
    // The 9 would come back if nothing had been written, so 0 here means a stored "hidden".
    EXPECT_EQ(ReadValue("MainMedium.Shown", 9), 0u);
    EXPECT_EQ(ReadValue("SimpleMedium.Shown", 9), 1u);
    {
        SCMainToolPalette main;
        ASSERT_TRUE(main.Create(&frame_, 0, kMainToolPaletteBar));
        EXPECT_EQ(main.GetDockSide(), DWORD(CBRS_ALIGN_RIGHT));
        EXPECT_FALSE(Shown(main));
        SCSimpleToolPalette simple;
        ASSERT_TRUE(simple.Create(&frame_, 0, kSimpleToolPaletteBar));
        EXPECT_TRUE(Shown(simple));
        main.DestroyWindow();
        simple.DestroyWindow();
    }
    // Damaged values leave the bar as it comes.
    const DWORD nowhere = 0x0800;
    WriteValue("MainMedium.Place", REG_DWORD, &nowhere, sizeof nowhere);
    // A string where a number belongs. It replaces the stored 0 that hid the palette, and the bar
    // shows again as it does by default.
    WriteValue("MainMedium.Shown", REG_SZ, "1", 2);
    SCMainToolPalette main;
    ASSERT_TRUE(main.Create(&frame_, 0, kMainToolPaletteBar));
    EXPECT_EQ(main.GetDockSide(), DWORD(CBRS_ALIGN_LEFT));
    EXPECT_TRUE(Shown(main));
    main.DestroyWindow();
    // A bar that does not keep its place writes none.
    SCViewMenuToolbar view;
    ASSERT_TRUE(view.Create(&frame_, 0, 103));
    view.DestroyWindow();
    EXPECT_EQ(ReadValue("ViewMenuMedium.Place", 0), 0u);
}

TEST_F(Palettes, APaletteLetGoNearAnEdgeOfTheFrameStandsThere)
{
    struct Case {
        POINT point;
        DWORD side;
    };
    // For the point 5,300 the distances are 5 to the left, 795 to the right and 300 to the top and
    // the bottom, so the left wins; 790,300 is 10 from the right edge.
    const RECT area{0, 0, 800, 600};
    for (const Case& c : {Case{{5, 300}, CBRS_ALIGN_LEFT}, Case{{790, 300}, CBRS_ALIGN_RIGHT},
                          Case{{400, 10}, CBRS_ALIGN_TOP}, Case{{400, 590}, CBRS_ALIGN_BOTTOM}})
        EXPECT_EQ(SCToolBar::NearestSide(area, c.point), c.side) << c.point.x << "," << c.point.y;

    frame_.ShowWindow(SW_SHOW);
    SCMainToolPalette main;
    ASSERT_TRUE(main.Create(&frame_, 0, kMainToolPaletteBar));
    // The layout has to be done before the rectangles below are read, as the bar gets its full
    // height along the edge from it.
    frame_.RecalcLayout();
    RECT client{};
    main.GetClientRect(&client);
    RECT last{};
    main.GetItemRect(main.GetCount() - 1, &last);
    ASSERT_LT(last.bottom + 2, client.bottom) << "room below the buttons to take the bar";
    // One pixel under the last button lies on the bare ground of the bar. A press there takes hold
    // of the bar, where a press on a button would work that button.
    const POINT grip{2, last.bottom + 1};
    ASSERT_LT(main.HitTestButton(grip), 0);
    RECT frameClient{};
    frame_.GetClientRect(&frameClient);
    // The release point is chosen 3 pixels inside the frame's right edge, then turned into the
    // bar's own coordinates, because a mouse message carries positions relative to the window that
    // receives it.
    POINT release{frameClient.right - 3, frameClient.bottom / 2};
    ::ClientToScreen(frame_.GetSafeHwnd(), &release);
    ::ScreenToClient(main.GetSafeHwnd(), &release);
    SendMessageA(main.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
    SendMessageA(main.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(release.x, release.y));
    EXPECT_EQ(main.GetDockSide(), DWORD(CBRS_ALIGN_RIGHT));
    // Read while the bar still exists, so the value comes from letting go of the bar and not from
    // its destruction.
    EXPECT_EQ(ReadValue("MainMedium.Place", 0), DWORD(CBRS_ALIGN_RIGHT)) << "kept at once";
    RECT placed{};
    main.GetWindowRect(&placed);
    RECT frameRect{};
    frame_.GetWindowRect(&frameRect);
    EXPECT_GT(placed.left, (frameRect.left + frameRect.right) / 2) << "laid out along the right";
    main.DestroyWindow();
}

TEST_F(Palettes, TheSimpleEntryPalettesChooseTheirButtonOnADoubleClickAndOnTheContextMenu)
{
    struct Chosen {
        int32_t id;
        bool clear, recheck;
    };
    // Static, because the lambda below captures nothing and could not reach an ordinary local. It
    // keeps its contents between runs, which is why it is cleared first.
    static std::vector<Chosen> chosen;
    chosen.clear();
    // The services are one table for the process: a copy is changed and set, and the original goes
    // back at the end so that no later test calls this lambda.
    const ToolManagerServices kept = GetToolManagerServices();
    ToolManagerServices services = kept;
    services.selectSimpleSubTool = [](int32_t id, bool clear, bool recheck, bool, bool) {
        chosen.push_back({id, clear, recheck});
    };
    SetToolManagerServices(services);
    HWND view = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, frame_.GetSafeHwnd(), nullptr, nullptr,
                                nullptr);
    SetCurrentMusicWindow(frame_.GetSafeHwnd(), view);
    GetToolManager().SetEnabled(true);
    // Starts from a tool outside simple entry, so that the switch made by the double click can be
    // seen.
    GetToolManager().SetCurrentToolID(STID_HandGrabber);

    SCSimpleToolPalette simple;
    ASSERT_TRUE(simple.Create(&frame_, 0, kSimpleToolPaletteBar));
    RECT quarter{};
    simple.GetItemRect(3, &quarter);
    ASSERT_EQ(simple.GetItemID(3), 33105u);
    // The double click takes a point in the palette's own coordinates; two pixels inside button 3
    // picks its command, 33105.
    EXPECT_TRUE(simple.ToolPaletteOnDoubleClick(POINT{quarter.left + 2, quarter.top + 2}));
    EXPECT_TRUE(IsSimpleEntryToolId(GetCurrentToolID())) << "simple entry came first";
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].id, 33105);
    EXPECT_TRUE(chosen[0].clear) << "a double click makes it the only choice";
    // A miss returns false and reaches no service, so the list still has its single entry.
    EXPECT_FALSE(simple.ToolPaletteOnDoubleClick(POINT{-5, -5}));
    EXPECT_EQ(chosen.size(), 1u);

    // The first half left simple entry current; without this step the second half could not show
    // that the context menu makes the switch too.
    GetToolManager().SetCurrentToolID(STID_HandGrabber);
    SCSimpleRestsToolPalette rests;
    ASSERT_TRUE(rests.Create(&frame_, 0, kSimpleRestsToolPaletteBar));
    RECT eighth{};
    rests.GetItemRect(3, &eighth);
    POINT at{eighth.left + 2, eighth.top + 2};
    ::ClientToScreen(rests.GetSafeHwnd(), &at);
    // This call takes a screen position, unlike the double click, hence the conversion before it.
    // It adds the rest without clearing the other choices, where the double click clears them.
    rests.ToolPaletteOnContextMenu(at);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[1].id, 33124);
    EXPECT_FALSE(chosen[1].clear);
    EXPECT_TRUE(chosen[1].recheck) << "asked for with the switch to simple entry";
    EXPECT_TRUE(IsSimpleEntryToolId(GetCurrentToolID()));

    simple.DestroyWindow();
    rests.DestroyWindow();
    // The music window is withdrawn before its view is destroyed, so the program does not keep a
    // handle to a window that is gone.
    SetCurrentMusicWindow(nullptr, nullptr);
    DestroyWindow(view);
    GetToolManager().SetEnabled(false);
    SetToolManagerServices(kept);
}

TEST_F(Palettes, TheFramesPalettesComeAndGoWithTheirToolAndTheirSwitches)
{
    // Taken before the palettes exist, because creating them puts their own functions for showing
    // bars and prompts into the table. It is set again only after they are gone.
    const ToolManagerServices kept = GetToolManagerServices();
    SCStvToolManager& manager = GetToolManager();
    const bool keptRests = manager.simpleShowRests;
    manager.simpleShowRests = true;
    {
        SCToolPalettes palettes;
        ASSERT_TRUE(palettes.Create(&frame_));
        // The palettes can be reached from everywhere while the object lives; the end of this
        // block takes them away, and the check after it finds null.
        EXPECT_EQ(GetToolPalettes(), &palettes);
        ASSERT_EQ(palettes.FindBar(kMainToolPaletteBar), &palettes.Main());
        EXPECT_EQ(frame_.GetControlBar(kSimpleToolPaletteBar), &palettes.Simple());
        EXPECT_TRUE(palettes.IsShown(kMainToolPaletteBar));
        EXPECT_FALSE(palettes.IsShown(kSimpleToolPaletteBar));
        // The tool manager shows and hides them.
        ASSERT_NE(GetToolManagerServices().showBar, nullptr);
        // Goes through the service table, the way the tool manager reaches the palettes without
        // knowing them.
        GetToolManagerServices().showBar(kSimpleEntryPaletteBar, true);
        EXPECT_TRUE(palettes.IsShown(kSimpleToolPaletteBar));
        GetToolManagerServices().showBar(kSimpleEntryPaletteBar, false);
        EXPECT_FALSE(palettes.IsShown(kSimpleToolPaletteBar));
        // The switches flip them and tick while they show.
        CCmdUI tick;
        tick.m_nID = kCommandMainToolPalette;
        // An update request only fills in the tick, 1 while the bar shows and 0 while it is
        // hidden; the bar itself stays as it is.
        EXPECT_TRUE(palettes.OnCmdMsg(tick.m_nID, CN_UPDATE_COMMAND_UI, &tick, nullptr));
        EXPECT_EQ(tick.m_nCheck, 1);
        // With a null last argument the command is carried out and the bar flips. With a record
        // there, as in the rests palette's first call, the question is only whether someone
        // handles the command, so the answer is true and nothing moves.
        EXPECT_TRUE(palettes.OnCmdMsg(kCommandMainToolPalette, CN_COMMAND, nullptr, nullptr));
        EXPECT_FALSE(palettes.IsShown(kMainToolPaletteBar));
        palettes.OnCmdMsg(tick.m_nID, CN_UPDATE_COMMAND_UI, &tick, nullptr);
        EXPECT_EQ(tick.m_nCheck, 0);
        EXPECT_TRUE(palettes.OnCmdMsg(kCommandSimpleRestsToolPalette, CN_COMMAND, nullptr, &tick)) << "asked only";
        EXPECT_FALSE(palettes.IsShown(kSimpleRestsToolPaletteBar));
        // The rests palette shown or hidden by hand comes with simple entry
        // from then on, or stays away.
        palettes.OnCmdMsg(kCommandSimpleRestsToolPalette, CN_COMMAND, nullptr, nullptr);
        EXPECT_TRUE(palettes.IsShown(kSimpleRestsToolPaletteBar));
        EXPECT_TRUE(manager.simpleShowRests);
        // The second flip hides the palette and clears the manager's mark as well, so the next
        // switch to simple entry leaves the rests palette away.
        palettes.OnCmdMsg(kCommandSimpleRestsToolPalette, CN_COMMAND, nullptr, nullptr);
        EXPECT_FALSE(manager.simpleShowRests);
        // False tells the caller that the command is not handled here, so it can be offered
        // elsewhere.
        EXPECT_FALSE(palettes.OnCmdMsg(10621, CN_COMMAND, nullptr, nullptr)) << "not a switch";
        // A tool's prompt shows in the status bar.
        ASSERT_NE(GetToolManagerServices().showPrompt, nullptr);
        GetToolManagerServices().showPrompt(STID_SimpleEntry);
        EXPECT_STREQ(GetStatusBarText(), "Click notes and rests into a measure, or type them at the caret");
        // The status text is shared with the other tests, so the prompt is taken away again.
        GetToolManagerServices().clearStatusText();
    }
    EXPECT_EQ(GetToolPalettes(), nullptr);
    manager.simpleShowRests = keptRests;
    SetToolManagerServices(kept);
}

TEST_F(ToolBars, TheToolsMenuNamesEveryToolAndTheWindowMenuSwitchesThePalettes)
{
    HMENU bar = LoadMenuA(ResourceLibraryHandle, MAKEINTRESOURCEA(129));
    ASSERT_NE(bar, nullptr);
    HMENU tools = tool_bars_test::PopupTitled(bar, "&Tools");
    ASSERT_NE(tools, nullptr);
    std::set<UINT> named;
    tool_bars_test::MenuCommands(tools, &named);
    // Checked in both directions: each choosable tool has an entry, and each entry found has an id
    // from 33000 up. A tool added to the table needs a menu entry to pass.
    for (const int32_t id : tool_bars_test::ChoosableTools())
        EXPECT_EQ(named.count(UINT(id)), 1u) << id;
    for (const UINT id : named)
        EXPECT_GE(id, 33000u) << "only tools in the Tools menu";
    HMENU window = tool_bars_test::PopupTitled(bar, "&Window");
    ASSERT_NE(window, nullptr);
    HMENU palettes = tool_bars_test::PopupTitled(window, "Pa&lettes");
    ASSERT_NE(palettes, nullptr);
    std::set<UINT> switches;
    tool_bars_test::MenuCommands(palettes, &switches);
    // Comparing whole sets catches a missing switch as well as an extra command in the popup.
    EXPECT_EQ(switches, (std::set<UINT>{kCommandMainToolPalette, kCommandSimpleToolPalette,
                                        kCommandSimpleRestsToolPalette}));
    // The menu was loaded without a window that would own it, so it is destroyed by hand; the
    // popups found in it go with it.
    DestroyMenu(bar);
}

// ---- Bitmap menus and the tempo button -----------------------------------------

namespace tool_bars_test {
namespace {

constexpr int kTempoDialog = 61991;
constexpr int kTempoButton = 300;
constexpr int kTempoMenu = 29100;

// TRUE for the first message lets the dialog set the focus itself, and FALSE for the others leaves
// them to the default handling.
INT_PTR CALLBACK Quiet(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Puts up a small dialog with a single button for the menus to work on. The queue of menu answers
// is emptied before and after each test, so an answer left over cannot choose an item in the next
// one.
class BitmapMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ResourceLibraryHandle) {
            ASSERT_TRUE(LoadResourceLibrary());
        }
        // The 300 at the start of the button's line has to stay equal to kTempoButton, as the
        // menus find the button by that id.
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
        // The old bitmap goes back before the DC is deleted. A bitmap can be selected into one DC
        // at a time, so the menu could not draw with its picture while it was still held here.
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

    // The record is filled by hand, as the system would do before it shows an owner-drawn menu, so
    // the item can be measured without opening the popup.
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = 29104;
    menu.MeasureItem(&measure);
    EXPECT_GT(measure.itemWidth, 24u + 8u) << "picture, text and 8 pixels";
    EXPECT_GE(measure.itemHeight, 16u);

    // The answer is queued before the menu opens; TrackAtButton then returns it as if a person had
    // chosen 29107.
    StvPushPopupMenuAnswer(29107);
    EXPECT_EQ(menu.TrackAtButton(), 29107);
    EXPECT_EQ(menu.currentTempoItem, 29107);
    // The menu and its button each hold the current item, and a choice has to change both, or the
    // button would keep painting the old note.
    EXPECT_EQ(menu.tempoButton.currentTempoItem, 29107);
    EXPECT_FALSE(SCBitmapMenu(dialog_, tool_bars_test::kTempoButton, 99999).GetPopup()) << "no such menu";
}

TEST_F(BitmapMenus, ClosingTheMenuByClickingItsButtonDoesNotPressTheButtonAgain)
{
    SCTempoMenu menu(dialog_, tool_bars_test::kTempoButton, 29101, tool_bars_test::kTempoMenu);
    HWND button = GetDlgItem(dialog_, tool_bars_test::kTempoButton);
    // The click that closed the menu waits in the queue.
    PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // No answer is queued, so the menu counts as dismissed and 0 comes back.
    EXPECT_EQ(menu.TrackAtButton(), 0);
    MSG left{};
    // The look is limited to this button and this message and removes nothing; finding none shows
    // that TrackAtButton took the waiting click out of the queue.
    EXPECT_FALSE(PeekMessageA(&left, button, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    EXPECT_EQ(menu.currentTempoItem, 29101);
}

TEST_F(BitmapMenus, ADisabledPictureShowsBlackAsGreyAndGreyAsWhiteOnWhite)
{
    SCBitmapMenu menu(dialog_, tool_bars_test::kTempoButton, 29103, tool_bars_test::kTempoMenu, 0);
    // The enabled colours are checked first, so the disabled ones have a known source: the black
    // at 8,12 turns to grey 192, and the grey at 1,1 turns to white.
    HBITMAP enabled = menu.GetButtonPicture();
    ASSERT_NE(enabled, nullptr);
    // The note's head (black) and the picture's grey ground.
    const COLORREF head = PixelOf(enabled, 8, 12);
    const COLORREF ground = PixelOf(enabled, 1, 1);
    EXPECT_EQ(head, RGB(0, 0, 0));
    EXPECT_EQ(ground, RGB(192, 192, 192));
    menu.SetEnabled(false);
    // The picture is asked for again after the change, since the handle fetched earlier stands for
    // the enabled look.
    HBITMAP disabled = menu.GetButtonPicture();
    ASSERT_NE(disabled, nullptr);
    EXPECT_EQ(PixelOf(disabled, 8, 12), RGB(192, 192, 192));
    EXPECT_EQ(PixelOf(disabled, 1, 1), RGB(255, 255, 255));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, tool_bars_test::kTempoButton)));
}

TEST_F(BitmapMenus, ATempoOutsideTheNineDrawsTheFirstCell)
{
    // 29100 and 29110 lie one step outside each end. Counting from 29101, the last tempo 29109
    // gives cell 8, and 29110 would give 9, past the nine cells, so it falls back to 0.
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
    // Made to match the screen and not the memory DC: a new memory DC holds a one-colour bitmap,
    // and a target made from it could not show the greys checked below.
    HBITMAP target = CreateCompatibleBitmap(screen, 24, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ kept = SelectObject(dc, target);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 24, 16};
    button.currentTempoItem = 12345;  // outside: cell 0, the whole note without a stem
    button.DrawItem(&item);
    // The pixel at 10,4 lies where a stem would be: ground colour for the whole note, black once
    // the quarter note is drawn over it.
    EXPECT_EQ(GetPixel(dc, 10, 4), RGB(192, 192, 192));
    button.currentTempoItem = 29103;  // a quarter note has its stem
    button.DrawItem(&item);
    EXPECT_EQ(GetPixel(dc, 10, 4), RGB(0, 0, 0));
    item.itemState = ODS_SELECTED;  // pressed: the darker ground
    button.DrawItem(&item);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(128, 128, 128));
    // The target is taken out of the DC before it is deleted, since a bitmap still selected into a
    // DC is not freed.
    SelectObject(dc, kept);
    DeleteObject(target);
    DeleteDC(dc);
}

TEST_F(ToolBars, TheMainPaletteWritesThePaletteSwitchesBackWhenItGoes)
{
    namespace fs = std::filesystem;
    char keptIni[260] = {};
    std::snprintf(keptIni, sizeof keptIni, "%s", ProgramIniPath);
    // The process id in the name keeps test programs that run side by side from writing to the
    // same file.
    const fs::path ini = fs::temp_directory_path() / ("stv-tool-bars-" + std::to_string(getpid()) + ".ini");
    std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", ini.c_str());
    UseSize(1, 9);
    {
        SCMainToolPalette palette;
        ASSERT_TRUE(palette.Create(&parent_, 0, 106));
        // Destroying the palette is the step that writes the switches, so the setting is read only
        // after this block.
        palette.DestroyWindow();
    }
    char text[16] = {};
    // The marker comes back only when the setting is absent, so any other text proves that
    // something was written.
    GetSettingString(MakeSettingID(kSettingsSectionPalettes, 145), "<missing>", text, sizeof text);
    EXPECT_STRNE(text, "<missing>");
    std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", keptIni);
    std::error_code ignored;
    // The error code version does not throw, so a file that cannot be removed does not fail the
    // test.
    fs::remove(ini, ignored);
    // Without images loaded, no tool image exists.
    LoadToolImages();
    EXPECT_EQ(GetToolImage(0), nullptr);
    EXPECT_EQ(GetToolImage(kToolImageCount), nullptr);
}
