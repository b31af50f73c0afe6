// zaLib::zaFileImpl: the one object behind every file, folder and in-memory
// byte stream of the utility library, and the factory that picks a backend
// from a file kind. Only the handle zaLib::zaFile (za_file.h) holds one.
//
// Every operation answers its result and never throws: false and 0 are the
// failure answers, and the object stays usable. A `mode` argument is true
// (1), false (0) or kKeepMode: kKeepMode keeps the remembered binary flag,
// the others replace it first. Sizes and offsets are 32-bit.
#pragma once

#include <cstdint>

#include "velmar/util/zalib/char_string.h"

namespace zaLib {

class zaFileList;

// Told how a copy goes: 0 to 100 while working, 100 at the end, -1 when the
// source fails to open or the copy fails, -2 when the destination cannot be
// made. Answers whether to go on (only AppendFrom listens).
typedef bool (*ProgressCallback)(int32_t percent, void* context);

// File kinds.
enum : int32_t {
    kFileKindDefault = -1,
    kFileKindWinDisk = 0,  // also any kind that is not listed
    kFileKindMemory = 1,
    kFileKindStdDisk = 2,
};
constexpr int32_t kKeepMode = -1;

class zaFileImpl {
public:
    zaFileImpl(int32_t kind, const CharString& path);
    // Does not close: the owning handle closes first.
    virtual ~zaFileImpl();
    zaFileImpl(const zaFileImpl&) = delete;
    zaFileImpl& operator=(const zaFileImpl&) = delete;

    // A new, closed object of the same class on the same path; caller owns it.
    virtual zaFileImpl* Clone() const;
    // Destroys the object itself.
    virtual void Dispose();
    virtual CharString GetPath() const;
    // The text after the last separator of the path.
    virtual CharString GetName() const;
    // The name as the system resolves it; here the same as GetName.
    virtual CharString GetFullName() const;
    virtual int32_t GetKind() const;
    virtual bool IsFile(bool flag) const;
    virtual bool IsDirectory(bool flag) const;
    virtual bool HasPath() const;
    virtual bool IsOpen() const;
    virtual bool IsClosed() const;
    virtual bool IsFolder() const;
    virtual bool IsHidden() const;
    virtual bool IsReadOnly() const;
    // At offset 0.
    virtual bool OpenRead(int32_t mode);
    // At the end; a missing file is created.
    virtual bool OpenReadWrite(int32_t mode);
    virtual bool Close();
    // Created or emptied, open for reading and writing at offset 0.
    virtual bool Create(int32_t mode);
    virtual bool MakeDirectory();
    virtual bool Delete();
    // Within the same folder; the path follows on success.
    virtual bool Rename(const CharString& newName);
    // To the other object's path, which this one takes on success.
    virtual bool MoveTo(const zaFileImpl& other);
    virtual bool SetHidden(bool flag);
    virtual bool SetReadOnly(bool flag);
    // Lets the owner write what the program made.
    virtual bool GrantEveryoneAccess();
    // Makes this file a copy of `source`; base: the generic copy.
    virtual bool CopyFrom(zaFileImpl& source, ProgressCallback progress, void* context);
    // Appends handles for the entries that match the path as a pattern.
    virtual bool FindFiles(zaFileList& list, bool includeFolders);
    virtual bool Flush();
    virtual int32_t Tell();
    virtual bool SeekRelative(int32_t delta);
    // A negative offset counts as 0.
    virtual bool SeekAbsolute(int32_t offset);
    virtual bool SeekEnd();
    virtual bool IsEndOfFile();
    virtual int32_t GetSize();
    // The file ends at `size`, the position with it.
    virtual bool Truncate(int32_t size);
    virtual int32_t Read(void* buffer, int32_t count);
    virtual int32_t Write(const void* buffer, int32_t count);

protected:
    // Creates this file, then copies the source into it in 8192-byte steps.
    bool GenericCopy(zaFileImpl& source, ProgressCallback progress, void* context);
    void SetPath(const CharString& newPath) { path = newPath; }

private:
    const int32_t kind;
    CharString path;
};

// What both disk backends have in common (nothing beyond the base).
class zaFileImpl_Disk : public zaFileImpl {
public:
    using zaFileImpl::zaFileImpl;
};

// A new, closed backend for the path: kind 1 a memory file with a store of
// its own, kind 2 the stream backend, any other kind the Windows backend.
// The caller owns it.
zaFileImpl* CreateFileImpl(int32_t kind, const CharString& path);

// Calls the callback when there is one and answers whether to go on (true
// without one).
bool ReportProgress(ProgressCallback progress, void* context, int32_t percent);

}  // namespace zaLib
