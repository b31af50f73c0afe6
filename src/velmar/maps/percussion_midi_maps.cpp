/*
 * Holds the loaded percussion MIDI maps and ties the document's stored references to them. The
 * library is a list in which index 0 serves as the default map; a PercMapRefData record names a
 * map by name and file. RebuildPercMapRefIndex matches the records with the library and remembers
 * the result for one document and part. Lookups by reference go through that index, which is
 * rebuilt when another document or part is current, and lookups by library index go straight to
 * the list.
 */
#include "velmar/maps/percussion_midi_maps.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/docfile/graphic_file_open.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/velmarfile.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/util/platform_services_wide.h"

namespace {

struct MidiMapState {
    std::vector<PercussionMIDIMap> library;
    // Reference id -> library index, for the document and part it was built
    // from; rebuilt from the records when another one is current.
    std::map<uint16_t, int32_t> index;
    DocumentIdentity indexedDocument{-1, 0};
    int16_t indexedPart = -1;
};

MidiMapState& MidiMapsState()
{
    // Allocated once and never destroyed, so code that runs during program exit can still use it.
    static MidiMapState* state = new MidiMapState;
    return *state;
}

// The pointer is good only until the library list changes, since growing a vector may move its
// elements.
const PercussionMIDIMap* MapAt(int32_t index)
{
    MidiMapState& state = MidiMapsState();
    if (index < 0 || index >= int32_t(state.library.size()))
        return nullptr;
    return &state.library[size_t(index)];
}

}  // namespace

void PercussionMIDIMap::AddItem(const PercussionMIDIMapItem& item)
{
    // Keys are 0 to 127, or 255 for a type without a key; an item with another key is dropped.
    if (item.key >= 128 && item.key != 255)
        return;
    items.push_back(item);
    if (keyOfCode.size() <= item.code)
        keyOfCode.resize(size_t(item.code) + 1, 0);
    // The table stores the key plus 1, so that 0 can mean a code not seen yet: key 38 is stored as
    // 39. The first item of a code wins, even when it has no key.
    if (keyOfCode[item.code] == 0)
        keyOfCode[item.code] = item.key < 128 ? uint8_t(item.key + 1) : kNoKeyMark;
    // The first item with a code other than 0 keeps the key, as 0 marks a free slot.
    if (item.key < 128 && typeOfKey[item.key] == 0)
        typeOfKey[item.key] = item.code;
}

uint8_t PercussionMIDIMap::FindKeyOfType(uint16_t code) const
{
    const uint8_t mark = code < keyOfCode.size() ? keyOfCode[code] : 0;
    // An unknown code and a code listed without a key both answer 255.
    return mark == 0 || mark == kNoKeyMark ? 255 : uint8_t(mark - 1);
}

// Looks for the code itself, then for its base type, then along the chain of base types. Without
// `follow` only the first step is made.
uint8_t PercussionMIDIMap::KeyForType(uint16_t code, bool follow) const
{
    uint8_t key = FindKeyOfType(code);
    if (!follow || key != 255)
        return key;
    // The mask removes the copy number: with a mask of 4095, code 4134 becomes 38.
    const uint16_t id = uint16_t(code & PercussionNoteTypeMax);
    if (id != code) {
        key = FindKeyOfType(id);
        if (key != 255)
            return key;
    }
    // The file may give base types that loop. The walk stops when it comes
    // back to a type it has asked about (a mark left at steps 1, 2, 4, 8 ...
    // is met again within twice the chain's length), and after a bound in
    // any case: a loop would otherwise cost the whole bound on every
    // question, and a map asks once per type.
    uint16_t t = id;
    uint16_t mark = id;
    int32_t sinceMark = 0;
    int32_t nextMark = 1;
    for (int32_t step = 0; step < kPercussionBaseChainLimit; ++step) {
        // A type that is its own base ends the chain.
        const uint16_t base = GetPercNoteTypeData(t).baseType;
        if (base == t || base == mark)
            break;
        t = base;
        key = FindKeyOfType(t);
        if (key != 255)
            return key;
        // The distance between marks doubles, so marks fall after 1, 3, 7 and 15 moves. In a chain
        // A, B, C, B the mark is on B after one move, and the walk stops when C leads back to it.
        if (++sinceMark == nextMark) {
            mark = t;
            sinceMark = 0;
            nextMark *= 2;
        }
    }
    return 255;
}

