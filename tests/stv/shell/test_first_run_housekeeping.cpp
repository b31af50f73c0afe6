// Every start's housekeeping: old WIN.INI settings carried over, the file
// associations registered once and then only checked, and the questions
// asked before the program takes a file type or command from another program.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include "../../support/scoped_environment.h"
#include "saved_folders.h"
#include "stv/shell/first_run_housekeeping.h"
#include "velmar/settings/file_kind_extensions.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/app_globals.h"
#include "win32/shellapi.h"
#include "win32/winbase.h"
#include "win32/winreg.h"
#include "win32/winuser.h"

namespace first_run_housekeeping_test {
namespace {

namespace fs = std::filesystem;

std::string DefaultValue(HKEY root, const std::string& key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return "<missing>";
    char value[300] = {};
    DWORD size = sizeof value, type = 0;
    const LSTATUS status = RegQueryValueExA(opened, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
    RegCloseKey(opened);
    return status == ERROR_SUCCESS ? std::string(value) : "<none>";
}

// Creates the key when it is not there yet. The function returns void because ASSERT_EQ needs
// that; a failure here leaves only this helper, and the calling test goes on.
void SetDefault(HKEY root, const std::string& key, const std::string& value)
{
    HKEY made = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &made, nullptr), ERROR_SUCCESS);
    // The size given for REG_SZ data counts the closing NUL, hence size() + 1.
    RegSetValueExA(made, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
    RegCloseKey(made);
}

// The message box and dialog hooks are plain functions registered with a null context, so what
// they count and how they answer is kept in globals, which SetUp resets before each test.
int g_boxes = 0;
void CountBox(const StvMessageBoxRecord*, void*)
{
    ++g_boxes;
}

int g_questions = 0;
int g_answer = IDNO;
bool g_tick = false;
// Plays the user for modal dialogs. Only template 417 is counted and answered; other dialogs are
// left alone. The box is ticked before the button click is sent, because SendMessageA runs the
// dialog's handler at once and a later tick would come too late for it.
void AnswerQuestion(HWND dialog, int templateId, void*)
{
    if (templateId != 417)
        return;
    ++g_questions;
    if (g_tick)
        CheckDlgButton(dialog, 11, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(g_answer, BN_CLICKED), 0);
}

// Gives each test an empty configuration folder and an INI path inside it, and puts counting hooks
// in place of the boxes and questions. ProgramIniPath, the hooks and the file kind extensions are
// shared by the whole process, so whatever SetUp changes there TearDown must set back.
class Housekeeping : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        std::string pattern = (fs::temp_directory_path() / "stv-housekeeping-XXXXXX").string();
        // mkdtemp fills in the six X's in the string itself, so root_ can take the name only after
        // this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        config_ = std::make_unique<ScopedEnvironment>("STV_CONFIG_HOME", root_.string());
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (root_ / "Vistel.ini").c_str());
        ResetFileKindExtensions();
        g_boxes = 0;
        g_questions = 0;
        g_answer = IDNO;
        g_tick = false;
        StvSetMessageBoxObserver(CountBox, nullptr);
        StvSetModalDialogDriver(AnswerQuestion, nullptr);
    }
    void TearDown() override
    {
        StvSetMessageBoxObserver(nullptr, nullptr);
        StvSetModalDialogDriver(nullptr, nullptr);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "Vistel.ini");
        ResetFileKindExtensions();
        // The environment override is destroyed before the folder it names is deleted. Should
        // SetUp have stopped early, root_ is empty and the error code overload keeps remove_all
        // from throwing.
        config_.reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    static std::string Executable()
    {
        char path[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        return path;
    }

    fs::path root_;
    std::unique_ptr<ScopedEnvironment> config_;
    SavedFolders savedFolders_;
};

