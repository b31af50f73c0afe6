// Internet functions of the platform layer: URL splitting here, requests
// through a replaceable transport whose default is libcurl. libcurl (and the
// thirty-odd libraries it brings) is loaded on the first request, not at
// program start-up.
#include "win32/wininet.h"
#include "win32/winbase.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// ---- URL splitting -------------------------------------------------------

struct UrlSpan {
    // Offsets count from the start of the whole URL, not of the part before, so a span can be
    // turned into a pointer into the caller's own string.
    size_t begin = 0;
    size_t length = 0;
};

struct SplitUrl {
    UrlSpan scheme, user, password, host, path, extra;
    bool hasUser = false, hasPassword = false;
    int port = -1;  // -1: none given
};

// Takes an unsigned char because isalnum is undefined for negative values, which a plain char
// above 127 may have.
bool IsSchemeChar(unsigned char c)
{
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
}

// Fails with the error code to leave; 0 on success.
DWORD Split(std::string_view url, SplitUrl& out)
{
    size_t colon = 0;
    while (colon < url.size() && IsSchemeChar(static_cast<unsigned char>(url[colon])))
        ++colon;
    if (colon == 0 || colon >= url.size() || url[colon] != ':' || !std::isalpha(static_cast<unsigned char>(url[0])))
        return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    out.scheme = {0, colon};
    // The colon lies inside the URL, so this substr cannot start past the end; a URL that stops
    // early just compares unequal.
    if (url.substr(colon + 1, 2) != "//")
        return ERROR_INTERNET_INVALID_URL;
    const size_t authorityBegin = colon + 3;
    // The authority has to be cut off first, so that an '@' or ':' in the path or query is not
    // taken for a user or a port.
    size_t authorityEnd = url.find_first_of("/?#", authorityBegin);
    if (authorityEnd == std::string_view::npos)
        authorityEnd = url.size();

    size_t hostBegin = authorityBegin;
    // The last '@' ends the user part, so one inside a password stays there; the first ':' before
    // it then parts user from password, and later colons belong to the password.
    const size_t at = url.substr(authorityBegin, authorityEnd - authorityBegin).rfind('@');
    if (at != std::string_view::npos) {
        const size_t atPos = authorityBegin + at;
        const size_t userColon = url.substr(authorityBegin, atPos - authorityBegin).find(':');
        out.hasUser = true;
        if (userColon == std::string_view::npos) {
            out.user = {authorityBegin, atPos - authorityBegin};
        } else {
            out.user = {authorityBegin, userColon};
            out.hasPassword = true;
            out.password = {authorityBegin + userColon + 1, atPos - (authorityBegin + userColon + 1)};
        }
        hostBegin = atPos + 1;
    }

    // A bracketed IPv6 address may hold colons of its own.
    size_t hostEnd = authorityEnd;
    size_t portColon = std::string_view::npos;
    if (hostBegin < authorityEnd && url[hostBegin] == '[') {
        const size_t close = url.substr(hostBegin, authorityEnd - hostBegin).find(']');
        if (close == std::string_view::npos)
            return ERROR_INTERNET_INVALID_URL;
        hostEnd = hostBegin + close + 1;
        // After the closing bracket only a port may follow: "[::1]:80" passes, "[::1]x" is
        // refused.
        if (hostEnd < authorityEnd) {
            if (url[hostEnd] != ':')
                return ERROR_INTERNET_INVALID_URL;
            portColon = hostEnd;
        }
    } else {
        const size_t c = url.substr(hostBegin, authorityEnd - hostBegin).find(':');
        if (c != std::string_view::npos) {
            portColon = hostBegin + c;
            hostEnd = portColon;
        }
    }
    out.host = {hostBegin, hostEnd - hostBegin};
    if (portColon != std::string_view::npos) {
        // A colon with nothing after it is an error, not a missing port. The limit of five digits
        // keeps the sum within an int, at most 99999, before the range check below.
        const std::string_view digits = url.substr(portColon + 1, authorityEnd - portColon - 1);
        if (digits.empty() || digits.size() > 5)
            return ERROR_INTERNET_INVALID_URL;
        int port = 0;
        for (char d : digits) {
            if (!std::isdigit(static_cast<unsigned char>(d)))
                return ERROR_INTERNET_INVALID_URL;
            port = port * 10 + (d - '0');
        }
        if (port > 65535)
            return ERROR_INTERNET_INVALID_URL;
        out.port = port;
    }

    // The search starts at the authority's end, which may be the URL's end. The path is then empty
    // and so is the extra part, with both spans still at a valid offset.
    size_t extraBegin = url.find_first_of("?#", authorityEnd);
    if (extraBegin == std::string_view::npos)
        extraBegin = url.size();
    out.path = {authorityEnd, extraBegin - authorityEnd};
    // The query and the fragment stay together, with their leading '?' or '#' kept.
    out.extra = {extraBegin, url.size() - extraBegin};
    return 0;
}

INTERNET_SCHEME SchemeNumber(std::string_view scheme)
{
    // The lengths are compared first because the view has no terminating NUL, and because "http"
    // would otherwise match the start of "https".
    auto is = [&](const char* name) {
        return scheme.size() == std::strlen(name) && strncasecmp(scheme.data(), name, scheme.size()) == 0;
    };
    if (is("http"))
        return INTERNET_SCHEME_HTTP;
    if (is("https"))
        return INTERNET_SCHEME_HTTPS;
    if (is("ftp"))
        return INTERNET_SCHEME_FTP;
    if (is("file"))
        return INTERNET_SCHEME_FILE;
    return INTERNET_SCHEME_UNKNOWN;
}

