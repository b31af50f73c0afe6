/*
 * Sets up and takes down where packets go, and plays saved packet files through a buffer of 32
 * packets. PacketSource::Next moves an index through the buffer and calls ReadBlock when it runs
 * out; the block readers turn either file form into packets with driver-resolution times and pad
 * with end markers. PlaceFromPacketSource places from the current packet up to a limit and leaves
 * the index where the next call goes on. Buffer and time base are shared, so one source is open at
 * a time: open the output, set the time base, then call Next with Start.
 */
#include "velmar/playback/play_outputs.h"

#include <cstring>
#include <memory>

#include "velmar/playback/play_list.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/playback/play_queue.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/util/engine_errors.h"
#include "velmar/util/velmarfile.h"

namespace {

// An index of 32 means the buffer is used up: Current and Back then give null, and another Advance
// tries to read a block.
struct PacketSourceBuffer {
    PLAYPACKET packets[kPacketSourceBlock];
    int32_t index = 0;
    // Where the packets of the file end (the container's packet block), and
    // the last position an older file gave.
    int32_t dataEnd = 0;
    int32_t lastOlderPosition = 0;
};

std::unique_ptr<PacketSourceBuffer> TheSourceBuffer;
int32_t TheFileTimeBase = 1000;

PLAYPACKET PacketSourceEndMarker()
{
    PLAYPACKET end;
    end.time = kPacketFileEnd;
    return end;
}

bool PacketSourceIsEnd(const PLAYPACKET& packet)
{
    return packet.time == kPacketFileEnd;
}

int32_t PacketSourceRescale(int32_t position)
{
    return ScaleRounded(position, int32_t(StvMidiBinding::StvResoMIDI()), TheFileTimeBase);
}

uint16_t PacketSourceSwap16(uint16_t value)
{
    return uint16_t(value << 8 | value >> 8);
}

uint32_t PacketSourceSwap32(uint32_t value)
{
    return value >> 24 | (value >> 8 & 0xFF00) | (value << 8 & 0xFF0000) | value << 24;
}

// The fields a file of the other byte order stores reversed.
void PacketSourceSwapPacket(PLAYPACKET& packet)
{
    packet.time = int32_t(PacketSourceSwap32(uint32_t(packet.time)));
    packet.route = int16_t(PacketSourceSwap16(uint16_t(packet.route)));
    packet.flags = PacketSourceSwap16(packet.flags);
    // A tempo packet holds one 32-bit value across its first two data words, so its four bytes are
    // reversed as a unit: AA BB CC DD becomes DD CC BB AA. Swapping word by word would give BB AA
    // DD CC, with the halves exchanged.
    if (packet.kind == kPlayKindTempo || packet.kind == kPlayKindScaledTempo) {
        uint32_t both = 0;
        std::memcpy(&both, packet.data, 4);
        both = PacketSourceSwap32(both);
        std::memcpy(packet.data, &both, 4);
    } else {
        for (int16_t& word : packet.data)
            word = int16_t(PacketSourceSwap16(uint16_t(word)));
    }
}

// How many bytes of the packet data are left to read, at most `wanted`.
int32_t PacketSourceBytesLeft(VELMARFILE& file, int32_t wanted)
{
    const int32_t at = file.Tell();
    if (at < 0)
        return -1;
    // With the data ending at 1000 and the file at 900, a request for 512 bytes gives 100. At or
    // past the end the result is 0, and it is -1 when the position is unknown; both readers stop
    // on either.
    const int32_t left = TheSourceBuffer->dataEnd - at;
    return left < wanted ? (left > 0 ? left : 0) : wanted;
}

bool PacketSourceBadFile(VELMARFILE& file)
{
    file.status = kBadPacketFileError;
    ReportVelmarError(kBadPacketFileError, &file);
    return false;
}

bool PacketSourceReadContainerBlock(VELMARFILE& file)
{
    PacketSourceBuffer& buffer = *TheSourceBuffer;
    const int32_t bytes = PacketSourceBytesLeft(file, kPacketSourceBlock * int32_t(sizeof(PLAYPACKET)));
    if (bytes <= 0)
        return false;
    uint8_t raw[kPacketSourceBlock * sizeof(PLAYPACKET)] = {};
    if (file.Read(raw, bytes) != 0) {
        ReportVelmarError(file.status, &file);
        return false;
    }
    // A short block at the end keeps nothing of the block before: what the
    // file did not fill is the end marker.
    const int32_t whole = bytes / int32_t(sizeof(PLAYPACKET));
    bool ended = false;
    for (int32_t i = 0; i < kPacketSourceBlock; ++i) {
        PLAYPACKET& packet = buffer.packets[i];
        if (ended || i >= whole) {
            packet = PacketSourceEndMarker();
            continue;
        }
        std::memcpy(&packet, raw + i * sizeof(PLAYPACKET), sizeof(PLAYPACKET));
        // Swapping has to come before the end test: in a file of the other byte order the marker
        // 0x7FFFFFFF first reads as 0xFFFFFF7F and would be missed.
        if (file.swapBytes)
            PacketSourceSwapPacket(packet);
        if (PacketSourceIsEnd(packet)) {
            ended = true;
            continue;
        }
        // Scaled only after the end test, since the marker is a fixed number that scaling could
        // change.
        packet.time = PacketSourceRescale(packet.time);
    }
    return true;
}

int16_t PacketSourceRead16(const uint8_t* at, bool swap)
{
    uint16_t value = uint16_t(at[0] | at[1] << 8);
    return int16_t(swap ? PacketSourceSwap16(value) : value);
}

// Unpacks 16-byte records by offset: position at 0, kind at 5, flags at 6, route at 7, count at 9
// and three data words from 10. An end position in the first record still gives true, with a
// buffer full of end markers.
bool PacketSourceReadOlderBlock(VELMARFILE& file)
{
    PacketSourceBuffer& buffer = *TheSourceBuffer;
    const int32_t bytes = PacketSourceBytesLeft(file, kPacketSourceBlock * kOlderPacketRecordSize);
    if (bytes <= 0)
        return false;
    uint8_t raw[kPacketSourceBlock * kOlderPacketRecordSize] = {};
    if (file.Read(raw, bytes) != 0) {
        ReportVelmarError(file.status, &file);
        return false;
    }
    const int32_t records = bytes / kOlderPacketRecordSize;
    int32_t filled = 0;
    for (; filled < records; ++filled) {
        const uint8_t* record = raw + filled * kOlderPacketRecordSize;
        uint32_t stored = uint32_t(record[0]) | uint32_t(record[1]) << 8 | uint32_t(record[2]) << 16 |
                          uint32_t(record[3]) << 24;
        if (file.swapBytes)
            stored = PacketSourceSwap32(stored);
        if (stored == uint32_t(kPacketFileEnd) || stored == 0xFFFFFFFFu)
            break;
        const int32_t position = PacketSourceRescale(int32_t(stored));
        const uint8_t kind = record[5];
        const uint8_t route = record[7];
        const int8_t count = int8_t(record[9]);
        // Positions may repeat but not go back, also from one block to the next, because the last
        // position is kept in the buffer. Routes run from 0 to 64 and counts up to 3. The count is
        // signed, so a byte of 0xFF is -1, passes here and is stored as 0.
        if (position < buffer.lastOlderPosition || route >= kOlderPacketRouteLimit || count >= kOlderPacketCountLimit)
            return PacketSourceBadFile(file);
        buffer.lastOlderPosition = position;
        PLAYPACKET packet;
        packet.time = position;
        packet.layer = -1;
        packet.route = route;
        packet.kind = kind;
        packet.count = uint8_t(count < 0 ? 0 : count);
        packet.flags = record[6];
        for (int k = 0; k < 3; ++k)
            packet.data[k] = PacketSourceRead16(record + 10 + 2 * k, file.swapBytes != 0);
        // The record has only three data words, so the fourth is filled in: 100 for a key-on, 0
        // for other kinds.
        packet.data[3] = kind == MIDI_KEYON ? 100 : 0;
        buffer.packets[filled] = packet;
    }
    for (int32_t i = filled; i < kPacketSourceBlock; ++i)
        buffer.packets[i] = PacketSourceEndMarker();
    return true;
}

}  // namespace

