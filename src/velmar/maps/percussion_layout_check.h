// What a percussion map's notes lose when its layout list changes: every
// percussion note code on a staff that shows the map (score and parts, all
// four layers) whose note type has no layout in the list. The check only
// looks; the removal deletes those codes inside the caller's edit.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/maps/percussion_note_info.h"
#include "velmar/util/stvlist.h"

// The note types without a layout, once each, in the order found.
std::vector<uint16_t> CollectUnlaidPercussionNoteTypes(uint16_t mapId, const STVLIST<PercussionNoteInfo>& layouts);
// Deletes the codes of those note types; the number deleted.
int32_t RemoveUnlaidPercussionNoteCodes(uint16_t mapId, const STVLIST<PercussionNoteInfo>& layouts);
