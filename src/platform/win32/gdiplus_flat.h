// The flat interface of the vector graphics library of the platform layer:
// graphics objects on device contexts and bitmaps, pens, solid and texture
// brushes, paths, regions, bitmaps and image files, drawn with Cairo.
//
// Coordinates are floats in the graphics object's page unit; the centre of
// device pixel (i, j) is the point (i, j), so a one-unit line on whole
// coordinates covers whole pixels. Images are placed on the pixel grid: an
// image drawn at (0, 0) unscaled covers the pixels it has, pixel for pixel.
// Colours are ARGB (0xAARRGGBB).
//
// Every object handle is checked: an unknown handle, or one of another kind,
// answers InvalidParameter and touches nothing. A graphics object whose
// device context is lent out (GdipGetDC) answers ObjectBusy until it comes
// back. Regions are sets of whole device pixels; a region made infinite
// stands for no limit at all.
#pragma once

#include "win32/wingdi.h"

#ifndef STV_GUID_DEFINED
#define STV_GUID_DEFINED
typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID;
typedef GUID CLSID;
#endif

namespace Gdiplus {

typedef float REAL;
typedef DWORD ARGB;
typedef INT PixelFormat;

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    GdiplusNotInitialized = 18,
};
typedef Status GpStatus;

enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4, UnitDocument = 5, UnitMillimeter = 6 };
typedef Unit GpUnit;

// 0, 1 and 3 draw without antialiasing; 2 and 4 antialias. The modes a
// caller hands in are checked: with a fixed underlying type any int is a
// value of the type, so a wrong one is refused rather than undefined.
enum SmoothingMode : int {
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
};

enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
typedef FillMode GpFillMode;

enum CombineMode : int {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

// Inset keeps the outline of a closed figure inside it.
enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };
enum LineCap { LineCapFlat = 0, LineCapSquare = 1, LineCapRound = 2, LineCapTriangle = 3 };
typedef LineCap GpLineCap;
enum DashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };
typedef DashCap GpDashCap;
enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };
typedef LineJoin GpLineJoin;
// Dashes are multiples of the pen's width: dash 3 on 1 off, dot 1 on 1 off;
// a custom dash array gives its own lengths in widths.
enum DashStyle { DashStyleSolid = 0, DashStyleDash = 1, DashStyleDot = 2, DashStyleDashDot = 3, DashStyleDashDotDot = 4, DashStyleCustom = 5 };
typedef DashStyle GpDashStyle;
// Tile repeats the image, TileFlipXY mirrors every other copy, Clamp shows one.
enum WrapMode { WrapModeTile = 0, WrapModeTileFlipX = 1, WrapModeTileFlipY = 2, WrapModeTileFlipXY = 3, WrapModeClamp = 4 };
typedef WrapMode GpWrapMode;
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
typedef MatrixOrder GpMatrixOrder;

#define PixelFormat1bppIndexed 0x00030101
#define PixelFormat24bppRGB 0x00021808
#define PixelFormat32bppRGB 0x00022009
#define PixelFormat32bppARGB 0x0026200A
#define PixelFormat32bppPARGB 0x000E200B

struct PointF {
    REAL X;
    REAL Y;
};
struct Point {
    INT X;
    INT Y;
};
struct RectF {
    REAL X;
    REAL Y;
    REAL Width;
    REAL Height;
};
struct Rect {
    INT X;
    INT Y;
    INT Width;
    INT Height;
};
typedef PointF GpPointF;
typedef Point GpPoint;
typedef RectF GpRectF;
typedef Rect GpRect;

// Object handles. The classes only type the handles; callers never look inside.
class GpGraphics {};
class GpPen {};
class GpBrush {};
class GpSolidFill : public GpBrush {};
class GpTexture : public GpBrush {};
class GpPath {};
class GpRegion {};
class GpImage {};
class GpBitmap : public GpImage {};
class GpMatrix {};

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

// The image encoders: PNG ("image/png") and TIFF ("image/tiff").
struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

