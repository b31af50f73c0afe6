// A hard graphics context without a device: every device call is written
// to a log line, so tests see what recording operations and display-list
// replay hand to the device.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/gstate.h"

// Answers the calls of a hard graphics context without touching a device. Attaching and acquiring
// succeed and the handle is null, while the drawing calls each append one formatted line to
// `calls`, in the order they arrive. A test draws or replays, then calls Take to compare the lines
// and start afresh. Where a caller may act on the result, some answers come from public members
// that a test can set beforehand; the current colour is the one piece of drawing state that is
// kept.
class FakeHardContext : public EGraphicsContextHard {
public:
    bool AttachWindowDC(HDC, float) override { return true; }
    bool AcquireScreenDC(float) override { return true; }
    void ReleaseScreenDC() override {}
    bool AttachDeviceDC(HDC, float, bool) override { return true; }
    bool CreateDeviceDC(float, bool) override { return true; }
    void DetachDeviceDC() override {}
    HDC GetDeviceHandle() override { return nullptr; }
    void ReleaseDeviceHandle(HDC) override {}
    bool HasDevice() override { return true; }
    void GetColor(COLORREF* colour) override { *colour = current; }
    // The rectangle goes on in page units and no clip depth is kept, so unbalanced clips show only
    // in the log.
    void ClipSet(const ERECT& rect) override { DeviceClipSet(rect); }

    void DeviceSetColor(COLORREF colour) override
    {
        current = colour;
        Log("Colour %06X", unsigned(colour));
    }
    float DeviceString(const char* text, int32_t length, float x, float, int32_t, bool, int32_t encoding, float* widthOut,
                       float, float, bool hitTest, float, int32_t* hitIndex, bool, bool) override
    {
        // The text is bounded by its length and need not end in a zero.
        Log("String '%s' encoding %d", std::string(text, size_t(length)).c_str(), encoding);
        // Each character counts 10 units whatever the font: three characters at x 5 give a width
        // of 30 and an end of 35.
        if (widthOut)
            *widthOut = 10.0f * float(length);
        if (hitTest && hitIndex)
            *hitIndex = stringHitIndex;
        return x + 10.0f * float(length);
    }
    int32_t DeviceClipSet(const ERECT& rect) override
    {
        Log("ClipSet %d %d %d %d", rect.left, rect.top, rect.right, rect.bottom);
        return 1;
    }
    void DeviceClipRestore() override { Log("%s", "ClipRestore"); }
    void DeviceLine(float x1, float y1, float x2, float y2, int32_t endMode) override
    {
        // The scale is read at the moment of the call, so the log shows which one was in force
        // when the line was drawn.
        Log("Line %.2f %.2f %.2f %.2f mode %d at %.0f%%", x1, y1, x2, y2, endMode,
            double(GlobalGState.GetHorizontalScale()));
    }
    bool DevicePolygon(const STVLIST<DPOINT>& points, bool fill, int16_t shade, bool winding, bool) override
    {
        Log("Polygon %d points fill %d shade %d winding %d", points.GetCount(), fill, shade, winding);
        return polygonAnswer;
    }
    bool DevicePolyline(const STVLIST<DPOINT>& points, bool grow) override
    {
        Log("Polyline %d points grow %d", points.GetCount(), grow);
        return false;
    }
    bool DevicePolyCurve(const ePolyCurve& path, bool closed, bool fill, int16_t shade, DRECT* bounds) override
    {
        DRECT box;
        path.GetBounds(box);
        // The box is worked out in any case for the log; the caller receives it only when it
        // passed a pointer.
        Log("PolyCurve %d ops closed %d fill %d shade %d bounds %s from %.2f %.2f", path.Count(), closed, fill,
            shade, bounds ? "asked" : "none", box.left, box.bottom);
        if (bounds)
            *bounds = box;
        return true;
    }
    void DeviceSlur(const FSlur& slur) override
    {
        Log("Slur from %.2f %.2f inner %.2f %.2f", slur.points[0].x, slur.points[0].y, slur.inner[0].x,
            slur.inner[0].y);
    }
    void DeviceEllipse(float cx, float cy, float w, float h, bool fill, int16_t) override
    {
        Log("Ellipse %.2f %.2f %.2f %.2f fill %d", cx, cy, w, h, fill);
    }
    void DeviceRectangle(const FRECT& r, bool fill, int16_t) override
    {
        Log("Rectangle %.2f %.2f %.2f %.2f fill %d", r.left, r.top, r.right, r.bottom, fill);
    }
    bool DeviceIcon(int32_t x, int32_t y, int32_t id) override
    {
        Log("Icon %d at %d %d", id, x, y);
        return iconAnswer;
    }
    bool DevicePaper(const RECT& area, const ERECT&) override
    {
        Log("Paper %d %d %d %d", int(area.left), int(area.top), int(area.right), int(area.bottom));
        return true;
    }

    // The calls since the last Take, and a fresh log.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        // Swapping with an empty vector clears the log in the same step, so a second Take right
        // after answers nothing.
        taken.swap(calls);
        return taken;
    }

    std::vector<std::string> calls;
    COLORREF current = 0;
    bool polygonAnswer = false;
    bool iconAnswer = true;
    int32_t stringHitIndex = -1;

private:
    template <typename... Args>
    void Log(const char* format, Args... args)
    {
        // Longer lines are cut to 199 characters. The arguments pass unchecked to snprintf, so
        // each must fit its format, which is why the RECT members are cast to int.
        char line[200];
        std::snprintf(line, sizeof line, format, args...);
        calls.emplace_back(line);
    }
};
