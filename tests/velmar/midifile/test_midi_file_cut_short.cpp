// A standard MIDI file cut short says so. The weighing finds where the file
// ends: inside a track's chunk (with the bytes it holds and needs) or before
// a track the header counts. A file cut before any note is refused with that
// reason and makes no score; one cut after some notes opens with the notes
// read, and the user is told once which track is cut. A whole file opens as
// it did, without a word.
#include <gtest/gtest.h>

#include <string>

#include "midi_document_test.h"
#include "velmar/entry/tgraf.h"
#include "velmar/layout/iulist.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_file_bounds.h"
#include "velmar/records/mspec.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace midi_file_cut_short_test {

namespace {

using midi_bytes::Bytes;
using midi_bytes::Chunk;
using midi_bytes::EndOfTrack;
using midi_bytes::Header;
using midi_bytes::Join;
using midi_bytes::LastMessageText;
using midi_bytes::Meta;
using midi_bytes::Notes;

// A conductor track (a tempo and 4/4), then two tracks of eight quarters
// (96 ticks) each: 14 + 27 bytes, then two chunks of 8 + 68 bytes.
const Bytes kConductor = Join({{0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
                               EndOfTrack()});
const Bytes kUpper = Join({Notes({60, 62, 64, 65, 67, 69, 71, 72}), EndOfTrack()});
const Bytes kLower = Join({Notes({48, 50, 52, 53, 55, 57, 59, 60}, 1), EndOfTrack()});

Bytes Song()
{
    return Join({Header(1, 3, 96), Chunk("MTrk", kConductor), Chunk("MTrk", kUpper), Chunk("MTrk", kLower)});
}

constexpr size_t kFirstTrackData = 14 + 8;
constexpr size_t kSecondTrackData = kFirstTrackData + 19 + 8;
constexpr size_t kThirdTrack = kSecondTrackData + 68;

Bytes CutTo(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// The notes of every staff of the score, over all its measures.
int ScoreNotes()
{
    int notes = 0;
    const IULIST score(kScoreIUList);
    for (int32_t slot = 1;; ++slot) {
        const int16_t staff = score.GetInstFromSlot(slot);
        if (staff == 0)
            break;
        for (int16_t measure = 1; measure <= GetMeasureCount(); ++measure) {
            TGRAF frame;
            if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), 0))
                continue;
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
                notes += frame.GetEntry(i)->noteCount;
        }
    }
    return notes;
}

class MidiFileCutShort : public midi_bytes::MidiDocumentTest {};

}  // namespace

