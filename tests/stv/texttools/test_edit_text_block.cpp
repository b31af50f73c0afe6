// The text block edited in place: what a selection change draws, the caret
// at a soft line break and when the block goes away, the typing style, the
// keys, the edit undo with its images and levels, and the mouse inside the
// frame and on its handles.
#include "stv/texttools/edit_text_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_text_block_fixture.h"
#include "stv/tools/stv_tool_manager.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/text_block.h"
#include "velmar/text/current_lyric.h"
#include "velmar/text/raw_text.h"

namespace edit_text_block_test {

namespace {

using Log = std::vector<std::string>;

// Adds the one query the wrapping tests share. SoftBreak reads the current block, so a block must
// have been made first. Its answer depends on width and style, so a test that restyles text asks
// again instead of trusting an earlier value.
class EditTextBlock : public EditTextBlockWindow {
protected:
    // The first soft break of a wrapped block: the start of its second line.
    int32_t SoftBreak() { return block->GetSegmentEndAt(0, false); }
};

}  // namespace

// Each case sets one selection, throws away what that drew, sets a second one and compares the log
// of the second alone. Overlapping ranges must redraw just their difference.
TEST_F(EditTextBlock, ASelectionChangeRedrawsOnlyThePiecesThatChanged)
{
    struct Case {
        const char* name;
        int32_t fromAnchor, fromCaret, toAnchor, toCaret;
        Log drawn;
    };
    // Going from 2..5 to 2..6 leaves the shared part alone and highlights 5..6. The two affinities
    // follow the edge a piece touches: 0 at a selection's start, 1 at its end. A whole range
    // therefore logs "0 1", a piece added at the right end "1 1" and one at the left end "0 0".
    const Case cases[] = {
        {"anchor and caret swapped", 2, 5, 5, 2, {}},
        {"one more unit on the right", 2, 5, 2, 6, {"H 5 6 1 1"}},
        {"shrunk from the left", 2, 5, 3, 5, {"U 2 3 0 0"}},
        {"grown on the left", 3, 5, 1, 5, {"H 1 3 0 0"}},
        {"shrunk on the right", 2, 6, 2, 4, {"U 4 6 1 1"}},
        {"disjoint ranges", 2, 5, 8, 10, {"U 2 5 0 1", "H 8 10 0 1"}},
        {"caret to caret", 3, 3, 4, 4, {"C-", "C 4"}},
        {"caret to a range", 3, 3, 3, 6, {"C-", "H 3 6 0 1"}},
        {"range to a caret", 2, 5, 4, 4, {"U 2 5 0 1", "C 4"}},
        {"the same caret", 4, 4, 4, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new block per case, so no selection or caret is carried over from the case before.
        LoggedTextBlock& b = Make("alpha beta gamma");
        b.SetSelection(c.fromAnchor, c.fromCaret, true, 0);
        // Empties the log of the first selection's drawing; without this its pieces would be
        // counted with those of the change under test.
        b.TakeLog();
        b.SetSelection(c.toAnchor, c.toCaret, true, 0);
        EXPECT_EQ(b.TakeLog(), c.drawn);
        // The positions are checked besides the log because a case can draw nothing and still
        // change them: 2,5 to 5,2 covers the same units but swaps the ends.
        EXPECT_EQ(b.GetAnchor(), c.toAnchor);
        EXPECT_EQ(b.GetCaret(), c.toCaret);
    }
}

TEST_F(EditTextBlock, SelectAllOnAnEmptyBlockDrawsNothingAndAnIdleBlockNeverDraws)
{
    LoggedTextBlock& empty = Make("");
    // With no units, selecting all gives 0..0, which is the caret the block already shows, so
    // there is no difference to draw.
    empty.SelectAll();
    EXPECT_TRUE(empty.TakeLog().empty());
    EXPECT_EQ(empty.GetAnchor(), 0);
    EXPECT_EQ(empty.GetCaret(), 0);

    // Make replaces the fixture's block and so destroys the previous one; the reference `empty`
    // must not be used from here on.
    LoggedTextBlock& idle = Make("alpha", 0, false);
    // The range 0..9 runs past the five units of "alpha". The caret is held at 5, and the log
    // stays empty because BeginEditing was not called.
    idle.SetSelection(0, 9, true, 0);
    EXPECT_TRUE(idle.TakeLog().empty()) << "not edited: nothing on screen";
    EXPECT_EQ(idle.GetCaret(), 5) << "held inside the text";
    EXPECT_EQ(idle.SetEditState(0), 0) << "ending an idle block does nothing";
    EXPECT_TRUE(idle.TakeLog().empty());
}

TEST_F(EditTextBlock, BeginningToEditShowsTheCaretAndDestroyingTheBlockRemovesIt)
{
    LoggedTextBlock& b = Make("alpha", 0, false);
    // The caret is placed before editing begins, so the "C 3" below must come from BeginEditing
    // showing the position it finds.
    b.SetSelection(3, 3, false, 0);
    b.BeginEditing();
    EXPECT_EQ(b.TakeLog(), (Log{"C 3"}));
    int height = 0;
    EXPECT_EQ(StvGetCaretWindow(nullptr, &height), window);
    EXPECT_GT(height, 5) << "as high as the line";
    EXPECT_TRUE(StvIsCaretShown());
    // Destroys the block while it is still being edited, with the window still open. The reference
    // b is dead after this, so the last check asks the caret functions and not the block.
    block.reset();
    EXPECT_EQ(StvGetCaretWindow(nullptr, nullptr), nullptr) << "the edited block took its caret away";
}

TEST_F(EditTextBlock, AtASoftBreakAffinityOneTakesTheUpperLinesEndForCaretAndStyle)
{
    // A frame 200 page units wide forces a wrap, which gives one position two places on screen:
    // the end of the upper line and the start of the next.
    LoggedTextBlock& b = Make("alpha beta gamma delta", 200);
    ASSERT_GT(b.lines.GetCount(), 1) << "the narrow frame wraps the text";
    const int32_t split = SoftBreak();
    ASSERT_GT(split, 0);
    // The upper line in the block's 12 points, the rest in 8 (smaller, so
    // the break stays where it is).
    TEXTSTYLE small;
    small.size = 8;
    TEXT_STYLE_MASK size;
    size.Set(TEXT_STYLE_MASK::kSize);
    // ApplyStyle works on the selection, so the range from the break to the end of the text is
    // selected first. The mask names the size alone.
    b.SetSelection(split, b.GetCount(), false, 0);
    b.ApplyStyle(small, size, 0);
    // Had the smaller size moved the break, split would be an ordinary position inside a line and
    // the affinity checks below would prove nothing.
    ASSERT_EQ(SoftBreak(), split);

    // The same range is selected twice with a different affinity. With 1 the typing style comes
    // from unit split - 1, with 0 from unit split, and the two sizes tell them apart.
    b.SetSelection(split, split + 2, false, 1);
    EXPECT_EQ(b.GetTypingStyle().size, 12) << "the last unit of the upper line";
    b.SetSelection(split, split + 2, false, 0);
    EXPECT_EQ(b.GetTypingStyle().size, 8) << "the first selected unit";

    POINT upper{0, 0}, lower{0, 0};
    // Moves the caret away from the break first, so that the next call is a real change of
    // position and has to show the caret anew.
    b.SetSelection(0, 0, true, 0);
    b.SetSelection(split, split, true, 1);
    ASSERT_TRUE(GetCaretPos(&upper));
    b.TakeLog();
    b.SetSelection(split, split, true, 0);
    EXPECT_TRUE(b.TakeLog().empty()) << "a change of affinity alone draws nothing";
    // The caret has to leave the break and come back. Changing the affinity in place draws
    // nothing, so GetCaretPos would still report the upper line's position.
    b.SetSelection(0, 0, true, 0);
    b.SetSelection(split, split, true, 0);
    ASSERT_TRUE(GetCaretPos(&lower));
    // Window coordinates grow downwards, so the upper line has the smaller y.
    EXPECT_LT(upper.y, lower.y) << "affinity 1 shows the caret on the upper line";
    EXPECT_GT(upper.x, lower.x) << "at its end";
}

TEST_F(EditTextBlock, KeysMoveTheCaretAndEditTheText)
{
    struct Case {
        const char* name;
        const char* text;
        int32_t anchor, caret;
        int32_t key;
        bool shift, ctrl;
        bool taken;
        int32_t wantAnchor, wantCaret;
        const char* wantText;
    };
    // In "one   two" the blanks are units 3 to 5 and "two" starts at 6. Ctrl+Left from 6 passes
    // the blanks and the word and lands on 0, from 8 it stops at 6, and Ctrl+Right from 1 lands on
    // 6. Backspace at the start and Delete at the end change nothing but still count as taken,
    // unlike the bell and the function key.
    const Case cases[] = {
        {"Shift+Left from an empty selection", "alpha beta", 5, 5, kEditKeyLeft, true, false, true, 5, 4,
         "alpha beta"},
        {"Right collapses a selection to its end", "alpha beta", 5, 4, kEditKeyRight, false, false, true, 5, 5,
         "alpha beta"},
        {"Left collapses a selection to its start", "alpha beta", 2, 5, kEditKeyLeft, false, false, true, 2, 2,
         "alpha beta"},
        {"Ctrl+Left after three blanks", "one   two", 6, 6, kEditKeyLeft, false, true, true, 0, 0, "one   two"},
        {"Ctrl+Left inside a word", "one   two", 8, 8, kEditKeyLeft, false, true, true, 6, 6, "one   two"},
        {"Ctrl+Right to the word's trailing blanks", "one   two", 1, 1, kEditKeyRight, false, true, true, 6, 6,
         "one   two"},
        {"Ctrl+Home", "alpha beta", 7, 7, kEditKeyHome, false, true, true, 0, 0, "alpha beta"},
        {"Ctrl+End with Shift", "alpha beta", 2, 2, kEditKeyEnd, true, true, true, 2, 10, "alpha beta"},
        {"Backspace at the start", "alpha", 0, 0, kEditKeyBackspace, false, false, true, 0, 0, "alpha"},
        {"Backspace", "alpha", 3, 3, kEditKeyBackspace, false, false, true, 2, 2, "alha"},
        {"Delete a selection", "alpha", 1, 4, kEditKeyDelete, false, false, true, 1, 1, "aa"},
        {"Delete at the end", "alpha", 5, 5, kEditKeyDelete, false, false, true, 5, 5, "alpha"},
        {"a tab is typed", "ab", 1, 1, 9, false, false, true, 2, 2, "a\tb"},
        {"a bell is not taken", "ab", 1, 1, 7, false, false, false, 1, 1, "ab"},
        {"a function key is not taken", "ab", 1, 1, 0x10070, false, false, false, 1, 1, "ab"},
        {"a caret is typed as a character", "ab", 2, 2, '^', false, false, true, 3, 3, "ab^"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoggedTextBlock& b = Make(c.text);
        b.SetSelection(c.anchor, c.caret, false, 0);
        // The return value tells whether the block used the key. It is checked apart from the
        // text, since a key can be taken without changing anything.
        EXPECT_EQ(Key(c.key, c.shift, c.ctrl), c.taken);
        EXPECT_EQ(b.GetAnchor(), c.wantAnchor);
        EXPECT_EQ(b.GetCaret(), c.wantCaret);
        EXPECT_EQ(Text(), c.wantText);
    }
    // Two keys in a row on one block: Shift+Left leaves anchor 5 and caret 4, then a plain Right
    // collapses to the higher end, 5, and does not step on from there.
    LoggedTextBlock& b = Make("alpha beta");
    b.SetSelection(5, 5, false, 0);
    Key(kEditKeyLeft, true);
    Key(kEditKeyRight);
    EXPECT_EQ(b.GetAnchor(), 5) << "Shift+Left then Right";
    EXPECT_EQ(b.GetCaret(), 5);
}

TEST_F(EditTextBlock, BackspaceAfterAPageNumberRemovesTheWholeInsert)
{
    // "Page " takes units 0 to 4, so the insert starts at 5. A count of 5 after one Backspace
    // means that the insert went as a whole, however many units its number took.
    LoggedTextBlock& b = Make("Page ^page(0)");
    const int32_t length = b.GetCount();
    ASSERT_GT(length, 5) << "the insert shows its number";
    b.SetSelection(length, length, false, 0);
    EXPECT_TRUE(Key(kEditKeyBackspace));
    EXPECT_EQ(b.GetCount(), 5);
    // The search is for lower-case "page", so the word "Page" in the text does not match; a hit
    // would mean that the command itself was left behind.
    EXPECT_EQ(block->GetCaretText().find("page"), std::string::npos) << block->GetCaretText();
}

TEST_F(EditTextBlock, AnotherPageNumberFormatKeepsTheSelectionOverTheCodesFromEitherEnd)
{
    // Runs once with the caret at the right end and once at the left, because changing the code
    // must keep the direction of the selection as well as its range.
    for (const bool caretAtRight : {true, false}) {
        SCOPED_TRACE(caretAtRight);
        LoggedTextBlock& b = Make("Page ^page(0)");
        const int32_t length = b.GetCount();
        EXPECT_EQ(b.GetSelectionPageNumberFormat(), -1) << "nothing selected, no page number";
        if (caretAtRight)
            b.SetSelection(5, length, false, 0);
        else
            b.SetSelection(length, 5, false, 0);
        EXPECT_EQ(b.GetSelectionPageNumberFormat(), 0);
        EXPECT_TRUE(b.SetSelectionPageNumberFormat(1234));
        EXPECT_EQ(b.GetSelectionPageNumberFormat(), 1234);
        EXPECT_EQ(b.GetSelectionStart(), 5);
        // The count is read again and not taken from length, since another format may show the
        // number in a different number of units.
        EXPECT_EQ(b.GetSelectionEnd(), b.GetCount()) << "the selection still covers the code";
        EXPECT_EQ(b.GetAnchor(), caretAtRight ? 5 : b.GetCount()) << "the anchor is the same end";
        b.SetSelection(0, 0, false, 0);
        EXPECT_FALSE(b.SetSelectionPageNumberFormat(7)) << "an empty selection changes nothing";
    }
}

TEST_F(EditTextBlock, InsertedTextTakesTheTypingStyleAndTheSelectionsBytesLeaveTheCommandsOut)
{
    LoggedTextBlock& b = Make("ab^size(20)cd");
    b.SetSelection(1, 1, false, 0);
    // A doubled caret stands for one literal caret, so "X^^Y" adds three units and the caret moves
    // from 1 to 4.
    b.InsertTextAsEdit("X^^Y", true, &b);
    EXPECT_EQ(Text(), "aX^Ybcd");
    EXPECT_EQ(b.GetCaret(), 4) << "after the inserted units";
    EXPECT_TRUE(b.CanUndo()) << "a text edit of its own";
    b.SetSelection(6, 6, false, 0);
    // Goes in between c and d, which both have size 20. The text is then "aX^Ybc", a carriage
    // return, "ed", nine units in all.
    b.InsertText("\re", false);
    b.SetSelection(0, b.GetCount(), false, 0);
    // With true the carriage return comes out as a return and line feed pair; with false it
    // becomes a single blank, which keeps the text on one line.
    EXPECT_EQ(b.GetSelectionBytes(true), "aX^Ybc\r\ned");
    EXPECT_EQ(b.GetSelectionBytes(false), "aX^Ybc ed");
    // Position 7 is just after the inserted return, so a size of 20 here shows that the return
    // took the typing style of its surroundings.
    b.SetSelection(7, 7, false, 0);
    EXPECT_EQ(b.GetTypingStyle().size, 20) << "the style before the caret";
}

TEST_F(EditTextBlock, ALyricsBlockMakesTheSyllableAtTheAnchorCurrentWhileTheLyricsToolIs)
{
    // The current tool is shared by the whole program, so it is kept here and put back at the end;
    // otherwise later tests would run with this one's tool.
    const int32_t keptTool = GetToolManager().GetCurrentToolID();
    LoggedTextBlock& b = Make("Hel-lo world");
    b.SetLyricSync(true);
    GetToolManager().SetCurrentToolID(33015);
    // "Hel-" covers units 0 to 3, "lo" starts at 4 and "world" at 7, so anchors 7 and 4 fall in
    // syllables 3 and 2.
    b.SetSelection(7, 9, true, 0);
    EXPECT_EQ(GetCurrentSyllable(), 3) << "world";
    b.SetSelection(4, 4, true, 0);
    EXPECT_EQ(GetCurrentSyllable(), 2) << "lo";
    GetToolManager().SetCurrentToolID(33016);
    // Anchor 0 lies in the first syllable, so a block that still followed the anchor would set 1;
    // the 2 that remains shows that the tool is checked.
    b.SetSelection(0, 0, true, 0);
    EXPECT_EQ(GetCurrentSyllable(), 2) << "another tool: the syllable stays";
    GetToolManager().SetCurrentToolID(keptTool);
}

TEST_F(EditTextBlock, AStoredTextIsSetUpAndItsKeyMessagesPasteAndExportsWorkOnTheSelection)
{
    const uint16_t number = GetFreeTextNumber(kTextBlockTextTag);
    ASSERT_TRUE(SaveText(kTextBlockTextTag, number, "ab^size(20)cd"));
    // Make sets a block up from a string, so this test builds its own and repeats Make's order:
    // set up, give it the window, then begin editing.
    block = std::make_unique<LoggedTextBlock>();
    ASSERT_TRUE(block->SetUpFromRawText(number, 0, 0, kTextBlockTextTag, 8, 0, false, true));
    EXPECT_EQ(block->textBlock.textID, number);
    EXPECT_EQ(Text(), "abcd");
    block->SetWindow(window);
    block->BeginEditing();
    block->SetSelection(4, 4, false, 0);
    TM_KEYDOWN_DATA left;
    left.keyCode = kEditKeyLeft;
    left.shift = 1;
    EXPECT_TRUE(block->HandleKeyMessage(left));
    EXPECT_EQ(block->GetAnchor(), 4) << "Shift from the message extends";
    EXPECT_EQ(block->GetCaret(), 3);
    // The level is read just before the paste, so an undo step left by the cancelled edit would
    // show as a difference.
    const int32_t level = GetUndoLevel();
    EXPECT_FALSE(block->PasteAsEdit(block.get()));
    EXPECT_EQ(Text(), "abcd");
    EXPECT_EQ(GetUndoLevel(), level) << "the cancelled paste left no step";
    CHAR_LIST selected;
    // The selection is still 4 to 3 from the key message, which is the unit "d". The export is
    // searched and not compared whole, because caret text can hold style commands beside the
    // units.
    block->ExportSelectionCaretText(selected, true);
    ASSERT_GT(selected.GetCount(), 0);
    EXPECT_NE(std::string(selected.GetItems()).find('d'), std::string::npos);
    EXPECT_EQ(std::string(selected.GetItems()).find('a'), std::string::npos) << "the selection only";
    char line[8] = {};
    EXPECT_EQ(block->GetSelectionOnOneLine(line, int32_t(sizeof line)), 1);
    EXPECT_STREQ(line, "d");
}

// Needs no window or document. 9999 marks the absence of a colour index, so HasColorIndex is false
// for it and true for a real index such as 7.
TEST(TextColorAttributes, ThreeFlagsAndAColourIndexWhere9999IsNone)
{
    const TextColorAttributes& editor = EditorTextColorAttributes();
    EXPECT_EQ(editor.useDefault, 1);
    EXPECT_EQ(editor.hidden, 0);
    EXPECT_EQ(editor.unlinked, 0);
    EXPECT_EQ(editor.colorIndex, 9999);
    EXPECT_FALSE(editor.HasColorIndex());
    const TextColorAttributes pageText(true, false, kTextElementPageText);
    EXPECT_EQ(pageText.useDefault, 0);
    EXPECT_EQ(pageText.hidden, 1);
    EXPECT_EQ(pageText.colorIndex, 7);
    EXPECT_TRUE(pageText.HasColorIndex());
    EXPECT_EQ(TextColorAttributes(false, true, 0).colorIndex, 9999) << "index 0 is none";
    EXPECT_EQ(TextColorAttributes().colorIndex, 9999);
}

TEST_F(EditTextBlock, AnEditorsTextIsInTheDefaultColourNotTheHiddenShade)
{
    LoggedTextBlock& b = Make("alpha");
    // The block's default style and its typing style are both checked, since typed text takes its
    // colour from the latter.
    EXPECT_EQ(b.defaultStyle.color, kDefaultTextColor);
    EXPECT_EQ(b.GetTypingStyle().color, kDefaultTextColor);
}

TEST_F(EditTextBlock, DownOnTheLastLineAndEndOnAWrappedLineStayOnTheirLines)
{
    LoggedTextBlock& b = Make("alpha beta gamma delta", 200);
    ASSERT_GT(b.lines.GetCount(), 1);
    const int32_t split = SoftBreak();
    // Starts on the upper line, so End must reach split. That position is also the start of the
    // next line, and affinity 1 is what keeps the caret on the line it came from.
    b.SetSelection(1, 1, true, 0);
    EXPECT_TRUE(Key(kEditKeyEnd));
    EXPECT_EQ(b.GetCaret(), split) << "the end of the upper line";
    EXPECT_EQ(b.GetAffinity(), 1) << "shown there, not at the start of the next";
    const int32_t length = b.GetCount();
    b.SetSelection(length - 2, length - 2, true, 0);
    EXPECT_TRUE(Key(kEditKeyDown));
    // Lower bounds are used here because the exact column depends on the measured width of the
    // letters.
    EXPECT_GE(b.GetCaret(), SoftBreak()) << "still on the last line";
    EXPECT_GE(b.GetCaret(), length - 3);
    b.SetSelection(2, 2, true, 0);
    EXPECT_TRUE(Key(kEditKeyDown));
    EXPECT_GE(b.GetCaret(), split) << "down one line";
    EXPECT_TRUE(Key(kEditKeyUp));
    EXPECT_LT(b.GetCaret(), split) << "and up again";
}

TEST_F(EditTextBlock, CutLeavesTheTextForNoClipboardTakesIt)
{
    LoggedTextBlock& b = Make("alpha beta");
    b.SetSelection(0, 5, false, 0);
    // Taken before the cut to compare afterwards. Text, selection and undo level must all be as
    // they were, since a cut that deleted first would lose text the clipboard did not take.
    const int32_t history = GetUndoLevel();
    EXPECT_FALSE(b.CutAsEdit(&b));
    EXPECT_EQ(Text(), "alpha beta");
    EXPECT_EQ(b.GetSelectionEnd(), 5);
    EXPECT_EQ(GetUndoLevel(), history) << "the cancelled edit left no step";
    EXPECT_FALSE(b.CanUndo());
}

// ---- The edit undo ----------------------------------------------------------------

TEST_F(EditTextBlock, TheImagesOfATypingRunAndADeleteFollowTheUndoLevels)
{
    LoggedTextBlock& b = Make("");
    // The level the first edit will get. If the document stood at 4, the empty image has level 5,
    // the typed "ab" level 6 and the text after the Delete level 7.
    const uint32_t typing = uint32_t(GetUndoLevel()) + 1;
    // The edit is opened by hand and not through Type, so the state between its start and its end
    // can be looked at.
    b.BeginTextEdit(kTextEditUndoTyping);
    EXPECT_FALSE(b.CanUndo()) << "until the first edit is closed";
    b.HandleKey('a', false, false, nullptr);
    b.EndTextEdit(false);
    EXPECT_TRUE(b.CanUndo());
    Type("b");
    ASSERT_EQ(b.GetImageCount(), 2) << "typing merges into one after-image";
    EXPECT_EQ(b.GetImage(0).level, typing);
    EXPECT_EQ(b.GetImage(0).GetCount(), 0);
    EXPECT_EQ(b.GetImage(1).level, typing + 1);
    EXPECT_EQ(b.GetImage(1).GetCount(), 2);

    // Left puts the caret between a and b, so Delete removes the b.
    Key(kEditKeyLeft);
    Key(kEditKeyDelete);
    ASSERT_EQ(Text(), "a");
    ASSERT_EQ(b.GetImageCount(), 3) << "Delete starts a step of its own";
    EXPECT_EQ(b.GetImage(1).level, typing + 1) << "its before-image";
    EXPECT_EQ(b.GetImage(1).GetCount(), 2);
    EXPECT_EQ(b.GetImage(2).level, typing + 2);

    // Undoing down to the level of image 1 restores "ab" and takes the document's history back in
    // step with it. The redo then names the level of image 2 to bring "a" back.
    EXPECT_TRUE(b.UndoTextTo(typing + 1));
    EXPECT_EQ(Text(), "ab") << "back to image 1, stopping before image 0";
    EXPECT_EQ(b.GetCurrentImage(), 1);
    EXPECT_EQ(uint32_t(GetUndoLevel()), typing) << "the document undid the Delete's transaction";
    EXPECT_TRUE(b.CanRedo());
    EXPECT_TRUE(b.RedoTextTo(typing + 2));
    EXPECT_EQ(Text(), "a");
    EXPECT_FALSE(b.CanRedo());
}

TEST_F(EditTextBlock, ThreeTypedCharactersUndoInOneStepAndTypingAfterAnUndoDropsTheRedo)
{
    LoggedTextBlock& b = Make("");
    Type("abc");
    ASSERT_EQ(b.GetImageCount(), 2);
    // Naming the document's present level undoes the latest step alone, which here is the whole
    // typing run.
    EXPECT_TRUE(b.UndoTextTo(uint32_t(GetUndoLevel())));
    EXPECT_EQ(Text(), "") << "one step takes all three";
    EXPECT_FALSE(b.CanUndo());
    EXPECT_TRUE(b.CanRedo());
    // Typing now replaces the after-image that held "abc", so the count is two again: the empty
    // text and "x". One step is left, hence the equal first and last levels.
    Type("x");
    EXPECT_EQ(Text(), "x");
    EXPECT_FALSE(b.CanRedo()) << "the redo image is gone";
    EXPECT_EQ(b.GetImageCount(), 2);
    EXPECT_EQ(b.GetFirstUndoLevel(), b.GetImage(0).level);
    EXPECT_EQ(b.GetLastUndoLevel(), b.GetImage(0).level);
}

TEST_F(EditTextBlock, BackspaceAfterTypingJoinsTheTypingStep)
{
    LoggedTextBlock& b = Make("");
    // The text goes "ab", "a", "ac". Two images mean that Backspace did not close the run, where
    // Delete would have started a step of its own.
    Type("ab");
    Key(kEditKeyBackspace);
    Type("c");
    EXPECT_EQ(Text(), "ac");
    EXPECT_EQ(b.GetImageCount(), 2) << "typing and Backspace are one step";
}

// ---- The mouse ----------------------------------------------------------------------------

TEST_F(EditTextBlock, ADoubleClickSelectsTheWordWithItsBlanksAndADragLeftKeepsIt)
{
    // "alpha" is units 0 to 4, "beta" 6 to 9 and "gamma" 11 to 15, with blanks at 5 and 10. A word
    // selection takes its trailing blank, so beta gives 6..11, while gamma ends with the text at
    // 16.
    LoggedTextBlock& b = Make("alpha beta gamma");
    EXPECT_TRUE(Press(DeviceAt(8), false, false, 2));
    EXPECT_EQ(b.GetSelectionStart(), 6);
    EXPECT_EQ(b.GetSelectionEnd(), 11) << "beta and its blank";

    // Dragging left past the clicked word moves the anchor to that word's far end, 11, so the word
    // stays covered while the caret goes to the start of alpha.
    EXPECT_TRUE(Press(DeviceAt(8), false, false, 2, {DeviceAt(5), DeviceAt(2)}));
    EXPECT_EQ(b.GetSelectionStart(), 0) << "grown by whole words to the left";
    EXPECT_EQ(b.GetSelectionEnd(), 11) << "the clicked word stays selected";
    EXPECT_EQ(b.GetAnchor(), 11);

    EXPECT_TRUE(Press(DeviceAt(13), false, true, 1));
    EXPECT_EQ(b.GetSelectionStart(), 11) << "Ctrl+click acts as a double click";
    EXPECT_EQ(b.GetSelectionEnd(), 16);

    // Relies on the Ctrl+click before it, which left the anchor at 11; the presses in this test
    // must keep their order.
    EXPECT_TRUE(Press(DeviceAt(3), true, false, 1));
    EXPECT_EQ(b.GetAnchor(), 11) << "Shift+click keeps the anchor";
    EXPECT_EQ(b.GetCaret(), 3);

    EXPECT_TRUE(Press(DeviceAt(4), false, false, 1, {DeviceAt(9)}));
    EXPECT_EQ(b.GetAnchor(), 4) << "a plain drag selects from the press";
    EXPECT_EQ(b.GetCaret(), 9);
}

TEST_F(EditTextBlock, AnEditorBlockHasNoHandles)
{
    LoggedTextBlock& b = Make("alpha");
    EXPECT_EQ(b.GetFrameMode(), 1);
    const RECT frame = b.GetOutlineRect(true);
    EXPECT_EQ(b.HitTestFrame(POINT{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2}), kFrameHitInside);
    EXPECT_EQ(b.HitTestFrame(POINT{frame.left - 2, frame.top + 1}), kFrameHitNone);
    // No release is queued for this press, because the block refuses it and no tracking starts.
    EXPECT_FALSE(b.HandleMouseDown(POINT{frame.right + 3, frame.bottom + 3}, false, false, 1));
    EXPECT_FALSE(b.SetCursorForPoint(POINT{frame.right + 3, frame.top}));
}

// Blocks loaded from stored records, which have a frame with handles. The text is saved first, the
// record refers to its number, and LoadInFrame takes the record's id. MakeFramed does not clear
// the log, so it still holds what BeginEditing drew.
class EditTextBlockFrame : public EditTextBlock {
protected:
    // A stored text block loaded for editing on the page (frame mode 2).
    LoggedTextBlock& MakeFramed(const char* text, int16_t width)
    {
        const uint16_t number = GetFreeTextNumber(kTextBlockTextTag);
        EXPECT_TRUE(SaveText(kTextBlockTextTag, number, text));
        TEXTBLOCK record(number, kTextBlockTextTag);
        record.width = width;
        const uint16_t id = record.Save(0);
        block = std::make_unique<LoggedTextBlock>();
        TextColorAttributes colour;
        EXPECT_TRUE(block->LoadInFrame(id, 100, -100, kAnchorLeft, kAnchorTop, 8, colour));
        block->SetWindow(window);
        block->BeginEditing();
        return *block;
    }
};

TEST_F(EditTextBlockFrame, AStoredTextKeepsItsCommandsByNameSoItsBytesAreAllText)
{
    LoggedTextBlock& b = MakeFramed("Largo", 300);
    b.SetSelection(2, 5, false, 0);
    TEXTSTYLE larger;
    // Size 10 is the telling value: written as a bare byte it would be a line feed, which the loop
    // below would catch as a byte under 32.
    larger.size = 10;
    TEXT_STYLE_MASK size;
    size.Set(TEXT_STYLE_MASK::kSize);
    b.ApplyStyle(larger, size, 1);
    ASSERT_TRUE(b.SaveTextBlock());
    const std::string stored = GetTextData(kTextBlockTextTag, b.textBlock.textID);
    for (const char c : stored) {
        EXPECT_GE(uint8_t(c), 32) << "no argument byte that reads as a line end: " << stored;
    }
    EXPECT_NE(stored.find("^size("), std::string::npos) << stored;
    // A second block loaded from the saved record shows that the named commands read back to the
    // same caret text; its different position has no part in that.
    LoggedTextBlock again;
    TextColorAttributes colour;
    ASSERT_TRUE(again.LoadInFrame(b.textBlockID, 0, 0, kAnchorLeft, kAnchorTop, 8, colour));
    EXPECT_EQ(again.GetCaretText(), b.GetCaretText());
}

TEST_F(EditTextBlockFrame, TheHandlesAroundTheFrameAndTheirCursors)
{
    LoggedTextBlock& b = MakeFramed("alpha beta", 300);
    EXPECT_EQ(b.GetFrameMode(), 2);
    const RECT r = b.GetOutlineRect(true);
    struct Case {
        POINT at;
        int32_t hit;
        int32_t cursor;
    };
    // A corner's hit code is the sum of its two sides. Opposite corners share a cursor: left-top
    // and right-bottom give 21, right-top gives 22. The last point is 30 pixels out, beyond the
    // reach of a handle.
    const Case cases[] = {
        {{r.left - 2, (r.top + r.bottom) / 2}, kFrameHitLeft, 19},
        {{r.right + 1, (r.top + r.bottom) / 2}, kFrameHitRight, 19},
        {{(r.left + r.right) / 2, r.top - 2}, kFrameHitTop, 20},
        {{(r.left + r.right) / 2, r.bottom + 2}, kFrameHitBottom, 20},
        {{r.left - 2, r.top - 2}, kFrameHitLeft + kFrameHitTop, 21},
        {{r.right + 2, r.bottom + 2}, kFrameHitRight + kFrameHitBottom, 21},
        {{r.right + 2, r.top - 2}, kFrameHitRight + kFrameHitTop, 22},
        {{r.left - 30, r.top - 30}, kFrameHitNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit);
        EXPECT_EQ(b.HitTestFrame(c.at), c.hit);
        EXPECT_EQ(FrameHandleCursorKind(c.hit), c.cursor);
    }
}

TEST_F(EditTextBlockFrame, TheLeftHandleDraggedPastTheRightEdgeStopsFiveUnitsBeforeIt)
{
    LoggedTextBlock& b = MakeFramed("alpha beta", 300);
    const RECT before = b.GetOutlineRect(true);
    const POINT grab{before.left - 2, (before.top + before.bottom) / 2};
    // Filled in by hand to run one step of the drag without messages. The feedback starts as the
    // present outline, and the step changes that rectangle and not the block.
    FRAMEDRAGINFO info;
    info.block = &b;
    info.feedback = before;
    info.start = grab;
    info.hit = kFrameHitLeft;
    // The grab point is 2 left of the edge, so without a limit the left edge would follow the
    // mouse to 42 past the right one.
    info.current = POINT{before.right + 40, grab.y};
    b.UpdateFrameDrag(info, false);
    EXPECT_EQ(info.feedback.left, before.right - 5);
    EXPECT_EQ(info.feedback.right, before.right);

    // A real drag of 30 pixels from the same handle, which is still in place. The right edge
    // stays, so the width shrinks as anchorX grows; the checks give directions because pixels are
    // converted to page units.
    EXPECT_TRUE(Press(grab, false, false, 1, {POINT{grab.x + 30, grab.y}}));
    EXPECT_TRUE(b.GetFrameChanged());
    EXPECT_LT(b.textBlock.width, 300) << "narrower";
    EXPECT_GT(b.anchorX, 100) << "the left edge moved right";
}

TEST_F(EditTextBlockFrame, AFrameDragEndingWhereItBeganChangesNothing)
{
    LoggedTextBlock& b = MakeFramed("alpha beta", 300);
    const RECT before = b.GetOutlineRect(true);
    const POINT grab{before.right + 1, (before.top + before.bottom) / 2};
    // The mouse goes 20 pixels out and back to the grab point before the release, so the frame
    // does move during the drag but the total is zero.
    Post(WM_MOUSEMOVE, POINT{grab.x + 20, grab.y});
    Post(WM_MOUSEMOVE, grab);
    Post(WM_LBUTTONUP, grab);
    EXPECT_EQ(b.DragFrame(grab, kFrameHitRight, false), 0);
    // DragFrame is called directly and not through Press, so messages left in the queue have to be
    // removed here.
    Drain();
    EXPECT_FALSE(b.GetFrameChanged());
    EXPECT_EQ(b.textBlock.width, 300);
    EXPECT_EQ(b.anchorX, 100);
}

}  // namespace edit_text_block_test
