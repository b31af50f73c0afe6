// Hit collection over the reports kept once for the whole view: which lists
// a kind mask visits and in which order, the cell index of staff-group
// references, and pages hit by containment or by overlap.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "support/graphics_state_guard.h"
#include "velmar/graphics/gstate.h"
#include "velmar/reports/page_report_lists.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/report_hit.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tuplet_report.h"

namespace page_level_hits_test {

namespace {

// Every report covers 0 .. 100 VVPU both ways.
template <class T>
T Covering(T report)
{
    // The fixed rectangle counts in 64ths, so 100 * 64 = 6400 stands for 100 VVPU. The order is
    // left, top, right, bottom, with the top as the larger value.
    report.SetBoundsFromFixedRect(ERECT(0, 100 * 64, 100 * 64, 0));
    return report;
}

// A query whose opposite sides are equal is a point; this one lies in the middle of every covering
// report.
const ERECT kPoint(50, 50, 50, 50);

// Names each hit by the dynamic type of its report, in the order collected. A dynamic_cast also
// matches derived types, so a type added to this chain has to stand before any type it derives
// from.
std::vector<std::string> Kinds(const STVLIST<ITEMREF>& result)
{
    std::vector<std::string> kinds;
    for (int32_t i = 0; i < result.GetCount(); ++i) {
        const Report_Object* r = result.GetItems()[i].report;
        if (dynamic_cast<const Meas_Att_Smartshape_Object*>(r))
            kinds.push_back("measure shape");
        else if (dynamic_cast<const Entry_Att_Smartshape_Object*>(r))
            kinds.push_back("entry shape");
        else if (dynamic_cast<const Note_Att_Smartshape_Object*>(r))
            kinds.push_back("note shape");
        else if (dynamic_cast<const Lyric_Att_Smartshape_Object*>(r))
            kinds.push_back("lyric shape");
        else if (dynamic_cast<const Tie_Object*>(r))
            kinds.push_back("tie");
        else if (dynamic_cast<const Tuplet_Object*>(r))
            kinds.push_back("tuplet");
        else if (dynamic_cast<const Group_Repeat_Object*>(r))
            kinds.push_back("group repeat");
        else if (dynamic_cast<const Group_Bracket_Object*>(r))
            kinds.push_back("group bracket");
        else if (dynamic_cast<const Group_Name_Object*>(r))
            kinds.push_back("group name");
        else if (dynamic_cast<const Page_Att_Text_Object*>(r))
            kinds.push_back("page text");
        else if (dynamic_cast<const Page_Att_Ossia_Object*>(r))
            kinds.push_back("page ossia");
        else if (dynamic_cast<const Page_Object*>(r))
            kinds.push_back("page");
        else
            kinds.push_back("other");
    }
    return kinds;
}

// One report of every kind, all over the same area. The geometry can't tell them apart, so what is
// collected depends on the mask and the order on the lists alone.
class PageLevelHits : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalGState.SetScale(100.0f, true, true);
        // The tests need to run without a current tracker list, so the previous pointer is kept
        // and put back in TearDown.
        saved = GetCurrentTrackerList();
        SetCurrentTrackerList(nullptr);
        // The lyric shape is added before the tie, yet the tie is collected first. The order of
        // the hits thus comes from CollectHits and not from the order of adding.
        multi.Add(Covering(Meas_Att_Smartshape_Object()));
        multi.Add(Covering(Entry_Att_Smartshape_Object()));
        multi.Add(Covering(Note_Att_Smartshape_Object()));
        multi.Add(Covering(Lyric_Att_Smartshape_Object()));
        multi.Add(Covering(Tie_Object()));
        // Tuplets and staff-group reports live in a struct of their own, which a query sees when
        // it is passed in.
        groups.tuplets.push_back(Covering(Tuplet_Object()));
        groups.groupRepeats.push_back(Covering(Group_Repeat_Object()));
        groups.groupNames.push_back(Covering(Group_Name_Object()));
        groups.groupBrackets.push_back(Covering(Group_Bracket_Object()));
    }
    void TearDown() override { SetCurrentTrackerList(saved); }

    GraphicsStateGuard guard;
    IMTREPORTLIST* saved = nullptr;
    MultiReportLists multi;
    TrackerAuxList groups;
};

}  // namespace

