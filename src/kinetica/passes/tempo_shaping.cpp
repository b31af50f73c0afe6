/*
 * Shapes the tempo around accelerando and ritardando marks, fermatas, breaths, caesuras, final
 * bars and cadences by writing tempo points into the shared interpretation model. The entry
 * methods work out where a change starts and ends and how far the tempo goes, hand that to
 * BuildTempoRamp as a request and usually restore the tempo afterwards. Order matters:
 * FermataTempo rewrites the end of a mark that runs into it, which has effect only if
 * InterpretTempoChangeMarks comes later, and the cadence pass leaves out measures already flagged
 * by a ramp. ShortenForBreath moves note ends instead, with the same breath lengths HoldTempo
 * uses.
 */
#include "kinetica/passes/tempo_shaping.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/preference_sets.h"

namespace kinetica {

namespace {

constexpr int32_t kRampStepLength = 900;
constexpr int32_t kRampMinimumSteps = 7;
constexpr int32_t kMeasureEndMargin = 10;
constexpr int32_t kRampEndLead = 64;
constexpr int32_t kFermataLead = 256;
constexpr int16_t kRampMarkFlags = 0x110;
constexpr uint16_t kRestoreEventFlags = 0x30;
constexpr uint16_t kTempoEndsChange = 0x1 | 0x8 | 0x20;
constexpr int32_t kCadenceMaximumStaves = 3;

// Copies the two bytes in the machine's own byte order, since a word in a byte block need not be
// aligned for a direct read. The offset must leave room for both bytes.
int16_t StyleWord(int32_t offset)
{
    int16_t word = 0;
    std::memcpy(&word, State().style.bytes + offset, sizeof word);
    return word;
}

// The tempo a breath or caesura holds against: never 0, also for the
// slowest tempo counts.
int32_t BreathTempo(int32_t tempo, int16_t rubato)
{
    // Rubato 100 gives 1250, so tempo 120 becomes 96. From rubato -525 downwards the divisor is no
    // longer positive and the tempo is taken as it is.
    const int32_t divisor = rubato * 2 + 1050;
    const int32_t l = divisor > 0 ? tempo * 1000 / divisor : tempo;
    return std::max(l, 1);
}

int32_t HoldTempo(const TempoRampRequest& r, const TempoShapingSettings& s, int32_t t, uint16_t& pointFlags)
{
    const int32_t c = r.holdLength;
    int32_t h = t;
    // Works in tenths of a second, with 512 VDU to a tempo count. A hold of 1024 VDU at 120 lasts
    // 10; a fixed hold adds 9, and the tempo that stretches 1024 VDU over 19 is 63. Keeping `x` at
    // 1 or more protects the second division.
    if (r.flags & (kRampFermataHold | kRampFixedHold)) {
        const int32_t extra = (r.flags & kRampFermataHold) ? s.fermataMinDuration / 10 : 9;
        const int32_t x = std::max(int32_t(int64_t(c) * 600 / (int64_t(r.startTempo) * 512)) + extra, 1);
        h = int32_t(int64_t(c) * 600 / (int64_t(x) * 512));
    } else if (r.flags & (kRampBreathHold | kRampCaesuraHold)) {
        // Finds the tempo at which the note and the silence after it fit the slowed duration. The
        // rest terms are 2, 4 and 9 tenths of a second times 512 / 600, the `1 / x` of
        // ShortenForBreath; change both together or the gap and the tempo no longer match.
        const int32_t u = Model().GetNote(r.note, false).duration;
        const int32_t l = BreathTempo(r.startTempo, s.rubato);
        const double rest = (r.flags & kRampBreathHold) ? (u > 1536 ? 2048 : 1024) / 600.0 : 7.68;
        h = int32_t(u / (double(u / l) + rest));
        if (r.flags & kRampBreathHold)
            pointFlags = 0;
    }
    // A hold may only slow the ramp's tempo, never raise it.
    return h < t ? h : t;
}

bool KindOneEventInside(const InterpretationModel& model, const TempoRampRequest& r)
{
    // The first tempo change after the ramp's start decides alone, which relies on the events
    // being in score order.
    for (int32_t i = 0; i < model.tempos.count; ++i) {
        const TempoEvent& e = model.tempos.items[size_t(i)];
        if (e.kind != kTempoChange || !PointBefore(r.startMeasure, r.startPosition, e.measure, e.position))
            continue;
        return PointBefore(e.measure, e.position, r.endMeasure, r.endPosition);
    }
    return false;
}

struct Point {
    int16_t measure = 0;
    int32_t position = 0;
};

// The point `lead` VDU before (measure, position), in the measure before
// when the position is too small.
Point PointBeforeBy(int16_t measure, int32_t position, int32_t lead)
{
    // With a lead of 64, position 100 becomes 36 in the same measure, while position 20 becomes
    // 4032 in a previous measure of 4096. A previous measure shorter than the lead gives its
    // start.
    if (position >= lead)
        return {measure, position - lead};
    const int16_t previous = int16_t(measure - 1);
    return {previous, std::max(Model().MeasureLength(previous) - lead, 0)};
}

int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

// `e` is where the change is over and `rampEnd` where its last point goes. `changeFollows`
// suppresses the restoring event, and `aTempoFollows` lets an accelerando aim at the tempo found
// at `e`; a tempo event sets both.
struct ChangeEnd {
    Point e;
    Point rampEnd;
    bool found = false;
    bool changeFollows = false;
    bool aTempoFollows = false;
};

ChangeEnd FindChangeEnd(InterpretationModel& model, int32_t i)
{
    MarkEvent& m = model.marks.items[size_t(i)];
    ChangeEnd end;
    if (m.endMeasure > 0) {
        // A fermata after the mark has already settled where it ends.
        end.found = true;
        end.e = {m.endMeasure, m.endPosition};
        end.rampEnd = end.e;
        return end;
    }
    int32_t hit = -1;
    for (int32_t j = 1; j < model.marks.count; ++j) {
        const MarkEvent& other = model.marks.items[size_t(j)];
        if (j == i || other.staffSlot != m.staffSlot || PointBefore(other.measure, other.position, m.measure, m.position))
            continue;
        if (other.kind != kMarkATempo && other.kind != kMarkAccelerando && other.kind != kMarkRitardando)
            continue;
        // An accelerando that meets a molto ritardando becomes molto itself and looks further for
        // its end. The change is made in the model's own mark, not in a copy.
        if (m.kind == kMarkAccelerando && other.kind == kMarkRitardando && (other.flags & kMarkMolto)) {
            m.flags = uint16_t((m.flags | kMarkMolto) & ~kMarkPoco);
            continue;
        }
        hit = j;
        break;
    }
    if (hit >= 0) {
        const MarkEvent& other = model.marks.items[size_t(hit)];
        end.found = true;
        end.e = {other.measure, other.position};
        end.aTempoFollows = other.kind == kMarkATempo;
        end.changeFollows = !end.aTempoFollows;
    }
    // A tempo event can end the change sooner than the mark found, but only from an earlier
    // measure. A mark in this measure or the next therefore needs no search, and the first event
    // that qualifies settles it.
    if (hit < 0 || model.marks.items[size_t(hit)].measure > m.measure + 1) {
        for (int32_t t = 0; t < model.tempos.count; ++t) {
            const TempoEvent& e = model.tempos.items[size_t(t)];
            if (PointBefore(e.measure, e.position, m.measure, m.position) || !(e.flags & kTempoEndsChange))
                continue;
            if (hit < 0 || e.measure < model.marks.items[size_t(hit)].measure) {
                end.found = true;
                end.e = {e.measure, e.position};
                end.changeFollows = end.aTempoFollows = true;
            }
            break;
        }
    }
    if (end.found) {
        end.rampEnd = PointBeforeBy(end.e.measure, end.e.position, kRampEndLead);
        return end;
    }
    const int16_t last = model.LastMeasure();
    // Without a natural end the change runs for three measures: a mark in measure 4 of 10 ends at
    // the start of 7. With five measures or fewer left it runs to the last one, or to the measure
    // before the first without notes.
    if (last - m.measure > 5) {
        end.e = {int16_t(m.measure + 3), 0};
        const int16_t rampMeasure = int16_t(m.measure + 2);
        end.rampEnd = {rampMeasure, model.MeasureLength(rampMeasure) - kRampEndLead};
    } else {
        int16_t stop = last;
        // Counted in 32 bits, so that a chunk ending at measure 32767 ends.
        for (int32_t k = int32_t(m.measure) + 1; k <= last; ++k) {
            if (MeasureHasNoNotes(int16_t(k))) {
                stop = int16_t(k - 1);
                break;
            }
        }
        end.e = {stop, model.MeasureLength(stop)};
        end.rampEnd = {stop, model.MeasureLength(stop) - kRampEndLead};
    }
    return end;
}

void RealiseTempoChange(InterpretationModel& model, int32_t i, const TempoShapingSettings& s)
{
    const ChangeEnd end = FindChangeEnd(model, i);
    // Copied only after FindChangeEnd, which may have changed the mark's flags; an earlier copy
    // would miss a molto taken over there.
    const MarkEvent m = model.marks.items[size_t(i)];
    const int32_t tEnd = TempoCountAt(end.e.measure, end.e.position, true);
    const int32_t t0 = TempoCountAt(m.measure, m.position, false);
    // Strength in tenths, with poco winning over molto. For a ritardando from 120 with no change
    // following, the length of a beat comes to 142 percent and the target to 84; molto makes it
    // 198 percent and 60, both before the random part.
    const int32_t k = (m.flags & kMarkPoco) ? 8 : ((m.flags & kMarkMolto) ? 14 : 10);
    int32_t target = 0;
    if (m.kind == kMarkRitardando) {
        int32_t p = 0;
        if (end.changeFollows && t0 >= tEnd && tEnd != 0)
            p = t0 * 100 / tEnd;
        else
            p = Clamp(((t0 - 90) * 7 / 17 + 130) * k / 10, k * 130 / 10, k * 200 / 10);
        // Percentages below 133 jump to 150 rather than to the limit: 132 becomes 150, 133 stays.
        if (p < 133)
            p = 150;
        if (!(s.optionBits & kPrefFixedTempo))
            p += int32_t(RandomOffset(-float(s.mood * p / 200)));
        target = p > 0 ? t0 * 100 / p : t0;
    } else if (end.aTempoFollows && t0 < tEnd) {
        target = tEnd;
    } else {
        // Slow tempi gain more: without poco or molto, 60 rises by 182 percent to 109 and 100 by
        // 166 percent to 166. The limits move with the strength, from 130 to 200 percent at
        // strength 10.
        const int32_t q = Clamp(((90 - t0) * 7 / 17 + 170) * k / 10, k * 130 / 10, k * 200 / 10);
        target = t0 * q / 100;
    }
    // Tells RealisedOnOtherSlot that this measure is done, so the same marking repeated on other
    // staves does not build a second ramp.
    model.Cell(model.CellIndex(m.staffSlot, m.measure)).cellFlags |= kCellTempoChangeRealised;
    TempoRampRequest r;
    r.startMeasure = m.measure;
    r.startPosition = m.position;
    r.startTempo = t0;
    r.endMeasure = end.rampEnd.measure;
    r.endPosition = end.rampEnd.position;
    r.endTempo = target;
    r.kindValue = m.value3;
    r.flags = kRampMarkFlags;
    BuildTempoRamp(r, s);
    // A following change sets its own tempo, and a mark that runs into a fermata leaves restoring
    // to the fermata. The inserted event carries one of the kTempoEndsChange bits, so it can also
    // end a change searched for later.
    if (!end.changeFollows && end.e.measure != 0 && !(m.flags & kMarkNoRestore)) {
        TempoEvent restore;
        restore.measure = end.e.measure;
        restore.position = end.e.position;
        restore.tempoCount = tEnd;
        restore.beatUnit = 512;
        restore.staffSlot = model.FirstSlot();
        restore.kind = kTempoChange;
        restore.flags = kRestoreEventFlags;
        InsertTempoEvent(model, restore);
    }
}

bool RealisedOnOtherSlot(const InterpretationModel& model, const MarkEvent& m)
{
    for (int16_t s = model.FirstSlot(); s >= 1 && s <= model.LastSlot(); ++s) {
        if (s == m.staffSlot)
            continue;
        const int32_t cell = model.CellIndex(s, m.measure);
        if (cell > 0 && (model.cells[size_t(cell)].cellFlags & kCellTempoChangeRealised))
            return true;
    }
    return false;
}

// The key of the bass entering a measure: the lowest first note of its
// layers; 0 when none sounds.
int16_t EnteringBass(int16_t measure)
{
    // Only the first note of each layer is compared, so a lower note later in the measure does not
    // count. Key 0 is skipped because 0 stands for no bass yet.
    const InterpretationModel& model = Model();
    int16_t bass = 0;
    for (int16_t s = model.FirstSlot(); s >= 1 && s <= model.LastSlot(); ++s) {
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            const int32_t first = LayerFirstNote(s, measure, layer);
            if (first <= 0 || !IsSounding(first))
                continue;
            const int16_t key = model.notes.items[size_t(first)].key;
            if (key != 0 && (bass == 0 || key < bass))
                bass = key;
        }
    }
    return bass;
}

// The key of the last sounding note of a measure outside ornaments; 0
// when none.
int16_t ClosingKey(int16_t measure)
{
    // Later staves and layers overwrite earlier ones, so the key comes from the last staff and
    // layer that has such a note, not from the note that sounds latest in time.
    const InterpretationModel& model = Model();
    int16_t key = 0;
    for (int16_t s = model.FirstSlot(); s >= 1 && s <= model.LastSlot(); ++s) {
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            const int32_t first = LayerFirstNote(s, measure, layer);
            const int32_t last = LayerLastNote(s, measure, layer);
            for (int32_t j = first; j > 0 && j <= last && j < model.notes.count; ++j) {
                const ModelNote& n = model.notes.items[size_t(j)];
                if ((n.entryFlags & kEntrySounding) && !(n.noteFlags & kNoteOrnamentPart))
                    key = n.key;
            }
        }
    }
    return key;
}

}  // namespace

