// Laying out a formatted block: the first baseline, the text cut into lines,
// each line into the intervals of the frame at its baseline, words (or
// characters) fitted into each interval, the line's bottom, and the step to
// the next line with fixed, percentage or automatic spacing.
#include <algorithm>

#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/text/formatted_text_block.h"
#include "velmar/util/engine_math.h"

namespace {

// The spacing mode of a block.
bool TextBreakFixedSpacing(const TEXTBLOCK& record)
{
    // Zero stands for automatic spacing, so false covers both the automatic and the percentage
    // mode.
    return record.lineSpacing != 0 && !record.GetSpacingIsPercent();
}

// Saves the current font and puts it back at the end of a scope.
class TextBreakFontGuard {
public:
    TextBreakFontGuard() { saved.SaveCurrent(); }
    ~TextBreakFontGuard() { saved.RestoreCurrent(); }
    TextBreakFontGuard(const TextBreakFontGuard&) = delete;
    TextBreakFontGuard& operator=(const TextBreakFontGuard&) = delete;

private:
    FONTSPEC saved{};
};

}  // namespace

// Measuring leaves the font of the last run current, hence the guard around it all. SetFrameRect
// comes first because the first baseline and the line intervals are read from frameRect.
void FORMATTED_TEXT_BLOCK::Layout()
{
    TextBreakFontGuard font;
    SetFrameRect();
    int32_t lineTop = 0;
    const int32_t baseline = FirstBaseline(&lineTop);
    BreakLines(0, lineTop, baseline, lines, segments, false, nullptr);
    UpdateTextBounds();
}

int32_t FORMATTED_TEXT_BLOCK::FirstBaseline(int32_t* lineTop)
{
    const int32_t frameTop = frameRect.top;
    const int32_t spacing = textBlock.lineSpacing;
    int32_t baseline = 0;
    int32_t top = 0;
    if (TextBreakFixedSpacing(textBlock)) {
        // y falls down the page. With spacing 20 under a frame top of 0 the baseline is -20 and
        // the line's top -4: four fifths of the spacing stand above the baseline.
        baseline = frameTop - spacing;
        top = baseline + 4 * spacing / 5;
    } else if (textBlock.flag & kTextBlockTextPlacement) {
        top = frameTop;
        int32_t ascent = 0, descent = 0;
        MeasureRange(0, 0, 0, 0, &ascent, &descent);
        baseline = frameTop - ascent;
        if (frameShape)
            baseline -= VvpuFrom64(GetInset64());
    } else {
        int32_t height = 0;
        if (EGraphicsContext* context = GlobalGState.GetCurrentContext()) {
            FONTSPEC saved{};
            saved.SwitchFont(defaultStyle.font, defaultStyle.size, defaultStyle.efx);
            const REALISEDFONTMETRICS* metrics = context->GetRealizedFont();
            if (metrics && context->fontState.IsRealisedKeyCurrent())
                height = metrics->height;
            saved.Apply();
        }
        const int32_t percent = spacing > 0 ? spacing : 100;
        // The extra goes above the first line: height 12 at 150 percent puts the baseline 18 and
        // the line's top 6 under the frame's top. Without realised metrics the height is 0 and
        // both stay at the frame's top.
        baseline = frameTop - RoundHalfAwayToInt32(double(height) * percent / 100.0);
        top = baseline + height;
    }
    if (lineTop)
        *lineTop = top;
    return baseline;
}

