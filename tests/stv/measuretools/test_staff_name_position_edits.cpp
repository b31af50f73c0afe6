// The staff tool's name position editors: a confirmed staff name position
// is stored with its in-use bit as one undo step that undo takes back, a
// cancelled one stores nothing and leaves no step, and a group's confirmed
// name position is stored with the group.
#include "stv/measuretools/staff_name_position_edits.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "stv/measuretools/staff_tool_handles.h"
#include "stv/measuretools/staff_tool_operations.h"
#include "stv/pagetools/custom_line_text_position.h"
#include "stv/pagetools/name_position_dialogs.h"
#include "support/graphics_state_guard.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/name_pos.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/options/bracket_name_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/view/selection_list.h"
#include "win32/windows.h"

namespace staff_name_position_edits_test {

namespace {

// The dialog step of the running test. Drive is registered as a plain function pointer, so a test
// changes what happens in the dialog by assigning a new lambda here before it calls an editor.
std::function<void(HWND)> g_driver;

void Drive(HWND dialog, int, void*)
{
    // With no lambda set, the dialog gets no input from here, so a test that opens one must first
    // assign a lambda that ends by sending IDOK or IDCANCEL.
    if (g_driver)
        g_driver(dialog);
}

// Counts the undo steps by asking for the transaction after 0, then for the one after that, until
// 0 comes back. Tests compare two counts, so steps that were there beforehand do not matter.
int32_t HistorySize()
{
    int32_t count = 0;
    for (uint32_t n = GetNextUndoTransactionNumber(0, 0); n != 0; n = GetNextUndoTransactionNumber(n, 0))
        ++count;
    return count;
}

}  // namespace

class NamePositionEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        keptUndoState = UndoRecordingState;
        document = NewDocument();
        ASSERT_GT(document, 0);
        // The staves and the name are saved with recording off so that they add no undo step.
        // Recording goes on only at the end of the set-up, and from then on whatever an editor
        // stores shows up in HistorySize.
        UndoRecordingState = kUndoRecordingDisabled;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        ASSERT_TRUE(AddStaffToScore(2, 0, -288));
        StaffSpec spec;
        spec.LoadStaff(1);
        spec.record.fullNameId = CreateStaffNameText("Flute", true);
        ASSERT_TRUE(spec.SaveStaff(1));
        UndoRecordingState = kUndoRecordingOn;
        StvSetModalDialogDriver(Drive, nullptr);
    }
    void TearDown() override
    {
        // The driver is taken out before anything else, so that dialogs opened by later tests are
        // not answered by this fixture. The kept recording state goes back last, once the document
        // is closed.
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        CloseDocument(int16_t(document));
        UndoRecordingState = keptUndoState;
    }
    int32_t document = 0;
    int32_t keptUndoState = 0;
};

