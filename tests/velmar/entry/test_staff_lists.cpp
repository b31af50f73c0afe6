// Staff lists: which staves an item written once for the score is shown on,
// how lists are stored, found, named and edited.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "score_slots.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/records/eregion.h"

namespace staff_lists_test {

namespace {

constexpr int32_t kType = SL_TYPE_EXPRESSION;
const uint16_t kScore = ShowStaffList::ScoreListTag(kType);
const uint16_t kScoreSub = ShowStaffList::ScoreSubsetTag(kType);
const uint16_t kPart = ShowStaffList::PartListTag(kType);
const uint16_t kPartSub = ShowStaffList::PartSubsetTag(kType);

// GetSubList may return null for a tag that has no sub-list; the result is then an empty vector,
// so callers cannot tell a missing sub-list from an empty one.
std::vector<int16_t> Members(ShowStaffList& list, uint16_t tag)
{
    std::vector<int16_t> out;
    if (STVLIST<int16_t>* sub = list.GetSubList(tag)) {
        for (int32_t i = 0; i < sub->GetCount(); ++i)
            out.push_back(sub->GetItems()[i]);
    }
    return out;
}

class StaffLists : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        // The switch is global state that outlives a fixture. It is cleared here and again in
        // TearDown, so a test that turns it on cannot change which list later tests read.
        SetScoreUsesPartStaffLists(false);
    }
    void TearDown() override
    {
        SetScoreUsesPartStaffLists(false);
        RecordAccessDocument::TearDown();
    }

    static void MakeScore(std::initializer_list<int16_t> staves) { MakeScoreSlots(staves); }

    // Fills only the score list. Tests that need part or subset members add them to the returned
    // list themselves.
    static ShowStaffList With(std::initializer_list<int16_t> score, const char* name = "")
    {
        ShowStaffList list(kType);
        for (int16_t staff : score)
            list.AddStaffToSubList(kScore, staff);
        list.SetName(name);
        return list;
    }
};

// Slots count from 1, so with staves 3, 5 and 8 the top staff is slot 1 and the bottom staff is
// slot 3. Staff 0x7FFF is the placeholder: it stays hidden under the every-staff member, and also
// in the last row, where slot 2 belongs to the listed staff 5.
TEST_F(StaffLists, SymbolicMembersShowTheirStavesButNeverThePlaceholder)
{
    MakeScore({3, 5, 8});
    struct Case {
        int16_t member;
        int16_t staff;
        int16_t slot;
        bool shown;
    };
    const Case cases[] = {
        {kStaffListEveryStaff, 3, 1, true}, {kStaffListEveryStaff, 8, 3, true},
        {kStaffListEveryStaff, 0x7FFF, 1, false}, {kStaffListTopStaff, 3, 1, true},
        {kStaffListTopStaff, 5, 2, false},   {kStaffListBottomStaff, 8, 3, true},
        {kStaffListBottomStaff, 5, 2, false}, {5, 5, 2, true},
        {5, 3, 1, false},                    {5, 0x7FFF, 2, false},
    };
    for (const Case& c : cases) {
        ShowStaffList list = With({c.member});
        EXPECT_EQ(list.ContainsStaff(c.staff, kScore, kScoreIUList, c.slot), c.shown)
            << c.member << " staff " << c.staff;
        // The same answer straight from the stored record.
        ASSERT_EQ(list.Save(1), 1);
        EXPECT_EQ(StaffListRecordHasStaff(c.staff, 1, kScore, kScoreIUList, c.slot, nullptr), c.shown)
            << c.member << " staff " << c.staff;
        // Each case saves under number 1 again, so the record is removed before the next case
        // stores its own member.
        ShowStaffList::DeleteShowStaffList(kType, 1);
    }
    // Tags of another sub-list or another type select nothing.
    ShowStaffList every = With({kStaffListEveryStaff});
    // The list shows every staff, so a false answer can only come from the tag: first the part
    // list, which was never filled, then the score list of another type.
    EXPECT_FALSE(every.ContainsStaff(3, kPart, kScoreIUList, 1));
    EXPECT_FALSE(every.ContainsStaff(3, ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY), kScoreIUList, 1));
}

