// Saving an edited frame: the stored chain, the frame record and holder,
// ties into the neighbouring measures, pickups, the placeholder staff and
// appending measures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/composite_time_sig.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_alter.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/indep_sig_init.h"
#include "velmar/records/tablature_alter.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/mspec.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "support/packed_value.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/records/stv_entry.h"

#include <functional>
#include <string>
#include <utility>
#include "support/measure_growth.h"

namespace frame_save_test {

namespace {

// Most tests save to this staff; the neighbour searches also use the staves right after it, to
// show that frames of adjacent staves are kept apart.
constexpr int16_t kStaff = 1;
constexpr uint16_t kStaffRecordTag = 231;  // other record of a staff's StaffRecord

// The tests build frames in memory, pass them to SaveTGF and then read the store back. As the
// calls show, SaveTGF takes the frame, staff, measure and layer, then an optional holder, the tie
// options, a switch for trimming to the pickup, a switch for updating lyrics and a mode that
// matters for the placeholder staff. A save writes the entry numbers back into the frame, which is
// how a test knows which records to look up.
class FrameSave : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
    void TearDown() override
    {
        // The pickup test sets this value; without the reset, a later test could start with a
        // pickup of 1024.
        SetPickupValue(0);
        RecordAccessDocument::TearDown();
    }
    void AddMeasures(int16_t count, int16_t key = 0)
    {
        MeasSpecData record = CommonTimeMeasureRecord();
        record.key = key;
        // GrowMeasuresTo takes the wanted total and not an increment, so the current count is
        // added. Calling twice with different keys gives measure 1 the first key and measure 2 the
        // second.
        ASSERT_TRUE(GrowMeasuresTo(GetMeasSpecCount() + count, record));
    }
    // A slot of the score's list for the staff, and its staff record with
    // flag word B.
    static void AddScoreStaff(int16_t staff, int16_t kind, uint16_t flagsB)
    {
        INSTUSED slot;
        slot.inst = staff;
        slot.slotKind = kind;
        ASSERT_TRUE(slot.Save(kScoreIUList, -1, false));
        StaffRecord record;
        record.flagsB = flagsB;
        // The record is filed under the staff number as incident 0 and written at its full size.
        ASSERT_GE(SaveOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, &record, sizeof(record), true), 0);
    }
    // New (unstored) entries of one note each.
    static TGRAF Frame(const std::vector<int16_t>& durations, uint16_t pitchWord = 0x10, uint32_t lastTie = 0)
    {
        TGRAF frame;
        for (size_t i = 0; i < durations.size(); ++i) {
            TENTRY entry;
            entry.notatedDuration = durations[i];
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            // The tie bit goes on the last entry's note alone, as that is the note which can reach
            // into the next measure. The note id bits stay 0 here, so a test that needs note
            // details sets an id itself.
            entry.notes[0] = {pitchWord, kNoteInUse | (i + 1 == durations.size() ? lastTie : 0)};
            frame.AppendEntryCopy(entry);
        }
        // Saving with a pickup and matching ties both go by positions, so elapsed values are
        // worked out before the frame is handed out.
        frame.CalcElapsedAndDurations(0);
        return frame;
    }
    // Reads the record from the store and not the frame's copy in memory, so a check sees what the
    // save has written.
    static ENTRYREC Stored(int32_t number)
    {
        ENTRYREC record;
        LoadEntry(number, &record);
        return record;
    }
};

}  // namespace

TEST_F(FrameSave, NewEntriesChainThroughTheNeighbouringFrames)
{
    AddMeasures(3);
    TGRAF first = Frame({4096});
    SaveTGF(&first, kStaff, 1, 0, nullptr, 0, false, false, 0);
    // Measure 3 is saved before measure 2, so the middle frame has to come between two entries
    // that are already stored, and both of them need their links rewritten.
    TGRAF third = Frame({4096});
    SaveTGF(&third, kStaff, 3, 0, nullptr, 0, false, false, 0);
    TGRAF middle = Frame({2048, 2048});
    SaveTGF(&middle, kStaff, 2, 0, nullptr, 0, false, false, 0);

    const int32_t a = first.GetEntry(0)->entryNumber;
    const int32_t b = middle.GetEntry(0)->entryNumber;
    const int32_t c = middle.GetEntry(1)->entryNumber;
    const int32_t d = third.GetEntry(0)->entryNumber;
    EXPECT_EQ(Stored(a).nextEntry, b);
    EXPECT_EQ(Stored(b).prevEntry, a);
    EXPECT_EQ(Stored(b).nextEntry, c);
    EXPECT_EQ(Stored(c).nextEntry, d);
    EXPECT_EQ(Stored(d).prevEntry, c);
    int32_t from = 0;
    int32_t to = 0;
    ASSERT_TRUE(GetFrameEntryRange(kStaff, 2, 0, &from, &to));
    EXPECT_EQ(from, b);
    EXPECT_EQ(to, c);
    int32_t earlier = 0, later = 0, previous = 0, next = 0;
    // The earlier and later values look any distance along the layer, while previous and next
    // count only the adjoining measure. Here the frames adjoin, so both pairs agree.
    GetNeighbourFrameEntries(kStaff, 2, 0, &earlier, &later, &previous, &next);
    EXPECT_EQ(earlier, a);
    EXPECT_EQ(later, d);
    EXPECT_EQ(previous, a);
    EXPECT_EQ(next, d);
}

// A frame saved once with new entries standing before stored ones: every
// stored entry of the staff's chain links both ways, the stored entries keep
// their numbers and the new ones fall between them in frame order.
TEST_F(FrameSave, NewEntriesBeforeStoredOnesLinkBothWaysAfterOneSave)
{
    AddMeasures(3);
    TGRAF first = Frame({4096});
    SaveTGF(&first, kStaff, 1, 0, nullptr, 0, false, false, 0);
    TGRAF third = Frame({4096});
    SaveTGF(&third, kStaff, 3, 0, nullptr, 0, false, false, 0);
    TGRAF middle = Frame({512, 512, 512});
    SaveTGF(&middle, kStaff, 2, 0, nullptr, 0, false, false, 0);
    const int32_t a = first.GetEntry(0)->entryNumber;
    const int32_t w = middle.GetEntry(0)->entryNumber;
    const int32_t x = middle.GetEntry(1)->entryNumber;
    const int32_t y = middle.GetEntry(2)->entryNumber;
    const int32_t d = third.GetEntry(0)->entryNumber;

    // One new entry first, then runs of three between the stored ones.
    TENTRY fresh = *middle.GetEntry(0);
    // Number 0 marks the copy as new. With the old number left in, the frame would hold the same
    // stored entry several times.
    fresh.entryNumber = 0;
    fresh.notatedDuration = 256;
    // Working from the back keeps the smaller indexes valid. From w x y, three insertions at 2
    // give w n n n x y with the run moved behind x, that is w x n n n y; three at 1 give w n n n x
    // n n n y; one at 0 puts a new entry first. That makes ten entries, with w, x and y at 1, 5
    // and 9.
    for (int32_t at : {2, 2, 2, 1, 1, 1, 0})
        ASSERT_NE(middle.InsertEntryCopyAt(at, fresh), nullptr);
    middle.CalcElapsedAndDurations(0);
    SaveTGF(&middle, kStaff, 2, 0, nullptr, 0, false, false, 0);

    ASSERT_EQ(middle.GetEntryCount(), 10);
    EXPECT_EQ(middle.GetEntry(1)->entryNumber, w);
    EXPECT_EQ(middle.GetEntry(5)->entryNumber, x);
    EXPECT_EQ(middle.GetEntry(9)->entryNumber, y);
    // The expected order of the whole staff: the entry of measure 1, the ten of measure 2 and the
    // entry of measure 3. Each record is then checked against both its neighbours, with 0 at the
    // two outer ends.
    std::vector<int32_t> chain{a};
    for (int32_t i = 0; i < middle.GetEntryCount(); ++i) {
        ASSERT_NE(middle.GetEntry(i)->entryNumber, 0);
        chain.push_back(middle.GetEntry(i)->entryNumber);
    }
    chain.push_back(d);
    for (size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        const ENTRYREC record = Stored(chain[i]);
        EXPECT_EQ(record.prevEntry, i == 0 ? 0 : chain[i - 1]);
        EXPECT_EQ(record.nextEntry, i + 1 == chain.size() ? 0 : chain[i + 1]);
    }
    int32_t from = 0;
    int32_t to = 0;
    ASSERT_TRUE(GetFrameEntryRange(kStaff, 2, 0, &from, &to));
    // The frame's range now has to start at the new first entry and no longer at w.
    EXPECT_EQ(from, chain[1]);
    EXPECT_EQ(to, y);
}

