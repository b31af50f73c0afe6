// WM_COPYDATA between processes. A window that is shared listens on a Unix
// socket named after its class in the runtime folder; FindWindowA in another
// process that finds no window of that class of its own reaches the socket
// through a stand-in window, whose WM_COPYDATA sends the block as bytes (never
// as a pointer) and waits for the answer. On the listening side a thread takes
// each block and posts it to the shared window's queue; the block becomes a
// WM_COPYDATA when the window's thread dispatches it, and the window's answer
// goes back once the message has been handled.
#include "win32/path_map.h"
#include "win32/user_internal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kCopyDataMagic = 0x44435453;  // "STCD"
// A block larger than this is refused: the program sends command lines.
constexpr uint32_t kMostCopyDataBytes = 1u << 20;
// How long the sending side waits for the answer: as long as the receiver
// takes, but not for ever when it has hung.
constexpr int kAnswerWaitMs = 120000;
constexpr int kReadWaitMs = 10000;

struct CopyDataHeader {
    uint32_t magic;
    uint32_t byteCount;
    uint64_t wParam;
    uint64_t dataWord;
};
static_assert(sizeof(CopyDataHeader) == 24);

std::string SocketPathOf(const std::string& className)
{
    std::string name;
    for (char c : className)
        name += (c == '/' || c == '\\') ? '_' : c;
    return StvRuntimeFolder() + "/" + name + ".window";
}

