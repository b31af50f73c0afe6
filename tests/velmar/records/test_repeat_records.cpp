// Repeat ending starts, backward repeats and text repeat assignments: their
// storage, the parts' unlink masks, playback notification, stepping, jump
// targets after measure edits, per-staff placements and link states.
#include <gtest/gtest.h>

#include <cstring>

#include "records_fixture.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/separates.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/records/mspec.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/typed_record.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/parts/part_id_walk.h"

namespace repeat_records_test {

namespace {

// Checks the twelve-word repeat records from memory to store: their fields and masks, saving from
// score and part, deleting, stepping, renumbering of jump targets, per-staff placements and link
// states. CurrentPartID decides on whose behalf a save or load runs, with 0 for the score, so
// tests save in the score, switch to a part, edit, and switch back to see what came through. A set
// bit in an unlink mask means that the part keeps its own value there; a zero bit means it shares
// the score's. The difference in the playback serial counts notifications.
constexpr uint16_t kMeasure = 4;
constexpr int16_t kPart = 1;

// One record as raw bits, the size of two six-word incidences. Unsigned words allow masks such as
// 0xFFFF to be written in braces without a narrowing error.
struct Words12 {
    uint16_t w[12];
};

// Reads the masks of two incidences starting at first. For text repeat assignments, index i starts
// at incidence 2 * i. The blocks begin zeroed, so a part without masks reads as fully linked, and
// found tells how many incidences had one.
Words12 LoadMasks(uint16_t tag, uint16_t measure, int16_t part, int16_t first, int16_t* found = nullptr)
{
    Words12 out{};
    // Masks belong to one kind of record manager. For a tag handled by another kind the cast gives
    // null, and the result is zero masks and a count of 0.
    auto* mgr = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(tag));
    OTHERBLOCK blocks[2] = {};
    const int16_t n = mgr ? mgr->LoadUnlinkMasks(measure, part, first, 2, blocks, nullptr) : int16_t(0);
    if (found)
        *found = n;
    std::memcpy(out.w, blocks, sizeof(out.w));
    return out;
}

void SaveMasks(uint16_t tag, uint16_t measure, int16_t part, int16_t first, const Words12& masks)
{
    auto* mgr = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(tag));
    ASSERT_NE(mgr, nullptr);
    // Writes both halves through the manager itself, bypassing the records' own Save, so a test
    // can set a mask that no edit produced.
    mgr->SaveUnlinkMasks(OtherRecKey(tag, measure, part, first), 2, reinterpret_cast<const OTHERBLOCK*>(masks.w),
                         mgr->GetUndoList());
}

bool SameWords(const int16_t* a, const uint16_t* b)
{
    // Compares bit patterns, since the records hold signed words and the expected masks unsigned
    // ones. The 24 bytes are the whole record.
    return std::memcmp(a, b, 24) == 0;
}

RepeatBack MakeBack(int16_t target, int16_t pos1, uint16_t flag = 0)
{
    RepeatBack back;
    back.SetTarget(target);
    back.SetPos1(pos1);
    back.SetLine1(10);
    back.SetFlag(flag);
    return back;
}

TextRepeatAssign MakeAssign(int16_t repnum, int16_t target, uint16_t flag = 0)
{
    TextRepeatAssign a;
    a.SetRepnum(repnum);
    a.SetTarget(target);
    a.SetFlag(flag);
    return a;
}

class RepeatRecords : public records_fixture::HookedDocumentTest {
protected:
    static uint32_t Serial() { return GetPlaybackDataSerial(); }

    // Staves of the score's staff list, top to bottom.
    static void AddStaves(std::initializer_list<int16_t> staves)
    {
        for (int16_t staff : staves) {
            INSTUSED slot;
            slot.inst = staff;
            // Each slot is stored as two incidences and appended, so the order of the argument
            // list becomes the order of the staves.
            ASSERT_GE(CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &slot), 0);
        }
    }

    // Measures 1..count, each visited by the target renumbering.
    static void AddMeasures(int32_t count)
    {
        MeasSpecListMgr* measures = GetDocumentList().GetMeasSpecListMgr();
        ASSERT_NE(measures, nullptr);
        MeasSpecData spec;
        // Renumbering passes over a measure that is not marked in meflag, so the mark has to be
        // set when the measure is made.
        spec.meflag = 0x0001;
        for (int32_t m = 1; m <= count; ++m)
            ASSERT_EQ(measures->AppendMeasure(spec, false), m);
    }
};

}  // namespace

// ---- Records and masks -------------------------------------------------------------

