// zaLib::ZevTrack: one track of MIDI events in time order, owning them. Its
// number becomes the output index of every event added; a track-name meta
// event names it and a device-name meta event gives its device name. The
// port is the synthesiser's port its channels play on (channel port x 16 +
// c), given by whoever plays the tracks; it is reset with the device name.
//
// Tracks of this library have no owning sequence: no combined event list is
// kept beside them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "auvex/zev_event.h"

namespace zaLib {

class ChunkFile;

class ZevTrack {
public:
    static constexpr int32_t kGrowBy = 16;
    // A header's event count reserves at most this many entries.
    static constexpr int32_t kMaxReserve = 1 << 16;

    explicit ZevTrack(int32_t number = 0) : number(number) {}
    virtual ~ZevTrack() = default;

    // False for no event and for an ignored event (type 255, deleted).
    // Inserted after every event of the same time.
    virtual bool AddEvent(std::unique_ptr<ZevEvent> event);
    // 1-based; an index outside the track does nothing.
    virtual void RemoveAndDelete(int32_t index);
    // 1-based; the event is handed back (none for an index outside).
    virtual std::unique_ptr<ZevEvent> Remove(int32_t index);
    // At the 1-based position, appended when the index is outside 1..count.
    virtual void Insert(int32_t index, std::unique_ptr<ZevEvent> event);
    // A 32-bit event count (room reserved for it, bounded), then a flags
    // byte whose bit 1 is the track flag.
    virtual void ReadHeader(ChunkFile& record);
    virtual void WriteHeader(ChunkFile& record) const;

    int32_t Count() const { return int32_t(events.size()); }
    // 1-based; none outside the track.
    const ZevEvent* At(int32_t index) const;
    const std::vector<std::unique_ptr<ZevEvent>>& Events() const { return events; }

    std::string name;
    std::string deviceName;
    int32_t port = 0;
    int32_t number;
    int32_t endTime = 0;
    uint8_t flag = 0;

private:
    void Reserve(size_t wanted);

    std::vector<std::unique_ptr<ZevEvent>> events;
};

}  // namespace zaLib
