// Records exchanged with plug-ins by key: a plug-in reads a stored record
// into its own buffer and writes one back. So far the smart shapes (other
// record 217): their 92 bytes, of which plug-ins of interface versions
// before kPlugInLyricShapesVersion know the first 84, with the lyric tags in
// the two-character form those plug-ins were written for.
#pragma once

#include <cstdint>

#include "velmar/plugins/host_api.h"

constexpr uint32_t kPlugInLyricShapesVersion = 0x09000000;

#pragma pack(push, 2)
// The key a plug-in names a record by.
struct EXRECKEY {
    uint16_t tag = 0;
    uint16_t cmper1 = 0;
    uint16_t cmper2 = 0;
    int16_t incident = 0;
};
#pragma pack(pop)
static_assert(sizeof(EXRECKEY) == 8);

extern "C" {
// Copies the record into the buffer of `*size` bytes and writes back the
// bytes given. Answers 1; 0 for a null argument, a tag not exchanged here, a
// record that does not load or a buffer too small (nothing is written then).
STVHOST_API int16_t SX_LoadEData(const EXRECKEY* key, void* buffer, int32_t* size, uint32_t interfaceVersion);
// Stores the plug-in's record (the first `*size` bytes of the buffer, at
// least the record's size for the interface version); the same answers.
STVHOST_API int16_t SX_SaveEData(const EXRECKEY* key, const void* buffer, int32_t* size, uint32_t interfaceVersion);
}
