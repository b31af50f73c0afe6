// Standard MIDI files opened as scores: files written with the MIDI file
// writers into the test's working folder are imported measure by measure,
// and the measures, keys, tempo records and notes read back from the
// document.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "midi_bytes.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docfile/transport_file_writer.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/records/font_table.h"
#include "velmar/docload/document_open.h"
#include "velmar/options/curve_resolution.h"
#include "velmar/options/document_options.h"
#include "velmar/settings/derived_file_names.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/entryrec.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_file_progress.h"
#include "velmar/midifile/midi_file_writer.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/records/tempo_records.h"
#include "velmar/services/dialog_services.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/util/velmarfile.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/db/record_access_text.h"
#include "velmar/entry/region_slots.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/layout_update.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/records/eregion.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/view/bookmark.h"
#include "win32/winuser.h"

namespace midi_import_test {

namespace {

constexpr int16_t kDocument = 1;
// The product is 134217728, which fits in 32 bits, and the division cuts it to 134217. With a tick
// rate of 1000 this is 120 quarters a minute.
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

// GoogleTest finds this operator by the argument's type and prints a failed comparison as, for
// example, m2@0+2048:72 instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const ReadNote& n)
{
    return out << "m" << n.measure << "@" << n.start << "+" << n.duration << ":" << n.key;
}

class MidiImport : public midi_bytes::WorkingFileTest {
protected:
    // The base fixture comes first because it supplies the working path. The import and quantize
    // settings belong to the process, not to a document, so they are put back to their defaults
    // here, or a test would depend on the one that ran before it.
    void SetUp() override
    {
        WorkingFileTest::SetUp();
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        StvClearMessageBoxLog();
        GetMidiImportOptions() = MidiImportOptions();
        GetQuantizeSettings() = QuantizeSettings();
        LastSuggestedImportKey() = 0;
    }
    // This also runs after a failed ASSERT. The progress pointer is cleared first because a test
    // may have set it to an object on its own stack, which is gone by now.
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
        // The ASSERTs here leave just this helper, not the test that called it, so a file that
        // could not be written shows up as a recorded failure and then as an odd import result.
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenWrite), 0);
        // The count includes the conductor track, which is written even when there is no conductor
        // function; it then holds nothing but its end of track.
        ASSERT_EQ(WriteMidiHeaderChunk(file, 1, uint16_t(tracks.size() + 1), false), 0);
        int32_t length = 0;
        ASSERT_EQ(BeginMidiTrackChunk(file, &length, false), 0);
        if (conductor)
            conductor(file);
        ASSERT_EQ(WriteEndOfTrack(file, 0), 0);
        ASSERT_EQ(EndMidiTrackChunk(file, length), 0);
        for (size_t t = 0; t < tracks.size(); ++t) {
            ASSERT_EQ(BeginMidiTrackChunk(file, &length, false), 0);
            ASSERT_EQ(WriteTrackNameEvent(file, 0, t < trackNames.size() ? trackNames[t].c_str() : "Piano"), 0);
            // These events are written ahead of all the notes, and the writer never goes back in
            // time. An extra event at tick 2048 would therefore pull a note starting at tick 0 up
            // to 2048. Tests that depend on exact note starts keep their extra events at tick 0.
            if (extra)
                extra(file, t);
            // Events in time order: note offs before note ons at the same tick.
            std::multimap<std::pair<int32_t, int>, std::vector<uint8_t>> events;
            // The second half of the sort key is 0 for a note off and 1 for a note on. For a
            // repeated key, as in 40 from 0 to 341 and again from 341, the off at 341 has to end
            // the first note before the on starts the second; the other way round it would end the
            // new one.
            for (const TrackNote& n : tracks[t]) {
                events.insert({{n.on, 1}, {uint8_t(0x90 | n.channel), uint8_t(n.key), n.velocity}});
                events.insert({{n.off, 0}, {uint8_t(0x80 | n.channel), uint8_t(n.key), 0}});
            }
            // The end of track is placed at the last event's tick, so it gets delta 0. It stays 0
            // for a track without notes.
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

    // Track names in order; "Piano" for a track past the list.
    std::vector<std::string> trackNames;

    static void FourFour(VELMARFILE& file)
    {
        ASSERT_EQ(WriteTempoEvent(file, 0, kTempoRatio, 1000), 0);
        ASSERT_EQ(WriteTimeSigEvent(file, 0, 4, 2, 1024), 0);
    }

    int32_t Import()
    {
        // In these tests Read answers 1 for a file that was taken in, also when it held no music
        // or was cancelled part way, and 0 when nothing was imported.
        MidiFile midi(path.c_str());
        return midi.Read();
    }

    // Every record of the current document, as its transport file writes them.
    std::string RecordsText() const
    {
        // The text goes through a file beside the working file, which is removed again before
        // returning. Two calls can then be compared as plain strings, so a difference in any
        // record the transport file holds shows up.
        const std::string text = path + ".records.txt";
        VELMARFILE out(text.c_str());
        EXPECT_EQ(out.Open(kFileOpenWrite), 0);
        EXPECT_EQ(WriteTransportFile(out, false, false), 0);
        out.Close();
        std::ifstream in(text, std::ios::binary);
        // The parentheses around the first iterator keep this line from being read as the
        // declaration of a function named records.
        std::string records((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::remove(text.c_str());
        return records;
    }

    // The notes of layer 0 of a staff, measure by measure, tied pieces apart.
    static std::vector<ReadNote> NotesOf(int16_t staff)
    {
        // A note held over a barline gives one ReadNote for each measure it sounds in, and rests
        // give none. Measures without a frame for the staff are skipped, so an empty result can
        // mean no frame as well as no notes.
        std::vector<ReadNote> out;
        for (int16_t m = 1; m <= GetMeasureCount(); ++m) {
            TGRAF frame;
            if (!frame.LoadLayer(uint16_t(staff), uint16_t(m), 0))
                continue;
            const KeySpec key(staff, m);
            // The list is filled with 256 empty records before the conversion. The loop below goes
            // by CountRecords, which leaves the unused ones out.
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

// Cancels once the measure named by `after` is done.
class CancelAfterMeasure : public MidiImportProgress {
public:
    // The import reports the measure number as text. ShowText keeps the last one and HandlePending
    // answers nonzero once it reaches `after`. The comparison is >= so that a number that skips
    // past `after` still cancels.
    explicit CancelAfterMeasure(int after) : after(after) {}
    void ShowText(int item, const char* text) override
    {
        if (item == kImportItemMeasure)
            shown = std::atoi(text);
    }
    int HandlePending() override { return shown >= after ? 1 : 0; }

private:
    int after;
    // Starting at 0 keeps an `after` of 1 or more from cancelling before a measure has been
    // reported.
    int shown = 0;
};

// Answers the flags of the entry's first note, which is enough for entries of a single note. A
// missing frame or an entry past the end gives 0, so a check for a tie flag fails instead of
// reading outside the frame.
uint32_t NoteWordAt(int16_t staff, int16_t measure, int32_t entry)
{
    TGRAF frame;
    if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), 0) || entry >= frame.GetEntryCount())
        return 0;
    return frame.GetEntry(entry)->notes[0].noteWord;
}

int32_t CountStaves()
{
    const IULIST score(kScoreIUList);
    return score.GetCount();
}

TEST_F(MidiImport, NotesBecomeMeasuresOfEntriesOnTheTracksStaff)
{
    // The last note runs from 3072 to 6144 and crosses the barline at 4096, so it reads back as
    // 1024 in measure 1 and 2048 in measure 2.
    WriteTracks(FourFour, {{{60, 0, 1024}, {64, 1024, 2048}, {67, 2048, 3072}, {72, 3072, 4096 + 2048}}});
    EXPECT_EQ(Import(), 1);
    EXPECT_EQ(GetMeasureCount(), 2);
    EXPECT_EQ(CountStaves(), 1);
    EXPECT_EQ(NotesOf(1), (std::vector<ReadNote>{{1, 0, 1024, 60},
                                                 {1, 1024, 1024, 64},
                                                 {1, 2048, 1024, 67},
                                                 {1, 3072, 1024, 72},
                                                 {2, 0, 2048, 72}}));
}

TEST_F(MidiImport, APianoTracksKeysAreSplitBetweenItsStavesInTheirOrder)
{
    // Keys above and below the split, alternating, in chords and alone.
    WriteTracks(FourFour, {{{48, 0, 1024},
                            {72, 0, 1024},
                            {76, 1024, 2048},
                            {50, 2048, 3072},
                            {52, 3072, 4096},
                            {55, 3072, 4096},
                            {79, 3072, 4096},
                            {40, 4096, 5120},
                            {41, 5120, 6144},
                            {84, 6144, 8192}}});
    EXPECT_EQ(Import(), 1);
    ASSERT_EQ(CountStaves(), 2);
    const IULIST score(kScoreIUList);
    // The staves are looked up by their slot in the score, slot 1 being the upper one, so the test
    // does not rely on the ids the import gives out.
    const int16_t upper = score.GetInstFromSlot(1);
    const int16_t lower = score.GetInstFromSlot(2);
    // The chord at 3072 is divided: 52 goes to the lower staff, 55 and 79 to the upper. Key 84
    // starts at 6144, which is 2048 into measure 2. The notes keep their places although the other
    // staff's notes lie between them.
    EXPECT_EQ(NotesOf(upper), (std::vector<ReadNote>{{1, 0, 1024, 72},
                                                     {1, 1024, 1024, 76},
                                                     {1, 3072, 1024, 55},
                                                     {1, 3072, 1024, 79},
                                                     {2, 2048, 2048, 84}}));
    EXPECT_EQ(NotesOf(lower), (std::vector<ReadNote>{{1, 0, 1024, 48},
                                                     {1, 2048, 1024, 50},
                                                     {1, 3072, 1024, 52},
                                                     {2, 0, 1024, 40},
                                                     {2, 1024, 1024, 41}}));
}

TEST_F(MidiImport, AStaffWithoutANoteInAMeasureGetsNoFrameThereAndItsOtherMeasuresTheirNotes)
{
    // Notes in the first and fourth measures only; the piano split leaves the
    // lower staff without a note in the first and the upper one without a
    // note in the fourth.
    WriteTracks(FourFour, {{{72, 0, 1024}, {76, 1024, 2048}, {40, 3 * 4096, 3 * 4096 + 2048}}});
    ASSERT_EQ(Import(), 1);
    ASSERT_EQ(GetMeasureCount(), 4);
    ASSERT_EQ(CountStaves(), 2);
    const IULIST score(kScoreIUList);
    const int16_t upper = score.GetInstFromSlot(1);
    const int16_t lower = score.GetInstFromSlot(2);
    EXPECT_EQ(NotesOf(upper), (std::vector<ReadNote>{{1, 0, 1024, 72}, {1, 1024, 1024, 76}}));
    EXPECT_EQ(NotesOf(lower), (std::vector<ReadNote>{{4, 0, 2048, 40}}));
    // LoadLayer answers false when the staff has no frame in the measure. A frame holding just
    // rests would load and fail this check.
    for (int16_t measure = 2; measure <= 4; ++measure) {
        TGRAF frame;
        EXPECT_FALSE(frame.LoadLayer(uint16_t(upper), uint16_t(measure), 0)) << measure;
    }
    for (int16_t measure = 1; measure <= 3; ++measure) {
        TGRAF frame;
        EXPECT_FALSE(frame.LoadLayer(uint16_t(lower), uint16_t(measure), 0)) << measure;
    }
    TGRAF first;
    ASSERT_TRUE(first.LoadLayer(uint16_t(upper), 1, 0));
    EXPECT_EQ(first.GetEntryCount(), 3);  // two notes, then the rest of the measure
    TGRAF last;
    ASSERT_TRUE(last.LoadLayer(uint16_t(lower), 4, 0));
    // The half note is followed by one entry of rest that fills the measure up.
    EXPECT_EQ(last.GetEntryCount(), 2);
}

// Each staff's entries form one chain in the order of its measures, over
// measures that follow each other and over measures left without a frame
// alike: every frame's first entry links back to the last one of the
// staff's frame before, and that one on to it.
TEST_F(MidiImport, EachStaffsEntriesChainThroughItsFramesOverMeasuresWithoutOne)
{
    // Upper staff: measures 1, 2, 3 and 5; lower staff: measures 2 and 5.
    WriteTracks(FourFour, {{{72, 0, 2048},
                            {74, 2048, 4096},
                            {76, 4096, 4096 + 1024},
                            {40, 4096 + 1024, 2 * 4096},
                            {77, 2 * 4096, 3 * 4096},
                            {79, 4 * 4096, 4 * 4096 + 2048},
                            {43, 4 * 4096 + 2048, 5 * 4096}}});
    // The notes alternate so that one staff skips a measure the other one has: the lower staff has
    // nothing in 1, 3 and 4, and the upper nothing in 4. Its link from measure 3 to 5 and the
    // lower staff's from 2 to 5 are the ones that jump.
    ASSERT_EQ(Import(), 1);
    ASSERT_EQ(GetMeasureCount(), 5);
    ASSERT_EQ(CountStaves(), 2);
    const IULIST score(kScoreIUList);
    const std::vector<std::pair<int16_t, std::vector<int16_t>>> staves = {
        {score.GetInstFromSlot(1), {1, 2, 3, 5}}, {score.GetInstFromSlot(2), {2, 5}}};
    for (const auto& [staff, framed] : staves) {
        SCOPED_TRACE(staff);
        // These are the entry numbers as the frames list them, measure by measure. The walk along
        // nextEntry below must come to the same list.
        std::vector<int32_t> numbers;
        std::vector<int16_t> measures;
        for (int16_t m = 1; m <= GetMeasureCount(); ++m) {
            TGRAF frame;
            if (!frame.LoadLayer(uint16_t(staff), uint16_t(m), 0))
                continue;
            measures.push_back(m);
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
                numbers.push_back(frame.GetEntry(i)->entryNumber);
        }
        EXPECT_EQ(measures, framed);
        // Without this check the front() below would read from an empty vector.
        ASSERT_FALSE(numbers.empty());
        std::vector<int32_t> chained;
        int32_t previous = 0;
        // The walk ends at a link of 0. The size limit lets it go one entry too far at most, so a
        // chain that runs in a circle ends in a failed comparison and not in an endless loop.
        for (int32_t number = numbers.front(); number != 0 && chained.size() <= numbers.size();) {
            ENTRYREC record;
            ASSERT_TRUE(LoadEntry(number, &record)) << number;
            // The first entry has to link back to 0, which is what `previous` starts as, and each
            // later one to the entry it was reached from.
            EXPECT_EQ(record.prevEntry, previous) << number;
            chained.push_back(number);
            previous = number;
            number = record.nextEntry;
        }
        EXPECT_EQ(chained, numbers);
    }
}

// The beat grid is laid out for each staff from its own notes: a staff with
// no note in the measure, quantised before the other, leaves the other's
// triplet and its undivided beats as they are when it is quantised alone.
TEST_F(MidiImport, AStaffWithoutANoteBeforeATripletStaffLeavesItsBeatsAsTheyAreAlone)
{
    ASSERT_NE(GetQuantizeSettings().fqMode, 0) << "the beat grid quantises";
    // The keys are placeholders; the same rhythm is copied below with key 40 into measure 1 and
    // with key 76, 4096 ticks later, into measure 2. Each staff so has the figure in a measure
    // where the other is silent.
    const std::vector<TrackNote> triplet = {{0, 0, 341}, {0, 341, 683}, {0, 683, 1024}, {0, 1024, 3072}};
    std::vector<TrackNote> notes;
    for (const TrackNote& n : triplet)
        notes.push_back({40, n.on, n.off});
    for (const TrackNote& n : triplet)
        notes.push_back({76, 4096 + n.on, 4096 + n.off});
    // The piano split puts key 40 on the lower staff and key 76 on the upper.
    WriteTracks(FourFour, {notes});
    ASSERT_EQ(Import(), 1);
    ASSERT_EQ(GetMeasureCount(), 2);
    ASSERT_EQ(CountStaves(), 2);
    const IULIST score(kScoreIUList);
    const int16_t upper = score.GetInstFromSlot(1);
    const int16_t lower = score.GetInstFromSlot(2);
    const std::vector<ReadNote> lowerNotes = NotesOf(lower);
    const std::vector<ReadNote> upperNotes = NotesOf(upper);
    ASSERT_EQ(lowerNotes.size(), 4u);
    ASSERT_EQ(upperNotes.size(), 4u);
    // The two staves must agree in every start and duration. A grid carried over from the silent
    // staff would move the notes of one staff and not the other.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lowerNotes[i].measure, 1);
        EXPECT_EQ(upperNotes[i].measure, 2);
        EXPECT_EQ(lowerNotes[i].start, upperNotes[i].start);
        EXPECT_EQ(lowerNotes[i].duration, upperNotes[i].duration);
    }
    EXPECT_EQ(lowerNotes[0].start, 0);
    EXPECT_EQ(lowerNotes[3].start, 1024);
    EXPECT_EQ(lowerNotes[3].duration, 2048);
    // Three notes in the first beat, a triplet of eighths.
    EXPECT_EQ(lowerNotes[1].start, 341) << lowerNotes[1];
    // A third of a quarter is 1024 / 3 = 341.33 and two thirds are 682.67, so the triplet's notes
    // start at 341 and 683 after rounding.
    EXPECT_EQ(lowerNotes[2].start, 683) << lowerNotes[2];
    TGRAF first;
    ASSERT_TRUE(first.LoadLayer(uint16_t(lower), 1, 0));
    TGRAF second;
    ASSERT_TRUE(second.LoadLayer(uint16_t(upper), 2, 0));
    EXPECT_EQ(first.GetEntryCount(), second.GetEntryCount());
    TGRAF none;
    EXPECT_FALSE(none.LoadLayer(uint16_t(upper), 1, 0));
    EXPECT_FALSE(none.LoadLayer(uint16_t(lower), 2, 0));
}

TEST_F(MidiImport, AFileOfMetaEventsOnlyGivesNoMusic)
{
    // With no track lists the file is a header and the conductor track, holding a tempo and a time
    // signature. The import still answers 1, because such a file is not an error.
    WriteTracks(FourFour, {});
    EXPECT_EQ(Import(), 1);
    EXPECT_EQ(GetMeasureCount(), 0);
    EXPECT_EQ(CountStaves(), 0);
}

TEST_F(MidiImport, ABadHeaderImportsNothingAndSaysSo)
{
    // The file is put together from raw chunks because WriteTracks can write no header but that of
    // format 1.
    WriteAll(midi_bytes::Join({midi_bytes::Header(2, 1, 1024), midi_bytes::Chunk("MTrk", midi_bytes::EndOfTrack())}));
    EXPECT_EQ(Import(), 0);
    EXPECT_EQ(GetMeasureCount(), 0);
}

TEST_F(MidiImport, ANoteOverThreeMeasuresIsTiedThroughBothBarlines)
{
    // The note lasts from 1024 to 10240, 9216 ticks: 3072 to the first barline, 4096 for the whole
    // second measure and 2048 in the third.
    WriteTracks(FourFour, {{{60, 1024, 2 * 4096 + 2048}}});
    ASSERT_EQ(Import(), 1);
    ASSERT_EQ(GetMeasureCount(), 3);
    EXPECT_EQ(NotesOf(1), (std::vector<ReadNote>{{1, 1024, 3072, 60}, {2, 0, 4096, 60}, {3, 0, 2048, 60}}));
    TGRAF first;
    ASSERT_TRUE(first.LoadLayer(1, 1, 0));
    // The measure begins with a rest of one beat, so the note is the last entry, not entry 0.
    EXPECT_TRUE(first.GetEntry(first.GetEntryCount() - 1)->notes[0].noteWord & kCptrTiedForward);
    const uint32_t middle = NoteWordAt(1, 2, 0);
    // The middle piece is tied on both sides, while the last one is checked for the tie from
    // before.
    EXPECT_TRUE(middle & kCptrTiedForward);
    EXPECT_TRUE(middle & kCptrTiedFromBefore);
    EXPECT_TRUE(NoteWordAt(1, 3, 0) & kCptrTiedFromBefore);
}

TEST_F(MidiImport, ANoteOnJustBeforeTheBarlineStartsTheNextMeasure)
{
    // The note window is half the grid's tolerance: 64 ticks at 1024 a quarter.
    WriteTracks(FourFour, {{{60, 0, 1024}, {64, 4096 - 30, 4096 + 1024}}});
    // The second note starts 30 ticks before the barline, inside the window, so it moves to the
    // start of measure 2 and lasts 1024, from there to its end at 5120. Nothing of it may stay
    // behind in measure 1.
    ASSERT_EQ(Import(), 1);
    EXPECT_EQ(NotesOf(1), (std::vector<ReadNote>{{1, 0, 1024, 60}, {2, 0, 1024, 64}}));
}

TEST_F(MidiImport, CancelAfterTheFifthMeasureKeepsFiveMeasures)
{
    // Ten notes fill one measure apiece, so the number of notes read back equals the number of
    // measures finished.
    std::vector<TrackNote> notes;
    for (int32_t m = 0; m < 10; ++m)
        notes.push_back({60 + m, m * 4096, m * 4096 + 4096});
    WriteTracks(FourFour, {notes});
    CancelAfterMeasure cancel(5);
    SetMidiImportProgress(&cancel);
    // A cancel is not a failure: Read answers 1 and the measures done up to then stay in the
    // document.
    EXPECT_EQ(Import(), 1);
    EXPECT_EQ(GetMeasureCount(), 5);
    EXPECT_EQ(NotesOf(1).size(), 5u);
}

TEST_F(MidiImport, ATimeSignatureOfTheFirstTrackGivesTheMeasuresBeats)
{
    struct Case {
        uint8_t numerator;
        uint8_t power;
        int16_t beats;
        int16_t beat;
    };
    // Numerators of 3, 6 and 12 over eighths or sixteenths are read as groups of three. 6/8 gives
    // 2 beats of 3 * 512 = 1536, 12/16 gives 4 of 3 * 256 = 768, and 3/8 a single beat of 1536.
    // 3/4 stays at three quarters.
    const Case cases[] = {{6, 3, 2, 1536}, {12, 4, 4, 768}, {3, 3, 1, 1536}, {3, 2, 3, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.numerator));
        // A fresh document for each case keeps the measure the case before left behind from being
        // read as this one's.
        CloseFreshDocuments({kDocument});
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        WriteTracks(
            [&](VELMARFILE& file) { ASSERT_EQ(WriteTimeSigEvent(file, 0, c.numerator, c.power, 4096 >> c.power), 0); },
            {{{60, 0, 512}}});
        ASSERT_EQ(Import(), 1);
        const TIMESIG timeSig(int16_t(1));
        EXPECT_EQ(timeSig.beats, c.beats);
        EXPECT_EQ(timeSig.beatDuration, c.beat);
    }
}

TEST_F(MidiImport, ATimeSignatureOfALaterTrackIsNotRead)
{
    // The conductor track is there but empty, and the 3/4 stands in the second track. The first
    // measure must keep its default of four quarters.
    WriteTracks(nullptr, {{{60, 0, 512}}},
                [](VELMARFILE& file, size_t) { ASSERT_EQ(WriteTimeSigEvent(file, 0, 3, 2, 1024), 0); });
    ASSERT_EQ(Import(), 1);
    const TIMESIG timeSig(int16_t(1));
    EXPECT_EQ(timeSig.beats, 4);
    EXPECT_EQ(timeSig.beatDuration, 1024);
}

TEST_F(MidiImport, ASignatureOfNoBeatsKeepsTheOneBeforeAndTheImportEnds)
{
    WriteTracks(
        [](VELMARFILE& file) {
            // This is a time signature event with the numerator 0, over quarters. It is handed
            // over as raw bytes. A measure of no beats would have no length and the import could
            // not move on through the notes, so the event must have no effect.
            const uint8_t none[] = {0xFF, 0x58, 0x04, 0x00, 0x02, 0x18, 0x08};
            ASSERT_EQ(WriteMidiEvent(file, 0, 7, none, true), 0);
        },
        {{{60, 0, 1024}, {62, 4096, 5120}}});
    ASSERT_EQ(Import(), 1);
    // With four quarters kept, the note at tick 4096 starts the second measure, so there are two.
    EXPECT_EQ(GetMeasureCount(), 2);
    const TIMESIG timeSig(int16_t(1));
    EXPECT_EQ(timeSig.beats, 4);
}

TEST_F(MidiImport, TempoEventsBecomeTempoRecordsAndALaterTracksEarlierOneIsSkipped)
{
    WriteTracks(
        [](VELMARFILE& file) {
            // The tempos at 0 and 2048 are stored. The one in the second track comes at 1024,
            // behind the 2048 already recorded, and is left out, so two records remain. The eldur
            // of a record is its position in the measure.
            ASSERT_EQ(WriteTempoEvent(file, 0, kTempoRatio, 1000), 0);
            ASSERT_EQ(WriteTempoEvent(file, 2048, kTempoRatio / 2, 1000), 0);
            // A set-tempo of 0 microseconds would divide by zero: it is skipped.
            const uint8_t zero[] = {0xFF, 0x51, 0x03, 0x00, 0x00, 0x00};
            ASSERT_EQ(WriteMidiEvent(file, 3072, 6, zero, true), 0);
        },
        {{{60, 0, 4096}}}, [](VELMARFILE& file, size_t) { ASSERT_EQ(WriteTempoEvent(file, 1024, kTempoRatio, 1000), 0); });
    ASSERT_EQ(Import(), 1);
    ASSERT_EQ(TempoDef::Count(1), 2);
    EXPECT_EQ(TempoDef(1, 0).eldur, 0);
    EXPECT_EQ(TempoDef(1, 1).eldur, 2048);
}

TEST_F(MidiImport, FiveHundredThousandMicrosecondsAtAThousandTicksAreRatio134218)
{
    ASSERT_EQ(StvMidiBinding::StvResoMIDI(), 1000u);
    // No import has run here, so measure 1 is saved first to give the tempo records a measure to
    // belong to.
    MSPEC spec;
    spec.ResetToDefaults();
    ASSERT_TRUE(spec.SaveAsMeasure(1));
    // 1024 VDU in half a second at 1000 ticks a second is 1024 * 65536 / 500 = 134217.728, here
    // rounded to 134218; kTempoRatio cuts the same number to 134217. The call with 0 microseconds
    // must add no record.
    AddImportTempo(512, 500000, 1);
    AddImportTempo(1024, 0, 1);
    ASSERT_EQ(TempoDef::Count(1), 1);
    const TempoDef record(1, 0);
    EXPECT_EQ(record.eldur, 512);
    EXPECT_EQ(record.ratio, 134218);
    EXPECT_EQ(record.tickRate, 1000);
}

TEST_F(MidiImport, TheKeyAnalysisChoosesTheMajorKeyThatFitsTheNotes)
{
    // The array holds one weight per pitch class, counted from C as 0. The classes 2, 4, 6, 7, 9,
    // 11 and 1 are the scale of D major, and a key is answered by its number of sharps, here 2.
    int32_t dMajor[12] = {};
    for (int pc : {2, 4, 6, 7, 9, 11, 1})
        dMajor[pc] = 3;
    EXPECT_EQ(AnalyseKey(0, dMajor, true), 2);
    int32_t cMajor[12] = {};
    for (int pc : {0, 2, 4, 5, 7, 9, 11})
        cMajor[pc] = 2;
    // The first argument is the key and the count is the number of classes sounding outside it,
    // not the sum of their weights: F and C have weight 2 each and count as 2 together.
    EXPECT_EQ(CountOutOfKeyClasses(0, cMajor), 0);
    EXPECT_EQ(CountOutOfKeyClasses(2, cMajor), 2) << "F and C lie outside D major";
    EXPECT_EQ(AnalyseKey(0, cMajor, false), 0) << "a key that fits is kept";
    int32_t silent[12] = {};
    EXPECT_EQ(AnalyseKey(2, silent, false), 2) << "no note sounding keeps the key";
}

TEST_F(MidiImport, AnAnalysedKeyChangesOnlyAfterTwoMeasuresSuggestIt)
{
    GetMidiImportOptions().keyMode = kMidiKeyAnalysed;
    std::vector<TrackNote> notes;
    const int cScale[] = {60, 62, 64, 65, 67, 69, 71, 72};
    const int dScale[] = {62, 64, 66, 67, 69, 71, 73, 74};
    // Eight notes of 512 ticks fill a measure. The first four measures run up the C major scale
    // and the last four up that of D major, so just F sharp and C sharp tell the keys apart.
    for (int32_t m = 0; m < 8; ++m)
        for (int32_t k = 0; k < 8; ++k)
            notes.push_back({m < 4 ? cScale[k] : dScale[k], m * 4096 + k * 512, m * 4096 + k * 512 + 512});
    WriteTracks(FourFour, {notes});
    ASSERT_EQ(Import(), 1);
    std::vector<int16_t> keys;
    for (int16_t m = 1; m <= 8; ++m) {
        MSPEC spec;
        spec.Load(m);
        keys.push_back(spec.record.key);
    }
    // Each measure's window holds it and the two after it: measure 4's window
    // (4 to 6) first suggests D major and measure 5's does again, so the key
    // changes at measure 5, where the D major notes begin.
    EXPECT_EQ(keys, (std::vector<int16_t>{0, 0, 0, 0, 2, 2, 2, 2}));
}

TEST_F(MidiImport, AMarkerBecomesABookmarkOfItsMeasureWithAtMost47Characters)
{
    // The name is cut from 60 characters to 47. Tick 4196 lies 100 ticks into the second measure,
    // and the bookmark keeps the measure, 2.
    const std::string text(60, 'm');
    WriteTracks(
        [&](VELMARFILE& file) {
            FourFour(file);
            ASSERT_EQ(WriteMarkerEvent(file, 4096 + 100, text.c_str()), 0);
        },
        {{{60, 0, 8192}}});
    ASSERT_EQ(Import(), 1);
    Bookmark mark;
    ASSERT_TRUE(mark.Load(1));
    EXPECT_EQ(std::string(mark.name), std::string(47, 'm'));
    EXPECT_EQ(mark.position1, 2);
    EXPECT_EQ(mark.kind, 1);
    EXPECT_EQ(mark.zoom, 100);
}

TEST_F(MidiImport, LyricSyllablesJoinTheTracksTextWithAHyphenWhereAWordGoesOn)
{
    WriteTracks(FourFour, {{{60, 0, 1024}, {62, 1024, 2048}}}, [](VELMARFILE& file, size_t) {
        // "Hel" has no space at its end, so the next syllable belongs to the same word and a
        // hyphen is put between them. The space after "lo" closes the word and stays in the text.
        ASSERT_EQ(WriteLyricEvent(file, 0, "Hel"), 0);
        ASSERT_EQ(WriteLyricEvent(file, 1024, "lo "), 0);
    });
    ASSERT_EQ(Import(), 1);
    const char* text = GetTextData(2001, 1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), "Hel-lo ");
}

