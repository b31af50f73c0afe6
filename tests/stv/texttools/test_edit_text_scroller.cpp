// The scrolling text editor: set-up from caret text, the scroll range and
// page steps, keeping the caret in view, keys through the editor window
// (typing, Ctrl shortcuts, read-only editors), the style of a selection,
// saving the text, and the text change marker.
#include "stv/texttools/edit_text_scroller.h"

#include <gtest/gtest.h>

#include <string>

#include "../../velmar/db/undo_edit_document.h"
#include "../../support/page_ink.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/text/current_lyric.h"
#include "velmar/options/default_font_table.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/text/raw_text.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/font_table.h"
#include "win32/windows.h"

namespace edit_text_scroller_test {

// Runs the scrolling editor inside a real dialog: an editor window, a scroll bar and a style line
// are created, and the editor is tested both through window messages and through direct calls. A
// test first calls Make, which binds a fresh editor to those windows, and then one of the set-up
// calls, which gives it a text block; before that the editor ignores events. Default fonts, the
// current syllable, the change marker and the thread's key state are shared outside the editor, so
// tests set or restore them. Scroll positions are window pixels, while text widths are page units.
constexpr int kScrollerTestEditorItem = 5;
constexpr int kScrollerTestStyleItem = 13;
constexpr int kScrollerTestBarItem = 6;
// A font the screen can measure, as the editor's default fonts.
constexpr int16_t kScrollerTestFont = 31012;
// These entries index both DefaultFonts and keptFonts, so an entry added here must stay below the
// 40 that keptFonts holds.
constexpr int kScrollerTestFontEntries[] = {8, 15, 31, 32};

// Many lines: each number on a line of its own.
std::string ScrollerTestLines(int count)
{
    std::string text;
    // The separator goes between lines and not after the last, so the text ends in its last
    // number; the test that types '!' at the end depends on this.
    for (int i = 1; i <= count; ++i) {
        text += "Line " + std::to_string(i);
        if (i < count)
            text += '\r';
    }
    return text;
}

// Lets the thread's key state see a key go down or up, as the message
// retrieval of a real keyboard would.
void ScrollerTestKeyState(HWND window, WPARAM key, bool down)
{
    ::PostMessageA(window, down ? WM_KEYDOWN : WM_KEYUP, key, 0);
    MSG msg{};
    // The messages are removed but not dispatched. Retrieving them is what updates the key state
    // that GetKeyState reports, and the editor window never receives them as keys.
    while (::PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
    }
}

// Gives each test an open document, a measurable font and the dialog's windows. The editor window
// is 300 by 80 pixels, and the expected numbers in the tests come from that size: a page step of
// 40, a lowest row of 79 and a right edge of 300.
class EditTextScrollerWindow : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        // The font record goes into the current document, so the base set-up has to run first.
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kScrollerTestFont, 0x2001, 0, "DejaVu Sans"));
        for (int entry : kScrollerTestFontEntries) {
            // The default fonts are global; the old values are kept here for TearDown to put back.
            keptFonts[entry] = DefaultFonts[entry];
            DefaultFonts[entry] = FONTSPEC{kScrollerTestFont, 12, 0};
        }
        dialog = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
        // The editor is a display control in place of its placeholder, as
        // in the program's dialogs.
        ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 300, 80, dialog,
                          HMENU(INT_PTR(kScrollerTestEditorItem)), nullptr, nullptr);
        // The placeholder must already exist under this item number, because the control takes its
        // place in the dialog.
        editorWindow = CreateDispControl(dialog, kScrollerTestEditorItem, TextEditorWindowProc, nullptr);
        ASSERT_NE(editorWindow, nullptr);
        bar = ::CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 312, 10, 16, 80, dialog,
                                HMENU(INT_PTR(kScrollerTestBarItem)), nullptr, nullptr);
        ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 100, 300, 20, dialog,
                          HMENU(INT_PTR(kScrollerTestStyleItem)), nullptr, nullptr);
    }
    void TearDown() override
    {
        // The editor goes before the dialog, since it was handed windows that are destroyed with
        // the dialog.
        editor.reset();
        if (dialog)
            ::DestroyWindow(dialog);
        for (int entry : kScrollerTestFontEntries)
            DefaultFonts[entry] = keptFonts[entry];
        UndoEditDocument::TearDown();
    }
    // May be called again within a test: the new editor is constructed, the old one is destroyed
    // by the assignment, and then Init binds the new one to the same windows. The new editor has
    // no text until a set-up call follows.
    void Make(bool keysAllowed = true)
    {
        editor = std::make_unique<EDIT_TEXT_SCROLLER>();
        editor->Init(dialog, kScrollerTestEditorItem, kScrollerTestStyleItem, editorWindow, bar, keysAllowed, 0,
                     nullptr);
    }
    // A key pressed with Ctrl held, as the keyboard gives it.
    void CtrlKey(WPARAM key)
    {
        // A sent WM_KEYDOWN does not say whether Ctrl is down and does not change the key state,
        // so the state is set around it. Releasing Ctrl afterwards keeps later keys from being
        // read as shortcuts.
        ScrollerTestKeyState(editorWindow, VK_CONTROL, true);
        ::SendMessageA(editorWindow, WM_KEYDOWN, key, 0);
        ScrollerTestKeyState(editorWindow, VK_CONTROL, false);
    }
    void Type(const std::string& text)
    {
        // The cast keeps a character above 127 from being sign-extended into a large WPARAM.
        for (char c : text)
            ::SendMessageA(editorWindow, WM_CHAR, WPARAM(uint8_t(c)), 0);
    }
    // The visible letters of the editor's text, its style commands left out.
    std::string Plain() const
    {
        // Skips from a '^' to the next ')' and keeps lowercase letters from the rest: "^x(1)ab"
        // gives "ab". Capitals, digits and spaces are dropped too, so tests using this type
        // lowercase letters.
        std::string out;
        bool command = false;
        for (char c : editor->GetText()) {
            if (c == '^')
                command = true;
            else if (command && c == ')')
                command = false;
            else if (!command && c >= 'a' && c <= 'z')
                out += c;
        }
        return out;
    }
    int ScrollMax() const
    {
        int minimum = 0, maximum = 0;
        ::GetScrollRange(bar, SB_CTL, &minimum, &maximum);
        return maximum;
    }
    HWND dialog = nullptr;
    HWND editorWindow = nullptr;
    HWND bar = nullptr;
    std::unique_ptr<EDIT_TEXT_SCROLLER> editor;
    FONTSPEC keptFonts[40]{};
};

