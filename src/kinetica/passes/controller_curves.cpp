/*
 * Turns glides, shakes, dynamic spans and vibrato into controller events, and shifts the
 * velocities of notes under a span. Most shapes take one path: RampRequest packs start and end
 * into one event, and BuildControllerRamp samples the curve between them and inserts the results
 * as a batch; ShakeCurve instead inserts its events one by one. The glide and the shake also
 * change the notes, moving their starts or ends and setting flags that mark them as taken.
 * Everything works on the shared Model(). Positions count from the start of a measure, so a moved
 * point has to be carried over measure ends.
 */
#include "kinetica/passes/controller_curves.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "kinetica/model/curves.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/passes/dynamics.h"
#include "kinetica/passes/note_shaping.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

constexpr int32_t kEventsPerSecond = 20;
constexpr int32_t kLeastEvents = 8;
constexpr int16_t kPrefDelayGlides = 0x1000;
constexpr int32_t kSoloStringSemitone = 6000;
constexpr int32_t kSoloStringWholeTone = 8091;
constexpr int32_t kGlideLead = 256;
constexpr int32_t kTiedGlideFrom = 512;
constexpr int32_t kShortenBefore = 192;
constexpr int32_t kRegionStartLeast = 10;
constexpr int32_t kSpanCircular = 0x40000;
constexpr int32_t kSpanHeldStart = 0x800000 | 0x4000000;
constexpr int32_t kAutomaticLinearFrom = 39;
constexpr int32_t kAutomaticCubicAbove = 4095;
constexpr int32_t kSpanDynamicLevel = 0x1;

enum class Curve { Linear, Quadratic, Cubic, Circular };

Curve CurveOf(uint16_t flags)
{
    // The flags are tested in this order, so quadratic wins when several are set.
    if (flags & kRampQuadratic)
        return Curve::Quadratic;
    if (flags & kRampCubic)
        return Curve::Cubic;
    if (flags & kRampCircular)
        return Curve::Circular;
    return Curve::Linear;
}

// `reach` is where the curve arrives at v1; it equals `length` except for the circular curve,
// which gets there earlier. Holding x at `reach` keeps the value at v1 afterwards, and keeps the
// root below from taking a negative number.
double CurveAt(Curve curve, double v0, double v1, double x, double length, double reach)
{
    x = std::min(x, reach);
    const double t = x / length;
    switch (curve) {
    case Curve::Quadratic:
        return v0 + (v1 - v0) * t * t;
    case Curve::Cubic:
        // Flat at both ends and steepest in the middle: t = 0.5 gives 3/4 - 2/8, exactly half of
        // the change.
        return v0 + 3 * (v1 - v0) * t * t - 2 * (v1 - v0) * t * t * t;
    case Curve::Circular:
        // A quarter circle, steep at the start and level on arrival: at x = reach the root equals
        // reach and the result is v1.
        return v0 + (v1 - v0) * std::sqrt((2 * reach - x) * x) / reach;
    case Curve::Linear:
        break;
    }
    return v0 + (v1 - v0) * t;
}

// Callers divide by the tempo, so a missing or non-positive one is replaced by the default.
int32_t TempoOr120(int16_t measure, int32_t position)
{
    const int32_t t = TempoCountAt(measure, position, false);
    return t > 0 ? t : kDefaultEighthsPerMinute;
}

// Moves a point by `delta` VDU, carrying over measure ends of the region's
// first staff.
void MovePoint(int16_t& measure, int32_t& position, int32_t delta)
{
    const InterpretationModel& model = Model();
    position += delta;
    // Going back stops at the region's first measure, where the position can stay negative.
    while (position < 0 && measure > model.FirstMeasure()) {
        --measure;
        position += model.MeasureLength(measure);
    }
    // Measure 32767 is the last a score can have: a point past its end
    // stays in it rather than wrapping to a negative measure.
    for (int32_t length = model.MeasureLength(measure); length > 0 && position >= length && measure < INT16_MAX;
         length = model.MeasureLength(measure)) {
        position -= length;
        ++measure;
    }
}

ModelNote& NoteRef(int32_t i)
{
    return Model().notes.items[size_t(i)];
}

// chordIndex counts from 0: for i = 10 with index 1 in a chord of 3, the notes are 9, 10 and 11,
// and the result is 11.
int32_t LastOfChord(int32_t i)
{
    const ModelNote& note = NoteRef(i);
    return i + note.chordSize - note.chordIndex - 1;
}

