#include "velmar/maps/percussion_midi_maps.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"

namespace {

struct MidiMapState {
    std::vector<std::vector<PercussionMidiKeyPair>> maps;
    std::vector<std::string> names;  // one per map, empty when it has none
    // (document, reference) -> loaded map index.
    std::map<std::pair<int16_t, uint16_t>, int32_t> references;
    int16_t indexedDocument = -1;
};

MidiMapState& MidiMapsState()
{
    static MidiMapState* state = new MidiMapState;
    return *state;
}

const std::vector<PercussionMidiKeyPair>* MapAt(int32_t index)
{
    MidiMapState& state = MidiMapsState();
    if (index < 0 || index >= int32_t(state.maps.size()))
        return nullptr;
    return &state.maps[size_t(index)];
}

bool FindKey(const std::vector<PercussionMidiKeyPair>& map, uint16_t noteType, uint8_t* key)
{
    for (const PercussionMidiKeyPair& pair : map) {
        if (pair.noteType == noteType) {
            *key = pair.key;
            return true;
        }
    }
    return false;
}

}  // namespace

bool NextPercussionNoteTypeCopy(uint16_t* noteType)
{
    if (!noteType || *noteType > kPercussionLastCopiedNoteType)
        return false;
    *noteType = uint16_t(*noteType + kPercussionNoteTypeCopyStep);
    return true;
}

int32_t AddLoadedPercussionMidiMap(const PercussionMidiKeyPair* pairs, int32_t count, const char* name)
{
    if (count < 0 || (count > 0 && !pairs))
        return -1;
    MidiMapsState().maps.emplace_back(pairs, pairs + count);
    MidiMapsState().names.emplace_back(name ? name : "");
    return int32_t(MidiMapsState().maps.size()) - 1;
}

int32_t FindLoadedPercussionMidiMap(const char* name)
{
    const MidiMapState& state = MidiMapsState();
    if (!name || !name[0])
        return -1;
    for (size_t index = 0; index < state.names.size(); ++index)
        if (state.names[index] == name)
            return int32_t(index);
    return -1;
}

int32_t CountLoadedPercussionMidiMaps()
{
    return int32_t(MidiMapsState().maps.size());
}

void ClearLoadedPercussionMidiMaps()
{
    MidiMapState& state = MidiMapsState();
    state.maps.clear();
    state.names.clear();
    state.references.clear();
    state.indexedDocument = -1;
}

void RebuildPercussionMapIndex()
{
    MidiMapState& state = MidiMapsState();
    state.indexedDocument = CurrentDocumentNumber;
}

int32_t GetPercussionMapId(uint16_t reference)
{
    MidiMapState& state = MidiMapsState();
    if (reference == 0)
        return state.maps.empty() ? -1 : 0;
    const auto found = state.references.find({CurrentDocumentNumber, reference});
    if (found == state.references.end() || !MapAt(found->second))
        return -1;
    return found->second;
}

uint16_t AssignPercussionMap(uint16_t reference, int32_t mapIndex)
{
    MidiMapState& state = MidiMapsState();
    if (!MapAt(mapIndex))
        return 0;
    if (reference == 0) {
        // A new reference: one above every reference of this document.
        uint16_t highest = 0;
        for (const auto& [key, index] : state.references) {
            (void)index;
            if (key.first == CurrentDocumentNumber && key.second > highest)
                highest = key.second;
        }
        if (highest == 0xFFFF)
            return 0;
        reference = uint16_t(highest + 1);
    }
    state.references[{CurrentDocumentNumber, reference}] = mapIndex;
    return reference;
}

void RemovePercussionMap(uint16_t reference)
{
    if (reference == 0)
        return;
    DeleteOtherRecords(kPercussionMidiMapTag, reference, 0, kIncidentAfterLast);
    MidiMapsState().references.erase({CurrentDocumentNumber, reference});
}

uint8_t GetPercussionMidiKey(int32_t playbackValue, int32_t secondValue, uint16_t noteType)
{
    (void)secondValue;
    const std::vector<PercussionMidiKeyPair>* map = MapAt(playbackValue);
    if (!map || noteType == 0)
        return kPercussionNoMidiKey;
    uint8_t key = kPercussionNoMidiKey;
    if (FindKey(*map, noteType, &key))
        return key;
    const uint16_t base = uint16_t(noteType & PercussionNoteTypeMax);
    if (base != noteType && FindKey(*map, base, &key))
        return key;
    return kPercussionNoMidiKey;
}

uint16_t GetPercussionNoteTypeForKey(int32_t mapIndex, uint8_t key)
{
    const std::vector<PercussionMidiKeyPair>* map = MapAt(mapIndex);
    if (!map)
        return 0;
    for (const PercussionMidiKeyPair& pair : *map) {
        if (pair.key == key)
            return pair.noteType;
    }
    return 0;
}

uint16_t GetLibraryNoteTypeForKey(uint16_t reference, uint8_t key)
{
    return GetPercussionNoteTypeForKey(GetPercussionMapId(reference), key);
}
