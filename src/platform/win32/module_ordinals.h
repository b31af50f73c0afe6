// The export ordinals of a library. A library that is bound by ordinal
// exports one function, StvModuleOrdinals(), answering a table of its
// ordinals and their functions ended by an entry with ordinal 0;
// GetProcAddress with MAKEINTRESOURCEA(n) looks n up there. Depends on
// nothing else of the platform layer, like module_resources.h.
#pragma once

#include <cstdint>

struct StvModuleOrdinalEntry {
    uint16_t ordinal;  // 1 and up; 0 ends the table
    void (*function)();
};

extern "C" const StvModuleOrdinalEntry* StvModuleOrdinals();

using StvModuleOrdinalsFunction = decltype(&StvModuleOrdinals);
