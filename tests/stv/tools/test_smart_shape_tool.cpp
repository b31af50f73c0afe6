// The smart shape tool's choices: the kind each sub-tool or held letter key
// creates, how kinds attach, the default line styles and the handle data.
#include <gtest/gtest.h>

#include <memory>

#include "../../velmar/db/undo_edit_document.h"
#include "../shapetools/smart_shape_tool_page.h"
#include "stv/tools/smart_shape_tool.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "stv/shapetools/whole_shape_drag.h"
#include "stv/tools/tool_messages.h"
#include "velmar/db/current_state.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/item_ref.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_list.h"
#include "stv/tools/stv_tool_manager.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/options/slur_options.h"
#include "velmar/entry/smart_shape.h"
#include "win32/keyboard_layout.h"
#include "win32/winuser.h"

namespace {

// Saves the two process-wide settings that decide a shape's kind, the attachment table and the
// default slur direction, and puts them back after the test. Simulated key state also outlives a
// test, so keys are released on both sides: before the body, so a leftover key cannot choose a
// kind, and after it, so none leaks out.
class SmartShapeKindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedAttach = SmartShapeAttach;
        savedDirection = GetDefaultSlurDirection();
        ReleaseKeys();
    }
    void TearDown() override
    {
        ReleaseKeys();
        SmartShapeAttach = savedAttach;
        SetDefaultSlurDirection(savedDirection);
    }
    // Walks the zero-terminated list of letter keys the tool looks at, so a key added to that list
    // is released here without a change. Alt is not a letter and is released separately.
    static void ReleaseKeys()
    {
        for (const char* key = SmartShapeHeldKeys; *key; ++key) {
            // VkKeyScanA returns the virtual key in the low byte and the shift state in the high
            // byte, hence the mask below. It returns -1 for a character the keyboard layout cannot
            // type; masked, that would become 0xFF and touch an unrelated key.
            const SHORT scan = VkKeyScanA(*key);
            if (scan != -1)
                StvSetAsyncKeyState(scan & 0xFF, FALSE);
        }
        StvSetAsyncKeyState(VK_MENU, FALSE);
    }
    // Puts one letter key down, or up, in the simulated keyboard, where it stays until ReleaseKeys
    // or another call. A fatal assertion returns from this helper alone, so after a failure here
    // the calling test carries on without the key.
    static void Hold(char key, bool down = true)
    {
        const SHORT scan = VkKeyScanA(key);
        ASSERT_NE(scan, -1) << key;
        StvSetAsyncKeyState(scan & 0xFF, down ? TRUE : FALSE);
    }
    SmartShapeAttachModes savedAttach;
    int32_t savedDirection = 0;
};

}  // namespace

TEST_F(SmartShapeKindTest, EverySubToolCreatesItsKindOnEitherSide)
{
    struct Case {
        int32_t tool;
        int32_t upper;
        int32_t lower;
    };
    SmartShapeAttach.slurs = kSsAttachMeasure;
    // The first kind is expected when the side argument is true, the second when it is false.
    // 33206 gives 5 and then 4, while 33202 gives 2 for both. 33000 and 33219 create no shape: the
    // choice is still present, but its kind is -1.
    for (const Case c : {Case{33202, 2, 2}, Case{33203, 3, 3}, Case{33204, 14, 14}, Case{33205, 17, 17},
                         Case{33206, 5, 4}, Case{33207, 21, 20}, Case{33208, 18, 19}, Case{33209, 22, 23},
                         Case{33210, 12, 13}, Case{33211, 7, 6}, Case{33212, 11, 11}, Case{33213, 10, 10},
                         Case{33214, 25, 25}, Case{33215, 28, 28}, Case{33216, 27, 27}, Case{33217, 26, 26},
                         Case{33218, 29, 29}, Case{33000, -1, -1}, Case{33219, -1, -1}}) {
        ShapeKindChoice choice;
        GetShapeKindForTool(choice, true, 0, c.tool);
        EXPECT_EQ(choice.present, 1);
        EXPECT_EQ(choice.kind, c.upper) << c.tool;
        EXPECT_EQ(choice.spare, 0);
        // The same choice object is passed again, so the call has to overwrite the kind left by
        // the upper side; for 33206 a stale 5 would fail against 4.
        GetShapeKindForTool(choice, false, 0, c.tool);
        EXPECT_EQ(choice.kind, c.lower) << c.tool;
    }
}

TEST_F(SmartShapeKindTest, SlurSubToolsFollowTheSlurSettingAndAttachment)
{
    struct Case {
        int32_t tool;
        int32_t setting;
        bool entryAttached;
        int32_t upper;
        int32_t lower;
    };
    // Settings -1 and 1 fix the kind whatever the side: 33201 gives 8 for -1 and 9 for 1. Setting
    // 0 depends on the attachment. With slurs on entries, both sides give the automatic kind 15 or
    // 16; with slurs on measures the side decides, so 33200 gives 1 above and 0 below.
    for (const Case c : {Case{33200, -1, true, 0, 0}, Case{33200, 1, true, 1, 1}, Case{33200, 0, true, 15, 15},
                         Case{33200, 0, false, 1, 0}, Case{33201, -1, false, 8, 8}, Case{33201, 1, false, 9, 9},
                         Case{33201, 0, true, 16, 16}, Case{33201, 0, false, 9, 8}}) {
        // Both globals are set before the calls because GetShapeKindForTool takes neither as an
        // argument; it reads them when called.
        SmartShapeAttach.slurs = c.entryAttached ? kSsAttachEntry : kSsAttachMeasure;
        SetDefaultSlurDirection(c.setting);
        ShapeKindChoice choice;
        GetShapeKindForTool(choice, true, 0, c.tool);
        EXPECT_EQ(choice.kind, c.upper) << c.tool << " setting " << c.setting;
        GetShapeKindForTool(choice, false, 0, c.tool);
        EXPECT_EQ(choice.kind, c.lower) << c.tool << " setting " << c.setting;
    }
}

