// What the kernel says of the processors (/proc/cpuinfo), read once per
// process: the registry answers the keys
// HKLM\HARDWARE\DESCRIPTION\System\CentralProcessor\<n> from it, and
// GetNativeSystemInfo takes the family, model and count from it.
#pragma once

#include "win32/wintypes.h"

#include <string>
#include <string_view>

struct StvCpuInfo {
    std::string name;    // "model name" (or "Processor", "cpu model"); empty when not named
    std::string vendor;  // "vendor_id" (or "CPU implementer"); empty when not named
    DWORD mhz = 0;       // "cpu MHz" rounded; 0 when not named
    DWORD count = 0;     // the "processor" entries; at least 1 once read
    DWORD family = 0;    // "cpu family" (x86 processors)
    DWORD model = 0;     // "model" (x86 processors)
    DWORD stepping = 0;  // "stepping" (x86 processors)
};

// The fields of the text in the form of /proc/cpuinfo: "key : value" lines,
// one block per processor; the first block names the processor, every
// "processor" line counts one. Lines without a colon, unknown keys and
// numbers that do not read are skipped; a count of 0 becomes 1. Exposed for
// tests and fuzzing.
STVPLATFORM_API StvCpuInfo StvParseCpuInfo(std::string_view text);
// The processors of this machine (parsed once), or of the text a test put
// in place.
STVPLATFORM_API StvCpuInfo StvGetCpuInfo();
// Test hook: the processors are read from this text until it is cleared
// (null), when the kernel's information answers again.
STVPLATFORM_API void StvSetCpuInfoText(const char* text);
