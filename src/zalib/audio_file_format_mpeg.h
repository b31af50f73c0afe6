// zaLib::zaAudioFileFormat_MPEG: MPEG audio Layer III files, written through
// the LAME encoder and read through its decoder, as 16-bit samples at the
// file's rate. Writing collects one MP3 frame of samples per channel before
// encoding it; the close encodes the rest and the encoder's flush. No tag is
// written. Reading finds the first Layer III frame header after an ID3v2 tag
// or an "AiD" block and decodes frame by frame; seeking backwards decodes
// again from the first frame.
#pragma once

#include <memory>
#include <vector>

#include "zalib/audio_file_format.h"

struct lame_global_struct;
struct hip_global_struct;

namespace zaLib {

class zaAudioFileFormat_MPEG : public zaAudioFileFormat {
public:
    static constexpr int32_t kPcmSamples = 1152;
    static constexpr int32_t kEncodeBufferBytes = 147456;
    static constexpr int32_t kDecodeReadBytes = 1024;
    static constexpr int32_t kScanFeedBytes = 100;
    static constexpr int32_t kSeekScratchFrames = 1024;

    zaAudioFileFormat_MPEG();
    ~zaAudioFileFormat_MPEG() override;

    int32_t GetKind() const override { return AUDIOFILE_MPEG; }
    bool Create(zaFile* file, int32_t channels, float sampleRate, uint32_t formatFlags) override;
    bool OpenRead(zaFile* file) override;
    bool Close() override;
    int32_t ReadFrames(AudioBufferSet& buffers, int32_t frames) override;
    // -1 when the file does not take the whole output of an encoded frame.
    int32_t WriteFrames(const AudioBufferSet& buffers, int32_t frames) override;
    bool SeekFrameRelative(int32_t frames) override;
    bool SeekFrame(int32_t frame) override;
    // By the extension ".MP3" alone.
    bool Probe(zaFile& file) override;

    // A float sample as the encoder takes it: times 32767, rounded half away
    // from zero, held within -32767 ... 32767.
    static int16_t SampleToPcm(float x);
    // h0..h3 begin an MPEG audio Layer III frame header.
    static bool IsMp3FrameHeader(const uint8_t* h);

    // Samples collected for the encoder (writing) or decoded and not yet
    // delivered (reading), per channel.
    int32_t GetPcmCount() const { return pcmCount; }
    int16_t GetPcmSample(int32_t channel, int32_t index) const;
    // Frames delivered or accepted since the open.
    int32_t GetPosition() const { return position; }
    // File offset of the first frame header found by the last open.
    int32_t GetFirstFrameOffset() const { return firstFrameOffset; }
    bool IsFreeFormat() const { return freeFormat; }

private:
    struct StreamInfo;

    // 0, or -1 when no Layer III stream is found.
    int32_t ScanMp3Stream();
    // Samples per channel now held from pcmStart, or -1 (error or end).
    int32_t DecodeMp3Frame();
    // A fresh decoder at the first frame header: nothing held, position 0.
    bool RewindMp3Stream();
    // A fresh encoder when the present one was already set up.
    bool FreshEncoder();
    void FreshDecoder();
    bool EncodeHeld();
    // Decodes and drops frames in blocks of kSeekScratchFrames; stops when a
    // block gives none.
    void SkipFrames(int32_t frames);

    int16_t pcmLeft[kPcmSamples] = {};
    int16_t pcmRight[kPcmSamples] = {};
    int32_t pcmCount = 0;
    int32_t pcmStart = 0;
    int32_t position = 0;
    int32_t firstFrameOffset = 0;
    bool freeFormat = false;
    bool encoderUsed = false;
    lame_global_struct* encoder = nullptr;
    hip_global_struct* decoder = nullptr;
    std::unique_ptr<StreamInfo> info;
    std::vector<uint8_t> output;
};

}  // namespace zaLib
