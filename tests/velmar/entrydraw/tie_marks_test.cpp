// Tie marks: drawn notes mark their tie flags and hand the current
// collector the right kind of tie record.
#include <gtest/gtest.h>

#include <initializer_list>

#include "../db/record_access_document.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/view_position.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/entrydraw/tie_collector.h"
#include "velmar/entrydraw/tie_marks.h"
#include "velmar/entry/layer_frame.h"

namespace tie_marks_test {

// The test positions and the tracker for the following measure share these two. Passing
// kMarksMeasure as the first measure makes the position open its system; a smaller number puts it
// further inside.
constexpr int16_t kMarksSystem = 2;
constexpr int16_t kMarksMeasure = 6;

// One-note entries at the given staff displacements, numbered 100, 101, ...
// `grace` marks which are grace notes.
TGRAF TieMarksFrame(std::initializer_list<int16_t> steps, std::initializer_list<bool> grace = {})
{
    TGRAF frame;
    int32_t number = 100;
    auto graceIt = grace.begin();
    for (int16_t step : steps) {
        TENTRY entry;
        entry.flags = kEntryValid | kEntryIsNote;
        // The iterator is tested before it is read and advanced, so a grace list shorter than the
        // steps, or an empty one, leaves the remaining entries ordinary notes.
        if (graceIt != grace.end() && *graceIt++)
            entry.flags |= 0x00800000;
        entry.notatedDuration = 1024;
        entry.SetNoteCount(1);
        entry.notes[0].pitchWord = uint16_t(step * 16);
        entry.notes[0].noteWord = kNoteInUse | 0x10000;
        entry.entryNumber = number++;
        // The number has already been advanced here, so the entries stand at x 40, 80, 120 and so
        // on. The test with a piece end at 80 depends on this.
        entry.xPos = int16_t(40 * (number - 100));
        frame.AppendEntryCopy(entry);
    }
    // Needs all entries in place. With 1024 for each ordinary note, a third entry gets elapsed
    // 2048, which is how it is known not to stand at the measure start.
    frame.CalcElapsedAndDurations(0);
    return frame;
}

ViewPosition TieMarksPosition(int16_t firstMeasure)
{
    ViewPosition position;
    position.systemId = position.systemId2 = kMarksSystem;
    position.staffId = 3;
    position.measure = kMarksMeasure;
    position.layer = 1;
    position.firstMeasure = firstMeasure;
    return position;
}

// One collector serves a whole test and is not emptied between calls to Collect, so the tests
// count up through its items. The document is set up first and taken down last, around the
// fixture's own globals.
class TieMarksCollecting : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        SetCurrentTrackerList(&trackers);
    }
    void TearDown() override
    {
        SetCurrentTrackerList(nullptr);
        // One test switches the option off, so it is put back to 1 for those that follow.
        DocTieOption = 1;
        RecordAccessDocument::TearDown();
    }
    // Collects the ties of note 0 of entry `index` with the note flag given.
    uint16_t Collect(TGRAF& frame, int32_t index, uint32_t tieBit, const ViewPosition& position, bool draw = true,
                     int32_t noteY = -12)
    {
        TENTRY& entry = *frame.GetEntry(index);
        // The middle is at -48, so the default note y of -12 lies above it and -60 lies below.
        entry.middleY = -48;
        // The tie bit goes on a copy. The frame's own note stays untied, and a later Collect on
        // the same frame starts without bits from an earlier one.
        ENOTE note = entry.notes[0];
        note.noteWord |= tieBit;
        NOTELAYOUT layout;
        // The guard has to exist before the call, because CollectNoteTies takes no collector
        // argument and works with the current one.
        StCurrentTieCollector guard(&collector);
        // The result is false whether or not a tie is collected; what happened is read from the
        // layout's flags and the collector.
        EXPECT_FALSE(CollectNoteTies(position, frame, index, entry, note, layout, noteY, 0, draw, key));
        return layout.tieFlags;
    }
    IMTREPORTLIST trackers;
    TieCollector collector;
    KeySpec key{0};
};

}  // namespace tie_marks_test

using namespace tie_marks_test;

TEST_F(TieMarksCollecting, WithTheTieOptionOffNothingIsMarkedOrCollected)
{
    DocTieOption = 0;
    TGRAF frame = TieMarksFrame({0, 0});
    EXPECT_EQ(Collect(frame, 0, kNoteTiedTo | kNoteTiedFrom, TieMarksPosition(kMarksMeasure)), 0);
    EXPECT_EQ(collector.GetCount(), 0);
}

TEST_F(TieMarksCollecting, ATieEndOpeningASystemRegistersASecondHalf)
{
    TGRAF frame = TieMarksFrame({0, 2});
    EXPECT_EQ(Collect(frame, 0, kNoteTiedFrom, TieMarksPosition(kMarksMeasure)), kNoteTieEnds);
    ASSERT_EQ(collector.GetCount(), 1);
    const TIEINFO& tie = collector.GetItems()[0];
    EXPECT_EQ(tie.kind, kTieSecondHalf);
    EXPECT_EQ(tie.entryNumber, 100);
    // The tie's start lies before this system, so there is no partner entry to name and the number
    // stays 0.
    EXPECT_EQ(tie.otherEntryNumber, 0);
    EXPECT_EQ(tie.noteKey, -12);
    EXPECT_EQ(tie.staffId, 3);
    EXPECT_EQ(tie.systemId, kMarksSystem);
    EXPECT_EQ(tie.layer, 1);
    EXPECT_EQ(tie.NoteId(), 1);
}

