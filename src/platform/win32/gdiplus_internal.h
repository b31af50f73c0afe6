// What the sources of the vector graphics library share: the table of live
// objects that checks every handle, the objects themselves and the Cairo
// context a graphics object draws through. Internal to the platform layer.
#pragma once

#include "win32/gdi_internal.h"
#include "win32/gdiplus_flat.h"

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stvgdip {

using namespace Gdiplus;

enum class GpKind { Graphics, Pen, SolidFill, Texture, Path, Region, Bitmap };

struct GpObject {
    explicit GpObject(GpKind k) : kind(k) {}
    virtual ~GpObject() = default;
    GpKind kind;
};

// A region: whole device pixels as GDI regions keep them; the infinite region
// is one rectangle far beyond any surface.
struct RegionData {
    std::vector<RECT> rects;
    static RegionData Infinite();
    bool IsInfinite() const;
};

struct GraphicsObject : GpObject {
    GraphicsObject() : GpObject(GpKind::Graphics) {}
    ~GraphicsObject() override;
    HDC dc = nullptr;
    // A graphics object on a bitmap owns its memory device context.
    HDC ownedDc = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    Unit pageUnit = UnitDisplay;
    REAL pageScale = 1;
    SmoothingMode smoothing = SmoothingModeDefault;
    RegionData clip = RegionData::Infinite();
    bool lent = false;
    // The device context's own clip while it is lent out, narrowed to the
    // graphics object's: it comes back at the release, and only the clip
    // does, so fonts, colours and alignment set on the lent device context
    // stay with it as on a device context drawn on directly.
    bool lentClipped = false;
    std::vector<RECT> lentClipRects;
};

struct PenObject : GpObject {
    PenObject() : GpObject(GpKind::Pen) {}
    ARGB color = 0xFF000000;
    REAL width = 1;
    LineCap startCap = LineCapFlat;
    LineCap endCap = LineCapFlat;
    LineJoin join = LineJoinMiter;
    DashStyle dashStyle = DashStyleSolid;
    std::vector<REAL> dashes;  // custom lengths, in widths
    PenAlignment alignment = PenAlignmentCenter;
};

struct BrushObject : GpObject {
    explicit BrushObject(GpKind k) : GpObject(k) {}
    ~BrushObject() override;
    ARGB color = 0xFF000000;                // solid fill
    cairo_surface_t* texture = nullptr;     // texture: its own copy of the image
    WrapMode wrap = WrapModeTile;
    double transform[6] = {1, 0, 0, 1, 0, 0};  // texture to world: xx, yx, xy, yy, x0, y0
};

struct PathOpF {
    enum Type { Move, Line, Curve, Close } type;
    PointF points[3];
};

struct PathObject : GpObject {
    PathObject() : GpObject(GpKind::Path) {}
    FillMode fillMode = FillModeAlternate;
    std::vector<PathOpF> ops;
    bool figureOpen = false;
    PointF last{0, 0};
};

struct RegionObject : GpObject {
    RegionObject() : GpObject(GpKind::Region) {}
    RegionData data = RegionData::Infinite();
};

struct BitmapObject : GpObject {
    BitmapObject() : GpObject(GpKind::Bitmap) {}
    ~BitmapObject() override;
    // A GDI bitmap holds the pixels (premultiplied ARGB with transparency),
    // so that a graphics object can draw on it through a memory device context.
    HBITMAP hbitmap = nullptr;
    PixelFormat format = PixelFormat32bppARGB;
    REAL dpiX = 96;
    REAL dpiY = 96;
    cairo_surface_t* Surface() const;
};

// ---- Object table (gdiplus_objects.cpp) ------------------------------------
// Every entry point holds stvgdi::Lock() for its whole call.
void* AddObject(std::unique_ptr<GpObject> object);
GpObject* FindObject(const void* handle);
template <class T>
T* Get(const void* handle, GpKind kind)
{
    GpObject* object = FindObject(handle);
    return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
BrushObject* GetBrush(const void* handle);  // solid fill or texture
// The pattern of the calls that read or change one object: under the lock,
// a live handle of the kind and `valid` arguments let `use` run; anything
// else is InvalidParameter.
template <class T, class Use>
Status WithObject(const void* handle, GpKind kind, bool valid, Use use)
{
    std::lock_guard lock(stvgdi::Lock());
    T* object = Get<T>(handle, kind);
    if (!object || !valid)
        return InvalidParameter;
    use(*object);
    return Ok;
}
bool RemoveObject(const void* handle);

// ---- Drawing (gdiplus_graphics.cpp) -----------------------------------------
// Device pixels per page unit of the graphics object.
double UnitScale(const GraphicsObject& graphics);
// A Cairo context in the graphics object's world coordinates, with both
// clips applied; `images` places the world on the pixel grid for images.
class WorldCanvas {
public:
    // `batching`: the caller hands its drawing to the batch (gdi_batch.h).
    WorldCanvas(const GraphicsObject& graphics, bool images = false, bool batching = false);
    explicit operator bool() const { return canvas_ && *canvas_; }
    cairo_t* get() const { return canvas_->get(); }

private:
    std::unique_ptr<stvgdi::Canvas> canvas_;
};
// The answer for a graphics handle that cannot draw now.
Status Usable(GraphicsObject* graphics);
// `halfPixel`: half a device pixel in world units, which puts texels on pixels.
void SetSource(cairo_t* cr, const BrushObject& brush, double halfPixel = 0);
void SetPen(cairo_t* cr, const PenObject& pen);
void AppendPath(cairo_t* cr, const std::vector<PathOpF>& ops);
// Fills or strokes what `build` puts in the context's path.
using Figure = std::function<void(cairo_t*)>;
Status FillWith(GpGraphics* graphics, GpBrush* brush, FillMode mode, const Figure& figure);
// A closed figure keeps an inset pen inside it.
Status StrokeWith(GpGraphics* graphics, GpPen* pen, bool closed, const Figure& figure);
void EllipseFigure(cairo_t* cr, double x, double y, double width, double height);

// ---- Regions (gdiplus_region.cpp) -------------------------------------------
RECT PixelRect(REAL x, REAL y, REAL width, REAL height);
bool CombineRegion(RegionData& target, const RegionData& other, CombineMode mode);

// ---- Images (gdiplus_image.cpp) ---------------------------------------------
// Row y of an image surface (premultiplied 0xAARRGGBB pixels).
inline uint32_t* PixelRow(cairo_surface_t* surface, int y)
{
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                       static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
}
// A premultiplied pixel as straight ARGB.
ARGB StraightArgb(uint32_t pixel);
// A new bitmap object over a new surface of the size (transparent black);
// null when it cannot be made.
BitmapObject* NewBitmap(int width, int height, PixelFormat format, void** handle);

// ---- Further image files (gdiplus_image_files.cpp, gdi_metafile.cpp) ---------
enum class ImageFileKind { Png, Jpeg, Gif, Bmp };
// A bitmap from the file, with the file's resolution (96 dpi when it gives
// none); GenericError for a file that cannot be decoded.
GpStatus LoadImageFileOfKind(const std::string& path, ImageFileKind kind, GpImage** image);
// ---- Image files written (gdiplus_image_writers.cpp) ------------------------
// The surface as a PNG or JPEG file stating the resolution (dots per inch);
// an existing file is replaced only when the whole file could be made.
bool WritePngImage(cairo_surface_t* surface, const std::string& posixPath, REAL dpiX, REAL dpiY);
bool WriteJpegImage(cairo_surface_t* surface, const std::string& posixPath, REAL dpiX, REAL dpiY);

// A placeable metafile played into a bitmap at 96 dpi.
GpStatus LoadPlaceableMetafileImage(const std::string& path, GpImage** image);

}  // namespace stvgdip
