/*
 * Turns the synthesiser's reverb controls into settings of one stereo effect and runs the send bus
 * through it into the output buses.
 */
#include "auvex/reverb_unit.h"

#include <algorithm>

#include "auvex/synth_buses.h"

namespace {

constexpr float kWetPerStep = 0.02f;

}  // namespace

void ReverbUnit::SetUp(int32_t type, float rate)
{
    effect.Init(type, rate);
}

void ReverbUnit::SetType(int32_t type, float rate)
{
    effect.SetPreset(type, rate);
}

void ReverbUnit::SetControl(int32_t parameter, int32_t value, float rate)
{
    if (parameter == 0)
        SetWetLevel(float(value) * kWetPerStep);
    else if (parameter == 1)
        SetType(value, rate);
}

void ReverbUnit::Process(SynthBuses& buses, int32_t n)
{
    // Keeps n within the buses; a negative n renders nothing.
    n = std::clamp(n, 0, buses.Length());
    effect.ProcessBuffers(buses.reverbSend.data(), buses.left.data(), buses.right.data(), n);
}
