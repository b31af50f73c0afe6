// The other-record managers' stores search a cmper once and hand the value
// they found down to the list, the running count and the release; a run
// stored with the rest deleted is one call. These tests hold those paths to
// the answers of the separate calls they stand for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <type_traits>
#include <vector>

#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_cmper_map_shared_mgr.h"
#include "velmar/db/other_cmper_map_unshared_mgr.h"
#include "velmar/db/other_inci_list.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/db/stable_sorted_map.h"
#include "manager_test_support.h"

namespace other_store_one_search_test {

namespace {

template <class Manager>
class OneSearchStore : public OtherManagerTest<Manager> {
protected:
    // Every record of the cmper as the part reads it, word by word.
    std::vector<int16_t> AllWords(uint16_t cmper, int16_t partId)
    {
        std::vector<int16_t> out;
        OTHERBLOCK r;
        for (int16_t i = 0; i < this->mgr.CountIncidents(cmper, partId); ++i) {
            this->mgr.Load(cmper, partId, i, &r, nullptr);
            out.insert(out.end(), r.words, r.words + 6);
        }
        return out;
    }
    // The undo images filed for one cmper, in filing order.
    std::vector<RecordedOtherChange> ImagesOf(uint16_t cmper) const
    {
        std::vector<RecordedOtherChange> out;
        for (const RecordedOtherChange& change : this->Recorded())
            if (change.key.cmp1 == cmper)
                out.push_back(change);
        return out;
    }
    // The running count against the records the values hold.
    void ExpectCountOfValues()
    {
        int32_t sum = 0;
        for (uint16_t cmper = 0; cmper < 64; ++cmper)
            if (const auto* value = this->mgr.Find(cmper))
                sum += value->CountRecords();
        EXPECT_EQ(this->mgr.CountRecords(), sum);
    }
};

using Managers = OtherManagerKinds;
TYPED_TEST_SUITE(OneSearchStore, Managers);

std::vector<OTHERBLOCK> Records(std::initializer_list<int16_t> values)
{
    std::vector<OTHERBLOCK> out;
    for (int16_t v : values)
        out.push_back(Rec(v));
    return out;
}

struct Case {
    const char* what;
    std::vector<OTHERBLOCK> before;  // held first, without undo
    int16_t partId;
    int16_t incident;
    std::vector<OTHERBLOCK> run;
    bool nullRecords = false;
};

}  // namespace

// Cmper 7 takes the one call, cmper 8 the store and then the delete: the
// records, the values' figures, the undo images, the dirty state and the
// running count come out alike.
TYPED_TEST(OneSearchStore, ARunWithTheRestDeletedEqualsTheStoreAndThenTheDelete)
{
    constexpr uint16_t tag = kServedTag<TypeParam>;
    auto& mgr = this->mgr;
    const std::vector<Case> cases = {
        {"into a cmper not held", {}, 0, 0, Records({1, 2})},
        {"the same run, nothing after it", Records({1, 2}), 0, 0, Records({1, 2})},
        {"the same run, more after it", Records({1, 2, 3, 4}), 0, 0, Records({1, 2})},
        {"a changed run, more after it", Records({1, 2, 3, 4}), 0, 0, Records({5, 6})},
        {"a longer run", Records({1}), 0, 0, Records({1, 2, 3})},
        {"from the second incident", Records({1, 2, 3}), 0, 1, Records({2})},
        {"past the end, over a gap", Records({1}), 0, 3, Records({9, 8})},
        {"a linked part", Records({1, 2, 3}), 2, 0, Records({4})},
        {"a part id naming no part", Records({1, 2}), -1, 0, Records({4})},
        {"no records", Records({1, 2, 3}), 0, 0, Records({0, 0}), true},
        {"at the incident limit", {}, 0, int16_t(kMaxIncidents - 1), Records({7})},
    };
    bool grewImages = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint16_t cmper : {uint16_t(7), uint16_t(8)}) {
            mgr.DeleteMultiple(OtherRecKey(tag, cmper, 0, 0), kIncidentAfterLast, nullptr);
            mgr.DeleteMultiple(OtherRecKey(tag, cmper, 2, 0), kIncidentAfterLast, nullptr);
            if (!c.before.empty()) {
                mgr.SaveMultiple(OtherRecKey(tag, cmper, 0, 0), int16_t(c.before.size()), c.before.data(), nullptr);
                if (c.partId > 0)
                    mgr.SaveMultiple(OtherRecKey(tag, cmper, c.partId, 0), int16_t(c.before.size()), c.before.data(),
                                     nullptr);
            }
        }
        const size_t images7 = this->ImagesOf(7).size();
        const OTHERBLOCK* records = c.nullRecords ? nullptr : c.run.data();
        const int16_t count = int16_t(c.run.size());

