// Byte arrays kept across consecutive incidents of one detail record: the
// detail form of record_array_storage.h. Incident n (counted from a first
// incident the caller names) holds bytes 10n to 10n + 9, the last one
// zero-padded; nothing stores the length.
#pragma once

#include <cstdint>

// Stores `length` bytes from `first` on (a null `data` stores zero blocks);
// with `deleteRest` the incidents after the last one written are deleted.
// Answers the incident after the last one written.
int16_t SaveDetailArrayData(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t first, const void* data,
                            int32_t length, bool deleteRest);
// Stores the text without its terminator and deletes the incidents beyond it.
int16_t SaveDetailString(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t first, const char* text);

// Clears the buffer, then reads up to `length` bytes from `first` on, 640
// bytes at a time; answers the bytes of whole incidents read, at most
// `length` (0 without a manager for the tag).
int32_t LoadDetailArrayData(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t first, void* buffer,
                            int32_t length);
// Reads a stored text into the buffer (at most size - 1 characters and a
// terminator; a null buffer only measures; a buffer of 0 bytes is left
// untouched); answers the text's length.
uint32_t LoadDetailString(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t first, char* buffer, uint32_t size);
