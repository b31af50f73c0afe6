// SampleFormatConverter: turns interleaved integer or float samples of either
// byte order into an AudioBufferSet and back, changing the sample rate by
// linear interpolation on the way.
//
// Format flags: the low nibble is the bytes per sample; 0x100 marks 8-bit
// offset binary, 0x200 float, 0x1000 little-endian (without it, big-endian).
// Integers of 1, 2, 4 and 8 bytes and floats of 4 and 8 bytes convert; other
// sizes are left as they are.
#pragma once

#include <cstdint>
#include <vector>

class AudioBufferSet;
class SampleBuffer;

enum : int32_t {
    kSampleFormatBytesMask = 0x000F,
    kSampleFormatOffsetBinary = 0x0100,
    kSampleFormatFloat = 0x0200,
    kSampleFormatLittleEndian = 0x1000,
    kSampleFormatKindMask = 0x1F00,
};

class SampleFormatConverter {
public:
    // A destRate <= 0 means no rate change, as does a source rate that is not
    // a positive number.
    void Init(int32_t flags, int32_t channels, float sourceRate, float destRate);

    // One sample of the file form, as DecodeChannel converts it.
    float DecodeSample(const uint8_t* bytes) const;
    // x times the scale, stored in the file form without clipping: integers
    // truncated toward zero and wrapped to their size, offset binary stored
    // as the value - 128 modulo 256, floats as they are.
    void ConvertSample(float x, uint8_t* out) const;
    // count samples of one channel, `bytes` at the channel's first byte in
    // the first frame and frames apart, into the buffer from index first
    // (as many as the buffer holds).
    void DecodeChannel(SampleBuffer& channel, const uint8_t* bytes, int32_t first, int32_t count) const;
    // The reverse, each sample first limited to the integer range (-1 to
    // (scale - 1) / scale); floats are stored unchanged.
    void ConvertBlock(const SampleBuffer& channel, uint8_t* out, int32_t first, int32_t count) const;

    // Interleaved bytes into the set from frame first, at most maxFrames
    // (negative: as many as fit). Channels of the set beyond the file's get
    // copies of channel 0. At equal rates the set's valid frames end after
    // the new ones; with a rate change they are left to the caller, and the
    // read position and each channel's last sample carry into the next block.
    // Answers the frames written.
    int32_t DecodeFrames(AudioBufferSet& set, const uint8_t* bytes, int32_t byteCount, int32_t first,
                         int32_t maxFrames);
    // The set's valid frames from first into interleaved bytes, at most
    // maxFrames of them (negative: all). File channels beyond the set's get
    // channel 0's bytes. Answers the frames taken from the set; with a rate
    // change the frames written go to `framesWritten` when given.
    int32_t EncodeFrames(const AudioBufferSet& set, uint8_t* out, int32_t byteCapacity, int32_t first,
                         int32_t maxFrames, int32_t* framesWritten = nullptr) const;

    int32_t GetFrameBytes() const { return frameBytes; }
    float GetPosition() const { return position; }

private:
    bool IsUsable() const { return channels > 0 && bytesPerSample > 0; }
    bool ChangesRate() const { return sourceRate != destRate; }
    bool IsFloat() const { return (kind & kSampleFormatFloat) != 0; }
    bool IsOffsetBinary() const { return (kind & kSampleFormatOffsetBinary) != 0 && !IsFloat(); }
    bool IsLittleEndian() const { return (kind & kSampleFormatLittleEndian) != 0; }
    // Whether samples of this kind and size are converted at all.
    bool Converts() const;
    // count samples of one channel, frames apart from `bytes` on, into out;
    // samples of a kind that is not converted are left as they are.
    void DecodeRun(const uint8_t* bytes, int32_t count, float* out) const;
    // One sample in the file form; `limit` keeps integers within their range.
    void EncodeSample(float x, bool limit, uint8_t* out) const;

    int32_t channels = 0;
    int32_t kind = 0;
    int32_t bytesPerSample = 0;
    int32_t frameBytes = 0;
    float sourceRate = 0.0f;
    float destRate = 0.0f;
    double scale = 1.0;
    float position = 1.0f;
    // The last input sample of every channel of the previous block.
    std::vector<float> history;
    // One channel of a block decoded for a rate change, after the channel's
    // history sample.
    std::vector<float> decoded;
};
