#include "velmar/measuredraw/ossia_draw.h"

#include <bit>
#include <cstdlib>

#include "velmar/graphics/drawing_hooks.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/view/view_position.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/records/key_spec.h"
#include "velmar/entrydraw/tie_collector.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/measuredraw/draw_barline.h"
#include "velmar/measuredraw/draw_clef.h"
#include "velmar/measuredraw/draw_key_sig.h"
#include "velmar/measuredraw/layer_frame_prep.h"
#include "velmar/measuredraw/repeat_bars.h"
#include "velmar/measuredraw/repeat_brackets.h"
#include "velmar/measuredraw/staff_spec_ranges.h"
#include "velmar/shapes/shape_list.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/layers.h"

namespace {

constexpr int16_t kStaffRecordIncidences = 7;

// The staff's own record (its styles are not applied yet); the defaults of
// a new staff when it has none.
StaffRecord LoadOssiaStaffRecord(uint16_t staff)
{
    StaffRecord record;
    StaffRecord stored;
    int16_t total = 0;
    if (LoadOtherRecords(kStaffRecordTag, staff, 0, kStaffRecordIncidences, &stored, &total) ==
        kStaffRecordIncidences)
        record = stored;
    return record;
}

int32_t StaffLineCount(const StaffRecord& record)
{
    if (!(record.lineWordLow & 1u))
        return record.lineWordHigh > 0 ? record.lineWordHigh : 0;
    // Custom lines: a mask over 27 line positions.
    const uint32_t mask = (uint32_t(record.lineWordLow) >> 5) | (uint32_t(uint16_t(record.lineWordHigh)) << 11);
    return std::popcount(mask);
}

// The line spacing in whole VVPU, rounded to an even number, at least 2.
int32_t EvenLineSpacing(int32_t spacing64)
{
    int32_t vvpu = (spacing64 + 32) / 64;
    if (vvpu & 1)
        ++vvpu;
    return vvpu < 2 ? 2 : vvpu;
}

}  // namespace

int32_t ScaleToOssiaPercent(int32_t x, int16_t percent)
{
    if (percent == 0)
        return x;
    const int64_t numerator = int64_t(x) * 100;
    const int64_t p = percent;
    const int64_t magnitude = (std::llabs(numerator) * 2 + std::llabs(p)) / (2 * std::llabs(p));
    const bool negative = (numerator < 0) != (p < 0);
    return int32_t(negative ? -magnitude : magnitude);
}

