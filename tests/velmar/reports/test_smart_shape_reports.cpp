// The multi-cell report lists find smart-shape reports by class and key.
#include <gtest/gtest.h>

#include "velmar/reports/page_reports.h"
#include "velmar/reports/smart_shape_reports.h"

namespace smart_shape_reports_test {

TEST(SmartShapeReportLists, RemoveTakesOneEqualReportOfTheSameClass)
{
    MultiReportLists lists;
    const Smartshape_Object slur(3, true, 1, 0);
    const Entry_Att_Smartshape_Object entryReport(slur, 1, 100, 1, 101);
    lists.Add(entryReport);
    lists.Add(entryReport);
    lists.Add(Entry_Att_Smartshape_Object(slur, 1, 100, 1, 102));
    // Same ends, other class: not the entry report.
    EXPECT_FALSE(lists.Remove(Note_Att_Smartshape_Object(slur, 1, 100, 0, 1, 101, 0)));
    // Same ends, other shape identity.
    EXPECT_FALSE(lists.Remove(Entry_Att_Smartshape_Object(Smartshape_Object(3, true, 15, 0), 1, 100, 1, 101)));
    EXPECT_TRUE(lists.Remove(entryReport));
    EXPECT_EQ(lists.entryAttached.size(), 2u);
    EXPECT_TRUE(lists.Remove(entryReport));
    EXPECT_FALSE(lists.Remove(entryReport));
    ASSERT_EQ(lists.entryAttached.size(), 1u);
    EXPECT_EQ(lists.entryAttached[0].endEntry, 102);
}

TEST(SmartShapeReportLists, TiesAndMeasureShapesHaveTheirOwnLists)
{
    MultiReportLists lists;
    Tie_Object tie(1, 10, 2, 1, 11, 2);
    lists.Add(tie);
    lists.Add(Meas_Att_Smartshape_Object(Smartshape_Object(4, true, 2, 0), 1, 3, 1, 4));
    EXPECT_TRUE(lists.Remove(tie));
    EXPECT_FALSE(lists.Remove(Meas_Att_Smartshape_Object(Smartshape_Object(4, true, 2, 0), 1, 3, 1, 5)));
    EXPECT_TRUE(lists.Remove(Meas_Att_Smartshape_Object(Smartshape_Object(4, true, 2, 0), 1, 3, 1, 4)));
    EXPECT_TRUE(lists.ties.empty());
    EXPECT_TRUE(lists.measAttached.empty());
}

TEST(SmartShapeReportLists, ClearingThePageReportsEmptiesTheMultiCellLists)
{
    GetMultiReportLists().Add(Lyric_Att_Smartshape_Object(Smartshape_Object(5, true, 38, 0), 1, 1, 1, 1, 2, 1));
    ClearPageReports();
    EXPECT_TRUE(GetMultiReportLists().lyricAttached.empty());
}

}  // namespace smart_shape_reports_test
