#include "win32/low_heap.h"

#include <sys/mman.h>

#include <cstring>
#include <mutex>
#include <iterator>
#include <map>

namespace {

// Each block starts with its mapping's length, so that freeing it knows
// what to unmap; the header keeps the payload 16-byte aligned.
struct LowBlockHeader {
    uint64_t length;
    uint64_t magic;
};
constexpr uint64_t kLowBlockMagic = 0x4C4F57424C4B31ull;

// The live blocks by payload address, with the size asked for: an address
// from outside is looked up here before its header is touched.
struct LiveBlocks {
    std::mutex lock;
    std::map<const void*, SIZE_T, std::less<>> sizes;
};

LiveBlocks& Live()
{
    static LiveBlocks* blocks = new LiveBlocks;  // outlives every static destructor
    return *blocks;
}

}  // namespace

extern "C" {

LPVOID LowHeapAlloc(SIZE_T bytes)
{
    if (bytes > (SIZE_T(1) << 30))
        return nullptr;
    const size_t length = sizeof(LowBlockHeader) + bytes;
    void* mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto* header = static_cast<LowBlockHeader*>(mapped);
    header->length = length;
    header->magic = kLowBlockMagic;
    void* payload = header + 1;  // anonymous mappings come zeroed
    LiveBlocks& live = Live();
    const std::lock_guard<std::mutex> hold(live.lock);
    live.sizes[payload] = bytes;
    return payload;
}

void LowHeapFree(LPVOID block)
{
    if (!block)
        return;
    {
        LiveBlocks& live = Live();
        const std::lock_guard<std::mutex> hold(live.lock);
        if (live.sizes.erase(block) == 0)
            return;
    }
    LowBlockHeader* header = static_cast<LowBlockHeader*>(block) - 1;
    header->magic = 0;
    munmap(header, header->length);
}

SIZE_T LowHeapBlockSize(LPCVOID block)
{
    if (!block)
        return 0;
    LiveBlocks& live = Live();
    const std::lock_guard<std::mutex> hold(live.lock);
    const auto found = live.sizes.find(block);
    return found == live.sizes.end() ? 0 : found->second;
}

SIZE_T LowHeapRoomAt(LPCVOID address)
{
    if (!address)
        return 0;
    LiveBlocks& live = Live();
    const std::lock_guard<std::mutex> hold(live.lock);
    auto after = live.sizes.upper_bound(address);
    if (after == live.sizes.begin())
        return 0;
    const auto& [start, size] = *std::prev(after);
    const auto offset = SIZE_T(static_cast<const char*>(address) - static_cast<const char*>(start));
    return offset < size ? size - offset : 0;
}

}  // extern "C"
