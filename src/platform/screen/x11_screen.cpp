// X11Screen: one X window per visible top-level window, showing the window's
// composed picture through a Cairo xlib surface, and X input turned into the
// messages a window procedure expects.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <dlfcn.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "screen/screen_internal.h"
#include "win32/winuser.h"

namespace {

constexpr long kEventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | StructureNotifyMask | FocusChangeMask;
constexpr int kWheelDelta = 120;

// Another client may destroy or take a window we still name (a window
// manager, a test's tools): such errors are not fatal to the program.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The server went away or closed the program's connection (the X session
// ended, the server was killed). Xlib then hears nothing more on that
// connection and every later call on it does nothing; the program is told
// as a hang-up would tell it, and ends from its event loop without waiting
// for a person who can no longer see it.
int NoteLostConnection(Display*)
{
    return 0;
}

void EndWithLostConnection(Display* display, void*)
{
    static bool told = false;
    if (told)
        return;
    told = true;
    const char* name = DisplayString(display);
    std::fprintf(stderr, "StavioVistel: the connection to the display %s was lost.\n", name ? name : "");
    StvEndSessionAsIfSignalled(SIGHUP);
}

void ImageFromX(XImage* image, int width, int height, StvScreenImage* out)
{
    out->width = width;
    out->height = height;
    out->pixels.assign(size_t(width) * size_t(height), 0);
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                        image->blue_mask == 0xFF;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned long pixel = 0;
            if (direct)
                pixel = reinterpret_cast<const uint32_t*>(image->data + size_t(y) * size_t(image->bytes_per_line))[x];
            else
                pixel = XGetPixel(image, x, y);
            out->pixels[size_t(y) * size_t(width) + size_t(x)] = uint32_t(pixel & 0xFFFFFF);
        }
    }
}

bool CaptureX(Display* display, Window id, StvScreenImage* out)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, id, &attributes) || attributes.map_state != IsViewable)
        return false;
    XImage* image = XGetImage(display, id, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                              ZPixmap);
    if (!image)
        return false;
    ImageFromX(image, attributes.width, attributes.height, out);
    XDestroyImage(image);
    return true;
}

WPARAM ButtonState(unsigned state)
{
    WPARAM keys = 0;
    if (state & Button1Mask)
        keys |= MK_LBUTTON;
    if (state & Button2Mask)
        keys |= MK_MBUTTON;
    if (state & Button3Mask)
        keys |= MK_RBUTTON;
    if (state & ShiftMask)
        keys |= MK_SHIFT;
    if (state & ControlMask)
        keys |= MK_CONTROL;
    return keys;
}

// The modifiers an event says were down, for the message it becomes: a key
// sent to a window (not typed on the keyboard) carries Shift in its state
// without any event for the Shift key itself.
UINT ModifiersOf(unsigned state)
{
    UINT modifiers = 0;
    if (state & ShiftMask)
        modifiers |= STV_MODIFIER_SHIFT;
    if (state & ControlMask)
        modifiers |= STV_MODIFIER_CONTROL;
    if (state & Mod1Mask)
        modifiers |= STV_MODIFIER_ALT;
    if (state & LockMask)
        modifiers |= STV_MODIFIER_CAPS_LOCK;
    return modifiers;
}

class X11Screen : public StvScreen {
public:
    explicit X11Screen(Display* display) : m_display(display), m_screen(DefaultScreen(display))
    {
        m_deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        m_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        m_netWmName = XInternAtom(display, "_NET_WM_NAME", False);
        m_utf8 = XInternAtom(display, "UTF8_STRING", False);
        m_takeFocus = XInternAtom(display, "WM_TAKE_FOCUS", False);
        m_windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
        m_typeDialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        m_typeNormal = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
        m_activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        m_wmState = XInternAtom(display, "_NET_WM_STATE", False);
        m_maximisedVert = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
        m_maximisedHorz = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
        m_stateAbove = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
        m_userTime = XInternAtom(display, "_NET_WM_USER_TIME", False);
        m_restackWindow = XInternAtom(display, "_NET_RESTACK_WINDOW", False);
        const std::string manager = "WM_S" + std::to_string(m_screen);
        m_managerSelection = XInternAtom(display, manager.c_str(), False);
    }
    ~X11Screen() override
    {
        while (!m_windows.empty())
            DestroyScreenWindow(m_windows.begin()->first);
        for (const auto& [handle, made] : m_cursors)
            if (made && made != m_arrow)
                XFreeCursor(m_display, made);
        if (m_arrow)
            XFreeCursor(m_display, m_arrow);
        if (m_blank)
            XFreeCursor(m_display, m_blank);
        XCloseDisplay(m_display);
    }