TempoShapingSettings CurrentTempoShapingSettings()
{
    TempoShapingSettings s;
    s.rubato = StyleWord(8);
    s.mood = StyleWord(16);
    const PrefSettings& prefs = RunSet().settings;
    s.optionBits = prefs.optionBits;
    s.fermataMinDuration = prefs.fermataMinDuration;
    return s;
}

void BuildTempoRamp(const TempoRampRequest& r, const TempoShapingSettings& s)
{
    InterpretationModel& model = Model();
    const int32_t e = model.MeasureSpan(r.startMeasure, r.startPosition, r.endMeasure, r.endPosition);
    if (e < 0 || r.startTempo == 0)
        return;
    // A span of 4032 VDU would give 4 steps and is raised to 7 of 576 each; from 120 to 84 the
    // points are 120, 114, 109, 104, 99, 94, 89 and 84. An empty span gives one point.
    int32_t n = e / kRampStepLength;
    if (n < kRampMinimumSteps && e > 0)
        n = kRampMinimumSteps;
    const double g = n > 0 ? double(r.endTempo - r.startTempo) / n : 0;
    const int32_t step = n > 0 ? e / n : 0;
    int16_t measure = r.startMeasure;
    int32_t position = r.startPosition;
    // In these cases the ramp shrinks to one point at its end. That point carries the start tempo,
    // not the end tempo, and a hold may still lower it. FermataTempo asks for this with start
    // measure 0.
    if (r.startMeasure == 0 || ((r.flags & kRampIntoHold) && !(s.optionBits & kPrefRitardandoIntoFermata)) ||
        KindOneEventInside(model, r)) {
        n = 0;
        measure = r.endMeasure;
        position = r.endPosition;
    }
    const bool holds = r.flags & (kRampFermataHold | kRampFixedHold | kRampBreathHold | kRampCaesuraHold);
    for (int32_t j = 0; j <= n; ++j) {
        model.MarkMeasure(measure, kCellHasRampPoint);
        // The last step lands on the end point and the end tempo
        // themselves, not a rounding short of them.
        if (j == n) {
            measure = r.endMeasure;
            position = r.endPosition;
        }
        int32_t t = j == n && n > 0 ? r.endTempo : int32_t(r.startTempo + g * j);
        uint16_t pointFlags = kPointRamp;
        if (j == n && holds)
            t = HoldTempo(r, s, t, pointFlags);
        AddTempoPoint(model, measure, position, t, pointFlags, r.kindValue);
        position += step;
        const int32_t length = model.MeasureLength(measure);
        // A point within 10 VDU of the bar line moves to the next measure's start: position 4090
        // of 4096 becomes 0 there, not -6.
        if (position > length - kMeasureEndMargin) {
            position = std::max(position - length, 0);
            // Tested before the step: past measure 32767 a 16-bit measure
            // would wrap to a negative one and the ramp would go on there.
            if (measure >= model.LastMeasure())
                break;
            ++measure;
        }
    }
}

