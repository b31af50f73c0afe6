#include "velmar/text/aligned_text_block.h"

#include <algorithm>
#include <cmath>

#include "stv/markingtools/draw_rect_outline.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"

namespace {

constexpr uint16_t kLineFeed = 10;
// Erasing takes a little more than the text: the overhang of italics
// sideways, antialiasing above and below.
constexpr int32_t kEraseMarginX = 8;
constexpr int32_t kEraseMarginY = 2;

ERECT Moved(const ERECT& rect, int32_t dx, int32_t dy)
{
    return ERECT(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
}

}  // namespace

int32_t LineStartInFrame(int32_t alignment, int32_t width, int32_t lineWidth)
{
    if (lineWidth >= width)
        return 0;
    if (alignment == kTextAlignRight)
        return width - lineWidth;
    if (alignment == kTextAlignCentre)
        return (width - lineWidth) / 2;
    return 0;
}

bool ALIGNED_TEXT_BLOCK::SetTextAndFrame(const char* text, int32_t x, int32_t y, int32_t horizontal,
                                         int32_t vertical, const FONTSPEC& font, int32_t alignmentCode, int32_t)
{
    if (!text)
        return false;
    anchorX = x;
    anchorY = y;
    hAlign = horizontal;
    vAlign = vertical;
    alignment = alignmentCode;
    units.SetCount(0);
    for (const char* p = text; *p; ++p) {
        const uint16_t unit = uint8_t(*p);
        if (unit != kLineFeed && units.Add(unit) < 0)
            return false;
    }
    defaultStyle = TEXTSTYLE(font, kDefaultTextColor);
    Layout();
    UpdatePosition();
    return true;
}

void ALIGNED_TEXT_BLOCK::Layout()
{
    textBounds.SetZero();
    baseline = 0;
    // Without a context nothing can be measured: the line has no extent, and
    // a block with a width of its own still keeps its frame.
    lineX = LineStartInFrame(alignment, std::max(frameWidth, 0), 0);
    textBounds = ERECT(0, 0, std::max(frameWidth, 0), 0);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    StDrawContext device;
    FONTSPEC saved{};
    saved.SwitchFont(defaultStyle.font, defaultStyle.size, defaultStyle.efx);
    const float width = units.IsEmpty()
                            ? 0.0f
                            : context->DrawStringW(reinterpret_cast<const WCHAR*>(units.GetItems()),
                                                   units.GetCount(), 0.0f, 0.0f, true);
    // A font that cannot be realised has no height, whatever was realised before.
    const REALISEDFONTMETRICS* metrics = context->GetRealizedFont();
    const bool realised = metrics && context->fontState.IsRealisedKeyCurrent();
    const int32_t ascent = realised ? metrics->ascent : 0;
    const int32_t descent = realised ? metrics->descent : 0;
    saved.Apply();
    baseline = -ascent;
    // The frame is the block's own width when it has one, and never narrower
    // than its one line; the line sits in it by the alignment code.
    const int32_t lineWidth = int32_t(std::ceil(width));
    const int32_t frame = std::max(frameWidth, lineWidth);
    lineX = LineStartInFrame(alignment, frame, lineWidth);
    textBounds = ERECT(0, 0, frame, -(ascent + descent));
}

TextBlockPoint ALIGNED_TEXT_BLOCK::ComputePosition() const
{
    // Without a frame shape the block always follows its anchor.
    int32_t x = 0;
    if (hAlign == kAnchorLeft)
        x = textBounds.left;
    else if (hAlign == kAnchorRight)
        x = textBounds.right;
    else if (hAlign == kAnchorCentreX)
        x = (textBounds.left + textBounds.right) / 2;
    int32_t y = 0;
    if (vAlign == kAnchorTop)
        y = textBounds.top;
    else if (vAlign == kAnchorBottom)
        y = textBounds.bottom;
    else if (vAlign == kAnchorMiddleY)
        y = (textBounds.top + textBounds.bottom) / 2;
    return TextBlockPoint{anchorX + textBounds.left - x, anchorY + textBounds.top - y};
}

void ALIGNED_TEXT_BLOCK::MoveTo(const TextBlockPoint& point)
{
    position.x += point.x - anchorX;
    position.y += point.y - anchorY;
    anchorX = point.x;
    anchorY = point.y;
}

ERECT ALIGNED_TEXT_BLOCK::GetFrameRect() const
{
    return Moved(textBounds, position.x, position.y);
}

bool ALIGNED_TEXT_BLOCK::DrawTextBlockAt(int32_t eraseFirst, const ERECT* clip, int32_t dx, int32_t dy)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context || units.IsEmpty())
        return false;
    // The one line is the block's one segment: its area is the frame.
    const ERECT segment = Moved(GetFrameRect(), dx, dy);
    ERECT common;
    if (clip && !common.Intersect(segment, *clip))
        return false;

    FONTSPEC savedFont{};
    savedFont.SwitchFont(defaultStyle.font, defaultStyle.size, defaultStyle.efx);
    if (eraseFirst) {
        // Back to the paper; the music behind the text is left to the music
        // view's repaint, which does not exist yet.
        const ERECT erase(segment.left - kEraseMarginX, segment.top + kEraseMarginY, segment.right + kEraseMarginX,
                          segment.bottom - kEraseMarginY);
        DrawRectOutline(context, erase, 0, 1, kRectShadePaper);
    }
    COLORREF keptColour = 0;
    GetDrawColor(&keptColour);
    SetDrawColor(defaultStyle.color);
    context->DrawStringW(reinterpret_cast<const WCHAR*>(units.GetItems()), units.GetCount(),
                         float(position.x + dx + textBounds.left + lineX), float(position.y + dy + baseline));
    SetDrawColor(keptColour);
    savedFont.Apply();
    return true;
}