    StvScreenKind Kind() const override { return StvScreenKind::X11; }
    SIZE Size() const override
    {
        return SIZE{DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen)};
    }

    bool CreateScreenWindow(HWND window, const RECT& rect, bool popup) override
    {
        if (m_windows.count(window))
            return true;
        const int width = std::max<int>(1, int(rect.right - rect.left));
        const int height = std::max<int>(1, int(rect.bottom - rect.top));
        XSetWindowAttributes attributes{};
        attributes.event_mask = kEventMask;
        attributes.override_redirect = popup ? True : False;
        attributes.background_pixel = WhitePixel(m_display, m_screen);
        const Window id = XCreateWindow(m_display, RootWindow(m_display, m_screen), int(rect.left), int(rect.top),
                                        unsigned(width), unsigned(height), 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWEventMask | CWOverrideRedirect | CWBackPixel, &attributes);
        if (!id)
            return false;
        XClassHint hint{};
        char name[] = "StavioVistel";
        hint.res_name = name;
        hint.res_class = name;
        XSetClassHint(m_display, id, &hint);
        // The window manager keeps the place the program chose.
        XSizeHints sizes{};
        sizes.flags = USPosition | USSize;
        sizes.x = int(rect.left);
        sizes.y = int(rect.top);
        sizes.width = width;
        sizes.height = height;
        XSetWMNormalHints(m_display, id, &sizes);
        // The window takes the keys when the manager gives them, and hears
        // when it is offered them, so that a window disabled under its
        // dialog can pass them on to the dialog.
        XWMHints wmHints{};
        wmHints.flags = InputHint | StateHint;
        wmHints.input = True;
        wmHints.initial_state = NormalState;
        XSetWMHints(m_display, id, &wmHints);
        Atom protocols[] = {m_deleteWindow, m_takeFocus};
        XSetWMProtocols(m_display, id, protocols, 2);
        // An owned window is a dialog of its owner: the manager keeps it
        // above the owner and places it as the program asked.
        const HWND owner = GetWindow(window, GW_OWNER);
        const Atom type = owner ? m_typeDialog : m_typeNormal;
        XChangeProperty(m_display, id, m_windowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&type), 1);
        Shown shown;
        // A maximised window is one to the manager too: it fits it to the
        // screen beside its own panels and frame. A topmost one (a message
        // box) is kept above the others.
        shown.maximised = IsZoomed(window) != FALSE && !popup;
        shown.above = IsTopmost(window) && !popup;
        std::vector<Atom> states;
        if (shown.maximised)
            states.insert(states.end(), {m_maximisedVert, m_maximisedHorz});
        if (shown.above)
            states.push_back(m_stateAbove);
        if (!states.empty())
            XChangeProperty(m_display, id, m_wmState, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(states.data()), int(states.size()));
        shown.overrideRedirect = popup;
        auto ownerFound = owner ? m_windows.find(owner) : m_windows.end();
        if (ownerFound != m_windows.end()) {
            XSetTransientForHint(m_display, id, ownerFound->second.id);
            shown.transientFor = ownerFound->second.id;
        }
        shown.id = id;
        shown.width = width;
        shown.height = height;
        shown.surface = cairo_xlib_surface_create(m_display, id, DefaultVisual(m_display, m_screen), width, height);
        m_windows[window] = shown;
        m_byId[id] = window;
        if (m_shownCursor)
            XDefineCursor(m_display, id, m_shownCursor);
        XFlush(m_display);
        return true;
    }

    void DestroyScreenWindow(HWND window) override
    {
        auto found = m_windows.find(window);
        if (found == m_windows.end())
            return;
        Shown& shown = found->second;
        if (m_keyboard == window)
            m_keyboard = nullptr;
        if (shown.picture)
            cairo_surface_destroy(shown.picture);
        if (shown.surface)
            cairo_surface_destroy(shown.surface);
        XDestroyWindow(m_display, shown.id);
        m_byId.erase(shown.id);
        m_windows.erase(found);
        XFlush(m_display);
    }

    bool HasScreenWindow(HWND window) const override { return m_windows.count(window) != 0; }

    void ShowScreenWindow(HWND window, bool show) override
    {
        auto found = m_windows.find(window);
        if (found == m_windows.end())
            return;
        if (show) {
            // A window shown without being activated (a splash) asks the
            // manager not to give it the keyboard: a zero user time.
            if (GetActiveWindow() != window) {
                const long never = 0;
                XChangeProperty(m_display, found->second.id, m_userTime, XA_CARDINAL, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&never), 1);
            } else {
                XDeleteProperty(m_display, found->second.id, m_userTime);
            }
            XMapRaised(m_display, found->second.id);
        } else
            XUnmapWindow(m_display, found->second.id);
        XFlush(m_display);
    }

    void SetScreenWindowTitle(HWND window, const std::string& title) override
    {
        auto found = m_windows.find(window);
        if (found == m_windows.end())
            return;
        XStoreName(m_display, found->second.id, title.c_str());
        XChangeProperty(m_display, found->second.id, m_netWmName, m_utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
        XFlush(m_display);
    }

    void PlaceScreenWindow(HWND window, const RECT& rect) override
    {
        auto found = m_windows.find(window);
        if (found == m_windows.end())
            return;
        Shown& shown = found->second;
        shown.width = std::max<int>(1, int(rect.right - rect.left));
        shown.height = std::max<int>(1, int(rect.bottom - rect.top));
        XMoveResizeWindow(m_display, shown.id, int(rect.left), int(rect.top), unsigned(shown.width),
                          unsigned(shown.height));
        cairo_xlib_surface_set_size(shown.surface, shown.width, shown.height);
        XFlush(m_display);
    }

    void ArrangeScreenWindows(const std::vector<HWND>& topFirst, HWND active) override
    {
        const bool managed = ManagerRuns();
        std::vector<Window> ids;
        for (HWND window : topFirst) {
            auto found = m_windows.find(window);
            if (found == m_windows.end())
                continue;
            NameOwner(window, found->second);
            KeepStates(window, found->second);
            ids.push_back(found->second.id);
        }
        // The keyboard first: a manager raises the window it activates, and
        // the stacking asked for next is the one that stays.
        if (active != m_keyboard) {
            m_keyboard = active;
            if (active)
                GiveKeyboard(active, managed);
        }
        if (!managed) {
            // No manager: the program stacks its windows itself.
            if (!ids.empty()) {
                XRaiseWindow(m_display, ids.front());
                XRestackWindows(m_display, ids.data(), int(ids.size()));
            }
        } else {
            // Under a manager the windows it frames are stacked by asking it
            // to put each above the one below it, from the bottom up; the
            // windows it does not frame (popups) are raised here, the lowest
            // first.
            Window below = 0;
            for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it) {
                auto found = m_windows.find(*it);
                if (found == m_windows.end())
                    continue;
                if (found->second.overrideRedirect) {
                    XRaiseWindow(m_display, found->second.id);
                    continue;
                }
                if (below)
                    AskToStackAbove(found->second.id, below);
                below = found->second.id;
            }
        }
        XFlush(m_display);
    }

    void Invalidate(HWND window) override { stvscreen::InvalidateShown(window); }

    void Present(HWND window, cairo_surface_t* picture) override
    {
        auto found = m_windows.find(window);
        if (found == m_windows.end() || !picture)
            return;
        Shown& shown = found->second;
        cairo_surface_reference(picture);
        if (shown.picture)
            cairo_surface_destroy(shown.picture);
        shown.picture = picture;
        Show(shown);
    }

    void Settle() override { XSync(m_display, False); }

    bool Capture(HWND window, StvScreenImage* out) override
    {
        auto found = m_windows.find(window);
        if (found == m_windows.end() || !out)
            return false;
        XSync(m_display, False);
        return CaptureX(m_display, found->second.id, out);
    }

    bool IsKeyDownNow(int virtualKey) const override
    {
        if (virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON || virtualKey == VK_MBUTTON) {
            Window root = 0;
            Window child = 0;
            int rootX = 0, rootY = 0, x = 0, y = 0;
            unsigned int mask = 0;
            if (!XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &x, &y, &mask))
                return false;
            const unsigned int button = virtualKey == VK_LBUTTON   ? Button1Mask
                                        : virtualKey == VK_MBUTTON ? Button2Mask
                                                                   : Button3Mask;
            return (mask & button) != 0;
        }
        // Any other key: the keys whose symbol is that virtual key, as the
        // server holds them now (a loop that pumps no messages still sees
        // the user press Escape).
        char keys[32] = {};
        XQueryKeymap(m_display, keys);
        for (const KeyCode code : KeycodesOf(virtualKey))
            if ((keys[code / 8] & (1 << (code % 8))) != 0)
                return true;
        return false;
    }

    int ProcessEvents() override
    {
        int handled = 0;
        while (XPending(m_display) > 0) {
            XEvent event{};
            XNextEvent(m_display, &event);
            Handle(event);
            ++handled;
            // A key or button goes to the window that has the focus when it is
            // taken: one such event per turn lets the messages already posted
            // (a click that opens an edit field, say) run before the next key
            // picks its window.
            const int type = event.type;
            if (type == KeyPress || type == KeyRelease || type == ButtonPress || type == ButtonRelease)
                break;
        }
        return handled;
    }

    int EventDescriptor() const override { return ConnectionNumber(m_display); }

    void ShowPointerCursor(HCURSOR cursor, bool hidden) override
    {
        if (m_cursorKnown && cursor == m_shownHandle && hidden == m_shownHidden)
            return;
        m_cursorKnown = true;
        m_shownHandle = cursor;
        m_shownHidden = hidden;
        m_shownCursor = hidden ? BlankCursor() : XCursorOf(cursor);
        // The program's cursor is one for the whole screen, as SetCursor's is.
        for (const auto& [window, shown] : m_windows)
            XDefineCursor(m_display, shown.id, m_shownCursor);
        XFlush(m_display);
    }

    unsigned long IdOf(HWND window) const
    {
        auto found = m_windows.find(window);
        return found != m_windows.end() ? found->second.id : 0;
    }

