// The last error: one per thread, as callers read it right after the call
// that failed on their own thread.
#include "win32/winbase.h"

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

extern "C" {

DWORD WINAPI GetLastError()
{
    return t_lastError;
}

void WINAPI SetLastError(DWORD code)
{
    t_lastError = code;
}

}  // extern "C"
