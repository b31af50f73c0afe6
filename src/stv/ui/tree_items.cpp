/*
 * Builds item trees for exercises and document styles and copies them into tree controls.
 * Exercises come from a settings store, where each section names its place by a comma-separated
 * path; styles come from a directory listing, walked folder by folder. Both trees own their nodes,
 * and the control items only point at them, so a tree has to outlive the control's use of it and
 * must not be rebuilt while those items are in use.
 */
#include "stv/ui/tree_items.h"

#include <cstdio>
#include <vector>

#include "stv/ui/directory_contents_list.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/zalib/ptr_array.h"
#include "zalib/ini_store.h"

namespace {

constexpr int kExercisesFolderKind = 16;
constexpr int kStyleFragmentSize = 260;
constexpr const char* kNoCategory = "void";

bool IntegerFlag(const zaLib::IniStore& store, const zaLib::CharString& section, const char* key)
{
    return store.GetIntValue(section, key, 0) != 0;
}

}  // namespace

void SCExerciseTreeItem::Reset()
{
    ClearChildren();
    sectionName = "";
    displayName = "";
    tFlag = 0;
    kValue = 0;
}

void SCDocumentStyleTreeItem::Reset()
{
    ClearChildren();
    name = "";
    path = "";
}

void SCExerciseTreeList::LoadExercises()
{
    char folder[kFolderPathSize] = {};
    GetFolderForKind(folder, kExercisesFolderKind);
    char path[kFolderPathSize * 2];
    // Without a folder the bare file name is used, which leaves out the leading backslash that
    // would point at the drive's root.
    if (folder[0])
        std::snprintf(path, sizeof path, "%s\\%s", folder, kExercisesFileName);
    else
        std::snprintf(path, sizeof path, "%s", kExercisesFileName);
    const zaLib::IniStore store(path);
    LoadExercisesFrom(store);
}

// Adds to the tree as it stands: nodes already there are reused by name, and a section with the
// same path as an earlier one overwrites its values.
void SCExerciseTreeList::LoadExercisesFrom(const zaLib::IniStore& store)
{
    PtrArray sections(true);
    store.GetSectionNames(sections);
    // The first section heads the file; each later one is an exercise.
    for (int32_t s = 1; s < sections.GetCount(); ++s) {
        const zaLib::CharString* section = sections.At(s);
        if (!section)
            continue;
        const zaLib::CharString path = store.GetValue(*section, "C", kNoCategory);
        // A section without a "C" key gets the same default, so it is skipped just like one that
        // says "void".
        if (std::strcmp(path.GetText(), kNoCategory) == 0)
            continue;
        SCExerciseTreeItem* node = &root;
        const char* at = path.GetText();
        bool lost = false;
        // Walks down one level per token, creating what is missing. "Scales, Major" leads to
        // Scales and then its child Major, the space after the comma being skipped. An empty token
        // ends the walk, so "Scales,,Major" stops at Scales.
        while (true) {
            while (*at == ' ')
                ++at;
            const char* end = std::strchr(at, ',');
            const int length = end ? int(end - at) : int(std::strlen(at));
            if (length == 0)
                break;
            const zaLib::CharString token(at, length);
            int32_t index = node->FindChild(token);
            if (index < 0)
                index = node->AddChild(SCExerciseTreeItem(token));
            SCExerciseTreeItem* child = node->ChildAt(index);
            // AddChild answers -1 when the list cannot grow, and ChildAt turns that into null. The
            // section is then dropped, so its values don't land on the parent reached so far.
            if (!child) {
                lost = true;
                break;
            }
            node = child;
            if (!end)
                break;
            at = end + 1;
        }
        if (lost)
            continue;
        // Only the last node of the path receives the section's values; nodes made on the way keep
        // an empty section name unless a section of their own fills it.
        node->categoryPath = path;
        node->sectionName = *section;
        node->tFlag = IntegerFlag(store, *section, "T") ? 1 : 0;
        node->rFlag = IntegerFlag(store, *section, "R") ? 1 : 0;
        node->dFlag = IntegerFlag(store, *section, "D") ? 1 : 0;
        node->kValue = store.GetIntValue(*section, "K", 0);
    }
}

