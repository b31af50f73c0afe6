// Signals that end the program from outside become messages to one window,
// taken by its event loop. SIGINT (Ctrl-C in the terminal that started it)
// is a WM_CLOSE: a person is there, and the program closes the way its user
// would close it. SIGTERM and SIGHUP (the session ending, `kill`, the
// terminal gone) and the screen's connection closing are a WM_ENDSESSION:
// nobody will answer a question, so the program keeps what it must and ends.
// The handler only writes a byte to a pipe (all a signal handler may safely
// do); a watcher thread posts the message. A program too busy to take its
// message (a long open, a loop) would otherwise outlast every signal: asked
// again while the last message still waits, it ends at once.
#include "win32/winuser.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>

namespace {

int g_signalPipe[2] = {-1, -1};
std::atomic<HWND> g_closedWindow{nullptr};
// A signal that came while no window was named: its message is posted as
// soon as one is.
std::atomic<int> g_pendingSignal{0};
// The signal whose WM_ENDSESSION was posted last.
std::atomic<int> g_endingSignal{0};

void OnTerminationSignal(int signal)
{
    const int saved = errno;
    const char note = char(signal);
    if (write(g_signalPipe[1], &note, 1) < 0) {
        // A full pipe already holds a message that is on its way.
    }
    errno = saved;
}

bool EndsTheSession(int signal)
{
    return signal != SIGINT;
}

UINT MessageFor(int signal)
{
    return EndsTheSession(signal) ? WM_ENDSESSION : WM_CLOSE;
}

// Posts the signal's message; false when the one an earlier signal posted
// still waits untaken (the window's thread is busy).
bool Post(HWND window, int signal)
{
    if (StvIsMessageWaiting(window, WM_CLOSE) || StvIsMessageWaiting(window, WM_ENDSESSION))
        return false;
    if (EndsTheSession(signal))
        g_endingSignal.store(signal);
    // wParam TRUE: the session does end, there is no asking whether it may.
    const UINT message = MessageFor(signal);
    PostMessageA(window, message, message == WM_ENDSESSION ? TRUE : 0, 0);
    return true;
}

[[noreturn]] void EndAtOnce(int signal)
{
    static const char kSaid[] = "StavioVistel: asked again to end while busy: ending at once.\n";
    if (write(STDERR_FILENO, kSaid, sizeof kSaid - 1) < 0) {
        // Nothing more to tell.
    }
    StvEndBySignal(signal);
}

void Deliver(int signal)
{
    if (HWND window = g_closedWindow.load()) {
        if (!Post(window, signal))
            EndAtOnce(signal);
    } else {
        int none = 0;
        if (!g_pendingSignal.compare_exchange_strong(none, signal))
            EndAtOnce(signal);
    }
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
        Deliver(int(note));
    }
}

bool StartWatching()
{
    if (g_signalPipe[0] >= 0)
        return true;
    if (pipe2(g_signalPipe, O_CLOEXEC) != 0)
        return false;
    std::thread(WatchSignals).detach();
    return true;
}

}  // namespace

extern "C" {

BOOL StvCloseWindowOnTerminationSignals(HWND window)
{
    g_closedWindow.store(window);
    if (window) {
        if (const int pending = g_pendingSignal.exchange(0))
            Post(window, pending);
    }
    if (!StartWatching())
        return FALSE;
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A hang-up ignored by whoever started the program (nohup) stays
    // ignored: the program was asked to outlive its terminal.
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) != 0 || hangUp.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &action, nullptr);
    return TRUE;
}

void StvEndSessionAsIfSignalled(int signal)
{
    // Called on the thread whose connection was lost, not in a signal
    // handler: the pipe keeps the order with signals that came meanwhile.
    const char note = char(signal);
    if (!StartWatching() || write(g_signalPipe[1], &note, 1) != 1)
        Deliver(signal);
}

int StvEndingSignal()
{
    return g_endingSignal.load();
}

void StvEndBySignal(int signal)
{
    std::fflush(nullptr);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    // A signal that does not end a process by default still ends this one,
    // with the status a shell gives a process the signal ended.
    _exit(128 + signal);
}

}  // extern "C"
