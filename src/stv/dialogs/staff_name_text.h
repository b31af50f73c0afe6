// The text blocks that hold a new staff's full and abbreviated names.
//
// Least form: the block points at a raw text holding the name as given; the
// font codes of the document's default name fonts are not put in front yet.
#pragma once

#include <cstdint>

// 0 for an empty (or null) text, else the id of a new text block holding it.
uint16_t CreateStaffNameText(const char* text, bool fullName);
