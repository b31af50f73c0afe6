/*
 * Ties one file handle to one format object and passes reads, writes and seeks on to that format.
 * Opening picks the format by probing, while new and headerless files get theirs from the caller's
 * arguments. From then on the format works through a pointer to this object's own handle, so the
 * format has to be closed before the handle is closed or replaced. Forwarded calls answer 0 or
 * false while no format is attached. The last function finds a file's kind from its first chunk or
 * its extension and attaches nothing.
 */
#include "zalib/audio_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "velmar/util/engine_math.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/audio_file_format_aiff.h"
#include "zalib/audio_file_format_mpeg.h"
#include "zalib/audio_file_format_wave.h"
#include "zalib/chunk_file.h"
#include "zalib/frame_time.h"

namespace zaLib {

namespace {

constexpr int32_t kAppendBlockFrames = 4096;
constexpr int32_t kProgressSteps = 100;

// The base class is the raw format, so AUDIOFILE_RAW needs no case of its own and the result is
// never null.
std::unique_ptr<zaAudioFileFormat> MakeFormat(int32_t kind)
{
    switch (kind) {
    case AUDIOFILE_WAVE:
        return std::make_unique<zaAudioFileFormat_WAVE>();
    case AUDIOFILE_AIFF:
        return std::make_unique<zaAudioFileFormat_AIFF>();
    case AUDIOFILE_MPEG:
        return std::make_unique<zaAudioFileFormat_MPEG>();
    default:
        return std::make_unique<zaAudioFileFormat>();
    }
}

}  // namespace

AudioFile::AudioFile(const zaFile& other) : file(other) {}

AudioFile::~AudioFile()
{
    // Must run while `file` is still alive, as the format points to it.
    Close();
}

AudioFile& AudioFile::operator=(const zaFile& other)
{
    // The old path is closed first: the format points at the member `file`, and overwriting that
    // under an open format would turn its remaining work on the new path.
    Close();
    file = other;
    return *this;
}

bool AudioFile::AttachProbed()
{
    static constexpr int32_t kOrder[] = {AUDIOFILE_WAVE, AUDIOFILE_AIFF, AUDIOFILE_MPEG, AUDIOFILE_RAW};
    for (int32_t kind : kOrder) {
        std::unique_ptr<zaAudioFileFormat> candidate = MakeFormat(kind);
        if (candidate->Probe(file)) {
            format = std::move(candidate);
            // The first probe that accepts decides. If its OpenRead then fails, the later kinds
            // are not tried and no format stays attached.
            if (format->OpenRead(&file))
                return true;
            format.reset();
            return false;
        }
    }
    return false;
}

bool AudioFile::OpenRead()
{
    Close();
    // The start position matters: the raw format takes the position it finds as the beginning of
    // its samples.
    if (!file.IsFile(true) || !file.OpenRead(kKeepMode) || !file.SeekAbsolute(0))
        return false;
    return AttachProbed();
}

bool AudioFile::OpenForAppend()
{
    Close();
    if (!file.IsFile(true) || !file.OpenReadWrite(kKeepMode) || !file.SeekAbsolute(0))
        return false;
    if (!AttachProbed())
        return false;
    const int32_t kind = format->GetKind();
    if (kind == AUDIOFILE_WAVE || kind == AUDIOFILE_AIFF) {
        // Frames go on after the last whole frame, over a pad byte or a cut
        // frame; a file with other chunks after its samples is refused, as
        // appended frames would land beyond them and never be read, and so
        // is one cut before its samples begin.
        const int64_t frameBytes = std::max(format->GetFrameBytes(), 1);
        // Samples from byte 44 with 1000 frames of 4 bytes give 4044. Sizes 4044 to 4048 are
        // accepted, and what lies past 4044 is overwritten; 4049 is refused because more than one
        // frame's worth follows, 4043 because samples are missing. The sum is made in 64 bits so
        // that it cannot wrap before the INT32_MAX test.
        const int64_t appendAt = int64_t(format->GetDataStart()) + int64_t(format->GetFrameCount()) * frameBytes;
        const int64_t size = file.GetSize();
        if (format->GetDataEnd() < 0 || appendAt > size || size - appendAt > frameBytes || appendAt > INT32_MAX ||
            !file.SeekAbsolute(int32_t(appendAt)) || file.Tell() != appendAt) {
            Close();
            return false;
        }
        return true;
    }
    // The other kinds get no check of their size or data end; writing starts at the very end of
    // the file.
    file.SeekEnd();
    return true;
}

bool AudioFile::OpenHeaderless(int32_t channels, float sampleRate, uint32_t formatFlags)
{
    Close();
    if (!file.IsFile(true) || !file.OpenRead(kKeepMode) || !file.SeekAbsolute(0))
        return false;
    // Nothing is probed here: the caller's parameters describe the samples, whatever the file's
    // extension or content.
    format = std::make_unique<zaAudioFileFormat>();
    return format->OpenHeaderless(&file, channels, sampleRate, formatFlags);
}

bool AudioFile::Create(int32_t kind, int32_t channels, float sampleRate, uint32_t formatFlags)
{
    Close();
    // An unknown kind leaves an existing file as it is.
    if (kind < AUDIOFILE_RAW || kind > AUDIOFILE_MPEG || !file.Create(kKeepMode))
        return false;
    format = MakeFormat(kind);
    // By now the file has already been created or emptied, so a refusal by the format drops only
    // the format object and does not bring old content back.
    if (format->Create(&file, channels, sampleRate, formatFlags))
        return true;
    format.reset();
    return false;
}

bool AudioFile::Close()
{
    bool result = true;
    if (format) {
        // The format goes first, since ending its cache and updating its headers still need the
        // open handle.
        result = format->Close();
        format.reset();
    }
    // A file whose last bytes could not be written out is no whole file.
    const bool wasOpen = file.IsOpen();
    const bool closed = file.Close();
    // A false from closing a handle that was not open is no failure, so closing twice still
    // answers true.
    return result && (closed || !wasOpen);
}

bool AudioFile::Delete()
{
    Close();
    return file.Delete();
}

bool AudioFile::AppendFrom(AudioFile& source, ProgressCallback progress, void* userData)
{
    if (!OpenForAppend())
        return false;
    source.Close();
    if (!source.OpenRead()) {
        Close();
        return false;
    }
    const int64_t total = source.GetFrameCount();
    // At least 1, because a source of fewer than 100 frames would give a step of 0 and the
    // division by it below would fail.
    const int64_t step = std::max<int64_t>(total / kProgressSteps, 1);
    int64_t mark = step;
    int64_t done = 0;
    bool goOn = true;
    // Made only after OpenForAppend, as the channel count and rate come from the format attached
    // there.
    AudioBufferSet buffers(kAppendBlockFrames, GetChannelCount(), GetSampleRate());
    while (goOn && done < total) {
        const int32_t got = source.ReadFrames(buffers, kAppendBlockFrames);
        if (got < 1)
            break;
        WriteFrames(buffers, got);
        done += kAppendBlockFrames;
        if (done > mark) {
            // The mark moves one step at most per block. With 1,000,000 frames the step is 10,000;
            // the third block brings `done` to 12,288, the mark moves to 20,000 and the callback
            // gets 2.
            mark += step;
            if (progress)
                goOn = progress(int32_t(mark / step), userData);
        }
    }
    source.Close();
    Close();
    return goOn;
}

bool AudioFile::CopyTo(zaFile& destination, ProgressCallback progress, void* context)
{
    if (!file.IsFile(true))
        return false;
    const zaFile copy(file);
    return destination.CopyFrom(copy, progress, context);
}

// Scales by the ratio of the rates and drops the fraction: 1000 frames of a 22050 Hz file count as
// 2000 at 44100. Without a usable file rate the plain count is answered, which avoids a division
// by zero.
int32_t AudioFile::GetFrameCountAt(float rate) const
{
    const uint32_t frames = GetFrameCount();
    const float fileRate = GetSampleRate();
    if (rate <= 0.0f || !(fileRate > 0.0f))
        return int32_t(frames);
    return TruncateToInt32(double(frames) * (double(rate) / double(fileRate)));
}

int32_t AudioFile::GetFrameCountFor(const AudioBufferSet& buffers) const
{
    return GetFrameCountAt(buffers.sampleRate);
}

int32_t AudioFile::GetDurationMs() const
{
    const float rate = GetSampleRate();
    if (!(rate > 0.0f))
        return 0;
    // 11025 frames at 22050 Hz give 500 ms.
    return RoundHalfAwayToInt32(double(float(GetFrameCount()) * 1000.0f / rate));
}

int32_t AudioFile::ReadFrames(AudioBufferSet& buffers, int32_t frames)
{
    return format ? format->ReadFrames(buffers, frames) : 0;
}

bool AudioFile::SetBlockRate(float blockRate)
{
    return format && format->SetBlockRate(blockRate);
}

int32_t AudioFile::WriteFrames(const AudioBufferSet& buffers, int32_t frames)
{
    return format ? format->WriteFrames(buffers, frames) : 0;
}

bool AudioFile::SeekFrameRelative(int32_t frames)
{
    return format && format->SeekFrameRelative(frames);
}

bool AudioFile::SeekFrame(int32_t frame)
{
    return format && format->SeekFrame(frame);
}

bool AudioFile::TruncateFrames(int32_t frames)
{
    return format && format->TruncateFrames(frames);
}

bool AudioFile::SeekRelativeMs(int32_t ms)
{
    // Milliseconds are turned into frames at the file's own rate, not the memory rate, because the
    // format's seeks count file frames: 500 ms in a 22050 Hz file is 11025 frames.
    return format && format->SeekFrameRelative(MsToFrames(ms, format->GetSampleRate()));
}

bool AudioFile::SeekMs(int32_t ms)
{
    return format && format->SeekFrame(MsToFrames(ms, format->GetSampleRate()));
}

int32_t AudioFile::ReadBytes(void* buffer, int32_t count)
{
    return format ? format->ReadBytes(buffer, count) : 0;
}

int32_t AudioFile::WriteBytes(const void* data, int32_t count)
{
    return format ? format->WriteBytes(data, count) : 0;
}

bool AudioFile::SetWriteBehind(bool on, int32_t blockSize)
{
    return format && format->SetWriteBehind(on, blockSize);
}

bool AudioFile::SetReadAhead(bool on, int32_t blockSize)
{
    return format && format->SetReadAhead(on, blockSize);
}

int32_t AudioFile::GetChannelCount() const
{
    return format ? format->GetChannelCount() : 0;
}

float AudioFile::GetSampleRate() const
{
    return format ? format->GetSampleRate() : 0.0f;
}

uint32_t AudioFile::GetFormatFlags() const
{
    return format ? format->GetFormatFlags() : 0;
}

// The 0 given without a format equals AUDIOFILE_RAW, so this answer alone does not show whether a
// file is attached; GetFormat does.
int32_t AudioFile::GetKind() const
{
    return format ? format->GetKind() : 0;
}

uint32_t AudioFile::GetFrameCount() const
{
    return format ? format->GetFrameCount() : 0;
}

// ---- zaFile ----

int32_t zaFile::GetAudioKind()
{
    if (!IsValid())
        return AUDIOFILE_UNKNOWN;
    // Opens the file if needed and puts its state back on every return below. It is declared
    // before `chunks`, so it is destroyed after it.
    ProbeFileState state(*this);
    if (!state.IsReady())
        return AUDIOFILE_UNKNOWN;
    ChunkFile chunks(*this);
    ChunkInfo first;
    first.flags = kChunkLittleEndian;
    // A file whose first chunk cannot be entered is unknown at once; the extension is not
    // consulted for it.
    if (chunks.Descend(&first, nullptr, 0) != kChunkOk)
        return AUDIOFILE_UNKNOWN;
    if (first.id == MakeChunkId('F', 'O', 'R', 'M') || first.id == kChunkIdRiff) {
        uint32_t formType = first.formType;
        if (first.id != kChunkIdRiff) {
            // For FORM files the type is read by hand from the bytes that follow. The zeros make a
            // short read end as an unknown type instead of using leftover memory.
            uint8_t type[4] = {0, 0, 0, 0};
            chunks.Read(type, 4);
            formType = MakeChunkId(char(type[0]), char(type[1]), char(type[2]), char(type[3]));
        }
        if (first.id != kChunkIdRiff && formType == MakeChunkId('A', 'I', 'F', 'F'))
            return AUDIOFILE_AIFF;
        if (first.id == kChunkIdRiff && formType == MakeChunkId('W', 'A', 'V', 'E'))
            return AUDIOFILE_WAVE;
        // A recognised container with another form type stays unknown even if its extension is
        // .WAV or .AIF; content outranks the name.
        return AUDIOFILE_UNKNOWN;
    }
    // Reached only when the first id is neither FORM nor RIFF, as with MP3 or raw data, where the
    // name is the only clue used.
    CharString extension = GetExtension();
    extension.MakeUpper();
    const char* text = extension.GetText();
    if (std::strcmp(text, ".WAV") == 0)
        return AUDIOFILE_WAVE;
    if (std::strcmp(text, ".AIF") == 0 || std::strcmp(text, ".AIFF") == 0)
        return AUDIOFILE_AIFF;
    if (std::strcmp(text, ".MP3") == 0)
        return AUDIOFILE_MPEG;
    if (std::strcmp(text, ".RAW") == 0)
        return AUDIOFILE_RAW;
    return AUDIOFILE_UNKNOWN;
}

}  // namespace zaLib
