// The system's print queues through CUPS, against a print service of the
// test's own: cupsd with a private configuration folder (seen by it, in a
// mount namespace of its own, as /etc/cups, so that the cups-pdf backend
// reads its settings there), a local socket, and Debian's cups-pdf queue
// writing into the test's folder. The queue is listed as the default with
// its papers; a job drawn on a printer device context of the queue arrives
// as a PDF on the queue's paper. Without a service the listing says so.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/outside_tools.h"
#include "support/scoped_environment.h"
#include "support/spawned_program.h"
#include "win32/commdlg.h"
#include "win32/wingdi.h"

namespace print_queues_test {
namespace {

namespace fs = std::filesystem;

// This goes unquoted into the shell commands in SetUp, so it must stay a single word without shell
// characters.
constexpr const char* kQueue = "CambrelPDF";
constexpr const char* kCupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

fs::path MakeFolder(const char* stem)
{
    const char* base = std::getenv("TEST_TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp/") + stem + "-XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
    // afterwards. An empty path tells the caller that no folder was made.
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

// A private cupsd and its cups-pdf queue; skipped where CUPS, cups-pdf or a
// mount namespace is not to be had.
class PrivatePrintService : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The command prints yes only if unshare succeeded, so empty output means that this user
        // may not make a mount namespace.
        if (!fs::exists("/usr/sbin/cupsd") || !fs::exists(kCupsPdfPpd) ||
            CommandOutput("unshare -m true 2>/dev/null && echo yes").empty())
            GTEST_SKIP() << "cupsd, printer-driver-cups-pdf and a mount namespace are needed (scripts/deps)";
        root_ = MakeFolder("stv-print-service");
        ASSERT_FALSE(root_.empty());
        // These must exist before cupsd starts, since the configuration below points into them.
        // Creating etc/ppd also makes etc, which is mounted over /etc/cups.
        for (const char* folder : {"etc/ppd", "spool/tmp", "cache", "state", "log", "out"})
            fs::create_directories(root_ / folder);
        const std::string r = root_.string();
        std::ofstream(root_ / "cups-files.conf")
            << "ServerRoot " << r << "/etc\nRequestRoot " << r << "/spool\nTempDir " << r << "/spool/tmp\n"
            << "CacheDir " << r << "/cache\nStateDir " << r << "/state\nServerBin /usr/lib/cups\n"
            << "DataDir /usr/share/cups\nAccessLog " << r << "/log/access_log\nErrorLog " << r
            << "/log/error_log\nPageLog " << r << "/log/page_log\nFileDevice No\nSandboxing Relaxed\n"
            << "SystemGroup root\n";
        socket_ = root_ / "cups.sock";
        std::ofstream(root_ / "cupsd.conf")
            << "Listen " << socket_.string() << "\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
            << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n";
        // Written into etc so that the backend finds it as /etc/cups/cups-pdf.conf after the bind
        // mount. Both output settings name the same folder, so a job lands where ArrivedPdf looks
        // whether or not it counts as anonymous.
        std::ofstream(root_ / "etc" / "cups-pdf.conf") << "Out " << r << "/out\nAnonDirName " << r << "/out\nGrp root\n";
        // The bind mount exists only inside the new namespace, so the machine's own /etc/cups
        // stays as it was. With exec and -f, cupsd takes the place of the shell and stays in the
        // foreground, so no shell is left between the test and the service.
        service_ = stvtest::SpawnProgram(
            "unshare", {"-m", "sh", "-c",
                        "mount --bind '" + r + "/etc' /etc/cups && exec /usr/sbin/cupsd -f -c '" + r +
                            "/cupsd.conf' -s '" + r + "/cups-files.conf'"},
            stvtest::EnvironmentWithout({}), root_);
        ASSERT_GT(service_.pid, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // cupsd creates the socket itself, so its appearance is the sign that the service is up.
        // The wait looks every 20 ms and gives up after 20 seconds.
        while (!fs::exists(socket_) && std::chrono::steady_clock::now() < deadline)
            usleep(20000);
        ASSERT_TRUE(fs::exists(socket_)) << "cupsd did not start";
        // From here the CUPS calls made inside the test process go to the private socket too, not
        // to the machine's own print service.
        server_ = std::make_unique<ScopedEnvironment>("CUPS_SERVER", socket_.string());
        const std::string admin = "CUPS_SERVER='" + socket_.string() + "' ";
        // After -p, -E enables the queue and lets it accept jobs; placed before -p it would ask
        // for encryption instead. The A4 default set here is what the listing test expects as the
        // chosen paper.
        CommandOutput(admin + "lpadmin -p " + kQueue + " -E -v cups-pdf:/ -P " + kCupsPdfPpd +
                      " -o media-default=iso_a4_210x297mm 2>&1");
        // The echo turns success into output: empty text means that lpadmin failed.
        ASSERT_FALSE(CommandOutput(admin + "lpadmin -d " + kQueue + " && echo ok").empty());
        // The service takes a moment to settle after its queue changed.
        const auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (CommandOutput(admin + "lpstat -a " + kQueue + " 2>/dev/null").find("accepting") == std::string::npos &&
               std::chrono::steady_clock::now() < ready)
            usleep(50000);
        usleep(500000);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, so server_ and root_ may still be
        // empty here. The service is ended before its folder is removed, so that it does not write
        // there during the removal.
        server_.reset();
        stvtest::EndSpawnedProgram(service_);
        std::error_code ignored;
        if (!root_.empty())
            fs::remove_all(root_, ignored);
    }

    // The PDF the queue wrote, once it is there.
    fs::path ArrivedPdf()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code ignored;
            // A file can show up before the backend has finished it. It counts as arrived only
            // when it is not empty and pdfinfo can read it; otherwise the next round, 50 ms later,
            // tries again.
            for (const auto& entry : fs::directory_iterator(root_ / "out", ignored))
                if (entry.path().extension() == ".pdf" && fs::file_size(entry.path(), ignored) > 0 &&
                    !CommandOutput("pdfinfo '" + entry.path().string() + "' 2>/dev/null").empty())
                    return entry.path();
            usleep(50000);
        }
        // An empty path means that nothing readable arrived within 60 seconds.
        return {};
    }