void MarkChord(int32_t i, uint32_t bits)
{
    const int32_t head = EntryHead(i);
    for (int32_t j = head; j < head + NoteRef(head).chordSize && j < Model().notes.count; ++j)
        NoteRef(j).noteFlags |= bits;
}

// The level a span of the list sets: a dynamic mark's in its value, any
// other span's its target.
int32_t LevelOf(const SpanEvent& span)
{
    return (span.flags & kSpanDynamicLevel) ? span.code : span.target;
}

// A stretch of one level, from its start up to but not including its end: a note exactly on the
// end belongs to the next segment.
struct Segment {
    int16_t measure;
    int32_t position;
    int16_t endMeasure;
    int32_t endPosition;
    int32_t level;
};

// The dynamic segments of the analysed span from its opening span on.
std::vector<Segment> SegmentsOf(const SpanEvent& span, int32_t opening)
{
    const InterpretationModel& model = Model();
    std::vector<Segment> segments;
    // With no usable opening span on this staff the list is empty, and ForNotesBySegment then
    // changes nothing.
    if (opening < 0 || opening >= model.spans.count || model.spans.items[size_t(opening)].staffSlot != span.staffSlot)
        return segments;
    const SpanEvent& first = model.spans.items[size_t(opening)];
    Segment current{first.measure, first.position, 0, 0, LevelOf(first)};
    for (int32_t i = opening + 1;; ++i) {
        const bool more = i < model.spans.count && model.spans.items[size_t(i)].staffSlot == span.staffSlot;
        // No further span on this staff: the current level holds to the end of the last measure,
        // whatever its length.
        if (!more) {
            current.endMeasure = model.LastMeasure();
            current.endPosition = INT32_MAX;
            segments.push_back(current);
            break;
        }
        const SpanEvent& mark = model.spans.items[size_t(i)];
        // Spans that set no dynamic level of their own neither end a segment nor start one.
        if (!(mark.flags & kSpanDynamicLevel))
            continue;
        current.endMeasure = mark.measure;
        current.endPosition = mark.position;
        segments.push_back(current);
        // The first mark at or past the end of the analysed span only closes the last segment; its
        // own level is not needed.
        if (!PointBefore(mark.measure, mark.position, span.endMeasure, span.endPosition))
            break;
        current = Segment{mark.measure, mark.position, 0, 0, LevelOf(mark)};
    }
    return segments;
}

// Calls `change` (note, segment level) for every note of the span's staff
// under the span, by layer, with the level of its segment.
template <typename Change>
void ForNotesBySegment(const SpanEvent& span, const std::vector<Segment>& segments, Change change)
{
    InterpretationModel& model = Model();
    if (segments.empty())
        return;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        int32_t first = 0;
        // Counted in 32 bits, so that a span ending at measure 32767 ends.
        for (int32_t m = span.measure; m <= span.endMeasure && first == 0; ++m)
            first = LayerFirstNote(span.staffSlot, int16_t(m), layer);
        // The segment index starts again for each layer. Inside a layer it only moves forward,
        // which relies on the notes standing in time order.
        size_t k = 0;
        for (int32_t j = first; j > 0 && j < model.notes.count; ++j) {
            ModelNote& note = model.notes.items[size_t(j)];
            // The scan ends at the first note of another layer or staff, so the notes of one layer
            // must stand together in the list.
            if (note.layer != layer || note.staffSlot != span.staffSlot ||
                !PointBefore(note.measure, note.position, span.endMeasure, span.endPosition))
                break;
            if (PointBefore(note.measure, note.position, span.measure, span.position))
                continue;
            while (k < segments.size() &&
                   !PointBefore(note.measure, note.position, segments[k].endMeasure, segments[k].endPosition))
                ++k;
            if (k == segments.size())
                break;
            // The first segment may open later than the span; notes before it have no level and
            // stay as they are.
            if (PointBefore(note.measure, note.position, segments[k].measure, segments[k].position))
                continue;
            change(note, segments[k].level);
        }
    }
}

}  // namespace

