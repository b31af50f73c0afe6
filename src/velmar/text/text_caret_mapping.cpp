// From text positions to carets on the page and back: the caret point and
// line metrics of a position, the line of a point and the text position a
// mouse point falls at. Nothing here changes the layout.
#include <algorithm>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/text/formatted_text_block.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/fontspec.h"
#include "velmar/graphics/rect_list.h"

namespace {

// The default font entry whose font draws accidentals while hit testing.
constexpr int32_t kCaretAccidentalFontEntry = 19;
// The block's area grows this much for the rectangles of its segments.
constexpr int32_t kCaretAreaMarginX = 8;
constexpr int32_t kCaretAreaMarginY = 2;

// State handed from piece to piece while HitTest walks a segment. penX and target are in 64ths of
// a unit, like the segment edges, and position holds the best text position so far.
struct CaretHitWalk : TextPieceContext {
    FORMATTED_TEXT_BLOCK* block = nullptr;
    int32_t extraPerBlank = 0;
    int32_t extraPerChar = 0;
    int32_t penX = 0;
    int32_t target = 0;
    int32_t position = 0;
};

bool CaretHitPiece(int32_t, int32_t, TextPieceHost*, int32_t start, int32_t end, const TEXTSTYLE_LISTELEM& element,
                   TextPieceContext* context)
{
    CaretHitWalk* walk = static_cast<CaretHitWalk*>(context);
    walk->position =
        walk->block->HitTestRun(start, end, element, walk->extraPerBlank, walk->extraPerChar, &walk->penX, walk->target);
    // True as long as the pen is still left of the target, so the answer also tells whether the
    // walk has got there.
    return walk->penX < walk->target;
}

// Makes the default style's font current; its ascent and height.
void CaretDefaultMetrics(const TEXTSTYLE& style, int32_t* ascent, int32_t* height)
{
    *ascent = 0;
    *height = 0;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    FONTSPEC ignored{};
    ignored.SwitchFont(style.font, style.size, style.efx);
    const REALISEDFONTMETRICS* metrics = context->GetRealizedFont();
    // The metrics count only when the realised font belongs to the font just switched to;
    // otherwise ascent and height stay 0.
    if (metrics && context->fontState.IsRealisedKeyCurrent()) {
        *ascent = metrics->ascent;
        *height = metrics->height;
    }
}

}  // namespace

// Finds the line by height and then the segment by x, in block coordinates where y grows upwards.
// Returns -1 when there are no lines or segments; otherwise a point below everything falls to the
// last line. Both out pointers may be null.
int32_t TEXT_LINE_LIST::FindLine(const TextBlockPoint& point, int32_t* segmentIndex, TEXTSEGMENT* segment) const
{
    if (GetCount() == 0 || !segments || segments->GetCount() == 0)
        return -1;
    const TEXTSEGMENT* items = segments->GetItems();
    const int32_t segmentCount = segments->GetCount();
    const auto report = [&](int32_t index) {
        index = std::clamp(index, int32_t(0), segmentCount - 1);
        if (segmentIndex)
            *segmentIndex = index;
        if (segment)
            *segment = items[index];
    };
    for (int32_t k = 0; k < GetCount(); ++k) {
        int32_t first = 0, end = 0;
        GetLineSegments(k, &first, &end);
        if (first < 0 || first >= segmentCount)
            continue;
        int32_t limit = 0;
        // A line reaches down to the top of the next one, so the gap between two lines belongs to
        // the upper line. With a line from 100 to 80 and the next top at 78, y = 79 gives the
        // upper line, while y = 78 already goes on to the next. Without a usable next line its own
        // bottom is the limit.
        if (k + 1 < GetCount()) {
            const int32_t next = GetItems()[k + 1].firstSegment;
            limit = next >= 0 && next < segmentCount ? VvpuFrom64(items[next].top) : VvpuFrom64(items[first].bottom);
        } else {
            limit = VvpuFrom64(items[first].bottom);
        }
        if (limit < point.y) {
            int32_t s = first;
            // Moves right while the point is at or past the left edge of the next segment, so a
            // point between two segments stays with the left one.
            while (s + 1 < std::min(end, segmentCount) && point.x >= VvpuFrom64(items[s + 1].left))
                ++s;
            report(s);
            return k;
        }
    }
    // Lower than the last line: its last segment.
    report(segmentCount - 1);
    return GetCount() - 1;
}

