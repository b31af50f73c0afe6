// A score's performance written as a standard MIDI file: scores made by
// importing files written with the writers are rendered through the play
// run and exported; the chunks and events written are read back byte by
// byte. Single packets are translated into a track of their own.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../playback/fake_midi_procs.h"
#include "midi_bytes.h"
#include "midi_track_events.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/expressions/metatools.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_file_progress.h"
#include "velmar/midifile/midi_file_writer.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/measures/measure_insertion.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/patch_spec.h"
#include "velmar/records/play_specs.h"
#include "velmar/options/playback_options.h"
#include "velmar/options/playback_transport_options.h"
#include "support/mido_reading.h"
#include "support/outside_tools.h"
#include "support/scoped_environment.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/tempo_records.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/playback/interpretation_settings.h"
#include "velmar/records/layers.h"
#include "velmar/util/velmarfile.h"
#include "velmar/util/music_window.h"
#include "win32/winuser.h"

namespace midi_export_test {

namespace {

using midi_track_events::Event;
using midi_track_events::ParsedFile;

constexpr int16_t kDocument = 1;
// Two quarters of 1024 ticks a second, which is 120 to the minute, expressed as ticks per
// millisecond times 65536: 134217728 / 1000 gives 134217 after truncation. The product still fits
// in 32 bits.
constexpr int32_t kTempoRatio = 2048 * 65536 / 1000;

// Times are absolute ticks from the start of the track, 1024 to a quarter. ImportScore writes each
// note's on and off together, so a list must be in time order and its notes must not overlap.
struct TrackNote {
    int key;
    int32_t on;
    int32_t off;
};

// Cancels before one track.
class CancelAtTrack : public MidiExportProgress {
public:
    explicit CancelAtTrack(int32_t track) : track(track) {}
    bool CancelBeforeTrack(int32_t counter) override
    {
        // The counter is stored before the comparison, so seen holds the last track asked about
        // even when the answer was no. It stays -1 if the export never asks.
        seen = counter;
        return counter == track;
    }
    int32_t track;
    int32_t seen = -1;
};

class MidiExport : public midi_bytes::WorkingFileTest {
protected:
    void SetUp() override
    {
        WorkingFileTest::SetUp();
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        StvClearMessageBoxLog();
        GetMidiImportOptions() = MidiImportOptions();
        GetQuantizeSettings() = QuantizeSettings();
        // The name is built from the working path, which the base SetUp must have prepared first.
        // A leftover file is removed so that later checks for existence speak only of this test's
        // export.
        out = path + ".out.mid";
        std::remove(out.c_str());
    }
    void TearDown() override
    {
        // The progress object and the plug-ins are locals of the test bodies, while the pointers
        // to them are global. Both are cleared here so that no later export calls into an object
        // that is gone.
        SetMidiExportProgress(nullptr);
        SetMidiExportFormat(1);
        InstallInternalPlugin(kKineticaPluginKey, nullptr);
        ResetPlaybackTransportOptions();
        std::remove(out.c_str());
        CloseFreshDocuments({kDocument});
        WorkingFileTest::TearDown();
    }

    // A 4/4 file of one track per note list, imported as the score.
    void ImportScore(const std::vector<std::vector<TrackNote>>& tracks, uint8_t numerator = 4, uint8_t power = 2)
    {
        {
            // The inner block ends the writer's life, and Close is checked, before the same path
            // is opened for reading below.
            VELMARFILE file(path.c_str());
            ASSERT_EQ(file.Open(kFileOpenWrite), 0);
            // One track more than the note lists, because the tempo and the time signature get a
            // track of their own in front.
            ASSERT_EQ(WriteMidiHeaderChunk(file, 1, uint16_t(tracks.size() + 1), false), 0);
            int32_t length = 0;
            ASSERT_EQ(BeginMidiTrackChunk(file, &length, false), 0);
            ASSERT_EQ(WriteTempoEvent(file, 0, kTempoRatio, 1000), 0);
            // The last argument is the length of the beat in ticks: 4096 >> 2 is 1024 for a
            // quarter, 4096 >> 3 is 512 for an eighth.
            ASSERT_EQ(WriteTimeSigEvent(file, 0, numerator, power, 4096 >> power), 0);
            ASSERT_EQ(WriteEndOfTrack(file, 0), 0);
            ASSERT_EQ(EndMidiTrackChunk(file, length), 0);
            for (size_t t = 0; t < tracks.size(); ++t) {
                ASSERT_EQ(BeginMidiTrackChunk(file, &length, false), 0);
                // Holds the end of the latest note so that the track closes there. An empty list
                // leaves it at 0 and gives a track that ends at once.
                int32_t last = 0;
                for (const TrackNote& n : tracks[t]) {
                    // The list's index becomes the channel in the low four bits of the status
                    // byte, so each list plays on a channel of its own and no more than 16 lists
                    // fit.
                    ASSERT_EQ(WriteChannelEvent(file, n.on, 3, uint8_t(0x90 | t), uint8_t(n.key), 64), 0);
                    ASSERT_EQ(WriteChannelEvent(file, n.off, 3, uint8_t(0x80 | t), uint8_t(n.key), 0), 0);
                    last = n.off;
                }
                ASSERT_EQ(WriteEndOfTrack(file, last), 0);
                ASSERT_EQ(EndMidiTrackChunk(file, length), 0);
            }
            ASSERT_EQ(file.Close(), 0);
        }
        MidiFile midi(path.c_str());
        ASSERT_EQ(midi.Read(), 1);
    }

    // Matches on the upper four bits of the status byte, so 0x90 finds notes on every channel. A
    // note-on with velocity 0 means a note-off in MIDI and is left out, which lets the tests count
    // sounding notes by the size of the result.
    static std::vector<Event> OfKind(const std::vector<Event>& events, uint8_t kind)
    {
        std::vector<Event> found;
        for (const Event& e : events)
            if ((e.bytes[0] & 0xF0) == kind && !(kind == 0x90 && e.bytes.size() > 2 && e.bytes[2] == 0))
                found.push_back(e);
        return found;
    }
    // An event's bytes start with FF and the type, and the data follows directly without the
    // length. Tests therefore compare whole events or skip two bytes to reach the text.
    static std::vector<Event> Metas(const std::vector<Event>& events, uint8_t type)
    {
        std::vector<Event> found;
        for (const Event& e : events)
            if (e.bytes[0] == 0xFF && e.bytes[1] == type)
                found.push_back(e);
        return found;
    }

