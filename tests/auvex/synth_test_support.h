// What the synthesiser's tests share: banks written into memory files and
// loaded into a pull-mode synthesiser, blocks pulled at 44100 Hz, and the
// measures a listener would take (peak, pitch by zero crossings).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/sound_font_synth.h"
#include "support/sound_font_builder.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/za_file.h"

namespace synth_test {

using namespace sound_font_builder;

constexpr float kRate = 44100.0f;
constexpr int32_t kBlock = 441;  // 10 ms

inline std::unique_ptr<zaLib::zaMemFile> BankFile(const Bank& bank, const std::string& name)
{
    auto file = std::make_unique<zaLib::zaMemFile>(name.c_str());
    file->Create();
    WriteBank(*file, bank);
    file->Close();
    return file;
}

// A preset of the sine instrument (instrument 0) in a bank.
inline Preset SinePreset(const std::string& name, uint16_t bank, uint16_t program, int32_t zones = 1)
{
    Preset p;
    p.name = name;
    p.bank = bank;
    p.program = program;
    for (int32_t i = 0; i < zones; ++i)
        p.zones.push_back(Zone{{{41, 0}}});
    return p;
}

// A synthesiser without an output, its slot 0 holding the bank.
struct PullSynth {
    explicit PullSynth(const Bank& bank, const std::string& name = "pull bank.sf2")
        : file(BankFile(bank, name)), synth(nullptr)
    {
        EXPECT_TRUE(synth.Initialise(kRate, file.get()));
    }
    SynthEngine& Engine() { return *synth.GetEngine(); }
    bool Queue(int32_t ms, int32_t status, int32_t channel, int32_t d1, int32_t d2)
    {
        return synth.QueueMessage(ms, status, channel, d1, d2);
    }
    // Renders `blocks` blocks of `frames` from the current time on, keeping
    // the left channel.
    void Pull(int32_t blocks, int32_t frames = kBlock)
    {
        AudioBufferSet block(frames, 2, kRate);
        for (int32_t b = 0; b < blocks; ++b) {
            block.timeStamp = int32_t(std::llround(double(position) * 1000.0 / kRate)) + origin;
            block.validFrames = frames;
            synth.Render(block);
            left.insert(left.end(), block.GetChannel(0).GetData(), block.GetChannel(0).GetData() + frames);
            position += frames;
        }
    }
    int32_t ActiveVoices()
    {
        int32_t n = 0;
        for (int32_t v = 0; v < SynthEngine::kVoices; ++v)
            n += Engine().GetVoice(v).active ? 1 : 0;
        return n;
    }
    // The active voice playing the key on the channel; null when none.
    const SynthVoice* VoiceOf(int32_t channel, int32_t key)
    {
        for (int32_t v = 0; v < SynthEngine::kVoices; ++v) {
            const SynthVoice& voice = Engine().GetVoice(v);
            if (voice.active && voice.channel == channel && voice.key == key)
                return &voice;
        }
        return nullptr;
    }

    std::unique_ptr<zaLib::zaMemFile> file;
    SoundFontSynth synth;
    int64_t position = 0;  // frames pulled
    int32_t origin = 0;    // ms of the first frame
    std::vector<float> left;
};

inline double Peak(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX)
{
    double peak = 0.0;
    for (size_t i = from; i < std::min(to, v.size()); ++i)
        peak = std::max(peak, double(std::fabs(v[i])));
    return peak;
}

// The frequency from the rising zero crossings between from and to, each
// crossing placed by linear interpolation.
inline double ZeroCrossingHz(const std::vector<float>& v, size_t from, size_t to, double rate = kRate)
{
    double first = -1.0, last = -1.0;
    int32_t crossings = 0;
    for (size_t i = std::max<size_t>(from, 1); i < std::min(to, v.size()); ++i) {
        if (v[i - 1] < 0.0f && v[i] >= 0.0f) {
            const double at = double(i - 1) + double(-v[i - 1]) / double(v[i] - v[i - 1]);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? double(crossings - 1) * rate / (last - first) : 0.0;
}

inline double Cents(double hz, double reference)
{
    return 1200.0 * std::log2(hz / reference);
}

inline double KeyHz(int32_t key)
{
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

}  // namespace synth_test