// Gives the port for a URL that names none; schemes without a default here, "file" among them, get
// INTERNET_INVALID_PORT_NUMBER.
int DefaultPort(INTERNET_SCHEME scheme)
{
    switch (scheme) {
    case INTERNET_SCHEME_HTTP:
        return INTERNET_DEFAULT_HTTP_PORT;
    case INTERNET_SCHEME_HTTPS:
        return INTERNET_DEFAULT_HTTPS_PORT;
    case INTERNET_SCHEME_FTP:
        return INTERNET_DEFAULT_FTP_PORT;
    default:
        return INTERNET_INVALID_PORT_NUMBER;
    }
}

bool NeedsEscape(unsigned char c)
{
    // Zero is caught by the first test, which matters because strchr would find it as the string's
    // terminator. '%' is not in the set, so a sequence that is already escaped, such as "%20",
    // passes unchanged.
    return c <= 32 || c >= 127 || std::strchr("\"<>\\^`{|}", c) != nullptr;
}

std::string Escaped(std::string_view text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c)) {
            // The high half of the byte comes first: a space is 32, so 32 >> 4 gives '2' and 32 &
            // 15 gives '0', making "%20".
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// Hands one part to the caller by the rules of URL_COMPONENTSA. `inUrl`
// points at the part inside the caller's URL (for the pointer form).
bool StorePart(const std::string& text, const char* inUrl, LPSTR& pointer, DWORD& length)
{
    // A length of 0 on entry means the caller does not want this part, and neither field is
    // touched.
    if (length == 0)
        return true;
    // In the pointer form the part is not NUL-terminated; the caller has to go by the length
    // stored here.
    if (!pointer) {
        pointer = const_cast<LPSTR>(inUrl);
        length = DWORD(text.size());
        return true;
    }
    // The NUL needs room too: an 11-character host wants a length of 12. When the buffer is too
    // small, the length returned counts the NUL; on success it does not.
    if (text.size() + 1 > length) {
        length = DWORD(text.size() + 1);
        return false;
    }
    std::memcpy(pointer, text.data(), text.size());
    pointer[text.size()] = '\0';
    length = DWORD(text.size());
    return true;
}

// ---- Handles ---------------------------------------------------------------

struct InternetHandle {
    // Checked before a cast to the derived type, since handles arrive as untyped pointers. The
    // destructor is virtual because g_handles owns and deletes the objects through this base.
    enum class Kind { Session, Connection, Reply } kind;
    explicit InternetHandle(Kind k) : kind(k) {}
    virtual ~InternetHandle() = default;
    // The handle this one was made from; closing that closes this one.
    InternetHandle* parent = nullptr;
    // Copied from the parent when a handle is made, so setting a callback on a session later does
    // not reach the connections and replies that already exist.
    INTERNET_STATUS_CALLBACK callback = nullptr;
    // Passed back to the callback as it is; with a value of 0 the callback is not called at all.
    DWORD_PTR context = 0;
};

// The root of the handle tree: it has no parent, and its agent and proxy settings are copied into
// each request made under it.
struct Session : InternetHandle {
    Session() : InternetHandle(Kind::Session) {}
    std::string agent, proxy, proxyBypass;
    DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG;
};

// Only remembers where to send; making one opens no network connection.
struct Connection : InternetHandle {
    Connection() : InternetHandle(Kind::Connection) {}
    std::string server, userName, password;
    // 0 leaves the choice to HttpSendRequestA, which picks the HTTP or HTTPS default by the
    // request's flags.
    INTERNET_PORT port = 0;
};

// A reply of InternetOpenUrlA, or a request of HttpOpenRequestA that holds
// its reply once sent.
struct Reply : InternetHandle {
    Reply() : InternetHandle(Kind::Reply) {}
    // Set by HttpOpenRequestA alone; a reply of InternetOpenUrlA leaves both empty.
    std::string verb, object;
    DWORD flags = 0;
    // Queries and reads are refused until this is set, because the reply below holds nothing
    // before then.
    bool sent = false;
    // Keeps the connection-closed status to a single callback per reply, however often the caller
    // reads on past the end.
    bool closedReported = false;
    StvInternetReply reply;
    // Never beyond the body's size, as InternetReadFile advances it by no more than what is left;
    // its subtraction relies on that.
    size_t readPosition = 0;
};

// -1: ask the system; 0 offline; 1 online.
std::atomic<int> g_connectedState{-1};

// Whether an interface other than the loopback one is up and running.
bool HasNetworkInterface()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    // An interface can be listed without an address, so ifa_addr is tested before its family is
    // read. The walk ends at the first match.
    for (const ifaddrs* a = list; a && !found; a = a->ifa_next)
        found = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) &&
                !(a->ifa_flags & IFF_LOOPBACK) &&
                (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6);
    freeifaddrs(list);
    return found;
}

// Guards g_handles, the objects in it and g_transport. It is not recursive, so it must be released
// before a transport or a callback runs, as either may call back into these functions.
std::mutex g_mutex;
// Every live handle, so that a stale or foreign handle is refused, not used.
std::unordered_map<InternetHandle*, std::unique_ptr<InternetHandle>> g_handles;
// When empty, requests go to CurlTransport. Callers copy it under the lock and run the copy, so
// replacing it does not disturb a request under way.
StvInternetTransport g_transport;

