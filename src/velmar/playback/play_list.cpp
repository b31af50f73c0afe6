/*
 * Keeps generated packets in a map sorted by time and a 16-bit order number, and turns them into a
 * file on request. Add picks the order number from the entries already at that time; Remove and
 * the iterator calls walk the map by key. Write works on scaled copies, so the list can be walked
 * or written again afterwards. The free functions all act on one static list, whether they speak
 * of the play list or the collector, so clearing it under either name empties both.
 */
#include "velmar/playback/play_list.h"

#include <cstring>
#include <limits>
#include <vector>

#include "velmar/docfile/document_file_header.h"
#include "velmar/records/output_channel.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/util/velmarfile.h"
#include "velmar/db/document_hooks.h"

namespace {

StvPlayList ThePlayList;

constexpr int16_t kLowestSequence = std::numeric_limits<int16_t>::min();
constexpr int16_t kHighestSequence = std::numeric_limits<int16_t>::max();
// Removal starts its walk here within the earliest time it looks at.
constexpr int16_t kRemoveWalkStart = -32767;

// Zero in the pattern stands for anything in the kind, value mode, count and data words, but the
// route is compared even when it is zero. For an entry of count 2, pattern data {60, 0} matches
// {60, 100} and not {62, 100}.
bool PatternMatches(const PLAYPACKET& pattern, const PLAYPACKET& entry)
{
    if (pattern.kind != 0 && pattern.kind != entry.kind)
        return false;
    const uint16_t patternMode = pattern.flags & kPlayPacketValueModeMask;
    if (patternMode != 0 && patternMode != (entry.flags & kPlayPacketValueModeMask))
        return false;
    if (pattern.route != entry.route)
        return false;
    if (pattern.count != 0 && pattern.count != entry.count)
        return false;
    // A count above four never reaches past the four data words.
    const int32_t words = entry.count < kPlayPacketMaxData ? entry.count : kPlayPacketMaxData;
    for (int32_t i = 0; i < words; ++i)
        if (pattern.data[i] != 0 && pattern.data[i] != entry.data[i])
            return false;
    return true;
}

// Low byte first on any host: 0x1234 is stored as 34 12, and -2 as FE FF.
void PutInt16(std::vector<uint8_t>& out, int16_t value)
{
    const uint16_t bits = uint16_t(value);
    out.push_back(uint8_t(bits & 0xFF));
    out.push_back(uint8_t(bits >> 8));
}

// Copies the packet's memory as it lies, so the layout and byte order of PLAYPACKET are the file
// format. Changing the struct changes what PacketSource can read back.
void PutPacket(std::vector<uint8_t>& out, const PLAYPACKET& packet)
{
    const size_t at = out.size();
    out.resize(at + sizeof(PLAYPACKET));
    std::memcpy(out.data() + at, &packet, sizeof(PLAYPACKET));
}

// A block: its header with length 0, the data, then the header again with
// the final length, leaving the file after the data.
bool WriteBlock(VELMARFILE& file, uint16_t type, const std::vector<uint8_t>& data)
{
    const int32_t start = file.Tell();
    if (start < 0)
        return false;
    if (WriteDocumentBlockHeader(file, start, type, 0, false) != 0)
        return false;
    if (!data.empty() && file.Write(data.data(), int32_t(data.size())) != 0)
        return false;
    return WriteDocumentBlockHeader(file, start, type, int32_t(data.size()), true) == 0;
}

}  // namespace

StvPlayback::~StvPlayback() = default;

StvPlayList::~StvPlayList()
{
    Clear();
}

void StvPlayList::Clear()
{
    entries.clear();
}

// The first packet at a time gets order 0; later ones get the highest order plus one or the lowest
// minus one. Adding behind, behind and in front at time 480 gives 0, 1 and -1, walked as -1, 0, 1.
// Gaps that removals leave in between are not filled.
bool StvPlayList::Add(const PLAYPACKET& packet, bool behind)
{
    const int32_t time = packet.time;
    StvPlayListKey key{time, 0};
    const auto first = entries.lower_bound({time, kLowestSequence});
    if (first != entries.end() && first->first.time == time) {
        if (behind) {
            auto last = entries.upper_bound({time, kHighestSequence});
            --last;
            if (last->first.sequence == kHighestSequence)
                return false;
            key.sequence = int16_t(last->first.sequence + 1);
        } else {
            if (first->first.sequence == kLowestSequence)
                return false;
            key.sequence = int16_t(first->first.sequence - 1);
        }
    }
    // The key lies outside the orders in use at this time, so no stored entry is replaced.
    entries.insert_or_assign(key, StvPlayback(packet));
    return true;
}

bool StvPlayList::Remove(const PLAYPACKET& pattern)
{
    const int32_t time = pattern.time;
    // A pattern at 0 does not look at time -1, and one less than the lowest integer would
    // overflow. The upper bound is 64-bit because the highest time plus one does not fit in 32
    // bits.
    const int32_t from = (time == 0 || time == std::numeric_limits<int32_t>::min()) ? time : time - 1;
    const int64_t until = int64_t(time) + 1;
    for (auto it = entries.lower_bound({from, kRemoveWalkStart}); it != entries.end(); ++it) {
        if (it->first.time > until)
            break;
        if (PatternMatches(pattern, it->second)) {
            entries.erase(it);
            return true;
        }
    }
    return false;
}

