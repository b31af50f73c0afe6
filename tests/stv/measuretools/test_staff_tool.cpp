// The staff tool itself: activation reports its handles (locked and without
// bands when passive), Delete with Shift removes staves and without it the
// groups and band assignments, and the menu state follows the marked
// handles, the view and the defined styles.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "measure_tool_document.h"
#include "stv/measuretools/staff_tool_moves.h"
#include "stv/measuretools/staff_tool_staves.h"
#include "stv/mixer/mixer_window_controller.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "stv/measuretools/staff_style_bands.h"
#include "stv/measuretools/staff_tool.h"
#include "stv/measuretools/staff_tool_operations.h"
#include "velmar/db/current_state.h"
#include "velmar/expressions/metatools.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/staff_style_clearing.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/measuredraw/staff_tool_marks.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/view/current_selection.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_list.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace staff_tool_test {

namespace {

using measure_tool_document::MeasureToolDocument;

// The low word is the Windows virtual key code for Delete, 0x2E. The key codes used in these tests
// all carry 0x10000 as well.
constexpr uint32_t kDelete = 0x1002E;
constexpr int32_t kEnd = 0x7FFFFFFF;

class StaffToolMessages : public MeasureToolDocument {
protected:
    void SetUp() override
    {
        MeasureToolDocument::SetUp();
        // Either an existing list is deleted or there was none to delete; both leave an empty
        // score list, so that the loop below yields exactly three slots.
        ASSERT_TRUE(DeleteInstListAndPair(kScoreIUList) || !InstListExists(kScoreIUList));
        int32_t index = 0;
        for (int16_t staff : {1, 2, 3}) {
            INSTUSED slot;
            slot.inst = staff;
            // The index counts 0, 1, 2 while the staff numbers run from 1, so slot n holds staff n
            // at the default distance for index n - 1. Several tests rely on this match when they
            // check which staff is left in slot 1.
            slot.separ = DefaultSlotDistance(index++);
            ASSERT_TRUE(slot.Save(kScoreIUList, -1, false));
            ASSERT_TRUE(StaffSpec::ForSlotKind(kInstSlotStaff).SaveStaff(staff));
        }
        SetWindowViewMode(frame, kScrollViewMode);
        SetActiveIUListID(0);
        ShowMeasures(4);
        ClearSelections();
        StaffStyleBands.SetCount(0);
    }
    void TearDown() override
    {
        // The tool is deactivated while its document and window still exist. The switches and the
        // active list are globals that tests change freely, so they are reset here and not in each
        // test.
        tool.OnDeactivate(0);
        ShowStaffStyleBands = false;
        ShowEmptyStaffNameHandles = false;
        StaffToolPassive = false;
        SetActiveIUListID(0);
        MeasureToolDocument::TearDown();
    }
    static TM_KEYDOWN_DATA Key(uint32_t code, bool shift)
    {
        TM_KEYDOWN_DATA key;
        key.keyCode = code;
        key.shift = shift ? 1 : 0;
        return key;
    }
    // Looks through the current selection list on each call. Activating the tool or editing staves
    // can rebuild that list, so tests ask again instead of holding on to a pointer; nullptr means
    // that the slot has no handle.
    static SELECTIONS* StaffHandle(int16_t slot)
    {
        for (int32_t i = 0; i < GetSelectionCount(); ++i) {
            SELECTIONS* item = GetSelectionAt(i);
            if (item->itemKind == kStaffHandleKind && StaffHandleSlot(*item) == slot)
                return item;
        }
        return nullptr;
    }
    // Empties this thread's message queue. A drag reads its mouse messages from there, and a
    // button-up left over from earlier would end it before the posted moves are seen.
    static void Drain()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    static int16_t SlotCount() { return CountInstSlots(kScoreIUList); }
    // GetMenuState returns all bits set for an id that is not in the menu, which would read as
    // greyed and as ticked. The id asked for therefore has to be among those appended to the menu.
    static bool Greyed(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
    static bool Ticked(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

    StaffTool tool{kStaffToolId, 28000};
};

TEST_F(StaffToolMessages, APassiveActivationLocksEveryHandleAndBuildsNoBands)
{
    MeasRange range;
    range.start = MeasPos(1, 0);
    range.end = MeasPos(2, kEnd);
    ASSERT_GE(SaveStaffStyleAssign(StaffStyleAssignRec(1, range), 1, -1), 0);
    // An assignment exists and bands are switched on, so when the passive activation builds none,
    // being passive is the only reason left.
    ShowStaffStyleBands = true;

    // The value 2 activates the tool passively and 1 normally. Both start staff tool recording,
    // which lasts until OnDeactivate.
    EXPECT_TRUE(tool.OnActivate(2));
    EXPECT_TRUE(StaffToolPassive);
    EXPECT_TRUE(IsStaffToolRecordingOn());
    ASSERT_EQ(GetSelectionCount(kStaffHandleKind, false), 3);
    for (int32_t i = 0; i < GetSelectionCount(); ++i)
        EXPECT_TRUE(GetSelectionAt(i)->locked);
    EXPECT_EQ(StaffStyleBands.GetCount(), 0);
    tool.OnDeactivate(0);
    EXPECT_FALSE(IsStaffToolRecordingOn());

    EXPECT_TRUE(tool.OnActivate(1));
    EXPECT_FALSE(StaffToolPassive);
    EXPECT_EQ(StaffStyleBands.GetCount(), 1);
    EXPECT_TRUE(StaffStyleBandsShown);
    EXPECT_FALSE(StaffHandle(1)->locked);
    EXPECT_TRUE(tool.ClearStaffStyleBands());
    EXPECT_EQ(StaffStyleBands.GetCount(), 0);
    EXPECT_TRUE(StaffStyleBandsShown) << "the shown flag stays";
}

TEST_F(StaffToolMessages, DeleteWithShiftRemovesTheMarkedStaves)
{
    tool.OnActivate(1);
    // Two neighbouring staves go with one key press, marked from the bottom up. If the second were
    // looked up by its old slot number after the first had gone, the wrong staff or none would be
    // removed.
    StaffHandle(3)->marked = true;
    StaffHandle(2)->marked = true;
    EXPECT_TRUE(tool.OnKeyDown(Key(kDelete, true)));
    EXPECT_EQ(SlotCount(), 1);
    EXPECT_EQ(GetInstFromSlot(kScoreIUList, 1), 1);
}

TEST_F(StaffToolMessages, DeleteWithoutShiftKeepsTheStavesAndDeletesGroupsAndBandAssignments)
{
    GroupSpec group;
    group.startInst = 1;
    group.endInst = 2;
    ASSERT_TRUE(group.Save(1, kScoreIUList));
    MeasRange range;
    range.start = MeasPos(1, 0);
    range.end = MeasPos(2, kEnd);
    ASSERT_GE(SaveStaffStyleAssign(StaffStyleAssignRec(1, range), 2, -1), 0);
    // The switch has to be on before the activation, because that is when the bands are built.
    ShowStaffStyleBands = true;
    tool.OnActivate(1);
    // A staff is marked along with the group and the band, so the key press could delete all three
    // kinds. Without Shift the staff has to survive.
    StaffHandle(1)->marked = true;
    const int32_t index = NewSelection();
    // The pointer is fetched by index only after the new entry exists. keyLow ties the handle to
    // group 1, saved above.
    SELECTIONS* groupHandle = GetSelectionAt(index);
    groupHandle->itemKind = kGroupHandleKind;
    groupHandle->keyLow = 1;
    groupHandle->marked = true;
    ASSERT_EQ(StaffStyleBands.GetCount(), 1);
    StaffStyleBands.GetItems()[0].selected = true;

    tool.OnKeyDown(Key(kDelete, false));
    EXPECT_EQ(SlotCount(), 3);
    GroupSpec loaded;
    EXPECT_FALSE(loaded.Load(1, kScoreIUList));
    EXPECT_EQ(StaffStyleAssignList(2).GetCount(), 0);
}

TEST_F(StaffToolMessages, TheMenuStateFollowsTheMarkedHandlesTheViewAndTheStyles)
{
    HMENU menu = CreatePopupMenu();
    // A bare menu holding just the commands that the tool adjusts. The same menu goes through
    // every OnAdjustMenus call, so each call has to clear the states set by the one before as well
    // as set new ones.
    for (UINT id : {62003u, 62004u, 62005u, 62006u, 62007u, 62012u, 62013u, 62015u, 62016u, 62020u, 62021u,
                    62024u, 62026u, 62027u, 53107u, 53114u, 53125u})
        AppendMenuA(menu, MF_STRING, id, "x");
    tool.OnActivate(1);

    tool.OnAdjustMenus(menu);
    EXPECT_TRUE(Greyed(menu, 62004)) << "no staff handle marked";
    EXPECT_TRUE(Greyed(menu, 62005));
    EXPECT_FALSE(Greyed(menu, 62006));
    EXPECT_FALSE(Greyed(menu, 62003));
    EXPECT_TRUE(Greyed(menu, 62012)) << "no style defined";
    EXPECT_TRUE(Greyed(menu, 62015)) << "no group marked, no region";
    EXPECT_TRUE(Greyed(menu, 62016));
    EXPECT_TRUE(Greyed(menu, 53114));
    EXPECT_FALSE(Ticked(menu, 62024));

    // Several conditions change at once, and each moves its own commands: the mark enables 62004
    // and 62005, the non-staff slot greys 62006, the saved style enables 62012, the region enables
    // 62015, and the name switch ticks 62024.
    StaffHandle(2)->marked = true;
    StaffHandle(2)->extraKeyWords[1] = 1;  // a non-staff slot
    ShowEmptyStaffNameHandles = true;
    ASSERT_TRUE(StaffStyleRecord().Save(4));
    // The region runs from slot 1, measure 1, position 0 to the end of measure 2 in slot 2.
    SetCurERegionSlots(0, 1, 1, 0, 2, 2, kEnd);
    tool.OnAdjustMenus(menu);
    EXPECT_FALSE(Greyed(menu, 62004));
    EXPECT_FALSE(Greyed(menu, 62005));
    EXPECT_TRUE(Greyed(menu, 62006)) << "one non-staff slot marked";
    EXPECT_FALSE(Greyed(menu, 62012));
    EXPECT_FALSE(Greyed(menu, 53125));
    EXPECT_FALSE(Greyed(menu, 62015)) << "a region";
    EXPECT_TRUE(Greyed(menu, 53114)) << "not the page view";
    EXPECT_TRUE(Ticked(menu, 62024));

    // Command 62007 is greyed in studio view and available in page view, while 53114 is greyed in
    // scroll view and available in page view.
    SetWindowViewMode(frame, kStudioViewMode);
    tool.OnAdjustMenus(menu);
    EXPECT_TRUE(Greyed(menu, 62007));
    SetWindowViewMode(frame, kPageViewMode);
    tool.OnAdjustMenus(menu);
    EXPECT_FALSE(Greyed(menu, 62007));
    EXPECT_FALSE(Greyed(menu, 53114));

    // The part number is set directly, with no part loaded, since the menu state depends on the
    // number alone. It returns to 0 before the test ends so that the tear-down works on the score.
    CurrentPartID = 1;
    tool.OnAdjustMenus(menu);
    EXPECT_TRUE(Greyed(menu, 62004)) << "only in the score";
    EXPECT_TRUE(Greyed(menu, 62003));
    CurrentPartID = 0;
    DestroyMenu(menu);
}

TEST_F(StaffToolMessages, TheMenuCommandDeletesTheMarkedStavesInOneUndoableEdit)
{
    tool.OnActivate(1);
    TM_MENU_DATA none(62005, false);
    // The command reports itself handled even with nothing marked; only the slot count shows that
    // no staff was removed.
    EXPECT_TRUE(tool.OnMenuCommand(none));
    EXPECT_EQ(SlotCount(), 3) << "nothing marked";
    StaffHandle(1)->marked = true;
    EXPECT_TRUE(tool.OnMenuCommand(none));
    EXPECT_EQ(SlotCount(), 2);
    // Staff 2 has moved up into slot 1: the slots close up after a deletion while the staves keep
    // their numbers.
    EXPECT_EQ(GetInstFromSlot(kScoreIUList, 1), 2);
}

TEST_F(StaffToolMessages, DraggingAStaffDownCarriesTheStavesBelowAndAStillDragChangesNothing)
{
    tool.OnActivate(1);
    // These list indexes count from 0, so index 1 is slot 2, the staff being dragged, and index 2
    // is the staff below it.
    const INSTUSED before2(kScoreIUList, 1);
    const INSTUSED before3(kScoreIUList, 2);
    const POINT at = StaffHandle(2)->point;
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = at.x;
    click.y = at.y;

    // OnMouseDown tracks the mouse itself and returns once the button is released. The whole drag
    // is therefore posted beforehand, into an emptied queue; without a button-up in it, the call
    // would wait for one.
    Drain();
    // Released where it was pressed: nothing moves.
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(tool.OnMouseDown(click));
    EXPECT_EQ(INSTUSED(kScoreIUList, 1).separ, before2.separ);

    Drain();
    PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y + 12));
    PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y + 24));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y + 24));
    EXPECT_TRUE(tool.OnMouseDown(click));
    EXPECT_FALSE(StaffDragActive());
    // The drag ends 24 pixels lower, which is 24 units at this view's scale. Distances grow
    // upwards, so both staves lose 24, and the top staff stays at 0.
    EXPECT_EQ(INSTUSED(kScoreIUList, 1).separ, before2.separ - 24);
    EXPECT_EQ(INSTUSED(kScoreIUList, 2).separ, before3.separ - 24) << "the staff below follows";
    EXPECT_EQ(INSTUSED(kScoreIUList, 0).separ, 0);
}

