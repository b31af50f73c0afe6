// The stored percussion maps of the current document: their names and ids,
// and the operations that create, copy, renumber, merge and purge them.
// A map id is in use while any of the map's records (131 name, 313 note
// types, 321 MIDI map reference) exists. Percussion staff records that name
// a map are renumbered only where an operation says so. No operation opens
// an edit of its own. UI thread only.
#pragma once

#include <cstdint>

class PercussionMap;  // velmar/maps/percussion_map.h

// The name of the map (at most 48 characters, terminated) in a buffer of
// kPercussionMapNameSize (49) bytes; its length (0 for a null buffer or none).
int32_t LoadPercussionMapName(uint16_t id, char* buffer);
// Stores the name; an empty or null name deletes it.
bool SavePercussionMapName(uint16_t id, const char* text);
// The default name: resource text 7510, then " <id>" as far as it fits
// with the terminator in the last byte. Answers `size`, or size - text
// length - 2 when that is not above 0 (only the text was written).
int32_t MakeDefaultPercussionMapName(uint16_t id, char* buffer, int32_t size);

// The first id from 1 that no map uses; 0 when every id is taken.
uint16_t FindFreePercussionMapId();
// The next id in use after *id; false at the end.
bool NextPercussionMapId(uint16_t* id);
// The first map after *id whose name is the text byte for byte.
bool FindPercussionMapByName(const char* name, uint16_t* id);
// The id of the first stored map equal to the map; 0 when none.
uint16_t FindEqualPercussionMap(const PercussionMap& map);

// Deletes the map's records; a MIDI map reference is removed first.
bool DeletePercussionMap(uint16_t id);
// A copy of the map under a free id (its MIDI map reference made anew for
// the same loaded MIDI map); the new id, 0 when the source does not exist
// or no id is free.
uint16_t DuplicatePercussionMap(uint16_t id);
// Exchanges two maps and the percussion staff records that name them.
bool SwapPercussionMaps(uint16_t a, uint16_t b);
// Renumbers one map (and the percussion staff records naming it) to an id;
// whatever `to` held is replaced.
bool MovePercussionMap(uint16_t from, uint16_t to);
// Deletes the map and moves every directly following map one id down;
// percussion staff records are left as they are.
bool DeletePercussionMapAndCompact(uint16_t id);
// Renumbers the maps to 1 ... n in their order.
void CompactPercussionMapIds();
// Deletes every map without note types.
void DeleteEmptyPercussionMaps();
// Every map from `firstId` on that equals a map of a smaller id is merged
// into the first such map (staff records repointed, the duplicate deleted);
// then the ids are compacted.
void MergeDuplicatePercussionMaps(uint16_t firstId);
