/*
 * Reads and writes the headers of AIFF files and leaves the sample data to the base class. Create
 * writes the FORM, COMM and SSND headers with a zero frame count, and Close goes back to fill in
 * the sizes and the count once the data length is known. OpenRead and Probe share ReadCommon and
 * IsSupported, so both judge a file's format by the same test. The chunk walker, the three chunk
 * records and frameCountPos carry the layout from opening to Close, which must run while the
 * target file is still open for the header to be completed.
 */
#include "zalib/audio_file_format_aiff.h"

#include <algorithm>
#include <cmath>

#include "zalib/za_file.h"

namespace zaLib {

namespace {

constexpr uint32_t kIdForm = MakeChunkId('F', 'O', 'R', 'M');
constexpr uint32_t kIdAiff = MakeChunkId('A', 'I', 'F', 'F');
constexpr uint32_t kIdCommon = MakeChunkId('C', 'O', 'M', 'M');
constexpr uint32_t kIdSound = MakeChunkId('S', 'S', 'N', 'D');
// FORM id, size and type take 12 bytes, COMM 8 + 18 and SSND 8 + 8: 12 + 26 + 16 = 54.
constexpr int32_t kAiffHeaderBytes = 54;
constexpr int32_t kAiffFormTypeBytes = 4;
// Offset of numSampleFrames inside the COMM data.
constexpr int32_t kFramesFieldOffset = 2;

ChunkInfo BigEndianInfo(uint32_t id, int32_t size)
{
    ChunkInfo info;
    info.id = id;
    info.size = size;
    return info;
}

// Shifting the bytes out puts the id's top byte first in the file, whatever the machine's byte
// order.
bool WriteAiffId(ChunkFile& chunks, uint32_t id)
{
    const uint8_t b[4] = {uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id)};
    return chunks.Write(b, 4) == 4;
}

}  // namespace

zaAudioFileFormat_AIFF::zaAudioFileFormat_AIFF()
    : formInfo(BigEndianInfo(0, 0)), commonInfo(BigEndianInfo(0, 0)), soundInfo(BigEndianInfo(0, 0))
{
}

// A virtual call in a destructor runs this class's own Close, so a file still open gets its header
// completed here.
zaAudioFileFormat_AIFF::~zaAudioFileFormat_AIFF()
{
    Close();
}

// Writes a sign and exponent word, then the top 32 bits of the mantissa; the last four bytes stay
// zero. For 44100 (0xAC44) the highest set bit is 15, so the exponent is 0x3FFF + 15 = 0x400E and
// the mantissa 0xAC440000.
void zaAudioFileFormat_AIFF::EncodeSampleRate(float rate, uint8_t out[10])
{
    std::fill(out, out + 10, uint8_t(0));
    const double whole = std::trunc(double(rate));
    // Converting an out-of-range double to an integer is undefined, so large rates are capped
    // first. Negative rates and NaN fail both comparisons and become 0.
    const uint32_t v = whole >= 4294967295.0 ? 0xFFFFFFFFu : whole > 0.0 ? uint32_t(whole) : 0u;
    uint16_t exponent;
    uint32_t mantissa;
    // Zero has no set bit for the search below to find, so it is stored as 1.
    if (v <= 1) {
        exponent = 0x3FFF;
        mantissa = 0x80000000u;
    } else if (v > 0x3FFFFFFFu) {
        exponent = 0x401D;
        mantissa = 0;
    } else {
        // The highest set bit becomes the mantissa's top bit; its index is
        // the power of two above the bias.
        int highest = 31;
        while ((v & (1u << highest)) == 0)
            --highest;
        exponent = uint16_t(0x3FFF + highest);
        mantissa = v << (31 - highest);
    }
    out[0] = uint8_t(exponent >> 8);
    out[1] = uint8_t(exponent);
    out[2] = uint8_t(mantissa >> 24);
    out[3] = uint8_t(mantissa >> 16);
    out[4] = uint8_t(mantissa >> 8);
    out[5] = uint8_t(mantissa);
}

// Undoes the encoding from the first six bytes, dropping any fraction. For 40 0E AC 44 00 00, top
// is 0x56220000, and shifting it right by 29 - 14 = 15 gives 44100.
uint32_t zaAudioFileFormat_AIFF::DecodeSampleRate(const uint8_t bytes[10])
{
    // A negative rate becomes 0, which IsSupported refuses.
    if (bytes[0] & 0x80)
        return 0;
    // Exponents below 0x4000 stand for values under 2, and all of them are answered with 1.
    if (bytes[0] < 0x40)
        return 1;
    if (bytes[0] > 0x40)
        return 67108864;
    // From here on the shift below would be zero or negative. This answer and the one above exceed
    // 44100, so IsSupported refuses both.
    if (bytes[1] >= 0x1D)
        return 800000000;
    const uint32_t top = ((uint32_t(bytes[2]) << 24) | (uint32_t(bytes[3]) << 16) | (uint32_t(bytes[4]) << 8) |
                          uint32_t(bytes[5])) >>
                         1;
    return top >> (29 - bytes[1]);
}

