// The typed-record pattern: part-aware saves with unlink masks, appends,
// link states, id stepping, and the ossia assignments told in full.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "records_fixture.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/records/mspec.h"
#include "velmar/records/frame_record.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/entry/staff_measure_span.h"
#include "velmar/records/typed_record.h"

namespace typed_record_test {

namespace {

// These are the keys most tests store under. Part 0 is the score, so kPart has to be nonzero for a
// save to count as a part's.
constexpr uint16_t kStaff = 3;
constexpr uint16_t kMeasure = 7;
constexpr uint16_t kPage = 2;
constexpr int16_t kPart = 1;

MeasOssiaAssign MakeMeasAssign(int16_t arbnum, int16_t topadd, int16_t leftadd, uint16_t flags = 0)
{
    MeasOssiaAssign a;
    a.arbnum = arbnum;
    a.topadd = topadd;
    a.leftadd = leftadd;
    a.flags = flags;
    return a;
}

// The part's stored unlink mask of a measure assignment, as five words.
struct MaskWords {
    uint16_t w[5];
};

MaskWords LoadMeasMask(int16_t part, uint16_t staff, uint16_t measure, int16_t incident, bool* stored = nullptr)
{
    // The mask and the block start zeroed, and the cast gives null for a manager of another kind,
    // in which case the lookup is skipped. A zero mask means that nothing is unlinked; `stored`
    // tells whether a mask record was found at all.
    MaskWords mask{};
    auto* mgr = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kMeasOssiaAssignTag));
    DETAILBLOCK block{};
    const bool found = mgr && mgr->LoadUnlinkMask(staff, measure, part, incident, &block, nullptr);
    if (stored)
        *stored = found;
    // Only the first five words of the block are taken, one for each word of the assignment.
    std::memcpy(mask.w, block.words, sizeof(mask.w));
    return mask;
}

// A record in a typed kind of two incidences, for the multi-incidence forms.
struct TwoIncidenceDetail : TypedDetailRecord<TwoIncidenceDetail, kMeasOssiaAssignTag, 2> {
    // Ten words fill two incidences of five words each. The kind borrows the measure assignment's
    // tag, so its raw incidents can be counted under that tag.
    int16_t words[10] = {};
};

class TypedRecords : public records_fixture::HookedDocumentTest {
protected:
    // One measure assignment stored in the score at incident 0.
    void StoreScoreAssign(const MeasOssiaAssign& a)
    {
        // The save has to happen in the score, so the current part is reset here. A test that
        // wants to work in a part sets CurrentPartID after this call.
        CurrentPartID = 0;
        // The append must answer incident 0, so nothing may be stored at this staff and measure
        // beforehand.
        ASSERT_EQ(a.Save(kStaff, kMeasure, kAppendIncident), 0);
    }
};

}  // namespace

// ---- Masks -----------------------------------------------------------------------

TEST(OssiaMasks, BuildersFollowTheLinkGroup)
{
    // The words are arbnum, topadd, leftadd, flags and one more. Position covers words 1 and 2,
    // and visibility covers bit 0 of the flags.
    struct Case {
        bool empty;
        int32_t group;
        uint16_t unlink[5];
        uint16_t compare[5];
    };
    const Case cases[] = {
        {true, kLinkGroupAll, {0, 0, 0, 0, 0}, {0xFFFF, 0, 0, 0xFFFE, 0xFFFF}},
        {false, kLinkGroupAll, {0, 0xFFFF, 0xFFFF, 1, 0}, {0xFFFF, 0, 0, 0xFFFE, 0xFFFF}},
        {false, kLinkGroupVisibility, {0, 0, 0, 1, 0}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFE, 0xFFFF}},
        {false, kLinkGroupPosition, {0, 0xFFFF, 0xFFFF, 0, 0}, {0xFFFF, 0, 0, 0xFFFF, 0xFFFF}},
    };
    // For a record that is not empty, the compare mask is the complement of the unlink mask: flag
    // word 1 pairs with 0xFFFE, and 0xFFFF with 0. An empty record clears the unlink mask but
    // leaves the compare mask as it was.
    for (const Case& c : cases) {
        MeasOssiaAssign unlink;
        MeasOssiaAssign compare;
        MeasOssiaAssign::MakeUnlinkMask(&unlink, c.empty, c.group);
        MeasOssiaAssign::MakeCompareMask(&compare, c.group);
        EXPECT_EQ(std::memcmp(&unlink, c.unlink, 10), 0) << "empty " << c.empty << " group " << c.group;
        EXPECT_EQ(std::memcmp(&compare, c.compare, 10), 0) << "group " << c.group;
    }
}

