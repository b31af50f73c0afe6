// Keeping a text block's layout and its picture up to date while it is
// edited on the page: an edit lays the text out again only from the line
// before it until the new lines meet the old layout, merges the new lines
// into the old lists, erases the old segments that changed and draws the new
// ones, and keeps the dotted edit outline around the text bounds.
#include <algorithm>

#include "velmar/graphics/draw_rect_outline.h"
#include "velmar/services/view_services.h"
#include "velmar/util/music_window.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/st_draw_context.h"
#include "velmar/text/formatted_text_block.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/fontspec.h"
#include "velmar/graphics/rect_list.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// Erasing takes a little more than a segment: the overhang of italics
// sideways, antialiasing above and below.
constexpr int32_t kLayoutEraseMarginX = 8;
constexpr int32_t kLayoutEraseMarginY = 2;

// The rectangle has y pointing upwards, so left 100, top 50, right 200, bottom 30 becomes 92, 52,
// 208, 28.
ERECT LayoutGrown(const ERECT& r)
{
    return ERECT(r.left - kLayoutEraseMarginX, r.top + kLayoutEraseMarginY, r.right + kLayoutEraseMarginX,
                 r.bottom - kLayoutEraseMarginY);
}

bool LayoutRectsMeet(const ERECT& a, const ERECT& b)
{
    ERECT common;
    return common.Intersect(a, b);
}

bool LayoutDeviceRectsEqual(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Keeps the current font across a re-layout.
class LayoutFontGuard {
public:
    // Breaking lines and drawing switch fonts. Restoring in the destructor covers every way out of
    // the scope.
    LayoutFontGuard() { saved.SaveCurrent(); }
    ~LayoutFontGuard() { saved.RestoreCurrent(); }
    LayoutFontGuard(const LayoutFontGuard&) = delete;
    LayoutFontGuard& operator=(const LayoutFontGuard&) = delete;

private:
    FONTSPEC saved{};
};

}  // namespace

// ---- Edits ----------------------------------------------------------------------------

int32_t FORMATTED_TEXT_BLOCK::ReplaceRange(int32_t start, int32_t end, const TEXTSTYLE_LISTELEM* element,
                                           const char* text, bool parse)
{
    return ReplaceRangeWithRedraw(start, end, element, text, parse, false);
}

// Changes the text, breaks lines again from the line before the edit and hands the new lines to
// MergeLayout. Out-of-range positions are clamped to the text. Returns what the stream's own
// ReplaceRange answers, or 0 when there is nothing to insert or remove.
int32_t FORMATTED_TEXT_BLOCK::ReplaceRangeWithRedraw(int32_t start, int32_t end, const TEXTSTYLE_LISTELEM* element,
                                                     const char* text, bool parse, bool fullRedraw)
{
    const bool hasText = text && text[0] != '\0';
    if (!hasText && start == end)
        return 0;
    const int32_t before = GetCount();
    start = std::clamp(start, int32_t(0), before);
    end = std::clamp(end, start, before);
    // Must be looked up before the stream changes, while the segment starts still match the old
    // text.
    const int32_t s = segments.FindSegment(start, true);
    const int32_t result = STYLED_TEXT_STREAM::ReplaceRange(start, end, element, text, parse);
    // Counted in units of the stream: a parsed text may expand inserts or
    // drop its caret commands, so its byte length says nothing.
    const int32_t delta = GetCount() - before;
    // Units inserted. Replacing 10 to 14 by six units gives delta 2 and n = 2 + 4 = 6.
    const int32_t n = delta + (end - start);
    // Old segments after the edit get their new text positions, since MergeLayout compares old and
    // new segments by start.
    segments.OffsetStarts(start, delta);

    LayoutFontGuard font;
    // Starts from the line of the preceding segment, because an edit at the start of a line can
    // let a word move back up to the line above.
    const int32_t line = lines.FindLineOfSegment(s - 1);
    int32_t lineStart = 0, lineTop = 0, baseline = 0;
    int32_t firstOfLine = line >= 0 && line < lines.GetCount() ? lines.GetItems()[line].firstSegment : -1;
    if (firstOfLine >= 0 && firstOfLine < segments.GetCount()) {
        const TEXTSEGMENT& first = segments.GetItems()[firstOfLine];
        lineStart = first.start;
        lineTop = VvpuFrom64(first.top);
        baseline = first.baseline;
    } else {
        // With no earlier line to start from, the layout begins at text position 0 and the block's
        // first baseline.
        baseline = FirstBaseline(&lineTop);
    }
    TEXT_SEGMENT_LIST newSegments;
    TEXT_LINE_LIST newLines(&newSegments);
    TextBreakStop stop;
    // Breaking has to get past the edit before it may stop at a match with the old layout.
    // Replacing 10 to 14 by six units gives the target 16; replacing it by one unit gives 14.
    stop.target = delta >= 0 ? start + n : end;
    stop.reached = lineStart;
    BreakLines(lineStart, lineTop, baseline, newLines, newSegments, true, &stop);
    int32_t changeStart = start;
    int32_t changeEnd = start + n;
    // When the text shrinks, everything up to where breaking stopped counts as changed. If the
    // edit was at the very end, the range starts back at the segment found before the edit, so
    // that there is something left to redraw.
    if (delta < 0) {
        if (start >= GetCount() && s >= 0 && s < segments.GetCount())
            changeStart = segments.GetItems()[s].start;
        changeEnd = stop.reached;
    }
    MergeLayout(std::max(line, int32_t(0)), newLines, newSegments, stop.reached, changeStart, changeEnd, fullRedraw);
    return result;
}