    std::string out;
};

// Translates packets into one track chunk of a file of its own.
class ExportPackets : public midi_bytes::WorkingFileTest {
protected:
    void SetUp() override
    {
        WorkingFileTest::SetUp();
        // The 100 is the base velocity that note-ons are scaled from. A packet at 100 percent with
        // no offset thus comes out at velocity 100, as the note-off test expects.
        routes.Reset(100);
    }
    std::vector<Event> Translate(const std::vector<PLAYPACKET>& packets)
    {
        {
            VELMARFILE file(path.c_str());
            EXPECT_EQ(file.Open(kFileOpenWrite), 0);
            EXPECT_EQ(WriteMidiHeaderChunk(file, 0, 1, false), 0);
            int32_t length = 0;
            EXPECT_EQ(BeginMidiTrackChunk(file, &length, false), 0);
            // One element and one route table serve the whole list, so state set by one packet,
            // such as a transposition or a held note, is still there for the next. The checks are
            // EXPECT because a function that returns a value cannot use ASSERT.
            TrackListElement element;
            for (const PLAYPACKET& p : packets)
                EXPECT_EQ(WriteExportPacket(file, p, false, element, true, routes, 0), 0);
            EXPECT_EQ(EndMidiTrackChunk(file, length), 0);
            EXPECT_EQ(file.Close(), 0);
        }
        const ParsedFile parsed = midi_track_events::ParseFile(path);
        // A file that parses to no track gives an empty list, so the caller's size check fails
        // cleanly instead of an index running past the end.
        return parsed.tracks.empty() ? std::vector<Event>{} : parsed.tracks[0];
    }
    static PLAYPACKET Packet(int32_t time, uint8_t kind, std::vector<int16_t> data, uint16_t flags = 0)
    {
        PLAYPACKET p;
        p.time = time;
        p.staff = 1;
        p.staffIndex = 0;
        p.route = 0;
        p.kind = kind;
        // The count is the number of values given, while only the first four are stored. The
        // packet is bound to route 0, which is why tests prepare routes.At(0) and expect channel 0
        // in the status bytes.
        p.count = uint8_t(data.size());
        for (size_t i = 0; i < data.size() && i < 4; ++i)
            p.data[i] = data[i];
        p.flags = flags;
        return p;
    }
    PlayRouteTable routes;
};

}  // namespace

TEST_F(MidiExport, TwoStavesInFormatOneGiveAConductorTrackAndOneTrackEach)
{
    ImportScore({{{60, 0, 1024}, {64, 1024, 2048}}, {{48, 0, 2048}}});
    ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const ParsedFile file = midi_track_events::ParseFile(out);
    EXPECT_EQ(file.format, 1);
    EXPECT_EQ(file.division, 1024);
    // The header's track count is compared apart from the chunks found, because a header can
    // announce a number that the file does not hold. Here both must be 3: the conductor and two
    // staves.
    EXPECT_EQ(file.declaredTracks, 3);
    ASSERT_EQ(file.tracks.size(), 3u);
    EXPECT_TRUE(OfKind(file.tracks[0], 0x90).empty()) << "no notes in the conductor track";
    EXPECT_EQ(OfKind(file.tracks[1], 0x90).size(), 2u);
    EXPECT_EQ(OfKind(file.tracks[2], 0x90).size(), 1u);
    // The .part name must be gone after a successful export as well, not only after a broken one.
    EXPECT_FALSE(std::filesystem::exists(out + ".part"));
}

// Records the items it is asked to run.
class ItemRecordingPlugIn : public StvPlugIn {
public:
    bool Invoke(int16_t code, void*) override
    {
        // Keeps the codes in call order, so comparing with {3, 1} checks the sequence and not just
        // which items ran.
        items.push_back(code);
        return true;
    }
    std::vector<int16_t> items;
};

TEST_F(MidiExport, TheInterpretationPlugInRunsBeforeTheRenderUnlessTheStyleIsOff)
{
    ImportScore({{{60, 0, 1024}}});
    ItemRecordingPlugIn plugIn;
    ASSERT_TRUE(InstallInternalPlugin(kKineticaPluginKey, &plugIn));
    struct Case {
        int16_t style;
        std::vector<int16_t> items;
    };
    for (const Case& c : {Case{kInterpretationStyleOff, {}}, Case{kInterpretationStyleDefault, {3, 1}}}) {
        // The same plug-in object serves both cases, so its list is emptied to keep one export's
        // calls from counting for the next.
        plugIn.items.clear();
        uint8_t block[kInterpretationSettingsBytes] = {};
        // The style is copied into its place in a block that is otherwise zero, and the block is
        // then saved whole. The export has to find it in the document, since nothing is handed
        // over directly.
        std::memcpy(block + kInterpretationStyleOffset, &c.style, sizeof c.style);
        SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, block,
                           kInterpretationSettingsBytes, true);
        EXPECT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0) << c.style;
        EXPECT_EQ(plugIn.items, c.items) << c.style;
        EXPECT_EQ(OfKind(midi_track_events::ParseFile(out).tracks.at(1), 0x90).size(), 1u) << c.style;
    }
    // Without the plug-in the export renders the music as written.
    InstallInternalPlugin(kKineticaPluginKey, nullptr);
    plugIn.items.clear();
    EXPECT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    EXPECT_TRUE(plugIn.items.empty());
}

TEST_F(MidiExport, FormatZeroIsOneTrackWithThePatchesOfEveryRouteAtTheStart)
{
    ImportScore({{{60, 0, 1024}}, {{48, 0, 1024}}});
    // The plain export follows this setting, and zero puts everything in a single track. TearDown
    // sets it back to 1 for the tests that follow.
    SetMidiExportFormat(0);
    ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportPlain, nullptr, 0, 0), 0);
    const ParsedFile file = midi_track_events::ParseFile(out);
    EXPECT_EQ(file.format, 0);
    ASSERT_EQ(file.tracks.size(), 1u);
    int programsAtZero = 0;
    for (const Event& e : OfKind(file.tracks[0], 0xC0))
        programsAtZero += e.time == 0 ? 1 : 0;
    // Only two staves play, so 128 or more program changes at time 0 can only come from routes
    // beyond the ones in use.
    EXPECT_GE(programsAtZero, 128);
    EXPECT_EQ(OfKind(file.tracks[0], 0x90).size(), 2u) << "both staves' notes";
    EXPECT_EQ(Metas(file.tracks[0], 0x58).size(), 1u);
}

TEST_F(MidiExport, TimeSignaturesAreWrittenWithTheirDenominatorPowerAndClocks)
{
    struct Case {
        uint8_t numerator;
        uint8_t power;
        std::vector<uint8_t> written;
    };
    // After FF 58 come the numerator, the power of two of the denominator, the MIDI clocks per
    // metronome click and the 32nds in a quarter. At 24 clocks a quarter, 6/8 clicks on the dotted
    // quarter, 24 + 12 = 36, while 4/4 and 3/4 click every 24.
    const Case cases[] = {{6, 3, {0xFF, 0x58, 6, 3, 36, 8}}, {4, 2, {0xFF, 0x58, 4, 2, 24, 8}},
                          {3, 2, {0xFF, 0x58, 3, 2, 24, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.numerator));
        // Closing and reopening gives each case an empty document, so a signature imported by the
        // previous case cannot appear in this one. TearDown closes the last.
        CloseFreshDocuments({kDocument});
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        ImportScore({{{60, 0, 1024}}}, c.numerator, c.power);
        ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
        const ParsedFile file = midi_track_events::ParseFile(out);
        ASSERT_FALSE(file.tracks.empty());
        const std::vector<Event> signatures = Metas(file.tracks[0], 0x58);
        ASSERT_EQ(signatures.size(), 1u);
        EXPECT_EQ(signatures[0].bytes, c.written);
    }
}

