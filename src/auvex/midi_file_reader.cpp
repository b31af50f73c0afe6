#include "auvex/midi_file_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "auvex/zev_track.h"
#include "zalib/chunk_file.h"
#include "zalib/za_file.h"

namespace zaLib {

namespace {

constexpr uint8_t kSysExStatus = 0xF0;
constexpr uint8_t kMetaStatus = 0xFF;
constexpr int32_t kMetaEndOfTrack = 47;
constexpr int32_t kMetaTempo = 81;
constexpr int32_t kMetaTimeSignature = 88;
constexpr int32_t kMetaLastText = 9;
constexpr int32_t kClocksPerQuarter = 24;
constexpr int32_t kClicksScale = 96;
constexpr double kMicrosecondsPerSecond = 1000000.0;

// One track's bytes, decoded front to back through the chunk layer's
// numbers on a memory file that ends where the track ends.
class TrackDecoder {
public:
    TrackDecoder(const std::vector<uint8_t>& bytes, int32_t resolution, uint8_t& runningStatus)
        : memory("midi track"), chunks(Open(memory, bytes)), size(int32_t(bytes.size())), resolution(resolution),
          runningStatus(runningStatus)
    {
    }
    ~TrackDecoder()
    {
        memory.Close();
        memory.Delete();
    }

    bool AtEnd() { return chunks.Tell() >= size; }

    // One event at running time t: its absolute time in `time` and the
    // event (none for an empty text or SysEx).
    std::unique_ptr<ZevEvent> ReadEvent(int64_t t, int64_t& time);

private:
    static zaMemFile& Open(zaMemFile& file, const std::vector<uint8_t>& bytes)
    {
        file.Create();
        if (!bytes.empty())
            file.Write(bytes.data(), int32_t(bytes.size()));
        file.SeekAbsolute(0);
        return file;
    }
    uint8_t Byte()
    {
        uint8_t b = 0;
        chunks.Read(&b, 1);
        return b;
    }
    int32_t Left() { return std::max(size - chunks.Tell(), 0); }
    // A packed length, no longer than what is left of the track.
    int32_t Length() { return int32_t(std::min<uint32_t>(chunks.ReadVarLen(), uint32_t(Left()))); }
    void SkipBlock() { chunks.Skip(Length()); }
    std::vector<uint8_t> Bytes(int32_t n)
    {
        std::vector<uint8_t> out(static_cast<size_t>(std::max(n, 0)));
        const int32_t got = n > 0 ? chunks.Read(out.data(), n) : 0;
        out.resize(static_cast<size_t>(std::max(got, 0)));
        return out;
    }
    std::unique_ptr<ZevEvent> Meta(int32_t time);
    std::unique_ptr<ZevEvent> Channel(uint8_t status, int32_t time);
    static int32_t Stamp(int64_t time) { return int32_t(std::min<int64_t>(time, INT32_MAX)); }

