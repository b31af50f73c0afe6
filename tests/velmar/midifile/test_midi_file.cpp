// The standard MIDI file reader: the header and its track search, events
// with running status and long meta events, the ends of damaged tracks, the
// automatic set-up of import tracks, the staves it creates and the advance
// of the track cursors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "midi_bytes.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/records/staff_spec.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/playback/midi_naming.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "win32/winuser.h"

namespace midi_file_test {

using midi_bytes::Bytes;
using midi_bytes::Chunk;
using midi_bytes::EndOfTrack;
using midi_bytes::Header;
using midi_bytes::Join;
using midi_bytes::Meta;
using midi_bytes::Notes;

namespace {

class MidiFileTest : public midi_bytes::WorkingFileTest {
protected:
    void SetUp() override
    {
        WorkingFileTest::SetUp();
        ASSERT_TRUE(OpenFreshDocuments({1}));
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
    }
    void TearDown() override
    {
        CloseFreshDocuments({1});
        WorkingFileTest::TearDown();
    }

    // The file opened for reading with its header read.
    bool Open(MidiFile& file, const Bytes& bytes)
    {
        WriteAll(bytes);
        file.SetPath(path.c_str());
        return file.Open(kFileOpenRead) == 0 && file.ReadHeader();
    }

    static std::string LastMessage()
    {
        StvMessageBoxRecord box{};
        const int count = StvMessageBoxLogCount();
        if (count == 0 || !StvGetMessageBoxLog(count - 1, &box))
            return "";
        return box.text;
    }
};

Bytes Track(const Bytes& events) { return Chunk("MTrk", Join({events, EndOfTrack()})); }

}  // namespace

// ---- The header --------------------------------------------------------------------------

struct HeaderCase {
    const char* what;
    Bytes file;
    bool accepted;
    int16_t tracks;
    // Tracks absent (time -1) from this one on; -1: all present.
    int32_t firstAbsent;
};

class MidiHeader : public MidiFileTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(MidiHeader, ChecksTheHeaderAndFindsTheTrackChunks)
{
    const HeaderCase& c = GetParam();
    MidiFile file;
    WriteAll(c.file);
    file.SetPath(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenRead), 0);
    EXPECT_EQ(file.ReadHeader(), c.accepted) << c.what;
    EXPECT_EQ(file.trackCount, c.tracks) << c.what;
    if (!c.accepted) {
        EXPECT_EQ(StvMessageBoxLogCount(), 1) << c.what;
        StvMessageBoxRecord box{};
        ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
        EXPECT_EQ(box.type & 0xFFu, 48u) << "the warning icon";
        EXPECT_EQ(file.division, 24) << "nothing changed";
        return;
    }
    EXPECT_EQ(StvMessageBoxLogCount(), 0) << c.what;
    for (int32_t t = 0; t < c.tracks; ++t) {
        const bool absent = c.firstAbsent >= 0 && t >= c.firstAbsent;
        EXPECT_EQ(file.GetTrackTime(t), absent ? -1 : 0) << c.what << " track " << t;
    }
}

namespace {

Bytes LongHeaderFile()
{
    return Join({Chunk("MThd", {0, 1, 0, 1, 0, 96, 0xAA, 0xBB}), Track(Notes({60}))});
}

Bytes ManyTracks(uint16_t announced, int present)
{
    Bytes out = Header(1, announced, 96);
    for (int i = 0; i < present; ++i)
        out = Join({out, Track(Notes({60}))});
    return out;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, MidiHeader,
    ::testing::Values(
        HeaderCase{"a header of length 8", LongHeaderFile(), true, 1, -1},
        HeaderCase{"a foreign chunk between tracks",
                   Join({Header(1, 2, 96), Track(Notes({60})), Chunk("XFIH", {1, 2, 3}), Track(Notes({62}))}), true,
                   2, -1},
        HeaderCase{"120 announced tracks", ManyTracks(120, 120), true, 99, -1},
        HeaderCase{"3 announced, 2 present", ManyTracks(3, 2), true, 3, 2},
        HeaderCase{"format 2", Join({Header(2, 1, 96), Track(Notes({60}))}), false, 4, -1},
        HeaderCase{"an SMPTE division", Join({Header(1, 1, 0xE728), Track(Notes({60}))}), false, 4, -1},
        HeaderCase{"division 0", Join({Header(1, 1, 0), Track(Notes({60}))}), false, 4, -1},
        HeaderCase{"another identifier", Join({Chunk("RIFF", {0, 0, 0, 1, 0, 96})}), false, 4, -1},
        HeaderCase{"a file cut inside the header", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0}, false, 4, -1}));

