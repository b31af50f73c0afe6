/*
 * Applies one edit (set, ramp, add, scale or limit) to the continuous MIDI events, tempo records
 * or note performance data of a selection. ApplyMidiEditToRegion resets the spec, clips the region
 * to one measure at a time and hands each part to ApplyMidiEdit, which visits the staves and
 * branches on the family. The spec carries both the request and a ramp's running state, so
 * StartCommand has to come first and the measures have to follow in order. A selection is either a
 * region or a list of horizontal window spans, and PointSelected answers for both.
 */
#include "stv/midifile/midi_edit.h"

#include <algorithm>
#include <cstdlib>

#include "stv/entrytools/special_tool_handles.h"
#include "stv/midifile/midi_edit_notes.h"
#include "stvmidi/midi_packet.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/measures/measure_walks.h"
#include "velmar/records/tempo_records.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/view/busy_progress.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/user_break.h"
#include "velmar/view/selection_list.h"

namespace {


// Callers multiply in double before the division, so a product such as duration times counter
// cannot overflow 32 bits. They also rule out a zero denominator themselves.
int32_t RoundDiv(double numerator, double denominator)
{
    return RoundHalfAwayToInt32(numerator / denominator);
}

bool Between(int32_t value, int32_t a, int32_t b)
{
    // Takes its bounds in either order, so a falling ramp from 100 to 20 passes the same test as a
    // rising one.
    return value >= std::min(a, b) && value <= std::max(a, b);
}

// The part of the measure the region covers, in VDU.
int32_t RegionPartDuration(const EREGION& region)
{
    return region.CalcDuration();
}

bool RegionContainsPoint(const EREGION& region, int16_t measure, int32_t position)
{
    MeasRange range;
    range.InitFromEntries(region);
    return range.Contains(MeasPos(measure, position));
}

bool PointSelected(const EREGION& region, bool regionMode, int16_t measure, int32_t position,
                   const SpanRange* spans, int32_t spanCount, const TIMESIG& timeSig)
{
    // In region mode the spans are not looked at, and ApplyMidiEditToRegion passes null for them.
    if (regionMode)
        return RegionContainsPoint(region, measure, position);
    return IsInSelectedSpan(position, measure, spans, spanCount, timeSig);
}

// The measure's data-window item: its edges and the edge of the measure
// item before it (below every coordinate when it is the first).
struct MeasureItemEdges {
    int32_t left = 0;
    int32_t right = 0;
    int32_t previousRight = INT32_MIN;
};

bool GetMeasureItemEdges(int16_t measure, MeasureItemEdges* out)
{
    int32_t previousRight = INT32_MIN;
    for (int32_t i = 0;; ++i) {
        SELECTIONS* item = GetSelectionAt(i);
        if (!item || item->itemKind == 0)
            return false;
        if (item->itemKind != kMeasureItemKind || !item->valid)
            continue;
        MEASURESELECTION edges;
        // An item whose edges cannot be copied is passed over and does not count as the previous
        // measure.
        if (!item->CopyAuxDataTo(edges))
            continue;
        if (item->keyHigh == uint16_t(measure)) {
            out->left = edges.leftX;
            out->right = edges.rightX;
            out->previousRight = previousRight;
            return true;
        }
        // Updated only after the comparison, so a match still sees the edge of the item before it.
        previousRight = edges.rightX;
    }
}

// A staff slot the edit works on: a notated staff, or any slot for tempo.
bool SlotTakesEdit(const INSTUSED& item, int16_t staff, const MidiEditSpec& spec)
{
    // Slots without a notated staff are accepted for tempo alone, because tempo records are stored
    // by measure and not by staff.
    if (staff != kSlotWithoutStaff && !item.IsNonStaffSlot())
        return true;
    return spec.family == kMidiFamilyTempo && (spec.viewKind == 0 || spec.viewKind == kMidiViewTempo);
}

// Each staff of the region's slots, top to bottom, with its time
// signature; only the top slot for tempo when `tempoOnce`.
template <typename Visit>
void ForEachRegionStaff(const EREGION& region, bool tempoOnce, const MidiEditSpec& spec, Visit visit)
{
    int16_t top = 0, bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return;
    // All slots share the measure's tempo records. Visiting three slots with an Add of 5 would
    // raise each record by 15, so an edit stops after the top slot.
    if (tempoOnce && spec.family == kMidiFamilyTempo)
        bottom = top;
    const IULIST list(region.GetIUList());
    const int16_t measure = region.GetStartMeas();
    for (int32_t slot = top; slot <= bottom; ++slot) {
        INSTUSED item;
        // Staff 0 ends the whole walk, while a slot that does not suit the edit is skipped.
        const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &item);
        if (staff == 0)
            return;
        if (!SlotTakesEdit(item, staff, spec))
            continue;
        visit(staff, StaffMeasureTimeSig(staff, measure));
    }
}

