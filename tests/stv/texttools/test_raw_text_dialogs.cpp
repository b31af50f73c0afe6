// The raw-text dialogs and the text-block dialog, answered from a script: the
// spin steps through the stored texts, a kind change stores the shown text
// first, the text-block dialog's work is one undo step under its kind's undo
// text, Cancel stores nothing, and a text typed in the dialog is found again
// after the document is saved and opened, and on the dialog's picture.
#include "stv/texttools/raw_text_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../support/page_ink.h"
#include "../../velmar/db/undo_edit_document.h"
#include "../markingtools/scripted_dialogs.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/undo_transaction.h"
#include "stv/texttools/text_menu.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/options/default_font_table.h"
#include "velmar/text/current_lyric.h"
#include "velmar/text/raw_text.h"
#include "velmar/text/raw_text_stream.h"
#include "velmar/records/text_block.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/velmarfile.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace raw_text_dialogs_test {

using scripted_dialogs::ScriptedDialogs;

// Number under which SetUp registers DejaVu Sans in the test document. The replaced default fonts
// refer to it, so both places must use the same number.
constexpr int16_t kDialogTestFont = 31013;
// Entries of DefaultFonts that SetUp replaces. They also index keptFonts, which has 40 slots, so a
// new entry must be below 40 or keptFonts must grow.
constexpr int kDialogTestFontEntries[] = {8, 9, 10, 11, 15, 31};

// Fixture for dialogs that run modally. A test queues a handler with Then before it calls the
// function that opens the dialog; the handler runs while the dialog is open and ends by pressing
// OK or Cancel, which lets the call return. What the test wants to know about the windows is
// copied into locals inside the handler, because the windows are gone by the time the checks run.
class RawTextDialogs : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        // The base SetUp comes first because the font record is added to CurrentDocumentNumber,
        // which must already name the test's document.
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kDialogTestFont, 0x2001, 0, "DejaVu Sans"));
        for (int entry : kDialogTestFontEntries) {
            // The old font is kept before it is overwritten, under the same index, so that
            // TearDown can put it back.
            keptFonts[entry] = DefaultFonts[entry];
            DefaultFonts[entry] = FONTSPEC{kDialogTestFont, 12, 0};
        }
    }
    void TearDown() override
    {
        // DefaultFonts outlives the fixture, so the replaced entries go back before the base
        // TearDown. Otherwise later tests would start with a font number that was registered for
        // this document.
        for (int entry : kDialogTestFontEntries)
            DefaultFonts[entry] = keptFonts[entry];
        UndoEditDocument::TearDown();
    }
    // Puts a text in the document without a dialog, as the starting state of a test. ASSERT_TRUE
    // returns from Store alone, so after a failed save the calling test still runs on to its own
    // checks.
    static void Store(uint16_t kind, uint16_t number, const char* text)
    {
        RAW_TEXT_STREAM stream;
        stream.SetText(text);
        bool saved = false;
        ASSERT_TRUE(stream.SaveStreamText(kind, number, &saved));
        InvalidateRawText(kind, number);
    }
    // Copies the stored text, so the result stays as it was at the call. A null from GetTextData
    // becomes an empty string, and a test that expected text then fails in its comparison instead
    // of building a string from a null pointer.
    static std::string Stored(uint16_t kind, uint16_t number)
    {
        const char* text = GetTextData(kind, number);
        return text ? std::string(text) : std::string();
    }
    // The editor item keeps its object in the window's user word. The cast is unchecked and the
    // pointer is good only while the dialog is open, so tests call this inside their handler and
    // copy the text out.
    static EDIT_TEXT_SCROLLER* EditorOf(HWND dialog)
    {
        return static_cast<EDIT_TEXT_SCROLLER*>(GetWindowUserWord(GetDlgItem(dialog, kRawTextEditorItem)));
    }
    // Sends one WM_CHAR per byte straight to the editor, without needing the focus. A line break
    // goes as a carriage return, the character the Enter key produces. The uint8_t cast stops a
    // char above 127 from being sign-extended: byte 0xE9 arrives as 233, not as a huge WPARAM.
    // SendMessageA returns after the editor has handled the character, so the text can be read
    // right after Type.
    static void Type(HWND dialog, const std::string& text)
    {
        HWND editor = GetDlgItem(dialog, kRawTextEditorItem);
        for (char c : text)
            SendMessageA(editor, WM_CHAR, WPARAM(uint8_t(c == '\n' ? '\r' : c)), 0);
    }
    // Has the form of a menu choice: notification code 0 and no control window. It goes to the
    // dialog and not to the editor, so a test that uses it also checks that the dialog passes the
    // command on.
    static void Command(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    // The visible letters and blanks of a caret text, its style commands
    // left out.
    static std::string Plain(const std::string& caretText)
    {
        std::string out;
        bool command = false;
        // A caret opens a command and the next closing bracket ends it, so "^size(24)abc" gives
        // "abc". Capitals, digits, punctuation and line breaks are dropped as well: "first
        // line\nsecond line" comes out as "first linesecond line". Texts compared through Plain
        // must therefore be written in small letters and blanks.
        for (char c : caretText) {
            if (c == '^')
                command = true;
            else if (command && c == ')')
                command = false;
            else if (!command && ((c >= 'a' && c <= 'z') || c == ' '))
                out += c;
        }
        return out;
    }

    // Indexed by the DefaultFonts entry itself, not by position in kDialogTestFontEntries, so most
    // slots stay unused.
    FONTSPEC keptFonts[40]{};
};

