/*
 * Saves executable shape records in the fixture's document, then checks what duplicating,
 * deleting, comparing and moving them leaves behind. A shape's step list is a separate record
 * stored under the same id with kExecShapeStepsTag, so operations that change an id are checked
 * for both records. The shape field names an outline saved separately by number, and text and
 * shape expression definitions may name an executable shape in their value. The two helpers below
 * build the records and outlines that the tests vary.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/playback/exec_shape_record.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/shapes/shapedef.h"

// Executable shapes as document records: ids, copies, renumbering after a
// deletion, equality and the step list.
namespace exec_shapes_test {

// Gives the scales and the default step values that differ from a zeroed record, so a copy that
// lost one of them would not compare equal.
ExecShapeRecord ExecShapeOf(int16_t shape, int16_t repeat, uint16_t flags = 0)
{
    ExecShapeRecord record;
    record.shape = shape;
    record.timeScale = 0x0102;
    record.valueScale = 0x0301;
    record.defaultStep = 4;
    record.repeatCount = repeat;
    record.flags = flags;
    return record;
}

// Returns the number Save reports; callers assert that it is the number they asked for before they
// refer to the outline by it.
uint16_t SaveLineShape(uint16_t number, int32_t dx, int32_t dy)
{
    SHAPEDEF shape;
    shape.AppendInstruction(kPathRelLine, {dx, dy});
    shape.AppendEnd();
    return shape.Save(number);
}

class ExecShapeRecords : public RecordAccessDocument {};

TEST_F(ExecShapeRecords, IdsAreFoundFreedAndWalked)
{
    EXPECT_EQ(FindFreeExecShapeId(), 1);
    ASSERT_TRUE(SaveExecShape(ExecShapeOf(0, 1), 1));
    ASSERT_TRUE(SaveExecShape(ExecShapeOf(0, 2), 2));
    ASSERT_TRUE(SaveExecShape(ExecShapeOf(0, 5), 5));
    // The lowest unused id is taken, so the gap at 3 comes before 6.
    EXPECT_EQ(FindFreeExecShapeId(), 3);
    EXPECT_TRUE(ExecShapeExists(5));
    EXPECT_FALSE(ExecShapeExists(3));
    EXPECT_FALSE(ExecShapeExists(0));

    std::vector<uint16_t> ids;
    // NextId itself advances id to the next stored record, hence the empty loop step; starting
    // from 0 finds id 1 first.
    for (uint16_t id = 0; ExecShapeRecord::NextId(&id);)
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<uint16_t>{1, 2, 5}));

    ExecShapeRecord loaded;
    EXPECT_EQ(LoadExecShapeInto(&loaded, 5), &loaded);
    EXPECT_EQ(loaded.repeatCount, 5);
    EXPECT_FALSE(LoadExecShape(&loaded, 4));
    // The failed load of id 4 must also clear the record, which still held shape 5.
    EXPECT_EQ(loaded, ExecShapeRecord{});
}

TEST_F(ExecShapeRecords, ZeroScalesAndStepArePlayedAsOne)
{
    const ExecShapeRecord zero;
    // A scale holds its numerator in the high byte and its denominator in the low one, so 0x0101
    // is 1/1 and 0x0102 is 1/2.
    EXPECT_EQ(zero.GetTimeScale(), 0x0101);
    EXPECT_EQ(zero.GetValueScale(), 0x0101);
    EXPECT_EQ(zero.GetDefaultStep(), 1);
    const ExecShapeRecord set = ExecShapeOf(0, 0);
    EXPECT_EQ(set.GetTimeScale(), 0x0102);
    EXPECT_EQ(set.GetDefaultStep(), 4);
}

TEST_F(ExecShapeRecords, DuplicatingCopiesTheShapeAndTheStepListWhenFlagged)
{
    // Without a shape and without the step flag: shape 0, no step list.
    ASSERT_TRUE(SaveExecShape(ExecShapeOf(0, 1), 1));
    const int16_t steps[6] = {3, 5, 0, 0, 0, 0};
    // The list is stored although the record lacks the flag; the flag, not the presence of the
    // list, decides whether it is copied.
    ASSERT_TRUE(SaveOtherRecord(kExecShapeStepsTag, 1, 0, steps));
    const uint16_t plain = DuplicateExecShape(1);
    ASSERT_EQ(plain, 2);
    ExecShapeRecord copy;
    ASSERT_TRUE(LoadExecShape(&copy, plain));
    EXPECT_EQ(copy, ExecShapeOf(0, 1));
    EXPECT_FALSE(OtherRecordExists(kExecShapeStepsTag, plain, 0));

    // A shape and a step list.
    ASSERT_EQ(SaveLineShape(4, 10, 20), 4);
    // Overwrites record 1, whose step list from above is still stored and now counts because the
    // flag is set.
    ASSERT_TRUE(SaveExecShape(ExecShapeOf(4, 2, kExecShapeHasStepList), 1));
    const uint16_t full = DuplicateExecShape(1);
    ASSERT_EQ(full, 3);
    ASSERT_TRUE(LoadExecShape(&copy, full));
    EXPECT_NE(copy.shape, 0);
    // The copy gets an outline number of its own, so the two records do not share outline 4.
    EXPECT_NE(copy.shape, 4);
    EXPECT_TRUE(ExecShapesEqual(1, full));
    STVLIST<int16_t> list;
    EXPECT_TRUE(LoadExecShapeSteps(full, list, 6));
    // The entries 3 and 5 plus the closing zero, which is part of the loaded list.
    EXPECT_EQ(list.GetCount(), 3);

    // A missing source yields 0, which is no valid id.
    EXPECT_EQ(DuplicateExecShape(9), 0);
}

TEST_F(ExecShapeRecords, DeletingRenumbersTheLaterShapesAndTheDefinitionsThatNameThem)
{
    // The repeat counts 10, 20, 30 and 40 identify the records after their ids have shifted.
    for (uint16_t id = 1; id <= 4; ++id)
        ASSERT_TRUE(SaveExecShape(ExecShapeOf(0, int16_t(10 * id), id == 3 ? kExecShapeHasStepList : 0), id));
    const int16_t steps[6] = {7, 0, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kExecShapeStepsTag, 3, 0, steps));

    // One definition to save: text selects the text or the shape table, and expected is its value
    // after executable shape 2 is deleted.
    struct Named {
        bool text;
        uint16_t defId;
        int16_t value;
        uint16_t flag;
        int16_t expected;
    };
    // Values above the deleted id drop by one, so 3 becomes 2 and 4 becomes 3, while 1 and 2 stay.
    // Without kExprRunsExecShape the 4 is an ordinary number and must not change.
    const Named defs[] = {
        {true, 1, 3, kExprRunsExecShape, 2},  {true, 2, 4, kExprRunsExecShape, 3},
        {true, 3, 1, kExprRunsExecShape, 1},  {true, 4, 4, 0, 4},  // plays no shape: a plain value
        {false, 1, 4, kExprRunsExecShape, 3}, {false, 2, 2, kExprRunsExecShape, 2},
    };
    for (const Named& d : defs) {
        if (d.text) {
            TextExprDef def;
            def.value = d.value;
            def.flag = d.flag;
            ASSERT_TRUE(def.Save(d.defId));
        } else {
            ShapeExprDef def;
            def.value = d.value;
            def.flag = d.flag;
            ASSERT_TRUE(def.Save(d.defId));
        }
    }

    // The description is a record beside the definition, under the same tag and number; rewriting
    // the definition's value must leave it intact.
    ASSERT_TRUE(SaveTextExprDescription(1, "kept"));
    DeleteExecShapeAndRenumber(2);
    std::vector<int16_t> repeats;
    for (uint16_t id = 0; ExecShapeRecord::NextId(&id);) {
        ExecShapeRecord record;
        LoadExecShape(&record, id);
        repeats.push_back(record.repeatCount);
    }
    EXPECT_EQ(repeats, (std::vector<int16_t>{10, 30, 40}));
    // The step list of old shape 3 has to follow its record to id 2 and leave nothing at 3.
    EXPECT_TRUE(OtherRecordExists(kExecShapeStepsTag, 2, 0));
    EXPECT_FALSE(OtherRecordExists(kExecShapeStepsTag, 3, 0));
    for (const Named& d : defs) {
        const int16_t value = d.text ? TextExprDef(d.defId).value : ShapeExprDef(d.defId).value;
        EXPECT_EQ(value, d.expected) << d.text << " " << d.defId;
    }
    char description[kTextExprDescriptionBytes] = {};
    LoadOtherString(kTextExprDefTag, 1, kTextExprDescriptionIncident, description, sizeof description, nullptr);
    EXPECT_STREQ(description, "kept");
}

TEST_F(ExecShapeRecords, EqualityComparesFieldsAndShapesByTheirPaths)
{
    ASSERT_EQ(SaveLineShape(1, 10, 20), 1);
    ASSERT_EQ(SaveLineShape(2, 10, 20), 2);
    ASSERT_EQ(SaveLineShape(3, 11, 20), 3);
    // Outlines 1 and 2 have different numbers but the same path, and that is enough; outline 3
    // differs by one unit in dx.
    EXPECT_TRUE(ExecShapesEqual(ExecShapeOf(1, 0), ExecShapeOf(2, 0)));
    EXPECT_FALSE(ExecShapesEqual(ExecShapeOf(1, 0), ExecShapeOf(3, 0)));
    EXPECT_FALSE(ExecShapesEqual(ExecShapeOf(1, 0), ExecShapeOf(1, 1)));
    EXPECT_FALSE(ExecShapesEqual(ExecShapeOf(1, 0), ExecShapeOf(1, 0, kExecShapeEveryStep)));
    // Equal shape numbers count as equal shapes, even missing ones.
    EXPECT_TRUE(ExecShapesEqual(ExecShapeOf(9, 0), ExecShapeOf(9, 0)));
}

TEST_F(ExecShapeRecords, StepListsEndAtTheFirstZeroOrTheLimit)
{
    struct Case {
        std::vector<int16_t> words;
        int32_t maximum;
        std::vector<int16_t> expected;
        bool found;
    };
    // The result ends in a zero even when the limit cuts the list: with a limit of 6 the eight
    // entries give 1 to 6 and then 0. With 12, reading goes on into the second record. An empty
    // list still yields a single zero, but reports false.
    const Case cases[] = {
        {{3, 5, 0, 9, 9, 9}, 6, {3, 5, 0}, true},
        {{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}, 6, {1, 2, 3, 4, 5, 6, 0}, true},
        {{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}, 12, {1, 2, 3, 4, 5, 6, 7, 8, 0}, true},
        {{0, 4, 0, 0, 0, 0}, 6, {0}, false},
        {{}, 6, {0}, false},
    };
    for (const Case& c : cases) {
        // Clears what the previous case stored, since a twelve-word case writes incidents 0 and 1
        // and a six-word case only incident 0.
        DeleteOtherRecords(kExecShapeStepsTag, 1, 0, 0x7FFF);
        // Each record takes six words, so the word vectors must have a length that is a multiple
        // of six; word 6 starts incident 1.
        for (size_t at = 0; at < c.words.size(); at += 6)
            ASSERT_TRUE(SaveOtherRecord(kExecShapeStepsTag, 1, int16_t(at / 6), c.words.data() + at));
        STVLIST<int16_t> list;
        EXPECT_EQ(LoadExecShapeSteps(1, list, c.maximum), c.found);
        std::vector<int16_t> got;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            int16_t w = 0;
            list.GetAt(i, &w);
            got.push_back(w);
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(ExecShapeRecords, MovingDataTakesBothRecords)
{
    ASSERT_TRUE(SaveExecShape(ExecShapeOf(0, 3, kExecShapeHasStepList), 4));
    const int16_t steps[6] = {2, 0, 0, 0, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kExecShapeStepsTag, 4, 0, steps));
    EXPECT_TRUE(MoveExecShapeData(4, 7));
    EXPECT_FALSE(ExecShapeExists(4));
    EXPECT_TRUE(ExecShapeExists(7));
    EXPECT_TRUE(OtherRecordExists(kExecShapeStepsTag, 7, 0));
    // The first move emptied id 4, so a second one has nothing to take.
    EXPECT_FALSE(MoveExecShapeData(4, 8));
}

}  // namespace exec_shapes_test