bool StvPlayList::GetFirst(StvPlayListIterator* iterator, PLAYPACKET* out) const
{
    if (iterator == nullptr || out == nullptr)
        return false;
    iterator->valid = false;
    if (entries.empty())
        return false;
    const auto it = entries.begin();
    iterator->key = it->first;
    iterator->valid = true;
    *out = it->second;
    return true;
}

// Looks up the next higher key instead of advancing a stored position, so the walk goes on even if
// the last entry was removed meanwhile. A packet put in front at the current time gets a lower key
// and is not visited.
bool StvPlayList::GetNext(StvPlayListIterator* iterator, PLAYPACKET* out) const
{
    if (iterator == nullptr || out == nullptr || !iterator->valid)
        return false;
    const auto it = entries.upper_bound(iterator->key);
    if (it == entries.end()) {
        iterator->valid = false;
        return false;
    }
    iterator->key = it->first;
    *out = it->second;
    return true;
}

bool StvPlayList::Write(VELMARFILE* file) const
{
    if (file == nullptr)
        return false;
    const int32_t resolution = int32_t(StvMidiBinding::StvResoMIDI());
    if (file->Open(kFileOpenWrite) != 0)
        return false;
    const auto fail = [file]() {
        file->Close();
        return false;
    };

    DocumentFileHeader header;
    if (header.WriteNew(*file, kCurrentFileVersion) != 0)
        return fail();

    int16_t routeChannels[kPlayFileChannels];
    LoadRouteChannels(routeChannels, kPlayFileChannels);
    std::vector<uint8_t> data;
    data.reserve(kPlayFileChannels * kPlayFilePatchRecordSize);
    for (int16_t channel = 0; channel < kPlayFileChannels; ++channel) {
        PutInt16(data, channel);
        PutInt16(data, routeChannels[channel]);
    }
    if (!WriteBlock(*file, kPlayFileChannelBlock, data))
        return fail();

    PatchSpec patches[kPlayFileChannels] = {};
    ApplyInstPlayRecordsToSpecs(patches);
    data.clear();
    for (int16_t channel = 0; channel < kPlayFileChannels; ++channel) {
        PutInt16(data, channel);
        PutInt16(data, patches[channel].kindProgram);
        PutInt16(data, patches[channel].bank);
        PutInt16(data, 1);
    }
    if (!WriteBlock(*file, kPlayFilePatchBlock, data))
        return fail();

    data.clear();
    data.reserve((entries.size() + 1) * sizeof(PLAYPACKET));
    for (const auto& [key, entry] : entries) {
        // The plain PLAYPACKET leaves out what the derived class adds for its virtual destructor,
        // which must not reach the file, and changing the copy keeps the stored entry as it was.
        PLAYPACKET packet = entry;
        if (packet.time < 0)
            packet.time = 0;
        packet.time = ScaleRounded(packet.time, 1000, resolution);
        PutPacket(data, packet);
    }
    // The closing time is appended unscaled, because the reader compares it before rescaling. An
    // empty list gets no closing packet, and PacketSource::Next gives null when asked to start on
    // the resulting block of length 0.
    if (!entries.empty()) {
        PLAYPACKET closing;
        closing.time = kPlayFileEndTime;
        PutPacket(data, closing);
    }
    if (!WriteBlock(*file, kPlayFilePacketBlock, data))
        return fail();

    file->Close();
    return true;
}

StvPlayList& GetPlayList()
{
    return ThePlayList;
}

bool ClearPlayList()
{
    ThePlayList.Clear();
    return true;
}

bool AddToPlayList(const PLAYPACKET& packet, bool behind)
{
    return ThePlayList.Add(packet, behind);
}

bool RemoveFromPlayList(const PLAYPACKET& pattern)
{
    return ThePlayList.Remove(pattern);
}

bool GetFirstPlayListPacket(StvPlayListIterator* iterator, PLAYPACKET* out)
{
    return ThePlayList.GetFirst(iterator, out);
}

bool GetNextPlayListPacket(StvPlayListIterator* iterator, PLAYPACKET* out)
{
    return ThePlayList.GetNext(iterator, out);
}

bool WritePlayListFile(VELMARFILE* file)
{
    return ThePlayList.Write(file);
}

bool CollectPlayPacket(const PLAYPACKET& packet, bool behind)
{
    return ThePlayList.Add(packet, behind);
}

bool ResetPlaybackCollector()
{
    ThePlayList.Clear();
    return true;
}

namespace {

// The play list goes with the record store: installed as soon as this file is part of the program.
[[maybe_unused]] const bool g_playListHooksInstalled = [] {
    DocumentHooks& hooks = GetDocumentHooks();
    hooks.clearPlayList = [] { ClearPlayList(); };
    return true;
}();

}  // namespace