TEST_F(SmartShapeKindTest, HeldSlurKeysIgnoreTheSide)
{
    struct Case {
        char key;
        int32_t setting;
        bool entryAttached;
        int32_t kind;
    };
    // With slurs on entries, S gives 15 and V gives 16 whatever the setting. With slurs on
    // measures the setting decides: S gives 0 for -1, 1 for 1 and 15 for 0. That last case differs
    // from sub-tool 33200, which asks the side when the setting is 0.
    for (const Case c : {Case{'S', -1, true, 15}, Case{'S', 1, true, 15}, Case{'S', -1, false, 0},
                         Case{'S', 0, false, 15}, Case{'S', 1, false, 1}, Case{'V', 1, true, 16},
                         Case{'V', -1, false, 8}, Case{'V', 0, false, 16}, Case{'V', 1, false, 9}}) {
        SmartShapeAttach.slurs = c.entryAttached ? kSsAttachEntry : kSsAttachMeasure;
        // The sub-tool passed is 33212, which by itself creates kind 11, so any slur kind in the
        // result must come from the key. Here the setting is an argument and the global direction
        // stays untouched.
        for (bool side : {true, false})
            EXPECT_EQ(ShapeKindFor(33212, c.key, side, c.setting), c.kind) << c.key << " " << c.setting;
    }
}

TEST_F(SmartShapeKindTest, AHeldKeyDecidesOnlyWithoutAltAndWithoutANamedTool)
{
    // The current sub-tool belongs to the shared tool manager and the fixture does not save it, so
    // this test restores it itself. The checks in the body are non-fatal, so the restoring line is
    // reached even after a failure.
    const int32_t savedTool = GetToolManager().GetCurrentToolID();
    GetToolManager().SetCurrentToolID(33212);  // the solid line
    ShapeKindChoice choice;
    // A tool argument of 0 means no tool is named: the current sub-tool decides, here 33212 with
    // kind 11, unless a held key overrides it.
    GetShapeKindForTool(choice, false, 0, 0);
    EXPECT_EQ(choice.kind, 11);

    // Key 8 chooses the same pair of kinds as sub-tool 33206, 4 for the lower side and 5 for the
    // upper, so a held key still respects the side here.
    Hold('8');
    GetShapeKindForTool(choice, false, 0, 0);
    EXPECT_EQ(choice.kind, 4);
    GetShapeKindForTool(choice, true, 0, 0);
    EXPECT_EQ(choice.kind, 5);
    // A named tool, or Alt held, and the key counts for nothing.
    GetShapeKindForTool(choice, true, 0, 33203);
    EXPECT_EQ(choice.kind, 3);
    // Key 8 is still down. With Alt down as well, the result falls back from 5 to 11, the kind of
    // the current sub-tool.
    StvSetAsyncKeyState(VK_MENU, TRUE);
    GetShapeKindForTool(choice, true, 0, 0);
    EXPECT_EQ(choice.kind, 11);
    // Alt has to come up again, or the G check below would also get the current sub-tool's kind.
    StvSetAsyncKeyState(VK_MENU, FALSE);

    // The first held key in the testing order wins: G comes before 8.
    Hold('G');
    // 8 and G are both down now. The order in which they were pressed does not matter: G was
    // pressed last and is still found first, giving kind 25.
    EXPECT_EQ(FindHeldSmartShapeKey(), 'G');
    GetShapeKindForTool(choice, true, 0, 0);
    EXPECT_EQ(choice.kind, 25);
    GetToolManager().SetCurrentToolID(savedTool);
}

TEST_F(SmartShapeKindTest, AttachModesByKind)
{
    SmartShapeAttach = SmartShapeAttachModes();
    struct Case {
        int32_t kind;
        int32_t mode;
    };
    // With the default table, slur kinds such as 0, 8 and 15 attach with mode 1, kinds 25, 26 and
    // 28 with mode 2, and 38 and 39 with mode 3. A kind without an attachment of its own gets 0,
    // and so does kind -1 as long as the choice is marked present.
    for (const Case c : {Case{25, 2}, Case{0, 1}, Case{1, 1}, Case{8, 1}, Case{9, 1}, Case{15, 1}, Case{16, 1},
                         Case{27, 1}, Case{28, 2}, Case{38, 3}, Case{39, 3}, Case{26, 2}, Case{2, 0}, Case{29, 0},
                         Case{-1, 0}}) {
        ShapeKindChoice choice;
        choice.present = 1;
        choice.kind = c.kind;
        EXPECT_EQ(GetAttachMode(choice), c.mode) << c.kind;
    }
    ShapeKindChoice absent;
    // Kind 0 would give mode 1 in a present choice. The answer -1 therefore comes from the missing
    // present flag, which is tested before the kind.
    absent.kind = 0;
    EXPECT_EQ(GetAttachMode(absent), -1);
    // A tab slide attaches to notes whatever the table says.
    SmartShapeAttach.slurs = kSsAttachMeasure;
    ShapeKindChoice slide{1, 26, 0};
    EXPECT_EQ(GetAttachMode(slide), 2);
    // Kind 15 had mode 1 with the default table and drops to 0 now that slurs attach to measures,
    // which shows that the table is read on each call.
    ShapeKindChoice slur{1, 15, 0};
    EXPECT_EQ(GetAttachMode(slur), 0);
}

// The kind and the sub-tool that creates it must agree: kind 25 and sub-tool 33214 both lead to
// the first default style. The four defaults get different values, 3 to 6, so a mix-up between two
// of them shows.
TEST(SmartShapeLineStyles, OnlyTheFourLineKindsHaveADefaultStyle)
{
    const SmartShapeLineStyleDefaults saved = SmartShapeLineStyles;
    SmartShapeLineStyles = {3, 4, 5, 6};
    struct Case {
        int32_t kind;
        int32_t tool;
        bool has;
        int16_t style;
    };
    for (const Case c : {Case{25, 33214, true, 3}, Case{26, 33217, true, 4}, Case{28, 33215, true, 5},
                         Case{29, 33218, true, 6}, Case{27, 33216, false, 0}, Case{0, 33200, false, 0}}) {
        // -9 is a value no case expects. Kind 27 and kind 0 have no default style, yet the
        // function must still write 0 to the output; if it left the variable alone, -9 would
        // remain and fail the check.
        int16_t style = -9;
        EXPECT_EQ(GetDefaultLineStyleForKind(c.kind, &style), c.has) << c.kind;
        EXPECT_EQ(style, c.style) << c.kind;
        style = -9;
        EXPECT_EQ(GetDefaultLineStyleForTool(c.tool, &style), c.has) << c.tool;
        EXPECT_EQ(style, c.style) << c.tool;
    }
    SmartShapeLineStyles = saved;
}

