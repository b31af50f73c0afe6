// Note expressions of older documents become measure expression
// assignments that name the staff, the layer, the entry's position and the
// grace note they follow.
#include <gtest/gtest.h>

#include <vector>

#include "../entry/measures_document.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_expressions.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/expressions/entry_expr_assign.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/typed_record.h"
#include "velmar/entry/smart_shape_marks.h"

namespace upgrade_note_expressions_test {

namespace {

// The fixture builds a document with a measure, one staff in the score list and text expression 1,
// and its helpers store layers of entries and hang old note expressions on them. Each test then
// writes records in an old layout, runs a conversion step and loads the results through the
// current record types. Entry numbers returned by the layer helper tie the two halves together,
// since entry detail records are keyed by them.
constexpr int16_t kNoteExprStaff = 1;

class UpgradeNoteExpressionsTest : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        AppendMeasure();
        IULIST list(kScoreIUList);
        list.Load(kScoreIUList);
        INSTUSED slot;
        slot.inst = kNoteExprStaff;
        ASSERT_TRUE(list.AppendSlot(slot));
        ExprDefWords text;
        // These two alignments are input to the note expression conversion: the first test expects
        // 2 to come back as measAlign 10 and 3 as vertMeasAlign 4. The definition is saved as
        // number 1, the number the old records below refer to.
        text.noteAlign = 2;
        text.vertNoteAlign = 3;
        ASSERT_TRUE(SaveTextExprDefWords(text, 1));
    }

    // Stores a frame of the entries (grace flags as given) in measure 1 and
    // answers their entry numbers.
    static std::vector<int32_t> StoreLayer(int16_t layer, const std::vector<bool>& grace)
    {
        TGRAF frame;
        for (const bool g : grace) {
            TENTRY entry;
            entry.notatedDuration = g ? 256 : 1024;
            entry.flags = kEntryValid | kEntryIsNote | (g ? kEntryGraceNote : 0u);
            entry.SetNoteCount(1);
            entry.notes[0] = {0x10, kNoteInUse | (1u << 16)};
            frame.AppendEntryCopy(entry);
        }
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, kNoteExprStaff, 1, layer, nullptr, 0, false, false, 0);
        // The numbers are taken from a fresh load of the saved layer, in frame order, so index i
        // of the answer matches grace[i]. A failed load answers an empty list, which callers that
        // need the numbers catch by asserting the size.
        TGRAF loaded;
        std::vector<int32_t> numbers;
        if (loaded.LoadLayer(kNoteExprStaff, 1, layer)) {
            for (int32_t i = 0; i < loaded.GetEntryCount(); ++i)
                numbers.push_back(loaded.GetEntry(i)->entryNumber);
        }
        return numbers;
    }
    static void AddNoteExpression(int32_t entry, uint16_t flags)
    {
        // The words are the definition number, the horizontal and vertical offsets, a fourth word
        // and the flags. The first test finds 1, 10 and -24 again as dynumber, horzVvpuOff and
        // vertOff.
        const int16_t note[5] = {1, 10, -24, 0, int16_t(flags)};
        ASSERT_GE(CreateEntryDetailRecord(1059, entry, note), 0);
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(entry, &record));
        // The entry itself carries a bit for its note expressions, so the detail record alone
        // would be an incomplete old document. The bit is added to the loaded record to keep the
        // other flags, and the conversion must clear it again.
        record.flags2 = uint16_t(record.flags2 | 0x0001);
        ASSERT_TRUE(SaveEntry(&record));
    }
};

}  // namespace

