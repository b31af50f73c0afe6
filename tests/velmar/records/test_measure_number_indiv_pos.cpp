// Individually positioned measure numbers: groups of three incidences per
// staff measure, their search, walks and deletes, and the part-aware save
// that unlinks only what a part changed.
#include <gtest/gtest.h>

#include <cstring>

#include "records_fixture.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/records/measure_number_indiv_pos.h"

namespace measure_number_indiv_pos_test {

namespace {

constexpr uint16_t kStaff = 2;
constexpr uint16_t kMeasure = 6;
constexpr int16_t kRegion = 1;
constexpr uint16_t kPart = 1;

// Region and kind are left out on purpose: SavePartAware takes both as arguments and stores them
// with the group.
MeasNumbIndivPos MakePos(int16_t x1, int16_t add2, int16_t x2, uint16_t flag = 0)
{
    MeasNumbIndivPos p;
    p.x1add = x1;
    p.add2 = add2;
    p.x2add = x2;
    p.flag = flag;
    return p;
}

// The part's stored mask of group 0, as fifteen words.
struct MaskWords {
    // Three detail blocks of five words each make up one group. Word 0 is the region, words 1 to 3
    // hold the position and word 4 the flags. A set bit in a mask marks data that the part no
    // longer shares with the score.
    uint16_t w[15];
};

// Reads the mask straight from the record manager, so a test can see which bits were unlinked and
// not just the values that result. The first incidence of a group is three times its index, so
// group 2 would start at 6. Without a partial-sharing manager the mask stays all zero, which reads
// as fully linked.
MaskWords LoadMask(uint16_t part, uint16_t staff, uint16_t measure, int16_t group)
{
    MaskWords mask{};
    auto* mgr = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kMeasNumbIndivPosTag));
    DETAILBLOCK blocks[3] = {};
    if (mgr)
        mgr->LoadUnlinkMasks(staff, measure, int16_t(part), int16_t(group * 3), 3, blocks, nullptr);
    std::memcpy(mask.w, blocks, sizeof mask.w);
    return mask;
}

// Reads a number as the given part sees it, with 0 for the score. Find works for the current part,
// so the global is switched for the call and put back afterwards. A missing group gives zeroed
// fields.
MeasNumbIndivPos LoadAs(uint16_t part, int16_t region, int16_t kind)
{
    const uint16_t saved = CurrentPartID;
    CurrentPartID = part;
    MeasNumbIndivPos p;
    p.Find(kStaff, kMeasure, region, kind);
    CurrentPartID = saved;
    return p;
}

class MeasNumbIndivPositions : public records_fixture::HookedDocumentTest {};

}  // namespace

TEST(MeasNumbIndivPosMasks, LinkAndComplementMasksFollowTheLinkGroup)
{
    struct Case {
        bool allLinked;
        int32_t group;
        uint16_t link[5];        // words 0-4; the rest are always 0
        uint16_t complement[5];  // words 0-4; the rest are always 0xFFFF
    };
    // Without the all-linked flag, the complement is the bitwise opposite of the link mask. For
    // visibility, word 4 is 3 in one and 0xFFFC in the other. All-linked empties the link mask but
    // leaves the complement as it is, because MakeComplementMask takes nothing but the group.
    const Case cases[] = {
        {true, kLinkGroupAll, {0, 0, 0, 0, 0}, {0xFFFF, 0, 0, 0, 0xFFFC}},
        {false, kLinkGroupAll, {0, 0xFFFF, 0xFFFF, 0xFFFF, 3}, {0xFFFF, 0, 0, 0, 0xFFFC}},
        {false, kLinkGroupVisibility, {0, 0, 0, 0, 3}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFC}},
        {false, kLinkGroupPosition, {0, 0xFFFF, 0xFFFF, 0xFFFF, 0}, {0xFFFF, 0, 0, 0, 0xFFFF}},
    };
    for (const Case& c : cases) {
        MeasNumbIndivPos link;
        MeasNumbIndivPos complement;
        MeasNumbIndivPos::MakeLinkMask(&link, c.allLinked, c.group);
        MeasNumbIndivPos::MakeComplementMask(&complement, c.group);
        uint16_t words[15];
        std::memcpy(words, &link, sizeof words);
        for (int w = 0; w < 15; ++w)
            EXPECT_EQ(words[w], w < 5 ? c.link[w] : 0) << "link word " << w << " group " << c.group;
        std::memcpy(words, &complement, sizeof words);
        for (int w = 0; w < 15; ++w)
            EXPECT_EQ(words[w], w < 5 ? c.complement[w] : 0xFFFF) << "complement word " << w << " group " << c.group;
    }
    MeasNumbIndivPos::MakeLinkMask(nullptr, false, 0);  // a null mask is ignored
}