        SetCurrentDocumentDirty(kDocumentUnchanged);
        mgr.SaveMultipleDeletingRest(OtherRecKey(tag, 7, c.partId, c.incident), count, records, &this->history);
        const int32_t dirty7 = CurrentDocumentDirtyState;
        SetCurrentDocumentDirty(kDocumentUnchanged);
        mgr.SaveMultiple(OtherRecKey(tag, 8, c.partId, c.incident), count, records, &this->history);
        mgr.DeleteMultiple(OtherRecKey(tag, 8, c.partId, int16_t(c.incident + count)), kIncidentAfterLast,
                           &this->history);
        const int32_t dirty8 = CurrentDocumentDirtyState;

        EXPECT_EQ(dirty7, dirty8);
        for (int16_t part : {int16_t(0), int16_t(1), int16_t(2)})
            EXPECT_EQ(this->AllWords(7, part), this->AllWords(8, part)) << "part " << part;
        const auto* value7 = mgr.Find(7);
        const auto* value8 = mgr.Find(8);
        ASSERT_EQ(value7 == nullptr, value8 == nullptr);
        if (value7) {
            EXPECT_EQ(value7->GetMemorySize(), value8->GetMemorySize());
            EXPECT_EQ(value7->CountObjects(), value8->CountObjects());
            EXPECT_EQ(value7->CountRecords(), value8->CountRecords());
            EXPECT_EQ(value7->GetUnusedMemory(), value8->GetUnusedMemory());
        }
        // Both cmpers went through the same changes from the start, so the
        // edit holds the same images for each.
        const auto all7 = this->ImagesOf(7);
        const auto all8 = this->ImagesOf(8);
        ASSERT_EQ(all7.size(), all8.size());
        for (size_t i = 0; i < all7.size(); ++i) {
            const RecordedOtherChange& a = all7[i];
            const RecordedOtherChange& b = all8[i];
            EXPECT_EQ(a.kind, b.kind) << i;
            EXPECT_EQ(a.key.incident, b.key.incident) << i;
            EXPECT_EQ(a.key.partId, b.key.partId) << i;
            EXPECT_EQ(a.maskFlag, b.maskFlag) << i;
            EXPECT_TRUE(a.firstImage == b.firstImage) << i;
            EXPECT_TRUE(a.secondImage == b.secondImage) << i;
        }
        grewImages = grewImages || all7.size() > images7;
        this->ExpectCountOfValues();
    }
    EXPECT_TRUE(grewImages) << "the changes were recorded";
}

// An unchanged run with nothing after it is answered after the search: no
// image, no dirty mark, the same records and figures.
TYPED_TEST(OneSearchStore, AnUnchangedRunWithNothingAfterItChangesNothing)
{
    constexpr uint16_t tag = kServedTag<TypeParam>;
    auto& mgr = this->mgr;
    const auto run = Records({3, 4, 5});
    mgr.SaveMultiple(OtherRecKey(tag, 4, 0, 0), 3, run.data(), &this->history);
    const auto images = this->Recorded().size();
    const int32_t memory = mgr.GetMemorySize();
    SetCurrentDocumentDirty(kDocumentUnchanged);
    mgr.SaveMultipleDeletingRest(OtherRecKey(tag, 4, 0, 0), 3, run.data(), &this->history);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
    EXPECT_EQ(this->Recorded().size(), images);
    EXPECT_EQ(mgr.GetMemorySize(), memory);
    EXPECT_EQ(mgr.CountRecords(), 3);
    EXPECT_EQ(this->FirstWords(4), (std::vector<int16_t>{3, 4, 5}));

    // The same run over a longer list deletes the rest: the two incidents
    // made in this edit and deleted again leave no image.
    const auto longer = Records({3, 4, 5, 6, 7});
    mgr.SaveMultiple(OtherRecKey(tag, 4, 0, 0), 5, longer.data(), &this->history);
    EXPECT_EQ(this->Recorded().size(), images + 2);
    mgr.SaveMultipleDeletingRest(OtherRecKey(tag, 4, 0, 0), 3, run.data(), &this->history);
    EXPECT_EQ(this->FirstWords(4), (std::vector<int16_t>{3, 4, 5}));
    EXPECT_EQ(mgr.CountRecords(), 3);
    EXPECT_EQ(this->Recorded().size(), images);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
}

