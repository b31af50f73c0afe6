// FilterPair: a filter made of two members of the filter family. A q of 1
// uses the first member alone; any other q adds the second member's answer
// to the first member's, weighted by q / 2, for a resonant band on top.
#pragma once

#include <cstdint>
#include <memory>

#include "zalib/sf_filter.h"

class FilterPair : public zaLib::SF_Filter {
public:
    using SF_Filter::ProcessBlock;

    // The pair owns both members; a missing member stands as a filter that
    // passes its input.
    FilterPair(std::unique_ptr<zaLib::SF_Filter> firstMember, std::unique_ptr<zaLib::SF_Filter> secondMember);

    // The pair's own rate and both members'.
    void SetSampleRate(float rate) override;
    void Reset() override;
    // Nothing when unchanged; the corner frequency is limited to half the
    // sample rate.
    void SetParams(float newCutoffHz, float newQ) override;
    // As the family's, without limiting the centibels.
    void SetPitchAndResonance(int32_t cents, int32_t centibels) override;
    float ProcessSample(float x) override;
    // The members in cascade, without the weighting of `ProcessSample`.
    void ProcessBlock(float* samples, int32_t count) override;

    bool HasSecondBand() const { return secondBand; }
    float GetSecondGain() const { return secondGain; }
    zaLib::SF_Filter& GetFirst() { return *first; }
    zaLib::SF_Filter& GetSecond() { return *second; }

private:
    std::unique_ptr<zaLib::SF_Filter> first;
    std::unique_ptr<zaLib::SF_Filter> second;
    bool secondBand = false;
    float secondGain = 0.0f;
};
