// The page-arrangement commands: enabled only in page view, the check mark on
// the row that matches the page display flags; other commands are left alone.
#include "stv/ui/command_ui_state.h"

#include <gtest/gtest.h>

#include "mfc/afxwin.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace command_ui_state_test {
namespace {

// Checks the command state in two layers: EvaluateCommandUIState computes it from id, view mode
// and flags alone, and UpdateCommandUI applies it to a menu update object using the global page
// display flags. An update object that counts its calls makes "left alone" visible as no call at
// all. The ids are listed one by one because they do not form a single run.
constexpr unsigned kArrangementCommands[] = {53178, 58507, 58508, 53173, 53174, 53175, 53176, 53177};

// Each override counts and then passes the call on, so the base class still changes the menu item
// when one is attached.
struct RecordingUpdate : CCmdUI {
    int enables = 0;
    int checks = 0;
    int texts = 0;
    void Enable(BOOL enable) override
    {
        ++enables;
        CCmdUI::Enable(enable);
    }
    void SetCheck(int check) override
    {
        ++checks;
        CCmdUI::SetCheck(check);
    }
    void SetText(const char* text) override
    {
        ++texts;
        CCmdUI::SetText(text);
    }
};

TEST(CommandUIState, AFreshPageViewChecksOnlyTheFirstArrangementAndEnablesAll)
{
    SetPageDisplayFlags(0);
    for (const unsigned id : kArrangementCommands) {
        SCOPED_TRACE(id);
        RecordingUpdate update;
        update.m_nID = id;
        UpdateCommandUI(&update);
        EXPECT_EQ(update.enables, 1);
        EXPECT_TRUE(update.m_bEnabled);
        EXPECT_EQ(update.checks, 1);
        EXPECT_EQ(update.m_nCheck, id == 53178 ? 1 : 0);
        EXPECT_EQ(update.texts, 0);
    }
}

TEST(CommandUIState, ScrollViewDisablesEveryArrangementWhileTheCheckFollowsTheFlags)
{
    struct Case {
        uint16_t flags;
        unsigned checked;
    };
    // The low two bits choose one of four pairs and 0x1000 chooses the second of the pair: 0x0002
    // gives 53174 and 0x1002 gives 53175.
    const Case cases[] = {{0x0000, 53178}, {0x1000, 58507}, {0x0001, 58508}, {0x1001, 53173},
                          {0x0002, 53174}, {0x1002, 53175}, {0x0003, 53176}, {0x1003, 53177}};
    for (const Case& c : cases) {
        for (const int mode : {kScrollViewMode, kStudioViewMode, kPageViewMode}) {
            for (const unsigned id : kArrangementCommands) {
                SCOPED_TRACE(testing::Message() << c.flags << " mode " << mode << " id " << id);
                const CommandUIState state = EvaluateCommandUIState(id, mode, c.flags);
                EXPECT_TRUE(state.setEnable);
                // The mode affects only the enabling. The check mark follows the flags in all
                // three modes, so a disabled row can still be checked.
                EXPECT_EQ(state.enable, mode == kPageViewMode);
                EXPECT_TRUE(state.setCheck);
                EXPECT_EQ(state.check, id == c.checked);
                EXPECT_EQ(state.captionStringId, 0);
            }
        }
    }
}

TEST(CommandUIState, ACommandOutsideTheTableChangesNothingOnTheMenu)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 4711, "Other");
    // Both items start greyed, so enabling shows as a change on one and its absence shows on the
    // other.
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 53176, "Pages below");
    for (const unsigned id : {4711u, 53176u}) {
        RecordingUpdate update;
        update.m_nID = id;
        update.m_hMenu = menu;
        UpdateCommandUI(&update);
        // The known command gets exactly two calls, one Enable and one SetCheck; its caption is
        // not set.
        EXPECT_EQ(update.enables + update.checks + update.texts, id == 4711 ? 0 : 2);
    }
    EXPECT_TRUE(GetMenuState(menu, 4711, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, 53176, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, 53176, MF_BYCOMMAND) & MF_CHECKED);
    DestroyMenu(menu);
}

}  // namespace
}  // namespace command_ui_state_test
