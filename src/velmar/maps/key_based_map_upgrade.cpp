/*
 * Moves a document's percussion from old key-based maps to new note-type maps. The settings of
 * staves and staff styles are converted first, and each conversion records in shared lists which
 * new map it made and what each key became. Those lists then drive the change of the notes in
 * every part, and only afterwards are the old maps deleted and the remaining ones tidied. The
 * lists stay readable through the two accessors until the next upgrade that finds old data clears
 * them.
 */
#include "velmar/maps/key_based_map_upgrade.h"

#include <cstdio>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/maps/note_type_converter.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_transpose_info.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/old_percussion_note_def.h"
#include "velmar/maps/percussion_maps.h"

namespace {

struct UpgradeLists {
    std::map<uint16_t, std::vector<uint16_t>> oldToNew;
    std::map<uint16_t, std::vector<PercussionMIDIMapItem>> newInputMaps;
};

UpgradeLists& Lists()
{
    static UpgradeLists lists;
    return lists;
}

constexpr int32_t kNameLength = kPercussionMapNameSize - 1;

// Words 3-5 of an instrument play record: where newer documents keep the
// percussion MIDI map reference.
void ClearInstrumentMapWords()
{
    for (int32_t number = 1; number <= kInstPlayRecordCount; ++number) {
        OUTPUTCHANNEL record;
        if (!LoadInstPlayRecord(&record, number))
            continue;
        record.percussionMap = 0;
        record.reserved1 = 0;
        record.reserved2 = 0;
        SaveInstPlayRecord(&record, number);
    }
}

// The first map made from an old one keeps its name and later ones get a number: the second copy
// of "Kit" becomes "Kit-2". A map whose old name is empty gets a default name instead.
void NameNewMap(uint16_t oldId, uint16_t newId, size_t copies, char* name)
{
    LoadPercussionMapName(oldId, name);
    if (name[0] == 0) {
        MakeDefaultPercussionMapName(newId, name, kNameLength);
        return;
    }
    if (copies <= 1)
        return;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%zu", copies);
    // kNameLength leaves room for the terminator, so a suffix that would not fit is dropped whole
    // and the name stays as it was.
    if (std::strlen(name) + std::strlen(suffix) <= size_t(kNameLength))
        std::strcat(name, suffix);
}

}  // namespace

const std::map<uint16_t, std::vector<uint16_t>>& OldToNewCmper()
{
    return Lists().oldToNew;
}

const std::map<uint16_t, std::vector<PercussionMIDIMapItem>>& NewLibInputMIDIMap()
{
    return Lists().newInputMaps;
}

bool HasKeyBasedPercussionData()
{
    DetailRecKey key;
    if (NextOldPercussionNoteDef(key))
        return true;
    for (const bool styleKind : {false, true}) {
        uint16_t id = 0;
        // The id starts at 0 and is advanced by each call; one record with a second incident is
        // enough to answer true.
        while (NextDrumStaffRec(styleKind, &id))
            if (CountOtherIncidents(DrumStaffRecTag(styleKind), id) > 1)
                return true;
    }
    return false;
}

// Every check that can fail comes before the first save, so a false result leaves the stored
// setting as it was and the caller decides what to do with it.
bool ConvertOldPercussionSetting(uint16_t tag, uint16_t id)
{
    OldDrumStaffRec setting;
    if (!LoadOldDrumStaffData(tag, id, &setting))
        return false;
    const uint16_t oldId = setting.percMap;
    STVLIST<uint8_t> keys;
    if (oldId == 0 || !GetOldPlayMapKeys(setting, keys))
        return false;
    const uint16_t newId = FindFreePercussionMapId();
    if (newId == 0)
        return false;

    DrumStaffRec shrunk;
    shrunk.whichDrumLib = newId;
    SaveDrumStaffData12(tag, id, &shrunk);
    std::vector<uint16_t>& made = Lists().oldToNew[oldId];
    // Added before the naming below, so that the count passed on includes this map: 1 for the
    // first copy, 2 for the second.
    made.push_back(newId);

    char name[kPercussionMapNameSize] = {};
    NameNewMap(oldId, newId, made.size(), name);
    PercussionMap map;
    map.mapId = newId;
    map.SetName(name);
    std::vector<PercussionMIDIMapItem>& items = Lists().newInputMaps[newId];
    for (int32_t i = 0; i < keys.GetCount(); ++i) {
        const uint8_t key = keys.GetItems()[i];
        OldPercussionNoteDef entry;
        LoadOldPercussionNoteDef(oldId, key, 0, &entry);
        PercussionMIDIMapItem item;
        // The note type the key received is kept beside the key, since the later pass over the
        // notes needs this pair to translate them.
        item.code = map.AddNoteForOldKey(key, entry);
        item.key = key;
        items.push_back(item);
    }
    map.Save(newId);
    const OTHERBLOCK noLink{};
    SaveOtherRecord(kPercussionMapMidiRefTag, newId, 0, &noLink);
    return true;
}

