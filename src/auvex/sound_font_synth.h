// SoundFontSynth: the SoundFont synthesiser the audio library hands out. It
// takes time-stamped MIDI channel messages into a lock-free queue and turns
// them into two channels of float audio through its SynthEngine, either on
// the output device's render thread (device mode: the device calls it for
// each block it needs) or on the caller's thread (pull mode: Render on a
// block whose time, frame count and rate are set).
//
// One engine lock serialises the rendering of a block with bank loading and
// unloading, flushing and re-initialisation; queueing takes no lock. The
// device's thread only tries the lock: a block that finds it taken plays
// silence, and its messages wait for the next block.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "auvex/synth_engine.h"
#include "auvex/timed_midi_queue.h"

class AudioBufferSet;

// Instruments outside the synthesiser that play some of its channels while
// it plays on its device (channel c = port x 16 + MIDI channel is theirs
// when bit c % 64 of channels[c / 64] is set): such a channel's messages go
// to `message` at the frame they fall on, and after each stretch the
// synthesiser renders, `render` adds the same stretch of theirs.
struct SynthOutsideInstruments {
    uint64_t channels[2] = {};
    void* context = nullptr;
    void (*message)(void* context, int32_t status, int32_t channel, int32_t data1, int32_t data2) = nullptr;
    void (*render)(void* context, float* left, float* right, int32_t frames) = nullptr;

    bool Plays(int32_t channel) const
    {
        return channel >= 0 && channel < 128 && (channels[channel / 64] >> (channel % 64) & 1) != 0;
    }
};

namespace zaLib {
class SoundOut;
class zaFile;
}  // namespace zaLib

class SoundFontSynth {
public:
    static constexpr int32_t kNotSet = 255;
    static constexpr float kDefaultRate = 44100.0f;

    // The output is not owned; none (or a device-less zaLib::SoundOut)
    // renders in pull mode only.
    explicit SoundFontSynth(zaLib::SoundOut* output);
    ~SoundFontSynth();
    SoundFontSynth(const SoundFontSynth&) = delete;
    SoundFontSynth& operator=(const SoundFontSynth&) = delete;

    // Rebuilds the engine at the rate, with the bank in slot 0 when one is
    // given (a bank that fails to load leaves the synthesiser without one).
    // True when the engine exists afterwards; the output stays stopped.
    bool Initialise(float rate, zaLib::zaFile* bankFile);
    // Starts or stops the output; false without one.
    bool Enable(bool on);
    // Time in ms of the performance-counter clock; the output's latency is
    // added. False when the queue is full: the message is lost.
    bool QueueMessage(int32_t time, int32_t status, int32_t channel, int32_t data1, int32_t data2);
    // Every message not played yet is dropped.
    void Flush();
    // Fills channels 0 and 1 of the block (at least two channels, its time
    // stamp, frame count and rate set), applying the messages due in it.
    void Render(AudioBufferSet& block);
    // Offline: n frames of the block from frame `offset` on, with no queued
    // message applied (the caller dispatches each message at its own frame).
    void RenderFrames(AudioBufferSet& block, int32_t offset, int32_t n);
    // Applies one packed message at once (on the rendering thread, or with
    // the output stopped).
    void DispatchMessage(uint32_t message);
    // 2 without an engine or for a slot outside 0-128, 1 when the file does
    // not exist (a folder does not count), 0 loaded, 2 failed.
    int32_t LoadBank(int32_t slot, zaLib::zaFile& file);
    bool UnloadBank(int32_t slot);
    bool GetBankName(int32_t slot, std::string& name);
    bool GetPresetName(int32_t slot, int32_t bank, int32_t program, std::string& name);
    bool GetKeyDescription(int32_t slot, int32_t bank, int32_t program, int32_t key, std::string& text);
    // A negative delta always applies; a positive one only while every
    // allowed zone sounds. Held to 16-48.
    void AdjustVoiceLimit(int32_t delta);

    // The device's render callback: the block is an AudioBufferSet*.
    static int32_t OnOutputBlock(uintptr_t event, void* context);
    // The outside instruments of every synthesiser playing on a device, from
    // its next block on (copied; null or no channels: none).
    static void SetOutsideInstruments(const SynthOutsideInstruments* outside);

    static uint32_t Pack(int32_t status, int32_t channel, int32_t data1, int32_t data2)
    {
        return uint32_t(status & 0xF0) | uint32_t(channel & 0xFF) << 8 | uint32_t(data1 & 0xFF) << 16 |
               uint32_t(data2 & 0xFF) << 24;
    }

    // For inspection (and tests): null before initialisation.
    SynthEngine* GetEngine() { return engine.get(); }
    float GetSampleRate() const { return rate; }
    int32_t GetSlotSelection(int32_t channel) const { return slotTable[size_t(SynthEngine::Reduce(channel))]; }
    int32_t GetBankSelection(int32_t channel) const { return bankTable[size_t(SynthEngine::Reduce(channel))]; }
    int32_t GetDataEntry() const { return dataEntry; }
    uint32_t GetQueuedCount() const { return queue.Count(); }

private:
    void RenderLocked(AudioBufferSet& block, const SynthOutsideInstruments* outside = nullptr);
    // n frames from `offset`, the outside instruments' added.
    void RenderStretch(AudioBufferSet& block, int32_t offset, int32_t n, const SynthOutsideInstruments* outside);
    void Controller(int32_t channel, int32_t controller, int32_t value);
    void ApplyRpn(int32_t channel, int32_t rpn, int32_t value);
    void ApplyNrpn(int32_t channel, int32_t nrpn, int32_t value);
    void ResetTables();

    zaLib::SoundOut* output;
    TimedMidiQueue queue;
    std::unique_ptr<SynthEngine> engine;
    std::recursive_mutex engineLock;
    float rate = kDefaultRate;
    int32_t slotTable[SynthEngine::kChannels];
    int32_t bankTable[SynthEngine::kChannels];
    int32_t bankSelectMsb = 0;
    int32_t rpn = -1;
    int32_t nrpn = -1;
    int32_t dataEntry = 0;
};