bool PlanOssiaStaff(int16_t ossiaId, int16_t n, int32_t top, int32_t left, int32_t musicWidth, int32_t origin,
                    OssiaStaffPlan* plan)
{
    if (!plan || n < 0)
        return false;
    *plan = OssiaStaffPlan{};
    const uint16_t id = uint16_t(ossiaId);
    if (!plan->music.Load(id, n))
        return false;
    const OssiaMusic& music = plan->music;
    const uint16_t staff = uint16_t(music.qinst);
    const uint16_t measure = uint16_t(music.qmeasure);

    const StaffRecord staffRecord = LoadOssiaStaffRecord(staff);
    plan->upperRepeatDot = !(staffRecord.flagsA & kStaffAUpperDotHidden);
    plan->lowerRepeatDot = !(staffRecord.flagsA & kStaffALowerDotHidden);

    int32_t rightEdge = left + musicWidth;
    OssiaBounds bounds;
    plan->hasBounds = bounds.Load(id, n);
    if (plan->hasBounds) {
        top += bounds.topAdd;
        left += bounds.leftAdd;
        rightEdge += bounds.rightAdd;
        plan->centerPull = bounds.centerPull;
    }

    // A clef list whose first clef stands at the measure's start gives the
    // clef; a holder without a list gives its one clef where no header does.
    GFHOLD holder;
    const bool haveHolder = holder.Load(staff, measure);
    CLEFENUM first;
    const bool listClef = haveHolder && (holder.flag & kFrameHolderHasClefList) &&
                          holder.GetClefListEntry(0, &first) && first.clefVdu == 0;
    const bool holderClef = haveHolder && !(holder.flag & kFrameHolderHasClefList);
    OssiaHeader header;
    plan->hasHeader = header.Load(id, n);
    if (plan->hasHeader) {
        plan->clef = listClef ? first.clef : header.clef;
        plan->key = header.key;
        plan->timeSig = header.GetTimeSig();
        plan->timeSig.ApplyAbbreviation();
        plan->group = header.group;
        plan->barline = header.GetBarline();
    } else {
        plan->clef = listClef ? first.clef : holderClef ? holder.clef : kOssiaDefaultClef;
        TIMESIG::SetDefault(&plan->timeSig);
        plan->timeSig.ApplyAbbreviation();
    }

    plan->percent = music.GetEffectivePercent();
    if (music.percent != 0) {
        top = ScaleToOssiaPercent(top, music.percent);
        left = ScaleToOssiaPercent(left, music.percent);
        rightEdge = ScaleToOssiaPercent(rightEdge, music.percent);
        origin = ScaleToOssiaPercent(origin, music.percent);
        musicWidth = ScaleToOssiaPercent(musicWidth, music.percent);
    }
    rightEdge += origin;
    origin += left;

    // The top line stands at the ossia's top until staff positions arrive.
    const int32_t height = (StaffLineCount(staffRecord) > 1 ? StaffLineCount(staffRecord) - 1 : 0) *
                           staffRecord.lineSpacing / 64;
    plan->top = top;
    plan->left = left;
    plan->rightEdge = rightEdge;
    plan->origin = origin;
    plan->musicWidth = musicWidth;
    plan->barlineTop = top + staffRecord.topBarlineOffset;
    plan->barlineBottom = top + staffRecord.bottomBarlineOffset - height;
    plan->lineSpacing = EvenLineSpacing(staffRecord.lineSpacing);
    return true;
}

