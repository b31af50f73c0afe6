// What the file dialog shows of a folder: its sub-folders and the files that
// match the chosen filter, read once each time the dialog enters a folder.
// Paths are in the program's form ("C:\a\b"). Internal to the platform layer.
#pragma once

#include <string>
#include <vector>

#include "win32/wintypes.h"

namespace stvfiledlg {

struct FolderEntry {
    std::string name;
    bool folder = false;
};

// The entries of a folder without "." and ".." and the hidden ones, folders
// first, each part in name order; empty for a folder that cannot be read.
STVPLATFORM_API std::vector<FolderEntry> ReadFolder(const std::string& folder);

// The descriptions of a filter's pairs (texts ended by NUL, the list by one
// more NUL), and the patterns of its 1-based pair `index` split at ';' with
// their spaces trimmed. An index out of range takes the first pair; no
// filter (or an empty pattern) takes every file.
STVPLATFORM_API std::vector<std::string> FilterDescriptions(const char* filter);
STVPLATFORM_API std::vector<std::string> FilterPatterns(const char* filter, DWORD index);

// A row of the dialog's list: the folder above (".."), a sub-folder, or a
// file that matches one of the patterns.
struct ListedRow {
    enum Kind { Up, Folder, File } kind = File;
    std::string name;
};
// The rows the list shows for a folder's entries: ".." first unless the
// folder is a root, then the sub-folders, then the matching files.
STVPLATFORM_API std::vector<ListedRow> ListRows(const std::vector<FolderEntry>& entries,
                                               const std::vector<std::string>& patterns, bool hasParent);
// The text of a row in the list: sub-folders and ".." in brackets.
STVPLATFORM_API std::string RowText(const ListedRow& row);

// The folder above (the root stays itself), and a name inside a folder.
STVPLATFORM_API std::string ParentFolder(const std::string& folder);
STVPLATFORM_API bool IsRootFolder(const std::string& folder);
STVPLATFORM_API std::string InFolder(const std::string& folder, const std::string& name);
// Whether a path names an absolute place ("C:\..", "\..", "/..").
STVPLATFORM_API bool IsAbsolutePath(const std::string& path);
// Whether a path names an existing folder, an existing file.
STVPLATFORM_API bool FolderExists(const std::string& path);
STVPLATFORM_API bool FileExists(const std::string& path);

}  // namespace stvfiledlg
