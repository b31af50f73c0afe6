// Ossias placed on a page: each drawn assignment leaves one report, and a
// hidden one is drawn only where hidden items can be seen (the screen).
#include <gtest/gtest.h>

#include <vector>

#include "../records/records_fixture.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/records/ossia_assign.h"

namespace page_ossias_test {

// Stores ossia assignments on pages, has PageDrawer draw one page, and compares the incidences
// left in the page reports with those expected in print and on the screen. The report list and
// GlobalGState.outputKind are both global, so the fixture clears the one and puts back the other
// around each test. A test places its assignments first, then sets the output kind and draws, and
// only then reads the reports.
class PageOssiaDrawing : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        savedOutputKind = GlobalGState.outputKind;
        ClearPageReports();
    }
    void TearDown() override
    {
        GlobalGState.outputKind = savedOutputKind;
        ClearPageReports();
        HookedDocumentTest::TearDown();
    }
    // A negative result from Save ends only this helper, because ASSERT returns from the function
    // it stands in; the calling test runs on, marked as failed.
    static void Place(uint16_t page, int16_t incident, int16_t ossia, bool hidden)
    {
        PageOssiaAssign assign;
        assign.arbnum = ossia;
        assign.topadd = -400;
        assign.leftadd = 300;
        assign.mwidth = 600;
        assign.flags = hidden ? kOssiaAssignHidden : 0;
        ASSERT_GE(assign.Save(page, incident), 0);
    }
    static std::vector<int16_t> ReportedIncidences(int16_t page)
    {
        std::vector<int16_t> out;
        for (const Page_Att_Ossia_Object& report : GetPageOssiaReports()) {
            EXPECT_EQ(report.page, page);
            out.push_back(report.incidence);
        }
        return out;
    }

    uint16_t savedOutputKind = 0;
    IMTREPORTLIST list;
};

TEST_F(PageOssiaDrawing, HiddenOssiasAreLeftOutOfPrintsButShownOnScreen)
{
    Place(2, 0, 5, false);
    Place(2, 1, 6, true);
    Place(3, 0, 7, false);
    PageDrawer drawer(list);
    const ERECT page(0, 3000, 2000, 0);

    GlobalGState.outputKind = 0x0004;  // printing
    drawer.DrawPageOssias(2, page);
    EXPECT_EQ(ReportedIncidences(2), (std::vector<int16_t>{0}));

    // Cleared so that the next list holds the screen pass alone, without the 0 the print pass
    // reported.
    ClearPageReports();
    GlobalGState.outputKind = 0x0001;  // the screen
    drawer.DrawPageOssias(2, page);
    EXPECT_EQ(ReportedIncidences(2), (std::vector<int16_t>{0, 1}));
}

TEST_F(PageOssiaDrawing, APageWithoutOssiasReportsNone)
{
    // The document does hold an ossia, on page 3, so an empty list for page 1 shows that drawing
    // goes by page.
    Place(3, 0, 7, false);
    PageDrawer drawer(list);
    GlobalGState.outputKind = 0x0001;
    drawer.DrawPageOssias(1, ERECT(0, 3000, 2000, 0));
    EXPECT_TRUE(GetPageOssiaReports().empty());
}

}  // namespace page_ossias_test
