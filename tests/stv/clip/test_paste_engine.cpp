// The paste engine end to end: a region of a score written into a clip by
// a small writer of the test's own (the packets the clip stream holds, in
// its order), then pasted back, inserting and replacing, whole measures and
// from inside a measure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "stv/clip/clip_commands.h"
#include "stv/clip/paste_frame.h"
#include "stv/clip/read_clip.h"
#include "stv/clip/srcstaffinfo.h"
#include "support/region_layers.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/layout/gfhold.h"
#include "velmar/measures/measure_insertion.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/library/clip_packets.h"
#include "velmar/library/detail_packets.h"
#include "velmar/library/dtlib.h"
#include "velmar/library/expression_packets.h"
#include "velmar/entry/performance_data.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/frame_record.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/library/libfile.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/repeat_tempo_packets.h"
#include "velmar/records/composite_time_sig.h"
#include "velmar/records/repeat_records.h"
#include "stv/clip/paste_measure_data.h"
#include "stv/clip/paste_measure_items.h"
#include "stv/clip/shift_after_insert.h"
#include "velmar/layout/clef_change.h"
#include "velmar/entry/show_staff_list.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/maps/item_selection_flags.h"
#include "win32/winuser.h"
#include "support/measure_growth.h"

namespace paste_engine_test {

namespace {

// A region's end position may be given as this marker instead of a tick count. Positions count
// 1024 to the quarter, so a 4/4 measure of the fixture runs from 0 to 4096.
constexpr int32_t kEnd = kEndOfMeasure;
// These bits sit in an entry's flags and announce that detail records of one kind belong to it. A
// test that writes a detail packet after an entry sets the matching bit on that entry, and several
// tests check that the pasted entry carries the bit exactly when its details were stored.
constexpr uint32_t kPerformanceDataFlag = 0x00020000;
constexpr uint32_t kArticulationFlag = 0x00200000;
constexpr uint32_t kEntryCrossStaffBit = 0x00000040;
constexpr uint32_t kNoteDetailsBit = 0x00400000;
constexpr uint32_t kLyricsBit = 0x00100000;

EREGION Slots(int16_t startSlot, int16_t startMeas, int32_t startPos, int16_t endSlot, int16_t endMeas,
              int32_t endPos)
{
    // The arguments go start corner first, then end corner, each as slot, measure, position. Both
    // ends belong to the region: Slots(1, 5, 0, 3, 5, kEnd) is the one measure 5 on slots 1 to 3,
    // and an end position of 2047 stops just short of beat 3.
    return ScoreRegion(startSlot, startMeas, startPos, endSlot, endMeas, endPos);
}

using Played = PlayedEntry;

std::vector<Played> Layer(int16_t staff, int16_t measure)
{
    // Only the first layer is read, as played entries that compare by content. Pasted entries have
    // numbers of their own, so tests compare these lists rather than stored entry numbers to see
    // whether music arrived unchanged.
    return FirstLayerEntries(staff, measure);
}

// The clip stream of a region of the score's list: header, staves, then per
// measure its spec packet and per staff its holder and layer-1 entries.
// The clip of the source region as the copy writes it; `lastWritten` ends
// it after that measure, and `headerDuration` (0: the region's) is the
// length its header claims. A clip damaged in its lengths: each measure's
// spec with `damage.beats` beats of `damage.beatDuration` (0: the score's),
// followed by a frame duration of `damage.frameDuration` (0: none).
struct ClipLengths {
    // Zero in these fields means that the writer leaves that part of the clip as the score has it,
    // so a default ClipLengths damages nothing. The beat duration is only used when beats is not
    // zero.
    int16_t beats = 0;
    int16_t beatDuration = 0;
    int32_t frameDuration = 0;
};

// The packet order matters because the paste reads the stream forward: header, one staff packet
// per slot, then for each measure the spec, an optional frame duration, and for each slot a holder
// followed by its entries. A fatal check in here returns from this helper only; the calling test
// carries on.
void WriteClip(const std::string& path, const EREGION& source, int16_t lastWritten = 0, int32_t headerDuration = 0,
               const ClipLengths& damage = {})
{
    LIBFILE file(path.c_str());
    LIBRUSEDFILE used;
    file.usedRecords = &used;
    int32_t block = 0;
    ASSERT_EQ(BeginLibraryFileWrite(file, kClipBlockType, &block), 0);
    CCPIHEADER header;
    header.region = source;
    // The header's claim and the region stand apart on purpose. With a claim of 32000 * 4096 the
    // header says 131072000 although only two measures of music follow, which is how tests build a
    // header that asks for too much.
    header.duration = headerDuration != 0 ? headerDuration : source.CalcDuration();
    header.wholeMeasures = source.IsWholeMeasuresAllSlots() ? 1 : 0;
    ASSERT_EQ(header.Write(file), 0);
    for (int16_t slot = source.GetStartSlot(); slot <= source.GetEndSlot(); ++slot) {
        INSTUSEDLIB staff;
        ASSERT_GT(GetInstFromSlot(kScoreIUList, slot, kAnySlotKind, &staff.slot), 0);
        ASSERT_EQ(staff.Write(file), 0);
    }
    // Stopping early leaves the header's region as it was, so a source of measures 2 to 3 with
    // lastWritten 2 gives a clip that promises two measures and holds one. It also lets a source
    // end at measure 30001 without loading specs the score does not have.
    const int16_t last = lastWritten != 0 ? lastWritten : source.GetEndMeas();
    for (int16_t measure = source.GetStartMeas(); measure <= last; ++measure) {
        MSPECLIB spec;
        spec.measure = uint16_t(measure);
        spec.objectMeasure = uint16_t(measure);
        ASSERT_TRUE(spec.record.Load(measure));
        if (damage.beats != 0) {
            spec.record.beats = damage.beats;
            spec.record.divBeat = damage.beatDuration;
        }
        ASSERT_EQ(spec.Write(file), 0);
        // The duration packet comes between the spec and the first holder of its measure.
        // WriteTwoStaffMeasures keeps the same order.
        if (damage.frameDuration != 0) {
            FRAMEDURA duration;
            duration.measure = uint16_t(measure);
            duration.duration = damage.frameDuration;
            ASSERT_EQ(duration.Write(file), 0);
        }
        for (int16_t slot = source.GetStartSlot(); slot <= source.GetEndSlot(); ++slot) {
            const int16_t staff = GetInstFromSlot(kScoreIUList, slot);
            // Constructing the holder with staff and measure reads what the score stores there, so
            // the clip carries the score's clef for that measure even where the staff has no
            // entries.
            const GFHOLD stored{uint16_t(staff), uint16_t(measure)};
            GFHOLDCLIP holder;
            holder.staff = uint16_t(staff);
            holder.measure = uint16_t(measure);
            holder.clefWord = uint16_t(stored.clef);
            holder.clefWord2 = uint16_t(stored.clefPercent);
            ASSERT_EQ(holder.Write(file), 0);
            TGRAF frame;
            frame.LoadLayer(uint16_t(staff), uint16_t(measure), 0);
            // Elapsed positions have to be computed before the loop, which compares them with the
            // region's start.
            frame.CalcElapsedAndDurations(0);
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
                const TENTRY* entry = frame.GetEntry(i);
                // Only the first measure can start part way in. For staff 1, measure 2 copied from
                // 2048, the quarters at 0 and 1024 are passed over and the half at 2048 is
                // written. Nothing trims at the region's end, so the writer suits regions that end
                // at kEnd.
                if (measure == source.GetStartMeas() && entry->elapsed < source.GetStartVDU())
                    continue;
                ENTRYDATA data;
                data.entry = entry->entryNumber;
                data.notated = entry->notatedDuration;
                data.actualLow = int16_t(entry->actualDuration);
                data.flags = entry->flags;
                data.flags2 = entry->flags2;
                data.noteCount = uint16_t(entry->noteCount);
                for (int16_t n = 0; n < entry->noteCount; ++n) {
                    data.notes[n].pitch = entry->notes[n].pitchWord;
                    data.notes[n].note = entry->notes[n].noteWord;
                }
                ASSERT_EQ(data.Write(file), 0);
            }
        }
    }
    ASSERT_EQ(NULLPACKET().Write(file), 0);
    ASSERT_EQ(EndLibraryFileWrite(file, kClipBlockType, block), 0);
    // The list of used records is declared after the file and so is destroyed before it. Clearing
    // the pointer keeps the file from holding the address of a dead object while it is torn down.
    file.usedRecords = nullptr;
}

// A clip holding only the packets the function writes, then the end packet.
void WritePackets(const std::string& path, const std::function<void(LIBFILE&)>& body)
{
    // No header and no staff packets are written here, so such a clip does not go through the
    // fixture's Paste. It is for the steps that start at the block's first packet, such as
    // PasteClipFrame or PasteClipMeasureData.
    LIBFILE file(path.c_str());
    int32_t block = 0;
    ASSERT_EQ(BeginLibraryFileWrite(file, kClipBlockType, &block), 0);
    body(file);
    ASSERT_EQ(NULLPACKET().Write(file), 0);
    ASSERT_EQ(EndLibraryFileWrite(file, kClipBlockType, block), 0);
}

// A clip entry of one quarter (a note of step 0 unless `rest`) with the flag bits.
void WriteEntry(LIBFILE& file, int32_t entry, uint32_t flags, int16_t duration = 1024)
{
    // The entry always holds one note and has the same notated and actual length. The flags are
    // added to the two bits that make it a valid note, and the caller must write the announced
    // detail packets straight after it, under the same entry number.
    ENTRYDATA data;
    data.entry = entry;
    data.notated = duration;
    data.actualLow = duration;
    data.flags = kEntryValid | kEntryIsNote | flags;
    data.noteCount = 1;
    data.notes[0].pitch = 0;
    data.notes[0].note = kNoteInUse | 0x00010000u;
    ASSERT_EQ(data.Write(file), 0);
}

// The packet names its entry by number and must follow that entry in the stream. Word 4 is what
// Velocities later reads back as the velocity offset, so a distinct value per entry shows where
// its details landed.
void WritePerformance(LIBFILE& file, int32_t entry, int16_t velocity)
{
    PerfDataLib packet;
    packet.SetEntry(entry);
    packet.words[0] = 1;
    packet.words[4] = velocity;
    ASSERT_EQ(packet.Write(file), 0);
}

// The velocity offsets of the entry's performance records.
std::vector<int16_t> Velocities(int32_t entry)
{
    std::vector<int16_t> out;
    PerformanceData data;
    // Incidents are numbered from 0, and the first one that does not load ends the list. An entry
    // without performance data gives an empty vector, which tests use to prove that nothing was
    // merged onto it.
    for (int16_t incident = 0; LoadPerformanceData(&data, entry, incident); ++incident)
        out.push_back(data.velocityOffset);
    return out;
}

// Opens the clip and steps to its block's first packet, where the pastes of
// one frame or one staff layer start reading.
void OpenClipAtFirstPacket(LIBFILE& file)
{
    // Three steps are needed: opening the file, moving to the clip block, and reading once so that
    // the cursor holds a current packet. The paste steps look at that current packet first, and
    // without the last read they would start with none.
    EXPECT_EQ(OpenLibraryFile(file, kFileKindClip), 0);
    int32_t length = 0;
    EXPECT_EQ(FindDocumentBlock(file, kClipBlockType, &length), 0);
    EXPECT_EQ(ReadNextLibPacket(file.cursor), 0);
}

// Each test gets a new score of three staves and eight 4/4 measures. Staves 1 and 2 have music in
// measures 2 and 3, staff 1 has a marker in measure 5, and staff 3 stays empty, so it can serve as
// a clean destination or as a staff with nothing to give.
class PasteEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Recording is global state, so the old value is kept and put back in TearDown. With it
        // off, pastes need no open edit; the one test about undo turns it on itself.
        keptRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOff;
        document = NewDocument();
        // A fatal failure here skips the test body, yet TearDown still runs. That is why TearDown
        // looks at the document number before closing anything.
        ASSERT_GT(document, 0);
        for (int16_t staff = 1; staff <= 3; ++staff) {
            ASSERT_TRUE(AddStaffToScore(staff, 0, -300 * (staff - 1)));
            // The list of every staff, which inserting measures walks.
            INSTUSED slot;
            slot.inst = staff;
            slot.separ = -300 * (staff - 1);
            ASSERT_GE(CreateOtherRecords(kInstUsedTag, kAllStavesIUList, 2, &slot), 0);
        }
        for (int m = 0; m < 8; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 600;
            spec.record.beats = 4;
            spec.record.divBeat = 1024;
            // Append answers the new measure's number, and measures count from 1, so the first
            // pass must give 1. Four beats of 1024 make every measure 4096 long, the figure the
            // position arithmetic in the tests relies on.
            ASSERT_EQ(spec.Append(), m + 1);
        }
        // Measures 2 and 3 of staves 1 and 2 hold the music that is copied;
        // measure 5 of staff 1 a marker of its own.
        StoreScoreLayer(1, 2, {{1024, {{0}}}, {1024, {{2}, {4}}}, {2048, {{4}}}});
        // An entry with an empty pitch list is a rest, so staff 2 has a half note followed by a
        // half rest here.
        StoreScoreLayer(2, 2, {{2048, {{-7}}}, {2048, {}}});
        StoreScoreLayer(1, 3, {{4096, {{1}}}});
        StoreScoreLayer(2, 3, {{1024, {{-5}}}, {1024, {{-4}}}, {2048, {{-3}}}});
        StoreScoreLayer(1, 5, {{4096, {{6}}}});
        options.SetDefaults();
        // With this flag set the clip's entries themselves are pasted. Tests that set it to 0
        // merge instead: the destination keeps its own notes, and a clip entry only hands its
        // details to a destination entry it matches.
        options.notes.entriesFlag = 1;
        // The file name comes from the running test, so tests of this fixture do not write over
        // one another's clips.
        path = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".clip";
    }
    void TearDown() override
    {
        // The result is ignored because a test that failed early may have written no file.
        std::remove(path.c_str());
        if (document > 0)
            CloseDocument(int16_t(document));
        UndoRecordingState = keptRecording;
    }

    // The destination is both input and output: the engine rewrites it to the region it really
    // filled, so a one-measure destination can come back two measures long. The answer is 0 for a
    // finished paste and also when the user cancels, so callers must look at the cancelled flag as
    // well.
    int32_t Paste(EREGION* destination, bool replace, bool* cancelled, bool* changed)
    {
        LIBFILE file(path.c_str());
        LIBRUSEDFILE used;
        LIBRUSEDFILE used2;
        file.usedRecords = &used;
        file.usedRecords2 = &used2;
        EXPECT_EQ(OpenLibraryFile(file, kFileKindClip), 0);
        int32_t length = 0;
        EXPECT_EQ(FindDocumentBlock(file, kClipBlockType, &length), 0);
        const int32_t answer = ReadClipIntoRegion(file, destination, replace, cancelled, options, changed);
        file.Close();
        // Both lists live on this function's stack and die before the file object does, so the
        // file must let go of them before the return.
        file.usedRecords = nullptr;
        file.usedRecords2 = nullptr;
        return answer;
    }

    // The clip's staff list as the engine fills it: staves 1 to 3.
    static void FillClipStaffList()
    {
        // Tests that call a single paste step directly have to supply this list, because the step
        // uses it to turn a clip staff into a slot. The old list is deleted first so that repeated
        // filling does not pile up slots. These tests delete it again, since the engine itself
        // leaves none behind.
        DeleteInstListAndPair(kClipStaffListId);
        for (int16_t staff = 1; staff <= 3; ++staff) {
            INSTUSED slot;
            slot.inst = staff;
            slot.Save(kClipStaffListId, -1, false);
        }
    }

    // One layer of clip staff 1 pasted with PasteClipFrame.
    int32_t PasteFrame(int16_t destinationStaff, int16_t measure, bool noSave, bool* cancelled)
    {
        // This drives the innermost step alone, for layer 0 of clip staff 1, and so skips the
        // header, the measure specs and the staff matching. With noSave set the frame is only
        // collected and nothing is stored.
        LIBFILE file(path.c_str());
        LIBRUSEDFILE used;
        file.usedRecords = &used;
        OpenClipAtFirstPacket(file);
        const int32_t answer = PasteClipFrame(file, kScoreIUList, 1, destinationStaff, measure, 0, GFHOLD(), false,
                                              noSave, cancelled, options);
        // The type must be taken before the file is closed, while the cursor still has its packet.
        // It shows how far the step read: a test can tell from it that the details of a skipped
        // entry were passed over too. 0 means the end packet or no packet at all.
        lastType = file.cursor.packet ? file.cursor.packet->packetType : 0;
        file.Close();
        file.usedRecords = nullptr;
        return answer;
    }

    // Opens the clip at its first packet for the measure steps.
    bool OpenClip(LIBFILE& file, LIBRUSEDFILE& used)
    {
        // The file keeps a pointer to the caller's list, so the caller must clear usedRecords
        // before that list goes out of scope. Failures come back as false rather than as a test
        // failure, leaving the caller to assert on the answer.
        file.usedRecords = &used;
        if (OpenLibraryFile(file, kFileKindClip) != 0)
            return false;
        int32_t length = 0;
        return FindDocumentBlock(file, kClipBlockType, &length) == 0 && ReadNextLibPacket(file.cursor) == 0;
    }

    // Pastes a clip of measure 2 (its spec, then the assignment packets the
    // body writes) into measure 6 with the measure expressions chosen; the
    // assignments measure 6 holds afterwards.
    std::vector<MEASEXPRASSIGN> PasteMeasureExpressions(const std::function<void(LIBFILE&)>& assignments)
    {
        // Index 4 of these flags selects measure expressions. The spec packet is written before
        // the assignments because PasteClipMeasureData starts from the measure's spec and reads on
        // from there.
        options.measureItemFlags[4] = 1;
        WritePackets(path, [&assignments](LIBFILE& file) {
            MSPECLIB spec;
            spec.measure = 2;
            ASSERT_TRUE(spec.record.Load(2));
            ASSERT_EQ(spec.Write(file), 0);
            assignments(file);
        });
        LIBFILE file(path.c_str());
        LIBRUSEDFILE used;
        EXPECT_TRUE(OpenClip(file, used));
        bool cancelled = false;
        // Source and destination are both one whole measure on three slots, so positions carry
        // over unchanged and only staff, layer and duplicate handling decide what lands in measure
        // 6.
        EXPECT_TRUE(PasteClipMeasureData(file, 2, 6, Slots(1, 2, 0, 3, 2, kEnd), Slots(1, 6, 0, 3, 6, kEnd),
                                         &cancelled, options, true));
        file.Close();
        file.usedRecords = nullptr;
        std::vector<MEASEXPRASSIGN> pasted;
        MEASEXPRASSIGN assign;
        // Assignments are numbered from 0 within the measure, so loading until the first failure
        // gathers them in stored order, which the callers' index checks depend on.
        for (int16_t index = 0; assign.Load(6, index); ++index)
            pasted.push_back(assign);
        return pasted;
    }

    // The stored entries of layer 1 of a staff measure.
    static std::vector<TENTRY> Entries(int16_t staff, int16_t measure)
    {
        // The entries are copied out because the frame is local. Unlike Layer, this keeps entry
        // numbers and flags, which are needed to look up details stored under an entry.
        TGRAF frame;
        std::vector<TENTRY> out;
        if (frame.LoadLayer(uint16_t(staff), uint16_t(measure), 0)) {
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
                out.push_back(*frame.GetEntry(i));
        }
        return out;
    }

    // Zero means that no document was opened, and TearDown then closes nothing.
    int32_t document = 0;
    int32_t keptRecording = 0;
    // This holds the packet type at which the last PasteFrame call stopped reading.
    uint16_t lastType = 0;
    ItemSelectionFlags options;
    std::string path;
};

}  // namespace

