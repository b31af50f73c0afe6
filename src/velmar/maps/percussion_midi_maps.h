// The percussion MIDI maps the program has loaded from its percussion
// library, and the references through which a document names them. A MIDI
// map says which MIDI key sounds each percussion note type. Percussion maps
// (other record 321, word 0) and staves reach a MIDI map through a reference
// id; reference 0 names the library's first map.
//
// Only what the typed percussion records need is kept here: the loaded maps
// as lists of (note type, key) pairs, the reference lookup of each document
// and the note type and key queries. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <unicode/unistr.h>

#include "velmar/maps/percussion_note_types.h"
#include "resources/resource_ids.h"

// Bits 12-15 of a note type count its copies.
constexpr uint16_t kPercussionNoteTypeCopyStep = 0x1000;
// The last code that still has a next copy.
constexpr uint16_t kPercussionLastCopiedNoteType = 0xEFFF;
// The MIDI key answer for "no key".
constexpr uint8_t kPercussionNoMidiKey = 255;
// Stored MIDI maps of the document, keyed by reference id.
constexpr uint16_t kPercussionMidiMapTag = 314;

// The default map's name.
constexpr int kDefaultPercussionMidiMapString = IDS_DEFAULT_PERCUSSION_MIDI_MAP;

struct PercussionMIDIMapItem {
    uint16_t code = 0;
    uint8_t key = 255;  // 255: a note type without a key
    icu::UnicodeString name;
};

// Which MIDI key plays which note type on one sound device, and what the
// device calls each key.
class PercussionMIDIMap {
public:
    std::string path;  // the map document's full path; empty for the default map
    icu::UnicodeString name;
    icu::UnicodeString displayName;
    std::vector<PercussionMIDIMapItem> items;
    uint16_t typeOfKey[128] = {};
    icu::UnicodeString keyName[128];

    // Keys 128-254 are ignored; the first item of a key wins its slot.
    void AddItem(const PercussionMIDIMapItem& item);
    // The key of the first item of exactly this code; 255 when none.
    uint8_t FindKeyOfType(uint16_t code) const;
    // With `follow`, a code without an item tries its id, then its base
    // types in turn (a looping chain is cut after 4096 steps).
    uint8_t KeyForType(uint16_t code, bool follow) const;
    bool GetItemName(uint16_t code, icu::UnicodeString& out) const;
    uint16_t TypeForKey(int32_t key) const;
    void ClearItems();

private:
    // The key of the first item of each code, by code, kept by AddItem and
    // ClearItems (the only writers of `items`' codes and keys): a map is
    // asked for the key of every type it shows. 0 for a code without an
    // item, key + 1 for keys 0-127, kNoKeyMark for an item without a key;
    // as long as the highest code with an item.
    static constexpr uint8_t kNoKeyMark = 129;
    std::vector<uint8_t> keyOfCode;
};

// Makes the list hold the default map alone: named by string 7511, an item
// per note type with a default key, in ascending id order.
void ResetPercussionMIDIMapLibrary(std::vector<PercussionMIDIMap>& list);
// The process's library; entry 0 is the default map after a reset.
std::vector<PercussionMIDIMap>& PercussionMIDIMapLibrary();

bool GetPercussionMIDIMapName(int32_t index, icu::UnicodeString& out);
bool GetPercussionMIDIMapDisplayName(int32_t index, icu::UnicodeString& out);
bool GetPercussionMIDIMapPath(int32_t index, std::string& out);
uint16_t LibraryTypeForKey(int32_t index, int32_t key);
uint8_t LibraryKeyForType(int32_t index, uint16_t code);
bool LibraryKeyName(int32_t index, int32_t key, icu::UnicodeString& out);
bool LibraryItemName(int32_t index, uint16_t code, icu::UnicodeString& out);
int32_t FindPercussionMIDIMapByName(const icu::UnicodeString& name);

// One line of a percussion MIDI map.
struct PercussionMidiKeyPair {
    uint16_t noteType = 0;
    uint8_t key = 0;
};

// Steps a note type to its next copy number (+4096); false, type untouched,
// above 0xEFFF or for null.
bool NextPercussionNoteTypeCopy(uint16_t* noteType);

// Adds a loaded map (count pairs, copied) with its name in the library; its
// index, or -1 for a bad list.
int32_t AddLoadedPercussionMidiMap(const PercussionMidiKeyPair* pairs, int32_t count, const char* name = nullptr);
// The index of the first loaded map of that name; -1 when none (or no name).
int32_t FindLoadedPercussionMidiMap(const char* name);
int32_t CountLoadedPercussionMidiMaps();
// Drops every loaded map and the reference index.
void ClearLoadedPercussionMidiMaps();

