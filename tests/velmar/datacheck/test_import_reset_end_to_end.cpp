// End to end: a MIDI file written here is read into a document that had
// linked parts, a continuous-view staff list and staves of its own. The
// import empties the document first, so the result has the file's music
// and no parts; saved, reopened and exported again, the export read by an
// independent reader (mido, through the system's python3) holds the
// file's notes in order.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../midifile/midi_bytes.h"
#include "support/mido_reading.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_file_writer.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/util/velmarfile.h"

namespace import_reset_end_to_end_test {

namespace {

constexpr int16_t kImported = 1;
constexpr int16_t kReopened = 2;
// The old document's staff numbers are kept here because the test later looks for them in the
// imported staff list, where neither may have a slot.
constexpr int16_t kOldStaves[] = {5, 6};
constexpr int32_t kQuarter = 1024;
// 120 quarters a minute at the driver's 1000 ticks a second.
constexpr int32_t kTempo120 = 2048 * 65536 / 1000;
// A melody of eight quarters over two 4/4 measures.
constexpr int kMelody[] = {60, 62, 64, 65, 67, 69, 71, 72};

class ImportResetEndToEnd : public midi_bytes::WorkingFileTest {
protected:
    void SetUp() override
    {
        WorkingFileTest::SetUp();
        keep = true;  // the source stays in the working folder for a person to open
        ASSERT_TRUE(OpenFreshDocuments({kImported, kReopened}));
        // The import and quantize options are globals, so they are set to their defaults here and
        // again in TearDown; the result then does not hang on tests run earlier or affect later
        // ones.
        GetMidiImportOptions() = MidiImportOptions();
        GetQuantizeSettings() = QuantizeSettings();
    }
    void TearDown() override
    {
        GetMidiImportOptions() = MidiImportOptions();
        GetQuantizeSettings() = QuantizeSettings();
        CloseFreshDocuments({kImported, kReopened});
        WorkingFileTest::TearDown();
    }

    // Two staves, four measures, two linked parts and a view's staff list.
    static void BuildOldDocument()
    {
        // Staff 5 is placed at 0 and staff 6 at -300. The same distance goes into the score and
        // into the view's list, so the two agree.
        int32_t distance = 0;
        for (const int16_t staff : kOldStaves) {
            ASSERT_TRUE(AddStaffToScore(staff, 0, distance));
            INSTUSED slot;
            slot.inst = staff;
            slot.separ = distance;
            ASSERT_GE(CreateOtherRecords(kInstUsedTag, kFirstStaffSetIUList, 2, &slot), 0);
            distance -= 300;
        }
        for (int m = 0; m < 4; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            // Append returns the new measure's number, which counts from 1 while m counts from 0.
            ASSERT_EQ(spec.Append(), m + 1);
        }
        SCPartDefinition score;
        // Three definitions are saved, but the one under 0 is the score's own and is not counted,
        // so the count below is 2.
        ASSERT_TRUE(score.SaveAs(0));
        for (int16_t id = 1; id <= 2; ++id) {
            SCPartDefinition part;
            part.position = uint16_t(id);
            ASSERT_TRUE(part.SaveAs(id));
        }
        ASSERT_EQ(CountPartDefinitions(), 2);
        ASSERT_TRUE(InstListExists(kFirstStaffSetIUList));
    }

