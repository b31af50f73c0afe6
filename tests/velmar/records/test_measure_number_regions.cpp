// Measure-number regions: storage in both layouts, searches, id assignment,
// the list editor, and the displayed number texts they give.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records_fixture.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/mspec.h"
#include "velmar/text/playback_time_span.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/text/measure_numbers.h"
#include "velmar/util/bounded_copy.h"

namespace measure_number_regions_test {

namespace {

using records_fixture::AddMeasures;

// Builds a region from the default values and overwrites the range, the id and part of the flag.
// An id of 0 means the region has no id yet, which the id tests rely on. The range holds start but
// not end: MakeRegion(1, 9) covers measures 1 to 8, as the search tests show.
MeasNumbRegion MakeRegion(int16_t start, int16_t end, int16_t id = 0, uint16_t flag = 0)
{
    MeasNumbRegion r;
    r.SetDefaults();
    r.startMeas = start;
    r.endMeas = end;
    r.region = id;
    // The extra bits are added to the default flag, so kMeasNumbStyleFromOne stays set. A test
    // that needs another style has to assign r.flag itself.
    r.flag = uint16_t(r.flag | flag);
    return r;
}

// Adds nothing to the base fixture and only gives the tests that need an open document their own
// suite name. Tests of plain records and lists use TEST without it.
class MeasNumbRegions : public records_fixture::HookedDocumentTest {
protected:};

}  // namespace

// ---- The record --------------------------------------------------------------------

TEST(MeasNumbRegionRecord, DefaultsFollowTheNewRegionValues)
{
    MeasNumbRegion r;
    r.SetDefaults();
    EXPECT_EQ(r.startMeas, 1);
    EXPECT_EQ(r.endMeas, 0x7FFF);
    EXPECT_EQ(r.base, 10);
    EXPECT_EQ(r.startChar, '0');
    EXPECT_EQ(r.flag, kMeasNumbStyleFromOne);
    EXPECT_EQ(r.region, 0);
    // Score and parts have separate position data, and both halves must start from the same
    // values.
    for (const MeasNumbRegionHalf* half : {&r.scoreData, &r.partData}) {
        EXPECT_EQ(half->startXdisp, 0);
        EXPECT_EQ(half->multipleXdisp, 0);
        EXPECT_EQ(half->mmRestXdisp, 0);
        EXPECT_EQ(half->startYdisp, 44);
        EXPECT_EQ(half->multipleYdisp, 44);
        EXPECT_EQ(half->mmRestYdisp, 44);
        EXPECT_EQ(half->flags, 0);
        EXPECT_EQ(half->incidence, 0);
    }
}

// 23 characters is the longest text taken and 24 the first length refused. A refused text is not
// cut short: the call returns false, the field keeps its former content and the overflow report is
// raised.
TEST(MeasNumbRegionRecord, PrefixAndSuffixTakeAtMostTwentyThreeCharacters)
{
    struct Case {
        size_t length;
        bool accepted;
    };
    const Case cases[] = {{0, true}, {1, true}, {23, true}, {24, false}, {40, false}};
    for (const Case& c : cases) {
        for (const bool isPrefix : {true, false}) {
            // The report stays raised until it is cleared, so each round clears it first and then
            // sees only its own result.
            ClearStringOverflowReported();
            MeasNumbRegion r;
            // Both fields get a known text first, so that a refusal can be seen to leave it in
            // place.
            ASSERT_TRUE(r.SetPrefix("old"));
            ASSERT_TRUE(r.SetSuffix("old"));
            const std::string text(c.length, 'x');
            const bool result = isPrefix ? r.SetPrefix(text.c_str()) : r.SetSuffix(text.c_str());
            const char* field = isPrefix ? r.prefix : r.suffix;
            EXPECT_EQ(result, c.accepted) << c.length;
            EXPECT_STREQ(field, c.accepted ? text.c_str() : "old") << c.length;
            EXPECT_EQ(IsStringOverflowReported(), !c.accepted) << c.length;
        }
    }
    // The last case is a refused one and leaves the report raised. Without this call it would
    // still be raised for whatever runs next in the process.
    ClearStringOverflowReported();
}

// A null text returns false and keeps the old value like a text that is too long, but it does not
// count as an overflow.
TEST(MeasNumbRegionRecord, NullAffixIsRefusedWithoutReport)
{
    ClearStringOverflowReported();
    MeasNumbRegion r;
    ASSERT_TRUE(r.SetPrefix("a"));
    EXPECT_FALSE(r.SetPrefix(nullptr));
    EXPECT_FALSE(r.SetSuffix(nullptr));
    EXPECT_STREQ(r.prefix, "a");
    EXPECT_FALSE(IsStringOverflowReported());
}

// Part 0 is the score and reads scoreData whatever the sharing bit says. Another part reads
// partData unless kMeasNumbPartsUseScore is set.
TEST_F(MeasNumbRegions, ActiveHalfFollowsThePartAndTheSharingBit)
{
    MeasNumbRegion r = MakeRegion(1, 10);
    struct Case {
        uint16_t part;
        bool partsUseScore;
        bool expectScore;
    };
    const Case cases[] = {{0, false, true}, {0, true, true}, {1, false, false}, {1, true, true}};
    for (const Case& c : cases) {
        // GetActiveData takes no part argument and reads this global, so it has to be set before
        // the call.
        CurrentPartID = c.part;
        r.flag = c.partsUseScore ? kMeasNumbPartsUseScore : 0;
        EXPECT_EQ(&r.GetActiveData(), c.expectScore ? &r.scoreData : &r.partData)
            << "part " << c.part << " shared " << c.partsUseScore;
    }
    // After the last case part 1 is current and sharing is on, so GetActiveData answers scoreData.
    // GetPartData ignores both and still answers partData.
    EXPECT_EQ(&r.GetPartData(), &r.partData);
}

// ---- Storage -------------------------------------------------------------------------

TEST_F(MeasNumbRegions, SaveAndLoadKeepEveryByteOfBothLayouts)
{
    MeasNumbRegion r = MakeRegion(3, 12, 7);
    ASSERT_TRUE(r.SetPrefix("m."));
    ASSERT_TRUE(r.SetSuffix("!"));
    // Values that differ from the defaults go into both halves and flag2, so the byte comparison
    // would notice a field that is lost or swapped.
    r.scoreData.incidence = 5;
    r.partData.flags2 = 0xBEEF;
    r.flag2 = 0x1234;
    // Index 0 is stored under record number 1, hence the 1 in the count below. An incidence holds
    // 12 bytes: 16 of them give 192, too few for 196, so a 17th is needed.
    ASSERT_TRUE(r.Save(0));
    // 196 bytes fill 17 incidences.
    EXPECT_EQ(CountOtherIncidents(kMeasNumbRegionTag, 1), 17);
    MeasNumbRegion loaded(0);
    EXPECT_EQ(std::memcmp(&loaded, &r, sizeof r), 0);

    // The older layout is stored under the same tag as the current one. Nothing in the tag tells
    // them apart, so the caller has to load with the matching type.
    MeasNumbRegion_Pre2010 old;
    old.startMeas = 2;
    old.endMeas = 9;
    old.region = 4;
    old.flag2 = 0x8001;
    std::memcpy(old.prefix, "p", 2);
    ASSERT_TRUE(old.Save(1));
    // 94 bytes fill 8 incidences.
    EXPECT_EQ(CountOtherIncidents(kMeasNumbRegionTag, 2), 8);
    MeasNumbRegion_Pre2010 oldLoaded(1);
    EXPECT_EQ(std::memcmp(&oldLoaded, &old, sizeof old), 0);
}

// Writing 94 bytes over a stored 196 must also delete incidences 8 to 16. If they stayed, the tail
// of the longer record would remain behind the shorter one.
TEST_F(MeasNumbRegions, ShorterSaveDropsTheIncidencesBeyondIt)
{
    ASSERT_TRUE(MakeRegion(1, 5).Save(0));
    ASSERT_EQ(CountOtherIncidents(kMeasNumbRegionTag, 1), 17);
    MeasNumbRegion_Pre2010 old;
    old.startMeas = 1;
    old.endMeas = 5;
    ASSERT_TRUE(old.Save(0));
    EXPECT_EQ(CountOtherIncidents(kMeasNumbRegionTag, 1), 8);
}

TEST_F(MeasNumbRegions, BadIndexesAndAbsentRegionsAreRefused)
{
    MeasNumbRegion r = MakeRegion(1, 5);
    EXPECT_FALSE(r.Save(-1));
    MeasNumbRegion absent;
    // A non-zero start makes it visible that a failed Load clears the record instead of leaving
    // the old values.
    absent.startMeas = 9;
    EXPECT_FALSE(absent.Load(0));
    EXPECT_EQ(absent.startMeas, 0);  // zeroed
    EXPECT_FALSE(absent.Load(-3));
    MeasNumbRegion_Pre2010 old;
    EXPECT_FALSE(old.Save(-1));
    EXPECT_FALSE(old.Load(0));
}

TEST_F(MeasNumbRegions, NoDocumentGivesFailuresNotCrashes)
{
    // Document number 0 means that no document is current. The storage calls and searches then
    // give their usual failure answers: false, -1 or a count of 0.
    CurrentDocumentNumber = 0;
    MeasNumbRegion r = MakeRegion(1, 5);
    EXPECT_FALSE(r.Save(0));
    EXPECT_FALSE(r.Load(0));
    EXPECT_EQ(r.FindForMeasure(3, true), -1);
    int32_t index = -1;
    EXPECT_FALSE(NextMeasNumbRegion(index));
    MeasNumbRegionList list;
    EXPECT_EQ(list.Load(0, true), 0);
}

// ---- Searches -------------------------------------------------------------------------

TEST_F(MeasNumbRegions, DocumentWithoutRegionsFindsNothing)
{
    MeasNumbRegionList list;
    EXPECT_EQ(list.Load(0, true), 0);
    // The record starts out filled, so the check on startMeas shows that a failed search empties
    // it.
    MeasNumbRegion r = MakeRegion(1, 9, 3);
    EXPECT_EQ(r.FindForMeasure(5, true), -1);
    EXPECT_EQ(r.startMeas, 0);  // emptied
    EXPECT_EQ(FindRegionIndexForMeasures(1, 2), -1);
}

// Both measures must lie in one region, with the start included and the end not. Measure 9
// therefore belongs to index 1, and the pair 8,9 crosses the border and finds nothing. The two may
// come in either order, as 100,9 shows. Measure 0x7FFF is outside even the open-ended region,
// because that value is its excluded end.
TEST_F(MeasNumbRegions, FindsTheRegionHoldingTheMeasures)
{
    ASSERT_TRUE(MakeRegion(1, 9, 1).Save(0));
    ASSERT_TRUE(MakeRegion(9, 0x7FFF, 2).Save(1));
    struct Case {
        int32_t m1;
        int32_t m2;
        int32_t expected;
    };
    const Case cases[] = {
        {1, 1, 0}, {8, 8, 0}, {9, 9, 1}, {8, 9, -1}, {2, 7, 0}, {100, 9, 1}, {0, 0, -1}, {0x7FFF, 0x7FFF, -1},
    };
    for (const Case& c : cases) {
        MeasNumbRegion r;
        EXPECT_EQ(r.FindForMeasures(c.m1, c.m2, false), c.expected) << c.m1 << "," << c.m2;
        EXPECT_EQ(FindRegionIndexForMeasures(c.m1, c.m2), c.expected) << c.m1 << "," << c.m2;
        // A search for one measure has to agree with a pair search given that measure twice.
        if (c.m1 == c.m2) {
            EXPECT_EQ(r.FindForMeasure(c.m1, false), c.expected) << c.m1;
        }
    }
    MeasNumbRegion first;
    // Measure -1 lies in no range but is answered with the first region, unlike measure 0 above,
    // which finds nothing.
    EXPECT_EQ(first.FindForMeasure(-1, false), 0);
    EXPECT_EQ(first.region, 1);
}

// The second argument asks for every region, those flagged kMeasNumbPassedOver included. Measure 6
// lies in both ranges: with true the lower index 0 wins, with false it is skipped and index 1 is
// found. Measure 2 lies in the flagged region alone, so with false there is no match.
TEST_F(MeasNumbRegions, PassedOverRegionsCountOnlyWhenEveryRegionIsAsked)
{
    ASSERT_TRUE(MakeRegion(1, 20, 1, kMeasNumbPassedOver).Save(0));
    ASSERT_TRUE(MakeRegion(5, 20, 2).Save(1));
    MeasNumbRegion r;
    EXPECT_EQ(r.FindForMeasure(6, false), 1);
    EXPECT_EQ(r.FindForMeasure(6, true), 0);
    EXPECT_EQ(r.FindForMeasure(2, false), -1);
    MeasNumbRegionList list;
    // The list takes each region that holds the measure, where the single search stops at the
    // first.
    EXPECT_EQ(list.Load(6, false), 1);
    EXPECT_EQ(list.Load(6, true), 2);
    EXPECT_EQ(list.Load(2, false), 0);
}

// The id is independent of the index: id 6 is found at index 1.
TEST_F(MeasNumbRegions, LoadByIdFindsTheIdOrGivesDefaults)
{
    ASSERT_TRUE(MakeRegion(1, 9, 4).Save(0));
    ASSERT_TRUE(MakeRegion(9, 20, 6).Save(1));
    MeasNumbRegion r;
    EXPECT_TRUE(r.LoadById(6));
    EXPECT_EQ(r.startMeas, 9);
    // An unknown id leaves the values of a new region, not zeros as a failed Load does. The return
    // value has to be checked, since the result looks like a usable region.
    EXPECT_FALSE(r.LoadById(5));
    EXPECT_EQ(r.startMeas, 1);
    EXPECT_EQ(r.endMeas, 0x7FFF);
    EXPECT_EQ(r.region, 0);
}

// The index is both input and output: the call moves it to the next stored region, and -1 starts
// the walk. At the end it returns false and leaves the index at the last region found.
TEST_F(MeasNumbRegions, NextRegionStepsOverStoredIndexes)
{
    ASSERT_TRUE(MakeRegion(1, 5).Save(0));
    // Index 1 stays empty, so the walk has to step across a gap and not stop there.
    ASSERT_TRUE(MakeRegion(5, 9).Save(2));
    int32_t index = -1;
    ASSERT_TRUE(NextMeasNumbRegion(index));
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(NextMeasNumbRegion(index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(NextMeasNumbRegion(index));
    EXPECT_EQ(index, 2);
    // Only -1 is shown as a start value below 0; -5 is refused although region 0 exists.
    index = -5;
    EXPECT_FALSE(NextMeasNumbRegion(index));
}

// ---- Ids --------------------------------------------------------------------------------

TEST(MeasNumbRegionIds, MissingIdsTakeTheSmallestFreeIds)
{
    struct Case {
        const char* what;
        int32_t count;
        int32_t used;  // the first `used` regions are in use, the rest empty
        int16_t ids[4];
        int16_t expected[4];
        bool assigned;
    };
    // Regions with an id keep it, and the others take the lowest number not used, in list order.
    // For 1, 0, 3, 0 the second gets 2 and the fourth gets 4, since 3 is taken. In the last case
    // the 1 belongs to a region not in use, so it is given out again and both end up with 1.
    const Case cases[] = {
        {"two without ids", 2, 2, {0, 0}, {1, 2}, true},
        {"second without id", 2, 2, {2, 0}, {2, 1}, true},
        {"gap filled", 4, 4, {1, 0, 3, 0}, {1, 2, 3, 4}, true},
        {"nothing to do", 2, 2, {5, 1}, {5, 1}, false},
        {"stops at the first region not in use", 3, 1, {0, 0, 0}, {1, 0, 0}, true},
        {"ids of regions not in use are free", 2, 1, {0, 1}, {1, 1}, true},
    };
    for (const Case& c : cases) {
        STVLIST<MeasNumbRegion> list;
        for (int32_t i = 0; i < c.count; ++i) {
            // A default-constructed region counts as not in use. Its id is still set below, to
            // show that such an id does not block the number.
            MeasNumbRegion r = i < c.used ? MakeRegion(1, 5) : MeasNumbRegion();
            r.region = c.ids[i];
            list.Add(r);
        }
        // The result tells whether an id was given out, not whether the list is valid: a list that
        // needs nothing answers false.
        EXPECT_EQ(AssignMissingRegionIds(list), c.assigned) << c.what;
        for (int32_t i = 0; i < c.count; ++i)
            EXPECT_EQ(list[i].region, c.expected[i]) << c.what << " region " << i;
    }
}

TEST_F(MeasNumbRegions, LoadNumbersRegionsWithoutIdsAndSavesThemBack)
{
    ASSERT_TRUE(MakeRegion(1, 9).Save(0));
    ASSERT_TRUE(MakeRegion(9, 20).Save(1));
    // Loading is not a pure read: regions without an id are numbered and written back to the
    // document. The last two checks read the records afresh to show this.
    MeasNumbRegionList list(0, true);
    ASSERT_EQ(list.GetCount(), 2);
    MeasNumbRegion r;
    ASSERT_TRUE(list.GetRegion(0, &r));
    EXPECT_EQ(r.region, 1);
    ASSERT_TRUE(list.GetRegion(1, &r));
    EXPECT_EQ(r.region, 2);
    EXPECT_EQ(MeasNumbRegion(0).region, 1);
    EXPECT_EQ(MeasNumbRegion(1).region, 2);
}

// Measure 9 lies in the second region only, so that region is at list position 0 but at stored
// index 1. Its new id must be saved to index 1. Saving by list position would overwrite the region
// with id 7.
TEST_F(MeasNumbRegions, PartialLoadSavesIdsBackWhereTheyCameFrom)
{
    ASSERT_TRUE(MakeRegion(1, 5, 7).Save(0));
    ASSERT_TRUE(MakeRegion(5, 20).Save(1));
    MeasNumbRegionList list(9, false);
    ASSERT_EQ(list.GetCount(), 1);
    MeasNumbRegion taken;
    ASSERT_TRUE(list.GetRegion(0, &taken));
    // Any non-zero id will do here; the stored record must carry the same one.
    EXPECT_NE(taken.region, 0);
    const MeasNumbRegion stored(1);
    EXPECT_EQ(stored.region, taken.region);
    EXPECT_EQ(stored.startMeas, 5);
    const MeasNumbRegion untouched(0);
    EXPECT_EQ(untouched.region, 7);
    EXPECT_EQ(untouched.startMeas, 1);
}

TEST_F(MeasNumbRegions, GetRegionRefusesOutsideTheListAndRegionsNotInUse)
{
    ASSERT_TRUE(MakeRegion(1, 5, 1).Save(0));
    // An id alone does not put a region in use. This one has no measures, so it is loaded and
    // counted but GetRegion refuses it. A loop up to GetCount must therefore check each result.
    MeasNumbRegion unused;
    unused.region = 3;
    ASSERT_TRUE(unused.Save(1));
    MeasNumbRegionList list(0, true);
    ASSERT_EQ(list.GetCount(), 2);
    MeasNumbRegion r;
    EXPECT_TRUE(list.GetRegion(0, &r));
    EXPECT_FALSE(list.GetRegion(1, &r));
    EXPECT_FALSE(list.GetRegion(2, &r));
    EXPECT_FALSE(list.GetRegion(-1, &r));
    EXPECT_FALSE(list.GetRegion(0, nullptr));
}

// ---- The editor --------------------------------------------------------------------------

TEST(MeasNumbRegionEditor, EditsRefuseBadIndexes)
{
    MeasNumbRegionListEditor editor;
    const MeasNumbRegion a = MakeRegion(1, 5, 1);
    const MeasNumbRegion b = MakeRegion(5, 9, 2);
    EXPECT_FALSE(editor.SetRegion(0, a));
    // Insertion accepts positions from 0 up to the count, so in an empty list 1 is already too
    // far.
    EXPECT_FALSE(editor.InsertRegion(1, a));
    EXPECT_FALSE(editor.InsertRegion(-1, a));
    EXPECT_TRUE(editor.AppendRegion(b));
    EXPECT_TRUE(editor.InsertRegion(0, a));
    // With two regions, position 2 is the end and works as an append. SetRegion needs an existing
    // position and would refuse it.
    EXPECT_TRUE(editor.InsertRegion(2, a));
    EXPECT_EQ(editor.GetCount(), 3);
    EXPECT_TRUE(editor.SetRegion(2, b));
    EXPECT_FALSE(editor.SetRegion(3, b));
    EXPECT_FALSE(editor.SetRegion(-1, b));
    EXPECT_FALSE(editor.RemoveRegion(3));
    // The list is a, b, b at this point. Removing the middle one closes the gap and leaves ids 1
    // and 2.
    EXPECT_TRUE(editor.RemoveRegion(1));
    EXPECT_EQ(editor.GetCount(), 2);
    MeasNumbRegion r;
    ASSERT_TRUE(editor.GetRegion(0, &r));
    EXPECT_EQ(r.region, 1);
    ASSERT_TRUE(editor.GetRegion(1, &r));
    EXPECT_EQ(r.region, 2);
}

TEST(MeasNumbRegionEditor, SortOrdersByStartThenEndWithEmptyRegionsLast)
{
    MeasNumbRegionListEditor editor;
    // An end of 0 marks the region as not in use. Its start of 2 would place it before the region
    // at 10 if the sort looked at the start alone.
    MeasNumbRegion noEnd = MakeRegion(2, 0, 9);
    editor.AppendRegion(MakeRegion(10, 20, 1));
    editor.AppendRegion(noEnd);
    editor.AppendRegion(MakeRegion(1, 8, 2));
    editor.AppendRegion(MakeRegion(1, 5, 3));
    editor.SortRegions();
    // Ids 3 and 2 both start at measure 1, so their ends, 5 and 8, decide the order.
    const int16_t expectedIds[] = {3, 2, 1};
    for (int32_t i = 0; i < 3; ++i) {
        MeasNumbRegion r;
        ASSERT_TRUE(editor.GetRegion(i, &r));
        EXPECT_EQ(r.region, expectedIds[i]) << i;
    }
    MeasNumbRegion r;
    EXPECT_FALSE(editor.GetRegion(3, &r));  // the region without an end, last
}

// Apply stores the edited list from index 0 on, so the remaining regions move down by one: ids 2
// and 3 go to indexes 0 and 1. The appended region has no id and receives 1, which the removal has
// freed.
TEST_F(MeasNumbRegions, ApplyReplacesTheRegionsAndNumbersNewOnes)
{
    ASSERT_TRUE(MakeRegion(1, 5, 1).Save(0));
    ASSERT_TRUE(MakeRegion(5, 9, 2).Save(1));
    ASSERT_TRUE(MakeRegion(9, 30, 3).Save(2));
    MeasNumbRegionListEditor editor;
    ASSERT_EQ(editor.Load(0, true), 3);
    ASSERT_TRUE(editor.RemoveRegion(0));
    ASSERT_TRUE(editor.AppendRegion(MakeRegion(30, 40)));
    editor.Apply();
    int32_t stored = 0;
    // The condition does the stepping: each call moves index to the next stored region until none
    // is left.
    for (int32_t index = -1; NextMeasNumbRegion(index);)
        ++stored;
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(MeasNumbRegion(0).region, 2);
    EXPECT_EQ(MeasNumbRegion(1).region, 3);
    EXPECT_EQ(MeasNumbRegion(2).region, 1);  // the smallest free id
    EXPECT_EQ(MeasNumbRegion(2).startMeas, 30);
}

// Individual numbers belong to a region through its id, so removing region 3 must delete its
// numbers on every staff and of both kinds. The number of region 2 on measure 4 stays, although
// that measure is outside its range.
TEST_F(MeasNumbRegions, ApplyDeletesTheIndividualNumbersOfRemovedRegions)
{
    AddMeasures(6);
    ASSERT_TRUE(MakeRegion(1, 4, 2).Save(0));
    ASSERT_TRUE(MakeRegion(4, 30, 3).Save(1));
    // Measure 5: numbers of region 3 only; measure 4: of regions 3 and 2.
    struct Placed {
        uint16_t staff;
        uint16_t measure;
        int16_t region;
        int16_t kind;
    };
    const Placed placed[] = {{1, 5, 3, 0}, {2, 5, 3, 1}, {1, 4, 3, 0}, {1, 4, 2, 0}, {3, 4, 3, 0}};
    for (const Placed& p : placed) {
        MeasNumbIndivPos pos;
        pos.x1add = 10;
        ASSERT_TRUE(pos.SavePartAware(p.staff, p.measure, p.region, p.kind, false, kLinkGroupAll));
    }
    MeasSpecListMgr* measures = GetDocumentList().GetMeasSpecListMgr();
    // The flag marks a measure as having individual numbers. It is set by hand so that Apply has
    // something to clear. The loaded record is changed and saved whole, which keeps its other flag
    // bits.
    for (const uint16_t m : {4, 5}) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(m));
        spec.record.auxflag = uint16_t(spec.record.auxflag | kAuxflagHasIndivMeasNumbers);
        ASSERT_TRUE(measures->SaveMeasure(m, spec.record, false));
    }

    MeasNumbRegionListEditor editor;
    ASSERT_EQ(editor.Load(0, true), 2);
    ASSERT_TRUE(editor.RemoveRegion(1));  // region id 3
    editor.Apply();

    // Measure 5 had numbers of region 3 only, so it loses both and its flag must go as well.
    // Measure 4 still has one, so its flag must stay.
    EXPECT_FALSE(MeasureHasIndivPos(5));
    EXPECT_TRUE(MeasureHasIndivPos(4));
    MeasNumbIndivPos pos;
    // Find answers the position of the number found, here 0, and -1 when there is none.
    EXPECT_EQ(pos.Find(1, 4, 2, 0), 0);
    EXPECT_EQ(pos.Find(1, 4, 3, 0), -1);
    EXPECT_EQ(pos.Find(3, 4, 3, 0), -1);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(5));
    EXPECT_EQ(spec.record.auxflag & kAuxflagHasIndivMeasNumbers, 0);
    ASSERT_TRUE(spec.Load(4));
    EXPECT_NE(spec.record.auxflag & kAuxflagHasIndivMeasNumbers, 0);
}

