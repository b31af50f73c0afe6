// Internet access of the platform layer: splitting a URL into its parts and
// HTTP or HTTPS requests (a GET by URL, or any verb through a connection and
// a request handle), in the shape of the system's Internet functions. Only http and https are fetched; every other scheme (file, ftp
// ...) is refused, and redirects may not leave those two schemes either. The
// whole reply is received when a URL is opened; reads then hand it out.
#pragma once

#include "win32/wintypes.h"

#include <functional>
#include <string>

extern "C" {

typedef void* HINTERNET;
typedef WORD INTERNET_PORT;

typedef enum {
    INTERNET_SCHEME_UNKNOWN = -1,
    INTERNET_SCHEME_DEFAULT = 0,
    INTERNET_SCHEME_FTP = 1,
    INTERNET_SCHEME_HTTP = 3,
    INTERNET_SCHEME_HTTPS = 4,
    INTERNET_SCHEME_FILE = 5,
} INTERNET_SCHEME;

#define INTERNET_INVALID_PORT_NUMBER 0
#define INTERNET_DEFAULT_FTP_PORT 21
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_DEFAULT_HTTPS_PORT 443

// The parts of a URL. For each text part: a buffer and its size (NUL
// included) asks for a copy; a null pointer with a non-zero length asks for a
// pointer into the URL itself; a length of 0 leaves the part out. On return
// each length is that of the part, without the NUL.
typedef struct {
    DWORD dwStructSize;
    LPSTR lpszScheme;
    DWORD dwSchemeLength;
    INTERNET_SCHEME nScheme;
    LPSTR lpszHostName;
    DWORD dwHostNameLength;
    INTERNET_PORT nPort;
    LPSTR lpszUserName;
    DWORD dwUserNameLength;
    LPSTR lpszPassword;
    DWORD dwPasswordLength;
    LPSTR lpszUrlPath;
    DWORD dwUrlPathLength;
    LPSTR lpszExtraInfo;
    DWORD dwExtraInfoLength;
} URL_COMPONENTSA, *LPURL_COMPONENTSA;

// InternetCrackUrlA: with ICU_ESCAPE, blanks, control bytes, bytes of 128
// and above and the characters " < > \ ^ ` { | } of the path and the extra
// information become "%" and two hexadecimal digits; "%xx" already there
// stays as it is.
#define ICU_ESCAPE 0x80000000

// Access types of InternetOpenA: the system's proxy configuration (the
// proxy variables of the environment), none, or the given proxy.
#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3

// Flags of InternetOpenUrlA. A reload asks every cache on the way for a
// fresh copy; nothing is cached here in any case.
#define INTERNET_FLAG_RELOAD 0x80000000
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000
#define INTERNET_FLAG_NO_AUTO_REDIRECT 0x00200000
// Connections are made per request in any case; the flag is taken and kept.
#define INTERNET_FLAG_KEEP_CONNECTION 0x00400000
// HttpOpenRequestA: the request goes over https.
#define INTERNET_FLAG_SECURE 0x00800000

// Services of InternetConnectA. Only HTTP is served here.
#define INTERNET_SERVICE_FTP 1
#define INTERNET_SERVICE_HTTP 3

// Status callback. It is called only for handles made with a non-zero
// context, on the thread of the call that reports: INTERNET_STATUS_REQUEST_SENT
// while HttpSendRequestA hands a request body to the connection, and
// INTERNET_STATUS_RESPONSE_RECEIVED while InternetReadFile hands out the body
// of the reply (the reply is received whole when the request is sent), each
// with a DWORD byte count; INTERNET_STATUS_CONNECTION_CLOSED once a read has
// found the end of the reply. A handle takes the callback of the handle it is
// made from.
typedef void(CALLBACK* INTERNET_STATUS_CALLBACK)(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                                                 DWORD infoLength);
#define INTERNET_INVALID_STATUS_CALLBACK ((INTERNET_STATUS_CALLBACK)(-1L))
#define INTERNET_STATUS_REQUEST_SENT 31
#define INTERNET_STATUS_RESPONSE_RECEIVED 41
#define INTERNET_STATUS_CONNECTION_CLOSED 51

// Connection states of InternetGetConnectedState.
#define INTERNET_CONNECTION_LAN 0x02
#define INTERNET_CONNECTION_OFFLINE 0x20

// Flags of InternetErrorDlg.
#define FLAGS_ERROR_UI_FILTER_FOR_ERRORS 0x01
#define FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS 0x02
#define FLAGS_ERROR_UI_FLAGS_GENERATE_DATA 0x04
#ifndef ERROR_CANCELLED
#define ERROR_CANCELLED 1223
#endif

// Information levels of HttpQueryInfoA. With HTTP_QUERY_FLAG_NUMBER the
// answer is a DWORD, else decimal text.
#define HTTP_QUERY_CONTENT_LENGTH 5
#define HTTP_QUERY_STATUS_CODE 19
#define HTTP_QUERY_STATUS_TEXT 20
#define HTTP_QUERY_FLAG_NUMBER 0x20000000

#define HTTP_STATUS_OK 200
#define HTTP_STATUS_DENIED 401
#define HTTP_STATUS_NOT_FOUND 404
#define HTTP_STATUS_PROXY_AUTH_REQ 407

// Errors (GetLastError) of the Internet functions.
#define ERROR_INTERNET_TIMEOUT 12002
#define ERROR_INTERNET_INTERNAL_ERROR 12004
#define ERROR_INTERNET_INVALID_URL 12005
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007
#define ERROR_INTERNET_INCORRECT_PASSWORD 12014
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018
#define ERROR_INTERNET_INCORRECT_HANDLE_STATE 12019
#define ERROR_INTERNET_CANNOT_CONNECT 12029
#define ERROR_INTERNET_CONNECTION_ABORTED 12030
#define ERROR_INTERNET_FORCE_RETRY 12032
#define ERROR_INTERNET_SEC_CERT_DATE_INVALID 12037
#define ERROR_INTERNET_SEC_CERT_CN_INVALID 12038
#define ERROR_INTERNET_HTTP_TO_HTTPS_ON_REDIR 12039
#define ERROR_INTERNET_HTTPS_HTTP_SUBMIT_REDIR 12043
#define ERROR_INTERNET_INVALID_CA 12045
#define ERROR_HTTP_HEADER_NOT_FOUND 12150
#define ERROR_INTERNET_SECURITY_CHANNEL_ERROR 12157
#define ERROR_INTERNET_DISCONNECTED 12163

// Splits a URL ("scheme://user:password@host:port/path?extra"); `length` 0
// means up to the NUL. A URL without a scheme fails with
// ERROR_INTERNET_UNRECOGNIZED_SCHEME; one without "//" after the scheme, an
// http(s) URL without a host, or a bad port with ERROR_INTERNET_INVALID_URL;
// a buffer too small for its part with ERROR_INSUFFICIENT_BUFFER. The port
// is the scheme's default when the URL names none.
STVPLATFORM_API BOOL WINAPI InternetCrackUrlA(LPCSTR url, DWORD length, DWORD flags, LPURL_COMPONENTSA parts);

// A session handle carrying the agent name and the proxy choice.
STVPLATFORM_API HINTERNET WINAPI InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass,
                                               DWORD flags);