int32_t MeasPosOfWindowX(int16_t measure, const MeasureItemEdges& edges, int32_t x)
{
    // Maps an offset from the measure's left edge to a position in the measure; the width comes
    // from the item's own edges.
    return MeasPosToVdu(edges.right - edges.left, x, 0, measure, kMeasPosMusicArea, 0);
}

// Calls `place` with the measure position of each span start that lies in
// the measure, skipping spans that began in an earlier measure; the first
// only with stopAfterFirst. False when no item maps the measure.
template <typename Place>
bool ForEachSpanStart(int16_t measure, const SpanRange* spans, int32_t spanCount, bool stopAfterFirst,
                      Place place)
{
    MeasureItemEdges edges;
    if (!spans || !GetMeasureItemEdges(measure, &edges))
        return false;
    // Spans include the horizontal scroll and item edges do not, so the scroll is added to the
    // edges before they are compared.
    const int32_t origin = GlobalGState.xDisplacement;
    for (int32_t i = 0; i < spanCount; ++i) {
        const SpanRange& span = spans[i];
        // Relies on spans in ascending order: an empty span, or one that starts right of the
        // measure, ends the walk.
        if (span.IsEmpty() || span.start > edges.right + origin)
            break;
        // A start in the gap before the measure still counts as this measure's. With no scroll, a
        // previous right edge of 100 and a left edge of 110, a span from 104 is placed at offset
        // 0, while one from 90 is skipped.
        if (edges.previousRight != INT32_MIN && span.start < edges.previousRight + origin)
            continue;
        place(MeasPosOfWindowX(measure, edges, std::max(0, span.start - (edges.left + origin))));
        if (stopAfterFirst)
            break;
    }
    return true;
}

int32_t RampValueRange(const MidiEditSpec& spec)
{
    return spec.IsWheel() ? kMidiWheelMax : kMidiDataMax;
}

}  // namespace

MidiEditSpec MidiEditSpec::ForView(uint32_t view, int16_t selector, int16_t controller)
{
    MidiEditSpec spec;
    spec.viewKind = view;
    spec.selector = selector;
    spec.controller = controller;
    switch (view) {
    case kMidiViewTempo:
        spec.family = kMidiFamilyTempo;
        spec.type = int16_t(kTempoRecordTag);
        break;
    case kMidiViewContinuous:
        spec.family = kMidiFamilyContinuous;
        spec.type = int16_t(kMidiExpressionTag);
        break;
    case kMidiViewDurations:
    // Durations and velocity share one family and type; viewKind is what tells them apart later.
    case kMidiViewVelocity:
        spec.family = kMidiFamilyNotes;
        spec.type = 1060;
        break;
    default:
        // An unknown view keeps the default family and type.
        break;
    }
    return spec;
}

void MidiEditSpec::StartCommand(int32_t selectionDuration)
{
    // The value -1 marks a ramp that has not begun. The edit routines test for it, place the first
    // point themselves and then set the current value to the ramp's start.
    current = -1;
    tempoCurrent = -1;
    rampCounter = 0;
    // Lies far enough below any ramp position that the first point passes the spacing test.
    lastPoint = -32768;
    minSpacing = 1;
    spanOffset = 0;
    spanDuration = selectionDuration;
    const int32_t from = IsTempo() ? tempoFirst : first;
    const int32_t to = IsTempo() ? tempoSecond : second;
    const int32_t by = IsTempo() ? tempoStep : step;
    // Whole steps only: from 10 to 100 by 20 gives 90 / 20 = 4. A step of 0 gives 0 steps instead
    // of a division by zero.
    rampSteps = by == 0 ? 0 : std::abs(to - from) / std::abs(by);
}

