// zaLib::AudioFile: a file handle with the audio format that reads or
// writes it (audio_file_format.h). Opening for reading picks the format by
// probing WAVE, AIFF, MP3 and raw in turn; creating names the kind. Every
// open or create gets a fresh format object, released by Close.
#pragma once

#include <cstdint>
#include <memory>

#include "zalib/audio_file_format.h"
#include "zalib/za_file.h"

class AudioBufferSet;

namespace zaLib {

class AudioFile {
public:
    AudioFile() = default;
    explicit AudioFile(const zaFile& file);
    ~AudioFile();
    // Closes, then takes the other path.
    AudioFile& operator=(const zaFile& other);

    bool OpenRead();
    // As OpenRead, on a file open for reading and writing, positioned after
    // its last frame so that written frames append; Close counts them in a
    // WAVE or AIFF header. False for a WAVE or AIFF file with other chunks
    // after its samples.
    bool OpenForAppend();
    bool OpenHeaderless(int32_t channels, float sampleRate, uint32_t formatFlags);
    // Creates or empties the file; kinds AUDIOFILE_RAW to AUDIOFILE_MPEG.
    bool Create(int32_t kind, int32_t channels, float sampleRate, uint32_t formatFlags);
    // The format's answer (headers brought up to date), or true without one.
    bool Close();
    bool Delete();
    // Every frame of the source appended to this file, with a progress call
    // each time a hundredth is passed; the callback's false stops the copy
    // and is the answer. Both files are closed at the end.
    bool AppendFrom(AudioFile& source, ProgressCallback progress, void* userData);
    // A byte copy of the file into the destination, when it is a plain file.
    bool CopyTo(zaFile& destination, ProgressCallback progress = nullptr, void* context = nullptr);

    // The frame count at another rate (rate <= 0: as the file counts).
    int32_t GetFrameCountAt(float rate) const;
    int32_t GetFrameCountFor(const AudioBufferSet& buffers) const;
    int32_t GetDurationMs() const;

    int32_t ReadFrames(AudioBufferSet& buffers, int32_t frames);
    int32_t WriteFrames(const AudioBufferSet& buffers, int32_t frames);
    // The rate of the blocks written from now on (the memory rate until
    // then); false without a format or for one that takes no rate.
    bool SetBlockRate(float blockRate);
    bool SeekFrameRelative(int32_t frames);
    bool SeekFrame(int32_t frame);
    bool TruncateFrames(int32_t frames);
    bool SeekRelativeMs(int32_t ms);
    bool SeekMs(int32_t ms);
    int32_t ReadBytes(void* buffer, int32_t count);
    int32_t WriteBytes(const void* data, int32_t count);
    bool SetWriteBehind(bool on, int32_t blockSize);
    bool SetReadAhead(bool on, int32_t blockSize);

    // 0 without a format.
    int32_t GetChannelCount() const;
    float GetSampleRate() const;
    uint32_t GetFormatFlags() const;
    int32_t GetKind() const;
    uint32_t GetFrameCount() const;

    zaFile& GetFile() { return file; }
    zaAudioFileFormat* GetFormat() const { return format.get(); }

private:
    // The probes in their order; the first that takes the file is attached.
    bool AttachProbed();

    zaFile file;
    std::unique_ptr<zaAudioFileFormat> format;

    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;
};

}  // namespace zaLib