// The score's own tempo opens the conductor track, in the beat it is given
// in, so that another program plays the file at the tempo the score shows.
TEST_F(MidiExport, TheConductorTrackStartsAtTheScoresTempo)
{
    struct Case {
        int16_t tempo;
        int32_t beatUnit;
        std::vector<uint8_t> written;
    };
    // The expected value is 60000000 * 1024 / (tempo * beat unit). For 80 dotted quarters that is
    // 61440000000 / 122880 = 500000, or 07 A1 20 in the three data bytes; 96 quarters give 625000,
    // or 09 89 68.
    const Case cases[] = {{96, 1024, {0xFF, 0x51, 0x09, 0x89, 0x68}},   // 625000 microseconds a quarter
                          {60, 2048, {0xFF, 0x51, 0x07, 0xA1, 0x20}},   // half notes: 500000
                          {80, 1536, {0xFF, 0x51, 0x07, 0xA1, 0x20}}};  // dotted quarters: 500000
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tempo));
        ImportScore({{{60, 0, 1024}, {62, 1024, 2048}}});
        // The file's tempo came in as a change at the first measure: the
        // score keeps only its own.
        DeleteAllTempoRecords();
        // Both values are set after the import, together with the removal of the imported tempo
        // records. Only then is the score's own tempo the one that plays at the start.
        SetPlaybackTempo(c.tempo);
        SetPlaybackTempoBeatUnit(c.beatUnit);
        ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
        const ParsedFile file = midi_track_events::ParseFile(out);
        ASSERT_FALSE(file.tracks.empty());
        const std::vector<Event> tempi = Metas(file.tracks[0], 0x51);
        ASSERT_EQ(tempi.size(), 1u);
        EXPECT_EQ(tempi[0].time, 0);
        EXPECT_EQ(tempi[0].bytes, c.written);
        for (size_t t = 1; t < file.tracks.size(); ++t)
            EXPECT_TRUE(Metas(file.tracks[t], 0x51).empty()) << "the tempo is the conductor's alone";
    }
    // A tempo change at the very start is what plays there: it is written
    // once, with no second event of the score's tempo beside it.
    ImportScore({{{60, 0, 1024}, {62, 1024, 2048}}});
    // The imported tempo record is kept this time. The score's 96 differs from it on purpose: had
    // it won, the event would hold 625000 microseconds.
    SetPlaybackTempo(96);
    SetPlaybackTempoBeatUnit(1024);
    ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const std::vector<Event> tempi = Metas(midi_track_events::ParseFile(out).tracks.at(0), 0x51);
    ASSERT_EQ(tempi.size(), 1u);
    EXPECT_EQ(tempi[0].time, 0);
    // FF, 51 and three data bytes. The size is asserted before the line below indexes them and
    // joins them with the highest byte first.
    ASSERT_EQ(tempi[0].bytes.size(), 5u);
    const int micros = tempi[0].bytes[2] << 16 | tempi[0].bytes[3] << 8 | tempi[0].bytes[4];
    EXPECT_NEAR(micros, 500000, 1) << "the imported file's 120, not the score's 96";
}

TEST_F(MidiExport, AKeyOfAnotherModeWritesNoKeySignature)
{
    // The second note starts at 4096, one 4/4 measure in, so that the score has a measure 2 whose
    // key can be loaded and changed.
    ImportScore({{{60, 0, 1024}, {62, 4096, 5120}}});
    for (int16_t m = 1; m <= 2; ++m) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(m));
        spec.record.key = m == 1 ? 0x0201 : 0x0002;  // mode byte 2, then D major
        ASSERT_TRUE(spec.Save());
    }
    ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const ParsedFile file = midi_track_events::ParseFile(out);
    ASSERT_FALSE(file.tracks.empty());
    const std::vector<Event> keys = Metas(file.tracks[0], 0x59);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].time, 4096);
    // The first data byte counts sharps, 2 for D major, and the 0 after it means major. Measure 1
    // wrote nothing, so this is the file's only key signature and it stands at the start of
    // measure 2.
    EXPECT_EQ(keys[0].bytes, (std::vector<uint8_t>{0xFF, 0x59, 2, 0}));
}

TEST_F(MidiExport, AMeasureOfBeatsNoHalvingMeetsIsWrittenInItsSmallestUnit)
{
    ImportScore({{{60, 0, 1024}}});
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    TIMESIG odd;
    // A beat of 1280 ticks is no power-of-two fraction of a whole note, so it has no denominator
    // of its own. The measure lasts 3 * 1280 = 3840 ticks, which is 15 sixteenths of 256; the
    // power is then 4, and the click is one sixteenth, 6 clocks.
    odd.Set(3, 1280, false, false);  // three beats of a quarter and a sixteenth
    spec.SetTimeSig(odd);
    ASSERT_TRUE(spec.Save());
    ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const ParsedFile file = midi_track_events::ParseFile(out);
    ASSERT_FALSE(file.tracks.empty());
    const std::vector<Event> signatures = Metas(file.tracks[0], 0x58);
    ASSERT_EQ(signatures.size(), 1u);
    EXPECT_EQ(signatures[0].bytes, (std::vector<uint8_t>{0xFF, 0x58, 15, 4, 6, 8})) << "15/16";
}

TEST_F(MidiExport, ARepeatedPairOfMeasuresIsWrittenTwice)
{
    ImportScore({{{60, 0, 4096}, {62, 4096, 8192}}});
    MSPEC first, second;
    ASSERT_TRUE(first.Load(1));
    first.SetForwardRepeat(true);
    ASSERT_TRUE(first.Save());
    // A backward repeat back to the forward repeat, taken on the first pass.
    RepeatBack back;
    back.SetFlagField4to6(0);
    back.SetFlagField10to11(1);
    back.SetActuate(1);
    back.SetTarget(0);
    // The repeat is stored under measure 2, the same measure that is marked below as having a
    // backward repeat. The record says where to go, and the mark tells playback that there is one.
    ASSERT_TRUE(back.Save(2));
    ASSERT_TRUE(second.Load(2));
    second.SetBackwardRepeat(true);
    ASSERT_TRUE(second.Save());
    ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const ParsedFile file = midi_track_events::ParseFile(out);
    ASSERT_EQ(file.tracks.size(), 2u);
    std::vector<std::pair<int32_t, int>> ons;
    for (const Event& e : OfKind(file.tracks[1], 0x90))
        ons.push_back({e.time, e.bytes[1]});
    // The two measures last 8192 ticks together, so the second pass repeats the notes at 0 + 8192
    // and 4096 + 8192.
    EXPECT_EQ(ons, (std::vector<std::pair<int32_t, int>>{{0, 60}, {4096, 62}, {8192, 60}, {12288, 62}}));
    EXPECT_EQ(Metas(file.tracks[0], 0x58).size(), 1u) << "the signature only where it changes";
}

