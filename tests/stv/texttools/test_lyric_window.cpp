// The lyric window stores its text after an idle second, on hiding and when
// the music is clicked; a typing run's commits become one undo step; its
// buttons and its closing set the lyric tool's mode; and the syllables stay
// on their notes when the window's text loses one.
#include "lyric_score.h"

#include "../../velmar/db/undo_edit_document.h"
#include "stv/texttools/lyric_text_tracking.h"
#include "stv/texttools/lyric_tool.h"
#include "stv/texttools/lyric_typing.h"
#include "stv/texttools/lyric_window.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/spacing/auto_respace.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace lyric_window_test {

namespace {

using lyric_score::kNote;
using lyric_score::kStaff;
using lyric_score::LyricScore;
using lyric_score::Pairs;

// Counter units of the test clock per millisecond.
constexpr LONGLONG kTicksPerMs = 10000;

// Passed to SetLyricViewScroller by the fixture. It ignores both arguments and answers true, so
// the lyric code gets the same answer for whatever measure it asks about, with no music view
// scrolled.
bool ShowsEveryMeasure(int16_t, int16_t)
{
    return true;
}

// Runs each test on two measures of one staff with verse 1 current and the lyric window open but
// not yet shown. The options changed here outlive a test, so SetUp and TearDown have to stay in
// step.
class LyricWindowTest : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ResetLyricToolState();
        SetLyricShapesOption(false);
        MakeScoreSlots({kStaff});
        AppendCommonTimeMeasures(2);
        // The spacing option is read before it is set to 0, so that TearDown can put the earlier
        // value back.
        keptSpacing = GetProgramOption(kOptionAutoMusicSpacing);
        SetProgramOption(kOptionAutoMusicSpacing, 0);
        SetLyricViewScroller(&ShowsEveryMeasure);
        SetShiftLyricsOnDelete(false);
        SetShiftLyricsOnInsert(true);
        // The clock is set before the window opens. Text typed in a test therefore carries the
        // time 1000 ms until the test calls At again.
        At(1000);
        SetCurrentLyric(1, kLyricAssignVerseTag);
        MarkTextChanged(false, true);
        window = OpenLyricWindow(nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // Typing is finished and the window closed while the document and the test clock are still
        // there; the base class's teardown comes last.
        FinishLyricTyping();
        CloseLyricWindow();
        MarkTextChanged(false, true);
        StvClearTestClock();
        SetLyricViewScroller(nullptr);
        SetProgramOption(kOptionAutoMusicSpacing, keptSpacing);
        SetLyricShapesOption(true);
        ResetLyricToolState();
        UndoEditDocument::TearDown();
    }
    // The test clock takes counter units: At(2001) sets it to 20,010,000.
    static void At(LONGLONG ms) { StvSetTestClock(ms * kTicksPerMs); }
    // The activation is sent, not posted, so the window has handled it by the time this returns.
    void ShowAndActivate()
    {
        window->Show(true, false);
        ::SendMessageA(window->GetWindow(), WM_ACTIVATE, WA_ACTIVE, 0);
    }
    // Sends each character straight to the editor control, which needs no keyboard focus. The cast
    // through uint8_t keeps a character above 127 from being sign-extended into the message
    // parameter.
    void Type(const char* text)
    {
        HWND editor = ::GetDlgItem(window->GetWindow(), kLyricWindowEditorItem);
        for (const char* c = text; *c; ++c)
            ::SendMessageA(editor, WM_CHAR, WPARAM(uint8_t(*c)), 0);
    }
    // Reads the stored record of verse 1, whichever lyric is current, and not the window's own
    // text. A missing record reads as an empty string.
    static std::string Verse()
    {
        const char* text = GetTextData(2001, 1);
        return text ? text : "";
    }
    // Ends each stored syllable with a bar, so "la la" gives "la|la|" and an empty verse gives "".
    static std::string Plain()
    {
        std::string out;
        for (const std::string& syllable : SplitLyricSyllables(Verse().c_str()))
            out += syllable + "|";
        return out;
    }

