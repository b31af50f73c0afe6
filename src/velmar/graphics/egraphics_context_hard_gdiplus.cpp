#include "velmar/graphics/egraphics_context_hard_gdiplus.h"

#include <cmath>

#include "stv/shell/app_globals.h"
#include "stv/shell/music_window.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/gstate.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

EGraphicsContextHardGDIplus ScreenGraphicsContext;

namespace {

// Printer and memory devices always get white and black.
constexpr COLORREF kDeviceBackground = 0xFFFFFF;
constexpr COLORREF kDeviceText = 0x000000;

// The window whose device context screen output acquires: the music view of
// the current music window, else the main window (null, the whole screen,
// before there is one).
HWND ScreenOutputWindow()
{
    if (HWND view = GetMusicWindowItem(kMusicViewItem))
        return view;
    return MainWindowHandle;
}

bool IsZeroScale(float scale)
{
    return std::fabs(scale) < kGraphicsFloatTolerance;
}

void SelectSystemFont(HDC dc)
{
    if (dc)
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
}

// What drawing inside a clip may have changed on the device besides the clip.
// Going back to a saved level brings back all of the device's state; a clip
// restore must bring back the clip only, or the realised font the font state
// counts on would silently leave the device.
class DeviceDrawingState {
public:
    explicit DeviceDrawingState(HDC dc)
        : font(GetCurrentObject(dc, OBJ_FONT)),
          pen(GetCurrentObject(dc, OBJ_PEN)),
          brush(GetCurrentObject(dc, OBJ_BRUSH)),
          textColour(GetTextColor(dc)),
          backgroundColour(GetBkColor(dc)),
          backgroundMode(GetBkMode(dc)),
          textAlign(GetTextAlign(dc))
    {
        GetCurrentPositionEx(dc, &position);
    }

    void ApplyTo(HDC dc) const
    {
        for (HGDIOBJ object : {font, pen, brush}) {
            if (object)
                SelectObject(dc, object);
        }
        SetTextColor(dc, textColour);
        SetBkColor(dc, backgroundColour);
        SetBkMode(dc, backgroundMode);
        ::SetTextAlign(dc, textAlign);
        MoveToEx(dc, position.x, position.y, nullptr);
    }

private:
    HGDIOBJ font;
    HGDIOBJ pen;
    HGDIOBJ brush;
    COLORREF textColour;
    COLORREF backgroundColour;
    int backgroundMode;
    UINT textAlign;
    POINT position{0, 0};
};

}  // namespace

int32_t ScreenPixelsPerInch()
{
    return ScreenGraphicsContext.deviceResolutionY;
}

// Device contexts of states still pushed at exit belong to their owners.
EGraphicsContextHardGDIplus::~EGraphicsContextHardGDIplus() = default;

void EGraphicsContextHardGDIplus::ReleaseResources()
{
    if (!states.IsEmpty()) {
        // No realised font stays selected in a device the context lets go of.
        const StvGDIPlusState& top = states[states.GetCount() - 1];
        SelectSystemFont(top.graphics);
        SelectSystemFont(top.attribDC);
        SelectSystemFont(top.outputDC);
    }
    EGraphicsContextHard::ReleaseResources();
}

bool EGraphicsContextHardGDIplus::AttachWindowDC(HDC dc, float scale)
{
    if (!dc)
        return AcquireScreenDC(scale);
    return SetupDC(dc, nullptr, scale);
}

bool EGraphicsContextHardGDIplus::AcquireScreenDC(float scale)
{
    const HWND window = ScreenOutputWindow();
    HDC dc = GetDC(window);
    if (!dc)
        return false;
    if (!SetupDC(dc, dc, scale)) {
        ReleaseDC(window, dc);
        return false;
    }
    return true;
}

void EGraphicsContextHardGDIplus::ReleaseScreenDC()
{
    HDC owned = PopState();
    if (owned)
        ReleaseDC(ScreenOutputWindow(), owned);
    SetDeviceResolution(nullptr);
}

bool EGraphicsContextHardGDIplus::AttachDeviceDC(HDC dc, float scale, bool colourFlag)
{
    if (!dc)
        return CreateDeviceDC(scale, colourFlag);
    return SetupDC2(dc, nullptr, scale, colourFlag);
}

// Output to the selected printer needs the printer set-up of the application
// shell, which does not exist yet: there is no printer device to create, and
// callers fall back to the screen as they do when no printer is installed.
bool EGraphicsContextHardGDIplus::CreateDeviceDC(float, bool)
{
    return false;
}

void EGraphicsContextHardGDIplus::DetachDeviceDC()
{
    HDC owned = PopState();
    if (owned)
        DeleteDC(owned);
    SetDeviceResolution(nullptr);
    ReleaseResources();
    // Back to the zoom of the music view, which the graphics state keeps as
    // its view scale.
    const float viewPercent = GlobalGState.viewScale;
    GlobalGState.SetScale(viewPercent, true, true);
    GlobalGState.SetFontScaling(viewPercent, true);
}

