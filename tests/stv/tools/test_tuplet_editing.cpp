// The tuplet tool's edits of one tuplet: a further tuplet created on an
// entry, deleting one of two, the dialog edit cancelled, the display
// options and the flip from the context menu, and the reset to the
// document's default appearance.
#include <gtest/gtest.h>

#include <vector>

#include "simple_entry_document.h"
#include "stv/pagetools/tuplet_editing.h"
#include "stv/tools/tuplet_tool_handlers.h"
#include "stv/tools/tuplet_tool_proc.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/records/entryrec.h"
#include "velmar/layout/tuplet_def.h"

namespace tuplet_editing_test {

namespace {

// Copies of the definitions handed to Runner, in call order. The static outlives a single test, so
// SetUp empties it before a test counts its calls.
std::vector<TupletDef>& Asked()
{
    static std::vector<TupletDef> asked;
    return asked;
}

// The answer Runner gives next: true accepts, false cancels. Tests leave it false, so SetUp puts
// it back to true.
bool& Confirm()
{
    static bool confirm = true;
    return confirm;
}

// Stands in for the dialog. It copies the definition before changing it, so Asked() holds what the
// tool proposed (3 against 2) while the tuplet stored afterwards has the answer (5 against 4). A
// cancel returns before def or changed is touched.
bool Runner(TupletDef* def, bool* changed)
{
    Asked().push_back(*def);
    if (!Confirm())
        return false;
    def->tupNum = 5;
    def->refNum = 4;
    if (changed)
        *changed = true;
    return true;
}

class TupletEditing : public SimpleEntryDocument {
protected:
    void SetUp() override
    {
        SimpleEntryDocument::SetUp();
        // Recording stays off while the score is built, and the histories are cleared once it is
        // on again. The tests can then count their own undo steps from an empty history.
        UndoRecordingState = kUndoRecordingOff;
        StoreScoreLayer(kStaff, 1, {{512, {{0}}}, {512, {{2}}}, {512, {{4}}}, {2048, {{2}}}});
        TGRAF frame;
        ASSERT_TRUE(LoadLayerFrameForEdit(frame, kStaff, 1, 0));
        entry = frame.GetEntry(0)->entryNumber;
        TupletDef def;
        def.tupNum = 3;
        def.tupSymDur = 512;
        def.refNum = 2;
        def.refDur = 512;
        def.flag = 0x0011;  // placement mode 1
        ASSERT_EQ(def.CreateForEntry(entry), 0);
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(entry, &record));
        // The flag lives in the entry's record, apart from the tuplet definition. StartsTuplet()
        // reads only this record, so both have to be stored for the deletion test to mean
        // anything.
        record.flags |= kEntryStartsTuplet;
        ASSERT_TRUE(SaveEntry(&record));
        UndoRecordingState = kUndoRecordingOn;
        GetDocumentList().ClearAllUndoHistories();
        GetTupletToolGlobals() = TupletToolGlobals();
        Asked().clear();
        Confirm() = true;
        SetTupletEditDialogRunner(&Runner);
    }
    void TearDown() override
    {
        // The runner is set globally and would otherwise still point at Runner after this fixture.
        // The selection is emptied before the base class takes the document down.
        SetTupletEditDialogRunner(nullptr);
        GetTupletToolGlobals().selection.Clear(false);
        SimpleEntryDocument::TearDown();
    }
    // Walks the undo transactions: 0 asks for the first number, each number asks for the one after
    // it, and a returned 0 ends the walk. Three recorded steps make three rounds.
    static int32_t HistorySize()
    {
        int32_t count = 0;
        for (uint32_t n = GetNextUndoTransactionNumber(0, 0); n != 0; n = GetNextUndoTransactionNumber(n, 0))
            ++count;
        return count;
    }
    // Loads the definition afresh each time, so a test sees what was saved and not a copy it holds
    // itself. A failed load is reported and gives a default definition.
    TupletDef Stored(int16_t index = 0) const
    {
        TupletDef def;
        EXPECT_TRUE(def.Load(entry, index, nullptr));
        return def;
    }
    bool StartsTuplet() const
    {
        ENTRYREC record;
        return LoadEntry(entry, &record) && (record.flags & kEntryStartsTuplet);
    }

    int32_t entry = 0;
};

}  // namespace

TEST_F(TupletEditing, AFurtherTupletIsCreatedOnTheEntryFromTheDialogAsATripletOfItsValue)
{
    ASSERT_TRUE(CreateTupletAtEntry(entry, 0, kStaff, 1));
    ASSERT_EQ(Asked().size(), 1u);
    // These are the values before Runner changed them: three of 512 in the time of two of 512,
    // where 512 is the entry's own duration.
    EXPECT_EQ(Asked()[0].tupNum, 3);
    EXPECT_EQ(Asked()[0].tupSymDur, 512);
    EXPECT_EQ(Asked()[0].refNum, 2);
    EXPECT_EQ(Asked()[0].refDur, 512);
    EXPECT_TRUE(TupletExists(entry, 0));
    ASSERT_TRUE(TupletExists(entry, 1));
    EXPECT_EQ(Stored(1).tupNum, 5);
    EXPECT_TRUE(StartsTuplet());
    EXPECT_EQ(HistorySize(), 1);

    Confirm() = false;
    EXPECT_FALSE(CreateTupletAtEntry(entry, 0, kStaff, 1));
    EXPECT_FALSE(TupletExists(entry, 2));
    EXPECT_FALSE(CreateTupletAtEntry(entry + 999, 0, kStaff, 1)) << "no such entry";
}