// Stored entries saved in another order with a new one between them, from a
// chain left with a one-way link: the entry that used to come first, now
// last, ends the chain, and the one that now comes first keeps its link back
// to the frame before after a single save.
TEST_F(FrameSave, StoredEntriesSavedInAnotherOrderAroundANewOneLinkBothWaysAfterOneSave)
{
    AddMeasures(2);
    TGRAF first = Frame({4096});
    SaveTGF(&first, kStaff, 1, 0, nullptr, 0, false, false, 0);
    TGRAF second = Frame({1024, 1024});
    SaveTGF(&second, kStaff, 2, 0, nullptr, 0, false, false, 0);
    const int32_t a = first.GetEntry(0)->entryNumber;
    const int32_t x = second.GetEntry(0)->entryNumber;
    const int32_t y = second.GetEntry(1)->entryNumber;
    // A one-way link, as an unlinked run leaves its neighbour: x still
    // names y after it, y names nothing before it.
    ENTRYREC detached = Stored(y);
    detached.prevEntry = 0;
    SaveEntry(&detached);
    // The forward link of a is cut as well, while x still names a before it. The save thus starts
    // from links that disagree in both places.
    ENTRYREC before = Stored(a);
    before.nextEntry = 0;
    SaveEntry(&before);

    TGRAF swapped;
    // The new entry is a copy of x without its number, so the saved order is y, new, x, with the
    // two stored entries swapped around it.
    TENTRY fresh = *second.GetEntry(0);
    fresh.entryNumber = 0;
    swapped.AppendEntryCopy(*second.GetEntry(1));
    swapped.AppendEntryCopy(fresh);
    swapped.AppendEntryCopy(*second.GetEntry(0));
    swapped.CalcElapsedAndDurations(0);
    SaveTGF(&swapped, kStaff, 2, 0, nullptr, 0, false, false, 0);

    ASSERT_EQ(swapped.GetEntryCount(), 3);
    const int32_t n = swapped.GetEntry(1)->entryNumber;
    ASSERT_NE(n, 0);
    EXPECT_EQ(swapped.GetEntry(0)->entryNumber, y);
    EXPECT_EQ(swapped.GetEntry(2)->entryNumber, x);
    // x has to lose its old link forward to y. If it stayed, following the chain would run y, n, x
    // and then y again without end.
    const std::vector<int32_t> chain{a, y, n, x};
    for (size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        const ENTRYREC record = Stored(chain[i]);
        EXPECT_EQ(record.prevEntry, i == 0 ? 0 : chain[i - 1]);
        EXPECT_EQ(record.nextEntry, i + 1 == chain.size() ? 0 : chain[i + 1]);
    }
}

