/*
 * Implements headerless sample files and the shared machinery for derived formats. Reading takes
 * bytes from the file or the read-ahead cache into a fixed block, which the converter decodes into
 * float channels; writing runs the same path in reverse. Creating or opening sets the frame size,
 * the data start and the converter's direction, so it has to come before any frames move. A single
 * cache object serves both read-ahead and write-behind, and seeks switch both off before touching
 * the file position.
 */
#include "zalib/audio_file_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "zalib/audio_buffer_set.h"
#include "zalib/sample_format_converter.h"
#include "zalib/za_file.h"

namespace zaLib {

namespace {

// Whole frames of a request at the rate ratio, never more than one block
// holds; 0 when not even one frame fits.
int32_t StepFrames(double ratio, int32_t frames, int32_t frameBytes)
{
    // Written as !(ratio > 0.0) so that a NaN ratio is refused too.
    if (frameBytes <= 0 || frameBytes > kAudioBlockBytes || !(ratio > 0.0))
        return 0;
    const double wanted = std::trunc(ratio * double(frames));
    const int32_t fit = kAudioBlockBytes / frameBytes;
    // With 4-byte frames 1024 fit in a block. A ratio of 0.5 and 4096 frames want 2048, so 1024 is
    // returned and the caller loops. The comparison is made in double, so a huge product is never
    // cast to int32_t.
    return wanted >= double(fit) ? fit : int32_t(std::max(wanted, 0.0));
}

}  // namespace

// Defined here and not in the header, where SampleFormatConverter is only declared: the unique_ptr
// member needs the full type.
zaAudioFileFormat::zaAudioFileFormat() = default;

zaAudioFileFormat::~zaAudioFileFormat()
{
    // The cache's own end stops it; the file is the caller's.
    cache.Stop();
}

bool zaAudioFileFormat::HasExtension(const zaFile& target, const char* upperExtension)
{
    CharString extension = target.GetExtension();
    extension.MakeUpper();
    return std::strcmp(extension.GetText(), upperExtension) == 0;
}

bool zaAudioFileFormat::IsOpen()
{
    // While a cache mode is on, the format counts as open without asking the file.
    return file != nullptr && (writeBehindOn || readAheadOn || file->IsOpen());
}

void zaAudioFileFormat::MakeConverter(float fromRate, float toRate)
{
    // A new converter each time, so nothing held by the previous one carries over into the new
    // rates.
    converter = std::make_unique<SampleFormatConverter>();
    converter->Init(int32_t(formatFlags), channels, fromRate, toRate);
}

bool zaAudioFileFormat::SetBlockRate(float blockRate)
{
    if (!converter || !(blockRate > 0.0f))
        return false;
    // Sets the writing direction, from block rate to file rate. WriteFrames takes its step ratio
    // from buffers.sampleRate and not from here, so the blocks handed over need to carry this same
    // rate.
    MakeConverter(blockRate, sampleRate);
    return true;
}

void zaAudioFileFormat::ReleaseConverter()
{
    converter.reset();
}

void zaAudioFileFormat::SyncDataLeft()
{
    if (dataEnd >= 0 && file != nullptr && file->IsOpen())
        dataLeft = std::max<int64_t>(dataEnd - file->Tell(), 0);
}

void zaAudioFileFormat::CachesOff()
{
    SetWriteBehind(false, kAudioCacheBlockBytes);
    SetReadAhead(false, kAudioCacheBlockBytes);
}

bool zaAudioFileFormat::Create(zaFile* target, int32_t channelCount, float rate, uint32_t flags)
{
    Close();
    if (target == nullptr)
        return false;
    file = target;
    channels = channelCount;
    sampleRate = rate;
    formatFlags = flags;
    frameBytes = channels * int32_t(flags & SAMPLE_BYTES_MASK);
    // Two channels of 2-byte samples make 4-byte frames, so 1000 bytes count as 250 frames. A
    // frame size of 0 gives no frames instead of a division by zero.
    frameCount = frameBytes >= 1 ? uint32_t(std::max(file->GetSize(), 0) / frameBytes) : 0;
    // Memory rate to file rate, for writing; the two open calls build it the other way round.
    MakeConverter(kMemorySampleRate, sampleRate);
    dataStart = file->Tell();
    written = true;
    return true;
}

bool zaAudioFileFormat::OpenRead(zaFile* target)
{
    Close();
    if (target == nullptr)
        return false;
    file = target;
    // A target that is not open is still attached and answered with true, but the parameters stay
    // as they were and reads give 0 because IsOpen fails.
    if (file->IsOpen()) {
        channels = 2;
        sampleRate = kMemorySampleRate;
        formatFlags = SAMPLE_LITTLE_ENDIAN | 2;
        frameBytes = 4;
        frameCount = uint32_t(std::max(file->GetSize(), 0) / frameBytes);
        MakeConverter(sampleRate, kMemorySampleRate);
        dataStart = file->Tell();
        written = !file->IsReadOnly();
    }
    return true;
}

bool zaAudioFileFormat::OpenHeaderless(zaFile* target, int32_t channelCount, float rate, uint32_t flags)
{
    Close();
    if (target == nullptr)
        return false;
    file = target;
    channels = channelCount;
    sampleRate = rate;
    formatFlags = flags;
    frameBytes = channels * int32_t(flags & SAMPLE_BYTES_MASK);
    frameCount = frameBytes >= 1 ? uint32_t(std::max(file->GetSize(), 0) / frameBytes) : 0;
    MakeConverter(sampleRate, kMemorySampleRate);
    dataStart = file->Tell();
    written = !file->IsReadOnly();
    writeBehindOn = false;
    readAheadOn = false;
    return true;
}

bool zaAudioFileFormat::Close()
{
    // Has to come before the pointer is cleared: with a null file both cache switches return early
    // and would leave the cache running. Channels, rate and frame count keep their last values
    // after closing.
    CachesOff();
    file = nullptr;
    ReleaseConverter();
    written = false;
    bytesWritten = false;
    dataEnd = -1;
    dataLeft = 0;
    return true;
}

int32_t zaAudioFileFormat::ReadBytes(void* buffer, int32_t count)
{
    if (!IsOpen() || count <= 0 || buffer == nullptr)
        return 0;
    SetWriteBehind(false, kAudioCacheBlockBytes);
    if (dataEnd >= 0)
        count = int32_t(std::min<int64_t>(count, dataLeft));
    if (count <= 0)
        return 0;
    const int32_t got = readAheadOn ? cache.Read(buffer, count) : file->Read(buffer, count);
    if (dataEnd >= 0)
        dataLeft -= std::max(got, 0);
    return got;
}

int32_t zaAudioFileFormat::WriteBytes(const void* data, int32_t count)
{
    if (!IsOpen() || count <= 0 || data == nullptr)
        return 0;
    SetReadAhead(false, kAudioCacheBlockBytes);
    written = true;
    bytesWritten = true;
    // Written data may go past the old end, so the limit is lifted and later reads are no longer
    // cut there.
    dataEnd = -1;
    return writeBehindOn ? cache.Write(data, count) : file->Write(data, count);
}

bool zaAudioFileFormat::SetWriteBehind(bool on, int32_t blockSize)
{
    if (file == nullptr)
        return false;
    if (on && !writeBehindOn)
        writeBehindOn = cache.StartWriteBehind(file, blockSize);
    else if (!on && writeBehindOn)
        writeBehindOn = !cache.Stop();
    return writeBehindOn == on;
}

bool zaAudioFileFormat::SetReadAhead(bool on, int32_t blockSize)
{
    if (file == nullptr)
        return false;
    if (on && !readAheadOn)
        readAheadOn = cache.StartReadAhead(file, blockSize);
    else if (!on && readAheadOn) {
        readAheadOn = !cache.Stop();
        // Reading goes on after the bytes read ahead.
        SyncDataLeft();
    }
    return readAheadOn == on;
}

bool zaAudioFileFormat::SeekFrameRelative(int32_t frames)
{
    if (!IsOpen())
        return false;
    CachesOff();
    // Computed in 64 bits: 1,000,000,000 frames of 4 bytes exceed INT32_MAX and are refused
    // instead of wrapping to a wrong offset.
    const int64_t delta = int64_t(frames) * frameBytes;
    if (delta < INT32_MIN || delta > INT32_MAX)
        return false;
    const bool moved = file->SeekRelative(int32_t(delta));
    SyncDataLeft();
    return moved;
}

bool zaAudioFileFormat::SeekFrame(int32_t frame)
{
    if (!IsOpen())
        return false;
    CachesOff();
    // Frame 100 of 4-byte frames with data from byte 44 lies at byte 444.
    const int64_t offset = int64_t(dataStart) + int64_t(frame) * frameBytes;
    if (offset < 0 || offset > INT32_MAX)
        return false;
    const bool moved = file->SeekAbsolute(int32_t(offset));
    // Without this, dataLeft would still describe the old position, and reads would stop too early
    // or run past the samples.
    SyncDataLeft();
    return moved;
}

bool zaAudioFileFormat::TruncateFrames(int32_t frames)
{
    if (!IsOpen())
        return false;
    CachesOff();
    const int64_t size = int64_t(frames) * frameBytes;
    if (size < 0 || size > INT32_MAX)
        return false;
    const bool cut = file->Truncate(int32_t(size));
    SyncDataLeft();
    return cut;
}

int32_t zaAudioFileFormat::ReadFrames(AudioBufferSet& buffers, int32_t frames)
{
    if (!IsOpen() || !converter)
        return 0;
    if (frames < 0)
        frames = buffers.GetFrameCapacity();
    // A change of capacity replaces every channel with zeros; an equal capacity keeps the old
    // samples beyond what is decoded.
    buffers.SetFrameCapacity(frames);
    // File frames per buffer frame: a 22050 Hz file read into a 44100 Hz set gives 0.5.
    const double ratio = double(sampleRate) / double(buffers.sampleRate);
    int32_t done = 0;
    while (done < frames) {
        const int32_t step = StepFrames(ratio, frames - done, frameBytes);
        if (step < 1)
            break;
        int32_t got = ReadBytes(block, step * frameBytes);
        if (got < 1)
            break;
        // A read that stops inside a frame (the read-ahead blocks need not
        // hold whole frames) is completed before converting.
        while (got % frameBytes != 0) {
            // With 4-byte frames and 10 bytes read, 2 more are fetched. The block cannot overflow,
            // as the request was a whole number of frames that fits in it.
            const int32_t more = ReadBytes(block + got, frameBytes - got % frameBytes);
            if (more < 1)
                break;
            got += more;
        }
        done += converter->DecodeFrames(buffers, block, got, done, -1);
    }
    buffers.validFrames = done;
    return done;
}

int32_t zaAudioFileFormat::WriteFrames(const AudioBufferSet& buffers, int32_t frames)
{
    if (!IsOpen() || !converter)
        return 0;
    if (frames < 0 || frames > buffers.validFrames)
        frames = buffers.validFrames;
    const double ratio = double(sampleRate) / double(buffers.sampleRate);
    int32_t done = 0;
    while (done < frames) {
        const int32_t step = StepFrames(ratio, frames - done, frameBytes);
        if (step < 1)
            break;
        int32_t produced = 0;
        // `taken` counts frames consumed at the buffer's rate and `produced` frames made at the
        // file's rate. They differ when the rates do, so the first advances the loop and the
        // second sizes the write.
        const int32_t taken =
            converter->EncodeFrames(buffers, block, step * frameBytes, done, frames - done, &produced);
        if (taken < 1 || produced < 1)
            break;
        const int32_t bytes = produced * frameBytes;
        // A short write ends the loop before `done` advances, so the answer leaves out the whole
        // block that failed.
        if (WriteBytes(block, bytes) < bytes)
            break;
        done += taken;
    }
    return done;
}

bool zaAudioFileFormat::Probe(zaFile& target)
{
    return HasExtension(target, ".RAW");
}

ProbeFileState::ProbeFileState(zaFile& target) : file(target), wasOpen(target.IsOpen())
{
    if (wasOpen) {
        // The position is saved before the rewind below, or the destructor would have nothing to
        // return to.
        position = file.Tell();
        ready = true;
    } else {
        ready = file.OpenRead(kKeepMode);
    }
    if (ready)
        file.SeekAbsolute(0);
}

ProbeFileState::~ProbeFileState()
{
    // An open file gets its position back and stays open, one opened here is closed again, and one
    // that could not be opened is left alone.
    if (wasOpen)
        file.SeekAbsolute(position);
    else if (ready)
        file.Close();
}

}  // namespace zaLib
