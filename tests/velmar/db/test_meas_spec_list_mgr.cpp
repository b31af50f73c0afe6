/*
 * Checks a manager that keeps a 26-byte record per measure for the score and 8-byte entries for
 * the fields a part has of its own. The tests write through the measure calls, the file-loading
 * calls or the undo replay, then read back in two ways: View loads a measure as a given part sees
 * it, GetMeasureRecord gives the score's record itself. Which part a measure is loaded or saved
 * for comes from the global CurrentPartID, so a test sets it before the call. Recorded changes
 * gather in the fixture's history and are compared by shape, so setup that must not show there is
 * done unrecorded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/db/undo_records.h"
#include "velmar/db/undo_transaction_list.h"
#include "manager_test_support.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/records/composite_time_sig.h"

namespace meas_spec_list_mgr_test {

namespace {

// The width is the field most tests tell measures apart by. An auxflag of 4 is also the mode a
// part without an entry sees, so a test that must tell the score's mode from the default has to
// set another one.
MeasSpecData Spec(int16_t width, int16_t beats = 4, int16_t key = 0)
{
    MeasSpecData spec;
    spec.measpace = width;
    spec.beats = beats;
    spec.divBeat = 1024;
    spec.key = key;
    spec.auxflag = 4;
    return spec;
}

class MeasSpecStore : public ManagerTest<MeasSpecListMgr> {
protected:
    // Appends measures of the given widths in the score, unrecorded.
    void AppendScoreMeasures(std::initializer_list<int16_t> widths)
    {
        for (int16_t width : widths)
            mgr.AppendMeasure(Spec(width), false);
    }

    // Reads the measure as `part` sees it by switching the global part id for the one load. The
    // check is an EXPECT, so a failed load still reaches the line that restores the id; the caller
    // then gets a default record.
    MeasSpecData View(int32_t measure, uint16_t part)
    {
        const uint16_t saved = CurrentPartID;
        CurrentPartID = part;
        MeasSpecData view;
        EXPECT_TRUE(mgr.LoadMeasure(measure, &view)) << "measure " << measure << " part " << part;
        CurrentPartID = saved;
        return view;
    }

    std::vector<RecordedOtherChange> Changes() const
    {
        return RecordedOtherChanges(history);
    }
};

// A changed record's images as (kind, measure, part id, image size).
struct ChangeShape {
    // The size tells the two kinds of image apart: 26 bytes for a score record, 8 for a part
    // entry. Contents are not compared here, so tests check the values separately through View or
    // GetMeasureRecord.
    int32_t kind;
    uint16_t measure;
    int16_t part;
    size_t size;
    bool operator==(const ChangeShape&) const = default;
};

std::vector<ChangeShape> Shapes(std::vector<RecordedOtherChange> changes)
{
    std::vector<ChangeShape> shapes;
    for (const auto& c : changes)
        shapes.push_back({c.kind, c.key.cmp1, c.key.partId, c.firstImage.size()});
    return shapes;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChangeShape for failures to print readable values.
void PrintTo(const ChangeShape& s, std::ostream* os)
{
    *os << "{kind " << s.kind << ", measure " << s.measure << ", part " << s.part << ", " << s.size << " bytes}";
}

}  // namespace

TEST(MeasSpecData, DefaultRecordHasOnlyTheLeftBarlineKindSet)
{
    // Copying into 13 words checks the byte layout as well as the default values: the one word
    // that is not zero, newflag, must be word 8, at bytes 16 and 17. Stored records and undo
    // images are these same 26 bytes.
    const MeasSpecData spec;
    uint16_t words[13];
    std::memcpy(words, &spec, sizeof(words));
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(words[i], i == 8 ? 0x00F0 : 0) << "word " << i;
}

// A save made for a part splits the record: the width goes to the part's entry, while beats goes
// to the score's record and so is seen by every part.
TEST_F(MeasSpecStore, APartKeepsItsWidthWhileOtherFieldsReachTheScore)
{
    AppendScoreMeasures({800, 800, 800});
    CurrentPartID = 2;
    MeasSpecData spec = View(2, 2);
    spec.measpace = 1200;
    spec.beats = 3;
    ASSERT_TRUE(mgr.SaveMeasure(2, spec, true));

    struct Case {
        uint16_t part;
        int16_t width;
    };
    // Part 1's entry was made on the way, from the score's values; part 3 has
    // none and sees the default width.
    for (const Case c : {Case{0, 800}, Case{1, 800}, Case{2, 1200}, Case{3, 600}}) {
        const MeasSpecData view = View(2, c.part);
        EXPECT_EQ(view.measpace, c.width) << "part " << c.part;
        EXPECT_EQ(view.beats, 3) << "part " << c.part;
    }
    // The current part is still 2 here, yet the width is the score's 800: GetMeasureRecord does
    // not look at the part, unlike LoadMeasure.
    EXPECT_EQ(mgr.GetMeasureRecord(2)->measpace, 800);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
}

// Every field a part can have of its own is given a value other than the default, so any leak from
// the score would show. Fields outside that set, like key, must still come through.
TEST_F(MeasSpecStore, APartWithoutOwnValuesSeesTheDefaultsWhateverTheScoreSays)
{
    AppendScoreMeasures({700, 700, 700, 700});
    MeasSpecData wide = Spec(1500, 4, 3);
    wide.auxflag = 0x0802;  // mode 2 and a flag outside the part fields
    wide.newflag = 0x08F0;  // new page
    wide.frontSpaceExtra = 10;
    wide.backSpaceExtra = 20;
    ASSERT_EQ(mgr.AppendMeasure(wide, false), 5);

    const MeasSpecData view = View(5, 1);
    EXPECT_EQ(view.measpace, 600);
    // Only the low three bits are the part's: 0x0802 loses its mode 2, takes the default 4 and
    // keeps 0x0800. In the same way newflag loses just the new page bit, 0x08F0 to 0x00F0.
    EXPECT_EQ(view.auxflag, 0x0804);
    EXPECT_EQ(view.newflag, 0x00F0);
    EXPECT_EQ(view.frontSpaceExtra, 0);
    EXPECT_EQ(view.backSpaceExtra, 0);
    EXPECT_EQ(view.key, 3);
    const MeasSpecData score = View(5, 0);
    // The same measure read as the score comes back byte for byte, so the part's defaults are laid
    // over a copy and never written to the record.
    EXPECT_EQ(0, std::memcmp(&score, &wide, sizeof(wide)));
    // A part id with bit 15 set reads as the score.
    EXPECT_EQ(View(5, 0x8001).measpace, 1500);
}

TEST_F(MeasSpecStore, StoringInAPartGivesTheEntriesBeforeItTheScoresFields)
{
    // Width 700 and mode 1 both differ from the defaults 600 and 4, so the checks can tell an
    // entry filled from the score from one filled with defaults.
    MeasSpecData score = Spec(700);
    score.auxflag = 1;
    mgr.AppendMeasure(score, false);
    CurrentPartID = 3;
    MeasSpecData spec = score;
    spec.measpace = 1500;
    ASSERT_TRUE(mgr.SaveMeasure(1, spec, true));

    EXPECT_EQ(View(1, 1).measpace, 700);
    EXPECT_EQ(View(1, 1).auxflag & 7, 1);
    EXPECT_EQ(View(1, 2).measpace, 700);
    EXPECT_EQ(View(1, 3).measpace, 1500);
    // Three entries created, then the part's change, which folds into the
    // creation of part 3's entry; the score's record does not change, so no
    // change of it is filed.
    const std::vector<ChangeShape> expected = {
        {kUndoChangeCreated, 1, 1, 8},
        {kUndoChangeCreated, 1, 2, 8},
        {kUndoChangeCreated, 1, 3, 8},
    };
    EXPECT_EQ(Shapes(Changes()), expected);
}

TEST_F(MeasSpecStore, AppendingInAPartGivesEarlierPartsTheDefaultEntry)
{
    AppendScoreMeasures({700});
    CurrentPartID = 2;
    // Unlike a save, which fills the skipped entries from the score, an append fills them with
    // defaults: part 1 sees 600 although the score's new record has 1300.
    ASSERT_EQ(mgr.AppendMeasure(Spec(1300, 2), true), 2);
    EXPECT_EQ(View(2, 1).measpace, 600);
    EXPECT_EQ(View(2, 2).measpace, 1300);
    EXPECT_EQ(View(2, 0).measpace, 1300);  // the score takes the record as given
    const std::vector<ChangeShape> expected = {
        {kUndoChangeCreated, 2, 0, 26},
        {kUndoChangeCreated, 2, 1, 8},
        {kUndoChangeCreated, 2, 2, 8},
    };
    EXPECT_EQ(Shapes(Changes()), expected);
}

TEST_F(MeasSpecStore, InsertingBeyondTheEndAppendsCopies)
{
    AppendScoreMeasures({700, 710});
    const MeasSpecData spec = Spec(900, 5);
    // With two measures held, 5 lies three past the end. Measures 3, 4 and 5 are all made from the
    // given record, so the gap is not filled with defaults.
    ASSERT_TRUE(mgr.InsertMeasure(5, &spec, false));  // n + 3
    ASSERT_EQ(mgr.CountMeasureSpecs(), 5);
    for (int32_t m = 3; m <= 5; ++m)
        EXPECT_EQ(mgr.GetMeasureRecord(m)->measpace, 900) << m;
    EXPECT_FALSE(mgr.InsertMeasure(0, &spec, false));
}

TEST_F(MeasSpecStore, InsertingAndDeletingMoveTheLaterMeasures)
{
    AppendScoreMeasures({701, 702, 703});
    CurrentPartID = 1;
    // Gives measure 3 an entry for part 1, so that the test can follow a part entry as well as the
    // records through both moves. It is saved unrecorded to keep the lists of changes below to the
    // insert and the delete.
    MeasSpecData own = View(3, 1);
    own.measpace = 1111;
    mgr.SaveMeasure(3, own, false);
    CurrentPartID = 0;

    // The widths go from 701, 702, 703 to 701, default, 702, 703. A null record stands for the
    // default one.
    ASSERT_TRUE(mgr.InsertMeasure(2, nullptr, true));
    ASSERT_EQ(mgr.CountMeasureSpecs(), 4);
    EXPECT_EQ(mgr.GetMeasureRecord(2)->newflag, 0x00F0);  // the default record
    EXPECT_EQ(mgr.GetMeasureRecord(3)->measpace, 702);
    EXPECT_EQ(View(4, 1).measpace, 1111);  // the part entry moved with its measure
    // One image per measure and part, in measure order.
    const std::vector<ChangeShape> inserted = {
        {kUndoChangeChanged, 2, 0, 26},  // record 2 becomes the default
        {kUndoChangeChanged, 3, 0, 26},  // record 3 takes record 2
        {kUndoChangeDeleted, 3, 1, 8},   // 3's entry 1 goes, 2 has none
        {kUndoChangeCreated, 4, 0, 26},  // measure 4 is made from measure 3
        {kUndoChangeCreated, 4, 1, 8},
    };
    EXPECT_EQ(Shapes(Changes()), inserted);

    // Starts a fresh history; otherwise the delete's changes would join those of the insert and
    // the shapes below would not be the delete's alone.
    RestartEdit(history);
    ASSERT_TRUE(mgr.DeleteMeasure(1, true));
    ASSERT_EQ(mgr.CountMeasureSpecs(), 3);
    EXPECT_EQ(mgr.GetMeasureRecord(1)->newflag, 0x00F0);
    EXPECT_EQ(mgr.GetMeasureRecord(2)->measpace, 702);
    EXPECT_EQ(View(3, 1).measpace, 1111);
    // Measures 2 to 4 move down one: records 1 to 3 are overwritten, the part entry is made anew
    // under measure 3, and measure 4 goes with its entry. Before the call the widths were 701,
    // default, 702, 703.
    const std::vector<ChangeShape> deleted = {
        {kUndoChangeChanged, 1, 0, 26}, {kUndoChangeChanged, 2, 0, 26}, {kUndoChangeChanged, 3, 0, 26},
        {kUndoChangeCreated, 3, 1, 8},  {kUndoChangeDeleted, 4, 0, 26}, {kUndoChangeDeleted, 4, 1, 8},
    };
    EXPECT_EQ(Shapes(Changes()), deleted);
    EXPECT_FALSE(mgr.DeleteMeasure(4, true));
    EXPECT_FALSE(mgr.DeleteMeasure(0, true));
}

TEST_F(MeasSpecStore, MeasureNumbersOutsideTheListAreRefused)
{
    AppendScoreMeasures({700, 700});
    MeasSpecData out = Spec(1);
    // Valid numbers run from 1 to the count. 3 is the next free number, and SaveMeasure must
    // refuse it instead of appending; 40000 does not fit in 16 signed bits, so a number cut down
    // before the check would go wrong.
    for (int32_t m : {-1, 0, 3, 40000}) {
        EXPECT_FALSE(mgr.IsValidMeasure(m)) << m;
        EXPECT_FALSE(mgr.LoadMeasure(m, &out)) << m;
        EXPECT_FALSE(mgr.SaveMeasure(m, Spec(5), true)) << m;
        EXPECT_EQ(mgr.GetMeasureRecord(m), nullptr) << m;
        int16_t words[6];
        EXPECT_FALSE(mgr.GetOldMeasureWords(m, words)) << m;
    }
    EXPECT_EQ(out.measpace, 1);  // untouched
    EXPECT_FALSE(mgr.LoadMeasure(1, nullptr));
    EXPECT_EQ(mgr.CountMeasureSpecs(), 2);
    EXPECT_TRUE(Changes().empty());
}

TEST_F(MeasSpecStore, OldMeasureWordsAreTheFirstSixWordsOfTheScoresRecord)
{
    AppendScoreMeasures({700});
    // The six words cover bytes 0 to 11 of the record. The last of them, 6, lands in meflag, while
    // newflag at word 8 lies beyond and must keep its default.
    const int16_t words[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(mgr.SetOldMeasureWords(1, words));
    int16_t back[6] = {};
    ASSERT_TRUE(mgr.GetOldMeasureWords(1, back));
    EXPECT_EQ(0, std::memcmp(words, back, sizeof(words)));
    EXPECT_EQ(mgr.GetMeasureRecord(1)->meflag, 6);
    EXPECT_EQ(mgr.GetMeasureRecord(1)->newflag, 0x00F0);  // the other words stay
}

TEST_F(MeasSpecStore, TheSearchPresentsEachMeasureAsThreeIncidents)
{
    MeasSpecData first;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&first);
    // Each byte holds its position plus one, so a byte of an incident tells where in the record it
    // came from.
    for (int i = 0; i < 26; ++i)
        bytes[i] = uint8_t(i + 1);
    mgr.AppendMeasure(first, false);
    mgr.AppendMeasure(Spec(900), false);

    OtherSearchRecord search{};
    std::vector<std::pair<uint16_t, int16_t>> walk;
    int16_t incident = -1;
    // The incident answered goes back in to get the next one, and `search` carries the measure
    // between calls, so both have to be kept. Starting at -1 gives measure 1, incident 0; a
    // negative answer ends the walk.
    while ((incident = mgr.FindRecordFrom(search, incident)) >= 0) {
        walk.emplace_back(search.cmper, incident);
        // 26 bytes in incidents of 12 leave two for the third: bytes 24 and 25, here 25 and 26.
        // The other ten must be zero rather than leftovers of the incident before.
        if (search.cmper == 1 && incident == 2) {
            const uint8_t* record = reinterpret_cast<const uint8_t*>(&search.record);
            EXPECT_EQ(record[0], 25);
            EXPECT_EQ(record[1], 26);
            for (int i = 2; i < 12; ++i)
                EXPECT_EQ(record[i], 0) << i;
        }
    }
    const std::vector<std::pair<uint16_t, int16_t>> expected = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    EXPECT_EQ(walk, expected);
}

TEST_F(MeasSpecStore, TheFileWalkSkipsMarkedPartEntriesAndNeverEntryZero)
{
    AppendScoreMeasures({700, 710});
    CurrentPartID = 3;
    mgr.SaveMeasure(1, View(1, 3), false);  // entries 1 to 3 of measure 1
    CurrentPartID = 0;
    // Both lists are indexed by the number itself: [1] is measure 1 and item 2 is the entry of
    // part 2, the one absent from the walk below. The score goes out as the 26-byte record under
    // part 0, so item 0 is never written as an entry.
    mgr.GetMeasureInfoArray()[1].partData.GetItems()[2].flags |= kMeasPartSkipInFile;

    OtherCmperImage image;
    std::vector<std::pair<uint16_t, int16_t>> walk;
    while (mgr.NextRecord(image)) {
        walk.emplace_back(image.key.cmp1, image.key.partId);
        EXPECT_EQ(image.byteCount, image.key.partId == 0 ? 26 : 8);
    }
    const std::vector<std::pair<uint16_t, int16_t>> expected = {{1, 0}, {1, 1}, {1, 3}, {2, 0}};
    EXPECT_EQ(walk, expected);
}

TEST_F(MeasSpecStore, ATwelveByteChunkFileFillsARecordFromThreeChunks)
{
    MeasSpecData source;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&source);
    for (int i = 0; i < 26; ++i)
        bytes[i] = uint8_t(0x40 + i);
    uint8_t chunks[3][12] = {};
    std::memcpy(chunks[0], bytes, 12);
    std::memcpy(chunks[1], bytes + 12, 12);
    std::memcpy(chunks[2], bytes + 24, 2);

    // The key names incident 0 for all three chunks, so the manager has to keep count of the
    // chunks itself. Its answer is the chunk's place in the record: 0, 1, then 2. Of the last
    // chunk just two bytes belong to the record, as 12 + 12 + 2 = 26.
    const OtherRecKey key(kMeasureSpecTag, 1, 0, 0);
    const uint32_t version = 0x0A000000;
    EXPECT_EQ(mgr.LoadStoredRecord(key, chunks[0], 12, version), 0);
    EXPECT_EQ(mgr.LoadStoredRecord(key, chunks[1], 12, version), 1);
    EXPECT_EQ(mgr.LoadStoredRecord(key, chunks[2], 12, version), 2);
    ASSERT_EQ(mgr.CountMeasureSpecs(), 1);
    EXPECT_EQ(0, std::memcmp(mgr.GetMeasureRecord(1), &source, 26));
    EXPECT_EQ(mgr.recordLayoutVersion, version);
}

TEST_F(MeasSpecStore, ReadingADocumentTakesRecordsAndPartEntriesInOrder)
{
    const uint32_t version = 0x10000000;
    const MeasSpecData first = Spec(750, 3);
    EXPECT_EQ(mgr.LoadStoredRecord(OtherRecKey(kMeasureSpecTag, 1, 0, 0), &first, 26, version), 0);
    // The four words are width, flags, front and back space. In 0x4002 the low three bits are the
    // mode, 2, and 0x4000 comes out as the new page bit of newflag in the part's view.
    const MeasSpecPartData entry{1400, 0x4002, 5, 6};
    EXPECT_EQ(mgr.LoadStoredRecord(OtherRecKey(kMeasureSpecTag, 1, 2, 0), &entry, 8, version), 0);
    // The four-byte form has width and flags only, so the two extra spaces must end up zero.
    const uint16_t older[2] = {1250, 0x4003};
    EXPECT_EQ(mgr.LoadStoredRecord(OtherRecKey(kMeasureSpecTag, 1, 3, 0), older, 4, version), 0);
    const int16_t shortRecord[4] = {880, 0, 2, 512};
    mgr.LoadStoredRecord(OtherRecKey(kMeasureSpecTag, 2, 0, 0), shortRecord, 8, version);
    // Measure 0 and a record without data answer 0, as a stored first chunk does, so the answer
    // does not tell whether anything was stored. The count of 2 below shows that nothing was.
    EXPECT_EQ(mgr.LoadStoredRecord(OtherRecKey(kMeasureSpecTag, 0, 0, 0), &first, 26, version), 0);
    EXPECT_EQ(mgr.LoadStoredRecord(OtherRecKey(kMeasureSpecTag, 3, 0, 0), nullptr, 26, version), 0);

    ASSERT_EQ(mgr.CountMeasureSpecs(), 2);
    EXPECT_EQ(View(1, 1).measpace, 750);  // made from the score's record on the way
    const MeasSpecData part2 = View(1, 2);
    EXPECT_EQ(part2.measpace, 1400);
    EXPECT_EQ(part2.auxflag & 7, 2);
    EXPECT_EQ(part2.newflag & kNewflagNewPage, kNewflagNewPage);
    EXPECT_EQ(part2.frontSpaceExtra, 5);
    const MeasSpecData part3 = View(1, 3);
    EXPECT_EQ(part3.measpace, 1250);
    EXPECT_EQ(part3.auxflag & 7, 3);
    EXPECT_EQ(part3.backSpaceExtra, 0);
    EXPECT_EQ(mgr.GetMeasureRecord(2)->measpace, 880);
    EXPECT_EQ(mgr.GetMeasureRecord(2)->divBeat, 512);
    EXPECT_EQ(mgr.GetMeasureRecord(2)->newflag, 0x00F0);  // the rest is the default
}

TEST_F(MeasSpecStore, TheOldestFormGivesSixWordsPerMeasure)
{
    // The words are the record's first six, so the 4 at index 4 is auxflag. Loading measure 2 into
    // an empty list makes measure 1 on the way, which gives the count of 2.
    const int16_t words[6] = {640, 2, 3, 1024, 4, 0};
    EXPECT_EQ(mgr.LoadStoredRecord(OtherRecKey(kMeasureSpecTag, 2, 0, 0), words, 12, 0x05000004), 0);
    ASSERT_EQ(mgr.CountMeasureSpecs(), 2);
    EXPECT_EQ(mgr.GetMeasureRecord(2)->measpace, 640);
    EXPECT_EQ(mgr.GetMeasureRecord(2)->auxflag, 4);
    EXPECT_EQ(mgr.GetMeasureRecord(2)->newflag, 0x00F0);
}

// In a replay, SaveNoUndo writes only where the record or entry exists, CreateNoUndo first grows
// the list up to the number, and DeleteNoUndo of a score record cuts the list from that measure
// on.
TEST_F(MeasSpecStore, UndoReplaysGrowAndCutTheLists)
{
    AppendScoreMeasures({700});
    const MeasSpecData record = Spec(990, 7);
    const MeasSpecPartData entry{1234, 5, 1, 2};
    const UndoBuffer recordImage(&record, 26);
    const UndoBuffer entryImage(&entry, 8);

    mgr.SaveNoUndo(OtherRecKey(kMeasureSpecTag, 3, 0, 0), 0, recordImage);  // measure 3 absent: nothing
    EXPECT_EQ(mgr.CountMeasureSpecs(), 1);
    mgr.CreateNoUndo(OtherRecKey(kMeasureSpecTag, 3, 0, 0), 0, recordImage);
    ASSERT_EQ(mgr.CountMeasureSpecs(), 3);
    EXPECT_EQ(mgr.GetMeasureRecord(3)->beats, 7);
    mgr.SaveNoUndo(OtherRecKey(kMeasureSpecTag, 3, 2, 0), 0, entryImage);  // no entry 2 yet: nothing
    EXPECT_EQ(View(3, 2).measpace, 600);
    mgr.CreateNoUndo(OtherRecKey(kMeasureSpecTag, 3, 2, 0), 0, entryImage);
    EXPECT_EQ(View(3, 2).measpace, 1234);
    mgr.CreateNoUndo(OtherRecKey(kMeasureSpecTag, 3, 0, 0), 0, entryImage);  // too short for a record
    EXPECT_EQ(mgr.GetMeasureRecord(3)->beats, 7);

    mgr.DeleteNoUndo(OtherRecKey(kMeasureSpecTag, 3, 2, 0), 0);
    EXPECT_EQ(View(3, 2).measpace, 600);
    // Three measures are held, and deleting measure 2 leaves one: measure 3 goes too, instead of
    // moving down as DeleteMeasure would have it.
    mgr.DeleteNoUndo(OtherRecKey(kMeasureSpecTag, 2, 0, 0), 0);
    EXPECT_EQ(mgr.CountMeasureSpecs(), 1);
    mgr.DeleteNoUndo(OtherRecKey(kMeasureSpecTag, 1, 0, 0), 0);
    EXPECT_EQ(mgr.CountMeasureSpecs(), 0);
    EXPECT_FALSE(mgr.HasRecords());
}

TEST_F(MeasSpecStore, RecordedChangesSortByMeasureThenPart)
{
    OtherUndoRecord a;
    OtherUndoRecord b;
    a.key = OtherRecKey(kMeasureSpecTag, 2, 1, 0);
    // Part 1 sorts after part 0 although b has the higher incident, so the part counts before the
    // incident. With cmp1 raised to 3, b sorts last whatever its part.
    b.key = OtherRecKey(kMeasureSpecTag, 2, 0, 5);
    EXPECT_GT(mgr.CompareForSort(a, b), 0);
    b.key.cmp1 = 3;
    EXPECT_LT(mgr.CompareForSort(a, b), 0);
    b = a;
    b.kind = 2;
    EXPECT_EQ(mgr.CompareForSort(a, b), 0);
}

// The key is swapped for every size, but the bytes only for the sizes of a record or a part entry.
// In a swapped image of 26, bytes 24 and 25 trade places, so the last one reads 24.
TEST_F(MeasSpecStore, SwappingReversesWordsBySize)
{
    struct Case {
        int32_t size;
        bool swapped;
    };
    for (const Case c : {Case{26, true}, Case{8, true}, Case{4, true}, Case{12, false}}) {
        OtherCmperImage image;
        image.key.tag = 0xB000;  // tag 176 in the other byte order
        image.key.cmp1 = 0x0100;
        image.byteCount = c.size;
        for (int32_t i = 0; i < c.size; ++i)
            image.records.push_back(uint8_t(i));
        mgr.SwapRecordBytes(image, 0, 0, -1);
        EXPECT_EQ(image.key.tag, kMeasureSpecTag);
        EXPECT_EQ(image.key.cmp1, 1);
        EXPECT_EQ(image.records[0], c.swapped ? 1 : 0) << c.size;
        EXPECT_EQ(image.records[c.size - 1], c.swapped ? c.size - 2 : c.size - 1) << c.size;
    }
}

TEST_F(MeasSpecStore, KeyStepsFollowTheMeasures)
{
    AppendScoreMeasures({700, 700, 700});
    struct Case {
        bool forward;
        uint16_t from;
        uint16_t filter;
        bool moved;
        uint16_t to;
    };
    // A filter other than 0 is compared with the neighbour only; the step does not search on. From
    // 1 with filter 3 the neighbour is 2, so the key stays at 1; from 2 it is 3 and the key moves.
    // A refused step leaves cmp1 as it was.
    const Case cases[] = {
        {true, 0, 0, true, 1},   {true, 2, 0, true, 3},  {true, 3, 0, false, 3},
        {true, 1, 3, false, 1},  {true, 2, 3, true, 3},  {false, 3, 0, true, 2},
        {false, 1, 0, false, 1}, {false, 3, 1, false, 3}, {false, 2, 1, true, 1},
    };
    for (const Case& c : cases) {
        // The incident starts at 5, so that the check below sees it set to 0 by a step that moves.
        OtherRecKey key(kMeasureSpecTag, c.from, 0, 5);
        const bool moved = c.forward ? mgr.NextFor(c.filter, 0, key) : mgr.PreviousFor(c.filter, 0, key);
        EXPECT_EQ(moved, c.moved) << (&c - cases);
        EXPECT_EQ(key.cmp1, c.to) << (&c - cases);
        if (moved) {
            EXPECT_EQ(key.incident, 0);
        }
    }
}

TEST_F(MeasSpecStore, ImagesLoadAndSaveThroughTheCurrentPart)
{
    AppendScoreMeasures({700});
    OtherCmperImage image;
    image.key = OtherRecKey(kMeasureSpecTag, 1, 0, 0);
    // The key says part 0, but the part current decides: the image loads with the default width
    // 600 of part 1, and the save below goes to that part's entry.
    CurrentPartID = 1;
    ASSERT_TRUE(mgr.LoadByKey(image));
    ASSERT_EQ(image.byteCount, 26);
    MeasSpecData loaded;
    std::memcpy(static_cast<void*>(&loaded), image.records.data(), 26);
    EXPECT_EQ(loaded.measpace, 600);

    loaded.measpace = 1000;
    std::memcpy(image.records.data(), &loaded, 26);
    mgr.SaveByKey(image);
    EXPECT_EQ(View(1, 1).measpace, 1000);
    EXPECT_EQ(View(1, 0).measpace, 700);
    // An append takes the next number, not the one in the key: the record becomes measure 2, and
    // loading by key 9 still fails.
    image.key.cmp1 = 9;  // beyond the list: appended
    mgr.SaveByKey(image);
    EXPECT_EQ(mgr.CountMeasureSpecs(), 2);
    EXPECT_FALSE(mgr.LoadByKey(image));
    EXPECT_TRUE(Changes().empty());
}

namespace {

// The lookup is set as a plain function and cannot carry the fixture, so it reaches the fixture's
// tag list through this pointer. It is null outside a MeasSpecCopy test, and the lookup then
// answers null.
OtherTagList* compositeTags = nullptr;

OtherRecClassicMgr* CompositeLookup(uint16_t tag)
{
    return compositeTags ? compositeTags->GetClassicMgr(int16_t(tag), nullptr) : nullptr;
}

class MeasSpecCopy : public MeasSpecStore {
protected:
    void SetUp() override
    {
        MeasSpecStore::SetUp();
        compositeTags = &tags;
        SetCompositeTimeMgrLookup(CompositeLookup);
    }
    void TearDown() override
    {
        // The lookup is taken out before the pointer is cleared and before `tags` is destroyed
        // with the fixture, so no later test can reach a list that is gone.
        SetCompositeTimeMgrLookup(nullptr);
        compositeTags = nullptr;
        MeasSpecStore::TearDown();
    }

    void StoreUpperList(uint16_t id, int16_t firstCount)
    {
        OtherRecClassicMgr* upper = tags.GetClassicMgr(int16_t(kCompositeTimeUpperTag), nullptr);
        const OTHERBLOCK groups{{firstCount, 0, 1, 3, 0, 0}};
        upper->Save(OtherRecKey(kCompositeTimeUpperTag, id, 0, 0), &groups, nullptr);
    }

    // Each list stored by StoreUpperList has one incident, so 1 means that the list exists and 0
    // that it has been deleted.
    int16_t UpperIncidents(uint16_t id)
    {
        return tags.GetClassicMgr(int16_t(kCompositeTimeUpperTag), nullptr)->CountIncidents(id, 0);
    }

    OtherTagList tags;
};

}  // namespace

TEST_F(MeasSpecCopy, CopyingGivesTheTargetItsOwnCompositeLists)
{
    MeasSpecData composite = Spec(800);
    MSPEC source(composite);
    TIMESIG value;
    // For a composite value, beats holds the id of the list of groups instead of a number of
    // beats. Measures 1 and 2 therefore refer to lists 5 and 7.
    value.Set(5, 512, true, false);
    source.SetTimeSig(value);
    mgr.AppendMeasure(source.record, false);
    StoreUpperList(5, 2);
    MSPEC target(Spec(700));
    value.Set(7, 512, true, false);
    target.SetTimeSig(value);
    mgr.AppendMeasure(target.record, false);
    StoreUpperList(7, 3);

    ASSERT_TRUE(mgr.CopyMeasure(1, 2, true));
    const MeasSpecData* copied = mgr.GetMeasureRecord(2);
    EXPECT_EQ(copied->measpace, 800);
    EXPECT_NE(copied->auxflag & kAuxflagCompositeTop, 0);
    // The id 6 fits that rule only if the target's list 7 goes before the id is chosen, leaving 5
    // as the highest; with 7 still there it would be 8.
    EXPECT_EQ(copied->beats, 6);  // a free id above the highest in use
    EXPECT_EQ(UpperIncidents(6), 1);
    EXPECT_EQ(UpperIncidents(5), 1);  // the source keeps its list
    EXPECT_EQ(UpperIncidents(7), 0);  // the target's old list is gone

    // Copying past the end appends copies first; the source's list survives.
    ASSERT_TRUE(mgr.CopyMeasure(1, 4, true));
    EXPECT_EQ(mgr.CountMeasureSpecs(), 4);
    EXPECT_EQ(UpperIncidents(5), 1);
    // The copy must not share id 5: a later copy onto either measure deletes that measure's list,
    // and the other would be left pointing at nothing.
    EXPECT_NE(mgr.GetMeasureRecord(4)->beats, 5);
    EXPECT_EQ(UpperIncidents(uint16_t(mgr.GetMeasureRecord(4)->beats)), 1);
}

TEST_F(MeasSpecCopy, CopyingNeedsTwoDifferentMeasuresAndAnExistingSource)
{
    AppendScoreMeasures({700, 710});
    struct Case {
        int32_t from;
        int32_t to;
    };
    // The source must be a measure that exists, so 3 to 1 fails with two held. A target past the
    // end is no reason to refuse, as the test above copies to 4.
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{2, 2}, Case{3, 1}, Case{-4, 2}})
        EXPECT_FALSE(mgr.CopyMeasure(c.from, c.to, true)) << c.from << " to " << c.to;
    EXPECT_EQ(mgr.CountMeasureSpecs(), 2);
    EXPECT_TRUE(mgr.CopyMeasure(2, 1, true));
    EXPECT_EQ(mgr.GetMeasureRecord(1)->measpace, 710);
}

TEST(MSPEC, DisplayedTimeSignatureCarriesItsFlagsInNewflag)
{
    MSPEC spec;
    TIMESIG shown;
    shown.Set(2, 2048, false, false);
    shown.flags |= kTimeSigSymbol | 0x200;
    spec.SetDisplayTimeSig(shown);
    // The flags are added to the default 0x00F0 rather than replacing it, which gives 0x20F2.
    EXPECT_EQ(spec.record.newflag, 0x00F0 | 0x02 | 0x2000);
    TIMESIG back;
    spec.GetDisplayTimeSig(&back);
    EXPECT_EQ(back.flags, shown.flags);
    EXPECT_EQ(back.beats, 2);

    // The symbol flag reads only for a value that is not composite.
    spec.record.newflag |= kNewflagDisplayTop;
    // The symbol's bit is still set in newflag, but with the composite bit beside it the value
    // reads back as composite without the symbol; 0x200 is not affected.
    spec.GetDisplayTimeSig(&back);
    EXPECT_EQ(back.flags, kTimeSigCompositeTop | 0x200);

    MeasSpecData swapped = spec.record;
    MSPEC::SwapBytes(&swapped);
    EXPECT_EQ(swapped.newflag, uint16_t((spec.record.newflag >> 8) | (spec.record.newflag << 8)));
}

}  // namespace meas_spec_list_mgr_test
