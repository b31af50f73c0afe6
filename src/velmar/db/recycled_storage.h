// Storage for the record managers of the tag lists. Every document makes a
// manager per tag it reaches, a few hundred, and frees them all when it is
// emptied or closed; the next document makes the same kinds again. The
// blocks of freed managers are kept here, one stack per manager type, and
// the next manager of that type is built in the last one freed, so a
// document's managers cost the heap nothing once one document has had them.
//
// Only the storage is kept: each manager is still constructed when its row
// makes it and destroyed when its row goes, and nothing of it survives in the
// block. A kept block is marked unaddressable for the address sanitizer, so
// a stale pointer to a destroyed manager is still caught until the block is
// built on again. UI thread only, as the document list is.
#pragma once

#include <cstddef>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STV_RECYCLED_STORAGE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(STV_RECYCLED_STORAGE_ASAN)
#define STV_RECYCLED_STORAGE_ASAN 1
#endif
#ifdef STV_RECYCLED_STORAGE_ASAN
#include <sanitizer/asan_interface.h>
#endif

template <typename T>
class RecycledStorage {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks come from the plain operator new");

public:
    // At most this many freed blocks of a type are kept (more than the
    // managers of one document of any type); the rest go back to the heap.
    static constexpr size_t kKeptBlocks = 1024;

    // A block for one T: the last one freed, else a new one; null when the
    // heap refuses.
    static void* Take() noexcept
    {
        Stack& kept = Kept();
        if (kept.count > 0) {
            void* block = kept.blocks[--kept.count];
            Unpoison(block);
            return block;
        }
        return ::operator new(sizeof(T), std::nothrow);
    }

    // Takes back the block of a T already destroyed.
    static void Give(void* block) noexcept
    {
        if (!block)
            return;
        Stack& kept = Kept();
        if (kept.count >= kKeptBlocks) {
            ::operator delete(block);
            return;
        }
        kept.blocks[kept.count++] = block;
        Poison(block);
    }

    // Builds a T in a block of its own; null when the heap refuses. A
    // constructor that throws gives the block back and passes the exception on.
    template <typename... Args>
    static T* Make(Args&&... args)
    {
        void* block = Take();
        if (!block)
            return nullptr;
        try {
            return new (block) T(static_cast<Args&&>(args)...);
        } catch (...) {
            Give(block);
            throw;
        }
    }

    // Destroys a T made by Make (or built in a block from Take) and keeps
    // its block.
    template <typename Base>
    static void Destroy(Base* object) noexcept
    {
        if (!object)
            return;
        T* made = static_cast<T*>(object);
        made->~T();
        Give(made);
    }

    // Blocks kept now (for tests).
    static size_t CountKept() noexcept { return Kept().count; }

private:
    // The kept blocks, the last one freed on top. A plain static: nothing to
    // destroy at program end, when rows may still be destroyed by other
    // static objects' destructors, and the blocks stay reachable through it
    // for the leak checker (which reads no pointer inside a poisoned block).
    struct Stack {
        void* blocks[kKeptBlocks];
        size_t count;
    };
    static Stack& Kept() noexcept
    {
        static constinit Stack kept{};
        return kept;
    }
    static void Poison(void* block) noexcept
    {
#ifdef STV_RECYCLED_STORAGE_ASAN
        ASAN_POISON_MEMORY_REGION(block, sizeof(T));
#else
        (void)block;
#endif
    }
    static void Unpoison(void* block) noexcept
    {
#ifdef STV_RECYCLED_STORAGE_ASAN
        ASAN_UNPOISON_MEMORY_REGION(block, sizeof(T));
#else
        (void)block;
#endif
    }
};
