// What the file sources of the platform layer share: the table of kernel
// objects behind HANDLE values, the sharing rules between open files, and
// the mapping of POSIX errors onto Win32 error codes. Internal to the
// platform layer.
#pragma once

#include "win32/winbase.h"

#include <sys/types.h>

#include <memory>
#include <string>

// ---- Kernel objects ----
// An object that a HANDLE names. Handles are small multiples of 4 that are
// not given out twice in a run, so a closed handle stays invalid.
class StvKernelObject {
public:
    virtual ~StvKernelObject() = default;
    // Whether CloseHandle ends this object; searches end with FindClose only.
    virtual bool ClosedByCloseHandle() const { return true; }
};

// Enters the object and answers its new handle.
HANDLE StvAddKernelObject(std::shared_ptr<StvKernelObject> object);
// The object of a handle, null when the handle names none.
std::shared_ptr<StvKernelObject> StvFindKernelObject(HANDLE handle);
// The object, when it is of kind T.
template <typename T>
std::shared_ptr<T> StvFindKernelObjectOf(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(StvFindKernelObject(handle));
}
// Takes the object out of the table when `accepts` agrees; null otherwise.
// The object ends when the last user lets it go.
std::shared_ptr<StvKernelObject> StvRemoveKernelObject(HANDLE handle, bool (*accepts)(const StvKernelObject&));

// ---- Sharing ----
// The accesses of an open file that the sharing rules look at.
enum : DWORD {
    kStvAccessRead = FILE_SHARE_READ,
    kStvAccessWrite = FILE_SHARE_WRITE,
    kStvAccessDelete = FILE_SHARE_DELETE,
};

// A file's identity on the system.
struct StvFileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const StvFileId&) const = default;
};

// Whether an open of the file with `access` and `share` may join the handles
// already open on it: ERROR_SUCCESS or ERROR_SHARING_VIOLATION.
DWORD StvCheckSharing(const StvFileId& id, DWORD access, DWORD share);

// ---- Errors ----
// The Win32 error of a POSIX error (errno value).
DWORD StvErrorFromErrno(int error);
// The Win32 error of a failed call on `posixPath`: a missing file gives
// ERROR_FILE_NOT_FOUND when its folder exists, else ERROR_PATH_NOT_FOUND.
DWORD StvPathErrorFromErrno(int error, const std::string& posixPath);
// Sets the last error from a POSIX error as StvPathErrorFromErrno does.
void StvSetLastErrorFromErrno(int error, const std::string& posixPath);

// ---- Paths ----
// The POSIX path of an 8-bit path argument. False (last error set) for a null
// or empty path or one of `limit` characters or more.
bool StvFilePathArgument(const char* ansiPath, std::string* posixPath, size_t limit = MAX_PATH);
// Whether the file's permissions leave nobody a write bit: the read-only attribute.
bool StvIsReadOnlyMode(mode_t mode);
// The folder part of a POSIX path: "." without a slash, "/" for the root.
std::string StvFolderOf(const std::string& posixPath);
// Whether a name matches a folder search's name pattern: '*' takes any run
// of characters, '?' one, others match without regard to case, and "*.*"
// matches every name.
bool StvNameMatchesPattern(const std::string& pattern, const std::string& name);

// ---- Durability ----
// Opens the path with the open(2) flags (O_RDONLY for a file, with
// O_DIRECTORY for a folder) and waits until what the system holds of it is on
// the disk. A file system that cannot do so (EINVAL, EROFS) has nothing to
// wait for. False with errno set on failure.
bool StvSyncPath(const std::string& posixPath, int openFlags);
