// HTTP downloads and uploads end to end, against a server the test runs on
// the loopback address: progress reports, answers, and what is left on disk.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/loopback_http_server.h"
#include "velmar/util/temp_folder.h"
#include "win32/winuser.h"
#include "win32/wininet.h"
#include "zalib/system_helpers.h"
#include "zalib/web_transfer.h"
#include "zalib/za_file.h"

namespace web_transfer_test {

using zaLib::WebDownload;
using zaLib::WebRequest;
using zaLib::WebUpload;
using zaLib::zaFile;

// The reports a transfer made; it cancels once the given percentage is passed.
struct Reports {
    std::vector<int32_t> values;
    int32_t cancelAbove = 1000;
};

bool Record(int32_t percent, void* context)
{
    auto* reports = static_cast<Reports*>(context);
    reports->values.push_back(percent);
    return percent <= reports->cancelAbove;
}

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

std::string Ok(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::string kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found";

class WebTransfer : public TempFolderTest {
protected:
    WebTransfer() : TempFolderTest("web_transfer") {}

    WebRequest RequestFor(const std::string& url)
    {
        WebRequest request;
        request.url = url.c_str();
        request.context = &reports;
        request.agent = "Tester/1.0";
        request.quiet = true;
        return request;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(PosixPath(name)); }
    // Nothing but the named files is left in the folder (no temporary file).
    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    Reports reports;
};

TEST_F(WebTransfer, ADownloadOfTenThousandBytesReportsZeroRisingValuesAHundredAndAnswersOne)
{
    const std::string body = Pattern(10000);
    LoopbackServer server({{"/scores/etude.bin", Ok(body)}});
    server.Serve(1);
    zaFile destination(WinPath("etude.bin").c_str());
    EXPECT_EQ(WebDownload(destination, Record, RequestFor(server.Url("/scores/etude.bin"))), 1);

    ASSERT_GE(reports.values.size(), 3u);
    EXPECT_EQ(reports.values.front(), 0);
    EXPECT_EQ(reports.values.back(), 100);
    EXPECT_TRUE(std::is_sorted(reports.values.begin(), reports.values.end()));
    EXPECT_TRUE(std::any_of(reports.values.begin(), reports.values.end(), [](int32_t v) { return v > 0 && v < 100; }));
    EXPECT_EQ(FileText("etude.bin"), body);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"etude.bin"});
    server.Join();
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].rfind("GET /scores/etude.bin HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(server.requests[0].find("User-Agent: Tester/1.0\r\n"), std::string::npos);
}

TEST_F(WebTransfer, WithoutAnAgentTheRequestCarriesTutorixAndTheSystemsDescription)
{
    LoopbackServer server({{"/a.txt", Ok("a")}});
    server.Serve(1);
    WebRequest request = RequestFor(server.Url("/a.txt"));
    request.agent = nullptr;
    zaFile destination(WinPath("a.txt").c_str());
    EXPECT_EQ(WebDownload(destination, Record, request), 1);
    server.Join();
    const std::string agent = std::string("Tutorix ") + zaLib::GetOSDescription().GetText();
    EXPECT_STREQ(zaLib::DefaultAgentText(), agent.c_str());
    EXPECT_EQ(zaLib::DefaultAgentText(), zaLib::DefaultAgentText());  // made once, kept
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_NE(server.requests[0].find("User-Agent: " + agent + "\r\n"), std::string::npos) << server.requests[0];
}

TEST_F(WebTransfer, ANotFoundDownloadAnswersMinusOneAndLeavesNoFileEvenWhereOneWas)
{
    for (const bool existedBefore : {false, true}) {
        reports.values.clear();
        if (existedBefore)
            WriteFile("missing.bin", "an older copy");
        LoopbackServer server({{"/other", Ok("x")}});
        server.Serve(1);
        zaFile destination(WinPath("missing.bin").c_str());
        EXPECT_EQ(WebDownload(destination, Record, RequestFor(server.Url("/missing.bin"))), -1) << existedBefore;
        EXPECT_EQ(reports.values, (std::vector<int32_t>{0, -1})) << existedBefore;
        EXPECT_FALSE(Exists("missing.bin")) << existedBefore;
        EXPECT_TRUE(FolderNames().empty()) << existedBefore;
    }
}

