/*
 * Makes the heap copies that let a display list keep records which callers build on their stack,
 * and holds the two constructors that need more than plain field initialising. A failed copy is
 * reported as null, and records that own a list are compared with their source so that a cut-off
 * copy is not handed on. The marker constructor reads global drawing state, so colour and scales
 * must be set before a marker is built.
 */
#include "velmar/graphics/dldata.h"

#include <new>

#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/gstate.h"

namespace {

// A plain copy of a record whose fields copy by value.
template <typename Record>
DLDATA* PlainClone(const Record& record)
{
    // Record is the class whose Clone runs. A derived class without its own Clone would be copied
    // as its base and lose its added fields.
    return new (std::nothrow) Record(record);
}

// A copy of a record that owns a list: null when the list could not be
// copied in full (the list reads as empty when its block is refused).
template <typename Record, typename List>
DLDATA* ListClone(const Record& record, List Record::*list)
{
    Record* copy = new (std::nothrow) Record(record);
    // Five points in the source and none in the copy mean a refused block, so the copy is dropped.
    // An empty source passes, as both counts are zero.
    if (copy && (copy->*list).GetCount() != (record.*list).GetCount()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

}  // namespace

DLDATA* DLDATA_LINE::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_DRAWCHAR::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_POLYLINE::Clone() const { return ListClone(*this, &DLDATA_POLYLINE::points); }
DLDATA* DLDATA_POLYGON::Clone() const { return ListClone(*this, &DLDATA_POLYGON::points); }
DLDATA* DLDATA_ELLIPSE::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_RECTANGLE::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_BEAM::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_SLUR::Clone() const { return PlainClone(*this); }

DLDATA* DLDATA_POLYCURVE::Clone() const
{
    DLDATA_POLYCURVE* copy = new (std::nothrow) DLDATA_POLYCURVE(*this);
    // The same check as in ListClone, written out because the path reports its size through
    // Count().
    if (copy && copy->curve.Count() != curve.Count()) {
        delete copy;
        return nullptr;
    }
    return copy;
}
DLDATA* DLDATA_CURVETO::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_BEZIER::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_DRAWSTRING::Clone() const { return ListClone(*this, &DLDATA_DRAWSTRING::text); }
DLDATA* DLDATA_XGRAPHIC::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_ICON::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_DRAWPAPER::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_SCALE_XY::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_FONT_SCALING::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_SETHARDISPS::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_COLOR::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_CLIP_SET::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_CLIP_RESTORE::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_MARKER_END::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_MARKER_OBJECT::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_MARKER_PAGE::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_MARKER_SYSTEM::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_MARKER_MEAS::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_MARKER_INST_MEAS::Clone() const { return PlainClone(*this); }
DLDATA* DLDATA_MARKER_INST_MEAS_LAYER::Clone() const { return PlainClone(*this); }

DLDATA_CURVE::DLDATA_CURVE(int32_t kind, const DPOINT curve[4], const EPEN& curvePen) : DLDATA(kind), pen(curvePen)
{
    // The parameter is really a pointer, so the caller must supply four readable points.
    for (int i = 0; i < 4; ++i)
        points[i] = curve[i];
}

DLDATA_MARKER_OBJECT::DLDATA_MARKER_OBJECT(int32_t kind) : DLDATA(kind)
{
    // A snapshot: later changes of colour or scale do not reach this marker.
    GetDrawColor(&color);
    horizontalScale = GlobalGState.GetHorizontalScale();
    verticalScale = GlobalGState.GetVerticalScale();
    uniformScale = GlobalGState.GetScale();
}
