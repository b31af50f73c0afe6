// The playback lists a library carries: percussion maps and the instrument
// list, written from and imported into the current document.
#include <cstring>
#include <strings.h>

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/library/definition_packets.h"
#include "velmar/library/libfile.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace library_lists_detail {

constexpr uint16_t kInstrumentPlayTag = 185;
constexpr uint16_t kInstrumentNameTag = 186;
constexpr uint16_t kChannelTableTag = 142;
// Maps of files before this version carry no MIDI map reference.
constexpr uint32_t kDrumMapMidiRefVersion = 0x0F000000;
constexpr uint32_t kInstrumentNameSize = 128;

// Writes one packet and tells the caller whether to go on. The first failure is kept in the file's
// status; a later one does not replace it, so the status names the original cause.
bool Send(LIBFILE& file, const LIBPACKET& packet)
{
    const int32_t status = packet.Write(file);
    if (status != 0 && file.status == 0)
        file.status = status;
    return status == 0;
}

// The ids of a tag's records, ascending.
STVLIST<uint16_t> RecordIds(uint16_t tag)
{
    // The highest id bounds the collection below; a tag without records has none, and the list
    // comes back empty.
    STVLIST<uint16_t> ids;
    uint16_t last = 0;
    if (GetLastOtherCmper(tag, &last))
        CollectOtherCmpers(tag, 0, last, ids);
    return ids;
}

// The instrument whose name sorts first without regard to case; 1 when
// none has a usable name.
uint16_t FirstInstrumentByName()
{
    uint16_t chosen = 0;
    char best[kInstrumentNameSize] = {};
    const STVLIST<uint16_t> ids = RecordIds(kInstrumentNameTag);
    for (int32_t i = 0; i < ids.GetCount(); ++i) {
        const uint16_t id = ids.GetItems()[i];
        if (!OtherRecordExists(kInstrumentNameTag, id, 0))
            continue;
        char name[kInstrumentNameSize] = {};
        // A first call without a buffer asks only for the length. The buffer must also hold the
        // terminator, so 127 characters fit while 128 are reported and the instrument is passed
        // over.
        if (LoadOtherString(kInstrumentNameTag, id, 0, nullptr, 0, nullptr) >= kInstrumentNameSize) {
            ReportStringOverflow();
            continue;
        }
        LoadOtherString(kInstrumentNameTag, id, 0, name, kInstrumentNameSize, nullptr);
        // Ids come in ascending order and the comparison is strict, so of two names that differ
        // only in case the lower id wins.
        if (chosen == 0 || strcasecmp(name, best) < 0) {
            chosen = id;
            std::memcpy(best, name, sizeof best);
        }
    }
    return chosen != 0 ? chosen : 1;
}

}  // namespace library_lists_detail

using namespace library_lists_detail;

void LIBFILE::WritePercussionMaps()
{
    uint16_t id = 0;
    while (NextPercussionMapId(&id)) {
        const PercussionMap map(id);
        DRUMMAPLIB packet;
        packet.mapId = id;
        static_assert(sizeof(packet.name) >= sizeof(map.name));
        std::memcpy(packet.name, map.name, sizeof(map.name));
        for (int32_t i = 0; i < map.CountNotes(); ++i) {
            // The six words travel as a plain memory image of the note, so the order of the
            // members in PercussionNoteInfo is the order in the stream. ImportPercussionMaps
            // assigns them one by one in that same order.
            std::array<int16_t, 6> words{};
            static_assert(sizeof(words) == sizeof(PercussionNoteInfo));
            std::memcpy(words.data(), &map.notes.GetItems()[i], sizeof(words));
            packet.notes.push_back(words);
        }
        if (!Send(*this, packet))
            return;
    }
}

// Expects the cursor to hold the first map packet already. Maps are stored under free ids of this
// document, not under the packet's mapId, and the first packet of another class ends the run and
// stays current for the caller.
void LIBFILE::ImportPercussionMaps()
{
    if (version < kDrumMapOldestVersion) {
        StvMessageBox(nullptr, MB_OK | MB_ICONINFORMATION, kDrumMapTooOldMessage);
        status = kLibErrorMalformed;
        return;
    }
    while (const auto* packet = dynamic_cast<const DRUMMAPLIB*>(cursor.packet)) {
        PercussionMap map;
        map.SetName(packet->name);
        for (const std::array<int16_t, 6>& words : packet->notes) {
            PercussionNoteInfo note;
            note.percNoteType = uint16_t(words[0]);
            note.hLev = words[1];
            note.closedNoteHead = uint16_t(words[2]);
            note.halfNoteHead = uint16_t(words[3]);
            note.wholeNoteHead = uint16_t(words[4]);
            note.dWholeNoteHead = uint16_t(words[5]);
            map.notes.Add(note);
        }
        // A map without note types is of no use to any staff.
        if (map.CountNotes() > 0) {
            const uint16_t id = FindFreePercussionMapId();
            // The reference record is written only once the map itself is saved, so no id gets a
            // reference without a map.
            if (id != 0 && map.Save(id) && version < kDrumMapMidiRefVersion) {
                const uint8_t zero[kOtLibPayloadSize] = {};
                SaveOtherRecord(kPercussionMapMidiRefTag, id, 0, zero);
            }
        }
        // A packet whose Read failed stays current, so the loop condition alone would take it for
        // a good map. This also frees or lets go of the old packet, which must not be used
        // afterwards.
        if (ReadNextLibPacket(cursor) != 0)
            break;
    }
    MergeDuplicatePercussionMaps(1);
}

