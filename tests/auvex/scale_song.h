// The C major scale the synthesiser's end-to-end tests play: a MIDI file of
// two tracks (a tempo map that speeds up at the fifth note, and the notes,
// each half a beat long and half a beat apart), written byte by byte; the
// merged events queued on a pull-mode synthesiser through the tempo map;
// the render written to a WAVE file and read back.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/midi_file_reader.h"
#include "auvex/sound_font_synth.h"
#include "auvex/zev_event_messages.h"
#include "auvex/zev_track.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file.h"
#include "zalib/chunk_file.h"
#include "zalib/za_file.h"

namespace scale_song {

constexpr int32_t kDivision = 480;
constexpr int32_t kNoteTicks = 960;  // a note every two beats
constexpr int32_t kHeldTicks = 480;  // held for one
constexpr int32_t kFasterAt = 4 * kNoteTicks;
constexpr uint32_t kFirstTempo = 500000;   // µs a beat: 960 ticks a second
constexpr uint32_t kSecondTempo = 400000;  // 1200 ticks a second
constexpr int32_t kVelocity = 100;
const int32_t kKeys[] = {60, 62, 64, 65, 67, 69, 71, 72};
constexpr int32_t kNotes = 8;
constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 441;

// Milliseconds of a tick through the tempo map.
inline double TickMs(int32_t tick)
{
    const double first = 1000.0 * kFirstTempo / 1e6 / kDivision;
    const double second = 1000.0 * kSecondTempo / 1e6 / kDivision;
    return tick <= kFasterAt ? tick * first : kFasterAt * first + (tick - kFasterAt) * second;
}
inline double OnsetMs(int32_t note) { return TickMs(note * kNoteTicks); }
inline double ReleaseMs(int32_t note) { return TickMs(note * kNoteTicks + kHeldTicks); }

inline std::string WorkPath(const std::string& name)
{
    return (std::filesystem::current_path() / name).string();
}

inline void AddVarLen(std::vector<uint8_t>& b, uint32_t v)
{
    uint8_t groups[5];
    int32_t n = 0;
    do {
        groups[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v != 0);
    while (n > 1)
        b.push_back(uint8_t(groups[--n] | 0x80));
    b.push_back(groups[0]);
}

inline void AddTempo(std::vector<uint8_t>& b, uint32_t delta, uint32_t us)
{
    AddVarLen(b, delta);
    b.insert(b.end(), {0xFF, 0x51, 3, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
}

inline void Chunk(zaLib::ChunkFile& chunks, const char* id, const std::vector<uint8_t>& data)
{
    zaLib::ChunkInfo info;
    info.id = zaLib::MakeChunkId(id[0], id[1], id[2], id[3]);
    // MIDI files have no pad byte after a chunk of odd length.
    info.flags = zaLib::kChunkUnpadded;
    chunks.CreateChunk(&info, 0);
    chunks.Write(data.data(), int32_t(data.size()));
    chunks.Ascend(&info, 0);
}

// The scale on channel `channel` with program `program`.
inline void WriteMidiFile(zaLib::zaFile& file, int32_t channel = 0, int32_t program = 0)
{
    std::vector<uint8_t> tempo, notes;
    AddTempo(tempo, 0, kFirstTempo);
    AddTempo(tempo, kFasterAt, kSecondTempo);
    tempo.insert(tempo.end(), {0, 0xFF, 0x2F, 0});
    notes.insert(notes.end(), {0, uint8_t(0xC0 | channel), uint8_t(program)});
    for (int32_t i = 0; i < kNotes; ++i) {
        AddVarLen(notes, i == 0 ? 0 : kNoteTicks - kHeldTicks);
        notes.insert(notes.end(), {uint8_t(0x90 | channel), uint8_t(kKeys[i]), uint8_t(kVelocity)});
        AddVarLen(notes, kHeldTicks);
        // A note-off as a note-on of velocity 0, in running status.
        notes.insert(notes.end(), {uint8_t(kKeys[i]), 0});
    }
    notes.insert(notes.end(), {0, 0xFF, 0x2F, 0});
    ASSERT_TRUE(file.Create());
    {
        zaLib::ChunkFile chunks(file);
        Chunk(chunks, "MThd", {0, 1, 0, 2, uint8_t(kDivision >> 8), uint8_t(kDivision & 0xFF)});
        Chunk(chunks, "MTrk", tempo);
        Chunk(chunks, "MTrk", notes);
    }
    file.Close();
}

// Reads the file at 480 ticks a beat, merges the tracks in time order
// (track order at equal times) and queues every event. The milliseconds
// of the last event.
inline int32_t QueueMidiFile(zaLib::zaFile& file, SoundFontSynth& synth,
                             std::vector<std::unique_ptr<zaLib::ZevTrack>>& tracks)
{
    EXPECT_TRUE(zaLib::ReadMidiFileTracks(file, tracks, kDivision, zaLib::MakeChunkId('M', 'T', 'h', 'd'),
                                          zaLib::MakeChunkId('M', 'T', 'r', 'k')));
    std::vector<const zaLib::ZevEvent*> merged;
    for (const auto& track : tracks)
        for (const auto& event : track->Events())
            merged.push_back(event.get());
    std::stable_sort(merged.begin(), merged.end(),
                     [](const zaLib::ZevEvent* a, const zaLib::ZevEvent* b) { return a->time < b->time; });
    zaLib::ZevTempoState tempo;
    int32_t last = 0;
    for (const zaLib::ZevEvent* event : merged)
        last = zaLib::QueueZevEvent(&synth, &tracks, event, tempo);
    return last;
}

struct Render {
    std::vector<float> left, right;
};

// Pulls blocks of 10 ms from time 0 for `ms` milliseconds.
inline Render Pull(SoundFontSynth& synth, int32_t ms)
{
    Render out;
    AudioBufferSet block(kBlock, 2, kRate);
    for (int32_t t = 0; t < ms; t += 10) {
        block.timeStamp = t;
        block.validFrames = kBlock;
        synth.Render(block);
        out.left.insert(out.left.end(), block.GetChannel(0).GetData(), block.GetChannel(0).GetData() + kBlock);
        out.right.insert(out.right.end(), block.GetChannel(1).GetData(), block.GetChannel(1).GetData() + kBlock);
    }
    return out;
}

// Writes the render as a 16-bit stereo WAVE file (scaled by `gain`) and
// reads it back: header, frame count, and the samples as read.
inline Render WriteAndReadBack(const Render& render, const std::string& path, float gain = 1.0f)
{
    Render back;
    const int32_t frames = int32_t(render.left.size());
    AudioBufferSet set(frames, 2, kRate);
    for (int32_t i = 0; i < frames; ++i) {
        set.GetChannel(0)[i] = render.left[size_t(i)] * gain;
        set.GetChannel(1)[i] = render.right[size_t(i)] * gain;
    }
    set.validFrames = frames;
    zaLib::zaFile file(path.c_str());
    if (file.IsFile())
        file.Delete();
    zaLib::AudioFile audio(file);
    EXPECT_TRUE(audio.Create(zaLib::AUDIOFILE_WAVE, 2, kRate, 0x1002));
    EXPECT_EQ(audio.WriteFrames(set, frames), frames);
    EXPECT_TRUE(audio.Close());
    EXPECT_TRUE(audio.OpenRead());
    EXPECT_EQ(audio.GetKind(), zaLib::AUDIOFILE_WAVE);
    EXPECT_EQ(audio.GetChannelCount(), 2);
    EXPECT_EQ(audio.GetSampleRate(), kRate);
    EXPECT_EQ(audio.GetFrameCount(), uint32_t(frames));
    AudioBufferSet read(frames, 2, kRate);
    EXPECT_EQ(audio.ReadFrames(read, frames), frames);
    audio.Close();
    back.left.assign(read.GetChannel(0).GetData(), read.GetChannel(0).GetData() + frames);
    back.right.assign(read.GetChannel(1).GetData(), read.GetChannel(1).GetData() + frames);
    return back;
}

inline size_t Frame(double ms)
{
    return size_t(std::llround(ms * kRate / 1000.0));
}

}  // namespace scale_song