// With the older layout, removing a region deletes its regular numbers but leaves those for
// multimeasure rests. The current layout removes both kinds.
TEST_F(MeasNumbRegions, OlderLayoutApplyDeletesOnlyRegularNumbers)
{
    AddMeasures(3);
    MeasNumbRegion_Pre2010 a;
    a.startMeas = 1;
    a.endMeas = 30;
    a.region = 3;
    ASSERT_TRUE(a.Save(0));
    // One number of each kind is stored at the same staff, measure and region, so only the kind
    // can make the difference.
    for (const int16_t kind : {kIndivPosRegular, kIndivPosMmRest}) {
        MeasNumbIndivPos pos;
        ASSERT_TRUE(pos.SavePartAware(1, 2, 3, kind, false, kLinkGroupAll));
    }
    MeasNumbRegionListEditor_Pre2010 editor;
    ASSERT_EQ(editor.Load(0, true), 1);
    ASSERT_TRUE(editor.RemoveRegion(0));
    editor.Apply();
    MeasNumbRegion_Pre2010 gone;
    EXPECT_FALSE(gone.Load(0));
    MeasNumbIndivPos pos;
    EXPECT_EQ(pos.Find(1, 2, 3, kIndivPosRegular), -1);
    EXPECT_EQ(pos.Find(1, 2, 3, kIndivPosMmRest), 0);
}

