// ProAudioTask: the calling thread registered with the system's multimedia
// class scheduler as task "Pro Audio" at high priority, for as long as the
// object lives. The scheduler's library AVRT.DLL is only used when the
// process has loaded it already (it is never loaded for this); without it
// nothing is registered. The audio library's older sound threads use it.
#pragma once

#include "win32/wintypes.h"

namespace zaLib {

class ProAudioTask {
public:
    ProAudioTask();
    // Reverts the registration.
    ~ProAudioTask();
    ProAudioTask(const ProAudioTask&) = delete;
    ProAudioTask& operator=(const ProAudioTask&) = delete;

    bool IsRegistered() const { return task != nullptr; }

private:
    typedef BOOL(WINAPI* AvRevert)(HANDLE task);

    HANDLE task = nullptr;
    AvRevert revert = nullptr;
};

}  // namespace zaLib
