// Window manager of the platform layer: window classes, windows kept in
// memory, message queues, focus and activation, menus, message boxes and
// dialogs. Nothing needs a display:
//   - SendMessage calls the window procedure directly on the calling thread;
//     PostMessage queues on the queue of the thread that created the window;
//     GetMessage blocks on that queue, PeekMessage never blocks.
//   - A window has no frame: its client area is its whole window rectangle.
//   - Every HWND and HMENU value fits in 31 bits; a destroyed handle is
//     recognised as invalid (IsWindow answers FALSE, calls fail cleanly).
//   - Text is stored as UTF-16; the A forms convert with CP_ACP (Windows-1252).
//   - A message box answers from a scripted answer queue (or its default
//     button) and is logged; a modal dialog runs a test-installed driver and
//     then its default action (see "Dialogs" below).
#pragma once

#include "win32/wingdi.h"
#include "win32/wintypes.h"

extern "C" {

// ---- Basic types -------------------------------------------------------
typedef WORD ATOM;
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

#ifndef MAKEINTRESOURCEW
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#endif
#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

// ---- Errors of this area -----------------------------------------------
#ifndef ERROR_INVALID_WINDOW_HANDLE
#define ERROR_INVALID_WINDOW_HANDLE 1400
#endif
#ifndef ERROR_INVALID_MENU_HANDLE
#define ERROR_INVALID_MENU_HANDLE 1401
#endif
#ifndef ERROR_TLW_WITH_WSCHILD
#define ERROR_TLW_WITH_WSCHILD 1406
#endif
#ifndef ERROR_CANNOT_FIND_WND_CLASS
#define ERROR_CANNOT_FIND_WND_CLASS 1407
#endif
#ifndef ERROR_CLASS_ALREADY_EXISTS
#define ERROR_CLASS_ALREADY_EXISTS 1410
#endif
#ifndef ERROR_CLASS_DOES_NOT_EXIST
#define ERROR_CLASS_DOES_NOT_EXIST 1411
#endif
#ifndef ERROR_CLASS_HAS_WINDOWS
#define ERROR_CLASS_HAS_WINDOWS 1412
#endif
#ifndef ERROR_INVALID_INDEX
#define ERROR_INVALID_INDEX 1413
#endif
#ifndef ERROR_CONTROL_ID_NOT_FOUND
#define ERROR_CONTROL_ID_NOT_FOUND 1421
#endif
#ifndef ERROR_NOT_CHILD_WINDOW
#define ERROR_NOT_CHILD_WINDOW 1442
#endif
#ifndef ERROR_MENU_ITEM_NOT_FOUND
#define ERROR_MENU_ITEM_NOT_FOUND 1456
#endif
#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004
#endif

// ---- Messages ----------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_SETTINGCHANGE 0x001A
#define WM_WININICHANGE WM_SETTINGCHANGE
#define WM_ACTIVATEAPP 0x001C
#define WM_FONTCHANGE 0x001D
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_GETMINMAXINFO 0x0024
// WM_GETMINMAXINFO's record (lParam): the sizes a window may take.
typedef struct tagMINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_COMPAREITEM 0x0039
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_COPYDATA 0x004A
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_DISPLAYCHANGE 0x007E
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_IME_CHAR 0x0286
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_UNICHAR 0x0109
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MDIACTIVATE 0x0222
#define WM_MDIGETACTIVE 0x0229
// Sent to the MDI client with the child in wParam: the child fills the client.
#define WM_MDIMAXIMIZE 0x0225
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_SIZING 0x0214
// WM_SIZING's wParam: the edge being dragged (lParam points at the
// proposed window rectangle, which the handler may change).
#define WMSZ_LEFT 1
#define WMSZ_RIGHT 2
#define WMSZ_TOP 3
#define WMSZ_BOTTOM 6
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_DROPFILES 0x0233
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_PRINT 0x0317
#define WM_PRINTCLIENT 0x0318
#define WM_DEVICECHANGE 0x0219
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_ACTIVATE
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
// WM_SIZE
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4
// WM_NCHITTEST
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
// The sizing borders, from the left edge round to the lower right corner.
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
// WM_MOUSEACTIVATE
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4
// WM_SYSCOMMAND
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120
// Mouse message key flags
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// ---- Virtual keys ------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

// ---- Window styles -----------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
#define WS_EX_LEFT 0x00000000L
#define WS_EX_RTLREADING 0x00002000L
#define WS_EX_LTRREADING 0x00000000L
#define WS_EX_LEFTSCROLLBAR 0x00004000L
#define WS_EX_RIGHTSCROLLBAR 0x00000000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYERED 0x00080000L
#define WS_EX_NOINHERITLAYOUT 0x00100000L
#define WS_EX_LAYOUTRTL 0x00400000L
#define WS_EX_COMPOSITED 0x02000000L
#define WS_EX_NOACTIVATE 0x08000000L
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
#define WS_EX_PALETTEWINDOW (WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST)

// Class styles
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000
#define CS_DROPSHADOW 0x00020000

// Dialog styles
#define DS_ABSALIGN 0x0001L
#define DS_SYSMODAL 0x0002L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_LOCALEDIT 0x0020L
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_NOIDLEMSG 0x0100L
#define DS_SETFOREGROUND 0x0200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// ---- Window data -------------------------------------------------------
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_ID (-12)
#define GWL_USERDATA (-21)
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_USERDATA (-21)
#define GWLP_ID (-12)
// Dialog window data (offsets into the dialog's window bytes).
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC (DWLP_MSGRESULT + sizeof(LRESULT))
#define DWLP_USER (DWLP_DLGPROC + sizeof(DLGPROC))
#define DLGWINDOWEXTRA 30

// Class data
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCLP_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCLP_HICONSM (-34)

// ---- ShowWindow, SetWindowPos, GetWindow -------------------------------
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11
#define SW_MAX 11

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000

#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_MESSAGE ((HWND)-3)
#define HWND_BROADCAST ((HWND)0xffff)
#define HWND_DESKTOP ((HWND)0)

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6

#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

#define CW_USEDEFAULT ((int)0x80000000)

// RedrawWindow
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// PeekMessage
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// ---- System metrics ----------------------------------------------------
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYKANJIWINDOW 18
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_MENUDROPALIGNMENT 40
#define SM_DBCSENABLED 42
#define SM_CMOUSEBUTTONS 43
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_MOUSEWHEELPRESENT 75
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SM_REMOTESESSION 0x1000

// ---- Dialog answers ----------------------------------------------------
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

// ---- Buttons -----------------------------------------------------------
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_USERBUTTON 0x00000008L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_PUSHBOX 0x0000000AL
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL
#define BS_LEFTTEXT 0x00000020L
#define BS_TEXT 0x00000000L
#define BS_ICON 0x00000040L
#define BS_BITMAP 0x00000080L
#define BS_LEFT 0x00000100L
#define BS_RIGHT 0x00000200L
#define BS_CENTER 0x00000300L
#define BS_TOP 0x00000400L
#define BS_BOTTOM 0x00000800L
#define BS_VCENTER 0x00000C00L
#define BS_PUSHLIKE 0x00001000L
#define BS_MULTILINE 0x00002000L
#define BS_NOTIFY 0x00004000L
#define BS_FLAT 0x00008000L

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7

#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// ---- Edit controls -----------------------------------------------------
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_SCROLLCARET 0x00B7  // the caret is always in view here: TRUE
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_REPLACESEL 0x00C2
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETREADONLY 0x00CF
#define EM_GETLIMITTEXT 0x00D5

// ---- Static controls ---------------------------------------------------
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_BLACKRECT 0x00000004L
#define SS_GRAYRECT 0x00000005L
#define SS_WHITERECT 0x00000006L
#define SS_BLACKFRAME 0x00000007L
#define SS_GRAYFRAME 0x00000008L
#define SS_WHITEFRAME 0x00000009L
#define SS_SIMPLE 0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_OWNERDRAW 0x0000000DL
#define SS_BITMAP 0x0000000EL
#define SS_ETCHEDHORZ 0x00000010L
#define SS_ETCHEDVERT 0x00000011L
#define SS_ETCHEDFRAME 0x00000012L
#define SS_TYPEMASK 0x0000001FL
#define SS_NOPREFIX 0x00000080L
#define SS_NOTIFY 0x00000100L
#define SS_CENTERIMAGE 0x00000200L
#define SS_SUNKEN 0x00001000L
#define STN_CLICKED 0
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define IMAGE_BITMAP 0
#define STM_GETIMAGE 0x0173

// ---- Combo boxes (user_combobox.cpp) ----------------------------------
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_OEMCONVERT 0x0080L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define CBS_DISABLENOSCROLL 0x0800L

#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

#define CB_LIMITTEXT 0x0141
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_GETDROPPEDSTATE 0x0157
#define CB_GETTOPINDEX 0x015B
#define CB_FINDSTRINGEXACT 0x0158

#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// ---- List boxes (user_listbox.cpp) -------------------------------------
// One selection at most; LB_SETSEL with item -1 and FALSE clears it.
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_HASSTRINGS 0x0040L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_DISABLENOSCROLL 0x1000L
// Kept as styles only: tab stops in item texts and key messages to the parent.
#define LBS_USETABSTOPS 0x0080L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L

#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_GETTOPINDEX 0x018E
#define LB_SETTOPINDEX 0x0197
#define LB_SELITEMRANGE 0x019B
#define LB_GETITEMHEIGHT 0x01A1
#define LB_GETITEMRECT 0x0198
#define LB_SETITEMHEIGHT 0x01A0
// Every list box item is this many pixels high (LB_GETITEMHEIGHT).
#define STV_LISTBOX_ITEM_HEIGHT 16
// A drop-down combo box's field, its closed part, is at most this many pixels
// high; the rest of its window is the height its list drops to.
#define STV_COMBOBOX_FIELD_HEIGHT 24

#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2

// ---- Dialog manager ----------------------------------------------------
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// ---- Message boxes -----------------------------------------------------
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_USERICON 0x00000080L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONSTOP MB_ICONHAND
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_HELP 0x00004000L
#define MB_NOFOCUS 0x00008000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000L
#define MB_TOPMOST 0x00040000L
#define MB_RIGHT 0x00080000L
#define MB_RTLREADING 0x00100000L
#define MB_SERVICE_NOTIFICATION 0x00200000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L
#define MB_MODEMASK 0x00003000L
#define MB_MISCMASK 0x0000C000L

// ---- Menus -------------------------------------------------------------
#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_SYSMENU 0x00002000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L
#define MF_END 0x00000080L

#define MFT_STRING MF_STRING
#define MFT_BITMAP MF_BITMAP
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_RADIOCHECK 0x00000200L
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RIGHTORDER 0x00002000L
#define MFT_RIGHTJUSTIFY MF_RIGHTJUSTIFY

#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_UNHILITE MF_UNHILITE
#define MFS_DEFAULT MF_DEFAULT

#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100

// ---- Structures --------------------------------------------------------
typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA, *PWNDCLASSA, *LPWNDCLASSA;

typedef struct tagWNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
} WNDCLASSW, *PWNDCLASSW, *LPWNDCLASSW;

typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA, *PWNDCLASSEXA, *LPWNDCLASSEXA;

typedef struct tagWNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXW, *PWNDCLASSEXW, *LPWNDCLASSEXW;

typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;

typedef struct tagCREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTW, *LPCREATESTRUCTW;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;

typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;

typedef struct tagSTYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
} STYLESTRUCT, *LPSTYLESTRUCT;

typedef struct tagCOPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    LPVOID lpData;
} COPYDATASTRUCT, *PCOPYDATASTRUCT;

typedef struct tagNMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR, *LPNMHDR;

typedef struct tagMENUITEMINFOA {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
} MENUITEMINFOA, *LPMENUITEMINFOA;
typedef const MENUITEMINFOA* LPCMENUITEMINFOA;

typedef struct tagMENUITEMINFOW {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPWSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
} MENUITEMINFOW, *LPMENUITEMINFOW;
typedef const MENUITEMINFOW* LPCMENUITEMINFOW;

static_assert(sizeof(MSG) == 48 && sizeof(CREATESTRUCTW) == 80 && sizeof(MENUITEMINFOW) == 80);

// ---- Window classes ----------------------------------------------------
// Predefined classes: "STATIC", "BUTTON", "EDIT", "COMBOBOX" and "#32770"
// (dialogs).
// A class name may be an atom (MAKEINTATOM). Names compare without case.
STVPLATFORM_API ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass);
STVPLATFORM_API ATOM WINAPI RegisterClassW(const WNDCLASSW* windowClass);
STVPLATFORM_API ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass);
STVPLATFORM_API ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* windowClass);
STVPLATFORM_API BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
STVPLATFORM_API BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance);
STVPLATFORM_API BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA out);
STVPLATFORM_API BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSW out);
STVPLATFORM_API BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR className, LPWNDCLASSEXA out);
STVPLATFORM_API BOOL WINAPI GetClassInfoExW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSEXW out);
STVPLATFORM_API int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size);
STVPLATFORM_API int WINAPI GetClassNameW(HWND window, LPWSTR buffer, int size);
STVPLATFORM_API ULONG_PTR WINAPI GetClassLongPtrA(HWND window, int index);
STVPLATFORM_API ULONG_PTR WINAPI GetClassLongPtrW(HWND window, int index);
STVPLATFORM_API ULONG_PTR WINAPI SetClassLongPtrA(HWND window, int index, LONG_PTR value);
STVPLATFORM_API ULONG_PTR WINAPI SetClassLongPtrW(HWND window, int index, LONG_PTR value);

// ---- Windows -----------------------------------------------------------
// Messages sent by CreateWindowEx, in order: WM_NCCREATE (DefWindowProc sets
// the window text from it), WM_CREATE (-1 fails the creation, which then
// sends WM_DESTROY and WM_NCDESTROY), WM_SIZE, WM_MOVE, and when WS_VISIBLE
// is asked for, what ShowWindow(SW_SHOW) sends. Child windows join the bottom
// of their parent's z-order (creation order = tab order), top-level windows
// the top. CW_USEDEFAULT places a top-level window at (0, 0), 1440 x 810.
STVPLATFORM_API HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName,
                                            DWORD style, int x, int y, int width, int height,
                                            HWND parent, HMENU menu, HINSTANCE instance,
                                            LPVOID param);
STVPLATFORM_API HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName,
                                            DWORD style, int x, int y, int width, int height,
                                            HWND parent, HMENU menu, HINSTANCE instance,
                                            LPVOID param);
#define CreateWindowA(c, n, s, x, y, w, h, p, m, i, a) CreateWindowExA(0, c, n, s, x, y, w, h, p, m, i, a)
#define CreateWindowW(c, n, s, x, y, w, h, p, m, i, a) CreateWindowExW(0, c, n, s, x, y, w, h, p, m, i, a)
// Owned windows go first, then WM_DESTROY reaches the window and then each
// descendant (all still exist while it is handled), then WM_NCDESTROY goes to
// the descendants and last to the window. Focus, capture and activation held
// inside the tree are released; the window's menu is destroyed.
STVPLATFORM_API BOOL WINAPI DestroyWindow(HWND window);
STVPLATFORM_API BOOL WINAPI IsWindow(HWND window);
// The root window: 1920 x 1080, parent of every top-level window.
STVPLATFORM_API HWND WINAPI GetDesktopWindow();
// A child's parent; for a top-level popup its owner; otherwise null.
STVPLATFORM_API HWND WINAPI GetParent(HWND window);
STVPLATFORM_API HWND WINAPI SetParent(HWND child, HWND newParent);
STVPLATFORM_API HWND WINAPI GetAncestor(HWND window, UINT flags);
STVPLATFORM_API HWND WINAPI GetWindow(HWND window, UINT command);
STVPLATFORM_API HWND WINAPI GetTopWindow(HWND window);
STVPLATFORM_API BOOL WINAPI IsChild(HWND parent, HWND window);
// Visits every descendant, depth first in z-order; stops when the callback
// answers FALSE.
STVPLATFORM_API BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param);
STVPLATFORM_API BOOL WINAPI EnumWindows(WNDENUMPROC callback, LPARAM param);
// FindWindowA without a title also finds a window of the class that another
// process shares (StvShareWindowWithOtherProcesses) when this process has
// none: it answers a stand-in window of this process whose WM_COPYDATA carries
// the block's bytes to the other process's window and answers its result.
STVPLATFORM_API HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName);
STVPLATFORM_API HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName);

