// SIGINT and SIGTERM become a WM_CLOSE posted to one window, so that a
// program ended from outside closes the way its user would close it. The
// handler only writes a byte to a pipe (all a signal handler may safely do);
// a watcher thread posts the message. A program too busy to take its close
// (a long open, a loop) would otherwise outlast every Ctrl-C: asked again
// while the last close still waits, it ends at once.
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

void OnTerminationSignal(int signal)
{
    const int saved = errno;
    const char note = char(signal);
    if (write(g_signalPipe[1], &note, 1) < 0) {
        // A full pipe already holds a close that is on its way.
    }
    errno = saved;
}

// Ends the process by the signal, as it would have ended without a handler
// (the shell sees the signal in the exit status).
[[noreturn]] void EndAtOnce(char note)
{
    const int signal = note == SIGINT ? SIGINT : SIGTERM;
    static const char kSaid[] = "StavioVistel: asked again to end while busy: ending at once.\n";
    if (write(STDERR_FILENO, kSaid, sizeof kSaid - 1) < 0) {
        // Nothing more to tell.
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
    _exit(128 + signal);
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
        if (HWND window = g_closedWindow.load()) {
            if (StvIsMessageWaiting(window, WM_CLOSE))
                EndAtOnce(note);
            PostMessageA(window, WM_CLOSE, 0, 0);
        } else if (g_closePending.exchange(true)) {
            EndAtOnce(note);
        }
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
