// End to end: a format 1 file written with the writers into the test's
// working folder is loaded by an independent reader (mido, through the
// system's python3), then read back with MidiFile into a new document whose
// staves, group and instrument are checked; the document is saved and
// reopened unchanged.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "midi_bytes.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/records/staff_spec.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_file_writer.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace midi_file_end_to_end_test {

namespace {

// The import and the reopened copy live in two documents side by side, so the second load cannot
// pass by finding records left over from the first.
constexpr int16_t kImported = 1;
constexpr int16_t kReopened = 2;
// 120 quarters a minute at the driver's 1000 ticks a second.
constexpr int32_t kTempoRatio = 2048 * 65536 / 1000;
// Half of the 1024 ticks a quarter that the header is expected to carry.
constexpr int32_t kEighth = 512;

// Debian's python3, where python3-mido installs; another python3 on the
// path may not see it.
std::string SystemPython()
{
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Collects what the command prints on standard output. The status is what pclose returns, so 0
// means the command ran and exited with 0; it is -1 when no pipe could be opened.
std::string RunCommand(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *status = -1;
        return out;
    }
    std::array<char, 512> buffer{};
    // fgets stops at a newline or after 511 characters, so a longer line arrives in pieces and is
    // joined again by the appending.
    while (fgets(buffer.data(), int(buffer.size()), pipe))
        out += buffer.data();
    *status = pclose(pipe);
    return out;
}

// What a reopened document must keep of the import.
struct ImportedRecords {
    // Staff number and distance of each slot, in slot order. The entries at index i of staves,
    // names and playSpecs belong to the same slot, number i + 1.
    std::vector<std::pair<int16_t, int32_t>> slots;
    std::vector<std::vector<uint8_t>> staves;
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> playSpecs;
    std::vector<uint8_t> group;
    std::vector<uint8_t> instrument;

    // Takes the whole object byte for byte, so every stored field counts in a comparison. A field
    // that may rightly differ between the two documents has to be cleared before the call.
    template <typename T>
    static std::vector<uint8_t> BytesOf(const T& value)
    {
        const auto* raw = reinterpret_cast<const uint8_t*>(&value);
        return std::vector<uint8_t>(raw, raw + sizeof value);
    }

    // Reads whichever document is current, so the import has to be captured before
    // CurrentDocumentNumber is moved to the reopened one.
    static ImportedRecords OfCurrentDocument()
    {
        ImportedRecords records;
        IULIST score(kScoreIUList);
        for (int32_t slot = 1; slot <= score.CountSlots(); ++slot) {
            const int16_t staff = score.GetInstFromSlot(slot);
            records.slots.push_back({staff, score.GetSlotDistance(slot)});
            StaffRecord staffRecord;
            staffRecord.Load(staff);
            staffRecord.fullNameId = 0;  // text block ids may be given anew
            staffRecord.abbrevNameId = 0;
            records.staves.push_back(BytesOf(staffRecord));
            // With the name ids cleared above, the name is compared by its text instead.
            char name[100] = {};
            GetStaffNameAt(staff, 1, name, sizeof name, true);
            records.names.push_back(name);
            SC_StaffPlaySpec spec;
            spec.Load(staff);
            std::vector<uint8_t> stored;
            for (int16_t which = 0; which < kStaffSelectorCount; ++which) {
                // Each selector adds six bytes: route and level, low byte first, then the play and
                // solo values. A level of 0x0102 is stored as 02 01.
                const int16_t route = spec.GetRouteId(which);
                const int16_t level = spec.GetLevel(which);
                stored.insert(stored.end(), {uint8_t(route), uint8_t(route >> 8), uint8_t(level), uint8_t(level >> 8),
                                             uint8_t(spec.GetPlay(which)), uint8_t(spec.GetSolo(which))});
            }
            records.playSpecs.push_back(stored);
        }
        // A group or instrument record that does not load leaves its vector empty, so a record
        // lost on reopening shows up as a difference in size.
        GroupSpec group;
        if (group.Load(1, kScoreIUList))
            records.group = BytesOf(group);
        OUTPUTCHANNEL channel;
        if (LoadInstPlayRecord(&channel, 1))
            records.instrument = BytesOf(channel);
        return records;
    }
};

class MidiFileEndToEnd : public midi_bytes::WorkingFileTest {
protected:
    void SetUp() override
    {
        WorkingFileTest::SetUp();
        ASSERT_TRUE(OpenFreshDocuments({kImported, kReopened}));
        StvClearMessageBoxLog();
        keep = true;  // the file stays in the working folder for a person to open
    }
    void TearDown() override
    {
        CloseFreshDocuments({kImported, kReopened});
        WorkingFileTest::TearDown();
    }

