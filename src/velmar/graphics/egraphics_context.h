// EGraphicsContext: the abstract drawing surface that all layout and drawing
// code draws on, always through the current context of GlobalGState. Page
// coordinates are VVPU floats with y up; the hard contexts convert them to
// device units through the graphics state.
//
// The virtual operations keep the slot order of the full interface. The
// non-virtual high-level operations draw through them unless the graphics
// state only measures, and in every case grow the innermost drawn-bounds
// frame by what they cover, so measuring and drawing give the same bounds.
#pragma once

#include <cstdint>

#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/epen.h"
#include "velmar/shapes/poly_curve.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

class EGraphicsContextHard;

class EGraphicsContext {
public:
    EGraphicsContext();
    virtual ~EGraphicsContext();

    // ---- Virtual operations, in slot order ----
    // ResetPen, then the default font of the document; the cached symbol
    // width is forgotten. Derived contexts also release their device objects.
    virtual void ReleaseResources();
    // The hard context that measures text for this one.
    virtual EGraphicsContextHard* GetHardContext() = 0;
    // Public entry points that forward to the Do operations.
    virtual bool Polygon(const STVLIST<DPOINT>& points, bool fill, int16_t shade, bool winding);
    virtual int32_t FlattenBezier(const FBezier& curve, STVLIST<DPOINT>& points);
    virtual void CurveTo(const FBezier& curve);
    virtual void Bezier(const FBezier& curve);
    virtual void Slur(const FSlur& slur);
    // Draws an open polyline; grows the drawn bounds by its points outset by
    // the pen width unless the device grew them itself.
    virtual void Polyline(const STVLIST<DPOINT>& points);
    // The device pen: forget it, compare with it, make a pen the device pen.
    virtual void ForgetHardPen();
    virtual bool IsHardPenRealized(const EPEN& devicePen);
    virtual bool RealizeHardPen(const EPEN& devicePen);
    virtual void Reserved();
    // Realises the current font when its size is not 0; true when it realised.
    virtual bool RealizeFont();
    // Realises, then answers the vertical metrics of the realised font.
    virtual const REALISEDFONTMETRICS* GetRealizedFont();

    // Device management. Each attach or acquire is ended by its own release:
    // AttachWindowDC and AcquireScreenDC by ReleaseScreenDC, AttachDeviceDC
    // and CreateDeviceDC by DetachDeviceDC. The scale is the percentage at
    // which the device is set up (0 keeps the current scales).
    virtual bool AttachWindowDC(HDC dc, float scale) = 0;
    virtual bool AcquireScreenDC(float scale) = 0;
    virtual void ReleaseScreenDC() = 0;
    virtual bool AttachDeviceDC(HDC dc, float scale, bool colourFlag) = 0;
    virtual bool CreateDeviceDC(float scale, bool colourFlag) = 0;
    virtual void DetachDeviceDC() = 0;
    // The native device handle for direct platform calls, given back with
    // ReleaseDeviceHandle; null without a device.
    virtual HDC GetDeviceHandle() = 0;
    virtual void ReleaseDeviceHandle(HDC dc) = 0;
    virtual bool HasDevice() = 0;

    // Recording and drawing primitives of the hard and PostScript branches.
    // A context without a primitive of its own draws nothing for it (and
    // answers false, 0 or the given position).
    virtual void EllipsePolygon(float cx, float cy, float width, float height, int32_t segments, float penWidth,
                                bool fill, int16_t shade);
    virtual bool DoPolygon(const STVLIST<DPOINT>& points, bool fill, int16_t shade, bool winding, bool flag);
    virtual void DoEllipse(float cx, float cy, float width, float height, float penWidth, bool fill, int16_t shade);
    virtual void DoRectangle(const FRECT& rect, float penWidth, bool fill, int16_t shade);
    // True, with the drawn bounds, when the path was drawn.
    virtual bool DoPolyCurve(const ePolyCurve& path, bool closed, bool fill, int16_t shade, DRECT* bounds);
    virtual void DoCurveTo(const FBezier& curve);
    virtual void DoBezier(const FBezier& curve);
    // The number of points appended.
    virtual int32_t DoFlattenBezier(const FBezier& curve, STVLIST<DPOINT>& points);
    // True when the device grew the drawn bounds itself.
    virtual bool DoPolyline(const STVLIST<DPOINT>& points);
    virtual void DoSlur(const FSlur& slur);
    virtual int32_t DoBeam(float x1, float y1, float x2, float y2, float thickness, float extension, int32_t startMode,
                        int32_t endMode);
    virtual void DoLine(float x1, float y1, float x2, float y2);
    virtual void DoVerticalLine(float x, float y1, float y2, int32_t endMode);
    virtual void DoStem(float x, float y1, float y2, int32_t endMode);
    // One character of the current font; answers the x after it.
    virtual float DrawChar(uint32_t character, float x, float y, bool measureOnly, int32_t alignMode,
                           float alignWidth);
    virtual float CharWidth(uint32_t character);
    // The point form of DrawChar, turned by the angle; answers the point after.
    virtual DPOINT DrawCharAtPoint(uint32_t character, const DPOINT& point, int32_t angle, bool measureOnly);