TEST_F(Housekeeping, AFirstRunCarriesOverTheOldWinIniSettingsWithoutOverwritingThem)
{
    ASSERT_TRUE(WriteProfileStringA("Stavio Vistel", "MIDIEcho", "1"));
    EXPECT_TRUE(FirstRunHousekeeping());
    // The -1 is the fallback for a setting that is not stored. MIDIEcho comes back as the old 1,
    // and the two settings below, which this test never put into WIN.INI, come back as a stored 0.
    EXPECT_EQ(GetSettingInt(kSettingMIDIEcho, -1), 1);
    EXPECT_EQ(GetSettingInt(kSettingMIDISendSync, -1), 0);
    EXPECT_EQ(GetSettingInt(kSettingNewWinScroll, -1), 0);
    // WIN.INI's "Init" is off: no question about deleting the old sections.
    EXPECT_EQ(g_boxes, 0);
}

TEST_F(Housekeeping, AFirstRunRegistersEveryFileTypeAndClaimsItsExtensions)
{
    EXPECT_TRUE(FirstRunHousekeeping());
    const std::string quoted = "\"" + Executable() + "\"";
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, "StavioBinary\\shell\\open\\command"), quoted + " \"%1\"");
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, "StavioBinary\\shell\\print\\command"), quoted + " -p \"%1\"");
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, "StavioQPA\\DefaultIcon"), Executable() + ",12");
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, "StavioLibrary\\shell\\open\\command"), "<missing>");
    EXPECT_EQ(DefaultValue(HKEY_LOCAL_MACHINE, "Software\\Tessitron\\StavioVistel\\InstallPath"), Executable());
    // The first pass forced the registration; the next start's checking pass
    // claims the extensions.
    EXPECT_TRUE(RegisterFileAssociations(false));
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, ".stv"), "StavioBinary");
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, ".lib"), "StavioLibrary");
    EXPECT_EQ(g_questions, 0);
}

TEST_F(Housekeeping, ASecondRunAsksNothingAndRenewsOnlyDescriptionsTheFirstIconAndTheInstallPath)
{
    // Two runs bring the registration to its settled state before anything is altered, so the
    // third run below is an ordinary later start.
    ASSERT_TRUE(FirstRunHousekeeping());
    ASSERT_TRUE(FirstRunHousekeeping());
    SetDefault(HKEY_CLASSES_ROOT, "StavioBinary", "changed");
    SetDefault(HKEY_CLASSES_ROOT, "StavioBinary\\DefaultIcon", "changed,0");
    // Two icons are altered, this one and StavioBinary's. Only StavioBinary's is expected to be
    // written again; this one must keep "kept,0".
    SetDefault(HKEY_CLASSES_ROOT, "StavioVTF\\DefaultIcon", "kept,0");
    SetDefault(HKEY_LOCAL_MACHINE, "Software\\Tessitron\\StavioVistel\\InstallPath", "changed");
    g_questions = 0;
    g_boxes = 0;
    EXPECT_TRUE(FirstRunHousekeeping());
    EXPECT_EQ(g_questions, 0);
    EXPECT_EQ(g_boxes, 0);
    EXPECT_NE(DefaultValue(HKEY_CLASSES_ROOT, "StavioBinary"), "changed");
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, "StavioBinary\\DefaultIcon"), Executable() + ",5");
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, "StavioVTF\\DefaultIcon"), "kept,0");
    EXPECT_EQ(DefaultValue(HKEY_LOCAL_MACHINE, "Software\\Tessitron\\StavioVistel\\InstallPath"), Executable());
}

