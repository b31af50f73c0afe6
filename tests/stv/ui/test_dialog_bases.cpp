// The dialog base classes, anchored relayout, expandable dialogs and the
// context menus, driven through the window model: placement over the main
// window, chained close with Control held, help by template id, anchors
// after a resize, and menus tracked with the command returned.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "screen/screen.h"
#include "support/scoped_environment.h"
#include "support/spawned_program.h"
#include "support/xvfb_server.h"
#include "stv/entrytools/simple_entry_click.h"
#include "stv/ui/keyboard_shortcuts.h"
#include "stv/ui/context_popup_menu.h"
#include "stv/ui/dialog_expand.h"
#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/db/current_state.h"
#include "velmar/services/dialog_host_services.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/util/platform_services.h"
#include "win32/windows.h"

namespace dialog_bases_test {

// Runs real modal dialogs without a user: a driver function is called with the dialog's window and
// template id, looks at it and presses its buttons. Drivers are plain functions, so a case hands
// them its data through global pointers that it sets before the dialog runs and clears afterwards.
// The dialog cases share a fixture with a main window of 1000 x 700, the resource library and a
// recording help service. The context menu cases need no window; they queue the user's answer in
// advance and read the menu handles directly.
constexpr int kOuterTemplate = 61970;
constexpr int kInnerTemplate = 61971;
constexpr int kField = 10;
constexpr int kCombo = 11;

const char kOuterText[] =
    "DIALOG 0 0 400 300 Outer\n"
    "1 BUTTON 0x50010001 10 260 80 26 OK\n"
    "2 BUTTON 0x50010000 100 260 80 26 Cancel\n";
// An edit, a combo filled from a string run, OK, Cancel and Help.
const char kInnerText[] =
    "DIALOG 0 0 300 200 Inner\n"
    "10 EDIT 0x50810080 10 10 120 24 \"\"\n"
    "11 COMBOBOX 0x50210002 10 40 120 120 \"\"\n"
    "12 LISTBOX 0x50800001 140 10 100 100 \"\"\n"
    "13 STATIC 0x50000000 10 140 100 20 Note\n"
    "1 BUTTON 0x50010001 30 166 80 26 OK\n"
    "2 BUTTON 0x50010000 120 166 80 26 Cancel\n"
    "32000 BUTTON 0x50010000 210 166 80 26 Help\n";

std::vector<std::pair<int32_t, int32_t>> g_helpShown;
void RecordHelp(int32_t mode, int32_t topic) { g_helpShown.emplace_back(mode, topic); }

// SendMessageA returns only after the dialog has handled the click, so a caller can look at the
// result in the next line.
void Press(HWND dialog, int button)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(dialog, button)));
}

class InnerDialog : public SCStavioDialog {
public:
    explicit InnerDialog(CWnd* parent) : SCStavioDialog(kInnerTemplate, parent) {}
    BOOL OnInitDialog() override
    {
        SCStavioDialog::OnInitDialog();
        // The strings come from the resource library, which the fixture must have loaded before
        // the dialog opens.
        FillComboFromStrings(GetSafeHwnd(), kCombo, 61960);
        return TRUE;
    }
    void OnOK() override
    {
        // The controls are read before the base class runs, because its OnOK ends the dialog.
        typed = GetItemShort(kField);
        chosen = GetComboSel(GetSafeHwnd(), kCombo);
        SCStavioDialog::OnOK();
    }
    int16_t typed = 0;
    int chosen = 0;
};

// The driver never presses a button of this dialog, so okSeen can become true only through the
// chained close that starts in the inner one.
class OuterDialog : public SCStavioDialog {
public:
    OuterDialog() : SCStavioDialog(kOuterTemplate, nullptr) {}
    void OnOK() override
    {
        okSeen = true;
        SCStavioDialog::OnOK();
    }
    bool okSeen = false;
    INT_PTR innerResult = -1;
};

// What a case and the driver share: the button to press and the Control state go in, the inner
// dialog's rectangle comes out. The inner pointer is valid only while that dialog runs.
struct Script {
    OuterDialog* outer = nullptr;
    InnerDialog* inner = nullptr;
    int closeButton = IDOK;
    bool control = true;
    RECT innerRect{};
    RECT okBefore{}, okAfter{};
};
Script* g_script = nullptr;