// One object holds both lists, score {3} and part {5}. The caller passes both tags each time, and
// the global switch alone decides which is read, so the answers for staves 3 and 5 swap when it is
// turned on.
TEST_F(StaffLists, TheViewPicksThePartListWhenTheScoreReadsPartLists)
{
    MakeScore({3, 5});
    ShowStaffList list = With({3});
    list.AddStaffToSubList(kPart, 5);
    EXPECT_TRUE(list.ShowsStaff(3, kScore, kPart, kScoreIUList, 1));
    EXPECT_FALSE(list.ShowsStaff(5, kScore, kPart, kScoreIUList, 2));
    SetScoreUsesPartStaffLists(true);
    EXPECT_FALSE(list.ShowsStaff(3, kScore, kPart, kScoreIUList, 1));
    EXPECT_TRUE(list.ShowsStaff(5, kScore, kPart, kScoreIUList, 2));
    EXPECT_TRUE(list.HasExactMemberForView(5, kScore, kPart));
}

// An incidence holds six 16-bit members, so seven staves need two: the first takes 1 to 6, the
// second takes 7 and is padded with zeros.
TEST_F(StaffLists, SevenMembersStoreAsTwoIncidencesAndReadBack)
{
    ShowStaffList list = With({1, 2, 3, 4, 5, 6, 7}, "Winds");
    ASSERT_EQ(list.Save(4), 4);
    EXPECT_EQ(CountOtherIncidents(kScore, 4), 2);
    int16_t words[6] = {};
    ASSERT_TRUE(LoadOtherRecord(kScore, 4, 1, words, nullptr));
    const int16_t second[6] = {7, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(words, second, sizeof words), 0);
    int16_t position = -1;
    EXPECT_TRUE(StaffListRecordHasStaff(7, 4, kScore, kScoreIUList, 7, &position));
    // The position is counted within the incidence, not across the whole list: staff 7 is the
    // seventh member overall but the first word of the second incidence.
    EXPECT_EQ(position, 0);

    ShowStaffList back(kType, 4);
    EXPECT_EQ(Members(back, kScore), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_STREQ(back.GetName(), "Winds");

    // A shrunk sub-list deletes the surplus incidence; an emptied one leaves none.
    back.GetSubList(kScore)->SetCount(2);
    // The part member keeps the list in existence once the score sub-list is emptied, so the later
    // existence check shows that a list does not depend on its score records.
    back.AddStaffToSubList(kPart, 9);
    // Save without a number writes back under the number the list was loaded with, here 4.
    back.Save();
    EXPECT_EQ(CountOtherIncidents(kScore, 4), 1);
    back.GetSubList(kScore)->SetCount(0);
    back.Save();
    EXPECT_EQ(CountOtherIncidents(kScore, 4), 0);
    EXPECT_TRUE(ShowStaffList::ExistShowStaffList(kType, 4));
    ShowStaffList::DeleteShowStaffList(kType, 4);
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(kType, 4));
}

// The search compares members and ignores names, so the probe gets number 3 back and keeps its own
// name. The created flag starts out true to prove that the call itself clears it.
TEST_F(StaffLists, FindOrStoreAnswersAnEqualListWhateverItsName)
{
    ShowStaffList stored = With({2, 4}, "Strings");
    ASSERT_EQ(stored.Save(3), 3);
    ShowStaffList probe = With({2, 4}, "Something else");
    bool created = true;
    EXPECT_EQ(probe.FindOrStore(true, &created), 3);
    EXPECT_FALSE(created);
    EXPECT_STREQ(probe.GetName(), "Something else");
}