void InterpretTempoChangeMarks(const TempoShapingSettings& settings)
{
    InterpretationModel& model = Model();
    for (int32_t i = 1; i < model.marks.count; ++i) {
        const MarkEvent& m = model.marks.items[size_t(i)];
        if (m.kind != kMarkAccelerando && m.kind != kMarkRitardando)
            continue;
        if (RealisedOnOtherSlot(model, m))
            continue;
        RealiseTempoChange(model, i, settings);
    }
}

void FermataTempo(int16_t m, int32_t a, int16_t c, int32_t b, int32_t note, int16_t f, const TempoShapingSettings& s)
{
    InterpretationModel& model = Model();
    const int32_t d = model.MeasureLength(m);
    // Read before the ramp is built, so that the value written back at the end is the tempo from
    // before the hold.
    const int32_t restoreTempo = b < d ? TempoCountAt(m, b, false) : TempoCountAt(int16_t(m + 1), 0, false);
    TempoRampRequest r;
    // A hold late in its measure slows from that measure's start. An earlier one borrows the end
    // of the previous measure: with measures of 4096, a fermata at 1024 starts at 2049 there.
    // Measure 1 has none to borrow from.
    const bool late = f == kHoldFermata ? a >= d / 2 : a >= 2 * d / 3;
    if (m == 1 || late) {
        r.startMeasure = m;
        r.startPosition = 0;
    } else {
        const int32_t previous = model.MeasureLength(int16_t(m - 1));
        r.startMeasure = int16_t(m - 1);
        r.startPosition = f == kHoldFermata ? previous / 2 + 1 : 2 * previous / 3;
    }
    const int32_t ts = TempoCountAt(m, a, true);
    r.startTempo = ts;
    r.endMeasure = m;
    r.endPosition = a;
    r.holdLength = c;
    if (f == kHoldFermata) {
        // Rubato 100 takes 120 down to 40, rubato 0 to 96.
        r.endTempo = ts * 400 / (s.rubato * 7 + 500);
        r.flags = 0x2190;
    } else {
        r.endTempo = ts * 1000 / (s.rubato * 2 + 1050);
        r.flags = f == kHoldBreath ? 0x4190 : 0x1D0;
        r.note = note;
    }
    if (f == kHoldFermata) {
        // A tempo-change mark just before the fermata runs into it.
        int32_t found = -1;
        // Keeps the last accelerando or ritardando before the fermata, on any staff, unless an a
        // tempo comes in between. A mark that already has an end qualifies only if that end lies
        // within half a measure of the fermata.
        for (int32_t i = 1; i < model.marks.count; ++i) {
            const MarkEvent& mark = model.marks.items[size_t(i)];
            if (mark.kind == kMarkATempo && PointBefore(mark.measure, mark.position, m, a)) {
                found = -1;
                continue;
            }
            if (mark.kind != kMarkAccelerando && mark.kind != kMarkRitardando)
                continue;
            if (!PointBefore(mark.measure, mark.position, m, a))
                break;
            const bool endClose = mark.endMeasure == 0 ||
                                  model.MeasureSpan(mark.endMeasure, mark.endPosition, m, a) <=
                                      model.MeasureLength(mark.endMeasure) / 2;
            if (endClose)
                found = i;
        }
        if (found >= 0 && model.marks.items[size_t(found)].measure > m - 10) {
            MarkEvent& mark = model.marks.items[size_t(found)];
            // The mark's own ramp now does the slowing, ending 256 VDU before the fermata, so the
            // fermata keeps only its hold point. Two ramps would otherwise overlap.
            r.startMeasure = 0;
            const Point end = PointBeforeBy(m, a, kFermataLead);
            mark.endMeasure = end.measure;
            mark.endPosition = end.position;
            mark.flags |= kMarkNoRestore;
        }
    }
    BuildTempoRamp(r, s);
    if (b < d)
        AddTempoPoint(model, m, b, restoreTempo, kPointRestore, 0);
    else if (m < INT16_MAX)  // measure 32767 has no measure after it
        AddTempoPoint(model, int16_t(m + 1), 0, restoreTempo, kPointRestore, 0);
}