TEST_F(EditTextScrollerWindow, AShortTextLeavesTheScrollBarDisabledAndPageDownDoesNothing)
{
    Make();
    ASSERT_TRUE(editor->SetUpFromText("Dolce", kEditTextKindExpression, 8, nullptr));
    // The font kind is not the 8 passed in: that argument is a style, and for an expression it
    // leads to font entry 15.
    EXPECT_EQ(editor->GetFontKind(), 15);
    EXPECT_EQ(editor->GetTextNumber(), 0);
    // A maximum of 0 means the text fits the window, so there is no position to scroll to.
    EXPECT_EQ(ScrollMax(), 0);
    EXPECT_FALSE(::IsWindowEnabled(bar));
    ::SendMessageA(editorWindow, WM_KEYDOWN, VK_NEXT, 0);
    // The Page Down key was sent to the window, and the offset stays inside the empty range.
    EXPECT_EQ(editor->GetScrollOffset(), 0);
    EXPECT_GT(editor->GetTextWidth(), 0) << "the width less the margins, in page units";
}

TEST_F(EditTextScrollerWindow, PageStepsMoveHalfAWindowAndStopAtTheEnd)
{
    Make();
    ASSERT_TRUE(editor->SetUpFromText(ScrollerTestLines(40).c_str(), kEditTextKindTextBlock, 0, nullptr));
    const int maximum = ScrollMax();
    ASSERT_GT(maximum, 80) << "forty lines are taller than the window";
    EXPECT_TRUE(::IsWindowEnabled(bar));
    // Half of the 80-pixel window is 40, and the bar's thumb has to move together with the offset.
    editor->OnVScroll(SB_PAGEDOWN, 0);
    EXPECT_EQ(editor->GetScrollOffset(), 40);
    EXPECT_EQ(::GetScrollPos(bar, SB_CTL), 40);
    // A position past the end is held to the maximum; the negative one below is held to 0.
    editor->OnVScroll(SB_THUMBPOSITION, maximum + 500);
    EXPECT_EQ(editor->GetScrollOffset(), maximum);
    editor->OnVScroll(SB_PAGEUP, 0);
    EXPECT_EQ(editor->GetScrollOffset(), maximum - 40);
    editor->ScrollTo(-20);
    EXPECT_EQ(editor->GetScrollOffset(), 0);
    // A line step depends on the height of the line, so the test bounds it between nothing and a
    // page step.
    editor->OnVScroll(SB_LINEDOWN, 0);
    EXPECT_GT(editor->GetScrollOffset(), 0) << "a line down shows the next line";
    EXPECT_LT(editor->GetScrollOffset(), 40);
}

