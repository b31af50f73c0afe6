// The shared percussion menus: the note-type menu built from the library's
// group tree (child groups before the group's own note types, a looping
// tree cut where it comes back), and the three menus made on request and
// discarded with the MIDI map reset.
#include <gtest/gtest.h>

#include <string>

#include "stv/percussion/percussion_menus.h"
#include "stv/ui/sc_menu.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/playback/percussion_input_maps.h"
#include "win32/winuser.h"

namespace percussion_menus_test {

namespace {

void UseLibrary(const std::string& lines)
{
    // The parser gets a text whose first line is "0"; a test supplies just the group and note-type
    // lines that follow it.
    const std::string text = "0\n" + lines;
    ParsePercussionLibraryBytes(text.data(), text.size());
    BuildPercussionNoteTypeMenu();
}

std::string ItemText(HMENU menu, int position)
{
    char text[128] = {};
    GetMenuStringA(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

class PercussionMenus : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The lists are emptied before the rebuild, so the menu is made from no groups and the
        // next test does not start with this one's items.
        ClearPercussionLibraryLists();
        BuildPercussionNoteTypeMenu();
        DiscardSharedPercussionMenus();
    }
};

}  // namespace

TEST_F(PercussionMenus, ChildGroupsComeBeforeTheGroupsOwnNoteTypes)
{
    // Drums names itself as its parent (1,1), which makes it a root, and Toms names 1. The tom
    // line also yields a second group, where its command id is 0x1028: 0x1000 plus the type's 40
    // (0x28).
    UseLibrary("Group:1,1,Drums\nGroup:5,1,Toms\n12,12,Snare,0,38,1\n40,40,Tom%g,0,255,5,2,1\n");
    HMENU top = GetPercussionNoteTypeMenu()->GetHandle();
    ASSERT_EQ(GetMenuItemCount(top), 1);
    EXPECT_EQ(ItemText(top, 0), "Drums");
    HMENU drums = GetSubMenu(top, 0);
    ASSERT_NE(drums, nullptr);
    // Toms, its variant group "Toms 2", then the snare.
    ASSERT_EQ(GetMenuItemCount(drums), 3);
    EXPECT_EQ(ItemText(drums, 0), "Toms");
    EXPECT_EQ(ItemText(drums, 1), "Toms 2");
    EXPECT_EQ(ItemText(drums, 2), "Snare");
    EXPECT_EQ(GetMenuItemID(drums, 2), 12u);
    HMENU toms2 = GetSubMenu(drums, 1);
    ASSERT_NE(toms2, nullptr);
    EXPECT_EQ(ItemText(toms2, 0), "Tom 2 (2)");
    EXPECT_EQ(GetMenuItemID(toms2, 0), 0x1028u);
}

TEST_F(PercussionMenus, ALibraryWithoutARootGroupGivesAnEmptyMenuAndALoopingTreeEnds)
{
    // Group 1 names 2 as its parent and no group names itself, so nothing stands at the top level,
    // and the snare in group 1 is not listed either.
    UseLibrary("Group:1,2,A\n12,12,Snare,0,38,1\n");
    EXPECT_EQ(GetMenuItemCount(GetPercussionNoteTypeMenu()->GetHandle()), 0);
    // Root 1 lists 2 as its child, and 2 lists 1 again.
    UseLibrary("Group:1,1,A\nGroup:2,1,B\nGroup:1,2,A again\n");
    HMENU top = GetPercussionNoteTypeMenu()->GetHandle();
    ASSERT_EQ(GetMenuItemCount(top), 1);
    HMENU a = GetSubMenu(top, 0);
    ASSERT_EQ(GetMenuItemCount(a), 1);
    HMENU b = GetSubMenu(a, 0);
    ASSERT_NE(b, nullptr);
    // B still opens a submenu, but its one child, group 1, is already on the path down from the
    // root and is left out.
    EXPECT_EQ(GetMenuItemCount(b), 0);
}

TEST_F(PercussionMenus, TheSharedMenusAreMadeOnRequestAndASecondDiscardAnswersFalse)
{
    // The result is ignored because earlier code may or may not have made menus; after this call
    // there is surely nothing left to discard.
    DiscardSharedPercussionMenus();
    EXPECT_FALSE(DiscardSharedPercussionMenus());
    SCMenu* files = GetMapFileMenu();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(GetMapFileMenu(), files);
    EXPECT_NE(GetPercMidiMapMenu(), nullptr);
    EXPECT_NE(GetPercInputMapMenu(), nullptr);
    // Three blank entries go in, so an empty vector afterwards shows that the copy replaces the
    // contents instead of appending to them.
    std::vector<Tutorix::CharString> names(3);
    CopyMapFileNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(DiscardSharedPercussionMenus());
    EXPECT_FALSE(DiscardSharedPercussionMenus());
}

TEST_F(PercussionMenus, TheMapResetReloadsThePortsOnlyWhenMenusExisted)
{
    InstallSharedPercussionMenus();
    DiscardSharedPercussionMenus();
    // The load count is cumulative, so the checks compare with the value read here and not with
    // zero.
    const int32_t loads = CountPercussionInputMapLoads();
    ResetPercussionMIDIMaps();
    EXPECT_EQ(CountPercussionInputMapLoads(), loads);
    GetPercMidiMapMenu();
    ResetPercussionMIDIMaps();
    EXPECT_EQ(CountPercussionInputMapLoads(), loads + 1);
    // The reset has already discarded the menu requested above, so this discard finds nothing.
    EXPECT_FALSE(DiscardSharedPercussionMenus());
}

}  // namespace percussion_menus_test
