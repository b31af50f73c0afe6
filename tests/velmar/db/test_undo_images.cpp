/*
 * Feeds record changes to an undo history and checks which images are left and what replaying them
 * does. Between Begin and End a test either reports changes directly through the Record calls or
 * changes records through managers that are handed the history. It then looks at the images of the
 * finished transaction, or runs Undo and Redo and reads the document back. The fixture supplies
 * the shared history and doc. Where the order of the replay matters, a spy document takes the
 * place of doc and notes the calls made on its manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "test_undo_fixture.h"
#include "velmar/db/undo_records.h"

namespace undo_images_test {

namespace {

using UndoImages = UndoTestBase;

// Twelve characters each, matching the length 12 given with the reports, so the closing zero is
// not part of an image and Bytes of a full image equals the constant.
const char kA[] = "AAAAAAAAAAAA";
const char kB[] = "BBBBBBBBBBBB";
const char kC[] = "CCCCCCCCCCCC";

// One report of an other-record change: kind and the two images (null: none).
struct Report {
    // For a creation or a deletion the record's bytes go in first and second stays null; for a
    // change, first is the state before and second the state after.
    int32_t kind;
    const char* first;
    const char* second;
};

std::string Bytes(const UndoBuffer& buffer)
{
    // The length comes from the buffer's count, not from a closing zero, so an image with zero
    // bytes inside is compared whole.
    return std::string(reinterpret_cast<const char*>(buffer.Bytes()), size_t(buffer.GetCount()));
}

// The first word of an image, as text.
std::string FirstWord(const UndoBuffer& buffer)
{
    // Stays 0 when the buffer holds fewer than two bytes, so a short image reads as "0" and
    // nothing past its end is touched.
    int16_t word = 0;
    if (buffer.GetCount() >= 2)
        std::memcpy(&word, buffer.Bytes(), 2);
    return std::to_string(word);
}

// A manager that only notes the replays it is asked for, in order.
class ReplaySpy : public OtherRecMgr {
public:
    ReplaySpy() : OtherRecMgr(nullptr) {}
    // The record lookups answer as an empty store would and the SaveByKey and SwapRecordBytes
    // overrides do nothing, so a replay leaves its trace in calls alone.
    int16_t FindRecordFrom(OtherSearchRecord&, int16_t) override { return -1; }
    bool NextRecord(OtherCmperImage&) override { return false; }
    bool LoadByKey(OtherCmperImage&) override { return false; }
    void SaveByKey(const OtherCmperImage&) override {}
    bool HasRecords() const override { return false; }
    void SwapRecordBytes(OtherCmperImage&, int32_t, int32_t, int32_t) override {}
    bool NextFor(uint16_t, int16_t, OtherRecKey&) override { return false; }
    bool PreviousFor(uint16_t, int16_t, OtherRecKey&) override { return false; }
    // Notes the incident and the first word of the image: incident 1 with a block starting with 12
    // becomes "create 1 12". The tag and the mask are not noted.
    void CreateNoUndo(const OtherRecKey& key, uint8_t, const UndoBuffer& buffer) override
    {
        calls.push_back("create " + std::to_string(key.incident) + " " + FirstWord(buffer));
    }
    void SaveNoUndo(const OtherRecKey& key, uint8_t, const UndoBuffer& buffer) override
    {
        calls.push_back("save " + std::to_string(key.incident) + " " + FirstWord(buffer));
    }
    void DeleteNoUndo(const OtherRecKey& key, uint8_t) override
    {
        calls.push_back("delete " + std::to_string(key.incident));
    }
    void* GetRecordPointer(uint16_t, int16_t, int16_t) override { return nullptr; }
    // Passes on to the shared comparison instead of giving a fixed answer, so any ordering asked
    // of the spy is the real one.
    int CompareForSort(const OtherUndoRecord& a, const OtherUndoRecord& b) const override
    {
        return CompareOtherUndoRecords(a, b);
    }
    int32_t CountCmpers() const override { return 0; }
    int32_t GetMemorySize() const override { return 0; }
    int32_t CountObjects() const override { return 1; }
    int32_t CountRecords() const override { return 0; }
    int32_t GetUnusedMemory() const override { return 0; }

    std::vector<std::string> calls;
};

class SpyDocument : public TestUndoDocument {
public:
    // Whatever the tag, the same spy is returned, so the calls of one replay land in a single list
    // in the order they were made.
    OtherRecMgr* GetOtherTagManager(int16_t, UndoTransactionList*) override { return &spy; }
    ReplaySpy spy;
};

}  // namespace

TEST_F(UndoImages, ChangesOfOneRecordFoldIntoOneImageSpanningTheEdit)
{
    struct Case {
        const char* name;
        std::vector<Report> reports;
        int32_t kind;  // of the image left; kUndoChangeNone: no image
        // A created image keeps its latest bytes in savedImage, since it has no earlier state:
        // create A, A to B, B to C leaves C here. For a changed or deleted image this is the state
        // before the edit.
        const char* saved;
        // Null means that newImage is not checked for this case.
        const char* now;
    };
    const Case cases[] = {
        {"create then delete", {{kUndoChangeCreated, kA, nullptr}, {kUndoChangeDeleted, kA, nullptr}},
         kUndoChangeNone, nullptr, nullptr},
        {"A to B to A", {{kUndoChangeChanged, kA, kB}, {kUndoChangeChanged, kB, kA}}, kUndoChangeNone, nullptr,
         nullptr},
        {"delete then re-create the same bytes", {{kUndoChangeDeleted, kA, nullptr}, {kUndoChangeCreated, kA, nullptr}},
         kUndoChangeNone, nullptr, nullptr},
        {"delete then re-create other bytes", {{kUndoChangeDeleted, kA, nullptr}, {kUndoChangeCreated, kB, nullptr}},
         kUndoChangeChanged, kA, kB},
        {"change then delete", {{kUndoChangeChanged, kA, kB}, {kUndoChangeDeleted, kB, nullptr}},
         kUndoChangeDeleted, kA, nullptr},
        {"create then change twice",
         {{kUndoChangeCreated, kA, nullptr}, {kUndoChangeChanged, kA, kB}, {kUndoChangeChanged, kB, kC}},
         kUndoChangeCreated, kC, nullptr},
        {"change twice", {{kUndoChangeChanged, kA, kB}, {kUndoChangeChanged, kB, kC}}, kUndoChangeChanged, kA, kC},
    };
    for (const Case& c : cases) {
        // Starts every case on an empty history, so that item 0 below is this case's own
        // transaction.
        history.Clear();
        history.Begin(1, 0, nullptr, 0, nullptr);
        // All reports name the same key, which is what lets them fold. Each must return true, even
        // the one that cancels the image: in A to B to A both are accepted, and the edit is
        // dropped only at End.
        for (const Report& r : c.reports)
            ASSERT_TRUE(history.RecordOtherChangeAt(r.kind, 40, 2, 0, 0, 0, 12, r.first, r.second)) << c.name;
        const bool kept = history.End(false);
        if (c.kind == kUndoChangeNone) {
            EXPECT_FALSE(kept) << c.name;
            EXPECT_EQ(history.GetCount(), 0) << c.name << ": the empty edit is dropped";
            continue;
        }
        ASSERT_TRUE(kept) << c.name;
        const UndoTransaction& t = history.GetItems()[0];
        ASSERT_EQ(t.otherImages.GetCount(), 1) << c.name;
        const OtherUndoRecord& image = *t.otherImages.ImageAt(0);
        EXPECT_EQ(image.kind, c.kind) << c.name;
        EXPECT_EQ(Bytes(image.savedImage), c.saved ? c.saved : "") << c.name;
        if (c.now) {
            EXPECT_EQ(Bytes(image.newImage), c.now) << c.name;
        }
    }
}

TEST_F(UndoImages, DeletedIncidentsComeBackLowestFirstAndGoAgainHighestFirst)
{
    for (int16_t value : {11, 12, 13}) {
        const OTHERBLOCK b = Block(value);
        // A null history keeps the setup out of the undo record. Incident -1 appends, so 11, 12
        // and 13 become incidents 0, 1 and 2.
        Mgr(40)->Insert(OtherRecKey(40, 2, 0, -1), &b, nullptr);
    }
    history.Begin(1, 0, nullptr, 0, nullptr);
    // Every deletion names incident 0, yet the replay below expects 0, 1 and 2. The images must
    // carry the place each record had before the edit; under a shared key they would fold
    // together.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Mgr(40)->Delete(OtherRecKey(40, 2, 0, 0), &history));  // later incidents move down
    history.End(false);
    ASSERT_EQ(CountIncidents(40, 2), 0);

    // The same transaction replayed on a manager that notes each call.
    SpyDocument spyDoc;
    history.Undo(&spyDoc);
    // Lowest first means that each record finds its predecessors already in place when it is
    // created.
    EXPECT_EQ(spyDoc.spy.calls, (std::vector<std::string>{"create 0 11", "create 1 12", "create 2 13"}));
    spyDoc.spy.calls.clear();
    // Besides showing the order, this puts the transaction back on the undo side, so it can be
    // undone once more on doc, which the spy replay has left without the three records.
    history.Redo(&spyDoc);
    // Highest first keeps the remaining incidents still. Were 0 deleted first, 12 would move to 0
    // and 13 to 1, and the next deletion, of incident 1, would take 13 instead of 12.
    EXPECT_EQ(spyDoc.spy.calls, (std::vector<std::string>{"delete 2", "delete 1", "delete 0"}));

    // And on the document itself.
    history.Undo(&doc);
    EXPECT_EQ(CountIncidents(40, 2), 3);
    EXPECT_EQ(Word(40, 2, 0), 11);
    EXPECT_EQ(Word(40, 2, 2), 13);
}

TEST_F(UndoImages, WorkingTagsAreNeverRecordedButGoAhead)
{
    history.Begin(1, 0, nullptr, 0, nullptr);
    // Both images are the same here, so the true result cannot come from a difference in bytes.
    // The same report on tag 40 below returns false.
    for (uint16_t tag : {uint16_t(5), uint16_t(287), uint16_t(296)})
        EXPECT_TRUE(history.RecordOtherChangeAt(kUndoChangeChanged, tag, 1, 0, 0, 0, 12, kA, kA)) << tag;
    DETAILBLOCK d{{1, 2, 3, 4, 5}};
    EXPECT_TRUE(history.RecordDetailChangeAt(kUndoChangeChanged, 1003, 1, 1, 0, 0, 0, &d, &d));
    // A true result thus tells the caller to go ahead with the change, not that an image was
    // filed.
    EXPECT_EQ(history.GetOpenTransaction()->CountRecords(), 0);
    EXPECT_FALSE(history.RecordOtherChangeAt(kUndoChangeChanged, 40, 1, 0, 0, 0, 12, kA, kA))
        << "identical bytes: nothing to change";
    EXPECT_FALSE(history.RecordDetailChangeAt(kUndoChangeChanged, 1050, 1, 1, 0, 0, 0, &d, &d));
    history.End(false);
    EXPECT_EQ(history.GetCount(), 0);
}

TEST_F(UndoImages, RecordsOfTheDocumentComeBackOnUndoAndGoAgainOnRedo)
{
    const OTHERBLOCK one = Block(1);
    const OTHERBLOCK two = Block(2);
    Mgr(40)->Insert(OtherRecKey(40, 1, 0, -1), &one, nullptr);
    Mgr(40)->Insert(OtherRecKey(40, 1, 0, -1), &two, nullptr);
    DetailRecMgr* details = doc.detailTags.GetRecMgr(1050, &history);
    const DETAILBLOCK payload{{7, 7, 7, 7, 7}};

    history.Begin(1, 0, nullptr, 0, nullptr);
    const OTHERBLOCK changed = Block(9);
    // The edit mixes a change, a deletion, a detail insertion and a new entry, so a single Undo or
    // Redo has to cover three kinds of image.
    Mgr(40)->Save(OtherRecKey(40, 1, 0, 0), &changed, &history);
    Mgr(40)->Delete(OtherRecKey(40, 1, 0, 1), &history);
    details->Insert(DetailRecKey(1050, 3, 4, 0, -1), &payload, &history);
    const int32_t entry = doc.entries.CreateEntry(&history);
    ASSERT_TRUE(history.End(false));
    ASSERT_EQ(Word(40, 1, 0), 9);
    ASSERT_EQ(CountIncidents(40, 1), 1);

    history.Undo(&doc);
    EXPECT_EQ(Word(40, 1, 0), 1);
    EXPECT_EQ(Word(40, 1, 1), 2);
    EXPECT_FALSE(details->Exists(3, 4, 0, 0));
    EXPECT_FALSE(doc.entries.EntryExists(entry));

    history.Redo(&doc);
    EXPECT_EQ(Word(40, 1, 0), 9);
    EXPECT_EQ(CountIncidents(40, 1), 1);
    // Cleared first, so the 7 checked below can only come from Load.
    DETAILBLOCK loaded{};
    EXPECT_TRUE(details->Load(3, 4, 0, 0, &loaded, nullptr));
    EXPECT_EQ(loaded.words[0], 7);
    EXPECT_TRUE(doc.entries.EntryExists(entry));
}

TEST_F(UndoImages, TextImagesReplayThroughTheDocument)
{
    const std::pair<uint16_t, uint16_t> block(2004, 3);
    const std::pair<uint16_t, uint16_t> verse(2001, 1);
    doc.texts[block] = "old";
    history.Begin(1, 0, nullptr, 0, nullptr);
    // Recording leaves the document's texts alone; the test itself puts the after state into
    // doc.texts once the edit has ended, as Undo expects to find it.
    EXPECT_TRUE(history.RecordTextChange(kUndoChangeChanged, int16_t(2004), int16_t(3), "old", "new"));
    EXPECT_TRUE(history.RecordTextChange(kUndoChangeCreated, int16_t(2001), int16_t(1), "verse", nullptr));
    EXPECT_FALSE(history.RecordTextChange(kUndoChangeChanged, int16_t(2001), int16_t(2), "same", "same"));
    history.End(false);
    doc.texts[block] = "new";
    doc.texts[verse] = "verse";

    history.Undo(&doc);
    EXPECT_EQ(doc.texts[block], "old");
    // Uses count because indexing the map would add an empty text under the key and hide whether
    // Undo removed it.
    EXPECT_EQ(doc.texts.count(verse), 0u);
    history.Redo(&doc);
    EXPECT_EQ(doc.texts[block], "new");
    EXPECT_EQ(doc.texts[verse], "verse");
}

TEST_F(UndoImages, MergedCreationAndDeletionOfAnEntryLeaveAnImageThatReplaysNothing)
{
    StvEntry entry;
    entry.Clear();
    history.Begin(1, 0, nullptr, 0, nullptr);
    history.RecordEntryChange(kUndoChangeCreated, 7, &entry, nullptr);
    history.End(false);
    history.Begin(2, 0, nullptr, 0, nullptr);
    history.RecordEntryChange(kUndoChangeDeleted, 7, &entry, nullptr);
    history.End(false);
    // The creation and the deletion sit in two finished transactions, so they meet only here.
    // Unlike a fold inside one open edit, which End drops when nothing is left, the merge keeps
    // the image with kind none.
    history.Merge(1, 2, 3);
    ASSERT_EQ(history.GetCount(), 1);
    const EntryUndoRecordList& images = history.GetItems()[0].entryImages;
    ASSERT_EQ(images.GetCount(), 1);
    EXPECT_EQ(images.ImageAt(0)->kind, kUndoChangeNone);
    EXPECT_EQ(images.CountChanges(), 0);

    // Put in place without recording, so that a replay has something to disturb: undoing a
    // creation, or redoing a deletion, of entry 7 would remove it.
    doc.entries.PutEntryNoUndo(7, entry);
    history.Undo(&doc);
    EXPECT_TRUE(doc.entries.EntryExists(7)) << "an image of kind none replays nothing";
    history.Redo(&doc);
    EXPECT_TRUE(doc.entries.EntryExists(7));

    // A further creation merged into the image of kind none must bring it back to life as a
    // creation, not be lost in it.
    history.Begin(4, 0, nullptr, 0, nullptr);
    history.RecordEntryChange(kUndoChangeCreated, 7, &entry, nullptr);
    history.End(false);
    history.Merge(1, 4, 3);
    ASSERT_EQ(history.GetCount(), 1);
    EXPECT_EQ(history.GetItems()[0].entryImages.ImageAt(0)->kind, kUndoChangeCreated);
}

TEST_F(UndoImages, DetailImagesFoldLikeOtherImages)
{
    const DETAILBLOCK a{{1, 1, 1, 1, 1}};
    const DETAILBLOCK b{{2, 2, 2, 2, 2}};
    history.Begin(1, 0, nullptr, 0, nullptr);
    history.RecordDetailChangeAt(kUndoChangeDeleted, 1050, 1, 2, 0, 0, 0, &a, nullptr);
    history.RecordDetailChangeAt(kUndoChangeCreated, 1050, 1, 2, 0, 0, 0, &b, nullptr);
    // This pair has another second number, 3 instead of 2, and so an image of its own. Creation
    // and deletion cancel out, which is why one image remains, the change from 1 to 2 of the first
    // pair.
    history.RecordDetailChangeAt(kUndoChangeCreated, 1050, 1, 3, 0, 0, 0, &a, nullptr);
    history.RecordDetailChangeAt(kUndoChangeDeleted, 1050, 1, 3, 0, 0, 0, &a, nullptr);
    history.End(false);
    const DetailUndoRecordList& images = history.GetItems()[0].detailImages;
    ASSERT_EQ(images.GetCount(), 1);
    EXPECT_EQ(images.ImageAt(0)->kind, kUndoChangeChanged);
    EXPECT_EQ(images.ImageAt(0)->savedImage.words[0], 1);
    EXPECT_EQ(images.ImageAt(0)->newImage.words[0], 2);
}

TEST_F(UndoImages, ACreatedRecordChangedTwiceUndoesToNothingAndRedoesToItsLastState)
{
    history.Begin(1, 0, nullptr, 0, nullptr);
    const OTHERBLOCK a = Block(1);
    const OTHERBLOCK b = Block(2);
    const OTHERBLOCK c = Block(3);
    Mgr(40)->Insert(OtherRecKey(40, 5, 0, -1), &a, &history);
    // The insertion landed at incident 0, so both saves hit the record created in this same edit
    // and fold into its creation. Undo therefore removes the record rather than going back to 1 or
    // 2, and Redo creates it with 3 at once.
    Mgr(40)->Save(OtherRecKey(40, 5, 0, 0), &b, &history);
    Mgr(40)->Save(OtherRecKey(40, 5, 0, 0), &c, &history);
    history.End(false);
    ASSERT_EQ(history.GetItems()[0].otherImages.GetCount(), 1);

    history.Undo(&doc);
    EXPECT_EQ(CountIncidents(40, 5), 0);
    history.Redo(&doc);
    EXPECT_EQ(CountIncidents(40, 5), 1);
    EXPECT_EQ(Word(40, 5, 0), 3);
}

TEST_F(UndoImages, EntryChangesInAnyOrderLeaveOneImagePerEntryInNumberOrder)
{
    struct Case {
        const char* name;
        std::vector<int32_t> numbers;  // the entries changed, in turn
    };
    // The sequences make a number land at the end, in the middle, at the front or on an image
    // already filed. In the fourth, 15 goes between 10 and 20 and 1 before them all, leaving 1,
    // 10, 12, 15, 18, 20.
    const Case cases[] = {
        {"a new entry after its neighbour, as a frame is stored", {1, 2, 1, 3, 2, 4, 3, 9, 4}},
        {"the newest and the one before it again", {5, 6, 6, 5, 6, 5}},
        {"falling numbers", {9, 8, 7, 6, 5}},
        {"between the last two and before them all", {10, 20, 15, 12, 18, 1, 20, 15}},
        {"one entry", {3, 3, 3}},
    };
    StvEntry before;
    before.Clear();
    StvEntry after = before;
    // Makes the two sides differ, so that each report is a real change.
    after.notatedDuration = 512;
    for (const Case& c : cases) {
        history.Clear();
        history.Begin(1, 0, nullptr, 0, nullptr);
        for (const int32_t number : c.numbers)
            ASSERT_TRUE(history.RecordEntryChange(kUndoChangeChanged, number, &before, &after)) << c.name;
        history.End(false);
        ASSERT_EQ(history.GetCount(), 1) << c.name;
        // Sorted and without repeats, the numbers are what the images should list: 1, 2, 1, 3, 2,
        // 4, 3, 9, 4 gives 1, 2, 3, 4, 9.
        std::vector<int32_t> expected = c.numbers;
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        const EntryUndoRecordList& images = history.GetItems()[0].entryImages;
        std::vector<int32_t> filed;
        for (int32_t i = 0; i < images.GetCount(); ++i)
            filed.push_back(images.ImageAt(i)->entryNumber);
        EXPECT_EQ(filed, expected) << c.name;
    }
}

}  // namespace undo_images_test
