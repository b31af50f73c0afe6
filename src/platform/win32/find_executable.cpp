// FindExecutableA on the desktop's file associations: see shellapi.h.
#include "win32/shellapi.h"

#include "win32/path_map.h"
#include "win32/text_convert.h"
#include "win32/winbase.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace {

// FindExecutableA puts the program's path in the caller's buffer, so this number only signals
// success.
constexpr INT_PTR kFound = 42;  // any answer above 32 means success
// xdg-mime answers one short line; a desktop entry is a few kilobytes.
constexpr size_t kMostAnswerBytes = 4096;
constexpr std::streamsize kMostEntryBytes = 256 * 1024;

HINSTANCE Answer(INT_PTR value)
{
    return reinterpret_cast<HINSTANCE>(value);
}

std::string Environment(const char* name)
{
    // getenv gives null for an unset variable; it becomes an empty string, so callers treat unset
    // and empty alike.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The first line that a program writes, run with these arguments; empty when
// it cannot be run or does not end well.
std::string FirstLineOf(std::vector<std::string> arguments)
{
    int pipeEnds[2];
    // Close-on-exec keeps the child from holding either pipe end; the copy that dup2 puts on its
    // standard output stays open.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    // The pointers lead into this function's own copies of the strings, which outlive the spawn;
    // the list must end in a null pointer.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // No shell is involved, so spaces or quotes in a file name reach the program unchanged. The
    // error comes back as the result, not in errno.
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must close before reading, or read would never report the end of the
    // output.
    close(pipeEnds[1]);
    std::string output;
    if (error == 0) {
        char block[512];
        for (;;) {
            const ssize_t n = read(pipeEnds[0], block, sizeof block);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            // Past the limit the output is still read but dropped, so a talkative child doesn't
            // block on a full pipe and the wait below can finish.
            if (output.size() < kMostAnswerBytes)
                output.append(block, size_t(n));
        }
    }
    close(pipeEnds[0]);
    if (error != 0)
        return {};
    int status = 0;
    // Collects the child so that no zombie stays behind; a signal only restarts the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    // Without a newline, find gives npos and the whole output is kept.
    output = output.substr(0, output.find('\n'));
    while (!output.empty() && (output.back() == '\r' || output.back() == ' '))
        output.pop_back();
    return output;
}

// A MIME type as xdg-mime writes one: "text/plain", nothing else.
bool IsMimeType(const std::string& text)
{
    // The answer becomes an argument of the next xdg-mime call, where a leading '-' would read as
    // an option.
    if (text.empty() || text.find('/') == std::string::npos || text[0] == '-')
        return false;
    for (char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::strchr("/.+-_", c) != nullptr;
        if (!plain)
            return false;
    }
    return true;
}

// A desktop entry's id names a file in an applications folder, never a path.
bool IsDesktopId(const std::string& text)
{
    const std::string suffix = ".desktop";
    // The name must be longer than the suffix: ".desktop" alone has 8 characters and is refused,
    // "a.desktop" with 9 passes.
    return text.size() > suffix.size() && text.find('/') == std::string::npos && text[0] != '.' &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsExecutableFile(const std::string& path)
{
    struct stat info;
    // Folders often carry the execute bit too, hence the test for a regular file.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string DesktopEntryText(const std::string& id)
{
    std::vector<std::string> folders;
    const std::string dataHome = Environment("XDG_DATA_HOME");
    // The user's own folder comes first, so its entry wins over a system one of the same id. A
    // relative XDG_DATA_HOME is ignored.
    folders.push_back(!dataHome.empty() && dataHome[0] == '/' ? dataHome : Environment("HOME") + "/.local/share");
    std::string dataDirs = Environment("XDG_DATA_DIRS");
    if (dataDirs.empty())
        dataDirs = "/usr/local/share:/usr/share";
    std::istringstream list(dataDirs);
    for (std::string folder; std::getline(list, folder, ':');)
        if (!folder.empty() && folder[0] == '/')
            folders.push_back(folder);
    for (const std::string& folder : folders) {
        std::ifstream in(folder + "/applications/" + id, std::ios::binary);
        if (!in)
            continue;
        std::string text(size_t(kMostEntryBytes), '\0');
        in.read(text.data(), kMostEntryBytes);
        // Cuts the buffer to what was read; a longer entry is truncated at the limit.
        text.resize(size_t(in.gcount()));
        return text;
    }
    return {};
}

// The program's full path: as it stands with a folder, else from PATH.
std::string ProgramPath(const std::string& program)
{
    // A relative path with a folder, such as "bin/app", is refused, not searched for in PATH.
    if (program.find('/') != std::string::npos)
        return program[0] == '/' && IsExecutableFile(program) ? program : std::string();
    std::istringstream list(Environment("PATH"));
    for (std::string folder; std::getline(list, folder, ':');) {
        if (folder.empty() || folder[0] != '/')
            continue;
        const std::string candidate = folder + "/" + program;
        // An empty program name gives a candidate like "/usr/bin/", a folder, so it finds nothing.
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}

}  // namespace

// Takes only the program from the first Exec line of the main group and drops its arguments: "Exec
// = gedit %U" gives "gedit".
std::string StvDesktopEntryProgram(std::string_view text)
{
    std::istringstream lines{std::string(text)};
    std::string line;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // Any other group header, such as "[Desktop Action new]", switches this off, so that
            // group's Exec lines are passed over.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry || line.rfind("Exec", 0) != 0)
            continue;
        size_t at = 4;
        while (at < line.size() && line[at] == ' ')
            ++at;
        if (at >= line.size() || line[at] != '=')
            continue;  // another key, such as "Exec[de]" or "ExecFoo"
        ++at;
        while (at < line.size() && line[at] == ' ')
            ++at;
        std::string program;
        if (at < line.size() && line[at] == '"') {
            for (++at; at < line.size() && line[at] != '"'; ++at) {
                // A backslash is dropped and the character after it taken as it is, so an escaped
                // quote doesn't end the name.
                if (line[at] == '\\' && at + 1 < line.size())
                    ++at;
                program += line[at];
            }
            if (at >= line.size())
                return {};  // no closing quote
        } else {
            const size_t end = line.find(' ', at);
            program = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        }
        return program;
    }
    return {};
}

extern "C" {

HINSTANCE WINAPI FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result)
{
    // Emptied first, so that each failure below leaves the caller an empty string.
    if (result)
        result[0] = 0;
    if (!file || !file[0] || !result)
        return Answer(SE_ERR_FNF);
    std::string path = StvPosixPathFromAnsi(file);
    // The directory counts only for a bare name; a separator or drive colon in the name leaves it
    // unused.
    if (directory && directory[0] && std::strpbrk(file, "\\/:") == nullptr)
        path = StvPosixPathFromAnsi(directory) + "/" + path;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return Answer(SE_ERR_FNF);
    }
    // A name that starts with '-' would read as an option of xdg-mime.
    if (path[0] == '-')
        path = "./" + path;
    // From here each step answers an empty string on failure and the next one passes it on, so a
    // single check at the end covers them all.
    const std::string type = FirstLineOf({"xdg-mime", "query", "filetype", path});
    const std::string id = IsMimeType(type) ? FirstLineOf({"xdg-mime", "query", "default", type}) : std::string();
    const std::string program =
        IsDesktopId(id) ? ProgramPath(StvDesktopEntryProgram(DesktopEntryText(id))) : std::string();
    const std::string ansi = StvUtf16ToAnsi(StvUtf8ToUtf16(program));
    // The terminator needs a place too, so the longest path that fits has MAX_PATH - 1 characters.
    if (ansi.empty() || ansi.size() >= MAX_PATH)
        return Answer(SE_ERR_NOASSOC);
    std::memcpy(result, ansi.c_str(), ansi.size() + 1);
    return Answer(kFound);
}

}  // extern "C"