TEST_F(MeasNumbIndivPositions, GroupsAreFoundByRegionAndKind)
{
    ASSERT_TRUE(MakePos(1, 0, 0).SavePartAware(kStaff, kMeasure, kRegion, kIndivPosRegular, false, 0));
    ASSERT_TRUE(MakePos(2, 0, 0).SavePartAware(kStaff, kMeasure, kRegion, kIndivPosMmRest, false, 0));
    ASSERT_TRUE(MakePos(3, 0, 0).SavePartAware(kStaff, kMeasure, 4, kIndivPosRegular, false, 0));
    // Each saved number takes three incidences, so three groups make nine.
    EXPECT_EQ(CountDetailIncidents(kMeasNumbIndivPosTag, kStaff, kMeasure), 9);
    struct Case {
        int16_t region;
        int16_t kind;
        int16_t group;
        int16_t x1add;
    };
    // Group indexes follow the order of saving. Region and kind must both match: region 4 has a
    // regular number, but asking for its multimeasure-rest number gives -1 and zeroed fields.
    const Case cases[] = {{kRegion, 0, 0, 1}, {kRegion, 1, 1, 2}, {4, 0, 2, 3}, {4, 1, -1, 0}, {9, 0, -1, 0}};
    for (const Case& c : cases) {
        MeasNumbIndivPos p;
        EXPECT_EQ(p.Find(kStaff, kMeasure, c.region, c.kind), c.group) << c.region << "/" << c.kind;
        EXPECT_EQ(p.x1add, c.x1add) << c.region << "/" << c.kind;
        const MeasNumbIndivPos constructed(kStaff, kMeasure, c.region, c.kind);
        EXPECT_EQ(constructed.x1add, c.x1add);
    }
    // Saving an existing number again stores over its group.
    ASSERT_TRUE(MakePos(7, 0, 0).SavePartAware(kStaff, kMeasure, kRegion, kIndivPosMmRest, false, 0));
    // The count stays at nine because a save first looks for a group with the same region and
    // kind. A second group with that key would leave the old values to be found first.
    EXPECT_EQ(CountDetailIncidents(kMeasNumbIndivPosTag, kStaff, kMeasure), 9);
    EXPECT_EQ(MeasNumbIndivPos(kStaff, kMeasure, kRegion, kIndivPosMmRest).x1add, 7);
}

TEST_F(MeasNumbIndivPositions, FindClearsAllButTheReservedTailWhenNothingMatches)
{
    // The fields start out nonzero, so the zeros checked below must have been written by the
    // failed search.
    MeasNumbIndivPos p = MakePos(1, 2, 3, 0xFF);
    p.region = 5;
    p.reserved[3] = 0x1234;
    EXPECT_EQ(p.Find(kStaff, kMeasure, kRegion, 0), -1);
    EXPECT_EQ(p.region, 0);
    EXPECT_EQ(p.x1add, 0);
    EXPECT_EQ(p.flag, 0);
    EXPECT_EQ(p.encl.flag, 0);
    // The reserved words keep what the caller had in them, so an object that is reused after a
    // failed Find is not completely blank.
    EXPECT_EQ(p.reserved[3], 0x1234);
}

