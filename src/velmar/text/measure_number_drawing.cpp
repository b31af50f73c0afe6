/*
 * Formats one measure number, draws or measures it, and answers its right edge. DrawMeasureNumber
 * picks the font and colour from the region's active half, builds the text, outputs it as a string
 * or an aligned block of elapsed times, and passes the resulting rectangle to the enclosure step.
 * The font choice, the alignment and the enclosure all read the same flag bits of a half, so a
 * change to one must be matched in the others. The current graphics context is shared state, and
 * its font is put back at the end.
 */
#include "velmar/text/measure_number_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/text/aligned_text_block.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/text/measure_numbers.h"

namespace {

// The drawn text is bounded.
constexpr int32_t kNumberTextBytes = 101;

// Bits of a half's flags read here.
constexpr uint16_t kHalfStartSettings = 0x0040;
constexpr uint16_t kHalfMmRestSettings = 0x0200;
constexpr uint16_t kHalfStartEnclosed = 0x0800;
constexpr uint16_t kHalfMultipleEnclosed = 0x1000;
constexpr uint16_t kHalfStartAlignMask = 0x0003;
constexpr uint16_t kHalfMultipleAlignMask = 0x000C;
constexpr uint16_t kHalfMmRestAlignMask = 0x0030;
// The document's own enclosure record for measure numbers.
constexpr uint16_t kMeasureNumberDocumentEnclosureId = 0xFFFE;

// The display-list marker of a measure number and the element colours of
// numbers on staves and on the page.
constexpr int32_t kMeasureNumberMarkerKind = 43;
constexpr int16_t kMeasureNumberPageStaff = 0x7FFF;
constexpr int32_t kMeasureNumberColour = 11;
constexpr int32_t kMeasureNumberPageColour = 23;

// Answers a reference into `half` and not a copy: DrawMeasureNumber compares its address with that
// of startFont to learn which alignment bits apply.
const FONTSPEC& ChooseFont(const MeasNumbRegionHalf& half, bool mmRest, bool secondPosition, bool atSystemStart,
                           bool multiple)
{
    if (mmRest && !secondPosition && (half.flags & kHalfMmRestSettings))
        return half.mmRestFont;
    // At a system start the every-n number wins if it alone has an enclosure and this measure is
    // due for one. Flags 0x1040 with `multiple` set give multipleFont; 0x1840 gives startFont.
    const bool onlyMultipleEnclosed =
        !(half.flags & kHalfStartEnclosed) && (half.flags & kHalfMultipleEnclosed) && multiple;
    if (atSystemStart && (half.flags & kHalfStartSettings) && !onlyMultipleEnclosed)
        return half.startFont;
    return half.multipleFont;
}

// The enclosure around a drawn number. With `out` the document's enclosure
// for measure numbers is used and handed back; otherwise the region's start
// or multiple enclosure as the kind and the half's bits choose, unless an
// individual position of the staff measure brings its own.
void DrawMeasureNumberEnclosure(const MeasNumbRegion& region, const MeasNumbRegionHalf& half, int16_t staff,
                                int32_t measure, bool mmRest, bool secondPosition, bool atSystemStart,
                                bool multiple, int32_t kind, bool useScoreHalf, Enclosure* out,
                                const ERECT& text, bool measureOnly)
{
    // This path ignores the kind, the half's bits and individual positions, and it fills `out`
    // even when only measuring.
    if (out) {
        Enclosure enclosure;
        if (!enclosure.LoadForMeasureNumbers(kMeasureNumberDocumentEnclosureId))
            enclosure.Init();
        enclosure.Draw(text.left, text.top, text.right, text.bottom, nullptr, !measureOnly);
        *out = enclosure;
        return;
    }
    // Kind 0 takes the half the caller is drawing with; the explicit kinds 1 and 2 name the score
    // or part half through useScoreHalf.
    const MeasNumbRegionHalf& chosen =
        kind == 0 ? half : (useScoreHalf ? region.GetScoreData() : region.GetPartData());
    const Enclosure* enclosure = nullptr;
    bool enabled = false;
    if (kind == 1) {
        enclosure = &chosen.startEnclosure;
        enabled = (chosen.flags & kHalfStartEnclosed) != 0;
    } else if (kind == 2) {
        enclosure = &chosen.multipleEnclosure;
        // A rest number under its own settings skips this branch and so gets no enclosure from the
        // region, though an individual position may still bring one.
        enabled = (chosen.flags & kHalfMultipleEnclosed) != 0;
    } else if (!(mmRest && !secondPosition && (chosen.flags & kHalfMmRestSettings))) {
        if (atSystemStart && (chosen.flags & kHalfStartSettings)) {
            enclosure = &chosen.startEnclosure;
            enabled = (chosen.flags & kHalfStartEnclosed) != 0;
        }
        // Tried whenever the start enclosure is not switched on, so a system-start number that is
        // also due by interval can fall back to the every-n enclosure.
        if (!enabled && multiple) {
            enclosure = &chosen.multipleEnclosure;
            enabled = (chosen.flags & kHalfMultipleEnclosed) != 0;
        }
    }
    // Declared at this level because `enclosure` may point to it until the Draw call below.
    Enclosure individual;
    bool isIndividual = false;
    // The upper bound keeps the casts to a 16-bit key from turning a large measure into another
    // one.
    if (staff > 0 && measure > 0 && measure <= INT16_MAX) {
        MeasNumbIndivPos position;
        if (position.Find(uint16_t(staff), uint16_t(measure), region.region,
                          mmRest ? kIndivPosMmRest : kIndivPosRegular) >= 0 &&
            (position.flag & kIndivPosEnclosed)) {
            individual = position.encl;
            // Replaces the region's choice and counts as enabled by itself, even if the half's
            // enclosure bits are off.
            enclosure = &individual;
            isIndividual = true;
        }
    }
    if (measureOnly || !enclosure || !(enabled || isIndividual))
        return;
    enclosure->Draw(text.left, text.top, text.right, text.bottom, nullptr, true);
}

}  // namespace