void LIBFILE::WriteInstrumentList()
{
    const STVLIST<uint16_t> instruments = RecordIds(kInstrumentPlayTag);
    for (int32_t i = 0; i < instruments.GetCount(); ++i) {
        const uint16_t id = instruments.GetItems()[i];
        // An instrument without a name cannot be chosen in another document.
        if (!OtherRecordExists(kInstrumentNameTag, id, 0))
            continue;
        OTLIB packet(kInstrumentPlayTag, id, nullptr);
        LoadOtherRecord(kInstrumentPlayTag, id, 0, packet.payload, nullptr);
        if (!Send(*this, packet))
            return;
    }
    // Names go in a second pass, after the play records, and include those of ids that have no
    // play record.
    const STVLIST<uint16_t> names = RecordIds(kInstrumentNameTag);
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        const uint16_t id = names.GetItems()[i];
        if (id == 0)
            continue;
        // The packet has no field for the incident, so the order of writing is the only record of
        // it: incidents 0, 1 and 2 become three packets in that order. The first gap ends the
        // name.
        for (int16_t incident = 0; OtherRecordExists(kInstrumentNameTag, id, incident); ++incident) {
            OTLIB packet(kInstrumentNameTag, id, nullptr);
            LoadOtherRecord(kInstrumentNameTag, id, incident, packet.payload, nullptr);
            if (!Send(*this, packet))
                return;
        }
    }
}

// Replaces the document's instruments by those at the cursor, then points the staves at one of
// them and drops percussion map references. With version 0 the existing play and name records
// stay, and the play packets are only read past.
void LIBFILE::ImportInstrumentList()
{
    if (version != 0) {
        DeleteAllOtherRecordsOfTag(kInstrumentPlayTag);
        DeleteAllOtherRecordsOfTag(kInstrumentNameTag);
        RemoveAllPercMapRefs();
    }
    DeleteAllOtherRecordsOfTag(kChannelTableTag);
    while (const auto* packet = dynamic_cast<const OTLIB*>(cursor.packet)) {
        const uint16_t type = packet->packetType;
        if (version == 0) {
            // A bare packet stream cannot say whose instruments these are.
            if (type != kInstrumentPlayTag)
                break;
        } else if (type == kInstrumentPlayTag || type == kInstrumentNameTag || type == kChannelTableTag) {
            CreateOtherRecord(type, packet->recordNumber, packet->payload);
        } else {
            break;
        }
        if (ReadNextLibPacket(cursor) != 0)
            break;
    }
    // Every staff with a channel plays through the first instrument by name.
    const int16_t channel = int16_t(FirstInstrumentByName() - 1);
    const STVLIST<uint16_t> staves = RecordIds(kStaffPlaySpecTag);
    for (int32_t i = 0; i < staves.GetCount(); ++i) {
        const int16_t staff = int16_t(staves.GetItems()[i]);
        SC_StaffPlaySpec spec;
        if (!spec.Load(staff))
            continue;
        for (int16_t selector = 0; selector < kStaffSelectorCount; ++selector) {
            if (spec.GetRouteId(selector) < 0)
                continue;
            // Route ids count from 0 and instrument ids from 1: instrument 3 gives route 2, and
            // the fallback instrument 1 gives route 0. Selectors with a negative route have no
            // channel and keep their play setting.
            spec.SetRouteId(selector, channel);
            spec.SetPlay(selector, true);
        }
        spec.Save(staff);
    }
    // An imported record still has the map number of the document it came from, while imported
    // maps receive new ids here, so the number could select an unrelated map. Records already at 0
    // are not saved again.
    const STVLIST<uint16_t> instruments = RecordIds(kInstrumentPlayTag);
    for (int32_t i = 0; i < instruments.GetCount(); ++i) {
        OUTPUTCHANNEL record;
        const int32_t id = instruments.GetItems()[i];
        if (LoadInstPlayRecord(&record, id) && record.percussionMap != 0) {
            record.percussionMap = 0;
            SaveInstPlayRecord(&record, id);
        }
    }
}