// A document's reference to a MIDI map (other record 314, cmper = reference
// id 1 and up): incident 0 holds the id of the map file's reference (kind 3,
// 0 for none) in word 0, the map's name follows as UTF-8 text from incident
// 1. Holders (instrument play records, percussion maps, expression
// definitions) keep the id; id 0 always names the library's default map.
struct PercMapRefData {
    uint16_t fileRefId = 0;
    icu::UnicodeString name;

    // False, the object unchanged, when the record is missing.
    bool Load(uint16_t id);
    // Writes the record (the name's incidents after the last one it needs
    // deleted) and rebuilds the index.
    void Save(uint16_t id) const;
    void GetName(icu::UnicodeString& out) const { out = name; }
    // A file reference for the map file at `path` (none for an empty path);
    // nothing when the map folder is missing.
    void SetFileFromPath(const std::string& path);
    // A new reference named after the library entry; its id, 0 when the entry
    // is not there or no id is free.
    static uint16_t CreateFromLibrary(int32_t libraryIndex);
    // The stored reference (or a new one under `id`) names the library entry.
    static void SetFromLibrary(uint16_t id, int32_t libraryIndex);
    // The same name and the same file: both file references open to equal
    // paths, or neither opens.
    bool Equals(const PercMapRefData& other) const;
    bool Differs(const PercMapRefData& other) const { return !Equals(other); }
};

// Steps to the next stored reference id above *id; false when none is left.
bool NextPercMapRefId(uint16_t* id);
// The first id from 1 that no reference uses.
uint16_t FindFreePercMapRefDataId();
// Deletes the reference, its file reference and its index entry.
void RemovePercMapRef(uint16_t id);
// Deletes every reference of the current part; answers false.
bool RemoveAllPercMapRefs();
// Builds the index of the current document and part afresh: 0 names the
// default map, every stored reference the first library entry of its name
// (and its file's path; the name alone when the file cannot be opened). A
// reference that matches nothing gets no entry. The index is also rebuilt on
// its own when another document or part has become current.
void RebuildPercMapRefIndex();
// Marks the index for a rebuild at its next use (a document has been opened
// or made current, or its records restored).
void InvalidatePercMapRefIndex();
// The index of the loaded map the reference names in the current document;
// -1 when none. Reference 0 names map 0 when any map is loaded.
int32_t GetPercMapRefLibraryIndex(uint16_t reference);
bool HasPercMapRefLibraryIndex(uint16_t reference);
inline int32_t GetPercussionMapId(uint16_t reference)
{
    return GetPercMapRefLibraryIndex(reference);
}
// The note type the referenced map gives a key; 0 when the reference has
// no library index.
uint16_t LibraryTypeForKeyOfRef(int32_t reference, int32_t key);
// The key the referenced map (the default map for a reference without an
// index) gives a note type, base types followed; 0 for a negative
// reference or an invalid index.
uint8_t LibraryKeyForTypeOfRef(int32_t reference, uint16_t code);
// Lets the reference (0: a new one) name the library map at `mapIndex` in the
// current document, stored as its record; the reference id. The default map
// (index 0) needs no record: the reference is removed and 0 answered (an
// indexed reference keeps naming the default map). An index that names no
// map changes nothing and answers 0.
uint16_t AssignPercussionMap(uint16_t reference, int32_t mapIndex);

// The MIDI key the map selected by the playback value gives the note type,
// else the key of its base type (code AND 0xFFF); 255 when none. The loaded
// map at index `playbackValue` is the one selected; `secondValue` is kept
// for the selection by instrument and not read yet.
uint8_t GetPercussionMidiKey(int32_t playbackValue, int32_t secondValue, uint16_t noteType);
// The first note type the loaded map at `mapIndex` gives the key; 0 when
// there is no such map or key.
inline uint16_t GetPercussionNoteTypeForKey(int32_t mapIndex, uint8_t key)
{
    return LibraryTypeForKey(mapIndex, key);
}
// The same for the map a reference names.
inline uint16_t GetLibraryNoteTypeForKey(uint16_t reference, uint8_t key)
{
    return LibraryTypeForKeyOfRef(reference, key);
}

// The reference and library index of the percussion MIDI map of the
// instrument that plays a layer (0-3) of a staff; false when no instrument
// plays it. The index is -1 when the reference has none.
bool GetLayerPercussionMap(int16_t staff, int16_t layer, uint16_t* reference, int32_t* libraryIndex);
// True when the instruments playing layers 1 to 4 of the staff all have the
// same library index; `out` (when given) gets the first layer's.
bool InstrumentLayersShareOneMap(int16_t staff, int32_t* out);
