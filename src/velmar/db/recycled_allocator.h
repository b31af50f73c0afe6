// An allocator for the record managers' maps that keeps the blocks it is
// given back and hands them out again. Every document fills a map per tag it
// reaches, and each map with a record in it asks the heap for its first
// block of keys, its first chunk of values and the small vectors that index
// them; the document drops them all when it is emptied or closed, and the
// next document asks for the same sizes again. Kept blocks answer those
// requests without the heap.
//
// Only the sizes maps ask for again and again are kept: a request for one
// element or for a power of two of them up to kLargestCount, of any one
// element size. A vector grows through exactly those counts when it grows
// one element at a time, and the maps reserve such counts for their blocks;
// other requests go to the heap as before. Capacities are unchanged: the
// containers ask for the same counts as with the standard allocator, and get
// blocks of exactly that size.
//
// At most kKeptBytes of one size and at most kKeptBlocks blocks are kept; the
// rest go back to the heap. A kept block is marked unaddressable for the
// address sanitizer, so a stale pointer into a dropped block is still caught
// until the block is handed out again. The kept blocks are reachable through
// plain statics, so the leak checker sees no leak and nothing needs
// destroying at program end.
//
// The maps belong to documents, which the UI thread holds; the blocks are
// kept for the first thread that asks, and any other thread's requests go
// to the heap, so no two threads ever touch the kept blocks.
#pragma once

#include <cstddef>
#include <new>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STV_RECYCLED_ALLOCATOR_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(STV_RECYCLED_ALLOCATOR_ASAN)
#define STV_RECYCLED_ALLOCATOR_ASAN 1
#endif
#ifdef STV_RECYCLED_ALLOCATOR_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace recycled_blocks {

// Counts 1, 2, 4, ... kLargestCount are kept.
inline constexpr size_t kLargestCount = 256;
inline constexpr size_t kClasses = 9;  // log2(kLargestCount) + 1
inline constexpr size_t kKeptBlocks = 1024;
inline constexpr size_t kKeptBytes = size_t(256) * 1024;

// The class of a request for `count` elements, or kClasses when it is not
// kept.
constexpr size_t ClassOf(size_t count)
{
    if (count == 0 || count > kLargestCount || (count & (count - 1)) != 0)
        return kClasses;
    size_t c = 0;
    while ((size_t(1) << c) != count)
        ++c;
    return c;
}

// How many blocks of `bytes` each are kept at most.
constexpr size_t KeptLimit(size_t bytes)
{
    const size_t byBytes = kKeptBytes / (bytes ? bytes : 1);
    return byBytes < kKeptBlocks ? (byBytes ? byBytes : 1) : kKeptBlocks;
}

// Whether this thread may use the kept blocks: the first thread to ask.
inline bool OnOwnerThread() noexcept
{
    static const std::thread::id owner = std::this_thread::get_id();
    return std::this_thread::get_id() == owner;
}

inline void Poison(void* block, size_t bytes) noexcept
{
#ifdef STV_RECYCLED_ALLOCATOR_ASAN
    ASAN_POISON_MEMORY_REGION(block, bytes);
#else
    (void)block;
    (void)bytes;
#endif
}

inline void Unpoison(void* block, size_t bytes) noexcept
{
#ifdef STV_RECYCLED_ALLOCATOR_ASAN
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#else
    (void)block;
    (void)bytes;
#endif
}

// The kept blocks of `Bytes` bytes each, the last one given back on top.
template <size_t Bytes>
struct Stack {
    static constexpr size_t kLimit = KeptLimit(Bytes);
    void* blocks[kLimit];
    size_t count;
};

template <size_t Bytes>
Stack<Bytes>& Kept() noexcept
{
    static constinit Stack<Bytes> kept{};
    return kept;
}

// A block of Bytes bytes: the last one given back, else the heap's.
template <size_t Bytes>
void* Take()
{
    if (OnOwnerThread()) {
        Stack<Bytes>& kept = Kept<Bytes>();
        if (kept.count > 0) {
            void* block = kept.blocks[--kept.count];
            Unpoison(block, Bytes);
            return block;
        }
    }
    return ::operator new(Bytes);
}

template <size_t Bytes>
void Give(void* block) noexcept
{
    if (OnOwnerThread()) {
        Stack<Bytes>& kept = Kept<Bytes>();
        if (kept.count < Stack<Bytes>::kLimit) {
            kept.blocks[kept.count++] = block;
            Poison(block, Bytes);
            return;
        }
    }
    ::operator delete(block);
}

// Blocks of Bytes bytes kept now (for tests).
template <size_t Bytes>
size_t CountKept() noexcept
{
    return Kept<Bytes>().count;
}

}  // namespace recycled_blocks

template <typename T>
class RecycledAllocator {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks come from the plain operator new");

public:
    using value_type = T;

    RecycledAllocator() noexcept = default;
    template <typename U>
    RecycledAllocator(const RecycledAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        if (count > size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(Dispatch<0>(count, nullptr));
    }
    void deallocate(T* block, size_t count) noexcept
    {
        if (block)
            Dispatch<0>(count, block);
    }

    // Blocks of `count` elements kept now (for tests).
    static size_t CountKept(size_t count) noexcept { return CountAt<0>(recycled_blocks::ClassOf(count)); }

    friend bool operator==(const RecycledAllocator&, const RecycledAllocator&) noexcept { return true; }

private:
    // Takes a block for `count` elements (give == null) or gives `give` back.
    template <size_t C>
    static void* Dispatch(size_t count, void* give)
    {
        if constexpr (C < recycled_blocks::kClasses) {
            if (count == (size_t(1) << C)) {
                constexpr size_t bytes = sizeof(T) << C;
                if (give) {
                    recycled_blocks::Give<bytes>(give);
                    return nullptr;
                }
                return recycled_blocks::Take<bytes>();
            }
            return Dispatch<C + 1>(count, give);
        } else {
            if (give) {
                ::operator delete(give);
                return nullptr;
            }
            return ::operator new(count * sizeof(T));
        }
    }
    template <size_t C>
    static size_t CountAt(size_t cls) noexcept
    {
        if constexpr (C < recycled_blocks::kClasses)
            return cls == C ? recycled_blocks::CountKept<(sizeof(T) << C)>() : CountAt<C + 1>(cls);
        else
            return 0;
    }
};
