// Taking a part out of the document when it is left without staves.
//
// A part's own records are its staff lists; the part definition goes, and
// the later parts keep their ids and close the gap in the positions.
#pragma once

#include <cstdint>

// Deletes the part's staff lists (its list 0 with its scroll-view
// companion and every system list). The current part is kept.
void ClearPartData(int16_t partId);
// Deletes the part's definition (RemovePartDefinition); false when it had
// none.
bool RemovePartAndRenumber(int16_t partId);
