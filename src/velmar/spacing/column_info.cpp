/*
 * Handles rectangles in 1/64 VVPU and the upkeep of the bounds set that entry measuring fills.
 * Emptiness is carried by inverted extreme edges, so uniting, rounding and rescaling each test for
 * it before doing arithmetic. A set starts out cleared, is copied member by member, and is brought
 * to full size by one percentage applied to its slots, its summary rectangles and its syllables.
 */
#include "velmar/spacing/column_info.h"

#include "velmar/util/engine_math.h"

ERECT MakeEmptyRect()
{
    return ERECT(INT_MAX, INT_MIN, INT_MIN, INT_MAX);
}

bool IsEmptyRect(const ERECT& rect)
{
    // With y pointing up, a bottom above the top is inverted; a rectangle of zero width or height
    // does not count as empty.
    return rect.left > rect.right || rect.bottom > rect.top;
}

ERECT UniteRects(const ERECT& a, const ERECT& b)
{
    if (IsEmptyRect(a))
        return b;
    if (IsEmptyRect(b))
        return a;
    return ERECT(a.left < b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                 a.right > b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
}

int32_t Vvpu64ToVvpu(int32_t value)
{
    if (value == INT_MAX || value == INT_MIN)
        return value;
    // Division truncates toward zero, so half the divisor is added away from zero first: 95 gives
    // 1, 96 gives 2 and -96 gives -2.
    return value >= 0 ? (value + 32) / 64 : (value - 32) / 64;
}

EntryBoundsSet::EntryBoundsSet()
{
    Clear();
}

// Relies wholly on operator=, so a field added to the set has to be copied there.
EntryBoundsSet::EntryBoundsSet(const EntryBoundsSet& other)
{
    *this = other;
}

EntryBoundsSet& EntryBoundsSet::operator=(const EntryBoundsSet& other)
{
    if (this == &other)
        return *this;
    for (int32_t i = 0; i < kEntryBoundsSlots; ++i) {
        noteheads[i] = other.noteheads[i];
        accidentals[i] = other.accidentals[i];
        dots[i] = other.dots[i];
    }
    notehead = other.notehead;
    noteheadsDrawn = other.noteheadsDrawn;
    accidentalBounds = other.accidentalBounds;
    dotBounds = other.dotBounds;
    whole = other.whole;
    lyricBounds = other.lyricBounds;
    articulationBounds = other.articulationBounds;
    syllables = other.syllables;
    return *this;
}

void EntryBoundsSet::Clear()
{
    const ERECT empty = MakeEmptyRect();
    for (int32_t i = 0; i < kEntryBoundsSlots; ++i)
        noteheads[i] = accidentals[i] = dots[i] = empty;
    notehead = noteheadsDrawn = accidentalBounds = dotBounds = whole = lyricBounds = articulationBounds = empty;
    syllables.SetCount(0);
}

LYRICBOUNDRECT EntryBoundsSet::GetSyllable(int32_t index) const
{
    if (index < 0 || index >= syllables.GetCount())
        return LYRICBOUNDRECT();
    return syllables.GetItems()[index];
}

namespace {

void ScaleRect(ERECT& rect, float scale)
{
    // Scaling would destroy the extreme edges that mark emptiness, and a zero scale would divide
    // by zero; both leave the rectangle as it is.
    if (IsEmptyRect(rect) || scale == 0.0f)
        return;
    // A scale of 50 gives a factor of 2, so an edge at 30 moves to 60.
    const double f = 100.0 / double(scale);
    rect.left = RoundHalfAwayToInt32(rect.left * f);
    rect.top = RoundHalfAwayToInt32(rect.top * f);
    rect.right = RoundHalfAwayToInt32(rect.right * f);
    rect.bottom = RoundHalfAwayToInt32(rect.bottom * f);
}

}  // namespace

void EntryBoundsSet::ScaleToFull(float scale)
{
    for (int32_t i = 0; i < kEntryBoundsSlots; ++i) {
        ScaleRect(noteheads[i], scale);
        ScaleRect(accidentals[i], scale);
        ScaleRect(dots[i], scale);
    }
    for (ERECT* r : {&notehead, &noteheadsDrawn, &accidentalBounds, &dotBounds, &whole, &lyricBounds,
                     &articulationBounds})
        ScaleRect(*r, scale);
    for (int32_t i = 0; i < syllables.GetCount(); ++i)
        ScaleRect(syllables.GetItems()[i].rect, scale);
}
