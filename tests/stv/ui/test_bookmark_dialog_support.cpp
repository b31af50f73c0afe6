// The bookmark dialog's list: a selection makes its bookmark current, no
// selection greys the buttons that need one, the fields clear and grey while
// none is current, and after a delete the entry in the deleted one's place
// (or the new last one) is selected.
#include "stv/ui/bookmark_dialog_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/winuser.h"

namespace {

// Runs the list support against a bare window whose children carry the dialog's control ids, with
// hooks that count calls instead of touching bookmarks. The cases set the selection by message and
// then call OnBookmarkSelected themselves, because LB_SETCURSEL sends the parent no notification.
// The support answers through the hooks, the enabled state of the controls and the current
// bookmark number, which is the list entry + 1. FilterList has to run before a deletion, since the
// filter is what notes the deleted index.
class BookmarkDialogList : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(dialog_, nullptr);
        // For a child window the menu argument of CreateWindowExA carries the control id, which
        // GetDlgItem later looks up.
        const auto make = [this](const char* kind, int id, DWORD style) {
            return CreateWindowExA(0, kind, "", WS_CHILD | style, 0, 0, 50, 20, dialog_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        };
        list_ = make("LISTBOX", kBookmarkDialogList, 0);
        for (int id : {4, 5, 6, 12, 13})
            make("BUTTON", id, 0);
        make("EDIT", kBookmarkDialogName, 0);
        // All of these are edits, whatever the real dialog has under the id, so that each one can
        // be given a text and read back in the same way.
        for (int id = 14; id <= 29; ++id)
            make("EDIT", id, 0);
        for (const char* name : {"Aria", "bridge", "Coda"})
            SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    void TearDown() override { DestroyWindow(dialog_); }

    // The hooks hold a pointer to the fixture, so kind_ is read at the moment of the call and a
    // case may change it beforehand. Loading always reports success here.
    BookmarkDialogSupport::Hooks Hooks()
    {
        BookmarkDialogSupport::Hooks hooks;
        hooks.load = [this](int32_t entry) {
            loaded_.push_back(entry);
            return true;
        };
        hooks.show = [this] { ++shown_; };
        hooks.refresh = [this] { ++refreshed_; };
        hooks.redrawDisplay = [this] { ++redrawn_; };
        hooks.kind = [this] { return kind_; };
        return hooks;
    }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(dialog_, id)) != FALSE; }
    std::string Text(int id) const
    {
        char text[64] = {};
        GetWindowTextA(GetDlgItem(dialog_, id), text, sizeof text);
        return text;
    }

    HWND dialog_ = nullptr;
    HWND list_ = nullptr;
    std::vector<int32_t> loaded_;
    int shown_ = 0;
    int refreshed_ = 0;
    int redrawn_ = 0;
    int32_t kind_ = kBookmarkPageKind;
};

}  // namespace