TEST_F(PageLevelHits, TheMaskChoosesTheMultiPointListsInTheirFixedOrder)
{
    using Kinds_ = std::vector<std::string>;
    struct Case {
        uint32_t mask;
        Kinds_ kinds;
    };
    // One smart shape bit takes in four lists, while the tie, tuplet and group kinds have bits of
    // their own. With every bit set, the tuplet and group lists come between the entry shapes and
    // the note shapes. Nothing here holds a clef, so that mask finds nothing.
    const Case cases[] = {
        {kReportKindSmartShape, {"measure shape", "entry shape", "note shape", "lyric shape"}},
        {kReportKindTie, {"tie"}},
        {kReportKindTuplet, {"tuplet"}},
        {kReportKindGroupName | kReportKindGroupBracket, {"group name", "group bracket"}},
        {0xFFFFFFFFu,
         {"measure shape", "entry shape", "tuplet", "group repeat", "group name", "group bracket", "note shape",
          "tie", "lyric shape"}},
        {kReportKindClef, {}},
    };
    for (const Case& c : cases) {
        STVLIST<ITEMREF> result;
        // The answer is true exactly when the call collected something, so it is compared with
        // whether any kind is expected.
        EXPECT_EQ(multi.CollectHits(kPoint, c.mask, result, &groups), !c.kinds.empty()) << std::hex << c.mask;
        EXPECT_EQ(Kinds(result), c.kinds) << std::hex << c.mask;
    }
}

TEST_F(PageLevelHits, AQueryBesideTheReportsOrWithoutGroupsCollectsOnlyWhatItReaches)
{
    STVLIST<ITEMREF> result;
    // The reports end at 100, so a point at 500 misses all of them even though every kind is asked
    // for.
    EXPECT_FALSE(multi.CollectHits(ERECT(500, 500, 500, 500), 0xFFFFFFFFu, result, &groups));
    EXPECT_EQ(result.GetCount(), 0);
    // The groups argument is left out. The mask still asks for tuplets, group repeats, names and
    // brackets, but four of the nine kinds drop out and five remain.
    EXPECT_TRUE(multi.CollectHits(kPoint, 0xFFFFFFFFu, result));
    EXPECT_EQ(Kinds(result), (std::vector<std::string>{"measure shape", "entry shape", "note shape", "tie",
                                                       "lyric shape"}));
}

TEST_F(PageLevelHits, GroupReferencesNameNoCellWithoutATrackerListAndOthersNoIndex)
{
    STVLIST<ITEMREF> result;
    // SetUp has cleared the current tracker list, so there is no cell a group reference could be
    // given the index of, and it keeps -1 like the other kinds.
    ASSERT_TRUE(multi.CollectHits(kPoint, 0xFFFFFFFFu, result, &groups));
    for (int32_t i = 0; i < result.GetCount(); ++i)
        EXPECT_EQ(result.GetItems()[i].index, -1) << i;
}

TEST_F(PageLevelHits, PageTextsComeBeforePageOssias)
{
    PageReportLists lists;
    // The ossia is stored first so that the expected order can't come from the order of storing.
    lists.ossias.push_back(Covering(Page_Att_Ossia_Object()));
    lists.texts.push_back(Covering(Page_Att_Text_Object()));
    struct Case {
        uint32_t mask;
        std::vector<std::string> kinds;
    };
    // Texts and ossias on the page answer to the bits for measure texts and measure ossias. The
    // page bit selects neither list.
    for (const Case& c : {Case{kReportKindMeasText | kReportKindMeasOssia, {"page text", "page ossia"}},
                          Case{kReportKindMeasOssia, {"page ossia"}}, Case{kReportKindPage, {}}}) {
        STVLIST<ITEMREF> result;
        EXPECT_EQ(lists.CollectHits(kPoint, c.mask, result), !c.kinds.empty()) << std::hex << c.mask;
        EXPECT_EQ(Kinds(result), c.kinds) << std::hex << c.mask;
    }
}

TEST_F(PageLevelHits, PagesAreHitByContainmentOrWithTheOptionByAPositiveOverlap)
{
    PageObjectList pages;
    pages.pages.push_back(Covering(Page_Object()));
    struct Case {
        uint32_t mask;
        uint32_t options;
        ERECT query;
        bool hit;
    };
    // The square from 90 to 150 shares an area of 10 by 10 with the page, which ends at 100. That
    // is enough for an overlap, but the part beyond 100 rules out containment. A point lies inside
    // the page yet shares no area, so the option turns that hit into a miss.
    const Case cases[] = {
        {kReportKindPage, 0, kPoint, true},
        {kReportKindPage, kReportHitOverlap, kPoint, false},  // a point has no area to overlap
        {kReportKindPage, kReportHitOverlap, ERECT(90, 150, 150, 90), true},
        {kReportKindPage, 0, ERECT(90, 150, 150, 90), false},  // not wholly inside
        {kReportKindMeasText, 0, kPoint, false},               // without the page bit nothing
    };
    for (const Case& c : cases) {
        STVLIST<ITEMREF> result;
        EXPECT_EQ(pages.CollectHits(c.query, c.mask, c.options, result), c.hit)
            << std::hex << c.mask << " " << c.options << " " << c.query.left;
        // The count is checked beside the answer, so a miss must also leave the list empty.
        EXPECT_EQ(result.GetCount(), c.hit ? 1 : 0);
    }
}

}  // namespace page_level_hits_test