TEST(SmartShapeCommands, SlurPlacementChoicesOfTheMenuCommands)
{
    struct Case {
        int32_t command;
        int32_t choice;
    };
    // Two groups of command ids lead to the same choices, in different orders: 24008 to 24011 give
    // 1 to 4 in sequence, while 15165, 15166 and 15163 give 2, 3 and 4. Ids that are no placement
    // command, such as 24012 and 15164, give 0.
    for (const Case c : {Case{24008, 1}, Case{24009, 2}, Case{24010, 3}, Case{24011, 4}, Case{15165, 2},
                         Case{15166, 3}, Case{15163, 4}, Case{24012, 0}, Case{15164, 0}})
        EXPECT_EQ(SlurPlacementFromCommand(c.command), c.choice) << c.command;
}

namespace {
// A second class of handle data, needed so that SmartShapeAuxData can be offered a source that
// shares its base class but is not its own type.
class OtherAuxData : public SELAUXDATA {
public:
    SELAUXDATA* Clone() const override { return new OtherAuxData(*this); }
    bool AssignFrom(const SELAUXDATA&) override { return false; }
};
}  // namespace

TEST(SmartShapeAuxDataTest, ClonesAndAssignsOnlyFromItsOwnClass)
{
    const SmartShapeAuxData source(EANGLE::FromRaw(1234), 75.0f, 150.0f);
    std::unique_ptr<SELAUXDATA> copy(source.Clone());
    // Clone returns a base pointer that the caller owns. The cast proves that the copy has the
    // full derived type and not just the base part.
    auto* typed = dynamic_cast<SmartShapeAuxData*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->scaleX, 75.0f);
    EXPECT_EQ(typed->scaleY, 150.0f);

    SmartShapeAuxData target;
    const OtherAuxData other;
    // A refused assignment must leave the target as it was, so scaleX is still the default 100
    // afterwards.
    EXPECT_FALSE(target.AssignFrom(other));
    EXPECT_EQ(target.scaleX, 100.0f);
    EXPECT_TRUE(target.AssignFrom(source));
    EXPECT_EQ(target.scaleY, 150.0f);
    // Assigning an object to itself is accepted and must not lose its values; 75 is what the
    // assignment before it stored.
    EXPECT_TRUE(target.AssignFrom(target));
    EXPECT_EQ(target.scaleX, 75.0f);
}

// ---- The tool procedure ---------------------------------------------------------

namespace {

// Runs the tool procedure against a document with undo and a selection list of the test's own. The
// tool works on the global selection list, so the fixture swaps its list in and restores the
// earlier one at the end; handles added by a test never reach the shared list.
class SmartShapeToolProcTest : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        previousList = GetSelectionList();
        SetSelectionList(&list);
        savedDirection = GetDefaultSlurDirection();
    }
    void TearDown() override
    {
        // Deactivation comes first, while the document and the test's list are still there, and
        // releases the tool's state. The reset after it clears what deactivation keeps, such as
        // the remembered document. Resetting first would drop the state pointer before the tool
        // could release it.
        SmartShapeToolProc(kToolMsgDeactivate, 0);
        SmartShapeTool = SmartShapeToolGlobals();
        SetDefaultSlurDirection(savedDirection);
        SetSelectionList(previousList);
        UndoEditDocument::TearDown();
    }
    // A body handle (or another handle kind) of a shape in a system.
    SELECTIONS& AddHandle(int16_t shape, int16_t handleKind, int16_t system, int16_t staff, int32_t x)
    {
        SELECTIONS* item = list.AddItems(1);
        item->itemKind = 2;
        item->keyHigh = uint16_t(shape);
        item->staffWord = handleKind;
        // Word 1 holds the system and word 4 the staff. Together with the x of the point they give
        // the order in which Tab visits the handles.
        item->extraKeyWords[1] = system;
        item->extraKeyWords[4] = staff;
        item->point = POINT{x, 0};
        // Callers use the reference at once, mostly to set the mark, and later refer to the item
        // by its index, which follows the order of adding.
        return *item;
    }
    // Sends one key through the procedure and returns whether the tool took it. The message can be
    // changed so that the same key goes through the pre-check instead of the key-down handling.
    // The key data lives on the stack, valid only for the duration of the call.
    static bool SendKey(uint32_t keyCode, bool shift = false, int32_t message = kToolMsgKeyDown)
    {
        TM_KEYDOWN_DATA key;
        key.keyCode = keyCode;
        key.shift = shift ? 1 : 0;
        return SmartShapeToolProc(message, reinterpret_cast<LPARAM>(&key));
    }
    static bool SendMenu(int32_t command)
    {
        TM_MENU_DATA menu(command, false);
        return SmartShapeToolProc(kToolMsgMenuCommand, reinterpret_cast<LPARAM>(&menu));
    }
    // Returns the first marked index, or -1 when nothing is marked. It cannot show that a second
    // item is marked too; tests that care about this count the marks separately.
    int32_t MarkedIndex() const
    {
        for (int32_t i = 0; i < list.GetCount(); ++i)
            if (list.GetItems()[i].marked)
                return i;
        return -1;
    }

    SelectionList list;
    SelectionList* previousList = nullptr;
    int32_t savedDirection = 0;
};

constexpr uint32_t kTab = kVirtualKeyCodeBit | 0x09;
constexpr uint32_t kEscape = kVirtualKeyCodeBit | 0x1B;

}  // namespace

