/*
 * Downloads the body of a URL into a file through WinINet, one chunk at a time. DownloadToFile
 * deletes the old file, checks the address, opens session and request, and creates the file once
 * the reply headers pass. Its exits all answer with whether the file exists, and the handle
 * wrappers close whatever was opened.
 */
#include "velmar/util/http_download.h"

#include <memory>

#include "velmar/util/stdio_file.h"
#include "win32/winbase.h"
#include "win32/wininet.h"

namespace Tutorix {

namespace {

constexpr DWORD kChunkSize = 1024;

// A URL_COMPONENTSA with buffers of its own for every part.
class UrlBuffers {
public:
    UrlBuffers()
    {
        // The members' initialisers have run before this body, so the buffers exist when their
        // addresses are taken. The lengths go in as capacities; a successful InternetCrackUrlA
        // replaces them with the lengths of the parts.
        parts.dwStructSize = sizeof parts;
        parts.lpszScheme = scheme.get();
        parts.dwSchemeLength = kSchemeSize;
        parts.lpszHostName = host.get();
        parts.dwHostNameLength = kHostSize;
        parts.lpszUserName = user.get();
        parts.dwUserNameLength = kUserSize;
        parts.lpszPassword = password.get();
        parts.dwPasswordLength = kPasswordSize;
        parts.lpszUrlPath = path.get();
        parts.dwUrlPathLength = kPathSize;
        parts.lpszExtraInfo = extra.get();
        parts.dwExtraInfoLength = kExtraSize;
    }

    URL_COMPONENTSA parts{};

private:
    static constexpr DWORD kSchemeSize = 32;
    static constexpr DWORD kHostSize = 256;
    static constexpr DWORD kUserSize = 128;
    static constexpr DWORD kPasswordSize = 128;
    static constexpr DWORD kPathSize = 2084;
    static constexpr DWORD kExtraSize = 2048;
    std::unique_ptr<char[]> scheme{new char[kSchemeSize]()};
    std::unique_ptr<char[]> host{new char[kHostSize]()};
    std::unique_ptr<char[]> user{new char[kUserSize]()};
    std::unique_ptr<char[]> password{new char[kPasswordSize]()};
    std::unique_ptr<char[]> path{new char[kPathSize]()};
    std::unique_ptr<char[]> extra{new char[kExtraSize]()};
};

// Closes an Internet handle when it goes out of scope.
struct InternetHandleCloser {
    // unique_ptr calls this for non-null handles only, so a failed open needs no special case.
    void operator()(void* handle) const { InternetCloseHandle(handle); }
};
using InternetHandlePtr = std::unique_ptr<void, InternetHandleCloser>;

bool QueryNumber(HINTERNET request, DWORD level, DWORD& value)
{
    // With the number flag the header arrives as a DWORD instead of text, so the buffer is exactly
    // that size.
    DWORD size = sizeof value;
    return HttpQueryInfoA(request, level | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr);
}

}  // namespace

bool DownloadToFile(StdFile& file, const char* url)
{
    file.Delete();
    // Comes after the deletion, so an empty address still removes the old file.
    if (!url || !*url)
        return file.ExistsAsFile();

    UrlBuffers split;
    // Serves as a check of the address: the request below is opened with the whole url, not with
    // the split parts.
    if (!InternetCrackUrlA(url, 0, ICU_ESCAPE, &split.parts))
        return file.ExistsAsFile();

    InternetHandlePtr session(InternetOpenA(kDownloadAgentName, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session)
        return file.ExistsAsFile();
    InternetHandlePtr request(InternetOpenUrlA(session.get(), url, nullptr, 0,
                                               INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
    if (!request)
        return file.ExistsAsFile();

    DWORD status = 0;
    DWORD contentLength = 0;
    // The order matters: the file is created last, so an error page or a reply without a content
    // length leaves no file behind.
    if (QueryNumber(request.get(), HTTP_QUERY_STATUS_CODE, status) && status == HTTP_STATUS_OK &&
        QueryNumber(request.get(), HTTP_QUERY_CONTENT_LENGTH, contentLength) && file.Create()) {
        char chunk[kChunkSize];
        DWORD read = 0;
        // A successful read of 0 bytes marks the end of the body.
        while (InternetReadFile(request.get(), chunk, kChunkSize, &read) && read > 0)
            file.Write(chunk, int32_t(read));
        file.Close();
    }
    // The request belongs to the session, so it is closed first.
    request.reset();
    session.reset();
    return file.ExistsAsFile();
}

}  // namespace Tutorix
