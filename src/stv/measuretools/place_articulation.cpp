/*
 * Computes the horizontal and vertical offset of an articulation and writes both into the
 * assignment. The definition's flags decide each axis separately: centring combines the entry's
 * notehead width with the symbol width from a replaceable measuring function, and otherwise the
 * click position is used.
 */
#include "stv/measuretools/place_articulation.h"

#include <algorithm>

#include "velmar/entry/tentry.h"
#include "velmar/entrydraw/entry_widths.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/entry_flags.h"

namespace {

double MeasureOnContext(const FONTSPEC& font, uint16_t character)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return 0.0;
    SetDrawFont(font);
    return double(context->GetCharWidth(character));
}

// Never null: the setter puts MeasureOnContext in for null, so PlaceArticulation calls it
// unchecked.
ArticSymbolWidthMeasure g_measure = &MeasureOnContext;

// The notehead width to centre on (1/64 VVPU).
int32_t CentringWidth(TENTRY& entry, const KeySpec& key)
{
    GlyphWidthCache cache;
    entry.CalcWidths(&key, cache);
    if (!entry.noteLayouts || int32_t(entry.noteCount) <= 0)
        return kArticPlaceDefaultNotehead;
    // An entry not flagged as a note uses its first layout alone, and a negative width counts as
    // 0.
    if ((entry.flags & kEntryIsNote) == 0)
        return std::max<int32_t>(entry.noteLayouts[0].noteheadWidth, 0);
    int32_t widest = 0;
    for (int32_t i = 0; i < int32_t(entry.noteCount); ++i)
        widest = std::max<int32_t>(widest, entry.noteLayouts[i].noteheadWidth);
    return widest;
}

}  // namespace

void SetArticSymbolWidthMeasure(ArticSymbolWidthMeasure measure)
{
    g_measure = measure ? measure : &MeasureOnContext;
}

void PlaceArticulation(TENTRY& entry, ArticAssign& assign, int16_t x, int16_t y, int16_t dx, int16_t dy,
                       const KeySpec& key)
{
    ArticDef def;
    if (!def.Load(uint16_t(assign.imrkdef)))
        return;
    if (def.flag & kArticPlaceCentreOnNotehead) {
        const int32_t widthUnits = CentringWidth(entry, key);
        const int32_t w = RoundHalfAwayToInt32(g_measure(def.GetMainFont(), def.GetMainSymbol()));
        // Rounds 1/64 VVPU to whole ones: 1536 gives 24, and a symbol 10 wide then lands at dx +
        // (24 - 10) / 2 = dx + 7.
        const int32_t rounded = (widthUnits + (widthUnits < 0 ? -32 : 32)) / 64;
        assign.posadd = int16_t(dx + (rounded - w) / 2);
    } else {
        assign.posadd = int16_t(x + dx);
    }
    if (def.flag & kArticPlaceFromDefaultVertical) {
        const int32_t v = dy + def.defVertPos;
        // The reversed mode negates the sum, the caller's offset included: default 12 with dy 3
        // gives -15 instead of 15.
        assign.noteadd = int16_t((def.flag & kArticPlaceModeMask) == kArticPlaceModeReversed ? -v : v);
    } else {
        assign.noteadd = int16_t(y + dy);
    }
}
