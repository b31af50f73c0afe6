// zaLib::zaFileImpl_WinDisk: disk files and folders through the Win32 file
// functions of the platform layer (kind 0, and every kind that is not
// another backend's).
#pragma once

#include "zalib/za_file_impl.h"
#include "win32/wintypes.h"

namespace zaLib {

class zaFileImpl_WinDisk : public zaFileImpl_Disk {
public:
    explicit zaFileImpl_WinDisk(const CharString& path);

    zaFileImpl* Clone() const override;
    CharString GetFullName() const override;
    bool IsFile(bool flag) const override;
    bool IsDirectory(bool flag) const override;
    bool IsOpen() const override;
    bool IsHidden() const override;
    bool IsReadOnly() const override;
    bool OpenRead(int32_t mode) override;
    bool OpenReadWrite(int32_t mode) override;
    bool Close() override;
    bool Create(int32_t mode) override;
    bool MakeDirectory() override;
    bool Delete() override;
    bool Rename(const CharString& newName) override;
    bool MoveTo(const zaFileImpl& other) override;
    bool SetHidden(bool flag) override;
    bool SetReadOnly(bool flag) override;
    bool GrantEveryoneAccess() override;
    // A disk source is copied by the system in one call; any other source
    // through the generic copy, without progress.
    bool CopyFrom(zaFileImpl& source, ProgressCallback progress, void* context) override;
    // Hidden and system entries are left out, folders only when asked for
    // and never those whose name begins with ".".
    bool FindFiles(zaFileList& list, bool includeFolders) override;
    bool Flush() override;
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
    void TakeMode(int32_t mode);
    DWORD Attributes() const;
    bool SetAttribute(DWORD attribute, bool flag);
    bool Seek(int64_t distance, DWORD method);

    HANDLE handle = nullptr;
    bool binary = true;  // remembered and passed on; the system calls ignore it
};

// Whether the disk path is a symbolic link (a reparse point): removing one
// removes the link, never what it points to.
bool IsLinkPath(const CharString& path);

}  // namespace zaLib
