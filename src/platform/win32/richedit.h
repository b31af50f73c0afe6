// The rich-edit messages that set and read a field's text in a chosen code
// page. Controls that are not rich-edit fields leave them unanswered (0).
#pragma once

#include "win32/winuser.h"

#define EM_GETTEXTEX (WM_USER + 94)
#define EM_GETTEXTLENGTHEX (WM_USER + 95)
#define EM_SETTEXTEX (WM_USER + 97)
// The notices a field sends its parent: lParam the ENM_ bits.
#define EM_SETEVENTMASK (WM_USER + 69)
#define ENM_KEYEVENTS 0x00010000
#define ENM_MOUSEEVENTS 0x00020000

#define ST_DEFAULT 0
#define GT_DEFAULT 0
#define GTL_DEFAULT 0
#define GTL_PRECISE 2
#define GTL_NUMBYTES 16

typedef struct _settextex {
    DWORD flags;
    UINT codepage;
} SETTEXTEX;

typedef struct _gettextex {
    DWORD cb;
    DWORD flags;
    UINT codepage;
    LPCSTR lpDefaultChar;
    BOOL* lpUsedDefChar;
} GETTEXTEX;

typedef struct _gettextlengthex {
    DWORD flags;
    UINT codepage;
} GETTEXTLENGTHEX;
