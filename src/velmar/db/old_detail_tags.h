// The fixed table that ties the numeric detail tags 1001 to 1110 to the
// two-character codes that files written before 2007 carry.
#pragma once

#include <cstdint>

// The tag of a two-character code (first character in the high byte); 0 when
// the code is not in the table. A code with bit 15 set is no character pair:
// it comes back unchanged for the document loaders to decode. The flag is
// kept for the callers that pass one and changes nothing.
uint16_t OldDetailTagToNew(int16_t code, int flag = 0);
// The two-character code of a tag; 0 outside 1001 to 1110.
int16_t NewDetailTagToOld(uint16_t tag);
// The code at a row 0-109 of the table sorted by code; 0 outside. Writers and
// dumps that list records in code order walk these rows.
int16_t GetOldDetailTagAt(int32_t row);
// The number of rows: 110.
int32_t CountOldDetailTags();