// The source covers all three staves over whole measures, so the paste makes room by adding
// measures: 8 + 2 gives 10, the clip lands in 5 and 6, and the marker from measure 5 is found in
// 7. The destination names measure 5 only and must come back ending at 6.
TEST_F(PasteEngine, WholeMeasuresInsertedAtMeasureFivePushTheOldMeasureFiveOn)
{
    const std::vector<Played> staff1m2 = Layer(1, 2);
    const std::vector<Played> staff2m3 = Layer(2, 3);
    const std::vector<Played> old5 = Layer(1, 5);
    ASSERT_EQ(staff1m2.size(), 3u);
    WriteClip(path, Slots(1, 2, 0, 3, 3, kEnd));

    EREGION destination = Slots(1, 5, 0, 3, 5, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, false, &cancelled, &changed), 0);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(changed);
    EXPECT_EQ(GetMeasureCount(), 10);
    EXPECT_EQ(destination.GetStartMeas(), 5);
    EXPECT_EQ(destination.GetEndMeas(), 6);
    EXPECT_EQ(Layer(1, 5), staff1m2);
    EXPECT_EQ(Layer(2, 6), staff2m3);
    EXPECT_EQ(Layer(1, 7), old5) << "the old measure 5 is now measure 7";
    EXPECT_TRUE(Layer(3, 5).empty()) << "the third staff had nothing to give";
    EXPECT_EQ(CountInstSlots(kClipStaffListId), 0) << "the clip's staff list is gone afterwards";
    // While it runs, the paste keeps records of its own under the pasted notes. They must be gone
    // when it ends, or they would stay in the document as details of the new entries.
    for (const TENTRY& entry : Entries(1, 5)) {
        for (int16_t n = 0; n < entry.noteCount; ++n) {
            EXPECT_FALSE(NoteDetailExists(kPasteNoteWordsTag, entry.entryNumber, GetNoteId(entry.notes[n])))
                << "the paste's own note records are gone afterwards";
        }
    }
}

// Staff 3 is outside the region, so this is not a whole-measure paste for every staff. The music
// of staves 1 and 2 is pushed along instead, and the result on those staves must match what adding
// two measures would give: the marker moves from 5 to 7.
TEST_F(PasteEngine, TwoOfThreeStavesInsertedAtAMeasureStartPourInAndPushTheMusicOn)
{
    const std::vector<Played> staff1m2 = Layer(1, 2);
    const std::vector<Played> staff2m3 = Layer(2, 3);
    const std::vector<Played> old5 = Layer(1, 5);
    WriteClip(path, Slots(1, 2, 0, 2, 3, kEnd));

    EREGION destination = Slots(1, 5, 0, 2, 5, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, false, &cancelled, &changed), 0);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(changed);
    EXPECT_EQ(Layer(1, 5), staff1m2);
    EXPECT_EQ(Layer(2, 6), staff2m3);
    EXPECT_EQ(Layer(1, 7), old5) << "the old measure 5 moved on by the two measures inserted";
}

// The destination names one measure while the clip holds two. Replacing writes over what is there
// from measure 5 on and never adds a measure as long as the score is long enough, so the count
// stays 8.
TEST_F(PasteEngine, TwoStavesReplacingOverwriteTheDestinationAsASpan)
{
    const std::vector<Played> staff1m2 = Layer(1, 2);
    const std::vector<Played> staff2m2 = Layer(2, 2);
    WriteClip(path, Slots(1, 2, 0, 2, 3, kEnd));
    EREGION destination = Slots(1, 5, 0, 2, 5, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, true, &cancelled, &changed), 0);
    EXPECT_EQ(GetMeasureCount(), 8) << "replacing adds no measures";
    EXPECT_EQ(Layer(1, 5), staff1m2);
    EXPECT_EQ(Layer(2, 5), staff2m2);
}

// Merging has to read clip entries in order to find their details, but must not leave them stored.
// Comparing the document's number of entry records before and after shows this, including for
// entries that no staff would display.
TEST_F(PasteEngine, PastingOnlyTheDetailsOverPartOfAMeasureLeavesNoEntryOfItsOwn)
{
    options.notes.entriesFlag = 0;
    const std::vector<Played> notes = Layer(1, 5);
    WriteClip(path, Slots(1, 2, 0, 2, 3, kEnd));
    const int32_t stored = GetDocumentList().CountEntryRecords();
    EREGION destination = Slots(1, 5, 1024, 2, 5, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, true, &cancelled, &changed), 0);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(changed);
    EXPECT_EQ(Layer(1, 5), notes) << "the destination keeps its own notes";
    EXPECT_EQ(GetDocumentList().CountEntryRecords(), stored)
        << "the clip's entries lend their details and are not stored themselves";
}

// The clip has two staves and only slot 3 is left to take them. The second staff's packets still
// have to be read past so that the stream stays in step, and the returned region must end at slot
// 3, not at slot 4.
TEST_F(PasteEngine, SurplusClipStavesAreReadAndDropped)
{
    WriteClip(path, Slots(1, 2, 0, 2, 3, kEnd));
    // From slot 3 only one destination staff is left below.
    EREGION destination = Slots(3, 5, 0, 3, 5, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, true, &cancelled, &changed), 0);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(destination.GetEndSlot(), 3);
}

