// The common font dialog of the platform layer. No dialog is shown: the
// answer is the next scripted answer (a family and a size, or a cancel),
// else a cancel. A family is chosen only when fontconfig has it installed.
#pragma once

#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

extern "C" {

#define CF_SCREENFONTS 0x00000001
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100
#define CF_FORCEFONTEXIST 0x00010000
#define CFERR_NOFONTS 0x2001
#define CFERR_MAXLESSTHANMIN 0x2002

typedef struct tagCHOOSEFONTA {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LPLOGFONTA lpLogFont;  // in with CF_INITTOLOGFONTSTRUCT; out: the chosen face and height
    INT iPointSize;        // out: tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    WORD nFontType;
    WORD reserved;
    INT nSizeMin;
    INT nSizeMax;
} CHOOSEFONTA, *LPCHOOSEFONTA;

// TRUE with the chosen face in lpLogFont (its height for the size at 72
// pixels per inch, negative) and iPointSize; FALSE for a cancel, a bad
// structure or a scripted family that is not installed (GetLastError then
// answers CDERR_STRUCTSIZE or CFERR_NOFONTS).
STVPLATFORM_API BOOL WINAPI ChooseFontA(LPCHOOSEFONTA info);

// Test hooks. A null family scripts a cancel; answers are used first in,
// first out. The log holds the face each request started with.
STVPLATFORM_API void StvPushChooseFontAnswer(const char* family, int pointSize);
STVPLATFORM_API void StvClearChooseFontScript();
STVPLATFORM_API int StvChooseFontRequestCount();
// The face the n-th request (from 0) started with; empty when none.
STVPLATFORM_API const char* StvChooseFontRequestFace(int index);
// Whether fontconfig lists the family (ignoring case).
STVPLATFORM_API BOOL StvIsFontFamilyInstalled(const char* family);
}