TEST_F(NamePositionEdits, AConfirmedStaffNamePositionIsStoredAsOneUndoStep)
{
    const int32_t before = HistorySize();
    // The dialog is modal, so this lambda runs inside the EditStaffNamePosition call below. Both
    // fields have to be filled before IDOK is sent, as that message confirms the values.
    g_driver = [](HWND dialog) {
        SetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, -48, 0);
        SetDlgItemMeasurementLong(dialog, kTextPositionVertical, 6, 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    NAMEPOS position;
    // The first argument picks the name: false edits the position stored under kNamePosFull, true
    // the one under kNamePosAbbr.
    ASSERT_TRUE(EditStaffNamePosition(false, 1, position));
    EXPECT_TRUE(position.GetFlag3());
    EXPECT_EQ(HistorySize(), before + 1);
    NAMEPOS stored;
    ASSERT_TRUE(stored.Load(kNamePosFull, 1));
    int16_t h = 0, v = 0;
    stored.GetOffsets(&h, &v);
    EXPECT_EQ(h, -48);
    EXPECT_EQ(v, 6);
    EXPECT_TRUE(stored.GetFlag3());
    EXPECT_FALSE(NAMEPOS().Load(kNamePosAbbr, 1)) << "the other kind is left alone";

    ASSERT_TRUE(UndoLastTransaction());
    NAMEPOS undone;
    // Two outcomes count as undone: no record at all, or a record that is still there with its
    // in-use bit clear.
    EXPECT_FALSE(undone.Load(kNamePosFull, 1) && undone.GetFlag3()) << "undo takes the position back";
}

TEST_F(NamePositionEdits, ACancelledStaffNamePositionStoresNothingAndLeavesNoStep)
{
    const int32_t before = HistorySize();
    g_driver = [](HWND dialog) {
        // A value is typed before Cancel, so an editor that stored its fields regardless of the
        // answer would leave a record and a step behind.
        SetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 99, 0);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    NAMEPOS position;
    EXPECT_FALSE(EditStaffNamePosition(true, 2, position));
    EXPECT_EQ(HistorySize(), before);
    EXPECT_FALSE(NAMEPOS().Load(kNamePosAbbr, 2));
}

TEST_F(NamePositionEdits, AConfirmedGroupNamePositionIsStoredWithTheGroup)
{
    // The group itself is saved with recording off; otherwise its own save could be counted as the
    // step expected from the edit.
    UndoRecordingState = kUndoRecordingDisabled;
    GroupSpec group;
    group.startInst = 1;
    group.endInst = 2;
    ASSERT_TRUE(group.Save(1, kScoreIUList));
    UndoRecordingState = kUndoRecordingOn;
    const int32_t before = HistorySize();
    g_driver = [](HWND dialog) {
        SetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, -60, 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    ASSERT_TRUE(EditGroupNamePosition(1, true, group));
    EXPECT_EQ(HistorySize(), before + 1);
    GroupSpec stored;
    ASSERT_TRUE(stored.Load(1, kScoreIUList));
    EXPECT_EQ(stored.abrvNameXadj, -60);
    // Bit 14 marks the abbreviated name's position as the group's own and bit 13 does so for the
    // full name. Editing one must leave the other's bit clear.
    EXPECT_TRUE(stored.GetNameWordBit14());
    EXPECT_FALSE(stored.GetNameWordBit13());
}

TEST_F(NamePositionEdits, AHandlesNameMovesByTheChangeAtItsOwnScaleAndKeepsTheNewPosition)
{
    const GraphicsStateGuard keptGraphics;
    ScreenGraphicsContext.deviceResolutionX = 96;
    ScreenGraphicsContext.deviceResolutionY = 96;
    // The view is at 100 percent while the handle's name is at 50, so the two can be told apart:
    // moving by the view's scale would shift the point by 20 and 8 pixels instead of 10 and 4.
    GlobalGState.SetScale(100.0f, true, true);
    SELECTIONS handle;
    handle.itemKind = kAbbrevNameHandleKind2;
    handle.point = POINT{200, 100};
    NAMESTUFF name;
    name.staff = 1;
    name.scale = 50.0f;
    name.position.SetOffsets(12, 0);
    handle.SetAuxData(name);
    g_driver = [](HWND dialog) {
        char title[128] = "";
        GetWindowTextA(dialog, title, int(sizeof title));
        EXPECT_STREQ(title, "Abbreviated Staff Name Position");
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0), 12);
        SetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 72, 0);
        SetDlgItemMeasurementLong(dialog, kTextPositionVertical, 24, 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    ASSERT_TRUE(EditNamePositionOfHandle(handle));
    // 60 and 24 VVPU at half size: 10 and 4 pixels, the rise upwards.
    EXPECT_EQ(handle.point.x, 210);
    EXPECT_EQ(handle.point.y, 96);
    NAMESTUFF kept;
    ASSERT_TRUE(handle.CopyAuxDataTo(kept));
    int16_t h = 0, v = 0;
    kept.position.GetOffsets(&h, &v);
    EXPECT_EQ(h, 72);
    EXPECT_EQ(v, 24);
    EXPECT_TRUE(NAMEPOS().Load(kNamePosAbbr, 1));

    // The second edit is cancelled after a successful one. The handle must then stay at 210, where
    // the first edit put it, and not return to 200.
    g_driver = [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); };
    EXPECT_FALSE(EditNamePositionOfHandle(handle));
    EXPECT_EQ(handle.point.x, 210);
    SELECTIONS bare;
    bare.itemKind = kFullNameHandleKind;
    EXPECT_FALSE(EditNamePositionOfHandle(bare)) << "a handle without name data";
}

TEST_F(NamePositionEdits, AGroupHandleWithoutItsOwnPositionMovesFromTheDefault)
{
    const GraphicsStateGuard keptGraphics;
    ScreenGraphicsContext.deviceResolutionX = 96;
    ScreenGraphicsContext.deviceResolutionY = 96;
    GlobalGState.SetScale(100.0f, true, true);
    const GroupNamePos keptDefault = DefaultGroupFullNamePos;
    // The default is a global shared with other tests, so the old value is kept above and put back
    // once the edit has been checked.
    DefaultGroupFullNamePos.InitWith(-72, 0, 1, 1, true);
    UndoRecordingState = kUndoRecordingDisabled;
    GroupSpec group;
    group.startInst = 1;
    group.endInst = 2;
    group.fullNameXadj = 300;  // not its own: the default places the name
    ASSERT_TRUE(group.Save(4, kScoreIUList));
    UndoRecordingState = kUndoRecordingOn;
    SELECTIONS handle;
    handle.itemKind = kGroupHandleKind;
    // The handle names its group through keyLow, which has to match the number the group was saved
    // under.
    handle.keyLow = 4;
    handle.point = POINT{50, 80};
    GROUPAUXDATA aux;
    aux.scale = 100.0f;
    handle.SetAuxData(aux);
    g_driver = [](HWND dialog) {
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0), -72);
        SetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, -42, 0);
        SetDlgItemMeasurementLong(dialog, kTextPositionVertical, -9, 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    ASSERT_TRUE(EditGroupNamePositionOfHandle(handle));
    // At 96 dpi and full scale three VVPU make one pixel. From the default -72 to -42 is 30 VVPU,
    // so x goes from 50 to 60; counted from the unused 300 it would have moved left. The vertical
    // -9 is 3 pixels, and device y grows downwards, so 80 becomes 83.
    EXPECT_EQ(handle.point.x, 60) << "30 VVPU right of the default";
    EXPECT_EQ(handle.point.y, 83) << "9 VVPU down";
    GroupSpec stored;
    ASSERT_TRUE(stored.Load(4, kScoreIUList));
    EXPECT_TRUE(stored.GetNameWordBit13());
    EXPECT_EQ(stored.fullNameXadj, -42);
    DefaultGroupFullNamePos = keptDefault;

    SELECTIONS bracketEnd = handle;
    bracketEnd.staffWord = 1;
    EXPECT_FALSE(EditGroupNamePositionOfHandle(bracketEnd)) << "a bracket end has no name to place";
}

}  // namespace staff_name_position_edits_test