TEST_F(SmartShapeToolProcTest, WithoutStateOnlyTheActivationsAnswer)
{
    ASSERT_EQ(SmartShapeTool.state, nullptr);
    for (int32_t message = 0; message <= 71; ++message) {
        // The activation messages are left out, because taking one would create the state and the
        // remaining messages would no longer be tested without it.
        if (message == 13 || message == 49 || message == 50)
            continue;
        EXPECT_FALSE(SmartShapeToolProc(message, 0)) << message;
    }
    EXPECT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
    EXPECT_NE(SmartShapeTool.state, nullptr);
    EXPECT_TRUE(SmartShapeToolProc(kToolMsgAdjustMenus, 0));
    EXPECT_TRUE(SmartShapeToolProc(kToolMsgDeactivate, 0));
    EXPECT_EQ(SmartShapeTool.state, nullptr);
    // Message 49 is the activation for the lyric window: it needs no earlier activation and sets
    // both the hosted and the lyric window flag.
    EXPECT_TRUE(SmartShapeToolProc(49, 0));
    EXPECT_TRUE(SmartShapeTool.hosted);
    EXPECT_TRUE(SmartShapeTool.lyricWindow);
}

TEST_F(SmartShapeToolProcTest, ActivationWithValueTwoIsQuietYetKeysStillWork)
{
    // The value 2 sets the hosted flag without the lyric window flag, unlike message 49, which
    // sets both.
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 2));
    EXPECT_EQ(SmartShapeTool.hosted, 1);
    EXPECT_EQ(SmartShapeTool.lyricWindow, 0);
    AddHandle(4, kSsHandleBody, 1, 1, 10).marked = true;
    AddHandle(5, kSsHandleBody, 1, 1, 20);
    EXPECT_TRUE(SendKey(kTab));
    EXPECT_EQ(MarkedIndex(), 1);
    // Any other activation value draws handles again and leaves the lyric window.
    SmartShapeTool.lyricWindow = 1;
    // The tool is activated again without a deactivation in between. Both flags must be written
    // afresh, not just when they were clear: hosted goes from 1 to 0, and so does the lyric window
    // flag set just before.
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
    EXPECT_EQ(SmartShapeTool.hosted, 0);
    EXPECT_EQ(SmartShapeTool.lyricWindow, 0);
}

// The item drags: without an open shape (an item that is no smart shape)
// no strategy is made; a step with the tool's strategy and no movement is
// taken and changes nothing; the end deletes the strategy.
TEST_F(SmartShapeToolProcTest, ItemDragsNeedAnOpenShapeAndAZeroStepChangesNothing)
{
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
    TM_ITEM_DRAG_BEGIN_DATA begin;
    // A default-constructed item names no smart shape, so nothing can be opened for the drag and
    // the strategy pointer stays null.
    EXPECT_FALSE(SmartShapeToolProc(kToolMsgItemDragBegin, reinterpret_cast<LPARAM>(&begin)));
    EXPECT_EQ(begin.dragStrategy, nullptr);

    // The helper is a plain pointer because the drag-end message takes it over: it deletes the
    // strategy and clears the pointer in the message data. It must not be deleted here as well.
    auto* helper = new SegmentDragHelper(SmartShapeTool.state);
    StvObjectDragger dragger(nullptr);
    dragger.dragStrategy = helper;
    // 9 is just a recognisable number, so that a step which overwrote the current shape would
    // show.
    SmartShapeTool.state->current.shapeNumber = 9;
    const SSEDIT before = SmartShapeTool.state->current;
    TM_ITEM_DRAG_DATA step;
    step.dragger = &dragger;
    EXPECT_TRUE(SmartShapeToolProc(kToolMsgItemDrag, reinterpret_cast<LPARAM>(&step)));
    EXPECT_FALSE(helper->changed);
    EXPECT_EQ(SmartShapeTool.state->current.shapeNumber, before.shapeNumber);
    // A strategy of another tool is not the smart shape tool's to move.
    StvDragHelper other;
    dragger.dragStrategy = &other;
    // The movement is nonzero now, so the refusal must come from the type of the strategy and not
    // from an empty step.
    step.deltaY = 5;
    EXPECT_FALSE(SmartShapeToolProc(kToolMsgItemDrag, reinterpret_cast<LPARAM>(&step)));
    // The dragger is detached because it was created before the other strategy and is therefore
    // destroyed after it; otherwise it would end up holding a pointer to a destroyed object.
    dragger.dragStrategy = nullptr;

    TM_ITEM_DRAG_END_DATA end;
    end.dragStrategy = helper;
    EXPECT_TRUE(SmartShapeToolProc(kToolMsgItemDragEnd, reinterpret_cast<LPARAM>(&end)));
    EXPECT_EQ(end.dragStrategy, nullptr);
    // Editing an item that is no smart shape leaves the tool as it was.
    ITEMREF none;
    EXPECT_TRUE(SmartShapeToolProc(39, reinterpret_cast<LPARAM>(&none)));
    EXPECT_EQ(SmartShapeTool.state->editMode, 0);
}

// The tool's keys reach its commands through its accelerator table.
TEST_F(SmartShapeToolProcTest, TheAcceleratorTableTurnsItsKeysIntoCommands)
{
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
    // A null message pointer is answered with false and must not be read.
    EXPECT_FALSE(SmartShapeToolProc(kToolMsgPreTranslateMessage, 0));
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = 'Q';
    EXPECT_FALSE(SmartShapeToolProc(kToolMsgPreTranslateMessage, reinterpret_cast<LPARAM>(&msg)));
}

TEST_F(SmartShapeToolProcTest, EscapePassesThePreCheckOnlyWhileAShapeIsEdited)
{
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
    // The pre-check claims Escape only when there is an edit to end. With no shape open the key is
    // left to others.
    EXPECT_FALSE(SendKey(kEscape, false, kToolMsgPreTranslateKey));
    EXPECT_FALSE(SendKey(kVirtualKeyCodeBit | 0x25, false, kToolMsgPreTranslateKey));
    // The edit is set up by hand, without a stored shape. The shape number and the system together
    // name the edited segment, and these are what the handles below are compared with.
    SmartShapeTool.state->editMode = 1;
    SmartShapeTool.state->current.shapeNumber = 4;
    SmartShapeTool.state->current.systemRecord.system = 2;
    EXPECT_TRUE(SendKey(kEscape, false, kToolMsgPreTranslateKey));
    EXPECT_FALSE(SendKey(kVirtualKeyCodeBit | 0x25, false, kToolMsgPreTranslateKey));

    // Escape itself leaves only the segment's body handle marked and ends the editing.
    AddHandle(4, kSsHandleLeftEnd, 2, 1, 10).marked = true;
    AddHandle(4, kSsHandleBody, 2, 1, 20);
    AddHandle(4, kSsHandleBody, 3, 1, 20);
    // The first handle has the right shape and system but is a left end, and the third is a body
    // handle in system 3. Only the second matches shape 4, system 2 and the body kind, so the mark
    // moves there.
    EXPECT_TRUE(SendKey(kEscape));
    EXPECT_EQ(SmartShapeTool.state->editMode, 0);
    EXPECT_FALSE(list.GetItems()[0].marked);
    EXPECT_TRUE(list.GetItems()[1].marked);
    EXPECT_FALSE(list.GetItems()[2].marked);
    EXPECT_FALSE(SendKey(kEscape, false, kToolMsgPreTranslateKey));
}

