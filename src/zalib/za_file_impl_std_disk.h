// zaLib::zaFileImpl_stdDisk: disk files through the runtime library's
// buffered streams (kind 2, reported as kind 0).
#pragma once

#include <cstdio>

#include "zalib/za_file_impl.h"

namespace zaLib {

class zaFileImpl_stdDisk : public zaFileImpl_Disk {
public:
    explicit zaFileImpl_stdDisk(const CharString& path);

    zaFileImpl* Clone() const override;
    bool IsFile(bool flag) const override;
    bool IsDirectory(bool flag) const override;
    bool IsOpen() const override;
    bool IsFolder() const override;
    bool OpenRead(int32_t mode) override;
    bool OpenReadWrite(int32_t mode) override;
    bool Close() override;
    bool Create(int32_t mode) override;
    bool MakeDirectory() override;
    // Does not clear the read-only attribute first.
    bool Delete() override;
    bool Rename(const CharString& newName) override;
    bool MoveTo(const zaFileImpl& other) override;
    // Gives the owner the write permission back.
    bool GrantEveryoneAccess() override;
    bool Flush() override;
    int32_t Tell() override;
    // A failed seek leaves the stream at offset 0.
    bool SeekRelative(int32_t delta) override;
    bool SeekAbsolute(int32_t offset) override;
    bool SeekEnd() override;
    bool IsEndOfFile() override;
    // Leaves the position where it was.
    int32_t GetSize() override;
    bool Truncate(int32_t size) override;
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;

private:
    enum class LastAccess { None, Read, Write };

    bool Open(int32_t mode, const char* binaryMode, const char* textMode);
    void TakeMode(int32_t mode);

    bool binary = true;
    FILE* stream = nullptr;
    // A stream open for both must be flushed or positioned between a write
    // and a read; this remembers which came last.
    LastAccess last = LastAccess::None;
};

}  // namespace zaLib
