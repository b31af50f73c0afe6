// The common file-open and file-save dialogs of the platform layer. The
// answer is the next scripted answer (a path, or a cancel). With nothing
// scripted, a program on a screen shows the dialog window to its person (see
// "A person's dialog" below); without a screen the answer is a cancel.
// Every request is logged for the tests, with the folder, the file name it
// started with, the filter and the flags it was given.
#pragma once

#include "win32/winuser.h"

extern "C" {

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ALLOWMULTISELECT 0x00000200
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
    void* lpfnHook;            // an LPOFNHOOKPROC with OFN_ENABLEHOOK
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
    // Its title and default extension (of a dialog with a hook, see below:
    // the extension it answered with), whether it had a hook, and the
    // dialog's rectangle on the screen when it closed. A dialog without a
    // hook takes the filter choices pushed with StvPushFileDialogFilter
    // before its answer and closes with the last one when it confirms.
    char title[STV_FILE_DIALOG_TEXT_SIZE];
    char defExt[STV_FILE_DIALOG_TEXT_SIZE];
    BOOL hooked;
    RECT dialogRect;
    // Of a hooked dialog: how many confirms its hook refused (the dialog
    // stayed open and took the next scripted answer), and the filter index
    // it closed with.
    int refusals;
    DWORD finalFilterIndex;
} StvOpenFileRecord;
STVPLATFORM_API int StvOpenFileLogCount();
STVPLATFORM_API BOOL StvGetOpenFileLog(int index, StvOpenFileRecord* out);
STVPLATFORM_API void StvClearOpenFileLog();

// ---- Explorer-style dialogs with a hook and a template ----------------------
// With OFN_EXPLORER | OFN_ENABLEHOOK the dialog is a real window of the
// window model: a top-level dialog holding the file-name box (control 1152)
// and, as its child, the hook's dialog: the template named by lpTemplateName
// in hInstance with OFN_ENABLETEMPLATE, else an empty one. The hook gets
// WM_INITDIALOG with the OPENFILENAMEA as lParam, then WM_NOTIFY
// CDN_INITDONE; the scripted steps (StvPushFileDialogClick, ...Filter,
// ...Help) play in the order pushed: clicks go to the template's controls,
// a filter choice sets nFilterIndex and notifies CDN_TYPECHANGE, a help
// request notifies CDN_HELP. Then the scripted answer is typed into the box
// (or the box is kept) and the dialog confirms: the chosen path is the box's
// text, taken in lpstrInitialDir when it names no folder, with the default
// extension appended when it has none. With OFN_ALLOWMULTISELECT a box of
// two or more quoted names ("a.mus" "b.txt") fills lpstrFile with the
// folder, a NUL, each name and a NUL, and one more NUL, nFileOffset being
// the folder's length + 1. lpstrFile is filled before CDN_FILEOK; a hook
// that answers it with a non-zero DWLP_MSGRESULT (or result) refuses: the
// dialog stays open and plays the next scripted answer. Without
// OFN_NOCHANGEDIR a confirmed dialog leaves the process's current directory
// at the chosen folder, when that folder exists. The hook's messages to the
// dialog (its parent) are the CDM_ messages below.
typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct _OFNOTIFYA {
    NMHDR hdr;
    LPOPENFILENAMEA lpOFN;
    LPSTR pszFile;
} OFNOTIFYA, *LPOFNOTIFYA;

#define CDN_FIRST (0U - 601U)
#define CDN_INITDONE (CDN_FIRST - 0x0000)
#define CDN_SELCHANGE (CDN_FIRST - 0x0001)
#define CDN_FOLDERCHANGE (CDN_FIRST - 0x0002)
#define CDN_FILEOK (CDN_FIRST - 0x0004)
#define CDN_HELP (CDN_FIRST - 0x0005)
#define CDN_TYPECHANGE (CDN_FIRST - 0x0006)