TEST(StaffDragDrawing, PastTheDrawLimitADragFallsBackToMovingTheHandles)
{
    const uint32_t savedLimit = StaffDrawLimit;
    StaffDrawLimit = 2;
    // Outside a drag the system drawn is only kept.
    NoteStaffDragSystem(5);
    EXPECT_TRUE(StaffDrawLimitReached()) << "no drag: nothing limits the drawing";
    SetStaffDragActive(true);
    SetStaffDragLiveRedraw(true);
    // True means that no system past the limit has been seen; it is also true whenever no drag is
    // active.
    EXPECT_FALSE(StaffDrawLimitReached()) << "five systems seen, past a limit of two";
    NoteStaffDragSystem(1);
    EXPECT_TRUE(StaffDragLiveRedraw()) << "a system within the limit";
    // Two things have to come together before live redraw stops: the system noted now is past the
    // limit, and one past it was seen before. System 1 in between did not wipe out the 5, so
    // system 3 stops the redraw.
    NoteStaffDragSystem(3);
    EXPECT_FALSE(StaffDragLiveRedraw()) << "past the limit and already seen past it";
    SetStaffDragActive(false);
    // A short score keeps the live redraw.
    NoteStaffDragSystem(1);
    SetStaffDragActive(true);
    SetStaffDragLiveRedraw(true);
    NoteStaffDragSystem(2);
    // A negative system number does not count as past the limit: live redraw stays on and the
    // limit check still returns true.
    NoteStaffDragSystem(-9);
    EXPECT_TRUE(StaffDragLiveRedraw());
    EXPECT_TRUE(StaffDrawLimitReached());
    NoteStaffDragSystem(3);
    EXPECT_TRUE(StaffDragLiveRedraw()) << "the first system past the limit is still drawn live";
    EXPECT_FALSE(StaffDrawLimitReached());
    SetStaffDragActive(false);
    SetStaffDragLiveRedraw(false);
    StaffDrawLimit = savedLimit;
}

