// EGraphicsContext: the abstract drawing surface that all layout and drawing
// code draws on, always through the current context of GlobalGState. Page
// coordinates are VVPU floats with y up; the hard contexts convert them to
// device units through the graphics state.
//
// The virtual operations keep the slot order of the full interface; only the
// ones in use so far are declared, and later operations take their places
// between them.
#pragma once

#include <cstdint>

#include "velmar/graphics/context_font_state.h"
#include "velmar/util/erect.h"
#include "win32/wintypes.h"

class EGraphicsContextHard;

class EGraphicsContext {
public:
    EGraphicsContext();
    virtual ~EGraphicsContext();

    // Resets the font state; derived contexts also release their device objects.
    virtual void ReleaseResources();
    // The hard context that measures text for this one.
    virtual EGraphicsContextHard* GetHardContext() = 0;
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

    // The drawing colour currently set, and setting it.
    virtual void GetColor(COLORREF* colour) = 0;
    virtual void SetColor(COLORREF colour) = 0;

    // Restricts drawing to a page rectangle (VVPU) until the matching
    // ClipRestore. Clips nest: each lies inside the one in force before it.
    virtual void ClipSet(const ERECT& rect) = 0;
    // Brings back the clip that was in force before the matching ClipSet.
    virtual void ClipRestore() = 0;

    // High-level string drawing in the current colour: the x after the
    // string. Hidden text is skipped when the output is not for the screen.
    float DrawString(const char* text, int32_t length, float x, float y, bool measureOnly = false,
                     int32_t encoding = 0, float letterSpacing = 0.0f, float wordSpacing = 0.0f, bool hitTest = false,
                     float hitX = 0.0f, int32_t* hitIndex = nullptr, bool boundsWhenMeasuring = false,
                     bool noAdvanceArray = false);
    float DrawStringW(const WCHAR* text, int32_t count, float x, float y, bool measureOnly = false, int32_t mode = 0,
                      float letterSpacing = 0.0f, float wordSpacing = 0.0f, bool hitTest = false, float hitX = 0.0f,
                      int32_t* hitIndex = nullptr, bool boundsWhenMeasuring = false);

    // Sets the text alignment of the device handle; answers the previous
    // alignment, GDI_ERROR without a device.
    UINT SetTextAlign(UINT alignment);

    CONTEXTFONTSTATE fontState;
    uint8_t enabled;

    // Width in VVPU of the notehead symbol that entry drawing caches for the
    // context's music font (0 until it caches one); hit testing sizes entries
    // by it.
    float GetCachedSymbolWidth() const { return cachedSymbolWidth; }
    float cachedSymbolWidth = 0.0f;

    EGraphicsContext(const EGraphicsContext&) = delete;
    EGraphicsContext& operator=(const EGraphicsContext&) = delete;

private:
    // Hidden text is drawn only on the screen.
    bool SkipsHiddenText() const;
};