private:
    // The key codes of the keyboard that give a virtual key, looked up once
    // per key.
    const std::vector<KeyCode>& KeycodesOf(int virtualKey) const
    {
        auto found = m_keycodes.find(virtualKey);
        if (found != m_keycodes.end())
            return found->second;
        std::vector<KeyCode>& codes = m_keycodes[virtualKey];
        int low = 0, high = 0;
        XDisplayKeycodes(m_display, &low, &high);
        for (int code = low; code <= high; ++code) {
            const KeySym symbol = XkbKeycodeToKeysym(m_display, KeyCode(code), 0, 0);
            if (symbol != NoSymbol && int(StvVirtualKeyOfKeysym(symbol)) == virtualKey)
                codes.push_back(KeyCode(code));
        }
        return codes;
    }

    struct Shown {
        Window id = 0;
        int width = 1;
        int height = 1;
        cairo_surface_t* surface = nullptr;
        cairo_surface_t* picture = nullptr;
        // Not framed by a window manager (a popup).
        bool overrideRedirect = false;
        // The owner's X window named to the manager (0 for none).
        Window transientFor = 0;
        // Maximised and kept above the others, as the manager was told.
        bool maximised = false;
        bool above = false;
    };

    // Whether a window manager runs on the screen: it holds the screen's
    // manager selection.
    bool ManagerRuns() const { return XGetSelectionOwner(m_display, m_managerSelection) != None; }

    // The owner's X window is named as the window's WM_TRANSIENT_FOR once
    // the owner has one (a window shown before its owner gets it later).
    void NameOwner(HWND window, Shown& shown)
    {
        const HWND owner = GetWindow(window, GW_OWNER);
        auto found = owner ? m_windows.find(owner) : m_windows.end();
        const Window ownerId = found != m_windows.end() ? found->second.id : 0;
        if (ownerId == shown.transientFor)
            return;
        if (ownerId)
            XSetTransientForHint(m_display, shown.id, ownerId);
        else
            XDeleteProperty(m_display, shown.id, XA_WM_TRANSIENT_FOR);
        shown.transientFor = ownerId;
    }

    static bool IsTopmost(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

    // Asks the manager to add or remove states of a shown window.
    void ChangeStates(const Shown& shown, bool add, Atom first, Atom second)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = shown.id;
        event.xclient.message_type = m_wmState;
        event.xclient.format = 32;
        event.xclient.data.l[0] = add ? 1 : 0;
        event.xclient.data.l[1] = long(first);
        event.xclient.data.l[2] = long(second);
        event.xclient.data.l[3] = 1;  // asked by the application
        XSendEvent(m_display, RootWindow(m_display, m_screen), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    // A window maximised, restored, made topmost or not since it was shown
    // tells the manager.
    void KeepStates(HWND window, Shown& shown)
    {
        if (shown.overrideRedirect)
            return;
        const bool maximised = IsZoomed(window) != FALSE;
        if (maximised != shown.maximised) {
            shown.maximised = maximised;
            ChangeStates(shown, maximised, m_maximisedVert, m_maximisedHorz);
        }
        const bool above = IsTopmost(window);
        if (above != shown.above) {
            shown.above = above;
            ChangeStates(shown, above, m_stateAbove, 0);
        }
    }

    // Asks the window manager to stack a window it frames right above
    // another.
    void AskToStackAbove(Window window, Window sibling)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = m_restackWindow;
        event.xclient.format = 32;
        // As a pager asks: a manager (openbox) refuses an application's own
        // restacking of its windows.
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = long(sibling);
        event.xclient.data.l[2] = Above;
        XSendEvent(m_display, RootWindow(m_display, m_screen), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    // Gives the keyboard to a window: directly without a manager (and for a
    // window no manager frames), else by asking the manager to activate it,
    // which raises it too.
    void GiveKeyboard(HWND window, bool managed)
    {
        auto found = m_windows.find(window);
        if (found == m_windows.end())
            return;
        const Shown& shown = found->second;
        if (!managed || shown.overrideRedirect) {
            XSetInputFocus(m_display, shown.id, RevertToParent, CurrentTime);
            return;
        }
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = shown.id;
        event.xclient.message_type = m_activeWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1;  // asked by the application
        event.xclient.data.l[1] = long(m_lastUserTime);
        event.xclient.data.l[2] = long(m_focused);
        XSendEvent(m_display, RootWindow(m_display, m_screen), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    // A window that cannot take the keys (disabled under its dialog) passes
    // them to the active window, the dialog, once the screen shows it; null
    // until then.
    HWND KeyboardTarget(HWND top) const
    {
        if (IsWindowEnabled(top))
            return top;
        const HWND active = GetActiveWindow();
        return active && active != top && m_windows.count(active) ? active : nullptr;
    }

    void Show(Shown& shown)
    {
        if (!shown.picture || !shown.surface)
            return;
        cairo_t* cr = cairo_create(shown.surface);
        cairo_set_source_surface(cr, shown.picture, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(shown.surface);
        XFlush(m_display);
    }

    // The X cursor of a program cursor, made on first use and kept: a font
    // glyph for the system cursors, a two-colour pixmap cursor for the
    // program's pictures, the arrow for anything else.
    Cursor XCursorOf(HCURSOR cursor)
    {
        auto found = m_cursors.find(cursor);
        if (found != m_cursors.end())
            return found->second;
        Cursor made = 0;
        StvCursorPicture picture;
        if (const int shape = StvXCursorShape(StvCursorId(cursor)); shape >= 0) {
            made = XCreateFontCursor(m_display, unsigned(shape));
        } else if (StvGetCursorPicture(cursor, &picture)) {
            const Window root = RootWindow(m_display, m_screen);
            Pixmap ink = XCreateBitmapFromData(m_display, root, reinterpret_cast<const char*>(picture.ink.data()),
                                               unsigned(picture.width), unsigned(picture.height));
            Pixmap mask = XCreateBitmapFromData(m_display, root, reinterpret_cast<const char*>(picture.mask.data()),
                                                unsigned(picture.width), unsigned(picture.height));
            if (ink && mask) {
                XColor black{};
                XColor white{};
                white.red = white.green = white.blue = 0xFFFF;
                black.flags = white.flags = DoRed | DoGreen | DoBlue;
                made = XCreatePixmapCursor(m_display, ink, mask, &black, &white, unsigned(picture.hotSpot.x),
                                           unsigned(picture.hotSpot.y));
            }
            if (ink)
                XFreePixmap(m_display, ink);
            if (mask)
                XFreePixmap(m_display, mask);
        }
        if (!made)
            made = ArrowCursor();
        m_cursors[cursor] = made;
        return made;
    }

    // A cursor without a single opaque pixel: the pointer out of sight.
    Cursor BlankCursor()
    {
        if (m_blank)
            return m_blank;
        const char none[1] = {0};
        const Window root = RootWindow(m_display, m_screen);
        Pixmap empty = XCreateBitmapFromData(m_display, root, none, 1, 1);
        if (!empty)
            return ArrowCursor();
        XColor black{};
        m_blank = XCreatePixmapCursor(m_display, empty, empty, &black, &black, 0, 0);
        XFreePixmap(m_display, empty);
        return m_blank ? m_blank : ArrowCursor();
    }

    Cursor ArrowCursor()
    {
        if (!m_arrow)
            m_arrow = XCreateFontCursor(m_display, unsigned(StvXCursorShape(32512)));
        return m_arrow;
    }

    HWND WindowOf(Window id) const
    {
        auto found = m_byId.find(id);
        return found != m_byId.end() && IsWindow(found->second) ? found->second : nullptr;
    }

    // The window that gets a mouse message at a point of the top-level
    // window, and the point in its client coordinates.
    HWND MouseTarget(HWND top, POINT point, POINT* client)
    {
        POINT onScreen = point;
        ClientToScreen(top, &onScreen);
        HWND target = GetCapture();
        if (!target)
            target = StvWindowAtPoint(top, point);
        if (!target)
            return nullptr;
        *client = onScreen;
        ScreenToClient(target, client);
        return target;
    }

    void Button(HWND top, const XButtonEvent& e, bool press)
    {
        POINT client{};
        if (e.button == 4 || e.button == 5) {
            if (!press)
                return;
            // The wheel turns the focus window's contents, as on the original
            // platform; without a focus, the window under the pointer.
            POINT onScreen{e.x, e.y};
            ClientToScreen(top, &onScreen);
            HWND target = GetFocus();
            if (!target || GetAncestor(target, GA_ROOT) != top)
                target = MouseTarget(top, POINT{e.x, e.y}, &client);
            if (!target)
                return;
            const int delta = e.button == 4 ? kWheelDelta : -kWheelDelta;
            StvPostInputMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(WORD(ButtonState(e.state)), WORD(short(delta))),
                                MAKELPARAM(WORD(short(onScreen.x)), WORD(short(onScreen.y))), ModifiersOf(e.state));
            return;
        }
        HWND target = MouseTarget(top, POINT{e.x, e.y}, &client);
        if (!target)
            return;
        if (press && GetActiveWindow() != top)
            SetActiveWindow(top);
        UINT message = 0;
        switch (e.button) {
        case 1: message = press ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case 2: message = press ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        case 3: message = press ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        default: return;
        }
        if (press) {
            const bool twice = m_clicks.Press(target, int(e.button), client, DWORD(e.time));
            if (twice && (GetClassLongPtrW(target, GCL_STYLE) & CS_DBLCLKS))
                message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        }
        WPARAM keys = ButtonState(e.state);
        // X reports the state before the event: the pressed button counts.
        const WPARAM bit = e.button == 1 ? MK_LBUTTON : e.button == 2 ? MK_MBUTTON : MK_RBUTTON;
        keys = press ? (keys | bit) : (keys & ~bit);
        StvPostInputMessage(target, message, keys, MAKELPARAM(WORD(short(client.x)), WORD(short(client.y))),
                            ModifiersOf(e.state));
    }

    void Key(HWND top, XKeyEvent& e, bool press)
    {
        char text[16] = {};
        KeySym keysym = 0;
        XLookupString(&e, text, sizeof text - 1, &keysym, nullptr);
        // The keys go where the program has put the keyboard. A window
        // manager moves the server's focus to a window the program activated
        // a moment later, and the keys typed in between still arrive at the
        // window before it: they belong to the window now active. A popup
        // (a menu holding the keyboard) takes its own keys.
        HWND target = GetFocus();
        const HWND root = target ? GetAncestor(target, GA_ROOT) : nullptr;
        const bool lagging = root == GetActiveWindow() && m_windows.count(root) && !m_windows[top].overrideRedirect;
        if (!target || (root != top && !lagging))
            target = top;
        const UINT vk = StvVirtualKeyOfKeysym(keysym);
        const bool alt = (e.state & Mod1Mask) != 0;
        const LPARAM bits = LPARAM(1) | (LPARAM(e.keycode & 0xFF) << 16) | (press ? 0 : (LPARAM(3) << 30));
        if (vk) {
            const UINT message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
            StvPostInputMessage(target, message, vk, bits, ModifiersOf(e.state));
            return;
        }
        // A key no virtual key stands for types its character directly.
        if (press) {
            if (const WCHAR c = StvCharOfKeysym(keysym))
                PostMessageW(target, WM_CHAR, c, bits);
        }
    }

    void Handle(XEvent& event)
    {
        HWND top = WindowOf(event.xany.window);
        if (!top)
            return;
        switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0)
                Show(m_windows[top]);
            break;
        case ConfigureNotify: {
            // The window manager placed the window (its frame around it, a
            // maximised window fitted to the screen): the window takes the
            // place it has on the screen now, so that what it places over
            // itself (menus, dialogs) lands where the person sees it.
            Shown& shown = m_windows[top];
            const XConfigureEvent& c = event.xconfigure;
            int x = 0, y = 0;
            Window child = 0;
            if (!XTranslateCoordinates(m_display, shown.id, RootWindow(m_display, m_screen), 0, 0, &x, &y, &child))
                break;
            RECT r{};
            GetWindowRect(top, &r);
            const bool sized = c.width != shown.width || c.height != shown.height;
            if (sized) {
                shown.width = c.width;
                shown.height = c.height;
                cairo_xlib_surface_set_size(shown.surface, c.width, c.height);
            }
            if (sized || x != r.left || y != r.top) {
                stvscreen::NoteScreenPlacement(top, RECT{x, y, x + c.width, y + c.height});
                SetWindowPos(top, nullptr, x, y, c.width, c.height, SWP_NOZORDER | SWP_NOACTIVATE);
            }
            break;
        }
        case ButtonPress:
        case ButtonRelease:
            if (event.type == ButtonPress)
                m_lastUserTime = event.xbutton.time;
            // A window disabled under a modal dialog takes no presses (the
            // dialog keeps the keys); a release still ends what a press
            // began before.
            if (event.type == ButtonRelease || IsWindowEnabled(top))
                Button(top, event.xbutton, event.type == ButtonPress);
            else if (const HWND target = KeyboardTarget(top))
                GiveKeyboard(target, ManagerRuns());
            break;
        case MotionNotify: {
            if (!IsWindowEnabled(top))
                break;
            POINT client{};
            if (HWND target = MouseTarget(top, POINT{event.xmotion.x, event.xmotion.y}, &client))
                StvPostInputMessage(target, WM_MOUSEMOVE, ButtonState(event.xmotion.state),
                                    MAKELPARAM(WORD(short(client.x)), WORD(short(client.y))),
                                    ModifiersOf(event.xmotion.state));
            break;
        }
        case KeyPress:
        case KeyRelease:
            if (event.type == KeyPress)
                m_lastUserTime = event.xkey.time;
            // A window disabled under its modal dialog takes no keys of its
            // own; those the server still sends it go on to the dialog.
            if (event.type == KeyRelease || IsWindowEnabled(top))
                Key(top, event.xkey, event.type == KeyPress);
            else if (const HWND target = KeyboardTarget(top))
                Key(target, event.xkey, true);
            break;
        case FocusIn:
            if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab)
                break;
            m_focused = event.xfocus.window;
            if (!IsWindowEnabled(top)) {
                // The manager focused a window under its dialog: the keys go
                // on to the dialog, now or when it shows.
                m_keyboard = KeyboardTarget(top);
                if (m_keyboard)
                    GiveKeyboard(m_keyboard, ManagerRuns());
            } else if (GetActiveWindow() != top) {
                m_keyboard = top;
                SetActiveWindow(top);
            }
            break;
        case ClientMessage:
            if (event.xclient.message_type != m_protocols)
                break;
            if (Atom(event.xclient.data.l[0]) == m_deleteWindow) {
                PostMessageW(top, WM_CLOSE, 0, 0);
            } else if (Atom(event.xclient.data.l[0]) == m_takeFocus) {
                // Offered the keys: the window takes them, or its dialog
                // when it is disabled under one.
                const HWND target = KeyboardTarget(top);
                auto found = target ? m_windows.find(target) : m_windows.end();
                if (found != m_windows.end())
                    XSetInputFocus(m_display, found->second.id, RevertToParent, Time(event.xclient.data.l[1]));
            }
            break;
        default:
            break;
        }
    }

    Display* m_display;
    mutable std::map<int, std::vector<KeyCode>> m_keycodes;
    int m_screen;
    Atom m_deleteWindow = 0;
    Atom m_protocols = 0;
    Atom m_netWmName = 0;
    Atom m_utf8 = 0;
    Atom m_takeFocus = 0;
    Atom m_windowType = 0;
    Atom m_typeDialog = 0;
    Atom m_typeNormal = 0;
    Atom m_activeWindow = 0;
    Atom m_wmState = 0;
    Atom m_maximisedVert = 0;
    Atom m_maximisedHorz = 0;
    Atom m_stateAbove = 0;
    Atom m_userTime = 0;
    Atom m_restackWindow = 0;
    Atom m_managerSelection = 0;
    // The window last given the keyboard, the X window that has it by the
    // server's last word, and the time of the person's last press.
    HWND m_keyboard = nullptr;
    Window m_focused = 0;
    Time m_lastUserTime = CurrentTime;
    std::map<HWND, Shown> m_windows;
    std::map<Window, HWND> m_byId;
    StvClickTracker m_clicks;
    // Every X cursor made, by program cursor (the arrow may appear under
    // several, and is kept once as m_arrow).
    std::map<HCURSOR, Cursor> m_cursors;
    Cursor m_arrow = 0;
    Cursor m_blank = 0;
    bool m_cursorKnown = false;
    bool m_shownHidden = false;
    HCURSOR m_shownHandle = nullptr;
    Cursor m_shownCursor = 0;
};

}  // namespace

