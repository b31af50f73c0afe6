// What a MIDI file asks of an import is weighed before anything is spent on
// it: a file past a limit, or of a kind the import does not read, is refused
// through the document road with a message that names the real reason; a
// long note held over thousands of measures imports in time that grows with
// the measures.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "midi_document_test.h"
#include "velmar/records/mspec.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_file_bounds.h"
#include "velmar/records/frame_record.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace midi_file_bounds_test {

namespace {

using midi_bytes::Bytes;
using midi_bytes::Chunk;
using midi_bytes::EndOfTrack;
using midi_bytes::Header;
using midi_bytes::Join;
using midi_bytes::Notes;

// A variable-length quantity.
Bytes VarLen(uint32_t value)
{
    Bytes out{uint8_t(value & 0x7F)};
    while (value >>= 7)
        out.insert(out.begin(), uint8_t(0x80 | (value & 0x7F)));
    return out;
}

// One track holding one note of `ticks`, and whatever `before` puts first.
Bytes HeldNote(uint16_t division, uint32_t ticks, const Bytes& before = {})
{
    const Bytes track = Join({before, {0x00, 0x90, 60, 80}, VarLen(ticks), {0x80, 60, 0}, EndOfTrack()});
    return Join({Header(0, 1, division), Chunk("MTrk", track)});
}

Bytes Repeated(const Bytes& event, int count)
{
    Bytes out;
    for (int i = 0; i < count; ++i)
        out.insert(out.end(), event.begin(), event.end());
    return out;
}

// Three tracks of short notes, one with a SysEx, each with a last note never
// released, on to an end of track `ticks` later.
Bytes SoundingNotesOnThreeTracks(const Bytes& tempo, uint32_t ticks)
{
    Bytes file = Header(1, 3, 480);
    for (uint8_t channel = 0; channel < 3; ++channel) {
        const int key = 48 + 12 * channel;
        const Bytes sysex = channel == 1 ? Bytes{0x00, 0xF0, 0x03, 0x01, 0x02, 0xF7} : Bytes{};
        const Bytes track = Join({channel == 0 ? tempo : Bytes{}, sysex, Notes({key, key + 2, key + 4}, channel),
                                  {0x00, uint8_t(0x90 | channel), uint8_t(key + 5), 80}, VarLen(ticks),
                                  {0xFF, 0x2F, 0x00}});
        file = Join({file, Chunk("MTrk", track)});
    }
    return file;
}

const Bytes kQuartersAt1200{0x00, 0xFF, 0x51, 0x03, 0x00, 0xC3, 0x50};

using midi_bytes::LastMessageText;

class MidiFileLimits : public midi_bytes::MidiDocumentTest {};

struct Refusal {
    const char* name;
    Bytes bytes;
    int32_t code;
    const char* says;
};

}  // namespace

TEST_F(MidiFileLimits, EachRefusalNamesItsRealReasonOnceAndImportsNothing)
{
    const Bytes oneNote = Chunk("MTrk", Join({{0x00, 0x90, 60, 80, 0x60, 0x80, 60, 0}, EndOfTrack()}));
    // 1,000,001 one-tick notes.
    const Bytes manyNotes = Join(
        {Header(0, 1, 480),
         Chunk("MTrk", Join({Repeated({0x00, 0x90, 60, 80, 0x01, 0x80, 60, 0}, int(kMidiImportMaxNotes) + 1),
                             EndOfTrack()}))});
    const Bytes tempo{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    const std::vector<Refusal> cases = {
        {"division 0", Join({Header(1, 1, 0), oneNote}), kMidiRefusedDivisionZero, "its division is 0"},
        {"format 2", Join({Header(2, 1, 480), oneNote}), kMidiRefusedFormatTwo, "Format 2 MIDI files hold independent songs"},
        {"time-code division", Join({Header(1, 1, 0xE728), oneNote}), kMidiRefusedTimeCodeDivision,
         "time-code frames"},
        {"format 7", Join({Header(7, 1, 480), oneNote}), kMidiRefusedHeader, "header is damaged"},
        {"a note past 32767 measures", HeldNote(480, 0x0FFFFFFF), kMidiRefusedMeasures, "32000 measures"},
        // 2,000 measures of 4/4 at 20 quarters a minute: 100 minutes.
        {"longer than an hour", HeldNote(480, 2000 * 4 * 480, {0x00, 0xFF, 0x51, 0x03, 0x2D, 0xC6, 0xC0}),
         kMidiRefusedDuration, "more than an hour"},
        {"100 tracks", Join({Header(1, 100, 480), oneNote}), kMidiRefusedTracks, "more than 99 tracks"},
        {"too many notes", manyNotes, kMidiRefusedNotes, "more than 1000000 notes"},
        {"too many tempo changes",
         Join({Header(0, 1, 480),
               Chunk("MTrk", Join({Repeated(tempo, int(kMidiImportMaxTempoChanges) + 1), EndOfTrack()}))}),
         kMidiRefusedTempoChanges, "more than 100000 tempo changes"},
    };
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        WriteAll(refusal.bytes);
        VELMARFILE file(path.c_str());
        ASSERT_EQ(file.Open(kFileOpenRead), 0);
        EXPECT_EQ(CheckMidiFileBounds(file, nullptr), refusal.code);
        file.Close();
        StvClearMessageBoxLog();
        EXPECT_NE(OpenAsDocument(), 0);
        EXPECT_EQ(StvMessageBoxLogCount(), 1) << "one message, not a second of another reason";
        const std::string text = LastMessageText();
        EXPECT_NE(text.find(refusal.says), std::string::npos) << text;
        EXPECT_NE(text.find(path), std::string::npos) << text;
        EXPECT_EQ(text.find("clip file"), std::string::npos) << text;
        EXPECT_EQ(GetMeasureCount(), 0);
    }
}

