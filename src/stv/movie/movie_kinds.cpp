/*
 * Sorts media files by the extension of their path through one table, which serves both the lookup
 * of a file kind and the wildcard list of the open dialog, so a new row reaches both.
 * MoviePlayerKind then narrows a file kind down to the transport the window shows.
 */
#include "stv/movie/movie_kinds.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

struct MovieKind {
    const char* extension;
    int32_t kind;
};

constexpr MovieKind kMovieKinds[] = {
    {"MOV", 34}, {"WMV", 35}, {"WMA", 36}, {"AVI", 37}, {"MPG", 38}, {"M4V", 39}, {"QT", 40},
    {"WAV", 33}, {"AIF", 41}, {"MPEG", 42}, {"MP3", 43}, {"AIFC", 44}, {"AIFF", 45}, {"ASF", 46},
    {"WAX", 47}, {"WM", 48}, {"WMD", 49}, {"WMP", 50}, {"WMX", 51}, {"WPL", 52}, {"WVX", 53},
    {"M1V", 54}, {"MP2", 55}, {"MPA", 56}, {"MPE", 57}, {"MPV2", 58}, {"AU", 59}, {"SND", 60},
    {"M3U", 61}, {"SWF", 62},
};

}  // namespace

int32_t MovieFileKind(const char* path)
{
    if (!path)
        return 0;
    const char* dot = std::strrchr(path, '.');
    // A dot before the last separator belongs to a folder: clips.old/intro has no extension and
    // gives 0. A path ending in a dot yields an empty extension, which matches no row.
    if (!dot || std::strchr(dot, '/') || std::strchr(dot, '\\'))
        return 0;
    std::string extension;
    for (const char* c = dot + 1; *c; ++c)
        extension += char(std::toupper(static_cast<unsigned char>(*c)));
    for (const MovieKind& k : kMovieKinds)
        if (extension == k.extension)
            return k.kind;
    return 0;
}

int32_t MoviePlayerKind(int32_t fileKind)
{
    if (fileKind == 0)
        return 0;
    return fileKind == 34 || fileKind == 39 || fileKind == 40 ? 1 : 2;
}

const char* MovieFileFilter()
{
    // Built on the first call and kept in a static, so the returned pointer stays valid for later
    // callers. The NULs inside count towards the string's length, and c_str supplies the closing
    // one.
    static const std::string filter = [] {
        std::string patterns;
        for (const MovieKind& k : kMovieKinds) {
            if (!patterns.empty())
                patterns += ';';
            patterns += "*.";
            for (const char* c = k.extension; *c; ++c)
                patterns += char(std::tolower(static_cast<unsigned char>(*c)));
        }
        std::string text = "Movies and sounds";
        text += '\0';
        text += patterns;
        text += '\0';
        text += "All files";
        text += '\0';
        text += "*.*";
        text += '\0';
        return text;
    }();
    return filter.c_str();
}
