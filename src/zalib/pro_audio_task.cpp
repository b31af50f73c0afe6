#include "zalib/pro_audio_task.h"

#include "win32/winbase.h"

namespace zaLib {

namespace {

constexpr const char* kSchedulerModule = "AVRT.DLL";
constexpr const char* kTaskName = "Pro Audio";
constexpr int kHighPriority = 2;  // AVRT_PRIORITY_HIGH

template <typename Function>
Function Symbol(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

ProAudioTask::ProAudioTask()
{
    typedef HANDLE(WINAPI * AvSetCharacteristics)(LPCSTR task, LPDWORD index);
    typedef BOOL(WINAPI * AvSetPriority)(HANDLE task, int priority);
    HMODULE scheduler = GetModuleHandleA(kSchedulerModule);
    if (!scheduler)
        return;
    auto setCharacteristics = Symbol<AvSetCharacteristics>(scheduler, "AvSetMmThreadCharacteristicsA");
    auto setPriority = Symbol<AvSetPriority>(scheduler, "AvSetMmThreadPriority");
    revert = Symbol<AvRevert>(scheduler, "AvRevertMmThreadCharacteristics");
    DWORD taskIndex = 0;
    if (setCharacteristics)
        task = setCharacteristics(kTaskName, &taskIndex);
    if (task && setPriority)
        setPriority(task, kHighPriority);
}

ProAudioTask::~ProAudioTask()
{
    if (task && revert)
        revert(task);
}

}  // namespace zaLib