void ShortenForBreath(int32_t note, int16_t kind, const TempoShapingSettings& s)
{
    InterpretationModel& model = Model();
    if (note <= 0 || note >= model.notes.count)
        return;
    ModelNote& n = model.notes.items[size_t(note)];
    if (kind == kHoldFinalBar) {
        int16_t measure = n.measure;
        // Looks for the last tempo change before a point 256 VDU short of the note's end, carrying
        // the position over bar lines for notes that last beyond their measure.
        int32_t position = n.position + n.duration - kFermataLead;
        while (measure < model.LastMeasure() && model.MeasureLength(measure) > 0 &&
               position > model.MeasureLength(measure)) {
            position -= model.MeasureLength(measure);
            ++measure;
        }
        int32_t tempo = -1;
        for (int32_t i = TempoIndexAt(n.measure, n.position, false); i < model.tempos.count; ++i) {
            const TempoEvent& e = model.tempos.items[size_t(i)];
            if (!PointBefore(e.measure, e.position, measure, position))
                break;
            if (e.kind == kTempoChange)
                tempo = TempoCountAt(e.measure, e.position, false);
        }
        // Takes off half a second at the tempo found: at 120 that is 512 VDU. With no tempo change
        // found the note keeps its end.
        if (tempo >= 0)
            n.endOffset = int16_t(n.endOffset - 2560 * tempo / 600);
        return;
    }
    if (kind != kHoldBreath && kind != kHoldCaesura)
        return;
    const int32_t u = n.duration;
    // Tenths of a second of silence: 9 for a caesura, 2 for a breath after a note of up to 1536
    // VDU, 4 after a longer one.
    const int32_t b = kind == kHoldCaesura ? 9 : (u <= 1536 ? 2 : 4);
    const double x = 600.0 / (b * 512);
    const int32_t pct = n.durationPercent != 0 ? n.durationPercent : 100;
    const int32_t l = BreathTempo(TempoOfNote(note), s.rubato);
    // For 1024 VDU at 120 with rubato 100, `y` is 87 and the note ends 148 VDU early. A duration
    // percentage below 100 is given back first: at 80 percent 205 is added, so the offset grows by
    // 56.
    const double y = std::trunc(u / (double(u / l) + 1 / x));
    n.endOffset = int16_t(n.endOffset + int32_t((u - u * pct / 100) - y / x));
}

