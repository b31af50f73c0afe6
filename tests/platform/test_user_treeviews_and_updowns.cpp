// Tree views (items under parents and at the ends of their siblings, the
// walks of TVM_GETNEXTITEM, expansion, state images and data words, the
// caret and the first visible item, deletion with the subtree), up-down
// controls (range, position, the parent asked before a user's move), list
// view row states, and the flat pictures of lists and trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/commctrl.h"
#include "win32/windows.h"

namespace user_treeviews_and_updowns_test {

// after is TVI_FIRST, TVI_LAST or a sibling's handle. The result is null when parent is not an
// item of this tree. The text is copied because pszText is not const.
HTREEITEM Insert(HWND tree, HTREEITEM parent, HTREEITEM after, const char* text, LPARAM data = 0)
{
    std::string copy = text;
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = copy.data();
    insert.item.lParam = data;
    return HTREEITEM(SendMessageA(tree, TVM_INSERTITEMA, 0, LPARAM(&insert)));
}

// item is the starting point of the walk; codes that need none, such as TVGN_ROOT or TVGN_CARET,
// get a null.
HTREEITEM Next(HWND tree, UINT code, HTREEITEM item)
{
    return HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, code, LPARAM(item)));
}

// The buffer starts empty, so an item the tree does not know reads as an empty text.
std::string TextOf(HWND tree, HTREEITEM item)
{
    char text[32] = "";
    TVITEMA read{};
    read.mask = TVIF_TEXT;
    read.hItem = item;
    read.pszText = text;
    read.cchTextMax = int(sizeof text);
    SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&read));
    return text;
}

// Lists the shown items from the first visible one downwards. A space follows each text, the last
// one too, so expected strings end in a space.
std::string Visible(HWND tree)
{
    std::string out;
    for (HTREEITEM item = Next(tree, TVGN_FIRSTVISIBLE, nullptr); item; item = Next(tree, TVGN_NEXTVISIBLE, item))
        out += TextOf(tree, item) + " ";
    return out;
}

TEST(UserTreeView, KeepsItemsInOrderAndWalksThemByRelation)
{
    HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(tree, nullptr);
    // Inserted as B, A, C but placed as A, B, C: A goes to the front, and C goes behind B by B's
    // handle.
    HTREEITEM b = Insert(tree, TVI_ROOT, TVI_LAST, "B", 2);
    HTREEITEM a = Insert(tree, TVI_ROOT, TVI_FIRST, "A", 1);
    HTREEITEM c = Insert(tree, TVI_ROOT, b, "C", 3);
    HTREEITEM b1 = Insert(tree, b, TVI_LAST, "B1");
    Insert(tree, b, TVI_LAST, "B2");
    EXPECT_EQ(Next(tree, TVGN_ROOT, nullptr), a);
    EXPECT_EQ(Next(tree, TVGN_NEXT, a), b);
    EXPECT_EQ(Next(tree, TVGN_PREVIOUS, c), b);
    EXPECT_EQ(Next(tree, TVGN_CHILD, b), b1);
    EXPECT_EQ(Next(tree, TVGN_PARENT, b1), b);
    EXPECT_EQ(Next(tree, TVGN_PARENT, a), nullptr);
    EXPECT_EQ(Visible(tree), "A B C ") << "collapsed children are not visible";
    EXPECT_TRUE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(b)));
    EXPECT_EQ(Visible(tree), "A B B1 B2 C ");
    EXPECT_FALSE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(a))) << "no children: nothing to expand";
    // Choosing the first visible item scrolls the tree: A and B leave the top of the walk although
    // both still exist.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, LPARAM(b1));
    EXPECT_EQ(Visible(tree), "B1 B2 C ");

    TVITEMA state{};
    state.mask = TVIF_STATE | TVIF_PARAM;
    state.hItem = c;
    // The macro moves the index into bits 12 to 15, so index 2 becomes 0x2000. The mask beside it
    // limits the write to those bits.
    state.state = INDEXTOSTATEIMAGEMASK(2);
    state.stateMask = TVIS_STATEIMAGEMASK;
    state.lParam = 0x1234;
    SendMessageA(tree, TVM_SETITEMA, 0, LPARAM(&state));
    TVITEMA read{};
    read.mask = TVIF_STATE | TVIF_PARAM | TVIF_CHILDREN;
    read.hItem = c;
    // Asks for all sixteen low state bits, so the check below has to cut out the state image
    // before comparing.
    read.stateMask = 0xFFFF;
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&read)));
    EXPECT_EQ(read.state & TVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(read.lParam, 0x1234);
    EXPECT_EQ(read.cChildren, 0);

    // The caret is put on a child of B so that deleting B also has a caret to take away.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(b1));
    EXPECT_EQ(Next(tree, TVGN_CARET, nullptr), b1);
    EXPECT_TRUE(SendMessageA(tree, TVM_DELETEITEM, 0, LPARAM(b)));
    EXPECT_EQ(Next(tree, TVGN_CARET, nullptr), nullptr) << "the caret went with the subtree";
    // Five items less B, B1 and B2 leave A and C.
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 2);
    read.hItem = b1;
    EXPECT_FALSE(SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&read))) << "a deleted child names nothing";
    // TVI_ROOT stands for the whole tree, so this removes the items that are left.
    SendMessageA(tree, TVM_DELETEITEM, 0, LPARAM(TVI_ROOT));
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0);
    DestroyWindow(tree);
}

