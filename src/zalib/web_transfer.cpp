#include "zalib/web_transfer.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win32/winbase.h"
#include "win32/wininet.h"
#include "win32/winuser.h"
#include "zalib/library_loader.h"
#include "zalib/path_parts.h"
#include "zalib/system_helpers.h"
#include "zalib/url_parts.h"
#include "zalib/za_file.h"

namespace zaLib {

namespace {

constexpr const char* kNoConnectionText = "No Internet Connection Available.";
constexpr const char* kAgentPrefix = "Tutorix ";
constexpr const char* kDownloadSuffix = ".downloading";
constexpr DWORD kDownloadPiece = 4096;
constexpr DWORD kDiscardPiece = 512;
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION;
constexpr DWORD kDialogFlags =
    FLAGS_ERROR_UI_FILTER_FOR_ERRORS | FLAGS_ERROR_UI_FLAGS_CHANGE_OPTIONS | FLAGS_ERROR_UI_FLAGS_GENERATE_DATA;

// What the status callback works on: one per transfer.
struct TransferContext {
    ProgressCallback progress;
    void* context;
    bool downloading;
    bool cancelled;
    uint32_t expected;  // 0: not declared
    uint32_t transferred;
};

void Report(ProgressCallback progress, void* context, int32_t percent)
{
    if (progress)
        progress(percent, context);
}

void CALLBACK TransferStatus(HINTERNET, DWORD_PTR contextWord, DWORD status, LPVOID info, DWORD infoLength)
{
    auto* t = reinterpret_cast<TransferContext*>(contextWord);
    if (!t)
        return;
    const bool counts = (status == INTERNET_STATUS_REQUEST_SENT && !t->downloading) ||
                        (status == INTERNET_STATUS_RESPONSE_RECEIVED && t->downloading);
    if (counts) {
        if (info && infoLength >= sizeof(DWORD))
            t->transferred += *static_cast<const DWORD*>(info);
        if (t->progress && t->expected != 0) {
            // In 64 bits: 32-bit products wrap once about 42 MB have moved.
            uint64_t percent = uint64_t(t->transferred) * 100u / t->expected;
            if (percent > 100)
                percent = 100;
            const bool goOn = t->progress(int32_t(percent), t->context);
            if (t->downloading && !goOn)
                t->cancelled = true;
        }
    } else if (status == INTERNET_STATUS_CONNECTION_CLOSED) {
        Report(t->progress, t->context, 100);
    }
}

// The running program's file name without folder and extension.
CharString ProgramTitle()
{
    char path[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return CharString();
    return GetBaseName(CharString(path));
}

// False (after the message, unless quiet) when no connection can be made.
bool AttemptConnect(bool quiet)
{
    if (InternetAttemptConnect(0) == ERROR_SUCCESS)
        return true;
    if (!quiet)
        ShowMessage(kNoConnectionText, ProgramTitle().GetText(), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// The send errors a certificate or password dialog may settle.
bool IsDialogError(DWORD error)
{
    switch (error) {
    case ERROR_INTERNET_INCORRECT_PASSWORD:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_HTTP_TO_HTTPS_ON_REDIR:
    case ERROR_INTERNET_HTTPS_HTTP_SUBMIT_REDIR:
    case ERROR_INTERNET_INVALID_CA:
        return true;
    default:
        return false;
    }
}

// Sends, showing the system's dialog for the errors it may settle and sending
// again when it says so. False when the request did not go.
bool SendRequest(HINTERNET request, void* body, DWORD bodyLength)
{
    for (;;) {
        if (HttpSendRequestA(request, nullptr, 0, body, bodyLength))
            return true;
        const DWORD error = GetLastError();
        if (!IsDialogError(error))
            return false;
        if (InternetErrorDlg(GetForegroundWindow(), request, error, kDialogFlags, nullptr) !=
            ERROR_INTERNET_FORCE_RETRY)
            return false;
    }
}

bool QueryNumber(HINTERNET request, DWORD level, DWORD& value)
{
    DWORD length = sizeof value;
    return HttpQueryInfoA(request, level | HTTP_QUERY_FLAG_NUMBER, &value, &length, nullptr) != FALSE;
}

// The handles one transfer opens, closed in reverse at its end.
struct Handles {
    HINTERNET internet = nullptr;
    HINTERNET connection = nullptr;
    HINTERNET request = nullptr;
    ~Handles()
    {
        if (request)
            InternetCloseHandle(request);
        if (connection)
            InternetCloseHandle(connection);
        if (internet)
            InternetCloseHandle(internet);
    }
};

// Opens the session and the connection to the URL's server; the service
// follows the scheme. False when any step fails (the caller reports it).
bool OpenConnection(const char* agent, TransferContext& transfer, const UrlParts& parts, Handles& handles)
{
    handles.internet = InternetOpenA(agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!handles.internet)
        return false;
    InternetSetStatusCallbackA(handles.internet, TransferStatus);
    const URL_COMPONENTSA& p = parts.Parts();
    DWORD service = 0;
    switch (p.nScheme) {
    case INTERNET_SCHEME_FTP:
        service = INTERNET_SERVICE_FTP;
        break;
    case INTERNET_SCHEME_HTTP:
    case INTERNET_SCHEME_HTTPS:
        service = INTERNET_SERVICE_HTTP;
        break;
    default:
        return false;
    }
    handles.connection = InternetConnectA(handles.internet, p.lpszHostName, p.nPort, p.lpszUserName,
                                          p.lpszPassword, service, 0, reinterpret_cast<DWORD_PTR>(&transfer));
    return handles.connection != nullptr;
}

DWORD RequestFlags(const UrlParts& parts)
{
    return parts.Parts().nScheme == INTERNET_SCHEME_HTTPS ? (kRequestFlags | INTERNET_FLAG_SECURE) : kRequestFlags;
}

// Reads the body into the temporary file. kWebDone, kWebCancelled or kWebFailed.
int32_t ReceiveBody(HINTERNET request, zaFile& temp, TransferContext& transfer)
{
    if (!temp.Create(-1))
        return kWebFailed;
    DWORD declared = 0;
    if (!QueryNumber(request, HTTP_QUERY_CONTENT_LENGTH, declared))
        declared = 0;
    transfer.expected = declared;
    std::vector<char> piece(kDownloadPiece);
    uint32_t received = 0;
    bool written = true;
    for (;;) {
        DWORD got = 0;
        if (!InternetReadFile(request, piece.data(), kDownloadPiece, &got) || got == 0)
            break;
        // A piece the disk does not take fails the download (a full disk
        // must not pass for a whole file).
        if (temp.Write(piece.data(), int32_t(got)) != int32_t(got)) {
            written = false;
            break;
        }
        received += got;
        if (transfer.cancelled)
            break;
    }
    written = temp.Flush() && written;
    written = temp.Close() && written;
    if (transfer.cancelled)
        return kWebCancelled;
    if (!written || received < declared)
        return kWebFailed;
    return kWebDone;
}

// The temporary file beside the destination that a download writes.
zaFile TemporaryBeside(const zaFile& destination)
{
    const CharString path = destination.GetPath();
    const CharString folder = GetFolderPart(path);
    const CharString name = GetNamePart(path) + kDownloadSuffix;
    return folder.IsEmpty() ? zaFile(name) : zaFile(zaFile(folder), name);
}

// Steps of a download on the calling thread.
int32_t Download(const zaFile& destination, ProgressCallback progress, const WebRequest& request)
{
    const char* agent = request.agent ? request.agent : DefaultAgentText();
    if (request.url.IsEmpty())
        return kWebFailed;
    Report(progress, request.context, 0);
    UrlParts parts;
    if (!InternetCrackUrlA(request.url.GetText(), 0, 0, parts.Get()))
        return kWebFailed;
    if (!AttemptConnect(request.quiet))
        return kWebFailed;
    TransferContext transfer{progress, request.context, true, false, 0, 0};
    Handles handles;
    if (!OpenConnection(agent, transfer, parts, handles))
        return kWebFailed;
    const URL_COMPONENTSA& p = parts.Parts();
    const std::string object = std::string(p.lpszUrlPath) + p.lpszExtraInfo;
    handles.request = HttpOpenRequestA(handles.connection, "GET", object.c_str(), nullptr, nullptr, nullptr,
                                       RequestFlags(parts), reinterpret_cast<DWORD_PTR>(&transfer));
    if (!handles.request || !SendRequest(handles.request, nullptr, 0))
        return kWebFailed;
    DWORD status = 0;
    if (!QueryNumber(handles.request, HTTP_QUERY_STATUS_CODE, status) || status != HTTP_STATUS_OK)
        return kWebFailed;
    // A memory file has no disk to lose: it takes the bytes itself.
    const bool inPlace = destination.GetKind() == kFileKindMemory;
    zaFile target = inPlace ? destination : TemporaryBeside(destination);
    const int32_t result = ReceiveBody(handles.request, target, transfer);
    if (inPlace)
        return result;
    if (result == kWebDone &&
        MoveFileExA(target.GetPath().GetText(), destination.GetPath().GetText(), MOVEFILE_REPLACE_EXISTING))
        return kWebDone;
    target.Delete();
    return result == kWebDone ? kWebFailed : result;
}

// A download, its final report, and the rule that a download that did not
// succeed leaves no destination file.
int32_t DownloadAndReport(const zaFile& destination, ProgressCallback progress, const WebRequest& request)
{
    const int32_t result = Download(destination, progress, request);
    if (result != kWebDone) {
        zaFile gone(destination);
        gone.Delete();
    }
    Report(progress, request.context, result == kWebDone ? 100 : -1);
    return result;
}

// The worker's own copies, kept alive by whichever of the two threads ends last.
struct WorkerJob {
    zaFile file;
    ProgressCallback progress;
    WebRequest request;
    std::string agent;
    int32_t result = kWebFailed;
};

unsigned WINAPI RunWorker(void* argument)
{
    std::unique_ptr<std::shared_ptr<WorkerJob>> hold(static_cast<std::shared_ptr<WorkerJob>*>(argument));
    WorkerJob& job = **hold;
    job.result = DownloadAndReport(job.file, job.progress, job.request);
    return 0;
}

int32_t DownloadOnWorker(const zaFile& destination, ProgressCallback progress, const WebRequest& request)
{
    auto job = std::make_shared<WorkerJob>();
    job->file = destination;
    job->progress = progress;
    job->request = request;
    if (request.agent) {
        job->agent = request.agent;
        job->request.agent = job->agent.c_str();
    }
    job->request.useWorker = false;
    auto* handOver = new std::shared_ptr<WorkerJob>(job);
    unsigned id = 0;
    const uintptr_t thread = _beginthreadex(nullptr, 0, RunWorker, handOver, 0, &id);
    if (!thread) {
        delete handOver;
        return kWebWorkerNotStarted;
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(thread);
    const DWORD waited = WaitForSingleObject(handle, kWebWorkerWaitMs);
    CloseHandle(handle);
    if (waited != WAIT_OBJECT_0)
        return kWebWorkerTimedOut;
    return job->result;
}

int32_t Upload(const zaFile& source, ProgressCallback progress, const WebRequest& request)
{
    const char* agent = request.agent ? request.agent : DefaultAgentText();
    if (request.url.IsEmpty())
        return kWebFailed;
    Report(progress, request.context, 0);
    UrlParts parts;
    if (!InternetCrackUrlA(request.url.GetText(), 0, 0, parts.Get()))
        return kWebFailed;
    if (!AttemptConnect(request.quiet))
        return kWebFailed;
    zaFile file(source);
    if (!file.OpenRead(-1))
        return kWebFailed;
    const int32_t size = file.GetSize();
    file.Close();
    if (size < 0)
        return kWebFailed;
    TransferContext transfer{progress, request.context, false, false, uint32_t(size), 0};
    Handles handles;
    if (!OpenConnection(agent, transfer, parts, handles))
        return kWebFailed;
    handles.request = HttpOpenRequestA(handles.connection, "PUT", parts.Parts().lpszUrlPath, nullptr, nullptr,
                                       nullptr, RequestFlags(parts), reinterpret_cast<DWORD_PTR>(&transfer));
    if (!handles.request)
        return kWebFailed;
    std::vector<char> bytes(size_t(size) + 1);
    if (!file.OpenRead(-1))
        return kWebFailed;
    const int32_t got = size > 0 ? file.Read(bytes.data(), size) : 0;
    file.Close();
    if (got != size)
        return kWebFailed;
    for (;;) {
        if (!SendRequest(handles.request, bytes.data(), DWORD(size)))
            return kWebFailed;
        DWORD status = 0;
        if (!QueryNumber(handles.request, HTTP_QUERY_STATUS_CODE, status))
            return kWebFailed;
        if (status != HTTP_STATUS_DENIED && status != HTTP_STATUS_PROXY_AUTH_REQ)
            return kWebDone;
        char discard[kDiscardPiece];
        DWORD read = 0;
        while (InternetReadFile(handles.request, discard, kDiscardPiece, &read) && read > 0) {
        }
        if (InternetErrorDlg(GetForegroundWindow(), handles.request, ERROR_INTERNET_INCORRECT_PASSWORD, kDialogFlags,
                             nullptr) != ERROR_INTERNET_FORCE_RETRY)
            return kWebFailed;
    }
}

}  // namespace

int32_t WebDownload(const zaFile& file, ProgressCallback progress, const WebRequest& request)
{
    if (request.useWorker)
        return DownloadOnWorker(file, progress, request);
    return DownloadAndReport(file, progress, request);
}

int32_t WebUpload(const zaFile& file, ProgressCallback progress, const WebRequest& request)
{
    const int32_t result = Upload(file, progress, request);
    Report(progress, request.context, result == kWebDone ? 100 : -1);
    return result;
}

bool IsInternetConnected()
{
    DWORD flags = 0;
    return InternetGetConnectedState(&flags, 0) != FALSE;
}

const char* DefaultAgentText()
{
    static std::once_flag once;
    static std::string agent;
    std::call_once(once, [] { agent = std::string(kAgentPrefix) + GetOSDescription().GetText(); });
    return agent.c_str();
}

}  // namespace zaLib