// Called once for each modal dialog. For the outer template it opens the inner dialog, whose
// DoModal calls this function again with the inner template; that nested call does the typing and
// the closing.
void Driver(HWND dialog, int templateId, void*)
{
    Script& s = *g_script;
    if (templateId == kOuterTemplate) {
        InnerDialog inner(s.outer);
        s.inner = &inner;
        s.outer->innerResult = inner.DoModal();
        s.inner = nullptr;
        return;
    }
    GetWindowRect(dialog, &s.innerRect);
    // The number is too large for int16_t on purpose; GetItemShort has to cope with it when OK is
    // pressed.
    SetDlgItemTextA(dialog, kField, "70000");
    SelectComboItemByNumber(dialog, kCombo, 10, false);
    // Control counts as held only during the click. It is released straight after, so that no
    // later dialog closes in a chain by mistake.
    StvSetAsyncKeyState(VK_CONTROL, s.control ? TRUE : FALSE);
    Press(dialog, s.closeButton);
    StvSetAsyncKeyState(VK_CONTROL, FALSE);
}

class DialogBases : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvRegisterDialogTemplate(nullptr, kOuterTemplate, kOuterText);
        StvRegisterDialogTemplate(nullptr, kInnerTemplate, kInnerText);
        mainWindow = CreateWindowExA(0, "STATIC", "Main", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700, nullptr, nullptr,
                                     nullptr, nullptr);
        ASSERT_NE(mainWindow, nullptr);
        main.Attach(mainWindow);
        // The former main window is kept so that the cases can place dialogs over their own window
        // and leave the program's as it was.
        keptMain = AfxGetMainWnd();
        AfxSetMainWnd(&main);
        keptServices = &GetDialogHostServices();
        // A copy of the current services with only the help function replaced, so the other
        // services work as before.
        services = *keptServices;
        services.showHelpTopic = RecordHelp;
        SetDialogHostServices(&services);
        g_helpShown.clear();
    }
    void TearDown() override
    {
        // The old services go back first, since the installed pointer refers to a member of this
        // fixture. The CWnd gives up its handle before the window is destroyed.
        SetDialogHostServices(keptServices);
        AfxSetMainWnd(keptMain);
        main.Detach();
        DestroyWindow(mainWindow);
        StvSetModalDialogDriver(nullptr, nullptr);
        StvRegisterDialogTemplate(nullptr, kOuterTemplate, nullptr);
        StvRegisterDialogTemplate(nullptr, kInnerTemplate, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
    }

    HMODULE keptLibrary = nullptr;
    HWND mainWindow = nullptr;
    CWnd main;
    CWnd* keptMain = nullptr;
    const DialogHostServices* keptServices = nullptr;
    // Kept by pointer while installed.
    DialogHostServices services{};
};

// Horizontally 4 is added and the sum is cut to a multiple of 8: (1000 - 300) / 2 + 4 = 354 gives
// 352. With the main window at 100 the last case has 100 + 275 + 4 = 379 and gives 376.
TEST(DialogPlacement, CentredOverTheMainWindowOnAnEightPixelGridNeverNegative)
{
    struct Case {
        RECT main;
        int width, height;
        int x, y;
    } const cases[] = {
        {{0, 0, 1000, 700}, 300, 200, 352, 250},
        {{0, 0, 1000, 700}, 1200, 200, 0, 250},
        {{0, 0, 1000, 700}, 300, 901, 352, 0},
        {{0, 0, 1000, 701}, 300, 200, 352, 250},
        {{100, 50, 900, 651}, 250, 100, 376, 300},
    };
    // Vertically there is no grid: (700 - 200) / 2 = 250, and the odd height of 701 gives 250 as
    // well. A dialog larger than the main window would start at a negative place and is put at 0
    // instead.
    for (const Case& c : cases) {
        const POINT at = DialogPlacementOver(c.main, c.width, c.height);
        EXPECT_EQ(at.x, c.x) << c.width;
        EXPECT_EQ(at.y, c.y) << c.height;
    }
}

