// A stack of the freed blocks of one kind of object, kept so that the next
// object of that kind is built in the last block freed instead of asking the
// heap again. Only storage is kept: nothing of a destroyed object survives
// in its block. A kept block is marked unaddressable for the address
// sanitizer, so a stale pointer to a destroyed object is still caught until
// the block is built on again. The stack is a plain static: nothing needs
// destroying at program end (when objects may still be freed by other static
// objects' destructors), and the blocks stay reachable through it for the
// leak checker (which reads no pointer inside a poisoned block).
//
// `Owner` gives each user its own stack; `Block` is the kind of object
// whose blocks are kept, at most `kCount` of them. Not safe for two threads:
// each user keeps to one.
#pragma once

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STV_KEPT_BLOCKS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(STV_KEPT_BLOCKS_ASAN)
#define STV_KEPT_BLOCKS_ASAN 1
#endif
#ifdef STV_KEPT_BLOCKS_ASAN
#include <sanitizer/asan_interface.h>
#endif

template <typename Owner, typename Block, size_t kCount>
class KeptBlocks {
public:
    // The last block kept, made addressable again; null when none is kept.
    static void* Pop() noexcept
    {
        Stack& kept = Kept();
        if (kept.count == 0)
            return nullptr;
        void* block = kept.blocks[--kept.count];
#ifdef STV_KEPT_BLOCKS_ASAN
        ASAN_UNPOISON_MEMORY_REGION(block, sizeof(Block));
#endif
        return block;
    }

    // Keeps the block of an object already destroyed; false when the stack
    // is full (the caller gives the block back to the heap).
    static bool Push(void* block) noexcept
    {
        Stack& kept = Kept();
        if (kept.count >= kCount)
            return false;
        kept.blocks[kept.count++] = block;
#ifdef STV_KEPT_BLOCKS_ASAN
        ASAN_POISON_MEMORY_REGION(block, sizeof(Block));
#endif
        return true;
    }

    static size_t Count() noexcept { return Kept().count; }

private:
    struct Stack {
        void* blocks[kCount];
        size_t count;
    };
    static Stack& Kept() noexcept
    {
        static constinit Stack kept{};
        return kept;
    }
};