    // Set by OpenLyricWindow. The fixture never deletes it; CloseLyricWindow ends its use.
    ULyricWindow* window = nullptr;
    uint8_t keptSpacing = 0;
};

}  // namespace

TEST_F(LyricWindowTest, TheIdleCommitWaitsForASecondWithoutTyping)
{
    ShowAndActivate();
    Type("la la");
    EXPECT_TRUE(IsTextChanged());
    // 900 ms after the typing at 1000, still inside the second; 2001 is 1001 ms after it and just
    // past.
    At(1900);
    LyricWindowIdle();
    EXPECT_EQ(Plain(), "") << "not yet";
    At(2001);
    LyricWindowIdle();
    EXPECT_EQ(Plain(), "la|la|");
    EXPECT_FALSE(IsTextChanged());
    // The text is stored and no transaction is left open, yet the edit stays marked as one that
    // later commits may be merged with.
    EXPECT_TRUE(LyricWindowHasUnmergedEdit());
    EXPECT_EQ(Depth(), 0);
}

TEST_F(LyricWindowTest, TheCommitsOfATypingRunBecomeOneUndoStep)
{
    const size_t before = History().size();
    ShowAndActivate();
    Type("one");
    // Each pause is 1500 ms, from 1000 to 2500 and from 2500 to 4000, so each idle call commits
    // what was typed before it.
    At(2500);
    LyricWindowIdle();
    Type(" two");
    At(4000);
    LyricWindowIdle();
    // The two commits are separate steps for now. Hiding the window merges them, which takes the
    // count from before + 2 to before + 1.
    EXPECT_EQ(History().size(), before + 2);
    HideLyricWindow();
    EXPECT_FALSE(LyricWindowHasUnmergedEdit());
    const std::vector<uint32_t> history = History();
    ASSERT_EQ(history.size(), before + 1);
    EXPECT_EQ(DocUndoInfo(history.back()).undoId, kLyricWindowTypingUndoId);
    EXPECT_EQ(Plain(), "one|two|");
}

