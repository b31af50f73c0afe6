/*
 * Reads and writes the chunk headers of RIFF WAVE files and sets the base class's format, position
 * and count fields from them. Create writes the header with provisional sizes, and Close goes back
 * to fill in the real ones once the length is known. OpenRead and Probe share ReadFormat and
 * IsSupported, so both judge a format record alike. The ChunkInfo members carry offsets from
 * Create or OpenRead to Close, where kChunkCreated decides whether sizes get written.
 */
#include "zalib/audio_file_format_wave.h"

#include <algorithm>

#include "velmar/util/engine_math.h"
#include "zalib/za_file.h"

namespace zaLib {

namespace {

constexpr uint32_t kIdWave = MakeChunkId('W', 'A', 'V', 'E');
constexpr uint32_t kIdFormat = MakeChunkId('f', 'm', 't', ' ');
constexpr uint32_t kIdData = MakeChunkId('d', 'a', 't', 'a');
// RIFF header 8, form type 4, "fmt " header 8, record 18 and "data" header 8 make 46 bytes before
// the first sample.
constexpr int32_t kWaveHeaderBytes = 46;

ChunkInfo LittleEndianInfo(uint32_t id, int32_t size, uint32_t formType)
{
    ChunkInfo info;
    info.id = id;
    info.size = size;
    info.formType = formType;
    info.flags = kChunkLittleEndian;
    return info;
}

}  // namespace

zaAudioFileFormat_WAVE::zaAudioFileFormat_WAVE()
    : riffInfo(LittleEndianInfo(kChunkIdRiff, 4, kIdWave)),
      formatInfo(LittleEndianInfo(kIdFormat, 0, 0)),
      dataInfo(LittleEndianInfo(kIdData, 0, 0))
{
}

zaAudioFileFormat_WAVE::~zaAudioFileFormat_WAVE()
{
    Close();
}

bool zaAudioFileFormat_WAVE::ReadFormat(ChunkFile& chunks, ChunkInfo& riff, WaveFormatRecord& record)
{
    riff = LittleEndianInfo(kChunkIdRiff, 0, kIdWave);
    if (chunks.Descend(&riff, nullptr, kChunkFindRiff) != kChunkOk)
        return false;
    ChunkInfo format = LittleEndianInfo(kIdFormat, 0, 0);
    if (chunks.Descend(&format, &riff, kChunkFindId) != kChunkOk)
        return false;
    // A record shorter than its 16 bytes would be read from whatever
    // follows it; a chunk cut off by the file's end likewise.
    if (format.size < kWaveFormatRecordBytes)
        return false;
    const int32_t held = std::min(format.size, kWaveFormatChunkBytes);
    const int32_t here = chunks.Tell();
    if (here < 0)
        return false;
    record.formatTag = chunks.ReadWord();
    record.channels = chunks.ReadWord();
    record.samplesPerSecond = uint32_t(chunks.ReadDword());
    record.averageBytesPerSecond = uint32_t(chunks.ReadDword());
    record.blockAlign = chunks.ReadWord();
    record.bitsPerSample = chunks.ReadWord();
    record.extraSize = held >= kWaveFormatChunkBytes ? chunks.ReadWord() : 0;
    // Reads past the file's end give zeros and no error, so the position is what shows a truncated
    // record: a size of 40 must leave it 18 bytes on, a size of 16 just 16.
    if (chunks.Tell() != here + held)
        return false;
    // Skips what the record did not use, such as the other 22 bytes of a 40-byte chunk, so that a
    // search for "data" starts at a chunk header.
    chunks.Ascend(&format, 0);
    return true;
}

bool zaAudioFileFormat_WAVE::IsSupported(const WaveFormatRecord& record)
{
    if (record.channels < 1 || record.channels > 2)
        return false;
    if (record.samplesPerSecond < 1 || record.samplesPerSecond > 44100)
        return false;
    if (record.formatTag == kWaveFormatPcm) {
        if (record.bitsPerSample != 8 && record.bitsPerSample != 16)
            return false;
    } else if (record.formatTag == kWaveFormatFloat) {
        if (record.bitsPerSample != 32 && record.bitsPerSample != 64)
            return false;
    } else {
        return false;
    }
    // Stereo 16-bit must give 2 x 2 = 4. Passing this also means blockAlign is at least 1, so
    // OpenRead can divide by it.
    return record.blockAlign == record.channels * (record.bitsPerSample / 8);
}

bool zaAudioFileFormat_WAVE::Probe(zaFile& target)
{
    ProbeFileState state(target);
    if (!state.IsReady())
        return false;
    uint8_t first[4] = {0, 0, 0, 0};
    const bool riffContent = target.Read(first, 4) == 4 && first[0] == 'R' && first[1] == 'I' && first[2] == 'F' &&
                             first[3] == 'F';
    if (!riffContent && !HasExtension(target, ".WAV"))
        return false;
    // The content test above moved the position, and ReadFormat searches from wherever the file
    // stands.
    target.SeekAbsolute(0);
    ChunkFile walker(target);
    ChunkInfo riff;
    WaveFormatRecord record;
    return ReadFormat(walker, riff, record) && IsSupported(record);
}

bool zaAudioFileFormat_WAVE::Create(zaFile* target, int32_t channelCount, float rate, uint32_t flags)
{
    Close();
    flags |= SAMPLE_LITTLE_ENDIAN;
    // WAVE keeps 8-bit integer samples unsigned.
    if ((flags & SAMPLE_FLOAT) == 0 && (flags & SAMPLE_BYTES_MASK) == 1)
        flags |= SAMPLE_OFFSET_BINARY;
    if (!zaAudioFileFormat::Create(target, channelCount, rate, flags))
        return false;
    const int32_t start = file->Tell();
    const int32_t bytesPerSample = int32_t(flags & SAMPLE_BYTES_MASK);
    chunks = std::make_unique<ChunkFile>(*file);
    riffInfo = LittleEndianInfo(kChunkIdRiff, 4, kIdWave);
    formatInfo = LittleEndianInfo(kIdFormat, kWaveFormatChunkBytes, 0);
    dataInfo = LittleEndianInfo(kIdData, 0, 0);
    bool ok = chunks->CreateChunk(&riffInfo, kChunkFindRiff) == kChunkOk;
    ok = ok && chunks->CreateChunk(&formatInfo, 0) == kChunkOk;
    ok = ok && chunks->WriteWord((flags & SAMPLE_FLOAT) ? kWaveFormatFloat : kWaveFormatPcm);
    ok = ok && chunks->WriteWord(uint16_t(channelCount));
    ok = ok && chunks->WriteDword(RoundHalfAwayToInt32(double(rate)));
    ok = ok && chunks->WriteDword(RoundHalfAwayToInt32(double(float(frameBytes) * rate)));
    ok = ok && chunks->WriteWord(uint16_t(frameBytes));
    ok = ok && chunks->WriteWord(uint16_t(bytesPerSample * 8));
    ok = ok && chunks->WriteWord(0);
    ok = ok && chunks->Ascend(&formatInfo, 0) == kChunkOk;
    ok = ok && chunks->CreateChunk(&dataInfo, 0) == kChunkOk;
    // CreateChunk and Ascend answer kChunkOk even when a write fails, so the position is checked
    // as well. It counts from start, where the base Create left the file.
    ok = ok && chunks->Tell() == start + kWaveHeaderBytes;
    if (!ok) {
        Close();
        return false;
    }
    dataStart = chunks->Tell();
    frameCount = 0;
    return true;
}

bool zaAudioFileFormat_WAVE::OpenRead(zaFile* target)
{
    Close();
    if (target == nullptr || !target->IsOpen())
        return false;
    file = target;
    chunks = std::make_unique<ChunkFile>(*file);
    WaveFormatRecord record;
    if (!ReadFormat(*chunks, riffInfo, record) || !IsSupported(record)) {
        Close();
        return false;
    }
    // The samples come from the first "data" after "fmt ": one before it
    // leaves the file without samples.
    dataInfo = LittleEndianInfo(kIdData, 0, 0);
    if (chunks->Descend(&dataInfo, &riffInfo, kChunkFindId) != kChunkOk) {
        Close();
        return false;
    }
    formatFlags = record.formatTag == kWaveFormatFloat ? (SAMPLE_LITTLE_ENDIAN | SAMPLE_FLOAT)
                  : record.bitsPerSample == 8          ? (SAMPLE_LITTLE_ENDIAN | SAMPLE_OFFSET_BINARY)
                                                       : SAMPLE_LITTLE_ENDIAN;
    // Puts the sample width in bytes into the bits that Create reads through SAMPLE_BYTES_MASK: 2
    // for 16-bit PCM, 8 for 64-bit float.
    formatFlags += record.bitsPerSample / 8;
    channels = record.channels;
    sampleRate = float(record.samplesPerSecond);
    frameBytes = record.blockAlign;
    dataStart = dataInfo.dataOffset;
    // A size beyond the file's end counts only the bytes there.
    const int64_t held =
        std::min<int64_t>(dataInfo.size, std::max<int64_t>(int64_t(file->GetSize()) - dataStart, 0));
    // Rounds down: 1003 bytes of 4-byte frames count as 250 frames, while dataEnd still covers all
    // 1003.
    frameCount = frameBytes >= 1 ? uint32_t(held / frameBytes) : uint32_t(held);
    dataEnd = dataStart + held;
    dataLeft = held;
    MakeConverter(sampleRate, kMemorySampleRate);
    written = !file->IsReadOnly();
    return true;
}

bool zaAudioFileFormat_WAVE::Close()
{
    if (chunks) {
        CachesOff();
        // A file made here gets its sizes, and so does one opened whose
        // samples were appended to (its data chunk is its last: opening for
        // appending makes sure). The RIFF and data sizes are written at their
        // own fields; one only read keeps the header it came with.
        if (bytesWritten && dataInfo.dataOffset > 0 && riffInfo.dataOffset > 0) {
            dataInfo.flags |= kChunkCreated;
            riffInfo.flags |= kChunkCreated;
        }
        if ((dataInfo.flags & kChunkCreated) != 0 && file != nullptr && file->IsOpen()) {
            // Ascend takes the current position as the chunk's end, hence the seek. Data goes
            // before RIFF so that its pad byte counts in the RIFF size: with a header at offset 0
            // and 101 sample bytes, data ends at 147 and gets 101, the pad moves the position to
            // 148, and RIFF gets 148 - 8 = 140.
            file->SeekEnd();
            chunks->Ascend(&dataInfo, 0);
            chunks->Ascend(&riffInfo, 0);
            if (written) {
                frameCount = frameBytes > 0 ? uint32_t(dataInfo.size / frameBytes) : 0;
                written = false;
            }
        }
        chunks.reset();
    }
    // The flags are still set when the file was no longer open and the Ascend calls were skipped.
    // Left so, an OpenRead that fails before it resets dataInfo would come back here and could
    // write old sizes into the newly opened file.
    dataInfo.flags &= ~kChunkCreated;
    riffInfo.flags &= ~kChunkCreated;
    return zaAudioFileFormat::Close();
}

}  // namespace zaLib
