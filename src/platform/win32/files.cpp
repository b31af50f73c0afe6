// File handles on POSIX file descriptors: opening with the creation
// dispositions, access and sharing of the original platform, reading,
// writing, the file position and size, and closing.
#include "win32/files_internal.h"
#include "win32/path_map.h"
#include "win32/text_convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

// Wide paths may be as long as the system's long-path limit.
constexpr size_t kWidePathLimit = 32767;

// ---- Sharing registry ----
// Every open file handle with its accesses and sharing, by file identity.

struct OpenRecord {
    DWORD access;
    DWORD share;
};

struct FileIdLess {
    bool operator()(const StvFileId& a, const StvFileId& b) const
    {
        return a.device != b.device ? a.device < b.device : a.inode < b.inode;
    }
};

struct SharingRegistry {
    std::mutex mutex;
    std::multimap<StvFileId, const OpenRecord*, FileIdLess> opens;
};

SharingRegistry& Registry()
{
    static SharingRegistry* registry = new SharingRegistry;  // outlives handles closed during exit
    return *registry;
}

// The rule of the original platform, both ways: every handle already open
// must share what the new one asks for, and the new one must share what
// each of them holds.
DWORD CheckSharingLocked(const SharingRegistry& registry, const StvFileId& id, DWORD access, DWORD share)
{
    const auto range = registry.opens.equal_range(id);
    for (auto it = range.first; it != range.second; ++it) {
        const OpenRecord& other = *it->second;
        if ((access & ~other.share) != 0 || (other.access & ~share) != 0)
            return ERROR_SHARING_VIOLATION;
    }
    return ERROR_SUCCESS;
}

// ---- The file object ----

class OpenFile final : public StvKernelObject {
public:
    OpenFile(int fd, const StvFileId& id, const std::string& path) : fd(fd), id(id), path(path) {}
    ~OpenFile() override
    {
        CloseDescriptor();
        Unregister();
    }

    // Enters the handle into the sharing registry; ERROR_SHARING_VIOLATION
    // when the handles already open do not allow it.
    DWORD Register(DWORD accessBits, DWORD shareBits)
    {
        record = {accessBits, shareBits};
        SharingRegistry& registry = Registry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        const DWORD error = CheckSharingLocked(registry, id, accessBits, shareBits);
        if (error == ERROR_SUCCESS) {
            registry.opens.emplace(id, &record);
            registered = true;
        }
        return error;
    }

    // Closes the descriptor now and leaves the sharing registry, so that the
    // next open is not refused while a late caller still holds the object.
    // The POSIX error of the close, 0 when fine.
    int CloseDescriptor()
    {
        int error = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (fd < 0)
                return 0;
            if (close(fd) != 0 && errno != EINTR)
                error = errno;
            fd = -1;
            if (deleteOnClose)
                folder ? rmdir(path.c_str()) : unlink(path.c_str());
        }
        Unregister();
        return error;
    }

    bool CanRead() const { return (record.access & kStvAccessRead) != 0; }
    bool CanWrite() const { return (record.access & kStvAccessWrite) != 0; }

    int fd;
    StvFileId id;
    std::string path;  // absolute, for deletion on close
    bool folder = false;
    bool appendOnly = false;  // writes go to the end
    bool deleteOnClose = false;
    std::mutex mutex;  // the descriptor's position between seek and read or write

private:
    void Unregister()
    {
        if (!registered)
            return;
        SharingRegistry& registry = Registry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        const auto range = registry.opens.equal_range(id);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == &record) {
                registry.opens.erase(it);
                break;
            }
        }
        registered = false;
    }

    OpenRecord record{0, 0};
    bool registered = false;
};

std::shared_ptr<OpenFile> FindFile(HANDLE handle)
{
    std::shared_ptr<OpenFile> file = StvFindKernelObjectOf<OpenFile>(handle);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

bool Fail(DWORD error)
{
    SetLastError(error);
    return false;
}

HANDLE FailHandle(DWORD error)
{
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// A file handle held for reading or writing its data: the file, its
// descriptor's position locked for the whole operation.
struct LockedFile {
    std::shared_ptr<OpenFile> file;
    std::unique_lock<std::mutex> lock;
};

// The file behind the handle, locked, when it is an open file (not a folder)
// with the access asked for and the caller's buffer is there; otherwise none,
// with the last error set.
LockedFile LockForTransfer(HANDLE handle, bool write, bool bufferMissing)
{
    std::shared_ptr<OpenFile> file = FindFile(handle);
    if (!file)
        return {};
    if (file->folder || !(write ? file->CanWrite() : file->CanRead())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    if (bufferMissing) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    std::unique_lock<std::mutex> lock(file->mutex);
    if (file->fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return {};
    }
    return LockedFile{std::move(file), std::move(lock)};
}

std::string AbsolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof(folder)))
        return path;
    return std::string(folder) + "/" + path;
}