// The later neighbour is the staff's next frame of the layer, however far:
// past a measure whose holder has a frame of another layer only, and never
// another staff's frame (the staves' holders follow each other in the
// record keys).
TEST_F(FrameSave, TheLaterNeighbourIsTheStaffsNextFrameOfTheLayerAlone)
{
    AddMeasures(6);
    // Layer 0 of the staff has frames in measures 1 and 5 only. Measure 3 holds layer 1, and the
    // next staff has a frame in measure 2, so a search that looks at holders alone would stop too
    // early.
    TGRAF first = Frame({4096});
    SaveTGF(&first, kStaff, 1, 0, nullptr, 0, false, false, 0);
    TGRAF otherLayer = Frame({4096});
    SaveTGF(&otherLayer, kStaff, 3, 1, nullptr, 0, false, false, 0);
    TGRAF fifth = Frame({4096});
    SaveTGF(&fifth, kStaff, 5, 0, nullptr, 0, false, false, 0);
    TGRAF otherStaff = Frame({4096});
    SaveTGF(&otherStaff, int16_t(kStaff + 1), 2, 0, nullptr, 0, false, false, 0);
    const int32_t e = fifth.GetEntry(0)->entryNumber;

    struct Case {
        int16_t staff;
        int16_t measure;
        int32_t later;
        int32_t next;
    };
    // From measure 1 the later entry is e, four measures on, but next is 0 because measure 2 has
    // no frame. From measure 4 both are e. Asked from measure 5, the search does not count that
    // measure's own frame.
    const Case cases[] = {
        {kStaff, 1, e, 0},      // past measure 3's other layer and staff 2's frame
        {kStaff, 4, e, e},      // the very next measure
        {kStaff, 5, 0, 0},      // nothing later on this staff, staff 2's frame not taken
        {kStaff, 6, 0, 0},      // the last measure
        {int16_t(kStaff + 1), 1, otherStaff.GetEntry(0)->entryNumber, otherStaff.GetEntry(0)->entryNumber},
        {int16_t(kStaff + 1), 2, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t earlier = 0, later = 0, previous = 0, next = 0;
        GetNeighbourFrameEntries(c.staff, c.measure, 0, &earlier, &later, &previous, &next);
        EXPECT_EQ(later, c.later) << "staff " << c.staff << " measure " << c.measure;
        EXPECT_EQ(next, c.next) << "staff " << c.staff << " measure " << c.measure;
    }
}

// The earlier neighbour is the staff's nearest earlier frame of the layer,
// however far back: past a long run of measures without a holder, a holder
// that names no frame and one with another layer's frame only, and never
// another staff's frame (the staff before's holders precede in the record
// keys). Only the measure right before counts as the previous one.
TEST_F(FrameSave, TheEarlierNeighbourIsTheStaffsNearestEarlierFrameOfTheLayerAlone)
{
    // The second staff is searched, so that there is a staff before it whose records could be
    // picked up by mistake.
    constexpr int16_t kOther = int16_t(kStaff + 1);
    AddMeasures(400);
    // Two entries, so the answer shows that the search gives the last entry of the earlier frame
    // and not its first.
    TGRAF early = Frame({2048, 2048});
    SaveTGF(&early, kOther, 3, 0, nullptr, 0, false, false, 0);
    GFHOLD clefOnly;
    clefOnly.clef = 2;
    ASSERT_TRUE(clefOnly.Save(uint16_t(kOther), 200));
    TGRAF otherLayer = Frame({4096});
    SaveTGF(&otherLayer, kOther, 300, 1, nullptr, 0, false, false, 0);
    // Measure 399 of the staff before is filed ahead of the searched staff's records. A backward
    // search that ran past the start of its own staff would come upon this frame.
    TGRAF staffBefore = Frame({4096});
    SaveTGF(&staffBefore, kStaff, 399, 0, nullptr, 0, false, false, 0);
    const int32_t earlyLast = early.GetEntry(1)->entryNumber;
    const int32_t otherLayerEntry = otherLayer.GetEntry(0)->entryNumber;

    struct Case {
        int16_t staff;
        int16_t measure;
        int16_t layer;
        int32_t earlier;
        int32_t previous;
    };
    const Case cases[] = {
        {kOther, 4, 0, earlyLast, earlyLast},    // the very measure before
        {kOther, 5, 0, earlyLast, 0},            // one measure between
        {kOther, 201, 0, earlyLast, 0},          // past the holder without a frame
        {kOther, 400, 0, earlyLast, 0},          // past another layer's frame
        {kOther, 400, 1, otherLayerEntry, 0},    // that layer finds its own
        {kOther, 3, 0, 0, 0},                    // nothing before on this staff
        {kOther, 1, 0, 0, 0},                    // the first measure
        {kStaff, 399, 0, 0, 0},                  // the staff before has nothing earlier
        {kStaff, 400, 0, staffBefore.GetEntry(0)->entryNumber, staffBefore.GetEntry(0)->entryNumber},
    };
    for (const Case& c : cases) {
        int32_t earlier = 0, later = 0, previous = 0, next = 0;
        GetNeighbourFrameEntries(c.staff, c.measure, c.layer, &earlier, &later, &previous, &next);
        EXPECT_EQ(earlier, c.earlier) << "staff " << c.staff << " measure " << c.measure << " layer " << c.layer;
        EXPECT_EQ(previous, c.previous) << "staff " << c.staff << " measure " << c.measure << " layer " << c.layer;
        int32_t earlierOnly = 0, previousOnly = 0;
        // The same question with the later half switched off: null for the two outputs that are
        // not wanted and false as the last argument. The earlier half has to give the same answers
        // either way.
        GetNeighbourFrameEntries(c.staff, c.measure, c.layer, &earlierOnly, nullptr, &previousOnly, nullptr, false);
        EXPECT_EQ(earlierOnly, c.earlier) << "staff " << c.staff << " measure " << c.measure;
        EXPECT_EQ(previousOnly, c.previous) << "staff " << c.staff << " measure " << c.measure;
    }
}

// The earlier search over a staff with a holder in every measure (frames of
// another layer) and over runs without holders, short and long, comes to
// the same frames as asking measure by measure.
TEST_F(FrameSave, TheEarlierNeighbourIsFoundPastHoldersOfAnotherLayerAndRunsWithoutHolders)
{
    constexpr int16_t kVoiced = int16_t(kStaff + 2);
    AddMeasures(80);
    TGRAF second = Frame({4096});
    SaveTGF(&second, kVoiced, 2, 1, nullptr, 0, false, false, 0);
    // Indexed by measure number from 1, hence 81 places for 80 measures. A measure whose layer 0
    // has no frame keeps 0.
    int32_t lastOf[81] = {};
    for (int16_t m = 3; m <= 40; ++m) {
        TGRAF frame = Frame({2048, 2048});
        SaveTGF(&frame, kVoiced, m, 0, nullptr, 0, false, false, 0);
        lastOf[m] = frame.GetEntry(1)->entryNumber;
    }
    // Measure 44 leaves 41 to 43 without holders, and measure 60 leaves 45 to 59, which gives one
    // short and one long gap to search across.
    for (const int16_t m : {int16_t(44), int16_t(60)}) {
        TGRAF frame = Frame({4096});
        SaveTGF(&frame, kVoiced, m, 0, nullptr, 0, false, false, 0);
        lastOf[m] = frame.GetEntry(0)->entryNumber;
    }
    const int32_t voice = second.GetEntry(0)->entryNumber;

    struct Case {
        int16_t measure;
        int16_t layer;
        int32_t earlier;
        int32_t previous;
    };
    // For layer 1 the only frame is in measure 2. From measure 41 the search passes the 38 holders
    // of measures 3 to 40, each with layer 0 only; from 80 it also crosses the gaps around 44 and
    // 60.
    const Case cases[] = {
        {41, 0, lastOf[40], lastOf[40]},  // the measure before
        {44, 0, lastOf[40], 0},           // a short run without holders
        {45, 0, lastOf[44], lastOf[44]},
        {60, 0, lastOf[44], 0},           // a long run without holders
        {80, 0, lastOf[60], 0},
        {41, 1, voice, 0},                // past a holder in each measure
        {80, 1, voice, 0},                // past holders and runs without
        {3, 1, voice, voice},
        {2, 1, 0, 0},
        {2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t earlier = 0, previous = 0;
        GetNeighbourFrameEntries(kVoiced, c.measure, c.layer, &earlier, nullptr, &previous, nullptr, false);
        EXPECT_EQ(earlier, c.earlier) << "measure " << c.measure << " layer " << c.layer;
        EXPECT_EQ(previous, c.previous) << "measure " << c.measure << " layer " << c.layer;
    }
}

// A frame saved after a long run of empty measures links to the last entry
// of the frame before the run, and that entry to it; the frame after the
// run is its later neighbour.
TEST_F(FrameSave, AFrameSavedAfterALongRunOfEmptyMeasuresLinksToTheFrameBefore)
{
    AddMeasures(600);
    TGRAF before = Frame({2048, 2048});
    SaveTGF(&before, kStaff, 2, 0, nullptr, 0, false, false, 0);
    // Measure 590 is stored before 450, so the later save has to break into a chain that already
    // has music on both sides. Between 2 and 450 lie 447 measures, one of them with a holder that
    // names no frame.
    TGRAF after = Frame({4096});
    SaveTGF(&after, kStaff, 590, 0, nullptr, 0, false, false, 0);
    // A holder with no frame in the run, as a clef change leaves one.
    GFHOLD clefOnly;
    clefOnly.clef = 3;
    ASSERT_TRUE(clefOnly.Save(uint16_t(kStaff), 300));
    TGRAF inside = Frame({1024, 1024, 2048});
    SaveTGF(&inside, kStaff, 450, 0, nullptr, 0, false, false, 0);

    const int32_t b = before.GetEntry(1)->entryNumber;
    const int32_t first = inside.GetEntry(0)->entryNumber;
    const int32_t last = inside.GetEntry(2)->entryNumber;
    const int32_t a = after.GetEntry(0)->entryNumber;
    // The links are checked from both sides, since a search that gave up within the run would
    // leave the new frame unlinked from b, or b unaware of it.
    EXPECT_EQ(Stored(b).nextEntry, first);
    EXPECT_EQ(Stored(first).prevEntry, b);
    EXPECT_EQ(Stored(last).nextEntry, a);
    EXPECT_EQ(Stored(a).prevEntry, last);
    int32_t from = 0;
    int32_t to = 0;
    ASSERT_TRUE(GetFrameEntryRange(kStaff, 450, 0, &from, &to));
    EXPECT_EQ(from, first);
    EXPECT_EQ(to, last);
}

TEST_F(FrameSave, EmptyFrameRemovesTheLayerFrameAndTheLastHolder)
{
    AddMeasures(1);
    // The first pass has the layer alone in the measure, so the holder goes with its frame. In the
    // second pass layer 1 also has a frame, and the holder has to stay for it.
    for (const bool otherLayer : {false, true}) {
        TGRAF music = Frame({4096});
        SaveTGF(&music, kStaff, 1, 0, nullptr, 0, false, false, 0);
        if (otherLayer) {
            TGRAF second = Frame({4096});
            SaveTGF(&second, kStaff, 1, 1, nullptr, 0, false, false, 0);
        }
        // The id is read while the frame still exists, because after the save the holder no longer
        // gives it.
        const uint16_t frameId = GetLayerFrameId(kStaff, 1, 0, true);
        ASSERT_NE(frameId, 0);
        // Saving a frame without entries is how a layer is emptied; it removes the stored frame
        // and does not write an empty one.
        TGRAF empty;
        SaveTGF(&empty, kStaff, 1, 0, nullptr, 0, false, false, 0);
        EXPECT_FALSE(FrameRecordExists(frameId));
        EXPECT_EQ(GFHOLDExists(kStaff, 1), otherLayer);
        EXPECT_EQ(GetLayerFrameId(kStaff, 1, 0, true), 0);
    }
}

TEST_F(FrameSave, PickupWithTrimStartsTheFrameAtTheEndOfTheMeasure)
{
    AddMeasures(2);
    // With a pickup of 1024 and the trim switch on, only one of the four quarters is kept. It
    // stands at the end of the measure, at 4096 - 1024 = 3072.
    SetPickupValue(1024);
    TGRAF frame = Frame({1024, 1024, 1024, 1024});
    SaveTGF(&frame, kStaff, 1, 0, nullptr, 0, true, false, 0);
    EXPECT_EQ(frame.GetEntryCount(), 1);
    const uint16_t frameId = GetLayerFrameId(kStaff, 1, 0, true);
    FrameRecord header;
    ASSERT_TRUE(LoadFrameRecord(&header, frameId, 0, nullptr));
    EXPECT_TRUE(header.IsHeader());
    // The field firstEntry has two meanings: in the header, incident 0, it is the start position
    // 3072, and in incident 1 it is the number of the range's first entry.
    EXPECT_EQ(header.firstEntry, 3072);
    FrameRecord range;
    ASSERT_TRUE(LoadFrameRecord(&range, frameId, 1, nullptr));
    EXPECT_EQ(range.firstEntry, frame.GetEntry(0)->entryNumber);
}

TEST_F(FrameSave, PlaceholderStaffSavesOnlyLayerZero)
{
    AddMeasures(1);
    const struct {
        int16_t layer;
        bool saved;
    } cases[] = {{1, false}, {0, true}};
    // The refused layer is tried first, while the measure is still empty. Its entries keep number
    // 0, which shows that the save stopped before storing them and did not merely leave out the
    // frame record.
    for (const auto& c : cases) {
        TGRAF frame = Frame({1024, 1024, 1024, 1024});
        SaveTGF(&frame, int16_t(kPlaceholderStaff), 1, c.layer, nullptr, 0, false, false, 0);
        EXPECT_EQ(GetLayerFrameId(kPlaceholderStaff, 1, c.layer, true) != 0, c.saved) << c.layer;
        EXPECT_EQ(frame.GetEntry(0)->entryNumber != 0, c.saved) << c.layer;
    }
}

TEST_F(FrameSave, ScratchFrameIsNotSaved)
{
    AddMeasures(1);
    TGRAF frame = Frame({4096});
    // The flag alone holds back the save: the same frame without it would leave a holder in
    // measure 1.
    frame.scratch = true;
    SaveTGF(&frame, kStaff, 1, 0, nullptr, 0, false, false, 0);
    EXPECT_FALSE(GFHOLDExists(kStaff, 1));
}

TEST_F(FrameSave, SelectionFollowsTheNewEntryNumber)
{
    AddMeasures(1);
    TGRAF frame = Frame({2048, 2048});
    GetNoteSelection() = NoteSelection{};
    // Only the new entry has no number yet.
    frame.GetEntry(0)->entryNumber = frame.GetEntry(0)->StoreEntry(0, 0, 0);
    // The entry is selected while its number is still 0, so the selection refers to 0 until the
    // save gives out a number and carries the selection over to it.
    frame.GetEntry(1)->SelectWholeEntry(true);
    SaveTGF(&frame, kStaff, 1, 0, nullptr, 0, false, false, 0);
    EXPECT_NE(frame.GetEntry(1)->entryNumber, 0);
    EXPECT_EQ(GetNoteSelection().entryNumber, frame.GetEntry(1)->entryNumber);
    // The selection is shared state outside the frame and is emptied again, so that it does not go
    // on naming this test's entry.
    GetNoteSelection() = NoteSelection{};
}

TEST_F(FrameSave, TieIntoTheNextMeasureMarksItsStoredFirstNote)
{
    const struct {
        int16_t nextKey;  // key code of measure 2
        uint16_t options;
        bool tied;
    } cases[] = {
        {0, kTieLookIntoNext, true},
        {1, kTieLookIntoNext, true},  // across a key change: by MIDI key
        {0, 0x0001, false},           // without looking into the next measure
    };
    for (const auto& c : cases) {
        // Each case needs its own key in measure 2, so the document is emptied and the two
        // measures are added anew.
        GetDocumentList().ClearDocument(kDocument);
        AddMeasures(1);
        AddMeasures(1, c.nextKey);
        // The same sounding pitch in the key of measure 2.
        const int16_t midiKey = KeySpec(0).StepToMidiKey(0, 0);
        int16_t alteration = 0;
        const int16_t displacement = KeySpec(uint16_t(c.nextKey)).MidiKeyToDisplacement(midiKey, &alteration);
        TGRAF next = Frame({4096}, DisplacementToPitchWord(displacement, alteration));
        // Measure 2 is saved first, because the tie out of measure 1 is marked on a note that must
        // already be stored.
        SaveTGF(&next, kStaff, 2, 0, nullptr, 0, false, false, 0);
        TGRAF first = Frame({2048, 2048}, DisplacementToPitchWord(0, 0), kNoteTieStart);
        SaveTGF(&first, kStaff, 1, 0, nullptr, c.options, false, false, 0);
        const ENTRYREC stored = Stored(next.GetEntry(0)->entryNumber);
        // The stored record is checked and not the frame next, since the save of measure 1 writes
        // to the store. Along with the tie end, the entry is marked to have its accidentals worked
        // out again.
        EXPECT_EQ((stored.notes[0].noteWord & kNoteTieEnd) != 0, c.tied) << c.nextKey;
        EXPECT_EQ((stored.flags2 & kEntryFlags2RecalcAccidentals) != 0, c.tied) << c.nextKey;
    }
}

TEST_F(FrameSave, TieOptionsInsideTheMeasure)
{
    AddMeasures(2);
    const struct {
        uint16_t options;
        bool partnerThere;
        bool keepsStart;
    } cases[] = {
        {kTieDropUnpartnered, false, false},
        {0x0001, false, true},
        {kTieDropUnpartnered, true, true},
    };
    for (const auto& c : cases) {
        TGRAF frame = Frame({2048, 2048});
        frame.GetEntry(0)->notes[0].noteWord |= kNoteTieStart;
        if (!c.partnerThere)
            frame.GetEntry(1)->notes[0].pitchWord = 0x50;
        // UpdateTies is called directly on the unsaved frame. Its arguments are the entry before
        // the frame, the entry after it, the staff, the measure, the measure's length and the
        // options; 0 means no neighbour.
        frame.UpdateTies(0, 0, kStaff, 2, 4096, c.options);
        // The drop option takes away a tie start only if no partner follows. A start with a
        // partner survives it, and the partner gets its tie end.
        EXPECT_EQ((frame.GetEntry(0)->notes[0].noteWord & kNoteTieStart) != 0, c.keepsStart);
        EXPECT_EQ((frame.GetEntry(1)->notes[0].noteWord & kNoteTieEnd) != 0, c.partnerThere);
    }
}

TEST_F(FrameSave, MeasureOneKeepsNoTieEndsOnItsFirstEntry)
{
    AddMeasures(1);
    TGRAF frame = Frame({4096});
    // Nothing can be tied into the first measure, so a tie end on its first entry is cleared.
    frame.GetEntry(0)->notes[0].noteWord |= kNoteTieEnd;
    frame.UpdateTies(0, 0, kStaff, 1, 4096, 0x0001);
    EXPECT_EQ(frame.GetEntry(0)->notes[0].noteWord & kNoteTieEnd, 0u);
}

TEST_F(FrameSave, AppendMeasuresCopiesTheTimeSignatureOfTheLastMeasure)
{
    AddMeasures(10);
    MeasSpecData* last = GetDocumentList().GetMeasSpecListMgr()->GetMeasureRecord(10);
    ASSERT_NE(last, nullptr);
    // The pointer leads to the live record of measure 10, so the change takes effect without a
    // save. Three beats differ from the common time the measures were made with, which tells a
    // copied signature from a default one.
    last->beats = 3;
    // The return value is the number of the first new measure: 10 measures before, so 11.
    EXPECT_EQ(AppendMeasures(2, false, 0), 11);
    EXPECT_EQ(GetMeasSpecCount(), 12);
    for (const int16_t m : {int16_t(11), int16_t(12)}) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(m));
        EXPECT_EQ(spec.record.beats, 3) << m;
        EXPECT_EQ(spec.record.divBeat, 1024) << m;
    }
}

