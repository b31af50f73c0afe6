/*
 * Checks how record keys and cursors step through the records of a document, forwards and
 * backwards. A test creates a few records, steps until the call returns false, and compares the
 * visited keys, in order, with a written list. A key carries just its position and looks up the
 * current document and part at each step, while a cursor keeps the manager and part it was made
 * with until it is reset. The tests steer this through the globals CurrentDocumentNumber and
 * CurrentPartID, so the point at which these are set, relative to creating records, keys and
 * cursors, is part of what is tested.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "velmar/db/record_access.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_cursors.h"

namespace record_cursors_test {

namespace {

constexpr uint16_t kTag = 20;          // a shared other tag
constexpr uint16_t kOwnListTag = 159;  // an other tag each part keeps for itself
constexpr uint16_t kEntryTag = 1009;   // a shared detail tag

using OtherHit = std::tuple<uint16_t, uint16_t, int16_t>;             // tag, cmper, incident
using DetailHit = std::tuple<uint16_t, uint16_t, uint16_t, int16_t>;  // tag, cmp1, cmp2, incident

// Reduces a key to the fields that make up its position. The part is left out, so a test that
// cares about it must check partId itself.
OtherHit Hit(const OtherRecKey& key)
{
    return {key.tag, key.cmp1, key.incident};
}

DetailHit Hit(const DetailRecKey& key)
{
    return {key.tag, key.cmp1, key.cmp2, key.incident};
}

// The records go into the document and part that are current at the call, so set CurrentPartID
// first. Repeated calls for one cmper give incidents 0, 1, 2 and so on, which the expected lists
// rely on.
void AddOthers(uint16_t tag, uint16_t cmper, int count)
{
    for (int i = 0; i < count; ++i)
        CreateOtherRecord(tag, cmper, nullptr);
}

void AddDetails(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int count)
{
    for (int i = 0; i < count; ++i)
        CreateDetailRecord(tag, cmp1, cmp2, nullptr);
}

using KeySteps = RecordAccessDocument;

}  // namespace

TEST_F(KeySteps, WalksOverAnEmptyDocumentFindNothing)
{
    OtherRecKey other;
    EXPECT_FALSE(other.NextRecord());
    OtherRecKey backward;
    EXPECT_FALSE(backward.PreviousRecord());
    DetailRecKey detail;
    EXPECT_FALSE(detail.NextRecord());
    DetailRecKey three;
    EXPECT_FALSE(three.NextOfThreeTags(0, 0));
}

// With document number 0 there is nothing to step through. The whole key is compared byte by byte,
// so even writing the requested tag or cmper into it before failing would show. Incident 33 makes
// the first key differ from an empty one, so a reset would show too.
TEST_F(KeySteps, WithoutDocumentAStepLeavesTheKeyAsItWas)
{
    AddOthers(kTag, 5, 2);
    CurrentDocumentNumber = 0;
    OtherRecKey key;
    key.incident = 33;
    const OtherRecKey before = key;
    EXPECT_FALSE(key.NextFor(kTag, 5));
    EXPECT_EQ(std::memcmp(&key, &before, sizeof(key)), 0);
    DetailRecKey detail;
    const DetailRecKey detailBefore = detail;
    EXPECT_FALSE(detail.PreviousForEntry(kEntryTag, 2));
    EXPECT_EQ(std::memcmp(&detail, &detailBefore, sizeof(detail)), 0);
}

// Cmpers 4 and 6 are there as neighbours: a walk that ran past the end of 5, or started too early,
// would pick them up.
TEST_F(KeySteps, CmperFilterVisitsOneCmper)
{
    AddOthers(kTag, 4, 1);
    AddOthers(kTag, 5, 3);
    AddOthers(kTag, 6, 1);
    OtherRecKey key;
    std::vector<OtherHit> hits;
    while (key.NextFor(kTag, 5))
        hits.push_back(Hit(key));
    EXPECT_EQ(hits, (std::vector<OtherHit>{{kTag, 5, 0}, {kTag, 5, 1}, {kTag, 5, 2}}));

    OtherRecKey once;
    ASSERT_TRUE(once.NextFor(kTag, 5));
    // Moves the key behind every incident of cmper 5. Incidents 1 and 2 are still unvisited, yet
    // the next step finds nothing, which is how a caller skips the rest.
    once.incident = kIncidentAfterLast;  // done with this cmper
    EXPECT_FALSE(once.NextFor(kTag, 5));

    // With the cmper given, an empty key starts the backward walk at the end and lands on the last
    // incident, 2.
    OtherRecKey backward;
    ASSERT_TRUE(backward.PreviousFor(kTag, 5));
    EXPECT_EQ(Hit(backward), (OtherHit{kTag, 5, 2}));
}

TEST_F(KeySteps, WholeTagWalksGoBothWays)
{
    AddOthers(kTag, 4, 1);
    AddOthers(kTag, 9, 2);
    std::vector<OtherHit> forward;
    OtherRecKey key;
    while (key.Next(kTag))
        forward.push_back(Hit(key));
    EXPECT_EQ(forward, (std::vector<OtherHit>{{kTag, 4, 0}, {kTag, 9, 0}, {kTag, 9, 1}}));

    std::vector<OtherHit> backward;
    OtherRecKey back;
    // The backward walk over a whole tag is started from a key placed behind the last cmper and
    // its last incident, so the first step lands on (9, 1).
    back.tag = kTag;
    back.cmp1 = kCmperAfterLast;
    back.incident = kIncidentAfterLast;
    while (back.Previous(kTag))
        backward.push_back(Hit(back));
    EXPECT_EQ(backward, (std::vector<OtherHit>{{kTag, 9, 1}, {kTag, 9, 0}, {kTag, 4, 0}}));
}

TEST_F(KeySteps, RecordWalksCrossEveryUsedTag)
{
    // The higher tag is filled first on purpose: the walk must follow tag order, 20 before 30, and
    // not the order of creation. The detail records below do the same with 1020 and 1009.
    AddOthers(30, 2, 1);
    AddOthers(kTag, 7, 2);
    std::vector<OtherHit> forward;
    OtherRecKey key;
    while (key.NextRecord())
        forward.push_back(Hit(key));
    EXPECT_EQ(forward, (std::vector<OtherHit>{{kTag, 7, 0}, {kTag, 7, 1}, {30, 2, 0}}));

    std::vector<OtherHit> backward;
    OtherRecKey back;
    while (back.PreviousRecord())
        backward.push_back(Hit(back));
    EXPECT_EQ(backward, (std::vector<OtherHit>{{30, 2, 0}, {kTag, 7, 1}, {kTag, 7, 0}}));

    AddDetails(1020, 1, 1, 1);
    AddDetails(kEntryTag, 3, 4, 1);
    std::vector<DetailHit> details;
    DetailRecKey detail;
    while (detail.NextRecord())
        details.push_back(Hit(detail));
    EXPECT_EQ(details, (std::vector<DetailHit>{{kEntryTag, 3, 4, 0}, {1020, 1, 1, 0}}));
    std::vector<DetailHit> detailsBack;
    DetailRecKey detailBack;
    while (detailBack.PreviousRecord())
        detailsBack.push_back(Hit(detailBack));
    EXPECT_EQ(detailsBack, (std::vector<DetailHit>{{1020, 1, 1, 0}, {kEntryTag, 3, 4, 0}}));
}

TEST_F(KeySteps, EntryFilterVisitsOnlyThatEntrysPair)
{
    // An entry number is split into the pair, high 16 bits in cmp1 and low 16 bits in cmp2: entry
    // 2 becomes (0, 2) and 0x20000 becomes (2, 0). The two groups mirror each other, so swapped
    // words would find the wrong records. Each entry gets two.
    for (int32_t entry : {1, 2, 3, 0x10000, 0x20000, 0x30000}) {
        CreateEntryDetailRecord(kEntryTag, entry, nullptr);
        CreateEntryDetailRecord(kEntryTag, entry, nullptr);
    }
    DetailRecKey key;
    std::vector<DetailHit> hits;
    while (key.NextForEntry(kEntryTag, 2))
        hits.push_back(Hit(key));
    EXPECT_EQ(hits, (std::vector<DetailHit>{{kEntryTag, 0, 2, 0}, {kEntryTag, 0, 2, 1}}));

    DetailRecKey high;
    ASSERT_TRUE(high.NextForEntry(kEntryTag, 0x20000));
    EXPECT_EQ(Hit(high), (DetailHit{kEntryTag, 2, 0, 0}));

    DetailRecKey back;
    ASSERT_TRUE(back.PreviousForEntry(kEntryTag, 0x10000));
    EXPECT_EQ(Hit(back), (DetailHit{kEntryTag, 1, 0, 1}));

    DetailRecKey any;
    int count = 0;
    while (any.NextEntryDetail(kEntryTag))
        ++count;
    // Six entries with two records each.
    EXPECT_EQ(count, 12);
}

// A word of 0 in the filter matches any value: (1, 0) finds pairs (1, 1) and (1, 2), and (0, 2)
// finds (1, 2) and (2, 2). In the entry walks above, by contrast, a 0 is a real half of the entry
// number.
TEST_F(KeySteps, DetailFiltersMatchEachGivenWord)
{
    AddDetails(kEntryTag, 1, 1, 1);
    AddDetails(kEntryTag, 1, 2, 1);
    AddDetails(kEntryTag, 2, 2, 1);
    struct Case {
        uint16_t cmp1, cmp2;
        std::vector<DetailHit> hits;
    };
    const Case cases[] = {
        {1, 0, {{kEntryTag, 1, 1, 0}, {kEntryTag, 1, 2, 0}}},
        {0, 2, {{kEntryTag, 1, 2, 0}, {kEntryTag, 2, 2, 0}}},
        {2, 2, {{kEntryTag, 2, 2, 0}}},
    };
    for (const Case& c : cases) {
        DetailRecKey key;
        std::vector<DetailHit> hits;
        while (key.NextFor(kEntryTag, c.cmp1, c.cmp2))
            hits.push_back(Hit(key));
        EXPECT_EQ(hits, c.hits) << c.cmp1 << "/" << c.cmp2;
    }
    // An empty key starts a backward walk at (1, 0), before every pair of
    // cmp1 1; a caller walking back over them starts after the last one.
    DetailRecKey fromEmpty;
    EXPECT_FALSE(fromEmpty.PreviousForCmp1(kEntryTag, 1));
    DetailRecKey back;
    back.tag = kEntryTag;
    back.cmp1 = 1;
    back.cmp2 = kCmperAfterLast;
    back.incident = kIncidentAfterLast;
    ASSERT_TRUE(back.PreviousForCmp1(kEntryTag, 1));
    EXPECT_EQ(Hit(back), (DetailHit{kEntryTag, 1, 2, 0}));
}

// The tags are walked in the order 1097, 1095, 1096, not by number, and backwards in reverse. The
// first walk filters on cmp1 1 and so passes over pair (2, 1) of tag 1097; the unfiltered backward
// walk includes it.
TEST_F(KeySteps, ThreeTagWalkFollowsItsTagOrder)
{
    AddDetails(1095, 1, 1, 1);
    AddDetails(1096, 1, 1, 1);
    AddDetails(1097, 1, 1, 1);
    AddDetails(1097, 2, 1, 1);
    std::vector<DetailHit> forward;
    DetailRecKey key;
    while (key.NextOfThreeTags(1, 0))
        forward.push_back(Hit(key));
    EXPECT_EQ(forward, (std::vector<DetailHit>{{1097, 1, 1, 0}, {1095, 1, 1, 0}, {1096, 1, 1, 0}}));

    std::vector<DetailHit> backward;
    DetailRecKey back;
    while (back.PreviousOfThreeTags(0, 0))
        backward.push_back(Hit(back));
    EXPECT_EQ(backward,
              (std::vector<DetailHit>{{1096, 1, 1, 0}, {1095, 1, 1, 0}, {1097, 2, 1, 0}, {1097, 1, 1, 0}}));

    // Stands behind the last pair of 1096, the final tag in this order. Tag 1097 is higher and has
    // records, but it comes first, so the walk ends here.
    DetailRecKey last;
    last.tag = 1096;
    last.cmp1 = 1;
    last.cmp2 = 1;
    last.incident = kIncidentAfterLast;
    EXPECT_FALSE(last.NextOfThreeTags(0, 0));
    DetailRecKey other;
    other.tag = kEntryTag;
    other.incident = kIncidentAfterLast;
    EXPECT_FALSE(other.NextOfThreeTags(0, 0)) << "a key of another tag ends the walk";
}

// The records of this tag belong to part 1 alone. The second key is made while the score is
// current and still finds them, because the step goes by CurrentPartID at the time of the call and
// not by the key's partId.
TEST_F(KeySteps, StepsReadTheCurrentPartAtTheCall)
{
    CurrentPartID = 1;
    AddOthers(kOwnListTag, 3, 1);
    CurrentPartID = 0;
    OtherRecKey key;  // made in the score
    EXPECT_FALSE(key.Next(kOwnListTag));
    OtherRecKey again;
    CurrentPartID = 1;
    EXPECT_TRUE(again.Next(kOwnListTag));
    EXPECT_EQ(again.partId, 0) << "the key keeps the part it was made in";
}

TEST_F(KeySteps, CursorsWalkOneTagInTheirPart)
{
    AddOthers(kTag, 2, 2);
    AddOthers(kTag, 6, 1);
    // Starting before the first incident makes the first Next land on incident 0 instead of
    // skipping it.
    OtherRecCursor cursor(kTag, kIncidentBeforeFirst);
    ASSERT_NE(cursor.manager, nullptr);
    std::vector<OtherHit> hits;
    while (cursor.Next())
        hits.push_back(Hit(cursor.key));
    EXPECT_EQ(hits, (std::vector<OtherHit>{{kTag, 2, 0}, {kTag, 2, 1}, {kTag, 6, 0}}));

    // Made in part 1, the cursor keeps walking part 1's records.
    CurrentPartID = 1;
    AddOthers(kOwnListTag, 4, 1);
    OtherRecCursor own(kOwnListTag, kIncidentBeforeFirst);
    // Switching back to the score must not disturb the cursor, which was made in part 1. A key
    // would look in the score from here on.
    CurrentPartID = 0;
    EXPECT_TRUE(own.Next());
    EXPECT_EQ(Hit(own.key), (OtherHit{kOwnListTag, 4, 0}));
    // Reset binds the cursor to the new tag and to the part that is current now, the score, so it
    // returns the same manager that the first cursor got there.
    EXPECT_EQ(own.Reset(kTag), cursor.manager);
    EXPECT_EQ(own.partId, 0);
    EXPECT_EQ(own.key.tag, kTag);

    AddDetails(kEntryTag, 1, 5, 2);
    DetailRecCursor details(kEntryTag, kIncidentBeforeFirst);
    std::vector<DetailHit> detailHits;
    while (details.Next())
        detailHits.push_back(Hit(details.key));
    EXPECT_EQ(detailHits, (std::vector<DetailHit>{{kEntryTag, 1, 5, 0}, {kEntryTag, 1, 5, 1}}));
    EXPECT_NE(details.Reset(kEntryTag), nullptr);
}

// A cursor gets no manager in two cases: for a tag that has none even in an open document, and
// when no document is current. Next then returns false and Reset returns null, so a loop over such
// a cursor simply does not run.
TEST_F(KeySteps, CursorsWithoutManagerStepNowhere)
{
    OtherRecCursor measureSpecs(kMeasureSpecTag, kIncidentBeforeFirst);
    EXPECT_EQ(measureSpecs.manager, nullptr);
    EXPECT_FALSE(measureSpecs.Next());
    CurrentDocumentNumber = 0;
    OtherRecCursor none(kTag, kIncidentBeforeFirst);
    EXPECT_FALSE(none.Next());
    DetailRecCursor noDetails(kEntryTag, kIncidentBeforeFirst);
    EXPECT_EQ(noDetails.manager, nullptr);
    EXPECT_FALSE(noDetails.Next());
    EXPECT_EQ(noDetails.Reset(kEntryTag), nullptr);
}

}  // namespace record_cursors_test