// The caller holds g_mutex. The handle is only compared as a key and never dereferenced, so a
// pointer to something already deleted does no harm here.
InternetHandle* Lookup(HINTERNET handle)
{
    auto it = g_handles.find(static_cast<InternetHandle*>(handle));
    return it == g_handles.end() ? nullptr : it->second.get();
}

// The live handle of the kind a call needs, the caller holding g_mutex; null
// with the last error set for an unknown handle or one of another kind.
InternetHandle* LookupOfKind(HINTERNET handle, InternetHandle::Kind kind)
{
    InternetHandle* object = Lookup(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (object->kind != kind) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return object;
}

// ---- Loading libcurl ----------------------------------------------------------

constexpr const char* kCurlLibrary = "libcurl.so.4";

// The few libcurl functions the transport calls.
struct CurlApi {
    // These types must match libcurl's own declarations exactly, since dlsym gives back bare
    // addresses and nothing checks the cast. The variadic ones take their last argument as passed,
    // so its type has to be right at each call.
    CURLcode (*globalInit)(long flags);
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL* curl, CURLoption option, ...);
    CURLcode (*easyPerform)(CURL* curl);
    CURLcode (*easyGetinfo)(CURL* curl, CURLINFO info, ...);
    void (*easyCleanup)(CURL* curl);
    curl_slist* (*slistAppend)(curl_slist* list, const char* text);
    void (*slistFreeAll)(curl_slist* list);
};

// Guards the name, the library handle and the function table together. It is apart from g_mutex,
// so a slow first load does not hold up calls on other handles.
std::mutex g_curlMutex;
std::string g_curlName = kCurlLibrary;
// The library loaded under g_curlName, with its functions; kept for the
// life of the process once loaded.
void* g_curlLibrary = nullptr;
// Valid only while g_curlLibrary is not null.
CurlApi g_curlApi{};

// Function is deduced from the table's field, so each symbol is cast to the type declared there.
template <typename Function>
bool Resolve(void* library, const char* name, Function& out)
{
    out = reinterpret_cast<Function>(dlsym(library, name));
    return out != nullptr;
}

// libcurl's functions, loaded and initialised on the first call; false when
// the library or one of its functions cannot be found. A copy, so that a
// request under way keeps its functions whatever the next one loads.
bool LoadCurl(CurlApi& out)
{
    // Held through loading and initialising, so that two first requests at once load the library a
    // single time and the second finds it ready.
    std::lock_guard<std::mutex> lock(g_curlMutex);
    if (g_curlLibrary) {
        out = g_curlApi;
        return true;
    }
    // RTLD_NOW makes a library with unresolved symbols fail here rather than in the middle of a
    // request; RTLD_LOCAL keeps its symbols out of the lookups of libraries loaded later.
    void* library = dlopen(g_curlName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    CurlApi api{};
    const bool all = Resolve(library, "curl_global_init", api.globalInit) &&
                     Resolve(library, "curl_easy_init", api.easyInit) &&
                     Resolve(library, "curl_easy_setopt", api.easySetopt) &&
                     Resolve(library, "curl_easy_perform", api.easyPerform) &&
                     Resolve(library, "curl_easy_getinfo", api.easyGetinfo) &&
                     Resolve(library, "curl_easy_cleanup", api.easyCleanup) &&
                     Resolve(library, "curl_slist_append", api.slistAppend) &&
                     Resolve(library, "curl_slist_free_all", api.slistFreeAll);
    // The || stops when a function is missing, so a null globalInit is never called. Nothing has
    // been stored at this point, so the next request tries the load again from the start.
    if (!all || api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        dlclose(library);
        return false;
    }
    // Stored only after initialisation succeeded, because a non-null g_curlLibrary tells later
    // callers that the table is ready to use.
    g_curlApi = api;
    g_curlLibrary = library;
    out = api;
    return true;
}

// ---- The libcurl transport ----------------------------------------------

// The replies the program asks for are small; a body past this is refused
// rather than held in memory.
constexpr size_t kMaxReplyBody = 64u << 20;
// Limits the connection phase alone. There is no limit on the whole transfer; a slow one may go on
// as long as it does not stall.
constexpr long kConnectTimeoutSeconds = 60;
// How long a transfer may stay below the low-speed limit set in CurlTransport before it is given
// up.
constexpr long kStallSeconds = 60;
constexpr long kMaxRedirects = 10;

// Shared by the header and body callbacks of one transfer. tooLarge lets CurlTransport tell its
// own refusal from a write error of libcurl's.
struct CurlReceive {
    StvInternetReply* reply;
    bool tooLarge = false;
};

// The request body as libcurl asks for it, piece by piece.
struct CurlSend {
    const StvInternetRequest* request;
    size_t position = 0;
};

// Copies as much as fits and remembers the position. A body of 10 bytes asked for in pieces of 4
// gives 4, 4, 2 and then 0, which tells libcurl that the body has ended.
size_t SendBody(char* data, size_t size, size_t count, void* user)
{
    auto* send = static_cast<CurlSend*>(user);
    const std::string& body = send->request->body;
    const size_t n = std::min(size * count, body.size() - send->position);
    std::memcpy(data, body.data() + send->position, n);
    send->position += n;
    // Runs inside easyPerform, between pieces of the body, and is skipped for the final empty
    // piece.
    if (n > 0 && send->request->onSent)
        send->request->onSent(DWORD(n));
    return n;
}

size_t ReceiveBody(char* data, size_t size, size_t count, void* user)
{
    auto* receive = static_cast<CurlReceive*>(user);
    const size_t bytes = size * count;
    // The check comes before the append, so the body never grows past the limit. Returning fewer
    // bytes than were offered makes libcurl stop the transfer with an error.
    if (receive->reply->body.size() + bytes > kMaxReplyBody) {
        receive->tooLarge = true;
        return 0;
    }
    receive->reply->body.append(data, bytes);
    return bytes;
}

// Header lines of every reply on the way pass here; a status line starts a
// reply afresh, so what stays is the last (redirected-to) reply's.
size_t ReceiveHeader(char* data, size_t size, size_t count, void* user)
{
    auto* reply = static_cast<CurlReceive*>(user)->reply;
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    // libcurl passes the line with its line end and without a terminating NUL, hence the view and
    // the trimming.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    // "HTTP/1.1 404 Not Found" has blanks at 8 and 12, so the text is "Not Found". A status line
    // with no reason text leaves it empty. The length is reset too, or that of a redirect would be
    // reported for a final reply that has none.
    if (line.size() >= 5 && strncasecmp(line.data(), "HTTP/", 5) == 0) {
        reply->statusText.clear();
        reply->hasContentLength = false;
        reply->contentLength = 0;
        const size_t firstBlank = line.find(' ');
        if (firstBlank != std::string_view::npos) {
            const size_t secondBlank = line.find(' ', firstBlank + 1);
            if (secondBlank != std::string_view::npos)
                reply->statusText = std::string(line.substr(secondBlank + 1));
        }
        return bytes;
    }
    constexpr std::string_view kLength = "content-length:";
    // The strict size test guarantees at least one character after the colon before the value is
    // cut out.
    if (line.size() > kLength.size() && strncasecmp(line.data(), kLength.data(), kLength.size()) == 0) {
        std::string_view value = line.substr(kLength.size());
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        ULONGLONG n = 0;
        bool any = false;
        // Reading stops at the first character that is no digit; a value that does not begin with
        // one counts as no length at all.
        for (char d : value) {
            if (!std::isdigit(static_cast<unsigned char>(d)))
                break;
            n = n * 10 + ULONGLONG(d - '0');
            any = true;
        }
        reply->hasContentLength = any;
        reply->contentLength = n;
    }
    // The full count is returned for lines that are ignored as well, since any other number would
    // make libcurl abort the transfer.
    return bytes;
}

// Folds libcurl's codes into the few the callers know; whatever is not listed, such as a broken
// transfer or too many redirects, becomes an aborted connection.
DWORD CurlErrorToInternet(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    default:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    }
}

