// Trees of folders and entries in the library's dialogs: records from a
// control table with a column header over the tree, walks and lookups by
// item data, marks apart from the caret, click selection with Ctrl and
// Shift, item requests to the handler, and drags onto folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../support/page_ink.h"
#include "kinetica/scratch_folder.h"
#include "kinetica/toolkit/control_tables.h"
#include "kinetica/toolkit/tree_lists.h"
#include "win32/commctrl.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace test_tree_lists {

namespace kn = kinetica;

constexpr int kTemplate = 9131;
// The template below has no window with this id. The number stands for the place over kTree: after
// AttachTreeHeader the header's carrier window answers to it, and the header itself gets this id
// plus kHeaderIdOffset.
constexpr int kPlaceholder = 1230;
constexpr int kTree = 1231;
constexpr int kPlainTree = 1232;

const char* const kTemplateText =
    "DIALOG 0 0 400 300 Trees\n"
    "STYLE 0x90C80880\n"
    "1231 SysTreeView32 0x50010000 20 40 200 180 \"\"\n"
    "1232 SysTreeView32 0x50010000 240 40 120 100 \"\"\n"
    "1 BUTTON 0x50010001 300 250 80 24 \"OK\"\n";

// Row order matters. The header row directly before kTree is what lets that tree get a column
// header; kPlainTree follows another tree instead, so it gets none. The empty last row ends the
// table and makes no record, which is why the first test expects three controls from four rows.
const kn::ControlSpec kTable[] = {
    {kPlaceholder, 0, kn::kKindHeader, kn::kAnchorAll, 0, 0},
    {kTree, 0, kn::kKindTreeView, kn::kAnchorAll, 0, 0},
    {kPlainTree, 0, kn::kKindTreeView, 0, 0, 0},
    {},
};

// The step runs inside the modal loop, through Drive, while RunPluginDialog has not yet returned.
// TearDown empties it, so no captured reference of one test is left for the next.
std::function<void(HWND)> g_step;
// Grows in step with g_details: index i in both lists belongs to the same event. The detail is
// copied by value there, so tests can read it after the handler has returned without following the
// event's own pointer.
std::vector<kn::DialogEvent> g_events;
std::vector<kn::TreeEventInfo> g_details;
kn::PluginDialog g_dialog;

void Drive(HWND dialog, int, void*)
{
    if (g_step)
        g_step(dialog);
}

// Opening and destruction return before the recording below, so the lists don't count them. The
// window has to be set and the table registered on opening, because every step looks up g_dialog's
// records by control id.
INT_PTR Handler(kn::DialogEvent& event)
{
    if (event.eventClass == kn::kClassWindow && event.kind == kn::kEventOpened) {
        kn::SetDialogWindow(*event.dialog, event.message.hwnd);
        kn::RegisterDialogControls(*event.dialog, kTable);
        return TRUE;
    }
    if (event.eventClass == kn::kClassWindow && event.kind == kn::kEventDestroyed) {
        kn::ResetPluginDialog(*event.dialog);
        return 0;
    }
    // An event whose class is 0 is not recorded. The test of the refused drag rests on this: it
    // takes an empty g_events as the sign that the dialog code gave the event no class.
    if (event.eventClass != 0) {
        g_events.push_back(event);
        g_details.push_back(event.detail ? *event.detail : kn::TreeEventInfo());
    }
    // Run's final OK click arrives here and ends the modal loop. It is recorded too, but only
    // after the step has made its checks, so it doesn't disturb their event counts.
    if (event.eventClass == kn::kClassControl && kn::EventControlId(event) == IDOK) {
        kn::ClosePluginDialog(*event.dialog);
        return TRUE;
    }
    return 0;
}

// The item data is the identity that the tests use afterwards, so it must be unique within a tree.
// TVI_LAST keeps siblings in the order of the calls, and the expected walks and row numbers depend
// on that order.
HTREEITEM Insert(HWND tree, HTREEITEM parent, const char* text, int32_t data)
{
    // The item structure wants a writable char pointer, so the literal is copied into a string
    // that lives until the message has been sent.
    std::string copy = text;
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = copy.data();
    insert.item.lParam = data;
    return HTREEITEM(SendMessageA(tree, TVM_INSERTITEMA, 0, LPARAM(&insert)));
}

