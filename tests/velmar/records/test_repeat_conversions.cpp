// Converting repeat records of older documents: the oldest jump bits, the
// older trigger codes, one-incidence text repeat assignments and the default
// offsets of text repeat definitions.
#include <gtest/gtest.h>

#include <cstring>

#include "records_fixture.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/records/repeat_conversions.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"

namespace repeat_conversions_test {

namespace {

// Checks that repeat records kept in older forms turn into the current twelve-word form with the
// right bits, targets and notifications. The tests build a six-word assignment with MakeOld or put
// raw words in the store with StoreWords, run one conversion and compare flag word, target and
// counts with a table of worked cases. Flag conversions come first, taken for backward repeats,
// endings and text repeats in turn, followed by the rebuild of a document's assignments and the
// move of a definition's offsets. Reading the playback serial before and after a step shows
// whether that step notified.
TextRepeatAssignPre2K5a10 MakeOld(int16_t repnum, uint16_t flag, int16_t target = 0)
{
    TextRepeatAssignPre2K5a10 old;
    old.horzPos = int16_t(10 * repnum);
    old.actuate = 2;
    old.target = target;
    old.repnum = repnum;
    old.vertPos = int16_t(-repnum);
    old.flag = flag;
    return old;
}

// A stored 24-byte repeat record from its twelve words.
void StoreWords(uint16_t tag, uint16_t measure, std::initializer_list<int16_t> words, int16_t incidences = 2)
{
    // Callers pass at most twelve words. A shorter list leaves zeros in the remaining places.
    int16_t all[12] = {};
    int i = 0;
    for (int16_t w : words)
        all[i++] = w;
    // An incidence holds six words, so incidence 1 starts at word 6. With incidences set to 1 the
    // second half stays out of the store, which is how a short record is made. A failed assertion
    // here returns from this helper only, not from the calling test.
    for (int16_t n = 0; n < incidences; ++n)
        ASSERT_TRUE(SaveOtherRecord(tag, measure, n, all + 6 * n));
}

class RepeatConversions : public records_fixture::HookedDocumentTest {
protected:
    static void AppendOld(uint16_t measure, const TextRepeatAssignPre2K5a10& old)
    {
        // The save answers the incidence it wrote, counted from zero, so 0 is a good answer and
        // only a negative one fails.
        ASSERT_GE(SaveTextRepeatAssignPre2K5a10(old, measure, kAppendIncident), 0);
    }
};

}  // namespace

// ---- The older text repeat assignment ----------------------------------------------------

TEST_F(RepeatConversions, OlderAssignmentsAreSingleIncidencesAppendedAndStoredInPlace)
{
    EXPECT_EQ(SaveTextRepeatAssignPre2K5a10(MakeOld(1, 0), 4, kAppendIncident), 0);
    // Cast to 16 bits, 0x8000 is -32768. It appends just as kAppendIncident does and answers 1,
    // the next free incidence.
    EXPECT_EQ(SaveTextRepeatAssignPre2K5a10(MakeOld(2, 0), 4, int16_t(0x8000)), 1);
    // Incidence 1 exists by now, so this save replaces it and the count below stays at 2.
    EXPECT_EQ(SaveTextRepeatAssignPre2K5a10(MakeOld(7, 0), 4, 1), 1);
    EXPECT_EQ(CountOtherIncidents(kTextRepeatAssignTag, 4), 2);

    TextRepeatAssignPre2K5a10 old = MakeOld(9, 0xFFFF);
    ASSERT_TRUE(LoadTextRepeatAssignPre2K5a10(old, 4, 1));
    EXPECT_EQ(old.repnum, 7);
    EXPECT_EQ(old.horzPos, 70);

    // Absent and impossible incidences read as a zeroed record.
    old = MakeOld(9, 0xFFFF);
    // Incidences 0 and 1 are stored, so 2 is the first absent one. Starting from a filled record
    // shows that a failed load overwrites the caller's values instead of leaving them.
    EXPECT_FALSE(LoadTextRepeatAssignPre2K5a10(old, 4, 2));
    const TextRepeatAssignPre2K5a10 zero;
    EXPECT_EQ(std::memcmp(&old, &zero, sizeof(old)), 0);
    old = MakeOld(9, 0xFFFF);
    EXPECT_FALSE(LoadTextRepeatAssignPre2K5a10(old, 4, -3));
    EXPECT_EQ(old.flag, 0);
}

TEST_F(RepeatConversions, TheWalkVisitsEveryIncidenceInKeyOrder)
{
    // The appends are deliberately out of measure order, so the order seen by the walk must come
    // from the keys and not from the time of saving.
    AppendOld(9, MakeOld(4, 0));
    AppendOld(4, MakeOld(1, 0));
    AppendOld(4, MakeOld(2, 0));
    AppendOld(0, MakeOld(5, 0));
    const std::pair<uint16_t, int16_t> expected[] = {{0, 0}, {4, 0}, {4, 1}, {9, 0}};
    uint16_t measure = 0;
    // The walk steps to the incidence after the given position. Starting at measure 0 with
    // incidence -1 lets it find measure 0, incidence 0, which counts as a real key here.
    int16_t incidence = -1;
    for (const auto& e : expected) {
        ASSERT_TRUE(NextTextRepeatAssignPre2K5a10(measure, incidence));
        EXPECT_EQ(measure, e.first);
        EXPECT_EQ(incidence, e.second);
    }
    EXPECT_FALSE(NextTextRepeatAssignPre2K5a10(measure, incidence));
}

TEST(RepeatConversionRecords, RawSettersWriteOnlyTheirBitsAndTheCurrentFormCopiesTheWords)
{
    // Traced on 0xF38F: clearing 0x80 gives 0xF30F, writing 2 into bits 10 and 11 gives 0xFB0F,
    // and writing 5 into bits 4 to 6 gives 0xFB5F. The neighbouring bits start out set, so a
    // setter that spilled over its field would show.
    TextRepeatAssignPre2K5a10 old = MakeOld(3, 0xF38F, 6);
    old.SetFlag0x80(false);
    old.SetFlagField10to11(2);
    old.SetFlagField4to6(5);
    EXPECT_EQ(old.flag, 0xFB5F);
    EXPECT_EQ(old.GetFlagField10to11(), 2);
    EXPECT_EQ(old.GetFlagField4to6(), 5);
    old.SetFlag0x80(true);
    EXPECT_EQ(old.flag, 0xFBDF);

    const uint32_t serial = GetPlaybackDataSerial();
    const TextRepeatAssign assign = MakeTextRepeatAssign(old);
    EXPECT_EQ(GetPlaybackDataSerial(), serial);
    // The six old words keep their order: horizontal position, actuate, target, repnum, vertical
    // position, flag. The six words that the old form does not have are zero.
    const int16_t expected[12] = {30, 2, 6, 3, -3, int16_t(0xFBDF), 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(assign.words, expected, sizeof(expected)), 0);
}

// ---- Flag codings older than 0x05000104 --------------------------------------------------

TEST_F(RepeatConversions, OlderBackwardRepeatJumpBitsBecomeTheActionKind)
{
    struct Case {
        uint16_t flag;
        int16_t target;
        int32_t kind;
        int16_t targetAfter;
        uint16_t flagAfter;  // without the action kind
    };
    // A target of -1 without bit 0x1000 gives kind 3 and target 0; with that bit the -1 stays and
    // the kind is 1. Otherwise 0x0400 gives kind 0 and goes before 0x0100, which gives kind 2 and
    // goes before 0x0800. With none of them set the kind is 1. So 0x0500 ends as kind 0 and 0x1900
    // as kind 2, and the three bits are cleared.
    const Case cases[] = {
        {0x0000, -1, 3, 0, 0x0000},        {0x1000, -1, 1, -1, 0x1000}, {0x4400, 5, 0, 5, 0x4000},
        {0x0100, 5, 2, 5, 0x0000},         {0x0800, 5, 1, 5, 0x0000},   {0x0500, 5, 0, 5, 0x0000},
        {0x1900, 8, 2, 8, 0x1000},         {0x0000, 8, 1, 8, 0x0000},   {0x0070, -1, 3, 0, 0x0000},
    };
    for (const Case& c : cases) {
        StoreWords(kRepeatBackTag, 3, {0, 1, c.target, 30, 40, int16_t(c.flag), 0, 0, 0, 90, 100, 0});
        // Read after StoreWords, so that only the load and its conversion can move the serial.
        const uint32_t serial = GetPlaybackDataSerial();
        RepeatBack back;
        ASSERT_TRUE(LoadOldLayout(back, 3));
        EXPECT_EQ(back.GetFlagField4to6(), c.kind) << std::hex << c.flag;
        EXPECT_EQ(back.GetTarget(), c.targetAfter) << std::hex << c.flag;
        EXPECT_EQ(back.GetFlag() & ~kSeparateUserActionMask, c.flagAfter) << std::hex << c.flag;
        EXPECT_EQ(back.GetPos2(), 90);
        EXPECT_EQ(back.GetLine2(), 100);
        // The kind is set through the notifying setter.
        if ((c.flag & kSeparateUserActionMask) >> 4 != c.kind) {
            EXPECT_NE(GetPlaybackDataSerial(), serial) << std::hex << c.flag;
        }
    }
}

TEST_F(RepeatConversions, OlderLayoutLoadsOfAbsentOrShortRecords)
{
    RepeatBack back;
    back.SetTarget(5);
    EXPECT_FALSE(LoadOldLayout(back, 6));
    // The comparison is with a freshly constructed record, because an empty record need not be all
    // zeros: an empty ending has trigger mode 1 in its flag word.
    EXPECT_EQ(std::memcmp(back.words, RepeatBack().words, sizeof(back.words)), 0);

    RepeatEndingStart ending;
    ending.SetNextEnd(5);
    EXPECT_FALSE(LoadOldLayout(ending, 6));
    EXPECT_EQ(std::memcmp(ending.words, RepeatEndingStart().words, sizeof(ending.words)), 0);

    // Only the first incidence stored: the second half reads as zero.
    StoreWords(kRepeatBackTag, 7, {0, 1, 9, 30, 40, 0x0100, 0, 0, 0, 0, 0, 0}, 1);
    // The 77 is there to be overwritten. The load succeeds with half a record, so stale values in
    // the second half have to be replaced by zeros.
    back.SetPos2(77);
    ASSERT_TRUE(LoadOldLayout(back, 7));
    EXPECT_EQ(back.GetPos2(), 0);
    EXPECT_EQ(back.GetFlagField4to6(), kRepeatActionRelative);
}

TEST_F(RepeatConversions, OlderEndingsJumpAbsolutelyOrByTheSpecialKindAndTakeTheirRightHook)
{
    struct Case {
        uint16_t flag;
        int16_t nextEnd;
        int32_t kind;
        int16_t nextEndAfter;
    };
    // Endings take kind 1 whatever the bits 0x0100, 0x0400 and 0x0800 say, and those bits stay in
    // the flag word: 0x0D00 keeps all three. Only -1 without 0x1000 differs, giving kind 3 and
    // next ending 0.
    const Case cases[] = {{0x0000, -1, 3, 0}, {0x1000, -1, 1, -1}, {0x0000, 5, 1, 5}, {0x0D00, 7, 1, 7}};
    for (const Case& c : cases) {
        StoreWords(kRepeatEndingStartTag, 2, {0, c.nextEnd, 4, 5, 6, int16_t(c.flag), 0, 11, 12, 13, 14, 0});
        RepeatEndingStart ending;
        ASSERT_TRUE(LoadOldLayout(ending, 2));
        EXPECT_EQ(ending.GetFlagField4to6(), c.kind) << std::hex << c.flag;
        EXPECT_EQ(ending.GetNextEnd(), c.nextEndAfter) << std::hex << c.flag;
        EXPECT_EQ(ending.GetFlag() & ~kSeparateUserActionMask, c.flag) << std::hex << c.flag;
        EXPECT_EQ(ending.GetEndLine(), 14);
    }
}

TEST(RepeatConversionRecords, OlderTextRepeatJumpBitsBecomeTheKindWithoutTellingPlayback)
{
    struct Case {
        uint16_t flag;
        int16_t target;
        uint16_t flagAfter;
        int16_t targetAfter;
    };
    // The kind is written into bits 4 to 6 and the other bits survive. In 0x40C4 the field holds
    // 4; replacing it by 1 turns 0xC4 into 0x94, while 0x4000, 0x80 and 0x04 stay.
    const Case cases[] = {
        {0x0000, -1, 0x0030, 0}, {0x1000, -1, 0x1010, -1}, {0x0400, 3, 0x0000, 3},
        {0x0100, 3, 0x0020, 3},  {0x0800, 3, 0x0010, 3},   {0x40C4, 3, 0x4094, 3},
    };
    for (const Case& c : cases) {
        TextRepeatAssignPre2K5a10 old = MakeOld(1, c.flag, c.target);
        const uint32_t serial = GetPlaybackDataSerial();
        ConvertTextRepeatAssignFlagsPre500(old);
        EXPECT_EQ(old.flag, c.flagAfter) << std::hex << c.flag;
        EXPECT_EQ(old.target, c.targetAfter) << std::hex << c.flag;
        EXPECT_EQ(GetPlaybackDataSerial(), serial);
    }
}

// ---- Trigger codings older than 0x0A000109 -----------------------------------------------

TEST(RepeatConversionRecords, BackwardRepeatTriggerCodesBecomeTriggerModeAndKind)
{
    struct Case {
        uint16_t flag;
        uint16_t flagAfter;
        int16_t targetAfter;
        bool changed;
    };
    // Bits 10 and 11 hold the trigger code and bit 12 selects kind 2 instead of 1. Thus 0x1800
    // keeps code 2 and becomes 0x0820. Code 3 is folded into mode 1 with kind 4 and target -1, so
    // 0x0C00 becomes 0x0440.
    const Case cases[] = {
        // Code 0, no jump bits: already what the current form says.
        {0x0010, 0x0010, 5, false},
        {0x1000, 0x0020, 5, true},
        {0x0400, 0x0410, 5, true},
        {0x1800, 0x0820, 5, true},
        {0x0C00, 0x0440, -1, true},
        // Old bit 6 becomes the pass-counter reset, bit 1 goes.
        {0x0442, 0x0414, 5, true},
        {0x4002, 0x4010, 5, true},
    };
    for (const Case& c : cases) {
        RepeatBack back;
        back.SetTarget(5);
        back.SetFlag(c.flag);
        back.SetStaffList(3);
        EXPECT_EQ(ConvertOldFlags(back), c.changed) << std::hex << c.flag;
        EXPECT_EQ(back.GetFlag(), c.flagAfter) << std::hex << c.flag;
        EXPECT_EQ(back.GetTarget(), c.targetAfter) << std::hex << c.flag;
        // The staff list is cleared in the first case too, where the conversion reports no change:
        // the answer covers the flag word and not the staff list.
        EXPECT_EQ(back.GetStaffList(), 0);
    }
}

TEST(RepeatConversionRecords, EndingTriggerCodesBecomeKindsWithTriggerModeOne)
{
    struct Case {
        uint16_t flag;
        uint16_t flagAfter;
        int16_t nextEndAfter;
    };
    // Each result has mode 1, whatever the code was. Code 0 gives kind 2, codes 1 and 2 give kind
    // 1 unless bit 12 asks for kind 2, and code 3 gives kind 4 with next ending -1. In 0x100E, bit
    // 2 survives while bits 1 and 3 go, leaving 0x0424.
    const Case cases[] = {
        {0x0000, 0x0420, 6}, {0x0400, 0x0410, 6}, {0x1400, 0x0420, 6},
        {0x0800, 0x0410, 6}, {0x0C00, 0x0440, -1}, {0x100E, 0x0424, 6},
    };
    for (const Case& c : cases) {
        RepeatEndingStart ending;
        ending.SetNextEnd(6);
        ending.SetFlag(c.flag);
        ending.SetStaffList(2);
        EXPECT_TRUE(ConvertOldFlags(ending)) << std::hex << c.flag;
        EXPECT_EQ(ending.GetFlag(), c.flagAfter) << std::hex << c.flag;
        EXPECT_EQ(ending.GetNextEnd(), c.nextEndAfter) << std::hex << c.flag;
        EXPECT_EQ(ending.GetStaffList(), 0);
    }
    // An ending already in the current form (code 1, absolute) reports no
    // change even though its staff list is cleared.
    RepeatEndingStart current;
    current.SetFlag(0x0410);
    current.SetNextEnd(6);
    current.SetStaffList(2);
    EXPECT_FALSE(ConvertOldFlags(current));
    EXPECT_EQ(current.GetFlag(), 0x0410);
    EXPECT_EQ(current.GetStaffList(), 0);
}

TEST(RepeatConversionRecords, TextRepeatTriggerCodesPreferADefinitionTargetAndClearTheOldBits)
{
    struct Case {
        uint16_t flag;
        int16_t target;
        uint16_t flagAfter;
        int16_t targetAfter;
    };
    // Bit 0x0200 gives kind 3 and goes before the other choices: 0x0E00 becomes 0x0430, where
    // 0x0C00 alone becomes 0x0440. Code 3 sets the target to -1 in both. From 0x40C5 the bits
    // 0x4000, 0x80 and 0x40 are dropped, and bits 0 and 2 stay beside kind 1.
    const Case cases[] = {
        {0x0000, 4, 0x0010, 4},  {0x1400, 4, 0x0420, 4},  {0x0200, 4, 0x0030, 4},
        {0x0E00, 4, 0x0430, -1}, {0x0C00, 4, 0x0440, -1}, {0x40C5, 4, 0x0015, 4},
        {0x2800, 4, 0x2810, 4},
    };
    for (const Case& c : cases) {
        TextRepeatAssignPre2K5a10 old = MakeOld(1, c.flag, c.target);
        const uint32_t serial = GetPlaybackDataSerial();
        EXPECT_TRUE(ConvertTextRepeatAssignFlagsPre2K5(old)) << std::hex << c.flag;
        EXPECT_EQ(old.flag, c.flagAfter) << std::hex << c.flag;
        EXPECT_EQ(old.target, c.targetAfter) << std::hex << c.flag;
        EXPECT_EQ(GetPlaybackDataSerial(), serial);
    }
}

// ---- One incidence per assignment --------------------------------------------------------

TEST_F(RepeatConversions, OneIncidenceAssignmentsAreRebuiltPerMeasureInTheirOlderOrder)
{
    // Three on measure 4 and one on measure 9; bit 6 on the second and on the
    // last of the document.
    AppendOld(4, MakeOld(1, 0x0012));
    AppendOld(4, MakeOld(2, 0x0040));
    AppendOld(4, MakeOld(3, 0x0000));
    AppendOld(9, MakeOld(4, 0x4042));
    const uint32_t serial = GetPlaybackDataSerial();

    EXPECT_EQ(ConvertTextRepeatAssignsPre2K5a10(), 4);
    EXPECT_NE(GetPlaybackDataSerial(), serial);
    EXPECT_EQ(CountTextRepeatAssigns(4), 3);
    EXPECT_EQ(CountTextRepeatAssigns(9), 1);
    // Each assignment now takes two incidences, so three assignments count as six.
    EXPECT_EQ(CountOtherIncidents(kTextRepeatAssignTag, 4), 6);

    struct Expected {
        uint16_t measure;
        int16_t index;
        int16_t repnum;
        uint16_t flag;
    };
    // The rebuild drops bit 1 and adds bit 2 where bit 6 is set, leaving bit 6 itself in place:
    // 0x0040 becomes 0x0044 and 0x4042 becomes 0x4044.
    const Expected expected[] = {{4, 0, 1, 0x0010}, {4, 1, 2, 0x0044}, {4, 2, 3, 0x0000}, {9, 0, 4, 0x4044}};
    for (const Expected& e : expected) {
        TextRepeatAssign assign;
        ASSERT_TRUE(assign.Load(e.measure, e.index)) << e.measure << "/" << e.index;
        EXPECT_EQ(assign.GetRepnum(), e.repnum);
        EXPECT_EQ(assign.GetHorzPos(), 10 * e.repnum);
        EXPECT_EQ(assign.GetVertPos(), -e.repnum);
        EXPECT_EQ(assign.GetActuate(), 2);
        EXPECT_EQ(assign.GetFlag(), e.flag) << e.measure << "/" << e.index;
        for (int w = 6; w < 12; ++w)
            EXPECT_EQ(assign.words[w], 0) << "word " << w;
    }
}

TEST_F(RepeatConversions, RebuildingADocumentWithoutOlderAssignmentsDoesNothing)
{
    EXPECT_EQ(ConvertTextRepeatAssignsPre2K5a10(), 0);
    EXPECT_FALSE(TextRepeatAssignExists(1, 0));
}

TEST_F(RepeatConversions, TheRebuildIsOneUndoableEditLikeAnyOther)
{
    const int32_t recording = UndoRecordingState;
    UndoRecordingState = kUndoRecordingOn;
    // These appends come before the transaction opens, so undoing it returns to the two old
    // incidences and not to an empty measure.
    AppendOld(4, MakeOld(1, 0x0040));
    AppendOld(4, MakeOld(2, 0));

    ASSERT_NE(BeginUndoTransaction(4000, 0, nullptr, 0, "upgrade"), 0u);
    EXPECT_EQ(ConvertTextRepeatAssignsPre2K5a10(), 2);
    EXPECT_TRUE(EndUndoTransaction(0, 0));
    EXPECT_EQ(CountOtherIncidents(kTextRepeatAssignTag, 4), 4);

    EXPECT_TRUE(UndoLastTransaction());
    EXPECT_EQ(CountOtherIncidents(kTextRepeatAssignTag, 4), 2);
    TextRepeatAssignPre2K5a10 old;
    ASSERT_TRUE(LoadTextRepeatAssignPre2K5a10(old, 4, 1));
    EXPECT_EQ(old.repnum, 2);
    ASSERT_TRUE(LoadTextRepeatAssignPre2K5a10(old, 4, 0));
    EXPECT_EQ(old.flag, 0x0040);
    UndoRecordingState = recording;
}

// ---- Default offsets of a definition -----------------------------------------------------

TEST_F(RepeatConversions, ADefinitionsOffsetsMoveIntoEveryOlderAssignmentThatShowsIt)
{
    AppendOld(2, MakeOld(3, 0));
    AppendOld(2, MakeOld(5, 0));
    AppendOld(8, MakeOld(3, 0));
    TextRepeatDef def;
    def.posadd = 12;
    def.lineadd = -6;
    def.font = 4;
    ASSERT_TRUE(def.Save(3));

    TextRepeatDef loaded(3);
    EXPECT_EQ(PushOffsetsToAssignments(loaded, 3), 2);
    EXPECT_EQ(loaded.posadd, 0);
    EXPECT_EQ(loaded.lineadd, 0);
    EXPECT_EQ(loaded.font, 4);

    struct Expected {
        uint16_t measure;
        int16_t incidence;
        int16_t horzPos;
        int16_t vertPos;
    };
    // The offsets replace the assignment's positions and are not added to them. Repnum 3 starts at
    // 30 and -3 and ends at 12 and -6, where adding would give 42 and -9. Repnum 5 in the same
    // measure keeps 50 and -5.
    const Expected expected[] = {{2, 0, 12, -6}, {2, 1, 50, -5}, {8, 0, 12, -6}};
    for (const Expected& e : expected) {
        TextRepeatAssignPre2K5a10 old;
        ASSERT_TRUE(LoadTextRepeatAssignPre2K5a10(old, e.measure, e.incidence));
        EXPECT_EQ(old.horzPos, e.horzPos) << e.measure << "/" << e.incidence;
        EXPECT_EQ(old.vertPos, e.vertPos) << e.measure << "/" << e.incidence;
    }
    // The stored definition is the caller's to save.
    EXPECT_EQ(TextRepeatDef(3).posadd, 12);
}

}  // namespace repeat_conversions_test
