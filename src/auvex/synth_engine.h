// SynthEngine: the synthesiser below its message layer: 129 bank slots, 136
// channels, 64 note slots of up to four sounding zones each, the voice
// limit that counts sounding zones, the reverb and chorus units and the five
// mix buses. Channel numbers are reduced modulo 136 on the way in.
//
// Nothing here locks: the owner serialises the engine's operations with its
// rendering (SoundFontSynth holds one engine lock for both).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "auvex/channel_copy.h"
#include "auvex/chorus_unit.h"
#include "auvex/reverb_unit.h"
#include "auvex/sound_font_bank.h"
#include "auvex/synth_buses.h"
#include "auvex/zone_voice.h"

class AudioBufferSet;

namespace zaLib {
class zaFile;
}

// A channel: the values a voice copies when its note starts, then the
// selected preset and the pedal.
struct SynthChannel : ChannelCopy {
    int32_t presetIndex = -1;  // in its slot's preset list; -1: none
    int32_t slot = 0;
    int32_t bank = 0;  // 128: percussion
    int32_t program = 0;
    uint8_t sustain = 0;  // pedal down
};

// A note slot.
struct SynthVoice {
    static constexpr int32_t kMaxZones = ZoneList::kMaxZones;
    ChannelCopy values;
    ZoneVoice zones[kMaxZones];
    int32_t zoneCount = 0;
    // Minus the smallest attenuation (cB) among its sounding zones: 0 the
    // loudest, down to -1440.
    int32_t loudness = -960;
    int32_t channel = -1;
    int32_t key = -1;
    uint8_t active = 0;
    uint8_t keyUp = 0;
    uint8_t heldByPedal = 0;
    uint8_t stolen = 1;
    uint8_t pastAttack = 1;
    uint8_t released = 1;

    int32_t SoundingZones() const;
};

class SynthEngine {
public:
    static constexpr int32_t kSlots = 129;
    static constexpr int32_t kChannels = 136;
    static constexpr int32_t kVoices = 64;
    static constexpr int32_t kMinVoiceLimit = 16;
    static constexpr int32_t kMaxVoiceLimit = 48;
    static constexpr int32_t kPercussionBank = 128;
    // The slot and bank arguments that ask for the automatic choice.
    static constexpr int32_t kAutomatic = 255;

    // Buses of busLength + 8 samples.
    SynthEngine(float rate, int32_t busLength);
    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;

    void NoteOn(int32_t channel, int32_t key, int32_t velocity);
    // The velocity is not used.
    void NoteOff(int32_t channel, int32_t key, int32_t velocity);
    // False when no slot has the preset or a fallback for it: the channel
    // keeps its previous preset.
    bool ProgramChange(int32_t channel, int32_t program, int32_t slot, int32_t bank);

    // A MIDI controller's value (0-127), which the sounding zones'
    // modulators read at once; channel pressure (0-127) and the pitch wheel
    // (-8192..8191) likewise.
    void SetController(int32_t channel, int32_t number, int32_t value);
    void SetPressure(int32_t channel, int32_t value);
    // Polyphonic pressure: the key's pressure on the channel, which the
    // sounding notes of that key and later ones read.
    void SetKeyPressure(int32_t channel, int32_t key, int32_t value);
    void SetBend(int32_t channel, int32_t value);
    void SetSustain(int32_t channel, bool down);
    // Read when a note starts; sounding notes keep theirs.
    void SetTuning(int32_t channel, int32_t cents);
    void SetBendRange(int32_t channel, int32_t cents);
    void AllNotesOff(int32_t channel);
    void ResetControllers(int32_t channel);
    // Reverb: 0 level (value x 0.02), 1 type. Chorus: 0 level, 1 type,
    // 2 LFO rate, 3 depth.
    void SetReverb(int32_t parameter, int32_t value);
    void SetChorus(int32_t parameter, int32_t value);

    // Every zone back to its sample's start with idle envelopes: every voice
    // ends at its next update.
    void SilenceAll();

    // False for a slot outside 0-128, a file that cannot be opened or a
    // failed read (the slot is then empty). The same path again reads nothing.
    bool LoadBank(int32_t slot, zaLib::zaFile& file);
    bool UnloadBank(int32_t slot);

    // Channels 0 and 1 of the block from `offset` for n frames, replaced.
    // Longer stretches than the buses render as several chunks.
    void RenderChunk(AudioBufferSet& block, int32_t offset, int32_t n);

    int32_t CountSoundingZones() const;
    void MakeRoom(int32_t zonesNeeded);
    // Stops every voice of the channel that plays the key.
    void KillKey(int32_t channel, int32_t key);

    int32_t GetVoiceLimit() const { return voiceLimit; }
    // Held to 16-48.
    void SetVoiceLimit(int32_t limit);
    float GetSampleRate() const { return rate; }
    int32_t GetBusLength() const { return busLength; }

    const SynthChannel& GetChannel(int32_t channel) const { return channels[size_t(Reduce(channel))]; }
    const SynthVoice& GetVoice(int32_t index) const { return voices[size_t(index)]; }
    const SoundFontBank& GetBank(int32_t slot) const { return banks[size_t(slot)]; }
    const ReverbUnit& GetReverb() const { return reverb; }
    const ChorusUnit& GetChorus() const { return chorus; }

    static int32_t Reduce(int32_t channel)
    {
        const int32_t c = channel % kChannels;
        return c < 0 ? c + kChannels : c;
    }

private:
    void CutExclusiveKeys(int32_t channel, int32_t key);
    void Steal(SynthVoice& voice);
    void ReleaseVoice(SynthVoice& voice);
    // Frees at once every voice that plays from the slot's samples.
    void FreeVoicesOf(const SoundFontBank& bank);
    void RenderPart(AudioBufferSet& block, int32_t offset, int32_t n);
    template <typename F>
    void ForChannelVoices(int32_t channel, F f);

    float rate;
    int32_t busLength;  // the buses' length, 8 more than asked
    std::vector<SoundFontBank> banks;
    std::vector<SynthChannel> channels;
    std::unique_ptr<SynthVoice[]> voices;
    int32_t voiceLimit = kMaxVoiceLimit;
    uint8_t exclusiveKeys = 1;
    ReverbUnit reverb;
    ChorusUnit chorus;
    SynthBuses buses;
    int32_t chunkLength = 0;
    // The output stage: the master gain, then a first-order DC blocker on
    // each channel, so that an offset a sample or a filter carries does not
    // reach the output.
    float masterGain;
    float dcPole;
    float dcIn[2] = {0.0f, 0.0f};
    float dcOut[2] = {0.0f, 0.0f};
};
