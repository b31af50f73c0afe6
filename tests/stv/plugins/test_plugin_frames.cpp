// Plug-ins write their frames back and reduce them through their own
// records; nothing they hand over crashes the host.
#include <gtest/gtest.h>

#include <vector>

#include "../../velmar/db/record_access_document.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "stv/plugins/plugin_frames.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "win32/low_heap.h"
#include "support/packed_value.h"
#include "support/score_building.h"

namespace plugin_frames_test {

namespace {

// Runs the exported SX_ frame functions against a small score and checks both the records they
// leave in memory and what reaches the document. One fixture builds a TGF by hand in front of an
// empty measure; the other gets its TGF from SX_LoadTGF over a stored layer. In both, pent is a
// handle that LowHeapPointer turns into a pointer to the EXENTRY records, so a pointer taken
// before a call that changes the array must be taken again. Document results are read back through
// a fresh TGRAF or a second SX_LoadTGF, never from the records just saved. The version passed to a
// call matters: it decides the size of a loaded frame and which entry flags survive a save.
constexpr int16_t kStaff = 1;
constexpr uint32_t kInUse = 0x80000000;
constexpr uint32_t kCurrentVersion = 0x0F000000;

// One entry for Fill to lay down; with note false it becomes a rest.
struct Item {
    int16_t duration;
    bool note;
};

// Starts with one measure and no stored entries, so anything StoredDurations finds was put there
// by the call under test.
class PlugInFrames : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        SetPickupValue(0);
        MeasSpecData record;
        // Four beats of 1024 make a measure of 4096, which is why the saved frames below hold 4096
        // in one entry or 2048 twice.
        record.beats = 4;
        record.divBeat = 1024;
        ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
    }
    void TearDown() override
    {
        FreePlugInArray(tgf.pent);
        FreePlugInArray(tgf.ptp);
        RecordAccessDocument::TearDown();
    }
    // A frame of layer 0 of measure 1, entries back to back.
    void Fill(const std::vector<Item>& items, uint32_t extraFlags = 0)
    {
        tgf.inst = kStaff;
        tgf.meas = 1;
        tgf.layer = 0;
        tgf.numEntries = int16_t(items.size());
        tgf.pent = NewPlugInArray(int32_t(items.size()), sizeof(EXENTRY));
        ASSERT_NE(PackedValue(tgf.pent), 0u);
        auto* records = static_cast<EXENTRY*>(LowHeapPointer(tgf.pent));
        int32_t at = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            EXENTRY& r = records[i];
            r.dura = items[i].duration;
            // The position is the sum of the durations before it: entries of 1024, 1024 and 2048
            // start at 0, 1024 and 2048.
            r.elldur = at;
            r.actdur = items[i].duration;
            r.ef = kEntryValid | extraFlags | (items[i].note ? kEntryIsNote : 0);
            if (items[i].note) {
                r.numNotes = 1;
                // A note slot counts only when it is marked in use; numNotes alone does not get
                // its pitch taken.
                r.notes[0].flag = kInUse;
            }
            at += items[i].duration;
        }
    }
    // Loads the layer afresh from the document. A layer that cannot be loaded and a layer without
    // entries both give an empty list, so an empty answer means that nothing is stored.
    static std::vector<int32_t> StoredDurations()
    {
        TGRAF frame;
        std::vector<int32_t> out;
        if (!frame.LoadLayer(kStaff, 1, 0))
            return out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(frame.GetEntry(i)->notatedDuration);
        return out;
    }

    TGF tgf;
};

}  // namespace

TEST_F(PlugInFrames, SavedFrameBecomesTheLayerAndTheRecordsStayAsTheyWere)
{
    Fill({{2048, true}, {2048, true}});
    EXPECT_EQ(SX_SaveTGF(&tgf, kCurrentVersion), 1);
    EXPECT_EQ(StoredDurations(), (std::vector<int32_t>{2048, 2048}));
    const auto* records = static_cast<const EXENTRY*>(LowHeapPointer(tgf.pent));
    EXPECT_EQ(records[0].entnum, 0) << "new entry numbers are not written back";
}