TEST(RepeatRecordMasks, PositionWordsBitZeroAndHiddenBitPerKind)
{
    struct Case {
        const char* kind;
        Words12 unlink;
        Words12 compare;
        int16_t unlinkWords[12];
        int16_t compareWords[12];
    };
    RepeatEndingStart ending;
    RepeatBack back;
    TextRepeatAssign assign;
    RepeatEndingStart endingCompare;
    RepeatBack backCompare;
    TextRepeatAssign assignCompare;
    // The same call is made on all three kinds because their layouts differ. The ending's hidden
    // bit is 0x0004 and the other two use 0x4000, so a mask made for one kind would unlink the
    // wrong bit in another.
    RepeatEndingStart::MakeUnlinkMask(&ending, false, kLinkGroupAll);
    RepeatBack::MakeUnlinkMask(&back, false, kLinkGroupAll);
    TextRepeatAssign::MakeUnlinkMask(&assign, false, kLinkGroupAll);
    RepeatEndingStart::MakeCompareMask(&endingCompare, kLinkGroupAll);
    RepeatBack::MakeCompareMask(&backCompare, kLinkGroupAll);
    TextRepeatAssign::MakeCompareMask(&assignCompare, kLinkGroupAll);

    const uint16_t F = 0xFFFF;
    const Words12 endingUnlink{{0, 0, F, F, F, 0x0005, 0, F, F, F, F, 0}};
    const Words12 backUnlink{{0, 0, 0, F, F, 0x4001, 0, 0, 0, F, F, 0}};
    const Words12 assignUnlink{{F, 0, 0, 0, F, 0x4001, 0, 0, 0, 0, 0, 0}};
    // Each compare mask is the bitwise complement of the unlink mask of its kind: 0x0005 against
    // 0xFFFA, and 0x4001 against 0xBFFE. A change to one table needs the matching change in the
    // other.
    const Words12 endingCmp{{F, F, 0, 0, 0, 0xFFFA, F, 0, 0, 0, 0, F}};
    const Words12 backCmp{{F, F, F, 0, 0, 0xBFFE, F, F, F, 0, 0, F}};
    const Words12 assignCmp{{0, F, F, F, 0, 0xBFFE, F, F, F, F, F, F}};
    EXPECT_TRUE(SameWords(ending.words, endingUnlink.w));
    EXPECT_TRUE(SameWords(back.words, backUnlink.w));
    EXPECT_TRUE(SameWords(assign.words, assignUnlink.w));
    EXPECT_TRUE(SameWords(endingCompare.words, endingCmp.w));
    EXPECT_TRUE(SameWords(backCompare.words, backCmp.w));
    EXPECT_TRUE(SameWords(assignCompare.words, assignCmp.w));

    // The groups: bit 0 goes with the positions, the hidden bit alone.
    RepeatEndingStart visibility;
    RepeatEndingStart::MakeUnlinkMask(&visibility, false, kLinkGroupVisibility);
    const Words12 visibilityOnly{{0, 0, 0, 0, 0, 0x0004, 0, 0, 0, 0, 0, 0}};
    EXPECT_TRUE(SameWords(visibility.words, visibilityOnly.w));
    RepeatBack position;
    RepeatBack::MakeUnlinkMask(&position, false, kLinkGroupPosition);
    const Words12 positionOnly{{0, 0, 0, F, F, 0x0001, 0, 0, 0, F, F, 0}};
    EXPECT_TRUE(SameWords(position.words, positionOnly.w));
    RepeatBack empty;
    // With the second argument true the mask stays zero, even though all groups are requested.
    RepeatBack::MakeUnlinkMask(&empty, true, kLinkGroupAll);
    const Words12 zero{};
    EXPECT_TRUE(SameWords(empty.words, zero.w));
}

TEST(RepeatRecordFields, EmptyRecordsAndResolvedTargets)
{
    EXPECT_EQ(RepeatEndingStart().GetFlag(), 0x0400) << "trigger mode 1";
    EXPECT_EQ(RepeatEndingStart().GetFlagField10to11(), kRepeatTriggerOnPass);
    EXPECT_EQ(RepeatBack().GetFlag(), 0);
    EXPECT_EQ(TextRepeatAssign().GetFlag(), 0);

    struct Case {
        int32_t action;
        int16_t target;
        int32_t resolved;
    };
    // From measure 10, a relative target of -2 resolves to 10 - 2 = 8. The other two kinds give
    // back the stored number unchanged.
    const Case cases[] = {{kRepeatActionAbsolute, 3, 3}, {kRepeatActionRelative, -2, 8}, {kRepeatActionNone, 7, 7}};
    for (const Case& c : cases) {
        RepeatBack back;
        back.SetFlagField4to6(c.action);
        back.SetTarget(c.target);
        EXPECT_EQ(back.GetResolvedTarget(10), c.resolved) << "action " << c.action;
    }
}

TEST(RepeatRecordFields, EqualsSkipsStaffListAndReservedWords)
{
    RepeatEndingStart a;
    RepeatEndingStart b;
    // The staff list and the last word may differ between equal records. The later change of a
    // position shows that the comparison still sees words that matter.
    b.SetStaffList(5);
    b.words[11] = 9;
    EXPECT_TRUE(a.Equals(b));
    b.SetPos2(1);
    EXPECT_FALSE(a.Equals(b));
    RepeatBack c;
    RepeatBack d;
    d.SetStaffList(2);
    EXPECT_TRUE(c.Equals(d));
    d.SetLine2(4);
    EXPECT_FALSE(c.Equals(d));
}

TEST(RepeatRecordFields, SwapBytesReversesEveryWord)
{
    TextRepeatAssign a;
    for (int i = 0; i < 12; ++i)
        a.words[i] = int16_t(0x0100 * (i + 1) + 0x02);
    a.SwapBytes();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(uint16_t(a.words[i]), uint16_t(0x0200 + i + 1)) << i;
}

