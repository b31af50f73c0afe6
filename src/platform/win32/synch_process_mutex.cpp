// Named mutexes shared between processes, on flock(2) locks of files in the
// user's runtime folder ($XDG_RUNTIME_DIR, else a private folder under
// /tmp). Three files per name: the guard serialises creation, every handle
// holds a shared lock on the presence file (so a creator that gets an
// exclusive lock on it knows no other handle exists), and the owner holds an
// exclusive lock on the owner file. The kernel lets go of every lock when a
// process ends, so a crashed owner abandons its mutex instead of blocking
// the next start for ever.
#include "win32/files_internal.h"
#include "win32/path_map.h"
#include "win32/synch_internal.h"
#include "win32/winbase.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// A mutex name may hold characters that a file name may not.
std::string LockFileBase(const char* name)
{
    std::string base = StvRuntimeFolder() + "/";
    for (const char* c = name; *c; ++c)
        base += (*c == '/' || *c == '\\') ? '_' : *c;
    return base;
}

int OpenLockFile(const std::string& path)
{
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

class ProcessMutex : public StvKernelObject {
public:
    ~ProcessMutex() override
    {
        for (int fd : {owner, presence})
            if (fd >= 0)
                close(fd);
    }

    int presence = -1;
    int owner = -1;
    // Ownership is per thread and counted, as for the system's mutexes.
    std::mutex lock;
    std::condition_variable released;
    std::thread::id ownerThread;
    int depth = 0;
};

// Takes the owner lock; waits up to `milliseconds` (INFINITE: for ever).
DWORD TakeOwnership(ProcessMutex& mutex, DWORD milliseconds)
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> hold(mutex.lock);
    if (mutex.depth > 0 && mutex.ownerThread == self) {
        ++mutex.depth;
        return WAIT_OBJECT_0;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Another thread of this process owns it: wait for it to let go first.
    while (mutex.depth > 0) {
        if (milliseconds == INFINITE)
            mutex.released.wait(hold);
        else if (mutex.released.wait_until(hold, deadline) == std::cv_status::timeout && mutex.depth > 0)
            return WAIT_TIMEOUT;
    }
    if (milliseconds == INFINITE) {
        while (flock(mutex.owner, LOCK_EX) != 0)
            if (errno != EINTR)
                return WAIT_FAILED;
    } else {
        // flock has no time limit of its own: try, then look again a little
        // later until the deadline.
        for (;;) {
            if (flock(mutex.owner, LOCK_EX | LOCK_NB) == 0)
                break;
            if (errno != EWOULDBLOCK && errno != EINTR)
                return WAIT_FAILED;
            if (std::chrono::steady_clock::now() >= deadline)
                return WAIT_TIMEOUT;
            hold.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            hold.lock();
        }
    }
    mutex.ownerThread = self;
    mutex.depth = 1;
    return WAIT_OBJECT_0;
}

}  // namespace

bool StvWaitForProcessMutex(HANDLE handle, DWORD milliseconds, DWORD* result)
{
    const std::shared_ptr<ProcessMutex> mutex = StvFindKernelObjectOf<ProcessMutex>(handle);
    if (!mutex)
        return false;
    *result = TakeOwnership(*mutex, milliseconds);
    return true;
}

extern "C" {

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name)
{
    if (!name || !name[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string base = LockFileBase(name);
    auto mutex = std::make_shared<ProcessMutex>();
    const int guard = OpenLockFile(base + ".guard");
    mutex->presence = OpenLockFile(base + ".presence");
    mutex->owner = OpenLockFile(base + ".owner");
    if (guard < 0 || mutex->presence < 0 || mutex->owner < 0) {
        if (guard >= 0)
            close(guard);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    while (flock(guard, LOCK_EX) != 0 && errno == EINTR) {
    }
    const bool existed = flock(mutex->presence, LOCK_EX | LOCK_NB) != 0;
    flock(mutex->presence, LOCK_SH);
    bool owned = false;
    // Only the creator may take initial ownership, as on the system.
    if (!existed && initialOwner && flock(mutex->owner, LOCK_EX | LOCK_NB) == 0)
        owned = true;
    close(guard);
    if (owned) {
        mutex->ownerThread = std::this_thread::get_id();
        mutex->depth = 1;
    }
    const HANDLE handle = StvAddKernelObject(mutex);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL WINAPI ReleaseMutex(HANDLE handle)
{
    const std::shared_ptr<ProcessMutex> mutex = StvFindKernelObjectOf<ProcessMutex>(handle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> hold(mutex->lock);
    if (mutex->depth == 0 || mutex->ownerThread != std::this_thread::get_id()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    if (--mutex->depth == 0) {
        flock(mutex->owner, LOCK_UN);
        mutex->released.notify_all();
    }
    return TRUE;
}

}  // extern "C"
