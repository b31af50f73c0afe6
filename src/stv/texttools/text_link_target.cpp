/*
 * Decides whether the target of a text's link may be opened. TrimLinkTarget strips blanks from
 * both ends, and IsSafeLinkTarget judges the string exactly as it gets it, testing the characters
 * first, then the scheme, then the file on disk.
 */
#include "stv/texttools/text_link_target.h"

#include <sys/stat.h>

#include <cctype>

#include "win32/path_map.h"

std::string TrimLinkTarget(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // first and last bound a half-open range, so a text of blanks alone ends with both equal and
    // gives an empty string.
    size_t first = 0;
    size_t last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

bool IsSafeLinkTarget(std::string_view target)
{
    if (target.empty())
        return false;
    for (const char c : target)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    const auto startsWith = [&](std::string_view scheme) {
        // With <= a scheme needs something after it, so a bare "mailto:" does not match.
        if (target.size() <= scheme.size())
            return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(target[i])) != scheme[i])
                return false;
        return true;
    };
    if (startsWith("http://") || startsWith("https://") || startsWith("mailto:"))
        return true;
    // Any other scheme, and a bare name (which the shell would look for
    // among the programs), is refused.
    const size_t colon = target.find(':');
    const size_t slash = target.find_first_of("/\\");
    if (slash == std::string_view::npos)
        return false;
    if (colon != std::string_view::npos && colon != 1 && colon < slash)
        return false;
    const std::string path = StvPosixPathFromAnsi(std::string(target).c_str());
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // One execute bit, whether owner, group or other, is enough to refuse the file.
    if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
        return false;
    // A desktop entry opened by the desktop starts the program it names.
    constexpr std::string_view kDesktopEntry = ".desktop";
    if (path.size() >= kDesktopEntry.size()) {
        std::string tail = path.substr(path.size() - kDesktopEntry.size());
        for (char& c : tail)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (tail == kDesktopEntry)
            return false;
    }
    return true;
}