TEST(OssiaMasks, PageAssignmentKeepsItsWidthLinked)
{
    PageOssiaAssign unlink;
    PageOssiaAssign compare;
    PageOssiaAssign::MakeUnlinkMask(&unlink, false, kLinkGroupAll);
    PageOssiaAssign::MakeCompareMask(&compare, kLinkGroupAll);
    // A page assignment has six words, with mwidth at index 3 and the flags moved to index 4. The
    // width's unlink word is 0 and its compare word 0xFFFF, so a part cannot hold a width of its
    // own.
    const uint16_t expectedUnlink[6] = {0, 0xFFFF, 0xFFFF, 0, 1, 0};
    const uint16_t expectedCompare[6] = {0xFFFF, 0, 0, 0xFFFF, 0xFFFE, 0xFFFF};
    EXPECT_EQ(std::memcmp(&unlink, expectedUnlink, 12), 0);
    EXPECT_EQ(std::memcmp(&compare, expectedCompare, 12), 0);
}

TEST(TypedRecordIncidents, ItemIndexMapsToFirstIncidentAndKeepsTheAppendBit)
{
    // An item's first incident is its index times the incidences per item, so item 3 of a
    // two-incidence kind starts at 6.
    EXPECT_EQ(ItemToIncident(0, 2), 0);
    EXPECT_EQ(ItemToIncident(3, 2), 6);
    EXPECT_EQ(ItemToIncident(5, 1), 5);
    EXPECT_EQ(ItemToIncident(-1, 2), -1);
    // A negative incident means append and passes through unmultiplied. Multiplied by 4, 0x8000
    // would lose its high bits in 16 bits and become 0, the first item.
    EXPECT_EQ(ItemToIncident(int16_t(0x8000), 4), int16_t(0x8000));
    EXPECT_TRUE(IsAppendIncident(-1));
    EXPECT_TRUE(IsAppendIncident(int16_t(0x8000)));
    EXPECT_FALSE(IsAppendIncident(0x7FFF));
}

TEST(TypedRecordIncidents, EntryNumberSplitsHighWordToFirstCmper)
{
    // An entry number is stored as two keys: 0x00012345 gives high word 1 and low word 0x2345, and
    // joining them gives the number back.
    EXPECT_EQ(EntryCmp1(0x00012345), 1);
    EXPECT_EQ(EntryCmp2(0x00012345), 0x2345);
    EXPECT_EQ(EntryFromCmpers(1, 0x2345), 0x00012345);
}

TEST(MeasSpecDataDefaults, StartsWithEveryWordZeroButTheBarlineKind)
{
    const MeasSpecData data;
    EXPECT_EQ(data.newflag, 0x00F0);
    // The record is compared as raw words so that unnamed fields are checked too. Word 8 is
    // newflag, the one that starts nonzero.
    uint16_t words[kMeasSpecDataWords];
    std::memcpy(words, &data, sizeof(words));
    for (int32_t w = 0; w < kMeasSpecDataWords; ++w)
        EXPECT_EQ(words[w], w == 8 ? 0x00F0 : 0) << "word " << w;
}

// ---- Part-aware saves ---------------------------------------------------------