bool zaAudioFileFormat_AIFF::ReadCommon(ChunkFile& chunks, ChunkInfo& form, AiffCommonRecord& record,
                                        int32_t& commonPos)
{
    form = BigEndianInfo(kIdForm, 0);
    if (chunks.Descend(&form, nullptr, kChunkFindId) != kChunkOk)
        return false;
    uint8_t type[4] = {0, 0, 0, 0};
    if (chunks.Read(type, 4) != 4 || type[0] != 'A' || type[1] != 'I' || type[2] != 'F' || type[3] != 'F')
        return false;
    ChunkInfo common = BigEndianInfo(kIdCommon, 0);
    if (chunks.Descend(&common, &form, kChunkFindId) != kChunkOk)
        return false;
    // A COMM shorter than its 18 bytes would be read from what follows it.
    if (common.size < kAiffCommonBytes)
        return false;
    commonPos = common.dataOffset;
    // The fields must be read in file order: 2 + 4 + 2 + 10 bytes make up the 18 checked above.
    record.channels = int16_t(chunks.ReadWord());
    record.frames = uint32_t(chunks.ReadDword());
    record.sampleSize = int16_t(chunks.ReadWord());
    uint8_t rate[10] = {};
    if (chunks.Read(rate, 10) != 10)
        return false;
    record.sampleRate = DecodeSampleRate(rate);
    chunks.Ascend(&common, 0);
    return true;
}

// Passing this also guarantees a frame of at least one byte, which OpenRead relies on when it
// divides by frameBytes.
bool zaAudioFileFormat_AIFF::IsSupported(const AiffCommonRecord& record)
{
    return (record.sampleSize == 8 || record.sampleSize == 16) && record.channels >= 1 && record.channels <= 2 &&
           record.sampleRate >= 1 && record.sampleRate <= 44100;
}

bool zaAudioFileFormat_AIFF::Probe(zaFile& target)
{
    ProbeFileState state(target);
    if (!state.IsReady())
        return false;
    uint8_t first[4] = {0, 0, 0, 0};
    const bool formContent = target.Read(first, 4) == 4 && first[0] == 'F' && first[1] == 'O' && first[2] == 'R' &&
                             first[3] == 'M';
    // Either sign is enough to go on, but a matching extension without FORM content still fails in
    // ReadCommon.
    if (!formContent && !HasExtension(target, ".AIF") && !HasExtension(target, ".AIFF"))
        return false;
    // ReadCommon searches from the current position, and the test above has already consumed four
    // bytes.
    target.SeekAbsolute(0);
    ChunkFile walker(target);
    ChunkInfo form;
    AiffCommonRecord record;
    int32_t commonPos = 0;
    return ReadCommon(walker, form, record, commonPos) && IsSupported(record);
}

bool zaAudioFileFormat_AIFF::Create(zaFile* target, int32_t channelCount, float rate, uint32_t flags)
{
    Close();
    // AIFF samples are signed big-endian integers: only their size counts.
    flags &= SAMPLE_BYTES_MASK;
    if (!zaAudioFileFormat::Create(target, channelCount, rate, flags))
        return false;
    // The header need not begin at offset 0, so its length is checked relative to this position.
    const int32_t start = file->Tell();
    chunks = std::make_unique<ChunkFile>(*file);
    formInfo = BigEndianInfo(kIdForm, 0);
    commonInfo = BigEndianInfo(kIdCommon, kAiffCommonBytes);
    soundInfo = BigEndianInfo(kIdSound, 0);
    uint8_t rateField[10];
    EncodeSampleRate(rate, rateField);
    // Each step runs only if those before it succeeded, so one failure skips the remaining writes
    // and ends in the Close below.
    bool ok = chunks->CreateChunk(&formInfo, 0) == kChunkOk && WriteAiffId(*chunks, kIdAiff);
    ok = ok && chunks->CreateChunk(&commonInfo, 0) == kChunkOk;
    ok = ok && chunks->WriteWord(uint16_t(channelCount));
    // The position just after the channel count is where Close later writes the real frame count
    // over the zero.
    frameCountPos = chunks->Tell();
    ok = ok && chunks->WriteDword(0);
    // The flags hold bytes per sample while COMM wants bits: 2 becomes 16.
    ok = ok && chunks->WriteWord(uint16_t((flags & SAMPLE_BYTES_MASK) * 8));
    ok = ok && chunks->Write(rateField, 10) == 10;
    ok = ok && chunks->Ascend(&commonInfo, 0) == kChunkOk;
    ok = ok && chunks->CreateChunk(&soundInfo, 0) == kChunkOk;
    ok = ok && chunks->WriteDword(0) && chunks->WriteDword(0);
    ok = ok && chunks->Tell() == start + kAiffHeaderBytes;
    if (!ok) {
        Close();
        return false;
    }
    dataStart = chunks->Tell();
    frameCount = 0;
    return true;
}

