// The Edit menu of a score window as the program has it: its items are the
// program's commands, enabled by the current tool and the selection, Undo
// and Redo named after the step they take back or do again, and the
// commands and their keys carried out on the selected measures; a tool with
// a menu of its own puts it on the menu bar while it is current.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "mfc/afxdoc.h"
#include "score_window_frame.h"
#include "stv/clip/scrap_clip.h"
#include "stv/shell/key_pretranslation.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/stavio_app.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/texttools/text_tool.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_classes.h"
#include "support/region_layers.h"
#include "velmar/db/current_state.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/eregion.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/music_window.h"
#include "win32/winuser.h"

namespace edit_menu_commands_test {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kTreble = 1;

class EditMenuCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(program_.Open("stv-edit-menu"));
        frame_ = program_.frame;
        const fs::path score = program_.root / "score.stv";
        fs::copy_file(fs::path(STV_SOURCE_DIR) / "testdata" / "scores" / "sample.stv", score);
        ASSERT_TRUE(CreateScrapClipFiles());
        document_ = dynamic_cast<CStavioDoc*>(program_.documents->OpenDocumentFile(score.c_str()));
        ASSERT_NE(document_, nullptr);
        ASSERT_NE(GetMusicWindowItem(kMusicViewItem), nullptr);
        // The tools of the program's own manager, as the start-up registers
        // them.
        InstallToolManager(&manager_);
        RegisterTextToolProc(manager_);
        manager_.SetEnabled(true);
        ASSERT_TRUE(SelectToolByID(33000));
    }
    void TearDown() override
    {
        SelectToolByID(33060);
        InstallToolManager(nullptr);
        program_.Close();
        DeleteScrapClipFiles();
        ResetKeyPretranslation();
    }

    // The treble staff's measures from `first` to `last`, made the selection.
    static void SelectTreble(int16_t first, int16_t last)
    {
        ScoreRegion(kTreble, first, 0, kTreble, last, kEndOfMeasure).MakeCurERegion();
    }
    // How many notes layer 1 of a treble measure holds.
    static size_t TrebleNotes(int16_t measure)
    {
        size_t notes = 0;
        for (const PlayedEntry& entry : FirstLayerEntries(kTreble, measure))
            notes += entry.pitches.size();
        return notes;
    }

    // The menu-bar popup that holds the command, or none.
    HMENU PopupWith(UINT command) const
    {
        HMENU bar = GetMenu(frame_->GetSafeHwnd());
        for (int i = 0; i < GetMenuItemCount(bar); ++i)
            if (HMENU popup = GetSubMenu(bar, i); popup && GetMenuState(popup, command, MF_BYCOMMAND) != UINT(-1))
                return popup;
        return nullptr;
    }
    // The Edit popup as it shows when opened.
    HMENU OpenedEditMenu() const
    {
        HMENU edit = PopupWith(10504);
        if (edit)
            SendMessageA(frame_->GetSafeHwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit), 1);
        return edit;
    }
    static bool Enabled(HMENU menu, UINT command)
    {
        const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
        return state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED)) == 0;
    }
    static std::string Text(HMENU menu, UINT command)
    {
        char text[256] = {};
        GetMenuStringA(menu, command, text, sizeof text, MF_BYCOMMAND);
        return text;
    }
    void Command(UINT command) const { SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, command, 0); }
    // The names on the menu bar, in order.
    std::vector<std::string> MenuBar() const
    {
        std::vector<std::string> names;
        HMENU bar = GetMenu(frame_->GetSafeHwnd());
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            char text[64] = {};
            GetMenuStringA(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
            names.push_back(text);
        }
        return names;
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    ScoreWindowFrame program_;
    SCStvToolManager manager_;
    CMainFrame* frame_ = nullptr;
    CStavioDoc* document_ = nullptr;
};

