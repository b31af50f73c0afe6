/*
 * Turns a single pitch-effect bit of a note into pitch-bend events. PitchEffectRamps only computes
 * the ramps, from the note's position, duration, tempo and swing and from the bend spans of the
 * working settings; RealizeNotePitchEffect calls it and hands each ramp to the controller curve
 * builder. For the effects at the end of a note it then changes the note's end offset, lays a fade
 * over the same stretch as the ramp and inserts a bend reset. Planning an end effect draws from
 * the shared random source, so the fade reuses the planned ramp instead of computing it again.
 */
#include "kinetica/passes/falls.h"

#include <algorithm>

#include "kinetica/model/curves.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

constexpr int32_t kQuarter = 1024;
// In eighths per minute, so the faster scoop timing starts at 360, which is 180 quarters a minute.
constexpr int32_t kFastTempo = 359;
constexpr int32_t kEndGap = 128;
// Smaller than kEndGap, so that a reset before the note's end still comes after the ramp has
// finished: 64 before the end against 128.
constexpr int32_t kResetBeforeNext = 64;
constexpr int32_t kLowestTimpaniKey = 35;
constexpr int32_t kDeepestTimpaniFall = 8;
constexpr int32_t kMoodScale = 21000;
constexpr int32_t kFadeSpanFlags = 0x5200000;

constexpr uint32_t kStartEffects = kArticulationScoop | kArticulationBendDown;
constexpr uint32_t kEndEffects = kArticulationFall | kArticulationLateDoit | kArticulationDoit;

// Place 0 counts as no note, so it is refused like a negative index or one past the end.
bool Valid(int32_t i)
{
    return i > 0 && i < Model().notes.count;
}

int32_t TempoAtNote(int32_t note)
{
    const int32_t tempo = TempoOfNote(note);
    return tempo > 0 ? tempo : kDefaultEighthsPerMinute;
}

// Off-beat eighths start late by a sixth of a positive swing.
int32_t SwingShift(const ModelNote& n)
{
    const int16_t swing = RunSwing();
    return swing > 0 && n.position % kQuarter == kQuarter / 2 ? swing / 6 : 0;
}

// The depth of an effect at the end of the note, spread by the mood.
int32_t EndDepth(const ModelNote& n, uint32_t code, bool timpani)
{
    // Falls give a negative depth and rises a positive one. A timpani fall grows with the key's
    // distance above 35 and stops growing at 8 half tones: key 40 gives 5/12 of bendSpan46, key 50
    // gives 8/12.
    const WorkingSettings& w = Working();
    const int32_t d = n.duration;
    int64_t depth = 0;
    if (code == kArticulationFall) {
        if (timpani)
            depth = -(int64_t(std::min(n.key - kLowestTimpaniKey, kDeepestTimpaniFall)) * w.bendSpan46 / 12);
        else
            depth = d > kQuarter ? -w.bendSpan65 : -w.bendSpan21;
    } else if (code == kArticulationLateDoit) {
        depth = timpani ? w.bendSpan21 : w.bendSpan46;
    } else {
        depth = w.bendSpan21;
    }
    // The random value is drawn even when the mood is 0, so the sequence advances equally for
    // every style. A draw of 0 with a mood of 50 scales the depth by 1 - 5000/21000, about 0.76.
    const int32_t r = NextRandom();
    const double mood = CurrentStyle().Mood();
    return int32_t(double(depth) * (1.0 + (r * 200.0 / kRandomMax - 100.0) * mood / kMoodScale));
}

// The deepest bends (a scoop of 11.5 half tones on a narrow range) go past
// what an event holds; the writer clips them to the bend limit anyway.
int16_t EventValue(int32_t value)
{
    return int16_t(std::clamp(value, -32768, 32767));
}

void BuildPitchRamp(const PitchRamp& r)
{
    BuildControllerRamp(RampRequest(r.slot, kControllerPitchBend, r.shape, r.measure, r.start, EventValue(r.from),
                                    r.measure, r.end, EventValue(r.to)));
}

}  // namespace

