// Instruments outside the synthesiser (the program's virtual instruments)
// taking some channels: offline, every message of theirs reaches them at
// the frame it falls on and never the synthesiser, and they are asked for
// every frame the file gets; on a device, a synthesiser's block hands them
// their messages where they fall in the block, and without them the same
// message sounds on the synthesiser again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/midi_file_reader.h"
#include "auvex/midi_render.h"
#include "auvex/zev_track.h"
#include "scale_song.h"
#include "synth_test_support.h"
#include "zalib/audio_file.h"
#include "zalib/chunk_file.h"
#include "zalib/za_file.h"

namespace test_outside_instruments {

using synth_test::kRate;

// What the outside instruments heard, and at which of their frames.
struct Heard {
    struct Message {
        int64_t frame;
        int32_t status, channel, data1, data2;
    };
    std::vector<Message> messages;
    int64_t frames = 0;
    // Sound added while a note of theirs is held.
    int32_t held = 0;

    void Take(int32_t status, int32_t channel, int32_t data1, int32_t data2)
    {
        messages.push_back({frames, status, channel, data1, data2});
        if (status == 0x90 && data2 > 0)
            ++held;
        else if (status == 0x80 || status == 0x90)
            --held;
    }
    void Add(float* left, float* right, int32_t n)
    {
        for (int32_t f = 0; f < n; ++f) {
            left[f] += held > 0 ? 0.25f : 0.0f;
            right[f] += held > 0 ? 0.25f : 0.0f;
        }
        frames += n;
    }
};

// Channel 1 and channel 2 take turns: a note of 480 ticks on each, a
// beat apart, at 120 beats a minute (a beat is 22050 frames).
std::vector<uint8_t> TwoChannelTune()
{
    std::vector<uint8_t> track;
    for (int32_t beat = 0; beat < 4; ++beat) {
        const uint8_t channel = uint8_t(beat % 2);
        scale_song::AddVarLen(track, 0);
        track.insert(track.end(), {uint8_t(0x90 | channel), 69, 100});
        scale_song::AddVarLen(track, 240);
        track.insert(track.end(), {uint8_t(0x80 | channel), 69, 0});
        scale_song::AddVarLen(track, 240);
        track.insert(track.end(), {0xB0, 7, 100});
    }
    track.insert(track.end(), {0, 0xFF, 0x2F, 0});
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
    const uint32_t n = uint32_t(track.size());
    file.insert(file.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

TEST(OutsideInstruments, OfflineTheirChannelsMessagesReachThemAtTheirFramesAndNeverTheSynthesiser)
{
    const std::vector<uint8_t> bytes = TwoChannelTune();
    zaLib::zaMemFile midi("two channels.mid");
    midi.Create();
    midi.Write(bytes.data(), int32_t(bytes.size()));
    midi.Close();
    std::vector<std::unique_ptr<zaLib::ZevTrack>> tracks;
    int32_t resolution = 0;
    ASSERT_TRUE(zaLib::ReadMidiFileTracks(midi, tracks, 0, zaLib::MakeChunkId('M', 'T', 'h', 'd'),
                                          zaLib::MakeChunkId('M', 'T', 'r', 'k'), &resolution));
    zaLib::AssignTrackPorts(tracks);
    std::vector<const zaLib::ZevEvent*> merged;
    ASSERT_TRUE(zaLib::MergeTrackEvents(tracks, merged, nullptr));

    synth_test::PullSynth pull(sound_font_builder::SineBank());
    Heard heard;
    zaLib::OutsideInstruments outside;
    outside.channels[0] = uint64_t(1) << 1;  // MIDI channel 2 of port 0
    outside.message = [&](int32_t status, int32_t channel, int32_t d1, int32_t d2) { heard.Take(status, channel, d1, d2); };
    outside.render = [&](float* l, float* r, int32_t n) { heard.Add(l, r, n); };
    const std::string path = scale_song::WorkPath("outside_instruments.raw");
    {
        zaLib::zaFile file(path.c_str());
        zaLib::AudioFile out(file);
        ASSERT_TRUE(out.Create(zaLib::AUDIOFILE_RAW, 1, kRate, 0x1002));
        zaLib::MidiRenderCounts counts;
        EXPECT_EQ(zaLib::RenderMergedEvents(pull.synth, tracks, merged, out, int32_t(kRate), resolution, nullptr,
                                            &counts, &outside),
                  zaLib::MidiRenderResult::kDone);
        EXPECT_TRUE(out.Close());
        // Asked for every frame the file got, in order.
        EXPECT_EQ(heard.frames, counts.frames);
    }
    zaLib::zaFile(path.c_str()).Delete();
    // Channel 2's notes (beats 1 and 3) and nothing of channel 1's.
    ASSERT_EQ(heard.messages.size(), 4u);
    const int64_t beat = int64_t(kRate) / 2;
    const int64_t expected[] = {beat, beat + beat / 2, 3 * beat, 3 * beat + beat / 2};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(heard.messages[i].channel, 1) << i;
        EXPECT_EQ(heard.messages[i].frame, expected[i]) << i;
    }
    EXPECT_EQ(heard.messages[0].status, 0x90);
    EXPECT_EQ(heard.messages[1].status, 0x80);
    // The synthesiser played channel 1 only: no voice was ever started on 2.
    EXPECT_EQ(pull.VoiceOf(1, 69), nullptr);
}

TEST(OutsideInstruments, ADevicesBlockHandsThemTheirMessagesWhereTheyFallAndWithoutThemTheSynthesiserPlays)
{
    synth_test::PullSynth pull(sound_font_builder::SineBank());
    static Heard heard;
    heard = Heard();
    SynthOutsideInstruments outside;
    outside.channels[0] = uint64_t(1) << 3;
    outside.message = [](void*, int32_t status, int32_t channel, int32_t d1, int32_t d2) {
        heard.Take(status, channel, d1, d2);
    };
    outside.render = [](void*, float* l, float* r, int32_t n) { heard.Add(l, r, n); };
    SoundFontSynth::SetOutsideInstruments(&outside);

    AudioBufferSet block(synth_test::kBlock, 2, kRate);
    block.timeStamp = 1000;
    block.validFrames = synth_test::kBlock;
    // 4 ms into the block: frame 176.
    pull.Queue(1004, 0x90, 3, 60, 100);
    pull.Queue(1004, 0x90, 0, 62, 100);
    SoundFontSynth::OnOutputBlock(reinterpret_cast<uintptr_t>(&block), &pull.synth);
    ASSERT_EQ(heard.messages.size(), 1u);
    EXPECT_EQ(heard.messages[0].frame, 176);
    EXPECT_EQ(heard.messages[0].channel, 3);
    EXPECT_EQ(heard.frames, synth_test::kBlock);
    EXPECT_EQ(pull.VoiceOf(3, 60), nullptr);
    EXPECT_NE(pull.VoiceOf(0, 62), nullptr) << "the synthesiser's own channel plays on";
    // Nothing sounds before the notes; from them on their sound is added.
    EXPECT_FLOAT_EQ(block.GetChannel(1).GetData()[100], 0.0f);

    // Taken back: the same channel sounds on the synthesiser.
    SoundFontSynth::SetOutsideInstruments(nullptr);
    block.timeStamp = 1010;
    pull.Queue(1012, 0x90, 3, 64, 100);
    SoundFontSynth::OnOutputBlock(reinterpret_cast<uintptr_t>(&block), &pull.synth);
    EXPECT_EQ(heard.messages.size(), 1u);
    EXPECT_NE(pull.VoiceOf(3, 64), nullptr);
}

}  // namespace test_outside_instruments