// Stores, inserts and deletes at random over a few cmpers and parts: the
// running count always equals what the values hold, and the score's records
// of the shared and unshared managers follow a plain model of the lists.
TYPED_TEST(OneSearchStore, RandomChangesKeepTheRunningCountAndTheRecords)
{
    constexpr uint16_t tag = kServedTag<TypeParam>;
    constexpr bool modelled = !std::is_same_v<TypeParam, OtherCmperMapPartialSharedMgr>;
    auto& mgr = this->mgr;
    std::mt19937 random(1234);
    std::map<uint16_t, std::vector<int16_t>> model;  // first words of part 0
    auto pick = [&](int n) { return int(random() % uint32_t(n)); };
    for (int step = 0; step < 3000; ++step) {
        const uint16_t cmper = uint16_t(pick(12));
        const int16_t part = int16_t(pick(6) == 0 ? pick(3) - 1 : 0);
        const int16_t n = mgr.CountIncidents(cmper, part);
        const int16_t incident = int16_t(pick(n + 3) - (pick(8) == 0 ? 1 : 0));
        const int16_t count = int16_t(1 + pick(4));
        std::vector<OTHERBLOCK> records;
        for (int i = 0; i < count; ++i)
            records.push_back(Rec(int16_t(pick(5))));
        const OtherRecKey key(tag, cmper, part, incident);
        UndoTransactionList* undo = pick(2) ? &this->history : nullptr;
        std::vector<int16_t>& list = model[cmper];
        const int what = pick(7);
        // A shared manager keeps one list whatever part is named.
        const bool score = std::is_same_v<TypeParam, OtherCmperMapSharedMgr> || part == 0;
        switch (what) {
        case 0:
            mgr.Save(key, records.data(), undo);
            if (score && incident >= 0) {
                if (int(list.size()) <= incident)
                    list.resize(size_t(incident) + 1, 0);
                list[size_t(incident)] = records[0].words[0];
            }
            break;
        case 1:
            mgr.SaveMultiple(key, count, records.data(), undo);
            if (score && incident >= 0) {
                if (int(list.size()) < incident + count)
                    list.resize(size_t(incident + count), 0);
                for (int i = 0; i < count; ++i)
                    list[size_t(incident + i)] = records[size_t(i)].words[0];
            }
            break;
        case 2:
            mgr.SaveMultipleDeletingRest(key, count, records.data(), undo);
            if (score && incident >= 0) {
                list.resize(size_t(incident + count), 0);
                for (int i = 0; i < count; ++i)
                    list[size_t(incident + i)] = records[size_t(i)].words[0];
            } else if (score && incident + count >= 0 && incident + count < int(list.size())) {
                // Nothing is stored at a negative incident; the delete after
                // the run still takes what lies past it.
                list.resize(size_t(incident + count));
            }
            break;
        case 3:
            mgr.Insert(key, records.data(), undo);
            if (score) {
                if (incident < 0 || incident >= int(list.size())) {
                    const size_t at = incident < 0 ? list.size() : size_t(incident);
                    list.resize(at + 1, 0);
                    list[at] = records[0].words[0];
                } else {
                    list.insert(list.begin() + incident, records[0].words[0]);
                }
            }
            break;
        case 4:
            mgr.InsertMultiple(OtherRecKey(tag, cmper, part, kIncidentBeforeFirst), count, records.data(), undo);
            if (score)
                for (int i = 0; i < count; ++i)
                    list.push_back(records[size_t(i)].words[0]);
            break;
        case 5:
            mgr.Delete(key, undo);
            if (score && incident >= 0 && incident < int(list.size()))
                list.erase(list.begin() + incident);
            break;
        default:
            mgr.DeleteMultiple(key, count, undo);
            if (score && incident >= 0 && incident < int(list.size()))
                list.erase(list.begin() + incident,
                           list.begin() + std::min<int>(int(list.size()), incident + count));
            break;
        }
        int32_t sum = 0;
        for (uint16_t c = 0; c < 12; ++c)
            if (const auto* value = mgr.Find(c))
                sum += value->CountRecords();
        ASSERT_EQ(mgr.CountRecords(), sum) << "step " << step;
        if constexpr (modelled)
            ASSERT_EQ(this->FirstWords(cmper), list) << "step " << step << " change " << what;
        if constexpr (std::is_same_v<TypeParam, OtherCmperMapSharedMgr>)
            ASSERT_EQ(mgr.Find(cmper) != nullptr, !list.empty()) << "a shared cmper is held while it has records";
    }
}

