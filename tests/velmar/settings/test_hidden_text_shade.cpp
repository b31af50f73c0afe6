// The hidden-item shade: a set value is kept in 0..100 and written at once;
// a value edited by hand in the settings file is used as it reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "velmar/settings/hidden_text_shade.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"

namespace hidden_text_shade_test {

namespace fs = std::filesystem;

// Follows the shade through three places: the value in memory, the setting, and the text of an ini
// file in a scratch folder that ProgramIniPath points to during a test. Loading takes the setting
// into memory without limiting it, setting clamps and writes, and saving writes the value in
// memory back.
class HiddenTextShade : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());  // the section and key names
        folder = fs::path(testing::TempDir()) / ("stv_shade_" + std::to_string(getpid()));
        fs::create_directories(folder);
        std::snprintf(keptIni, sizeof keptIni, "%s", ProgramIniPath);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (folder / "Vistel.ini").string().c_str());
    }
    void TearDown() override
    {
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", keptIni);
        // Loads after the path is back and before the resource library with the key names goes, so
        // no shade from the scratch file is left in memory.
        LoadHiddenTextShade();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        FreeResourceLibrary();
    }
    std::string IniText() const
    {
        std::ifstream in(folder / "Vistel.ini");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static constexpr SettingID kShadeSetting = MakeSettingID(kSettingsSectionSettings, 308);
    fs::path folder;
    char keptIni[260] = {};
};

TEST_F(HiddenTextShade, DefaultsToAHundredWhenTheSettingsFileHasNoValue)
{
    LoadHiddenTextShade();
    EXPECT_EQ(GetHiddenTextShade(), 100);
}

TEST_F(HiddenTextShade, SetValuesAreClampedStoredAndWrittenAtOnce)
{
    struct Case {
        int32_t set;
        int32_t stored;
    };
    for (const Case& c : {Case{150, 100}, Case{-5, 0}, Case{40, 40}, Case{100, 100}, Case{0, 0}}) {
        SetHiddenTextShade(c.set);
        EXPECT_EQ(GetHiddenTextShade(), c.stored) << c.set;
        // The fallback -1 lies outside 0..100, so a missing setting cannot pass for a stored 0.
        EXPECT_EQ(GetSettingInt(kShadeSetting, -1), c.stored) << c.set;
        EXPECT_NE(IniText().find("HiddenTextShade=" + std::to_string(c.stored)), std::string::npos) << c.set;
    }
}

TEST_F(HiddenTextShade, AHandEditedValueIsUsedAsItReadsUntilTheNextSet)
{
    ASSERT_TRUE(SetSettingString(kShadeSetting, "150"));
    LoadHiddenTextShade();
    EXPECT_EQ(GetHiddenTextShade(), 150);
    // Setting the value just read is not without effect: 150 goes in, and 100 is kept and written.
    SetHiddenTextShade(GetHiddenTextShade());
    EXPECT_EQ(GetHiddenTextShade(), 100);
    EXPECT_EQ(GetSettingInt(kShadeSetting, -1), 100);
}

TEST_F(HiddenTextShade, SaveWritesTheStoredValue)
{
    ASSERT_TRUE(SetSettingString(kShadeSetting, "35"));
    LoadHiddenTextShade();
    // Null drops the stored value and leaves 35 only in memory, so the 35 read back below must
    // come from the save.
    ASSERT_TRUE(SetSettingString(kShadeSetting, nullptr));
    SaveHiddenTextShade();
    EXPECT_EQ(GetSettingInt(kShadeSetting, -1), 35);
}

}  // namespace hidden_text_shade_test