TEST_F(LyricWindowTest, ClosingTheWindowInAssignModeLeavesTypingMode)
{
    ShowAndActivate();
    SetLyricToolMode(kLyricModeAssign);
    HideLyricWindow();
    EXPECT_EQ(GetLyricToolMode(), kLyricModeAssign) << "hiding keeps the mode";
    ShowAndActivate();
    ::SendMessageA(window->GetWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
    // The close command of the window's system menu puts the mode back to typing, which
    // HideLyricWindow above did not.
    EXPECT_EQ(GetLyricToolMode(), kLyricModeType);
    EXPECT_FALSE(::IsWindowVisible(window->GetWindow()));
}

TEST_F(LyricWindowTest, AClickActivationStoresTheSyllableTypedOnTheScoreFirst)
{
    const std::vector<int32_t> e = LyricScore::Store(1, {kNote, kNote});
    SetLyricStaff(kStaff);
    SetLyricMeasure(1);
    // Shown without being activated, so that the click activation sent further down is the first
    // the window gets.
    window->Show(true, false);
    ASSERT_TRUE(BeginLyricTyping(e[0]));
    TM_KEYDOWN_DATA key;
    key.keyCode = 'o';
    // This key goes to the typing on the score, not to the window's editor. Its "o" is still
    // pending when the window is activated.
    EXPECT_TRUE(LyricTypingKeyDown(key));
    ::SendMessageA(window->GetWindow(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_FALSE(IsLyricTypingActive());
    EXPECT_EQ(Plain(), "o|");
    EXPECT_EQ(LyricScore::Assignments(e), (Pairs{{e[0], 1}}));
    EXPECT_TRUE(window->IsActive());
    EXPECT_EQ(Depth(), 0);
}

TEST_F(LyricWindowTest, RemovingASyllableInTheWindowKeepsTheLaterOnesOnTheirNotes)
{
    const std::vector<int32_t> e = LyricScore::Store(1, {kNote, kNote, kNote, kNote});
    ASSERT_TRUE(SaveText(2001, 1, "a b c d"));
    for (int16_t i = 0; i < 4; ++i)
        LyricScore::Assign(e[size_t(i)], int16_t(i + 1));
    ShowAndActivate();
    HWND editor = ::GetDlgItem(window->GetWindow(), kLyricWindowEditorItem);
    // The caret to the start, over "a " and then "b " taken out.
    ::SendMessageA(editor, WM_KEYDOWN, VK_HOME, 0);
    ::SendMessageA(editor, WM_KEYDOWN, VK_RIGHT, 0);
    ::SendMessageA(editor, WM_KEYDOWN, VK_RIGHT, 0);
    ::SendMessageA(editor, WM_KEYDOWN, VK_DELETE, 0);
    ::SendMessageA(editor, WM_KEYDOWN, VK_DELETE, 0);
    // Commits at once, without waiting for the idle second.
    CommitLyricWindow();
    EXPECT_EQ(Plain(), "a|c|d|");
    // Syllable numbers follow the text: "c" goes from 3 to 2 and "d" from 4 to 3 on their own
    // notes, while the note that had "b" ends up with no assignment.
    EXPECT_EQ(LyricScore::Assignments(e), (Pairs{{e[0], 1}, {e[2], 2}, {e[3], 3}}));
}

TEST_F(LyricWindowTest, TheKindAndNumberFieldsChooseTheLyricTheWindowEdits)
{
    ASSERT_TRUE(SaveText(2001, 1, "verse one"));
    ASSERT_TRUE(SaveText(2002, 2, "chorus two"));
    ShowAndActivate();
    HWND self = window->GetWindow();
    EXPECT_EQ(GetComboSel(self, kLyricWindowKindCombo), 1);
    EXPECT_EQ(GetDlgItemInt(self, kLyricWindowNumberEdit, nullptr, FALSE), 1u);
    EXPECT_NE(window->GetEditor().GetText().find("verse one"), std::string::npos);
    ::SendMessageA(::GetDlgItem(self, kLyricWindowEditorItem), WM_KEYDOWN, VK_END, 0);
    Type(" more");
    // Both fields are filled before the notification is sent by hand, so its handler finds kind 2
    // and number 2 together.
    SetComboSel(self, kLyricWindowKindCombo, 2);
    SetDlgItemInt(self, kLyricWindowNumberEdit, 2, FALSE);
    ::SendMessageA(self, WM_COMMAND, MAKEWPARAM(kLyricWindowKindCombo, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(self, kLyricWindowKindCombo)));
    EXPECT_EQ(GetCurrentLyricKind(), kLyricAssignChorusTag);
    EXPECT_EQ(GetCurrentLyricNumber(), 2);
    EXPECT_NE(window->GetEditor().GetText().find("chorus two"), std::string::npos);
    // Verse() still reads verse 1 here, which shows that the pending " more" went to the lyric
    // being left and not to the chorus just chosen.
    EXPECT_EQ(Plain(), "verse|one|more|") << "the verse's typing was stored first";
    EXPECT_EQ(Depth(), 0);
}

TEST_F(LyricWindowTest, TheModeButtonsShowTheToolsMode)
{
    // The mode is set before the window is shown, so the buttons have to pick it up on showing. Of
    // the six, the shift button alone may be checked.
    SetLyricToolMode(kLyricModeShift);
    window->Show(true, false);
    for (int32_t mode = 0; mode < 6; ++mode) {
        EXPECT_EQ(::IsDlgButtonChecked(window->GetWindow(), kLyricModeButtons[mode]),
                  mode == kLyricModeShift ? BST_CHECKED : BST_UNCHECKED)
            << mode;
    }
}

}  // namespace lyric_window_test
