#include "velmar/graphics/egraphics_context_hard_gdiplus.h"

#include <algorithm>
#include <cmath>

#include "velmar/graphics/platform_text.h"
#include "velmar/util/app_globals.h"
#include "velmar/graphics/current_printer.h"
#include "velmar/util/music_window.h"
#include "velmar/settings/texture_settings.h"
#include "velmar/layout/view_mode.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/erect.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

EGraphicsContextHardGDIplus ScreenGraphicsContext;

namespace {

// Printer and memory devices always get white and black.
constexpr COLORREF kGdiplusDeviceBackground = 0xFFFFFF;
constexpr COLORREF kGdiplusDeviceText = 0x000000;
// The message shown when a memory device context for text cannot be made.
constexpr int kNoMemoryDcMessageId = IDS_NO_MEMORY_DC_MESSAGE;

// The window whose device context screen output acquires: the music view of
// the current music window, else the main window (null, the whole screen,
// before there is one).
HWND GdiplusScreenOutputWindow()
{
    if (HWND view = GetMusicWindowItem(kMusicViewItem))
        return view;
    return MainWindowHandle;
}

bool GdiplusIsZeroScale(float scale)
{
    return std::fabs(scale) < kGraphicsFloatTolerance;
}

void GdiplusSelectSystemFont(HDC dc)
{
    if (dc)
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
}

// A memory device context for measuring text, in the attached device's
// mapping; a message tells the user when it cannot be made.
HDC GdiplusMakeTextDC(HDC dc)
{
    HDC made = CreateCompatibleDC(dc);
    if (!made) {
        StvMessageBox(MainWindowHandle, 0, kNoMemoryDcMessageId);
        return nullptr;
    }
    SetMapMode(made, MM_TEXT);
    return made;
}

// The pen of the graphics state's current context, as curve records keep it.
EPEN GdiplusPenInForce()
{
    EPEN current;
    current.SaveCurrent();
    return current;
}

// The box of a curve's four control points holds the curve.
void GdiplusGrowByControlPoints(const DPOINT points[4])
{
    const double corners[8] = {points[0].x, points[0].y, points[1].x, points[1].y,
                               points[2].x, points[2].y, points[3].x, points[3].y};
    GrowDrawBoundsByPoints(corners);
}

}  // namespace

