// The scrolling text editor: set-up from caret text, the scroll range and
// page steps, keeping the caret in view, keys through the editor window
// (typing, Ctrl shortcuts, read-only editors), the style of a selection,
// saving the text, and the text change marker.
#include "stv/texttools/edit_text_scroller.h"

#include <gtest/gtest.h>

#include <string>

#include "../../velmar/db/undo_edit_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/text/raw_text.h"
#include "velmar/util/dialog_items.h"
#include "velmar/util/font_table.h"
#include "win32/windows.h"

namespace edit_text_scroller_test {

constexpr int kScrollerTestEditorItem = 5;
constexpr int kScrollerTestStyleItem = 13;
constexpr int kScrollerTestBarItem = 6;
// A font the screen can measure, as the editor's default fonts.
constexpr int16_t kScrollerTestFont = 31012;
constexpr int kScrollerTestFontEntries[] = {8, 15, 31};

// Many lines: each number on a line of its own.
std::string ScrollerTestLines(int count)
{
    std::string text;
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
    while (::PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
    }
}

class EditTextScrollerWindow : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kScrollerTestFont, 0x2001, 0, "DejaVu Sans"));
        for (int entry : kScrollerTestFontEntries) {
            keptFonts[entry] = DefaultFonts[entry];
            DefaultFonts[entry] = FONTSPEC{kScrollerTestFont, 12, 0};
        }
        dialog = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
        // The editor is a display control in place of its placeholder, as
        // in the program's dialogs.
        ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 300, 80, dialog,
                          HMENU(INT_PTR(kScrollerTestEditorItem)), nullptr, nullptr);
        editorWindow = CreateDispControl(dialog, kScrollerTestEditorItem, TextEditorWindowProc, nullptr);
        ASSERT_NE(editorWindow, nullptr);
        bar = ::CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 312, 10, 16, 80, dialog,
                                HMENU(INT_PTR(kScrollerTestBarItem)), nullptr, nullptr);
        ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 100, 300, 20, dialog,
                          HMENU(INT_PTR(kScrollerTestStyleItem)), nullptr, nullptr);
    }
    void TearDown() override
    {
        editor.reset();
        if (dialog)
            ::DestroyWindow(dialog);
        for (int entry : kScrollerTestFontEntries)
            DefaultFonts[entry] = keptFonts[entry];
        UndoEditDocument::TearDown();
    }
    void Make(bool keysAllowed = true)
    {
        editor = std::make_unique<EDIT_TEXT_SCROLLER>();
        editor->Init(dialog, kScrollerTestEditorItem, kScrollerTestStyleItem, editorWindow, bar, keysAllowed, 0,
                     nullptr);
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
    EXPECT_EQ(editor->GetFontKind(), 15);
    EXPECT_EQ(editor->GetTextNumber(), 0);
    EXPECT_EQ(ScrollMax(), 0);
    EXPECT_FALSE(::IsWindowEnabled(bar));
    ::SendMessageA(editorWindow, WM_KEYDOWN, VK_NEXT, 0);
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
    editor->OnVScroll(SB_PAGEDOWN, 0);
    EXPECT_EQ(editor->GetScrollOffset(), 40);
    EXPECT_EQ(::GetScrollPos(bar, SB_CTL), 40);
    editor->OnVScroll(SB_THUMBPOSITION, maximum + 500);
    EXPECT_EQ(editor->GetScrollOffset(), maximum);
    editor->OnVScroll(SB_PAGEUP, 0);
    EXPECT_EQ(editor->GetScrollOffset(), maximum - 40);
    editor->ScrollTo(-20);
    EXPECT_EQ(editor->GetScrollOffset(), 0);
    editor->OnVScroll(SB_LINEDOWN, 0);
    EXPECT_GT(editor->GetScrollOffset(), 0) << "a line down shows the next line";
    EXPECT_LT(editor->GetScrollOffset(), 40);
}