TEST_F(BookmarkDialogList, ASelectionMakesItsBookmarkCurrentAndNoneGreysTheButtons)
{
    BookmarkDialogSupport support(dialog_, Hooks());
    ASSERT_TRUE(support.FilterList());
    SendMessageA(list_, LB_SETCURSEL, 1, 0);
    support.OnBookmarkSelected();
    EXPECT_EQ(support.GetCurrentBookmark(), 2) << "the entry + 1";
    // The load hook gets the list entry, counted from 0, while GetCurrentBookmark gives 2 for the
    // same line.
    EXPECT_EQ(loaded_, std::vector<int32_t>{1});
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(redrawn_, 1);
    EXPECT_EQ(SendMessageA(list_, LB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(Enabled(4));
    EXPECT_TRUE(Enabled(6));

    // Index -1 takes the selection away. The current bookmark becomes -1 and the load hook is not
    // called, so its record still holds one entry.
    SendMessageA(list_, LB_SETCURSEL, WPARAM(-1), 0);
    support.OnBookmarkSelected();
    EXPECT_EQ(support.GetCurrentBookmark(), -1);
    EXPECT_FALSE(Enabled(5));
    EXPECT_FALSE(Enabled(6));
    EXPECT_EQ(loaded_.size(), 1u) << "nothing to load";
}

TEST_F(BookmarkDialogList, WithoutACurrentBookmarkTheFieldsOfItsKindClearAndAllGrey)
{
    struct Case {
        int32_t kind;
        std::vector<int> cleared;
        int kept;
    };
    for (const Case& c : {Case{kBookmarkPageKind, {23, 25, 27, 29}, 15}, Case{kBookmarkScrollKind, {15, 17}, 23}}) {
        SCOPED_TRACE(c.kind);
        // The kind is set before the support is built and decides which fields are cleared. In the
        // second round the list box still has entry 0 selected from the first, yet the new support
        // starts without a current bookmark.
        kind_ = c.kind;
        refreshed_ = 0;
        BookmarkDialogSupport support(dialog_, Hooks());
        SetWindowTextA(GetDlgItem(dialog_, kBookmarkDialogName), "Coda");
        for (int id = 14; id <= 29; ++id)
            SetWindowTextA(GetDlgItem(dialog_, id), "7");
        support.UpdateBookmarkFields();
        EXPECT_EQ(Text(kBookmarkDialogName), "");
        for (int id : c.cleared)
            EXPECT_EQ(Text(id), "") << id;
        EXPECT_EQ(Text(c.kept), "7") << "the other kind's fields stay";
        for (int id = 12; id <= 29; ++id)
            EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_FALSE(Enabled(kBookmarkDialogName));
        EXPECT_FALSE(support.AreFieldsEnabled());
        // The fields are already grey, so a second call finds no change of state and does not
        // reach the refresh hook.
        support.UpdateBookmarkFields();
        EXPECT_EQ(refreshed_, 0) << "still none current: nothing more";

        // With a bookmark current the fields go from grey to enabled, and only this change
        // refreshes: the count reaches 1 and stays there on the next call.
        SendMessageA(list_, LB_SETCURSEL, 0, 0);
        support.OnBookmarkSelected();
        support.UpdateBookmarkFields();
        EXPECT_TRUE(Enabled(kBookmarkDialogName));
        EXPECT_TRUE(Enabled(20));
        EXPECT_EQ(refreshed_, 1);
        support.UpdateBookmarkFields();
        EXPECT_EQ(refreshed_, 1) << "enabled once";
    }
}

TEST_F(BookmarkDialogList, AfterADeleteTheEntryInItsPlaceOrTheNewLastOneIsSelected)
{
    BookmarkDialogSupport support(dialog_, Hooks());
    ASSERT_TRUE(support.FilterList());
    EXPECT_EQ(support.GetDeletedIndex(), -1);
    // Three lines become two. Index 0 still exists afterwards, so OnBookmarkDeleted selects
    // "bridge", which moved up into it, and the current number is 1.
    SendMessageA(list_, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(support.GetDeletedIndex(), 0) << "the filter remembers the request";
    EXPECT_EQ(SendMessageA(list_, LB_GETCOUNT, 0, 0), 2) << "and the list box still does it";
    support.OnBookmarkDeleted();
    EXPECT_EQ(SendMessageA(list_, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(support.GetCurrentBookmark(), 1);
    EXPECT_TRUE(Enabled(4));

    // Index 1 of two lines is removed, leaving one. Place 1 is now past the end, so the selection
    // falls back to index 0.
    SendMessageA(list_, LB_DELETESTRING, 1, 0);
    support.OnBookmarkDeleted();
    EXPECT_EQ(SendMessageA(list_, LB_GETCURSEL, 0, 0), 0) << "the last was deleted: the new last";
    EXPECT_EQ(support.GetCurrentBookmark(), 1);

    SendMessageA(list_, LB_DELETESTRING, 0, 0);
    support.OnBookmarkDeleted();
    EXPECT_EQ(support.GetCurrentBookmark(), -1) << "an empty list";
}
