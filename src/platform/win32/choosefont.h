// The common font dialog of the platform layer. No dialog is shown: the
// answer is the next scripted answer (a family and a size, or a cancel),
// else a cancel. A family is chosen only when fontconfig has it installed.
#pragma once

#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

extern "C" {

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_ENABLEHOOK 0x00000008
#define CF_ENABLETEMPLATE 0x00000010
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100
#define CF_NOFACESEL 0x00080000
#define CF_NOSTYLESEL 0x00100000
#define CF_NOSIZESEL 0x00200000
#define CF_NOSCRIPTSEL 0x00800000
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

// ---- The font dialog with a hook ------------------------------------------
// With CF_ENABLEHOOK the dialog is a real window of the window model: the
// template named by lpTemplateName in hInstance with CF_ENABLETEMPLATE, else
// a plain one, completed with the standard items it lacks (1136 face box,
// 1137 style box, 1138 size box, 1139 colour box, 1040 strikeout and 1041
// underline boxes, 1089-1093 labels and sample, OK and Cancel). The face and
// size boxes start from the LOGFONT (with CF_INITTOLOGFONTSTRUCT) and
// iPointSize, the effect boxes from the LOGFONT with CF_EFFECTS; the hook
// gets WM_INITDIALOG with the CHOOSEFONTA as lParam and every message before
// the dialog's own handling (a non-zero answer takes it). The scripted steps
// (StvPushChooseFontClick, StvPushChooseFontTyping) are clicks on and
// typing into the dialog's items; then the
// answer: a family and a size typed into the boxes and OK, OK with the boxes
// as they are (StvPushChooseFontKeep), or a cancel. Messages posted to the
// dialog are handled before the answer; a command IDABORT (3), OK or Cancel
// ends it. OK answers TRUE with the face box's text in lfFaceName, the size
// box's points in iPointSize (and lfHeight at 72 pixels per inch) and the
// effect boxes in lfUnderline and lfStrikeOut.
#define STV_CHOOSEFONT_FACE_SIZE 64
typedef struct StvChooseFontRecord {
    char startFace[STV_CHOOSEFONT_FACE_SIZE];
    DWORD flags;
    int templateId;  // 0 without a template
    BOOL hooked;
    BOOL chosen;
    RECT rect;  // the dialog's rectangle when it closed
} StvChooseFontRecord;
STVPLATFORM_API BOOL StvGetChooseFontRecord(int index, StvChooseFontRecord* out);
STVPLATFORM_API void StvPushChooseFontClick(int itemId);
// A step that types the text into the item, among the clicks.
STVPLATFORM_API void StvPushChooseFontTyping(int itemId, const char* text);
STVPLATFORM_API void StvPushChooseFontKeep();
}
