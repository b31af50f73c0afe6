// The notice shown while an older document is converted, the progress step,
// the text-encoding decision and the conversion-warning setting.
#include "velmar/docload/upgrade_notice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "velmar/util/app_globals.h"
#include "velmar/settings/settings_access.h"
#include "support/status_line_fake.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace upgrade_notice_test {

namespace {

class UpgradeNotice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        owner = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(owner, nullptr);
        savedMain = MainWindowHandle;
        MainWindowHandle = owner;
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        SetUpgradeTextConverter(nullptr);
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        MainWindowHandle = savedMain;
        DestroyWindow(owner);
        FreeResourceLibrary();
    }

    std::string ItemText(HWND dialog, int item)
    {
        char text[600] = {};
        GetDlgItemTextA(dialog, item, text, int(sizeof text));
        return text;
    }

    HWND owner = nullptr;
    HWND savedMain = nullptr;
};

int32_t converterCalls = 0;
int32_t converterAnswer = 0;
int32_t CountingConverter()
{
    ++converterCalls;
    return converterAnswer;
}

void SetPlatform(ApplicationStamp& stamp, const char* code)
{
    std::memset(stamp.platformCode, 0, sizeof stamp.platformCode);
    std::memcpy(stamp.platformCode, code, std::strlen(code));
}

}  // namespace

TEST_F(UpgradeNotice, ShowsTheFileNameAndOriginAndDisablesTheOwnerUntilClosed)
{
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\scores\\old\\Sonata.stv", "Sonata.stv"},
        {"Disk:Music:Etude.stv", "Etude.stv"},
        {"plain.stv", "plain.stv"},
    };
    for (const Case& c : cases) {
        VELMARFILE file(c.path);
        int32_t done = 7;
        HWND dialog = ShowUpgradeNotice(file, "Windows, version 3", &done, nullptr);
        ASSERT_NE(dialog, nullptr) << c.path;
        EXPECT_EQ(done, 0);
        const std::string shown = ItemText(dialog, kUpgradeNoticeNameItem);
        EXPECT_NE(shown.find(c.name), std::string::npos) << shown;
        EXPECT_EQ(shown.find("%s"), std::string::npos) << shown;
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, kUpgradeNoticeNameItem)));
        EXPECT_EQ(ItemText(dialog, kUpgradeNoticeInfoItem), "Windows, version 3");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        EXPECT_FALSE(IsWindowEnabled(owner));

        CloseUpgradeNotice(dialog, &done, nullptr, false);
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(done, 0) << "closing without waiting does not need the user";
    }
}

TEST_F(UpgradeNotice, WaitingCloseReturnsOnceACommandReachesTheNotice)
{
    VELMARFILE file("C:\\a.stv");
    int32_t done = 0;
    HWND dialog = ShowUpgradeNotice(file, "", &done, owner);
    ASSERT_NE(dialog, nullptr);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    CloseUpgradeNotice(dialog, &done, owner, true);
    EXPECT_EQ(done, IDOK);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(UpgradeNotice, ClosingNoNoticeDoesNothing)
{
    EnableWindow(owner, FALSE);
    int32_t done = 0;
    CloseUpgradeNotice(nullptr, &done, owner, true);
    EXPECT_FALSE(IsWindowEnabled(owner));
    EnableWindow(owner, TRUE);
}

TEST_F(UpgradeNotice, WithoutTheResourceLibraryThereIsNoNotice)
{
    HMODULE library = ResourceLibraryHandle;
    ResourceLibraryHandle = nullptr;
    VELMARFILE file("C:\\a.stv");
    int32_t done = 5;
    EXPECT_EQ(ShowUpgradeNotice(file, "x", &done, owner), nullptr);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    ResourceLibraryHandle = library;
}

TEST_F(UpgradeNotice, ProgressStepAdvancesByOneWhateverTheStepNumber)
{
    StatusProgressState saved;
    saved.Save();
    SetStatusProgressRange(280);
    SetStatusProgressPos(10);
    StepUpgradeProgress(99);
    StepUpgradeProgress();
    EXPECT_EQ(GetStatusProgressPos(), 12);
    saved.Restore();
}

TEST_F(UpgradeNotice, EncodingFlagFollowsThePlatformsOfBothStamps)
{
    struct Case {
        const char* what;
        const char* created;
        const char* saved;
        bool mayConvert;
        int scriptedAnswer;  // 0: no question expected
        int32_t converterResult;
        int32_t expected;
        int32_t conversions;
    };
    const Case cases[] = {
        {"both this platform", "WIN", "WIN", true, 0, 0, 0, 0},
        {"both the other platform", "MAC", "MAC", true, 0, 0, 1, 0},
        {"unknown, converting not allowed", "???", "WIN", false, 0, 0, -1, 0},
        {"created elsewhere, saved here", "MAC", "WIN", true, 0, 0, 0, 1},
        {"created here, saved elsewhere", "WIN", "MAC", true, 0, 0, 1, 1},
        {"created here, saved elsewhere, nothing to convert", "WIN", "MAC", true, 0, 2, 0, 1},
        {"unknown, the user says yes", "???", "WIN", true, IDYES, 0, 0, 0},
        {"unknown, the user says no", "???", "???", true, IDNO, 0, 1, 0},
    };
    SetUpgradeTextConverter(CountingConverter);
    for (const Case& c : cases) {
        DocumentFileHeader header;
        SetPlatform(header.stamps[0], c.created);
        SetPlatform(header.stamps[1], c.saved);
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        if (c.scriptedAnswer)
            StvPushMessageBoxAnswer(c.scriptedAnswer);
        converterCalls = 0;
        converterAnswer = c.converterResult;
        EXPECT_EQ(DecideTextEncodingFlag(nullptr, &header, c.mayConvert), c.expected) << c.what;
        EXPECT_EQ(converterCalls, c.conversions) << c.what;
        EXPECT_EQ(StvMessageBoxLogCount(), c.scriptedAnswer ? 1 : 0) << c.what;
        if (c.scriptedAnswer) {
            StvMessageBoxRecord box{};
            ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
            EXPECT_EQ(box.type & MB_TYPEMASK, UINT(MB_YESNO)) << c.what;
            EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONQUESTION)) << c.what;
        }
    }
}

TEST_F(UpgradeNotice, WithoutAHeaderTheEncodingFlagIsZero)
{
    EXPECT_EQ(DecideTextEncodingFlag(nullptr, nullptr, true), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(UpgradeNotice, ConversionWarningSettingDefaultsToTwoAndKeepsWhatIsSet)
{
    char iniPath[260];
    std::snprintf(iniPath, sizeof iniPath, "%s/stv_upgrade_notice_%d.ini", ::testing::TempDir().c_str(),
                  int(getpid()));
    std::remove(iniPath);
    char savedIni[sizeof ProgramIniPath];
    std::memcpy(savedIni, ProgramIniPath, sizeof savedIni);
    ASSERT_LT(std::strlen(iniPath), sizeof ProgramIniPath);
    std::memcpy(ProgramIniPath, iniPath, std::strlen(iniPath) + 1);

    EXPECT_EQ(GetStv2K1WarningSetting(), 2);
    SetStv2K1WarningSetting(0);
    EXPECT_EQ(GetStv2K1WarningSetting(), 0);
    char text[32] = {};
    GetPrivateProfileStringA("Settings", "Stv2K1Warning", "", text, sizeof text, iniPath);
    EXPECT_STREQ(text, "0");

    std::memcpy(ProgramIniPath, savedIni, sizeof savedIni);
    std::remove(iniPath);
}

}  // namespace upgrade_notice_test
