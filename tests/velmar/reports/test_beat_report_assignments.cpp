// The beat-attached reports move and delete the assignments they stand for:
// within a measure only the position changes; to another measure the
// assignment is copied there (the source stays) with the measure's flag set;
// a deletion takes the assignment and, for expressions, the measure's flag
// follows. A chord report fills itself from its stored chord.
#include <gtest/gtest.h>

#include <vector>

#include "../entry/measures_document.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/records/mspec.h"
#include "velmar/options/chord_options.h"
#include "velmar/reports/chord_reports.h"
#include "velmar/reports/expression_report.h"

namespace beat_report_assignments_test {

namespace {

constexpr int16_t kStaff = 2;

// The flag and position helpers read the stored records back instead of trusting the report
// objects, so the tests see what a move or a deletion left in the document.
class BeatReportAssignments : public MeasuresDocument {
protected:
    void SetUp() override
    {
        MeasuresDocument::SetUp();
        // Reset before and after each test, so that chord options set elsewhere don't reach these
        // tests and none leak out of them.
        ResetChordOptions();
        for (int i = 0; i < 3; ++i)
            AppendMeasure();
    }
    void TearDown() override
    {
        ResetChordOptions();
        MeasuresDocument::TearDown();
    }
    static bool ExpressionFlag(int16_t measure)
    {
        MSPEC spec;
        // A measure that fails to load also answers false, so a false here doesn't by itself prove
        // that the flag was cleared.
        return spec.Load(measure) && (spec.record.meflag & kMeflagExpressions) != 0;
    }
    static bool ChordFlag(int16_t measure)
    {
        MSPEC spec;
        return spec.Load(measure) && (spec.record.newflag & kNewflagChords) != 0;
    }
    static std::vector<int32_t> ExpressionPositions(int16_t measure)
    {
        std::vector<int32_t> positions;
        MEASEXPRASSIGN assign;
        // Counts up from 0 until the first Load that fails, so the positions come back in storage
        // order and an empty measure gives an empty vector.
        for (int16_t i = 0; assign.Load(measure, i); ++i)
            positions.push_back(assign.GetMeasurePos());
        return positions;
    }
    static std::vector<int32_t> ChordPositions(int16_t measure)
    {
        std::vector<int32_t> positions;
        ChordAssign chord;
        for (int16_t i = 0; chord.Load(kStaff, measure, i); ++i)
            positions.push_back(chord.horzDav);
        return positions;
    }
    // One expression at 1024 in measure 1; its report.
    static Expression_Object StoredExpression()
    {
        MEASEXPRASSIGN assign;
        assign.dynumber = 3;
        assign.staffAssign = kStaff;
        assign.SetMeasurePos(1024);
        // The index that SaveNew returns is what finds the assignment again; the report is filled
        // from the stored record and not from the local one.
        const int16_t index = assign.SaveNew(1);
        Expression_Object report;
        EXPECT_TRUE(report.LoadFromAssignment(1, index));
        return report;
    }
    // One chord at 1024 in measure 1; its report.
    static Chord_Object StoredChord()
    {
        ChordAssign chord;
        chord.horzDav = 1024;
        // These two values come back as beatWords[0] and beatWords[1] when the report is loaded.
        chord.posadd = 20;
        chord.lineadd = 150;
        const int16_t index = chord.CreateInMeasure(kStaff, 1);
        Chord_Object report;
        EXPECT_TRUE(report.LoadFromAssignment(kStaff, 1, index));
        return report;
    }
};

// One move of an assignment from 1024 in measure 1 to 2048 in the given measure, with the answer
// expected and the positions left in both measures.
struct MoveCase {
    int16_t measure;
    bool moved;
    std::vector<int32_t> sourcePositions;
    std::vector<int32_t> targetPositions;
};

// In the first case source and target are the same measure, so both lists read measure 1 and have
// to agree.
const MoveCase kMoves[] = {
    // Within its measure only the position changes.
    {1, false, {2048}, {2048}},
    // To another measure: a copy there at the new position; the source stays.
    {3, true, {1024}, {2048}},
};

}  // namespace

TEST_F(BeatReportAssignments, ExpressionMoveCopiesToAnotherMeasureOrSetsThePosition)
{
    for (const MoveCase& c : kMoves) {
        // Gives each case a fresh document. The framework has already run SetUp once and will run
        // TearDown once more at the end, so the calls stay paired.
        TearDown();
        SetUp();
        const Expression_Object report = StoredExpression();
        // The answer tells whether a copy was made in another measure. It is false for a move
        // within the measure, although the position did change, so false alone doesn't mean that
        // nothing happened.
        EXPECT_EQ(report.MoveAssignment(c.measure, 2048), c.moved) << c.measure;
        EXPECT_EQ(ExpressionPositions(1), c.sourcePositions) << c.measure;
        EXPECT_EQ(ExpressionPositions(c.measure), c.targetPositions) << c.measure;
        EXPECT_TRUE(ExpressionFlag(c.measure)) << c.measure;
        // The report itself still names the source.
        EXPECT_EQ(report.measure, 1);
        EXPECT_EQ(report.horizOffset, 1024);
    }
}

TEST_F(BeatReportAssignments, ChordMoveCopiesToTheSameStaffOfAnotherMeasureOrSetsThePosition)
{
    for (const MoveCase& c : kMoves) {
        TearDown();
        SetUp();
        const Chord_Object report = StoredChord();
        EXPECT_EQ(report.MoveAssignment(c.measure, 2048), c.moved) << c.measure;
        EXPECT_EQ(ChordPositions(1), c.sourcePositions) << c.measure;
        EXPECT_EQ(ChordPositions(c.measure), c.targetPositions) << c.measure;
        EXPECT_TRUE(ChordFlag(c.measure)) << c.measure;
    }
}

TEST_F(BeatReportAssignments, MovingAMissingAssignmentToAnotherMeasureAnswersFalse)
{
    Expression_Object expression;
    expression.measure = 1;
    // Measure 1 holds no assignments here, so number 4 can't be loaded and there is nothing to
    // copy.
    expression.assignmentInci = 4;
    EXPECT_FALSE(expression.MoveAssignment(2, 0));
    EXPECT_TRUE(ExpressionPositions(2).empty());

    Chord_Object chord;
    chord.staff = kStaff;
    chord.measure = 1;
    chord.assignmentInci = 4;
    EXPECT_FALSE(chord.MoveAssignment(2, 0));
    EXPECT_TRUE(ChordPositions(2).empty());
}

TEST_F(BeatReportAssignments, DeletingTakesTheAssignmentAndTheExpressionFlagFollows)
{
    const Expression_Object expression = StoredExpression();
    // Checked before the deletion, so that the cleared flag afterwards is shown to be a change.
    ASSERT_TRUE(ExpressionFlag(1));
    expression.DeleteAssignment();
    EXPECT_TRUE(ExpressionPositions(1).empty());
    EXPECT_FALSE(ExpressionFlag(1));

    const Chord_Object chord = StoredChord();
    chord.DeleteAssignment();
    // For the chord the test pins the removal of the assignment and makes no statement about the
    // measure's chord flag.
    EXPECT_TRUE(ChordPositions(1).empty());
}

TEST_F(BeatReportAssignments, FretboardNeitherMovesNorDeletes)
{
    // The stored chord sits on the staff and in the measure the fretboard names below, so a move
    // or deletion that reached through to it would show in the positions.
    StoredChord();
    Fretboard_Object fretboard;
    fretboard.staff = kStaff;
    fretboard.measure = 1;
    EXPECT_FALSE(fretboard.MoveAssignment(2, 0));
    fretboard.DeleteAssignment();
    EXPECT_EQ(ChordPositions(1), std::vector<int32_t>{1024});
    EXPECT_TRUE(ChordPositions(2).empty());
}

TEST_F(BeatReportAssignments, ChordReportFillsFromItsStoredChord)
{
    const Chord_Object report = StoredChord();
    EXPECT_EQ(report.staff, kStaff);
    EXPECT_EQ(report.measure, 1);
    EXPECT_EQ(report.assignmentInci, 0);
    EXPECT_EQ(report.horizOffset, 1024);
    EXPECT_EQ(report.beatWords[0], 20);
    EXPECT_EQ(report.beatWords[1], 150);

    Chord_Object missing;
    // Measure 2 has no chord, so the load fails and the report keeps its initial offset of 0.
    EXPECT_FALSE(missing.LoadFromAssignment(kStaff, 2, 0));
    EXPECT_EQ(missing.horizOffset, 0);
}

}  // namespace beat_report_assignments_test
