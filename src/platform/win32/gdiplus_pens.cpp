// Pens and brushes of the vector graphics library, and how each becomes
// Cairo's source, line width, caps, joins and dashes.
#include "win32/gdiplus_internal.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace stvgdip {

namespace {

// Finds a live pen. The handle table has no lock of its own, so the caller must hold
// stvgdi::Lock() from this lookup until it has finished with the object.
PenObject* GetPen(const void* handle)
{
    return Get<PenObject>(handle, GpKind::Pen);
}

// Solid fills and textures share BrushObject, so the kind check is what keeps transform changes
// away from a solid fill, whose handle gives null here.
BrushObject* GetTexture(const void* handle)
{
    return Get<BrushObject>(handle, GpKind::Texture);
}

// Relies on the four plain caps being consecutive enumerators, from flat to triangle; anchor caps
// lie outside that range and are refused.
bool ValidCap(LineCap cap)
{
    return cap >= LineCapFlat && cap <= LineCapTriangle;
}

// A triangle passes ValidCap but has no Cairo counterpart, so it takes the default and ends flat.
cairo_line_cap_t CairoCap(LineCap cap)
{
    switch (cap) {
    case LineCapSquare:
        return CAIRO_LINE_CAP_SQUARE;
    case LineCapRound:
        return CAIRO_LINE_CAP_ROUND;
    default:
        return CAIRO_LINE_CAP_BUTT;
    }
}

// Applies `change` to the texture's transform matrix in the given order.
GpStatus ChangeTexture(GpTexture* handle, const cairo_matrix_t& change, GpMatrixOrder order)
{
    // Held from the lookup to the write back, so that two changes to one brush cannot both start
    // from the same old matrix. The exported callers therefore must not hold a stale copy of the
    // transform.
    std::lock_guard lock(stvgdi::Lock());
    BrushObject* brush = GetTexture(handle);
    if (!brush || (order != MatrixOrderPrepend && order != MatrixOrderAppend))
        return InvalidParameter;
    const double* t = brush->transform;
    cairo_matrix_t current{t[0], t[1], t[2], t[3], t[4], t[5]};
    // cairo_matrix_multiply applies its second argument first and its third after it. With a
    // current scale of 2 and a translation by 10, prepending maps x to 2(x + 10), so x0 becomes
    // 20; appending maps x to 2x + 10, so x0 becomes 10.
    cairo_matrix_t result;
    // Prepend: the change applies first, then the transform so far.
    if (order == MatrixOrderPrepend)
        cairo_matrix_multiply(&result, &change, &current);
    else
        cairo_matrix_multiply(&result, &current, &change);
    // The element order must match BrushObject::transform and the cairo_matrix_t initialisers that
    // read it: xx, yx, xy, yy, x0, y0.
    double values[6] = {result.xx, result.yx, result.xy, result.yy, result.x0, result.y0};
    std::copy_n(values, 6, brush->transform);
    return Ok;
}

// Cairo takes straight colour with components from 0 to 1 and does its own premultiplying. For
// example 0x80FF0000 becomes red 1.0 and alpha 128/255, about 0.5.
void SetArgb(cairo_t* cr, ARGB color)
{
    cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                          ((color >> 24) & 0xFF) / 255.0);
}

}  // namespace

// Runs when RemoveObject erases the table entry. The brush owns one reference to its texture
// surface; a solid fill has none.
BrushObject::~BrushObject()
{
    if (texture)
        cairo_surface_destroy(texture);
}

