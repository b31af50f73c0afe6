// The fatal application exit: the message is shown and the process ends at
// once, without running the program's shutdown. Tests install a handler that
// takes the message and returns instead.
#include "win32/winbase.h"
#include "win32/winuser.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int kFatalExitCode = 3;
constexpr const char* kFatalExitCaption = "Fatal Application Exit";

std::mutex g_handlerMutex;
StvFatalAppExitHandler g_handler = nullptr;
void* g_handlerUser = nullptr;

}  // namespace

extern "C" {

void WINAPI FatalAppExitA(UINT /*action*/, LPCSTR message)
{
    const char* text = message ? message : "";
    StvFatalAppExitHandler handler;
    void* user;
    {
        std::lock_guard<std::mutex> lock(g_handlerMutex);
        handler = g_handler;
        user = g_handlerUser;
    }
    if (handler) {
        handler(text, user);
        return;
    }
    MessageBoxA(nullptr, text, kFatalExitCaption, MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
    std::fprintf(stderr, "%s: %s\n", kFatalExitCaption, text);
    std::fflush(stderr);
    std::_Exit(kFatalExitCode);
}

void StvSetFatalAppExitHandler(StvFatalAppExitHandler handler, void* user)
{
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    g_handler = handler;
    g_handlerUser = handler ? user : nullptr;
}

}  // extern "C"
