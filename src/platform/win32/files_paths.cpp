// Operations on files and folders by name: delete, copy, move, attributes,
// folders, temporary file names and full paths.
#include "win32/files_internal.h"
#include "win32/path_map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

// A folder path leaves room for an 8.3 file name inside it.
constexpr size_t kFolderPathLimit = MAX_PATH - 12;
constexpr size_t kTempPrefixLength = 3;
constexpr UINT kTempNumberMask = 0xFFFF;
// Random candidates tried for a new temporary name.
constexpr int kTempNameTries = 64;
constexpr size_t kCopyBlock = 64 * 1024;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL FailErrno(int error, const std::string& path)
{
    StvSetLastErrorFromErrno(error, path);
    return FALSE;
}

StvFileId IdOf(const struct stat& info)
{
    return StvFileId{info.st_dev, info.st_ino};
}

// Whether the handles open on the file let it be deleted, renamed or moved:
// ERROR_SUCCESS, or the sharing error.
DWORD CheckDeleteSharing(const struct stat& info)
{
    return StvCheckSharing(IdOf(info), kStvAccessDelete, kShareAll);
}

// The path of a name argument and what lstat tells of it (a link itself, not
// its target); false, with the last error set, for a bad name or a path that
// cannot be examined.
bool LinkInfoOfArgument(LPCSTR name, std::string* path, struct stat* info)
{
    if (!StvFilePathArgument(name, path))
        return false;
    if (lstat(path->c_str(), info) != 0)
        return FailErrno(errno, *path);
    return true;
}

// Copies the bytes of one open file into another; the POSIX error that
// stopped it, 0 when all were copied.
int CopyBytes(int from, int to)
{
    std::vector<char> block(kCopyBlock);
    for (;;) {
        const ssize_t n = read(from, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(to, block.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return w == 0 ? ENOSPC : errno;
            done += w;
        }
    }
}

// The copy behind CopyFileA and a move across file systems; sets the last
// error on failure.
BOOL CopyPath(const std::string& source, const std::string& target, bool failIfExists)
{
    struct stat from;
    if (stat(source.c_str(), &from) != 0)
        return FailErrno(errno, source);
    if (S_ISDIR(from.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    if (const DWORD error = StvCheckSharing(IdOf(from), kStvAccessRead, FILE_SHARE_READ | FILE_SHARE_DELETE))
        return Fail(error);

    struct stat to;
    const bool targetExists = stat(target.c_str(), &to) == 0;
    if (targetExists) {
        if (failIfExists)
            return Fail(ERROR_FILE_EXISTS);
        // Copying a file onto itself would empty it before reading it.
        if (IdOf(to) == IdOf(from))
            return Fail(ERROR_SHARING_VIOLATION);
        if (S_ISDIR(to.st_mode) || StvIsReadOnlyMode(to.st_mode))
            return Fail(ERROR_ACCESS_DENIED);
        if (const DWORD error = StvCheckSharing(IdOf(to), kStvAccessWrite, kShareAll))
            return Fail(error);
    }

    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return FailErrno(errno, source);
    const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC),
                         (from.st_mode & 0777) | S_IWUSR);
    if (out < 0) {
        const int error = errno;
        close(in);
        if (error == EEXIST)
            return Fail(ERROR_FILE_EXISTS);
        return FailErrno(error, target);
    }
    int error = CopyBytes(in, out);
    if (error == 0) {
        // The copy keeps the permissions (the read-only attribute among them)
        // and the time of the last write.
        fchmod(out, from.st_mode & 07777);
        const struct timespec times[2] = {from.st_atim, from.st_mtim};
        futimens(out, times);
    }
    if (close(out) != 0 && error == 0 && errno != EINTR)
        error = errno;
    close(in);
    if (error != 0) {
        unlink(target.c_str());
        return Fail(StvErrorFromErrno(error));
    }
    return TRUE;
}

// The name of a path's last element.
std::string LastName(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

DWORD AttributesOf(const std::string& path, const struct stat& info)
{
    DWORD attributes = 0;
    struct stat link;
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (StvIsReadOnlyMode(info.st_mode))
        attributes |= FILE_ATTRIBUTE_READONLY;
    const std::string name = LastName(path);
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// "." and ".." resolved, separators collapsed; the path is absolute.
std::string NormalisedPath(const std::string& absolute)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= absolute.size()) {
        size_t end = absolute.find('/', start);
        if (end == std::string::npos)
            end = absolute.size();
        const std::string name = absolute.substr(start, end - start);
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    std::string path;
    for (const std::string& name : names)
        path += "/" + name;
    return path.empty() ? "/" : path;
}

std::string CurrentFolder()
{
    char folder[PATH_MAX];
    return getcwd(folder, sizeof(folder)) ? std::string(folder) : std::string("/");
}

// A number for a temporary name, 1 .. 0xFFFF, drawn at random: names taken
// by earlier calls or other programs are not walked one by one.
UINT RandomTempNumber()
{
    thread_local std::mt19937 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), unsigned(getpid()), unsigned(time(nullptr))};
        return std::mt19937(seed);
    }();
    std::uniform_int_distribution<UINT> pick(1, kTempNumberMask);
    return pick(generator);
}