// Keeps the order of the entries and doesn't sort, so a comparison with its result also checks the
// order in which the library reports a selection.
std::vector<int32_t> DataOf(const kn::TreeSelection& entries)
{
    std::vector<int32_t> out;
    for (const kn::TreeSelectionEntry& entry : entries)
        out.push_back(entry.data);
    return out;
}

// Fixture around one modal dialog. SetUp supplies the template and the driver that the modal loop
// calls, Run opens the dialog and hands the filled tree to the test, and TearDown takes both away
// again and releases g_dialog, which the tests share.
class TreeLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        StvRegisterDialogTemplate(nullptr, kTemplate, kTemplateText);
        StvSetModalDialogDriver(Drive, nullptr);
        g_events.clear();
        g_details.clear();
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        StvRegisterDialogTemplate(nullptr, kTemplate, nullptr);
        g_step = nullptr;
        // The key states are global to the process. A Shift or Ctrl left down would turn a plain
        // click of a later test into one that marks.
        StvSetAsyncKeyState(VK_SHIFT, FALSE);
        StvSetAsyncKeyState(VK_CONTROL, FALSE);
        kn::ReleasePluginDialog(g_dialog);
    }

    // Runs the dialog with folders 1 {11, 12, 13}, 2 {21} and the empty
    // top-level 3, every folder expanded; `step` sees it open and is
    // followed by OK.
    void Run(std::function<void(HWND, HWND)> step)
    {
        // The step is captured by value, since g_step keeps this lambda beyond the expression that
        // builds it. The insertion order gives the rows 1, 11, 12, 13, 2, 21, 3 from the top, and
        // RowPoint's row numbers count on both folders being open.
        g_step = [step](HWND dialog) {
            HWND tree = GetDlgItem(dialog, kTree);
            HTREEITEM one = Insert(tree, TVI_ROOT, "Strings", 1);
            Insert(tree, one, "Mute", 11);
            Insert(tree, one, "Pizz", 12);
            Insert(tree, one, "Arco", 13);
            HTREEITEM two = Insert(tree, TVI_ROOT, "Brass", 2);
            Insert(tree, two, "Stopped", 21);
            Insert(tree, TVI_ROOT, "Empty", 3);
            SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(one));
            SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(two));
            // A failed ASSERT inside the step returns from the step alone. Control comes back here
            // and OK is still pressed, so the modal loop ends after a failure as well.
            step(dialog, tree);
            // The step may have closed the dialog itself, so the window is checked before the
            // click is sent.
            if (IsWindow(dialog))
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
        };
        // Returns after the dialog has closed. Tests may therefore capture locals by reference in
        // the step and read them once Run is done, as the picture test does.
        kn::RunPluginDialog(g_dialog, kTemplate, Handler, nullptr, nullptr);
    }

    // A point on the row of the visible item `row` (0 the top), x pixels in.
    static POINT RowPoint(int row, int x) { return POINT{x, row * STV_TREEVIEW_ROW_HEIGHT + 4}; }

    // A left click on the tree as the user makes it: through the queue, so
    // that the click's screen position is the message position.
    static void Click(HWND tree, POINT at, bool control = false, bool shift = false)
    {
        // The modifier keys are set before the messages are posted and released after the queue
        // has been emptied. Posting handles nothing yet, so clearing them any earlier would make
        // the tree see a plain click.
        StvSetAsyncKeyState(VK_CONTROL, control ? TRUE : FALSE);
        StvSetAsyncKeyState(VK_SHIFT, shift ? TRUE : FALSE);
        PostMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageA(tree, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        // Empties the whole queue, not just the two mouse messages, so whatever the click posts in
        // turn is handled before the test looks at the tree.
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        StvSetAsyncKeyState(VK_CONTROL, FALSE);
        StvSetAsyncKeyState(VK_SHIFT, FALSE);
    }

    // A point of the tree in the dialog's client coordinates.
    static LPARAM InDialog(HWND dialog, HWND tree, POINT at)
    {
        // During a drag the dialog holds the mouse capture and receives the moves and the release,
        // so points on rows must be given in its coordinates. The point is a by-value parameter;
        // the caller's copy stays as it was.
        MapWindowPoints(tree, dialog, &at, 1);
        return MAKELPARAM(at.x, at.y);
    }

    // Sends the dialog the notice that a tree gives its parent when a drag begins, without any
    // mouse movement. Item handle and item data are both filled in, so `data` has to belong to an
    // item that is in the tree.
    static void BeginDrag(HWND dialog, HWND tree, int32_t data)
    {
        NMTREEVIEWA notice{};
        notice.hdr = NMHDR{tree, UINT_PTR(kTree), TVN_BEGINDRAGA};
        notice.itemNew.hItem = kn::FindTreeItemByData(tree, data);
        notice.itemNew.lParam = data;
        SendMessageA(dialog, WM_NOTIFY, kTree, LPARAM(&notice));
    }
};