// A list whose history would file nothing (recording off, or a tag the
// history never keeps) stores, inserts and deletes as a list without a
// history: the same bytes, the same dirty state, no image.
TEST(IncidentListReports, ChangesThatNoHistoryFilesStoreAsWithoutAHistory)
{
    struct Setting {
        const char* what;
        int32_t recording;
        uint16_t tag;
        bool files;
    };
    const Setting settings[] = {
        {"recording on, a kept tag", kUndoRecordingOn, 30, true},
        {"recording off", kUndoRecordingDisabled, 30, false},
        {"a tag the history never keeps", kUndoRecordingOn, 5, false},
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.what);
        SavedUndoGlobals saved;
        saved.Enter();
        const int32_t savedDirty = CurrentDocumentDirtyState;
        UndoTransactionList history;
        OpenTestEdit(history);
        UndoRecordingState = s.recording;

        auto apply = [&](OtherInciList& list, UndoTransactionList* undo, std::vector<int32_t>& dirt) {
            const OtherRecKey key(s.tag, 3, 0, 0);
            const auto five = Records({1, 2, 3, 4, 5});
            const auto two = Records({8, 9});
            const OTHERBLOCK one = Rec(6);
            auto step = [&](auto change) {
                SetCurrentDocumentDirty(kDocumentUnchanged);
                change();
                dirt.push_back(CurrentDocumentDirtyState);
            };
            step([&] { list.SaveMultiple(key, 0, 5, five.data(), undo); });
            step([&] { list.SaveMultiple(OtherRecKey(s.tag, 3, 0, 7), 0, 2, two.data(), undo); });
            step([&] { list.Save(OtherRecKey(s.tag, 3, 0, 1), 0, &one, undo); });
            step([&] { list.Save(OtherRecKey(s.tag, 3, 0, 1), 0, &one, undo); });
            step([&] { list.Insert(OtherRecKey(s.tag, 3, 0, 2), 0, &one, undo); });
            step([&] { list.InsertMultiple(OtherRecKey(s.tag, 3, 0, -1), 0, 2, two.data(), undo); });
            step([&] { list.InsertMultiple(OtherRecKey(s.tag, 3, 0, 1), 0, 2, two.data(), undo); });
            step([&] { list.DeleteMultiple(OtherRecKey(s.tag, 3, 0, 2), 0, 3, undo); });
            step([&] { list.Delete(OtherRecKey(s.tag, 3, 0, 0), 0, undo); });
        };
        OtherInciList given, none;
        std::vector<int32_t> dirtGiven, dirtNone;
        apply(given, &history, dirtGiven);
        const size_t filed = RecordedOtherChanges(history).size();
        apply(none, nullptr, dirtNone);
        EXPECT_EQ(RecordedOtherChanges(history).size(), filed);
        EXPECT_EQ(filed > 0, s.files);
        ASSERT_EQ(given.GetCount(), none.GetCount());
        EXPECT_EQ(std::vector<uint8_t>(given.GetItems(), given.GetItems() + given.GetCount()),
                  std::vector<uint8_t>(none.GetItems(), none.GetItems() + none.GetCount()));
        EXPECT_EQ(dirtGiven, dirtNone);

        saved.Restore();
        SetCurrentDocumentDirty(savedDirty);
    }
}

}  // namespace other_store_one_search_test

