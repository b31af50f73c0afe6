// EGraphicsContextHard: the base of the contexts that draw on platform
// devices. Its high-level operations hand their display-list record to the
// recording list and call the device slot that the derived context fills.
#pragma once

#include <cstdint>

#include "velmar/graphics/egraphics_context.h"

// Pixels per inch of a device until one is bound.
constexpr int32_t kDefaultDeviceResolution = 96;

class EGraphicsContextHard : public EGraphicsContext {
public:
    EGraphicsContextHard();

    EGraphicsContextHard* GetHardContext() override { return this; }
    float DoDrawString(const char* text, int32_t length, float x, float y, int32_t angle, bool measureOnly,
                       int32_t encoding, float* widthOut, float letterSpacing, float wordSpacing, bool hitTest,
                       float hitX, int32_t* hitIndex, bool boundsWhenMeasuring, bool noAdvanceArray) override;
    float DoDrawStringW(const WCHAR* text, int32_t count, float x, float y, int32_t angle, bool measureOnly,
                        int32_t mode, float* widthOut, float letterSpacing, float wordSpacing, bool hitTest,
                        float hitX, int32_t* hitIndex, bool boundsWhenMeasuring) override;
    // Records the colour change, then sets it on the device.
    void SetColor(COLORREF colour) override;
    // Shared by the hard contexts: the device gives back the clip saved by
    // the last DeviceClipSet.
    void ClipRestore() override;

    // Device slots.
    virtual void DeviceSetColor(COLORREF colour) = 0;
    virtual float DeviceString(const char* text, int32_t length, float x, float y, int32_t angle, bool measureOnly,
                               int32_t encoding, float* widthOut, float letterSpacing, float wordSpacing,
                               bool hitTest, float hitX, int32_t* hitIndex, bool boundsWhenMeasuring,
                               bool noAdvanceArray) = 0;
    // Saves the device's clip and narrows it to the page rectangle; answers
    // the platform's region kind of the new clip, 0 without a device.
    virtual int32_t DeviceClipSet(const ERECT& rect) = 0;
    // Gives the device back the clip saved by the last DeviceClipSet;
    // nothing when none is saved.
    virtual void DeviceClipRestore() = 0;

    // Reads the pixels per inch of the device, or of the main window's screen
    // device when dc is null.
    void SetDeviceResolution(HDC dc);

    int32_t deviceResolutionX;
    int32_t deviceResolutionY;
};