TEST_F(FrameSave, AppendedMeasuresOwnTheirCompositeListsAndOrphanNone)
{
    AddMeasures(2);
    // Measure 2 is 3+2 over eighths through upper list 5.
    // Both groups fit in one 12-byte incident.
    const CompositeTimeUpperElement groups[2] = {{3, 0, kCompositeChainStart}, {2, 0, 0}};
    static_assert(sizeof(groups) == kOtherRecordSize);
    ASSERT_GE(CreateOtherRecords(kCompositeTimeUpperTag, 5, 1, groups), 0);
    MeasSpecData* source = GetDocumentList().GetMeasSpecListMgr()->GetMeasureRecord(2);
    // With the composite flag set, beats holds the id of the upper list and not a number of beats.
    // The 5 therefore names list 5, although 3 + 2 happens to come to the same.
    source->beats = 5;
    source->divBeat = 512;
    source->auxflag |= kAuxflagCompositeTop;
    EXPECT_EQ(AppendMeasures(2, false, 0), 3);
    // Starts with the source's list, and each new measure adds its own. A shared list would show
    // up as a repeated id, and changing one measure's signature would then change the other's too.
    std::vector<int16_t> ids{5};
    for (const int16_t m : {int16_t(3), int16_t(4)}) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(m));
        ASSERT_NE(spec.record.auxflag & kAuxflagCompositeTop, 0) << m;
        CompositeTimeUpperElement read[4] = {};
        EXPECT_EQ(LoadCompositeTimeUpper(uint16_t(spec.record.beats), read, 4), 2) << m;
        for (const int16_t id : ids)
            EXPECT_NE(spec.record.beats, id) << m;
        ids.push_back(spec.record.beats);
    }
    // Every upper list in the document belongs to one of the measures.
    for (uint16_t id = 1; id < 40; ++id) {
        // A list that exists without being among the collected ids would have been created and
        // left without an owner.
        const bool used = std::find(ids.begin(), ids.end(), int16_t(id)) != ids.end();
        EXPECT_EQ(OtherRecordExists(kCompositeTimeUpperTag, id, 0), used) << id;
    }
}

