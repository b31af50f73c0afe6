// The built-in keys of simple entry: each list binds a key once, and the
// keys reach their commands through the program's shortcut table.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "stv/entrytools/simple_entry_keys.h"

namespace {

TEST(SimpleEntryKeys, NeitherBuiltInListBindsAKeyTwice)
{
    struct Case {
        int kind;
        size_t rows;
    };
    for (const Case c : {Case{2, 160}, Case{3, 162}}) {
        const std::vector<SCCommandShortcut> rows = SimpleDefaultShortcuts(c.kind);
        EXPECT_EQ(rows.size(), c.rows) << c.kind;
        std::set<std::tuple<uint32_t, int, int, int>> keys;
        for (const SCCommandShortcut& s : rows)
            EXPECT_TRUE(keys.emplace(s.keyCode, s.ctrl, s.alt, s.shift).second)
                << c.kind << ": " << GetShortcutDisplayName(s) << " for " << s.command;
    }
    EXPECT_TRUE(SimpleDefaultShortcuts(0).empty());
}

TEST(SimpleEntryKeys, TheKeysReachTheirCommands)
{
    SCCommandTable& table = GlobalShortcutTable();
    const SCCommandTable kept = table;
    LoadDefaultShortcuts(table);
    struct Case {
        uint16_t key;
        bool ctrl, alt, shift, tablature;
        int32_t command;
    };
    const Case cases[] = {
        {0x65, false, false, false, false, 10008},  // keypad 5: the quarter tool
        {'5', false, true, false, false, 10007},    // Alt+5: the selected entry a quarter
        {'3', false, false, false, false, 13062},   // 3: a third above
        {'K', false, false, false, true, 14079},    // on tablature K is fret 9
        {'C', false, false, false, false, 13011},
        {'C', false, false, true, false, 13018},
        {0x26, false, true, false, false, 10047},   // Alt+Up
        {0x2E, false, false, false, false, 10033},  // Delete
        {0x0D, false, false, false, true, 10057},
        {'J', false, false, false, true, 0},        // no fret letter J
        {0x26, false, false, false, true, 10081},   // Up comes through on tablature
    };
    for (const Case& c : cases)
        EXPECT_EQ(SimpleShortcutCommand(kKeyDownForm + c.key, c.ctrl, c.alt, c.shift, c.tablature), c.command)
            << std::hex << c.key;
    table = kept;
}

}  // namespace