TEST(RepeatRecordFields, NotifyingSettersTellPlaybackOnlyOnChange)
{
    struct Case {
        const char* what;
        void (*change)(TextRepeatAssign&);
        bool notifies;
    };
    // A fresh record has a zero flag word and zero fields, so setting a kind or word 1 to 0 is no
    // change and stays silent. For word 1 notifying is the default and false turns it off, while
    // the word 2 case asks for it with true.
    const Case cases[] = {
        {"hidden flag 4", [](TextRepeatAssign& a) { a.SetFlag4(true); }, true},
        {"flag 4 no notify", [](TextRepeatAssign& a) { a.SetFlag4NoNotify(true); }, false},
        {"pass list bit", [](TextRepeatAssign& a) { a.SetFlag8(true); }, true},
        {"action kind", [](TextRepeatAssign& a) { a.SetFlagField4to6(3); }, true},
        {"same action kind", [](TextRepeatAssign& a) { a.SetFlagField4to6(0); }, false},
        {"target follows", [](TextRepeatAssign& a) { a.SetFlag0x80(true); }, true},
        {"trigger mode", [](TextRepeatAssign& a) { a.SetFlagField10to11(2); }, true},
        {"bit 13", [](TextRepeatAssign& a) { a.SetFlag0x2000(true); }, true},
        {"bit 13 no notify", [](TextRepeatAssign& a) { a.SetFlag0x2000NoNotify(true); }, false},
        {"hidden 0x4000", [](TextRepeatAssign& a) { a.SetFlag0x4000NoNotify(true); }, false},
        {"individual", [](TextRepeatAssign& a) { a.SetFlag1NoNotify(true); }, false},
        {"top staff", [](TextRepeatAssign& a) { a.SetFlag2(true); }, false},
        {"word 1", [](TextRepeatAssign& a) { a.SetWord1(4); }, true},
        {"word 1 unchanged", [](TextRepeatAssign& a) { a.SetWord1(0); }, false},
        {"word 1 without notify", [](TextRepeatAssign& a) { a.SetWord1(4, false); }, false},
        {"word 2 with notify", [](TextRepeatAssign& a) { a.SetWord2(9, true); }, true},
    };
    for (const Case& c : cases) {
        TextRepeatAssign a;
        const uint32_t before = GetPlaybackDataSerial();
        // The serial is read after the record is built, and the unsigned difference must be
        // exactly 0 or 1, so a setter that notified twice would fail too.
        c.change(a);
        EXPECT_EQ(GetPlaybackDataSerial() - before, c.notifies ? 1u : 0u) << c.what;
    }
    TextRepeatAssign a;
    a.SetFlag8(true);
    // The free function has to read the same bit that SetFlag8 writes.
    EXPECT_TRUE(IsSeparateUserFlag3(a));
}

// ---- Storage -----------------------------------------------------------------------

TEST_F(RepeatRecords, NewBackwardRepeatNotifiesOnceUnchangedSaveNever)
{
    const RepeatBack back = MakeBack(1, 20);
    // The record is filled before this reading, because its setters may notify by themselves and
    // would spoil the count for the save.
    uint32_t before = Serial();
    ASSERT_TRUE(back.Save(kMeasure));
    EXPECT_EQ(Serial() - before, 1u);
    before = Serial();
    ASSERT_TRUE(back.Save(kMeasure));
    EXPECT_EQ(Serial() - before, 0u);

    RepeatBack loaded;
    ASSERT_TRUE(loaded.Load(kMeasure));
    EXPECT_TRUE(loaded.Equals(back));
    EXPECT_TRUE(RepeatBackExists(kMeasure));
}

TEST_F(RepeatRecords, LoadOfAbsentOrHalfRecordFailsWithEmptyRecord)
{
    RepeatEndingStart ending;
    ending.SetPos(44);
    EXPECT_FALSE(ending.Load(kMeasure));
    // A failed load leaves an empty record, which for an ending means flag 0x0400 and not 0. The
    // position of 44 set above must be gone.
    EXPECT_EQ(ending.GetFlag(), 0x0400);
    EXPECT_EQ(ending.GetPos(), 0);

    // Only one of the two incidences of an assignment.
    OTHERBLOCK one{{1, 2, 3, 4, 5, 6}};
    // An assignment needs both of its incidences. With only the first stored the load fails, and
    // none of the stored words may remain in the record.
    ASSERT_EQ(CreateOtherRecord(kTextRepeatAssignTag, kMeasure, &one), 0);
    TextRepeatAssign assign;
    assign.SetRepnum(3);
    EXPECT_FALSE(assign.Load(kMeasure, 0));
    EXPECT_EQ(assign.GetRepnum(), 0);
    EXPECT_FALSE(assign.Load(kMeasure, -1));
}

TEST_F(RepeatRecords, EndingMovedInPartUnlinksItsPositionsOnly)
{
    RepeatEndingStart ending;
    ending.SetPos(10);
    ending.SetPos2(200);
    ending.SetNextEnd(6);
    ASSERT_TRUE(ending.Save(kMeasure));

    CurrentPartID = kPart;
    RepeatEndingStart moved(kMeasure);
    // One position is edited, yet the whole group of position words unlinks together. Bit 0 of the
    // flag word stays linked, because the edit did not change it.
    moved.SetPos2(260);
    ASSERT_TRUE(moved.Save(kMeasure));
    const uint16_t F = 0xFFFF;
    const Words12 expected{{0, 0, F, F, F, 0, 0, F, F, F, F, 0}};
    const Words12 mask = LoadMasks(kRepeatEndingStartTag, kMeasure, kPart, 0);
    EXPECT_EQ(std::memcmp(mask.w, expected.w, 24), 0);

    CurrentPartID = 0;
    RepeatEndingStart score(kMeasure);
    EXPECT_EQ(score.GetPos2(), 200) << "the score keeps its bracket";
}

