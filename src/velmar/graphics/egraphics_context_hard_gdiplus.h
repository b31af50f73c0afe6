// EGraphicsContextHardGDIplus: the context that draws the score on the screen,
// and on a printer or any other device context handed to it, through the
// vector graphics library. One global instance exists, ScreenGraphicsContext;
// the graphics state makes it current for every output kind except PostScript.
//
// Every output begins by attaching a device context and ends by detaching it.
// Each attachment pushes a saved state that owns a graphics object made on
// that device context; all shapes go to the graphics object of the top
// state. Text is drawn with GDI on the device context the graphics object
// lends out for the call, so that text keeps the font realisation of the font
// services. The context computes every device coordinate itself from the
// graphics state: the graphics object keeps page unit pixel and no transform.
#pragma once

#include <cstdint>

#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/util/stvlist.h"
#include "win32/gdiplus_flat.h"

// One attachment of the context to a device context.
struct StvGDIPlusState {
    GpGraphics* graphics;  // made on the attached device context; owned
    HDC ownedDC;           // handed back when the state is popped; null when the caller owns it
    HDC attribDC;          // memory device contexts for double-byte text measuring;
    HDC outputDC;          //   null unless double-byte text handling is on
    CONTEXTFONTSTATE savedFontState;
    float savedScale;
    float savedFontScaling;
    uint16_t savedOutputKind;
};
// Its font state owns heap tables only: a byte move is sound.
STV_LIST_RELOCATABLE(StvGDIPlusState);

class EGraphicsContextHardGDIplus : public EGraphicsContextHard {
public:
    EGraphicsContextHardGDIplus() = default;
    // Frees the saved clips. Graphics objects of states still pushed belong
    // to whoever pushed them.
    ~EGraphicsContextHardGDIplus() override;

    void ReleaseResources() override;
    // Pens are made per primitive: there is no device pen to keep.
    void ForgetHardPen() override {}
    bool IsHardPenRealized(const EPEN&) override { return true; }
    bool RealizeHardPen(const EPEN&) override { return true; }
    void Reserved() override {}

    bool AttachWindowDC(HDC dc, float scale) override;
    bool AcquireScreenDC(float scale) override;
    void ReleaseScreenDC() override;
    bool AttachDeviceDC(HDC dc, float scale, bool colourFlag) override;
    bool CreateDeviceDC(float scale, bool colourFlag) override;
    void DetachDeviceDC() override;
    // The device context of the top graphics object, lent out until
    // ReleaseDeviceHandle; null without a state.
    HDC GetDeviceHandle() override;
    void ReleaseDeviceHandle(HDC dc) override;
    bool HasDevice() override { return !states.IsEmpty(); }

    // Records the curve; the device draws nothing for a curve segment.
    void DoCurveTo(const FBezier& curve) override;
    // Records and draws a Bezier unless the graphics state only measures.
    void DoBezier(const FBezier& curve) override;
    // The current drawing colour (GetDrawColor).
    void GetColor(COLORREF* colour) override;
    // Records the clip, then narrows the device's clip.
    void ClipSet(const ERECT& rect) override;

    HDC GetAttribDC() override;
    HDC GetOutputDC() override;
    // Print jobs on the attached device context; the platform's answer, 0
    // without a state.
    int StartDoc(const DOCINFOA* info);
    int EndDoc();
    int StartPage();
    int EndPage();

    // ---- Shapes (egraphics_context_hard_gdiplus_shapes.cpp) ----
    void DeviceEllipse(float cx, float cy, float width, float height, bool fill, int16_t shade) override;
    void DeviceRectangle(const FRECT& rect, bool fill, int16_t shade) override;
    bool DevicePolygon(const STVLIST<DPOINT>& points, bool fill, int16_t shade, bool winding,
                       bool wantBounds) override;
    int32_t DeviceBeam(float x1, float y1, float x2, float y2, int32_t startMode, int32_t endMode, float thickness,
                       float stemWidth) override;
    void DeviceLine(float x1, float y1, float x2, float y2, int32_t endMode) override;
    bool DevicePolyline(const STVLIST<DPOINT>& points, bool wantBounds) override;
    bool DevicePolyCurve(const ePolyCurve& path, bool closed, bool fill, int16_t shade, DRECT* bounds) override;
    void DeviceSlur(const FSlur& slur) override;
    void DeviceBezier(const DPOINT curve[4]) override;
    // The beam's quadrilateral in device pixels: (x1, y1), (x2, y2) and the
    // same edge moved down by the thickness, filled in the drawing colour.
    void FillBeamQuad(float x1, float y1, float x2, float y2, float thickness);
    // Fills or outlines the polygon of device points; with bounds wanted,
    // grows the drawn bounds by what was drawn and answers true.
    bool DrawPolygonPath(const Gdiplus::PointF* points, int32_t count, bool fill, int16_t shade, bool winding,
                         bool wantBounds);

