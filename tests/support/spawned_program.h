// Programs started by tests as real processes: their standard output and
// error read through one pipe, every wait bounded by a time limit and woken
// by an event (output arriving, the process ending), never by the clock alone.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

extern char** environ;

namespace stvtest {

struct SpawnedProgram {
    pid_t pid = -1;
    int output = -1;  // the read end of the process's standard output and error
};

// This process's environment without the entries starting with one of
// `prefixes` ("DISPLAY=" and the like).
inline std::vector<std::string> EnvironmentWithout(std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool dropped = false;
        for (const char* prefix : prefixes)
            dropped = dropped || entry.rfind(prefix, 0) == 0;
        if (!dropped)
            env.push_back(entry);
    }
    return env;
}

// Starts `program` (looked up on PATH when it names no folder) with `args`
// and `env` in `folder`; pid -1 when it could not be started.
inline SpawnedProgram SpawnProgram(const std::string& program, const std::vector<std::string>& args,
                                   std::vector<std::string> env, const std::filesystem::path& folder)
{
    SpawnedProgram started;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return started;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&started.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    started.output = pipeFds[0];
    return started;
}

// The program built beside the running test binary.
inline std::filesystem::path BuiltProgram(const char* name = "StavioVistel")
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

// Readies a settings folder ($STV_CONFIG_HOME) for the program a test starts:
// the tip of the day's own "show at start-up" setting is turned off there
// (the "Tip" section's "StartUp" of the program's profile, 1 for off), so
// that no dialog waits for a person before the test speaks to the program.
// Settings already in the folder stay; false when the file cannot be written.
inline bool PrepareProgramSettings(const std::filesystem::path& settingsFolder)
{
    std::error_code error;
    std::filesystem::create_directories(settingsFolder, error);
    const std::string path = (settingsFolder / "registry.reg").string();
    FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return false;
    const char text[] = "\n[HKEY_CURRENT_USER\\Software\\Tessitron\\StavioVistel\\StavioVistel\\Tip]\n"
                        "\"StartUp\"=dword:00000001\n";
    const bool written = std::fwrite(text, 1, sizeof text - 1, file) == sizeof text - 1;
    return std::fclose(file) == 0 && written;
}

// What a spawned program has written to its pipe so far, without waiting.
inline std::string ReadWhatIsThere(int output)
{
    std::string text;
    while (output >= 0) {
        pollfd ready{output, POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = read(output, buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, size_t(got));
    }
    return text;
}

// Kills a program still running and closes its pipe.
inline void EndSpawnedProgram(SpawnedProgram& started)
{
    if (started.pid > 0 && waitpid(started.pid, nullptr, WNOHANG) == 0) {
        kill(started.pid, SIGKILL);
        waitpid(started.pid, nullptr, 0);
    }
    started.pid = -1;
    if (started.output >= 0)
        close(started.output);
    started.output = -1;
}

// The process's exit code, -1 when it did not end within the time limit or
// ended by a signal.
inline int WaitForExit(pid_t pid, int timeoutMs)
{
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd ended{pidfd, POLLIN, 0};
        const int ready = poll(&ended, 1, timeoutMs);
        close(pidfd);
        if (ready <= 0)
            return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// How a process ended: its exit code, or the signal that ended it.
struct ProcessEnding {
    bool ended = false;
    int exitCode = -1;  // when it exited
    int signal = 0;     // when a signal ended it
};

// Waits for the process to end and reaps it; `ended` false when it did not
// end within the time.
inline ProcessEnding WaitForEnding(pid_t pid, int timeoutMs)
{
    ProcessEnding ending;
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd ended{pidfd, POLLIN, 0};
        const int ready = poll(&ended, 1, timeoutMs);
        close(pidfd);
        if (ready <= 0)
            return ending;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return ending;
    ending.ended = true;
    if (WIFEXITED(status))
        ending.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        ending.signal = WTERMSIG(status);
    return ending;
}

// Milliseconds left until `deadline`, at least 0.
inline int MillisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Reads `fd` into `output` until it holds `text` (true) or the time limit
// passes or the writer closes (false).
inline bool WaitForOutput(int fd, std::string& output, const std::string& text, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (output.find(text) == std::string::npos) {
        const int left = MillisecondsLeft(deadline);
        pollfd ready{fd, POLLIN, 0};
        if (left <= 0 || poll(&ready, 1, left) <= 0)
            return false;
        char buffer[512];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        output.append(buffer, size_t(got));
    }
    return true;
}

// Reads one line from `fd` (without its line end); false at the time limit,
// or at the end of the output with nothing read.
inline bool ReadLine(int fd, std::string& line, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    line.clear();
    for (;;) {
        const int left = MillisecondsLeft(deadline);
        pollfd ready{fd, POLLIN, 0};
        if (left <= 0 || poll(&ready, 1, left) <= 0)
            return false;
        char c = 0;
        if (read(fd, &c, 1) != 1)
            return !line.empty();
        if (c == '\n')
            return true;
        line += c;
    }
}

// One headless print by the real program: its exit code, what it said and
// the PDF file it left in the print folder (empty when it left none).
struct HeadlessPrint {
    int exitCode = -1;
    std::string output;
    std::filesystem::path pdf;
};

// Runs `program` with `args` (the print switch and the document among them)
// in `workFolder` under `env` (which should not name a print folder),
// printing into `printFolder`, made when missing; waits until it says
// `waitFor` and ends.
inline HeadlessPrint PrintHeadless(const std::filesystem::path& program, const std::vector<std::string>& args,
                                   std::vector<std::string> env, const std::filesystem::path& printFolder,
                                   const std::filesystem::path& workFolder, const std::string& waitFor = "printed to",
                                   int timeoutMs = 60000)
{
    HeadlessPrint result;
    std::error_code ignored;
    std::filesystem::create_directories(printFolder, ignored);
    env.push_back("STV_PRINT_DIR=" + printFolder.string());
    bool headless = false;
    for (const std::string& entry : env)
        headless = headless || entry.rfind("STV_HEADLESS=", 0) == 0;
    if (!headless)
        env.push_back("STV_HEADLESS=1");
    SpawnedProgram run = SpawnProgram(program.string(), args, env, workFolder);
    if (run.pid <= 0)
        return result;
    WaitForOutput(run.output, result.output, waitFor, timeoutMs);
    result.exitCode = WaitForExit(run.pid, timeoutMs);
    EndSpawnedProgram(run);
    for (const auto& entry : std::filesystem::directory_iterator(printFolder, ignored)) {
        if (entry.path().extension() == ".pdf")
            result.pdf = entry.path();
    }
    return result;
}

}  // namespace stvtest