STVPLATFORM_API LONG WINAPI GetWindowLongA(HWND window, int index);
STVPLATFORM_API LONG WINAPI GetWindowLongW(HWND window, int index);
STVPLATFORM_API LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);
STVPLATFORM_API LONG WINAPI SetWindowLongW(HWND window, int index, LONG value);
// GWLP_WNDPROC answers the procedure itself; the A/W form of the setter
// decides which text form the new procedure expects.
STVPLATFORM_API LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);
STVPLATFORM_API LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index);
STVPLATFORM_API LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
STVPLATFORM_API LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
STVPLATFORM_API LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam);
STVPLATFORM_API LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam);

STVPLATFORM_API BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
STVPLATFORM_API BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text);
STVPLATFORM_API int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size);
STVPLATFORM_API int WINAPI GetWindowTextW(HWND window, LPWSTR buffer, int size);
STVPLATFORM_API int WINAPI GetWindowTextLengthA(HWND window);
STVPLATFORM_API int WINAPI GetWindowTextLengthW(HWND window);

// Answers TRUE when the window was disabled before. Disabling a window takes
// the focus and the capture away from it and its descendants.
STVPLATFORM_API BOOL WINAPI EnableWindow(HWND window, BOOL enable);
STVPLATFORM_API BOOL WINAPI IsWindowEnabled(HWND window);
// Answers TRUE when the window was visible before.
STVPLATFORM_API BOOL WINAPI ShowWindow(HWND window, int command);
// TRUE when the window and all its ancestors have WS_VISIBLE.
STVPLATFORM_API BOOL WINAPI IsWindowVisible(HWND window);
STVPLATFORM_API BOOL WINAPI IsIconic(HWND window);
STVPLATFORM_API BOOL WINAPI IsZoomed(HWND window);
// The opacity of a window with WS_EX_LAYERED: its surface's alpha (0-255)
// with LWA_ALPHA. Other windows refuse it with ERROR_INVALID_PARAMETER; a
// window never given one reads as opaque.
#define LWA_COLORKEY 0x00000001
#define LWA_ALPHA 0x00000002
STVPLATFORM_API BOOL WINAPI SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
STVPLATFORM_API BOOL WINAPI GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags);
STVPLATFORM_API BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// A top-level window's placement: its show state and the rectangle it has
// when neither minimised nor maximised (the one the window comes back to).
#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002
typedef struct tagWINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
} WINDOWPLACEMENT, *LPWINDOWPLACEMENT;
STVPLATFORM_API BOOL WINAPI GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
// Moves the window to the normal rectangle and shows it with the show
// command (SW_SHOWMAXIMIZED keeps the normal rectangle for the restore).
STVPLATFORM_API BOOL WINAPI SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);
// Sends WM_WINDOWPOSCHANGING (the procedure may change the WINDOWPOS) and
// WM_WINDOWPOSCHANGED, whose default handling sends WM_MOVE and WM_SIZE.
STVPLATFORM_API BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width,
                                         int height, UINT flags);
STVPLATFORM_API BOOL WINAPI BringWindowToTop(HWND window);
// A batch of moves: DeferWindowPos collects one (SetWindowPos's arguments)
// and answers the batch, EndDeferWindowPos makes them all in the order
// given and frees the batch. A null batch is refused.
STV_DECLARE_HANDLE(HDWP);
STVPLATFORM_API HDWP WINAPI BeginDeferWindowPos(int count);
STVPLATFORM_API HDWP WINAPI DeferWindowPos(HDWP batch, HWND window, HWND insertAfter, int x, int y, int width,
                                           int height, UINT flags);
STVPLATFORM_API BOOL WINAPI EndDeferWindowPos(HDWP batch);
STVPLATFORM_API BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
STVPLATFORM_API BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
STVPLATFORM_API BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
STVPLATFORM_API BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);
// The child of `parent` whose rectangle holds the client point (the topmost
// such child, hidden ones included); the parent itself when none
// does, null when the point lies outside the parent's client area.
STVPLATFORM_API HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point);
STVPLATFORM_API BOOL WINAPI PtInRect(const RECT* rect, POINT point);
STVPLATFORM_API BOOL WINAPI IntersectRect(LPRECT out, const RECT* a, const RECT* b);
STVPLATFORM_API int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
STVPLATFORM_API BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
STVPLATFORM_API BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);

// Painting. The update area is kept as one rectangle. UpdateWindow sends
// WM_PAINT to the window and then its descendants when their update area is
// not empty; the message loop makes WM_PAINT for visible windows that need
// it once the queue holds nothing else. A delivered WM_PAINT leaves the
// window valid whether or not its procedure validated it.
typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;  // TRUE when WM_ERASEBKGND left the background to the painter
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;
static_assert(sizeof(PAINTSTRUCT) == 72);
// BeginPaint answers a device context of the window clipped to the update
// area (sending WM_ERASEBKGND first when the area asked for erasing) and
// leaves the window valid; EndPaint releases the device context.
STVPLATFORM_API HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
STVPLATFORM_API BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
STVPLATFORM_API BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
STVPLATFORM_API BOOL WINAPI ValidateRect(HWND window, const RECT* rect);
STVPLATFORM_API BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
STVPLATFORM_API BOOL WINAPI UpdateWindow(HWND window);
STVPLATFORM_API BOOL WINAPI RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);

// Focus, activation, capture. Focus and activation are kept for the whole
// process; WM_KILLFOCUS reaches the old focus before WM_SETFOCUS reaches the
// new one.
STVPLATFORM_API HWND WINAPI SetFocus(HWND window);
STVPLATFORM_API HWND WINAPI GetFocus();
STVPLATFORM_API HWND WINAPI SetActiveWindow(HWND window);
STVPLATFORM_API HWND WINAPI GetActiveWindow();
STVPLATFORM_API BOOL WINAPI SetForegroundWindow(HWND window);
STVPLATFORM_API HWND WINAPI GetForegroundWindow();
STVPLATFORM_API HWND WINAPI SetCapture(HWND window);
STVPLATFORM_API BOOL WINAPI ReleaseCapture();
STVPLATFORM_API HWND WINAPI GetCapture();

// ---- Mouse tracking (user_mouse_tracking.cpp) ------------------------------
// One window at a time is tracked: a mouse move dispatched to another window
// ends the tracking with WM_MOUSELEAVE to it (TME_LEAVE); the pointer
// resting in it for the hover time (moves start the time again) gives it one
// WM_MOUSEHOVER with the last point in client coordinates (TME_HOVER).
#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_QUERY 0x40000000
#define TME_CANCEL 0x80000000
#define HOVER_DEFAULT 0xFFFFFFFF
typedef struct tagTRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
} TRACKMOUSEEVENT, *LPTRACKMOUSEEVENT;
// FALSE for a missing record, a record of the wrong size or a window that
// does not exist.
STVPLATFORM_API BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT track);

STVPLATFORM_API int WINAPI GetSystemMetrics(int index);

