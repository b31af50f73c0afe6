// The keyboard-shortcut dialogs driven by messages: keys already bound ask
// (or not) as the lists decide, the define dialog reopens on No with what
// was entered, refusals for the last binding and the only table, the table
// number held to the tables there are, keys the key field ignores, copies'
// names cut to fit; and OK writes every table to keymaps.txt, from which
// the program's key lookups answer after the tables are read again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../options/option_page_sheet.h"
#include "stv/dialogs/shortcut_dialogs.h"
#include "stv/entrytools/sc_simple_options_dialog.h"
#include "stv/entrytools/simple_entry_keys.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/platform_services.h"

namespace shortcut_dialogs_test {
namespace {

namespace fs = std::filesystem;
using option_page_sheet::NestedShown;
using option_page_sheet::NestedSteps;

// SendMessage returns after the button has been handled, including any dialog the button opened,
// so the next line of a test already sees the result.
void Press(HWND dialog, int button) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

// Takes commands by their place in the program's map, so that the tests need no fixed command
// numbers. Kind 2 is the default because most of the bindings tested belong to it.
int32_t CommandAt(int index, int kind = 2)
{
    SCCommandMapEntry entry;
    EXPECT_TRUE(GetCommandMapEntry(&entry, index, kind));
    return entry.command;
}

// The key is a capital letter, which is also its virtual key code, combined with kKeyDownForm as
// the dialogs store it.
SCCommandShortcut Binding(int32_t command, char key, bool ctrl)
{
    SCCommandShortcut s;
    s.command = command;
    s.keyCode = kKeyDownForm | uint32_t(key);
    s.ctrl = ctrl ? 1 : 0;
    return s;
}

// In the define dialog: the command, the key pressed in the key field and
// Ctrl, then OK.
void Define(HWND dialog, int32_t command, uint16_t key, bool ctrl)
{
    // Rows are matched by the command kept as their item data, so their order does not matter. A
    // command that is not in the list leaves the selection as it was.
    HWND list = GetDlgItem(dialog, kDefineCommandList);
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        if (int32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(row), 0)) == command)
            SendMessageA(list, LB_SETCURSEL, WPARAM(row), 0);
    SendMessageA(GetDlgItem(dialog, kDefineKeyField), WM_KEYDOWN, key, 0);
    // The key was sent straight to the field, so the field's update notification is sent to the
    // dialog by hand as well.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kDefineKeyField, EN_UPDATE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, kDefineKeyField)));
    // The box is set in both cases, so that a check mark from a preset binding does not carry
    // over.
    CheckDlgButton(dialog, kDefineControlCheck, ctrl ? BST_CHECKED : BST_UNCHECKED);
    Press(dialog, IDOK);
}

