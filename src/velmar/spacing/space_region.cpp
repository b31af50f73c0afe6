// The two spacing procedures over a region, measure by measure: by note
// durations and by beats. Both measure through the drawing state at 400
// percent and hand each measure to column spacing when the settings ask.
#include <algorithm>

#include "velmar/parts/measure_pickup.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/entry/beat_chart_build.h"
#include "velmar/entry/beat_chart_record.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/staff_spec_ranges.h"
#include "velmar/records/alternate_notation.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/spacing/column_spacing.h"
#include "velmar/options/music_spacer.h"
#include "velmar/spacing/stored_beat_chart.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"

namespace {

constexpr float kSpacingScale = 400.0f;
constexpr uint16_t kOutputPrinter = 4;
constexpr uint16_t kOutputScreen = 0x80;
constexpr int16_t kWholeNote = 4096;
// The low three bits of `auxflag` are treated as one value. They are cleared before 6 is put in,
// which leaves the other bits as they were.
constexpr uint16_t kPositionMode = 0x0007;
constexpr uint16_t kSpaceRegionByChart = 6;

// The drawing state while a region is measured: a device at 100 percent,
// drawing scales at 400; all put back at the end.
class SpacingMeasureScope {
public:
    // The old values are captured in the initialiser list, before the body changes any of them, so
    // the destructor can put them back.
    explicit SpacingMeasureScope(const MusicSpacer& spacer)
        : outputKind(GlobalGState.GetOutputKind()),
          scale(GlobalGState.GetScale()),
          fontScaling(GlobalGState.GetFontScaling()),
          secondScale(GlobalGState.secondScale),
          context(GlobalGState.GetCurrentContext())
    {
        // A printer device is tried only when the settings ask for one and there is a context. The
        // output kind is switched before the device is created and switched back if that fails,
        // after which the screen branch below takes over.
        if ((spacer.spacingFlags & kSpacingPrinterDC) && context) {
            GlobalGState.SetOutputKind(kOutputPrinter);
            printer = context->CreateDeviceDC(100.0f, false);
            if (!printer)
                GlobalGState.SetOutputKind(outputKind);
        }
        if (!printer) {
            screen = context && context->AcquireScreenDC(100.0f);
            GlobalGState.SetOutputKind(kOutputScreen);
        }
        GlobalGState.SetScale(kSpacingScale, true, true);
        GlobalGState.SetFontScaling(kSpacingScale, true);
        GlobalGState.secondScale = kSpacingScale;
        // Loaded once here and then used for every staff measure of the region.
        LoadAllLayerPrefs(prefs);
    }
    // Runs however the region loop ends, including an early break. The device is given back the
    // way it was obtained, and `context` is not null whenever `printer` or `screen` is set.
    ~SpacingMeasureScope()
    {
        GlobalGState.SetScale(scale, true, true);
        GlobalGState.SetFontScaling(fontScaling, true);
        GlobalGState.secondScale = secondScale;
        if (printer)
            context->DetachDeviceDC();
        else if (screen)
            context->ReleaseScreenDC();
        GlobalGState.SetOutputKind(outputKind);
    }
    // A copy would restore the state and give back the device a second time.
    SpacingMeasureScope(const SpacingMeasureScope&) = delete;
    SpacingMeasureScope& operator=(const SpacingMeasureScope&) = delete;