TEST_F(MidiExport, CancelDuringTheSecondTrackLeavesNoFile)
{
    ImportScore({{{60, 0, 1024}}, {{48, 0, 1024}}});
    CancelAtTrack cancel(2);
    SetMidiExportProgress(&cancel);
    EXPECT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), kMidiExportCancelled);
    // Since seen keeps the latest counter, 2 also shows that the export did not go on to ask about
    // a further track after being cancelled.
    EXPECT_EQ(cancel.seen, 2);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(out + ".part"));
}

// A click in the music view while the performance is written breaks the
// export off: no file, and no failure message for what the user asked for.
TEST_F(MidiExport, AClickInTheMusicViewWhileThePerformanceIsWrittenCancelsTheExport)
{
    ImportScore({{{60, 0, 1024}, {62, 4096, 5120}, {64, 8192, 9216}}});
    // The window classes have to be registered before either window can be created. The view is a
    // child of the frame, so destroying the frame later takes both away.
    ASSERT_TRUE(RegisterProgramWindowClasses());
    HWND frame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 400, 300, frame, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    SetMusicWindowItems(frame, view);
    MSG waiting{};
    // Takes out keyboard and mouse messages that are already waiting, so the click posted below is
    // the only input the export can find.
    while (PeekMessageA(&waiting, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    ASSERT_TRUE(PostMessageA(view, WM_LBUTTONDOWN, 0, 0));
    StvClearMessageBoxLog();
    const int32_t result = ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0);
    // The windows are withdrawn from the program and destroyed before any result is checked, so a
    // failed expectation leaves no handle to a destroyed window behind.
    SetMusicWindowItems(nullptr, nullptr);
    DestroyWindow(frame);
    EXPECT_EQ(result, kMidiExportCancelled);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(MidiExport, AFailedWriteReportsItsErrorAndLeavesNoFile)
{
    ImportScore({{{60, 0, 1024}}});
    // The folder is never created, so the output cannot be opened. The result must be negative yet
    // differ from the cancelled code, which callers treat as the user's wish and not as an error.
    const std::string nowhere = path + ".missing-folder/out.mid";
    StvClearMessageBoxLog();
    const int32_t result = ExportMidiFile(nowhere.c_str(), kMidiExportFormatOne, nullptr, 0, 0);
    EXPECT_LT(result, 0);
    EXPECT_NE(result, kMidiExportCancelled);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// No temporary folder to render into: the export fails, says so and writes
// nothing, instead of answering as if it had written the file.
TEST_F(MidiExport, WithoutAPlaceForThePlayRunTheExportFailsAndSaysSo)
{
    ImportScore({{{60, 0, 1024}}});
    StvClearMessageBoxLog();
    int32_t result = 0;
    {
        // The changed TMPDIR lasts only to the closing brace, so the export is the only step that
        // runs under it. The result is declared outside the block to survive it.
        const ScopedEnvironment noTemporaryFolder("TMPDIR", path + ".no-such-folder");
        result = ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0);
    }
    EXPECT_LT(result, 0);
    EXPECT_NE(result, kMidiExportCancelled);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(MidiExport, AStaffTrackStartsWithTheMixerValuesTheDocumentStoresForItsRoute)
{
    ImportScore({{{60, 0, 1024}}, {{48, 0, 1024}}});
    const IULIST score(kScoreIUList);
    SC_StaffPlaySpec first;
    ASSERT_TRUE(first.Load(score.GetInstFromSlot(1)));
    // The mixer record is saved under this route, so a staff without one would leave nothing to
    // test. The route comes from the staff's primary selector.
    const int16_t route = first.GetRouteId(kStaffSelectorPrimary);
    ASSERT_GE(route, 0);
    SC_ChannelPlaySpec mixer;
    mixer.volume.Init(90, true, false);
    mixer.pan.Init(30, true, true);
    mixer.reverb.Init(40, true, true);
    ASSERT_TRUE(mixer.Save(route));
    ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const ParsedFile file = midi_track_events::ParseFile(out);
    ASSERT_EQ(file.tracks.size(), 3u);
    // Collects controller number and value in file order, and only those at time 0, so later
    // changes do not mix with the opening values.
    const auto controllersAtZero = [this](const std::vector<Event>& track) {
        std::vector<std::vector<uint8_t>> found;
        for (const Event& e : OfKind(track, 0xB0))
            if (e.time == 0)
                found.push_back({e.bytes[1], e.bytes[2]});
        return found;
    };
    // Controllers 7, 10 and 91 are MIDI's volume, pan and reverb depth, so the 90, 30 and 40 are
    // the values saved above. Comparing whole lists also fixes their order and rules out extra
    // ones.
    EXPECT_EQ(controllersAtZero(file.tracks[1]),
              (std::vector<std::vector<uint8_t>>{{7, 90}, {10, 30}, {12, 2}, {91, 40}}));
    for (const auto& controller : controllersAtZero(file.tracks[2]))
        EXPECT_NE(controller[0], 7) << "the second staff's route stores no volume";
}

TEST_F(MidiExport, TheSetUpExportLeavesOutAMutedStaffsNotesWhereTheFormatOneExportKeepsThem)
{
    ImportScore({{{60, 0, 1024}}, {{48, 0, 1024}}});
    const IULIST score(kScoreIUList);
    const int16_t second = score.GetInstFromSlot(2);
    SC_StaffPlaySpec spec;
    ASSERT_TRUE(spec.Load(second));
    // Play is switched off for every selector of the staff, so no part of it is left that could
    // still sound in the set-up export.
    for (int16_t selector = 0; selector < kStaffSelectorCount; ++selector)
        spec.SetPlay(selector, false);
    ASSERT_TRUE(spec.Save(second));
    struct Case {
        int32_t mode;
        size_t secondNotes;
    };
    for (const Case c : {Case{kMidiExportFormatOne, 1}, Case{kMidiExportWithSetup, 0}}) {
        ASSERT_EQ(ExportMidiFile(out.c_str(), c.mode, nullptr, 0, 0), 0);
        const ParsedFile file = midi_track_events::ParseFile(out);
        // The muted staff keeps its track in both modes. What the set-up export drops is the
        // notes, so the track count must not change.
        ASSERT_EQ(file.tracks.size(), 3u) << "mode " << c.mode;
        EXPECT_EQ(OfKind(file.tracks[1], 0x90).size(), 1u) << "mode " << c.mode;
        EXPECT_EQ(OfKind(file.tracks[2], 0x90).size(), c.secondNotes) << "mode " << c.mode;
    }
}

TEST_F(MidiExport, TheSetUpExportsConductorTrackStartsWithTheSynthesiserSetUpOnEveryChannel)
{
    ImportScore({{{60, 0, 1024}}});
    SC_ChannelPlaySpec master;
    master.InitDefault();
    master.pan.Init(5, true, true);
    master.reverb.Init(70, true, true);
    ASSERT_TRUE(master.Save(kMasterChannel));
    // Returns the controller events of the conductor track for a given mode, so the same document
    // can be exported twice and compared. An export without tracks gives an empty list.
    const auto setupOf = [this](int32_t mode) {
        EXPECT_EQ(ExportMidiFile(out.c_str(), mode, nullptr, 0, 0), 0);
        const ParsedFile file = midi_track_events::ParseFile(out);
        std::vector<std::vector<uint8_t>> found;
        if (!file.tracks.empty())
            for (const Event& e : OfKind(file.tracks[0], 0xB0))
                found.push_back(e.bytes);
        return found;
    };
    EXPECT_TRUE(setupOf(kMidiExportFormatOne).empty());
    const std::vector<std::vector<uint8_t>> setup = setupOf(kMidiExportWithSetup);
    // Five messages, each sent to all 16 channels before the next begins, make 80 events. Message
    // m for a channel is therefore at m * 16 + channel: the first group starts at 0 and the fifth
    // at 64, where the master's reverb value of 70 is expected.
    ASSERT_EQ(setup.size(), 5u * 16u);
    for (int channel = 0; channel < 16; ++channel) {
        EXPECT_EQ(setup[size_t(channel)], (std::vector<uint8_t>{uint8_t(0xB0 | channel), 99, 0}));
        EXPECT_EQ(setup[size_t(4 * 16 + channel)], (std::vector<uint8_t>{uint8_t(0xB0 | channel), 12, 70}));
    }
}

TEST_F(MidiExport, ARegionExportPlaysOnlyTheRegionsStavesAndLeavesNoStaffListBehind)
{
    ImportScore({{{60, 0, 1024}}, {{48, 0, 1024}}});
    // The arguments are the staff list, then slot, measure and position for the start, and the
    // same three for the end. This is slot 2 alone, through measure 1 from 0 to 4096.
    const EREGION lower(kScoreIUList, 2, 1, 0, 2, 1, 4096);
    ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, &lower, 0, 0), 0);
    const ParsedFile file = midi_track_events::ParseFile(out);
    ASSERT_EQ(file.tracks.size(), 2u) << "the conductor track and the lower staff's";
    const std::vector<Event> notes = OfKind(file.tracks[1], 0x90);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].bytes[1], 48);
    // The export of a region makes a staff list of its own for the run. An empty list afterwards
    // shows it was removed, and the count below shows that the score's list was not taken for it.
    EXPECT_EQ(IULIST(0xFFF9).GetCount(), 0) << "the run's staff list is gone";
    EXPECT_EQ(IULIST(kScoreIUList).GetCount(), 2) << "the score keeps its staves";
}

