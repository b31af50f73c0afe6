// Device contexts: memory device contexts, selection of objects, saved
// states, device capabilities, text attributes and the surface a device
// context draws into.
#include "win32/gdi_batch.h"
#include "win32/gdi_internal.h"
#include "win32/replacing_file.h"

#include <cairo.h>

#include <algorithm>
#include <utility>

namespace stvgdi {

namespace {

// Looks up the slot of a state that belongs to a kind of object. Device contexts, regions and
// icons have no slot and answer null; SelectObject deals with those kinds before it gets here. No
// count is taken on the handle that comes back.
HGDIOBJ Held(const DcState& state, Kind kind)
{
    switch (kind) {
    case Kind::Font:
        return state.font;
    case Kind::Pen:
        return state.pen;
    case Kind::Brush:
        return state.brush;
    case Kind::Bitmap:
        return state.bitmap;
    case Kind::Dc:
    case Kind::Region:
    case Kind::Icon:
        break;
    }
    return nullptr;
}

// Only overwrites the slot; the selection counts are not touched. Whoever calls this has to pair
// it with Retain on the new object and Release on the old one, as SelectObject and Reselect do.
void Hold(DcState& state, Kind kind, HGDIOBJ object)
{
    switch (kind) {
    case Kind::Font:
        state.font = static_cast<HFONT>(object);
        break;
    case Kind::Pen:
        state.pen = static_cast<HPEN>(object);
        break;
    case Kind::Brush:
        state.brush = static_cast<HBRUSH>(object);
        break;
    case Kind::Bitmap:
        state.bitmap = static_cast<HBITMAP>(object);
        break;
    case Kind::Dc:
    case Kind::Region:
    case Kind::Icon:
        break;
    }
}

// These are the same objects NewDc selects at the start, so a context whose saved object is gone
// falls back to its initial one. The two lists have to stay in step.
HGDIOBJ DefaultOf(Kind kind)
{
    switch (kind) {
    case Kind::Font:
        return StockObject(SYSTEM_FONT);
    case Kind::Pen:
        return StockObject(BLACK_PEN);
    case Kind::Brush:
        return StockObject(WHITE_BRUSH);
    case Kind::Bitmap:
        return DefaultBitmap();
    case Kind::Dc:
    case Kind::Region:
    case Kind::Icon:
        break;
    }
    return nullptr;
}

// A bitmap goes into one memory device context at a time; the stock bitmap
// into any number.
bool BitmapFree(HGDIOBJ bitmap, const DcState& state)
{
    // The last test lets a context keep the bitmap it already holds: its own selection makes the
    // count nonzero, which would otherwise look like use by another context.
    Object* object = Find(bitmap);
    return object && (object->stock || object->selected == 0 || state.bitmap == bitmap);
}

// Puts back a saved state: attributes as saved, objects as saved while they
// still exist, the defaults for those deleted since.
void Reselect(DcObject& dc, const DcState& wanted)
{
    // Works on a copy, because dc.state must go on describing the current selection until the loop
    // has compared and released it. It replaces the state in one go at the end.
    DcState next = wanted;
    for (Kind kind : {Kind::Font, Kind::Pen, Kind::Brush, Kind::Bitmap}) {
        HGDIOBJ have = Held(dc.state, kind);
        // Only memory contexts have a bitmap selected, so for the others the slot is left as it
        // was saved.
        if (kind == Kind::Bitmap && dc.dcKind != DcKind::Memory)
            continue;
        HGDIOBJ want = Held(next, kind);
        Object* object = Find(want);
        // A saved state holds bare handles without counts, so the object may have been deleted
        // since, the handle may now belong to another kind, or the bitmap may have moved into
        // another memory context. Each of these cases ends in the default object.
        bool usable = object && object->kind == kind &&
                      (kind != Kind::Bitmap || BitmapFree(want, dc.state));
        if (!usable)
            want = DefaultOf(kind);
        Hold(next, kind, want);
        // Counts change only when the object does. If the saved pen is the current pen, its one
        // selection carries over unchanged.
        if (want != have) {
            Retain(want);
            Release(have);
        }
    }
    dc.state = next;
}

// The Set... and Get... pairs of one text attribute of a device context:
// Set answers the value it replaced, both answer `failed` for a bad handle.
template <class T>
T SetAttribute(HDC handle, T DcState::*field, T value, T failed)
{
    // The lock spans both the handle lookup and the exchange, so no other thread can delete the
    // context or change the field between reading the old value and storing the new one.
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    return dc ? std::exchange(dc->state.*field, value) : failed;
}

// Reads the field through a member pointer, so one body serves the whole family of getters below.
// The `failed` value has to be one that the attribute cannot normally take.
template <class T>
T GetAttribute(HDC handle, T DcState::*field, T failed)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    return dc ? dc->state.*field : failed;
}

}  // namespace