// Both lists are emptied first, while MeetsOldLayout compares with the member segments, so an
// incremental caller must pass lists of its own.
void FORMATTED_TEXT_BLOCK::BreakLines(int32_t position, int32_t lineTop, int32_t baseline, TEXT_LINE_LIST& lineList,
                                      TEXT_SEGMENT_LIST& segmentList, bool incremental, TextBreakStop* stop)
{
    lineList.SetCount(0);
    segmentList.SetCount(0);
    const int32_t length = GetCount();
    const int32_t frameBottom = frameRect.bottom;
    const bool fixed = TextBreakFixedSpacing(textBlock);
    const int32_t spacing = textBlock.lineSpacing;
    int32_t pos = position;
    do {
        // Text that would start under the frame's bottom is not cut further: all of it from pos
        // goes into one last line. An empty text comes here at once and so still gets a line.
        if (lineTop < frameBottom || pos >= length) {
            AddFinalLine(lineList, segmentList, pos, lineTop, baseline);
            return;
        }
        TEXT_SEGMENT_LIST line;
        const int32_t next = BreakLine(pos, lineTop, baseline, line);
        if (line.GetCount() > 0) {
            int32_t bottom = 0;
            if (fixed) {
                bottom = baseline - spacing / 5;
                line.EqualiseBottoms(0, line.GetCount(), false, bottom);
            } else {
                bottom = line.EqualiseBottoms(0, line.GetCount(), true, 0);
            }
            AppendLine(lineList, segmentList, line);
            NextLine(next, lineTop, bottom, baseline, &lineTop, &baseline);
            pos = next;
            // A closing return opens one more, empty line: a letter and a return give a line from
            // 0 and one at 2.
            if (pos >= length && length > 0 && UnitAt(length - 1) == 13)
                AddFinalLine(lineList, segmentList, length, lineTop, baseline);
            if (incremental && MeetsOldLayout(segmentList, pos, stop))
                return;
        } else {
            // Nothing fits on this line: one line of the style at pos further down.
            int32_t ascent = 0, descent = 0;
            MeasureRange(pos, pos, 0, 0, &ascent, &descent);
            const int32_t bottom = lineTop - ascent - descent;
            // pos has not moved, so only a falling baseline brings the loop nearer its end;
            // without this test a style of no height could keep it going for ever.
            const int32_t oldBaseline = baseline;
            NextLine(pos, lineTop, bottom, baseline, &lineTop, &baseline);
            if (baseline >= oldBaseline)
                return;
        }
    } while (pos < length);
}

int32_t FORMATTED_TEXT_BLOCK::BreakLine(int32_t position, int32_t lineTop, int32_t baseline, TEXT_SEGMENT_LIST& out)
{
    out.SetCount(0);
    int32_t cur = position;
    STVLIST<TEXTISECT> intervals;
    GetLineIntervals(baseline, intervals);
    for (int32_t i = 0; i < intervals.GetCount(); ++i) {
        TEXTSEGMENT segment;
        bool needsRoom = false;
        bool hardBreak = false;
        int32_t lowered = baseline;
        const int32_t next = FitSegment(cur, intervals.GetItems()[i], lineTop, &lowered, &segment, &needsRoom,
                                        &hardBreak);
        if (needsRoom) {
            if (segment.start < next)
                out.Add(segment);
            cur = next;
            // A taller style: the whole line again from its start, lower.
            TEXT_SEGMENT_LIST again;
            // lowered is under baseline, since room is asked for only where the ascent passes
            // lineTop, so no call repeats a height. The retry counts only if it takes more text;
            // otherwise the shorter line stands and the tall style starts the next one.
            const int32_t end = BreakLine(position, lineTop, lowered, again);
            if (end > cur) {
                out = again;
                return end;
            }
            return cur;
        }
        // An interval that takes nothing ends the line, even with others to its right.
        if (segment.start >= next)
            return cur;
        out.Add(segment);
        cur = next;
        if (hardBreak)
            return cur;
    }
    return cur;
}

void FORMATTED_TEXT_BLOCK::GetLineIntervals(int32_t baseline, STVLIST<TEXTISECT>& out) const
{
    out.SetCount(0);
    if (frameShape) {
        // The shape stands at shapeOffset in the block.
        STVLIST<int32_t> spans;
        // Spans are pairs of left and right in the shape's own coordinates: 10, 40, 60, 90 with an
        // x offset of 5 give the intervals 15 to 45 and 65 to 95.
        frameShape->GetSpansAtHeight(baseline - shapeOffset.y, GetInset64(), spans);
        for (int32_t i = 0; i + 1 < spans.GetCount(); i += 2) {
            const TEXTISECT interval{spans.GetItems()[i] + shapeOffset.x, spans.GetItems()[i + 1] + shapeOffset.x};
            if (interval.left < interval.right)
                out.Add(interval);
        }
        if (out.GetCount() > 0)
            return;
    }
    // Without a span the frame's full width serves, but with the baseline at or under the bottom
    // of the shape's bounds the interval is empty, and FitSegment takes nothing there except a
    // return.
    TEXTISECT interval{frameRect.left, frameRect.right};
    if (frameShape && frameShape->GetCachedBoundsRect().bottom >= baseline)
        interval.right = interval.left;
    out.Add(interval);
}