// The cases build on each other and must run in this order. "BRASS" clashes with the stored
// "Brass" and becomes "BRASS-2"; "brass" then finds both taken and becomes "brass-3". The suffix
// is added to the caller's spelling, so its case is kept.
TEST_F(StaffLists, FindOrStoreMakesNamesUniqueWithoutRegardToCase)
{
    ASSERT_EQ(With({1}, "Brass").Save(1), 1);
    struct Case {
        std::initializer_list<int16_t> staves;
        const char* name;
        const char* stored;
        int16_t number;
    };
    const Case cases[] = {
        {{2}, "BRASS", "BRASS-2", 2},
        {{3}, "brass", "brass-3", 3},
        {{4}, "Reeds", "Reeds", 4},
    };
    for (const Case& c : cases) {
        ShowStaffList list = With(c.staves, c.name);
        bool created = false;
        EXPECT_EQ(list.FindOrStore(true, &created), c.number) << c.name;
        EXPECT_TRUE(created);
        ShowStaffList back(kType, c.number);
        EXPECT_STREQ(back.GetName(), c.stored) << c.name;
    }
    // Without storing: 0, and the object keeps its unique name.
    ShowStaffList unsaved = With({9}, "REEDS");
    bool created = true;
    EXPECT_EQ(unsaved.FindOrStore(false, &created), 0);
    EXPECT_FALSE(created);
    EXPECT_STREQ(unsaved.GetName(), "REEDS-2");
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(kType, 5));
}

// A name holds at most 127 characters. Appending "-2" to a full one would need 129, so the base is
// cut to 125 and the result is again exactly 127, with no overflow reported.
TEST_F(StaffLists, AClashingNameOfFullLengthIsShortenedSoTheSuffixFits)
{
    const std::string full(127, 'x');
    ASSERT_EQ(With({1}, full.c_str()).Save(1), 1);
    ShowStaffList list = With({2}, full.c_str());
    EXPECT_EQ(list.FindOrStore(true, nullptr), 2);
    const std::string expected = std::string(125, 'x') + "-2";
    EXPECT_EQ(std::string(list.GetName()), expected);
    EXPECT_FALSE(IsStringOverflowReported());
}

// Number 1 is in use although it has no name record. A search for a free number that looked only
// at names would return 1, and the next list stored would overwrite this one.
TEST_F(StaffLists, NewNumbersSkipListsStoredWithoutAName)
{
    // A category list keeps an empty name and so stores no name record.
    ShowStaffList unnamed(SL_TYPE_CATEGORY);
    unnamed.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY), kStaffListTopStaff);
    ASSERT_EQ(unnamed.Save(1), 1);
    ASSERT_FALSE(OtherRecordExists(ShowStaffList::NameTag(SL_TYPE_CATEGORY), 1, 0));
    EXPECT_EQ(ShowStaffList::NewStaffListNumber(SL_TYPE_CATEGORY), 2);

    ShowStaffList fresh(SL_TYPE_CATEGORY);
    fresh.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY), 6);
    fresh.SetName("Dynamics");
    EXPECT_EQ(fresh.FindOrStore(true, nullptr), 2);
    ShowStaffList first(SL_TYPE_CATEGORY, 1, false);
    EXPECT_EQ(Members(first, ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY)),
              (std::vector<int16_t>{kStaffListTopStaff}));
}

TEST_F(StaffLists, DefaultCategoryListsAreMadeOnceAndNamedForDisplay)
{
    EnsureDefaultStaffLists();
    for (int16_t n = 1; n <= kDefaultStaffListCount; ++n) {
        ShowStaffList list(SL_TYPE_CATEGORY, n, false);
        EXPECT_EQ(Members(list, ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY)),
                  (std::vector<int16_t>{kStaffListTopStaff}));
    }
    // The edit marks list 3, so the second EnsureDefaultStaffLists call can be seen to leave
    // existing lists alone: staff 4 must still be there afterwards.
    ShowStaffList edited(SL_TYPE_CATEGORY, 3, false);
    edited.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY), 4);
    edited.Save();
    EnsureDefaultStaffLists();
    ShowStaffList again(SL_TYPE_CATEGORY, 3, false);
    EXPECT_EQ(Members(again, ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY)),
              (std::vector<int16_t>{kStaffListTopStaff, 4}));
    // An unnamed list is shown by a numbered text.
    const Tutorix::CharString text = ShowStaffList::CollectAll(3);
    EXPECT_NE(std::string(text.GetText()).find('3'), std::string::npos);
}