// Gives back the reference taken in NewDc or, for a screen context, the one SurfaceOf took later.
// Memory contexts draw into their bitmap's surface and normally have no target here.
DcObject::~DcObject()
{
    if (target)
        cairo_surface_destroy(target);
}

// Null for a stale handle or for one of another kind. The pointer is into shared state, so callers
// take Lock() first and do not keep it after letting go.
DcObject* FindDc(HDC dc)
{
    return FindAs<DcObject>(dc, Kind::Dc);
}

// Builds the context with default objects and enters it in the handle table. The context takes its
// own reference to `target`, so the caller keeps and still has to drop the one it came with.
HDC NewDc(DcKind kind, HWND window, cairo_surface_t* target)
{
    auto dc = std::make_unique<DcObject>();
    dc->dcKind = kind;
    dc->window = window;
    if (target)
        dc->target = cairo_surface_reference(target);
    DcState& state = dc->state;
    state.font = static_cast<HFONT>(StockObject(SYSTEM_FONT));
    state.pen = static_cast<HPEN>(StockObject(BLACK_PEN));
    state.brush = static_cast<HBRUSH>(StockObject(WHITE_BRUSH));
    state.bitmap = kind == DcKind::Memory ? DefaultBitmap() : nullptr;
    // The handles are copied out because `dc` is moved from in the next step. Counting waits until
    // the insert has succeeded, so a failed one leaves no object marked as selected by a context
    // that does not exist.
    DcState held = state;
    HDC handle = static_cast<HDC>(Insert(std::move(dc)));
    if (handle) {
        Retain(held.font);
        Retain(held.pen);
        Retain(held.brush);
        Retain(held.bitmap);
    }
    return handle;
}

// The selected objects are released first, since their handles are read from the context that
// Erase then removes. An unknown handle is ignored.
void DestroyDc(HDC handle)
{
    DcObject* dc = FindDc(handle);
    if (!dc)
        return;
    Release(dc->state.font);
    Release(dc->state.pen);
    Release(dc->state.brush);
    Release(dc->state.bitmap);
    Erase(handle);
}

// Finds the surface to draw into, without adding a reference for the caller. Null is a normal
// answer that callers must test for: a screen that could not be made, a context without a target,
// or a memory context whose bitmap is no longer found.
cairo_surface_t* SurfaceOf(const DcObject& dc)
{
    // The screen's surface is attached on first use and then kept. If it is not available yet,
    // target stays null and the next call tries again.
    if (dc.dcKind == DcKind::Screen && !dc.target) {
        if (cairo_surface_t* screen = ScreenSurface())
            dc.target = cairo_surface_reference(screen);
    }
    if (dc.dcKind != DcKind::Memory)
        return dc.target;
    // Looked up afresh on each call, so selecting another bitmap redirects drawing at once.
    BitmapObject* bitmap = FindAs<BitmapObject>(dc.state.bitmap, Kind::Bitmap);
    return bitmap ? bitmap->surface : nullptr;
}

