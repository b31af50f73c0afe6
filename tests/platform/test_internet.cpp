// The Internet functions of the platform layer: URL splitting, and requests
// answered by a fake transport (no test touches the network).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "win32/winbase.h"
#include "support/loopback_http_server.h"
#include "win32/wininet.h"

namespace internet_test {

namespace {

// A URL_COMPONENTSA with a buffer for every part.
struct Parts {
    // All buffers start zeroed, so a part that is never written reads as an empty string.
    char scheme[32] = {}, host[256] = {}, user[128] = {}, password[128] = {}, path[2084] = {}, extra[2048] = {};
    // Points into the buffers of this same object. A copied Parts would still write into the
    // original's buffers.
    URL_COMPONENTSA c{};
    Parts()
    {
        c.dwStructSize = sizeof c;
        c.lpszScheme = scheme;
        // Each length goes in as the room in the buffer and comes back as the length of the text.
        // After one call the capacities are lost, so every call needs a fresh Parts.
        c.dwSchemeLength = sizeof scheme;
        c.lpszHostName = host;
        c.dwHostNameLength = sizeof host;
        c.lpszUserName = user;
        c.dwUserNameLength = sizeof user;
        c.lpszPassword = password;
        c.dwPasswordLength = sizeof password;
        c.lpszUrlPath = path;
        c.dwUrlPathLength = sizeof path;
        c.lpszExtraInfo = extra;
        c.dwExtraInfoLength = sizeof extra;
    }
};

TEST(InternetCrackUrl, SplitsEveryPart)
{
    // The cases fix these rules: scheme and host keep their letter case, IPv6 brackets stay in the
    // host, and query and fragment together form the extra part. Without a port in the URL the
    // scheme decides it (80, 443 or 21), and 0 stands where there is no default. A missing path
    // stays empty and does not become a slash.
    const struct {
        const char* url;
        const char* scheme;
        INTERNET_SCHEME number;
        const char* host;
        int port;
        const char* user;
        const char* password;
        const char* path;
        const char* extra;
    } cases[] = {
        {"http://example.com/a/b.txt?x=1#top", "http", INTERNET_SCHEME_HTTP, "example.com", 80, "", "", "/a/b.txt",
         "?x=1#top"},
        {"HTTPS://Example.com:8443", "HTTPS", INTERNET_SCHEME_HTTPS, "Example.com", 8443, "", "", "", ""},
        {"https://me:pw@host/p", "https", INTERNET_SCHEME_HTTPS, "host", 443, "me", "pw", "/p", ""},
        {"http://me@host/", "http", INTERNET_SCHEME_HTTP, "host", 80, "me", "", "/", ""},
        {"http://[::1]:8080/v6", "http", INTERNET_SCHEME_HTTP, "[::1]", 8080, "", "", "/v6", ""},
        {"ftp://files.example.com/pub", "ftp", INTERNET_SCHEME_FTP, "files.example.com", 21, "", "", "/pub", ""},
        {"file:///etc/hosts", "file", INTERNET_SCHEME_FILE, "", 0, "", "", "/etc/hosts", ""},
        {"svn+ssh://host/repo", "svn+ssh", INTERNET_SCHEME_UNKNOWN, "host", 0, "", "", "/repo", ""},
        {"http://host?q", "http", INTERNET_SCHEME_HTTP, "host", 80, "", "", "", "?q"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.url);
        Parts p;
        // The length 0 means that the URL runs to its terminating null.
        ASSERT_TRUE(InternetCrackUrlA(t.url, 0, 0, &p.c));
        EXPECT_STREQ(p.scheme, t.scheme);
        EXPECT_EQ(p.c.nScheme, t.number);
        EXPECT_STREQ(p.host, t.host);
        EXPECT_EQ(p.c.nPort, t.port);
        EXPECT_STREQ(p.user, t.user);
        EXPECT_STREQ(p.password, t.password);
        EXPECT_STREQ(p.path, t.path);
        EXPECT_STREQ(p.extra, t.extra);
        // The returned length leaves out the terminating null.
        EXPECT_EQ(p.c.dwHostNameLength, std::strlen(t.host));
        EXPECT_EQ(p.c.dwUrlPathLength, std::strlen(t.path));
    }
}

TEST(InternetCrackUrl, RefusesWhatIsNotAUrl)
{
    // The first three have no valid scheme: nothing at all, no colon, or a leading digit. The
    // others have one but break after it: a single slash, no host, an empty port, a port above
    // 65535, a port with a letter, or a bracket that is not closed.
    const struct {
        const char* url;
        DWORD error;
    } cases[] = {
        {"", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {"example.com/a", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {"1http://host/", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {"http:/host/", ERROR_INTERNET_INVALID_URL},
        {"http://", ERROR_INTERNET_INVALID_URL},
        {"http://:80/", ERROR_INTERNET_INVALID_URL},
        {"http://host:/", ERROR_INTERNET_INVALID_URL},
        {"http://host:65536/", ERROR_INTERNET_INVALID_URL},
        {"http://host:8x/", ERROR_INTERNET_INVALID_URL},
        {"http://[::1/", ERROR_INTERNET_INVALID_URL},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.url);
        Parts p;
        // Cleared so that the code read below comes from this call and not from the case before.
        SetLastError(0);
        EXPECT_FALSE(InternetCrackUrlA(t.url, 0, 0, &p.c));
        EXPECT_EQ(GetLastError(), t.error);
    }
    SetLastError(0);
    EXPECT_FALSE(InternetCrackUrlA(nullptr, 0, 0, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(InternetCrackUrl, EscapingTouchesOnlyUnsafeBytes)
{
    Parts p;
    // The space, the byte 0xE9 and the bar become %20, %E9 and %7C. The %41 already there stays as
    // it is and does not turn into %2541. The query is escaped in the same way as the path.
    ASSERT_TRUE(InternetCrackUrlA("http://host/a b/%41\xE9|?q=a b", 0, ICU_ESCAPE, &p.c));
    EXPECT_STREQ(p.path, "/a%20b/%41%E9%7C");
    EXPECT_STREQ(p.extra, "?q=a%20b");

    Parts plain;
    ASSERT_TRUE(InternetCrackUrlA("http://host/a b", 0, 0, &plain.c));
    EXPECT_STREQ(plain.path, "/a b");
}

TEST(InternetCrackUrl, LengthLimitsTheUrl)
{
    Parts p;
    ASSERT_TRUE(InternetCrackUrlA("http://host/path/more", 16, 0, &p.c));
    EXPECT_STREQ(p.path, "/path");
}

TEST(InternetCrackUrl, PointerFormAndLeftOutParts)
{
    const char* url = "http://host.example/dir?x";
    // The pointers stay null. A null pointer with a length other than 0 asks for the address of
    // the part within the URL instead of a copy, so the URL must live as long as the result is
    // used.
    URL_COMPONENTSA c{};
    c.dwStructSize = sizeof c;
    c.dwHostNameLength = 1;  // a pointer into the URL
    c.dwUrlPathLength = 1;
    ASSERT_TRUE(InternetCrackUrlA(url, 0, 0, &c));
    EXPECT_EQ(c.lpszHostName, url + 7);
    EXPECT_EQ(c.dwHostNameLength, 12u);
    // Nothing is terminated in this form: the text runs on into "?x", and only the length tells
    // where the path ends.
    EXPECT_EQ(std::string(c.lpszUrlPath, c.dwUrlPathLength), "/dir");
    EXPECT_EQ(c.lpszScheme, nullptr);  // length 0: left out
    // The port is a plain number in the structure and is filled in without being asked for.
    EXPECT_EQ(c.nPort, 80);
}

TEST(InternetCrackUrl, ABufferTooSmallFails)
{
    // "longhost" needs 9 bytes with its terminating null, and only 4 are offered.
    char host[4];
    URL_COMPONENTSA c{};
    c.dwStructSize = sizeof c;
    c.lpszHostName = host;
    c.dwHostNameLength = sizeof host;
    SetLastError(0);
    EXPECT_FALSE(InternetCrackUrlA("http://longhost/", 0, 0, &c));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

// ---- Requests through a fake transport ----

class InternetRequests : public testing::Test {
protected:
    void SetUp() override
    {
        // The transport captures the fixture, so it must not stay installed after the test. It
        // looks at error_ and reply_ when a request is made, which lets a test change them between
        // requests.
        StvSetInternetTransport([this](const StvInternetRequest& request, StvInternetReply& reply) -> DWORD {
            // Recorded before the error check, so requests that are made to fail are counted too.
            requests_.push_back(request);
            if (error_)
                return error_;
            reply = reply_;
            return 0;
        });
        reply_.statusCode = 200;
        reply_.statusText = "OK";
        reply_.body = "hello, world";
        reply_.hasContentLength = true;
        // Computed from the body once. A test that changes the body has to set the length again.
        reply_.contentLength = reply_.body.size();
    }
    // Null brings the built-in transport back, which the loopback tests below depend on.
    void TearDown() override { StvSetInternetTransport(nullptr); }

    StvInternetReply reply_;
    // Any value other than 0 is returned as the transport's failure, and the reply is then left
    // untouched.
    DWORD error_ = 0;
    // Stays empty as long as no call gets as far as the transport.
    std::vector<StvInternetRequest> requests_;
};

TEST_F(InternetRequests, AReplyIsQueriedAndRead)
{
    HINTERNET session = InternetOpenA("Agent/1", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    ASSERT_NE(session, nullptr);
    // The length -1 has the header text measured up to its terminating null.
    HINTERNET request = InternetOpenUrlA(session, "https://example.com/x", "X-One: 1\r\nX-Two: 2", DWORD(-1),
                                         INTERNET_FLAG_RELOAD, 0);
    ASSERT_NE(request, nullptr);
    ASSERT_EQ(requests_.size(), 1u);
    // The agent and access type were given to the session, the headers and flags to the request;
    // the transport sees them together.
    EXPECT_EQ(requests_[0].agent, "Agent/1");
    EXPECT_EQ(requests_[0].accessType, DWORD(INTERNET_OPEN_TYPE_DIRECT));
    EXPECT_EQ(requests_[0].headers, "X-One: 1\r\nX-Two: 2");
    EXPECT_EQ(requests_[0].flags, DWORD(INTERNET_FLAG_RELOAD));

    // The size goes in as the buffer's room and comes back as the bytes used, so it is set again
    // before each query.
    DWORD number = 0, size = sizeof number;
    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
    EXPECT_EQ(number, 200u);
    EXPECT_EQ(size, sizeof(DWORD));
    size = sizeof number;
    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
    EXPECT_EQ(number, 12u);

    char text[16];
    size = sizeof text;
    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, text, &size, nullptr));
    EXPECT_STREQ(text, "200");
    // On success the size leaves out the terminating null: 3 for "200".
    EXPECT_EQ(size, 3u);
    size = sizeof text;
    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_TEXT, text, &size, nullptr));
    EXPECT_STREQ(text, "OK");

    // Smaller than the 12 bytes of the body, so at least two reads are needed to collect it.
    char body[8];
    DWORD read = 0;
    std::string all;
    // The end of the body is a successful read of 0 bytes, not a failure. That is why the loop
    // tests the count.
    do {
        ASSERT_TRUE(InternetReadFile(request, body, sizeof body, &read));
        all.append(body, read);
    } while (read > 0);
    EXPECT_EQ(all, "hello, world");
    // Reading again after the end still succeeds with 0 bytes.
    ASSERT_TRUE(InternetReadFile(request, body, sizeof body, &read));
    EXPECT_EQ(read, 0u);

    EXPECT_TRUE(InternetCloseHandle(request));
    EXPECT_TRUE(InternetCloseHandle(session));
}

TEST_F(InternetRequests, QueryAnswersForMissingHeadersAndSmallBuffers)
{
    // The body is still there, so this also shows that a missing length is not worked out from the
    // body.
    reply_.hasContentLength = false;
    HINTERNET session = InternetOpenA("a", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET request = InternetOpenUrlA(session, "http://example.com/", nullptr, 0, 0, 0);
    ASSERT_NE(request, nullptr);

    DWORD number = 0, size = sizeof number;
    SetLastError(0);
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HTTP_HEADER_NOT_FOUND));

    char small[3];
    size = sizeof small;
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, small, &size, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // On failure the size is the room needed, terminating null included: 4 for "200", where
    // success reports 3.
    EXPECT_EQ(size, 4u);

    // A number needs the 4 bytes of a DWORD.
    size = 2;
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    // Index 1 asks for a second occurrence of the value, and a reply has only one status code.
    DWORD index = 1;
    size = sizeof number;
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &number, &size, &index));
    // An information number that the query does not know is answered like a header that is not
    // there.
    EXPECT_FALSE(HttpQueryInfoA(request, 9999, &number, &size, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HTTP_HEADER_NOT_FOUND));
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, &number, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    // The request handle needs no close of its own, and closing it afterwards fails like any
    // unknown handle.
    InternetCloseHandle(session);  // closes the reply too
    SetLastError(0);
    EXPECT_FALSE(InternetCloseHandle(request));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(InternetRequests, SchemesOtherThanHttpAreRefused)
{
    HINTERNET session = InternetOpenA("a", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    // These split into parts as URLs do, so it is the scheme alone that gets them refused.
    for (const char* url : {"file:///etc/passwd", "ftp://example.com/a", "gopher://host/", "data://x/y"}) {
        SCOPED_TRACE(url);
        SetLastError(0);
        EXPECT_EQ(InternetOpenUrlA(session, url, nullptr, 0, 0, 0), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_UNRECOGNIZED_SCHEME));
    }
    SetLastError(0);
    EXPECT_EQ(InternetOpenUrlA(session, "not a url", nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(InternetOpenUrlA(session, "", nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(InternetOpenUrlA(session, nullptr, nullptr, 0, 0, 0), nullptr);
    // The refusals come before the transport is called, so nothing would have been sent.
    EXPECT_TRUE(requests_.empty());
    InternetCloseHandle(session);
}

TEST_F(InternetRequests, TransportFailuresBecomeTheLastError)
{
    HINTERNET session = InternetOpenA("a", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    for (DWORD error : {DWORD(ERROR_INTERNET_CANNOT_CONNECT), DWORD(ERROR_INTERNET_NAME_NOT_RESOLVED),
                        DWORD(ERROR_INTERNET_TIMEOUT)}) {
        // The installed transport reads this on its next call, so it need not be installed again
        // for each error.
        error_ = error;
        SetLastError(0);
        EXPECT_EQ(InternetOpenUrlA(session, "http://example.com/", nullptr, 0, 0, 0), nullptr);
        // The transport's code reaches the caller unchanged.
        EXPECT_EQ(GetLastError(), error);
    }
    InternetCloseHandle(session);
}

TEST_F(InternetRequests, BadHandlesAreRefused)
{
    // Its address is a valid pointer but no handle. The functions have to recognise their own
    // handles and not trust what a pointer leads to.
    int notAHandle = 0;
    char buffer[4];
    DWORD size = sizeof buffer, read = 0;
    SetLastError(0);
    EXPECT_EQ(InternetOpenUrlA(&notAHandle, "http://example.com/", nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(HttpQueryInfoA(nullptr, HTTP_QUERY_STATUS_CODE, buffer, &size, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(InternetReadFile(&notAHandle, buffer, sizeof buffer, &read));
    EXPECT_FALSE(InternetCloseHandle(nullptr));

    // A session is not a reply and a reply is not a session.
    HINTERNET session = InternetOpenA("a", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET request = InternetOpenUrlA(session, "http://example.com/", nullptr, 0, 0, 0);
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(InternetReadFile(session, buffer, sizeof buffer, &read));
    // A live handle of the wrong kind has its own error, distinct from the one for a handle that
    // is unknown.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
    EXPECT_EQ(InternetOpenUrlA(request, "http://example.com/", nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
    // The handle is good here; the missing buffer, and then the missing count, are what is
    // refused.
    EXPECT_FALSE(InternetReadFile(request, nullptr, 4, &read));
    EXPECT_FALSE(InternetReadFile(request, buffer, 4, nullptr));
    EXPECT_TRUE(InternetCloseHandle(request));
    EXPECT_FALSE(InternetCloseHandle(request));  // closed already
    EXPECT_TRUE(InternetCloseHandle(session));
}

TEST_F(InternetRequests, InstallingTheTransportAnswersThePreviousOne)
{
    StvInternetTransport mine = [](const StvInternetRequest&, StvInternetReply&) -> DWORD { return 0; };
    StvInternetTransport previous = StvSetInternetTransport(mine);
    EXPECT_TRUE(bool(previous));  // the fixture's
    // Puts the fixture's transport back and receives the one installed just above.
    StvInternetTransport back = StvSetInternetTransport(previous);
    EXPECT_TRUE(bool(back));
    StvSetInternetTransport(nullptr);
    // The same call installs the fixture's transport again, so TearDown finds the usual state.
    EXPECT_FALSE(bool(StvSetInternetTransport(previous)));  // the built-in one reads as empty
}

// ---- The built-in transport against a server on the loopback address ----

std::string ReadAll(HINTERNET request)
{
    std::string body;
    // Shorter than "hello there", so that body arrives over several reads: at most 7 of its 11
    // bytes in the first.
    char chunk[7];
    DWORD read = 0;
    // A failed read ends the loop just as the end of the body does, and the text so far is
    // returned. Callers notice a failure by comparing the text.
    while (InternetReadFile(request, chunk, sizeof chunk, &read) && read > 0)
        body.append(chunk, read);
    return body;
}

TEST(InternetLoopback, TheBuiltInTransportFetchesAndFollowsRedirects)
{
    // These tests do without the fixture, so requests go through the built-in transport. The
    // server answers each path with the raw text given here.
    LoopbackServer server({
        {"/moved", "HTTP/1.1 302 Found\r\nLocation: /data\r\nContent-Length: 0\r\n\r\n"},
        {"/data", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\nhello there"},
    });
    ASSERT_NE(server.Port(), 0);
    // Two requests are expected: the one for /moved and the one its redirect leads to.
    server.Serve(2);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/moved";

    HINTERNET session = InternetOpenA("LoopAgent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET request = InternetOpenUrlA(session, url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
    ASSERT_NE(request, nullptr) << GetLastError();
    // The server has to be finished before its list of requests is read below.
    server.Join();

    DWORD number = 0, size = sizeof number;
    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
    // Status and length describe the last reply, not the redirect, which had status 302 and length
    // 0.
    EXPECT_EQ(number, 200u);
    size = sizeof number;
    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
    EXPECT_EQ(number, 11u);
    char text[16];
    size = sizeof text;
    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_TEXT, text, &size, nullptr));
    EXPECT_STREQ(text, "OK");
    EXPECT_EQ(ReadAll(request), "hello there");

    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_NE(server.requests[0].find("User-Agent: LoopAgent\r\n"), std::string::npos);
    // The reload flag becomes this header. Finding it on the second request shows that it survives
    // the redirect.
    EXPECT_NE(server.requests[1].find("Cache-Control: no-cache\r\n"), std::string::npos);
    InternetCloseHandle(session);
}

TEST(InternetLoopback, ARedirectToAnotherSchemeIsRefused)
{
    LoopbackServer server({
        {"/evil", "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n"},
    });
    ASSERT_NE(server.Port(), 0);
    // Only the redirect itself is served, as its target must not be fetched.
    server.Serve(1);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/evil";

    HINTERNET session = InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    SetLastError(0);
    EXPECT_EQ(InternetOpenUrlA(session, url.c_str(), nullptr, 0, 0, 0), nullptr);
    // The same error as for a file URL opened directly, so a redirect gives no way around the
    // scheme check.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_UNRECOGNIZED_SCHEME));
    server.Join();
    InternetCloseHandle(session);
}

// A URL on a loopback port that was free a moment ago and has no listener
// now; empty when no port could be had.
std::string UrlWithoutListener()
{
    int port = 0;
    {
        // The server takes a port and gives it up at the end of this block, which leaves a port
        // number that nobody listens on.
        LoopbackServer closed{};
        port = closed.Port();
    }
    return port == 0 ? std::string() : "http://127.0.0.1:" + std::to_string(port) + "/";
}

TEST(InternetLoopback, ARefusedConnectionIsAnError)
{
    const std::string url = UrlWithoutListener();
    // An empty URL would be refused too, but for its form and without any attempt to connect.
    ASSERT_FALSE(url.empty());
    HINTERNET session = InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    SetLastError(0);
    EXPECT_EQ(InternetOpenUrlA(session, url.c_str(), nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_CANNOT_CONNECT));
    InternetCloseHandle(session);
}

TEST(InternetLoopback, AReplyWithoutLengthHasNoContentLength)
{
    // With neither a length nor chunks, the end of the connection marks the end of the body.
    LoopbackServer server({
        {"/", "HTTP/1.0 404 Not Found\r\n\r\ngone"},
    });
    ASSERT_NE(server.Port(), 0);
    server.Serve(1);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    HINTERNET session = InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET request = InternetOpenUrlA(session, url.c_str(), nullptr, 0, 0, 0);
    // A 404 is still a reply: the request opens, and the caller learns of it from the status code.
    ASSERT_NE(request, nullptr) << GetLastError();
    server.Join();
    DWORD number = 0, size = sizeof number;
    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
    EXPECT_EQ(number, 404u);
    size = sizeof number;
    // The length stays unknown although the four bytes of the body can be read.
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number, &size, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HTTP_HEADER_NOT_FOUND));
    EXPECT_EQ(ReadAll(request), "gone");
    InternetCloseHandle(session);
}

}  // namespace

TEST(InternetLoopback, AMissingCurlLibraryFailsTheRequestCleanly)
{
    // Nobody listens at this address, so with the library present the outcome is known as well: a
    // refused connection. The two errors below tell the two situations apart.
    const std::string url = UrlWithoutListener();
    ASSERT_FALSE(url.empty());
    HINTERNET session = InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    ASSERT_NE(session, nullptr);

    // The name is changed after the session was opened, and the next request already feels it. It
    // applies to later requests as well, so it is set back before the test ends.
    StvSetInternetLibraryName("libstv-no-such-transport.so.0");
    SetLastError(0);
    EXPECT_EQ(InternetOpenUrlA(session, url.c_str(), nullptr, 0, 0, 0), nullptr);
    // A library that cannot be loaded becomes an ordinary failed request with its own error code,
    // and the session stays usable for the second attempt.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INTERNAL_ERROR));

    // The usual library again: the request reaches the network.
    StvSetInternetLibraryName(nullptr);
    SetLastError(0);
    EXPECT_EQ(InternetOpenUrlA(session, url.c_str(), nullptr, 0, 0, 0), nullptr);
    // This error can only come from an attempt to connect, which shows that the library was found
    // again after the earlier failure.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_CANNOT_CONNECT));
    InternetCloseHandle(session);
}

}  // namespace internet_test