// ---- Outputs -------------------------------------------------------------------------

bool OpenPlayOutput(int32_t kind, bool keepTables)
{
    if (!keepTables) {
        // Refused before Resize, so the tables in use with an open source stay untouched.
        if (TheSourceBuffer)
            return false;
        if (!GetPlayState().Resize()) {
            GetPlayState().Clear();
            return false;
        }
    }
    if (kind == kPlayOutputLive) {
        ClearPlayQueue();
    } else if (kind == kPlayOutputPacketSource) {
        TheSourceBuffer.reset(new (std::nothrow) PacketSourceBuffer());
        if (!TheSourceBuffer) {
            ReleasePacketSource(keepTables);
            return false;
        }
    } else if (kind >= kPlayOutputCollectFirst && kind <= kPlayOutputCollectLast) {
        if (!ResetPlaybackCollector()) {
            ReleasePacketSource(keepTables);
            return false;
        }
    }
    return true;
}

// The write must come before the reset, because both use the same list. The collector is emptied
// and the buffer freed even when the write fails, so the performance cannot be written again
// afterwards.
bool ClosePlayOutput(int32_t kind, bool keepTables, VELMARFILE* writer)
{
    bool written = true;
    if (kind == kPlayOutputLive) {
        ClearPlayQueue();
    } else if (kind >= kPlayOutputCollectFirst && kind <= kPlayOutputCollectLast) {
        if (writer != nullptr)
            written = GetPlayList().Write(writer);
        ResetPlaybackCollector();
    }
    ReleasePacketSource(keepTables);
    return written;
}