// A rename is on the disk once the folders that lost and gained the name are.
bool SyncFoldersOfMove(const std::string& source, const std::string& target)
{
    const std::string from = StvFolderOf(source);
    const std::string to = StvFolderOf(target);
    return StvSyncPath(to, O_RDONLY | O_DIRECTORY) && (from == to || StvSyncPath(from, O_RDONLY | O_DIRECTORY));
}

// The rename of MoveFileExA on checked arguments; last error set on failure.
// With MOVEFILE_REPLACE_EXISTING an existing file gives up its name in the
// same step as the source takes it, so the name never stands for no file.
BOOL MovePath(const std::string& source, const struct stat& info, const std::string& target, DWORD flags)
{
    const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
    struct stat existingTarget;
    const bool targetExists = lstat(target.c_str(), &existingTarget) == 0;
    if (targetExists && replace && IdOf(existingTarget) != IdOf(info)) {
        // A folder is never replaced, nor a file that is read-only or open
        // without delete sharing.
        if (S_ISDIR(existingTarget.st_mode) || S_ISDIR(info.st_mode) ||
            (!S_ISLNK(existingTarget.st_mode) && StvIsReadOnlyMode(existingTarget.st_mode)))
            return Fail(ERROR_ACCESS_DENIED);
        if (const DWORD error = CheckDeleteSharing(existingTarget))
            return Fail(error);
    }

    int error = 0;
    if (replace) {
        if (rename(source.c_str(), target.c_str()) == 0)
            return TRUE;
        error = errno;
    } else {
        if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return TRUE;
        error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // A file system without the no-replace rename: a file moves by a new
            // link (which refuses an existing name) and the removal of the old one.
            if (!S_ISDIR(info.st_mode) && link(source.c_str(), target.c_str()) == 0) {
                unlink(source.c_str());
                return TRUE;
            }
            error = errno;
            if (error != EEXIST && error != EXDEV) {
                if (lstat(target.c_str(), &existingTarget) == 0)
                    return Fail(ERROR_ALREADY_EXISTS);
                if (rename(source.c_str(), target.c_str()) == 0)
                    return TRUE;
                error = errno;
            }
        }
        if (error == EEXIST || error == ENOTEMPTY)
            return Fail(ERROR_ALREADY_EXISTS);
    }
    if (error == EXDEV) {
        if (S_ISDIR(info.st_mode) || (flags & MOVEFILE_COPY_ALLOWED) == 0)
            return Fail(ERROR_NOT_SAME_DEVICE);
        if (!replace && lstat(target.c_str(), &existingTarget) == 0)
            return Fail(ERROR_ALREADY_EXISTS);
        if (!CopyPath(source, target, !replace))
            return FALSE;
        if (unlink(source.c_str()) != 0) {
            const int unlinkError = errno;
            unlink(target.c_str());
            return FailErrno(unlinkError, source);
        }
        return TRUE;
    }
    // A missing target folder is named, not the source that exists.
    return FailErrno(error, error == ENOENT ? target : source);
}

}  // namespace

std::string StvFolderOf(const std::string& posixPath)
{
    const size_t slash = posixPath.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : posixPath.substr(0, slash);
}

