#include <string>

#include "stv/pagetools/hidden_text_shade.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/element_color.h"
#include "velmar/text/aligned_text_block.h"
#include "velmar/text/text_block.h"

namespace {

// Hidden text is drawn in the text colour lightened by the hidden-text shade.
COLORREF ColourOf(const TextColorAttributes& attributes)
{
    if (attributes.hidden)
        return LightenColor(kDefaultTextColor, GetHiddenTextShade());
    return kDefaultTextColor;
}

}  // namespace

bool ALIGNED_TEXT_BLOCK::SetTextAndFrame(const char* text, int32_t x, int32_t y, int32_t horizontal,
                                         int32_t vertical, const FONTSPEC& font, int32_t justification,
                                         bool optionBit, const TextColorAttributes& attributes)
{
    // A text that is not stored has no frame of its own.
    frameWidth = 0;
    if (!SetTextAndFrame(text, x, y, horizontal, vertical, font, justification, optionBit ? 1 : 0))
        return false;
    defaultStyle.color = ColourOf(attributes);
    return true;
}

bool ALIGNED_TEXT_BLOCK::LoadInFrame(uint16_t id, int32_t x, int32_t y, int32_t horizontal, int32_t vertical,
                                     int32_t fontEntry, int32_t justification, bool optionBit,
                                     const TextColorAttributes& attributes)
{
    if (id == 0 || !TextBlockExists(id))
        return false;
    const std::string text = GetTextBlockPlainText(id);
    if (text.empty())
        return false;
    FONTSPEC font{};
    font.SetFromDefault(fontEntry);
    TEXTBLOCK record;
    record.Load(id);
    frameWidth = record.width;
    if (!SetTextAndFrame(text.c_str(), x, y, horizontal, vertical, font, justification, optionBit ? 1 : 0))
        return false;
    defaultStyle.color = ColourOf(attributes);
    return true;
}

bool DrawTextBlockGrowingBounds(ALIGNED_TEXT_BLOCK& block)
{
    const bool drawn = block.DrawTextBlockAt(0, nullptr, 0, 0);
    const ERECT frame = block.GetFrameRect();
    GrowDrawBounds(float(frame.top), float(frame.left), float(frame.bottom), float(frame.right));
    return drawn;
}