void ReleasePacketSource(bool keepTables)
{
    TheSourceBuffer.reset();
    if (!keepTables)
        GetPlayState().Clear();
}

// ---- Reading -------------------------------------------------------------------------

PLAYPACKET* PacketSource::Next(VELMARFILE& file, int32_t mode)
{
    if (!TheSourceBuffer)
        return nullptr;
    PacketSourceBuffer& buffer = *TheSourceBuffer;
    switch (mode) {
    case kPacketSourceStart: {
        if (file.fileKind == kPacketFileContainer) {
            int32_t length = 0;
            if (FindDocumentBlock(file, kPlayFilePacketBlock, &length) != 0 || length <= 0)
                return nullptr;
            // The search leaves the file at the block's data, so position plus length is where the
            // packets end, and a block behind them is not read as packets.
            buffer.dataEnd = file.Tell() + length;
        } else if (file.fileKind == kPacketFileOlder) {
            int32_t size = 0;
            if (file.GetSize(&size) != 0 || file.Seek(kOlderPacketFileHeader) != 0)
                return nullptr;
            buffer.dataEnd = size;
            buffer.lastOlderPosition = 0;
        } else {
            PacketSourceBadFile(file);
            return nullptr;
        }
        buffer.index = 0;
        if (!ReadBlock(file))
            return nullptr;
        return &buffer.packets[0];
    }
    case kPacketSourceCurrent:
        return buffer.index < kPacketSourceBlock ? &buffer.packets[buffer.index] : nullptr;
    case kPacketSourceAdvance:
        if (buffer.index < kPacketSourceBlock && PacketSourceIsEnd(buffer.packets[buffer.index]))
            return &buffer.packets[buffer.index];
        if (++buffer.index >= kPacketSourceBlock) {
            buffer.index = 0;
            if (!ReadBlock(file)) {
                buffer.index = kPacketSourceBlock;
                return nullptr;
            }
        }
        return &buffer.packets[buffer.index];
    case kPacketSourceBack: {
        // Moves within the buffer only and skips packets of the same time: with times 10, 20, 20
        // and the index on the last, it lands on 10. If no time is earlier, it stops at the first
        // packet of the buffer.
        if (buffer.index == 0 || buffer.index >= kPacketSourceBlock)
            return nullptr;
        const int32_t current = buffer.packets[buffer.index].time;
        int32_t at = buffer.index - 1;
        while (at > 0 && buffer.packets[at].time >= current)
            --at;
        buffer.index = at;
        return &buffer.packets[at];
    }
    default:
        return nullptr;
    }
}

bool PacketSource::ReadBlock(VELMARFILE& file)
{
    if (!TheSourceBuffer)
        return false;
    if (file.fileKind == kPacketFileContainer)
        return PacketSourceReadContainerBlock(file);
    if (file.fileKind == kPacketFileOlder)
        return PacketSourceReadOlderBlock(file);
    return PacketSourceBadFile(file);
}