// A handle is good only in the tree that made it: the second tree refuses the first one's item
// both as a parent and for deletion, and the first tree keeps its item.
TEST(UserTreeView, HandlesOfOneTreeNameNothingInAnother)
{
    HWND first = CreateWindowExA(0, WC_TREEVIEWA, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND second = CreateWindowExA(0, WC_TREEVIEWA, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HTREEITEM item = Insert(first, TVI_ROOT, TVI_LAST, "only here");
    EXPECT_EQ(Insert(second, item, TVI_LAST, "child"), nullptr) << "no such parent in this tree";
    EXPECT_FALSE(SendMessageA(second, TVM_DELETEITEM, 0, LPARAM(item)));
    EXPECT_EQ(SendMessageA(first, TVM_GETCOUNT, 0, 0), 1);
    DestroyWindow(first);
    DestroyWindow(second);
}

// What the up-down's parent was asked and told, and how it answers: deltas are the steps asked
// about, positions those reported afterwards, and refuse turns the answer into a veto.
struct UpDownParent {
    std::vector<int> deltas;
    std::vector<int> positions;
    bool refuse = false;
};
// Points at an object local to the running test. It must be set before the up-down sends anything,
// because the procedure uses it without a null check.
UpDownParent* g_parent = nullptr;

LRESULT CALLBACK UpDownParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* notice = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (notice->hdr.code == UDN_DELTAPOS) {
            g_parent->deltas.push_back(notice->iDelta);
            // TRUE forbids the step and FALSE lets it happen.
            return g_parent->refuse ? TRUE : FALSE;
        }
    }
    // The position is the high word, which is unsigned; the cast to int16_t brings negative
    // positions back, so 0xFFFF becomes -1.
    if (message == WM_VSCROLL && LOWORD(wParam) == SB_THUMBPOSITION)
        g_parent->positions.push_back(int16_t(HIWORD(wParam)));
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(UserUpDown, AsksTheParentBeforeAUsersMoveAndReportsTheNewPosition)
{
    WNDCLASSA cls{};
    cls.lpfnWndProc = UpDownParentProc;
    cls.lpszClassName = "StvUpDownTestParent";
    RegisterClassA(&cls);
    UpDownParent parent;
    g_parent = &parent;
    HWND owner = CreateWindowExA(0, cls.lpszClassName, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND spin = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD, 0, 0, 20, 40, owner, HMENU(INT_PTR(6)), nullptr,
                                nullptr);
    ASSERT_NE(spin, nullptr);
    SendMessageA(spin, UDM_SETRANGE32, 1, 3);
    // 9 is above the range 1 to 3, so the position stops at 3. The steps below start from there.
    SendMessageA(spin, UDM_SETPOS32, 0, 9);
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 3) << "held to the range";
    EXPECT_TRUE(parent.positions.empty()) << "program messages are silent";
    // The key steps from 3 to 2. The click at y = 35 of a control 40 high lies in the lower half
    // and steps from 2 to 1.
    SendMessageA(spin, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 35));
    EXPECT_EQ(parent.deltas, (std::vector<int>{-1, -1}));
    EXPECT_EQ(parent.positions, (std::vector<int>{2, 1}));
    parent.refuse = true;
    // y = 5 is in the upper half and would step to 2, but the parent now refuses, so the position
    // stays 1.
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 1) << "a refused move changes nothing";
    // The low word is the upper limit and the high word the lower one, the reverse of the track
    // bar's range message: 0 to 10 here.
    SendMessageA(spin, UDM_SETRANGE, 0, MAKELONG(10, 0));
    EXPECT_EQ(DWORD(SendMessageA(spin, UDM_GETRANGE, 0, 0)), DWORD(MAKELONG(10, 0)));
    // The window goes first, while g_parent still points at a live object. The class can be
    // unregistered only when no window of it is left.
    DestroyWindow(owner);
    g_parent = nullptr;
    UnregisterClassA(cls.lpszClassName, nullptr);
}