TEST_F(RepeatRecords, PartSaveOfBackwardRepeatUnlinksWhatItChanges)
{
    const uint16_t F = 0xFFFF;
    struct Case {
        const char* what;
        void (*edit)(RepeatBack&);
        Words12 mask;
        int16_t scoreTarget;
        int16_t scorePos1;
    };
    // The mask follows the kind of change. Switching individual placement unlinks bit 0 and the
    // position words, hiding unlinks 0x4000 alone, and moving unlinks the positions without bit 0.
    // A target cannot be unlinked, so the 8 saved in the part becomes the score's target as well.
    const Case cases[] = {
        {"individual placement", [](RepeatBack& b) { b.SetFlag1NoNotify(true); },
         {{0, 0, 0, F, F, 0x0001, 0, 0, 0, F, F, 0}}, 1, 20},
        {"hidden", [](RepeatBack& b) { b.SetFlag0x4000NoNotify(true); }, {{0, 0, 0, 0, 0, 0x4000, 0, 0, 0, 0, 0, 0}}, 1,
         20},
        {"target", [](RepeatBack& b) { b.SetTarget(8); }, {{}}, 8, 20},
        {"position", [](RepeatBack& b) { b.SetPos1(70); }, {{0, 0, 0, F, F, 0, 0, 0, 0, F, F, 0}}, 1, 20},
    };
    for (const Case& c : cases) {
        // Masks and records from the previous case would leak into the next one, so each case
        // starts from an empty document and makes its record as the score.
        GetDocumentList().ClearDocument(kDocument);
        CurrentPartID = 0;
        ASSERT_TRUE(MakeBack(1, 20).Save(kMeasure));
        CurrentPartID = kPart;
        RepeatBack back(kMeasure);
        c.edit(back);
        ASSERT_TRUE(back.Save(kMeasure)) << c.what;
        const Words12 mask = LoadMasks(kRepeatBackTag, kMeasure, kPart, 0);
        EXPECT_EQ(std::memcmp(mask.w, c.mask.w, 24), 0) << c.what;
        CurrentPartID = 0;
        RepeatBack score(kMeasure);
        EXPECT_EQ(score.GetTarget(), c.scoreTarget) << c.what;
        EXPECT_EQ(score.GetPos1(), c.scorePos1) << c.what;
    }
}

TEST_F(RepeatRecords, KeepLinksStoresWithoutMasks)
{
    ASSERT_TRUE(MakeBack(1, 20).Save(kMeasure));
    CurrentPartID = kPart;
    // The second argument keeps the links: no mask is written, so the part's 90 goes into the
    // shared value and the score reads it too.
    ASSERT_TRUE(MakeBack(1, 90).Save(kMeasure, true));
    int16_t found = 0;
    const Words12 mask = LoadMasks(kRepeatBackTag, kMeasure, kPart, 0, &found);
    EXPECT_EQ(mask.w[3], 0);
    CurrentPartID = 0;
    EXPECT_EQ(RepeatBack(kMeasure).GetPos1(), 90);
}

TEST_F(RepeatRecords, AppendedAssignmentAnswersOldCountAndWritesNoMask)
{
    ASSERT_EQ(MakeAssign(1, 0).Save(kMeasure, -1), 0);
    ASSERT_EQ(MakeAssign(2, 0).Save(kMeasure, -1), 1);
    CurrentPartID = kPart;
    // Taken before the third record is built, so the difference of 1 also shows that setting its
    // repnum and horizontal position notified nobody.
    const uint32_t before = Serial();
    TextRepeatAssign third = MakeAssign(3, 0);
    third.SetHorzPos(50);
    EXPECT_EQ(third.Save(kMeasure, -1), 2);
    EXPECT_EQ(Serial() - before, 1u);
    int16_t found = 0;
    // The third assignment has index 2, so its masks start at incidence 4. A newly appended record
    // has no earlier score value to differ from, and its position of 50 is seen by the score.
    const Words12 mask = LoadMasks(kTextRepeatAssignTag, kMeasure, kPart, 4, &found);
    const Words12 zero{};
    EXPECT_EQ(std::memcmp(mask.w, zero.w, 24), 0);
    EXPECT_EQ(CountTextRepeatAssigns(kMeasure), 3);
    CurrentPartID = 0;
    EXPECT_EQ(TextRepeatAssign(kMeasure, 2).GetHorzPos(), 50);
}

TEST_F(RepeatRecords, AssignmentMovedInPartKeepsScorePosition)
{
    ASSERT_EQ(MakeAssign(1, 0).Save(kMeasure, -1), 0);
    ASSERT_EQ(MakeAssign(2, 0).Save(kMeasure, -1), 1);
    CurrentPartID = kPart;
    TextRepeatAssign moved(kMeasure, 1);
    moved.SetVertPos(-30);
    // Two kinds of change go into one save. Only the position words 0 and 4 unlink; the repnum is
    // shared, so 7 reaches the score while its vertical position stays 0.
    moved.SetRepnum(7);
    EXPECT_EQ(moved.Save(kMeasure, 1), 1);
    const Words12 mask = LoadMasks(kTextRepeatAssignTag, kMeasure, kPart, 2);
    const Words12 expected{{0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0, 0, 0, 0, 0}};
    EXPECT_EQ(std::memcmp(mask.w, expected.w, 24), 0);
    CurrentPartID = 0;
    TextRepeatAssign score(kMeasure, 1);
    EXPECT_EQ(score.GetVertPos(), 0);
    EXPECT_EQ(score.GetRepnum(), 7) << "the definition is always linked";
}