#define EncoderParameterValueTypeLong 4
// The compression parameter of the TIFF encoder {E09D739D-CCD4-44EE-8EBA-3FBF8BE4FC58}:
// one long, 2 for LZW, 6 for none (the default).
#define EncoderValueCompressionLZW 2
#define EncoderValueCompressionNone 6
struct EncoderParameter {
    GUID Guid;
    ULONG NumberOfValues;
    ULONG Type;
    void* Value;
};
struct EncoderParameters {
    UINT Count;
    EncoderParameter Parameter[1];
};

}  // namespace Gdiplus

// The handle and value types keep their prefixed names outside the namespace.
using Gdiplus::GpStatus;
using Gdiplus::GpUnit;
using Gdiplus::GpFillMode;
using Gdiplus::GpLineCap;
using Gdiplus::GpDashCap;
using Gdiplus::GpLineJoin;
using Gdiplus::GpDashStyle;
using Gdiplus::GpWrapMode;
using Gdiplus::GpMatrixOrder;
using Gdiplus::GpPointF;
using Gdiplus::GpPoint;
using Gdiplus::GpRectF;
using Gdiplus::GpRect;
using Gdiplus::GpGraphics;
using Gdiplus::GpPen;
using Gdiplus::GpBrush;
using Gdiplus::GpSolidFill;
using Gdiplus::GpTexture;
using Gdiplus::GpPath;
using Gdiplus::GpRegion;
using Gdiplus::GpImage;
using Gdiplus::GpBitmap;
using Gdiplus::GpMatrix;

extern "C" {

// The compression parameter's identifier, for callers that build parameters.
STVPLATFORM_API extern const GUID StvEncoderCompression;

// ---- Start-up ----------------------------------------------------------
STVPLATFORM_API GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const Gdiplus::GdiplusStartupInput* input,
                                               Gdiplus::GdiplusStartupOutput* output);
STVPLATFORM_API void WINAPI GdiplusShutdown(ULONG_PTR token);

// ---- Graphics ----------------------------------------------------------
// A graphics object draws into the device context's surface, within the
// device context's clip and its own. Page unit UnitDisplay (pixels) at first.
STVPLATFORM_API GpStatus WINAPI GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
// A graphics object on the bitmap itself.
STVPLATFORM_API GpStatus WINAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
STVPLATFORM_API GpStatus WINAPI GdipDeleteGraphics(GpGraphics* graphics);
// Lends the device context the graphics object draws on, its clip narrowed
// to the graphics object's, so that GDI text lands where the shapes do;
// GdipReleaseDC gives the device context its own clip back. What else is
// set on the lent device context (font, colours, alignment) stays.
STVPLATFORM_API GpStatus WINAPI GdipGetDC(GpGraphics* graphics, HDC* dc);
STVPLATFORM_API GpStatus WINAPI GdipReleaseDC(GpGraphics* graphics, HDC dc);
STVPLATFORM_API GpStatus WINAPI GdipSetPageUnit(GpGraphics* graphics, GpUnit unit);
STVPLATFORM_API GpStatus WINAPI GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit);
STVPLATFORM_API GpStatus WINAPI GdipSetPageScale(GpGraphics* graphics, Gdiplus::REAL scale);
STVPLATFORM_API GpStatus WINAPI GdipGetPageScale(GpGraphics* graphics, Gdiplus::REAL* scale);
STVPLATFORM_API GpStatus WINAPI GdipSetSmoothingMode(GpGraphics* graphics, Gdiplus::SmoothingMode mode);
STVPLATFORM_API GpStatus WINAPI GdipGetSmoothingMode(GpGraphics* graphics, Gdiplus::SmoothingMode* mode);
STVPLATFORM_API GpStatus WINAPI GdipGetDpiX(GpGraphics* graphics, Gdiplus::REAL* dpi);
STVPLATFORM_API GpStatus WINAPI GdipGetDpiY(GpGraphics* graphics, Gdiplus::REAL* dpi);
STVPLATFORM_API GpStatus WINAPI GdipGraphicsClear(GpGraphics* graphics, Gdiplus::ARGB color);

