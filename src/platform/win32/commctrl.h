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
// The toolbar ("ToolbarWindow32", user_toolbar.cpp): a row of buttons and
// separators kept in memory, each with its image index, command id, state
// and style. It draws nothing of its own here. Buttons are named by command
// id in TB_ENABLEBUTTON and TB_ISBUTTONENABLED, by position in TB_GETBUTTON.
#define TOOLBARCLASSNAMEA "ToolbarWindow32"
#define TBSTYLE_BUTTON 0x0000
#define TBSTYLE_SEP 0x0001
#define TBSTYLE_TOOLTIPS 0x0100
#define TBSTYLE_WRAPABLE 0x0200
#define TBSTYLE_FLAT 0x0800
#define TBSTATE_CHECKED 0x01
#define TBSTATE_ENABLED 0x04

// One button: image, command, state and style.
typedef struct _TBBUTTON {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    DWORD_PTR dwData;
    INT_PTR iString;
} TBBUTTON, *LPTBBUTTON;

#define TB_ENABLEBUTTON (WM_USER + 1)       // wParam the command id, lParam TRUE to enable
#define TB_ISBUTTONENABLED (WM_USER + 9)
#define TB_ADDBUTTONSA (WM_USER + 20)       // wParam the count, lParam the TBBUTTONs
#define TB_GETBUTTON (WM_USER + 23)         // wParam the position, lParam the TBBUTTON to fill
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_GETITEMRECT (WM_USER + 29)       // wParam the position, lParam the RECT to fill (client)
#define TB_BUTTONSTRUCTSIZE (WM_USER + 30)
#define TB_SETBITMAPSIZE (WM_USER + 32)     // lParam MAKELONG(width, height)
#define TB_AUTOSIZE (WM_USER + 33)
#define TB_SETIMAGELIST (WM_USER + 48)      // lParam the list; answers the old one
#define TB_GETIMAGELIST (WM_USER + 49)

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
#define TCM_SETITEMA (TCM_FIRST + 6)       // the masked fields of an existing tab; FALSE for none
#define TCM_INSERTITEMA (TCM_FIRST + 7)    // answers the index, -1 on failure
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
// The tabs stand in one row from the client's top left, each
// STV_TAB_HEIGHT high and as wide as its text at STV_TAB_CHAR_WIDTH pixels
// a character plus STV_TAB_PADDING on either side.
#define TCM_GETITEMRECT (TCM_FIRST + 10)   // wParam the index, lParam the RECT; FALSE for no such tab
#define STV_TAB_HEIGHT 20
#define STV_TAB_CHAR_WIDTH 7
#define STV_TAB_PADDING 6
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

// The progress bar ("msctls_progress32") keeps a range (0..100 at first) and
// a position in memory and draws its filled part; positions are kept in the
// range, and a step past the high end starts over from the low end.
#define PROGRESS_CLASSA "msctls_progress32"
#define PBS_SMOOTH 0x01
#define PBS_VERTICAL 0x04
#define PBM_SETRANGE (WM_USER + 1)    // lParam MAKELPARAM(min, max); answers the old range so
#define PBM_SETPOS (WM_USER + 2)      // wParam the position; answers the old one
#define PBM_DELTAPOS (WM_USER + 3)    // wParam added; answers the old position
#define PBM_SETSTEP (WM_USER + 4)     // answers the old step
#define PBM_STEPIT (WM_USER + 5)      // answers the old position
#define PBM_SETRANGE32 (WM_USER + 6)  // wParam min, lParam max
#define PBM_GETRANGE (WM_USER + 7)    // wParam TRUE: the low end, else the high one; lParam, when
                                      // set, points to two ints that receive low and high
#define PBM_GETPOS (WM_USER + 8)
// Test hook: called after every change of a progress bar's position, with
// the bar and its new position (the bar may be sent messages from there).
typedef void (*StvProgressObserver)(HWND bar, int position, void* user);
extern "C" STVPLATFORM_API void StvSetProgressObserver(StvProgressObserver observer, void* user);

