// The command line's switches, the settings accessors, the program folders
// and the names derived from them, and the debug settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../../support/resource_text.h"
#include "saved_folders.h"
#include "stv/shell/command_line_info.h"
#include "stv/shell/debug_menu.h"
#include "stv/shell/stavio_app.h"
#include "stv/shell/view_refresh.h"
#include "stv/ui/debug_settings_file.h"
#include "velmar/settings/derived_file_names.h"
#include "velmar/settings/file_kind_extensions.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/settings/settings_access.h"
#include "velmar/settings/user_level_folders.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/velmarfile.h"
#include "win32/commdlg.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace start_up_settings_test {
namespace {

namespace fs = std::filesystem;

// The file's text with its line ends as "\n".
std::string FileText(const fs::path& path)
{
    // A file that can't be opened gives an empty text, not an error, so a search in it simply
    // finds nothing.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string lines = text.str();
    // Settings files may end their lines with "\r\n"; without this, searches such as
    // "[PrevFiles]\nMaxPrevFiles=9" would miss.
    lines.erase(std::remove(lines.begin(), lines.end(), '\r'), lines.end());
    return lines;
}

// Gives each test its own temporary folder and points the program's ini path into it, so settings
// written by one test are not read by the next. Other globals that a test changes, such as the
// open-document road, are put back by the test itself.
class StartUpSettings : public ::testing::Test {
protected:
    SavedFolders savedFolders_;

    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        std::string pattern = (fs::temp_directory_path() / "stv-startup-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so the pattern must be writable and root_
        // may be set only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        ini_ = root_ / "Vistel.ini";
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", ini_.c_str());
        // The extension table is program-wide; overrides loaded by one test would otherwise still
        // be there in the next.
        ResetFileKindExtensions();
    }
    void TearDown() override
    {
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "Vistel.ini");
        ResetFileKindExtensions();
        std::error_code ignored;
        // The overload with an error code doesn't throw, so a folder that can't be removed doesn't
        // fail the test.
        fs::remove_all(root_, ignored);
    }

    // Parses the text as the program's command line.
    static void Parse(SCCommandLineInfo& info, const char* text) { AfxParseCommandLineText(text, info); }

    fs::path root_;
    fs::path ini_;
};