namespace {
constexpr int kDisplayOpenRetries = 10;
constexpr int kDisplayOpenRetryMs = 100;
}  // namespace

std::unique_ptr<StvScreen> stvscreen::MakeX11Screen(const char* display)
{
    // A server that has just started, or is busy taking other clients, can
    // refuse a first connection that it takes a moment later: a display the
    // user named is asked again for a short while before the program runs
    // on without a screen.
    Display* connection = XOpenDisplay(display);
    for (int attempt = 0; !connection && attempt < kDisplayOpenRetries; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kDisplayOpenRetryMs));
        connection = XOpenDisplay(display);
    }
    if (!connection)
        return nullptr;
    XSetErrorHandler(IgnoreXError);
    XSetIOErrorHandler(NoteLostConnection);
    XSetIOErrorExitHandler(connection, EndWithLostConnection, nullptr);
    return std::make_unique<X11Screen>(connection);
}

unsigned long StvScreenWindowId(HWND window)
{
    StvScreen* screen = stvscreen::StartedScreen();
    if (!screen || screen->Kind() != StvScreenKind::X11)
        return 0;
    return static_cast<X11Screen*>(screen)->IdOf(window);
}

bool StvCaptureXWindow(const char* display, unsigned long windowId, StvScreenImage* out)
{
    if (!out)
        return false;
    Display* connection = XOpenDisplay(display);
    if (!connection)
        return false;
    auto* previous = XSetErrorHandler(IgnoreXError);
    // Window 0 stands for the whole screen (its root window).
    const Window window = windowId ? Window(windowId) : DefaultRootWindow(connection);
    const bool got = CaptureX(connection, window, out);
    XSync(connection, False);
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return got;
}