// ---- Monitors (user_monitors.cpp) -----------------------------------------
// One monitor, the primary, covering the screen of GetSystemMetrics; its
// work area is the whole screen unless a test scripts another layout.
typedef struct HMONITOR__* HMONITOR;
#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001
typedef struct tagMONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
} MONITORINFO, *LPMONITORINFO;
// The monitor the window's rectangle meets most; for a window off every
// monitor (or no window) the fallback the flags name, null for
// MONITOR_DEFAULTTONULL.
STVPLATFORM_API HMONITOR WINAPI MonitorFromWindow(HWND window, DWORD flags);
STVPLATFORM_API HMONITOR WINAPI MonitorFromRect(LPCRECT rect, DWORD flags);
STVPLATFORM_API BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info);
// Test hook: the primary monitor's rectangle and work area from now on;
// null restores the screen of GetSystemMetrics with the whole of it to work in.
STVPLATFORM_API void StvSetMonitorLayout(LPCRECT monitor, LPCRECT work);

// ---- System parameters (user_system_params.cpp) ------------------------
#define SPI_GETNONCLIENTMETRICS 0x0029

// The fonts and sizes of window frames, menus and messages. The structure
// without its last field (340 bytes) is accepted as well.
typedef struct tagNONCLIENTMETRICSA {
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONTA lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONTA lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONTA lfMenuFont;
    LOGFONTA lfStatusFont;
    LOGFONTA lfMessageFont;
    int iPaddedBorderWidth;
} NONCLIENTMETRICSA, *PNONCLIENTMETRICSA, *LPNONCLIENTMETRICSA;
static_assert(sizeof(NONCLIENTMETRICSA) == 344);

// SPI_GETNONCLIENTMETRICS only: the fonts are the face fontconfig gives for
// "sans-serif" at 9 points (12 pixels at 96 dots per inch), the menu, caption
// and message fonts alike; FALSE for other actions or a size that is not the
// structure's.
STVPLATFORM_API BOOL WINAPI SystemParametersInfoA(UINT action, UINT param, LPVOID data, UINT winIni);

// ---- System colours (user_syscolors.cpp) -------------------------------
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_BTNHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30

// One fixed light theme: dark text on white windows, light grey faces, a
// blue selection. An index outside the table (25 included) answers 0 and no
// brush. The brushes belong to the system: DeleteObject leaves them alone,
// and the same index always answers the same brush.
STVPLATFORM_API DWORD WINAPI GetSysColor(int index);
STVPLATFORM_API HBRUSH WINAPI GetSysColorBrush(int index);

// Hooks run by DestroyWindow after WM_NCDESTROY, while the handle is still
// valid (the graphics part drops the window's surface there). Adding the same
// hook twice keeps one entry.
typedef void (*StvWindowDestroyedHook)(HWND window);
STVPLATFORM_API void StvSetWindowDestroyedHook(StvWindowDestroyedHook hook);
// Makes a top-level window reachable from other processes by its class name
// (a socket in the runtime folder, path_map.h) until it is destroyed: a
// WM_COPYDATA sent to it there reaches its queue and is answered after the
// window's thread has dispatched it. FALSE when another running process
// already shares a window of that class.
STVPLATFORM_API BOOL StvShareWindowWithOtherProcesses(HWND window);
// From now on SIGINT posts WM_CLOSE to the window (a person at the terminal
// asked: the program closes as its user would), SIGTERM and SIGHUP post
// WM_ENDSESSION with wParam TRUE (the session ends and nobody will answer).
// With a null window a signal is kept and its message posted once a window
// is named. A second signal while the message the last one posted still
// waits in the window's queue (its thread is busy and takes no message), or
// while a kept signal still waits for a window, ends the program at once, as
// the signal would have ended it.
STVPLATFORM_API BOOL StvCloseWindowOnTerminationSignals(HWND window);
// What the signal would do, for an end that is no signal (the screen's
// connection lost is a SIGHUP): any thread, never a signal handler.
STVPLATFORM_API void StvEndSessionAsIfSignalled(int signal);
// The signal whose WM_ENDSESSION was posted last; 0 when none was.
STVPLATFORM_API int StvEndingSignal();
// Ends the process by the signal, as it would have ended without a handler
// (a shell sees the signal in the exit status), after flushing the standard
// streams. Nothing else runs: the caller has kept and released what it must.
[[noreturn]] STVPLATFORM_API void StvEndBySignal(int signal);
// TRUE while a message of that kind posted to the window waits in its
// thread's queue, not yet taken. Any thread may ask.
STVPLATFORM_API BOOL StvIsMessageWaiting(HWND window, UINT message);
STVPLATFORM_API void StvRemoveWindowDestroyedHook(StvWindowDestroyedHook hook);
// A one-shot hook of the calling thread: the next window the thread creates
// is handed to it (with `user`) before its first message, WM_NCCREATE, so a
// C++ object can bind itself to the window and hear WM_CREATE. Setting it
// again replaces a hook not used yet; null clears it.
typedef void (*StvWindowCreatingHook)(HWND window, void* user);
STVPLATFORM_API void StvHookNextWindowCreation(StvWindowCreatingHook hook, void* user);

// ---- Messages and queues -----------------------------------------------
// Text messages (WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH, WM_NCCREATE,
// WM_CREATE, WM_CHAR, EM_REPLACESEL, and the combo box item texts of
// CB_ADDSTRING, CB_INSERTSTRING, CB_FINDSTRING, CB_FINDSTRINGEXACT,
// CB_SELECTSTRING, CB_GETLBTEXT, CB_GETLBTEXTLEN) are converted when an A
// caller reaches a W procedure or the other way round. An owner-drawn combo
// box without CBS_HASSTRINGS keeps item data instead of texts: nothing is
// converted for it.
STVPLATFORM_API LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
STVPLATFORM_API LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
STVPLATFORM_API BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
STVPLATFORM_API BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Filter: null window = every message of the thread; (HWND)-1 = messages
// posted with a null window only; a window = it and its descendants.
// WM_QUIT comes once the posted messages are out.
STVPLATFORM_API BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                                         UINT remove);
STVPLATFORM_API BOOL WINAPI PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax,
                                         UINT remove);
// Blocks until a message arrives; 0 for WM_QUIT, -1 for a bad window filter.
STVPLATFORM_API BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
STVPLATFORM_API BOOL WINAPI GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
// Posts WM_CHAR for a WM_KEYDOWN of a character key (letters follow the
// shift state that GetKeyState reports).
STVPLATFORM_API BOOL WINAPI TranslateMessage(const MSG* msg);
STVPLATFORM_API LRESULT WINAPI DispatchMessageA(const MSG* msg);
STVPLATFORM_API LRESULT WINAPI DispatchMessageW(const MSG* msg);
STVPLATFORM_API void WINAPI PostQuitMessage(int exitCode);
STVPLATFORM_API DWORD WINAPI GetMessageTime();
STVPLATFORM_API DWORD WINAPI GetMessagePos();
// Key state as the thread's message retrieval saw WM_KEYDOWN/WM_KEYUP: the
// high bit set (negative answer) while down, bit 0 toggling on every press.
STVPLATFORM_API SHORT WINAPI GetKeyState(int virtualKey);
STVPLATFORM_API SHORT WINAPI GetAsyncKeyState(int virtualKey);
// Test hook: holds a key down (or lets it go) for GetAsyncKeyState on every
// thread, as a keyboard would.
STVPLATFORM_API void StvSetAsyncKeyState(int virtualKey, BOOL down);
// Posts a screen's key or mouse message with the modifier keys its event had
// down (STV_MODIFIER_ bits): when the message is taken from the queue,
// GetKeyState's Shift, Control and Alt and the Caps Lock toggle follow them,
// so that TranslateMessage types the character the event stands for even
// when the modifiers' own key events never came (events sent to a window).
#define STV_MODIFIER_SHIFT 0x01
#define STV_MODIFIER_CONTROL 0x02
#define STV_MODIFIER_ALT 0x04
#define STV_MODIFIER_CAPS_LOCK 0x08
STVPLATFORM_API BOOL StvPostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT modifiers);
// The thread's 256 key states as GetKeyState sees them (high bit down, bit 0
// toggled); SetKeyboardState writes them all back.
STVPLATFORM_API BOOL WINAPI GetKeyboardState(BYTE* keys);
// MAPVK_VK_TO_CHAR: the unshifted character of a virtual key (letters in
// capitals), 0 for keys without one; other map types answer 0.
#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2
STVPLATFORM_API UINT WINAPI MapVirtualKeyA(UINT code, UINT mapType);
STVPLATFORM_API BOOL WINAPI SetKeyboardState(BYTE* keys);
// The longest gap between two clicks of a double click (milliseconds; 500
// until set).
STVPLATFORM_API UINT WINAPI GetDoubleClickTime();
STVPLATFORM_API BOOL WINAPI SetDoubleClickTime(UINT milliseconds);
// The screen's part of message retrieval on the thread that shows windows:
// GetMessage and PeekMessage call the hook before they look at the queue
// (idle FALSE: screen input becomes posted messages) and GetMessage again
// when it finds nothing (idle TRUE: the screen shows what was painted). While
// the hook answers TRUE GetMessage waits at most a few milliseconds at a
// time, so that the screen connection is polled along with the timers.
typedef BOOL (*StvMessagePollHook)(BOOL idle);
// Whether the window's procedure takes the W text form.
STVPLATFORM_API BOOL WINAPI IsWindowUnicode(HWND window);
STVPLATFORM_API void StvSetMessagePollHook(StvMessagePollHook hook);
// Gives the screen its idle turn now (the hook with idle TRUE): what was
// painted is shown although the message loop is not idle, as a long
// operation that pumps its messages needs. Nothing without a screen.
STVPLATFORM_API void StvPresentScreenNow();
// The desktop's size (the screen's), for maximised windows and the screen
// metrics; 1920x1080 until a screen backend says otherwise.
STVPLATFORM_API void StvSetDesktopSize(int width, int height);
// Where a window of that size opens over the window it belongs to: centred
// over `owner` (its top-level window) when that is shown and not
// minimised, else on the screen, and kept on the screen (its top-left
// corner first).
STVPLATFORM_API POINT StvPlaceOwnedWindow(HWND owner, SIZE size);

