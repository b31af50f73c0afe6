// The part definitions of the current document: linked part p is defined by
// the other record of tag 282 whose cmper is p.
#pragma once

#include <cstdint>

// The other tag of the part definitions.
constexpr uint16_t kPartDefinitionTag = 282;

// The highest part id in use: the highest cmper of tag 282 in the current
// document, 0 when the document defines no part (or none is current).
int16_t GetHighestPartDefinitionID();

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