TEST_F(TreeLists, TheTableKeepsAPlaceholderWithoutWindowAndTheHeaderRidesOverTheTree)
{
    Run([&](HWND dialog, HWND tree) {
        // Stops the step if the count is wrong, because the lines after it index the records
        // directly.
        ASSERT_EQ(g_dialog.controls.size(), 3u);
        EXPECT_EQ(g_dialog.controls[0].id, kPlaceholder);
        EXPECT_EQ(g_dialog.controls[0].window, nullptr) << "no control 1230 exists";
        EXPECT_EQ(g_dialog.controls[1].window, tree);

        const std::vector<kn::ColumnSpec> columns = {{"Name", 215}, {"Actions", 100}, {"Filter", 300}};
        kn::AttachTreeHeader(g_dialog, kTree, columns, 0x23);
        // Looked up after the header is attached, so the flags and the item list show the result
        // of the call.
        const kn::ControlRecord* record = kn::FindControlRecord(g_dialog, kTree);
        ASSERT_NE(record, nullptr);
        // The mask 0x70 picks out the three mode bits; other flags of the record are not under
        // test here. The header bit is there because a placeholder precedes the tree. In the next
        // test, with mode 0x1 and no placeholder, the multi-mark bit alone is set.
        EXPECT_EQ(record->flags & 0x70u, kn::kRecordMultiMark | kn::kRecordNoMixedDrag | kn::kRecordHasHeader);
        ASSERT_EQ(record->items.size(), 3u);
        EXPECT_EQ(record->items[1].kind, kn::kKindHeaderCarrier);
        EXPECT_EQ(record->items[1].id, kPlaceholder);
        EXPECT_EQ(record->items[2].kind, kn::kKindHeader);
        EXPECT_EQ(record->items[2].id, kPlaceholder + kn::kHeaderIdOffset);

        RECT treeRect{};
        RECT carrierRect{};
        GetWindowRect(tree, &treeRect);
        GetWindowRect(record->items[1].window, &carrierRect);
        EXPECT_EQ(carrierRect.top, treeRect.top - kn::kHeaderHeight) << "directly above the tree";
        EXPECT_EQ(carrierRect.right - carrierRect.left, treeRect.right - treeRect.left);
        // Before the attach this id had no window. The carrier now has it, so the dialog finds the
        // new window by the id that the table had reserved.
        EXPECT_EQ(GetDlgItem(dialog, kPlaceholder), record->items[1].window);

        HWND header = record->items[2].window;
        EXPECT_FALSE(IsWindowEnabled(header)) << "the columns cannot be clicked";
        ASSERT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
        // The widths asked for were 215, 100 and 300. The first two are kept, while the last
        // becomes 1000 so that the header has no visible end over the tree.
        const struct {
            const char* title;
            int width;
        } expected[] = {{"Name", 215}, {"Actions", 100}, {"Filter", 1000}};
        for (int i = 0; i < 3; ++i) {
            char text[32] = "";
            HDITEMA column{};
            // The mask asks for title and width together. The header writes the title into `text`,
            // and cchTextMax keeps it within the 32 bytes.
            column.mask = HDI_TEXT | HDI_WIDTH;
            column.pszText = text;
            column.cchTextMax = int(sizeof text);
            SendMessageA(header, HDM_GETITEMA, WPARAM(i), LPARAM(&column));
            EXPECT_STREQ(text, expected[i].title);
            EXPECT_EQ(column.cxy, expected[i].width) << "the last column runs past the end";
        }
        EXPECT_EQ(COLORREF(SendMessageA(tree, TVM_GETBKCOLOR, 0, 0)), RGB(0xF0, 0xFF, 0xFD));
        EXPECT_NE(SendMessageA(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0), 0);
    });
}