TEST_F(MidiExport, AStaffTrackNamesThePortThatPlaysItsChannel)
{
    ImportScore({{{60, 0, 1024}}});
    StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
    // Only the two device calls are replaced in the complete set of fakes. One device at base
    // channel 0 is reported, which is enough for the staff's channel to find a port name.
    procs.StvCountMIDIDevices = []() -> int32_t { return 1; };
    procs.StvGetMIDIDeviceInfo = [](int32_t, MIDIDEVICEINFO* info) -> int32_t {
        std::strcpy(info->portName, "Desk Synth");
        info->baseChannel = 0;
        return 1;
    };
    ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), procs));
    const int32_t result = ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0);
    // The binding is detached and the shared packet log emptied before the result is checked, so a
    // failing assertion cannot leave the fake port to later tests.
    StvMidiBinding::Detach();
    fake_midi_procs::SentPackets().clear();
    ASSERT_EQ(result, 0);
    const ParsedFile file = midi_track_events::ParseFile(out);
    ASSERT_EQ(file.tracks.size(), 2u);
    const std::vector<Event> devices = Metas(file.tracks[1], 0x09);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].time, 0);
    // FF 09 and the text (the length is read off).
    EXPECT_EQ(std::string(devices[0].bytes.begin() + 2, devices[0].bytes.end()), "Desk Synth");
    EXPECT_TRUE(Metas(file.tracks[0], 0x09).empty()) << "the conductor track plays on no port";
}

TEST_F(MidiExport, APlainExportOfThePieceStartsTheConductorTrackAtTheDocumentsTimeCode)
{
    ImportScore({{{60, 0, 1024}, {62, 4096, 5120}}});
    PlaybackOptions playback;
    playback.Load();
    // In milliseconds: 62 minutes and 3 seconds are 3723 seconds, so the value is 3723200. The
    // last 200 ms are 5 frames of 40 ms each.
    playback.timeCodeStart = ((1 * 60 + 2) * 60 + 3) * 1000 + 200;  // 1:02:03 and 5 frames at 25
    playback.frameRateKind = 1;
    uint8_t block[12];
    // The stored record is the first 12 bytes of the options, so the start time and frame rate set
    // above have to lie within them.
    std::memcpy(block, &playback, sizeof block);
    ASSERT_TRUE(SaveOtherRecord(kPlaybackOptionsTag, 0, 0, block));
    struct Case {
        int32_t mode;
        bool region;
        bool offset;
    };
    // Either another mode or a region is enough to leave the offset out. Only the plain export of
    // the whole piece writes it.
    for (const Case c : {Case{kMidiExportPlain, false, true}, Case{kMidiExportFormatOne, false, false},
                         Case{kMidiExportPlain, true, false}}) {
        const EREGION second(kScoreIUList, 1, 2, 0, 1, 2, 4096);
        ASSERT_EQ(ExportMidiFile(out.c_str(), c.mode, c.region ? &second : nullptr, 0, 0), 0);
        const ParsedFile file = midi_track_events::ParseFile(out);
        ASSERT_FALSE(file.tracks.empty());
        const std::vector<Event> offsets = Metas(file.tracks[0], 0x54);
        ASSERT_EQ(offsets.size(), c.offset ? 1u : 0u) << c.mode << " " << c.region;
        if (c.offset) {
            EXPECT_EQ(offsets[0].time, 0);
            // The first data byte packs two values: rate code 1 shifted left by five is 0x20, and
            // with hour 1 it becomes 0x21.
            EXPECT_EQ(offsets[0].bytes, (std::vector<uint8_t>{0xFF, 0x54, 0x21, 2, 3, 5, 0}))
                << "rate code 1 over hour 1, then minutes, seconds, frames and no fraction";
        }
    }
}

