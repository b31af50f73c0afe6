// Which measures and staves a measure-number region shows its numbers on.
#include <gtest/gtest.h>

#include "records_fixture.h"
#include "velmar/reports/system_tracker.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/expressions/number_suppressing_expression.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/measure_number_indiv_pos.h"

namespace measure_number_display_test {

namespace {

using records_fixture::AddMeasures;

// The fixture lists these three staves in this order, so A is the top staff and C the bottom one
// wherever a rule depends on the place in the system.
constexpr int16_t kStaffA = 1;
constexpr int16_t kStaffB = 2;
constexpr int16_t kStaffC = 3;
constexpr uint16_t kStaffFlagHideNumbers = 0x0400;

// Builds the region under test. The flags, start position and incidence go into scoreData alone,
// so the part data keeps what SetDefaults gave it, which the parts test relies on. An end of
// 0x7FFF leaves the region open for the short documents used here, because the end measure itself
// lies outside it.
MeasNumbRegion MakeRegion(int16_t start, int16_t end, uint16_t flags, int16_t startWith = 0, int16_t incidence = 0)
{
    MeasNumbRegion r;
    // The defaults must come first, since the assignments below would otherwise be overwritten.
    r.SetDefaults();
    r.startMeas = start;
    r.endMeas = end;
    r.region = 1;
    r.scoreData.flags = flags;
    r.scoreData.startWith = startWith;
    r.scoreData.incidence = incidence;
    return r;
}

// Builds a staff spec in memory. Passing it to Display settles whether the staff hides its numbers
// without a staff record having to be saved.
StaffSpec MakeStaffSpec(bool hideNumbers)
{
    StaffSpec spec;
    spec.record.flagsA = hideNumbers ? kStaffFlagHideNumbers : 0;
    return spec;
}

// Holds the staff list that the calls are made with, and sets up the document that the measures
// and records are stored in.
class MeasNumbDisplay : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        for (const int16_t staff : {kStaffA, kStaffB, kStaffC}) {
            INSTUSED slot;
            slot.inst = staff;
            list.Add(slot);
        }
    }

    // Sets the bit that makes the display code look for individual numbers in a measure. The
    // measure must already exist, because its spec is loaded, changed and saved whole. A failed
    // ASSERT here leaves just this helper, and the calling test goes on.
    void MarkIndividual(int32_t measure)
    {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(measure));
        spec.record.auxflag = uint16_t(spec.record.auxflag | kAuxflagHasIndivMeasNumbers);
        ASSERT_TRUE(GetDocumentList().GetMeasSpecListMgr()->SaveMeasure(measure, spec.record, false));
    }

    // Shortens the calls to GetNumberDisplay. The measure spec is passed as null, so numbering
    // exclusions have to come from the stored measure. Tests that are not about staves pass staff
    // 0.
    int32_t Display(const MeasNumbRegion& r, int16_t staff, int32_t measure, bool mmRest = false,
                    bool systemStart = false, bool showHidden = false, bool* rule = nullptr,
                    const StaffSpec* staffSpec = nullptr, const SystemTracker* tracker = nullptr)
    {
        return r.GetNumberDisplay(list, staff, measure, mmRest, systemStart, nullptr, staffSpec, showHidden, rule,
                                  tracker);
    }

    IULIST list{kScoreIUList};
};

}  // namespace