TEST_F(PlugInFrames, OldPlugInsLoseEntryFlag04000000OnSave)
{
    // The first version lies below kCurrentVersion, so the flag must be gone; the second equals
    // it, so the flag must stay. The second save goes to the same layer and replaces the first.
    for (const uint32_t version : {0x0A000000u, kCurrentVersion}) {
        SCOPED_TRACE(version);
        FreePlugInArray(tgf.pent);
        Fill({{4096, true}}, 0x04000000);
        ASSERT_EQ(SX_SaveTGF(&tgf, version), 1);
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayer(kStaff, 1, 0));
        EXPECT_EQ((frame.GetEntry(0)->flags & 0x04000000) != 0, version >= kCurrentVersion);
    }
}

TEST_F(PlugInFrames, RecordsThatNameNoStaffMeasureLayerAreRefused)
{
    Fill({{4096, true}});
    EXPECT_EQ(SX_SaveTGF(nullptr, kCurrentVersion), 0);
    // The two values just outside the layers 0 to 3.
    for (const int16_t layer : {int16_t(-1), int16_t(4)}) {
        tgf.layer = layer;
        EXPECT_EQ(SX_SaveTGF(&tgf, kCurrentVersion), 0);
    }
    EXPECT_TRUE(StoredDurations().empty());
    // There is no answer to check here; returning at all is the result wanted.
    SX_ReduceEntries(nullptr, kCurrentVersion);
}

