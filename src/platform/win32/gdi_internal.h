// What the graphics sources of the platform layer share: the object table,
// device contexts, realized fonts and the drawing canvas. Internal to the
// platform layer; Cairo and FreeType stay in the .cpp files.
#pragma once

#include "win32/wingdi.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct FT_FaceRec_* FT_Face;
typedef struct _FcPattern FcPattern;

namespace stvgdi {

bool RectsContain(const std::vector<RECT>& rects, long long x, long long y);

// Every device context measures at the display's resolution.
constexpr int kDpi = 96;
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

enum class Kind { Dc, Font, Pen, Brush, Bitmap, Region, Icon };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;
    int selected = 0;  // device contexts that hold the object now
};

struct PenObject : Object {
    PenObject() : Object(Kind::Pen) {}
    LOGPEN pen{};
    // ExtCreatePen: the whole style word (type, end cap and join bits);
    // 0 for a pen of CreatePen.
    DWORD extStyle = 0;
};

struct BrushObject : Object {
    BrushObject() : Object(Kind::Brush) {}
    LOGBRUSH brush{};
};

struct BitmapObject : Object {
    BitmapObject() : Object(Kind::Bitmap) {}
    ~BitmapObject() override;
    cairo_surface_t* surface = nullptr;
    int bitsPixel = 32;  // what GetObject reports; the surface is always 32-bit
};

struct RealizedFont;

struct FontObject : Object {
    FontObject() : Object(Kind::Font) {}
    LOGFONTW logW{};
    LOGFONTA logA{};
    // Filled on first use: the face and size the font resolved to.
    bool realizeTried = false;
    RealizedFont* realized = nullptr;
    std::u16string family;
};

struct DcState {
    HFONT font = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HBITMAP bitmap = nullptr;  // memory device contexts only
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;  // R2_NOT: pen lines invert the pixels
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT position{0, 0};
    bool clipped = false;
    RECT clip{0, 0, 0, 0};
    // ---- Regions, fill mode and viewport ----
    // When clipped: the clip region's disjoint rectangles (device pixels),
    // `clip` being their bounding box; empty when nothing may be drawn.
    std::vector<RECT> clipRects;
    int polyFillMode = ALTERNATE;
    int mapMode = MM_TEXT;
    POINT viewportOrg{0, 0};  // added to every logical coordinate
    // Window and viewport extents and the window origin: kept, and mapped
    // through only by PlayMetaFile.
    POINT windowOrg{0, 0};
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
};

enum class DcKind { Memory, Screen, Window, Printer };

struct PrintJob;

// A figure of a path bracket, in logical coordinates.
struct PathOp {
    enum Type { Move, Line, Curve, Close } type;
    POINT points[3];
};

struct PathState {
    bool open = false;   // between BeginPath and EndPath: drawing calls add to it
    bool ready = false;  // after EndPath, until a call uses or drops it
    std::vector<PathOp> ops;
};

struct DcObject : Object {
    DcObject() : Object(Kind::Dc) {}
    ~DcObject() override;
    DcKind dcKind = DcKind::Memory;
    HWND window = nullptr;
    // Screen or window surface, one reference held. A screen device context
    // takes the screen's surface on its first drawing call (SurfaceOf).
    mutable cairo_surface_t* target = nullptr;
    DcState state;
    std::vector<DcState> saved;
    // ---- Printer device contexts and paths ----
    // A target that is not an image surface (a printer page) is drawn in
    // device units scaled by `scale` to its own units, over a page of
    // deviceWidth x deviceHeight device units.
    double scale = 1.0;
    int deviceWidth = 0;
    int deviceHeight = 0;
    int logPixels = kDpi;
    std::shared_ptr<PrintJob> print;
    PathState path;
};

struct RegionObject : Object {
    RegionObject() : Object(Kind::Region) {}
    std::vector<RECT> rects;  // disjoint, in bands from top to bottom, each band left to right
};

struct IconObject : Object {
    IconObject() : Object(Kind::Icon) {}
    ~IconObject() override;
    cairo_surface_t* surface = nullptr;  // with its transparency
};