bool FillAddress(const std::string& path, sockaddr_un* address)
{
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

int ConnectTo(const std::string& path)
{
    sockaddr_un address;
    if (!FillAddress(path, &address))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = send(fd, at, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        size -= size_t(written);
    }
    return true;
}

// Reads exactly `size` bytes, each wait for more at most `waitMs`.
bool ReadAll(int fd, void* data, size_t size, int waitMs)
{
    char* at = static_cast<char*>(data);
    while (size > 0) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, waitMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return false;
        const ssize_t got = recv(fd, at, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        size -= size_t(got);
    }
    return true;
}

// ---- The listening side ----

struct PendingCopy {
    int connection = -1;
    uint64_t wParam = 0;
    uint64_t dataWord = 0;
    std::vector<char> bytes;
};

struct SharedWindow {
    std::string path;
    int listener = -1;
    int stopWrite = -1;
};

std::mutex& SharingLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

std::map<HWND, SharedWindow>& SharedWindows()
{
    static auto* windows = new std::map<HWND, SharedWindow>;
    return *windows;
}

// The private message that carries a received block to the window's thread.
constexpr UINT kCopyDataArrived = 0xBFFE;

void ListenLoop(HWND window, int listener, int stopRead)
{
    for (;;) {
        pollfd fds[2] = {{listener, POLLIN, 0}, {stopRead, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents)
            break;
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        CopyDataHeader header{};
        auto pending = std::make_unique<PendingCopy>();
        if (!ReadAll(connection, &header, sizeof header, kReadWaitMs) || header.magic != kCopyDataMagic ||
            header.byteCount > kMostCopyDataBytes) {
            close(connection);
            continue;
        }
        pending->bytes.resize(header.byteCount);
        if (header.byteCount && !ReadAll(connection, pending->bytes.data(), header.byteCount, kReadWaitMs)) {
            close(connection);
            continue;
        }
        pending->connection = connection;
        pending->wParam = header.wParam;
        pending->dataWord = header.dataWord;
        PendingCopy* handed = pending.release();
        if (!PostMessageA(window, kCopyDataArrived, 0, reinterpret_cast<LPARAM>(handed))) {
            close(handed->connection);
            delete handed;
        }
    }
    close(listener);
    close(stopRead);
}

void StopSharing(HWND window)
{
    std::lock_guard<std::mutex> hold(SharingLock());
    auto& windows = SharedWindows();
    const auto it = windows.find(window);
    if (it == windows.end())
        return;
    unlink(it->second.path.c_str());
    const char stop = 1;
    if (write(it->second.stopWrite, &stop, 1) < 0) {
        // The loop's end of the pipe is gone only when the loop has ended.
    }
    close(it->second.stopWrite);
    windows.erase(it);
}

// ---- The sending side ----

LRESULT CALLBACK OtherProcessWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

std::map<HWND, std::string>& OtherProcessWindows()
{
    static auto* windows = new std::map<HWND, std::string>;
    return *windows;
}

HWND OtherProcessWindow(const std::string& path)
{
    std::lock_guard<std::mutex> hold(SharingLock());
    auto& windows = OtherProcessWindows();
    for (auto it = windows.begin(); it != windows.end();) {
        if (!IsWindow(it->first)) {
            it = windows.erase(it);
            continue;
        }
        if (it->second == path)
            return it->first;
        ++it;
    }
    static const ATOM cls = [] {
        WNDCLASSA record{};
        record.lpfnWndProc = OtherProcessWindowProc;
        record.lpszClassName = "StvWindowOfOtherProcess";
        return RegisterClassA(&record);
    }();
    if (!cls)
        return nullptr;
    HWND window = CreateWindowExA(0, "StvWindowOfOtherProcess", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  nullptr, nullptr);
    if (window)
        windows[window] = path;
    return window;
}

LRESULT SendToOtherProcess(const std::string& path, WPARAM wParam, const COPYDATASTRUCT* data)
{
    if (!data || data->cbData > kMostCopyDataBytes || (data->cbData && !data->lpData))
        return 0;
    const int fd = ConnectTo(path);
    if (fd < 0)
        return 0;
    const CopyDataHeader header{kCopyDataMagic, data->cbData, uint64_t(wParam), uint64_t(data->dwData)};
    int64_t answer = 0;
    const bool ok = WriteAll(fd, &header, sizeof header) &&
                    (data->cbData == 0 || WriteAll(fd, data->lpData, data->cbData)) &&
                    ReadAll(fd, &answer, sizeof answer, kAnswerWaitMs);
    close(fd);
    return ok ? LRESULT(answer) : 0;
}

LRESULT CALLBACK OtherProcessWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        std::string path;
        {
            std::lock_guard<std::mutex> hold(SharingLock());
            const auto it = OtherProcessWindows().find(window);
            if (it != OtherProcessWindows().end())
                path = it->second;
        }
        return path.empty() ? 0 : SendToOtherProcess(path, wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

namespace stvuser {

bool DeliverCopyDataFromOtherProcess(const MSG* msg)
{
    if (!msg || msg->message != kCopyDataArrived || !msg->lParam)
        return false;
    std::unique_ptr<PendingCopy> pending(reinterpret_cast<PendingCopy*>(msg->lParam));
    COPYDATASTRUCT data{};
    data.dwData = ULONG_PTR(pending->dataWord);
    data.cbData = DWORD(pending->bytes.size());
    data.lpData = pending->bytes.empty() ? nullptr : pending->bytes.data();
    const int64_t answer = int64_t(SendMessageA(msg->hwnd, WM_COPYDATA, WPARAM(pending->wParam),
                                                reinterpret_cast<LPARAM>(&data)));
    WriteAll(pending->connection, &answer, sizeof answer);
    close(pending->connection);
    return true;
}

HWND FindWindowOfOtherProcess(const char* className)
{
    if (!className || reinterpret_cast<uintptr_t>(className) < 0x10000 || !className[0])
        return nullptr;
    const std::string path = SocketPathOf(className);
    const int probe = ConnectTo(path);
    if (probe < 0)
        return nullptr;
    // The listener takes the probe as a block that never comes and drops it.
    close(probe);
    return OtherProcessWindow(path);
}

}  // namespace stvuser

extern "C" {

BOOL StvShareWindowWithOtherProcesses(HWND window)
{
    char className[256] = {};
    if (!IsWindow(window) || GetClassNameA(window, className, sizeof className) <= 0)
        return FALSE;
    const std::string path = SocketPathOf(className);
    sockaddr_un address;
    if (!FillAddress(path, &address))
        return FALSE;
    // A socket that answers belongs to a running process; one that does not
    // is left over from a process that ended.
    if (const int other = ConnectTo(path); other >= 0) {
        close(other);
        return FALSE;
    }
    unlink(path.c_str());
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return FALSE;
    int stop[2];
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0 ||
        pipe2(stop, O_CLOEXEC) != 0) {
        close(listener);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> hold(SharingLock());
        SharedWindows()[window] = SharedWindow{path, listener, stop[1]};
    }
    StvSetWindowDestroyedHook(StopSharing);
    std::thread(ListenLoop, window, listener, stop[0]).detach();
    return TRUE;
}

}  // extern "C"