namespace {

// Measure flags of the repeat items drawn over a measure (endings, text
// repeats, repeat bars).
constexpr uint16_t kOssiaRepeatItemBits = 0x000F;
// The entry draw flags of measure drawing.
constexpr uint16_t kOssiaEntryDrawFlags = 0x2010;

// What the prefix pass found: the x after the prefix (from its start), and
// the widths of the backward repeat bar and the right barline.
struct OssiaPrefixWidths {
    int32_t x = 0;
    int32_t backward = 0;
    int32_t barline = 0;
};

// A repeat bar with its dots in the repeat-dot font; the width to the dots'
// middle (the bar alone when the staff hides both dots).
int32_t DrawOssiaRepeatBar(const OssiaStaffPlan& plan, const StaffSpec& spec, int32_t x, bool backward, bool draw)
{
    constexpr int32_t kOssiaRepeatDotFontKind = 23;
    const int32_t high = plan.barlineTop * 64;
    const int32_t low = plan.barlineBottom * 64;
    const int32_t lines = backward ? DrawBackwardRepeatBarAtVvpu(high, low, x, draw, false)
                                   : DrawForwardRepeatBarAtVvpu(high, low, x, draw, false);
    if (!plan.upperRepeatDot && !plan.lowerRepeatDot)
        return lines;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return lines;
    const FONTSPEC kept = context->fontState.font;
    SetDrawFontOfKind(kOssiaRepeatDotFontKind);
    const int32_t width = DrawRepeatDots(spec, x, 0, lines, plan.top, 100, draw, backward);
    SetDrawFont(kept);
    return width;
}

// Measures (draw false) or draws the prefix of an ossia staff starting at
// `start`: clef, key and time signature, forward repeat, then the backward
// repeat and the right barline at `rightEdge`.
OssiaPrefixWidths DrawOssiaPrefix(const OssiaStaffPlan& plan, const StaffSpec& spec, const MSPEC& mspec,
                                  const KeySpec& key, int32_t start, int32_t rightEdge, bool draw)
{
    const uint16_t flag = plan.music.flag;
    const MeasSpacingOpts& spaces = GetMeasSpacingOpts();
    OssiaPrefixWidths out;
    int32_t x = 0;
    if (!(flag & kOssiaMusicNoClef)) {
        x = spaces.ClefSpace1;
        x = DrawClef(plan.clef, 0, 0, 0, -1, start + x, plan.top, 100, draw, &spec) - start;
        x += spaces.ClefSpace2;
    }
    if (!(flag & kOssiaMusicNoKeySig))
        x = DrawKeySig(key, plan.clef, uint16_t(plan.key), 0, 0, false, start + x, plan.top, !draw, true, 100,
                       nullptr, plan.lineSpacing, -1, nullptr) -
            start;
    if (!(flag & kOssiaMusicNoTimeSig))
        x = plan.timeSig.Draw(0, 0, false, start + x, plan.top, !draw, 100, plan.lineSpacing, -1, nullptr) - start;
    if (!(flag & kOssiaMusicNoRepeats)) {
        if (mspec.record.meflag & kMeflagForwardRepeat)
            x += DrawOssiaRepeatBar(plan, spec, start + x, false, draw);
        if (mspec.record.meflag & kMeflagBackwardRepeat)
            out.backward = DrawOssiaRepeatBar(plan, spec, rightEdge, true, draw);
    }
    if (plan.barline != 0) {
        int32_t high = plan.barlineTop * 64;
        int32_t low = plan.barlineBottom * 64;
        int16_t kind = int16_t(plan.barline);
        if (plan.barline == kBarlineKindTick) {
            // A short stroke of one line space centred on the top line.
            const int32_t space = RoundHalfAwayToInt32(double(plan.lineSpacing) * 64.0 * plan.percent / 100.0);
            high = plan.barlineTop * 64 + space / 2;
            low = plan.barlineTop * 64 - space / 2;
            kind = kBarlineKindNormal;
        }
        out.barline = DrawBarline(kind, 0, high, low, rightEdge * 64, true, draw, false) / 64;
    }
    out.x = x;
    return out;
}

// The entries of the staff measure's shown layers, positioned into the
// music width (kept where they are stored for a width of 0) from `origin`.
void DrawOssiaEntries(const OssiaStaffPlan& plan, const StaffSpec& spec, const MSPEC& mspec, const GFHOLD& holder,
                      int32_t origin)
{
    GState& state = GlobalGState;
    const int16_t staff = plan.music.qinst;
    const int16_t measure = plan.music.qmeasure;
    LayerPrefs prefs[kLayerCount];
    LoadAllLayerPrefs(prefs);
    uint8_t shown[kLayerCount] = {};
    EntryDrawCtx context;
    context.staffId = staff;
    context.measure = measure;
    const bool percussion = spec.GetNotationStyle() == 2;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        shown[layer] = IsLayerShown(layer, prefs) ? 1 : 0;
        if (shown[layer])
            context.frames[layer].LoadFrameById(uint16_t(staff), uint16_t(measure), layer,
                                                uint16_t(holder.frames[layer]), percussion, true, nullptr);
    }
    // The ossia's own positioning mode, unless it asks for the measure's.
    MSPEC positioned = mspec;
    const uint16_t mode = plan.music.GetPositioning();
    if (mode != kOssiaPositionLikeMeasure)
        positioned.record.auxflag = uint16_t((positioned.record.auxflag & ~kAuxflagPositioningMask) | (mode & kAuxflagModeMask));

