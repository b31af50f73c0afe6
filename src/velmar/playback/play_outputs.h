// Where a run's packets go, and packet files played back. A run plays live
// (the play-packet queue, placed on the driver by its timer) or renders into
// the playback collector, from which a file is written at the end. A saved
// packet file is read 32 packets at a time into one source buffer and
// placed on the driver's queue paced by time, position, queue fill or up to
// a measure.
#pragma once

#include <cstdint>

#include "velmar/playback/play_packet.h"

class PlayState;
class VELMARFILE;

// Output kinds.
enum : int32_t {
    kPlayOutputLive = 0,
    kPlayOutputCollectFirst = 1,  // 1 to 3: the collector, written at the end
    kPlayOutputCollectLast = 3,
    kPlayOutputPacketSource = 4,
};

// File kinds a packet source reads: the container written from the
// collector, and the older fixed-record form.
constexpr int32_t kPacketFileContainer = 2;
constexpr int32_t kPacketFileOlder = 9;

constexpr int32_t kPacketSourceBlock = 32;
// The position that ends a packet file.
constexpr int32_t kPacketFileEnd = 0x7FFFFFFF;
// The older form: a header, then 16-byte records.
constexpr int32_t kOlderPacketFileHeader = 128;
constexpr int32_t kOlderPacketRecordSize = 16;
constexpr int32_t kOlderPacketRouteLimit = 65;
constexpr int32_t kOlderPacketCountLimit = 4;
// The engine error of a bad packet file.
constexpr int32_t kBadPacketFileError = -12;

// Opens an output. Without keepTables the play state's tables are made
// afresh (and opening fails while a packet source is still open).
bool OpenPlayOutput(int32_t kind, bool keepTables);
// Closes an output; a collecting output first writes the collected
// performance to `writer` (when given). False when that write failed.
bool ClosePlayOutput(int32_t kind, bool keepTables, VELMARFILE* writer);
// Frees the source buffer; without keepTables the play state's tables too.
void ReleasePacketSource(bool keepTables);

// Reading modes of PacketSource::Next.
enum : int32_t {
    kPacketSourceStart = 0,
    kPacketSourceCurrent = 1,
    kPacketSourceAdvance = 2,
    kPacketSourceBack = 4,
};

class PacketSource {
public:
    // The packet the mode leads to, or null: Start positions the open file
    // (its kind in fileKind) and reads the first block; Current; Advance
    // (the end marker stays put); Back to the nearest earlier packet of the
    // buffer. Null without a buffer.
    static PLAYPACKET* Next(VELMARFILE& file, int32_t mode);
    // Reads the next 32 packets, rescaled to the driver's resolution; false
    // at the file's end, on a read error and for a bad file (reported as
    // engine error -12 and kept in the file's status).
    static bool ReadBlock(VELMARFILE& file);
    // The file's time base (units per second) used to rescale its positions.
    static void SetFileTimeBase(int32_t unitsPerSecond);
    static int32_t GetFileTimeBase();
    static bool IsOpen();
    static int32_t GetCurrentIndex();
};

// Places packets from the source buffer, from the current one, until the
// end marker or the limit: type 0 a time, 1 a position, 2 a queue fill
// (high word / low word of the capacity), 3 after the measure mark of the
// limit's measure. Times are reduced by `timeOffset`. False only when a
// transmit failed.
bool PlaceFromPacketSource(VELMARFILE& file, bool send, int32_t limit, int32_t limitType, int32_t timeOffset,
                           PlayState& state);