bool PercussionMIDIMap::GetItemName(uint16_t code, icu::UnicodeString& out) const
{
    for (const PercussionMIDIMapItem& item : items) {
        // The first item of the code gives the name, just as it gives the key.
        if (item.code == code) {
            out = item.name;
            return true;
        }
    }
    return false;
}

uint16_t PercussionMIDIMap::TypeForKey(int32_t key) const
{
    return key >= 0 && key < 128 ? typeOfKey[key] : 0;
}

void PercussionMIDIMap::ClearItems()
{
    items.clear();
    keyOfCode.clear();
    for (uint16_t& type : typeOfKey)
        type = 0;
}

// Refills the list with the default map alone, which therefore has index 0. The reference index is
// not touched here.
void ResetPercussionMIDIMapLibrary(std::vector<PercussionMIDIMap>& list)
{
    list.clear();
    list.emplace_back();
    PercussionMIDIMap& map = list.back();
    LoadResStringW(kDefaultPercussionMidiMapString, map.name);
    map.displayName = map.name;
    const int32_t count = CountPercNoteTypes();
    // Types are added in rising order, so when several have the same default key, the key plays
    // the lowest of them other than 0.
    for (int32_t id = 0; id < count; ++id) {
        const uint8_t key = GetPercNoteTypeData(id).defaultKey;
        if (key == 255)
            continue;
        PercussionMIDIMapItem item;
        item.code = uint16_t(id);
        item.key = key;
        map.AddItem(item);
    }
}

std::vector<PercussionMIDIMap>& PercussionMIDIMapLibrary()
{
    return MidiMapsState().library;
}

bool GetPercussionMIDIMapName(int32_t index, icu::UnicodeString& out)
{
    const PercussionMIDIMap* map = MapAt(index);
    if (map)
        out = map->name;
    return map != nullptr;
}

bool GetPercussionMIDIMapDisplayName(int32_t index, icu::UnicodeString& out)
{
    const PercussionMIDIMap* map = MapAt(index);
    if (map)
        out = map->displayName;
    return map != nullptr;
}

bool GetPercussionMIDIMapPath(int32_t index, std::string& out)
{
    const PercussionMIDIMap* map = MapAt(index);
    if (map)
        out = map->path;
    return map != nullptr;
}

uint16_t LibraryTypeForKey(int32_t index, int32_t key)
{
    const PercussionMIDIMap* map = MapAt(index);
    return map ? map->TypeForKey(key) : 0;
}

uint8_t LibraryKeyForType(int32_t index, uint16_t code)
{
    const PercussionMIDIMap* map = MapAt(index);
    return map ? map->KeyForType(code, true) : 255;
}

bool LibraryKeyName(int32_t index, int32_t key, icu::UnicodeString& out)
{
    const PercussionMIDIMap* map = MapAt(index);
    if (!map || key < 0 || key >= 128)
        return false;
    out = map->keyName[key];
    // A key without a name answers false, though `out` has been overwritten by then.
    return !out.isEmpty();
}

bool LibraryItemName(int32_t index, uint16_t code, icu::UnicodeString& out)
{
    const PercussionMIDIMap* map = MapAt(index);
    return map && map->GetItemName(code, out);
}

int32_t FindPercussionMIDIMapByName(const icu::UnicodeString& name)
{
    const std::vector<PercussionMIDIMap>& library = MidiMapsState().library;
    for (size_t i = 0; i < library.size(); ++i)
        if (library[i].name == name)
            return int32_t(i);
    return -1;
}

bool NextPercussionNoteTypeCopy(uint16_t* noteType)
{
    return noteType && PercussionNoteType::NextVariant(*noteType);
}

int32_t AddLoadedPercussionMidiMap(const PercussionMidiKeyPair* pairs, int32_t count, const char* name)
{
    // A null list is accepted only with a count of 0, which adds a map without items.
    if (count < 0 || (count > 0 && !pairs))
        return -1;
    PercussionMIDIMap map;
    map.name = icu::UnicodeString::fromUTF8(name ? name : "");
    map.displayName = map.name;
    for (int32_t i = 0; i < count; ++i) {
        PercussionMIDIMapItem item;
        item.code = pairs[i].noteType;
        item.key = pairs[i].key;
        map.AddItem(item);
    }
    // Appending keeps the indices of the maps already loaded, so stored indices stay right.
    MidiMapsState().library.push_back(std::move(map));
    return int32_t(MidiMapsState().library.size()) - 1;
}

