// The part definitions of the current document: linked part p is defined by
// the other record of tag 282 whose cmper is p.
#pragma once

#include <cstdint>

// The tag of the part definitions (kPartDefinitionTag), the highest part
// id in use (GetHighestPartID) and whether a part is defined
// (PartDefinitionExists) are the record database's.
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"

// Deletes a linked part's definition and closes the gap in the positions of
// the parts after it. Nothing for the score or a part without a definition.
void RemovePartDefinition(int16_t part);
// Every linked part's definition goes; the score's stays as it was (a score
// without one gets an all-zero definition).
void ResetPartDefinitions();
// Names the part by a text block; the score gets its definition first when
// it has none. False when the part has no definition.
bool SetPartNameTextID(int16_t part, uint16_t textBlock);
// A staff has left the lists of the part: nothing to do yet.
void NotifyPartStaffListChanged(int16_t part);
// The default parts of a staff range: none are made.
void CreateDefaultParts(int16_t firstStaff, int16_t lastStaff);

namespace Tutorix {
class CharString;
}

// Two texts of the same length and the same bytes.
bool CharStringsMatch(const Tutorix::CharString& a, const Tutorix::CharString& b);

// The definition of the current part (the score when no linked part is
// current), for asking which staves belong to it.
class PartDefinition {
public:
    PartDefinition();

    int16_t GetPartID() const { return partId; }
    // The staff has a slot in the part's staff list.
    bool ContainsStaff(int16_t staff) const;

private:
    int16_t partId = 0;
};
