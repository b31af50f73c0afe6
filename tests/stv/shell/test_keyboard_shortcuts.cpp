// Keyboard shortcuts: the same key, lookups across lists, key names, the
// default table and the cleaning of keymaps.txt.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "stv/entrytools/simple_entry_menu.h"
#include "stv/ui/keyboard_shortcuts.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/key_code_normalize.h"
#include "win32/winuser.h"

namespace keyboard_shortcuts_test {
namespace {

namespace fs = std::filesystem;

// Checks shortcut tables from the key itself up to the menus: which presses count as the same key,
// which list a lookup finds them in, how a key is written out, and how that text lands after a
// menu item. The fixture points the process-wide configuration folder at a directory of its own
// and puts the old path back afterwards. Where a test needs a table it fills a local one through a
// small key builder, except the simple menu test, which works on the global table and has to
// restore its contents. The number passed beside a key selects the list.
SCCommandShortcut Key(uint32_t code, bool ctrl, bool alt, bool shift, int32_t command = 0)
{
    SCCommandShortcut s;
    s.command = command;
    s.keyCode = code;
    s.ctrl = ctrl;
    s.alt = alt;
    s.shift = shift;
    return s;
}

// Tables are looked for in a configuration folder of the test's own: an
// empty folder path would name the root folder's keymaps.txt, which any
// other run on the machine may have written.
class KeyboardShortcuts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handle is global to the process, so the library is loaded by the first test that
        // finds it empty, and later tests reuse it.
        if (!ResourceLibraryHandle) {
            ASSERT_TRUE(LoadResourceLibrary());
        }
        // The whole array is copied, not just the string, and this must come before the snprintf
        // below overwrites the path.
        std::memcpy(keptFolder, ConfigFilesFolderPath, sizeof keptFolder);
        // The process id keeps two runs at the same time apart. Tests of one process share the
        // name, which works because TearDown empties it between them.
        folder = fs::path(::testing::TempDir()) / ("keyboard_shortcuts_" + std::to_string(getpid()));
        fs::create_directories(folder);
        std::snprintf(ConfigFilesFolderPath, sizeof ConfigFilesFolderPath, "%s", folder.c_str());
    }
    void TearDown() override
    {
        // The old path goes back first, so that the global does not name a folder that is already
        // gone.
        std::memcpy(ConfigFilesFolderPath, keptFolder, sizeof keptFolder);
        // With an error code remove_all does not throw for a file system error, so a leftover
        // folder does not fail the test.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder;

private:
    // Sized from the global itself, so one sizeof fits both copies.
    char keptFolder[sizeof ConfigFilesFolderPath] = {};
};

TEST_F(KeyboardShortcuts, AltEightAndAltKeypadEightAreDifferentKeysAndShiftMakesAnotherKey)
{
    // '8' is 0x38 and VK_NUMPAD8 is 0x68, so the two codes stay different once the same form value
    // is added.
    const SCCommandShortcut altEight = Key(kKeyDownForm + '8', false, true, false);
    const SCCommandShortcut altKeypadEight = Key(kKeyDownForm + VK_NUMPAD8, false, true, false);
    EXPECT_FALSE(altEight.SameKey(altKeypadEight));
    EXPECT_FALSE(altEight.SameKey(Key(kKeyDownForm + '8', false, true, true)));
    // Command 99 against command 0 still matches: the comparison covers code and modifiers and
    // leaves the bound command out.
    EXPECT_TRUE(altEight.SameKey(Key(kKeyDownForm + '8', false, true, false, 99)));

    SCCommandTable table;
    LoadDefaultShortcuts(table);
    // A lookup writes the command it finds into the shortcut it is given, so it works on copies of
    // the const keys.
    SCCommandShortcut a = altEight, b = altKeypadEight;
    ASSERT_TRUE(FindKeyboardShortcut(table, &a, 2));
    ASSERT_TRUE(FindKeyboardShortcut(table, &b, 2));
    EXPECT_EQ(a.command, 10001);
    EXPECT_EQ(b.command, 10001);
    // Modifiers take part in the lookup: keypad 8 gives 10001 with Alt and 10002 without.
    SCCommandShortcut plainKeypad = Key(kKeyDownForm + VK_NUMPAD8, false, false, false);
    ASSERT_TRUE(FindKeyboardShortcut(table, &plainKeypad, 2));
    EXPECT_EQ(plainKeypad.command, 10002);
    SCCommandShortcut ctrlKeypadOne = Key(kKeyDownForm + VK_NUMPAD1, true, false, false);
    ASSERT_TRUE(FindKeyboardShortcut(table, &ctrlKeypadOne, 2));
    EXPECT_EQ(ctrlKeypadOne.command, 10076);
}

TEST_F(KeyboardShortcuts, ASimpleEntryModeLookupFallsBackOnlyToCommandsOutsideTheModeRange)
{
    // Both keys are bound in list 2 and list 3 stays empty. Asking for kind 3 therefore has to
    // fall back to list 2, where 10002 is accepted and 13002 is refused.
    SCCommandTable table;
    AddShortcut(table, Key(kKeyDownForm + 'Q', false, false, false, 13002), 2);
    AddShortcut(table, Key(kKeyDownForm + 'W', false, false, false, 10002), 2);
    SCCommandShortcut q = Key(kKeyDownForm + 'Q', false, false, false);
    SCCommandShortcut w = Key(kKeyDownForm + 'W', false, false, false);
    EXPECT_FALSE(FindKeyboardShortcut(table, &q, 3));
    ASSERT_TRUE(FindKeyboardShortcut(table, &w, 3));
    EXPECT_EQ(w.command, 10002);
    // The shortcut still carries 10002 from the lookup before, so the return value, not the
    // command field, tells whether something was found.
    EXPECT_FALSE(FindKeyboardShortcut(table, &w, 7));
}

TEST_F(KeyboardShortcuts, KeyCodesNormaliseAndAreNamed)
{
    // The bits above the low word are dropped: 0x10068 becomes 0x68, which is 104 or VK_NUMPAD8.
    // In contrast, 0x0168 comes out with its two bytes exchanged, as 0x6801, and has no name.
    EXPECT_EQ(NormalizeKeyCode(0x10068), 104u);
    EXPECT_EQ(GetKeyName(0x10068), "Num 8");
    EXPECT_EQ(NormalizeKeyCode(0x0168), 0x6801u);
    EXPECT_EQ(GetKeyName(0x0168), "");
    // An empty name does not mean an unknown key: F1 and F10 have none either, while F2 does.
    EXPECT_EQ(GetKeyName(kKeyDownForm + VK_F1), "");
    EXPECT_EQ(GetKeyName(kKeyDownForm + VK_F10), "");
    EXPECT_EQ(GetKeyName(kKeyDownForm + VK_F2), "F2");
    EXPECT_EQ(GetKeyName(kKeyDownForm + 'K'), "K");
    // The modifiers appear in the fixed order Ctrl, Alt, Shift, each followed by a plus sign.
    EXPECT_EQ(GetShortcutDisplayName(Key(kKeyDownForm + VK_NUMPAD8, true, true, true)), "Ctrl+Alt+Shift+Num 8");
}

TEST_F(KeyboardShortcuts, ALoadedTableAskedForDefaultsAnswersTrueWithoutReloading)
{
    SCCommandTable table;
    bool used = false;
    // The fixture's folder holds no table file, so without leave to use the defaults the load
    // fails. With leave it succeeds and reports that through the last argument.
    EXPECT_FALSE(LoadShortcutTable(table, 1, false, &used));
    EXPECT_FALSE(used);
    ASSERT_TRUE(LoadShortcutTable(table, 1, true, &used));
    EXPECT_TRUE(used);
    EXPECT_STREQ(table.name, "Built-in shortcuts");
    const int32_t count = CountShortcuts(table);
    // This extra binding is a marker. A reload would lose it and bring the count back to the old
    // value, so count + 1 proves that the table was left alone.
    AddShortcut(table, Key(kKeyDownForm + 'Z', false, false, false, 1), 0);
    // Cleared because the load before set it to true.
    used = false;
    EXPECT_TRUE(LoadShortcutTable(table, 2, true, &used));
    EXPECT_FALSE(used);
    EXPECT_EQ(CountShortcuts(table), count + 1);
}

TEST_F(KeyboardShortcuts, TheDialogsBindingIsSettledOnlyInTheKindsOwnList)
{
    SCCommandTable table;
    const SCCommandShortcut key = Key(kKeyDownForm + 'A', true, false, false);
    // The same key is bound to 5 in list 0 and later to 7 in list 2. A query for kind 2 first
    // answers 5 and flags it as not settled; once list 2 has its own binding, 7 wins and the flag
    // is cleared.
    AddShortcut(table, Key(key.keyCode, true, false, false, 5), 0);
    bool notSettled = false;
    EXPECT_EQ(FindKeyBinding(table, key, 2, &notSettled), 5);
    EXPECT_TRUE(notSettled);
    AddShortcut(table, Key(key.keyCode, true, false, false, 7), 2);
    EXPECT_EQ(FindKeyBinding(table, key, 2, &notSettled), 7);
    EXPECT_FALSE(notSettled);
    EXPECT_EQ(FindKeyBinding(table, Key(1, false, false, false), 2, &notSettled), 0);
    // List 2 has one entry, so index 3 lies outside it and the replacement is refused.
    EXPECT_FALSE(ReplaceShortcutAt(table, key, 3, 2));
    RemoveShortcutAt(table, 9, 2);  // outside: nothing
    RemoveShortcut(table, key, 2);
    // The entry left is command 5 in list 0: removing the key from list 2 does not touch the same
    // key elsewhere.
    EXPECT_EQ(CountShortcuts(table), 1);
    SetTableName(table, std::string(60, 'n').c_str());
    EXPECT_EQ(std::string(table.name).size(), 45u);
}

TEST_F(KeyboardShortcuts, CleaningTheTableFileStopsAtTheFirstMissingNumber)
{
    const fs::path file = fs::temp_directory_path() / ("stv_keymaps_" + std::to_string(getpid()) + ".txt");
    // The unnamed stream is destroyed at the end of this statement, which writes and closes the
    // file before the cleaning reads it. Number 2 is missing on purpose: the walk removes Mine,
    // stops at the gap and so leaves the section of Other, although the list of names itself goes.
    std::ofstream(file) << "[ShortcutTableNames]\nTable Name 1=Mine\nTable Name 3=Other\n"
                           "[ShortcutTable:Mine]\nx=1\n[ShortcutTable:Other]\ny=2\n[Keep]\nz=3\n";
    RemoveAllShortcutTables(file.c_str());
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string after = text.str();
    EXPECT_EQ(after.find("ShortcutTableNames"), std::string::npos) << after;
    EXPECT_EQ(after.find("ShortcutTable:Mine"), std::string::npos) << after;
    EXPECT_NE(after.find("ShortcutTable:Other"), std::string::npos) << after;
    EXPECT_NE(after.find("[Keep]"), std::string::npos) << after;
    fs::remove(file);
}

TEST_F(KeyboardShortcuts, TheCommandMapsTieCommandsToTheirNamesAndMenuItems)
{
    EXPECT_EQ(CountCommandMapEntries(2), 123);
    EXPECT_EQ(CountCommandMapEntries(3), 173);
    // Kinds 0 and 1 have a single entry each, and the one of kind 0 carries command 0, as the end
    // of this test shows.
    EXPECT_EQ(CountCommandMapEntries(0), 1);
    EXPECT_EQ(CountCommandMapEntries(1), 1);
    EXPECT_EQ(CountCommandMapEntries(4), 0);
    EXPECT_EQ(GetCommandNameId(10001, 2), 8600);
    EXPECT_EQ(GetCommandNameId(10033, 3), GetCommandNameId(10033, 2));
    EXPECT_EQ(GetCommandNameId(10033, 0), 0);
    EXPECT_EQ(GetCommandForMenuItem(27098, 2), 10001);
    EXPECT_EQ(GetCommandForMenuItem(0, 2), 0);
    SCCommandMapEntry entry;
    bool found = false;
    for (int i = 0; GetCommandMapEntry(&entry, i, 2); ++i)
        if (entry.command == 10033) {
            found = true;
            EXPECT_EQ(entry.nameId, GetCommandNameId(10033, 2));
            EXPECT_EQ(entry.menuItem, 27082);
            EXPECT_EQ(entry.alternateItem, 15202);
        }
    // Without this flag a map that lacks 10033 would skip the checks in the loop and still pass.
    EXPECT_TRUE(found);
    // Valid indexes for kind 2 run from 0 to 122, so the count itself is the first one refused.
    EXPECT_FALSE(GetCommandMapEntry(&entry, 123, 2));
    EXPECT_FALSE(GetCommandMapEntry(&entry, -1, 3));
    ASSERT_TRUE(GetCommandMapEntry(&entry, 0, 0));
    EXPECT_EQ(entry.command, 0);
}

TEST_F(KeyboardShortcuts, MenuItemsEndWithTheBoundKeysNameAfterATab)
{
    HMENU menu = CreatePopupMenu();
    // Item 27098 belongs to command 10001. Items 27082 and 15202 both belong to 10033, as its main
    // and its alternate item.
    AppendMenuA(menu, MF_STRING, 27098, "Whole Note\tOld Key");
    AppendMenuA(menu, MF_STRING, 27082, "Delete");
    AppendMenuA(menu, MF_STRING, 15202, "Delete Entry");
    SCCommandTable table;
    AddShortcut(table, Key(kKeyDownForm + VK_NUMPAD8, true, false, false, 10001), 2);
    AddShortcut(table, Key(kKeyDownForm + 'D', false, false, true, 10033), 2);
    auto text = [&](UINT item) {
        char buffer[128] = {};
        GetMenuStringA(menu, item, buffer, sizeof buffer, MF_BYCOMMAND);
        return std::string(buffer);
    };
    // Kinds without a map leave the menu as it is.
    AppendShortcutsToMenu(table, menu, 0, false);
    EXPECT_EQ(text(27098), "Whole Note\tOld Key");

    // The old text after the tab is replaced, not added to. With false as the last argument the
    // main items are written and 15202 keeps its plain text.
    AppendShortcutsToMenu(table, menu, 2, false);
    EXPECT_EQ(text(27098), "Whole Note\tCtrl+Num 8");
    EXPECT_EQ(text(27082), "Delete\tShift+D");
    EXPECT_EQ(text(15202), "Delete Entry");
    // The alternate items.
    AppendShortcutsToMenu(table, menu, 2, true);
    EXPECT_EQ(text(15202), "Delete Entry\tShift+D");
    // A table without bindings leaves a tab alone.
    SCCommandTable empty;
    // Clearing a binding cuts the key name but keeps the tab, so "Delete\tShift+D" turns into
    // "Delete\t".
    AppendShortcutsToMenu(empty, menu, 2, false);
    EXPECT_EQ(text(27098), "Whole Note\t");
    EXPECT_EQ(text(27082), "Delete\t");
    DestroyMenu(menu);
}

TEST_F(KeyboardShortcuts, TheSimpleMenuShowsTheGlobalTablesKeysAfterItsItems)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 27098, "Whole Note");
    SCCommandTable& global = GlobalShortcutTable();
    // A full copy, put back at the end. The checks in between are EXPECT, not ASSERT, because an
    // early return would skip the restore.
    const SCCommandTable saved = global;
    ClearShortcuts(global);
    char text[128] = {};
    AdjustSimpleMenu(menu);
    GetMenuStringA(menu, 27098, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Whole Note\t");
    // Bound alike in lists 2 and 3, so the expected text does not depend on which of them the menu
    // is filled from.
    AddShortcut(global, Key(kKeyDownForm + VK_NUMPAD8, false, true, false, 10001), 2);
    AddShortcut(global, Key(kKeyDownForm + VK_NUMPAD8, false, true, false, 10001), 3);
    AdjustSimpleMenu(menu);
    GetMenuStringA(menu, 27098, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Whole Note\tAlt+Num 8");
    global = saved;
    DestroyMenu(menu);
}

}  // namespace
}  // namespace keyboard_shortcuts_test
