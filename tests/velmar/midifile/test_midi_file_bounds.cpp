// What a MIDI file asks of an import is weighed before anything is spent on
// it: a file past a limit, or of a kind the import does not read, is refused
// through the document road with a message that names the real reason; a
// long note held over thousands of measures imports in time that grows with
// the measures.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "midi_document_test.h"
#include "velmar/layout/mspec.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_file_bounds.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace midi_file_bounds_test {

namespace {

using midi_bytes::Bytes;
using midi_bytes::Chunk;
using midi_bytes::EndOfTrack;
using midi_bytes::Header;
using midi_bytes::Join;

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

// A few bytes asking for a note held 16,000 measures import at a cost that
// grows with the measures made: four times the measures take about four
// times as long, never the sixteen times a cost per measure growing with
// the score would give. The two imports are compared with each other, not
// with a clock's second, so that a loaded machine does not fail the test.
// (At 1,200 quarters a minute the piece stays within the hour an import
// takes.)
TEST_F(MidiFileLimits, ANoteHeldSixteenThousandMeasuresImportsAtACostLinearInItsMeasures)
{
    auto importSeconds = [this](int32_t measures) {
        CloseFreshDocuments({kDocument});
        EXPECT_TRUE(OpenFreshDocuments({kDocument}));
        WriteAll(HeldNote(480, uint32_t(measures) * 4 * 480, {0x00, 0xFF, 0x51, 0x03, 0x00, 0xC3, 0x50}));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(OpenAsDocument(), 0);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(GetMeasureCount(), measures);
        std::printf("a note held %d measures imported in %.3f s\n", int(measures), seconds);
        return seconds;
    };
    const double quarter = importSeconds(4000);
    const double whole = importSeconds(16000);
    EXPECT_LT(whole, 8.0 * quarter) << "16000 measures took " << whole << " s, 4000 took " << quarter << " s";
}

}  // namespace midi_file_bounds_test
