// An X server of a test's own: Xvfb started with -displayfd (it says its
// display number once it listens) and ended with the test. Every wait is
// bounded and woken by the server's answer.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/spawned_program.h"

namespace stvtest {

// Whether a program of that name lies on PATH.
inline bool OnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Runs xdotool with `env` in `folder` to its end and answers its output
// lines; each read and the wait for its end are bounded by the time limit.
inline std::vector<std::string> RunXdotool(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                           const std::filesystem::path& folder, int timeoutMs = 30000)
{
    SpawnedProgram run = SpawnProgram("xdotool", args, env, folder);
    std::vector<std::string> lines;
    std::string line;
    while (run.output >= 0 && ReadLine(run.output, line, timeoutMs))
        lines.push_back(line);
    WaitForExit(run.pid, timeoutMs);
    EndSpawnedProgram(run);
    return lines;
}

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer() { Stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts a server with one screen of that size ("1280x1024x24"); false
    // when it did not say its display within the time limit.
    bool Start(const std::string& screen, int timeoutMs)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Without key repeat: on a busy machine xdotool's release of a key
        // may come later than the repeat delay, and "stv" arrives as "sttttv".
        std::vector<std::string> args{"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten",
                                      "tcp", "-r", "-ardelay", "60000"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            m_pid = -1;
            close(fds[0]);
            return false;
        }
        std::string number;
        const bool said = ReadLine(fds[0], number, timeoutMs);
        close(fds[0]);
        if (!said)
            return false;
        m_display = ":" + number;
        return true;
    }

    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            // A server that has not gone a few seconds after the signal
            // (seen once: asleep in its event wait with the signal taken)
            // would hold the test in its teardown until ctest's limit.
            if (!EndsWithin(m_pid, 5000))
                kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

    const std::string& Display() const { return m_display; }

private:
    // Whether the process ended within the time, without reaping it.
    static bool EndsWithin(pid_t pid, int timeoutMs)
    {
        const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
        if (pidfd < 0)
            return true;  // no way to wait with a limit: the plain wait follows
        pollfd ended{pidfd, POLLIN, 0};
        const bool gone = poll(&ended, 1, timeoutMs) > 0;
        close(pidfd);
        return gone;
    }

    pid_t m_pid = -1;
    std::string m_display;
};

}  // namespace stvtest
