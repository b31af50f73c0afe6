// Byte order of the document files: the record payloads' layouts (the
// record database's) and the fixed layouts of the file sections.
#pragma once

#include "velmar/db/record_byte_order.h"

// The fixed layouts outside the record payloads. Each reverses its bytes in
// place; a null pointer is left alone.
//
// A 38-byte entry item: entry number (L) and block index (W); block 0 then
// holds L L W W L W W and two notes, blocks 1 and 2 five notes and two spare
// bytes; a note is W then L. An item whose block index (read after its
// reversal) is none of 0, 1, 2 has only its entry number and index reversed.
void SwapNewEntryBytes(void* item);
// A 32-byte entry block of the old single-file format: L L L L W W L L L.
void SwapLegacyEntryBlockBytes(void* block);
// The 8-byte section header of the old single-file format: two 32-bit words.
void SwapSectionCounts(void* header);
