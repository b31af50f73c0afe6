/*
 * Counts the owners of global memory blocks in a map shared by the whole process. An entry exists
 * while its count is at least 1, and the release that would bring it to 0 removes it and frees the
 * block.
 */
#include "velmar/util/global_handle_refs.h"

#include <unordered_map>

#include "win32/winbase.h"

namespace {

// UI thread only. Never destroyed, so that owners destroyed at exit can
// still let go.
std::unordered_map<HGLOBAL, int32_t>& HandleCounts()
{
    static auto* counts = new std::unordered_map<HGLOBAL, int32_t>;
    return *counts;
}

}  // namespace

void AddGlobalHandleRef(HGLOBAL handle)
{
    if (!handle)
        return;
    ++HandleCounts()[handle];
}

void ReleaseGlobalHandleRef(HGLOBAL handle)
{
    if (!handle)
        return;
    auto& counts = HandleCounts();
    const auto found = counts.find(handle);
    if (found == counts.end())
        return;
    if (found->second > 1) {
        --found->second;
        return;
    }
    // The entry goes along with the block, because Windows may give the same handle value to a
    // later block, which must start uncounted.
    counts.erase(found);
    GlobalFree(handle);
}

int32_t GetGlobalHandleRefCount(HGLOBAL handle)
{
    const auto& counts = HandleCounts();
    const auto found = counts.find(handle);
    return found == counts.end() ? 0 : found->second;
}