// The score has three slots, so slot 5 does not exist. This counts as nothing to do rather than as
// an error: the answer is 0, changed stays false and the measure count does not move, although an
// insert was asked for.
TEST_F(PasteEngine, AStartSlotPastTheStavesPastesNothing)
{
    WriteClip(path, Slots(1, 2, 0, 2, 3, kEnd));
    EREGION destination = Slots(5, 5, 0, 5, 5, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, false, &cancelled, &changed), 0);
    EXPECT_FALSE(changed);
    EXPECT_EQ(GetMeasureCount(), 8);
}

// The block is well formed but starts with a measure spec where the header has to be. The paste
// must stop there with the malformed error, and it must leave no staff list behind.
TEST_F(PasteEngine, AFileThatIsNotAClipHeaderIsRefused)
{
    {
        LIBFILE file(path.c_str());
        int32_t block = 0;
        ASSERT_EQ(BeginLibraryFileWrite(file, kClipBlockType, &block), 0);
        MSPECLIB spec;
        ASSERT_EQ(spec.Write(file), 0);
        ASSERT_EQ(NULLPACKET().Write(file), 0);
        ASSERT_EQ(EndLibraryFileWrite(file, kClipBlockType, block), 0);
    }
    EREGION destination = Slots(1, 5, 0, 2, 5, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, false, &cancelled, &changed), kLibErrorMalformed);
    EXPECT_EQ(CountInstSlots(kClipStaffListId), 0);
}

TEST_F(PasteEngine, APartialPasteFromInsideAMeasureReplacesFromThere)
{
    // The second half of measure 2 of staff 1, pasted from beat 3 of measure 6.
    const std::vector<Played> copied = Layer(1, 2);
    // Starting at 2048 puts only the last half note of the measure into the clip. Source and
    // destination start at the same position in their measures, so the note has to land at 2048.
    // The test looks at the last entry because the empty measure may need something in front of
    // it.
    WriteClip(path, Slots(1, 2, 2048, 1, 2, kEnd));
    EREGION destination = Slots(1, 6, 2048, 1, 6, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, true, &cancelled, &changed), 0);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(changed);
    const std::vector<Played> landed = Layer(1, 6);
    ASSERT_FALSE(landed.empty());
    const Played& last = landed.back();
    EXPECT_EQ(last.elapsed, 2048);
    EXPECT_EQ(last.pitches, copied.back().pitches);
}


// The last measure number is the largest signed 16-bit value. A paste that steps on to the
// following measure before checking whether it is finished would wrap to a negative number, so
// this covers the path where the work ends exactly in that measure.
TEST_F(PasteEngine, APartialPasteIntoTheLastMeasureAScoreCanHaveLandsThereAndEnds)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    MSPEC grown = DefaultMeasureSpec();
    grown.record.measpace = 600;
    grown.record.beats = 4;
    grown.record.divBeat = 1024;
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, grown));
    const std::vector<Played> copied = Layer(1, 2);
    WriteClip(path, Slots(1, 2, 2048, 1, 2, kEnd));
    EREGION destination = Slots(1, kLastMeasure, 2048, 1, kLastMeasure, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, true, &cancelled, &changed), 0);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(changed);
    // The clip fits into the second half of the last measure, so success must come without any
    // growth. A paste that does need a further measure is refused, as a later test with the same
    // score size shows.
    EXPECT_EQ(GetMeasureCount(), kLastMeasure);
    const std::vector<Played> landed = Layer(1, kLastMeasure);
    ASSERT_FALSE(landed.empty());
    EXPECT_EQ(landed.back().elapsed, 2048);
    EXPECT_EQ(landed.back().pitches, copied.back().pitches);
}

// The destination has halves at 0 and 2048, the clip quarters at 0 and 1024. The first pair
// matches at 0 and hands over velocity 5. Nothing starts at 1024, so velocity 6 must go nowhere,
// least of all to the entry at 2048.
TEST_F(PasteEngine, MergingWithoutADestinationEntrySkipsTheClipEntrysDetails)
{
    options.notes.entriesFlag = 0;
    StoreScoreLayer(3, 7, {{2048, {{0}}}, {2048, {{1}}}});
    WritePackets(path, [](LIBFILE& file) {
        WriteEntry(file, 0x10001, kPerformanceDataFlag);
        WritePerformance(file, 0x10001, 5);
        // Lands at 1024, where the destination has no entry.
        WriteEntry(file, 0x10002, kPerformanceDataFlag);
        WritePerformance(file, 0x10002, 6);
        LAYERCLIP layer;
        layer.layer = 1;
        ASSERT_EQ(layer.Write(file), 0);
    });
    bool cancelled = false;
    EXPECT_EQ(PasteFrame(3, 7, false, &cancelled), 0);
    // The layer packet is the first one after the skipped details. Stopping exactly there matters,
    // since the caller goes on with the next layer from that packet.
    EXPECT_EQ(lastType, kLayerClipType) << "the unmatched entry's details were skipped up to the layer";
    const std::vector<TENTRY> entries = Entries(3, 7);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(Velocities(entries[0].entryNumber), std::vector<int16_t>{5});
    EXPECT_TRUE(Velocities(entries[1].entryNumber).empty());
    EXPECT_TRUE(entries[0].flags & kPerformanceDataFlag);
}

// A grace note takes no time, so both entries stand at position 0 and position alone cannot tell
// them apart. The match also has to respect whether an entry is a grace note, or both velocities
// would end up on the same entry.
TEST_F(PasteEngine, MergingAGraceNoteAndAChordAtOnePositionFindsEachItsOwnEntry)
{
    options.notes.entriesFlag = 0;
    TGRAF frame;
    TENTRY grace;
    grace.notatedDuration = 512;
    grace.flags = kEntryValid | kEntryIsNote | kEntryGraceNote;
    grace.SetNoteCount(1);
    grace.notes[0] = {ScorePitchWord({3}), kNoteInUse};
    frame.AppendEntryCopy(grace);
    TENTRY chord;
    chord.notatedDuration = 4096;
    chord.flags = kEntryValid | kEntryIsNote;
    chord.SetNoteCount(2);
    chord.notes[0] = {ScorePitchWord({0}), kNoteInUse};
    chord.notes[1] = {ScorePitchWord({2}), kNoteInUse};
    frame.AppendEntryCopy(chord);
    frame.CalcElapsedAndDurations(0);
    // The grace note was appended before the chord and is stored in that order, so entries[0]
    // below is the grace note and entries[1] the chord.
    SaveTGF(&frame, 3, 7, 0, nullptr, 0, false, false, 0);
    WritePackets(path, [](LIBFILE& file) {
        WriteEntry(file, 0x20001, kPerformanceDataFlag | kEntryGraceNote, 512);
        WritePerformance(file, 0x20001, 11);
        WriteEntry(file, 0x20002, kPerformanceDataFlag, 4096);
        WritePerformance(file, 0x20002, 22);
    });
    bool cancelled = false;
    EXPECT_EQ(PasteFrame(3, 7, false, &cancelled), 0);
    const std::vector<TENTRY> entries = Entries(3, 7);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(Velocities(entries[0].entryNumber), std::vector<int16_t>{11}) << "the grace note";
    EXPECT_EQ(Velocities(entries[1].entryNumber), std::vector<int16_t>{22}) << "the chord";
}

TEST_F(PasteEngine, ArticulationsNotSelectedLoseTheirFlagOnlyWhereTheDestinationLackedIt)
{
    const int32_t articulationRow = 1;
    // With this row off, the articulation packet is read but not stored. The clip entry still
    // arrives with its articulation bit set, and leaving that bit on would promise details that do
    // not exist.
    options.entryDetailFlags[articulationRow] = 0;
    auto writeClip = [this] {
        WritePackets(path, [](LIBFILE& file) {
            WriteEntry(file, 0x30001, kArticulationFlag, 4096);
            ArticAssignLib assign(0x30001u);
            assign.words[0] = 1;
            ASSERT_EQ(assign.Write(file), 0);
        });
    };
    writeClip();
    bool cancelled = false;
    EXPECT_EQ(PasteFrame(3, 7, false, &cancelled), 0);
    std::vector<TENTRY> entries = Entries(3, 7);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].flags & kArticulationFlag) << "a new entry had no articulations";

    // Merging onto an entry that had articulations of its own keeps the flag.
    options.notes.entriesFlag = 0;
    TGRAF frame;
    frame.LoadLayer(3, 7, 0);
    // Only the bit is set, without a record behind it, because the test is about the flag alone.
    // The clip's single entry stands at 0 like this one, so the two match when merging, and the
    // destination's bit must survive even though the clip's articulations are not selected.
    frame.GetEntry(0)->flags |= kArticulationFlag;
    SaveTGF(&frame, 3, 7, 0, nullptr, 0, false, false, 0);
    writeClip();
    EXPECT_EQ(PasteFrame(3, 7, false, &cancelled), 0);
    entries = Entries(3, 7);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].flags & kArticulationFlag);
}

// The distance in slots is kept, not the staff number. Clip staff 1 to 3 is two slots down: pasted
// on staff 1 the note goes to staff 3, pasted on staff 2 it would need a fourth slot and is
// dropped.
TEST_F(PasteEngine, ACrossStaffNoteKeepsItsDistanceInSlotsOrIsDropped)
{
    FillClipStaffList();
    struct Case {
        int16_t destinationStaff;
        int16_t expectedStaff;  // 0: dropped
    } const cases[] = {{1, 3}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destinationStaff);
        WritePackets(path, [](LIBFILE& file) {
            WriteEntry(file, 0x40001, kEntryCrossStaffBit, 4096);
            const int16_t payload[5] = {1, 3, 0, 0, 0};  // note 1 onto clip staff 3
            // The detail packet takes the entry number in two halves: 0x40001 splits into 4 and 1,
            // which ties the packet to the entry written just before.
            ASSERT_EQ(DTLIB(kCrossStaffNoteTag, 4, 1, payload).Write(file), 0);
        });
        bool cancelled = false;
        EXPECT_EQ(PasteFrame(c.destinationStaff, 7, false, &cancelled), 0);
        const std::vector<TENTRY> entries = Entries(c.destinationStaff, 7);
        ASSERT_EQ(entries.size(), 1u);
        int16_t payload[5] = {};
        int16_t count = 0;
        const bool stored = LoadEntryDetailRecord(kCrossStaffNoteTag, entries[0].entryNumber, 0, payload, &count);
        EXPECT_EQ(stored, c.expectedStaff != 0);
        if (stored) {
            EXPECT_EQ(payload[1], c.expectedStaff);
        }
        // Flag and record must agree. When the crossing is dropped, the entry has to lose its
        // cross-staff bit as well, otherwise it would claim a detail that was never stored.
        EXPECT_EQ((entries[0].flags & kEntryCrossStaffBit) != 0, stored);
    }
    DeleteInstListAndPair(kClipStaffListId);
}

// With every detail row switched off, the percussion code still has to arrive together with its
// bit. Collecting is the opposite case: the same packets are read but neither an entry nor a code
// may be stored.
TEST_F(PasteEngine, PercussionNoteCodesPasteWhateverIsSelectedButNotWhenCollecting)
{
    for (uint8_t& flag : options.entryDetailFlags)
        flag = 0;
    WritePackets(path, [](LIBFILE& file) {
        WriteEntry(file, 0x50001, kNoteDetailsBit, 4096);
        PercussionNoteCodeLib code;
        code.SetEntry(0x50001);
        code.words[0] = 1;
        code.words[1] = 42;
        ASSERT_EQ(code.Write(file), 0);
    });
    bool cancelled = false;
    EXPECT_EQ(PasteFrame(3, 7, false, &cancelled), 0);
    std::vector<TENTRY> entries = Entries(3, 7);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(PercNoteCode(entries[0].entryNumber, 1).noteType, 42);
    EXPECT_TRUE(entries[0].flags & kNoteDetailsBit);

    // The count is taken before the collecting call and compared afterwards, because a record
    // stored without a real entry would not be seen by looking at measure 8 alone.
    const int16_t before = int16_t(CountDetailIncidents(kPercNoteCodeTag, 0, 0));
    EXPECT_EQ(PasteFrame(3, 8, true, &cancelled), 0);
    EXPECT_TRUE(Entries(3, 8).empty()) << "collecting stores nothing";
    EXPECT_EQ(CountDetailIncidents(kPercNoteCodeTag, 0, 0), before);
}

