// The play list: one process-wide collection of play packets, ordered by
// time, that the playback engine's packet builders fill instead of the live
// queue when a run renders rather than plays. At the run's end the engine
// writes it as a playback file (a binary container with the channel tables
// and the packets in milliseconds) and empties it; the MIDI file export
// builds its tracks from such files.
//
// Events at one time keep the order the builders chose: each is stored in
// front of or behind those already there, so the order at a time is the
// front insertions (latest first), the first event, then the behind
// insertions (earliest first). Entries are copies; nothing points into the
// engine. No lock: only the UI thread's playback code uses it.
#pragma once

#include <compare>
#include <cstdint>
#include <map>

#include "velmar/playback/play_packet.h"

class VELMARFILE;

// The stored element: a play packet with a virtual destructor.
class StvPlayback : public PLAYPACKET {
public:
    StvPlayback() = default;
    explicit StvPlayback(const PLAYPACKET& packet) : PLAYPACKET(packet) {}
    StvPlayback(const StvPlayback&) = default;
    StvPlayback& operator=(const StvPlayback&) = default;
    virtual ~StvPlayback();
};

// Where an entry sits: its time, then its order among the events of that time.
struct StvPlayListKey {
    int32_t time = 0;
    int16_t sequence = 0;
    auto operator<=>(const StvPlayListKey&) const = default;
};

// A walk position: the key of the entry last handed out. It names no
// storage, so a list changed between steps cannot leave it dangling.
struct StvPlayListIterator {
    StvPlayListKey key;
    bool valid = false;
};

// Block types of a playback file.
enum : uint16_t {
    kPlayFileChannelBlock = 6,  // 128 x (channel index, route channel)
    kPlayFilePatchBlock = 7,    // 128 x (channel index, patch words, 1)
    kPlayFilePacketBlock = 8,   // the packets in milliseconds, then a closing packet
};
constexpr int32_t kPlayFileChannelRecordSize = 4;
constexpr int32_t kPlayFilePatchRecordSize = 8;
constexpr int32_t kPlayFileChannels = 128;
// The time of the packet that closes a non-empty packet block.
constexpr int32_t kPlayFileEndTime = 0x7FFFFFFF;

class StvPlayList {
public:
    StvPlayList() = default;
    // Removes every entry.
    virtual ~StvPlayList();

    void Clear();
    // A copy of the packet under its time and a new order at that time;
    // false, with nothing stored, when the order would leave 16 bits.
    bool Add(const PLAYPACKET& packet, bool behind);
    // Removes the first entry at times t - 1 to t + 1 that the pattern
    // matches; false when none does.
    bool Remove(const PLAYPACKET& pattern);
    // The first entry into `out`; false (and an invalid iterator) when empty.
    bool GetFirst(StvPlayListIterator* iterator, PLAYPACKET* out) const;
    // The entry after the iterator's into `out`; false after the last.
    bool GetNext(StvPlayListIterator* iterator, PLAYPACKET* out) const;
    // Opens the file (create) at its path and writes the playback file;
    // true when every step succeeded. The list is left as it was.
    bool Write(VELMARFILE* file) const;

    int32_t GetCount() const { return int32_t(entries.size()); }
    bool IsEmpty() const { return entries.empty(); }

private:
    std::map<StvPlayListKey, StvPlayback> entries;
};

// The program's one play list.
StvPlayList& GetPlayList();

// The operations on the program's play list.
bool ClearPlayList();
bool AddToPlayList(const PLAYPACKET& packet, bool behind);
bool RemoveFromPlayList(const PLAYPACKET& pattern);
bool GetFirstPlayListPacket(StvPlayListIterator* iterator, PLAYPACKET* out);
bool GetNextPlayListPacket(StvPlayListIterator* iterator, PLAYPACKET* out);
bool WritePlayListFile(VELMARFILE* file);

// The playback collector as a run that renders uses it: each generated
// packet is filed in time order, behind the packets already at its time
// when `behind` is set (the note packets) and in front of them otherwise.
bool CollectPlayPacket(const PLAYPACKET& packet, bool behind);
// Empties the collector; always true.
bool ResetPlaybackCollector();