DWORD AccessBits(DWORD access)
{
    DWORD bits = 0;
    if (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA))
        bits |= kStvAccessRead;
    if (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA))
        bits |= kStvAccessWrite;
    if (access & (DELETE | GENERIC_ALL))
        bits |= kStvAccessDelete;
    return bits;
}

int OpenDescriptor(const std::string& path, int flags)
{
    int fd;
    do {
        fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

HANDLE OpenPath(const std::string& posixPath, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
        return FailHandle(ERROR_INVALID_PARAMETER);
    DWORD accessBits = AccessBits(access);
    if (flags & FILE_FLAG_DELETE_ON_CLOSE)
        accessBits |= kStvAccessDelete;
    const bool write = (accessBits & kStvAccessWrite) != 0;
    const bool read = (accessBits & kStvAccessRead) != 0;
    if (disposition == TRUNCATE_EXISTING && !write)
        return FailHandle(ERROR_INVALID_PARAMETER);

    const std::string path = AbsolutePath(posixPath);
    struct stat before;
    const bool existed = stat(path.c_str(), &before) == 0;
    const bool folder = existed && S_ISDIR(before.st_mode);

    if (existed && disposition == CREATE_NEW)
        return FailHandle(ERROR_FILE_EXISTS);
    if (folder) {
        // A folder opens only to be named, as for its times or a change watch.
        if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || disposition == CREATE_ALWAYS ||
            disposition == TRUNCATE_EXISTING)
            return FailHandle(ERROR_ACCESS_DENIED);
    } else if (existed && StvIsReadOnlyMode(before.st_mode) &&
               (write || (accessBits & kStvAccessDelete) || disposition == CREATE_ALWAYS ||
                disposition == TRUNCATE_EXISTING)) {
        return FailHandle(ERROR_ACCESS_DENIED);
    }

    const bool truncate = !folder && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
    int mode = O_RDONLY;
    if (folder)
        mode = O_RDONLY | O_DIRECTORY;
    else if (write || truncate)
        mode = (read || !write) ? O_RDWR : O_WRONLY;

    int fd = -1;
    bool created = false;
    if (disposition == CREATE_NEW || ((disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) && !existed)) {
        fd = OpenDescriptor(path, mode | O_CREAT | O_EXCL);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST && disposition == CREATE_NEW)
            return FailHandle(ERROR_FILE_EXISTS);
    }
    if (fd < 0 && disposition != CREATE_NEW) {
        // The file exists (or appeared since it was looked at).
        fd = OpenDescriptor(path, mode);
        if (fd < 0 && errno == ENOENT && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)) {
            fd = OpenDescriptor(path, mode | O_CREAT);
            created = fd >= 0;
        }
    }
    if (fd < 0) {
        StvSetLastErrorFromErrno(errno, path);
        return INVALID_HANDLE_VALUE;
    }

    struct stat info;
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        SetLastError(StvErrorFromErrno(error));
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_shared<OpenFile>(fd, StvFileId{info.st_dev, info.st_ino}, path);
    file->folder = folder;
    file->appendOnly = (access & FILE_APPEND_DATA) && !(access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA));
    if (const DWORD error = file->Register(accessBits, share); error != ERROR_SUCCESS)
        return FailHandle(error);

    // Devices such as the null device have nothing to empty. A file that is
    // empty already (a temporary file just made, to be written) only has its
    // change times set as the emptying would set them: on some file systems
    // (ext4) an emptying, even of nothing, makes the close write the file's
    // new bytes through to the disk at once, which costs far more than the
    // write itself. Where the times cannot be set so, it is emptied as before.
    if (truncate && !created && S_ISREG(info.st_mode)) {
        const struct timespec modified[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        const bool touched = info.st_size == 0 && futimens(fd, modified) == 0;
        if (!touched && ftruncate(fd, 0) != 0)
            return FailHandle(StvErrorFromErrno(errno));
    }
    if (created && (flags & FILE_ATTRIBUTE_READONLY))
        fchmod(fd, info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) & 07777);
    file->deleteOnClose = (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;

    const HANDLE handle = StvAddKernelObject(std::move(file));
    const bool reportExisting = !created && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

// ---- Reading and writing ----

int64_t OverlappedOffset(const OVERLAPPED* overlapped)
{
    return int64_t((uint64_t(overlapped->OffsetHigh) << 32) | overlapped->Offset);
}

// Reads up to `count` bytes at the descriptor's position, or at `offset`
// when it is not negative; the bytes read, -1 on an error (errno set).
ssize_t ReadAll(int fd, char* buffer, size_t count, int64_t offset)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = offset >= 0 ? pread(fd, buffer + done, count - done, off_t(offset + int64_t(done)))
                                      : read(fd, buffer + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done > 0 ? ssize_t(done) : -1;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}

// Writes the bytes; stores the number written and answers the POSIX error
// that stopped it (0 when all went out).
int WriteAll(int fd, const char* buffer, size_t count, int64_t offset, size_t* written)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t n = offset >= 0 ? pwrite(fd, buffer + done, count - done, off_t(offset + int64_t(done)))
                                      : write(fd, buffer + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *written = done;
            return n == 0 ? ENOSPC : errno;
        }
        done += size_t(n);
    }
    *written = done;
    return 0;
}

