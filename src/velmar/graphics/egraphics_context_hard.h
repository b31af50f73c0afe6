// EGraphicsContextHard: the base of the contexts that draw on platform
// devices. Each of its high-level operations builds the display-list record
// of its primitive, hands it to the recording list (RecordDisplayData) and
// calls the device slot that the derived context fills; the display list
// replays its records through the same device slots.
#pragma once

#include <cstdint>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/util/dpoint.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

// Pixels per inch of a device until one is bound.
constexpr int32_t kDefaultDeviceResolution = 96;

class EGraphicsContextHard : public EGraphicsContext {
public:
    EGraphicsContextHard();

    EGraphicsContextHard* GetHardContext() override { return this; }

    // ---- Recording drawing operations (VVPU floats, y up) ----
    virtual void EllipsePolygon(float cx, float cy, float width, float height, int32_t segments, float penWidth,
                                bool fill, int16_t shade);
    virtual bool DoPolygon(const STVLIST<DPOINT>& points, bool fill, int16_t shade, bool winding, bool flag);
    virtual void DoEllipse(float cx, float cy, float width, float height, float penWidth, bool fill, int16_t shade);
    virtual void DoRectangle(const FRECT& rect, float penWidth, bool fill, int16_t shade);
    // The device's answer; bounds (when given) receive what it drew.
    bool DoPolyCurve(const ePolyCurve& path, bool closed, bool fill, int16_t shade, DRECT* bounds) override;
    void DoSlur(const FSlur& slur) override;
    // Appends the curve's points at the document's curve resolution; the count appended.
    int32_t DoFlattenBezier(const FBezier& curve, STVLIST<DPOINT>& out) override;
    virtual bool DoPolyline(const STVLIST<DPOINT>& points);
    virtual int32_t DoBeam(float x1, float y1, float x2, float y2, float thickness, float extension,
                           int32_t startMode, int32_t endMode);
    virtual void DoLine(float x1, float y1, float x2, float y2);
    virtual void DoVerticalLine(float x, float y1, float y2, int32_t endMode);
    virtual void DoStem(float x, float y1, float y2, int32_t endMode);
    // The x just after the character.
    virtual float DrawChar(uint32_t character, float x, float y, bool measureOnly, int32_t alignMode,
                           float alignWidth);
    // The advance of the character in the current font, as a horizontal VVPU
    // length: its design width scaled to the realised size.
    float CharWidth(uint32_t character) override;
    // A music character moved by dx and by its own offsets (ox, oy at the
    // font scaling), aligned against the width of a stem line at the device's
    // resolution: to its left when `flag` is set (up stems), else plainly.
    float DrawMusicChar(uint32_t character, float x, float y, bool flag, float dx, float ox, float oy,
                        bool noDraw) override;
    // The point just after the character along its angle.
    virtual DPOINT DrawCharAtPoint(uint32_t character, const DPOINT& point, int32_t angle, bool measureOnly);
    float DoDrawString(const char* text, int32_t length, float x, float y, int32_t angle, bool measureOnly,
                       int32_t encoding, float* widthOut, float letterSpacing, float wordSpacing, bool hitTest,
                       float hitX, int32_t* hitIndex, bool boundsWhenMeasuring, bool noAdvanceArray) override;
    float DoDrawStringW(const WCHAR* text, int32_t count, float x, float y, int32_t angle, bool measureOnly,
                        int32_t mode, float* widthOut, float letterSpacing, float wordSpacing, bool hitTest,
                        float hitX, int32_t* hitIndex, bool boundsWhenMeasuring) override;
    virtual DPOINT DrawStringAtPoint(const char* text, int32_t length, const DPOINT& point, int32_t angle,
                                     bool measureOnly, int32_t encoding, float* widthOut, float letterSpacing,
                                      float wordSpacing, bool hitTest, float hitX, int32_t* hitIndex);
    virtual DPOINT DrawStringWAtPoint(const WCHAR* text, int32_t count, const DPOINT& point, int32_t angle,
                                      bool measureOnly, int32_t mode, float* widthOut, float letterSpacing,
                                       float wordSpacing, bool hitTest, float hitX, int32_t* hitIndex);
    // Records the colour change, then sets it on the device.
    void SetColor(COLORREF colour) override;
    // Records the clip restore, then the device gives back the clip saved
    // by the last DeviceClipSet.
    void ClipRestore() override;
    virtual bool DrawPaper(const RECT& area, const ERECT& page);
    // Records only when the device drew the icon.
    virtual bool DrawIcon(int32_t x, int32_t y, int32_t iconId);

