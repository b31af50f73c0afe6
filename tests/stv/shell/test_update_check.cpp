// The update check's schedule, its registry values and the reading of the
// update information.
#include <gtest/gtest.h>

#include <string>

#include "stv/shell/update_check.h"
#include "win32/winreg.h"

namespace update_check_test {
namespace {

TEST(UpdateCheck, AnAutomaticCheckWaitsForItsFrequencyAndAForcedOneRuns)
{
    EXPECT_FALSE(IsUpdateCheckDue(100, 94, 7, false));
    EXPECT_TRUE(IsUpdateCheckDue(100, 94, 7, true));
    EXPECT_TRUE(IsUpdateCheckDue(100, 93, 7, false));
    EXPECT_EQ(DeclinedOfferStamp(100, 7), 94);
    EXPECT_GT(GetTodayDayStamp(), 120 * 365);
}

TEST(UpdateCheck, TheInformationGivesTheVersionAndTheTrimmedAddress)
{
    const UpdateInfo info =
        ParseUpdateInfoText("  latest version win   =   12\r\nOther=1\nno equals here\n"
                            "Installer URL WIN =   http://127.0.0.1/setup.run  \n");
    EXPECT_TRUE(info.versionFound);
    EXPECT_EQ(info.version, 12);
    EXPECT_TRUE(info.addressFound);
    EXPECT_EQ(info.address, "http://127.0.0.1/setup.run");
}

TEST(UpdateCheck, LettersAreNoVersion)
{
    const UpdateInfo info = ParseUpdateInfoText("Latest Version WIN=twelve\nInstaller URL WIN=x\n");
    EXPECT_FALSE(info.versionFound);
    EXPECT_TRUE(info.addressFound);
    EXPECT_FALSE(ParseUpdateInfo("/nonexistent/stv/update.txt").addressFound);
}

TEST(UpdateCheck, RegistryValuesHaveTheirDefaultsUntilWritten)
{
    EXPECT_EQ(GetInstallerVersion(), 0x7FFFFFFFu);
    EXPECT_EQ(GetUpdateCheckFrequency(), 7u);
    EXPECT_TRUE(GetShowUpdateErrorDialog());
    SetShowUpdateErrorDialog(false);
    EXPECT_FALSE(GetShowUpdateErrorDialog());
    WriteUpdateCheckValue("ShowUpdateErrorDialog", 2);
    EXPECT_FALSE(GetShowUpdateErrorDialog());
    WriteUpdateCheckValue("LastUpdateCheck", 321);
    EXPECT_EQ(GetLastUpdateCheck(), 321u);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUpdateCheckKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegDeleteValueA(key, "ShowUpdateErrorDialog");
    RegDeleteValueA(key, "LastUpdateCheck");
    RegCloseKey(key);
}

}  // namespace
}  // namespace update_check_test
