// Rows reached on the way to a tag stand for the empty managers of their tags
// until a lookup asks for one: everything the list answers must be what it
// answered when each of them held a manager made with the row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_cmper_map_shared_mgr.h"
#include "velmar/db/other_cmper_map_unshared_mgr.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"

namespace other_tag_standing_rows_test {

namespace {

// The helpers take the list as an argument because several tests fill two lists alike, make every
// manager in one of them and expect the same answers from both.
class StandingRows : public DocumentOneTest {
protected:
    static void Store(OtherTagList& list, UndoTransactionList& undo, int16_t tag, uint16_t cmper, int16_t incident,
                      int16_t firstWord)
    {
        const OTHERBLOCK record{{firstWord, 0, 0, 0, 0, 0}};
        list.GetClassicMgr(tag, &undo)->Save(OtherRecKey(uint16_t(tag), cmper, 0, incident), &record, nullptr);
    }

    // Makes the manager of every row, as each row had one before rows could stand.
    static void MakeEveryManager(const OtherTagList& list)
    {
        // FindMgr works on a const list and still makes the manager of a standing row, which is
        // what this loop relies on. A failed ASSERT leaves only this helper, not the test that
        // called it.
        for (int16_t tag = 1; tag < list.GetCount(); ++tag)
            ASSERT_NE(list.FindMgr(tag), nullptr) << tag;
    }

    static int32_t CountStanding(const OtherTagList& list)
    {
        int32_t standing = 0;
        // Looks at the rows directly: FindMgr would make the managers and so change the number
        // being counted.
        for (int32_t row = 0; row < list.GetCount(); ++row)
            standing += list.GetItems()[row].IsStanding() ? 1 : 0;
        return standing;
    }

