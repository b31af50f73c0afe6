// Tie direction, placement types and end points, worked from entry reports.
#include <gtest/gtest.h>

#include <initializer_list>

#include "velmar/entry/tie_alter.h"
#include "velmar/entrydraw/tie_points.h"
#include "velmar/options/tie_options.h"

namespace tie_points_test {

// A note entry whose notes lie at the given ys (VVPU, lowest first), each
// 20 VVPU wide starting at x 100, all starting a tie unless flags are given.
ENTREPORT TiePointsReport(bool stemUp, std::initializer_list<int32_t> ys, uint16_t noteFlags = kNoteReportTieStart)
{
    ENTREPORT report;
    report.entryFlags = kEntryReportNoteEntry | (stemUp ? kEntryReportStemUp : 0u);
    report.noteCount = int16_t(ys.size());
    // The rectangles are in 64ths of a unit while the extents below are in whole units, so the
    // same edges appear as 100 x 64 and as 100.
    report.SetBoundsFromFixedRect(ERECT(100 * 64, 40 * 64, 120 * 64, -40 * 64));
    report.leftExtent = 100;
    report.rightExtent = 120;
    for (int32_t y : ys) {
        NOTEREPORT note;
        note.noteOffsetY = y;
        note.noteFlags = noteFlags;
        note.SetBoundsFromFixedRect(ERECT(100 * 64, (y + 6) * 64, 120 * 64, (y - 6) * 64));
        // Notes are stored in the order given, so a note's index counts from the lowest note up.
        // The chord rules tested below rely on that order.
        report.noteTable.push_back(note);
    }
    return report;
}

TIEINFO TiePointsTie(int32_t kind, int16_t noteIndex, int32_t noteKey)
{
    // Fields not set here are zero. The note key is the note's y, and the width of 20 is what
    // makes the quarter-notehead nudge 5 in the end point tests.
    TIEINFO tie{};
    tie.kind = kind;
    tie.noteIndex = noteIndex;
    tie.noteKey = noteKey;
    tie.noteWidth = 20.0f;
    return tie;
}

// The tests change single options in the globals, so each one starts from the tabled defaults and
// the settings found on entry are put back after it.
class TiePointsOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved.CaptureFromGlobals();
        DocOptions98To100 defaults;
        defaults.SetDefaults(0);
        defaults.ApplyToGlobals();
    }
    void TearDown() override { saved.ApplyToGlobals(); }
    DocOptions98To100 saved;
};

}  // namespace tie_points_test

using namespace tie_points_test;

TEST_F(TiePointsOptions, SingleNotesTurnAwayFromTheStemAndMixedStemsFollowTheRule)
{
    const ENTREPORT up = TiePointsReport(true, {0});
    const ENTREPORT down = TiePointsReport(false, {0});
    EXPECT_EQ(ComputeTieDirection(0, kTieSideStart, up, up, nullptr), -1);
    EXPECT_EQ(ComputeTieDirection(0, kTieSideStart, down, down, nullptr), 1);
    // Start stem up, end stem down. Rule 0 puts the tie over, the other two under.
    const int16_t expected[3] = {1, -1, -1};
    for (int16_t rule = 0; rule < 3; ++rule) {
        DocTieOptions.mixedStemsRule = rule;
        EXPECT_EQ(ComputeTieDirection(0, kTieSideStart, up, down, nullptr), expected[rule]) << rule;
    }
    // The pair above cannot tell rules 1 and 2 apart. With the stems exchanged, rule 2 goes over,
    // following the start note's downward stem.
    DocTieOptions.mixedStemsRule = 2;
    EXPECT_EQ(ComputeTieDirection(0, kTieSideStart, down, up, nullptr), 1) << "by the start stem";
}

TEST_F(TiePointsOptions, TheAlterationAndFixedEntriesDecideBeforeTheStemRules)
{
    const ENTREPORT up = TiePointsReport(true, {0});
    TIEALTER alter;
    // Mode 1 forces the tie over, where the upward stem alone would send it under.
    alter.SetDirectionMode(1);
    EXPECT_EQ(ComputeTieDirection(0, kTieSideStart, up, up, &alter), 1);
    ENTREPORT fixed = up;
    // The flag fixes the direction over for an entry that is not voice two, again against the
    // stem.
    fixed.entryFlags |= kEntryReportFixedTieDirection;
    EXPECT_EQ(ComputeTieDirection(0, kTieSideStart, fixed, fixed, nullptr), 1);
    ENTREPORT voiceTwo = TiePointsReport(false, {0});
    // With the stem down the tie would go over; the voice two flag turns it under.
    voiceTwo.entryFlags |= kEntryReportVoiceTwo;
    EXPECT_EQ(ComputeTieDirection(0, kTieSideStart, voiceTwo, voiceTwo, nullptr), -1);
}

