// Message boxes a person sees: while a real screen runs, a box without a
// scripted answer is a window of its own (caption, text, a row of buttons)
// and a nested message loop waits for a button, its first letter, Return
// (the default button) or Escape (Cancel, when the box has it).
#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <vector>

#include "screen/screen_internal.h"
#include "win32/text_convert.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr const char16_t* kBoxClass = u"StvScreenMessageBox";
constexpr int kBoxWidth = 440;
constexpr int kBoxHeight = 150;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;
constexpr int kMargin = 14;
// A long text widens the box up to this, then makes it taller, up to the
// highest box that still leaves room on a small screen.
constexpr int kWideBoxWidth = 640;
constexpr int kMostBoxHeight = 680;
constexpr size_t kWideTextLength = 240;

struct BoxState {
    std::string text;
    std::vector<int> buttons;
    int defaultAnswer = 0;
    int answer = 0;
};

const char* ButtonLabel(int id)
{
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    case IDTRYAGAIN: return "Try Again";
    case IDCONTINUE: return "Continue";
    default: return "?";
    }
}

// A button's place in the box's client area, the row ending at its right.
RECT ButtonRect(const BoxState& box, int index, const RECT& client)
{
    const int count = int(box.buttons.size());
    const int left = int(client.right) - kMargin - count * kButtonWidth - (count - 1) * kButtonGap;
    const int x = left + index * (kButtonWidth + kButtonGap);
    const int y = int(client.bottom) - kMargin - kButtonHeight;
    return RECT{x, y, x + kButtonWidth, y + kButtonHeight};
}

void Paint(HWND window)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(window, &paint);
    // Its text and push buttons show over what it painted, as a dialog's do.
    if (HDC controls = GetDC(window)) {
        StvPaintWindowControls(window, controls);
        ReleaseDC(window, controls);
    }
}

bool Has(const BoxState& box, int id)
{
    return std::find(box.buttons.begin(), box.buttons.end(), id) != box.buttons.end();
}

LRESULT CALLBACK BoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* box = reinterpret_cast<BoxState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!box)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_COMMAND:
        // One of its push buttons, clicked.
        if (HIWORD(wParam) == BN_CLICKED && Has(*box, int(LOWORD(wParam))))
            box->answer = int(LOWORD(wParam));
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN)
            box->answer = box->defaultAnswer;
        else if (wParam == VK_ESCAPE && Has(*box, IDCANCEL))
            box->answer = IDCANCEL;
        else
            for (const int id : box->buttons)
                if (std::toupper(static_cast<unsigned char>(ButtonLabel(id)[0])) == int(wParam))
                    box->answer = id;
        return 0;
    case WM_CLOSE:
        box->answer = Has(*box, IDCANCEL) ? IDCANCEL : box->defaultAnswer;
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

int Present(const StvMessageBoxRecord* record, const int* buttons, int count, int defaultAnswer)
{
    if (!StvScreenIsReal() || !record || count <= 0)
        return 0;
    static std::once_flag registered;
    std::call_once(registered, [] {
        WNDCLASSW cls{};
        cls.lpfnWndProc = BoxProc;
        cls.lpszClassName = kBoxClass;
        cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        RegisterClassW(&cls);
    });
    BoxState box;
    box.text = record->text;
    box.buttons.assign(buttons, buttons + count);
    box.defaultAnswer = defaultAnswer;
    // A box belongs to the window it speaks for; one asked for without an
    // owner belongs to the window the person is working in.
    HWND owner = record->owner && IsWindow(record->owner) ? GetAncestor(record->owner, GA_ROOT) : GetActiveWindow();
    const std::u16string text = StvUtf8ToUtf16(box.text);
    const int width = box.text.size() > kWideTextLength ? kWideBoxWidth : kBoxWidth;
    const POINT at = StvPlaceOwnedWindow(owner, SIZE{width, kBoxHeight});
    const std::u16string caption = StvUtf8ToUtf16(record->caption);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, kBoxClass, caption.c_str(), WS_POPUP | WS_CAPTION, int(at.x),
                                  int(at.y), width, kBoxHeight, owner, nullptr, nullptr, nullptr);
    if (!window)
        return 0;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&box));
    RECT client{};
    GetClientRect(window, &client);
    // The whole text shows: the box grows to the height its lines need,
    // measured in the font its label paints with.
    if (HDC measure = CreateCompatibleDC(nullptr)) {
        HGDIOBJ kept = SelectObject(measure, GetStockObject(DEFAULT_GUI_FONT));
        RECT lines{0, 0, int(client.right) - 2 * kMargin, 0};
        DrawTextW(measure, reinterpret_cast<LPCWSTR>(text.c_str()), int(text.size()), &lines,
                  DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        SelectObject(measure, kept);
        DeleteDC(measure);
        const int frame = kBoxHeight - int(client.bottom);
        const int needed = std::min(kMostBoxHeight, int(lines.bottom) + 3 * kMargin + kButtonHeight + frame + 4);
        if (needed > kBoxHeight) {
            const POINT placed = StvPlaceOwnedWindow(owner, SIZE{width, needed});
            MoveWindow(window, int(placed.x), int(placed.y), width, needed, FALSE);
            GetClientRect(window, &client);
        }
    }
    // The answers are push buttons of the box, as in any dialog: each is a
    // window of its own that a person (or a screen reader) finds by its text.
    CreateWindowExW(0, u"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, kMargin, kMargin,
                    int(client.right) - 2 * kMargin, int(client.bottom) - 3 * kMargin - kButtonHeight, window, nullptr,
                    nullptr, nullptr);
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        const RECT r = ButtonRect(box, int(i), client);
        const std::u16string label = StvUtf8ToUtf16(ButtonLabel(box.buttons[i]));
        const DWORD style = WS_CHILD | WS_VISIBLE | (box.buttons[i] == defaultAnswer ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        CreateWindowExW(0, u"BUTTON", label.c_str(), style, int(r.left), int(r.top), int(r.right - r.left),
                        int(r.bottom - r.top), window, reinterpret_cast<HMENU>(INT_PTR(box.buttons[i])), nullptr,
                        nullptr);
    }
    ShowWindow(window, SW_SHOW);
    SetFocus(window);
    MSG msg{};
    while (!box.answer && IsWindow(window)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The program is ending: the quit goes back to the main loop.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    const int answer = box.answer;
    if (IsWindow(window)) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    return answer;
}

}  // namespace

void stvscreen::InstallMessageBoxPresenter()
{
    StvSetMessageBoxPresenter(Present);
}
