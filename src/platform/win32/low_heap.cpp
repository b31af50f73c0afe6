#include "win32/low_heap.h"

#include <sys/mman.h>

#include <cstring>

namespace {

// Each block starts with its mapping's length, so that freeing it knows
// what to unmap; the header keeps the payload 16-byte aligned.
struct LowBlockHeader {
    uint64_t length;
    uint64_t magic;
};
constexpr uint64_t kLowBlockMagic = 0x4C4F57424C4B31ull;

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
    return header + 1;  // anonymous mappings come zeroed
}

void LowHeapFree(LPVOID block)
{
    if (!block)
        return;
    LowBlockHeader* header = static_cast<LowBlockHeader*>(block) - 1;
    if (header->magic != kLowBlockMagic)
        return;
    header->magic = 0;
    munmap(header, header->length);
}

}  // extern "C"