// ---- Clipping ----------------------------------------------------------
STVPLATFORM_API GpStatus WINAPI GdipSetClipRect(GpGraphics* graphics, Gdiplus::REAL x, Gdiplus::REAL y, Gdiplus::REAL width, Gdiplus::REAL height,
                                                Gdiplus::CombineMode mode);
STVPLATFORM_API GpStatus WINAPI GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height,
                                                 Gdiplus::CombineMode mode);
STVPLATFORM_API GpStatus WINAPI GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, Gdiplus::CombineMode mode);
STVPLATFORM_API GpStatus WINAPI GdipSetClipHrgn(GpGraphics* graphics, HRGN region, Gdiplus::CombineMode mode);
STVPLATFORM_API GpStatus WINAPI GdipResetClip(GpGraphics* graphics);
// Copies the clip into the region (infinite when there is none).
STVPLATFORM_API GpStatus WINAPI GdipGetClip(GpGraphics* graphics, GpRegion* region);
STVPLATFORM_API GpStatus WINAPI GdipGetClipBounds(GpGraphics* graphics, GpRectF* rect);
STVPLATFORM_API GpStatus WINAPI GdipIsClipEmpty(GpGraphics* graphics, BOOL* result);

// ---- Regions -----------------------------------------------------------
STVPLATFORM_API GpStatus WINAPI GdipCreateRegion(GpRegion** region);  // infinite
STVPLATFORM_API GpStatus WINAPI GdipCreateRegionRect(const GpRectF* rect, GpRegion** region);
STVPLATFORM_API GpStatus WINAPI GdipCreateRegionRectI(const GpRect* rect, GpRegion** region);
STVPLATFORM_API GpStatus WINAPI GdipCreateRegionHrgn(HRGN hrgn, GpRegion** region);
STVPLATFORM_API GpStatus WINAPI GdipCloneRegion(GpRegion* region, GpRegion** clone);
STVPLATFORM_API GpStatus WINAPI GdipDeleteRegion(GpRegion* region);
STVPLATFORM_API GpStatus WINAPI GdipSetInfinite(GpRegion* region);
STVPLATFORM_API GpStatus WINAPI GdipSetEmpty(GpRegion* region);
STVPLATFORM_API GpStatus WINAPI GdipCombineRegionRect(GpRegion* region, const GpRectF* rect, Gdiplus::CombineMode mode);
STVPLATFORM_API GpStatus WINAPI GdipCombineRegionRectI(GpRegion* region, const GpRect* rect, Gdiplus::CombineMode mode);
STVPLATFORM_API GpStatus WINAPI GdipCombineRegionRegion(GpRegion* region, GpRegion* other, Gdiplus::CombineMode mode);
// A new GDI region of the same pixels; null for an infinite region.
STVPLATFORM_API GpStatus WINAPI GdipGetRegionHRgn(GpRegion* region, GpGraphics* graphics, HRGN* hrgn);
STVPLATFORM_API GpStatus WINAPI GdipGetRegionBounds(GpRegion* region, GpGraphics* graphics, GpRectF* rect);
STVPLATFORM_API GpStatus WINAPI GdipIsEmptyRegion(GpRegion* region, GpGraphics* graphics, BOOL* result);
STVPLATFORM_API GpStatus WINAPI GdipIsInfiniteRegion(GpRegion* region, GpGraphics* graphics, BOOL* result);
STVPLATFORM_API GpStatus WINAPI GdipIsEqualRegion(GpRegion* region, GpRegion* other, GpGraphics* graphics,
                                                  BOOL* result);
STVPLATFORM_API GpStatus WINAPI GdipIsVisibleRegionPointI(GpRegion* region, INT x, INT y, GpGraphics* graphics,
                                                          BOOL* result);

