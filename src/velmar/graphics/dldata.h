// Display-list records: the small polymorphic values that every drawing
// operation of a recording context and every marker scope builds on its
// stack and hands to RecordDisplayData. The display list keeps a heap copy
// made by Clone, replays the list by reading each record's fields (switching
// on its type number) and prints it for debugging through LogPrint.
//
// Coordinates are page coordinates in VVPU (y up) as floats unless a field
// says otherwise.
#pragma once

#include <cstdint>

#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/page_lines.h"
#include "velmar/placed/graphic_id.h"
#include "velmar/shapes/poly_curve.h"
#include "velmar/util/dpoint.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

// Type numbers stored in DLDATA::type; the display list switches on them.
enum : int32_t {
    kDLLine = 1,
    kDLDrawChar = 2,
    kDLPolyline = 3,
    kDLPolygon = 4,
    kDLEllipse = 5,
    kDLRectangle = 6,
    kDLBeam = 7,
    kDLCurveTo = 8,
    kDLBezier = 9,
    kDLDrawString = 10,
    kDLXGraphic = 11,
    kDLIcon = 12,
    kDLSlur = 13,
    kDLPolyCurve = 14,
    kDLDrawPaper = 15,
    kDLLastDrawing = 16,  // 16 carries no record but counts as drawing
    kDLScaleXY = 18,
    kDLFontScaling = 19,
    kDLSetHardDisps = 20,
    kDLColor = 21,
    kDLClipSet = 22,
    kDLClipRestore = 23,
    kDLMarkerEnd = 25,
    kDLMarkerFirst = 26,  // markers are the types 26 .. 61; no record carries 26 or 61
    kDLMarkerLast = 61,
};

// Marker types of the five marker classes of their own (the other object
// kinds are in object_marker.h).
enum : int32_t {
    kDLMarkerInstMeas = 38,
    kDLMarkerInstMeasLayer = 39,
    kDLMarkerMeas = 42,
    kDLMarkerPage = 47,
    kDLMarkerSystem = 55,
};

inline bool IsDisplayListMarkerType(int32_t type)
{
    return type >= kDLMarkerFirst && type <= kDLMarkerLast;
}
inline bool IsDisplayListDrawingType(int32_t type)
{
    return type >= kDLLine && type <= kDLLastDrawing;
}

class DLDATA {
public:
    virtual ~DLDATA() = default;
    // A heap copy of the same kind; null when memory cannot be had.
    virtual DLDATA* Clone() const = 0;
    // Prints the record's debug line with its index in the list.
    virtual void LogPrint(int32_t index) const = 0;

    int32_t type;
    uint32_t objectId = 0;   // set by the display list on the markers it keeps
    uint8_t selected = 0;
    uint8_t superseded = 0;  // set by compaction on state records made redundant

protected:
    explicit DLDATA(int32_t recordType) : type(recordType) {}
    DLDATA(const DLDATA&) = default;
    DLDATA& operator=(const DLDATA&) = default;
};

// The font key of text records: the realised key of the context's font
// state when the text was drawn.
using DLFONTKEY = REALISEDFONTKEY;

class DLDATA_LINE : public DLDATA {
public:
    DLDATA_LINE(float ax, float ay, float bx, float by, int32_t mode, const EPEN& linePen)
        : DLDATA(kDLLine), x1(ax), y1(ay), x2(bx), y2(by), endMode(mode), pen(linePen)
    {
    }
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    float x1, y1, x2, y2;
    int32_t endMode;
    EPEN pen;
    uint8_t lineFlag = 1;
};

class DLDATA_DRAWCHAR : public DLDATA {
public:
    DLDATA_DRAWCHAR() : DLDATA(kDLDrawChar) {}
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    ERECT bounds;  // 1/64 VVPU
    uint16_t character = 0;
    float x = 0.0f, y = 0.0f;
    float alignWidth = 0.0f;
    int32_t alignMode = 0;
    DLFONTKEY fontKey{};
    int32_t angle = 0;  // EANGLE word
};

// The point-list records: POLYLINE and POLYGON.
class DLDATA_POLYLINE : public DLDATA {
public:
    explicit DLDATA_POLYLINE(const EPEN& linePen) : DLDATA(kDLPolyline), pen(linePen) {}
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    STVLIST<DPOINT> points;
    EPEN pen;
};

// Bits of DLDATA_POLYGON::flags.
constexpr uint8_t kDLPolygonFill = 0x01;
constexpr uint8_t kDLPolygonWinding = 0x02;

class DLDATA_POLYGON : public DLDATA {
public:
    DLDATA_POLYGON(int16_t fillShade, const EPEN& linePen, bool fill, bool winding)
        : DLDATA(kDLPolygon), shade(fillShade), pen(linePen),
          flags(uint8_t((fill ? kDLPolygonFill : 0) | (winding ? kDLPolygonWinding : 0)))
    {
    }
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;
    bool IsFilled() const { return (flags & kDLPolygonFill) != 0; }
    bool IsWinding() const { return (flags & kDLPolygonWinding) != 0; }