TEST_F(PasteEngine, ALyricTooLongIsRefusedWithAMessageAndNoAssignment)
{
    // One character over the limit is the smallest text that must be refused. The assignment
    // packet comes before the lyric text it belongs to, so the paste can only settle the
    // assignment once the text has been seen.
    const std::string text(kClipLyricTextLimit + 1, 'a');
    WritePackets(path, [&text](LIBFILE& file) {
        WriteEntry(file, 0x60001, kLyricsBit, 4096);
        LyricAssignLib assign(kLyricAssignLibLastType);
        assign.SetEntry(0x60001);
        assign.words[0] = 1;
        ASSERT_EQ(assign.Write(file), 0);
        LYRCLIP lyric(kLyricVerseType);
        lyric.number = 1;
        lyric.SetText(text.c_str(), uint16_t(text.size()));
        ASSERT_EQ(lyric.Write(file), 0);
    });
    StvClearMessageBoxLog();
    bool cancelled = false;
    EXPECT_EQ(PasteFrame(3, 7, false, &cancelled), 0);
    // One refused lyric gives one message, and it does not fail the frame: the answer stays 0 and
    // the note itself is pasted, just without a lyric assignment.
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    const std::vector<TENTRY> entries = Entries(3, 7);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(EntryHasLyricAssign(entries[0].entryNumber));
}

TEST_F(PasteEngine, CollectingAFrameLeavesNoEntriesBehind)
{
    WritePackets(path, [](LIBFILE& file) {
        WriteEntry(file, 0x70001, 0, 4096);
    });
    // CreateEntry serves as a probe for the entry counter. If nothing else takes a number, the
    // next call gives next + 1; a number used up inside the paste would show as a gap. Each probe
    // uses one number itself, which is why the last check expects next + 2.
    const int32_t next = CreateEntry();
    bool cancelled = false;
    EXPECT_EQ(PasteFrame(3, 7, true, &cancelled), 0);
    EXPECT_EQ(CreateEntry(), next + 1) << "no entry was made for the collected clip entry";
    options.notes.entriesFlag = 0;
    // Staff 0 stands for no destination here. With entriesFlag at 0 there is nothing to merge
    // onto, so the clip entry must be read past without a number being taken for it.
    EXPECT_EQ(PasteFrame(0, 7, false, &cancelled), 0);
    EXPECT_EQ(CreateEntry(), next + 2) << "nor for one merged without a destination";
}


// The pickup is a property of measure 1 that a paste must not leave behind. When measure 2
// replaces measure 1 as a whole, the result has to be a full measure, so the pickup value goes
// back to 0.
TEST_F(PasteEngine, AWholeMeasurePasteFromAnotherMeasureRemovesThePickup)
{
    SetPickupValue(1024);
    ASSERT_NE(GetPickupValue(1), 0);
    WritePackets(path, [](LIBFILE& file) {
        MSPECLIB spec;
        spec.measure = 2;
        ASSERT_TRUE(spec.record.Load(2));
        ASSERT_EQ(spec.Write(file), 0);
    });
    LIBFILE file(path.c_str());
    LIBRUSEDFILE used;
    ASSERT_TRUE(OpenClip(file, used));
    bool cancelled = false;
    EXPECT_TRUE(PasteClipMeasureData(file, 2, 1, Slots(1, 2, 0, 3, 2, kEnd), Slots(1, 1, 0, 3, 1, kEnd), &cancelled,
                                     options, true));
    EXPECT_EQ(GetPickupValue(1), 0);
    file.Close();
    file.usedRecords = nullptr;
}

TEST_F(PasteEngine, AKeyFormatUsedByTwoMeasuresIsImportedOnce)
{
    options.measureFlags[0] = 1;
    // The key word joins two parts: the format id 5 in the high byte and 2 in the low byte, giving
    // 0x0502. On import only the high byte may change, to the id the format gets in this document.
    const int16_t keyWord = int16_t((5 << 8) | 2);
    WritePackets(path, [keyWord](LIBFILE& file) {
        for (const uint16_t measure : {2, 3}) {
            MSPECLIB spec;
            spec.measure = measure;
            ASSERT_TRUE(spec.record.Load(measure));
            spec.record.key = keyWord;
            ASSERT_EQ(spec.Write(file), 0);
            if (measure == 2) {
                const uint8_t payload[kOtLibPayloadSize] = {};
                // The format record follows the first measure only. The second measure refers to
                // id 5 with no record after it, so it depends on the file's used-record list to
                // learn the new id.
                ASSERT_EQ(OTLIB(kKeyFormatTag, 5, payload).Write(file), 0);
            }
        }
    });
    LIBFILE file(path.c_str());
    LIBRUSEDFILE used;
    ASSERT_TRUE(OpenClip(file, used));
    bool cancelled = false;
    EXPECT_TRUE(PasteClipMeasureData(file, 2, 5, Slots(1, 2, 0, 3, 3, kEnd), Slots(1, 5, 0, 3, 6, kEnd), &cancelled,
                                     options, true));
    // This call goes on at the packet where the first one stopped, so the calls must follow the
    // clip's measure order. They must also share one used list, which carries the mapping from 5
    // to the new id between them.
    EXPECT_TRUE(PasteClipMeasureData(file, 3, 6, Slots(1, 2, 0, 3, 3, kEnd), Slots(1, 5, 0, 3, 6, kEnd), &cancelled,
                                     options, true));
    file.Close();
    // The list belongs to the test, so it can still be read after the file was closed. It maps a
    // record's tag and clip id to the id it was given here.
    const LIBRUSED* recorded = used.Find(kKeyFormatTag, 5);
    ASSERT_NE(recorded, nullptr);
    MSPEC five;
    MSPEC six;
    ASSERT_TRUE(five.Load(5));
    ASSERT_TRUE(six.Load(6));
    EXPECT_EQ(five.record.key, int16_t((recorded->newId << 8) | 2));
    EXPECT_EQ(six.record.key, five.record.key) << "the second measure takes the id the first one imported";
    // A second entry in the list would mean that the format had been imported twice and the score
    // held two copies of one record.
    EXPECT_EQ(used.GetCount(), 1);
    file.usedRecords = nullptr;
}

TEST_F(PasteEngine, MeasureExpressionsMapTheirStaffDropDuplicatesAndFindTheirLayer)
{
    FillClipStaffList();
    // Staff 2 of the destination uses layer 1 only in measure 6, staff 3
    // layers 1 and 2.
    StoreScoreLayer(2, 6, {{4096, {{0}}}});
    StoreScoreLayer(3, 6, {{4096, {{0}}}});
    // Layer 2 has to be built by hand because StoreScoreLayer is used for the first layer only.
    // SaveTGF counts layers from 0, so the 1 passed below is layer 2.
    TGRAF second;
    TENTRY whole;
    whole.notatedDuration = 4096;
    whole.flags = kEntryValid | kEntryIsNote;
    whole.SetNoteCount(1);
    whole.notes[0] = {ScorePitchWord({4}), kNoteInUse};
    second.AppendEntryCopy(whole);
    second.CalcElapsedAndDurations(0);
    SaveTGF(&second, 3, 6, 1, nullptr, 0, false, false, 0);
    auto write = [](LIBFILE& file, int16_t staff, uint16_t layer, int16_t offset) {
        MEASEXPRASSIGNLIB packet;
        MEASEXPRASSIGN assign;
        assign.dynumber = 0;
        assign.staffAssign = staff;
        assign.horzVvpuOff = offset;
        assign.flag = layer;
        // The packet holds the assignment as raw bytes, so the filled record is copied over it in
        // one piece.
        std::memcpy(packet.record, &assign, sizeof(packet.record));
        ASSERT_EQ(packet.Write(file), 0);
    };
    const std::vector<MEASEXPRASSIGN> pasted = PasteMeasureExpressions([&write](LIBFILE& file) {
        write(file, 9, 0, 10);   // a staff the clip does not hold: dropped
        write(file, 2, 3, 20);   // layer 3 onto a staff with layer 1 only
        write(file, 2, 3, 20);   // the same again: a duplicate
        write(file, 2, 3, 21);   // within one unit of it: a duplicate too
        write(file, 3, 3, 30);   // layer 3 onto a staff with two layers: every layer
    });
    // Five assignments go in and two remain: staff 9 is dropped, the three for staff 2 come down
    // to one because their offsets 20, 20 and 21 differ by at most one unit, and the one for staff
    // 3 stays.
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0].staffAssign, 2);
    EXPECT_EQ(pasted[0].flag & kExprAssignLayerMask, 1) << "moved to the one layer the staff uses";
    EXPECT_EQ(pasted[1].staffAssign, 3);
    EXPECT_EQ(pasted[1].flag & kExprAssignLayerMask, 0) << "shown on every layer";
    MSPEC six;
    ASSERT_TRUE(six.Load(6));
    // The measure's own spec has to be updated along with the assignments, so that it shows that
    // the measure now has expressions.
    EXPECT_TRUE(six.record.meflag & 0x4000);
    DeleteInstListAndPair(kClipStaffListId);
}

// A clip's positions may lie anywhere in 32 bits: ones at opposite ends are
// far apart, not duplicates, and the distance between them is no overflow.
TEST_F(PasteEngine, MeasureExpressionsAtTheEndsOfTheirPositionsAreComparedWithoutOverflow)
{
    // The difference INT32_MAX - INT32_MIN is 4294967295, which does not fit in 32 bits and would
    // wrap to -1. Measured that way, the two farthest positions would seem one unit apart and the
    // second would be dropped as a duplicate.
    FillClipStaffList();
    auto write = [](LIBFILE& file, int32_t position) {
        MEASEXPRASSIGNLIB packet;
        MEASEXPRASSIGN assign;
        assign.dynumber = 0;
        assign.staffAssign = 2;
        // The words as a clip holds them (the setter moves a negative
        // position into the offset).
        assign.horzVduOffHi = int16_t(uint32_t(position) >> 16);
        // The position is split through unsigned arithmetic so that negative values shift and mask
        // cleanly. INT32_MIN is 0x80000000 and gives the words -32768 and 0.
        assign.horzVduOffLo = decltype(assign.horzVduOffLo)(uint32_t(position) & 0xFFFF);
        std::memcpy(packet.record, &assign, sizeof(packet.record));
        ASSERT_EQ(packet.Write(file), 0);
    };
    const std::vector<MEASEXPRASSIGN> pasted = PasteMeasureExpressions([&write](LIBFILE& file) {
        write(file, 0);
        write(file, INT32_MIN);
        write(file, INT32_MAX);
        write(file, INT32_MIN);   // the same again: a duplicate
    });
    std::vector<int32_t> positions;
    for (const MEASEXPRASSIGN& assign : pasted)
        positions.push_back(assign.GetMeasurePos());
    // The order is that of the clip. Only the repeated INT32_MIN is dropped, which shows that real
    // duplicates are still found at the extreme values.
    EXPECT_EQ(positions, (std::vector<int32_t>{0, INT32_MIN, INT32_MAX}));
    DeleteInstListAndPair(kClipStaffListId);
}

TEST_F(PasteEngine, ATextBlockHalfAMeasureLaterLandsInTheNextMeasureOnceWithItsFlag)
{
    FillClipStaffList();
    options.measureItemFlags[1] = 1;
    WritePackets(path, [](LIBFILE& file) {
        // The same assignment and block are written twice, and the loop further down pastes the
        // clip twice as well. Four arrivals must therefore leave a single block in the score.
        for (int copy = 0; copy < 2; ++copy) {
            MEASTEXTASSIGNLIB assign;
            assign.cmp1 = 1;
            assign.cmp2 = 3;
            assign.words[0] = 77;  // the clip's block id, unknown here
            // The block stands at 3072 in measure 3. The source starts at 0 and the destination at
            // 2048, so it moves to 5120, which is past the 4096 of measure 5 and becomes position
            // 1024 in measure 6.
            assign.words[1] = 3072;
            assign.words[2] = 40;
            ASSERT_EQ(assign.Write(file), 0);
            TEXTBLOCKLIB block;
            block.id = 77;
            block.block[12] = 2007;
            block.SetText("Cambrel tempo");
            ASSERT_EQ(block.Write(file), 0);
        }
    });
    const EREGION source = Slots(1, 3, 0, 1, 3, kEnd);
    const EREGION destination = Slots(1, 5, 2048, 1, 6, 2047);
    // The next free text number is noted first, since text could be stored for a copy that is then
    // thrown away as a duplicate. In the end it must have moved up by exactly one.
    const uint16_t firstFreeText = GetFreeTextNumber(2007);
    for (int round = 0; round < 2; ++round) {
        LIBFILE file(path.c_str());
        LIBRUSEDFILE used;
        ASSERT_TRUE(OpenClip(file, used));
        MSPEC spec;
        ASSERT_TRUE(spec.Load(5));
        EXPECT_TRUE(PasteClipMeasureTextBlocks(file, 3, 5, source, destination, options, spec));
        file.Close();
        file.usedRecords = nullptr;
    }
    EXPECT_EQ(CountMeasTextAssigns(1, 5), 0);
    ASSERT_EQ(CountMeasTextAssigns(1, 6), 1) << "one block, however often it came";
    MeasTextAssign landed;
    ASSERT_TRUE(LoadMeasTextAssign(&landed, 1, 6, 0, nullptr));
    EXPECT_EQ(landed.xdisp, 1024);
    EXPECT_EQ(GetTextBlockPlainText(landed.block), "Cambrel tempo");
    EXPECT_EQ(GetFreeTextNumber(2007), firstFreeText + 1) << "only the pasted block's text was stored";
    MSPEC six;
    ASSERT_TRUE(six.Load(6));
    // The flag has to be set on measure 6, where the block landed, although the spec handed to the
    // step was that of measure 5.
    EXPECT_TRUE(six.record.meflag & 0x0100);
    DeleteInstListAndPair(kClipStaffListId);
}