TEST_F(MeasNumbIndivPositions, DeleteRemovesOneGroupAndLaterGroupsMoveDown)
{
    ASSERT_TRUE(MakePos(1, 0, 0).SavePartAware(kStaff, kMeasure, kRegion, kIndivPosRegular, false, 0));
    ASSERT_TRUE(MakePos(2, 0, 0).SavePartAware(kStaff, kMeasure, kRegion, kIndivPosMmRest, false, 0));
    EXPECT_EQ(MeasNumbIndivPos(kStaff, kMeasure, kRegion, 1).x1add, 2);
    MeasNumbIndivPos p;
    EXPECT_EQ(p.Find(kStaff, kMeasure, kRegion, 1), 1);
    ASSERT_TRUE(DeleteMeasNumbIndivPos(kStaff, kMeasure, kRegion, 0));
    EXPECT_EQ(CountDetailIncidents(kMeasNumbIndivPosTag, kStaff, kMeasure), 3);
    // The rest number was group 1 before the delete and is group 0 now. A group index held across
    // a delete therefore no longer fits and has to be looked up again.
    EXPECT_EQ(p.Find(kStaff, kMeasure, kRegion, 1), 0);
    // Deleting a number that is already gone reports false, and the group that moved into its
    // place is left alone.
    EXPECT_FALSE(DeleteMeasNumbIndivPos(kStaff, kMeasure, kRegion, 0));
    EXPECT_TRUE(MeasureHasIndivPos(kMeasure));
    ASSERT_TRUE(DeleteMeasNumbIndivPos(kStaff, kMeasure, kRegion, 1));
    EXPECT_FALSE(MeasureHasIndivPos(kMeasure));
}

TEST_F(MeasNumbIndivPositions, MeasureHasIndivPosLooksAtEveryStaff)
{
    EXPECT_FALSE(MeasureHasIndivPos(kMeasure));
    EXPECT_FALSE(MeasureHasIndivPos(0));
    // The number is placed on staff 5, not on the staff used elsewhere, so the measure can be
    // reported only if the search is not tied to one staff. The neighbouring measures must stay
    // unaffected.
    ASSERT_TRUE(MakePos(1, 0, 0).SavePartAware(5, kMeasure, kRegion, 0, false, 0));
    EXPECT_TRUE(MeasureHasIndivPos(kMeasure));
    EXPECT_FALSE(MeasureHasIndivPos(kMeasure + 1));
    EXPECT_FALSE(MeasureHasIndivPos(kMeasure - 1));
    ASSERT_TRUE(DeleteAllMeasNumbIndivPos(5, kMeasure));
    EXPECT_FALSE(MeasureHasIndivPos(kMeasure));
}

