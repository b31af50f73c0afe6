/*
 * Exercises the free functions through which a program reaches the records, texts, entries, undo
 * history and kept files of a document. The functions take no document or part: they read
 * CurrentDocumentNumber and CurrentPartID, so tests change these globals to show which store a
 * call reaches, and put them back where later steps need it. Records are stored by one call and
 * read back by another. Tests on real files use a temporary folder, and the preset and graphic
 * ones also set up document 1. Buffers are often filled with 0xAB first, so that zeros prove a
 * failed load clears them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "velmar/db/record_access_document.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/db/detail_rec_pre2007.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/db/unlink_masks.h"
#include "velmar/db/file_list.h"
#include "velmar/db/record_access_files.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/util/velmarfile.h"

namespace record_access_test {

namespace {

constexpr uint16_t kTag = 20;         // a shared other tag kept in files
constexpr uint16_t kOwnListTag = 159;  // an other tag each part keeps for itself
constexpr uint16_t kDetailTag = 1009;  // a shared detail tag

// Makes a record that can be told apart by its first word. The other words are fixed and non-zero,
// so padding or a cleared record shows up in a comparison.
OTHERBLOCK Other(int16_t first)
{
    return OTHERBLOCK{{first, 2, 3, 4, 5, 6}};
}

// Makes a detail record from its first two words. The note tests use the first as the note id and
// the second as contents.
DETAILBLOCK Detail(int16_t first, int16_t second = 0)
{
    return DETAILBLOCK{{first, second, 0, 0, 0}};
}

// True when each of the bytes has the given value, and also for a size of 0.
bool AllBytes(const void* data, size_t size, uint8_t value)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != value)
            return false;
    return true;
}

using RecordAccess = RecordAccessDocument;

}  // namespace

TEST_F(RecordAccess, CreateAppendsIncidentsFromZero)
{
    const OTHERBLOCK first = Other(11);
    // The answer is the incident the record was given, so the first is 0 and the null record after
    // it is 1.
    EXPECT_EQ(CreateOtherRecord(kTag, 7, &first), 0);
    EXPECT_EQ(CreateOtherRecord(kTag, 7, nullptr), 1);
    EXPECT_EQ(CountOtherIncidents(kTag, 7), 2);

    OTHERBLOCK loaded;
    int16_t count = 0;
    // The count is the number of incidents the cmper holds, 2, although just one record is loaded.
    ASSERT_TRUE(LoadOtherRecord(kTag, 7, 0, &loaded, &count));
    EXPECT_EQ(std::memcmp(&loaded, &first, sizeof(loaded)), 0);
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(LoadOtherRecord(kTag, 7, 1, &loaded, nullptr));
    EXPECT_TRUE(AllBytes(&loaded, sizeof(loaded), 0)) << "a null record stores zeros";
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
}

TEST_F(RecordAccess, MultipleRecordFormsMoveWholeRuns)
{
    const OTHERBLOCK run[3] = {Other(1), Other(2), Other(3)};
    EXPECT_EQ(CreateOtherRecords(kTag, 4, 3, run), 0);
    const OTHERBLOCK inserted = Other(9);
    // Inserting at incident 1 pushes the later records up, so {1, 2, 3} becomes {1, 9, 2, 3}.
    EXPECT_TRUE(InsertOtherRecord(kTag, 4, 1, &inserted));
    OTHERBLOCK loaded[4];
    int16_t total = 0;
    EXPECT_EQ(LoadOtherRecords(kTag, 4, 0, 4, loaded, &total), 4);
    EXPECT_EQ(total, 4);
    const int16_t firsts[4] = {1, 9, 2, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(loaded[i].words[0], firsts[i]);

    const OTHERBLOCK saved[2] = {Other(20), Other(21)};
    // Overwrites incidents 2 and 3 in place, so the run is now 1, 9, 20, 21 and its length stays
    // 4.
    EXPECT_TRUE(SaveOtherRecords(kTag, 4, 2, 2, saved));
    STVLIST<OTHERBLOCK> all;
    LoadAllOtherRecords(kTag, 4, all);
    ASSERT_EQ(all.GetCount(), 4);
    EXPECT_EQ(all.GetItems()[3].words[0], 21);

    EXPECT_TRUE(DeleteOtherRecord(kTag, 4, 0));
    EXPECT_EQ(CountOtherIncidents(kTag, 4), 3);
}

// An array goes in as whole incidents, the last padded with zeros; the rest
// after it is deleted only when asked, and a part's array is kept apart for a
// tag each part keeps for itself.
TEST_F(RecordAccess, AnArrayStoresWholeIncidentsAndDeletesTheRestOnlyWhenAsked)
{
    // Reads back the first word of each incident under the cmper. It goes through the current
    // part, which the last checks of this test depend on.
    const auto incidents = [](uint16_t tag, uint16_t cmper) {
        STVLIST<OTHERBLOCK> all;
        LoadAllOtherRecords(tag, cmper, all);
        std::vector<int16_t> firsts;
        for (int32_t i = 0; i < all.GetCount(); ++i)
            firsts.push_back(all.GetItems()[i].words[0]);
        return firsts;
    };
    OTHERBLOCK five[5] = {Other(1), Other(2), Other(3), Other(4), Other(5)};
    EXPECT_EQ(SaveOtherArrayData(kTag, 8, 0, five, int32_t(sizeof five), true), 5);
    EXPECT_EQ(incidents(kTag, 8), (std::vector<int16_t>{1, 2, 3, 4, 5}));
    const OTHERBLOCK two[2] = {Other(7), Other(8)};
    // The answer is the incident after the last one stored, not the number stored: two records
    // from incident 1 on end at 3. Since the rest is not to be deleted, 4 and 5 stay.
    EXPECT_EQ(SaveOtherArrayData(kTag, 8, 1, two, int32_t(sizeof two), false), 3);
    EXPECT_EQ(incidents(kTag, 8), (std::vector<int16_t>{1, 7, 8, 4, 5})) << "the rest stays";
    // 14 bytes: one whole incident and two bytes of the next, zero-padded,
    // read from a buffer that is not aligned for records.
    uint8_t bytes[15] = {};
    const int16_t words[7] = {9, 2, 3, 4, 5, 6, 10};
    std::memcpy(bytes + 1, words, sizeof words);
    // 14 bytes are seven words. Six fill incident 0, and the seventh, 10, becomes the first word
    // of incident 1, whose other ten bytes have to be zeros.
    EXPECT_EQ(SaveOtherArrayData(kTag, 8, 0, bytes + 1, 14, true), 2);
    EXPECT_EQ(incidents(kTag, 8), (std::vector<int16_t>{9, 10})) << "the rest goes";
    OTHERBLOCK second{};
    ASSERT_TRUE(LoadOtherRecord(kTag, 8, 1, &second, nullptr));
    EXPECT_TRUE(AllBytes(second.words + 1, sizeof second - 2, 0));
    // The same array again, with the rest already gone, changes nothing.
    CurrentDocumentDirtyState = kDocumentUnchanged;
    // The bytes are the same and there is nothing left to delete, so the document must not be
    // marked as changed.
    EXPECT_EQ(SaveOtherArrayData(kTag, 8, 0, bytes + 1, 14, true), 2);
    EXPECT_EQ(incidents(kTag, 8), (std::vector<int16_t>{9, 10}));
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
    // A part's own array leaves the score's as it was.
    EXPECT_EQ(SaveOtherArrayData(kOwnListTag, 8, 0, five, int32_t(sizeof five), true), 5);
    const uint16_t score = CurrentPartID;
    // The tag is one that each part keeps for itself, so from here on the same calls work on part
    // 2's own list until the part is set back.
    CurrentPartID = 2;
    EXPECT_EQ(SaveOtherArrayData(kOwnListTag, 8, 0, two, int32_t(sizeof two), true), 2);
    EXPECT_EQ(incidents(kOwnListTag, 8), (std::vector<int16_t>{7, 8}));
    CurrentPartID = score;
    EXPECT_EQ(incidents(kOwnListTag, 8), (std::vector<int16_t>{1, 2, 3, 4, 5}));
}

// A text whose length is not a whole number of incidents is stored from a
// zero-padded copy, short or long: every byte of it is read back, the
// padding is zeros and the incidents after it go.
TEST_F(RecordAccess, APaddedArrayKeepsEveryByteWhateverItsLength)
{
    // The sizes lie at and on either side of 64 incidents, which are 768 bytes, with one very
    // short and one long array. Each pass starts with the records of the one before.
    for (const int32_t incidents : {1, 63, 64, 65, 200}) {
        SCOPED_TRACE(incidents);
        // Five bytes short of whole incidents, so the last one has seven bytes of text and five of
        // padding. For 1 incident that is 7 bytes, for 64 it is 763.
        const int32_t length = incidents * 12 - 5;
        // The extra byte lets the text begin at offset 1, so it is read from an address that is
        // not aligned for records.
        std::vector<uint8_t> text(size_t(length) + 1);
        for (int32_t i = 0; i < length; ++i)
            text[size_t(i) + 1] = uint8_t(1 + (i * 7 + incidents) % 251);
        // Something to delete past the array's end.
        const OTHERBLOCK after = Other(99);
        ASSERT_GE(SaveOtherArrayData(kTag, 30, int16_t(incidents), &after, int32_t(sizeof after), false), 0);
        EXPECT_EQ(SaveOtherArrayData(kTag, 30, 0, text.data() + 1, length, true), incidents);
        STVLIST<OTHERBLOCK> all;
        LoadAllOtherRecords(kTag, 30, all);
        ASSERT_EQ(all.GetCount(), incidents);
        const auto* stored = reinterpret_cast<const uint8_t*>(all.GetItems());
        EXPECT_EQ(std::memcmp(stored, text.data() + 1, size_t(length)), 0);
        EXPECT_TRUE(AllBytes(stored + length, 5, 0));
    }
}

TEST_F(RecordAccess, DeletingToTheEndRemovesTheCmper)
{
    CreateOtherRecord(kTag, 3, nullptr);
    CreateOtherRecord(kTag, 3, nullptr);
    // Deleting from incident 0 to the end takes both records, and the cmper then answers as if it
    // had not been used.
    EXPECT_TRUE(DeleteOtherRecords(kTag, 3, 0, kIncidentAfterLast));
    EXPECT_FALSE(OtherRecordExists(kTag, 3, 0));
    EXPECT_EQ(CountOtherIncidents(kTag, 3), 0);
}

TEST_F(RecordAccess, DeleteAllOfCmperTakesTheFilteredCmpersOnly)
{
    // A filter and the cmpers expected to remain. Filter 0 takes every cmper, and 4 names one that
    // is not held, so nothing goes.
    struct Case {
        uint16_t filter;
        std::vector<uint16_t> left;
    };
    const Case cases[] = {{5, {2, 9}}, {0, {}}, {4, {2, 5, 9}}};
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        for (uint16_t cmper : {2, 5, 9}) {
            // Two records for each cmper, so a walk that took just the first incident of each
            // would leave something behind.
            CreateOtherRecord(kTag, cmper, nullptr);
            CreateOtherRecord(kTag, cmper, nullptr);
        }
        // False is the normal answer here, even when records were deleted, so a caller cannot use
        // it to tell whether something was removed.
        EXPECT_FALSE(DeleteAllOtherRecordsOfCmper(kTag, c.filter)) << "the walk ends with a failed step";
        STVLIST<uint16_t> left;
        CollectOtherCmpers(kTag, 1, 100, left);
        EXPECT_EQ(std::vector<uint16_t>(left.GetItems(), left.GetItems() + left.GetCount()), c.left)
            << "filter " << c.filter;
    }
    // The last case deleted nothing, so cmpers 2, 5 and 9 are still held and this call has records
    // to remove.
    EXPECT_FALSE(DeleteAllOtherRecordsOfTag(kTag));
    EXPECT_EQ(CountOtherCmpers(kTag, 0, false), 0);
}

TEST_F(RecordAccess, CmperOperationsAddressTheCurrentDocument)
{
    CreateOtherRecord(kTag, 2, nullptr);
    CreateOtherRecord(kTag, 3, nullptr);
    uint16_t last = 0;
    ASSERT_TRUE(GetLastOtherCmper(kTag, &last));
    EXPECT_EQ(last, 3);
    EXPECT_FALSE(GetLastOtherCmper(kTag, nullptr));
    // The highest cmper in use is 3, so the search that starts from 2 answers 4.
    EXPECT_EQ(FindFreeOtherCmper(kTag, 2, 100, false), 4);
    EXPECT_TRUE(CopyOtherCmper(kTag, 2, 8));
    EXPECT_TRUE(MoveOtherCmper(kTag, 3, 9));
    // Cmper 9 holds the record moved from 3, so the copy is appended as incident 1 and the move
    // after it as incident 2. The move takes the one record of cmper 2, which then no longer
    // exists.
    EXPECT_EQ(CopyOtherIncident(kTag, 8, 0, 9), 1);
    EXPECT_EQ(MoveOtherIncident(kTag, 2, 0, 9), 2);
    EXPECT_EQ(CountOtherIncidents(kTag, 9), 3);
    EXPECT_FALSE(OtherRecordExists(kTag, 2, 0));
    // Just one tag has records, so the step up from 0 and the step down from 300 both end at it.
    EXPECT_EQ(NextUsedOtherTag(0), kTag);
    EXPECT_EQ(PreviousUsedOtherTag(300), kTag);
}

TEST_F(RecordAccess, OperationsUseTheCurrentPart)
{
    // Each part keeps its own records of this tag.
    CurrentPartID = 1;
    EXPECT_EQ(CreateOtherRecord(kOwnListTag, 1, nullptr), 0);
    EXPECT_TRUE(OtherRecordExists(kOwnListTag, 1, 0));
    CurrentPartID = 0;
    EXPECT_FALSE(OtherRecordExists(kOwnListTag, 1, 0));
    // The key names part 1, where the record is, but the current part is 0. The load looks in the
    // current part and so finds nothing.
    const OtherRecKey inPartOne(kOwnListTag, 1, 1, 0);
    OTHERBLOCK loaded;
    EXPECT_FALSE(LoadOtherRecordByKey(inPartOne, &loaded, nullptr)) << "the key's part is not used";
}

TEST_F(RecordAccess, WithoutDocumentEveryFunctionAnswersItsFailureValue)
{
    CurrentDocumentNumber = 0;
    OTHERBLOCK other;
    // Filled with a recognisable value, so the check below can tell a cleared buffer from one that
    // was left alone.
    std::memset(&other, 0xAB, sizeof(other));
    EXPECT_FALSE(LoadOtherRecord(kTag, 1, 0, &other, nullptr));
    EXPECT_TRUE(AllBytes(&other, sizeof(other), 0));

    DETAILBLOCK details[3];
    std::memset(details, 0xAB, sizeof(details));
    EXPECT_EQ(LoadDetailRecords(kDetailTag, 1, 2, 0, 3, details, nullptr), 0);
    EXPECT_TRUE(AllBytes(details, sizeof(details), 0));
    std::memset(details, 0xAB, sizeof(details));
    EXPECT_EQ(LoadEntryDetailRecords(kDetailTag, 5, 0, 3, details, nullptr), 0);
    EXPECT_TRUE(AllBytes(details, sizeof(details), 0));

    STVLIST<OTHERBLOCK> list;
    // The list starts with two elements to show that the load empties it, even though there is no
    // document to read from.
    list.SetCount(2);
    LoadAllOtherRecords(kTag, 1, list);
    EXPECT_EQ(list.GetCount(), 0);

    // One call and its answer without a document. The int32_t result lets functions that answer a
    // bool, a number or an incident share one table.
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        int32_t failure;
    };
    // The failure value depends on the kind of answer: 0 for flags, counts and pointers, -1 for
    // incidents, because 0 is a valid one. The FindFree functions answer the number at which the
    // search was to start: 17, 33 and 44.
    const std::vector<Case> cases = {
        {"GetOtherRecMgr", [] { return GetOtherRecMgr(kTag) != nullptr; }, 0},
        {"GetDetailRecMgr", [] { return GetDetailRecMgr(kDetailTag) != nullptr; }, 0},
        {"CreateOtherRecord", [] { return CreateOtherRecord(kTag, 1, nullptr); }, -1},
        {"SaveOtherRecord", [] { return SaveOtherRecord(kTag, 1, 0, nullptr); }, 0},
        {"CountOtherIncidents", [] { return CountOtherIncidents(kTag, 1); }, 0},
        {"FindFreeOtherCmper", [] { return FindFreeOtherCmper(kTag, 17, 100, false); }, 17},
        {"CopyOtherIncident", [] { return CopyOtherIncident(kTag, 1, 0, 2); }, -1},
        {"DeleteAllOtherRecordsOfTag", [] { return DeleteAllOtherRecordsOfTag(kTag); }, 0},
        {"CreateDetailRecord", [] { return CreateDetailRecord(kDetailTag, 1, 2, nullptr); }, -1},
        {"FindFreeDetailCmp1", [] { return FindFreeDetailCmp1(kDetailTag, 33, 0); }, 33},
        {"FindFreeDetailCmp2", [] { return FindFreeDetailCmp2(kDetailTag, 0, 44); }, 44},
        {"MoveDetailIncident", [] { return MoveDetailIncident(kDetailTag, 1, 2, 0, 3, 4); }, -1},
        {"FindNoteDetail", [] { return FindNoteDetail(kDetailTag, 5, 1, nullptr, nullptr); }, -1},
        {"SaveNoteDetail", [] { return SaveNoteDetail(kDetailTag, 5, 1, nullptr); }, -1},
        {"FindNextDetailAcrossTags",
         [] {
             DetailRecPre2007 record{};
             return FindNextDetailAcrossTags(record, -1);
         },
         -1},
        {"CreateEntry", [] { return CreateEntry(); }, 0},
        {"EntryHasLyricAssign", [] { return EntryHasLyricAssign(5); }, 0},
        {"CountAllRecords", [] { return CountAllRecords(); }, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.failure) << c.name;
}

TEST_F(RecordAccess, TagsWithoutManagersAreRefused)
{
    EXPECT_EQ(GetOtherClassicMgr(kMeasureSpecTag), nullptr);
    // A detail tag given to an other function, and an other tag given to the detail functions
    // below, must be refused and must not create a manager of the wrong family.
    EXPECT_EQ(CreateOtherRecord(kDetailTag, 1, nullptr), -1);
    EXPECT_EQ(GetDetailRecMgr(kTag), nullptr);
    EXPECT_EQ(CreateDetailRecord(kTag, 1, 1, nullptr), -1);
    DETAILBLOCK payload;
    std::memset(&payload, 0xAB, sizeof(payload));
    EXPECT_FALSE(LoadDetailRecord(kTag, 1, 1, 0, &payload, nullptr));
    EXPECT_TRUE(AllBytes(&payload, sizeof(payload), 0));
}

TEST_F(RecordAccess, DetailFormsAddressThePair)
{
    const DETAILBLOCK first = Detail(1);
    EXPECT_EQ(CreateDetailRecord(kDetailTag, 3, 4, &first), 0);
    const DETAILBLOCK more[2] = {Detail(2), Detail(3)};
    // The answer is the incident of the first record added. One was there already, so the two new
    // ones are 1 and 2.
    EXPECT_EQ(CreateDetailRecords(kDetailTag, 3, 4, 2, more), 1);
    EXPECT_EQ(CountDetailIncidents(kDetailTag, 3, 4), 3);
    const DETAILBLOCK changed = Detail(7);
    EXPECT_TRUE(SaveDetailRecord(kDetailTag, 3, 4, 1, &changed));
    DETAILBLOCK loaded;
    int16_t count = 0;
    ASSERT_TRUE(LoadDetailRecord(kDetailTag, 3, 4, 1, &loaded, &count));
    EXPECT_EQ(loaded.words[0], 7);
    EXPECT_EQ(count, 3);
    // Copies all three records of the pair (3, 4), so incident 2 exists under (3, 5). Deleting one
    // there leaves two.
    EXPECT_TRUE(CopyDetailCmperPair(kDetailTag, 3, 4, 3, 5));
    EXPECT_TRUE(DetailRecordExists(kDetailTag, 3, 5, 2));
    EXPECT_TRUE(DeleteDetailRecord(kDetailTag, 3, 5, 0));
    EXPECT_EQ(CountDetailIncidents(kDetailTag, 3, 5), 2);
}

TEST_F(RecordAccess, DeleteAllDetailFormsFollowTheirFilters)
{
    struct Case {
        const char* name;
        std::function<bool()> deleteAll;
        std::vector<bool> left;  // pairs (1, 1), (1, 2), (2, 1), (2, 2)
    };
    // A first cmper of 0 in the pair form matches any, so (0, 2) removes (1, 2) and (2, 2) and
    // leaves the two pairs that end in 1.
    const std::vector<Case> cases = {
        {"tag", [] { return DeleteAllDetailRecordsOfTag(kDetailTag); }, {false, false, false, false}},
        {"cmp1 1", [] { return DeleteAllDetailRecordsOfCmp1(kDetailTag, 1); }, {false, false, true, true}},
        {"pair any, 2", [] { return DeleteAllDetailRecordsOfCmperPair(kDetailTag, 0, 2); }, {true, false, true, false}},
        {"pair 2, 1", [] { return DeleteAllDetailRecordsOfCmperPair(kDetailTag, 2, 1); }, {true, true, false, true}},
    };
    const uint16_t pairs[4][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    for (const Case& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        for (const auto& pair : pairs) {
            CreateDetailRecord(kDetailTag, pair[0], pair[1], nullptr);
            CreateDetailRecord(kDetailTag, pair[0], pair[1], nullptr);
        }
        // The answer is left unchecked; what counts is which of the four pairs still have records.
        c.deleteAll();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(DetailRecordExists(kDetailTag, pairs[i][0], pairs[i][1], 0), c.left[i])
                << c.name << " pair " << i;
    }
}

TEST_F(RecordAccess, EntryDetailsUseTheEntryNumberAsPair)
{
    const DETAILBLOCK record = Detail(42);
    // Entry number 0 means no entry. It must not be stored under the pair (0, 0), which the next
    // check looks at directly.
    EXPECT_EQ(CreateEntryDetailRecord(kDetailTag, 0, &record), -1);
    EXPECT_FALSE(DetailRecordExists(kDetailTag, 0, 0, 0));
    EXPECT_FALSE(SaveEntryDetailRecord(kDetailTag, 0, 0, &record));
    EXPECT_FALSE(InsertEntryDetailRecord(kDetailTag, 0, 0, &record));
    EXPECT_FALSE(DetailRecordExists(kDetailTag, 0, 0, 0)) << "entry 0 stores nothing";

    // The entry number is split into two 16-bit halves: 0x20005 becomes the pair 2 and 5, and the
    // record is read back under that pair with the plain detail function.
    EXPECT_EQ(CreateEntryDetailRecord(kDetailTag, 0x20005, &record), 0);
    DETAILBLOCK loaded;
    ASSERT_TRUE(LoadDetailRecord(kDetailTag, 2, 5, 0, &loaded, nullptr));
    EXPECT_EQ(loaded.words[0], 42);
    EXPECT_TRUE(EntryDetailRecordExists(kDetailTag, 0x20005, 0));
    EXPECT_EQ(CountEntryDetailIncidents(kDetailTag, 0x20005), 1);

    std::memset(&loaded, 0xAB, sizeof(loaded));
    // One record is stored, so incident 3 does not exist. The load must answer false and still
    // clear the buffer.
    EXPECT_FALSE(LoadEntryDetailRecord(kDetailTag, 0x20005, 3, &loaded, nullptr));
    EXPECT_TRUE(AllBytes(&loaded, sizeof(loaded), 0));
    std::memset(&loaded, 0xAB, sizeof(loaded));
    EXPECT_FALSE(LoadEntryDetailRecord(kDetailTag, 0, 0, &loaded, nullptr));
    EXPECT_TRUE(AllBytes(&loaded, sizeof(loaded), 0));

    EXPECT_TRUE(MoveEntryDetails(kDetailTag, 0x20005, 0x30001));
    EXPECT_TRUE(EntryDetailRecordExists(kDetailTag, 0x30001, 0));
    EXPECT_FALSE(EntryDetailRecordExists(kDetailTag, 0x20005, 0));
}

TEST_F(RecordAccess, DeleteAllEntryDetailsKeepsOtherEntriesOfTheSameLowWord)
{
    // Entry 5 is the pair (0, 5) and 0x10005 is (1, 5). In the pair-wide delete a first cmper of 0
    // means any, so deleting entry 5 that way would also take the records of 0x10005.
    for (int32_t entry : {5, 0x10005, 6}) {
        CreateEntryDetailRecord(kDetailTag, entry, nullptr);
        CreateEntryDetailRecord(kDetailTag, entry, nullptr);
    }
    EXPECT_TRUE(DeleteAllEntryDetailRecords(kDetailTag, 5));
    EXPECT_EQ(CountEntryDetailIncidents(kDetailTag, 5), 0);
    EXPECT_EQ(CountEntryDetailIncidents(kDetailTag, 0x10005), 2);
    EXPECT_EQ(CountEntryDetailIncidents(kDetailTag, 6), 2);
}

TEST_F(RecordAccess, NoteDetailsAreFoundByTheirNoteId)
{
    constexpr int32_t kEntry = 0x10002;
    // Another note's record takes incident 0, so the tests below have to find note 8 by the first
    // word and not by its place.
    const DETAILBLOCK other = Detail(3, 1);
    CreateEntryDetailRecord(kDetailTag, kEntry, &other);

    const DETAILBLOCK first = Detail(8, 100);
    // Note 8 has no record yet, so this save adds one. The next save for the same note finds it
    // and overwrites it, and the count stays 2.
    EXPECT_GE(SaveNoteDetail(kDetailTag, kEntry, 8, &first), 0);
    EXPECT_EQ(CountEntryDetailIncidents(kDetailTag, kEntry), 2);
    const DETAILBLOCK second = Detail(8, 200);
    EXPECT_GE(SaveNoteDetail(kDetailTag, kEntry, 8, &second), 0);
    EXPECT_EQ(CountEntryDetailIncidents(kDetailTag, kEntry), 2) << "the second save overwrites";

    DETAILBLOCK loaded;
    // The answer is the incident that holds the note's record: 1, after the record of note 3.
    EXPECT_EQ(FindNoteDetail(kDetailTag, kEntry, 8, &loaded, nullptr), 1);
    EXPECT_EQ(loaded.words[1], 200);
    EXPECT_TRUE(NoteDetailExists(kDetailTag, kEntry, 8));

    EXPECT_TRUE(DeleteNoteDetail(kDetailTag, kEntry, 8));
    EXPECT_FALSE(NoteDetailExists(kDetailTag, kEntry, 8));
    std::memset(&loaded, 0xAB, sizeof(loaded));
    EXPECT_EQ(FindNoteDetail(kDetailTag, kEntry, 8, &loaded, nullptr), -1);
    EXPECT_TRUE(AllBytes(&loaded, sizeof(loaded), 0));
    EXPECT_EQ(SaveNoteDetail(kDetailTag, 0, 8, &first), -1);
    // Deleting note 8's record must leave the one of note 3 under the same entry.
    EXPECT_TRUE(NoteDetailExists(kDetailTag, kEntry, 3));
}

namespace {

// An entry with two verse assignments (texts 4 and 5), one chorus assignment
// (text 4) and no section assignment.
constexpr int32_t kLyricEntry = 0x10003;

// Stores one assignment as two detail records, so assignment n of a kind starts at incident 2n.
// The first word holds the text number in its low bits with other bits above it: text 4 is stored
// as 0x3004, and a filter of 4 has to match it.
void AddAssignment(uint16_t kind, int16_t textNumber, int16_t syllable)
{
    const DETAILBLOCK halves[2] = {Detail(int16_t(0x3000 | textNumber), syllable), Detail(0)};
    CreateEntryDetailRecords(kind, kLyricEntry, 2, halves);
}

}  // namespace

TEST_F(RecordAccess, LocateLyricSyllableCountsKindsInTheirFixedOrder)
{
    EXPECT_FALSE(EntryHasLyricAssign(kLyricEntry));
    EXPECT_FALSE(DocumentHasLyricAssign());
    AddAssignment(kLyricAssignVerseTag, 4, 1);
    AddAssignment(kLyricAssignVerseTag, 5, 2);
    AddAssignment(kLyricAssignChorusTag, 4, 3);
    EXPECT_TRUE(EntryHasLyricAssign(kLyricEntry));
    // The next entry number has no assignments, so the answer is about the entry and not about the
    // document as a whole.
    EXPECT_FALSE(EntryHasLyricAssign(kLyricEntry + 1));
    EXPECT_TRUE(DocumentHasLyricAssign());

    // An index counted over the entry's assignments, with an optional text number and kind, and
    // what should be found. Zero for the filter or the kind accepts any.
    struct Case {
        int16_t index;
        int16_t filter;
        uint16_t kind;
        bool found;
        uint16_t foundKind;
        uint16_t foundIndex;
        int16_t syllable;
    };
    // With any kind allowed, the chorus assignment is number 0 and the two verse ones are 1 and 2,
    // whatever order they were stored in. Index 2 is thus the verse assignment with index 1 within
    // its kind. A text filter searches from the index onward: from 1, text 5 is found at 2, but
    // from 2, text 4 is not found.
    const Case cases[] = {
        {0, 0, 0, true, kLyricAssignChorusTag, 0, 3},
        {2, 0, 0, true, kLyricAssignVerseTag, 1, 2},
        {3, 0, 0, false, 0, 0, 0},
        {0, 0, kLyricAssignVerseTag, true, kLyricAssignVerseTag, 0, 1},
        {0, 0, kLyricAssignSectionTag, false, 0, 0, 0},
        {1, 5, 0, true, kLyricAssignVerseTag, 1, 2},  // from the first verse on, text 5
        {1, 4, 0, true, kLyricAssignVerseTag, 0, 1},
        {2, 4, 0, false, 0, 0, 0},
        {0, 0, kTag, false, 0, 0, 0},  // not a lyric kind
    };
    for (const Case& c : cases) {
        LocatedLyricSyllable located;
        std::memset(&located, 0xAB, sizeof(located));
        EXPECT_EQ(LocateLyricSyllable(&located, kLyricEntry, c.index, c.filter, c.kind), c.found)
            << "index " << c.index << " filter " << c.filter << " kind " << c.kind;
        EXPECT_EQ(located.kind, c.foundKind);
        EXPECT_EQ(located.index, c.foundIndex);
        EXPECT_EQ(located.assignment[1], c.syllable);
        // A failed search has to clear the whole result, so a caller cannot pick up values from an
        // earlier one.
        if (!c.found) {
            EXPECT_TRUE(AllBytes(&located, sizeof(located), 0));
        }
    }
    EXPECT_FALSE(LocateLyricSyllable(nullptr, kLyricEntry, 0, 0, 0));
}

TEST_F(RecordAccess, EntryFormsReachTheDocumentsEntryStore)
{
    const int32_t first = CreateEntry();
    EXPECT_GT(first, 0);
    EXPECT_TRUE(EntryExists(first));
    // The entry exists already, so its own number comes back and no second entry is made.
    EXPECT_EQ(GetOrCreateEntry(first), first);
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(first, &record));
    EXPECT_EQ(record.entryNumber, first);
    record.notatedDuration = 1024;
    EXPECT_TRUE(SaveEntry(&record));
    // Number 0 asks for a new entry. The record still carries the first entry's number, but it is
    // stored under the next one.
    const int32_t second = StoreEntry(0, &record);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(GetNextEntryNumber(0), first);
    EXPECT_EQ(GetPreviousEntryNumber(0x7FFFFFFF), second);
    EXPECT_TRUE(DeleteEntry(first));
    EXPECT_FALSE(EntryExists(first));
    // The second entry exists, so it is the missing buffer that makes this fail.
    EXPECT_FALSE(LoadEntry(second, nullptr));
}

TEST_F(RecordAccess, CountAllRecordsSumsTheFamilies)
{
    CreateOtherRecord(kTag, 1, nullptr);
    CreateOtherRecord(kTag, 2, nullptr);
    CreateDetailRecord(kDetailTag, 1, 1, nullptr);
    CreateEntry();
    // Two other records, one detail record and one entry make 4.
    EXPECT_EQ(CountAllRecords(), 4);
}

TEST_F(RecordAccess, HighestPartIdComesFromThePartDefinitions)
{
    EXPECT_EQ(GetHighestPartID(), 0);
    CreateOtherRecord(kPartDefinitionTag, 1, nullptr);
    CreateOtherRecord(kPartDefinitionTag, 3, nullptr);
    // Two definitions are held, with numbers 1 and 3. The answer is the highest number and not how
    // many there are.
    EXPECT_EQ(GetHighestPartID(), 3);
    // Once the hooks are installed, the general query for the highest part reaches the same part
    // definitions.
    InstallRecordAccessHooks();
    EXPECT_EQ(HighestPartIdInUse(), 3);
}

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class FileCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in the string itself, so it needs a writable
        // buffer, and the folder's name is read from the same string afterwards.
        std::string pattern = (fs::path(testing::TempDir()) / "stv_access_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string PathOf(const char* name) const { return (folder / name).string(); }
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the test goes on.
    void Write(const std::string& path, const std::string& bytes) const
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Reads the whole file as bytes, zeros included. A file that cannot be opened gives an empty
    // string.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path folder;
};

}  // namespace

TEST_F(FileCopies, CopyTakesTheBytesAndMarksBothWithMarkSource)
{
    // The length is given because the text has a zero byte in the middle; without it the string
    // would end after "ab". The same goes for the comparison below.
    Write(PathOf("a.bin"), std::string("ab\0cd", 5));
    VELMARFILE source(PathOf("a.bin").c_str());
    VELMARFILE destination(PathOf("b.bin").c_str());
    ASSERT_TRUE(CopyVELMARFILE(&source, &destination, true));
    EXPECT_EQ(Read(PathOf("b.bin")), std::string("ab\0cd", 5));
    EXPECT_EQ(destination.copied, 1);
    EXPECT_EQ(source.copied, 1);
    EXPECT_STREQ(source.GetPath(), PathOf("b.bin").c_str()) << "the source names the copy";

    // Without markSource the copy is still made, but the source keeps its own path and its copied
    // flag stays 0.
    VELMARFILE again(PathOf("a.bin").c_str());
    VELMARFILE third(PathOf("c.bin").c_str());
    ASSERT_TRUE(CopyVELMARFILE(&again, &third, false));
    EXPECT_EQ(again.copied, 0);
    EXPECT_STREQ(again.GetPath(), PathOf("a.bin").c_str());
}

TEST_F(FileCopies, SamePathInAnotherCaseCopiesNothingButMarks)
{
    Write(PathOf("same.bin"), "xyz");
    VELMARFILE source(PathOf("same.bin").c_str());
    // The two paths differ just in upper and lower case and count as the same file. The call
    // succeeds and marks the destination, but must not create a second file under this spelling.
    VELMARFILE destination(PathOf("SAME.BIN").c_str());
    EXPECT_TRUE(CopyVELMARFILE(&source, &destination, false));
    EXPECT_EQ(destination.copied, 1);
    EXPECT_FALSE(fs::exists(PathOf("SAME.BIN")));

    VELMARFILE self(PathOf("same.bin").c_str());
    // Source and destination are one file here. Its bytes have to be read before it is opened for
    // writing, since opening it empties it.
    EXPECT_TRUE(CopyFileContents(&source, &self, false));
    EXPECT_EQ(Read(PathOf("same.bin")), "xyz") << "rewritten with its own bytes";
}

TEST_F(FileCopies, UnreadableSourceOrBadArgumentsFailWithoutMarking)
{
    VELMARFILE missing(PathOf("missing.bin").c_str());
    VELMARFILE destination(PathOf("out.bin").c_str());
    // The source has to be opened before the destination is created: a failed copy leaves no empty
    // out.bin and sets neither flag.
    EXPECT_FALSE(CopyVELMARFILE(&missing, &destination, true));
    EXPECT_EQ(destination.copied, 0);
    EXPECT_EQ(missing.copied, 0);
    EXPECT_FALSE(fs::exists(PathOf("out.bin")));
    EXPECT_FALSE(CopyVELMARFILE(nullptr, &destination, false));
    EXPECT_FALSE(CopyFileContents(&missing, nullptr, false));

    Write(PathOf("in.bin"), "1");
    VELMARFILE source(PathOf("in.bin").c_str());
    VELMARFILE intoNoFolder(PathOf("no/such/folder.bin").c_str());
    // The source can be read, but the destination's folder does not exist. The source must stay
    // unmarked although marking was asked for.
    EXPECT_FALSE(CopyFileContents(&source, &intoNoFolder, true));
    EXPECT_EQ(source.copied, 0);
    DestroyVELMARFILE(nullptr);
}

TEST_F(RecordAccess, TextFormsReachTheDocumentsTexts)
{
    constexpr uint16_t kTextTag = 2001;
    EXPECT_EQ(GetFreeTextNumber(kTextTag), 1);
    // Six characters without a closing zero, of which five are saved. Reading back "la la" shows
    // that the length is respected and that the stored text is terminated.
    const char bytes[] = {'l', 'a', ' ', 'l', 'a', 'x'};
    ASSERT_TRUE(SaveTextBytes(kTextTag, 3, bytes, 5));
    ASSERT_NE(GetTextData(kTextTag, 3), nullptr);
    EXPECT_STREQ(GetTextData(kTextTag, 3), "la la");
    EXPECT_TRUE(TextExists(kTextTag, 3));
    // New texts take the number after the highest in use: 4 after 3, then 5 for the duplicate.
    // Numbers 1 and 2 are free but are not used.
    EXPECT_EQ(CreateText("la la", kTextTag), 4);
    EXPECT_TRUE(TextsEqual(kTextTag, 3, 4));
    EXPECT_EQ(DuplicateText(kTextTag, 3), 5);
    EXPECT_EQ(StepTextNumber(kTextTag, 3, true), 4);
    // There is no text below 3, and 0 says so.
    EXPECT_EQ(StepTextNumber(kTextTag, 3, false), 0);
    EXPECT_TRUE(DeleteText(kTextTag, 4));
    // Text 4 is gone, so the step from 3 passes over the gap to 5.
    EXPECT_EQ(StepTextNumber(kTextTag, 3, true), 5);
    EXPECT_FALSE(SaveTextBytes(kTextTag, 6, nullptr, 4));
    EXPECT_EQ(CountAllRecords(), 2);

    CurrentDocumentNumber = 0;
    EXPECT_EQ(GetTextData(kTextTag, 3), nullptr);
    EXPECT_FALSE(SaveText(kTextTag, 3, "x"));
    // Without a document the answer is 0, while an empty document gave 1 at the start, so a caller
    // can tell the two apart.
    EXPECT_EQ(GetFreeTextNumber(kTextTag), 0);
    EXPECT_EQ(BeginUndoTransaction(4000, 0, nullptr, 0, "edit"), 0u);
    EXPECT_FALSE(UndoLastTransaction());
    EXPECT_EQ(NextFreePresetId(), 0);
}

TEST_F(RecordAccess, UndoFormsWorkOnTheCurrentDocumentsHistory)
{
    // The recording state is a global shared with other tests, so it is kept here and put back at
    // the end.
    const int32_t recording = UndoRecordingState;
    UndoRecordingState = kUndoRecordingOn;
    const uint32_t first = BeginUndoTransaction(4000, 0, nullptr, 0, "first");
    ASSERT_NE(first, 0u);
    // The record is created between the begin and the end of the transaction, which is what ties
    // it to that transaction when it is undone.
    CreateOtherRecord(kTag, 1, nullptr);
    EXPECT_TRUE(EndUndoTransaction(0, 0));
    const uint32_t second = BeginUndoTransaction(4001, 0, nullptr, 0, "second");
    CreateOtherRecord(kTag, 2, nullptr);
    EXPECT_TRUE(EndUndoTransaction(0, 0));
    EXPECT_EQ(GetLastUndoTransactionNumber(), second);
    EXPECT_EQ(GetNextUndoTransactionNumber(first, 0), second);
    EXPECT_EQ(GetPreviousUndoTransactionNumber(second, 0), first);
    // The index is the place in the history counted from 0, unlike the transaction number, which
    // is just compared with what the begin calls gave.
    EXPECT_EQ(FindUndoTransactionIndex(kDocument, first), 0);
    EXPECT_EQ(FindUndoTransactionIndex(kDocument, second), 1);
    EXPECT_FALSE(IsUndoTransactionEmpty(second));
    // Undoes the second transaction alone: the record of cmper 2 goes, and the one of cmper 1
    // stays. The redo then brings cmper 2 back.
    EXPECT_TRUE(UndoLastTransaction());
    EXPECT_FALSE(OtherRecordExists(kTag, 2, 0));
    EXPECT_TRUE(OtherRecordExists(kTag, 1, 0));
    EXPECT_TRUE(RedoNextTransaction());
    EXPECT_TRUE(OtherRecordExists(kTag, 2, 0));
    EXPECT_TRUE(ClearAllUndoHistories());
    EXPECT_EQ(GetLastUndoTransactionNumber(), 0u);
    UndoRecordingState = recording;
}

namespace {

class PresetFiles : public FileCopies {
protected:
    // The folder comes first. The document list has to grow to hold document 1 before that
    // document can be cleared.
    void SetUp() override
    {
        FileCopies::SetUp();
        CurrentDocumentNumber = 1;
        CurrentPartID = 0;
        GetDocumentList().GrowToDocument(1);
        GetDocumentList().ClearDocument(1);
    }
    // Undoes the setup in reverse: the document is cleared, which also deletes the kept copies,
    // then the globals are reset and the folder is removed.
    void TearDown() override
    {
        GetDocumentList().ClearDocument(1);
        CurrentDocumentNumber = 0;
        CurrentDocumentDirtyState = kDocumentUnchanged;
        FileCopies::TearDown();
    }
};

}  // namespace

TEST_F(PresetFiles, AddedPresetIsAKeptCopyUnderItsOwnId)
{
    // A preset file names its id in its first two bytes.
    Write(PathOf("preset.bin"), std::string("\x07\x00rest", 6));
    VELMARFILE source(PathOf("preset.bin").c_str());
    // The first two bytes, 07 and 00, are read with the low byte first and give id 7. The preset
    // keeps this id and is not given the next free one.
    const uint16_t id = AddPresetFileToDocument(&source, true);
    ASSERT_EQ(id, 7);
    EXPECT_TRUE(PresetIdInUse(7));
    EXPECT_TRUE(PresetFileExists(7));
    EXPECT_STRNE(source.GetPath(), PathOf("preset.bin").c_str()) << "the source names the kept copy";
    EXPECT_EQ(Read(source.GetPath()), std::string("\x07\x00rest", 6));

    // Exporting fills in the path of the kept copy and marks the file as copied. The caller gets a
    // reference to the document's copy, not a new file.
    VELMARFILE exported;
    ASSERT_TRUE(ExportPresetFile(&exported, 7));
    EXPECT_STREQ(exported.GetPath(), source.GetPath());
    EXPECT_EQ(exported.copied, 1);
    EXPECT_FALSE(ExportPresetFile(&exported, 8));

    VELMARFILE walked;
    // Starting at 0, each step sets the id to the preset found. After 7 there is nothing more.
    uint16_t walk = 0;
    ASSERT_TRUE(NextPresetFile(&walked, &walk));
    EXPECT_EQ(walk, 7);
    EXPECT_FALSE(NextPresetFile(&walked, &walk));
    EXPECT_EQ(NextFreePresetId(), 8);
    EXPECT_EQ(CountAllRecords(), 1);
    // The kept copy is taken off the disk before the preset is deleted. The delete still succeeds
    // and frees the id.
    fs::remove(source.GetPath());
    EXPECT_TRUE(DeletePresetFile(7));
    EXPECT_FALSE(PresetIdInUse(7));
}

TEST_F(PresetFiles, UnreadableFileRegistersNothing)
{
    VELMARFILE missing(PathOf("missing.bin").c_str());
    // The file cannot be read, so no id is given out: the answer is 0, the source keeps its path,
    // and the next free id is still 1.
    EXPECT_EQ(AddPresetFileToDocument(&missing, true), 0);
    EXPECT_STREQ(missing.GetPath(), PathOf("missing.bin").c_str());
    EXPECT_EQ(NextFreePresetId(), 1);
    EXPECT_EQ(AddPresetFileToDocument(nullptr, false), 0);
}

TEST_F(RecordAccess, AddedGraphicTakesTheIdAfterTheHighestKept)
{
    eDocList& documents = GetDocumentList();
    EXPECT_EQ(documents.AddGraphic(VELMARFILE("/tmp/first")), 1);
    // Creates a graphic under a chosen id and leaves a gap at 2 and 3. The next one added gets 5,
    // one more than the highest, and the gap stays.
    documents.CreateGraphic(4, VELMARFILE("/tmp/fourth"));
    EXPECT_EQ(documents.AddGraphic(VELMARFILE("/tmp/fifth")), 5);
    EXPECT_EQ(NextFreeGraphicId(), 6);
    EXPECT_EQ(documents.CountGraphics(), 3);
    EXPECT_EQ(CountAllRecords(), 3) << "kept graphic files count as records";
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
}

TEST_F(RecordAccess, GraphicWalkVisitsKeptIdsInOrder)
{
    // Stored in descending order on purpose, so that a walk in order of storing would fail.
    GetDocumentList().CreateGraphic(7, VELMARFILE("/tmp/seven"));
    GetDocumentList().CreateGraphic(3, VELMARFILE("/tmp/three"));
    const GraphicList& kept = GetDocumentList().GetCurrentDocRec()->GetGraphicList();
    struct Case {
        uint16_t from;
        uint16_t next;  // 0: there is none
    };
    // Id 5 is not held, and the answer is 0 rather than 7: the walk goes on from a held id or from
    // 0, and does not look for the next higher one.
    for (const Case& c : {Case{0, 3}, Case{3, 7}, Case{7, 0}, Case{5, 0}})
        EXPECT_EQ(kept.NextId(c.from), c.next) << c.from;

    // The writers' walk from the start over the kept files.
    struct Step {
        uint16_t id;
        const char* path;
    };
    uint16_t id = 0;
    VELMARFILE out;
    for (const Step& step : {Step{3, "/tmp/three"}, Step{7, "/tmp/seven"}}) {
        ASSERT_TRUE(NextGraphicFile(&out, &id));
        EXPECT_EQ(id, step.id);
        EXPECT_STREQ(out.GetPath(), step.path);
    }
    EXPECT_FALSE(NextGraphicFile(&out, &id));
    // The failed step also sets the id back to 0, which is the start of a new walk. A caller that
    // loops without looking at the answer would begin again.
    id = 5;  // not held: the walk does not go on from it
    EXPECT_FALSE(NextGraphicFile(&out, &id));
    EXPECT_EQ(id, 0);
    id = 0;
    EXPECT_FALSE(NextGraphicFile(nullptr, &id));
    EXPECT_FALSE(NextGraphicFile(&out, nullptr));
}

TEST_F(RecordAccess, WithoutDocumentTheGraphicFormsAnswerTheirFailureValues)
{
    // Graphic 2 is stored while there is still a document, so the failures that follow come from
    // the missing document and not from an unknown id.
    GetDocumentList().CreateGraphic(2, VELMARFILE("/tmp/two"));
    CurrentDocumentNumber = 0;
    VELMARFILE file("/tmp/other");
    uint16_t id = 0;
    EXPECT_FALSE(LoadGraphicFile(2, &file));
    EXPECT_FALSE(ExportGraphicFile(&file, 2));
    EXPECT_FALSE(SaveGraphicFile(2, file));
    EXPECT_FALSE(DeleteGraphicFile(2));
    EXPECT_FALSE(GraphicFileExists(2));
    EXPECT_FALSE(GraphicIdInUse(2));
    EXPECT_FALSE(NextGraphicFile(&file, &id));
    // 0 means that no id can be given. An empty document would answer 1.
    EXPECT_EQ(NextFreeGraphicId(), 0);
    EXPECT_EQ(GetDocumentList().AddGraphic(file), 0);
    EXPECT_EQ(GetDocumentList().CountGraphics(), 0);
    EXPECT_EQ(CountAllRecords(), 0);

    CurrentDocumentNumber = kDocument;
    EXPECT_TRUE(GraphicIdInUse(2)) << "nothing changed in the document";
    EXPECT_FALSE(LoadGraphicFile(2, nullptr));
    EXPECT_FALSE(ExportGraphicFile(nullptr, 2));
}

namespace {

// Graphic files need a folder and a current document, as preset files do.
using GraphicFiles = PresetFiles;

}  // namespace

TEST_F(GraphicFiles, AddedGraphicRoundTripsAndItsAddingIsUndone)
{
    const int32_t recording = UndoRecordingState;
    UndoRecordingState = kUndoRecordingOn;
    Write(PathOf("picture.eps"), std::string("%!PS\0x", 6));
    VELMARFILE source(PathOf("picture.eps").c_str());
    // The graphic is added inside a transaction, so that the undo further down can take it back.
    ASSERT_NE(BeginUndoTransaction(4000, 0, nullptr, 0, "place graphic"), 0u);
    const uint16_t id = AddGraphicFileToDocument(&source, true);
    EXPECT_TRUE(EndUndoTransaction(0, 0));
    ASSERT_EQ(id, 1);
    const std::string keptPath = source.GetPath();
    EXPECT_NE(keptPath, PathOf("picture.eps")) << "the source names the kept copy";
    EXPECT_EQ(source.copied, 1);
    EXPECT_EQ(Read(keptPath), std::string("%!PS\0x", 6));
    EXPECT_TRUE(GraphicFileExists(id));
    EXPECT_TRUE(GraphicIdInUse(id));

    VELMARFILE loaded;
    ASSERT_TRUE(LoadGraphicFile(id, &loaded));
    EXPECT_EQ(loaded.GetPath(), keptPath);
    // The path given here is overwritten with that of the kept copy, and nothing is written to the
    // old one.
    VELMARFILE exported(PathOf("elsewhere.eps").c_str());
    ASSERT_TRUE(ExportGraphicFile(&exported, id));
    EXPECT_EQ(exported.GetPath(), keptPath);
    EXPECT_EQ(exported.copied, 1);
    EXPECT_FALSE(fs::exists(PathOf("elsewhere.eps"))) << "exporting copies no bytes";
    EXPECT_FALSE(ExportGraphicFile(&exported, 2));

    // Undoing removes the graphic's registration. The redo restores it under the same id and with
    // the same kept path.
    EXPECT_TRUE(UndoLastTransaction());
    EXPECT_FALSE(GraphicIdInUse(id));
    EXPECT_TRUE(RedoNextTransaction());
    ASSERT_TRUE(LoadGraphicFile(id, &loaded));
    EXPECT_EQ(loaded.GetPath(), keptPath);

    // Saving under an id in use replaces the path it holds. The new file does not exist, so the
    // call does not depend on reading it.
    ASSERT_TRUE(SaveGraphicFile(id, VELMARFILE(PathOf("replaced.eps").c_str())));
    ASSERT_TRUE(LoadGraphicFile(id, &loaded));
    EXPECT_STREQ(loaded.GetPath(), PathOf("replaced.eps").c_str());
    EXPECT_TRUE(DeleteGraphicFile(id));
    EXPECT_FALSE(GraphicIdInUse(id));
    EXPECT_FALSE(GraphicFileExists(id));
    EXPECT_FALSE(DeleteGraphicFile(id));
    EXPECT_EQ(NextFreeGraphicId(), 1);

    // The id was pointed at another path before it was deleted, so the first kept copy no longer
    // belongs to a graphic, and the test removes it itself.
    fs::remove(keptPath);
    EXPECT_TRUE(ClearAllUndoHistories());
    UndoRecordingState = recording;
}

TEST_F(GraphicFiles, KeptCopiesGoWithTheDocumentAndTheCallersOwnFilesStay)
{
    Write(PathOf("picture.eps"), "bytes");
    VELMARFILE source(PathOf("picture.eps").c_str());
    uint16_t id = 0;
    // Answers 0 for success and gives the id through the last argument. The source is not marked,
    // so its path still names the caller's file and the kept copy is looked up by id.
    ASSERT_EQ(KeepGraphicFile(&source, false, &id), 0);
    ASSERT_EQ(id, 1);
    VELMARFILE kept;
    ASSERT_TRUE(LoadGraphicFile(id, &kept));
    EXPECT_TRUE(IsKeptFile(kept.GetPath()));
    Write(PathOf("own.eps"), "mine");
    // Registers the caller's own file directly, without a kept copy. Clearing the document must
    // not delete this one.
    ASSERT_TRUE(SaveGraphicFile(2, VELMARFILE(PathOf("own.eps").c_str())));
    Write(PathOf("preset.bin"), std::string("\x03\x00", 2));
    VELMARFILE preset(PathOf("preset.bin").c_str());
    // Marking is on here, so the preset object names the kept copy afterwards. The check after the
    // clear relies on that.
    ASSERT_EQ(KeepPresetFile(&preset, true, &id), 0);
    EXPECT_EQ(id, 3);

    // Clearing deletes the files that the document made for itself, and leaves both the file
    // copied from and the file registered by path.
    GetDocumentList().ClearDocument(1);
    EXPECT_FALSE(FileExists(kept.GetPath()));
    EXPECT_FALSE(FileExists(preset.GetPath()));
    EXPECT_TRUE(fs::exists(PathOf("own.eps")));
    EXPECT_TRUE(fs::exists(PathOf("picture.eps")));
}

TEST_F(GraphicFiles, KeepingAFileAnswersWhyItFailed)
{
    // Starts at 9 so that the 0 below proves that a failure resets the id.
    uint16_t id = 9;
    VELMARFILE missing(PathOf("missing.tif").c_str());
    // The error tells a source that cannot be opened from a copy that was not stored. A null
    // source gives the second kind.
    EXPECT_EQ(KeepGraphicFile(&missing, true, &id), kFileErrorOpen);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(KeepPresetFile(&missing, true, &id), kFileErrorOpen);
    EXPECT_EQ(KeepGraphicFile(nullptr, false, &id), kKeptFileNotStored);

    // No current document: the copy is made, refused and deleted again.
    Write(PathOf("picture.eps"), "bytes");
    VELMARFILE source(PathOf("picture.eps").c_str());
    CurrentDocumentNumber = 0;
    EXPECT_EQ(KeepGraphicFile(&source, true, &id), kKeptFileNotStored);
    EXPECT_EQ(KeepPresetFile(&source, true, &id), kKeptFileNotStored);
    CurrentDocumentNumber = 1;
    // Marking was asked for in both calls, but the source keeps its path and flag because nothing
    // was stored. It must not end up naming a copy that was deleted again.
    EXPECT_STREQ(source.GetPath(), PathOf("picture.eps").c_str());
    EXPECT_EQ(source.copied, 0);
}

TEST_F(GraphicFiles, UnreadableGraphicRegistersNothing)
{
    VELMARFILE missing(PathOf("missing.tif").c_str());
    // The same rule as for presets: an unreadable file uses up no id, and the next free one is
    // still 1.
    EXPECT_EQ(AddGraphicFileToDocument(&missing, true), 0);
    EXPECT_STREQ(missing.GetPath(), PathOf("missing.tif").c_str());
    EXPECT_EQ(missing.copied, 0);
    EXPECT_EQ(NextFreeGraphicId(), 1);
    EXPECT_EQ(AddGraphicFileToDocument(nullptr, false), 0);
}

// The record accesses keep the managers they found; each of these must still
// reach the manager the document list holds now.
TEST_F(RecordAccess, AManagerFoundStaysTheOneTheDocumentHolds)
{
    OtherRecClassicMgr* first = GetOtherClassicMgr(kTag);
    ASSERT_NE(first, nullptr);
    // A second request must give the same manager and not build another, which would hide the
    // records stored through the first.
    EXPECT_EQ(GetOtherClassicMgr(kTag), first);
    EXPECT_EQ(GetDocumentList().FindOtherClassicMgr(int16_t(kTag)), first);
    EXPECT_NE(GetOtherClassicMgr(kOwnListTag), first) << "each tag its own manager";
    EXPECT_EQ(GetOtherClassicMgr(kOwnListTag), GetDocumentList().FindOtherClassicMgr(int16_t(kOwnListTag)));
    // Tags outside the range, one past the last and 0, give no manager.
    EXPECT_EQ(GetOtherClassicMgr(kLastOtherTag + 1), nullptr);
    EXPECT_EQ(GetOtherClassicMgr(0), nullptr);
}

TEST_F(RecordAccess, AClearedDocumentsRecordsGoToItsNewManagers)
{
    const OTHERBLOCK before = Other(5);
    ASSERT_EQ(CreateOtherRecord(kTag, 3, &before), 0);
    ASSERT_NE(GetOtherClassicMgr(kTag), nullptr);

    // Emptying the store drops its managers; a later access makes new ones.
    GetDocumentList().ClearDocument(kDocument);
    // FindOtherClassicMgr just looks, so it shows that the manager is gone. GetOtherClassicMgr
    // below makes a new one when there is none. A pointer taken before the clear must not be used
    // after it.
    EXPECT_EQ(GetDocumentList().FindOtherClassicMgr(int16_t(kTag)), nullptr);
    EXPECT_FALSE(OtherRecordExists(kTag, 3, 0));
    OtherRecClassicMgr* made = GetOtherClassicMgr(kTag);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GetDocumentList().FindOtherClassicMgr(int16_t(kTag)), made);

    const OTHERBLOCK after = Other(8);
    ASSERT_EQ(CreateOtherRecord(kTag, 3, &after), 0);
    OTHERBLOCK loaded;
    // Reads straight from the manager obtained after the clear. The record is there only if
    // CreateOtherRecord reached that same manager and not the one remembered from before.
    ASSERT_TRUE(made->Load(3, 0, 0, &loaded, nullptr)) << "stored in the manager the store holds";
    EXPECT_EQ(loaded.words[0], 8);
}

TEST_F(RecordAccess, EachCurrentDocumentReachesItsOwnManagers)
{
    constexpr int16_t kOther = kDocument + 1;
    // The list has to be large enough before the second document can be used, and clearing it
    // gives the test an empty one.
    GetDocumentList().GrowToDocument(kOther);
    GetDocumentList().ClearDocument(kOther);
    const OTHERBLOCK mine = Other(1);
    ASSERT_EQ(CreateOtherRecord(kTag, 2, &mine), 0);
    OtherRecClassicMgr* firstMgr = GetOtherClassicMgr(kTag);

    CurrentDocumentNumber = kOther;
    OtherRecClassicMgr* otherMgr = GetOtherClassicMgr(kTag);
    ASSERT_NE(otherMgr, nullptr);
    EXPECT_NE(otherMgr, firstMgr);
    EXPECT_EQ(GetDocumentList().FindOtherClassicMgr(int16_t(kTag)), otherMgr);
    // Cmper 2 holds a record in the first document. Finding it here would mean that the manager
    // remembered for that document was used for this one.
    EXPECT_FALSE(OtherRecordExists(kTag, 2, 0)) << "the other document has no such record";
    const OTHERBLOCK theirs = Other(2);
    ASSERT_EQ(CreateOtherRecord(kTag, 2, &theirs), 0);

    CurrentDocumentNumber = kDocument;
    // Going back to the first document must give its manager again, and each document then reads
    // its own value, 1 or 2.
    EXPECT_EQ(GetOtherClassicMgr(kTag), firstMgr);
    OTHERBLOCK loaded;
    ASSERT_TRUE(LoadOtherRecord(kTag, 2, 0, &loaded, nullptr));
    EXPECT_EQ(loaded.words[0], 1);
    CurrentDocumentNumber = kOther;
    ASSERT_TRUE(LoadOtherRecord(kTag, 2, 0, &loaded, nullptr));
    EXPECT_EQ(loaded.words[0], 2);

    // Without a current document nothing is reached, and nothing kept for
    // the documents is given out.
    CurrentDocumentNumber = 0;
    EXPECT_EQ(GetOtherClassicMgr(kTag), nullptr);
    EXPECT_FALSE(OtherRecordExists(kTag, 2, 0));

    // The fixture's own document is not this one, so the second is emptied here and the first is
    // made current again.
    CurrentDocumentNumber = kOther;
    GetDocumentList().ClearDocument(kOther);
    CurrentDocumentNumber = kDocument;
}

// Texts are read in blocks of 64 incidents; a text runs on into the next
// block only when a block comes back full.
TEST_F(RecordAccess, ATextIsReadAcrossBlocksUpToItsEndOrTheBuffer)
{
    std::string text;
    // 2000 characters need three read blocks: 64 incidents of 12 bytes are 768, so two full blocks
    // and 464 bytes of a third.
    for (int i = 0; i < 2000; ++i)
        text += char('a' + i % 26);
    SaveOtherString(kTag, 9, 0, text.c_str());
    std::vector<char> whole(2100, 'Z');
    EXPECT_EQ(LoadOtherString(kTag, 9, 0, whole.data(), uint32_t(whole.size()), nullptr), 2000u);
    EXPECT_EQ(std::string(whole.data()), text);
    EXPECT_EQ(LoadOtherString(kTag, 9, 0, nullptr, 0, nullptr), 2000u) << "a null buffer measures";

    std::vector<char> part(801, 'Z');
    // With 800 bytes allowed, 799 characters and the closing zero fit. The buffer is one byte
    // larger, so that a write beyond the limit shows in its last byte.
    EXPECT_EQ(LoadOtherString(kTag, 9, 0, part.data(), 800, nullptr), 799u);
    EXPECT_EQ(std::string(part.data()), text.substr(0, 799));
    EXPECT_EQ(part[800], 'Z') << "nothing written past the buffer";

    // From a later incident on, the text starts 12 bytes an incident in.
    EXPECT_EQ(LoadOtherString(kTag, 9, 70, whole.data(), uint32_t(whole.size()), nullptr), 2000u - 840u);
    EXPECT_EQ(std::string(whole.data()), text.substr(840));
    OtherRecClassicMgr* mgr = GetOtherClassicMgr(kTag);
    EXPECT_EQ(LoadOtherString(kTag, 9, 70, whole.data(), uint32_t(whole.size()), mgr), 2000u - 840u)
        << "the manager given reads the same";
    // The text takes 167 incidents, so 200 is past its end. The answer is 0, and the buffer holds
    // an empty string, not the earlier text.
    EXPECT_EQ(LoadOtherString(kTag, 9, 200, whole.data(), uint32_t(whole.size()), nullptr), 0u);
    EXPECT_EQ(whole[0], '\0');
}

TEST_F(RecordAccess, ATextOfWholeBlocksEndsWhereItsIncidentsEnd)
{
    // 768 bytes fill one read block exactly: the next block finds nothing.
    const std::string text(768, 'q');
    SaveOtherString(kTag, 4, 0, text.c_str());
    // 768 bytes are exactly 64 incidents. No further incident is stored for the closing zero, so a
    // reader has to take the end of the incidents as the end of the text.
    EXPECT_EQ(CountOtherIncidents(kTag, 4), 64);
    std::vector<char> buffer(1000, 'Z');
    EXPECT_EQ(LoadOtherString(kTag, 4, 0, buffer.data(), uint32_t(buffer.size()), nullptr), 768u);
    EXPECT_EQ(std::string(buffer.data()), text);

    // A zero inside the text ends it, even with incidents after it.
    const char words[] = "first\0second half of the text";
    // Stored as raw bytes because a string save would stop at the first zero. The text after it
    // fills later incidents, which the read must not reach.
    SaveOtherArrayData(kTag, 5, 0, words, int32_t(sizeof words), true);
    EXPECT_EQ(LoadOtherString(kTag, 5, 0, buffer.data(), uint32_t(buffer.size()), nullptr), 5u);
    EXPECT_EQ(std::string(buffer.data()), "first");
    // A cmper without records reads as an empty text.
    EXPECT_EQ(LoadOtherString(kTag, 6, 0, buffer.data(), uint32_t(buffer.size()), nullptr), 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(LoadOtherString(kTag, 4, -1, buffer.data(), uint32_t(buffer.size()), nullptr), 0u)
        << "no incident before the first";
}

}  // namespace record_access_test