TEST_F(TreeLists, ATreeWithoutAPlaceholderBeforeItGetsModesButNoHeader)
{
    Run([&](HWND, HWND) {
        // Taken before both calls, so the same number shows that neither the tree without a
        // placeholder nor the unknown id adds a record to the dialog.
        const size_t before = g_dialog.controls.size();
        kn::AttachTreeHeader(g_dialog, kPlainTree, {{"Name", 100}}, 0x1);
        const kn::ControlRecord* record = kn::FindControlRecord(g_dialog, kPlainTree);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->flags, kn::kRecordMultiMark);
        EXPECT_EQ(record->items.size(), 1u);
        EXPECT_EQ(g_dialog.controls.size(), before);
        kn::AttachTreeHeader(g_dialog, 4711, {{"Name", 100}}, 0x3);
        EXPECT_EQ(g_dialog.controls.size(), before) << "an unregistered id does nothing";
    });
}

TEST_F(TreeLists, WalksLookupsAndTheSelectionGoByItemData)
{
    Run([&](HWND dialog, HWND tree) {
        std::vector<int32_t> order;
        // The walk goes depth first: from 1 into its children 11, 12 and 13, then up and on to 2,
        // into 21, and up again to 3. After the last item it yields null, which ends the loop.
        for (HTREEITEM at = HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); at;
             at = kn::NextTreeItem(tree, at, true))
            order.push_back(kn::TreeItemData(tree, at));
        EXPECT_EQ(order, (std::vector<int32_t>{1, 11, 12, 13, 2, 21, 3}));
        EXPECT_EQ(kn::NextTreeItem(tree, nullptr, true), nullptr);
        EXPECT_EQ(kn::FindTreeItemByData(tree, 99), nullptr);

        // Item 3 has no children and still counts as a folder, so children are not required. Items
        // 11 and 21, which sit inside folders, are not folders.
        const struct {
            int32_t data;
            bool folder;
        } folders[] = {{1, true}, {11, false}, {21, false}, {3, true}};
        for (const auto& c : folders)
            EXPECT_EQ(kn::IsTreeFolderItem(tree, kn::FindTreeItemByData(tree, c.data)), c.folder) << c.data;

        kn::TreeSelection entries;
        kn::GetTreeSelection(kTree, dialog, entries);
        EXPECT_TRUE(entries.empty()) << "no caret and no marks";
        // Asks for item 21 as the first visible row, so that the reveal below has a scroll
        // position to undo before item 1 is expected at the top.
        SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, LPARAM(kn::FindTreeItemByData(tree, 21)));
        kn::RevealTreeSelectionOrTop(kTree, dialog);
        EXPECT_EQ(HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)),
                  kn::FindTreeItemByData(tree, 1))
            << "an empty selection scrolls to the top";

        // Only the data field is filled in, since the selection finds its items by data. The
        // entries go in as 2, 12 and come back as 12, 2, because 12 lies under folder 1 and the
        // walk meets it first.
        kn::TreeSelectionEntry a;
        a.data = 12;
        kn::TreeSelectionEntry b;
        b.data = 2;
        kn::SetTreeSelection(kTree, dialog, {b, a});
        EXPECT_TRUE(kn::RevealTreeSelection(kTree, dialog, entries));
        ASSERT_EQ(DataOf(entries), (std::vector<int32_t>{12, 2})) << "in tree order";
        EXPECT_EQ(entries[0].flags, 0u);
        EXPECT_EQ(entries[1].flags, kn::kEntryHasChildren);
        EXPECT_EQ(entries[0].parent, kn::FindTreeItemByData(tree, 1));
        // An id without a tree gives false and also empties the list, so entries of an earlier
        // call cannot be mistaken for a result.
        EXPECT_FALSE(kn::RevealTreeSelection(4711, dialog, entries));
        EXPECT_TRUE(entries.empty());

        kn::SetTreeItemSelected(g_dialog, kTree, 12, false);
        kn::GetTreeSelection(tree, entries);
        EXPECT_EQ(DataOf(entries), (std::vector<int32_t>{2}));
        kn::ControlRecord* record = kn::FindControlRecord(g_dialog, kTree);
        // Item 3 was unmarked, so the toggle marks it. With 2 still marked and 11 added by the
        // next call, tree order gives 11, 2, 3.
        kn::ToggleTreeItemMark(*record, kn::FindTreeItemByData(tree, 3));
        kn::MarkTreeItem(*record, kn::FindTreeItemByData(tree, 11), true);
        kn::GetTreeSelection(tree, entries);
        EXPECT_EQ(DataOf(entries), (std::vector<int32_t>{11, 2, 3}));
        // An item that is merely the caret counts as selected too. The empty list that follows
        // therefore shows that the calls above left no caret behind, as well as no marks.
        kn::ClearTreeMarks(*record);
        kn::GetTreeSelection(tree, entries);
        EXPECT_TRUE(entries.empty());

        kn::DeleteTreeItemByData(g_dialog, kTree, 12);
        EXPECT_EQ(kn::FindTreeItemByData(tree, 12), nullptr);
        // No item has the data 99, and the call passes without effect on the rest of the test.
        kn::DeleteTreeItemByData(g_dialog, kTree, 99);
        kn::CollapseAllTreeItems(kTree, dialog);
        // Run expanded folder 1, so a cleared TVIS_EXPANDED bit is the work of the collapse.
        // stateMask limits the answer to that bit; other state bits could otherwise make the
        // comparison with 0 fail.
        TVITEMA state{};
        state.mask = TVIF_STATE;
        state.hItem = kn::FindTreeItemByData(tree, 1);
        state.stateMask = TVIS_EXPANDED;
        SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&state));
        EXPECT_EQ(state.state, 0u) << "collapsed";
        kn::DeleteAllTreeItems(g_dialog, kPlaceholder);
        EXPECT_GT(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0) << "the placeholder is no tree";
        kn::DeleteAllTreeItems(g_dialog, kTree);
        EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0);
    });
}

