// The Simple menu: its command table, its option toggles and the checking
// and enabling of its items.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include <set>

#include "simple_entry_document.h"
#include "stv/entrytools/sc_simple_options_dialog.h"
#include "stv/ui/keyboard_shortcuts.h"
#include "velmar/util/app_globals.h"
#include "stv/entrytools/simple_entry_menu.h"
#include "velmar/playback/entry_midi_input.h"
#include "win32/winuser.h"

namespace {

TEST(SimpleCommandTable, EachTableHasItsRowsAndNamesFromTheTwoRanges)
{
    struct Case {
        bool tablature;
        size_t rows;
    };
    for (const Case c : {Case{false, 123}, Case{true, 173}}) {
        const std::vector<SimpleCommandRow>& rows = SimpleCommandTable(c.tablature);
        EXPECT_EQ(rows.size(), c.rows);
        std::set<uint32_t> names;
        for (const SimpleCommandRow& row : rows) {
            EXPECT_TRUE((row.name >= 8600 && row.name <= 8816) || (row.name >= 9733 && row.name <= 9760))
                << row.command << " " << row.name;
            EXPECT_TRUE(names.insert(row.name).second) << row.command;
        }
    }
    // On tablature 27036 is missing and the rest command comes through 27123.
    EXPECT_EQ(FindSimpleMenuRow(true, 27036), nullptr);
    ASSERT_NE(FindSimpleMenuRow(true, 27123), nullptr);
    EXPECT_EQ(FindSimpleMenuRow(true, 27123)->command, 10058u);
    EXPECT_EQ(FindSimpleMenuRow(false, 27036)->command, 10058u);
    EXPECT_EQ(FindSimpleCommandRow(false, 10033)->contextItem, 15202u);
    EXPECT_EQ(FindSimpleCommandRow(false, 14070), nullptr);
    EXPECT_EQ(FindSimpleCommandRow(true, 13011), nullptr);
}

using SimpleMenu = SimpleEntryDocument;

HMENU MenuWith(std::initializer_list<UINT> items)
{
    HMENU menu = CreatePopupMenu();
    for (UINT item : items)
        AppendMenuA(menu, MF_STRING, item, "item");
    return menu;
}

bool Grey(HMENU menu, UINT item)
{
    return (GetMenuState(menu, item, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

bool Checked(HMENU menu, UINT item)
{
    return (GetMenuState(menu, item, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

TEST_F(SimpleMenu, KeepSelectionIsGreyWhileTheCaretOptionIsOnAndItemsFollowTheSelection)
{
    HMENU menu = MenuWith({27005, 27001, 27195, 27082, 27035, 27094});
    SetSimpleUseCaret(true);
    AdjustSimpleMenu(menu);
    EXPECT_TRUE(Grey(menu, 27005));
    EXPECT_TRUE(Checked(menu, 27195));
    EXPECT_EQ(Checked(menu, 27001), SimpleCheckCapacity);
    EXPECT_TRUE(Grey(menu, 27082)) << "delete needs a selection";
    EXPECT_FALSE(Grey(menu, 27094));
    EXPECT_FALSE(Grey(menu, 27035)) << "the caret is free";
    SetSimpleUseCaret(false);
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    MakeEntryCurrent(*frame.GetEntry(0), 0, kStaff, 1, true, false);
    GetNoteSelection().entryNumber = frame.GetEntry(0)->entryNumber;
    AdjustSimpleMenu(menu);
    EXPECT_FALSE(Grey(menu, 27005));
    EXPECT_FALSE(Grey(menu, 27082));
    EXPECT_TRUE(Grey(menu, 27035));
    DestroyMenu(menu);
}

// The Simple menu names the key bound to each item's command after its
// text (Ctrl+F flips a tie, Ctrl+Shift+F resets it), and a second
// adjustment replaces the name rather than adding one.
TEST_F(SimpleMenu, ItemTextsCarryTheNamesOfTheirBoundKeys)
{
    HMENU menu = MenuWith({27190, 27192});
    SCCommandTable& global = GlobalShortcutTable();
    const SCCommandTable saved = global;
    ClearShortcuts(global);
    ASSERT_TRUE(LoadShortcutTable(global, 0, true, nullptr));
    AdjustSimpleMenu(menu);
    AdjustSimpleMenu(menu);
    char text[128] = {};
    ASSERT_GT(GetMenuStringA(menu, 27190, text, sizeof text, MF_BYCOMMAND), 0);
    const std::string flip(text);
    ASSERT_GT(GetMenuStringA(menu, 27192, text, sizeof text, MF_BYCOMMAND), 0);
    const std::string reset(text);
    EXPECT_EQ(flip.rfind("item\t", 0), 0u) << flip;
    EXPECT_NE(flip.find('F'), std::string::npos) << flip;
    EXPECT_EQ(std::count(flip.begin(), flip.end(), '\t'), 1) << flip;
    EXPECT_NE(reset.find("Shift"), std::string::npos) << reset;
    global = saved;
    DestroyMenu(menu);
}

namespace simple_options_dialog {
std::function<void(HWND)> Driver;
void Drive(HWND dialog, int, void*)
{
    if (Driver)
        Driver(dialog);
}
void Press(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}
bool Checked(HWND dialog, int item)
{
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}
bool Enabled(HWND dialog, int item)
{
    return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE;
}
}  // namespace simple_options_dialog

// The options dialog of the Simple menu shows every option as a box, greys
// the keep-selection boxes while the caret is used, stores the boxes on OK
// and leaves every option alone on Cancel.
TEST_F(SimpleMenu, TheOptionsDialogShowsAndStoresTheOptions)
{
    namespace d = simple_options_dialog;
    const HMODULE kept = ResourceLibraryHandle;
    ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
    ASSERT_NE(ResourceLibraryHandle, nullptr);
    StvSetModalDialogDriver(&d::Drive, nullptr);
    SetSimpleUseCaret(true);
    SetSimpleFillToCaret(true);
    SimpleCheckCapacity = true;
    d::Driver = [](HWND dialog) {
        EXPECT_TRUE(d::Checked(dialog, 57283));
        EXPECT_TRUE(d::Checked(dialog, 57278));
        EXPECT_TRUE(d::Checked(dialog, 57281)) << "read as on with the caret";
        EXPECT_FALSE(d::Enabled(dialog, 57281));
        EXPECT_FALSE(d::Enabled(dialog, 57282));
        EXPECT_GT(SendDlgItemMessageA(dialog, 57215, CB_GETCOUNT, 0, 0), 0);
        EXPECT_GE(SendDlgItemMessageA(dialog, 57215, CB_GETCURSEL, 0, 0), 0);
        // Leaving the caret frees the keep-selection boxes.
        CheckDlgButton(dialog, 57283, BST_UNCHECKED);
        d::Press(dialog, 57283);
        EXPECT_TRUE(d::Enabled(dialog, 57281));
        CheckDlgButton(dialog, 57281, BST_UNCHECKED);
        CheckDlgButton(dialog, 1367, BST_UNCHECKED);
        CheckDlgButton(dialog, 57278, BST_UNCHECKED);
        d::Press(dialog, IDOK);
    };
    EXPECT_TRUE(SimpleMenuCommand(58567));
    EXPECT_FALSE(GetSimpleUseCaret());
    EXPECT_FALSE(GetSimpleKeepSelection(true));
    EXPECT_FALSE(GetSimpleFillToCaret());
    EXPECT_FALSE(SimpleCheckCapacity);
    EXPECT_EQ(GetSimpleShortcutTableNumber(), 1);
    EXPECT_TRUE(GlobalShortcutTable().loaded);

    d::Driver = [](HWND dialog) {
        CheckDlgButton(dialog, 1367, BST_CHECKED);
        CheckDlgButton(dialog, 57283, BST_CHECKED);
        d::Press(dialog, IDCANCEL);
    };
    EXPECT_TRUE(SimpleMenuCommand(58567));
    EXPECT_FALSE(GetSimpleFillToCaret());
    EXPECT_FALSE(GetSimpleUseCaret());
    SimpleCheckCapacity = true;
    d::Driver = nullptr;
    StvSetModalDialogDriver(nullptr, nullptr);
    FreeLibrary(ResourceLibraryHandle);
    ResourceLibraryHandle = kept;
}

TEST_F(SimpleMenu, OptionItemsToggleAndCommandItemsRunTheirRows)
{
    const bool capacity = SimpleCheckCapacity;
    EXPECT_TRUE(SimpleMenuCommand(27001));
    EXPECT_NE(SimpleCheckCapacity, capacity);
    EXPECT_TRUE(SimpleMenuCommand(27001));
    EXPECT_EQ(SimpleCheckCapacity, capacity);
    const bool fill = GetSimpleFillToCaret();
    EXPECT_TRUE(SimpleMenuCommand(27194));
    EXPECT_NE(GetSimpleFillToCaret(), fill);
    SetSimpleUseCaret(true);
    EXPECT_TRUE(SimpleMenuCommand(27195));
    EXPECT_FALSE(GetSimpleUseCaret());
    EXPECT_EQ(GetSimpleEntryCaret().visible, 0);
    // A command item: the quarter value (10007) chooses the palette tool
    // without a selection.
    EXPECT_TRUE(SimpleMenuCommand(27101));
    EXPECT_TRUE(GetSimpleEntryState().IsSubToolOn(33105));
    EXPECT_FALSE(SimpleMenuCommand(27999));
}

// MIDI note input is only ever stopped by simple entry: the menu item, the
// program losing the focus and the tool being left each stop a running
// input (no driver answers here, so the stop only clears the state); a
// deactivation while the tool is suspended keeps it running.
TEST_F(SimpleMenu, MidiNoteInputIsStoppedByTheItemByLeavingTheProgramAndByLeavingTheTool)
{
    EntryMidiInputState& input = GetEntryMidiInput();
    const auto run = [&input] {
        input.running = true;
        input.heldNotes.push_back(EntryHeldNote{60, 64});
    };
    run();
    EXPECT_TRUE(SimpleMenuCommand(27031));
    EXPECT_FALSE(input.running);
    EXPECT_TRUE(input.heldNotes.empty());
    EXPECT_FALSE(GetSimpleMidiInputStored());
    HMENU menu = MenuWith({27031});
    AdjustSimpleMenu(menu);
    EXPECT_FALSE(Checked(menu, 27031)) << "the item is never checked on";
    DestroyMenu(menu);

    run();
    EXPECT_TRUE(SimpleEntryToolProc(kSimpleMsgAppDeactivate, 0));
    EXPECT_FALSE(input.running);

    GetSimpleEntryProcState().suspended = true;
    run();
    EXPECT_TRUE(SimpleEntryToolProc(kToolMsgDeactivate, 0));
    EXPECT_TRUE(input.running) << "a suspended tool keeps its input";
    GetSimpleEntryProcState().suspended = false;
    EXPECT_TRUE(SimpleEntryToolProc(kToolMsgDeactivate, 0));
    EXPECT_FALSE(input.running);
}

}  // namespace
