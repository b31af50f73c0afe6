// The resource table a module exports: the generated source of every module
// (cmake/StvEmbed.cmake) defines StvModuleResources() against this
// declaration, and the platform layer calls the function it finds in a module
// through a pointer of this same type, so the call and the definition never
// disagree about what the function is. Depends on nothing else of the
// platform layer, so that a module with no other use of it can include it.
#pragma once

#include <cstddef>

// One entry of the table; a null name ends it.
struct StvModuleResourceEntry {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

extern "C" const StvModuleResourceEntry* StvModuleResources();

using StvModuleResourcesFunction = decltype(&StvModuleResources);