// Two ways to walk a ramp. With more steps than VDU the steps follow time:
// the n-th point sits at D x n / N, never closer than the minimum spacing to
// the last one, and takes the value of its place on the line. Otherwise
// every value step gets its own point at the place the line reaches it.
int32_t MidiEditSpec::NextRampPoint(int32_t endBound, int32_t base)
{
    const bool tempo = IsTempo();
    const int32_t from = tempo ? tempoFirst : first;
    const int32_t to = tempo ? tempoSecond : second;
    const int32_t by = tempo ? tempoStep : step;
    const int32_t last = tempo ? tempoCurrent : current;
    const int32_t D = spanDuration;
    const int32_t N = rampSteps;
    const int32_t c = to - from;
    if (N > D) {
        const auto at = [&](int32_t counter) {
            return (N != 0 ? RoundDiv(double(D) * counter, N) : D) + base;
        };
        // Example: 0 to 100 by 1 over D = 40 has N = 100. With lastPoint and base at 0, counters 0
        // and 1 round to position 0 and are too close; counter 2 gives 0.8, rounded to 1. The
        // value there is 100 x 1 / 40 = 2.5, rounded to 3.
        int32_t pos = at(rampCounter);
        // The counter never runs past the last step: a span of no length
        // would otherwise never leave its one position.
        while (pos - lastPoint < minSpacing) {
            if (rampCounter >= N)
                return kNoRampPoint;
            ++rampCounter;
            pos = at(rampCounter);
        }
        // A position at or past the bound belongs to a later measure. The counter still stands on
        // that point, so the next measure's call works it out again and places it there.
        if (pos < spanOffset || pos >= endBound)
            return kNoRampPoint;
        const int32_t value = (D != 0 ? RoundDiv(double(c) * (pos - base), D) : c) + from;
        if (!Between(value, from, to))
            return kNoRampPoint;
        if (tempo)
            tempoCurrent = value;
        else
            current = int16_t(value);
        // Steps past the point just handed out, so the next call does not start from it again.
        ++rampCounter;
        return pos;
    }
    // A step of 0 would place the same value at the same place for ever.
    if (by == 0)
        return kNoRampPoint;
    // Builds on the value of the previous point, so the current value must hold the ramp's start
    // before the first call.
    const int32_t value = last + by;
    // The ramp ends on the last full step: 0 to 100 by 30 stops at 90, because 120 lies outside. A
    // step that points away from the target ends the ramp at once.
    if (!Between(value, from, to))
        return kNoRampPoint;
    // Example: 0 to 100 by 10 over D = 1000 puts the value 10 at 1000 x 10 / 100 = 100, plus the
    // base.
    const int32_t pos = (c != 0 ? RoundDiv(double(D) * (value - from), c) : D) + base;
    // Leaves the current value unchanged, so a point beyond this measure is found again when the
    // next measure is walked.
    if (pos < spanOffset || pos >= endBound)
        return kNoRampPoint;
    if (tempo)
        tempoCurrent = value;
    else
        current = int16_t(value);
    return pos;
}

void MidiEditSpec::FillDataWords(MidiEventRecord& record) const
{
    switch (selector) {
    case 0xB0:
        record.data1 = controller;
        record.data2 = first;
        break;
    case 0xC0:
        record.data1 = first;
        record.data2 = second;
        break;
    case 0xD0:
        record.data1 = first;
        record.data2 = 0;
        break;
    case 0xE0:
        // Splits the 14-bit wheel value into two 7-bit words, low part first: 8192 becomes 0 and
        // 64. MidiEventEditValue joins them again.
        record.data1 = int16_t(first & 0x7F);
        record.data2 = int16_t((first >> 7) & 0x7F);
        break;
    default:
        record.data1 = first;
        record.data2 = second;
        break;
    }
}

void MidiEditSpec::FillTempoRecord(const TIMESIG& timeSig, TempoDef& record) const
{
    record.ratio = timeSig.BeatRateToTempo(tempoFirst);
    // The field is 16 bits and signed, so a larger resolution is capped at INT16_MAX instead of
    // turning negative.
    record.tickRate = int16_t(std::min<uint32_t>(StvMidiBinding::StvResoMIDI(), INT16_MAX));
    // The record gets its rate outright, so it must not be marked as relative.
    record.flags = uint16_t(record.flags & ~kTempoDefRelative);
}