ControllerEvent RampRequest(int16_t slot, int16_t kind, uint16_t flags, int16_t measure, int32_t position,
                            int16_t value, int16_t endMeasure, int32_t endPosition, int32_t endValue)
{
    ControllerEvent e;
    e.staffSlot = slot;
    e.kind = kind;
    e.flags = flags;
    e.measure = measure;
    e.position = position;
    e.value = value;
    // The end is packed as measure in bytes 0 to 1, position in 2 to 5 and value in 6 to 9. The
    // fields are not aligned, hence the copies by memcpy, and RampEnd has to read the same layout.
    std::memcpy(e.data, &endMeasure, sizeof endMeasure);
    std::memcpy(e.data + 2, &endPosition, sizeof endPosition);
    std::memcpy(e.data + 6, &endValue, sizeof endValue);
    return e;
}

void RampEnd(const ControllerEvent& request, int16_t& measure, int32_t& position, int32_t& value)
{
    std::memcpy(&measure, request.data, sizeof measure);
    std::memcpy(&position, request.data + 2, sizeof position);
    std::memcpy(&value, request.data + 6, sizeof value);
}

int32_t BuildControllerRamp(const ControllerEvent& request)
{
    InterpretationModel& model = Model();
    int16_t m1 = 0;
    int32_t p1 = 0;
    int32_t v1 = 0;
    RampEnd(request, m1, p1, v1);
    const int32_t v0 = request.value;
    // A level ramp gives no events at all, not even one for its start value. A caller that needs
    // the value set has to insert that event itself.
    if (v0 == v1)
        return 0;
    const CurveSettings curves = RunCurveSettings();
    int16_t measure = request.measure;
    // Both ends move by the beat timing offset of their own place, and the length is measured
    // between the moved points. Nothing is built when they meet or change order.
    int32_t position = request.position + BeatTimingOffset(request.measure, request.position, curves);
    const int32_t end = p1 + BeatTimingOffset(m1, p1, curves);
    const int32_t length = model.MeasureSpan(measure, position, m1, end);
    if (length <= 0)
        return 0;
    const int32_t tempo = (TempoOr120(request.measure, request.position) + TempoOr120(m1, p1)) / 2;
    int32_t rate = kEventsPerSecond;
    // Large bends get more events to avoid audible steps: a change of 6000 gives 80 a second, and
    // up to 1500 the usual 20 remain.
    if (request.kind == kControllerPitchBend)
        rate = std::max(kEventsPerSecond, std::abs(v1 - v0) * 40 / 3000);
    const bool fromZero = (request.flags & kRampFromZero) != 0;
    // 512 units make an eighth and the tempo counts eighths per minute, so 1024 units at tempo 120
    // last one second and give 20 events. The products are taken in 64 bits because long spans
    // would overflow 32.
    int32_t n = int32_t(int64_t(length) * rate * 60 / (int64_t(tempo) * 512));
    if (fromZero)
        ++n;
    n = std::max(n, kLeastEvents);
    const Curve curve = CurveOf(request.flags);
    // The circular curve arrives after two thirds of the ramp, and its events are spread over that
    // part only.
    const double reach = curve == Curve::Circular ? 2.0 * length / 3 : double(length);
    const int32_t b = fromZero ? 1 : 0;
    // The leading zero event takes one of the n events but is no step of the curve, so one fewer
    // interval is counted. The least count of events keeps the divisor above 0.
    const int32_t step = int32_t(std::floor(reach / (n - b) + 0.5));
    const int32_t start = position;
    // The ramp's events rise, each placed from where the one before went;
    // they enter the table together.
    static std::vector<ControllerEvent> events;
    // The buffer is static and still holds the events of the last ramp.
    events.clear();
    bool sent = false;
    int32_t previous = 0;
    int32_t carried = 0;  // the lengths of the measures passed
    for (int32_t k = 1; k <= n + 1; ++k) {
        // The rounded step falls short of the span's end by up to half a
        // VDU per step: the last step lands on the end value itself, so
        // that a bend comes back to the pitch.
        const double x = k == n + 1 ? reach : double(k - 1) * step;
        const int32_t value = k == 1 && fromZero ? 0 : int32_t(CurveAt(curve, v0, v1, x, length, reach));
        // Values are cut to whole numbers, so slow ramps repeat them; only a changed value becomes
        // an event.
        if (!sent || value != previous) {
            ControllerEvent e = request;
            e.measure = measure;
            e.position = position;
            e.value = int16_t(std::clamp(value, -32768, 32767));
            // The copied event has no more use for the ramp's end position; those bytes now take a
            // place computed from the start without the rounded step. Taking off the measures
            // passed makes it relative to the event's own measure.
            const int32_t place = int32_t(start + (k - 1) * reach / (n - 1)) - carried;
            std::memcpy(e.data + 2, &place, sizeof place);
            events.push_back(e);
            sent = true;
            previous = value;
        }
        position += step;
        for (int32_t length2 = model.MeasureLength(measure); length2 > 0 && position >= length2 && measure < INT16_MAX;
             length2 = model.MeasureLength(measure)) {
            position -= length2;
            carried += length2;
            ++measure;
        }
    }
    return InsertControllerEvents(model, events.data(), int32_t(events.size()), true);
}

