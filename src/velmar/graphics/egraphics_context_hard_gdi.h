// EGraphicsContextHardGDI: the hard graphics context that draws with plain
// GDI into the device context held by its StavioDC. It is the GDI sibling of
// the screen context: the recording operations of EGraphicsContextHard build
// their display-list records and call the device slots this class fills.
// Every slot takes page coordinates in VVPU (y up) and converts them to
// device pixels through the global graphics state. No output kind selects
// this context; it is a complete alternative hard context.
//
// Solid polylines, polygon outlines and curves are stroked as GDI paths with
// a geometric pen; dashed pens are drawn as runs of solid lines. Pens,
// brushes and the text colour are made only when they change (StavioDC).
#pragma once

#include <cstdint>

#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/hard_pen_metrics.h"
#include "velmar/graphics/stavio_dc.h"
#include "velmar/util/stvlist.h"
#include "win32/wingdi.h"

// One saved clip: the region before a DeviceClipSet, and whether there was
// one at all (an empty region may be a clip of its own).
struct GdiSavedClip {
    HRGN region;
    uint8_t hadClip;
};

class EGraphicsContextHardGDI : public EGraphicsContextHard {
public:
    EGraphicsContextHardGDI();
    ~EGraphicsContextHardGDI() override;

    // Deselects the realised fonts from the device and its helpers, then
    // resets pen and font.
    void ReleaseResources() override;
    void ForgetHardPen() override {}
    bool IsHardPenRealized(const EPEN&) override { return false; }
    // Fills the pen metrics and, with a device, selects the pen. True.
    bool RealizeHardPen(const EPEN& devicePen) override;
    void Reserved() override {}

    // ---- Device binding (see StavioDC) ----
    bool AttachWindowDC(HDC dc, float scale) override;
    bool AcquireScreenDC(float scale) override;
    void ReleaseScreenDC() override;
    // ReleaseScreenDC with ReleaseDC's result; 0 when nothing was released.
    int ReleaseScreen();
    bool AttachDeviceDC(HDC dc, float scale, bool colourFlag) override;
    bool CreateDeviceDC(float scale, bool colourFlag) override;
    void DetachDeviceDC() override;
    HDC GetDeviceHandle() override { return deviceContext.GetSafeHdc(); }
    void ReleaseDeviceHandle(HDC) override {}
    bool HasDevice() override { return deviceContext.GetSafeHdc() != nullptr; }
    HDC GetAttribDC() override { return deviceContext.GetAttribHelper(); }
    HDC GetOutputDC() override { return deviceContext.GetOutputHelper(); }

    // ---- Curves, colour and clip ----
    void DoCurveTo(const FBezier& curve) override;
    void DoBezier(const FBezier& curve) override;
    // The wanted text colour of the device context; black without a device.
    void GetColor(COLORREF* colour) override;
    // Records the clip narrowed to what the device shows, then sets it.
    void ClipSet(const ERECT& rect) override;

    // ---- Print jobs: the GDI results unchanged ----
    int StartDoc(const DOCINFOA* info);
    int EndDoc();
    int StartPage();
    int EndPage();

    // ---- Device slots ----
    void DeviceSetColor(COLORREF colour) override;
    void DeviceEllipse(float cx, float cy, float width, float height, bool fill, int16_t shade) override;
    void DeviceRectangle(const FRECT& rect, bool fill, int16_t shade) override;
    // False.
    bool DevicePolygon(const STVLIST<DPOINT>& points, bool fill, int16_t shade, bool winding, bool flag) override;
    int32_t DeviceBeam(float x1, float y1, float x2, float y2, int32_t startMode, int32_t endMode, float thickness,
                       float extension) override;
    // Alignment 1 centres the stroke on x, 2 puts it left of x, 3 right of x.
    void DeviceLine(float x1, float y1, float x2, float y2, int32_t alignment) override;
    // True when it drew nothing (the caller then adds no drawn bounds).
    bool DevicePolyline(const STVLIST<DPOINT>& points, bool growBounds) override;
    void DeviceCurveTo(const DPOINT curve[4]) override;
    bool DevicePolyCurve(const ePolyCurve& path, bool closed, bool fill, int16_t shade, DRECT* bounds) override;
    void DeviceSlur(const FSlur& slur) override;
    void DeviceBezier(const DPOINT curve[4]) override;
    float DeviceString(const char* text, int32_t length, float x, float y, int32_t angle, bool measureOnly,
                       int32_t encoding, float* widthOut, float letterSpacing, float wordSpacing, bool hitTest,
                       float hitX, int32_t* hitIndex, bool boundsWhenMeasuring, bool noAdvanceArray) override;
    float DeviceChar(uint16_t character, float x, float y, float alignWidth, int32_t alignMode,
                     bool measureOnly) override;
    DPOINT DeviceCharMetrics(uint16_t character, const DPOINT& point, int32_t angle, bool measureOnly) override;
    // One character at device coordinates measured from the page origin (y
    // up); the x just after it in the same units.
    int32_t DeviceTextOut(uint16_t character, int32_t x, int32_t y, bool measureOnly);
    int32_t DeviceClipSet(const ERECT& rect) override;
    // Nothing when no clip is saved.
    void DeviceClipRestore() override;
    bool DevicePaper(const RECT& area, const ERECT& page) override;
    bool DeviceIcon(int32_t x, int32_t y, int32_t iconId) override;

    // One character at a device point along the angle; its advance in device
    // units, 0 for character 0, without a device or for a face without size.
    float DrawCharacter(uint16_t character, int32_t x, int32_t y, int32_t angle, bool measureOnly);
    void GetPenMetrics(int32_t* roundedWidth, float* dash, float* gap, float* width) const;

    StavioDC& GetStavioDC() { return deviceContext; }
    // Whether the advance array of the last string measured came from the
    // heap (strings of 256 bytes and more) rather than the fixed buffer.
    static bool lastStringOnHeap;
    int32_t GetClipDepth() const { return clipRegions.GetCount(); }

private:
    // Runs of solid lines of the pen's width and colour along the points
    // (VVPU); the pattern runs on across the vertices.
    bool StrokeDashed(const DPOINT* points, int32_t count, float dash, float gap);
    void StrokeDashedSegments(const STVLIST<DPOINT>& points, float dash, float gap);
    // DoCurveTo (kDLCurveTo) and DoBezier (kDLBezier).
    void StrokeCurve(const FBezier& curve, int32_t kind);
    // A filled polygon of device points in the shaded colour.
    void FillPolygonPoints(const POINT* points, int32_t count, int16_t shade, bool winding);
    // The pen of outlines: dotted for the default dashes, else inside the frame.
    void SelectOutlinePen(int32_t roundedWidth);
    // The steps every device binding ends with: resolution, scales.
    void FinishDeviceBinding(float scale);
    // A device bound or let go of keeps no font realised for another device.
    void ForgetRealisedFont();

    STVLIST<GdiSavedClip> clipRegions;
    StavioDC deviceContext;
    HardPenMetrics penMetrics;
};