// Two quick clicks are two steps: the second comes as a double click.
TEST(UserUpDown, TheSecondOfTwoQuickClicksStepsAgain)
{
    WNDCLASSA cls{};
    cls.lpfnWndProc = UpDownParentProc;
    cls.lpszClassName = "StvUpDownTestParent";
    RegisterClassA(&cls);
    UpDownParent parent;
    g_parent = &parent;
    HWND owner = CreateWindowExA(0, cls.lpszClassName, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND spin = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD, 0, 0, 20, 40, owner, HMENU(INT_PTR(6)), nullptr,
                                nullptr);
    ASSERT_NE(spin, nullptr);
    SendMessageA(spin, UDM_SETRANGE32, 0, 10);
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(spin, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // Windows sends this in place of a second WM_LBUTTONDOWN. A control that ignored it would stop
    // at 1; two steps from 0 give 2.
    SendMessageA(spin, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(spin, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(parent.deltas, (std::vector<int>{1, 1}));
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 2);
    DestroyWindow(owner);
    g_parent = nullptr;
    UnregisterClassA(cls.lpszClassName, nullptr);
}

TEST(UserListView, RowsKeepStatesImagesAndUnicodeCells)
{
    HWND view = CreateWindowExA(0, WC_LISTVIEWA, "", WS_POPUP, 0, 0, 300, 60, nullptr, nullptr, nullptr, nullptr);
    // A mask of 0 means that the styles in lParam are applied without a filter.
    SendMessageA(view, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES);
    char empty[1] = "";
    for (int row = 0; row < 6; ++row) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = row;
        item.iImage = row;
        item.pszText = empty;
        SendMessageA(view, LVM_INSERTITEMA, 0, LPARAM(&item));
    }
    // With check boxes on, a new row gets state image 1, the empty box; 2 is the ticked one.
    EXPECT_EQ(UINT(SendMessageA(view, LVM_GETITEMSTATE, 2, LVIS_STATEIMAGEMASK)), INDEXTOSTATEIMAGEMASK(1));
    LVITEMA selected{};
    selected.state = LVIS_SELECTED;
    selected.stateMask = LVIS_SELECTED;
    SendMessageA(view, LVM_SETITEMSTATE, 4, LPARAM(&selected));
    // The search starts behind the given row. -1 therefore includes row 0 and finds row 4, while a
    // search from 4 finds no further selected row.
    EXPECT_EQ(SendMessageA(view, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 4);
    EXPECT_EQ(SendMessageA(view, LVM_GETNEXTITEM, 4, LVNI_SELECTED), -1);
    EXPECT_EQ(SendMessageA(view, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    SendMessageA(view, LVM_ENSUREVISIBLE, 5, FALSE);
    // With n rows fitting into 60 pixels, row 5 stands last when the top row is 5 - n + 1. For n =
    // 3 that is row 3.
    EXPECT_EQ(SendMessageA(view, LVM_GETTOPINDEX, 0, 0), 5 - 60 / STV_LISTVIEW_ROW_HEIGHT + 1);
    // Two characters that part ways in the narrow form: U+266F is not in the ANSI code page,
    // U+00E9 is.
    std::u16string wide = u"\u266F\u00E9";
    LVITEMW cell{};
    cell.mask = LVIF_TEXT;
    cell.iItem = 1;
    cell.pszText = wide.data();
    EXPECT_TRUE(SendMessageW(view, LVM_SETITEMW, 0, LPARAM(&cell)));
    WCHAR back[8] = {};
    LVITEMW read{};
    read.pszText = back;
    read.cchTextMax = 8;
    // The answer is the number of characters copied, without the terminator.
    EXPECT_EQ(SendMessageW(view, LVM_GETITEMTEXTW, 1, LPARAM(&read)), 2);
    EXPECT_EQ(std::u16string(back), wide);
    char narrow[8] = "";
    LVITEMA readNarrow{};
    readNarrow.pszText = narrow;
    readNarrow.cchTextMax = 8;
    SendMessageA(view, LVM_GETITEMTEXTA, 1, LPARAM(&readNarrow));
    // The sharp sign becomes a question mark and the accented letter the single byte E9.
    EXPECT_STREQ(narrow, "?\xE9") << "outside the ANSI code page in the narrow form";
    DestroyWindow(view);
}

// The notices of a list view in order, and the new state image of each LVN_ITEMCHANGED among them.
struct CheckNotices {
    std::vector<UINT> codes;
    std::vector<UINT> newImages;
};
// Set while the check box test runs and null otherwise; CheckParentProc records nothing while it
// is null.
CheckNotices* g_checks = nullptr;

LRESULT CALLBACK CheckParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && g_checks) {
        // Not every notice carries the full NMLISTVIEW, so only the header is read until the code
        // is known.
        const auto* notice = reinterpret_cast<const NMLISTVIEW*>(lParam);
        g_checks->codes.push_back(notice->hdr.code);
        // The state image stands in bits 12 to 15; the shift turns it into its plain index.
        if (notice->hdr.code == LVN_ITEMCHANGED)
            g_checks->newImages.push_back((notice->uNewState & LVIS_STATEIMAGEMASK) >> 12);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(UserListView, AClickOnACheckBoxTurnsItOverAndTellsTheParentFirst)
{
    WNDCLASSA cls{};
    cls.lpfnWndProc = CheckParentProc;
    cls.lpszClassName = "StvListCheckParent";
    RegisterClassA(&cls);
    CheckNotices notices;
    g_checks = &notices;
    HWND owner = CreateWindowExA(0, cls.lpszClassName, "", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
    HWND view = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD, 0, 0, 300, 100, owner, HMENU(INT_PTR(3)), nullptr,
                                nullptr);
    char title[] = "Name";
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 200;
    column.pszText = title;
    SendMessageA(view, LVM_INSERTCOLUMNA, 0, LPARAM(&column));
    // The mask names the check box style alone, so other extended styles keep their values.
    SendMessageA(view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    char text[] = "row";
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.pszText = text;
    SendMessageA(view, LVM_INSERTITEMA, 0, LPARAM(&item));
    // x = 5 is on the box at the row's left, and the image goes from 1 to 2. The later click at x
    // = 100 is on the text and leaves it at 2.
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(UINT(SendMessageA(view, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK)), INDEXTOSTATEIMAGEMASK(2));
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 5));
    EXPECT_EQ(UINT(SendMessageA(view, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK)), INDEXTOSTATEIMAGEMASK(2))
        << "a click on the text leaves the box";
    // The first click gives the change and then NM_CLICK, the second NM_CLICK alone. That order
    // lets a parent handling the click read the new state.
    EXPECT_EQ(notices.codes, (std::vector<UINT>{LVN_ITEMCHANGED, NM_CLICK, NM_CLICK}));
    EXPECT_EQ(notices.newImages, (std::vector<UINT>{2}));
    DestroyWindow(owner);
    g_checks = nullptr;
    UnregisterClassA(cls.lpszClassName, nullptr);
}

// The share of dark pixels in a rectangle of a picture.
int DarkPixels(HDC dc, const RECT& r)
{
    // The result is a count of pixels, not a ratio. The rectangle is cut to the surface, and a DC
    // without pixels gives 0.
    int width = 0, height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetSurfacePixels(dc, &width, &height, &stride);
    int dark = 0;
    for (int y = std::max<int>(0, r.top); pixels && y < std::min<int>(height, r.bottom); ++y)
        for (int x = std::max<int>(0, r.left); x < std::min<int>(width, r.right); ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(pixels + y * stride)[x];
            // The same measure of dark as a mean channel under 128. Pure red sums to 255 and so
            // counts as dark, which the picture test below has to avoid.
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x80)
                ++dark;
        }
    return dark;
}

TEST(UserControlPictures, ListAndTreeViewsShowTheirRows)
{
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 420, 200, nullptr, nullptr, nullptr, nullptr);
    HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE, 10, 10, 190, 180, dialog,
                                HMENU(INT_PTR(1)), nullptr, nullptr);
    HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE, 210, 10, 200, 180, dialog,
                                HMENU(INT_PTR(2)), nullptr, nullptr);
    HTREEITEM group = Insert(tree, TVI_ROOT, TVI_LAST, "Strings");
    Insert(tree, group, TVI_LAST, "Violin");
    // Without this the child would stay hidden, and there would be one tree row to find, not two.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(group));
    char title[] = "Staff";
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 150;
    column.pszText = title;
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, LPARAM(&column));
    char row[] = "Flute";
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.pszText = row;
    SendMessageA(list, LVM_INSERTITEMA, 0, LPARAM(&item));
    HDC screen = GetDC(dialog);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 420, 200);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ASSERT_TRUE(StvPaintWindowPicture(dialog, dc));
    // The tree stands at (10, 10), so the rectangle begins two pixels inside it and keeps the
    // border out of the count. The limits are low counts that letters pass, not exact numbers.
    EXPECT_GT(DarkPixels(dc, RECT{12, 12, 198, 12 + 2 * STV_TREEVIEW_ROW_HEIGHT}), 30) << "two tree rows";
    EXPECT_GT(DarkPixels(dc, RECT{212, 12, 408, 12 + STV_LISTVIEW_ROW_HEIGHT}), 20) << "one list row";
    // A few dark pixels are tolerated here; a further row of text would give far more, as the 20
    // expected of one row shows.
    EXPECT_LT(DarkPixels(dc, RECT{212, 60, 408, 180}), 5) << "nothing below the list's row";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(dialog, screen);
    DestroyWindow(dialog);
}