    LayerPrefs prefs[kLayerCount];
    // One set of layer frames serves all staff measures in turn, so its contents hold only until
    // the next `LoadSpacingFrames`.
    EntryDrawCtx frames;

private:
    uint16_t outputKind;
    float scale;
    float fontScaling;
    float secondScale;
    EGraphicsContext* context;
    bool printer = false;
    bool screen = false;
};

// Tests the notated duration, not the actual one, so a single whole rest counts whatever the time
// signature.
bool IsLoneWholeRest(const LTGRAF& frame)
{
    if (frame.GetEntryCount() != 1)
        return false;
    const TENTRY* entry = frame.GetEntry(0);
    return !(entry->flags & kEntryIsNote) && entry->notatedDuration == kWholeNote;
}

// Loads the frames of one staff measure and tells which take part in
// spacing: filler rests pad each that does up to the staff's duration.
void LoadSpacingFrames(const MusicSpacer& spacer, SpacingMeasureScope& scope, int16_t staff, int16_t measure,
                       const MSPEC& spec, const KeySpec& key, const TIMESIG& staffTime, bool percussion,
                       bool takesPart[kLayerCount])
{
    // An id of 0 marks a layer that the later loops pass over; it stays 0 for a layer that is
    // hidden or has no part in spacing.
    uint16_t ids[kLayerCount] = {};
    GFHOLD holder;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        TGRAF& frame = scope.frames.frames[layer];
        // Both resets come before the skip below. Otherwise a skipped layer would keep the entries
        // of the staff handled before, and the caller's uninitialised flag would be read.
        frame.Empty();
        takesPart[layer] = false;
        if (!IsLayerShown(layer, scope.prefs) || !(scope.prefs[layer].flag & kLayerTakesPart))
            continue;
        ids[layer] = frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, &holder, percussion, true,
                                          &key);
    }
    // The manual offsets of frames that belong to this measure go when the
    // settings ask (mirrored frames belong to their source).
    const bool nonGrace = (spacer.spacingFlags & kSpacingResetManualOffsets) != 0;
    const bool grace = spacer.graceNoteMode != 1;
    // This waits until all layers are loaded, because the holder's flag is filled during loading.
    // It also comes before the filters below, so offsets are reset even in frames that then take
    // no part.
    if (!(holder.flag & kFrameHolderFramesShared) && (nonGrace || grace)) {
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            TGRAF& frame = scope.frames.frames[layer];
            // A frame is saved only when the reset reports a change.
            if (ids[layer] != 0 && frame.ResetManualOffsets(nonGrace, grace))
                SaveTGF(&frame, staff, measure, layer, nullptr, 3, false, false, 1);
        }
    }
    const StaffSpec staffSpec(staff, measure, 0);
    AltNotationInfo info;
    staffSpec.GetNotationInfo(&info);
    const int32_t staffDur = staffTime.GetMeasureDuration();
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        TGRAF& frame = scope.frames.frames[layer];
        if (ids[layer] == 0)
            continue;
        // With this setting on, a layer needs at least one unflagged entry to take part.
        if ((spacer.spacingFlags & kSpacingSkipFlagged) && !frame.AnyUnflaggedEntryInRange(0, 0x7FFFFFFF))
            continue;
        if (IsLoneWholeRest(frame))
            continue;
        // An alternate notation that takes the layer over leaves nothing to
        // space in it.
        if (frame.ApplyAltNotation(nullptr, 0, 0x7FFFFFFF, info, staff, measure, layer, spec, staffSpec, &key,
                                   staffTime) != 0)
            continue;
        // Padding comes last because it can add entries: done earlier, it could hide a lone whole
        // rest from the test above. Only a layer that passed every filter gets here and has its
        // flag set.
        PadFrameWithFillerRests(frame, staffDur, ids[layer]);
        takesPart[layer] = true;
    }
}

// The space in front of and behind the music. `measpace` includes it, while the music widths
// computed below leave it out and have it added.
int32_t MeasureExtra(const MSPEC& spec)
{
    const MeasSpacingOpts& opts = GetMeasSpacingOpts();
    return opts.GetFrontSpaceOfMSPEC(spec.record) + opts.GetBackSpaceOfMSPEC(spec.record);
}