// The new position of a seek; false (last error set) when it lies before
// the start or beyond `limit`.
bool SeekFile(OpenFile& file, int64_t distance, DWORD method, int64_t limit, int64_t* position)
{
    int64_t base = 0;
    if (method == FILE_CURRENT) {
        base = lseek(file.fd, 0, SEEK_CUR);
    } else if (method == FILE_END) {
        struct stat info;
        base = fstat(file.fd, &info) == 0 ? int64_t(info.st_size) : -1;
    } else if (method != FILE_BEGIN) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (base < 0)
        return Fail(StvErrorFromErrno(errno));
    if ((distance > 0 && base > INT64_MAX - distance))
        return Fail(ERROR_INVALID_PARAMETER);
    const int64_t target = base + distance;
    if (target < 0)
        return Fail(ERROR_NEGATIVE_SEEK);
    if (target > limit)
        return Fail(ERROR_INVALID_PARAMETER);
    if (lseek(file.fd, off_t(target), SEEK_SET) < 0)
        return Fail(StvErrorFromErrno(errno));
    *position = target;
    return true;
}

bool FileSize(OpenFile& file, int64_t* size)
{
    struct stat info;
    if (fstat(file.fd, &info) != 0)
        return Fail(StvErrorFromErrno(errno));
    *size = int64_t(info.st_size);
    return true;
}

bool ClosableByCloseHandle(const StvKernelObject& object)
{
    return object.ClosedByCloseHandle();
}

}  // namespace

DWORD StvCheckSharing(const StvFileId& id, DWORD access, DWORD share)
{
    SharingRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return CheckSharingLocked(registry, id, access, share);
}

extern "C" {

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES /*security*/,
                          DWORD disposition, DWORD flagsAndAttributes, HANDLE /*templateFile*/)
{
    std::string path;
    if (!StvFilePathArgument(name, &path))
        return INVALID_HANDLE_VALUE;
    return OpenPath(path, access, share, disposition, flagsAndAttributes);
}

