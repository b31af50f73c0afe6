/*
 * Draws a block where it stands, then grows the drawn bounds by its frame, whatever the draw
 * returned.
 */
#include "velmar/graphics/draw_bounds.h"
#include "velmar/text/aligned_text_block.h"

bool DrawTextBlockGrowingBounds(ALIGNED_TEXT_BLOCK& block)
{
    const bool drawn = block.DrawTextBlockAt(0, nullptr, 0, 0);
    const ERECT frame = block.GetFrameRect();
    GrowDrawBounds(float(frame.top), float(frame.left), float(frame.bottom), float(frame.right));
    return drawn;
}
