// The library's system texts, date, memory figures, window centring, and the
// browser, help and mail helpers with the support report.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scoped_environment.h"
#include "velmar/util/temp_folder.h"
#include "win32/cpu_info.h"
#include "win32/shellapi.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "zalib/system_helpers.h"
#include "zalib/za_file.h"
#include "zalib/za_file_list.h"

namespace system_helpers_test {

using zaLib::CharString;
using zaLib::zaFile;

// The processors are read from a text of the test's own while it lives.
struct ScopedCpuInfo {
    // Tests that build this guard in a loop get one text per case, as each guard ends before the
    // next begins.
    explicit ScopedCpuInfo(const char* text) { StvSetCpuInfoText(text); }
    ~ScopedCpuInfo() { StvSetCpuInfoText(nullptr); }
};

// It passes on the address of the caller's `SYSTEMTIME`, so declare the time before the guard: it
// then outlives it.
struct ScopedLocalTime {
    explicit ScopedLocalTime(const SYSTEMTIME& time) { StvSetTestLocalTime(&time); }
    ~ScopedLocalTime() { StvSetTestLocalTime(nullptr); }
};

// The shell's log and script start empty and are left empty.
struct ShellLog {
    // An answer left in the script by one test would otherwise be given to a shell call of the
    // next, and old log entries would shift the indexes that the tests read.
    ShellLog()
    {
        StvClearShellExecuteLog();
        StvClearShellExecuteScript();
    }
    ~ShellLog()
    {
        StvClearShellExecuteLog();
        StvClearShellExecuteScript();
    }
};

// 999 is the last value in MHz. From 1000 on the text has one decimal, with halves rounded up:
// 1949 gives 1.9, 1950 gives 2.0 and 3050 gives 3.1. The leading blank lets the text be put
// straight after a processor's name.
TEST(SystemHelpers, ProcessorSpeedsFromAThousandMegahertzAreWrittenInGigahertz)
{
    const struct {
        int32_t mhz;
        const char* text;
    } cases[] = {
        {2394, " at 2.4 GHz"}, {999, " at 999 MHz"},   {1000, " at 1.0 GHz"}, {1949, " at 1.9 GHz"},
        {1950, " at 2.0 GHz"}, {3050, " at 3.1 GHz"},   {0, " at 0 MHz"},     {12345, " at 12.3 GHz"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(zaLib::FormatProcessorSpeed(c.mhz).GetText(), c.text) << c.mhz;
}

// Days have two digits, and the cases take in a leap day and the first day of a year.
TEST(SystemHelpers, TodayIsWrittenWithEnglishWeekdayAndMonth)
{
    const struct {
        WORD year, month, day;
        const char* text;
    } cases[] = {
        {2027, 3, 1, "Mon, Mar 01, 2027"},
        {2026, 12, 15, "Tue, Dec 15, 2026"},
        {2024, 2, 29, "Thu, Feb 29, 2024"},
        {2000, 1, 1, "Sat, Jan 01, 2000"},
    };
    for (const auto& c : cases) {
        SYSTEMTIME time{};
        time.wYear = c.year;
        time.wMonth = c.month;
        time.wDay = c.day;
        time.wDayOfWeek = 3;  // a wrong weekday: the date itself decides
        const ScopedLocalTime local(time);
        // The old content must be replaced, not added to; the text written is 17 characters long.
        CharString text("old");
        zaLib::FormatToday(text);
        EXPECT_STREQ(text.GetText(), c.text);
        EXPECT_LT(text.GetLength(), 20);
    }
}

// Only the first entry's model name is used, while each `processor` entry counts, named or not:
// four entries give "(x4)".
TEST(SystemHelpers, TheProcessorNamedByTheSystemIsTheWholeNameWithSpeedAndCount)
{
    const ScopedCpuInfo cpu("processor\t: 0\nvendor_id\t: CambrelChips\nmodel name\t: Cambrel Quad Test CPU\n"
                            "cpu MHz\t\t: 2394.000\n\nprocessor\t: 1\nmodel name\t: other\n\n"
                            "processor\t: 2\n\nprocessor\t: 3\n");
    // The speed depends on the machine, so the expected text asks the same function for it and
    // doesn't use the 2394 of the test's text.
    const CharString speed = zaLib::FormatProcessorSpeed(zaLib::GetProcessorSpeedMHz());
    EXPECT_EQ(std::string(zaLib::GetProcessorDescription().GetText()),
              std::string("Cambrel Quad Test CPU") + speed.GetText() + " (x4)");
}

// Without a model name the text is put together from the vendor, or "Intel" if none is given, and
// the family: 4 is an 80486, 5 and 6 are Pentiums. Family 6 has names for models 6 and 8; others
// show their number, as in "Model 42". An unknown family such as 25 leaves the vendor alone. A
// single processor gets no count.
TEST(SystemHelpers, AnUnnamedProcessorIsNamedByVendorFamilyAndModel)
{
    const struct {
        const char* cpuInfo;
        const char* name;
    } cases[] = {
        {"processor : 0\nvendor_id : GenuineIntel\ncpu family : 6\nmodel : 8\n", "GenuineIntel Pentium III"},
        {"processor : 0\nvendor_id : GenuineIntel\ncpu family : 6\nmodel : 6\n", "GenuineIntel Pentium Pro"},
        {"processor : 0\nvendor_id : AuthenticAMD\ncpu family : 6\nmodel : 42\n", "AuthenticAMD Pentium Model 42"},
        {"processor : 0\ncpu family : 5\nmodel : 2\n", "Intel Pentium Model 2"},
        {"processor : 0\ncpu family : 4\nmodel : 1\n", "Intel 80486 Model 1"},
        {"processor : 0\ncpu family : 25\nmodel : 1\n", "Intel"},
    };
    for (const auto& c : cases) {
        const ScopedCpuInfo cpu(c.cpuInfo);
        const CharString speed = zaLib::FormatProcessorSpeed(zaLib::GetProcessorSpeedMHz());
        EXPECT_EQ(std::string(zaLib::GetProcessorDescription().GetText()), std::string(c.name) + speed.GetText())
            << c.cpuInfo;
    }
}

// Fills the version structure as the system would, so that `FormatOSDescription` can be tested for
// systems other than the running one.
OSVERSIONINFOEXA Version(DWORD platform, DWORD major, DWORD minor, DWORD build, const char* servicePack, BYTE product,
                         WORD suite)
{
    OSVERSIONINFOEXA version{};
    version.dwOSVersionInfoSize = sizeof version;
    version.dwPlatformId = platform;
    version.dwMajorVersion = major;
    version.dwMinorVersion = minor;
    version.dwBuildNumber = build;
    // The field is a fixed array; `snprintf` cuts a longer text and still ends it with a zero.
    std::snprintf(version.szCSDVersion, sizeof version.szCSDVersion, "%s", servicePack);
    version.wProductType = product;
    version.wSuiteMask = suite;
    return version;
}

// The platform number picks the family: 2 for the NT line, 1 for Windows 95 and 98, 0 for Win32s,
// which gets no build. An empty service pack still leaves its blank, so two blanks stand before
// "(Build", and the texts end in a blank.
TEST(SystemHelpers, TheSystemTextNamesEditionServicePackAndBuild)
{
    constexpr BYTE kWorkstation = 1, kServer = 3;
    const struct {
        OSVERSIONINFOEXA version;
        // If false, the product type and suite of the version don't count. The NT 4.0 case passes
        // `kWorkstation` and is still named a server, because its `productType` says "lanmannt".
        bool extended;
        WORD architecture;
        int serverR2;
        const char* productType;
        // Turns "Service Pack 6" into "Service Pack 6a" in the NT 4.0 case.
        bool hotfix;
        const char* text;
    } cases[] = {
        {Version(2, 5, 1, 2600, "Service Pack 3", kWorkstation, 0), true, PROCESSOR_ARCHITECTURE_INTEL, 0, "", false,
         "Microsoft Windows XP Professional Service Pack 3 (Build 2600) "},
        {Version(2, 5, 1, 2600, "", kWorkstation, 0x200), true, PROCESSOR_ARCHITECTURE_INTEL, 0, "", false,
         "Microsoft Windows XP Home Edition  (Build 2600) "},
        {Version(2, 6, 0, 6002, "Service Pack 2", kWorkstation, 0), true, PROCESSOR_ARCHITECTURE_INTEL, 0, "", false,
         "Microsoft Windows Vista Professional Service Pack 2 (Build 6002) "},
        {Version(2, 5, 2, 3790, "", kWorkstation, 0), true, PROCESSOR_ARCHITECTURE_AMD64, 0, "", false,
         "Microsoft Windows XP Professional x64 Edition  (Build 3790) "},
        {Version(2, 5, 2, 3790, "", kServer, 0x80), true, PROCESSOR_ARCHITECTURE_AMD64, 1, "", false,
         "Microsoft Windows Server 2003 \"R2\" Datacenter x64 Edition  (Build 3790) "},
        {Version(2, 5, 2, 3790, "", kServer, 0x400), true, PROCESSOR_ARCHITECTURE_INTEL, 0, "", false,
         "Microsoft Windows Server 2003 Web Edition  (Build 3790) "},
        {Version(2, 5, 0, 2195, "", kServer, 0x2), true, PROCESSOR_ARCHITECTURE_INTEL, 0, "", false,
         "Microsoft Windows 2000 Advanced Server  (Build 2195) "},
        {Version(2, 4, 0, 1381, "Service Pack 6", kWorkstation, 0), false, PROCESSOR_ARCHITECTURE_INTEL, 0, "lanmannt",
         true, "Microsoft Windows NT Server version 4.0 Service Pack 6a  (Build 1381) "},
        {Version(1, 4, 10, 0x040A08AE, " A ", 0, 0), true, PROCESSOR_ARCHITECTURE_INTEL, 0, "", false,
         "Microsoft Windows 98 SE  (Build 2222) "},
        {Version(1, 4, 0, 950, " C", 0, 0), true, PROCESSOR_ARCHITECTURE_INTEL, 0, "", false,
         "Microsoft Windows 95 OSR2  (Build 950) "},
        {Version(0, 1, 0, 0, "", 0, 0), true, PROCESSOR_ARCHITECTURE_INTEL, 0, "", false,
         "Microsoft Windows Win32s "},
    };
    for (const auto& c : cases) {
        zaLib::OSFacts facts{};
        facts.version = c.version;
        facts.extended = c.extended;
        facts.architecture = c.architecture;
        facts.serverR2 = c.serverR2;
        facts.productType = c.productType;
        facts.servicePack6a = c.hotfix;
        EXPECT_STREQ(zaLib::FormatOSDescription(facts).GetText(), c.text);
    }
}

TEST(SystemHelpers, ThisSystemDescribesItselfAsTheWindowsVersionItAnswers)
{
    // A workstation of version 6.1: no version name; the edition is named on
    // 32-bit processors only.
    SYSTEM_INFO system{};
    GetNativeSystemInfo(&system);
    const bool x64 = system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
    EXPECT_STREQ(zaLib::GetOSDescription().GetText(), x64 ? "Microsoft Windows Service Pack 1 (Build 7601) "
                                                          : "Microsoft Windows Professional Service Pack 1 (Build 7601) ");
}

// Any selector but the two constants, such as 2 or -1, is answered with 0, a figure that neither
// real question gives here.
TEST(SystemHelpers, PhysicalMemoryIsTotalOrAvailableAndNothingElse)
{
    const uint32_t total = zaLib::GetPhysicalMemory(zaLib::kPhysicalMemoryTotal);
    const uint32_t available = zaLib::GetPhysicalMemory(zaLib::kPhysicalMemoryAvailable);
    EXPECT_GT(total, 0u);
    EXPECT_GT(available, 0u);
    EXPECT_LE(available, total);
    EXPECT_EQ(zaLib::GetPhysicalMemory(2), 0u);
    EXPECT_EQ(zaLib::GetPhysicalMemory(-1), 0u);
}

TEST(SystemHelpers, AWindowMovesToTheMiddleOfTheScreenOnce)
{
    const HWND window = CreateWindowExA(0, "STATIC", "centre", WS_POPUP, 10, 20, 400, 300, nullptr, nullptr,
                                        nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    zaLib::CenterWindowOnScreen(window);
    RECT frame{};
    ASSERT_TRUE(GetWindowRect(window, &frame));
    // Half the screen less half the window: on a screen 1024 wide, 512 - 200 = 312. The size must
    // stay 400 x 300.
    EXPECT_EQ(frame.left, GetSystemMetrics(SM_CXSCREEN) / 2 - 200);
    EXPECT_EQ(frame.top, GetSystemMetrics(SM_CYSCREEN) / 2 - 150);
    EXPECT_EQ(frame.right - frame.left, 400);
    EXPECT_EQ(frame.bottom - frame.top, 300);
    // The place depends on the screen and the window's size, not on where the window was, so a
    // second call changes nothing.
    zaLib::CenterWindowOnScreen(window);
    RECT again{};
    ASSERT_TRUE(GetWindowRect(window, &again));
    EXPECT_EQ(again.left, frame.left);
    EXPECT_EQ(again.top, frame.top);
    DestroyWindow(window);
    // A null window is accepted and does nothing that the test could trip over.
    zaLib::CenterWindowOnScreen(nullptr);
}

// Runs each test with its temporary folder as the working folder, because `OpenInBrowser` puts its
// `temp.htm` there. The working folder belongs to the whole process, so it has to be put back
// afterwards.
class MailAndBrowser : public TempFolderTest {
protected:
    MailAndBrowser() : TempFolderTest("za_helpers") {}

    void SetUp() override
    {
        // The base class comes first: `root_` is needed for the `chdir` below.
        TempFolderTest::SetUp();
        char here[4096] = {};
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previousFolder_ = here;
        ASSERT_EQ(chdir(root_.c_str()), 0);
    }
    void TearDown() override
    {
        // Done before the base class cleans up, so that the process no longer stands in the test's
        // folder by then.
        EXPECT_EQ(chdir(previousFolder_.c_str()), 0);
        TempFolderTest::TearDown();
    }

    // Web pages open in a program of the test's own ("cat" stands in).
    void InstallBrowser()
    {
        // These variables tell the desktop's lookup where to find default programs.
        // `XDG_DATA_DIRS` points to a folder that isn't created, which keeps the programs
        // installed on the machine out of the answer.
        config_.emplace_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", PosixPath("config")));
        config_.emplace_back(std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", PosixPath("data")));
        config_.emplace_back(std::make_unique<ScopedEnvironment>("XDG_DATA_DIRS", PosixPath("none")));
        std::filesystem::create_directories(PosixPath("config"));
        std::filesystem::create_directories(PosixPath("data/applications"));
        // The first file names the default program for `text/html`, the second describes it; the
        // names must match for the lookup to succeed. `%u` is where the URL goes.
        WriteFile("config/mimeapps.list", "[Default Applications]\ntext/html=stvtest-browser.desktop\n");
        WriteFile("data/applications/stvtest-browser.desktop",
                  "[Desktop Entry]\nType=Application\nName=Browser\nExec=cat %u\n");
    }
    // The same three variables as in `InstallBrowser`, but with no files behind them, so the
    // lookup finds no program for web pages.
    void NoBrowser()
    {
        config_.emplace_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", PosixPath("config")));
        config_.emplace_back(std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", PosixPath("data")));
        config_.emplace_back(std::make_unique<ScopedEnvironment>("XDG_DATA_DIRS", PosixPath("none")));
    }

    std::string previousFolder_;
    // The environment changes last as long as these guards, thus until the fixture is destroyed at
    // the end of the test. googletest builds a new fixture for each test.
    std::vector<std::unique_ptr<ScopedEnvironment>> config_;
};

// Turns `%XX` back into characters, so that a link's body can be compared as plain text.
std::string Decoded(const std::string& text)
{
    CharString decoded(text.c_str());
    decoded.UnescapeHex(nullptr, "%");
    return decoded.GetText();
}

// A mailto link can't carry files. `SendMail` therefore opens the folder of each attachment first,
// in list order, then the link, whose body gets a reminder to attach them. That makes three log
// entries: two "explore", one link.
TEST_F(MailAndBrowser, MailWithoutMapiOpensALinkAndTheFoldersOfItsAttachments)
{
    const ShellLog log;
    std::filesystem::create_directories(PosixPath("first"));
    std::filesystem::create_directories(PosixPath("second"));
    WriteFile("first/score.stv", "a");
    WriteFile("second/part.stv", "b");
    zaLib::zaFileList attachments(true);
    attachments.Add(0, new zaFile(WinPath("first/score.stv").c_str()));
    attachments.Add(0, new zaFile(WinPath("second/part.stv").c_str()));
    zaLib::MailMessage message;
    message.address = "help@example.org";
    message.subject = "A&B";
    message.body = "Two files";

    // With the profile asking for MAPI too: there is no mail library here.
    for (const char* mapi : {"0", "1"}) {
        // Cleared for each setting, so the count of 3 and the indexes 0 to 2 hold in both rounds.
        StvClearShellExecuteLog();
        ASSERT_TRUE(WritePrivateProfileStringA("Mail", "MAPI", mapi, "win.ini"));
        EXPECT_TRUE(zaLib::SendMail(nullptr, &attachments, message)) << mapi;
        ASSERT_EQ(StvShellExecuteLogCount(), 3);
        StvShellExecuteRecord record{};
        ASSERT_TRUE(StvGetShellExecuteLog(0, &record));
        EXPECT_STREQ(record.operation, "explore");
        EXPECT_STREQ(record.file, WinPath("first").c_str());
        EXPECT_EQ(StvShellExecuteCommand(0), (std::vector<std::string>{"xdg-open", PosixPath("first")}));
        ASSERT_TRUE(StvGetShellExecuteLog(1, &record));
        EXPECT_STREQ(record.operation, "explore");
        EXPECT_STREQ(record.file, WinPath("second").c_str());

        const std::vector<std::string> command = StvShellExecuteCommand(2);
        ASSERT_EQ(command.size(), 2u);
        EXPECT_EQ(command[0], "xdg-open");
        const std::string link = command[1];
        // The `&` of the subject has to become `%26`; left as it is, it would end the subject and
        // start a new field at "B".
        EXPECT_EQ(link, "mailto:help@example.org?subject=A%26B&body=Two%20files%20%28Remember%20to%20attach%20your"
                        "%20file%28s%29!%29");
        // 6 is the length of "&body=".
        const std::string body = Decoded(link.substr(link.find("&body=") + 6));
        EXPECT_EQ(body, "Two files (Remember to attach your file(s)!)");
    }
    // A null key removes the whole section, so the MAPI setting doesn't reach later tests.
    WritePrivateProfileStringA("Mail", nullptr, nullptr, "win.ini");
}

// The first part present is joined with `?` and the next with `&`, so a body without a subject
// follows `?`. An empty address still leaves "mailto:". A literal percent sign is escaped as well,
// "50% off" becoming `50%25%20off`, or decoding would misread it. With no attachments the reminder
// isn't added.
TEST_F(MailAndBrowser, MailLinksEscapeTheirSeparatorsAndLeaveOutEmptyParts)
{
    const struct {
        const char* address;
        const char* subject;
        const char* body;
        const char* link;
    } cases[] = {
        {"a@b.c", "", "", "mailto:a@b.c"},
        {"a@b.c", "", "x=1?", "mailto:a@b.c?body=x%3D1%3F"},
        {"", "Hi (there)", "", "mailto:?subject=Hi%20%28there%29"},
        {"a@b.c", "50% off", "line\r\nnext\ttab", "mailto:a@b.c?subject=50%25%20off&body=line%0D%0Anext%09tab"},
        {"a@b.c", "No #1", "", "mailto:a@b.c?subject=No%20%231"},
    };
    for (const auto& c : cases) {
        zaLib::MailMessage message;
        message.address = c.address;
        message.subject = c.subject;
        message.body = c.body;
        EXPECT_STREQ(zaLib::BuildMailLink(nullptr, message).GetText(), c.link);
    }
}

TEST_F(MailAndBrowser, AMailLinkTheShellCannotOpenIsAFailure)
{
    const ShellLog log;
    // Makes the next shell call fail for want of a program. The refused call is still logged, so a
    // count of 1 shows that the link was tried once and not repeated.
    StvPushShellExecuteAnswer(SE_ERR_NOASSOC);
    zaLib::MailMessage message;
    message.address = "help@example.org";
    EXPECT_FALSE(zaLib::SendMail(nullptr, nullptr, message));
    EXPECT_EQ(StvShellExecuteLogCount(), 1);
}

TEST_F(MailAndBrowser, TheSupportReportListsProgramSystemAndMemory)
{
    const ShellLog log;
    zaLib::SupportRequest request;
    request.address = "support@example.org";
    request.extra = "Seen while printing";
    const std::string report = zaLib::BuildSupportReport(request).GetText();
    // These opening lines must match exactly; the lines after them depend on the machine and are
    // only searched for by their labels.
    const std::string head =
        "\n\n\nThe following information was generated automatically to aid Technical Support:\n"
        "\nStavioVistel 1.0.0.1\nNotation Engine N/A\nOS: Microsoft Windows ";
    ASSERT_EQ(report.substr(0, head.size()), head) << report;
    EXPECT_NE(report.find("\nProcessor: " + std::string(zaLib::GetProcessorDescription().GetText())),
              std::string::npos);
    EXPECT_NE(report.find("\nRAM Total: "), std::string::npos);
    EXPECT_NE(report.find("MB\nRAM Avail for TXS: "), std::string::npos);
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    EXPECT_NE(report.find("\nPage size: " + std::to_string(system.dwPageSize) + "\nMemory Load: "), std::string::npos);
    // "Seen while printing" has 19 characters, 20 with the line break before it. The caller's
    // extra text closes the report, with no line break after it.
    EXPECT_EQ(report.substr(report.size() - 20), "\nSeen while printing");

    EXPECT_TRUE(zaLib::SendSupportReport(nullptr, request));
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    const std::vector<std::string> command = StvShellExecuteCommand(0);
    ASSERT_EQ(command.size(), 2u);
    // The request has no subject, so the body follows the `?` directly.
    const std::string prefix = "mailto:support@example.org?body=";
    ASSERT_EQ(command[1].substr(0, prefix.size()), prefix);
    // The mail builds its report again: the memory figures may have moved
    // in between, every other line is the same.
    const auto withoutMemoryFigures = [](const std::string& text) {
        std::string kept;
        size_t start = 0;
        // `<=` lets a text that ends in a line break give one last empty line. At the last line
        // `end` is the text's size, so `start` becomes size + 1 and the loop stops.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            // Drops both RAM lines and the memory load; the page size stays, as it can't change
            // between the two reports.
            if (line.rfind("RAM ", 0) != 0 && line.rfind("Memory Load", 0) != 0)
                kept += line + "\n";
            start = end + 1;
        }
        return kept;
    };
    // The comparison also shows that the report's line breaks and signs survive the escaping in
    // the link.
    EXPECT_EQ(withoutMemoryFigures(Decoded(command[1].substr(prefix.size()))), withoutMemoryFigures(report));
}

// The URL is passed in quotes because of its blank: without them "a b" would fall into two
// arguments. The program receives it as one argument, with the quotes gone.
TEST_F(MailAndBrowser, TheBrowserOfWebPagesOpensTheQuotedUrl)
{
    const ShellLog log;
    InstallBrowser();
    EXPECT_TRUE(zaLib::OpenInBrowser("http://example.org/a b?topic=3"));
    ASSERT_EQ(StvShellExecuteLogCount(), 1);
    StvShellExecuteRecord record{};
    ASSERT_TRUE(StvGetShellExecuteLog(0, &record));
    EXPECT_EQ(record.owner, GetDesktopWindow());
    EXPECT_STREQ(record.parameters, "\"http://example.org/a b?topic=3\"");
    EXPECT_EQ(record.showCommand, SW_SHOWNORMAL);
    const std::vector<std::string> command = StvShellExecuteCommand(0);
    ASSERT_EQ(command.size(), 2u);
    // Only the file name is compared, so the program may be given with its full path.
    EXPECT_EQ(std::filesystem::path(command[0]).filename(), "cat");
    EXPECT_EQ(command[1], "http://example.org/a b?topic=3");
    // The page made for the question is gone again; one that was there stays.
    EXPECT_FALSE(std::filesystem::exists(PosixPath("temp.htm")));
    // A `temp.htm` that belongs to the user must be neither overwritten nor deleted by the call.
    WriteFile("temp.htm", "<html><body>mine</body></html>\n");
    EXPECT_TRUE(zaLib::OpenInBrowser("http://example.org/"));
    EXPECT_EQ(FileText("temp.htm"), "<html><body>mine</body></html>\n");
}

// The missing browser is noticed before the shell is asked, hence the empty log, and the temporary
// page is removed on this path too. A null URL is refused as well.
TEST_F(MailAndBrowser, WithoutABrowserNothingOpens)
{
    const ShellLog log;
    NoBrowser();
    EXPECT_FALSE(zaLib::OpenInBrowser("http://example.org/"));
    EXPECT_EQ(StvShellExecuteLogCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(PosixPath("temp.htm")));
    EXPECT_FALSE(zaLib::OpenInBrowser(nullptr));
}

// Shows which commands pass the topic on. The topic, context and browser commands add `?topic=`
// with the number; index and contents open the plain page, even when a topic of 7 is given.
// Closing opens nothing and returns false. An unknown command, 99, opens the page, and a topic of
// 0 or -3 adds nothing.
TEST_F(MailAndBrowser, HelpWithoutTheHelpViewerOpensInTheBrowser)
{
    InstallBrowser();
    WriteFile("guide.htm", "<html></html>\n");
    const std::string url = "file://" + PosixPath("guide.htm");
    const struct {
        int32_t command;
        int32_t topic;
        bool shown;
        std::string opened;
    } cases[] = {
        {zaLib::kHelpDisplayTopic, 12, true, url + "?topic=12"},
        {zaLib::kHelpContext, 7, true, url + "?topic=7"},
        {zaLib::kHelpCloseAll, 7, false, ""},
        {zaLib::kHelpDisplayIndex, 7, true, url},
        {zaLib::kHelpDisplayContents, 0, true, url},
        {zaLib::kHelpInBrowser, 5, true, url + "?topic=5"},
        {99, 0, true, url},
        {99, -3, true, url},
    };
    for (const auto& c : cases) {
        // A new log for each case, so entry 0 is the page opened by this case.
        const ShellLog log;
        EXPECT_EQ(zaLib::ShowHelp(WinPath("guide.htm").c_str(), c.command, c.topic), c.shown) << c.command;
        if (c.opened.empty()) {
            EXPECT_EQ(StvShellExecuteLogCount(), 0);
            continue;
        }
        const std::vector<std::string> command = StvShellExecuteCommand(0);
        ASSERT_EQ(command.size(), 2u) << c.command;
        EXPECT_EQ(command[1], c.opened);
    }
    // A missing help file and a null name are both refused before the shell is asked, even with a
    // browser installed.
    const ShellLog log;
    EXPECT_FALSE(zaLib::ShowHelp(WinPath("missing.htm").c_str(), zaLib::kHelpInBrowser, 0));
    EXPECT_FALSE(zaLib::ShowHelp(nullptr, zaLib::kHelpInBrowser, 0));
    EXPECT_EQ(StvShellExecuteLogCount(), 0);
}

}  // namespace system_helpers_test