TEST_F(TypedRecords, PartSaveUnlinksOnlyTheGroupsItChanges)
{
    struct Case {
        const char* what;
        MeasOssiaAssign edited;
        MaskWords mask;
        MeasOssiaAssign score;  // the score's copy after the part's save
    };
    // The offsets form one link group, so changing either unlinks both: a leftadd of 130 sets the
    // topadd word of the mask as well. Hiding unlinks its single bit. The ossia id and flag bit
    // 0x0002 belong to no group, so those edits leave the mask zero and land in the score's copy.
    const MeasOssiaAssign original = MakeMeasAssign(9, 40, 100, 0);
    const Case cases[] = {
        {"leftadd only", MakeMeasAssign(9, 40, 130), {{0, 0xFFFF, 0xFFFF, 0, 0}}, original},
        {"topadd only", MakeMeasAssign(9, -12, 100), {{0, 0xFFFF, 0xFFFF, 0, 0}}, original},
        {"hidden", MakeMeasAssign(9, 40, 100, kOssiaAssignHidden), {{0, 0, 0, 1, 0}}, original},
        {"ossia id", MakeMeasAssign(11, 40, 100), {{0, 0, 0, 0, 0}}, MakeMeasAssign(11, 40, 100)},
        {"other flag bit", MakeMeasAssign(9, 40, 100, 0x0002), {{0, 0, 0, 0, 0}}, MakeMeasAssign(9, 40, 100, 0x0002)},
    };
    for (const Case& c : cases) {
        // Each case needs an empty document; a mask left from the case before would change the
        // result, and the append would not answer incident 0.
        GetDocumentList().ClearDocument(kDocument);
        StoreScoreAssign(original);
        CurrentPartID = kPart;
        EXPECT_EQ(c.edited.Save(kStaff, kMeasure, 0), 0) << c.what;

        const MaskWords mask = LoadMeasMask(kPart, kStaff, kMeasure, 0);
        EXPECT_EQ(std::memcmp(mask.w, c.mask.w, sizeof(mask.w)), 0) << c.what;
        MeasOssiaAssign seen;
        ASSERT_TRUE(LoadMeasOssiaAssign(&seen, kStaff, kMeasure, 0)) << c.what;
        // The part's view joins its own unlinked words with the score's linked ones, so it equals
        // the edited record whichever way each word was stored.
        EXPECT_EQ(std::memcmp(&seen, &c.edited, 10), 0) << c.what << ": the part sees its own save";

        // Loads depend on the current part, so the score's copy is read only after switching back.
        CurrentPartID = 0;
        MeasOssiaAssign score;
        ASSERT_TRUE(LoadMeasOssiaAssign(&score, kStaff, kMeasure, 0));
        EXPECT_EQ(std::memcmp(&score, &c.score, 10), 0) << c.what;
    }
}

TEST_F(TypedRecords, PageAssignmentMovedInPartKeepsScorePositionButSharesWidth)
{
    PageOssiaAssign a;
    a.arbnum = 4;
    a.topadd = 10;
    a.leftadd = 20;
    a.mwidth = 300;
    ASSERT_EQ(a.Save(kPage, kAppendIncident), 0);
    CurrentPartID = kPart;
    // One edit touches both sides of the rule: leftadd may be unlinked, mwidth may not.
    PageOssiaAssign moved = a;
    moved.leftadd = 80;
    moved.mwidth = 360;
    EXPECT_EQ(moved.Save(kPage, 0), 0);

    auto* mgr = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherRecMgr(kPageOssiaAssignTag));
    ASSERT_NE(mgr, nullptr);
    OTHERBLOCK mask{};
    ASSERT_TRUE(mgr->LoadUnlinkMask(kPage, kPart, 0, &mask, nullptr));
    // The block's words are signed, so -1 is a full 0xFFFF mask. Word 4 stays 0 because visibility
    // was not changed.
    const OTHERBLOCK expectedMask{{0, -1, -1, 0, 0, 0}};
    EXPECT_EQ(std::memcmp(&mask, &expectedMask, 12), 0);

    CurrentPartID = 0;
    PageOssiaAssign score;
    ASSERT_TRUE(LoadPageOssiaAssign(&score, kPage, 0));
    EXPECT_EQ(score.leftadd, 20);
    EXPECT_EQ(score.topadd, 10);
    // The 360 was saved from the part and is now the score's width too, while leftadd stayed at 20
    // above.
    EXPECT_EQ(score.mwidth, 360) << "the width is always linked";
}