// A tree keeps no pixels of its own: a click on an item's box that opens
// it, and a new caret, ask the parent to paint the tree's place again, so
// that the rows that came (or the highlight that moved) show at once.
TEST(UserControlPictures, ATreeOpenedByItsBoxOrGivenANewCaretIsPaintedAgainInItsParent)
{
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 420, 200, nullptr, nullptr, nullptr, nullptr);
    HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE, 10, 20, 190, 170, dialog,
                                HMENU(INT_PTR(1)), nullptr, nullptr);
    HTREEITEM group = Insert(tree, TVI_ROOT, TVI_LAST, "Strings");
    HTREEITEM violin = Insert(tree, group, TVI_LAST, "Violin");
    // The tree covers (10, 20) to (200, 190). The update rectangle may be larger, but it must
    // contain that area.
    const auto invalidTreeArea = [&] {
        RECT update{};
        return GetUpdateRect(dialog, &update, FALSE) && update.left <= 10 && update.top <= 20 && update.right >= 200 &&
               update.bottom >= 190;
    };

    // Empties the update region, so that what is found afterwards was caused by the click.
    ValidateRect(dialog, nullptr);
    // x = 8 is on the box in front of the text, and half a row height is the middle of the first
    // row.
    SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, STV_TREEVIEW_ROW_HEIGHT / 2));
    SendMessageA(tree, WM_LBUTTONUP, 0, MAKELPARAM(8, STV_TREEVIEW_ROW_HEIGHT / 2));
    EXPECT_EQ(Visible(tree), "Strings Violin ") << "the box opened the item";
    EXPECT_TRUE(invalidTreeArea()) << "the opened tree is painted again";

    ValidateRect(dialog, nullptr);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(violin));
    EXPECT_TRUE(invalidTreeArea()) << "the new caret is painted";

    ValidateRect(dialog, nullptr);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(violin));
    // A null rectangle asks just whether an update region exists. Nothing may be waiting, or
    // repeated selections would cause needless painting.
    EXPECT_FALSE(GetUpdateRect(dialog, nullptr, FALSE)) << "the same caret again changes nothing";
    DestroyWindow(dialog);
}