// Positions count from the start of the note's measure. Both ramps begin as copies of an empty
// base, so a field that a branch leaves alone is 0, which is the centre for `from` and `to`.
int32_t PitchEffectRamps(int32_t note, uint32_t code, int32_t halfTones, PitchRamp (&ramps)[2])
{
    if (!Valid(note))
        return 0;
    const ModelNote& n = Model().notes.items[size_t(note)];
    const WorkingSettings& w = Working();
    const int32_t p = n.position;
    const int32_t d = n.duration;
    const int32_t s = SwingShift(n);
    const int32_t unit = w.bendPerHalfTone;
    PitchRamp base;
    base.slot = n.staffSlot;
    base.measure = n.measure;
    ramps[0] = base;
    ramps[1] = base;
    PitchRamp& r = ramps[0];
    if (code == kArticulationScoop || code == kArticulationBendDown) {
        // An interval given by the caller replaces the standard span here; the other effects
        // ignore halfTones. The ramp starts off pitch and returns to 0, from below for a scoop and
        // from above for a bend down.
        const int32_t g = halfTones != 0 ? halfTones * unit : w.bendSpan115;
        const int32_t tempo = TempoAtNote(note);
        r.from = code == kArticulationScoop ? -g : g;
        r.start = p + s;
        r.end = tempo > kFastTempo ? p + (d > kQuarter ? 512 : 682) : p + 341;
        r.shape = kRampQuadratic;
        return 1;
    }
    if (code == kArticulationHalfToneBend) {
        r.to = w.bendHalf;
        r.start = p + s;
        r.end = p + d / 2;
        r.shape = uint16_t(kRampCubic | kRampFromZero);
        return 1;
    }
    if (code == kArticulationDip) {
        // Down a half tone in the first third and back in the second, leaving the last third at
        // pitch: a note of 900 dips from 0 to 300 and is back at 600. The second ramp must start
        // at the value and place where the first ends.
        r.to = -unit;
        r.start = p + s;
        r.end = p + d / 3;
        r.shape = kRampCubic;
        ramps[1].from = -unit;
        ramps[1].start = p + d / 3;
        ramps[1].end = p + 2 * d / 3;
        ramps[1].shape = kRampCubic;
        return 2;
    }
    // Clearing the lowest set bit leaves 0 only for a single bit, so a combination of effects gets
    // no ramp.
    if (!(code & kEndEffects) || (code & (code - 1)) != 0)
        return 0;
    const bool timpani = Model().SlotInstrument(n.staffSlot).IsTimpani();
    r.to = EndDepth(n, code, timpani);
    r.end = p + d - kEndGap;
    // A note of 2048 bends from 1494 to 1920, and a plain quarter from 213 to 896. Shorter notes
    // and timpani begin a third of the way in.
    if (d < kQuarter || timpani)
        r.start = p + d / 3;
    else
        r.start = d == kQuarter ? p + 213 : p + d - 554;
    // A late doit gives up the first third of its ramp: on a note of 2048 the start moves from
    // 1494 to 1636. The swing shift is added afterwards, so it doesn't enter this division.
    if (code == kArticulationLateDoit && !timpani)
        r.start += (r.end - r.start) / 3;
    r.start += s;
    r.shape = kRampQuadratic;
    return 1;
}

int32_t RealizeNotePitchEffect(int32_t note, uint32_t code, int32_t halfTones)
{
    InterpretationModel& model = Model();
    if (!Valid(note))
        return 0;
    const bool single = code != 0 && (code & (code - 1)) == 0;
    if (!single || !(code & (kStartEffects | kArticulationHalfToneBend | kArticulationDip | kEndEffects)))
        return TempoAtNote(note);
    PitchRamp ramps[2];
    const int32_t count = PitchEffectRamps(note, code, halfTones, ramps);
    for (int32_t k = 0; k < count; ++k)
        BuildPitchRamp(ramps[k]);
    if (!(code & kEndEffects) || count == 0)
        return 0;
    const PitchRamp& ramp = ramps[0];
    ModelNote& n = model.notes.items[size_t(note)];
    const int32_t p = n.position;
    const int32_t d = n.duration;
    const bool timpani = model.SlotInstrument(n.staffSlot).IsTimpani();
    // A short note already cut by its articulation gets a third of its duration back before the
    // end gap is taken off, leaving room for the bend: for a duration of 512 the end offset
    // changes by 170 - 128 = 42.
    if ((d < kQuarter || timpani) && (n.articulationFlags & kArticulationPlayedShort) && n.durationPercent > 0)
        n.endOffset = int16_t(n.endOffset + d / 3);
    n.endOffset = int16_t(n.endOffset - kEndGap);

    SpanEvent fade;
    fade.staffSlot = ramp.slot;
    fade.measure = ramp.measure;
    fade.position = ramp.start;
    fade.endMeasure = ramp.measure;
    fade.endPosition = ramp.end;
    fade.flags = kFadeSpanFlags;
    // The end is normalised before the span goes into the list.
    CarryEndIntoMeasure(fade);
    InsertSpan(model, fade);

    const int32_t rest = RestAfter(note);
    ControllerEvent reset;
    reset.kind = kControllerPitchBend;
    reset.staffSlot = n.staffSlot;
    reset.measure = n.measure;
    reset.value = 0;
    // Without a rest the bend is centred 64 before the note's end; with one it waits until two
    // thirds of the rest have passed, so the release isn't pulled back to pitch. A note of 1024 at
    // 0 resets at 960, or at 1365 before a rest of 512.
    reset.position = rest < 1 ? p + d - kResetBeforeNext : p + d + 2 * rest / 3;
    // The offset is looked up at the position already computed, so this must follow the line
    // above.
    reset.position += BeatTimingOffset(reset.measure, reset.position, RunCurveSettings());
    return InsertControllerEvent(model, &reset, 0);
}

}  // namespace kinetica
