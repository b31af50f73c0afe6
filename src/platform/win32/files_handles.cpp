// The table of kernel objects behind HANDLE values. Callers hold a shared
// reference while they work on an object, so one thread may close a handle
// while another still finishes a call on it.
#include "win32/files_internal.h"

#include <map>
#include <mutex>

namespace {

// Handles are multiples of 4 as on the original platform, start above the
// small values that code tends to mistake for "no handle", and are not given
// out twice in a run.
constexpr uintptr_t kFirstHandle = 0x100;
constexpr uintptr_t kHandleStep = 4;

struct KernelTable {
    std::mutex mutex;
    std::map<uintptr_t, std::shared_ptr<StvKernelObject>> objects;
    uintptr_t next = kFirstHandle;
};

KernelTable& Table()
{
    static KernelTable* table = new KernelTable;  // never destroyed: handles may close during exit
    return *table;
}

}  // namespace

HANDLE StvAddKernelObject(std::shared_ptr<StvKernelObject> object)
{
    if (!object)
        return INVALID_HANDLE_VALUE;
    KernelTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    const uintptr_t value = table.next;
    table.next += kHandleStep;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<StvKernelObject> StvFindKernelObject(HANDLE handle)
{
    KernelTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return found == table.objects.end() ? nullptr : found->second;
}

std::shared_ptr<StvKernelObject> StvRemoveKernelObject(HANDLE handle, bool (*accepts)(const StvKernelObject&))
{
    KernelTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.objects.end() || (accepts && !accepts(*found->second)))
        return nullptr;
    std::shared_ptr<StvKernelObject> object = std::move(found->second);
    table.objects.erase(found);
    return object;
}