TEST_F(RepeatRecords, DeletesNotifyOnlyWhenSomethingWent)
{
    struct Case {
        const char* what;
        bool (*remove)();
        bool removes;
    };
    MakeBack(1, 2).Save(kMeasure);
    RepeatEndingStart().Save(kMeasure);
    MakeAssign(1, 0).Save(kMeasure, -1);
    // The order of the cases matters. The second delete of the backward repeat finds nothing
    // because the first took it, and the last case finds no assignment because the one before
    // removed them all.
    const Case cases[] = {
        {"backward repeat", [] { return DeleteRepeatBack(kMeasure); }, true},
        {"backward repeat again", [] { return DeleteRepeatBack(kMeasure); }, false},
        {"ending", [] { return DeleteRepeatEndingStart(kMeasure); }, true},
        {"assignments", [] { return DeleteAllTextRepeatAssigns(kMeasure); }, true},
        {"absent assignment", [] { return DeleteTextRepeatAssign(kMeasure, 0); }, false},
    };
    for (const Case& c : cases) {
        const uint32_t before = Serial();
        EXPECT_EQ(c.remove(), c.removes) << c.what;
        EXPECT_EQ(Serial() - before, c.removes ? 1u : 0u) << c.what;
    }
}

TEST_F(RepeatRecords, DeletingFirstOfThreeAssignmentsMovesTheOthersDown)
{
    for (int16_t r = 1; r <= 3; ++r)
        MakeAssign(r, 0).Save(kMeasure, -1);
    // Indexes are positions and not lasting names: after this delete, index 0 shows the old second
    // assignment and index 1 the old third. Code that deletes several by index has to allow for
    // that.
    EXPECT_TRUE(DeleteTextRepeatAssign(kMeasure, 0));
    EXPECT_EQ(CountTextRepeatAssigns(kMeasure), 2);
    EXPECT_EQ(TextRepeatAssign(kMeasure, 0).GetRepnum(), 2);
    EXPECT_EQ(TextRepeatAssign(kMeasure, 1).GetRepnum(), 3);
    EXPECT_FALSE(TextRepeatAssignExists(kMeasure, 2));
}

TEST_F(RepeatRecords, SteppingVisitsMeasuresAndAssignmentsInOrder)
{
    for (uint16_t m : {3, 8, 12}) {
        MakeBack(1, 0).Save(m);
    }
    // The stepping functions move the caller's measure to the record they find, so a walk starts
    // at 0 and passes the same variable each time.
    uint16_t measure = 0;
    for (uint16_t want : {3, 8, 12}) {
        ASSERT_TRUE(NextRepeatBack(measure));
        EXPECT_EQ(measure, want);
    }
    EXPECT_FALSE(NextRepeatBack(measure));
    measure = 12;
    ASSERT_TRUE(PreviousRepeatBack(measure));
    EXPECT_EQ(measure, 8);

    MakeAssign(1, 0).Save(2, -1);
    MakeAssign(2, 0).Save(2, -1);
    MakeAssign(3, 0).Save(9, -1);
    struct Step {
        uint16_t measure;
        int16_t index;
    };
    const Step steps[] = {{2, 0}, {2, 1}, {9, 0}};
    uint16_t m = 0;
    int16_t index = 0;
    for (const Step& s : steps) {
        ASSERT_TRUE(NextTextRepeatAssign(m, index));
        EXPECT_EQ(m, s.measure);
        EXPECT_EQ(index, s.index);
    }
    // A failed step leaves the position usable: the next call goes back from measure 9 to the last
    // assignment of measure 2, which is index 1.
    EXPECT_FALSE(NextTextRepeatAssign(m, index));
    ASSERT_TRUE(PreviousTextRepeatAssign(m, index));
    EXPECT_EQ(m, 2);
    EXPECT_EQ(index, 1);
}

TEST_F(RepeatRecords, CopyAndMoveNotifyWhenDone)
{
    MakeAssign(4, 0).Save(kMeasure, -1);
    uint32_t before = Serial();
    EXPECT_TRUE(CopyTextRepeatAssigns(kMeasure, kMeasure + 1));
    EXPECT_TRUE(MoveTextRepeatAssigns(kMeasure, kMeasure + 2));
    // One notification for the copy and one for the move. The source survives the copy, so the
    // move still has something to take.
    EXPECT_EQ(Serial() - before, 2u);
    EXPECT_EQ(TextRepeatAssign(kMeasure + 2, 0).GetRepnum(), 4);
    EXPECT_FALSE(TextRepeatAssignExists(kMeasure, 0));
    before = Serial();
    EXPECT_FALSE(MoveRepeatBack(30, 31));
    EXPECT_EQ(Serial() - before, 0u);
}

// ---- Jump targets after measure edits ---------------------------------------------