TEST_F(PlugInFrames, RecordsTheHostDidNotMakeAreRefusedWithoutBeingRead)
{
    // Stands for memory that the plug-in allocated itself. It is handed to the spoilers as a
    // parameter because they are plain function pointers and cannot capture it.
    EXENTRY own[2];
    struct Case {
        const char* what;
        void (*spoil)(TGF&, EXENTRY*);
    };
    // Each case starts from a good frame with one entry of 4096 and breaks one thing. For the
    // limit of 4096 whole notes, 0x01000000 is 4096 times 4096, so an entry starting there ends at
    // 16781312, beyond the limit.
    const Case cases[] = {
        {"a count beyond the array", [](TGF& t, EXENTRY*) { t.numEntries = 500; }},
        {"a negative count", [](TGF& t, EXENTRY*) { t.numEntries = -1; }},
        {"thirteen notes", [](TGF& t, EXENTRY*) { static_cast<EXENTRY*>(LowHeapPointer(t.pent))->numNotes = 13; }},
        {"a negative position", [](TGF& t, EXENTRY*) { static_cast<EXENTRY*>(LowHeapPointer(t.pent))->elldur = -1; }},
        {"an end past 4096 whole notes",
         [](TGF& t, EXENTRY*) { static_cast<EXENTRY*>(LowHeapPointer(t.pent))->elldur = 0x01000000; }},
        {"an end past the 32-bit range",
         [](TGF& t, EXENTRY*) {
             // The two values add up to 3974950124, which does not fit in 32 signed bits and would
             // wrap to -320017172. A check on the wrapped sum would see a small number and let the
             // record through.
             auto* record = static_cast<EXENTRY*>(LowHeapPointer(t.pent));
             record->elldur = 1987475062;
             record->actdur = 1987475062;
         }},
        {"an array of the plug-in's own",
         [](TGF& t, EXENTRY* mine) {
             FreePlugInArray(t.pent);
             t.pent = LowHeapAddress(mine);
         }},
        {"an array freed already",
         [](TGF& t, EXENTRY*) {
             const uint32_t freed = t.pent;
             FreePlugInArray(freed);
             t.pent = freed;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill({{4096, true}});
        c.spoil(tgf, own);
        EXPECT_EQ(SX_SaveTGF(&tgf, kCurrentVersion), 0);
        EXPECT_EQ(SX_InsertEXENTRY(&tgf, 0, 1, kCurrentVersion), 0);
        EXPECT_EQ(SX_DeleteEXENTRY(&tgf, 0, 1, kCurrentVersion), 0);
        EXPECT_EQ(SX_GetTGFDuration(&tgf, kCurrentVersion), 0);
        EXPECT_TRUE(StoredDurations().empty());
        // A negative count means that the handle names no live array. It is cleared so that
        // TearDown does not hand it to FreePlugInArray.
        if (PlugInArrayCount(tgf.pent, sizeof(EXENTRY)) < 0) {
            tgf.pent = 0;
        }
    }
}

TEST_F(PlugInFrames, InsertingMakesRoomForBlankEntriesOnlyInsideTheFrame)
{
    Fill({{1024, true}, {2048, true}});
    // Inserting nothing succeeds and leaves the frame as it is, unlike a negative count, which is
    // refused.
    EXPECT_EQ(SX_InsertEXENTRY(&tgf, 0, 0, kCurrentVersion), 1);
    EXPECT_EQ(tgf.numEntries, 2);
    EXPECT_EQ(SX_InsertEXENTRY(&tgf, 3, 1, kCurrentVersion), 0);
    EXPECT_EQ(SX_InsertEXENTRY(&tgf, -1, 1, kCurrentVersion), 0);
    EXPECT_EQ(SX_InsertEXENTRY(&tgf, 0, -1, kCurrentVersion), 0);
    // Two entries and 32766 more make 32768, one more than an int16_t count can hold.
    EXPECT_EQ(SX_InsertEXENTRY(&tgf, 0, INT16_MAX - 1, kCurrentVersion), 0) << "the count would pass 32767";
    ASSERT_EQ(tgf.numEntries, 2);

    ASSERT_EQ(SX_InsertEXENTRY(&tgf, 2, 1, kCurrentVersion), 1) << "at the count it appends";
    // The order matters for the expected list: the first insert gives 1024, 2048, 0, and two
    // blanks at index 1 then give 1024, 0, 0, 2048, 0.
    ASSERT_EQ(SX_InsertEXENTRY(&tgf, 1, 2, kCurrentVersion), 1);
    ASSERT_EQ(tgf.numEntries, 5);
    EXPECT_EQ(PlugInArrayCount(tgf.pent, sizeof(EXENTRY)), 5);
    const auto* records = static_cast<const EXENTRY*>(LowHeapPointer(tgf.pent));
    const int16_t durations[] = {1024, 0, 0, 2048, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(records[i].dura, durations[i]) << i;
    }
    EXPECT_TRUE(StoredDurations().empty());
    // The three blanks have no length, so the total is still 1024 plus 2048.
    EXPECT_EQ(SX_GetTGFDuration(&tgf, kCurrentVersion), 3072);
}

TEST(PlugInLowHeap, OnlyLiveBlocksHaveASize)
{
    void* block = LowHeapAlloc(40);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(LowHeapBlockSize(block), 40u);
    // Only the start address of a block is recognised, not an address inside it.
    EXPECT_EQ(LowHeapBlockSize(static_cast<char*>(block) + 4), 0u);
    int local = 0;
    EXPECT_EQ(LowHeapBlockSize(&local), 0u);
    EXPECT_EQ(LowHeapBlockSize(nullptr), 0u);
    LowHeapFree(block);
    EXPECT_EQ(LowHeapBlockSize(block), 0u);
    LowHeapFree(block);  // a second free of the same address does nothing
    LowHeapFree(&local);
}

// Frames loaded from a score of two staves and eight 4/4 measures.
class PlugInLoadedFrames : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        SetPickupValue(0);
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
        // The four entries fill measure 1 with 4096. Measure 2 and the other layers stay empty,
        // and tests below rely on that.
        StoreScoreLayer(kStaff, 1, {{1024, {{0}}}, {1024, {{2}}}, {1024, {{4}}}, {1024, {{0}, {4}}}});
    }
    void TearDown() override
    {
        // Must pass the version the frame was loaded with, since the frame's size depends on it. A
        // test that loaded nothing passes null, which is accepted.
        SX_FreeTGF(loaded, version);
        // The edit session the exports opened ends as the outermost call
        // into a plug-in would end it.
        if (IsPlugInEditSessionActive()) {
            EndPlugInEditSession(true);
        }
        RecordAccessDocument::TearDown();
    }
    // Resolves the handle on each call, so it follows pent after an insert or delete.
    const EXENTRY* Records() const { return static_cast<const EXENTRY*>(LowHeapPointer(loaded->pent)); }

    uint32_t version = kCurrentVersion;
    TGF* loaded = nullptr;
};