bool MidiEditSpec::Matches(const MidiEventRecord& record) const
{
    if ((record.status & 0xFF) != uint16_t(selector & 0xFF))
        return false;
    // For controllers data1 is the controller number, so it has to agree too; for other kinds the
    // status byte decides alone.
    return selector != 0xB0 || record.data1 == controller;
}

int32_t RoundHundredths(float x)
{
    // Gives 50.25 as 5025, the hundredths scale that the Scale edit divides by 10000.
    return RoundHalfAwayToInt32(double(x) * 100.0);
}

int32_t MidiEventEditValue(const MidiEventRecord& record)
{
    switch (record.status & 0xFF) {
    case 0xB0:
        return record.data2;
    case 0xC0:
        // Only the low byte is the value here; the high byte is left out on reading and kept on
        // writing.
        return record.data1 & 0xFF;
    case 0xE0:
        // Joins the two 7-bit words: data1 = 0 and data2 = 64 give 8192.
        return (((record.data2 & 0xFF) << 7) & 0x3FFF) | (record.data1 & 0x7F);
    default:
        return record.data1;
    }
}

// The write-back keeps each kind in its range: a sum above it would not
// survive the wheel's two 7-bit words nor fit a data byte.
void SetMidiEventEditValue(MidiEventRecord& record, int32_t value)
{
    switch (record.status & 0xFF) {
    case 0xB0:
        record.data2 = int16_t(std::clamp(value, 0, kMidiDataMax));
        break;
    case 0xC0:
        // Puts the new value in the low byte and carries the high byte over from the old word.
        record.data1 = int16_t((record.data1 & 0xFF00) | std::clamp(value, 0, kMidiDataMax));
        break;
    case 0xE0: {
        const int32_t v = std::clamp(value, 0, kMidiWheelMax);
        record.data1 = int16_t(v & 0x7F);
        record.data2 = int16_t((v >> 7) & 0x7F);
        break;
    }
    default:
        record.data1 = int16_t(std::clamp(value, 0, kMidiDataMax));
        break;
    }
}

int32_t FindMidiMeasureItem(int16_t measure)
{
    for (int32_t i = 0;; ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        // The list ends at a missing item or one of kind 0, and the search then answers -1.
        if (!item || item->itemKind == 0)
            return -1;
        if (item->valid && item->itemKind == kMeasureItemKind && item->keyHigh == uint16_t(measure))
            return i;
    }
}

bool IsInSelectedSpan(int32_t position, int16_t measure, const SpanRange* spans, int32_t spanCount,
                      const TIMESIG& timeSig)
{
    MeasureItemEdges edges;
    if (!spans || !GetMeasureItemEdges(measure, &edges))
        return false;
    MSPEC spec;
    // A measure whose record cannot be loaded is mapped with mode 1.
    const int16_t mode = spec.Load(measure) ? int16_t(spec.record.auxflag & kAuxflagModeMask) : int16_t(1);
    const int32_t width = edges.right - edges.left;
    // Works in the opposite direction to ForEachSpanStart: the event's position becomes a scrolled
    // window coordinate, which can be compared with the spans directly.
    const int32_t x = VduToMeasPosCore(measure, position, mode, width, timeSig.GetMeasureDuration(), 0,
                                       kMeasPosMusicArea) +
                      edges.left + GlobalGState.xDisplacement;
    for (int32_t i = 0; i < spanCount; ++i) {
        const SpanRange& span = spans[i];
        // With the spans in ascending order, no later span can hold a point that lies left of this
        // one.
        if (span.IsEmpty() || span.start > x)
            return false;
        // The end is exclusive: a span from 100 to 150 holds 100 and 149 but not 150.
        if (span.start <= x && x < span.end)
            return true;
    }
    return false;
}

// ---- Continuous data ----