std::string Text(HWND dialog, int item)
{
    char text[128] = {};
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

// An index with no logged message gives an empty string, so a comparison with the expected text
// fails as an ordinary test failure.
std::string LoggedText(int index)
{
    StvMessageBoxRecord record{};
    if (!StvGetMessageBoxLog(index, &record))
        return std::string();
    return record.text;
}

// Expected texts are loaded from the program's own resources, so the tests do not depend on their
// wording.
std::string Res(int id)
{
    char text[256] = {};
    LoadResString(id, text, sizeof text);
    return text;
}

int ListRows(HWND dialog) { return int(SendDlgItemMessageA(dialog, kShortcutList, LB_GETCOUNT, 0, 0)); }

// Points the configuration folder at a temporary one, so that keymaps.txt is read and written
// there. The folder path, the table number and the loaded table are shared by the whole program,
// so they are kept in SetUp and put back in TearDown.
class ShortcutDialogs : public option_page_sheet::OptionPageSheet {
protected:
    void SetUp() override
    {
        OptionPageSheet::SetUp();
        std::memcpy(keptFolder, ConfigFilesFolderPath, sizeof keptFolder);
        // The process number in the name keeps test programs that run side by side out of each
        // other's keymaps.txt.
        folder = fs::temp_directory_path() / ("stv_shortcut_dialogs_" + std::to_string(getpid()));
        // Files left under the same name by an earlier run are removed, since some tests depend on
        // there being no keymaps.txt.
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::snprintf(ConfigFilesFolderPath, sizeof ConfigFilesFolderPath, "%s", folder.c_str());
        keptNumber = GetSimpleShortcutTableNumber();
        keptActive = GlobalShortcutTable();
    }
    void TearDown() override
    {
        SetSimpleShortcutTableNumber(keptNumber);
        GlobalShortcutTable() = keptActive;
        std::memcpy(ConfigFilesFolderPath, keptFolder, sizeof keptFolder);
        fs::remove_all(folder);
        OptionPageSheet::TearDown();
    }
    // Two stored tables; the first binds Ctrl+A to command 0 and Ctrl+B to
    // command 1 of kind 2.
    void StoreTwoTables()
    {
        std::vector<SCCommandTable> tables(2);
        SetTableName(tables[0], "Mine");
        AddShortcut(tables[0], Binding(CommandAt(0), 'A', true), 2);
        AddShortcut(tables[0], Binding(CommandAt(1), 'B', true), 2);
        SetTableName(tables[1], "Other");
        AddShortcut(tables[1], Binding(CommandAt(2), 'C', false), 2);
        ASSERT_TRUE(WriteShortcutTables(tables));
    }
    // Runs the tables dialog while `drive` works it, then the steps given
    // for the dialogs it opens.
    static INT_PTR Run(SCKeyboardShortsDialog& dialog, const std::function<void(HWND)>& drive)
    {
        // The drive step goes to the front of the queue. While it runs, a test puts the step for
        // the next dialog at the front in turn, and does so before pressing the button that opens
        // that dialog.
        NestedSteps().insert(NestedSteps().begin(), drive);
        NestedShown().clear();
        return dialog.DoModal();
    }
    // Gives an empty string if the file does not exist.
    std::string KeymapsText() const
    {
        std::ifstream in(folder / "keymaps.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path folder;
    char keptFolder[kFolderPathSize] = {};
    int32_t keptNumber = 1;
    SCCommandTable keptActive;
};

// The key and the command are the same as in the stored binding, so there is no conflict to ask
// about and no second row: the list stays at two.
TEST_F(ShortcutDialogs, AddingAKeyToTheCommandItHasAlreadyAsksNothing)
{
    StoreTwoTables();
    SetSimpleShortcutTableNumber(1);
    SCKeyboardShortsDialog dialog;
    int before = 0;
    int after = 0;
    Run(dialog, [&](HWND window) {
        before = ListRows(window);
        NestedSteps().insert(NestedSteps().begin(), [&](HWND define) { Define(define, CommandAt(0), 'A', true); });
        Press(window, kShortcutAddButton);
        // Counted before Cancel, while the list still exists.
        after = ListRows(window);
        Press(window, IDCANCEL);
    });
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

// Ctrl+A belongs to command 0 and is asked for command 5. Yes moves it to command 5; No leaves it
// with command 0 and opens the define dialog again with the refused entry still in it.
TEST_F(ShortcutDialogs, AKeyBoundInTheKindsOwnListMovesOnYesAndReopensTheDefineDialogOnNo)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // The Yes pass ends with OK and so changes the stored tables. They are written afresh
        // here, and the message log is cleared, so that the second pass starts from the same
        // state.
        StoreTwoTables();
        SetSimpleShortcutTableNumber(1);
        StvClearMessageBoxLog();
        // The answer is queued ahead, because the question comes up in the middle of the Add
        // press, where the test cannot step in.
        StvPushMessageBoxAnswer(yes ? IDYES : IDNO);
        SCKeyboardShortsDialog dialog;
        std::string reopenedKey;
        bool reopenedCtrl = false;
        int32_t reopenedCommand = 0;
        Run(dialog, [&](HWND window) {
            NestedSteps().insert(NestedSteps().begin(), [&](HWND define) { Define(define, CommandAt(5), 'A', true); });
            // A second define dialog appears after No alone, so its step is queued just for that
            // pass, right behind the first one.
            if (!yes) {
                NestedSteps().insert(NestedSteps().begin() + 1, [&](HWND define) {
                    reopenedKey = Text(define, kDefineKeyField);
                    reopenedCtrl = IsDlgButtonChecked(define, kDefineControlCheck) == BST_CHECKED;
                    const LRESULT row = SendDlgItemMessageA(define, kDefineCommandList, LB_GETCURSEL, 0, 0);
                    reopenedCommand =
                        int32_t(SendDlgItemMessageA(define, kDefineCommandList, LB_GETITEMDATA, WPARAM(row), 0));
                    Press(define, IDCANCEL);
                });
            }
            Press(window, kShortcutAddButton);
            Press(window, IDOK);
        });
        ASSERT_EQ(StvMessageBoxLogCount(), 1);
        // The question has to name the command that holds the key now, command 0, and not the one
        // it is wanted for.
        EXPECT_NE(LoggedText(0).find(Res(GetCommandNameId(CommandAt(0), 2))), std::string::npos) << LoggedText(0);
        const SCCommandTable& table = dialog.GetTables()[0];
        int withKey = 0;
        int32_t command = 0;
        // The 0 passed to Binding is a filler: the search is for the key with its modifiers,
        // whichever command has it. Exactly one hit shows that the key was neither doubled nor
        // lost.
        for (const SCCommandShortcut& s : table.lists[2])
            if (s.SameKey(Binding(0, 'A', true))) {
                ++withKey;
                command = s.command;
            }
        EXPECT_EQ(withKey, 1);
        EXPECT_EQ(command, yes ? CommandAt(5) : CommandAt(0));
        if (!yes) {
            EXPECT_EQ(reopenedKey, "A");
            EXPECT_TRUE(reopenedCtrl);
            EXPECT_EQ(reopenedCommand, CommandAt(5));
        }
    }
}

// The command changes while the key stays. The binding being changed must not be taken for a
// conflict with itself.
TEST_F(ShortcutDialogs, ChangingABindingToItsOwnKeyAsksNothing)
{
    StoreTwoTables();
    SetSimpleShortcutTableNumber(1);
    SCKeyboardShortsDialog dialog;
    Run(dialog, [&](HWND window) {
        // Row 0 is the Ctrl+A binding, which the "A" in the reopened key field confirms.
        SendDlgItemMessageA(window, kShortcutList, LB_SETCURSEL, 0, 0);
        NestedSteps().insert(NestedSteps().begin(), [&](HWND define) {
            EXPECT_EQ(Text(define, kDefineKeyField), "A");
            Define(define, CommandAt(3), 'A', true);
        });
        Press(window, kShortcutChangeButton);
        Press(window, IDOK);
    });
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    const SCCommandTable& table = dialog.GetTables()[0];
    // Still two bindings: the changed one replaces the old one instead of being added beside it.
    ASSERT_EQ(table.lists[2].size(), 2u);
    bool found = false;
    for (const SCCommandShortcut& s : table.lists[2])
        found = found || (s.command == CommandAt(3) && s.SameKey(Binding(0, 'A', true)));
    EXPECT_TRUE(found);
}

// With one table holding one binding, both deletions must be refused with a message of their own
// and leave everything in place.
TEST_F(ShortcutDialogs, TheLastBindingAndTheOnlyTableAreKept)
{
    std::vector<SCCommandTable> tables(1);
    SetTableName(tables[0], "Single");
    AddShortcut(tables[0], Binding(CommandAt(0), 'A', true), 2);
    ASSERT_TRUE(WriteShortcutTables(tables));
    SCKeyboardShortsDialog dialog;
    int rows = 0;
    Run(dialog, [&](HWND window) {
        // Delete is sent to the list before the table button is pressed, which fixes the order of
        // the two logged messages.
        SendMessageA(GetDlgItem(window, kShortcutList), WM_KEYDOWN, VK_DELETE, 0);
        Press(window, kShortcutDeleteTableButton);
        rows = ListRows(window);
        Press(window, IDCANCEL);
    });
    ASSERT_EQ(StvMessageBoxLogCount(), 2);
    EXPECT_EQ(LoggedText(0), Res(kShortcutLastBindingText));
    EXPECT_EQ(LoggedText(1), Res(kShortcutOnlyTableText));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(dialog.GetTables().size(), 1u);
}

// Stored numbers count from 1 and GetSelectedTable from 0. With two tables, 2 gives index 1 and
// "Other"; 3 is past the end and falls back to index 0 and "Mine", as does 0, which the setter has
// turned into 1.
TEST_F(ShortcutDialogs, ATableNumberOutsideTheTablesSelectsTheFirst)
{
    StoreTwoTables();
    // The number's setter keeps it above 0 (0 gives 1).
    for (const int32_t number : {0, 2, 3}) {
        SCOPED_TRACE(number);
        SetSimpleShortcutTableNumber(number);
        SCKeyboardShortsDialog dialog;
        std::string shown;
        Run(dialog, [&](HWND window) {
            shown = Text(window, kShortcutTableCombo);
            Press(window, IDCANCEL);
        });
        EXPECT_EQ(dialog.GetSelectedTable(), number == 2 ? 1 : 0);
        EXPECT_EQ(shown, number == 2 ? "Other" : "Mine");
    }
}

// The field starts with K, so an ignored key shows by K staying there.
TEST_F(ShortcutDialogs, TheKeyFieldIgnoresF1AndF10)
{
    SCShortcutDefineDialog define;
    define.Preset(Binding(CommandAt(0), 'K', false), 2);
    NestedSteps().push_back([&](HWND window) {
        SendMessageA(GetDlgItem(window, kDefineKeyField), WM_KEYDOWN, VK_F1, 0);
        SendMessageA(GetDlgItem(window, kDefineKeyField), WM_KEYDOWN, VK_F10, 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(kDefineKeyField, EN_UPDATE), 0);
        EXPECT_EQ(Text(window, kDefineKeyField), "K");
        // F2 shows that function keys as such are accepted. No update notification is sent this
        // time, so the field has to write the name itself.
        SendMessageA(GetDlgItem(window, kDefineKeyField), WM_KEYDOWN, VK_F2, 0);
        EXPECT_EQ(Text(window, kDefineKeyField), "F2") << "named at once";
        Press(window, IDOK);
    });
    ASSERT_EQ(define.DoModal(), IDOK);
    EXPECT_EQ(define.GetShortcut().keyCode, kKeyDownForm | VK_F2);
}

// OK without a key gives a message and leaves the dialog open, which is why the Cancel that
// follows can still close it and decides the result.
TEST_F(ShortcutDialogs, DefiningWithoutAKeyIsRefused)
{
    SCShortcutDefineDialog define;
    define.Preset(SCCommandShortcut{}, 2);
    NestedSteps().push_back([&](HWND window) {
        Press(window, IDOK);
        Press(window, IDCANCEL);
    });
    EXPECT_EQ(define.DoModal(), IDCANCEL);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_EQ(LoggedText(0), Res(kShortcutDefineIncompleteText));
}

// The name is already 45 characters long and the copy may not be longer, so the original gives way
// to the suffix: a suffix of 5 characters would leave 40 of the n's.
TEST_F(ShortcutDialogs, ACopysNameIsCutSoThatItsSuffixFits)
{
    std::vector<SCCommandTable> tables(1);
    SetTableName(tables[0], std::string(45, 'n').c_str());
    AddShortcut(tables[0], Binding(CommandAt(0), 'A', true), 2);
    ASSERT_TRUE(WriteShortcutTables(tables));
    SCKeyboardShortsDialog dialog;
    Run(dialog, [&](HWND window) {
        Press(window, kShortcutDuplicateButton);
        Press(window, IDCANCEL);
    });
    // The dialog object keeps its tables after Cancel, so the copy can be examined here. The count
    // is asserted because the second table is used below.
    ASSERT_EQ(dialog.GetTables().size(), 2u);
    const std::string suffix = Res(kShortcutCopySuffixText);
    const std::string name = dialog.GetTables()[1].name;
    EXPECT_EQ(name.size(), 45u);
    EXPECT_EQ(name, std::string(45 - suffix.size(), 'n') + suffix);
    // The copy becomes the selected table: index 1, right after the original.
    EXPECT_EQ(dialog.GetSelectedTable(), 1);
}

// The two names differ in case alone and would otherwise claim the same section, so the second is
// stored as "same (2)". Table numbers start at 1, and reading number 3 of two tables fails.
TEST_F(ShortcutDialogs, StoredTablesReadBackAndRepeatedNamesKeepSectionsOfTheirOwn)
{
    std::vector<SCCommandTable> tables(2);
    SetTableName(tables[0], "Same");
    AddShortcut(tables[0], Binding(CommandAt(0), 'A', true), 2);
    // Goes into the list of kind 3, to show that the bindings of different kinds are stored and
    // read apart.
    AddShortcut(tables[0], Binding(CommandAt(1), 'Q', false), 3);
    SetTableName(tables[1], "same");
    AddShortcut(tables[1], Binding(CommandAt(2), 'Z', true), 2);
    ASSERT_TRUE(WriteShortcutTables(tables));
    SCCommandTable first;
    SCCommandTable second;
    SCCommandTable third;
    ASSERT_TRUE(ReadShortcutTable(first, 1));
    ASSERT_TRUE(ReadShortcutTable(second, 2));
    EXPECT_FALSE(ReadShortcutTable(third, 3));
    EXPECT_STREQ(first.name, "Same");
    EXPECT_STREQ(second.name, "same (2)");
    ASSERT_EQ(first.lists[2].size(), 1u);
    ASSERT_EQ(first.lists[3].size(), 1u);
    EXPECT_EQ(first.lists[3][0].command, CommandAt(1));
    ASSERT_EQ(second.lists[2].size(), 1u);
    EXPECT_TRUE(second.lists[2][0].SameKey(Binding(0, 'Z', true)));
}

// One damaged line must not cost the table its good ones, whether they stand before it or after
// it.
TEST_F(ShortcutDialogs, DamagedBindingsAreSkipped)
{
    // Kind 2.0 and Kind 3.0 are well formed. The others have to drop out: 2.1 has a letter for its
    // command, 9.0 names a kind out of range, 2.2 has a 2 where a flag of 0 or 1 belongs, and 2.3
    // has four values instead of five.
    std::ofstream(folder / "keymaps.txt") << "[ShortcutTableNames]\nTable Name 1=Hand\n[ShortcutTable:Hand]\n"
                                             "Kind 2.0=13001,65601,1,0,0\nKind 2.1=x,1,0,0,0\nKind 9.0=1,2,0,0,0\n"
                                             "Kind 2.2=5,65602,2,0,0\nKind 2.3=5,65602,0,0\nKind 3.0=7,65603,0,1,0\n";
    SCCommandTable table;
    ASSERT_TRUE(ReadShortcutTable(table, 1));
    ASSERT_EQ(table.lists[2].size(), 1u);
    EXPECT_EQ(table.lists[2][0].command, 13001);
    ASSERT_EQ(table.lists[3].size(), 1u);
    // The fourth value of the line is the Alt flag, so this also checks the order in which the
    // values are read.
    EXPECT_EQ(table.lists[3][0].alt, 1);
}

// Bind Ctrl+K in the dialog, OK; the file lists the table and holds its
// section, and once the program reads its tables again the key reaches the
// command.
TEST_F(ShortcutDialogs, ABindingMadeInTheDialogIsStoredAndAnsweredAfterTheTablesAreReadAgain)
{
    // Without a file the dialog has to start from the built-in bindings, under the default table
    // name that is looked for in the file below.
    ASSERT_FALSE(fs::exists(folder / "keymaps.txt"));
    SetSimpleShortcutTableNumber(1);
    const int32_t command = CommandAt(7);
    SCKeyboardShortsDialog dialog;
    Run(dialog, [&](HWND window) {
        NestedSteps().insert(NestedSteps().begin(), [&](HWND define) { Define(define, command, 'K', true); });
        // Yes stands ready in case a built-in binding already has Ctrl+K. The log is not checked
        // here, so the test holds whether or not the question comes.
        StvPushMessageBoxAnswer(IDYES);
        Press(window, kShortcutAddButton);
        Press(window, IDOK);
    });
    const std::string name = Res(kDefaultTableNameText);
    const std::string text = KeymapsText();
    // The table's name must come directly under the heading of the names section, numbered from 1,
    // because the bindings are found through that name.
    EXPECT_NE(text.find("[ShortcutTableNames]\nTable Name 1=" + name + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[ShortcutTable:" + name + "]"), std::string::npos) << text;
    // As at the next start: nothing loaded yet.
    GlobalShortcutTable() = SCCommandTable{};
    // The loaded table was emptied just above, so the lookup can answer only by reading the stored
    // tables again. The first flag is Ctrl, as in the binding made.
    EXPECT_EQ(SimpleShortcutCommand(kKeyDownForm | 'K', true, false, false, false), command);
    EXPECT_FALSE(GlobalShortcutTable().lists[2].empty()) << "the built-in bindings came along";
}

}  // namespace
}  // namespace shortcut_dialogs_test
