// The text tool's messages on a painted page: Enter opens only a marked
// text, an open text takes every key (Delete, Enter and the arrows edit it
// and leave the items alone), a double click makes a page or measure text
// as the attachment preference and Shift say, Undo steps the edited text
// back before the session gives up, and the Edit menu follows the
// selection inside the text.
#include "text_tool_fixture.h"

namespace text_tool_test {

using namespace text_tool_fixture;

// The three presses change one condition at a time: nothing marked, marked with Shift, marked
// without Shift. The tool answers true to each of them, so only the session pointer tells whether
// a text was opened.
TEST_F(TextToolMessages, EnterOpensOnlyAMarkedTextAndShiftEnterDoesNotEditIt)
{
    MakePageText();
    EXPECT_TRUE(Key(kEnter)) << "nothing marked: answered";
    EXPECT_EQ(GetTextEditSession(), nullptr) << "and nothing opened";

    SELECTIONS* handle = FindPageTextSelection(1, 1, 0);
    ASSERT_NE(handle, nullptr);
    // MakePageText leaves its handle unmarked, so the mark is set straight on the list item,
    // without a click that could itself act on the text.
    handle->marked = true;
    EXPECT_TRUE(Key(kEnter, true));
    EXPECT_EQ(GetTextEditSession(), nullptr) << "Shift+Enter is not an edit of the text";

    EXPECT_TRUE(Key(kEnter));
    ASSERT_NE(GetTextEditSession(), nullptr);
    EXPECT_EQ(SessionText(), "Largo");
    // A false isNew tells a stored text opened again from a fresh one begun by the key.
    EXPECT_FALSE(GetTextEditSession()->isNew);
}

TEST_F(TextToolMessages, WithATextOpenDeleteEnterAndArrowsEditTheTextOnly)
{
    MakePageText();
    SELECTIONS* handle = FindPageTextSelection(1, 1, 0);
    ASSERT_NE(handle, nullptr);
    handle->marked = true;
    ASSERT_TRUE(Key(kEnter));
    ASSERT_NE(GetTextEditSession(), nullptr);
    // The caret starts behind the last letter of "Largo", at 5. Two Left keys bring it to 3,
    // between r and g, so Delete takes the g and leaves "Laro".
    GetTextEditSession()->SetSelection(5, 5, true, 0);
    EXPECT_TRUE(Key(kLeft));
    EXPECT_TRUE(Key(kLeft));
    EXPECT_TRUE(Key(kDelete));
    EXPECT_EQ(SessionText(), "Laro") << "the arrows moved the caret, Delete took a letter";
    EXPECT_TRUE(Key(kEnter));
    ASSERT_NE(GetTextEditSession(), nullptr) << "Enter stays in the text";
    // The four letters of "Laro" and the break make 5.
    EXPECT_EQ(GetTextEditSession()->GetCount(), 5) << "a line break";
    ASSERT_TRUE(EndTextEditSession(true));
    PageTextAssign assign;
    EXPECT_TRUE(assign.Load(1, 0)) << "the text item is still there";
    // Index 1 must not load: none of the keys may have added a second text to the page.
    EXPECT_FALSE(PageTextAssign().Load(1, 1));
}

TEST_F(TextToolMessages, ADoubleClickMakesAPageOrAMeasureTextAsThePreferenceAndShiftSay)
{
    const POINT staff = OnStaff();
    ASSERT_GE(staff.x, 0) << "the staff is on screen";
    struct Case {
        bool preference;
        bool shift;
        POINT at;
        bool measureText;
    };
    // A measure text is expected exactly when preference and Shift differ, so Shift turns the
    // preference round for one click. The four rows cover both values of each.
    const Case cases[] = {
        {false, false, staff, false},
        {false, true, staff, true},
        {true, false, staff, true},
        {true, true, staff, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "preference " << c.preference << " shift " << c.shift);
        // The call gives a reference to the program-wide setting; the fixture's TearDown puts the
        // former value back after the last case.
        TextAttachmentPreference() = c.preference;
        DoubleClick(c.at, c.shift);
        EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
        ASSERT_NE(session, nullptr);
        EXPECT_TRUE(session->isNew);
        // A nonzero pageText marks a page text, so the two sides must agree: true for a page text,
        // false for a measure text.
        EXPECT_EQ(session->pageText != 0, !c.measureText);
        // A letter gives the session something to store, and the count on page 1 below then shows
        // whether it went to the page or elsewhere.
        Type("x");
        ASSERT_TRUE(EndTextEditSession(false));
        EXPECT_EQ(CountOtherIncidents(kPageTextAssignTag, 1) > 0, !c.measureText);
        // Each case on an empty page again.
        ASSERT_TRUE(UndoToLevel(0));
        // The undo takes the text's record away beneath the selection list, so the handles are
        // built anew before the next case clicks on the same spot.
        RebuildTextSelections(false);
    }
}

TEST_F(TextToolMessages, UndoStepsTheEditedTextBackBeforeTheSessionEnds)
{
    DoubleClick(OnPage());
    ASSERT_NE(GetTextEditSession(), nullptr);
    Type("ab");
    // From behind "ab" the caret steps to 1, and Delete takes the b, which leaves "a" as a second
    // change after the typing.
    Key(kLeft);
    Key(kDelete);
    ASSERT_EQ(SessionText(), "a");
    // The undo message carries a level as a plain number. Going back to the level of image 1 is to
    // give "ab", and to that of image 0 the empty text, so both typed letters go in one step.
    const uint32_t afterTyping = GetTextEditSession()->GetImage(1).level;
    EXPECT_TRUE(TextToolProc(kUndo, LPARAM(afterTyping)));
    ASSERT_NE(GetTextEditSession(), nullptr) << "the text had a step to undo";
    EXPECT_EQ(SessionText(), "ab");
    const uint32_t first = GetTextEditSession()->GetImage(0).level;
    EXPECT_TRUE(TextToolProc(kUndo, LPARAM(first)));
    EXPECT_EQ(SessionText(), "");
    // The answer false and the end of the session belong together: an undo that the text cannot
    // serve must not leave it open.
    EXPECT_FALSE(TextToolProc(kUndo, LPARAM(GetUndoLevel()))) << "nothing left in the text";
    EXPECT_EQ(GetTextEditSession(), nullptr) << "so the session ends";
}

TEST_F(TextToolMessages, TheEditMenuFollowsTheSelectionInsideTheText)
{
    // With no text open, of the three commands asked only 10515, select all, is enabled.
    EXPECT_FALSE(IsTextToolEditCommandEnabled(10504));
    EXPECT_TRUE(IsTextToolEditCommandEnabled(10515));
    EXPECT_FALSE(IsTextToolEditCommandEnabled(10507));
    DoubleClick(OnPage());
    ASSERT_NE(GetTextEditSession(), nullptr);
    Type("Presto");
    EXPECT_FALSE(IsTextToolEditCommandEnabled(10505)) << "no selection yet";
    TM_MENU_DATA selectAll(10515, false);
    // The command travels as a pointer cast to LPARAM, so the structure has to live until the call
    // returns.
    EXPECT_TRUE(TextToolProc(kMenuCommand, reinterpret_cast<LPARAM>(&selectAll)));
    EXPECT_EQ(GetTextEditSession()->GetSelectionEnd(), 6);
    EXPECT_TRUE(IsTextToolEditCommandEnabled(10504));
    EXPECT_TRUE(IsTextToolEditCommandEnabled(10505));
}

TEST_F(TextToolMessages, SelectAllWithoutATextMarksEveryHandle)
{
    MakePageText();
    // The second text is begun 250 pixels right of the first, so that the double click does not
    // land on "Largo".
    DoubleClick(POINT{OnPage().x + 250, OnPage().y});
    Type("Grave");
    ASSERT_TRUE(EndTextEditSession(true));
    // Both marks are cleared first, so the count of 2 below can come only from the command.
    UnmarkAllSelections();
    TM_MENU_DATA selectAll(10515, false);
    EXPECT_TRUE(TextToolProc(kMenuCommand, reinterpret_cast<LPARAM>(&selectAll)));
    EXPECT_EQ(GetSelectionCount(kPageTextHandleKind, true), 2);
}

TEST_F(TextToolMessages, ContextCommandsSelectOrEditAStoredTextAndIgnoreAGoneOne)
{
    MakePageText();
    DoubleClick(POINT{OnPage().x + 250, OnPage().y});
    Type("Grave");
    ASSERT_TRUE(EndTextEditSession(true));
    MarkAllSelections(false);
    SELECTIONS* second = FindPageTextSelection(1, 1, 1);
    ASSERT_NE(second, nullptr);

    DoTextContextCommand(kContextSelectText, second);
    // Page 1 holds two texts, so a count of 1 shows that choosing one does not leave the other
    // marked as well.
    EXPECT_EQ(GetSelectionCount(kPageTextHandleKind, true), 1) << "only the text chosen";
    EXPECT_EQ(GetTextEditSession(), nullptr) << "selected, not edited";

    // The handle is looked up again, since a pointer taken before a command need not outlast a
    // rebuild of the selection list.
    DoTextContextCommand(kContextEditText, FindPageTextSelection(1, 1, 1));
    ASSERT_NE(GetTextEditSession(), nullptr);
    EXPECT_EQ(SessionText(), "Grave");
    ASSERT_TRUE(EndTextEditSession(true));

    // A handle whose text was taken away meanwhile.
    SELECTIONS gone = *FindPageTextSelection(1, 1, 1);
    // Only a copy is changed, so the real list stays whole. The page has texts 0 and 1, and key 7
    // therefore names no stored text.
    gone.keyLow = 7;
    DoTextContextCommand(kContextEditText, &gone);
    EXPECT_EQ(GetTextEditSession(), nullptr);
}

TEST_F(TextToolMessages, KeyTranslationAndMenusNeedTheActiveToolAndDeactivationEndsTheSession)
{
    MSG message{};
    message.hwnd = view;
    message.message = WM_KEYDOWN;
    message.wParam = 'B';
    // Message 71 gets a pointer to a MSG. It is sent twice, here with the tool active and below
    // after deactivation; both answers are false, but for different reasons.
    EXPECT_FALSE(TextToolProc(71, reinterpret_cast<LPARAM>(&message))) << "a plain key is no shortcut";
    EXPECT_TRUE(TextToolProc(2, 0)) << "the menus are adjusted";
    DoubleClick(OnPage());
    ASSERT_NE(GetTextEditSession(), nullptr);
    Type("Adagio");
    EXPECT_TRUE(TextToolProc(kDeactivate, 0));
    EXPECT_EQ(GetTextEditSession(), nullptr);
    EXPECT_FALSE(IsTextToolActive());
    EXPECT_FALSE(TextToolProc(71, reinterpret_cast<LPARAM>(&message))) << "nothing to translate with";
    PageTextAssign kept;
    EXPECT_TRUE(kept.Load(1, 0)) << "the text was committed";
    // The tool is made active again, so TearDown finds the state that SetUp left.
    EXPECT_TRUE(TextToolProc(kActivate, 0));
}

}  // namespace text_tool_test