TEST_F(Housekeeping, AnOpenCommandOfAnotherProgramFollowsDontAskApp)
{
    ASSERT_TRUE(FirstRunHousekeeping());
    const std::string other = "otherplayer.exe";
    struct Case {
        const char* dontAskApp;
        bool replaced;
    };
    // With "1" the command is replaced, so now == other is false and matches !true. With "0" the
    // foreign command stays, so both sides are true. Neither case may ask a question.
    for (const Case c : {Case{"1", true}, Case{"0", false}}) {
        SetDefault(HKEY_CLASSES_ROOT, "StavioBinary\\shell\\open\\command", other);
        ASSERT_TRUE(SetSettingString(kSettingDontAskApp, c.dontAskApp));
        g_questions = 0;
        EXPECT_TRUE(RegisterFileAssociations(true));
        EXPECT_EQ(g_questions, 0) << c.dontAskApp;
        const std::string now = DefaultValue(HKEY_CLASSES_ROOT, "StavioBinary\\shell\\open\\command");
        EXPECT_EQ(now == other, !c.replaced) << c.dontAskApp << " " << now;
    }
    // Not settled: the question is asked, and "No" with the box ticked
    // settles it as 0.
    ASSERT_TRUE(SetSettingString(kSettingDontAskApp, nullptr));
    SetDefault(HKEY_CLASSES_ROOT, "StavioBinary\\shell\\open\\command", other);
    g_tick = true;
    g_answer = IDNO;
    EXPECT_TRUE(RegisterFileAssociations(true));
    EXPECT_EQ(g_questions, 1);
    // The fallback 2 is neither of the stored answers, so a 0 here proves that the ticked "No" was
    // saved and not merely missing.
    EXPECT_EQ(GetSettingInt(kSettingDontAskApp, 2), 0);
}

TEST_F(Housekeeping, AnExtensionOfAnotherProgramIsAskedForUnlessDontAskSaysSo)
{
    ASSERT_TRUE(FirstRunHousekeeping());
    SetDefault(HKEY_CLASSES_ROOT, ".stv", "OtherNotation");
    // With the setting on, the foreign owner of .stv stays and nothing is asked. With it off, one
    // question is asked, and the "Yes" set below hands the extension over.
    ASSERT_TRUE(SetSettingBool(kSettingDontAskMusic, true));
    EXPECT_TRUE(RegisterFileAssociations(false));
    EXPECT_EQ(g_questions, 0);
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, ".stv"), "OtherNotation");

    ASSERT_TRUE(SetSettingBool(kSettingDontAskMusic, false));
    g_answer = IDYES;
    EXPECT_TRUE(RegisterFileAssociations(false));
    EXPECT_EQ(g_questions, 1);
    EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, ".stv"), "StavioBinary");
}

TEST_F(Housekeeping, ClaimedExtensionsReachTheDesktopOnlyWhenAsked)
{
    const fs::path data = root_ / "data";
    ScopedEnvironment dataHome("XDG_DATA_HOME", data.string());
    ASSERT_TRUE(FirstRunHousekeeping());
    EXPECT_TRUE(RegisterFileAssociations(false));
    // The extensions have been claimed by now, yet the data folder was not even created. This
    // holds only while STV_REGISTER_DESKTOP is not set in the environment the test runs in.
    EXPECT_FALSE(fs::exists(data));

    // With its key gone, .stv is the one extension that has to be claimed again. The .lib
    // extension still belongs to the program, which is why no library entry is expected at the
    // end.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ".stv");
    ScopedEnvironment publish("STV_REGISTER_DESKTOP", "1");
    EXPECT_TRUE(RegisterFileAssociations(false));
    std::ifstream package(data / "mime" / "packages" / "staviobinary.xml");
    std::stringstream packageText;
    packageText << package.rdbuf();
    EXPECT_NE(packageText.str().find("type=\"application/x-staviobinary\""), std::string::npos);
    EXPECT_NE(packageText.str().find("<glob pattern=\"*.stv\"/>"), std::string::npos);
    std::ifstream entry(data / "applications" / "staviobinary.desktop");
    std::stringstream entryText;
    entryText << entry.rdbuf();
    EXPECT_EQ(StvDesktopEntryProgram(entryText.str()), fs::read_symlink("/proc/self/exe").string());
    EXPECT_NE(entryText.str().find("MimeType=application/x-staviobinary;"), std::string::npos);
    // Only the extension that was taken anew is published.
    EXPECT_FALSE(fs::exists(data / "applications" / "staviolibrary.desktop"));
}

}  // namespace
}  // namespace first_run_housekeeping_test