// The box and the widths are in 64ths of a VVPU, lineTop and baseline in whole VVPU. Returns the
// position after the text taken; *baseline changes only together with *needsRoom.
int32_t FORMATTED_TEXT_BLOCK::FitSegment(int32_t start, const TEXTISECT& interval, int32_t lineTop,
                                         int32_t* baseline, TEXTSEGMENT* segment, bool* needsRoom, bool* hardBreak)
{
    const int32_t left64 = VvpuTo64(interval.left);
    const int32_t right64 = VvpuTo64(interval.right);
    TEXTSEGMENT seg;
    seg.start = start;
    seg.left = left64;
    seg.top = VvpuTo64(lineTop);
    seg.right = right64;
    seg.bottom = VvpuTo64(*baseline);
    seg.baseline = *baseline;
    seg.width = 0;
    *needsRoom = false;
    *hardBreak = false;

    int32_t x = left64;
    int32_t cur = start;
    int32_t width = 0;
    int32_t wordCount = 0;
    int32_t blankCount = 0;
    int32_t pending = 0;
    const bool wordWrap = textBlock.GetWordWrap();
    bool characterMode = !wordWrap;
    // Tracking is in 1/1000 em, and size * 256 is the em in 64ths: 50 at size 12 gives 153.6,
    // rounded to 154.
    int32_t track = 0;
    TEXTSTYLE style;
    if (GetStyleAt(start, &style))
        track = RoundHalfAwayToInt32(double(style.tracking) * 64.0 * style.size / 250.0);
    const bool fixed = TextBreakFixedSpacing(textBlock);
    bool firstUnit = true;
    int32_t result = cur;

    while (true) {
        int32_t e = cur, n = cur;
        bool isReturn = false;
        if (!NextUnit(cur, &e, &n, &isReturn, characterMode)) {
            seg.flags |= kTextSegmentEndsText;
            result = cur;
            break;
        }
        int32_t ascent = 0, descent = 0;
        const int32_t origin = characterMode ? left64 : x;
        const int32_t measured = MeasureRange(characterMode ? start : cur, e, 0, 0, &ascent, &descent);
        // Only the text up to e has to fit, not the blanks after it. In an interval ending at
        // 6400, untracked words of 2560 with blanks of 640 end at 2560, 5760 and 8960: the third
        // is left out and width is 5760.
        const int32_t xEnd = origin + measured;
        const int32_t above = *baseline + ascent;
        const int32_t below = *baseline - descent;
        bool placeAnyway = false;
        if (firstUnit) {
            if (xEnd >= right64) {
                if (!characterMode) {
                    // A first word wider than the interval: break it between characters.
                    characterMode = true;
                    // cur is unchanged and firstUnit still set, so the same place is tried again
                    // by characters.
                    continue;
                }
                // A first character wider than the interval still goes here,
                // so that every line takes some text.
                placeAnyway = right64 > left64;
            }
            firstUnit = false;
        } else if (n > e && wordWrap) {
            characterMode = false;
        }
        // With lineTop 0, baseline -12 and ascent 16 the text would reach 4, so the baseline falls
        // to -16. A tall word too wide for the interval asks for room too, as the width is tested
        // later; BreakLine then drops a retry that gets no further.
        if (!fixed && above > lineTop) {
            *needsRoom = true;
            *baseline = lineTop - ascent;
            result = cur;
            break;
        }
        // Tested before the width, so a return stays on this line even when the text fills it.
        if (isReturn) {
            *hardBreak = true;
            seg.bottom = std::min(seg.bottom, VvpuTo64(below));
            seg.flags |= kTextSegmentEndsReturn;
            result = n;
            break;
        }
        if (xEnd >= right64 && !placeAnyway) {
            result = cur;
            break;
        }
        if (e > cur) {
            if (!characterMode) {
                ++wordCount;
                // Blanks wait in pending until another word follows, so those closing a segment
                // are not counted: two words with two blanks between them and one after give a
                // blankCount of 2.
                blankCount += pending;
                pending = CountBlanks(e, n);
            }
        } else {
            pending += CountBlanks(e, n);
        }
        width = xEnd - left64;
        seg.bottom = std::min(seg.bottom, VvpuTo64(below));
        x = xEnd + (n > e ? MeasureRange(e, n, 0, 0, nullptr, nullptr) : 0);
        if (!characterMode)
            x += 2 * track;
        cur = n;
        result = cur;
    }
    seg.width = width;
    seg.wordCount = int16_t(wordCount);
    seg.blankCount = int16_t(blankCount);
    *segment = seg;
    return result;
}