TEST_F(PasteEngine, AKeyOnlyIndependentSignatureKeepsTheDestinationsTimes)
{
    FillClipStaffList();
    StaffRecord staff;
    ASSERT_TRUE(staff.Load(1));
    staff.flagsA |= 0xC000;
    ASSERT_TRUE(staff.Save(1));
    // The destination starts with a time of its own, three beats of 1024. The clip's record brings
    // both a key and a time, six beats of 512, and only the key is selected. The paste must
    // therefore blend two records: replacing the whole would lose the 3/4, keeping the whole would
    // lose the key.
    IndepSigRec existing;
    existing.key = 0;
    existing.beats = 3;
    existing.beatDuration = 1024;
    existing.flags = kIndepSigHasTime;
    ASSERT_TRUE(existing.Save(1, 5));
    // Index 0 selects key signatures and index 1 time signatures, for a staff's independent
    // signature as well as for the measure's.
    options.measureFlags[0] = 1;
    options.measureFlags[1] = 0;
    WritePackets(path, [](LIBFILE& file) {
        FLOATSLib packet;
        packet.cmp1 = 2;
        packet.cmp2 = 1;
        IndepSigRec clip;
        clip.key = 2;
        clip.beats = 6;
        clip.beatDuration = 512;
        clip.flags = kIndepSigHasKey | kIndepSigHasTime;
        std::memcpy(packet.words, &clip, sizeof(clip));
        ASSERT_EQ(packet.Write(file), 0);
    });
    LIBFILE file(path.c_str());
    LIBRUSEDFILE used;
    ASSERT_TRUE(OpenClip(file, used));
    EXPECT_TRUE(PasteClipIndepSignature(file, 5, Slots(1, 5, 0, 1, 5, kEnd), options, true));
    file.Close();
    file.usedRecords = nullptr;
    IndepSigRec stored;
    ASSERT_TRUE(stored.Load(1, 5));
    EXPECT_EQ(stored.key, 2);
    TIMESIG time;
    stored.GetTimeSig(&time);
    EXPECT_EQ(time.beats, 3);
    EXPECT_EQ(time.beatDuration, 1024);
    DeleteInstListAndPair(kClipStaffListId);
}

TEST_F(PasteEngine, AChordAtItsMeasuresEndStaysAtTheEnd)
{
    FillClipStaffList();
    options.measureItemFlags[7] = 1;
    struct Placed {
        int32_t horz;
        int32_t offset;
        int16_t measure;
        // The first chord stands at 4096, the end of its own measure, and that is also offset 4096
        // from the region's start. Going by the offset alone it would become position 0 of measure
        // 6; it must stay at 4096 in measure 5. The second has offset 5120, which is 4096 + 1024,
        // and belongs at 1024 in measure 6.
        int32_t position;
    } const cases[] = {{4096, 4096, 5, 4096}, {1024, 5120, 6, 1024}};
    WritePackets(path, [&cases](LIBFILE& file) {
        for (const Placed& c : cases) {
            ChordAssignLib packet;
            packet.cmp1 = 1;
            ChordAssign chord;
            chord.suffix = 0;
            chord.fbStyleID = 0;
            chord.horzDav = c.horz;
            std::memcpy(packet.record, &chord, sizeof(packet.record));
            // This is the distance from the start of the copied region, while horzDav is the
            // position inside the chord's own measure. Both are needed to tell a chord at a
            // measure's end from one at the next measure's start.
            packet.clipPosition = c.offset;
            ASSERT_EQ(packet.Write(file), 0);
        }
    });
    LIBFILE file(path.c_str());
    LIBRUSEDFILE used;
    ASSERT_TRUE(OpenClip(file, used));
    MSPEC spec;
    ASSERT_TRUE(spec.Load(5));
    EXPECT_TRUE(PasteClipChordAssigns(file, 2, 5, Slots(1, 2, 0, 1, 3, kEnd), Slots(1, 5, 0, 1, 6, kEnd), options,
                                      spec));
    file.Close();
    file.usedRecords = nullptr;
    for (const Placed& c : cases) {
        ChordAssign chord;
        ASSERT_TRUE(chord.Load(1, c.measure, 0)) << c.measure;
        EXPECT_EQ(chord.horzDav, c.position);
    }
    DeleteInstListAndPair(kClipStaffListId);
}

TEST_F(PasteEngine, MergingStaffEntriesLetsAVoiceTwoEntryStandStill)
{
    options.notes.entriesFlag = 0;
    StoreScoreLayer(3, 7, {{1024, {{0}}}, {1024, {{1}}}, {2048, {{2}}}});
    WritePackets(path, [](LIBFILE& file) {
        MSPECLIB spec;
        spec.measure = 2;
        ASSERT_TRUE(spec.record.Load(2));
        ASSERT_EQ(spec.Write(file), 0);
        GFHOLDCLIP holder;
        holder.staff = 1;
        holder.measure = 2;
        ASSERT_EQ(holder.Write(file), 0);
        // The extra bit marks the entry as voice two, which takes no time of its own in the layer.
        // The next clip entry therefore also stands at 0, and the one after it at 1024 instead of
        // 2048.
        WriteEntry(file, 0x80001, kPerformanceDataFlag | 0x10000000u);
        WritePerformance(file, 0x80001, 7);
        WriteEntry(file, 0x80002, kPerformanceDataFlag);
        WritePerformance(file, 0x80002, 8);
        WriteEntry(file, 0x80003, kPerformanceDataFlag);
        WritePerformance(file, 0x80003, 9);
    });
    LIBFILE file(path.c_str());
    LIBRUSEDFILE used;
    ASSERT_TRUE(OpenClip(file, used));
    bool cancelled = false;
    EXPECT_TRUE(PasteClipStaffEntries(file, Slots(1, 2, 0, 1, 2, kEnd), Slots(3, 7, 0, 3, 7, kEnd), 4096, true, 1, 0,
                                      0, 3, &cancelled, options));
    // The step is run once for each staff and layer over the same packets, so it has to put the
    // cursor back on the packet it started from, here the measure spec.
    EXPECT_EQ(file.cursor.packet ? file.cursor.packet->packetType : 0, kMspecLibType)
        << "the file is back where the walk began";
    file.Close();
    file.usedRecords = nullptr;
    const std::vector<TENTRY> entries = Entries(3, 7);
    ASSERT_EQ(entries.size(), 3u);
    // The voice-two entry finds no partner, so velocity 7 appears nowhere. 8 goes to the entry at
    // 0, 9 to the one at 1024, and the half at 2048 gets nothing.
    EXPECT_EQ(Velocities(entries[0].entryNumber), std::vector<int16_t>{8});
    EXPECT_EQ(Velocities(entries[1].entryNumber), std::vector<int16_t>{9});
    EXPECT_TRUE(Velocities(entries[2].entryNumber).empty());
}

TEST_F(PasteEngine, InsertedStaffEntriesArriveBeforeTheEntryThereWithFillerForAShortFrame)
{
    StoreScoreLayer(3, 7, {{1024, {{0}}}, {2048, {{1}}}, {1024, {{2}}}});
    WritePackets(path, [](LIBFILE& file) {
        MSPECLIB spec;
        spec.measure = 2;
        ASSERT_TRUE(spec.record.Load(2));
        ASSERT_EQ(spec.Write(file), 0);
        FRAMEDURA duration;
        duration.measure = 2;
        // The frame claims 2048 but holds a single quarter. The remaining 1024 has to be filled
        // with a rest, or the music after the insert would move on by too little.
        duration.duration = 2048;
        ASSERT_EQ(duration.Write(file), 0);
        GFHOLDCLIP holder;
        holder.staff = 1;
        holder.measure = 2;
        ASSERT_EQ(holder.Write(file), 0);
        WriteEntry(file, 0x90001, 0);
    });
    LIBFILE file(path.c_str());
    LIBRUSEDFILE used;
    ASSERT_TRUE(OpenClip(file, used));
    bool cancelled = false;
    // The insert point is 1024, where the old half note begins. The new order is the old quarter
    // at 0, the clip's quarter at 1024, the filler at 2048, the old half at 3072 and the old last
    // quarter behind it, which makes five entries.
    EXPECT_TRUE(PasteClipStaffEntries(file, Slots(1, 2, 0, 1, 2, kEnd), Slots(3, 7, 1024, 3, 7, 2047), 4096, false,
                                      1, 0, 0, 3, &cancelled, options));
    file.Close();
    file.usedRecords = nullptr;
    const std::vector<Played> layer = Layer(3, 7);
    ASSERT_EQ(layer.size(), 5u);
    EXPECT_EQ(layer[0].pitches, std::vector<uint16_t>{ScorePitchWord({0})});
    EXPECT_EQ(layer[1].elapsed, 1024) << "the clip's entry";
    EXPECT_EQ(layer[1].pitches, std::vector<uint16_t>{0});
    EXPECT_TRUE(layer[2].pitches.empty()) << "the rest of the clip's short frame";
    EXPECT_EQ(layer[2].duration, 1024);
    EXPECT_EQ(layer[3].elapsed, 3072);
    EXPECT_EQ(layer[3].pitches, std::vector<uint16_t>{ScorePitchWord({1})});
}


// Two measures of clip staff 1 (layers 1 and 2) with their frame durations;
// clip staff 2 has a holder in each but no entries.
void WriteTwoStaffMeasures(LIBFILE& file)
{
    // Every measure gives seven packets in a fixed order: spec, duration, holder, entry, layer
    // marker, entry, and the empty holder of staff 2. The scan tests count on this, so adding a
    // packet here changes their totals and indexes.
    for (uint16_t measure = 2; measure <= 3; ++measure) {
        MSPECLIB spec;
        spec.measure = measure;
        ASSERT_TRUE(spec.record.Load(measure));
        ASSERT_EQ(spec.Write(file), 0);
        FRAMEDURA duration;
        duration.measure = measure;
        // The first frame is only half a measure long and the second a full one. Two different
        // values let the scan test see that the right duration is noted for each measure.
        duration.duration = measure == 2 ? 2048 : 4096;
        ASSERT_EQ(duration.Write(file), 0);
        GFHOLDCLIP holder;
        holder.staff = 1;
        holder.measure = measure;
        ASSERT_EQ(holder.Write(file), 0);
        WriteEntry(file, 0xA0000 + measure, 0);
        LAYERCLIP layer;
        layer.staff = 1;
        layer.measure = measure;
        // The layer packet separates the layers: the entry before it belongs to layer 0 of the
        // staff, the one after it to layer 1. Its number counts from 0.
        layer.layer = 1;
        ASSERT_EQ(layer.Write(file), 0);
        WriteEntry(file, 0xA0010 + measure, 0);
        GFHOLDCLIP empty;
        empty.staff = 2;
        empty.measure = measure;
        ASSERT_EQ(empty.Write(file), 0);
    }
}