// The region runs from staff 5 to staff 8, so 3 and 9 lie outside. The every-staff member is
// replaced by the single staves that remain. Top and bottom are judged by the staves they stand
// for, 3 and 9, yet stay symbolic when they are kept.
TEST_F(StaffLists, RestrictToRegionExpandsEveryStaffBeforeItDecides)
{
    MakeScore({3, 5, 8, 9});
    const EREGION region(kScoreIUList, 5, 1, 0, 8, 2, 0);
    struct Case {
        std::initializer_list<int16_t> members;
        bool keepInside;
        std::vector<int16_t> score;
    };
    const Case cases[] = {
        {{kStaffListEveryStaff}, true, {5, 8}},
        {{kStaffListEveryStaff}, false, {3, 9}},
        {{kStaffListTopStaff, 8, kStaffListBottomStaff}, true, {8}},
        {{kStaffListTopStaff, 8, kStaffListBottomStaff}, false, {kStaffListTopStaff, kStaffListBottomStaff}},
    };
    for (const Case& c : cases) {
        ShowStaffList list = With(c.members);
        list.RestrictToRegion(region, c.keepInside);
        EXPECT_EQ(Members(list, kScore), c.score) << c.keepInside;
    }
}

TEST_F(StaffLists, EditsMergeExpandRemapAndCopy)
{
    MakeScore({3, 5, 8});
    ShowStaffList list = With({5});
    // Staff 5 is already present and is not added twice; the new members follow in their own
    // order. The every-staff member stays symbolic and does not absorb the staves listed beside
    // it.
    list.MergeFrom(With({5, 3, kStaffListEveryStaff}));
    EXPECT_EQ(Members(list, kScore), (std::vector<int16_t>{5, 3, kStaffListEveryStaff}));

    ShowStaffList subset(kType);
    subset.AddStaffToSubList(kScoreSub, kStaffListEveryStaff);
    // Expanding the subset also puts the staves into the score list, which was empty before, so a
    // subset never names a staff that its main list lacks here.
    subset.ExpandAllEveryStaff();
    EXPECT_EQ(Members(subset, kScoreSub), (std::vector<int16_t>{3, 5, 8}));
    EXPECT_EQ(Members(subset, kScore), (std::vector<int16_t>{3, 5, 8}));

    ShowStaffList all(kType);
    all.SetAllStaves();
    EXPECT_EQ(Members(all, kPart), (std::vector<int16_t>{3, 5, 8}));
    // Exception 0 matches no staff, so this asks whether every staff is listed. After the third
    // entry, staff 8, is removed, the answer holds only with 8 as the exception; excepting 5 still
    // leaves 8 missing.
    EXPECT_TRUE(all.ListsAllStavesExcept(kScore, 0));
    all.GetSubList(kScore)->RemoveAt(2);
    EXPECT_TRUE(all.ListsAllStavesExcept(kScore, 8));
    EXPECT_FALSE(all.ListsAllStavesExcept(kScore, 5));

    // Staves 3 and 8 map by slot onto list 0's slots one lower; 8 has none.
    ShowStaffList remap = With({3, 8, kStaffListTopStaff});
    // The last argument is the slot where the first source slot lands. With 2, staff 3 moves from
    // slot 1 to slot 2 and becomes 5, while staff 8 would need slot 4 and is dropped. The
    // top-staff member is left as it is. With 1 nothing shifts, and the call returns false.
    EXPECT_TRUE(remap.RemapStaves(kScoreIUList, kScoreIUList, 2));
    EXPECT_EQ(Members(remap, kScore), (std::vector<int16_t>{5, kStaffListTopStaff}));
    EXPECT_FALSE(remap.RemapStaves(kScoreIUList, kScoreIUList, 1));

    ShowStaffList parts(kType);
    parts.AddStaffToSubList(kPart, 8);
    parts.AddStaffToSubList(kPartSub, 8);
    parts.AddStaffToSubList(kScore, 3);
    // The copy replaces the score lists instead of merging into them: staff 3 is gone afterwards,
    // and both the main list and the subset hold only 8.
    parts.CopyPartListsToScore();
    EXPECT_EQ(Members(parts, kScore), (std::vector<int16_t>{8}));
    EXPECT_EQ(Members(parts, kScoreSub), (std::vector<int16_t>{8}));
}

