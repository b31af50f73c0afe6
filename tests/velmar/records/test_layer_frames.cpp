// Frame records, frame holders and loading a layer's entries into a frame.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "records_fixture.h"
#include "support/frame_ranges.h"
#include "velmar/db/record_access.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/instused.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"

namespace layer_frames_test {

namespace {

// Tests that load by frame id store no holder at this place, while those that go through a layer
// must store one first.
constexpr uint16_t kStaff = 2;
constexpr uint16_t kMeasure = 5;

// The displacement sits above the low four bits, which stay 0. So 5 gives 0x0050 and -2 gives
// 0xFFE0, and ordering notes by pitch has to treat the word as signed.
uint16_t PitchWord(int16_t displacement)
{
    return uint16_t(displacement << 4);
}

// A stored entry with its chain links, a duration and the given notes.
ENTRYREC MakeEntry(int32_t number, int32_t prev, int32_t next, int16_t duration,
                   std::initializer_list<int16_t> displacements = {})
{
    ENTRYREC e;
    e.entryNumber = number;
    e.prevEntry = prev;
    e.nextEntry = next;
    e.notatedDuration = duration;
    // Without displacements the entry is valid but is not a note, which is enough for tests that
    // look only at links and durations.
    e.flags = kEntryValid | (displacements.size() ? kEntryIsNote : 0u);
    int16_t i = 0;
    for (int16_t d : displacements) {
        e.notes[i].pitchWord = PitchWord(d);
        // The upper half of the word numbers the notes from 1 in the order given, so that number
        // still tells the original place after sorting.
        e.notes[i].noteWord = kNoteInUse | (uint32_t(i + 1) << 16);
        ++i;
    }
    e.noteCount = i;
    return e;
}

// The chain is closed at both ends with 0 links, so two chains stay separate. The function returns
// void because ASSERT_EQ needs that; a failure leaves this helper but not the calling test.
void StoreChain(int32_t first, int32_t last, int16_t duration = 1024)
{
    for (int32_t n = first; n <= last; ++n) {
        ENTRYREC e = MakeEntry(n, n == first ? 0 : n - 1, n == last ? 0 : n + 1, duration);
        ASSERT_EQ(StoreEntry(n, &e), n);
    }
}

// The position in the list is the layer and 0 means that the layer has no frame, so {0, 6} gives
// frame 6 to layer 1. The list must not be longer than the holder's slots.
void StoreHolder(uint16_t staff, uint16_t measure, std::initializer_list<int16_t> frames, uint16_t flag = 0)
{
    GFHOLD holder;
    holder.flag = flag;
    int16_t l = 0;
    for (int16_t f : frames)
        holder.frames[l++] = f;
    ASSERT_TRUE(holder.Save(staff, measure));
}

std::vector<int32_t> EntryNumbers(const LTGRAF& frame)
{
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        numbers.push_back(frame.GetEntry(i)->entryNumber);
    return numbers;
}

// The layout reads the current document's lists through the hooks.
class LayerFrames : public records_fixture::HookedDocumentTest {};

}  // namespace

// ---- Frame records ----------------------------------------------------------------

TEST_F(LayerFrames, FrameRecordRoundTripsItsFields)
{
    FrameRecord r;
    r.firstEntry = 0x00012345;
    r.lastEntry = 0x00012399;
    r.carried = -7;
    r.flags = 0x1234;
    // The append returns the incident it used, and the first record of a frame gets 0.
    ASSERT_EQ(r.Save(9, kAppendIncident), 0);
    FrameRecord loaded;
    int16_t count = 0;
    ASSERT_TRUE(LoadFrameRecord(&loaded, 9, 0, &count));
    EXPECT_EQ(std::memcmp(&loaded, &r, sizeof(r)), 0);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(LoadFrameRecord(&loaded, 9, 1, nullptr));
    // A failed load also clears the record: it held 0x00012345 just before, so a caller can't
    // mistake old values for a result.
    EXPECT_EQ(loaded.firstEntry, 0);
    EXPECT_TRUE(FrameRecordExists(9));
    EXPECT_FALSE(FrameRecordExists(10));
}

TEST_F(LayerFrames, HeaderDeleteOnlyWhenTheFrameContinues)
{
    struct Case {
        const char* what;
        uint16_t firstFlags;
        bool deleted;
        int16_t left;
    };
    const Case cases[] = {
        {"header", kFrameRecordHeader, true, 1},
        {"plain range", 0, false, 2},
    };
    for (const Case& c : cases) {
        // StoreRange adds to what is there, so the records of the previous case have to go first.
        // On the first pass there is nothing to delete and the result is ignored.
        DeleteFrameRecord(4);
        StoreRange(4, 100, 0, c.firstFlags);
        StoreRange(4, 1, 3);
        EXPECT_EQ(DeleteFrameHeaderIfContinued(4), c.deleted) << c.what;
        EXPECT_EQ(CountOtherIncidents(kFrameRecordTag, 4), c.left) << c.what;
        FrameRecord first;
        ASSERT_TRUE(LoadFrameRecord(&first, 4, 0, nullptr));
        // Once the header is gone the range moves up to incident 0, so the first record then
        // starts at entry 1. A plain first range is kept, and entry 100 remains.
        EXPECT_EQ(first.firstEntry, c.deleted ? 1 : 100) << c.what;
    }
    EXPECT_FALSE(DeleteFrameHeaderIfContinued(77)) << "no frame";
    EXPECT_TRUE(DeleteFrameRecord(4));
    EXPECT_FALSE(FrameRecordExists(4));
}

// ---- Loading a frame ---------------------------------------------------------------

TEST_F(LayerFrames, RangesLoadInOrder)
{
    // Entry 3 has no link to entry 10. The two runs join only because the frame has two records,
    // and elapsed time carries on across the join: 3 * 1024 at entry 10.
    StoreChain(1, 3);
    StoreChain(10, 11);
    StoreRange(6, 1, 3);
    StoreRange(6, 10, 11);
    TGRAF frame;
    ASSERT_TRUE(frame.LoadFrameById(kStaff, kMeasure, 0, 6, false, true, nullptr));
    EXPECT_EQ(EntryNumbers(frame), (std::vector<int32_t>{1, 2, 3, 10, 11}));
    EXPECT_EQ(frame.GetEntry(3)->elapsed, 3 * 1024);
    EXPECT_EQ(frame.GetDuration(), 5 * 1024);
}

TEST_F(LayerFrames, RangeStopsAtItsLastEntry)
{
    StoreChain(1, 5);
    // The links go on to entry 4, and entry 2 also has a predecessor. The record alone sets the
    // limits of the frame, not the ends of the chain.
    StoreRange(6, 2, 3);
    TGRAF frame;
    ASSERT_TRUE(frame.LoadFrameById(kStaff, kMeasure, 0, 6, false, false, nullptr));
    EXPECT_EQ(EntryNumbers(frame), (std::vector<int32_t>{2, 3}));
}

TEST_F(LayerFrames, HeaderGivesStartPositionAndRangesFollowIt)
{
    StoreChain(1, 2, 512);
    // In a header the first field is a start position and not an entry number. The entries begin
    // at 2048, and the second one follows after 512, at 2560.
    StoreRange(6, 2048, 0, kFrameRecordHeader);
    StoreRange(6, 1, 2);
    TGRAF frame;
    ASSERT_TRUE(frame.LoadFrameById(kStaff, kMeasure, 0, 6, false, false, nullptr));
    ASSERT_EQ(EntryNumbers(frame), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(frame.GetEntry(0)->elapsed, 2048);
    EXPECT_EQ(frame.GetEntry(1)->elapsed, 2560);
}

TEST_F(LayerFrames, LoadOutcomesForMissingAndDamagedFrames)
{
    StoreChain(1, 2);
    StoreRange(6, 2048, 0, kFrameRecordHeader);  // a header and nothing after it
    struct Case {
        const char* what;
        uint16_t frameId;
        bool loads;
    };
    // A frame id without any record counts as an empty frame and loads, whereas a header with no
    // range after it is a failure. The entry count is 0 in all three cases.
    const Case cases[] = {
        {"header without range", 6, false},
        {"no frame record", 8, true},
        {"frame id 0", 0, false},
    };
    for (const Case& c : cases) {
        TGRAF frame;
        EXPECT_EQ(frame.LoadFrameById(kStaff, kMeasure, 0, c.frameId, false, false, nullptr), c.loads) << c.what;
        EXPECT_EQ(frame.GetEntryCount(), 0) << c.what;
    }
}

TEST_F(LayerFrames, CyclicNextLinkStopsAfterAsManyStepsAsThereAreEntries)
{
    // 1 -> 2 -> 3 -> 1 ...: the range's last entry 9 is never reached.
    ENTRYREC a = MakeEntry(1, 3, 2, 256);
    ENTRYREC b = MakeEntry(2, 1, 3, 256);
    ENTRYREC c = MakeEntry(3, 2, 1, 256);
    StoreEntry(1, &a);
    StoreEntry(2, &b);
    StoreEntry(3, &c);
    // Entry 9 does not exist, so the end of the range can't stop the walk. The limit is the number
    // of stored entries, three here, which takes in each entry once.
    StoreRange(6, 1, 9);
    TGRAF frame;
    EXPECT_TRUE(frame.LoadFrameById(kStaff, kMeasure, 0, 6, false, false, nullptr));
    EXPECT_EQ(EntryNumbers(frame), (std::vector<int32_t>{1, 2, 3}));

    // A self-link: one step.
    ENTRYREC self = MakeEntry(1, 0, 1, 256);
    StoreEntry(1, &self);
    EXPECT_TRUE(frame.LoadFrameById(kStaff, kMeasure, 0, 6, false, false, nullptr));
    // Entries 2 and 3 are still stored, so the step limit may still be three. The test checks that
    // the load ends within it and leaves the exact count open.
    EXPECT_LE(frame.GetEntryCount(), 3);
}

TEST_F(LayerFrames, LoadingClearsTheRecalcFlagAndSortsNotesUnlessKept)
{
    ENTRYREC sorted = MakeEntry(1, 0, 2, 1024, {5, -2, 0});
    sorted.flags2 = kEntryFlags2RecalcAccidentals;
    ENTRYREC kept = MakeEntry(2, 1, 0, 1024, {5, -2});
    // The notes are marked as sorted although 5 comes before -2. This tells the two cases apart: a
    // normal load trusts the mark and keeps 5 first, a percussion load sorts anyway and puts -2
    // first.
    kept.flags2 = kEntryFlags2NotesSorted;
    StoreEntry(1, &sorted);
    StoreEntry(2, &kept);
    StoreRange(6, 1, 2);

    struct Case {
        bool percussion;
        uint16_t keptFirst;
    };
    const Case cases[] = {{false, PitchWord(5)}, {true, PitchWord(-2)}};
    for (const Case& c : cases) {
        TGRAF frame;
        ASSERT_TRUE(frame.LoadFrameById(kStaff, kMeasure, 0, 6, c.percussion, false, nullptr));
        const TENTRY* first = frame.GetEntry(0);
        EXPECT_EQ(first->flags2 & kEntryFlags2RecalcAccidentals, 0);
        EXPECT_EQ(first->notes[0].pitchWord, PitchWord(-2));
        EXPECT_EQ(first->notes[2].pitchWord, PitchWord(5));
        EXPECT_EQ(frame.GetEntry(1)->notes[0].pitchWord, c.keptFirst) << "percussion " << c.percussion;
    }
}

TEST_F(LayerFrames, LayerEntriesSkipTheFinishingStep)
{
    StoreChain(1, 2);
    StoreRange(6, 1, 2);
    StoreHolder(kStaff, kMeasure, {0, 6});
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayerEntries(kStaff, kMeasure, 1));
    ASSERT_EQ(frame.GetEntryCount(), 2);
    // The same frame object is loaded again below with LoadLayer, which fills in the positions, so
    // the 0 here comes from the lighter call and not from the stored data.
    EXPECT_EQ(frame.GetEntry(1)->elapsed, 0) << "no elapsed positions";
    ASSERT_TRUE(frame.LoadLayer(kStaff, kMeasure, 1));
    EXPECT_EQ(frame.GetEntry(1)->elapsed, 1024);
    EXPECT_FALSE(frame.LoadLayerEntries(kStaff, kMeasure, 0)) << "layer 0 has no frame";
    EXPECT_FALSE(frame.LoadLayer(kStaff, kMeasure + 1, 0)) << "no holder";
}

TEST_F(LayerFrames, LayerFrameAnswersItsIdAndGivesTheHolderEvenWhenHidden)
{
    StoreChain(1, 1);
    StoreRange(6, 1, 1);
    StoreHolder(kStaff, kMeasure, {6}, kFrameHolderHidden);
    struct Case {
        bool includeHidden;
        uint16_t frameId;
    };
    // Without includeHidden the answer is id 0 and no entries, yet the holder is filled in both
    // cases, so a caller can still see why nothing was loaded.
    const Case cases[] = {{false, 0}, {true, 6}};
    for (const Case& c : cases) {
        TGRAF frame;
        GFHOLD holder;
        EXPECT_EQ(frame.LoadLayerFrame(kStaff, kMeasure, 0, c.includeHidden, &holder, false, true, nullptr),
                  c.frameId);
        EXPECT_EQ(holder.frames[0], 6);
        EXPECT_EQ(holder.flag, kFrameHolderHidden);
        EXPECT_EQ(frame.GetEntryCount(), c.frameId ? 1 : 0);
    }
}

// ---- Layer queries ----------------------------------------------------------------

TEST_F(LayerFrames, UsedLayerMaskFromTheHolder)
{
    StoreHolder(kStaff, 1, {3, 0, 4, 0}, kFrameHolderHidden);
    StoreHolder(kStaff, 2, {0, 7, 0, 8});
    struct Case {
        uint16_t measure;
        uint16_t in;
        uint16_t out;
    };
    // Bits 0 to 3 stand for the layers and 0x8000 for a hidden holder: frames in layers 0 and 2
    // give 0x0005, and hiding makes it 0x8005. Bits passed in are kept, so 0x0001 with 0x000A
    // gives 0x000B.
    const Case cases[] = {
        {1, 0, 0x8005},
        {2, 0, 0x000A},
        {2, 0x0001, 0x000B},
        {3, 0x0042, 0x0042},  // no holder: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetUsedLayerMask(kStaff, c.measure, c.in), c.out) << "measure " << c.measure;
}

TEST_F(LayerFrames, FrameIdOfHiddenHolderOnlyWhenIncluded)
{
    StoreHolder(kStaff, 1, {3, 0, 4}, kFrameHolderHidden);
    StoreHolder(kStaff, 2, {5});
    // Frame 3 gets a record so that the later answer for measure 1 can come only from hiding and
    // not from a missing record.
    StoreRange(3, 1, 1);
    StoreRange(5, 1, 1);
    struct Case {
        uint16_t measure;
        int16_t layer;
        bool includeHidden;
        uint16_t id;
    };
    const Case cases[] = {
        {1, 0, false, 0}, {1, 0, true, 3}, {1, 2, true, 4}, {2, 0, false, 5},
        {2, 1, false, 0}, {2, 4, true, 0}, {3, 0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetLayerFrameId(kStaff, c.measure, c.layer, c.includeHidden), c.id)
            << "measure " << c.measure << " layer " << c.layer;

    EXPECT_FALSE(LayerHasFrame(kStaff, 1, 0)) << "hidden";
    EXPECT_TRUE(LayerHasFrame(kStaff, 2, 0));
    // This holder is stored after the loop because the last case there needs measure 3 to have
    // none.
    StoreHolder(kStaff, 3, {99});
    EXPECT_FALSE(LayerHasFrame(kStaff, 3, 0)) << "no frame record";
    // The count goes by the holder's slots alone. It includes a hidden holder, and also frame 4,
    // which has no record.
    EXPECT_EQ(CountLayerFrames(kStaff, 1), 2);
    EXPECT_EQ(CountLayerFrames(kStaff, 9), 0);
}

TEST(LayerMasks, BitTestsAndCounts)
{
    struct Case {
        uint16_t mask;
        int16_t count;
        bool layer0;
        bool layer3;
    };
    // The hidden bit is not counted as a layer, so 0x8008 has one layer. Layer numbers outside 0
    // to 3 give false even when every bit is set.
    const Case cases[] = {
        {0x0000, 0, false, false},
        {0x8005, 2, true, false},
        {0x000F, 4, true, true},
        {0x8008, 1, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountLayersInMask(c.mask), c.count) << c.mask;
        EXPECT_EQ(IsLayerInMask(0, c.mask), c.layer0) << c.mask;
        EXPECT_EQ(IsLayerInMask(3, c.mask), c.layer3) << c.mask;
    }
    EXPECT_FALSE(IsLayerInMask(-1, 0xFFFF));
    EXPECT_FALSE(IsLayerInMask(4, 0xFFFF));
}

TEST(LayerMasks, VisibleFramesSkipLayersHiddenWhenNotCurrent)
{
    GFHOLD holder;
    holder.frames[0] = 1;
    holder.frames[1] = 2;
    holder.frames[3] = 4;
    // Layers 0, 1 and 3 have frames, and 1 and 3 show only while current. With layer 1 current, 0
    // and 1 count; with layer 2 current, which has no frame, only 0 does.
    LayerPrefs prefs[4] = {};
    prefs[1].flag = kLayerHiddenWhenNotCurrent;
    prefs[3].flag = kLayerHiddenWhenNotCurrent;
    EXPECT_EQ(CountVisibleLayerFrames(0, holder, prefs), 1);
    EXPECT_EQ(CountVisibleLayerFrames(1, holder, prefs), 2);
    EXPECT_EQ(CountVisibleLayerFrames(2, holder, prefs), 1);
}

TEST_F(LayerFrames, RegionStopsAtFirstEmptySlotAndSkipsNonStaffSlots)
{
    constexpr uint16_t kList = 3;
    // Slots 1-4: staff 1, a non-staff slot (staff 2), staff 3, then no staff;
    // staff 4 after the gap is never reached.
    const struct {
        int16_t staff;
        int16_t kind;
    } slots[] = {{1, kInstSlotStaff}, {2, kInstSlotNonStaff}, {3, kInstSlotStaff}, {0, 0}, {4, kInstSlotStaff}};
    int16_t incident = 0;
    for (const auto& s : slots) {
        INSTUSED used;
        used.inst = s.staff;
        used.slotKind = s.kind;
        ASSERT_TRUE(SaveOtherRecords(kInstUsedTag, kList, incident, 2, &used));
        // Each slot takes two incidents, so slot 1 starts at incident 0 and slot 2 at incident 2.
        // Another step would overlap the records or leave gaps.
        incident = int16_t(incident + 2);
    }
    StoreHolder(1, 1, {1});
    StoreHolder(2, 1, {0, 2});  // non-staff slot: ignored
    StoreHolder(3, 2, {0, 0, 3}, kFrameHolderHidden);
    StoreHolder(3, 4, {0, 0, 0, 4});  // outside the measures
    StoreHolder(4, 1, {0, 0, 0, 5});  // past the first empty slot

    EREGION region;
    region.start.iuList = kList;
    region.end.iuList = kList;
    region.start.slot = 1;
    // The range reaches past the empty fourth slot on purpose, so that the gap and not the
    // region's end keeps staff 4 out.
    region.end.slot = 5;
    region.start.measure = 1;
    region.end.measure = 3;
    // Staff 1 gives bit 0, and the hidden holder of staff 3 gives bit 2 and 0x8000. A holder
    // wrongly included would show as 0x0002 for staff 2, or as 0x0008 for measure 4 or staff 4.
    EXPECT_EQ(GetUsedLayersInRegion(region), 0x8005);
}

TEST(FrameNotes, SecondVoiceEntryIsTriedAfterTheLauncher)
{
    TGRAF frame;
    TENTRY launcher;
    launcher.flags = kEntryValid | kEntryIsNote | kEntryLaunchesVoice2;
    launcher.noteCount = 1;
    launcher.notes[0].pitchWord = PitchWord(3);
    TENTRY voice2 = launcher;
    voice2.flags = kEntryValid | kEntryIsNote | kEntryInVoice2;
    voice2.notes[0].pitchWord = PitchWord(7);
    // The copy keeps displacement 7 and differs from the second voice entry only in its flags, so
    // the miss at index 2 can be due to nothing else.
    TENTRY plain = voice2;
    plain.flags = kEntryValid | kEntryIsNote;
    frame.AppendEntryCopy(launcher);
    frame.AppendEntryCopy(voice2);
    frame.AppendEntryCopy(launcher);
    frame.AppendEntryCopy(plain);
    frame.AppendEntryCopy(launcher);  // the last real entry

    struct Case {
        int32_t index;
        int16_t displacement;
        bool found;
    };
    // Index 0 finds 3 in its own notes and 7 in the entry after it. Index 1 finds 7 directly,
    // without a launcher, and index 9 lies past the five entries and finds nothing.
    const Case cases[] = {
        {0, 3, true},  {0, 7, true},  {2, 7, false},  // next entry is not of the second voice
        {4, 7, false},                                 // the last entry has no next to try
        {1, 7, true},  {9, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameEntryHasNote(frame, c.index, PitchWord(c.displacement)), c.found)
            << "index " << c.index << " displacement " << c.displacement;
}

}  // namespace layer_frames_test
