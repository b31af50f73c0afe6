// Access-control lists reduced to what POSIX permissions can say: see aclapi.h.
#include "win32/aclapi.h"

#include "win32/files_internal.h"
#include "win32/path_map.h"
#include "win32/winbase.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Builds security identifiers and access lists as plain heap blocks, and applies a list to a file
// by at most adding the owner's write permission. SetEntriesInAclA keeps only the access bits and
// mode of an entry, not whom it names, and SetNamedSecurityInfoA later reads them back through
// GrantsWrite. Both rely on the private entry layout used here, so a list must come from
// SetEntriesInAclA. The blocks come from calloc, which is why FreeSid and LocalFree hand them to
// free.
constexpr BYTE kSidRevision = 1;
constexpr BYTE kMostSubAuthorities = 8;
constexpr BYTE kAclRevision = 2;

struct SidBlock {
    BYTE revision;
    BYTE subAuthorityCount;
    BYTE authority[6];
    DWORD subAuthority[kMostSubAuthorities];
};

// One entry of a list: what it grants and how.
struct AclEntry {
    DWORD access;
    ACCESS_MODE mode;
};

AclEntry* EntriesOf(PACL acl)
{
    // The entries lie directly behind the ACL header in the same block, so the allocation size and
    // this offset must change together.
    return reinterpret_cast<AclEntry*>(reinterpret_cast<char*>(acl) + sizeof(ACL));
}

// One granting entry with a generic write or full-access bit is enough. Entries of other modes are
// passed over, and a null list grants nothing.
bool GrantsWrite(PACL acl)
{
    if (!acl)
        return false;
    const AclEntry* entries = EntriesOf(acl);
    for (WORD i = 0; i < acl->AceCount; ++i) {
        const bool granting = entries[i].mode == GRANT_ACCESS || entries[i].mode == SET_ACCESS;
        if (granting && (entries[i].access & (GENERIC_WRITE | GENERIC_ALL)) != 0)
            return true;
    }
    return false;
}

}  // namespace

extern "C" {

BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD sub0, DWORD sub1,
                                     DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7,
                                     PSID* sid)
{
    if (!authority || !sid || count == 0 || count > kMostSubAuthorities) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* block = static_cast<SidBlock*>(std::calloc(1, sizeof(SidBlock)));
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    block->revision = kSidRevision;
    block->subAuthorityCount = count;
    std::memcpy(block->authority, authority->Value, sizeof block->authority);
    const DWORD subs[kMostSubAuthorities] = {sub0, sub1, sub2, sub3, sub4, sub5, sub6, sub7};
    // Only the first `count` values are taken; calloc has left the remaining places zero.
    std::memcpy(block->subAuthority, subs, count * sizeof(DWORD));
    *sid = block;
    return TRUE;
}

LPVOID WINAPI FreeSid(PSID sid)
{
    std::free(sid);
    return nullptr;
}

DWORD WINAPI SetEntriesInAclA(ULONG count, PEXPLICIT_ACCESS_A entries, PACL oldAcl, PACL* newAcl)
{
    if (!newAcl || (count > 0 && !entries))
        return ERROR_INVALID_PARAMETER;
    const ULONG oldCount = oldAcl ? oldAcl->AceCount : 0;
    const ULONG total = oldCount + count;
    const size_t bytes = sizeof(ACL) + total * sizeof(AclEntry);
    // Size and count are stored in 16-bit fields. With an 8-byte header and 8-byte entries, 8190
    // entries take 65528 bytes and fit, while 8191 would need 65536 and are refused.
    if (total > 0xFFFF || bytes > 0xFFFF)
        return ERROR_INVALID_PARAMETER;
    auto* acl = static_cast<PACL>(std::calloc(1, bytes));
    if (!acl)
        return ERROR_NOT_ENOUGH_MEMORY;
    acl->AclRevision = kAclRevision;
    acl->AclSize = WORD(bytes);
    acl->AceCount = WORD(total);
    if (oldCount)
        std::memcpy(EntriesOf(acl), EntriesOf(oldAcl), oldCount * sizeof(AclEntry));
    // New entries follow the copied old ones. The old list is left untouched and stays the
    // caller's to free.
    for (ULONG i = 0; i < count; ++i)
        EntriesOf(acl)[oldCount + i] = AclEntry{entries[i].grfAccessPermissions, entries[i].grfAccessMode};
    *newAcl = acl;
    return ERROR_SUCCESS;
}

DWORD WINAPI SetNamedSecurityInfoA(LPSTR objectName, SE_OBJECT_TYPE objectType, SECURITY_INFORMATION securityInfo,
                                   PSID, PSID, PACL dacl, PACL)
{
    std::string path;
    if (objectType != SE_FILE_OBJECT || !StvFilePathArgument(objectName, &path))
        return objectType != SE_FILE_OBJECT ? ERROR_INVALID_PARAMETER : GetLastError();
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return StvPathErrorFromErrno(errno, path);
    // The file was looked up first, so a missing one is reported even when there is nothing to
    // change. A list without a write grant succeeds and takes no permission away.
    if ((securityInfo & DACL_SECURITY_INFORMATION) == 0 || !GrantsWrite(dacl))
        return ERROR_SUCCESS;
    // Only the owner gains the write bit; group and others keep what they had.
    const mode_t mode = info.st_mode & 07777;
    // A mode of 0444 becomes 0644; a file its owner can already write is not touched.
    if ((mode & S_IWUSR) == 0 && chmod(path.c_str(), mode | S_IWUSR) != 0)
        return StvPathErrorFromErrno(errno, path);
    return ERROR_SUCCESS;
}

HLOCAL WINAPI LocalFree(HLOCAL block)
{
    std::free(block);
    return nullptr;
}

}  // extern "C"
