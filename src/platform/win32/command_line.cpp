/*
 * Joins the NUL-separated arguments of /proc/self/cmdline into one space-separated string, built
 * on the first call and kept.
 */
#include <fstream>
#include <iterator>
#include <string>

#include "win32/winbase.h"

namespace {

std::string ReadProcessCommandLine()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string line;
    size_t start = 0;
    while (start < raw.size()) {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        const std::string argument = raw.substr(start, end - start);
        if (!line.empty())
            line += ' ';
        // Quotes keep argument boundaries visible: prog, "a b" and an empty argument give prog "a
        // b" "".
        if (argument.find(' ') != std::string::npos || argument.empty())
            line += '"' + argument + '"';
        else
            line += argument;
        start = end + 1;
    }
    return line;
}

}  // namespace

extern "C" LPSTR WINAPI GetCommandLineA()
{
    // Static storage keeps the returned pointer valid; callers share this one writable buffer.
    static std::string line = ReadProcessCommandLine();
    return line.data();
}
