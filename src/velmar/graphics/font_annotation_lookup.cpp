// Per-character lookups of the font annotations and their scaling to the
// realised point size.
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/engine_math.h"

namespace {

// Annotations are measured on a 96-point font at a view scale of 100.
constexpr double kAnnotationDesignPoints = 96.0;

}  // namespace

// The factor turns design units into hundredths. With GetScale() at 1.0 and a size of 1200 it is
// 1200 * 100 / (100 * 96) = 12.5, so an offset of 8 becomes 100. The values are replaced in place,
// so a second call would scale them again.
void FontCharAnnotation::ScaleToPointSize(int32_t pointSizeHundredths)
{
    // A scale that rounds to 0 percent would divide by zero below; the values then stay unscaled.
    const int32_t uniform = RoundHalfAwayToInt32(double(GlobalGState.GetScale()) * 100.0);
    if (uniform == 0)
        return;
    const double factor = (double(pointSizeHundredths) * 100.0) / (double(uniform) * kAnnotationDesignPoints);
    for (int32_t* value : {&verticalOffset, &horizontalOffset, &topAdjust, &bottomAdjust, &rightAdjust, &leftAdjust})
        *value = RoundHalfAwayToInt32(double(*value) * factor);
}

bool FontAnnotationList::GetCharAnnotationByName(const char* fontName, uint32_t character, FontCharAnnotation* out,
                                                 int32_t index)
{
    if (!out)
        return false;
    // A valid index is used as it is and spares the search; it is not compared with the font name.
    if (index < 0 || index >= GetCount())
        index = FindOrAddByName(fontName);
    // Checked again because the lookup may fail as well. The output is written only on success.
    if (index < 0 || index >= GetCount())
        return false;
    *out = GetItems()[index].entries[character & 0xFF];
    return true;
}

// Works like the lookup by name. Only the low byte of the character selects the entry, so 0x141
// reads entry 0x41.
bool FontAnnotationList::GetCharAnnotationByFontId(int16_t fontId, uint32_t character, FontCharAnnotation* out,
                                                   int32_t index)
{
    if (!out)
        return false;
    if (index < 0 || index >= GetCount())
        index = FindOrAddByFontId(fontId);
    if (index < 0 || index >= GetCount())
        return false;
    *out = GetItems()[index].entries[character & 0xFF];
    return true;
}