bool StvSyncPath(const std::string& posixPath, int openFlags)
{
    const int fd = open(posixPath.c_str(), openFlags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int error = errno;
    close(fd);
    errno = error;
    return synced;
}

extern "C" {

BOOL WINAPI DeleteFileA(LPCSTR name)
{
    std::string path;
    struct stat info;
    if (!LinkInfoOfArgument(name, &path, &info))
        return FALSE;
    if (S_ISDIR(info.st_mode) || (!S_ISLNK(info.st_mode) && StvIsReadOnlyMode(info.st_mode)))
        return Fail(ERROR_ACCESS_DENIED);
    if (const DWORD error = CheckDeleteSharing(info))
        return Fail(error);
    if (unlink(path.c_str()) != 0)
        return FailErrno(errno, path);
    return TRUE;
}

BOOL WINAPI CopyFileA(LPCSTR existing, LPCSTR newName, BOOL failIfExists)
{
    std::string source, target;
    if (!StvFilePathArgument(existing, &source) || !StvFilePathArgument(newName, &target))
        return FALSE;
    return CopyPath(source, target, failIfExists != FALSE);
}

BOOL WINAPI CopyFileExA(LPCSTR existing, LPCSTR newName, LPPROGRESS_ROUTINE, LPVOID, LPBOOL, DWORD flags)
{
    if ((flags & ~DWORD(COPY_FILE_FAIL_IF_EXISTS | COPY_FILE_COPY_SYMLINK)) != 0)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string source, target;
    if (!StvFilePathArgument(existing, &source) || !StvFilePathArgument(newName, &target))
        return FALSE;
    const bool failIfExists = (flags & COPY_FILE_FAIL_IF_EXISTS) != 0;
    struct stat info;
    if ((flags & COPY_FILE_COPY_SYMLINK) == 0 || lstat(source.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return CopyPath(source, target, failIfExists);
    std::string linkTarget(size_t(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(source.c_str(), linkTarget.data(), linkTarget.size());
    if (length < 0)
        return FailErrno(errno, source);
    linkTarget.resize(size_t(length));
    struct stat existingTarget;
    if (lstat(target.c_str(), &existingTarget) == 0) {
        if (failIfExists)
            return Fail(ERROR_FILE_EXISTS);
        if (S_ISDIR(existingTarget.st_mode))
            return Fail(ERROR_ACCESS_DENIED);
        if (unlink(target.c_str()) != 0)
            return FailErrno(errno, target);
    }
    if (symlink(linkTarget.c_str(), target.c_str()) != 0)
        return FailErrno(errno, target);
    return TRUE;
}

BOOL WINAPI MoveFileA(LPCSTR existing, LPCSTR newName)
{
    return MoveFileExA(existing, newName, MOVEFILE_COPY_ALLOWED);
}

BOOL WINAPI MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags)
{
    if ((flags & ~DWORD(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) != 0)
        return Fail(ERROR_INVALID_PARAMETER);
    std::string source, target;
    if (!StvFilePathArgument(existing, &source) || !StvFilePathArgument(newName, &target))
        return FALSE;
    struct stat info;
    if (lstat(source.c_str(), &info) != 0)
        return FailErrno(errno, source);
    if (const DWORD error = CheckDeleteSharing(info))
        return Fail(error);
    const bool writeThrough = (flags & MOVEFILE_WRITE_THROUGH) != 0;
    // The moved bytes reach the disk before the name does, so that the name
    // never stands for a file whose content a crash could still lose.
    if (writeThrough && S_ISREG(info.st_mode) && !StvSyncPath(source, O_RDONLY))
        return FailErrno(errno, source);
    if (!MovePath(source, info, target, flags))
        return FALSE;
    if (writeThrough && !SyncFoldersOfMove(source, target))
        return FailErrno(errno, target);
    return TRUE;
}

DWORD WINAPI GetFileAttributesA(LPCSTR name)
{
    std::string path;
    if (!StvFilePathArgument(name, &path))
        return INVALID_FILE_ATTRIBUTES;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        StvSetLastErrorFromErrno(errno, path);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(path, info);
}

BOOL WINAPI SetFileAttributesA(LPCSTR name, DWORD attributes)
{
    std::string path;
    if (!StvFilePathArgument(name, &path))
        return FALSE;
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return FailErrno(errno, path);
    // A folder's read-only attribute keeps nothing from being written into
    // it, so it is not carried to the permissions.
    if (S_ISDIR(info.st_mode))
        return TRUE;
    mode_t mode = info.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= mode_t(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else if (StvIsReadOnlyMode(mode))
        mode |= S_IWUSR;
    if (mode != (info.st_mode & 07777) && chmod(path.c_str(), mode) != 0)
        return FailErrno(errno, path);
    return TRUE;
}

BOOL WINAPI CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES /*security*/)
{
    std::string path;
    if (!StvFilePathArgument(name, &path, kFolderPathLimit))
        return FALSE;
    if (mkdir(path.c_str(), 0777) != 0)
        return FailErrno(errno, path);
    return TRUE;
}

BOOL WINAPI RemoveDirectoryA(LPCSTR name)
{
    std::string path;
    struct stat info;
    if (!LinkInfoOfArgument(name, &path, &info))
        return FALSE;
    if (S_ISLNK(info.st_mode)) {
        // The link goes; the folder it points to is not looked into.
        struct stat target;
        if (stat(path.c_str(), &target) != 0 || !S_ISDIR(target.st_mode))
            return Fail(ERROR_DIRECTORY);
        if (unlink(path.c_str()) != 0)
            return FailErrno(errno, path);
        return TRUE;
    }
    if (!S_ISDIR(info.st_mode))
        return Fail(ERROR_DIRECTORY);
    if (const DWORD error = CheckDeleteSharing(info))
        return Fail(error);
    if (rmdir(path.c_str()) != 0) {
        const int error = errno;
        return error == EEXIST ? Fail(ERROR_DIR_NOT_EMPTY) : FailErrno(error, path);
    }
    return TRUE;
}

UINT WINAPI GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR tempFileName)
{
    if (!folder || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string posixFolder;
    if (!StvFilePathArgument(folder, &posixFolder))
        return 0;
    struct stat info;
    if (stat(posixFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }

    std::string base = folder;
    if (base.back() != '\\' && base.back() != '/') {
        const bool slashes = base.find('/') != std::string::npos && base.find('\\') == std::string::npos;
        base += slashes ? '/' : '\\';
    }
    if (prefix)
        base += std::string(prefix).substr(0, kTempPrefixLength);

    auto nameOf = [&](UINT number) {
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%X.TMP", number);
        return base + digits;
    };

    if (unique != 0) {
        const std::string name = nameOf(unique & kTempNumberMask);
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        std::memcpy(tempFileName, name.c_str(), name.size() + 1);
        return unique;
    }

    // A few random candidates, each created only when it does not exist yet:
    // unless the folder's names are nearly all taken one of them is free, and
    // a full folder is answered after these few tries.
    for (int tries = 0; tries < kTempNameTries; ++tries) {
        const UINT number = RandomTempNumber();
        const std::string name = nameOf(number);
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        const std::string path = StvPosixPathFromAnsi(name.c_str());
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            std::memcpy(tempFileName, name.c_str(), name.size() + 1);
            return number;
        }
        if (errno != EEXIST) {
            StvSetLastErrorFromErrno(errno, path);
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

DWORD WINAPI GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart)
{
    if (filePart)
        *filePart = nullptr;
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t length = std::strlen(name);
    if (length == 0) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    if (length >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    std::string posix = StvPosixPathFromAnsi(name);
    if (posix.empty() || posix[0] != '/')
        posix = CurrentFolder() + "/" + posix;
    const bool endsWithSeparator = name[length - 1] == '\\' || name[length - 1] == '/';
    std::string full = StvWindowsPath(NormalisedPath(posix));
    if (endsWithSeparator && full.back() != '\\')
        full += '\\';

    if (!buffer || size <= full.size())
        return DWORD(full.size() + 1);
    std::memcpy(buffer, full.c_str(), full.size() + 1);
    if (filePart && full.back() != '\\')
        *filePart = buffer + full.rfind('\\') + 1;
    return DWORD(full.size());
}

}  // extern "C"