TEST_F(MeasNumbDisplay, EveryNRuleStartsAtStartWith)
{
    AddMeasures(30);
    // With a start of 5 and an incidence of 5, a position p is chosen when p is at least 5 and p -
    // 5 divides by 5. Position 15 gives 10 and is shown, position 14 gives 9 and is not, and
    // position 0 lies before the start.
    const MeasNumbRegion r = MakeRegion(1, 0x7FFF, kMeasNumbEveryN, 5, 5);
    // Measure m is counted position m - 1.
    struct Case {
        int32_t position;
        bool shown;
    };
    const Case cases[] = {{0, false}, {1, false}, {4, false}, {5, true}, {6, false},
                          {10, true}, {15, true}, {20, true}, {14, false}};
    for (const Case& c : cases) {
        // The flag starts out true, so a case that shows nothing passes only if the call writes
        // false to it.
        bool rule = true;
        EXPECT_EQ(Display(r, 0, c.position + 1, false, false, false, &rule),
                  c.shown ? kMeasNumbShowRegular : kMeasNumbShowNone)
            << c.position;
        EXPECT_EQ(rule, c.shown) << c.position;
    }
}

TEST_F(MeasNumbDisplay, MeasuresOutsideTheRegionShowNothing)
{
    AddMeasures(12);
    // An incidence of 1 and a system start on every call would number each of these measures, so a
    // 0 can come only from the range. The start is inclusive and the end exclusive: 3 and 7 show,
    // while 8 does not.
    const MeasNumbRegion r = MakeRegion(3, 8, kMeasNumbEveryN | kMeasNumbAtSystemStart, 0, 1);
    struct Case {
        int32_t measure;
        int32_t expected;
    };
    const Case cases[] = {{2, 0}, {3, 1}, {7, 1}, {8, 0}, {12, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Display(r, 0, c.measure, false, true), c.expected) << c.measure;
}

TEST_F(MeasNumbDisplay, SystemStartRuleAndTheFirstMeasureSuppression)
{
    AddMeasures(10);
    struct Case {
        const char* what;
        uint16_t flags;
        int32_t measure;
        bool systemStart;
        int32_t expected;
    };
    // Measure 1 is position 0, which the every-n rule chooses with start 0 and incidence 1. The
    // suppression still wins when measure 1 begins a system, but it has no effect on the same
    // measure away from a system start.
    const Case cases[] = {
        {"system start shows", kMeasNumbAtSystemStart, 4, true, 1},
        {"not at a system start", kMeasNumbAtSystemStart, 4, false, 0},
        {"first measure suppressed", kMeasNumbAtSystemStart | kMeasNumbSkipFirstStart, 1, true, 0},
        {"suppression beats every-n too", kMeasNumbAtSystemStart | kMeasNumbSkipFirstStart | kMeasNumbEveryN, 1,
         true, 0},
        {"every-n without the system start", kMeasNumbAtSystemStart | kMeasNumbSkipFirstStart | kMeasNumbEveryN, 1,
         false, 1},
        {"later measures unaffected", kMeasNumbAtSystemStart | kMeasNumbSkipFirstStart, 2, true, 1},
    };
    for (const Case& c : cases) {
        const MeasNumbRegion r = MakeRegion(1, 0x7FFF, c.flags, 0, 1);
        EXPECT_EQ(Display(r, 0, c.measure, false, c.systemStart), c.expected) << c.what;
    }
}

TEST_F(MeasNumbDisplay, UnnumberedMeasuresAreNeitherShownNorCounted)
{
    AddMeasures(12, 3);
    // The start and incidence are both 2, so positions 2 and 4 are shown. If measure 3 were
    // counted, measure 4 would be position 3 and lose its number, and measure 5 would be position
    // 4 and gain one.
    const MeasNumbRegion r = MakeRegion(1, 0x7FFF, kMeasNumbEveryN, 2, 2);
    // Positions: m1 0, m2 1, m3 left out, m4 2, m5 3, m6 4.
    struct Case {
        int32_t measure;
        int32_t expected;
    };
    const Case cases[] = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 0}, {6, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(Display(r, 0, c.measure), c.expected) << c.measure;
}

TEST_F(MeasNumbDisplay, TrackerCountsPositionsWithinTheSystem)
{
    AddMeasures(20);
    const MeasNumbRegion r = MakeRegion(1, 0x7FFF, kMeasNumbEveryN, 2, 2);
    // Given a tracker, the count restarts at the first measure of the system. Measure 8 is index 0
    // and lies before the start of 2, measure 10 is index 2 and measure 12 is index 4, so the last
    // two are shown.
    const SystemTracker system({8, 9, 10, 11, 12});
    struct Case {
        int32_t measure;
        int32_t expected;
    };
    // Without a tracker measure 9 is position 8 (shown); in the system it is 1.
    const Case cases[] = {{8, 0}, {9, 0}, {10, 1}, {11, 0}, {12, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(Display(r, 0, c.measure, false, false, false, nullptr, nullptr, &system), c.expected) << c.measure;
    EXPECT_EQ(Display(r, 0, 9), 1);
    // An index of -1 stands both for a measure that is not in the system and for having no
    // tracker, so callers must test for it before using the index as a position.
    EXPECT_EQ(GetMeasureIndexInSystem(&system, 13), -1);
    EXPECT_EQ(GetMeasureIndexInSystem(nullptr, 8), -1);
}

TEST_F(MeasNumbDisplay, ViewFlagHidesTheRegionInPageView)
{
    AddMeasures(3);
    MeasNumbRegion r = MakeRegion(1, 0x7FFF, kMeasNumbAtSystemStart);
    EXPECT_EQ(Display(r, 0, 2, false, true), 1);
    // The scroll-view bit has no effect here because the document is displayed in page view. The
    // next assignment replaces the whole word, so the page-view bit is then tested alone.
    r.flag2 = kMeasNumbHideInScrollView;
    EXPECT_EQ(Display(r, 0, 2, false, true), 1);
    r.flag2 = kMeasNumbHideInPageView;
    EXPECT_EQ(Display(r, 0, 2, false, true), 0);
}

TEST_F(MeasNumbDisplay, BottomAllowanceLeavesOnlyTheLastStaff)
{
    AddMeasures(3);
    // The bottom allowance exempts the last listed staff from its own hide flag. Staves that do
    // not hide their numbers are unaffected by it, and staff 9, which is not in the list, gets
    // nothing even though its spec shows numbers.
    const MeasNumbRegion r = MakeRegion(1, 0x7FFF, kMeasNumbAtSystemStart | kMeasNumbAllowBottomStaff);
    const StaffSpec hiding = MakeStaffSpec(true);
    const StaffSpec showing = MakeStaffSpec(false);
    struct Case {
        int16_t staff;
        const StaffSpec* spec;
        int32_t expected;
    };
    const Case cases[] = {
        {kStaffA, &hiding, 0}, {kStaffB, &hiding, 0}, {kStaffC, &hiding, 1},
        {kStaffA, &showing, 1}, {kStaffB, &showing, 1}, {9, &showing, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Display(r, c.staff, 2, false, true, false, nullptr, c.spec), c.expected) << c.staff;
}

TEST_F(MeasNumbDisplay, TopAllowanceAndTheEveryStaffBit)
{
    AddMeasures(3);
    const StaffSpec showing = MakeStaffSpec(false);
    struct Case {
        uint16_t flags;
        int16_t staff;
        int32_t expected;
    };
    const uint16_t top = kMeasNumbAtSystemStart | kMeasNumbAllowTopStaff;
    // The top allowance alone leaves a showing staff B numbered. Together with the every-staff bit
    // it becomes a restriction: B and C lose their numbers although their specs show them, and
    // only the top staff A keeps one.
    const uint16_t topEverywhere = top | kMeasNumbAllowanceOnEveryStaff;
    const Case cases[] = {
        {top, kStaffA, 1}, {top, kStaffB, 1}, {topEverywhere, kStaffA, 1}, {topEverywhere, kStaffB, 0},
        {topEverywhere, kStaffC, 0},
        // The every-staff bit alone changes nothing.
        {kMeasNumbAtSystemStart | kMeasNumbAllowanceOnEveryStaff, kStaffB, 1},
    };
    for (const Case& c : cases) {
        const MeasNumbRegion r = MakeRegion(1, 0x7FFF, c.flags);
        EXPECT_EQ(Display(r, c.staff, 2, false, true, false, nullptr, &showing), c.expected)
            << std::hex << c.flags << " staff " << c.staff;
    }
}

TEST_F(MeasNumbDisplay, StaffSpecIsLoadedFromTheStaffRecordWhenNotGiven)
{
    AddMeasures(3);
    StaffRecord record;
    record.flagsA = kStaffFlagHideNumbers;
    // Only staff A gets a hiding record in this test. Since A is not the bottom staff, the bottom
    // allowance cannot rescue its number, so the 0 below depends on the record being loaded. Staff
    // B has no hiding record and keeps its number.
    ASSERT_TRUE(SaveOtherRecords(231, uint16_t(kStaffA), 0, 7, &record));
    const MeasNumbRegion r = MakeRegion(1, 0x7FFF, kMeasNumbAtSystemStart | kMeasNumbAllowBottomStaff);
    EXPECT_EQ(Display(r, kStaffA, 2, false, true), 0);
    EXPECT_EQ(Display(r, kStaffB, 2, false, true), 1);
}

TEST_F(MeasNumbDisplay, IndividualNumbersHideOrForceTheirNumber)
{
    AddMeasures(6);
    // The marker has to be set on the measure as well as the positions being saved, because the
    // display code uses it to decide whether to look for them.
    MarkIndividual(4);
    const MeasNumbRegion r = MakeRegion(1, 0x7FFF, kMeasNumbAtSystemStart);
    MeasNumbIndivPos hidden;
    hidden.flag = kIndivPosHidden;
    // The position is stored under the region number that MakeRegion set. Display finds it through
    // that number, together with the staff, the measure and the regular kind.
    ASSERT_TRUE(hidden.SavePartAware(kStaffA, 4, r.region, kIndivPosRegular, false, 0));
    MeasNumbIndivPos forced;
    forced.flag = kIndivPosForced;
    ASSERT_TRUE(forced.SavePartAware(kStaffB, 4, r.region, kIndivPosRegular, false, 0));
    struct Case {
        const char* what;
        int16_t staff;
        bool systemStart;
        bool showHidden;
        int32_t expected;
        bool rule;
    };
    // The rule output tells whether the number counts as chosen, not whether it is drawn. A hidden
    // number drawn through show-hidden returns 1 with the rule false, even at a system start,
    // while a forced number returns 1 with the rule true although no region rule applied.
    const Case cases[] = {
        {"hidden for plain callers", kStaffA, true, false, 0, false},
        {"hidden drawn with show-hidden", kStaffA, true, true, 1, false},
        {"hidden forced by show-hidden where no rule chose it", kStaffA, false, true, 1, false},
        {"forced where no rule chose it", kStaffB, false, false, 1, true},
        {"no individual number", kStaffC, false, false, 0, false},
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected value makes a call that leaves the flag
        // untouched fail in both directions.
        bool rule = !c.rule;
        EXPECT_EQ(Display(r, c.staff, 4, false, c.systemStart, c.showHidden, &rule), c.expected) << c.what;
        EXPECT_EQ(rule, c.rule) << c.what;
    }
    // Without the measure's marker bit the individual numbers are not looked at.
    EXPECT_EQ(Display(r, kStaffA, 5, false, true), 1);
}

TEST_F(MeasNumbDisplay, NumberSuppressingExpressionsHideUnlessOnAMultimeasureRest)
{
    AddMeasures(4);
    // A text expression definition whose flag word hides measure numbers,
    // assigned to staff B in measure 2.
    int16_t def[18] = {};
    // The top bit of this word is the one that hides measure numbers. The cast is needed because
    // 0x8000 does not fit in a positive int16_t.
    def[5] = int16_t(0x8000);
    ASSERT_TRUE(SaveOtherRecords(kTextExprDefTag, 7, 0, 3, def));
    int16_t assign[12] = {};
    // Word 0 names the definition by the number it was saved under, 7, and word 4 holds the staff
    // it is assigned to. Both must match for the lookup to reach the flag word.
    assign[0] = 7;
    assign[4] = kStaffB;
    ASSERT_GE(CreateOtherRecords(kMeasExprAssignTag, 2, 2, assign), 0);
    EXPECT_TRUE(StaffMeasureHidesNumber(kStaffB, 2));
    EXPECT_FALSE(StaffMeasureHidesNumber(kStaffA, 2));
    EXPECT_FALSE(StaffMeasureHidesNumber(kStaffB, 3));
    EXPECT_FALSE(StaffMeasureHidesNumber(0, 2));

    const MeasNumbRegion r = MakeRegion(1, 0x7FFF, kMeasNumbAtSystemStart | kMeasNumbOnMmRests |
                                                       kMeasNumbMmRestAtSystemStart);
    EXPECT_EQ(Display(r, kStaffB, 2, false, true), 0);
    EXPECT_EQ(Display(r, kStaffA, 2, false, true), 1);
    // The same staff and measure that returned 0 above now show both numbers, since the expression
    // is disregarded once the measure is drawn as a multimeasure rest.
    EXPECT_EQ(Display(r, kStaffB, 2, true, true), kMeasNumbShowBoth);

    // A shape assignment does not count.
    assign[5] = 0x2000;
    // This stores over the assignment created above instead of adding a second one, so no text
    // assignment is left to hide the number.
    ASSERT_TRUE(SaveOtherRecords(kMeasExprAssignTag, 2, 0, 2, assign));
    EXPECT_FALSE(StaffMeasureHidesNumber(kStaffB, 2));
}

TEST_F(MeasNumbDisplay, AnExpressionTakingItsFontsFromItsCategoryKeepsTheNumber)
{
    AddMeasures(3);
    // The category word's top bit (fonts from the category) is set on every
    // new definition; it says nothing about measure numbers.
    int16_t def[18] = {};
    // The value has its top bit set just as in the hiding test, but in word 13. Word 5 stays 0, so
    // a lookup that read the wrong word would hide the number here.
    def[13] = int16_t(0xC007);
    ASSERT_TRUE(SaveOtherRecords(kTextExprDefTag, 7, 0, 3, def));
    int16_t assign[12] = {};
    assign[0] = 7;
    assign[4] = kStaffB;
    ASSERT_GE(CreateOtherRecords(kMeasExprAssignTag, 2, 2, assign), 0);
    EXPECT_FALSE(StaffMeasureHidesNumber(kStaffB, 2));
    const MeasNumbRegion r = MakeRegion(1, 0x7FFF, kMeasNumbAtSystemStart);
    EXPECT_EQ(Display(r, kStaffB, 2, false, true), 1);
}

TEST_F(MeasNumbDisplay, ABottomStaffExpressionHidesTheNumberOnTheSystemsBottomStaff)
{
    AddMeasures(3);
    int16_t def[18] = {};
    def[5] = int16_t(0x8000);
    ASSERT_TRUE(SaveOtherRecords(kTextExprDefTag, 7, 0, 3, def));
    int16_t assign[12] = {};
    assign[0] = 7;
    // A staff of -2 names the bottom staff instead of a fixed one. It is resolved against the
    // staff list being drawn, so C loses its number here and B keeps it.
    assign[4] = -2;
    ASSERT_GE(CreateOtherRecords(kMeasExprAssignTag, 2, 2, assign), 0);
    // The system drawn shows staves A, B and C: C is its bottom staff.
    const MeasNumbRegion r = MakeRegion(1, 0x7FFF, kMeasNumbAtSystemStart);
    EXPECT_EQ(Display(r, kStaffC, 2, false, true), 0);
    EXPECT_EQ(Display(r, kStaffB, 2, false, true), 1);
}

TEST_F(MeasNumbDisplay, MultimeasureRestNumbersNeedTheirOwnRule)
{
    AddMeasures(10);
    struct Case {
        const char* what;
        uint16_t flags;
        int32_t measure;
        bool mmRest;
        bool systemStart;
        int32_t expected;
    };
    const uint16_t base = kMeasNumbAtSystemStart | kMeasNumbEveryN;
    // An expected 1 is the regular number alone, and 3 has the rest's own number as well. With an
    // incidence of 2, measure 3 is position 2 and is chosen by every-n, while measure 2 is
    // position 1 and needs a system start. The last case has neither rule and gets its regular
    // number from the show-regular bit alone.
    const Case cases[] = {
        {"no rest: regular only", base | kMeasNumbOnMmRests | kMeasNumbMmRestEveryN, 3, false, false, 1},
        {"rest chosen by every-n", base | kMeasNumbOnMmRests | kMeasNumbMmRestEveryN, 3, true, false, 3},
        {"rest at a system start", base | kMeasNumbOnMmRests | kMeasNumbMmRestAtSystemStart, 2, true, true, 3},
        {"system-start rest rule needs the start", base | kMeasNumbOnMmRests | kMeasNumbMmRestAtSystemStart, 3,
         true, false, 1},
        {"rests not numbered", base | kMeasNumbMmRestEveryN, 3, true, false, 1},
        {"rest shows the regular number anyway", kMeasNumbMmRestShowRegular, 2, true, false, 1},
    };
    for (const Case& c : cases) {
        const MeasNumbRegion r = MakeRegion(1, 0x7FFF, c.flags, 0, 2);
        EXPECT_EQ(Display(r, 0, c.measure, c.mmRest, c.systemStart), c.expected) << c.what;
    }
}

TEST_F(MeasNumbDisplay, ShowsNumberAtIgnoresSystemStartsAndNeedsTheRestrictionBit)
{
    AddMeasures(10);
    // With an incidence of 3, measure 4 is position 3 and is chosen, and measure 5 is position 4
    // and is not. The system-start flag is set as well, yet it makes no difference to either
    // result.
    MeasNumbRegion r = MakeRegion(1, 0x7FFF, kMeasNumbAtSystemStart | kMeasNumbEveryN, 0, 3);
    EXPECT_FALSE(r.ShowsNumberAt(list, 0, 4, nullptr, nullptr, nullptr));
    r.scoreData.flags2 = kMeasNumbShowsRestriction;
    EXPECT_TRUE(r.ShowsNumberAt(list, 0, 4, nullptr, nullptr, nullptr));
    EXPECT_FALSE(r.ShowsNumberAt(list, 0, 5, nullptr, nullptr, nullptr));
    // A given measure spec is used as it is.
    MSPEC excluded;
    // Measure 4 is still numbered in the document and passed just above, so a false result here
    // shows that the spec handed in is preferred to the stored one.
    excluded.record.meflag = kMeflagNotNumbered;
    EXPECT_FALSE(r.ShowsNumberAt(list, 0, 4, &excluded, nullptr, nullptr));
}

TEST_F(MeasNumbDisplay, PartsReadThePartHalfUnlessShared)
{
    AddMeasures(3);
    MeasNumbRegion r = MakeRegion(1, 0x7FFF, kMeasNumbAtSystemStart);
    // From here the region's part data applies, and it still holds the defaults, because
    // MakeRegion filled in scoreData only. That is why the number disappears until the share flag
    // sends the part back to the score's settings.
    CurrentPartID = 1;
    EXPECT_EQ(Display(r, 0, 2, false, true), 0);
    r.flag = uint16_t(r.flag | kMeasNumbPartsUseScore);
    EXPECT_EQ(Display(r, 0, 2, false, true), 1);
}

}  // namespace measure_number_display_test