int32_t FinalBarRitardando(int16_t m, int16_t level, int32_t b, int16_t c, int16_t v, const TempoShapingSettings& s)
{
    InterpretationModel& model = Model();
    const int32_t d = model.MeasureLength(m);
    const int32_t t = TempoCountAt(m, 0, false);
    const bool hasNext = m < model.LastMeasure();
    const int32_t tNext = hasNext ? TempoCountAt(int16_t(m + 1), 0, false) : 0;
    TempoRampRequest r;
    r.flags = kRampMarkFlags;
    // The final note is held unless the ramp ends inside the first half of the measure, past its
    // start, and the length `c` is under half a measure.
    if (!(b < d / 2 && b != 0 && c < d / 2)) {
        r.holdLength = c;
        r.flags = 0x1110;
    }
    r.startMeasure = b < d / 2 ? int16_t(m - 1) : m;
    r.startPosition = 0;
    r.startTempo = t;
    // The limits keep the level's share of the rubato between 99 and 24 percent. From 120 with
    // rubato 100, level 36 slows to 40 and level 101 to 71.
    const int32_t dl = Clamp(level, 36, 101);
    r.endTempo = t * 400 / ((140 - 15 * dl / 13) * s.rubato / 100 * 7 + 500);
    r.endMeasure = m;
    r.endPosition = b;
    r.kindValue = v;
    BuildTempoRamp(r, s);
    if (hasNext)
        AddTempoPoint(model, int16_t(m + 1), 0, tNext, kPointRestore, 0);
    return r.endTempo;
}

