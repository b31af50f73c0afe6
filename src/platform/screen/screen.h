// The screen backend: what shows the in-memory windows to a person. Windows
// live in the window table and paint into their own surfaces whether or not
// a screen shows them; a screen keeps one screen window per visible top-level
// window, shows the window's picture (its surface with its children's drawn
// over it) and turns the person's mouse, keys and window-manager requests
// into messages posted to the windows.
//
// Two backends: HeadlessScreen (no display; always in unit tests) and
// X11Screen (plain Xlib with Cairo xlib surfaces). The program asks for a
// screen once at start-up (StvStartScreen); code that never asks gets the
// headless one. Everything here runs on the thread that started the screen.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "win32/windows.h"

typedef struct _cairo_surface cairo_surface_t;

// A picture: 0x00RRGGBB pixels, rows top first.
struct STVPLATFORM_API StvScreenImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // How many pixels of the rectangle (cut to the picture) have the colour.
    int CountColour(const RECT& area, uint32_t rgb) const;
};

// The 0x00RRGGBB form of a COLORREF (0x00BBGGRR).
constexpr uint32_t StvRgbOfColorref(COLORREF colour)
{
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

enum class StvScreenKind { Headless, X11 };

class STVPLATFORM_API StvScreen {
public:
    virtual ~StvScreen() = default;

    virtual StvScreenKind Kind() const = 0;
    // The screen's size in pixels.
    virtual SIZE Size() const = 0;

    // ---- Screen windows (one per top-level window) ----
    // Makes the screen window of a top-level window at its rectangle, not yet
    // shown; true when it exists afterwards.
    virtual bool CreateScreenWindow(HWND window, const RECT& rect, bool popup) = 0;
    virtual void DestroyScreenWindow(HWND window) = 0;
    virtual bool HasScreenWindow(HWND window) const = 0;
    virtual void ShowScreenWindow(HWND window, bool shown) = 0;
    // The title in UTF-8.
    virtual void SetScreenWindowTitle(HWND window, const std::string& title) = 0;
    virtual void PlaceScreenWindow(HWND window, const RECT& rect) = 0;
    // Brings the screen windows in line with the window table's order and
    // activation: `topFirst` the shown top-level windows from the top down
    // (an owned window above its owner), `active` the one that takes the
    // keys (null for none). X11Screen stacks its windows so (itself without
    // a window manager, by asking the manager under one), names each owned
    // window's owner to the manager and gives the active one the keyboard.
    virtual void ArrangeScreenWindows(const std::vector<HWND>& topFirst, HWND active) = 0;

    // ---- Pictures ----
    // The window's picture changed: it is composed and presented again at the
    // next update.
    virtual void Invalidate(HWND window) = 0;
    // Shows a picture of the window's size (an image surface) in its screen
    // window; the screen keeps it for exposures.
    virtual void Present(HWND window, cairo_surface_t* picture) = 0;
    // What the screen shows of the window now (read back from the screen by
    // X11Screen, the last presented picture by HeadlessScreen); false without
    // a screen window or picture.
    virtual bool Capture(HWND window, StvScreenImage* out) = 0;
    // Waits until the screen shows what was presented so far (X11Screen:
    // a round trip, so that the server has drawn it before another program,
    // told by the position report, reads the screen back).
    virtual void Settle() {}

    // ---- Input ----
    // Turns the events waiting on the screen into messages; answers how many
    // were handled.
    virtual int ProcessEvents() = 0;
    // The descriptor to wait on for events; -1 without one.
    virtual int EventDescriptor() const = 0;
    // Whether a mouse button (VK_LBUTTON, VK_RBUTTON, VK_MBUTTON) or a key
    // is held down at this moment, asked of the screen itself rather than
    // of the messages; false when the screen cannot tell (the headless
    // screen).
    virtual bool IsKeyDownNow(int virtualKey) const
    {
        (void)virtualKey;
        return false;
    }

    // ---- The pointer ----
    // The cursor the program made current (SetCursor) shows over the
    // screen's windows from now on, or none while `hidden` (the display
    // counter below 0); the same again changes nothing.
    virtual void ShowPointerCursor(HCURSOR cursor, bool hidden) = 0;
};

// No display: the screen windows are records (title, shown, last picture),
// so that tests see what a person would.
class STVPLATFORM_API HeadlessScreen : public StvScreen {
public:
    StvScreenKind Kind() const override { return StvScreenKind::Headless; }
    SIZE Size() const override;
    bool CreateScreenWindow(HWND window, const RECT& rect, bool popup) override;
    void DestroyScreenWindow(HWND window) override;
    bool HasScreenWindow(HWND window) const override;
    void ShowScreenWindow(HWND window, bool shown) override;
    void SetScreenWindowTitle(HWND window, const std::string& title) override;
    void PlaceScreenWindow(HWND window, const RECT& rect) override;
    void ArrangeScreenWindows(const std::vector<HWND>& topFirst, HWND active) override;
    void Invalidate(HWND window) override;
    void Present(HWND window, cairo_surface_t* picture) override;
    bool Capture(HWND window, StvScreenImage* out) override;
    int ProcessEvents() override { return 0; }
    int EventDescriptor() const override { return -1; }
    void ShowPointerCursor(HCURSOR cursor, bool hidden) override
    {
        m_pointerCursor = cursor;
        m_pointerHidden = hidden;
    }

    std::string TitleOf(HWND window) const;
    bool IsShown(HWND window) const;
    // The stacking last arranged (top first), and the window given the keys.
    const std::vector<HWND>& StackOrder() const { return m_order; }
    HWND KeyboardWindow() const { return m_keyboard; }
    // The cursor last shown (null before any), and whether it was hidden.
    HCURSOR PointerCursor() const { return m_pointerCursor; }
    bool PointerHidden() const { return m_pointerHidden; }

private:
    struct Record {
        std::string title;
        bool shown = false;
        StvScreenImage picture;
    };
    std::map<HWND, Record> m_windows;
    std::vector<HWND> m_order;
    HWND m_keyboard = nullptr;
    HCURSOR m_pointerCursor = nullptr;
    bool m_pointerHidden = false;
};

// Chooses and starts the screen: X11Screen when $DISPLAY names a display that
// opens and $STV_HEADLESS is not "1", else HeadlessScreen. Installs the
// message-retrieval hook that keeps the screen windows in step with the
// window table, and (X11) shows message boxes without a scripted answer as
// windows that wait for their user. A second call answers the screen already
// started.
STVPLATFORM_API StvScreen* StvStartScreen();
// The started screen, or the headless one when none was started.
STVPLATFORM_API StvScreen* StvGetScreen();
// Whether a person sees the windows (X11Screen started).
STVPLATFORM_API bool StvScreenIsReal();
// Closes the started screen's windows and connection; the headless one stays.
STVPLATFORM_API void StvStopScreen();
// Brings the screen in step with the window table now: screen windows made,
// shown, hidden, placed, titled and destroyed as their windows are, and
// changed pictures presented. The message loop does this when it is idle.
STVPLATFORM_API void StvUpdateScreen();

// Composes the picture of a window: its own surface (or its class's
// background colour before it painted), then its visible children back to
// front at their places, each cut to its parent. False for no window.
STVPLATFORM_API bool StvComposeWindow(HWND window, StvScreenImage* out);
// The same as a new Cairo image surface (the caller destroys it), or null.
STVPLATFORM_API cairo_surface_t* StvComposeWindowSurface(HWND window);

// The deepest visible, enabled window of the tree under a point of the
// top-level window's client area; the window itself when no child is there.
STVPLATFORM_API HWND StvWindowAtPoint(HWND topLevel, POINT clientPoint);

// ---- Input translation (shared by the backends, tested alone) ----
// The virtual key of an X keysym (letters and digits, function, arrow,
// editing, keypad and modifier keys, the US punctuation keys); 0 for none.
STVPLATFORM_API UINT StvVirtualKeyOfKeysym(unsigned long keysym);
// The character a keysym types when no virtual key makes it through
// TranslateMessage (Latin-1 letters and Unicode keysyms); 0 for none.
STVPLATFORM_API WCHAR StvCharOfKeysym(unsigned long keysym);

// Double clicks by time: a press of the same button within the double-click
// time (GetDoubleClickTime) and a few pixels of the last press is a double
// click; a third press starts over.
class STVPLATFORM_API StvClickTracker {
public:
    // True when this press makes a double click.
    bool Press(HWND window, int button, POINT point, DWORD timeMs);

private:
    HWND m_window = nullptr;
    int m_button = -1;
    POINT m_point{0, 0};
    DWORD m_time = 0;
    bool m_armed = false;
};

// ---- Cursors (shared by the backends, tested alone) ----
// The glyph of the X cursor font that stands for a system cursor (32512 the
// arrow ... 32650), and its name ("left_ptr", "sb_h_double_arrow",
// "fleur"); -1 and null for other ids.
STVPLATFORM_API int StvXCursorShape(UINT systemCursorId);
STVPLATFORM_API const char* StvXCursorShapeName(UINT systemCursorId);
// A program cursor (StvLoadModuleCursor) as a two-colour picture, read from
// its module's "cursor/<id>" image: rows of (width + 7) / 8 bytes, the
// lowest bit leftmost (the X bitmap order); `ink` set where the picture is
// dark, `mask` where it is opaque. The hot spot is the picture's top-left
// corner, where the program's cursor pictures put their point. False for
// other cursors or a picture that does not read.
struct StvCursorPicture {
    int width = 0;
    int height = 0;
    POINT hotSpot{0, 0};
    std::vector<uint8_t> ink;
    std::vector<uint8_t> mask;

    int RowBytes() const { return (width + 7) / 8; }
    bool Bit(const std::vector<uint8_t>& bits, int x, int y) const
    {
        return (bits[size_t(y) * size_t(RowBytes()) + size_t(x / 8)] >> (x % 8)) & 1;
    }
};
STVPLATFORM_API bool StvGetCursorPicture(HCURSOR cursor, StvCursorPicture* out);
// The same from a PNG image's bytes (pictures of at most 256 pixels a
// side); false, with `out` unchanged or partly written, for bytes that do
// not read as such a picture.
STVPLATFORM_API bool StvCursorPictureFromPng(const uint8_t* png, size_t size, StvCursorPicture* out);

// For tests: the cursor an X server shows now, as ARGB pixels (0xAARRGGBB),
// and its hot spot; read through the XFIXES extension, whose library is
// loaded when a test asks. False when the display, the library or the
// extension is not there.
STVPLATFORM_API bool StvCaptureXCursor(const char* display, StvScreenImage* out, POINT* hotSpot);
// For tests: moves a display's pointer to a point of an X window (as a
// person's mouse would, so the window gets the motion). False when the
// display cannot be opened.
STVPLATFORM_API bool StvWarpXPointer(const char* display, unsigned long windowId, int x, int y);
// For tests: reads an X window of any client on a display (XGetImage) into a
// picture; window 0 reads the whole screen. False when the display or window
// cannot be read.
STVPLATFORM_API bool StvCaptureXWindow(const char* display, unsigned long windowId, StvScreenImage* out);
// For tests: asks an X window to close as a window manager does (the
// WM_DELETE_WINDOW protocol message). False when the display cannot be
// opened.
STVPLATFORM_API bool StvRequestXWindowClose(const char* display, unsigned long windowId);
// For tests: the windows of every client shown on a display, top first, as
// the server stacks them (under a window manager the clients inside its
// frames), and the window that has the keyboard focus (0 for none or the
// root). False when the display cannot be opened.
STVPLATFORM_API bool StvXStackedClients(const char* display, std::vector<unsigned long>* topFirst);
STVPLATFORM_API unsigned long StvXFocusWindow(const char* display);
// For tests: writes a picture as a binary PPM file; false when it cannot.
STVPLATFORM_API bool StvWriteScreenImagePpm(const StvScreenImage& image, const char* path);
// For tests: the X window id that X11Screen made for a window, 0 for none.
STVPLATFORM_API unsigned long StvScreenWindowId(HWND window);

// ---- The position report (journeys) ----
// While $STV_JOURNEY_REPORT names a file, each screen update writes there the
// shown windows, their visible children and toolbar buttons (places relative
// to their top-level window's corner, as its X window has them), and what
// `extras` appends: lines of "kind key=value ...", texts quoted.
STVPLATFORM_API void StvSetScreenReportExtras(void (*extras)(std::string* out));
STVPLATFORM_API bool StvScreenReportWanted();
STVPLATFORM_API void StvWriteScreenReport();
// A text as the report quotes it ("…", with \" and \\ escaped).
STVPLATFORM_API std::string StvReportQuoted(const std::string& text);
// A handle as the report writes it (hexadecimal), and a rectangle moved by
// `shift` (a client area's screen origin) as "left,top,right,bottom"
// relative to the top-level window's rectangle `top`.
STVPLATFORM_API std::string StvReportHandle(const void* handle);
STVPLATFORM_API std::string StvReportPlace(const RECT& r, POINT shift, const RECT& top);
