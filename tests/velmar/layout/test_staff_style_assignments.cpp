// A staff's style assignments as stored records and as a working list:
// storing in order with touching ranges joined, adding with the rules for
// conflicting styles, loading parts of the set, cutting the timeline, and
// following inserted and removed music.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "staff_style_assign_document.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/old_staff_spec.h"

namespace staff_style_assignments_test {

namespace {

using Assignments = StaffStyleAssignDocument;

constexpr uint16_t kHasAssignments = 0x1000;  // flag word A of the staff record

TEST_F(Assignments, RecordsAppendLoadAndDeleteTwoIncidencesEach)
{
    StaffStyleAssignRec item = Item(kOneLine, Bars(2, 3));
    item.working[0] = 0x55;  // scratch state is never stored
    // Ordinal -1 appends, and the return value is the ordinal the record received. Each assignment
    // takes two incidences, so two of them make 4.
    EXPECT_EQ(SaveStaffStyleAssign(item, kStaff, -1), 0);
    EXPECT_EQ(SaveStaffStyleAssign(Item(kFlagStyle, Bars(5, 6)), kStaff, -1), 1);
    EXPECT_EQ(CountOtherIncidents(kStaffStyleAssignTag, kStaff), 4);

    StaffStyleAssignRec loaded;
    int16_t count = 0;
    ASSERT_TRUE(LoadStaffStyleAssign(&loaded, kStaff, 1, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(loaded.styleId, int16_t(kFlagStyle));
    EXPECT_EQ(loaded.range, Bars(5, 6));
    EXPECT_EQ(loaded.ordinal, 1);
    uint8_t raw[24] = {};
    ASSERT_EQ(LoadOtherRecords(kStaffStyleAssignTag, kStaff, 0, 2, raw, nullptr), 2);
    // Bytes 2 to 11 of the first incidence must be zero on disk, although the item had 0x55 in its
    // working bytes when it was saved.
    for (int i = 2; i < 12; ++i)
        EXPECT_EQ(raw[i], 0) << i;

    // An ordinal that exists is overwritten in place. The count stays at two, so ordinal 2 still
    // cannot be loaded.
    EXPECT_EQ(SaveStaffStyleAssign(Item(kThreeLines, Bars(7, 8)), kStaff, 0), 0);
    EXPECT_EQ(StoredSet()[0].style, kThreeLines);
    EXPECT_FALSE(LoadStaffStyleAssign(&loaded, kStaff, 2, nullptr));
    EXPECT_TRUE(StaffStyleAssignExists(kStaff, 1));
    EXPECT_TRUE(DeleteStaffStyleAssign(kStaff, 1));
    EXPECT_FALSE(StaffStyleAssignExists(kStaff, 1));
    EXPECT_FALSE(StaffStyleAssignExists(kStaff, -1));

    int16_t staff = 0;
    // The variable is moved on to the staff found, and the next call searches after it. A false
    // result ends the walk.
    ASSERT_TRUE(NextStaffWithStyleAssigns(&staff));
    EXPECT_EQ(staff, kStaff);
    EXPECT_FALSE(NextStaffWithStyleAssigns(&staff));
    EXPECT_TRUE(DeleteStaffStyleAssignsFrom(kStaff, 0));
    EXPECT_TRUE(StoredSet().empty());
}

TEST_F(Assignments, StoringJoinsTouchingRangesOfOneStyleAndSortsByRange)
{
    struct Case {
        const char* what;
        std::vector<StaffStyleAssignRec> items;
        std::vector<Stored> stored;
    };
    // Both ends of a range are inclusive, so ranges touch when one starts right after the other
    // ends: 1023 and 1024 within measure 2, or the end of measure 4 and the start of measure 5.
    // Bars 1 to 4 and 6 to 8 leave measure 5 out and stay separate.
    const Case cases[] = {
        {"touching ranges join", {Item(kOneLine, Bars(1, 4)), Item(kOneLine, Bars(5, 8))}, {{kOneLine, Bars(1, 8)}}},
        {"a gap keeps two",
         {Item(kOneLine, Bars(6, 8)), Item(kOneLine, Bars(1, 4))},
         {{kOneLine, Bars(1, 4)}, {kOneLine, Bars(6, 8)}}},
        {"one inside another", {Item(kOneLine, Bars(3, 4)), Item(kOneLine, Bars(1, 8))}, {{kOneLine, Bars(1, 8)}}},
        {"three in a row",
         {Item(kOneLine, Bars(5, 6)), Item(kOneLine, Bars(1, 4)), Item(kOneLine, Bars(7, 9))},
         {{kOneLine, Bars(1, 9)}}},
        {"different styles never join",
         {Item(kFlagStyle, Bars(5, 8)), Item(kOneLine, Bars(1, 4))},
         {{kOneLine, Bars(1, 4)}, {kFlagStyle, Bars(5, 8)}}},
        {"inside a measure", {Item(kOneLine, Range(2, 0, 2, 1023)), Item(kOneLine, Range(2, 1024, 3, 0))},
         {{kOneLine, Range(2, 0, 3, 0)}}},
    };
    for (const Case& c : cases) {
        // All cases use the same staff, so what the last one stored has to go first.
        DeleteStaffStyleAssignsFrom(kStaff, 0);
        StaffStyleAssignList list;
        for (const StaffStyleAssignRec& item : c.items)
            list.Add(item);
        // MergeAdjacent sorts, joins and stores in one go. The list and the stored set must agree
        // afterwards, and the ordinals are numbered anew from 0, because joining leaves fewer
        // items than were added.
        EXPECT_TRUE(list.MergeAdjacent(kStaff, false)) << c.what;
        EXPECT_EQ(Contents(list), c.stored) << c.what;
        EXPECT_EQ(StoredSet(), c.stored) << c.what;
        EXPECT_EQ(CountOtherIncidents(kStaffStyleAssignTag, kStaff), int16_t(2 * c.stored.size())) << c.what;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            EXPECT_EQ(list.GetItems()[i].ordinal, i) << c.what;
    }
}

TEST_F(Assignments, StoringSetsTheStaffsFlagAndShrinkingDeletesTheRest)
{
    Store({Item(kOneLine, Bars(1, 2)), Item(kFlagStyle, Bars(4, 5)), Item(kThreeLines, Bars(7, 8))});
    EXPECT_NE(StaffSpec(kStaff).record.flagsA & kHasAssignments, 0);
    // Storing one assignment over three has to delete the leftover incidences, or the old second
    // and third would still load behind the new one.
    Store({Item(kFlagStyle, Bars(9, 9))});
    EXPECT_EQ(StoredSet(), (std::vector<Stored>{{kFlagStyle, Bars(9, 9)}}));
    EXPECT_EQ(CountOtherIncidents(kStaffStyleAssignTag, kStaff), 2);
}

TEST_F(Assignments, OlderLayoutStoringBuildsTheSeventyTwoByteRecordFromTheOldestForm)
{
    constexpr int16_t kOldStaff = 9;
    // An oldest-form record: 36 bytes, three incidences.
    StaffRecord oldest;
    oldest.transposition = 5;
    // 36 bytes are three incidences of 12. The older layout needs 72 bytes, so storing an
    // assignment grows the staff record to six incidences while its transposition is kept.
    ASSERT_EQ(SaveOtherArrayData(kStaffRecordTag, kOldStaff, 0, &oldest, kOldestStaffRecordBytes, true), 3);
    StaffStyleAssignList list;
    list.Add(Item(kOneLine, Bars(1, 2)));
    EXPECT_TRUE(list.MergeAdjacent(kOldStaff, true));
    EXPECT_EQ(CountOtherIncidents(kStaffRecordTag, kOldStaff), 6);
    StaffRecord stored;
    ASSERT_EQ(LoadOtherArrayData(kStaffRecordTag, kOldStaff, 0, &stored, kOldStaffRecordBytes, nullptr),
              kOldStaffRecordBytes);
    EXPECT_NE(stored.flagsA & kHasAssignments, 0);
    EXPECT_EQ(stored.transposition, 5);
    EXPECT_EQ(stored.lineSpacing, StaffRecord().lineSpacing) << "beyond the oldest form: the defaults";
}

TEST_F(Assignments, APartsOwnAssignmentDoesNotJoinAScoreLinkedOne)
{
    DefinePart(kPart);
    Store({Item(kOneLine, Bars(1, 4))});
    CurrentPartID = kPart;
    StaffStyleAssignList list;
    list.Add(Item(kOneLine, Bars(1, 4)));  // the score has it too
    list.Add(Item(kOneLine, Bars(5, 8)));  // the part's own
    EXPECT_TRUE(list.GetItems()[0].ExistsInScore(kStaff));
    EXPECT_FALSE(list.GetItems()[1].ExistsInScore(kStaff));
    // The two ranges touch and have the same style, but the first is also in the score and the
    // second belongs to the part alone. Joined into bars 1 to 8 they would no longer match the
    // score's assignment, so they stay apart.
    list.MergeAdjacent(kStaff, false);
    EXPECT_EQ(StoredSet(), (std::vector<Stored>{{kOneLine, Bars(1, 4)}, {kOneLine, Bars(5, 8)}}));
    // Two of the part's own do join.
    Store({Item(kOneLine, Bars(5, 8)), Item(kOneLine, Bars(9, 10))});
    EXPECT_EQ(StoredSet(), (std::vector<Stored>{{kOneLine, Bars(5, 10)}}));
    // Storing in the part must leave the score's own set as it was, bars 1 to 4.
    CurrentPartID = 0;
    EXPECT_EQ(StoredSet(), (std::vector<Stored>{{kOneLine, Bars(1, 4)}}));
    EXPECT_TRUE(Item(kOneLine, Bars(7, 7)).ExistsInScore(kStaff)) << "in the score everything is the score's";
}

TEST_F(Assignments, AddingCutsSplitsOrRemovesConflictingAssignments)
{
    struct Case {
        const char* what;
        std::vector<StaffStyleAssignRec> before;
        StaffStyleAssignRec added;
        std::vector<Stored> after;
    };
    // Only kOneLine and kThreeLines conflict here, while kFlagStyle overlaps freely. Since ranges
    // are inclusive, what remains of an old one stops just before the new one and goes on just
    // after it: bars 1 to 8 cut by 3 to 4 leave 1 to 2 and 5 to 8. Where whole measures are
    // required, a cut inside measures 3 and 4 also leaves bars 1 to 2 and 5 to 8.
    const Case cases[] = {
        {"a conflict inside splits the old one",
         {Item(kOneLine, Bars(1, 8))},
         Item(kThreeLines, Bars(3, 4)),
         {{kOneLine, Bars(1, 2)}, {kThreeLines, Bars(3, 4)}, {kOneLine, Bars(5, 8)}}},
        {"a covering conflict removes the old one",
         {Item(kOneLine, Bars(3, 4))},
         Item(kThreeLines, Bars(1, 8)),
         {{kThreeLines, Bars(1, 8)}}},
        {"no conflict keeps both",
         {Item(kOneLine, Bars(3, 4))},
         Item(kFlagStyle, Bars(1, 8)),
         {{kFlagStyle, Bars(1, 8)}, {kOneLine, Bars(3, 4)}}},
        {"the old one's end is cut back",
         {Item(kOneLine, Bars(1, 8))},
         Item(kThreeLines, Bars(5, 12)),
         {{kOneLine, Bars(1, 4)}, {kThreeLines, Bars(5, 12)}}},
        {"the old one's start moves on",
         {Item(kOneLine, Bars(5, 12))},
         Item(kThreeLines, Bars(1, 8)),
         {{kThreeLines, Bars(1, 8)}, {kOneLine, Bars(9, 12)}}},
        {"a style that moves notes takes whole measures",
         {},
         Item(kClefStyle, Range(3, 512, 4, 1024)),
         {{kClefStyle, Bars(3, 4)}}},
        {"what is left of a style that moves notes keeps whole measures",
         {Item(kClefAndLine, Bars(1, 8))},
         Item(kThreeLines, Range(3, 512, 4, 1000)),
         {{kClefAndLine, Bars(1, 2)}, {kThreeLines, Range(3, 512, 4, 1000)}, {kClefAndLine, Bars(5, 8)}}},
        {"an assignment to the end of the score leaves no tail",
         {Item(kOneLine, Range(1, 0, kLastMeasure, kEndOfMeasure))},
         Item(kThreeLines, Range(6, 0, kLastMeasure, kEndOfMeasure)),
         {{kOneLine, Bars(1, 5)}, {kThreeLines, Range(6, 0, kLastMeasure, kEndOfMeasure)}}},
    };
    for (const Case& c : cases) {
        StaffStyleAssignList list;
        for (const StaffStyleAssignRec& item : c.before)
            list.Add(item);
        bool firstConflict = true;
        ASSERT_TRUE(list.AddAssignment(c.added, &firstConflict)) << c.what;
        // The addition goes to the end of the list, whatever its range, and is marked as not yet
        // stored. Order and ordinal come with MergeAdjacent.
        EXPECT_EQ(list.GetItems()[list.GetCount() - 1].ordinal, kUnstoredStaffStyleAssign) << c.what;
        list.MergeAdjacent(kStaff, false);
        EXPECT_EQ(StoredSet(), c.after) << c.what;
    }
}

TEST_F(Assignments, TheConflictingStylesOptionRefusesAConflictingAddition)
{
    StaffStyleAssignList list;
    list.Add(Item(kOneLine, Bars(1, 8)));
    ConflictingStaffStyleOption = kRefuseConflictingStaffStyles;
    // The flag goes in as true and comes back false once a conflict has been met, so a caller can
    // pass the same flag through several additions and report only once.
    bool firstConflict = true;
    EXPECT_FALSE(list.AddAssignment(Item(kThreeLines, Bars(3, 4)), &firstConflict));
    EXPECT_FALSE(firstConflict) << "the first conflict is reported";
    // A refused addition must leave the list as it was, with the old range neither cut nor split.
    EXPECT_EQ(Contents(list), (std::vector<Stored>{{kOneLine, Bars(1, 8)}}));
    EXPECT_TRUE(list.AddAssignment(Item(kFlagStyle, Bars(3, 4)), nullptr)) << "no conflict, nothing refused";
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(Assignments, AddingAListToAStaffStoresItOnlyWhenAllWereAdded)
{
    Store({Item(kOneLine, Bars(1, 8))});
    StaffStyleAssignList more;
    more.Add(Item(kFlagStyle, Bars(2, 2)));
    more.Add(Item(kThreeLines, Bars(4, 4)));
    ConflictingStaffStyleOption = kRefuseConflictingStaffStyles;
    // The first item would fit without a conflict, but the second is refused, so nothing at all is
    // stored. A partly added list must never reach the staff's records.
    EXPECT_FALSE(more.AddAllTo(kStaff, nullptr));
    EXPECT_EQ(StoredSet(), (std::vector<Stored>{{kOneLine, Bars(1, 8)}}));
    ConflictingStaffStyleOption = 0;
    // With the option off the conflict is settled by cutting: bars 1 to 8 lose measure 4 and
    // become 1 to 3 and 5 to 8.
    EXPECT_TRUE(more.AddAllTo(kStaff, nullptr));
    EXPECT_EQ(StoredSet(), (std::vector<Stored>{{kOneLine, Bars(1, 3)},
                                                {kFlagStyle, Bars(2, 2)},
                                                {kThreeLines, Bars(4, 4)},
                                                {kOneLine, Bars(5, 8)}}));
}

TEST_F(Assignments, LoadingUpToAPointOrInARangeKeepsWhatTheCallerAsks)
{
    StaffStyleRecord notation;
    // Style 7 is the only one here that counts as changing the notation info. The last flag of the
    // range load picks it out further down.
    notation.maskB = 0x1000;  // overrides the notation info
    notation.styleFlags = kStyleFlagsDefault | kStyleFlagsNotationInfo;
    ASSERT_TRUE(notation.Save(7));
    Store({Item(kOneLine, Bars(1, 4)), Item(7, Bars(6, 8)), Item(kFlagStyle, Bars(10, 11))});

    // The assignment at bars 6 to 8 starts after measure 5 and is still taken, which gives a
    // caller the next change as well. The one at bars 10 to 11 is left out.
    StaffStyleAssignList upTo(kStaff, MeasPos(5, 0));
    EXPECT_EQ(upTo.GetCount(), 2) << "up to and including the first starting after the point";

    const MeasRange window = Range(3, 0, 6, 512);
    EXPECT_EQ(Contents(StaffStyleAssignList(kStaff, window, false, false)),
              (std::vector<Stored>{{kOneLine, Bars(1, 4)}, {7, Bars(6, 8)}}));
    // The first flag cuts the ranges to the window: bars 1 to 4 become 3 to 4, and bars 6 to 8 end
    // at 512 in measure 6. Without it, whatever overlaps the window comes back whole.
    EXPECT_EQ(Contents(StaffStyleAssignList(kStaff, window, true, false)),
              (std::vector<Stored>{{kOneLine, Bars(3, 4)}, {7, Range(6, 0, 6, 512)}}));
    // The second flag keeps only styles that override the notation info, which leaves style 7.
    EXPECT_EQ(Contents(StaffStyleAssignList(kStaff, window, true, true)),
              (std::vector<Stored>{{7, Range(6, 0, 6, 512)}}));
    // Measure 5 lies between two assignments, so nothing is found and the load returns false.
    EXPECT_FALSE(StaffStyleAssignList().LoadInRange(kStaff, Bars(5, 5), false, false));
}

TEST_F(Assignments, SegmentsCutTheTimelineAtEveryAssignmentBoundary)
{
    MeasRangeList segments;
    StaffStyleAssignList().CollectSegments(&segments);
    ASSERT_EQ(segments.GetCount(), 1);
    EXPECT_EQ(segments.GetItems()[0], Bars(1, kMeasures)) << "no assignments: one range to the last measure's end";

    StaffStyleAssignList list;
    // The items are out of order and two have the same range, yet bars 3 to 4 give one segment. A
    // segment ends just before the next begins, 511 before 512.
    list.Add(Item(kOneLine, Bars(3, 4)));
    list.Add(Item(kFlagStyle, Range(6, 512, 7, kEndOfMeasure)));
    list.Add(Item(kThreeLines, Bars(3, 4)));
    list.Add(Item(kClefStyle, Range(11, 0, kLastMeasure, kEndOfMeasure)));
    // The list still has the one range from the first call. It must be replaced, not added to, for
    // the six expected segments to come out.
    list.CollectSegments(&segments);
    const std::vector<MeasRange> expected = {Bars(1, 2), Bars(3, 4), Range(5, 0, 6, 511),
                                             Range(6, 512, 7, kEndOfMeasure), Bars(8, 10), Bars(11, kMeasures)};
    ASSERT_EQ(segments.GetCount(), int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(segments.GetItems()[i], expected[i]) << i;
}

TEST_F(Assignments, RemovingMeasuresDeletesOrShortensTheAssignmentsInThem)
{
    struct Case {
        const char* what;
        MeasPos at;
        int16_t count;
        std::vector<Stored> after;
    };
    // Removing measures 5 and 6 takes the start of bars 6 to 9. The rest, 7 to 9, moves back by
    // two to 5 to 7. A range that runs to the end of the score keeps that end and only its start
    // moves.
    const Case cases[] = {
        {"whole assignment removed, later ones move back", MeasPos(3, 0), 2,
         {{kFlagStyle, Bars(4, 7)}, {kOneLine, Range(9, 0, kLastMeasure, kEndOfMeasure)}}},
        {"part of one removed shortens it", MeasPos(7, 0), 2,
         {{kThreeLines, Bars(3, 4)}, {kFlagStyle, Bars(6, 7)}, {kOneLine, Range(9, 0, kLastMeasure, kEndOfMeasure)}}},
        {"the start of one removed", MeasPos(5, 0), 2,
         {{kThreeLines, Bars(3, 4)}, {kFlagStyle, Bars(5, 7)}, {kOneLine, Range(9, 0, kLastMeasure, kEndOfMeasure)}}},
        {"removing from measure 1", MeasPos(1, 0), 9, {{kOneLine, Range(2, 0, kLastMeasure, kEndOfMeasure)}}},
    };
    for (const Case& c : cases) {
        StaffStyleAssignList list;
        list.Add(Item(kThreeLines, Bars(3, 4)));
        list.Add(Item(kFlagStyle, Bars(6, 9)));
        list.Add(Item(kOneLine, Range(11, 0, kLastMeasure, kEndOfMeasure)));
        EXPECT_TRUE(list.RemoveMeasures(c.at, c.count)) << c.what;
        EXPECT_EQ(Contents(list), c.after) << c.what;
    }
}

TEST_F(Assignments, TimeAndMeasuresPutInOrTakenOutMoveLaterBoundaries)
{
    StaffStyleAssignList list;
    list.Add(Item(kOneLine, Bars(1, 1)));
    list.Add(Item(kFlagStyle, Bars(5, 8)));
    // Taking 4096 out at measure 5 removes one whole measure here, so bars 5 to 8 become 5 to 7.
    // Each step below works on the result of the one before, so their order matters.
    EXPECT_TRUE(list.RemoveTime(MeasPos(5, 0), 4096));
    EXPECT_EQ(Contents(list), (std::vector<Stored>{{kOneLine, Bars(1, 1)}, {kFlagStyle, Bars(5, 7)}}));
    EXPECT_TRUE(list.RemoveRangeTime(Bars(2, 3)));
    EXPECT_EQ(Contents(list), (std::vector<Stored>{{kOneLine, Bars(1, 1)}, {kFlagStyle, Bars(3, 5)}}));
    // Both ends move by 1024: the start goes to 1024 in measure 3, and the inclusive end of
    // measure 5 passes into measure 6 and stops at 1023.
    EXPECT_TRUE(list.InsertTime(MeasPos(3, 0), 1024));
    EXPECT_EQ(Contents(list), (std::vector<Stored>{{kOneLine, Bars(1, 1)}, {kFlagStyle, Range(3, 1024, 6, 1023)}}));
    EXPECT_TRUE(list.InsertMeasures(MeasPos(2, 0), 2));
    EXPECT_EQ(Contents(list), (std::vector<Stored>{{kOneLine, Bars(1, 1)}, {kFlagStyle, Range(5, 1024, 8, 1023)}}));
    // The return value tells whether any boundary moved, so a caller can leave an unchanged set
    // unstored.
    EXPECT_FALSE(list.InsertMeasures(MeasPos(20, 0), 2)) << "nothing lies after the place";
    EXPECT_FALSE(list.RemoveTime(MeasPos(20, 0), 1024));

    // A boundary pushed past the last measure stays at the end of the score.
    StaffStyleAssignList late;
    late.Add(Item(kOneLine, Range(kLastMeasure - 1, 0, kLastMeasure, kEndOfMeasure)));
    // The start would pass the last measure and is held at its end, so start and end fall
    // together. The assignment is kept, not dropped.
    EXPECT_TRUE(late.InsertMeasures(MeasPos(1, 0), 5));
    EXPECT_EQ(Contents(late), (std::vector<Stored>{{kOneLine, Range(kLastMeasure, kEndOfMeasure, kLastMeasure,
                                                                    kEndOfMeasure)}}));
}

TEST_F(Assignments, ShiftsInPartsStoreEveryOtherPartsChangedSet)
{
    DefinePart(kPart);
    Store({Item(kOneLine, Bars(3, 4))});
    CurrentPartID = kPart;
    Store({Item(kFlagStyle, Bars(6, 7))});
    CurrentPartID = 0;

    StaffStyleAssignList score(kStaff);
    // The change is made in this list for the current part and stored directly for the others. A
    // caller that does not store its own list afterwards leaves the score behind its parts.
    EXPECT_TRUE(score.InsertMeasuresInParts(kStaff, MeasPos(2, 0), 1));
    EXPECT_EQ(Contents(score), (std::vector<Stored>{{kOneLine, Bars(4, 5)}}));
    EXPECT_EQ(StoredSet(), (std::vector<Stored>{{kOneLine, Bars(3, 4)}})) << "the caller stores its own list";
    EXPECT_EQ(StoredSetIn(kPart), (std::vector<Stored>{{kFlagStyle, Bars(7, 8)}}));
    // Working through the parts changes the current one, so it has to be the score again on
    // return.
    EXPECT_EQ(CurrentPartID, 0);

    // A negative staff keeps to this list.
    EXPECT_TRUE(score.RemoveMeasuresInParts(int16_t(-1), MeasPos(1, 0), 1));
    EXPECT_EQ(Contents(score), (std::vector<Stored>{{kOneLine, Bars(3, 4)}}));
    EXPECT_EQ(StoredSetIn(kPart), (std::vector<Stored>{{kFlagStyle, Bars(7, 8)}}));
}

}  // namespace

}  // namespace staff_style_assignments_test
