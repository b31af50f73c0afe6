// The module objects behind HMODULE, shared by the module and resource
// services. Internal to the platform layer.
#pragma once

#include "win32/module_resources.h"
#include "win32/string_table.h"
#include "win32/wintypes.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>


// A module the platform itself provides in place of a system library
// ("DSOUND.DLL"): loaded by its file name, its entry points found by name.
struct StvBuiltinExport {
    const char* name;
    FARPROC function;
};
struct StvBuiltinModule {
    const char* fileName;              // as LoadLibraryA is given it, any case
    const StvBuiltinExport* exports;   // ended by a null name
};
// Offers a module from static initialisation on; the record stays alive.
bool StvRegisterBuiltinModule(const StvBuiltinModule* module);

struct StvModule {
    const StvBuiltinModule* builtin = nullptr;  // set for a module of the platform, which has no file
    void* dl = nullptr;        // dlopen handle, one reference held
    void* linkMap = nullptr;   // the loader's record of the file, tells our symbols from others'
    std::string path;          // full path of the file
    bool isProgram = false;    // the running program: never unloaded
    bool pinned = false;       // found loaded by someone else: never unloaded by us
    int loadCount = 0;         // guarded by the module table's mutex

    std::once_flag resourcesOnce;
    const StvModuleResourceEntry* resources = nullptr;  // null when the module has none
    std::once_flag stringsOnce;
    StvStringTable strings;

    // The table looked up by exact name (the first entry of each name) and
    // by address, made once: the table is read-only while the module is loaded.
    std::once_flag indexOnce;
    std::unordered_map<std::string_view, const StvModuleResourceEntry*> byName;
    size_t resourceCount = 0;

    // Values made from resource bytes (StvDerivedResource), by entry and kind.
    // They go with the module, so a library loaded again parses afresh.
    std::mutex derivedMutex;
    std::map<std::pair<const StvModuleResourceEntry*, const void*>, std::shared_ptr<const void>> derived;
};

// A value made from the bytes of resource `name` of a module (a parsed
// dialog template, say) by `make`, once per resource and `kind` (any address
// that tells one use from another), and kept while the module is loaded; a
// resource registered in place of another is a different resource. Null,
// with the last error set as StvFindModuleResource sets it, when the module
// has no such resource.
std::shared_ptr<const void> StvDerivedResource(HMODULE handle, const char* name, const void* kind,
                                               std::shared_ptr<const void> (*make)(const BYTE* data, SIZE_T size));

// The name under which FindResourceA looks up a resource: "<type>/<name>",
// such as "rcdata/1000" for (RT_RCDATA, MAKEINTRESOURCEA(1000)).
STVPLATFORM_API std::string StvResourceEntryName(LPCSTR type, LPCSTR name);

// The module behind a handle (null: the running program), or null when the
// handle names no loaded module. The object lives until its last FreeLibrary.
StvModule* StvModuleFromHandle(HMODULE module);
// The loaded module (the running program included) whose file is the POSIX
// path, compared after resolving links; null when none is.
StvModule* StvModuleFromPath(const std::string& posixPath);
// The address of `name` when the module's own file defines it: dlsym on a
// library's handle also searches the libraries it depends on, and on the
// program's handle every global library. Null otherwise.
void* StvFindOwnSymbol(const StvModule* module, const char* name);