TEST_F(PasteEngine, TheEntryWalkScanFindsWhichStavesAndLayersHoldEntriesAndPutsTheClipBack)
{
    WritePackets(path, WriteTwoStaffMeasures);
    LIBFILE file(path.c_str());
    LIBRUSEDFILE used;
    ASSERT_TRUE(OpenClip(file, used));
    int32_t before = 0;
    ASSERT_EQ(file.GetPosition(&before), 0);
    // Status and position are both noted so that the test can prove that the scan has no effect on
    // the file that a later step could notice.
    const int32_t status = file.status;
    ClipEntryWalk walk;
    ScanClipEntryWalk(file, &walk);
    int32_t after = 0;
    ASSERT_EQ(file.GetPosition(&after), 0);
    EXPECT_EQ(after, before);
    EXPECT_EQ(walk.start, before);
    EXPECT_EQ(file.status, status);
    EXPECT_EQ(file.cursor.packet ? file.cursor.packet->packetType : 0, kMspecLibType)
        << "the packet the scan began at is current again";
    EXPECT_TRUE(walk.HasEntries(1, 0));
    EXPECT_TRUE(walk.HasEntries(1, 1));
    EXPECT_FALSE(walk.HasEntries(1, 2));
    EXPECT_FALSE(walk.HasEntries(2, 0));
    EXPECT_EQ(walk.packets, 14) << "seven packets a measure, the end packet not counted";
    // Only the specs and frame durations become steps, two per measure, since these are what a
    // walk needs for a staff without entries. A step's value is the measure number for a spec and
    // the length for a duration.
    ASSERT_EQ(walk.steps.size(), 4u);
    EXPECT_EQ(walk.steps[0].type, kMspecLibType);
    EXPECT_EQ(walk.steps[0].value, 2);
    EXPECT_EQ(walk.steps[1].type, kFrameDuraType);
    EXPECT_EQ(walk.steps[1].value, 2048);
    // Indexes count packets from 0, so the second measure's spec follows the seven packets 0 to 6
    // of the first.
    EXPECT_EQ(walk.steps[2].index, 7);
    EXPECT_EQ(walk.steps[2].value, 3);
    EXPECT_EQ(walk.steps[3].value, 4096);
    EXPECT_TRUE(walk.failures.empty());
    file.Close();
    file.usedRecords = nullptr;
}

// The entries of one clip staff and layer pasted onto a destination layer
// that already holds entries, the clip read (`scanned` false) or its scan
// followed.
std::vector<Played> PasteStaffLayer(const std::string& path, const ItemSelectionFlags& options, bool replace,
                                    int16_t clipStaff, int16_t clipLayer, int16_t destinationStaff, bool scanned)
{
    // The destination layer is written anew on each call, so every run starts from the same three
    // entries. Callers use different staves for the read and the scanned run and compare only the
    // music.
    StoreScoreLayer(destinationStaff, 7, {{1024, {{0}}}, {2048, {{1}}}, {1024, {{2}}}});
    LIBFILE file(path.c_str());
    LIBRUSEDFILE used;
    file.usedRecords = &used;
    OpenClipAtFirstPacket(file);
    ClipEntryWalk walk;
    // Without a scan the step gets a null pointer and reads the packets itself. With one it may
    // follow the recorded steps instead, and the two ways must give the same music.
    if (scanned)
        ScanClipEntryWalk(file, &walk);
    bool cancelled = false;
    // Replacing covers the whole measure. Inserting names the span from 1024 to 2047, so the clip
    // goes in before the half note at 1024.
    const EREGION destination = replace ? Slots(destinationStaff, 7, 0, destinationStaff, 7, kEnd)
                                        : Slots(destinationStaff, 7, 1024, destinationStaff, 7, 2047);
    EXPECT_TRUE(PasteClipStaffEntries(file, Slots(1, 2, 0, 2, 3, kEnd), destination, 4096, replace, clipStaff,
                                      clipLayer, 0, destinationStaff, &cancelled, options,
                                      scanned ? &walk : nullptr));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(file.cursor.packet ? file.cursor.packet->packetType : 0, kMspecLibType);
    file.Close();
    file.usedRecords = nullptr;
    return Layer(destinationStaff, 7);
}

TEST_F(PasteEngine, AStaffWithoutEntriesInsertsTheSameFillerWhetherTheClipIsReadOrItsScanFollowed)
{
    WritePackets(path, WriteTwoStaffMeasures);
    // Clip staff 2 has a holder in each measure but no entries, so only the frame durations tell
    // how much time passes. An insert has to fill that time with rests, or this staff would fall
    // out of step with the others.
    const std::vector<Played> read = PasteStaffLayer(path, options, false, 2, 0, 3, false);
    const std::vector<Played> followed = PasteStaffLayer(path, options, false, 2, 0, 2, true);
    EXPECT_EQ(followed, read);
    ASSERT_GT(read.size(), 3u) << "the clip's measures arrive as filler";
    EXPECT_TRUE(read[1].pitches.empty());
    // A layer the clip has entries in is read as before.
    const std::vector<Played> layerRead = PasteStaffLayer(path, options, false, 1, 1, 3, false);
    const std::vector<Played> layerScanned = PasteStaffLayer(path, options, false, 1, 1, 2, true);
    EXPECT_EQ(layerScanned, layerRead);
}

TEST_F(PasteEngine, AStaffWithoutEntriesMergesTheSameWhetherTheClipIsReadOrItsScanFollowed)
{
    options.notes.entriesFlag = 0;
    WritePackets(path, WriteTwoStaffMeasures);
    // Layer 3 does not occur in the clip at all. Merging has no details to hand over then, and
    // unlike an insert it must not add filler, so the three entries stay as they are.
    const std::vector<Played> read = PasteStaffLayer(path, options, true, 2, 3, 3, false);
    const std::vector<Played> followed = PasteStaffLayer(path, options, true, 2, 3, 2, true);
    EXPECT_EQ(followed, read);
    EXPECT_EQ(read.size(), 3u) << "merging nothing leaves the entries there";
}

TEST_F(PasteEngine, AClipWithoutItsEndPacketLeavesTheSameStatusWhetherReadOrItsScanFollowed)
{
    // The clip's packets without the end packet: every walk ends on the read
    // past the last one.
    {
        LIBFILE out(path.c_str());
        int32_t block = 0;
        ASSERT_EQ(BeginLibraryFileWrite(out, kClipBlockType, &block), 0);
        // Calling the writer straight into the block, without the closing packet that WritePackets
        // adds, makes the clip end right after its fourteenth packet.
        WriteTwoStaffMeasures(out);
        ASSERT_EQ(EndLibraryFileWrite(out, kClipBlockType, block), 0);
    }
    std::vector<int32_t> statuses;
    for (const bool scanned : {false, true}) {
        LIBFILE file(path.c_str());
        LIBRUSEDFILE used;
        ASSERT_TRUE(OpenClip(file, used));
        ClipEntryWalk walk;
        if (scanned) {
            ScanClipEntryWalk(file, &walk);
            EXPECT_FALSE(walk.failures.empty()) << "the read past the last packet fails";
            EXPECT_EQ(walk.packets, 14);
        }
        // Both runs must begin with the same status. The scan has already met the failing read by
        // now, so the value is cleared to make sure that what is compared comes from the paste
        // step alone.
        file.status = 0;
        bool cancelled = false;
        EXPECT_TRUE(PasteClipStaffEntries(file, Slots(1, 2, 0, 2, 3, kEnd), Slots(3, 7, 1024, 3, 7, 2047), 4096,
                                          false, 2, 0, 0, 3, &cancelled, options, scanned ? &walk : nullptr));
        statuses.push_back(file.status);
        file.Close();
        file.usedRecords = nullptr;
    }
    // The statuses must be equal whatever their value is: following the scan has to report the
    // failed read at the end just as reading the packets does, because callers may look at
    // file.status afterwards.
    EXPECT_EQ(statuses[1], statuses[0]);
}

TEST_F(PasteEngine, ARecorderAlongAWalkLeavesTheStatusTheWalkAloneWouldLeave)
{
    // A whole clip: no read fails, and the status the file had stays.
    WritePackets(path, WriteTwoStaffMeasures);
    {
        LIBFILE file(path.c_str());
        LIBRUSEDFILE used;
        ASSERT_TRUE(OpenClip(file, used));
        // The value -99 is a marker that stands out from an ordinary result, so the check below
        // shows whether the recorder left the status alone or overwrote it.
        file.status = -99;
        ClipEntryWalk walk;
        {
            // The recorder lives in a block of its own, so that it has ended before the walk and
            // the file's status are checked.
            ClipEntryWalkRecorder recorder(file, &walk);
            while (file.cursor.packet && file.cursor.packet->packetType != 0) {
                // Look has to come before the read, while the packet is still the current one, and
                // ReadPast straight after it, so that a failed read is tied to the packet it
                // followed.
                recorder.Look(*file.cursor.packet);
                const int32_t read = ReadNextLibPacket(file.cursor);
                recorder.ReadPast();
                if (read != 0)
                    break;
            }
        }
        EXPECT_EQ(file.status, -99);
        EXPECT_TRUE(walk.failures.empty());
        EXPECT_EQ(walk.packets, 14);
        EXPECT_TRUE(walk.HasEntries(1, 1));
        file.Close();
        file.usedRecords = nullptr;
    }
    // Without its end packet the last read fails, and its error is left.
    {
        LIBFILE out(path.c_str());
        int32_t block = 0;
        ASSERT_EQ(BeginLibraryFileWrite(out, kClipBlockType, &block), 0);
        WriteTwoStaffMeasures(out);
        ASSERT_EQ(EndLibraryFileWrite(out, kClipBlockType, block), 0);
    }
    LIBFILE file(path.c_str());
    LIBRUSEDFILE used;
    ASSERT_TRUE(OpenClip(file, used));
    file.status = -99;
    ClipEntryWalk walk;
    int32_t lastRead = 0;
    {
        ClipEntryWalkRecorder recorder(file, &walk);
        while (file.cursor.packet && file.cursor.packet->packetType != 0) {
            recorder.Look(*file.cursor.packet);
            lastRead = ReadNextLibPacket(file.cursor);
            recorder.ReadPast();
            if (lastRead != 0)
                break;
        }
    }
    ASSERT_NE(lastRead, 0);
    ASSERT_FALSE(walk.failures.empty());
    // Fourteen packets have the indexes 0 to 13. The failing read happened after the last of them,
    // so it is recorded under 13.
    EXPECT_EQ(walk.failures.back().index, 13) << "the read past the last packet";
    // The recorder works alongside a walk that is not its own, so the error it leaves must be the
    // one that the failing read itself produced, not the status from before the walk.
    EXPECT_EQ(file.status, walk.failures.back().status);
    EXPECT_NE(file.status, -99);
    file.Close();
    file.usedRecords = nullptr;
}

TEST_F(PasteEngine, AClipThatEndsEarlyStopsQuietly)
{
    const std::vector<Played> staff1m2 = Layer(1, 2);
    // The header promises measures 2 and 3 but only measure 2 is written. This is treated as a
    // short clip rather than an error: the first measure is pasted, and the returned region still
    // covers both measures promised, 5 and 6.
    WriteClip(path, Slots(1, 2, 0, 3, 3, kEnd), 2);
    EREGION destination = Slots(1, 5, 0, 3, 5, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, true, &cancelled, &changed), 0);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(destination.GetEndMeas(), 6);
    EXPECT_EQ(Layer(1, 5), staff1m2);
    EXPECT_EQ(CountInstSlots(kClipStaffListId), 0);
}