int32_t FindLoadedPercussionMidiMap(const char* name)
{
    if (!name || !name[0])
        return -1;
    return FindPercussionMIDIMapByName(icu::UnicodeString::fromUTF8(name));
}

int32_t CountLoadedPercussionMidiMaps()
{
    return int32_t(MidiMapsState().library.size());
}

void ClearLoadedPercussionMidiMaps()
{
    MidiMapState& state = MidiMapsState();
    // The index holds positions in the library, so the two are cleared together; the reset
    // identity makes the next lookup rebuild it.
    state.library.clear();
    state.index.clear();
    state.indexedDocument = DocumentIdentity{-1, 0};
    state.indexedPart = -1;
}

namespace {

// The index as the current document and part need it.
std::map<uint16_t, int32_t>& CurrentPercMapRefIndex()
{
    MidiMapState& state = MidiMapsState();
    // The same reference id can mean different maps in two documents, so both the document and the
    // part must match. The rebuild itself must not call this function.
    if (state.indexedDocument != CurrentDocumentIdentity() || state.indexedPart != CurrentPartID)
        RebuildPercMapRefIndex();
    return state.index;
}

// The path of a kind-3 file reference; false when it cannot be opened (the
// map folder is missing or the reference is gone).
bool OpenMapFileReferencePath(uint16_t fileRefId, std::string& path)
{
    XFile* file = OpenPercussionMapFile(int16_t(fileRefId));
    if (!file)
        return false;
    // The file object belongs to this function and is deleted once its path has been copied.
    char buffer[kFileRefPathBuffer] = {};
    file->GetPath(buffer, int32_t(sizeof buffer), false, false);
    delete file;
    path = buffer;
    return true;
}

std::string Utf8Of(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

// Incident 0 holds the file reference in word 0, and the name's bytes start at incident 1. When
// incident 0 is missing, the fields keep their values.
bool PercMapRefData::Load(uint16_t id)
{
    int16_t words[6] = {};
    if (!LoadOtherRecord(kPercussionMidiMapTag, id, 0, words, nullptr))
        return false;
    fileRefId = uint16_t(words[0]);
    // The call without a buffer only asks for the length; the second call passes one more for the
    // terminator, for which std::string has room.
    const uint32_t length = LoadOtherString(kPercussionMidiMapTag, id, 1, nullptr, 0, nullptr);
    std::string text(length, '\0');
    if (length > 0)
        LoadOtherString(kPercussionMidiMapTag, id, 1, text.data(), length + 1, nullptr);
    name = icu::UnicodeString::fromUTF8(text);
    return true;
}

void PercMapRefData::Save(uint16_t id) const
{
    const int16_t words[6] = {int16_t(fileRefId), 0, 0, 0, 0, 0};
    SaveOtherRecord(kPercussionMidiMapTag, id, 0, words);
    const std::string text = Utf8Of(name);
    // Deletion starts at incident 1, because incident 0 has just been written with the file
    // reference.
    if (text.empty())
        DeleteOtherRecords(kPercussionMidiMapTag, id, 1, kIncidentAfterLast);
    else
        SaveOtherString(kPercussionMidiMapTag, id, 1, text.c_str());
    // A changed name or file can match another library map, so the index is built anew.
    RebuildPercMapRefIndex();
}

void PercMapRefData::SetFileFromPath(const std::string& path)
{
    if (path.empty()) {
        fileRefId = 0;
        return;
    }
    const VELMARFILE spec(path.c_str());
    // -1 stands for no existing reference. When no file object comes back, fileRefId stays as it
    // was.
    XFile* file = NewPercussionMapReference(spec, fileRefId != 0 ? int16_t(fileRefId) : int16_t(-1));
    if (!file)
        return;
    file->SaveReference(fileRefId != 0, true);
    fileRefId = uint16_t(file->refNumber);
    delete file;
}

uint16_t PercMapRefData::CreateFromLibrary(int32_t libraryIndex)
{
    std::string path;
    icu::UnicodeString mapName;
    // The library index is checked before an id is looked up, so a bad index writes nothing.
    if (!GetPercussionMIDIMapName(libraryIndex, mapName) || !GetPercussionMIDIMapPath(libraryIndex, path))
        return 0;
    const uint16_t id = FindFreePercMapRefDataId();
    if (id == 0)
        return 0;
    PercMapRefData reference;
    reference.name = mapName;
    reference.SetFileFromPath(path);
    reference.Save(id);
    return id;
}

void PercMapRefData::SetFromLibrary(uint16_t id, int32_t libraryIndex)
{
    std::string path;
    icu::UnicodeString mapName;
    if (!GetPercussionMIDIMapName(libraryIndex, mapName) || !GetPercussionMIDIMapPath(libraryIndex, path))
        return;
    PercMapRefData reference;
    // Loaded first so that SetFileFromPath works with the file reference the record already has.
    reference.Load(id);
    reference.name = mapName;
    reference.SetFileFromPath(path);
    reference.Save(id);
}

// Compares the paths behind the file references, not their numbers. When neither file opens, equal
// names are enough; when only one opens, the references differ.
bool PercMapRefData::Equals(const PercMapRefData& other) const
{
    if (this == &other)
        return true;
    if (name != other.name)
        return false;
    std::string mine;
    std::string theirs;
    const bool mineOpens = OpenMapFileReferencePath(fileRefId, mine);
    const bool theirsOpen = OpenMapFileReferencePath(other.fileRefId, theirs);
    if (!mineOpens || !theirsOpen)
        return mineOpens == theirsOpen;
    return mine == theirs;
}

bool NextPercMapRefId(uint16_t* id)
{
    // After 65535 the next start would wrap to 0 and begin the walk again.
    if (!id || *id == 0xFFFF)
        return false;
    STVLIST<uint16_t> cmpers;
    if (!CollectOtherCmpers(kPercussionMidiMapTag, uint16_t(*id + 1), 0xFFFF, cmpers) || cmpers.GetCount() == 0)
        return false;
    *id = cmpers.GetItems()[0];
    return true;
}

uint16_t FindFreePercMapRefDataId()
{
    // The first id from 1 that is free, gaps included.
    return FindFreeOtherCmper(kPercussionMidiMapTag, 1, 0xFFFF, true);
}

void RemovePercMapRef(uint16_t id)
{
    if (id == 0)
        return;
    PercMapRefData reference;
    // The record is read before its deletion, since it alone tells which file reference belongs to
    // it.
    if (reference.Load(id) && reference.fileRefId != 0)
        DeleteFileReference(kFileRefPercussionMap, int16_t(reference.fileRefId));
    DeleteOtherRecords(kPercussionMidiMapTag, id, 0, kIncidentAfterLast);
    MidiMapState& state = MidiMapsState();
    // If the index was built for another document or part, the same id there may be a different
    // reference and must stay.
    if (state.indexedDocument == CurrentDocumentIdentity() && state.indexedPart == CurrentPartID)
        state.index.erase(id);
}

bool RemoveAllPercMapRefs()
{
    uint16_t id = 0;
    while (NextPercMapRefId(&id)) {
        RemovePercMapRef(id);
        // The reference just found is gone, so the search starts over and finds the lowest one
        // left.
        id = 0;
    }
    return false;
}

void RebuildPercMapRefIndex()
{
    MidiMapState& state = MidiMapsState();
    state.index.clear();
    // Reference 0 means the default map, so it needs no record.
    state.index[0] = 0;
    // The identity is set before the early returns, so a document without references is not
    // searched again on each lookup.
    state.indexedDocument = CurrentDocumentIdentity();
    state.indexedPart = CurrentPartID;
    if (CurrentDocumentNumber <= 0)
        return;
    STVLIST<uint16_t> ids;
    if (!CollectOtherCmpers(kPercussionMidiMapTag, 1, 0xFFFF, ids))
        return;
    for (int32_t n = 0; n < ids.GetCount(); ++n) {
        const uint16_t id = ids.GetItems()[n];
        PercMapRefData reference;
        if (!reference.Load(id))
            continue;
        std::string filePath;
        const bool fileOpens = reference.fileRefId != 0 && OpenMapFileReferencePath(reference.fileRefId, filePath);
        for (size_t i = 0; i < state.library.size(); ++i) {
            const PercussionMIDIMap& map = state.library[i];
            if (map.name != reference.name)
                continue;
            // A reference without a file matches only a map without a path. One whose file does
            // not open matches by name alone, and one that opens must have the same path too. The
            // first match in library order wins; without a match the id gets no entry.
            const bool matches = reference.fileRefId == 0 ? map.path.empty() : !fileOpens || filePath == map.path;
            if (matches) {
                state.index[id] = int32_t(i);
                break;
            }
        }
    }
}

// The entries stay until the next lookup, which sees a foreign document identity and rebuilds
// them.
void InvalidatePercMapRefIndex()
{
    MidiMapsState().indexedDocument = DocumentIdentity{-1, 0};
}

int32_t GetPercMapRefLibraryIndex(uint16_t reference)
{
    if (MidiMapsState().library.empty())
        return -1;
    const std::map<uint16_t, int32_t>& index = CurrentPercMapRefIndex();
    const auto found = index.find(reference);
    // The entry is checked against the library again, because callers can change the list after
    // the index was built.
    if (found == index.end() || !MapAt(found->second))
        return -1;
    return found->second;
}

bool HasPercMapRefLibraryIndex(uint16_t reference)
{
    return GetPercMapRefLibraryIndex(reference) != -1;
}

uint16_t LibraryTypeForKeyOfRef(int32_t reference, int32_t key)
{
    if (reference < 0 || reference > 0xFFFF)
        return 0;
    // An unresolved reference gives index -1 and so type 0; there is no fallback to the default
    // map.
    return LibraryTypeForKey(GetPercMapRefLibraryIndex(uint16_t(reference)), key);
}

uint8_t LibraryKeyForTypeOfRef(int32_t reference, uint16_t code)
{
    if (reference < 0 || reference > 0xFFFF)
        return 0;
    int32_t index = GetPercMapRefLibraryIndex(uint16_t(reference));
    // A reference that matches no loaded map is played through the default map instead.
    if (index == -1)
        index = 0;
    const PercussionMIDIMap* map = MapAt(index);
    return map ? map->KeyForType(code, true) : 0;
}

uint16_t AssignPercussionMap(uint16_t reference, int32_t mapIndex)
{
    // Asked before the removal below, which erases the entry.
    const bool had = CurrentPercMapRefIndex().count(reference) != 0;
    if (!MapAt(mapIndex))
        return 0;
    if (mapIndex == 0) {
        RemovePercMapRef(reference);
        // The id resolves to the default map until the next rebuild, although its record is gone.
        if (had)
            CurrentPercMapRefIndex()[reference] = 0;
        return 0;
    }
    if (reference == 0)
        reference = PercMapRefData::CreateFromLibrary(mapIndex);
    else
        PercMapRefData::SetFromLibrary(reference, mapIndex);
    if (reference == 0)
        return 0;
    // Set after the save, whose rebuild takes the first matching map; that may be another one of
    // the same name.
    CurrentPercMapRefIndex()[reference] = mapIndex;
    return reference;
}

uint8_t GetPercussionMidiKey(int32_t playbackValue, int32_t secondValue, uint16_t noteType)
{
    (void)secondValue;
    // Type 0 means no note type, so the library is not asked, even though a map may list an item
    // with code 0.
    if (noteType == 0)
        return kPercussionNoMidiKey;
    return LibraryKeyForType(playbackValue, noteType);
}

// Goes from the staff's play specs to the layer's route and on to its output channel record. On
// false neither output is written; on true the library index can still be -1.
bool GetLayerPercussionMap(int16_t staff, int16_t layer, uint16_t* reference, int32_t* libraryIndex)
{
    SC_StaffPlaySpec spec;
    if (layer < 0 || layer > 3 || !spec.Load(staff))
        return false;
    const int16_t route = spec.GetRouteId(int16_t(kStaffSelectorLayer1 + layer));
    OUTPUTCHANNEL record;
    // Routes count from 0 and the records from 1, so route 0 reads record 1.
    if (route < 0 || !LoadInstPlayRecord(&record, int32_t(route) + 1))
        return false;
    if (reference)
        *reference = record.percussionMap;
    if (libraryIndex)
        *libraryIndex = GetPercMapRefLibraryIndex(record.percussionMap);
    return true;
}

bool InstrumentLayersShareOneMap(int16_t staff, int32_t* out)
{
    int32_t first = -1;
    for (int16_t layer = 0; layer < 4; ++layer) {
        int32_t index = -1;
        // A layer that cannot be read counts as -1, so four such layers share one map and `out`
        // receives -1.
        if (!GetLayerPercussionMap(staff, layer, nullptr, &index))
            index = -1;
        if (layer == 0)
            first = index;
        else if (index != first)
            return false;
    }
    if (out)
        *out = first;
    return true;
}