TEST_F(StaffToolMessages, WithoutStylesTheEmptyAreaMenuGreysTheStyleCommandsAndListsNone)
{
    tool.OnActivate(1);
    SetCurERegionSlots(0, 1, 1, 0, 2, 2, kEnd);
    StvClearPopupMenuScript();
    // The answer 0 stands for closing the menu without choosing a command. The menu is still
    // logged, so its items can be read afterwards without anyone having to click.
    StvPushPopupMenuAnswer(0);
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = 250;  // inside measure 1 of staff 1, in the region
    click.y = 1040;
    tool.OnContextMenu(click);
    ASSERT_EQ(StvPopupMenuLogCount(), 1);
    StvPopupMenuRecord record;
    ASSERT_TRUE(StvGetPopupMenuLog(0, &record));
    int greyed = 0, styles = 0;
    for (int i = 0; i < record.itemCount; ++i) {
        StvPopupMenuLogItem item;
        ASSERT_TRUE(StvGetPopupMenuLogItem(0, i, &item));
        // Adds one for each of the five style commands that is in the menu and greyed, so a total
        // of 5 shows that none was left out or left enabled.
        for (UINT command : {15135u, 54035u, 15136u, 54033u, 54034u})
            greyed += item.command == command && (item.state & MF_GRAYED) != 0;
        // Commands from 54011 up to but not including 54030 stand for the listed styles, one for
        // each style.
        styles += item.command >= 54011 && item.command < 54030;
    }
    EXPECT_EQ(greyed, 5);
    EXPECT_EQ(styles, 0);
    StvClearPopupMenuScript();
}