// The area drawing can reach, in device pixels with right and bottom exclusive: the whole device,
// cut down to the box of the clip. A clip of several rectangles needs their list as well, because
// this box also covers the gaps between them.
RECT DrawableBounds(const DcObject& dc)
{
    RECT bounds{0, 0, 0, 0};
    if (dc.dcKind == DcKind::Screen) {
        // Known without making the screen's surface.
        bounds.right = kScreenWidth;
        bounds.bottom = kScreenHeight;
    } else if (dc.dcKind == DcKind::Printer) {
        // The sheet, also between pages: a job's device context keeps the
        // clip its user set up before the first page.
        bounds.right = dc.deviceWidth;
        bounds.bottom = dc.deviceHeight;
    } else if (cairo_surface_t* surface = SurfaceOf(dc)) {
        bounds.right = cairo_image_surface_get_width(surface);
        bounds.bottom = cairo_image_surface_get_height(surface);
    }
    if (dc.state.clipped) {
        bounds.left = std::max(bounds.left, dc.state.clip.left);
        bounds.top = std::max(bounds.top, dc.state.clip.top);
        bounds.right = std::min(bounds.right, dc.state.clip.right);
        bounds.bottom = std::min(bounds.bottom, dc.state.clip.bottom);
    }
    // A clip beside the surface would give an inverted rectangle. With a surface 100 wide and a
    // clip from 150 to 200, left is 150 and right is 100; right is raised to 150, so the width is
    // 0 and not -50.
    if (bounds.right < bounds.left)
        bounds.right = bounds.left;
    if (bounds.bottom < bounds.top)
        bounds.bottom = bounds.top;
    return bounds;
}

// Opens a Cairo context set up for logical coordinates. When there is no surface or Cairo reports
// an error the canvas stays empty, so callers test it before drawing.
Canvas::Canvas(const DcObject& dc, bool batching)
{
    cairo_surface_t* surface = SurfaceOf(dc);
    if (!surface)
        return;
    // Drawing that still waits in a batch must reach the surface before anything new, or it would
    // land on top. Callers that pass `batching` add to the batch themselves and so must not flush
    // it here.
    if (!batching)
        FlushBatch(surface);
    cr_ = cairo_create(surface);
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr_);
        cr_ = nullptr;
        return;
    }
    // Device units first (a printer page has its own), then the clip region
    // in device pixels, then logical coordinates for the caller.
    if (dc.scale != 1.0)
        cairo_scale(cr_, dc.scale, dc.scale);
    // The rectangles are added to one path and clipped together, which gives their union; a
    // cairo_clip for each would give their intersection. An empty list still clips, to a rectangle
    // of no size, so nothing shows.
    if (dc.state.clipped) {
        for (const RECT& r : dc.state.clipRects)
            cairo_rectangle(cr_, r.left, r.top, double(r.right) - r.left, double(r.bottom) - r.top);
        if (dc.state.clipRects.empty())
            cairo_rectangle(cr_, 0, 0, 0, 0);
        cairo_clip(cr_);
    }
    // Comes last so that the origin does not shift the clip. With scale 2 and origin (10, 5),
    // logical (1, 1) becomes (11, 6) and then (22, 12) on the surface.
    cairo_translate(cr_, dc.state.viewportOrg.x, dc.state.viewportOrg.y);
}

Canvas::~Canvas()
{
    if (cr_) {
        // The target has to be asked for while the context still exists. Flushing afterwards makes
        // the finished drawing visible to code that reads the pixels directly.
        cairo_surface_t* surface = cairo_get_target(cr_);
        cairo_destroy(cr_);
        cairo_surface_flush(surface);
    }
}