// ---- Object table (gdi_objects.cpp) ---------------------------------------
// One lock for every graphics object and device context; entry points hold it
// for their whole call. Fonts take their own lock after it, never before.
std::recursive_mutex& Lock();
HGDIOBJ Insert(std::unique_ptr<Object> object);
Object* Find(HGDIOBJ handle);
template <class T>
T* FindAs(HGDIOBJ handle, Kind kind)
{
    Object* object = Find(handle);
    return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
void Erase(HGDIOBJ handle);
HGDIOBJ StockObject(int index);
HBITMAP DefaultBitmap();  // the 1x1 monochrome bitmap a memory device context starts on
// Counts a device context's hold on an object (stock objects included).
void Retain(HGDIOBJ handle);
void Release(HGDIOBJ handle);

// Creates an opaque 32-bit surface filled with `fill` (0x00BBGGRR); null on failure.
cairo_surface_t* NewSurface(int width, int height, COLORREF fill);

// Writes an image surface as a PNG file that replaces `posixPath` whole.
bool WritePngFile(cairo_surface_t* surface, const std::string& posixPath);

// ---- Screen and window surfaces (gdi_window_dc.cpp) -------------------------
// The screen's one surface, made on the first call; the caller holds Lock().
// Null when it cannot be made.
cairo_surface_t* ScreenSurface();

// ---- Device contexts (gdi_dc.cpp) -----------------------------------------
DcObject* FindDc(HDC dc);
// A device context with the default state; `target` (screen or window
// surface) gains a reference. Null when the table is full.
HDC NewDc(DcKind kind, HWND window, cairo_surface_t* target);
// Gives back what the device context holds and removes it.
void DestroyDc(HDC dc);
// The surface drawing goes to; a screen device context gets the screen's
// here, so one used only to measure text never makes the full-screen surface.
cairo_surface_t* SurfaceOf(const DcObject& dc);
// The part of the surface drawing may touch: its bounds within the clip.
RECT DrawableBounds(const DcObject& dc);

// A Cairo context on the device context's surface with its clip applied.
// Drawing kept back for the surface (gdi_batch.h) is painted first,
// unless the caller hands its own drawing to the batch (`batching`).
class Canvas {
public:
    explicit Canvas(const DcObject& dc, bool batching = false);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* get() const { return cr_; }
    explicit operator bool() const { return cr_ != nullptr; }
    void ClipTo(const RECT& rect);

private:
    cairo_t* cr_ = nullptr;
};

void SetSourceColor(cairo_t* cr, COLORREF color);

// ---- Drawing (gdi_draw.cpp) -----------------------------------------------
// Direct access to the pixels of a device context's surface; Cairo learns of
// the changes when the access ends.
class Pixels {
public:
    explicit Pixels(const DcObject& dc);
    ~Pixels();
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    explicit operator bool() const { return data_ != nullptr; }
    // Where drawing may go: the surface within the clip.
    const RECT& bounds() const { return bounds_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool Inside(long long x, long long y) const
    {
        return x >= bounds_.left && x < bounds_.right && y >= bounds_.top && y < bounds_.bottom &&
               (!region_ || RectsContain(*region_, x, y));
    }
    // The clip region's rectangles within the surface (device pixels).
    std::vector<RECT> Areas() const;
    uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(data_ + static_cast<ptrdiff_t>(y) * stride_); }
    uint32_t Get(int x, int y) { return Row(y)[x]; }
    void Put(int x, int y, uint32_t value)
    {
        Row(y)[x] = value;
        written_ = true;
    }

private:
    cairo_surface_t* surface_;
    unsigned char* data_ = nullptr;
    int stride_ = 0;
    int width_ = 0;
    int height_ = 0;
    RECT bounds_{0, 0, 0, 0};
    const std::vector<RECT>* region_ = nullptr;  // a clip of more than one rectangle
    bool written_ = false;
};

// An opaque surface pixel (0xAARRGGBB) of a COLORREF and back. Pixels are
// opaque; their channels read as stored, the colour over black should one
// ever be translucent.
inline uint32_t PixelOf(COLORREF color)
{
    return 0xFF000000u | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
inline COLORREF ColorOf(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
}

// Fills a rectangle (logical coordinates, right and bottom excluded) within
// the clip and, when given, within `limit` (logical) too.
void FillDeviceRect(const DcObject& dc, RECT rect, COLORREF color, const RECT* limit = nullptr);

// ---- Regions (gdi_region.cpp) -------------------------------------------
// Region arithmetic on sorted disjoint rectangles; `mode` is RGN_AND,
// RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY. The result is in the one canonical
// form, so that equal areas have equal rectangle lists.
std::vector<RECT> CombineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode);
std::vector<RECT> RectsOf(const RECT& rect);
RECT BoxOf(const std::vector<RECT>& rects);
// Whether two canonical lists hold the same area.
bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b);
int ComplexityOf(const std::vector<RECT>& rects);  // NULLREGION, SIMPLEREGION or COMPLEXREGION
bool RectsContain(const std::vector<RECT>& rects, long long x, long long y);
// Makes `rects` (device pixels) the device context's clip region.
void SetClipRects(DcState& state, std::vector<RECT> rects);
// The clip region in force, the whole surface when there is none.
std::vector<RECT> ClipRectsOf(const DcObject& dc);
HRGN NewRegion(std::vector<RECT> rects);

