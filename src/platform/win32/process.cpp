// Child processes on posix_spawn: see processthreadsapi.h.
#include "win32/processthreadsapi.h"

#include "win32/files_internal.h"
#include "win32/path_map.h"
#include "win32/process_internal.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

// Starts child programs and lets callers wait for them and read how they ended. CreateProcessA
// splits the command line, spawns the program and gives out two handles that share one
// ChildProcess. Waits and exit code queries find that object through a handle and go through Reap,
// which stores the status under the mutex. The destructor, run when the last reference goes,
// collects a finished child itself and leaves a running one to a detached thread.
extern char** environ;

namespace {

// How often a wait with a time limit looks whether the child has ended.
constexpr auto kPollStep = std::chrono::milliseconds(1);
constexpr DWORD kSignalExitBase = 128;

class ChildProcess {
public:
    explicit ChildProcess(pid_t pid) : pid(pid) {}
    ~ChildProcess()
    {
        // Nobody waits any more: a child still running is collected when it
        // ends, so it does not linger as a zombie.
        if (!Reap(false)) {
            // The thread gets a copy of the pid, because this object is gone while it still waits.
            const pid_t child = pid;
            std::thread([child] { waitpid(child, nullptr, 0); }).detach();
        }
    }

    // Whether it has ended; with `block` waits until it has.
    bool Reap(bool block)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The system hands out a child's status once, so later calls must answer from the stored
        // one and not call waitpid again.
        if (ended)
            return true;
        int status = 0;
        pid_t done;
        do {
            done = waitpid(pid, &status, block ? 0 : WNOHANG);
        } while (done < 0 && errno == EINTR);
        // With WNOHANG a running child gives 0, which is neither the pid nor an error, so the
        // answer is false.
        if (done != pid)
            return done < 0;  // an error: nothing left to wait for
        ended = true;
        // A child that returns 3 gives 3; one killed by signal 9 gives 128 + 9 = 137.
        exitCode = WIFEXITED(status) ? DWORD(WEXITSTATUS(status))
                                     : WIFSIGNALED(status) ? kSignalExitBase + DWORD(WTERMSIG(status)) : 1;
        return true;
    }

    bool Wait(DWORD milliseconds)
    {
        if (milliseconds == INFINITE)
            return Reap(true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        // The child is looked at before the clock, so a limit of 0 makes one check and returns
        // without sleeping.
        while (!Reap(false)) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(kPollStep);
        }
        return true;
    }

    // Gives what the last Reap stored and does not look at the child itself, so callers reap
    // first.
    DWORD ExitCode()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ended ? exitCode : DWORD(STILL_ACTIVE);
    }

    const pid_t pid;

private:
    std::mutex mutex;
    bool ended = false;
    DWORD exitCode = 0;
};

// The process handle and the thread handle share one child.
class ChildHandle final : public StvKernelObject {
public:
    explicit ChildHandle(std::shared_ptr<ChildProcess> child) : child(std::move(child)) {}
    const std::shared_ptr<ChildProcess> child;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A program name with a folder names a file; a bare name is looked for in PATH.
bool HasFolder(const std::string& program)
{
    return program.find_first_of("\\/:") != std::string::npos;
}

}  // namespace

// A blank line gives no arguments; otherwise the first entry is the program name, cut by simpler
// rules than the rest.
std::vector<std::string> StvSplitCommandLine(const std::string& line)
{
    std::vector<std::string> arguments;
    size_t at = 0;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (at == line.size())
        return arguments;
    // The program name: up to the closing quote or the first blank, no escapes.
    std::string program;
    if (line[at] == '"') {
        // Without a closing quote the rest of the line is the name.
        const size_t close = line.find('"', at + 1);
        program = line.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
        at = close == std::string::npos ? line.size() : close + 1;
    }
    // Text that touches the closing quote joins the name: "a b"c d gives the name a bc, then the
    // argument d.
    while (at < line.size() && !IsBlank(line[at]))
        program += line[at++];
    arguments.push_back(program);

    for (;;) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at >= line.size())
            break;
        std::string argument;
        bool quoted = false;
        while (at < line.size() && (quoted || !IsBlank(line[at]))) {
            if (line[at] == '\\') {
                size_t slashes = 0;
                while (at < line.size() && line[at] == '\\') {
                    ++slashes;
                    ++at;
                }
                if (at < line.size() && line[at] == '"') {
                    // Three backslashes and a quote give one backslash and a literal quote. Two
                    // give one backslash and leave the quote for the next round, where it opens or
                    // closes a group.
                    argument.append(slashes / 2, '\\');
                    if (slashes % 2) {
                        argument += '"';
                        ++at;
                    }
                } else {
                    argument.append(slashes, '\\');
                }
            } else if (line[at] == '"') {
                // The group stays open after a doubled quote: "a""b" gives a"b as one argument.
                if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                    argument += '"';
                    at += 2;
                } else {
                    quoted = !quoted;
                    ++at;
                }
            } else {
                argument += line[at++];
            }
        }
        // Added even when empty, so that "" on the command line passes an empty argument.
        arguments.push_back(argument);
    }
    return arguments;
}

bool StvWaitForProcess(HANDLE handle, DWORD milliseconds, DWORD* result)
{
    // The shared pointer keeps the child object alive through the wait, even if the handle is
    // closed meanwhile. For any other handle *result stays untouched.
    const std::shared_ptr<ChildHandle> child = StvFindKernelObjectOf<ChildHandle>(handle);
    if (!child)
        return false;
    *result = child->child->Wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    return true;
}

extern "C" {

BOOL WINAPI CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                           BOOL, DWORD, LPVOID, LPCSTR currentDirectory, LPSTARTUPINFOA,
                           LPPROCESS_INFORMATION information)
{
    std::vector<std::string> arguments = StvSplitCommandLine(commandLine ? commandLine : "");
    std::string program = applicationName ? applicationName : (arguments.empty() ? "" : arguments[0]);
    if (program.empty() || !information) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The child still needs an argv[0] when only an application name was given.
    if (arguments.empty())
        arguments.push_back(program);
    if (HasFolder(program))
        program = StvPosixPathFromAnsi(program.c_str());

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A bare drive ("C:") maps to no folder: the child stays in ours.
    const std::string folder = currentDirectory ? StvPosixPathFromAnsi(currentDirectory) : std::string();
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The pointers lead into the strings of arguments, which must stay unchanged until the spawn
    // call is done.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Both calls return the error number itself, so errno is not consulted.
    const int error = HasFolder(program) ? posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                                         : posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        SetLastError(error == ENOENT ? ERROR_FILE_NOT_FOUND : StvErrorFromErrno(error));
        return FALSE;
    }
    auto child = std::make_shared<ChildProcess>(pid);
    information->hProcess = StvAddKernelObject(std::make_shared<ChildHandle>(child));
    information->hThread = StvAddKernelObject(std::make_shared<ChildHandle>(child));
    information->dwProcessId = DWORD(pid);
    information->dwThreadId = DWORD(pid);
    return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD exitCode)
{
    const std::shared_ptr<ChildHandle> child = StvFindKernelObjectOf<ChildHandle>(process);
    if (!child || !exitCode) {
        // A good handle here means that exitCode was the null one.
        SetLastError(child ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Collects a child that has ended without anyone waiting for it; otherwise it would still read
    // as STILL_ACTIVE.
    child->child->Reap(false);
    *exitCode = child->child->ExitCode();
    return TRUE;
}

}  // extern "C"
