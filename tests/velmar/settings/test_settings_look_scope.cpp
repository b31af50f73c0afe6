// The settings look scope: the number a run of work keeps its reads of the
// settings under.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

#include "velmar/settings/settings_access.h"

namespace {

// Checks the number SettingsLookNumber returns: 0 outside a scope, and inside one a nonzero value
// that a nested scope shares, a write renews and another thread does not see. Within a thread, the
// same nonzero number thus stands for one run of work with no write in between.
TEST(SettingsLookScope, OneNumberForARunOfWorkAndNoneOutside)
{
    EXPECT_EQ(SettingsLookNumber(), 0u);
    uint32_t first = 0;
    {
        const SettingsLookScope look;
        first = SettingsLookNumber();
        EXPECT_NE(first, 0u);
        {
            const SettingsLookScope nested;
            EXPECT_EQ(SettingsLookNumber(), first);
        }
        EXPECT_EQ(SettingsLookNumber(), first);
    }
    EXPECT_EQ(SettingsLookNumber(), 0u);
    const SettingsLookScope next;
    EXPECT_NE(SettingsLookNumber(), 0u);
    // A later scope must not reuse the earlier number, or readings kept under it would pass for
    // current ones.
    EXPECT_NE(SettingsLookNumber(), first);
}

TEST(SettingsLookScope, AWriteThroughTheSettingsGivesANewNumber)
{
    char saved[sizeof ProgramIniPath];
    std::memcpy(saved, ProgramIniPath, sizeof saved);
    const std::string path = ::testing::TempDir() + "/stv_look_" + std::to_string(getpid()) + ".ini";
    // Strictly less, because the copy below takes size() + 1 bytes to include the terminator.
    ASSERT_LT(path.size(), sizeof ProgramIniPath);
    std::memcpy(ProgramIniPath, path.c_str(), path.size() + 1);
    {
        const SettingsLookScope look;
        const uint32_t before = SettingsLookNumber();
        ASSERT_TRUE(SetSettingInt(kSettingHandleSizeX, 7));
        const uint32_t after = SettingsLookNumber();
        EXPECT_NE(after, before);
        EXPECT_NE(after, 0u);
        // Reads leave the number as it is.
        EXPECT_EQ(GetSettingInt(kSettingHandleSizeX, 0), 7);
        EXPECT_EQ(SettingsLookNumber(), after);
    }
    // Outside every scope a write leaves none.
    ASSERT_TRUE(SetSettingInt(kSettingHandleSizeX, 8));
    EXPECT_EQ(SettingsLookNumber(), 0u);
    std::remove(path.c_str());
    std::memcpy(ProgramIniPath, saved, sizeof saved);
}

TEST(SettingsLookScope, AnotherThreadsWorkHasItsOwnScopes)
{
    const SettingsLookScope look;
    const uint32_t mine = SettingsLookNumber();
    // Both start at the opposite of what is expected, so a value the thread failed to set would
    // not pass.
    uint32_t outside = 1;
    uint32_t inside = 0;
    std::thread other([&] {
        outside = SettingsLookNumber();
        const SettingsLookScope its;
        inside = SettingsLookNumber();
    });
    // The thread writes these locals by reference, so they may be read only after the join.
    other.join();
    EXPECT_EQ(outside, 0u);
    EXPECT_NE(inside, 0u);
    EXPECT_NE(inside, mine);
    EXPECT_EQ(SettingsLookNumber(), mine);
}

}  // namespace