// The tooltip ("tooltips_class32"): a pop-up window owned by the window it
// serves. Its tools are windows (TTF_IDISHWND) or rectangles of a window;
// the mouse messages it is relayed (TTM_RELAYEVENT) start its initial delay
// when the pointer rests on a tool, and when the delay has run the tip shows
// the tool's text below the pointer (the window's own text is that text
// too) until the pointer leaves, a button goes down or the pop-up time runs.
#define TOOLTIPS_CLASSA "tooltips_class32"
#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02
#define TTF_IDISHWND 0x0001
#define TTF_SUBCLASS 0x0010
#define TTDT_AUTOMATIC 0  // the initial delay; pop-up ten times it, reshow a fifth
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3
#define TTM_ACTIVATE (WM_USER + 1)      // wParam FALSE hides the tip and keeps it hidden
#define TTM_SETDELAYTIME (WM_USER + 3)  // wParam TTDT_*, lParam LOWORD milliseconds
#define TTM_ADDTOOLA (WM_USER + 4)      // lParam TOOLINFOA*; TRUE when added
#define TTM_DELTOOLA (WM_USER + 5)
#define TTM_RELAYEVENT (WM_USER + 7)    // lParam MSG*
#define TTM_GETTEXTA (WM_USER + 11)     // wParam the buffer's size (80 when 0)
#define TTM_UPDATETIPTEXTA (WM_USER + 12)
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_GETDELAYTIME (WM_USER + 21)
#define TTM_POP (WM_USER + 28)
typedef struct tagTOOLINFOA {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
    void* lpReserved;
} TOOLINFOA, *LPTOOLINFOA;

#define NM_CLICK (0U - 2U)
// A tool-tip's request for its text: the control fills szText (or lpszText)
// and may set TTF_DI_SETITEM to be asked no more.
#define TTN_FIRST (0U - 520U)
#define TTN_GETDISPINFOA (TTN_FIRST - 0)
#define TTF_DI_SETITEM 0x8000
typedef struct tagNMTTDISPINFOA {
    NMHDR hdr;
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
} NMTTDISPINFOA, *LPNMTTDISPINFOA;
#define NM_DBLCLK (0U - 3U)
#define LVN_FIRST (0U - 100U)
#define LVN_BEGINLABELEDITA (LVN_FIRST - 5)

// The height of a list view row, and the width of the check box at the start
// of a row of a list view with check boxes (a click there turns it over and
// tells the parent LVN_ITEMCHANGED before NM_CLICK), pixels.
#define STV_LISTVIEW_ROW_HEIGHT 18
#define STV_LISTVIEW_CHECK_WIDTH 18

// The list view's rows also carry a state (the selected and focused bits
// and a state image index in bits 12 to 15, the check box of
// LVS_EX_CHECKBOXES: 1 off, 2 on), an image index and a data word; the
// selection mark is the row keyboard selection starts from. Cells are kept
// as Unicode text: the A messages convert from and to the ANSI code page,
// the W messages keep every character. The extended styles are kept and
// answered; with LVS_EX_CHECKBOXES a new row starts with state image 1.
#define LVIF_IMAGE 0x0002
#define LVIF_STATE 0x0008

#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVIS_STATEIMAGEMASK 0xF000
#define INDEXTOSTATEIMAGEMASK(i) (UINT(i) << 12)

#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002

#define LVS_EX_CHECKBOXES 0x00000004
#define LVS_EX_FULLROWSELECT 0x00000020

typedef struct tagLVITEMW {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
} LVITEMW, *LPLVITEMW;

typedef struct tagLVCOLUMNW {
    UINT mask;
    int fmt;
    int cx;
    LPWSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
} LVCOLUMNW, *LPLVCOLUMNW;

#define LVM_GETITEMA (LVM_FIRST + 5)           // lParam an LVITEMA (iItem, iSubItem, mask)
#define LVM_SETITEMA (LVM_FIRST + 6)           // lParam an LVITEMA: text, image, state, data word
#define LVM_DELETEITEM (LVM_FIRST + 8)         // wParam the row
#define LVM_GETNEXTITEM (LVM_FIRST + 12)       // wParam the row to start after (-1: from the first), lParam LVNI_*
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)     // wParam the row, lParam TRUE: partly visible is enough
#define LVM_SETCOLUMNA (LVM_FIRST + 26)        // wParam the column, lParam an LVCOLUMNA
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)    // wParam the column, lParam the width
#define LVM_GETHEADER (LVM_FIRST + 31)         // the header window; null here (the count is LVM_GETCOLUMNCOUNT_STV)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)      // wParam the row (-1: every row), lParam an LVITEM (state, stateMask)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)      // wParam the row, lParam the mask
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)  // wParam the mask (0: all), lParam the styles; answers the old ones
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETSELECTIONMARK (LVM_FIRST + 66)
#define LVM_SETSELECTIONMARK (LVM_FIRST + 67)  // lParam the row; answers the previous mark
#define LVM_GETITEMW (LVM_FIRST + 75)
#define LVM_SETITEMW (LVM_FIRST + 76)
#define LVM_INSERTITEMW (LVM_FIRST + 77)
#define LVM_SETCOLUMNW (LVM_FIRST + 96)
#define LVM_INSERTCOLUMNW (LVM_FIRST + 97)
#define LVM_GETITEMTEXTW (LVM_FIRST + 115)
#define LVM_SETITEMTEXTW (LVM_FIRST + 116)

