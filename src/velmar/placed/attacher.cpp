/*
 * Converts a placed graphic's rectangle between the form its record stores, relative to an anchor,
 * and page or device coordinates. The base class does the arithmetic and asks the virtual
 * GetScale, GetOrigin, Align and Unalign for what depends on the anchor, so a derived anchor
 * changes the answers and not the conversions. Sizes and offsets are converted with GlobalGState
 * switched to the anchor's scale for a moment, while AnchorRectToPage works at the scale in force.
 * ApplyScale and RestoreScale spread the same switch over two calls and keep the old values in the
 * object, so they must be paired.
 */
#include "velmar/placed/attacher.h"

#include <cmath>

#include "velmar/reports/staff_tracker_find.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/page_spec.h"
#include "velmar/placed/graphic_id.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/util/engine_math.h"

namespace {

constexpr float kPlainAnchorScale = 100.0f;

// Runs the conversion with the uniform scale of the graphics state at the
// anchor's scale, and puts the scale in force back afterwards.
class AtAnchorScale {
public:
    // The current scale is read in the initializer list, before the body overwrites it.
    explicit AtAnchorScale(float anchorScale) : kept(GlobalGState.GetScale())
    {
        GlobalGState.SetScale(anchorScale, false, true);
    }
    ~AtAnchorScale() { GlobalGState.SetScale(kept, false, true); }
    // A copy would put the scale back a second time, perhaps over a newer one.
    AtAnchorScale(const AtAnchorScale&) = delete;
    AtAnchorScale& operator=(const AtAnchorScale&) = delete;

private:
    float kept;
};

}  // namespace

float Attacher::GetScale(int16_t, int16_t)
{
    return kPlainAnchorScale;
}

void Attacher::GetOrigin(int16_t, int16_t, int32_t* x, int32_t* y)
{
    // Either pointer may be null, so a caller can ask for one axis alone.
    if (x)
        *x = 0;
    if (y)
        *y = 0;
}

bool Attacher::AppliesTo(int16_t, int16_t)
{
    return true;
}

bool Attacher::UsesAlternateSide(int16_t, int16_t)
{
    return false;
}

// With no alignment rules a rectangle already counts as aligned, so it stays untouched and the
// answer is true. AnchorRectToPage and DevRectToAnchor pass that answer on.
bool Attacher::Align(int16_t, int16_t, ERECT&)
{
    return true;
}

bool Attacher::Unalign(int16_t, int16_t, ERECT&)
{
    return true;
}

// There is room for one saved state. A second call before RestoreScale would save the anchor's
// scale over the original one.
float Attacher::ApplyScale(int16_t keyA, int16_t keyB)
{
    const float scale = GetScale(keyA, keyB);
    savedScale = GlobalGState.GetScale();
    savedFontScaling = GlobalGState.GetFontScaling();
    GlobalGState.SetScale(scale, false, true);
    GlobalGState.SetFontScaling(scale, false);
    return scale;
}

void Attacher::RestoreScale()
{
    GlobalGState.SetScale(savedScale, false, true);
    GlobalGState.SetFontScaling(savedFontScaling, false);
}

void Attacher::RescaleToAnchor(int16_t keyA, int16_t keyB, int32_t x, int32_t y, int32_t* outX, int32_t* outY)
{
    const float anchor = GetScale(keyA, keyB);
    const float current = GlobalGState.GetScale();
    // Without a current scale there is nothing to rescale from.
    const auto rescale = [&](int32_t v) {
        // With the anchor at 50 percent and the current scale at 100, a value of 300 becomes 300 *
        // 50 / 100 = 150.
        return current != 0.0f ? RoundHalfAwayToInt32(double(float(v) * anchor / current)) : v;
    };
    if (outX)
        *outX = rescale(x);
    if (outY)
        *outY = rescale(y);
}