namespace other_store_one_search_test {

// A run stored or appended without a history goes in one copy: the bytes
// and the dirty state come out as when each record is stored or appended on
// its own, whatever the document's state, for a tag kept in files and a
// working tag, over records equal or not to those held, made or not.
TEST(IncidentListRuns, ARunWithoutAHistoryStoresAsItsRecordsOneByOne)
{
    struct Start {
        std::vector<int16_t> held;
        int16_t incident;
        std::vector<int16_t> run;
    };
    const Start starts[] = {
        {{1, 2, 3}, 0, {1, 2, 3}},      // the same records
        {{1, 2, 3}, 0, {1, 7, 3}},      // one differs
        {{1, 2, 3}, 1, {2, 3, 0, 0}},   // the same, then zero records made
        {{1, 2, 3}, 2, {3, 4}},         // the same, then one made
        {{}, 0, {0, 0}},                // zero records into an empty list
        {{}, 2, {5, 6}},                // past a gap
        {{4}, 1, {0}},                  // one zero record made
        {{4, 4, 4, 4, 4}, 1, {4, 4}},   // inside, the same
    };
    const int32_t savedDirty = CurrentDocumentDirtyState;
    for (uint16_t tag : {uint16_t(30), uint16_t(5)}) {
        for (int32_t dirty : {int32_t(kDocumentUnchanged), int32_t(kDocumentChanged)}) {
            for (const Start& start : starts) {
                SCOPED_TRACE(::testing::Message() << "tag " << tag << " dirty " << dirty << " at "
                                                  << start.incident << " held " << start.held.size());
                std::vector<OTHERBLOCK> held, run;
                for (int16_t v : start.held)
                    held.push_back(Rec(v));
                for (int16_t v : start.run)
                    run.push_back(Rec(v));
                OtherInciList whole, single, appended, appendedSingly;
                for (OtherInciList* list : {&whole, &single, &appended, &appendedSingly})
                    if (!held.empty())
                        list->AssignBytes(held.data(), int32_t(held.size() * sizeof(OTHERBLOCK)));

                SetCurrentDocumentDirty(dirty);
                whole.SaveMultiple(OtherRecKey(tag, 1, 0, start.incident), 0, int32_t(run.size()), run.data(),
                                   nullptr);
                const int32_t dirtyWhole = CurrentDocumentDirtyState;
                SetCurrentDocumentDirty(dirty);
                for (size_t i = 0; i < run.size(); ++i)
                    single.Save(OtherRecKey(tag, 1, 0, int16_t(start.incident + i)), 0, &run[i], nullptr);
                EXPECT_EQ(dirtyWhole, CurrentDocumentDirtyState);
                ASSERT_EQ(whole.GetCount(), single.GetCount());
                EXPECT_EQ(std::vector<uint8_t>(whole.GetItems(), whole.GetItems() + whole.GetCount()),
                          std::vector<uint8_t>(single.GetItems(), single.GetItems() + single.GetCount()));

                SetCurrentDocumentDirty(dirty);
                appended.InsertMultiple(OtherRecKey(tag, 1, 0, kIncidentBeforeFirst), 0, int32_t(run.size()),
                                        run.data(), nullptr);
                const int32_t dirtyAppended = CurrentDocumentDirtyState;
                SetCurrentDocumentDirty(dirty);
                for (const OTHERBLOCK& record : run)
                    appendedSingly.Insert(OtherRecKey(tag, 1, 0, kIncidentBeforeFirst), 0, &record, nullptr);
                EXPECT_EQ(dirtyAppended, CurrentDocumentDirtyState);
                ASSERT_EQ(appended.GetCount(), appendedSingly.GetCount());
                EXPECT_EQ(std::vector<uint8_t>(appended.GetItems(), appended.GetItems() + appended.GetCount()),
                          std::vector<uint8_t>(appendedSingly.GetItems(),
                                               appendedSingly.GetItems() + appendedSingly.GetCount()));
            }
        }
    }
    SetCurrentDocumentDirty(savedDirty);
}

}  // namespace other_store_one_search_test