// Narrows the clip further; Cairo only ever intersects, so this cannot widen what the constructor
// set. An inverted rectangle counts as empty, where Cairo would take a negative width as an area
// to the left.
void Canvas::ClipTo(const RECT& rect)
{
    if (!cr_)
        return;
    double width = std::max<double>(0, double(rect.right) - rect.left);
    double height = std::max<double>(0, double(rect.bottom) - rect.top);
    cairo_rectangle(cr_, rect.left, rect.top, width, height);
    cairo_clip(cr_);
}

// A COLORREF has red in its lowest byte, then green, then blue. 0x000080FF gives red 255/255 =
// 1.0, green 128/255 = 0.502 and blue 0. The high byte is ignored and the source is opaque.
void SetSourceColor(cairo_t* cr, COLORREF color)
{
    cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                         ((color >> 16) & 0xFF) / 255.0);
}

namespace {

// Cairo hands over the PNG in pieces, so each call appends to the string behind `closure`.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Encodes into memory first, so that a failed encoding returns before the file at the path is
// touched.
bool WritePngFile(cairo_surface_t* surface, const std::string& posixPath)
{
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        return false;
    return ReplaceFileWith(posixPath, bytes.data(), bytes.size());
}

int DeviceCapsOf(const DeviceTraits& device, int index)
{
    switch (index) {
    case DRIVERVERSION:
        return 0x0400;
    case TECHNOLOGY:
        return device.technology;
    // Pixels to millimetres, rounded to nearest in whole numbers: an inch is 25.4 mm, so both
    // sides are scaled by 10, and dpi * 5 is half the divisor. For 1024 pixels at 96 dpi this is
    // (260096 + 480) / 960 = 271, where the exact value is 270.93.
    case HORZSIZE:
        return (device.width * 254 + device.dpi * 5) / (device.dpi * 10);
    case VERTSIZE:
        return (device.height * 254 + device.dpi * 5) / (device.dpi * 10);
    case HORZRES:
        return device.width;
    case VERTRES:
        return device.height;
    // Only paged devices have a physical sheet; the others answer 0.
    case PHYSICALWIDTH:
        return device.page ? device.width : 0;
    case PHYSICALHEIGHT:
        return device.page ? device.height : 0;
    case BITSPIXEL:
        return device.bitsPixel;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return device.rasterCaps;
    case ASPECTX:
    case ASPECTY:
        return device.aspect;
    case ASPECTXY:
        return device.aspectXY;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return device.dpi;
    case COLORRES:
        return 24;
    default:
        return 0;
    }
}

// Makes an opaque image filled with one colour. The caller owns the result and has to destroy it;
// null means an empty size or a failure in Cairo.
cairo_surface_t* NewSurface(int width, int height, COLORREF fill)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // On failure Cairo returns a surface in an error state, not null, so the status decides, and
    // the error surface is dropped here.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    SetSourceColor(cr, fill);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

}  // namespace stvgdi

using namespace stvgdi;

extern "C" {

// A null `dc` is allowed and stands for the screen; any other value must be a live context. The
// result is the same either way and starts on the default bitmap, so a real bitmap has to be
// selected before drawing.
HDC WINAPI CreateCompatibleDC(HDC dc)
{
    std::lock_guard lock(Lock());
    if (dc && !FindDc(dc))
        return nullptr;
    return NewDc(DcKind::Memory, nullptr, nullptr);
}

BOOL WINAPI DeleteDC(HDC dc)
{
    std::lock_guard lock(Lock());
    if (!FindDc(dc))
        return FALSE;
    DestroyDc(dc);
    return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    Object* found = Find(object);
    if (!dc || !found || found->kind == Kind::Dc || found->kind == Kind::Icon)
        return nullptr;
    if (found->kind == Kind::Region) {
        // Selecting a region makes it the clip; the answer is its kind.
        int kind = ExtSelectClipRgn(handle, static_cast<HRGN>(object), RGN_COPY);
        // For a region the result is a small number dressed as a handle, not an object that can be
        // selected back later.
        return reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(kind == RGN_ERROR ? 0 : kind));
    }
    if (found->kind == Kind::Bitmap &&
        (dc->dcKind != DcKind::Memory || !BitmapFree(object, dc->state)))
        return nullptr;
    // The replaced object goes back to the caller, who is expected to select it again when done.
    // Selecting what is already there leaves the counts alone and returns the same handle.
    HGDIOBJ previous = Held(dc->state, found->kind);
    if (previous != object) {
        Retain(object);
        Release(previous);
        Hold(dc->state, found->kind, object);
    }
    return previous;
}