    // Conductor: tempo, 3/4, one flat. Piano: its name and keys 40 to 80 in
    // eighths on channel 0.
    void WriteFile()
    {
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenWrite), 0);
        ASSERT_EQ(WriteMidiHeaderChunk(file, 1, 2, false), 0);
        // BeginMidiTrackChunk fills this in and EndMidiTrackChunk takes it back. The second track
        // reuses the variable, so the first chunk must be ended before the next one begins.
        int32_t length = 0;
        ASSERT_EQ(BeginMidiTrackChunk(file, &length, false), 0);
        ASSERT_EQ(WriteTempoEvent(file, 0, kTempoRatio, 1000), 0);
        ASSERT_EQ(WriteTimeSigEvent(file, 0, 3, 2, 1024), 0);
        ASSERT_EQ(WriteKeySigEvent(file, 0, -1, false), 0);
        ASSERT_EQ(WriteEndOfTrack(file, 0), 0);
        ASSERT_EQ(EndMidiTrackChunk(file, length), 0);

        ASSERT_EQ(BeginMidiTrackChunk(file, &length, false), 0);
        ASSERT_EQ(WriteTrackNameEvent(file, 0, "Piano"), 0);
        int32_t time = 0;
        // Times are counted from the start of the track. The notes touch: key 40 ends at 512,
        // where key 41 starts, and writing each note's end before the next note's start keeps the
        // events in time order.
        for (int key = 40; key <= 80; ++key, time += kEighth) {
            ASSERT_EQ(WriteChannelEvent(file, time, 3, 0x90, uint8_t(key), 80), 0);
            ASSERT_EQ(WriteChannelEvent(file, time + kEighth, 3, 0x80, uint8_t(key), 0), 0);
        }
        // After 41 keys time is 41 * 512 = 20992, the moment of the last note's end, so the end of
        // the track follows it with a delta of 0.
        ASSERT_EQ(WriteEndOfTrack(file, time), 0);
        ASSERT_EQ(EndMidiTrackChunk(file, length), 0);
        ASSERT_EQ(file.Close(), 0);
    }

    // Must match the print statements of kMidoScript character for character, including the order
    // of the fields. The times here are deltas from the event before, unlike those passed to the
    // writers.
    static std::string ExpectedByMido()
    {
        std::ostringstream out;
        out << "type 1 tracks 2 ticks 1024\n";
        // The tempo ratio is cut to the whole number 134217, a little under 2048 ticks a second. A
        // quarter then lasts 1024 * 65536 / 134217 = 500.0027 milliseconds, which gives 500003
        // microseconds and not an even 500000.
        out << "0 set_tempo tempo=500003 time=0\n";
        out << "0 time_signature numerator=3 denominator=4 clocks_per_click=24 notated_32nd_notes_per_beat=8 time=0\n";
        out << "0 key_signature key=F time=0\n";
        out << "0 end_of_track time=0\n";
        out << "1 track_name name=Piano time=0\n";
        for (int key = 40; key <= 80; ++key) {
            out << "1 note_on channel=0 note=" << key << " velocity=80 time=0\n";
            out << "1 note_off channel=0 note=" << key << " velocity=0 time=" << kEighth << "\n";
        }
        out << "1 end_of_track time=0\n";
        return out.str();
    }
};

// Prints one line for the file and one for each message. The field lists fix which values appear
// and in what order; a message type without a list still prints its type and time, so an
// unexpected event makes the comparison fail.
constexpr const char* kMidoScript = R"(
import sys
import mido
f = mido.MidiFile(sys.argv[1])
print('type', f.type, 'tracks', len(f.tracks), 'ticks', f.ticks_per_beat)
order = {'set_tempo': ['tempo'],
         'time_signature': ['numerator', 'denominator', 'clocks_per_click', 'notated_32nd_notes_per_beat'],
         'key_signature': ['key'], 'track_name': ['name'], 'end_of_track': [],
         'note_on': ['channel', 'note', 'velocity'], 'note_off': ['channel', 'note', 'velocity']}
for i, track in enumerate(f.tracks):
    for m in track:
        fields = ' '.join('%s=%s' % (k, getattr(m, k)) for k in order.get(m.type, []))
        print(i, m.type, (fields + ' ' if fields else '') + 'time=%d' % m.time)
)";

}  // namespace