// ---- Pens --------------------------------------------------------------
// A width of 0 draws one pixel wide.
STVPLATFORM_API GpStatus WINAPI GdipCreatePen1(Gdiplus::ARGB color, Gdiplus::REAL width, GpUnit unit, GpPen** pen);
STVPLATFORM_API GpStatus WINAPI GdipDeletePen(GpPen* pen);
STVPLATFORM_API GpStatus WINAPI GdipSetPenWidth(GpPen* pen, Gdiplus::REAL width);
STVPLATFORM_API GpStatus WINAPI GdipGetPenWidth(GpPen* pen, Gdiplus::REAL* width);
STVPLATFORM_API GpStatus WINAPI GdipSetPenColor(GpPen* pen, Gdiplus::ARGB color);
STVPLATFORM_API GpStatus WINAPI GdipGetPenColor(GpPen* pen, Gdiplus::ARGB* color);
STVPLATFORM_API GpStatus WINAPI GdipSetPenStartCap(GpPen* pen, GpLineCap cap);
STVPLATFORM_API GpStatus WINAPI GdipSetPenEndCap(GpPen* pen, GpLineCap cap);
STVPLATFORM_API GpStatus WINAPI GdipSetPenLineCap197819(GpPen* pen, GpLineCap start, GpLineCap end, GpDashCap dash);
STVPLATFORM_API GpStatus WINAPI GdipSetPenLineJoin(GpPen* pen, GpLineJoin join);
STVPLATFORM_API GpStatus WINAPI GdipSetPenDashStyle(GpPen* pen, GpDashStyle style);
STVPLATFORM_API GpStatus WINAPI GdipGetPenDashStyle(GpPen* pen, GpDashStyle* style);
// Lengths in pen widths, each above 0; sets the custom dash style.
STVPLATFORM_API GpStatus WINAPI GdipSetPenDashArray(GpPen* pen, const Gdiplus::REAL* dashes, INT count);
STVPLATFORM_API GpStatus WINAPI GdipGetPenDashCount(GpPen* pen, INT* count);
STVPLATFORM_API GpStatus WINAPI GdipSetPenMode(GpPen* pen, Gdiplus::PenAlignment alignment);
STVPLATFORM_API GpStatus WINAPI GdipGetPenMode(GpPen* pen, Gdiplus::PenAlignment* alignment);

// ---- Brushes -----------------------------------------------------------
STVPLATFORM_API GpStatus WINAPI GdipCreateSolidFill(Gdiplus::ARGB color, GpSolidFill** brush);
STVPLATFORM_API GpStatus WINAPI GdipSetSolidFillColor(GpSolidFill* brush, Gdiplus::ARGB color);
STVPLATFORM_API GpStatus WINAPI GdipGetSolidFillColor(GpSolidFill* brush, Gdiplus::ARGB* color);
// A texture brush holds its own copy of the image (or of the part given).
STVPLATFORM_API GpStatus WINAPI GdipCreateTexture(GpImage* image, GpWrapMode wrap, GpTexture** texture);
STVPLATFORM_API GpStatus WINAPI GdipCreateTexture2I(GpImage* image, GpWrapMode wrap, INT x, INT y, INT width,
                                                    INT height, GpTexture** texture);
STVPLATFORM_API GpStatus WINAPI GdipTranslateTextureTransform(GpTexture* brush, Gdiplus::REAL dx, Gdiplus::REAL dy,
                                                              GpMatrixOrder order);
STVPLATFORM_API GpStatus WINAPI GdipScaleTextureTransform(GpTexture* brush, Gdiplus::REAL sx, Gdiplus::REAL sy, GpMatrixOrder order);
STVPLATFORM_API GpStatus WINAPI GdipResetTextureTransform(GpTexture* brush);
STVPLATFORM_API GpStatus WINAPI GdipDeleteBrush(GpBrush* brush);

