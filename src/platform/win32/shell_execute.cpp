// ShellExecuteA: see shellapi.h.
#include "win32/shellapi.h"

#include "win32/path_map.h"
#include "win32/process_internal.h"
#include "win32/winbase.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr INT_PTR kStarted = 42;  // any answer above 32 means success
constexpr const char* kOpener = "xdg-open";
constexpr const char* kModeVariable = "STV_SHELL_EXECUTE";

struct ShellLogEntry {
    StvShellExecuteRecord record;
    std::vector<std::string> command;
};

std::mutex g_shellLogMutex;

std::vector<ShellLogEntry>& ShellLog()
{
    static auto* log = new std::vector<ShellLogEntry>;
    return *log;
}

std::deque<INT_PTR>& ShellScript()
{
    static auto* script = new std::deque<INT_PTR>;
    return *script;
}

HINSTANCE Answer(INT_PTR value)
{
    return reinterpret_cast<HINSTANCE>(value);
}

void CopyShellText(char* out, const char* text)
{
    std::snprintf(out, STV_SHELL_TEXT_SIZE, "%s", text ? text : "");
}

// "mailto:...", "http://...", "file://...": a scheme of two or more letters
// (one letter is a drive) and a colon.
bool IsUrl(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return std::isalpha(static_cast<unsigned char>(text[0])) != 0;
}

bool HasFolder(const std::string& name)
{
    return name.find_first_of("\\/:") != std::string::npos;
}

bool IsProgramFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A program name without a folder, looked for in PATH; empty when missing.
std::string ProgramOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        if (end > start) {
            const std::string candidate = folders.substr(start, end - start) + "/" + name;
            if (IsProgramFile(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

// The argument vector that carries out the request, or the error to answer.
INT_PTR CommandFor(const std::string& verb, const std::string& file, const std::string& parameters,
                   std::vector<std::string>* command)
{
    if (file.empty())
        return SE_ERR_FNF;
    if (strcasecmp(verb.c_str(), "explore") == 0) {
        const std::string folder = StvPosixPathFromAnsi(file.c_str());
        if (!IsFolder(folder))
            return SE_ERR_PNF;
        *command = {kOpener, folder};
        return kStarted;
    }
    if (strcasecmp(verb.c_str(), "open") != 0)
        return SE_ERR_NOASSOC;
    if (IsUrl(file)) {
        *command = {kOpener, file};
        return kStarted;
    }
    std::string path = HasFolder(file) ? StvPosixPathFromAnsi(file.c_str()) : file;
    if (!HasFolder(file) && !Exists(path)) {
        const std::string found = ProgramOnPath(file);
        if (found.empty())
            return SE_ERR_FNF;
        path = found;
    }
    if (!Exists(path)) {
        const size_t slash = path.rfind('/');
        const bool folderMissing = slash != std::string::npos && slash > 0 && !IsFolder(path.substr(0, slash));
        return folderMissing ? SE_ERR_PNF : SE_ERR_FNF;
    }
    if (IsProgramFile(path)) {
        // A program runs with the parameters split as a command line is.
        *command = {path};
        for (std::string& argument : StvSplitCommandLine(parameters))
            command->push_back(std::move(argument));
        return kStarted;
    }
    *command = {kOpener, path};
    return kStarted;
}

// Starts the command without waiting for it; a thread of its own collects
// its end, so that no finished child is left behind.
INT_PTR Launch(std::vector<std::string> command, const std::string& directory)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // What the opener and the program it starts print is theirs, not the
    // program's: a terminal the program was started from stays its own.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return error == ENOENT ? SE_ERR_NOASSOC : SE_ERR_FNF;
    // An opener that finds no program for what it is handed says so by its
    // exit, at once (the desktop's opener: 2 for a file that is missing, 3
    // when no program is set up, 4 when the program failed); one that found
    // its program returns with success or stays while the program runs. The
    // answer is waited for a moment, so that the caller can tell the user
    // rather than nothing happening.
    constexpr int kAnswerWaitSteps = 150;
    for (int step = 0; step < kAnswerWaitSteps; ++step) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return kStarted;
            return WIFEXITED(status) && WEXITSTATUS(status) == 2 ? SE_ERR_FNF : SE_ERR_NOASSOC;
        }
        if (ended < 0 && errno != EINTR)
            return kStarted;
        usleep(10'000);
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return kStarted;
}

bool RecordsOnly()
{
    const char* mode = std::getenv(kModeVariable);
    return mode && std::strcmp(mode, "record") == 0;
}

}  // namespace

extern "C" {

HINSTANCE WINAPI ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                               INT showCommand)
{
    ShellLogEntry entry{};
    entry.record.owner = owner;
    CopyShellText(entry.record.operation, operation);
    CopyShellText(entry.record.file, file);
    CopyShellText(entry.record.parameters, parameters);
    entry.record.showCommand = showCommand;

    const std::string verb = operation && operation[0] ? operation : "open";
    INT_PTR answer = CommandFor(verb, file ? file : "", parameters ? parameters : "", &entry.command);
    bool scripted = false;
    {
        std::lock_guard<std::mutex> lock(g_shellLogMutex);
        if (!ShellScript().empty()) {
            answer = ShellScript().front();
            ShellScript().pop_front();
            scripted = true;
        }
        ShellLog().push_back(entry);
    }
    if (answer > 32 && !scripted && !RecordsOnly()) {
        const std::string folder = directory && directory[0] ? StvPosixPathFromAnsi(directory) : std::string();
        answer = Launch(entry.command, folder);
    }
    char line[3 * STV_SHELL_TEXT_SIZE + 64];
    std::snprintf(line, sizeof line, "ShellExecute %s \"%s\" %s: %s\n", verb.c_str(), entry.record.file,
                  entry.record.parameters, answer > 32 ? "started" : "not started");
    OutputDebugStringA(line);
    if (answer <= 32)
        SetLastError(answer == SE_ERR_PNF ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
    return Answer(answer);
}

int StvShellExecuteLogCount()
{
    std::lock_guard<std::mutex> lock(g_shellLogMutex);
    return static_cast<int>(ShellLog().size());
}

BOOL StvGetShellExecuteLog(int index, StvShellExecuteRecord* out)
{
    std::lock_guard<std::mutex> lock(g_shellLogMutex);
    if (!out || index < 0 || static_cast<size_t>(index) >= ShellLog().size())
        return FALSE;
    *out = ShellLog()[static_cast<size_t>(index)].record;
    return TRUE;
}

void StvClearShellExecuteLog()
{
    std::lock_guard<std::mutex> lock(g_shellLogMutex);
    ShellLog().clear();
}

void StvPushShellExecuteAnswer(INT_PTR answer)
{
    std::lock_guard<std::mutex> lock(g_shellLogMutex);
    ShellScript().push_back(answer);
}

void StvClearShellExecuteScript()
{
    std::lock_guard<std::mutex> lock(g_shellLogMutex);
    ShellScript().clear();
}

}  // extern "C"

std::vector<std::string> StvShellExecuteCommand(int index)
{
    std::lock_guard<std::mutex> lock(g_shellLogMutex);
    if (index < 0 || static_cast<size_t>(index) >= ShellLog().size())
        return {};
    return ShellLog()[static_cast<size_t>(index)].command;
}
