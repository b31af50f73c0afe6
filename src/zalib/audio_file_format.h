// zaLib::zaAudioFileFormat: the family of audio file formats. The base class
// is itself the headerless ("raw") format; WAVE, AIFF and MP3 derive from it
// (audio_file_format_wave.h, _aiff.h, _mpeg.h). A format knows its file's
// header and sample encoding and converts between the file's samples at the
// file's rate and the program's float blocks at the memory rate of 44100 Hz.
//
// The file is the caller's (AudioFile's) and not owned. Every failure is an
// answer: false, 0 or -1.
#pragma once

#include <cstdint>
#include <memory>

#include "zalib/async_file_cache.h"

class AudioBufferSet;
class SampleFormatConverter;

namespace zaLib {

class zaFile;

// Sample format flags, as the sample converter takes them.
enum : uint32_t {
    SAMPLE_BYTES_MASK = 0x000F,
    SAMPLE_OFFSET_BINARY = 0x0100,
    SAMPLE_FLOAT = 0x0200,
    SAMPLE_LITTLE_ENDIAN = 0x1000,
};

// File kinds.
enum : int32_t {
    AUDIOFILE_RAW = 0,
    AUDIOFILE_WAVE = 1,
    AUDIOFILE_AIFF = 2,
    AUDIOFILE_MPEG = 3,
    AUDIOFILE_UNKNOWN = 255,
};

constexpr float kMemorySampleRate = 44100.0f;
constexpr int32_t kAudioBlockBytes = 4096;
constexpr int32_t kAudioCacheBlockBytes = 32768;

class zaAudioFileFormat {
public:
    zaAudioFileFormat();
    virtual ~zaAudioFileFormat();

    virtual bool IsOpen();
    virtual int32_t GetKind() const { return AUDIOFILE_RAW; }
    virtual int32_t GetChannelCount() const { return channels; }
    virtual float GetSampleRate() const { return sampleRate; }
    virtual uint32_t GetFormatFlags() const { return formatFlags; }
    virtual int32_t GetFrameBytes() const { return frameBytes; }
    virtual uint32_t GetFrameCount() const { return frameCount; }
    virtual bool Create(zaFile* file, int32_t channels, float sampleRate, uint32_t formatFlags);
    // Headerless: 2 channels, 44100 Hz, 16-bit little-endian assumed.
    virtual bool OpenRead(zaFile* file);
    virtual bool Close();
    // Frames < 0: the set's capacity (read) or valid frames (write).
    virtual int32_t ReadFrames(AudioBufferSet& buffers, int32_t frames);
    virtual int32_t WriteFrames(const AudioBufferSet& buffers, int32_t frames);
    // Blocks written from now on are at this rate instead of the memory
    // rate (a render made at the file's own rate writes every frame as it
    // is). False without a converter (MP3 takes its frames at its rate).
    bool SetBlockRate(float blockRate);
    virtual bool SeekFrameRelative(int32_t frames);
    virtual bool SeekFrame(int32_t frame);
    // Measured from the start of the file: meant for headerless files.
    virtual bool TruncateFrames(int32_t frames);
    virtual bool OpenHeaderless(zaFile* file, int32_t channels, float sampleRate, uint32_t formatFlags);
    virtual int32_t ReadBytes(void* buffer, int32_t count);
    virtual int32_t WriteBytes(const void* data, int32_t count);
    // True when the mode is now as asked.
    virtual bool SetWriteBehind(bool on, int32_t blockSize);
    virtual bool SetReadAhead(bool on, int32_t blockSize);
    // Whether this format takes the file: here, by the extension ".RAW".
    virtual bool Probe(zaFile& file);

    int32_t GetDataStart() const { return dataStart; }
    // Where the sample data of a read WAVE or AIFF file ends; -1 for no end.
    int64_t GetDataEnd() const { return dataEnd; }
    const AsyncFileCache& GetCache() const { return cache; }

protected:
    // Both cache modes off, as every seek and the close need.
    void CachesOff();
    // The sample bytes left before dataEnd, from the file's position.
    void SyncDataLeft();
    // Made anew for the format's parameters, from `fromRate` to `toRate`.
    void MakeConverter(float fromRate, float toRate);
    void ReleaseConverter();
    // The file's upper-cased extension, dot included.
    static bool HasExtension(const zaFile& file, const char* upperExtension);

    zaFile* file = nullptr;
    AsyncFileCache cache;
    std::unique_ptr<SampleFormatConverter> converter;
    uint8_t block[kAudioBlockBytes] = {};
    int32_t channels = 0;
    uint32_t formatFlags = 0;
    int32_t frameBytes = 0;
    int32_t dataStart = 0;
    uint32_t frameCount = 0;
    float sampleRate = 0.0f;
    bool written = false;
    // Bytes went to the file since it was opened or made: an opened file
    // whose samples were appended to gets its header sizes on closing.
    bool bytesWritten = false;
    bool writeBehindOn = false;
    bool readAheadOn = false;
    // Where the sample data of a read WAVE or AIFF file ends, so that the
    // chunks after it are not read as samples; -1 for no end (headerless
    // files, files written to).
    int64_t dataEnd = -1;
    int64_t dataLeft = 0;

private:
    zaAudioFileFormat(const zaAudioFileFormat&) = delete;
    zaAudioFileFormat& operator=(const zaAudioFileFormat&) = delete;
};

// Opens a closed file for reading for the length of a probe, or keeps the
// position of an open one, and puts the file back as it was.
class ProbeFileState {
public:
    explicit ProbeFileState(zaFile& file);
    ~ProbeFileState();
    bool IsReady() const { return ready; }

private:
    zaFile& file;
    bool wasOpen;
    int32_t position = 0;
    bool ready;
};

}  // namespace zaLib