TEST_F(TieMarksCollecting, ATieEndInsideASystemAddsNothingAndIsNotMarked)
{
    TGRAF frame = TieMarksFrame({0, 2});
    // The system begins at measure 4 and this is measure 6, so the note does not open a system and
    // its tie end needs no second half of its own.
    EXPECT_EQ(Collect(frame, 0, kNoteTiedFrom, TieMarksPosition(4)), 0);
    EXPECT_EQ(collector.GetCount(), 0);

    ViewPosition single = TieMarksPosition(4);
    // This flag makes the same position treat a tie end as a continuation, although its measure
    // does not open the system.
    single.reserved = kViewEveryTieEndContinues;
    EXPECT_EQ(Collect(frame, 0, kNoteTiedFrom, single), kNoteTieEnds);
    EXPECT_EQ(collector.GetCount(), 1);
}

TEST_F(TieMarksCollecting, ALaterEntryContinuesOnlyWhenNoEarlierNoteHasItsPitch)
{
    TGRAF frame = TieMarksFrame({0, 3, 0});
    Collect(frame, 2, kNoteTiedFrom, TieMarksPosition(kMarksMeasure));
    EXPECT_EQ(collector.GetCount(), 0) << "not at the measure start";
    // Moves the third entry to the measure start, which leaves the equal pitch of the first entry
    // as the only reason to refuse it. The second entry's pitch, 3, occurs nowhere before it and
    // passes.
    frame.GetEntry(2)->elapsed = 0;
    Collect(frame, 2, kNoteTiedFrom, TieMarksPosition(kMarksMeasure));
    EXPECT_EQ(collector.GetCount(), 0) << "the first entry has the same pitch";
    frame.GetEntry(1)->elapsed = 0;
    Collect(frame, 1, kNoteTiedFrom, TieMarksPosition(kMarksMeasure));
    EXPECT_EQ(collector.GetCount(), 1);
}

TEST_F(TieMarksCollecting, ATieStartFindsItsTargetInTheFrameOrAcrossTheBarline)
{
    TGRAF frame = TieMarksFrame({0, 0, 0}, {false, true, false});
    EXPECT_EQ(Collect(frame, 0, kNoteTiedTo, TieMarksPosition(kMarksMeasure)), kNoteTieStarts);
    ASSERT_EQ(collector.GetCount(), 1);
    EXPECT_EQ(collector.GetItems()[0].kind, kTieWithinFrame);
    EXPECT_EQ(collector.GetItems()[0].otherEntryNumber, 102) << "the grace note is passed over";

    // Entry 2 is the last in the frame and no tracker for measure 7 exists yet, so the tie has
    // nowhere to go on this system.
    Collect(frame, 2, kNoteTiedTo, TieMarksPosition(kMarksMeasure));
    EXPECT_EQ(collector.GetItems()[1].kind, kTieFirstHalf) << "the next measure is on another system";

    IMTRACKER next;
    next.system = kMarksSystem;
    next.staff = 3;
    next.measure = kMarksMeasure + 1;
    // The same call now finds measure 7 on the same system and staff, and the tie crosses the
    // barline instead of ending as a first half.
    trackers.AddTracker(next);
    Collect(frame, 2, kNoteTiedTo, TieMarksPosition(kMarksMeasure));
    EXPECT_EQ(collector.GetItems()[2].kind, kTieIntoNextMeasure);
    EXPECT_TRUE(collector.HasPendingTiesFrom(kMarksMeasure + 1));

    ViewPosition piece = TieMarksPosition(kMarksMeasure);
    // The piece ends at x 80 while the target, entry 102, stands at x 120, so a tie that would be
    // kTieWithinFrame is cut to a first half.
    piece.pieceEnd = 80;
    Collect(frame, 0, kNoteTiedTo, piece);
    EXPECT_EQ(collector.GetItems()[3].kind, kTieFirstHalf) << "the target lies beyond the drawn piece";
}

TEST_F(TieMarksCollecting, MeasuringMarksTheNoteButCollectsNothing)
{
    TGRAF frame = TieMarksFrame({0, 0});
    // With draw false the flags are still worked out, including the one for a note at -60 under
    // the middle at -48, but no record reaches the collector.
    EXPECT_EQ(Collect(frame, 0, kNoteTiedTo, TieMarksPosition(kMarksMeasure), false, -60),
              kNoteTieStarts | kNoteTieBelowMiddle);
    EXPECT_EQ(collector.GetCount(), 0);
}

TEST_F(TieMarksCollecting, MeasuresWithoutASpecAreNotInPositioningModeSix)
{
    // A measure for which no spec is found answers false instead of failing, both for 0 and for an
    // ordinary number.
    EXPECT_FALSE(MeasureHasPosMode6(0));
    EXPECT_FALSE(MeasureHasPosMode6(5));
}