HANDLE WINAPI CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES /*security*/,
                          DWORD disposition, DWORD flagsAndAttributes, HANDLE /*templateFile*/)
{
    if (!name)
        return FailHandle(ERROR_INVALID_PARAMETER);
    const size_t length = StvWideLength(name);
    if (length == 0)
        return FailHandle(ERROR_PATH_NOT_FOUND);
    if (length >= kWidePathLimit)
        return FailHandle(ERROR_FILENAME_EXCED_RANGE);
    std::string path = StvPosixPathFromWide(name);
    if (path.empty())
        path.assign(1, '.');
    return OpenPath(path, access, share, disposition, flagsAndAttributes);
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (read)
        *read = 0;
    const LockedFile locked = LockForTransfer(handle, false, !buffer && count > 0);
    if (!locked.file)
        return FALSE;
    const std::shared_ptr<OpenFile>& file = locked.file;
    int64_t offset = -1;
    if (overlapped) {
        offset = OverlappedOffset(overlapped);
        int64_t size = 0;
        if (!FileSize(*file, &size))
            return FALSE;
        if (offset >= size) {
            overlapped->Internal = 0;
            overlapped->InternalHigh = 0;
            return Fail(ERROR_HANDLE_EOF);
        }
    }
    const ssize_t n = ReadAll(file->fd, static_cast<char*>(buffer), count, offset);
    if (n < 0)
        return Fail(StvErrorFromErrno(errno));
    if (overlapped) {
        lseek(file->fd, off_t(offset + n), SEEK_SET);
        overlapped->Internal = 0;
        overlapped->InternalHigh = ULONG_PTR(n);
    }
    if (read)
        *read = DWORD(n);
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (written)
        *written = 0;
    const LockedFile locked = LockForTransfer(handle, true, !buffer && count > 0);
    if (!locked.file)
        return FALSE;
    const std::shared_ptr<OpenFile>& file = locked.file;
    int64_t offset = -1;
    // An offset of all ones, like a handle with append access only, writes
    // at the end.
    const bool atEnd = file->appendOnly || (overlapped && overlapped->Offset == 0xFFFFFFFF &&
                                            overlapped->OffsetHigh == 0xFFFFFFFF);
    if (atEnd) {
        offset = lseek(file->fd, 0, SEEK_END);
        if (offset < 0)
            return Fail(StvErrorFromErrno(errno));
    } else if (overlapped) {
        offset = OverlappedOffset(overlapped);
    }
    size_t done = 0;
    const int error = WriteAll(file->fd, static_cast<const char*>(buffer), count, offset, &done);
    if (offset >= 0)
        lseek(file->fd, off_t(offset + int64_t(done)), SEEK_SET);
    if (overlapped) {
        overlapped->Internal = 0;
        overlapped->InternalHigh = ULONG_PTR(done);
    }
    if (written)
        *written = DWORD(done);
    if (error != 0)
        return Fail(StvErrorFromErrno(error));
    return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method)
{
    const std::shared_ptr<OpenFile> file = FindFile(handle);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    const int64_t move = distanceHigh ? int64_t((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance))
                                      : int64_t(distance);
    const int64_t limit = distanceHigh ? INT64_MAX : int64_t(UINT32_MAX);
    std::lock_guard<std::mutex> lock(file->mutex);
    int64_t position = 0;
    if (file->fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    if (!SeekFile(*file, move, method, limit, &position))
        return INVALID_SET_FILE_POINTER;
    if (distanceHigh)
        *distanceHigh = LONG(uint64_t(position) >> 32);
    SetLastError(NO_ERROR);
    return DWORD(uint64_t(position) & 0xFFFFFFFF);
}

BOOL WINAPI SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD method)
{
    const std::shared_ptr<OpenFile> file = FindFile(handle);
    if (!file)
        return FALSE;
    std::lock_guard<std::mutex> lock(file->mutex);
    if (file->fd < 0)
        return Fail(ERROR_INVALID_HANDLE);
    int64_t position = 0;
    if (!SeekFile(*file, distance.QuadPart, method, INT64_MAX, &position))
        return FALSE;
    if (newPosition)
        newPosition->QuadPart = position;
    return TRUE;
}

BOOL WINAPI SetEndOfFile(HANDLE handle)
{
    const LockedFile locked = LockForTransfer(handle, true, false);
    if (!locked.file)
        return FALSE;
    const std::shared_ptr<OpenFile>& file = locked.file;
    const off_t position = lseek(file->fd, 0, SEEK_CUR);
    if (position < 0 || ftruncate(file->fd, position) != 0)
        return Fail(StvErrorFromErrno(errno));
    return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD sizeHigh)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle, &size))
        return INVALID_FILE_SIZE;
    if (sizeHigh)
        *sizeHigh = DWORD(size.HighPart);
    if (size.LowPart == INVALID_FILE_SIZE)
        SetLastError(NO_ERROR);
    return size.LowPart;
}

BOOL WINAPI GetFileSizeEx(HANDLE handle, PLARGE_INTEGER size)
{
    const std::shared_ptr<OpenFile> file = FindFile(handle);
    if (!file)
        return FALSE;
    if (!size)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> lock(file->mutex);
    if (file->fd < 0)
        return Fail(ERROR_INVALID_HANDLE);
    int64_t bytes = 0;
    if (!FileSize(*file, &bytes))
        return FALSE;
    size->QuadPart = bytes;
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE handle)
{
    const std::shared_ptr<OpenFile> file = FindFile(handle);
    if (!file)
        return FALSE;
    if (!file->CanWrite())
        return Fail(ERROR_ACCESS_DENIED);
    std::lock_guard<std::mutex> lock(file->mutex);
    if (file->fd < 0)
        return Fail(ERROR_INVALID_HANDLE);
    // Pipes and terminals cannot be synchronised and need not be.
    if (fsync(file->fd) != 0 && errno != EINVAL && errno != EROFS)
        return Fail(StvErrorFromErrno(errno));
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE handle)
{
    const std::shared_ptr<StvKernelObject> object = StvRemoveKernelObject(handle, ClosableByCloseHandle);
    if (!object)
        return Fail(ERROR_INVALID_HANDLE);
    if (auto* file = dynamic_cast<OpenFile*>(object.get())) {
        if (const int error = file->CloseDescriptor(); error != 0)
            return Fail(StvErrorFromErrno(error));
    }
    return TRUE;
}

}  // extern "C"
