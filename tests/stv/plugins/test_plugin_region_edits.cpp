// Plug-ins edit the score by regions and measures, move notes between
// cells, drop tempo records, bracket their edits as undo steps and hand
// back the clips they made.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "../../velmar/entry/score_slots.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "stv/plugins/plugin_clips.h"
#include "stv/plugins/plugin_region_edits.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/mspec.h"
#include "velmar/records/tempo_records.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/view/selection_list.h"

namespace plugin_region_edits_test {

namespace {

// Plug-in exports that change the score are called here as a plug-in would call them, on a new
// document with staves 1 and 2 and three measures. The tests then judge the outcome from the
// document itself: measure and tempo counts, layers loaded again, the undo menu text. The note
// selection and the edit session are state held outside the fixture, so TearDown has to clear both
// before it closes the document.
constexpr uint32_t kVersion = 0x0F000000;
constexpr uint16_t kPitch = 0x0030;

class PlugInRegionEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        ASSERT_TRUE(OpenFreshDocuments({1}));
        MakeScoreSlots({1, 2});
        AppendCommonTimeMeasures(3);
    }
    void TearDown() override
    {
        // Once a selection was made, this call leaves an empty list rather than none, so no note
        // carries over into the next test.
        SX_SelectNote(nullptr, 0, kVersion);
        // The edit session the exports opened ends as the outermost call
        // into a plug-in would end it.
        if (IsPlugInEditSessionActive()) {
            EndPlugInEditSession(true);
        }
        CloseFreshDocuments({1});
    }
    // Two quarter notes of one pitch in the layer.
    static void StoreTwoNotes(int16_t staff, int16_t measure, int16_t layer, uint16_t pitch)
    {
        TGRAF frame;
        for (int i = 0; i < 2; ++i) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            // The flag word, with 1 in its upper half, is the one the selection test gives its
            // note, so the two describe the same note.
            entry.notes[0] = {pitch, kNoteInUse | (1u << 16)};
            frame.AppendEntryCopy(entry);
        }
        // Elapsed times are worked out before the save: with two durations of 1024, the entries
        // begin at 0 and 1024.
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
    }
    // Loads the layer afresh, so the count shows what is stored and not what a caller still holds.
    // A layer without entries counts as 0.
    static int32_t EntryCount(int16_t staff, int16_t measure, int16_t layer)
    {
        TGRAF frame;
        frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, nullptr, false, false, nullptr);
        return frame.GetEntryCount();
    }
};

}  // namespace

TEST_F(PlugInRegionEdits, MeasuresAreInsertedAndDeletedOnlyForCallersThatKnowTheExports)
{
    // A version below kVersion gets 0 from both exports, and the three measures stay.
    EXPECT_EQ(SX_InsertMeasures(0, 2, 0, 0x0A000000), 0);
    EXPECT_EQ(SX_DeleteMeasures(1, 1, 0, 0x0A000000), 0);
    EXPECT_EQ(GetMeasureCount(), 3);

    ASSERT_EQ(SX_InsertMeasures(0, 2, 0, kVersion), 1) << "position 0 appends";
    EXPECT_EQ(GetMeasureCount(), 5);
    ASSERT_EQ(SX_InsertMeasures(1, 1, 0, kVersion), 1);
    EXPECT_EQ(GetMeasureCount(), 6);
    // The second argument is a count, not a last measure: three measures go from measure 2 on, so
    // 6 becomes 3. A range of 2 to 3 would have left 4.
    ASSERT_EQ(SX_DeleteMeasures(2, 3, 0, kVersion), 1);
    EXPECT_EQ(GetMeasureCount(), 3);
    // Position 0 means the end for an insertion, but a deletion refuses it, as it does a count of
    // 0.
    EXPECT_EQ(SX_DeleteMeasures(0, 1, 0, kVersion), 0);
    EXPECT_EQ(SX_DeleteMeasures(1, 0, 0, kVersion), 0);
    EXPECT_EQ(GetMeasureCount(), 3);
}

TEST_F(PlugInRegionEdits, TempoRecordsGoForOneMeasureOrForTheWholeDocument)
{
    // Two records in each measure show that a deletion takes all of a measure's records and not
    // just the first.
    for (int16_t m = 1; m <= 3; ++m) {
        ASSERT_GE(InsertTempoRecord(TempoDef(0, 1000, 1024, 0), m), 0);
        ASSERT_GE(InsertTempoRecord(TempoDef(2048, 1200, 1024, 0), m), 0);
    }
    ASSERT_EQ(SX_DeleteTempoRecords(2, kVersion), 1);
    EXPECT_EQ(TempoDef::Count(1), 2);
    EXPECT_EQ(TempoDef::Count(2), 0);
    ASSERT_EQ(SX_DeleteTempoRecords(0, kVersion), 1);
    int16_t measure = 0, incident = 0;
    EXPECT_FALSE(NextTempoRecord(&measure, &incident)) << "no tempo record is left";
}