TEST_F(RepeatRecords, TargetsFollowDeletedAndInsertedMeasures)
{
    AddMeasures(25);
    const uint16_t follows = kSeparateUserTargetFollows;
    struct Case {
        const char* what;
        // Only the renumbering runs here; no measures are removed or added. Measure 20 is
        // therefore the holder's number after the edit, which for a deletion of three measures was
        // 23 before it.
        bool deletion;
        uint16_t flag;
        int16_t target;
        int16_t expected;
    };
    const uint16_t absolute = uint16_t(follows | (kRepeatActionAbsolute << 4));
    const uint16_t relative = uint16_t(follows | (kRepeatActionRelative << 4));
    const uint16_t stop = uint16_t(follows | (kRepeatActionStop << 4));
    // Assignments in measure 20; deletion or insertion of measures 10 to 12.
    const Case cases[] = {
        {"after the gap", true, absolute, 15, 12},
        {"inside the gap", true, absolute, 11, 20},
        {"before the gap", true, absolute, 5, 5},
        {"stop is untouched", true, stop, 15, 15},
        {"not following", true, uint16_t(kRepeatActionAbsolute << 4), 15, 15},
        {"relative, after the gap", true, relative, -8, -8},  // old 23 - 8 = 15 -> 12 = 20 - 8
        {"relative into the gap", true, relative, -12, 0},    // old 23 - 12 = 11 -> own measure
        {"inserted before the target", false, absolute, 15, 18},
        {"inserted after the target", false, absolute, 8, 8},
    };
    for (const Case& c : cases) {
        // The previous case's assignment must go first, or the new one would be appended at index
        // 1 and the check would read the old one at index 0.
        DeleteAllTextRepeatAssigns(20);
        ASSERT_EQ(MakeAssign(1, c.target, c.flag).Save(20, -1), 0);
        if (c.deletion)
            RenumberTextRepeatTargetsAfterDelete(10, 3);
        else
            RenumberTextRepeatTargetsAfterInsert(10, 3);
        EXPECT_EQ(TextRepeatAssign(20, 0).GetTarget(), c.expected) << c.what;
    }
    // A count of zero changes nothing, and the answer is false.
    EXPECT_FALSE(RenumberTextRepeatTargetsAfterDelete(10, 0));
}

// Every measure marked as holding text repeats has each of its assignments
// renumbered in turn, the measures after a rewritten one as well; a measure
// not marked keeps its assignments as they are.
TEST_F(RepeatRecords, TargetsOfEveryMarkedMeasureFollowAnInsertionAndADeletion)
{
    AddMeasures(30);
    MSPEC unmarked;
    ASSERT_TRUE(unmarked.Load(12));
    // Removes only the mark and keeps the other flag bits. The assignment added in measure 12 must
    // then keep its target of 15 through both edits.
    unmarked.record.meflag = uint16_t(unmarked.record.meflag & ~kMeflagTextRepeats);
    unmarked.Save();
    const uint16_t follows = kSeparateUserTargetFollows;
    const uint16_t absolute = uint16_t(follows | (kRepeatActionAbsolute << 4));
    const uint16_t relative = uint16_t(follows | (kRepeatActionRelative << 4));
    const uint16_t stop = uint16_t(follows | (kRepeatActionStop << 4));
    struct Assign {
        uint16_t measure;
        uint16_t flag;
        int16_t target;
        int16_t afterInsert;  // measures 10 and 11 inserted
        int16_t afterDelete;  // then measures 10 and 11 deleted again
    };
    // Relative distances change when the edit lies between holder and target. In measure 5,
    // distance 7 meant measure 12, which becomes 14, so the distance becomes 9. Measure 28 was 26
    // before the insertion and pointed to 6; measure 6 does not move, so -20 becomes -22. A target
    // of exactly 10 moves to 12, since insertion pushes the measure at that place on.
    const Assign assigns[] = {
        {5, absolute, 15, 17, 15},   {5, absolute, 8, 8, 8},     {5, relative, 7, 9, 7},
        {12, absolute, 15, 15, 15},  {20, absolute, 25, 27, 25}, {20, stop, 3, 3, 3},
        {28, relative, -20, -22, -20}, {30, absolute, 10, 12, 10},
    };
    for (const Assign& a : assigns)
        ASSERT_GE(MakeAssign(1, a.target, a.flag).Save(a.measure, -1), 0) << a.measure;
    // The member pointer picks the column to compare. The index restarts at 0 whenever the measure
    // changes, so rows of one measure must stand together in the table, in the order they are
    // appended.
    auto expectTargets = [&](int16_t Assign::*field, const char* what) {
        uint16_t measure = 0;
        int16_t index = 0;
        for (const Assign& a : assigns) {
            index = a.measure == measure ? int16_t(index + 1) : int16_t(0);
            measure = a.measure;
            EXPECT_EQ(TextRepeatAssign(measure, index).GetTarget(), a.*field)
                << what << ", measure " << measure << " assignment " << index;
        }
    };
    EXPECT_TRUE(RenumberTextRepeatTargetsAfterInsert(10, 2));
    expectTargets(&Assign::afterInsert, "after the insertion");
    EXPECT_TRUE(RenumberTextRepeatTargetsAfterDelete(10, 2));
    expectTargets(&Assign::afterDelete, "after the deletion");
}

// ---- Placements and link states -----------------------------------------------------