TEST_F(MidiImport, WithLyricsFromRecordsASyllableHangsOnceOnTheChordItsNotesMake)
{
    // Both settings are run with the same file, so the assignment can be put down to
    // lyricsFromRecords alone. The settings are reset in each round, after a fresh document has
    // been opened.
    for (const bool fromRecords : {false, true}) {
        CloseFreshDocuments({kDocument});
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        GetQuantizeSettings() = QuantizeSettings();
        GetQuantizeSettings().lyricsFromRecords = fromRecords;
        // The extra events come before the notes: one lyric at tick 0 keeps
        // the track in time order.
        WriteTracks(FourFour, {{{60, 0, 1024}, {64, 0, 1024}, {62, 1024, 2048}}},
                    [](VELMARFILE& file, size_t) { ASSERT_EQ(WriteLyricEvent(file, 0, "Sing"), 0); });
        ASSERT_EQ(Import(), 1);
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayer(1, 1, 0));
        ASSERT_GE(frame.GetEntryCount(), 2);
        // The notes 60 and 64 start and end together and become one entry. Without this check a
        // pair of single notes could pass for the chord.
        ASSERT_EQ(frame.GetEntry(0)->noteCount, 2) << "the chord";
        for (int32_t i = 0; i < 2; ++i) {
            const TENTRY& e = *frame.GetEntry(i);
            LyricAssign assign;
            int16_t count = 0;
            const bool loaded = LoadLyricAssign(&assign, 1108, e.entryNumber, 0, &count);
            // The syllable belongs to the entry at tick 0 and just when the setting is on. Entry
            // 1, the note 62, must stay without one in both rounds.
            EXPECT_EQ(loaded, fromRecords && i == 0) << "entry " << i << " from records " << fromRecords;
            if (loaded) {
                EXPECT_EQ(count, 1) << "one assignment for the chord's notes";
                EXPECT_EQ(assign.TextNumber(), 1);
                EXPECT_EQ(assign.syll, 1);
                EXPECT_EQ(assign.horzOff, 0);
            }
        }
    }
}

