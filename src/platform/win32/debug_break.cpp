// Breaking into a debugger. A trap without a tracer would end the process,
// so the break traps only when a debugger is attached and is otherwise a
// counted note in the debug output.
#include "win32/winbase.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> g_breaks{0};

}  // namespace

BOOL WINAPI IsDebuggerPresent()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return FALSE;
    char line[256];
    BOOL traced = FALSE;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            traced = std::strtol(line + 10, nullptr, 10) != 0 ? TRUE : FALSE;
            break;
        }
    }
    std::fclose(status);
    return traced;
}

void WINAPI DebugBreak()
{
    g_breaks.fetch_add(1);
    OutputDebugStringA("DebugBreak\n");
    if (IsDebuggerPresent())
        std::raise(SIGTRAP);
}

int StvDebugBreakCount()
{
    return g_breaks.load();
}

void StvClearDebugBreakCount()
{
    g_breaks.store(0);
}