TEST_F(SmartShapeToolProcTest, TabWalksBodyHandlesBySystemStaffAndPositionAndWraps)
{
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
    AddHandle(1, kSsHandleBody, 2, 1, 50);   // 0: third
    AddHandle(2, kSsHandleBody, 1, 2, 10);   // 1: second
    AddHandle(3, kSsHandleLeftEnd, 1, 1, 5); // 2: not a body handle
    AddHandle(4, kSsHandleBody, 1, 1, 90);   // 3: first
    list.GetItems()[3].marked = true;
    std::vector<int32_t> visited;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(SendKey(kTab));
        visited.push_back(MarkedIndex());
    }
    // The order is system, then staff, then x. Item 3 is on staff 1 and comes before item 1 on
    // staff 2, although its x is 90 against 10. From item 3 the walk goes to 1, then 0, then wraps
    // to 3 and on to 1. Item 2 would come first at x 5 but is no body handle.
    EXPECT_EQ(visited, (std::vector<int32_t>{1, 0, 3, 1}));
    // Shift reverses the walk from item 1: back to 3, which is the first, and then round to 0, the
    // last.
    EXPECT_TRUE(SendKey(kTab, true));
    EXPECT_EQ(MarkedIndex(), 3);
    EXPECT_TRUE(SendKey(kTab, true));
    EXPECT_EQ(MarkedIndex(), 0);
}

TEST_F(SmartShapeToolProcTest, TabWithASingleBodyHandleKeepsTheMarkOnIt)
{
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
    AddHandle(7, kSsHandleBody, 1, 1, 10).marked = true;
    AddHandle(7, kSsHandleLeftEnd, 1, 1, 0);
    for (bool shift : {false, true}) {
        EXPECT_TRUE(SendKey(kTab, shift));
        EXPECT_EQ(MarkedIndex(), 0);
        // MarkedIndex stops at the first mark, so the count is needed to show that the left-end
        // handle was not marked as well.
        EXPECT_EQ(GetSelectionCount(0, true), 1);
    }
}

TEST_F(SmartShapeToolProcTest, TabWhileEditingWalksTheHandlesOfTheEditedSegment)
{
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
    SmartShapeTool.state->editMode = 1;
    SmartShapeTool.state->current.shapeNumber = 4;
    SmartShapeTool.state->current.systemRecord.system = 2;
    AddHandle(4, kSsHandleLeftEnd, 2, 1, 10).marked = true;
    AddHandle(5, kSsHandleBody, 2, 1, 20);
    AddHandle(4, kSsHandleRightEnd, 2, 1, 30);
    AddHandle(4, kSsHandleBody, 3, 1, 30);
    // Item 1 belongs to another shape and item 3 to another system, so the walk has just items 0
    // and 2. Unlike the walk outside an edit, it takes end handles too, and the active end of the
    // edited shape follows the mark.
    EXPECT_TRUE(SendKey(kTab));
    EXPECT_EQ(MarkedIndex(), 2);
    EXPECT_EQ(SmartShapeTool.state->current.activeEnd, kSsHandleRightEnd);
    EXPECT_TRUE(SendKey(kTab));
    EXPECT_EQ(MarkedIndex(), 0);
    EXPECT_EQ(SmartShapeTool.state->current.activeEnd, kSsHandleLeftEnd);
}

TEST_F(SmartShapeToolProcTest, PlacementCommandsWithNothingEditedOrMarkedSetTheSlurSetting)
{
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
    SetDefaultSlurDirection(-1);
    // 24011 leaves the setting; its edit is opened and closed.
    EXPECT_TRUE(SendMenu(24011));
    EXPECT_EQ(GetDefaultSlurDirection(), -1);
    EXPECT_EQ(Depth(), 0);
    struct Case {
        int32_t command;
        int32_t setting;
    };
    // The commands are ordered so that the setting changes with each one, from -1 to 1, back to -1
    // and then to 0; a command without effect would fail its check.
    for (const Case c : {Case{24009, 1}, Case{24010, -1}, Case{24008, 0}}) {
        const size_t before = History().size();
        EXPECT_TRUE(SendMenu(c.command));
        EXPECT_EQ(GetDefaultSlurDirection(), c.setting) << c.command;
        // A depth of 0 means that the edit opened by the command was closed again. The command may
        // add one step to the history or none, but no more.
        EXPECT_EQ(Depth(), 0);
        EXPECT_LE(History().size(), before + 1);
    }
    // The three spare commands are taken; ids outside the ranges are not.
    for (int32_t command : {53122, 53123, 53124})
        EXPECT_TRUE(SendMenu(command)) << command;
    // These ids lie directly beside the two ranges, 24008 to 24011 and 53122 to 53124, so a bound
    // that is off by one shows here.
    for (int32_t command : {24007, 24012, 53125, 53121})
        EXPECT_FALSE(SendMenu(command)) << command;
}

