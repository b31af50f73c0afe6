// Sanitizer settings built into the fuzzer executables and the corpus replay
// of a sanitizer build (STV_FUZZ only).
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