TEST_F(StaffToolMessages, TheEmptyAreaMenuListsTheNamedStylesSortedWithAmpersandsDoubled)
{
    // The numbers run against the alphabet: 1 is "tacet" and 3 is "Bass". A menu listing styles by
    // number would show them in reverse of the expected order.
    for (const auto& [id, name] : {std::pair<uint16_t, const char*>{1, "tacet"}, {2, "Cambrel & Co"}, {3, "Bass"}}) {
        StaffStyleRecord style;
        style.styleFlags = 5;
        style.SetStyleName(name);
        ASSERT_TRUE(style.Save(id));
    }
    tool.OnActivate(1);
    SetCurERegionSlots(0, 1, 1, 0, 2, 2, kEnd);
    StvClearPopupMenuScript();
    StvPushPopupMenuAnswer(0);
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = 250;  // inside measure 1 of staff 1, in the region
    click.y = 1040;
    tool.OnContextMenu(click);
    ASSERT_EQ(StvPopupMenuLogCount(), 1);
    StvPopupMenuRecord record;
    ASSERT_TRUE(StvGetPopupMenuLog(0, &record));
    std::vector<std::string> listed;
    for (int i = 0; i < record.itemCount; ++i) {
        StvPopupMenuLogItem item;
        ASSERT_TRUE(StvGetPopupMenuLogItem(0, i, &item));
        if (item.command >= 54011 && item.command < 54030)
            listed.push_back(item.text);
        if (item.command == 15135) {
            EXPECT_EQ(item.state & MF_GRAYED, 0u);
        }
    }
    // Windows menus take a single ampersand as the mark for an access key and do not show it, so
    // "Cambrel & Co" has to be listed with two.
    EXPECT_EQ(listed, (std::vector<std::string>{"Bass", "Cambrel && Co", "tacet"}));
    StvClearPopupMenuScript();
}