TEST_F(EditTextScrollerWindow, MovingTheCaretToTheEndScrollsItsLineIntoView)
{
    Make();
    ASSERT_TRUE(editor->SetUpFromText(ScrollerTestLines(40).c_str(), kEditTextKindTextBlock, 0, nullptr));
    ::SendMessageA(editorWindow, WM_SETFOCUS, 0, 0);
    // Focus starts editing and losing it ends editing; the messages go to the window, not to the
    // editor object.
    EXPECT_TRUE(editor->IsEditing());
    ScrollerTestKeyState(editorWindow, VK_CONTROL, true);
    // The last two arguments are Shift and Ctrl. With Ctrl, End goes to the end of the whole text
    // rather than of the line.
    EXPECT_TRUE(editor->OnKey(kEditKeyEnd, false, true));
    ScrollerTestKeyState(editorWindow, VK_CONTROL, false);
    EXPECT_EQ(editor->GetBlock()->GetCaret(), editor->GetBlock()->GetCount());
    EXPECT_EQ(editor->GetScrollOffset(), ScrollMax()) << "the last line at the window's bottom";
    EXPECT_TRUE(editor->OnKey('!', false, false));
    EXPECT_EQ(editor->GetText().substr(editor->GetText().size() - 8), "Line 40!");
    ::SendMessageA(editorWindow, WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(editor->IsEditing());
}

TEST_F(EditTextScrollerWindow, TheEditorWindowTypesAndTakesItsShortcuts)
{
    Make();
    ASSERT_TRUE(editor->SetUpFromText("", kEditTextKindExpression, 8, nullptr));
    // This answer makes the dialog manager pass on keys it would otherwise use itself, such as
    // Tab, Enter and the arrows.
    EXPECT_EQ(::SendMessageA(editorWindow, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
    for (char c : std::string("fpa"))
        ::SendMessageA(editorWindow, WM_CHAR, WPARAM(uint8_t(c)), 0);
    ::SendMessageA(editorWindow, WM_KEYDOWN, VK_BACK, 0);
    EXPECT_TRUE(IsTextChanged());
    char text[64] = "";
    ::GetWindowTextA(editorWindow, text, int(sizeof text));
    // The window text is searched rather than compared whole, because style commands can stand
    // around the letters. Backspace removed the 'a', so "fp" is found and "fpa" is not.
    EXPECT_NE(std::string(text).find("fp"), std::string::npos) << text;
    EXPECT_EQ(std::string(text).find("fpa"), std::string::npos) << text;

    // A plain A types the letter; Ctrl+A selects the whole text.
    ::SendMessageA(editorWindow, WM_KEYDOWN, 'A', 0);
    // The key-down message alone inserts no letter; characters arrive by WM_CHAR.
    EXPECT_TRUE(editor->GetBlock()->IsSelectionEmpty());
    ScrollerTestKeyState(editorWindow, VK_CONTROL, true);
    ::SendMessageA(editorWindow, WM_KEYDOWN, 'A', 0);
    ScrollerTestKeyState(editorWindow, VK_CONTROL, false);
    EXPECT_EQ(editor->GetBlock()->GetSelectionStart(), 0);
    EXPECT_EQ(editor->GetBlock()->GetSelectionEnd(), editor->GetBlock()->GetCount());
    ::SendMessageA(editorWindow, WM_CHAR, WPARAM('p'), 0);
    // The count is in characters of the block: the whole of "fp" was selected, and one 'p' took
    // its place.
    EXPECT_EQ(editor->GetBlock()->GetCount(), 1) << "typing replaces the selection";

    ::SetWindowTextA(editorWindow, "mezzo");
    EXPECT_EQ(editor->GetBlock()->GetCount(), 5);
    // The length reported by the window has to match the full text, commands included, or a caller
    // that sizes its buffer by it would cut the text short.
    EXPECT_EQ(::GetWindowTextLengthA(editorWindow), int(editor->GetText().size()));
}

TEST_F(EditTextScrollerWindow, AReadOnlyEditorTakesOnlyTheArrowKeys)
{
    Make(false);
    ASSERT_TRUE(editor->SetUpFromText("Lento", kEditTextKindTextBlock, 0, nullptr));
    const std::string before = editor->GetText();
    EXPECT_FALSE(editor->OnKey('x', false, false));
    EXPECT_FALSE(editor->OnKey(kEditKeyBackspace, false, false));
    // A read-only editor still moves its caret; the letter and Backspace above answer false.
    EXPECT_TRUE(editor->OnKey(kEditKeyRight, false, false));
    EXPECT_EQ(editor->GetBlock()->GetCaret(), 1);
    EXPECT_FALSE(editor->OnCommand(10504)) << "cut changes nothing";
    EXPECT_EQ(editor->GetText(), before);
}

TEST_F(EditTextScrollerWindow, TheSelectionStyleTellsWhichFieldsDifferAndStylesApplyToTheSelectionOnly)
{
    Make();
    ASSERT_TRUE(editor->SetUpFromText("forte piano", kEditTextKindExpression, 8, nullptr));
    EDIT_TEXT_BLOCK& block = *editor->GetBlock();
    // Characters 0 to 5, the end excluded, are "forte"; "piano" stays plain.
    block.SetSelection(0, 5, false, 0);
    TEXTSTYLE bold;
    bold.efx = kFontEffectBold;
    TEXT_STYLE_MASK boldMask;
    // The mask names the fields to apply. With the bold bit alone, the size and font in the style
    // record are left unused.
    boldMask.Set(TEXT_STYLE_MASK::kFirstEffect);
    editor->ApplyStyle(bold, boldMask, 0);

    TEXTSTYLE style;
    TEXT_STYLE_MASK mask;
    editor->GetSelectionStyle(&style, &mask);
    // When a style is read back, a mask bit means that the field has one value across the
    // selection. All of "forte" is bold, so the bit is set.
    EXPECT_TRUE(mask.Test(TEXT_STYLE_MASK::kFirstEffect));
    EXPECT_NE(style.efx & kFontEffectBold, 0);

    block.SetSelection(0, block.GetCount(), false, 0);
    editor->GetSelectionStyle(&style, &mask);
    // "forte" is bold and "piano" is not, so the effect bit is clear, while the size is still the
    // same throughout.
    EXPECT_FALSE(mask.Test(TEXT_STYLE_MASK::kFirstEffect)) << "bold on a part only";
    EXPECT_TRUE(mask.Test(TEXT_STYLE_MASK::kSize));

    // An empty selection answers the typing style, every bit uniform; a
    // style given to it changes no text.
    block.SetSelection(8, 8, false, 0);
    editor->GetSelectionStyle(&style, &mask);
    // Position 8 lies inside "piano", which starts at 6, so the typing style taken there is not
    // bold.
    EXPECT_EQ(style.efx & kFontEffectBold, 0);
    EXPECT_TRUE(mask.Test(TEXT_STYLE_MASK::kFirstEffect));
    const std::string text = editor->GetText();
    editor->ApplyStyle(bold, boldMask, 0);
    EXPECT_EQ(editor->GetText(), text);
    // The style is held for the next typed character instead of being written into the text.
    EXPECT_NE(block.GetTypingStyle().efx & kFontEffectBold, 0);
}

TEST_F(EditTextScrollerWindow, SavingStoresTheTextUnderAFreeNumber)
{
    Make();
    ASSERT_TRUE(editor->SetUpFromText("Cantabile", kEditTextKindTextBlock, 0, nullptr));
    const uint16_t number = editor->SaveText();
    // Zero stands for no stored text, which is also what SaveText answers when there is no block.
    ASSERT_NE(number, 0);
    EXPECT_EQ(editor->SaveText(), number) << "a saved text keeps its number";
    Make();
    // A fresh editor has nothing of the old one's block, so finding the word proves that it was
    // loaded from the stored record.
    ASSERT_TRUE(editor->SetUpText(number, kEditTextKindTextBlock, 0, nullptr, false));
    EXPECT_EQ(editor->GetTextNumber(), number);
    EXPECT_NE(editor->GetText().find("Cantabile"), std::string::npos);
}

TEST_F(EditTextScrollerWindow, WithoutABlockEveryEventIsIgnored)
{
    // Make is called without a set-up call, so there is no block: keys and commands answer false,
    // the offset stays 0 and the text is empty.
    Make();
    EXPECT_FALSE(editor->OnKey('a', false, false));
    EXPECT_FALSE(editor->OnCommand(10515));
    editor->OnVScroll(SB_PAGEDOWN, 0);
    EXPECT_EQ(editor->GetScrollOffset(), 0);
    EXPECT_EQ(editor->GetText(), "");
    EXPECT_EQ(editor->SaveText(), 0);
}

TEST_F(EditTextScrollerWindow, ATextTallerThanThe16BitRangeScrollsToItsEnd)
{
    Make();
    ASSERT_TRUE(editor->SetUpFromText(ScrollerTestLines(400).c_str(), kEditTextKindTextBlock, 0, nullptr));
    // At 800 % the editor's frame is taller than 32,767 pixels.
    editor->SetZoom(800);
    // Read after the zoom, because zooming lays out the text again and changes the range.
    const int maximum = ScrollMax();
    ASSERT_GT(maximum, 32767) << "the text is taller than 32,767 pixels";
    // The thumb dragged to the end: the bar's own position, not the
    // message's 16-bit one.
    ::SetScrollPos(bar, SB_CTL, maximum, TRUE);
    // Takes just the scroll code and asks the bar for the position. The position inside a
    // WM_VSCROLL message has 16 bits and could not carry this one.
    editor->OnScrollBarMessage(SB_THUMBPOSITION);
    EXPECT_EQ(editor->GetScrollOffset(), maximum);
    editor->OnVScroll(SB_PAGEUP, 0);
    // The page step stays at 40 pixels at 800 %, since it comes from the window's height and not
    // from the text's.
    EXPECT_EQ(editor->GetScrollOffset(), maximum - 40);
    editor->ScrollTo(0);
    EXPECT_TRUE(editor->OnKey(kEditKeyEnd, false, true));
    EXPECT_GT(editor->GetScrollOffset(), maximum - 80) << "the caret's line at the end of the text is shown";
    EXPECT_GT(editor->GetScrollOffset(), 32767);
    EXPECT_EQ(::GetScrollPos(bar, SB_CTL), editor->GetScrollOffset());
}

TEST_F(EditTextScrollerWindow, ShiftDownKeepsTheMovingEndInViewAndShiftUpTheStart)
{
    Make();
    ASSERT_TRUE(editor->SetUpFromText(ScrollerTestLines(40).c_str(), kEditTextKindTextBlock, 0, nullptr));
    for (int i = 0; i < 12; ++i)
        editor->OnKey(kEditKeyDown, true, false);
    EDIT_TEXT_BLOCK& block = *editor->GetBlock();
    // With Shift the anchor stays at 0 while the caret moves down, so the selection grows from the
    // start.
    EXPECT_EQ(block.GetAnchor(), 0);
    EXPECT_GT(block.GetCaret(), 0);
    const int32_t down = editor->GetScrollOffset();
    EXPECT_GT(down, 0) << "the selection's moving end went below the window";
    editor->OnKey(kEditKeyUp, true, false);
    // One step up leaves the caret far below the first line, yet the view returns to 0: for
    // Shift+Up the selection's start is kept in view, not its moving end.
    EXPECT_EQ(editor->GetScrollOffset(), 0) << "with Shift+Up the view goes back to the selection's start";
}

TEST_F(EditTextScrollerWindow, ADragOutsideTheWindowScrollsALineAndHoldsThePointInside)
{
    Make();
    ASSERT_TRUE(editor->SetUpFromText(ScrollerTestLines(40).c_str(), kEditTextKindTextBlock, 0, nullptr));
    editor->ScrollTo(200);
    const POINT above = editor->AutoScrollPoint(POINT{50, -30});
    // Above the window the point goes to the left edge near the top. Below it, the point goes to
    // the right edge, 300, and the last row, 79 of 80. A drag can then select up to the line's
    // beginning or end.
    EXPECT_EQ(above.x, 0);
    EXPECT_EQ(above.y, 1);
    const int32_t up = editor->GetScrollOffset();
    EXPECT_LT(up, 200);
    EXPECT_GT(up, 200 - 40) << "one line, not a page";
    const POINT below = editor->AutoScrollPoint(POINT{50, 500});
    EXPECT_EQ(below.x, 300);
    EXPECT_EQ(below.y, 79);
    EXPECT_GT(editor->GetScrollOffset(), up);
    const POINT inside = editor->AutoScrollPoint(POINT{50, 40});
    // With y between 0 and 79 the point's height is not altered.
    EXPECT_EQ(inside.y, 40) << "a point inside the window stays";
}

TEST_F(EditTextScrollerWindow, CtrlZAndCtrlYStepTheTextWithTheDocument)
{
    Make();
    ASSERT_TRUE(editor->SetUpFromText("", kEditTextKindExpression, 8, nullptr));
    ::SendMessageA(editorWindow, WM_SETFOCUS, 0, 0);
    Type("ab");
    ::SendMessageA(editorWindow, WM_KEYDOWN, VK_LEFT, 0);
    ::SendMessageA(editorWindow, WM_KEYDOWN, VK_DELETE, 0);
    // Left put the caret between the two letters, so Delete removed the 'b'.
    ASSERT_EQ(Plain(), "a");
    // Taken with both edits done; the two redos at the end must come back to exactly this level.
    const int32_t typed = GetUndoLevel();
    EXPECT_TRUE(editor->GetBlock()->CanUndo());

    CtrlKey('Z');
    EXPECT_EQ(Plain(), "ab") << "the deletion is undone";
    EXPECT_LT(GetUndoLevel(), typed) << "the document steps with the text";
    CtrlKey('Z');
    // Two undos cover three changes, because the letters typed one after the other were joined
    // into one step.
    EXPECT_EQ(Plain(), "") << "the typing is one step";
    EXPECT_FALSE(editor->OnCommand(10501)) << "nothing left to undo";
    EXPECT_EQ(Plain(), "");
    CtrlKey('Y');
    EXPECT_EQ(Plain(), "ab");
    CtrlKey('Y');
    EXPECT_EQ(Plain(), "a");
    EXPECT_EQ(GetUndoLevel(), typed);
}

TEST_F(EditTextScrollerWindow, SavingIsOneUndoStepAndAnUnchangedTextMakesNone)
{
    Make();
    ASSERT_TRUE(editor->SetUpText(0, kEditTextKindTextBlock, 0, nullptr, false));
    editor->OnKey('x', false, false);
    // Counted after the typing, so steps made by the key itself are not taken for the save's.
    const size_t before = History().size();
    const uint16_t number = editor->SaveText();
    ASSERT_NE(number, 0);
    const std::vector<uint32_t> saved = History();
    ASSERT_EQ(saved.size(), before + 1);
    EXPECT_EQ(DocUndoInfo(saved.back()).undoId, kEditTextScrollerSaveUndo);
    EXPECT_EQ(editor->SaveText(), number);
    // The second save finds nothing different and adds no step, yet it still answers the number.
    EXPECT_EQ(History().size(), saved.size()) << "the stored text was the same";
}

TEST_F(EditTextScrollerWindow, ATextBlockSetUpTakesTheKindAndFontOfItsStyleAndTheBlocksWords)
{
    // Each row is a style with the text kind and font entry it must lead to. Styles 0 and 6 share
    // entry 8, and 8 is the one style here that gives an expression.
    const struct {
        int32_t style;
        int16_t kind;
        int32_t font;
    } cases[] = {{0, kEditTextKindTextBlock, 8},
                 {2, kEditTextKindTextBlock, 31},
                 {3, kEditTextKindTextBlock, 32},
                 {6, kEditTextKindTextBlock, 8},
                 {8, kEditTextKindExpression, 15}};
    for (const auto& c : cases) {
        Make();
        // The 150 is read back as the line spacing, and the two false values as the two cleared
        // flags. SetUpText below takes no such arguments, and there both flags come out set.
        ASSERT_TRUE(editor->SetUpTextBlockText(0, 150, false, false, c.style, nullptr, false));
        EXPECT_EQ(editor->GetTextKind(), c.kind) << c.style;
        EXPECT_EQ(editor->GetFontKind(), c.font) << c.style;
        EXPECT_EQ(editor->GetLineSpacing(), 150);
        EXPECT_FALSE(editor->GetFlag0x1000());
        EXPECT_FALSE(editor->GetFlag0x800());
    }
    Make();
    ASSERT_TRUE(editor->SetUpText(0, 2002, 6, nullptr, false));
    EXPECT_EQ(editor->GetFontKind(), 10) << "a chorus in the chorus font";
    EXPECT_TRUE(editor->GetFlag0x1000());
    EXPECT_TRUE(editor->GetFlag0x800());
}

TEST_F(EditTextScrollerWindow, AnEmptyEditorTypesInTheEditorFontAtNinePoints)
{
    Make();
    ASSERT_TRUE(editor->SetUpEmpty());
    EXPECT_EQ(editor->GetText().find_first_not_of(' '), std::string::npos) << "nothing but commands";
    TEXTSTYLE style;
    TEXT_STYLE_MASK mask;
    editor->GetSelectionStyle(&style, &mask);
    // Nine points in the label font shows that the style does not come from the entries the
    // fixture replaced, which are 12 points.
    EXPECT_EQ(style.size, 9);
    EXPECT_EQ(style.font, LabelFont);
    EXPECT_EQ(style.efx, 0);
}

TEST_F(EditTextScrollerWindow, TheCurrentSyllableIsSelected)
{
    Make();
    ASSERT_TRUE(editor->SetUpFromText("Hap-py birth-day", 2001, 7, nullptr));
    // Syllables count from 1: "Hap-" is 1, "py" is 2 and "birth-" is 3. The current syllable is
    // shared state, so it is set before the editor is asked to select it.
    SetCurrentSyllable(3, false);
    editor->SelectCurrentSyllable();
    EDIT_TEXT_BLOCK& block = *editor->GetBlock();
    // "Hap-" and "py" take positions 0 to 5 and the space 6, so "birth-" starts at 7; its six
    // characters end before 13.
    EXPECT_EQ(block.GetSelectionStart(), 7);
    EXPECT_EQ(block.GetSelectionEnd(), 13) << "birth and its hyphen";
}

TEST_F(EditTextScrollerWindow, ZoomingLaysTheTextOutAgainInTheWindowsWidth)
{
    Make();
    ASSERT_TRUE(editor->SetUpFromText(ScrollerTestLines(40).c_str(), kEditTextKindTextBlock, 0, nullptr));
    const int32_t width = editor->GetTextWidth();
    const int maximum = ScrollMax();
    editor->SetZoom(200);
    EXPECT_EQ(editor->GetZoom(), 200);
    // Doubling the new width should give the old one; the tolerance of 4 allows for rounding to
    // whole units.
    EXPECT_NEAR(editor->GetTextWidth() * 2, width, 4) << "the same pixels hold half the page units";
    EXPECT_GT(ScrollMax(), maximum) << "the text is twice as tall";
}

// The dark pixels of a PNG file as cairo reads it.
PageBox DarkBoxOfPng(const std::string& path)
{
    // When no pixel is dark the box has its left beyond its right, which the painting test checks
    // before it reads the edges.
    const PageImage image = ReadPngPage(path);
    return PageDarkBox(image.width, image.height, [&](int x, int y) { return image.Dark(x, y); });
}

// The editor window painted: the first line at the top, then scrolled to
// the end the last line at the bottom, as PNG files read back.
TEST_F(EditTextScrollerWindow, ThePaintedWindowShowsTheTextWhereItIsScrolled)
{
    Make();
    std::string text = "Top";
    // Thirty line breaks put "End" far below "Top", so the 80-pixel window cannot show both at
    // once.
    for (int i = 0; i < 30; ++i)
        text += '\r';
    text += "End";
    ASSERT_TRUE(editor->SetUpFromText(text.c_str(), kEditTextKindTextBlock, 0, nullptr));
    ASSERT_GT(ScrollMax(), 80);
    ::ShowWindow(dialog, SW_SHOW);
    // What the editor window shows after painting itself, as a PNG.
    const auto picture = [&](const char* path) {
        // Repaints at once, so the pixels read next are those of the current scroll offset.
        RedrawWindowNow(editorWindow, true);
        HDC dc = ::GetDC(editorWindow);
        EXPECT_TRUE(StvGdiWritePng(dc, path));
        ::ReleaseDC(editorWindow, dc);
    };
    // Files left by an earlier run are deleted, or a failed write could go unnoticed while an old
    // picture was read.
    std::remove("scroller_top.png");
    std::remove("scroller_end.png");
    picture("scroller_top.png");
    editor->OnVScroll(SB_THUMBPOSITION, ScrollMax());
    picture("scroller_end.png");

    const PageBox first = DarkBoxOfPng("scroller_top.png");
    ASSERT_LE(first.left, first.right) << "the window shows text";
    EXPECT_GE(first.left, kEditTextScrollerMargin) << "the margin left of the text";
    EXPECT_LT(first.top, 10) << "the first line at the top";
    EXPECT_LT(first.bottom, 40) << "and nothing below it";
    const PageBox last = DarkBoxOfPng("scroller_end.png");
    ASSERT_LE(last.left, last.right);
    EXPECT_GT(last.top, 40) << "the last line at the bottom";
    EXPECT_GT(last.bottom, 60);
}

TEST(EditTextChangeMarker, KeepsTheUndoLevelOfTheFirstChangeUntilCleared)
{
    // The marker is shared by the whole program, so it is cleared first in case another test left
    // it set.
    MarkTextChanged(false, true);
    EXPECT_FALSE(IsTextChanged());
    EXPECT_EQ(GetTextChangeTime(), 0u);
    MarkTextChanged(true);
    EXPECT_TRUE(IsTextChanged());
    const int32_t level = GetTextChangeUndoLevel();
    MarkTextChanged(true);
    // A second mark must not replace the level remembered from the first.
    EXPECT_EQ(GetTextChangeUndoLevel(), level);
    MarkTextChanged(false, true);
    EXPECT_FALSE(IsTextChanged());
}

}  // namespace edit_text_scroller_test
