// SIGINT closes the named window as its user would; SIGTERM and SIGHUP tell
// it that the session ends, and the program ends by the signal once it has
// kept what it must. A program too busy to take its message ends at once
// when asked a second time. Each case runs in a child process of its own,
// which the signals end.
#include "win32/windows.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace termination_signals_test {

namespace {

int g_tell = -1;
int g_closes = 0;

// Waits for one byte from the child, up to ten seconds.
char Heard(int from)
{
    pollfd ready{from, POLLIN, 0};
    char byte = 0;
    if (poll(&ready, 1, 10000) != 1 || read(from, &byte, 1) != 1)
        return 0;
    return byte;
}

// How the child ended: its exit code, or 1000 + the signal that ended it,
// -1 when it did not end within ten seconds (then it is killed).
int Ending(pid_t child)
{
    for (int i = 0; i < 1000; ++i) {
        int status = 0;
        const pid_t got = waitpid(child, &status, WNOHANG);
        if (got == child)
            return WIFSIGNALED(status) ? 1000 + WTERMSIG(status) : WEXITSTATUS(status);
        pollfd none{-1, 0, 0};
        poll(&none, 0, 10);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

HWND MakeWindow(WNDPROC proc)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = "StvTerminationSignalsTest";
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "closed by signals", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                           nullptr, nullptr, nullptr);
}

LRESULT CALLBACK CountingClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CLOSE)
        return DefWindowProcA(window, message, wParam, lParam);
    ++g_closes;
    const char told = 'c';
    if (write(g_tell, &told, 1) != 1)
        std::_Exit(4);
    if (g_closes == 2)
        PostQuitMessage(0);
    return 0;
}

// Tells of the session's end and of the signal the platform names for it,
// then ends by that signal, as the program does once it has kept its work.
LRESULT CALLBACK EndingSession(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_ENDSESSION)
        return DefWindowProcA(window, message, wParam, lParam);
    const char told[2] = {wParam ? 'e' : 'q', char(StvEndingSignal())};
    if (write(g_tell, told, 2) != 2)
        std::_Exit(4);
    StvEndBySignal(StvEndingSignal());
}

}  // namespace

TEST(TerminationSignals, AProgramTakingItsMessagesClosesOnceForEachInterrupt)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        g_tell = pipeEnds[1];
        const HWND window = MakeWindow(CountingClose);
        if (!window || !StvCloseWindowOnTerminationSignals(window))
            std::_Exit(3);
        if (write(g_tell, "r", 1) != 1)
            std::_Exit(4);
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0)
            DispatchMessageA(&message);
        std::_Exit(g_closes == 2 ? 0 : 5);
    }
    close(pipeEnds[1]);
    EXPECT_EQ(Heard(pipeEnds[0]), 'r');
    kill(child, SIGINT);
    EXPECT_EQ(Heard(pipeEnds[0]), 'c');
    // Its first close taken, a second signal is a second close, not an end.
    kill(child, SIGINT);
    EXPECT_EQ(Heard(pipeEnds[0]), 'c');
    EXPECT_EQ(Ending(child), 0);
    close(pipeEnds[0]);
}

TEST(TerminationSignals, SigtermAndSighupEndTheSessionAndTheProgramEndsByTheSignal)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            g_tell = pipeEnds[1];
            const HWND window = MakeWindow(EndingSession);
            if (!window || !StvCloseWindowOnTerminationSignals(window))
                std::_Exit(3);
            if (write(g_tell, "r", 1) != 1)
                std::_Exit(4);
            MSG message;
            while (GetMessageA(&message, nullptr, 0, 0) > 0)
                DispatchMessageA(&message);
            std::_Exit(5);
        }
        close(pipeEnds[1]);
        EXPECT_EQ(Heard(pipeEnds[0]), 'r');
        kill(child, signal);
        EXPECT_EQ(Heard(pipeEnds[0]), 'e') << "the session ends, with no asking whether it may";
        EXPECT_EQ(Heard(pipeEnds[0]), char(signal));
        EXPECT_EQ(Ending(child), 1000 + signal);
        close(pipeEnds[0]);
    }
}

TEST(TerminationSignals, AHangUpIgnoredByWhoeverStartedTheProgramStaysIgnored)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As nohup starts it.
        signal(SIGHUP, SIG_IGN);
        g_tell = pipeEnds[1];
        const HWND window = MakeWindow(EndingSession);
        if (!window || !StvCloseWindowOnTerminationSignals(window))
            std::_Exit(3);
        raise(SIGHUP);
        if (write(g_tell, "r", 1) != 1)
            std::_Exit(4);
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0)
            DispatchMessageA(&message);
        std::_Exit(5);
    }
    close(pipeEnds[1]);
    EXPECT_EQ(Heard(pipeEnds[0]), 'r');
    // The hang-up did nothing; SIGTERM still ends the session.
    kill(child, SIGTERM);
    EXPECT_EQ(Heard(pipeEnds[0]), 'e');
    EXPECT_EQ(Heard(pipeEnds[0]), char(SIGTERM)) << "the hang-up posted nothing before it";
    EXPECT_EQ(Ending(child), 1000 + SIGTERM);
    close(pipeEnds[0]);
}

TEST(TerminationSignals, ABusyProgramAskedAgainWhileItsCloseWaitsEndsByTheSignal)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const UINT posted = signal == SIGINT ? WM_CLOSE : WM_ENDSESSION;
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const HWND window = MakeWindow(DefWindowProcA);
            if (!window || !StvCloseWindowOnTerminationSignals(window))
                std::_Exit(3);
            if (write(pipeEnds[1], "r", 1) != 1)
                std::_Exit(4);
            // Busy, taking no message: it only notes that its close came.
            bool told = false;
            for (;;) {
                if (!told && StvIsMessageWaiting(window, posted)) {
                    told = write(pipeEnds[1], "w", 1) == 1;
                }
            }
        }
        close(pipeEnds[1]);
        EXPECT_EQ(Heard(pipeEnds[0]), 'r');
        kill(child, signal);
        EXPECT_EQ(Heard(pipeEnds[0]), 'w') << "the first signal posts its message";
        kill(child, signal);
        EXPECT_EQ(Ending(child), 1000 + signal);
        close(pipeEnds[0]);
    }
}

TEST(TerminationSignals, AMessageWaitsUntilItsWindowsThreadTakesIt)
{
    const HWND window = MakeWindow(DefWindowProcA);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(StvIsMessageWaiting(window, WM_CLOSE));
    ASSERT_TRUE(PostMessageA(window, WM_CLOSE, 0, 0));
    EXPECT_TRUE(StvIsMessageWaiting(window, WM_CLOSE));
    EXPECT_FALSE(StvIsMessageWaiting(window, WM_USER));
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_FALSE(StvIsMessageWaiting(window, WM_CLOSE));
    DestroyWindow(window);
    EXPECT_FALSE(StvIsMessageWaiting(window, WM_CLOSE)) << "a window that is gone has nothing waiting";
}

}  // namespace termination_signals_test