int32_t PitchBendGlide(int32_t a, int32_t b, int32_t via, int32_t maximum)
{
    InterpretationModel& model = Model();
    if (a <= 0 || b <= 0 || a >= model.notes.count || b >= model.notes.count)
        return 0;
    const PrefSettings& prefs = RunSet().settings;
    // The last note of each chord stands for the chord: its key gives the interval and it carries
    // the glide.
    const int32_t ia = LastOfChord(a);
    const int32_t ib = LastOfChord(b);
    // These are copies, because the offsets of the notes are changed below while the old values
    // are still needed.
    const ModelNote noteA = NoteRef(ia);
    const ModelNote noteB = NoteRef(ib);
    const int32_t d = noteB.key - noteA.key;
    const int32_t m = maximum != 0 ? maximum : prefs.pitchBendRange;
    // Without a bend range no glide can be bent.
    if (m <= 0 || std::abs(d) > m)
        return 0;
    uint16_t flags = kRampCubic;
    if (prefs.glissandoCurve == 3)
        flags = kRampQuadratic;
    else if (prefs.glissandoCurve == 4)
        flags = 0;
    int16_t startMeasure = noteA.measure;
    int32_t startPosition = noteA.position;
    // The glide waits for part of note a, less long for small intervals: with a duration of 1024 a
    // half tone starts after 256, a whole tone after 341 and anything wider after 602.
    if (prefs.optionBits & kPrefDelayGlides) {
        const double divisor = std::abs(d) == 1 ? 4 : std::abs(d) == 2 ? 3 : 1.7;
        startPosition += int32_t(noteA.duration / divisor);
        MovePoint(startMeasure, startPosition, 0);
    }
    if (startMeasure == model.FirstMeasure())
        startPosition = std::max(startPosition, kRegionStartLeast);
    const int32_t u = Working().bendPerHalfTone;
    int32_t result = 0;
    // Through a third note, a keeps sounding over all three and is bent twice: from 0 to the
    // interval of `via`, then on to that of b. Its end is therefore moved out by the durations of
    // both later notes, less the lead.
    if (via != 0 && via != kGlideFixedBends && via > 0 && via < model.notes.count) {
        const ModelNote noteVia = NoteRef(via);
        NoteRef(ia).endOffset = int16_t(noteA.endOffset + noteVia.duration + noteB.duration - kGlideLead);
        const ControllerEvent first =
            RampRequest(noteA.staffSlot, kControllerPitchBend, flags, startMeasure, startPosition, 0,
                        noteVia.measure, noteVia.position, (noteVia.key - noteA.key) * u);
        BuildControllerRamp(first);
        const ControllerEvent second =
            RampRequest(noteA.staffSlot, kControllerPitchBend, flags, noteVia.measure, noteVia.position,
                        int16_t((noteVia.key - noteA.key) * u), noteB.measure, noteB.position, d * u);
        BuildControllerRamp(second);
        MarkChord(via, kNoteGlided);
    } else {
        int32_t h = 0;
        // The fixed bends depend only on the interval and its direction: one half tone down gives
        // -6000, a whole tone up 8091.
        if (via == kGlideFixedBends) {
            if (std::abs(d) == 1)
                h = d * kSoloStringSemitone;
            else if (std::abs(d) == 2)
                h = d / 2 * kSoloStringWholeTone;
        } else {
            // The full bend is divided by the range in whole numbers. As d never exceeds m, h
            // stays within the full bend.
            h = d * (kFullBend / m);
        }
        const int32_t w = model.MeasureSpan(noteA.measure, noteA.position, noteB.measure, noteB.position);
        // A note tied back is already sounding and cannot be replaced, so it is bent itself, from
        // 0 up or down to the pitch of b.
        if (noteA.noteFlags & kNoteTiedBack) {
            int16_t endMeasure = noteB.measure;
            int32_t endPosition = noteB.position;
            // A note long enough ends early by the lead, and its glide arrives at that same
            // earlier point.
            if (noteA.duration >= kTiedGlideFrom) {
                NoteRef(ia).endOffset = int16_t(noteA.endOffset - kGlideLead);
                MovePoint(endMeasure, endPosition, -kGlideLead);
            }
            BuildControllerRamp(RampRequest(noteA.staffSlot, kControllerPitchBend, uint16_t(flags | kRampFromZero),
                                            startMeasure, startPosition, 0, endMeasure, endPosition, h));
        } else {
            // Otherwise b plays the whole glide: it starts at the time of a, bent by -h to the
            // pitch of a, and the ramp returns it to 0 at its own place.
            BuildControllerRamp(RampRequest(noteA.staffSlot, kControllerPitchBend, flags, startMeasure,
                                            startPosition, int16_t(-h), noteB.measure, noteB.position, 0));
            // The ramp may start late when glides are delayed, so the bend is set at the start of
            // a as well; without it b would first sound at its own pitch. The position 0 is only a
            // filler until the next statement.
            ControllerEvent held = RampRequest(noteA.staffSlot, kControllerPitchBend, flags, noteA.measure, 0,
                                               int16_t(-h), 0, 0, 0);
            held.position = noteA.position + BeatTimingOffset(noteA.measure, noteA.position, RunCurveSettings());
            InsertControllerEvent(model, &held, 0);
            const int32_t headB = EntryHead(ib);
            const bool wholeChord = SameChordShape(a, b);
            // When the two chords match in shape every note of b's chord moves back by the
            // distance w; otherwise only its last note does.
            for (int32_t j = wholeChord ? headB : ib; j <= LastOfChord(ib); ++j)
                NoteRef(j).startOffset = int16_t(std::clamp(NoteRef(j).startOffset - w, -32768, 32767));
            // The entry before a is cut so that it ends ahead of the bend set at the start of a:
            // by 192 units, or by half its duration if it starts in the first 512 units of its
            // measure.
            const int32_t before = PreviousEntry(EntryHead(ia));
            if (before > 0 && IsSounding(before)) {
                for (int32_t j = before; j <= LastOfChord(before); ++j) {
                    ModelNote& note = NoteRef(j);
                    const int32_t cut = note.position < 512 ? note.duration / 2 : kShortenBefore;
                    note.endOffset = int16_t(note.endOffset - cut);
                }
            }
            // Both notes would now sound from the same time, so the caller is told to silence a.
            result = kGlideSilenceFirst;
        }
    }
    MarkChord(ia, kNoteGlided);
    return result;
}