void Attacher::DevSizeToPage(int16_t keyA, int16_t keyB, int32_t width, int32_t height, int32_t* outWidth,
                             int32_t* outHeight)
{
    const AtAnchorScale scaled(GetScale(keyA, keyB));
    if (outWidth)
        *outWidth = GlobalGState.DevToVvpuX(width);
    // A device rectangle with top 100 and bottom 160 has a height of 100 - 160 = -60. Negating it
    // first gives the page a positive 60.
    if (outHeight)
        *outHeight = GlobalGState.DevToVvpuY(-height);
}

void Attacher::PageSizeToDev(int16_t keyA, int16_t keyB, int32_t width, int32_t height, int32_t* outWidth,
                             int32_t* outHeight)
{
    const AtAnchorScale scaled(GetScale(keyA, keyB));
    if (outWidth)
        *outWidth = GlobalGState.VvpuToDevX(width);
    if (outHeight)
        *outHeight = -GlobalGState.VvpuToDevY(height);
}

void Attacher::DevOffsetToPage(int16_t keyA, int16_t keyB, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               int32_t* dx, int32_t* dy)
{
    const AtAnchorScale scaled(GetScale(keyA, keyB));
    const GState& gs = GlobalGState;
    const int32_t xd = gs.xDisplacement;
    const int32_t flip = gs.yBase + gs.yDisplacement;
    // Both points lose the displacement that GetOrigin adds, and y is turned over so that it grows
    // upwards. A first point at device y 100 and a second at 160 therefore give a positive dy.
    if (dx)
        *dx = gs.DevToVvpuX(x1 - xd) - gs.DevToVvpuX(x2 - xd);
    if (dy)
        *dy = gs.DevToVvpuY(flip - y1) - gs.DevToVvpuY(flip - y2);
}

// Only the left, bottom corner goes through RescaleToAnchor; width and height are carried over as
// stored. The input is read in full before out is written, so both may be the same object.
bool Attacher::AnchorRectToPage(int16_t keyA, int16_t keyB, const ERECT& rect, ERECT& out)
{
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.top - rect.bottom;
    int32_t x = 0;
    int32_t y = 0;
    RescaleToAnchor(keyA, keyB, rect.left, rect.bottom, &x, &y);
    int32_t ox = 0;
    int32_t oy = 0;
    GetOrigin(keyA, keyB, &ox, &oy);
    const GState& gs = GlobalGState;
    // The origin arrives in device units with the displacement in it and y growing downwards. Both
    // are undone before the conversion to page units.
    x += gs.DevToVvpuX(ox - gs.xDisplacement);
    y += gs.DevToVvpuY(gs.yBase + gs.yDisplacement - oy);
    out = ERECT(x, y + height, x + width, y);
    return Align(keyA, keyB, out);
}

ERECT& Attacher::PageRectToDev(int16_t keyA, int16_t keyB, const ERECT& rect, ERECT& out)
{
    ERECT aligned = rect;
    Align(keyA, keyB, aligned);
    int32_t x = 0;
    int32_t y = 0;
    // The corner is an offset from the anchor, so it can be converted like a size. Its y comes
    // back negated, which lets it be added straight to the origin's device y.
    PageSizeToDev(keyA, keyB, aligned.left, aligned.bottom, &x, &y);
    int32_t ox = 0;
    int32_t oy = 0;
    GetOrigin(keyA, keyB, &ox, &oy);
    x += ox;
    y += oy;
    int32_t width = 0;
    int32_t height = 0;
    PageSizeToDev(keyA, keyB, aligned.right - aligned.left, aligned.top - aligned.bottom, &width, &height);
    // For an upright page rectangle the height is negative here, so y + height is the smaller
    // device y, the top edge on the screen.
    out = ERECT(x, y + height, x + width, y);
    return out;
}