#define LVN_ITEMCHANGED (LVN_FIRST - 1)
// A click on a column; a table also sends it for a click in its check column.
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_ENDLABELEDITA (LVN_FIRST - 6)

// A label-edit notice: the row and sub-item, with the text (null for none).
typedef struct tagLVDISPINFOA {
    NMHDR hdr;
    LVITEMA item;
} NMLVDISPINFOA, *LPNMLVDISPINFOA;

// Rows are STV_LISTVIEW_ROW_HEIGHT high from the client's top (the first
// shown row is the top index) and columns follow in their order from the
// client's left, less the horizontal scroll offset. A left click on a row
// makes it the one selected and focused row (the selection mark) and
// focuses the list; WM_VSCROLL steps the top index by a row or a page.
#define LVIR_BOUNDS 0
#define LVM_GETITEMRECT (LVM_FIRST + 14)            // wParam the row, lParam a RECT whose left is LVIR_*
#define LVM_SCROLL (LVM_FIRST + 20)                 // wParam dx pixels, lParam dy pixels (whole rows)
#define LVM_GETCOLUMNORDERARRAY (LVM_FIRST + 59)    // wParam the count, lParam the ints; columns keep their order

// The tree view ("SysTreeView32", user_treeview.cpp): items in a hierarchy,
// each with a text, an image and a selected image, a state (the expanded
// and selected bits, a state image index in bits 12 to 15) and a data word.
// Item handles are unique across every tree of the process. The visible
// items are the top-level items and the children of expanded items, in
// order; the first visible item is where the view is scrolled to. The caret
// is the selected item; the selected state bit of any other item marks it
// apart from the caret (TVM_GETITEMA reports the bit for the caret too). A
// left click first tells the parent NM_CLICK, then a click on a row selects
// its item and tells the parent TVN_SELCHANGEDA; a click on the row's
// leading box expands or collapses it. A double click tells NM_DBLCLK;
// WM_VSCROLL SB_LINEUP and SB_LINEDOWN scroll by a row.
#define WC_TREEVIEWA "SysTreeView32"

typedef struct _TREEITEM* HTREEITEM;

#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))

#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040

#define TVIS_SELECTED 0x0002
#define TVIS_EXPANDED 0x0020
#define TVIS_STATEIMAGEMASK 0xF000

typedef struct tagTVITEMA {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
} TVITEMA, *LPTVITEMA;

typedef struct tagTVINSERTSTRUCTA {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMA item;
} TVINSERTSTRUCTA, *LPTVINSERTSTRUCTA;

typedef struct tagNMTREEVIEWA {
    NMHDR hdr;
    UINT action;
    TVITEMA itemOld;
    TVITEMA itemNew;
    POINT ptDrag;
} NMTREEVIEWA, *LPNMTREEVIEWA;

#define TV_FIRST 0x1100
#define TVM_INSERTITEMA (TV_FIRST + 0)    // lParam a TVINSERTSTRUCTA; answers the new item, null on failure
#define TVM_DELETEITEM (TV_FIRST + 1)     // lParam the item with its subtree; TVI_ROOT or null: every item
#define TVM_EXPAND (TV_FIRST + 2)         // wParam TVE_*, lParam the item
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETNEXTITEM (TV_FIRST + 10)   // wParam TVGN_*, lParam the item
#define TVM_SELECTITEM (TV_FIRST + 11)    // wParam TVGN_CARET or TVGN_FIRSTVISIBLE, lParam the item
#define TVM_GETITEMA (TV_FIRST + 12)      // lParam a TVITEMA naming the item in hItem
#define TVM_SETITEMA (TV_FIRST + 13)
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)       // lParam a TVHITTESTINFO with a client point; answers the item
#define TVM_ENSUREVISIBLE (TV_FIRST + 20) // expands the item's ancestors and scrolls it into view
#define TVM_GETIMAGELIST (TV_FIRST + 8)   // wParam TVSIL_NORMAL
#define TVM_SETIMAGELIST (TV_FIRST + 9)   // wParam TVSIL_NORMAL, lParam the list; answers the old one
#define TVM_SETBKCOLOR (TV_FIRST + 29)    // lParam the colour, -1 the system's; answers the old one
#define TVM_GETBKCOLOR (TV_FIRST + 31)
#define TVSIL_NORMAL 0

#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEM 0x0046
#define TVHT_ONITEMBUTTON 0x0010

typedef struct tagTVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
} TVHITTESTINFO, *LPTVHITTESTINFO;

#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVE_TOGGLE 0x0003

#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
#define TVGN_CARET 0x0009