    fs::path root_;
    fs::path socket_;
    stvtest::SpawnedProgram service_;
    // Held by pointer because the variable can be set only once the socket path is known, and must
    // be dropped at a chosen point in TearDown.
    std::unique_ptr<ScopedEnvironment> server_;
};

}  // namespace
}  // namespace print_queues_test

using print_queues_test::PrivatePrintService;

TEST_F(PrivatePrintService, TheQueueIsListedAsTheDefaultWithItsPapers)
{
    StvPrintQueue queues[8];
    // Exactly one, because the private service knows no queue but the one SetUp added.
    ASSERT_EQ(StvListPrintQueues(queues, 8), 1);
    EXPECT_STREQ(queues[0].name, print_queues_test::kQueue);
    EXPECT_TRUE(queues[0].isDefault);
    StvPaper papers[128];
    int chosen = -1;
    const int count = StvListPrinterPapers(print_queues_test::kQueue, papers, 128, &chosen);
    ASSERT_GT(count, 2);
    // chosen starts at -1, so this shows that the call set it and guards the index below.
    ASSERT_GE(chosen, 0);
    EXPECT_STREQ(papers[chosen].name, "A4");
    bool letter = false;
    for (int i = 0; i < count; ++i)
        letter = letter || std::string(papers[i].name) == "Letter";
    EXPECT_TRUE(letter);
}

