// zaLib::AsyncFileCache: moves the disk work of an audio file onto a worker
// thread. Write-behind copies the caller's bytes into blocks that the worker
// appends to the file; read-ahead has the worker fill blocks from the file
// ahead of the caller. While a mode is active the cache works through a file
// handle of its own on the zaFile's path, and the zaFile stays closed.
//
// The data thread (Write, Read) only tries the cache's lock and answers 0
// when it is held, so an audio callback never waits; the worker never takes
// the lock and meets the data thread through two block queues, each with
// one pushing and one popping thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "win32/wintypes.h"
#include "zalib/recursive_lock.h"
#include "zalib/worker_thread.h"

namespace zaLib {

class zaFile;

struct AsyncFileBlock {
    explicit AsyncFileBlock(int32_t size);
    ~AsyncFileBlock();

    uint8_t* data;
    int32_t capacity;
    int32_t fill = 0;     // bytes held
    int32_t readPos = 0;  // bytes already handed out

    AsyncFileBlock(const AsyncFileBlock&) = delete;
    AsyncFileBlock& operator=(const AsyncFileBlock&) = delete;
};

// A queue of blocks in rings of 1024 slots (1023 usable). When a ring is
// full the pusher links a new one behind it instead of refusing, so a disk
// that falls far behind never costs a block with its bytes; the popper frees
// a ring it has emptied once the pusher has moved past it. One thread
// pushes and one pops at a time, without a lock.
class AsyncBlockQueue {
public:
    static constexpr int32_t kRingSlots = 1024;

    AsyncBlockQueue();
    // Frees the rings; the blocks still queued are the caller's to take out
    // first (Clear).
    ~AsyncBlockQueue();

    // Always true: the queue grows.
    bool Push(AsyncFileBlock* block);
    // False when empty.
    bool Pop(AsyncFileBlock*& block);
    // Blocks waiting; exact for the thread that is alone with the queue,
    // a snapshot otherwise.
    int32_t GetCount() const { return count.load(std::memory_order_acquire); }
    // Pops and deletes every block; only with both sides idle.
    void Clear();

private:
    struct Ring;

    Ring* pushRing;
    Ring* popRing;
    std::atomic<int32_t> count{0};

    AsyncBlockQueue(const AsyncBlockQueue&) = delete;
    AsyncBlockQueue& operator=(const AsyncBlockQueue&) = delete;
};

class AsyncFileCache {
public:
    static constexpr int32_t kStartBlocks = 256;
    // Read-ahead stops filling while more than this many blocks wait.
    static constexpr int32_t kReadAheadLimit = 5;
    static constexpr int32_t kWakeEvent = 1;
    static constexpr int32_t kWorkerWaitMs = 1000;

    AsyncFileCache() = default;
    // Stops an active mode first.
    ~AsyncFileCache();

    // False without a file, for blockSize <= 0, for a file that is not on
    // disk, or when the path cannot be opened (the zaFile is then open for
    // reading and writing). Bytes written go to the end of the file.
    bool StartWriteBehind(zaFile* file, int32_t blockSize);
    // False as above (the zaFile is then open for reading at its old
    // position). One block is filled before the answer.
    bool StartReadAhead(zaFile* file, int32_t blockSize);
    // Bytes taken; 0 for no data, count <= 0, no write mode, or a busy lock.
    int32_t Write(const void* data, int32_t count);
    // Bytes copied; 0 when no filled block waits (or the lock is busy).
    int32_t Read(void* buffer, int32_t count);
    // Write mode: every byte taken reaches the file, which is then open for
    // reading and writing at its end. Read mode: the file is open for
    // reading after the last byte read ahead. Always true.
    bool Stop();

    bool IsActive() const { return file != nullptr; }
    bool IsReadMode() const { return readMode; }
    // Full blocks handed to the worker since the write mode started.
    int32_t GetBlocksQueued() const { return blocksQueued; }
    // Bytes held in the block the caller fills or empties.
    int32_t GetCurrentFill() const;

private:
    static int32_t WorkerBody(void* data);
    void FillStep();
    void FlushStep();
    // The start's common part: blocks, worker. Under the lock.
    bool Begin(zaFile* target, bool read, int32_t size, HANDLE opened);
    void FreeBlocks();

    RecursiveLock lock;
    WorkerThread worker;
    zaFile* file = nullptr;
    bool readMode = false;
    int32_t blockSize = 0;
    HANDLE handle = nullptr;
    AsyncBlockQueue freeBlocks;
    AsyncBlockQueue fullBlocks;
    AsyncFileBlock* current = nullptr;
    int32_t blocksQueued = 0;

    AsyncFileCache(const AsyncFileCache&) = delete;
    AsyncFileCache& operator=(const AsyncFileCache&) = delete;
};

}  // namespace zaLib