// Works like ReplaceRangeWithRedraw, but a style changes no positions, so the old segment starts
// need no shifting. An empty or reversed range does nothing.
void FORMATTED_TEXT_BLOCK::ApplyStyleToRange(int32_t start, int32_t end, const TEXTSTYLE& style,
                                             const TEXT_STYLE_MASK& mask, bool relative)
{
    if (start >= end)
        return;
    ApplyStyle(start, end, style, mask, relative);
    end = std::min(end, GetCount());
    const int32_t s = segments.FindSegment(start, true);
    LayoutFontGuard font;
    const int32_t line = lines.FindLineOfSegment(s - 1);
    int32_t lineStart = 0, lineTop = 0, baseline = 0;
    const int32_t firstOfLine = line >= 0 && line < lines.GetCount() ? lines.GetItems()[line].firstSegment : -1;
    if (firstOfLine >= 0 && firstOfLine < segments.GetCount()) {
        const TEXTSEGMENT& first = segments.GetItems()[firstOfLine];
        lineStart = first.start;
        lineTop = VvpuFrom64(first.top);
        baseline = first.baseline;
    } else {
        baseline = FirstBaseline(&lineTop);
    }
    TEXT_SEGMENT_LIST newSegments;
    TEXT_LINE_LIST newLines(&newSegments);
    TextBreakStop stop;
    stop.target = end;
    stop.reached = lineStart;
    BreakLines(lineStart, lineTop, baseline, newLines, newSegments, true, &stop);
    MergeLayout(std::max(line, int32_t(0)), newLines, newSegments, stop.reached, start, end, false);
}

