/*
 * Places a text block relative to an anchor point and draws it segment by segment. The position
 * depends on the text bounds, so methods that load or set text let the base class lay it out first
 * and compute the position afterwards; edits do the same and redraw when the block has moved.
 * Drawing runs from `DrawTextBlockAt` through the frame and the lines to `DrawSegment`, which gets
 * its start and stretching from `GetSegmentX`. Segment offsets are in 64ths of the units used for
 * positions.
 */
#include "velmar/text/aligned_text_block.h"

#include <algorithm>

#include "velmar/graphics/draw_rect_outline.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/engine_math.h"

namespace {

// A bit of the graphics state's context flags: draw without testing the
// update area (whole-page output).
constexpr uint16_t kAlignedNoUpdateAreaTests = 0x0001;

bool AlignedRectsMeet(const ERECT& a, const ERECT& b)
{
    ERECT common;
    return common.Intersect(a, b);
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

ALIGNED_TEXT_BLOCK& ALIGNED_TEXT_BLOCK::operator=(const ALIGNED_TEXT_BLOCK& other)
{
    if (this != &other) {
        FORMATTED_TEXT_BLOCK::operator=(other);
        anchorX = other.anchorX;
        anchorY = other.anchorY;
        hAlign = other.hAlign;
        vAlign = other.vAlign;
    }
    return *this;
}

bool ALIGNED_TEXT_BLOCK::IsEqual(const ALIGNED_TEXT_BLOCK* other) const
{
    return other && FORMATTED_TEXT_BLOCK::IsEqual(other) && anchorX == other->anchorX &&
           anchorY == other->anchorY && hAlign == other->hAlign && vAlign == other->vAlign;
}

// ---- Position -------------------------------------------------------------------------

bool ALIGNED_TEXT_BLOCK::AlignsToAnchor() const
{
    // A block with a frame shape and no text placement flag sits exactly at the anchor, and its
    // alignments have no effect.
    return !frameShape || (textBlock.flag & kTextBlockTextPlacement) != 0;
}

TextBlockPoint ALIGNED_TEXT_BLOCK::ComputePosition() const
{
    if (!AlignsToAnchor())
        return TextBlockPoint{anchorX, anchorY};
    // `x` and `y` are the points of the text bounds that should meet the anchor; an alignment not
    // listed leaves them at 0.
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
    // For a right anchor at 500 and bounds from 0 to 120, x is 500 + 0 - 120 = 380, which puts the
    // right edge at 500.
    return TextBlockPoint{anchorX + textBounds.left - x, anchorY + textBounds.top - y};
}

void ALIGNED_TEXT_BLOCK::UpdatePosition()
{
    const TextBlockPoint p = ComputePosition();
    position = TextBlockPosition{p.x, p.y};
}

void ALIGNED_TEXT_BLOCK::MoveTo(const TextBlockPoint& point)
{
    // Moves the position by the same distance as the anchor, without computing the alignment
    // again. The anchor must be overwritten last, since the distance is taken from its old value.
    position.x += point.x - anchorX;
    position.y += point.y - anchorY;
    anchorX = point.x;
    anchorY = point.y;
}

int32_t ALIGNED_TEXT_BLOCK::GetFirstBaseline()
{
    TextLineMetrics metrics;
    GetLineMetrics(0, &metrics);
    return metrics.baseline;
}

// ---- Stream operations ----------------------------------------------------------------

bool ALIGNED_TEXT_BLOCK::EditNeedsFullRedraw() const
{
    // Only an automatic width grows or shrinks with the text. If the lines are then aligned to
    // another side than the anchor, as with right-aligned lines on a left anchor, an edit to one
    // line can shift the others too.
    if (!IsWidthAutomatic())
        return false;
    const int32_t code = textBlock.GetAlignment();
    return (hAlign == kAnchorLeft && code != kTextAlignLeft) || (hAlign == kAnchorRight && code != kTextAlignRight) ||
           (hAlign == kAnchorCentreX && code != kTextAlignCentre);
}

void ALIGNED_TEXT_BLOCK::FollowAnchorAfterEdit()
{
    const TextBlockPoint next = ComputePosition();
    if (next.x == position.x && next.y == position.y)
        return;
    // The outline and the erasing need the old position, so both come before it is replaced; the
    // block and its outline are then drawn at the new one.
    DrawEditOutline(nullptr);
    EraseBlock();
    position = TextBlockPosition{next.x, next.y};
    DrawTextBlockAt(0, nullptr, 0, 0);
    DrawEditOutline(nullptr);
}

int32_t ALIGNED_TEXT_BLOCK::ReplaceRange(int32_t start, int32_t end, const TEXTSTYLE_LISTELEM* element,
                                         const char* text, bool parse)
{
    // The redraw question is answered before the edit, as an argument of the call, and the anchor
    // is followed only once the new bounds are known.
    const int32_t result = ReplaceRangeWithRedraw(start, end, element, text, parse, EditNeedsFullRedraw());
    FollowAnchorAfterEdit();
    return result;
}

void ALIGNED_TEXT_BLOCK::ApplyStyleToRange(int32_t start, int32_t end, const TEXTSTYLE& style,
                                           const TEXT_STYLE_MASK& mask, bool relative)
{
    FORMATTED_TEXT_BLOCK::ApplyStyleToRange(start, end, style, mask, relative);
    FollowAnchorAfterEdit();
}

void ALIGNED_TEXT_BLOCK::SetTextBlockRecord(const TEXTBLOCK& record)
{
    // A changed frame calls for a new layout, so the block is loaded again by its id. Otherwise
    // the record is simply copied, and layout and position stay.
    if (textBlock.FrameDiffers(record)) {
        LoadTextBlock(textBlockID);
        return;
    }
    textBlock = record;
}

bool ALIGNED_TEXT_BLOCK::SetTextAndLayout(const char* text)
{
    const bool done = FORMATTED_TEXT_BLOCK::SetTextAndLayout(text);
    if (done)
        UpdatePosition();
    return done;
}

bool ALIGNED_TEXT_BLOCK::LoadTextBlock(uint16_t id)
{
    const bool done = FORMATTED_TEXT_BLOCK::LoadTextBlock(id);
    // After a failed load the earlier position is kept.
    if (done)
        UpdatePosition();
    return done;
}

bool ALIGNED_TEXT_BLOCK::SetFrame(int32_t x, int32_t y, int32_t horizontal, int32_t vertical)
{
    // Calls the base version, because the override would compute a position from the old anchor. A
    // failure here leaves anchor and alignments untouched.
    if (!FORMATTED_TEXT_BLOCK::LoadTextBlock(textBlockID))
        return false;
    anchorX = x;
    anchorY = y;
    hAlign = horizontal;
    vAlign = vertical;
    UpdatePosition();
    return true;
}

bool ALIGNED_TEXT_BLOCK::SetTextAndFrame(const char* text, int32_t x, int32_t y, int32_t horizontal,
                                         int32_t vertical, const FONTSPEC& font, int32_t alignment,
                                         bool characterJustify, const TextColorAttributes& colour)
{
    if (!text)
        return false;
    // Stored before the text is set, so a failure below leaves the new anchor with the old
    // position. A null text returns earlier and changes nothing.
    anchorX = x;
    anchorY = y;
    hAlign = horizontal;
    vAlign = vertical;
    if (!SetTextWithFont(text, font, colour, alignment, characterJustify))
        return false;
    UpdatePosition();
    return true;
}

bool ALIGNED_TEXT_BLOCK::SetTextAndFrame(const char* text, int32_t x, int32_t y, int32_t horizontal,
                                         int32_t vertical, const FONTSPEC& font, int32_t alignment,
                                         int32_t characterJustify)
{
    return SetTextAndFrame(text, x, y, horizontal, vertical, font, alignment, characterJustify != 0,
                           TextColorAttributes{});
}

bool ALIGNED_TEXT_BLOCK::LoadInFrame(uint16_t id, int32_t x, int32_t y, int32_t horizontal, int32_t vertical,
                                     int32_t fontKind, int32_t alignment, bool characterJustify,
                                     const TextColorAttributes& colour)
{
    anchorX = x;
    anchorY = y;
    hAlign = horizontal;
    vAlign = vertical;
    // The name and page-text drawers put something else in place of a block
    // that shows nothing: a missing block or an empty text is a failure here.
    if (id == 0 || !LoadWithAlignment(id, fontKind, colour, alignment, characterJustify) || GetCount() == 0)
        return false;
    UpdatePosition();
    return true;
}

bool ALIGNED_TEXT_BLOCK::LoadInFrame(uint16_t id, int32_t x, int32_t y, int32_t horizontal, int32_t vertical,
                                     int32_t fontKind, const TextColorAttributes& colour)
{
    anchorX = x;
    anchorY = y;
    hAlign = horizontal;
    vAlign = vertical;
    // Unlike the overload above, this one does not itself turn an empty text into a failure.
    if (!LoadTextBlockID(id, fontKind, colour))
        return false;
    UpdatePosition();
    return true;
}

// ---- Alignment of segments ------------------------------------------------------------

int32_t FORMATTED_TEXT_BLOCK::GetSegmentX(int32_t index, int32_t end, int32_t* extraPerBlank, int32_t* extraPerChar,
                                        const TEXT_SEGMENT_LIST* otherList) const
{
    *extraPerBlank = 0;
    *extraPerChar = 0;
    // A caller can pass a segment list other than the block's own; an index outside it answers 0
    // with no stretching.
    const TEXT_SEGMENT_LIST& list = otherList ? *otherList : segments;
    if (index < 0 || index >= list.GetCount())
        return 0;
    const TEXTSEGMENT& segment = list.GetItems()[index];
    int32_t x = segment.left;
    int32_t available = 0;
    // With a frame shape or a fixed width, each segment has its own span to fill. Otherwise the
    // extent of all segments serves as the width, so short lines align against the longest, and a
    // second list can only enlarge it.
    if (frameShape || textBlock.width != 0) {
        available = segment.right - segment.left;
    } else {
        available = segments.GetExtent(nullptr, nullptr);
        if (otherList && otherList != &segments)
            available = std::max(available, otherList->GetExtent(nullptr, nullptr));
    }
    // For 6400 available and a segment of 5120, the spare 1280 moves a right-aligned line by 1280
    // and a centred one by 640. Justified with four blanks, each blank grows by 320.
    const int32_t spare = available - segment.width;
    const int32_t code = textBlock.GetAlignment();
    if (code == kTextAlignRight) {
        x += spare;
    } else if (code == kTextAlignCentre) {
        x += spare / 2;
    } else if (code == kTextAlignJustify || code == kTextAlignFullJustify) {
        // Plain justification leaves a segment that ends the text or a return unstretched; full
        // justification stretches those too.
        if (code == kTextAlignJustify && (segment.flags & (kTextSegmentEndsText | kTextSegmentEndsReturn)))
            return x;
        if (segment.blankCount != 0) {
            *extraPerBlank = spare / segment.blankCount;
        } else if (textBlock.GetCharacterJustify()) {
            // Characters have one gap fewer than their number: start 10 and end 20 give 9, or 8
            // when the last one is a return. A single character has no gap, and the test below
            // then avoids a division by zero.
            int32_t gaps = end - segment.start - 1;
            if (segment.flags & kTextSegmentEndsReturn)
                --gaps;
            if (gaps > 0)
                *extraPerChar = spare / gaps;
        }
    }
    return x;
}

// ---- Drawing --------------------------------------------------------------------------

void FORMATTED_TEXT_BLOCK::DrawFrame(int32_t dx, int32_t dy)
{
    if (!(textBlock.flag & kTextBlockFrameDrawn))
        return;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    if (frameShape) {
        SHAPEDEF copy(*frameShape);
        copy.Draw(shapeOffset.x + position.x + dx, shapeOffset.y + position.y + dy, true);
        return;
    }
    const int32_t width64 = GetFrameLineWidth64();
    if (width64 == 0)
        return;
    const int32_t lineWidth = VvpuFrom64(width64);
    const int32_t inset = VvpuFrom64(GetInset64());
    const bool postScript = (GlobalGState.GetContextFlags() & kGStatePostScriptContextCurrent) != 0;
    const int32_t grow = inset + (postScript ? lineWidth / 2 : lineWidth);
    const int32_t ox = position.x + dx;
    const int32_t oy = position.y + dy;
    // Vertical values increase upwards, so growing adds to the top and subtracts from the bottom.
    const ERECT rect(textBounds.left - grow + ox, textBounds.top + grow + oy, textBounds.right + grow + ox,
                     textBounds.bottom - grow + oy);
    DrawRectOutline(context, rect, width64, 0, 0);
}

bool FORMATTED_TEXT_BLOCK::IsSegmentInFrame(const TEXTSEGMENT& segment, int32_t dy) const
{
    // A block of automatic height cuts off no lines.
    if (IsHeightAutomatic())
        return true;
    // Inside a frame shape, a line may hang below the lower edge as long as its baseline does not.
    // In the other case the bottom of the whole segment has to fit, converted from 64ths first.
    if (frameShape && !(textBlock.flag & kTextBlockTextPlacement))
        return segment.baseline >= textBounds.bottom + dy;
    return VvpuFrom64(segment.bottom) >= textBounds.bottom + dy;
}

// Answers true only when the segment was drawn; a bad index, a miss of the clip or a place below
// the frame gives false. Nothing is erased before these tests have passed.
bool FORMATTED_TEXT_BLOCK::DrawSegment(int32_t index, int32_t eraseFirst, int32_t endFallback, const ERECT* clip,
                                       int32_t dx, int32_t dy, const TEXT_SEGMENT_LIST* list)
{
    const TEXT_SEGMENT_LIST& from = list ? *list : segments;
    if (index < 0 || index >= from.GetCount())
        return false;
    const TEXTSEGMENT& segment = from.GetItems()[index];
    if (clip) {
        const ERECT moved(clip->left + dx, clip->top + dy, clip->right + dx, clip->bottom + dy);
        if (!AlignedRectsMeet(segment.GetRect(), moved))
            return false;
    }
    if (!IsSegmentInFrame(segment, dy))
        return false;
    if (eraseFirst)
        EraseSegment(index, dx, dy, &from);
    // A segment runs up to the start of the next. The last one has no next, so it ends at
    // `endFallback`, or at the end of the text when that is negative, as it is from `DrawLines`.
    int32_t end = from.GetNextStart(index);
    if (end < 0)
        end = endFallback >= 0 ? endFallback : GetCount();
    int32_t extraPerBlank = 0, extraPerChar = 0;
    // `GetSegmentX` answers in 64ths, so the whole-unit offsets are multiplied by 64 before they
    // are added. The baseline is in whole units and is scaled along with them.
    const int32_t x = GetSegmentX(index, end, &extraPerBlank, &extraPerChar, &from) + (dx + position.x) * 64;
    const int32_t y = (dy + position.y + segment.baseline) * 64;
    // Has to be a named local, so that it lives until `DrawRange` has returned.
    DrawColorGuard keptColour;
    DrawRange(segment.start, end, x, y, extraPerBlank, extraPerChar);
    return true;
}

void FORMATTED_TEXT_BLOCK::DrawLines(int32_t eraseFirst, const ERECT* clip, int32_t dx, int32_t dy)
{
    for (int32_t line = 0; line < lines.GetCount(); ++line) {
        int32_t first = 0, end = 0;
        lines.GetLineSegments(line, &first, &end);
        // The result is ignored: a segment that misses the clip does not stop the ones after it.
        for (int32_t s = first; s < end; ++s)
            DrawSegment(s, eraseFirst, -1, clip, dx, dy);
    }
}

bool FORMATTED_TEXT_BLOCK::IsVisible(int32_t dx, int32_t dy) const
{
    const ERECT frame = GetFrameRect();
    // A clip test answer of 0 means the range can show; both directions must give 0.
    if (GlobalGState.ClipTestVert(frame.top + dy, frame.bottom + dy) != 0)
        return false;
    return GlobalGState.ClipTestHorz(frame.left + dx, frame.right + dx) == 0;
}

bool FORMATTED_TEXT_BLOCK::DrawTextBlockAt(int32_t eraseFirst, const ERECT* clip, int32_t dx, int32_t dy)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return false;
    if (!(GlobalGState.contextFlags & kAlignedNoUpdateAreaTests) && !IsVisible(dx, dy))
        return false;
    FONTSPEC savedFont{};
    // Saved only after the early returns, so each path that saves the current font also restores
    // it.
    savedFont.SaveCurrent();
    DrawFrame(dx, dy);
    DrawLines(eraseFirst, clip, dx, dy);
    savedFont.RestoreCurrent();
    return true;
}