TEST_F(TiePointsOptions, ChordRulesSplitTheTiedNotesOfAChord)
{
    ENTREPORT chord = TiePointsReport(true, {-48, -24, 0});
    // The below-middle flag is set by hand, because the report's builder does not derive it from
    // the y.
    chord.noteTable[1].noteFlags |= kNoteReportBelowMiddle;
    struct Case {
        int16_t rule;
        int16_t expected[3];
    };
    // Three tied notes with the stem up. Rules 0 to 2 reach the same split by different routes,
    // while rule 5 sends every note over.
    const Case cases[] = {
        {0, {-1, -1, 1}},  // stem up: the lower (3 + 1) / 2 under
        {1, {-1, -1, 1}},  // lowest under, highest over, middle by the middle line
        {2, {-1, -1, 1}},  // odd count: the middle by the middle line
        {5, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        DocTieOptions.chordDirectionRule = c.rule;
        for (int16_t i = 0; i < 3; ++i)
            EXPECT_EQ(ComputeTieDirection(i, kTieSideStart, chord, chord, nullptr), c.expected[i])
                << "rule " << c.rule << " note " << i;
    }
    // The loop left rule 5 in force. Under rule 1 the inner note follows the flag, so clearing it
    // turns the same note over without any change of position.
    DocTieOptions.chordDirectionRule = 1;
    chord.noteTable[1].noteFlags &= uint16_t(~kNoteReportBelowMiddle);
    EXPECT_EQ(ComputeTieDirection(1, kTieSideStart, chord, chord, nullptr), 1);
}

TEST_F(TiePointsOptions, AnInnerNoteTurnsAwayFromATiedSecond)
{
    // Rule 1 leaves inner notes to the middle line, so without the second this note would go
    // under.
    DocTieOptions.chordDirectionRule = 1;
    ENTREPORT chord = TiePointsReport(false, {-48, -12, 0, 36});
    // Note 1 lies 12 below note 2 (a second): note 2 turns over even
    // though it lies below the middle line.
    chord.noteTable[2].noteFlags |= kNoteReportBelowMiddle;
    EXPECT_EQ(ComputeTieDirection(2, kTieSideStart, chord, chord, nullptr), 1);
    // With the seconds rule off, only the below-middle flag is left to decide, and the direction
    // reverses.
    DocTieOptions.secondsRule = false;
    EXPECT_EQ(ComputeTieDirection(2, kTieSideStart, chord, chord, nullptr), -1);
}

TEST_F(TiePointsOptions, ADottedNoteStartsAfterItsDotNudgedByAQuarterNotehead)
{
    ENTREPORT dotted = TiePointsReport(false, {-12});
    dotted.reportFlags |= kEntryReportHasDots;
    // The entry now reaches to 130, past the notehead's right edge at 120. The difference shows
    // whether the start point clears the dot or only the note.
    dotted.rightExtent = 130;
    dotted.notatedDuration = 1536;  // dotted quarter
    const TIEINFO tie = TiePointsTie(kTieWithinFrame, 0, -12);
    TieCollector collector;
    TiePlacement placement = ChoosePlacementTypes(tie, dotted, dotted, nullptr, 1);
    // Outer placement would choose a type above the note. Switching it off gives type 0, the start
    // beside the note for an over tie.
    DocTieOptions.outerPlacement = false;
    placement = ChoosePlacementTypes(tie, dotted, dotted, nullptr, 1);
    ASSERT_EQ(placement.startType, 0);
    TiePoint point;
    TiePoint offset;
    bool noteEnd = false;
    ASSERT_TRUE(ComputeEndPoint(collector, tie, nullptr, &dotted, kTieSideStart, 100.0f, 100.0f, 1, &placement,
                                &point, &noteEnd, &offset, dotted));
    EXPECT_EQ(placement.startCode, 7);
    // The entry's right extent plus a quarter of the width: 130 + 20 / 4 = 135.
    EXPECT_EQ(point.x, 130 + 5);
    EXPECT_EQ(point.y, -12);
    EXPECT_TRUE(noteEnd);
    // The offset for the placement type is returned separately and is not yet part of the point:
    // type 0 has (8, 6).
    EXPECT_EQ(offset.x, 8);
    EXPECT_EQ(offset.y, 6);

    DocTieOptions.afterSingleDot = false;
    ASSERT_TRUE(ComputeEndPoint(collector, tie, nullptr, &dotted, kTieSideStart, 100.0f, 100.0f, 1, &placement,
                                &point, &noteEnd, &offset, dotted));
    // Without the dot option the point falls back to the notehead's edge, 120 + 5, and the code
    // changes from 7 to 2. Offsets stored in an alteration are matched against this code.
    EXPECT_EQ(placement.startCode, 2);
    EXPECT_EQ(point.x, 120 + 5);
}

TEST_F(TiePointsOptions, OuterPlacementAttachesAboveTheTopNoteOrAtTheStemSide)
{
    const ENTREPORT down = TiePointsReport(false, {0});
    const TIEINFO tie = TiePointsTie(kTieWithinFrame, 0, 0);
    // With the stem down nothing stands above the note, so an over tie attaches above it at both
    // ends, types 4 and 5.
    TiePlacement over = ChoosePlacementTypes(tie, down, down, nullptr, 1);
    EXPECT_EQ(over.startType, 4);
    EXPECT_EQ(over.endType, 5);
    ENTREPORT up = TiePointsReport(true, {0});
    // Stem direction and the presence of a stem are separate flags. The builder sets only the
    // direction, so the stem itself is added here to get the stem-side type 8.
    up.reportFlags |= kEntryReportHasStem;
    over = ChoosePlacementTypes(tie, up, up, nullptr, 1);
    EXPECT_EQ(over.startType, 8);
    const TiePlacement under = ChoosePlacementTypes(tie, up, up, nullptr, -1);
    EXPECT_EQ(under.startType, 6);
    EXPECT_EQ(under.endType, 7);
    TIEALTER off;
    // The alteration overrides the document's option for this tie alone and brings back the types
    // beside the note, 2 and 3 for a tie under it.
    off.SetPartMode(kTieOptOuterPlacement, kTieModeOff);
    const TiePlacement beside = ChoosePlacementTypes(tie, up, up, &off, -1);
    EXPECT_EQ(beside.startType, 2);
    EXPECT_EQ(beside.endType, 3);
}

TEST_F(TiePointsOptions, AnOffsetMadeForAnOverTieAppliesMirroredWhenTheTieFlipsUnder)
{
    TIEALTER alter;
    alter.xstart = 3;
    alter.ystart = 5;
    // The stored word combines the in-force flag, the direction the offset was made for and the
    // end code it belongs to. Direction and code decide together whether the offset applies.
    alter.startPtAdj = kTieEndAdjInForce | kTieEndAdjOver | 2;
    TiePlacement placement;
    placement.startCode = 2;
    // The 99s show that the call really writes both coordinates.
    TiePoint offset{99, 99};
    ASSERT_TRUE(GetAlterEndOffset(&offset, 1, placement, alter, kTieSideStart));
    EXPECT_EQ(offset.x, 3);
    EXPECT_EQ(offset.y, 5);
    // Mirroring changes the sign of y only; the horizontal shift means the same on both sides of
    // the note.
    ASSERT_TRUE(GetAlterEndOffset(&offset, -1, placement, alter, kTieSideStart));
    EXPECT_EQ(offset.x, 3);
    EXPECT_EQ(offset.y, -5);

    struct Case {
        uint16_t stored;
        int16_t code;
        int16_t direction;
        bool applies;
    };
    // A change of direction also changes some codes: 6 made for over serves 5 under, and 11 made
    // for under serves 13 over. The pairs work one way only, which is why 5 made for over does not
    // serve 6 under.
    const Case cases[] = {
        {kTieEndAdjOver | 6, 5, -1, true},    // above the note becomes below it
        {kTieEndAdjOver | 5, 6, -1, false},   // 5 made for over does not mirror
        {kTieEndAdjUnder | 11, 13, 1, true},
        {6, 5, -1, false},                    // any direction: no mirror
        {kTieEndAdjUnder | 2, 2, -1, true},   // as stored
        {kTieEndAdjUnder | 2, 4, -1, false},  // another code
    };
    for (const Case& c : cases) {
        TIEALTER a;
        a.yend = 7;
        a.endPtAdj = uint16_t(kTieEndAdjInForce | c.stored);
        TiePlacement p;
        p.endCode = c.code;
        TiePoint o;
        EXPECT_EQ(GetAlterEndOffset(&o, c.direction, p, a, kTieSideEnd), c.applies) << std::hex << c.stored;
    }
    // Code and direction still match, but without the in-force flag the stored offset counts as
    // absent.
    alter.startPtAdj &= uint16_t(~kTieEndAdjInForce);
    EXPECT_FALSE(GetAlterEndOffset(&offset, 1, placement, alter, kTieSideStart));
}

TEST_F(TiePointsOptions, AMeasuredSecondHalfStartsAtTheOriginAndAFirstHalfEndsAtItsWidth)
{
    // This origin places the measured piece at x 250 with a width of 400, so its ends are at 250
    // and 250 + 400 = 650.
    const TieCollector measuring(TieOrigin{100.0f, 100.0f, 250, 400});
    const ENTREPORT note = TiePointsReport(true, {-18}, kNoteReportTieEnd);
    TIEINFO tie = TiePointsTie(kTieSecondHalf, 0, -18);
    TiePlacement placement = ChoosePlacementTypes(tie, note, note, nullptr, -1);
    TiePoint point;
    TiePoint offset;
    // Starts as true so that the false expected below must have been written by the call.
    bool noteEnd = true;
    // A second half has no start note here, so the entry report for this side is null. The x comes
    // from the origin and the y from the report passed last.
    ASSERT_TRUE(ComputeEndPoint(measuring, tie, nullptr, nullptr, kTieSideStart, 100.0f, 100.0f, -1, &placement,
                                &point, &noteEnd, &offset, note));
    EXPECT_EQ(point.x, 250);
    EXPECT_EQ(point.y, -18);
    EXPECT_EQ(placement.startCode, 16);
    EXPECT_FALSE(noteEnd);
    // An end in the open still takes the offset of its placement type, though its code, 16, is not
    // a note's.
    EXPECT_EQ(offset.y, TieEndPointOffsets[placement.startType].y);

    // The same tie turned into a first half: now the end side has no note and lies at the piece's
    // right edge, with code 15.
    tie.kind = kTieFirstHalf;
    ASSERT_TRUE(ComputeEndPoint(measuring, tie, nullptr, nullptr, kTieSideEnd, 100.0f, 100.0f, -1, &placement,
                                &point, &noteEnd, &offset, note));
    EXPECT_EQ(point.x, 650);
    EXPECT_EQ(placement.endCode, 15);
}

TEST_F(TiePointsOptions, AReportWithoutRectangleOrStemCannotPlaceANoteEnd)
{
    ENTREPORT empty;
    empty.entryFlags = kEntryReportNoteEntry;
    const TIEINFO tie = TiePointsTie(kTieWithinFrame, 0, 0);
    TiePoint point;
    int16_t code = 0;
    // With neither a rectangle nor a stem there is nothing to measure from, so the call answers
    // false and the point must not be used.
    EXPECT_FALSE(ComputeNoteEndPoint(0, tie, nullptr, empty, 100.0f, 100.0f, true, 1, &point, &code));
    empty.reportFlags = kEntryReportHasStem;
    // The stem's rectangle is in 64ths and serves in place of the missing note: its right edge,
    // 51, plus the usual quarter width of 5.
    empty.stemRect = ERECT(64 * 50, 64 * 30, 64 * 51, 0);
    ASSERT_TRUE(ComputeNoteEndPoint(0, tie, nullptr, empty, 100.0f, 100.0f, true, 1, &point, &code));
    EXPECT_EQ(point.x, 51 + 5);
    // The note is found by its y, which must match exactly: 6 gives index 1, while 7, one unit
    // off, gives a negative index that must not be used to address the table.
    EXPECT_EQ(FindTiedNoteIndex(false, 0, TiePointsReport(true, {-6, 6}), 6), 1);
    EXPECT_LT(FindTiedNoteIndex(false, 0, TiePointsReport(true, {-6, 6}), 7), 0);
}
