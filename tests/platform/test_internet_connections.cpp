// Connections and requests of the Internet functions against a server on the
// loopback address: GET and PUT through a connection, the status callback,
// the connected state and the dialog that nobody answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/loopback_http_server.h"
#include "win32/winbase.h"
#include "win32/wininet.h"

namespace internet_connections_test {

// What a status callback saw.
struct Status {
    DWORD status;
    DWORD bytes;
};

void CALLBACK NoteStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length)
{
    auto* seen = reinterpret_cast<std::vector<Status>*>(context);
    const DWORD bytes = info && length >= sizeof(DWORD) ? *static_cast<const DWORD*>(info) : 0;
    seen->push_back({status, bytes});
}

class InternetConnections : public testing::Test {
protected:
    void SetUp() override
    {
        session = InternetOpenA("Tester", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        ASSERT_NE(session, nullptr);
    }
    void TearDown() override
    {
        if (session)
            InternetCloseHandle(session);
    }
    HINTERNET Connect(const LoopbackServer& server, DWORD_PTR context = 0)
    {
        return InternetConnectA(session, "127.0.0.1", INTERNET_PORT(server.Port()), nullptr, nullptr,
                                INTERNET_SERVICE_HTTP, 0, context);
    }
    static DWORD StatusOf(HINTERNET request)
    {
        DWORD status = 0, length = sizeof status;
        HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr);
        return status;
    }
    HINTERNET session = nullptr;
};

TEST_F(InternetConnections, AGetThroughAConnectionReadsTheReplyAndReportsTheBytesAsTheyAreRead)
{
    LoopbackServer server({{"/files/a.txt?v=2", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789"}});
    server.Serve(1);
    std::vector<Status> seen;
    EXPECT_EQ(InternetSetStatusCallbackA(session, NoteStatus), nullptr);
    HINTERNET connection = Connect(server, reinterpret_cast<DWORD_PTR>(&seen));
    ASSERT_NE(connection, nullptr);
    HINTERNET request = HttpOpenRequestA(connection, "GET", "/files/a.txt?v=2", nullptr, nullptr, nullptr,
                                         INTERNET_FLAG_RELOAD, reinterpret_cast<DWORD_PTR>(&seen));
    ASSERT_NE(request, nullptr);
    DWORD length = sizeof(DWORD), status = 0;
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_STATE));  // not sent yet

    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(StatusOf(request), 200u);
    char piece[4];
    DWORD read = 0;
    std::string body;
    while (InternetReadFile(request, piece, sizeof piece, &read) && read > 0)
        body.append(piece, read);
    EXPECT_EQ(body, "0123456789");
    const std::vector<DWORD> expected{INTERNET_STATUS_RESPONSE_RECEIVED, INTERNET_STATUS_RESPONSE_RECEIVED,
                                      INTERNET_STATUS_RESPONSE_RECEIVED, INTERNET_STATUS_CONNECTION_CLOSED};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].status, expected[i]) << i;
    EXPECT_EQ(seen[0].bytes, 4u);
    EXPECT_EQ(seen[2].bytes, 2u);
    server.Join();
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].rfind("GET /files/a.txt?v=2 HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(server.requests[0].find("User-Agent: Tester\r\n"), std::string::npos);
}

TEST_F(InternetConnections, APutSendsItsBodyAndReportsItSentWhateverTheStatus)
{
    LoopbackServer server;
    server.SetHandler([](const std::string&) {
        return std::string("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n");
    });
    server.Serve(1);
    std::vector<Status> seen;
    InternetSetStatusCallbackA(session, NoteStatus);
    HINTERNET connection = Connect(server);
    HINTERNET request = HttpOpenRequestA(connection, "PUT", "/up/b.bin", nullptr, nullptr, nullptr, 0,
                                         reinterpret_cast<DWORD_PTR>(&seen));
    ASSERT_NE(request, nullptr);
    std::string bytes(3000, 'x');
    bytes[0] = '\0';  // bytes, not text
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, bytes.data(), DWORD(bytes.size())));
    EXPECT_EQ(StatusOf(request), 500u);
    DWORD sent = 0;
    for (const Status& s : seen) {
        EXPECT_EQ(s.status, DWORD(INTERNET_STATUS_REQUEST_SENT));
        sent += s.bytes;
    }
    EXPECT_EQ(sent, 3000u);
    server.Join();
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].rfind("PUT /up/b.bin HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(LoopbackServer::BodyOf(server.requests[0]), bytes);
}