TEST_F(TreeLists, ClicksWithCtrlAndShiftMarkRunsOfSiblings)
{
    Run([&](HWND, HWND tree) {
        kn::AttachTreeHeader(g_dialog, kTree, {{"Name", 100}}, 0x1);
        // Rows: 0 folder 1, 1 Mute, 2 Pizz, 3 Arco, 4 folder 2, 5 Stopped.
        kn::TreeSelection entries;
        // x = 60 lies far enough in to count as a click on the item. The last click of this test
        // uses x = 8 to reach the zone near the left edge.
        Click(tree, RowPoint(1, 60));
        kn::GetTreeSelection(tree, entries);
        EXPECT_EQ(DataOf(entries), (std::vector<int32_t>{11}));

        Click(tree, RowPoint(3, 60), false, true);
        kn::GetTreeSelection(tree, entries);
        EXPECT_EQ(DataOf(entries), (std::vector<int32_t>{11, 12, 13})) << "Shift marks the run back to the caret";

        // Item 13 was in the last selection as the caret, without a mark of its own. The click
        // moves the caret to 21, so 13 drops out, while 11 and 12 stay by their marks. The run
        // back from 21 meets no caret among its siblings and adds nothing.
        Click(tree, RowPoint(5, 60), false, true);
        kn::GetTreeSelection(tree, entries);
        EXPECT_EQ(DataOf(entries), (std::vector<int32_t>{11, 12, 21}))
            << "no sibling is the caret: nothing more is marked";

        Click(tree, RowPoint(2, 60));
        kn::GetTreeSelection(tree, entries);
        EXPECT_EQ(DataOf(entries), (std::vector<int32_t>{12})) << "a plain click clears the marks";

        // Each Ctrl click marks the caret it leaves behind. Going from 12 to 11 marks 12, and
        // going from 11 to 13 marks 11; item 13 then counts as the caret, which makes three.
        Click(tree, RowPoint(1, 60), true);
        Click(tree, RowPoint(3, 60), true);
        kn::GetTreeSelection(tree, entries);
        EXPECT_EQ(DataOf(entries), (std::vector<int32_t>{11, 12, 13})) << "Ctrl adds one item at a time";
        // Item 11 is clicked a second time. The check asks for the mark of 13 itself and not for
        // the selection, because the selection would not tell a mark from a caret.
        Click(tree, RowPoint(1, 60), true);
        EXPECT_EQ(HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), kn::FindTreeItemByData(tree, 11))
            << "the clicked item is the caret";
        EXPECT_TRUE(kn::IsTreeItemMarked(tree, kn::FindTreeItemByData(tree, 13))) << "the previous caret stays marked";

        Click(tree, RowPoint(2, 8));
        kn::GetTreeSelection(tree, entries);
        // One entry is allowed because the caret can still count as selected when the marks are
        // gone.
        EXPECT_LE(entries.size(), 1u) << "near the left edge every mark goes";
    });
}

