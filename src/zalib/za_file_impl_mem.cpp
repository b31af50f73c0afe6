#include "zalib/za_file_impl_mem.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "zalib/path_parts.h"

namespace zaLib {

bool MemFileStore::SetLength(int32_t newLength)
{
    if (newLength < 0)
        return false;
    const size_t needed = size_t(newLength / blockSize) + 1;
    while (blocks.size() < needed) {
        std::unique_ptr<char[]> block(new (std::nothrow) char[blockSize]);
        if (!block)
            return false;
        blocks.push_back(std::move(block));
    }
    length = newLength;
    return true;
}

void MemFileStore::Empty()
{
    LockGuard hold(lock);
    length = 0;
    blocks.clear();
}

zaFileImpl_Mem::zaFileImpl_Mem(const CharString& path)
    : zaFileImpl(kFileKindMemory, path), store(new (std::nothrow) MemFileStore)
{
}

zaFileImpl_Mem::zaFileImpl_Mem(const CharString& path, MemFileStore* shared)
    : zaFileImpl(kFileKindMemory, path), store(shared)
{
}

zaFileImpl_Mem::~zaFileImpl_Mem()
{
    Close();
    if (!store)
        return;
    bool last;
    {
        LockGuard hold(store->lock);
        last = --store->refCount == 0;
    }
    if (last) {
        store->Empty();
        delete store;
    }
}

zaFileImpl* zaFileImpl_Mem::Clone() const
{
    if (store) {
        LockGuard hold(store->lock);
        ++store->refCount;
    }
    return new zaFileImpl_Mem(GetPath(), store);
}

bool zaFileImpl_Mem::IsFile(bool) const
{
    return store != nullptr;
}

bool zaFileImpl_Mem::IsDirectory(bool) const
{
    return false;
}

bool zaFileImpl_Mem::IsOpen() const
{
    return position >= 0;
}

bool zaFileImpl_Mem::IsClosed() const
{
    return position < 0;
}

bool zaFileImpl_Mem::OpenAt(bool atEnd, bool empty)
{
    Close();
    if (!store)
        return false;
    {
        LockGuard hold(store->lock);
        ++store->openCount;
    }
    if (empty)
        store->SetLength(0);
    position = atEnd ? store->length : 0;
    return IsOpen();
}

bool zaFileImpl_Mem::OpenRead(int32_t)
{
    return OpenAt(false, false);
}

bool zaFileImpl_Mem::OpenReadWrite(int32_t)
{
    return OpenAt(true, false);
}

bool zaFileImpl_Mem::Create(int32_t)
{
    return OpenAt(false, true);
}

bool zaFileImpl_Mem::Close()
{
    if (IsOpen() && store) {
        LockGuard hold(store->lock);
        --store->openCount;
    }
    position = -1;
    return true;
}

bool zaFileImpl_Mem::Delete()
{
    Close();
    if (store) {
        LockGuard hold(store->lock);
        if (store->openCount < 1)
            store->Empty();
    }
    return true;
}

bool zaFileImpl_Mem::Rename(const CharString& newName)
{
    Close();
    CharString newPath = GetFolderPart(GetPath());
    newPath += '\\';
    newPath += newName;
    SetPath(newPath);
    return true;
}

bool zaFileImpl_Mem::CopyFrom(zaFileImpl& source, ProgressCallback progress, void* context)
{
    if (!store || !source.OpenRead(kKeepMode)) {
        ReportProgress(progress, context, -1);
        return false;
    }
    const int32_t total = source.GetSize();
    Create(kKeepMode);
    char chunk[MemFileStore::blockSize];
    for (int32_t written = 0; written < total;) {
        const int32_t n = source.Read(chunk, std::min(total - written, MemFileStore::blockSize));
        if (n < 1)
            break;
        written += Write(chunk, n);
    }
    Close();
    source.Close();
    ReportProgress(progress, context, 100);
    return true;
}

int32_t zaFileImpl_Mem::Tell()
{
    return IsOpen() ? position : 0;
}

bool zaFileImpl_Mem::SeekRelative(int32_t delta)
{
    if (!IsOpen())
        return false;
    const int64_t target = int64_t(position) + delta;
    position = int32_t(std::clamp<int64_t>(target, 0, store->length));
    return true;
}

bool zaFileImpl_Mem::SeekAbsolute(int32_t offset)
{
    if (!IsOpen())
        return false;
    position = std::clamp(offset, 0, store->length);
    return true;
}

bool zaFileImpl_Mem::SeekEnd()
{
    if (!IsOpen())
        return false;
    position = store->length;
    return true;
}

bool zaFileImpl_Mem::IsEndOfFile()
{
    return !IsOpen() || !store || position >= store->length;
}

int32_t zaFileImpl_Mem::GetSize()
{
    return IsOpen() ? store->length : 0;
}

bool zaFileImpl_Mem::Truncate(int32_t size)
{
    if (!IsOpen() || !store->SetLength(size))
        return false;
    return SeekEnd();
}

void zaFileImpl_Mem::Transfer(char* buffer, int32_t count, bool toStore)
{
    int32_t done = 0;
    while (done < count) {
        const int32_t offset = position + done;
        const size_t index = size_t(offset / MemFileStore::blockSize);
        const int32_t within = offset % MemFileStore::blockSize;
        if (index >= store->blocks.size())
            break;
        const int32_t piece = std::min(MemFileStore::blockSize - within, count - done);
        char* block = store->blocks[index].get() + within;
        if (toStore)
            std::memcpy(block, buffer + done, size_t(piece));
        else
            std::memcpy(buffer + done, block, size_t(piece));
        done += piece;
    }
    position += done;
}

int32_t zaFileImpl_Mem::Read(void* buffer, int32_t count)
{
    if (IsEndOfFile() || count <= 0)
        return 0;
    const int32_t n = std::min(count, store->length - position);
    const int32_t before = position;
    Transfer(static_cast<char*>(buffer), n, false);
    return position - before;
}

int32_t zaFileImpl_Mem::Write(const void* buffer, int32_t count)
{
    if (!IsOpen() || !store || count <= 0)
        return 0;
    // Offsets are 32-bit: a write that would pass 2 GB is refused whole.
    if (int64_t(position) + count > INT32_MAX)
        return 0;
    if (!store->SetLength(std::max(store->length, position + count)))
        return 0;
    Transfer(const_cast<char*>(static_cast<const char*>(buffer)), count, true);
    return count;
}

}  // namespace zaLib
