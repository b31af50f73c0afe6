// What the program asks of drives: the error mode that would hide the
// system's boxes for a drive that is not ready, and the file system of a
// root folder.
#include "win32/files_internal.h"
#include "win32/winbase.h"

#include <sys/stat.h>
#include <sys/statfs.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

std::atomic<UINT> g_errorMode{0};

struct FileSystemName {
    unsigned long magic;
    const char* name;
};
const FileSystemName kFileSystems[] = {
    {0xEF53, "ext4"},        {0x01021994, "tmpfs"}, {0x9123683E, "btrfs"}, {0x58465342, "xfs"},
    {0x794C7630, "overlay"}, {0x4D44, "vfat"},      {0x6969, "nfs"},       {0x65735546, "fuse"},
};

const char* NameOfFileSystem(unsigned long magic)
{
    for (const FileSystemName& known : kFileSystems)
        if (known.magic == magic)
            return known.name;
    return "unknown";
}

// A null buffer counts as success, since the caller did not ask for that text. Otherwise the
// terminator must fit too: "ext4" needs size 5, and size 4 returns false with the buffer
// untouched.
bool CopyText(const char* text, LPSTR buffer, DWORD size)
{
    if (!buffer)
        return true;
    const size_t length = std::strlen(text);
    if (length + 1 > size)
        return false;
    std::memcpy(buffer, text, length + 1);
    return true;
}

}  // namespace

extern "C" {

// The swap is one atomic step, so with concurrent callers each gets exactly the mode its own call
// replaced.
UINT WINAPI SetErrorMode(UINT mode)
{
    return g_errorMode.exchange(mode);
}

DWORD WINAPI GetLogicalDrives()
{
    // 'C' - 'A' is 2, so the mask is 4.
    return DWORD(1) << ('C' - 'A');
}

BOOL WINAPI GetVolumeInformationA(LPCSTR rootPath, LPSTR volumeName, DWORD volumeNameSize, LPDWORD serialNumber,
                                  LPDWORD maximumComponentLength, LPDWORD fileSystemFlags, LPSTR fileSystemName,
                                  DWORD fileSystemNameSize)
{
    std::string path;
    if (!StvFilePathArgument(rootPath ? rootPath : "\\", &path))
        return FALSE;
    struct stat info;
    struct statfs system;
    // statfs also accepts a plain file, so the S_ISDIR test is what limits the query to folders.
    // Every failure here reports the same error.
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || statfs(path.c_str(), &system) != 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // The texts come first, so one that does not fit leaves the numeric outputs unwritten, though
    // the volume name may already be emptied. Even the empty name needs one byte in a non-null
    // buffer.
    if (!CopyText("", volumeName, volumeNameSize) ||
        !CopyText(NameOfFileSystem((unsigned long)system.f_type), fileSystemName, fileSystemNameSize)) {
        SetLastError(ERROR_BAD_LENGTH);
        return FALSE;
    }
    if (serialNumber)
        *serialNumber = DWORD(info.st_dev);
    if (maximumComponentLength)
        *maximumComponentLength = DWORD(system.f_namelen);
    if (fileSystemFlags)
        *fileSystemFlags = FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
    return TRUE;
}

}  // extern "C"
