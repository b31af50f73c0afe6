// The common file-open and file-save dialogs of the platform layer. No dialog is shown: the
// answer is the next scripted answer (a path, or a cancel), else a cancel.
// Every request is logged for the tests, with the folder, the file name it
// started with, the filter and the flags it was given.
#pragma once

#include "win32/winuser.h"

extern "C" {

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000
#define OFN_DONTADDTORECENT 0x02000000

typedef struct tagOFNA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;        // pairs of NUL-ended texts, ended by one more NUL
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;        // 1-based
    LPSTR lpstrFile;           // in: the starting file name; out: the chosen path
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
} OPENFILENAMEA, *LPOPENFILENAMEA;

// TRUE with the chosen path in lpstrFile (and its name in lpstrFileTitle
// when given); FALSE for a cancel, a bad structure or a path that does not
// fit nMaxFile (CommDlgExtendedError then tells which).
STVPLATFORM_API BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA info);
// The save dialog answers from the same script and logs to the same log.
STVPLATFORM_API BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA info);
#define CDERR_STRUCTSIZE 0x0001
#define FNERR_BUFFERTOOSMALL 0x3003
STVPLATFORM_API DWORD WINAPI CommDlgExtendedError();

// Test hooks. A null path scripts a cancel. Answers are used first in, first out.
STVPLATFORM_API void StvPushOpenFileAnswer(const char* path);
STVPLATFORM_API void StvClearOpenFileScript();
#define STV_FILE_DIALOG_TEXT_SIZE 1024
typedef struct StvOpenFileRecord {
    HWND owner;
    char initialDir[STV_FILE_DIALOG_TEXT_SIZE];
    char startFile[STV_FILE_DIALOG_TEXT_SIZE];
    char filter[STV_FILE_DIALOG_TEXT_SIZE];  // the pairs with '|' between the texts
    DWORD filterIndex;
    DWORD flags;
    DWORD maxFile;
    BOOL chosen;
    BOOL save;  // asked through GetSaveFileNameA
} StvOpenFileRecord;
STVPLATFORM_API int StvOpenFileLogCount();
STVPLATFORM_API BOOL StvGetOpenFileLog(int index, StvOpenFileRecord* out);
STVPLATFORM_API void StvClearOpenFileLog();

}  // extern "C"