TEST_F(FrameSave, StoringAnEntryLinksItBetweenItsNeighbours)
{
    TENTRY entry;
    entry.flags = kEntryValid;
    entry.notatedDuration = 1024;
    // StoreEntry takes the entry's own number, then those of its predecessor and successor. An own
    // number of 0 creates an entry, and the result is the number it is stored under, or 0 if
    // nothing was stored.
    const int32_t a = entry.StoreEntry(0, 0, 0);
    const int32_t b = entry.StoreEntry(0, a, 0);
    ASSERT_NE(b, 0);
    EXPECT_EQ(Stored(a).nextEntry, b);
    EXPECT_EQ(Stored(b).prevEntry, a);

    // A new entry after a with no successor: b loses its link back to a.
    const int32_t c = entry.StoreEntry(0, a, 0);
    EXPECT_EQ(Stored(a).nextEntry, c);
    EXPECT_EQ(Stored(c).prevEntry, a);
    EXPECT_EQ(Stored(b).prevEntry, 0);

    // Links that already hold: only the fields change.
    entry.notatedDuration = 512;
    // The flags are cleared on purpose: the stored record has to keep its valid bit even when the
    // entry being written lacks it.
    entry.flags = 0;
    EXPECT_EQ(entry.StoreEntry(c, a, 0), c);
    EXPECT_EQ(Stored(c).notatedDuration, 512);
    EXPECT_NE(Stored(c).flags & kEntryValid, 0u);
    EXPECT_EQ(Stored(a).nextEntry, c);

    // A missing entry is not created.
    EXPECT_EQ(entry.StoreEntry(9999, 0, 0), 0);
}

TEST_F(FrameSave, StoredNotesStopAtTheFirstEmptySlotAndKeepTheirReferenceSpelling)
{
    TENTRY entry;
    entry.flags = kEntryValid | kEntryIsNote;
    entry.SetNoteCount(3);
    entry.notes[0] = {DisplacementToPitchWord(2, 0), kNoteInUse};
    entry.refNotes[0] = entry.notes[0];
    // What is shown and what is stored differ here. The enharmonic mark on note 1 makes the store
    // take the reference spelling (2, 1) and not the displayed (3, -1).
    entry.notes[1] = {DisplacementToPitchWord(3, -1), kNoteInUse};  // shown respelled
    entry.refNotes[1] = {DisplacementToPitchWord(2, 1), kNoteInUse};
    entry.SetNoteEnharmonic(1, true);
    // This slot lacks the in-use bit, so storing ends before it: the count drops from 3 to 2 and
    // the slot is stored as zero.
    entry.notes[2] = {0x10, 0};
    const ENTRYREC stored = Stored(entry.StoreEntry(0, 0, 0));
    EXPECT_EQ(stored.noteCount, 2);
    EXPECT_EQ(stored.notes[0].pitchWord, DisplacementToPitchWord(2, 0));
    EXPECT_EQ(stored.notes[1].pitchWord, DisplacementToPitchWord(2, 1));
    EXPECT_EQ(PackedValue(stored.notes[2].noteWord), 0u);
}

TEST_F(FrameSave, DetachingTheFramesRunJoinsItsOuterNeighbours)
{
    AddMeasures(3);
    TGRAF frames[3] = {Frame({4096}), Frame({2048, 2048}), Frame({4096})};
    for (int16_t m = 0; m < 3; ++m)
        SaveTGF(&frames[m], kStaff, int16_t(m + 1), 0, nullptr, 0, false, false, 0);
    // Detaching takes the middle frame's entries out of the chain without deleting them. The
    // entries of measures 1 and 3 then name each other, and the detached run ends in 0 on both
    // sides.
    ASSERT_TRUE(frames[1].DetachStoredRun());
    const int32_t a = frames[0].GetEntry(0)->entryNumber;
    const int32_t d = frames[2].GetEntry(0)->entryNumber;
    EXPECT_EQ(Stored(a).nextEntry, d);
    EXPECT_EQ(Stored(d).prevEntry, a);
    EXPECT_EQ(Stored(frames[1].GetEntry(0)->entryNumber).prevEntry, 0);
    EXPECT_EQ(Stored(frames[1].GetEntry(1)->entryNumber).nextEntry, 0);
    // Without entries there is no run to take out, and the call reports false.
    TGRAF empty;
    EXPECT_FALSE(empty.DetachStoredRun());
}