bool Attacher::DevRectToAnchor(int16_t keyA, int16_t keyB, const ERECT& device, ERECT& out)
{
    int32_t ox = 0;
    int32_t oy = 0;
    GetOrigin(keyA, keyB, &ox, &oy);
    int32_t left = 0;
    int32_t bottom = 0;
    DevOffsetToPage(keyA, keyB, device.left, device.bottom, ox, oy, &left, &bottom);
    int32_t width = 0;
    int32_t height = 0;
    DevSizeToPage(keyA, keyB, device.right - device.left, device.top - device.bottom, &width, &height);
    out = ERECT(left, bottom + height, left + width, bottom);
    // Unalign comes last, mirroring PageRectToDev, which aligns before it converts.
    return Unalign(keyA, keyB, out);
}

void Attacher::SetFlag(bool on)
{
    // Only bit 0 changes; the other bits of the word are kept.
    if (on)
        flags = int16_t(flags | 1);
    else
        flags = int16_t(flags & ~1);
}

// ---- Page and measure anchors ----

PageAttacher::PageAttacher(const GraphicRecord& record)
    : firstPage(record.firstPage), lastPage(record.lastPage), placement(int16_t(record.placement)),
      alternatePlacement(int16_t(record.alternatePlacement)), rangeMode(int16_t(record.flags & kGraphicRangeMask))
{
    SetFlag((record.flags & kGraphicHidden) != 0);
}

float PageAttacher::GetScale(int16_t page, int16_t)
{
    // Without a view scale (nothing shown yet) the page draws at 100 percent.
    float scale = GlobalGState.viewScale > 0.0f ? GlobalGState.viewScale : kPlainAnchorScale;
    // The page's percentage multiplies the view scale: a view of 200 and a page of 50 give 100. A
    // page spec that does not load, or a percentage of 0 or less, leaves the view scale alone.
    if ((uint16_t(placement) & kGraphicNoPageScaling) == 0) {
        PageSpec spec;
        if (spec.Load(page) && spec.percent > 0)
            scale = scale * float(spec.percent) / 100.0f;
    }
    return scale;
}

bool PageAttacher::AppliesTo(int16_t page, int16_t side)
{
    if (rangeMode & kGraphicRangeOnePage)
        return page == firstPage;
    // The every-page bit or the bit for this page's side is enough. The range includes both ends,
    // and a lastPage of 0 leaves it open: first 3 and last 0 take in page 3 and all later ones.
    const int16_t mask = int16_t(kGraphicRangeEveryPage | ((side & 1) ? kGraphicRangeSideSet : kGraphicRangeSideClear));
    return (rangeMode & mask) != 0 && page >= firstPage && (lastPage == 0 || page <= lastPage);
}

bool PageAttacher::UsesAlternateSide(int16_t, int16_t side)
{
    return alternatePlacement != 0 && (side & 1) != 0;
}

uint16_t PageAttacher::PlacementFor(int16_t page, int16_t side)
{
    return uint16_t(UsesAlternateSide(page, side) ? alternatePlacement : placement);
}

void PageAttacher::GetOrigin(int16_t page, int16_t side, int32_t* x, int32_t* y)
{
    const uint16_t rules = PlacementFor(page, side);
    PageSpec spec;
    // Stays all zero when the page spec cannot be loaded, so the origin is then worked out from
    // page point (0, 0).
    ERECT reference{};
    if (spec.Load(page)) {
        if (rules & kGraphicWholePage)
            spec.GetPageRect(&reference, page);
        else
            spec.MakePageObjectAt(&reference, page);
    }
    const AtAnchorScale scaled(GetScale(page, side));
    const GState& gs = GlobalGState;
    const int32_t left = gs.VvpuToDevX(reference.left) + gs.xDisplacement;
    const int32_t right = gs.VvpuToDevX(reference.right) + gs.xDisplacement;
    const int32_t top = gs.yBase + gs.yDisplacement - gs.VvpuToDevY(reference.top);
    const int32_t bottom = gs.yBase + gs.yDisplacement - gs.VvpuToDevY(reference.bottom);
    // Left wins over centred, and right is what remains; vertically, top wins over middle and
    // bottom remains. Edges at 100 and 500 give 100, 300 or 500.
    const int32_t ox = (rules & kGraphicOriginLeft) ? left : (rules & kGraphicCentred) ? (left + right) / 2 : right;
    const int32_t oy = (rules & kGraphicOriginTop) ? top : (rules & kGraphicOriginMiddle) ? (top + bottom) / 2 : bottom;
    if (x)
        *x = ox;
    if (y)
        *y = oy;
}