int32_t ShakeCurve(int32_t n, int32_t kind)
{
    InterpretationModel& model = Model();
    if (n <= 0 || n >= model.notes.count || (kind != kShakeWobble && kind != kShakeBend))
        return 0;
    const ModelNote note = NoteRef(n);
    if (note.duration <= 0)
        return 0;
    const int32_t tempo = TempoOr120(note.measure, note.position);
    // About 40 points a second: a duration of 512 at tempo 120 lasts half a second and gives 20. A
    // very short note can give 0.
    const int32_t g = int32_t(int64_t(note.duration) * 2400 / (int64_t(tempo) * 512));
    ControllerEvent e;
    e.staffSlot = note.staffSlot;
    e.kind = kControllerPitchBend;
    int32_t place = 0;
    int32_t last = note.position;
    // Each event is placed from the note's start, so an offset may run over measure ends. `last`
    // remembers the offset for the closing event.
    auto send = [&](int32_t offset, int32_t value) {
        e.measure = note.measure;
        e.position = note.position;
        MovePoint(e.measure, e.position, offset);
        e.value = int16_t(std::clamp(value, -8192, 8191));
        place = InsertControllerEvent(model, &e, 0);
        last = offset;
    };
    if (kind == kShakeWobble) {
        for (int32_t i = 0; i < g; ++i) {
            const int32_t offset = i * (note.duration / g);
            // x runs from 0 towards 2048 whatever the note's length. The swing 60000 / x shrinks
            // as x grows, while k changes only every 128: at x = 128, k is 1 and the value is 204.
            const double x = double(offset) * 2048 / note.duration;
            double value = 0;
            if (x > 0) {
                const double k = std::trunc(x / 128);
                value = (1 - std::cos(k * k)) * (60000 / x) - std::sqrt(x);
            }
            send(offset, int32_t(value));
        }
        // One unit after the last point the bend goes back to 0, so that it does not carry on into
        // what follows.
        send(last + 1, 0);
        return place;
    }

    // The shake runs over the note and its continuations, which it takes
    // over from the ornament passes.
    const int32_t mood = RunCurveSettings().mood;
    int32_t length = 0;
    int32_t lastEntry = 0;
    for (int32_t j = EntryHead(n); j > 0 && j < model.notes.count && SameVoice(n, j); j = NextEntry(j)) {
        const uint32_t flags = NoteRef(j).noteFlags;
        // The first entry needs only the shake flag, later ones also the continuation flag. The
        // ornament flag set on the chords makes AutoVibrato pass over them.
        if (!(flags & kNoteShake) || (lastEntry != 0 && !(flags & kNoteTrillContinued)))
            break;
        MarkChord(j, kNoteOrnamentPart);
        length += NoteRef(j).duration;
        lastEntry = j;
    }
    if (lastEntry == 0)
        return 0;
    // A little of the end stays free: 64 units when the last entry is tied on, else a fifth of the
    // next entry's duration, so 102 for one of 512.
    if (EntryHasTieForward(lastEntry)) {
        length -= 64;
    } else {
        const int32_t after = NextEntry(lastEntry);
        if (after > 0 && after < model.notes.count && SameVoice(n, after))
            length += int32_t(-0.2 * NoteRef(after).duration);
    }
    if (length >= 1536)
        length -= std::min(768, int32_t(RandomOffset(50) * 1024 * mood / 2000));
    // The shake runs at 72 percent of the trill speed: 400 notes a minute become 288. At tempo 120
    // each of its notes then takes v = 213 units.
    const int32_t speed = Working().trillNotesPerMinute * 9 / 10 * 8 / 10;
    if (speed <= 0 || length <= 0 || g <= 0)
        return 0;
    int32_t v = tempo * 512 / speed;
    const int32_t jitter = -int32_t(RandomOffset(100) * 32 * mood / 2000);
    // A larger random change is dropped, not limited, leaving the speed as it was.
    if (std::abs(jitter) <= 64)
        v += jitter;
    if (v <= 0)
        return 0;
    int32_t w = length / v;
    // An even count makes the shake end on the written pitch. With length 1500 and v = 213, w is
    // 7, becomes 8, and v shrinks to 187.
    if (w % 2 != 0) {
        ++w;
        v = length / w;
    }
    // The division above can bring v to 0 for a tiny length, and v is a divisor below.
    if (v <= 0)
        return 0;
    const double d = 2.0 * v / 7;
    // The upper pitch lies three half tones up, varied at random by the mood.
    const double amplitude = 3.0 * Working().bendPerHalfTone * (1 - RandomOffset(50) * mood / 15000);
    const int32_t count = 8 * g;
    bool sent = false;
    int32_t previous = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t offset = int32_t(int64_t(i) * length / count);
        // One period is two notes, written pitch then upper pitch, and the last 2/7 of each is a
        // smooth move to the other: with v = 187 the pitch holds for about 134 units and moves for
        // 53.
        const double phase = offset % (2 * v);
        double value = 0;
        // A shake of more than six notes first stays on the written pitch for three of them.
        if (phase < v - d || (w > 6 && offset < 3 * v))
            value = 0;
        else if (phase < v)
            value = (std::sin(((phase + d - v) / d - 0.5) * std::numbers::pi) + 1) * amplitude / 2;
        else if (phase < 2 * v - d)
            value = amplitude;
        else
            value = (std::sin(((phase - (2 * v - d)) / d + 0.5) * std::numbers::pi) + 1) * amplitude / 2;
        const int32_t bend = int32_t(value);
        if (!sent || bend != previous)
            send(offset, bend);
        sent = true;
        previous = bend;
    }
    send(last + 1, 0);
    return place;
}