// The null texture, not the object's kind, selects the solid colour, so a texture brush must have
// its surface set before it is drawn with.
void SetSource(cairo_t* cr, const BrushObject& brush, double halfPixel)
{
    if (!brush.texture) {
        SetArgb(cr, brush.color);
        return;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(brush.texture);
    // Clamp leaves everything outside the image transparent instead of repeating its edge pixels.
    switch (brush.wrap) {
    case WrapModeClamp:
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
        break;
    case WrapModeTileFlipXY:
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REFLECT);
        break;
    default:
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        break;
    }
    // World to texture: the inverse of the brush's transform, after the half
    // pixel that puts texels on device pixels.
    const double* t = brush.transform;
    // Starts as texture to world and is inverted in place below, so after that call it maps world
    // to texture despite its name.
    cairo_matrix_t toWorld{t[0], t[1], t[2], t[3], t[4], t[5]};
    // A matrix can lose its inverse even though zero scale factors are refused, for instance when
    // repeated tiny scales bring the determinant down to 0. The transparent source then takes the
    // place of whatever the context held before.
    if (cairo_matrix_invert(&toWorld) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(pattern);
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        return;
    }
    cairo_matrix_t shift;
    cairo_matrix_init_translate(&shift, halfPixel, halfPixel);
    cairo_matrix_t matrix;
    // Cairo's pattern matrix goes from user space to the image, so the shift comes first. With a
    // brush scale of 2 and a half pixel of 0.5, world x = 3 becomes 3.5 and then reads the texture
    // at 1.75.
    cairo_matrix_multiply(&matrix, &shift, &toWorld);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    // The context takes its own reference to the pattern, which is why the local one can be
    // dropped right after.
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

// Needs the context's transformation and antialiasing to be set already, since both decide the
// line width. Cairo has one cap setting for both ends of a line, and the pen's start cap supplies
// it.
void SetPen(cairo_t* cr, const PenObject& pen)
{
    SetArgb(cr, pen.color);
    // A pen of width 0, and any pen drawn without antialiasing, covers at
    // least one device pixel.
    double onePixel = 1;
    double unusedY = 0;
    // Converts one device pixel to user units. At two device pixels per unit the result is 0.5, so
    // an unantialiased pen of width 0.2 is widened to 0.5, while an antialiased one keeps 0.2.
    cairo_device_to_user_distance(cr, &onePixel, &unusedY);
    // A mirrored x axis gives a negative distance, which would be no use as a width.
    onePixel = std::abs(onePixel);
    double width = pen.width;
    if (width <= 0 || (cairo_get_antialias(cr) == CAIRO_ANTIALIAS_NONE && width < onePixel))
        width = onePixel;
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CairoCap(pen.startCap));
    cairo_set_line_join(cr, pen.join == LineJoinBevel  ? CAIRO_LINE_JOIN_BEVEL
                            : pen.join == LineJoinRound ? CAIRO_LINE_JOIN_ROUND
                                                        : CAIRO_LINE_JOIN_MITER);
    std::vector<double> dashes;
    // Lengths alternate between drawn and skipped, counted in pen widths. A solid pen, or a custom
    // style chosen before lengths were given, leaves the list empty.
    switch (pen.dashStyle) {
    case DashStyleDash:
        dashes = {3, 1};
        break;
    case DashStyleDot:
        dashes = {1, 1};
        break;
    case DashStyleDashDot:
        dashes = {3, 1, 1, 1};
        break;
    case DashStyleDashDotDot:
        dashes = {3, 1, 1, 1, 1, 1};
        break;
    case DashStyleCustom:
        dashes.assign(pen.dashes.begin(), pen.dashes.end());
        break;
    default:
        break;
    }
    // Uses the width after widening, so hairlines keep visible dashes: a dash pen of width 2 draws
    // 6 and skips 2, and a zero-width pen widened to 0.5 draws 1.5 and skips 0.5.
    for (double& d : dashes)
        d *= width;
    // With no lengths the context's dash setting is left alone, so a solid pen counts on a context
    // that has no dashes set.
    if (!dashes.empty())
        cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
}

}  // namespace stvgdip

using namespace stvgdip;

