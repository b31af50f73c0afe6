/*
 * Runs the splash window and the about box from one dialog template and one dialog procedure.
 * ShowSplashWindow writes the requested action into a shared record, then creates a modeless
 * window for the splash or runs a modal dialog for the about box. While either starts, InitDialog
 * reads the record, destroys the controls that kind does not want, fits the window round its
 * picture and, for the about box, stores two link rectangles. The mouse handlers then test points
 * against those rectangles.
 */
#include "stv/shell/splash_window.h"

#include "stv/shell/help_commands.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/version_names.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

// Holds the modeless splash only; the about box is modal and leaves it alone.
HWND SplashWindow = nullptr;

namespace {

constexpr COLORREF kSplashTextColour = RGB(255, 255, 255);
constexpr int kSplashHandCursorId = 127;
constexpr int kVersionNameSize = 48;

enum : int {
    kItemSplashPicture = 10,
    kItemLink1 = 6,
    kItemLink2 = 7,
    kItemAboutPicture = 17,
    kItemUnused18 = 18,
    kItemUnused19 = 19,
    kItemVersion = 102,
    kItemSplash12 = 12,
    kItemSplash14 = 14,
    kItemSplash16 = 16,
};

void DestroyItem(HWND dialog, int item)
{
    if (HWND window = GetDlgItem(dialog, item))
        DestroyWindow(window);
}

// In the dialog's client coordinates, the same ones mouse messages carry; all zero when the item
// does not exist.
RECT ItemRect(HWND dialog, int item)
{
    RECT rect{0, 0, 0, 0};
    if (HWND window = GetDlgItem(dialog, item)) {
        GetWindowRect(window, &rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&rect), 2);
    }
    return rect;
}

// A negative width or height keeps the item's present size.
void MoveItemTo(HWND dialog, int item, int x, int y, int width = -1, int height = -1)
{
    RECT now = ItemRect(dialog, item);
    if (!GetDlgItem(dialog, item))
        return;
    const int w = width >= 0 ? width : int(now.right - now.left);
    const int h = height >= 0 ? height : int(now.bottom - now.top);
    MoveDlgItemToRect(dialog, item, RECT{x, y, x + w, y + h}, true);
}

// Right and bottom edges are outside, so an empty rectangle holds no point.
bool Inside(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool InLinkArea(POINT point)
{
    const SplashRecord& record = GetSplashRecord();
    return Inside(record.firstLink, point) || Inside(record.secondLink, point);
}

void InitDialog(HWND dialog)
{
    SplashRecord& record = GetSplashRecord();
    const bool about = record.kind == kAboutBox;
    HBITMAP picture = LoadBitmapA(ResourceLibraryHandle, MAKEINTRESOURCEA(about ? kAboutPictureId : kSplashPictureId));
    // Stays zero if the picture fails to load, which leaves the window only as large as its
    // borders.
    BITMAP info{};
    if (picture)
        GetObjectA(picture, sizeof info, &info);
    // The border counts on both sides: a picture 400 wide with a 3-pixel frame gives 406, and x =
    // 757 on a 1920-pixel screen.
    const int width = info.bmWidth + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    const int height = info.bmHeight + 2 * GetSystemMetrics(SM_CYDLGFRAME);
    int pictureItem = kItemSplashPicture;
    if (about) {
        for (int item : {int(kItemSplashPicture), int(kItemUnused19), int(IDOK)})
            DestroyItem(dialog, item);
        pictureItem = kItemAboutPicture;
        DestroyItem(dialog, kItemUnused18);
    } else {
        DestroyItem(dialog, kItemUnused19);
        for (int item : {int(kItemAboutPicture), int(kItemUnused18), int(kItemVersion), int(kItemSplash12), int(kItemSplash14), int(kItemSplash16),
                         int(IDOK)})
            DestroyItem(dialog, item);
    }
    // Centred on the screen.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (about) {
        MoveItemTo(dialog, kItemVersion, 64, 165);
        char version[kVersionNameSize] = {};
        // If no name can be formatted, the item keeps the template's text.
        if (FormatVersionName(kProgramVersionWord, kVersionFamilyCurrent, kProgramProductKind, version, sizeof version,
                              false))
            SetDlgItemTextA(dialog, kItemVersion, version);
        MoveItemTo(dialog, kItemLink2, 14, 193);
        // Read only after the second link has been moved, since hit testing uses these stored
        // copies and not the controls.
        record.firstLink = ItemRect(dialog, kItemLink1);
        record.secondLink = ItemRect(dialog, kItemLink2);
    }
    MoveItemTo(dialog, pictureItem, 0, 0, info.bmWidth, info.bmHeight);
    if (picture) {
        // STM_SETIMAGE hands back the bitmap it replaces, and the caller has to delete that one.
        HBITMAP old = reinterpret_cast<HBITMAP>(
            SendDlgItemMessageA(dialog, pictureItem, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture)));
        if (old)
            DeleteObject(old);
    }
}

}  // namespace

SplashRecord& GetSplashRecord()
{
    static SplashRecord record;
    return record;
}

INT_PTR CALLBACK SplashDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    SplashRecord& record = GetSplashRecord();
    const bool about = record.kind == kAboutBox;
    // Meaningful for the mouse messages only; other messages pack different things into lParam.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(dialog);
        return TRUE;
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, kSplashTextColour);
        SetBkMode(dc, TRANSPARENT);
        // The hollow brush and transparent text mode let the picture show behind the white text.
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    case WM_MOUSEMOVE:
        if (about)
            record.lastMouse = point;
        return FALSE;
    case WM_SETCURSOR:
        if (about && InLinkArea(record.lastMouse)) {
            SetCursor(LoadCursorA(ResourceLibraryHandle, MAKEINTRESOURCEA(kSplashHandCursorId)));
            // A dialog procedure passes its result through this slot; TRUE stops the default
            // handling from putting the arrow back.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        return FALSE;
    case WM_LBUTTONDOWN:
        if (!about)
            return TRUE;  // the splash window ignores clicks
        record.lastMouse = point;
        if (InLinkArea(point)) {
            char address[512] = {};
            LoadStringA(ResourceLibraryHandle, kAboutWebAddressTextId, address, sizeof address);
            OpenWithShell(address, false);
        }
        // A click anywhere closes the about box, whether or not it opened a link.
        EndDialog(dialog, IDOK);
        return TRUE;
    case WM_COMMAND:
        // Enter and Escape still arrive as these ids although the OK button was destroyed. The
        // splash swallows them and stays until kSplashClose.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            if (about)
                EndDialog(dialog, IDOK);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void ShowSplashWindow(HWND parent, int32_t action, uint8_t mode)
{
    if (action != kSplashOpen && action != kSplashClose && action != kAboutBox)
        return;
    SplashRecord& record = GetSplashRecord();
    // Must come before the dialog is created: WM_INITDIALOG is handled inside the creating call
    // and already reads the kind.
    record.kind = action;
    record.mode = mode;
    switch (action) {
    case kSplashOpen:
        // A second open shows the existing window again, without taking the activation.
        if (!SplashWindow)
            SplashWindow = CreateDialogParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kSplashDialogId), parent,
                                              SplashDialogProc, 0);
        if (SplashWindow)
            ShowWindow(SplashWindow, SW_SHOWNOACTIVATE);
        break;
    case kSplashClose:
        if (SplashWindow) {
            DestroyWindow(SplashWindow);
            if (parent)
                SetFocus(parent);
        }
        SplashWindow = nullptr;
        break;
    default:
        DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(kSplashDialogId), parent, SplashDialogProc, 0);
        break;
    }
}
