// The GDI context's binding to devices, its pen, colour, clip, paper, icons
// and print jobs. Shapes are in egraphics_context_hard_gdi_shapes.cpp, text
// in egraphics_context_hard_gdi_text.cpp.
#include "velmar/graphics/egraphics_context_hard_gdi.h"

#include <algorithm>

#include "mfc/afxwin.h"
#include "velmar/util/music_window.h"
#include "velmar/layout/view_mode.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/graphics/dldata.h"
#include "velmar/graphics/gdi_texture_painter.h"
#include "velmar/settings/texture_settings.h"
#include "velmar/graphics/gstate.h"
#include "win32/gdiplus_flat.h"
#include "win32/winuser.h"

namespace {

constexpr COLORREF kGdiContextBlack = RGB(0, 0, 0);

// A device rectangle with left <= right and top <= bottom.
RECT GdiOrderedRect(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

}  // namespace

EGraphicsContextHardGDI::EGraphicsContextHardGDI()
{
    // These start at zero so that the pen metrics hold defined values before the first
    // RealizeHardPen fills them.
    penMetrics.width = 0.0f;
    penMetrics.dashLength = 0.0f;
    penMetrics.gap = 0.0f;
}

// The device context lets go of its handle and helpers; saved clip regions
// are deleted.
EGraphicsContextHardGDI::~EGraphicsContextHardGDI()
{
    // What is left here are clips that were set and never restored. DeviceClipRestore removes its
    // entry before deleting the region, so no region is deleted twice.
    for (int32_t i = 0; i < clipRegions.GetCount(); ++i)
        DeleteObject(clipRegions[i].region);
}

// Works from the device inwards: without a device handle the helpers are not touched either, and
// only the base class's release runs.
void EGraphicsContextHardGDI::ReleaseResources()
{
    if (HDC dc = GetDeviceHandle()) {
        // GDI does not reliably delete a font that is still selected into a device context, so a
        // stock font, which needs no deletion, takes its place before the base class releases its
        // resources.
        HGDIOBJ systemFont = GetStockObject(SYSTEM_FONT);
        SelectObject(dc, systemFont);
        for (HDC helper : {GetAttribDC(), GetOutputDC()}) {
            if (helper)
                SelectObject(helper, systemFont);
        }
    }
    EGraphicsContextHard::ReleaseResources();
}

bool EGraphicsContextHardGDI::RealizeHardPen(const EPEN& devicePen)
{
    return penMetrics.Realize(&deviceContext, devicePen, *this);
}

void EGraphicsContextHardGDI::GetPenMetrics(int32_t* roundedWidth, float* dash, float* gap, float* width) const
{
    penMetrics.Get(roundedWidth, dash, gap, width);
}

// ---- Device binding ---------------------------------------------------------

void EGraphicsContextHardGDI::ForgetRealisedFont()
{
    // Only the key is reset; no GDI font is deleted or deselected here. Each binding and release
    // calls this first, so a key made for one device is not carried over to the next.
    fontState.realised = REALISEDFONTKEY{};
}

bool EGraphicsContextHardGDI::AcquireScreenDC(float scale)
{
    ForgetRealisedFont();
    return deviceContext.AcquireScreen(scale);
}

bool EGraphicsContextHardGDI::AttachWindowDC(HDC dc, float scale)
{
    // A null handle is not an error: the context falls back to the screen, and AcquireScreenDC
    // forgets the realised font itself.
    if (!dc)
        return AcquireScreenDC(scale);
    ForgetRealisedFont();
    return deviceContext.AttachWindow(dc, scale);
}

void EGraphicsContextHardGDI::ReleaseScreenDC()
{
    ReleaseScreen();
}

int EGraphicsContextHardGDI::ReleaseScreen()
{
    ForgetRealisedFont();
    return deviceContext.ReleaseScreen();
}

void EGraphicsContextHardGDI::FinishDeviceBinding(float scale)
{
    // Expects the new handle to be in place already, since the resolution is read from it. With no
    // handle the resolution comes from the main window's screen device.
    SetDeviceResolution(GetDeviceHandle());
    GlobalGState.ReleaseContextDC();
    GlobalGState.SetScale(scale, true, true);
    GlobalGState.SetFontScaling(scale, true);
}

bool EGraphicsContextHardGDI::CreateDeviceDC(float scale, bool colourFlag)
{
    ForgetRealisedFont();
    // On failure the global scales and the stored resolution keep their earlier values; only the
    // realised font has been forgotten.
    if (!deviceContext.CreatePrinterDC(colourFlag))
        return false;
    FinishDeviceBinding(scale);
    return true;
}

bool EGraphicsContextHardGDI::AttachDeviceDC(HDC dc, float scale, bool colourFlag)
{
    ForgetRealisedFont();
    if (dc)
        deviceContext.AttachDevice(dc, colourFlag);
    else
        deviceContext.CreatePrinterDC(colourFlag);
    // Runs whether or not a printer context could be made, so the global scales change even when
    // the answer is false.
    FinishDeviceBinding(scale);
    return HasDevice();
}

void EGraphicsContextHardGDI::DetachDeviceDC()
{
    ForgetRealisedFont();
    deviceContext.DetachDevice();
    // Must follow the detach: null asks for the screen's resolution, replacing that of the device
    // just let go.
    SetDeviceResolution(nullptr);
    GlobalGState.ReleaseContextDC();
    // Back to the zoom of the music view, which the graphics state keeps.
    const float viewPercent = GlobalGState.viewScale;
    GlobalGState.SetScale(viewPercent, true, true);
    GlobalGState.SetFontScaling(viewPercent, true);
}

// ---- Print jobs --------------------------------------------------------------

int EGraphicsContextHardGDI::StartDoc(const DOCINFOA* info)
{
    // The GDI order applies to callers: StartDoc, then a StartPage and EndPage pair for each page,
    // then EndDoc. A result of zero or less means failure.
    return StartDocA(GetDeviceHandle(), info);
}

int EGraphicsContextHardGDI::EndDoc()
{
    // The leading scope operator reaches the GDI function, which the member of the same name would
    // otherwise hide.
    return ::EndDoc(GetDeviceHandle());
}

int EGraphicsContextHardGDI::StartPage()
{
    return ::StartPage(GetDeviceHandle());
}

int EGraphicsContextHardGDI::EndPage()
{
    return ::EndPage(GetDeviceHandle());
}

// ---- Colour ------------------------------------------------------------------

void EGraphicsContextHardGDI::GetColor(COLORREF* colour)
{
    if (colour)
        *colour = HasDevice() ? deviceContext.GetTextColor() : kGdiContextBlack;
}

void EGraphicsContextHardGDI::DeviceSetColor(COLORREF colour)
{
    // While only measuring, the device's pen, brush and text colours stay as they are.
    if (GlobalGState.measureOnly || !HasDevice())
        return;
    deviceContext.SetPenColor(colour);
    deviceContext.SetBrushColor(colour);
    // Set on the device lazily, before the next text output.
    deviceContext.SetWantedTextColor(colour);
}

// ---- Clip --------------------------------------------------------------------

void EGraphicsContextHardGDI::ClipSet(const ERECT& rect)
{
    // The clip box already reflects clips set earlier, so nested clips can only shrink. An error
    // or a missing device leaves an empty box.
    RECT box{0, 0, 0, 0};
    if (!HasDevice() || GetClipBox(GetDeviceHandle(), &box) == RGN_ERROR)
        box = RECT{0, 0, 0, 0};
    const GState& gs = GlobalGState;
    // Device y runs down and page y runs up, so y is mirrored about this line. With flip at 800, a
    // box from 0 to 600 becomes heights 800 to 200 before scaling.
    const int32_t flip = gs.yBase + gs.yDisplacement;
    const ERECT shown(gs.DevToVvpuX(box.left - gs.xDisplacement), gs.DevToVvpuY(flip - box.top),
                      gs.DevToVvpuX(box.right - gs.xDisplacement), gs.DevToVvpuY(flip - box.bottom));
    ERECT clip;
    if (!clip.Intersect(shown, rect))
        clip.SetZero();
    // The record holds the narrowed rectangle, not the requested one, because DeviceClipSet does
    // no intersecting of its own. An empty result is recorded too, which keeps sets and restores
    // paired.
    const DLDATA_CLIP_SET record(clip);
    RecordDisplayData(&record);
    DeviceClipSet(clip);
}

int32_t EGraphicsContextHardGDI::DeviceClipSet(const ERECT& rect)
{
    HDC dc = GetDeviceHandle();
    if (!dc)
        return 0;
    // GetClipRgn copies into an existing region and does not create one, so an empty region is
    // made first.
    GdiSavedClip saved{CreateRectRgn(0, 0, 0, 0), 0};
    if (!saved.region)
        return 0;
    // GetClipRgn answers 1 for a clip, 0 for none and -1 for an error; the last two are both saved
    // as no clip.
    saved.hadClip = GetClipRgn(dc, saved.region) == 1 ? 1 : 0;
    if (!saved.hadClip)
        SetRectRgn(saved.region, 0, 0, 0, 0);
    if (clipRegions.Add(saved) < 0) {
        DeleteObject(saved.region);
        return 0;
    }
    const GState& gs = GlobalGState;
    const int32_t flip = gs.yBase + gs.yDisplacement;
    HRGN clip = CreateRectRgn(gs.VvpuToDevX(rect.left) + gs.xDisplacement, flip - gs.VvpuToDevY(rect.top),
                              gs.VvpuToDevX(rect.right) + gs.xDisplacement, flip - gs.VvpuToDevY(rect.bottom));
    // SelectClipRgn replaces the current clip and keeps its own copy of the region, so the handle
    // can be deleted straight after.
    const int32_t kind = SelectClipRgn(dc, clip);
    DeleteObject(clip);
    return kind;
}

void EGraphicsContextHardGDI::DeviceClipRestore()
{
    if (clipRegions.IsEmpty())
        return;
    // The clips form a stack: the last one saved is the first given back. The entry is removed
    // even without a device, so the depth still matches the calls.
    const int32_t top = clipRegions.GetCount() - 1;
    const GdiSavedClip saved = clipRegions[top];
    clipRegions.RemoveAt(top);
    // A null region removes clipping altogether, which differs from selecting an empty region,
    // where nothing would show.
    if (HDC dc = GetDeviceHandle())
        SelectClipRgn(dc, saved.hadClip ? saved.region : nullptr);
    DeleteObject(saved.region);
}

// ---- Paper and icons -------------------------------------------------------------

bool EGraphicsContextHardGDI::DevicePaper(const RECT& area, const ERECT& page)
{
    HDC dc = GetDeviceHandle();
    if (!dc)
        return true;
    RECT pageBox{};
    GlobalGState.PageRectToDev(RECT{page.left, page.top, page.right, page.bottom}, pageBox);
    // The flip of the y axis can exchange top and bottom, and the intersections and tile loops
    // below need ordered edges.
    pageBox = GdiOrderedRect(pageBox);
    RECT client{0, 0, 0, 0};
    if (HWND view = GetMusicWindowItem(kMusicViewItem))
        GetClientRect(view, &client);

    // In page view the paper is just the visible part of the page; otherwise it covers the window
    // and the page together. Across, a client of 0 to 800 and a page of 100 to 900 give 100 to 800
    // in page view, else 0 to 900.
    const bool pageView = GetCurrentViewMode() == kPageViewMode;
    RECT paper{};
    RECT drawn{};
    if (pageView) {
        IntersectRects(&paper, &client, &pageBox);
        drawn = paper;
    } else {
        UnionRects(&paper, &client, &pageBox);
        IntersectRects(&drawn, &client, &area);
    }
    HRGN paperRegion = CreateRectRgnIndirect(&paper);
    HRGN drawnRegion = CreateRectRgnIndirect(&drawn);

    const TextureSettings& look = GetPaperSettings();
    UINT cx = 0;
    UINT cy = 0;
    if (look.textureOn && look.texture) {
        GdipGetImageWidth(look.texture, &cx);
        GdipGetImageHeight(look.texture, &cy);
    }
    // A missing texture or one without size falls back to the plain colour. This also protects the
    // tile loops, which would never end with a step of 0.
    if (cx == 0 || cy == 0) {
        HBRUSH brush = CreateSolidBrush(look.colour);
        FillRgn(dc, paperRegion, brush);
        DeleteObject(brush);
    } else {
        HRGN kept = CreateRectRgn(0, 0, 0, 0);
        const bool hadClip = kept && GetClipRgn(dc, kept) == 1;
        // Selecting a region replaces the clip, so the existing one is first combined with the
        // paper; otherwise the texture would spill outside it.
        if (hadClip)
            CombineRgn(drawnRegion, kept, paperRegion, RGN_AND);
        SelectClipRgn(dc, drawnRegion);
        GdiTexturePainter painter(dc, look.texture);
        if (look.tiled) {
            const int32_t x0 = GdiTileOrigin(pageBox.left, paper.left, int32_t(cx), pageView);
            const int32_t y0 = GdiTileOrigin(pageBox.top, paper.top, int32_t(cy), pageView);
            // Tiles keep their full size and the clip trims those at the edges. With x0 at 10, a
            // width of 64 and a right edge of 200, columns start at 10, 74 and 138.
            for (int32_t x = x0; x < paper.right; x += int32_t(cx)) {
                for (int32_t y = y0; y < paper.bottom; y += int32_t(cy))
                    painter.Paint(x, y, int32_t(cx), int32_t(cy));
            }
        } else {
            // The whole page box is passed, not just the visible paper, so the image keeps its
            // place and proportions on the page while the clip cuts it.
            painter.Paint(pageBox.left, pageBox.top, pageBox.right - pageBox.left, pageBox.bottom - pageBox.top);
        }
        // The caller's clip comes back before its copy is deleted; if there was none, null lifts
        // the clip set for the texture.
        SelectClipRgn(dc, hadClip ? kept : nullptr);
        if (kept)
            DeleteObject(kept);
    }
    DeleteObject(paperRegion);
    DeleteObject(drawnRegion);
    return true;
}

bool EGraphicsContextHardGDI::DeviceIcon(int32_t x, int32_t y, int32_t iconId)
{
    // Integer resource ids travel in the low 16 bits of the name pointer, so the id is cut to that
    // range first: 65537 would load icon 1.
    HICON icon = LoadIconA(AfxGetInstanceHandle(), reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(uint16_t(iconId))));
    if (!icon)
        return false;
    if (HDC dc = GetDeviceHandle()) {
        // GDI places an icon by its top-left corner, so its height is subtracted. With a page
        // origin at 600, a device height of 100 and a 32 pixel icon, the top lands at 468 and the
        // bottom at 500.
        const GState& gs = GlobalGState;
        // The page point is the icon's bottom-left corner.
        ::DrawIcon(dc, gs.VvpuToDevX(x) + gs.xDisplacement,
                   gs.yBase + gs.yDisplacement - gs.VvpuToDevY(y) - GetSystemMetrics(SM_CYICON), icon);
    }
    DestroyIcon(icon);
    return true;
}