TEST_F(TypedRecords, SavingTheSameRecordAgainLeavesTheMask)
{
    StoreScoreAssign(MakeMeasAssign(9, 40, 100));
    CurrentPartID = kPart;
    const MeasOssiaAssign moved = MakeMeasAssign(9, 40, 150);
    moved.Save(kStaff, kMeasure, 0);
    const MaskWords first = LoadMeasMask(kPart, kStaff, kMeasure, 0);
    // The second save changes nothing in the part's own view. It must neither add groups to the
    // mask nor clear the position it already unlinked.
    moved.Save(kStaff, kMeasure, 0);
    const MaskWords second = LoadMeasMask(kPart, kStaff, kMeasure, 0);
    EXPECT_EQ(std::memcmp(first.w, second.w, sizeof(first.w)), 0);
    // Two zero masks would also match, so this checks that the first save did unlink.
    EXPECT_EQ(second.w[1], 0xFFFF);
}

TEST_F(TypedRecords, HidingInScoreReachesPartsThatKeepTheBitLinked)
{
    StoreScoreAssign(MakeMeasAssign(9, 40, 100));
    CurrentPartID = kPart;
    MakeMeasAssign(9, 40, 150).Save(kStaff, kMeasure, 0);  // position unlinked, visibility linked
    CurrentPartID = 0;
    // The score still holds leftadd 100. The part takes the hidden bit from here and keeps its own
    // 150.
    MakeMeasAssign(9, 40, 100, kOssiaAssignHidden).Save(kStaff, kMeasure, 0);
    CurrentPartID = kPart;
    MeasOssiaAssign seen;
    ASSERT_TRUE(LoadMeasOssiaAssign(&seen, kStaff, kMeasure, 0));
    EXPECT_TRUE(seen.IsHidden());
    EXPECT_EQ(seen.leftadd, 150);
}

TEST_F(TypedRecords, AppendInPartCreatesIncidentAndTouchesNoMask)
{
    StoreScoreAssign(MakeMeasAssign(9, 40, 100));
    CurrentPartID = kPart;
    const int16_t incidents[] = {-1, int16_t(0x8000)};
    // Incident 0 is taken by the score's assignment, so the two appends answer 1 and 2. Both
    // values in the list are negative, which is what marks an append.
    int16_t expected = 1;
    for (int16_t incident : incidents) {
        EXPECT_EQ(MakeMeasAssign(12, 5, 6).Save(kStaff, kMeasure, incident), expected);
        bool stored = true;
        const MaskWords mask = LoadMeasMask(kPart, kStaff, kMeasure, expected, &stored);
        const MaskWords zero{};
        // A new item has no older state to differ from, so the part's mask for it stays zero.
        EXPECT_EQ(std::memcmp(mask.w, zero.w, sizeof(mask.w)), 0) << "incident " << incident;
        ++expected;
    }
    CurrentPartID = 0;
    // Counted from the score, the items appended in the part are there too: one and two make
    // three.
    EXPECT_EQ(MeasOssiaAssign::CountItems(kStaff, kMeasure), 3);
}