void FORMATTED_TEXT_BLOCK::NextLine(int32_t position, int32_t lineTop, int32_t bottom, int32_t baseline,
                                    int32_t* nextTop, int32_t* nextBaseline)
{
    const int32_t spacing = textBlock.lineSpacing;
    if (TextBreakFixedSpacing(textBlock)) {
        *nextBaseline = baseline - spacing;
        *nextTop = *nextBaseline + 4 * spacing / 5;
        return;
    }
    // At 150 percent a line from -20 to -32 counts as 18 high, and the next top is -38.
    if (spacing != 0)
        *nextTop = lineTop - RoundHalfAwayToInt32(double(lineTop - bottom) * spacing / 100.0);
    else
        *nextTop = bottom;
    int32_t ascent = 0, descent = 0;
    // Only the style at the start of the next line counts here; FitSegment asks for a lower
    // baseline if a taller one follows.
    MeasureRange(position, position, 0, 0, &ascent, &descent);
    *nextBaseline = *nextTop - ascent;
}

void FORMATTED_TEXT_BLOCK::AppendLine(TEXT_LINE_LIST& lineList, TEXT_SEGMENT_LIST& segmentList,
                                      const TEXT_SEGMENT_LIST& line)
{
    if (line.GetCount() == 0)
        return;
    TEXTLINE entry;
    entry.firstSegment = segmentList.GetCount();
    // The line goes in first, so a failed Add leaves no segments without a line.
    if (lineList.Add(entry) < 0)
        return;
    segmentList.AppendList(line);
}

void FORMATTED_TEXT_BLOCK::AddFinalLine(TEXT_LINE_LIST& lineList, TEXT_SEGMENT_LIST& segmentList, int32_t position,
                                        int32_t lineTop, int32_t baseline)
{
    int32_t ascent = 0, descent = 0;
    MeasureRange(position, position, 0, 0, &ascent, &descent);
    TEXTLINE entry;
    entry.firstSegment = segmentList.GetCount();
    // Here the segment goes in first, and the line only if that worked, so that firstSegment
    // points at a segment that exists.
    if (segmentList.AddSegment(position, frameRect.left, lineTop, frameRect.right, baseline - descent, baseline) < 0)
        return;
    lineList.Add(entry);
}

ERECT FORMATTED_TEXT_BLOCK::ComputeTextBounds(const TEXT_SEGMENT_LIST& list) const
{
    ERECT bounds = frameRect;
    if (IsWidthAutomatic())
        bounds.right = VvpuFrom64(list.GetExtent(nullptr, nullptr));
    // An empty list keeps the frame's bottom.
    if (IsHeightAutomatic() && list.GetCount() > 0)
        bounds.bottom = list.GetBottom();
    return bounds;
}

bool FORMATTED_TEXT_BLOCK::MeetsOldLayout(const TEXT_SEGMENT_LIST& newSegments, int32_t position,
                                          TextBreakStop* stop) const
{
    if (!stop)
        return false;
    stop->reached = position;
    if (position < stop->target || newSegments.GetCount() == 0)
        return false;
    const TEXTSEGMENT& last = newSegments.GetItems()[newSegments.GetCount() - 1];
    // Starts are compared as they are, so the old segments must already be counted in positions of
    // the present text.
    const int32_t old = segments.FindSegment(last.start, false);
    if (old < 0)
        return false;
    const TEXTSEGMENT& match = segments.GetItems()[old];
    if (match.start != last.start || match.left != last.left || match.top != last.top ||
        match.right != last.right || match.bottom != last.bottom)
        return false;
    // The segment must also end at the same place: with old starts 0, 10 and 20, a new one from 10
    // matches if position is 20. The last old segment ends with the text.
    const int32_t next = segments.GetNextStart(old);
    return (next < 0 ? GetCount() : next) == position;
}
