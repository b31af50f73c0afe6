// The library subsystem's renumbering of the definition ids that articulation
// assignments name: used when definitions are imported, exchanged, compacted
// or removed. Each changed assignment is stored at once for the current part
// (the definition id is shared, so the score and every part see it); no edit
// is opened here.
//
// This is what the articulation records need so far; it waits for the
// library import that merges imported definitions into a document.
#pragma once

#include <cstdint>
#include "velmar/records/entry_flags.h"


// Adds `step` to the definition id of every assignment whose id is at least
// `fromId`; true when any changed.
bool ShiftArticAssignDefs(uint16_t fromId, int16_t step);
// Every assignment naming `oldId` names `newId` instead; false when none
// changed or the two ids are equal.
bool RemapArticAssignDefs(uint16_t oldId, uint16_t newId);
// Deletes every assignment naming the definition; an entry left without any
// loses kEntryHasArticulations. True when any was deleted.
bool DeleteArticAssignsOfDef(uint16_t defId);