bool PageAttacher::Align(int16_t page, int16_t side, ERECT& rect)
{
    const uint16_t rules = PlacementFor(page, side);
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.top - rect.bottom;
    // The page edge used as origin and the graphic's edge placed on it have separate bits
    // horizontally, while one rule serves both vertically. With kGraphicRightAtOrigin, a rectangle
    // from 0 to 200 moves to -200 to 0.
    const int32_t dx = (rules & kGraphicRightAtOrigin) ? width : (rules & kGraphicCentred) ? width / 2 : 0;
    const int32_t dy = (rules & kGraphicOriginTop) ? height : (rules & kGraphicOriginMiddle) ? height / 2 : 0;
    rect.left -= dx;
    rect.right -= dx;
    rect.top -= dy;
    rect.bottom -= dy;
    return true;
}

// Must match Align term by term. The shift depends only on the size, which moving does not change,
// so the round trip is exact: a centred width of 101 moves by 50 both ways.
bool PageAttacher::Unalign(int16_t page, int16_t side, ERECT& rect)
{
    const uint16_t rules = PlacementFor(page, side);
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.top - rect.bottom;
    const int32_t dx = (rules & kGraphicRightAtOrigin) ? width : (rules & kGraphicCentred) ? width / 2 : 0;
    const int32_t dy = (rules & kGraphicOriginTop) ? height : (rules & kGraphicOriginMiddle) ? height / 2 : 0;
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    return true;
}

MeasureAttacher::MeasureAttacher(int16_t staffValue, int16_t measureValue, bool hidden)
    : staff(staffValue), measure(measureValue)
{
    SetFlag(hidden);
}

float MeasureAttacher::GetScale(int16_t, int16_t)
{
    IMTRACKER tracker;
    if (FindStaffTracker(staff, measure, &tracker) < 0)
        return kPlainAnchorScale;
    return tracker.systemScale;
}

float MeasureAttacher::GetStaffScale()
{
    IMTRACKER tracker;
    if (FindStaffTracker(staff, measure, &tracker) < 0)
        return kPlainAnchorScale;
    return tracker.staffScale;
}

void MeasureAttacher::GetOrigin(int16_t, int16_t, int32_t* x, int32_t* y)
{
    IMTRACKER tracker;
    // Without a tracker the outputs are left as they were, where the base version writes zeros.
    // Callers must set them beforehand, as the conversions above do with 0.
    if (FindStaffTracker(staff, measure, &tracker) < 0)
        return;
    const GState& gs = GlobalGState;
    if (x)
        *x = gs.VvpuToDevX(tracker.left) + gs.xDisplacement;
    if (y)
        *y = gs.yBase + gs.yDisplacement - gs.VvpuToDevY(tracker.topLineY);
}

// The object is made with new and handed over, so the caller owns it.
Attacher* BuildAttacher(const GraphicID& key, const GraphicRecord& record)
{
    switch (key.recordType) {
    case kPageGraphicType:
        return new PageAttacher(record);
    case kMeasureGraphicType:
        return new MeasureAttacher(key.key1, key.key2, (record.flags & kGraphicHidden) != 0);
    default: {
        auto* plain = new Attacher();
        plain->SetFlag((record.flags & kGraphicHidden) != 0);
        return plain;
    }
    }
}