namespace other_store_one_search_test {

// An array read of whole incidents into a buffer aligned for records goes
// straight into the buffer; a read into a buffer that is not goes through
// the work block. Both give the same bytes and the same answer, for runs
// shorter and longer than one block, reads from inside the run and past it,
// and each kind of manager.
template <class Manager>
class ArrayReads : public ::testing::Test {};
TYPED_TEST_SUITE(ArrayReads, Managers);

TYPED_TEST(ArrayReads, WholeIncidentsReadStraightIntoTheBufferAsThroughTheWorkBlock)
{
    constexpr uint16_t tag = kServedTag<TypeParam>;
    TypeParam mgr(nullptr);
    const uint16_t savedPart = CurrentPartID;
    CurrentPartID = 0;
    const int32_t lengths[] = {0, 5, 64, 65, 130, 200};
    for (int32_t n : lengths) {
        std::vector<OTHERBLOCK> run;
        for (int32_t i = 0; i < n; ++i)
            run.push_back(OTHERBLOCK{{int16_t(i), int16_t(n), 1, 2, 3, int16_t(i * 7)}});
        if (n > 0)
            mgr.SaveMultiple(OtherRecKey(tag, uint16_t(n + 1), 0, 0), int16_t(n), run.data(), nullptr);
    }
    for (int32_t n : lengths) {
        for (int16_t first : {int16_t(0), int16_t(1), int16_t(63), int16_t(64), int16_t(199), int16_t(250)}) {
            for (int32_t incidents : {1, 2, 63, 64, 65, 128, 129, 300}) {
                SCOPED_TRACE(::testing::Message() << "held " << n << " from " << first << " read " << incidents);
                const int32_t length = incidents * int32_t(sizeof(OTHERBLOCK));
                std::vector<OTHERBLOCK> aligned(size_t(incidents), Rec(9));
                std::vector<uint8_t> room(size_t(length) + 1, 0x5A);
                const int32_t straight =
                    LoadOtherArrayData(tag, uint16_t(n + 1), first, aligned.data(), length, &mgr);
                const int32_t blocked = LoadOtherArrayData(tag, uint16_t(n + 1), first, room.data() + 1, length, &mgr);
                EXPECT_EQ(straight, blocked);
                EXPECT_EQ(straight, std::max(0, std::min(n - first, incidents)) * int32_t(sizeof(OTHERBLOCK)));
                EXPECT_EQ(std::memcmp(aligned.data(), room.data() + 1, size_t(length)), 0);
                EXPECT_EQ(room[0], 0x5A) << "nothing before the buffer";
            }
        }
    }
    CurrentPartID = savedPart;
}

}  // namespace other_store_one_search_test


namespace other_store_one_search_test {

// A key try_emplace makes or finds is the one the next lookup answers, with
// the same value; an erase, a clear or another map's lookup never leaves a
// stale answer behind.
TEST(StableSortedMapRemembered, AKeyMadeOrFoundByTryEmplaceIsAnsweredByTheNextLookup)
{
    StableSortedMap<uint16_t, int> map;
    StableSortedMap<uint16_t, int> other;
    std::map<uint16_t, int> model;
    std::mt19937 random(77);
    for (int step = 0; step < 4000; ++step) {
        const uint16_t key = uint16_t(random() % 700);
        switch (random() % 5) {
        case 0:
        case 1: {
            const auto [value, made] = map.try_emplace(key);
            EXPECT_EQ(made, model.count(key) == 0);
            if (made)
                *value = step;
            model[key] = *value;
            EXPECT_EQ(map.find_value(key), value) << step;
            break;
        }
        case 2:
            EXPECT_EQ(map.erase(key), model.erase(key));
            break;
        case 3:
            other.try_emplace(key);
            EXPECT_EQ(other.find_value(key) != nullptr, true);
            break;
        default:
            break;
        }
        const int* found = map.find_value(key);
        ASSERT_EQ(found != nullptr, model.count(key) == 1) << step;
        if (found)
            ASSERT_EQ(*found, model[key]) << step;
        if (step % 997 == 996) {
            map.clear();
            model.clear();
            EXPECT_EQ(map.find_value(key), nullptr);
        }
    }
}

}  // namespace other_store_one_search_test