TEST_F(RepeatRecords, IndividualPlacementOfHiddenBackwardRepeatHidesEveryStaff)
{
    AddStaves({1, 2, 3});
    RepeatBack back = MakeBack(1, 20, kSeparateUserHidden);
    // The record is hidden, so switching to individual placement has to carry that state over: it
    // makes a placement for each staff in the list and hides it there. Word 0 of a placement is
    // the staff and bit 0 of word 1 its hidden state.
    back.SetIndividualPlacement(true, kMeasure, false);
    EXPECT_TRUE(back.TestFlag1());
    SEPARATES_RepeatBack placement;
    int16_t count = 0;
    for (int16_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(placement.LoadIncidence(kMeasure, i, &count)) << i;
        EXPECT_EQ(placement.words[0], i + 1);
        EXPECT_EQ(placement.words[1] & 1, 1) << "hidden";
    }
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(back.IsHiddenOnStaff(2, kMeasure));

    // Offsets set meanwhile are cleared again with the hidden bits.
    ASSERT_TRUE(placement.LoadIncidence(kMeasure, 1));
    placement.words[2] = 15;
    placement.UpdateSeparates(kMeasure, 1, nullptr, kMeasure, 0, false, 0);
    // Switching off does not delete the placements. It resets them, so the offset of 15 stored for
    // the second staff reads 0 and the staves are no longer hidden.
    back.SetIndividualPlacement(false, kMeasure, false);
    EXPECT_FALSE(back.TestFlag1());
    for (int16_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(placement.LoadIncidence(kMeasure, i, &count)) << "the placements stay";
        EXPECT_EQ(placement.words[1] & 1, 0);
        EXPECT_EQ(placement.words[2], 0);
    }
}

TEST_F(RepeatRecords, VisibleRecordGetsNoPlacementsWhenSwitchedOn)
{
    AddStaves({1, 2});
    RepeatBack back = MakeBack(1, 20);
    back.SetIndividualPlacement(true, kMeasure, false);
    // A visible record has no hidden state to carry over, so no placement is stored just for the
    // switch.
    EXPECT_EQ(CountOtherIncidents(kSeparatesRepeatBackTag, kMeasure), 0);
}

TEST_F(RepeatRecords, EndingHiddenOnStaffFollowsItsOwnBitUntilPlacedPerStaff)
{
    AddStaves({1, 2});
    RepeatEndingStart ending;
    ending.SetFlag4NoNotify(true);
    EXPECT_TRUE(ending.IsHiddenOnStaff(1, kMeasure));
    EXPECT_TRUE(ending.IsHiddenOnStaff(2, kMeasure));
    // From here on the record's own hidden bit no longer counts. A staff is hidden only through
    // its placement, and with none stored it is visible.
    ending.SetFlag1NoNotify(true);
    EXPECT_FALSE(ending.IsHiddenOnStaff(1, kMeasure)) << "no placement yet";

    // Individual placement is on, so this writes a placement for staff 2 and leaves staff 1 alone.
    // Without it, as for plain below, the same call sets the record's own hidden bit.
    ending.SetHiddenOnStaff(true, 2, kMeasure, false);
    EXPECT_TRUE(ending.IsHiddenOnStaff(2, kMeasure));
    EXPECT_FALSE(ending.IsHiddenOnStaff(1, kMeasure));

    RepeatEndingStart plain;
    plain.SetHiddenOnStaff(true, 1, kMeasure, false);
    EXPECT_TRUE(plain.IsHidden());
}

TEST_F(RepeatRecords, SwitchingEndingPlacementIsOneUndoableEdit)
{
    AddStaves({1});
    RepeatEndingStart ending;
    ending.SetFlag4NoNotify(true);
    ending.SetIndividualPlacement(true, kMeasure, false);
    // The nesting count must be back at 0. A bracket left open would draw later edits into this
    // one.
    EXPECT_EQ(UndoNestingStack.GetCount(), 0) << "the edit bracket is closed";
    EXPECT_EQ(CountOtherIncidents(kSeparatesRepeatEndingLineTag, kMeasure), 1);
}

TEST_F(RepeatRecords, PlacementLinkedUntilAPartChangesBitZero)
{
    ASSERT_TRUE(MakeBack(1, 20).Save(kMeasure));
    CurrentPartID = kPart;
    RepeatBack back(kMeasure);
    // The part has no mask yet, so it shares the score's placement. Saving the changed bit 0 is
    // what writes the mask that turns the answer to false.
    EXPECT_TRUE(back.IsPlacementLinked(kMeasure, 0));
    back.SetFlag1NoNotify(true);
    ASSERT_TRUE(back.Save(kMeasure));
    EXPECT_FALSE(back.IsPlacementLinked(kMeasure, 0));
    CurrentPartID = 0;
    EXPECT_TRUE(back.IsPlacementLinked(kMeasure, 0)) << "the score has no mask";
}

TEST_F(RepeatRecords, AssignmentPlacementLinkReadsItsOwnIncidences)
{
    // Six assignments take incidences 0 to 11, so index 5 owns 10 and 11, and index 4 owns 8 and
    // 9. The indexes reach beyond the first pair to show that the lookup doubles the index.
    for (int16_t i = 0; i < 6; ++i)
        MakeAssign(1, 0).Save(kMeasure, -1);
    CurrentPartID = kPart;
    Words12 mask{};
    // Word 5 is the flag word in the first half of a record, so the bit lands in incidence 10 and
    // must affect index 5 alone.
    mask.w[5] = kSeparateUserIndividual;
    SaveMasks(kTextRepeatAssignTag, kMeasure, kPart, 10, mask);
    TextRepeatAssign assign;
    EXPECT_FALSE(assign.IsPlacementLinked(kMeasure, 5));
    EXPECT_TRUE(assign.IsPlacementLinked(kMeasure, 4));
    SaveMasks(kTextRepeatAssignTag, kMeasure, kPart, 8, mask);
    EXPECT_FALSE(assign.IsPlacementLinked(kMeasure, 4));
}

