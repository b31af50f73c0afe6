// The patch control group: it shows a patch in its items, reads the program
// back on a command of its own items and enables its items by kind.
#include <gtest/gtest.h>

#include "stv/mixer/midi_patch_group.h"
#include "win32/winuser.h"

namespace midi_patch_group_test {

namespace {

class MidiPatchGroupDialog : public ::testing::Test {
protected:
    static constexpr int32_t kPatchItems[kMidiPatchGroupItems] = {20, 19, 27, 21, 28, 22, 29, 23, 40, 50};

    void SetUp() override
    {
        dialog = CreateWindowExW(0, u"STATIC", u"", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
        for (int32_t id : kPatchItems)
            ASSERT_NE(CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, dialog,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr),
                      nullptr);
    }
    void TearDown() override { DestroyWindow(dialog); }

    HWND dialog = nullptr;
};

}  // namespace

TEST_F(MidiPatchGroupDialog, ShowsThePatchReadsTheProgramBackAndEnablesByKind)
{
    UMidiPatchGroup group;
    EXPECT_FALSE(group.HandleCommand(20, 1, 20, 0)) << "not set up";
    group.Setup(dialog, kPatchItems, 7);
    EXPECT_EQ(group.referenceValue, 7);
    PatchSpec patch;
    patch.kindProgram = int16_t(0x0129);  // kind 1, program 41
    patch.bank = int16_t(0x0203);
    group.SetPatch(patch);
    BOOL read = FALSE;
    EXPECT_EQ(GetDlgItemInt(dialog, 20, &read, FALSE), 41u);
    EXPECT_EQ(GetDlgItemInt(dialog, 19, &read, FALSE), 2u);
    EXPECT_EQ(GetDlgItemInt(dialog, 27, &read, FALSE), 3u);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 50)));

    SetDlgItemInt(dialog, 20, 12, FALSE);
    EXPECT_TRUE(group.HandleCommand(20, 1, 20, 0));
    EXPECT_EQ(group.GetPatch().GetProgram(), 12);
    EXPECT_EQ(group.GetPatch().GetKind(), 1) << "the kind stays";
    SetDlgItemInt(dialog, 20, 300, FALSE);
    EXPECT_TRUE(group.HandleCommand(29, 768, 29, 0));
    EXPECT_EQ(group.GetPatch().GetProgram(), 12) << "a program above 127 is not taken";
    EXPECT_FALSE(group.HandleCommand(99, 1, 99, 0)) << "not one of its items";

    group.SetPatch(PatchSpec());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 20))) << "kind 0 disables the group";
}

}  // namespace midi_patch_group_test
