/*
 * Prepares the four layer frames of one staff measure for drawing, working through the measure one
 * staff attribute range after another. Keys and time signature are loaded from the first range;
 * each range then makes two passes over the layers. The first pass resets cached layout and counts
 * the layers with entries; the second transposes, lays out and positions the entries using that
 * count, so the passes cannot be merged. Entry widths come last, after the key has been loaded
 * again. Results go back through the argument struct, and GlobalGState carries the measure origin
 * and font scaling that the steps share.
 */
#include "velmar/measuredraw/layer_frame_prep.h"

#include "velmar/options/beaming_option_word.h"
#include "velmar/records/notehead_options.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/view/view_position.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/staff_spec_ranges.h"
#include "velmar/records/alternate_notation.h"
#include "velmar/records/layers.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/measure_position.h"
#include "velmar/records/entry_flags.h"

namespace {

// Complement of the two stem side flags: used as an AND mask, it clears those two bits and leaves
// the other entry flags alone.
constexpr uint32_t kLayerPrepEntryFlagsKept = ~uint32_t(kEntryDownStemAtUpSide | kEntryUpStemAtDownSide);
constexpr uint16_t kLayerPrepChromaticTransposition = 0x2000;
constexpr int16_t kLayerPrepPercussionStyle = 2;
constexpr int16_t kLayerPrepTablatureStyle = 4;
constexpr int32_t kLayerPrepReferenceFontKind = 24;

// Percentages compared as the rest of drawing compares them: to 1/100.
int32_t LayerPrepHundredths(float percent)
{
    // Rounding to whole hundredths lets scalings that differ by float noise compare equal: 99.996
    // gives 9999.6, which rounds to 10000, the same as 100.
    return RoundHalfAwayToInt32(double(percent) * 100.0);
}

// Alternate notations that leave their layer without entries of its own
// for the several-layers count.
bool LayerPrepKindTakesLayer(uint32_t kind)
{
    return kind == kAltNotationBlank || kind == kAltNotationRests || kind == kAltNotationBeatSlashes ||
           kind == kAltNotationOneBarRepeat || kind == kAltNotationTwoBarRepeat;
}

// On the placeholder staff with only the current layer shown, layer 0 alone counts as shown and
// the caller's array is not consulted. In the other cases a null array means that no layer is
// shown.
bool LayerPrepShown(const LayerFramePrepArgs& args, int16_t staff, int16_t layer, bool onlyCurrent)
{
    if (staff == kLayerPrepPlaceholderStaff && onlyCurrent)
        return layer == 0;
    return args.shown && args.shown[layer] != 0;
}

}  // namespace

void ComputeSeveralLayersFlags(int16_t countedLayers, int16_t onlyCounted, bool out[kLayerCount])
{
    // With one counted layer, 2 for example, the result is true, true, false, true: layer 2 has no
    // company, while the others would share the measure with it. With two or more counted,
    // onlyCounted is not looked at.
    for (int16_t k = 0; k < kLayerCount; ++k)
        out[k] = countedLayers > 1 || (countedLayers == 1 && onlyCounted != k);
}

void AdjustEntriesForFontScale(TENTRY* entries, int32_t count, float fromScale, float toScale)
{
    if (!entries || LayerPrepHundredths(fromScale) == LayerPrepHundredths(toScale))
        return;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    GState& state = GlobalGState;
    // The font and the font scaling are both changed below to measure the character, so both are
    // kept here and put back before returning.
    const FONTSPEC kept = context->fontState.font;
    SetDrawFontOfKind(kLayerPrepReferenceFontKind);
    const float scaling = state.GetFontScaling();
    state.SetFontScaling(fromScale, false);
    const int32_t fromWidth = RoundHalfAwayToInt32(context->GetCharWidth(symQuartHead));
    state.SetFontScaling(toScale, false);
    const int32_t toWidth = RoundHalfAwayToInt32(context->GetCharWidth(symQuartHead));
    // Integer division drops the odd unit toward zero: widths 41 and 30 give 11 / 2 = 5, and the
    // reverse gives -5. Entries move right when the target scaling makes the character narrower.
    const int32_t delta = (fromWidth - toWidth) / 2;
    state.SetFontScaling(scaling, false);
    for (int32_t i = 0; i < count && (entries[i].flags & kEntryValid); ++i)
        entries[i].xPos = int16_t(entries[i].xPos + delta);
    SetDrawFont(kept);
}