// Timers: WM_TIMER is made by the message retrieval of the thread that set
// the timer when it is due (at most one pending per timer); with a callback
// DispatchMessage calls it instead of the window procedure.
STVPLATFORM_API UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC callback);
STVPLATFORM_API BOOL WINAPI KillTimer(HWND window, UINT_PTR id);

// ---- Default procedures ------------------------------------------------
STVPLATFORM_API LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
STVPLATFORM_API LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
STVPLATFORM_API LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
STVPLATFORM_API LRESULT WINAPI DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Dialog items ------------------------------------------------------
STVPLATFORM_API HWND WINAPI GetDlgItem(HWND dialog, int id);
STVPLATFORM_API int WINAPI GetDlgCtrlID(HWND window);
STVPLATFORM_API BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
STVPLATFORM_API BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
STVPLATFORM_API UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
STVPLATFORM_API UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);
STVPLATFORM_API BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Spaces around the number are allowed; anything else, or a value out of
// range, answers 0 with *translated FALSE.
STVPLATFORM_API UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
STVPLATFORM_API BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
STVPLATFORM_API UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
STVPLATFORM_API BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
STVPLATFORM_API LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
STVPLATFORM_API LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
STVPLATFORM_API HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
STVPLATFORM_API HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// ---- Dialogs -----------------------------------------------------------
// A dialog template is module resource "dialog/<id>" (or "dialog/<name>" for
// a string name), UTF-8 text:
//
//   # comment
//   DIALOG <x> <y> <w> <h> <caption...>
//   STYLE <style hex> [<extended style hex>]      (optional, second line)
//   <item id> <class> <style hex> <x> <y> <w> <h> <text...>
//
// Coordinates are pixels (MapDialogRect is the identity); hex may carry "0x".
// Caption and text run to the end of the line; in double quotes they may hold
// \" \\ \n \t and outer spaces. Items always get WS_CHILD. Without a STYLE
// line a dialog is WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME; a
// modeless dialog is shown when its style has WS_VISIBLE.
//
// DialogBoxParam on a real screen (StvScreenIsReal) with no modal driver
// installed shows the dialog over its disabled owner and dispatches messages
// as they come until the dialog ends (EndDialog; Escape, Return and the close
// box through the dialog manager); a WM_QUIT ends it with IDCANCEL and is
// posted again. Otherwise it runs the dialog headless: it is created (items as child
// windows, created in template order), WM_INITDIALOG is sent (focus goes to
// the first WS_TABSTOP item unless it answers FALSE), the owner is disabled,
// the dialog is shown and posted messages are dispatched; then the modal
// driver (if any) is called once; when the dialog has still not ended,
// WM_COMMAND IDOK (BN_CLICKED) is sent to it, and when even that does not end
// it, it ends with IDOK. The owner is enabled again, the dialog destroyed and
// the EndDialog value answered. A missing template answers -1 with
// ERROR_RESOURCE_NAME_NOT_FOUND.
//
// StvAnswerUnseenModalDialog stands for such a headless run that nobody
// could see or steer: no modal driver, no real screen, and nothing of the
// calling thread that the run could reach (no window, hook, pending creation
// hook, queued message, quit, timer or polled screen). Such a run of the
// module's own template `templateId` (none registered in its place), owned by
// no window, only builds the dialog, offers it its own paints and sends it
// IDOK. For a procedure whose answer to that is known to the caller
// (`pressed`), this notes the run in the modal log as DialogBoxParam would
// and returns TRUE without building the dialog. FALSE when the run could be
// seen or steered, or its template or a class of its items is missing: the
// dialog is then to be run.
STVPLATFORM_API BOOL StvAnswerUnseenModalDialog(HINSTANCE instance, int templateId, INT_PTR pressed);
STVPLATFORM_API HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent,
                                               DLGPROC dialogProc, LPARAM initParam);
STVPLATFORM_API HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent,
                                               DLGPROC dialogProc, LPARAM initParam);
#define CreateDialogA(i, t, p, f) CreateDialogParamA(i, t, p, f, 0)
#define CreateDialogW(i, t, p, f) CreateDialogParamW(i, t, p, f, 0)
STVPLATFORM_API INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner,
                                               DLGPROC dialogProc, LPARAM initParam);
STVPLATFORM_API INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner,
                                               DLGPROC dialogProc, LPARAM initParam);
#define DialogBoxA(i, t, o, f) DialogBoxParamA(i, t, o, f, 0)
#define DialogBoxW(i, t, o, f) DialogBoxParamW(i, t, o, f, 0)
// Ends a modal dialog with `result`; a modeless dialog is hidden.
STVPLATFORM_API BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
// Handles a message meant for the dialog or its items: Return presses the
// default button (IDOK), Escape sends IDCANCEL, Tab moves the focus; other
// messages are dispatched. FALSE when the message is not the dialog's.
// ---- Message-filter hooks ---------------------------------------------
// WH_MSGFILTER hooks of the calling thread: IsDialogMessage offers every
// message to them with MSGF_DIALOGBOX first (so the modal loop does too) and
// takes it when a hook answers nonzero. The newest hook runs first; a hook
// passes on with CallNextHookEx. Other hook kinds than these two are refused.
STV_DECLARE_HANDLE(HHOOK);
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);
#define WH_MSGFILTER (-1)
#define WH_GETMESSAGE 3
// WH_CBT hooks of the calling thread hear HCBT_DESTROYWND (the window in
// wParam) before a window is destroyed, while it and its items still stand;
// a nonzero answer keeps the window.
// They also hear HCBT_CREATEWND (the new window in wParam, a CBT_CREATEWNDA
// in lParam) before the window's first message; a nonzero answer refuses it.
#define WH_CBT 5
#define HCBT_CREATEWND 3
#define HCBT_DESTROYWND 4
typedef struct tagCBT_CREATEWNDA {
    struct tagCREATESTRUCTA* lpcs;
    HWND hwndInsertAfter;
} CBT_CREATEWNDA, *LPCBT_CREATEWNDA;
#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
STVPLATFORM_API HHOOK WINAPI SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE module, DWORD threadId);
STVPLATFORM_API HHOOK WINAPI SetWindowsHookExW(int kind, HOOKPROC proc, HINSTANCE module, DWORD threadId);
STVPLATFORM_API LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
STVPLATFORM_API BOOL WINAPI UnhookWindowsHookEx(HHOOK hook);
// Offers the message to the thread's message-filter hooks with the code;
// TRUE when one took it.
STVPLATFORM_API BOOL WINAPI CallMsgFilterA(LPMSG msg, int code);
STVPLATFORM_API BOOL WINAPI CallMsgFilterW(LPMSG msg, int code);

