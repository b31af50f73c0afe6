// The patch control group: choosing a kind enables the bank fields it sends,
// choosing a General MIDI name fills in the numbers, typing numbers selects
// the matching name, and the patch read back is normalised to its kind.
#include <gtest/gtest.h>

#include <string>

#include "stv/mixer/midi_patch_group.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace midi_patch_group_test {

namespace {

// Every id is distinct, and 99 stays unused because one test sends it as a control the group does
// not own.
enum : int32_t {
    kKindList = 20,
    kKindLabel = 19,
    kMsbField = 27,
    kMsbLabel = 21,
    kLsbField = 28,
    kLsbLabel = 22,
    kProgramField = 29,
    kProgramLabel = 23,
    kPatchList = 40,
    kPatchLabel = 50,
    kHiddenItem = 60,
};

// Each test gets a fresh dialog with empty child controls and a group that is not bound yet, so it
// must call Init or Setup before the group can reach the controls.
class MidiPatchGroupDialog : public ::testing::Test {
protected:
    // Each list or field comes directly before its label, in the order in which Init takes the
    // same ten ids. kHiddenItem is not among them, so the loops over this array leave it out.
    static constexpr int32_t kPatchItems[kMidiPatchGroupItems] = {kKindList,     kKindLabel, kMsbField,    kMsbLabel,
                                                                  kLsbField,     kLsbLabel,  kProgramField, kProgramLabel,
                                                                  kPatchList,    kPatchLabel};

    void SetUp() override
    {
        // The library is loaded only while its handle is null, so later tests share it. A failed
        // assertion here makes gtest skip the test body but still run TearDown.
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        dialog = CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
        // Without CBS_SORT the entries keep the order in which they are added, and the tests rely
        // on that when they tie an item number to a kind or a program.
        Child(u"combobox", kKindList, CBS_DROPDOWNLIST);
        Child(u"combobox", kPatchList, CBS_DROPDOWNLIST);
        for (int32_t id : {kMsbField, kLsbField, kProgramField})
            Child(u"EDIT", id, 0);
        for (int32_t id : {kKindLabel, kMsbLabel, kLsbLabel, kProgramLabel, kPatchLabel, kHiddenItem})
            Child(u"STATIC", id, 0);
    }
    void TearDown() override { DestroyWindow(dialog); }