bool SCExerciseTreeList::FillTree(SCTreeControl& tree)
{
    FillTreeControl(tree, SCTreeControlItem(), root);
    return true;
}

void SCDocumentStyleTreeList::BuildFromFolder(const DirectoryContentsList& listing)
{
    root.Reset();
    // Reset has just emptied the name, so it is set again; a listing without a root leaves this
    // bare root item.
    root.name = kTreeListRootName;
    if (const DirectoryFileNode* top = listing.GetRoot())
        AddFolder(root, *top);
}

void SCDocumentStyleTreeList::BuildFromEntries(const DirectoryFileNode& top)
{
    root.Reset();
    root.name = kTreeListRootName;
    AddFolder(root, top);
}

// The shown name ends at the first dot, so "Jazz.v2.sty" becomes "Jazz", while the path stays
// whole. Folders pass through here too. Null when the node could not be added.
SCDocumentStyleTreeItem* SCDocumentStyleTreeList::AddStyle(SCDocumentStyleTreeItem& node,
                                                           const DirectoryFileNode& entry)
{
    const char* text = entry.name.GetText();
    const char* dot = std::strchr(text, '.');
    const zaLib::CharString name = dot ? zaLib::CharString(text, int(dot - text)) : entry.name;
    return node.ChildAt(node.AddChild(SCDocumentStyleTreeItem(name, entry.path)));
}

// Sorts the entries into groups first and adds them afterwards, giving the order: the two special
// files, other files, then folders, with listing order kept inside the last two groups.
void SCDocumentStyleTreeList::AddFolder(SCDocumentStyleTreeItem& node, const DirectoryFileNode& folder)
{
    if (!folder.children)
        return;
    char first[kStyleFragmentSize];
    char second[kStyleFragmentSize];
    LoadResString(kFirstStyleFragmentId, first, sizeof first);
    LoadResString(kSecondStyleFragmentId, second, sizeof second);
    const bool atRoot = std::strcmp(folder.name.GetText(), kDirectoryRootName) == 0;
    const DirectoryFileNode* firstSpecial = nullptr;
    const DirectoryFileNode* secondSpecial = nullptr;
    std::vector<const DirectoryFileNode*> files;
    std::vector<const DirectoryFileNode*> folders;
    for (int32_t i = 0; i < folder.children->GetCount(); ++i) {
        const DirectoryFileNode* entry = folder.children->GetItems()[i];
        if (!entry)
            continue;
        if (entry->IsFolder()) {
            folders.push_back(entry);
            continue;
        }
        const char* name = entry->name.GetText();
        // The test for an empty fragment matters because strstr finds an empty string in every
        // name. Below the root the special names are treated as ordinary files.
        if (atRoot && first[0] && std::strstr(name, first)) {
            firstSpecial = entry;
        } else if (atRoot && second[0] && std::strstr(name, second)) {
            secondSpecial = entry;
        } else {
            files.push_back(entry);
        }
    }
    if (firstSpecial)
        AddStyle(node, *firstSpecial);
    if (secondSpecial)
        AddStyle(node, *secondSpecial);
    for (const DirectoryFileNode* entry : files)
        AddStyle(node, *entry);
    for (const DirectoryFileNode* entry : folders) {
        // The pointer stays good while siblings are added, since the child list holds pointers to
        // separately allocated nodes.
        if (SCDocumentStyleTreeItem* added = AddStyle(node, *entry))
            AddFolder(*added, *entry);
    }
}

bool SCDocumentStyleTreeList::FillTree(SCTreeControl& tree)
{
    FillTreeControl(tree, SCTreeControlItem(), root);
    return true;
}
