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

// The largest base note type (12 bits); bits 12-15 of a note type count its
// copies.
constexpr uint16_t PercussionNoteTypeMax = 4095;
constexpr uint16_t kPercussionNoteTypeCopyStep = 0x1000;
// The last code that still has a next copy.
constexpr uint16_t kPercussionLastCopiedNoteType = 0xEFFF;
// The MIDI key answer for "no key".
constexpr uint8_t kPercussionNoMidiKey = 255;
// Stored MIDI maps of the document, keyed by reference id.
constexpr uint16_t kPercussionMidiMapTag = 314;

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
// Drops every loaded map and every document's references.
void ClearLoadedPercussionMidiMaps();

// Forgets the reference lookup of a document that is no longer the one it
// was built for, so that the current document starts from its own.
void RebuildPercussionMapIndex();
// The index of the loaded map the reference names in the current document;
// -1 when none. Reference 0 names map 0 when any map is loaded.
int32_t GetPercussionMapId(uint16_t reference);
// Lets the reference (0: a new one) name the loaded map at `mapIndex` in the
// current document; the reference id, 0 for an index that names no map.
uint16_t AssignPercussionMap(uint16_t reference, int32_t mapIndex);
// Deletes the reference's stored MIDI map (record 314) and forgets it.
void RemovePercussionMap(uint16_t reference);

// The MIDI key the map selected by the playback value gives the note type,
// else the key of its base type (code AND 0xFFF); 255 when none. The loaded
// map at index `playbackValue` is the one selected; `secondValue` is kept
// for the selection by instrument and not read yet.
uint8_t GetPercussionMidiKey(int32_t playbackValue, int32_t secondValue, uint16_t noteType);
// The first note type the loaded map at `mapIndex` gives the key; 0 when
// there is no such map or key.
uint16_t GetPercussionNoteTypeForKey(int32_t mapIndex, uint8_t key);
// The same for the map a reference names.
uint16_t GetLibraryNoteTypeForKey(uint16_t reference, uint8_t key);