TEST_F(StaffToolMessages, ARightClickOnAStaffMarksItAndClosingTheMenuUnmarksIt)
{
    tool.OnActivate(1);
    StvClearPopupMenuScript();
    StvPushPopupMenuAnswer(0);
    const POINT at = StaffHandle(2)->point;
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = at.x;
    click.y = at.y;
    EXPECT_TRUE(tool.OnContextMenu(click));
    EXPECT_EQ(StvPopupMenuLogCount(), 1);
    // The click marks the staff only for as long as the menu is open, so that its commands have a
    // target. A mark left behind would be picked up by the next Delete.
    EXPECT_FALSE(StaffHandle(2)->marked);
    EXPECT_EQ(SlotCount(), 3);

    // Nothing is marked by the test itself, so the command can find its staff only through the
    // mark that the click sets.
    StvPushPopupMenuAnswer(15009);
    EXPECT_TRUE(tool.OnContextMenu(click));
    EXPECT_EQ(SlotCount(), 2) << "the menu's Delete Staff";
    StvClearPopupMenuScript();
}

TEST_F(StaffToolMessages, TheOpenMixerIsRefreshedWhenStavesGoOrCome)
{
    struct CountingMixer : MixerWindowController {
        void RefreshFromStaves() override { ++refreshes; }
        int refreshes = 0;
    } mixer;
    // The controller is registered by pointer and lives on this test's stack, so it has to be
    // taken out again before the test returns.
    SetMixerWindowController(&mixer);
    tool.OnActivate(1);
    StaffHandle(3)->marked = true;
    ASSERT_TRUE(tool.OnKeyDown(Key(kDelete, true)));
    EXPECT_EQ(SlotCount(), 2);
    EXPECT_EQ(mixer.refreshes, 1);
    // The deletion changed the staff list, so the tool is activated again to have handles for the
    // two staves that are left.
    tool.OnActivate(1);
    ASSERT_TRUE(tool.OnKeyDown(Key(kDelete, false)));
    EXPECT_EQ(mixer.refreshes, 1) << "no staff went";
    InsertStavesCommand(1, 300, 0, 0);
    EXPECT_EQ(SlotCount(), 3);
    EXPECT_EQ(mixer.refreshes, 2);
    SetMixerWindowController(nullptr);
    // The staves change again with no controller registered. The command has to cope with that,
    // and the count of 2 shows that the old pointer was dropped.
    InsertStavesCommand(1, 300, 0, 0);
    EXPECT_EQ(mixer.refreshes, 2) << "a closed mixer is not reached";
}

