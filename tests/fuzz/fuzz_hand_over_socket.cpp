// The hand-over socket of a window shared with other processes (a second
// start of the program hands its command line to the first this way): any
// bytes sent to the socket as one connection. The listener reads the block's
// header and bytes and hands a whole block to the window as WM_COPYDATA,
// which answers on the same connection; a short, damaged or oversized block
// is dropped with its connection and never reaches the window. A block that
// arrives carries exactly the bytes that were sent behind its header.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "win32/path_map.h"
#include "win32/winuser.h"

namespace {

constexpr char kSharedClass[] = "StvFuzzHandOver";
constexpr size_t kHeaderSize = 24;
constexpr LRESULT kAnswer = 0x5354;

// What the window was handed last.
struct Delivery {
    bool arrived = false;
    std::vector<uint8_t> bytes;
    ULONG_PTR word = 0;
};
Delivery& LastDelivery()
{
    static Delivery delivery;
    return delivery;
}

LRESULT CALLBACK SharedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!data || (data->cbData && !data->lpData))
            __builtin_trap();
        Delivery& delivery = LastDelivery();
        delivery.arrived = true;
        delivery.word = data->dwData;
        const auto* bytes = static_cast<const uint8_t*>(data->lpData);
        delivery.bytes.assign(bytes, bytes + data->cbData);
        return kAnswer;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The shared window, made once per process with its socket in a runtime
// folder of the process's own.
std::string SocketPath()
{
    static const std::string path = [] {
        const std::string runtime = stv_fuzz::ProcessFolder() + "runtime";
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        WNDCLASSA record{};
        record.lpfnWndProc = SharedWindowProc;
        record.lpszClassName = kSharedClass;
        if (!RegisterClassA(&record))
            return std::string();
        HWND window = CreateWindowExA(0, kSharedClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                      nullptr);
        if (!window || !StvShareWindowWithOtherProcesses(window))
            return std::string();
        return StvRuntimeFolder() + "/" + kSharedClass + ".window";
    }();
    return path;
}

int Connect(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends everything the socket takes; a listener that drops the connection
// early ends the sending.
void SendAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        data += sent;
        size -= size_t(sent);
    }
}

uint32_t Little32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = SocketPath();
    if (path.empty())
        return 0;
    const int fd = Connect(path);
    if (fd < 0)
        return 0;
    LastDelivery() = Delivery();
    SendAll(fd, data, size);
    shutdown(fd, SHUT_WR);
    // The window's messages are handled here until the listener answers or
    // drops the connection; the listener gives up on a block cut short as
    // soon as the sending side has closed, so this never waits long.
    int64_t answer = 0;
    size_t answered = 0;
    bool closed = false;
    // The listener's thread answers within microseconds: a short spin
    // first, then waits of a millisecond.
    for (int spins = 0; !closed; ++spins) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, spins < 1000 ? 0 : 1) <= 0)
            continue;
        const ssize_t got = recv(fd, reinterpret_cast<char*>(&answer) + answered, sizeof answer - answered, 0);
        if (got <= 0)
            closed = true;
        else
            answered += size_t(got);
    }
    close(fd);
    const Delivery& delivery = LastDelivery();
    if (!delivery.arrived) {
        if (answered != 0)
            __builtin_trap();  // an answer for a block the window never had
        return 0;
    }
    // A block that arrived is the whole header and exactly its bytes.
    if (size < kHeaderSize || answered != sizeof answer || answer != kAnswer)
        __builtin_trap();
    const uint32_t count = Little32(data + 4);
    if (delivery.bytes.size() != count || size < kHeaderSize + count ||
        (count > 0 && std::memcmp(delivery.bytes.data(), data + kHeaderSize, count) != 0))
        __builtin_trap();
    return 0;
}
