// The file dialog's folder listing and filter patterns: see file_dialog_folder.h.
#include "win32/file_dialog_folder.h"

#include <cstring>

#include "win32/files_internal.h"
#include "win32/winbase.h"

namespace stvfiledlg {
namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Only spaces are cut, not tabs. Text made of nothing but spaces becomes empty, which
// FilterPatterns counts on to skip blank patterns.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The texts of a filter in order: description, patterns, description, ...
std::vector<std::string> FilterTexts(const char* filter)
{
    std::vector<std::string> texts;
    if (!filter)
        return texts;
    // An empty text ends the walk, so the caller must close the list with a second NUL. A pair
    // with an empty pattern text also stops it there, leaving its description without a partner.
    while (*filter) {
        texts.emplace_back(filter);
        filter += std::strlen(filter) + 1;
    }
    return texts;
}

// The length of the root part of a path: "C:\" 3, "\" or "/" 1, "C:" 2.
size_t RootLength(const std::string& path)
{
    // The character before the colon is not checked. "C:\a" gives 3 and "C:a" gives 2.
    if (path.size() >= 2 && path[1] == ':')
        return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

}  // namespace

std::vector<FolderEntry> ReadFolder(const std::string& folder)
{
    std::vector<FolderEntry> folders;
    std::vector<FolderEntry> files;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(InFolder(folder, "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return folders;
    // FindFirstFileA has already filled in the first entry, so the test comes last; a continue in
    // the body still goes on to FindNextFileA.
    do {
        const char* name = found.cFileName;
        // Hidden entries (the dot files) stay out of the list, as they stay
        // out of a person's way; a typed name still reaches them.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            folders.push_back({name, true});
        else
            files.push_back({name, false});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // Nothing is sorted here: within folders and within files, the order is the one the search
    // delivered.
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

std::vector<std::string> FilterDescriptions(const char* filter)
{
    const std::vector<std::string> texts = FilterTexts(filter);
    std::vector<std::string> descriptions;
    // A last description without patterns is dropped, matching the rounded-down pair count in
    // FilterPatterns, so positions here correspond to its index minus one.
    for (size_t i = 0; i + 1 < texts.size(); i += 2)
        descriptions.push_back(texts[i]);
    return descriptions;
}

std::vector<std::string> FilterPatterns(const char* filter, DWORD index)
{
    const std::vector<std::string> texts = FilterTexts(filter);
    const size_t pairs = texts.size() / 2;
    std::vector<std::string> patterns;
    if (pairs > 0) {
        // With two pairs, index 2 reads texts[3], while 0 or 3 falls back to texts[1].
        const size_t pair = index >= 1 && index <= pairs ? index - 1 : 0;
        const std::string& list = texts[pair * 2 + 1];
        size_t at = 0;
        while (at <= list.size()) {
            const size_t end = list.find(';', at);
            // In "*.c; *.h" the first pass takes "*.c" up to the ';' at 3, the second takes " *.h"
            // from 4 and trims it. A trailing ';' only yields an empty piece, which is skipped.
            const std::string pattern = Trimmed(list.substr(at, end == std::string::npos ? end : end - at));
            if (!pattern.empty())
                patterns.push_back(pattern);
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
    }
    if (patterns.empty())
        patterns.push_back("*");
    return patterns;
}

std::vector<ListedRow> ListRows(const std::vector<FolderEntry>& entries, const std::vector<std::string>& patterns,
                                bool hasParent)
{
    std::vector<ListedRow> rows;
    if (hasParent)
        rows.push_back({ListedRow::Up, ".."});
    for (const FolderEntry& entry : entries) {
        // Sub-folders skip the patterns, so a filter never hides the way into them.
        if (entry.folder) {
            rows.push_back({ListedRow::Folder, entry.name});
            continue;
        }
        for (const std::string& pattern : patterns) {
            if (StvNameMatchesPattern(pattern, entry.name)) {
                rows.push_back({ListedRow::File, entry.name});
                // One match is enough; without the break a file fitting two patterns would be
                // listed twice.
                break;
            }
        }
    }
    return rows;
}

std::string RowText(const ListedRow& row)
{
    return row.kind == ListedRow::File ? row.name : "[" + row.name + "]";
}

bool IsRootFolder(const std::string& folder)
{
    // An empty path has root length 0, equal to its size, and would pass as a root without the
    // first test.
    return !folder.empty() && RootLength(folder) == folder.size();
}

std::string ParentFolder(const std::string& folder)
{
    std::string path = folder;
    const size_t root = RootLength(path);
    // Trailing separators go first, or "C:\a\" would yield "C:\a" instead of "C:\". Stopping at
    // the root keeps "C:\" whole.
    while (path.size() > root && IsSeparator(path.back()))
        path.pop_back();
    const size_t cut = path.find_last_of("\\/");
    // For "C:\a" the last separator is at 2, inside the root of 3, so the whole root "C:\" is
    // returned.
    if (cut == std::string::npos || cut < root)
        return path.substr(0, root);
    return path.substr(0, cut);
}

std::string InFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    // A slash is used only when the folder has slashes and no backslash; mixed paths and a bare
    // "C:" get a backslash.
    const char separator =
        folder.find('\\') == std::string::npos && folder.find('/') != std::string::npos ? '/' : '\\';
    return IsSeparator(folder.back()) ? folder + name : folder + separator + name;
}

bool IsAbsolutePath(const std::string& path)
{
    return RootLength(path) > 0;
}

bool FolderExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // The failure value has every bit set, the directory bit too, so it must be ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace stvfiledlg