void SpanRamp(const SpanEvent& span, int16_t approach)
{
    const PrefSettings& prefs = RunSet().settings;
    const int32_t change = std::abs(span.target - span.startLevel);
    const int32_t length = Model().MeasureSpan(span.measure, span.position, span.endMeasure, span.endPosition);
    uint16_t flags = kRampCubic;
    switch (prefs.hairpinCurve) {
    case 1:
        // Setting 1 chooses by the span itself: cubic for a change under 39 or a length over 4095,
        // else a straight line. A circular span overrides both; the other settings ignore that
        // flag.
        flags = change < kAutomaticLinearFrom || length > kAutomaticCubicAbove ? kRampCubic : 0;
        if (span.flags & kSpanCircular)
            flags = kRampCircular;
        break;
    case 3:
        flags = kRampQuadratic;
        break;
    case 4:
        flags = 0;
        break;
    default:
        break;
    }
    int16_t kind = kControllerVolume;
    if (approach == kApproachModulation)
        kind = kControllerModulation;
    else if (approach == kApproachExpression || approach == kApproachExpressionOnly)
        kind = kControllerExpression;
    int16_t measure = span.measure;
    int32_t position = span.position;
    // Both flags have to be set, not just one. The start level gets its own event because the ramp
    // begins later: over a length of 3072 it starts 1024 units in.
    if ((span.flags & kSpanHeldStart) == kSpanHeldStart) {
        // The level is held for the first third before it moves.
        ControllerEvent held = RampRequest(span.staffSlot, kind, flags, measure, position, span.startLevel, 0, 0, 0);
        InsertControllerEvent(Model(), &held, 0);
        MovePoint(measure, position, length / 3);
    }
    BuildControllerRamp(RampRequest(span.staffSlot, kind, flags, measure, position, span.startLevel, span.endMeasure,
                                    span.endPosition, span.target));
}