TEST_F(MeasNumbRegions, OlderLayoutListNumbersAndSortsLikeTheCurrentOne)
{
    // The regions are stored in reverse order, 10 to 15 and then 5 to 10, both without an id.
    for (int32_t i = 0; i < 2; ++i) {
        MeasNumbRegion_Pre2010 r;
        r.startMeas = int16_t(10 - 5 * i);
        r.endMeas = int16_t(15 - 5 * i);
        ASSERT_TRUE(r.Save(i));
    }
    MeasNumbRegionListEditor_Pre2010 editor;
    ASSERT_EQ(editor.Load(0, true), 2);
    EXPECT_EQ(MeasNumbRegion_Pre2010(0).region, 1);
    EXPECT_EQ(MeasNumbRegion_Pre2010(1).region, 2);
    // Ids are given at loading, in stored order, and move with their regions. The region starting
    // at 5 therefore comes first with id 2.
    editor.SortRegions();
    MeasNumbRegion_Pre2010 first;
    ASSERT_TRUE(editor.GetRegion(0, &first));
    EXPECT_EQ(first.startMeas, 5);
    EXPECT_EQ(first.region, 2);
}

// ---- Displayed numbers ---------------------------------------------------------------------

TEST_F(MeasNumbRegions, DisplayedNumbersFollowTheRegionStyle)
{
    AddMeasures(30);
    struct Case {
        const char* what;
        int16_t base;
        char startChar;
        uint16_t flag;  // style bits
        int16_t offset;
        int measure;
        const char* expected;
    };
    // The count is the distance from the region's start plus the offset, and the from-one style
    // adds 1: measure 3 with offset 100 gives 2 + 100 + 1 = 103. The letter styles begin at 0, so
    // measure 27 has count 26 and gives AA. For measure 28 the repeated style doubles the second
    // letter. An offset of -7 gives -5 at measure 3, shown without its sign. Base 0 ignores the
    // offset.
    const Case cases[] = {
        {"decimal from one", 10, '0', kMeasNumbStyleFromOne, 0, 1, "1"},
        {"decimal from one, later", 10, '0', kMeasNumbStyleFromOne, 0, 12, "12"},
        {"decimal with offset", 10, '0', kMeasNumbStyleFromOne, 100, 3, "103"},
        {"decimal zero has no digits", 10, '0', 0, 0, 1, ""},
        {"bijective A", 26, 'A', kMeasNumbStyleBijective, 0, 1, "A"},
        {"bijective Z", 26, 'A', kMeasNumbStyleBijective, 0, 26, "Z"},
        {"bijective AA", 26, 'A', kMeasNumbStyleBijective, 0, 27, "AA"},
        {"repeated AA", 26, 'A', kMeasNumbStyleRepeated, 0, 27, "AA"},
        {"repeated BB", 26, 'A', kMeasNumbStyleRepeated, 0, 28, "BB"},
        {"negative count shown positive", 10, '0', 0, -7, 3, "5"},
        {"plain measure when base is 0", 0, '0', 0, 50, 4, "4"},
    };
    for (const Case& c : cases) {
        MeasNumbRegion r = MakeRegion(1, 0x7FFF, 1);
        r.base = c.base;
        r.startChar = c.startChar;
        // Assigned, not added: the default from-one bit would otherwise remain and turn the empty
        // text for zero into 1.
        r.flag = c.flag;
        r.offset = c.offset;
        char text[64];
        FormatMeasureNumberText(r, c.measure, text, sizeof text);
        EXPECT_STREQ(text, c.expected) << c.what;
    }
}

