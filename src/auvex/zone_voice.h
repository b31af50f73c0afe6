// ZoneVoice: one sounding layer of a note: one zone of a SoundFont preset
// played with its own oscillator, resonant low-pass filter, modulation and
// volume envelopes, vibrato and modulation LFOs and gain stage. The zone's
// modulators are summed onto its generators when it starts and again when a
// controller they read changes. The control values (pitch, cut-off,
// envelope levels, LFO values, attenuation) are computed once per chunk by
// Update; the oscillator, filter and gain run per sample in Render.
#pragma once

#include <cstdint>

#include "auvex/amp_stage.h"
#include "auvex/channel_copy.h"
#include "auvex/lfo.h"
#include "auvex/sample_oscillator.h"
#include "auvex/sf_envelope.h"
#include "auvex/zone_params.h"
#include "zalib/sf_filter.h"

struct SynthBuses;

class ZoneVoice {
public:
    // Inactive, with the channel defaults and the units prepared for the rate.
    void Prepare(float outputRate);
    // The channel values the next Start reads.
    void SetChannel(const ChannelCopy& values) { channel = values; }
    void Start(const ZoneParams& zone);
    // The per-chunk control update for a chunk of `seconds`.
    void Update(float seconds);
    // Adds the zone's output for the first n samples to the buses.
    void Render(SynthBuses& buses, int32_t n);
    // Note off: the oscillator's release and both envelopes'.
    void Release();
    // The oscillator ends at its next zero crossing; the envelopes go on.
    void Kill();
    // Back to the sample's start with both envelopes idle (all voices
    // silenced).
    void Reset();

    // A MIDI controller (0-127) of the channel, channel pressure (0-127)
    // and the pitch wheel (-8192..8191) as they change while it sounds.
    void SetController(int32_t number, int32_t value);
    void SetPressure(int32_t value);
    // A key's polyphonic pressure; the zone remodulates when it plays that key.
    void SetKeyPressure(int32_t key, int32_t value);
    void SetBend(int32_t value);

    bool IsActive() const { return active != 0; }
    const ZoneParams& GetParams() const { return params; }
    const ChannelCopy& GetChannel() const { return channel; }
    const SampleOscillator& GetOscillator() const { return oscillator; }
    const zaLib::LowPassResonantFilter& GetFilter() const { return filter; }
    const zaLib::SF_Envelope& GetModEnvelope() const { return modEnvelope; }
    const zaLib::SF_VolEnvelope& GetVolEnvelope() const { return volEnvelope; }
    const Lfo& GetVibLfo() const { return vibLfo; }
    const Lfo& GetModLfo() const { return modLfo; }
    const AmpStage& GetAmp() const { return amp; }
    // The pitch in cents and the cut-off in cents of the last update.
    int32_t GetPitchCents() const { return pitchCents; }
    int32_t GetCutoffCents() const { return cutoffCents; }

private:
    int32_t PitchCents(bool withModulation) const;
    // Sums the modulators again and moves the generators they change while
    // the zone sounds.
    void Remodulate();

    // The generators a controller may move while the zone sounds.
    static constexpr int32_t kLiveGenerators[] = {5, 6, 7, 8, 9, 10, 11, 13, 15, 16, 17, 51, 52, 56};
    static constexpr int32_t kLiveCount = int32_t(sizeof kLiveGenerators / sizeof kLiveGenerators[0]);

    ZoneParams params;
    ChannelCopy channel;
    SampleOscillator oscillator;
    zaLib::LowPassResonantFilter filter;
    zaLib::SF_Envelope modEnvelope;
    Lfo vibLfo;
    Lfo modLfo;
    zaLib::SF_VolEnvelope volEnvelope;
    AmpStage amp;
    uint8_t active = 0;
    int32_t keyOffset = 0;  // key - root key
    int32_t pitchCents = 0;
    int32_t cutoffCents = 0;
    // Cents the modulators add to the pitch (the pitch wheel's).
    int32_t pitchModulation = 0;
    // The live generators' values before the modulators.
    int32_t liveBase[kLiveCount] = {};
};