    StaffSpecRangeList ranges;
    if (ranges.AddFromStaffSpec(spec, measure))
        return;  // hidden throughout the measure
    ViewPosition position;
    position.staffId = uint16_t(staff);
    position.measure = uint16_t(measure);
    position.firstMeasure = measure;
    position.endMeasure = int32_t(measure) + 1;
    position.contentWidth = plan.musicWidth;
    const MeasSpacingOpts& spacing = GetMeasSpacingOpts();
    KeySpec keySpec(0);
    TIMESIG timeSig;
    TGRAF scratch;
    LayerFramePrepArgs args;
    args.scratch = &scratch;
    args.keySpec = &keySpec;
    args.timeSig = &timeSig;
    args.shown = shown;
    args.position = &position;
    args.contentWidth = plan.musicWidth;
    args.ranges = &ranges;
    args.spec = &positioned;
    args.holder = &holder;
    args.layerPrefs = prefs;
    args.origin = origin;
    args.staffY = plan.top;
    args.front = spacing.GetFrontSpaceOfMSPEC(mspec.record);
    args.back = spacing.GetBackSpaceOfMSPEC(mspec.record);
    args.contentRaw = plan.musicWidth;
    args.staffPercent = 100.0f;
    args.unscaledFontScale = state.GetFontScaling();
    context.PrepareLayerFrames(args);

    // No staff lines: no ledger lines either.
    const int16_t ledger = DocEntryDrawOptions.ledgerLineWidth;
    if (plan.music.flag & kOssiaMusicNoStaffLines)
        DocEntryDrawOptions.ledgerLineWidth = 0;
    state.measureOrigin = origin + args.front;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        if (!shown[layer] || context.frames[layer].GetEntryCount() == 0)
            continue;
        context.currentLayer = layer;
        position.layer = layer;
        context.DrawFrame(kOssiaEntryDrawFlags, position, timeSig, keySpec, nullptr);
    }
    DocEntryDrawOptions.ledgerLineWidth = ledger;
    state.measureOrigin = origin;
}

// The clefs of the measure's clef list after its start, at their moments.
void DrawOssiaClefChanges(const OssiaStaffPlan& plan, const StaffSpec& spec, const GFHOLD& holder, int32_t origin)
{
    if (!(holder.flag & kFrameHolderHasClefList))
        return;
    const MeasSpacingOpts& spaces = GetMeasSpacingOpts();
    const int16_t measure = plan.music.qmeasure;
    CLEFENUM change;
    for (int16_t i = 0; i < 0x7FFF && holder.GetClefListEntry(i, &change); ++i) {
        if (change.clefVdu == 0)
            continue;
        const int32_t x = VduToMeasPos(plan.music.qinst, measure, change.clefVdu, 0, kMeasPosMusicArea, 0);
        const int32_t scaledX = ScaleToOssiaPercent(x, plan.music.percent);
        const int32_t scaledY = ScaleToOssiaPercent(change.yOffset, plan.music.percent);
        DrawClef(change.clef, 0, 0, 0, -1, origin + scaledX + spaces.ClefSpace1, plan.top + scaledY,
                 change.percent > 0 ? change.percent : 100, true, &spec);
    }
}