#define CDM_FIRST (WM_USER + 100)
#define CDM_GETSPEC (CDM_FIRST + 0x0000)        // the box's text; wParam the buffer size, lParam the buffer
#define CDM_GETFILEPATH (CDM_FIRST + 0x0001)    // the path the box names, as CDM_GETSPEC
#define CDM_GETFOLDERPATH (CDM_FIRST + 0x0002)  // the folder shown, as CDM_GETSPEC
#define CDM_SETCONTROLTEXT (CDM_FIRST + 0x0004) // wParam the control id, lParam the text
#define CDM_SETDEFEXT (CDM_FIRST + 0x0006)      // lParam the extension without its dot

// The controls of the explorer-style dialog: the file-name box, the list of
// the folder shown, the filter choice, the folder's label and the labels of
// the filter choice and the box.
#define edt1 0x0480
#define lst1 0x0460
#define cmb1 0x0470
#define stc1 0x0440
#define stc2 0x0441
#define stc3 0x0442

// Test hooks of the hooked dialog. A click on a control of the template, in
// the order pushed; the next hooked dialog takes them all. An answer that
// confirms the dialog with the file-name box as the hook left it.
STVPLATFORM_API void StvPushFileDialogClick(int controlId);
// A choice of the filter of 1-based index `index`, and a press of Help, as
// steps among the clicks.
STVPLATFORM_API void StvPushFileDialogFilter(int index);
STVPLATFORM_API void StvPushFileDialogHelp();
STVPLATFORM_API void StvPushFileDialogKeepName();

// ---- A person's dialog ------------------------------------------------------
// With no scripted answer or step and a screen a person sees, both calls run
// the explorer-style dialog window in a modal loop (its owner disabled
// meanwhile). It starts in lpstrInitialDir, else the folder of lpstrFile,
// else the current folder, with the name part of lpstrFile in the box. The
// list (lst1) shows ".." (but in a root), the sub-folders in brackets and the
// files matching the filter chosen in cmb1 (from lpstrFilter, starting at
// nFilterIndex, which follows the choice); the folder is read once each time
// it is entered. A double click, or Enter on a folder row, enters it; a
// click on a file puts its name in the box. OK takes the box: a folder it
// names is entered; otherwise lpstrDefExt is added to a name without an
// extension (an Open keeps an existing file's name as typed). With
// OFN_PATHMUSTEXIST or OFN_FILEMUSTEXIST a missing folder, and on Open with
// OFN_FILEMUSTEXIST a missing file, are refused in a message box; on Save
// with OFN_OVERWRITEPROMPT an existing file is replaced only when the person
// answers Yes (No is the default). The answer then fills lpstrFile as a
// scripted one does (FNERR_BUFFERTOOSMALL ends the dialog when it does not
// fit); a hook's dialog, CDN_ notices and refusals work as above, with
// CDN_FOLDERCHANGE, CDN_SELCHANGE and CDN_TYPECHANGE as the person acts.
// Cancel, Escape and the close box cancel.
//
// Test hook: with a driver set the dialog window runs without a screen too;
// the driver is called once the dialog is shown, and the messages it posts
// (or sends) play; when none are left the dialog cancels. Null clears it.
typedef void (*StvFileDialogDriver)(HWND dialog, void* user);
STVPLATFORM_API void StvSetFileDialogDriver(StvFileDialogDriver driver, void* user);

}  // extern "C"