TEST_F(TypedRecords, KeepLinksSavesWithoutChangingTheMask)
{
    StoreScoreAssign(MakeMeasAssign(9, 40, 100));
    CurrentPartID = kPart;
    // The last argument keeps the links. The same move without it would unlink the position and
    // leave the score at 100.
    EXPECT_EQ(MakeMeasAssign(9, 40, 170).Save(kStaff, kMeasure, 0, true), 0);
    const MaskWords mask = LoadMeasMask(kPart, kStaff, kMeasure, 0);
    EXPECT_EQ(mask.w[1], 0);
    EXPECT_EQ(mask.w[2], 0);
    CurrentPartID = 0;
    MeasOssiaAssign score;
    LoadMeasOssiaAssign(&score, kStaff, kMeasure, 0);
    EXPECT_EQ(score.leftadd, 170) << "a linked position flows through to the score";
}

TEST_F(TypedRecords, LinkStateFollowsWhatThePartUnlinked)
{
    struct Case {
        const char* what;
        MeasOssiaAssign edited;
        int32_t state;
    };
    const MeasOssiaAssign original = MakeMeasAssign(9, 40, 100);
    // The state depends on how many groups are unlinked. A move alone unlinks position but not
    // visibility, hence mixed; moving and hiding unlinks both.
    const Case cases[] = {
        {"untouched", original, kLinkStateLinked},
        {"moved", MakeMeasAssign(9, 40, 130), kLinkStateMixed},
        {"moved and hidden", MakeMeasAssign(9, 41, 130, kOssiaAssignHidden), kLinkStateUnlinked},
    };
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        StoreScoreAssign(original);
        CurrentPartID = kPart;
        // The untouched case skips the save, so the part never writes the record.
        if (std::memcmp(&c.edited, &original, 10) != 0)
            c.edited.Save(kStaff, kMeasure, 0);
        EXPECT_EQ(CompareMeasOssiaAssignWithParts(kStaff, kMeasure, 0), c.state) << c.what;
    }
}

TEST_F(TypedRecords, UntouchedAssignmentsCompareAsLinked)
{
    StoreScoreAssign(MakeMeasAssign(9, 40, 100));
    EXPECT_EQ(CompareMeasOssiaAssignWithParts(kStaff, kMeasure, 0), kLinkStateLinked);
    PageOssiaAssign page;
    page.arbnum = 1;
    page.Save(kPage, kAppendIncident);
    EXPECT_EQ(ComparePageOssiaAssignWithParts(kPage, 0), kLinkStateLinked);
    // The next measure holds no assignment, and an absent record answers differently from one that
    // is fully linked.
    EXPECT_EQ(CompareMeasOssiaAssignWithParts(kStaff, kMeasure + 1, 0), kLinkStateNothingToCompare);
}

TEST_F(TypedRecords, SharedKindsHaveNothingToCompare)
{
    FrameRecord frame;
    frame.firstEntry = 1;
    frame.Save(5, kAppendIncident);
    // The frame was just stored, so this answer comes from the kind of record and not from its
    // absence.
    EXPECT_EQ(FrameRecord::CompareWithParts(5, 0), kLinkStateNothingToCompare);
}

// ---- Loads, deletes, steps ----------------------------------------------------

TEST_F(TypedRecords, LoadOfAbsentItemAnswersFalseAndZeroes)
{
    // The record starts with nonzero words, so the check below shows that a failed load clears it
    // and does not leave old values behind.
    MeasOssiaAssign a = MakeMeasAssign(1, 2, 3, 4);
    EXPECT_FALSE(LoadMeasOssiaAssign(&a, kStaff, kMeasure, 0));
    const MeasOssiaAssign zero;
    EXPECT_EQ(std::memcmp(&a, &zero, 10), 0);
    EXPECT_FALSE(LoadMeasOssiaAssign(nullptr, kStaff, kMeasure, 0));
    // An append incident names a place to write, so loading from it fails.
    EXPECT_FALSE(a.Load(kStaff, kMeasure, -1));
}

