// Internet access of the platform layer: splitting a URL into its parts and
// plain HTTP or HTTPS GET requests, in the shape of the system's Internet
// functions. Only http and https are fetched; every other scheme (file, ftp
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

// Information levels of HttpQueryInfoA. With HTTP_QUERY_FLAG_NUMBER the
// answer is a DWORD, else decimal text.
#define HTTP_QUERY_CONTENT_LENGTH 5
#define HTTP_QUERY_STATUS_CODE 19
#define HTTP_QUERY_STATUS_TEXT 20
#define HTTP_QUERY_FLAG_NUMBER 0x20000000

#define HTTP_STATUS_OK 200
#define HTTP_STATUS_NOT_FOUND 404

// Errors (GetLastError) of the Internet functions.
#define ERROR_INTERNET_TIMEOUT 12002
#define ERROR_INTERNET_INTERNAL_ERROR 12004
#define ERROR_INTERNET_INVALID_URL 12005
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018
#define ERROR_INTERNET_CANNOT_CONNECT 12029
#define ERROR_INTERNET_CONNECTION_ABORTED 12030
#define ERROR_HTTP_HEADER_NOT_FOUND 12150
#define ERROR_INTERNET_SECURITY_CHANNEL_ERROR 12157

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
// Closes a session (with the replies still open on it) or a reply.
STVPLATFORM_API BOOL WINAPI InternetCloseHandle(HINTERNET handle);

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
