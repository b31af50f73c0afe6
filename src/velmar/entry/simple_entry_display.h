// Whether the simple entry tool shows its automatic layout marks: the stored
// setting, in effect only while the view shows them (bit 0 of the view flags).
#pragma once

#include <cstdint>

void SetSimpleEntryDisplayFlag(bool on);
void SetSimpleEntryViewFlags(uint32_t flags);
// Raw: the stored setting alone.
bool GetSimpleEntryDisplayFlag(bool raw);
