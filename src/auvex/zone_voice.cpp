#include "auvex/zone_voice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "auvex/synth_buses.h"
#include "auvex/synth_units.h"

using synth_units::Round;

namespace {

// Attacks longer than about 60 ms get the velocity's cut-off.
constexpr int32_t kVelocityFilterAttack = -4870;
constexpr int32_t kVelocityFilterCents = -2400;
// The filter's Q generator is read 30 centibels down.
constexpr int32_t kQOffset = 30;
// The lowest cut-off the filter is set to (8.2 Hz, below every cut-off a
// bank may name): far lower ones overflow its coefficients.
constexpr int32_t kLowestCutoffCents = 0;

}  // namespace

void ZoneVoice::Prepare(float outputRate)
{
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
    keyOffset = pitchCents = cutoffCents = 0;
}

int32_t ZoneVoice::PitchCents(bool withModulation) const
{
    const ZoneParams& p = params;
    int32_t g = (channel.bendRange * channel.bend + 4096) / 8192 + (p.coarseTune + p.rootKey) * 100 +
                keyOffset * p.scaleTuning + channel.tuning + p.fineTune;
    if (!withModulation)
        return g;
    if (p.modEnvToPitch != 0)
        g += Round(modEnvelope.GetLevel() * float(p.modEnvToPitch));
    const int32_t lfoDepth = p.modLfoToPitch + channel.modulation + channel.pressure;
    if (lfoDepth != 0)
        g += Round(modLfo.GetValue() * float(lfoDepth));
    if (p.vibLfoToPitch != 0)
        g += Round(vibLfo.GetValue() * float(p.vibLfoToPitch));
    return g;
}

void ZoneVoice::Start(const ZoneParams& zone)
{
    params = zone;
    ZoneParams& p = params;
    keyOffset = p.key - p.rootKey;
    if (p.attackVolEnv > kVelocityFilterAttack) {
        const double s1 = p.velocity < 63 ? 63.0 / 128.0 : 0.0;
        const double s2 = p.velocity > 64 ? (127.0 - p.velocity) / 128.0 : 0.0;
        p.initialFilterFc += int32_t(kVelocityFilterCents * (s1 + s2));
    }
    filter.SetPitchAndResonance(std::max(p.initialFilterFc, kLowestCutoffCents), p.initialFilterQ - kQOffset);
    modEnvelope.Set(p.delayModEnv, p.attackModEnv, p.holdModEnv + keyOffset * p.keynumToModEnvHold,
                    p.decayModEnv + keyOffset * p.keynumToModEnvDecay, p.sustainModEnv, p.releaseModEnv);
    volEnvelope.Set(p.delayVolEnv, p.attackVolEnv, p.holdVolEnv + keyOffset * p.keynumToVolEnvHold,
                    p.decayVolEnv + keyOffset * p.keynumToVolEnvDecay, p.sustainVolEnv, p.releaseVolEnv);
    modLfo.Set(p.delayModLFO, p.freqModLFO);
    vibLfo.Set(p.delayVibLFO, p.freqVibLFO);
    amp.Start(p.initialAttenuation, p.velocity, volEnvelope.GetLevel(), channel.volume, channel.expression,
              channel.pan + p.pan, channel.chorus + p.chorusEffectsSend, channel.reverb + p.reverbEffectsSend);
    oscillator.Configure(p.sampleData, p.sampleCount, p.sampleRate, p.start, p.end, p.loopStart, p.loopEnd,
                         p.sampleModes & 3);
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
    cutoffCents = fc;
    pitchCents = PitchCents(true);
    if (p.modLfoToVolume != 0)
        amp.SetLfoAttenuation(Round(modLfo.GetValue() * float(p.modLfoToVolume)));
    amp.SetEnvelopeAttenuation(int32_t((1.0f - volEnvelope.GetLevel()) * float(synth_units::kSilentCentibels)));
    filter.SetPitch(std::max(fc, kLowestCutoffCents));
    oscillator.SetPitchRatio(std::pow(2.0, double(pitchCents - p.pitchBase) / 1200.0));
    if (volEnvelope.GetStage() == zaLib::SF_Envelope::kIdle)
        oscillator.StopAtZeroCrossing();
}

void ZoneVoice::Render(SynthBuses& buses, int32_t n)
{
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

void ZoneVoice::SetVolume(int32_t value)
{
    channel.volume = value;
    if (active)
        amp.SetVolume(value);
}

void ZoneVoice::SetPan(int32_t value)
{
    channel.pan = value;
    if (active)
        amp.SetPan(value + params.pan);
}

void ZoneVoice::SetExpression(int32_t value)
{
    channel.expression = value;
    if (active)
        amp.SetExpression(value);
}

void ZoneVoice::SetReverbSend(int32_t value)
{
    channel.reverb = value;
    if (active)
        amp.SetReverb(value + params.reverbEffectsSend);
}

void ZoneVoice::SetChorusSend(int32_t value)
{
    channel.chorus = value;
    if (active)
        amp.SetChorus(value + params.chorusEffectsSend);
}