TEST_F(UpgradeNoteExpressionsTest, NoteExpressionsBecomeMeasureAssignments)
{
    // Three grace notes lead up to a normal note. The expression goes on index 2, the third grace
    // note, and graceNoteIndex counts from 1, so 3 is expected; the expression on a normal note
    // gets 0.
    const std::vector<int32_t> graces = StoreLayer(0, {true, true, true, false});
    ASSERT_EQ(graces.size(), 4u);
    const std::vector<int32_t> third = StoreLayer(2, {false});
    ASSERT_EQ(third.size(), 1u);
    AddNoteExpression(graces[2], 0x8000);
    AddNoteExpression(third[0], 0x8001);  // hidden

    ConvertNoteExpressions();

    ASSERT_EQ(CountMeasExprAssigns(1), 2);
    MEASEXPRASSIGN grace;
    ASSERT_TRUE(grace.Load(1, 0));
    EXPECT_EQ(grace.dynumber, 1);
    EXPECT_EQ(grace.staffAssign, kNoteExprStaff);
    EXPECT_EQ(grace.graceNoteIndex, 3);
    // The low three bits hold the layer plus one: layer 0 gives 1 here, and layer 2 gives 3 for
    // the second assignment.
    EXPECT_EQ(grace.flag & 0x0007, 1);
    EXPECT_EQ(grace.flag & 0x2000, 0);  // a text expression
    EXPECT_EQ(grace.flag & 0x0600, 0x0200);
    EXPECT_EQ(grace.vertOff, -24);
    EXPECT_EQ(grace.horzVvpuOff, 10);
    MEASEXPRASSIGN hidden;
    ASSERT_TRUE(hidden.Load(1, 1));
    EXPECT_EQ(hidden.flag & 0x0007, 3);
    // Bit 0x0001 of the old flags, set only on the second expression, turns into 0x4000 in the
    // assignment.
    EXPECT_NE(hidden.flag & 0x4000, 0);
    EXPECT_EQ(hidden.graceNoteIndex, 0);

    EXPECT_EQ(CountEntryDetailIncidents(1059, graces[2]), 0);
    EXPECT_EQ(CountEntryDetailIncidents(1059, third[0]), 0);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(graces[2], &record));
    EXPECT_EQ(record.flags2 & 0x0001, 0);
    // The definition now carries its measure placement and the marker.
    const TextExprDef definition(1);
    EXPECT_EQ(GetExprCategoryID(definition), kConvertedNoteExprCategory);
    EXPECT_EQ(definition.measAlign, 10);
    EXPECT_EQ(definition.vertMeasAlign, 4);
}

TEST_F(UpgradeNoteExpressionsTest, OlderShapeMarksOfEntriesBecomeCurrentMarks)
{
    const std::vector<int32_t> entries = StoreLayer(1, {false, false});
    ASSERT_EQ(entries.size(), 2u);
    // The trailing ones are there to show that only the shape number is carried over: reserved[0]
    // must read 0 afterwards. Two incidences on one entry also check that the order 7, 9 is kept.
    const int16_t first[5] = {7, 1, 1, 1, 1};
    const int16_t second[5] = {9, 0, 0, 0, 0};
    ASSERT_GE(CreateEntryDetailRecord(kSmartShapeLyrMarkTag, entries[1], first), 0);
    ASSERT_GE(CreateEntryDetailRecord(kSmartShapeLyrMarkTag, entries[1], second), 0);

    ConvertOldEntryMarks();

    EXPECT_EQ(CountEntryDetailIncidents(kSmartShapeLyrMarkTag, entries[1]), 0);
    SmartShapeEntMark mark;
    ASSERT_TRUE(mark.Load(entries[1], 0));
    EXPECT_EQ(mark.shapeNum, 7);
    EXPECT_EQ(mark.reserved[0], 0);
    ASSERT_TRUE(mark.Load(entries[1], 1));
    EXPECT_EQ(mark.shapeNum, 9);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(entries[1], &record));
    EXPECT_NE(record.flags2 & kEntryFlags2HasEntryMarks, 0);
    // The first entry had no old mark, so its flag must stay clear; the step may flag only entries
    // that received marks.
    ASSERT_TRUE(LoadEntry(entries[0], &record));
    EXPECT_EQ(record.flags2 & kEntryFlags2HasEntryMarks, 0);
}