TEST_F(MeasNumbIndivPositions, WalksVisitEveryGroupInKeyOrder)
{
    struct Placed {
        uint16_t staff;
        uint16_t measure;
        int16_t region;
        int16_t kind;
    };
    // The entries are listed in the order the walk should return them, by staff, then measure,
    // then group, so the loop can use its counter as the index.
    const Placed placed[] = {{1, 3, 1, 0}, {1, 3, 1, 1}, {1, 3, 2, 0}, {1, 4, 1, 0}, {2, 1, 5, 1}};
    for (const Placed& p : placed)
        ASSERT_TRUE(MakePos(1, 0, 0).SavePartAware(p.staff, p.measure, p.region, p.kind, false, 0));

    // These variables are both the walk's position and its output. Each call moves on from the
    // values left by the last one, so the loop must not change them in between.
    uint16_t staff = 0;
    uint16_t measure = 0;
    int16_t group = 0;
    int16_t region = 0;
    int16_t kind = 0;
    int32_t seen = 0;
    // Group indexes start again at 0 for each staff and measure: three groups on staff 1 in
    // measure 3, then one in each of the two later places.
    const int16_t expectedGroups[] = {0, 1, 2, 0, 0};
    while (NextMeasNumbIndivPos(staff, measure, group, region, kind)) {
        // This stops the test before it reads past the five expected entries if the walk returns
        // too many or fails to end.
        ASSERT_LT(seen, 5);
        EXPECT_EQ(staff, placed[seen].staff) << seen;
        EXPECT_EQ(measure, placed[seen].measure) << seen;
        EXPECT_EQ(region, placed[seen].region) << seen;
        EXPECT_EQ(kind, placed[seen].kind) << seen;
        EXPECT_EQ(group, expectedGroups[seen]) << seen;
        ++seen;
    }
    EXPECT_EQ(seen, 5);

    // The walk within one measure steps forward before it reads, so it has to start at -1 to
    // include group 0.
    group = -1;
    int32_t inMeasure = 0;
    while (NextMeasNumbIndivPosInMeasure(1, 3, group, region, kind)) {
        EXPECT_EQ(group, inMeasure);
        ++inMeasure;
    }
    EXPECT_EQ(inMeasure, 3);
    group = -1;
    EXPECT_FALSE(NextMeasNumbIndivPosInMeasure(9, 9, group, region, kind));
    // A start below -1 is refused outright; it is not stepped up towards group 0.
    group = -4;
    EXPECT_FALSE(NextMeasNumbIndivPosInMeasure(1, 3, group, region, kind));
}

TEST_F(MeasNumbIndivPositions, CopyAndMoveTakeEveryGroupOfTheStaffMeasure)
{
    ASSERT_TRUE(MakePos(4, 0, 0).SavePartAware(kStaff, kMeasure, kRegion, 0, false, 0));
    ASSERT_TRUE(CopyMeasNumbIndivPos(kStaff, kMeasure, kStaff, kMeasure + 1));
    EXPECT_EQ(MeasNumbIndivPos(kStaff, kMeasure + 1, kRegion, 0).x1add, 4);
    ASSERT_TRUE(MoveMeasNumbIndivPos(kStaff, kMeasure, kStaff + 1, kMeasure));
    EXPECT_FALSE(MeasNumbIndivPos::Exists(kStaff, kMeasure));
    EXPECT_EQ(MeasNumbIndivPos(kStaff + 1, kMeasure, kRegion, 0).x1add, 4);
    ASSERT_TRUE(MakePos(9, 0, 0).SavePartAware(kStaff, kMeasure, 3, 0, false, 0));
    // Replacing drops what the target held before. Staff 3 had region 1 from the move above, and
    // afterwards it has region 3 alone, as group 0.
    ASSERT_TRUE(ReplaceMeasNumbIndivPos(kStaff, kMeasure, kStaff + 1, kMeasure));
    MeasNumbIndivPos p;
    EXPECT_EQ(p.Find(kStaff + 1, kMeasure, kRegion, 0), -1);
    EXPECT_EQ(p.Find(kStaff + 1, kMeasure, 3, 0), 0);
    // The source is the copy made in the following measure, so region 1 comes back and region 3 is
    // dropped in turn.
    ASSERT_TRUE(MoveMeasNumbIndivPosReplacing(kStaff, kMeasure + 1, kStaff + 1, kMeasure));
    EXPECT_EQ(p.Find(kStaff + 1, kMeasure, kRegion, 0), 0);
    EXPECT_EQ(p.Find(kStaff + 1, kMeasure, 3, 0), -1);
}

// ---- Part-aware saves ----------------------------------------------------------------------

