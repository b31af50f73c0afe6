/*
 * Manages the stored percussion maps as sets of records under three tags that share one id. Walks
 * go through NextPercussionMapId, which merges the ids of the three tags in rising order, and
 * renumbering goes through TransferMapRecords. Moving, swapping and merging also repoint the drum
 * staves with RemapDrumStaffMaps, while deleting and duplicating leave the staves alone. Merging
 * lists the ids first and compacts them only at the end, since compaction changes the ids it works
 * with.
 */
#include "velmar/maps/percussion_maps.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/records/typed_record.h"
#include "velmar/util/platform_services.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kDefaultMapNameStringId = IDS_DEFAULT_MAP_NAME;
constexpr uint16_t kMapTags[] = {kPercussionMapNameTag, kPercussionMapNotesTag, kPercussionMapMidiRefTag};
constexpr uint16_t kLastMapId = 0xFFFF;

// One record under one of the tags is enough: a map with only a MIDI map reference still occupies
// its id.
bool MapIdInUse(uint16_t id)
{
    for (const uint16_t tag : kMapTags) {
        if (CountOtherIncidents(tag, id) > 0)
            return true;
    }
    return false;
}

uint16_t GetMidiMapReference(uint16_t id)
{
    OTHERBLOCK block;
    LoadOtherRecord(kPercussionMapMidiRefTag, id, 0, &block, nullptr);
    return uint16_t(block.words[0]);
}

// Every record of map `from` under `to`, replacing what `to` held; `from`
// keeps its records unless `move`.
void TransferMapRecords(uint16_t from, uint16_t to, bool move)
{
    for (const uint16_t tag : kMapTags) {
        if (move)
            MoveOtherCmper(tag, from, to);
        else
            CopyOtherCmper(tag, from, to);
    }
}

void DeleteMapRecords(uint16_t id)
{
    for (const uint16_t tag : kMapTags)
        DeleteOtherRecords(tag, id, 0, kIncidentAfterLast);
}

}  // namespace

int32_t LoadPercussionMapName(uint16_t id, char* buffer)
{
    if (!buffer)
        return 0;
    return int32_t(LoadOtherString(kPercussionMapNameTag, id, 0, buffer, uint32_t(kPercussionMapNameSize), nullptr));
}

bool SavePercussionMapName(uint16_t id, const char* text)
{
    // For an empty name the answer is the result of the deletion, not of a save.
    if (!text || !*text)
        return DeleteOtherRecords(kPercussionMapNameTag, id, 0, kIncidentAfterLast);
    return SaveOtherString(kPercussionMapNameTag, id, 0, text) > 0;
}

int32_t MakeDefaultPercussionMapName(uint16_t id, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    LoadResString(kDefaultMapNameStringId, buffer, size);
    buffer[size - 1] = '\0';
    const int32_t length = int32_t(std::strlen(buffer));
    // Room is what remains after the text, a space and the terminator. With size 10 and a text of
    // 7 the room is 1, so only the space is added; with a text of 8 it is 0 and the text stays
    // alone.
    const int32_t room = size - length - 2;
    if (room <= 0)
        return room;
    char number[16];
    std::snprintf(number, sizeof(number), " %u", unsigned(id));
    const int32_t take = std::min<int32_t>(room, int32_t(std::strlen(number)));
    std::memcpy(buffer + length, number, size_t(take));
    buffer[length + take] = '\0';
    buffer[size - 1] = '\0';
    return size;
}

uint16_t FindFreePercussionMapId()
{
    // The counter is 32 bits wide because a 16-bit one would wrap from 65535 to 0 and never end
    // the loop.
    for (uint32_t id = 1; id <= kLastMapId; ++id) {
        if (!MapIdInUse(uint16_t(id)))
            return uint16_t(id);
    }
    return 0;
}

bool NextPercussionMapId(uint16_t* id)
{
    if (!id)
        return false;
    bool found = false;
    uint16_t next = 0;
    // Takes the smallest id above *id under the three tags: after 2, with a name at 5, notes at 3
    // and a reference at 9, the answer is 3. Start a walk with 0; at the end *id is left
    // unchanged.
    for (const uint16_t tag : kMapTags) {
        uint16_t candidate = *id;
        if (NextTypedOtherId(tag, candidate) && candidate > *id && (!found || candidate < next)) {
            next = candidate;
            found = true;
        }
    }
    if (found)
        *id = next;
    return found;
}

bool FindPercussionMapByName(const char* name, uint16_t* id)
{
    if (!name || !id)
        return false;
    uint16_t candidate = *id;
    while (NextPercussionMapId(&candidate)) {
        // The zeroed buffer makes a map without a name compare as empty, so an empty search text
        // finds the first such map.
        char stored[kPercussionMapNameSize] = {};
        LoadPercussionMapName(candidate, stored);
        if (std::strcmp(stored, name) == 0) {
            *id = candidate;
            return true;
        }
    }
    return false;
}

uint16_t FindEqualPercussionMap(const PercussionMap& map)
{
    uint16_t id = 0;
    while (NextPercussionMapId(&id)) {
        // Only the note types are compared, so a map with another name can be the answer.
        if (PercussionMap(id) == map)
            return id;
    }
    return 0;
}