TEST_F(DialogBases, ControlOkInANestedDialogClosesItAndTheDialogThatOpenedIt)
{
    OuterDialog outer;
    Script script;
    script.outer = &outer;
    g_script = &script;
    StvSetModalDialogDriver(Driver, nullptr);
    // Returns once both dialogs are closed: the driver opens the inner one, Control with OK ends
    // it, and the same OK then reaches the outer one.
    const INT_PTR result = outer.DoModal();
    g_script = nullptr;
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(outer.innerResult, IDOK);
    EXPECT_TRUE(outer.okSeen);
    // Placed over the main window 0-1000: (1000 - W) / 2 + 4, rounded down.
    const int width = script.innerRect.right - script.innerRect.left;
    EXPECT_EQ(script.innerRect.left, ((1000 - width) / 2 + 4) & ~7);
}

using stvtest::OnPath;

// Used both for the start of the server and for each line read from xdotool.
constexpr int kScreenWaitMs = 30000;

// The X window the screen made for the inner dialog, as xdotool reports it.
struct SeenOnScreen {
    // Stays 0 if the screen made no window for the dialog, in which case xdotool is not started.
    unsigned long windowId = 0;
    std::vector<std::string> geometry;
    RECT placed{};
};
SeenOnScreen* g_seen = nullptr;

void OnScreenDriver(HWND dialog, int templateId, void*)
{
    if (templateId == kOuterTemplate) {
        Driver(dialog, templateId, nullptr);
        return;
    }
    SeenOnScreen& seen = *g_seen;
    // Brings the X window up to date before its id and geometry are asked for.
    StvUpdateScreen();
    GetWindowRect(dialog, &seen.placed);
    seen.windowId = StvScreenWindowId(dialog);
    if (seen.windowId != 0) {
        // The program has to run while the dialog is still open, which is why the OK click comes
        // last. If it cannot be started no lines are collected, and the comparison in the test
        // fails.
        stvtest::SpawnedProgram run = stvtest::SpawnProgram(
            "xdotool", {"getwindowgeometry", std::to_string(seen.windowId)}, stvtest::EnvironmentWithout({}),
            std::filesystem::temp_directory_path());
        std::string line;
        while (run.pid > 0 && stvtest::ReadLine(run.output, line, kScreenWaitMs))
            seen.geometry.push_back(line);
        stvtest::EndSpawnedProgram(run);
    }
    Press(dialog, IDOK);
}

TEST_F(DialogBases, OnAnXScreenTheDialogsWindowAppearsWhereItWasPlaced)
{
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
    stvtest::XvfbServer server;
    ASSERT_TRUE(server.Start("1280x1024x24", kScreenWaitMs)) << "Xvfb did not start";
    SeenOnScreen seen;
    {
        // The variables must be set before the screen starts, as they choose the display and the X
        // screen. The block ends before the server is stopped, and the screen is stopped inside
        // it, so it closes while its server still runs.
        ScopedEnvironment display("DISPLAY", server.Display());
        ScopedEnvironment shown("STV_HEADLESS", "0");
        StvScreen* screen = StvStartScreen();
        // The screen belongs to the whole process. If an earlier case started it headless it
        // cannot become an X11 screen now, and the case is skipped.
        if (!screen || screen->Kind() != StvScreenKind::X11) {
            server.Stop();
            GTEST_SKIP() << "this process started its screen headless already";
        }
        OuterDialog outer;
        Script script;
        script.outer = &outer;
        g_script = &script;
        g_seen = &seen;
        StvSetModalDialogDriver(OnScreenDriver, nullptr);
        outer.DoModal();
        g_script = nullptr;
        g_seen = nullptr;
        StvStopScreen();
    }
    server.Stop();
    // The checks that can end the case come only after the screen and the server have been
    // stopped.
    ASSERT_NE(seen.windowId, 0u);
    // Over the main window 0-1000 x 0-700: x on the eight-pixel grid.
    const int width = seen.placed.right - seen.placed.left;
    const int height = seen.placed.bottom - seen.placed.top;
    EXPECT_EQ(seen.placed.left, ((1000 - width) / 2 + 4) & ~7);
    EXPECT_EQ(seen.placed.top, (700 - height) / 2);
    std::string position, size;
    // xdotool reports position and size on separate lines. Each is searched for the expected
    // numbers, so other words on the line do not matter.
    for (const std::string& l : seen.geometry) {
        if (l.find("Position:") != std::string::npos)
            position = l;
        if (l.find("Geometry:") != std::string::npos)
            size = l;
    }
    EXPECT_NE(position.find("Position: " + std::to_string(seen.placed.left) + "," + std::to_string(seen.placed.top)),
              std::string::npos)
        << position;
    EXPECT_NE(size.find(std::to_string(width) + "x" + std::to_string(height)), std::string::npos) << size;
}