TEST_F(TypedRecords, WithoutDocumentSaveAnswersMinusOne)
{
    // Document number 0 stands for no document. Saves then answer -1, because 0 is a valid
    // incident, while the free frame id answers 0.
    CurrentDocumentNumber = 0;
    EXPECT_EQ(MakeMeasAssign(1, 2, 3).Save(kStaff, kMeasure, kAppendIncident), -1);
    EXPECT_EQ(MakeMeasAssign(1, 2, 3).Save(kStaff, kMeasure, 0), -1);
    PageOssiaAssign page;
    EXPECT_EQ(page.Save(kPage, kAppendIncident), -1);
    EXPECT_EQ(FindFreeFrameId(), 0);
    EXPECT_EQ(CompareMeasOssiaAssignWithParts(kStaff, kMeasure, 0), kLinkStateNothingToCompare);
}

TEST_F(TypedRecords, MultiIncidenceItemsRoundTripByItemIndex)
{
    TwoIncidenceDetail item;
    for (int16_t i = 0; i < 10; ++i)
        item.words[i] = int16_t(i + 1);
    // The saves answer item indexes, so the second one is 1 although its data begins at raw
    // incident 2. The entry number 0x00020003 splits into the keys 2 and 3 used in the raw count.
    EXPECT_EQ(item.SaveForEntry(0x00020003, kAppendIncident), 0);
    item.words[0] = 77;
    EXPECT_EQ(item.SaveForEntry(0x00020003, kAppendIncident), 1);
    EXPECT_EQ(TwoIncidenceDetail::CountItemsForEntry(0x00020003), 2);
    EXPECT_EQ(CountDetailIncidents(kMeasOssiaAssignTag, 2, 3), 4);

    TwoIncidenceDetail loaded;
    int16_t count = 0;
    ASSERT_TRUE(loaded.LoadForEntry(0x00020003, 1, &count));
    // The count handed back is in incidences: two items of two make 4.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(loaded.words[0], 77);
    EXPECT_EQ(loaded.words[9], 10);
    EXPECT_FALSE(loaded.LoadForEntry(0x00020003, 2));
    // Deleting an item removes both of its incidences. Removing only one would leave the next item
    // out of step with its pairs.
    EXPECT_TRUE(TwoIncidenceDetail::DeleteForEntry(0x00020003, 0));
    ASSERT_TRUE(loaded.LoadForEntry(0x00020003, 0));
    EXPECT_EQ(loaded.words[0], 77) << "the later item moved down";
}

TEST_F(TypedRecords, NextIdStepsOverTheIdsInUseAndFreeIdFillsTheFirstGap)
{
    const uint16_t ids[] = {1, 2, 5};
    for (uint16_t id : ids) {
        FrameRecord frame;
        frame.firstEntry = id;
        frame.Save(id, kAppendIncident);
        frame.Save(id, kAppendIncident);  // two incidences: the probe steps over both
    }
    // The step looks for the next id above the one passed in, so 0 finds the first. The same
    // variable is then fed back in until nothing follows 5.
    uint16_t id = 0;
    const uint16_t expected[] = {1, 2, 5};
    for (uint16_t want : expected) {
        ASSERT_TRUE(FrameRecord::NextId(id));
        EXPECT_EQ(id, want);
    }
    EXPECT_FALSE(FrameRecord::NextId(id));
    // Ids 1 and 2 are taken and 5 comes later, so the first gap is 3.
    EXPECT_EQ(FindFreeFrameId(), 3);
}

