// The text blocks that hold a staff's full and abbreviated names: made for a
// new staff, and read back as the name the user sees.
//
// So far: the block points at a raw text holding the name as given; the
// font codes of the document's default name fonts are not put in front yet.
#pragma once

#include <cstdint>

// 0 for an empty (or null) text, else the id of a new text block holding it.
uint16_t CreateStaffNameText(const char* text, bool fullName);
// The first line of the staff's full (or abbreviated) name in effect at the
// measure, as plain text cut to the buffer; answers its length, 0 when the
// staff has no such name.
int32_t GetStaffNameAt(int16_t staff, int16_t measure, char* buffer, int32_t size, bool fullName);