// Gives the caret's page position for text position pos: x from the measured text before it, y
// from the segment's baseline, with top and bottom for its height. Any of the out pointers may be
// null.
void FORMATTED_TEXT_BLOCK::GetCaretPoint(int32_t pos, bool preferPrevious, TextBlockPoint* point, int32_t* top,
                                         int32_t* bottom, int32_t* segmentOut)
{
    int32_t s = segments.FindSegment(pos, true);
    // No segment holds the position, as in a text with no layout. The caret then stands at the top
    // left of the text bounds, sized by the default style, and the segment is reported as -1.
    if (s < 0) {
        int32_t ascent = 0, height = 0;
        CaretDefaultMetrics(defaultStyle, &ascent, &height);
        const int32_t t = textBounds.top + position.y;
        if (point)
            *point = TextBlockPoint{textBounds.left + position.x, t - ascent};
        if (top)
            *top = t;
        if (bottom)
            *bottom = t - height;
        if (segmentOut)
            *segmentOut = -1;
        return;
    }
    // A position where one segment ends and the next starts has two places on the page.
    // preferPrevious picks the end of the earlier one, for instance the end of a line instead of
    // the start of the next.
    if (preferPrevious && s > 0 && pos == segments.GetItems()[s].start)
        --s;
    const TEXTSEGMENT& segment = segments.GetItems()[s];
    int32_t end = segments.GetNextStart(s);
    if (end < 0)
        end = GetCount();
    int32_t extraPerBlank = 0, extraPerChar = 0;
    // The same extra widths per blank and per character go into the measuring, so that the caret
    // agrees with text spread out by justification. x0 and width are both in 64ths and are added
    // before conversion, which avoids rounding twice.
    const int32_t x0 = GetSegmentX(s, end, &extraPerBlank, &extraPerChar);
    const int32_t width = pos > segment.start
                              ? MeasureRange(segment.start, std::min(pos, end), extraPerBlank, extraPerChar, nullptr,
                                             nullptr)
                              : 0;
    if (point)
        *point = TextBlockPoint{VvpuFrom64(x0 + width) + position.x, segment.baseline + position.y};
    if (top)
        *top = VvpuFrom64(segment.top) + position.y;
    if (bottom)
        *bottom = VvpuFrom64(segment.bottom) + position.y;
    if (segmentOut)
        *segmentOut = s;
}

void FORMATTED_TEXT_BLOCK::GetLineMetrics(int32_t line, TextLineMetrics* out)
{
    int32_t first = -1, end = -1;
    lines.GetLineSegments(line, &first, &end);
    // The first segment stands for the whole line. A line number out of range, such as the -1
    // passed by GetLineMetricsAt, falls through to metrics made from the default style.
    if (line >= 0 && line < lines.GetCount() && first >= 0 && first < segments.GetCount()) {
        const TEXTSEGMENT& segment = segments.GetItems()[first];
        *out = TextLineMetrics{VvpuFrom64(segment.top) + position.y, VvpuFrom64(segment.bottom) + position.y,
                               segment.baseline + position.y};
        return;
    }
    int32_t ascent = 0, height = 0;
    CaretDefaultMetrics(defaultStyle, &ascent, &height);
    const int32_t top = textBounds.top + position.y;
    *out = TextLineMetrics{top, top - height, top - ascent};
}

void FORMATTED_TEXT_BLOCK::GetLineMetricsAt(int32_t pos, bool preferPrevious, TextLineMetrics* out)
{
    int32_t s = segments.FindSegment(pos, true);
    if (s >= 0) {
        if (preferPrevious && s > 0 && pos == segments.GetItems()[s].start)
            --s;
        const TEXTSEGMENT& segment = segments.GetItems()[s];
        *out = TextLineMetrics{VvpuFrom64(segment.top) + position.y, VvpuFrom64(segment.bottom) + position.y,
                               segment.baseline + position.y};
        return;
    }
    GetLineMetrics(-1, out);
}

int32_t FORMATTED_TEXT_BLOCK::GetSegmentStartAt(int32_t pos, bool preferPrevious) const
{
    int32_t s = segments.FindSegment(pos, true);
    if (s < 0)
        return 0;
    if (preferPrevious && s > 0 && pos == segments.GetItems()[s].start)
        --s;
    return segments.GetItems()[s].start;
}

int32_t FORMATTED_TEXT_BLOCK::GetSegmentEndAt(int32_t pos, bool preferPrevious) const
{
    int32_t s = segments.FindSegment(pos, true);
    if (s < 0)
        return 0;
    if (preferPrevious && s > 0 && pos == segments.GetItems()[s].start)
        --s;
    const int32_t next = segments.GetNextStart(s);
    // The last segment has no next start, so it ends with the text.
    return next < 0 ? GetCount() : next;
}

int32_t FORMATTED_TEXT_BLOCK::FindLineAt(const TextBlockPoint& pagePoint) const
{
    // Lines are stored relative to the block, so the block's position is taken off the page point
    // first.
    return lines.FindLine(TextBlockPoint{pagePoint.x - position.x, pagePoint.y - position.y}, nullptr, nullptr);
}

void FORMATTED_TEXT_BLOCK::CollectSegmentRects(int32_t first, int32_t end, RECTLIST& out) const
{
    const ERECT frame = GetFrameRect();
    // Top grows by adding and bottom by subtracting, because y points upwards on the page.
    const ERECT area(frame.left - kCaretAreaMarginX, frame.top + kCaretAreaMarginY, frame.right + kCaretAreaMarginX,
                     frame.bottom - kCaretAreaMarginY);
    segments.CollectRects(first, end, position.x, position.y, out, &area);
}