TEST_F(StartUpSettings, SwitchesSetTheirFlags)
{
    struct Case {
        const char* line;
        uint8_t startMidi, loadPlugins, print, skipFiles, quiet;
        int openDialogs;
    };
    // The columns follow the fields of Case, and the first row shows the defaults: 1, 1, 0, 0, 0,
    // 0. Letters combine within one switch: "-np" turns off the MIDI start and the plug-in
    // loading, and sets print and quiet. "-q -Q" counts 2 dialogs, so case doesn't matter and
    // repeats add up. The unknown "-k" leaves the defaults.
    const Case cases[] = {
        {"", 1, 1, 0, 0, 0, 0},        {"-np", 0, 0, 1, 0, 1, 0},   {"-n", 0, 1, 0, 0, 0, 0},
        {"-z", 1, 0, 0, 0, 0, 0},      {"-q -Q", 1, 1, 0, 0, 0, 2}, {"-x", 1, 1, 0, 1, 0, 0},
        {"-s", 1, 1, 0, 0, 1, 0},      {"/np", 0, 0, 1, 0, 1, 0},   {"-k", 1, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new object for each row, so flags set by one command line can't carry over into the
        // next.
        SCCommandLineInfo info;
        Parse(info, c.line);
        EXPECT_EQ(info.m_startMidiDriver, c.startMidi) << c.line;
        EXPECT_EQ(info.m_loadPluginFolder, c.loadPlugins) << c.line;
        EXPECT_EQ(info.m_print, c.print) << c.line;
        EXPECT_EQ(info.m_skipFiles, c.skipFiles) << c.line;
        EXPECT_EQ(info.m_quietStart, c.quiet) << c.line;
        EXPECT_EQ(info.m_openDialogCount, c.openDialogs) << c.line;
    }
}

TEST_F(StartUpSettings, DigitsAfterThePrintSwitchChooseTheLinkedPartToPrint)
{
    struct Case {
        const char* line;
        int32_t part;
        uint8_t startMidi, loadPlugins;
    };
    // The number must follow the p directly and ends at the first other character: "-p12n" gives
    // 12, while "-n2p" and "-p 2" give 0. A number too large for the field stops at INT32_MAX
    // instead of wrapping round. Part 0 stands both for "-p" and for "-p0".
    const Case cases[] = {
        {"-p", 0, 0, 0},          {"-p2", 2, 0, 0},   {"-p12n", 12, 0, 0},  {"-p0", 0, 0, 0},
        {"/p3", 3, 0, 0},         {"-n2p", 0, 0, 0},  {"-p 2", 0, 0, 0},
        {"-p99999999999", INT32_MAX, 0, 0},
    };
    for (const Case& c : cases) {
        SCCommandLineInfo info;
        Parse(info, c.line);
        EXPECT_EQ(info.m_print, 1) << c.line;
        EXPECT_EQ(info.m_printPart, c.part) << c.line;
        EXPECT_EQ(info.m_startMidiDriver, c.startMidi) << c.line;
        EXPECT_EQ(info.m_loadPluginFolder, c.loadPlugins) << c.line;
    }
}

TEST_F(StartUpSettings, DeveloperSwitchesSetTheProgramWideFlags)
{
    SCCommandLineInfo info;
    Parse(info, "-u");
    EXPECT_TRUE(RunUnitTestsAtLaunch);
    EXPECT_TRUE(QuitAfterUnitTests);
    // Parsed into the same object on purpose: "-f" has to take back the RunUnitTestsAtLaunch that
    // "-u" has just set.
    Parse(info, "-f");
    EXPECT_FALSE(RunUnitTestsAtLaunch);
    EXPECT_TRUE(GetAutoTimingFlag());  // the start flag
    // These flags are program-wide and outlive the info object, so they are cleared by hand for
    // the tests that follow.
    SetAutoTimingFlag(false);
    QuitAfterUnitTests = false;
}

TEST_F(StartUpSettings, FileNamesMatchTheirPatternsAndQuotesNeverReachTheSearch)
{
    std::ofstream(root_ / "one score.stv") << "x";
    std::ofstream(root_ / "two.stv") << "x";
    std::ofstream(root_ / "notes.txt") << "x";
    SCCommandLineInfo info;
    // The first name needs its quotes because it holds a blank. The count of 3 is 1 for that name,
    // 2 for "*.stv", which matches both scores, and 0 for the last pattern. "one score.stv"
    // therefore counts twice: duplicates are kept.
    const std::string line = "\"" + (root_ / "one score.stv").string() + "\" " + (root_ / "*.stv").string() + " " +
                             (root_ / "nothing*.mid").string();
    Parse(info, line.c_str());
    ASSERT_EQ(info.CountFileNames(), 3);
    char path[260];
    ASSERT_TRUE(info.GetFileName(0, path));
    EXPECT_EQ(fs::path(path).filename(), "one score.stv");
    // Valid indexes run from 0 to 2; the index equal to the count is refused.
    EXPECT_FALSE(info.GetFileName(3, path));
}

TEST_F(StartUpSettings, ANameThatMatchesNoFileIsToldOfByNameAndTheOthersStillOpen)
{
    std::ofstream(root_ / "here.stv") << "x";
    // Static, so that the lambda can reach it without a capture, and cleared because it keeps its
    // text if the test is repeated in one run.
    static std::string opened;
    opened.clear();
    SetOpenDocumentRoad([](const char* path) {
        opened += fs::path(path).filename().string() + ";";
        return true;
    });
    StvClearMessageBoxLog();
    // The counter covers the whole program run and may already be above 0, so only its growth by 2
    // is checked.
    const int32_t before = CountCommandLineMissingFiles();
    SCCommandLineInfo info;
    // A plain name without a file and a pattern without a match are both listed as missing, in
    // command line order: index 0 is gone.stv, index 1 the pattern with its asterisk kept.
    const std::string missing = (root_ / "gone.stv").string();
    const std::string noMatch = (root_ / "none*.mid").string();
    Parse(info, (missing + " " + (root_ / "here.stv").string() + " " + noMatch).c_str());
    EXPECT_EQ(info.CountFileNames(), 1);
    ASSERT_EQ(info.CountMissingFiles(), 2);
    char name[260] = {};
    ASSERT_TRUE(info.GetMissingFileName(1, name));
    EXPECT_EQ(name, noMatch);
    EXPECT_FALSE(info.GetMissingFileName(2, name));
    // Opening the files shows no message, even with names missing; the boxes come from
    // ReportMissingCommandLineFiles, one for each missing name.
    OpenCommandLineFiles(info);
    EXPECT_EQ(opened, "here.stv;");
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    ReportMissingCommandLineFiles(info);
    EXPECT_EQ(CountCommandLineMissingFiles(), before + 2);
    ASSERT_EQ(StvMessageBoxLogCount(), 2);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_EQ(std::string(box.text), "The file " + missing + " could not be found.");
    StvClearMessageBoxLog();
    SetOpenDocumentRoad(nullptr);
}

TEST_F(StartUpSettings, SwitchXOpensNothingAndRunsNoStartUpAction)
{
    std::ofstream(root_ / "a.stv") << "x";
    static int opened = 0;
    opened = 0;
    SetOpenDocumentRoad([](const char*) { return ++opened > 0; });
    StvClearOpenFileLog();
    SCCommandLineInfo info;
    // The switches stand after the file name, so "-x" has to work wherever it appears. It also
    // holds back the open dialog that "-q" asks for.
    Parse(info, (root_ / "a.stv").string().append(" -x -q").c_str());
    OpenCommandLineFiles(info);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(StvOpenFileLogCount(), 0);

    // The counterpart: the same file without switches is opened, which proves that the zero above
    // came from "-x" and not from the name.
    SCCommandLineInfo plain;
    Parse(plain, (root_ / "a.stv").string().c_str());
    OpenCommandLineFiles(plain);
    EXPECT_EQ(opened, 1);
    SetOpenDocumentRoad(nullptr);
}

TEST_F(StartUpSettings, SwitchQTwiceShowsTheOpenDialogTwiceBeforeTheFiles)
{
    std::ofstream(root_ / "chosen.stv") << "x";
    static std::string order;
    order.clear();
    SetOpenDocumentRoad([](const char* path) {
        order += fs::path(path).filename().string() + ";";
        return true;
    });
    StvClearOpenFileLog();
    StvClearOpenFileScript();
    // The answers are used in order: the first dialog returns a file, the second returns none.
    // Both dialogs are shown, but only chosen.stv reaches the road.
    StvPushOpenFileAnswer((root_ / "chosen.stv").c_str());
    StvPushOpenFileAnswer(nullptr);
    SCCommandLineInfo info;
    Parse(info, "-q -q");
    OpenCommandLineFiles(info);
    EXPECT_EQ(StvOpenFileLogCount(), 2);
    EXPECT_EQ(order, "chosen.stv;");
    SetOpenDocumentRoad(nullptr);
    StvClearOpenFileScript();
}

TEST_F(StartUpSettings, TheIniSwitchPlacesBothIniFiles)
{
    SCCommandLineInfo info;
    // The debug file's name is derived from the ini name by putting "Debug" before the extension,
    // in the same folder: my.ini gives myDebug.ini.
    Parse(info, "-iC:\\x\\my.ini");
    InitFolderPaths(info);
    EXPECT_STREQ(ProgramIniPath, "C:\\x\\my.ini");
    EXPECT_STREQ(DebugSettingsPath, "C:\\x\\myDebug.ini");

    // The overflow mark stays set until it is cleared, so it is reset before the check and again
    // after it.
    ClearStringOverflowReported();
    SCCommandLineInfo tooLong;
    // A path of 260 characters is not cut to fit: the whole name is refused, the default
    // Vistel.ini stays and the overflow is reported.
    const std::string path = "-i" + std::string(260, 'a');
    Parse(tooLong, path.c_str());
    EXPECT_STREQ(tooLong.m_iniFileName, "Vistel.ini");
    EXPECT_TRUE(IsStringOverflowReported());
    ClearStringOverflowReported();

    SCCommandLineInfo plain;
    InitFolderPaths(plain);
    const std::string ini = ProgramIniPath;
    // "\Vistel.ini" has 11 characters. Taking off only 10 below leaves the folder with its
    // backslash, ready for the debug file's name. A path shorter than 11 would make substr throw.
    EXPECT_EQ(ini.substr(ini.size() - 11), "\\Vistel.ini");
    const std::string debug = DebugSettingsPath;
    EXPECT_EQ(debug, ini.substr(0, ini.size() - 10) + "VistelDebug.ini");
    EXPECT_STREQ(DefaultFileName, "Cambrel Font Default.STM");
}

TEST_F(StartUpSettings, SettingIdsNameTheirSectionAndKey)
{
    EXPECT_EQ(GetSettingInt(kSettingMaxPrevFiles, 4), 4);
    // The bare number is the same setting as kSettingMaxPrevFiles: what is written under it is
    // read back through the name below. Before this write the key is missing, so the caller's
    // default 4 comes back.
    ASSERT_TRUE(SetSettingInt(0x7009F, 9));
    EXPECT_NE(FileText(ini_).find("[PrevFiles]\nMaxPrevFiles=9"), std::string::npos) << FileText(ini_);
    EXPECT_EQ(GetSettingInt(kSettingMaxPrevFiles, 4), 9);
    // A key id that the string table lacks names nothing.
    EXPECT_EQ(GetSettingInt(MakeSettingID(7, 3999), 5), 5);
}

TEST_F(StartUpSettings, AnEmptiedFolderIsToldApartFromAMissingOne)
{
    // An empty folder is stored as a marker text from the resources, not as an empty value. That
    // is how the reader can return length 0 and an empty string here, yet fall back to the default
    // for kSettingBackupDir, which was not written.
    ASSERT_TRUE(SetFolderSetting(kSettingMusicDir, ""));
    char folder[260] = "x";
    EXPECT_EQ(GetFolderSetting(kSettingMusicDir, folder, "default"), 0);
    EXPECT_STREQ(folder, "");
    EXPECT_NE(FileText(ini_).find("MusicDir=" + ResText(kEmptyFolderTextId)), std::string::npos);
    EXPECT_GT(GetFolderSetting(kSettingBackupDir, folder, "default"), 0);
    EXPECT_STREQ(folder, "default");
}

TEST_F(StartUpSettings, SetSettingIfMissingKeepsAnyStoredText)
{
    // What counts is whether a text is stored, not its value: "0" is a setting like any other and
    // keeps the "3" out.
    ASSERT_TRUE(SetSettingString(kSettingMIDIEcho, "0"));
    EXPECT_FALSE(SetSettingIfMissing(kSettingMIDIEcho, "3"));
    EXPECT_EQ(GetSettingInt(kSettingMIDIEcho, 7), 0);
    EXPECT_TRUE(SetSettingIntIfMissing(kSettingMIDISendSync, 2));
    EXPECT_EQ(GetSettingInt(kSettingMIDISendSync, 7), 2);
}

TEST_F(StartUpSettings, ExtensionOverridesFollowTheirRules)
{
    // The key ids don't run on evenly with the file kinds: 400 and 408 belong to kinds 0 and 8,
    // but 3444 belongs to kind 44.
    const SettingID stv = MakeSettingID(kSettingsSectionExtensions, 400);
    const SettingID backup = MakeSettingID(kSettingsSectionExtensions, 408);
    const SettingID wvx = MakeSettingID(kSettingsSectionExtensions, 3444);
    ASSERT_TRUE(SetSettingString(stv, "abc"));
    ASSERT_TRUE(SetSettingString(backup, "old."));
    ASSERT_TRUE(SetSettingString(wvx, "wvz"));
    LoadFileKindExtensionOverrides();
    // A missing leading dot is added, so "abc" becomes ".abc". An override that ends in a dot,
    // such as "old.", leaves the kind with an empty extension. Kind 11 has no override here and
    // keeps its built-in one.
    EXPECT_STREQ(GetFileKindExtension(0), ".abc");
    EXPECT_STREQ(GetFileKindExtension(8), "");
    EXPECT_STREQ(GetFileKindExtension(44), ".wvz");
    EXPECT_STREQ(GetFileKindExtension(11), ".asv");
    // The system's profile read drops the trailing blank of the default
    // ".ps " once the table has been read.
    EXPECT_STREQ(GetFileKindExtension(5), ".ps");
    for (int kind = 55; kind <= 60; ++kind)
        EXPECT_EQ(GetFileKindExtension(kind)[0], '.') << kind;
    EXPECT_STREQ(GetFileKindExtension(60), ".xml");
    // Kind 60 is the last one with an extension; the next number gives an empty string that can
    // still be read, not a null pointer.
    EXPECT_STREQ(GetFileKindExtension(61), "");
}

TEST_F(StartUpSettings, ExtensionPatternsFollowTheAlgorithm)
{
    struct Case {
        const char* path;
        const char* pattern;
        const char* result;
        bool unchanged;
    };
    const Case cases[] = {
        {"C:\\m\\Song.stv", ".b*", "C:\\m\\Song.btv", false},
        {"C:\\m\\Song.stv", "??k", "C:\\m\\Song.sk", false},
        {"C:\\m\\Song.stv", ".asv", "C:\\m\\Song.asv", false},
        {"C:\\m\\Song", ".bak", "C:\\m\\Song.bak", false},
        {"C:\\m.d\\Song", ".bak", "C:\\m.d\\Song.bak", false},
        {"C:\\m\\Song.STV", "*", "C:\\m\\Song.STV", true},
        {"C:\\m\\Song.stv", ".STV", "C:\\m\\Song.STV", true},
        {"C:\\m\\Song.stv", "", "C:\\m\\Song.stv", true},
    };
    for (const Case& c : cases) {
        // The pattern is applied in place, so each row works on a fresh copy with the full buffer
        // size.
        char path[260];
        std::snprintf(path, sizeof path, "%s", c.path);
        EXPECT_EQ(ApplyExtensionPattern(path, sizeof path, c.pattern), c.unchanged) << c.path << " " << c.pattern;
        EXPECT_STREQ(path, c.result) << c.pattern;
    }
}

TEST_F(StartUpSettings, DerivedNamesMoveIntoTheFolderUnlessTheyLieThere)
{
    VELMARFILE source("C:\\Music\\Song.stv");
    VELMARFILE out;
    EXPECT_FALSE(MakeDerivedFileName(source, out, "C:\\Backups", ".bak"));
    EXPECT_STREQ(out.path, "C:\\Backups\\Song.bak");
    // The same folder as the source's, though written in other case and with a closing backslash.
    // It is recognised as such, and the result keeps the source's own spelling "C:\Music".
    EXPECT_FALSE(MakeDerivedFileName(source, out, "c:\\music\\", ".asv"));
    EXPECT_STREQ(out.path, "C:\\Music\\Song.asv");
}

TEST_F(StartUpSettings, FoldersComeFromTheDirectoriesSettingsAndTheUserDataFolder)
{
    // One folder is stored with a closing backslash and the other without. The toolbar folder
    // below must come out with a single backslash between its parts.
    ASSERT_TRUE(SetSettingString(kSettingRootDir, "C:\\Root\\"));
    ASSERT_TRUE(SetSettingString(kSettingLibDir, "C:\\My Libraries"));
    InitProgramFolders();
    EXPECT_EQ(std::string(ToolbarFolderPath), "C:\\Root\\" + ResText(7830));
    EXPECT_STREQ(LibraryFolderPath, "C:\\My Libraries");
    char userData[260] = {};
    GetUserDataFolder(userData, false);
    EXPECT_EQ(std::string(userData), std::string("C:\\AppData\\") + ResText(7939) + "\\" + ResText(7936));
    EXPECT_EQ(std::string(TemplateFolderPath), std::string(userData) + "\\" + ResText(7800));
    const std::string temp = TempFileFolderPath;
    ASSERT_FALSE(temp.empty());
    // The temporary folder ends in a separator, unlike the library folder above, so a file name
    // can be added to it directly.
    EXPECT_TRUE(temp.back() == '/' || temp.back() == '\\');
    // Kind 18 (the plug-in caches) lies in the user data folder, never at the root.
    char caches[260] = {};
    GetFolderForKind(caches, 18);
    EXPECT_EQ(std::string(caches), std::string(userData) + "\\" + ResText(60636));
    // Filled beforehand, so that the check shows the buffer being emptied for a kind without a
    // folder and not merely left alone.
    char none[260] = "x";
    GetFolderForKind(none, 16);
    EXPECT_STREQ(none, "");
    EXPECT_EQ(GetStandardFolderNameId(18), 60636);
    EXPECT_EQ(GetStandardFolderNameId(3), -1);
    // The user data folder is the settings folder, beside the registry file.
    EXPECT_TRUE(fs::is_directory(std::getenv("STV_CONFIG_HOME")));
}

TEST_F(StartUpSettings, TheDefaultFileIsLookedForInTheDefaultFilesFolder)
{
    std::snprintf(DefaultFilesFolderPath, sizeof DefaultFilesFolderPath, "C:\\Defaults");
    std::snprintf(DefaultFileName, sizeof DefaultFileName, "Cambrel Font Default.STM");
    char path[260];
    GetDefaultFilePath(path, sizeof path);
    EXPECT_STREQ(path, "C:\\Defaults\\Cambrel Font Default.STM");
    // A default file name that already holds a full path is used as it stands, and the default
    // files folder is not put before it.
    std::snprintf(DefaultFileName, sizeof DefaultFileName, "D:\\x\\Mine.STM");
    GetDefaultFilePath(path, sizeof path);
    EXPECT_STREQ(path, "D:\\x\\Mine.STM");
    // The name is a program-wide buffer; without this, later tests would start with the path on
    // drive D.
    std::snprintf(DefaultFileName, sizeof DefaultFileName, "Cambrel Font Default.STM");
}

TEST_F(StartUpSettings, DebugSettingNamesSplitAtTheirFirstDot)
{
    struct Case {
        const char* name;
        const char* section;
        const char* key;
    };
    // Leading blanks are dropped and only the first dot splits, so "  A.b.c" gives section "A" and
    // key "b.c". A name without a dot gets the section ".". A name that starts with its dot gives
    // two empty strings, and the call still returns true.
    const Case cases[] = {
        {"DebugOpts.RunUnitTestsAtLaunch", "DebugOpts", "RunUnitTestsAtLaunch"},
        {"  A.b.c", "A", "b.c"},
        {"Lonely", ".", "Lonely"},
        {".key", "", ""},
    };
    for (const Case& c : cases) {
        std::string section, key;
        EXPECT_TRUE(SplitSettingName(c.name, section, key));
        EXPECT_EQ(section, c.section) << c.name;
        EXPECT_EQ(key, c.key) << c.name;
    }
    std::snprintf(DebugSettingsPath, sizeof DebugSettingsPath, "%s", (root_ / "VistelDebug.ini").c_str());
    EXPECT_TRUE(GetDebugSettingBool("DebugOpts.Missing", true));
    ASSERT_TRUE(WriteDebugSettingInt("DebugOpts.Level", 7));
    // The number and truth value accessors share one stored form: 7 reads as true, and false is
    // written as 0. The 0 read back below is the stored value, since the default passed there is
    // 5.
    EXPECT_TRUE(GetDebugSettingBool("DebugOpts.Level", false));
    ASSERT_TRUE(WriteDebugSettingBool("DebugOpts.Level", false));
    EXPECT_EQ(GetDebugSettingInt("DebugOpts.Level", 5), 0);
    EXPECT_NE(FileText(root_ / "VistelDebug.ini").find("[DebugOpts]\nLevel=0"), std::string::npos);
    // The path points into the folder that TearDown removes, so it is emptied for the tests that
    // follow.
    DebugSettingsPath[0] = 0;
}

TEST_F(StartUpSettings, TheSystemAnswersAsAWindows61OfTheNtFamily)
{
    EXPECT_TRUE(IsWindowsNT());
    EXPECT_FALSE(IsWindowsNT4OrOlder());
    EXPECT_TRUE(IsWindowsVistaOrLater());
    SCStavioApp::SetChordStyleFromLocale(3);
    EXPECT_EQ(ChordSymbolStyle, 3);
    // Starts from the 3 set above, so the 0 proves that the call writes the style and doesn't just
    // leave it alone.
    SCStavioApp::SetChordStyleFromLocale(1);
    EXPECT_EQ(ChordSymbolStyle, 0);
}

}  // namespace
}  // namespace start_up_settings_test