TEST_F(FrameSave, TieFromAVoiceTwoEndingSearchesTheVoiceOneEntryBeforeIt)
{
    AddMeasures(2);
    TENTRY launcher;
    launcher.flags = kEntryValid | kEntryIsNote | kEntryLaunchesVoice2;
    launcher.noteCount = 1;
    // Only the launching voice 1 entry has the tie start and the pitch 0x10 of the frame's first
    // note. The voice 2 entry after it has pitch 0x50 and no tie.
    launcher.notes[0] = {0x10, uint32_t(kNoteInUse) | uint32_t(kNoteTieStart)};
    const int32_t a = launcher.StoreEntry(0, 0, 0);
    TENTRY voice2;
    voice2.flags = kEntryValid | kEntryIsNote | kEntryInVoice2;
    voice2.noteCount = 1;
    voice2.notes[0] = {0x50, kNoteInUse};
    // Storing it after a gives the link back that the tie search needs to get from b to the
    // launcher.
    const int32_t b = voice2.StoreEntry(0, a, 0);
    TGRAF frame = Frame({4096});
    // The entry before the frame is given as b, whose own note does not match. The tie is found
    // only by going one entry further back, to a.
    EXPECT_TRUE(frame.UpdateTies(b, 0, kStaff, 2, 4096, 0x0001));
    EXPECT_NE(frame.GetEntry(0)->notes[0].noteWord & kNoteTieEnd, 0u);
}

TEST_F(FrameSave, AfterARepeatClosingMeasureFirstTieEndsStayAsTheyAre)
{
    AddMeasures(2);
    TENTRY untied;
    untied.flags = kEntryValid | kEntryIsNote;
    untied.noteCount = 1;
    untied.notes[0] = {0x10, kNoteInUse};
    // The last entry before the frame has the same pitch but no tie start, so in the plain case
    // nothing supports the tie end and it is cleared.
    const int32_t last = untied.StoreEntry(0, 0, 0);
    for (const bool closing : {false, true}) {
        // The flag is written straight into measure 1's live record. If that measure closes a
        // repeat, the entry stored before the frame does not decide about the tie, and the end
        // already set is kept.
        GetDocumentList().GetMeasSpecListMgr()->GetMeasureRecord(1)->meflag = closing ? 0x0006 : 0;
        TGRAF frame = Frame({4096});
        frame.GetEntry(0)->notes[0].noteWord |= kNoteTieEnd;
        frame.UpdateTies(last, 0, kStaff, 2, 4096, 0x0001);
        EXPECT_EQ((frame.GetEntry(0)->notes[0].noteWord & kNoteTieEnd) != 0, closing);
    }
}

TEST_F(FrameSave, TieEndsInsideTheMeasure)
{
    AddMeasures(1);
    const struct {
        const char* what;
        bool grace;
        int32_t nextStart;  // elapsed position of the second entry
        bool tied;
    } cases[] = {
        {"grace note into the entry at its position", true, 0, true},
        {"two VDU late", false, 1026, true},
        {"two VDU early", false, 1022, true},
        {"three VDU late", false, 1027, false},
    };
    // The first note ends at 1024, and a second entry counts as following it up to 2 VDU either
    // way: 1022 and 1026 are tied, 1027 is not. A grace note lasts 0, so from position 0 it ties
    // into the entry that also stands at 0.
    for (const auto& c : cases) {
        TGRAF frame = Frame({1024, 1024});
        TENTRY& first = *frame.GetEntry(0);
        first.notes[0].noteWord |= kNoteTieStart;
        if (c.grace) {
            first.flags |= kEntryGraceNote;
            first.actualDuration = 0;
        }
        // Set after Frame has worked out the positions; calculating them again would put the
        // second entry back to its regular place.
        frame.GetEntry(1)->elapsed = c.nextStart;
        frame.UpdateTies(0, 0, kStaff, 1, 4096, 0x0001);
        EXPECT_EQ((frame.GetEntry(1)->notes[0].noteWord & kNoteTieEnd) != 0, c.tied) << c.what;
    }
}

TEST_F(FrameSave, AppendingToADocumentWithoutMeasuresStartsFromTheDefaults)
{
    // With no measure to copy from, the new ones get four beats of 1024 and a width of 600. The
    // first new measure is number 1.
    EXPECT_EQ(AppendMeasures(3, false, 0), 1);
    ASSERT_EQ(GetMeasSpecCount(), 3);
    for (const int16_t m : {int16_t(1), int16_t(3)}) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(m));
        EXPECT_EQ(spec.record.beats, 4) << m;
        EXPECT_EQ(spec.record.divBeat, 1024) << m;
        EXPECT_EQ(spec.record.measpace, 600) << m;
    }
    // Appending nothing returns 0, which cannot be mistaken for a measure number.
    EXPECT_EQ(AppendMeasures(0, false, 0), 0);
}

TEST_F(FrameSave, HolderGivenByTheCallerIsUpdated)
{
    AddMeasures(1);
    GFHOLD holder;
    // The holder has a clef before the save, so the test can see that the caller's holder is what
    // gets stored and that its other fields are kept.
    holder.clef = 2;
    TGRAF frame = Frame({4096});
    SaveTGF(&frame, kStaff, 1, 2, &holder, 0, false, false, 0);
    EXPECT_NE(holder.frames[2], 0);
    GFHOLD stored;
    ASSERT_TRUE(stored.Load(kStaff, 1));
    EXPECT_EQ(stored.frames[2], holder.frames[2]);
    EXPECT_EQ(stored.clef, 2);
    // Saved again, the frame keeps its id and its range follows the entries.
    const int16_t frameId = holder.frames[2];
    // These entries are new, so the frame's contents are replaced entirely. The frame id stays the
    // same, and only the range in the frame record moves to the new numbers.
    TGRAF again = Frame({2048, 2048});
    SaveTGF(&again, kStaff, 1, 2, &holder, 0, false, false, 0);
    EXPECT_EQ(holder.frames[2], frameId);
    int32_t first = 0, last = 0;
    ASSERT_TRUE(GetFrameEntryRange(kStaff, 1, 2, &first, &last));
    EXPECT_EQ(first, again.GetEntry(0)->entryNumber);
    EXPECT_EQ(last, again.GetEntry(1)->entryNumber);
}

TEST_F(FrameSave, StoredNotesKeepTheirSpellingAndTheSavedFrameShowsTheStoredEnharmonicOne)
{
    const uint16_t fSharp = DisplacementToPitchWord(3, 1);
    // Shown respelled before the save, or still as stored.
    for (const bool shownBefore : {true, false}) {
        GetDocumentList().ClearDocument(kDocument);
        AddMeasures(1);
        TGRAF frame = Frame({4096}, fSharp);
        TENTRY& entry = *frame.GetEntry(0);
        entry.flags |= kEntryHasNoteDetails;
        // Gives the note id 1, the id under which the detail record is saved below. With id 0 the
        // record would not belong to this note.
        entry.notes[0].noteWord |= uint32_t(1) << 16;
        entry.refNotes[0] = entry.notes[0];
        SaveTGF(&frame, kStaff, 1, 0, nullptr, 0, false, false, 0);
        const int32_t number = frame.GetEntry(0)->entryNumber;
        ASSERT_NE(number, 0);
        NOTEALTER alter(1);
        alter.flag = kNoteAlterEnharmonic;
        // The detail is keyed by the entry number, which exists only after the first save. That is
        // why the frame is saved once before the record and once after it.
        ASSERT_GE(alter.SaveForNoteId(number, 1, false), 0);
        if (shownBefore) {
            // Respells the frame in memory to G flat. The second save then starts from the shown
            // spelling and has to store the F sharp all the same.
            ASSERT_TRUE(frame.ApplyStoredEnharmonics(nullptr));
        }

        SaveTGF(&frame, kStaff, 1, 0, nullptr, 0, false, false, 0);
        // Store and frame part ways here: the stored note stays at displacement 3, raised by one,
        // while the frame comes back with the same sound at displacement 4, lowered by one.
        EXPECT_EQ(Stored(number).notes[0].pitchWord, fSharp) << shownBefore;
        const TENTRY& shown = *frame.GetEntry(0);
        int16_t alteration = 0;
        EXPECT_EQ(PitchWordToDisplacement(shown.notes[0].pitchWord, &alteration), 4) << shownBefore;
        EXPECT_EQ(alteration, -1) << shownBefore;  // G flat
        EXPECT_TRUE(shown.IsNoteEnharmonic(0)) << shownBefore;
        EXPECT_TRUE(shown.staffFlags & kStaffFlagsEnharmonicApplied) << shownBefore;
    }
}

