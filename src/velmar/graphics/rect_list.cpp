/*
 * Walks a list of rectangles to find one that meets a given rectangle, or to repaint a text
 * block's selection. Both jobs go through ForEach, which passes each rectangle and a caller's
 * record to a callback and stops when that returns false. Results come back in the record, so it
 * must outlive the walk.
 */
#include "velmar/graphics/rect_list.h"

#include <algorithm>

#include "velmar/graphics/draw_rect_outline.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/text/aligned_text_block.h"
#include "win32/winuser.h"

bool RECTLIST::SetCount(int32_t n, bool exact)
{
    const int32_t old = GetCount();
    if (!STVLIST<ERECT>::SetCount(n, exact))
        return false;
    // Only items added by growing are set to zero; when the list shrinks, the loop does not run.
    for (int32_t i = old; i < n; ++i)
        GetItems()[i].SetZero();
    return true;
}

bool RECTLIST::ForEach(RectListCallback callback, void* userData)
{
    if (!callback)
        return false;
    // The count and the item pointer are fetched again in each round, not kept across callbacks.
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (!callback(this, i, GetItems() + i, userData))
            return false;
    }
    return true;
}

namespace {

struct IntersectSearch {
    ERECT probe;
    ERECT found;
    int32_t index = -1;
};

bool StopAtIntersecting(RECTLIST*, int32_t index, ERECT* rect, void* userData)
{
    auto* search = static_cast<IntersectSearch*>(userData);
    // Returning true here means "go on". The first hit leaves the common area in the record and
    // ends the walk.
    if (!search->found.Intersect(*rect, search->probe))
        return true;
    search->index = index;
    return false;
}

}  // namespace

bool RECTLIST::FindIntersecting(const ERECT& rect, ERECT* intersection, int32_t* index)
{
    IntersectSearch search;
    search.probe = rect;
    ForEach(&StopAtIntersecting, &search);
    const bool found = search.index >= 0;
    if (index)
        *index = search.index;
    // Without a hit the caller gets a zero rectangle and index -1, never a leftover value.
    if (intersection)
        *intersection = found ? search.found : ERECT(0, 0, 0, 0);
    return found;
}

namespace {

// The rectangle one device pixel wider to the right and downwards (page y
// grows upwards, so down is a smaller bottom).
ERECT WidenedByOnePixel(const ERECT& rect)
{
    ERECT widened = rect;
    widened.right = GlobalGState.DevToVvpuX(GlobalGState.VvpuToDevX(rect.right) + 1);
    widened.bottom = GlobalGState.DevToVvpuY(GlobalGState.VvpuToDevY(rect.bottom) - 1);
    return widened;
}

struct SelectionPaint {
    ALIGNED_TEXT_BLOCK* block;
    bool highlight;
};

bool PaintSelectionPiece(RECTLIST*, int32_t, ERECT* rect, void* userData)
{
    const auto* paint = static_cast<const SelectionPaint*>(userData);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    const ERECT piece = WidenedByOnePixel(*rect);
    // The whole block is drawn again for each rectangle; the clip limits it to this piece, and
    // ClipRestore must follow before the next one.
    context->ClipSet(piece);
    if (paint->highlight) {
        COLORREF kept = 0;
        GetDrawColor(&kept);
        SetDrawColor(GetSysColor(COLOR_HIGHLIGHT));
        DrawRectOutline(context, piece, 0, 1, 0);
        SetDrawColor(kept);
        // The block's own default colour is replaced only while it draws and then put back, so the
        // selection look does not stay in the text.
        const uint32_t ownColour = paint->block->defaultStyle.color;
        paint->block->defaultStyle.color = GetSysColor(COLOR_HIGHLIGHTTEXT);
        paint->block->DrawTextBlockAt(0, nullptr, 0, 0);
        paint->block->defaultStyle.color = ownColour;
    } else {
        paint->block->DrawTextBlockAt(1, nullptr, 0, 0);
    }
    context->ClipRestore();
    return true;
}

}  // namespace

bool RECTLIST::HighlightRects(ALIGNED_TEXT_BLOCK* block)
{
    if (!block || !GlobalGState.GetCurrentContext())
        return false;
    SelectionPaint paint{block, true};
    return ForEach(&PaintSelectionPiece, &paint);
}

bool RECTLIST::UnhighlightRects(ALIGNED_TEXT_BLOCK* block)
{
    if (!block || !GlobalGState.GetCurrentContext())
        return false;
    SelectionPaint paint{block, false};
    return ForEach(&PaintSelectionPiece, &paint);
}