void DebugFrameHook(int16_t, int16_t, const uint8_t*, const GFHOLD&, const TIMESIG&) {}

void CalcLayerNotePositions(LTGRAF& frame, int16_t staff, int16_t measure, int16_t layer, int32_t from, int32_t to,
                            const StaffSpec& staffSpec, const GFHOLD& holder, const LayerPrefs layerPrefs[4],
                            const KeySpec* keySpec, bool severalLayers)
{
    if (!layerPrefs || layer < 0 || layer >= kLayerCount)
        return;
    // Settings that apply only beside other layers are dropped when no
    // other layer of the staff measure has entries.
    LayerPrefs prefs[kLayerCount];
    // The settings are copied because the caller's array is const and serves the other layers and
    // ranges too; the bits dropped below are dropped for this call alone.
    for (int16_t k = 0; k < kLayerCount; ++k)
        prefs[k] = layerPrefs[k];
    if (!severalLayers && (prefs[layer].flag & kLayerOnlyWithOtherLayers))
        prefs[layer].flag = uint16_t(prefs[layer].flag & ~kLayerSettingsBits);
    frame.ApplyLayerSettings(uint16_t(staff), uint16_t(measure), layer, from, to, staffSpec, holder, prefs, keySpec,
                             true);
}

void EntryDrawCtx::PrepareLayerFrames(LayerFramePrepArgs& args)
{
    // Returning here leaves the out arguments as the caller set them, since altKind and altLayer
    // are reset after this check.
    if (!args.position || !args.holder || !args.spec)
        return;
    const int16_t staff = args.position->staffId;
    const int16_t measure = args.position->measure;
    args.altKind = 0;
    args.altLayer = 0;
    // Two keys are loaded for the same measure, differing in the third argument of
    // LoadForStaffMeas. The transposing step needs both, along with the displacement and chromatic
    // flag that come from loading the second.
    KeySpec plainKey(0);
    int16_t displacement = 0;
    int16_t chromaticFlag = 0;
    const int32_t rangeCount = args.ranges ? args.ranges->GetCount() : 0;
    TIMESIG localTime;
    // Callers that do not want the time signature or key back may pass null; the locals then stand
    // in, so the steps below can use the references without checking.
    TIMESIG& timeSig = args.timeSig ? *args.timeSig : localTime;
    KeySpec localKey(0);
    KeySpec& key = args.keySpec ? *args.keySpec : localKey;
    if (rangeCount > 0) {
        const StaffSpec& first = args.ranges->GetItems()[0].spec;
        plainKey.LoadForStaffMeas(staff, measure, false, nullptr, args.spec, &first, nullptr);
        key.LoadForStaffMeas(staff, measure, true, &displacement, args.spec, &first, &chromaticFlag);
        timeSig.SetForStaffMeas(staff, measure, *args.spec, first);
        DebugFrameHook(staff, measure, args.shown, *args.holder, timeSig);
    }
    const bool onlyCurrent = GetShowActiveLayerOnly();
    const int16_t current = GetCurrentLayer();
    for (int32_t r = 0; r < rangeCount; ++r) {
        const StaffSpecRange& range = args.ranges->GetItems()[r];
        const StaffSpec& staffSpec = range.spec;
        const int32_t from = range.from;
        const int32_t to = range.to;
        const bool shapesChanged = staffSpec.PrepareNoteShapes();
        staffSpec.PreparePercussionMap();
        AltNotationInfo info;
        staffSpec.GetNotationInfo(&info);
        const bool hidden = staffSpec.IsStaffHidden();
        // Cleared by one blank or hidden range and not set again by later ones, so a single such
        // range decides for the whole measure.
        if (info.kind == kAltNotationBlank || hidden)
            args.drawRest = 0;

        // Which layers have entries of their own: with only the current
        // layer shown the others are counted from freshly loaded frames, so
        // stem directions do not change when the view switches.
        int16_t counted = 0;
        int16_t onlyCounted = -1;
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            // Layers that are not shown are counted too when the view is limited to the current
            // layer, except on the placeholder staff. They take part in the count but are skipped
            // by the second pass.
            const bool counts = LayerPrepShown(args, staff, layer, onlyCurrent) ||
                                (onlyCurrent && staff != kLayerPrepPlaceholderStaff && layer != current);
            if (!counts || (layer == info.layer && LayerPrepKindTakesLayer(info.kind)))
                continue;
            LTGRAF* frame = &frames[layer];
            TGRAF loaded;
            // A layer out of view is loaded into a frame that lives for this iteration, leaving
            // the member frames untouched. If loading fails, the layer does not count.
            if (onlyCurrent && layer != current) {
                if (!loaded.LoadFrameById(uint16_t(staff), uint16_t(measure), layer,
                                          uint16_t(args.holder->frames[layer]), staffSpec.IsPercussionStyle(), true,
                                          &key))
                    continue;
                frame = &loaded;
            }
            // The reset comes before the test for unflagged entries, so flags left from an earlier
            // preparation do not influence the count. It covers the current range, while the test
            // looks at the whole measure.
            if (hidden)
                frame->ClearCachedLayoutInRange(from, to);
            else
                frame->ResetAutoFlagsInRange(from, to);
            if (!frame->AnyUnflaggedEntryInRange(0, kEndOfMeasure))
                continue;
            ++counted;
            // Holds the layer's number while it is the sole one counted and returns to -1 as soon
            // as a second one is found.
            onlyCounted = counted == 1 ? layer : int16_t(-1);
        }
        // Computed anew for each range; after the loop the caller sees the flags of the last
        // range.
        ComputeSeveralLayersFlags(counted, onlyCounted, args.severalLayers);

        const int16_t style = staffSpec.GetNotationStyle();
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            if (!LayerPrepShown(args, staff, layer, onlyCurrent))
                continue;
            // The origin is set without the front space while the entries are prepared, and the
            // front is added before they are positioned. A hidden staff leaves it at the plain
            // origin.
            GlobalGState.measureOrigin = args.origin;
            if (hidden)
                continue;
            TGRAF& frame = frames[layer];
            // Remembered before alternate notation is applied, because that step also runs for a
            // layer without entries.
            const bool hasEntries = frame.GetEntryCount() > 0;
            if (hasEntries) {
                if (style == kLayerPrepPercussionStyle)
                    frame.InvalidateEntriesInRange(from, to);
                frame.ApplyStaffFontInRange(staffSpec, from, to);
                if (shapesChanged)
                    frame.MarkEntriesForRelayout(from, to);
                // Transposing comes before the accidentals, which depend on the resulting pitches
                // and key. The accidental step takes no range and works on the measure as a whole.
                frame.TransposeRange(from, to, displacement, chromaticFlag != 0, &key, &plainKey, false, true);
                if (uint16_t(staffSpec.record.transposition) & kLayerPrepChromaticTransposition)
                    frame.CalcAccidentals(uint16_t(staff), uint16_t(measure), true, &key, true);
                frame.ApplyClef(staffSpec, *args.holder, from, to);
                if (style == kLayerPrepTablatureStyle)
                    frame.PrepareEntriesForLayout(staffSpec, &key, measure, from, to);
                CalcLayerNotePositions(frame, staff, measure, layer, from, to, staffSpec, *args.holder,
                                       args.layerPrefs, &key, args.severalLayers[layer]);
                if (args.holder->frames[layer] != 0)
                    frame.ApplyFrameOptions(uint16_t(args.holder->frames[layer]), uint16_t(staff), uint16_t(measure),
                                            &timeSig, &key, false);
                if (GetBeamingOptionWord() & kBeamingClearEntryBeamFlags)
                    frame.MaskEntryFlags(kLayerPrepEntryFlagsKept, 0xFFFF);
            }
            const int16_t kind = frame.ApplyAltNotation(args.scratch, from, to, info, staff, measure, layer, *args.spec,
                                                        staffSpec, &key, timeSig);
            // A zero result does not erase an earlier one, so a sign found in one layer or range
            // survives the rest of the loop; a later nonzero result replaces it.
            if (kind != 0) {
                args.altKind = kind;
                args.altLayer = info.layer;
            }
            if (!hasEntries) {
                GlobalGState.measureOrigin = args.origin + args.front;
                continue;
            }
            frame.CalcEntryStaffLayout(args.position->systemId, args.position->systemId2, staff, measure, &key,
                                       staffSpec, args.staffY, from, to);
            GlobalGState.measureOrigin = args.origin + args.front;
            if (args.contentWidth != 0) {
                const uint16_t flags = args.spec->record.auxflag;
                frame.PositionEntries(args.contentRaw, args.contentWidth, timeSig,
                                      (flags & kAuxflagActualDuration) != 0,
                                      int16_t(flags & kAuxflagModeMask), measure, args.front, args.back, true);
                // 10000 is a staff at 100 percent, where no correction is needed. The shift
                // changes xPos, so it must follow PositionEntries.
                if (LayerPrepHundredths(args.staffPercent) != 10000 && frame.GetEntryCount() > 0)
                    AdjustEntriesForFontScale(frame.GetEntry(0), frame.GetEntryCount(), args.unscaledFontScale,
                                              GlobalGState.GetFontScaling());
            }
            // With a measure space of 3000, a piece from 0 to 2000 is not the last, while one
            // ending at 3000 or beyond is.
            if (args.splitPiece) {
                // The last piece of the measure keeps what lies at its end.
                const bool lastPiece = args.pieceEnd >= args.spec->record.measpace;
                frame.MarkEntriesOutsideWindow(args.pieceStart, args.pieceEnd, lastPiece);
            }
        }
        // The scratch frame is handed to ApplyAltNotation for each layer, so its entries are laid
        // out after the layer loop has finished.
        if (args.scratch && args.scratch->GetEntryCount() > 0) {
            args.scratch->ApplyStaffSpecToEntries(measure, staffSpec, args.staffY, from, to);
            args.scratch->CalcEntryLayouts(args.position->systemId, args.position->systemId2, staff, measure,
                                           staffSpec, &key, args.staffY, from, to);
        }
    }
    if (rangeCount > 0) {
        // The steps above were given the key by address. Loading it again makes the widths, and
        // the key the caller receives, rest on the first range. Displacement is not asked for this
        // time.
        const StaffSpec& first = args.ranges->GetItems()[0].spec;
        key.LoadForStaffMeas(staff, measure, true, nullptr, args.spec, &first, nullptr);
    }
    // A font scale that rounds to zero hundredths, such as 0.004, skips the widths of the layer
    // frames; the scratch frame below gets its widths regardless.
    if (LayerPrepHundredths(args.unscaledFontScale) != 0) {
        for (int16_t layer = 0; layer < kLayerCount; ++layer)
            if (LayerPrepShown(args, staff, layer, onlyCurrent))
                frames[layer].CalcEntryWidths(&key);
    }
    if (args.scratch)
        args.scratch->CalcEntryWidths(&key);
}