// The limits, then the result bits against the widths and chart before.
uint16_t FinishMeasure(const MusicSpacer& spacer, int16_t measure, MSPEC& spec, int32_t measureDur,
                       int16_t oldWidth, const StoredBeatChart& oldChart)
{
    // The limits are applied after all spacing, column spacing included, and the comparison below
    // uses the limited width. A measure pushed back to its old width therefore reports no width
    // change.
    spec.record.measpace = ClampToInt16(spacer.ClampWidth(spec.record.measpace, GetPickupValue(measure), measureDur));
    spec.Save();
    uint16_t result = 0;
    if (spec.record.measpace != oldWidth)
        result |= kSpacedWidthChanged;
    // Reads the chart again from the stored records, so the caller must have stored its new chart
    // by now.
    if (StoredBeatChart(measure).IsDifferent(oldChart))
        result |= kSpacedChartChanged;
    return result;
}

// The measure's spec and its width before spacing; false when it is missing.
bool LoadMeasureToSpace(int16_t measure, MSPEC& spec, int16_t* oldWidth)
{
    if (!spec.Load(measure))
        return false;
    *oldWidth = spec.record.measpace;
    return true;
}

// Uses the measure's own time signature; a staff can have another one, which the callers build
// separately.
int32_t MeasureDurationOf(const MSPEC& spec)
{
    TIMESIG timeSig;
    timeSig.SetFromMSPEC(spec);
    return timeSig.GetMeasureDuration();
}

// Calls fn(staff) for the staves of the slots top..bottom of the region's
// list, stopping at the first slot without a staff.
template <typename Fn>
void ForEachRegionStaff(const EREGION& region, int16_t top, int16_t bottom, Fn fn)
{
    for (int16_t slot = top; slot <= bottom; ++slot) {
        INSTUSED inst;
        // Staff 0 ends the walk, whereas a slot that holds something other than a staff is merely
        // passed over.
        const int16_t staff = GetInstFromSlot(region.GetIUList(), slot, kAnySlotKind, &inst);
        if (staff == 0)
            break;
        if (!inst.IsNonStaffSlot())
            fn(staff);
    }
}

}  // namespace

// Pools the durations of all staves of a measure into one list, places them together and stores
// the result as the beat chart, so the width follows from the combined rhythm. A measure that
// yields no durations gets the width of one long note instead.
uint16_t MusicSpacer::SpaceRegion(const EREGION& region)
{
    // Lives for the whole region, so the drawing state is switched once and not per measure.
    SpacingMeasureScope scope(*this);
    uint16_t result = 0;
    const bool interpolate = (spacingFlags & kSpacingInterpolateTable) != 0;
    STVLIST<DURATIONS> durations;
    // Counted in 32 bits: a region can end with measure 32767.
    for (int32_t at = region.GetStartMeas(); at <= region.GetEndMeas(); ++at) {
        const int16_t m = int16_t(at);
        MSPEC spec;
        int16_t oldWidth = 0;
        if (!LoadMeasureToSpace(m, spec, &oldWidth))
            break;
        // Taken before anything below writes the chart, as the state that `FinishMeasure` compares
        // with.
        const StoredBeatChart oldChart(m);
        int16_t top = 0;
        int16_t bottom = 0;
        if (!region.GetSlotRange(&top, &bottom))
            break;
        // The list is shared by all measures, so the durations of the previous one have to go
        // first.
        durations.SetCount(0);
        const int32_t measureDur = MeasureDurationOf(spec);
        ForEachRegionStaff(region, top, bottom, [&](int16_t staff) {
            const StaffSpec staffSpec(staff, m, 0);
            StaffSpecRangeList ranges;
            // A return here leaves only the lambda: this staff adds nothing, and the walk goes on
            // with the next one.
            if (ranges.AddFromStaffSpec(staffSpec, m))
                return;
            AltNotationInfo info;
            staffSpec.GetNotationInfo(&info);
            if ((info.kind == 3 || info.kind == 4) && !(info.s[0] || info.s[1] || info.s[2] || info.s[3]))
                return;
            const TIMESIG staffTime(staff, m, spec);
            const KeySpec key(staff, m);
            bool takesPart[kLayerCount];
            LoadSpacingFrames(*this, scope, staff, m, spec, key, staffTime,
                              staffSpec.GetNotationStyle() == kPercussionStyle, takesPart);
            for (int16_t layer = 0; layer < kLayerCount; ++layer) {
                // Both lengths are passed because a staff's own time signature can make its
                // measure longer or shorter than the measure's nominal duration.
                if (takesPart[layer])
                    CollectFrameDurations(scope.frames.frames[layer], measureDur, staffTime.GetMeasureDuration(),
                                          durations);
            }
        });
        const int32_t extra = MeasureExtra(spec);
        if (!durations.IsEmpty()) {
            // The end position that comes back is the width of the music alone; front and back
            // space are added when `measpace` is set.
            const int16_t end = PlaceDurations(durations);
            StoreDurationChart(m, measureDur, durations);
            spec.record.auxflag = uint16_t((spec.record.auxflag & ~kPositionMode) | kSpaceRegionByChart);
            spec.record.measpace = ClampToInt16(extra + end);
            spec.Save();
            if (WantsColumnSpacing())
                SpaceMeasureColumns(*this, m, spec, region, true);
        } else {
            // An empty measure is as wide as a single duration of 4096, or 2048 when it has a
            // pickup. With the default ratio formula that is 220 or 136, plus the extra space. No
            // chart is stored and no column spacing runs on this path.
            const int32_t width = DurationWidth(GetPickupValue(m) > 0 ? 2048 : 4096, interpolate);
            spec.record.measpace = ClampToInt16(extra + width);
            spec.Save();
        }
        result |= FinishMeasure(*this, m, spec, measureDur, oldWidth, oldChart);
    }
    return result;
}