TEST_F(MeasNumbIndivPositions, MovingANumberInAPartUnlinksOnlyItsPositionThere)
{
    ASSERT_TRUE(MakePos(10, 20, 30).SavePartAware(kStaff, kMeasure, kRegion, 0, false, 0));
    CurrentPartID = kPart;
    // Only the first of the three values differs from the score, 15 against 10, yet all three
    // position words are unlinked below, because the position is linked or unlinked as a whole.
    // The flags word stays shared, and part 2 still reads 10.
    ASSERT_TRUE(MakePos(15, 20, 30).SavePartAware(kStaff, kMeasure, kRegion, 0, false, 0));

    const MaskWords mask = LoadMask(kPart, kStaff, kMeasure, 0);
    EXPECT_EQ(mask.w[1], 0xFFFF);
    EXPECT_EQ(mask.w[2], 0xFFFF);
    EXPECT_EQ(mask.w[3], 0xFFFF);
    EXPECT_EQ(mask.w[4], 0);
    EXPECT_EQ(LoadAs(kPart, kRegion, 0).x1add, 15);
    EXPECT_EQ(LoadAs(0, kRegion, 0).x1add, 10);
    EXPECT_EQ(LoadAs(2, kRegion, 0).x1add, 10);
    // The position is unlinked, the visibility still linked.
    EXPECT_EQ(MeasNumbIndivPos::CompareWithParts(kStaff, kMeasure, kRegion, 0), kLinkStateMixed);
    // The position was unlinked by the earlier save. Changing both visibility bits unlinks the
    // rest, which takes the state from mixed to unlinked.
    ASSERT_TRUE(MakePos(15, 20, 30, kIndivPosHidden | kIndivPosForced)
                    .SavePartAware(kStaff, kMeasure, kRegion, 0, false, 0));
    EXPECT_EQ(MeasNumbIndivPos::CompareWithParts(kStaff, kMeasure, kRegion, 0), kLinkStateUnlinked);
}

TEST_F(MeasNumbIndivPositions, VisibilityBitsUnlinkOneByOne)
{
    struct Case {
        uint16_t newFlag;
        uint16_t maskFlag;
    };
    // Each flag has its own bit in the mask, so hiding a number in a part leaves the forced bit
    // shared with the score. The last case saves unchanged values and must unlink nothing.
    const Case cases[] = {{kIndivPosHidden, kIndivPosHidden}, {kIndivPosForced, kIndivPosForced},
                          {kIndivPosHidden | kIndivPosForced, 3}, {0, 0}};
    for (const Case& c : cases) {
        // Each case needs a document without the mask left by the one before. The part is set back
        // to 0 as well, so that the first save goes to the score.
        GetDocumentList().ClearDocument(kDocument);
        CurrentPartID = 0;
        ASSERT_TRUE(MakePos(10, 20, 30).SavePartAware(kStaff, kMeasure, kRegion, 0, false, 0));
        CurrentPartID = kPart;
        ASSERT_TRUE(MakePos(10, 20, 30, c.newFlag).SavePartAware(kStaff, kMeasure, kRegion, 0, false, 0));
        const MaskWords mask = LoadMask(kPart, kStaff, kMeasure, 0);
        EXPECT_EQ(mask.w[4], c.maskFlag) << c.newFlag;
        EXPECT_EQ(mask.w[1], 0) << c.newFlag;
        EXPECT_EQ(LoadAs(kPart, kRegion, 0).flag & 3, c.newFlag) << c.newFlag;
        EXPECT_EQ(LoadAs(0, kRegion, 0).flag & 3, 0) << c.newFlag;
    }
}

TEST_F(MeasNumbIndivPositions, ToPartsFlagStoresWithoutUnlinking)
{
    ASSERT_TRUE(MakePos(10, 20, 30).SavePartAware(kStaff, kMeasure, kRegion, 0, false, 0));
    CurrentPartID = kPart;
    // Passing true for the fifth argument sends the change to the shared data even though a part
    // is current. The score then reads 50 as well, the mask stays empty and the two remain linked.
    ASSERT_TRUE(MakePos(50, 20, 30).SavePartAware(kStaff, kMeasure, kRegion, 0, true, 0));
    EXPECT_EQ(LoadMask(kPart, kStaff, kMeasure, 0).w[1], 0);
    EXPECT_EQ(LoadAs(0, kRegion, 0).x1add, 50);
    EXPECT_EQ(MeasNumbIndivPos::CompareWithParts(kStaff, kMeasure, kRegion, 0), kLinkStateLinked);
}