// An up-down control shows its two arrow buttons, the upper one pointing
// up: the halves a click steps by.
TEST(UserControlPictures, AnUpDownControlShowsAnArrowInEachHalf)
{
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 60, 60, nullptr, nullptr, nullptr, nullptr);
    // 22 pixels high from y = 10, so the halves meet at y = 21.
    HWND spin = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE, 10, 10, 16, 22, dialog,
                                HMENU(INT_PTR(1)), nullptr, nullptr);
    ASSERT_NE(spin, nullptr);
    HDC screen = GetDC(dialog);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 60);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ASSERT_TRUE(StvPaintWindowPicture(dialog, dc));
    // Inside each button's frame: the triangle's ink, widest at its base.
    const auto row = [&](int y) { return DarkPixels(dc, RECT{12, y, 24, y + 1}); };
    // The two rectangles stay two pixels inside the control's outer edge and leave the line
    // between the halves out.
    EXPECT_GT(DarkPixels(dc, RECT{12, 12, 24, 20}), 6) << "the upper arrow";
    EXPECT_GT(DarkPixels(dc, RECT{12, 22, 24, 30}), 6) << "the lower arrow";
    // Row 13 is near the tip of the upper triangle and row 17 nearer its base. The lower one is
    // turned round, with its base near row 24 and its tip near 28.
    EXPECT_LT(row(13), row(17)) << "the upper arrow points up";
    EXPECT_GT(row(24), row(28)) << "the lower arrow points down";
    EXPECT_EQ(DarkPixels(dc, RECT{30, 10, 60, 60}), 0) << "nothing beside the control";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(dialog, screen);
    DestroyWindow(dialog);
}