TEST_F(EditTextScrollerWindow, MovingTheCaretToTheEndScrollsItsLineIntoView)
{
    Make();
    ASSERT_TRUE(editor->SetUpFromText(ScrollerTestLines(40).c_str(), kEditTextKindTextBlock, 0, nullptr));
    ::SendMessageA(editorWindow, WM_SETFOCUS, 0, 0);
    EXPECT_TRUE(editor->IsEditing());
    ScrollerTestKeyState(editorWindow, VK_CONTROL, true);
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
    EXPECT_EQ(::SendMessageA(editorWindow, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
    for (char c : std::string("fpa"))
        ::SendMessageA(editorWindow, WM_CHAR, WPARAM(uint8_t(c)), 0);
    ::SendMessageA(editorWindow, WM_KEYDOWN, VK_BACK, 0);
    EXPECT_TRUE(IsTextChanged());
    char text[64] = "";
    ::GetWindowTextA(editorWindow, text, int(sizeof text));
    EXPECT_NE(std::string(text).find("fp"), std::string::npos) << text;
    EXPECT_EQ(std::string(text).find("fpa"), std::string::npos) << text;

    // A plain A types the letter; Ctrl+A selects the whole text.
    ::SendMessageA(editorWindow, WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(editor->GetBlock()->IsSelectionEmpty());
    ScrollerTestKeyState(editorWindow, VK_CONTROL, true);
    ::SendMessageA(editorWindow, WM_KEYDOWN, 'A', 0);
    ScrollerTestKeyState(editorWindow, VK_CONTROL, false);
    EXPECT_EQ(editor->GetBlock()->GetSelectionStart(), 0);
    EXPECT_EQ(editor->GetBlock()->GetSelectionEnd(), editor->GetBlock()->GetCount());
    ::SendMessageA(editorWindow, WM_CHAR, WPARAM('p'), 0);
    EXPECT_EQ(editor->GetBlock()->GetCount(), 1) << "typing replaces the selection";

    ::SetWindowTextA(editorWindow, "mezzo");
    EXPECT_EQ(editor->GetBlock()->GetCount(), 5);
    EXPECT_EQ(::GetWindowTextLengthA(editorWindow), int(editor->GetText().size()));
}

TEST_F(EditTextScrollerWindow, AReadOnlyEditorTakesOnlyTheArrowKeys)
{
    Make(false);
    ASSERT_TRUE(editor->SetUpFromText("Lento", kEditTextKindTextBlock, 0, nullptr));
    const std::string before = editor->GetText();
    EXPECT_FALSE(editor->OnKey('x', false, false));
    EXPECT_FALSE(editor->OnKey(kEditKeyBackspace, false, false));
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
    block.SetSelection(0, 5, false, 0);
    TEXTSTYLE bold;
    bold.efx = kFontEffectBold;
    TEXT_STYLE_MASK boldMask;
    boldMask.Set(TEXT_STYLE_MASK::kFirstEffect);
    editor->ApplyStyle(bold, boldMask, 0);

    TEXTSTYLE style;
    TEXT_STYLE_MASK mask;
    editor->GetSelectionStyle(&style, &mask);
    EXPECT_TRUE(mask.Test(TEXT_STYLE_MASK::kFirstEffect));
    EXPECT_NE(style.efx & kFontEffectBold, 0);

    block.SetSelection(0, block.GetCount(), false, 0);
    editor->GetSelectionStyle(&style, &mask);
    EXPECT_FALSE(mask.Test(TEXT_STYLE_MASK::kFirstEffect)) << "bold on a part only";
    EXPECT_TRUE(mask.Test(TEXT_STYLE_MASK::kSize));

    // An empty selection answers the typing style, every bit uniform; a
    // style given to it changes no text.
    block.SetSelection(8, 8, false, 0);
    editor->GetSelectionStyle(&style, &mask);
    EXPECT_EQ(style.efx & kFontEffectBold, 0);
    EXPECT_TRUE(mask.Test(TEXT_STYLE_MASK::kFirstEffect));
    const std::string text = editor->GetText();
    editor->ApplyStyle(bold, boldMask, 0);
    EXPECT_EQ(editor->GetText(), text);
    EXPECT_NE(block.GetTypingStyle().efx & kFontEffectBold, 0);
}

TEST_F(EditTextScrollerWindow, SavingStoresTheTextUnderAFreeNumber)
{
    Make();
    ASSERT_TRUE(editor->SetUpFromText("Cantabile", kEditTextKindTextBlock, 0, nullptr));
    const uint16_t number = editor->SaveText();
    ASSERT_NE(number, 0);
    EXPECT_EQ(editor->SaveText(), number) << "a saved text keeps its number";
    Make();
    ASSERT_TRUE(editor->SetUpText(number, kEditTextKindTextBlock, 0, nullptr, false));
    EXPECT_EQ(editor->GetTextNumber(), number);
    EXPECT_NE(editor->GetText().find("Cantabile"), std::string::npos);
}

TEST_F(EditTextScrollerWindow, WithoutABlockEveryEventIsIgnored)
{
    Make();
    EXPECT_FALSE(editor->OnKey('a', false, false));
    EXPECT_FALSE(editor->OnCommand(10515));
    editor->OnVScroll(SB_PAGEDOWN, 0);
    EXPECT_EQ(editor->GetScrollOffset(), 0);
    EXPECT_EQ(editor->GetText(), "");
    EXPECT_EQ(editor->SaveText(), 0);
}

TEST(EditTextChangeMarker, KeepsTheUndoLevelOfTheFirstChangeUntilCleared)
{
    MarkTextChanged(false, true);
    EXPECT_FALSE(IsTextChanged());
    EXPECT_EQ(GetTextChangeTime(), 0u);
    MarkTextChanged(true);
    EXPECT_TRUE(IsTextChanged());
    const int32_t level = GetTextChangeUndoLevel();
    MarkTextChanged(true);
    EXPECT_EQ(GetTextChangeUndoLevel(), level);
    MarkTextChanged(false, true);
    EXPECT_FALSE(IsTextChanged());
}

}  // namespace edit_text_scroller_test
