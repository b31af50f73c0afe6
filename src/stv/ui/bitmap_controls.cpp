/*
 * Implements two window classes that take their picture and caption from an option string in the
 * window text: a self-painted push, check or radio button, and a picture control built on the
 * system's static class. Registration stores the class names and static's procedure in one shared
 * record, which both window procedures depend on. At creation a window parses its text and loads
 * its bitmap; the button keeps a state record behind its window bytes, the control just the bitmap
 * handle, and both free them on destruction. Button input becomes flag changes that repaint at
 * once, and a completed click ends in WM_COMMAND to the parent.
 */
#include "stv/ui/bitmap_controls.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "velmar/util/app_globals.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// String table ids in the program's own resources; where a string is absent, the fallback passed
// to ProgramString becomes the class name.
constexpr int kClassNameStatic = 2032;
constexpr int kClassNameButton = 2033;
constexpr int kClassNameControl = 2034;
constexpr int kClassNameSize = 30;
// Only so much of a window text is read for the options.
constexpr size_t kOptionTextLimit = 119;
// Ampersands do not count towards this limit. Characters past it are dropped, but a later
// ampersand still sets the mnemonic.
constexpr size_t kCaptionLimit = 63;

// The button's state record lives behind a pointer in its window bytes.
constexpr int kStateOffset = 2;
// With 8-byte pointers the record's address takes bytes 2 to 9, so the class must reserve 10; with
// 4-byte pointers it reserves 6.
constexpr int kButtonExtraBytes = kStateOffset + int(sizeof(void*));

// kPressed comes from the space bar or BM_SETSTATE, kTracking from a mouse press that holds the
// capture. The button looks sunken when pressed, tracking or checked is set and outside is clear,
// so a checked button shows raised while a drag has left it.
enum : uint16_t {
    kDisabled = 0x01,
    kFocused = 0x02,
    kPressed = 0x04,
    kTracking = 0x08,
    kOutside = 0x10,
    kDefault = 0x20,
    kChecked = 0x40,
    kDoubleClick = 0x80,
};

// Made in WM_CREATE and deleted in WM_NCDESTROY. It owns the bitmap but not the font. The mnemonic
// is an upper-case character, or 0 for none, so for letters and digits it equals the virtual-key
// code.
struct BitmapButtonState {
    uint16_t flags = 0;
    int32_t mnemonic = 0;
    // Kept to answer WM_GETFONT; the caption itself is drawn in a font made for each painting.
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
};

// The caption's font.
constexpr int kCaptionFontHeight = 12;
constexpr int kFocusInset = 4;

// What registration kept: the names, the module and the static class.
struct Registered {
    std::string buttonName;
    std::string controlName;
    HINSTANCE module = nullptr;
    WNDPROC staticProc = nullptr;
    // Also the byte offset of the control's bitmap handle, which sits directly behind static's own
    // extra bytes.
    int staticExtra = 0;
};
Registered g_registered;

// LoadStringA answers 0 for a missing string, which selects the fallback. A longer name is cut to
// 30 characters.
std::string ProgramString(int id, const char* fallback)
{
    char text[kClassNameSize + 1] = "";
    const int length = LoadStringA(GetModuleHandleA(nullptr), UINT(id), text, int(sizeof text));
    return length > 0 ? std::string(text) : std::string(fallback);
}

std::string WindowText(HWND window)
{
    char text[kOptionTextLimit + 1] = "";
    GetWindowTextA(window, text, int(sizeof text));
    return text;
}

// The caller owns the returned bitmap. A name wins over a number whatever their order, so "-m logo
// -m 5" still loads logo.
HBITMAP LoadNamedBitmap(const BitmapControlText& options)
{
    if (!options.hasBitmap)
        return nullptr;
    HINSTANCE module = options.fromResourceLibrary ? HINSTANCE(ResourceLibraryHandle) : GetModuleHandleA(nullptr);
    // With a null module LoadBitmapA would look among the system's predefined bitmaps, so an
    // unloaded resource library must stop here.
    if (!module)
        return nullptr;
    if (options.bitmapName.empty())
        return LoadBitmapA(module, MAKEINTRESOURCEA(options.bitmapId));
    return LoadBitmapA(module, options.bitmapName.c_str());
}

// The low four bits of the style hold the button type. The check and default states are not read
// from here but from the flags.
int ButtonKind(HWND window)
{
    return int(GetWindowLongA(window, GWL_STYLE) & 0x0F);
}

