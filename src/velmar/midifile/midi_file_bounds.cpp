#include "velmar/midifile/midi_file_bounds.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "velmar/util/velmarfile.h"

namespace {

constexpr int64_t kDefaultMicrosecondsPerQuarter = 500000;
// Past this the tick counters of the import could not hold the file's time.
constexpr int64_t kLargestTick = INT32_MAX / 2;

uint32_t BigEndian(const uint8_t* p, int32_t n)
{
    uint32_t value = 0;
    for (int32_t i = 0; i < n; ++i)
        value = (value << 8) | p[i];
    return value;
}

// Reads events of one track chunk, each checked against the chunk's end.
class ChunkReader {
public:
    ChunkReader(const uint8_t* begin, const uint8_t* end) : at(begin), end(end) {}
    bool VarLen(uint32_t* value)
    {
        uint32_t result = 0;
        for (int32_t i = 0; i < 4; ++i) {
            if (at >= end)
                return false;
            const uint8_t byte = *at++;
            result = (result << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) {
                *value = result;
                return true;
            }
        }
        return false;
    }
    bool Byte(uint8_t* value)
    {
        if (at >= end)
            return false;
        *value = *at++;
        return true;
    }
    bool Skip(uint32_t count)
    {
        if (count > uint32_t(end - at))
            return false;
        at += count;
        return true;
    }
    const uint8_t* Here() const { return at; }
    void Unread() { --at; }

private:
    const uint8_t* at;
    const uint8_t* end;
};

struct TimedValue {
    int64_t tick;
    int64_t value;
    int64_t second;
};

}  // namespace

