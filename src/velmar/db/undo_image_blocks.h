// Storage for the record images of the undo lists. An edit makes one image
// per record it touches, each an object of its own on the heap, and a
// transaction's images all go at once: when the history drops it, when the
// document is emptied or closed, when an edit's cancelled images are dropped.
// The next edits make images of the same kinds again, often as many. The
// blocks of freed images are kept here, one stack per image type, and the
// next image of that type is built in the last block freed, so a long run of
// edits costs the heap little once the first edits have had their images.
//
// Only the storage is kept: each image is still constructed and destroyed
// as before, and nothing of it survives in the block. A kept block is marked
// unaddressable for the address sanitizer, so a stale pointer to a destroyed
// image is still caught until the block is built on again. The kept blocks
// are reachable through plain statics, so the leak checker sees no leak and
// nothing needs destroying at program end.
//
// The images belong to documents, which the UI thread holds; the blocks are
// kept for the first thread that frees or asks for one, and any other
// thread's requests go to the heap, so no two threads ever touch the stacks.
#pragma once

#include <cstddef>
#include <new>
#include <thread>

#include "velmar/db/kept_blocks.h"

namespace undo_image_blocks {

// At most this many bytes of one image type are kept; the rest go back to
// the heap. The images of an edit of tens of thousands of records fit (an
// entry's image is the largest, 128 bytes), and no more than a few
// megabytes stay with the program after the largest edits.
inline constexpr size_t kKeptBytes = size_t(8) << 20;

// Whether this thread may use the kept blocks: the first thread to ask.
inline bool OnOwnerThread() noexcept
{
    static const std::thread::id owner = std::this_thread::get_id();
    return std::this_thread::get_id() == owner;
}

}  // namespace undo_image_blocks

// The blocks of one image type. Only requests of exactly sizeof(Image)
// bytes are kept; a type made from the image's (which asks for more) goes to
// the heap as before.
template <typename Image>
class UndoImageBlocks {
    static_assert(alignof(Image) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks come from the plain operator new");

public:
    static constexpr size_t kKeptBlocks = undo_image_blocks::kKeptBytes / sizeof(Image);

    // A block of `bytes` bytes: the last one freed when the size is the
    // image's, else the heap's (which throws when it refuses, as new does).
    static void* Take(size_t bytes)
    {
        if (bytes == sizeof(Image) && undo_image_blocks::OnOwnerThread())
            if (void* block = Kept::Pop())
                return block;
        return ::operator new(bytes);
    }

    // Takes back the block of an object already destroyed, of `bytes` bytes.
    static void Give(void* block, size_t bytes) noexcept
    {
        if (!block)
            return;
        if (bytes == sizeof(Image) && undo_image_blocks::OnOwnerThread() && Kept::Push(block))
            return;
        ::operator delete(block);
    }

    // Blocks kept now (for tests).
    static size_t CountKept() noexcept { return Kept::Count(); }

private:
    using Kept = KeptBlocks<UndoImageBlocks, Image, kKeptBlocks>;
};
