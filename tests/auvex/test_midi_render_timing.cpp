// The offline render's clock: a twenty-minute click track with tempo changes
// and clicks off the beat, written as a MIDI file at a division that 480
// ticks a quarter would round, rendered through the reader and the render
// loop into a headerless file, and every click found in the samples within
// one sample period of the time the file gives it.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/midi_file_reader.h"
#include "auvex/midi_render.h"
#include "auvex/sound_font_synth.h"
#include "auvex/zev_track.h"
#include "scale_song.h"
#include "synth_test_support.h"
#include "zalib/audio_file.h"
#include "zalib/chunk_file.h"
#include "zalib/za_file.h"

namespace test_midi_render_timing {

using namespace sound_font_builder;

constexpr int32_t kRate = 44100;
constexpr int32_t kDivision = 383;  // no multiple of 480's factors: rescaling would round
constexpr int32_t kClickFrames = 200;
constexpr int32_t kClickKey = 60;
const uint32_t kTempos[] = {461538, 500000, 333333, 600001, 428571, 517241};
constexpr int32_t kBeatsPerTempo = 97;
constexpr double kMinutes = 20.0;

// One preset whose sound is 200 frames of a constant level, played at its
// own rate on its own key: its first sample is loud, and it is over long
// before the next click.
Bank ClickBank()
{
    Bank bank;
    bank.name = "Cambrel Click";
    bank.data.assign(kClickFrames, 16000);
    bank.data.insert(bank.data.end(), 46, 0);
    Sample s;
    s.name = "Click";
    s.end = kClickFrames;
    s.loopStart = 0;
    s.loopEnd = kClickFrames;
    s.rate = kRate;
    s.ownPitch = kClickKey;
    bank.samples.push_back(s);
    Instrument inst;
    inst.name = "Click";
    inst.zones.push_back(Zone{{{54, 0}, {53, 0}}});
    bank.instruments.push_back(inst);
    Preset preset;
    preset.name = "Click";
    preset.zones.push_back(Zone{{{41, 0}}});
    bank.presets.push_back(preset);
    return bank;
}

struct ClickTrack {
    std::vector<uint8_t> bytes;
    std::vector<int64_t> clickFrames;  // worked out apart from the render, in long doubles
};

// A click on every beat, a few ticks late by turns, and a new tempo every
// 97 beats; reverb and chorus sends off so that silence lies between clicks.
ClickTrack MakeClickTrack()
{
    ClickTrack t;
    std::vector<uint8_t> track;
    track.insert(track.end(), {0, 0xB0, 91, 0, 0, 0xB0, 93, 0});
    long double seconds = 0.0L;
    uint32_t quarter = kTempos[0];
    int64_t lastTick = 0;
    int64_t tick = 0;
    for (int32_t beat = 0; seconds < kMinutes * 60.0L; ++beat) {
        if (beat % kBeatsPerTempo == 0) {
            quarter = kTempos[(beat / kBeatsPerTempo) % std::size(kTempos)];
            scale_song::AddTempo(track, uint32_t(tick - lastTick), quarter);
            lastTick = tick;
        }
        const int64_t late = beat % 5;
        const int64_t at = tick + late;
        seconds += (long double)(late) * quarter / 1e6L / kDivision;
        t.clickFrames.push_back(std::llround(seconds * kRate));
        scale_song::AddVarLen(track, uint32_t(at - lastTick));
        track.insert(track.end(), {0x90, kClickKey, 100});
        scale_song::AddVarLen(track, 20);
        track.insert(track.end(), {kClickKey, 0});
        lastTick = at + 20;
        tick += kDivision;
        seconds += (long double)(kDivision - late) * quarter / 1e6L / kDivision;
    }
    track.insert(track.end(), {0, 0xFF, 0x2F, 0});
    t.bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, uint8_t(kDivision >> 8), uint8_t(kDivision & 0xFF)};
    const uint32_t n = uint32_t(track.size());
    t.bytes.insert(t.bytes.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    t.bytes.insert(t.bytes.end(), track.begin(), track.end());
    return t;
}

TEST(MidiRenderTiming, EveryClickOfATwentyMinuteTrackLandsWithinOneSampleOfItsTime)
{
    const ClickTrack song = MakeClickTrack();
    ASSERT_GT(song.clickFrames.size(), 2000u);
    zaLib::zaMemFile midi("clicks.mid");
    midi.Create();
    midi.Write(song.bytes.data(), int32_t(song.bytes.size()));
    midi.Close();
    std::vector<std::unique_ptr<zaLib::ZevTrack>> tracks;
    int32_t resolution = 0;
    ASSERT_TRUE(zaLib::ReadMidiFileTracks(midi, tracks, 0, zaLib::MakeChunkId('M', 'T', 'h', 'd'),
                                          zaLib::MakeChunkId('M', 'T', 'r', 'k'), &resolution));
    midi.Delete();
    EXPECT_EQ(resolution, kDivision);
    zaLib::AssignTrackPorts(tracks);
    std::vector<const zaLib::ZevEvent*> merged;
    ASSERT_TRUE(zaLib::MergeTrackEvents(tracks, merged, nullptr));

    auto bank = synth_test::BankFile(ClickBank(), "click bank.sf2");
    SoundFontSynth synth(nullptr);
    ASSERT_TRUE(synth.Initialise(float(kRate), bank.get()));
    const std::string path = scale_song::WorkPath("click_track_render.raw");
    {
        zaLib::zaFile file(path.c_str());
        zaLib::AudioFile out(file);
        ASSERT_TRUE(out.Create(zaLib::AUDIOFILE_RAW, 1, float(kRate), 0x1002));
        EXPECT_EQ(zaLib::RenderMergedEvents(synth, tracks, merged, out, kRate, resolution, nullptr),
                  zaLib::MidiRenderResult::kDone);
        EXPECT_TRUE(out.Close());
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<int64_t> onsets;
    int64_t frame = 0;
    int64_t quietSince = -kRate;
    std::vector<int16_t> block(65536);
    while (in.read(reinterpret_cast<char*>(block.data()), std::streamsize(block.size() * 2)) || in.gcount() > 0) {
        const size_t got = size_t(in.gcount()) / 2;
        for (size_t i = 0; i < got; ++i, ++frame) {
            if (std::abs(block[i]) > 25) {
                // A click after at least 10 ms of silence.
                if (frame - quietSince > kRate / 100)
                    onsets.push_back(frame);
                quietSince = frame;
            }
        }
        if (got < block.size())
            break;
    }
    in.close();
    std::filesystem::remove(path);
    // The file ends four seconds after the last event.
    const int64_t lastEvent = song.clickFrames.back();
    EXPECT_NEAR(double(frame), double(lastEvent + 4 * kRate), double(kRate) / 20);
    ASSERT_EQ(onsets.size(), song.clickFrames.size());
    int64_t worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < onsets.size(); ++i) {
        const int64_t off = std::llabs(onsets[i] - song.clickFrames[i]);
        if (off > worst) {
            worst = off;
            worstAt = i;
        }
    }
    EXPECT_LE(worst, 1) << "click " << worstAt << " at frame " << onsets[worstAt] << ", due at "
                        << song.clickFrames[worstAt];
}

}  // namespace test_midi_render_timing