// The answer is an absolute position, so a caller that wants the width measures with x = 0. Both
// early returns answer x, which then reads as width 0.
int32_t DrawMeasureNumber(const MeasNumbRegion& region, int16_t staff, int32_t measure, bool mmRest,
                          bool secondPosition, bool atSystemStart, bool multiple, int32_t x, int32_t y, bool hidden,
                          bool partLinked, bool keepFont, bool measureOnly, int32_t enclosureKind,
                          bool useScoreHalf, Enclosure* enclosureOut, const STVLIST<int16_t>* measureList)
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return x;
    // Hidden numbers show only while hidden items are shown.
    if (hidden && !GlobalGState.ShowsHidden())
        return x;
    // A copy, since SetDrawFont below changes the context's font; both early returns come before
    // that change.
    const FONTSPEC previous = context->fontState.font;
    // Optional, so that the marker is opened conditionally yet lives until the function returns.
    std::optional<StObjectMarker> marker;
    if (!measureOnly && staff != 0)
        marker.emplace(kMeasureNumberMarkerKind, 0u);
    const MeasNumbRegionHalf& half = region.GetActiveData();
    const bool restSettings = mmRest && !secondPosition && (half.flags & kHalfMmRestSettings);
    const FONTSPEC& font = ChooseFont(half, mmRest, secondPosition, atSystemStart, multiple);
    if (!keepFont && font.size != 0)
        SetDrawFont(font);
    DrawColorGuard keptColour;
    if (!measureOnly)
        SetElementColor(staff == kMeasureNumberPageStaff ? kMeasureNumberPageColour : kMeasureNumberColour, hidden,
                        partLinked ? 1 : 0);

    char text[kNumberTextBytes] = {};
    int length = 0;
    if (restSettings) {
        // "[first-last]" with the half's brackets.
        std::string rest;
        // With brackets '[' and ']' and a rest over measures 5 to 8, endMeasure is 9, one past the
        // last, so the text is "[5-8]" if the region numbers measures as themselves. A zero
        // bracket character adds nothing.
        if (half.leftMmBracketChar != 0)
            rest += char(half.leftMmBracketChar);
        char part[kNumberTextBytes] = {};
        if (FormatMeasureNumberText(region, measure, part, int(sizeof part), false, measureList, 0x8000) > 0)
            rest += part;
        MultiMeasRest record;
        // Without a stored rest, or when its last measure has no number, the dash is left out and
        // the text is just "[5]".
        if (MultiMeasRestExists(int16_t(measure)) && record.Load(int16_t(measure))) {
            char last[kNumberTextBytes] = {};
            if (FormatMeasureNumberText(region, record.endMeasure - 1, last, int(sizeof last), false, measureList,
                                        0x8000) > 0) {
                rest += '-';
                rest += last;
            }
        }
        if (half.rightMmBracketChar != 0)
            rest += char(half.rightMmBracketChar);
        // Cut to 100 bytes; the buffer starts zeroed, so the terminator that SetTextAndFrame needs
        // is still there.
        length = int(std::min(rest.size(), sizeof text - 1));
        std::memcpy(text, rest.data(), size_t(length));
    } else {
        length = FormatMeasureNumberText(region, measure, text, int(sizeof(text)), false, measureList, 0x8000);
    }

    int32_t right = x;
    ERECT textRect;
    bool haveTextRect = false;
    if (region.flag & kMeasNumbPassedOver) {
        // Elapsed times, one line per pass: a block bottom-aligned at the
        // point whose last baseline is moved onto it.
        const int32_t code = restSettings ? (half.flags & kHalfMmRestAlignMask) >> 4
                             : &font == &half.startFont ? (half.flags & kHalfStartAlignMask)
                                                        : (half.flags & kHalfMultipleAlignMask) >> 2;
        // The side of the block held at x follows the alignment code, so a right-aligned block
        // grows leftwards from the point.
        const int32_t anchorSide = code == 1 ? kAnchorRight : code == 2 ? kAnchorCentreX : kAnchorLeft;
        ALIGNED_TEXT_BLOCK block;
        if (block.SetTextAndFrame(text, x, y, anchorSide, kAnchorBottom, context->fontState.font, code, false,
                                  TextColorAttributes{false, false, 0, true})) {
            TextLineMetrics last;
            block.GetLineMetricsAt(block.GetCount(), false, &last);
            // Mirrors the baseline about the anchor: with the bottom at 100 and the last baseline
            // at 108 the anchor moves to 92, which brings that baseline down to 100.
            block.MoveTo(TextBlockPoint{block.anchorX, 2 * block.anchorY - last.baseline});
            if (!measureOnly) {
                COLORREF colour = 0;
                // Picks up the colour that SetElementColor set above, so that call has to come
                // first.
                GetDrawColor(&colour);
                block.defaultStyle.color = colour;
                block.DrawTextBlockAt(0, nullptr, 0, 0);
            }
            right = block.GetFrameRect().right;
            textRect = block.GetFrameRect();
            haveTextRect = true;
        }
    } else if (length > 0) {
        const float end = context->DrawString(text, length, float(x), float(y), measureOnly);
        // The start is subtracted before rounding, so the width is rounded by itself and not
        // together with x.
        right = x + int32_t(std::lround(end - float(x)));
    }
    if (!haveTextRect) {
        const REALISEDFONTMETRICS* metrics = context->GetRealizedFont();
        // Page y grows upwards here, so the top is the baseline plus the font height. Empty text
        // gives a rectangle of zero width.
        textRect = ERECT(x, y + (metrics ? metrics->height : 0), right, y);
    }
    DrawMeasureNumberEnclosure(region, half, staff, measure, mmRest, secondPosition, atSystemStart, multiple,
                               enclosureKind, useScoreHalf, enclosureOut, textRect, measureOnly);
    if (!(context->fontState.font == previous))
        previous.Apply();
    return right;
}