TEST_F(MeasNumbRegions, DisplayedNumbersCarryPrefixSuffixAndSkipUnnumberedMeasures)
{
    AddMeasures(6, 3);
    MeasNumbRegion r = MakeRegion(2, 20, 1);
    ASSERT_TRUE(r.SetPrefix("<"));
    ASSERT_TRUE(r.SetSuffix(">"));
    ASSERT_TRUE(r.Save(0));
    struct Case {
        int measure;
        bool displayed;
        const char* expected;
    };
    // Measure 3 is not numbered, so measure 4 is the second number of the region and 3 itself
    // shows its plain number after a #. Measure 1 lies before the region and gets no prefix or
    // suffix. With displayed false the region is ignored and measure 4 shows as 4.
    const Case cases[] = {
        {2, true, "<1>"}, {4, true, "<2>"}, {3, true, "#3"}, {1, true, "1"}, {4, false, "4"},
    };
    for (const Case& c : cases) {
        char text[32];
        const int length = FormatMeasureNumber(c.measure, text, sizeof text, c.displayed);
        EXPECT_STREQ(text, c.expected) << c.measure;
        EXPECT_EQ(length, int(std::strlen(c.expected))) << c.measure;
    }
}

TEST_F(MeasNumbRegions, DisplayedNumbersStayInsideSmallBuffers)
{
    AddMeasures(3);
    MeasNumbRegion r = MakeRegion(1, 20, 1);
    ASSERT_TRUE(r.SetPrefix("measure "));
    ASSERT_TRUE(r.Save(0));
    char text[6];
    // The filler lets the check on the last byte detect a write past the given size.
    std::memset(text, 'z', sizeof text);
    // The size counts the terminator: 5 bytes hold four characters and the ending 0. The result is
    // the length actually written, not the length the full text would have.
    EXPECT_EQ(FormatMeasureNumberText(r, 2, text, 5), 4);
    EXPECT_STREQ(text, "meas");
    EXPECT_EQ(text[5], 'z');
    EXPECT_EQ(FormatMeasureNumberText(r, 2, nullptr, 5), 0);
    EXPECT_EQ(FormatMeasureNumberText(r, 2, text, 0), 0);
}

TEST_F(MeasNumbRegions, TimeRegionsAreSkippedAndShowAPlaceholderWhenAsked)
{
    AddMeasures(3);
    MeasNumbRegion r = MakeRegion(1, 20, 1, kMeasNumbPassedOver);
    ASSERT_TRUE(r.Save(0));
    char text[32];
    // The flagged region is passed over here, so the measure shows its plain number.
    FormatMeasureNumber(2, text, sizeof text, true);
    EXPECT_STREQ(text, "2");
    // While the time map is being prepared no time can be asked for: the
    // region shows its placeholder.
    PlaybackPreparing = 1;
    FormatDisplayedMeasureNumber(2, text, sizeof text, true);
    // The global is reset before the check, so it does not stay set for later tests.
    PlaybackPreparing = 0;
    EXPECT_STREQ(text, ":");
}

}  // namespace measure_number_regions_test