TEST_F(MidiImport, ControllerDataBecomesMidiExpressionsOfTheTracksStaff)
{
    WriteTracks(FourFour, {{{60, 0, 4096}}}, [](VELMARFILE& file, size_t) {
        ASSERT_EQ(WriteChannelEvent(file, 0, 2, 0xC0, 5, 0), 0);  // went into the instrument
        ASSERT_EQ(WriteChannelEvent(file, 1024, 3, 0xB0, 7, 100), 0);
        ASSERT_EQ(WriteChannelEvent(file, 2048, 3, 0xE0, 0x00, 0x50), 0);
    });
    ASSERT_EQ(Import(), 1);
    // The records are read by index until none is left, so an extra one would show in the
    // comparison as well. The program change at tick 0 is absent from the expected list; the
    // volume controller and the pitch bend keep their time, status and both data bytes.
    std::vector<std::vector<int32_t>> stored;
    MidiEventRecord record;
    for (int16_t i = 0; LoadMidiExpression(&record, 1, 1, i); ++i)
        stored.push_back({record.time, record.status, record.data1, record.data2});
    EXPECT_EQ(stored, (std::vector<std::vector<int32_t>>{{1024, 0xB0, 7, 100}, {2048, 0xE0, 0x00, 0x50}}));
}

TEST_F(MidiImport, ARegionImportMakesNoMeasureAndNoStaff)
{
    WriteTracks(FourFour, {{{60, 0, 4096}, {62, 4096, 8192}}});
    ASSERT_EQ(Import(), 1);
    ASSERT_EQ(GetMeasureCount(), 2);
    ASSERT_EQ(CountStaves(), 1);
    // Another file, longer than the score, into the first measure's region.
    const std::string clip = path + ".clip.mid";
    // WriteTracks writes to `path`, so the member is pointed at the clip for the call and then put
    // back; the fixture goes on using it as the working file.
    const std::string kept = path;
    path = clip;
    WriteTracks(FourFour, {{{67, 0, 1024}, {69, 1024, 2048}, {71, 3 * 4096, 4 * 4096}}});
    path = kept;
    // The region covers the first staff from the start of measure 1 to position 4096 in the same
    // measure. The clip's last note lies at 3 * 4096, far outside, and may not make the score
    // longer.
    EREGION region(kScoreIUList, 1, 1, 0, 1, 1, 4096);
    ClipMidiFile midi(clip.c_str(), region, false, false);
    EXPECT_EQ(midi.Read(), 1);
    std::remove(clip.c_str());
    EXPECT_EQ(GetMeasureCount(), 2);
    EXPECT_EQ(CountStaves(), 1);
    const std::vector<ReadNote> notes = NotesOf(1);
    // Measure 2 lies outside the region, so notes may follow the two that are checked, and the
    // size is just a lower bound.
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[0], (ReadNote{1, 0, 1024, 67}));
    EXPECT_EQ(notes[1], (ReadNote{1, 1024, 1024, 69}));
}