TEST_F(FrameSave, AFrameWithoutNoteDetailsComesBackMarkedAndSpelledAsItWas)
{
    // In a measure of two flats, without any note details: nothing can carry
    // a stored spelling, so the saved frame only gets the mark that the
    // stored spellings are shown.
    const uint16_t fSharp = DisplacementToPitchWord(3, 1);
    AddMeasures(1, int16_t(0x00FE));
    TGRAF frame = Frame({2048, 2048}, fSharp);
    SaveTGF(&frame, kStaff, 1, 0, nullptr, 0, false, false, 0);
    for (int32_t i = 0; i < 2; ++i) {
        const TENTRY& shown = *frame.GetEntry(i);
        ASSERT_NE(shown.entryNumber, 0) << i;
        EXPECT_EQ(shown.notes[0].pitchWord, fSharp) << i;
        EXPECT_EQ(Stored(shown.entryNumber).notes[0].pitchWord, fSharp) << i;
        EXPECT_FALSE(shown.IsNoteEnharmonic(0)) << i;
        EXPECT_TRUE(shown.staffFlags & kStaffFlagsEnharmonicApplied) << i;
    }
}

TEST_F(FrameSave, PlaceholderNotesSitOnTheMiddleLineOfTheShownClef)
{
    const struct {
        int16_t clef;
        // Counted in staff steps: the treble clef's middle line is the B six steps above middle C,
        // and clef 3 has its middle line six steps below, on D.
        int16_t displacement;  // from middle C
    } cases[] = {{0, 6}, {3, -6}};
    for (const auto& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        AddMeasures(1);
        GFHOLD holder;
        holder.clef = c.clef;
        TGRAF frame = Frame({2048, 2048}, DisplacementToPitchWord(0, 0));
        // The frame's notes start on middle C, so a stored note on the middle line shows that mode
        // 2 moved it according to the clef in the given holder.
        SaveTGF(&frame, int16_t(kPlaceholderStaff), 1, 0, &holder, 0, false, false, 2);
        for (int32_t i = 0; i < 2; ++i) {
            const int32_t number = frame.GetEntry(i)->entryNumber;
            ASSERT_NE(number, 0) << c.clef;
            int16_t alteration = 0;
            EXPECT_EQ(PitchWordToDisplacement(Stored(number).notes[0].pitchWord, &alteration), c.displacement)
                << c.clef;
        }
    }
}

TEST_F(FrameSave, AppendedMeasuresTakeTheIndependentSignaturesOfTheMeasureBefore)
{
    AddMeasures(2);
    // Staff 1 keeps its own key, staff 2 nothing of its own; staff 3 would
    // keep its own time but lies in a non-staff slot.
    const struct {
        int16_t staff;
        int16_t kind;
        uint16_t flagsB;
    } staves[] = {{1, kInstSlotStaff, kStaffIndependentKey},
                  {2, kInstSlotStaff, 0},
                  {3, kInstSlotNonStaff, kStaffIndependentTime}};
    // All three staves get a record of their own in measure 2. Whether it is carried on is thus
    // decided by the staff's flags and its slot kind, and not by whether there is a record to
    // copy.
    for (const auto& s : staves) {
        AddScoreStaff(s.staff, s.kind, s.flagsB);
        IndepSigRec own;
        own.key = 3;
        own.flags = kIndepSigHasKey;
        ASSERT_TRUE(own.Save(s.staff, 2));
    }
    EXPECT_EQ(AppendMeasures(2, false, 0), 3);
    for (const int16_t m : {int16_t(3), int16_t(4)}) {
        IndepSigRec copied;
        ASSERT_TRUE(copied.Load(1, m)) << m;
        EXPECT_EQ(copied.key, 3) << m;
        EXPECT_EQ(copied.flags, kIndepSigHasKey) << m;
        EXPECT_FALSE(IndepSigRecExists(2, m)) << m;
        EXPECT_FALSE(IndepSigRecExists(3, m)) << m;
    }
}

TEST_F(FrameSave, FirstMeasuresStartTheIndependentSignaturesFromTheirOwn)
{
    const struct {
        int16_t staff;
        uint16_t flagsB;
        uint16_t recordFlags;  // of each new measure's record; 0 = none
    } staves[] = {{1, kStaffIndependentKey | kStaffIndependentTime, kIndepSigHasKey | kIndepSigHasTime},
                  {2, kStaffIndependentTime, kIndepSigHasTime},
                  {3, 0, 0}};
    for (const auto& s : staves) {
        AddScoreStaff(s.staff, kInstSlotStaff, s.flagsB);
    }
    // A stale record of a staff without independent signatures goes.
    IndepSigRec stale;
    stale.flags = kIndepSigHasKey;
    // Saved before measure 1 exists. Appending the measure has to remove the record, or the staff
    // would start with a key of its own that its flags do not allow.
    ASSERT_TRUE(stale.Save(3, 1));
    EXPECT_EQ(AppendMeasures(2, false, 0), 1);
    for (const auto& s : staves) {
        for (const int16_t m : {int16_t(1), int16_t(2)}) {
            IndepSigRec started;
            EXPECT_EQ(started.Load(s.staff, m), s.recordFlags != 0) << s.staff << " " << m;
            // For staff 3 nothing may load, and the flags of the untouched record are expected to
            // be 0, which is the value the table gives for "none".
            EXPECT_EQ(started.flags, s.recordFlags) << s.staff << " " << m;
            if (s.recordFlags & kIndepSigHasTime) {
                TIMESIG time;
                started.GetTimeSig(&time);
                EXPECT_EQ(time.beats, 4);
                EXPECT_EQ(time.beatDuration, 1024);
            }
        }
    }
}

// 0x7FFF, or 32767, is the largest int16_t. One step past it no longer fits, so a loop that counts
// measures in that type must end on the last measure without stepping beyond it; the first and the
// last two measures show whether it does.
TEST_F(FrameSave, AScoreAppendedUpToTheLastMeasureItCanHaveStartsEachMeasuresOwnSignaturesAndBeats)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    AddScoreStaff(1, kInstSlotStaff, kStaffIndependentKey);
    EXPECT_EQ(AppendMeasures(kLastMeasure, false, 0), 1);
    ASSERT_EQ(GetMeasSpecCount(), kLastMeasure);
    for (const int16_t m : {int16_t(1), int16_t(kLastMeasure - 1), kLastMeasure}) {
        IndepSigRec started;
        EXPECT_TRUE(started.Load(1, m)) << m;
        EXPECT_EQ(started.flags, kIndepSigHasKey) << m;
        // The placeholder staff gets its beats along with the measures: four entries for four
        // quarters, in the last measure as in the first.
        TGRAF beats;
        ASSERT_TRUE(beats.LoadLayerEntries(kPlaceholderStaff, uint16_t(m), 0)) << m;
        EXPECT_EQ(beats.GetEntryCount(), 4) << m;
    }
}