TEST_F(TupletEditing, DeletingOneOfTwoTupletsKeepsTheEntrysFlagAndTheLastClearsIt)
{
    ASSERT_TRUE(CreateTupletAtEntry(entry, 0, kStaff, 1));
    // Index 1 goes first, so index 0 still names the original tuplet in the second deletion.
    EXPECT_TRUE(DeleteTuplet(uint32_t(entry), 0, 1, 0));
    EXPECT_TRUE(StartsTuplet());
    EXPECT_TRUE(DeleteTuplet(uint32_t(entry), 0, 0, 0));
    EXPECT_FALSE(StartsTuplet());
}

TEST_F(TupletEditing, CancellingTheDialogLeavesTheDefinitionAndTheUndoHistory)
{
    const TupletDef before = Stored();
    const int32_t steps = HistorySize();
    Confirm() = false;
    EXPECT_FALSE(EditTupletDefinition(entry, 0, kStaff, 1));
    EXPECT_TRUE(Stored() == before);
    EXPECT_EQ(HistorySize(), steps);

    Confirm() = true;
    EXPECT_TRUE(EditTupletDefinition(entry, 0, kStaff, 1));
    EXPECT_EQ(Stored().tupNum, 5);
    EXPECT_EQ(HistorySize(), steps + 1);
}

TEST_F(TupletEditing, TheOptionCommandsChangeTheirBitsOfTheFlagWord)
{
    struct Case {
        int32_t command;
        uint16_t mask;
        uint16_t expected;
    };
    // The number items set the style they name (a value of the 0-4 field),
    // the same again leaves it: Reference Value, Ratio, Note Value, Number.
    const Case cases[] = {
        {54020, 0x000F, 0x0004}, {54021, 0x000F, 0x0002}, {54021, 0x000F, 0x0002}, {54022, 0x000F, 0x0003},
        {54023, 0x000F, 0x0001},
        {54025, 0x3000, 0x2000}, {54026, 0x3000, 0x1000}, {54024, 0x3000, 0x0000}, {54030, 0x0070, 0x0030},
        {54027, 0x0070, 0x0000}, {54031, 0x0070, 0x0040},
    };
    // The commands run one after another on the same tuplet, so each works on the flag word the
    // last one left. 54030 writes 3 into the 0x0070 field, giving 0x0030, and 54027 then brings
    // that field back to 0.
    for (const Case& c : cases) {
        EXPECT_TRUE(TupletMenuCommand(c.command, entry, 0, kStaff, 1)) << c.command;
        EXPECT_EQ(Stored().flag & c.mask, c.expected) << c.command;
    }
    EXPECT_FALSE(TupletMenuCommand(54003, entry, 0, kStaff, 1));
    EXPECT_FALSE(TupletMenuCommand(54010, entry, 0, kStaff, 1));
}

TEST_F(TupletEditing, TheFlipChangesOnlyATupletPlacedBelowAndRecordsNothingOtherwise)
{
    const int32_t steps = HistorySize();
    // The stored flag 0x0011 masked with the placement bits is 0x0010, mode 1. The refused flip
    // must leave both this field and the history as they were.
    EXPECT_FALSE(SetTupletOption(kTupletMenuFlip, entry, 0, kStaff, 1)) << "mode 1, not reversed";
    EXPECT_EQ(Stored().flag & kTupletPlacementMask, 0x0010);
    EXPECT_EQ(HistorySize(), steps);

    TupletDef def = Stored();
    // With this bit set the same mode 1 can be flipped, and the field goes from 0x0010 to 0x0020.
    def.flag = uint16_t(def.flag | kTupletFrameLevel);
    ASSERT_TRUE(def.Save(entry, 0, true, 0));
    EXPECT_TRUE(SetTupletOption(kTupletMenuFlip, entry, 0, kStaff, 1));
    EXPECT_EQ(Stored().flag & kTupletPlacementMask, 0x0020);

    def = Stored();
    SetTupletPlacementMode(&def, 4);
    // The bit is cleared again so that mode 4 alone makes the tuplet count as below. The flip then
    // turns mode 4 into mode 3, 0x0030.
    def.flag = uint16_t(def.flag & ~kTupletFrameLevel);
    EXPECT_TRUE(IsTupletPlacedBelow(def)) << "mode 4 is below";
    ASSERT_TRUE(def.Save(entry, 0, true, 0));
    EXPECT_TRUE(SetTupletOption(kTupletMenuFlip, entry, 0, kStaff, 1));
    EXPECT_EQ(Stored().flag & kTupletPlacementMask, 0x0030);
}

TEST_F(TupletEditing, TheResetTakesTheDefaultAppearanceAndKeepsTheFourNumbers)
{
    TupletDef def = Stored();
    // Two values are moved first, so the comparison with DefaultTupletDef shows that the reset
    // wrote them. The 3, 2 and 512 checked below come from SetUp and must survive.
    def.tupOffY = 300;
    def.slope = 44;
    ASSERT_TRUE(def.Save(entry, 0, true, 0));
    ASSERT_TRUE(TupletMenuCommand(kTupletMenuReset, entry, 0, kStaff, 1));
    const TupletDef reset = Stored();
    EXPECT_EQ(reset.tupNum, 3);
    EXPECT_EQ(reset.refNum, 2);
    EXPECT_EQ(reset.tupSymDur, 512);
    EXPECT_EQ(reset.tupOffY, DefaultTupletDef.tupOffY);
    EXPECT_EQ(reset.slope, DefaultTupletDef.slope);
    EXPECT_EQ(reset.flag, DefaultTupletDef.flag);
    EXPECT_FALSE(ResetTupletToDefault(entry, 5, kStaff, 1)) << "no such tuplet";
}

}  // namespace tuplet_editing_test
