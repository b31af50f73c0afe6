// Byte arrays kept across consecutive incidents of one detail record: the
// detail form of record_array_storage.h. Incident n (counted from a first
// incident the caller names) holds bytes 10n to 10n + 9, the last one
// zero-padded; nothing stores the length.
//
// Least form: the save that the notehead lists need. The load and the text
// forms wait for the entry-editing code that reads detail arrays.
#pragma once

#include <cstdint>

// Stores `length` bytes from `first` on (a null `data` stores zero blocks);
// with `deleteRest` the incidents after the last one written are deleted.
// Answers the incident after the last one written.
int16_t SaveDetailArrayData(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t first, const void* data,
                            int32_t length, bool deleteRest);

// Clears the buffer, then reads up to `length` bytes from `first` on;
// answers the bytes of whole incidents read, at most `length`. Defined in
// detail_array_load.cpp.
int32_t LoadDetailArrayData(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t first, void* buffer,
                            int32_t length);
