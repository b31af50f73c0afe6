// The text menu on its three targets: the edited text (sizes, size steps and
// style toggles over mixed selections, with the ticks that follow), the
// marked texts (word wrap from the first one, the page-text position of one
// page side) and the document defaults (alignment and the default font,
// each one undo step that undo takes back).
#include <cstring>

#include "text_tool_fixture.h"
#include "../markingtools/scripted_dialogs.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/options/program_options.h"
#include "stv/ui/font_dialog_fields.h"
#include "win32/choosefont.h"
#include "stv/texttools/text_menu.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/default_fonts.h"
#include "velmar/options/text_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"

namespace text_menu_test {

using namespace text_tool_fixture;

namespace {

// Commands reach the menu code either through the tool, by Menu, or directly through
// DoTextMenuCommand with an open session. The target follows from the state: an open session
// first, then marked handles, else the document defaults. Ticks are not kept up to date by the
// commands; AdjustTextMenu writes them into the menu of a window made here, and a test must call
// it before it reads them. The defaults are global, so SetUp keeps them and TearDown puts them
// back.
class TextMenu : public TextToolMessages {
protected:
    void SetUp() override
    {
        TextToolMessages::SetUp();
        if (HasFatalFailure())
            return;
        // Taken before the menu window is made, so the values are there for TearDown even when one
        // of the checks below ends SetUp early.
        keptDefaults = DocumentTextBlockDefaults;
        keptPositions = GetNewPageTextPreferences();
        // A window whose menu bar holds the text menu, for the ticks.
        menuWindow = CreateWindowExA(0, kSelHandleWindowClass, "menus", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                     nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(menuWindow, nullptr);
        HMENU menu = LoadMenuA(ResourceLibraryHandle, MAKEINTRESOURCEA(kTextMenuId));
        ASSERT_NE(menu, nullptr) << "menu 29600 is in the resource library";
        SetMenu(menuWindow, menu);
    }
    void TearDown() override
    {
        // TearDown runs after a failed SetUp too, when there may be no window.
        if (menuWindow) {
            HMENU menu = GetMenu(menuWindow);
            // A window destroys the menu attached to it, so the menu is detached first and
            // destroyed once, here.
            SetMenu(menuWindow, nullptr);
            DestroyMenu(menu);
            DestroyWindow(menuWindow);
        }
        DocumentTextBlockDefaults = keptDefaults;
        GetNewPageTextPreferences() = keptPositions;
        TextToolMessages::TearDown();
    }
    // A new page text of the letters, left open for editing.
    EDIT_TEXT_BLOCK_SESSION* OpenText(const char* letters, POINT at = POINT{300, 40})
    {
        DoubleClick(at);
        EDIT_TEXT_BLOCK_SESSION* session = GetTextEditSession();
        if (session)
            Type(letters);
        return session;
    }
    // Reading a style moves the selection to the range asked for and leaves it there. A test that
    // goes on with another range must select it again, and one that checks the selection must do
    // so before calling this. The mask tells which attributes are the same over the whole range.
    static TEXTSTYLE StyleOf(EDIT_TEXT_BLOCK& block, int32_t start, int32_t end, TEXT_STYLE_MASK* mask)
    {
        block.SetSelection(start, end, false, 0);
        TEXTSTYLE style;
        block.GetSelectionStyle(&style, mask);
        return style;
    }
    static void SetSize(EDIT_TEXT_BLOCK& block, int32_t start, int32_t end, int16_t size)
    {
        block.SetSelection(start, end, false, 0);
        TEXTSTYLE style;
        style.size = size;
        // The mask holds the size alone, so the other fields of the freshly built style are not
        // applied to the text.
        TEXT_STYLE_MASK mask;
        mask.Set(TEXT_STYLE_MASK::kSize);
        block.ApplyStyle(style, mask, 0);
    }
    bool Ticked(int32_t command) const { return IsWindowMenuItemChecked(menuWindow, UINT(command)); }
    bool Enabled(int32_t command) const
    {
        // GetMenuState answers -1, all bits set, for a command the menu does not have, so a
        // missing command counts as not enabled.
        return (GetMenuState(GetMenu(menuWindow), UINT(command), MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
    }
    static std::string UndoText()
    {
        char text[128] = {};
        GetUndoMenuText(text, sizeof text, 0);
        return text;
    }

    HWND menuWindow = nullptr;
    TextBlockDefaults keptDefaults;
    NewPageTextPreferences keptPositions;
};

}  // namespace

TEST_F(TextMenu, SizeTwelveOverMixedSizesSetsEveryRunAndTicksTwelve)
{
    EDIT_TEXT_BLOCK_SESSION* session = OpenText("Largo");
    ASSERT_NE(session, nullptr);
    // The first two letters get 8 points and the other three keep 12, so the selection has two
    // sizes.
    SetSize(*session, 0, 2, 8);
    session->SelectAll();
    AdjustTextMenu(session, menuWindow);
    // The range runs to the command for other sizes, so that one stays unticked as well: mixed is
    // not the same as a size missing from the menu.
    for (int32_t command = kTextCmdSize3; command <= kTextCmdSizeOther; ++command) {
        EXPECT_FALSE(Ticked(command)) << "mixed sizes tick no size: " << command;
    }
    // 29645 is the command for 12 points.
    ASSERT_TRUE(DoTextMenuCommand(nullptr, 29645, session, kTextToolFontKind));
    TEXT_STYLE_MASK mask;
    const TEXTSTYLE style = StyleOf(*session, 0, 5, &mask);
    // The bit says that the size is the same over all five letters; without it the size below
    // could be that of one run.
    EXPECT_TRUE(mask.Test(TEXT_STYLE_MASK::kSize));
    EXPECT_EQ(style.size, 12);
    AdjustTextMenu(session, menuWindow);
    EXPECT_TRUE(Ticked(29645));
    EXPECT_FALSE(Ticked(29642));
    EXPECT_EQ(UndoText().find("Text Size") != std::string::npos, true) << UndoText();
}

TEST_F(TextMenu, SizeStepsAddToEachRunAndStopAtOnePoint)
{
    EDIT_TEXT_BLOCK_SESSION* session = OpenText("Largo");
    ASSERT_NE(session, nullptr);
    // Two runs, 1 and 8 points. A step is added to each run's own size, giving 2 and 9, and does
    // not level them to one size.
    SetSize(*session, 0, 2, 1);
    SetSize(*session, 2, 5, 8);
    session->SelectAll();
    ASSERT_TRUE(DoTextMenuCommand(nullptr, kTextCmdSizeUp, session, kTextToolFontKind));
    TEXT_STYLE_MASK mask;
    EXPECT_EQ(StyleOf(*session, 0, 2, &mask).size, 2);
    EXPECT_EQ(StyleOf(*session, 2, 5, &mask).size, 9);
    // The step up made this run 2 points, so it is set back to 1 to stand on the lower limit.
    SetSize(*session, 0, 2, 1);
    // Only the first run is selected, so the 9 points of the second must survive the step down.
    session->SetSelection(0, 2, false, 0);
    ASSERT_TRUE(DoTextMenuCommand(nullptr, kTextCmdSizeDown, session, kTextToolFontKind));
    EXPECT_EQ(StyleOf(*session, 0, 2, &mask).size, 1) << "one point is the smallest";
    EXPECT_EQ(StyleOf(*session, 2, 5, &mask).size, 9) << "outside the selection nothing changed";
}

TEST_F(TextMenu, BoldOverAPartlyBoldSelectionSetsItEverywhereAndAgainClearsIt)
{
    // The toggle is tried with italic, bit 0x02 of efx. Letters 0 to 2 get it first, which leaves
    // the whole text mixed.
    EDIT_TEXT_BLOCK_SESSION* session = OpenText("Largo");
    ASSERT_NE(session, nullptr);
    session->SetSelection(0, 2, false, 0);
    ASSERT_TRUE(DoTextMenuCommand(nullptr, kTextCmdItalic, session, kTextToolFontKind));
    TEXT_STYLE_MASK mask;
    EXPECT_TRUE(StyleOf(*session, 0, 2, &mask).efx & 0x02);
    // StyleOf has narrowed the selection to two letters, so all five are selected again before the
    // command.
    session->SelectAll();
    ASSERT_TRUE(DoTextMenuCommand(nullptr, kTextCmdItalic, session, kTextToolFontKind));
    TEXTSTYLE all = StyleOf(*session, 0, 5, &mask);
    // The effects are the same over the whole text, so the value of efx read here holds for each
    // letter.
    EXPECT_TRUE(mask.AreStyleBitsAllSet());
    EXPECT_TRUE(all.efx & 0x02) << "a mixed selection takes the effect";
    AdjustTextMenu(session, menuWindow);
    EXPECT_TRUE(Ticked(kTextCmdItalic));
    // Plain stands for no effect at all, so it loses its tick as soon as one is on and gets it
    // back when the last is cleared.
    EXPECT_FALSE(Ticked(kTextCmdPlain));
    session->SelectAll();
    ASSERT_TRUE(DoTextMenuCommand(nullptr, kTextCmdItalic, session, kTextToolFontKind));
    all = StyleOf(*session, 0, 5, &mask);
    EXPECT_FALSE(all.efx & 0x02) << "a uniform one loses it";
    AdjustTextMenu(session, menuWindow);
    EXPECT_TRUE(Ticked(kTextCmdPlain));
    EXPECT_NE(UndoText().find("Text Style"), std::string::npos) << UndoText();
}

TEST_F(TextMenu, WordWrapOnTwoMarkedTextsTakesTheOppositeOfTheFirstOnesSetting)
{
    MakePageText();
    DoubleClick(POINT{OnPage().x + 250, OnPage().y});
    Type("Grave");
    ASSERT_TRUE(EndTextEditSession(true));
    PageTextAssign first, second;
    ASSERT_TRUE(first.Load(1, 0));
    ASSERT_TRUE(second.Load(1, 1));
    // These are copies loaded from the store; they have no effect until the Save calls below.
    TEXTBLOCK a(uint16_t(first.GetTextBlockID())), b(uint16_t(second.GetTextBlockID()));
    a.SetWordWrap(true);
    b.SetWordWrap(false);
    ASSERT_NE(a.Save(uint16_t(first.GetTextBlockID())), 0);
    ASSERT_NE(b.Save(uint16_t(second.GetTextBlockID())), 0);
    MarkAllSelections(false);
    // Which of the two texts comes first among the handles is asked for and not assumed, and its
    // setting is read before the command changes it.
    SELECTIONS* firstMarked = NextSelection(nullptr, true, false);
    ASSERT_NE(firstMarked, nullptr);
    const bool firstWrapped = TEXTBLOCK(uint16_t(firstMarked->GetTextBlockID())).GetWordWrap();

    const uint32_t before = GetUndoLevel();
    ASSERT_TRUE(Menu(kTextCmdWordWrap));
    // Both texts get the same value. If the first one wraps, both end unwrapped, although the
    // second was unwrapped already; turning each one round by itself would leave them different.
    EXPECT_EQ(TEXTBLOCK(uint16_t(first.GetTextBlockID())).GetWordWrap(), !firstWrapped);
    EXPECT_EQ(TEXTBLOCK(uint16_t(second.GetTextBlockID())).GetWordWrap(), !firstWrapped);
    // Two blocks were handled, but a single undo takes both back.
    EXPECT_EQ(GetUndoLevel(), before + 1) << "one undo step";
    EXPECT_NE(UndoText().find("Word Wrap"), std::string::npos) << UndoText();
}

TEST_F(TextMenu, ASizeStepOnATextMarkedOnTwoPagesChangesItsTextOnce)
{
    MakePageText();
    SELECTIONS* first = FindPageTextSelection(1, 1, 0);
    ASSERT_NE(first, nullptr);
    first->marked = true;
    // The same assignment's handle on page 3 as well.
    const SELECTIONS copy = *first;
    const int32_t index = NewSelection();
    ASSERT_GE(index, 0);
    *GetSelectionAt(index) = copy;
    // The copied handle is marked like the first and has the same keys, so two marked handles now
    // lead to one text block.
    GetSelectionAt(index)->extraKeyWords[0] = 3;
    GetSelectionAt(index)->extraKeyWords[1] = 3;
    ASSERT_TRUE(Menu(kTextCmdSizeUp));
    PageTextAssign assign;
    ASSERT_TRUE(assign.Load(1, 0));
    const std::string text = TEXTBLOCK(uint16_t(assign.GetTextBlockID())).GetRawText();
    // Taking a step for each handle would give 14. The size is looked for in the stored raw text,
    // where it is written as a code.
    EXPECT_NE(text.find("^size(13)"), std::string::npos) << "12 points once up: " << text;
    EXPECT_NE(UndoText().find("Text Size"), std::string::npos) << UndoText();
}

TEST_F(TextMenu, AlignmentWithNothingMarkedChangesOnlyTheDefaultAndUndoRestoresIt)
{
    MakePageText();
    // Starts from a known value that differs from the one the command sets, so both the change and
    // the undo can be seen.
    DocumentTextBlockDefaults.alignment = 0;
    PageTextAssign assign;
    ASSERT_TRUE(assign.Load(1, 0));
    const int32_t blockAlignment = TEXTBLOCK(uint16_t(assign.GetTextBlockID())).GetAlignment();
    // The alignment commands follow one another in the order of the alignment values, so the
    // offset from the first command is the value: plus 2 sets alignment 2.
    ASSERT_TRUE(Menu(kTextCmdAlignLeft + 2));
    EXPECT_EQ(DocumentTextBlockDefaults.alignment, 2);
    EXPECT_EQ(TEXTBLOCK(uint16_t(assign.GetTextBlockID())).GetAlignment(), blockAlignment) << "no text changed";
    // With no session and nothing marked the ticks show the document defaults, the same target the
    // command changed.
    AdjustTextMenu(nullptr, menuWindow);
    EXPECT_TRUE(Ticked(kTextCmdAlignLeft + 2));
    EXPECT_NE(UndoText().find("Text Alignment"), std::string::npos) << UndoText();
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(DocumentTextBlockDefaults.alignment, 0) << "undo brings the old default back";

    // The size of new texts with nothing marked: the default font.
    ASSERT_TRUE(Menu(29648));
    EXPECT_EQ(DefaultFonts[kTextToolFontKind].size, 24);
    // The text already on the page has not taken the new size; the default is for texts made
    // later.
    EXPECT_EQ(TEXTBLOCK(uint16_t(assign.GetTextBlockID())).GetRawText().find("^size(24)"), std::string::npos);
}

TEST_F(TextMenu, ADefaultFontChangedFromTheMenuIsUndoneAndRedone)
{
    // Gives the font a known size and no effects, so the checks do not depend on what an earlier
    // test left there.
    SetDefaultFontSpec(kTextToolFontKind, DefaultFonts[kTextToolFontKind].fontId, 12, 0);
    // 29648 is the command for 24 points. The size and the bold are two commands and so two undo
    // steps.
    ASSERT_TRUE(Menu(29648));
    ASSERT_TRUE(Menu(kTextCmdBold));
    EXPECT_EQ(DefaultFonts[kTextToolFontKind].size, 24);
    EXPECT_EQ(DefaultFonts[kTextToolFontKind].effects & 0x01, 0x01);

    ASSERT_TRUE(UndoToLevel(0));
    // The first undo takes back the last command alone, so the size is still 24.
    EXPECT_EQ(DefaultFonts[kTextToolFontKind].size, 24);
    EXPECT_EQ(DefaultFonts[kTextToolFontKind].effects & 0x01, 0) << "undoing the bold";
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(DefaultFonts[kTextToolFontKind].size, 12) << "undo brings the old font back";
    // The ticks are written again after the undos; they must show the restored font and not the
    // last command chosen.
    AdjustTextMenu(nullptr, menuWindow);
    EXPECT_TRUE(Ticked(29645)) << "size 12 ticked again";
    EXPECT_FALSE(Ticked(kTextCmdBold));

    // Redo runs in the order of the commands, so the size returns first and the bold with the
    // second call.
    ASSERT_TRUE(RedoToLevel(0));
    EXPECT_EQ(DefaultFonts[kTextToolFontKind].size, 24) << "redo brings the new one";
    EXPECT_EQ(DefaultFonts[kTextToolFontKind].effects & 0x01, 0);
    ASSERT_TRUE(RedoToLevel(0));
    EXPECT_EQ(DefaultFonts[kTextToolFontKind].effects & 0x01, 0x01);
}

TEST_F(TextMenu, LeftOnAnEvenPageOfATextWithItsOwnRightPagePositionChangesOnlyTheLeftPageSide)
{
    MakePageText();
    PageTextAssign assign;
    ASSERT_TRUE(assign.Load(1, 0));
    assign.SetUsesRightPagePosition(true);
    // Both sides start at 2, so the side the command changes can be told from the one it must
    // leave.
    assign.SetLeftAlign(2);
    assign.SetRightAlign(2);
    assign.xdisp = 100;
    assign.ydisp = -50;
    assign.rightpgXdisp = 200;
    assign.rightpgYdisp = -60;
    ASSERT_GE(assign.Save(1, 0), 0);
    SELECTIONS* handle = FindPageTextSelection(1, 1, 0);
    ASSERT_NE(handle, nullptr);
    // The handle stands for the text on page 2, a left page.
    handle->extraKeyWords[0] = 2;
    // Page 2 is even and so a left page: its horizontal values are the left alignment and xdisp,
    // while rightpgXdisp belongs to the other side.
    handle->marked = true;
    struct Case {
        int32_t command;
        int32_t left, right, vertical;
        int16_t xdisp, ydisp, rightX, rightY;
    };
    // Left sets the left alignment to 0 and clears xdisp, nothing else. Middle sets the vertical
    // alignment, which is one value for both sides, so ydisp and rightpgYdisp both go to 0. The
    // second row starts from the result of the first, so its left alignment and xdisp are already
    // 0.
    const Case cases[] = {
        {kTextCmdPageLeft, 0, 2, 0, 0, -50, 200, -60},
        {kTextCmdPageMiddle, 0, 2, 2, 0, 0, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The handle is looked up, put on page 2 and marked in each round, so the second command
        // does not depend on handles left by the first.
        SELECTIONS* item = FindPageTextSelection(1, -1, 0);
        ASSERT_NE(item, nullptr);
        item->extraKeyWords[0] = 2;
        item->marked = true;
        ASSERT_TRUE(Menu(c.command));
        PageTextAssign changed;
        ASSERT_TRUE(changed.Load(1, 0));
        EXPECT_EQ(changed.GetLeftAlign(), c.left);
        EXPECT_EQ(changed.GetRightAlign(), c.right);
        EXPECT_EQ(changed.GetVertAlign(), c.vertical);
        EXPECT_EQ(changed.xdisp, c.xdisp);
        EXPECT_EQ(changed.ydisp, c.ydisp);
        EXPECT_EQ(changed.rightpgXdisp, c.rightX);
        EXPECT_EQ(changed.rightpgYdisp, c.rightY);
    }
}

TEST_F(TextMenu, TheAttachOptionIsSetFromTheMenuAndTickedOnlyInPageViewWithNothingMarked)
{
    ASSERT_TRUE(Menu(kTextCmdAttachMeasures));
    EXPECT_TRUE(GetTextToolOption());
    AdjustTextMenu(nullptr, menuWindow);
    EXPECT_TRUE(Ticked(kTextCmdAttachMeasures));
    EXPECT_FALSE(Ticked(kTextCmdAttachPages));
    ASSERT_TRUE(Menu(kTextCmdAttachPages));
    EXPECT_FALSE(GetTextToolOption());
    // False means the number is not known to the menu. A known command with nothing to work on
    // still answers true.
    EXPECT_FALSE(Menu(12345)) << "not a command of the menu";

    // The option is kept with the program's options.
    std::vector<int32_t> options(kProgramOptionsArraySize, 0);
    GetProgramOptionsArray(options.data());
    // The array holds all the program's options and is written back as a whole, so the untouched
    // copy is kept to restore the others too.
    const std::vector<int32_t> kept = options;
    EXPECT_EQ(options[kOptionTextAttachToMeasures], 0);
    options[kOptionTextAttachToMeasures] = 1;
    SetProgramOptionsFromArray(options.data());
    EXPECT_TRUE(GetTextToolOption());
    SetProgramOptionsFromArray(kept.data());
    // The kept array has 0 for this option, so writing it back also shows that the option can be
    // switched off this way.
    EXPECT_FALSE(GetTextToolOption());
}

TEST_F(TextMenu, TheSizeDialogShowsNoSizeForMixedSizesRefusesBadValuesAndSetsTheSizeAndTheAlternateBase)
{
    scripted_dialogs::ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    EDIT_TEXT_BLOCK_SESSION* session = OpenText("Largo");
    ASSERT_NE(session, nullptr);
    SetSize(*session, 0, 2, 8);
    session->SelectAll();
    std::string shown;
    UINT alternateShown = 0;
    // The step is queued before the command, because the command does not return until the dialog
    // has closed. The dialog's contents are copied out here and checked afterwards, when the
    // window is gone.
    dialogs.Then([&](HWND dialog) {
        shown = scripted_dialogs::ScriptedDialogs::Text(dialog, kTextSizeDialogValue);
        alternateShown = IsDlgButtonChecked(dialog, kTextSizeDialogAlternate);
        SetDlgItemTextA(dialog, kTextSizeDialogValue, "0");
        // The refusal comes up while OK is being handled, so its answer has to be waiting before
        // the button is pressed.
        StvPushMessageBoxAnswer(IDOK);
        scripted_dialogs::ScriptedDialogs::Press(dialog, IDOK);
        // Refused: the dialog stays for a good value.
        SetDlgItemTextA(dialog, kTextSizeDialogValue, "20");
        // The size and the alternate base are taken together by the one OK that follows.
        scripted_dialogs::ScriptedDialogs::Check(dialog, kTextSizeDialogAlternate, true);
        scripted_dialogs::ScriptedDialogs::Press(dialog, IDOK);
    });
    // Emptied so that the count below is the one refusal of this dialog.
    StvClearMessageBoxLog();
    ASSERT_TRUE(DoTextMenuCommand(nullptr, kTextCmdSizeOther, session, kTextToolFontKind));
    EXPECT_EQ(shown, "") << "mixed sizes show no size";
    EXPECT_EQ(alternateShown, UINT(BST_UNCHECKED));
    EXPECT_EQ(StvMessageBoxLogCount(), 1) << "size 0 was refused with a message";
    TEXT_STYLE_MASK mask;
    const TEXTSTYLE style = StyleOf(*session, 0, 5, &mask);
    EXPECT_EQ(style.size, 20);
    // Bit 0x40 of efx is what the alternate check box sets.
    EXPECT_TRUE(style.efx & 0x40);
    AdjustTextMenu(session, menuWindow);
    // A uniform size the menu does not list ticks the command for other sizes, where mixed sizes
    // tick none.
    EXPECT_TRUE(Ticked(kTextCmdSizeOther)) << "20 is none of the menu's sizes";
    EXPECT_TRUE(Ticked(kTextCmdSizeAlternate));

    // Cancelled: nothing changes and no edit opens.
    const uint32_t level = GetUndoLevel();
    dialogs.Then([](HWND dialog) { scripted_dialogs::ScriptedDialogs::Press(dialog, IDCANCEL); });
    ASSERT_TRUE(DoTextMenuCommand(nullptr, kTextCmdSizeOther, session, kTextToolFontKind));
    EXPECT_EQ(StyleOf(*session, 0, 5, &mask).size, 20);
    EXPECT_EQ(GetUndoLevel(), level);
}

TEST_F(TextMenu, TheFontDialogRestylesTheSelectionKeepsItAndACancelChangesNothing)
{
    EDIT_TEXT_BLOCK_SESSION* session = OpenText("Largo");
    ASSERT_NE(session, nullptr);
    session->SetSelection(1, 4, true, 0);
    // The next font dialog takes this queued answer in place of a user's choice.
    StvPushChooseFontAnswer("DejaVu Sans", 18);
    ASSERT_TRUE(Menu(kTextCmdFont));
    // Checked before StyleOf is called, since that would set the same range itself and hide a lost
    // selection.
    EXPECT_EQ(session->GetSelectionStart(), 1) << "the selection is as it was";
    EXPECT_EQ(session->GetSelectionEnd(), 4);
    TEXT_STYLE_MASK mask;
    EXPECT_EQ(StyleOf(*session, 1, 4, &mask).size, 18);
    // The letter before the selection keeps its 12 points, so the dialog's font went to letters 1
    // to 4 alone.
    EXPECT_EQ(StyleOf(*session, 0, 1, &mask).size, 12) << "outside the selection nothing changed";
    EXPECT_NE(UndoText().find("Text Font"), std::string::npos) << UndoText();

    const uint32_t level = GetUndoLevel();
    session->SetSelection(0, 5, true, 0);
    // An answer without a font name is a cancelled dialog.
    StvPushChooseFontAnswer(nullptr, 0);
    ASSERT_TRUE(Menu(kTextCmdFont));
    EXPECT_EQ(StyleOf(*session, 0, 1, &mask).size, 12);
    EXPECT_EQ(GetUndoLevel(), level) << "a cancelled dialog opens no edit";
}

TEST_F(TextMenu, TheTextStyleFormChangesOnlyTheFieldsTheUserSet)
{
    TEXTSTYLE style;
    style.font = kTextFont;
    style.size = 12;
    style.tracking = 7;
    // All attributes are passed as known, so the form starts with every field filled. The other
    // mask comes back with the fields the user changed, which is how a caller can leave the rest
    // of a mixed selection alone.
    const TEXT_STYLE_MASK known(true);
    TEXT_STYLE_MASK set;
    // Two queued actions for one dialog: the first types into the tracking field, the second
    // accepts the form as it then is.
    StvPushChooseFontTyping(kTextStyleTrackingField, "25");
    StvPushChooseFontKeep();
    ASSERT_TRUE(RunTextStyleDialog(nullptr, &style, known, &set, "Largo"));
    EXPECT_TRUE(set.Test(TEXT_STYLE_MASK::kTracking));
    EXPECT_EQ(style.tracking, 25);
    EXPECT_EQ(style.size, 12);
    StvPushChooseFontAnswer(nullptr, 0);
    TEXT_STYLE_MASK none;
    // The false result is how a caller learns of the cancel; the style passed in is left as it
    // was.
    EXPECT_FALSE(RunTextStyleDialog(nullptr, &style, known, &none, nullptr));
    EXPECT_EQ(style.tracking, 25) << "a cancel changes nothing";
}

TEST_F(TextMenu, InsertCommandsPutCodesAndSymbolsIntoTheEditedTextOnly)
{
    // True although no text is open: the command belongs to the menu and is taken without
    // inserting anything.
    EXPECT_TRUE(Menu(kTextCmdInsertSharp)) << "without a text the command is taken";
    EDIT_TEXT_BLOCK_SESSION* session = OpenText("Op. ");
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(Menu(kTextCmdInsertPage));
    // The page number goes in as a code in the text and not as the digits of a page.
    EXPECT_NE(session->GetCaretText().find("^page("), std::string::npos) << session->GetCaretText();
    EXPECT_NE(UndoText().find("Insert into Text"), std::string::npos) << UndoText();
    const int32_t length = session->GetCount();
    // The number is within the menu, so the call succeeds, but there is no code for it and the
    // length must stay the same.
    ASSERT_TRUE(Menu(29624)) << "a command without a code";
    EXPECT_EQ(session->GetCount(), length) << "inserts nothing";
    AdjustTextMenu(session, menuWindow);
    EXPECT_TRUE(Enabled(kTextCmdInsertPage));

    // The chooser replaces the symbol dialog and picks # at once; true means a symbol was chosen.
    // It is set for the whole program, so it is taken out again right after the command.
    SetSymbolSelectChooser([](HWND, uint32_t* character, int16_t, int16_t, uint16_t) {
        *character = '#';
        return true;
    });
    ASSERT_TRUE(Menu(kTextCmdInsertSymbol));
    SetSymbolSelectChooser(nullptr);
    // The symbol lands at the caret, which is still at the end of the text after the page code.
    EXPECT_EQ(session->GetTextString().back(), '#');
    ASSERT_TRUE(EndTextEditSession(true));
    // The same command that was enabled during the edit is greyed once the session has ended,
    // since inserting needs an edited text.
    AdjustTextMenu(nullptr, menuWindow);
    EXPECT_FALSE(Enabled(kTextCmdInsertPage)) << "nothing edited";
}

}  // namespace text_menu_test