TEST_F(MidiFileTest, TheRefusalShowsTheFormatRead)
{
    MidiFile file;
    EXPECT_FALSE(Open(file, Join({Header(2, 1, 96), Track(Notes({60}))})));
    EXPECT_NE(LastMessage().find("format 2"), std::string::npos) << LastMessage();
}

TEST_F(MidiFileTest, TheForeignChunkIsSkippedByItsLength)
{
    const Bytes first = Track(Notes({60}));
    const Bytes foreign = Chunk("XFIH", {1, 2, 3});
    MidiFile file;
    ASSERT_TRUE(Open(file, Join({Header(1, 2, 96), first, foreign, Track(Notes({62}))})));
    EXPECT_EQ(file.GetTrackPosition(0), 14 + 8);
    EXPECT_EQ(file.GetTrackPosition(1), int32_t(14 + first.size() + foreign.size() + 8));
    EXPECT_EQ(file.division, 96);
}

// ---- Events --------------------------------------------------------------------------------

namespace {

struct ReadBack {
    std::vector<std::vector<uint8_t>> events;  // status and the two bytes after it
    std::vector<int32_t> times;
    bool ended = false;
    bool ok = true;
};

ReadBack ReadTrack(MidiFile& file, int32_t track, const uint8_t* metas)
{
    ReadBack back;
    EXPECT_TRUE(file.SeekToTrack(track));
    int32_t time = 0;
    uint8_t running = 0;
    uint8_t event[kMidiEventBufferBytes] = {};
    while (!back.ended && back.events.size() < 100) {
        if (!file.ReadEvent(&time, event, &running, true, true, false, metas, &back.ended, 0)) {
            back.ok = false;
            break;
        }
        if (!back.ended)
            back.events.push_back({event[0], event[1], event[2]});
        back.times.push_back(time);
    }
    return back;
}

constexpr uint8_t kTextMetas[] = {0x01, 0x03, 0};

}  // namespace

TEST_F(MidiFileTest, RunningStatusCarriesAcrossAMetaEvent)
{
    MidiFile file;
    ASSERT_TRUE(Open(file, Join({Header(0, 1, 96),
                                 Track({0x00, 0x90, 0x3C, 0x40, 0x10, 0xFF, 0x01, 0x00, 0x10, 0x3E, 0x40})})));
    const ReadBack back = ReadTrack(file, 0, kTextMetas);
    ASSERT_TRUE(back.ok);
    ASSERT_EQ(back.events.size(), 3u);
    EXPECT_EQ(back.events[0], (std::vector<uint8_t>{0x90, 0x3C, 0x40}));
    EXPECT_EQ(back.events[1], (std::vector<uint8_t>{0xFF, 0x01, 0x00}));
    EXPECT_EQ(back.events[2], (std::vector<uint8_t>{0x90, 0x3E, 0x40}));
    EXPECT_EQ(back.times[2], 0x20);
    EXPECT_TRUE(back.ended);
}

TEST_F(MidiFileTest, ALongMetaEventKeeps253BytesAndTheNextEventFollows)
{
    Bytes meta = {0x00, 0xFF, 0x01, 0x82, 0x2C};  // 300 bytes
    for (int i = 0; i < 300; ++i)
        meta.push_back(uint8_t('a' + i % 26));
    MidiFile file;
    ASSERT_TRUE(Open(file, Join({Header(0, 1, 96), Track(Join({meta, {0x05, 0x90, 0x40, 0x50}}))})));
    ASSERT_TRUE(file.SeekToTrack(0));
    int32_t time = 0;
    uint8_t running = 0;
    bool ended = false;
    uint8_t event[kMidiEventBufferBytes] = {};
    ASSERT_TRUE(file.ReadEvent(&time, event, &running, true, true, false, kTextMetas, &ended, 0));
    EXPECT_EQ(event[1], 0x01);
    EXPECT_EQ(event[2], 253);
    EXPECT_EQ(event[3], 'a');
    EXPECT_EQ(event[3 + 252], uint8_t('a' + 252 % 26));
    ASSERT_TRUE(file.ReadEvent(&time, event, &running, true, true, false, kTextMetas, &ended, 0));
    EXPECT_EQ(event[0], 0x90);
    EXPECT_EQ(event[1], 0x40);
    EXPECT_EQ(event[2], 0x50);
    EXPECT_EQ(time, 5);
}

