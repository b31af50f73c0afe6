#include "velmar/graphics/egraphics_context_postscript.h"

#include "velmar/graphics/egraphics_context_hard_gdiplus.h"

EGraphicsContextPostScript PostScriptGraphicsContext;

EGraphicsContextHard* EGraphicsContextPostScript::GetHardContext()
{
    return hardContext ? hardContext : &ScreenGraphicsContext;
}

bool EGraphicsContextPostScript::AttachWindowDC(HDC, float)
{
    return false;
}

bool EGraphicsContextPostScript::AcquireScreenDC(float)
{
    return false;
}

bool EGraphicsContextPostScript::AttachDeviceDC(HDC, float, bool)
{
    return false;
}

bool EGraphicsContextPostScript::CreateDeviceDC(float, bool)
{
    return false;
}

float EGraphicsContextPostScript::DoDrawString(const char* text, int32_t length, float x, float y, int32_t angle,
                                               bool, int32_t encoding, float* widthOut, float letterSpacing,
                                               float wordSpacing, bool hitTest, float hitX, int32_t* hitIndex,
                                               bool boundsWhenMeasuring, bool noAdvanceArray)
{
    return GetHardContext()->DoDrawString(text, length, x, y, angle, true, encoding, widthOut, letterSpacing,
                                          wordSpacing, hitTest, hitX, hitIndex, boundsWhenMeasuring, noAdvanceArray);
}

float EGraphicsContextPostScript::DoDrawStringW(const WCHAR* text, int32_t count, float x, float y, int32_t angle,
                                                bool, int32_t mode, float* widthOut, float letterSpacing,
                                                float wordSpacing, bool hitTest, float hitX, int32_t* hitIndex,
                                                bool boundsWhenMeasuring)
{
    return GetHardContext()->DoDrawStringW(text, count, x, y, angle, true, mode, widthOut, letterSpacing,
                                           wordSpacing, hitTest, hitX, hitIndex, boundsWhenMeasuring);
}

void EGraphicsContextPostScript::GetColor(COLORREF* out)
{
    if (out)
        *out = colour;
}