STVPLATFORM_API BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg);
STVPLATFORM_API BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG msg);
STVPLATFORM_API BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect);
STVPLATFORM_API LONG WINAPI GetDialogBaseUnits();

// Test and utility hooks for dialogs.
// A template given as text; it takes precedence over module resources. A null
// module matches every module; null text removes the registration.
STVPLATFORM_API void StvRegisterDialogTemplate(HMODULE module, int id, const char* text);
STVPLATFORM_API void StvClearDialogTemplates();
// Called once per modal dialog run, after it is shown (templateId is 0 for a
// template named by a string).
typedef void (*StvModalDialogDriver)(HWND dialog, int templateId, void* user);
STVPLATFORM_API void StvSetModalDialogDriver(StvModalDialogDriver driver, void* user);
typedef struct StvModalDialogRecord {
    int templateId;
    INT_PTR result;
    HWND owner;
} StvModalDialogRecord;
STVPLATFORM_API int StvModalDialogLogCount();
STVPLATFORM_API BOOL StvGetModalDialogLog(int index, StvModalDialogRecord* out);
STVPLATFORM_API void StvClearModalDialogLog();

// ---- Menus -------------------------------------------------------------
// A bad menu handle answers -1 (counts, states) or FALSE, never crashes.
// MF_BYCOMMAND searches submenus depth first; MF_BYPOSITION indexes from 0.
STVPLATFORM_API HMENU WINAPI CreateMenu();
STVPLATFORM_API HMENU WINAPI CreatePopupMenu();
// Destroys the submenus too.
STVPLATFORM_API BOOL WINAPI DestroyMenu(HMENU menu);
STVPLATFORM_API BOOL WINAPI IsMenu(HMENU menu);
// With MF_POPUP, idOrSubmenu is the submenu's handle.
STVPLATFORM_API BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text);
STVPLATFORM_API BOOL WINAPI AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text);
// Inserts before the item named by `item` (by command or position); position
// -1 or a position past the end appends.
STVPLATFORM_API BOOL WINAPI InsertMenuA(HMENU menu, UINT item, UINT flags, UINT_PTR idOrSubmenu,
                                        LPCSTR text);
STVPLATFORM_API BOOL WINAPI InsertMenuW(HMENU menu, UINT item, UINT flags, UINT_PTR idOrSubmenu,
                                        LPCWSTR text);
STVPLATFORM_API BOOL WINAPI InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition,
                                            LPCMENUITEMINFOA info);
STVPLATFORM_API BOOL WINAPI InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition,
                                            LPCMENUITEMINFOW info);
STVPLATFORM_API BOOL WINAPI GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition,
                                             LPMENUITEMINFOA info);
STVPLATFORM_API BOOL WINAPI GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition,
                                             LPMENUITEMINFOW info);
STVPLATFORM_API BOOL WINAPI SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition,
                                             LPCMENUITEMINFOA info);
STVPLATFORM_API BOOL WINAPI SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition,
                                             LPCMENUITEMINFOW info);
STVPLATFORM_API BOOL WINAPI ModifyMenuA(HMENU menu, UINT item, UINT flags, UINT_PTR idOrSubmenu,
                                        LPCSTR text);
STVPLATFORM_API BOOL WINAPI ModifyMenuW(HMENU menu, UINT item, UINT flags, UINT_PTR idOrSubmenu,
                                        LPCWSTR text);
// DeleteMenu destroys the item's submenu; RemoveMenu keeps it.
STVPLATFORM_API BOOL WINAPI DeleteMenu(HMENU menu, UINT item, UINT flags);
STVPLATFORM_API BOOL WINAPI RemoveMenu(HMENU menu, UINT item, UINT flags);
// Previous MF_CHECKED state, or (DWORD)-1 when the item does not exist.
STVPLATFORM_API DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT flags);
STVPLATFORM_API BOOL WINAPI CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check,
                                               UINT flags);
// Previous MF_GRAYED / MF_DISABLED bits, or -1 when the item does not exist.
STVPLATFORM_API BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT flags);
// State and type flags; for a popup item the low byte holds its flags and
// the high byte the submenu's item count. (UINT)-1 when missing.
STVPLATFORM_API UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags);
// Owner-drawn items: what the owner is asked to draw and to measure.
#define ODT_MENU 1
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODT_BUTTON 4
#define ODT_LISTBOX 2
#define ODA_SELECT 0x0002
#define ODA_DRAWENTIRE 0x0001
typedef struct tagDRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;
typedef struct tagMEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;
// The menu's own data word (MIM_MENUDATA); other parts of MENUINFO are
// neither kept nor answered.
#define MIM_MENUDATA 0x00000008
typedef struct tagMENUINFO {
    DWORD cbSize;
    DWORD fMask;
    DWORD dwStyle;
    UINT cyMax;
    HBRUSH hbrBack;
    DWORD dwContextHelpID;
    ULONG_PTR dwMenuData;
} MENUINFO, *LPMENUINFO;
typedef const MENUINFO* LPCMENUINFO;
STVPLATFORM_API BOOL WINAPI GetMenuInfo(HMENU menu, LPMENUINFO info);
STVPLATFORM_API BOOL WINAPI SetMenuInfo(HMENU menu, LPCMENUINFO info);
STVPLATFORM_API int WINAPI GetMenuItemCount(HMENU menu);
// (UINT)-1 for a popup item or a bad position.
STVPLATFORM_API UINT WINAPI GetMenuItemID(HMENU menu, int position);
// Copies the item text (cut to size - 1); with a null buffer answers its length.
STVPLATFORM_API int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
STVPLATFORM_API int WINAPI GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags);
STVPLATFORM_API HMENU WINAPI GetSubMenu(HMENU menu, int position);
// Menu resources: LoadMenu builds a menu bar of popups from a template the
// program registered by id (submenu index, command; command 0 = separator).
STVPLATFORM_API HMENU WINAPI LoadMenuA(HINSTANCE instance, LPCSTR name);
// The menu bar of a menu text (the form of a module's "menu/<id>"
// resource, see user_popup_menus.cpp), or null when it is malformed.
STVPLATFORM_API HMENU StvLoadMenuText(const char* text, size_t size);
STVPLATFORM_API void StvRegisterMenuItem(UINT menuId, int submenu, UINT command, const char* text);
STVPLATFORM_API void StvClearMenuResource(UINT menuId);

