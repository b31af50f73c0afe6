// Why the last LoadLibrary of a thread failed, in terms a message to the
// user can be made of: the kind of failure, the file it concerned, what was
// missing, and the system loader's own words as detail. The error code of
// GetLastError stays the one the original platform gives; this says more.
#pragma once

#include "win32/wintypes.h"

#include <string>

enum class StvModuleFailure : int {
    kNone = 0,
    kNotFound,           // no file of that name where modules are looked for
    kNotALibrary,        // the file is there but is no shared library
    kOtherMachine,       // a shared library built for another kind of computer
    kMissingDependency,  // a library it needs could not be found (`missing`)
    kMissingSymbol,      // it needs a function or variable nothing provides (`missing`)
    kStartFailed,        // its own start-up (DllMain) answered FALSE
    kOther,              // the system loader refused it for another reason
};

struct StvModuleLoadFailure {
    StvModuleFailure kind = StvModuleFailure::kNone;
    std::string path;     // the file that did not load, else the name looked for
    std::string missing;  // the library or symbol that was missing, when known
    std::string detail;   // the system loader's message, when it gave one
};

// The failure of this thread's last LoadLibrary that failed since its last
// one that succeeded (kind kNone after a success).
STVPLATFORM_API StvModuleLoadFailure StvLastModuleLoadFailure();

// What a load of `path` that the system loader refused with `loaderText`
// was: the file's own header tells a file that is no library and one built
// for another machine; the loader's words tell a missing library or symbol.
STVPLATFORM_API StvModuleLoadFailure StvClassifyModuleFailure(const std::string& path, const std::string& loaderText);
