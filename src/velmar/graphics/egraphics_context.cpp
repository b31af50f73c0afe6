#include "velmar/graphics/egraphics_context.h"

#include "velmar/graphics/gstate.h"
#include "win32/wingdi.h"

EGraphicsContext::EGraphicsContext() : enabled(1) {}

EGraphicsContext::~EGraphicsContext() = default;

void EGraphicsContext::ReleaseResources()
{
    fontState.ResetToDefaultFont();
}

bool EGraphicsContext::RealizeFont()
{
    return fontState.RealiseOnDevice(*this);
}

const REALISEDFONTMETRICS* EGraphicsContext::GetRealizedFont()
{
    RealizeFont();
    return &fontState.metrics;
}

bool EGraphicsContext::SkipsHiddenText() const
{
    return (fontState.font.effects & kFontEffectHidden) != 0 && (GlobalGState.outputKind & kOutputScreen) == 0;
}

// Hidden text on the screen is meant to be drawn lightened by the hidden-text
// shade setting; until that setting can be read it is drawn in the current colour.
float EGraphicsContext::DrawString(const char* text, int32_t length, float x, float y, bool measureOnly,
                                   int32_t encoding, float letterSpacing, float wordSpacing, bool hitTest, float hitX,
                                   int32_t* hitIndex, bool boundsWhenMeasuring, bool noAdvanceArray)
{
    if (!text || length <= 0 || SkipsHiddenText())
        return x;
    return DoDrawString(text, length, x, y, 0, measureOnly, encoding, nullptr, letterSpacing, wordSpacing, hitTest,
                        hitX, hitIndex, boundsWhenMeasuring, noAdvanceArray);
}

float EGraphicsContext::DrawStringW(const WCHAR* text, int32_t count, float x, float y, bool measureOnly, int32_t mode,
                                    float letterSpacing, float wordSpacing, bool hitTest, float hitX,
                                    int32_t* hitIndex, bool boundsWhenMeasuring)
{
    if (!text || count <= 0 || SkipsHiddenText())
        return x;
    return DoDrawStringW(text, count, x, y, 0, measureOnly, mode, nullptr, letterSpacing, wordSpacing, hitTest, hitX,
                         hitIndex, boundsWhenMeasuring);
}

UINT EGraphicsContext::SetTextAlign(UINT alignment)
{
    HDC dc = GetDeviceHandle();
    if (!dc)
        return GDI_ERROR;
    const UINT previous = ::SetTextAlign(dc, alignment);
    ReleaseDeviceHandle(dc);
    return previous;
}
