// Sanitizer settings built into the fuzzer executables and the corpus replay
// of a sanitizer build (STV_FUZZ only).
#include <dlfcn.h>

#include <cstdlib>

// Fontconfig keeps its configuration for the life of the process, once,
// which the leak checker would take for a leak of the first input that asks
// for a font.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}

namespace {

// At exit fontconfig gives its configuration back, so that the leak check
// that ends the process finds nothing of it left. Matching a leak against
// the suppression above symbolizes its stack, which starts the symbolizer
// on the whole executable: tens of milliseconds for every process that
// asked for a font, more than a hundred inputs of some harnesses take. The
// check itself stays on; only what it would have to excuse is gone.
// Looked up in the process, so that a harness that never loads fontconfig
// needs nothing of it.
void ReleaseFontconfig()
{
    using Fini = void (*)();
    if (const auto fini = reinterpret_cast<Fini>(dlsym(RTLD_DEFAULT, "FcFini")))
        fini();
}

// Registered before main: the exit handlers run in the reverse order of
// their registration (function-local objects count from the end of their
// construction), so this runs after every cache made while the inputs ran
// is gone, and the leak check, registered by the sanitizer before anything
// else, still runs after it.
[[maybe_unused]] const bool g_fontconfigReleasedAtExit = std::atexit(ReleaseFontconfig) == 0;

}  // namespace