TEST(MidiFileCutBounds, TheWeighingFindsTheTrackWhereTheFileEnds)
{
    const Bytes song = Song();
    ASSERT_EQ(song.size(), kThirdTrack + 8 + 68);
    struct Case {
        const char* what;
        size_t size;
        int32_t track;
        int64_t held;
        int64_t needed;
        int64_t notes;
    };
    const Case cases[] = {
        {"whole", song.size(), -1, 0, 0, 16},
        {"inside the conductor track", 40, 0, 40 - int64_t(kFirstTrackData), 19, 0},
        {"inside the second track's chunk header", kSecondTrackData - 3, 1, 0, 0, 0},
        {"after three notes of the second track", kSecondTrackData + 3 * 8 + 2, 1, 26, 68, 3},
        {"before the third track", kThirdTrack, 2, 0, 0, 8},
        {"one byte short", song.size() - 1, 2, 67, 68, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = CutTo(song, c.size);
        MidiFileBounds bounds;
        EXPECT_EQ(CheckMidiFileBounds(bytes.data(), bytes.size(), &bounds), 0) << "a cut is no refusal of the limits";
        EXPECT_EQ(bounds.cutTrack, c.track);
        EXPECT_EQ(bounds.cutBytesHeld, c.held);
        EXPECT_EQ(bounds.cutBytesNeeded, c.needed);
        EXPECT_EQ(bounds.notes, c.notes);
        EXPECT_EQ(bounds.tracks, 3);
    }
}

TEST_F(MidiFileCutShort, AFileCutBeforeAnyNoteIsRefusedAsCutShortAndMakesNoScore)
{
    struct Case {
        const char* what;
        size_t size;
        const char* says;
    };
    const Case cases[] = {
        {"inside the conductor track", 40, "is cut short: its track 1 of 3 ends after 18 of its 19 bytes, before any note"},
        {"inside the second track's chunk header", kSecondTrackData - 3,
         "is cut short: it ends before its track 2 of 3, and no notes could be read"},
        {"before the first note's data", kSecondTrackData + 2,
         "is cut short: its track 2 of 3 ends after 2 of its 68 bytes, before any note"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(CutTo(Song(), c.size));
        StvClearMessageBoxLog();
        const int32_t cutImports = CountCutShortImports();
        EXPECT_EQ(OpenAsDocument(), kMidiRefusalReported);
        ASSERT_EQ(StvMessageBoxLogCount(), 1) << "one message, the cut";
        const std::string text = LastMessageText();
        EXPECT_NE(text.find("The file " + path + " " + c.says), std::string::npos) << text;
        EXPECT_NE(text.find("not opened"), std::string::npos) << text;
        EXPECT_EQ(GetMeasureCount(), 0);
        EXPECT_EQ(CountCutShortImports(), cutImports);
    }
}

TEST_F(MidiFileCutShort, AFileCutAfterSomeNotesOpensWhatWasReadAndSaysOnceWhichTrackIsCut)
{
    struct Case {
        const char* what;
        size_t size;
        int notes;
        const char* says;
    };
    const Case cases[] = {
        {"after three notes of the second track", kSecondTrackData + 3 * 8 + 2, 3,
         "is cut short: its track 2 of 3 ends after 26 of its 68 bytes. The music read up to there has been opened"},
        {"before the third track", kThirdTrack, 8,
         "is cut short: it ends before its track 3 of 3. The tracks before it have been opened"},
        {"inside the third track's end", Song().size() - 3, 16,
         "is cut short: its track 3 of 3 ends after 65 of its 68 bytes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(CutTo(Song(), c.size));
        StvClearMessageBoxLog();
        const int32_t cutImports = CountCutShortImports();
        ASSERT_EQ(OpenAsDocument(), 0) << LastMessageText();
        ASSERT_EQ(StvMessageBoxLogCount(), 1) << "told once";
        const std::string text = LastMessageText();
        EXPECT_NE(text.find("The file " + path + " " + c.says), std::string::npos) << text;
        EXPECT_EQ(ScoreNotes(), c.notes);
        EXPECT_GT(GetMeasureCount(), 0);
        EXPECT_EQ(CountCutShortImports(), cutImports + 1);
    }
}

TEST_F(MidiFileCutShort, AWholeFileOpensAllItsNotesWithoutAWord)
{
    WriteAll(Song());
    const int32_t cutImports = CountCutShortImports();
    ASSERT_EQ(OpenAsDocument(), 0) << LastMessageText();
    EXPECT_EQ(StvMessageBoxLogCount(), 0) << LastMessageText();
    EXPECT_EQ(ScoreNotes(), 16);
    EXPECT_EQ(GetMeasureCount(), 2);
    EXPECT_EQ(CountCutShortImports(), cutImports);
}

// A track that cannot be read to its end is set up from what was read of
// it, and so are the tracks after it.
TEST_F(MidiFileCutShort, TheSetUpGoesOnPastATrackThatCannotBeReadToItsEnd)
{
    WriteAll(Join({Header(1, 3, 96), Chunk("MTrk", kUpper),
                   Chunk("MTrk", Join({Notes({55, 57}, 2), {0x81, 0x81, 0x81, 0x81, 0x81, 0x90}})),
                   Chunk("MTrk", kLower)}));
    MidiFile file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    ASSERT_TRUE(file.ReadHeader());
    EXPECT_FALSE(file.AutoSetupTracks(file.trackCount, false, true)) << "a track was not read whole";
    ASSERT_EQ(file.CountImportTracks(), 3);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(file.GetImportTrack(k)->sourceTracks[0], k);
    file.Close();
}

// A file of one track without an end-of-track event ends where its chunk
// ends: that is no cut.
TEST_F(MidiFileCutShort, ATrackWithoutItsEndEventIsNoCut)
{
    WriteAll(Join({Header(0, 1, 480), Chunk("MTrk", Join({Meta(0x03, "Solo"), Notes({60, 62, 64, 65})}))}));
    ASSERT_EQ(OpenAsDocument(), 0) << LastMessageText();
    EXPECT_EQ(StvMessageBoxLogCount(), 0) << LastMessageText();
    EXPECT_EQ(ScoreNotes(), 4);
}

}  // namespace midi_file_cut_short_test