bool DeletePercussionMap(uint16_t id)
{
    if (!MapIdInUse(id))
        return false;
    // The reference id is stored in the map's own records, so it must be read before they are
    // deleted.
    const uint16_t reference = GetMidiMapReference(id);
    if (reference != 0)
        RemovePercMapRef(reference);
    DeleteMapRecords(id);
    return true;
}

uint16_t DuplicatePercussionMap(uint16_t id)
{
    if (!MapIdInUse(id))
        return 0;
    const uint16_t copy = FindFreePercussionMapId();
    if (copy == 0)
        return 0;
    // The plain copy also takes over the source's MIDI map reference, which is replaced below.
    TransferMapRecords(id, copy, false);
    OTHERBLOCK block;
    if (LoadOtherRecord(kPercussionMapMidiRefTag, copy, 0, &block, nullptr)) {
        // Two maps never share a reference: the copy gets its own for the
        // same loaded MIDI map.
        const int32_t index = GetPercussionMapId(uint16_t(block.words[0]));
        // Passing reference 0 asks for a new one. When the index is 0 or below, the copy gets no
        // reference.
        block.words[0] = int16_t(index > 0 ? AssignPercussionMap(0, index) : 0);
        SaveOtherRecord(kPercussionMapMidiRefTag, copy, 0, &block);
    }
    return copy;
}

bool SwapPercussionMaps(uint16_t a, uint16_t b)
{
    if (a == b)
        return false;
    // The exchange goes through a free id; when there is none it fails before anything has
    // changed.
    const uint16_t spare = FindFreePercussionMapId();
    if (spare == 0)
        return false;
    TransferMapRecords(a, spare, true);
    TransferMapRecords(b, a, true);
    TransferMapRecords(spare, b, true);
    // The staves follow the records in their own order. For maps 1 and 2 with spare 3, staves on 2
    // go to 3, those on 1 to 2, and those on 3 to 1; without the spare both groups would end on
    // one map.
    RemapDrumStaffMaps(b, spare);
    RemapDrumStaffMaps(a, b);
    RemapDrumStaffMaps(spare, a);
    return true;
}

bool MovePercussionMap(uint16_t from, uint16_t to)
{
    if (from == to || !MapIdInUse(from))
        return false;
    TransferMapRecords(from, to, true);
    RemapDrumStaffMaps(from, to);
    return true;
}

bool DeletePercussionMapAndCompact(uint16_t id)
{
    if (!DeletePercussionMap(id))
        return false;
    // The move stops at the first gap and must run upwards so that each target has just been
    // emptied. Deleting 3 from 3, 4, 5, 8 moves 4 to 3 and 5 to 4, while 8 stays.
    for (uint32_t next = uint32_t(id) + 1; next <= kLastMapId && MapIdInUse(uint16_t(next)); ++next)
        TransferMapRecords(uint16_t(next), uint16_t(next - 1), true);
    return true;
}

void CompactPercussionMapIds()
{
    uint16_t wanted = 1;
    uint16_t id = 0;
    while (NextPercussionMapId(&id)) {
        // The wanted id is never above the current one, so a move goes down into a free id: maps 2
        // and 5 become 1 and 2.
        if (id != wanted) {
            MovePercussionMap(id, wanted);
            id = wanted;
        }
        // Counting on from 65535 would wrap to 0.
        if (wanted == kLastMapId)
            break;
        ++wanted;
    }
}

void DeleteEmptyPercussionMaps()
{
    uint16_t id = 0;
    while (NextPercussionMapId(&id)) {
        // Deleting the current map does not disturb the walk, which looks only for ids above it.
        if (CountOtherIncidents(kPercussionMapNotesTag, id) == 0)
            DeletePercussionMap(id);
    }
}

void MergeDuplicatePercussionMaps(uint16_t firstId)
{
    // The walk deletes only the map it stands on and changes no other map's
    // notes (a merge remaps drum staves), so the ids are listed once, and a
    // map below the one compared is loaded once, when it is first reached,
    // then kept: the maps compared and their order are those of walking and
    // loading afresh each time.
    struct Known {
        uint16_t id;
        bool deleted;
        std::unique_ptr<PercussionMap> map;
    };
    std::vector<Known> known;
    for (uint16_t id = 0; NextPercussionMapId(&id);)
        known.push_back({id, false, nullptr});
    // A firstId of 3 gives 2, so maps from 3 on are tested, but against the smaller ids 1 and 2 as
    // well. Values 0 and 1 both test the whole list.
    const uint16_t from = firstId > 0 ? uint16_t(firstId - 1) : 0;
    for (size_t at = 0; at < known.size(); ++at) {
        const uint16_t id = known[at].id;
        if (id <= from)
            continue;
        const PercussionMap map(id);
        for (size_t e = 0; e < at; ++e) {
            Known& earlier = known[e];
            if (earlier.deleted)
                continue;
            if (!earlier.map)
                earlier.map = std::make_unique<PercussionMap>(earlier.id);
            if (*earlier.map == map) {
                // The staves are repointed while both maps still exist. If 4 equals 2, staves on 4
                // go to 2 and then 4 is deleted.
                RemapDrumStaffMaps(id, earlier.id);
                DeletePercussionMap(id);
                // The mark keeps later maps from being merged into a map that is gone.
                known[at].deleted = true;
                break;
            }
        }
    }
    CompactPercussionMapIds();
}