// Puts the new segments and lines in place of the old ones they cover and updates the picture with
// as little erasing and drawing as it can. c to d is the changed text in new positions, and
// reached is where the new layout stops. Old segments f up to e and old lines firstLine up to L
// are replaced; those before and after are kept.
void FORMATTED_TEXT_BLOCK::MergeLayout(int32_t firstLine, const TEXT_LINE_LIST& newLines,
                                       const TEXT_SEGMENT_LIST& newSegments, int32_t reached, int32_t c, int32_t d,
                                       bool fullRedraw)
{
    const int32_t newCount = newSegments.GetCount();
    if (newCount == 0)
        return;
    // With no old layout to merge into, the new lists are taken over and the whole block is laid
    // out.
    if (segments.GetCount() == 0) {
        lines = newLines;
        segments = newSegments;
        Layout();
        return;
    }
    const int32_t len = GetCount();
    firstLine = std::clamp(firstLine, int32_t(0), lines.GetCount());
    const int32_t f = firstLine < lines.GetCount() ? std::clamp(lines.GetItems()[firstLine].firstSegment, int32_t(0),
                                                                segments.GetCount())
                                                   : segments.GetCount();
    const TEXTSEGMENT* news = newSegments.GetItems();
    // Nothing old is kept behind the new segments when they reach the end of the text or their
    // last baseline has dropped below the frame.
    const bool atEnd = reached >= len || news[newCount - 1].baseline < frameRect.bottom;
    int32_t e = segments.GetCount();
    if (!atEnd) {
        e = std::max(segments.FindSegment(reached, false), int32_t(0));
        // A segment that starts before reached is partly covered by the new layout, so the first
        // one kept is the next.
        if (segments.GetItems()[e].start < reached)
            ++e;
        e = std::clamp(e, f, segments.GetCount());
    }
    const int32_t L = std::max(std::min(lines.FindLineOfSegment(e - 1) + 1, lines.GetCount()), firstLine);

    // The new segments that differ from the old ones.
    int32_t l0 = 0, l1 = 0;
    if (!fullRedraw) {
        bool any = false;
        for (int32_t j = 0; j < newCount; ++j) {
            const TEXTSEGMENT& segment = news[j];
            const int32_t nextNew = j + 1 < newCount ? news[j + 1].start : reached;
            bool unchanged = false;
            // A segment outside the changed text can stay on the page if the old segment at the
            // same start is equal and the following start agrees too. Equality alone would miss a
            // segment that now holds more or fewer characters.
            if (segment.start >= d || c >= nextNew) {
                const int32_t o = segments.FindSegment(segment.start, true);
                if (o >= 0 && segments.GetItems()[o].IsEqual(segment)) {
                    int32_t oldNext = segments.GetNextStart(o);
                    if (oldNext < 0)
                        oldNext = len;
                    unchanged = oldNext == (j + 1 < newCount ? news[j + 1].start : len);
                }
            }
            if (!unchanged) {
                if (!any)
                    l0 = j;
                any = true;
                l1 = j + 1;
            } else if (segment.start >= d) {
                if (any)
                    l1 = j;
                break;
            }
        }
        if (!any)
            l0 = l1 = 0;
    }

    // The old segments to erase.
    int32_t k0 = 0, k1 = 0;
    // All old segments are erased here. l0 and l1 stay 0, so the loop further down draws nothing
    // and DrawTextBlockAt draws the whole block after the merge.
    if (fullRedraw) {
        k1 = segments.GetCount();
    } else {
        RECTLIST changed;
        newSegments.CollectRects(l0, l1, 0, 0, changed, nullptr);
        // Starts as an inverted range, which the loop narrows to the first and last segment to
        // erase; if it is still inverted afterwards, it is made empty.
        k0 = e;
        k1 = f;
        for (int32_t k = f; k < e; ++k) {
            const TEXTSEGMENT& old = segments.GetItems()[k];
            // A segment starting at or past the end of the text has lost its characters. Others go
            // when they overlap something about to be drawn.
            bool erase = old.start >= len;
            for (int32_t r = 0; r < changed.GetCount() && !erase; ++r)
                erase = LayoutRectsMeet(old.GetRect(), changed.GetItems()[r]);
            if (erase) {
                k0 = std::min(k0, k);
                k1 = std::max(k1, k + 1);
            }
        }
        // With no old tail to keep, the old segments from reached onwards have no successor that
        // would paint over them, so they are erased as well.
        if (atEnd) {
            k0 = std::min(k0, std::max(segments.FindSegment(reached, true), int32_t(0)));
            k1 = e;
        }
        if (k0 > k1)
            k0 = k1;
    }

    // The edit outline follows text bounds that may grow.
    const bool tracksOutline =
        !frameShape && (textBlock.width == 0 || textBlock.height == 0) && (editMode == 1 || editMode == 2);
    bool outlineRemoved = false;
    RECT oldOutline{0, 0, 0, 0};
    if (tracksOutline) {
        const ERECT grown = ComputeTextBounds(newSegments);
        // A growing text would be drawn across the outline, so the outline is taken off first. It
        // is drawn by inverting pixels and can be removed only while what lies under it is
        // unchanged.
        if (grown.left < textBounds.left || grown.right > textBounds.right || grown.bottom < textBounds.bottom) {
            DrawEditOutline(nullptr);
            outlineRemoved = true;
        }
        oldOutline = GetOutlineRect(true);
    }

    // Old segments above each changed new one go first, then it is drawn.
    int32_t k = k0;
    for (int32_t l = l0; l < l1; ++l) {
        // y points upwards, so this takes the old segments that begin above the bottom of the new
        // one. Erasing them after drawing would wipe out part of the new text.
        while (k < k1 && VvpuFrom64(segments.GetItems()[k].top) > VvpuFrom64(news[l].bottom))
            EraseSegment(k++, 0, 0);
        DrawSegment(l, 0, reached, nullptr, 0, 0, &newSegments);
    }
    while (k < k1)
        EraseSegment(k++, 0, 0);

    // The new segments and lines take the place of the old ones.
    const int32_t h = newCount - (e - f);
    TEXT_SEGMENT_LIST merged;
    for (int32_t i = 0; i < f; ++i)
        merged.Add(segments.GetItems()[i]);
    merged.AppendList(newSegments);
    for (int32_t i = e; i < segments.GetCount(); ++i)
        merged.Add(segments.GetItems()[i]);
    // Tied to the member list, since the merged segments end up there and the line indices refer
    // to them.
    TEXT_LINE_LIST mergedLines(&segments);
    for (int32_t i = 0; i < firstLine; ++i)
        mergedLines.Add(lines.GetItems()[i]);
    // Line indices in newLines count from the first new segment, which sits at f in the merged
    // list.
    for (int32_t i = 0; i < newLines.GetCount(); ++i)
        mergedLines.Add(TEXTLINE{newLines.GetItems()[i].firstSegment + f});
    for (int32_t i = L; i < lines.GetCount(); ++i)
        mergedLines.Add(TEXTLINE{lines.GetItems()[i].firstSegment + h});
    // The lists are replaced only now, because the erasing above still reads the old segments.
    segments = merged;
    lines = mergedLines;

    if (fullRedraw)
        DrawTextBlockAt(0, nullptr, 0, 0);
    // Must come before the outline is computed again, as that depends on the text bounds.
    UpdateTextBounds();

    if (tracksOutline) {
        const RECT newOutline = GetOutlineRect(true);
        // Drawing inverts, so the old outline is drawn once more to remove it, unless that was
        // done already. An outline that neither moved nor was removed is left alone, since another
        // pass would make it vanish.
        if (!LayoutDeviceRectsEqual(newOutline, oldOutline)) {
            if (!outlineRemoved)
                DrawEditOutline(&oldOutline);
            DrawEditOutline(&newOutline);
        } else if (outlineRemoved) {
            DrawEditOutline(&newOutline);
        }
    }
}

