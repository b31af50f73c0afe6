// zaLib::zaFileImpl_Mem: a growable file that lives only in memory (kind 1).
// Clones share one store, so every handle copied from a memory file sees the
// same bytes; the bytes live until the last sharer goes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zalib/recursive_lock.h"
#include "zalib/za_file_impl.h"

namespace zaLib {

// The bytes of one memory file and who shares them. Blocks are appended as
// the length grows and kept when it shrinks, so growth never moves bytes.
struct MemFileStore {
    static constexpr int32_t blockSize = 8092;

    // Guards openCount and the emptying of the store; reads, writes and
    // length changes are not locked.
    RecursiveLock lock;
    std::vector<std::unique_ptr<char[]>> blocks;
    int32_t length = 0;
    int32_t refCount = 1;
    int32_t openCount = 0;

    // Appends blocks until length / blockSize + 1 exist, then takes the length.
    bool SetLength(int32_t newLength);
    // Length 0 and every block freed.
    void Empty();
};

class zaFileImpl_Mem : public zaFileImpl {
public:
    explicit zaFileImpl_Mem(const CharString& path);
    ~zaFileImpl_Mem() override;

    zaFileImpl* Clone() const override;
    bool IsFile(bool flag) const override;
    bool IsDirectory(bool flag) const override;
    bool IsOpen() const override;
    bool IsClosed() const override;
    bool OpenRead(int32_t mode) override;
    bool OpenReadWrite(int32_t mode) override;
    bool Close() override;
    bool Create(int32_t mode) override;
    // Empties the store only while no sharer has it open; always true.
    bool Delete() override;
    bool Rename(const CharString& newName) override;
    bool CopyFrom(zaFileImpl& source, ProgressCallback progress, void* context) override;
    int32_t Tell() override;
    bool SeekRelative(int32_t delta) override;
    bool SeekAbsolute(int32_t offset) override;
    bool SeekEnd() override;
    bool IsEndOfFile() override;
    int32_t GetSize() override;
    bool Truncate(int32_t size) override;
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;

private:
    zaFileImpl_Mem(const CharString& path, MemFileStore* shared);
    bool OpenAt(bool atEnd, bool empty);
    // Copies between the store and a buffer from `position` on.
    void Transfer(char* buffer, int32_t count, bool toStore);

    MemFileStore* store;
    int32_t position = -1;  // -1: closed
};

}  // namespace zaLib
