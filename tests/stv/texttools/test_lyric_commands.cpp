// The lyric tool's menu: its commands reach the tool through the tool
// manager's command routing, one shows the lyric window and the others run
// the lyric dialogs; the menu's update checks the window's command while it
// shows and enables the text style commands, whose style comes from the
// text being edited or the lyric kind's default font.
#include "lyric_score.h"

#include <vector>

#include "../markingtools/scripted_dialogs.h"
#include "mfc/afxwin.h"
#include "stv/shell/main_frame.h"
#include "stv/texttools/lyric_dialogs.h"
#include "stv/texttools/lyric_export_dialog.h"
#include "stv/texttools/lyric_text_tracking.h"
#include "stv/texttools/lyric_tool.h"
#include "stv/texttools/lyric_typing.h"
#include "stv/texttools/lyric_window.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "stv/tools/tool_classes.h"
#include "stv/texttools/lyric_export.h"
#include "velmar/db/record_access_text.h"
#include "velmar/options/default_font_table.h"
#include "velmar/text/current_lyric.h"
#include "velmar/text/text_style.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/fontspec.h"
#include "stv/texttools/edit_text_block.h"
#include "win32/winuser.h"

namespace lyric_commands_test {

namespace {

using scripted_dialogs::ScriptedDialogs;

// Both arguments are ignored and the answer is yes for whichever measure is asked about, so lyric
// code that wants a measure brought into view carries on although no view moves.
bool ShowsEveryMeasure(int16_t, int16_t)
{
    return true;
}

// Runs each test with verse 1 as the current lyric and tool 33015 both current and activated in
// the tool manager. The tool, dispatch state, main window, scroller and shift settings are global,
// so whatever SetUp changes here TearDown has to put back or clear.
class LyricCommands : public lyric_score::LyricScore {
protected:
    void SetUp() override
    {
        LyricScore::SetUp();
        SetLyricViewScroller(&ShowsEveryMeasure);
        // The dialog test overwrites both shift settings, which outlive the fixture, so their
        // values are read before a test body can touch them.
        keptOnDelete = GetShiftLyricsOnDelete();
        keptOnInsert = GetShiftLyricsOnInsert();
        SetCurrentLyric(1, kLyricAssignVerseTag);
        // The lyric tool current and taking input, as while a score window
        // is active.
        AfxSetMainWnd(&frame);
        // This must be read before the next line makes 33015 current; read later, it would hand
        // 33015 back to TearDown as the tool to restore.
        keptTool = GetToolManager().GetCurrentToolID();
        GetToolManager().SetCurrentToolID(33015);
        GetToolManager().SetEnabled(true);
        // The whole dispatch state is replaced first, so only the activated tool id set below
        // differs from a fresh state.
        TheToolDispatchState = ToolDispatchState();
        TheToolDispatchState.activatedToolId = 33015;
    }
    void TearDown() override
    {
        // Typing and the window are closed while the tool, the frame and the score are still in
        // place; the base class takes down its part last.
        FinishLyricTyping();
        CloseLyricWindow();
        TheToolDispatchState = ToolDispatchState();
        GetToolManager().SetEnabled(false);
        GetToolManager().SetCurrentToolID(keptTool);
        // The frame is a member and dies with the fixture, so the global main window must stop
        // pointing to it here.
        AfxSetMainWnd(nullptr);
        SetShiftLyricsOnDelete(keptOnDelete);
        SetShiftLyricsOnInsert(keptOnInsert);
        SetLyricViewScroller(nullptr);
        LyricScore::TearDown();
    }
    // The command as the menu sends it.
    static bool Choose(int32_t command) { return GetToolManager().OnCmdMsg(UINT(command), nullptr); }
    // GetMenuState answers -1, all bits set, for a command the menu lacks, and that would read as
    // checked. The tests therefore append the command before asking.
    static bool Checked(HMENU menu, int32_t command)
    {
        return (GetMenuState(menu, UINT(command), MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    // Only the greyed bit counts. A command missing from the menu gives -1, which has that bit
    // set, and so reads as not enabled.
    static bool Enabled(HMENU menu, int32_t command)
    {
        return (GetMenuState(menu, UINT(command), MF_BYCOMMAND) & MF_GRAYED) == 0;
    }

    CMainFrame frame;
    int32_t keptTool = 0;
    bool keptOnDelete = false;
    bool keptOnInsert = true;
};

}  // namespace

TEST_F(LyricCommands, TheMenuHoldsTheModesTheWindowAndTheDialogs)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    HMENU loaded = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kLyricToolMenuId));
    ASSERT_NE(loaded, nullptr);
    // The popup belongs to the loaded menu, so destroying the loaded menu at the end frees both.
    HMENU menu = GetSubMenu(loaded, 0);
    ASSERT_NE(menu, nullptr);
    // The casts give the list a single element type, which a braced list in a range-for needs.
    for (const int32_t command : {58546, 18003, 18005, 18004, 18006, 58547, int32_t(kLyricWindowCommand),
                                  int32_t(kLyricChooseCommand), int32_t(kLyricShiftOptionsCommand),
                                  int32_t(kLyricWindowOptionsCommand), int32_t(kLyricExportCommand), 62079,
                                  53110, 53111}) {
        // -1 is the answer for a command that is not found; any other value, even 0 for a plain
        // enabled item, means it is there.
        EXPECT_NE(GetMenuState(menu, UINT(command), MF_BYCOMMAND), UINT(-1)) << command;
    }
    DestroyMenu(loaded);
}

TEST_F(LyricCommands, TheWindowCommandShowsTheLyricWindowAndTheMenuChecksIt)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, UINT(kLyricWindowCommand), "Edit Lyrics...");
    // Menu updates are called directly on the tool from the tool table, while Choose sends
    // commands through the tool manager; both have to end at the same tool state.
    LyricTool& tool = *dynamic_cast<LyricTool*>(ToolTable::FindTool(33015));
    ASSERT_TRUE(tool.OnAdjustMenus(menu));
    EXPECT_FALSE(Checked(menu, kLyricWindowCommand)) << "no window yet";

    // With no window open beforehand, the one found after the command must have been opened by it.
    ASSERT_EQ(GetLyricWindow(), nullptr);
    ASSERT_TRUE(SaveText(kVerseTextTag, 1, "Glo-ri-a"));
    EXPECT_TRUE(Choose(kLyricWindowCommand));
    ULyricWindow* window = GetLyricWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(window->GetWindow()));
    EXPECT_EQ(window->GetEditor().GetText().find("Glo-ri-a") != std::string::npos, true)
        << "it shows the current lyric";
    // The check mark is only brought up to date by this call, so it is repeated after each change
    // of the window's visibility before the mark is read.
    ASSERT_TRUE(tool.OnAdjustMenus(menu));
    EXPECT_TRUE(Checked(menu, kLyricWindowCommand));

    // Hidden, the menu no longer checks it; chosen again, it shows again.
    HideLyricWindow();
    ASSERT_TRUE(tool.OnAdjustMenus(menu));
    EXPECT_FALSE(Checked(menu, kLyricWindowCommand));
    EXPECT_TRUE(Choose(kLyricWindowCommand));
    // Hiding keeps the window object: the same pointer comes back, so the command shows the old
    // window rather than making a second one.
    EXPECT_EQ(GetLyricWindow(), window) << "one window";
    EXPECT_TRUE(IsWindowVisible(window->GetWindow()));
    DestroyMenu(menu);
}

