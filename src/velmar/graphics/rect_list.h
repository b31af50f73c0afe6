// RECTLIST: a growable list of page rectangles. Formatted text blocks and the
// on-page text editing keep the selected stretch of a text block in one, a
// rectangle per piece of a line; the list finds the first rectangle that
// meets a given one and paints or clears the selection highlight.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

class ALIGNED_TEXT_BLOCK;
class RECTLIST;

// Called for one item; answers false to stop the walk.
typedef bool (*RectListCallback)(RECTLIST* list, int32_t index, ERECT* rect, void* userData);

class RECTLIST : public STVLIST<ERECT> {
public:
    // New items are all zero (not the empty rectangle of a default ERECT).
    bool SetCount(int32_t n, bool exact = false) override;
    // Calls the callback for the items in index order until it answers false;
    // true when every item was visited (an empty list included), false when
    // stopped early or without a callback.
    bool ForEach(RectListCallback callback, void* userData);
    // The first item that meets the rectangle: its index (else -1) and the
    // common area (else all zero) go to the outputs that are given.
    bool FindIntersecting(const ERECT& rect, ERECT* intersection, int32_t* index);

    // Paint or clear the selection of an on-page text block that these
    // rectangles cover. Each rectangle, one device pixel wider to the right
    // and downwards so that its last column and row are inside, becomes the
    // clip of the current graphics context while it is drawn: Highlight
    // fills it in the system highlight colour and draws the block over it
    // in the highlight text colour; Unhighlight redraws the block in its own
    // colours. The drawing colour and the block's colour are left as they
    // were. True when every rectangle was visited; false for a null block.
    bool HighlightRects(ALIGNED_TEXT_BLOCK* block);
    bool UnhighlightRects(ALIGNED_TEXT_BLOCK* block);
};