// This test attaches no header, so the tree never gets the multi-mark mode. The Ctrl click moves
// the caret from 11 to 12 and leaves no mark on 11.
TEST_F(TreeLists, CtrlOnATreeOfOneMarkChangesNothingButTheCaret)
{
    Run([&](HWND, HWND tree) {
        Click(tree, RowPoint(1, 60));
        Click(tree, RowPoint(2, 60), true);
        kn::TreeSelection entries;
        kn::GetTreeSelection(tree, entries);
        EXPECT_EQ(DataOf(entries), (std::vector<int32_t>{12})) << "several marks are not allowed here";
    });
}

TEST_F(TreeLists, ItemRequestsReachTheHandlerWithTheirValues)
{
    Run([&](HWND, HWND tree) {
        // The first value decides: with 0 in front nothing is sent, even though a 5 follows.
        kn::RequestTreeItems(g_dialog, kTree, 7, {0, 5});
        kn::RequestTreeItems(g_dialog, kTree, 7, {});
        kn::RequestTreeItems(g_dialog, kPlaceholder, 7, {5});
        EXPECT_TRUE(g_events.empty()) << "a first value of 0, an empty list or no tree ask nothing";
        // One call makes one event, whatever the length of the list, and its value2 is the first
        // entry, 42. Together with the single request below that gives two events.
        kn::RequestTreeItems(g_dialog, kTree, 7, {42, 43});
        int32_t block = 0;
        // This form passes an address through value2. The test compares the address itself, so
        // `block` has to stay alive until then.
        kn::RequestTreeItem(g_dialog, kTree, 8, &block);
        ASSERT_EQ(g_events.size(), 2u);
        EXPECT_EQ(g_events[0].eventClass, kn::kClassControl);
        EXPECT_EQ(g_events[0].kind, kn::kEventHit);
        EXPECT_EQ(kn::EventControlId(g_events[0]), kTree);
        EXPECT_EQ(g_details[0].tree, tree);
        EXPECT_EQ(g_details[0].action, kn::kTreeActionItemRequest);
        EXPECT_EQ(g_details[0].value1, 7);
        EXPECT_EQ(g_details[0].value2, 42);
        EXPECT_EQ(g_details[1].value2, reinterpret_cast<intptr_t>(&block));
    });
}

TEST_F(TreeLists, SelectionChangesAndDoubleClicksCarryTheirCodes)
{
    Run([&](HWND dialog, HWND tree) {
        // Selecting by message raises the first of the two events. The exact count also shows that
        // filling and expanding the tree in Run raised none.
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(kn::FindTreeItemByData(tree, 2)));
        NMHDR header{tree, UINT_PTR(kTree), NM_DBLCLK};
        SendMessageA(dialog, WM_NOTIFY, kTree, LPARAM(&header));
        ASSERT_EQ(g_details.size(), 2u);
        EXPECT_EQ(g_details[0].action, kn::kTreeActionNotification);
        EXPECT_EQ(g_details[0].code, kn::kTreeCodeSelectionChanged);
        EXPECT_EQ(g_details[1].code, kn::kTreeCodeDoubleClick);
        EXPECT_EQ(g_details[1].tree, tree);
    });
}

TEST_F(TreeLists, AMixedSelectionStartsNoDragWhereTheTreeForbidsIt)
{
    Run([&](HWND dialog, HWND tree) {
        kn::AttachTreeHeader(g_dialog, kTree, {{"Name", 100}}, 0x3);
        // Folder 2 and plain item 12 together form the mixed selection. Mode 0x3 refuses to drag
        // it, whereas the same mode accepts the two folders in the next test.
        kn::SetTreeItemSelected(tree, 2, true);
        kn::SetTreeItemSelected(tree, 12, true);
        BeginDrag(dialog, tree, 12);
        EXPECT_EQ(g_dialog.flags & kn::kDialogDragging, 0u);
        EXPECT_TRUE(g_events.empty()) << "a refused drag leaves the event without class";
    });
}