// A radio button is drawn round, a dot in the chosen one; a check box
// square, its corner on the frame.
TEST(UserControlPictures, RadioButtonsAreRoundAndCheckBoxesSquare)
{
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    const DWORD styles[] = {BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON, BS_RADIOBUTTON};
    // The buttons stand 100 pixels apart at x = 10, 110 and 210, which the pixel checks below use.
    // Only the middle one is checked.
    for (int i = 0; i < 3; ++i) {
        HWND button = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | styles[i], 10 + 100 * i, 10, 90, 20,
                                      dialog, HMENU(INT_PTR(i + 1)), nullptr, nullptr);
        ASSERT_NE(button, nullptr);
        SendMessageA(button, BM_SETCHECK, i == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    HDC screen = GetDC(dialog);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 40);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ASSERT_TRUE(StvPaintWindowPicture(dialog, dc));
    // The 13-pixel box stands at the button's left, centred on its height.
    const int top = 10 + (20 - 13) / 2;
    // top is 13: the 7 pixels left over in the height halve to 3 in whole numbers. The comparison
    // needs the exact frame grey.
    const COLORREF frame = RGB(0x60, 0x60, 0x60);
    EXPECT_EQ(GetPixel(dc, 10, top), frame) << "the check box's corner";
    EXPECT_NE(GetPixel(dc, 110, top), frame) << "the radio button's corner";
    EXPECT_NE(GetPixel(dc, 210, top), frame) << "the radio button's corner";
    // Four pixels in from each side of the 13-pixel box leaves a 5 x 5 square in its middle. More
    // than 10 of those 25 pixels must be dark for a dot.
    EXPECT_GT(DarkPixels(dc, RECT{114, top + 4, 119, top + 9}), 10) << "the chosen radio button's dot";
    EXPECT_EQ(DarkPixels(dc, RECT{214, top + 4, 219, top + 9}), 0) << "no dot in the other";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(dialog, screen);
    DestroyWindow(dialog);
}

