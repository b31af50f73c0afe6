// Scaling the rectangle set a column keeps for its entry.
#include "velmar/spacing/column_info.h"

// The rectangles are rescaled in place with one pair of scales, so they stay comparable with each
// other. The syllable list has its own count and may be empty, unlike the fixed slot arrays.
void EntryBoundsSet::Scale(float newScale, float oldScale)
{
    for (int32_t i = 0; i < kEntryBoundsSlots; ++i) {
        noteheads[i].Scale(newScale, oldScale);
        accidentals[i].Scale(newScale, oldScale);
        dots[i].Scale(newScale, oldScale);
    }
    for (ERECT* r : {&notehead, &noteheadsDrawn, &accidentalBounds, &dotBounds, &whole, &lyricBounds,
                     &articulationBounds})
        r->Scale(newScale, oldScale);
    for (int32_t i = 0; i < syllables.GetCount(); ++i)
        syllables.GetItems()[i].rect.Scale(newScale, oldScale);
}
