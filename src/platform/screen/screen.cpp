// Choosing the screen, the headless screen, and keeping the screen windows in
// step with the window table from the message loop.
#include "screen/screen.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "screen/screen_internal.h"
#include "win32/text_convert.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

int StvScreenImage::CountColour(const RECT& area, uint32_t rgb) const
{
    int count = 0;
    const int left = std::max<int>(0, area.left), top = std::max<int>(0, area.top);
    const int right = std::min<int>(width, area.right), bottom = std::min<int>(height, area.bottom);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += (At(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF) ? 1 : 0;
    return count;
}

namespace stvscreen {

namespace {

// What the screen last showed of a top-level window.
struct Shown {
    RECT rect{};
    std::string title;
    bool visible = false;
    unsigned paintSerial = ~0u;
    size_t treeSignature = 0;
    // The same of each dialog inside the window (a bar's controls), with
    // what its controls show.
    std::map<HWND, size_t> innerDialogs;
    bool invalid = true;
};

struct ScreenState {
    std::unique_ptr<StvScreen> started;
    HeadlessScreen headless;
    std::thread::id thread;
    std::map<HWND, Shown> shown;
    // What the screen was last told of the stacking and the active window.
    std::vector<HWND> arranged;
    HWND arrangedActive = nullptr;
    bool updating = false;
};

ScreenState& State()
{
    static ScreenState* state = new ScreenState;  // windows may go during static destruction
    return *state;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool IsClass(HWND window, const char16_t* name)
{
    WCHAR found[64] = {};
    GetClassNameW(window, found, int(std::size(found)));
    std::u16string_view a(found), b(name);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
               return lower(x) == lower(y);
           });
}

// What a child shows beyond its place, for the standard controls that keep
// no pixels of their own: its text, whether it is enabled, a button's check,
// a list's selection and whether a combo box's list is down and how far
// scrolled.
size_t ControlState(HWND child)
{
    WCHAR text[256] = {};
    const int length = GetWindowTextW(child, text, int(std::size(text)));
    size_t state = size_t(length) * 31u + (IsWindowEnabled(child) ? 1u : 2u);
    for (int i = 0; i < length; ++i)
        state = state * 131u + size_t(text[i]);
    if (IsClass(child, u"BUTTON"))
        state = state * 7u + size_t(SendMessageW(child, BM_GETCHECK, 0, 0));
    else if (IsClass(child, u"LISTBOX"))
        state = state * 7u + size_t(SendMessageW(child, LB_GETCURSEL, 0, 0));
    else if (IsClass(child, u"COMBOBOX"))
        state = ((state * 7u + size_t(SendMessageW(child, CB_GETCURSEL, 0, 0))) * 3u +
                 size_t(SendMessageW(child, CB_GETDROPPEDSTATE, 0, 0))) * 131u +
                size_t(SendMessageW(child, CB_GETTOPINDEX, 0, 0));
    return state;
}

// Where the window tree stands: windows, places, visibility and what the
// controls show. A changed signature means the picture changed even when
// nothing painted.
void Sign(HWND window, size_t& signature, bool controls)
{
    RECT r{};
    GetWindowRect(window, &r);
    const size_t parts[] = {size_t(reinterpret_cast<uintptr_t>(window)), size_t(r.left), size_t(r.top),
                            size_t(r.right), size_t(r.bottom), size_t(IsWindowVisible(window)),
                            controls ? ControlState(window) : 0};
    for (const size_t part : parts)
        signature = signature * 1000003u ^ part;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        Sign(child, signature, controls);
}

// The dialogs inside a window (below other children too), such as the
// controls of a bar, and the bars, which draw the controls they hold
// themselves as a dialog does.
void CollectInnerDialogs(HWND window, std::vector<HWND>& found)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsClass(child, u"#32770") || IsClass(child, u"AfxControlBar"))
            found.push_back(child);
        CollectInnerDialogs(child, found);
    }
}

// A dialog inside a window draws its controls as the dialog on its own
// does: one whose controls now show something else (a box's new text, a
// check) paints again. Dialogs seen for the first time painted already.
void RepaintChangedInnerDialogs(HWND top, std::map<HWND, size_t>& known)
{
    std::vector<HWND> dialogs;
    CollectInnerDialogs(top, dialogs);
    std::map<HWND, size_t> now;
    for (HWND dialog : dialogs) {
        size_t signature = 0;
        Sign(dialog, signature, true);
        now[dialog] = signature;
        const auto before = known.find(dialog);
        if (before != known.end() && before->second != signature && IsWindowVisible(dialog))
            RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    known = std::move(now);
}

std::string TitleOf(HWND window)
{
    WCHAR text[512] = {};
    GetWindowTextW(window, text, int(std::size(text)));
    return StvUtf16ToUtf8(std::u16string_view(text));
}

bool IsPopupWindow(HWND window)
{
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    return (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
}

// The message loop's turn: screen input first, pictures when the queue is
// empty.
BOOL PollHook(BOOL idle)
{
    ScreenState& state = State();
    if (!state.started || std::this_thread::get_id() != state.thread)
        return FALSE;
    // Asked again while the screen is being brought up to date (a window
    // that repaints itself there): the update under way shows it.
    if (state.updating)
        return TRUE;
    state.started->ProcessEvents();
    // A cursor set while the last message was handled shows at once.
    state.started->ShowPointerCursor(GetCursor(), StvCursorDisplayCount() < 0);
    if (idle)
        StvUpdateScreen();
    return TRUE;
}

}  // namespace

StvScreen* StartedScreen()
{
    return State().started.get();
}

}  // namespace stvscreen

