// The debug lines of the display-list records.
#include <cstdio>
#include <string>

#include "velmar/graphics/dldata.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/util/platform_services.h"

namespace {

// Never reset: a complete, well-bracketed list leaves it where it started.
int32_t g_logDepth = 0;

// Prints one tab for each open marker. At a depth of zero or below the loop does not run, so an
// end record without its begin costs only the indentation.
void Indent()
{
    for (int32_t i = 0; i < g_logDepth; ++i)
        DebugPrintf("\t");
}

// The common start of every line, then the indentation.
void LogPrefix(int32_t index, uint32_t objectId)
{
    // The depth is read at the moment of the call, so a record that changes it has to do so before
    // or after this line on purpose.
    DebugPrintf("%d - (ID: %u)\t", index, objectId);
    Indent();
}

// One line of a point list, built piece by piece and printed in one call.
void LogPoints(const char* name, const STVLIST<DPOINT>& points)
{
    // A list has no fixed length, so the line grows in a string, while the fixed buffer holds one
    // point at a time. snprintf cuts a piece at 254 characters instead of running past the buffer.
    std::string line = name;
    char piece[255];
    for (int32_t i = 0; i < points.GetCount(); ++i) {
        const DPOINT& p = points.GetItems()[i];
        // The first point follows the name directly and later ones are joined by "to": (1, 2) and
        // (3, 4.5) give " 1.00, 2.00 to 3.00, 4.50".
        std::snprintf(piece, sizeof piece, i == 0 ? " %.2f, %.2f" : " to %.2f, %.2f", p.x, p.y);
        line += piece;
    }
    line += "\n";
    // The finished line goes in as an argument, so a percent sign in it would not be read as a
    // format.
    DebugPrintf("%s", line.c_str());
}

// After a marker's text: its selection, then one level deeper.
void LogMarkerTail(const DLDATA& marker)
{
    if (marker.selected) {
        Indent();
        DebugPrintf(" --- Selected\n");
    }
    // Raised only after the marker's own lines are out, so they stand at the outer level and the
    // records that follow stand one tab further in, until DLDATA_MARKER_END takes the level back.
    ++g_logDepth;
}

}  // namespace

// If the depth was zero before a list was printed, any other value afterwards means that its begin
// and end markers did not pair up.
int32_t GetDisplayListLogDepth()
{
    return g_logDepth;
}

void DLDATA_LINE::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    DebugPrintf("DLDATA_LINE: %.2f, %.2f to %.2f, %.2f\n", double(x1), double(y1), double(x2), double(y2));
}

void DLDATA_DRAWCHAR::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    // The number is printed beside the character because a control code or an unprintable one
    // would not show between the quotes.
    DebugPrintf("DLDATA_DRAWCHAR: #%d ('%c') at %.2f, %.2f\n", int(character), int(character), double(x), double(y));
}

void DLDATA_POLYLINE::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    LogPoints("DLDATA_POLYLINE:", points);
}

void DLDATA_POLYGON::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    LogPoints("DLDATA_POLYGON:", points);
}

void DLDATA_ELLIPSE::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    DebugPrintf("DLDATA_ELLIPSE: %.2f, %.2f, width = %.2f, height = %.2f\n", double(x), double(y), double(width),
                double(height));
}

void DLDATA_RECTANGLE::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    DebugPrintf("DLDATA_RECTANGLE: l = %.2f, t = %.2f, r = %.2f, b = %.2f\n", double(rect.left), double(rect.top),
                double(rect.right), double(rect.bottom));
}

void DLDATA_BEAM::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    DebugPrintf("DLDATA_BEAM: %.2f, %.2f to %.2f, %.2f; width = %.2f\n", double(x1), double(y1), double(x2),
                double(y2), double(thickness));
}

// The outline as the current context flattens it.
void DLDATA_SLUR::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    STVLIST<DPOINT> outline;
    // The flattened points go into a list local to this call, which LogPoints then prints like
    // those of a polyline.
    slur.Flatten(outline);
    LogPoints("DLDATA_SLUR:", outline);
}

void DLDATA_POLYCURVE::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    DRECT box;
    // Only the bounding box is logged, not the points of the curve.
    curve.GetBounds(box);
    DebugPrintf("DLDATA_POLYCURVE: l = %.2f, t = %.2f, r = %.2f, b-%.2f\n", box.left, box.top, box.right, box.bottom);
}

void DLDATA_CURVE::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    // One record class serves two kinds of curve: kDLCurveTo selects the first name and any other
    // type gets the second. Both print all four points.
    DebugPrintf("%s: %.2f, %.2f to %.2f, %.2f to %.2f, %.2f to %.2f, %.2f\n",
                type == kDLCurveTo ? "DLDATA_CURVETO" : "DLDATA_BEZIER", points[0].x, points[0].y, points[1].x,
                points[1].y, points[2].x, points[2].y, points[3].x, points[3].y);
}

