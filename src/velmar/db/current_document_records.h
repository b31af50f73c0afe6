// The current document's other records as layout reads them: measure specs,
// instruments-used lists and staff-system specs all live in the document's
// other tag list.
//
// Until the document list can answer "the current document", whoever makes a
// document current installs the lookup here (the document layer, or a test
// that builds a tag list in memory). Without a lookup there is no current
// document: loads fail and counts are 0.
#pragma once

#include "velmar/db/current_state.h"

#include <cstdint>

class OtherRecClassicMgr;
class OtherTagList;

using CurrentOtherTagListLookup = OtherTagList* (*)();
// Installs the lookup and answers the one it replaces, so that whoever
// installs one for a while can put the earlier one back.
CurrentOtherTagListLookup SetCurrentOtherTagListLookup(CurrentOtherTagListLookup lookup);

// The current document's other tag list; null when there is none.
OtherTagList* GetCurrentOtherTagList();

// The current document's manager of a classic other tag, without creating it;
// null when there is no document or the tag holds nothing yet.
OtherRecClassicMgr* FindCurrentOtherMgr(uint16_t tag);