TEST_F(InternetConnections, ClosingAConnectionClosesItsRequests)
{
    LoopbackServer server;
    HINTERNET connection = Connect(server);
    ASSERT_NE(connection, nullptr);
    HINTERNET request = HttpOpenRequestA(connection, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(InternetCloseHandle(connection));
    EXPECT_FALSE(InternetCloseHandle(request));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // A session closes its connections and their requests.
    connection = Connect(server);
    request = HttpOpenRequestA(connection, "GET", "/", nullptr, nullptr, nullptr, 0, 0);
    EXPECT_TRUE(InternetCloseHandle(session));
    session = nullptr;
    EXPECT_FALSE(InternetCloseHandle(connection));
    EXPECT_FALSE(InternetCloseHandle(request));
}

TEST_F(InternetConnections, ConnectionsAndRequestsRefuseWhatTheyCannotServe)
{
    EXPECT_EQ(InternetConnectA(session, "127.0.0.1", 21, nullptr, nullptr, INTERNET_SERVICE_FTP, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_UNRECOGNIZED_SCHEME));
    EXPECT_EQ(InternetConnectA(session, "", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INVALID_URL));
    // A request wants a connection, a connection a session.
    EXPECT_EQ(HttpOpenRequestA(session, "GET", "/", nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
    HINTERNET connection =
        InternetConnectA(session, "127.0.0.1", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    EXPECT_EQ(InternetConnectA(connection, "127.0.0.1", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
    EXPECT_EQ(HttpSendRequestA(connection, nullptr, 0, nullptr, 0), FALSE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
    EXPECT_EQ(InternetSetStatusCallbackA(reinterpret_cast<HINTERNET>(0x1234), NoteStatus),
              INTERNET_INVALID_STATUS_CALLBACK);
}

TEST_F(InternetConnections, ARefusedConnectionFailsTheSend)
{
    int port = 0;
    {
        LoopbackServer gone;  // its port is free again once it is closed
        port = gone.Port();
    }
    HINTERNET connection =
        InternetConnectA(session, "127.0.0.1", INTERNET_PORT(port), nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(connection, "GET", "/", nullptr, nullptr, nullptr, 0, 0);
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_CANNOT_CONNECT));
}

TEST(InternetState, TheConnectedStateFollowsTheHookAndTheDialogAnswersCancel)
{
    DWORD flags = 0;
    StvSetInternetConnectedState(0);
    EXPECT_NE(InternetAttemptConnect(0), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(InternetGetConnectedState(&flags, 0));
    EXPECT_EQ(flags, DWORD(INTERNET_CONNECTION_OFFLINE));
    StvSetInternetConnectedState(1);
    EXPECT_EQ(InternetAttemptConnect(0), DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(InternetGetConnectedState(&flags, 0));
    EXPECT_EQ(flags, DWORD(INTERNET_CONNECTION_LAN));
    StvSetInternetConnectedState(-1);
    // Asking the system: a server on this computer needs no network.
    EXPECT_EQ(InternetAttemptConnect(0), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(InternetErrorDlg(nullptr, nullptr, ERROR_INTERNET_INVALID_CA, FLAGS_ERROR_UI_FILTER_FOR_ERRORS, nullptr),
              DWORD(ERROR_CANCELLED));
}

}  // namespace internet_connections_test