void InterpretHarmonicCadences(const TempoShapingSettings& settings)
{
    InterpretationModel& model = Model();
    if (model.LastSlot() - model.FirstSlot() + 1 > kCadenceMaximumStaves)
        return;
    int16_t last = 0;
    // Runs backwards so that `last` holds the later cadence when its neighbour is tested: type 3
    // means the next measure has a cadence too. The upper limit leaves the last two measures out.
    for (int16_t i = int16_t(model.LastMeasure() - 2); i >= model.FirstMeasure() + 1; --i) {
        const int32_t before = model.CellIndex(model.FirstSlot(), int16_t(i - 1));
        if (before > 0 && (model.cells[size_t(before)].cellFlags & kCellHasRampPoint))
            continue;
        const int16_t b = EnteringBass(i);
        if (b == 0)
            continue;
        const int16_t c = ClosingKey(int16_t(i - 1));
        if (c == 0)
            continue;
        // A bass rising 5 or falling 7 or 19 semitones counts as a full cadence: 43 to 48, 36 or
        // 24. Rising 7 or falling 5 is the weaker type 2.
        if (b == c + 5 || c == b + 7 || c == b + 19) {
            CadenceRitardando(i, last == i + 1 ? 3 : 1, settings);
            last = i;
        } else if (b == c + 7 || c == b + 5) {
            CadenceRitardando(i, 2, settings);
            last = i;
        }
    }
}