// Sends a GET for the URL and receives the reply (any status counts as a
// reply). Extra request headers are CR LF separated lines; a length of 0 or
// (DWORD)-1 means up to the NUL. Only http and https are fetched (other
// schemes: ERROR_INTERNET_UNRECOGNIZED_SCHEME). Failure: null with the
// transport's error (ERROR_INTERNET_NAME_NOT_RESOLVED, _CANNOT_CONNECT ...).
STVPLATFORM_API HINTERNET WINAPI InternetOpenUrlA(HINTERNET session, LPCSTR url, LPCSTR headers,
                                                  DWORD headersLength, DWORD flags, DWORD_PTR context);
// Status code, status text and content length of a reply. A header the reply
// did not carry fails with ERROR_HTTP_HEADER_NOT_FOUND; a buffer too small
// fails with ERROR_INSUFFICIENT_BUFFER and the size needed in *bufferLength.
// On success *bufferLength is the size of the answer (text without its NUL).
// A non-zero *index fails with ERROR_HTTP_HEADER_NOT_FOUND.
STVPLATFORM_API BOOL WINAPI HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength,
                                           LPDWORD index);
// Copies the next bytes of the body; TRUE with 0 bytes at its end.
STVPLATFORM_API BOOL WINAPI InternetReadFile(HINTERNET request, LPVOID buffer, DWORD count, LPDWORD read);
// Closes a session, connection or reply, with every handle made from it.
STVPLATFORM_API BOOL WINAPI InternetCloseHandle(HINTERNET handle);

