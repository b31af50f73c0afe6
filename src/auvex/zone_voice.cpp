/*
 * Plays one zone by turning its generators into settings for an oscillator, a filter, two
 * envelopes, two LFOs and a gain stage. Prepare sets the output rate, Start copies the zone and
 * adds the modulator sums, and then each chunk needs Update before Render, since Render only uses
 * the pitch, cut-off and gain that Update left in the units. Controller changes are kept in the
 * voice's own channel copy and reach a sounding zone through Remodulate. The voice becomes
 * inactive only in an Update that finds the oscillator finished, so it stays active for a while
 * after Release or Kill.
 */
#include "auvex/zone_voice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "auvex/synth_buses.h"
#include "auvex/synth_units.h"

using synth_units::Round;

namespace {

constexpr int32_t kGenAttenuation = 48;
// The filter's Q generator is read 30 centibels down.
constexpr int32_t kQOffset = 30;
// The lowest cut-off the filter is set to (8.2 Hz, below every cut-off a
// bank may name): far lower ones overflow its coefficients.
constexpr int32_t kLowestCutoffCents = 0;

}  // namespace

void ZoneVoice::Prepare(float outputRate)
{
    // This overwrites the struct's own defaults as well: until Start copies a zone in, rootKey
    // reads 0 rather than 60.
    std::memset(static_cast<void*>(&params), 0, sizeof params);
    params.sampleData = nullptr;
    channel = ChannelCopy();
    oscillator.Prepare(outputRate);
    vibLfo = Lfo();
    modLfo = Lfo();
    modEnvelope.Reset();
    volEnvelope.Reset();
    filter.SetSampleRate(outputRate);
    amp.Prepare(outputRate);
    active = 0;
    keyOffset = pitchCents = cutoffCents = pitchModulation = 0;
}

// Adds everything up in cents. With root key 60, key 64, scale tuning 100 and no other tuning this
// is 6000 + 4 * 100 = 6400; against a pitchBase of 6000 that is 400 cents up, a ratio of about
// 1.26.
int32_t ZoneVoice::PitchCents(bool withModulation) const
{
    const ZoneParams& p = params;
    int32_t g = pitchModulation + (p.coarseTune + p.rootKey) * 100 + keyOffset * p.scaleTuning + channel.tuning +
                p.fineTune;
    if (!withModulation)
        return g;
    if (p.modEnvToPitch != 0)
        g += Round(modEnvelope.GetLevel() * float(p.modEnvToPitch));
    if (p.modLfoToPitch != 0)
        g += Round(modLfo.GetValue() * float(p.modLfoToPitch));
    if (p.vibLfoToPitch != 0)
        g += Round(vibLfo.GetValue() * float(p.vibLfoToPitch));
    return g;
}

void ZoneVoice::Start(const ZoneParams& zone)
{
    params = zone;
    ZoneParams& p = params;
    keyOffset = p.key - p.rootKey;
    double sums[sf_modulators::kTargets];
    sf_modulators::Sum(p.modulators, channel, p.key, p.velocity, sums);
    // The bases must be saved before the loop below adds the sums to the fields; Remodulate starts
    // from them each time.
    for (int32_t i = 0; i < kLiveCount; ++i)
        liveBase[i] = GeneratorField(p, kLiveGenerators[i]);
    // The attenuation's sum is a term of its own, and the pitch's no
    // generator's; every other sum moves its generator.
    for (int32_t g = 0; g < sf_modulators::kTargets; ++g) {
        if (g == kGenAttenuation || g == sf_modulators::kGenInitialPitch || sums[g] == 0.0)
            continue;
        int32_t& field = GeneratorField(p, g);
        // The addition is done in double and clamped, so a large sum stops at the int32_t limits
        // instead of overflowing.
        field = int32_t(std::clamp<double>(double(field) + std::round(sums[g]), INT32_MIN, INT32_MAX));
    }
    pitchModulation = Round(sums[sf_modulators::kGenInitialPitch]);
    const int32_t modulatedAttenuation = int32_t(sums[kGenAttenuation]);
    filter.SetPitchAndResonance(std::max(p.initialFilterFc, kLowestCutoffCents), p.initialFilterQ - kQOffset);
    modEnvelope.Set(p.delayModEnv, p.attackModEnv, p.holdModEnv + keyOffset * p.keynumToModEnvHold,
                    p.decayModEnv + keyOffset * p.keynumToModEnvDecay, p.sustainModEnv, p.releaseModEnv);
    volEnvelope.Set(p.delayVolEnv, p.attackVolEnv, p.holdVolEnv + keyOffset * p.keynumToVolEnvHold,
                    p.decayVolEnv + keyOffset * p.keynumToVolEnvDecay, p.sustainVolEnv, p.releaseVolEnv);
    modLfo.Set(p.delayModLFO, p.freqModLFO);
    vibLfo.Set(p.delayVibLFO, p.freqVibLFO);
    amp.Start(p.initialAttenuation, modulatedAttenuation, volEnvelope.GetLevel(), p.pan, p.chorusEffectsSend,
              p.reverbEffectsSend);
    oscillator.Configure(p.sampleData, p.sampleCount, p.sampleRate, p.start, p.end, p.loopStart, p.loopEnd,
                         p.sampleModes & 3);
    // The envelopes and LFOs have not started yet, so their share of the pitch is left out here
    // and comes in with the first Update.
    pitchCents = PitchCents(false);
    oscillator.SetPitchRatio(std::pow(2.0, double(pitchCents - p.pitchBase) / 1200.0));
    cutoffCents = p.initialFilterFc;
    modEnvelope.Start();
    volEnvelope.Start();
    filter.Reset();
    modLfo.Start();
    vibLfo.Start();
    amp.SetPreviousFromTerms();
    oscillator.Start();
    active = 1;
}