void DeleteSelectedMidiExpressions(const EREGION& region, const MidiEditSpec& spec, int16_t staff,
                                   int16_t measure, const SpanRange* spans, int32_t spanCount, bool regionMode,
                                   const TIMESIG& timeSig)
{
    // Runs from the last event to the first, so a deletion does not shift the indexes still to be
    // visited.
    for (int16_t incident = int16_t(CountMidiExpressions(staff, measure) - 1); incident >= 0; --incident) {
        MidiEventRecord record;
        if (!LoadMidiExpression(&record, staff, measure, incident))
            return;
        if (spec.Matches(record) && PointSelected(region, regionMode, measure, record.time, spans, spanCount, timeSig))
            DeleteMidiExpression(staff, measure, incident);
    }
}

namespace {

MidiEventRecord NewEvent(const MidiEditSpec& spec, int32_t time)
{
    MidiEventRecord record;
    record.time = time;
    record.status = uint16_t(spec.selector & 0xFF);
    spec.FillDataWords(record);
    return record;
}

// A creating ramp's event of the current ramp value.
MidiEventRecord RampEvent(const MidiEditSpec& spec, int32_t time)
{
    MidiEventRecord record;
    record.time = time;
    record.status = uint16_t(spec.selector & 0xFF);
    // Uses the running value. FillDataWords would write the spec's fixed first value and repeat
    // the ramp's start at each point.
    const int16_t v = spec.current;
    switch (spec.selector) {
    case 0xB0:
        record.data1 = spec.controller;
        record.data2 = v;
        break;
    case 0xC0:
        record.data1 = int16_t(v & 0xFF);  // patch kind 0, banks 0
        record.data2 = 0;
        break;
    case 0xE0:
        record.data1 = int16_t(v & 0x7F);
        record.data2 = int16_t((v >> 7) & 0x7F);
        break;
    default:
        record.data1 = v;
        record.data2 = 0;
        break;
    }
    return record;
}

bool UserBroke(BUSYPROGRESS* progress)
{
    // Without a progress object the user cannot break the edit.
    return progress && !progress->Update(kBreakOnKey | kBreakOnMouseClick, 0, 0, 0, -1);
}

}  // namespace

namespace {

// The points a creating ramp places in one measure: `place` gets each
// point's position in the measure that the selection holds.
template <typename Place>
void WalkRampPoints(const EREGION& region, MidiEditSpec& spec, bool regionMode, int16_t measure,
                    int32_t startOffset, const SpanRange* spans, int32_t spanCount, const TIMESIG& timeSig,
                    BUSYPROGRESS* progress, Place place)
{
    // Ramp positions count from the start of the whole selection, and spanOffset is where this
    // measure begins. For an offset of 4096 and a duration of 4096 the bound is 8192, and a point
    // at 5000 lands at 904 in the measure, plus the part's start in region mode.
    const int32_t endBound =
        spec.spanOffset + (regionMode ? RegionPartDuration(region) : timeSig.GetMeasureDuration());
    const int32_t base = regionMode ? 0 : startOffset;
    for (;;) {
        const int32_t pos = spec.NextRampPoint(endBound, base);
        if (pos == kNoRampPoint)
            break;
        const int32_t time = pos - spec.spanOffset + (regionMode ? region.GetStartVDU() : 0);
        // In span mode a point between two spans is not placed, but the ramp still moves past it,
        // so its slope does not change.
        if (regionMode || IsInSelectedSpan(time, measure, spans, spanCount, timeSig))
            place(time);
        // NextRampPoint measures its minimum spacing from here, so this has to be set before the
        // next call.
        spec.lastPoint = pos;
        if (UserBroke(progress))
            break;
    }
}

}  // namespace

bool CreateMidiExpressionAtStart(const EREGION& region, MidiEditSpec& spec, int16_t staff, int16_t measure)
{
    const bool made = InsertMidiExpression(NewEvent(spec, region.GetStartVDU()), staff, measure) >= 0;
    // Kept in the ramp's own time, where this measure begins at spanOffset, and not as the
    // position inside the measure.
    spec.lastPoint = spec.spanOffset;
    return made;
}

bool CreateMidiExpressionAtSpanStart(MidiEditSpec& spec, int16_t staff, int16_t measure, const SpanRange* spans,
                                     int32_t spanCount, bool stopAfterFirst)
{
    bool made = false;
    ForEachSpanStart(measure, spans, spanCount, stopAfterFirst, [&](int32_t position) {
        if (InsertMidiExpression(NewEvent(spec, position), staff, measure) >= 0)
            made = true;
        spec.lastPoint = position + spec.spanOffset;
    });
    return made;
}

