// Win32 error codes of the file functions: how POSIX errors map onto them,
// and their texts for FormatMessageA.
#include "win32/files_internal.h"
#include "win32/path_map.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Takes a failure from errno to readable text. The errno switch gives a code from the number
// alone; the path variant also looks at the file system, because ENOENT does not tell a missing
// file from a missing folder. The result is kept as the last error, and FormatMessageA later finds
// the text for such a code in the table below. Path arguments are checked here too, so that a bad
// name sets its error before any system call is made with it.
struct SystemMessage {
    DWORD code;
    const char* text;
};

// The texts of the codes this layer gives; worded for this platform.
constexpr SystemMessage kSystemMessages[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, "The file does not exist."},
    {ERROR_PATH_NOT_FOUND, "A folder of the path does not exist."},
    {ERROR_TOO_MANY_OPEN_FILES, "Too many files are open."},
    {ERROR_ACCESS_DENIED, "Access to the file or folder is not allowed."},
    {ERROR_INVALID_HANDLE, "The handle is not valid."},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory for this operation."},
    {ERROR_NOT_SAME_DEVICE, "The file cannot be moved to another disk."},
    {ERROR_NO_MORE_FILES, "No more files match."},
    {ERROR_GEN_FAILURE, "The device does not work."},
    {ERROR_SHARING_VIOLATION, "The file is in use by another open handle."},
    {ERROR_HANDLE_EOF, "The end of the file has been reached."},
    {ERROR_FILE_EXISTS, "The file exists already."},
    {ERROR_INVALID_PARAMETER, "A parameter is not valid."},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long."},
    {ERROR_DISK_FULL, "The disk is full."},
    {ERROR_INSUFFICIENT_BUFFER, "The buffer is too small for the data."},
    {ERROR_INVALID_NAME, "The file name, folder name or volume label is not valid."},
    {ERROR_MOD_NOT_FOUND, "The module was not found."},
    {ERROR_PROC_NOT_FOUND, "The procedure was not found."},
    {ERROR_NEGATIVE_SEEK, "The file position would lie before the start of the file."},
    {ERROR_DIR_NOT_EMPTY, "The folder is not empty."},
    {ERROR_NOT_LOCKED, "The segment is already unlocked."},
    {ERROR_BUSY, "The resource is in use."},
    {ERROR_ALREADY_EXISTS, "The file or folder exists already."},
    {ERROR_FILENAME_EXCED_RANGE, "The file name or path is too long."},
    {ERROR_FILE_TOO_LARGE, "The file is too large."},
    {ERROR_DIRECTORY, "The folder name is not valid."},
    {ERROR_MR_MID_NOT_FOUND, "There is no text for the message number."},
    {ERROR_INVALID_FLAGS, "The flags are not valid."},
    {ERROR_NO_UNICODE_TRANSLATION, "The text has characters without a Unicode form."},
    {ERROR_IO_DEVICE, "An input or output error occurred on the device."},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, "The resource type was not found in the module."},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "The resource name was not found in the module."},
    {ERROR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved."},
};

// Null means the code has no entry, which FormatMessageA reports as ERROR_MR_MID_NOT_FOUND.
const char* SystemMessageText(DWORD code)
{
    for (const SystemMessage& message : kSystemMessages) {
        if (message.code == code)
            return message.text;
    }
    return nullptr;
}

// The folder of a POSIX path: "." for a bare name.
std::string FolderOf(const std::string& path)
{
    std::string trimmed = path;
    // Without this "/a/b/" would give "/a/b" instead of "/a". The size check keeps "/" itself from
    // becoming empty.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a" the slash is at 0 and the substring would be empty, so the root is named outright.
    return slash == 0 ? "/" : trimmed.substr(0, slash);
}

}  // namespace

// Every code returned here has an entry in kSystemMessages; a new one needs a text there as well,
// or FormatMessageA fails for it.
DWORD StvErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    // The number alone cannot show which part of the path is missing; callers that have the path
    // use StvPathErrorFromErrno.
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    // Callers that need another code test for EEXIST first: CopyPath gives ERROR_FILE_EXISTS,
    // RemoveDirectoryA ERROR_DIR_NOT_EMPTY.
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EBUSY:
        return ERROR_BUSY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
    case EIO:
        return ERROR_IO_DEVICE;
    default:
        return ERROR_GEN_FAILURE;
    }
}

DWORD StvPathErrorFromErrno(int error, const std::string& posixPath)
{
    if (error != ENOENT)
        return StvErrorFromErrno(error);
    struct stat info;
    const std::string folder = FolderOf(posixPath);
    // When "/a/b/c.txt" is missing, an existing folder "/a/b" gives ERROR_FILE_NOT_FOUND; if
    // "/a/b" is missing or a plain file, the answer is ERROR_PATH_NOT_FOUND. stat follows links,
    // so a link to a folder counts as one.
    return (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) ? ERROR_FILE_NOT_FOUND
                                                                         : ERROR_PATH_NOT_FOUND;
}

void StvSetLastErrorFromErrno(int error, const std::string& posixPath)
{
    SetLastError(StvPathErrorFromErrno(error, posixPath));
}

// Writes *posixPath only when all checks pass.
bool StvFilePathArgument(const char* ansiPath, std::string* posixPath, size_t limit)
{
    if (!ansiPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const size_t length = std::strlen(ansiPath);
    if (length == 0) {
        // FindFirstFileA relies on this code for an empty name and changes it to
        // ERROR_FILE_NOT_FOUND.
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // The limit counts bytes of the argument before conversion and leaves room for the ending
    // zero: with 260, 259 characters pass and 260 fail.
    if (length >= limit) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    *posixPath = StvPosixPathFromAnsi(ansiPath);
    if (posixPath->empty())  // a bare drive such as "C:" names its current folder
        posixPath->assign(1, '.');
    return true;
}

bool StvIsReadOnlyMode(mode_t mode)
{
    // One write bit of any class is enough to clear the attribute: 0444 is read-only, 0464 is not.
    return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

extern "C" {

DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID /*source*/, DWORD messageId, DWORD /*languageId*/, LPSTR buffer,
                            DWORD size, va_list* /*arguments*/)
{
    // The buffer is needed even when the text is allocated, since it then receives the block's
    // address.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* text = SystemMessageText(messageId);
    if (!text) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    std::string message = text;
    // Only the full mask leaves out the line end; any other width value is ignored and still gets
    // it.
    if ((flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) != FORMAT_MESSAGE_MAX_WIDTH_MASK)
        message += "\r\n";
    const DWORD length = DWORD(message.size());

    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // `size` is then the least number of characters to allocate.
        const SIZE_T bytes = std::max<SIZE_T>(SIZE_T(length) + 1, size);
        auto* block = static_cast<char*>(GlobalAlloc(GMEM_FIXED, bytes));
        if (!block) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        // GMEM_FIXED memory is addressed directly by the returned value, so the text can be copied
        // without a lock. The block passes to the caller, who must free it.
        std::memcpy(block, message.c_str(), length + 1);
        *reinterpret_cast<LPSTR*>(buffer) = block;
        return length;
    }
    // "The disk is full." has 17 characters, 19 with the line end: a size of 19 fails, 20 succeeds
    // and 19 is returned. A short buffer is left untouched, never filled in part.
    if (size < length + 1) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, message.c_str(), length + 1);
    return length;
}

}  // extern "C"