// The MIDI data options asked before a region import: Cancel imports
// nothing; OK imports with the dialog's tempo and controller-data boxes.
TEST_F(MidiImport, AnAskedRegionImportShowsTheMidiDataOptionsFirstAndItsCancelImportsNothing)
{
    WriteTracks(FourFour, {{{60, 0, 4096}}});
    ASSERT_EQ(Import(), 1);
    const std::string clip = path + ".asked.mid";
    const std::string kept = path;
    path = clip;
    WriteTracks(FourFour, {{{67, 0, 1024}}});
    path = kept;
    static int asked = 0;
    static bool answer = false;
    // A copy of the present services is changed in one entry, so the others keep working. The
    // object is local to the test and has to be taken out again by SetDialogServices(nullptr)
    // before it goes away.
    DialogServices services = GetDialogServices();
    services.runMidiDataOptionsDialog = [](HWND) {
        ++asked;
        return answer;
    };
    SetDialogServices(&services);
    const EREGION region(kScoreIUList, 1, 1, 0, 1, 1, 4096);
    // The Cancel round runs first, while the score still holds the note 60 of the first import. If
    // OK came first, key 67 would be there already and the Cancel round could not show that
    // nothing was imported.
    for (const bool ok : {false, true}) {
        asked = 0;
        answer = ok;
        // These two fields stand for the dialog's boxes: tempo off and controller data on. After
        // OK they must have reached importTempo and importControllerData.
        GetMidiImportOptions().tdialCap = 0;
        GetMidiImportOptions().mexprCap = 1;
        ClipMidiFile midi(clip.c_str(), region, false, true);
        EXPECT_EQ(midi.Read(), ok ? 1 : 0);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(GetMidiImportOptions().importMarkers) << "restored either way";
        const std::vector<ReadNote> notes = NotesOf(1);
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes[0].key, ok ? 67 : 60);
        if (ok) {
            EXPECT_FALSE(GetMidiImportOptions().importTempo);
            EXPECT_TRUE(GetMidiImportOptions().importControllerData);
        }
    }
    SetDialogServices(nullptr);
    // Not asked, the dialog stays shut.
    asked = 0;
    ClipMidiFile quiet(clip.c_str(), region, false, false);
    EXPECT_EQ(quiet.Read(), 1);
    EXPECT_EQ(asked, 0);
    std::remove(clip.c_str());
}