TEST_F(ExportPackets, ATextExpressionPacketWritesThePracticeMarkerItsPlaybackValueNames)
{
    // This fixture opens no document, but the expressions have to be stored somewhere for the
    // packets to find them, so the test opens one itself and closes it at the end.
    ASSERT_TRUE(OpenFreshDocuments({kDocument}));
    struct Case {
        int16_t high;
        const char* marker;
    };
    const Case cases[] = {{17, "ECoda"}, {3, "IA=50"}, {12, nullptr}};
    uint16_t id = 1;
    for (const Case& c : cases) {
        TextExprDef definition;
        definition.auxdata1 = c.high;
        ASSERT_TRUE(definition.Save(id));
        SaveOtherString(kTextExprDefTag, id, kExprDescriptionIncident, "Coda");
        ++id;
    }
    std::vector<PLAYPACKET> packets;
    // Each packet refers to its expression by number, 1 to 3 in the order saved above, and the
    // times are 512, 1024 and 1536. The third has a packet too, so its absence from the markers is
    // due to its value.
    for (int16_t i = 0; i < 3; ++i)
        packets.push_back(Packet(512 * (i + 1), 15, {int16_t(i + 1)}));
    const std::vector<Event> events = Translate(packets);
    std::vector<std::pair<int32_t, std::string>> markers;
    for (const Event& e : events)
        if (e.bytes[0] == 0xFF && e.bytes[1] == 0x06)
            markers.emplace_back(e.time, std::string(e.bytes.begin() + 2, e.bytes.end()));
    EXPECT_EQ(markers, (std::vector<std::pair<int32_t, std::string>>{{512, "ECoda"}, {1024, "IA=50"}}))
        << "value 12 names no marker";
    CloseFreshDocuments({kDocument});
}

TEST_F(ExportPackets, NoteOnVelocitiesScaleTheBaseAndAddTheOffsetWithinOneTo127)
{
    struct Case {
        uint8_t base;
        int16_t percent;
        int16_t offset;
        uint8_t velocity;
    };
    // Worked through: 100 at 80 percent is 80, less 5 gives 75; 127 plus 20 is 147 and is held at
    // 127; 10 percent of 1 falls below 1 and is raised to it, since a velocity of 0 would mean a
    // note-off.
    const Case cases[] = {{100, 80, -5, 75}, {127, 100, 20, 127}, {1, 10, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.base));
        routes.Reset(c.base);
        const std::vector<Event> events =
            Translate({Packet(0, 0x90, {60, int16_t(c.offset & 0xFF), 0, c.percent})});
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].bytes, (std::vector<uint8_t>{0x90, 60, c.velocity}));
    }
}

TEST_F(ExportPackets, ANoteOffEndsTheHeldNoteOnItsSoundingKey)
{
    // This packet raises the route by 2 and writes no event itself, so only two events are
    // expected. The note-off still names key 60; the export has to end the 62 that is actually
    // sounding.
    PLAYPACKET transpose = Packet(0, 3, {2}, 1);
    const std::vector<Event> events =
        Translate({transpose, Packet(0, 0x90, {60, 0, 0, 100}), Packet(512, 0x80, {60})});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].bytes, (std::vector<uint8_t>{0x90, 62, 100}));
    EXPECT_EQ(events[1].time, 512);
    EXPECT_EQ(events[1].bytes, (std::vector<uint8_t>{0x80, 62, 0}));
}

TEST_F(ExportPackets, ARelativePitchWheelIsClampedToItsLargestValue)
{
    // The wheel already stands at 16000, and the packet adds 1000. The sum of 17000 is above
    // 16383, the largest 14-bit value, which is written as two bytes of 7F.
    routes.At(0).wheel = 16000;
    const std::vector<Event> events = Translate({Packet(0, 0xE0, {1000})});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].bytes, (std::vector<uint8_t>{0xE0, 0x7F, 0x7F}));
}

TEST_F(ExportPackets, ASystemExclusiveMessageInThreePiecesBecomesOneEventAtTheFirstPiece)
{
    // The pieces have three different times, so the expected 100 can only be the first one's. F0
    // opens the first piece and F7 closes the last, and both must survive the joining.
    const std::vector<Event> events = Translate({Packet(100, 0xF0, {0xF0, 0x7E, 0x7F, 0x09}, kPlayPacketFirstPiece),
                                                 Packet(110, 0xF0, {0x01, 0x02, 0x03, 0x04}, kPlayPacketMiddlePiece),
                                                 Packet(120, 0xF0, {0xF7}, kPlayPacketLastPiece)});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].time, 100);
    EXPECT_EQ(events[0].bytes.front(), 0xF0);
    EXPECT_EQ(events[0].bytes.back(), 0xF7);
}

// The sounding notes of a file as mido reads them: (absolute tick, key), in
// time order over all tracks; empty when mido cannot be run.
std::vector<std::pair<int, int>> MidoNotes(const std::string& midi)
{
    const std::string script = (std::filesystem::current_path() / "midi_export_start.py").string();
    // The stream is a temporary that closes at the end of this statement, so the script is
    // completely on disk before Python is started.
    std::ofstream(script) << R"(import sys, mido
f = mido.MidiFile(sys.argv[1])
for track in f.tracks:
    t = 0
    for m in track:
        t += m.time
        if m.type == 'note_on' and m.velocity > 0:
            print(t, m.note)
)";
    std::istringstream lines(CommandOutput("/usr/bin/python3 " + script + " '" + midi + "'"));
    std::remove(script.c_str());
    std::vector<std::pair<int, int>> notes;
    int tick = 0, key = 0;
    // Reading stops at the first thing that is not a pair of numbers. Empty output therefore gives
    // an empty list, which is why the tests check for mido before they rely on this.
    while (lines >> tick >> key)
        notes.push_back({tick, key});
    std::sort(notes.begin(), notes.end());
    return notes;
}

// Notes where the interpretation is applied: the measure playback starts
// from at that moment.
class StartRecordingPlugIn : public StvPlugIn {
public:
    bool Invoke(int16_t code, void*) override
    {
        // Other codes are accepted without being noted, so the position is taken only at the
        // moment of applying. The caller sets the field to 0 beforehand, and a 0 afterwards means
        // that code 1 never came.
        if (code == 1)
            startAtApply = PlaybackStartPosition.measure;
        return true;
    }
    int16_t startAtApply = 0;
};