TEST_F(PasteEngine, AClipAskingForMoreMeasuresThanItHoldsIsRefusedBeforeTheScoreGrows)
{
    // Each clip holds measures 2 and 3 (of staves 1 and 2, or of every
    // staff for whole measures); its header asks for much more.
    // A frame duration or a time signature longer than any measure a score
    // needs backs no length either: the paste would not fill it.
    const ClipLengths farTooLongFrames{0, 0, 1768254208};
    // Each of the two measures then claims 32000 beats of 4096, which is 131072000, the very
    // length the header asks for. If such a time signature were believed, the false header would
    // seem to be backed by the clip.
    const ClipLengths farTooLongTime{32000, 4096, 0};
    const struct {
        const char* what;
        EREGION source;
        // The span cases put the excess into this field. The whole-measure cases leave it at a
        // plausible 8192 and ask through the region instead: measures 2 to 30001 are 30000
        // measures.
        int32_t headerDuration;
        EREGION destination;
        bool replace;
        ClipLengths damage;
    } cases[] = {
        {"a length of 32000 measures inserted from beat 2", Slots(1, 2, 1024, 2, 3, kEnd), 32000 * 4096,
         Slots(1, 6, 1024, 2, 6, kEnd), false, {}},
        {"a length of 32000 measures replacing", Slots(1, 2, 1024, 2, 3, kEnd), 32000 * 4096,
         Slots(1, 6, 1024, 2, 6, kEnd), true, {}},
        {"30000 whole measures inserted", Slots(1, 2, 0, 3, 30001, kEnd), 8192, Slots(1, 5, 0, 3, 5, kEnd), false, {}},
        {"30000 whole measures replacing", Slots(1, 2, 0, 3, 30001, kEnd), 8192, Slots(1, 5, 0, 3, 5, kEnd), true, {}},
        {"a length of 32000 measures in frames no measure has", Slots(1, 2, 1024, 2, 3, kEnd), 32000 * 4096,
         Slots(1, 6, 1024, 2, 6, kEnd), true, farTooLongFrames},
        {"a length of 32000 measures in a time no measure has", Slots(1, 2, 1024, 2, 3, kEnd), 32000 * 4096,
         Slots(1, 6, 1024, 2, 6, kEnd), false, farTooLongTime},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Writing stops at measure 3 in every case, so what the clip really holds is always two
        // measures, whatever the header says.
        WriteClip(path, c.source, 3, c.headerDuration, c.damage);
        const std::vector<Played> before = Layer(1, 6);
        EREGION destination = c.destination;
        bool cancelled = false;
        bool changed = false;
        // The refusal must come before anything is written. That is why the measure count, the
        // music at the destination and the staff list are checked as well as the answer.
        EXPECT_EQ(Paste(&destination, c.replace, &cancelled, &changed), kLibErrorClipAsksTooMuch);
        EXPECT_FALSE(changed);
        EXPECT_EQ(GetMeasureCount(), 8);
        EXPECT_EQ(Layer(1, 6), before);
        EXPECT_EQ(CountInstSlots(kClipStaffListId), 0);
    }
    // The same music with a header that tells its length pastes.
    WriteClip(path, Slots(1, 2, 1024, 2, 3, kEnd), 3);
    EREGION destination = Slots(1, 6, 1024, 2, 6, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, true, &cancelled, &changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(GetMeasureCount(), 8);
}

TEST_F(PasteEngine, ThePastesOwnListOfClipStavesLeavesNothingInTheEditNorAfterUndoOrRedo)
{
    // Recording is switched on only now, after SetUp has built the score, so the edits contain
    // nothing but the pastes. TearDown puts the old setting back.
    UndoRecordingState = kUndoRecordingOn;
    // Refused after its staves were read: the edit holds nothing at all.
    WriteClip(path, Slots(1, 2, 1024, 2, 3, kEnd), 3, 32000 * 4096);
    const uint32_t refusedEdit = StartUndoEdit(kUndoPasteReplace, 1, 0, nullptr, 0, nullptr);
    ASSERT_NE(refusedEdit, 0u);
    EREGION refused = Slots(1, 6, 1024, 2, 6, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&refused, true, &cancelled, &changed), kLibErrorClipAsksTooMuch);
    EXPECT_EQ(CountInstSlots(kClipStaffListId), 0);
    ASSERT_TRUE(EndUndoEdit(1, 0));
    // The staff list is built and deleted even when the paste is refused. If those two steps were
    // recorded, the edit would not be empty, and the user would get an undo step that does nothing
    // visible.
    EXPECT_TRUE(IsUndoTransactionEmpty(refusedEdit));

    // Pasted, undone and redone: the list is in none of the three states.
    WriteClip(path, Slots(1, 2, 1024, 2, 3, kEnd), 3);
    const std::vector<Played> before = Layer(1, 6);
    ASSERT_NE(StartUndoEdit(kUndoPasteReplace, 1, 0, nullptr, 0, nullptr), 0u);
    EREGION destination = Slots(1, 6, 1024, 2, 6, kEnd);
    EXPECT_EQ(Paste(&destination, true, &cancelled, &changed), 0);
    EXPECT_TRUE(changed);
    ASSERT_TRUE(EndUndoEdit(1, 0));
    const std::vector<Played> pasted = Layer(1, 6);
    EXPECT_NE(pasted, before);
    EXPECT_EQ(CountInstSlots(kClipStaffListId), 0);
    // Undo and redo are checked for the list as well as for the music. A recorded creation or
    // deletion of the list could bring it back in one of these states even though the paste itself
    // had cleaned up.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(Layer(1, 6), before);
    EXPECT_EQ(CountInstSlots(kClipStaffListId), 0);
    ASSERT_TRUE(RedoNextTransaction());
    EXPECT_EQ(Layer(1, 6), pasted);
    EXPECT_EQ(CountInstSlots(kClipStaffListId), 0);
}

TEST_F(PasteEngine, APasteNeedingMeasuresPastTheLastADocumentHoldsIsRefusedAndTheScoreStaysAsItWas)
{
    MSPEC grown = DefaultMeasureSpec();
    grown.record.measpace = 600;
    grown.record.beats = 4;
    grown.record.divBeat = 1024;
    // The score is filled up to the last possible measure, so any paste that needs one more cannot
    // be carried out.
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, grown));
    // Two measures of staves 1 and 2 (poured in), or of every staff (whole
    // measures).
    const struct {
        const char* what;
        EREGION source;
        EREGION destination;
        bool replace;
    } cases[] = {
        {"a span replacing from the last measure", Slots(1, 2, 0, 2, 3, kEnd),
         Slots(1, kLastMeasure, 0, 2, kLastMeasure, kEnd), true},
        {"a span from beat 3 of the measure before the last", Slots(1, 2, 0, 2, 3, kEnd),
         Slots(1, kLastMeasure - 1, 2048, 2, kLastMeasure - 1, kEnd), true},
        {"a span inserted into a full score", Slots(1, 2, 0, 2, 3, kEnd), Slots(1, 6, 1024, 2, 6, kEnd), false},
        {"whole measures replacing the last", Slots(1, 2, 0, 3, 3, kEnd),
         Slots(1, kLastMeasure, 0, 3, kLastMeasure, kEnd), true},
        {"whole measures inserted into a full score", Slots(1, 2, 0, 3, 3, kEnd), Slots(1, 5, 0, 3, 5, kEnd),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteClip(path, c.source);
        const std::vector<Played> before = Layer(1, c.destination.GetStartMeas());
        EREGION destination = c.destination;
        bool cancelled = false;
        bool changed = false;
        EXPECT_EQ(Paste(&destination, c.replace, &cancelled, &changed), kLibErrorClipPastLastMeasure);
        EXPECT_FALSE(changed);
        EXPECT_EQ(GetMeasureCount(), kLastMeasure);
        // Nothing may be changed before the refusal, including the entries that a replacing paste
        // would have cleared first.
        EXPECT_EQ(Layer(1, c.destination.GetStartMeas()), before);
        EXPECT_EQ(CountInstSlots(kClipStaffListId), 0);
    }
    // The span that ends with the last measure pastes.
    WriteClip(path, Slots(1, 2, 0, 2, 3, kEnd));
    EREGION destination = Slots(1, kLastMeasure - 1, 0, 2, kLastMeasure - 1, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, true, &cancelled, &changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(GetMeasureCount(), kLastMeasure);
    // Starting one measure earlier and at its beginning, two measures end exactly with the last
    // one. This marks the border between the refused cases above and a paste that fits.
    EXPECT_EQ(destination.GetEndMeas(), kLastMeasure);
    EXPECT_EQ(Layer(2, kLastMeasure), Layer(2, 3));
}

TEST_F(PasteEngine, APasteThatRunsOutOfFrameNumbersIsAbandonedAndSaysSo)
{
    // Every frame number but the score's own taken.
    FrameRecord taken;
    // The records hold no music; they exist only to occupy their numbers. Numbers already in use
    // are passed over so that the score's own frames stay intact.
    taken.flags = 0;
    for (uint16_t id = 1; id <= kLastFrameId; ++id) {
        if (!FrameRecordExists(id))
            ASSERT_GE(taken.Save(id, 0), 0);
    }
    ASSERT_EQ(FindFreeFrameId(), 0);
    WriteClip(path, Slots(1, 2, 0, 3, 3, kEnd));
    EREGION destination = Slots(1, 5, 0, 3, 5, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, false, &cancelled, &changed), kLibErrorClipPastFrames);
    // Here the error and the cancelled flag come together. Frame numbers run out while the paste
    // is under way, so unlike the refusals made beforehand this one needs the caller to undo what
    // was done.
    EXPECT_TRUE(cancelled) << "the caller rolls the paste back";

    // With numbers to spare the same paste goes through.
    for (uint16_t id = 2000; id <= kLastFrameId; ++id)
        FrameRecord::DeleteAll(id);
    // The region and the flag are set again because both are outputs of the failed call and may
    // have been rewritten by it.
    destination = Slots(1, 5, 0, 3, 5, kEnd);
    cancelled = false;
    EXPECT_EQ(Paste(&destination, false, &cancelled, &changed), 0);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(changed);
}

TEST_F(PasteEngine, AClipStartingBeforeItsFirstMeasureIsRefusedAndTheScoreStaysAsItWas)
{
    for (const int32_t start : {-1, INT32_MIN}) {
        SCOPED_TRACE(start);
        // The length is given explicitly, so the header does not depend on computing a duration
        // from a start before 0. The start position is then the only thing out of place, and
        // INT32_MIN covers the value where subtracting or negating would overflow.
        WriteClip(path, Slots(1, 2, start, 2, 3, kEnd), 3, 6144);
        const std::vector<Played> before = Layer(1, 6);
        EREGION destination = Slots(1, 6, 1024, 2, 6, kEnd);
        bool cancelled = false;
        bool changed = false;
        EXPECT_EQ(Paste(&destination, true, &cancelled, &changed), kLibErrorMalformed);
        EXPECT_FALSE(changed);
        EXPECT_EQ(GetMeasureCount(), 8);
        EXPECT_EQ(Layer(1, 6), before);
        EXPECT_EQ(CountInstSlots(kClipStaffListId), 0);
    }
}

// The paste's own OK/Cancel question while a test runs, whatever fret
// dialog the application has installed.
struct PlainTablatureQuestion {
    // The member is initialised before the constructor's body runs, so it holds the question
    // installed until then. The destructor puts it back on every way out of a test, including a
    // failed assertion.
    TablatureFretQuestion kept = GetTablatureFretQuestion();
    PlainTablatureQuestion() { SetTablatureFretQuestion(nullptr); }
    ~PlainTablatureQuestion() { SetTablatureFretQuestion(kept); }
};

TEST_F(PasteEngine, OneStandardStaffOntoTablatureAsksAndACancelLeavesTheScoreAlone)
{
    const PlainTablatureQuestion plain;
    StaffRecord tablature;
    ASSERT_TRUE(tablature.Load(3));
    tablature.flagsA |= kStaffFlagTablature;
    ASSERT_TRUE(tablature.Save(3));
    WriteClip(path, Slots(1, 2, 0, 1, 2, kEnd));
    struct Case {
        int answer;
        bool cancelled;
        bool pasted;
    } const cases[] = {{IDCANCEL, true, false}, {IDOK, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        StvClearMessageBoxLog();
        // The answer is queued before the paste, because the question is asked in the middle of
        // it. The log is cleared on each round, so a count of 1 means exactly one question for
        // this paste.
        StvPushMessageBoxAnswer(c.answer);
        EREGION destination = Slots(3, 5, 0, 3, 5, kEnd);
        bool cancelled = false;
        bool changed = false;
        EXPECT_EQ(Paste(&destination, true, &cancelled, &changed), 0);
        EXPECT_EQ(StvMessageBoxLogCount(), 1);
        EXPECT_EQ(cancelled, c.cancelled);
        EXPECT_EQ(!Layer(3, 5).empty(), c.pasted);
        EXPECT_EQ(CountInstSlots(kClipStaffListId), 0);
    }
    // Two staves onto the same place ask nothing.
    WriteClip(path, Slots(1, 2, 0, 2, 2, kEnd));
    StvClearMessageBoxLog();
    // Staff 3 is still tablature and now receives the second clip staff. The question belongs to
    // pasting a single staff, so with two staves no box may appear.
    EREGION destination = Slots(2, 5, 0, 3, 5, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, true, &cancelled, &changed), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(PasteEngine, NotesPastedOntoTablatureAfterAnOkTakeStringsAndFrets)
{
    const PlainTablatureQuestion plain;
    StaffRecord tablature;
    ASSERT_TRUE(tablature.Load(3));
    tablature.flagsA |= kStaffFlagTablature;
    ASSERT_TRUE(tablature.Save(3));
    WriteClip(path, Slots(1, 2, 0, 1, 2, kEnd));
    StvClearMessageBoxLog();
    StvPushMessageBoxAnswer(IDOK);
    EREGION destination = Slots(3, 5, 0, 3, 5, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, true, &cancelled, &changed), 0);
    ASSERT_FALSE(cancelled);
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayer(3, 5, 0));
    int fretted = 0;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        // This is the same bit as kNoteDetailsBit. Staff 1's clip has no note details of its own,
        // so a note that carries the bit here got it from being fitted to the tablature staff.
        if (entry->noteCount > 0 && (entry->flags & 0x00400000u) != 0)
            ++fretted;
    }
    EXPECT_GT(fretted, 0) << "the pasted notes carry their string choices";
}