TEST_F(EditMenuCommands, TheItemsFollowTheSelectionAndTheClip)
{
    struct Case {
        bool selected;
        bool copied;
        bool cut, copy, paste, clear, selectAll;
    };
    const Case cases[] = {
        {false, false, false, false, false, false, true},
        {true, false, true, true, false, true, true},
        {true, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        if (c.copied) {
            SelectTreble(3, 3);
            Command(10505);
        }
        if (c.selected)
            SelectTreble(2, 2);
        else
            ClearCurERegion();
        HMENU edit = OpenedEditMenu();
        ASSERT_NE(edit, nullptr);
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << " copied " << c.copied);
        EXPECT_EQ(Enabled(edit, 10504), c.cut);
        EXPECT_EQ(Enabled(edit, 10505), c.copy);
        EXPECT_EQ(Enabled(edit, 10507), c.paste);
        EXPECT_EQ(Enabled(edit, 35426), c.clear);
        EXPECT_EQ(Enabled(edit, 10515), c.selectAll);
        EXPECT_EQ(Text(edit, 10504), "Cu&t\tCtrl+X");
        EXPECT_EQ(Text(edit, 10507), "&Paste\tCtrl+V");
    }
    // None of the framework's own edit ids is left, which nothing answers.
    HMENU edit = OpenedEditMenu();
    for (const UINT framework : {57643u, 57635u, 57634u, 57637u, 57642u})
        EXPECT_EQ(GetMenuState(edit, framework, MF_BYCOMMAND), UINT(-1)) << framework;
}

TEST_F(EditMenuCommands, UndoAndRedoNameTheStepTheyTakeBackAndDoAgain)
{
    HMENU edit = OpenedEditMenu();
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(Enabled(edit, 10501));
    EXPECT_FALSE(Enabled(edit, 10502));
    const size_t before = TrebleNotes(2);
    ASSERT_GT(before, 0u);

    SelectTreble(2, 4);
    Command(35426);
    EXPECT_EQ(TrebleNotes(2) + TrebleNotes(3) + TrebleNotes(4), 0u) << "Clear leaves rests";
    OpenedEditMenu();
    EXPECT_TRUE(Enabled(edit, 10501));
    EXPECT_EQ(Text(edit, 10501), "&Undo Clear Music\tCtrl+Z");
    EXPECT_FALSE(Enabled(edit, 10502));

    Command(10501);
    EXPECT_EQ(TrebleNotes(2), before);
    OpenedEditMenu();
    EXPECT_EQ(Text(edit, 10502), "Re&do Clear Music\tCtrl+Y");
    EXPECT_TRUE(Enabled(edit, 10502));

    Command(10502);
    EXPECT_EQ(TrebleNotes(2), 0u);
}

TEST_F(EditMenuCommands, CutAndPasteMoveTheMusicOfAMeasure)
{
    const std::vector<PlayedEntry> third = FirstLayerEntries(kTreble, 3);
    ASSERT_FALSE(third.empty());
    SelectTreble(3, 3);
    Command(10504);
    EXPECT_EQ(TrebleNotes(3), 0u);
    EXPECT_TRUE(IsCurERegionEmpty()) << "a cut leaves nothing selected";
    SelectTreble(6, 6);
    Command(10507);
    EXPECT_EQ(FirstLayerEntries(kTreble, 6), third);
    OpenedEditMenu();
    EXPECT_EQ(Text(PopupWith(10504), 10501), "&Undo Paste Replacing\tCtrl+Z");
}