// Scroll bars. A SCROLLBAR control keeps its range and position; SB_CTL
// addresses the control itself, SB_VERT and SB_HORZ a window's own bar
// (one range per window here). A position is held inside the range.
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8
// The same codes as a horizontal bar names them.
#define SB_LINELEFT 0
#define SB_LINERIGHT 1
#define SB_PAGELEFT 2
#define SB_PAGERIGHT 3
#define SB_LEFT 6
#define SB_RIGHT 7
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
STVPLATFORM_API BOOL WINAPI SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
STVPLATFORM_API BOOL WINAPI GetScrollRange(HWND window, int bar, int* minimum, int* maximum);
// Answers the previous position.
STVPLATFORM_API int WINAPI SetScrollPos(HWND window, int bar, int position, BOOL redraw);
STVPLATFORM_API int WINAPI GetScrollPos(HWND window, int bar);
// Shows or hides a window's own bar (SB_VERT, SB_HORZ or SB_BOTH): the
// WS_VSCROLL and WS_HSCROLL styles.
#define SB_BOTH 3
STVPLATFORM_API BOOL WINAPI ShowScrollBar(HWND window, int bar, BOOL show);
// Range, page and position in one record. With a page the position is held
// to [minimum, maximum - page + 1], as the thumb then covers the page; the
// page itself to the range's size. While the user drags the thumb of a
// SCROLLBAR control the track position is where the thumb stands; otherwise
// it is the position.
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
typedef struct tagSCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;
// Answers the position afterwards.
STVPLATFORM_API int WINAPI SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
// Fills the fields `fMask` asks for; FALSE for no window or an empty mask.
STVPLATFORM_API BOOL WINAPI GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
// No pixels are kept, so scrolling a window's contents makes the area
// (the client rectangle when none is given) invalid: it is painted again.
STVPLATFORM_API BOOL WINAPI ScrollWindow(HWND window, int dx, int dy, const RECT* area, const RECT* clip);
// The same with flags: SW_SCROLLCHILDREN moves every child window (those
// meeting `area` when one is given) by (dx, dy) as SetWindowPos would;
// SW_INVALIDATE makes the area invalid (erased with SW_ERASE). `updateRect`
// receives the area left to paint. SIMPLEREGION, or 0 for no window.
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004
STVPLATFORM_API int WINAPI ScrollWindowEx(HWND window, int dx, int dy, const RECT* area, const RECT* clip,
                                          HRGN updateRegion, LPRECT updateRect, UINT flags);

// Accelerator tables. A table resource is registered by id (key, command,
// flags), or is the module's text resource "accelerator/<id>": one entry a
// line, "<command> <keys>" with keys such as "Ctrl+2", "Shift+F5",
// "Ctrl+Shift+Z", "Del" (lines starting with # and lines that are no entry
// are passed over). LoadAccelerators builds a table from it, registered
// tables first. TranslateAccelerator
// turns a key message whose key and shift, control and alt states match an
// entry into WM_COMMAND (high word 1) sent to the window.
#define FVIRTKEY 0x01
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
typedef struct tagACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
} ACCEL, *LPACCEL;
STV_DECLARE_HANDLE(HACCEL);
STVPLATFORM_API void StvRegisterAccelerator(UINT tableId, BYTE flags, WORD key, WORD command);
// The entries registered under the table id forgotten: LoadAccelerators reads
// the module's own table of that id again. Tables loaded before keep theirs.
STVPLATFORM_API void StvUnregisterAccelerators(UINT tableId);
STVPLATFORM_API HACCEL WINAPI LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
STVPLATFORM_API HACCEL WINAPI CreateAcceleratorTableA(const ACCEL* entries, int count);
// A table from a table text of `size` bytes, as LoadAccelerators reads a
// module's; null when no line gives an entry.
STVPLATFORM_API HACCEL StvLoadAcceleratorText(const char* text, SIZE_T size);
STVPLATFORM_API BOOL WINAPI DestroyAcceleratorTable(HACCEL table);
STVPLATFORM_API int WINAPI TranslateAcceleratorA(HWND window, HACCEL table, const MSG* message);
#define TPM_LEFTALIGN 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L
// Without a user the popup answers the next scripted command when the menu
// holds it enabled, else 0. With TPM_RETURNCMD the command is the answer;
// otherwise it is posted to the owner as WM_COMMAND.
STVPLATFORM_API BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                           const RECT* rect);
typedef struct StvPopupMenuRecord {
    HMENU menu;
    HWND owner;
    int x;
    int y;
    UINT answer;
    // How many items the popup showed (StvGetPopupMenuLogItem reads them).
    int itemCount;
} StvPopupMenuRecord;
// One item of a logged popup as it was shown, submenus' items after their
// popup item with a depth one greater: its command (0 a separator or a
// submenu), its GetMenuState flags and its text.
typedef struct StvPopupMenuLogItem {
    UINT command;
    UINT state;
    int depth;
    char text[128];
} StvPopupMenuLogItem;
// A screen that shows popup menus to a person: called for a popup without a
// scripted answer; answers the chosen command, 0 when dismissed.
typedef UINT (*StvPopupMenuPresenter)(HMENU menu, int x, int y, HWND owner);
STVPLATFORM_API void StvSetPopupMenuPresenter(StvPopupMenuPresenter presenter);
// A popup of a menu bar (the frame's menu loop): the bar's item rectangles
// on the screen and the one whose popup this is; whether a key opened it
// (its first item is then highlighted). How it ended comes back in `end`:
// a command chosen, dismissed (a press elsewhere, or on its own bar item),
// Escape at its first level, Left or Right there (the neighbouring popup's
// turn), or the pointer pressed or moved onto another bar item (`nextItem`).
enum StvMenuBarPopupEnd {
    STV_MENU_DISMISSED,
    STV_MENU_CHOSEN,
    STV_MENU_ESCAPED,
    STV_MENU_LEFT,
    STV_MENU_RIGHT,
    STV_MENU_OTHER_ITEM,
};
typedef struct StvMenuBarPopup {
    const RECT* items;
    int count;
    int current;
    BOOL byKeyboard;
    int end;
    int nextItem;
} StvMenuBarPopup;
// TrackPopupMenu for a bar's popup (TPM_RETURNCMD): answers the command
// chosen, 0 for none, with `bar->end` filled.
STVPLATFORM_API UINT StvTrackMenuBarPopup(HMENU menu, UINT flags, int x, int y, HWND owner, StvMenuBarPopup* bar);
// A screen that shows popups with keyboard navigation and submenus (the
// popup presenter above, when set, comes first): `bar` is null for a popup
// of no menu bar.
typedef UINT (*StvMenuLoopPresenter)(HMENU menu, UINT flags, int x, int y, HWND owner, StvMenuBarPopup* bar);
STVPLATFORM_API void StvSetMenuLoopPresenter(StvMenuLoopPresenter presenter);
STVPLATFORM_API void StvPushPopupMenuAnswer(UINT command);
// Combo boxes of tests: a capacity past which adding answers CB_ERRSPACE
// (0: none), and how often a box's redrawing was switched off.
STVPLATFORM_API void StvSetComboTestCapacity(int items);
STVPLATFORM_API int StvGetRedrawOffCount(HWND window);
// The clipboard: this stand-in keeps none yet, so no format is available.
#define CF_TEXT 1
STVPLATFORM_API BOOL WINAPI IsClipboardFormatAvailable(UINT format);
// Clears the scripted answers and the log of popups shown.
STVPLATFORM_API void StvClearPopupMenuScript();
STVPLATFORM_API int StvPopupMenuLogCount();
STVPLATFORM_API BOOL StvGetPopupMenuLog(int index, StvPopupMenuRecord* out);
STVPLATFORM_API BOOL StvGetPopupMenuLogItem(int index, int item, StvPopupMenuLogItem* out);

// ---- Bitmap resources ------------------------------------------------------
// A bitmap is the PNG image stored as resource "bitmap/<id>" of the module
// (null: the running program), loaded as a 24-bit device-independent
// bitmap. LR_LOADMAP3DCOLORS maps the greys 128, 192 and 223 to the shadow,
// face and light colours of the system.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define LR_DEFAULTCOLOR 0x0000
#define LR_LOADMAP3DCOLORS 0x1000
#define LR_CREATEDIBSECTION 0x2000
STVPLATFORM_API HANDLE WINAPI LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int width, int height,
                                         UINT flags);
// LoadBitmapA is declared with the other bitmaps in wingdi.h.

