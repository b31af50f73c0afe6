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

#include "velmar/db/kept_blocks.h"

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
        if (void* block = Kept::Pop())
            return block;
        return ::operator new(sizeof(T), std::nothrow);
    }

    // Takes back the block of a T already destroyed.
    static void Give(void* block) noexcept
    {
        if (block && !Kept::Push(block))
            ::operator delete(block);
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
    static size_t CountKept() noexcept { return Kept::Count(); }

private:
    using Kept = KeptBlocks<RecycledStorage, T, kKeptBlocks>;
};