TEST_F(DialogBases, ControlCancelInANestedDialogCancelsBoth)
{
    OuterDialog outer;
    Script script;
    script.outer = &outer;
    // Cancel travels up the chain as Cancel: both results are IDCANCEL and the outer OnOK is not
    // reached.
    script.closeButton = IDCANCEL;
    g_script = &script;
    StvSetModalDialogDriver(Driver, nullptr);
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    g_script = nullptr;
    EXPECT_EQ(outer.innerResult, IDCANCEL);
    EXPECT_FALSE(outer.okSeen);
}

TEST_F(DialogBases, ControlOkUnderTheMainFrameClosesOnlyThatDialog)
{
    Script script;
    g_script = &script;
    StvSetModalDialogDriver(Driver, nullptr);
    // The parent is the main window and not one of the dialogs, so the chain has nothing further
    // to close. The driver sees only the inner template here and never uses the outer pointer,
    // which is null.
    InnerDialog inner(&main);
    EXPECT_EQ(inner.DoModal(), IDOK);
    g_script = nullptr;
    EXPECT_TRUE(IsWindow(mainWindow));
    // The typed 70000 is limited to the largest int16_t; cutting it to 16 bits would have given
    // 70000 - 65536 = 4464.
    EXPECT_EQ(inner.typed, 32767);
    EXPECT_EQ(inner.chosen, 2);
}

// Help must leave the dialog open, because the next lines read the template id from the same
// window and then cancel it.
void HelpDriver(HWND dialog, int, void*)
{
    Press(dialog, 32000);
    EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_USER), kInnerTemplate);
    Press(dialog, IDCANCEL);
}

TEST_F(DialogBases, HelpOpensTheTopicOfTheTemplateId)
{
    StvSetModalDialogDriver(HelpDriver, nullptr);
    InnerDialog inner(nullptr);
    EXPECT_EQ(inner.DoModal(), IDCANCEL);
    ASSERT_EQ(g_helpShown.size(), 1u);
    EXPECT_EQ(g_helpShown[0].first, 1);
    EXPECT_EQ(g_helpShown[0].second, kInnerTemplate);
}

// ---- Anchored relayout ---------------------------------------------------

struct LayoutRun {
    RECT before[4]{};
    RECT after[4]{};
    RECT moved[4]{};
    uint16_t orred = 0;
};
LayoutRun* g_layout = nullptr;
constexpr int kAnchoredItems[4] = {IDOK, kCombo, 12, 13};

// The rectangle is relative to the dialog's client area, so moving the whole dialog does not
// change it.
RECT ClientRectOf(HWND dialog, int item)
{
    RECT r{};
    GetDlgItemClientRect(dialog, item, &r);
    return r;
}