bool IsRadioKind(int kind)
{
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

bool IsCheckKind(int kind)
{
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX;
}

// Null before WM_CREATE, because Windows zeroes the extra bytes, and also when the record could
// not be allocated.
BitmapButtonState* StateOf(HWND window)
{
    return reinterpret_cast<BitmapButtonState*>(GetWindowLongPtrA(window, kStateOffset));
}

// A monochrome bitmap centred in the area, drawn in the colour where it is
// black; white lets the face show through.
void DrawMonochrome(HDC dc, HBITMAP bitmap, const RECT& area, int offset, COLORREF colour)
{
    BITMAP size{};
    if (!bitmap || !GetObjectA(bitmap, sizeof size, &size))
        return;
    const int16_t areaWidth = int16_t(area.right - area.left);
    const int16_t areaHeight = int16_t(area.bottom - area.top);
    // Each half is rounded down on its own: a 16 pixel bitmap in a 41 pixel area starting at 0
    // lands at 20 - 8 = 12. The offset shifts both axes to follow a sunken face.
    const int x = area.left + areaWidth / 2 - int16_t(size.bmWidth) / 2 + offset;
    const int y = area.top + areaHeight / 2 - int16_t(size.bmHeight) / 2 + offset;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ keptBitmap = SelectObject(source, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ keptBrush = SelectObject(dc, brush);
    // This raster operation takes the brush where the source is black and keeps the destination
    // where it is white, which is why the colour has to be selected into the target as a brush.
    BitBlt(dc, x, y, size.bmWidth, size.bmHeight, source, 0, 0, PSDPXAX);
    SelectObject(dc, keptBrush);
    DeleteObject(brush);
    SelectObject(source, keptBitmap);
    DeleteDC(source);
}

void FillPolygon(HDC dc, const POINT* points, int count, int colourIndex)
{
    HBRUSH brush = CreateSolidBrush(GetSysColor(colourIndex));
    HGDIOBJ keptBrush = SelectObject(dc, brush);
    // The null pen keeps Polygon from outlining the strip in the current pen, which would draw
    // over the bevel's own colours.
    HGDIOBJ keptPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, points, count);
    SelectObject(dc, keptPen);
    SelectObject(dc, keptBrush);
    DeleteObject(brush);
}

// The bevel; answers the face.
RECT DrawBevel(HDC dc, const RECT& r, bool pressed)
{
    const int b = GetSystemMetrics(SM_CXBORDER);
    const int c = GetSystemMetrics(SM_CYBORDER);
    // The sunken strip is two borders thick, but the face answered starts one border in, so
    // filling the face leaves a shadow one border wide at the left and top. The face then reaches
    // the full right and bottom edges.
    if (pressed) {
        const POINT edge[6] = {{r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}, {r.right, r.top + 2 * c},
                               {r.left + 2 * b, r.top + 2 * c}, {r.left + 2 * b, r.bottom}};
        FillPolygon(dc, edge, 6, COLOR_BTNSHADOW);
        return RECT{r.left + b, r.top + c, r.right, r.bottom};
    }
    const POINT outerTopLeft[6] = {{r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}, {r.right - b, r.top + c},
                                   {r.left + b, r.top + c}, {r.left + b, r.bottom - c}};
    const POINT innerTopLeft[6] = {{r.left + b, r.bottom - c}, {r.left + b, r.top + c},
                                   {r.right - b, r.top + c},    {r.right - 2 * b, r.top + 2 * c},
                                   {r.left + 2 * b, r.top + 2 * c}, {r.left + 2 * b, r.bottom - 2 * c}};
    const POINT outerBottomRight[6] = {{r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top},
                                       {r.right - b, r.top + c}, {r.right - b, r.bottom - c},
                                       {r.left + b, r.bottom - c}};
    const POINT innerBottomRight[6] = {{r.left + b, r.bottom - c},       {r.right - b, r.bottom - c},
                                       {r.right - b, r.top + c},         {r.right - 2 * b, r.top + 2 * c},
                                       {r.right - 2 * b, r.bottom - 2 * c}, {r.left + 2 * b, r.bottom - 2 * c}};
    FillPolygon(dc, outerTopLeft, 6, COLOR_BTNHIGHLIGHT);
    FillPolygon(dc, innerTopLeft, 6, COLOR_3DLIGHT);
    FillPolygon(dc, outerBottomRight, 6, COLOR_3DDKSHADOW);
    FillPolygon(dc, innerBottomRight, 6, COLOR_BTNSHADOW);
    // With one-pixel borders a 60 by 24 client gives a raised face of 2, 2, 58, 22; sunken it is
    // 1, 1, 60, 24.
    return RECT{r.left + 2 * b, r.top + 2 * c, r.right - 2 * b, r.bottom - 2 * c};
}

void DrawButtonInto(HWND window, HDC dc, const BitmapButtonState& state)
{
    RECT client{};
    GetClientRect(window, &client);
    // The text is parsed anew for each painting, so a changed window text changes the caption
    // shown. The bitmap and the key that clicks the button stay as they were read at creation.
    const BitmapControlText text = ParseBitmapControlText(WindowText(window).c_str());
    const bool pressed =
        (state.flags & (kPressed | kTracking | kChecked)) != 0 && (state.flags & kOutside) == 0;
    const bool enabled = (state.flags & kDisabled) == 0;
    const RECT face = DrawBevel(dc, client, pressed);
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    // From here on drawing is confined to the face, so neither a wide caption nor the final
    // inversion can touch the bevel.
    const int savedClip = SaveDC(dc);
    IntersectClipRect(dc, face.left, face.top, face.right, face.bottom);
    int textHeight = 0;
    if (!text.caption.empty()) {
        HFONT font = CreateFontA(kCaptionFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        HGDIOBJ keptFont = SelectObject(dc, font);
        SIZE extent{};
        GetTextExtentPoint32A(dc, text.caption.c_str(), int(text.caption.size()), &extent);
        textHeight = extent.cy;
        int x = (client.left + client.right - extent.cx + 2) / 2;
        // Next to a bitmap the caption sits 3 pixels above the bottom edge; alone it is centred.
        // Across, a 25 pixel caption in a 60 pixel client starts at (60 - 25 + 2) / 2 = 18.
        int y = state.bitmap ? client.bottom - extent.cy - 3 : client.top + (client.bottom - client.top - extent.cy) / 2;
        if (pressed) {
            ++x;
            ++y;
        }
        SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        SetBkMode(dc, TRANSPARENT);
        SetTextAlign(dc, TA_LEFT);
        TextOutA(dc, x, y, text.caption.c_str(), int(text.caption.size()));
        // The mnemonic's character underlined.
        const std::string raw = WindowText(window);
        // The parsed caption has lost its ampersands, so the raw text is searched again. The
        // caption starts three characters after the dash, as in ParseBitmapControlText.
        const size_t captionStart = raw.find("-t");
        if (text.mnemonic != 0 && captionStart != std::string::npos) {
            const std::string shown = raw.substr(std::min(raw.size(), captionStart + 3));
            // The parser lets the last ampersand win, so the search runs from the end. For
            // "Re&play" the line runs from the width of "Re" to the width of "Rep". An ampersand
            // at the very end has no character to underline.
            const size_t amp = shown.rfind('&');
            if (amp != std::string::npos && amp + 1 < shown.size()) {
                std::string before;
                for (size_t i = 0; i < amp; ++i)
                    if (shown[i] != '&')
                        before += shown[i];
                SIZE upTo{}, through{};
                GetTextExtentPoint32A(dc, before.c_str(), int(before.size()), &upTo);
                const std::string with = before + shown[amp + 1];
                GetTextExtentPoint32A(dc, with.c_str(), int(with.size()), &through);
                HGDIOBJ keptPen = SelectObject(dc, GetStockObject(BLACK_PEN));
                MoveToEx(dc, x + upTo.cx, y + extent.cy - 1, nullptr);
                LineTo(dc, x + through.cx, y + extent.cy - 1);
                SelectObject(dc, keptPen);
            }
        }
        // The font must leave the device context before it is deleted, since GDI does not delete a
        // selected object.
        SelectObject(dc, keptFont);
        DeleteObject(font);
    }
    if (state.bitmap) {
        RECT area = client;
        // The bitmap is centred in what the caption leaves free; the lower bound keeps the area
        // from turning upside down when the client is shorter than the text.
        area.bottom = std::max(area.top, area.bottom - textHeight);
        const int offset = pressed ? 2 * GetSystemMetrics(SM_CXBORDER) : 0;
        DrawMonochrome(dc, state.bitmap, area, offset, enabled ? GetSysColor(COLOR_BTNTEXT) : BlendedWindowColour(50));
    }
    // The clip region is still in force, so although the whole client is passed, just the face is
    // inverted. This must therefore come before RestoreDC.
    if (pressed)
        InvertRect(dc, &client);
    RestoreDC(dc, savedClip);
}

// Off-screen, then copied whole; the focus frame over the copy.
void PaintButton(HWND window, HDC target)
{
    BitmapButtonState* state = StateOf(window);
    if (!state || !target)
        return;
    RECT client{};
    GetClientRect(window, &client);
    if (client.right <= 0 || client.bottom <= 0)
        return;
    HDC memory = CreateCompatibleDC(target);
    HBITMAP picture = CreateCompatibleBitmap(target, client.right, client.bottom);
    HGDIOBJ kept = SelectObject(memory, picture);
    DrawButtonInto(window, memory, *state);
    BitBlt(target, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, kept);
    DeleteObject(picture);
    DeleteDC(memory);
    if (state->flags & kFocused) {
        // DrawFocusRect works by XOR, so a second call on the same spot would erase the frame.
        // Drawing it after the full copy gives it a fresh background each time.
        RECT focus{client.left + kFocusInset, client.top + kFocusInset, client.right - kFocusInset,
                   client.bottom - kFocusInset};
        DrawFocusRect(target, &focus);
    }
}

void Redraw(HWND window)
{
    if (HDC dc = GetDC(window)) {
        PaintButton(window, dc);
        ReleaseDC(window, dc);
    }
}

// The flags are stored before the repaint because PaintButton fetches the record from the window
// again. Equal flags return early, which spares flicker during mouse moves.
void SetFlags(HWND window, BitmapButtonState& state, uint16_t flags)
{
    if (flags == state.flags)
        return;
    state.flags = flags;
    Redraw(window);
}

void Click(HWND window, BitmapButtonState& state)
{
    // Read before the next step clears it. The second press of a double click is then reported as
    // BN_DOUBLECLICKED in place of BN_CLICKED.
    const bool doubleClick = (state.flags & kDoubleClick) != 0;
    SetFlags(window, state, uint16_t(state.flags & ~(kPressed | kTracking | kOutside | kDoubleClick)));
    const int kind = ButtonKind(window);
    // The automatic kinds change their check by message, so that the BM_SETCHECK branch also
    // handles tab stops and group peers. The check bit survived the clearing above, so the toggle
    // still sees the old value.
    if (kind == BS_AUTORADIOBUTTON)
        SendMessageA(window, BM_SETCHECK, BST_CHECKED, 0);
    else if (kind == BS_AUTOCHECKBOX)
        SendMessageA(window, BM_SETCHECK, (state.flags & kChecked) ? BST_UNCHECKED : BST_CHECKED, 0);
    const int id = GetDlgCtrlID(window);
    // Sent last, so the parent already finds the new check state. The parent may destroy the
    // button while handling it, so the state record must not be touched afterwards.
    SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(id, doubleClick ? BN_DOUBLECLICKED : BN_CLICKED),
                 LPARAM(window));
}

bool InsideShrunkClient(HWND window, LPARAM point)
{
    RECT client{};
    GetClientRect(window, &client);
    client = RECT{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    // Under capture the pointer can be left of or above the window, so the halves are read as
    // signed: 0xFFFB means -5. In a 60 pixel wide client x counts as inside from 1 to 58.
    const POINT at{short(LOWORD(point)), short(HIWORD(point))};
    return PtInRect(&client, at) != FALSE;
}

bool SameClassName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // The loop stops at the first terminator; the names match just when both end there, so "abc"
    // and "abcd" differ.
    return *a == *b;
}

// The other auto radio buttons of this class in the dialog group let go.
void UncheckGroupPeers(HWND window)
{
    HWND dialog = GetParent(window);
    char ownClass[kClassNameSize + 1] = "";
    GetClassNameA(window, ownClass, int(sizeof ownClass));
    HWND other = GetNextDlgGroupItem(dialog, window, FALSE);
    // The group search wraps round and normally comes back to the starting button. The counter
    // ends the loop if the starting button never turns up.
    for (int guard = 0; other && other != window && guard < 1000; ++guard) {
        char otherClass[kClassNameSize + 1] = "";
        GetClassNameA(other, otherClass, int(sizeof otherClass));
        // Plain radio buttons are let go as well as automatic ones, but windows of other classes
        // in the group are left alone.
        if (SameClassName(otherClass, ownClass) && IsRadioKind(ButtonKind(other))) {
            // An uncheck does not start another round through the group, since BM_SETCHECK does
            // that for BST_CHECKED alone. Removing the tab stop leaves it to the checked button.
            SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
            SetWindowLongA(other, GWL_STYLE, GetWindowLongA(other, GWL_STYLE) & ~LONG(WS_TABSTOP));
        }
        other = GetNextDlgGroupItem(dialog, other, FALSE);
    }
}

LRESULT CALLBACK BitmapButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        // A failed allocation stores null and creation still goes on; the branch for a missing
        // record then handles later messages.
        auto* state = new (std::nothrow) BitmapButtonState;
        if (state) {
            const BitmapControlText text = ParseBitmapControlText(WindowText(window).c_str());
            state->bitmap = LoadNamedBitmap(text);
            state->mnemonic = text.mnemonic;
            const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            const DWORD style = create ? DWORD(create->style) : DWORD(GetWindowLongA(window, GWL_STYLE));
            // These flags are set directly rather than through SetFlags, because the record is not
            // yet attached to the window and nothing can be painted.
            if ((style & 0x1F) == BS_DEFPUSHBUTTON)
                state->flags |= kDefault;
            if (style & WS_DISABLED)
                state->flags |= kDisabled;
        }
        SetWindowLongPtrA(window, kStateOffset, LONG_PTR(state));
        return 0;
    }
    BitmapButtonState* state = StateOf(window);
    // Handled before the check for a missing record, as the last message a window gets. The stored
    // pointer is cleared so that nothing can reach the deleted record.
    if (message == WM_NCDESTROY) {
        if (state) {
            if (state->bitmap)
                DeleteObject(state->bitmap);
            delete state;
            SetWindowLongPtrA(window, kStateOffset, 0);
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (!state) {
        // Without a state record queries answer 0 and flags do not change.
        if (message == BM_GETCHECK || message == BM_GETSTATE || message == WM_GETFONT)
            return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    const int kind = ButtonKind(window);
    switch (message) {
    case WM_SETFOCUS:
        SetFlags(window, *state, uint16_t(state->flags | kFocused));
        // Focus that arrives while the mnemonic key is held down counts as a click, so reaching
        // the button by its key also triggers it.
        if (state->mnemonic != 0 && GetKeyState(state->mnemonic) < 0)
            Click(window, *state);
        return 0;
    case WM_KILLFOCUS:
        SetFlags(window, *state, uint16_t(state->flags & ~kFocused));
        return 0;
    case WM_ENABLE:
        SetFlags(window, *state, uint16_t(wParam ? state->flags & ~kDisabled : state->flags | kDisabled));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        PaintButton(window, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // No background is erased, as PaintButton covers the whole client in a single copy;
        // erasing first would flicker.
        return 0;
    case WM_SETFONT:
        state->font = HFONT(wParam);
        if (LOWORD(lParam))
            Redraw(window);
        return 0;
    case WM_GETFONT:
        return LRESULT(state->font);
    case WM_GETDLGCODE:
        if (IsRadioKind(kind))
            return DLGC_RADIOBUTTON;
        if (IsCheckKind(kind))
            return DLGC_BUTTON;
        // Telling the dialog manager which push button is the default lets it move that marking
        // with BM_SETSTYLE as the focus changes.
        return DLGC_BUTTON | ((state->flags & kDefault) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_GETCHECK:
        return (state->flags & kChecked) ? 1 : 0;
    case BM_GETSTATE:
        return (state->flags & kPressed) ? 1 : 0;
    case BM_SETCHECK: {
        SetFlags(window, *state, uint16_t(wParam ? state->flags | kChecked : state->flags & ~kChecked));
        // Any non-zero value sets the check flag, but just BST_CHECKED moves the tab stop here. A
        // disabled automatic radio button can be checked without clearing its peers.
        if (IsRadioKind(kind) && wParam == BST_CHECKED) {
            SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | LONG(WS_TABSTOP));
            if (kind == BS_AUTORADIOBUTTON && !(state->flags & kDisabled))
                UncheckGroupPeers(window);
        }
        return 0;
    }
    case BM_SETSTATE:
        SetFlags(window, *state, uint16_t(wParam ? state->flags | kPressed : state->flags & ~kPressed));
        return 0;
    case BM_SETSTYLE:
        // This updates the default flag alone; the window style, and with it the button's kind,
        // stays as it was.
        SetFlags(window, *state,
                 uint16_t(wParam == BS_DEFPUSHBUTTON ? state->flags | kDefault : state->flags & ~kDefault));
        return 0;
    case WM_KEYDOWN:
        // Space sinks the button and the click follows on key up, while the mnemonic clicks at
        // once. Testing both flags ignores key repeats and a space typed during a mouse press.
        if (wParam == VK_SPACE && !(state->flags & (kTracking | kPressed)))
            SetFlags(window, *state, uint16_t(state->flags | kPressed));
        else if (state->mnemonic != 0 && int32_t(wParam) == state->mnemonic)
            Click(window, *state);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && (state->flags & kPressed))
            Click(window, *state);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (InsideShrunkClient(window, lParam) && !(state->flags & kPressed)) {
            if (GetFocus() != window)
                SetFocus(window);
            // Read after SetFocus, which runs WM_SETFOCUS before it returns; flags taken earlier
            // would wipe out the focus flag just set.
            uint16_t flags = uint16_t(state->flags | kTracking);
            if (message == WM_LBUTTONDBLCLK)
                flags |= kDoubleClick;
            SetFlags(window, *state, flags);
            // The capture brings moves and the release here even when the pointer has left the
            // window, which the outside flag relies on.
            SetCapture(window);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (state->flags & kTracking) {
            const bool outside = !InsideShrunkClient(window, lParam);
            SetFlags(window, *state, uint16_t(outside ? state->flags | kOutside : state->flags & ~kOutside));
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->flags & kTracking) {
            // The capture goes first, so the parent's command handler runs with the mouse free.
            // Whether to click depends on the last mouse move, not on the release position;
            // outside, the press is dropped without a command.
            ReleaseCapture();
            if (state->flags & kOutside)
                SetFlags(window, *state, uint16_t(state->flags & ~(kTracking | kOutside | kDoubleClick)));
            else
                Click(window, *state);
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

HBITMAP ControlBitmap(HWND window)
{
    return HBITMAP(GetWindowLongPtrA(window, g_registered.staticExtra));
}

LRESULT CALLBACK BitmapControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const BitmapControlText text = ParseBitmapControlText(WindowText(window).c_str());
        // The options are replaced by the bare caption before static's procedure sees WM_CREATE,
        // so they cannot be parsed again later.
        SetWindowTextA(window, text.caption.c_str());
        SetWindowLongPtrA(window, g_registered.staticExtra, LONG_PTR(LoadNamedBitmap(text)));
        break;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        // Just the bitmap is painted, and static's own procedure does not receive WM_PAINT. The
        // caption remains as the window text.
        if (HBITMAP bitmap = ControlBitmap(window); bitmap && dc) {
            RECT client{};
            GetClientRect(window, &client);
            DrawMonochrome(dc, bitmap, client, 0, GetSysColor(COLOR_WINDOWTEXT));
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        if (HBITMAP bitmap = ControlBitmap(window)) {
            DeleteObject(bitmap);
            // Cleared so that a later message cannot use or delete the freed bitmap.
            SetWindowLongPtrA(window, g_registered.staticExtra, 0);
        }
        break;
    default:
        break;
    }
    return g_registered.staticProc ? CallWindowProcA(g_registered.staticProc, window, message, wParam, lParam)
                                   : DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// Reads blank-separated options. "-m 120 -t &Play" gives bitmap 120 from the program, caption
// "Play" and mnemonic 'P'; an upper-case M takes the bitmap from the resource library. Null input
// gives the default result.
BitmapControlText ParseBitmapControlText(const char* input)
{
    BitmapControlText out;
    if (!input)
        return out;
    const std::string text(input, strnlen(input, kOptionTextLimit));
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const char letter = i + 1 < text.size() && text[i] == '-' ? text[i + 1] : 0;
        if (letter == 'M' || letter == 'm') {
            // One separator follows the letter; the value ends at a blank or
            // at the end of the text.
            const size_t start = i + 3;
            // A second blank after the letter makes the value empty: in "-m  120" no bitmap is set
            // and "120" is then skipped as an unknown word.
            const size_t end = start < text.size() ? std::min(text.find(' ', start), text.size()) : text.size();
            if (start < end) {
                const std::string value = text.substr(start, end - start);
                out.hasBitmap = true;
                out.fromResourceLibrary = letter == 'M';
                // The first character decides: a value that begins with a digit is a resource
                // number, so "3ball" means bitmap 3, not a name.
                if (std::isdigit(static_cast<unsigned char>(value[0])))
                    out.bitmapId = uint16_t(std::atoi(value.c_str()));
                else
                    out.bitmapName = value;
            }
            i = end;
            continue;
        }
        if (letter == 't') {
            // The caption runs to the end; an ampersand marks the next character.
            for (size_t k = i + 3; k < text.size(); ++k) {
                // Each ampersand is dropped, doubled ones too: "A&&B" gives the caption "AB" and
                // the mnemonic 'B'.
                if (text[k] == '&') {
                    if (k + 1 < text.size())
                        out.mnemonic = std::toupper(static_cast<unsigned char>(text[k + 1]));
                    continue;
                }
                if (out.caption.size() < kCaptionLimit)
                    out.caption += text[k];
            }
            // Everything after the caption option belongs to the caption, so bitmap options must
            // come before it.
            break;
        }
        // Unknown words are skipped up to the next blank. The current character is not a blank, so
        // the scan moves forward.
        const size_t blank = text.find(' ', i);
        i = blank == std::string::npos ? text.size() : blank;
    }
    return out;
}

// Mixes the window text colour with the window background: 0 percent or less gives the text
// colour, 100 or more the background.
COLORREF BlendedWindowColour(int percent)
{
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    if (percent <= 0)
        return text;
    if (percent >= 100)
        return window;
    const auto mix = [percent](COLORREF from, COLORREF to, int shift) {
        const int a = int((from >> shift) & 0xFF);
        const int b = int((to >> shift) & 0xFF);
        // Black text on white at 50 percent gives 0 + 50 * 255 / 100 = 127 in each channel. A
        // falling channel works too: 200 to 100 at 25 percent gives 175.
        return COLORREF(a + percent * (b - a) / 100) << shift;
    };
    return mix(text, window, 0) | mix(text, window, 8) | mix(text, window, 16);
}

// ResourceLibraryHandle must be set before this call, as both classes are registered under that
// module although their names come from the program's strings.
bool RegisterBitmapControlClasses(HINSTANCE program)
{
    (void)program;
    g_registered.module = HINSTANCE(ResourceLibraryHandle);
    g_registered.buttonName = ProgramString(kClassNameButton, "KOBmpBtn");
    g_registered.controlName = ProgramString(kClassNameControl, "KOBmpCtl");
    WNDCLASSA button{};
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive. The redraw styles repaint the whole
    // button on a size change, since its contents are placed relative to the client's edges.
    button.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    button.lpfnWndProc = BitmapButtonProc;
    button.cbWndExtra = kButtonExtraBytes;
    button.hInstance = g_registered.module;
    button.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    button.lpszClassName = g_registered.buttonName.c_str();
    RegisterClassA(&button);
    const std::string staticName = ProgramString(kClassNameStatic, "static");
    WNDCLASSA control{};
    if (GetClassInfoA(nullptr, staticName.c_str(), &control)) {
        g_registered.staticProc = control.lpfnWndProc;
        // Must be read before the size is enlarged below: if static reserves 8 bytes, the bitmap
        // handle starts at offset 8.
        g_registered.staticExtra = control.cbWndExtra;
        control.lpfnWndProc = BitmapControlProc;
        control.cbWndExtra += int(sizeof(void*));
        control.hInstance = g_registered.module;
        // Without the global flag the copied class belongs to the registering module, so windows
        // must be created with that module's handle to find it.
        control.style &= ~UINT(CS_GLOBALCLASS);
        control.lpszClassName = g_registered.controlName.c_str();
        RegisterClassA(&control);
    }
    return true;
}

void UnregisterBitmapControlClasses(HINSTANCE program)
{
    (void)program;
    // An empty name means nothing is registered, so a call before registration or a second call
    // does nothing.
    if (g_registered.buttonName.empty())
        return;
    // The stored module is used because a class is found by name and module together. Windows
    // refuses to unregister a class that still has windows, so they must be destroyed first.
    UnregisterClassA(g_registered.buttonName.c_str(), g_registered.module);
    UnregisterClassA(g_registered.controlName.c_str(), g_registered.module);
    g_registered.buttonName.clear();
    g_registered.controlName.clear();
}