    zaMemFile memory;
    ChunkFile chunks;
    int32_t size;
    int32_t resolution;
    uint8_t& runningStatus;
};

std::unique_ptr<ZevEvent> TrackDecoder::ReadEvent(int64_t t, int64_t& time)
{
    time = t + chunks.ReadVarLen();
    uint8_t status = Byte();
    if (status < 0x80) {
        chunks.Skip(-1);
        status = runningStatus;
    }
    // Only channel messages set it again: a meta event or SysEx ends it.
    runningStatus = 0;
    if (status == kSysExStatus) {
        const int32_t n = Length();
        if (n == 0)
            return nullptr;
        std::vector<uint8_t> data = Bytes(n);
        data.insert(data.begin(), kSysExStatus);
        return std::make_unique<SysExEvent>(Stamp(time), std::move(data));
    }
    if (status == kMetaStatus)
        return Meta(Stamp(time));
    if (status >= 0x80 && status <= 0xEF)
        return Channel(status, Stamp(time));
    // System messages, and a data byte without running status.
    SkipBlock();
    return std::make_unique<ZevEvent>(kZevIgnored, Stamp(time));
}

std::unique_ptr<ZevEvent> TrackDecoder::Meta(int32_t time)
{
    const int32_t m = Byte();
    if (m >= 1 && m <= kMetaLastText) {
        const int32_t n = Length();
        if (n == 0)
            return nullptr;
        const std::vector<uint8_t> text = Bytes(n);
        return std::make_unique<TextEvent>(time, m, std::string(text.begin(), text.end()));
    }
    if (m == kMetaEndOfTrack) {
        SkipBlock();
        return std::make_unique<ZevEvent>(kZevEndOfTrack, time);
    }
    if (m == kMetaTempo) {
        const int32_t n = Length();
        uint32_t u = uint32_t(Byte()) << 16;
        u |= uint32_t(Byte()) << 8;
        u |= Byte();
        if (n > 3)
            chunks.Skip(std::min(n - 3, Left()));
        // A tempo of 0 would stop time: it is read as the default quarter.
        if (u == 0)
            u = kMidiDefaultQuarterMicroseconds;
        auto tempo = std::make_unique<TempoEvent>(time, float(double(resolution) / (u / kMicrosecondsPerSecond)));
        tempo->quarterMicroseconds = u;
        return tempo;
    }
    if (m == kMetaTimeSignature) {
        const int32_t n = Length();
        const int32_t nn = Byte();
        const int32_t dd = Byte();
        const int32_t cc = Byte();
        Byte();  // 32nd notes a quarter: not used
        if (n > 4)
            chunks.Skip(std::min(n - 4, Left()));
        // A denominator of 2^31 or more has no measure.
        if (dd >= 31 || cc == 0)
            return std::make_unique<ZevEvent>(kZevIgnored, time);
        const int64_t t = int64_t(1) << dd;
        const int32_t measure = int32_t(int64_t(resolution) * nn * 4 / t);
        const int32_t clicks = int32_t(std::lround(double(nn) * kClicksScale / double(t * cc)));
        const int32_t click = int32_t(int64_t(resolution) * cc / kClocksPerQuarter);
        return std::make_unique<MeasureEvent>(time, measure, 0, clicks, click, 0, measure, 0);
    }
    SkipBlock();
    return std::make_unique<ZevEvent>(kZevIgnored, time);
}

std::unique_ptr<ZevEvent> TrackDecoder::Channel(uint8_t status, int32_t time)
{
    runningStatus = status;
    const int32_t c = status & 0x0F;
    switch (status & 0xF0) {
    case 0x80: {
        const int32_t k = Byte();
        const int32_t v = Byte();
        return std::make_unique<NoteEvent>(time, c, k, 0, v);
    }
    case 0x90: {
        const int32_t k = Byte();
        const int32_t v = Byte();
        return std::make_unique<NoteEvent>(time, c, k, v, 0);
    }
    case 0xA0: {
        const int32_t d1 = Byte();
        const int32_t d2 = Byte();
        return std::make_unique<StatusEvent>(kZevKeyPressure, time, c, d1, d2);
    }
    case 0xB0: {
        const int32_t controller = Byte();
        const int32_t value = Byte();
        return std::make_unique<ControllerEvent>(time, c, controller, value);
    }
    case 0xC0:
        return std::make_unique<ProgramChangeEvent>(time, c, Byte(), kZevNone, kZevNone);
    case 0xD0:
        return std::make_unique<StatusEvent>(kZevChannelPressure, time, c, Byte(), 255);
    default: {
        const int32_t low = Byte();
        const int32_t high = Byte();
        return std::make_unique<StatusEvent>(kZevPitchBend, time, c, low, high);
    }
    }
}

// The chunk's data as far as the file holds it.
std::vector<uint8_t> ChunkBytes(ChunkFile& chunks, const ChunkInfo& chunk, int32_t fileSize)
{
    const int64_t left = std::max<int64_t>(int64_t(fileSize) - chunk.dataOffset, 0);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<int64_t>(std::max(chunk.size, 0), left)));
    if (!bytes.empty()) {
        chunks.Seek(chunk.dataOffset);
        const int32_t got = chunks.Read(bytes.data(), int32_t(bytes.size()));
        bytes.resize(static_cast<size_t>(std::max(got, 0)));
    }
    return bytes;
}