TEST_F(RawTextDialogs, TheSpinOfATextBlockPanelSkipsNumbersWithoutTextAndStopsAtTheLast)
{
    Store(kRawTextTextBlock, 1, "one");
    // Number 2 is left without text on purpose: the first step up has to go from 1 to 3, and the
    // second has to stay at 3.
    Store(kRawTextTextBlock, 3, "three");
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string first, stepped, label;
    int afterLast = 0;
    dialogs.Then([&](HWND dialog) {
        first = EditorOf(dialog)->GetText();
        label = ScriptedDialogs::Text(dialog, kRawTextLabelItem);
        HWND spin = GetDlgItem(dialog, kRawTextSpinItem);
        // The key goes to the spin control itself, which takes one step for it just as for a click
        // on its upper arrow.
        SendMessageA(spin, WM_KEYDOWN, VK_UP, 0);
        stepped = EditorOf(dialog)->GetText();
        SendMessageA(spin, WM_KEYDOWN, VK_UP, 0);
        afterLast = GetDlgItemInt(dialog, kRawTextNumberField, nullptr, FALSE);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    int16_t number = 1;
    EXPECT_TRUE(RunTextBlockNumberDialog(nullptr, &number));
    // The whole list is compared, so a second dialog opened on the way would fail here too.
    EXPECT_EQ(dialogs.shown, std::vector<int>{kRawTextDialogId});
    EXPECT_NE(first.find("one"), std::string::npos);
    EXPECT_NE(stepped.find("three"), std::string::npos) << "number 2 holds no text";
    EXPECT_EQ(afterLast, 3) << "there is nothing after the last stored text";
    EXPECT_FALSE(label.empty());
    // The number is passed in as 1 and comes back as the one shown when OK was pressed.
    EXPECT_EQ(number, 3);
}

// Verse 1 has no text when the dialog opens, so a verse found afterwards can only come from the
// typing. Cancel ends the dialog and makes it return false, yet the verse stays stored: the save
// made by the change of kind is not taken back.
TEST_F(RawTextDialogs, ChangingTheKindFromVerseToChorusStoresTheVerseFirst)
{
    Store(kRawTextChorus, 1, "refrain");
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string shown;
    int kinds = 0;
    dialogs.Then([&](HWND dialog) {
        kinds = GetComboCount(dialog, kRawTextKindCombo);
        Type(dialog, "la la");
        // Selecting a combo entry from code sends no CBN_SELCHANGE, so the notification follows by
        // hand. Without it the dialog would go on showing the verse.
        SetComboSel(dialog, kRawTextKindCombo, 2);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kRawTextKindCombo, CBN_SELCHANGE),
                     LPARAM(GetDlgItem(dialog, kRawTextKindCombo)));
        shown = EditorOf(dialog)->GetText();
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    int16_t number = 1;
    EXPECT_FALSE(RunLyricTextDialog(nullptr, kRawTextVerse, &number));
    EXPECT_EQ(kinds, 3);
    EXPECT_EQ(Plain(Stored(kRawTextVerse, 1)), "la la") << "the verse was stored before the chorus was shown";
    EXPECT_NE(shown.find("refrain"), std::string::npos);
    EXPECT_EQ(GetCurrentLyricKind(), 1106) << "the chorus is the current lyric kind";
}

TEST_F(RawTextDialogs, ANumberTypedInTheFieldStoresTheShownTextAndShowsThatNumber)
{
    Store(kRawTextVerse, 2, "second verse");
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string shown;
    int32_t spinValue = 0;
    dialogs.Then([&](HWND dialog) {
        Type(dialog, "first");
        // Writing the number is not enough to switch texts. The EN_KILLFOCUS sent next, as when
        // the user leaves the field, is what makes the dialog store "first" under verse 1 and load
        // verse 2.
        SetDlgItemInt(dialog, kRawTextNumberField, 2, FALSE);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kRawTextNumberField, EN_KILLFOCUS),
                     LPARAM(GetDlgItem(dialog, kRawTextNumberField)));
        shown = EditorOf(dialog)->GetText();
        // Asked while the dialog is open, because the spin control is destroyed with it.
        spinValue = int32_t(SendMessageA(GetDlgItem(dialog, kRawTextSpinItem), UDM_GETPOS32, 0, 0));
        ScriptedDialogs::Press(dialog, IDOK);
    });
    int16_t number = 1;
    EXPECT_TRUE(RunLyricTextDialog(nullptr, kRawTextVerse, &number));
    // The text is found under 1, the number shown while it was typed, and not under the 2 that was
    // in the field when it was stored.
    EXPECT_EQ(Plain(Stored(kRawTextVerse, 1)), "first");
    EXPECT_NE(shown.find("second verse"), std::string::npos);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(GetCurrentLyricNumber(), 2);
    EXPECT_EQ(spinValue, 2) << "the arrows step on from the number typed";
}