Gdiplus::ARGB OpaqueArgbOf(COLORREF colour)
{
    const uint32_t red = colour & 0xFF;
    const uint32_t green = (colour >> 8) & 0xFF;
    const uint32_t blue = (colour >> 16) & 0xFF;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

int32_t ScreenPixelsPerInch()
{
    return ScreenGraphicsContext.deviceResolutionY;
}

int32_t OutputPixelsPerInch()
{
    if (const auto* hard = dynamic_cast<const EGraphicsContextHard*>(GlobalGState.GetCurrentContext()))
        if (hard->deviceResolutionY > 0)
            return hard->deviceResolutionY;
    return ScreenPixelsPerInch();
}

EGraphicsContextHardGDIplus::~EGraphicsContextHardGDIplus()
{
    for (int32_t i = 0; i < clipStack.GetCount(); ++i)
        GdipDeleteRegion(clipStack[i]);
    clipStack.SetCount(0);
}

// ---- Attaching and detaching ---------------------------------------------

void EGraphicsContextHardGDIplus::ReleaseResources()
{
    if (!states.IsEmpty()) {
        // No realised font stays selected in a device the context lets go of.
        const StvGDIPlusState& top = states[states.GetCount() - 1];
        {
            StvLentGraphicsDC lent(top.graphics);
            GdiplusSelectSystemFont(lent.get());
        }
        GdiplusSelectSystemFont(top.attribDC);
        GdiplusSelectSystemFont(top.outputDC);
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
    const HWND window = GdiplusScreenOutputWindow();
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
    if (owned && !MainWindowHandle) {
        // Without a main window the resolution comes back as a fresh screen
        // device answers it; the screen or window device let go of here
        // answers for the same screen, so it is asked before it goes. Only a
        // device the release took is known to have been one of those.
        const int32_t keptX = deviceResolutionX;
        const int32_t keptY = deviceResolutionY;
        SetDeviceResolution(owned);
        if (ReleaseDC(GdiplusScreenOutputWindow(), owned) == 1)
            return;
        deviceResolutionX = keptX;
        deviceResolutionY = keptY;
        SetDeviceResolution(nullptr);
        return;
    }
    if (owned)
        ReleaseDC(GdiplusScreenOutputWindow(), owned);
    SetDeviceResolution(nullptr);
}

bool EGraphicsContextHardGDIplus::AttachDeviceDC(HDC dc, float scale, bool colourFlag)
{
    if (!dc)
        return CreateDeviceDC(scale, colourFlag);
    return SetupDC2(dc, nullptr, scale, colourFlag);
}

bool EGraphicsContextHardGDIplus::CreateDeviceDC(float scale, bool colourFlag)
{
    HDC dc = CreatePrinterDC();
    if (!dc)
        return false;
    if (!SetupDC2(dc, dc, scale, colourFlag)) {
        DeleteDC(dc);
        return false;
    }
    return true;
}

void EGraphicsContextHardGDIplus::DetachDeviceDC()
{
    HDC owned = PopState();
    if (owned)
        DeleteDC(owned);
    SetDeviceResolution(nullptr);
    // Releasing the device's fonts would also drop the font state the pop
    // gave back: the output around the printer job goes on in its font,
    // realised again into its device when next used.
    const CONTEXTFONTSTATE restored = fontState;
    ReleaseResources();
    fontState = restored;
    fontState.realised = REALISEDFONTKEY{};
    // Back to the zoom of the music view, which the graphics state keeps as
    // its view scale.
    const float viewPercent = GlobalGState.viewScale;
    GlobalGState.SetScale(viewPercent, true, true);
    GlobalGState.SetFontScaling(viewPercent, true);
}

HDC EGraphicsContextHardGDIplus::GetDeviceHandle()
{
    GpGraphics* graphics = GetTopGraphics();
    HDC dc = nullptr;
    if (!graphics || GdipGetDC(graphics, &dc) != Gdiplus::Ok)
        return nullptr;
    return dc;
}

void EGraphicsContextHardGDIplus::ReleaseDeviceHandle(HDC dc)
{
    GpGraphics* graphics = GetTopGraphics();
    if (graphics && dc)
        GdipReleaseDC(graphics, dc);
}

bool EGraphicsContextHardGDIplus::PrepareAndPush(HDC dc, HDC owned, float scale, COLORREF background, COLORREF text,
                                                 bool withOutputDC)
{
    // Text is positioned on its baseline; device units are pixels already.
    ::SetTextAlign(dc, TA_BASELINE);
    SetMapMode(dc, MM_TEXT);
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, background);
    SetTextColor(dc, text);
    if (!PushState(dc, owned, withOutputDC))
        return false;
    SetDeviceResolution(dc);
    ReleaseResources();
    if (!GdiplusIsZeroScale(scale)) {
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
    return PrepareAndPush(dc, owned, scale, kGdiplusDeviceBackground, kGdiplusDeviceText, true);
}

bool EGraphicsContextHardGDIplus::PushState(HDC dc, HDC owned, bool withOutputDC)
{
    const int32_t index = states.AddDefault();
    if (index < 0)
        return false;
    StvGDIPlusState& state = states[index];
    state.savedFontState = fontState;
    state.savedFontScaling = GlobalGState.fontScaling;
    state.savedScale = GlobalGState.uniformScale;
    state.savedOutputKind = GlobalGState.outputKind;
    // A graphics object that cannot be made leaves the state without one:
    // the device then draws nothing, silently.
    GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(dc, &graphics) == Gdiplus::Ok)
        GdipSetPageUnit(graphics, Gdiplus::UnitPixel);
    else
        graphics = nullptr;
    state.graphics = graphics;
    state.ownedDC = owned;
    state.attribDC = nullptr;
    state.outputDC = nullptr;
    if (IsDBCSEnabled()) {
        HDC attrib = GdiplusMakeTextDC(dc);
        HDC output = withOutputDC ? GdiplusMakeTextDC(dc) : nullptr;
        // The list may have moved while the message was up.
        StvGDIPlusState& pushed = states[index];
        pushed.attribDC = attrib;
        pushed.outputDC = output;
    }
    return true;
}

HDC EGraphicsContextHardGDIplus::PopState()
{
    if (states.IsEmpty())
        return nullptr;
    const int32_t top = states.GetCount() - 1;
    StvGDIPlusState& state = states[top];
    if (state.graphics)
        GdipDeleteGraphics(state.graphics);
    state.graphics = nullptr;
    for (HDC helper : {state.attribDC, state.outputDC}) {
        if (helper) {
            GdiplusSelectSystemFont(helper);
            DeleteDC(helper);
        }
    }
    fontState = state.savedFontState;
    const float fontScaling = state.savedFontScaling;
    const float scale = state.savedScale;
    const uint16_t kind = state.savedOutputKind;
    HDC owned = state.ownedDC;
    states.RemoveAt(top);
    GlobalGState.SetFontScaling(fontScaling, false);
    GlobalGState.SetScale(scale, false, true);
    GlobalGState.SetOutputKind(kind);
    return owned;
}

GpGraphics* EGraphicsContextHardGDIplus::GetTopGraphics() const
{
    if (states.IsEmpty())
        return nullptr;
    return states.GetItems()[states.GetCount() - 1].graphics;
}

HDC EGraphicsContextHardGDIplus::GetAttribDC()
{
    return states.IsEmpty() ? nullptr : states[states.GetCount() - 1].attribDC;
}

HDC EGraphicsContextHardGDIplus::GetOutputDC()
{
    return states.IsEmpty() ? nullptr : states[states.GetCount() - 1].outputDC;
}

// ---- Print jobs ------------------------------------------------------------

int EGraphicsContextHardGDIplus::StartDoc(const DOCINFOA* info)
{
    StvLentGraphicsDC lent(GetTopGraphics());
    return lent.get() ? StartDocA(lent.get(), info) : 0;
}

int EGraphicsContextHardGDIplus::EndDoc()
{
    StvLentGraphicsDC lent(GetTopGraphics());
    return lent.get() ? ::EndDoc(lent.get()) : 0;
}

int EGraphicsContextHardGDIplus::StartPage()
{
    StvLentGraphicsDC lent(GetTopGraphics());
    return lent.get() ? ::StartPage(lent.get()) : 0;
}

int EGraphicsContextHardGDIplus::EndPage()
{
    StvLentGraphicsDC lent(GetTopGraphics());
    return lent.get() ? ::EndPage(lent.get()) : 0;
}

// ---- Curves, colour ----------------------------------------------------------

void EGraphicsContextHardGDIplus::DoCurveTo(const FBezier& curve)
{
    const DLDATA_CURVETO record(curve.points, GdiplusPenInForce());
    RecordDisplayData(&record);
    DeviceCurveTo(curve.points);
    GdiplusGrowByControlPoints(curve.points);
}

void EGraphicsContextHardGDIplus::DoBezier(const FBezier& curve)
{
    const DLDATA_BEZIER record(curve.points, GdiplusPenInForce());
    RecordDisplayData(&record);
    if (!GlobalGState.measureOnly)
        DeviceBezier(curve.points);
    GdiplusGrowByControlPoints(curve.points);
}

void EGraphicsContextHardGDIplus::GetColor(COLORREF* colour)
{
    GetDrawColor(colour);
}

void EGraphicsContextHardGDIplus::DeviceSetColor(COLORREF colour)
{
    StoreDrawColor(colour);
}

// ---- Clipping ----------------------------------------------------------------
// The clip lives in the graphics object; the platform narrows the device
// context it lends out to that clip at every lend, so GDI text is clipped
// like the shapes without a copy of the clip kept in the device context.

void EGraphicsContextHardGDIplus::ClipSet(const ERECT& rect)
{
    const DLDATA_CLIP_SET record(rect);
    RecordDisplayData(&record);
    DeviceClipSet(rect);
}

bool EGraphicsContextHardGDIplus::SaveClip(GpGraphics* graphics)
{
    GpRegion* current = nullptr;
    if (GdipCreateRegion(&current) != Gdiplus::Ok)
        return false;
    GpRegion* copy = nullptr;
    const bool read = GdipGetClip(graphics, current) == Gdiplus::Ok && GdipCloneRegion(current, &copy) == Gdiplus::Ok;
    GdipDeleteRegion(current);
    if (!read)
        return false;
    if (clipStack.Add(copy) < 0) {
        GdipDeleteRegion(copy);
        return false;
    }
    return true;
}

int32_t EGraphicsContextHardGDIplus::DeviceClipSet(const ERECT& rect)
{
    GpGraphics* graphics = GetTopGraphics();
    if (!graphics || !SaveClip(graphics))
        return 0;
    const GState& gs = GlobalGState;
    const double left = gs.xDisplacement + gs.VvpuToDevXd(rect.left);
    const double right = gs.xDisplacement + gs.VvpuToDevXd(rect.right);
    const double top = gs.yDisplacement + gs.yBase - gs.VvpuToDevYd(rect.top);
    const double bottom = gs.yDisplacement + gs.yBase - gs.VvpuToDevYd(rect.bottom);
    GdipSetClipRect(graphics, Gdiplus::REAL(std::min(left, right)), Gdiplus::REAL(std::min(top, bottom)),
                    Gdiplus::REAL(std::fabs(right - left)), Gdiplus::REAL(std::fabs(bottom - top)),
                    Gdiplus::CombineModeIntersect);
    BOOL empty = FALSE;
    GdipIsClipEmpty(graphics, &empty);
    return empty ? NULLREGION : SIMPLEREGION;
}

int32_t EGraphicsContextHardGDIplus::SelectClipRegion(HRGN* region)
{
    GpGraphics* graphics = GetTopGraphics();
    if (!graphics || !region || !*region || !SaveClip(graphics))
        return 0;
    GpRegion* given = nullptr;
    if (GdipCreateRegionHrgn(*region, &given) == Gdiplus::Ok) {
        GdipSetClipRegion(graphics, given, Gdiplus::CombineModeIntersect);
        GdipDeleteRegion(given);
    }
    BOOL empty = FALSE;
    GdipIsClipEmpty(graphics, &empty);
    return empty ? NULLREGION : SIMPLEREGION;
}

// A restore without a saved clip leaves the clip as it is.
void EGraphicsContextHardGDIplus::DeviceClipRestore()
{
    GpGraphics* graphics = GetTopGraphics();
    if (!graphics || clipStack.IsEmpty())
        return;
    const int32_t top = clipStack.GetCount() - 1;
    GpRegion* saved = clipStack[top];
    clipStack.RemoveAt(top);
    GdipSetClipRegion(graphics, saved, Gdiplus::CombineModeReplace);
    GdipDeleteRegion(saved);
}

// ---- Images, icons, paper ------------------------------------------------------

void EGraphicsContextHardGDIplus::DrawImage(GpImage* image, int32_t x, int32_t y, int32_t width, int32_t height)
{
    GpGraphics* graphics = GetTopGraphics();
    if (!graphics || !image)
        return;
    const GState& gs = GlobalGState;
    const int32_t left = gs.VvpuToDevX(x) + gs.xDisplacement;
    const int32_t bottom = gs.yBase + gs.yDisplacement - gs.VvpuToDevY(y);
    const int32_t top = bottom - gs.VvpuToDevY(height);
    const int32_t right = left + gs.VvpuToDevX(width);
    const Gdiplus::PointF corners[3] = {{Gdiplus::REAL(left), Gdiplus::REAL(top)},
                                        {Gdiplus::REAL(right), Gdiplus::REAL(top)},
                                        {Gdiplus::REAL(left), Gdiplus::REAL(bottom)}};
    GdipDrawImagePoints(graphics, image, corners, 3);
}

bool EGraphicsContextHardGDIplus::DeviceIcon(int32_t x, int32_t y, int32_t iconId)
{
    HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(iconId));
    if (!icon)
        return false;
    if (GpGraphics* graphics = GetTopGraphics()) {
        GpBitmap* bitmap = nullptr;
        if (GdipCreateBitmapFromHICON(icon, &bitmap) == Gdiplus::Ok) {
            UINT height = 0;
            GdipGetImageHeight(bitmap, &height);
            const GState& gs = GlobalGState;
            const int32_t left = gs.VvpuToDevX(x) + gs.xDisplacement;
            const int32_t bottom = gs.yBase + gs.yDisplacement - gs.VvpuToDevY(y);
            GdipDrawImageI(graphics, bitmap, left, bottom - int32_t(height));
            GdipDisposeImage(bitmap);
        }
    }
    DestroyIcon(icon);
    return true;
}

