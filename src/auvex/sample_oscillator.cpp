/*
 * Reads a clamped stretch of sample data at a fractional step and writes it with linear
 * interpolation. Prepare clears everything, Configure sets the addresses and loop behaviour,
 * SetPitchRatio derives the step from both rates and so follows them, and Start picks the mode
 * that Render obeys. Release and StopAtZeroCrossing only change that mode; the next Render acts on
 * it.
 */
#include "auvex/sample_oscillator.h"

#include <algorithm>
#include <cmath>

namespace {

// A step beyond this many samples per output sample is held to it, so a
// hostile tuning cannot overflow the position.
constexpr double kMaxStep = 1 << 20;

}  // namespace

void SampleOscillator::Prepare(float rate)
{
    outputRate = rate;
    data = nullptr;
    sampleRate = 0.0f;
    start = end = loopEnd = loopLength = position = 0;
    fraction = 0.0f;
    stepInteger = 0;
    stepFraction = 0.0f;
    interpolate = 0;
    mode = kFinished;
    loops = 0;
    releaseEndsLoop = 1;
}

void SampleOscillator::Configure(const float* samples, int32_t count, float rate, int32_t first, int32_t last,
                                 int32_t loopFirst, int32_t loopLast, int32_t loopMode)
{
    data = count > 0 ? samples : nullptr;
    const int32_t size = data != nullptr ? count : 0;
    sampleRate = rate;
    // The end is clamped first because the other addresses are held to it. Without data all of
    // them become 0 and Start finishes at once.
    end = std::clamp(last, 0, size);
    start = std::clamp(first, 0, end);
    loopEnd = std::clamp(loopLast, 0, end);
    const int32_t loopStart = std::clamp(loopFirst, 0, loopEnd);
    loopLength = loopEnd - loopStart;
    switch (loopMode & 3) {
    case 1:
        loops = 1;
        releaseEndsLoop = 0;
        break;
    case 3:
        loops = 1;
        releaseEndsLoop = 1;
        break;
    default:
        loops = 0;
        releaseEndsLoop = 1;
        break;
    }
    // Looping relies on a positive length, both for the wrap and for the remainder in Render.
    if (loopLength <= 0) {
        loops = 0;
        releaseEndsLoop = 1;
    }
}

void SampleOscillator::SetPitchRatio(double ratio)
{
    // For example, 22050 Hz data at ratio 3 on a 44100 Hz output steps by 1.5: integer 1, fraction
    // 0.5.
    double step = outputRate > 0.0f ? double(sampleRate) * ratio / double(outputRate) : 0.0;
    // Written as a negation so that NaN also becomes 0.
    if (!(step >= 0.0))
        step = 0.0;
    step = std::min(step, kMaxStep);
    stepInteger = int32_t(step);
    stepFraction = float(step - stepInteger);
    interpolate = stepFraction > 0.0f;
}

void SampleOscillator::Start()
{
    position = start;
    fraction = 0.0f;
    mode = loops ? kLooping : kToEnd;
    if (position >= end)
        mode = kFinished;
}

void SampleOscillator::Release()
{
    if (releaseEndsLoop && mode == kLooping)
        mode = kToEnd;
}

void SampleOscillator::StopAtZeroCrossing()
{
    if (mode != kFinished)
        mode = kStopping;
}

void SampleOscillator::Reset()
{
    position = start;
    fraction = 0.0f;
}

void SampleOscillator::Step()
{
    position += stepInteger;
    fraction += stepFraction;
    if (fraction >= 1.0f) {
        position += 1;
        fraction -= 1.0f;
    }
}

template <bool kInterpolate>
void SampleOscillator::RenderLoop(float* out, int32_t n)
{
    const float* d = data;
    int32_t p = position;
    float f = fraction;
    const int32_t le = loopEnd, ll = loopLength, si = stepInteger;
    const float sf = stepFraction;
    for (int32_t i = 0; i < n; ++i) {
        const float v = d[p];
        if constexpr (kInterpolate) {
            // The neighbour of the loop's last sample is its first, so the seam is interpolated
            // too.
            const int32_t next = p + 1 >= le ? p + 1 - ll : p + 1;
            out[i] = v + (d[next] - v) * f;
        } else {
            out[i] = v;
        }
        p += si;
        f += sf;
        if (f >= 1.0f) {
            ++p;
            f -= 1.0f;
        }
        if (p >= le)
            p -= ll;
    }
    position = p;
    fraction = f;
}

void SampleOscillator::Render(float* out, int32_t n)
{
    // The common case, a loop inside the sample stepped by less than its
    // length, runs without the per-sample checks of the general loop below:
    // every index it reads lies in the loop, and one subtraction wraps it.
    if (mode == kLooping && loopLength > 0 && loopEnd <= end && loopEnd - loopLength >= 0 && position >= 0 &&
        position < loopEnd && stepInteger + 1 <= loopLength) {
        if (interpolate)
            RenderLoop<true>(out, n);
        else
            RenderLoop<false>(out, n);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (mode == kLooping) {
            float v = Sample(position);
            if (interpolate) {
                int32_t next = position + 1;
                if (next >= loopEnd)
                    next -= loopLength;
                if (next < end)
                    v += (data[next] - v) * fraction;
            }
            out[i] = v;
            Step();
            // A step longer than the loop wraps as often as it covers it.
            if (position >= loopEnd)
                position = loopEnd - loopLength + (position - loopEnd) % loopLength;
            continue;
        }
        if (mode == kFinished || position >= end) {
            out[i] = 0.0f;
            continue;
        }
        float v = data[position];
        // The last sample has no neighbour before the end and is written as it is.
        if (interpolate && position + 1 < end)
            v += (data[position + 1] - v) * fraction;
        out[i] = v;
        Step();
        // A sign change or a zero between this sample and the next position ends the sound; the
        // rest of the block is silence.
        if (mode == kStopping && Sample(position) * v <= 0.0f)
            position = end;
    }
    if (position >= end)
        mode = kFinished;
}