// Answers null in the bitmap case for contexts that are not memory contexts, since NewDc gives
// them none.
HGDIOBJ WINAPI GetCurrentObject(HDC handle, UINT type)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_FONT:
        return dc->state.font;
    case OBJ_PEN:
        return dc->state.pen;
    case OBJ_BRUSH:
        return dc->state.brush;
    case OBJ_BITMAP:
        return dc->state.bitmap;
    default:
        return nullptr;
    }
}

// The number returned is the new depth of the stack, starting at 1, so 0 is free to mean failure.
// The copy takes no counts on its objects, which is why Reselect checks each handle again. An open
// path is not part of the state and is not saved.
int WINAPI SaveDC(HDC handle)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC handle, int savedDc)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc || savedDc == 0)
        return FALSE;
    long long count = static_cast<long long>(dc->saved.size());
    // A positive number names a saved state, a negative one counts back from the newest. With
    // three states saved, 2 gives index 1 and -1 gives index 2; 4 and -4 fall outside and fail.
    long long index = savedDc > 0 ? savedDc - 1LL : count + savedDc;
    if (index < 0 || index >= count)
        return FALSE;
    // Copied before the stack is cut, because the resize destroys this entry along with the newer
    // ones. Restoring state 2 of three leaves one saved.
    DcState wanted = dc->saved[static_cast<size_t>(index)];
    dc->saved.resize(static_cast<size_t>(index));
    Reselect(*dc, wanted);
    return TRUE;
}

int WINAPI GetDeviceCaps(HDC handle, int index)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc)
        return 0;
    // Memory and window device contexts answer for the screen they are
    // compatible with.
    static const DeviceTraits screen{DT_RASDISPLAY, kScreenWidth, kScreenHeight, kDpi, 32, 36, 51,
                                     RC_BITBLT | RC_BITMAP64, false};
    return DeviceCapsOf(dc->dcKind == DcKind::Printer ? PrinterTraits(*dc) : screen, index);
}

// The handle is only checked for being live; the context's kind makes no difference. The high byte
// is cleared, so 0x02123456 gives 0x00123456.
COLORREF WINAPI GetNearestColor(HDC handle, COLORREF colour)
{
    std::lock_guard lock(Lock());
    if (!FindDc(handle))
        return CLR_INVALID;
    // Every surface of this layer holds 24-bit colour: each colour is its own nearest.
    return colour & 0x00FFFFFFu;
}

// Bits outside TA_MASK are dropped before storing, so GetTextAlign may return less than was passed
// in.
UINT WINAPI SetTextAlign(HDC handle, UINT align)
{
    return SetAttribute(handle, &DcState::textAlign, align & TA_MASK, UINT(GDI_ERROR));
}

UINT WINAPI GetTextAlign(HDC handle)
{
    return GetAttribute(handle, &DcState::textAlign, UINT(GDI_ERROR));
}

COLORREF WINAPI SetTextColor(HDC handle, COLORREF color)
{
    return SetAttribute(handle, &DcState::textColor, color, CLR_INVALID);
}

COLORREF WINAPI GetTextColor(HDC handle)
{
    return GetAttribute(handle, &DcState::textColor, CLR_INVALID);
}

COLORREF WINAPI SetBkColor(HDC handle, COLORREF color)
{
    return SetAttribute(handle, &DcState::bkColor, color, CLR_INVALID);
}