bool EGraphicsContextHardGDIplus::DevicePaper(const RECT& area, const ERECT& page)
{
    GpGraphics* graphics = GetTopGraphics();
    if (!graphics)
        return false;
    RECT pageRect{page.left, page.top, page.right, page.bottom};
    RECT device{};
    GlobalGState.PageRectToDev(pageRect, device);
    device = RECT{std::min(device.left, device.right), std::min(device.top, device.bottom),
                  std::max(device.left, device.right), std::max(device.top, device.bottom)};
    RECT client{0, 0, 0, 0};
    if (HWND view = GetMusicWindowItem(kMusicViewItem))
        GetClientRect(view, &client);

    RECT solid{};
    RECT textured{};
    if (GetCurrentViewMode() == kPageViewMode) {
        IntersectRects(&solid, &client, &device);
        textured = solid;
    } else {
        UnionRects(&solid, &client, &device);
        IntersectRects(&textured, &client, &area);
    }

    const TextureSettings& paper = GetPaperSettings();
    if (paper.textureOn && paper.texture) {
        UINT bitmapWidth = 0;
        UINT bitmapHeight = 0;
        GdipGetImageWidth(paper.texture, &bitmapWidth);
        GdipGetImageHeight(paper.texture, &bitmapHeight);
        GpTexture* brush = nullptr;
        if (bitmapWidth > 0 && bitmapHeight > 0 &&
            GdipCreateTexture2I(paper.texture, Gdiplus::WrapModeTile, 0, 0, INT(bitmapWidth), INT(bitmapHeight),
                                &brush) == Gdiplus::Ok) {
            // The texture is anchored at the page origin of the device; one
            // copy is stretched over the page unless it is tiled at its size.
            GdipTranslateTextureTransform(brush, Gdiplus::REAL(GlobalGState.xDisplacement),
                                          Gdiplus::REAL(GlobalGState.yDisplacement), Gdiplus::MatrixOrderPrepend);
            if (!paper.tiled) {
                GdipScaleTextureTransform(brush, Gdiplus::REAL(device.right - device.left) / Gdiplus::REAL(bitmapWidth),
                                          Gdiplus::REAL(device.bottom - device.top) / Gdiplus::REAL(bitmapHeight),
                                          Gdiplus::MatrixOrderPrepend);
            }
            GdipFillRectangleI(graphics, brush, textured.left, textured.top, textured.right - textured.left,
                               textured.bottom - textured.top);
            GdipDeleteBrush(brush);
        }
        return true;
    }
    GpSolidFill* brush = nullptr;
    if (GdipCreateSolidFill(OpaqueArgbOf(paper.colour), &brush) == Gdiplus::Ok) {
        GdipFillRectangleI(graphics, brush, solid.left, solid.top, solid.right - solid.left, solid.bottom - solid.top);
        GdipDeleteBrush(brush);
    }
    return true;
}