TEST_F(PlugInLoadedFrames, LoadingGivesTheLayersEntriesAndTheirPlaceInTheStaffList)
{
    loaded = SX_LoadTGF(0, 1, 1, 0, 0, version);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(LowHeapBlockSize(loaded), sizeof(TGF));
    EXPECT_EQ(loaded->inst, kStaff);
    EXPECT_EQ(loaded->meas, 1);
    EXPECT_NE(loaded->frame, 0);
    ASSERT_EQ(loaded->numEntries, 4);
    EXPECT_EQ(PlugInArrayCount(loaded->pent, sizeof(EXENTRY)), 4);
    EXPECT_EQ(Records()[1].notes[0].tcd, 2);
    EXPECT_EQ(Records()[2].elldur, 2048);
    EXPECT_EQ(Records()[3].numNotes, 2);
    EXPECT_NE(Records()[3].notes[1].flag & kInUse, 0u);
    EXPECT_NE(Records()[0].entnum, 0);
    EXPECT_EQ(SX_GetTGFDuration(loaded, version), 4096);
}

TEST_F(PlugInLoadedFrames, AnEmptyLayerOrASlotPastTheListGivesAnEmptyFrame)
{
    struct Case {
        int16_t slot, measure, layer;
        int16_t inst;
    };
    // An empty measure and an empty layer still name their staff. Slot 9 lies past the two staves,
    // so its frame carries staff 0.
    for (const Case c : {Case{1, 2, 0, kStaff}, Case{1, 1, 1, kStaff}, Case{9, 1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.measure << " " << c.layer);
        TGF* tgf = SX_LoadTGF(0, c.slot, c.measure, c.layer, 0, version);
        ASSERT_NE(tgf, nullptr);
        EXPECT_EQ(tgf->inst, c.inst);
        EXPECT_EQ(tgf->numEntries, 0);
        EXPECT_EQ(PackedValue(tgf->pent), 0u);
        EXPECT_EQ(tgf->frame, 0);
        EXPECT_EQ(SX_FreeTGF(tgf, version), 0);
    }
    EXPECT_EQ(SX_FreeTGF(nullptr, version), 0);
}

TEST_F(PlugInLoadedFrames, DeletingRunsToTheLastEntryAndTakesStoredEntriesFromTheDocument)
{
    loaded = SX_LoadTGF(0, 1, 1, 0, 0, version);
    ASSERT_NE(loaded, nullptr);
    // Index 4 equals the count. Inserting there would append, but there is no entry to delete.
    EXPECT_EQ(SX_DeleteEXENTRY(loaded, 4, 1, version), 0);
    EXPECT_EQ(SX_DeleteEXENTRY(loaded, -1, 1, version), 0);
    ASSERT_EQ(loaded->numEntries, 4);
    // Read before the delete, because the record that holds the number goes with it.
    const int32_t lastEntry = Records()[3].entnum;
    // Ten are asked for, but only entries 2 and 3 remain from index 2, so the run stops there. The
    // document changes without a call to SX_SaveTGF.
    ASSERT_EQ(SX_DeleteEXENTRY(loaded, 2, 10, version), 1);
    ASSERT_EQ(loaded->numEntries, 2);
    EXPECT_EQ(PlugInArrayCount(loaded->pent, sizeof(EXENTRY)), 2);
    ENTRYREC stored;
    EXPECT_FALSE(LoadEntry(lastEntry, &stored)) << "the stored entry is gone";
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayer(kStaff, 1, 0));
    EXPECT_EQ(frame.GetEntryCount(), 2);
}