// A document's records do not depend on what the process drew before: of
// two identical imports, laid out one after the other, the first gains no
// font the second does not (drawing its clefs once defined the program's
// music font in whichever document first missed its annotation).
TEST_F(MidiImport, TwoIdenticalImportsLaidOutOneAfterTheOtherHoldTheSameRecords)
{
    GetFontAnnotations().SetCount(0);  // as a fresh process finds the list
    WriteTracks(FourFour, {{{60, 0, 4096}, {62, 4096, 8192}}});
    const auto importedRecords = [&]() {
        EXPECT_EQ(Import(), 1);
        return RecordsText();
    };
    // The number of font definitions is taken before the first import and again in the fresh
    // document that follows. If the two documents differed from the start, the comparison at the
    // end would mean nothing.
    const int32_t fontsBefore = CountFontDefinitions();
    const std::string first = importedRecords();
    ASSERT_GT(GetFontAnnotations().GetCount(), 0);  // the clefs were drawn
    CloseFreshDocuments({kDocument});
    ASSERT_TRUE(OpenFreshDocuments({kDocument}));
    EXPECT_EQ(CountFontDefinitions(), fontsBefore);
    const std::string second = importedRecords();
    // This makes sure the text holds font definitions at all, since two texts without any would be
    // equal for the wrong reason.
    ASSERT_NE(first.find("^FN("), std::string::npos);
    EXPECT_EQ(first, second);
    // The list belongs to the process, so it is emptied again for the tests that follow.
    GetFontAnnotations().SetCount(0);
}

TEST_F(MidiImport, AProgramChangeAtTheStartGivesTheNewInstrumentItsChannelAndPatch)
{
    for (const bool byPatch : {false, true}) {
        CloseFreshDocuments({kDocument});
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        GetMidiImportOptions().nameInstrumentsByPatch = byPatch;
        // Channels are counted from 0: the note has channel 2 and the program change the status
        // 0xC2, so both concern the same channel. The program change stands at tick 0, no later
        // than the first note.
        WriteTracks(FourFour, {{{40, 0, 4096, 64, 2}}}, [](VELMARFILE& file, size_t) {
            ASSERT_EQ(WriteChannelEvent(file, 0, 2, 0xC2, 32, 0), 0);
        });
        ASSERT_EQ(Import(), 1);
        InstPlayRecordExt instrument;
        ASSERT_TRUE(instrument.Load(1));
        EXPECT_EQ(instrument.record.channel, 2);
        EXPECT_EQ(instrument.record.patch.GetProgram(), 32) << "the program change at tick 0";
        if (byPatch) {
            EXPECT_STRNE(instrument.name, "") << "named after the patch";
        }
    }
}

TEST_F(MidiImport, AStaffMadeByTheImportPlaysOnEveryLayer)
{
    WriteTracks(FourFour, {{{60, 0, 1024}}});
    ASSERT_EQ(Import(), 1);
    const IULIST score(kScoreIUList);
    SC_StaffPlaySpec spec;
    ASSERT_TRUE(spec.Load(score.GetInstFromSlot(1)));
    // Play has to be on and solo off for each selector, so no layer of the new staff starts out
    // silent or hides the other staves.
    for (int16_t selector = 0; selector < kStaffSelectorCount; ++selector) {
        EXPECT_TRUE(spec.GetPlay(selector)) << "selector " << selector;
        EXPECT_FALSE(spec.GetSolo(selector)) << "selector " << selector;
    }
}

TEST_F(MidiImport, AForcedTempoImportReplacesTheDocumentsInstrumentsOnlyWhenItCreatesInstruments)
{
    struct Case {
        bool force;
        bool create;
        bool oldKept;
    };
    // The old instrument goes in just one of the three cases, when both options are on. Either one
    // alone must leave it in place.
    for (const Case c : {Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
        CloseFreshDocuments({kDocument});
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        // The fixture resets the options once per test, so each case starts them afresh, or the
        // last case's settings would still be on.
        GetMidiImportOptions() = MidiImportOptions();
        GetMidiImportOptions().forceTempoImport = c.force;
        GetMidiImportOptions().createInstruments = c.create;
        // Tempo import is switched off in all three cases, so a tempo record in a forced round can
        // come from forceTempoImport alone.
        GetMidiImportOptions().importTempo = false;
        InstPlayRecordExt old;
        old.SetName("Old Horn");
        old.record.channel = 9;
        ASSERT_TRUE(old.Save(40));
        WriteTracks(FourFour, {{{60, 0, 1024}}});
        ASSERT_EQ(Import(), 1);
        EXPECT_EQ(InstPlayRecordExists(40), c.oldKept) << "force " << c.force << " create " << c.create;
        if (c.force) {
            EXPECT_GT(TempoDef::Count(1), 0) << "the tempo is read whatever importTempo says";
        }
    }
}

TEST(MiBACParts, TrackNamesNameThePartsInAnyCase)
{
    // An unknown name, an empty one and a null pointer all answer -1, so a track without a name
    // needs no check by the caller.
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"Piano", kMiBACPiano}, {"BASS", kMiBACBass}, {"drums", kMiBACDrums}, {"Strings", -1}, {"", -1}, {nullptr, -1}};
    for (const auto& [name, part] : cases)
        EXPECT_EQ(MiBACMidiFile::PartOfName(name), part) << (name ? name : "(none)");
}

// Any name will do for the import's undoable step.
constexpr int32_t kImportUndoText = 0;

// The partner's piano, bass, drums and an unnamed part into the first two
// measures of a score with one staff.
class PartnerImport : public MidiImport {
protected:
    void SetUp() override
    {
        // The score itself is made by the plain import before the track names are set, so its one
        // track gets the default name. The names then apply to the partner's file, which is
        // written beside the score's by pointing `path` at it for a moment.
        MidiImport::SetUp();
        WriteTracks(FourFour, {{{72, 0, 4096}, {74, 4096, 8192}}});
        ASSERT_EQ(Import(), 1);
        ASSERT_EQ(CountStaves(), 1);
        partnerPath = path + ".partner.mid";
        const std::string kept = path;
        path = partnerPath;
        trackNames = {"Piano", "Bass", "Drums", "Strings"};
        WriteTracks(FourFour, {{{60, 0, 2048}, {64, 2048, 4096}},
                               {{36, 0, 4096}, {43, 4096, 8192}},
                               {{35, 0, 1024, 100, 9}},
                               {{79, 0, 8192}}});
        path = kept;
    }
    void TearDown() override
    {
        std::remove(partnerPath.c_str());
        MidiImport::TearDown();
    }
    int32_t ImportPartner(bool createStaves, const MiBACPart parts[kMiBACPartCount])
    {
        // The region runs from the start of measure 1 to position 4096 of measure 2 on the first
        // staff. With four quarters to a measure these are the two full measures of the score.
        const EREGION region(kScoreIUList, 1, 1, 0, 1, 2, 4096);
        MiBACMidiFile midi(partnerPath.c_str(), region, createStaves, parts);
        return midi.Read();
    }
    // Answers the staff ids from top to bottom and appends each one's separ to `positions`. The
    // caller passes an empty vector, since nothing is cleared here.
    static std::vector<int16_t> ScoreStaves(std::vector<int32_t>* positions)
    {
        std::vector<int16_t> staves;
        const IULIST score(kScoreIUList);
        for (int16_t slot = 1; slot <= score.CountSlots(); ++slot) {
            INSTUSED record;
            staves.push_back(score.GetInstFromSlot(slot, kAnySlotKind, &record));
            positions->push_back(record.separ);
        }
        return staves;
    }
    static std::vector<int16_t> StylesOf(int16_t staff)
    {
        std::vector<int16_t> styles;
        StaffStyleAssignList list(staff);
        for (int32_t i = 0; i < list.GetCount(); ++i)
            styles.push_back(list.GetItems()[i].styleId);
        return styles;
    }
    static int32_t CountStyles()
    {
        int32_t count = 0;
        // The id starts at 0 and NextStaffStyleId moves it on to the next style until there is
        // none.
        for (uint16_t id = 0; NextStaffStyleId(&id);)
            ++count;
        return count;
    }

    std::string partnerPath;
};

TEST_F(PartnerImport, ThePartsThatAreSetGetStavesBelowTheScoreWithTheirNotes)
{
    const QuantizeSettings before = GetQuantizeSettings();
    const MidiImportOptions options = GetMidiImportOptions();
    // The parts stand in the order piano, bass, drums, and each gives a staff and what to put on
    // it. The staff is 0 here because createStaves makes new ones. Drums are left out, and the
    // "Strings" track has no part to go to.
    const MiBACPart parts[kMiBACPartCount] = {{0, kMiBACPartNotes}, {0, kMiBACPartSlashes}, {0, kMiBACPartLeftOut}};
    EXPECT_EQ(ImportPartner(true, parts), 1);

    std::vector<int32_t> positions;
    const std::vector<int16_t> staves = ScoreStaves(&positions);
    ASSERT_EQ(staves.size(), 3u) << "the score's staff, the piano and the bass; no drums, no unnamed part";
    // Each new staff lies 240 below the one above it, counted from the score's staff at 0.
    EXPECT_EQ(positions, (std::vector<int32_t>{0, -240, -480}));
    EXPECT_EQ(GetMeasureCount(), 2) << "a region import makes no measure";
    const int16_t piano = staves[1];
    const int16_t bass = staves[2];
    EXPECT_EQ(NotesOf(piano), (std::vector<ReadNote>{{1, 0, 2048, 60}, {1, 2048, 2048, 64}}));
    // The first note is the one checked for the bass, so a lower bound on the size is enough to
    // make the index valid.
    ASSERT_GE(NotesOf(bass).size(), 2u);
    EXPECT_EQ(NotesOf(bass)[0].key, 36);
    StaffRecord bassRecord;
    ASSERT_TRUE(bassRecord.Load(bass));
    EXPECT_EQ(uint16_t(bassRecord.transposition), kMiBACBassTransposition) << "the bass sounds an octave lower";
    // The bass shows slashes over the partner region; the style is the
    // one made by the import, named by its string.
    const std::vector<int16_t> styles = StylesOf(bass);
    ASSERT_EQ(styles.size(), 1u);
    StaffStyleRecord slash;
    ASSERT_TRUE(slash.Load(uint16_t(styles[0])));
    char name[kStaffStyleNameBytes + 1] = {};
    slash.GetStyleName(name, sizeof name);
    EXPECT_STREQ(name, "Slash Notation");
    EXPECT_TRUE(StylesOf(piano).empty());
    // Piano and bass play on channels of their own, not the drums'.
    SC_StaffPlaySpec pianoSpec;
    SC_StaffPlaySpec bassSpec;
    ASSERT_TRUE(pianoSpec.Load(piano));
    ASSERT_TRUE(bassSpec.Load(bass));
    OUTPUTCHANNEL pianoChannel;
    OUTPUTCHANNEL bassChannel;
    // The route id is counted from 0 and the instrument records from 1, hence the + 1.
    ASSERT_TRUE(LoadInstPlayRecord(&pianoChannel, pianoSpec.GetRouteId(0) + 1));
    ASSERT_TRUE(LoadInstPlayRecord(&bassChannel, bassSpec.GetRouteId(0) + 1));
    // Channels count from 0 here, so 9 is the channel General MIDI keeps for drums.
    EXPECT_NE(pianoChannel.channel, 9);
    EXPECT_NE(bassChannel.channel, 9);
    EXPECT_NE(pianoChannel.channel, bassChannel.channel);
    // The partner's presets were for this run only.
    EXPECT_EQ(GetQuantizeSettings().resolution, before.resolution);
    EXPECT_EQ(GetQuantizeSettings().fqMode, before.fqMode);
    EXPECT_EQ(GetMidiImportOptions().keyMode, options.keyMode);
    EXPECT_EQ(GetMidiImportOptions().importMarkers, options.importMarkers);
}