INT_PTR LayoutCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG) {
        // The results checked in the test fit these bits: 1 left, 2 top, 4 right, 8 bottom. So 12
        // follows the right and bottom edges, 9 keeps left and follows the bottom, and 15 holds
        // all four edges and stretches.
        SetDlgItemAnchor(dialog, IDOK, 12);
        SetDlgItemAnchor(dialog, IDCANCEL, 12);
        SetDlgItemAnchor(dialog, 32000, 12);
        SetDlgItemAnchor(dialog, kCombo, 15);
        SetDlgItemAnchor(dialog, 12, 9);
        // Two calls for one item add up instead of the second replacing the first: 1 and 4 are
        // stored as 5.
        SetDlgItemAnchor(dialog, kField, 1);
        SetDlgItemAnchor(dialog, kField, 4);
        if (DialogContext* context = FindDialogContext(dialog))
            g_layout->orred = (*context->layout)[kField].anchor;
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

void LayoutDriver(HWND dialog, int, void*)
{
    LayoutRun& run = *g_layout;
    for (int i = 0; i < 4; ++i)
        run.before[i] = ClientRectOf(dialog, kAnchoredItems[i]);
    RECT d{};
    GetWindowRect(dialog, &d);
    // A move alone changes no item.
    SetWindowPos(dialog, nullptr, d.left + 7, d.top + 5, d.right - d.left, d.bottom - d.top, SWP_NOZORDER);
    for (int i = 0; i < 4; ++i)
        run.moved[i] = ClientRectOf(dialog, kAnchoredItems[i]);
    // SWP_NOMOVE makes the 0, 0 meaningless, so only the size changes. The 40 and 30 added here
    // are the numbers in the expected table.
    SetWindowPos(dialog, nullptr, 0, 0, d.right - d.left + 40, d.bottom - d.top + 30, SWP_NOZORDER | SWP_NOMOVE);
    for (int i = 0; i < 4; ++i)
        run.after[i] = ClientRectOf(dialog, kAnchoredItems[i]);
    Press(dialog, IDCANCEL);
}

TEST_F(DialogBases, GrowingADialogMovesAndStretchesItemsByTheirAnchors)
{
    LayoutRun run;
    g_layout = &run;
    StvSetModalDialogDriver(LayoutDriver, nullptr);
    RunDialogBox(kInnerTemplate, LayoutCallback, nullptr, nullptr, nullptr);
    g_layout = nullptr;
    EXPECT_EQ(run.orred, 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(run.moved[i].left, run.before[i].left) << kAnchoredItems[i];
        EXPECT_EQ(run.moved[i].bottom, run.before[i].bottom) << kAnchoredItems[i];
    }
    struct Expect {
        int dl, dt, dr, db;
    } const expected[4] = {
        {40, 30, 40, 30},  // OK, 12: moves with the bottom-right corner
        {0, 0, 40, 30},    // the combo, 15: stretches both ways
        {0, 30, 0, 30},    // the list, 9: moves down only
        {0, 0, 0, 0},      // the note, no anchor: stays
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(run.after[i].left - run.before[i].left, expected[i].dl) << kAnchoredItems[i];
        EXPECT_EQ(run.after[i].top - run.before[i].top, expected[i].dt) << kAnchoredItems[i];
        EXPECT_EQ(run.after[i].right - run.before[i].right, expected[i].dr) << kAnchoredItems[i];
        EXPECT_EQ(run.after[i].bottom - run.before[i].bottom, expected[i].db) << kAnchoredItems[i];
    }
}

// The window is created directly and not through RunDialogBox, so no context is attached to it;
// the anchor call must neither fail nor create one.
TEST_F(DialogBases, AnAnchorForADialogWithoutContextDoesNothing)
{
    HWND plain = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetDlgItemAnchor(plain, 1, 12);
    EXPECT_EQ(FindDialogContext(plain), nullptr);
    EXPECT_EQ(GetDialogUserData(plain), nullptr);
    DestroyWindow(plain);
}

TEST_F(DialogBases, ExpandingWithoutTheMarkerOnlySwapsTheButtons)
{
    const char text[] =
        "DIALOG 0 0 300 200 Expand\n"
        "32003 BUTTON 0x50010000 10 160 80 26 Less\n"
        "32004 BUTTON 0x50010000 100 160 80 26 More\n";
    StvRegisterDialogTemplate(nullptr, 61972, text);
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(61972), nullptr,
                                     [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; }, 0);
    ASSERT_NE(dialog, nullptr);
    RECT before{};
    GetWindowRect(dialog, &before);
    // Both buttons start visible. Passing 32003 hides that one and leaves its partner 32004
    // showing, and the size stays because the template has no marker item.
    SetDialogExpandState(dialog, 32003, false);
    RECT after{};
    GetWindowRect(dialog, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_FALSE(GetWindowLongA(GetDlgItem(dialog, 32003), GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(dialog, 32004), GWL_STYLE) & WS_VISIBLE);
    DestroyWindow(dialog);
    StvRegisterDialogTemplate(nullptr, 61972, nullptr);
}

// ---- Context menus -------------------------------------------------------

constexpr int kTestSubmenu = 96;

// The program's context menus with a submenu of the test's own, for the
// case's length: afterwards the program's items alone come back.
struct TestMenuRegistered {
    TestMenuRegistered()
    {
        // Forgetting comes first so that the items are not added to a registration left by an
        // earlier case. The program's own menus follow, then the three test items.
        ForgetContextMenuResource();
        RegisterContextMenuResource();
        StvRegisterMenuItem(kContextPopupMenuResource, kTestSubmenu, 15101, "Edit");
        StvRegisterMenuItem(kContextPopupMenuResource, kTestSubmenu, 54001, "Link\tCtrl+L");
        StvRegisterMenuItem(kContextPopupMenuResource, kTestSubmenu, 54002, "Unlink");
    }
    ~TestMenuRegistered() { ForgetContextMenuResource(); }
    // A copy would forget the resource when it is destroyed, while the first object still counts
    // on it.
    TestMenuRegistered(const TestMenuRegistered&) = delete;
    TestMenuRegistered& operator=(const TestMenuRegistered&) = delete;
};

// For a command that is not in the menu this gives UINT(-1). That value has every bit set and so
// passes any test for a single flag; absence has to be compared for as a whole value.
UINT StateOf(const ContextPopupMenu& menu, UINT command)
{
    return GetMenuState(menu.GetSubMenu(), command, MF_BYCOMMAND);
}

TEST(ContextMenus, NothingChosenAnswersTheDefaultAndAChoiceComesBack)
{
    const TestMenuRegistered testMenu;
    ContextPopupMenu menu;
    ASSERT_TRUE(menu.Init(nullptr, POINT{20, 30}, kTestSubmenu));
    // No answer is queued yet, so Track gives back the default it was passed.
    EXPECT_EQ(menu.Track(83), 83);
    StvPushPopupMenuAnswer(15101);
    EXPECT_EQ(menu.Track(83), 15101);
    menu.Release();
    StvPushPopupMenuAnswer(15101);
    EXPECT_EQ(RunContextPopupMenu(nullptr, POINT{0, 0}, kTestSubmenu), 15101);
    // There is no submenu 250, so the menu cannot be set up and the result is 0.
    EXPECT_EQ(RunContextPopupMenu(nullptr, POINT{0, 0}, 250), 0);
}

TEST(ContextMenus, ANullTextAppendsASeparatorAndAnswersTheNewCount)
{
    const TestMenuRegistered testMenu;
    ContextPopupMenu menu;
    ASSERT_TRUE(menu.Init(nullptr, POINT{0, 0}, kTestSubmenu));
    const int before = GetMenuItemCount(menu.GetSubMenu());
    // A separator counts as an item too, so the text added after it makes two more than before.
    EXPECT_EQ(menu.AppendItem(0, nullptr), before + 1);
    EXPECT_EQ(menu.AppendItem(15102, "More"), before + 2);
    menu.DisableItem(15102);
    EXPECT_TRUE(StateOf(menu, 15102) & MF_GRAYED);
    menu.EnableItemIf(15102, true);
    EXPECT_FALSE(StateOf(menu, 15102) & MF_GRAYED);
    menu.CheckItem(15102, true);
    EXPECT_TRUE(StateOf(menu, 15102) & MF_CHECKED);
    menu.RemoveItem(15102);
    EXPECT_EQ(StateOf(menu, 15102), UINT(-1));
}

TEST(ContextMenus, LinkItemsTakeTheTextBeforeTheTabAndAreGreyWithoutParts)
{
    const TestMenuRegistered testMenu;
    const uint16_t keptPart = CurrentPartID;
    CurrentPartID = 0;
    ContextPopupMenu menu;
    ASSERT_TRUE(menu.Init(nullptr, POINT{0, 0}, kTestSubmenu));
    menu.PrepareLinkItems(1);
    char text[256] = "";
    menu.GetItemText(54001, text, int(sizeof text));
    char inserted[128] = "";
    // The expected texts are built from the same resource string, so the case does not depend on
    // its wording. It goes in before the tab, which keeps the shortcut at the end: "Link", the
    // inserted text, then the tab and "Ctrl+L".
    LoadResString(kLinkScoreTextId, inserted, int(sizeof inserted));
    EXPECT_EQ(std::string(text), std::string("Link") + inserted + "\tCtrl+L");
    menu.GetItemText(54002, text, int(sizeof text));
    EXPECT_EQ(std::string(text), std::string("Unlink") + inserted);
    // Parts may be present from a document opened earlier in the process, so the grey state is
    // checked only when there are none.
    if (CountPartDefinitions() == 0) {
        EXPECT_TRUE(StateOf(menu, 54001) & MF_GRAYED);
        EXPECT_TRUE(StateOf(menu, 54002) & MF_GRAYED);
    }
    menu.Release();

    // Init is called again after Release and loads the menu anew, without the texts changed above.
    // With a part current and the argument 0, the unlink item is removed altogether.
    CurrentPartID = 2;
    ASSERT_TRUE(menu.Init(nullptr, POINT{0, 0}, kTestSubmenu));
    menu.PrepareLinkItems(0);
    EXPECT_EQ(StateOf(menu, 54002), UINT(-1));
    menu.Release();
    CurrentPartID = keptPart;
}

TEST(ContextMenus, AForgottenResourceComesBackWithTheProgramsItemsAloneAtTheNextMenu)
{
    {
        const TestMenuRegistered testMenu;
        ContextPopupMenu menu;
        ASSERT_TRUE(menu.Init(nullptr, POINT{0, 0}, kTestSubmenu));
        EXPECT_EQ(GetMenuItemCount(menu.GetSubMenu()), 3);
    }
    HMENU forgotten = LoadMenuA(nullptr, MAKEINTRESOURCEA(kContextPopupMenuResource));
    EXPECT_TRUE(forgotten == nullptr || GetMenuItemCount(forgotten) == 0) << "nothing registered until a menu asks";
    if (forgotten)
        DestroyMenu(forgotten);
    // A menu's Init registers the program's items again: the same bar as a
    // first registration gives, without the test's submenu.
    ContextPopupMenu chord;
    ASSERT_TRUE(chord.Init(nullptr, POINT{0, 0}, 47));
    const int chordItems = GetMenuItemCount(chord.GetSubMenu());
    EXPECT_GT(chordItems, 0);
    chord.Release();
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(kContextPopupMenuResource));
    ASSERT_NE(bar, nullptr);
    HMENU test = GetSubMenu(bar, kTestSubmenu);
    EXPECT_TRUE(test == nullptr || GetMenuItemCount(test) == 0) << "the test's items are gone";
    // The count is taken after Init has registered the items by itself. Below it is compared with
    // the count after an explicit registration, so a missing or doubled submenu would show.
    const int barItems = GetMenuItemCount(bar);
    DestroyMenu(bar);
    ForgetContextMenuResource();
    RegisterContextMenuResource();
    bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(kContextPopupMenuResource));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), barItems);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 47)), chordItems);
    DestroyMenu(bar);
}