    void Child(const char16_t* className, int32_t id, DWORD style)
    {
        // For a child window the menu argument carries the control id, which GetDlgItem later
        // searches for.
        ASSERT_NE(CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 80, 20, dialog,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr),
                  nullptr);
    }
    void Init()
    {
        group.Init(dialog, nullptr, kKindList, kKindLabel, kMsbField, kMsbLabel, kLsbField, kLsbLabel, kProgramField,
                   kProgramLabel, kPatchList, kPatchLabel, kHiddenItem);
    }
    // The item's own visibility (the test dialog itself is never shown).
    bool Shown(int32_t id) const { return (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }
    bool Enabled(int32_t id) const { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
    std::string Text(int32_t id) const
    {
        char text[256] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    // Kind and MSB take the high bytes: Patch(1, 10, 3, 4) gives kindProgram 0x010A and bank
    // 0x0304.
    static PatchSpec Patch(uint8_t kind, uint8_t program, uint8_t msb, uint8_t lsb)
    {
        PatchSpec patch;
        patch.kindProgram = int16_t((kind << 8) | program);
        patch.bank = int16_t((msb << 8) | lsb);
        return patch;
    }

    HWND dialog = nullptr;
    UMidiPatchGroup group;
};

}  // namespace

TEST_F(MidiPatchGroupDialog, InitFillsTheKindsAndTheNumberedGeneralMidiNamesAndHidesTheItem)
{
    Init();
    EXPECT_EQ(GetComboCount(dialog, kKindList), 5);
    // The 128 programs and one closing entry that stands for every other patch.
    EXPECT_EQ(GetComboCount(dialog, kPatchList), 129);
    HWND names = GetDlgItem(dialog, kPatchList);
    char text[256] = {};
    // CB_GETLBTEXT counts from 0, while GetComboSel and SetComboSel count from 1, so index 127
    // here is item 128 there.
    SendMessageA(names, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "1. Acoustic Grand Piano");
    SendMessageA(names, CB_GETLBTEXT, 127, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "128. Gunshot");
    SendMessageA(names, CB_GETLBTEXT, 128, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Other patch") << "the last entry stays as it is";
    EXPECT_FALSE(Shown(kHiddenItem));
    EXPECT_EQ(group.itemToHide, 0) << "hidden once, then forgotten";
}

TEST_F(MidiPatchGroupDialog, EachKindEnablesTheBankFieldsItSendsAndNamesTheLsbField)
{
    struct Case {
        uint8_t kind;
        bool msb;
        bool lsb;
        const char* lsbLabel;
    };
    const Case cases[] = {
        {0, false, false, "Bank select LSB:"}, {1, true, true, "Bank select LSB:"},
        {2, true, false, "Bank select LSB:"},  {3, false, true, "Bank select LSB:"},
        {4, false, true, "First program change:"},
    };
    Init();
    for (const Case& c : cases) {
        // Program and bank are the same for each kind, so a difference in the enabled fields or
        // the label can come only from the kind.
        group.SetPatch(Patch(c.kind, 5, 9, 7));
        group.Refill();
        EXPECT_EQ(GetComboSel(dialog, kKindList), c.kind + 1);
        EXPECT_EQ(Enabled(kMsbField), c.msb) << int(c.kind);
        EXPECT_EQ(Enabled(kLsbField), c.lsb) << int(c.kind);
        EXPECT_EQ(Text(kLsbLabel), c.lsbLabel) << int(c.kind);
        EXPECT_TRUE(Enabled(kProgramField));
        EXPECT_TRUE(Enabled(kPatchList));
        EXPECT_EQ(Text(kProgramField), "6") << "the program shows one higher";
    }
}

TEST_F(MidiPatchGroupDialog, ChoosingKindTwoDisablesTheLsbAndReadsItAsZero)
{
    Init();
    group.SetPatch(Patch(1, 10, 3, 4));
    group.Refill();
    // Item 3 is kind 2, as items count from 1. Selecting from code sends no notification, so the
    // test hands CBN_SELCHANGE to the group itself.
    SetComboSel(dialog, kKindList, 3);
    EXPECT_TRUE(group.HandleControl(kKindList, CBN_SELCHANGE));
    EXPECT_FALSE(Enabled(kLsbField));
    EXPECT_EQ(Text(kLsbField), "4") << "the field keeps its text";
    const PatchSpec read = group.GetPatch();
    EXPECT_EQ(read.GetKind(), 2);
    EXPECT_EQ(read.GetBankMSB(), 3);
    // The disabled field still says 4, but kind 2 sends no LSB, so reading the patch back gives 0
    // for it.
    EXPECT_EQ(read.GetBankLSB(), 0);
    EXPECT_EQ(read.GetProgram(), 10);
    EXPECT_EQ(GetComboSel(dialog, kPatchList), kPatchListOtherItem);
}

TEST_F(MidiPatchGroupDialog, ThePatchListItemStandsForPlainGeneralMidiProgramsOnly)
{
    struct Case {
        PatchSpec patch;
        int item;
    };
    // Kind 0 with program p is item p + 1, so program 40 is item 41. Program 128 is past the last
    // name and the other kinds are not plain programs, so they all fall to item 129.
    const Case cases[] = {
        {Patch(0, 0, 0, 0), 1},          {Patch(0, 40, 0, 0), 41},  {Patch(0, 127, 0, 0), 128},
        {Patch(0, 128, 0, 0), 129},      {Patch(1, 40, 2, 3), 129}, {Patch(4, 0, 0, 1), 129},
    };
    Init();
    for (const Case& c : cases) {
        EXPECT_EQ(UMidiPatchGroup::PatchListItemFor(c.patch), c.item);
        // The out-of-range program is tried on the static function only and is not put into the
        // dialog.
        if (c.patch.GetProgram() < 128) {
            group.SetPatch(c.patch);
            // SetPatch alone has to move the selection; no Refill comes between.
            EXPECT_EQ(GetComboSel(dialog, kPatchList), c.item);
        }
    }
}

TEST_F(MidiPatchGroupDialog, ChoosingANamedPatchFillsInTheNumbers)
{
    Init();
    group.SetPatch(Patch(1, 3, 5, 6));
    group.Refill();
    // Item 41 is program 40, which the field shows as 41. Kind 1 with bank 5/6 has to give way to
    // kind 0 with bank 0/0, which also disables the MSB field.
    SetComboSel(dialog, kPatchList, 41);
    EXPECT_TRUE(group.HandleControl(kPatchList, CBN_SELCHANGE));
    EXPECT_EQ(GetComboSel(dialog, kKindList), 1);
    EXPECT_EQ(Text(kMsbField), "0");
    EXPECT_EQ(Text(kLsbField), "0");
    EXPECT_EQ(Text(kProgramField), "41");
    EXPECT_FALSE(Enabled(kMsbField));

    // The closing entry names no program, so there are no numbers to fill in and those of the last
    // choice stay.
    SetComboSel(dialog, kPatchList, kPatchListOtherItem);
    EXPECT_TRUE(group.HandleControl(kPatchList, CBN_SELCHANGE)) << "handled, nothing changes";
    EXPECT_EQ(Text(kProgramField), "41");
    EXPECT_TRUE(group.HandleControl(kPatchList, CBN_DROPDOWN));
}

TEST_F(MidiPatchGroupDialog, TypingAProgramSelectsItsNameOnlyForPlainProgramsAndOnlyWithTheFocus)
{
    Init();
    group.SetPatch(Patch(0, 0, 0, 0));
    group.Refill();
    SetDlgItemTextA(dialog, kProgramField, "12");
    EXPECT_FALSE(group.HandleControl(kProgramField, EN_CHANGE)) << "without the focus the group's own write";
    EXPECT_EQ(GetComboSel(dialog, kPatchList), 1);
    // The focus tells typing from a write by the program. Only now does the same notification move
    // the list, from item 1 to item 12.
    SetFocus(GetDlgItem(dialog, kProgramField));
    EXPECT_TRUE(group.HandleControl(kProgramField, EN_CHANGE));
    EXPECT_EQ(GetComboSel(dialog, kPatchList), 12);

    // The kind changes to 1 without a notification, so the typed 13 ends at the closing entry only
    // if the group looks at the kind list again.
    SetComboSel(dialog, kKindList, 2);
    SetDlgItemTextA(dialog, kProgramField, "13");
    EXPECT_TRUE(group.HandleControl(kProgramField, EN_CHANGE));
    EXPECT_EQ(GetComboSel(dialog, kPatchList), kPatchListOtherItem);
    EXPECT_FALSE(group.HandleControl(99, CBN_SELCHANGE)) << "not one of its controls";
}

TEST_F(MidiPatchGroupDialog, SetupBindsTheTenItemsAndKeepsTheReferenceValue)
{
    group.Setup(dialog, kPatchItems, 7);
    EXPECT_EQ(group.referenceValue, 7);
    EXPECT_EQ(group.kindList, kKindList);
    EXPECT_EQ(group.patchLabel, kPatchLabel);
    group.SetPatch(Patch(0, 20, 0, 0));
    // The selection is item 21 from SetPatch, so handling it fills in the same numbers and the
    // program stays 20.
    EXPECT_TRUE(group.HandleCommand(kPatchList, CBN_SELCHANGE, kPatchList, 0));
    EXPECT_EQ(group.GetPatch().GetProgram(), 20);
}

TEST_F(MidiPatchGroupDialog, DisableHideAndShowReachEveryControl)
{
    Init();
    group.Refill();
    group.DisableAll();
    for (int32_t id : kPatchItems)
        EXPECT_FALSE(Enabled(id)) << id;
    group.HideAll();
    for (int32_t id : kPatchItems)
        EXPECT_FALSE(Shown(id)) << id;
    // Showing also enables, so it undoes DisableAll as well as HideAll, labels included.
    group.ShowAll();
    for (int32_t id : kPatchItems) {
        EXPECT_TRUE(Shown(id)) << id;
        EXPECT_TRUE(Enabled(id)) << id;
    }
}

// No window is made, so each call has to notice that the group was never bound to a dialog.
TEST(MidiPatchGroup, AGroupWithoutADialogIgnoresEveryCall)
{
    UMidiPatchGroup group;
    PatchSpec patch;
    patch.kindProgram = 0x0105;
    group.SetPatch(patch);
    group.Refill();
    group.DisableAll();
    group.ShowAll();
    PatchSpec read = patch;
    group.GetPatch(read);
    EXPECT_EQ(read, patch) << "nothing read";
    EXPECT_FALSE(group.HandleControl(20, CBN_SELCHANGE));
}

}  // namespace midi_patch_group_test