// Starts from a chart laid out from the time signature alone, then widens it wherever an entry has
// less room than its duration needs. Frames are handled one after another, each starting from the
// width the earlier ones left in `g`.
uint16_t MusicSpacer::SpaceRegionByBeats(const EREGION& region)
{
    SpacingMeasureScope scope(*this);
    uint16_t result = 0;
    const bool interpolate = (spacingFlags & kSpacingInterpolateTable) != 0;
    for (int32_t at = region.GetStartMeas(); at <= region.GetEndMeas(); ++at) {
        const int16_t m = int16_t(at);
        MSPEC spec;
        int16_t oldWidth = 0;
        if (!LoadMeasureToSpace(m, spec, &oldWidth))
            break;
        const StoredBeatChart oldChart(m);
        int16_t top = 0;
        int16_t bottom = -1;
        // Without a slot range the bounds 0 and -1 make the staff walk empty, so the measure still
        // gets its time signature chart. `SpaceRegion` stops at this point instead.
        if (!region.GetSlotRange(&top, &bottom)) {
            top = 0;
            bottom = -1;
        }
        TIMESIG measureTime;
        measureTime.SetFromMSPEC(spec);
        const int32_t measureDur = measureTime.GetMeasureDuration();
        // From here on `g` is the running width of the music, without the extra space.
        int32_t g = BuildBeatChartFromTimeSig(m, 0, measureTime);
        const int32_t extra = MeasureExtra(spec);
        spec.record.auxflag = uint16_t((spec.record.auxflag & ~kPositionMode) | kSpaceRegionByChart);
        spec.record.measpace = ClampToInt16(extra + g);
        spec.Save();
        ForEachRegionStaff(region, top, bottom, [&](int16_t staff) {
            const TIMESIG staffTime(staff, m, spec);
            const int32_t staffDur = staffTime.GetMeasureDuration();
            const KeySpec key(staff, m);
            bool takesPart[kLayerCount];
            LoadSpacingFrames(*this, scope, staff, m, spec, key, staffTime, GetStaffNotationKind(staff, m, 0),
                              takesPart);
            for (int16_t layer = 0; layer < kLayerCount; ++layer) {
                if (!takesPart[layer])
                    continue;
                TGRAF& frame = scope.frames.frames[layer];
                // Gives the entries their positions on the current chart; the widening below reads
                // the room between them from `xPos`.
                frame.PositionEntries(g, g, staffTime, 0, 2, m, 0x7FFFFFFF, 0x7FFFFFFF, true);
                g = WidenBeatsForFrame(frame, m, measureTime, measureDur, staffDur, g, staffTime, spec, extra,
                                       interpolate);
            }
        });
        // Must come before `FinishMeasure`, which reads the stored chart to detect a change.
        SaveBeatChartCache(m);
        spec.record.measpace = ClampToInt16(extra + g);
        spec.Save();
        if (WantsColumnSpacing())
            SpaceMeasureColumns(*this, m, spec, region, false);
        result |= FinishMeasure(*this, m, spec, measureDur, oldWidth, oldChart);
    }
    return result;
}

