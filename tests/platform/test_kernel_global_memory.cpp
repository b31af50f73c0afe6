// Global memory: blocks on the process heap, moveable handles, zero-filling.
#include "win32/winbase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace kernel_global_memory_test {

TEST(KernelGlobalMemory, MoveableBlockIsReachedThroughLock)
{
    // The live block count is taken before the first allocation, so the comparison at the end
    // catches a block that the cycle of allocating, locking and freeing leaves behind.
    const long liveBefore = StvHeapLiveBlocks();
    HGLOBAL block = GlobalAlloc(GHND, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 64u);
    auto* data = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(data, nullptr);
    // The handle of a moveable block is not its data address, so the bytes may be touched only
    // through the pointer that GlobalLock returns.
    EXPECT_NE(static_cast<void*>(data), block);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(data[i], 0) << i;

    // Locks nest; the last unlock answers FALSE with no error.
    EXPECT_EQ(GlobalLock(block), data);
    // Two locks are held here, so this unlock takes the count from 2 to 1 and answers TRUE.
    EXPECT_TRUE(GlobalUnlock(block));
    // The marker 99 proves that the next unlock sets the error itself. Reaching zero and failing
    // both return FALSE, so the error code is all that tells them apart.
    SetLastError(99);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    // The count is already 0, so this extra unlock is a real failure.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));

    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(StvHeapLiveBlocks(), liveBefore);
}

// Moveable handles travel in 32-bit fields (library parameters, long
// message values): every one fits, also after many were freed and re-made.
TEST(KernelGlobalMemory, MoveableHandlesFitIn32Bits)
{
    std::vector<HGLOBAL> blocks;
    for (int i = 0; i < 5000; ++i) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
        ASSERT_NE(block, nullptr);
        // The limit is tighter than 32 bits: with the top bit clear, a handle also survives a
        // signed 32-bit field without being sign-extended into another value.
        EXPECT_LE(reinterpret_cast<uintptr_t>(block), uintptr_t(0x7FFFFFFF)) << i;
        blocks.push_back(block);
    }
    // Freeing the even indexes leaves 2500 live handles with gaps between them, so the next
    // allocation runs against a table that has already been used. The odd ones are freed at the
    // end.
    for (size_t i = 0; i < blocks.size(); i += 2)
        EXPECT_EQ(GlobalFree(blocks[i]), nullptr);
    HGLOBAL again = GlobalAlloc(GHND, 16);
    ASSERT_NE(again, nullptr);
    EXPECT_LE(reinterpret_cast<uintptr_t>(again), uintptr_t(0x7FFFFFFF));
    auto* bytes = static_cast<unsigned char*>(GlobalLock(again));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[15], 0);
    GlobalUnlock(again);
    EXPECT_EQ(GlobalFree(again), nullptr);
    for (size_t i = 1; i < blocks.size(); i += 2)
        EXPECT_EQ(GlobalFree(blocks[i]), nullptr);
}

TEST(KernelGlobalMemory, FixedBlockHandleIsItsAddress)
{
    HGLOBAL block = GlobalAlloc(GPTR, 16);
    ASSERT_NE(block, nullptr);
    // Locking a fixed block hands back the same pointer, so the block can be used and freed
    // without an unlock.
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_EQ(static_cast<unsigned char*>(block)[15], 0);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(KernelGlobalMemory, ReAllocWithZeroInitZeroFillsTheGrownPart)
{
    for (UINT kind : {UINT(GMEM_MOVEABLE), UINT(GMEM_FIXED)}) {
        SCOPED_TRACE(kind);
        HGLOBAL block = GlobalAlloc(kind, 16);
        ASSERT_NE(block, nullptr);
        // The filler is not zero, so bytes carried over can be told from bytes that were
        // zero-filled.
        std::memset(GlobalLock(block), 0xAB, 16);
        GlobalUnlock(block);

        // For the fixed block, GMEM_MOVEABLE permits a new address. From here on only the returned
        // handle may be used, and only the moveable kind is required to keep its old one.
        HGLOBAL grown = GlobalReAlloc(block, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT);
        ASSERT_NE(grown, nullptr);
        if (kind == GMEM_MOVEABLE) {
            EXPECT_EQ(grown, block);  // a moveable block keeps its handle
        }
        EXPECT_EQ(GlobalSize(grown), 4096u);
        const auto* data = static_cast<const unsigned char*>(GlobalLock(grown));
        // Counting first and comparing once gives a single failure message instead of up to 4096.
        int kept = 0, zero = 0;
        for (int i = 0; i < 16; ++i)
            kept += data[i] == 0xAB;
        for (int i = 16; i < 4096; ++i)
            zero += data[i] == 0;
        EXPECT_EQ(kept, 16);
        EXPECT_EQ(zero, 4096 - 16);
        GlobalUnlock(grown);
        EXPECT_EQ(GlobalFree(grown), nullptr);
    }
}

TEST(KernelGlobalMemory, RefusedAllocationLeavesEverythingAsItWas)
{
    // Just one allocation is refused, so the same request succeeds when it is repeated below.
    StvHeapFailNextAllocations(1);
    SetLastError(0);
    EXPECT_EQ(GlobalAlloc(GHND, 32), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));

    HGLOBAL block = GlobalAlloc(GHND, 32);
    ASSERT_NE(block, nullptr);
    static_cast<char*>(GlobalLock(block))[0] = 'k';
    GlobalUnlock(block);
    StvHeapFailNextAllocations(1);
    // The result is not stored in block: after a refused resize the old handle still owns its 32
    // bytes and must still be freed.
    EXPECT_EQ(GlobalReAlloc(block, 1 << 20, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(block), 32u);
    EXPECT_EQ(static_cast<char*>(GlobalLock(block))[0], 'k');
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(KernelGlobalMemory, HandlesThatAreNoBlocksAreRefused)
{
    int notABlock = 0;
    HGLOBAL bogus = &notABlock;
    SetLastError(0);
    // GlobalFree reports failure by returning the handle it was given and success by returning
    // null.
    EXPECT_EQ(GlobalFree(bogus), bogus);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalLock(bogus), nullptr);
    EXPECT_FALSE(GlobalUnlock(bogus));
    EXPECT_EQ(GlobalSize(bogus), 0u);
    EXPECT_EQ(GlobalReAlloc(bogus, 8, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);

    // A freed block is no block any more.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalFree(block), nullptr);
    // Nothing is allocated between the two calls, so the handle value cannot have been given to a
    // new block.
    EXPECT_EQ(GlobalFree(block), block);
}

}  // namespace kernel_global_memory_test