// The program imports the partner's data in one undoable step; undoing it
// gives back the score as it was, with or without staves of its own.
TEST_F(PartnerImport, UndoingTheImportGivesBackTheScoresRecords)
{
    // The recording state belongs to the process and is put back at the end, so that later tests
    // run under the state they expect.
    const int32_t savedRecording = UndoRecordingState;
    UndoRecordingState = kUndoRecordingOn;
    const MiBACPart parts[kMiBACPartCount] = {{1, kMiBACPartNotes}, {1, kMiBACPartSlashes}, {0, kMiBACPartNotes}};
    // Both rounds use the same document. This works because the first round must end with the
    // records it began with, so the second starts from the same score.
    for (const bool createStaves : {false, true}) {
        const std::string before = RecordsText();
        // The pair of calls gathers all of the import's changes into one step, which a single
        // UndoLastTransaction then takes back.
        StartUndoEdit(kImportUndoText, 0, 0, nullptr, 0, nullptr);
        EXPECT_EQ(ImportPartner(createStaves, parts), 1);
        EndUndoEdit(0, 0);
        // The import must have changed something, or finding the old records after the undo would
        // prove nothing.
        EXPECT_NE(RecordsText(), before) << "staves " << createStaves;
        EXPECT_TRUE(UndoLastTransaction());
        EXPECT_EQ(RecordsText(), before) << "staves " << createStaves;
    }
    UndoRecordingState = savedRecording;
}

// The same for MIDI data a plug-in hands to a region of the score.
TEST_F(PartnerImport, UndoingARegionImportGivesBackTheScoresRecords)
{
    const int32_t savedRecording = UndoRecordingState;
    UndoRecordingState = kUndoRecordingOn;
    for (const bool split : {false, true}) {
        const std::string before = RecordsText();
        const EREGION region(kScoreIUList, 1, 1, 0, 1, 2, 4096);
        ClipMidiFile midi(partnerPath.c_str(), region, split, false);
        // The file is opened here before Read and closed after it, while the other tests leave the
        // opening to Read. Both ways have to work.
        ASSERT_EQ(midi.Open(kFileOpenRead), 0);
        StartUndoEdit(kImportUndoText, 0, 0, nullptr, 0, nullptr);
        EXPECT_EQ(midi.Read(), 1);
        EndUndoEdit(0, 0);
        midi.Close();
        EXPECT_NE(RecordsText(), before) << "split " << split;
        EXPECT_TRUE(UndoLastTransaction());
        EXPECT_EQ(RecordsText(), before) << "split " << split;
    }
    UndoRecordingState = savedRecording;
}

TEST_F(PartnerImport, WithoutNewStavesThePartnersOwnStaffTakesThePartAndAnEqualStyleIsReused)
{
    // The slash style is made before the import. The style count taken after it must then stay the
    // same, and the staff must point at this very id.
    const uint16_t existing = MiBACMidiFile::FindOrCreateSlashStyle();
    ASSERT_NE(existing, 0);
    const int32_t styles = CountStyles();
    const MiBACPart parts[kMiBACPartCount] = {{1, kMiBACPartSlashes}, {0, kMiBACPartLeftOut}, {0, kMiBACPartLeftOut}};
    EXPECT_EQ(ImportPartner(false, parts), 1);
    std::vector<int32_t> positions;
    EXPECT_EQ(ScoreStaves(&positions), (std::vector<int16_t>{1}));
    EXPECT_EQ(CountStyles(), styles) << "the slash style there is taken";
    EXPECT_EQ(StylesOf(1), (std::vector<int16_t>{int16_t(existing)}));
    const std::vector<ReadNote> notes = NotesOf(1);
    // The region covers both measures, and the piano part has notes in the first alone, so just
    // the first two notes are checked.
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[0], (ReadNote{1, 0, 2048, 60})) << "the piano's notes replace the score's first measure";
    EXPECT_EQ(notes[1], (ReadNote{1, 2048, 2048, 64}));
}

// A score of two staves over several systems, the second staff silent until
// the last measure, and the partner's data for its first two measures,
// imported as the program imports it: one undoable step, recorded, with
// the staves that gain music brought back to their systems.
class PartnerImportOverSystems : public MidiImport {
protected:
    // 24 measures of four quarters take more than one system, which SetUp checks before it goes
    // on.
    static constexpr int32_t kMeasures = 24;

    void SetUp() override
    {
        MidiImport::SetUp();
        std::vector<TrackNote> melody;
        for (int32_t m = 0; m < kMeasures; ++m)
            for (int32_t beat = 0; beat < 4; ++beat)
                melody.push_back({72 + beat, m * 4096 + beat * 1024, m * 4096 + (beat + 1) * 1024});
        trackNames = {"Flute", "Oboe"};
        // The second staff has a single note, in the last measure. In the systems before that one
        // it has nothing to show, which is the case these tests are about.
        WriteTracks(FourFour, {melody, {{64, (kMeasures - 1) * 4096, kMeasures * 4096}}});
        ASSERT_EQ(Import(), 1);
        ASSERT_EQ(GetMeasureCount(), kMeasures);
        ASSERT_EQ(CountStaves(), 2);
        ASSERT_TRUE(SystemSpecExists(2)) << "the score needs systems the second staff is silent in";
        partnerPath = path + ".partner.mid";
        const std::string kept = path;
        path = partnerPath;
        trackNames = {"Piano", "Bass", "Drums"};
        WriteTracks(FourFour, {{{60, 0, 2048}, {64, 2048, 4096}}, {{36, 0, 4096}, {43, 4096, 8192}}, {{35, 0, 1024, 100, 9}}});
        path = kept;
        // Recording is switched on after the score has been imported, so the undo steps start with
        // the partner's import.
        savedRecording = UndoRecordingState;
        UndoRecordingState = kUndoRecordingOn;
    }
    void TearDown() override
    {
        UndoRecordingState = savedRecording;
        std::remove(partnerPath.c_str());
        MidiImport::TearDown();
    }
    int32_t ImportPartner(bool createStaves, const MiBACPart parts[kMiBACPartCount])
    {
        const EREGION region(kScoreIUList, 1, 1, 0, 1, 2, 4096);
        MiBACMidiFile midi(partnerPath.c_str(), region, createStaves, parts);
        // Unlike the partner import of the other fixture, this one brackets the import itself, so
        // a caller must not open an undo step around it.
        StartUndoEdit(kImportUndoText, 0, 0, nullptr, 0, nullptr);
        const int32_t answer = midi.Read();
        EndUndoEdit(0, 0);
        return answer;
    }
    // The staves each system shows, top to bottom, system by system.
    static std::vector<std::vector<int16_t>> SystemStaves()
    {
        std::vector<std::vector<int16_t>> systems;
        // Systems are numbered from 1 without a gap, and the first number without a record ends
        // the loop. Each system names the staff list it shows.
        for (int16_t system = 1; SystemSpecExists(system); ++system) {
            const StaffSystemSpec spec(system);
            const IULIST list(spec.GetInstListId());
            std::vector<int16_t> staves;
            for (int16_t slot = 1; slot <= list.CountSlots(); ++slot)
                staves.push_back(list.GetInstFromSlot(slot));
            systems.push_back(staves);
        }
        return systems;
    }
    static std::vector<int16_t> ScoreStaves()
    {
        const IULIST score(kScoreIUList);
        std::vector<int16_t> staves;
        for (int16_t slot = 1; slot <= score.CountSlots(); ++slot)
            staves.push_back(score.GetInstFromSlot(slot));
        return staves;
    }

    std::string partnerPath;
    // TearDown also runs when SetUp stops at a failed ASSERT before the real state was saved, so
    // the member needs a usable value from the start.
    int32_t savedRecording = kUndoRecordingOn;
};

TEST_F(PartnerImportOverSystems, NewStavesShowInEverySystemBesideEveryStaffTheScoreHad)
{
    const MiBACPart parts[kMiBACPartCount] = {{0, kMiBACPartNotes}, {0, kMiBACPartSlashes}, {0, kMiBACPartNotes}};
    ASSERT_EQ(ImportPartner(true, parts), 1);
    const std::vector<int16_t> score = ScoreStaves();
    ASSERT_EQ(score.size(), 5u) << "the two staves of the score, then piano, bass and drums";
    const std::vector<std::vector<int16_t>> systems = SystemStaves();
    ASSERT_GE(systems.size(), 2u);
    // Every system must show the same five staves as the score, also those in which the second
    // staff has no music.
    for (size_t i = 0; i < systems.size(); ++i)
        EXPECT_EQ(systems[i], score) << "system " << i + 1 << ": the silent staff too, and the new staves";
}