TEST(ContextMenus, TheSimpleEntrySubmenuIsRegisteredAgainAtItsNextUseAfterTheResourceIsForgotten)
{
    // The shortcut table is global, so a copy is kept and put back at the end for the cases that
    // follow.
    const SCCommandTable keptShortcuts = GlobalShortcutTable();
    ForgetContextMenuResource();
    StvPushPopupMenuAnswer(15202);
    EXPECT_EQ(TrackSimpleContextMenu(nullptr, POINT{0, 0}), 15202);
    ForgetContextMenuResource();
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(kContextPopupMenuResource));
    // The submenu can be absent in three ways that count alike: no menu bar, no such submenu, or
    // one without items.
    EXPECT_TRUE(bar == nullptr || GetSubMenu(bar, 72) == nullptr || GetMenuItemCount(GetSubMenu(bar, 72)) == 0);
    if (bar)
        DestroyMenu(bar);
    StvPushPopupMenuAnswer(15203);
    EXPECT_EQ(TrackSimpleContextMenu(nullptr, POINT{0, 0}), 15203) << "registered again at its next use";
    bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(kContextPopupMenuResource));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(GetSubMenu(bar, 72), nullptr);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 72)), 11) << "once, not twice";
    DestroyMenu(bar);
    ForgetContextMenuResource();
    GlobalShortcutTable() = keptShortcuts;
}

}  // namespace dialog_bases_test