// ---- Logical coordinates (gdi_shapes.cpp) ---------------------------------
inline POINT ToDevice(const DcObject& dc, POINT p)
{
    return {p.x + dc.state.viewportOrg.x, p.y + dc.state.viewportOrg.y};
}
inline RECT ToDevice(const DcObject& dc, RECT r)
{
    const POINT& o = dc.state.viewportOrg;
    return {r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}
// Whether the device context's surface is a page of a print job (drawn
// through Cairo's vector surfaces, not pixel by pixel).
bool IsVectorTarget(const DcObject& dc);

// ---- Pens and outlines (gdi_draw.cpp) --------------------------------------
// Bresenham from `from` up to, not including, `to` (logical coordinates).
void CosmeticLine(const DcObject& dc, POINT from, POINT to, UINT style, COLORREF color);
void PenLine(const DcObject& dc, const LOGPEN& pen, POINT from, POINT to);
const LOGPEN& PenOf(const DcObject& dc);
// The colour a brush paints with; false for a hollow or bad brush.
bool BrushColor(HBRUSH handle, COLORREF& color);

// ---- Figures (gdi_shapes.cpp, gdi_path.cpp) ---------------------------------
bool IsGeometricPen(const DcObject& dc);
void AppendRectangle(std::vector<PathOp>& ops, const RECT& rect);
void AddPathRectangle(DcObject& dc, const RECT& rect);
// Fills the figures (closed or not) with the polygon fill mode.
void FillOps(const DcObject& dc, const std::vector<PathOp>& ops, COLORREF color);
// Outlines the figures with the selected pen; `closedShape` lets a
// PS_INSIDEFRAME pen keep inside them.
void StrokeOps(const DcObject& dc, const std::vector<PathOp>& ops, bool closedShape);

// ---- Icons and images (gdi_icon.cpp) ----------------------------------------
// A PNG file's image with its transparency; null when it does not decode.
cairo_surface_t* DecodePng(const BYTE* data, size_t size);
// The PNG image stored as resource "<kind>/<id>" of the module (a null
// module is the running program), the id a number or a name ("#7" and 7
// are the same); null when there is none or it does not decode.
cairo_surface_t* DecodeImageResource(HINSTANCE module, const char* kind, LPCSTR name);
cairo_surface_t* IconSurface(HICON icon);

// ---- Device capabilities (gdi_dc.cpp, gdi_print.cpp) ------------------------
struct DeviceTraits {
    int technology;
    int width;  // device units
    int height;
    int dpi;
    int bitsPixel;
    int aspect;
    int aspectXY;
    int rasterCaps;
    bool page;  // a printed page: PHYSICALWIDTH and PHYSICALHEIGHT answer
};
int DeviceCapsOf(const DeviceTraits& device, int index);
// A printer device context's traits: 600 dots per inch on its paper.
DeviceTraits PrinterTraits(const DcObject& dc);

// ---- Fonts (gdi_font.cpp) -------------------------------------------------
struct FaceEntry;

struct RealizedFont {
    FaceEntry* face = nullptr;
    double em = 0;          // pixels per em, as FreeType and Cairo get it
    long charSize = 0;      // 26.6 points handed to FreeType at kDpi
    bool synthBold = false;  // the family has no bold face: drawn twice, one pixel apart
    bool synthItalic = false;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int underlineOffset = 0;  // below the baseline
    int underlineThickness = 1;
    int strikeoutOffset = 0;  // above the baseline
    int strikeoutThickness = 1;
    BYTE pitchAndFamily = 0;  // TMPF_* bits and family
};

// A text laid out in one font: the glyphs and the advance of each UTF-16 unit
// (the second unit of a surrogate pair advances 0).
struct GlyphRun {
    struct Glyph {
        uint32_t index;
        int unit;  // the UTF-16 unit the glyph stands for
    };
    std::vector<Glyph> glyphs;
    std::vector<int> advances;
    int width = 0;
};

// The realized font of a font object; null when no font can be found.
RealizedFont* Realize(FontObject& font);
// The font the device context's selected font realizes, with its object.
RealizedFont* DcFont(const DcObject& dc, FontObject** object = nullptr);
// Lays out `count` units; with glyphIndices the units are glyph indices.
void Shape(RealizedFont& font, const WCHAR* text, int count, bool glyphIndices, GlyphRun& run);
// Draws the run's glyphs with the left end of the baseline at (x, baseline),
// each glyph at the sum of the advances before its unit; `batched` lets them
// join the kept drawing of the target (the caller's context draws nothing
// else afterwards).
void DrawGlyphs(cairo_t* cr, RealizedFont& font, const GlyphRun& run, double x, double baseline,
                COLORREF color, bool antialias, bool batched = false);
void FillTextMetrics(const FontObject& object, const RealizedFont& font, TEXTMETRICW& metrics);
// The FreeType face of a realized font, and the lock every use of a face
// holds (taken after the object lock, and not while realizing).
FT_Face FaceOf(const RealizedFont& font);
std::mutex& FontLock();
// The installed face fontconfig picks for `pattern`, which the call takes
// over and destroys; null when none matches, else the caller destroys it.
// The language is fixed, so the choice among default faces does not follow
// the user's locale. Fontconfig is initialized by the caller.
FcPattern* MatchFontPattern(FcPattern* pattern);

// ---- Text (gdi_text.cpp) --------------------------------------------------
// Paints a laid-out run with the left end of its baseline at (x, baseline):
// the text cell in the background colour when the mode is OPAQUE, the glyphs,
// underline and strike-out. `limit` narrows the clip when given.
void PaintRun(const DcObject& dc, const FontObject& object, RealizedFont& font, const GlyphRun& run,
              int x, int baseline, const RECT* limit);

}  // namespace stvgdi