TEST_F(TypedRecords, MeasureStepGoesStaffByStaffWithinTheMeasure)
{
    // Staff 1 has two assignments in the measure and staff 4 has one. Staff 2 has its only one in
    // the next measure, so a step within the measure has to pass over it.
    const struct {
        uint16_t staff;
        uint16_t measure;
    } stored[] = {{1, kMeasure}, {1, kMeasure}, {2, kMeasure + 1}, {4, kMeasure}};
    for (const auto& s : stored)
        MakeMeasAssign(1, 0, 0).Save(s.staff, s.measure, kAppendIncident);

    uint16_t staff = 1;
    // Starting at -1 makes the first step land on incident 0; starting at 0 would go straight to
    // 1.
    int16_t incident = -1;
    const struct {
        uint16_t staff;
        int16_t incident;
    } expected[] = {{1, 0}, {1, 1}, {4, 0}};
    for (const auto& e : expected) {
        ASSERT_TRUE(NextMeasOssiaAssign(staff, kMeasure, incident));
        EXPECT_EQ(staff, e.staff);
        EXPECT_EQ(incident, e.incident);
    }
    EXPECT_FALSE(NextMeasOssiaAssign(staff, kMeasure, incident));

    uint16_t docStaff = 0;
    uint16_t docMeasure = 0;
    int16_t docIncident = 0;
    int32_t seen = 0;
    // The limit of ten ends the loop if the step ever stops advancing. The document-wide walk
    // counts 4, as it also finds staff 2 in the next measure.
    while (NextMeasOssiaAssignInDocument(docStaff, docMeasure, docIncident) && seen < 10)
        ++seen;
    EXPECT_EQ(seen, 4);
}

TEST_F(TypedRecords, PageStepVisitsEveryPageAssignment)
{
    PageOssiaAssign a;
    a.Save(1, kAppendIncident);
    a.Save(1, kAppendIncident);
    a.Save(4, kAppendIncident);
    // Page 0 lies before the stored pages, so the first step finds page 1 at incident 0. The walk
    // then takes the second item of page 1 before it jumps to page 4.
    uint16_t page = 0;
    int16_t incident = 0;
    const struct {
        uint16_t page;
        int16_t incident;
    } expected[] = {{1, 0}, {1, 1}, {4, 0}};
    for (const auto& e : expected) {
        ASSERT_TRUE(NextPageOssiaAssign(page, incident));
        EXPECT_EQ(page, e.page);
        EXPECT_EQ(incident, e.incident);
    }
    EXPECT_FALSE(NextPageOssiaAssign(page, incident));
    EXPECT_TRUE(PageOssiaAssignExists(4, 0));
    EXPECT_TRUE(MovePageOssiaAssigns(4, 6));
    // After the move to page 6, the old page must have nothing left.
    EXPECT_FALSE(PageOssiaAssignExists(4, 0));
    EXPECT_TRUE(DeleteAllPageOssiaAssigns(1));
    EXPECT_FALSE(PageOssiaAssignExists(1, 0));
}

TEST_F(TypedRecords, CopyAndMoveWorkOnTheWholeStaffMeasure)
{
    MakeMeasAssign(1, 0, 0).Save(kStaff, kMeasure, kAppendIncident);
    MakeMeasAssign(2, 0, 0).Save(kStaff, kMeasure, kAppendIncident);
    EXPECT_TRUE(CopyMeasOssiaAssigns(kStaff, kMeasure, kStaff, kMeasure + 1));
    // The copy adds to the target measure and leaves the source as it was, which the move on the
    // next line relies on.
    EXPECT_EQ(MeasOssiaAssign::CountItems(kStaff, kMeasure + 1), 2);
    EXPECT_TRUE(MoveMeasOssiaAssigns(kStaff, kMeasure, kStaff + 1, kMeasure));
    EXPECT_EQ(MeasOssiaAssign::CountItems(kStaff, kMeasure), 0);
    EXPECT_EQ(MeasOssiaAssign::CountItems(kStaff + 1, kMeasure), 2);
    EXPECT_TRUE(DeleteMeasOssiaAssign(kStaff + 1, kMeasure, 0));
    MeasOssiaAssign left;
    ASSERT_TRUE(LoadMeasOssiaAssign(&left, kStaff + 1, kMeasure, 0));
    // Removing incident 0 moves the second assignment down into its place, so arbnum 2 is now
    // found at 0.
    EXPECT_EQ(left.arbnum, 2);
}