TEST_F(RawTextDialogs, TypeUndoTypeAndOkInTheTextBlockDialogLeaveOneUndoStep)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string afterUndo;
    dialogs.Then([&](HWND dialog) {
        Type(dialog, "ab");
        // Takes back both typed letters, as the empty afterUndo shows. The editor must then accept
        // new typing, so "cd" is stored and not "abcd".
        Command(dialog, 10501);
        afterUndo = Plain(EditorOf(dialog)->GetText());
        Type(dialog, "cd");
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // The count and the level are read before the dialog opens, so the checks below measure the
    // dialog's own work and not steps left by the fixture.
    const size_t before = History().size();
    const int32_t level = GetUndoLevel();
    uint16_t id = 0;
    // An id of 0 asks for a new block, and the id of the stored block is written back. The 9 is
    // the kind from which TextBlockDialogUndo finds the undo text.
    ASSERT_TRUE(RunTextBlockDialog(nullptr, &id, 9, false, true));
    EXPECT_EQ(afterUndo, "");
    ASSERT_NE(id, 0);
    const TEXTBLOCK block(id);
    EXPECT_EQ(Plain(block.GetRawText()), "cd");
    const std::vector<uint32_t> history = History();
    ASSERT_EQ(history.size(), before + 1) << "the typing, the undo, the typing and the save are one step";
    EXPECT_EQ(DocUndoInfo(history.back()).undoId, TextBlockDialogUndo(9));
    EXPECT_EQ(TextBlockDialogUndo(9), 5545);

    // The dialog's step is the one at level + 1, and undoing to a level also undoes the step at
    // that level. With a level of 4 before the dialog, UndoToLevel(5) removes the block.
    ASSERT_TRUE(UndoToLevel(uint32_t(level + 1)));
    EXPECT_FALSE(TextBlockExists(id)) << "one undo removes the dialog's work";
}

TEST_F(RawTextDialogs, BoldAndASizeFromTheTextMenuChangeTheEditedTextInOneUndoStep)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    HMENU menu = LoadMenuA(ResourceLibraryHandle, MAKEINTRESOURCEA(kTextMenuId));
    ASSERT_NE(menu, nullptr);
    TEXTSTYLE styled;
    TEXT_STYLE_MASK uniform;
    bool boldTicked = false;
    bool sizeTicked = false;
    dialogs.Then([&](HWND dialog) {
        // The test hangs the text menu on the dialog itself, so that the dialog has items to tick
        // when it handles WM_INITMENU.
        SetMenu(dialog, menu);
        Type(dialog, "abc");
        // Selects the whole text, so the bold and size commands that follow have "abc" to change.
        Command(dialog, 10515);
        Command(dialog, kTextCmdBold);
        Command(dialog, kTextCmdSize3 + 8);
        // The style is read from the live selection inside the handler; the block belongs to the
        // editor, which does not outlast the dialog.
        if (EDIT_TEXT_BLOCK* block = EditorOf(dialog)->GetBlock())
            block->GetSelectionStyle(&styled, &uniform);
        // Windows sends this message when the user opens the menu. No one does here, so it is sent
        // by hand, after the style commands, and the ticks are read after it.
        SendMessageA(dialog, WM_INITMENU, WPARAM(menu), 0);
        boldTicked = IsWindowMenuItemChecked(dialog, UINT(kTextCmdBold));
        sizeTicked = IsWindowMenuItemChecked(dialog, UINT(kTextCmdSize3 + 8));
        // Destroying a window also destroys the menu attached to it. The menu is taken off first,
        // so that DestroyMenu below is the one call that frees it.
        SetMenu(dialog, nullptr);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    const size_t before = History().size();
    uint16_t id = 0;
    ASSERT_TRUE(RunTextBlockDialog(nullptr, &id, 0, false, true));
    DestroyMenu(menu);
    EXPECT_TRUE(styled.efx & 0x01) << "the selection is bold";
    EXPECT_EQ(styled.size, 24);
    EXPECT_TRUE(boldTicked) << "the dialog's menu shows the selection's style";
    EXPECT_TRUE(sizeTicked);
    ASSERT_NE(id, 0);
    const std::string stored = TEXTBLOCK(id).GetRawText();
    EXPECT_EQ(Plain(stored), "abc");
    // The size is looked for in the raw caret text, because Plain leaves the commands out.
    EXPECT_NE(stored.find("^size(24)"), std::string::npos) << stored;
    EXPECT_EQ(History().size(), before + 1) << "typing, bold, size and the save are one step";
}

TEST_F(RawTextDialogs, CancelInTheTextBlockDialogLeavesTheBlockUntouched)
{
    TEXTBLOCK made;
    // The text is stored under number 7 first and the block then points to it through textID.
    // Save(0) stores the block as a new record and returns its id.
    Store(kTextBlockTextTag, 7, "kept");
    made.textID = 7;
    const uint16_t id = made.Save(0);
    ASSERT_NE(id, 0);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string shown;
    dialogs.Then([&](HWND dialog) {
        shown = EditorOf(dialog)->GetText();
        Type(dialog, "zz");
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    uint16_t asked = id;
    EXPECT_FALSE(RunTextBlockDialog(nullptr, &asked, 0, false, true));
    EXPECT_NE(shown.find("kept"), std::string::npos);
    EXPECT_EQ(asked, id);
    // Read from the stored block and not from the editor: "zz" was typed in the open dialog, and
    // Cancel must keep it out of the record.
    EXPECT_EQ(Plain(TEXTBLOCK(id).GetRawText()), "kept");
}

TEST_F(RawTextDialogs, AnEmptyNewTextWithDeleteWhenEmptyMakesNoBlock)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([&](HWND dialog) { ScriptedDialogs::Press(dialog, IDOK); });
    uint16_t id = 0;
    // The fourth argument asks for deletion when the text is empty. The dialog still returns true,
    // because OK was pressed, so a caller has to look at the id to learn whether a block exists.
    EXPECT_TRUE(RunTextBlockDialog(nullptr, &id, 0, true, true));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(FindTextBlock(0), 0) << "no text block was stored";
}

TEST_F(RawTextDialogs, TheDialogsForwardTheEditorsCommandsButTheTextBlockDialogNoAlignment)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // Starts at -1, so a missing block fails the check for 0 instead of passing as left alignment.
    int32_t alignment = -1;
    bool selectAllReachedEditor = false;
    HACCEL keys = nullptr;
    bool spinGone = false;
    dialogs.Then([&](HWND dialog) {
        Type(dialog, "abc");
        EDIT_TEXT_BLOCK* block = EditorOf(dialog)->GetBlock();
        // Right alignment: the record of a text block keeps its own.
        Command(dialog, 29612);
        alignment = block ? block->textBlock.GetAlignment() : -1;
        Command(dialog, 10515);
        // "abc" is three characters, so a selection three long shows that this command did reach
        // the editor, unlike the alignment command sent before it.
        selectAllReachedEditor = block && block->GetSelectionEnd() - block->GetSelectionStart() == 3;
        keys = reinterpret_cast<HACCEL>(SendMessageA(dialog, kDialogHelpMessage, 0, 0));
        // In this dialog the spin item does not exist at all, whereas the shape text dialog keeps
        // it and hides it. Code that asks for the item must expect null here.
        spinGone = GetDlgItem(dialog, kRawTextSpinItem) == nullptr;
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    uint16_t id = 0;
    RunTextBlockDialog(nullptr, &id, 0, false, true);
    EXPECT_EQ(alignment, 0) << "the alignment command does not reach the editor";
    EXPECT_TRUE(selectAllReachedEditor);
    EXPECT_NE(keys, nullptr) << "the editor's keys answer the dialog layer";
    EXPECT_TRUE(spinGone);
}

TEST_F(RawTextDialogs, TheShapeTextDialogHidesTheSpinAndStoresTheTextUnderANewNumber)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    bool spinHidden = false;
    dialogs.Then([&](HWND dialog) {
        // Visibility depends on the dialog being on screen, so it is read before OK closes the
        // dialog.
        spinHidden = !IsWindowVisible(GetDlgItem(dialog, kRawTextSpinItem));
        Type(dialog, "dolce");
        ScriptedDialogs::Press(dialog, IDOK);
    });
    int16_t number = 0;
    // A number of 0 asks for a new text. The number it was stored under is written back and is
    // then used to read the text from the store.
    EXPECT_TRUE(RunShapeTextDialog(nullptr, &number));
    EXPECT_TRUE(spinHidden);
    ASSERT_NE(number, 0);
    EXPECT_EQ(Plain(Stored(kRawTextShapeText, uint16_t(number))), "dolce");
}

// ---- A person's path -----------------------------------------------------------------

// The dark pixels of a PNG file as cairo reads it.
PageBox DarkBoxOfPng(const std::string& path)
{
    const PageImage image = ReadPngPage(path);
    return PageDarkBox(image.width, image.height, [&](int x, int y) { return image.Dark(x, y); });
}

TEST_F(RawTextDialogs, ATextTypedInTheDialogIsShownSavedAndFoundAgainAfterReopening)
{
    const std::string folder = std::filesystem::current_path().string() + "/raw_text_dialog_e2e";
    // Clears what an earlier run left, so that an old picture or document cannot satisfy the
    // checks.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string png = folder + "/editor.png";
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([&](HWND dialog) {
        Type(dialog, "first line\nsecond line");
        // What the editor window shows after painting itself.
        HWND editor = GetDlgItem(dialog, kRawTextEditorItem);
        // The editor paints itself before its device context is written to the file, so the
        // picture holds the typed text.
        RedrawWindowNow(editor, true);
        HDC dc = GetDC(editor);
        EXPECT_TRUE(StvGdiWritePng(dc, png.c_str()));
        ReleaseDC(editor, dc);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    uint16_t id = 0;
    ASSERT_TRUE(RunTextBlockDialog(nullptr, &id, 0, false, true));
    ASSERT_NE(id, 0);

    // Two lines of dark text at the top left of the editor.
    const PageBox box = DarkBoxOfPng(png);
    // The box's left lies beyond its right when no dark pixel was found, so this stops the test
    // before the size checks use an empty box.
    ASSERT_LE(box.left, box.right) << "the editor shows text";
    EXPECT_GE(box.left, kEditTextScrollerMargin) << "the margin left of the text";
    EXPECT_LT(box.top, 10);
    EXPECT_GT(box.bottom - box.top, 25) << "two lines";
    EXPECT_GT(box.right - box.left, 40);

    const std::string path = folder + "/texts.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "raw text dialog"), 0);
    // The document in memory is emptied and the block is checked to be gone, so what is found
    // after opening can only have come from the file.
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    EXPECT_FALSE(TextBlockExists(id));
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    ASSERT_TRUE(TextBlockExists(id));
    // The two lines run together because Plain drops the line break between them.
    EXPECT_EQ(Plain(TEXTBLOCK(id).GetRawText()), "first linesecond line");

    std::string reopened;
    // The same script object takes a second handler for the second dialog. It reads the text from
    // the editor, which also shows that the reopened block can be edited and not just loaded.
    dialogs.Then([&](HWND dialog) {
        reopened = Plain(EditorOf(dialog)->GetText());
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    uint16_t again = id;
    EXPECT_FALSE(RunTextBlockDialog(nullptr, &again, 0, false, true));
    EXPECT_EQ(reopened, "first linesecond line");
}

}  // namespace raw_text_dialogs_test
