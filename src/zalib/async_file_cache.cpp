/*
 * Moves file reads or writes to a worker thread that trades fixed-size blocks with the data
 * thread. When writing, the data thread fills blocks from freeBlocks and passes them through
 * fullBlocks to the worker, which writes them out and returns them; when reading, the worker fills
 * and the data thread empties. The block in the data thread's hands is current. The worker uses
 * the handle and the queues without the lock, so Stop ends it before closing the one and clearing
 * the others.
 */
#include "zalib/async_file_cache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "win32/winbase.h"
#include "zalib/za_file.h"

namespace zaLib {

AsyncFileBlock::AsyncFileBlock(int32_t size) : data(new uint8_t[size_t(size)]), capacity(size) {}

AsyncFileBlock::~AsyncFileBlock()
{
    delete[] data;
}

// ---- Block queue ----

struct AsyncBlockQueue::Ring {
    // Plain pointers are enough here: a slot is written before the release store that makes it
    // reachable, and read after the matching acquire load.
    AsyncFileBlock* slots[kRingSlots] = {};
    // Equal head and tail mean an empty ring, which is why one slot has to stay unused.
    std::atomic<int32_t> head{0};  // next slot to write; the pusher's
    std::atomic<int32_t> tail{0};  // next slot to read; the popper's
    // Set by the pusher once it has moved on to a new ring: no push reaches
    // this one again.
    std::atomic<Ring*> next{nullptr};
};

// Both ends start on the same ring. popRing copies pushRing, so pushRing must stay declared before
// it.
AsyncBlockQueue::AsyncBlockQueue() : pushRing(new Ring), popRing(pushRing) {}

AsyncBlockQueue::~AsyncBlockQueue()
{
    // Pop reports empty only on a ring with no successor, so after this the two ends share one
    // last ring and a single delete is enough.
    Clear();
    delete popRing;
}

bool AsyncBlockQueue::Push(AsyncFileBlock* block)
{
    Ring* ring = pushRing;
    const int32_t head = ring->head.load(std::memory_order_relaxed);
    const int32_t tail = ring->tail.load(std::memory_order_acquire);
    // Adding kRingSlots keeps the difference from going negative after a wrap: head 5 and tail 6
    // give 1023, a full ring.
    if ((head - tail + kRingSlots) % kRingSlots == kRingSlots - 1) {
        Ring* grown = new Ring;
        // Slot and head are set before the ring is linked; the release store to next then
        // publishes both at once.
        grown->slots[0] = block;
        grown->head.store(1, std::memory_order_relaxed);
        ring->next.store(grown, std::memory_order_release);
        pushRing = grown;
    } else {
        ring->slots[head] = block;
        ring->head.store((head + 1) % kRingSlots, std::memory_order_release);
    }
    // The popper can take the block before this line runs, so the count may briefly read one too
    // low.
    count.fetch_add(1, std::memory_order_release);
    return true;
}

bool AsyncBlockQueue::Pop(AsyncFileBlock*& block)
{
    for (;;) {
        Ring* ring = popRing;
        const int32_t tail = ring->tail.load(std::memory_order_relaxed);
        if (ring->head.load(std::memory_order_acquire) != tail) {
            block = ring->slots[tail];
            // The slot is read before the tail moves, because from then on the pusher may
            // overwrite it.
            ring->tail.store((tail + 1) % kRingSlots, std::memory_order_release);
            count.fetch_sub(1, std::memory_order_release);
            return true;
        }
        Ring* next = ring->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return false;
        // The pusher filled this ring before linking the next one: look
        // once more before leaving it.
        if (ring->head.load(std::memory_order_acquire) != tail)
            continue;
        // The pusher's last access to the old ring is its store to next, so once that link is seen
        // the ring belongs to the popper alone.
        popRing = next;
        delete ring;
    }
}

void AsyncBlockQueue::Clear()
{
    AsyncFileBlock* block = nullptr;
    while (Pop(block))
        delete block;
}

// ---- Cache ----

AsyncFileCache::~AsyncFileCache()
{
    Stop();
}

int32_t AsyncFileCache::GetCurrentFill() const
{
    // Reading counts what is left to hand out (fill 100, readPos 40 gives 60); writing counts what
    // has been collected.
    return current ? current->fill - (readMode ? current->readPos : 0) : 0;
}

bool AsyncFileCache::Begin(zaFile* target, bool read, int32_t size, HANDLE opened)
{
    file = target;
    readMode = read;
    blockSize = size;
    handle = opened;
    current = nullptr;
    blocksQueued = 0;
    // The pool is stocked before the worker starts, while this thread is alone with the queues.
    for (int32_t i = 0; i < kStartBlocks; ++i)
        freeBlocks.Push(new AsyncFileBlock(size));
    // Writing begins with a block in hand. Reading fills one block here, so the first Read need
    // not wait for the worker.
    if (!read)
        freeBlocks.Pop(current);
    else
        FillStep();
    return worker.Start(WorkerBody, 1, this);
}

bool AsyncFileCache::StartWriteBehind(zaFile* target, int32_t size)
{
    if (target == nullptr || size <= 0 || IsActive())
        return false;
    // The cache reopens the file by its path: only a disk file has one.
    if (target->GetKind() == kFileKindMemory)
        return false;
    LockGuard hold(lock);
    // Buffered bytes must be in the file before the new handle looks for its end. The zaFile is
    // closed too, because the open below does not share write access.
    target->Flush();
    target->Close();
    HANDLE opened = CreateFileA(target->GetPath().GetText(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_FLAG_WRITE_THROUGH | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened != INVALID_HANDLE_VALUE && SetFilePointer(opened, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER) {
        CloseHandle(opened);
        opened = INVALID_HANDLE_VALUE;
    }
    if (opened == INVALID_HANDLE_VALUE) {
        target->OpenReadWrite(kKeepMode);
        return false;
    }
    return Begin(target, false, size, opened);
}

bool AsyncFileCache::StartReadAhead(zaFile* target, int32_t size)
{
    if (target == nullptr || size <= 0 || IsActive())
        return false;
    if (target->GetKind() == kFileKindMemory)
        return false;
    LockGuard hold(lock);
    // The position is taken while the file is still open, and a negative answer counts as 0.
    const int32_t position = std::max(target->Tell(), 0);
    target->Flush();
    target->Close();
    HANDLE opened = CreateFileA(target->GetPath().GetText(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened != INVALID_HANDLE_VALUE &&
        SetFilePointer(opened, LONG(position), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
        CloseHandle(opened);
        opened = INVALID_HANDLE_VALUE;
    }
    if (opened == INVALID_HANDLE_VALUE) {
        target->OpenRead(kKeepMode);
        target->SeekAbsolute(position);
        return false;
    }
    return Begin(target, true, size, opened);
}

int32_t AsyncFileCache::Write(const void* data, int32_t count)
{
    if (data == nullptr || count <= 0)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    int32_t taken = 0;
    // The lock is taken anew for each piece. With 4096-byte blocks and an empty current, 10000
    // bytes go in as 4096, 4096 and 1808; the last piece stays in current until later writes fill
    // it or Stop hands it over.
    while (taken < count) {
        if (!lock.TryLock())
            break;
        if (file == nullptr || readMode) {
            lock.Unlock();
            break;
        }
        // Writing never waits for the disk: without a free block the cache
        // grows.
        if (current == nullptr && !freeBlocks.Pop(current))
            current = new (std::nothrow) AsyncFileBlock(blockSize);
        if (current == nullptr) {
            lock.Unlock();
            break;
        }
        // At least 1, since a full block is handed over at once and never stays in current.
        const int32_t n = std::min(count - taken, current->capacity - current->fill);
        std::memcpy(current->data + current->fill, bytes + taken, size_t(n));
        current->fill += n;
        taken += n;
        if (current->fill >= current->capacity) {
            // After the push the worker may already be using the block, so current is dropped and
            // not touched again.
            fullBlocks.Push(current);
            ++blocksQueued;
            current = nullptr;
            worker.SignalEvent(kWakeEvent);
        }
        lock.Unlock();
    }
    return taken;
}

int32_t AsyncFileCache::Read(void* buffer, int32_t count)
{
    if (buffer == nullptr || count <= 0)
        return 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    int32_t copied = 0;
    // Woken before the copying starts, so the worker can refill while this call drains the waiting
    // blocks.
    worker.SignalEvent(kWakeEvent);
    while (copied < count) {
        if (!lock.TryLock())
            break;
        // A partly read block is finished before the next one is popped, which keeps the bytes in
        // file order.
        if (file == nullptr || !readMode || (current == nullptr && !fullBlocks.Pop(current))) {
            lock.Unlock();
            break;
        }
        const int32_t n = std::min(count - copied, current->fill - current->readPos);
        std::memcpy(bytes + copied, current->data + current->readPos, size_t(std::max(n, 0)));
        current->readPos += std::max(n, 0);
        copied += std::max(n, 0);
        if (current->readPos >= current->fill) {
            current->fill = 0;
            current->readPos = 0;
            freeBlocks.Push(current);
            current = nullptr;
        }
        lock.Unlock();
        if (n <= 0)
            break;
    }
    return copied;
}

void AsyncFileCache::FillStep()
{
    // At five waiting blocks one more is still filled, so up to six can wait.
    if (fullBlocks.GetCount() > kReadAheadLimit)
        return;
    AsyncFileBlock* block = nullptr;
    if (!freeBlocks.Pop(block))
        return;
    block->fill = 0;
    block->readPos = 0;
    DWORD read = 0;
    // End of file and a failed read both leave the fill at 0, and such a block is not queued for
    // the reader.
    if (ReadFile(handle, block->data, DWORD(block->capacity), &read, nullptr))
        block->fill = int32_t(std::min<DWORD>(read, DWORD(block->capacity)));
    if (block->fill > 0)
        fullBlocks.Push(block);
    else
        freeBlocks.Push(block);
}

void AsyncFileCache::FlushStep()
{
    AsyncFileBlock* block = nullptr;
    while (fullBlocks.Pop(block)) {
        DWORD written = 0;
        // A failed write loses the block's bytes; nobody waits to be told.
        WriteFile(handle, block->data, DWORD(block->fill), &written, nullptr);
        // Write appends at the fill, so a recycled block must go back with 0.
        block->fill = 0;
        freeBlocks.Push(block);
    }
}

int32_t AsyncFileCache::WorkerBody(void* data)
{
    auto* cache = static_cast<AsyncFileCache*>(data);
    while (!cache->worker.IsStopRequested()) {
        // The pass runs after a time-out as well as after a signal, and also when a stop was
        // requested during the wait.
        cache->worker.WaitEvent(kWorkerWaitMs, kWakeEvent);
        if (cache->readMode)
            cache->FillStep();
        else
            cache->FlushStep();
    }
    return 0;
}

void AsyncFileCache::FreeBlocks()
{
    freeBlocks.Clear();
    fullBlocks.Clear();
    delete current;
    current = nullptr;
}

bool AsyncFileCache::Stop()
{
    if (!IsActive())
        return true;
    if (!readMode) {
        {
            // The partly filled block is queued so that its bytes are written too. The guard ends
            // before the worker is stopped.
            LockGuard hold(lock);
            if (current != nullptr && current->fill > 0) {
                fullBlocks.Push(current);
                ++blocksQueued;
                current = nullptr;
            }
        }
        // Asked to stop before it is woken, the worker ends after this pass
        // instead of waiting out its time-out.
        worker.RequestStop();
        worker.SignalEvent(kWakeEvent);
        worker.Stop(-1);
        // What the worker left behind still reaches the disk.
        FlushStep();
        LockGuard hold(lock);
        CloseHandle(handle);
        handle = nullptr;
        file->OpenReadWrite(kKeepMode);
    } else {
        worker.RequestStop();
        worker.SignalEvent(kWakeEvent);
        worker.Stop(-1);
        LockGuard hold(lock);
        // This is where the worker stopped reading, not where the caller did: with three 4096-byte
        // blocks read and one handed out, it is 12288.
        const DWORD at = SetFilePointer(handle, 0, nullptr, FILE_CURRENT);
        CloseHandle(handle);
        handle = nullptr;
        file->OpenRead(kKeepMode);
        if (at != INVALID_SET_FILE_POINTER)
            file->SeekAbsolute(int32_t(at));
    }
    LockGuard hold(lock);
    // Cleared under the lock, so a Write or Read that gets the lock later sees no file and leaves
    // the blocks alone.
    file = nullptr;
    FreeBlocks();
    return true;
}

}  // namespace zaLib