void ReadMidiTrack(ChunkFile& chunks, int32_t fileSize, uint32_t trackChunkId, int32_t division, int32_t resolution,
                   uint8_t& runningStatus, ZevTrack& track)
{
    ChunkInfo chunk;
    chunk.id = trackChunkId;
    // Standard MIDI Files are not padded: a chunk of odd length is followed
    // at once by the next one, and chunks of other ids are skipped by their
    // stated lengths alone.
    chunk.flags = kChunkUnpadded;
    if (chunks.Descend(&chunk, nullptr, kChunkFindId) != kChunkOk)
        return;
    const std::vector<uint8_t> bytes = ChunkBytes(chunks, chunk, fileSize);
    chunks.Seek(chunk.dataOffset);
    chunks.Ascend(&chunk, 0);
    TrackDecoder decoder(bytes, resolution, runningStatus);
    // The running time is kept in 64 bits and times are held at the
    // largest 32-bit time, so huge delta times never wrap a track's times
    // round to negative ones.
    int64_t t = 0;
    while (!decoder.AtEnd()) {
        int64_t time = 0;
        std::unique_ptr<ZevEvent> event = decoder.ReadEvent(t, time);
        // An event that makes none still moves the running time on.
        t = std::min<int64_t>(time, INT32_MAX);
        if (!event)
            continue;
        const bool end = event->type == kZevEndOfTrack;
        // Rescaled in 64 bits: long files at high divisions pass 2^31.
        event->time = int32_t(std::clamp<int64_t>(int64_t(resolution) * t / division, 0, INT32_MAX));
        track.AddEvent(std::move(event));
        if (end)
            break;
    }
}

}  // namespace

bool ReadMidiFileTracks(zaFile& file, std::vector<std::unique_ptr<ZevTrack>>& tracks, int32_t resolution,
                        uint32_t headerChunkId, uint32_t trackChunkId, int32_t* used)
{
    if (used)
        *used = resolution > 0 ? resolution : kMidiDefaultDivision;
    if (!file.OpenRead())
        return false;
    const int32_t fileSize = std::max(file.GetSize(), 0);
    file.SeekAbsolute(0);
    ChunkFile chunks(file);
    ChunkInfo header;
    header.id = headerChunkId;
    header.flags = kChunkUnpadded;
    if (chunks.Descend(&header, nullptr, kChunkFindId) == kChunkOk && header.size >= 6) {
        chunks.ReadWord();  // format
        const int32_t trackCount = chunks.ReadWord();
        int32_t division = chunks.ReadWord();
        if (division == 0)
            division = kMidiDefaultDivision;
        if (resolution <= 0)
            resolution = division;
        if (used)
            *used = resolution;
        chunks.Seek(header.dataOffset);
        chunks.Ascend(&header, 0);
        // The status a channel message leaves for the data bytes after it,
        // carried from track to track of this file only.
        uint8_t runningStatus = 0;
        // Every track chunk takes at least its 8-byte header, so no more
        // tracks than that can be in the file: a header asking for 65,535
        // tracks in a few bytes would otherwise make (and search the file
        // for) every one of them.
        const int32_t tracksTheFileCanHold = std::min(trackCount, fileSize / 8);
        for (int32_t i = 0; i < tracksTheFileCanHold; ++i) {
            auto track = std::make_unique<ZevTrack>(i);
            ReadMidiTrack(chunks, fileSize, trackChunkId, division, resolution, runningStatus, *track);
            tracks.push_back(std::move(track));
        }
    }
    file.Close();
    return true;
}

}  // namespace zaLib