TEST_F(MeasNumbIndivPositions, NewNumberInAPartIsCreatedLinkedThenUnlinkedWhereSet)
{
    CurrentPartID = kPart;
    MeasNumbIndivPos p = MakePos(12, 0, 0, kIndivPosHidden);
    // The group has to exist in the score before a part can differ from it. It is created there
    // with its region and kind but a zero position and no hidden bit, and the part's 12 and its
    // hidden flag are then kept as differences.
    ASSERT_TRUE(p.SavePartAware(kStaff, kMeasure, 3, kIndivPosMmRest, false, 0));
    EXPECT_EQ(CountDetailIncidents(kMeasNumbIndivPosTag, kStaff, kMeasure), 3);
    const MeasNumbIndivPos inPart = LoadAs(kPart, 3, kIndivPosMmRest);
    EXPECT_EQ(inPart.x1add, 12);
    EXPECT_EQ(inPart.region, 3);
    EXPECT_EQ(inPart.GetKind(), kIndivPosMmRest);
    const MeasNumbIndivPos inScore = LoadAs(0, 3, kIndivPosMmRest);
    EXPECT_EQ(inScore.x1add, 0);
    EXPECT_EQ(inScore.flag & kIndivPosHidden, 0);
    EXPECT_EQ(inScore.GetKind(), kIndivPosMmRest);
}

TEST_F(MeasNumbIndivPositions, CompareWithPartsOfAMissingGroupIsLinked)
{
    // With no group there is nothing that could differ, so the answer is linked and not an error.
    // The same holds at the end for a region that has a regular number but no rest number.
    EXPECT_EQ(MeasNumbIndivPos::CompareWithParts(kStaff, kMeasure, kRegion, 0), kLinkStateLinked);
    ASSERT_TRUE(MakePos(1, 0, 0).SavePartAware(kStaff, kMeasure, kRegion, 0, false, 0));
    EXPECT_EQ(MeasNumbIndivPos::CompareWithParts(kStaff, kMeasure, kRegion, 0), kLinkStateLinked);
    EXPECT_EQ(MeasNumbIndivPos::CompareWithParts(kStaff, kMeasure, kRegion, 1), kLinkStateLinked);
}

TEST_F(MeasNumbIndivPositions, LoadGroupNeedsAllThreeIncidences)
{
    DETAILBLOCK two[2] = {};
    // The first block carries a matching region, so only the missing third incidence can make the
    // load, the search and the walk pass over it.
    two[0].words[0] = kRegion;
    ASSERT_GE(CreateDetailRecords(kMeasNumbIndivPosTag, kStaff, kMeasure, 2, two), 0);
    MeasNumbIndivPos p;
    int16_t total = 0;
    EXPECT_FALSE(p.LoadGroup(kStaff, kMeasure, 0, &total));
    // The total is filled in even when the load fails, so a caller can tell an incomplete group
    // from an empty key.
    EXPECT_EQ(total, 2);
    EXPECT_EQ(p.Find(kStaff, kMeasure, kRegion, 0), -1);
    EXPECT_FALSE(p.LoadGroup(kStaff, kMeasure, -1, &total));
    uint16_t staff = 0;
    uint16_t measure = 0;
    int16_t group = 0;
    int16_t region = 0;
    int16_t kind = 0;
    EXPECT_FALSE(NextMeasNumbIndivPos(staff, measure, group, region, kind));
}

}  // namespace measure_number_indiv_pos_test
