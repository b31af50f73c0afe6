#include "zalib/filter_pair.h"

#include <algorithm>
#include <utility>

FilterPair::FilterPair(std::unique_ptr<zaLib::SF_Filter> firstMember, std::unique_ptr<zaLib::SF_Filter> secondMember)
    : first(firstMember ? std::move(firstMember) : std::make_unique<zaLib::SF_Filter>()),
      second(secondMember ? std::move(secondMember) : std::make_unique<zaLib::SF_Filter>())
{
}

void FilterPair::SetSampleRate(float rate)
{
    SF_Filter::SetSampleRate(rate);
    first->SetSampleRate(rate);
    second->SetSampleRate(rate);
}

void FilterPair::Reset()
{
    first->Reset();
    second->Reset();
}

void FilterPair::SetParams(float newCutoffHz, float newQ)
{
    if (newCutoffHz == cutoffHz && newQ == q)
        return;
    newCutoffHz = std::min(newCutoffHz, sampleRate / 2.0f);
    SF_Filter::SetParams(newCutoffHz, newQ);
    secondBand = newQ != 1.0f;
    first->SetParams(newCutoffHz, newQ);
    if (secondBand) {
        secondGain = newQ / 2.0f;
        second->SetParams(newCutoffHz, newQ);
    }
}

void FilterPair::SetPitchAndResonance(int32_t cents, int32_t centibels)
{
    SetParams(CentsToHz(cents), CentibelsToGain(centibels));
}

float FilterPair::ProcessSample(float x)
{
    if (!enabled)
        return x;
    float y = first->ProcessSample(x);
    if (secondBand)
        y += secondGain * second->ProcessSample(y);
    return y;
}

void FilterPair::ProcessBlock(float* samples, int32_t count)
{
    if (!enabled)
        return;
    first->ProcessBlock(samples, count);
    if (secondBand)
        second->ProcessBlock(samples, count);
}