TEST_F(PlugInLoadedFrames, RaisedNotesSavedThroughTheRecordsAreStored)
{
    loaded = SX_LoadTGF(0, 1, 1, 0, 0, version);
    ASSERT_NE(loaded, nullptr);
    auto* records = static_cast<EXENTRY*>(LowHeapPointer(loaded->pent));
    for (int i = 0; i < loaded->numEntries; ++i) {
        for (int n = 0; n < records[i].numNotes; ++n) {
            ++records[i].notes[n].tcd;
        }
    }
    ASSERT_EQ(SX_SaveTGF(loaded, version), 1);
    // A second frame is loaded so that the steps come from the document and not from the records
    // edited above. TearDown frees only loaded, so this one is freed here.
    TGF* again = SX_LoadTGF(0, 1, 1, 0, 0, version);
    ASSERT_NE(again, nullptr);
    const auto* reloaded = static_cast<const EXENTRY*>(LowHeapPointer(again->pent));
    ASSERT_EQ(again->numEntries, 4);
    EXPECT_EQ(reloaded[0].notes[0].tcd, 1);
    EXPECT_EQ(reloaded[1].notes[0].tcd, 3);
    EXPECT_EQ(reloaded[3].notes[1].tcd, 5);
    SX_FreeTGF(again, version);
}

TEST_F(PlugInLoadedFrames, ATieStartOnEntriesAPlugInAddedIsNotTakenForItsOwnEnd)
{
    constexpr uint32_t kTieStart = 0x40000000;
    constexpr uint32_t kTieEnd = 0x20000000;
    // Two half notes into the empty measure 2, the second tied on into
    // measure 3; the new records carry no times of their own.
    loaded = SX_LoadTGF(0, 1, 2, 0, 0, version);
    ASSERT_NE(loaded, nullptr);
    // The empty frame has no array yet, so the insert has to come before the records are
    // addressed.
    ASSERT_EQ(SX_InsertEXENTRY(loaded, 0, 2, version), 1);
    auto* records = static_cast<EXENTRY*>(LowHeapPointer(loaded->pent));
    for (int i = 0; i < 2; ++i) {
        records[i].dura = 2048;
        records[i].ef = 0xC0000000;
        records[i].numNotes = 1;
        records[i].notes[0].tcd = 4;
        records[i].notes[0].noteID = 1;
        records[i].notes[0].flag = kInUse | (i == 1 ? kTieStart : 0);
    }
    ASSERT_EQ(SX_SaveTGF(loaded, version), 1);
    TGF* again = SX_LoadTGF(0, 1, 2, 0, 0, version);
    ASSERT_NE(again, nullptr);
    const auto* reloaded = static_cast<const EXENTRY*>(LowHeapPointer(again->pent));
    ASSERT_EQ(again->numEntries, 2);
    // The test never set a position; the save worked it out from the 2048 of the first note.
    EXPECT_EQ(reloaded[1].elldur, 2048);
    EXPECT_NE(reloaded[1].notes[0].flag & kTieStart, 0u);
    EXPECT_EQ(reloaded[1].notes[0].flag & kTieEnd, 0u) << "the tie starts here, it does not end here";
    EXPECT_EQ(reloaded[0].notes[0].flag & kTieEnd, 0u) << "nor at the note before it";
    SX_FreeTGF(again, version);
}