// Runs one request to its end on the calling thread, filling the reply through the callbacks
// above. It takes no handle and needs g_mutex free, because onSent may lead back into the caller's
// code.
DWORD CurlTransport(const StvInternetRequest& request, StvInternetReply& reply)
{
    // Without libcurl no request can be made: the same answer as a
    // transport that cannot start.
    CurlApi curlApi{};
    if (!LoadCurl(curlApi))
        return ERROR_INTERNET_INTERNAL_ERROR;
    const CurlApi* api = &curlApi;
    CURL* curl = api->easyInit();
    if (!curl)
        return ERROR_INTERNET_INTERNAL_ERROR;
    CurlReceive receive{&reply};
    curl_slist* headers = nullptr;
    std::string_view rest = request.headers;
    // Splits at either character of a line end: "A: 1\r\nB: 2" gives "A: 1", an empty piece that
    // is skipped, and "B: 2". libcurl wants the headers as separate entries without line ends.
    while (!rest.empty()) {
        const size_t end = rest.find_first_of("\r\n");
        // A string of its own, because slistAppend needs a terminating NUL and the view has none;
        // the list keeps a copy.
        const std::string line(rest.substr(0, end));
        if (!line.empty())
            headers = api->slistAppend(headers, line.c_str());
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    if (request.flags & INTERNET_FLAG_RELOAD) {
        headers = api->slistAppend(headers, "Cache-Control: no-cache");
        headers = api->slistAppend(headers, "Pragma: no-cache");
    }
    // The body goes at once; no server is asked to agree to it first.
    const bool upload = request.method == "PUT";
    // A header name with nothing after the colon tells libcurl to leave out the one it would add
    // itself.
    if (upload)
        headers = api->slistAppend(headers, "Expect:");

    api->easySetopt(curl, CURLOPT_URL, request.url.c_str());
    // Callers hand in URLs from elsewhere: nothing but http and https is
    // fetched, not even through a redirect.
    api->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // The numeric options are read as long through a variadic call, hence 0L and 1L here and
    // below; a plain int would be the wrong type.
    api->easySetopt(curl, CURLOPT_FOLLOWLOCATION, (request.flags & INTERNET_FLAG_NO_AUTO_REDIRECT) ? 0L : 1L);
    api->easySetopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Keeps libcurl from using signals for its timeouts, which matters in a process with several
    // threads.
    api->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easySetopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // Together with the next option this ends a transfer that stays under 1 byte per second for 60
    // seconds.
    api->easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    api->easySetopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    if (!request.agent.empty())
        api->easySetopt(curl, CURLOPT_USERAGENT, request.agent.c_str());
    // An empty proxy string turns proxies off, even those named in the environment. With the other
    // access types and no proxy given, the option is left unset and libcurl goes by the
    // environment.
    if (request.accessType == INTERNET_OPEN_TYPE_DIRECT) {
        api->easySetopt(curl, CURLOPT_PROXY, "");
    } else if (request.accessType == INTERNET_OPEN_TYPE_PROXY && !request.proxy.empty()) {
        api->easySetopt(curl, CURLOPT_PROXY, request.proxy.c_str());
        if (!request.proxyBypass.empty())
            api->easySetopt(curl, CURLOPT_NOPROXY, request.proxyBypass.c_str());
    }
    if (headers)
        api->easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    // Both callbacks get the same CurlReceive, which lives on this stack frame and so outlasts
    // easyPerform.
    api->easySetopt(curl, CURLOPT_WRITEFUNCTION, ReceiveBody);
    api->easySetopt(curl, CURLOPT_WRITEDATA, &receive);
    api->easySetopt(curl, CURLOPT_HEADERFUNCTION, ReceiveHeader);
    api->easySetopt(curl, CURLOPT_HEADERDATA, &receive);
    CurlSend send{&request};
    // PUT streams its body through SendBody. Other methods except GET hand over the body whole,
    // and an empty method, as InternetOpenUrlA leaves it, is a plain GET.
    if (upload) {
        api->easySetopt(curl, CURLOPT_UPLOAD, 1L);
        api->easySetopt(curl, CURLOPT_READFUNCTION, SendBody);
        api->easySetopt(curl, CURLOPT_READDATA, &send);
        // The size goes in as curl_off_t, the type the _LARGE options read. Given up front, it
        // lets libcurl announce the length.
        api->easySetopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(request.body.size()));
    } else if (!request.method.empty() && request.method != "GET") {
        api->easySetopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!request.body.empty()) {
            // libcurl keeps this pointer rather than a copy, so the request must stay unchanged
            // until easyPerform returns. The explicit size allows zero bytes in the body.
            api->easySetopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            api->easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        }
    }
    if (!request.userName.empty()) {
        api->easySetopt(curl, CURLOPT_USERNAME, request.userName.c_str());
        api->easySetopt(curl, CURLOPT_PASSWORD, request.password.c_str());
    }

    const CURLcode code = api->easyPerform(curl);
    long status = 0;
    api->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Only now, as libcurl reads the list during the transfer without copying it. A null list is
    // accepted.
    api->slistFreeAll(headers);
    api->easyCleanup(curl);
    // tooLarge is looked at first, since libcurl itself would only tell of a failed write.
    if (code != CURLE_OK)
        return receive.tooLarge ? ERROR_INTERNET_CONNECTION_ABORTED : CurlErrorToInternet(code);
    // A status such as 404 is not an error here: the request succeeded, and the caller learns the
    // status through HttpQueryInfoA.
    reply.statusCode = DWORD(status);
    return 0;
}

}  // namespace