TEST_F(MidiFileTest, AQuantityOfMoreThanFourBytesIsAReadError)
{
    MidiFile file;
    ASSERT_TRUE(Open(file, Join({Header(0, 1, 96), Track({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x40})})));
    ASSERT_TRUE(file.SeekToTrack(0));
    uint32_t value = 0;
    EXPECT_FALSE(file.ReadVarLen(&value));
    const ReadBack back = ReadTrack(file, 0, nullptr);
    EXPECT_FALSE(back.ok);
}

TEST_F(MidiFileTest, ReadVarLenTakesUpToFourBytes)
{
    MidiFile file;
    ASSERT_TRUE(Open(file, Join({Header(0, 1, 96), Chunk("MTrk", {0xFF, 0xFF, 0xFF, 0x7F, 0x81, 0x00, 0x00})})));
    ASSERT_TRUE(file.SeekToTrack(0));
    uint32_t value = 0;
    ASSERT_TRUE(file.ReadVarLen(&value));
    EXPECT_EQ(value, 0x0FFFFFFFu);
    ASSERT_TRUE(file.ReadVarLen(&value));
    EXPECT_EQ(value, 0x80u);
    ASSERT_TRUE(file.ReadVarLen(&value));
    EXPECT_EQ(value, 0u);
    EXPECT_FALSE(file.ReadVarLen(&value)) << "the file ends";
}

TEST_F(MidiFileTest, ATrackWithoutEndOfTrackEndsAtItsChunkEnd)
{
    // Track 0 has no FF 2F 00: its events must not run on into track 1.
    MidiFile file;
    ASSERT_TRUE(Open(file, Join({Header(1, 2, 96), Chunk("MTrk", Notes({60})), Track(Notes({70, 71}))})));
    const ReadBack first = ReadTrack(file, 0, nullptr);
    ASSERT_TRUE(first.ok);
    EXPECT_TRUE(first.ended);
    ASSERT_EQ(first.events.size(), 2u);
    EXPECT_EQ(first.events[0][1], 60);
    const ReadBack second = ReadTrack(file, 1, nullptr);
    EXPECT_EQ(second.events.size(), 4u);
}

TEST_F(MidiFileTest, AMetaLongerThanItsChunkIsAReadError)
{
    MidiFile file;
    ASSERT_TRUE(Open(file, Join({Header(0, 1, 96), Chunk("MTrk", {0x00, 0xFF, 0x01, 0x7F, 'a', 'b'})})));
    EXPECT_FALSE(ReadTrack(file, 0, kTextMetas).ok);
}

TEST_F(MidiFileTest, TheTimeLimitStopsBeforeALaterEvent)
{
    MidiFile file;
    ASSERT_TRUE(Open(file, Join({Header(0, 1, 96), Track(Notes({60, 62}))})));
    ASSERT_TRUE(file.SeekToTrack(0));
    int32_t time = 0;
    uint8_t running = 0;
    bool ended = false;
    uint8_t event[kMidiEventBufferBytes] = {};
    ASSERT_TRUE(file.ReadEvent(&time, event, &running, true, true, false, nullptr, &ended, 0x50));
    EXPECT_EQ(time, 0);
    EXPECT_EQ(event[0], 0x90);
    ASSERT_TRUE(file.ReadEvent(&time, event, &running, true, true, false, nullptr, &ended, 0x50));
    EXPECT_GE(time, 0x50);
    EXPECT_FALSE(ended);
}

