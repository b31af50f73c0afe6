// Standard MIDI files written byte by byte into memory files, read into
// tracks of the library's events, and the messages and times those events
// give the soft synthesiser.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/midi_file_reader.h"
#include "auvex/zev_event_messages.h"
#include "auvex/zev_track.h"
#include "zalib/chunk_file.h"
#include "zalib/za_file.h"

namespace test_midi_file_reader {

using namespace zaLib;
using Bytes = std::vector<uint8_t>;
using Tracks = std::vector<std::unique_ptr<ZevTrack>>;

constexpr uint32_t kMThd = MakeChunkId('M', 'T', 'h', 'd');
constexpr uint32_t kMTrk = MakeChunkId('M', 'T', 'r', 'k');
const Bytes kEndOfTrack = {0, 0xFF, 0x2F, 0};

// A chunk as MIDI files hold it: no pad byte after odd data.
void Chunk(ChunkFile& chunks, uint32_t id, const Bytes& data)
{
    ChunkInfo info;
    info.id = id;
    info.flags = kChunkUnpadded;
    chunks.CreateChunk(&info, 0);
    if (!data.empty())
        chunks.Write(data.data(), int32_t(data.size()));
    chunks.Ascend(&info, 0);
}

// A file of the given division holding the tracks' bytes as they stand.
Tracks Read(const std::vector<Bytes>& trackBytes, uint16_t division = 480, int32_t resolution = 480,
            int32_t declaredTracks = -1)
{
    zaMemFile file("song.mid");
    file.Create();
    {
        ChunkFile chunks(file);
        const uint16_t count = uint16_t(declaredTracks >= 0 ? declaredTracks : int32_t(trackBytes.size()));
        Chunk(chunks, kMThd, Bytes{0, 1, uint8_t(count >> 8), uint8_t(count), uint8_t(division >> 8),
                                   uint8_t(division)});
        for (const Bytes& t : trackBytes)
            Chunk(chunks, kMTrk, t);
    }
    file.Close();
    Tracks tracks;
    EXPECT_TRUE(ReadMidiFileTracks(file, tracks, resolution, kMThd, kMTrk));
    EXPECT_FALSE(file.IsOpen());
    file.Delete();
    return tracks;
}

Bytes Track(Bytes events)
{
    events.insert(events.end(), kEndOfTrack.begin(), kEndOfTrack.end());
    return events;
}

const NoteEvent& Note(const ZevTrack& track, int32_t index)
{
    const ZevEvent* e = track.At(index);
    EXPECT_NE(e, nullptr);
    EXPECT_EQ(e->type, kZevNote);
    return static_cast<const NoteEvent&>(*e);
}

std::vector<ZevMessage> Messages(const ZevEvent& event, ZevTempoState& tempo, int32_t& ms,
                                 const Tracks* outputs = nullptr)
{
    ZevMessage out[kZevMaxMessages];
    int32_t count = 0;
    ms = ZevEventMessages(outputs, event, tempo, out, count);
    return std::vector<ZevMessage>(out, out + count);
}

TEST(MidiFileReader, ChannelMessagesBecomeEventsOfTheirTypes)
{
    const Tracks tracks = Read({Track({0, 0x91, 60, 100, 10, 0x81, 60, 33, 0, 0xA2, 61, 5, 0, 0xB3, 7, 90, 0, 0xC4,
                                       12, 0, 0xD5, 70, 0, 0xE6, 0x11, 0x40, 0, 0x97, 62, 0})});
    ASSERT_EQ(tracks.size(), 1u);
    const ZevTrack& t = *tracks[0];
    ASSERT_EQ(t.Count(), 9);
    EXPECT_EQ(Note(t, 1).channel, 1);
    EXPECT_EQ(Note(t, 1).velocity, 100);
    EXPECT_EQ(Note(t, 2).velocity, 0);
    EXPECT_EQ(Note(t, 2).releaseVelocity, 33);
    EXPECT_EQ(Note(t, 2).time, 10);
    const auto& kp = static_cast<const StatusEvent&>(*t.At(3));
    EXPECT_EQ(kp.type, kZevKeyPressure);
    EXPECT_EQ(kp.data2, 5);
    const auto& cc = static_cast<const ControllerEvent&>(*t.At(4));
    EXPECT_EQ(cc.type, kZevController);
    EXPECT_EQ(cc.controller, 7);
    EXPECT_EQ(cc.value, 90);
    const auto& pc = static_cast<const ProgramChangeEvent&>(*t.At(5));
    EXPECT_EQ(pc.Program(), 12);
    EXPECT_EQ(pc.bank, kZevNone);
    EXPECT_EQ(pc.slot, kZevNone);
    const auto& cp = static_cast<const StatusEvent&>(*t.At(6));
    EXPECT_EQ(cp.type, kZevChannelPressure);
    EXPECT_EQ(cp.data1, 70);
    EXPECT_EQ(cp.data2, 255);
    const auto& pb = static_cast<const StatusEvent&>(*t.At(7));
    EXPECT_EQ(pb.type, kZevPitchBend);
    EXPECT_EQ(pb.data1, 0x11);
    EXPECT_EQ(pb.data2, 0x40);
    // A note-on of velocity 0 stays a note of velocity 0.
    EXPECT_EQ(Note(t, 8).velocity, 0);
    EXPECT_EQ(t.At(9)->type, kZevEndOfTrack);
    for (int32_t i = 1; i <= t.Count(); ++i)
        EXPECT_EQ(t.At(i)->outputIndex, 0);
}

TEST(MidiFileReader, ADivisionOf96ReadAt480MultipliesTimesBy5)
{
    const Tracks tracks = Read({Track({0, 0x90, 60, 100, 96, 0x80, 60, 0, 0x81, 0x00, 0x90, 62, 90})}, 96, 480);
    ASSERT_EQ(tracks[0]->Count(), 4);
    EXPECT_EQ(tracks[0]->At(2)->time, 480);
    EXPECT_EQ(tracks[0]->At(3)->time, 5 * (96 + 128));
    EXPECT_EQ(tracks[0]->endTime, 5 * (96 + 128));
    // Division 0 is read as 480.
    const Tracks zero = Read({Track({0x60, 0x90, 60, 100})}, 0, 960);
    EXPECT_EQ(zero[0]->At(1)->time, 192);
}

TEST(MidiFileReader, TimesAreRescaledIn64Bits)
{
    const Tracks tracks = Read({Track({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100})}, 960, 480);
    EXPECT_EQ(tracks[0]->At(1)->time, 0x0FFFFFFF / 2);
}

TEST(MidiFileReader, HugeDeltaTimesStopAtTheLargestTimeInsteadOfWrapping)
{
    // Two delta times of five packed bytes each (past 32 bits), then one
    // more event: every time stays in order and none goes negative.
    const Tracks tracks = Read({Track({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 61, 100, 0, 0x90, 62, 100})},
                               1, 480);
    const ZevTrack& t = *tracks[0];
    ASSERT_EQ(t.Count(), 4);
    for (int32_t i = 1; i <= 4; ++i)
        EXPECT_EQ(t.At(i)->time, INT32_MAX) << i;
}

TEST(MidiFileReader, RunningStatusEndsAtAMetaEvent)
{
    const Tracks tracks = Read({Track({0, 0x90, 60, 100, 10, 61, 100,          // running status
                                       0, 0xFF, 0x01, 3, 'a', 'b', 'c',         // text
                                       0, 2, 0x11, 0x22,                        // no status: skipped
                                       5, 0x90, 64, 100})});
    const ZevTrack& t = *tracks[0];
    ASSERT_EQ(t.Count(), 5);
    EXPECT_EQ(Note(t, 2).key, 61);
    const auto& text = static_cast<const TextEvent&>(*t.At(3));
    EXPECT_EQ(text.metaType, 1);
    EXPECT_EQ(text.text, "abc");
    EXPECT_EQ(Note(t, 4).key, 64);
    EXPECT_EQ(Note(t, 4).time, 15);
}

TEST(MidiFileReader, MetaEventsGiveTempoMeasureNamesAndSysEx)
{
    const Tracks tracks = Read({Track({0, 0xFF, 0x03, 4, 'L', 'e', 'a', 'd',      // track name
                                       0, 0xFF, 0x09, 3, 'O', 'u', 't',           // device name
                                       0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20,        // 500000 us
                                       0, 0xFF, 0x58, 4, 6, 3, 36, 8,             // 6/8
                                       0, 0xFF, 0x58, 4, 4, 40, 24, 8,            // 4/2^40: none
                                       0, 0xFF, 0x01, 0,                          // empty text: none
                                       0, 0xF0, 3, 0x43, 0x10, 0xF7,              // SysEx
                                       0, 0xF0, 0,                                // empty SysEx: none
                                       0, 0xFF, 0x7F, 2, 1, 2,                    // unlisted meta
                                       0, 0xF2, 1, 9})});                         // system message
    const ZevTrack& t = *tracks[0];
    EXPECT_EQ(t.name, "Lead");
    EXPECT_EQ(t.deviceName, "Out");
    ASSERT_EQ(t.Count(), 6);
    const auto& tempo = static_cast<const TempoEvent&>(*t.At(3));
    EXPECT_EQ(tempo.type, kZevTempo);
    EXPECT_FLOAT_EQ(tempo.tempo, 960.0f);
    const auto& measure = static_cast<const MeasureEvent&>(*t.At(4));
    EXPECT_EQ(measure.type, kZevMeasure);
    EXPECT_EQ(measure.measureLength, 1440);
    EXPECT_EQ(measure.repeatedLength, 1440);
    EXPECT_EQ(measure.clicksPerMeasure, 2);
    EXPECT_EQ(measure.clickLength, 720);
    const auto& sysex = static_cast<const SysExEvent&>(*t.At(5));
    EXPECT_EQ(sysex.data, (Bytes{0xF0, 0x43, 0x10, 0xF7}));
    EXPECT_EQ(t.At(6)->type, kZevEndOfTrack);
}

TEST(MidiFileReader, ATempoOfZeroIsReadAsHalfASecondAQuarter)
{
    const Tracks tracks = Read({Track({0, 0xFF, 0x51, 3, 0, 0, 0})});
    EXPECT_FLOAT_EQ(static_cast<const TempoEvent&>(*tracks[0]->At(1)).tempo, 960.0f);
}

TEST(MidiFileReader, LengthsAndNumbersStopAtTheTracksEnd)
{
    // A SysEx and a text claiming more than the track holds, and a delta
    // time whose continuation bytes run out: each takes what is there.
    const Tracks sysex = Read({Bytes{0, 0xF0, 0x7F, 1, 2, 3}, Track({0, 0x90, 60, 1})});
    ASSERT_EQ(sysex.size(), 2u);
    ASSERT_EQ(sysex[0]->Count(), 1);
    EXPECT_EQ(static_cast<const SysExEvent&>(*sysex[0]->At(1)).data, (Bytes{0xF0, 1, 2, 3}));
    // The next track is read from its own chunk.
    EXPECT_EQ(Note(*sysex[1], 1).key, 60);
    const Tracks text = Read({Bytes{0, 0xFF, 0x01, 0x8F, 0xFF, 0x7F, 'x'}});
    ASSERT_EQ(text[0]->Count(), 1);
    EXPECT_EQ(static_cast<const TextEvent&>(*text[0]->At(1)).text, "x");
    const Tracks number = Read({Bytes{0x81, 0x82}});
    EXPECT_EQ(number[0]->Count(), 0);
}

TEST(MidiFileReader, MissingHeaderOrTracksGiveNoTracksAndAnUnreadableFileFails)
{
    zaMemFile file("no header.mid");
    file.Create();
    {
        ChunkFile chunks(file);
        Chunk(chunks, kMTrk, Track({}));
    }
    file.Close();
    Tracks tracks;
    EXPECT_TRUE(ReadMidiFileTracks(file, tracks, 480, kMThd, kMTrk));
    EXPECT_TRUE(tracks.empty());
    file.Delete();

    zaMemFile shortHeader("short header.mid");
    shortHeader.Create();
    {
        ChunkFile chunks(shortHeader);
        Chunk(chunks, kMThd, Bytes{0, 1, 0, 1});
        Chunk(chunks, kMTrk, Track({}));
    }
    shortHeader.Close();
    EXPECT_TRUE(ReadMidiFileTracks(shortHeader, tracks, 480, kMThd, kMTrk));
    EXPECT_TRUE(tracks.empty());
    shortHeader.Delete();

    // More tracks declared than the file has: the rest are empty.
    const Tracks declared = Read({Track({0, 0x90, 60, 1})}, 480, 480, 3);
    ASSERT_EQ(declared.size(), 3u);
    EXPECT_EQ(declared[0]->Count(), 2);
    EXPECT_EQ(declared[2]->Count(), 0);
    EXPECT_EQ(declared[2]->number, 2);
    // A header asking for 65,535 tracks in a file of a few bytes gets no more
    // empty tracks than chunk headers would fit in the file.
    const Tracks many = Read({Track({0, 0x90, 60, 1})}, 480, 480, 0xFFFF);
    ASSERT_GE(many.size(), 1u);
    EXPECT_LE(many.size(), 8u);
    EXPECT_EQ(many[0]->Count(), 2);

    zaFile missing("/nonexistent folder/none.mid");
    EXPECT_FALSE(ReadMidiFileTracks(missing, tracks, 480, kMThd, kMTrk));
    EXPECT_TRUE(tracks.empty());
}

// The bytes of a whole file, chunk by chunk as given.
Tracks ReadFileBytes(const Bytes& bytes)
{
    zaMemFile file("raw.mid");
    file.Create();
    file.Write(bytes.data(), int32_t(bytes.size()));
    file.Close();
    Tracks tracks;
    EXPECT_TRUE(ReadMidiFileTracks(file, tracks, 480, kMThd, kMTrk));
    file.Delete();
    return tracks;
}

Bytes RawChunk(const char* id, const Bytes& data)
{
    Bytes out(id, id + 4);
    const uint32_t n = uint32_t(data.size());
    out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(MidiFileReader, TracksAfterOddLengthChunksAndUnknownChunksAreAllRead)
{
    // Odd track lengths (9 and 11 bytes) and an unknown chunk of odd length
    // between the tracks.
    const Bytes first = Track({0, 0xFF, 0x01, 1, 'x'});                     // a text event
    const Bytes second = Track({0, 0x99, 36, 90, 0x60, 36, 0});              // drums, running status
    const Bytes third = Track({10, 0xC1, 5, 0, 0x91, 64, 70, 0x20, 64, 0});  // running status inside
    ASSERT_EQ(first.size() % 2, 1u);
    ASSERT_EQ(second.size() % 2, 1u);
    Bytes file = RawChunk("MThd", {0, 1, 0, 3, 0x01, 0xE0});
    for (const Bytes& part : {RawChunk("MTrk", first), RawChunk("XFih", {1, 2, 3}), RawChunk("MTrk", second),
                              RawChunk("MTrk", third)})
        file.insert(file.end(), part.begin(), part.end());
    const Tracks tracks = ReadFileBytes(file);
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0]->Count(), 2);
    ASSERT_EQ(tracks[1]->Count(), 3);
    EXPECT_EQ(Note(*tracks[1], 1).channel, 9);
    EXPECT_EQ(Note(*tracks[1], 1).key, 36);
    EXPECT_EQ(Note(*tracks[1], 2).time, 96);
    ASSERT_EQ(tracks[2]->Count(), 4);
    EXPECT_EQ(tracks[2]->At(1)->type, kZevProgramChange);
    EXPECT_EQ(Note(*tracks[2], 2).velocity, 70);
    EXPECT_EQ(Note(*tracks[2], 3).time, 10 + 32);
    EXPECT_EQ(Note(*tracks[2], 3).velocity, 0);
}