// ---- Printer choice and page set-up -----------------------------------------
// The printers are the system's print queues (CUPS, driver "cups") and the
// file printers of the graphics layer (driver "winspool", port "FILE:"):
// "PDF", the program's default, and "PostScript". A choice travels as two
// global memory blocks, a device mode (the device name, the copies and the
// paper) and the device names (offsets of the driver, device and port texts
// behind the header).
extern "C" {

#define CCHDEVICENAME 32
#define CCHFORMNAME 32
#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_COPIES 0x00000100L
#define DM_FORMNAME 0x00010000L
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_TABLOID 3
#define DMPAPER_LEGAL 5
#define DMPAPER_EXECUTIVE 7
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMPAPER_B4 12
#define DMPAPER_B5 13
#define DMPAPER_USER 256
typedef struct _devicemodeA {
    char dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;  // DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE
    short dmPaperSize;    // a DMPAPER_ value
    short dmPaperLength;  // 0.1 mm, portrait
    short dmPaperWidth;   // 0.1 mm, portrait
    short dmScale;
    short dmCopies;
    char dmFormName[CCHFORMNAME];  // the paper's name on its printer (a queue's media keyword)
} DEVMODEA, *LPDEVMODEA;

typedef struct tagDEVNAMES {
    WORD wDriverOffset;  // characters from the block's start
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;       // DN_DEFAULTPRN when the names are the default printer's
} DEVNAMES, *LPDEVNAMES;
#define DN_DEFAULTPRN 0x0001

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_HIDEPRINTTOFILE 0x00100000
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_ENABLEPRINTTEMPLATE 0x00004000
#define PD_USEDEVMODECOPIES 0x00040000

typedef struct tagPDA {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    void* lpfnPrintHook;
    void* lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
} PRINTDLGA, *LPPRINTDLGA;

// With PD_RETURNDEFAULT (hDevMode and hDevNames must be null): new blocks
// naming the default printer, no dialog. Otherwise the printer choice
// answers from its script (StvPushPrintDialogAnswer), else it confirms the
// printer given (the default printer when no blocks are given); with
// PD_RETURNDC or PD_RETURNIC a device context of the chosen printer comes
// back in hDC. FALSE for a cancel or a bad structure.
STVPLATFORM_API BOOL WINAPI PrintDlgA(LPPRINTDLGA info);

#define PSD_DISABLEMARGINS 0x00000010
#define PSD_DISABLEPRINTER 0x00000020
#define PSD_DISABLEORIENTATION 0x00000100
#define PSD_RETURNDEFAULT 0x00000400
#define PSD_DISABLEPAPER 0x00000200
#define PSD_DISABLEPAGEPAINTING 0x00080000

typedef struct tagPSDA {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    DWORD Flags;
    POINT ptPaperSize;
    RECT rtMinMargin;
    RECT rtMargin;
    HINSTANCE hInstance;
    LPARAM lCustData;
    void* lpfnPageSetupHook;
    void* lpfnPagePaintHook;
    LPCSTR lpPageSetupTemplateName;
    HGLOBAL hPageSetupTemplate;
} PAGESETUPDLGA, *LPPAGESETUPDLGA;

// The page set-up answers from the same script: a printer name replaces the
// blocks with new ones naming it (the old ones are freed), a cancel keeps
// them. Without a script it confirms what it was given (the default printer
// when no blocks are given). The paper is US Letter in thousandths of an
// inch.
STVPLATFORM_API BOOL WINAPI PageSetupDlgA(LPPAGESETUPDLGA info);

// New blocks naming a printer: a file printer (driver "winspool", port
// "FILE:") for "PDF" and "PostScript", else a print queue (driver "cups")
// on the system's paper (StvGetSystemPaper), portrait.
STVPLATFORM_API BOOL StvMakePrinterBlocks(const char* device, HGLOBAL* devMode, HGLOBAL* devNames);
// Whether a device name is one of the file printers.
STVPLATFORM_API BOOL StvIsFilePrinter(const char* device);

// ---- Papers and print queues -------------------------------------------------
// A paper: its name as a person reads it ("A4"), the printer's keyword for
// it (a queue's media name, "" for a file printer) and its portrait size in
// tenths of a millimetre.
typedef struct StvPaper {
    char name[64];
    char media[64];
    LONG width;
    LONG height;
} StvPaper;
// The system's default paper: $PAPERSIZE, else the user's and then the
// system's papersize file, else the locale's LC_PAPER, else A4.
STVPLATFORM_API BOOL StvGetSystemPaper(StvPaper* paper);
// The named paper sizes every printer knows (Letter, Legal, A4, A3, ...);
// `count` gets their number. Papers are matched by size within 2 mm.
STVPLATFORM_API const StvPaper* StvStandardPapers(int* count);
STVPLATFORM_API BOOL StvFindPaperByName(const char* name, StvPaper* paper);
// The DMPAPER_ value of a size (DMPAPER_USER when none matches).
STVPLATFORM_API short StvPaperIdForSize(LONG width, LONG height);

// A print queue of the system.
typedef struct StvPrintQueue {
    char name[128];
    char description[128];
    BOOL isDefault;
} StvPrintQueue;
// The system's print queues (CUPS destinations) into `queues`; their number
// (at most `capacity`), or -1 when the print service does not answer.
STVPLATFORM_API int StvListPrintQueues(StvPrintQueue* queues, int capacity);
// The papers a queue offers and the index of its default (-1 when it names
// none); their number, -1 when the queue does not answer. A file printer
// offers the standard papers.
STVPLATFORM_API int StvListPrinterPapers(const char* device, StvPaper* papers, int capacity, int* defaultIndex);
// What the print service last said of a failure ("" when nothing failed).
STVPLATFORM_API DWORD StvGetPrintServiceError(LPSTR buffer, DWORD size);
// A device context (or, with informationOnly, an information context) of
// the printer the blocks name: driver, device and port from the names, the
// device mode from its block. Null when a block is missing or cannot be
// locked.
STVPLATFORM_API HDC StvCreateDCFromPrinterBlocks(HGLOBAL devMode, HGLOBAL devNames, BOOL informationOnly);
// Test hooks: the next printer dialog or page set-up chooses `device`
// (null: cancels). First in, first out. The log counts the dialogs shown
// (not the PD_RETURNDEFAULT requests).
STVPLATFORM_API void StvPushPrintDialogAnswer(const char* device);
STVPLATFORM_API void StvClearPrintDialogScript();
STVPLATFORM_API int StvPrintDialogCount();

}  // extern "C"