TEST_F(UpgradeNoteExpressionsTest, StaffListAssignmentBecomesOnePerStaff)
{
    IULIST list(kScoreIUList);
    list.Load(kScoreIUList);
    INSTUSED second;
    second.inst = 2;
    ASSERT_TRUE(list.AppendSlot(second));
    // Six quarters in a measure of 4/4: the layer lasts 6144 VDU.
    StoreLayer(0, {false, false, false, false, false, false});
    // The second word is the offset within the measure. Staff 1 holds 6144 VDU of music in a
    // measure of 4096, so 512 is stretched to 512 * 6144 / 4096 = 768, while staff 2 has no
    // entries and keeps 512.
    const int16_t old[6] = {1, 512, -30, 0, 0, 0};
    ASSERT_GE(CreateOtherRecord(177, 1, old), 0);

    ExpandStaffListMeasExprAssigns();

    ASSERT_EQ(CountMeasExprAssigns(1), 2);
    MEASEXPRASSIGN first;
    ASSERT_TRUE(first.Load(1, 0));
    EXPECT_EQ(first.staffAssign, kNoteExprStaff);
    EXPECT_EQ(first.GetMeasurePos(), 768);
    EXPECT_EQ(first.vertOff, -30);
    EXPECT_EQ(first.flag & 0x1800, 0);
    EXPECT_NE(first.flag & 0x0100, 0);
    MEASEXPRASSIGN other;
    ASSERT_TRUE(other.Load(1, 1));
    EXPECT_EQ(other.staffAssign, 2);
    EXPECT_EQ(other.GetMeasurePos(), 512);  // no music: the offset as it was
    EXPECT_EQ(other.flag & 0x1800, 0);
}

TEST_F(UpgradeNoteExpressionsTest, TopStaffOnlyInThePartsListsIsShownInPartsOnly)
{
    ShowStaffList staffList(SL_TYPE_REPEAT_PRE2K9);
    // Only sublist 226 gets the top staff. That must yield 0x1000 within the 0x1800 bits, where
    // the previous test, which names no staff list, expects both bits clear.
    staffList.AddStaffToSubList(226, kStaffListTopStaff);
    ASSERT_EQ(staffList.Save(3), 3);
    // The fifth word, 3, is the number the staff list was just saved under, which is why the save
    // must answer exactly 3.
    const int16_t old[6] = {1, -40, 0, 0, 3, 0};
    ASSERT_GE(CreateOtherRecord(177, 1, old), 0);
    const int16_t placement[6] = {1, 0, 5, 5, 0, 1};
    ASSERT_GE(CreateOtherRecord(207, 1, placement), 0);

    ExpandStaffListMeasExprAssigns();

    ASSERT_GE(CountMeasExprAssigns(1), 1);
    MEASEXPRASSIGN top;
    ASSERT_TRUE(top.Load(1, 0));
    EXPECT_EQ(top.staffAssign, kStaffListTopStaff);
    EXPECT_EQ(top.flag & 0x1800, 0x1000);
    EXPECT_EQ(top.horzVvpuOff, -40);  // a page offset stays one
    EXPECT_EQ(top.GetMeasurePos(), 0);
    // The step also uses up the record under tag 207 that shares the measure's number; it must not
    // remain beside the new assignment.
    EXPECT_FALSE(OtherRecordExists(207, 1, 0));
}

TEST_F(UpgradeNoteExpressionsTest, OlderNoteExpressionFlagsTakeTheirCurrentMeaning)
{
    const struct {
        uint16_t oldFlag;
        uint16_t newFlag;
    } cases[] = {
        {0x8000 | 0x0800 | 0x0100 | 0x0080, 0x8000 | 0x0800 | 0x0100 | 0x0010},
        {0x0040 | 0x0020, 0x0020},
        {0x0020, 0x00E0},
        {0x0010, 0x00F0},
        {0x0002 | 0x4000, 0x0000},  // other bits are not carried over
    };
    const int32_t entry = 5;
    for (const auto& c : cases) {
        const int16_t words[5] = {7, -24, 36, 99, int16_t(c.oldFlag)};
        // Every pass writes incidence 0 of the same entry, replacing the converted record of the
        // pass before, so the step meets one old record each time.
        ASSERT_TRUE(SaveDetailRecord(kEntryExprAssignTag, EntryCmp1(entry), EntryCmp2(entry), 0, words));
        UpgradeNoteExprAssignsPre30();
        ENTRYEXPRASSIGN now;
        ASSERT_TRUE(LoadEntryExprAssign(&now, entry, 0));
        EXPECT_EQ(now.flag, c.newFlag) << std::hex << c.oldFlag;
        EXPECT_EQ(now.dynumber, 7);
        EXPECT_EQ(now.posadd, -24);
        EXPECT_EQ(now.lineadd, 36);
        EXPECT_EQ(now.current, 0) << "the fourth word starts afresh";
    }
}

}  // namespace upgrade_note_expressions_test