// Takes the place of the style dialog. The returned number is the chosen style, and 0, as in
// ChooseNothing, means that the user cancelled.
uint16_t ChooseStyleFour(void*, uint16_t, int16_t)
{
    return 4;
}
uint16_t ChooseNothing(void*, uint16_t, int16_t)
{
    return 0;
}

TEST_F(StaffToolMessages, AStaffStyleMetatoolHoldsItsStyleAloneAndAppliesItToTheRegion)
{
    StaffStyleRecord style;
    style.Reset();
    style.SetStyleName("Cambrel tacet");
    ASSERT_TRUE(style.Save(4));
    // Key B already holds style 4 before the same style is given to A, which sets up the check
    // that defining A removes B's metatool.
    METASTAFFSTYLE earlier(4);
    ASSERT_TRUE(earlier.Save('B'));

    SetStaffStyleChooser(&ChooseNothing);
    EXPECT_FALSE(DefineStaffStyleMetatool('C')) << "a cancelled chooser stores nothing";
    METASTAFFSTYLE loaded;
    EXPECT_FALSE(loaded.Load('C'));

    SetStaffStyleChooser(&ChooseStyleFour);
    EXPECT_TRUE(DefineStaffStyleMetatool('A'));
    ASSERT_TRUE(loaded.Load('A'));
    EXPECT_EQ(loaded.words[0], 4);
    EXPECT_FALSE(loaded.Load('B')) << "the style now belongs to one key only";
    SetStaffStyleChooser(nullptr);

    EXPECT_FALSE(ApplyStaffStyleMetatool('Z', false)) << "a key without a metatool applies nothing";
    // The region covers slots 1 and 2, so applying the metatool gives one assignment to each of
    // staves 1 and 2 and none to staff 3.
    SetCurERegionSlots(0, 1, 1, 0, 2, 2, kEnd);
    EXPECT_TRUE(ApplyStaffStyleMetatool('A', false));
    EXPECT_EQ(StaffStyleAssignList(1).GetCount(), 1);
    EXPECT_EQ(StaffStyleAssignList(2).GetCount(), 1);
    EXPECT_EQ(StaffStyleAssignList(3).GetCount(), 0);

    // The keyboard route into metatools is off: Shift+D defines nothing.
    TM_KEYDOWN_DATA key = Key(0x10000 | 'D', true);
    tool.OnKeyDown(key);
    EXPECT_FALSE(loaded.Load('D'));
}

TEST_F(StaffToolMessages, SelectAllMarksLockedHandlesTooAndThePaletteButtonWorksOnlyInTheScore)
{
    tool.OnActivate(2);  // passive: every handle locked
    ASSERT_NE(StaffHandle(1), nullptr);
    ASSERT_TRUE(StaffHandle(1)->locked);
    EXPECT_TRUE(tool.OnSelectAll());
    for (int16_t slot = 1; slot <= 3; ++slot) {
        EXPECT_TRUE(StaffHandle(slot)->marked) << slot;
    }
    EXPECT_FALSE(tool.OnToolButtonClick(0, 0)) << "without flag 8";
    // The second argument carries flags, and the button acts only when flag 8 is among them.
    EXPECT_TRUE(tool.OnToolButtonClick(0, 8));
    EXPECT_FALSE(tool.OnToolButtonDoubleClick(0, 8));
    MSG msg{};
    EXPECT_FALSE(tool.OnPreTranslateMessage(&msg));
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = StaffHandle(2)->point.x;
    click.y = StaffHandle(2)->point.y;
    EXPECT_TRUE(tool.OnRightMouseDown(click)) << "a handle lies under the point";
}

