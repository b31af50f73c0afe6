// Help topics in the browser: online with a default route and the
// preference on, else the installed help file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "stv/shell/help_commands.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/document_switching.h"
#include "velmar/settings/folder_paths.h"
#include "stv/options/program_options.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/util/app_globals.h"
#include "win32/iphlpapi.h"
#include "win32/path_map.h"
#include "win32/shellapi.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace help_commands_test {
namespace {

namespace fs = std::filesystem;

// These lines have the layout of the kernel's route table: tab-separated fields with addresses and
// masks in hexadecimal. A destination and a mask of zero make the default route; the local route
// has both set, so it must not count as a way to the internet.
constexpr const char kHeader[] = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
constexpr const char kDefaultRoute[] = "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
constexpr const char kLocalRoute[] = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";

// Shields the choice between online and installed help from the machine: the route table, the
// HELPFILES list, the data folder and the online option are all set by the test. The folder name
// holds only the process id, so the tests of one process share it and each depends on TearDown
// having removed it.
class HelpCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("stv_help_commands_" + std::to_string(getpid()));
        fs::create_directories(folder_);
        routes_ = folder_ / "route";
        setenv("STV_ROUTE_TABLE", routes_.c_str(), 1);
        // A HELPFILES list from the user's environment would add folders of its own to the
        // candidates.
        unsetenv("HELPFILES");
        if (!ResourceLibraryHandle) {
            ASSERT_TRUE(LoadResourceLibrary());
        }
        // The logs and scripted answers are shared by the whole process; clearing them lets the
        // tests count from zero and read entry 0 as their own.
        StvClearShellExecuteLog();
        StvClearShellExecuteScript();
        StvClearMessageBoxLog();
        saved_ = GetProgramOptionValue(kOptionOnlineHelp);
        // The page that carries the topic goes to a data folder of the test's.
        std::memcpy(savedDataFolder_, UserDataFolderPath, sizeof savedDataFolder_);
        data_ = folder_ / "data";
        fs::create_directories(data_);
        UseDataFolder(data_);
    }
    void TearDown() override
    {
        std::memcpy(UserDataFolderPath, savedDataFolder_, sizeof savedDataFolder_);
        SetProgramOptionValue(kOptionOnlineHelp, saved_);
        unsetenv("STV_ROUTE_TABLE");
        unsetenv("HELPFILES");
        StvClearShellExecuteScript();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // Each call replaces the whole table. The temporary stream is closed at the end of the
    // statement, so the text is on disk before the code under test reads it. An empty string
    // leaves the header alone, which means no route at all.
    void Routes(const std::string& lines) { std::ofstream(routes_) << kHeader << lines; }
    // The callers assert the number of log entries first, so the index they pass is known to
    // exist.
    std::string Opened(int index)
    {
        StvShellExecuteRecord record{};
        StvGetShellExecuteLog(index, &record);
        return record.file;
    }
    void UseDataFolder(const fs::path& folder)
    {
        std::snprintf(UserDataFolderPath, kFolderPathSize, "%s", folder.c_str());
    }
    fs::path folder_;
    fs::path routes_;
    fs::path data_;
    int32_t saved_ = 0;
    char savedDataFolder_[kFolderPathSize] = {};
};

