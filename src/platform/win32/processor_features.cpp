// IsProcessorFeaturePresent: see winbase.h.
#include "win32/winbase.h"

// Answers from the compiler's run-time processor check for MMX, SSE, SSE2 and SSE3 on x86 builds;
// a feature number outside these four, or a build for another processor family, gets FALSE.
extern "C" BOOL WINAPI IsProcessorFeaturePresent(DWORD feature)
{
#if defined(__x86_64__) || defined(__i386__)
    switch (feature) {
    case PF_MMX_INSTRUCTIONS_AVAILABLE:
        return __builtin_cpu_supports("mmx") ? TRUE : FALSE;
    case PF_XMMI_INSTRUCTIONS_AVAILABLE:
        return __builtin_cpu_supports("sse") ? TRUE : FALSE;
    case PF_XMMI64_INSTRUCTIONS_AVAILABLE:
        return __builtin_cpu_supports("sse2") ? TRUE : FALSE;
    case PF_SSE3_INSTRUCTIONS_AVAILABLE:
        return __builtin_cpu_supports("sse3") ? TRUE : FALSE;
    default:
        return FALSE;
    }
#else
    (void)feature;
    return FALSE;
#endif
}