TEST_F(PlugInRegionEdits, LayerBit8000MovesTheNotesOfAllFourLayers)
{
    for (int16_t layer = 0; layer < 4; ++layer) {
        StoreTwoNotes(1, 1, layer, kPitch);
    }
    // The second member is the slot and the third the measure, so this moves from staff 1 to staff
    // 2 within measure 1.
    stvabi::MusicPoint source{0, 1, 1, 0};
    stvabi::MusicPoint destination{0, 2, 1, 0};
    // As an int16_t, 0x8000 is -32768, a negative value that must be taken as the bit for all
    // layers and not as a layer number.
    SX_NoteMover(&source, &destination, 1, int16_t(0x8000), 1, kVersion);
    for (int16_t layer = 0; layer < 4; ++layer) {
        EXPECT_EQ(EntryCount(2, 1, layer), 2) << layer;
    }
    // One layer only, and a slot without a staff does nothing.
    StoreTwoNotes(1, 2, 1, kPitch);
    // Layers 1 and 2 both hold notes, which shows that the argument 2 is a layer number counted
    // from 0. Read as a bit mask it would name layer 1, which must stay empty in the destination.
    StoreTwoNotes(1, 2, 2, kPitch);
    source.measure = destination.measure = 2;
    SX_NoteMover(&source, &destination, 1, 2, 1, kVersion);
    EXPECT_EQ(EntryCount(2, 2, 2), 2);
    EXPECT_EQ(EntryCount(2, 2, 1), 0);
    // Only slots 1 and 2 have staves. Layer 1 of the earlier destination is still empty, so an
    // entry found there would come from this call.
    destination.slot = 9;
    SX_NoteMover(&source, &destination, 1, 1, 1, kVersion);
    EXPECT_EQ(EntryCount(2, 2, 1), 0);
}

TEST_F(PlugInRegionEdits, TheMoverTakesTheNotesThePlugInSelected)
{
    StoreTwoNotes(1, 1, 0, kPitch);
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayer(1, 1, 0));
    stvabi::EXENTRY first;
    // The selection names an entry by its stored number, so the layer is saved and loaded before
    // the number can be read. Only the first of the two notes is selected.
    first.entnum = frame.GetEntry(0)->entryNumber;
    first.numNotes = 1;
    first.notes[0].noteID = 1;
    first.notes[0].flag = kNoteInUse | (1u << 16);

    SX_SelectNote(nullptr, 0, kVersion);
    EXPECT_EQ(GetPlugInNoteSelection(), nullptr) << "emptying no selection makes none";
    SX_SelectNote(&first, int16_t(0x8000), kVersion);
    ASSERT_NE(GetPlugInNoteSelection(), nullptr);
    EXPECT_EQ(GetPlugInNoteSelection()->GetCount(), 1);

    const stvabi::MusicPoint source{0, 1, 1, 0};
    const stvabi::MusicPoint destination{0, 2, 1, 0};
    SX_NoteMover(&source, &destination, 1, 0, 0, kVersion);
    EXPECT_EQ(GetPlugInNoteSelection(), nullptr) << "the mover used the selection up";
    TGRAF copied;
    ASSERT_TRUE(copied.LoadLayer(2, 1, 0));
    int32_t notes = 0;
    for (int32_t i = 0; i < copied.GetEntryCount(); ++i) {
        // Counting only entries flagged as notes keeps rests in the copied layer from disturbing
        // the result.
        notes += (copied.GetEntry(i)->flags & kEntryIsNote) ? 1 : 0;
    }
    EXPECT_EQ(notes, 1);

    // An emptied selection hands the mover no note to copy.
    SX_SelectNote(&first, 0, kVersion);
    // The selection is now an empty list, not null, and the mover must take that as no notes
    // rather than as no selection at all.
    SX_SelectNote(nullptr, 0, kVersion);
    ASSERT_NE(GetPlugInNoteSelection(), nullptr);
    EXPECT_EQ(GetPlugInNoteSelection()->GetCount(), 0);
    const stvabi::MusicPoint third{0, 2, 2, 0};
    SX_NoteMover(&source, &third, 1, 0, 0, kVersion);
    TGRAF none;
    // The result of the load is left unchecked because the layer may hold nothing, in which case
    // the loop makes no pass.
    none.LoadLayer(2, 2, 0);
    for (int32_t i = 0; i < none.GetEntryCount(); ++i) {
        EXPECT_EQ(none.GetEntry(i)->flags & kEntryIsNote, 0u) << i;
    }
}