namespace {

bool HasProperty(Display* display, Window window, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int got = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format,
                                       &count, &after, &data);
    if (data)
        XFree(data);
    return got == Success && type != None;
}

// The client window of a window of the root: itself or the window inside
// it that a window manager marked as its client (WM_STATE); without a
// manager, the first with a class. 0 for none.
Window ClientOf(Display* display, Window window, Atom wmState, int depth)
{
    if (HasProperty(display, window, wmState))
        return window;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (depth < 4 && XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = count; i-- > 0 && !found;)
            found = ClientOf(display, children[i], wmState, depth + 1);
        if (children)
            XFree(children);
    }
    if (!found && depth == 0 && HasProperty(display, window, XA_WM_CLASS))
        found = window;
    return found;
}

}  // namespace

bool StvXStackedClients(const char* display, std::vector<unsigned long>* topFirst)
{
    if (!topFirst)
        return false;
    topFirst->clear();
    Display* connection = XOpenDisplay(display);
    if (!connection)
        return false;
    auto* previous = XSetErrorHandler(IgnoreXError);
    const Atom wmState = XInternAtom(connection, "WM_STATE", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count)) {
        // The server lists a window's children bottom first.
        for (unsigned int i = count; i-- > 0;) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(connection, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            if (const Window client = ClientOf(connection, children[i], wmState, 0))
                topFirst->push_back(client);
        }
        if (children)
            XFree(children);
    }
    XSync(connection, False);
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return true;
}