// The import's own layout leaves the pages as a layout of the finished score
// lays them out: laying them out once more, as Update Layout does, moves no
// measure, system or page.
TEST_F(PartnerImportOverSystems, TheImportsPagesAreThoseALayoutOfTheFinishedScoreGives)
{
    const MiBACPart onNewStaves[kMiBACPartCount] = {{0, kMiBACPartNotes}, {0, kMiBACPartSlashes}, {0, kMiBACPartNotes}};
    const MiBACPart onTheFirstStaff[kMiBACPartCount] = {{1, kMiBACPartNotes}, {0, kMiBACPartLeftOut}, {0, kMiBACPartLeftOut}};
    // The second round runs on the score the first one left, new staves included; nothing is
    // undone in between.
    for (const bool createStaves : {true, false}) {
        ASSERT_EQ(ImportPartner(createStaves, createStaves ? onNewStaves : onTheFirstStaff), 1);
        // The whole record text is compared, so a single measure moved to another system or page
        // by the second layout would show.
        const std::string imported = RecordsText();
        StartUndoEdit(kImportUndoText, 0, 0, nullptr, 0, nullptr);
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
        EndUndoEdit(0, 0);
        EXPECT_EQ(RecordsText(), imported) << "staves " << createStaves;
    }
}

TEST_F(PartnerImportOverSystems, WithoutNewStavesEverySystemKeepsTheStavesItShowed)
{
    // The silent staff is taken out of the first system by hand.
    const int16_t silent = ScoreStaves()[1];
    // List 1 is the staff list of the first system. The check of its id makes sure a stored list
    // was loaded.
    IULIST first(1);
    ASSERT_EQ(first.GetID(), 1);
    ASSERT_GT(first.GetSlotFromInst(silent), 0);
    // GetSlotFromInst counts from 1 and answers 0 for a staff that is not in the list, while
    // DeleteInstSlot counts from 0, hence the check above and the - 1.
    ASSERT_TRUE(DeleteInstSlot(1, first.GetSlotFromInst(silent) - 1, false));
    const std::vector<std::vector<int16_t>> before = SystemStaves();
    // The first system now shows one staff and the second still both. The import must keep this
    // difference and not level the systems out.
    ASSERT_EQ(before[0], std::vector<int16_t>{ScoreStaves()[0]});
    ASSERT_EQ(before[1], ScoreStaves());

    const MiBACPart parts[kMiBACPartCount] = {{1, kMiBACPartNotes}, {0, kMiBACPartLeftOut}, {0, kMiBACPartLeftOut}};
    ASSERT_EQ(ImportPartner(false, parts), 1);
    EXPECT_EQ(ScoreStaves().size(), 2u) << "no staff is made";
    const std::vector<std::vector<int16_t>> after = SystemStaves();
    ASSERT_EQ(after.size(), before.size()) << "the same music on the same staves needs as many systems";
    EXPECT_EQ(after, before);
}

namespace midi_import_setup_table_test {

// The dialog service is a plain function, so the test hands it the answer and gets the counts back
// through these variables.
int g_tableRuns = 0;
int32_t g_tracksSeen = 0;
bool g_tableAnswer = false;

// The staff setup table as the user would leave it: one setup taking the
// file's second track onto two staves.
bool RunScriptedTable(MidiFile& midi, int32_t trackCount)
{
    ++g_tableRuns;
    g_tracksSeen = trackCount;
    // Cancel returns before the setups are touched, so the import sees the track setup just as it
    // was when the dialog opened.
    if (!g_tableAnswer)
        return false;
    midi.ResetImportTracks();
    MidiImportTrack* setup = midi.GetOrCreateImportTrack(0);
    // Source tracks count from 0 with the conductor track as 0, so 1 is the file's first track of
    // notes.
    setup->sourceTracks[0] = 1;
    setup->mode = kImportHands;
    setup->staffCount = 2;
    const int16_t hands[3] = {67, 48, 13};
    std::memcpy(setup->ranges, hands, sizeof hands);
    return true;
}

}  // namespace midi_import_setup_table_test

TEST_F(MidiImport, TheTableModeShowsTheStaffSetupTableAndACancelSetsTheTracksUpAutomatically)
{
    using namespace midi_import_setup_table_test;
    WriteTracks(FourFour, {{{60, 0, 1024}, {40, 1024, 2048}}});
    DialogServices services = GetDialogServices();
    services.runTrackSetupDialog = RunScriptedTable;
    SetDialogServices(&services);
    // The services object is local to the test. The guard is declared after it and so is destroyed
    // first, which takes the pointer out also when an ASSERT leaves the test early.
    struct HeadlessAgain {
        ~HeadlessAgain() { SetDialogServices(nullptr); }
    } headlessAgain;
    for (const bool answer : {false, true}) {
        CloseFreshDocuments({kDocument});
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        GetMidiImportOptions().trackSetupMode = kMidiSetupDialog;
        g_tableRuns = 0;
        g_tableAnswer = answer;
        EXPECT_EQ(Import(), 1);
        EXPECT_EQ(g_tableRuns, 1) << answer;
        // The table is told of both tracks in the file, the conductor track included, though just
        // one of them has notes.
        EXPECT_EQ(g_tracksSeen, 2) << answer;
        EXPECT_EQ(CountStaves(), answer ? 2 : 1) << (answer ? "the table's two staves" : "set up automatically");
    }
}

}  // namespace midi_import_test

namespace midi_import_test {

// The document an import starts from: the program's default file, with its
// music taken out, or an empty document when there is none to read.
class ImportStartDocument : public MidiImport {
protected:
    void SetUp() override
    {
        MidiImport::SetUp();
        // The folder and the name of the default file belong to the process. They are saved here
        // and pointed at a file beside the working one, which is removed so that each test starts
        // without a default file.
        std::snprintf(savedFolder, sizeof savedFolder, "%s", DefaultFilesFolderPath);
        std::snprintf(savedName, sizeof savedName, "%s", DefaultFileName);
        defaultPath = path + ".default.stv";
        const std::filesystem::path p(defaultPath);
        std::snprintf(DefaultFilesFolderPath, sizeof DefaultFilesFolderPath, "%s", p.parent_path().c_str());
        std::snprintf(DefaultFileName, sizeof DefaultFileName, "%s", p.filename().c_str());
        std::remove(defaultPath.c_str());
    }
    // The saved names are put back whether or not the test passed, so other tests don't look for
    // the file removed here.
    void TearDown() override
    {
        std::remove(defaultPath.c_str());
        std::snprintf(DefaultFilesFolderPath, sizeof DefaultFilesFolderPath, "%s", savedFolder);
        std::snprintf(DefaultFileName, sizeof DefaultFileName, "%s", savedName);
        MidiImport::TearDown();
    }

    // A default file of two staves over three measures of music and a curve
    // resolution no new document has, written from a fresh document that
    // then gives way to another fresh one.
    void WriteDefaultFile()
    {
        // This overwrites the working MIDI file, so a caller has to write the tune afterwards, not
        // before.
        WriteTracks(FourFour, {{{72, 0, 4096}, {74, 4096, 8192}, {76, 8192, 12288}}, {{48, 0, 12288}}});
        ASSERT_EQ(Import(), 1);
        ASSERT_EQ(CountStaves(), 2);
        // The resolution is set in memory and then saved into the document, since the binary file
        // is written from the document's records.
        SetCurveResolution(kDefaultFileCurveResolution);
        SaveDocumentOptions();
        ASSERT_EQ(WriteBinaryDocumentToPath(defaultPath.c_str(), nullptr), 0);
        CloseFreshDocuments({kDocument});
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        // Loading the options of the fresh document replaces the 77 still in memory. Without it a
        // later check for 77 would pass even if the import had never read the default file.
        LoadDocumentOptions();
        ASSERT_NE(GetCurveResolution(), kDefaultFileCurveResolution);
    }

    // The tune imported afterwards: one track, one measure.
    void WriteTune() { WriteTracks(FourFour, {{{60, 0, 2048}, {62, 2048, 4096}}}); }

    static std::vector<ReadNote> TuneNotes() { return {{1, 0, 2048, 60}, {1, 2048, 2048, 62}}; }

    // The document holds the tune's one measure on one staff and nothing
    // else of the start document's music.
    static void ExpectOnlyTheTune()
    {
        // The staff is taken from the score's list, as its id depends on the import. Counting the
        // staff records too catches a staff that left the list but kept its record.
        EXPECT_EQ(GetMeasureCount(), 1);
        EXPECT_EQ(CountStaves(), 1);
        EXPECT_EQ(CountStaffRecords(), 1);
        const IULIST score(kScoreIUList);
        ASSERT_EQ(score.GetCount(), 1);
        EXPECT_EQ(NotesOf(score.GetItems()[0].inst), TuneNotes());
    }

    // Staff records below the one-line placeholder.
    static int32_t CountStaffRecords()
    {
        int32_t n = 0;
        // NextStaffId moves on from 0 and the loop ends at the placeholder's id or when no staff
        // is left.
        for (int16_t staff = 0; NextStaffId(&staff) && staff != kPlaceholderStaffId;)
            ++n;
        return n;
    }