TEST_F(LyricCommands, TheDialogCommandsRunTheirDialogsAndKeepWhatOkChose)
{
    // Each script is queued before the command that opens its dialog, because the command returns
    // only after the dialog has closed. The scripts are used up in order, one per dialog.
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // Sends the dialog the notification a clicked button would send. SendMessageA returns after it
    // is handled, so the choice is in place before OK or Cancel is pressed.
    const auto click = [](HWND dialog, int item) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
    };

    // The lyric worked on: chorus 2.
    dialogs.Then([&](HWND dialog) {
        click(dialog, kChooseChorusRadio);
        SetDlgItemInt(dialog, kChooseNumberEdit, 2, FALSE);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    EXPECT_TRUE(Choose(kLyricChooseCommand));
    EXPECT_EQ(GetCurrentLyricKind(), kLyricAssignChorusTag);
    EXPECT_EQ(GetCurrentLyricNumber(), 2);
    // Cancelled, it stays.
    dialogs.Then([&](HWND dialog) {
        // Another kind is picked before Cancel, so a dialog that stored choices as they were made
        // would leave section here instead of chorus.
        click(dialog, kChooseSectionRadio);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    // The result says that the command was taken, not that the dialog ended with OK, so it is true
    // after Cancel as well.
    EXPECT_TRUE(Choose(kLyricChooseCommand));
    EXPECT_EQ(GetCurrentLyricKind(), kLyricAssignChorusTag);

    // The shift mode's method: to the end of the entries.
    dialogs.Then([&](HWND dialog) {
        click(dialog, kShiftToEndRadio);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    EXPECT_TRUE(Choose(kLyricShiftOptionsCommand));
    EXPECT_EQ(GetShiftLyricsMethod(), 1);

    // The lyric window's settings.
    SetShiftLyricsOnDelete(false);
    // Both settings start opposite to what the script ticks, so each must really be written:
    // delete goes from false to true, insert from true to false.
    SetShiftLyricsOnInsert(true);
    dialogs.Then([](HWND dialog) {
        ScriptedDialogs::Check(dialog, kOptionsShiftOnDeleteBox, true);
        ScriptedDialogs::Check(dialog, kOptionsShiftOnInsertBox, false);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    EXPECT_TRUE(Choose(kLyricWindowOptionsCommand));
    EXPECT_TRUE(GetShiftLyricsOnDelete());
    EXPECT_FALSE(GetShiftLyricsOnInsert());

    // The export shows the document's lyrics.
    ASSERT_TRUE(SaveText(kVerseTextTag, 1, "hap-py day"));
    std::string shown;
    dialogs.Then([&](HWND dialog) {
        // The text has to be read inside the script, as the dialog's controls are gone once it
        // closes.
        shown = ReadItemText(dialog, kExportLyricsText);
        ScriptedDialogs::Press(dialog, kExportLyricsClose);
    });
    EXPECT_TRUE(Choose(kLyricExportCommand));
    // The hyphen inside a word is dropped and the blank between words stays: "hap-py day" becomes
    // "happy day".
    EXPECT_EQ(shown, "happy day");
    EXPECT_EQ(dialogs.shown, (std::vector<int>{kChooseLyricDialogId, kChooseLyricDialogId, kShiftLyricsDialogId,
                                               kLyricWindowOptionsDialogId, kExportLyricsDialogId}));
}

TEST_F(LyricCommands, TheTextStyleCommandsAreEnabledWithTheLyricKindsFont)
{
    HMENU menu = CreatePopupMenu();
    // The items start greyed, so finding them enabled afterwards proves that the update did it.
    for (const int32_t command : kLyricTextStyleCommands)
        AppendMenuA(menu, MF_STRING | MF_GRAYED, UINT(command), "style");
    LyricAdjustTextMenu(menu);
    for (const int32_t command : kLyricTextStyleCommands) {
        EXPECT_TRUE(Enabled(menu, command)) << command;
    }
    DestroyMenu(menu);

    // Nothing edited: the current kind's default font, one style throughout.
    SetCurrentLyric(1, kLyricAssignChorusTag);
    FONTSPEC chorus;
    // The font index follows the current lyric's kind, so it is asked for only after the chorus
    // has been made current.
    chorus.SetFromDefault(GetLyricFontIndex());
    TEXTSTYLE style;
    TEXT_STYLE_MASK mask;
    GetLyricTextMenuStyle(&style, &mask);
    EXPECT_EQ(style.font, chorus.fontId);
    EXPECT_EQ(style.size, chorus.size);
    EXPECT_EQ(style.efx, chorus.effects);
    // A set mask bit means that the property is the same throughout, as it must be when a single
    // default font gives the style.
    EXPECT_TRUE(mask.AreStyleBitsAllSet());
    EXPECT_TRUE(mask.Get(8));
    EXPECT_TRUE(mask.Get(TEXT_STYLE_MASK::kSize));

    // With the lyric window open its editor's selection gives the style.
    ASSERT_TRUE(SaveText(kChorusTextTag, 1, "^size(30)la la"));
    ULyricWindow* window = OpenLyricWindow(nullptr);
    ASSERT_NE(window, nullptr);
    window->Show(true, false);
    TEXTSTYLE expected;
    TEXT_STYLE_MASK expectedMask;
    window->GetEditor().GetSelectionStyle(&expected, &expectedMask);
    GetLyricTextMenuStyle(&style, &mask);
    EXPECT_TRUE(style.IsEqual(expected));
    // Comparing with the editor alone would also pass if both gave the default font; the size
    // command in the stored text rules that out.
    EXPECT_EQ(style.size, 30) << "the text's own size";
}

TEST_F(LyricCommands, TheTextStyleCommandsRestyleTheLyricKindsFontAndTheMenuTicksIt)
{
    SetCurrentLyric(1, kLyricAssignChorusTag);
    const int32_t kind = GetLyricFontIndex();
    // A known start, size 10 with no effects, makes the first ticks predictable; the font itself
    // stays as it was.
    SetDefaultFontSpec(kind, DefaultFonts[kind].fontId, 10, 0);
    HMENU bar = CreateMenu();
    HMENU menu = CreatePopupMenu();
    AppendMenuA(bar, MF_POPUP, UINT_PTR(menu), "Text");
    for (const int32_t command : kLyricTextStyleCommands)
        AppendMenuA(menu, MF_STRING | MF_GRAYED, UINT(command), "style");
    LyricTool& tool = static_cast<LyricTool&>(*ToolTable::FindTool(33015));

    ASSERT_TRUE(tool.OnAdjustMenus(menu));
    EXPECT_TRUE(Checked(menu, 29644)) << "size 10";
    EXPECT_FALSE(Checked(menu, 29647));
    EXPECT_TRUE(Checked(menu, 29660)) << "plain";
    EXPECT_FALSE(Checked(menu, 29661));

    // Through the menu: size 24, then bold, on the chorus font.
    EXPECT_TRUE(Choose(29648));
    EXPECT_TRUE(Choose(29661));
    // The commands add up: the size goes from 10 to 24, and bold then sets bit 0x01 in the effects
    // without disturbing the size.
    EXPECT_EQ(DefaultFonts[kind].size, 24);
    EXPECT_EQ(DefaultFonts[kind].effects & 0x01, 0x01);
    ASSERT_TRUE(tool.OnAdjustMenus(menu));
    EXPECT_TRUE(Checked(menu, 29648)) << "size 24";
    EXPECT_FALSE(Checked(menu, 29644));
    EXPECT_TRUE(Checked(menu, 29661)) << "bold";
    // Plain is ticked only while no effect is on, so bold takes its tick away, just as size 24
    // took the one from size 10.
    EXPECT_FALSE(Checked(menu, 29660));

    // A command the tool does not take is left to others.
    EXPECT_FALSE(DoLyricTextStyleCommand(29610));
    // The popup was attached to the bar, so destroying the bar destroys it too.
    DestroyMenu(bar);
}

TEST_F(LyricCommands, TheTextStyleCommandsRestyleTheLyricWindowsText)
{
    ASSERT_TRUE(SaveText(kChorusTextTag, 1, "la la"));
    SetCurrentLyric(1, kLyricAssignChorusTag);
    ULyricWindow* window = OpenLyricWindow(nullptr);
    ASSERT_NE(window, nullptr);
    window->Show(true, false);
    EDIT_TEXT_BLOCK* block = window->GetEditor().GetBlock();
    ASSERT_NE(block, nullptr);
    // The command restyles the selection, and the menu style is read from that same selection, so
    // the whole text is selected first.
    block->SelectAll();
    EXPECT_TRUE(Choose(29662));
    TEXTSTYLE style;
    TEXT_STYLE_MASK mask;
    GetLyricTextMenuStyle(&style, &mask);
    EXPECT_EQ(style.efx & 0x02, 0x02) << "italic";
    // Restyling must leave the words alone; only a substring is looked for, so style commands
    // around it do not matter.
    EXPECT_NE(window->GetEditor().GetText().find("la la"), std::string::npos);
}

}  // namespace lyric_commands_test