#define TVN_FIRST (0U - 400U)
#define TVN_SELCHANGEDA (TVN_FIRST - 2)
#define TVN_ITEMEXPANDEDA (TVN_FIRST - 6)
// Moving the mouse more than STV_TREEVIEW_DRAG_DISTANCE pixels with the
// left button held after pressing it on an item: the item and its data in
// itemNew, the point in ptDrag. Told once per press.
#define TVN_BEGINDRAGA (TVN_FIRST - 7)
#define STV_TREEVIEW_DRAG_DISTANCE 4
// A key pressed in a tree: its virtual key; the tree answers nonzero to
// keep the key from its incremental search.
#define TVN_KEYDOWN (TVN_FIRST - 12)
#pragma pack(push, 1)
typedef struct tagNMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
} NMTVKEYDOWN, *LPNMTVKEYDOWN;
#pragma pack(pop)

// The height of a tree view row and the indent of each level, pixels.
#define STV_TREEVIEW_ROW_HEIGHT 18
#define STV_TREEVIEW_INDENT 16

// The header control ("SysHeader32", user_header.cpp): column titles with
// their widths, in order. It draws nothing of its own here.
#define WC_HEADERA "SysHeader32"
#define HDS_BUTTONS 0x0002
#define HDS_FULLDRAG 0x0080
#define HDS_NOSIZING 0x0800
#define HDI_WIDTH 0x0001
#define HDI_TEXT 0x0002

typedef struct _HD_ITEMA {
    UINT mask;
    int cxy;
    LPSTR pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
} HDITEMA, *LPHDITEMA;

#define HDM_FIRST 0x1200
#define HDM_GETITEMCOUNT (HDM_FIRST + 0)
#define HDM_INSERTITEMA (HDM_FIRST + 1)   // wParam the position; answers the index, -1 on failure
#define HDM_GETITEMA (HDM_FIRST + 3)

// The up-down control ("msctls_updown32", user_updown.cpp): a range and a
// position. The user's arrow keys and clicks (upper half up, lower half
// down) first ask the parent with WM_NOTIFY UDN_DELTAPOS (a non-zero answer
// refuses the move), then set the position and send the parent WM_VSCROLL
// with SB_THUMBPOSITION and the position in the high word, then
// SB_ENDSCROLL. Program messages are silent. Up is towards the range's
// maximum.
#define UPDOWN_CLASSA "msctls_updown32"

#define UDM_SETRANGE (WM_USER + 101)   // lParam MAKELONG(maximum, minimum)
#define UDM_GETRANGE (WM_USER + 102)   // answers MAKELONG(maximum, minimum)
#define UDM_SETPOS (WM_USER + 103)     // lParam the position (held to the range); answers the old one
#define UDM_GETPOS (WM_USER + 104)     // answers the position in the low word
#define UDM_SETRANGE32 (WM_USER + 111) // wParam the minimum, lParam the maximum
#define UDM_GETRANGE32 (WM_USER + 112) // wParam, lParam: int pointers for the minimum and maximum
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)

typedef struct _NM_UPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
} NMUPDOWN, *LPNMUPDOWN;

#define UDN_FIRST (0U - 721U)
#define UDN_DELTAPOS (UDN_FIRST - 1)

// Initialising the common control classes: the classes of this layer are
// always registered, so every set of class flags succeeds. The flags asked
// for last are kept for tests.
#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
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

// ---- Mapped bitmaps and image lists ------------------------------------------
extern "C" {

typedef struct _COLORMAP {
    COLORREF from;
    COLORREF to;
} COLORMAP, *LPCOLORMAP;
// The bitmap resource `id` of the module with each `from` colour replaced
// by its `to`; null when there is none.
STVPLATFORM_API HBITMAP WINAPI CreateMappedBitmap(HINSTANCE module, INT_PTR id, UINT flags, LPCOLORMAP map,
                                                  int count);

STV_DECLARE_HANDLE(HIMAGELIST);
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020
#define ILD_NORMAL 0x0000
// Images of one size, added as strips cut into images of that width.
STVPLATFORM_API HIMAGELIST WINAPI ImageList_Create(int width, int height, UINT flags, int initial, int grow);
STVPLATFORM_API BOOL WINAPI ImageList_Destroy(HIMAGELIST list);
// The index of the first image added, -1 when none was.
STVPLATFORM_API int WINAPI ImageList_Add(HIMAGELIST list, HBITMAP strip, HBITMAP mask);
STVPLATFORM_API int WINAPI ImageList_GetImageCount(HIMAGELIST list);
STVPLATFORM_API BOOL WINAPI ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
STVPLATFORM_API BOOL WINAPI ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

}  // extern "C"