// A single staff is reported only when score and part lists both hold the same one real staff; a
// symbolic member gives 0 even if both agree. The top staff is chosen by its place in the score,
// not by list order, so {8, 5} gives 5, and bottom alone resolves to 8. Empty lists give 0 for
// both.
TEST_F(StaffLists, SingleStaffAndTopStaffQueries)
{
    MakeScore({3, 5, 8});
    struct Case {
        std::initializer_list<int16_t> score;
        std::initializer_list<int16_t> part;
        int16_t single;
        int16_t top;
    };
    const Case cases[] = {
        {{5}, {5}, 5, 5},
        {{5}, {8}, 0, 5},
        {{8, 5}, {8}, 0, 5},
        {{kStaffListBottomStaff}, {kStaffListBottomStaff}, 0, 8},
        {{8, kStaffListTopStaff}, {8}, 0, 3},
        {{}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        ShowStaffList list = With(c.score);
        for (int16_t staff : c.part)
            list.AddStaffToSubList(kPart, staff);
        EXPECT_EQ(list.GetSingleStaff(), c.single);
        EXPECT_EQ(list.GetTopStaffInScore(kScoreIUList), c.top);
    }
    // SubListsEqual looks at members only, while operator!= also counts a different name as a
    // difference.
    EXPECT_TRUE(With({3}, "a").SubListsEqual(With({3}, "b")));
    EXPECT_TRUE(With({3}, "a") != With({3}, "b"));
    EXPECT_FALSE(With({3}, "a") != With({3}, "a"));
}

// Staff 8 is already in the score when the lists are updated. The first list holds 3 and 5, every
// staff except the new one, so it gains 8. The second lacks 5 as well and is therefore left
// untouched.
TEST_F(StaffLists, ANewStaffJoinsCategoryListsThatShowEveryOtherStaff)
{
    MakeScore({3, 5, 8});
    const uint16_t score = ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY);
    ShowStaffList full(SL_TYPE_CATEGORY);
    for (int16_t staff : {3, 5})
        full.AddStaffToSubList(score, staff);
    full.SetName("Full");
    ASSERT_EQ(full.Save(1), 1);
    ShowStaffList partial(SL_TYPE_CATEGORY);
    partial.AddStaffToSubList(score, 3);
    partial.SetName("Partial");
    ASSERT_EQ(partial.Save(2), 2);

    AddStaffToCategoryLists(8);
    ShowStaffList fullBack(SL_TYPE_CATEGORY, 1);
    ShowStaffList partialBack(SL_TYPE_CATEGORY, 2);
    EXPECT_EQ(Members(fullBack, score), (std::vector<int16_t>{3, 5, 8}));
    EXPECT_STREQ(fullBack.GetName(), "Full");
    EXPECT_EQ(Members(partialBack, score), (std::vector<int16_t>{3}));
}

TEST_F(StaffLists, ATooLongNameIsRefusedAndLeavesTheName)
{
    // The overflow report is a global flag. It is cleared first so that only this SetName call can
    // have set it, and again at the end so that the expected report does not reach later tests.
    ClearStringOverflowReported();
    ShowStaffList list = With({1}, "Keep");
    // 128 characters is one more than a name can hold. SetName refuses it whole and returns 0; it
    // does not store a shortened name.
    const std::string tooLong(128, 'y');
    EXPECT_EQ(list.SetName(tooLong.c_str()), 0);
    EXPECT_STREQ(list.GetName(), "Keep");
    EXPECT_TRUE(IsStringOverflowReported());
    ClearStringOverflowReported();
}

}  // namespace

}  // namespace staff_lists_test