    STVLIST<DPOINT> points;
    int16_t shade;
    EPEN pen;
    uint8_t flags;
};

class DLDATA_ELLIPSE : public DLDATA {
public:
    DLDATA_ELLIPSE(float cx, float cy, float w, float h, const EPEN& linePen, bool filled, int16_t fillShade)
        : DLDATA(kDLEllipse), x(cx), y(cy), width(w), height(h), pen(linePen), fill(filled), shade(fillShade)
    {
    }
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    float x, y, width, height;
    EPEN pen;
    uint8_t fill;
    int16_t shade;
};

class DLDATA_RECTANGLE : public DLDATA {
public:
    DLDATA_RECTANGLE(const FRECT& r, const EPEN& linePen, bool filled, int16_t fillShade)
        : DLDATA(kDLRectangle), rect(r), pen(linePen), fill(filled), shade(fillShade)
    {
    }
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    FRECT rect;
    EPEN pen;
    uint8_t fill;
    int16_t shade;
};

// A slur outline: the full outline it was drawn from, and the pen.
class DLDATA_SLUR : public DLDATA {
public:
    DLDATA_SLUR(const FSlur& outline, const EPEN& slurPen) : DLDATA(kDLSlur), slur(outline), pen(slurPen) {}
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    FSlur slur;
    EPEN pen;
};

// Bits of DLDATA_POLYCURVE::flags.
constexpr uint8_t kDLPolyCurveFill = 0x01;
constexpr uint8_t kDLPolyCurveClosed = 0x02;

// A path of moves, lines and curves, with its own copy of every operation.
class DLDATA_POLYCURVE : public DLDATA {
public:
    DLDATA_POLYCURVE(const ePolyCurve& path, int16_t fillShade, const EPEN& linePen, bool fill, bool closed)
        : DLDATA(kDLPolyCurve), curve(path), shade(fillShade), pen(linePen),
          flags(uint8_t((fill ? kDLPolyCurveFill : 0) | (closed ? kDLPolyCurveClosed : 0)))
    {
    }
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;
    bool IsFilled() const { return (flags & kDLPolyCurveFill) != 0; }
    bool IsClosed() const { return (flags & kDLPolyCurveClosed) != 0; }

    ePolyCurve curve;
    int16_t shade;
    EPEN pen;
    uint8_t flags;
};

// A beam carries no pen: it is filled in the current colour.
class DLDATA_BEAM : public DLDATA {
public:
    DLDATA_BEAM(float ax, float ay, float bx, float by, int32_t start, int32_t end, float beamThickness,
                float beamExtension)
        : DLDATA(kDLBeam), x1(ax), y1(ay), x2(bx), y2(by), startMode(start), endMode(end),
          thickness(beamThickness), extension(beamExtension)
    {
    }
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    float x1, y1, x2, y2;
    int32_t startMode, endMode;
    float thickness;
    float extension;
};

// A cubic curve of four points (start, two controls, end) and the pen:
// DLDATA_CURVETO and DLDATA_BEZIER share the layout.
class DLDATA_CURVE : public DLDATA {
public:
    void LogPrint(int32_t index) const override;

    DPOINT points[4];
    EPEN pen;

protected:
    DLDATA_CURVE(int32_t kind, const DPOINT curve[4], const EPEN& curvePen);
};

class DLDATA_CURVETO : public DLDATA_CURVE {
public:
    DLDATA_CURVETO(const DPOINT curve[4], const EPEN& curvePen) : DLDATA_CURVE(kDLCurveTo, curve, curvePen) {}
    DLDATA* Clone() const override;
};

class DLDATA_BEZIER : public DLDATA_CURVE {
public:
    DLDATA_BEZIER(const DPOINT curve[4], const EPEN& curvePen) : DLDATA_CURVE(kDLBezier, curve, curvePen) {}
    DLDATA* Clone() const override;
};

class DLDATA_DRAWSTRING : public DLDATA {
public:
    DLDATA_DRAWSTRING() : DLDATA(kDLDrawString) {}
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    ERECT bounds;  // 1/64 VVPU
    float x = 0.0f, y = 0.0f;
    int32_t length = 0;
    float letterSpacing = 0.0f;
    float wordSpacing = 0.0f;
    int32_t angle = 0;  // EANGLE word
    DLFONTKEY fontKey{};
    int32_t encoding = 0;
    STVLIST<char> text;  // the length bytes, without a terminator
};

class DLDATA_XGRAPHIC : public DLDATA {
public:
    DLDATA_XGRAPHIC(int32_t left, int32_t bottom, int32_t w, int32_t h, const GraphicID& key, uint16_t first,
                    uint16_t second)
        : DLDATA(kDLXGraphic), x(left), y(bottom), width(w), height(h), graphic(key), word1(first), word2(second)
    {
    }
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    int32_t x, y, width, height;
    GraphicID graphic;
    uint16_t word1, word2;
};

class DLDATA_ICON : public DLDATA {
public:
    DLDATA_ICON(int32_t ix, int32_t iy, int32_t id) : DLDATA(kDLIcon), x(ix), y(iy), iconId(id) {}
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    int32_t x, y;
    int32_t iconId;
};

