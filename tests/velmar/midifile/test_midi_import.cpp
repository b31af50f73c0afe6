// Standard MIDI files opened as scores: files written with the MIDI file
// writers into the test's working folder are imported measure by measure,
// and the measures, keys, tempo records and notes read back from the
// document.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "midi_bytes.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/key_spec.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/timesig.h"
#include "velmar/midifile/cptr_record.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_file_progress.h"
#include "velmar/midifile/midi_file_writer.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/midifile/quantize_settings.h"
#include "velmar/midifile/tempo_records.h"
#include "velmar/util/velmarfile.h"
#include "velmar/view/bookmark.h"
#include "win32/winuser.h"

namespace midi_import_test {

namespace {

constexpr int16_t kDocument = 1;
constexpr int32_t kTempoRatio = 2048 * 65536 / 1000;

// One note of a track: key, start and end in ticks of 1024 a quarter.
struct TrackNote {
    int key;
    int32_t on;
    int32_t off;
    uint8_t velocity = 64;
    uint8_t channel = 0;
};

// A note as it reads back: measure, start in VDU, duration, MIDI key.
struct ReadNote {
    int16_t measure;
    int32_t start;
    int32_t duration;
    int16_t key;
    bool operator==(const ReadNote&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ReadNote& n)
{
    return out << "m" << n.measure << "@" << n.start << "+" << n.duration << ":" << n.key;
}

class MidiImport : public midi_bytes::WorkingFileTest {
protected:
    void SetUp() override
    {
        WorkingFileTest::SetUp();
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        StvClearMessageBoxLog();
        GetMidiImportOptions() = MidiImportOptions();
        GetQuantizeSettings() = QuantizeSettings();
        LastSuggestedImportKey() = 0;
    }
    void TearDown() override
    {
        SetMidiImportProgress(nullptr);
        GetMidiImportOptions() = MidiImportOptions();
        GetQuantizeSettings() = QuantizeSettings();
        CloseFreshDocuments({kDocument});
        WorkingFileTest::TearDown();
    }

    // A format 1 file: a conductor track made by `conductor`, then one
    // track per note list (named "Piano" ...).
    void WriteTracks(const std::function<void(VELMARFILE&)>& conductor,
                     const std::vector<std::vector<TrackNote>>& tracks,
                     const std::function<void(VELMARFILE&, size_t)>& extra = nullptr)
    {
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenWrite), 0);
        ASSERT_EQ(WriteMidiHeaderChunk(file, 1, uint16_t(tracks.size() + 1), false), 0);
        int32_t length = 0;
        ASSERT_EQ(BeginMidiTrackChunk(file, &length, false), 0);
        if (conductor)
            conductor(file);
        ASSERT_EQ(WriteEndOfTrack(file, 0), 0);
        ASSERT_EQ(EndMidiTrackChunk(file, length), 0);
        for (size_t t = 0; t < tracks.size(); ++t) {
            ASSERT_EQ(BeginMidiTrackChunk(file, &length, false), 0);
            ASSERT_EQ(WriteTrackNameEvent(file, 0, "Piano"), 0);
            if (extra)
                extra(file, t);
            // Events in time order: note offs before note ons at the same tick.
            std::multimap<std::pair<int32_t, int>, std::vector<uint8_t>> events;
            for (const TrackNote& n : tracks[t]) {
                events.insert({{n.on, 1}, {uint8_t(0x90 | n.channel), uint8_t(n.key), n.velocity}});
                events.insert({{n.off, 0}, {uint8_t(0x80 | n.channel), uint8_t(n.key), 0}});
            }
            int32_t last = 0;
            for (const auto& [at, bytes] : events) {
                ASSERT_EQ(WriteChannelEvent(file, at.first, 3, bytes[0], bytes[1], bytes[2]), 0);
                last = at.first;
            }
            ASSERT_EQ(WriteEndOfTrack(file, last), 0);
            ASSERT_EQ(EndMidiTrackChunk(file, length), 0);
        }
        ASSERT_EQ(file.Close(), 0);
    }

    static void FourFour(VELMARFILE& file)
    {
        ASSERT_EQ(WriteTempoEvent(file, 0, kTempoRatio, 1000), 0);
        ASSERT_EQ(WriteTimeSigEvent(file, 0, 4, 2, 1024), 0);
    }

    int32_t Import()
    {
        MidiFile midi(path.c_str());
        return midi.Read();
    }

    // The notes of layer 0 of a staff, measure by measure, tied pieces apart.
    static std::vector<ReadNote> NotesOf(int16_t staff)
    {
        std::vector<ReadNote> out;
        for (int16_t m = 1; m <= GetMeasureCount(); ++m) {
            TGRAF frame;
            if (!frame.LoadLayer(uint16_t(staff), uint16_t(m), 0))
                continue;
            const KeySpec key(staff, m);
            CptrList list;
            for (int32_t i = 0; i < 256; ++i)
                list.AppendEmpty();
            frame.EntriesToEvents(list, false, &key);
            for (int32_t i = 0; i < list.CountRecords(); ++i) {
                const CPTRRECORD& r = list.GetItems()[i];
                out.push_back({m, r.start, r.end - r.start, r.key});
            }
        }
        return out;
    }
};

}  // namespace

TEST_F(MidiImport, Explore)
{
    WriteTracks(FourFour, {{{60, 0, 1024}, {64, 1024, 2048}, {67, 2048, 3072}, {72, 3072, 4096 + 2048}}});
    EXPECT_EQ(Import(), 1);
    EXPECT_EQ(GetMeasureCount(), 2);
    for (int16_t staff = 1; staff < 4; ++staff) {

        for (const ReadNote& n : NotesOf(staff))
            std::printf("%d %d %d %d\n", n.measure, n.start, n.duration, n.key);
    }
}

}  // namespace midi_import_test

#include "velmar/midifile/midi_export.h"
namespace midi_import_test {
TEST_F(MidiImport, ExploreExport)
{
    WriteTracks(FourFour, {{{60, 0, 1024}, {64, 1024, 2048}, {67, 2048, 3072}, {72, 3072, 4096 + 2048}}});
    EXPECT_EQ(Import(), 1);
    const std::string out = path + ".out.mid";
    std::printf("export %d\n", ExportMidiFile(out.c_str(), 1, nullptr, 0, 0));
    std::system(("/usr/bin/python3 -c \"import mido,sys; f=mido.MidiFile(sys.argv[1]); print(f.type, f.ticks_per_beat); [print(i, m) for i,t in enumerate(f.tracks) for m in t]\" " + out).c_str());
}
}  // namespace midi_import_test
