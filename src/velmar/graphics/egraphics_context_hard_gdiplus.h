// EGraphicsContextHardGDIplus: the context that draws the score on the screen,
// and on any other device context handed to it. One global instance exists,
// ScreenGraphicsContext; the graphics state makes it current for every output
// kind except PostScript.
//
// Every output begins by attaching a device context and ends by detaching it.
// Each attachment pushes a saved state that holds the device context all
// drawing goes to (where the original drew through a GDI+ Graphics object on
// it, drawing here goes straight to the platform's GDI, which anti-aliases as
// Cairo does) together with what the pop restores: the font state, the
// uniform scale, the font scaling and the output kind.
#pragma once

#include <cstdint>

#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/util/stvlist.h"

// One attachment of the context to a device context.
struct StvGDIPlusState {
    HDC graphics;   // the device context drawn on
    HDC ownedDC;    // handed back when the state is popped; null when the caller owns it
    HDC attribDC;   // compatible memory DCs for double-byte text measuring; null
    HDC outputDC;   //   until double-byte text handling arrives
    CONTEXTFONTSTATE savedFontState;
    float savedScale;
    float savedFontScaling;
    uint16_t savedOutputKind;
};
// Its font state owns heap tables only: a byte move is sound.
STV_LIST_RELOCATABLE(StvGDIPlusState);

// One ClipSet: the device context it narrowed and the save level that holds
// the clip before it.
struct StvClipLevel {
    HDC dc;
    int32_t savedLevel;
};

class EGraphicsContextHardGDIplus : public EGraphicsContextHard {
public:
    EGraphicsContextHardGDIplus() = default;
    ~EGraphicsContextHardGDIplus() override;

    void ReleaseResources() override;
    bool AttachWindowDC(HDC dc, float scale) override;
    bool AcquireScreenDC(float scale) override;
    void ReleaseScreenDC() override;
    bool AttachDeviceDC(HDC dc, float scale, bool colourFlag) override;
    bool CreateDeviceDC(float scale, bool colourFlag) override;
    void DetachDeviceDC() override;
    HDC GetDeviceHandle() override;
    void ReleaseDeviceHandle(HDC dc) override;
    bool HasDevice() override { return !states.IsEmpty(); }
    // The current drawing colour (GetDrawColor).
    void GetColor(COLORREF* colour) override;
    // Stores the colour as the current drawing colour; text and shapes take it
    // when they draw.
    void DeviceSetColor(COLORREF colour) override;
    // Hands the rectangle to DeviceClipSet.
    void ClipSet(const ERECT& rect) override;
    float DeviceString(const char* text, int32_t length, float x, float y, int32_t angle, bool measureOnly,
                       int32_t encoding, float* widthOut, float letterSpacing, float wordSpacing, bool hitTest,
                       float hitX, int32_t* hitIndex, bool boundsWhenMeasuring, bool noAdvanceArray) override;
    int32_t DeviceClipSet(const ERECT& rect) override;
    void DeviceClipRestore() override;

    // Prepare a window or screen DC (SetupDC) or a printer or memory DC
    // (SetupDC2) and push a state on it.
    virtual bool SetupDC(HDC dc, HDC owned, float scale);
    virtual bool SetupDC2(HDC dc, HDC owned, float scale, bool colourFlag);

    bool PushState(HDC dc, HDC owned, bool withOutputDC);
    // Removes the top state, restoring what it saved; answers its owned DC.
    HDC PopState();
    // The device context of the top state; null without one.
    HDC GetTopGraphics() const;
    int32_t GetStateDepth() const { return states.GetCount(); }
    // Clips set and not yet restored.
    int32_t GetClipDepth() const { return clipStack.GetCount(); }

private:
    // Device preparation shared by SetupDC and SetupDC2.
    bool PrepareAndPush(HDC dc, HDC owned, float scale, COLORREF background, COLORREF text, bool withOutputDC);

    STVLIST<StvGDIPlusState> states;
    STVLIST<StvClipLevel> clipStack;
};

// The global screen context, built at static initialisation.
extern EGraphicsContextHardGDIplus ScreenGraphicsContext;

// The screen's logical pixels per inch (vertical), as the screen context holds it.
int32_t ScreenPixelsPerInch();
