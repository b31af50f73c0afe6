/*
 * Turns a pan value and a pan law into gains and applies them in place to a stereo block. The
 * constructor fills the cached gains, levels and active flag through UpdateGains, and SetPan and
 * SetPanLaw refresh them when their value changes. Apply just reads them, so code that writes pan
 * or law directly has to call UpdateGains before the next Apply.
 */
#include "velmar/playback/pan_behavior.h"

#include <algorithm>

#include "zalib/audio_buffer_set.h"

namespace {

// 2^-23: pans closer than this to centre, or to each other, count as equal.
constexpr float kPanEpsilon = 1.1920929e-7f;

bool PanValuesDiffer(float a, float b)
{
    const float d = a - b;
    return !(d == 0.0f || (d > -kPanEpsilon && d < kPanEpsilon));
}

}  // namespace

PanBehavior::PanBehavior(float value) : pan(value)
{
    UpdateGains();
}

void PanBehavior::UpdateGains()
{
    const float p = pan;
    if (law == kPanLawCrossfeed || law == kPanLawBalanceBoost) {
        if (p > 0.0f) {
            leftToLeft = 1.0f - p;
            rightToLeft = 0.0f;
            leftToRight = p;
            rightToRight = 1.0f;
        } else {
            leftToLeft = 1.0f;
            rightToLeft = -p;
            leftToRight = 0.0f;
            rightToRight = 1.0f + p;
        }
        // The crossfeed gains fold into a plain balance: at pan 0.5 the gains 0.5, 0, 0.5 and 1
        // become left 0.5 and right 1.5, with nothing fed across.
        if (law == kPanLawBalanceBoost) {
            leftToLeft += rightToLeft;
            rightToLeft = 0.0f;
            rightToRight += leftToRight;
            leftToRight = 0.0f;
        }
        // Folding keeps both sums, so either law gives levels 0.25 and 0.75 at pan 0.5.
        leftLevel = (leftToLeft + rightToLeft) / 2.0f;
        rightLevel = (leftToRight + rightToRight) / 2.0f;
    } else {
        rightToLeft = 0.0f;
        leftToRight = 0.0f;
        if (p > 0.0f) {
            leftToLeft = 1.0f - p;
            rightToRight = 1.0f;
            leftLevel = leftToLeft;
            rightLevel = 1.0f;
        } else {
            leftToLeft = 1.0f;
            rightToRight = 1.0f + p;
            leftLevel = 1.0f;
            rightLevel = rightToRight;
        }
    }
    active = PanValuesDiffer(p, 0.0f);
}

void PanBehavior::SetPan(float value)
{
    if (!PanValuesDiffer(value, pan))
        return;
    pan = value;
    UpdateGains();
}

void PanBehavior::SetPanLaw(int32_t panLaw)
{
    if (panLaw == law)
        return;
    law = panLaw;
    UpdateGains();
}

void PanBehavior::Apply(AudioBufferSet& block) const
{
    if (!active || block.GetChannelCount() < 2)
        return;
    SampleBuffer& left = block.GetChannel(0);
    SampleBuffer& right = block.GetChannel(1);
    // Mixing reads both channels at one index: a shorter channel bounds it.
    const int32_t both = std::min(left.GetCount(), right.GetCount());
    const auto scale = [](SampleBuffer& samples, float gain) {
        for (int32_t i = 0; i < samples.GetCount(); ++i)
            samples[i] *= gain;
    };
    if (law == kPanLawCrossfeed) {
        if (pan < 0.0f) {
            // Left has to read right before right is scaled: at pan -0.5 left gains half of right,
            // and scaling first would leave it a quarter.
            for (int32_t i = 0; i < both; ++i)
                left[i] = leftToLeft * left[i] + rightToLeft * right[i];
            scale(right, rightToRight);
        } else {
            for (int32_t i = 0; i < both; ++i)
                right[i] = leftToRight * left[i] + rightToRight * right[i];
            scale(left, leftToLeft);
        }
    } else if (law == kPanLawBalanceBoost) {
        scale(left, leftToLeft);
        scale(right, rightToRight);
    } else if (pan < 0.0f) {
        // Here the near side's gain is 1, so one pass over the far channel is enough.
        scale(right, rightToRight);
    } else {
        scale(left, leftToLeft);
    }
}
