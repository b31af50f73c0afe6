// The fixed table that ties the numeric other tags 1 to 321 to the
// two-character codes of older files, the transport file and plug-ins.
#pragma once

#include <cstdint>

// The tag of a two-character code (first character in the high byte); 0 when
// the code is not in the table. The flag changes nothing: callers pass it
// along with the code and the table answers the same either way.
uint16_t OldOtherTagToNew(int16_t code, int flag = 0);
// The two-character code of a tag; 0 outside 1 to 321.
int16_t NewOtherTagToOld(uint16_t tag);
// The code at a position 0-320 of the table sorted by code; 0 outside. Writers
// that list records in code order walk these positions.
int16_t OldOtherTagAtSortedIndex(int32_t index);
// The position of a code in the table sorted by code (compared as signed
// 16-bit numbers); where it would be inserted when it is absent.
int32_t FindOldOtherTagIndex(int16_t code);
// The number of rows: 321.
int32_t CountOldOtherTags();
