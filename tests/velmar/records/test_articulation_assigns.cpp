// Articulation assignments: two incidences per assignment, part-aware saves
// of the offsets and the hidden bit, walks through the document, link
// states, and the renumbering of the definitions they name.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "records_fixture.h"
#include "velmar/records/artic_assign_refs.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/db/record_access_other.h"

namespace articulation_assigns_test {

namespace {

// The first key is the high word and the second the low word: 2 * 0x10000 + 5.
constexpr int32_t kEntry = 0x00020005;  // pair (2, 5)
// Part 0 is the score, so this is the first number that means a real part.
constexpr int16_t kPart = 1;

ArticAssign MakeAssign(int16_t def, int16_t posadd = 0, int16_t noteadd = 0, uint16_t flags = 0)
{
    ArticAssign a;
    a.imrkdef = def;
    a.posadd = posadd;
    a.noteadd = noteadd;
    a.flags = flags;
    return a;
}

// An assignment seen as ten 16-bit words, 20 bytes. Word 0 goes with the definition, words 1 to 4
// with the offsets and word 5 with the flags, whose bit 0 is the hidden bit. A set bit in a mask
// means that the part has its own value there.
struct MaskWords {
    uint16_t w[10];
};

// The part's stored masks of one assignment (zero where none is stored).
MaskWords LoadMasks(int16_t part, int32_t entry, int16_t index)
{
    MaskWords mask{};
    // If the tag's manager is of another type, the cast gives null and the mask stays zero, which
    // reads as fully linked.
    auto* mgr = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kArticAssignTag));
    // One block for each of the two incidences of an assignment; together they supply the ten
    // words.
    DETAILBLOCK blocks[2] = {};
    if (mgr)
        mgr->LoadUnlinkMasks(EntryCmp1(entry), EntryCmp2(entry), part, ArticAssignIndexToIncident(index), 2, blocks,
                             nullptr);
    std::memcpy(mask.w, blocks, sizeof(mask.w));
    return mask;
}

// StoreAssigns works in the score whatever part is current, while DefsOf reads as the current part
// sees the entry.
class ArticulationAssigns : public records_fixture::HookedDocumentTest {
protected:
    // Stores assignments for the entry in the score; their indices in order.
    void StoreAssigns(int32_t entry, std::initializer_list<int16_t> defs)
    {
        const int16_t part = int16_t(CurrentPartID);
        // Created with the score current, the assignments begin without unlinked fields in any
        // part.
        CurrentPartID = 0;
        for (int16_t def : defs)
            ASSERT_GE(MakeAssign(def).Create(entry), 0);
        CurrentPartID = part;
    }

    std::vector<int16_t> DefsOf(int32_t entry)
    {
        // Indices run without gaps, as a deletion moves the later ones down, so the first missing
        // index ends the list.
        std::vector<int16_t> ids;
        for (int16_t index = 0; ArticAssignExists(entry, index); ++index)
            ids.push_back(ArticAssign(entry, index).imrkdef);
        return ids;
    }
};

}  // namespace

// ---- Masks and keys ---------------------------------------------------------------------

TEST(ArticAssignMasks, BuildersFollowTheLinkGroup)
{
    // Where the unlink mask is not empty, the compare mask is its bitwise complement. Visibility,
    // for example, unlinks 0x0001 in word 5 and compares 0xFFFE there.
    struct Case {
        bool empty;
        int32_t group;
        uint16_t unlink[10];
        uint16_t compare[10];
    };
    constexpr uint16_t F = 0xFFFF;
    // MakeCompareMask takes no empty flag, so the first two rows differ in the unlink mask only.
    // Word 0 is never unlinked in any row.
    const Case cases[] = {
        {true, kLinkGroupAll, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {F, 0, 0, 0, 0, 0xFFFE, F, F, F, F}},
        {false, kLinkGroupAll, {0, F, F, F, F, 1, 0, 0, 0, 0}, {F, 0, 0, 0, 0, 0xFFFE, F, F, F, F}},
        {false, kLinkGroupVisibility, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, {F, F, F, F, F, 0xFFFE, F, F, F, F}},
        {false, kLinkGroupPosition, {0, F, F, F, F, 0, 0, 0, 0, 0}, {F, 0, 0, 0, 0, F, F, F, F, F}},
    };
    for (const Case& c : cases) {
        // These two records hold mask bits in their fields, not values.
        ArticAssign unlink;
        ArticAssign compare;
        ArticAssign::MakeUnlinkMask(&unlink, c.empty, c.group);
        ArticAssign::MakeCompareMask(&compare, c.group);
        EXPECT_EQ(std::memcmp(&unlink, c.unlink, 20), 0) << "empty " << c.empty << " group " << c.group;
        EXPECT_EQ(std::memcmp(&compare, c.compare, 20), 0) << "group " << c.group;
    }
    ArticAssign::MakeUnlinkMask(nullptr, false, kLinkGroupAll);  // no crash
    ArticAssign::MakeCompareMask(nullptr, kLinkGroupAll);
}