class DLDATA_DRAWPAPER : public DLDATA {
public:
    DLDATA_DRAWPAPER(const RECT& deviceArea, const ERECT& pageRect) : DLDATA(kDLDrawPaper), area(deviceArea), page(pageRect) {}
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    RECT area;   // device units
    ERECT page;  // VVPU
};

// A change of the horizontal and vertical scale, with the uniform scale in
// force at that moment (percent).
class DLDATA_SCALE_XY : public DLDATA {
public:
    DLDATA_SCALE_XY(float h, float v, float u) : DLDATA(kDLScaleXY), horizontal(h), vertical(v), uniform(u) {}
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    float horizontal;
    float vertical;
    float uniform;
};

// A change of the font scaling (percent).
class DLDATA_FONT_SCALING : public DLDATA {
public:
    explicit DLDATA_FONT_SCALING(float value) : DLDATA(kDLFontScaling), scaling(value) {}
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    float scaling;
};

// The hard displacement (device units) relative to the origin the list is
// replayed at.
class DLDATA_SETHARDISPS : public DLDATA {
public:
    DLDATA_SETHARDISPS(int32_t dx, int32_t dy) : DLDATA(kDLSetHardDisps), x(dx), y(dy) {}
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    int32_t x, y;
};

// A change of the drawing colour.
class DLDATA_COLOR : public DLDATA {
public:
    explicit DLDATA_COLOR(COLORREF value) : DLDATA(kDLColor), color(value) {}
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    COLORREF color;
};

class DLDATA_CLIP_SET : public DLDATA {
public:
    explicit DLDATA_CLIP_SET(const ERECT& clip) : DLDATA(kDLClipSet), rect(clip) {}
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    ERECT rect;  // VVPU
};

class DLDATA_CLIP_RESTORE : public DLDATA {
public:
    DLDATA_CLIP_RESTORE() : DLDATA(kDLClipRestore) {}
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;
};

// Closes the innermost open marker bracket.
class DLDATA_MARKER_END : public DLDATA {
public:
    DLDATA_MARKER_END() : DLDATA(kDLMarkerEnd) {}
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;
};

// Opens the bracket of one drawn object. The colour and scales are the ones
// in force when the marker was built: replaying the object alone restores them.
class DLDATA_MARKER_OBJECT : public DLDATA {
public:
    // Takes the current drawing colour and the graphics state's scales.
    explicit DLDATA_MARKER_OBJECT(int32_t kind);
    DLDATA* Clone() const override;
    void LogPrint(int32_t index) const override;

    COLORREF color = 0;
    float horizontalScale = 100.0f;
    float verticalScale = 100.0f;
    float uniformScale = 100.0f;

protected:
    // The text after the common prefix.
    virtual void LogText() const;
};

class DLDATA_MARKER_PAGE : public DLDATA_MARKER_OBJECT {
public:
    explicit DLDATA_MARKER_PAGE(int16_t pageNumber) : DLDATA_MARKER_OBJECT(kDLMarkerPage), page(pageNumber) {}
    DLDATA* Clone() const override;
    int16_t page;

protected:
    void LogText() const override;
};

class DLDATA_MARKER_SYSTEM : public DLDATA_MARKER_OBJECT {
public:
    explicit DLDATA_MARKER_SYSTEM(int16_t systemNumber)
        : DLDATA_MARKER_OBJECT(kDLMarkerSystem), system(systemNumber)
    {
    }
    DLDATA* Clone() const override;
    int16_t system;

protected:
    void LogText() const override;
};

class DLDATA_MARKER_MEAS : public DLDATA_MARKER_OBJECT {
public:
    explicit DLDATA_MARKER_MEAS(int16_t measureNumber) : DLDATA_MARKER_OBJECT(kDLMarkerMeas), measure(measureNumber)
    {
    }
    DLDATA* Clone() const override;
    int16_t measure;

protected:
    void LogText() const override;
};

class DLDATA_MARKER_INST_MEAS : public DLDATA_MARKER_OBJECT {
public:
    DLDATA_MARKER_INST_MEAS(int16_t instrument, int16_t measureNumber)
        : DLDATA_MARKER_OBJECT(kDLMarkerInstMeas), inst(instrument), measure(measureNumber)
    {
    }
    DLDATA* Clone() const override;
    int16_t inst;
    int16_t measure;

protected:
    void LogText() const override;
};

class DLDATA_MARKER_INST_MEAS_LAYER : public DLDATA_MARKER_OBJECT {
public:
    DLDATA_MARKER_INST_MEAS_LAYER(int16_t instrument, int16_t measureNumber, int16_t layerNumber)
        : DLDATA_MARKER_OBJECT(kDLMarkerInstMeasLayer), inst(instrument), measure(measureNumber), layer(layerNumber)
    {
    }
    DLDATA* Clone() const override;
    int16_t inst;
    int16_t measure;
    int16_t layer;

protected:
    void LogText() const override;
};

// The indentation depth of the debug log: every marker printed raises it,
// every end lowers it.
int32_t GetDisplayListLogDepth();
