// zaLib::zaAudioFileFormat_WAVE: RIFF WAVE files of 8- or 16-bit PCM or
// IEEE float samples, at most 2 channels and 44100 Hz. Created files get a
// "fmt " chunk of 18 bytes and their sizes on close; read files take their
// format from "fmt " and their samples from the "data" chunk after it.
#pragma once

#include <memory>

#include "zalib/audio_file_format.h"
#include "zalib/chunk_file.h"

namespace zaLib {

// The format record of a "fmt " chunk.
struct WaveFormatRecord {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatFloat = 3;
constexpr int32_t kWaveFormatRecordBytes = 16;
constexpr int32_t kWaveFormatChunkBytes = 18;

class zaAudioFileFormat_WAVE : public zaAudioFileFormat {
public:
    zaAudioFileFormat_WAVE();
    ~zaAudioFileFormat_WAVE() override;

    int32_t GetKind() const override { return AUDIOFILE_WAVE; }
    bool Create(zaFile* file, int32_t channels, float sampleRate, uint32_t formatFlags) override;
    bool OpenRead(zaFile* file) override;
    bool Close() override;
    // ".WAV" or "RIFF" content, and then a supported format record.
    bool Probe(zaFile& file) override;

    // Finds RIFF/WAVE from the current position and "fmt " inside it and
    // reads the record; false for a missing chunk or a "fmt " chunk too
    // short to hold the record or running past the file's end. The chunk
    // file is left after the "fmt " chunk.
    static bool ReadFormat(ChunkFile& chunks, ChunkInfo& riff, WaveFormatRecord& record);
    // PCM of 8 or 16 bits or float of 32 or 64 bits, 1 or 2 channels,
    // 1 to 44100 Hz, frames of channels x bytes per sample.
    static bool IsSupported(const WaveFormatRecord& record);

private:
    std::unique_ptr<ChunkFile> chunks;
    ChunkInfo riffInfo;
    ChunkInfo formatInfo;
    ChunkInfo dataInfo;
};

}  // namespace zaLib