COLORREF WINAPI GetBkColor(HDC handle)
{
    return GetAttribute(handle, &DcState::bkColor, CLR_INVALID);
}

// Modes that are not known are refused before the handle is looked at, and the stored mode stays.
// 0 is neither mode, so it can report the failure.
int WINAPI SetBkMode(HDC handle, int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return SetAttribute(handle, &DcState::bkMode, mode, 0);
}

int WINAPI GetBkMode(HDC handle)
{
    return GetAttribute(handle, &DcState::bkMode, 0);
}

// Accepts just the three modes that CosmeticLine tells apart; others answer 0 and leave the
// current mode in force.
int WINAPI SetROP2(HDC handle, int mode)
{
    if (mode != R2_NOT && mode != R2_NOTXORPEN && mode != R2_COPYPEN)
        return 0;
    return SetAttribute(handle, &DcState::rop2, mode, 0);
}

int WINAPI GetROP2(HDC handle)
{
    return GetAttribute(handle, &DcState::rop2, 0);
}

int WINAPI SetPolyFillMode(HDC handle, int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return SetAttribute(handle, &DcState::polyFillMode, mode, 0);
}

int WINAPI GetPolyFillMode(HDC handle)
{
    return GetAttribute(handle, &DcState::polyFillMode, 0);
}

// The range check relies on the mapping modes being consecutive numbers from MM_TEXT to
// MM_ANISOTROPIC.
int WINAPI SetMapMode(HDC handle, int mode)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    return SetAttribute(handle, &DcState::mapMode, mode, 0);
}

int WINAPI GetMapMode(HDC handle)
{
    return GetAttribute(handle, &DcState::mapMode, 0);
}

// The origin is added to logical coordinates by later drawing; what is already on the surface does
// not move. The old origin is copied out before it is overwritten, and `previous` may be null.
BOOL WINAPI SetViewportOrgEx(HDC handle, int x, int y, LPPOINT previous)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.viewportOrg;
    dc->state.viewportOrg = {x, y};
    return TRUE;
}

BOOL WINAPI GetViewportOrgEx(HDC handle, LPPOINT origin)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    if (!dc || !origin)
        return FALSE;
    *origin = dc->state.viewportOrg;
    return TRUE;
}

// The pointer leads straight into the surface and is not a copy: it holds only as long as that
// surface exists, and the caller must not free it. Rows are `stride` bytes apart. The size
// pointers may be null, and on failure they are not written.
const BYTE* StvGdiGetSurfacePixels(HDC handle, int* width, int* height, int* stride)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    cairo_surface_t* surface = dc ? SurfaceOf(*dc) : nullptr;
    // A printed page has no pixels; asking an image call of it would leave
    // the page's surface in error.
    if (!surface || IsVectorTarget(*dc))
        return nullptr;
    cairo_surface_flush(surface);
    if (width)
        *width = cairo_image_surface_get_width(surface);
    if (height)
        *height = cairo_image_surface_get_height(surface);
    if (stride)
        *stride = cairo_image_surface_get_stride(surface);
    return cairo_image_surface_get_data(surface);
}

BOOL StvGdiHasSurface(HDC handle)
{
    std::lock_guard lock(Lock());
    const DcObject* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    // A screen context is asked for its target directly, because SurfaceOf would create the
    // screen's surface merely to answer the question.
    return (dc->dcKind == DcKind::Screen ? dc->target : SurfaceOf(*dc)) != nullptr;
}

BOOL StvGdiWritePng(HDC handle, const char* path)
{
    std::lock_guard lock(Lock());
    DcObject* dc = FindDc(handle);
    cairo_surface_t* surface = dc ? SurfaceOf(*dc) : nullptr;
    // The surface test has to come first: a surface implies a valid `dc`, which the last test
    // dereferences.
    if (!surface || !path || IsVectorTarget(*dc))
        return FALSE;
    return WritePngFile(surface, path);
}

}  // extern "C"