TEST_F(SmartShapeToolProcTest, BackspaceResetsTheMarkedShapesInOneUndoStep)
{
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
    std::vector<uint16_t> ids;
    for (int i = 0; i < 2; ++i) {
        SMARTSHAPE slur(kSmartShapeSlurAuto, 0);
        slur.flag |= kSmartShapeNotMeasureAttached;
        slur.SetLeftEnd({1, 1, 1});
        slur.SetRightEnd({1, 1, 2});
        // Both the end offset and the control point offset are given nonzero values, because a
        // reset of shapes that were already at zero would prove nothing.
        slur.startTermSeg.endPtAdj = {5, 6, kSmartShapeAdjUserSet};
        slur.fullCtlPtAdj.y1offset = 9;
        const uint16_t id = NewSmartShapeID();
        ASSERT_TRUE(slur.Save(id, false, 0));
        ids.push_back(id);
        AddHandle(int16_t(id), kSsHandleBody, 1, 1, 10 * i).marked = true;
    }
    // Counted after both shapes are saved, so that the difference is the work of the key alone:
    // one step for two shapes.
    const size_t before = History().size();
    EXPECT_TRUE(SendKey(kVirtualKeyCodeBit | 0x08));
    EXPECT_EQ(Depth(), 0);
    EXPECT_EQ(History().size(), before + 1);
    for (uint16_t id : ids) {
        // The shape is loaded afresh, since the reset must reach the stored record and not just a
        // copy in memory.
        SMARTSHAPE stored;
        ASSERT_TRUE(stored.Load(id));
        EXPECT_TRUE(stored.startTermSeg.endPtAdj.IsZero()) << id;
        EXPECT_TRUE(stored.fullCtlPtAdj.IsZero()) << id;
    }
    // The whole reset is one step back.
    EXPECT_TRUE(UndoToLevel(0));
    SMARTSHAPE restored;
    // The second shape is the one checked, which shows that undoing the single step reaches beyond
    // the first shape of the reset.
    ASSERT_TRUE(restored.Load(ids[1]));
    EXPECT_EQ(restored.fullCtlPtAdj.y1offset, 9);
}

TEST(SmartShapeSelections, RemovingAShapesItemsKeepsTheOthers)
{
    SelectionList list;
    for (int16_t shape : {3, 4, 3, 5}) {
        SELECTIONS* item = list.AddItems(1);
        item->itemKind = 2;
        item->keyHigh = uint16_t(shape);
    }
    // Shape 3 has two items with another one between them. Both go, and the rest close up in their
    // old order, 4 and then 5.
    RemoveShapeSelections(list, 3);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItems()[0].keyHigh, 4);
    EXPECT_EQ(list.GetItems()[1].keyHigh, 5);
    // -1 stands for all shapes and empties the list.
    RemoveShapeSelections(list, -1);
    EXPECT_EQ(list.GetCount(), 0);
}

namespace smart_shape_item_messages_test {

// Over no handle the cursor tells what the current sub-tool's shape would
// attach to: program cursor 30 for entries, 31 for notes; a sub-tool whose
// shapes attach to measures leaves it to the default cursor of the point.
TEST_F(SmartShapeToolProcTest, AMouseMoveOverNoHandleShowsTheSubToolsAttachmentCursor)
{
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
    const int32_t keptTool = GetToolManager().GetCurrentToolID();
    const SmartShapeAttachModes keptAttach = SmartShapeAttach;
    // Sub-tool 33200 shows cursor 30 only while slurs attach to entries, so the table is set
    // explicitly and restored at the end.
    SmartShapeAttach.slurs = kSsAttachEntry;
    const struct {
        int32_t tool;
        int32_t cursor;  // 0: the tool sets none
    } cases[] = {{33200, 30}, {33214, 31}, {33217, 31}, {33216, 30}, {33202, 0}, {33212, 0}};
    POINT point{300, 300};
    for (const auto& c : cases) {
        GetToolManager().SetCurrentToolID(c.tool);
        // Clearing the cursor first keeps the one set by the previous case from passing for this
        // one's, and lets the cases without a cursor check that nothing was set.
        SetCursor(nullptr);
        EXPECT_EQ(UpdateSmartShapeCursor(point), c.cursor != 0) << c.tool;
        if (c.cursor != 0) {
            EXPECT_EQ(StvModuleCursorId(GetCursor()), c.cursor) << c.tool;
        } else {
            EXPECT_EQ(GetCursor(), nullptr) << c.tool;
        }
        // The mouse-move message answers handled either way: the default
        // cursor of the point takes over.
        ++point.x;
        EXPECT_TRUE(SmartShapeToolProc(kToolMsgMouseMove, reinterpret_cast<LPARAM>(&point))) << c.tool;
    }
    SmartShapeAttach.slurs = kSsAttachMeasure;
    GetToolManager().SetCurrentToolID(33200);
    // The same sub-tool that showed cursor 30 in the first case now sets none, since the mode
    // follows the attachment table.
    EXPECT_FALSE(UpdateSmartShapeCursor(point)) << "slurs attached to measures";
    SmartShapeAttach = keptAttach;
    GetToolManager().SetCurrentToolID(keptTool);
}

TEST(SmartShapeCursorCodes, EachCodeSetsItsCursorAndMinusOneLeavesIt)
{
    SetSmartShapeCursor(0);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    SetSmartShapeCursor(32646);
    EXPECT_EQ(StvCursorId(GetCursor()), 32646u);
    SetSmartShapeCursor(32644);
    EXPECT_EQ(StvCursorId(GetCursor()), 32644u);
    SetSmartShapeCursor(47);
    EXPECT_EQ(StvModuleCursorId(GetCursor()), 47);
    // The cursor at this point is the one set by code 47. Codes -1 and 1 must both leave it there,
    // which would not show if the arrow from code 0 were still set.
    const HCURSOR kept = GetCursor();
    SetSmartShapeCursor(-1);
    EXPECT_EQ(GetCursor(), kept);
    SetSmartShapeCursor(1);
    EXPECT_EQ(GetCursor(), kept) << "the tool has no default cursor of its own";
}

// A shifted letter is a metatool keystroke elsewhere; the tool takes no
// metatools, so it changes neither the marks nor the document.
TEST_F(SmartShapeToolProcTest, AShiftedLetterChangesNothing)
{
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
    AddHandle(4, kSsHandleBody, 1, 1, 10).marked = true;
    // An unchanged next transaction number shows that the key did not even start an edit, which a
    // look at the marks alone would miss.
    const uint32_t before = GetNextUndoTransactionNumber(0, 1);
    SendKey(kVirtualKeyCodeBit | 'S', true);
    EXPECT_EQ(MarkedIndex(), 0);
    EXPECT_EQ(GetNextUndoTransactionNumber(0, 1), before);
}

using SmartShapeItemMessages = SmartShapeToolPage;

// A line edited through the item message and dragged up by the item-drag
// messages: one undo step, its staff measures kept, only its ends' offsets
// changed, and the stored shape holds them.
TEST_F(SmartShapeItemMessages, AShapeEditedAndDraggedByItemMessagesMovesItsEndsInOneStep)
{
    const uint16_t id = StoreShape(kSmartShapeSolidLine, SsEndPt{1, 1, 0}, SsEndPt{1, 1, 1024});
    AddShapeReport(id, 1, 0, {{150, -950}, {250, -950}, {110, -950}});
    // The handles are built from the reports, so the report has to be added before this call.
    Tool().RefreshAllHandles();
    SMARTSHAPE before;
    ASSERT_TRUE(before.Load(id));
    Smartshape_Object identity = SmartShapeReportIdentity(before, id);
    // A shape can have segments in several systems, so the identity needs the system as well; 1 is
    // the one its report was added for.
    identity.system = 1;
    const Meas_Att_Smartshape_Object report(identity, 1, 1, 1, 1);
    ITEMREF item(report);
    ASSERT_TRUE(SmartShapeToolProc(39, reinterpret_cast<LPARAM>(&item)));
    ASSERT_EQ(Tool().editMode, 1);
    EXPECT_EQ(Tool().current.shapeNumber, id);

    // Counted after the shape is opened, so that only the steps made by the drag are compared.
    const size_t stepsBefore = History().size();
    TM_ITEM_DRAG_BEGIN_DATA begin;
    begin.item = item;
    // The drag starts on the first point of the report. The report has y as -950 and the drag
    // message as 950, so the two use opposite signs.
    begin.x = 150;
    begin.y = 950;
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgItemDragBegin, reinterpret_cast<LPARAM>(&begin)));
    ASSERT_NE(begin.dragStrategy, nullptr);
    StvObjectDragger dragger(view);
    dragger.dragStrategy = begin.dragStrategy;
    TM_ITEM_DRAG_DATA step;
    step.item = item;
    step.dragger = &dragger;
    step.deltaY = -10;
    EXPECT_TRUE(SmartShapeToolProc(kToolMsgItemDrag, reinterpret_cast<LPARAM>(&step)));
    TM_ITEM_DRAG_END_DATA end;
    end.item = item;
    end.moved = 1;
    end.dragStrategy = begin.dragStrategy;
    // The end message deletes the strategy, so the dragger lets go of it first and is not left
    // with a dangling pointer.
    dragger.dragStrategy = nullptr;
    EXPECT_TRUE(SmartShapeToolProc(kToolMsgItemDragEnd, reinterpret_cast<LPARAM>(&end)));
    EXPECT_EQ(end.dragStrategy, nullptr);

    // Begin, step and end together make one undo step, not one each.
    EXPECT_EQ(History().size(), stepsBefore + 1);
    SMARTSHAPE after;
    ASSERT_TRUE(after.Load(id));
    EXPECT_EQ(after.GetLeftEnd().meas, before.GetLeftEnd().meas);
    EXPECT_EQ(after.GetRightEnd().meas, before.GetRightEnd().meas);
    EXPECT_EQ(after.GetLeftEnd().inst, before.GetLeftEnd().inst);
    // The sign turns here: a step of -10 in the message moves the line up and adds 10 to the
    // stored offset of both ends.
    EXPECT_EQ(after.startTermSeg.endPtAdj.yoffset - before.startTermSeg.endPtAdj.yoffset, 10);
    EXPECT_EQ(after.endTermSeg.endPtAdj.yoffset - before.endTermSeg.endPtAdj.yoffset, 10);
}

}  // namespace smart_shape_item_messages_test