TEST(UserControlPictures, AButtonWithAPictureShowsThePictureInsteadOfItsCaption)
{
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 60, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    // This button has the same caption and size but no picture. It shows that the caption would be
    // found, which gives the count of 0 on the other button its meaning.
    ASSERT_NE(CreateWindowExA(0, "BUTTON", "WWWW", WS_CHILD | WS_VISIBLE, 10, 10, 60, 30, dialog,
                              HMENU(INT_PTR(1)), nullptr, nullptr),
              nullptr);
    HWND pictured = CreateWindowExA(0, "BUTTON", "WWWW", WS_CHILD | WS_VISIBLE, 110, 10, 60, 30, dialog,
                                    HMENU(INT_PTR(2)), nullptr, nullptr);
    HDC screen = GetDC(dialog);
    // A 16 x 16 picture of pure red.
    HDC paint = CreateCompatibleDC(screen);
    // The picture is painted through a DC of its own and released from it before the button gets
    // it, since a bitmap can be in one DC at a time.
    HBITMAP red = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ keptRed = SelectObject(paint, red);
    const RECT all{0, 0, 16, 16};
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(paint, &all, brush);
    DeleteObject(brush);
    SelectObject(paint, keptRed);
    DeleteDC(paint);
    // The answer is the picture the button had before, none here. BM_GETIMAGE then gives back the
    // same handle.
    EXPECT_EQ(SendMessageA(pictured, BM_SETIMAGE, IMAGE_BITMAP, LPARAM(red)), 0);
    EXPECT_EQ(HANDLE(SendMessageA(pictured, BM_GETIMAGE, IMAGE_BITMAP, 0)), HANDLE(red));

    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 60);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ASSERT_TRUE(StvPaintWindowPicture(dialog, dc));
    int width = 0, height = 0, stride = 0;
    // Fatal when there are no pixels, because the lambdas below read through this pointer without
    // checking it or the bounds.
    const BYTE* pixels = StvGdiGetSurfacePixels(dc, &width, &height, &stride);
    ASSERT_NE(pixels, nullptr);
    // Surface pixels hold red in the high byte of the three and blue in the low one, the reverse
    // of a COLORREF: RGB(255, 0, 0) reads as 0xFF0000. The mask drops the unused top byte.
    const auto at = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] & 0xFFFFFF; };
    // Caption pixels: every channel dark (the red picture is not).
    const auto caption = [&](const RECT& r) {
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const uint32_t p = at(x, y);
                // Each channel is tested by itself. The sum used by DarkPixels would count pure
                // red as dark and take the picture for a caption.
                count += ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80 ? 1 : 0;
            }
        return count;
    };
    EXPECT_GT(caption(RECT{12, 12, 68, 38}), 20) << "the caption of the plain button";
    EXPECT_EQ(caption(RECT{112, 12, 168, 38}), 0) << "no caption over the picture";
    // Centred: the button's middle is red, its corner the button face.
    EXPECT_EQ(at(140, 25), 0xFF0000u);
    // The 16 x 16 picture starts at 110 + (60 - 16) / 2 = 132 and 10 + (30 - 16) / 2 = 17, so this
    // is its first pixel. The point (114, 14) lies outside it.
    EXPECT_EQ(at(132, 17), 0xFF0000u);
    EXPECT_NE(at(114, 14), 0xFF0000u);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(dialog, screen);
    DestroyWindow(dialog);
    // The test made the picture and deletes it itself, after the button that shows it is gone.
    DeleteObject(red);
}

// A push-like radio button is drawn as a push button showing its picture,
// not as a circle: the chosen one of the group held down (a darker face).
TEST(UserControlPictures, PushLikeRadioButtonsShowTheirPicturesAndTheChosenOneHeldDown)
{
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 60, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    HWND buttons[2] = {};
    for (int i = 0; i < 2; ++i) {
        buttons[i] = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHLIKE | BS_BITMAP | BS_AUTORADIOBUTTON,
                                     10 + 100 * i, 10, 60, 30, dialog, HMENU(INT_PTR(1 + i)), nullptr, nullptr);
        ASSERT_NE(buttons[i], nullptr);
    }
    HDC screen = GetDC(dialog);
    HDC paint = CreateCompatibleDC(screen);
    HBITMAP red = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ keptRed = SelectObject(paint, red);
    const RECT all{0, 0, 16, 16};
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(paint, &all, brush);
    DeleteObject(brush);
    SelectObject(paint, keptRed);
    DeleteDC(paint);
    // Both buttons get the same bitmap, so what differs between them comes from their state and
    // not from their pictures.
    for (HWND button : buttons)
        SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, LPARAM(red));
    // Checks the second button; the first stays unchecked as the raised one to compare with.
    SendMessageA(buttons[1], BM_SETCHECK, BST_CHECKED, 0);

    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 60);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ASSERT_TRUE(StvPaintWindowPicture(dialog, dc));
    int width = 0, height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetSurfacePixels(dc, &width, &height, &stride);
    ASSERT_NE(pixels, nullptr);
    const auto at = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(pixels + y * stride)[x] & 0xFFFFFF; };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at(40 + 100 * i, 25), 0xFF0000u) << "the picture in the button's middle";
    }
    // Beside the picture, inside the frame: the face, darker on the held one.
    const uint32_t raised = at(16, 25);
    const uint32_t held = at(116, 25);
    EXPECT_NE(raised, held);
    // Compares the low byte, which is blue, as the measure of brightness.
    EXPECT_LT(held & 0xFF, raised & 0xFF) << "the chosen button is held down";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(dialog, screen);
    DestroyWindow(dialog);
    DeleteObject(red);
}

