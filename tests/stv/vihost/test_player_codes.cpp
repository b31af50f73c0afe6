// The sample player's codes and the known plug-in ids.
#include <gtest/gtest.h>

#include "stv/vihost/known_plugin_ids.h"
#include "velmar/playback/host_playback_events.h"
#include "velmar/vihost/instrument_slots.h"

namespace test_player_codes {

// SP2 and SPS are matched on all four characters, so SP2k passes and SP2x does not, while SPN
// passes with P or a space in last place. The same letters one byte later, behind a space, are no
// player.
TEST(PlayerCodes, TheFixedCodesAndTheSpnFamilyArePlayersAndNothingElse)
{
    struct Case {
        int32_t code;
        bool player;
    };
    const Case cases[] = {
        {MakePluginCode('S', 'P', 'N', 'P'), true},  {MakePluginCode('S', 'P', 'N', ' '), true},
        {MakePluginCode('S', 'P', '2', 'k'), true},  {MakePluginCode('S', 'P', '2', 'K'), true},
        {MakePluginCode('S', 'P', 'S', 'I'), true},  {MakePluginCode('S', 'P', 'S', 'i'), true},
        {MakePluginCode(' ', 'S', 'P', 'N'), false}, {MakePluginCode('S', 'P', '2', 'x'), false},
        {MakePluginCode('T', 'X', 'S', 'S'), false}, {0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLyraPlayerCode(c.code), c.player) << std::hex << c.code;
}

// SPNQ is accepted as a player through its first three letters. TXSS is no player in the table
// above, so it can only be known through the table of ids.
TEST(PlayerCodes, KnownIdsAreThePlayersAndTheTableButNeverZero)
{
    EXPECT_FALSE(IsKnownPluginId(0));
    EXPECT_TRUE(IsKnownPluginId(MakePluginCode('S', 'P', 'N', 'Q')));
    EXPECT_TRUE(IsKnownPluginId(MakePluginCode('T', 'X', 'S', 'S')));
    EXPECT_FALSE(IsKnownPluginId(MakePluginCode('Z', 'Z', 'Z', 'Z')));
}

}  // namespace test_player_codes