// ---- Caret (one per thread; a new caret starts hidden, hiding nests) ----
STVPLATFORM_API BOOL WINAPI CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
STVPLATFORM_API BOOL WINAPI DestroyCaret();
STVPLATFORM_API BOOL WINAPI ShowCaret(HWND window);
STVPLATFORM_API BOOL WINAPI HideCaret(HWND window);
STVPLATFORM_API BOOL WINAPI SetCaretPos(int x, int y);
STVPLATFORM_API BOOL WINAPI GetCaretPos(LPPOINT point);
// Test hook: whether a caret exists and is shown.
STVPLATFORM_API BOOL StvIsCaretShown();
// The window the calling thread's caret lives on (null: none) and its size.
STVPLATFORM_API HWND StvGetCaretWindow(int* width, int* height);
STVPLATFORM_API HMENU WINAPI GetMenu(HWND window);
// The window menu (Restore, Move, Size, Minimize, Maximize, Close), made on
// first asking and destroyed with the window; `revert` drops the window's
// copy and answers null.
STVPLATFORM_API HMENU WINAPI GetSystemMenu(HWND window, BOOL revert);
STVPLATFORM_API BOOL WINAPI SetMenu(HWND window, HMENU menu);
STVPLATFORM_API BOOL WINAPI DrawMenuBar(HWND window);

// ---- Characters (user_chars.cpp) ----------------------------------------
// ASCII rules only: the system code page's other letters are not letters here.
// A pointer whose value is below 0x10000 carries one character in its low
// word, which comes back upper-cased in the pointer's value; otherwise the
// string is upper-cased in place and returned.
STVPLATFORM_API LPSTR WINAPI CharUpperA(LPSTR text);
STVPLATFORM_API BOOL WINAPI IsCharAlphaA(CHAR ch);

// ---- Message boxes -----------------------------------------------------
// No box is shown. The owner (its top-level window) is disabled while the box
// "runs"; the observer sees the box; the answer is the next scripted answer,
// or else the default button (MB_DEFBUTTON1..4 among the type's buttons; a
// number past the last button means the first). Every box is logged. A bad
// owner handle fails (0, ERROR_INVALID_WINDOW_HANDLE) without a box.
STVPLATFORM_API int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
STVPLATFORM_API int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
STVPLATFORM_API int WINAPI MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type,
                                         WORD language);
STVPLATFORM_API int WINAPI MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type,
                                         WORD language);
STVPLATFORM_API BOOL WINAPI MessageBeep(UINT type);

// Cursors. The stand-in keeps the standard system cursors as handles and
// remembers which one is current and how often it was shown; nothing is drawn.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
// A system cursor (null instance) by its id; a module's own cursor resource
// is not supported and gives null.
STVPLATFORM_API HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
STVPLATFORM_API HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Makes the cursor current; the previous one.
STVPLATFORM_API HCURSOR WINAPI SetCursor(HCURSOR cursor);
STVPLATFORM_API HCURSOR WINAPI GetCursor();
// The display counter: shown while at 0 or above.
STVPLATFORM_API int WINAPI ShowCursor(BOOL show);
// The display counter as it stands, unchanged.
STVPLATFORM_API int StvCursorDisplayCount();
STVPLATFORM_API BOOL WINAPI GetCursorPos(LPPOINT point);
STVPLATFORM_API BOOL WINAPI SetCursorPos(int x, int y);
// The system cursor id of a handle LoadCursor gave (32512 ...), 0 for others.
STVPLATFORM_API UINT StvCursorId(HCURSOR cursor);

// Program cursors (module cursor resources by id): one handle per id; the
// id of a handle this gave, 0 for others.
STVPLATFORM_API HCURSOR StvLoadModuleCursor(HINSTANCE module, int id);
STVPLATFORM_API int StvModuleCursorId(HCURSOR cursor);
// The same id, and the module the handle was first loaded from (null when
// every load named none).
STVPLATFORM_API int StvModuleCursorSource(HCURSOR cursor, HMODULE* module);

// Bitmap buttons: the bitmap resource a button shows (0: none), and its
// pressed look (the pushed state).
STVPLATFORM_API BOOL StvSetButtonBitmap(HWND button, int bitmapId);
STVPLATFORM_API int StvGetButtonBitmap(HWND button);
STVPLATFORM_API void StvSetButtonPressed(HWND button, BOOL pressed);
STVPLATFORM_API BOOL StvIsButtonPressed(HWND button);
// A second picture a push button shows instead of its BM_SETIMAGE bitmap
// while it is pushed (null: the one picture in both states). The button
// does not own it; the previous one is returned.
STVPLATFORM_API HBITMAP StvSetButtonPressedImage(HWND button, HBITMAP pressed);
STVPLATFORM_API HBITMAP StvGetButtonPressedImage(HWND button);

// A modal drag with the mouse captured by the window: every mouse move
// waiting for it calls the step with the movement since the last point;
// a released button (or none held once no message waits) ends it. The
// capture goes back to the window that had it. The last point.
typedef void (*StvCaptureDragStep)(int dx, int dy, void* user);
STVPLATFORM_API POINT StvTrackCaptureDrag(HWND window, POINT start, StvCaptureDragStep step, void* user);

// Test hooks for message boxes.
#define STV_MESSAGEBOX_TEXT_SIZE 4096
#define STV_MESSAGEBOX_CAPTION_SIZE 512
typedef struct StvMessageBoxRecord {
    char text[STV_MESSAGEBOX_TEXT_SIZE];        // UTF-8, cut at a character boundary
    char caption[STV_MESSAGEBOX_CAPTION_SIZE];  // UTF-8; a null caption reads "Error"
    UINT type;
    HWND owner;
    int answer;  // 0 while the observer runs
} StvMessageBoxRecord;
// Answers are used first in, first out, one per box.
STVPLATFORM_API void StvPushMessageBoxAnswer(int answer);
STVPLATFORM_API void StvClearMessageBoxScript();
STVPLATFORM_API int StvMessageBoxLogCount();
STVPLATFORM_API BOOL StvGetMessageBoxLog(int index, StvMessageBoxRecord* out);
STVPLATFORM_API void StvClearMessageBoxLog();
// Called for every box before it takes its answer, so it may still push one.
typedef void (*StvMessageBoxObserver)(const StvMessageBoxRecord* box, void* user);
STVPLATFORM_API void StvSetMessageBoxObserver(StvMessageBoxObserver observer, void* user);
// A screen that shows message boxes to a person: called for a box without a
// scripted answer with its buttons (left to right) and default answer; it
// answers the button chosen, or 0 for the default.
typedef int (*StvMessageBoxPresenter)(const StvMessageBoxRecord* box, const int* buttons, int count,
                                      int defaultAnswer);
STVPLATFORM_API void StvSetMessageBoxPresenter(StvMessageBoxPresenter presenter);
STVPLATFORM_API int StvBeepLogCount();
// The type of beep `index`, or (UINT)-1 when out of range.
STVPLATFORM_API UINT StvGetBeep(int index);
STVPLATFORM_API void StvClearBeepLog();

// ---- Device notifications ----------------------------------------------
// A registration for a window watches the sound device nodes (the ALSA nodes
// under /dev/snd) on a thread of its own and posts WM_DEVICECHANGE with
// DBT_DEVICEARRIVAL (0x8000) when a card's control or PCM node appears and
// DBT_DEVICEREMOVECOMPLETE (0x8004) when one goes; lParam is 0 (a posted
// notice outlives any broadcast record). Only window recipients
// (DEVICE_NOTIFY_WINDOW_HANDLE) with a DBT_DEVTYP_DEVICEINTERFACE filter are
// taken. The notices start once RegisterDeviceNotificationA has answered.
typedef void* HDEVNOTIFY;
#define DEVICE_NOTIFY_WINDOW_HANDLE 0x00000000
STVPLATFORM_API HDEVNOTIFY WINAPI RegisterDeviceNotificationA(HANDLE recipient, LPVOID filter, DWORD flags);
STVPLATFORM_API BOOL WINAPI UnregisterDeviceNotification(HDEVNOTIFY handle);
// Test hook: the folder that registrations made from now on watch instead of
// /dev/snd (null gives /dev/snd back).
STVPLATFORM_API void StvSetDeviceNodeFolder(LPCSTR folder);
// How many device-notification registrations are open.
STVPLATFORM_API int StvGetDeviceNotificationCount();

}  // extern "C"

// The item of a list box with the focus rectangle (in a one-selection list
// the selection itself).
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
