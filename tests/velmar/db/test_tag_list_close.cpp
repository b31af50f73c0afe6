// A tag list that is emptied, shrunk or destroyed ends its rows in one pass.
// What it leaves must be what ending each row by its own destructor leaves:
// the same count of managers destroyed, the same managers handed back to
// their kept storage, and the same rows, figures and managers below the new
// count. The plain list's own SetCount, called by name, is the row-by-row
// ending to compare with.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/detail_cmper_map_shared_mgr.h"
#include "velmar/db/detail_cmper_map_unshared_mgr.h"
#include "velmar/db/detail_tag_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_cmper_map_shared_mgr.h"
#include "velmar/db/other_cmper_map_unshared_mgr.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/db/recycled_storage.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"

namespace tag_list_close_test {

namespace {

class TagListClose : public DocumentOneTest {
protected:
    // Held by the fixture, so it outlives the lists that the test bodies declare and fill through
    // it.
    UndoTransactionList history;
};

// Blocks kept by each manager type's storage.
struct Kept {
    // KeptNow and Less fill these fields by position. All seven have the same type, so a changed
    // order compiles but puts counts under the wrong names.
    size_t shared, partial, unshared, measures, detailShared, detailPartial, detailUnshared;
    bool operator==(const Kept&) const = default;
};

Kept KeptNow()
{
    return {RecycledStorage<OtherCmperMapSharedMgr>::CountKept(),
            RecycledStorage<OtherCmperMapPartialSharedMgr>::CountKept(),
            RecycledStorage<OtherCmperMapUnsharedMgr>::CountKept(),
            RecycledStorage<MeasSpecListMgr>::CountKept(),
            RecycledStorage<DetailCmperMapSharedMgr>::CountKept(),
            RecycledStorage<DetailCmperMapPartialSharedMgr>::CountKept(),
            RecycledStorage<DetailCmperMapUnsharedMgr>::CountKept()};
}

// Field by field a minus b, in unsigned arithmetic. A storage that lost blocks gives a wrapped,
// very large value; two equal losses wrap to the same value, so comparing two results still works.
Kept Less(const Kept& a, const Kept& b)
{
    return {a.shared - b.shared,           a.partial - b.partial,           a.unshared - b.unshared,
            a.measures - b.measures,       a.detailShared - b.detailShared, a.detailPartial - b.detailPartial,
            a.detailUnshared - b.detailUnshared};
}

// What ending rows changed: managers counted as destroyed, blocks kept.
struct Ended {
    uint64_t destroyed;
    Kept kept;
    bool operator==(const Ended&) const = default;
};

// Measures by difference: reads the global destroyed count and the kept blocks, runs end, then
// reads them again. The counters are shared by all lists, so end must do nothing but the ending
// under test; a manager made or ended beside it would be counted too.
template <typename End>
Ended Ending(End end)
{
    const uint64_t destroyed = OtherTagMgrsDestroyed;
    const Kept kept = KeptNow();
    end();
    return {OtherTagMgrsDestroyed - destroyed, Less(KeptNow(), kept)};
}

struct Figures {
    int32_t rows, allocated, memory, objects, records, unused;
    bool operator==(const Figures&) const = default;
};

// Serves both kinds of list, since each offers the same six getters. The values are given in the
// order of the fields of Figures.
template <typename List>
Figures FiguresOf(const List& list)
{
    return {list.GetCount(),     list.GetAllocated(), list.GetMemorySize(),
            list.CountObjects(), list.CountRecords(), list.GetUnusedMemory()};
}

// Rows up to 321: most standing, some made (of every kind), two of them
// holding records.
void FillOther(OtherTagList& list, UndoTransactionList& history)
{
    const OTHERBLOCK record{{5, 0, 0, 0, 0, 0}};
    list.GetClassicMgr(7, &history)->Save(OtherRecKey(7, 1, 0, 0), &record, nullptr);
    list.GetClassicMgr(177, &history)->Save(OtherRecKey(177, 2, 0, 0), &record, nullptr);
    list.GetMeasSpecListMgr(&history)->AppendMeasure(MeasSpecData(), false);
    // Asking for the last row makes the list reach its full length; the rows never asked for are
    // left standing.
    ASSERT_NE(list.GetMgr(321, &history), nullptr);
    // These lookups pass no history. The tags lie near both ends and in the middle, so that the
    // counts tried by the shrinking test fall before, on and after touched rows.
    for (const int16_t tag : {int16_t(1), int16_t(40), int16_t(122), int16_t(200), int16_t(288), int16_t(320)})
        ASSERT_NE(list.FindMgr(tag), nullptr) << tag;
}

// Reads the rows in place through GetItems instead of looking them up by tag, so counting asks for
// no manager.
int32_t CountStanding(const OtherTagList& list)
{
    int32_t standing = 0;
    for (int32_t row = 0; row < list.GetCount(); ++row)
        standing += list.GetItems()[row].IsStanding() ? 1 : 0;
    return standing;
}

// Asks for seven tags in all, the last one included, so that the list has its full length and
// nearly all its rows stay standing.
void FillDetail(DetailTagList& list, UndoTransactionList& history)
{
    ASSERT_NE(list.GetRecMgr(1020, &history), nullptr);
    ASSERT_NE(list.GetRecMgr(kLastDetailTag, &history), nullptr);
    for (const uint16_t tag : {uint16_t(1001), uint16_t(1010), uint16_t(1030), uint16_t(1057), uint16_t(1104)})
        ASSERT_NE(list.FindRecMgr(tag), nullptr) << tag;
}

int32_t CountStanding(const DetailTagList& list)
{
    int32_t standing = 0;
    for (int32_t row = 0; row < list.GetCount(); ++row)
        standing += list.GetItems()[row].IsStanding() ? 1 : 0;
    return standing;
}

}  // namespace

TEST_F(TagListClose, EmptyingOtherRowsEndsThemAsTheirOwnDestructorsDo)
{
    OtherTagList onePass;
    OtherTagList rowByRow;
    FillOther(onePass, history);
    FillOther(rowByRow, history);
    // Guards the comparison: the one-pass ending matters for long runs of standing rows, and a
    // list with few of them would prove little.
    ASSERT_GT(CountStanding(onePass), 300);
    ASSERT_EQ(CountStanding(onePass), CountStanding(rowByRow));

    // Naming the base class picks the plain SetCount on the same kind of list. Both lists were
    // filled before either is measured, since making managers in between could change the kept
    // counts.
    const Ended plain = Ending([&] { rowByRow.STVLIST<OtherTagRecord>::SetCount(0); });
    const Ended ended = Ending([&] { onePass.SetCount(0); });
    EXPECT_EQ(ended, plain);
    EXPECT_EQ(ended.destroyed, uint64_t(kLastOtherTag)) << "every row but row 0 had a manager, made or stood for";
    EXPECT_GT(ended.kept.shared + ended.kept.partial + ended.kept.unshared + ended.kept.measures, 0u)
        << "the made managers go back to their storage";
    EXPECT_EQ(FiguresOf(onePass), FiguresOf(rowByRow));
    EXPECT_EQ(onePass.GetCount(), 0);
    EXPECT_EQ(onePass.GetAllocated(), 0);

    // Emptied lists grow again as a new one does.
    OtherTagList fresh;
    // A new list is the reference here: if emptying left stale rows or storage figures behind, the
    // regrown list would differ from it.
    for (OtherTagList* list : {&onePass, &rowByRow, &fresh})
        ASSERT_NE(list->GetMgr(150, &history), nullptr);
    EXPECT_EQ(FiguresOf(onePass), FiguresOf(fresh));
    // Rows 1 to 149 stand and row 150 was made by the call above; row 0 has no manager and is not
    // counted.
    EXPECT_EQ(CountStanding(onePass), 149);
}

TEST_F(TagListClose, ShrinkingOtherRowsEndsOnlyThoseFromTheNewCount)
{
    // 1 leaves row 0 alone, 7 and 8 cut just before and just after made row 7, 122 and 200 cut at
    // rows that were looked up, and 321 ends the last row only.
    for (const int32_t keep : {1, 7, 8, 122, 200, 321}) {
        OtherTagList onePass;
        OtherTagList rowByRow;
        FillOther(onePass, history);
        FillOther(rowByRow, history);
        std::vector<OtherRecMgr*> below;
        // Row 0 is left out, so the manager of a tag is found at index tag - 1.
        for (int32_t tag = 1; tag < keep; ++tag)
            below.push_back(onePass.GetItems()[tag].mgr);

        const Ended plain = Ending([&] { rowByRow.STVLIST<OtherTagRecord>::SetCount(keep); });
        const Ended ended = Ending([&] { onePass.SetCount(keep); });
        EXPECT_EQ(ended, plain) << keep;
        // Rows keep to kLastOtherTag end, both included. With the last row 321, a count of 200
        // ends rows 200 to 321, which is 122 managers.
        EXPECT_EQ(ended.destroyed, uint64_t(kLastOtherTag + 1 - keep)) << keep;
        EXPECT_EQ(FiguresOf(onePass), FiguresOf(rowByRow)) << keep;
        EXPECT_EQ(CountStanding(onePass), CountStanding(rowByRow)) << keep;
        for (int32_t tag = 1; tag < keep; ++tag) {
            const OtherTagRecord& row = onePass.GetItems()[tag];
            EXPECT_EQ(row.tag, tag);
            EXPECT_EQ(row.mgr, below[size_t(tag - 1)]) << "a row below the count keeps its manager: " << tag;
            EXPECT_EQ(row.IsStanding(), rowByRow.GetItems()[tag].IsStanding()) << tag;
        }
        // Tag 7 got a record when the list was filled. Its row is still there only from a count of
        // 8 on, and the record must have survived the shrinking.
        if (keep > 7) {
            EXPECT_TRUE(onePass.FindClassicMgr(7)->HasRecords()) << keep;
        }
        // A count at or above the rows' changes nothing, as the plain list.
        const Figures before = FiguresOf(onePass);
        const Ended none = Ending([&] { EXPECT_TRUE(onePass.SetCount(keep)); });
        EXPECT_EQ(none.destroyed, 0u);
        EXPECT_EQ(FiguresOf(onePass), before);
        // A negative count is refused. The count of managers destroyed below would come out short
        // if this call had ended rows.
        EXPECT_FALSE(onePass.SetCount(-1));
        // The rows left end later as the plain list ends them, standing rows
        // past the last made one included.
        const Ended plainRest = Ending([&] { rowByRow.STVLIST<OtherTagRecord>::SetCount(0); });
        const Ended rest = Ending([&] { onePass.SetCount(0); });
        EXPECT_EQ(rest, plainRest) << keep;
        // Row 0 counts for nothing, so a list cut to 8 rows destroys 7 managers here, and one cut
        // to 1 row destroys none.
        EXPECT_EQ(rest.destroyed, uint64_t(keep - 1)) << keep;
    }
}

TEST_F(TagListClose, DestroyingOtherRowsCountsAsEmptyingThemFirst)
{
    auto onePass = std::make_unique<OtherTagList>();
    auto rowByRow = std::make_unique<OtherTagList>();
    FillOther(*onePass, history);
    FillOther(*rowByRow, history);
    // The plain list is emptied row by row first, so its destructor, run inside the same measure,
    // finds no rows left to end.
    const Ended plain = Ending([&] {
        rowByRow->STVLIST<OtherTagRecord>::SetCount(0);
        rowByRow.reset();
    });
    const Ended ended = Ending([&] { onePass.reset(); });
    EXPECT_EQ(ended, plain);
    EXPECT_EQ(ended.destroyed, uint64_t(kLastOtherTag));

    // A copy's rows all hold made managers; its end counts each once.
    OtherTagList source;
    FillOther(source, history);
    auto copy = std::make_unique<OtherTagList>(source);
    EXPECT_EQ(CountStanding(*copy), 0);
    // The source stays alive until the test returns, so its own managers are not in this figure.
    EXPECT_EQ(Ending([&] { copy.reset(); }).destroyed, uint64_t(kLastOtherTag));
}

// Runs the same comparison for detail rows, whose managers leave the destroyed counter alone. The
// kept blocks and the figures therefore have to show that the two endings agree.
TEST_F(TagListClose, EndingDetailRowsDestroysTheirMadeManagersAsTheirOwnDestructorsDo)
{
    // Each count starts from freshly filled lists. The loops read rows 0 to keep - 1 directly, so
    // no count here may exceed the length that the filled list has.
    for (const int32_t keep : {0, 1, 10, 31, 58, 104, 111}) {
        DetailTagList onePass;
        DetailTagList rowByRow;
        FillDetail(onePass, history);
        FillDetail(rowByRow, history);
        ASSERT_GT(CountStanding(onePass), 90);
        std::vector<DetailRecMgr*> below;
        // A standing row is noted as null and its manager is not asked for, so taking these notes
        // leaves the row as it was. The check after the shrinking passes over the null entries.
        for (int32_t row = 0; row < keep; ++row)
            below.push_back(onePass.GetItems()[row].IsStanding() ? nullptr : onePass.GetItems()[row].GetRecMgr());

        const Ended plain = Ending([&] { rowByRow.STVLIST<DetailTagRecord>::SetCount(keep); });
        const Ended ended = Ending([&] { onePass.SetCount(keep); });
        EXPECT_EQ(ended, plain) << keep;
        EXPECT_EQ(ended.destroyed, 0u) << "detail managers are not counted";
        EXPECT_EQ(FiguresOf(onePass), FiguresOf(rowByRow)) << keep;
        EXPECT_EQ(CountStanding(onePass), CountStanding(rowByRow)) << keep;
        for (int32_t row = 0; row < keep; ++row) {
            EXPECT_EQ(onePass.GetItems()[row].GetTag(), rowByRow.GetItems()[row].GetTag()) << row;
            if (below[size_t(row)]) {
                EXPECT_EQ(onePass.GetItems()[row].GetRecMgr(), below[size_t(row)]) << row;
            }
        }
    }
    auto onePass = std::make_unique<DetailTagList>();
    auto rowByRow = std::make_unique<DetailTagList>();
    FillDetail(*onePass, history);
    FillDetail(*rowByRow, history);
    const Ended plain = Ending([&] {
        rowByRow->STVLIST<DetailTagRecord>::SetCount(0);
        rowByRow.reset();
    });
    const Ended ended = Ending([&] { onePass.reset(); });
    EXPECT_EQ(ended, plain) << "a destroyed list ends its rows as an emptied one";
    // Equal results alone would also come from two endings that hand nothing back, so this asks
    // for at least one block returned.
    EXPECT_GT(ended.kept.detailShared + ended.kept.detailPartial + ended.kept.detailUnshared, 0u)
        << "the made managers go back to their storage";
}

}  // namespace tag_list_close_test