TEST_F(MidiFileTest, EventsAcrossTheEndOfTheBytesReadAheadReadAsAnyOther)
{
    // A long track read event by event: the file is read ahead in blocks of
    // 64 KiB, and a block may end anywhere in an event (in its delta, its
    // status, its data, a meta's length or a skipped system exclusive
    // message). Each padding moves that place by one byte.
    const Bytes unit = {0x10, 0x90, 0x3C, 0x40,                    // note on
                        0x81, 0x00, 0x3C, 0x00,                    // running status, a two-byte delta
                        0x00, 0xFF, 0x01, 0x03, 'a', 'b', 'c',     // text
                        0x05, 0xF0, 0x02, 0x7E, 0xF7,              // skipped
                        0x00, 0xB0, 0x07, 0x64};                   // controller
    const std::vector<std::vector<uint8_t>> expected = {
        {0x90, 0x3C, 0x40}, {0x90, 0x3C, 0x00}, {0xFF, 0x01, 0x03}, {0xB0, 0x07, 0x64}};
    const int32_t deltas[] = {0x10, 0x80, 0, 5};
    constexpr int32_t kUnits = 3000;
    for (uint8_t padding = 0; padding < unit.size(); ++padding) {
        SCOPED_TRACE(int(padding));
        Bytes events = {0x00, 0xFF, 0x02, padding};  // a copyright text, not reported
        events.insert(events.end(), padding, uint8_t('x'));
        for (int32_t u = 0; u < kUnits; ++u)
            events.insert(events.end(), unit.begin(), unit.end());
        MidiFile file;
        ASSERT_TRUE(Open(file, Join({Header(0, 1, 96), Track(events)})));
        ASSERT_TRUE(file.SeekToTrack(0));
        int32_t time = 0;
        uint8_t running = 0;
        bool ended = false;
        uint8_t event[kMidiEventBufferBytes] = {};
        int32_t read = 0;
        int32_t wanted = 0;
        bool same = true;
        while (same && read <= kUnits * 4) {
            ASSERT_TRUE(file.ReadEvent(&time, event, &running, true, true, false, kTextMetas, &ended, 0));
            if (ended)
                break;
            const std::vector<uint8_t>& want = expected[size_t(read % 4)];
            wanted += deltas[read % 4];
            same = std::vector<uint8_t>{event[0], event[1], event[2]} == want && time == wanted;
            if (same && event[0] == 0xFF)
                same = event[3] == 'a' && event[4] == 'b' && event[5] == 'c';
            ++read;
        }
        EXPECT_TRUE(same) << "event " << read - 1;
        EXPECT_TRUE(ended);
        EXPECT_EQ(read, kUnits * 4);
    }
}

// ---- Automatic set-up ---------------------------------------------------------------------

namespace {

Bytes Conductor() { return Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 3, 2, 24, 8}); }

std::vector<int> KeysFromTo(int first, int last)
{
    std::vector<int> keys;
    for (int k = first; k <= last; ++k)
        keys.push_back(k);
    return keys;
}

Bytes NotesOf(const std::vector<int>& keys, uint8_t channel = 0)
{
    Bytes out;
    for (const int key : keys)
        out = Join({out, Notes({key}, channel)});
    return out;
}

}  // namespace

TEST_F(MidiFileTest, AConductorTrackGetsNoImportTrackAndTheSecondNameWins)
{
    MidiFile file;
    ASSERT_TRUE(Open(file, Join({Header(1, 3, 96), Conductor(),
                                 Track(Join({Meta(0x03, "First"), Notes({60}), Meta(0x03, "Second")})),
                                 Track(Notes({62}, 3))})));
    ASSERT_TRUE(file.AutoSetupTracks(file.trackCount, false, true));
    ASSERT_EQ(file.CountImportTracks(), 2);
    const MidiImportTrack* named = file.GetImportTrack(0);
    EXPECT_EQ(named->sourceTracks[0], 1);
    EXPECT_EQ(named->channelFilters[0], kImportAllChannels);
    EXPECT_STREQ(named->staves[0].name, "Second");
    const MidiImportTrack* unnamed = file.GetImportTrack(1);
    EXPECT_EQ(unnamed->sourceTracks[0], 2);
    EXPECT_STREQ(unnamed->staves[0].name, "Track 2") << "string 7785, a blank and the track number from 0";
    EXPECT_EQ(unnamed->firstChannels[0], 3);
    EXPECT_EQ(file.GetImportTrack(2), nullptr);
}

struct LayoutCase {
    const char* what;
    std::vector<int> keys;
    bool pianoSplit;
    int16_t mode;
    int16_t staves;
    int16_t clef0;
};

class StaffLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(StaffLayout, FollowsTheOctavesPlayed)
{
    const LayoutCase& c = GetParam();
    uint8_t octaves[11] = {};
    for (const int key : c.keys)
        octaves[key / 12] = 1;
    MidiImportTrack track;
    DecideStaffLayout(&track, octaves, c.pianoSplit);
    EXPECT_EQ(track.mode, c.mode) << c.what;
    EXPECT_EQ(track.staffCount, c.staves) << c.what;
    EXPECT_EQ(track.staves[0].clef, c.clef0) << c.what;
    if (c.staves == 2) {
        EXPECT_EQ(track.staves[1].clef, 3);
        EXPECT_EQ(track.ranges[0], 127);
        EXPECT_EQ(track.ranges[1], 53);
        EXPECT_EQ(track.ranges[2], 52);
        EXPECT_EQ(track.ranges[3], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaffLayout,
    ::testing::Values(LayoutCase{"keys 48 and above", {48, 90}, true, 0, 1, 0},
                      LayoutCase{"keys below 72", {20, 71}, true, 0, 1, 3},
                      LayoutCase{"keys 40 to 80 with the split", KeysFromTo(40, 80), true, 1, 2, 0},
                      LayoutCase{"keys 40 to 80 without it: the halves tie, treble", KeysFromTo(40, 80), false, 0, 1,
                                 0},
                      LayoutCase{"low octaves fuller", {12, 24, 36, 50, 80}, false, 0, 1, 3},
                      LayoutCase{"high octaves fuller", {40, 66, 78, 90, 100}, false, 0, 1, 0},
                      LayoutCase{"no notes", {}, true, 0, 1, 0}));

TEST_F(MidiFileTest, SplitChannelsNameTheTracksAfterTheirChannels)
{
    MidiFile file;
    ASSERT_TRUE(Open(file, Join({Header(1, 1, 96),
                                 Track(Join({Meta(0x03, "Band"), Notes({40}, 10), Notes({70}, 1)}))})));
    ASSERT_TRUE(file.AutoSetupTracks(file.trackCount, true, true));
    ASSERT_EQ(file.CountImportTracks(), 2);
    EXPECT_STREQ(file.GetImportTrack(0)->staves[0].name, "Band-2");
    EXPECT_EQ(file.GetImportTrack(0)->channelFilters[0], 1);
    EXPECT_EQ(file.GetImportTrack(0)->staves[0].clef, 0);
    EXPECT_STREQ(file.GetImportTrack(1)->staves[0].name, "Band-11");
    EXPECT_EQ(file.GetImportTrack(1)->channelFilters[0], 10);
    EXPECT_EQ(file.GetImportTrack(1)->staves[0].clef, 3);
}

TEST_F(MidiFileTest, TheTableHoldsAtMost128ImportTracks)
{
    // 99 tracks of two channels each offer 198 import tracks.
    Bytes file = Header(1, 99, 96);
    for (int t = 0; t < 99; ++t)
        file = Join({file, Track(Join({Notes({60}, 0), Notes({64}, 1)}))});
    MidiFile midi;
    ASSERT_TRUE(Open(midi, file));
    ASSERT_TRUE(midi.AutoSetupTracks(midi.trackCount, true, true));
    EXPECT_EQ(midi.CountImportTracks(), 128);
    EXPECT_EQ(midi.GetImportTrack(127)->sourceTracks[0], 63);
}

TEST_F(MidiFileTest, AnUnreadableTrackEndsTheSetUpWithFalse)
{
    MidiFile file;
    ASSERT_TRUE(Open(file, Join({Header(1, 2, 96), Track(Notes({60})),
                                 Chunk("MTrk", {0x81, 0x81, 0x81, 0x81, 0x81, 0x90})})));
    EXPECT_FALSE(file.AutoSetupTracks(file.trackCount, false, true));
    EXPECT_NE(file.GetImportTrack(0), nullptr) << "the import tracks made so far stay";
}

// ---- Staves ---------------------------------------------------------------------------------

TEST_F(MidiFileTest, StavesArePlacedAndATwoStaffTrackIsGrouped)
{
    MidiFile file;
    ASSERT_TRUE(Open(file, Join({Header(1, 3, 96), Conductor(),
                                 Track(Join({Meta(0x03, "Piano"), NotesOf(KeysFromTo(40, 80))})),
                                 Track(Join({Meta(0x03, "Flute"), Notes({72, 84}, 2)}))})));
    ASSERT_TRUE(file.AutoSetupTracks(file.trackCount, false, true));
    ASSERT_EQ(file.CountImportTracks(), 2);
    EXPECT_EQ(file.GetImportTrack(0)->staves[0].verticalPosition, 0);
    EXPECT_EQ(file.GetImportTrack(0)->staves[1].verticalPosition, -240);
    EXPECT_EQ(file.GetImportTrack(1)->staves[0].verticalPosition, -480);

    ASSERT_EQ(file.CreateStaves(), 3);
    const int16_t upper = file.GetImportTrack(0)->staves[0].staffId;
    const int16_t lower = file.GetImportTrack(0)->staves[1].staffId;
    const int16_t flute = file.GetImportTrack(1)->staves[0].staffId;
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 2);
    EXPECT_EQ(flute, 3);

    IULIST score(kScoreIUList);
    ASSERT_GE(score.CountSlots(), 3);
    EXPECT_EQ(score.GetSlotDistance(score.GetSlotFromInst(upper)), 0);
    EXPECT_EQ(score.GetSlotDistance(score.GetSlotFromInst(lower)), -240);
    EXPECT_EQ(score.GetSlotDistance(score.GetSlotFromInst(flute)), -480);

    GroupSpec group;
    ASSERT_TRUE(group.Load(1, kScoreIUList));
    EXPECT_EQ(group.startInst, upper);
    EXPECT_EQ(group.endInst, lower);
    EXPECT_EQ(group.GetFlagField10(), 1);
    GroupSpec none;
    EXPECT_FALSE(none.Load(2, kScoreIUList)) << "a one-staff track is not grouped";

    char name[100] = {};
    GetStaffNameAt(flute, 1, name, sizeof name, true);
    EXPECT_NE(std::string(name).find("Flute"), std::string::npos) << name;

    // One instrument per channel: the piano's on 0, the flute's on 2.
    SC_StaffPlaySpec spec;
    ASSERT_TRUE(spec.Load(flute));
    const int16_t route = spec.GetRouteId(kStaffSelectorPrimary);
    OUTPUTCHANNEL record;
    ASSERT_TRUE(LoadInstPlayRecord(&record, route + 1));
    EXPECT_EQ(record.channel, 2);
    EXPECT_EQ(FindInstPlayRecordForChannel(0), 0);
    EXPECT_EQ(FindInstPlayRecordForChannel(2), route);
}

struct InstrumentOptionCase {
    const char* name;
    bool createInstruments;
    bool nameByPatch;
    bool expectInstrument;
    bool expectPatchName;  // else the resource prefix and the number
};

std::ostream& operator<<(std::ostream& out, const InstrumentOptionCase& c) { return out << c.name; }

class InstrumentOptions : public MidiFileTest, public ::testing::WithParamInterface<InstrumentOptionCase> {
protected:
    void TearDown() override
    {
        GetMidiImportOptions() = MidiImportOptions();
        MidiFileTest::TearDown();
    }
};

TEST_P(InstrumentOptions, TheProgramsImportOptionsDecideTheStavesInstruments)
{
    const InstrumentOptionCase& c = GetParam();
    GetMidiImportOptions().createInstruments = c.createInstruments;
    GetMidiImportOptions().nameInstrumentsByPatch = c.nameByPatch;
    MidiFile file;
    ASSERT_TRUE(Open(file, Join({Header(1, 2, 96), Conductor(), Track(Join({Meta(0x03, "Oboe"), Notes({72})}))})));
    ASSERT_TRUE(file.AutoSetupTracks(file.trackCount, false, true));
    ASSERT_EQ(file.CreateStaves(), 1);

    EXPECT_EQ(InstPlayRecordExists(1), c.expectInstrument);
    if (!c.expectInstrument) {
        EXPECT_LT(FindInstPlayRecordForChannel(0), 0);
        return;
    }
    InstPlayRecordExt record;
    ASSERT_TRUE(record.Load(1));
    EXPECT_EQ(record.record.channel, 0);
    char expected[kInstPlayNameBytes] = {};
    if (c.expectPatchName)
        GetGMPatchName(record.record.patch.GetProgram(), expected, int16_t(sizeof expected));
    else
        std::strcpy(expected, "Instrument 1");
    EXPECT_STREQ(record.name, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, InstrumentOptions,
                         ::testing::Values(InstrumentOptionCase{"NoInstruments", false, false, false, false},
                                           InstrumentOptionCase{"NumberedNames", true, false, true, false},
                                           InstrumentOptionCase{"PatchNames", true, true, true, true}),
                         [](const ::testing::TestParamInfo<InstrumentOptionCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Advancing the cursors --------------------------------------------------------------

TEST_F(MidiFileTest, AdvanceLeavesEachCursorOnTheLastEventBeforeTheEnd)
{
    // Notes at 0 (off at 0x60), at 0x60 (off at 0xC0), then the end.
    MidiFile file;
    ASSERT_TRUE(Open(file, Join({Header(1, 2, 96), Track(Notes({60, 62})), Track(Notes({70}))})));
    file.AdvanceTracks(0x61);
    EXPECT_EQ(file.GetTrackTime(0), 0x60);
    EXPECT_EQ(file.GetTrackRunningStatus(0), 0x90);
    // The next event read from the cursor is the note off at 0xC0.
    ASSERT_TRUE(file.SeekToTrack(0));
    int32_t time = file.GetTrackTime(0);
    uint8_t running = file.GetTrackRunningStatus(0);
    bool ended = false;
    uint8_t event[kMidiEventBufferBytes] = {};
    ASSERT_TRUE(file.ReadEvent(&time, event, &running, true, true, false, nullptr, &ended, 0));
    EXPECT_EQ(event[0], 0x80);
    EXPECT_EQ(time, 0xC0);
    // Track 1's note off at 0x60 ends the track after it: the end-of-track
    // event lies at 0x60 too, so the track has ended.
    EXPECT_EQ(file.GetTrackTime(1), -1);

    file.AdvanceTracks(0x1000);
    EXPECT_EQ(file.GetTrackTime(0), -1);
}

// The import asks at every barline whether a track has more than note offs
// ahead; asked again from the same place a track answers as its scan did and
// notes the same next event, and a cursor that moved is scanned afresh.
TEST_F(MidiFileTest, ATrackAskedAgainFromItsPlaceAnswersAsItsScanAndAMovedCursorIsScannedAfresh)
{
    // Track 0: notes at 0 and 0x60 (offs at 0x60 and 0xC0). Track 1: a note
    // at 0 (off at 0x60), then one 0xC000 ticks later.
    const Bytes far = {0x83, 0x80, 0x00, 0x90, 72, 0x40, 0x60, 0x80, 72, 0x00};
    const Bytes bytes = Join({Header(1, 2, 96), Track(Notes({60, 62})), Track(Join({Notes({70}), far}))});
    MidiFile file;
    ASSERT_TRUE(Open(file, bytes));
    for (int ask = 0; ask < 3; ++ask) {
        EXPECT_TRUE(file.TrackHasMoreEvents(0)) << ask;
        EXPECT_TRUE(file.TrackHasMoreEvents(1)) << ask;
        // The next event noted is the note on at 0.
        EXPECT_FALSE(file.NextEventKnownAtOrAfter(1, 1));
    }
    file.AdvanceTracks(0x61);
    ASSERT_EQ(file.GetTrackTime(0), 0x60);
    ASSERT_EQ(file.GetTrackTime(1), 0x60);
    constexpr int32_t farNote = 0x60 + 0xC000;
    for (int ask = 0; ask < 3; ++ask) {
        // Only track 0's last note off is left; track 1 waits for its far note.
        EXPECT_FALSE(file.TrackHasMoreEvents(0)) << ask;
        EXPECT_TRUE(file.TrackHasMoreEvents(1)) << ask;
        EXPECT_TRUE(file.NextEventKnownAtOrAfter(0, 0xC0));
        EXPECT_FALSE(file.NextEventKnownAtOrAfter(0, 0xC1));
        EXPECT_TRUE(file.NextEventKnownAtOrAfter(1, farNote));
        EXPECT_FALSE(file.NextEventKnownAtOrAfter(1, farNote + 1));
    }
    // The readers go on reading from the cursors after an answer kept.
    ASSERT_TRUE(file.SeekToTrack(0));
    int32_t time = file.GetTrackTime(0);
    uint8_t running = file.GetTrackRunningStatus(0);
    bool ended = false;
    uint8_t event[kMidiEventBufferBytes] = {};
    ASSERT_TRUE(file.ReadEvent(&time, event, &running, true, true, false, nullptr, &ended, 0));
    EXPECT_EQ(event[0], 0x80);
    EXPECT_EQ(time, 0xC0);
    // A file read once from the same places answers the same.
    MidiFile fresh;
    ASSERT_TRUE(Open(fresh, bytes));
    fresh.AdvanceTracks(0x61);
    EXPECT_FALSE(fresh.TrackHasMoreEvents(0));
    EXPECT_TRUE(fresh.TrackHasMoreEvents(1));
    file.AdvanceTracks(farNote + 1);
    EXPECT_EQ(file.GetTrackTime(0), -1);
    EXPECT_FALSE(file.TrackHasMoreEvents(0));
    // Past the far note only its note off is left.
    EXPECT_EQ(file.GetTrackTime(1), farNote);
    EXPECT_FALSE(file.TrackHasMoreEvents(1));
    EXPECT_FALSE(file.TrackHasMoreEvents(1));
}

// An event of 0xF1 to 0xFE carries nothing: no read stops at it or hands it
// on. A damaged track may hold one just ahead of its cursor and its next
// event far off; one read then tells the readers that nothing lies ahead
// until that event, as it does for a track without the byte.
TEST_F(MidiFileTest, AnEventThatCarriesNothingDoesNotHideTheFarEventAfterIt)
{
    // A note at 0 (off at 0x60), a 0xFD at 0x70, then a note 0xC000 ticks later.
    const Bytes nothing = {0x10, 0xFD};
    const Bytes far = {0x83, 0x80, 0x00, 0x90, 72, 0x40, 0x60, 0x80, 72, 0x00};
    MidiFile file;
    ASSERT_TRUE(Open(file, Join({Header(1, 1, 96), Track(Join({Notes({70}), nothing, far}))})));
    // An advance past the byte stops at the far note: the cursor stays on
    // the note off.
    file.AdvanceTracks(0x71);
    ASSERT_EQ(file.GetTrackTime(0), 0x60);
    constexpr int32_t farNote = 0x70 + 0xC000;
    EXPECT_TRUE(file.NextEventKnownAtOrAfter(0, 0x71));
    EXPECT_TRUE(file.NextEventKnownAtOrAfter(0, farNote));
    EXPECT_FALSE(file.NextEventKnownAtOrAfter(0, farNote + 1));
    // A scan up to a limit before the far note finds nothing; one past it
    // finds the note, and no event for the byte.
    std::vector<int32_t> handed;
    const auto keep = [&](int32_t tick, const uint8_t*) {
        handed.push_back(tick);
        return true;
    };
    EXPECT_TRUE(file.ScanTrack(0, 0x1000, true, true, nullptr, keep));
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(file.ScanTrack(0, farNote + 1, true, true, nullptr, keep));
    EXPECT_EQ(handed, std::vector<int32_t>({farNote}));
    file.AdvanceTracks(farNote + 1);
    EXPECT_EQ(file.GetTrackTime(0), farNote);
}

// The table an import keeps of the instruments' channels answers what the
// search of the records answers, for every channel, and sees a record saved
// once it is told of it; a record without a name is not in use and plays
// on no channel.
TEST_F(MidiFileTest, TheChannelTableAnswersWhatTheSearchOfTheRecordsAnswers)
{
    const auto save = [](int32_t number, int16_t channel) {
        InstPlayRecordExt instrument;
        instrument.Clear();
        instrument.record.channel = channel;
        instrument.SetName("Ours");
        return instrument.Save(number);
    };
    ASSERT_TRUE(save(3, 4));
    ASSERT_TRUE(save(7, 4));
    ASSERT_TRUE(save(9, 0));
    OUTPUTCHANNEL unnamed;
    unnamed.channel = 6;
    ASSERT_TRUE(SaveInstPlayRecord(&unnamed, 2));

    InstPlayChannelTable table;
    for (int16_t channel = 0; channel < 16; ++channel)
        EXPECT_EQ(table.Find(channel), FindInstPlayRecordForChannel(channel)) << "channel " << channel;
    EXPECT_EQ(table.Find(4), 2) << "the lowest number of the channel";
    EXPECT_EQ(table.Find(6), -1) << "a record without its name is not in use";

    ASSERT_TRUE(save(1, 6));
    table.Reread(1);
    EXPECT_EQ(table.Find(6), 0);
    ASSERT_TRUE(save(2, 4));
    table.Reread(2);
    EXPECT_EQ(table.Find(4), 1) << "the named record now comes first";
    for (int16_t channel = 0; channel < 16; ++channel)
        EXPECT_EQ(table.Find(channel), FindInstPlayRecordForChannel(channel)) << "channel " << channel;
    // Numbers outside the records are ignored.
    table.Reread(0);
    table.Reread(129);
    EXPECT_EQ(table.Find(0), 8);
}

}  // namespace midi_file_test