void SpanRamp(const SpanEvent& span)
{
    SpanRamp(span, DynamicApproachAt(span.staffSlot, span.measure, span.position));
}

void AutoVibrato(const SpanEvent& span, int16_t approach)
{
    InterpretationModel& model = Model();
    if (!(RunSet().settings.optionBits & kPrefAutoVibrato) || approach != kApproachExpressionOnly ||
        !Model().SlotInstrument(span.staffSlot).UsesSoloStringLibrary())
        return;
    const int32_t tempo = (TempoOr120(span.endMeasure, span.endPosition) + TempoOr120(span.measure, span.position)) / 2;
    // From the first layer-1 note of the span's measures to the last.
    int32_t first = 0;
    for (int32_t m = span.measure; m <= span.endMeasure && first == 0; ++m)
        first = LayerFirstNote(span.staffSlot, int16_t(m), 0);
    int32_t last = 0;
    for (int16_t m = span.endMeasure; m >= span.measure && last == 0; --m)
        last = LayerLastNote(span.staffSlot, m, 0);
    // A long note or tied chain being gathered: where it starts and how long it sounds altogether.
    struct Chain {
        bool set = false;
        int16_t measure = 0;
        int32_t position = 0;
        int32_t length = 0;
    } chain;
    auto open = [&](const ModelNote& note) {
        chain.set = true;
        chain.measure = note.measure;
        chain.position = note.position;
        chain.length = note.duration;
    };
    for (int32_t i = first; i > 0 && i <= last && i < model.notes.count; ++i) {
        const ModelNote& note = model.notes.items[size_t(i)];
        if (note.chordIndex != 0 || note.staffSlot != span.staffSlot || note.layer != 0)
            continue;
        if (PointBefore(note.measure, note.position, span.measure, span.position))
            continue;
        if (!PointBefore(note.measure, note.position, span.endMeasure, span.endPosition))
            break;
        // A note that is silent or not written ends the chain without vibrato, while the notes
        // passed over below leave it standing.
        if (!IsSounding(i) || !(note.noteFlags & kNoteWritten)) {
            chain = Chain{};
            continue;
        }
        if ((note.noteFlags & kNoteOrnamentPart) || HasCode3841(i) || (note.articulationFlags & 0x100000))
            continue;
        const bool tiedBack = (note.noteFlags & kNoteTiedBack) != 0;
        const bool fermata = (note.noteFlags & kNoteNearestMark) != 0;
        // Tied on: the chain grows and is shaped only at its last note. Without a tie back a new
        // chain replaces whatever was open.
        if (note.noteFlags & kNoteTiedForward) {
            if (chain.set && tiedBack)
                chain.length += note.duration;
            else
                open(note);
            continue;
        }
        if (chain.set) {
            if (tiedBack)
                chain.length += note.duration;
        } else if ((note.duration >= 512 || fermata) && !tiedBack) {
            open(note);
        } else if (fermata) {
            open(note);
        }
        // Despite its name this counts hundredths of a second: 1024 units at tempo 120 give 100.
        // Vibrato therefore needs more than 0.44 seconds, or a fermata.
        const int32_t tenths = chain.set ? int32_t(std::floor(chain.length * 6000.0 / (tempo * 512.0) + 0.5)) : 0;
        if ((chain.set && tenths > 44) || fermata) {
            const int32_t e = int32_t(RandomOffset(15));
            // Up to half a second the vibrato starts at once, already partly up. Longer chains
            // start near 0 and wait for the time beyond 0.5 seconds, at most 0.35: a count of 100
            // at tempo 120 gives a delay of 358 units.
            const bool shortOne = tenths <= 50;
            const int32_t startValue = shortOne ? e + 45 : e;
            const int32_t peak = shortOne ? int32_t(RandomOffset(15)) + 100 : int32_t(RandomOffset(12)) + 115;
            const int32_t delay = shortOne ? 0 : tempo * std::min(tenths - 50, 35) * 512 / 6000;
            const uint16_t rise = shortOne ? kRampQuadratic : kRampCubic;
            int16_t m0 = chain.measure;
            int32_t p0 = chain.position;
            ControllerEvent held =
                RampRequest(span.staffSlot, kControllerModulation, 0, m0, p0, int16_t(startValue), 0, 0, 0);
            InsertControllerEvent(model, &held, 0);
            int16_t m1 = m0;
            int32_t p1 = p0;
            MovePoint(m1, p1, delay);
            int16_t m2 = m0;
            int32_t p2 = p0;
            // The peak comes about 27 percent into what follows the delay, less a random part. For
            // 1024 units with a delay of 358 it lies near 537, and the modulation then falls to 0
            // at the chain's end.
            MovePoint(m2, p2, delay + (chain.length - delay) * (int32_t(RandomOffset(-8)) + 27) / 100);
            int16_t m3 = m0;
            int32_t p3 = p0;
            MovePoint(m3, p3, chain.length);
            BuildControllerRamp(
                RampRequest(span.staffSlot, kControllerModulation, rise, m1, p1, int16_t(startValue), m2, p2, peak));
            BuildControllerRamp(
                RampRequest(span.staffSlot, kControllerModulation, kRampQuadratic, m2, p2, int16_t(peak), m3, p3, 0));
            BuildControllerRamp(RampRequest(span.staffSlot, kControllerPressure, kRampCubic, m1, p1, 0, m3, p3, 50));
        }
        chain = Chain{};
    }
}