void UpgradeKeyBasedPercussionMaps()
{
    if (!HasKeyBasedPercussionData())
        return;
    Lists().oldToNew.clear();
    Lists().newInputMaps.clear();
    ClearInstrumentMapWords();
    // Taken before any conversion, as the border between old and new maps: ids below it are
    // treated as old further down. With 0, no free id, both the style reset and the deletion by id
    // are skipped.
    const uint16_t firstNew = FindFreePercussionMapId();

    for (int16_t staff : StavesWithSlots(kScoreIUList)) {
        // Staves without percussion style are not touched. A percussion staff that cannot be
        // converted loses its setting record.
        if (StaffSpec(staff).IsPercussionStyle() && !ConvertOldPercussionSetting(kStaffPercussionTag, uint16_t(staff)))
            DeleteDrumStaffRec(false, uint16_t(staff));
    }
    uint16_t style = 0;
    while (NextStaffStyleId(&style)) {
        const StaffStyleRecord definition(style);
        if (!(definition.record.flagsA & kStaffFlagPercussion))
            continue;
        // Only styles with this flag are converted, or lose their record when that fails; for the
        // others just a reference to an old map is cleared.
        if (definition.styleFlags & kStyleFlagsLoaded) {
            if (!ConvertOldPercussionSetting(kStylePercussionTag, style))
                DeleteDrumStaffRec(true, style);
        } else if (firstNew != 0 && GetDrumStaffMap(true, style) < firstNew) {
            // Its old map goes with the others below: the style must not
            // go on naming the id a later map may take.
            DrumStaffRec setting(true, style);
            // Saving only when the record exists keeps this step from creating a setting for a
            // style that had none.
            if (DrumStaffRecExists(true, style)) {
                setting.whichDrumLib = 0;
                setting.Save(true, style);
            }
        }
    }
    // Must wait until all settings are converted, because several may name the same old map and
    // each conversion reads its entries again.
    PurgeOldPercussionNoteDefs();
    ShrinkDrumStaffRecords();

    // The loop below switches the current part, so the one in use is remembered here and restored
    // after it.
    const int16_t kept = int16_t(CurrentPartID);
    int16_t part = 0;
    do {
        SetCurrentPartID(part, false);
        ForEachPercussionSegment([](int16_t staff, const MeasRange& segment, uint16_t mapId) {
            // Segments whose map was not made in this run have no key list, and their notes stay
            // unchanged.
            const auto found = Lists().newInputMaps.find(mapId);
            if (found == Lists().newInputMaps.end())
                return;
            PercussionTransposeInfo mapping;
            for (const PercussionMIDIMapItem& item : found->second)
                AddPercussionTransposeMapping(mapping, item.key, 0, kPercussionNoKey, item.code);
            // Maps have been created and the part may have switched since the cache was filled, so
            // it is emptied before the notes are changed.
            ResetPercussionMapCache();
            ApplyPercussionTranspose(SegmentRegion(staff, segment), mapping);
        });
    } while (GetNextPartID(part));
    SetCurrentPartID(kept, false);
    ResetPercussionMapCache();

    // Runs after the notes have been moved to the new maps. If the first new id was 5, maps 1 to 4
    // are deleted.
    for (uint16_t id = 1; firstNew != 0 && id < firstNew; ++id)
        DeletePercussionMap(id);
    PurgeOldPercussionDetails1039();
    DeleteEmptyPercussionMaps();
    MergeDuplicatePercussionMaps(1);
}
