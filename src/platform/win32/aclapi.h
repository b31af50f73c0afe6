// Access-control lists on files, as far as the program asks for them: it
// grants a group write access to what it creates. POSIX permissions have no
// list of trustees, so applying a list that grants write access adds the
// owner's write bit to the file or folder (what the read-only attribute
// takes away) and nothing more: no file becomes writable by everybody.
#pragma once

#include "win32/wintypes.h"

extern "C" {

typedef void* PSID;
typedef struct _ACL {
    BYTE AclRevision;
    BYTE Sbz1;
    WORD AclSize;
    WORD AceCount;
    WORD Sbz2;
} ACL, *PACL;

typedef struct _SID_IDENTIFIER_AUTHORITY {
    BYTE Value[6];
} SID_IDENTIFIER_AUTHORITY, *PSID_IDENTIFIER_AUTHORITY;
#define SECURITY_WORLD_SID_AUTHORITY {{0, 0, 0, 0, 0, 1}}
#define SECURITY_WORLD_RID 0x00000000

typedef enum _ACCESS_MODE { NOT_USED_ACCESS = 0, GRANT_ACCESS, SET_ACCESS, DENY_ACCESS, REVOKE_ACCESS } ACCESS_MODE;
typedef enum _TRUSTEE_FORM { TRUSTEE_IS_SID = 0, TRUSTEE_IS_NAME } TRUSTEE_FORM;
typedef enum _TRUSTEE_TYPE {
    TRUSTEE_IS_UNKNOWN = 0,
    TRUSTEE_IS_USER,
    TRUSTEE_IS_GROUP,
    TRUSTEE_IS_DOMAIN,
    TRUSTEE_IS_ALIAS,
    TRUSTEE_IS_WELL_KNOWN_GROUP,
} TRUSTEE_TYPE;
typedef enum _SE_OBJECT_TYPE { SE_UNKNOWN_OBJECT_TYPE = 0, SE_FILE_OBJECT } SE_OBJECT_TYPE;
typedef DWORD SECURITY_INFORMATION;
#define DACL_SECURITY_INFORMATION 0x00000004
#define NO_INHERITANCE 0x0

typedef struct _TRUSTEE_A {
    void* pMultipleTrustee;
    int MultipleTrusteeOperation;
    TRUSTEE_FORM TrusteeForm;
    TRUSTEE_TYPE TrusteeType;
    LPSTR ptstrName;  // with TRUSTEE_IS_SID: the PSID
} TRUSTEE_A;
typedef struct _EXPLICIT_ACCESS_A {
    DWORD grfAccessPermissions;
    ACCESS_MODE grfAccessMode;
    DWORD grfInheritance;
    TRUSTEE_A Trustee;
} EXPLICIT_ACCESS_A, *PEXPLICIT_ACCESS_A;

// A SID is kept as its authority and sub-authorities; freed with FreeSid.
STVPLATFORM_API BOOL WINAPI AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE subAuthorityCount,
                                                     DWORD sub0, DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4,
                                                     DWORD sub5, DWORD sub6, DWORD sub7, PSID* sid);
STVPLATFORM_API LPVOID WINAPI FreeSid(PSID sid);
// A new list of the old one's entries (null: none) and the given ones, freed
// with LocalFree. Answers ERROR_SUCCESS or the error.
STVPLATFORM_API DWORD WINAPI SetEntriesInAclA(ULONG count, PEXPLICIT_ACCESS_A entries, PACL oldAcl, PACL* newAcl);
// Only DACL_SECURITY_INFORMATION on a file object: a list with an entry that
// grants or sets GENERIC_WRITE or GENERIC_ALL adds the owner's write bit
// (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND for a missing path); anything else is
// accepted and changes nothing.
STVPLATFORM_API DWORD WINAPI SetNamedSecurityInfoA(LPSTR objectName, SE_OBJECT_TYPE objectType,
                                                   SECURITY_INFORMATION securityInfo, PSID owner, PSID group,
                                                   PACL dacl, PACL sacl);
// Frees a block of SetEntriesInAclA; answers null on success.
STVPLATFORM_API HLOCAL WINAPI LocalFree(HLOCAL block);

}  // extern "C"
