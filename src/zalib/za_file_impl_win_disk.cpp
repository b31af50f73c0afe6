#include "zalib/za_file_impl_win_disk.h"

#include "win32/aclapi.h"
#include "win32/winbase.h"
#include "zalib/path_parts.h"
#include "zalib/za_file.h"
#include "zalib/za_file_list.h"

namespace zaLib {

namespace {

constexpr DWORD kFullNameSize = 260;

}  // namespace

bool IsLinkPath(const CharString& path)
{
    const DWORD attributes = GetFileAttributesA(path.GetText());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

zaFileImpl_WinDisk::zaFileImpl_WinDisk(const CharString& path) : zaFileImpl_Disk(kFileKindWinDisk, path) {}

zaFileImpl* zaFileImpl_WinDisk::Clone() const
{
    auto* copy = new zaFileImpl_WinDisk(GetPath());
    copy->binary = binary;
    return copy;
}

void zaFileImpl_WinDisk::TakeMode(int32_t mode)
{
    if (mode != kKeepMode)
        binary = mode != 0;
}

DWORD zaFileImpl_WinDisk::Attributes() const
{
    return GetFileAttributesA(GetPath().GetText());
}

CharString zaFileImpl_WinDisk::GetFullName() const
{
    char full[kFullNameSize];
    LPSTR filePart = nullptr;
    const DWORD length = GetFullPathNameA(GetPath().GetText(), kFullNameSize, full, &filePart);
    if (length == 0 || length >= kFullNameSize)
        return GetName();
    return CharString(filePart ? filePart : "");
}

bool zaFileImpl_WinDisk::IsFile(bool) const
{
    const DWORD attributes = Attributes();
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool zaFileImpl_WinDisk::IsDirectory(bool) const
{
    const DWORD attributes = Attributes();
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool zaFileImpl_WinDisk::IsOpen() const
{
    return handle != nullptr;
}

bool zaFileImpl_WinDisk::IsHidden() const
{
    const DWORD attributes = Attributes();
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

bool zaFileImpl_WinDisk::IsReadOnly() const
{
    const DWORD attributes = Attributes();
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool zaFileImpl_WinDisk::OpenRead(int32_t mode)
{
    Close();
    TakeMode(mode);
    const HANDLE opened = CreateFileA(GetPath().GetText(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    handle = opened == INVALID_HANDLE_VALUE ? nullptr : opened;
    return IsOpen();
}

bool zaFileImpl_WinDisk::OpenReadWrite(int32_t mode)
{
    Close();
    TakeMode(mode);
    if (!IsFile(true))
        return Create(binary);
    GrantEveryoneAccess();
    const HANDLE opened = CreateFileA(GetPath().GetText(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
    handle = opened == INVALID_HANDLE_VALUE ? nullptr : opened;
    if (IsOpen())
        SeekEnd();
    return IsOpen();
}

bool zaFileImpl_WinDisk::Close()
{
    if (handle) {
        CloseHandle(handle);
        handle = nullptr;
    }
    return IsClosed();
}

bool zaFileImpl_WinDisk::Create(int32_t mode)
{
    Close();
    TakeMode(mode);
    const DWORD old = Attributes();
    const HANDLE opened =
        CreateFileA(GetPath().GetText(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    CREATE_ALWAYS, old != INVALID_FILE_ATTRIBUTES ? old : FILE_ATTRIBUTE_NORMAL, nullptr);
    handle = opened == INVALID_HANDLE_VALUE ? nullptr : opened;
    if (IsOpen())
        GrantEveryoneAccess();
    return IsOpen();
}

bool zaFileImpl_WinDisk::MakeDirectory()
{
    const bool made = CreateDirectoryA(GetPath().GetText(), nullptr) != FALSE;
    if (made)
        GrantEveryoneAccess();
    return made;
}

bool zaFileImpl_WinDisk::Delete()
{
    Close();
    // A link has no permissions of its own: clearing the read-only bit would
    // change what it points to.
    if (!IsLinkPath(GetPath()))
        SetReadOnly(false);
    if (IsFolder())
        return RemoveDirectoryA(GetPath().GetText()) != FALSE;
    return DeleteFileA(GetPath().GetText()) != FALSE;
}

bool zaFileImpl_WinDisk::Rename(const CharString& newName)
{
    Close();
    const CharString newPath = JoinPath(GetFolderPart(GetPath()), newName);
    if (!MoveFileA(GetPath().GetText(), newPath.GetText()))
        return false;
    SetPath(newPath);
    return true;
}

bool zaFileImpl_WinDisk::MoveTo(const zaFileImpl& other)
{
    Close();
    const CharString target = other.GetPath();
    if (!MoveFileA(GetPath().GetText(), target.GetText()))
        return false;
    SetPath(target);
    GrantEveryoneAccess();
    return true;
}

bool zaFileImpl_WinDisk::SetAttribute(DWORD attribute, bool flag)
{
    const DWORD attributes = Attributes();
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD changed = flag ? (attributes | attribute) : (attributes & ~attribute);
    return SetFileAttributesA(GetPath().GetText(), changed) != FALSE;
}

bool zaFileImpl_WinDisk::SetHidden(bool flag)
{
    return SetAttribute(FILE_ATTRIBUTE_HIDDEN, flag);
}

bool zaFileImpl_WinDisk::SetReadOnly(bool flag)
{
    return SetAttribute(FILE_ATTRIBUTE_READONLY, flag);
}

bool zaFileImpl_WinDisk::GrantEveryoneAccess()
{
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone))
        return false;
    EXPLICIT_ACCESS_A entry{};
    entry.grfAccessPermissions = GENERIC_WRITE;
    entry.grfAccessMode = SET_ACCESS;
    entry.grfInheritance = NO_INHERITANCE;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = static_cast<LPSTR>(everyone);
    PACL list = nullptr;
    bool granted = false;
    if (SetEntriesInAclA(1, &entry, nullptr, &list) == ERROR_SUCCESS) {
        CharString path = GetPath();
        granted = SetNamedSecurityInfoA(const_cast<LPSTR>(path.GetText()), SE_FILE_OBJECT,
                                        DACL_SECURITY_INFORMATION, nullptr, nullptr, list,
                                        nullptr) == ERROR_SUCCESS;
        LocalFree(list);
    }
    FreeSid(everyone);
    return granted;
}

bool zaFileImpl_WinDisk::CopyFrom(zaFileImpl& source, ProgressCallback progress, void* context)
{
    if (source.GetKind() != kFileKindWinDisk)
        return GenericCopy(source, nullptr, nullptr);
    const bool copied = CopyFileA(source.GetPath().GetText(), GetPath().GetText(), FALSE) != FALSE;
    ReportProgress(progress, context, copied ? 100 : -1);
    return copied;
}

bool zaFileImpl_WinDisk::FindFiles(zaFileList& list, bool includeFolders)
{
    const zaFile baseFolder(GetFolderPart(GetPath()), kFileKindDefault);
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(GetPath().GetText(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (!includeFolders || found.cFileName[0] == '.'))
            continue;
        list.Add(-1, new zaFile(baseFolder, found.cFileName));
    } while (FindNextFileA(search, &found));
    return FindClose(search) != FALSE;
}

bool zaFileImpl_WinDisk::Flush()
{
    return IsOpen() && FlushFileBuffers(handle) != FALSE;
}

bool zaFileImpl_WinDisk::Seek(int64_t distance, DWORD method)
{
    if (!IsOpen())
        return false;
    LARGE_INTEGER move;
    move.QuadPart = distance;
    return SetFilePointerEx(handle, move, nullptr, method) != FALSE;
}

int32_t zaFileImpl_WinDisk::Tell()
{
    if (!IsOpen())
        return 0;
    LARGE_INTEGER none, position;
    none.QuadPart = 0;
    if (!SetFilePointerEx(handle, none, &position, FILE_CURRENT))
        return 0;
    return int32_t(position.LowPart);
}

bool zaFileImpl_WinDisk::SeekRelative(int32_t delta)
{
    return Seek(delta, FILE_CURRENT);
}

bool zaFileImpl_WinDisk::SeekAbsolute(int32_t offset)
{
    return Seek(offset < 0 ? 0 : offset, FILE_BEGIN);
}

bool zaFileImpl_WinDisk::SeekEnd()
{
    return Seek(0, FILE_END);
}

bool zaFileImpl_WinDisk::IsEndOfFile()
{
    if (!IsOpen())
        return true;
    LARGE_INTEGER size, none, position;
    none.QuadPart = 0;
    if (!GetFileSizeEx(handle, &size) || !SetFilePointerEx(handle, none, &position, FILE_CURRENT))
        return true;
    return position.QuadPart >= size.QuadPart;
}

int32_t zaFileImpl_WinDisk::GetSize()
{
    LARGE_INTEGER size;
    if (!IsOpen() || !GetFileSizeEx(handle, &size))
        return 0;
    return int32_t(size.LowPart);
}

bool zaFileImpl_WinDisk::Truncate(int32_t size)
{
    return Seek(size, FILE_BEGIN) && SetEndOfFile(handle) != FALSE;
}

int32_t zaFileImpl_WinDisk::Read(void* buffer, int32_t count)
{
    DWORD read = 0;
    if (!IsOpen() || count <= 0 || !ReadFile(handle, buffer, DWORD(count), &read, nullptr))
        return 0;
    return int32_t(read);
}

int32_t zaFileImpl_WinDisk::Write(const void* buffer, int32_t count)
{
    DWORD written = 0;
    if (!IsOpen() || count <= 0 || !WriteFile(handle, buffer, DWORD(count), &written, nullptr))
        return 0;
    return int32_t(written);
}

}  // namespace zaLib