    // Draws (or only measures) a byte string in the current font and answers
    // the x after it. angle is the EANGLE word (0: horizontal); encoding 2
    // means UTF-8, anything else bytes of the font's code page.
    virtual float DoDrawString(const char* text, int32_t length, float x, float y, int32_t angle, bool measureOnly,
                               int32_t encoding, float* widthOut, float letterSpacing, float wordSpacing,
                               bool hitTest, float hitX, int32_t* hitIndex, bool boundsWhenMeasuring,
                               bool noAdvanceArray) = 0;
    // The same for 16-bit text; mode 1 draws it as Unicode.
    virtual float DoDrawStringW(const WCHAR* text, int32_t count, float x, float y, int32_t angle,
                                bool measureOnly, int32_t mode, float* widthOut, float letterSpacing,
                                float wordSpacing, bool hitTest, float hitX, int32_t* hitIndex,
                                bool boundsWhenMeasuring) = 0;
    // Point forms of the string operations; answer the point after.
    virtual DPOINT DrawStringAtPoint(const char* text, int32_t length, const DPOINT& point, int32_t angle,
                                     bool measureOnly, int32_t encoding, float* widthOut, float letterSpacing,
                                     float wordSpacing, bool hitTest, float hitX, int32_t* hitIndex);
    virtual DPOINT DrawStringWAtPoint(const WCHAR* text, int32_t count, const DPOINT& point, int32_t angle,
                                      bool measureOnly, int32_t mode, float* widthOut, float letterSpacing,
                                      float wordSpacing, bool hitTest, float hitX, int32_t* hitIndex);
    // A music-font character with its offsets; answers the x after it.
    virtual float DrawMusicChar(uint32_t character, float x, float y, bool flag, float dx, float ox, float oy,
                                bool noDraw);

    // The drawing colour currently set, and setting it.
    virtual void GetColor(COLORREF* colour) = 0;
    virtual void SetColor(COLORREF colour) = 0;

    // Restricts drawing to a page rectangle (VVPU) until the matching
    // ClipRestore. Clips nest: each lies inside the one in force before it.
    virtual void ClipSet(const ERECT& rect) = 0;
    // Brings back the clip that was in force before the matching ClipSet.
    virtual void ClipRestore() = 0;

