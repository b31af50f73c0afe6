// Downloading into a file through a fake transport: no test touches the
// network.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "velmar/util/http_download.h"
#include "velmar/util/stdio_file.h"
#include "win32/wininet.h"

namespace http_download_test {

namespace fs = std::filesystem;
using Tutorix::StdFile;

namespace {

// Each test sets the reply or error first, then downloads, then looks at the file on disk and at
// the requests the transport saw.
class HttpDownload : public TempFolderTest {
protected:
    HttpDownload() : TempFolderTest("stv_download") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        // The transport keeps a pointer to this fixture. It records the request before it looks at
        // error_, so requests_ counts failed attempts too, and on an error the reply is left
        // untouched.
        StvSetInternetTransport([this](const StvInternetRequest& request, StvInternetReply& reply) -> DWORD {
            requests_.push_back(request);
            if (error_)
                return error_;
            reply = reply_;
            return 0;
        });
    }
    void TearDown() override
    {
        // The installed lambda refers to this fixture's members, so it must be gone before the
        // fixture is destroyed.
        StvSetInternetTransport(nullptr);
        TempFolderTest::TearDown();
    }

    // With withLength false only the flag changes: contentLength still holds the size of the body.
    // A download that fails then does so because the length is not announced.
    void Answer(DWORD status, const std::string& body, bool withLength = true)
    {
        reply_ = StvInternetReply();
        reply_.statusCode = status;
        reply_.body = body;
        reply_.hasContentLength = withLength;
        reply_.contentLength = body.size();
    }

    StvInternetReply reply_;
    DWORD error_ = 0;
    std::vector<StvInternetRequest> requests_;
};

TEST_F(HttpDownload, AReplyOf200WritesTheBodyIntoTheFile)
{
    std::string body;
    for (int i = 0; i < 3000; ++i)  // several chunks
        body += char('a' + i % 26);
    Answer(200, body);
    StdFile file(WinPath("reply.txt").c_str());

    EXPECT_TRUE(Tutorix::DownloadToFile(file, "http://updates.example.com/check?v=1"));
    EXPECT_EQ(FileText("reply.txt"), body);
    // The download opens and closes the file itself, so the caller gets the object back closed.
    EXPECT_FALSE(file.IsOpen());

    // One request is made for the download, with the URL passed on whole, query included.
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].url, "http://updates.example.com/check?v=1");
    EXPECT_EQ(requests_[0].agent, "TessitronOnline");
    EXPECT_EQ(requests_[0].accessType, DWORD(INTERNET_OPEN_TYPE_PRECONFIG));
    EXPECT_EQ(requests_[0].flags, DWORD(INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE));
}

TEST_F(HttpDownload, AnEmptyBodyStillMakesTheFile)
{
    // A content length of zero is still an announced length, which separates this success from the
    // "no content length" failure below.
    Answer(200, "");
    StdFile file(WinPath("empty.txt").c_str());
    EXPECT_TRUE(Tutorix::DownloadToFile(file, "https://example.com/empty"));
    EXPECT_TRUE(fs::exists(PosixPath("empty.txt")));
    EXPECT_EQ(fs::file_size(PosixPath("empty.txt")), 0u);
}

TEST_F(HttpDownload, FailuresDeleteTheOldFileAndAnswerFalse)
{
    const struct {
        const char* what;
        DWORD status;
        bool withLength;
        DWORD transportError;
    } cases[] = {
        {"not found", 404, true, 0},
        {"server error", 500, true, 0},
        {"redirect not followed", 302, true, 0},
        {"no content length", 200, false, 0},
        {"cannot connect", 0, false, ERROR_INTERNET_CANNOT_CONNECT},
        {"name not resolved", 0, false, ERROR_INTERNET_NAME_NOT_RESOLVED},
        {"timeout", 0, false, ERROR_INTERNET_TIMEOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written anew in every pass, because the pass before has deleted it. Without
        // this the last check would hold for a file that was never there.
        WriteFile("old.txt", "old reply");
        Answer(c.status, "body", c.withLength);
        // Also puts the error back to 0 for the rows that fail by status. In the rows with an
        // error the status 0 is never seen, since the transport returns before it hands over the
        // reply.
        error_ = c.transportError;
        StdFile file(WinPath("old.txt").c_str());
        EXPECT_FALSE(Tutorix::DownloadToFile(file, "http://example.com/x"));
        EXPECT_FALSE(fs::exists(PosixPath("old.txt")));
    }
}

TEST_F(HttpDownload, OnlyHttpAndHttpsAreFetched)
{
    Answer(200, "secret");
    // The reply is a good 200, so only the scheme can be the cause of the failure. The last entry
    // shows that upper case does not get round the check.
    for (const char* url : {"file:///etc/passwd", "ftp://example.com/a", "gopher://example.com/", "FILE://C:/x"}) {
        SCOPED_TRACE(url);
        WriteFile("old.txt", "old");
        StdFile file(WinPath("old.txt").c_str());
        EXPECT_FALSE(Tutorix::DownloadToFile(file, url));
        // A refused scheme costs the old file as well, just like a failed transfer.
        EXPECT_FALSE(fs::exists(PosixPath("old.txt")));
    }
    // Nothing reached the transport: the scheme is checked before a request is made.
    EXPECT_TRUE(requests_.empty());
}

TEST_F(HttpDownload, UrlsThatDoNotSplitAreNotFetched)
{
    Answer(200, "x");
    // The last entry splits in form, but its port 99999 is above 65535, the highest port number.
    for (const char* url : {"", "no scheme at all", "http:missing-slashes", "http://", "http://host:99999/"}) {
        SCOPED_TRACE(url);
        WriteFile("old.txt", "old");
        StdFile file(WinPath("old.txt").c_str());
        EXPECT_FALSE(Tutorix::DownloadToFile(file, url));
        EXPECT_FALSE(fs::exists(PosixPath("old.txt")));
    }
    StdFile file(WinPath("old.txt").c_str());
    // A null URL is answered with false like an unusable one, again without a request.
    EXPECT_FALSE(Tutorix::DownloadToFile(file, nullptr));
    EXPECT_TRUE(requests_.empty());
}

TEST_F(HttpDownload, AFileThatCannotBeCreatedIsNotWritten)
{
    Answer(200, "body");
    // The folder "missing" does not exist, so the file cannot be created in it.
    StdFile file(WinPath("missing\\reply.txt").c_str());
    EXPECT_FALSE(Tutorix::DownloadToFile(file, "http://example.com/x"));
    // The request has gone out although the file could not be made, so the reply is asked for
    // before the target is created.
    EXPECT_EQ(requests_.size(), 1u);
}

TEST_F(HttpDownload, AnOpenTargetIsClosedFirst)
{
    WriteFile("open.txt", "old");
    Answer(200, "new");
    StdFile file(WinPath("open.txt").c_str());
    // Leaves the object open for reading. The download must let go of that handle and open the
    // file again for writing.
    ASSERT_TRUE(file.OpenRead());
    EXPECT_TRUE(Tutorix::DownloadToFile(file, "http://example.com/x"));
    EXPECT_EQ(FileText("open.txt"), "new");
}

}  // namespace

}  // namespace http_download_test