bool zaAudioFileFormat_AIFF::OpenRead(zaFile* target)
{
    Close();
    if (target == nullptr || !target->IsOpen())
        return false;
    file = target;
    chunks = std::make_unique<ChunkFile>(*file);
    AiffCommonRecord record;
    int32_t commonPos = 0;
    if (!ReadCommon(*chunks, formInfo, record, commonPos) || !IsSupported(record)) {
        Close();
        return false;
    }
    // SSND may come before or after COMM: it is searched from the form's
    // first chunk.
    soundInfo = BigEndianInfo(kIdSound, 0);
    // The seek skips the form type, which sits before the first inner chunk. A sound chunk too
    // small for its offset and block size fields is refused.
    if (!chunks->Seek(formInfo.dataOffset + kAiffFormTypeBytes) ||
        chunks->Descend(&soundInfo, &formInfo, kChunkFindId) != kChunkOk || soundInfo.size < kAiffSoundHeaderBytes) {
        Close();
        return false;
    }
    chunks->ReadDword();  // offset: not applied
    chunks->ReadDword();  // blockSize
    frameCountPos = commonPos + kFramesFieldOffset;
    channels = record.channels;
    formatFlags = uint32_t(record.sampleSize / 8);
    frameBytes = int32_t(formatFlags) * channels;
    sampleRate = float(record.sampleRate);
    dataStart = soundInfo.dataOffset + kAiffSoundHeaderBytes;
    // No more frames than the sound chunk holds inside the file.
    const int64_t end = std::min<int64_t>(int64_t(soundInfo.dataOffset) + soundInfo.size, file->GetSize());
    // With 1000 bytes of samples present and 4-byte frames, 250 frames are held, so a COMM count
    // of 300 is cut to 250. A chunk that ends before its samples start gives 0.
    const int64_t held = std::max<int64_t>(end - dataStart, 0) / frameBytes;
    frameCount = uint32_t(std::min<int64_t>(record.frames, held));
    if (!chunks->Seek(dataStart)) {
        Close();
        return false;
    }
    // Keeping the end at or after the start means dataLeft cannot be negative.
    dataEnd = std::max<int64_t>(end, dataStart);
    dataLeft = dataEnd - dataStart;
    MakeConverter(sampleRate, kMemorySampleRate);
    // For an opened file this alone does not make Close patch the header; bytesWritten must be set
    // too.
    written = !file->IsReadOnly();
    return true;
}

bool zaAudioFileFormat_AIFF::Close()
{
    if (chunks) {
        CachesOff();
        // A file made here gets its sizes and frame count, and so does one
        // opened whose samples were appended to (its sound chunk is its last:
        // opening for appending makes sure): the FORM size, the COMM frame
        // count and the SSND size, each at its own field.
        if (bytesWritten && soundInfo.dataOffset > 0 && formInfo.dataOffset > 0 && frameCountPos > 0) {
            soundInfo.flags |= kChunkCreated;
            formInfo.flags |= kChunkCreated;
        }
        if ((soundInfo.flags & kChunkCreated) != 0 && file != nullptr && file->IsOpen()) {
            // The chunks are closed from the end of the file, the inner SSND before the FORM that
            // encloses it.
            file->SeekEnd();
            chunks->Ascend(&soundInfo, 0);
            chunks->Ascend(&formInfo, 0);
            if (written) {
                // The size includes the 8 bytes before the samples: 1008 with 4-byte frames gives
                // 250.
                frameCount = frameBytes > 0 ? uint32_t((soundInfo.size - kAiffSoundHeaderBytes) / frameBytes) : 0;
                const int32_t end = chunks->Tell();
                chunks->Seek(frameCountPos);
                chunks->WriteDword(int32_t(frameCount));
                chunks->Seek(end);
                written = false;
            }
        }
        chunks.reset();
    }
    // Cleared even when no chunk walker exists, so that the next file opened does not count as
    // created.
    soundInfo.flags &= ~kChunkCreated;
    formInfo.flags &= ~kChunkCreated;
    // The base class closes last, because the patching above still needs file and frameBytes.
    return zaAudioFileFormat::Close();
}

}  // namespace zaLib