// A file that cannot be opened gives an empty string, so a missing page shows up as a failed
// comparison and not as an exception.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file a "file://" address names: its "%XX" read back, the "#topic" cut.
fs::path FileOf(const std::string& address)
{
    // An address of another kind gives an empty path, which matches none of the files the tests
    // expect.
    if (address.rfind("file://", 0) != 0)
        return {};
    std::string path;
    for (size_t i = 7; i < address.size() && address[i] != '#'; ++i) {
        // The test makes sure that two characters follow the "%". For "%23", stoi reads 23 in base
        // 16 as 35, the code of "#"; the two digits are then skipped here and the "%" by the
        // loop's own step.
        if (address[i] == '%' && i + 2 < address.size()) {
            path += char(std::stoi(address.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += address[i];
        }
    }
    return path;
}

// The text of a quoted attribute of the page after `before`, its entities
// read back; empty when the page has none.
std::string AttributeAfter(const std::string& html, const std::string& before)
{
    const size_t start = html.find(before);
    if (start == std::string::npos)
        return "";
    // The first bare quote closes the attribute, because a quote inside the value is written as
    // "&quot;".
    const size_t end = html.find('"', start + before.size());
    std::string text = html.substr(start + before.size(), end - start - before.size());
    // "&amp;" must come last. Were it read back first, the text "&amp;lt;" would turn into "&lt;"
    // and then wrongly into "<".
    for (const auto& [entity, character] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"},
                                           {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
        for (size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, entity.size(), character);
    return text;
}

// Where the page sends the browser at once, and where its link goes.
std::string RefreshOf(const std::string& html)
{
    // The delay of 0 is part of the text searched for, so a page that waits before it moves on
    // gives an empty result and fails the comparison.
    return AttributeAfter(html, "<meta http-equiv=\"refresh\" content=\"0; url=");
}
std::string LinkOf(const std::string& html)
{
    return AttributeAfter(html, "<a href=\"");
}

std::vector<std::string> NamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to make the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(HelpCommands, TheDefaultRouteIsFoundInTheRouteTable)
{
    Routes(kLocalRoute);
    EXPECT_FALSE(HasDefaultRoute());
    Routes(std::string(kLocalRoute) + kDefaultRoute);
    EXPECT_TRUE(HasDefaultRoute());
    // A route table that cannot be read counts as having no default route.
    fs::remove(routes_);
    EXPECT_FALSE(HasDefaultRoute());
}

TEST_F(HelpCommands, OnlineHelpWithADefaultRouteOpensTheHelpAddressWithTheTopic)
{
    Routes(kDefaultRoute);
    // Online help needs both conditions, the option and the route. The next test keeps the option
    // on and takes away only the default route.
    SetProgramOptionValue(kOptionOnlineHelp, 1);
    ShowHelpTopic(0, 123);
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    EXPECT_EQ(Opened(0), "https://help.stavio-vistel.example/topic/123");
}

TEST_F(HelpCommands, OfflineTheInstalledHelpOpensAtTheTopic)
{
    Routes(kLocalRoute);
    SetProgramOptionValue(kOptionOnlineHelp, 1);
    ShowHelpTopic(0, 7);
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    // The desktop is handed our page in the data folder, no "#" on it for an
    // opener to drop; the page sends the browser on to the topic.
    const std::string opened = Opened(0);
    EXPECT_EQ(opened, "file://" + (data_ / "Help_Topic.htm").string());
    const std::string page = FileText(FileOf(opened));
    // The automatic refresh and the visible link must lead to the same address, so a browser that
    // ignores the refresh still offers the way to the topic.
    EXPECT_EQ(RefreshOf(page), InstalledHelpAddress(7)) << page;
    EXPECT_EQ(LinkOf(page), InstalledHelpAddress(7)) << page;
    EXPECT_NE(InstalledHelpAddress(7).find("Vistel_CSH.htm#7"), std::string::npos) << InstalledHelpAddress(7);
}

TEST_F(HelpCommands, TheShippedPageBesideTheProgramComesBeforeTheHelpFilesFolders)
{
    const fs::path copies = folder_ / "copies";
    fs::create_directories(copies);
    std::ofstream(copies / "Vistel_CSH.htm") << "<html></html>";
    // The list has a folder that does not exist, an empty part between the two semicolons, and a
    // folder that holds the page.
    const std::string list = (folder_ / "none").string() + ";;" + copies.string();
    setenv("HELPFILES", list.c_str(), 1);
    // The folders of HELPFILES are looked at last, in their order, empty
    // parts left out.
    const std::vector<std::string> candidates = HelpFileCandidates();
    // At least three candidates: one beside the program, then the two HELPFILES folders. The empty
    // part adds none, or the entries counted from the end would be shifted.
    ASSERT_GE(candidates.size(), 3u);
    EXPECT_EQ(candidates[candidates.size() - 2], (folder_ / "none").string() + "\\Vistel_CSH.htm");
    EXPECT_EQ(candidates.back(), copies.string() + "\\Vistel_CSH.htm");
    // The build writes the page into the Help folder beside the program.
    const fs::path shipped = fs::path(StvPosixPath(candidates.front().c_str()));
    EXPECT_EQ(shipped.parent_path().filename(), "Help");
    ASSERT_TRUE(fs::exists(shipped)) << shipped;
    // The folder in HELPFILES holds a page of the same name, so this shows that the earlier
    // candidate wins when both exist.
    EXPECT_EQ(InstalledHelpAddress(42), "file://" + shipped.string() + "#42");
    std::ifstream page(shipped);
    const std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<body id=\"0\">"), std::string::npos) << "topic 0: the page's start";
    EXPECT_NE(text.find("id=\"2\">Using it"), std::string::npos) << "topic 2: getting started";
    EXPECT_NE(text.find("<h3>Entering notes</h3>"), std::string::npos) << "the section's parts";
    EXPECT_EQ(text.find("Two commands"), std::string::npos) << "only the README's section \"Using it\"";
    EXPECT_EQ(text.find("What it does not do"), std::string::npos) << "only the README's section \"Using it\"";
}

TEST_F(HelpCommands, WithoutAnInstalledPageAMessageSaysSoAndNothingIsOpened)
{
    // A help file name that no folder holds stands for a missing install.
    StvRegisterStringOverride(kHelpFileNameStringId, "Missing_Help_Page.htm");
    Routes("");
    ShowHelpTopic(0, 2);
    // The override is taken back before the checks, since a failed ASSERT would leave the test at
    // once and the wrong file name would stay for the tests after it.
    StvRegisterStringOverride(kHelpFileNameStringId, nullptr);
    EXPECT_EQ(StvShellExecuteLogCount(), 0);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord shown{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &shown));
    EXPECT_NE(std::string(shown.text).find("No help is installed"), std::string::npos) << shown.text;
    EXPECT_NE(std::string(shown.text).find("Missing_Help_Page.htm"), std::string::npos) << shown.text;
}

TEST_F(HelpCommands, AnAddressIsNeverPrefixedTwice)
{
    EXPECT_EQ(HelpAddressOf("file:///opt/help/Vistel_CSH.htm", 5), "file:///opt/help/Vistel_CSH.htm#5");
    EXPECT_EQ(HelpAddressOf("/opt/help/Vistel_CSH.htm", 5), "file:///opt/help/Vistel_CSH.htm#5");
}

TEST_F(HelpCommands, AWindowsHelpPathIsHandedOnAsTheAddressOfThePosixFile)
{
    // The drive letter is dropped and the backslashes become slashes, so C:\help names /help on
    // disk.
    EXPECT_EQ(HelpAddressOf("C:\\help\\Vistel_CSH.htm", 5), "file:///help/Vistel_CSH.htm#5");
    // A page only the second HELPFILES folder holds, that folder written
    // with a drive: the desktop gets the address of the file that exists.
    const fs::path b = folder_ / "b";
    fs::create_directories(b);
    std::ofstream(b / "Only_Here_Help.htm") << "<html></html>";
    // Builds a Windows spelling of a real folder, which begins with "C:" and has backslashes
    // throughout. The first folder of the list does not exist, so the search has to go on to this
    // one.
    std::string windows = "C:" + b.string();
    std::replace(windows.begin(), windows.end(), '/', '\\');
    const std::string list = "C:\\nowhere\\a;" + windows;
    setenv("HELPFILES", list.c_str(), 1);
    StvRegisterStringOverride(kHelpFileNameStringId, "Only_Here_Help.htm");
    Routes(kLocalRoute);
    ShowHelpTopic(0, 7);
    StvRegisterStringOverride(kHelpFileNameStringId, nullptr);
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    const std::string page = FileText(FileOf(Opened(0)));
    EXPECT_EQ(RefreshOf(page), "file://" + (b / "Only_Here_Help.htm").string() + "#7") << page;
}

TEST_F(HelpCommands, ThePageWrittenForATopicNamesTheHelpPageAndTheTopicAndIsTheSameFileEachTime)
{
    const std::string page = WriteHelpTopicPage(data_.string(), "/opt/help/Vistel_CSH.htm", 12);
    EXPECT_EQ(page, (data_ / "Help_Topic.htm").string());
    std::string html = FileText(page);
    EXPECT_EQ(RefreshOf(html), "file:///opt/help/Vistel_CSH.htm#12") << html;
    EXPECT_EQ(LinkOf(html), "file:///opt/help/Vistel_CSH.htm#12") << html;
    EXPECT_NE(html.find(">/opt/help/Vistel_CSH.htm</a>"), std::string::npos) << html;
    // Another topic rewrites the same file, and nothing written beside it
    // is left behind.
    EXPECT_EQ(WriteHelpTopicPage(data_.string(), "/opt/help/Vistel_CSH.htm", 3), page);
    html = FileText(page);
    EXPECT_EQ(RefreshOf(html), "file:///opt/help/Vistel_CSH.htm#3") << html;
    // The folder was empty at the start, so a single name shows both that the second topic reused
    // the file and that no helper file remains.
    EXPECT_EQ(NamesIn(data_), std::vector<std::string>{"Help_Topic.htm"});
}

TEST_F(HelpCommands, AFolderWithSpacesHashesOrAmpersandsIsEscapedInTheAddressAndInThePage)
{
    const fs::path help = folder_ / "My Help #1 & \"more\" <x>" / "Vistel_CSH.htm";
    fs::create_directories(help.parent_path());
    std::ofstream(help) << "<html></html>";
    // Inside the path a space becomes %20, "#" %23, "&" %26, a quote %22 and the angle brackets
    // %3C and %3E, while the slashes stay. Only the last "#" is bare, because it starts the topic.
    const std::string escaped = "file://" + folder_.string() + "/My%20Help%20%231%20%26%20%22more%22%20%3Cx%3E/Vistel_CSH.htm#4";
    EXPECT_EQ(HelpAddressOf(help.string(), 4), escaped);
    EXPECT_EQ(FileOf(escaped), help);
    const std::string html = HelpTopicPageText(help.string(), 4);
    EXPECT_EQ(RefreshOf(html), escaped) << html;
    EXPECT_EQ(LinkOf(html), escaped) << html;
    // The same path is escaped in two ways: with percent codes where it is an address, and with
    // entities where it is text to read. The two checks that follow make sure that no raw "&" or
    // "<x>" slipped into the markup.
    EXPECT_NE(html.find("My Help #1 &amp; &quot;more&quot; &lt;x&gt;/Vistel_CSH.htm</a>"), std::string::npos) << html;
    EXPECT_EQ(html.find("& "), std::string::npos) << html;
    EXPECT_EQ(html.find("<x>"), std::string::npos) << html;

    // The page's own folder named so: the desktop is handed its escaped
    // address, which names the page written there.
    const fs::path odd = folder_ / "a b#c&d%e";
    fs::create_directories(odd);
    UseDataFolder(odd);
    Routes(kLocalRoute);
    ShowHelpTopic(0, 9);
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    EXPECT_EQ(Opened(0), "file://" + folder_.string() + "/a%20b%23c%26d%25e/Help_Topic.htm");
    EXPECT_EQ(FileOf(Opened(0)), odd / "Help_Topic.htm");
    EXPECT_EQ(RefreshOf(FileText(odd / "Help_Topic.htm")), InstalledHelpAddress(9));
}

TEST_F(HelpCommands, WhenThePageCannotBeWrittenTheHelpStillOpensAtItsAddress)
{
    // A file where the data folder should be: nothing can be written in it.
    const fs::path blocked = folder_ / "blocked";
    std::ofstream(blocked) << "not a folder";
    // An empty result is how the writer reports failure. ShowHelpTopic then hands the desktop the
    // help address itself, with "#5" on it, and shows no message because the help did open.
    EXPECT_EQ(WriteHelpTopicPage(blocked.string(), "/opt/help/Vistel_CSH.htm", 1), "");
    UseDataFolder(blocked);
    Routes(kLocalRoute);
    ShowHelpTopic(0, 5);
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    EXPECT_EQ(Opened(0), InstalledHelpAddress(5));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(HelpCommands, AShellThatCannotOpenTheHelpIsReported)
{
    Routes("");
    // One answer is queued for each open that follows: the first for ShowHelpTopic, the second for
    // the direct call. Each refused open adds one message box, hence the counts 1 and 2.
    StvPushShellExecuteAnswer(SE_ERR_NOASSOC);
    ShowHelpTopic(0, 1);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    StvPushShellExecuteAnswer(SE_ERR_NOASSOC);
    EXPECT_FALSE(OpenWithShell("https://example.invalid/", true));
    EXPECT_EQ(StvMessageBoxLogCount(), 2);
}

TEST(RouteTable, LinesThatDoNotReadAreSkipped)
{
    MIB_IPFORWARDROW rows[4] = {};
    // Of the four lines only the default route yields a row: the header is passed over, "zz" is no
    // hexadecimal destination, and "short" lacks the other fields.
    const std::string text = std::string(kHeader) + "eth0\tzz\t0\t0\t0\t0\t0\t0\n" + kDefaultRoute + "short\n";
    ASSERT_EQ(StvParseRouteTable(text, rows, 4), 1u);
    EXPECT_EQ(rows[0].dwForwardDest, 0u);
    // The gateway keeps the value of its hexadecimal text, without its bytes being swapped, while
    // the metric is read as decimal: "100" gives 100.
    EXPECT_EQ(rows[0].dwForwardNextHop, 0x0102A8C0u);
    EXPECT_EQ(rows[0].dwForwardMetric1, 100u);
    // With room for no rows the count is 0, even though the text has a line that reads.
    EXPECT_EQ(StvParseRouteTable(text, rows, 0), 0u);
}

TEST(DiagnosticCommands, TheDocumentOptionRecordIsCopiedToEveryOtherOpenDocumentAndTheFirstStaysCurrent)
{
    const int16_t saved = CurrentDocumentNumber;
    const int16_t a = int16_t(NewDocument());
    const int16_t b = int16_t(NewDocument());
    const int16_t c = int16_t(NewDocument());
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_GT(c, 0);
    const uint8_t record[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The source is the middle one of the three documents, so the copy has to reach one opened
    // before it and one opened after it.
    ASSERT_EQ(SetCurrentDocument(b) >= 0, true);
    // Saving fails when the document has no such record yet; it is then inserted, so the test
    // works whether or not a new document starts with one.
    if (!SaveOtherRecord(25, 0xFFFE, 0, record)) {
        ASSERT_TRUE(InsertOtherRecord(25, 0xFFFE, 0, record));
    }
    EXPECT_TRUE(DoDiagnosticCommand(14006));
    EXPECT_EQ(CurrentDocumentNumber, b);
    for (int16_t document : {a, c}) {
        // Each copy is read with its own document made current. The buffer starts as zeros, so
        // bytes equal to the record can only have come from the load.
        SetCurrentDocument(document);
        uint8_t copied[12] = {};
        ASSERT_TRUE(LoadOtherRecord(25, 0xFFFE, 0, copied, nullptr)) << document;
        EXPECT_EQ(std::memcmp(copied, record, sizeof record), 0) << document;
    }
    for (int16_t document : {a, b, c})
        CloseDocument(document);
    // The earlier document is made current again only if there was one; a number of 0 or below is
    // not a document to go back to.
    if (saved > 0)
        SetCurrentDocument(saved);
}

}  // namespace
}  // namespace help_commands_test

TEST(DiagnosticCommands, TheLocaleReportNamesTheLanguageOfTheUsersLocaleAndOtherIdsAreNotHandled)
{
    // The locale name is overridden for the whole process and set back with a null pointer before
    // the second half. 0x0407 is 1031 in decimal, the id of German in Germany, which the report
    // prints in both forms.
    StvSetUserLocaleName("de_DE.UTF-8");
    EXPECT_EQ(GetUserDefaultLangID(), 0x0407);
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0407u);
    const std::string report = LocaleReportText();
    // The keyboard layout value carries the language id in both halves: 0x0407 in the high word
    // and 0x0407 in the low one give 0x4070407.
    EXPECT_NE(report.find("GetKeyboardLayout() returned 0x4070407\nlanguage ID: 1031\n"), std::string::npos) << report;
    EXPECT_NE(report.find("keyboard layout name: 00000407\n"), std::string::npos) << report;
    EXPECT_NE(report.find("GetUserDefaultLCID(): 1031 (0x407)"), std::string::npos) << report;
    // The "C" locale names no language, and the answer is then US English, 0x0409.
    StvSetUserLocaleName("C");
    EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
    StvSetUserLocaleName(nullptr);

    // This test has no fixture to clear the log, so it does so itself before it counts the single
    // box of the report.
    StvClearMessageBoxLog();
    EXPECT_TRUE(DoDiagnosticCommand(14003));
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    for (UINT id : {14001u, 14004u, 14011u, 13999u})
        EXPECT_FALSE(DoDiagnosticCommand(id)) << id;
}
