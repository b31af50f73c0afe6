// The note-type menu button: without a staff (or without one shared map)
// the shared menu keeps its texts, and a note type the menu has no text for
// is shown by its library name in italics.
#include <gtest/gtest.h>

#include <string>

#include "stv/percussion/percussion_menus.h"
#include "stv/percussion/sc_perc_note_type_menu.h"
#include "stv/ui/sc_menu.h"
#include "velmar/maps/percussion_note_types.h"
#include "win32/winuser.h"

namespace perc_note_type_menu_test {

namespace {

class PercNoteTypeMenuButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string text = "0\nGroup:1,1,Drums\n12,12,Snare,0,38,1\n3968,3968,Other,0,255,1\n77,77,Hidden,0,255,9\n";
        ParsePercussionLibraryBytes(text.data(), text.size());
        BuildPercussionNoteTypeMenu();
        dialog = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        button = CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 0, 50, 20, dialog, HMENU(intptr_t(101)), nullptr,
                                 nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        ClearPercussionLibraryLists();
        BuildPercussionNoteTypeMenu();
    }
    std::string ButtonText() const
    {
        char text[128] = {};
        GetDlgItemTextA(dialog, 101, text, sizeof text);
        return text;
    }
    HWND dialog = nullptr;
    HWND button = nullptr;
};

}  // namespace

TEST_F(PercNoteTypeMenuButton, WithoutAStaffTheMenuKeepsItsTextsAndUnknownTypesShowInItalics)
{
    SCMenu* menu = GetPercussionNoteTypeMenu();
    HMENU drums = GetSubMenu(menu->GetHandle(), 0);
    ASSERT_NE(drums, nullptr);
    SCMenu group(drums);
    {
        SCPercNoteTypeMenu picker;
        picker.Bind(dialog, 101, &group, nullptr, -1);
        EXPECT_TRUE(picker.SavedTexts().empty());
        picker.SelectNoteType(12);
        EXPECT_FALSE(picker.IsItalic());
        EXPECT_EQ(ButtonText(), "Snare");
        // 77 is in no menu group: its library name, in italics.
        picker.SelectNoteType(77);
        EXPECT_TRUE(picker.IsItalic());
        EXPECT_EQ(ButtonText(), "Hidden");
        picker.SelectNoteType(0);
        EXPECT_FALSE(picker.IsItalic());
        picker.DetachMenu();
    }
    EXPECT_EQ(std::string(group.GetItemText(3968).GetText()), "Other");
}

}  // namespace perc_note_type_menu_test