TEST_F(RepeatRecords, LinkStateOfUntouchedAndMovedEndings)
{
    // The score compares over the parts it defines.
    const OTHERBLOCK definition{{1, 0, 0, 0, 0, 0}};
    // Without a defined part the score would have nothing to look over, and the later check from
    // the score could not find the difference.
    ASSERT_TRUE(SaveOtherRecord(kPartDefinitionTag, kPart, 0, &definition));
    RepeatEndingStart ending;
    ending.SetPos(10);
    ASSERT_TRUE(ending.Save(kMeasure));
    EXPECT_EQ(ending.CompareWithParts(kMeasure), kLinkStateLinked);
    CurrentPartID = kPart;
    // Moving the ending in the part writes a position mask. Both sides then report it: the part
    // about itself, and the score because one of its parts differs.
    ending.SetPos(40);
    ASSERT_TRUE(ending.Save(kMeasure));
    EXPECT_NE(ending.CompareWithParts(kMeasure), kLinkStateLinked);
    CurrentPartID = 0;
    EXPECT_NE(ending.CompareWithParts(kMeasure), kLinkStateLinked) << "the score looks over every part";
    EXPECT_EQ(RepeatBack().CompareWithParts(kMeasure), kLinkStateNothingToCompare);
}

TEST_F(RepeatRecords, PlacementStatesFoldIntoTheRecordState)
{
    struct Case {
        int32_t state;
        int32_t placement;
        int32_t folded;
    };
    // A state with nothing to compare gives way to the other one, on either side. Linked against
    // unlinked gives mixed, and mixed stays mixed.
    const Case cases[] = {
        {kLinkStateNothingToCompare, kLinkStateLinked, kLinkStateLinked},
        {kLinkStateUnlinked, kLinkStateLinked, kLinkStateMixed},
        {kLinkStateLinked, kLinkStateUnlinked, kLinkStateMixed},
        {kLinkStateNothingToCompare, kLinkStateUnlinked, kLinkStateUnlinked},
        {kLinkStateLinked, kLinkStateMixed, kLinkStateMixed},
        {kLinkStateLinked, kLinkStateNothingToCompare, kLinkStateLinked},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldPlacementState(c.state, c.placement), c.folded) << c.state << " + " << c.placement;

    // A placement unlinked in a part makes a linked backward repeat mixed.
    AddStaves({1});
    RepeatBack back = MakeBack(1, 20, kSeparateUserIndividual);
    ASSERT_TRUE(back.Save(kMeasure));
    SEPARATES_RepeatBack placement;
    const int16_t incidence = placement.FindOrInitForStaff(kMeasure, 1, -1);
    // No placement is stored for this staff yet, so the search fills in a new one and answers -1.
    // Passing that -1 on makes the update append it, as incidence 0.
    EXPECT_EQ(incidence, -1);
    ASSERT_EQ(placement.UpdateSeparates(kMeasure, incidence, &back, kMeasure, 0, false, 0), 0);
    EXPECT_EQ(back.CompareWithParts(kMeasure), kLinkStateLinked);
    CurrentPartID = kPart;
    // Only the placement changes here. The record itself is still linked, so folding in the
    // unlinked placement gives mixed and not unlinked.
    placement.words[3] = 12;
    placement.UpdateSeparates(kMeasure, 0, &back, kMeasure, 0, false, 0);
    EXPECT_EQ(back.CompareWithParts(kMeasure), kLinkStateMixed);
}

TEST_F(RepeatRecords, PartWalkVisitsDefinedPartsInIdOrder)
{
    const OTHERBLOCK definition{};
    // The ids leave a gap, so the walk has to look for the next defined part and not just count
    // up. Starting from 0 or from -1 gives part 2 both times, and the step after 5 answers false.
    for (uint16_t id : {2, 5})
        ASSERT_TRUE(SaveOtherRecord(kPartDefinitionTag, id, 0, &definition));
    int16_t part = 0;
    ASSERT_TRUE(GetNextPartID(part));
    EXPECT_EQ(part, 2);
    ASSERT_TRUE(GetNextPartID(part));
    EXPECT_EQ(part, 5);
    EXPECT_FALSE(GetNextPartID(part));
    part = -1;
    ASSERT_TRUE(GetNextPartID(part));
    EXPECT_EQ(part, 2);
}

TEST_F(RepeatRecords, PlacementCreatedInScoreReachesEveryDefinedPart)
{
    const OTHERBLOCK definition{};
    for (uint16_t id : {1, 2})
        ASSERT_TRUE(SaveOtherRecord(kPartDefinitionTag, id, 0, &definition));
    SEPARATES_RepeatBack placement;
    // The search prepares an empty placement and writes the staff into word 0, which is why the
    // parts below read 3 there although the test sets only the offset in word 2.
    placement.FindOrInitForStaff(kMeasure, 3, -1);
    placement.words[2] = 14;
    ASSERT_EQ(placement.UpdateSeparates(kMeasure, -1, nullptr, kMeasure, 0, false, 0), 0);
    for (int16_t part : {1, 2}) {
        // Each part loads the placement on its own behalf. It must see the score's values and
        // count as linked, since no part has changed anything.
        CurrentPartID = uint16_t(part);
        SEPARATES_RepeatBack seen;
        ASSERT_TRUE(seen.LoadIncidence(kMeasure, 0)) << part;
        EXPECT_EQ(seen.words[0], 3) << part;
        EXPECT_EQ(seen.words[2], 14) << part;
        EXPECT_EQ(seen.CompareWithParts(kMeasure, 0), kLinkStateLinked) << part;
    }
}

}  // namespace repeat_records_test
