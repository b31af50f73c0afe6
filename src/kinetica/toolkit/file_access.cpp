/*
 * Opens files and folders by path and moves blocks of bytes at absolute offsets. A handle stored
 * by an open call belongs to the caller, who gives it to CloseFileHandle. Reads and writes set the
 * file position themselves, so neither depends on where the last call stopped.
 */
#include "kinetica/toolkit/file_access.h"

#include <cstring>

#include "win32/winbase.h"

namespace kinetica {

namespace {

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

// Only the relative part has its colons changed, which keeps a drive letter intact: "C:\Data" and
// "Sets:One" give "C:\Data\Sets\One". An empty relative path gives the base folder alone.
KnString FullPath(const char* baseFolder, const KnString& relativePath)
{
    KnString relative(relativePath);
    relative.ColonsToBackslashes();
    KnString path(baseFolder ? baseFolder : "");
    if (!relative.IsEmpty()) {
        path.Append("\\");
        path.Append(relative);
    }
    return path;
}

}  // namespace

int32_t OpenFileWithFlags(HANDLE* handle, const char* baseFolder, const KnString& relativePath, uint32_t flags)
{
    *handle = INVALID_HANDLE_VALUE;
    const KnString path = FullPath(baseFolder, relativePath);
    const bool folder = (flags & kOpenFolder) != 0;
    DWORD disposition = OPEN_EXISTING;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    // CreateFileA opens a folder only with this flag. kOpenCreate is ignored for folders, which
    // are made further down.
    if (folder)
        attributes |= FILE_FLAG_BACKUP_SEMANTICS;
    else if (flags & kOpenCreate)
        disposition = OPEN_ALWAYS;
    if (flags & kOpenHidden)
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    const HANDLE opened = CreateFileA(path.CStr(), kReadWrite, kShareReadWrite, nullptr, disposition, attributes,
                                      nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        // A folder just made answers 0 but leaves the invalid handle stored, so a result of 0 does
        // not promise an open handle.
        if (folder && CreateDirectoryA(path.CStr(), nullptr))
            return 0;
        return -1;
    }
    if (folder) {
        *handle = opened;
        return 0;
    }
    const DWORD size = GetFileSize(opened, nullptr);
    // The size is returned as a signed number with -1 for failure, so it must not pass 0x7FFFFFFF.
    if (size == INVALID_FILE_SIZE || size > 0x7FFFFFFF) {
        CloseHandle(opened);
        return -1;
    }
    *handle = opened;
    return int32_t(size);
}

int32_t OpenRelativeFile(HANDLE* handle, const char* baseFolder, const KnString& relativePath, uint32_t flags)
{
    return OpenFileWithFlags(handle, baseFolder, relativePath, flags);
}

bool EnsureFolder(const char* baseFolder, const KnString& relativePath, uint32_t flags)
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    const int32_t result = OpenFileWithFlags(&handle, baseFolder, relativePath, flags | kOpenFolder);
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    return result >= 0;
}

int32_t OpenOrCreateFile(HANDLE* handle, const char* fullPath)
{
    *handle = INVALID_HANDLE_VALUE;
    const HANDLE opened =
        CreateFileA(fullPath, kReadWrite, kShareReadWrite, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return -1;
    const DWORD size = GetFileSize(opened, nullptr);
    if (size == INVALID_FILE_SIZE || size > 0x7FFFFFFF) {
        CloseHandle(opened);
        return -1;
    }
    if (size == 0) {
        CloseHandle(opened);
        *handle = nullptr;
        return 0;
    }
    *handle = opened;
    return int32_t(size);
}

int32_t ReadFileAt(HANDLE handle, void* buffer, int32_t count, int32_t offset)
{
    if (count <= 0 || offset < 0)
        return 0;
    if (SetFilePointer(handle, offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return 0;
    DWORD read = 0;
    if (!ReadFile(handle, buffer, DWORD(count), &read, nullptr))
        return 0;
    // Fewer bytes than asked for means the file ended; 0 stands for failure as well.
    return int32_t(read);
}

int32_t WriteFileAt(HANDLE handle, const void* buffer, int32_t count, int32_t offset)
{
    // The sum is taken in 64 bits so that it cannot wrap before the test. A count of 0 is allowed
    // and cuts the file at the offset.
    if (count < 0 || offset < 0 || int64_t(offset) + count > 0x7FFFFFFF)
        return 0;
    // Ten bytes written at offset 20 leave a file of 30, whatever its length was. Blocks must
    // therefore be written in rising order, or an earlier one cuts off those behind it.
    if (SetFilePointer(handle, offset + count, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !SetEndOfFile(handle))
        return 0;
    if (SetFilePointer(handle, offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return 0;
    DWORD written = 0;
    WriteFile(handle, buffer, DWORD(count), &written, nullptr);
    return int32_t(written);
}

void CloseFileHandle(HANDLE handle)
{
    // Accepts both "no file" values: the null OpenOrCreateFile stores and the invalid handle of a
    // failed open.
    if (handle && handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
}

KnString RunningExecutableName()
{
    char path[256] = {};
    // One byte less than the buffer, so the last byte stays zero and ends the text.
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path - 1);
    path[n < sizeof path ? n : sizeof path - 1] = '\0';
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    return KnString(name);
}

}  // namespace kinetica