TEST(UserControlPictures, APushedButtonShowsItsPressedPictureAndTheRaisedOneAgainWhenLetGo)
{
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 60, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    HWND button = CreateWindowExA(0, "BUTTON", "Go", WS_CHILD | WS_VISIBLE, 10, 10, 60, 30, dialog,
                                  HMENU(INT_PTR(1)), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    HDC screen = GetDC(dialog);
    // Makes a 16 x 16 bitmap of one colour and returns it outside any DC, ready to be given to a
    // button. The caller has to delete it.
    const auto solid = [&](COLORREF colour) {
        HDC paint = CreateCompatibleDC(screen);
        HBITMAP picture = CreateCompatibleBitmap(screen, 16, 16);
        HGDIOBJ kept = SelectObject(paint, picture);
        const RECT all{0, 0, 16, 16};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(paint, &all, brush);
        DeleteObject(brush);
        SelectObject(paint, kept);
        DeleteDC(paint);
        return picture;
    };
    HBITMAP raised = solid(RGB(255, 0, 0));
    HBITMAP pressed = solid(RGB(0, 0, 255));
    SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, LPARAM(raised));
    // The setter answers the pressed picture that was there before: null now, and the blue one
    // when it is taken away further down.
    EXPECT_EQ(StvSetButtonPressedImage(button, pressed), nullptr);
    EXPECT_EQ(StvGetButtonPressedImage(button), pressed);

    HDC dc = CreateCompatibleDC(screen);
    HBITMAP surface = CreateCompatibleBitmap(screen, 100, 60);
    HGDIOBJ old = SelectObject(dc, surface);
    // Paints the dialog anew on each call, since a change of state shows in the surface only after
    // painting. It reads (40, 25), the middle of the button.
    const auto middle = [&] {
        // Not an ASSERT, because that returns without a value and this lambda has one to return.
        EXPECT_TRUE(StvPaintWindowPicture(dialog, dc));
        int width = 0, height = 0, stride = 0;
        const BYTE* pixels = StvGdiGetSurfacePixels(dc, &width, &height, &stride);
        // Without a surface the answer is 0, which is neither of the two colours expected and so
        // fails the comparison.
        return pixels ? reinterpret_cast<const uint32_t*>(pixels + 25 * stride)[40] & 0xFFFFFF : 0u;
    };
    EXPECT_EQ(middle(), 0xFF0000u);
    // Sets the pushed look directly, without a mouse press, so the choice of picture is tested
    // apart from the mouse handling.
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    // 0x0000FF is blue in the surface's order, the pressed picture.
    EXPECT_EQ(middle(), 0x0000FFu);
    SendMessageA(button, BM_SETSTATE, FALSE, 0);
    EXPECT_EQ(middle(), 0xFF0000u);
    // The mouse pushes it for as long as the button is held.
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(middle(), 0x0000FFu);
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(middle(), 0xFF0000u);
    // Without a pressed picture the raised one shows while pushed.
    EXPECT_EQ(StvSetButtonPressedImage(button, nullptr), pressed);
    // The button is pushed again, this time with the raised picture as the only one it has.
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(middle(), 0xFF0000u);

    SelectObject(dc, old);
    DeleteObject(surface);
    DeleteDC(dc);
    ReleaseDC(dialog, screen);
    // The window is destroyed before the two pictures are deleted, so the button does not outlive
    // a picture it still holds.
    DestroyWindow(dialog);
    DeleteObject(raised);
    DeleteObject(pressed);
}

}  // namespace user_treeviews_and_updowns_test