// Has to be set before Start, since positions are rescaled as each block is read. Zero or less
// falls back to 1000, the units per second that StvPlayList::Write uses.
void PacketSource::SetFileTimeBase(int32_t unitsPerSecond)
{
    TheFileTimeBase = unitsPerSecond > 0 ? unitsPerSecond : 1000;
}

int32_t PacketSource::GetFileTimeBase()
{
    return TheFileTimeBase;
}

bool PacketSource::IsOpen()
{
    return TheSourceBuffer != nullptr;
}

int32_t PacketSource::GetCurrentIndex()
{
    return TheSourceBuffer ? TheSourceBuffer->index : -1;
}

// ---- Placing -------------------------------------------------------------------------

namespace {

// The limit is a fraction: 0x00030004 means three quarters, so with a capacity of 1000 a count of
// 750 is still accepted and 751 is too full. A low word of 0 sets no limit and avoids a division
// by zero.
bool PacketSourceQueueTooFull(int32_t limit)
{
    int16_t capacity = 0;
    int16_t count = 0;
    StvMidiBinding::StvReportMQ(kPlacementQueue, &capacity, &count);
    const int32_t part = (limit >> 16) & 0xFFFF;
    const int32_t whole = limit & 0xFFFF;
    if (whole == 0)
        return false;
    return int64_t(count) > int64_t(capacity) * part / whole;
}

enum : int32_t {
    kSourceLimitTime = 0,
    kSourceLimitPosition = 1,
    kSourceLimitQueueFill = 2,
    kSourceLimitMeasure = 3,
};

}  // namespace

bool PlaceFromPacketSource(VELMARFILE& file, bool send, int32_t limit, int32_t limitType, int32_t timeOffset,
                           PlayState& state)
{
    PLAYPACKET* packet = PacketSource::Next(file, kPacketSourceCurrent);
    while (packet != nullptr && !PacketSourceIsEnd(*packet)) {
        // The step is committed only after the packet is sent, so returning at a limit leaves this
        // packet current for the next call. Time and position limits are inclusive: a packet
        // exactly on the limit is still placed.
        const PlacementStep step = ComputePlacementStep(packet->time);
        if ((limitType == kSourceLimitTime && limit < step.time) ||
            (limitType == kSourceLimitPosition && limit < step.newPosition) ||
            (limitType == kSourceLimitQueueFill && PacketSourceQueueTooFull(limit)))
            return true;
        int32_t due = step.newPosition;
        if (!PlacementTimesByPosition()) {
            due = step.time;
            if (PlacementSendsMidiClocks() && !send && limitType != kSourceLimitQueueFill) {
                // Placed silently, the clocks up to the packet are only
                // counted, however far off the packet lies.
                AdvanceMidiClockPast(step.newPosition);
            } else if (PlacementSendsMidiClocks()) {
                // Clocks up to and including the packet's position go out ahead of it. A failed
                // transmit returns before advancing, so that clock is still the next one; the fill
                // check follows the advance, so a clock already sent is not repeated.
                while (GetPlacementState().nextClockPosition <= step.newPosition) {
                    MIDIPACKET clock = MakeNextMidiClockPacket();
                    clock.time -= timeOffset;
                    if (send && !StvMidiBinding::StvXmit(kPlacementQueue, &clock))
                        return false;
                    if (!AdvanceMidiClock())
                        break;
                    if (limitType == kSourceLimitQueueFill && PacketSourceQueueTooFull(limit))
                        return true;
                }
            }
        }
        // A failure returns before the commit and the advance, so the same packet is still current
        // when the call is repeated.
        if (!SendDuePlayPackets(send, due - timeOffset, step.newPosition, packet, state, false))
            return false;
        CommitPlacementStep(step);
        // Decided before advancing, because Advance may read a new block over the packet that
        // `packet` points to.
        const bool measureReached = limitType == kSourceLimitMeasure && packet->kind == kPlayKindMeasureMark &&
                                    packet->data[0] >= limit;
        // The mark is placed and passed, so that the next call goes on after it.
        packet = PacketSource::Next(file, kPacketSourceAdvance);
        if (measureReached)
            return true;
    }
    return true;
}