using namespace stvscreen;

StvScreen* StvStartScreen()
{
    ScreenState& state = State();
    if (state.started)
        return state.started.get();
    const char* headless = std::getenv("STV_HEADLESS");
    const char* display = std::getenv("DISPLAY");
    if ((headless && std::strcmp(headless, "1") == 0) || !display || !*display)
        return &state.headless;
    std::unique_ptr<StvScreen> screen = MakeX11Screen(display);
    if (!screen)
        return &state.headless;
    state.started = std::move(screen);
    state.thread = std::this_thread::get_id();
    const SIZE size = state.started->Size();
    StvSetDesktopSize(int(size.cx), int(size.cy));
    StvSetMessagePollHook(PollHook);
    InstallMessageBoxPresenter();
    InstallPopupMenuPresenter();
    return state.started.get();
}

StvScreen* StvGetScreen()
{
    ScreenState& state = State();
    return state.started ? state.started.get() : &state.headless;
}

bool StvScreenIsReal()
{
    return State().started && State().started->Kind() == StvScreenKind::X11;
}

void StvStopScreen()
{
    ScreenState& state = State();
    if (!state.started)
        return;
    StvSetMessagePollHook(nullptr);
    StvSetMessageBoxPresenter(nullptr);
    StvSetMenuLoopPresenter(nullptr);
    for (auto& [window, shown] : state.shown)
        state.started->DestroyScreenWindow(window);
    state.shown.clear();
    state.arranged.clear();
    state.arrangedActive = nullptr;
    state.started.reset();
}

void StvUpdateScreen()
{
    ScreenState& state = State();
    StvScreen* screen = StvGetScreen();
    if (state.updating)
        return;
    state.updating = true;
    std::vector<HWND> tops;
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top; top = GetWindow(top, GW_HWNDNEXT))
        tops.push_back(top);
    for (auto it = state.shown.begin(); it != state.shown.end();) {
        // Gone, or made a child since (an owned window keeps its screen window).
        if (!IsWindow(it->first) || (GetWindowLongPtrW(it->first, GWL_STYLE) & WS_CHILD)) {
            screen->DestroyScreenWindow(it->first);
            it = state.shown.erase(it);
        } else {
            ++it;
        }
    }
    for (HWND top : tops) {
        const bool visible = IsWindowVisible(top) && !IsIconic(top);
        auto found = state.shown.find(top);
        if (found == state.shown.end()) {
            if (!visible)
                continue;
            RECT rect{};
            GetWindowRect(top, &rect);
            if (!screen->CreateScreenWindow(top, rect, IsPopupWindow(top)))
                continue;
            found = state.shown.emplace(top, Shown{}).first;
            found->second.rect = rect;
        }
        Shown& shown = found->second;
        RECT rect{};
        GetWindowRect(top, &rect);
        if (!SameRect(rect, shown.rect)) {
            screen->PlaceScreenWindow(top, rect);
            shown.rect = rect;
            shown.invalid = true;
        }
        const std::string title = TitleOf(top);
        if (title != shown.title) {
            screen->SetScreenWindowTitle(top, title);
            shown.title = title;
        }
        if (visible) {
            // Windows still owing a paint paint first, so that the picture
            // is whole.
            UpdateWindow(top);
            // A dialog on a screen draws its controls when it paints: a
            // control that shows something else has it paint again.
            const bool dialog = StvScreenIsReal() && IsClass(top, u"#32770");
            size_t signature = 0;
            Sign(top, signature, dialog);
            if (dialog && signature != shown.treeSignature && !shown.invalid)
                RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            if (StvScreenIsReal() && !dialog)
                RepaintChangedInnerDialogs(top, shown.innerDialogs);
            if (shown.invalid || signature != shown.treeSignature || StvGdiWindowPaintSerial() != shown.paintSerial) {
                if (cairo_surface_t* picture = StvComposeWindowSurface(top)) {
                    screen->Present(top, picture);
                    cairo_surface_destroy(picture);
                }
                shown.treeSignature = signature;
                shown.paintSerial = StvGdiWindowPaintSerial();
                shown.invalid = false;
            }
        }
        if (visible != shown.visible) {
            screen->ShowScreenWindow(top, visible);
            shown.visible = visible;
        }
    }
    // The stacking and the keyboard follow the window table: shown windows
    // top first, and the active window when the screen shows it.
    std::vector<HWND> order;
    for (HWND top : tops) {
        auto found = state.shown.find(top);
        if (found != state.shown.end() && found->second.visible && IsWindow(top))
            order.push_back(top);
    }
    HWND active = GetActiveWindow();
    if (std::find(order.begin(), order.end(), active) == order.end())
        active = nullptr;
    if (order != state.arranged || active != state.arrangedActive) {
        screen->ArrangeScreenWindows(order, active);
        state.arranged = order;
        state.arrangedActive = active;
    }
    screen->ShowPointerCursor(GetCursor(), StvCursorDisplayCount() < 0);
    // What the report tells is on the screen before a reader of the report
    // looks at the screen.
    if (StvScreenReportWanted())
        screen->Settle();
    StvWriteScreenReport();
    state.updating = false;
}

