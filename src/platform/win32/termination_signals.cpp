// SIGINT and SIGTERM become a WM_CLOSE posted to one window, so that a
// program ended from outside closes the way its user would close it. The
// handler only writes a byte to a pipe (all a signal handler may safely do);
// a watcher thread posts the message.
#include "win32/winuser.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace {

int g_signalPipe[2] = {-1, -1};
std::atomic<HWND> g_closedWindow{nullptr};
// A signal that came while no window was named: its close is posted as soon
// as one is.
std::atomic<bool> g_closePending{false};

void OnTerminationSignal(int)
{
    const int saved = errno;
    const char note = 1;
    if (write(g_signalPipe[1], &note, 1) < 0) {
        // A full pipe already holds a close that is on its way.
    }
    errno = saved;
}

void WatchSignals()
{
    for (;;) {
        char note = 0;
        const ssize_t got = read(g_signalPipe[0], &note, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        if (HWND window = g_closedWindow.load())
            PostMessageA(window, WM_CLOSE, 0, 0);
        else
            g_closePending.store(true);
    }
}

}  // namespace

extern "C" {

BOOL StvCloseWindowOnTerminationSignals(HWND window)
{
    g_closedWindow.store(window);
    if (window && g_closePending.exchange(false))
        PostMessageA(window, WM_CLOSE, 0, 0);
    if (g_signalPipe[0] >= 0)
        return TRUE;
    if (pipe2(g_signalPipe, O_CLOEXEC) != 0)
        return FALSE;
    std::thread(WatchSignals).detach();
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return TRUE;
}

}  // extern "C"