    // ---- Device slots ----
    // The derived context draws; the bodies here draw nothing, for a context
    // that has no such primitive.
    virtual HDC GetAttribDC() { return nullptr; }
    virtual HDC GetOutputDC() { return nullptr; }
    virtual void DeviceSetColor(COLORREF colour) = 0;
    virtual void DeviceEllipse(float cx, float cy, float width, float height, bool fill, int16_t shade);
    virtual void DeviceRectangle(const FRECT& rect, bool fill, int16_t shade);
    virtual bool DevicePolygon(const STVLIST<DPOINT>& points, bool fill, int16_t shade, bool winding, bool flag);
    virtual int32_t DeviceBeam(float x1, float y1, float x2, float y2, int32_t startMode, int32_t endMode,
                               float thickness, float extension);
    virtual void DeviceLine(float x1, float y1, float x2, float y2, int32_t endMode);
    // True when it grew the drawn bounds.
    virtual bool DevicePolyline(const STVLIST<DPOINT>& points, bool growBounds);
    virtual void DeviceCurveTo(const DPOINT curve[4]);
    virtual void DeviceBezier(const DPOINT curve[4]);
    // The path in page units; with bounds given, true and the box of what was
    // drawn (VVPU) when something was.
    virtual bool DevicePolyCurve(const ePolyCurve& path, bool closed, bool fill, int16_t shade, DRECT* bounds);
    virtual void DeviceSlur(const FSlur& slur);
    virtual float DeviceString(const char* text, int32_t length, float x, float y, int32_t angle, bool measureOnly,
                               int32_t encoding, float* widthOut, float letterSpacing, float wordSpacing,
                               bool hitTest, float hitX, int32_t* hitIndex, bool boundsWhenMeasuring,
                               bool noAdvanceArray) = 0;
    virtual float DeviceChar(uint16_t character, float x, float y, float alignWidth, int32_t alignMode,
                             bool measureOnly);
    virtual DPOINT DeviceCharMetrics(uint16_t character, const DPOINT& point, int32_t angle, bool measureOnly);
    // Saves the device's clip and narrows it to the page rectangle; answers
    // the platform's region kind of the new clip, 0 without a device.
    virtual int32_t DeviceClipSet(const ERECT& rect) = 0;
    // Gives the device back the clip saved by the last DeviceClipSet;
    // nothing when none is saved.
    virtual void DeviceClipRestore() = 0;
    // The colour a shade paints in: the current colour moved shade percent
    // of the way towards the window background.
    virtual COLORREF GetShadedSysColor(int16_t shade);
    virtual bool DevicePaper(const RECT& area, const ERECT& page);
    virtual bool DeviceIcon(int32_t x, int32_t y, int32_t iconId);

    // Reads the pixels per inch of the device, or of the main window's screen
    // device when dc is null.
    void SetDeviceResolution(HDC dc);
    // The advance of the character in the current font state, in the units
    // of the font's design metrics; 0 without a realised font.
    int32_t CharWidthOnDevice(uint16_t character);

    int32_t deviceResolutionX;
    int32_t deviceResolutionY;
};

// The program-wide table of 16 custom colours (the colour picker's own
// colours): copies min(count, 16) entries; answers the number copied.
int32_t SetCustomColorTable(const COLORREF* colours, int32_t count);
int32_t GetCustomColorTable(COLORREF* colours, int32_t count);

// The character on which a byte index into the double-byte form of a text
// falls (low byte, then high byte when the high byte is not 0); count when
// the index lies at or beyond the byte count.
int32_t DoubleByteIndexToCharIndex(const WCHAR* text, int32_t count, int32_t byteIndex, int32_t byteCount);
// A new bitmap with the same description and pixels; null for null. The
// caller owns it.
HBITMAP CopyBitmap(HBITMAP bitmap);