TEST(ArticAssignKeys, IndexMapsToEveryOtherIncidentAndKeepsTheAppendBit)
{
    // Index 3 starts at incident 6. The value 0x8000 has to pass through unchanged, because
    // doubling it in 16 bits would give 0 and lose the append bit. -1 stays -1 as well.
    const std::pair<int16_t, int16_t> cases[] = {{0, 0}, {1, 2}, {3, 6}, {-1, -1}, {int16_t(0x8000), int16_t(0x8000)}};
    for (const auto& [index, incident] : cases)
        EXPECT_EQ(ArticAssignIndexToIncident(index), incident) << index;
}

// ---- Create, load, delete -------------------------------------------------------------------

TEST_F(ArticulationAssigns, CreatedAssignmentsTakeTwoIncidencesEachAndReportTheirCount)
{
    ArticAssign a = MakeAssign(4, 10, 20);
    // A value in a reserved word lets the memcmp below show that the whole record is stored, not
    // only the named fields.
    a.reserved[2] = 0x1234;
    // Create answers the index of the new assignment, not its incident: 0, 1, 2, although the
    // incidences begin at 0, 2 and 4.
    EXPECT_EQ(a.Create(kEntry), 0);
    EXPECT_EQ(MakeAssign(5).Create(kEntry), 1);
    EXPECT_EQ(MakeAssign(6).Create(kEntry), 2);
    EXPECT_EQ(CountEntryDetailIncidents(kArticAssignTag, kEntry), 6);

    ArticAssign loaded;
    int16_t count = 0;
    ASSERT_TRUE(loaded.Load(kEntry, 0, &count));
    // The count is in assignments: 6 incidences / 2 = 3.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::memcmp(&loaded, &a, sizeof(a)), 0);
    EXPECT_EQ(ArticAssign(kEntry, 2).imrkdef, 6);
    EXPECT_EQ(CountArticAssigns(kEntry), 3);
    EXPECT_TRUE(EntryHasArticAssigns(kEntry));
    EXPECT_TRUE(ArticAssignExists(kEntry, 2));
    EXPECT_FALSE(ArticAssignExists(kEntry, 3));
}