// Erases with the old layout still in place, then applies the value. The block is drawn again even
// when nothing changed, because it has been erased by then.
bool FORMATTED_TEXT_BLOCK::ApplyEditAndRedraw(int32_t start, int32_t end, int16_t value)
{
    EraseBlock();
    const bool changed = SetPageInsertOffset(start, end, value);
    if (changed)
        Layout();
    DrawTextBlockAt(0, nullptr, 0, 0);
    return changed;
}

void FORMATTED_TEXT_BLOCK::SetLineSpacingAndRedraw(bool percent, int16_t value, bool redraw)
{
    // A frame shape or a fixed height keeps the outline where it is.
    const bool tracked = frameShape || textBlock.height != 0;
    if (redraw) {
        // Toggles the outline off at the old size, before the spacing changes the bounds it is
        // computed from. The matching call after the redraw puts it back at the new size.
        if (!tracked)
            DrawEditOutline(nullptr);
        EraseBlock();
    }
    SetLineSpacing(percent, value);
    // The anchor is followed even without a redraw, as the text bounds may have a new height.
    if (!tracked)
        FollowAnchor();
    if (redraw) {
        DrawTextBlockAt(0, nullptr, 0, 0);
        if (!tracked)
            DrawEditOutline(nullptr);
    }
}

// Same order as in SetLineSpacingAndRedraw: outline off, erase, change, draw, outline on.
void FORMATTED_TEXT_BLOCK::SetWordWrapAndRedraw(bool on)
{
    const bool tracked = frameShape || textBlock.height != 0;
    if (!tracked)
        DrawEditOutline(nullptr);
    EraseBlock();
    SetWordWrap(on);
    if (!tracked)
        FollowAnchor();
    DrawTextBlockAt(0, nullptr, 0, 0);
    if (!tracked)
        DrawEditOutline(nullptr);
}

// ---- Erasing --------------------------------------------------------------------------

ERECT FORMATTED_TEXT_BLOCK::GetEraseArea(int32_t dx, int32_t dy) const
{
    // The frame is moved by dx and dy before it grows, so a block shown at an offset is erased
    // where it was drawn.
    const ERECT frame = GetFrameRect();
    return LayoutGrown(ERECT(frame.left + dx, frame.top + dy, frame.right + dx, frame.bottom + dy));
}

void FORMATTED_TEXT_BLOCK::EraseBlock()
{
    EraseRect(GetEraseArea(0, 0));
}