extern "C" {

GpStatus WINAPI GdipCreatePen1(Gdiplus::ARGB color, Gdiplus::REAL width, GpUnit unit, GpPen** pen)
{
    // Writing !(width >= 0) also refuses NaN, which width < 0 would let through. Zero is valid and
    // means one device pixel, as SetPen works out.
    if (!pen || !(width >= 0) || !std::isfinite(width) || (unit != UnitWorld && unit != UnitPixel))
        return InvalidParameter;
    std::lock_guard lock(stvgdi::Lock());
    auto object = std::make_unique<PenObject>();
    object->color = color;
    object->width = width;
    *pen = static_cast<GpPen*>(AddObject(std::move(object)));
    return Ok;
}

GpStatus WINAPI GdipDeletePen(GpPen* pen)
{
    std::lock_guard lock(stvgdi::Lock());
    // RemoveObject erases an entry of whatever kind, so this check keeps a brush or region handle
    // from being deleted as a pen.
    if (!GetPen(pen))
        return InvalidParameter;
    RemoveObject(pen);
    return Ok;
}

GpStatus WINAPI GdipSetPenWidth(GpPen* pen, Gdiplus::REAL width)
{
    return WithObject<PenObject>(pen, GpKind::Pen, width >= 0 && std::isfinite(width), [&](PenObject& p) { p.width = width; });
}

GpStatus WINAPI GdipGetPenWidth(GpPen* pen, Gdiplus::REAL* width)
{
    // The lambda runs only when the condition before it holds, so a null result pointer is never
    // written through.
    return WithObject<PenObject>(pen, GpKind::Pen, width != nullptr, [&](PenObject& p) { *width = p.width; });
}

GpStatus WINAPI GdipSetPenColor(GpPen* pen, Gdiplus::ARGB color)
{
    return WithObject<PenObject>(pen, GpKind::Pen, true, [&](PenObject& p) { p.color = color; });
}

GpStatus WINAPI GdipGetPenColor(GpPen* pen, Gdiplus::ARGB* color)
{
    return WithObject<PenObject>(pen, GpKind::Pen, color != nullptr, [&](PenObject& p) { *color = p.color; });
}

GpStatus WINAPI GdipSetPenStartCap(GpPen* pen, GpLineCap cap)
{
    return WithObject<PenObject>(pen, GpKind::Pen, ValidCap(cap), [&](PenObject& p) { p.startCap = cap; });
}

GpStatus WINAPI GdipSetPenEndCap(GpPen* pen, GpLineCap cap)
{
    return WithObject<PenObject>(pen, GpKind::Pen, ValidCap(cap), [&](PenObject& p) { p.endCap = cap; });
}

GpStatus WINAPI GdipSetPenLineCap197819(GpPen* pen, GpLineCap start, GpLineCap end, GpDashCap dash)
{
    (void)dash;  // dashes end flat
    // Both caps are checked before either is stored; a bad end cap leaves the start cap as it was.
    return WithObject<PenObject>(pen, GpKind::Pen, ValidCap(start) && ValidCap(end), [&](PenObject& p) {
        p.startCap = start;
        p.endCap = end;
    });
}

GpStatus WINAPI GdipSetPenLineJoin(GpPen* pen, GpLineJoin join)
{
    // The clipped miter is accepted and kept, and SetPen draws it as an ordinary miter.
    return WithObject<PenObject>(pen, GpKind::Pen, join >= LineJoinMiter && join <= LineJoinMiterClipped,
                     [&](PenObject& p) { p.join = join; });
}

GpStatus WINAPI GdipSetPenDashStyle(GpPen* pen, GpDashStyle style)
{
    // Leaves the custom lengths in place, so switching to a preset style and back to custom brings
    // them back.
    return WithObject<PenObject>(pen, GpKind::Pen, style >= DashStyleSolid && style <= DashStyleCustom,
                     [&](PenObject& p) { p.dashStyle = style; });
}

GpStatus WINAPI GdipGetPenDashStyle(GpPen* pen, GpDashStyle* style)
{
    return WithObject<PenObject>(pen, GpKind::Pen, style != nullptr, [&](PenObject& p) { *style = p.dashStyle; });
}

GpStatus WINAPI GdipSetPenDashArray(GpPen* pen, const Gdiplus::REAL* dashes, INT count)
{
    bool valid = dashes && count > 0 && count <= 1024;
    // Testing valid first keeps a null array from being read and stops at the first bad length.
    // Lengths must be above zero because Cairo puts the context in an error state for negative or
    // all-zero dashes.
    for (INT i = 0; valid && i < count; ++i)
        valid = dashes[i] > 0 && std::isfinite(dashes[i]);
    return WithObject<PenObject>(pen, GpKind::Pen, valid, [&](PenObject& p) {
        p.dashes.assign(dashes, dashes + count);
        p.dashStyle = DashStyleCustom;
    });
}

GpStatus WINAPI GdipGetPenDashCount(GpPen* pen, INT* count)
{
    // Preset styles report 0 even when lengths from an earlier custom style are still stored.
    return WithObject<PenObject>(pen, GpKind::Pen, count != nullptr, [&](PenObject& p) {
        *count = p.dashStyle == DashStyleCustom ? static_cast<INT>(p.dashes.size()) : 0;
    });
}

GpStatus WINAPI GdipSetPenMode(GpPen* pen, Gdiplus::PenAlignment alignment)
{
    return WithObject<PenObject>(pen, GpKind::Pen, alignment == PenAlignmentCenter || alignment == PenAlignmentInset,
                     [&](PenObject& p) { p.alignment = alignment; });
}

GpStatus WINAPI GdipGetPenMode(GpPen* pen, Gdiplus::PenAlignment* alignment)
{
    return WithObject<PenObject>(pen, GpKind::Pen, alignment != nullptr, [&](PenObject& p) { *alignment = p.alignment; });
}

GpStatus WINAPI GdipCreateSolidFill(Gdiplus::ARGB color, GpSolidFill** brush)
{
    if (!brush)
        return InvalidParameter;
    std::lock_guard lock(stvgdi::Lock());
    auto object = std::make_unique<BrushObject>(GpKind::SolidFill);
    object->color = color;
    *brush = static_cast<GpSolidFill*>(AddObject(std::move(object)));
    return Ok;
}

GpStatus WINAPI GdipSetSolidFillColor(GpSolidFill* brush, Gdiplus::ARGB color)
{
    return WithObject<BrushObject>(brush, GpKind::SolidFill, true, [&](BrushObject& b) { b.color = color; });
}

GpStatus WINAPI GdipGetSolidFillColor(GpSolidFill* brush, Gdiplus::ARGB* color)
{
    return WithObject<BrushObject>(brush, GpKind::SolidFill, color != nullptr,
                                   [&](BrushObject& b) { *color = b.color; });
}

GpStatus WINAPI GdipCreateTexture2I(GpImage* image, GpWrapMode wrap, INT x, INT y, INT width, INT height,
                                    GpTexture** texture)
{
    std::lock_guard lock(stvgdi::Lock());
    auto* bitmap = Get<BitmapObject>(image, GpKind::Bitmap);
    cairo_surface_t* source = bitmap ? bitmap->Surface() : nullptr;
    if (!source || !texture || wrap < WrapModeTile || wrap > WrapModeClamp)
        return InvalidParameter;
    int imageWidth = cairo_image_surface_get_width(source);
    int imageHeight = cairo_image_surface_get_height(source);
    // Compares against the size minus the extent because x + width could overflow. For an image
    // 100 wide and a piece 30 wide, x may be at most 70.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > imageWidth - width || y > imageHeight - height)
        return InvalidParameter;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through the status of a surface it still returns, and that surface has
    // to be destroyed too.
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return OutOfMemory;
    }
    cairo_t* cr = cairo_create(copy);
    // The negative offset brings image pixel (x, y) to (0, 0) of the copy. The brush keeps this
    // copy, so later drawing on the image or deleting it does not change the brush.
    cairo_set_source_surface(cr, source, -x, -y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto object = std::make_unique<BrushObject>(GpKind::Texture);
    // From here the brush owns the surface and its destructor releases it.
    object->texture = copy;
    object->wrap = wrap;
    *texture = static_cast<GpTexture*>(AddObject(std::move(object)));
    return Ok;
}

GpStatus WINAPI GdipCreateTexture(GpImage* image, GpWrapMode wrap, GpTexture** texture)
{
    UINT width = 0, height = 0;
    // No lock spans these calls and the next one; GdipCreateTexture2I looks the image up again and
    // checks the rectangle under its own lock. It also checks the texture pointer.
    if (GdipGetImageWidth(image, &width) != Ok || GdipGetImageHeight(image, &height) != Ok)
        return InvalidParameter;
    return GdipCreateTexture2I(image, wrap, 0, 0, INT(width), INT(height), texture);
}

GpStatus WINAPI GdipTranslateTextureTransform(GpTexture* brush, Gdiplus::REAL dx, Gdiplus::REAL dy,
                                              GpMatrixOrder order)
{
    cairo_matrix_t change;
    cairo_matrix_init_translate(&change, dx, dy);
    return ChangeTexture(brush, change, order);
}

GpStatus WINAPI GdipScaleTextureTransform(GpTexture* brush, Gdiplus::REAL sx, Gdiplus::REAL sy,
                                          GpMatrixOrder order)
{
    // A zero factor would leave the matrix without an inverse, which SetSource needs. NaN passes
    // the comparison with zero and is caught by isfinite; negative factors are allowed and mirror
    // the texture.
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy))
        return InvalidParameter;
    cairo_matrix_t change;
    cairo_matrix_init_scale(&change, sx, sy);
    return ChangeTexture(brush, change, order);
}

GpStatus WINAPI GdipResetTextureTransform(GpTexture* brush)
{
    return WithObject<BrushObject>(brush, GpKind::Texture, true, [](BrushObject& b) {
        const double identity[6] = {1, 0, 0, 1, 0, 0};
        std::copy_n(identity, 6, b.transform);
    });
}

GpStatus WINAPI GdipDeleteBrush(GpBrush* brush)
{
    std::lock_guard lock(stvgdi::Lock());
    // Accepts both brush kinds, unlike the typed lookups of the setters.
    if (!GetBrush(brush))
        return InvalidParameter;
    RemoveObject(brush);
    return Ok;
}

}  // extern "C"