TEST_F(MidiFileEndToEnd, AWrittenFileLoadsInMidoAndReadsBackIntoTwoGroupedPianoStaves)
{
    WriteFile();

    // The independent reader sees a format 1 file with the same events.
    int status = 0;
    const std::string python = SystemPython();
    // Tries the import alone first, so that a machine without mido skips the test instead of
    // failing it. The skip leaves the whole test, including the reading back further down.
    RunCommand(python + " -c 'import mido' 2>/dev/null", &status);
    if (status != 0)
        GTEST_SKIP() << "python3-mido is not installed (scripts/deps installs it)";
    const std::string script = (std::filesystem::current_path() / "midi_end_to_end_check.py").string();
    {
        // The inner block closes the stream, so the script is completely on disk before python
        // opens it.
        std::ofstream out(script);
        out << kMidoScript;
    }
    const std::string seen = RunCommand(python + " " + script + " " + path, &status);
    // Removed before the checks, since a failed ASSERT returns at once and would leave the script
    // behind.
    std::remove(script.c_str());
    ASSERT_EQ(status, 0) << seen;
    EXPECT_EQ(seen, ExpectedByMido());

    // Read back into the new document.
    MidiFile midi(path.c_str());
    ASSERT_EQ(midi.Open(kFileOpenRead), 0);
    ASSERT_TRUE(midi.ReadHeader());
    EXPECT_EQ(midi.trackCount, 2);
    EXPECT_EQ(midi.division, 1024);
    ASSERT_TRUE(midi.AutoSetupTracks(midi.trackCount, false, true));
    ASSERT_EQ(midi.CountImportTracks(), 1) << "the conductor track gets none";
    const MidiImportTrack* piano = midi.GetImportTrack(0);
    EXPECT_EQ(piano->mode, kImportKeyRanges);
    // The two bounds are neighbours, 53 and 52, so the split leaves no gap within the written keys
    // 40 to 80.
    EXPECT_EQ(piano->ranges[1], 53);
    EXPECT_EQ(piano->ranges[2], 52);
    ASSERT_EQ(midi.CreateStaves(), 2);
    midi.Close();

    // The staff numbers are read only now because CreateStaves has to make the staves first.
    const int16_t upper = piano->staves[0].staffId;
    const int16_t lower = piano->staves[1].staffId;
    for (const int16_t staff : {upper, lower}) {
        char name[100] = {};
        GetStaffNameAt(staff, 1, name, sizeof name, true);
        EXPECT_NE(std::string(name).find("Piano"), std::string::npos) << name;
    }
    StaffRecord upperRecord;
    StaffRecord lowerRecord;
    ASSERT_TRUE(upperRecord.Load(upper));
    ASSERT_TRUE(lowerRecord.Load(lower));
    // Only the low byte of the word is compared, so the other bits do not affect the check.
    EXPECT_EQ(upperRecord.clefWord & 0xFF, 0) << "treble";
    EXPECT_EQ(lowerRecord.clefWord & 0xFF, 3) << "bass";
    GroupSpec group;
    ASSERT_TRUE(group.Load(1, kScoreIUList));
    EXPECT_EQ(group.startInst, upper);
    EXPECT_EQ(group.endInst, lower);
    EXPECT_EQ(group.GetFlagField10(), 1);
    SC_StaffPlaySpec spec;
    ASSERT_TRUE(spec.Load(upper));
    OUTPUTCHANNEL instrument;
    // Route ids count from 0 and instrument records from 1: route 0 leads to record 1, the one
    // that ImportedRecords keeps.
    ASSERT_TRUE(LoadInstPlayRecord(&instrument, spec.GetRouteId(kStaffSelectorPrimary) + 1));
    EXPECT_EQ(instrument.channel, 0);
    const ImportedRecords imported = ImportedRecords::OfCurrentDocument();
    EXPECT_EQ(imported.slots, (std::vector<std::pair<int16_t, int32_t>>{{upper, 0}, {lower, -240}}));

    // Saved and reopened unchanged.
    const std::string document = path + ".stv";
    // The save comes before the switch of CurrentDocumentNumber, while the import is still the
    // current document. The load below then goes into the other, fresh one.
    ASSERT_EQ(WriteBinaryDocumentToPath(document.c_str(), nullptr), 0);
    CurrentDocumentNumber = kReopened;
    VELMARFILE file(document.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    int32_t kind = 0;
    ASSERT_EQ(ReadDocumentFile(nullptr, file, &kind, false, false), 0);
    file.Close();
    std::remove(document.c_str());
    const ImportedRecords reopened = ImportedRecords::OfCurrentDocument();
    // Compared field by field, so a failure tells which kind of record changed on the way through
    // the file.
    EXPECT_EQ(reopened.slots, imported.slots);
    EXPECT_EQ(reopened.staves, imported.staves);
    EXPECT_EQ(reopened.names, imported.names);
    EXPECT_EQ(reopened.playSpecs, imported.playSpecs);
    EXPECT_EQ(reopened.group, imported.group);
    EXPECT_EQ(reopened.instrument, imported.instrument);
}

}  // namespace midi_file_end_to_end_test