void DLDATA_DRAWSTRING::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    // The text is copied by its count, so it needs no terminating zero of its own. A std::string
    // must not be built from a null pointer, so a list without storage uses the empty literal,
    // which relies on its count being zero. Printing with %s stops at the first zero byte inside
    // the text.
    const std::string bytes(text.GetItems() ? text.GetItems() : "", size_t(text.GetCount()));
    DebugPrintf("DLDATA_DRAWSTRING: '%s' at %.2f, %.2f\n", bytes.c_str(), double(x), double(y));
}

void DLDATA_XGRAPHIC::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    DebugPrintf("DLDATA_XGRAPHIC: %d, %d, width = %d, height = %d\n", x, y, width, height);
}

void DLDATA_ICON::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    DebugPrintf("DLDATA_ICON: #%d at %d, %d\n", iconId, x, y);
}

void DLDATA_DRAWPAPER::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    DebugPrintf("DLDATA_DRAWPAPER\n");
}

void DLDATA_SCALE_XY::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    // The values are printed as stored, already in percent: 50 appears as 50.00%.
    DebugPrintf("DLDATA_SCALE_XY: horz = %.2f%%, vert = %.2f%%, staff = %.2f%%\n", double(horizontal),
                double(vertical), double(uniform));
}

void DLDATA_FONT_SCALING::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    DebugPrintf("DLDATA_FONT_SCALING: %.2f%%\n", double(scaling));
}

void DLDATA_SETHARDISPS::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    DebugPrintf("DLDATA_SETHARDISPS: x = %.2f, y = %.2f\n", double(x), double(y));
}

void DLDATA_COLOR::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    // Red lies in the lowest byte, then green, then blue, and each is scaled from 0..255 to 0..1.
    // A color of 0x0080FF gives R = 1.00, G = 0.50, B = 0.00. Alpha is a constant, not read from
    // the record.
    DebugPrintf("DLDATA_COLOR: A = %.2f, R = %.2f, G = %.2f, B = %.2f\n", 1.0, double(color & 0xFF) / 255.0,
                double((color >> 8) & 0xFF) / 255.0, double((color >> 16) & 0xFF) / 255.0);
}

void DLDATA_CLIP_SET::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    DebugPrintf("DLDATA_CLIP_SET: l = %d, t = %d, r = %d, b = %d\n", rect.left, rect.top, rect.right, rect.bottom);
}

void DLDATA_CLIP_RESTORE::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    DebugPrintf("DLDATA_CLIP_RESTORE\n");
}

void DLDATA_MARKER_END::LogPrint(int32_t index) const
{
    // Lowered before the prefix is printed, so the end lines up with its begin: a marker printed
    // at depth 2 leaves 3 behind, and its end goes back to 2 before indenting.
    --g_logDepth;
    LogPrefix(index, objectId);
    if (selected) {
        Indent();
        DebugPrintf(" --- Selected\n");
    }
    DebugPrintf("DLDATA_MARKER_END\n");
}

void DLDATA_MARKER_OBJECT::LogPrint(int32_t index) const
{
    LogPrefix(index, objectId);
    LogText();
    // Must come last, since it raises the depth that the prefix above has used for this marker's
    // own line.
    LogMarkerTail(*this);
}

void DLDATA_MARKER_OBJECT::LogText() const
{
    // The five kinds with a class of their own print their own text.
    const bool ownClass = type == kDLMarkerInstMeas || type == kDLMarkerInstMeasLayer || type == kDLMarkerMeas;
    const char* name = ownClass ? nullptr : ObjectMarkerKindName(type);
    DebugPrintf("DLDATA_MARKER_OBJECT:\t%s", name ? name : "");
    if (name)
        DebugPrintf("\n");
}

void DLDATA_MARKER_PAGE::LogText() const
{
    DebugPrintf("DLDATA_MARKER_PAGE: page = %d\n", int(page));
}

void DLDATA_MARKER_SYSTEM::LogText() const
{
    DebugPrintf("DLDATA_MARKER_SYSTEM: ssys = %d\n", int(system));
}

void DLDATA_MARKER_MEAS::LogText() const
{
    DebugPrintf("DLDATA_MARKER_MEAS: meas = %d\n", int(measure));
}

void DLDATA_MARKER_INST_MEAS::LogText() const
{
    DebugPrintf("DLDATA_MARKER_INST_MEAS: meas = %d, inst = %d\n", int(measure), int(inst));
}

void DLDATA_MARKER_INST_MEAS_LAYER::LogText() const
{
    // The casts make each argument an int, which is what %d reads from a variable argument list
    // whatever the width of the field.
    DebugPrintf("DLDATA_MARKER_INST_MEAS_LAYER: meas = %d, inst = %d, layer = %d\n", int(measure), int(inst),
                int(layer));
}