TEST_F(ArticulationAssigns, RefusedKeysStoreAndLoadNothing)
{
    EXPECT_EQ(MakeAssign(4).Create(0), -1);
    StoreAssigns(kEntry, {4});
    // Differs from the stored assignment in its definition, so a save that got through would show
    // when index 0 is read again.
    const ArticAssign edited = MakeAssign(9, 1, 1);
    EXPECT_FALSE(edited.SaveForPart(0, 0, false));
    EXPECT_FALSE(edited.SaveForPart(kEntry, -1, false));
    // The index mapping lets the append bit through, but a save needs an existing assignment and
    // refuses it.
    EXPECT_FALSE(edited.SaveForPart(kEntry, int16_t(0x8000), false));
    EXPECT_EQ(ArticAssign(kEntry, 0).imrkdef, 4);
    EXPECT_EQ(CountArticAssigns(kEntry), 1);
    EXPECT_FALSE(EntryHasArticAssigns(0));

    // Both start with nonzero values, so the checks show that a refused load clears the record and
    // the count.
    ArticAssign loaded = MakeAssign(3);
    int16_t count = 7;
    EXPECT_FALSE(loaded.Load(kEntry, -1, &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(loaded.imrkdef, 0);
    // Here the entry is valid and only the index is too high, so the count is the real 1, unlike
    // the 0 for index -1.
    EXPECT_FALSE(loaded.Load(kEntry, 1, &count)) << "past the last assignment";
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(DeleteArticAssign(kEntry, -1));
    EXPECT_EQ(CompareArticAssignWithParts(0, 0), kLinkStateNothingToCompare);
    EXPECT_EQ(CompareArticAssignWithParts(kEntry, -1), kLinkStateNothingToCompare);
    // Entry drawing asks through the record: entry 0 and an index with bit
    // 15 have no part data.
    EXPECT_EQ(ArticAssign::CompareWithPart(0, 0), kLinkStateNothingToCompare);
    EXPECT_EQ(ArticAssign::CompareWithPart(kEntry, int16_t(0x8000)), kLinkStateNothingToCompare);
}

TEST_F(ArticulationAssigns, DeletingOneAssignmentMovesTheLaterOnesDown)
{
    StoreAssigns(kEntry, {4, 5, 6});
    // Both incidences of index 1 go, which leaves 6 - 2 = 4, and definition 6 moves from index 2
    // to index 1.
    EXPECT_TRUE(DeleteArticAssign(kEntry, 1));
    EXPECT_EQ(DefsOf(kEntry), (std::vector<int16_t>{4, 6}));
    EXPECT_EQ(CountEntryDetailIncidents(kArticAssignTag, kEntry), 4);
    EXPECT_TRUE(DeleteAllArticAssigns(kEntry));
    EXPECT_FALSE(EntryHasArticAssigns(kEntry));
    EXPECT_EQ(CountArticAssigns(kEntry), 0);
}

// ---- Part-aware saves ------------------------------------------------------------------------

TEST_F(ArticulationAssigns, PartSaveUnlinksOnlyTheGroupsThatChange)
{
    const ArticAssign original = MakeAssign(4, 10, 20);
    struct Case {
        const char* what;
        ArticAssign edited;
        // The words the part must have unlinked after its save.
        MaskWords mask;
        ArticAssign score;  // the score's copy afterwards
    };
    constexpr uint16_t F = 0xFFFF;
    // The third offset is set by hand, as MakeAssign does not take it. It belongs to the same
    // group as the other two.
    ArticAssign lonoMoved = original;
    lonoMoved.lonoadd = 3;
    // A change to an offset or to the hidden bit stays in the part and unlinks its whole group, so
    // the score keeps the original. The definition and the other flag bits belong to no group:
    // they stay linked, and the part's save changes the score too.
    const Case cases[] = {
        {"noteadd", MakeAssign(4, 10, 25), {{0, F, F, F, F, 0, 0, 0, 0, 0}}, original},
        {"lonoadd", lonoMoved, {{0, F, F, F, F, 0, 0, 0, 0, 0}}, original},
        {"hidden", MakeAssign(4, 10, 20, kArticAssignHidden), {{0, 0, 0, 0, 0, 1, 0, 0, 0, 0}}, original},
        {"definition", MakeAssign(8, 10, 20), {}, MakeAssign(8, 10, 20)},
        {"nothing", original, {}, original},
        {"other flag bit", MakeAssign(4, 10, 20, 0x0002), {}, MakeAssign(4, 10, 20, 0x0002)},
    };
    for (const Case& c : cases) {
        // Each row starts from an empty document, since masks only grow and one left from an
        // earlier row would spoil the comparison.
        GetDocumentList().ClearDocument(kDocument);
        CurrentPartID = 0;
        ASSERT_EQ(original.Create(kEntry), 0);
        CurrentPartID = kPart;
        // A save that changes nothing also answers true.
        EXPECT_TRUE(c.edited.SaveForPart(kEntry, 0, false)) << c.what;

        const MaskWords mask = LoadMasks(kPart, kEntry, 0);
        EXPECT_EQ(std::memcmp(mask.w, c.mask.w, sizeof(mask.w)), 0) << c.what;
        // Read with the part still current, so the part's own values lie over those of the score.
        const ArticAssign seen(kEntry, 0);
        EXPECT_EQ(std::memcmp(&seen, &c.edited, sizeof(seen)), 0) << c.what << ": the part sees its own save";

        // From here on the score is read. In the first row it still has noteadd 20 while the part
        // has 25.
        CurrentPartID = 0;
        const ArticAssign score(kEntry, 0);
        EXPECT_EQ(std::memcmp(&score, &c.score, sizeof(score)), 0) << c.what;
    }
}

TEST_F(ArticulationAssigns, LaterPartSavesOnlyAddToTheMask)
{
    StoreAssigns(kEntry, {4});
    CurrentPartID = kPart;
    const ArticAssign moved = MakeAssign(4, 0, 30);
    ASSERT_TRUE(moved.SaveForPart(kEntry, 0, false));
    // The second save is compared with what the part already sees, finds no difference and so
    // unlinks nothing more.
    ASSERT_TRUE(moved.SaveForPart(kEntry, 0, false));
    const MaskWords again = LoadMasks(kPart, kEntry, 0);
    // Only noteadd was changed, but the offsets unlink together, so all of words 1 to 4 are set.
    const MaskWords offsets{{0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0, 0}};
    EXPECT_EQ(std::memcmp(again.w, offsets.w, sizeof(offsets.w)), 0) << "an unchanged save leaves the mask";

    // Hiding it afterwards adds the visibility bit and keeps the offsets.
    ArticAssign hidden = moved;
    hidden.flags = kArticAssignHidden;
    ASSERT_TRUE(hidden.SaveForPart(kEntry, 0, false));
    // The offsets equal the part's current ones this time, so only the hidden bit is new and is
    // added to the mask.
    MaskWords both = offsets;
    both.w[5] = 1;
    const MaskWords after = LoadMasks(kPart, kEntry, 0);
    EXPECT_EQ(std::memcmp(after.w, both.w, sizeof(both.w)), 0);
}

TEST_F(ArticulationAssigns, KeepLinksStoresInThePartWithoutAMask)
{
    StoreAssigns(kEntry, {4});
    CurrentPartID = kPart;
    // The last argument keeps the links. Without it these two changes would unlink both groups.
    ASSERT_TRUE(MakeAssign(4, 50, 0, kArticAssignHidden).SaveForPart(kEntry, 0, true));
    const MaskWords mask = LoadMasks(kPart, kEntry, 0);
    const MaskWords linked{};
    EXPECT_EQ(std::memcmp(mask.w, linked.w, sizeof(linked.w)), 0);
    CurrentPartID = 0;
    EXPECT_EQ(ArticAssign(kEntry, 0).posadd, 50) << "linked: the score takes the value";
}

TEST_F(ArticulationAssigns, ScoreSaveReachesPartsThatKeepTheFieldsLinked)
{
    StoreAssigns(kEntry, {4});
    CurrentPartID = kPart;
    ASSERT_TRUE(MakeAssign(4, 7, 0).SaveForPart(kEntry, 0, false));  // offsets unlinked in the part
    CurrentPartID = 0;
    // The score changes both groups at once. The part takes only the hidden bit, because its
    // offsets were unlinked by the save above.
    ASSERT_TRUE(MakeAssign(4, 90, 0, kArticAssignHidden).SaveForPart(kEntry, 0, false));
    CurrentPartID = kPart;
    const ArticAssign seen(kEntry, 0);
    EXPECT_EQ(seen.posadd, 7) << "the part keeps its own offsets";
    EXPECT_TRUE(seen.IsHidden()) << "visibility stayed linked";
}

TEST_F(ArticulationAssigns, LinkStateFollowsWhatThePartsUnlinked)
{
    ASSERT_GE(CreateOtherRecord(kPartDefinitionTag, uint16_t(kPart), nullptr), 0);  // the score sees part 1
    StoreAssigns(kEntry, {4, 5});
    // The score is current for this first check, and the part for those that follow.
    EXPECT_EQ(CompareArticAssignWithParts(kEntry, 0), kLinkStateLinked) << "untouched";
    CurrentPartID = kPart;
    EXPECT_EQ(CompareArticAssignWithParts(kEntry, 0), kLinkStateLinked);
    ASSERT_TRUE(MakeAssign(4, 3).SaveForPart(kEntry, 0, false));
    EXPECT_EQ(CompareArticAssignWithParts(kEntry, 0), kLinkStateMixed) << "offsets unlinked, visibility linked";
    // Posadd is 3 as before, so this save adds only visibility. With both groups unlinked the
    // state goes from mixed to unlinked.
    ASSERT_TRUE(MakeAssign(4, 3, 0, kArticAssignHidden).SaveForPart(kEntry, 0, false));
    EXPECT_EQ(CompareArticAssignWithParts(kEntry, 0), kLinkStateUnlinked);
    // The state belongs to one assignment, so index 1 of the same entry is not affected.
    EXPECT_EQ(CompareArticAssignWithParts(kEntry, 1), kLinkStateLinked) << "the other assignment";
    CurrentPartID = 0;
    EXPECT_EQ(CompareArticAssignWithParts(kEntry, 0), kLinkStateUnlinked) << "the score looks at every part";
}

// ---- Walks -------------------------------------------------------------------------------------

TEST_F(ArticulationAssigns, DocumentWalksVisitEveryAssignmentInKeyOrder)
{
    // The keys are (0, 3) and (1, 1). The high word is compared first, so (0, 3) comes first
    // although its low word is larger.
    const int32_t first = 0x00000003;
    const int32_t second = 0x00010001;
    // Stored in reverse, so that the walk has to follow the keys and not the order of creation.
    StoreAssigns(second, {7});
    StoreAssigns(first, {4, 5});
    const std::vector<std::pair<int32_t, int16_t>> order = {{first, 0}, {first, 1}, {second, 0}};

    std::vector<std::pair<int32_t, int16_t>> forward;
    int32_t entry = 0;
    int16_t index = -1;
    // Each call moves both arguments on to the next assignment, so they hold the whole state of
    // the walk. At the end both are 0.
    while (NextArticAssign(entry, index))
        forward.emplace_back(entry, index);
    EXPECT_EQ(forward, order);
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(index, 0);

    // The values a finished walk leaves behind are also a valid start, so one more call would
    // begin again at the first assignment.
    entry = 0;
    index = 0;
    ASSERT_TRUE(NextArticAssign(entry, index)) << "(0, 0) also starts at the first";
    EXPECT_EQ(entry, first);

    std::vector<std::pair<int32_t, int16_t>> backward;
    // Entry -1 with the largest index stands behind the last assignment, from where the backward
    // walk begins.
    entry = -1;
    index = 0x7FFF;
    while (PreviousArticAssign(entry, index))
        backward.emplace_back(entry, index);
    EXPECT_EQ(backward, (std::vector<std::pair<int32_t, int16_t>>(order.rbegin(), order.rend())));
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(index, 0);
}

TEST_F(ArticulationAssigns, EntryWalkStaysOnItsEntry)
{
    StoreAssigns(kEntry, {4, 5, 6});
    // The neighbouring entry would be found if the walk ran past the last assignment of its own
    // entry.
    StoreAssigns(kEntry + 1, {7});
    struct Case {
        int16_t from;
        bool found;
        int16_t next;
    };
    // -1 is the start value. After the last index, 2, the walk answers false and sets -1, ready
    // for a new start. Another negative index such as -5 is no start value: it finds nothing and
    // also becomes -1.
    const Case cases[] = {{-1, true, 0}, {0, true, 1}, {1, true, 2}, {2, false, -1}, {-5, false, -1}};
    for (const Case& c : cases) {
        int16_t index = c.from;
        EXPECT_EQ(NextArticAssignOfEntry(kEntry, index), c.found) << "from " << c.from;
        EXPECT_EQ(index, c.next) << "from " << c.from;
    }
    int16_t index = -1;
    // Entry 0 is refused even with the valid start index -1.
    EXPECT_FALSE(NextArticAssignOfEntry(0, index));
    EXPECT_EQ(index, -1);
}

// ---- Renumbering the definitions they name ----------------------------------------------------------

TEST_F(ArticulationAssigns, ShiftMovesEveryIdFromTheStartOn)
{
    StoreAssigns(kEntry, {1, 3, 4});
    StoreAssigns(kEntry + 1, {2, 5});
    struct Case {
        uint16_t from;
        int16_t step;
        bool changed;
        std::vector<int16_t> first;
        std::vector<int16_t> second;
    };
    // The rows build on each other. From 4 by -1 turns 4 into 3 and 5 into 4, so two assignments
    // now name definition 3. From 2 by 2 then moves both to 5, and 2 and 4 to 4 and 6. No id
    // reaches 9, and a step of 0 counts as no change.
    const Case cases[] = {
        {4, -1, true, {1, 3, 3}, {2, 4}},
        {2, 2, true, {1, 5, 5}, {4, 6}},
        {9, 1, false, {1, 5, 5}, {4, 6}},
        {1, 0, false, {1, 5, 5}, {4, 6}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftArticAssignDefs(c.from, c.step), c.changed) << c.from << " by " << c.step;
        EXPECT_EQ(DefsOf(kEntry), c.first) << c.from << " by " << c.step;
        EXPECT_EQ(DefsOf(kEntry + 1), c.second) << c.from << " by " << c.step;
    }
}

TEST_F(ArticulationAssigns, RemapRenamesOneIdAndAnswersWhetherAnyChanged)
{
    StoreAssigns(kEntry, {1, 3, 1});
    // Both uses of 1 are renamed by one call, and the 3 between them stays.
    EXPECT_TRUE(RemapArticAssignDefs(1, 8));
    EXPECT_EQ(DefsOf(kEntry), (std::vector<int16_t>{8, 3, 8}));
    EXPECT_FALSE(RemapArticAssignDefs(1, 2)) << "none uses 1 now";
    // Definition 3 is in use, but renaming it to itself changes nothing and answers false.
    EXPECT_FALSE(RemapArticAssignDefs(3, 3)) << "the same id";
    EXPECT_EQ(DefsOf(kEntry), (std::vector<int16_t>{8, 3, 8}));
}

TEST_F(ArticulationAssigns, RemovingADefinitionsAssignmentsClearsTheEntryFlagOnlyWhenNoneRemain)
{
    // These have to be real entries, because the flag checked below is kept in the entry record.
    const int32_t lone = CreateEntry();
    const int32_t shared = CreateEntry();
    ASSERT_NE(lone, 0);
    ASSERT_NE(shared, 0);
    for (int32_t entry : {lone, shared}) {
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(entry, &record));
        // Set by hand, so that a cleared flag at the end can only come from the deletion.
        record.flags |= kEntryHasArticulations;
        ASSERT_TRUE(SaveEntry(&record));
    }
    StoreAssigns(lone, {3, 3});
    // Matches stand on both sides of the one that remains. Deleting index 0 moves the others down,
    // so the last 3 goes from index 2 to 1, and the deletion must not skip it.
    StoreAssigns(shared, {3, 2, 3});

    EXPECT_TRUE(DeleteArticAssignsOfDef(3));
    EXPECT_FALSE(EntryHasArticAssigns(lone));
    EXPECT_EQ(DefsOf(shared), (std::vector<int16_t>{2}));
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(lone, &record));
    // Without any assignment the entry loses its flag, while the shared entry keeps it for
    // definition 2.
    EXPECT_EQ(record.flags & kEntryHasArticulations, 0u);
    ASSERT_TRUE(LoadEntry(shared, &record));
    EXPECT_NE(record.flags & kEntryHasArticulations, 0u);
    EXPECT_FALSE(DeleteArticAssignsOfDef(3)) << "nothing left to remove";
}

}  // namespace articulation_assigns_test
