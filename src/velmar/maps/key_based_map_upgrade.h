// The upgrade of documents that describe percussion by MIDI key: each
// percussion setting (of a staff, record 132, or a staff style, record 133)
// that names an old key-based map gets a new note-type map of the keys it
// uses, the notes of the percussion staves go from keys to the note types
// those keys became, and the old maps and entries are removed. It runs
// while a document is read; undo is not involved.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "velmar/maps/percussion_midi_maps.h"

// Whether the current document still holds key-based percussion data: an
// old map entry (detail 1038), or a percussion setting of the old 24-byte
// layout (a second incident of record 132 or 133). Documents already in
// note types are left alone by the upgrade.
bool HasKeyBasedPercussionData();

// Converts the current document (the current part comes back). Nothing for
// a document without key-based data.
void UpgradeKeyBasedPercussionMaps();

// One percussion setting (tag 132 or 133, id): a new map of the keys its
// old map named, which the setting names afterwards. False, nothing
// written, for a missing setting, one without a map or without keys.
bool ConvertOldPercussionSetting(uint16_t tag, uint16_t id);

// What the last run made: per old map id the new map ids in creation
// order, and per new map id which note type each old key became.
const std::map<uint16_t, std::vector<uint16_t>>& OldToNewCmper();
const std::map<uint16_t, std::vector<PercussionMIDIMapItem>>& NewLibInputMIDIMap();