    static constexpr int16_t kDefaultFileCurveResolution = 77;
    std::string defaultPath;
    char savedFolder[kFolderPathSize] = {};
    char savedName[260] = {};
};

TEST_F(ImportStartDocument, TheDefaultFilesOptionsStayAndOnlyTheImportedMusicIsThere)
{
    WriteDefaultFile();
    WriteTune();
    MidiFile midi(path.c_str());
    ASSERT_EQ(midi.Read(), 1);
    EXPECT_EQ(midi.GetStartDocument(), MidiFile::StartDocument::kFromDefaultFile);
    ExpectOnlyTheTune();
    // The options are read from the document again, so the check is about what the import stored
    // and not about a value left in memory.
    LoadDocumentOptions();
    EXPECT_EQ(GetCurveResolution(), kDefaultFileCurveResolution);
}

// The default file is read by the layer that loads documents, through the
// reader it installs: without one the import starts as with no default
// file, however good the file is, and the reader put back reads it again.
TEST_F(ImportStartDocument, WithoutTheDefaultFileReaderTheImportStartsAsWithNoDefaultFile)
{
    WriteDefaultFile();
    {
        // The guard puts the reader back at the end of the inner block, also after a failed
        // ASSERT. The second import below relies on that.
        struct ReaderPutBack {
            ~ReaderPutBack() { SetImportDefaultFileReader(ReadDefaultFileForImport); }
        } putBack;
        SetImportDefaultFileReader(nullptr);
        WriteTune();
        MidiFile midi(path.c_str());
        ASSERT_EQ(midi.Read(), 1);
        EXPECT_EQ(midi.GetStartDocument(), MidiFile::StartDocument::kDefaultMissing);
        ExpectOnlyTheTune();
        LoadDocumentOptions();
        EXPECT_NE(GetCurveResolution(), kDefaultFileCurveResolution);
    }
    CloseFreshDocuments({kDocument});
    ASSERT_TRUE(OpenFreshDocuments({kDocument}));

    // The working file still holds the tune from the block above, so it need not be written again.
    MidiFile again(path.c_str());
    ASSERT_EQ(again.Read(), 1);
    EXPECT_EQ(again.GetStartDocument(), MidiFile::StartDocument::kFromDefaultFile);
    LoadDocumentOptions();
    EXPECT_EQ(GetCurveResolution(), kDefaultFileCurveResolution);
}

// A default file that cannot serve leaves the import as in a fresh document.
TEST_F(ImportStartDocument, AMissingOrUnreadableDefaultFileImportsIntoAnEmptyDocument)
{
    enum class Default { kMissing, kGarbage, kTruncated, kMidiFile };
    const struct {
        Default kind;
        MidiFile::StartDocument expected;
    } cases[] = {
        {Default::kMissing, MidiFile::StartDocument::kDefaultMissing},
        {Default::kGarbage, MidiFile::StartDocument::kDefaultUnread},
        {Default::kTruncated, MidiFile::StartDocument::kDefaultUnread},
        {Default::kMidiFile, MidiFile::StartDocument::kDefaultUnread},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // The file of the case before is removed first. The missing case depends on this, and so
        // does copy_file, which fails when its target exists.
        std::remove(defaultPath.c_str());
        if (c.kind == Default::kTruncated) {
            WriteDefaultFile();
            // The truncated case starts from a good default file and keeps half of it, so its
            // beginning is that of a real document and the damage lies further in.
            const auto size = std::filesystem::file_size(defaultPath);
            std::filesystem::resize_file(defaultPath, size / 2);
        } else if (c.kind == Default::kGarbage) {
            std::ofstream out(defaultPath, std::ios::binary);
            out << "not a score at all, just some words that fill the file";
        } else if (c.kind == Default::kMidiFile) {
            // A valid MIDI file stands in the default file's place: a file that can be read, but
            // not as a document.
            WriteTune();
            std::filesystem::copy_file(path, defaultPath);
        }
        // WriteDefaultFile has left its own two-track music in the working file in the truncated
        // case, so the tune is written after the default file in all cases.
        WriteTune();
        MidiFile midi(path.c_str());
        ASSERT_EQ(midi.Read(), 1);
        EXPECT_EQ(midi.GetStartDocument(), c.expected);
        ExpectOnlyTheTune();
        LoadDocumentOptions();
        EXPECT_NE(GetCurveResolution(), kDefaultFileCurveResolution);
        CloseFreshDocuments({kDocument});
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
    }
}

// What a new document starts with, as the application fills it: its own
// option, and a staff and two measures of its own that the import empties.
constexpr int16_t kNewDocumentCurveResolution = 55;

// The import calls this to fill its start document. The staff, its slot in the score and the two
// measures must be gone afterwards, while the option of 55 stays; neither 55 nor 77 can be
// mistaken for the other.
void FillNewDocument()
{
    SetCurveResolution(kNewDocumentCurveResolution);
    SaveDocumentOptions();
    StaffSpec staff;
    staff.SaveStaff(1);
    INSTUSED slot;
    slot.inst = 1;
    IULIST score(kScoreIUList);
    score.AppendSlot(slot);
    for (int32_t m = 1; m <= 2; ++m) {
        MSPEC measure;
        measure.ResetToDefaults();
        measure.SaveAsMeasure(m);
    }
}

TEST_F(ImportStartDocument, WithoutAReadableDefaultFileTheImportStartsFromANewDocumentsContentEmptied)
{
    // The function stays installed for both rounds and is taken out at the end of the test, so
    // later imports start from an empty document again.
    SetImportNewDocumentContent(FillNewDocument);
    for (const bool garbage : {false, true}) {
        SCOPED_TRACE(garbage ? "unreadable default file" : "no default file");
        std::remove(defaultPath.c_str());
        if (garbage) {
            std::ofstream out(defaultPath, std::ios::binary);
            out << "words where a score should be";
        }
        WriteTune();
        MidiFile midi(path.c_str());
        ASSERT_EQ(midi.Read(), 1);
        EXPECT_EQ(midi.GetStartDocument(), garbage ? MidiFile::StartDocument::kDefaultUnread
                                                   : MidiFile::StartDocument::kDefaultMissing);
        ExpectOnlyTheTune();
        LoadDocumentOptions();
        EXPECT_EQ(GetCurveResolution(), kNewDocumentCurveResolution);
        CloseFreshDocuments({kDocument});
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
    }
    SetImportNewDocumentContent(nullptr);
}

// A default file whose second staff left the score's lists but kept its
// record and music, with a text and a graphic on page 1: none of them
// reaches the import, also when the import's own second staff takes that
// staff's id.
TEST_F(ImportStartDocument, MusicOfStavesOutsideTheScoreAndPageItemsOfTheDefaultFileAreCleared)
{
    WriteTracks(FourFour, {{{72, 0, 4096}, {74, 4096, 8192}, {76, 8192, 12288}}, {{48, 0, 12288}}});
    ASSERT_EQ(Import(), 1);
    const IULIST before(kScoreIUList);
    ASSERT_EQ(before.GetCount(), 2);
    const int16_t unlisted = before.GetItems()[1].inst;
    ASSERT_FALSE(NotesOf(unlisted).empty());
    // DeleteInstSlot counts from 0, so 1 is the second slot, the staff remembered in `unlisted`.
    ASSERT_TRUE(DeleteInstSlot(kScoreIUList, 1, false));
    ASSERT_EQ(CountStaves(), 1);
    // The staff may also stand in the list of all staves. It is taken out there too, so that no
    // list leads to it and just its record and music remain.
    const int16_t allStavesSlot = IULIST(kAllStavesIUList).GetSlotFromInst(unlisted);
    if (allStavesSlot > 0) {
        ASSERT_TRUE(DeleteInstSlot(kAllStavesIUList, allStavesSlot - 1, true));
    }
    ASSERT_EQ(IULIST(kAllStavesIUList).GetSlotFromInst(unlisted), 0);
    {
        TGRAF kept;
        ASSERT_TRUE(kept.LoadLayer(uint16_t(unlisted), 2, 0)) << "the staff keeps its music";
    }
    // The text block gets a new id and is placed on page 1, as is the graphic. Both belong to a
    // page and to no staff, so clearing the staves' music would not reach them.
    TEXTBLOCK block{};
    const uint16_t blockId = NewTextBlockID();
    ASSERT_NE(block.Save(blockId), 0);
    PageTextAssign text;
    text.block = int16_t(blockId);
    text.SetPageRange(1, 1);
    ASSERT_GE(text.Save(1, 0x4000), 0);
    GraphicRecord graphic{};
    graphic.firstPage = 1;
    graphic.lastPage = 1;
    ASSERT_GE(SavePageGraphic(graphic, 1, kGraphicAppend, 0, 0), 0);
    ASSERT_EQ(WriteBinaryDocumentToPath(defaultPath.c_str(), nullptr), 0);
    CloseFreshDocuments({kDocument});
    ASSERT_TRUE(OpenFreshDocuments({kDocument}));

    // The new tune fills one measure on two staves, and its second staff may get the id of the
    // unlisted one. Old music under that id would then appear as this staff's.
    WriteTracks(FourFour, {{{60, 0, 2048}, {62, 2048, 4096}}, {{43, 0, 4096}}});
    MidiFile midi(path.c_str());
    ASSERT_EQ(midi.Read(), 1);
    EXPECT_EQ(midi.GetStartDocument(), MidiFile::StartDocument::kFromDefaultFile);
    EXPECT_EQ(GetMeasureCount(), 1);
    const IULIST score(kScoreIUList);
    ASSERT_EQ(score.GetCount(), 2);
    EXPECT_EQ(NotesOf(score.GetItems()[0].inst), TuneNotes());
    EXPECT_EQ(NotesOf(score.GetItems()[1].inst), (std::vector<ReadNote>{{1, 0, 4096, 43}}));
    // Measure 1 is left out because the import's own second staff may have a frame there under the
    // same id. Measures 2 and 3 had music in the default file and none in the tune.
    for (const uint16_t measure : {2, 3}) {
        TGRAF frame;
        EXPECT_FALSE(frame.LoadLayer(uint16_t(unlisted), measure, 0)) << "measure " << measure;
    }
    EXPECT_FALSE(TextBlockExists(blockId));
    PageTextAssign left;
    EXPECT_FALSE(left.Load(1, 0));
    EXPECT_FALSE(PageGraphicExists(nullptr, 1, 0));
}

}  // namespace midi_import_test