TEST_F(PlugInLoadedFrames, ATwentyByteFrameIsWorkedOnInItsTwentyBytesOnly)
{
    // Set before loading, so that the load, every later call and TearDown agree on the smaller
    // frame.
    version = 0x0A000000;
    loaded = SX_LoadTGF(0, 1, 1, 0, 0, version);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(LowHeapBlockSize(loaded), 20u);
    ASSERT_EQ(loaded->numEntries, 4);
    ASSERT_EQ(SX_InsertEXENTRY(loaded, 4, 1, version), 1);
    EXPECT_EQ(loaded->numEntries, 5);
    ASSERT_EQ(SX_DeleteEXENTRY(loaded, 4, 1, version), 1);
    EXPECT_EQ(loaded->numEntries, 4);
    EXPECT_EQ(SX_GetTGFDuration(loaded, version), 4096);
    EXPECT_EQ(SX_SaveTGF(loaded, version), 1);
    SX_ReduceEntries(loaded, version);
    EXPECT_EQ(loaded->numEntries, 4);
    EXPECT_EQ(LowHeapBlockSize(loaded), 20u);
}

TEST_F(PlugInLoadedFrames, NoteSlotsAreTakenBackUpToTheFirstOneNotInUse)
{
    loaded = SX_LoadTGF(0, 1, 1, 0, 0, version);
    ASSERT_NE(loaded, nullptr);
    auto* records = static_cast<EXENTRY*>(LowHeapPointer(loaded->pent));
    // The chord's second slot (a step 4 above the tonic) is marked unused.
    records[3].notes[1].flag &= ~kInUse;
    TGRAF frame;
    FrameFromPlugInRecords(*loaded, &frame, false);
    const TENTRY& chord = *frame.GetEntry(3);
    EXPECT_EQ(chord.noteCount, 2) << "the count still comes from numNotes";
    for (int n = 0; n < chord.noteCount; ++n) {
        // The first slot holds step 0, so 0 is expected there as well; a step 4 copied from the
        // second slot would show up as another pitch.
        EXPECT_EQ(chord.notes[n].pitchWord, 0) << "no note was taken from the unused slot";
    }
    EXPECT_EQ(frame.GetEntry(2)->notes[0].pitchWord, ScorePitchWord({4}));
}

TEST_F(PlugInFrames, ReductionRebuildsTheRecordsWithoutTouchingTheDocument)
{
    // Plain rests only: the layer empties.
    Fill({{1024, false}, {1024, false}, {2048, false}});
    SX_ReduceEntries(&tgf, kCurrentVersion);
    EXPECT_EQ(tgf.numEntries, 0);
    EXPECT_EQ(PackedValue(tgf.pent), 0u);
    EXPECT_TRUE(StoredDurations().empty());

    // Notes stay notes, with their pitches.
    Fill({{1024, true}, {1024, true}, {2048, true}});
    SX_ReduceEntries(&tgf, kCurrentVersion);
    ASSERT_EQ(tgf.numEntries, 3);
    // Addressed only after the reduction, which builds the records anew.
    const auto* records = static_cast<const EXENTRY*>(LowHeapPointer(tgf.pent));
    EXPECT_EQ(records[2].dura, 2048);
    EXPECT_EQ(records[2].elldur, 2048);
    EXPECT_EQ(records[0].numNotes, 1);
    EXPECT_EQ(records[0].notes[0].tcd, 0);
    EXPECT_TRUE(StoredDurations().empty());
}

TEST_F(PlugInFrames, SavingLeavesTheCallersPercussionModeAsItWas)
{
    // Both modes are tried, since a save that left one fixed mode behind would pass in one of the
    // rounds.
    for (const bool mode : {true, false}) {
        SCOPED_TRACE(mode);
        FreePlugInArray(tgf.pent);
        Fill({{4096, true}});
        SetPercussionStaffMode(mode);
        ASSERT_EQ(SX_SaveTGF(&tgf, kCurrentVersion), 1);
        EXPECT_EQ(IsPercussionStaffMode(), mode);
    }
    // The mode is set outside the fixture, so it is put back for the tests that follow.
    SetPercussionStaffMode(false);
}

}  // namespace plugin_frames_test
