// zaLib::zaAudioFileFormat_AIFF: AIFF files of signed big-endian 8- or
// 16-bit samples, at most 2 channels and 44100 Hz. Created files get their
// sizes and frame count on close.
#pragma once

#include <memory>

#include "zalib/audio_file_format.h"
#include "zalib/chunk_file.h"

namespace zaLib {

constexpr int32_t kAiffCommonBytes = 18;
constexpr int32_t kAiffSoundHeaderBytes = 8;

// The fields of a "COMM" chunk.
struct AiffCommonRecord {
    int16_t channels = 0;
    uint32_t frames = 0;
    int16_t sampleSize = 0;
    uint32_t sampleRate = 0;
};

class zaAudioFileFormat_AIFF : public zaAudioFileFormat {
public:
    zaAudioFileFormat_AIFF();
    ~zaAudioFileFormat_AIFF() override;

    int32_t GetKind() const override { return AUDIOFILE_AIFF; }
    bool Create(zaFile* file, int32_t channels, float sampleRate, uint32_t formatFlags) override;
    bool OpenRead(zaFile* file) override;
    bool Close() override;
    // ".AIF", ".AIFF" or "FORM" content, and then a supported "COMM".
    bool Probe(zaFile& file) override;

    // Finds FORM/AIFF from the current position and "COMM" inside it; false
    // for a missing chunk or a "COMM" too short or running past the file's
    // end. `commonPos` is the file offset of the COMM chunk's data.
    static bool ReadCommon(ChunkFile& chunks, ChunkInfo& form, AiffCommonRecord& record, int32_t& commonPos);
    // 8- or 16-bit samples, 1 or 2 channels, 1 to 44100 Hz.
    static bool IsSupported(const AiffCommonRecord& record);
    // The 80-bit extended form of the rate's integer part, and back.
    static void EncodeSampleRate(float rate, uint8_t out[10]);
    static uint32_t DecodeSampleRate(const uint8_t bytes[10]);

private:
    std::unique_ptr<ChunkFile> chunks;
    ChunkInfo formInfo;
    ChunkInfo commonInfo;
    ChunkInfo soundInfo;
    int32_t frameCountPos = 0;
};

}  // namespace zaLib
