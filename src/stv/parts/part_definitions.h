// The part definitions of the current document: linked part p is defined by
// the other record of tag 282 whose cmper is p.
#pragma once

#include <cstdint>

// The other tag of the part definitions.
constexpr uint16_t kPartDefinitionTag = 282;

// The highest part id in use: the highest cmper of tag 282 in the current
// document, 0 when the document defines no part (or none is current).
int16_t GetHighestPartDefinitionID();