// ---- Paths -------------------------------------------------------------
// Lines and curves join the figure being built (from its last point); a
// polygon, rectangle or ellipse is a closed figure of its own.
STVPLATFORM_API GpStatus WINAPI GdipCreatePath(GpFillMode mode, GpPath** path);
STVPLATFORM_API GpStatus WINAPI GdipDeletePath(GpPath* path);
STVPLATFORM_API GpStatus WINAPI GdipResetPath(GpPath* path);
STVPLATFORM_API GpStatus WINAPI GdipSetPathFillMode(GpPath* path, GpFillMode mode);
STVPLATFORM_API GpStatus WINAPI GdipGetPathFillMode(GpPath* path, GpFillMode* mode);
STVPLATFORM_API GpStatus WINAPI GdipGetPointCount(GpPath* path, INT* count);
STVPLATFORM_API GpStatus WINAPI GdipAddPathLine(GpPath* path, Gdiplus::REAL x1, Gdiplus::REAL y1, Gdiplus::REAL x2, Gdiplus::REAL y2);
STVPLATFORM_API GpStatus WINAPI GdipAddPathLine2(GpPath* path, const GpPointF* points, INT count);
STVPLATFORM_API GpStatus WINAPI GdipAddPathBezier(GpPath* path, Gdiplus::REAL x1, Gdiplus::REAL y1, Gdiplus::REAL x2, Gdiplus::REAL y2, Gdiplus::REAL x3,
                                                  Gdiplus::REAL y3, Gdiplus::REAL x4, Gdiplus::REAL y4);
STVPLATFORM_API GpStatus WINAPI GdipAddPathBeziers(GpPath* path, const GpPointF* points, INT count);
STVPLATFORM_API GpStatus WINAPI GdipAddPathPolygon(GpPath* path, const GpPointF* points, INT count);
STVPLATFORM_API GpStatus WINAPI GdipAddPathRectangle(GpPath* path, Gdiplus::REAL x, Gdiplus::REAL y, Gdiplus::REAL width, Gdiplus::REAL height);
STVPLATFORM_API GpStatus WINAPI GdipAddPathEllipse(GpPath* path, Gdiplus::REAL x, Gdiplus::REAL y, Gdiplus::REAL width, Gdiplus::REAL height);
STVPLATFORM_API GpStatus WINAPI GdipStartPathFigure(GpPath* path);
STVPLATFORM_API GpStatus WINAPI GdipClosePathFigure(GpPath* path);
// The box of the path, or of what the pen would cover when one is given;
// only a null matrix is taken.
STVPLATFORM_API GpStatus WINAPI GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix,
                                                       const GpPen* pen);
STVPLATFORM_API GpStatus WINAPI GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
STVPLATFORM_API GpStatus WINAPI GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);

// ---- Shapes ------------------------------------------------------------
STVPLATFORM_API GpStatus WINAPI GdipDrawLine(GpGraphics* graphics, GpPen* pen, Gdiplus::REAL x1, Gdiplus::REAL y1, Gdiplus::REAL x2, Gdiplus::REAL y2);
STVPLATFORM_API GpStatus WINAPI GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
STVPLATFORM_API GpStatus WINAPI GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count);
STVPLATFORM_API GpStatus WINAPI GdipDrawBezier(GpGraphics* graphics, GpPen* pen, Gdiplus::REAL x1, Gdiplus::REAL y1, Gdiplus::REAL x2, Gdiplus::REAL y2,
                                               Gdiplus::REAL x3, Gdiplus::REAL y3, Gdiplus::REAL x4, Gdiplus::REAL y4);
STVPLATFORM_API GpStatus WINAPI GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, Gdiplus::REAL x, Gdiplus::REAL y, Gdiplus::REAL width,
                                                  Gdiplus::REAL height);
STVPLATFORM_API GpStatus WINAPI GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width,
                                                   INT height);
STVPLATFORM_API GpStatus WINAPI GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, Gdiplus::REAL x, Gdiplus::REAL y, Gdiplus::REAL width,
                                                  Gdiplus::REAL height);
STVPLATFORM_API GpStatus WINAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                                   INT height);
STVPLATFORM_API GpStatus WINAPI GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, Gdiplus::REAL x, Gdiplus::REAL y, Gdiplus::REAL width,
                                                Gdiplus::REAL height);
