// Tree views beyond items and walks: the selected bit that marks items
// apart from the caret, hit tests, the drop highlight, scrolling an item
// into view, image lists and background, and the notices of a click and a
// drag to the parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/commctrl.h"
#include "win32/windows.h"

namespace user_treeview_marks_and_drags_test {

// Notices in the order of their arrival, and the data words of the items whose drag began. SetUp
// empties both for each test.
std::vector<UINT> g_codes;
std::vector<LPARAM> g_dragData;

// Records the WM_NOTIFY messages of the tree and answers them with 0; they do not go on to
// DefWindowProcA.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        g_codes.push_back(header->code);
        // NMHDR is the first member of NMTREEVIEWA, so the same lParam can be read as the larger
        // structure once the code says which one it is.
        if (header->code == TVN_BEGINDRAGA)
            g_dragData.push_back(reinterpret_cast<const NMTREEVIEWA*>(lParam)->itemNew.lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Each test starts with a collapsed folder (data word 1) and four children in it (10 to 13). The
// tree is exactly three rows high, so the five items do not fit once the folder is open, which the
// scrolling test relies on.
class UserTreeViewMarks : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_codes.clear();
        g_dragData.clear();
        WNDCLASSA cls{};
        cls.lpfnWndProc = ParentProc;
        cls.lpszClassName = "TreeMarksTestParent";
        // Fails from the second test on because the class exists already; the result is ignored
        // and the first registration serves them all.
        RegisterClassA(&cls);
        parent = CreateWindowExA(0, "TreeMarksTestParent", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr,
                                 nullptr, nullptr, nullptr);
        tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE, 0, 0, 200,
                               3 * STV_TREEVIEW_ROW_HEIGHT, parent, reinterpret_cast<HMENU>(5), nullptr, nullptr);
        ASSERT_NE(tree, nullptr);
        folder = Insert(TVI_ROOT, "Folder", 1);
        for (int i = 0; i < 4; ++i)
            children.push_back(Insert(folder, "Item", 10 + i));
    }
    void TearDown() override { DestroyWindow(parent); }

    // Appends an item under a parent and returns its handle. pszText is not const, so the text
    // goes through a writable copy that lives until the message has been handled.
    HTREEITEM Insert(HTREEITEM under, const char* text, LPARAM data)
    {
        std::string copy = text;
        TVINSERTSTRUCTA insert{};
        insert.hParent = under;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = copy.data();
        insert.item.lParam = data;
        return HTREEITEM(SendMessageA(tree, TVM_INSERTITEMA, 0, LPARAM(&insert)));
    }
    // The mask asks for one bit, so the answer is TVIS_SELECTED or 0 and the tests can compare it
    // whole.
    UINT Selected(HTREEITEM item)
    {
        TVITEMA read{};
        read.mask = TVIF_STATE;
        read.hItem = item;
        read.stateMask = TVIS_SELECTED;
        SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&read));
        return read.state;
    }
    // stateMask names the bit to change and state gives its value, so unmarking keeps the mask and
    // passes a state of 0.
    void Mark(HTREEITEM item, bool on)
    {
        TVITEMA write{};
        write.mask = TVIF_STATE;
        write.hItem = item;
        write.stateMask = TVIS_SELECTED;
        write.state = on ? TVIS_SELECTED : 0;
        SendMessageA(tree, TVM_SETITEMA, 0, LPARAM(&write));
    }
    // Serves the codes that need no starting item, such as the caret, the first visible row and
    // the drop highlight.
    HTREEITEM Get(UINT code)
    {
        return HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, code, 0));
    }

    HWND parent = nullptr;
    HWND tree = nullptr;
    HTREEITEM folder = nullptr;
    std::vector<HTREEITEM> children;
};

TEST_F(UserTreeViewMarks, SeveralItemsAreMarkedWithoutMovingTheCaret)
{
    // The caret is set first, so that the marks made below can be seen to leave it where it is.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(folder));
    Mark(children[1], true);
    Mark(children[2], true);
    EXPECT_EQ(Get(TVGN_CARET), folder);
    EXPECT_EQ(Selected(children[1]), UINT(TVIS_SELECTED));
    EXPECT_EQ(Selected(children[2]), UINT(TVIS_SELECTED));
    EXPECT_EQ(Selected(folder), UINT(TVIS_SELECTED)) << "the caret reads as selected";
    EXPECT_EQ(Selected(children[0]), 0u);
    // Clearing one mark is checked for the caret too: neither setting nor clearing the bit moves
    // it.
    Mark(children[1], false);
    EXPECT_EQ(Selected(children[1]), 0u);
    EXPECT_EQ(Get(TVGN_CARET), folder);
}

