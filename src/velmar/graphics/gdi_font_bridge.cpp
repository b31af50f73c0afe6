/*
 * Answers font questions straight from GDI: advances, em size and kerning, plus the annotation
 * index kept in the font state. Without a realised font or a device the measurements come back as
 * 0.
 */
#include "velmar/graphics/gdi_font_bridge.h"

#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/font_annotation.h"

int32_t GdiCharAdvance(EGraphicsContextHard& context, uint16_t character)
{
    if (!context.fontState.sizeMetrics.font)
        return 0;
    HDC dc = context.GetDeviceHandle();
    if (!dc)
        return 0;
    int32_t advance = 0;
    const char low = char(character & 0xFF);
    // Codes below 256 or above 65279 are measured by their low byte alone, so 0xFF41 gives the
    // width of 0x41. Others go as two bytes, low first: 0x4182 becomes 0x82, 0x41.
    if (character < 256 || character > 65279) {
        INT width = 0;
        // The uint8_t cast stops a signed char such as 0xE9 from widening to a huge code.
        if (GetCharWidth32A(dc, UINT(uint8_t(low)), UINT(uint8_t(low)), &width))
            advance = width;
    } else {
        const char pair[2] = {low, char(character >> 8)};
        SIZE size{};
        if (GetTextExtentPoint32A(dc, pair, 2, &size))
            advance = size.cx;
    }
    context.ReleaseDeviceHandle(dc);
    return advance;
}

int32_t GdiDesignEmHundredths(const CONTEXTFONTSTATE& state)
{
    return state.sizeMetrics.font ? state.PointSizeHundredths() : 0;
}

int32_t GdiAnnotationIndex(CONTEXTFONTSTATE& state)
{
    // Only an index of 0 or more is reused; a negative one is searched for again on each call.
    if (state.annotationIndex >= 0)
        return state.annotationIndex;
    FontAnnotationList& list = GetFontAnnotations();
    FontAnnotation annotation;
    list.LoadForFont(state.font.fontId, &annotation);
    state.annotationIndex = list.FindByName(annotation);
    return state.annotationIndex;
}

GdiKerningPairs::GdiKerningPairs(HDC dc)
{
    if (!dc)
        return;
    const DWORD count = GetKerningPairsA(dc, 0, nullptr);
    if (count == 0)
        return;
    pairs.resize(count);
    // The second resize trims the list to the number of pairs actually copied.
    pairs.resize(GetKerningPairsA(dc, count, pairs.data()));
}

int32_t GdiKerningPairs::GetKernAmount(uint16_t first, uint16_t second) const
{
    // The pairs stay in GDI's order, hence the linear search.
    for (const KERNINGPAIR& pair : pairs) {
        if (pair.wFirst == first && pair.wSecond == second)
            return pair.iKernAmount;
    }
    return 0;
}
