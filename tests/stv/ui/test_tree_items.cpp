// The trees of the exercise and document-style dialogs: nodes that own their
// children, the exercise tree read from its settings text, the style tree
// from a folder listing, and either copied into a tree control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stv/ui/directory_contents_list.h"
#include "stv/ui/tree_items.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "zalib/ini_store.h"

namespace tree_items_test {
namespace {

// Exercise trees are loaded from settings text held in memory, and style trees are built from a
// hand-made folder listing. Shape flattens either kind into one string, so a whole tree can be
// compared in a single expectation. The style fixture swaps the global resource library handle for
// the length of a test, because the two special file names are built from strings in that library.
// The last test fills a tree control and walks it, following each item's parameter back to the
// node it came from.
SCExerciseTreeList Load(const std::string& text)
{
    SCExerciseTreeList list;
    const zaLib::IniStore store(text.c_str(), int32_t(text.size()));
    list.LoadExercisesFrom(store);
    return list;
}

std::string Name(const SCExerciseTreeItem* item)
{
    // A missing child gives a readable mismatch instead of a null dereference.
    return item ? item->GetName().GetText() : "<none>";
}

// The tree as "name(child,child(...))".
template <class T>
std::string Shape(const T& node)
{
    // The node's own name is left out, so a childless root gives an empty string. Parentheses
    // appear only around children: Scales over Major gives "Scales(Major)".
    std::string out;
    for (int32_t i = 0; i < node.GetChildCount(); ++i) {
        if (i)
            out += ",";
        out += node.ChildAt(i)->GetName().GetText();
        if (node.ChildAt(i)->GetChildCount()) {
            out += "(";
            out += Shape(*node.ChildAt(i));
            out += ")";
        }
    }
    return out;
}

TEST(ExerciseTree, SectionsBuildTheirCategoryPathsAndTheLeafKeepsTheExercise)
{
    const SCExerciseTreeList list = Load(
        "[Header]\nVersion=1\n"
        "[Ascending Major Scale]\nC=Scales,Major,Ascending\nT=1\nK=0x10\n"
        "[Descending]\nC=Scales, Major,Descending\nR=1\nD=0\n");
    // Both paths share Scales and Major, so the second section adds only its leaf to the existing
    // branch.
    EXPECT_EQ(Shape(list.root), "Scales(Major(Ascending,Descending))");
    const SCExerciseTreeItem* leaf = list.root.ChildAt(0)->ChildAt(0)->ChildAt(0);
    EXPECT_EQ(Name(leaf), "Ascending");
    EXPECT_STREQ(leaf->sectionName.GetText(), "Ascending Major Scale");
    EXPECT_STREQ(leaf->categoryPath.GetText(), "Scales,Major,Ascending");
    EXPECT_EQ(leaf->tFlag, 1);
    // D and R are absent from this section and read as 0; K is accepted in hexadecimal, so 0x10
    // below reads as 16.
    EXPECT_EQ(leaf->dFlag, 0);
    EXPECT_EQ(leaf->rFlag, 0);
    EXPECT_EQ(leaf->kValue, 16);
    EXPECT_EQ(leaf->GetParent(), list.root.ChildAt(0)->ChildAt(0));
    const SCExerciseTreeItem* second = list.root.ChildAt(0)->ChildAt(0)->ChildAt(1);
    EXPECT_EQ(second->rFlag, 1) << "a leading blank of a token is skipped";
    EXPECT_TRUE(list.root.ChildAt(0)->sectionName.IsEmpty()) << "a category alone holds no exercise";
}

TEST(ExerciseTree, SectionsWithoutACategoryAndTheHeaderAddNothing)
{
    // The first section is skipped whatever its name, as [Only] shows. A category of void counts
    // as none, key names ignore case while category names do not, an empty token ends the path,
    // and a path that already exists adds no node.
    struct Case {
        const char* text;
        const char* shape;
    } cases[] = {
        {"[Only]\nC=Scales,Major\n", ""},
        {"[Header]\n[A]\nC=void\n[B]\nT=1\n", ""},
        {"[Header]\n[A]\nc=Scales\n", "Scales"},
        {"[Header]\n[A]\nC=Scales\n[B]\nC=scales\n", "Scales,scales"},
        {"[Header]\n[A]\nC=Scales,,Major\n", "Scales"},
        {"[Header]\n[A]\nC=Scales,Major\n[B]\nC=Scales\n", "Scales(Major)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shape(Load(c.text).root), c.shape) << c.text;
}

TEST(ExerciseTree, APathStartingWithACommaWritesIntoTheRoot)
{
    const SCExerciseTreeList list = Load("[Header]\n[Whole]\nC=,Scales\nK=5\n");
    // The empty first token ends the path before a node is made, so the section's values land on
    // the root itself.
    EXPECT_EQ(list.root.GetChildCount(), 0);
    EXPECT_STREQ(list.root.sectionName.GetText(), "Whole");
    EXPECT_EQ(list.root.kValue, 5);
}

TEST(ExerciseTree, AMissingFileLeavesOnlyTheRoot)
{
    SCExerciseTreeList list;
    list.LoadExercises();
    EXPECT_STREQ(list.root.GetName().GetText(), "ROOT");
}

TEST(TreeNodes, ACopyStartsWithoutChildrenSoEachChildHasOneOwner)
{
    SCExerciseTreeItem parent(zaLib::CharString("P"));
    parent.AddChild(SCExerciseTreeItem(zaLib::CharString("A")));
    // A1 is added through the stored node, because a copy of A would not carry its children along.
    parent.ChildAt(0)->AddChild(SCExerciseTreeItem(zaLib::CharString("A1")));
    {
        // The inner scope destroys the copy before the original is checked. If both owned the same
        // children, they would be freed here and the checks below would read freed memory.
        SCExerciseTreeItem copy(parent);
        EXPECT_EQ(copy.GetChildCount(), 0);
        EXPECT_EQ(copy.GetParent(), nullptr);
        EXPECT_STREQ(copy.GetName().GetText(), "P");
    }
    // The copy is gone; the original's children are untouched.
    ASSERT_EQ(parent.GetChildCount(), 1);
    EXPECT_EQ(Name(parent.ChildAt(0)->ChildAt(0)), "A1");
    // An index past either end gives null, so callers can probe without checking the count first.
    EXPECT_EQ(parent.ChildAt(5), nullptr);
    EXPECT_EQ(parent.ChildAt(-1), nullptr);
    EXPECT_EQ(parent.FindChild("a"), -1) << "names compare byte for byte";
    EXPECT_EQ(parent.FindChild("A"), 0);
    parent.Reset();
    EXPECT_EQ(parent.GetChildCount(), 0);
    EXPECT_TRUE(parent.GetName().IsEmpty());
}

// A hand-made listing: the order of the entries is the listing's.
struct Listing {
    // Each node is recorded here once, files and folders alike, so the destructor frees it once
    // even though folders also point at their children.
    std::vector<DirectoryFileNode*> owned;
    // The new folder is not linked to a parent; the caller adds it, which fixes its place among
    // the entries.
    DirectoryFileNode* Folder(const char* name, const char* path)
    {
        auto* node = new DirectoryFileNode;
        node->name = name;
        node->path = path;
        node->children = new STVLIST<DirectoryFileNode*>;
        owned.push_back(node);
        return node;
    }
    DirectoryFileNode* File(DirectoryFileNode* folder, const char* name, const char* path)
    {
        auto* node = new DirectoryFileNode;
        node->name = name;
        node->path = path;
        folder->children->Add(node);
        owned.push_back(node);
        return node;
    }
    ~Listing()
    {
        for (DirectoryFileNode* node : owned) {
            // File never sets children, so this relies on a new node starting with a null pointer,
            // for which delete does nothing.
            delete node->children;
            delete node;
        }
    }
};

class StyleTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        char text[64];
        // The fragments are read from the library instead of being written out, so the expected
        // names follow the resource text.
        first = LoadResString(kFirstStyleFragmentId, text, sizeof text);
        second = LoadResString(kSecondStyleFragmentId, text, sizeof text);
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
    }
    void TearDown() override
    {
        // The handle loaded by SetUp is freed before the kept one goes back; in the reverse order
        // the earlier library would be freed and this one leaked.
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
    }
    HMODULE keptLibrary = nullptr;
    std::string first, second;
};

TEST_F(StyleTree, TheTwoSpecialRootFilesComeFirstAndSubFoldersKeepTheirOrder)
{
    Listing listing;
    DirectoryFileNode* top = listing.Folder("ROOT", "C:\\Styles");
    listing.File(top, "Alpha.sty", "C:\\Styles\\Alpha.sty");
    DirectoryFileNode* sub = listing.Folder("Choir", "C:\\Styles\\Choir");
    top->children->Add(sub);
    const std::string secondName = "My " + second + ".sty";
    // Two root files carry the first fragment. The later entry takes the single special place, and
    // the earlier one does not appear in the tree at all.
    const std::string firstOld = "Old " + first + ".sty";
    // The extra dot shows where names are cut: the tree shows only the part before the first dot,
    // without ".two".
    const std::string firstNew = "New " + first + ".two.sty";
    listing.File(top, secondName.c_str(), "C:\\Styles\\second");
    listing.File(top, firstOld.c_str(), "C:\\Styles\\firstOld");
    listing.File(top, "Beta.sty", "C:\\Styles\\Beta.sty");
    listing.File(top, firstNew.c_str(), "C:\\Styles\\firstNew");
    // This file carries the first fragment too, but in a sub-folder it gets no special treatment
    // and simply keeps its place before A.
    listing.File(sub, ("Z " + first + ".sty").c_str(), "C:\\Styles\\Choir\\Z.sty");
    listing.File(sub, "A.sty", "C:\\Styles\\Choir\\A.sty");

    SCDocumentStyleTreeList list;
    list.BuildFromEntries(*top);
    // Choir is listed before Beta yet comes last, so plain files go ahead of sub-folders while
    // each group keeps its listing order.
    EXPECT_EQ(Shape(list.root), "New " + first + ",My " + second + ",Alpha,Beta,Choir(Z " + first + ",A)");
    EXPECT_STREQ(list.root.ChildAt(0)->path.GetText(), "C:\\Styles\\firstNew");
    EXPECT_STREQ(list.root.ChildAt(4)->path.GetText(), "C:\\Styles\\Choir");

    // A second build replaces the first.
    list.BuildFromEntries(*sub);
    EXPECT_EQ(Shape(list.root), "Z " + first + ",A") << "outside the root no file is special";
}

TEST_F(StyleTree, FillTreeCopiesTheTreeIntoTheControlPointingAtItsItems)
{
    Listing listing;
    DirectoryFileNode* top = listing.Folder("ROOT", "C:\\Styles");
    listing.File(top, "Alpha.sty", "C:\\Styles\\Alpha.sty");
    DirectoryFileNode* sub = listing.Folder("Choir", "C:\\Styles\\Choir");
    top->children->Add(sub);
    listing.File(sub, "Tenor.sty", "C:\\Styles\\Choir\\Tenor.sty");
    SCDocumentStyleTreeList list;
    list.BuildFromEntries(*top);

    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    SCTreeControl tree(CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, dialog,
                                       reinterpret_cast<HMENU>(INT_PTR(5)), nullptr, nullptr));
    ASSERT_TRUE(list.FillTree(tree));
    // Top-level items in order, each followed by its children.
    std::vector<std::string> seen;
    auto visit = [&](const SCTreeControlItem& item) {
        char text[64];
        tree.GetItemText(item, text, sizeof text);
        // The parameter is the address of a node inside list, so list must stay alive and must not
        // be rebuilt while the control's items are read.
        const auto* style = reinterpret_cast<const SCDocumentStyleTreeItem*>(tree.GetItemParam(item));
        // A failed assertion leaves only the lambda; the name is then missing from seen, and the
        // final comparison fails as well.
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(std::string(style->name.GetText()), text);
        seen.push_back(text);
    };
    SCTreeControlItem level;
    int start = -1;
    for (bool more = tree.NextItem(level, start, false); more; more = tree.NextItem(level, start, false)) {
        visit(level);
        // NextItem changes the item it is given, so the children are walked with a copy and level
        // stays in place for finding its next sibling. Passing true goes down to the first child,
        // false moves along the same level.
        SCTreeControlItem child = level;
        for (bool inner = tree.NextItem(child, start, true); inner; inner = tree.NextItem(child, start, false))
            visit(child);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Alpha", "Choir", "Tenor"}));
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace tree_items_test