// One staff of the ossia: prefix, staff lines, left line and group, repeat
// items, entries, mid-measure clefs and the measure's expressions placed
// in `expressionWidth`. The graphics state is in the ossia's scale already.
void DrawOssiaStaff(const OssiaStaffPlan& plan, int32_t expressionWidth)
{
    GState& state = GlobalGState;
    const int16_t staff = plan.music.qinst;
    const int16_t measure = plan.music.qmeasure;
    const uint16_t flag = plan.music.flag;
    const StaffSpec spec(staff, measure, 0);
    MSPEC mspec;
    if (!mspec.Load(measure))
        mspec.ResetToDefaults();
    GFHOLD holder;
    const bool haveHolder = holder.Load(uint16_t(staff), uint16_t(measure));
    const KeySpec key(uint16_t(plan.key));

    const OssiaPrefixWidths measured = DrawOssiaPrefix(plan, spec, mspec, key, 0, plan.rightEdge, false);
    const int32_t prefix = measured.x + plan.centerPull;
    const int32_t rightEdge = plan.rightEdge + measured.backward;
    const int32_t origin = plan.origin - prefix;
    if (!(flag & kOssiaMusicNoStaffLines))
        spec.DrawStaffLines(origin, plan.top, rightEdge + measured.barline - origin, 100);
    if (!(flag & kOssiaMusicNoLeftLine))
        DrawBarline(kBarlineKindNormal, 0, plan.barlineTop * 64, plan.barlineBottom * 64, origin * 64, false, true,
                    false);
    if (plan.group != 0)
        DrawShapeListAt(plan.group, plan.barlineTop, plan.barlineBottom, origin, 0);
    DrawOssiaPrefix(plan, spec, mspec, key, origin, rightEdge, true);

    if (!(flag & kOssiaMusicNoRepeats) && (mspec.record.meflag & kOssiaRepeatItemBits) != 0) {
        RepeatItemPlace place;
        place.staff = staff;
        place.measure = measure;
        place.leftX = origin;
        place.rightX = rightEdge;
        place.staffTop = plan.top;
        place.staffPercent = 100;
        place.baseScale = state.GetScale();
        DrawMeasureRepeatItems(place, measure, mspec, mspec);
    }

    // The music starts after the prefix, where the plan put it.
    if (haveHolder) {
        DrawOssiaEntries(plan, spec, mspec, holder, plan.origin);
        DrawOssiaClefChanges(plan, spec, holder, plan.origin);
    }
    if (!(flag & kOssiaMusicNoExpressions))
        DrawStaffMeasureExpressionsAt(staff, measure, plan.top, plan.origin, expressionWidth);
}

}  // namespace

int32_t DrawOssia(int16_t ossiaId, int32_t top, int32_t left, int32_t tieValue, int32_t measureWidth,
                  int32_t musicWidth, bool pageOssia, bool hidden, bool unlinked)
{
    (void)tieValue;      // the ties are collected and drawn with the ossia's own music
    (void)unlinked;      // element colours carry no colour for part-changed items
    GState& state = GlobalGState;
    EGraphicsContext* context = state.GetCurrentContext();
    const FONTSPEC savedFont = context ? context->fontState.font : FONTSPEC{};
    COLORREF savedColour = 0;
    GetDrawColor(&savedColour);
    SetElementColor(pageOssia ? kElementColorPageOssia : kElementColorMeasureOssia, hidden, 0);

    int32_t staves = 0;
    for (int16_t n = 0; n >= 0 && n < 0x7FFF; ++n) {
        OssiaStaffPlan plan;
        if (!PlanOssiaStaff(ossiaId, n, top, left, musicWidth, state.measureOrigin, &plan))
            break;
        const float savedScale = state.GetScale();
        const float savedFontScaling = state.GetFontScaling();
        const int32_t savedOrigin = state.measureOrigin;
        if (plan.music.percent != 0) {
            state.SetScale(float(plan.music.percent) * savedScale / 100.0f, false, true);
            state.SetFontScaling(float(plan.music.percent) * savedFontScaling / 100.0f, false);
        }
        {
            // The staff's ties are drawn once its entries are placed.
            TieCollector ties;
            StCurrentTieCollector tieGuard(&ties);
            if (context)
                DrawOssiaStaff(plan, RoundHalfAwayToInt32(double(measureWidth) * double(savedScale) *
                                                          double(plan.percent) / 10000.0));
            ties.DrawAllTies();
        }
        ++staves;
        state.SetScale(savedScale, false, true);
        state.SetFontScaling(savedFontScaling, false);
        state.measureOrigin = savedOrigin;
    }

    const FONTSPEC& nowFont = context ? context->fontState.font : savedFont;
    if (context && (savedFont.fontId != nowFont.fontId || savedFont.size != nowFont.size ||
                    savedFont.effects != nowFont.effects))
        context->fontState.SetFont(savedFont);
    SetDrawColor(savedColour);
    return staves;
}
