// Common controls of the platform layer. The track bar ("msctls_trackbar32")
// keeps a range, a position, a page size and a tick frequency in memory and
// draws nothing. The user moves it with the arrow keys (one line), Page Up and
// Page Down (one page), Home and End; every move the user makes is reported to
// the parent as WM_HSCROLL, or WM_VSCROLL for TBS_VERT, with the code in the
// low word of wParam, the position in the high word (TB_THUMBPOSITION and
// TB_THUMBTRACK) and the track bar's handle as lParam, followed by
// TB_ENDTRACK. Positions set by program messages are silent.
#pragma once

#include "win32/winuser.h"

#define TRACKBAR_CLASSA "msctls_trackbar32"

#define TBS_HORZ 0x0000
#define TBS_VERT 0x0002
#define TBS_AUTOTICKS 0x0001
#define TBS_NOTICKS 0x0010

#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)            // wParam TRUE redraws; lParam the position
#define TBM_SETRANGE (WM_USER + 6)          // lParam MAKELONG(min, max)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_SETTICFREQ (WM_USER + 20)
#define TBM_SETPAGESIZE (WM_USER + 21)      // answers the previous page size
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)
// Not of the original control: the tick frequency set last.
#define TBM_STV_GETTICFREQ (WM_USER + 0x7F0)

#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// The tab control ("SysTabControl32", user_tabctrl.cpp) keeps its tabs (a
// text and a value each) and the selected tab in memory and draws nothing.
// Program messages select silently; the user's Left and Right keys move the
// selection and tell the parent with WM_NOTIFY TCN_SELCHANGING (a non-zero
// answer keeps the tab) and then TCN_SELCHANGE.
#define WC_TABCONTROLA "SysTabControl32"

#define TCIF_TEXT 0x0001
#define TCIF_PARAM 0x0008

typedef struct tagTCITEMA {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
} TCITEMA, *LPTCITEMA;

#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_GETITEMA (TCM_FIRST + 5)       // wParam the index, lParam a TCITEMA
#define TCM_INSERTITEMA (TCM_FIRST + 7)    // answers the index, -1 on failure
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)     // answers the previous selection

#define TCN_FIRST (0U - 550U)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)

// The list view ("SysListView32", user_listview.cpp) in its report form: a
// grid of text cells, columns inserted with a title, a width and a format,
// rows inserted with the text of column 0 and their other cells set one by
// one. Rows are 18 pixels high from the client top (no header is drawn
// here). A left click tells the parent NM_CLICK with the cell it hit.
#define WC_LISTVIEWA "SysListView32"

#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002

typedef struct tagLVCOLUMNA {
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
} LVCOLUMNA, *LPLVCOLUMNA;

#define LVIF_TEXT 0x0001
#define LVIF_PARAM 0x0004

typedef struct tagLVITEMA {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
} LVITEMA, *LPLVITEMA;

#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMLABEL 0x0004

typedef struct tagLVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
} LVHITTESTINFO, *LPLVHITTESTINFO;

typedef struct tagNMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW;

#define LVM_FIRST 0x1000
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_INSERTITEMA (LVM_FIRST + 7)       // lParam an LVITEMA; answers the row, -1 on failure
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_INSERTCOLUMNA (LVM_FIRST + 27)    // wParam the index, lParam an LVCOLUMNA
#define LVM_GETCOLUMNA (LVM_FIRST + 25)
#define LVM_GETITEMTEXTA (LVM_FIRST + 45)     // wParam the row, lParam an LVITEMA (iSubItem, buffer)
#define LVM_SETITEMTEXTA (LVM_FIRST + 46)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)   // lParam an LVHITTESTINFO; answers the row or -1
#define LVM_GETCOLUMNCOUNT_STV (LVM_FIRST + 0x7F0)  // this layer's own: the number of columns

#define NM_CLICK (0U - 2U)
#define LVN_FIRST (0U - 100U)
#define LVN_BEGINLABELEDITA (LVN_FIRST - 5)

// The height of a list view row, pixels.
#define STV_LISTVIEW_ROW_HEIGHT 18

// Initialising the common control classes: the classes of this layer are
// always registered, so every set of class flags succeeds. The flags asked
// for last are kept for tests.
#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
// Progress bars (the MFC stand-in's CProgressCtrl registers the class).
#define PROGRESS_CLASSA "msctls_progress32"
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
#define ICC_HOTKEY_CLASS 0x00000040
#define ICC_ANIMATE_CLASS 0x00000080
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_DATE_CLASSES 0x00000100
#define ICC_USEREX_CLASSES 0x00000200
#define ICC_COOL_CLASSES 0x00000400
#define ICC_INTERNET_CLASSES 0x00000800
#define ICC_PAGESCROLLER_CLASS 0x00001000
#define ICC_NATIVEFNTCTL_CLASS 0x00002000
#define ICC_STANDARD_CLASSES 0x00004000
#define ICC_LINK_CLASS 0x00008000

typedef struct tagINITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
} INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;

extern "C" {
// FALSE for a null record or one of the wrong size.
STVPLATFORM_API BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* record);
STVPLATFORM_API DWORD StvInitializedCommonControls();
}