// Compares each entry's needed width with the distance to the entry that follows it. When the room
// is short, it shifts the chart and positions the frame again at once, so later entries are judged
// by the new positions. The answer is the new music width, which the caller must carry on to the
// next frame.
int32_t MusicSpacer::WidenBeatsForFrame(TGRAF& frame, int16_t measure, const TIMESIG& measureTime,
                                        int32_t measureDur, int32_t staffDur, int32_t musicWidth,
                                        const TIMESIG& staffTime, MSPEC& spec, int32_t extra, bool interpolate) const
{
    int32_t g = musicWidth;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        if (!(entry->flags & kEntryValid))
            break;
        if (entry->flags2 & kEntryFlags2TakesNoSpacing)
            continue;
        // Entries without a duration, or ending after the staff's measure, ask for no room.
        if (entry->actualDuration == 0 || entry->elapsed + entry->actualDuration > staffDur)
            continue;
        const int16_t next = frame.FindEntryNearVdu(entry->elapsed + entry->actualDuration, true);
        // With no following entry, the room reaches to the end of the music.
        const int32_t nextX = next >= 0 ? frame.GetEntry(next)->xPos : g;
        const int32_t room = nextX - entry->xPos;
        // Converts staff time to measure time, in which the chart is kept. With a measure of 4096
        // and a staff of 3072, a duration of 1024 counts as 1365. A staff duration of 0 skips the
        // division.
        const int32_t d = staffDur == 0 ? entry->actualDuration
                                        : RoundHalfAwayToInt32(double(entry->actualDuration) * measureDur / staffDur);
        const int32_t need = DurationWidth(d, interpolate);
        if (need <= room)
            continue;
        const int32_t e = staffDur == 0 ? entry->elapsed
                                        : RoundHalfAwayToInt32(double(entry->elapsed) * measureDur / staffDur);
        const int32_t beatDur = measureTime.GetBeatDuration(measureTime.GetBeatAtVdu(e));
        // The shortage belongs to duration `d` but the chart moves by beats, so it is scaled up or
        // down to one beat. With need 84, room 60, d 512 and a beat of 1024, the shift is 24 *
        // 1024 / 512 = 48. A `d` of 0 takes the shortage unscaled.
        int32_t shift = d == 0 ? need - room : RoundHalfAwayToInt32(double(need - room) * beatDur / d);
        // Caps a single shift, not the sum of several; the measure as a whole is limited later in
        // `FinishMeasure`.
        shift = std::min(shift, maxMeasureWidth);
        g = ShiftBeatChartPoint(measure, e, 0, ClampToInt16(shift), 0);
        spec.record.measpace = ClampToInt16(extra + g);
        spec.Save();
        // Without this the next entry's room would be measured on positions from before the shift.
        frame.PositionEntries(g, g, staffTime, 0, 2, measure, 0x7FFFFFFF, 0x7FFFFFFF, true);
    }
    return g;
}