TEST_F(EditMenuCommands, TheCutKeysReachTheSelection)
{
    // Typed into the music as a user types them: the view has the keys.
    // Shift+Delete is the selection tools' own key, Ctrl+X the main
    // window's.
    struct Keys {
        WPARAM modifier;
        WPARAM key;
    };
    HWND view = GetMusicWindowItem(kMusicViewItem);
    SetFocus(view);
    SCStavioApp app;
    app.m_pMainWnd = frame_;
    const size_t notes = TrebleNotes(3);
    for (const Keys& keys : {Keys{VK_SHIFT, VK_DELETE}, Keys{VK_CONTROL, 'X'}}) {
        SCOPED_TRACE(testing::Message() << "key " << keys.key);
        SelectTreble(3, 3);
        PostMessageA(view, WM_KEYDOWN, keys.modifier, 0);
        PostMessageA(view, WM_KEYDOWN, keys.key, 0);
        PostMessageA(view, WM_KEYUP, keys.key, 0);
        PostMessageA(view, WM_KEYUP, keys.modifier, 0);
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!app.PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        EXPECT_EQ(TrebleNotes(3), 0u) << "the measure was cut";
        EXPECT_FALSE(IsScrapClipEmpty()) << "into the clip: a cut, not a clear";
        Command(10501);
        EXPECT_EQ(TrebleNotes(3), notes);
    }
}

// A tool that takes every key offered before the main window's keys (and
// its activation, which lets input reach it).
bool TakesEveryKey(int32_t message, LPARAM)
{
    return message == kToolMsgPreTranslateKey || message == kToolMsgActivate;
}

// The key state of the thread as the retrieval of key messages leaves it.
void HoldKey(int key, bool down)
{
    PostMessageA(nullptr, down ? WM_KEYDOWN : WM_KEYUP, WPARAM(key), 0);
    MSG msg;
    while (PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE)) {
    }
}

TEST_F(EditMenuCommands, AToolTakesTheKeysOfTheMusicButNotTheMenuBarsLetters)
{
    manager_.RegisterToolProc(STID_Tuplet, &TakesEveryKey);
    ASSERT_TRUE(SelectToolByID(STID_Tuplet));
    HWND view = GetMusicWindowItem(kMusicViewItem);
    MSG key{view, WM_KEYDOWN, 'E', 0, 0, {0, 0}};
    EXPECT_EQ(PretranslateProgramMessage(&key), KeyRoute::kDispatch) << "the tool's key, past the accelerators";
    MSG typed{view, WM_CHAR, 'e', 0, 0, {0, 0}};
    EXPECT_EQ(PretranslateProgramMessage(&typed), KeyRoute::kTaken) << "and its character goes with it";
    HoldKey(VK_MENU, true);
    MSG menu{view, WM_SYSKEYDOWN, 'E', 0, 0, {0, 0}};
    EXPECT_EQ(PretranslateProgramMessage(&menu), KeyRoute::kFramework) << "Alt+E opens the Edit menu";
    MSG other{view, WM_SYSKEYDOWN, 'Q', 0, 0, {0, 0}};
    EXPECT_EQ(PretranslateProgramMessage(&other), KeyRoute::kDispatch) << "no title has Q: the tool's";
    HoldKey(VK_MENU, false);
    manager_.RegisterToolProc(STID_Tuplet, nullptr);
}

TEST_F(EditMenuCommands, TheTextAndLyricsMenusStandOnTheBarWhileTheirToolsAreCurrent)
{
    EXPECT_FALSE(Has(MenuBar(), "Te&xt"));
    ASSERT_TRUE(SelectToolByID(33016));
    EXPECT_TRUE(Has(MenuBar(), "Te&xt"));
    EXPECT_NE(PopupWith(29661), nullptr) << "its Bold item among them";
    ASSERT_TRUE(SelectToolByID(33015));
    EXPECT_FALSE(Has(MenuBar(), "Te&xt"));
    EXPECT_TRUE(Has(MenuBar(), "&Lyrics"));
    const size_t withLyrics = MenuBar().size();
    ASSERT_TRUE(SelectToolByID(33000));
    EXPECT_FALSE(Has(MenuBar(), "&Lyrics"));
    EXPECT_EQ(MenuBar().size(), withLyrics - 1) << "no other menu went with it";
    EXPECT_TRUE(Has(MenuBar(), "&Edit"));
}

}  // namespace
}  // namespace edit_menu_commands_test
