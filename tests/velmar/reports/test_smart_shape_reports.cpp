// The multi-cell report lists find smart-shape reports by class and key.
#include <gtest/gtest.h>

#include <memory>

#include "velmar/reports/page_reports.h"
#include "velmar/reports/smart_shape_reports.h"

namespace smart_shape_reports_test {

TEST(SmartShapeReportLists, RemoveTakesOneEqualReportOfTheSameClass)
{
    // Three reports go in: two equal ones ending at entry 101 and one ending at entry 102. The two
    // refused removals must leave all three in place, or the counts that follow would be off.
    MultiReportLists lists;
    const Smartshape_Object slur(3, true, 1, 0);
    const Entry_Att_Smartshape_Object entryReport(slur, 1, 100, 1, 101);
    lists.Add(entryReport);
    // Adding an equal report again stores a second copy; these lists do not merge duplicates as
    // the tracker cells do.
    lists.Add(entryReport);
    lists.Add(Entry_Att_Smartshape_Object(slur, 1, 100, 1, 102));
    // Same ends, other class: not the entry report.
    EXPECT_FALSE(lists.Remove(Note_Att_Smartshape_Object(slur, 1, 100, 0, 1, 101, 0)));
    // Same ends, other shape identity.
    EXPECT_FALSE(lists.Remove(Entry_Att_Smartshape_Object(Smartshape_Object(3, true, 15, 0), 1, 100, 1, 101)));
    EXPECT_TRUE(lists.Remove(entryReport));
    // Three stored less one removed: a single call takes one report even when several are equal.
    EXPECT_EQ(lists.entryAttached.size(), 2u);
    EXPECT_TRUE(lists.Remove(entryReport));
    // Both copies are gone, and the report ending at 102 is no match, so the third call finds
    // nothing.
    EXPECT_FALSE(lists.Remove(entryReport));
    ASSERT_EQ(lists.entryAttached.size(), 1u);
    EXPECT_EQ(lists.entryAttached[0].lastEntry, 102);
}

TEST(SmartShapeReportLists, TiesAndMeasureShapesHaveTheirOwnLists)
{
    MultiReportLists lists;
    Tie_Object tie(1, 10, 2, 1, 11, 2);
    lists.Add(tie);
    lists.Add(Meas_Att_Smartshape_Object(Smartshape_Object(4, true, 2, 0), 1, 3, 1, 4));
    EXPECT_TRUE(lists.Remove(tie));
    // Only the last number differs from the stored report, 5 against 4, and that is enough to
    // refuse the removal.
    EXPECT_FALSE(lists.Remove(Meas_Att_Smartshape_Object(Smartshape_Object(4, true, 2, 0), 1, 3, 1, 5)));
    EXPECT_TRUE(lists.Remove(Meas_Att_Smartshape_Object(Smartshape_Object(4, true, 2, 0), 1, 3, 1, 4)));
    EXPECT_TRUE(lists.ties.empty());
    EXPECT_TRUE(lists.measAttached.empty());
}

TEST(SmartShapeReportLists, ClearingThePageReportsEmptiesTheMultiCellLists)
{
    // This goes into the shared lists rather than a local object, because ClearPageReports takes
    // no argument and can only empty the shared ones.
    GetMultiReportLists().Add(Lyric_Att_Smartshape_Object(Smartshape_Object(5, true, 38, 0), 1, 1, 1, 1, 2, 1));
    ClearPageReports();
    EXPECT_TRUE(GetMultiReportLists().lyricAttached.empty());
}

TEST(SmartShapeReportKeys, SoughtSystemZeroAndNegativeCentreKeyMatchEverySegment)
{
    struct Case {
        uint16_t storedId;
        int16_t storedSystem;
        int16_t storedCentre;
        int16_t soughtSystem;
        int16_t soughtCentre;
        bool same;
    };
    // Each row changes one or two keys against a stored shape. The sought shape number stays at 7,
    // so the row storing 8 shows that the wildcards never reach across shapes.
    const Case cases[] = {
        {7, 2, 3, 2, 3, true},    // every key equal
        {7, 2, 3, 0, 3, true},    // system 0: any system
        {7, 2, 3, 2, -1, true},   // negative centre key: any
        {7, 2, 3, 0, -1, true},   // every segment of the shape
        {8, 2, 3, 0, -1, false},  // never another shape number
        {7, 2, 3, 1, 3, false},   // another system
        {7, 2, 3, 2, 0, false},   // centre key 0 is a key, not a wildcard
        {7, 0, 3, 2, 3, false},   // the stored system is no wildcard
    };
    for (const Case& c : cases) {
        Smartshape_Object stored(c.storedId, true, 1, 0);
        stored.system = c.storedSystem;
        stored.centreKey = c.storedCentre;
        Smartshape_Object sought(7, true, 1, 0);
        sought.system = c.soughtSystem;
        sought.centreKey = c.soughtCentre;
        // The comparison is not symmetric: wildcards are read from the argument, not from the
        // object asked. Stored system 0 against sought 2 is false, while stored 2 against sought 0
        // is true, so swapping the two sides would change the result.
        EXPECT_EQ(stored.IsSameShapeKey(sought), c.same)
            << c.storedId << " " << c.storedSystem << "/" << c.storedCentre << " sought " << c.soughtSystem << "/"
            << c.soughtCentre;
    }
}

TEST(SmartShapeReportKeys, RemovingWithTheWildcardTakesEverySegmentOfTheShape)
{
    MultiReportLists lists;
    for (int16_t system = 1; system <= 3; ++system) {
        Smartshape_Object segment(9, true, 2, 0);
        segment.system = system;
        // The segments get centre keys 10, 20 and 30 on systems 1, 2 and 3, so no single exact key
        // could match more than one of them.
        segment.centreKey = int16_t(system * 10);
        lists.Add(Meas_Att_Smartshape_Object(segment, 1, 1, 1, 4));
    }
    lists.Add(Meas_Att_Smartshape_Object(Smartshape_Object(10, true, 2, 0), 1, 1, 1, 4));
    Smartshape_Object every(9, true, 2, 0);
    // Only the centre key is set here. The system stays as constructed, which has to be the
    // wildcard 0 for the loop below to take segments of all three systems.
    every.centreKey = -1;
    const Meas_Att_Smartshape_Object sought(every, 1, 1, 1, 4);
    int removed = 0;
    // Each call removes one match and returns false when none is left, which ends the loop after
    // three removals. Shape 10 has the same ends but another number, so it stays.
    while (lists.Remove(sought))
        ++removed;
    EXPECT_EQ(removed, 3);
    ASSERT_EQ(lists.measAttached.size(), 1u);
    EXPECT_EQ(lists.measAttached[0].shapeId, 10);
}

TEST(SmartShapeReportKeys, ShapeReportsStandOnTheirMultiPointBasesAndCloneTheirShapePart)
{
    Smartshape_Object shape(4, true, 2, 0);
    shape.system = 2;
    shape.handles = {{1, 2}, {3, 4}};
    Entry_Att_Smartshape_Object report(shape, 1, 100, 2, 200);
    report.SetBoundsFromFixedRect(ERECT(0, 640, 640, 0));
    // Going through the base reference makes the casts and the Clone call below depend on the
    // object's real type, as they do for code that only holds a Report_Object.
    const Report_Object& asReport = report;
    EXPECT_NE(dynamic_cast<const Multi_Entry_Attached_Report_Obj*>(&asReport), nullptr);
    EXPECT_NE(dynamic_cast<const Smartshape_Object*>(&asReport), nullptr);
    EXPECT_EQ(report.firstEntry, 100);
    EXPECT_EQ(report.lastStaff, 2);

    // Clone hands back a raw pointer that the caller owns, so it goes straight into a unique_ptr.
    std::unique_ptr<Report_Object> copy(asReport.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(*copy == report);
    const auto* typed = dynamic_cast<const Entry_Att_Smartshape_Object*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(typed->IsSameItem(report));
    // The handles and system belong to the shape part, so these checks fail if Clone copies only
    // the report part.
    EXPECT_EQ(typed->handles, report.handles);
    EXPECT_EQ(typed->system, 2);
    EXPECT_EQ(typed->GetOwnerToolId(), report.GetShapeToolId());
    // Without a kind the shape belongs to no tool.
    EXPECT_EQ(Lyric_Att_Smartshape_Object().GetOwnerToolId(), 0);
}

}  // namespace smart_shape_reports_test
