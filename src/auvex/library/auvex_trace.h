// The trace of the Auvex library's exports: lines on the standard error
// stream, shown up to the level that AUVEX_SetDebugLevel sets. Every export
// file of the library writes through these, so one level governs them all.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "auvex/auvex_api.h"
#include "zalib/system_helpers.h"

namespace AuvexTrace {

// Shared by every export file of the library.
inline int g_traceLevel = 1;

// Indexed by code plus 11: the first entry has no code.
inline const char* const kResultNames[] = {
    "?", "AUVEX_COMPRESSION_ERROR",      "AUVEX_UNKNOWN_EXTENSION",    "AUVEX_CANNOT_READ_MIDIFILE",
    "AUVEX_CANNOT_OPEN_STREAM",     "AUVEX_CANNOT_INIT_SOFTSYNTH", "AUVEX_CANNOT_SIZE_STREAM",
    "AUVEX_CANNOT_CREATE_OUTPUTFILE", "AUVEX_CANNOT_OPEN_SNDFONT", "AUVEX_CANNOT_OPEN_MIDIFILE",
    "AUVEX_INVALID_PARAMETER",      "AUVEX_CANCEL",               "AUVEX_SUCCESS"};

inline const char* ResultName(int32_t code)
{
    const int32_t index = code + 11;
    return index >= 0 && index < int32_t(std::size(kResultNames)) ? kResultNames[index] : "?";
}

inline int32_t ClockNow()
{
    return int32_t(uint32_t(uint64_t(zaLib::GetPerformanceCounterMs())));
}

inline bool Tracing(int level)
{
    return g_traceLevel >= level;
}

// Every line is flushed at once: the trace is what is left when a host dies.
inline void TraceLine(int level, const std::string& text)
{
    if (!Tracing(level))
        return;
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

inline void TraceEntry(int level, const char* name)
{
    TraceLine(level, std::to_string(ClockNow()) + "\t--" + name + "--\n");
}

inline void TraceArg(int level, const char* name, const std::string& value)
{
    TraceLine(level, std::string("\t\t") + name + " = " + value + "\n");
}

inline int32_t TraceResult(int level, int32_t code)
{
    TraceLine(level, std::to_string(ClockNow()) + "\treturned " + ResultName(code) + "\n\n");
    return code;
}

// -1 always shows from level 1 on.
inline int32_t Invalid()
{
    return TraceResult(1, AUVEX_INVALID_PARAMETER);
}

}  // namespace AuvexTrace