    // ---- Text (egraphics_context_hard_gdiplus_text.cpp) ----
    // Draws (or only measures) one character with its origin on the baseline
    // at the device point; the advance in device pixels, 0 for character 0
    // or a font without design size.
    float DrawCharCore(uint16_t character, int32_t x, int32_t y, int32_t angle, bool measureOnly);
    float DeviceChar(uint16_t character, float x, float y, float extent, int32_t alignMode,
                     bool measureOnly) override;
    // Device coordinates without the displacement in, the device x after the
    // character (without the displacement) out.
    int32_t DeviceTextOut(uint16_t character, int32_t x, int32_t y, bool measureOnly);
    DPOINT DeviceCharMetrics(uint16_t character, const DPOINT& point, int32_t angle, bool measureOnly) override;
    float DeviceString(const char* text, int32_t length, float x, float y, int32_t angle, bool measureOnly,
                       int32_t encoding, float* widthOut, float letterSpacing, float wordSpacing, bool hitTest,
                       float hitX, int32_t* hitIndex, bool boundsWhenMeasuring, bool noAdvanceArray) override;

    // Stores the colour as the current drawing colour; text and shapes take
    // it when they draw.
    void DeviceSetColor(COLORREF colour) override;
    // Draws the image into the page rectangle whose bottom-left corner is (x, y).
    void DrawImage(GpImage* image, int32_t x, int32_t y, int32_t width, int32_t height);
    // Narrows the clip to the region (a GDI region in device pixels).
    int32_t SelectClipRegion(HRGN* region);
    int32_t DeviceClipSet(const ERECT& rect) override;
    void DeviceClipRestore() override;
    bool DevicePaper(const RECT& area, const ERECT& page) override;
    bool DeviceIcon(int32_t x, int32_t y, int32_t iconId) override;

    // Prepare a window or screen DC (SetupDC) or a printer or memory DC
    // (SetupDC2) and push a state on it.
    virtual bool SetupDC(HDC dc, HDC owned, float scale);
    virtual bool SetupDC2(HDC dc, HDC owned, float scale, bool colourFlag);

    bool PushState(HDC dc, HDC owned, bool withOutputDC);
    // Removes the top state, restoring what it saved; answers its owned DC.
    HDC PopState();
    // The graphics object of the top state; null without one.
    GpGraphics* GetTopGraphics() const;
    int32_t GetStateDepth() const { return states.GetCount(); }
    // Clips set and not yet restored.
    int32_t GetClipDepth() const { return clipStack.GetCount(); }

private:
    // Device preparation shared by SetupDC and SetupDC2.
    bool PrepareAndPush(HDC dc, HDC owned, float scale, COLORREF background, COLORREF text, bool withOutputDC);
    // Saves a copy of the clip in force on the clip stack; false when it
    // cannot be read or kept.
    bool SaveClip(GpGraphics* graphics);
    // The part of DeviceString after the font and the advance array are ready.
    // Grows the drawn bounds by the box of each character of a string laid
    // out from x with the device advances given.
    void GrowStringCharBounds(const char* text, int32_t length, float x, float y, const int32_t* advances);

    STVLIST<StvGDIPlusState> states;
    STVLIST<GpRegion*> clipStack;
};

// The device context of a graphics object, lent for the scope; null when
// there is no graphics object or it cannot lend now.
class StvLentGraphicsDC {
public:
    explicit StvLentGraphicsDC(GpGraphics* graphics) : graphics_(graphics)
    {
        if (graphics_ && GdipGetDC(graphics_, &dc_) != Gdiplus::Ok)
            dc_ = nullptr;
    }
    ~StvLentGraphicsDC()
    {
        if (dc_)
            GdipReleaseDC(graphics_, dc_);
    }
    StvLentGraphicsDC(const StvLentGraphicsDC&) = delete;
    StvLentGraphicsDC& operator=(const StvLentGraphicsDC&) = delete;

    HDC get() const { return dc_; }

private:
    GpGraphics* graphics_;
    HDC dc_ = nullptr;
};

// The global screen context, built at static initialisation.
extern EGraphicsContextHardGDIplus ScreenGraphicsContext;

// The screen's logical pixels per inch (vertical), as the screen context holds it.
int32_t ScreenPixelsPerInch();
// The vertical dots per inch of the output now drawn to: the current
// context's device (a printer, an image, the screen), else the screen's.
int32_t OutputPixelsPerInch();

// A colour reference as the opaque ARGB value the graphics objects take.
Gdiplus::ARGB OpaqueArgbOf(COLORREF colour);
