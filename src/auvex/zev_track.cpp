/*
 * Keeps a track's events sorted by time and owns them, and reads and writes the track's header.
 * AddEvent finds the place by binary search, which relies on an order that Insert leaves to its
 * caller. Growing the list moves only the pointers, so an event's address holds until it is
 * removed.
 */
#include "auvex/zev_track.h"

#include <algorithm>

#include "zalib/chunk_file.h"

namespace zaLib {

namespace {

constexpr int32_t kTrackNameMeta = 3;
constexpr int32_t kDeviceNameMeta = 9;
constexpr uint8_t kTrackFlagBit = 0x02;

}  // namespace

// Wanting 17 gives room for 32.
void ZevTrack::Reserve(size_t wanted)
{
    // Grows in steps of 16 entries.
    if (wanted > events.capacity())
        events.reserve((wanted + kGrowBy - 1) / kGrowBy * kGrowBy);
}

bool ZevTrack::AddEvent(std::unique_ptr<ZevEvent> event)
{
    if (!event)
        return false;
    // Raised before the ignored test, so an event that is not kept still extends the track.
    endTime = std::max(endTime, event->time);
    if (event->type == kZevText) {
        const auto& text = static_cast<const TextEvent&>(*event);
        if (text.metaType == kDeviceNameMeta) {
            deviceName = text.text;
            port = 0;
        } else if (text.metaType == kTrackNameMeta) {
            name = text.text;
        }
    }
    if (event->type == kZevIgnored)
        return false;
    // ZevEventMessages finds the port by this index, so number must be the track's position in the
    // list given there.
    event->outputIndex = number;
    const int32_t t = event->time;
    const auto at = std::upper_bound(events.begin(), events.end(), t,
                                     [](int32_t time, const std::unique_ptr<ZevEvent>& e) { return time < e->time; });
    // Held as a number because Reserve may reallocate and invalidate the iterator.
    const size_t position = size_t(at - events.begin());
    Reserve(events.size() + 1);
    events.insert(events.begin() + std::ptrdiff_t(position), std::move(event));
    return true;
}

const ZevEvent* ZevTrack::At(int32_t index) const
{
    return index >= 1 && index <= Count() ? events[size_t(index - 1)].get() : nullptr;
}

void ZevTrack::RemoveAndDelete(int32_t index)
{
    Remove(index);
}

std::unique_ptr<ZevEvent> ZevTrack::Remove(int32_t index)
{
    if (index < 1 || index > Count())
        return nullptr;
    std::unique_ptr<ZevEvent> event = std::move(events[size_t(index - 1)]);
    events.erase(events.begin() + (index - 1));
    return event;
}

// Unlike AddEvent, leaves the output index and the track's names alone.
void ZevTrack::Insert(int32_t index, std::unique_ptr<ZevEvent> event)
{
    if (!event)
        return;
    endTime = std::max(endTime, event->time);
    Reserve(events.size() + 1);
    if (index < 1 || index > Count())
        events.push_back(std::move(event));
    else
        events.insert(events.begin() + (index - 1), std::move(event));
}

void ZevTrack::ReadHeader(ChunkFile& record)
{
    const int32_t count = record.ReadDword();
    // The count only sizes the list: a negative one reserves nothing, 1000000 reserves 65536.
    Reserve(size_t(std::clamp(count, 0, kMaxReserve)));
    uint8_t flags = 0;
    record.Read(&flags, 1);
    flag = (flags & kTrackFlagBit) ? 1 : 0;
}

void ZevTrack::WriteHeader(ChunkFile& record) const
{
    record.WriteDword(Count());
    const uint8_t flags = flag ? kTrackFlagBit : 0;
    record.Write(&flags, 1);
}

}  // namespace zaLib
