// DirectoryContentsList: a folder read into a tree of nodes, one per accepted
// file or sub-folder, for dialogs that show a folder as a hierarchy. The
// caller chooses whether sub-folders are descended into, whether paths are
// kept relative to the listed folder, whether folders without files are
// pruned, and passes a filter that accepts or rejects each file. UI thread.
#pragma once

#include "velmar/util/stvlist.h"
#include "velmar/util/zalib/char_string.h"

namespace zaLib {
class zaFile;
}

// Accepts a file: the search pattern (the folder, a backslash and "*") and
// the entry's name; the full path is the pattern with its final "*"
// replaced by the name.
using DirectoryFilter = bool (*)(const char* pattern, const char* name);

// One node; folder nodes own their children, file nodes have none.
struct DirectoryFileNode {
    STVLIST<DirectoryFileNode*>* children = nullptr;
    zaLib::CharString name;
    zaLib::CharString path;

    bool IsFolder() const { return children != nullptr; }
};

// The name of the root node.
constexpr const char* kDirectoryRootName = "ROOT";

class DirectoryContentsList {
public:
    DirectoryContentsList() = default;
    DirectoryContentsList(const char* folder, bool descend, bool relative, bool prune, DirectoryFilter filter);
    DirectoryContentsList(const zaLib::zaFile& folder, bool descend, bool relative, bool prune, DirectoryFilter filter);
    virtual ~DirectoryContentsList();
    DirectoryContentsList(const DirectoryContentsList&) = delete;
    DirectoryContentsList& operator=(const DirectoryContentsList&) = delete;

    // Replaces any earlier tree by a new listing of the folder.
    void Load(const char* folder, bool descend, bool relative, bool prune, DirectoryFilter filter);
    void Load(const zaLib::zaFile& folder, bool descend, bool relative, bool prune, DirectoryFilter filter);

    bool HasFiles() const { return hasFiles; }
    const DirectoryFileNode* GetRoot() const { return root; }
    const zaLib::CharString& GetFolder() const { return folder; }

private:
    void ListNode(DirectoryFileNode& node);
    // The number of files below the node; folders without any go.
    int PruneNode(DirectoryFileNode& node);
    static void FreeNode(DirectoryFileNode* node);

    bool hasFiles = false;
    bool descend = false;
    bool relative = false;
    bool prune = false;
    DirectoryFileNode* root = nullptr;
    zaLib::CharString folder;
    DirectoryFilter filter = nullptr;
};
