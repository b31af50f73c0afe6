// Message-filter hooks (WH_MSGFILTER) and window-destruction hooks (WH_CBT)
// per thread. A hook handle is a counter value, never an address; each
// kind's chain is kept newest first.
#include "win32/user_internal.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Hook {
    HHOOK handle;
    HOOKPROC proc;
    DWORD thread;
    int kind;
};

struct HookTable {
    std::mutex mutex;
    std::vector<Hook> hooks;  // newest first
    uintptr_t next = 1;
};

HookTable& Table()
{
    static HookTable* table = new HookTable;  // outlives static destruction
    return *table;
}

HHOOK Install(int kind, HOOKPROC proc, DWORD threadId)
{
    if ((kind != WH_MSGFILTER && kind != WH_CBT) || !proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(Table().mutex);
    HHOOK handle = reinterpret_cast<HHOOK>(Table().next++);
    Table().hooks.insert(Table().hooks.begin(), Hook{handle, proc, threadId ? threadId : GetCurrentThreadId(), kind});
    return handle;
}

// The procedure of the hook of that kind after `after` (the first with
// none) on the calling thread; null at the end of the chain. With `after`
// the kind is that hook's own.
HOOKPROC NextFor(HHOOK after, HHOOK* which, int kind = WH_MSGFILTER)
{
    const DWORD thread = GetCurrentThreadId();
    std::lock_guard<std::mutex> lock(Table().mutex);
    bool passed = after == nullptr;
    for (const Hook& hook : Table().hooks) {
        if (!passed) {
            passed = hook.handle == after;
            kind = hook.kind;
            continue;
        }
        if (hook.thread == thread && hook.kind == kind) {
            *which = hook.handle;
            return hook.proc;
        }
    }
    return nullptr;
}

}  // namespace

namespace stvuser {

bool CbtHooksRefuse(int code, WPARAM wParam, LPARAM lParam)
{
    HHOOK which = nullptr;
    HOOKPROC proc = NextFor(nullptr, &which, WH_CBT);
    return proc && proc(code, wParam, lParam) != 0;
}

bool ThreadHasHooks()
{
    const DWORD thread = GetCurrentThreadId();
    std::lock_guard<std::mutex> lock(Table().mutex);
    return std::any_of(Table().hooks.begin(), Table().hooks.end(),
                       [thread](const Hook& hook) { return hook.thread == thread; });
}

}  // namespace stvuser

extern "C" {

HHOOK WINAPI SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    return Install(kind, proc, threadId);
}

HHOOK WINAPI SetWindowsHookExW(int kind, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    return Install(kind, proc, threadId);
}

LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    HHOOK which = nullptr;
    HOOKPROC proc = hook ? NextFor(hook, &which) : nullptr;
    return proc ? proc(code, wParam, lParam) : 0;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook)
{
    std::lock_guard<std::mutex> lock(Table().mutex);
    auto& hooks = Table().hooks;
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
    if (it == hooks.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    hooks.erase(it);
    return TRUE;
}

BOOL WINAPI CallMsgFilterW(LPMSG msg, int code)
{
    if (!msg)
        return FALSE;
    HHOOK which = nullptr;
    HOOKPROC proc = NextFor(nullptr, &which);
    return proc && proc(code, 0, reinterpret_cast<LPARAM>(msg)) != 0 ? TRUE : FALSE;
}

BOOL WINAPI CallMsgFilterA(LPMSG msg, int code)
{
    return CallMsgFilterW(msg, code);
}

}  // extern "C"