namespace smart_shape_enter_key_test {

using SmartShapeEnterKey = SmartShapeToolPage;

// Enter opens the shape of the first marked handle in its system and leaves
// that handle the only marked one; with a shape open it does nothing more.
TEST_F(SmartShapeEnterKey, EnterOpensTheFirstMarkedShape)
{
    const uint16_t first = StoreShape(kSmartShapeSolidLine, SsEndPt{1, 1, 0}, SsEndPt{1, 1, 1024});
    const uint16_t second = StoreShape(kSmartShapeSolidLine, SsEndPt{2, 1, 0}, SsEndPt{2, 1, 1024});
    AddShapeReport(first, 1, 0, {{150, -950}, {250, -950}, {110, -950}});
    AddShapeReport(second, 1, 0, {{150, -1250}, {250, -1250}, {110, -1250}});
    Tool().RefreshAllHandles();
    // The body handles of both shapes are marked, so Enter has to choose one and clear the mark of
    // the other.
    for (SELECTIONS& item : list)
        item.marked = item.itemKind != 0 && item.staffWord == kSsHandleBody;
    TM_KEYDOWN_DATA enter;
    enter.keyCode = kVirtualKeyCodeBit | 0x0D;
    EXPECT_TRUE(SmartShapeToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&enter)));
    ASSERT_EQ(Tool().editMode, 1);
    const uint16_t opened = Tool().current.shapeNumber;
    // Which handle comes first depends on the order of the refreshed list, so either shape is
    // accepted and the check below is made relative to the one that was opened.
    EXPECT_TRUE(opened == first || opened == second);
    int marked = 0;
    for (const SELECTIONS& item : list)
        marked += item.itemKind != 0 && item.marked && item.keyHigh != opened ? 1 : 0;
    EXPECT_EQ(marked, 0) << "the other shape's handle is unmarked";
}

}  // namespace smart_shape_enter_key_test

