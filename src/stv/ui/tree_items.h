// The hierarchies three dialogs show in a tree control: the exercises of
// "Exercises.cfg", the document styles of a folder, and (elsewhere) the
// staff groups and staves of the parts dialogs. Each is a tree of items of
// one class built on SCTreeNode; a tree-list object holds the root item,
// named "ROOT", builds the tree and copies it into a tree control whose
// items point back at the tree items.
#pragma once

#include <cstdint>
#include <cstring>

#include "stv/ui/sc_tree_control.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/zalib/char_string.h"

class DirectoryContentsList;
struct DirectoryFileNode;
namespace zaLib {
class IniStore;
}

// A node owning its children, in insertion order. T derives from it and
// answers GetName(). Children are added as copies of a given item; a copy
// never takes the children of what it copies (they have one owner), so it
// starts without any and without a parent.
template <class T>
class SCTreeNode {
public:
    SCTreeNode() = default;
    SCTreeNode(const SCTreeNode&) : children(), parent(nullptr) {}
    SCTreeNode& operator=(const SCTreeNode&) { return *this; }
    virtual ~SCTreeNode() { DeleteChildren(); }

    int32_t GetChildCount() const { return children.GetCount(); }
    // Null outside the children.
    T* ChildAt(int32_t index) const
    {
        return index >= 0 && index < children.GetCount() ? children.GetItems()[index] : nullptr;
    }
    // The first child whose name has the same bytes; -1 when none.
    int32_t FindChild(const zaLib::CharString& text) const
    {
        for (int32_t i = 0; i < children.GetCount(); ++i) {
            const T* child = children.GetItems()[i];
            if (!child)
                continue;
            const zaLib::CharString name = child->GetName();
            if (name.GetLength() == text.GetLength() &&
                std::memcmp(name.GetText(), text.GetText(), size_t(text.GetLength())) == 0)
                return i;
        }
        return -1;
    }
    // A copy of the item becomes the last child; its index, -1 when the list
    // cannot grow.
    int32_t AddChild(const T& item)
    {
        T* copy = new T(item);
        copy->parent = static_cast<T*>(this);
        const int32_t index = children.Add(copy);
        if (index < 0)
            delete copy;
        return index;
    }
    // Deletes every child with its descendants; the node is left without a
    // parent link too.
    void ClearChildren()
    {
        DeleteChildren();
        parent = nullptr;
    }
    T* GetParent() const { return parent; }

protected:
    STVLIST<T*> children;
    T* parent = nullptr;

private:
    void DeleteChildren()
    {
        for (int32_t i = 0; i < children.GetCount(); ++i)
            delete children.GetItems()[i];
        children.SetCount(0);
    }
};

class SCExerciseTreeItem : public SCTreeNode<SCExerciseTreeItem> {
public:
    SCExerciseTreeItem() = default;
    explicit SCExerciseTreeItem(const zaLib::CharString& displayName) : displayName(displayName) {}

    zaLib::CharString GetName() const { return displayName; }
    // ClearChildren, then the names emptied and the T flag and K value zeroed.
    void Reset();

    zaLib::CharString sectionName;
    zaLib::CharString displayName;
    zaLib::CharString categoryPath;
    uint8_t tFlag = 0;
    uint8_t dFlag = 0;
    uint8_t rFlag = 0;
    uint8_t fileFound = 0;
    int32_t kValue = 0;
};

class SCDocumentStyleTreeItem : public SCTreeNode<SCDocumentStyleTreeItem> {
public:
    SCDocumentStyleTreeItem() = default;
    SCDocumentStyleTreeItem(const zaLib::CharString& name, const zaLib::CharString& path) : name(name), path(path) {}

    zaLib::CharString GetName() const { return name; }
    void Reset();

    zaLib::CharString name;
    zaLib::CharString path;
};

// The name of every tree-list's root item.
constexpr const char* kTreeListRootName = "ROOT";
constexpr const char* kExercisesFileName = "Exercises.cfg";
// Fragments of the names of the two style files listed first.
constexpr int kFirstStyleFragmentId = 62521;
constexpr int kSecondStyleFragmentId = 62522;

class SCExerciseTreeList {
public:
    SCExerciseTreeList() : root(kTreeListRootName) {}
    // The tree from "Exercises.cfg" in the program's folder of kind 16.
    void LoadExercises();
    // The tree from a settings store read already (the first section is a
    // header; every later one with a "C" path other than "void" is an
    // exercise).
    void LoadExercisesFrom(const zaLib::IniStore& store);
    bool FillTree(SCTreeControl& tree);

    SCExerciseTreeItem root;
};

class SCDocumentStyleTreeList {
public:
    SCDocumentStyleTreeList() : root(kTreeListRootName, "") {}
    // Replaces the tree by the styles of the listing.
    void BuildFromFolder(const DirectoryContentsList& listing);
    // The same from a listing's root entry (named "ROOT").
    void BuildFromEntries(const DirectoryFileNode& top);
    bool FillTree(SCTreeControl& tree);

    SCDocumentStyleTreeItem root;

private:
    void AddFolder(SCDocumentStyleTreeItem& node, const DirectoryFileNode& folder);
    static SCDocumentStyleTreeItem* AddStyle(SCDocumentStyleTreeItem& node, const DirectoryFileNode& entry);
};

// Copies the children of the root, depth first, into the tree control under
// its top level, each control item pointing at its tree item. The control is
// not emptied first.
template <class T>
void FillTreeControl(SCTreeControl& tree, const SCTreeControlItem& parent, const T& node)
{
    for (int32_t i = 0; i < node.GetChildCount(); ++i) {
        T* child = node.ChildAt(i);
        if (!child)
            continue;
        const SCTreeControlItem inserted =
            tree.InsertItemWithParam(parent, Tutorix::CharString(child->GetName().GetText()), LPARAM(child));
        if (child->GetChildCount() > 0)
            FillTreeControl(tree, inserted, *child);
    }
}