// ---- Range delete -------------------------------------------------------------

TEST_F(TypedRecords, RangeDeleteTakesPositionsFromTheMeasure)
{
    // Measure 1: 4 beats of 1024 VDU over 400 VVPU without front or back
    // space, so 100 VVPU is one beat.
    const MeasSpacingOpts savedSpacing = GetMeasSpacingOpts();
    // With both spaces zero, an offset converts as leftadd * 4096 / 400, so 300 gives 3072. Any
    // other spacing would shift the positions that the ranges below are chosen for.
    GetMeasSpacingOpts().SetFrontSpace(0);
    GetMeasSpacingOpts().SetBackSpace(0);
    MeasSpecListMgr* measures = GetDocumentList().GetMeasSpecListMgr();
    ASSERT_NE(measures, nullptr);
    MeasSpecData spec;
    spec.measpace = 400;
    spec.beats = 4;
    spec.divBeat = 1024;
    // The cases use measure 1 because the offsets need a measure with a known width and length,
    // and this is the first one in the list.
    ASSERT_EQ(measures->AppendMeasure(spec, false), 1);

    struct Case {
        const char* what;
        int32_t from;
        int32_t to;
        // The list ends at its first zero, so {0} means that nothing remains.
        int16_t remainingArbnums[4];
    };
    // leftadd -20 (left of the start), 0, 100 (1024 VDU), 300 (3072 VDU).
    const Case cases[] = {
        {"everything", 0, INT32_MAX, {0}},
        {"second beat only", 1000, 2000, {1, 2, 4, 0}},
        {"from the start", 0, 1024, {4, 0}},
        {"last beat", 3000, 4096, {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        // Both staves are emptied first, so the incidents of each case count from 0 again.
        MeasOssiaAssign::DeleteAll(kStaff, 1);
        MeasOssiaAssign::DeleteAll(kStaff + 1, 1);
        MakeMeasAssign(1, 0, -20).Save(kStaff, 1, kAppendIncident);
        MakeMeasAssign(2, 0, 0).Save(kStaff, 1, kAppendIncident);
        MakeMeasAssign(3, 0, 100).Save(kStaff, 1, kAppendIncident);
        MakeMeasAssign(4, 0, 300).Save(kStaff, 1, kAppendIncident);
        MakeMeasAssign(9, 0, 100).Save(kStaff + 1, 1, kAppendIncident);  // another staff: never touched

        // The range 0 to 1024 leaves only arbnum 4. The assignment at -20 goes as if it stood at
        // the start, and the one at exactly 1024 goes too, so the upper end is inclusive. The
        // range 1000 to 2000 takes only arbnum 3, at 1024.
        DeleteMeasOssiaAssignsInRange(kStaff, 1, c.from, c.to);
        int16_t i = 0;
        for (; c.remainingArbnums[i] != 0; ++i) {
            MeasOssiaAssign left;
            ASSERT_TRUE(LoadMeasOssiaAssign(&left, kStaff, 1, i)) << c.what << " #" << i;
            EXPECT_EQ(left.arbnum, c.remainingArbnums[i]) << c.what << " #" << i;
        }
        // The loop stopped at the end of the expected list, so i is the expected count and a
        // surplus assignment fails here.
        EXPECT_EQ(MeasOssiaAssign::CountItems(kStaff, 1), i) << c.what;
        EXPECT_EQ(MeasOssiaAssign::CountItems(kStaff + 1, 1), 1) << c.what;
    }
    // The options are shared state, so they are put back for the tests that run after this one.
    GetMeasSpacingOpts() = savedSpacing;
}

// ---- The record store -----------------------------------------------------------

TEST(RecordStore, RestartAnswersTrueWhenStopAndStartDo)
{
    // No document fixture is used here; only the answer is checked, not what becomes of stored
    // records.
    EXPECT_TRUE(RestartRecordStore());
}

}  // namespace typed_record_test