TEST_F(WebTransfer, ADownloadOverAnExistingFileKeepsTheOldOneUntilTheNewOneIsWhole)
{
    WriteFile("prefs.txt", "old settings");
    std::string seenDuringTransfer;
    LoopbackServer server;
    server.SetHandler([&](const std::string&) {
        seenDuringTransfer = FileText("prefs.txt");
        return Ok("new settings");
    });
    server.Serve(1);
    zaFile destination(WinPath("prefs.txt").c_str());
    EXPECT_EQ(WebDownload(destination, Record, RequestFor(server.Url("/prefs.txt"))), 1);
    server.Join();
    EXPECT_EQ(seenDuringTransfer, "old settings");
    EXPECT_EQ(FileText("prefs.txt"), "new settings");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"prefs.txt"});
}

TEST_F(WebTransfer, ADownloadCancelledByTheProgressCallbackAnswersZeroAndLeavesNoFile)
{
    WriteFile("big.bin", "before");
    LoopbackServer server({{"/big.bin", Ok(Pattern(20000))}});
    server.Serve(1);
    reports.cancelAbove = 10;
    zaFile destination(WinPath("big.bin").c_str());
    EXPECT_EQ(WebDownload(destination, Record, RequestFor(server.Url("/big.bin"))), 0);
    EXPECT_EQ(reports.values.front(), 0);
    EXPECT_EQ(reports.values.back(), -1);
    EXPECT_LT(reports.values.size(), 6u);  // it stopped after the first piece past 10 %
    EXPECT_TRUE(FolderNames().empty());
}

TEST_F(WebTransfer, AReplyCutShortOfItsLengthFailsAndLeavesNoFile)
{
    LoopbackServer server;
    server.SetHandler([](const std::string&) {
        return "HTTP/1.1 200 OK\r\nContent-Length: 10000\r\n\r\n" + Pattern(4000);
    });
    server.Serve(1);
    zaFile destination(WinPath("short.bin").c_str());
    EXPECT_EQ(WebDownload(destination, Record, RequestFor(server.Url("/short.bin"))), -1);
    EXPECT_EQ(reports.values.back(), -1);
    EXPECT_TRUE(FolderNames().empty());
}

TEST_F(WebTransfer, ADownloadOnAWorkerThreadAnswersAsOnTheCallersThread)
{
    const std::string body = Pattern(5000);
    LoopbackServer server({{"/w.bin", Ok(body)}});
    server.Serve(1);
    WebRequest request = RequestFor(server.Url("/w.bin"));
    request.useWorker = true;
    zaFile destination(WinPath("w.bin").c_str());
    EXPECT_EQ(WebDownload(destination, Record, request), 1);
    EXPECT_EQ(FileText("w.bin"), body);
    EXPECT_EQ(reports.values.back(), 100);
}

TEST_F(WebTransfer, URLsThatCannotBeFetchedAnswerMinusOneAfterOneFailureReport)
{
    struct Case {
        const char* url;
        std::vector<int32_t> reports;
    };
    const Case cases[] = {
        {"", {-1}},                          // nothing to fetch: not even a start
        {"file:///tmp/score.bin", {0, -1}},  // neither FTP, HTTP nor HTTPS
        {"no scheme at all", {0, -1}},
        {"ftp://127.0.0.1/pub/a.bin", {0, -1}},  // FTP is not served
    };
    for (const Case& c : cases) {
        reports.values.clear();
        zaFile destination(WinPath("any.bin").c_str());
        EXPECT_EQ(WebDownload(destination, Record, RequestFor(c.url)), -1) << c.url;
        EXPECT_EQ(reports.values, c.reports) << c.url;
        EXPECT_FALSE(Exists("any.bin")) << c.url;
    }
}