TEST(MidiFileReader, AResolutionOfZeroKeepsTheFilesOwnDivisionAndItsTempo)
{
    std::vector<uint8_t> track = {0, 0xFF, 0x51, 3, 0x07, 0x0A, 0xE2};  // 461538 µs a quarter
    track.insert(track.end(), {0x81, 0x0F, 0x90, 60, 100});              // 143 ticks later
    zaMemFile file("own division.mid");
    file.Create();
    {
        ChunkFile chunks(file);
        Chunk(chunks, kMThd, Bytes{0, 0, 0, 1, 0x03, 0xC0});  // 960 ticks a quarter
        Chunk(chunks, kMTrk, Track(track));
    }
    file.Close();
    Tracks tracks;
    int32_t used = 0;
    ASSERT_TRUE(ReadMidiFileTracks(file, tracks, 0, kMThd, kMTrk, &used));
    file.Delete();
    EXPECT_EQ(used, 960);
    ASSERT_EQ(tracks.size(), 1u);
    const auto& tempo = static_cast<const TempoEvent&>(*tracks[0]->At(1));
    EXPECT_EQ(tempo.quarterMicroseconds, 461538u);
    EXPECT_EQ(Note(*tracks[0], 2).time, 143);  // at 480 it would be cut to 71
}

TEST(ZevTrackOrder, EventsOfTheSameTimeKeepTheOrderTheyWereAddedIn)
{
    ZevTrack track(4);
    EXPECT_TRUE(track.AddEvent(std::make_unique<NoteEvent>(10, 0, 1, 100)));
    EXPECT_TRUE(track.AddEvent(std::make_unique<NoteEvent>(5, 0, 2, 100)));
    EXPECT_TRUE(track.AddEvent(std::make_unique<NoteEvent>(10, 0, 3, 100)));
    EXPECT_TRUE(track.AddEvent(std::make_unique<NoteEvent>(0, 0, 4, 100)));
    EXPECT_TRUE(track.AddEvent(std::make_unique<NoteEvent>(10, 0, 5, 100)));
    EXPECT_FALSE(track.AddEvent(std::make_unique<ZevEvent>(kZevIgnored, 50)));
    EXPECT_FALSE(track.AddEvent(nullptr));
    const int32_t keys[] = {4, 2, 1, 3, 5};
    ASSERT_EQ(track.Count(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Note(track, i + 1).key, keys[i]);
        EXPECT_EQ(track.At(i + 1)->outputIndex, 4);
    }
    EXPECT_EQ(track.endTime, 50);
    // Removing, deleting and inserting by 1-based index.
    std::unique_ptr<ZevEvent> taken = track.Remove(2);
    ASSERT_TRUE(taken);
    EXPECT_EQ(static_cast<NoteEvent&>(*taken).key, 2);
    EXPECT_EQ(track.Remove(0), nullptr);
    EXPECT_EQ(track.Remove(9), nullptr);
    track.RemoveAndDelete(1);
    track.RemoveAndDelete(40);
    EXPECT_EQ(track.Count(), 3);
    track.Insert(1, std::move(taken));
    track.Insert(0, std::make_unique<NoteEvent>(70, 0, 9, 1));
    EXPECT_EQ(Note(track, 1).key, 2);
    EXPECT_EQ(Note(track, 5).key, 9);
    EXPECT_EQ(track.endTime, 70);
}