extern "C" {

// Splits the URL into spans, then stores each part either as a pointer into the URL or as a copy,
// as the caller's structure asks. On a URL that cannot be split the structure is left untouched.
BOOL WINAPI InternetCrackUrlA(LPCSTR url, DWORD length, DWORD flags, LPURL_COMPONENTSA parts)
{
    if (!url || !parts) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A length of 0 means that the URL ends at its NUL; otherwise only that many bytes are read.
    const std::string_view text(url, length ? length : std::strlen(url));
    SplitUrl split;
    if (const DWORD error = Split(text, split)) {
        SetLastError(error);
        return FALSE;
    }
    auto part = [&](const UrlSpan& span) { return std::string(text.substr(span.begin, span.length)); };
    const INTERNET_SCHEME scheme = SchemeNumber(text.substr(split.scheme.begin, split.scheme.length));
    if ((scheme == INTERNET_SCHEME_HTTP || scheme == INTERNET_SCHEME_HTTPS) && split.host.length == 0) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return FALSE;
    }
    const bool escape = (flags & ICU_ESCAPE) != 0;
    std::string path = part(split.path), extra = part(split.extra);
    if (escape) {
        path = Escaped(path);
        extra = Escaped(extra);
    }
    // With escaping the texts differ from the URL's, so the pointer form
    // still points at the URL's own bytes and counts the escaped length only
    // where the caller gave a buffer.
    bool ok = true;
    // &= does not stop at the first failure as && would, so a single call tells the caller the
    // needed length of every buffer that is too small.
    ok &= StorePart(part(split.scheme), url + split.scheme.begin, parts->lpszScheme, parts->dwSchemeLength);
    ok &= StorePart(part(split.host), url + split.host.begin, parts->lpszHostName, parts->dwHostNameLength);
    ok &= StorePart(split.hasUser ? part(split.user) : std::string(), url + split.user.begin, parts->lpszUserName,
                    parts->dwUserNameLength);
    ok &= StorePart(split.hasPassword ? part(split.password) : std::string(), url + split.password.begin,
                    parts->lpszPassword, parts->dwPasswordLength);
    ok &= StorePart(parts->lpszUrlPath ? path : part(split.path), url + split.path.begin, parts->lpszUrlPath,
                    parts->dwUrlPathLength);
    ok &= StorePart(parts->lpszExtraInfo ? extra : part(split.extra), url + split.extra.begin, parts->lpszExtraInfo,
                    parts->dwExtraInfoLength);
    parts->nScheme = scheme;
    // Set even when a buffer was too small. A port in the URL wins over the scheme's default, and
    // -1 from Split means that there was none.
    parts->nPort = INTERNET_PORT(split.port >= 0 ? split.port : DefaultPort(scheme));
    if (!ok) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return TRUE;
}

