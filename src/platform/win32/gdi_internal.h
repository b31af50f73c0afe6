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

// Every device context measures at the display's resolution.
constexpr int kDpi = 96;
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

enum class Kind { Dc, Font, Pen, Brush, Bitmap };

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
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT position{0, 0};
    bool clipped = false;
    RECT clip{0, 0, 0, 0};
};

enum class DcKind { Memory, Screen, Window };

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
class Canvas {
public:
    explicit Canvas(const DcObject& dc);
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
        return x >= bounds_.left && x < bounds_.right && y >= bounds_.top && y < bounds_.bottom;
    }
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

// Fills a device rectangle (right and bottom excluded) within the clip and,
// when given, within `limit` too.
void FillDeviceRect(const DcObject& dc, RECT rect, COLORREF color, const RECT* limit = nullptr);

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
// each glyph at the sum of the advances before its unit.
void DrawGlyphs(cairo_t* cr, RealizedFont& font, const GlyphRun& run, double x, double baseline,
                COLORREF color, bool antialias);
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