HDC EGraphicsContextHardGDIplus::GetDeviceHandle()
{
    return GetTopGraphics();
}

// The device context is drawn on directly; there is nothing to give back.
void EGraphicsContextHardGDIplus::ReleaseDeviceHandle(HDC) {}

void EGraphicsContextHardGDIplus::GetColor(COLORREF* colour)
{
    GetDrawColor(colour);
}

void EGraphicsContextHardGDIplus::DeviceSetColor(COLORREF colour)
{
    StoreDrawColor(colour);
}

// The display list takes its clip records here once it keeps clip kinds.
void EGraphicsContextHardGDIplus::ClipSet(const ERECT& rect)
{
    DeviceClipSet(rect);
}

// The clip before is kept as a save level of the device; the new clip is the
// rectangle within it, in device pixels (right and bottom outside).
int32_t EGraphicsContextHardGDIplus::DeviceClipSet(const ERECT& rect)
{
    HDC dc = GetTopGraphics();
    if (!dc)
        return 0;
    const int level = SaveDC(dc);
    if (level <= 0)
        return 0;
    if (clipStack.Add(StvClipLevel{dc, level}) < 0) {
        RestoreDC(dc, level);
        return 0;
    }
    ERECT device;
    device.PageToDevice(rect);
    return IntersectClipRect(dc, device.left, device.top, device.right, device.bottom);
}

// A restore without a saved clip leaves the clip as it is. A clip saved on a
// device that is no longer the one drawn on is dropped with its level.
void EGraphicsContextHardGDIplus::DeviceClipRestore()
{
    if (clipStack.IsEmpty())
        return;
    const int32_t top = clipStack.GetCount() - 1;
    const StvClipLevel saved = clipStack[top];
    clipStack.RemoveAt(top);
    HDC dc = GetTopGraphics();
    if (!dc || dc != saved.dc)
        return;
    const DeviceDrawingState kept(dc);
    if (RestoreDC(dc, saved.savedLevel))
        kept.ApplyTo(dc);
}

bool EGraphicsContextHardGDIplus::PrepareAndPush(HDC dc, HDC owned, float scale, COLORREF background, COLORREF text,
                                                 bool withOutputDC)
{
    // Text is positioned on its baseline; device units are pixels already.
    ::SetTextAlign(dc, TA_BASELINE);
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, background);
    SetTextColor(dc, text);
    if (!PushState(dc, owned, withOutputDC))
        return false;
    SetDeviceResolution(dc);
    ReleaseResources();
    if (!IsZeroScale(scale)) {
        GlobalGState.SetScale(scale, true, true);
        GlobalGState.SetFontScaling(scale, true);
    }
    return true;
}

bool EGraphicsContextHardGDIplus::SetupDC(HDC dc, HDC owned, float scale)
{
    // Window and screen output take the system's window colours.
    return PrepareAndPush(dc, owned, scale, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT), false);
}

// The colour flag asks printers for colour output; this context draws in
// colour on every device.
bool EGraphicsContextHardGDIplus::SetupDC2(HDC dc, HDC owned, float scale, bool)
{
    return PrepareAndPush(dc, owned, scale, kDeviceBackground, kDeviceText, true);
}

// The memory DCs of double-byte text measuring (attribDC, and outputDC when
// asked) are made here once double-byte text handling reaches the graphics
// output; until then both stay null.
bool EGraphicsContextHardGDIplus::PushState(HDC dc, HDC owned, bool)
{
    const int32_t index = states.AddDefault();
    if (index < 0)
        return false;
    StvGDIPlusState& state = states[index];
    state.graphics = dc;
    state.ownedDC = owned;
    state.attribDC = nullptr;
    state.outputDC = nullptr;
    state.savedFontState = fontState;
    state.savedScale = GlobalGState.uniformScale;
    state.savedFontScaling = GlobalGState.fontScaling;
    state.savedOutputKind = GlobalGState.outputKind;
    return true;
}

HDC EGraphicsContextHardGDIplus::PopState()
{
    if (states.IsEmpty())
        return nullptr;
    const int32_t top = states.GetCount() - 1;
    const StvGDIPlusState state = states[top];
    for (HDC helper : {state.attribDC, state.outputDC}) {
        if (helper) {
            SelectSystemFont(helper);
            DeleteDC(helper);
        }
    }
    fontState = state.savedFontState;
    GlobalGState.SetFontScaling(state.savedFontScaling, false);
    GlobalGState.SetScale(state.savedScale, false, true);
    GlobalGState.SetOutputKind(state.savedOutputKind);
    states.RemoveAt(top);
    return state.ownedDC;
}

HDC EGraphicsContextHardGDIplus::GetTopGraphics() const
{
    if (states.IsEmpty())
        return nullptr;
    return states.GetItems()[states.GetCount() - 1].graphics;
}