TEST_F(TreeLists, FoldersDraggedTogetherOnlyHighlightFoldersAndDropOnThem)
{
    Run([&](HWND dialog, HWND tree) {
        kn::AttachTreeHeader(g_dialog, kTree, {{"Name", 100}}, 0x3);
        kn::SetTreeItemSelected(tree, 1, true);
        kn::SetTreeItemSelected(tree, 2, true);
        BeginDrag(dialog, tree, 2);
        EXPECT_NE(g_dialog.flags & kn::kDialogDragging, 0u);
        // Both marked items are folders, so the drag is restricted to folder targets. The drag of
        // plain item 13 in the next test leaves this flag clear.
        EXPECT_NE(g_dialog.flags & kn::kDialogDragFoldersOnly, 0u);
        EXPECT_EQ(GetCapture(), dialog);
        ASSERT_EQ(g_details.size(), 1u);
        EXPECT_EQ(g_details[0].action, kn::kTreeActionDragStarted);
        EXPECT_EQ(g_details[0].draggedData, 2);

        auto highlighted = [&] { return HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_DROPHILITE, 0)); };
        // The three moves try one kind of row each: row 2 is the plain item 12, row 4 is folder 2,
        // which is itself being dragged, and row 6 is the unmarked folder 3, the one valid target.
        SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, InDialog(dialog, tree, RowPoint(2, 60)));
        EXPECT_EQ(highlighted(), nullptr) << "a plain item takes no folders";
        SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, InDialog(dialog, tree, RowPoint(4, 60)));
        EXPECT_EQ(highlighted(), nullptr) << "a marked item is no target";
        SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, InDialog(dialog, tree, RowPoint(6, 60)));
        EXPECT_EQ(highlighted(), kn::FindTreeItemByData(tree, 3));
        // The release must undo the whole drag state, meaning flags, highlight and capture, and
        // then report the drop. value2 names the target's data, 3, and draggedData still names the
        // item from the start of the drag, 2.
        SendMessageA(dialog, WM_LBUTTONUP, 0, InDialog(dialog, tree, RowPoint(6, 60)));
        EXPECT_EQ(g_dialog.flags & (kn::kDialogDragging | kn::kDialogDragFoldersOnly), 0u);
        EXPECT_EQ(highlighted(), nullptr);
        EXPECT_EQ(GetCapture(), nullptr);
        ASSERT_EQ(g_details.size(), 2u);
        EXPECT_EQ(g_details[1].action, kn::kTreeActionDrop);
        EXPECT_EQ(g_details[1].value2, 3);
        EXPECT_EQ(g_details[1].draggedData, 2);
        EXPECT_EQ(g_events[1].target.window, tree);
    });
}

TEST_F(TreeLists, ADropNearTheLeftEdgeTargetsNothingAndALoneDragMarksItsItem)
{
    Run([&](HWND dialog, HWND tree) {
        kn::AttachTreeHeader(g_dialog, kTree, {{"Name", 100}}, 0x3);
        // The caret is on 11 and nothing is marked, yet the drag begins on 13. The selection has
        // to move to 13, or the handler would see a selection that differs from the dragged item.
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(kn::FindTreeItemByData(tree, 11)));
        BeginDrag(dialog, tree, 13);
        kn::TreeSelection entries;
        kn::GetTreeSelection(tree, entries);
        EXPECT_EQ(DataOf(entries), (std::vector<int32_t>{13})) << "one item drags the item under the mouse";
        EXPECT_EQ(g_dialog.flags & kn::kDialogDragFoldersOnly, 0u);
        // The move passes over folder 2 at x = 60, and the release is on the same row at x = 8.
        // The drop still reports target 0, so the release point decides and not the folder last
        // passed over.
        SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, InDialog(dialog, tree, RowPoint(4, 60)));
        SendMessageA(dialog, WM_LBUTTONUP, 0, InDialog(dialog, tree, RowPoint(4, 8)));
        ASSERT_FALSE(g_details.empty());
        EXPECT_EQ(g_details.back().action, kn::kTreeActionDrop);
        EXPECT_EQ(g_details.back().value2, 0);
        EXPECT_EQ(g_details.back().draggedData, 13);
    });
}