void EditMidiExpressions(const EREGION& region, MidiEditSpec& spec, bool regionMode, int16_t staff,
                         int16_t measure, int32_t startOffset, const SpanRange* spans, int32_t spanCount,
                         const TIMESIG& timeSig, BUSYPROGRESS* progress)
{
    if (spec.op == MidiEditOp::Set) {
        // Old events go first; deleting after the insertion would remove the new event too.
        DeleteSelectedMidiExpressions(region, spec, staff, measure, spans, spanCount, regionMode, timeSig);
        if (regionMode)
            CreateMidiExpressionAtStart(region, spec, staff, measure);
        else
            CreateMidiExpressionAtSpanStart(spec, staff, measure, spans, spanCount, false);
        return;
    }
    // With mode 0 a ramp replaces the selected events by new points. In other modes it falls
    // through to the loop below and scales the events already there.
    if (spec.op == MidiEditOp::Ramp && spec.mode == 0) {
        DeleteSelectedMidiExpressions(region, spec, staff, measure, spans, spanCount, regionMode, timeSig);
        // Holds when the ramp begins; in later measures the value carries on and no new start
        // event is made.
        if (spec.current == -1) {
            if (regionMode)
                CreateMidiExpressionAtStart(region, spec, staff, measure);
            else
                CreateMidiExpressionAtSpanStart(spec, staff, measure, spans, spanCount, true);
            spec.current = spec.first;
        }
        WalkRampPoints(region, spec, regionMode, measure, startOffset, spans, spanCount, timeSig, progress,
                       [&](int32_t time) { InsertMidiExpression(RampEvent(spec, time), staff, measure); });
        return;
    }
    const bool wheel = spec.IsWheel();
    // Taken once, because the loop rewrites events at their index and neither adds nor removes
    // any.
    const int16_t count = CountMidiExpressions(staff, measure);
    for (int16_t incident = 0; incident < count; ++incident) {
        MidiEventRecord record;
        if (!LoadMidiExpression(&record, staff, measure, incident))
            return;
        if (!spec.Matches(record) ||
            !PointSelected(region, regionMode, measure, record.time, spans, spanCount, timeSig))
            continue;
        int32_t v = MidiEventEditValue(record);
        switch (spec.op) {
        case MidiEditOp::Ramp: {
            // The percentage follows the place in the whole selection. From 50 to 100 over 4000,
            // an event at 2000 gets 75 percent, so a value of 80 becomes 60. A selection of no
            // length takes the second percentage.
            const int32_t t = spec.spanOffset + record.time;
            const int32_t pct = spec.spanDuration == 0
                                    ? spec.second
                                    : spec.first + RoundDiv(double(spec.second - spec.first) * t, spec.spanDuration);
            // A wheel value is scaled as its distance from the centre, so a wheel at rest stays at
            // rest whatever the percentage.
            if (wheel)
                v -= kMidiWheelCentre;
            v = RoundDiv(double(v) * pct, 100);
            if (wheel)
                v += kMidiWheelCentre;
            break;
        }
        case MidiEditOp::Add:
            v += spec.first;
            break;
        case MidiEditOp::Scale:
            if (wheel)
                v -= kMidiWheelCentre;
            // The percentage is in hundredths of a percent: 5000 turns 100 into 50.
            v = RoundDiv(double(v) * spec.percentage, 10000);
            if (wheel)
                v += kMidiWheelCentre;
            break;
        case MidiEditOp::Limit:
            // The upper bound is raised to the lower one when it is smaller, since std::clamp
            // needs them in order. With 90 and 40 each value becomes 90.
            v = std::clamp<int32_t>(v, spec.first, std::max(spec.first, spec.second));
            break;
        default:
            continue;
        }
        // Sums and products can leave the range of the kind, so the result is held in it before it
        // is stored.
        SetMidiEventEditValue(record, std::clamp(v, 0, RampValueRange(spec)));
        SaveMidiExpression(record, staff, measure, incident);
    }
}

// ---- Tempo ----