TEST(ZevEventMessages, NotesControllersAndBendsQueueTheirMessages)
{
    ZevTempoState tempo;
    int32_t ms = 0;
    std::vector<ZevMessage> m = Messages(NoteEvent(100, 3, 60, 90), tempo, ms);
    // Before any tempo event, ticks are milliseconds.
    EXPECT_EQ(ms, 100);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].status, 0x90);
    EXPECT_EQ(m[0].channel, 3);
    EXPECT_EQ(m[0].data1, 60);
    EXPECT_EQ(m[0].data2, 90);
    m = Messages(NoteEvent(120, 3, 60, 0, 0), tempo, ms);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].status, 0x80);
    EXPECT_EQ(m[0].data2, 0);
    m = Messages(ControllerEvent(0, 2, 64, 127), tempo, ms);
    EXPECT_EQ(m[0].status, 0xB0);
    EXPECT_EQ(m[0].data1, 64);
    m = Messages(StatusEvent(kZevPitchBend, 0, 1, 0x11, 0x40), tempo, ms);
    EXPECT_EQ(m[0].status, 0xE0);
    EXPECT_EQ(m[0].data1, 0x11);
    EXPECT_EQ(m[0].data2, 0x40);
    m = Messages(StatusEvent(kZevChannelPressure, 0, 1, 50, 255), tempo, ms);
    EXPECT_EQ(m[0].status, 0xD0);
    EXPECT_EQ(m[0].data2, 255);
    m = Messages(StatusEvent(kZevKeyPressure, 0, 1, 62, 90), tempo, ms);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].status, 0xA0);
    EXPECT_EQ(m[0].data1, 62);
    EXPECT_EQ(m[0].data2, 90);
    for (const ZevEvent* e : std::initializer_list<const ZevEvent*>{
             new TextEvent(0, 1, "x"), new MeasureEvent(0, 1920),
             new SysExEvent(0, {0xF0}), new ZevEvent(kZevEndOfTrack, 0)}) {
        EXPECT_TRUE(Messages(*e, tempo, ms).empty());
        delete e;
    }
}

