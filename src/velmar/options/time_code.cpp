/*
 * Converts between times in milliseconds, SMPTE labels and the four bytes of an offset event. Two
 * rates drive the arithmetic: FramesPerSecond turns time into a count of real frames, and
 * NominalFrames splits that count into a label. Only drop-frame counting needs a step between the
 * two, which moves the count past the skipped labels.
 */
#include "velmar/options/time_code.h"

#include <cmath>
#include <cstdio>

#include "velmar/options/playback_document_options.h"

namespace {

// Drop-frame counting: ten minutes of 29.97 frames per second hold 17982
// frames; the first minute keeps all 1800 labels, each of the other nine
// (1798 frames each) skips the labels 00 and 01.
constexpr int64_t kTimeCodeDropTenMinutes = 17982;
constexpr int64_t kTimeCodeDropFirstMinute = 1800;
constexpr int64_t kTimeCodeDropMinute = 1798;
// Nine minutes with two skipped labels each; 1800 + 9 * 1798 gives the 17982 above.
constexpr int64_t kTimeCodeDropLabelsPerTen = 18;

// Turns a count of real frames into a label number at 30 labels per second. Frame 1799 stays 1799,
// frame 1800 becomes 1802 (00:01:00:02), and frame 17982 gets 18 added and becomes 18000, exactly
// ten minutes.
int64_t TimeCodeDropFrameLabel(int64_t frameCount)
{
    const int64_t tens = frameCount / kTimeCodeDropTenMinutes;
    const int64_t rest = frameCount % kTimeCodeDropTenMinutes;
    int64_t skipped = kTimeCodeDropLabelsPerTen * tens;
    if (rest >= kTimeCodeDropFirstMinute)
        skipped += 2 * ((rest - kTimeCodeDropFirstMinute) / kTimeCodeDropMinute + 1);
    return frameCount + skipped;
}

}  // namespace

void TimeCodeValue::InitFromParts(uint8_t h, uint8_t m, uint8_t s, uint8_t f, int32_t kind)
{
    hours = h;
    minutes = m;
    seconds = s;
    frames = f;
    rateKind = kind;
    valid = kTimeCodeValid;
}

void TimeCodeValue::InitFromOffsetEvent(uint8_t hoursByte, uint8_t m, uint8_t s, uint8_t f)
{
    // A byte of 0x61 gives hour 1 and rate kind 3; bit 7 is dropped.
    InitFromParts(uint8_t(hoursByte & 0x1F), m, s, f, (hoursByte >> 5) & 0x03);
}

void TimeCodeValue::ToOffsetEvent(uint8_t out[4]) const
{
    out[0] = uint8_t(RateCode() * 32 + (hours & 0x1F));
    out[1] = minutes;
    out[2] = seconds;
    out[3] = frames;
}

void TimeCodeValue::FromMilliseconds(int32_t milliseconds, bool addStartOffset)
{
    // Held in 64 bits: an offset added to a time near the 32-bit edge must
    // not overflow before the day wraps it.
    int64_t time = milliseconds;
    if (addStartOffset)
        time += GetTimeCodeStartOffset();
    const double fps = FramesPerSecond();
    const int64_t nominal = NominalFrames();
    // At 29.97 a day has 2589408 frames, which is 144 drop-frame blocks of 17982. Rounding guards
    // against a product that lands just under the whole number.
    const int64_t day = int64_t(std::llround(fps * 86400.0));
    int64_t count = int64_t(fps * double(time) / 1000.0 + 0.5);  // truncated toward zero
    count %= day;
    // The remainder keeps the sign of the count, so a negative time is lifted into the day here.
    if (count < 0)
        count += day;
    // This has to follow the wrap, since the day is measured in real frames and not in labels.
    // 60060 ms gives count 1800 and so the label 00:01:00:02.
    if (rateKind == kTimeCode2997Drop)
        count = TimeCodeDropFrameLabel(count);
    hours = uint8_t(count / (nominal * 3600));
    count %= nominal * 3600;
    minutes = uint8_t(count / (nominal * 60));
    count %= nominal * 60;
    seconds = uint8_t(count / nominal);
    frames = uint8_t(count % nominal);
}

// Labelled seconds count as whole seconds and only the frames go through the real rate: 12 frames
// at 25 per second add 480 ms. FromMilliseconds does not mark a value valid, so one filled by it
// alone gives 0 here.
int32_t TimeCodeValue::ToMilliseconds() const
{
    if (!IsValid())
        return 0;
    const int32_t whole = (int32_t(hours) * 3600 + int32_t(minutes) * 60 + int32_t(seconds)) * 1000;
    // Frames are never negative, so adding a half rounds halves away from zero.
    return whole + int32_t(std::floor(double(frames) * 1000.0 / FramesPerSecond() + 0.5));
}

void TimeCodeValue::Format(char* buffer, size_t size, bool withHours) const
{
    if (buffer == nullptr || size == 0)
        return;
    if (withHours)
        std::snprintf(buffer, size, "%d:%02d:%02d:%02d", hours, minutes, seconds, frames);
    else
        std::snprintf(buffer, size, "%02d:%02d:%02d", minutes, seconds, frames);
}

double TimeCodeValue::FramesPerSecond() const
{
    switch (rateKind) {
    case kTimeCode24:
        return 24.0;
    case kTimeCode25:
        return 25.0;
    case kTimeCode2997Drop:
    case kTimeCode2997:
        return 29.97;
    case kTimeCode2994:
        return 29.94003;
    default:
        return 30.0;
    }
}

// The fractional rates also label 30 frames to the second, so they share the default.
int TimeCodeValue::NominalFrames() const
{
    switch (rateKind) {
    case kTimeCode24:
        return 24;
    case kTimeCode25:
        return 25;
    default:
        return 30;
    }
}

// Six kinds share four codes, so a round trip can change the kind: kTimeCode2997 is written as 3
// and read back as kTimeCode30.
int TimeCodeValue::RateCode() const
{
    switch (rateKind) {
    case kTimeCode24:
        return 0;
    case kTimeCode25:
        return 1;
    case kTimeCode2997Drop:
    case kTimeCode2994:
        return 2;
    default:
        return 3;
    }
}
