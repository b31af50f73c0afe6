#include "velmar/text/text_style.h"

#include "velmar/graphics/double_byte_fonts.h"

TEXTSTYLE::TEXTSTYLE(const FONTSPEC& spec, uint32_t colour)
    : font(spec.fontId), size(spec.size), efx(spec.effects), color(colour),
      dbcsCache(int16_t(IsDoubleByteFace(spec.fontId) ? 1 : 0))
{
}

bool TEXTSTYLE::IsEqual(const TEXTSTYLE& other) const
{
    return font == other.font && size == other.size && efx == other.efx && color == other.color &&
           tracking == other.tracking && baselineShiftVVPU == other.baselineShiftVVPU &&
           superscript == other.superscript && fontKind == other.fontKind && url == other.url;
}