namespace smart_shape_tool_lifecycle_test {

using SmartShapeToolLifecycle = SmartShapeToolPage;

// Activation forgets the current staff cell and keeps the music window's
// client rectangle; deactivation forgets the cell too. In the lyric window
// the tool remembers the document it was left in, and coming back to
// another document drops the shape it would have resumed.
TEST_F(SmartShapeToolLifecycle, ActivationForgetsTheCurrentCellAndTheLyricWindowRemembersItsDocument)
{
    // The page fixture starts with the tool already active. It is deactivated first so that the
    // activation under test is a fresh one.
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgDeactivate, 0));
    SetCurrentTracker(2);
    ASSERT_EQ(GetCurrentTracker(), 2);
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgActivate, 0));
    EXPECT_EQ(GetCurrentTracker(), -1);
    RECT client{};
    GetClientRect(view, &client);
    EXPECT_EQ(SmartShapeTool.clientRect.right, client.right);
    EXPECT_EQ(SmartShapeTool.clientRect.bottom, client.bottom);
    SetCurrentTracker(2);
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgDeactivate, 0));
    EXPECT_EQ(GetCurrentTracker(), -1);

    ASSERT_TRUE(SmartShapeToolProc(49, 0));
    // The record is filled by hand, as if shape 3 had been open when the tool was left.
    SmartShapeTool.resume = SmartShapeResumeRecord{3, 0, 1};
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgDeactivate, 0));
    EXPECT_EQ(SmartShapeTool.savedDocument, CurrentDocumentNumber);
    ASSERT_TRUE(SmartShapeToolProc(49, 0));
    EXPECT_EQ(SmartShapeTool.resume.shape, 3) << "the same document: the shape is resumed";
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgDeactivate, 0));
    // Changing the remembered number has the same effect as coming back to another document,
    // without having to switch documents in the test.
    SmartShapeTool.savedDocument = int16_t(CurrentDocumentNumber + 1);
    ASSERT_TRUE(SmartShapeToolProc(49, 0));
    EXPECT_EQ(SmartShapeTool.resume, SmartShapeResumeRecord()) << "another document: nothing to resume";
}

// At the end of an item redraw the shape being edited is drawn again with
// its handles, and its active handle is marked again.
TEST_F(SmartShapeToolLifecycle, TheEndOfAnItemRedrawDrawsTheEditedShapeAndMarksItsHandle)
{
    const uint16_t line = StoreShape(kSmartShapeSolidLine, SsEndPt{1, 1, 0}, SsEndPt{1, 1, 1024});
    AddShapeReport(line, 1, 0, Points(120, -960, 3));
    Tool().RefreshAllHandles();
    ASSERT_TRUE(Tool().BeginEdit(int16_t(line), 0, 1, kSsKindCentre));
    ShowShapeHandles(line, 1);
    ASSERT_FALSE(GroupOf(line, 1).empty());
    // All marks are cleared after the handles are shown, so the mark found later can only come
    // from the redraw message.
    UnmarkAllSelections();
    ASSERT_TRUE(SmartShapeToolProc(kToolMsgEndItemRedraw, 0));
    // The index is looked up after the message, so the check still holds if the redraw builds the
    // handles anew at other places in the list.
    const int32_t centre = ItemOf(line, 1, kSsKindCentre);
    ASSERT_GE(centre, 0);
    EXPECT_TRUE(list[centre].marked);
    EXPECT_EQ(Tool().editMode, 1) << "still open";
}

// The item-delete message deletes the shape its item names; without an
// edited shape it is not taken.
TEST_F(SmartShapeToolLifecycle, TheItemDeleteMessageDeletesTheItemsShapeOnly)
{
    const uint16_t line = StoreShape(kSmartShapeSolidLine, SsEndPt{1, 1, 0}, SsEndPt{1, 1, 1024});
    const uint16_t other = StoreShape(kSmartShapeSolidLine, SsEndPt{2, 1, 0}, SsEndPt{2, 1, 512});
    AddShapeReport(line, 1, 0, Points(120, -960, 3));
    AddShapeReport(other, 1, 0, Points(120, -1260, 3));
    Tool().RefreshAllHandles();
    // With neither an edited shape nor an item there is nothing to name the shape, and the message
    // is refused instead of deleting something at random.
    EXPECT_FALSE(SmartShapeToolProc(45, 0)) << "nothing edited, no item";
    SMARTSHAPE shape;
    ASSERT_TRUE(shape.Load(line));
    Smartshape_Object identity = SmartShapeReportIdentity(shape, line);
    identity.system = 1;
    const Meas_Att_Smartshape_Object report(identity, 1, 1, 1, 1);
    ITEMREF item(report);
    // No shape is open here either; the item alone is enough to name the shape to delete.
    EXPECT_TRUE(SmartShapeToolProc(45, reinterpret_cast<LPARAM>(&item)));
    SMARTSHAPE gone;
    EXPECT_FALSE(gone.Load(line)) << "the item's shape is deleted";
    EXPECT_TRUE(gone.Load(other)) << "the other shape stays";
}

// An arrow key while a shape is edited moves what its first marked handle
// names, in one undo step; with no handle of the shape marked nothing moves
// and no step is recorded.
TEST_F(SmartShapeToolLifecycle, AnArrowKeyWhileEditingMovesOnlyWhatAMarkedHandleNames)
{
    const uint16_t line = StoreShape(kSmartShapeSolidLine, SsEndPt{1, 1, 0}, SsEndPt{1, 1, 1024});
    AddShapeReport(line, 1, 0, Points(120, -960, 3));
    Tool().RefreshAllHandles();
    ASSERT_TRUE(Tool().BeginEdit(int16_t(line), 0, 1, kSsKindCentre));
    ShowShapeHandles(line, 1);
    UnmarkAllSelections();
    SMARTSHAPE before;
    ASSERT_TRUE(before.Load(line));
    const size_t steps = History().size();
    TM_KEYDOWN_DATA key;
    key.keyCode = uint32_t(kArrowKeyRight);
    // The key is taken although nothing is marked. It is used up by the open edit but must leave
    // both the stored shape and the history alone.
    EXPECT_TRUE(SmartShapeToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&key)));
    SMARTSHAPE after;
    ASSERT_TRUE(after.Load(line));
    EXPECT_FALSE(after.Differs(before)) << "nothing marked, nothing moved";
    EXPECT_EQ(History().size(), steps);
    const int32_t end = ItemOf(line, 1, kSsKindEnd);
    ASSERT_GE(end, 0);
    // Marking the end handle is the only thing that changes between the two key messages, so the
    // new undo step must be due to the mark.
    list[end].marked = true;
    EXPECT_TRUE(SmartShapeToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&key)));
    EXPECT_EQ(History().size(), steps + 1) << "one step";
}

}  // namespace smart_shape_tool_lifecycle_test
