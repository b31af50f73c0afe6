// Horizontal positions of the entries of one frame in their measure: by
// hand, by time, by the measure's beat chart, or those with each entry's
// manual offset added; then brought to the drawn width, grace notes pulled
// to the left of their note, a lone whole rest centred.
#include <cmath>

#include "velmar/options/default_font_table.h"
#include "velmar/options/entry_position_options.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/tgraf.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/options/music_spacer.h"
#include "velmar/util/engine_math.h"

namespace {

// Passed as front or back to ask for the measure's own spacing; PositionEntries replaces it before
// doing any arithmetic.
constexpr int32_t kPlaceMeasureOwnSpace = 0x7FFFFFFF;
// Measure 0 (music outside any measure) is placed by time behind this front.
constexpr int32_t kPlaceNoMeasureFrontSpace = 36;
// Manual offsets that scale with the measure stand per this content width.
constexpr int32_t kPlaceManualOffsetWidth = 600;
constexpr int32_t kPlaceWholeRestDuration = 4096;

// The two kept modes have no case in the switch, so xPos stays as it was there, but the width
// scaling and the grace note shift that follow still apply to it.
enum : int16_t {
    kPlaceManual = 0,
    kPlaceByTime = 1,
    kPlaceByChart = 2,
    kPlaceKept = 3,
    kPlaceByTimeAndOffset = 4,
    kPlaceOffsetOnly = 5,
    kPlaceByChartAndOffset = 6,
    kPlaceKeptToo = 7,
};

// An entry's manual offset brought to the unscaled content width.
int32_t PlacedManualOffset(const TENTRY& e, double ratio, int32_t contentRaw)
{
    // The ratio cancels the later scaling to the drawn width. With a raw width of 900 and a drawn
    // width of 450, an offset of 30 becomes 60 here and 30 again after scaling. With
    // ScaleManualOffsets on, 60 * 900 / 600 gives 90, which ends as 45.
    const int32_t offset = RoundHalfAwayToInt32(double(e.posOffset) * ratio);
    if (offset == 0)
        return 0;
    if (ScaleManualOffsets)
        return int32_t(int64_t(offset) * contentRaw / kPlaceManualOffsetWidth);
    return offset;
}

// The width of the document's whole rest, VVPU.
int32_t PlaceWholeRestWidth()
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return 0;
    // The width depends on the current font, so the font is switched for the measurement and the
    // caller's font is set again afterwards.
    const FONTSPEC saved = context->fontState.font;
    SetDrawFont(DefaultFonts[kWholeRestFontEntry]);
    const int32_t width = RoundHalfAwayToInt32(context->GetCharWidth(WholeRestCharacter));
    SetDrawFont(saved);
    return width;
}

bool PlaceMeasureHasUsableChart(int16_t measure)
{
    if (GetBeatChartCount(measure) == 0)
        return false;
    BEATCHARTSTUFF header{};
    GetBeatChartHeader(measure, &header);
    // A chart whose header has no duration counts as no chart, and PositionEntries then places by
    // time.
    return header.dura != 0;
}

}  // namespace