// A null list means the block's own segments, and an index out of range does nothing. The area is
// cut to the block's erase area, so a segment reaching out of the frame erases nothing beyond it.
void FORMATTED_TEXT_BLOCK::EraseSegment(int32_t index, int32_t dx, int32_t dy, const TEXT_SEGMENT_LIST* list)
{
    const TEXT_SEGMENT_LIST& from = list ? *list : segments;
    if (index < 0 || index >= from.GetCount())
        return;
    const ERECT r = from.GetItems()[index].GetRect();
    const int32_t ox = position.x + dx;
    const int32_t oy = position.y + dy;
    const ERECT segment = LayoutGrown(ERECT(r.left + ox, r.top + oy, r.right + ox, r.bottom + oy));
    ERECT common;
    if (common.Intersect(segment, GetEraseArea(dx, dy)))
        EraseRect(common);
}

void FORMATTED_TEXT_BLOCK::EraseRect(const ERECT& pageRect)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    // A block in its own window has no music behind it and goes straight to being filled with
    // paper.
    if (!ownerWindow) {
        // On the page the music view draws the area again; with no view to
        // do it the area goes back to the paper.
        context->ClipSet(pageRect);
        const bool redrawn = RedrawMusicViewClip();
        context->ClipRestore();
        if (redrawn)
            return;
    }
    DrawColorGuard keptColour;
    DrawRectOutline(context, pageRect, 0, 1, kRectShadePaper);
}

// ---- Edit outline ---------------------------------------------------------------------

RECT FORMATTED_TEXT_BLOCK::GetOutlineRect(bool widen) const
{
    const ERECT frame = GetFrameRect();
    const RECT page{frame.left, frame.top, frame.right, frame.bottom};
    RECT device{0, 0, 0, 0};
    GlobalGState.PageRectToDev(page, device);
    if (widen) {
        const int32_t twelfth = ScreenGraphicsContext.deviceResolutionX / 12;
        const int32_t margin = GlobalGState.VvpuToDevX(kLayoutEraseMarginX) + 2;
        const int32_t grow = std::max(twelfth, margin);
        device.left -= grow;
        device.right += grow;
        // Device y runs downwards, so top shrinks and bottom grows, the reverse of the page
        // rectangles.
        device.top -= 2;
        device.bottom += 2;
    }
    return device;
}

// Inverts the pixels along the outline, so a second call with the same rectangle removes it.
// Callers have to keep such calls paired. Outside edit mode 2 it does nothing; a null rectangle
// means the current widened outline.
void FORMATTED_TEXT_BLOCK::DrawEditOutline(const RECT* deviceRect)
{
    if (editMode != 2)
        return;
    const RECT r = deviceRect ? *deviceRect : GetOutlineRect(true);
    StDrawEDC drawContext;
    HDC dc = drawContext.GetHDC();
    HWND window = nullptr;
    // Without a drawing context in progress, the DC comes from the block's own window or else the
    // music view. window stays null otherwise, which is how the end knows whether there is a DC to
    // release.
    if (!dc) {
        window = ownerWindow ? static_cast<HWND>(ownerWindow) : GetMusicWindowItem(kMusicViewItem);
        if (!window)
            return;
        dc = GetDC(window);
        if (!dc)
            return;
        // Keeps the gaps between the dots of the pen untouched.
        SetBkMode(dc, TRANSPARENT);
    }
    HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ previousPen = SelectObject(dc, pen);
    const int previousMode = SetROP2(dc, R2_NOT);
    const auto line = [dc](int x0, int y0, int x1, int y1) {
        MoveToEx(dc, x0, y0, nullptr);
        LineTo(dc, x1, y1);
    };
    const int left = int(r.left), top = int(r.top), right = int(r.right), bottom = int(r.bottom);
    // LineTo leaves out its end point, so going round in one direction covers each corner once. A
    // corner inverted twice would drop out.
    line(left, top, right, top);
    line(right, top, right, bottom);
    line(right, bottom, left, bottom);
    line(left, bottom, left, top);
    // A fixed size shows as a second line along its edges.
    if (frameShape || textBlock.height != 0) {
        line(left - 2, top - 2, right + 1, top - 2);
        line(left - 2, bottom + 1, right + 1, bottom + 1);
    }
    if (frameShape || textBlock.width != 0) {
        line(left - 2, top - 2, left - 2, bottom + 1);
        line(right + 1, top - 2, right + 1, bottom + 1);
    }
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // DC.
    SelectObject(dc, previousPen);
    DeleteObject(pen);
    // The DC may belong to a drawing in progress, so inverting must not stay on; 0 means SetROP2
    // had failed and there is no mode to restore.
    if (previousMode != 0)
        SetROP2(dc, previousMode);
    if (window)
        ReleaseDC(window, dc);
}