TEST(ZevEventMessages, TimesPastTheMillisecondRangeAreHeldAtItsEndNotWrapped)
{
    // One tick a second: two thousand million ticks are far more milliseconds
    // than 32 bits hold, before and after a tempo change.
    ZevTempoState tempo;
    int32_t ms = 0;
    const TempoEvent slow(0, 1.0f);
    const TempoEvent later(2'000'000'000, 1.0f);
    Messages(slow, tempo, ms);
    Messages(NoteEvent(1'000'000'000, 0, 60, 90), tempo, ms);
    EXPECT_EQ(ms, INT32_MAX);
    Messages(later, tempo, ms);
    EXPECT_EQ(tempo.elapsed, INT32_MAX);
    const std::vector<ZevMessage> m = Messages(NoteEvent(2'100'000'000, 0, 60, 0, 0), tempo, ms);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].time, INT32_MAX);
    EXPECT_EQ(ms, INT32_MAX);
}

TEST(ZevEventMessages, AProgramChangeWithBankAndSlotSelectsThemFirst)
{
    ZevTempoState tempo;
    int32_t ms = 0;
    const std::vector<ZevMessage> m = Messages(ProgramChangeEvent(0, 4, 19, 5, 2), tempo, ms);
    struct Expected {
        int32_t status, d1, d2;
    };
    const Expected expected[] = {{0xB0, 0, 122}, {0xB0, 32, 2}, {0xB0, 0, 0}, {0xB0, 32, 5}, {0xC0, 19, 255}};
    ASSERT_EQ(m.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(m[i].status, expected[i].status) << i;
        EXPECT_EQ(m[i].data1, expected[i].d1) << i;
        EXPECT_EQ(m[i].data2, expected[i].d2) << i;
        EXPECT_EQ(m[i].channel, 4);
    }
    EXPECT_EQ(Messages(ProgramChangeEvent(0, 4, 19), tempo, ms).size(), 1u);
}

TEST(ZevEventMessages, TheTempoMapTurnsTicksIntoMilliseconds)
{
    // 500000 us a quarter at 480: 960 ticks a second.
    const Tracks tracks = Read({Track({0x83, 0x60, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20,  // at 480
                                       0x83, 0x60, 0x90, 60, 100,                    // 480 later
                                       0, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40,           // 1 s a quarter
                                       0x83, 0x60, 0x80, 60, 0})});
    const ZevTrack& t = *tracks[0];
    ZevTempoState tempo;
    int32_t ms = 0;
    Messages(*t.At(1), tempo, ms);
    // The time before the first tempo event is not added.
    EXPECT_EQ(ms, 480);
    EXPECT_EQ(tempo.elapsed, 0);
    Messages(*t.At(2), tempo, ms);
    EXPECT_EQ(ms, 500);
    Messages(*t.At(3), tempo, ms);
    EXPECT_EQ(tempo.elapsed, 500);
    Messages(*t.At(4), tempo, ms);
    EXPECT_EQ(ms, 1500);
    // A tempo of 0 from elsewhere is taken as 960 ticks a second.
    TempoEvent stopped(0, 0.0f);
    ZevTempoState other;
    Messages(stopped, other, ms);
    Messages(NoteEvent(960, 0, 60, 1), other, ms);
    EXPECT_EQ(ms, 1000);
}

TEST(ZevEventMessages, ATracksPortMovesItsChannels)
{
    Tracks tracks;
    tracks.push_back(std::make_unique<ZevTrack>(0));
    tracks.push_back(std::make_unique<ZevTrack>(1));
    tracks[1]->port = 1;
    NoteEvent note(0, 2, 60, 100);
    ZevTempoState tempo;
    int32_t ms = 0;
    note.outputIndex = 1;
    EXPECT_EQ(Messages(note, tempo, ms, &tracks)[0].channel, 18);
    note.outputIndex = 0;
    EXPECT_EQ(Messages(note, tempo, ms, &tracks)[0].channel, 2);
    note.outputIndex = kZevNoOutput;
    EXPECT_EQ(Messages(note, tempo, ms, &tracks)[0].channel, 2);
    note.outputIndex = 7;  // no such track
    EXPECT_EQ(Messages(note, tempo, ms, &tracks)[0].channel, 2);
}

TEST(ZevEventRecords, EveryEventWritesAndReadsBackItsRecord)
{
    std::vector<std::unique_ptr<ZevEvent>> events;
    events.push_back(std::make_unique<ZevEvent>(kZevEndOfTrack, 300));
    auto note = std::make_unique<NoteEvent>(10, 3, 60, 90, 20);
    note->SetEndTime(250);
    events.push_back(std::move(note));
    events.push_back(std::make_unique<ControllerEvent>(20, 1, 7, 100));
    events.push_back(std::make_unique<StatusEvent>(kZevPitchBend, 30, 2, 1, 64));
    events.push_back(std::make_unique<ProgramChangeEvent>(40, 5, 12, 3, kZevNone));
    events.push_back(std::make_unique<TempoEvent>(50, 960.5f));
    events.push_back(std::make_unique<MeasureEvent>(60, 1440, 1, 2, 720, 70000));
    events.push_back(std::make_unique<TextEvent>(70, 5, "la la"));
    events.push_back(std::make_unique<SysExEvent>(80, std::vector<uint8_t>{0xF0, 1, 0xF7}));
    for (const int32_t version : {1, 6, 7}) {
        for (const auto& original : events) {
            original->outputIndex = 150;
            zaMemFile file("record");
            file.Create();
            ChunkFile records(file);
            original->Write(records, version);
            records.Seek(0);
            std::unique_ptr<ZevEvent> copy = original->Clone();
            EXPECT_EQ(copy->outputIndex, 150);
            copy->time = 0;
            copy->outputIndex = 0;
            copy->Read(records, version);
            EXPECT_EQ(records.Tell(), file.GetSize()) << original->type << " v" << version;
            EXPECT_EQ(copy->time, original->time);
            EXPECT_EQ(copy->outputIndex, 150) << version;
            file.Close();
            file.Delete();
        }
    }
    // Fields beyond the base read back too (version 6: a tempo in ticks a
    // minute; version 2: a 32-bit fourth measure value).
    zaMemFile file("fields");
    file.Create();
    ChunkFile records(file);
    for (const auto& e : events)
        e->Write(records, 6);
    records.Seek(0);
    NoteEvent n;
    ControllerEvent c;
    StatusEvent s;
    ProgramChangeEvent p;
    TempoEvent t;
    MeasureEvent m;
    TextEvent x;
    SysExEvent y;
    ZevEvent base;
    base.Read(records, 6);
    for (ZevEvent* e : std::initializer_list<ZevEvent*>{&n, &c, &s, &p, &t, &m, &x, &y})
        e->Read(records, 6);
    EXPECT_EQ(n.duration, 240);
    EXPECT_EQ(n.releaseVelocity, 20);
    EXPECT_EQ(c.value, 100);
    EXPECT_EQ(s.data2, 64);
    EXPECT_EQ(p.Program(), 12);
    EXPECT_FLOAT_EQ(t.tempo, 960.5f);
    EXPECT_EQ(m.measureLength, 1440);
    EXPECT_EQ(m.repeatedLength, 1440);
    EXPECT_EQ(m.clickLength, 720);
    EXPECT_EQ(m.fourth, 70000);
    EXPECT_EQ(x.text, "la la");
    EXPECT_EQ(y.data, (std::vector<uint8_t>{0xF0, 1, 0xF7}));
    file.Close();
    file.Delete();

    // A record's time added to a time already near the largest stops there.
    zaMemFile late("late");
    late.Create();
    ChunkFile lateRecords(late);
    NoteEvent last(INT32_MAX);
    last.Write(lateRecords, 1);
    lateRecords.Seek(0);
    last.Read(lateRecords, 1);
    EXPECT_EQ(last.time, INT32_MAX);
    late.Close();
    late.Delete();

    ZevTrack track(0);
    track.flag = 1;
    track.AddEvent(std::make_unique<NoteEvent>());
    zaMemFile header("header");
    header.Create();
    ChunkFile headers(header);
    track.WriteHeader(headers);
    headers.Seek(0);
    ZevTrack back(1);
    back.ReadHeader(headers);
    EXPECT_EQ(back.flag, 1);
    header.Close();
    header.Delete();
}

}  // namespace test_midi_file_reader