TEST_F(PlugInRegionEdits, APlugInsOwnUndoLevelIsOneStepThatCancellingTakesBack)
{
    const uint32_t before = GetLastUndoTransactionNumber();
    ASSERT_EQ(SX_StartStavioEdit("Raise the melody", kVersion), 1);
    StoreTwoNotes(1, 1, 0, kPitch);
    ASSERT_EQ(SX_EndStavioEdit(kVersion), 1);
    EXPECT_NE(GetLastUndoTransactionNumber(), before);
    char text[128] = "";
    EXPECT_TRUE(GetUndoMenuText(text, int32_t(sizeof text), 0));
    EXPECT_NE(std::string(text).find("Raise the melody"), std::string::npos) << text;

    ASSERT_EQ(SX_StartStavioEdit("Drop it", kVersion), 1);
    StoreTwoNotes(1, 2, 0, kPitch);
    // Confirms that the notes were stored before the cancel; otherwise the count of 0 after it
    // would prove nothing.
    ASSERT_EQ(EntryCount(1, 2, 0), 2);
    EXPECT_EQ(SX_CancelStavioEdit(kVersion), 1);
    EXPECT_EQ(EntryCount(1, 2, 0), 0);
    // The finished step in measure 1 survives, so cancelling takes back only what came after the
    // latest start.
    EXPECT_EQ(EntryCount(1, 1, 0), 2);
}

TEST_F(PlugInRegionEdits, AProgressWithoutSessionGoesOnAndASessionEndsOnce)
{
    // Without a session, progress still answers 1, which tells the plug-in to carry on, and the
    // end call accepts null too.
    EXPECT_EQ(SX_MassEditProgress(nullptr, 1, 1, 1, 0, kVersion), 1);
    SX_EndMassEdit(nullptr, 0, kVersion);
    STVREGION region;
    region.start = {0, 1, 1, 0};
    // 0x7FFFFFFF is the largest 32-bit position, so the region runs to the end of measure 3
    // whatever its length.
    region.end = {0, 2, 3, 0x7FFFFFFF};
    MassEditSession* session = SX_StartMassEdit(&region, 0, kVersion);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(SX_MassEditProgress(session, 4, 1, 2, 0, kVersion), 1);
    SX_EndMassEdit(session, 0, kVersion);
}

TEST_F(PlugInRegionEdits, ADisposedClipTokenIsFreeForTheNextCopy)
{
    EREGION region;
    region.start = {0, 1, 1, 0};
    region.end = {0, 2, 1, 0x7FFFFFFF};
    const int32_t first = SX_CopyCutMusic(&region, 1, kVersion);
    ASSERT_GT(first, 0);
    EXPECT_EQ(SX_DisposeStvClipFileToken(first, kVersion), 1);
    EXPECT_EQ(SX_DisposeStvClipFileToken(first, kVersion), 0) << "already disposed";
    EXPECT_EQ(SX_DisposeStvClipFileToken(0, kVersion), 0);
    // A number that was never handed out is refused just like 0 and a token already disposed of.
    EXPECT_EQ(SX_DisposeStvClipFileToken(first + 50, kVersion), 0);
    EXPECT_EQ(SX_InsertMergeMusic(first, &region, 0, kVersion), 0);
    // The same number comes back for a new clip, so a plug-in that keeps a token after disposing
    // of it may reach another clip.
    EXPECT_EQ(SX_CopyCutMusic(&region, 1, kVersion), first) << "the slot is reused";
    EXPECT_EQ(SX_DisposeStvClipFileToken(first, kVersion), 1);
}

TEST_F(PlugInRegionEdits, ARegionIsReadInItsTwentyBytesOnly)
{
    // The region ends where the plug-in's memory ends: a byte more would
    // fault.
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
    // The region's last byte is the last readable one: with pages of 4096 bytes and a region of
    // 20, it starts at offset 4076 and ends at 4095. The page after it allows no access.
    auto* region = reinterpret_cast<STVREGION*>(static_cast<char*>(pages) + page - sizeof(STVREGION));
    region->start = {0, 1, 1, 0};
    region->end = {0, 2, 1, 0x7FFFFFFF};
    const int32_t token = SX_CopyCutMusic(region, 1, kVersion);
    EXPECT_GT(token, 0);
    EXPECT_EQ(SX_InsertMergeMusic(token, region, 0, kVersion), 1);
    SX_RebeamRegion(region, nullptr, kVersion);  // empty measures: nothing to beam
    MassEditSession* session = SX_StartMassEdit(region, 0, kVersion);
    SX_EndMassEdit(session, 0, kVersion);
    EXPECT_EQ(SX_DisposeStvClipFileToken(token, kVersion), 1);
    munmap(pages, 2 * page);
}

}  // namespace plugin_region_edits_test