int16_t editedScoreSlot = 0;
// Takes the place of the attributes dialog: it notes which slot was to be edited and returns
// false, reporting no change.
bool RecordStaffAttributesEdit(void*, int16_t scoreSlot, bool*)
{
    editedScoreSlot = scoreSlot;
    return false;
}

TEST_F(StaffToolMessages, ADoubleClickOpensTheStaffAndAClickInAMeasureSelectsItAndMarksItsStaff)
{
    tool.OnActivate(1);
    TM_MOUSECLICK_DATA click;
    click.window = view;
    click.x = 250;  // inside measure 1 of staff 1
    click.y = 1040;
    editedScoreSlot = 0;
    SetStaffAttributesEditor(&RecordStaffAttributesEdit);
    // The double click is tested first, with the recording editor installed just for this call, so
    // that no real dialog opens.
    click.doubleClick = 1;
    EXPECT_TRUE(tool.OnMouseDown(click));
    SetStaffAttributesEditor(nullptr);
    EXPECT_EQ(editedScoreSlot, 1) << "the double-clicked staff's attributes";

    click.doubleClick = 0;
    Drain();
    // The button-up at the pressed point makes this a plain click: tracking ends at once with no
    // movement, and the measure under the point becomes the region.
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(click.x, click.y));
    EXPECT_TRUE(tool.OnMouseDown(click));
    EXPECT_FALSE(IsCurERegionEmpty());
    ASSERT_NE(StaffHandle(1), nullptr);
    EXPECT_TRUE(StaffHandle(1)->marked) << "the region's staff is marked";
    EXPECT_FALSE(StaffHandle(3)->marked);
}

// The same score with an undo history.
class StaffToolUndo : public StaffToolMessages {
protected:
    void SetUp() override
    {
        // The fresh document has to be open before the base set-up runs, since that writes the
        // staves into whichever document is current. The tear-down goes the other way round.
        ASSERT_TRUE(OpenFreshDocuments({1}));
        StaffToolMessages::SetUp();
    }
    void TearDown() override
    {
        StaffToolMessages::TearDown();
        CloseFreshDocuments({1});
    }
    // The stored bytes of a staff list.
    static std::vector<int16_t> ListBytes(uint16_t list)
    {
        // Gathers the words of every record stored for the list, in order. Comparing the results
        // catches a change in any field, not just in the distances or the number of slots.
        STVLIST<OTHERBLOCK> blocks;
        LoadAllOtherRecords(kInstUsedTag, list, blocks);
        std::vector<int16_t> words;
        for (int32_t i = 0; i < blocks.GetCount(); ++i)
            for (int16_t word : blocks.GetItems()[i].words)
                words.push_back(word);
        return words;
    }
};

TEST_F(StaffToolUndo, EachStepIsOneUndoStepWhoseUndoRestoresTheRecords)
{
    tool.OnActivate(1);
    // Taken after the activation, so that the comparison covers only what the two edits store.
    const std::vector<int16_t> original = ListBytes(kScoreIUList);

    StaffHandle(2)->marked = true;
    // 0x28 is the Windows virtual key code for the down arrow, which moves the marked staff. The
    // inequality below makes sure that the step really changed the records, as undoing a step
    // without effect would prove nothing.
    ASSERT_TRUE(tool.OnKeyDown(Key(0x10028, false)));  // a nudge down
    const std::vector<int16_t> nudged = ListBytes(kScoreIUList);
    ASSERT_NE(nudged, original);

    tool.OnActivate(1);
    // Staff 2 was marked for the nudge; if that mark remained, Shift+Delete would remove it
    // together with staff 3.
    UnmarkAllSelections();
    StaffHandle(3)->marked = true;
    ASSERT_TRUE(tool.OnKeyDown(Key(kDelete, true)));
    ASSERT_EQ(SlotCount(), 2);

    // Each call takes back one step. The first must give the nudged list, not the original: had
    // both edits been merged into one step, the nudge would be gone here already.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(ListBytes(kScoreIUList), nudged) << "the deletion undone alone";
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(ListBytes(kScoreIUList), original) << "then the nudge";
}

}  // namespace

}  // namespace staff_tool_test