TEST_F(WebTransfer, WithoutAConnectionTheTransferFailsAndTellsUnlessQuiet)
{
    StvSetInternetConnectedState(0);
    EXPECT_FALSE(zaLib::IsInternetConnected());
    StvClearMessageBoxLog();
    for (const bool quiet : {true, false}) {
        reports.values.clear();
        WebRequest request = RequestFor("http://127.0.0.1:9/a.bin");
        request.quiet = quiet;
        zaFile destination(WinPath("a.bin").c_str());
        EXPECT_EQ(WebDownload(destination, Record, request), -1);
        EXPECT_EQ(reports.values, (std::vector<int32_t>{0, -1}));
    }
    StvSetInternetConnectedState(1);
    EXPECT_TRUE(zaLib::IsInternetConnected());
    StvSetInternetConnectedState(-1);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);  // the quiet one showed nothing
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_STREQ(box.text, "No Internet Connection Available.");
    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_STREQ(box.caption, "zalib_tests");
    StvClearMessageBoxLog();
}

TEST_F(WebTransfer, AnUploadAnsweredWithServerErrorStillAnswersOne)
{
    const std::string bytes = Pattern(7000);
    WriteFile("take.wav", bytes);
    LoopbackServer server;
    server.SetHandler([](const std::string&) {
        return std::string("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n");
    });
    server.Serve(1);
    zaFile source(WinPath("take.wav").c_str());
    EXPECT_EQ(WebUpload(source, Record, RequestFor(server.Url("/inbox/take.wav?ignored=1"))), 1);
    server.Join();
    ASSERT_EQ(server.requests.size(), 1u);
    // The path without its extra information.
    EXPECT_EQ(server.requests[0].rfind("PUT /inbox/take.wav HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(LoopbackServer::BodyOf(server.requests[0]), bytes);
    EXPECT_EQ(reports.values.front(), 0);
    EXPECT_EQ(reports.values.back(), 100);
    EXPECT_TRUE(std::is_sorted(reports.values.begin(), reports.values.end()));
    EXPECT_EQ(FileText("take.wav"), bytes);  // the source is left alone
}

TEST_F(WebTransfer, AnUploadAskedForCredentialsThatNobodyGivesAnswersMinusOne)
{
    WriteFile("take.wav", "abc");
    LoopbackServer server;
    server.SetHandler([](const std::string&) {
        return std::string("HTTP/1.1 401 Unauthorized\r\nContent-Length: 5\r\n\r\nlogin");
    });
    server.Serve(1);
    zaFile source(WinPath("take.wav").c_str());
    EXPECT_EQ(WebUpload(source, Record, RequestFor(server.Url("/inbox/take.wav"))), -1);
    EXPECT_EQ(reports.values.back(), -1);
}

TEST_F(WebTransfer, AnUploadOfAMissingFileSendsNothingAndAnswersMinusOne)
{
    LoopbackServer server;
    server.Serve(1);
    zaFile source(WinPath("absent.wav").c_str());
    EXPECT_EQ(WebUpload(source, Record, RequestFor(server.Url("/inbox/absent.wav"))), -1);
    server.Join();
    EXPECT_TRUE(server.requests.empty());
    EXPECT_EQ(reports.values, (std::vector<int32_t>{0, -1}));
}

// Past about 42 MB a percentage computed in 32 bits wraps back near 0; the
// reports must keep rising. The reply comes from a transport of the test's
// own, so no server has to send the bytes.
TEST_F(WebTransfer, PercentagesKeepRisingPastFortyTwoMegabytes)
{
    constexpr size_t kSize = 45u * 1000u * 1000u;
    StvInternetTransport previous = StvSetInternetTransport([](const StvInternetRequest&, StvInternetReply& reply) {
        reply.statusCode = 200;
        reply.hasContentLength = true;
        reply.contentLength = kSize;
        reply.body.assign(kSize, 'a');
        return DWORD(0);
    });
    zaFile destination(WinPath("large.bin").c_str());
    EXPECT_EQ(WebDownload(destination, Record, RequestFor("http://example.invalid/large.bin")), 1);
    StvSetInternetTransport(previous);
    EXPECT_TRUE(std::is_sorted(reports.values.begin(), reports.values.end()));
    EXPECT_EQ(reports.values.back(), 100);
    struct stat info{};
    ASSERT_EQ(stat(PosixPath("large.bin").c_str(), &info), 0);
    EXPECT_EQ(size_t(info.st_size), kSize);
}

}  // namespace web_transfer_test