STVPLATFORM_API GpStatus WINAPI GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, Gdiplus::REAL x, Gdiplus::REAL y, Gdiplus::REAL width,
                                                Gdiplus::REAL height);
STVPLATFORM_API GpStatus WINAPI GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count);
STVPLATFORM_API GpStatus WINAPI GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points,
                                                INT count, GpFillMode mode);
STVPLATFORM_API GpStatus WINAPI GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points,
                                                 INT count, GpFillMode mode);

// ---- Images ------------------------------------------------------------
// Scan0 with stride 0 or a null buffer starts transparent black (1 bit per
// pixel: black). Formats: the Gdiplus::PixelFormat values above.
STVPLATFORM_API GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, Gdiplus::PixelFormat format,
                                                          BYTE* scan0, GpBitmap** bitmap);
STVPLATFORM_API GpStatus WINAPI GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* graphics,
                                                             GpBitmap** bitmap);
STVPLATFORM_API GpStatus WINAPI GdipCreateBitmapFromHBITMAP(HBITMAP hbitmap, void* palette, GpBitmap** bitmap);
STVPLATFORM_API GpStatus WINAPI GdipCreateBitmapFromHICON(HICON icon, GpBitmap** bitmap);
// A new GDI bitmap of the image over the background colour.
STVPLATFORM_API GpStatus WINAPI GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbitmap, Gdiplus::ARGB background);
STVPLATFORM_API GpStatus WINAPI GdipDisposeImage(GpImage* image);
STVPLATFORM_API GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width);
STVPLATFORM_API GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height);
STVPLATFORM_API GpStatus WINAPI GdipGetImagePixelFormat(GpImage* image, Gdiplus::PixelFormat* format);
STVPLATFORM_API GpStatus WINAPI GdipBitmapSetResolution(GpBitmap* bitmap, Gdiplus::REAL dpiX, Gdiplus::REAL dpiY);
STVPLATFORM_API GpStatus WINAPI GdipGetImageHorizontalResolution(GpImage* image, Gdiplus::REAL* dpi);
STVPLATFORM_API GpStatus WINAPI GdipGetImageVerticalResolution(GpImage* image, Gdiplus::REAL* dpi);
STVPLATFORM_API GpStatus WINAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, Gdiplus::ARGB* color);
STVPLATFORM_API GpStatus WINAPI GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, Gdiplus::ARGB color);
// The image drawn into the parallelogram of the points: upper-left,
// upper-right, lower-left (a fourth point is ignored); any other count is
// InvalidParameter.
STVPLATFORM_API GpStatus WINAPI GdipDrawImagePoints(GpGraphics* graphics, GpImage* image, const GpPointF* points,
                                                    INT count);
STVPLATFORM_API GpStatus WINAPI GdipDrawImagePointsI(GpGraphics* graphics, GpImage* image, const GpPoint* points,
                                                     INT count);
// Unscaled, its top-left corner at (x, y).
STVPLATFORM_API GpStatus WINAPI GdipDrawImage(GpGraphics* graphics, GpImage* image, Gdiplus::REAL x, Gdiplus::REAL y);
STVPLATFORM_API GpStatus WINAPI GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y);
STVPLATFORM_API GpStatus WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                                                   INT height);

// ---- Image files -------------------------------------------------------
STVPLATFORM_API GpStatus WINAPI GdipGetImageEncodersSize(UINT* count, UINT* size);
STVPLATFORM_API GpStatus WINAPI GdipGetImageEncoders(UINT count, UINT size, Gdiplus::ImageCodecInfo* encoders);
// Writes beside the file and replaces it whole. TIFF files are 8-bit RGB
// (RGBA when the image is not opaque) with the image's resolution.
STVPLATFORM_API GpStatus WINAPI GdipSaveImageToFile(GpImage* image, const WCHAR* path, const CLSID* encoder,
                                                    const Gdiplus::EncoderParameters* parameters);
// PNG and TIFF files.
STVPLATFORM_API GpStatus WINAPI GdipLoadImageFromFile(const WCHAR* path, GpImage** image);

}  // extern "C"