void ZoneVoice::Update(float dt)
{
    // Tested before anything advances, so the chunk in which the oscillator finishes is still
    // rendered and the voice goes inactive at the Update after it.
    if (oscillator.GetMode() == SampleOscillator::kFinished) {
        active = 0;
        return;
    }
    volEnvelope.Advance(dt);
    modEnvelope.Advance(dt);
    modLfo.Advance(dt);
    vibLfo.Advance(dt);
    const ZoneParams& p = params;
    int32_t fc = p.initialFilterFc;
    if (p.modEnvToFilterFc != 0)
        fc += Round(modEnvelope.GetLevel() * float(p.modEnvToFilterFc));
    if (p.modLfoToFilterFc != 0)
        fc += Round(modLfo.GetValue() * float(p.modLfoToFilterFc));
    // The value is kept without the lower limit; the limit is applied each time a cut-off is
    // handed to the filter.
    cutoffCents = fc;
    pitchCents = PitchCents(true);
    if (p.modLfoToVolume != 0)
        amp.SetLfoAttenuation(Round(modLfo.GetValue() * float(p.modLfoToVolume)));
    // The envelope level maps linearly onto centibels: level 1 adds nothing, 0.5 adds half of
    // kSilentCentibels and 0 adds all of it.
    amp.SetEnvelopeAttenuation(int32_t((1.0f - volEnvelope.GetLevel()) * float(synth_units::kSilentCentibels)));
    filter.SetPitch(std::max(fc, kLowestCutoffCents));
    oscillator.SetPitchRatio(std::pow(2.0, double(pitchCents - p.pitchBase) / 1200.0));
    if (volEnvelope.GetStage() == zaLib::SF_Envelope::kIdle)
        oscillator.StopAtZeroCrossing();
}

void ZoneVoice::Render(SynthBuses& buses, int32_t n)
{
    // The scratch buffer is shared through the buses, so n is held to their length; a negative n
    // becomes 0.
    n = std::clamp(n, 0, buses.Length());
    oscillator.Render(buses.scratch.data(), n);
    if (filter.IsEnabled())
        filter.ProcessBlock(buses.scratch.data(), n);
    amp.Mix(buses, n);
}

void ZoneVoice::Release()
{
    if (!active)
        return;
    oscillator.Release();
    volEnvelope.Release();
    modEnvelope.Release();
}

void ZoneVoice::Kill()
{
    oscillator.StopAtZeroCrossing();
}

void ZoneVoice::Reset()
{
    if (!active)
        return;
    oscillator.Reset();
    volEnvelope.Reset();
    modEnvelope.Reset();
}

// Adds the new sums to the saved bases, not to the current fields, so repeated changes do not pile
// up. With a base of 500, a sum of 200 gives 700, and a later sum of 100 gives 600, not 800.
// Generators outside the live list, such as the envelope times, keep what Start gave them.
void ZoneVoice::Remodulate()
{
    double sums[sf_modulators::kTargets];
    sf_modulators::Sum(params.modulators, channel, params.key, params.velocity, sums);
    const int32_t resonance = params.initialFilterQ;
    for (int32_t i = 0; i < kLiveCount; ++i) {
        const int32_t g = kLiveGenerators[i];
        GeneratorField(params, g) =
            int32_t(std::clamp<double>(double(liveBase[i]) + std::round(sums[g]), INT32_MIN, INT32_MAX));
    }
    pitchModulation = Round(sums[sf_modulators::kGenInitialPitch]);
    // The cut-off follows at the next update; a new resonance is set now.
    if (params.initialFilterQ != resonance)
        filter.SetPitchAndResonance(std::max(cutoffCents, kLowestCutoffCents), params.initialFilterQ - kQOffset);
    amp.SetModulatedAttenuation(int32_t(sums[kGenAttenuation]));
    amp.SetPan(params.pan);
    amp.SetChorus(params.chorusEffectsSend);
    amp.SetReverb(params.reverbEffectsSend);
}

void ZoneVoice::SetController(int32_t number, int32_t value)
{
    if (number < 0 || number > 127)
        return;
    channel.controllers[number] = uint8_t(std::clamp(value, 0, 127));
    // The value is stored even when the voice is silent or no modulator reads it, so a later sum
    // sees it; only the recalculation is skipped.
    if (active && sf_modulators::ReadsController(params.modulators, number))
        Remodulate();
}

void ZoneVoice::SetPressure(int32_t value)
{
    channel.pressure = value;
    if (active)
        Remodulate();
}

void ZoneVoice::SetKeyPressure(int32_t key, int32_t value)
{
    if (key < 0 || key > 127)
        return;
    channel.keyPressure[key] = uint8_t(std::clamp(value, 0, 127));
    if (active && key == params.key)
        Remodulate();
}

void ZoneVoice::SetBend(int32_t value)
{
    channel.bend = value;
    if (active)
        Remodulate();
}