    void WriteSource() const
    {
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenWrite), 0);
        // The header announces format 1 with two tracks, so exactly two track chunks must follow:
        // one for tempo and time signature, one for the notes.
        ASSERT_EQ(WriteMidiHeaderChunk(file, 1, 2, false), 0);
        // Begin fills length and the matching End takes it, so a track must be ended before the
        // next one reuses the variable.
        int32_t length = 0;
        ASSERT_EQ(BeginMidiTrackChunk(file, &length, false), 0);
        // At 120 a minute two quarters pass each second, or 2048 units of 1024 to the quarter.
        // Scaled by 65536 and divided by 1000 ticks, that gives 134217 after truncation.
        ASSERT_EQ(WriteTempoEvent(file, 0, kTempo120, 1000), 0);
        ASSERT_EQ(WriteTimeSigEvent(file, 0, 4, 2, kQuarter), 0);
        ASSERT_EQ(WriteEndOfTrack(file, 0), 0);
        ASSERT_EQ(EndMidiTrackChunk(file, length), 0);
        ASSERT_EQ(BeginMidiTrackChunk(file, &length, false), 0);
        ASSERT_EQ(WriteTrackNameEvent(file, 0, "Flute"), 0);
        int32_t at = 0;
        for (const int key : kMelody) {
            ASSERT_EQ(WriteChannelEvent(file, at, 3, 0x90, uint8_t(key), 80), 0);
            // Times count from the start of the track. Each note ends where the next begins, so
            // writing its note-off first keeps them in order: 60 runs from 0 to 1024 and 62 starts
            // at 1024. The track ends at 8192.
            ASSERT_EQ(WriteChannelEvent(file, at + kQuarter, 3, 0x80, uint8_t(key), 0), 0);
            at += kQuarter;
        }
        ASSERT_EQ(WriteEndOfTrack(file, at), 0);
        ASSERT_EQ(EndMidiTrackChunk(file, length), 0);
        ASSERT_EQ(file.Close(), 0);
    }
};

}  // namespace

TEST_F(ImportResetEndToEnd, AnImportOverPartsAndStaffListsLeavesOnlyTheFilesMusicThroughSaveAndExport)
{
    BuildOldDocument();
    WriteSource();

    MidiFile midi(path.c_str());
    // Read reports success with 1, unlike the file and writer calls around it, which give 0.
    ASSERT_EQ(midi.Read(), 1);
    EXPECT_EQ(CountPartDefinitions(), 0) << "the linked parts went before the import";
    EXPECT_FALSE(InstListExists(kFirstStaffSetIUList));
    // The list is built while the imported document is current and is kept to compare with the
    // reopened one.
    const IULIST imported(kScoreIUList);
    ASSERT_GE(imported.CountSlots(), 1);
    for (const int16_t staff : kOldStaves)
        EXPECT_EQ(imported.GetSlotFromInst(staff), 0) << staff;

    const std::string document = path + ".stv";
    std::remove(document.c_str());
    ASSERT_EQ(WriteBinaryDocumentToPath(document.c_str(), nullptr), 0);
    // Calls that take no document number work on the current one. From here on that is the second
    // document, so the export comes from what was saved and reopened, not from the import still
    // held in the first.
    CurrentDocumentNumber = kReopened;
    {
        // The inner block ends the file object's life before the document is removed from disk.
        VELMARFILE file(document.c_str());
        ASSERT_EQ(file.Open(kFileOpenRead), 0);
        int32_t kind = 0;
        ASSERT_EQ(ReadDocumentFile(nullptr, file, &kind, false, false), 0);
        file.Close();
    }
    std::remove(document.c_str());
    EXPECT_EQ(CountPartDefinitions(), 0);
    EXPECT_EQ(IULIST(kScoreIUList).CountSlots(), imported.CountSlots());

    const std::string exported = path + ".export.mid";
    std::remove(exported.c_str());
    ASSERT_EQ(ExportMidiFile(exported.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    if (!MidoAvailable())
        GTEST_SKIP() << "python3-mido is not installed (scripts/deps installs it)";
    const MidoReading seen = ReadWithMido(exported, 1 << 30);
    std::remove(exported.c_str());
    std::vector<std::pair<int, int>> notes;  // (tick, key)
    for (const MidoReading::Pitch& pitch : seen.pitches)
        notes.push_back({pitch.tick, pitch.key});
    std::vector<std::pair<int, int>> expected;
    // Note i must start at i times 1024, so the third is tick 2048, key 64. Equal ticks also mean
    // that the export kept 1024 to the quarter.
    for (size_t i = 0; i < std::size(kMelody); ++i)
        expected.push_back({int(i) * kQuarter, kMelody[i]});
    EXPECT_EQ(notes, expected) << seen.text;
    // Calling front on an empty list is undefined, so this check has to end the test first.
    ASSERT_FALSE(seen.tempi.empty()) << seen.text;
    // A quarter at 120 a minute lasts 500000 microseconds. The tolerance covers rounding: the
    // fraction cut from the tempo constant alone shifts this by about 3.
    EXPECT_NEAR(seen.tempi.front().second, 500000, 10);
}

}  // namespace import_reset_end_to_end_test