// The plain and set-up exports play from the stored start when the export
// is asked to start there, to the end, whatever the start mode of the bar;
// otherwise they play the piece and the set-up export's interpretation sees
// the start at measure 1, which is put back afterwards.
TEST_F(MidiExport, ThePlainAndSetUpExportsStartAtTheStoredStartOnlyWhenAskedTo)
{
    if (!std::filesystem::exists("/usr/bin/python3") ||
        CommandOutput("/usr/bin/python3 -c 'import mido' && echo ok").empty())
        GTEST_SKIP() << "python3-mido is not installed (scripts/deps installs it)";
    // One whole note in each of three measures, so the list of notes shows directly which measure
    // the export began with.
    ImportScore({{{60, 0, 4096}, {62, 4096, 8192}, {64, 8192, 12288}}});
    StartRecordingPlugIn plugIn;
    ASSERT_TRUE(InstallInternalPlugin(kKineticaPluginKey, &plugIn));
    uint8_t block[kInterpretationSettingsBytes] = {};
    const int16_t style = kInterpretationStyleDefault;
    std::memcpy(block + kInterpretationStyleOffset, &style, sizeof style);
    SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, block,
                       kInterpretationSettingsBytes, true);
    const std::vector<std::pair<int, int>> whole = {{0, 60}, {4096, 62}, {8192, 64}};
    // Times count from where the export starts, so the note at 4096 in the piece moves to 0 and
    // the one at 8192 to 4096.
    const std::vector<std::pair<int, int>> fromSecond = {{0, 62}, {4096, 64}};
    struct Case {
        uint8_t fromStart;
        int32_t startMode;
        int32_t exportMode;
        std::vector<std::pair<int, int>> notes;
        int16_t startAtApply;
    };
    // The last column is the measure seen by the plug-in. It is 1 only for a set-up export of the
    // whole piece; the other modes leave the stored 2 in place even where they play from the
    // beginning. The format-one export plays everything even when asked to start at the stored
    // position.
    const Case cases[] = {
        {1, kPlaybackStartStored, kMidiExportWithSetup, fromSecond, 2},
        {1, kPlaybackStartCounter, kMidiExportWithSetup, fromSecond, 2},
        {1, kPlaybackStartLeftmost, kMidiExportPlain, fromSecond, 2},
        {1, kPlaybackStartStored, kMidiExportFormatOne, whole, 2},
        {0, kPlaybackStartStored, kMidiExportWithSetup, whole, 1},
        {0, kPlaybackStartStored, kMidiExportPlain, whole, 2},
        {0, kPlaybackStartCounter, kMidiExportWithSetup, whole, 1},
        {0, kPlaybackStartCounter, kMidiExportFormatOne, whole, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from start " + std::to_string(c.fromStart) + ", start mode " + std::to_string(c.startMode) +
                     ", export mode " + std::to_string(c.exportMode));
        SetPlaybackStartOption(c.fromStart);
        PlaybackStartMode = c.startMode;
        // All the start values are set anew for each case, so an export that failed to put them
        // back would be caught below without spoiling the case after it.
        PlaybackStartPosition = MeasPos(2, 0);
        PlaybackStartPass = 1;
        plugIn.startAtApply = 0;
        ASSERT_EQ(ExportMidiFile(out.c_str(), c.exportMode, nullptr, 0, 0), 0);
        EXPECT_EQ(MidoNotes(out), c.notes);
        EXPECT_EQ(plugIn.startAtApply, c.startAtApply);
        EXPECT_EQ(PlaybackStartPosition.measure, 2) << "the stored start after the export";
        EXPECT_EQ(PlaybackStartMode, c.startMode);
        EXPECT_EQ(GetPlaybackStartOption(), c.fromStart);
    }
    SetPlaybackStartOption(0);
}

// The written file, as an outside reader sees it: the staff's track opens
// with the program its instrument plays, before its first note, and the
// conductor track lasts to the end of the last measure, also when that
// measure ends in silence.
TEST_F(MidiExport, TheStaffTrackOpensWithItsProgramAndTheFileLastsToTheEndOfTheLastMeasure)
{
    if (!MidoAvailable())
        GTEST_SKIP() << "python3-mido is not installed (scripts/deps installs it)";
    ImportScore({{{60, 0, 1024}, {62, 4096, 5120}}});
    const IULIST score(kScoreIUList);
    SC_StaffPlaySpec spec;
    ASSERT_TRUE(spec.Load(score.GetInstFromSlot(1)));
    const int16_t route = spec.GetRouteId(kStaffSelectorPrimary);
    ASSERT_GE(route, 0);
    OUTPUTCHANNEL instrument;
    // Routes count from 0 and instrument records from 1, so the record that belongs to a route is
    // one higher. The same number must be used to save it.
    ASSERT_TRUE(LoadInstPlayRecord(&instrument, route + 1));
    PatchSpec violin;
    violin.Set(kPatchProgramOnly, 40, 0, 0);
    instrument.SetPatch(violin);
    ASSERT_TRUE(SaveInstPlayRecord(&instrument, route + 1));

    ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const MidoReading read = ReadWithMido(out, INT_MAX);
    ASSERT_FALSE(read.programs.empty()) << read.text;
    const MidoReading::Program& opening = read.programs.front();
    EXPECT_EQ(opening.track, 1);
    EXPECT_EQ(opening.tick, 0);
    // Instrument channels can run past 15, while a file's events have room for 0 to 15 only, so
    // the comparison uses the remainder.
    EXPECT_EQ(opening.channel, instrument.channel % 16);
    EXPECT_EQ(opening.program, 40);
    ASSERT_EQ(read.velocities.at(1).size(), 2u) << read.text;
    // Two measures of four quarters end at 8192, whereas the last note is over at 5120. The
    // difference is the silence that must not be cut off.
    EXPECT_EQ(read.trackEnds.at(0), 2 * 4 * 1024) << read.text;
}

// A score of as many measures as a score can hold exports to the end of its
// last measure, the whole piece and a region through that measure alike.
TEST_F(MidiExport, AScoreOfTheMostMeasuresExportsTheNotesOfItsLastMeasure)
{
    if (!MidoAvailable())
        GTEST_SKIP() << "python3-mido is not installed (scripts/deps installs it)";
    constexpr int32_t kMeasureTicks = 4 * 1024;
    constexpr int32_t kLastStart = (kLastMeasure - 1) * kMeasureTicks;
    // Two measures of music, the second moved to the end by the measures
    // inserted before it.
    ImportScore({{{60, 0, 1024}, {67, kMeasureTicks + 1024, kMeasureTicks + 2048}}});
    ASSERT_EQ(GetMeasureCount(), 2);
    // Adds all the measures that are still free in front of measure 2: 2 + (kLastMeasure - 2) is
    // exactly kLastMeasure. The note on the second beat of measure 2 ends up in the last measure,
    // at kLastStart + 1024.
    ASSERT_TRUE(InsertMeasures(int16_t(kLastMeasure - 2), 2, false));
    ASSERT_EQ(GetMeasureCount(), kLastMeasure);

    ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const std::vector<std::pair<int, int>> whole{{0, 60}, {kLastStart + 1024, 67}};
    EXPECT_EQ(MidoNotes(out), whole);
    const MidoReading read = ReadWithMido(out, INT_MAX);
    EXPECT_EQ(read.trackEnds.at(0), kLastMeasure * kMeasureTicks) << read.text;

    // The region covers the last two measures, and the first of them is silent. Its times count
    // from the region's start, so the note is expected at 4096 + 1024 = 5120.
    const EREGION last(kScoreIUList, 1, int16_t(kLastMeasure - 1), 0, 1, kLastMeasure, kEndOfMeasure);
    // Without this the whole-piece file would still be there, and a second export that wrote
    // nothing could be read as if it had.
    std::remove(out.c_str());
    ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, &last, 0, 0), 0);
    const std::vector<std::pair<int, int>> region{{kMeasureTicks + 1024, 67}};
    EXPECT_EQ(MidoNotes(out), region);
}

}  // namespace midi_export_test

