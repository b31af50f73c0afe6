// EGraphicsContextPostScript: the context that writes PostScript for EPS and
// PostScript files and PostScript printing. The graphics state makes it
// current for output kinds 8 and 12.
//
// A shell so far: it takes its place in the graphics state, keeps its
// colour and colour switch, measures text through its hard context and
// attaches no device, so a job that asks it for one is refused. The writing
// of PostScript arrives with the PostScript output.
#pragma once

#include "velmar/graphics/egraphics_context.h"

class EGraphicsContextPostScript : public EGraphicsContext {
public:
    EGraphicsContextPostScript() = default;

    // The hard context given to it, else the global screen context.
    EGraphicsContextHard* GetHardContext() override;
    bool AttachWindowDC(HDC dc, float scale) override;
    bool AcquireScreenDC(float scale) override;
    void ReleaseScreenDC() override {}
    bool AttachDeviceDC(HDC dc, float scale, bool colourFlag) override;
    bool CreateDeviceDC(float scale, bool colourFlag) override;
    void DetachDeviceDC() override {}
    HDC GetDeviceHandle() override { return nullptr; }
    void ReleaseDeviceHandle(HDC) override {}
    bool HasDevice() override { return false; }
    // Text is measured by the hard context; nothing is written.
    float DoDrawString(const char* text, int32_t length, float x, float y, int32_t angle, bool measureOnly,
                       int32_t encoding, float* widthOut, float letterSpacing, float wordSpacing, bool hitTest,
                       float hitX, int32_t* hitIndex, bool boundsWhenMeasuring, bool noAdvanceArray) override;
    float DoDrawStringW(const WCHAR* text, int32_t count, float x, float y, int32_t angle, bool measureOnly,
                        int32_t mode, float* widthOut, float letterSpacing, float wordSpacing, bool hitTest,
                        float hitX, int32_t* hitIndex, bool boundsWhenMeasuring) override;
    void GetColor(COLORREF* out) override;
    void SetColor(COLORREF value) override { colour = value; }
    void ClipSet(const ERECT&) override {}
    void ClipRestore() override {}

    // Whether colours are written, or only grey levels.
    void SetColorOutput(bool on) { colorOutput = on; }
    bool GetColorOutput() const { return colorOutput; }
    // The bracket of a saved interpreter state (opened with the current
    // displacement re-applied) around nested PostScript output.
    void OpenSavedState() {}
    void CloseSavedState() {}

    EGraphicsContextHard* hardContext = nullptr;

private:
    COLORREF colour = 0;
    bool colorOutput = false;
};

// The global PostScript context, built at static initialisation.
extern EGraphicsContextPostScript PostScriptGraphicsContext;