// Installs the status callback of a handle (null: none); answers the one
// before, or INTERNET_INVALID_STATUS_CALLBACK for a bad handle.
STVPLATFORM_API INTERNET_STATUS_CALLBACK WINAPI InternetSetStatusCallbackA(HINTERNET handle,
                                                                         INTERNET_STATUS_CALLBACK callback);
// A connection to a server of a session: nothing goes over the network until
// a request on it is sent. Port 0 is the service's default (80). The FTP
// service is not served (ERROR_INTERNET_UNRECOGNIZED_SCHEME), nor is a
// missing or empty server name (ERROR_INTERNET_INVALID_URL).
STVPLATFORM_API HINTERNET WINAPI InternetConnectA(HINTERNET session, LPCSTR server, INTERNET_PORT port,
                                                  LPCSTR userName, LPCSTR password, DWORD service, DWORD flags,
                                                  DWORD_PTR context);
// A request on a connection: the verb (null: GET) and the object (the path
// and extra information; null: "/"). The version, referrer and accept types
// are taken and not used.
STVPLATFORM_API HINTERNET WINAPI HttpOpenRequestA(HINTERNET connection, LPCSTR verb, LPCSTR object, LPCSTR version,
                                                  LPCSTR referrer, LPCSTR* acceptTypes, DWORD flags,
                                                  DWORD_PTR context);
// Sends the request with its extra headers and body and receives the reply
// (any status counts as a reply); HttpQueryInfoA and InternetReadFile then
// answer for it. Sending again replaces the reply. Failure: FALSE with the
// transport's error.
STVPLATFORM_API BOOL WINAPI HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID body,
                                             DWORD bodyLength);
// ERROR_SUCCESS unless the connected state is set to offline (test hook
// below): whether a server answers is for a request to find out, and a
// server on this computer needs no network.
STVPLATFORM_API DWORD WINAPI InternetAttemptConnect(DWORD reserved);
// TRUE with INTERNET_CONNECTION_LAN when a network interface other than the
// loopback one is up and running (or the test hook says online); FALSE with
// INTERNET_CONNECTION_OFFLINE otherwise.
STVPLATFORM_API BOOL WINAPI InternetGetConnectedState(LPDWORD flags, DWORD reserved);
// There is nobody to answer a certificate or password dialog: ERROR_CANCELLED.
STVPLATFORM_API DWORD WINAPI InternetErrorDlg(HWND window, HINTERNET request, DWORD error, DWORD flags,
                                              LPVOID* data);

// Test hook: -1 asks the system (the default), 0 offline, 1 online.
STVPLATFORM_API void StvSetInternetConnectedState(int state);

}  // extern "C"

// ---- The transport -------------------------------------------------------
// InternetOpenUrlA hands each request to a transport, libcurl by default.
// Tests install their own, so that no test needs the network.
struct StvInternetRequest {
    std::string url;
    std::string agent;
    DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG;
    std::string proxy;
    std::string proxyBypass;
    DWORD flags = 0;
    std::string headers;  // CR LF separated lines, as given
    std::string method;   // empty: GET
    std::string body;     // sent with the request (a PUT's file)
    std::string userName, password;
    // Called by the transport as it hands the body to the connection, with
    // the bytes handed over since the last call.
    std::function<void(DWORD)> onSent;
};

struct StvInternetReply {
    DWORD statusCode = 0;
    std::string statusText;
    bool hasContentLength = false;
    ULONGLONG contentLength = 0;
    std::string body;
};

// Answers 0 when a reply arrived (whatever its status), else the Internet
// error code that InternetOpenUrlA leaves as the last error.
using StvInternetTransport = std::function<DWORD(const StvInternetRequest&, StvInternetReply&)>;

// Installs the transport; an empty one puts the libcurl transport back.
// Answers the one installed before (empty for the libcurl one).
STVPLATFORM_API StvInternetTransport StvSetInternetTransport(StvInternetTransport transport);

// The shared library the libcurl transport loads on its first request
// (null or empty: "libcurl.so.4"). When it cannot be loaded a request fails
// with ERROR_INTERNET_INTERNAL_ERROR.
STVPLATFORM_API void StvSetInternetLibraryName(const char* name);