// Stores the settings and touches no network. Null strings become empty ones, which the transport
// takes as not given.
HINTERNET WINAPI InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD)
{
    auto session = std::make_unique<Session>();
    session->agent = agent ? agent : "";
    session->accessType = accessType;
    session->proxy = proxy ? proxy : "";
    session->proxyBypass = proxyBypass ? proxyBypass : "";
    std::lock_guard<std::mutex> lock(g_mutex);
    // Taken before the move, which empties the pointer. The object's address serves both as the
    // handle and as the key in g_handles.
    InternetHandle* handle = session.get();
    g_handles.emplace(handle, std::move(session));
    return handle;
}

HINTERNET WINAPI InternetOpenUrlA(HINTERNET sessionHandle, LPCSTR url, LPCSTR headers, DWORD headersLength,
                                  DWORD flags, DWORD_PTR context)
{
    // The session's settings are copied under the lock, so the request can run without it and
    // survives the session being closed meanwhile.
    StvInternetRequest request;
    StvInternetTransport transport;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        InternetHandle* handle = LookupOfKind(sessionHandle, InternetHandle::Kind::Session);
        if (!handle)
            return nullptr;
        const auto* session = static_cast<Session*>(handle);
        request.agent = session->agent;
        request.accessType = session->accessType;
        request.proxy = session->proxy;
        request.proxyBypass = session->proxyBypass;
        transport = g_transport;
    }
    if (!url || !*url) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    // The lengths are all zero, so no part is stored; the call serves to validate the URL and find
    // its scheme. It sets the last error itself when it fails.
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof parts;
    if (!InternetCrackUrlA(url, 0, 0, &parts))
        return nullptr;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
        SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return nullptr;
    }
    request.url = url;
    request.flags = flags;
    // Both 0 and -1 as the length mean that the headers end at their NUL.
    if (headers)
        request.headers.assign(headers, (headersLength == 0 || headersLength == DWORD(-1)) ? std::strlen(headers)
                                                                                           : headersLength);

    auto reply = std::make_unique<Reply>();
    // Blocks until the whole reply is in memory; later reads only copy from it. On an error the
    // reply is dropped and no handle is made.
    const DWORD error = transport ? transport(request, reply->reply) : CurlTransport(request, reply->reply);
    if (error) {
        SetLastError(error);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    // The session may have been closed while the request ran.
    if (!Lookup(sessionHandle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    reply->parent = static_cast<InternetHandle*>(sessionHandle);
    // Read after the request has run, so a callback set on the session in the meantime is the one
    // that counts.
    reply->callback = reply->parent->callback;
    reply->context = context;
    reply->sent = true;
    InternetHandle* handle = reply.get();
    g_handles.emplace(handle, std::move(reply));
    return handle;
}

// Answers from the stored reply and knows three items: status code, content length and status
// text. The whole call holds g_mutex, so the reply cannot be closed while it is read.
BOOL WINAPI HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    InternetHandle* handle = LookupOfKind(request, InternetHandle::Kind::Reply);
    if (!handle)
        return FALSE;
    if (!static_cast<Reply*>(handle)->sent) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    if (!bufferLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // One value is kept per item, so any index after the first finds nothing.
    if (index && *index != 0) {
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    const StvInternetReply& reply = static_cast<Reply*>(handle)->reply;
    const bool asNumber = (infoLevel & HTTP_QUERY_FLAG_NUMBER) != 0;
    std::string text;
    ULONGLONG number = 0;
    // The flag is masked off so that the item can be matched alone; asNumber has already noted it.
    switch (infoLevel & ~DWORD(HTTP_QUERY_FLAG_NUMBER)) {
    case HTTP_QUERY_STATUS_CODE:
        number = reply.statusCode;
        text = std::to_string(number);
        break;
    case HTTP_QUERY_CONTENT_LENGTH:
        // Without this, a reply that gave no length would look like one with a length of 0.
        if (!reply.hasContentLength) {
            SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
            return FALSE;
        }
        number = reply.contentLength;
        text = std::to_string(number);
        break;
    case HTTP_QUERY_STATUS_TEXT:
        if (asNumber) {
            SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
            return FALSE;
        }
        text = reply.statusText;
        break;
    default:
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    if (asNumber) {
        // A null buffer serves to ask for the size: the call fails, and bufferLength holds what is
        // needed.
        if (!buffer || *bufferLength < sizeof(DWORD)) {
            *bufferLength = sizeof(DWORD);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        // A length past 32 bits reads as the largest DWORD.
        const DWORD value = number > 0xFFFFFFFFull ? 0xFFFFFFFFu : DWORD(number);
        std::memcpy(buffer, &value, sizeof value);
        *bufferLength = sizeof(DWORD);
        return TRUE;
    }
    // For "404" a failed call asks for 4 bytes with the NUL, while a successful one reports 3
    // without it.
    if (!buffer || *bufferLength < text.size() + 1) {
        *bufferLength = DWORD(text.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *bufferLength = DWORD(text.size());
    return TRUE;
}

// Copies the next piece of the stored body. The end is told by TRUE with a count of 0, not by a
// failure.
BOOL WINAPI InternetReadFile(HINTERNET request, LPVOID buffer, DWORD count, LPDWORD read)
{
    if (read)
        *read = 0;
    INTERNET_STATUS_CALLBACK callback = nullptr;
    DWORD_PTR context = 0;
    DWORD status = 0;
    DWORD n = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        InternetHandle* handle = LookupOfKind(request, InternetHandle::Kind::Reply);
        if (!handle)
            return FALSE;
        auto* reply = static_cast<Reply*>(handle);
        if (!reply->sent) {
            SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
            return FALSE;
        }
        if (!read || (!buffer && count > 0)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const std::string& body = reply->reply.body;
        // A body of 10 bytes read with a count of 4 gives 4, 4, 2 and 0. The first three report a
        // response received, the fourth the closed connection, and later reads report nothing.
        n = DWORD(std::min<size_t>(count, body.size() - reply->readPosition));
        if (n > 0)
            std::memcpy(buffer, body.data() + reply->readPosition, n);
        reply->readPosition += n;
        *read = n;
        if (n > 0) {
            status = INTERNET_STATUS_RESPONSE_RECEIVED;
        } else if (!reply->closedReported) {
            status = INTERNET_STATUS_CONNECTION_CLOSED;
            reply->closedReported = true;
        }
        // Copied out with the context, because another thread may close the handle once the lock
        // is gone.
        callback = reply->callback;
        context = reply->context;
    }
    // The callback may call back in: the table is not held while it runs.
    if (status && callback && context) {
        // The byte count is passed as the address of a local variable, so the callback can read it
        // only until it returns.
        if (status == INTERNET_STATUS_RESPONSE_RECEIVED)
            callback(request, context, status, &n, sizeof n);
        else
            callback(request, context, status, nullptr, 0);
    }
    return TRUE;
}

BOOL WINAPI InternetCloseHandle(HINTERNET handle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    InternetHandle* object = Lookup(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The handle and everything made from it, down to the requests of the
    // connections of a session.
    std::vector<InternetHandle*> closing{object};
    // closing grows while it is walked, hence the index in place of iterators. A handle has one
    // parent, so it is added once. For a session, its connections come first and then their
    // requests.
    for (size_t i = 0; i < closing.size(); ++i)
        for (const auto& entry : g_handles)
            if (entry.first->parent == closing[i])
                closing.push_back(entry.first);
    // Erasing waits until the search is over, because it would upset the walk through g_handles
    // and delete parents whose children are still being looked for.
    for (InternetHandle* h : closing)
        g_handles.erase(h);
    return TRUE;
}

INTERNET_STATUS_CALLBACK WINAPI InternetSetStatusCallbackA(HINTERNET handle, INTERNET_STATUS_CALLBACK callback)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    InternetHandle* object = Lookup(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INTERNET_INVALID_STATUS_CALLBACK;
    }
    // The old callback is returned so that the caller can restore it; an unknown handle gives a
    // value of its own, as null can be a genuine previous setting.
    INTERNET_STATUS_CALLBACK previous = object->callback;
    object->callback = callback;
    return previous;
}

HINTERNET WINAPI InternetConnectA(HINTERNET sessionHandle, LPCSTR server, INTERNET_PORT port, LPCSTR userName,
                                  LPCSTR password, DWORD service, DWORD, DWORD_PTR context)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    InternetHandle* session = LookupOfKind(sessionHandle, InternetHandle::Kind::Session);
    if (!session)
        return nullptr;
    // HTTP is the one service offered; any other is refused before an object is made.
    if (service != INTERNET_SERVICE_HTTP) {
        SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return nullptr;
    }
    if (!server || !*server) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    // The parent link makes closing the session close this connection too, so the pointer never
    // outlives what it points to.
    connection->parent = session;
    connection->callback = session->callback;
    connection->context = context;
    connection->server = server;
    connection->port = port;
    connection->userName = userName ? userName : "";
    connection->password = password ? password : "";
    InternetHandle* h = connection.get();
    g_handles.emplace(h, std::move(connection));
    return h;
}

HINTERNET WINAPI HttpOpenRequestA(HINTERNET connectionHandle, LPCSTR verb, LPCSTR object, LPCSTR, LPCSTR,
                                  LPCSTR*, DWORD flags, DWORD_PTR context)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    InternetHandle* connection = LookupOfKind(connectionHandle, InternetHandle::Kind::Connection);
    if (!connection)
        return nullptr;
    // A Reply with sent still false: queries and reads fail with a wrong-state error until
    // HttpSendRequestA has filled it.
    auto request = std::make_unique<Reply>();
    request->parent = connection;
    request->callback = connection->callback;
    request->context = context;
    // A null or empty verb means GET, and a null or empty object the root path.
    request->verb = verb && *verb ? verb : "GET";
    request->object = object && *object ? object : "/";
    // The object is put straight after the port in the URL, so "index.html" has to become
    // "/index.html".
    if (request->object[0] != '/')
        request->object.insert(0, 1, '/');
    request->flags = flags;
    InternetHandle* h = request.get();
    g_handles.emplace(h, std::move(request));
    return h;
}

BOOL WINAPI HttpSendRequestA(HINTERNET requestHandle, LPCSTR headers, DWORD headersLength, LPVOID body,
                             DWORD bodyLength)
{
    StvInternetRequest request;
    StvInternetTransport transport;
    INTERNET_STATUS_CALLBACK callback = nullptr;
    DWORD_PTR context = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        InternetHandle* handle = LookupOfKind(requestHandle, InternetHandle::Kind::Reply);
        if (!handle)
            return FALSE;
        auto* r = static_cast<Reply*>(handle);
        // Only requests of HttpOpenRequestA have a connection as their parent; the casts below
        // depend on this check.
        if (!r->parent || r->parent->kind != InternetHandle::Kind::Connection) {
            SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);  // a reply of InternetOpenUrlA
            return FALSE;
        }
        // A connection's parent is always a session, as InternetConnectA accepts nothing else, and
        // both are alive because closing either would have closed this request.
        const auto* connection = static_cast<const Connection*>(r->parent);
        const auto* session = static_cast<const Session*>(connection->parent);
        const bool secure = (r->flags & INTERNET_FLAG_SECURE) != 0;
        const INTERNET_PORT port =
            connection->port ? connection->port : INTERNET_PORT(secure ? INTERNET_DEFAULT_HTTPS_PORT
                                                                       : INTERNET_DEFAULT_HTTP_PORT);
        // A numeric IPv6 address goes in brackets.
        const bool bracket = connection->server.find(':') != std::string::npos && connection->server[0] != '[';
        request.url = std::string(secure ? "https://" : "http://") + (bracket ? "[" : "") + connection->server +
                      (bracket ? "]" : "") + ":" + std::to_string(port) + r->object;
        request.agent = session->agent;
        request.accessType = session->accessType;
        request.proxy = session->proxy;
        request.proxyBypass = session->proxyBypass;
        request.flags = r->flags;
        request.method = r->verb;
        request.userName = connection->userName;
        request.password = connection->password;
        callback = r->callback;
        context = r->context;
        transport = g_transport;
    }
    if (headers)
        request.headers.assign(headers, (headersLength == 0 || headersLength == DWORD(-1)) ? std::strlen(headers)
                                                                                           : headersLength);
    if (body && bodyLength)
        request.body.assign(static_cast<const char*>(body), bodyLength);
    DWORD reported = 0;
    // Keeps a running total of the bytes told so far, and counts even when there is no callback to
    // tell. It runs without g_mutex, so the callback may use the handle.
    auto report = [&](DWORD bytes) {
        reported += bytes;
        if (callback && context)
            callback(requestHandle, context, INTERNET_STATUS_REQUEST_SENT, &bytes, sizeof bytes);
    };
    request.onSent = report;

    // Filled apart from the handle's object, so a request that fails leaves an earlier reply in
    // place.
    StvInternetReply reply;
    const DWORD error = transport ? transport(request, reply) : CurlTransport(request, reply);
    if (error) {
        SetLastError(error);
        return FALSE;
    }
    // A transport that does not tell of the body as it goes has sent it all.
    if (reported < request.body.size())
        report(DWORD(request.body.size() - reported));
    std::lock_guard<std::mutex> lock(g_mutex);
    InternetHandle* handle = Lookup(requestHandle);
    if (!handle) {  // closed while the request ran
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto* r = static_cast<Reply*>(handle);
    r->reply = std::move(reply);
    // A request may be sent again, so reading starts over and the closed status can be reported
    // once more.
    r->readPosition = 0;
    r->sent = true;
    r->closedReported = false;
    return TRUE;
}

DWORD WINAPI InternetAttemptConnect(DWORD)
{
    // Tries no connection: only a state forced to offline fails, while "ask the system" counts as
    // success.
    return g_connectedState.load() == 0 ? DWORD(ERROR_INTERNET_DISCONNECTED) : DWORD(ERROR_SUCCESS);
}

BOOL WINAPI InternetGetConnectedState(LPDWORD flags, DWORD)
{
    // Read once, so that a change from another thread cannot fall between the two tests below.
    const int state = g_connectedState.load();
    const bool connected = state < 0 ? HasNetworkInterface() : state != 0;
    if (flags)
        *flags = connected ? INTERNET_CONNECTION_LAN : INTERNET_CONNECTION_OFFLINE;
    return connected ? TRUE : FALSE;
}

// Shows no dialog and answers at once as though the user had cancelled it.
DWORD WINAPI InternetErrorDlg(HWND, HINTERNET, DWORD, DWORD, LPVOID*)
{
    return ERROR_CANCELLED;
}

void StvSetInternetConnectedState(int state)
{
    // Any negative number becomes -1 and any other non-zero one becomes 1, so g_connectedState
    // holds only its three values.
    g_connectedState.store(state < 0 ? -1 : (state ? 1 : 0));
}

}  // extern "C"

StvInternetTransport StvSetInternetTransport(StvInternetTransport transport)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The previous transport goes back to the caller, who can put it back later; an empty one
    // selects libcurl again.
    StvInternetTransport previous = std::move(g_transport);
    g_transport = std::move(transport);
    return previous;
}

void StvSetInternetLibraryName(const char* name)
{
    std::lock_guard<std::mutex> lock(g_curlMutex);
    const std::string wanted = name && *name ? name : kCurlLibrary;
    // Naming the library already in use changes nothing, so it is not loaded and initialised a
    // second time.
    if (wanted == g_curlName)
        return;
    // A library loaded already stays loaded (its global state cannot be
    // undone); the next request loads the one named now.
    g_curlName = wanted;
    // Clearing the pointer is what makes LoadCurl load again. Requests under way go on with their
    // own copies of the functions, which stay valid as the old library is not closed.
    g_curlLibrary = nullptr;
    g_curlApi = {};
}