void AutoVibrato(const SpanEvent& span)
{
    AutoVibrato(span, DynamicApproachAt(span.staffSlot, span.measure, span.position));
}

void SpanVelocitySwell(const SpanEvent& span, int32_t target, int32_t opening)
{
    // The target is squared as a divisor below.
    if (target == 0)
        return;
    const double a = target;
    const double lift = (5.0 * std::max(target, 24) + 210) / 13;
    ForNotesBySegment(span, SegmentsOf(span, opening), [&](ModelNote& note, int32_t x) {
        // The further a segment lies below the target, the more is added; at the target nothing,
        // above it velocity is taken away. For target 80 the lift is 46.9, so level 40 adds 35.
        // The result is not limited here.
        note.velocity = int16_t(note.velocity + int32_t(lift * (1 - double(x) * x / (a * a))));
    });
}

bool SpanAttackVelocities(const SpanEvent& span, int16_t approach, int32_t opening)
{
    if ((approach != kApproachModulation && approach != kApproachExpressionOnly) || opening < 0)
        return false;
    const int32_t base = approach == kApproachModulation ? int32_t(RunSet().settings.attackBaseValue) : 40;
    // Velocity moves against the level: with base 40 a note at level 30 gains 10 and one at level
    // 64 loses 24. True is returned even when no note was changed.
    ForNotesBySegment(span, SegmentsOf(span, opening),
                      [&](ModelNote& note, int32_t x) { note.velocity = int16_t(note.velocity + base - x); });
    return true;
}

}  // namespace kinetica
