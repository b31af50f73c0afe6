// Per-character lookups of the font annotations and their scaling to the
// realised point size.
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/engine_math.h"

void FontCharAnnotation::ScaleToPointSize(int32_t pointSizeHundredths)
{
    const int32_t uniform = RoundHalfAwayToInt32(double(GlobalGState.uniformScale) * 100.0);
    if (uniform == 0)
        return;
    const double factor = (double(pointSizeHundredths) * 100.0) / (double(uniform) * 96.0);
    for (int32_t* value : {&verticalOffset, &horizontalOffset, &topAdjust, &bottomAdjust, &rightAdjust, &leftAdjust})
        *value = RoundHalfAwayToInt32(double(*value) * factor);
}

bool FontAnnotationList::GetCharAnnotationByFontId(int16_t fontId, uint32_t character, FontCharAnnotation* out,
                                                   int32_t index)
{
    if (!out)
        return false;
    if (index >= 0 && index < GetCount()) {
        *out = GetItems()[index].GetEntry(int32_t(character));
        return true;
    }
    FontAnnotation annotation;
    LoadForFont(fontId, &annotation);
    *out = annotation.GetEntry(int32_t(character));
    return true;
}