// ---- The colour picker ------------------------------------------------------
// No picker is shown: with CC_ENABLEHOOK the hook's dialog is a real window
// of the window model (the template named by lpTemplateName in hInstance
// with CC_ENABLETEMPLATE, else an empty one) that gets WM_INITDIALOG with
// the CHOOSECOLORA as lParam, then the scripted clicks as WM_COMMAND. The
// picker then edits the custom colours as scripted (as the real one does,
// whether it is confirmed or not) and answers the next scripted answer: a
// confirm with a colour, or a cancel (also when nothing is scripted).
extern "C" {

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_SHOWHELP 0x00000008
#define CC_ENABLEHOOK 0x00000010
#define CC_ENABLETEMPLATE 0x00000020
#define CC_ANYCOLOR 0x00000100

typedef UINT_PTR(CALLBACK* LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagCHOOSECOLORA {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;  // the module of the template, as the real structure types it
    COLORREF rgbResult;
    COLORREF* lpCustColors;  // 16 colours
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
} CHOOSECOLORA, *LPCHOOSECOLORA;

// TRUE with the chosen colour in rgbResult; FALSE for a cancel or a bad
// structure (CommDlgExtendedError then answers CDERR_STRUCTSIZE).
STVPLATFORM_API BOOL WINAPI ChooseColorA(LPCHOOSECOLORA info);

// Test hooks, first in, first out; the next picker takes every click and
// custom-colour edit pushed so far.
STVPLATFORM_API void StvPushChooseColorAnswer(BOOL confirm, COLORREF colour);
STVPLATFORM_API void StvPushChooseColorClick(int controlId);
STVPLATFORM_API void StvPushChooseColorCustom(int index, COLORREF colour);
STVPLATFORM_API void StvClearChooseColorScript();
typedef struct StvChooseColorRecord {
    HWND owner;
    COLORREF offered;  // rgbResult as the picker was opened
    COLORREF custom[16];  // the custom colours as it was opened
    DWORD flags;
    BOOL hooked;
    BOOL templated;
    LONG_PTR userData;  // the dialog's GWLP_USERDATA as it closed
    BOOL chosen;
} StvChooseColorRecord;
STVPLATFORM_API int StvChooseColorLogCount();
STVPLATFORM_API BOOL StvGetChooseColorLog(int index, StvChooseColorRecord* out);
STVPLATFORM_API void StvClearChooseColorLog();

}  // extern "C"
