// SMPTE time code: one value with its frame rate, converted from and to
// milliseconds (drop-frame counting included) and from and to the data of a
// MIDI file's SMPTE offset event. The playback counter, the measure-number
// display and the playback settings show and take time in this form.
#pragma once

#include <cstddef>
#include <cstdint>

// Frame rate kinds. Any other kind counts as 30 frames per second.
enum : int32_t {
    kTimeCode24 = 0,
    kTimeCode25 = 1,
    kTimeCode2997Drop = 2,  // the only kind that counts in drop frames
    kTimeCode30 = 3,
    kTimeCode2997 = 4,
    kTimeCode2994 = 5,
};

// The marker of a value set from parts or from an offset event.
constexpr uint8_t kTimeCodeValid = 255;

struct TimeCodeValue {
    uint8_t hours = 0;    // 0..23
    uint8_t minutes = 0;  // 0..59
    uint8_t seconds = 0;  // 0..59
    uint8_t frames = 0;   // 0..NominalFrames() - 1
    uint8_t valid = 0;    // kTimeCodeValid once set
    int32_t rateKind = 0;

    // Sets every field and marks the value valid.
    void InitFromParts(uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t frames, int32_t rateKind);
    // From the data of an SMPTE offset event: the hours byte carries the
    // rate code (bits 5-6, taken as rate kind 0..3) over the hour (bits
    // 0-4). Marks the value valid.
    void InitFromOffsetEvent(uint8_t hoursByte, uint8_t minutes, uint8_t seconds, uint8_t frames);
    // The four data bytes of an SMPTE offset event: rate code x 32 + hour,
    // minutes, seconds, frames.
    void ToOffsetEvent(uint8_t out[4]) const;

    // Sets hours, minutes, seconds and frames for a time in milliseconds,
    // wrapped into one day; with addStartOffset the document's time-code
    // start is added first. Validity and rate kind stay as they are.
    void FromMilliseconds(int32_t milliseconds, bool addStartOffset);
    // The time in milliseconds the label names; 0 for a value never set.
    int32_t ToMilliseconds() const;

    // "h:mm:ss:ff" with hours, "mm:ss:ff" without. Nothing is written
    // without a buffer; a short buffer gets a cut, terminated text.
    void Format(char* buffer, size_t size, bool withHours) const;

    bool IsValid() const { return valid == kTimeCodeValid; }
    double FramesPerSecond() const;
    // The frames of one labelled second (the counting base).
    int NominalFrames() const;
    // The frame-rate code of MIDI time code and offset events, 0..3.
    int RateCode() const;
};
