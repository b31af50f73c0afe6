// The operations the stem-connection grid performs on a stem-connection
// table: counting the entries in use, duplicating, copying, swapping and
// removing entries, and clearing an entry's offsets. A table is used from
// entry 0 up to the first entry whose character is 0. Each operation takes
// the table and its number of slots and refuses slots outside it.
#pragma once

#include <cstdint>

#include "velmar/options/music_char_options.h"

// The index of the first entry whose character is 0; `slots` when none is.
int32_t StemConnectionCount(const StemConnection* table, int32_t slots);
// Entry `index` copied into the first free slot; the new slot, or -1 when
// the table is full or the copy was refused.
int32_t DuplicateStemConnection(StemConnection* table, int32_t slots, int32_t index);
// True when both slots lie in the table and the entry was copied.
bool CopyStemConnection(StemConnection* table, int32_t slots, int32_t from, int32_t to);
// True when both slots lie in the table and the entries were exchanged.
bool SwapStemConnections(StemConnection* table, int32_t slots, int32_t a, int32_t b);
// Every later entry moves down by one and the last slot is cleared; true
// when the index lies in the table.
bool RemoveStemConnection(StemConnection* table, int32_t slots, int32_t index);
// The four offsets 0; font and character stay.
void ClearStemConnectionOffsets(StemConnection& entry);