void DeleteSelectedTempoRecords(const EREGION& region, const MidiEditSpec& /*spec*/, int16_t measure,
                                const SpanRange* spans, int32_t spanCount, bool regionMode, const TIMESIG& timeSig)
{
    for (int16_t incident = int16_t(TempoDef::Count(measure) - 1); incident >= 0; --incident) {
        TempoDef record;
        if (!LoadTempoRecord(&record, measure, incident))
            return;
        // Tempo records have no selector to match, so being selected is enough for deletion.
        if (PointSelected(region, regionMode, measure, record.eldur, spans, spanCount, timeSig))
            DeleteTempoRecord(measure, incident);
    }
}

bool CreateTempoRecordAtStart(const EREGION& region, MidiEditSpec& spec, int16_t measure, const TIMESIG& timeSig)
{
    TempoDef record;
    record.eldur = region.GetStartVDU();
    spec.FillTempoRecord(timeSig, record);
    spec.lastPoint = spec.spanOffset;
    return InsertTempoRecord(record, measure) >= 0;
}

bool CreateTempoRecordAtSpanStart(MidiEditSpec& spec, int16_t measure, const SpanRange* spans, int32_t spanCount,
                                  bool stopAfterFirst, const TIMESIG& timeSig)
{
    bool made = false;
    ForEachSpanStart(measure, spans, spanCount, stopAfterFirst, [&](int32_t position) {
        TempoDef record;
        record.eldur = position;
        spec.FillTempoRecord(timeSig, record);
        if (InsertTempoRecord(record, measure) >= 0)
            made = true;
        // Converts the place in the measure to ramp time, so the walk that follows keeps its
        // distance from this record.
        spec.lastPoint = position + spec.spanOffset;
    });
    return made;
}

void EditTempoRecordsOfMeasure(const EREGION& region, MidiEditSpec& spec, bool regionMode, int16_t measure,
                               int32_t startOffset, const SpanRange* spans, int32_t spanCount,
                               const TIMESIG& timeSig, BUSYPROGRESS* progress)
{
    if (spec.op == MidiEditOp::Set) {
        DeleteSelectedTempoRecords(region, spec, measure, spans, spanCount, regionMode, timeSig);
        if (regionMode)
            CreateTempoRecordAtStart(region, spec, measure, timeSig);
        else
            CreateTempoRecordAtSpanStart(spec, measure, spans, spanCount, false, timeSig);
        return;
    }
    if (spec.op == MidiEditOp::Ramp && spec.mode == 0) {
        DeleteSelectedTempoRecords(region, spec, measure, spans, spanCount, regionMode, timeSig);
        // As with the continuous events, the start record is made once and the value is then set
        // for NextRampPoint to build on.
        if (spec.tempoCurrent == -1) {
            if (regionMode)
                CreateTempoRecordAtStart(region, spec, measure, timeSig);
            else
                CreateTempoRecordAtSpanStart(spec, measure, spans, spanCount, true, timeSig);
            spec.tempoCurrent = spec.tempoFirst;
        }
        WalkRampPoints(region, spec, regionMode, measure, startOffset, spans, spanCount, timeSig, progress,
                       [&](int32_t time) {
                           TempoDef record;
                           record.eldur = time;
                           // Takes the ramp's running tempo; FillTempoRecord would write the start
                           // tempo at each point.
                           record.ratio = timeSig.BeatRateToTempo(spec.tempoCurrent);
                           record.tickRate =
                               int16_t(std::min<uint32_t>(StvMidiBinding::StvResoMIDI(), INT16_MAX));
                           InsertTempoRecord(record, measure);
                       });
        return;
    }
    TempoEdit edit;
    switch (spec.op) {
    case MidiEditOp::Ramp:
        edit = TempoEdit::Ramp;
        break;
    case MidiEditOp::Add:
        edit = TempoEdit::Add;
        break;
    case MidiEditOp::Scale:
        edit = TempoEdit::Scale;
        break;
    case MidiEditOp::Limit:
        edit = TempoEdit::Limit;
        break;
    default:
        // Set has been dealt with above, so an operation without a counterpart here changes
        // nothing.
        return;
    }
    TempoEditValues values;
    values.first = spec.tempoFirst;
    values.second = spec.tempoSecond;
    values.percentage = spec.percentage;
    const int16_t count = TempoDef::Count(measure);
    for (int16_t incident = 0; incident < count; ++incident) {
        TempoDef record;
        if (!LoadTempoRecord(&record, measure, incident))
            return;
        if (!PointSelected(region, regionMode, measure, record.eldur, spans, spanCount, timeSig))
            continue;
        // The offset and the whole duration let a ramp run on across measures. A record is stored
        // only when the edit reports true.
        if (EditTempoRecord(record, timeSig, edit, values, spec.spanOffset, spec.spanDuration))
            SaveTempoRecord(record, measure, incident);
    }
}