int32_t CheckMidiFileBounds(const uint8_t* data, size_t size, MidiFileBounds* out)
{
    MidiFileBounds bounds;
    if (size < 14 || std::memcmp(data, "MThd", 4) != 0 || BigEndian(data + 4, 4) < 6)
        return kMidiRefusedHeader;
    bounds.format = int32_t(BigEndian(data + 8, 2));
    bounds.tracks = int32_t(BigEndian(data + 10, 2));
    const uint32_t division = BigEndian(data + 12, 2);
    bounds.division = int32_t(division);
    if (out)
        *out = bounds;
    if (bounds.format == 2)
        return kMidiRefusedFormatTwo;
    if (bounds.format > 2)
        return kMidiRefusedHeader;
    if (division & 0x8000)
        return kMidiRefusedTimeCodeDivision;
    if (division == 0)
        return kMidiRefusedDivisionZero;
    if (bounds.tracks > kMidiImportMaxTracks)
        return kMidiRefusedTracks;

    std::vector<TimedValue> tempos;
    // value: the measure's length in EDUs (1024 a quarter); second: the
    // 32nd notes a quarter's ticks stand for, 0 where the signature gives none.
    std::vector<TimedValue> meters;
    size_t next = 8 + size_t(BigEndian(data + 4, 4));
    int32_t track = 0;
    for (; track < bounds.tracks && next + 8 <= size;) {
        const uint8_t* chunk = data + next;
        const uint64_t length = BigEndian(chunk + 4, 4);
        const size_t body = next + 8;
        next = body + size_t(std::min<uint64_t>(length, size - body));
        const bool whole = length <= size - body;
        if (std::memcmp(chunk, "MTrk", 4) != 0) {
            if (!whole)
                break;  // the file ends inside a chunk of another kind, before the track
            continue;
        }
        if (!whole && bounds.cutTrack < 0) {
            bounds.cutTrack = track;
            bounds.cutBytesHeld = int64_t(size - body);
            bounds.cutBytesNeeded = int64_t(length);
        }
        ChunkReader reader(data + body, data + next);
        int64_t tick = 0;
        uint8_t running = 0;
        for (bool more = true; more;) {
            uint32_t delta = 0;
            uint8_t status = 0;
            // A delta the chunk holds whole counts even with no event after
            // it: the track ends there, at the chunk's end.
            if (!reader.VarLen(&delta))
                break;
            tick += delta;
            if (tick > kLargestTick)
                return kMidiRefusedMeasures;
            bounds.lastTick = std::max(bounds.lastTick, tick);
            if (!reader.Byte(&status))
                break;
            if (status == 0xFF) {
                uint8_t type = 0;
                uint32_t count = 0;
                if (!reader.Byte(&type) || !reader.VarLen(&count))
                    break;
                const uint8_t* meta = reader.Here();
                if (!reader.Skip(count))
                    break;
                if (type == 0x2F) {
                    more = false;
                } else if (type == 0x51 && count >= 3) {
                    if (++bounds.tempoChanges > kMidiImportMaxTempoChanges)
                        return kMidiRefusedTempoChanges;
                    const int64_t microseconds = BigEndian(meta, 3);
                    if (microseconds > 0)
                        tempos.push_back({tick, microseconds, 0});
                } else if (type == 0x58 && count >= 2 && track == 0) {
                    // The import reads signatures of the first track only.
                    // One of no beats or no beat length keeps the measure
                    // as it was, and the import takes no other signature
                    // within that measure: it is kept, as a measure of 0.
                    const int64_t beats = meta[0];
                    const int32_t power = meta[1];
                    const int64_t edus = beats > 0 && power < 13 ? beats * (4096 >> power) : 0;
                    meters.push_back({tick, edus, count >= 4 ? meta[3] : 0});
                }
                continue;
            }
            // The events are read as the import reads them: were the two to
            // part on a damaged byte, the import would go on over time this
            // weighing never counted. A SysEx keeps the running status; 0xF1
            // to 0xFE carry nothing; a data byte without a running status is
            // read again as the next delta.
            if (status == 0xF0 || status == 0xF7) {
                uint32_t count = 0;
                if (!reader.VarLen(&count) || !reader.Skip(count))
                    break;
                continue;
            }
            if (status > 0xF0)
                continue;
            uint8_t first = status;
            if (status < 0x80) {
                reader.Unread();
                if (running == 0)
                    continue;
                status = running;
                if (!reader.Byte(&first))
                    break;
            } else {
                running = status;
                if (!reader.Byte(&first))
                    break;
            }
            const uint8_t kind = status & 0xF0;
            uint8_t second = 0;
            if (kind != 0xC0 && kind != 0xD0 && !reader.Byte(&second))
                break;
            if (kind == 0x90 && second != 0 && ++bounds.notes > kMidiImportMaxNotes)
                return kMidiRefusedNotes;
        }
        ++track;
    }
    bounds.notesCounted = true;
    // A track the header counts that no chunk holds: the file ends before it.
    if (bounds.cutTrack < 0 && track < bounds.tracks)
        bounds.cutTrack = track;

    // The measures up to the last event, signature by signature (4/4 until
    // the first one).
    std::stable_sort(meters.begin(), meters.end(), [](const TimedValue& a, const TimedValue& b) { return a.tick < b.tick; });
    // A measure's ticks as the import works them out: the signature's
    // EDUs at the 32nd notes a quarter stands for (8 until a signature
    // says otherwise; it scales every measure after it).
    const auto ticksOf = [division](int64_t edus, int64_t perQuarter) {
        return edus / 32 * division * 8 / perQuarter / 32;
    };
    int64_t perQuarter = 8;
    int64_t measureTicks = ticksOf(4096, perQuarter);
    int64_t at = 0;
    int64_t measures = 0;
    // The measures walked as the import makes them: at each barline the
    // first signature not yet passed and before the measure's end (at the
    // length it had) sets the measure from that barline; the signatures
    // before the end of the measure it makes are passed. A signature past
    // that end (the measure came out shorter) is read again at the next
    // barline, as the import reads it again there, and may set that measure
    // too. Runs of measures without a signature are counted at once.
    size_t pending = 0;
    while (at < bounds.lastTick && measures <= kMidiImportMaxMeasures) {
        while (pending < meters.size() && meters[pending].tick < at)
            ++pending;
        if (pending < meters.size() && meters[pending].tick < at + measureTicks) {
            // A signature whose measure comes to no ticks is passed over, as
            // the import passes it over.
            const int64_t given = meters[pending].second > 0 ? meters[pending].second : perQuarter;
            const int64_t ticks = ticksOf(meters[pending].value, given);
            if (ticks > 0) {
                perQuarter = given;
                measureTicks = ticks;
            }
            ++measures;
            at += measureTicks;
            continue;
        }
        const int64_t until = pending < meters.size() ? meters[pending].tick : bounds.lastTick;
        const int64_t span = pending < meters.size() ? (until - at) / measureTicks
                                                   : (until - at + measureTicks - 1) / measureTicks;
        measures += span;
        at += span * measureTicks;
    }
    bounds.measures = measures;
    // The time up to the last event at the file's tempos.
    std::stable_sort(tempos.begin(), tempos.end(), [](const TimedValue& a, const TimedValue& b) { return a.tick < b.tick; });
    int64_t microseconds = kDefaultMicrosecondsPerQuarter;
    int64_t from = 0;
    // Whole microseconds over the division, kept exact in 128 bits.
    __int128 elapsed = 0;
    for (const TimedValue& tempo : tempos) {
        if (tempo.tick >= bounds.lastTick)
            break;
        elapsed += __int128(tempo.tick - from) * microseconds;
        from = tempo.tick;
        microseconds = tempo.value;
    }
    elapsed += __int128(bounds.lastTick - from) * microseconds;
    bounds.seconds = int64_t(elapsed / division / 1000000);
    if (out)
        *out = bounds;
    if (bounds.measures > kMidiImportMaxMeasures)
        return kMidiRefusedMeasures;
    if (bounds.seconds > kMidiImportMaxSeconds)
        return kMidiRefusedDuration;
    return 0;
}

int32_t CheckMidiFileBounds(VELMARFILE& file, MidiFileBounds* bounds)
{
    int32_t size = 0;
    if (file.GetSize(&size) != 0 || size < 0)
        return kMidiRefusedHeader;
    if (size > kMidiImportMaxFileBytes)
        return kMidiRefusedFileSize;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    int32_t read = 0;
    const int32_t status = file.Seek(0) == 0 ? file.Read(bytes.data(), size, &read) : -1;
    file.Seek(0);
    if (status != 0 || read != size)
        return kMidiRefusedHeader;
    return CheckMidiFileBounds(bytes.data(), bytes.size(), bounds);
}