// Turns a page point into a text position. afterOut tells that the position belongs to the end of
// the segment found, which is what separates the end of one line from the start of the next at the
// same position. forCaret keeps the result in front of a line's return.
int32_t FORMATTED_TEXT_BLOCK::HitTest(const TextBlockPoint& pagePoint, bool* afterOut, bool forCaret)
{
    bool after = false;
    TextBlockPoint p{pagePoint.x - position.x, pagePoint.y - position.y};
    // Pulling the point into the text bounds lets a click outside the text find the nearest line
    // and side.
    p.x = std::max(std::min(p.x, textBounds.right), textBounds.left);
    p.y = std::max(std::min(p.y, textBounds.top), textBounds.bottom);
    int32_t index = -1;
    TEXTSEGMENT segment;
    if (lines.FindLine(p, &index, &segment) < 0) {
        if (afterOut)
            *afterOut = false;
        return 0;
    }
    int32_t end = segments.GetNextStart(index);
    if (end < 0)
        end = GetCount();
    int32_t result = segment.start;
    // Right of the segment or below it means its end; left of it or above it means its start. Only
    // a point inside needs the walk through the characters.
    if (VvpuFrom64(segment.right) < p.x || p.y < VvpuFrom64(segment.bottom)) {
        result = end;
        after = true;
    } else if (p.x <= VvpuFrom64(segment.left) || p.y > VvpuFrom64(segment.top)) {
        result = segment.start;
    } else {
        CaretHitWalk walk;
        walk.block = this;
        walk.penX = GetSegmentX(index, end, &walk.extraPerBlank, &walk.extraPerChar);
        // Segment positions are in 64ths, so the target is scaled to match: x = 12 becomes 768.
        walk.target = p.x * 64;
        walk.position = segment.start;
        FONTSPEC savedFont{};
        // HitTestRun switches fonts for the runs it measures, so the caller's font is kept around
        // the walk.
        savedFont.SaveCurrent();
        if (segment.start < end)
            ForEachPiece(0, 0, segment.start, end, false, CaretHitPiece, &walk, this);
        savedFont.RestoreCurrent();
        result = walk.position;
            after = result >= end;
    }
    // A caret past a line's return goes before it.
    if (forCaret && after && (segment.flags & kTextSegmentEndsReturn) && segment.start < result) {
        --result;
        after = false;
    }
    bool movedToEnd = after;
    // An insert counts as one unit, so a position inside it is moved to one of its ends, and after
    // follows that move.
    const int32_t snapped = SnapOutOfInsert(result, 0, &movedToEnd);
    if (snapped != result) {
        result = snapped;
        after = movedToEnd;
    }
    if (afterOut)
        *afterOut = after;
    return result;
}

// Measures one run of uniform style from penX and returns the text position at target. When
// nothing is hit it returns runStart and leaves penX as it was.
int32_t FORMATTED_TEXT_BLOCK::HitTestRun(int32_t runStart, int32_t runEnd, const TEXTSTYLE_LISTELEM& element,
                                         int32_t extraPerBlank, int32_t extraPerChar, int32_t* penX, int32_t target)
{
    const int32_t kind = element.GetInsertKind();
    // This kind of insert is not split into characters: its start is the answer and the pen stays
    // put.
    if (kind == 2)
        return runStart;
    const TEXTSTYLE& style = element.style;
    FONTSPEC font{style.font, style.size, style.efx};
    // Takes the typeface and effects from the default accidental font but the size from the run's
    // style.
    if (kind == 1) {
        FONTSPEC accidental{};
        accidental.SetFromDefault(kCaretAccidentalFontEntry);
        font = FONTSPEC{accidental.fontId, style.size, accidental.effects};
    }
    FONTSPEC ignored{};
    ignored.SwitchFont(font.fontId, font.size, font.effects);
    // Tracking becomes extra width per character in 64ths, in proportion to the font size.
    // Tracking 25 at size 10 gives 25 * 64 * 10 / 250 = 64, one whole unit per character.
    extraPerChar += RoundHalfAwayToInt32(double(style.tracking) * 64.0 * style.size / 250.0);
    const int32_t start = std::max(runStart, int32_t(0));
    const int32_t end = std::min(runEnd, GetCount());
    if (start >= end)
        return runStart;
    int32_t hit = -1;
    const int32_t after = DrawCharacters(GetItems() + start, end - start, *penX, 0, extraPerChar, extraPerBlank, true,
                                         true, target, &hit);
    if (hit < 0)
        return runStart;
    *penX = after;
    // hit counts from the clamped start, so adding start makes it a position in the whole text
    // again.
    return start + hit;
}