TEST_F(FrameSave, SavingWithLyricUpdateReevaluatesTheLyricShapes)
{
    for (const bool updateLyrics : {false, true}) {
        SCOPED_TRACE(updateLyrics);
        GetDocumentList().ClearDocument(kDocument);
        AddMeasures(1);
        SMARTSHAPE hyphen;
        hyphen.shapeType = kLyricHyphenShapeType;
        hyphen.flag = 0x8000 | kSmartShapeNotMeasureAttached;
        ASSERT_TRUE(hyphen.Save(1, 0, 0));
        // Marked in both passes, so the lyric switch alone decides whether the shapes are looked
        // at.
        MarkLyricShapesDirty();
        TGRAF frame = Frame({4096});
        SaveTGF(&frame, kStaff, 1, 0, nullptr, 0, false, updateLyrics, 0);
        // The document has no lyrics, so a lyric update takes the hyphen.
        SMARTSHAPE left;
        EXPECT_EQ(left.Load(1), !updateLyrics);
    }
}

namespace {

// Every stored entry and the entry images of the history's transactions.
std::string StoreAndHistory()
{
    std::string out;
    // Writes one line per entry with its number, links, duration, flags and notes. The lines
    // contain no capital T, so the first "T " in the text marks the start of the history.
    const auto entry = [&out](const ENTRYREC& r) {
        out += std::to_string(r.entryNumber) + ":" + std::to_string(r.prevEntry) + "<>" + std::to_string(r.nextEntry) +
               " d" + std::to_string(r.notatedDuration) + " f" + std::to_string(r.flags) + "/" +
               std::to_string(r.flags2) + " n" + std::to_string(r.noteCount);
        for (int16_t n = 0; n < r.noteCount && n < kMaxEntryNotes; ++n)
            out += " " + std::to_string(r.notes[n].pitchWord) + "," + std::to_string(r.notes[n].noteWord);
        out += "\n";
    };
    // Starting from 0 gives the first stored number, and a result of 0 ends the walk. The order
    // follows entry numbers and not the chain.
    for (int32_t number = GetNextEntryNumber(0); number != 0; number = GetNextEntryNumber(number)) {
        ENTRYREC record;
        LoadEntry(number, &record);
        entry(record);
    }
    UndoTransactionList* history = GetDocumentList().GetCurrentUndoList();
    // Without a history the text holds the stored entries alone.
    for (int32_t t = 0; history && t < history->GetCount(); ++t) {
        const UndoTransaction* transaction = history->TransactionAt(t);
        out += "T changes " + std::to_string(transaction->CountChanges()) + "\n";
        for (int32_t i = 0; i < transaction->entryImages.GetCount(); ++i) {
            const EntryUndoRecord* image = transaction->entryImages.ImageAt(i);
            ENTRYREC saved;
            image->savedImage.CopyToRecord(image->entryNumber, &saved);
            out += " k" + std::to_string(image->kind) + " ";
            entry(saved);
        }
    }
    return out;
}

}  // namespace

// Saves the same planned frame in different modes and compares the results as text, covering both
// the stored entries and the undo images. The text is comparable because each save starts from an
// emptied document with one measure.
class PlaceholderFrameSave : public FrameSave {
protected:
    // The placeholder staff's measure 1 (treble clef) saved from the frame
    // within one edit, in the given mode; what the store and history hold.
    std::string Save(const TGRAF& planned, int32_t mode)
    {
        GetDocumentList().ClearDocument(kDocument);
        AddMeasures(1);
        // The recording state is global, so the old value is kept and put back once the
        // transaction has ended.
        const int32_t recording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOn;
        TGRAF frame;
        // A copy is saved, because saving writes entry numbers into the frame. The planned frame
        // stays unnumbered and can be saved again in another mode.
        frame.Assign(planned);
        GFHOLD holder;
        holder.clef = 0;
        // EXPECT and not ASSERT: the function goes on after a failure, so the transaction is still
        // closed and the recording state restored.
        EXPECT_NE(BeginUndoTransaction(4000, 0, nullptr, 0, "placeholder"), 0u);
        SaveTGF(&frame, int16_t(kPlaceholderStaff), 1, 0, &holder, 0, false, false, mode);
        EndUndoTransaction(0, 0);
        UndoRecordingState = recording;
        return StoreAndHistory();
    }
    // Four beats, each one note on the treble staff's middle line, as the
    // rebuild makes them.
    static TGRAF Beats() { return Frame({1024, 1024, 1024, 1024}, DisplacementToPitchWord(6, 0)); }
};

TEST_F(PlaceholderFrameSave, AFrameAsTheRebuildMakesItIsStoredOnce)
{
    TGRAF frame = Beats();
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        frame.GetEntry(i)->notes[0].noteWord = kNoteInUse & ~0x00400000u;
    const std::string plain = Save(frame, 0);
    // Equal text means that the modes which rebuild found nothing to change: the same entries and
    // the same undo images, with no second round of storing in the history.
    EXPECT_EQ(Save(frame, 3), plain);
    EXPECT_EQ(Save(frame, 2), plain);
    // Makes sure the history recorded at least one image of kind 1. Otherwise the comparisons
    // above would also hold with recording switched off.
    EXPECT_NE(plain.find("k1 "), std::string::npos) << plain;
}

TEST_F(PlaceholderFrameSave, AFrameUnlikeTheRebuildIsSavedAsRebuilt)
{
    const TGRAF beats = Beats();
    // The reference is a frame already shaped as the rebuild makes it and saved in mode 0, so no
    // rebuilding takes part in it.
    const std::string asRebuilt = [&] {
        TGRAF frame = beats;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            frame.GetEntry(i)->notes[0].noteWord = kNoteInUse & ~0x00400000u;
        return Save(frame, 0);
    }();
    // Each change departs from the rebuilt shape in one respect, so a check that overlooks one of
    // them fails under that name. The last one sets the note word bit that the loop below clears.
    const std::vector<std::pair<const char*, std::function<void(TENTRY&)>>> changes = {
        {"a rest", [](TENTRY& e) { e.flags &= ~uint32_t(kEntryIsNote); }},
        {"two notes",
         [](TENTRY& e) {
             e.SetNoteCount(2);
             e.notes[1] = {DisplacementToPitchWord(8, 0), kNoteInUse};
         }},
        {"another pitch", [](TENTRY& e) { e.notes[0].pitchWord = DisplacementToPitchWord(2, 0); }},
        {"a silent entry", [](TENTRY& e) { e.flags2 = uint16_t(e.flags2 | kEntryFlags2Silent); }},
        {"a marked entry", [](TENTRY& e) { e.flags |= uint32_t(kEntryMarked); }},
        {"a floating rest flag", [](TENTRY& e) { e.flags |= uint32_t(kEntryRestAtLayerPosition); }},
        {"another note word", [](TENTRY& e) { e.notes[0].noteWord = kNoteInUse | 0x00400000u; }},
    };
    for (const auto& [name, change] : changes) {
        TGRAF frame = beats;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            frame.GetEntry(i)->notes[0].noteWord = kNoteInUse & ~0x00400000u;
        // Only the third beat is changed, so the difference has to be found past entries that
        // already match.
        change(*frame.GetEntry(2));
        const std::string plain = Save(frame, 0);
        const std::string rebuilt = Save(frame, 3);
        // Mode 0 keeps the changed entry and mode 3 puts it back, so the two texts must differ.
        EXPECT_NE(rebuilt, plain) << name;
        // The rebuilt entry is the placeholder's again: the store is the
        // one a frame made as the rebuild makes it leaves.
        const auto storeOf = [](const std::string& text) { return text.substr(0, text.find("T ")); };
        // Only the part before the history is compared. The entry was rewritten on the way, so the
        // undo images may differ although the stored entries end up the same.
        EXPECT_EQ(storeOf(rebuilt), storeOf(asRebuilt)) << name;
    }
}

}  // namespace frame_save_test
