/*
 * Checks that each undo preference setter returns the value held before the call and that the new
 * value reaches the INI file. The fixture swaps the global ProgramIniPath for a temporary file
 * named after the process ID, then restores the saved bytes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "velmar/settings/settings_access.h"
#include "velmar/db/undo_preferences.h"
#include "win32/winbase.h"

namespace undo_preferences_test {

namespace {

// Points the program INI file at a file of the test's own.
class UndoPreferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = ::testing::TempDir() + "stv_undo_prefs_" + std::to_string(getpid()) + ".ini";
        std::memcpy(saved, ProgramIniPath, sizeof saved);
        // Strictly less, because the copy below also takes the terminating zero.
        ASSERT_LT(path.size(), sizeof ProgramIniPath);
        std::memcpy(ProgramIniPath, path.c_str(), path.size() + 1);
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        std::memcpy(ProgramIniPath, saved, sizeof saved);
    }
    std::string path;
    char saved[sizeof ProgramIniPath];
};

}  // namespace

TEST_F(UndoPreferences, EachSetAnswersThePreviousValueStartingFromTheDefault)
{
    // The INI file does not exist yet, so the first answers are the defaults: true here and 0 for
    // the level count.
    EXPECT_TRUE(SetUndoPastSavePref(false));
    EXPECT_FALSE(SetUndoPastSavePref(true));
    EXPECT_TRUE(SetUndoPastSavePref(true));
    EXPECT_EQ(SetMaxUndoLevelsPref(25), 0);
    EXPECT_EQ(SetMaxUndoLevelsPref(0), 25);
    char text[16] = "";
    GetPrivateProfileStringA("Settings", "UndoPastSave", "", text, sizeof text, path.c_str());
    EXPECT_STREQ(text, "1");
}

}  // namespace undo_preferences_test