// Returns how many entries were placed, counted from the start of the frame. Positions are
// measured from the end of the front space. They are first found for contentRaw, then scaled to
// contentWidth, and grace notes are shifted last.
int32_t LTGRAF::PositionEntries(int32_t contentRaw, int32_t contentWidth, const TIMESIG& timeSig,
                                bool useFrameDuration, int16_t mode, int16_t measure, int32_t front, int32_t back,
                                bool centreWholeRest)
{
    const int32_t count = GetEntryCount();
    if (count == 0)
        return 0;
    if (measure == 0) {
        front = kPlaceNoMeasureFrontSpace;
        back = 0;
        mode = kPlaceByTime;
    } else {
        if (front == kPlaceMeasureOwnSpace)
            front = GetMeasSpacingOpts().GetFrontSpaceOfMeasure(measure);
        if (back == kPlaceMeasureOwnSpace)
            back = GetMeasSpacingOpts().GetBackSpaceOfMeasure(measure);
    }
    // With a drawn width of zero the ratio is zero, so manual offsets add nothing.
    const double ratio = contentWidth != 0 ? double(contentRaw) / double(contentWidth) : 0.0;

    if (centreWholeRest && count == 1) {
        TENTRY& rest = *GetEntry(0);
        if (!(rest.flags & kEntryIsNote) && rest.notatedDuration == kPlaceWholeRestDuration) {
            // Centres the rest over the whole measure, front and back space included, then
            // subtracts the front because xPos starts after it. Front 36, back 24, width 600 and a
            // rest 40 wide give (660 - 40) / 2 - 36 = 274.
            const int32_t x = (front + back + contentWidth - PlaceWholeRestWidth()) / 2 - front;
            rest.xPos = ClampToInt16(x + PlacedManualOffset(rest, ratio, contentRaw));
            return 1;
        }
    }

    int32_t duration = 0;
    if (mode == kPlaceByTime || mode == kPlaceByChart || mode == kPlaceByTimeAndOffset ||
        mode == kPlaceByChartAndOffset) {
        duration = useFrameDuration ? GetDuration() : timeSig.GetMeasureDuration();
        // Leaving here keeps a zero duration out of the divisions below; no entry has been changed
        // yet.
        if (duration == 0)
            return 0;
    }
    // Without a usable chart the mode falls back to its by-time partner, so manual offsets still
    // count if they were asked for.
    if ((mode == kPlaceByChart || mode == kPlaceByChartAndOffset) && !PlaceMeasureHasUsableChart(measure))
        mode = mode == kPlaceByChart ? kPlaceByTime : kPlaceByTimeAndOffset;
    if (mode == kPlaceManual && contentRaw == kPlaceManualOffsetWidth)
        return 0;

    bool anyGrace = false;
    int32_t placed = 0;
    for (; placed < count; ++placed) {
        TENTRY& e = *GetEntry(placed);
        // The first invalid entry ends the walk, and the later passes stop at the same point
        // because they run to `placed`.
        if (!(e.flags & kEntryValid))
            break;
        anyGrace = anyGrace || (e.flags & kEntryGraceNote);
        // The product is taken in 64 bits, since elapsed times width can exceed 32. Elapsed 1024
        // of 4096 in a width of 600 gives 150.
        const int32_t byTime = duration != 0 ? int32_t(int64_t(e.elapsed) * contentRaw / duration) : 0;
        const auto byChart = [&] {
            return VduToMeasPosCore(measure, e.elapsed, mode, contentRaw, duration, front, kMeasPosMusicArea);
        };
        switch (mode) {
        case kPlaceManual: {
            const int32_t offset = RoundHalfAwayToInt32(double(e.posOffset) * ratio);
            e.xPos = ClampToInt16(offset == 0 ? 0 : int32_t(int64_t(contentRaw) * offset / kPlaceManualOffsetWidth));
            break;
        }
        case kPlaceByTime:
            e.xPos = ClampToInt16(byTime);
            break;
        case kPlaceByChart:
            e.xPos = ClampToInt16(byChart());
            break;
        case kPlaceByTimeAndOffset:
            e.xPos = ClampToInt16(byTime + PlacedManualOffset(e, ratio, contentRaw));
            break;
        case kPlaceOffsetOnly:
            e.xPos = ClampToInt16(RoundHalfAwayToInt32(double(e.posOffset) * ratio));
            break;
        case kPlaceByChartAndOffset:
            e.xPos = ClampToInt16(byChart() + PlacedManualOffset(e, ratio, contentRaw));
            break;
        default:
            break;
        }
    }

    // Positions were found for the unscaled width; a zero-width measure has
    // nothing to scale them by.
    const bool scaled = contentRaw != contentWidth && contentRaw != 0;
    if (scaled) {
        for (int32_t i = 0; i < placed; ++i) {
            TENTRY& e = *GetEntry(i);
            e.xPos = ClampToInt16(RoundHalfAwayToInt32(double(e.xPos) * contentWidth / contentRaw));
        }
    }
    if (anyGrace) {
        const double widthScale = contentRaw != 0 ? double(contentWidth) / contentRaw : 1.0;
        for (int32_t i = 0; i < placed; ++i) {
            TENTRY& e = *GetEntry(i);
            if (!(e.flags & kEntryGraceNote))
                continue;
            // Counts the grace notes from this one to the end of its run. In a run of three with a
            // spacing of 10 at full width, the shifts are 30, 20 and 10, so notes that shared one
            // position end up side by side in order.
            int32_t run = 1;
            for (int32_t j = i + 1; j < placed && (GetEntry(j)->flags & kEntryGraceNote); ++j)
                ++run;
            e.xPos = ClampToInt16(e.xPos - RoundHalfAwayToInt32(double(run) * GraceNoteSpacing * widthScale));
        }
    }
    return placed;
}