TEST_F(PrivatePrintService, AJobOnTheQueueArrivesAsAPdfOnItsPaper)
{
    struct Paper {
        short width;
        short height;
        const char* pdfinfo;
    };
    for (const Paper& paper : {Paper{2100, 2970, "(A4)"}}) {
        SCOPED_TRACE(paper.pdfinfo);
        std::error_code ignored;
        // Empties the output folder first, so that ArrivedPdf cannot return the PDF of an earlier
        // job.
        for (const auto& entry : std::filesystem::directory_iterator(root_ / "out", ignored))
            std::filesystem::remove(entry.path(), ignored);
        DEVMODEA mode{};
        mode.dmSize = sizeof mode;
        // dmFields says which members count. The sizes are in tenths of a millimetre, so 2100 by
        // 2970 is 210 by 297 mm, which pdfinfo reports as A4.
        mode.dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH;
        mode.dmPaperWidth = paper.width;
        mode.dmPaperLength = paper.height;
        HDC dc = CreateDCA("cups", print_queues_test::kQueue, nullptr, &mode);
        ASSERT_NE(dc, nullptr);
        DOCINFOA info{sizeof(DOCINFOA), "Queue test", nullptr, nullptr, 0};
        ASSERT_GT(StartDocA(dc, &info), 0);
        ASSERT_GT(StartPage(dc), 0);
        Rectangle(dc, 600, 600, 3000, 3000);
        ASSERT_GT(EndPage(dc), 0);
        char reason[256] = {};
        // The streamed part runs only when the check fails: the comma expression first fills
        // reason, then yields it as the message.
        EXPECT_GT(EndDoc(dc), 0) << (StvGetPrintServiceError(reason, sizeof reason), reason);
        DeleteDC(dc);
        const std::filesystem::path pdf = ArrivedPdf();
        ASSERT_FALSE(pdf.empty()) << "nothing arrived from the queue";
        const std::string pdfinfo = CommandOutput("pdfinfo '" + pdf.string() + "'");
        EXPECT_NE(pdfinfo.find(paper.pdfinfo), std::string::npos) << pdfinfo;
        EXPECT_NE(pdfinfo.find("Pages:           1"), std::string::npos) << pdfinfo;
    }
}

TEST(PrintQueues, WithoutAServiceTheListingSaysSoAndTheFilePrintersOfferTheStandardPapers)
{
    // No socket exists at this path, so the listing must return -1, which differs from the zero of
    // a service without queues.
    ScopedEnvironment nowhere("CUPS_SERVER", "/nonexistent/stv-no-print-service.sock");
    StvPrintQueue queues[4];
    EXPECT_EQ(StvListPrintQueues(queues, 4), -1);
    StvPaper papers[32];
    int chosen = -1;
    ScopedEnvironment letter("PAPERSIZE", "letter");
    const int count = StvListPrinterPapers("PDF", papers, 32, &chosen);
    ASSERT_GE(count, 4);
    ASSERT_GE(chosen, 0);
    EXPECT_STREQ(papers[chosen].name, "Letter");
    // A job on a queue that cannot be reached fails and says why.
    HDC dc = CreateDCA("cups", "Nowhere", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFOA info{sizeof(DOCINFOA), "Unsent", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    // Starting the document and drawing its page succeed without a service; the failure surfaces
    // only here, when the job is ended.
    EXPECT_LE(EndDoc(dc), 0);
    char reason[256] = {};
    EXPECT_GT(StvGetPrintServiceError(reason, sizeof reason), 0u);
    DeleteDC(dc);
}

TEST(SystemPaper, ThePapersizeVariableThenTheFilesThenTheLocaleDecide)
{
    StvPaper paper{};
    {
        ScopedEnvironment named("PAPERSIZE", "letter");
        ASSERT_TRUE(StvGetSystemPaper(&paper));
        EXPECT_STREQ(paper.name, "Letter");
    }
    const std::filesystem::path folder = print_queues_test::MakeFolder("stv-papersize");
    // The first line checks that comments are skipped, the second that a lower-case name still
    // finds the paper A3.
    std::ofstream(folder / "papersize") << "# the user's paper\na3\n";
    // PAPERSIZE wins over the files, so a value from the surrounding environment would decide the
    // cases below. It stays unset for the rest of the process.
    unsetenv("PAPERSIZE");
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", folder.string());
        ASSERT_TRUE(StvGetSystemPaper(&paper));
        EXPECT_STREQ(paper.name, "A3");
    }
    {
        // Nothing exists at folder/none, so neither the user's nor the system's file can name a
        // paper. The C locale names no country, which leaves the A4 fallback.
        ScopedEnvironment config("XDG_CONFIG_HOME", (folder / "none").string());
        ScopedEnvironment system("PAPERCONF", (folder / "none").string());
        ScopedEnvironment locale("LC_ALL", "C");
        ASSERT_TRUE(StvGetSystemPaper(&paper));
        EXPECT_STREQ(paper.name, "A4") << "most of the world prints on A4";
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
