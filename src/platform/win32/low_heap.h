// Blocks placed below 2 GB, for records that cross the plug-in interface
// holding a 32-bit address: the address then fits the record's field, as it
// does on the system those records were laid out for.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

extern "C" {

// A zeroed block of `bytes` below 2 GB; null when none can be had.
LPVOID LowHeapAlloc(SIZE_T bytes);
// Frees a block of LowHeapAlloc; nothing for null or for any address that
// is not a live block of it.
void LowHeapFree(LPVOID block);
// The byte count a live block of LowHeapAlloc was made with; 0 for null
// and for any other address, so that an address handed back from outside
// can be checked before it is read.
SIZE_T LowHeapBlockSize(LPCVOID block);
// The bytes from `address` to the end of the live block that holds it; 0
// when no live block does. An address inside a block (a record of an array)
// is checked with this before it is read.
SIZE_T LowHeapRoomAt(LPCVOID address);

}  // extern "C"

// The 32-bit address of a low block (0 for null), and back.
inline uint32_t LowHeapAddress(const void* block)
{
    return uint32_t(reinterpret_cast<uintptr_t>(block));
}
inline void* LowHeapPointer(uint32_t address)
{
    return reinterpret_cast<void*>(uintptr_t(address));
}