// The tree as a person sees it, painted headless into a PNG and read back:
// the column titles above it, the marked rows and the caret highlighted,
// the others not.
TEST_F(TreeLists, MarkedRowsArePaintedHighlightedInThePicture)
{
    // The picture goes into the test's own folder, not the working folder.
    kinetica_tests::ScratchFolder pictures;
    const std::string png = pictures / "kinetica_tree_marks.png";
    // Both are filled in during the step, because the window is gone when the pixels are checked.
    // The rectangle ends up in the dialog's client coordinates, which are also those of the
    // picture.
    RECT treeRect{};
    bool written = false;
    Run([&](HWND dialog, HWND tree) {
        kn::AttachTreeHeader(g_dialog, kTree, {{"Name", 215}, {"Actions", 100}, {"Filter", 300}}, 0x23);
        // The caret on 21 and the marks on 11 and 13 should look alike. They are rows 5, 1 and 3
        // of the expected pattern below.
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(kn::FindTreeItemByData(tree, 21)));
        kn::SetTreeItemSelected(tree, 11, true);
        kn::SetTreeItemSelected(tree, 13, true);
        GetWindowRect(tree, &treeRect);
        // A null source window means screen coordinates. The rectangle is converted as two points,
        // its top left and bottom right corners, hence the count of 2.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&treeRect), 2);
        RECT client{};
        GetClientRect(dialog, &client);
        HDC screen = GetDC(dialog);
        HDC dc = CreateCompatibleDC(screen);
        // Made from the window's DC, not from the memory DC: a new memory DC holds a monochrome
        // bitmap, and a bitmap compatible with it would have no colours.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ kept = SelectObject(dc, bitmap);
        written = StvPaintWindowPicture(dialog, dc) && StvGdiWritePng(dc, png.c_str());
        // The old bitmap goes back in first, since a bitmap must not be deleted while it is
        // selected into a DC.
        SelectObject(dc, kept);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(dialog, screen);
    });
    ASSERT_TRUE(written);
    const PageImage image = ReadPngPage(png);
    // The picture has to reach at least to the tree's far corner, so that the pixel loops below
    // stay inside it.
    ASSERT_GE(image.width, int(treeRect.right));
    ASSERT_GE(image.height, int(treeRect.bottom));
    // Dark pixels in the right part of a row's label, past its text.
    auto darkInRow = [&](int row) {
        int dark = 0;
        // Starts 4 pixels below the top of the row and covers its height less 8, so neither
        // neighbour's highlight leaks into the count. The columns 120 to 159 lie to the right of
        // these short labels.
        const int top = int(treeRect.top) + 1 + row * STV_TREEVIEW_ROW_HEIGHT + 4;
        for (int y = top; y < top + STV_TREEVIEW_ROW_HEIGHT - 8; ++y)
            for (int x = int(treeRect.left) + 120; x < int(treeRect.left) + 160; ++x)
                dark += image.Dark(x, y) ? 1 : 0;
        return dark;
    };
    int titleInk = 0;
    for (int y = int(treeRect.top) - kn::kHeaderHeight + 2; y < int(treeRect.top) - 2; ++y)
        for (int x = int(treeRect.left) + 2; x < int(treeRect.left) + 60; ++x)
            titleInk += image.Dark(x, y) ? 1 : 0;
    EXPECT_GT(titleInk, 10) << "the first column's title stands above the tree";
    // The sampled area is 40 columns by the row height less 8. A highlighted row must be dark in
    // each of these pixels and a plain row in none, so a partly painted highlight fails too.
    const int full = 40 * (STV_TREEVIEW_ROW_HEIGHT - 8);
    // Rows: folder 1, Mute, Pizz, Arco, folder 2, Stopped, Empty.
    const bool highlighted[] = {false, true, false, true, false, true, false};
    for (int row = 0; row < 7; ++row) {
        if (highlighted[row]) {
            EXPECT_EQ(darkInRow(row), full) << "row " << row << " is highlighted";
        } else {
            EXPECT_EQ(darkInRow(row), 0) << "row " << row << " is plain";
        }
    }
}

}  // namespace test_tree_lists