void stvscreen::InvalidateShown(HWND window)
{
    auto found = State().shown.find(window);
    if (found != State().shown.end())
        found->second.invalid = true;
}

void stvscreen::NoteScreenPlacement(HWND window, const RECT& rect)
{
    auto found = State().shown.find(window);
    if (found != State().shown.end())
        found->second.rect = rect;
}

// ---- HeadlessScreen ----------------------------------------------------

SIZE HeadlessScreen::Size() const
{
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    return SIZE{desktop.right - desktop.left, desktop.bottom - desktop.top};
}

bool HeadlessScreen::CreateScreenWindow(HWND window, const RECT&, bool)
{
    m_windows[window];
    return true;
}

void HeadlessScreen::DestroyScreenWindow(HWND window)
{
    m_windows.erase(window);
    m_order.erase(std::remove(m_order.begin(), m_order.end(), window), m_order.end());
    if (m_keyboard == window)
        m_keyboard = nullptr;
}

bool HeadlessScreen::HasScreenWindow(HWND window) const
{
    return m_windows.count(window) != 0;
}

void HeadlessScreen::ShowScreenWindow(HWND window, bool shown)
{
    auto found = m_windows.find(window);
    if (found != m_windows.end())
        found->second.shown = shown;
}

void HeadlessScreen::SetScreenWindowTitle(HWND window, const std::string& title)
{
    auto found = m_windows.find(window);
    if (found != m_windows.end())
        found->second.title = title;
}

void HeadlessScreen::PlaceScreenWindow(HWND, const RECT&) {}

void HeadlessScreen::ArrangeScreenWindows(const std::vector<HWND>& topFirst, HWND active)
{
    m_order = topFirst;
    m_keyboard = active;
}

void HeadlessScreen::Invalidate(HWND window)
{
    InvalidateShown(window);
}

void HeadlessScreen::Present(HWND window, cairo_surface_t* picture)
{
    auto found = m_windows.find(window);
    if (found == m_windows.end() || !picture)
        return;
    ImageFromSurface(picture, &found->second.picture);
}

bool HeadlessScreen::Capture(HWND window, StvScreenImage* out)
{
    auto found = m_windows.find(window);
    if (found == m_windows.end() || found->second.picture.width == 0 || !out)
        return false;
    *out = found->second.picture;
    return true;
}

std::string HeadlessScreen::TitleOf(HWND window) const
{
    auto found = m_windows.find(window);
    return found != m_windows.end() ? found->second.title : std::string();
}

bool HeadlessScreen::IsShown(HWND window) const
{
    auto found = m_windows.find(window);
    return found != m_windows.end() && found->second.shown;
}

void stvscreen::ImageFromSurface(cairo_surface_t* surface, StvScreenImage* out)
{
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    out->width = width;
    out->height = height;
    out->pixels.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height && data; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x)
            out->pixels[size_t(y) * size_t(width) + size_t(x)] = row[x] & 0xFFFFFF;
    }
}

bool StvWriteScreenImagePpm(const StvScreenImage& image, const char* path)
{
    FILE* file = path ? std::fopen(path, "wb") : nullptr;
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", image.width, image.height);
    std::vector<unsigned char> row(size_t(image.width) * 3);
    bool ok = true;
    for (int y = 0; y < image.height && ok; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.At(x, y);
            row[size_t(x) * 3] = (p >> 16) & 0xFF;
            row[size_t(x) * 3 + 1] = (p >> 8) & 0xFF;
            row[size_t(x) * 3 + 2] = p & 0xFF;
        }
        ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    return std::fclose(file) == 0 && ok;
}