    UndoTransactionList history;
};

int32_t KindOf(OtherRecMgr* mgr)
{
    if (dynamic_cast<MeasSpecListMgr*>(mgr))
        return kOtherMgrKindMeasureSpec;
    if (dynamic_cast<OtherCmperMapUnsharedMgr*>(mgr))
        return kOtherMgrKindUnshared;
    if (dynamic_cast<OtherCmperMapPartialSharedMgr*>(mgr))
        return kOtherMgrKindPartiallyShared;
    if (dynamic_cast<OtherCmperMapSharedMgr*>(mgr))
        return kOtherMgrKindShared;
    return -1;
}

// The list's statistics in one value. The defaulted comparison covers each member, and FiguresOf
// fills them by position, so the order here and there must stay the same.
struct Figures {
    int32_t rows, allocated, memory, objects, records, unused;
    bool operator==(const Figures&) const = default;
};

Figures FiguresOf(const OtherTagList& list)
{
    return {list.GetCount(),     list.GetAllocated(),  list.GetMemorySize(),
            list.CountObjects(), list.CountRecords(),  list.GetUnusedMemory()};
}

std::string Describe(const Figures& f)
{
    return std::to_string(f.rows) + " rows, " + std::to_string(f.allocated) + " allocated, " +
           std::to_string(f.memory) + " memory, " + std::to_string(f.objects) + " objects, " +
           std::to_string(f.records) + " records, " + std::to_string(f.unused) + " unused";
}

}  // namespace

TEST_F(StandingRows, AReachLeavesTheRowsBelowTheTagStanding)
{
    OtherTagList tags;
    ASSERT_NE(tags.GetMgr(200, &history), nullptr);
    EXPECT_FALSE(tags.GetItems()[0].IsStanding()) << "row 0 never has a manager";
    EXPECT_EQ(tags.GetItems()[0].tag, 0);
    EXPECT_FALSE(tags.GetItems()[200].IsStanding()) << "the tag asked for has its manager";
    EXPECT_EQ(CountStanding(tags), 199);
    for (int16_t tag = 1; tag < 200; ++tag) {
        // Read through GetItems because a lookup would fill the row. All three pointers are null
        // while it stands, yet its tag is already set.
        const OtherTagRecord& row = tags.GetItems()[tag];
        EXPECT_EQ(row.tag, tag);
        EXPECT_EQ(row.mgr, nullptr) << tag;
        EXPECT_EQ(row.classicMgr, nullptr) << tag;
        EXPECT_EQ(row.measSpecMgr, nullptr) << tag;
    }
    // A later reach above leaves the earlier rows as they were.
    ASSERT_NE(tags.GetMgr(260, &history), nullptr);
    // The second reach adds rows 201 to 260, of which 260 has its manager: 59 more stand. Row 200
    // keeps the one it got before.
    EXPECT_EQ(CountStanding(tags), 199 + 59);
}

TEST_F(StandingRows, ALookupMakesTheManagerTheRowStoodForOnItsOwnUndoList)
{
    OtherTagList tags;
    UndoTransactionList later;
    ASSERT_NE(tags.GetMgr(100, &history), nullptr);
    // Rows 1 to 100 were reached with one undo list and 101 to 321 with the other, so the split at
    // 100 shows whether each row remembers its own.
    ASSERT_NE(tags.GetMgr(321, &later), nullptr);
    for (int16_t tag = 1; tag <= int16_t(kLastOtherTag); ++tag) {
        OtherRecMgr* mgr = tags.FindMgr(tag);
        ASSERT_NE(mgr, nullptr) << tag;
        EXPECT_FALSE(tags.GetItems()[tag].IsStanding()) << tag;
        EXPECT_EQ(KindOf(mgr), GetOtherTagMgrKind(uint16_t(tag))) << tag;
        EXPECT_EQ(mgr->undoList, tag <= 100 ? &history : &later) << "the undo list the row was reached with: " << tag;
        EXPECT_EQ(mgr->recordLayoutVersion, kCurrentRecordLayoutVersion) << tag;
        EXPECT_FALSE(mgr->HasRecords()) << tag;
        EXPECT_EQ(tags.FindMgr(tag), mgr) << "made once: " << tag;
        if (tag == int16_t(kMeasureSpecTag)) {
            EXPECT_EQ(tags.FindClassicMgr(tag), nullptr);
            EXPECT_EQ(tags.FindMeasSpecListMgr(), mgr);
        } else {
            EXPECT_EQ(tags.FindClassicMgr(tag), mgr) << tag;
        }
    }
    EXPECT_EQ(CountStanding(tags), 0);
}

TEST_F(StandingRows, EveryLookupFormMakesTheStandingManagerAndAnswersIt)
{
    OtherTagList tags;
    ASSERT_NE(tags.GetMgr(300, &history), nullptr);
    UndoTransactionList other;
    // A get with another undo list finds the row reached before: its manager
    // is made on the list the row was reached with.
    OtherRecClassicMgr* classic = tags.GetClassicMgr(30, &other);
    ASSERT_NE(classic, nullptr);
    EXPECT_EQ(classic->undoList, &history);
    EXPECT_EQ(tags.FindClassicMgr(30), classic);
    EXPECT_EQ(tags.GetMgr(30, &other), classic);

    MeasSpecListMgr* measures = tags.GetMeasSpecListMgr(&other);
    ASSERT_NE(measures, nullptr);
    EXPECT_EQ(measures->undoList, &history);
    EXPECT_EQ(tags.FindMeasSpecListMgr(), measures);
    EXPECT_EQ(tags.GetMgr(int16_t(kMeasureSpecTag), &other), measures);

    EXPECT_NE(tags.FindClassicMgr(177), nullptr);
    EXPECT_EQ(KindOf(tags.FindMgr(177)), kOtherMgrKindPartiallyShared);
    OtherRecMgr* unshared = tags.GetMgr(122, &other);
    EXPECT_EQ(KindOf(unshared), kOtherMgrKindUnshared);
    EXPECT_EQ(unshared->undoList, &history);
    // Reaching 300 left rows 1 to 299 standing. The lookups made four of their managers: 30, 176,
    // 177 and 122. Asking again for one of these takes nothing more off.
    EXPECT_EQ(CountStanding(tags), 299 - 4);
    EXPECT_EQ(tags.GetCount(), 301) << "lookups below the rows never grow the list";
}

TEST_F(StandingRows, StatisticsAreThoseOfEveryRowWithItsManager)
{
    // 1 leaves no row standing and 2 leaves one; 121 stops just before a tag of another kind; 176
    // and 177 end on the measure-spec and partially shared kinds; 321 takes in the whole range.
    for (const int16_t highest : {int16_t(1), int16_t(2), int16_t(121), int16_t(176), int16_t(177), int16_t(321)}) {
        OtherTagList standing;
        OtherTagList made;
        ASSERT_NE(standing.GetMgr(highest, &history), nullptr);
        ASSERT_NE(made.GetMgr(highest, &history), nullptr);
        MakeEveryManager(made);
        EXPECT_EQ(CountStanding(made), 0);
        EXPECT_EQ(CountStanding(standing), highest - 1);
        EXPECT_EQ(FiguresOf(standing), FiguresOf(made))
            << highest << ": " << Describe(FiguresOf(standing)) << " against " << Describe(FiguresOf(made));
        // Counted again after the figures were read: a statistic that made managers would still
        // agree with the other list and hide the change.
        EXPECT_EQ(CountStanding(standing), highest - 1) << "statistics make no manager";
        for (int16_t tag = 1; tag <= highest; ++tag) {
            const OtherTagRecord& a = standing.GetItems()[tag];
            const OtherTagRecord& b = made.GetItems()[tag];
            EXPECT_EQ(a.GetMemorySize(), b.GetMemorySize()) << tag;
            EXPECT_EQ(a.CountObjects(), b.CountObjects()) << tag;
            EXPECT_EQ(a.CountRecords(), b.CountRecords()) << tag;
            EXPECT_EQ(a.GetUnusedMemory(), b.GetUnusedMemory()) << tag;
        }
    }

    // With records in some tags, and a manager made but left empty in others.
    OtherTagList standing;
    OtherTagList made;
    for (OtherTagList* list : {&standing, &made}) {
        Store(*list, history, 7, 1, 0, 1);
        Store(*list, history, 7, 1, 1, 2);
        Store(*list, history, 177, 3, 0, 1);
        Store(*list, history, 122, 3, 0, 1);
        Store(*list, history, 290, 9, 0, 4);
        ASSERT_NE(list->FindMgr(40), nullptr);
        list->GetMeasSpecListMgr(&history)->AppendMeasure(MeasSpecData(), false);
    }
    MakeEveryManager(made);
    // Reaching 290 gives 290 rows besides row 0. Six have managers in this list, 7, 40, 122, 176,
    // 177 and 290, so 284 stand.
    EXPECT_GT(CountStanding(standing), 280);
    EXPECT_EQ(FiguresOf(standing), FiguresOf(made))
        << Describe(FiguresOf(standing)) << " against " << Describe(FiguresOf(made));
}

TEST_F(StandingRows, WalksAndSearchesPassStandingRowsWithoutMakingTheirManagers)
{
    OtherTagList standing;
    OtherTagList made;
    for (OtherTagList* list : {&standing, &made}) {
        Store(*list, history, 3, 2, 0, 31);
        Store(*list, history, 3, 2, 1, 32);
        MeasSpecData spec;
        spec.measpace = 777;
        list->GetMeasSpecListMgr(&history)->AppendMeasure(spec, false);
        Store(*list, history, 177, 1, 0, 51);
        Store(*list, history, 122, 4, 0, 61);
        Store(*list, history, 190, 9, 0, 41);
        ASSERT_NE(list->GetMgr(321, &history), nullptr);
    }
    MakeEveryManager(made);
    const int32_t standingRows = CountStanding(standing);
    // Of rows 1 to 321, those of tags 3, 122, 176, 177, 190 and 321 have managers, leaving 315.
    EXPECT_GT(standingRows, 300);

    // The start is taken by value, so each run begins from the same place on both lists. The
    // failing last call is recorded too, so what it leaves in the search record must match as
    // well, and 100 steps cap a search that does not end.
    auto search = [](OtherTagList& list, OtherSearchRecord from, int16_t incident) {
        std::vector<std::tuple<uint16_t, uint16_t, int16_t, int16_t>> found;
        for (int step = 0; step < 100; ++step) {
            incident = list.FindRecordFrom(from, incident);
            found.emplace_back(from.tag, from.cmper, incident, from.record.words[0]);
            if (incident < 0)
                break;
        }
        return found;
    };
    // Starts lie on stored tags (3, 176), on standing rows around them (1, 4, 150, 178, 191), at 0
    // before the first manager and on the last tag.
    for (const uint16_t tag : {uint16_t(0), uint16_t(1), uint16_t(3), uint16_t(4), uint16_t(150), uint16_t(176),
                               uint16_t(178), uint16_t(191), uint16_t(321)}) {
        OtherSearchRecord from{};
        from.tag = tag;
        EXPECT_EQ(search(standing, from, -1), search(made, from, -1)) << tag;
    }

    auto walk = [](OtherTagList& list, OtherRecKey start) {
        OtherCmperImage image;
        image.key = start;
        std::vector<std::tuple<uint16_t, uint16_t, int16_t, int16_t, int32_t>> walked;
        while (list.NextRecord(image) && walked.size() < 100)
            walked.emplace_back(image.key.tag, image.key.cmp1, image.key.partId, image.key.incident,
                                image.byteCount);
        // Records the key as the last call left it, with -1 in place of a byte count so the entry
        // cannot be mistaken for a record.
        walked.emplace_back(image.key.tag, image.key.cmp1, image.key.partId, image.key.incident, -1);
        return walked;
    };
    // Starts before, on and after stored keys: 3/2 is a stored record to be passed, 4/7 and 200/3
    // lie in empty rows, and 150 with 65535 has the largest cmper, so the walk has to go on to
    // later tags.
    for (const OtherRecKey start : {OtherRecKey(0, 0, 0, 0), OtherRecKey(1, 0, -1, 0), OtherRecKey(3, 2, 0, 0),
                                    OtherRecKey(4, 7, 0, 0), OtherRecKey(150, 65535, 0, 0),
                                    OtherRecKey(177, 1, 0, 0), OtherRecKey(200, 3, -1, 0)}) {
        EXPECT_EQ(walk(standing, start), walk(made, start)) << start.tag << "/" << start.cmp1;
    }

    for (int16_t from = -2; from <= 330; ++from) {
        EXPECT_EQ(standing.NextUsedTag(from), made.NextUsedTag(from)) << from;
        EXPECT_EQ(standing.PreviousUsedTag(from), made.PreviousUsedTag(from)) << from;
    }
    for (int16_t tag = 1; tag <= int16_t(kLastOtherTag); ++tag) {
        for (const uint16_t cmper : {uint16_t(1), uint16_t(2), uint16_t(4), uint16_t(9)}) {
            const auto* a = static_cast<const OTHERBLOCK*>(standing.GetItems()[tag].GetRecordPointer(cmper, 0));
            const auto* b = static_cast<const OTHERBLOCK*>(made.GetItems()[tag].GetRecordPointer(cmper, 0));
            // Ends the test when only one pointer is null, so that a non-null a below means b can
            // be read too.
            ASSERT_EQ(a == nullptr, b == nullptr) << tag << "/" << cmper;
            // Row 176 holds measure specs, not classic records, so there only the presence of a
            // pointer is compared.
            if (a && tag != int16_t(kMeasureSpecTag))
                EXPECT_EQ(a->words[0], b->words[0]) << tag << "/" << cmper;
        }
    }
    EXPECT_EQ(CountStanding(standing), standingRows) << "walks, searches and record pointers make no manager";
}

TEST_F(StandingRows, AStandingRowGoesAsIfItsManagerHadBeenMadeAndDestroyed)
{
    OtherTagList tags;
    ASSERT_NE(tags.GetMgr(int16_t(kLastOtherTag), &history), nullptr);
    ASSERT_NE(tags.FindMgr(40), nullptr);
    const uint64_t destroyed = OtherTagMgrsDestroyed;
    tags.SetCount(100);
    // 322 rows shrink to 100: rows 100 to 321 go, which counts 222 managers, though only tag 321
    // among them had really been given one.
    EXPECT_EQ(OtherTagMgrsDestroyed, destroyed + (kLastOtherTag + 1 - 100));
    // Rows 1 to 99 are left, and 40 has its manager: 98.
    EXPECT_EQ(CountStanding(tags), 98);
    tags.SetCount(0);
    // The last 100 rows include row 0, which has no manager, so they add 99: 222 + 99 = 321.
    EXPECT_EQ(OtherTagMgrsDestroyed, destroyed + kLastOtherTag) << "every row's manager goes with it";

    // A list destroyed whole counts the same.
    {
        OtherTagList gone;
        ASSERT_NE(gone.GetMgr(50, &history), nullptr);
    }
    EXPECT_EQ(OtherTagMgrsDestroyed, destroyed + kLastOtherTag + 50);
}

TEST_F(StandingRows, CopiesOfStandingRowsHaveManagersOnTheUndoListTheyStoodFor)
{
    OtherTagList tags;
    UndoTransactionList later;
    ASSERT_NE(tags.GetMgr(200, &history), nullptr);
    ASSERT_NE(tags.GetMgr(250, &later), nullptr);
    const OtherTagRecord& partial = tags.GetItems()[177];
    ASSERT_TRUE(partial.IsStanding());
    const OtherTagRecord copy(partial);
    EXPECT_TRUE(partial.IsStanding()) << "a copy makes nothing in its source";
    EXPECT_FALSE(copy.IsStanding());
    EXPECT_EQ(copy.tag, 177);
    ASSERT_NE(copy.mgr, nullptr);
    EXPECT_EQ(KindOf(copy.mgr), kOtherMgrKindPartiallyShared);
    EXPECT_EQ(copy.mgr->undoList, &history);

    // Starts from row 0, so it has no manager yet and the first assignment destroys nothing. The
    // second replaces the measure-spec manager, which makes one in all. Row 220 was reached with
    // the later undo list.
    OtherTagRecord assigned(tags.GetItems()[0]);
    const uint64_t destroyed = OtherTagMgrsDestroyed;
    assigned = tags.GetItems()[int16_t(kMeasureSpecTag)];
    ASSERT_NE(assigned.measSpecMgr, nullptr);
    EXPECT_EQ(assigned.mgr, assigned.measSpecMgr);
    EXPECT_EQ(assigned.classicMgr, nullptr);
    EXPECT_EQ(assigned.mgr->undoList, &history);
    assigned = tags.GetItems()[220];
    EXPECT_EQ(OtherTagMgrsDestroyed, destroyed + 1);
    EXPECT_EQ(KindOf(assigned.mgr), GetOtherTagMgrKind(220));
    EXPECT_EQ(assigned.mgr->undoList, &later);

    // The whole list copied: every row of the copy has its manager.
    const OtherTagList whole(tags);
    EXPECT_EQ(CountStanding(whole), 0);
    // (A copy's block is exact: only its spare room differs.)
    EXPECT_EQ(whole.GetMemorySize(), tags.GetMemorySize());
    EXPECT_EQ(whole.CountObjects(), tags.CountObjects());
    EXPECT_EQ(whole.CountRecords(), tags.CountRecords());
    // Spare room is part of the unused memory, so each list's allocated figure is taken off before
    // comparing.
    EXPECT_EQ(whole.GetUnusedMemory() - whole.GetAllocated(), tags.GetUnusedMemory() - tags.GetAllocated());
    for (int16_t tag = 1; tag <= 250; ++tag) {
        ASSERT_NE(whole.GetItems()[tag].mgr, nullptr) << tag;
        EXPECT_EQ(whole.GetItems()[tag].mgr->undoList, tag <= 200 ? &history : &later) << tag;
    }
}

TEST_F(StandingRows, ManyUndoListsEachKeepTheirOwnRows)
{
    // Declared before the lists so that the undo lists are destroyed after them. Each is held by
    // pointer, so its address stays the same while the vector grows.
    std::vector<std::unique_ptr<UndoTransactionList>> undos;
    std::vector<std::unique_ptr<OtherTagList>> lists;
    for (int k = 0; k < 200; ++k) {
        undos.push_back(std::make_unique<UndoTransactionList>());
        lists.push_back(std::make_unique<OtherTagList>());
        // Reaches tags 20 to 69 in turn, k = 49 giving 69 and k = 50 giving 20 again.
        ASSERT_NE(lists.back()->GetMgr(int16_t(20 + k % 50), undos.back().get()), nullptr);
    }
    for (int k = 0; k < 200; ++k) {
        OtherTagList& list = *lists[size_t(k)];
        for (int16_t tag = 1; tag < list.GetCount(); ++tag)
            ASSERT_EQ(list.FindMgr(tag)->undoList, undos[size_t(k)].get()) << k << " " << tag;
    }
    // A null undo list stands as well.
    OtherTagList none;
    ASSERT_NE(none.GetMgr(30, nullptr), nullptr);
    // Row 29 was only passed on the way to 30. A null undo list must still let it stand and later
    // get a manager, whose undoList is then null.
    EXPECT_TRUE(none.GetItems()[29].IsStanding());
    ASSERT_NE(none.FindMgr(29), nullptr);
    EXPECT_EQ(none.FindMgr(29)->undoList, nullptr);
}

TEST_F(StandingRows, WhenNoMoreUndoListsCanBeNotedRowsGetTheirManagersAtOnce)
{
    // The noted lists are the process's: run where their end cannot reach
    // the other tests.
    EXPECT_EXIT(
        {
            std::vector<std::unique_ptr<UndoTransactionList>> undos;
            bool reachedTheEnd = false;
            for (int k = 0; k < 70000 && !reachedTheEnd; ++k) {
                // Kept alive through the loop so that each pass brings a new address; a freed one
                // could come back and pass for a list already noted.
                undos.push_back(std::make_unique<UndoTransactionList>());
                OtherTagList list;
                // Exit codes stand in for assertions, since the parent process checks the child's
                // status: 2 no manager, 3 a wrong row once the end is reached, 4 no end within
                // 70000 undo lists, 5 a list noted earlier fails, 0 success.
                if (!list.GetMgr(3, undos.back().get()))
                    std::exit(2);
                // Reaching tag 3 leaves rows 1 and 2 standing as long as the undo list can be
                // noted. Row 1 not standing is the sign that it could not.
                reachedTheEnd = !list.GetItems()[1].IsStanding();
                if (reachedTheEnd) {
                    for (int16_t tag = 1; tag <= 3; ++tag) {
                        const OtherTagRecord& row = list.GetItems()[tag];
                        // The null test comes before undoList is read. Each of the three rows, not
                        // just the one asked for, must have a manager of its kind on the new undo
                        // list.
                        if (row.IsStanding() || !row.mgr || row.mgr->undoList != undos.back().get() ||
                            KindOf(row.mgr) != GetOtherTagMgrKind(uint16_t(tag)))
                            std::exit(3);
                    }
                }
            }
            if (!reachedTheEnd)
                std::exit(4);
            // A list noted before still stands.
            OtherTagList noted;
            if (!noted.GetMgr(3, undos.front().get()) || !noted.GetItems()[1].IsStanding() ||
                noted.FindMgr(1)->undoList != undos.front().get())
                std::exit(5);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace other_tag_standing_rows_test