unsigned long StvXFocusWindow(const char* display)
{
    Display* connection = XOpenDisplay(display);
    if (!connection)
        return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(connection, &focus, &revert);
    const Window root = DefaultRootWindow(connection);
    XCloseDisplay(connection);
    return focus == root || focus == PointerRoot ? 0 : focus;
}

bool StvRequestXWindowClose(const char* display, unsigned long windowId)
{
    Display* connection = XOpenDisplay(display);
    if (!connection)
        return false;
    auto* previous = XSetErrorHandler(IgnoreXError);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(windowId);
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection, Window(windowId), False, NoEventMask, &event);
    XSync(connection, False);
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return true;
}

namespace {

// What the cursor-image request of XFIXES answers (its layout since the
// extension's second version).
struct FixesCursorImage {
    short x, y;
    unsigned short width, height;
    unsigned short xhot, yhot;
    unsigned long cursorSerial;
    unsigned long* pixels;
    Atom atom;
    const char* name;
};

}  // namespace

bool StvCaptureXCursor(const char* display, StvScreenImage* out, POINT* hotSpot)
{
    if (!out)
        return false;
    void* library = dlopen("libXfixes.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    using QueryExtension = Bool (*)(Display*, int*, int*);
    using GetCursorImage = FixesCursorImage* (*)(Display*);
    auto query = reinterpret_cast<QueryExtension>(dlsym(library, "XFixesQueryExtension"));
    auto image = reinterpret_cast<GetCursorImage>(dlsym(library, "XFixesGetCursorImage"));
    Display* connection = query && image ? XOpenDisplay(display) : nullptr;
    bool got = false;
    if (connection) {
        auto* previous = XSetErrorHandler(IgnoreXError);
        int event = 0, error = 0;
        FixesCursorImage* cursor = query(connection, &event, &error) ? image(connection) : nullptr;
        if (cursor) {
            out->width = cursor->width;
            out->height = cursor->height;
            out->pixels.assign(size_t(cursor->width) * size_t(cursor->height), 0);
            for (size_t i = 0; i < out->pixels.size(); ++i)
                out->pixels[i] = uint32_t(cursor->pixels[i]);
            if (hotSpot)
                *hotSpot = POINT{cursor->xhot, cursor->yhot};
            XFree(cursor);
            got = true;
        }
        XSync(connection, False);
        XSetErrorHandler(previous);
        XCloseDisplay(connection);
    }
    dlclose(library);
    return got;
}

bool StvWarpXPointer(const char* display, unsigned long windowId, int x, int y)
{
    Display* connection = XOpenDisplay(display);
    if (!connection)
        return false;
    auto* previous = XSetErrorHandler(IgnoreXError);
    XWarpPointer(connection, 0, Window(windowId), 0, 0, 0, 0, x, y);
    XSync(connection, False);
    XSetErrorHandler(previous);
    XCloseDisplay(connection);
    return true;
}