TEST_F(UserTreeViewMarks, HitTestsScrollingAndTheDropHighlight)
{
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(folder));
    TVHITTESTINFO hit{};
    // The folder fills the first row, so a point two pixels into the second row is on the first
    // child.
    hit.pt = POINT{40, STV_TREEVIEW_ROW_HEIGHT + 2};
    EXPECT_EQ(HTREEITEM(SendMessageA(tree, TVM_HITTEST, 0, LPARAM(&hit))), children[0]);
    EXPECT_EQ(hit.flags, UINT(TVHT_ONITEM));
    // Ten rows down is past the five items, so there is no item to answer with.
    hit.pt = POINT{40, 10 * STV_TREEVIEW_ROW_HEIGHT};
    EXPECT_EQ(HTREEITEM(SendMessageA(tree, TVM_HITTEST, 0, LPARAM(&hit))), nullptr);
    EXPECT_EQ(hit.flags, UINT(TVHT_NOWHERE));

    // The last child is row 4 counted from 0. With three rows showing, the top row becomes 4 - 3 +
    // 1 = 2, which is the second child.
    EXPECT_TRUE(SendMessageA(tree, TVM_ENSUREVISIBLE, 0, LPARAM(children[3])));
    EXPECT_EQ(Get(TVGN_FIRSTVISIBLE), children[1]) << "three rows show: the last child ends the view";
    SendMessageA(tree, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(Get(TVGN_FIRSTVISIBLE), children[0]);
    // One step reaches the folder; the second has nowhere to go and must not scroll past the
    // start.
    SendMessageA(tree, WM_VSCROLL, SB_LINEUP, 0);
    SendMessageA(tree, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(Get(TVGN_FIRSTVISIBLE), folder) << "held at the top";

    SendMessageA(tree, TVM_SELECTITEM, TVGN_DROPHILITE, LPARAM(children[2]));
    EXPECT_EQ(Get(TVGN_DROPHILITE), children[2]);
    SendMessageA(tree, TVM_DELETEITEM, 0, LPARAM(children[2]));
    EXPECT_EQ(Get(TVGN_DROPHILITE), nullptr) << "a deleted item highlights nothing";
}

TEST_F(UserTreeViewMarks, KeepsItsImageListAndBackground)
{
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 3, 3);
    // The answer is the list set before, none here. Below, the answer of -1 says that no
    // background colour had been set.
    EXPECT_EQ(SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, LPARAM(images)), 0);
    EXPECT_EQ(HIMAGELIST(SendMessageA(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0)), images);
    EXPECT_EQ(SendMessageA(tree, TVM_SETBKCOLOR, 0, LPARAM(RGB(0xF0, 0xFF, 0xFD))), LRESULT(COLORREF(-1)));
    EXPECT_EQ(COLORREF(SendMessageA(tree, TVM_GETBKCOLOR, 0, 0)), RGB(0xF0, 0xFF, 0xFD));
    // Emptying the tree takes its items only.
    SendMessageA(tree, TVM_DELETEITEM, 0, LPARAM(TVI_ROOT));
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(HIMAGELIST(SendMessageA(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0)), images);
    EXPECT_EQ(COLORREF(SendMessageA(tree, TVM_GETBKCOLOR, 0, 0)), RGB(0xF0, 0xFF, 0xFD));
    // The list is taken off the tree before it is destroyed, so the tree is not left with a dead
    // handle.
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
    ImageList_Destroy(images);
}

TEST_F(UserTreeViewMarks, AClickIsToldBeforeTheCaretMovesAndADragOncePerPress)
{
    SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 2));
    // Fatal, because the next lines index the first two notices.
    ASSERT_GE(g_codes.size(), 2u);
    // The click is told on the press itself; no WM_LBUTTONUP has been sent yet.
    EXPECT_EQ(g_codes[0], NM_CLICK);
    EXPECT_EQ(g_codes[1], TVN_SELCHANGEDA);
    EXPECT_EQ(Get(TVGN_CARET), folder);

    g_codes.clear();
    // A move of exactly the drag distance still counts as holding still: the drag starts only
    // beyond it.
    SendMessageA(tree, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40 + STV_TREEVIEW_DRAG_DISTANCE, 2));
    EXPECT_TRUE(g_codes.empty()) << "within the drag distance";
    // From y = 2 this is 28 pixels, enough to start the drag. The move after it goes further but
    // must not report a second one.
    SendMessageA(tree, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 30));
    SendMessageA(tree, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));
    ASSERT_EQ(g_dragData.size(), 1u);
    // 1 is the folder's data word: the item reported is the one the press was on.
    EXPECT_EQ(g_dragData[0], 1);

    g_dragData.clear();
    // A new press would allow a new drag, but the release ends it, so the 38-pixel move that
    // follows finds nothing to drag.
    SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 2));
    SendMessageA(tree, WM_LBUTTONUP, 0, MAKELPARAM(40, 2));
    SendMessageA(tree, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));
    EXPECT_TRUE(g_dragData.empty()) << "a released press starts no drag";
}

}  // namespace user_treeview_marks_and_drags_test
