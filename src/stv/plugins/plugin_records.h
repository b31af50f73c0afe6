// The six record-access exports: a plug-in names a record of the current
// document by a four-character tag, an 8-byte key and the interface version
// it was built for, and exchanges it as a block of bytes in that version's
// layout. Tags with a converter of their own go to it; a few are refused;
// every other tag goes to the record objects (edata.h). All six answer 1
// for success and 0 for failure, and 0 without touching anything when no
// document is current.
#pragma once

#include <cstdint>

#include "velmar/plugins/host_api.h"

// Smart shapes (other record 217) cross as 92 bytes; plug-ins of interface
// versions before this one know the first 84, with the lyric tags in the
// two-character form those plug-ins were written for.
constexpr uint32_t kPlugInLyricShapesVersion = 0x09000000;

extern "C" {
// `*size` in: the buffer's capacity; out: the record's size in the caller's
// layout. A null buffer asks for the size (and whether the record exists).
STVHOST_API int16_t SX_LoadEData(uint32_t tag, void* key, void* buffer, uint32_t* size, uint32_t version);
STVHOST_API int16_t SX_SaveEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version);
// The key comes back with the numbers chosen; a null buffer creates a blank
// record.
STVHOST_API int16_t SX_CreateEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version);
STVHOST_API int16_t SX_DeleteEData(uint32_t tag, void* key, uint32_t version);
// The key moves to the previous (next) record; with a buffer that record is
// loaded into it.
STVHOST_API int16_t SX_PreviousEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version);
STVHOST_API int16_t SX_NextEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version);
}