// ---- The measure driver ----

void ApplyMidiEdit(const EREGION& measureRegion, MidiEditSpec& spec, bool regionMode, int32_t selectionIndex,
                   int32_t startOffset, const SpanRange* spans, int32_t spanCount, BUSYPROGRESS* progress)
{
    const int16_t measure = measureRegion.GetStartMeas();
    const int32_t startBound = measureRegion.GetStartVDU();
    const int32_t endBound = measureRegion.GetEndVDU();
    // Restored before each staff after the first in the continuous family. The state left by the
    // last staff is the one the next measure carries on from.
    const MidiEditSpec atMeasureStart = spec;
    bool firstStaff = true;
    ForEachRegionStaff(measureRegion, true, spec, [&](int16_t staff, const TIMESIG& timeSig) {
        switch (spec.family) {
        case kMidiFamilyTempo:
            EditTempoRecordsOfMeasure(measureRegion, spec, regionMode, measure, startOffset, spans, spanCount,
                                      timeSig, progress);
            break;
        case kMidiFamilyContinuous: {
            // Every staff of the measure runs the ramp from the state the
            // measure started with, so a lower staff gets the same points.
            if (!firstStaff)
                spec = atMeasureStart;
            EditMidiExpressions(measureRegion, spec, regionMode, staff, measure, startOffset, spans, spanCount,
                                timeSig, progress);
            firstStaff = false;
            break;
        }
        case kMidiFamilyNotes:
            for (int16_t layer = 0; layer < 4; ++layer) {
                // When only the active layer is shown, the notes of the other layers stay
                // untouched.
                if (GetShowActiveLayerOnly() && layer != GetCurrentLayer())
                    continue;
                EditLayerPerformanceData(spec, regionMode, staff, measure, startBound, endBound, layer,
                                         selectionIndex, timeSig);
            }
            break;
        default:
            break;
        }
    });
}

void ClearMidiData(const EREGION& measureRegion, const MidiEditSpec& spec, const SpanRange* spans,
                   int32_t spanCount, bool regionMode)
{
    const int16_t measure = measureRegion.GetStartMeas();
    // Tempo may come round once per slot here, since a second deletion finds the selected records
    // already gone.
    ForEachRegionStaff(measureRegion, false, spec, [&](int16_t staff, const TIMESIG& timeSig) {
        if (spec.family == kMidiFamilyTempo)
            DeleteSelectedTempoRecords(measureRegion, spec, measure, spans, spanCount, regionMode, timeSig);
        else if (spec.family == kMidiFamilyContinuous)
            DeleteSelectedMidiExpressions(measureRegion, spec, staff, measure, spans, spanCount, regionMode,
                                          timeSig);
    });
}

void ApplyMidiEditToRegion(const EREGION& region, MidiEditSpec& spec, BUSYPROGRESS* progress)
{
    // The ramp is spread over the duration of the whole region, not over a single measure.
    spec.StartCommand(region.CalcDuration());
    for (int16_t measure = region.GetStartMeas(); measure <= region.GetEndMeas() && measure > 0; ++measure) {
        EREGION part;
        if (!part.ClipToMeasure(region, measure))
            break;
        ApplyMidiEdit(part, spec, true, -1, 0, nullptr, 0, progress);
        // Advanced after the edit, so it holds the length of the measures already done. With parts
        // of 4096 the first runs from 0 and the second from 4096.
        spec.spanOffset += part.CalcDuration();
        // A break by the user stops before the next measure; measures already edited keep their
        // changes.
        if (UserBroke(progress))
            break;
        // Leaves before the counter can step beyond the last measure number.
        if (measure == kLastMeasure)
            break;
    }
}
