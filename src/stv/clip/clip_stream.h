// Walking a clip's packet stream during a paste.
#pragma once

#include <cstdint>

#include "velmar/library/libfile.h"

// Reads on until the current packet is of one of the given types (a type of
// 0 matches nothing), the end packet (type 0) is current, or no packet is
// current; a packet already of a given type is not read past. 0, or the
// first read error (the cursor then holds no packet).
int32_t SkipClipPacketsUntil(LIBFILE& file, uint16_t type1, uint16_t type2, uint16_t type3);