void CadenceRitardando(int16_t i, int16_t type, const TempoShapingSettings& s)
{
    InterpretationModel& model = Model();
    const int16_t previous = int16_t(i - 1);
    const int32_t d = model.MeasureLength(previous);
    const int32_t tPrev = TempoCountAt(previous, 0, false);
    const int32_t tI = TempoCountAt(i, 0, false);
    TempoRampRequest r;
    r.startMeasure = previous;
    r.startPosition = d / 2;
    r.startTempo = tPrev;
    r.endMeasure = previous;
    r.endPosition = d - 256;
    // Type 1 slows most: with rubato 100, 120 goes to 70, against 90 for types 2 and 3. The ramp
    // covers the second half of the previous measure up to 256 VDU before its end.
    r.endTempo = type == 1 ? tPrev * 1000 / (s.rubato * 7 + 1000) : tPrev * 300 / (s.rubato + 300);
    r.flags = kRampMarkFlags;
    BuildTempoRamp(r, s);
    // Type 1 also keeps the slow tempo for the first 256 VDU of the new measure; the others return
    // on the bar line.
    AddTempoPoint(model, i, type == 1 ? 256 : 0, tI, kPointRestore, 0);
}

// Settings are read anew on each call, so the pass follows the style and preferences in force when
// it runs.
bool TempoChangeMarksPass()
{
    InterpretTempoChangeMarks(CurrentTempoShapingSettings());
    return true;
}

bool HarmonicCadencesPass()
{
    InterpretHarmonicCadences(CurrentTempoShapingSettings());
    return true;
}

void InstallTempoShapingPasses()
{
    SetPassHook(Pass::InterpretTempoChangeMarks, TempoChangeMarksPass);
    SetPassHook(Pass::InterpretHarmonicCadences, HarmonicCadencesPass);
}

}  // namespace kinetica
