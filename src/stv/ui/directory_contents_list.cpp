/*
 * Reads a folder from disk into a tree of heap nodes owned by the list object. Load frees the old
 * tree, makes the root and lets ListNode fill it depth first; pruning runs after the whole
 * listing, since only then is it known which folders hold files. A sub-folder that cannot be
 * searched stays in the tree as an empty one, unless pruning removes it.
 */
#include "stv/ui/directory_contents_list.h"

#include <string>

#include "velmar/util/bounded_copy.h"
#include "win32/winbase.h"
#include "zalib/za_file.h"

namespace {

// The longest search pattern, characters with the terminator.
constexpr size_t kSearchPatternSize = MAX_PATH;

bool IsDotEntry(const char* name)
{
    return (name[0] == '.' && name[1] == '\0') || (name[0] == '.' && name[1] == '.' && name[2] == '\0');
}

}  // namespace

DirectoryContentsList::DirectoryContentsList(const char* path, bool descendInto, bool relativePaths, bool pruneEmpty,
                                             DirectoryFilter accept)
{
    Load(path, descendInto, relativePaths, pruneEmpty, accept);
}

DirectoryContentsList::DirectoryContentsList(const zaLib::zaFile& path, bool descendInto, bool relativePaths,
                                             bool pruneEmpty, DirectoryFilter accept)
{
    Load(path, descendInto, relativePaths, pruneEmpty, accept);
}

DirectoryContentsList::~DirectoryContentsList()
{
    FreeNode(root);
}

void DirectoryContentsList::FreeNode(DirectoryFileNode* node)
{
    if (!node)
        return;
    if (node->children) {
        for (DirectoryFileNode* child : *node->children)
            FreeNode(child);
        delete node->children;
    }
    delete node;
}

void DirectoryContentsList::Load(const zaLib::zaFile& path, bool descendInto, bool relativePaths, bool pruneEmpty,
                                 DirectoryFilter accept)
{
    Load(path.GetFullName().GetText(), descendInto, relativePaths, pruneEmpty, accept);
}

void DirectoryContentsList::Load(const char* path, bool descendInto, bool relativePaths, bool pruneEmpty,
                                 DirectoryFilter accept)
{
    // The old tree goes before the path is read, so the path must not point into one of its nodes.
    FreeNode(root);
    root = nullptr;
    hasFiles = false;
    folder = path ? path : "";
    descend = descendInto;
    relative = relativePaths;
    prune = pruneEmpty;
    filter = accept;
    // ListNode tells the root by comparing with this member, so it is set before the listing
    // starts.
    root = new DirectoryFileNode;
    root->children = new STVLIST<DirectoryFileNode*>;
    root->name = kDirectoryRootName;
    root->path = folder;
    ListNode(*root);
    if (prune)
        PruneNode(*root);
}

void DirectoryContentsList::ListNode(DirectoryFileNode& node)
{
    const bool isRoot = &node == root;
    std::string pattern;
    // Relative node paths lack the listed folder, so it is put back in front for the search:
    // folder "C:\Data" and node "Sub" give "C:\Data\Sub\*".
    if (relative) {
        pattern = folder.GetText();
        if (!isRoot) {
            pattern += '\\';
            pattern += node.path.GetText();
        }
    } else {
        pattern = node.path.GetText();
    }
    pattern += "\\*";
    if (pattern.size() >= kSearchPatternSize) {
        ReportStringOverflow();
        return;
    }
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // Following these entries would list the same folder or its parent without end.
        if (IsDotEntry(found.cFileName))
            continue;
        std::string entryPath = node.path.GetText();
        entryPath += '\\';
        entryPath += found.cFileName;
        if (relative && isRoot)
            entryPath = found.cFileName;
        // Without descend a sub-folder counts as a file: it passes through the filter and gets a
        // childless node. Folders to be entered skip the filter.
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && descend;
        const bool accepted = isFolder || !filter || filter(pattern.c_str(), found.cFileName);
        if (!accepted)
            continue;
        auto* child = new DirectoryFileNode;
        child->name = found.cFileName;
        child->path = entryPath.c_str();
        if (isFolder)
            child->children = new STVLIST<DirectoryFileNode*>;
        else
            hasFiles = true;
        node.children->Add(child);
        // The search handle stays open during the recursion, one for each level.
        if (isFolder)
            ListNode(*child);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// Children are counted first, so a folder that holds only empty folders goes too: with A empty and
// B holding two files, A is removed and the result is 2.
int DirectoryContentsList::PruneNode(DirectoryFileNode& node)
{
    int files = 0;
    STVLIST<DirectoryFileNode*> removed;
    for (DirectoryFileNode* child : *node.children) {
        if (child->IsFolder()) {
            const int below = PruneNode(*child);
            if (below == 0)
                removed.Add(child);
            else
                files += below;
        } else {
            ++files;
        }
    }
    // Removal waits until the loop over the children is done, because taking an item out would
    // shift the list under it.
    for (DirectoryFileNode* gone : removed) {
        STVLIST<DirectoryFileNode*>& children = *node.children;
        for (int32_t i = 0; i < children.GetCount(); ++i) {
            if (children[i] == gone) {
                children.RemoveAt(i);
                break;
            }
        }
        FreeNode(gone);
    }
    return files;
}