namespace midi_export_test {

namespace {

// The text of the last message box shown, empty when none was.
std::string LastMessageText()
{
    StvMessageBoxRecord box{};
    const int count = StvMessageBoxLogCount();
    // The log counts from 0, so the latest box is at count - 1. An empty string makes the callers'
    // searches fail, and so covers a missing message as well.
    return count > 0 && StvGetMessageBoxLog(count - 1, &box) ? std::string(box.text) : std::string();
}

// Takes away what a document written without instruments lacks: the
// instrument records, the staves' play settings, the layers' settings and
// the playback companion of the score's staff list.
void ForgetInstruments()
{
    DeleteAllInstPlayRecords();
    const IULIST score(kScoreIUList);
    // The staves are found through the score's own list, which stays in place. Only what belongs
    // to their playback is deleted, so the notes remain exportable.
    for (int32_t i = 0; i < score.GetCount(); ++i)
        DeleteOtherRecords(kStaffPlaySpecTag, uint16_t(score.GetItems()[i].inst), 0, 0x7FFF);
    for (int16_t layer = 0; layer < kLayerCount; ++layer)
        DeleteOtherRecords(kLayerPrefsTag, uint16_t(layer), 0, 0x7FFF);
    DeleteInstList(kFirstReservedIUList, false);
}

}  // namespace

// A score whose staves have no instrument still exports every staff's
// notes: each staff on a channel of its own with program 0, and the
// document is left without instruments, as it was.
TEST_F(MidiExport, StavesWithoutInstrumentsPlayEachOnAChannelOfItsOwnWithProgramZero)
{
    ImportScore({{{60, 0, 1024}, {64, 1024, 2048}}, {{48, 0, 2048}}});
    ForgetInstruments();
    ASSERT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const ParsedFile file = midi_track_events::ParseFile(out);
    ASSERT_EQ(file.tracks.size(), 3u);
    std::vector<int> channels;
    for (size_t t = 1; t < 3; ++t) {
        const std::vector<Event> notes = OfKind(file.tracks[t], 0x90);
        ASSERT_FALSE(notes.empty()) << "track " << t;
        // The low four bits of the first note's status byte are the staff's channel. The assertion
        // above makes sure that there is a first note.
        channels.push_back(notes[0].bytes[0] & 0x0F);
        for (const Event& program : OfKind(file.tracks[t], 0xC0))
            EXPECT_EQ(program.bytes[1], 0);
    }
    EXPECT_NE(channels[0], channels[1]);
    // Channel 9 counted from 0 is the percussion channel of General MIDI, where the keys would
    // sound as drums, so a staff without an instrument must not be given it.
    EXPECT_NE(channels[0], 9);
    EXPECT_NE(channels[1], 9);
    EXPECT_EQ(OfKind(file.tracks[1], 0x90).size(), 2u);
    EXPECT_EQ(OfKind(file.tracks[2], 0x90).size(), 1u);
    // Covers every instrument record a document can have, counted from 1, so a record made for the
    // export under any number would be found.
    for (int32_t number = 1; number <= kInstPlayRecordCount; ++number)
        EXPECT_FALSE(InstPlayRecordExists(number)) << "instrument " << number << " left behind";
    LayerPrefs prefs;
    EXPECT_FALSE(prefs.Load(0)) << "the layer settings lent to the export are taken back";
}

// A performance without a note is no MIDI file: the export fails, says why
// and leaves no file (nor its part) behind.
TEST_F(MidiExport, AnExportThatPlaysNoNoteFailsAndSaysWhy)
{
    ImportScore({{{60, 0, 1024}}});
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        LayerPrefs silent(layer);
        // With the flag at 0 in every layer nothing plays, although the score does hold a note.
        // The export has to judge by what sounds and not by what is written.
        silent.flag = 0;
        ASSERT_TRUE(silent.Save(layer));
    }
    StvClearMessageBoxLog();
    EXPECT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), kMidiExportNoNotes);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(out + ".part"));
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    const std::string text = LastMessageText();
    // The message has to name the destination the caller gave, not the .part name.
    EXPECT_NE(text.find(out), std::string::npos) << text;
    EXPECT_NE(text.find("no note"), std::string::npos) << text;
}

// A score without a measure plays no note either, and is told so rather
// than as a performance that could not be made. A caller that tells of the
// failure itself (its own file is the one the user named) hears of it by
// the answer alone; no file is left either way.
TEST_F(MidiExport, AScoreWithoutAMeasureOrANoteIsRefusedAndACallerMayTellItItself)
{
    ASSERT_EQ(GetMeasureCount(), 0);
    // The same refusal is run twice with only the last argument changed. The returned code must be
    // equal both times; the message box appears only when the export is to tell the user itself.
    for (const bool told : {true, false}) {
        SCOPED_TRACE(told ? "told by the export" : "told by the caller");
        StvClearMessageBoxLog();
        EXPECT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0, told), kMidiExportNoNotes);
        EXPECT_FALSE(std::filesystem::exists(out));
        ASSERT_EQ(StvMessageBoxLogCount(), told ? 1 : 0);
        if (told) {
            const std::string text = LastMessageText();
            EXPECT_NE(text.find(out), std::string::npos) << text;
            EXPECT_NE(text.find("no note that plays"), std::string::npos) << text;
        }
    }
    ImportScore({{{60, 0, 1024}}});
    // The second half reaches the refusal by another way: the score now has a measure, but its
    // layers are silent, and the set-up mode is used. The caller's wish to report the failure
    // itself must hold there as well.
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        LayerPrefs silent(layer);
        silent.flag = 0;
        ASSERT_TRUE(silent.Save(layer));
    }
    StvClearMessageBoxLog();
    EXPECT_EQ(ExportMidiFile(out.c_str(), kMidiExportWithSetup, nullptr, 0, 0, false), kMidiExportNoNotes);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(out + ".part"));
}

// A destination in a folder that does not exist: the message names the
// file and the system's reason, once.
TEST_F(MidiExport, AFailedWriteNamesTheFileAndTheSystemsReason)
{
    ImportScore({{{60, 0, 1024}}});
    const std::string nowhere = path + ".missing-folder/out.mid";
    StvClearMessageBoxLog();
    // This code says that the user has already been told, so a caller that receives it need not
    // show a second message.
    EXPECT_EQ(ExportMidiFile(nowhere.c_str(), kMidiExportFormatOne, nullptr, 0, 0), kMidiExportFileReported);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    const std::string text = LastMessageText();
    EXPECT_NE(text.find(nowhere), std::string::npos) << text;
    EXPECT_NE(text.find("folder of the path does not exist"), std::string::npos) << text;
}

}  // namespace midi_export_test
