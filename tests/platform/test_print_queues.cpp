// The system's print queues through CUPS, against a print service of the
// test's own (support/private_print_service.h): cupsd and Debian's cups-pdf
// queue writing into the test's folder. The queue is listed as the default with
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
#include "support/private_print_service.h"
#include "support/spawned_program.h"
#include "win32/commdlg.h"
#include "win32/wingdi.h"

namespace print_queues_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kQueue = stvtest::PrivatePrintService::kQueue;

fs::path MakeFolder(const char* stem)
{
    const char* base = std::getenv("TEST_TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp/") + stem + "-XXXXXX";
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

// A private cupsd and its cups-pdf queue; skipped where CUPS, cups-pdf or a
// mount namespace is not to be had.
class PrivatePrintService : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = stvtest::PrivatePrintService::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
        root_ = MakeFolder("stv-print-service");
        ASSERT_FALSE(root_.empty());
        // The service's folder lies where its own user can reach it.
        const std::string failed = service_.Start(fs::temp_directory_path());
        ASSERT_TRUE(failed.empty()) << failed;
        server_ = std::make_unique<ScopedEnvironment>("CUPS_SERVER", service_.Socket().string());
    }
    void TearDown() override
    {
        server_.reset();
        service_.Stop();
        std::error_code ignored;
        if (!root_.empty())
            fs::remove_all(root_, ignored);
    }

    fs::path ArrivedPdf() { return service_.ArrivedPdf(); }

    fs::path root_;
    stvtest::PrivatePrintService service_;
    std::unique_ptr<ScopedEnvironment> server_;
};

}  // namespace
}  // namespace print_queues_test

using print_queues_test::PrivatePrintService;

TEST_F(PrivatePrintService, TheQueueIsListedAsTheDefaultWithItsPapers)
{
    StvPrintQueue queues[8];
    ASSERT_EQ(StvListPrintQueues(queues, 8), 1);
    EXPECT_STREQ(queues[0].name, print_queues_test::kQueue);
    EXPECT_TRUE(queues[0].isDefault);
    StvPaper papers[128];
    int chosen = -1;
    const int count = StvListPrinterPapers(print_queues_test::kQueue, papers, 128, &chosen);
    ASSERT_GT(count, 2);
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
        service_.ClearOut();
        DEVMODEA mode{};
        mode.dmSize = sizeof mode;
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
        EXPECT_GT(EndDoc(dc), 0) << (StvGetPrintServiceError(reason, sizeof reason), reason);
        DeleteDC(dc);
        const std::filesystem::path pdf = ArrivedPdf();
        ASSERT_FALSE(pdf.empty()) << "nothing arrived from the queue";
        const std::string pdfinfo = CommandOutput("pdfinfo '" + pdf.string() + "'");
        EXPECT_NE(pdfinfo.find(paper.pdfinfo), std::string::npos) << pdfinfo;
        EXPECT_NE(pdfinfo.find("Pages:           1"), std::string::npos) << pdfinfo;
        // The rectangle is on the page: the queue's filters did their work.
        const std::string stem = (root_ / "arrived").string();
        CommandOutput("pdftoppm -gray -r 30 -singlefile '" + pdf.string() + "' '" + stem + "'");
        std::ifstream grey(stem + ".pgm", std::ios::binary);
        std::string magic;
        int width = 0, height = 0, most = 0;
        grey >> magic >> width >> height >> most;
        grey.get();
        ASSERT_EQ(magic, "P5");
        int dark = 0;
        for (int i = 0; i < width * height; ++i)
            dark += grey.get() < 250 ? 1 : 0;  // the thin lines come out grey
        EXPECT_GT(dark, 20);
    }
}

TEST(PrintQueues, WithoutAServiceTheListingSaysSoAndTheFilePrintersOfferTheStandardPapers)
{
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
    std::ofstream(folder / "papersize") << "# the user's paper\na3\n";
    unsetenv("PAPERSIZE");
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", folder.string());
        ASSERT_TRUE(StvGetSystemPaper(&paper));
        EXPECT_STREQ(paper.name, "A3");
    }
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", (folder / "none").string());
        ScopedEnvironment system("PAPERCONF", (folder / "none").string());
        ScopedEnvironment locale("LC_ALL", "C");
        ASSERT_TRUE(StvGetSystemPaper(&paper));
        EXPECT_STREQ(paper.name, "A4") << "most of the world prints on A4";
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