TEST_F(PasteEngine, ClefModeZeroKeepsTheDestinationsClefChanges)
{
    // The holder is loaded with staff and measure, changed in its clef only, and saved, so the
    // link to the marker music already in measure 5 is kept.
    GFHOLD holder{1, 5};
    holder.clef = 3;
    ASSERT_TRUE(holder.Save(1, 5));
    WriteClip(path, Slots(1, 2, 0, 3, 2, kEnd));
    options.notes.clefMode = 0;
    EREGION destination = Slots(1, 5, 0, 3, 5, kEnd);
    bool cancelled = false;
    bool changed = false;
    EXPECT_EQ(Paste(&destination, true, &cancelled, &changed), 0);
    EXPECT_FALSE(Layer(1, 5).empty());
    // The notes were replaced while the clef stayed at 3, although the clip's holder brought the
    // clef of staff 1 in measure 2. Mode 0 therefore separates the music from the clefs.
    EXPECT_EQ(GFHOLD(1, 5).clef, 3);
}


TEST_F(PasteEngine, ACompositeTimeAndATextRepeatUsedByTwoMeasuresAreImportedOnce)
{
    options.measureFlags[1] = 1;  // time signatures
    options.measureFlags[4] = 1;  // repeats
    WritePackets(path, [](LIBFILE& file) {
        for (const uint16_t measure : {2, 3}) {
            MSPECLIB spec;
            spec.measure = measure;
            ASSERT_TRUE(spec.record.Load(measure));
            // With this bit set, beats is no longer a count but the id of a composite list, here
            // 7. The paste has to translate it like any other id that refers to a record.
            spec.record.auxflag |= 0x80;
            spec.record.beats = 7;  // the clip's upper composite list
            ASSERT_EQ(spec.Write(file), 0);
            if (measure == 2) {
                const int16_t group[6] = {2, 0, 0, 0, 0, 0};
                ASSERT_EQ(OTLIB(kCompositeTimeUpperTag, 7, group).Write(file), 0);
            }
            TEXTREPASSIGNLIB assign;
            assign.words[3] = 9;  // the clip's text repeat definition
            ASSERT_EQ(assign.Write(file), 0);
            // As with the composite list, only the first measure is followed by its definition.
            // The second names 9 without one and must find the new id through the used list.
            if (measure == 2) {
                TextRepeatDefLib definition;
                definition.recordNumber = 9;
                ASSERT_EQ(definition.Write(file), 0);
            }
        }
    });
    LIBFILE file(path.c_str());
    LIBRUSEDFILE used;
    ASSERT_TRUE(OpenClip(file, used));
    bool cancelled = false;
    const EREGION source = Slots(1, 2, 0, 3, 3, kEnd);
    const EREGION destination = Slots(1, 5, 0, 3, 6, kEnd);
    EXPECT_TRUE(PasteClipMeasureData(file, 2, 5, source, destination, &cancelled, options, true));
    EXPECT_TRUE(PasteClipMeasureData(file, 3, 6, source, destination, &cancelled, options, true));
    file.Close();
    file.usedRecords = nullptr;
    MSPEC five;
    MSPEC six;
    ASSERT_TRUE(five.Load(5));
    ASSERT_TRUE(six.Load(6));
    ASSERT_NE(used.Find(kCompositeTimeUpperTag, 7), nullptr);
    const int16_t composite = int16_t(used.Find(kCompositeTimeUpperTag, 7)->newId);
    EXPECT_EQ(five.record.beats, composite);
    EXPECT_EQ(six.record.beats, composite) << "the second measure reuses the first one's list";
    EXPECT_TRUE(six.record.auxflag & 0x80);
    TextRepeatAssign first;
    TextRepeatAssign second;
    ASSERT_TRUE(first.Load(5, 0));
    ASSERT_TRUE(second.Load(6, 0));
    // Id 9 belongs to the score the clip was copied from. The assignment must name the definition
    // created here, and both measures must name the same one.
    EXPECT_NE(first.GetRepnum(), 9);
    EXPECT_EQ(second.GetRepnum(), first.GetRepnum());
    EXPECT_TRUE(six.record.meflag & 0x0001);
}


TEST_F(PasteEngine, ClefChangesBehindAnInsertMoveOnOnceAndTheClefBeforeCarriesOver)
{
    GFHOLD changed{1, 3};
    changed.clef = 3;
    ASSERT_TRUE(changed.Save(1, 3));
    // The collected region begins where the insert will happen and runs to the end of the score,
    // since every clef change behind that point has to move.
    const EREGION after = Slots(1, 2, 0, 3, 8, kEnd);
    STVLIST<ClefChange> changes;
    ASSERT_TRUE(CollectClefChanges(after, &changes, false));
    // The change to clef 3 in measure 3, and back to clef 0 where measure 5
    // (holding notes) has a holder of its own.
    ASSERT_EQ(changes.GetCount(), 2);
    // One measure inserted at the start of measure 2 on all three slots.
    ShiftItemsAfterInsert(Slots(1, 2, 0, 3, 2, kEnd), 4096, changes);
    // The insert spans three slots, but there is one shared list of changes. Moving it once per
    // slot would take the change from measure 3 to 6 instead of 4.
    EXPECT_EQ(changes.GetItems()[0].measure, 4) << "moved once, not once per slot";
    EXPECT_EQ(changes.GetItems()[1].measure, 6);
    EXPECT_EQ(GFHOLD(1, 3).clef, 0) << "the clef before the point carries over the inserted music";
    EXPECT_EQ(GFHOLD(1, 4).clef, 3);
    // The clef-3 stretch ran from measure 3 up to the change in 5 and now runs from 4 up to 6, so
    // measure 5 must show clef 3, whatever its own holder said before.
    EXPECT_EQ(GetClefAtPosition(1, 5, 0), 3);
    EXPECT_EQ(GFHOLD(1, 6).clef, 0);
}

TEST_F(PasteEngine, AGroupedExpressionOnACategoryListGetsACopyOnEveryStaffOfTheList)
{
    ShowStaffList category(SL_TYPE_CATEGORY);
    category.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY), 1);
    category.AddStaffToSubList(ShowStaffList::ScoreListTag(SL_TYPE_CATEGORY), 2);
    // The list is saved in the destination document itself, so the id in the packet below already
    // exists there.
    const int16_t listId = category.Save();
    ASSERT_GT(listId, 0);
    options.staffListExpressionFlag = 1;
    WritePackets(path, [listId](LIBFILE& file) {
        MSPECLIB spec;
        spec.measure = 2;
        ASSERT_TRUE(spec.record.Load(2));
        ASSERT_EQ(spec.Write(file), 0);
        MEASEXPRASSIGNLIB packet;
        MEASEXPRASSIGN assign;
        assign.staffAssign = 1;
        assign.staffList = listId;
        // With the group number set, the assignment stands for a whole group and not just for
        // staff 1. The paste has to make one assignment for staff 1 and one for staff 2.
        assign.staffGroup = 1;
        std::memcpy(packet.record, &assign, sizeof(packet.record));
        ASSERT_EQ(packet.Write(file), 0);
    });
    LIBFILE file(path.c_str());
    LIBRUSEDFILE used;
    ASSERT_TRUE(OpenClip(file, used));
    bool cancelled = false;
    EXPECT_TRUE(PasteClipMeasureData(file, 2, 6, Slots(1, 2, 0, 3, 2, kEnd), Slots(1, 6, 0, 3, 6, kEnd), &cancelled,
                                     options, true));
    file.Close();
    file.usedRecords = nullptr;
    std::vector<int16_t> staves;
    MEASEXPRASSIGN landed;
    for (int16_t i = 0; landed.Load(6, i); ++i)
        staves.push_back(landed.staffAssign);
    // Sorting takes the storage order out of the comparison; what matters is that each staff on
    // the list has exactly one copy.
    std::sort(staves.begin(), staves.end());
    EXPECT_EQ(staves, (std::vector<int16_t>{1, 2}));
    DeleteInstListAndPair(kClipStaffListId);
}

TEST_F(PasteEngine, AMeasureExpressionForAStaffListNamesTheListFoundInTheDestination)
{
    FillClipStaffList();
    options.staffListExpressionFlag = 1;
    WritePackets(path, [](LIBFILE& file) {
        MSPECLIB spec;
        spec.measure = 2;
        ASSERT_TRUE(spec.record.Load(2));
        ASSERT_EQ(spec.Write(file), 0);
        MEASEXPRASSIGNLIB packet;
        MEASEXPRASSIGN assign;
        assign.staffAssign = 1;
        assign.staffList = 40;  // the copying score's list
        std::memcpy(packet.record, &assign, sizeof(packet.record));
        ASSERT_EQ(packet.Write(file), 0);
        const char name[kOtLibPayloadSize] = "Cambrel";
        // The list travels behind the assignment as two records under the copying score's id 40,
        // first its name and then its members, here staff 2. The paste needs them because 40 says
        // nothing in another document.
        ASSERT_EQ(OTLIB(225, 40, name).Write(file), 0);
        const int16_t members[6] = {2, 0, 0, 0, 0, 0};
        ASSERT_EQ(OTLIB(228, 40, members).Write(file), 0);
    });
    LIBFILE file(path.c_str());
    LIBRUSEDFILE used;
    ASSERT_TRUE(OpenClip(file, used));
    bool cancelled = false;
    EXPECT_TRUE(PasteClipMeasureData(file, 2, 6, Slots(1, 2, 0, 3, 2, kEnd), Slots(1, 6, 0, 3, 6, kEnd), &cancelled,
                                     options, true));
    file.Close();
    file.usedRecords = nullptr;
    MEASEXPRASSIGN landed;
    ASSERT_TRUE(landed.Load(6, 0));
    EXPECT_NE(landed.staffList, 40) << "not the copying score's list id";
    ASSERT_GT(landed.staffList, 0);
    ShowStaffList list(0, landed.staffList);
    // Checking a member and not only the id proves that the list the assignment now names really
    // has the clip's content.
    EXPECT_TRUE(list.HasExactMember(2, 228));
    DeleteInstListAndPair(kClipStaffListId);
}


TEST_F(PasteEngine, ATimeChangeRebuildsTheBeatStaffOnceTheMeasureIsStoredAndAnEqualOneDoesNot)
{
    options.measureFlags[1] = 1;
    WritePackets(path, [](LIBFILE& file) {
        for (const int16_t beats : {3, 4}) {
            MSPECLIB spec;
            // Both packets are based on the spec of measure 2 and differ only in measure number
            // and beats. The first changes the time to three beats, the second repeats the four
            // beats that the destination already has.
            spec.measure = uint16_t(beats == 3 ? 2 : 3);
            ASSERT_TRUE(spec.record.Load(2));
            spec.record.beats = beats;
            ASSERT_EQ(spec.Write(file), 0);
        }
    });
    LIBFILE file(path.c_str());
    LIBRUSEDFILE used;
    ASSERT_TRUE(OpenClip(file, used));
    bool cancelled = false;
    const EREGION source = Slots(1, 2, 0, 3, 3, kEnd);
    const EREGION destination = Slots(1, 6, 0, 3, 7, kEnd);
    EXPECT_TRUE(PasteClipMeasureData(file, 2, 6, source, destination, &cancelled, options, true));
    EXPECT_TRUE(PasteClipMeasureData(file, 3, 7, source, destination, &cancelled, options, true));
    file.Close();
    file.usedRecords = nullptr;
    // The beat entries are built from the measure's time signature, so they must come after the
    // new time is stored; built earlier, they would still number four.
    EXPECT_EQ(Entries(int16_t(kPlaceholderStaff), 6).size(), 3u) << "one beat entry per beat of 3/4";
    EXPECT_TRUE(Entries(int16_t(kPlaceholderStaff), 7).empty()) << "4/4 stayed 4/4: nothing rebuilt";
}


TEST_F(PasteEngine, ALyricPastesWithItsTextUnderItsVerseNumber)
{
    WritePackets(path, [](LIBFILE& file) {
        WriteEntry(file, 0x61001, kLyricsBit, 4096);
        LyricAssignLib assign(kLyricAssignLibLastType);
        assign.SetEntry(0x61001);
        // The first word is the verse number and matches lyric.number below. That links the
        // assignment on the entry to the text packet that follows it.
        assign.words[0] = 3;
        assign.words[1] = 1;
        ASSERT_EQ(assign.Write(file), 0);
        LYRCLIP lyric(kLyricVerseType);
        lyric.number = 3;
        lyric.SetText("Cam bre", 7);
        ASSERT_EQ(lyric.Write(file), 0);
    });
    bool cancelled = false;
    EXPECT_EQ(PasteFrame(3, 7, false, &cancelled), 0);
    const std::vector<TENTRY> entries = Entries(3, 7);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(EntryHasLyricAssign(entries[0].entryNumber));
    // The text is looked up under the verse number 3 from the clip, which shows that it was stored
    // under the number its assignment uses.
    const char* text = GetTextData(2001, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Cam bre");
}

}  // namespace paste_engine_test