TEST_F(MidiFileLimits, TheMeasuresAndTimeAreCountedAcrossSignaturesAndTempos)
{
    // 3/4 from the start, one note of 30 measures of 3/4; a tempo of 120
    // quarters a minute after the first 15 measures of the default 60.
    const Bytes conductor = Join({{0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8, 0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40},
                                  VarLen(15 * 3 * 480),
                                  {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
                                  EndOfTrack()});
    const Bytes note = Join({{0x00, 0x90, 60, 80}, VarLen(30 * 3 * 480), {0x80, 60, 0}, EndOfTrack()});
    const Bytes bytes = Join({Header(1, 2, 480), Chunk("MTrk", conductor), Chunk("MTrk", note)});
    MidiFileBounds bounds;
    EXPECT_EQ(CheckMidiFileBounds(bytes.data(), bytes.size(), &bounds), 0);
    EXPECT_EQ(bounds.measures, 30);
    EXPECT_EQ(bounds.notes, 1);
    EXPECT_EQ(bounds.tempoChanges, 2);
    // 45 quarters at 1 s, 45 at 0.5 s.
    EXPECT_EQ(bounds.seconds, 67);
    // A cut-off file is counted as far as it goes, not refused.
    EXPECT_EQ(CheckMidiFileBounds(bytes.data(), bytes.size() - 5, &bounds), 0);
}

// The notes struck are the note-ons of some velocity on every track, and
// the count is whole only when every track was read: a file that strikes
// none is told apart from one refused before its count was done.
TEST(MidiFileNoteCount, TheNotesStruckAreCountedWholeOnlyWhenEveryTrackIsRead)
{
    const Bytes conductor = Chunk("MTrk", Join({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
                                                {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8}, EndOfTrack()}));
    // A sound and a volume, and a note-on of velocity 0 (a note-off).
    const Bytes quiet = Chunk("MTrk", Join({{0x00, 0xC0, 0x00, 0x60, 0xB0, 0x07, 0x64, 0x00, 0x90, 60, 0},
                                            EndOfTrack()}));
    const Bytes oneNote = Chunk("MTrk", Join({{0x00, 0x91, 64, 80, 0x60, 0x81, 64, 0}, EndOfTrack()}));
    const Bytes struckLate = Chunk("MTrk", Join({{0x00, 0xC0, 0x00}, VarLen(4 * 480), {0x90, 67, 1, 0x60, 0x80, 67, 0},
                                                 EndOfTrack()}));
    const Bytes silent = Join({Header(1, 2, 480), conductor, quiet});
    const struct {
        const char* name;
        Bytes bytes;
        int32_t code;
        bool counted;
        int64_t notes;
    } cases[] = {
        {"signatures, a sound and a volume", silent, 0, true, 0},
        {"a note on the last track", Join({Header(1, 3, 480), conductor, quiet, oneNote}), 0, true, 1},
        {"a note of velocity 1 a measure in", Join({Header(1, 2, 480), conductor, struckLate}), 0, true, 1},
        {"no track at all", Header(1, 0, 480), 0, true, 0},
        {"cut inside its last track", Bytes(silent.begin(), silent.end() - 3), 0, true, 0},
        {"an hour and more of one note", HeldNote(480, 2000 * 4 * 480, {0x00, 0xFF, 0x51, 0x03, 0x2D, 0xC6, 0xC0}),
         kMidiRefusedDuration, true, 1},
        {"format 2", Join({Header(2, 1, 480), oneNote}), kMidiRefusedFormatTwo, false, 0},
        {"time-code division", Join({Header(1, 1, 0xE728), oneNote}), kMidiRefusedTimeCodeDivision, false, 0},
        // Texts days apart: the ticks pass what the import can count.
        {"a time too far off before its note",
         Join({Header(1, 2, 480),
               Chunk("MTrk", Join({Repeated(Join({VarLen(0x0FFFFFFF), {0xFF, 0x01, 0x01, 'x'}}), 5), EndOfTrack()})),
               oneNote}),
         kMidiRefusedMeasures, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MidiFileBounds bounds;
        EXPECT_EQ(CheckMidiFileBounds(c.bytes.data(), c.bytes.size(), &bounds), c.code);
        EXPECT_EQ(bounds.notesCounted, c.counted);
        EXPECT_EQ(bounds.notes, c.notes);
    }
}

// Every measure takes a frame number on each staff, the scratch staff too,
// and a document has 32767 of them: three staves of music held over 16,000
// measures need 64,000. The file passes the weighing (it is within the
// measures and the hour) and is refused by the import when the numbers run
// short, with the reason named once, instead of its later measures saved
// without their music.
TEST_F(MidiFileLimits, MoreStaffMeasuresThanADocumentHoldsAreRefusedWithTheirReason)
{
    WriteAll(SoundingNotesOnThreeTracks(kQuartersAt1200, 16000 * 4 * 480));
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    EXPECT_EQ(CheckMidiFileBounds(file, nullptr), 0);
    file.Close();
    StvClearMessageBoxLog();
    EXPECT_NE(OpenAsDocument(), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    const std::string text = LastMessageText();
    EXPECT_NE(text.find("32767 staff measures"), std::string::npos) << text;
    EXPECT_NE(text.find(path), std::string::npos) << text;
}

// A few bytes asking for thousands of measures import at a cost that grows
// with the measures made: four times the measures take about four times as
// long, never the sixteen times a cost per measure growing with the score
// would give. The shapes: one note held over them all; three tracks of
// short notes (one with a SysEx) whose last notes are never released, on
// to a far end of track; short notes, then one event far off, so that
// every staff has no frame for thousands of measures before it. The two
// imports of a shape are compared with each other in processor time, not
// with a clock's second, so that a loaded machine does not fail the test. (At 1,200
// quarters a minute the piece stays within the hour an import takes.)
TEST_F(MidiFileLimits, ThousandsOfMeasuresImportAtACostLinearInTheMeasures)
{
    struct Shape {
        const char* name;
        Bytes (*bytes)(const Bytes& tempo, uint32_t ticks);
        int32_t fewer, more;    // the measures of the two imports, four times as many in the second
        int32_t extraMeasures;  // past the ticks asked for: the far event opens one
    };
    const std::vector<Shape> shapes = {
        {"one note held", [](const Bytes& tempo, uint32_t ticks) { return HeldNote(480, ticks, tempo); }, 4000, 16000,
         0},
        {"notes left sounding on three tracks", SoundingNotesOnThreeTracks, 2000, 8000, 1},
        {"short notes, then one event far off",
         [](const Bytes& tempo, uint32_t ticks) {
             const Bytes notes = Chunk("MTrk", Join({tempo, Notes({60, 62, 64, 65}), EndOfTrack()}));
             const Bytes far = Chunk("MTrk", Join({VarLen(ticks), {0xFF, 0x01, 0x01, 'x'}, EndOfTrack()}));
             return Join({Header(1, 2, 480), notes, far});
         },
         4000, 16000, 1},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        auto importSeconds = [&](int32_t measures) {
            CloseFreshDocuments({kDocument});
            EXPECT_TRUE(OpenFreshDocuments({kDocument}));
            WriteAll(shape.bytes(kQuartersAt1200, uint32_t(measures) * 4 * 480));
            // The processor time of this process: other processes running
            // beside the test do not count in it.
            const std::clock_t start = std::clock();
            EXPECT_EQ(OpenAsDocument(), 0);
            const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
            EXPECT_EQ(GetMeasureCount(), measures + shape.extraMeasures);
            std::printf("%s, %d measures: imported in %.3f s\n", shape.name, int(measures), seconds);
            return seconds;
        };
        const double quarter = importSeconds(shape.fewer);
        const double whole = importSeconds(shape.more);
        EXPECT_LT(whole, 8.0 * quarter) << shape.more << " measures took " << whole << " s, " << shape.fewer
                                        << " took " << quarter << " s";
    }
}

// Three tracks of notes held over N measures take a frame number a staff
// and the scratch staff in every measure: 8,191 measures are the most that
// fit in a document's 32767. One held for 8,192 measures (8,193 with the
// opening one) cannot fit and is refused before its first measure is made,
// for the same reason and with the same message as when the numbers run
// short during the import; the most that fits is imported whole.
TEST_F(MidiFileLimits, AFileThatCannotFitItsStaffMeasuresIsRefusedBeforeItsFirstMeasure)
{
    WriteAll(SoundingNotesOnThreeTracks(kQuartersAt1200, 8190 * 4 * 480));
    EXPECT_EQ(OpenAsDocument(), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 0) << LastMessageText();
    EXPECT_EQ(GetMeasureCount(), 8191);

    CloseFreshDocuments({kDocument});
    ASSERT_TRUE(OpenFreshDocuments({kDocument}));
    WriteAll(SoundingNotesOnThreeTracks(kQuartersAt1200, 8192 * 4 * 480));
    StvClearMessageBoxLog();
    EXPECT_NE(OpenAsDocument(), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    const std::string text = LastMessageText();
    EXPECT_NE(text.find("its staves and measures together need more than the 32767 staff measures"),
              std::string::npos)
        << text;
    EXPECT_EQ(GetMeasureCount(), 0) << "refused after making measures";
}

namespace {

int64_t FramesInUse()
{
    int64_t count = 0;
    for (int32_t id = 1; id <= kLastFrameId; ++id)
        count += FrameRecordExists(uint16_t(id)) ? 1 : 0;
    return count;
}

struct FrameShape {
    const char* name;
    Bytes bytes;
    bool perChannel = false;
    bool fixedTwoFour = false;
    bool grid = true;
    int64_t leastAtLeast = 0;  // what the count must come to at least
};

}  // namespace

// The count of frame numbers an import is sure to take, which refuses a
// file before its first measure, never comes to more than the import of a
// file that fits takes, over shapes that make it count fewer: notes
// released just over a barline, drum notes (which may find no note type),
// signatures changing (read or fixed), measures too finely beaten for the
// grid, a track ending or damaged while its notes sound, one event far off
// after everything has ended, channels split into import tracks.
TEST_F(MidiFileLimits, TheFramesCountedBeforeTheImportAreNeverMoreThanItTakes)
{
    const Bytes tempo = kQuartersAt1200;
    const uint32_t measure = 4 * 480;
    auto held = [](uint8_t channel, int key, uint32_t ticks) {
        return Join({{0x00, uint8_t(0x90 | channel), uint8_t(key), 80}, VarLen(ticks), {uint8_t(0x80 | channel), uint8_t(key), 0}});
    };
    const std::vector<FrameShape> shapes = {
        {"three tracks held", SoundingNotesOnThreeTracks(tempo, 40 * measure), false, false, true, 4 * 39},
        {"held, released just over each barline",
         Join({Header(0, 1, 480),
               Chunk("MTrk", Join({tempo, held(0, 60, measure + 2), held(0, 62, measure + 2), held(0, 64, measure + 2),
                                   EndOfTrack()}))}),
         false, false, true, 0},
        {"drum notes held over a melody held",
         Join({Header(1, 2, 480), Chunk("MTrk", Join({tempo, held(0, 60, 20 * measure), EndOfTrack()})),
               Chunk("MTrk", Join({held(9, 38, 20 * measure), EndOfTrack()}))}),
         false, false, true, 2 * 19},
        {"signatures 3/4, 5/8 and 255/1",
         Join({Header(0, 1, 480),
               Chunk("MTrk", Join({tempo, {0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8}, {0x00, 0x90, 60, 80},
                                   VarLen(6 * 3 * 480), {0xFF, 0x58, 0x04, 5, 3, 24, 8}, VarLen(6 * 5 * 240),
                                   {0xFF, 0x58, 0x04, 255, 0, 24, 8}, VarLen(3 * 255 * 1920), {0x80, 60, 0},
                                   EndOfTrack()}))}),
         false, false, true, 12},
        {"the same, the signature fixed at 2/4",
         Join({Header(0, 1, 480),
               Chunk("MTrk", Join({tempo, {0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8}, held(0, 60, 30 * measure),
                                   EndOfTrack()}))}),
         false, true, true, 2 * 59},
        {"rounding instead of the grid",
         Join({Header(0, 1, 480), Chunk("MTrk", Join({tempo, held(0, 60, 12 * measure + 100), EndOfTrack()}))}), false,
         false, false, 2 * 11},
        {"a track ending while its note sounds, another going on",
         Join({Header(1, 2, 480), Chunk("MTrk", Join({tempo, {0x00, 0x90, 60, 80}, VarLen(5 * measure), {0xFF, 0x2F, 0x00}})),
               Chunk("MTrk", Join({held(1, 40, 25 * measure), EndOfTrack()}))}),
         false, false, true, 2 * 24},
        {"a damaged track cut off in its held note",
         Join({Header(1, 2, 480), Chunk("MTrk", Join({tempo, held(1, 40, 25 * measure), EndOfTrack()})),
               Chunk("MTrk", Join({{0x00, 0x90, 60, 80}, VarLen(9 * measure), {0x90}}))}),
         false, false, true, 24},
        {"short notes, then one event far off",
         Join({Header(1, 2, 480), Chunk("MTrk", Join({tempo, Notes({60, 62, 64, 65}), EndOfTrack()})),
               Chunk("MTrk", Join({VarLen(30 * measure), {0xFF, 0x01, 0x01, 'x'}, EndOfTrack()}))}),
         false, false, true, 31},
        {"a note of a key past 127 (damaged bytes) held over two ranges",
         Join({Header(0, 1, 480),
               Chunk("MTrk", Join({tempo, {0x00, 0x90, 0xA7, 80, 0x00, 0x90, 30, 80, 0x00, 0x90, 90, 80},
                                   VarLen(12 * measure), {0x80, 30, 0, 0x00, 0x80, 90, 0}, EndOfTrack()}))}),
         false, false, true, 12},
        {"two channels of one track held, split per channel",
         Join({Header(0, 1, 480),
               Chunk("MTrk", Join({tempo, {0x00, 0x90, 60, 80, 0x00, 0x91, 40, 80}, VarLen(16 * measure),
                                   {0x80, 60, 0, 0x00, 0x81, 40, 0}, EndOfTrack()}))}),
         true, false, true, 16 + 2 * 14},
    };
    for (const FrameShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        CloseFreshDocuments({kDocument});
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        GetMidiImportOptions() = MidiImportOptions();
        MidiImportOptions& options = GetMidiImportOptions();
        options.trackSetupMode = shape.perChannel ? kMidiSetupPerChannel : kMidiSetupAutomatic;
        TIMESIG start;
        TIMESIG::SetDefault(&start);
        if (shape.fixedTwoFour) {
            options.timeSigMode = kMidiTimeSigFixed;
            options.fixedTimeSig.Set(2, 1024, false, false);
            start = options.fixedTimeSig;
        }
        GetQuantizeSettings().fqMode = shape.grid ? 2 : 0;
        WriteAll(shape.bytes);
        int64_t least = 0;
        {
            MidiFile file(path.c_str());
            ASSERT_EQ(file.Open(kFileOpenRead), 0);
            ASSERT_TRUE(file.ReadHeader());
            // As the import sets them up; a damaged track ends the set-up's reading, not the import.
            file.AutoSetupTracks(file.trackCount, shape.perChannel, true);
            least = file.CountLeastImportFrames(start, INT64_MAX);
        }
        StvClearMessageBoxLog();
        EXPECT_EQ(OpenAsDocument(), 0) << LastMessageText();
        const int64_t used = FramesInUse();
        std::printf("%s: %d measures, %lld frames counted before, %lld used\n", shape.name, int(GetMeasureCount()),
                    (long long)least, (long long)used);
        EXPECT_LE(least, used);
        EXPECT_GE(least, shape.leastAtLeast);
    }
}

// A note held over thousands of measures is counted measure by measure as
// the import's loop goes: the opening measure takes the scratch staff's frame
// alone (the note is not yet carried into it), each measure after it one for
// the staff as well, the last none for the staff (the note ends at its
// barline). A count stopped past a bound stops at the measure that passes it.
TEST_F(MidiFileLimits, AHeldNoteIsCountedMeasureByMeasureAndStopsAtTheMeasurePastTheBound)
{
    GetMidiImportOptions() = MidiImportOptions();
    GetQuantizeSettings().fqMode = 2;
    TIMESIG start;
    TIMESIG::SetDefault(&start);
    auto count = [&](int64_t enough) {
        MidiFile file(path.c_str());
        EXPECT_EQ(file.Open(kFileOpenRead), 0);
        EXPECT_TRUE(file.ReadHeader());
        file.AutoSetupTracks(file.trackCount, false, true);
        return file.CountLeastImportFrames(start, enough);
    };
    const int64_t measures = 6000;
    WriteAll(HeldNote(480, uint32_t(measures) * 4 * 480, kQuartersAt1200));
    EXPECT_EQ(count(INT64_MAX), 2 * measures - 2);
    // After measure m (from 0) the count is 2m + 1.
    EXPECT_EQ(count(1000), 1001);
    EXPECT_EQ(count(1001), 1003);
    EXPECT_EQ(count(0), 1);

    // A signature change halfway, in the first track: 3/4 from measure 3000.
    const Bytes threeFour = Join({VarLen(3000 * 4 * 480), {0xFF, 0x58, 0x04, 3, 2, 24, 8}, EndOfTrack()});
    WriteAll(Join({Header(1, 2, 480), Chunk("MTrk", Join({kQuartersAt1200, threeFour})),
                   Chunk("MTrk", Join({{0x00, 0x90, 60, 80}, VarLen(3000 * 4 * 480 + 4000 * 3 * 480), {0x80, 60, 0},
                                       EndOfTrack()}))}));
    EXPECT_EQ(count(INT64_MAX), 2 * 7000 - 2);

    // The import's own count agrees: the file fits and takes at least that many.
    StvClearMessageBoxLog();
    EXPECT_EQ(OpenAsDocument(), 0) << LastMessageText();
    EXPECT_EQ(GetMeasureCount(), 7000);
    EXPECT_GE(FramesInUse(), 2 * 7000 - 2);
}

// The import keeps the count its early refusal went by: the whole count for
// a file that fits (never more than the frames it then takes), none for a
// file refused, so that a count cut short at the frames free is never taken
// for the file's.
TEST_F(MidiFileLimits, TheImportKeepsTheCountItsRefusalWentByOnlyForAFileThatFits)
{
    GetMidiImportOptions() = MidiImportOptions();
    GetQuantizeSettings().fqMode = 2;
    WriteAll(HeldNote(480, 6000 * 4 * 480, kQuartersAt1200));
    {
        MidiFile file(path.c_str());
        EXPECT_EQ(file.LeastImportFramesCounted(), -1);
        StvClearMessageBoxLog();
        EXPECT_EQ(file.Read(), 1) << LastMessageText();
        EXPECT_EQ(file.LeastImportFramesCounted(), 2 * 6000 - 2);
        EXPECT_LE(file.LeastImportFramesCounted(), FramesInUse());
    }

    CloseFreshDocuments({kDocument});
    ASSERT_TRUE(OpenFreshDocuments({kDocument}));
    WriteAll(SoundingNotesOnThreeTracks(kQuartersAt1200, 8192 * 4 * 480));
    MidiFile file(path.c_str());
    StvClearMessageBoxLog();
    EXPECT_EQ(file.Read(), 0);
    EXPECT_TRUE(file.WasRefused());
    EXPECT_EQ(file.LeastImportFramesCounted(), -1);
}

// The weighing reads a track's bytes as the import reads them, damaged ones
// too: were the two to part on a byte, a file of a few hundred bytes could
// make the import run on over measures the weighing never counted (it did:
// a real-time byte followed by a long delta made 32,000 measures of a file
// weighed at 875). Each case is counted the same both ways, and one that
// asks past the limit that way is refused.
TEST_F(MidiFileLimits, TheWeighingReadsDamagedBytesAsTheImportDoes)
{
    constexpr uint32_t kMeasure = 4 * 480;
    const Bytes noteOn{0x00, 0x90, 60, 80};
    struct Case {
        const char* name;
        Bytes track;
        int64_t measures;
    };
    const std::vector<Case> cases = {
        {"a real-time byte carries nothing", Join({noteOn, {0x00, 0xFA}, VarLen(10 * kMeasure), {0x80, 60, 0}}), 10},
        {"a SysEx keeps the running status",
         Join({noteOn, {0x00, 0xF0, 0x01, 0xF7}, VarLen(5 * kMeasure), {60, 0}}), 5},
        {"a data byte without a running status is read as a delta",
         Join({{0x00, 0x30, 0x90, 60, 80}, VarLen(3 * kMeasure), {0x80, 60, 0}}), 4},
        {"the 32nd notes a quarter stands for scale the measures",
         Join({{0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 16}, noteOn, VarLen(8 * kMeasure), {0x80, 60, 0}}), 16},
        {"the first of two signatures in a measure sets it",
         Join({{0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8, 0x00, 0xFF, 0x58, 0x04, 2, 2, 24, 8}, noteOn,
               VarLen(12 * kMeasure), {0x80, 60, 0}}),
         16},
        // In measure 2, 1/16 (120 ticks) then 4/4 at the same tick, 500
        // ticks after the barline: the measures of 1/16 end before the
        // signatures, the next barline reads the first of them again, and
        // 1/16 holds to the release 165 measures of it after the barline,
        // not 4/4 from the signatures on (16 measures).
        {"a signature past the end of the shorter measure it makes is read again",
         Join({noteOn, VarLen(kMeasure + 500), {0xFF, 0x58, 0x04, 1, 4, 24, 8, 0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8},
               VarLen(165 * 120 - 500), {0x80, 60, 0}}),
         166},
        {"a signature of no beats keeps the measure and hides the next one in it",
         Join({noteOn, VarLen(kMeasure + 500), {0xFF, 0x58, 0x04, 0, 2, 24, 8, 0x00, 0xFF, 0x58, 0x04, 1, 4, 24, 8},
               VarLen(10 * kMeasure), {0x80, 60, 0}}),
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseFreshDocuments({kDocument});
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        const Bytes bytes = Join({Header(0, 1, 480), Chunk("MTrk", Join({c.track, EndOfTrack()}))});
        MidiFileBounds bounds;
        EXPECT_EQ(CheckMidiFileBounds(bytes.data(), bytes.size(), &bounds), 0);
        EXPECT_EQ(bounds.measures, c.measures);
        WriteAll(bytes);
        StvClearMessageBoxLog();
        EXPECT_EQ(OpenAsDocument(), 0) << LastMessageText();
        EXPECT_EQ(GetMeasureCount(), c.measures);
    }

    // A delta whose bytes run on past its chunk's end (into the next chunk)
    // ends the track where its last whole event left it: the note left
    // sounding there is carried to that end, not over the time the next
    // chunk's bytes would make of it.
    {
        CloseFreshDocuments({kDocument});
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        const Bytes first = Join({noteOn, VarLen(2 * kMeasure + 100), {0x90, 62, 80, 0x94}});
        const Bytes second = Join({{0x82, 0x00}, {0x80, 62, 0}, EndOfTrack()});
        const Bytes bytes = Join({Header(1, 2, 480), Chunk("MTrk", first), Chunk("MTrk", second)});
        MidiFileBounds bounds;
        EXPECT_EQ(CheckMidiFileBounds(bytes.data(), bytes.size(), &bounds), 0);
        EXPECT_EQ(bounds.measures, 3);
        WriteAll(bytes);
        EXPECT_EQ(OpenAsDocument(), 0) << LastMessageText();
        EXPECT_EQ(GetMeasureCount(), 3);
    }

    // Past the limit read that way: refused before anything is imported,
    // for the measures, once.
    CloseFreshDocuments({kDocument});
    ASSERT_TRUE(OpenFreshDocuments({kDocument}));
    const Bytes far = Join({Header(0, 1, 480), Chunk("MTrk", Join({noteOn, {0x00, 0xFA}, VarLen(40000 * kMeasure),
                                                                  {0x80, 60, 0}, EndOfTrack()}))});
    EXPECT_EQ(CheckMidiFileBounds(far.data(), far.size(), nullptr), kMidiRefusedMeasures);
    WriteAll(far);
    StvClearMessageBoxLog();
    EXPECT_NE(OpenAsDocument(), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_NE(LastMessageText().find("32000 measures"), std::string::npos) << LastMessageText();
    EXPECT_EQ(GetMeasureCount(), 0);
}

}  // namespace midi_file_bounds_test