    // ---- High-level drawing (VVPU floats, y up) ----
    void Line(float x1, float y1, float x2, float y2);
    void VerticalLine(float x, float y1, float y2, int32_t endMode);
    void Stem(float x, float y1, float y2, int32_t endMode);
    void Rectangle(const FRECT& rect, float penWidth, bool fill, int16_t shade);
    void Ellipse(float cx, float cy, float width, float height, float penWidth, bool fill, int16_t shade);
    // The beam hangs below the given edge heights by its thickness.
    void Beam(float x1, float y1, float x2, float y2, float thickness, float extension, int32_t startMode,
              int32_t endMode);
    void PolyCurve(const ePolyCurve& path, bool closed, bool fill, int16_t shade);
    void DrawEllipsePolygon(float cx, float cy, float width, float height, int32_t segments, float penWidth,
                            bool fill, int16_t shade);
    // 1/64 VVPU form of Line.
    void LineVVPU64(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    // ---- Characters and strings, with the hidden-text colour rule ----
    // Hidden text (font effects bit 0x80) is drawn lightened by the hidden
    // text shade on the screen and left out of every other output.
    float DrawCharColored(uint32_t character, float x, float y, bool draw, int32_t alignMode, float alignWidth);
    // DrawCharColored at whole VVPU (measureOnly leaves it undrawn); the x
    // after the character rounded half away from zero.
    int32_t DrawCharColoredInt(uint32_t character, int32_t x, int32_t y, bool measureOnly);
    // 0 for character 0 and, off the screen, for hidden text.
    float GetCharWidth(uint32_t character);
    DPOINT DrawCharAtPointColored(uint32_t character, const DPOINT& point, int32_t angle, bool measureOnly);
    // 1/64 VVPU forms: the width and advance times 64, half away from zero.
    int32_t CharWidthVVPU64(uint32_t character);
    int32_t DrawCharVVPU64(uint32_t character, int32_t x, int32_t y, bool noDraw, int32_t alignMode,
                           int32_t alignWidth);
    // The x after the string.
    float DrawString(const char* text, int32_t length, float x, float y, bool measureOnly = false,
                     int32_t encoding = 0, float letterSpacing = 0.0f, float wordSpacing = 0.0f, bool hitTest = false,
                     float hitX = 0.0f, int32_t* hitIndex = nullptr, bool boundsWhenMeasuring = false,
                     bool noAdvanceArray = false);
    float DrawStringW(const WCHAR* text, int32_t count, float x, float y, bool measureOnly = false, int32_t mode = 0,
                      float letterSpacing = 0.0f, float wordSpacing = 0.0f, bool hitTest = false, float hitX = 0.0f,
                      int32_t* hitIndex = nullptr, bool boundsWhenMeasuring = false);
    // Along a baseline turned by the angle; draw false only measures. The
    // point after the text, with the advance along the baseline in widthOut.
    DPOINT DrawStringWAtPointColored(const WCHAR* text, int32_t count, const DPOINT& point, int32_t angle, bool draw,
                                     int32_t mode, float* widthOut, float letterSpacing = 0.0f,
                                     float wordSpacing = 0.0f, bool hitTest = false, float hitX = 0.0f,
                                     int32_t* hitIndex = nullptr);
    DPOINT DrawRotatedStringW(const WCHAR* text, int32_t count, const DPOINT& point, int32_t angle, bool draw,
                              int32_t mode, float* widthOut, float letterSpacing = 0.0f, float wordSpacing = 0.0f,
                              bool hitTest = false, float hitX = 0.0f, int32_t* hitIndex = nullptr)
    {
        return DrawStringWAtPointColored(text, count, point, angle, draw, mode, widthOut, letterSpacing, wordSpacing,
                                         hitTest, hitX, hitIndex);
    }
    // Text placed in a rectangle: horizontal 0 left, 1 centred, 2 right;
    // vertical 0 baseline at the top, 1 below the top by the ascent, 2
    // centred, 3 on the bottom above the descent. truncate 1 shortens text
    // that does not fit and ends it with three dots.
    void DrawStringInRect(const char* text, int32_t length, const FRECT& rect, int32_t horizontal, int32_t vertical,
                          int32_t truncate, int32_t flag);
    void DrawStringWInRect(const WCHAR* text, int32_t count, const FRECT& rect, int32_t horizontal, int32_t vertical,
                           int32_t truncate, int32_t flag);
    // The box of a character of the current font drawn at (x, y), at 100
    // percent, from its annotation and the realised font's metrics.
    void GetCharBounds(FRECT& out, uint32_t character, float x, float y);
    void GetCharBoxAt(FRECT& out, uint32_t character, float x, float y) { GetCharBounds(out, character, x, y); }

    // ---- Pen ----
    const EPEN& SetPen(uint32_t mode, float width, float dashLength, float dashGap, int16_t shade);
    bool SetAndRealizePen(uint32_t mode, float width, float dashLength, float dashGap, int16_t shade);
    // Mode 3, width 1.84375, solid, shade 0, after forgetting the device pen.
    void ResetPen();

    // Sets the text alignment of the device handle; answers the previous
    // alignment, GDI_ERROR without a device.
    UINT SetTextAlign(UINT alignment);

    EPEN pen;
    CONTEXTFONTSTATE fontState;
    // Width in VVPU of the document's quarter notehead in the music font of
    // notes (default-font entry 24), measured once and kept with the font it
    // was measured in; measured again when that entry changes. Hit testing
    // sizes entries by it.
    float GetCachedSymbolWidth();
    // Forgets the width: the next request measures again.
    void ClearCachedSymbolWidth();
    float cachedSymbolWidth = 0.0f;
    FONTSPEC cachedSymbolFont{};
    uint8_t enabled;

    EGraphicsContext(const EGraphicsContext&) = delete;
    EGraphicsContext& operator=(const EGraphicsContext&) = delete;

private:
    // Off the screen, hidden text is left out.
    bool SkipsHiddenText() const;
    bool IsHiddenText() const;
};

// The points of an ellipse as a polygon of `count` points, starting at its
// top and running counter-clockwise (y up), appended to the list.
void BuildEllipsePoints(int32_t count, STVLIST<DPOINT>& points, double cx, double cy, double width, double height);
