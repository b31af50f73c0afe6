/*
 * Turns positions and levels into timing offsets, controller values and velocities. For timing, a
 * measure's beat groups select a table of beat pairs, the position is rescaled to 1024 units a
 * beat, and a smooth step between two neighbouring table values gives the offset. The level laws
 * cap their input at 127, then bend it by a power, sine or square root. The span ramp alone
 * changes the shared model, adding to note velocities, so cells and notes must be in place before
 * it runs.
 */
#include "kinetica/model/curves.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "kinetica/model/pitch_services.h"

namespace kinetica {

namespace {

struct BeatPair {
    int16_t before;  // 64 VDU before the beat
    int16_t after;   // 64 VDU after it
};

// A simple measure's row has one pair more than beats; the last pair shapes the approach to the
// closing barline.
struct BeatRow {
    const BeatPair* pairs;
    int32_t count;
};

constexpr BeatPair kOneBeat[] = {{-85, 85}, {-15, 0}};
constexpr BeatPair kTwoBeats[] = {{-85, 85}, {45, 70}, {-15, 85}};
constexpr BeatPair kThreeBeats[] = {{-85, 105}, {50, 75}, {40, 50}, {-15, 0}};
constexpr BeatPair kFourBeats[] = {{-85, 105}, {60, 85}, {30, 75}, {20, 40}, {-15, 0}};
constexpr BeatPair kWaltzFeel[] = {{85, -85}, {-105, -90}, {30, 105}, {-55, 55}, {0, 0}};
constexpr BeatPair kCompositeGroup[] = {{-85, 85}, {-15, 0}};

template <size_t N>
constexpr BeatRow Row(const BeatPair (&pairs)[N])
{
    return {pairs, int32_t(N)};
}

// A beat on a scale of 1024; the smooth steps reach 64 either side of it.
constexpr int32_t kBeatScale = 1024;
constexpr int32_t kStepReach = 64;
constexpr int32_t kNextStepStart = kBeatScale - kStepReach;
constexpr int32_t kFeelDivisor = 60;
constexpr int16_t kMostSimpleBeats = 4;

// The base these are applied to lies between 0 and 1, so exponents above 1 lower the middle of the
// curve and those below 1 raise it.
constexpr double kCurveExponents[31] = {1.97,  1.9,   1.68,  1.54,  1.44,  1.37,  1.31,  1.257, 1.21,  1.17,  1.136,
                                        1.103, 1.071, 1.044, 1.02,  1.0,   0.974, 0.953, 0.933, 0.913, 0.895, 0.879,
                                        0.862, 0.846, 0.831, 0.817, 0.802, 0.789, 0.775, 0.763, 0.751};
constexpr int32_t kLinearCurveIndex = 16;
constexpr int32_t kSineFloor = 10;
constexpr int32_t kLevelTop = 127;
constexpr int32_t kLoudPartner = 51;
constexpr uint32_t kNoteRamped = 0x40;

bool IsCurvedKind(int16_t kind)
{
    return kind == 3 || kind == 6;
}

// The smooth Hermite step from value d at e to value f at g, at c.
double SmoothStep(double d, int32_t e, double f, int32_t g, int32_t c)
{
    // The cubic is flat at both ends, so neighbouring pieces join without a kink, and halfway it
    // gives the mean: -85 to 85 yields 0. e and g must differ, as length is a divisor.
    const double t = c - e;
    const double length = g - e;
    return t * t * t * (2 * d - 2 * f) / (length * length) / length + t * t * (3 * f - 3 * d) / (length * length) + d;
}

// c is the distance past the beat, 0 to 1023. Below 64 the step crosses the beat, up to 959 it
// glides towards the next one, and from 960 it starts crossing that. In kFourBeats, beat 1 with c
// 512 lies halfway from 85 to 30: 57.5.
double StepAt(const BeatRow& row, int32_t beat, int32_t c)
{
    // A beat outside the row reads as zero, which keeps positions at or past the barline from
    // indexing beyond the table.
    auto pair = [&](int32_t k) { return k >= 0 && k < row.count ? row.pairs[k] : BeatPair{0, 0}; };
    if (c < kStepReach)
        return SmoothStep(pair(beat).before, -kStepReach, pair(beat).after, kStepReach, c);
    if (c < kNextStepStart)
        return SmoothStep(pair(beat).after, kStepReach, pair(beat + 1).before, kNextStepStart, c);
    return SmoothStep(pair(beat + 1).before, kNextStepStart, pair(beat + 1).after, kBeatScale + kStepReach, c);
}

int32_t RoundHalfUp(double value)
{
    return int32_t(std::floor(value + 0.5));
}

}  // namespace

int16_t BeatTimingOffset(int16_t measure, int32_t position, const CurveSettings& settings)
{
    if (settings.startStopMode == kStartStopNoEffect)
        return 0;
    const InterpretationModel& model = Model();
    // A negative position lies in the previous measure: -100 after a measure of length 4096
    // becomes 3996 there.
    if (position < 0) {
        if (measure <= model.FirstMeasure()) {
            measure = model.FirstMeasure();
            position = model.MeasureLength(measure);
        } else {
            --measure;
            position += model.MeasureLength(measure);
        }
    }
    const StaffMeasureCell& cell = model.cells[size_t(model.CellIndex(model.FirstSlot(), measure))];
    const BeatGroup* groups = cell.beatGroups;
    BeatRow row{};
    int32_t beat = 0;
    int32_t c = 0;
    // A second group marks a composite measure. The group containing the position is treated as
    // one whole beat; an empty group met first, or a position past all six, gives no offset.
    if (groups[1].beats != 0 || groups[1].unit != 0) {
        int32_t start = 0;
        int32_t g = 0;
        for (; g < 6; ++g) {
            const int32_t span = int32_t(groups[g].beats) * groups[g].unit;
            if (span <= 0)
                return 0;
            if (position < start + span)
                break;
            start += span;
        }
        if (g == 6)
            return 0;
        const int32_t span = int32_t(groups[g].beats) * groups[g].unit;
        c = int32_t(double(position - start) / (double(span) / kBeatScale));
        row = Row(kCompositeGroup);
    } else {
        const int16_t beats = groups[0].beats;
        const int16_t unit = groups[0].unit;
        // A measure whose time signature could not be read has no beats.
        if (unit <= 0 || beats <= 0 || beats > kMostSimpleBeats)
            return 0;
        if (settings.viennaWaltzFeel && beats == 3 && (unit == 1024 || unit == 512))
            row = Row(kWaltzFeel);
        else if (beats == 1)
            row = Row(kOneBeat);
        else if (beats == 2)
            row = Row(kTwoBeats);
        else if (beats == 3)
            row = Row(kThreeBeats);
        else
            row = Row(kFourBeats);
        // Taken in 64 bits, as position * 1024 leaves the 32-bit range from 2097152 on. With a
        // unit of 512, position 768 scales to 1536: beat 1, c 512.
        const int32_t scaled = int32_t(int64_t(position) * kBeatScale / unit);
        beat = scaled / kBeatScale;
        c = scaled - beat * kBeatScale;
    }
    // A feel of 60 keeps the table values and 30 halves them; the cast drops the fraction, so 57.5
    // returns 57.
    const double offset = StepAt(row, beat, c) * settings.rhythmicFeel / kFeelDivisor;
    return int16_t(offset);
}

int16_t SwingSixth(const CurveSettings& settings)
{
    return int16_t(settings.swing / 6);
}

double ControllerCurveExponent(int32_t index)
{
    if (index < 1 || index > 31)
        index = kLinearCurveIndex;
    return kCurveExponents[index - 1];
}

int32_t ScaleControllerLevel(int32_t level, int32_t reference, int32_t value, const SpanEvent& span)
{
    if (level > kLevelTop)
        level = kLevelTop;
    if (reference > kLevelTop)
        reference = kLevelTop;
    if (level <= 0 || reference <= 0)
        return 64;
    // The ratio moves the value about a pivot of 20: level 25 against reference 100 gives 0.25 ^
    // 1.5 = 0.125, so value 100 becomes 20 + 80 * 0.125 = 30.
    if (!IsCurvedKind(span.curveKind))
        return int32_t(20 + (value - 20) * std::pow(double(level) / reference, 1.5));
    if (level < kSineFloor)
        return 0;
    // Level 10 maps to 0 and 127 to 1 before the sine spreads them over 0 to 127. A result of 0 is
    // lifted to 1, so on this path 0 is returned just for levels under 10.
    const double x = ControllerCurveExponent(span.value4);
    const double shaped = std::pow(double(level - kSineFloor) / (kLevelTop - kSineFloor), x);
    const int32_t c = int32_t((std::sin((shaped - 0.5) * std::numbers::pi) + 1) * kLevelTop / 2);
    return c < 1 ? 1 : c;
}

// Velocities are changed in place, so a second call on the same span adds its ramp again.
void ApplySpanRamp(SpanEvent& span)
{
    InterpretationModel& model = Model();
    span.levelDifference = int16_t(span.endLevel - span.startLevel);
    span.slope = span.length == 0 ? 1.0f : float(span.levelDifference) / float(span.length);
    const int16_t effectiveMeasure = span.effectiveEndMeasure != 0 ? span.effectiveEndMeasure : span.endMeasure;
    const int32_t effectivePosition = span.effectiveEndMeasure != 0 ? span.effectiveEndPosition : span.endPosition;
    auto before = [](int16_t m1, int32_t p1, int16_t m2, int32_t p2) { return m1 < m2 || (m1 == m2 && p1 < p2); };
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        int32_t first = 0;
        // Counted in 32 bits, so that a span ending at measure 32767 ends.
        for (int32_t m = span.measure; m <= effectiveMeasure && first == 0; ++m) {
            const int32_t cell = model.CellIndex(span.staffSlot, int16_t(m));
            if (cell != 0 && model.cells[size_t(cell)].layers[layer].first > 0)
                first = model.cells[size_t(cell)].layers[layer].first;
        }
        int16_t previousMeasure = span.measure;
        int32_t sum = 0;
        for (int32_t j = first; j > 0 && j < model.notes.count; ++j) {
            ModelNote& note = model.notes.items[size_t(j)];
            // The walk relies on a layer's notes lying together in time order: the first note of
            // another layer or staff slot, or one at the effective end, stops it.
            if (note.layer != layer || note.staffSlot != span.staffSlot ||
                !before(note.measure, note.position, effectiveMeasure, effectivePosition))
                break;
            if (before(note.measure, note.position, span.measure, span.position))
                continue;
            if (before(span.endMeasure, span.endPosition, note.measure, note.position)) {
                note.velocity = int16_t(note.velocity + span.offset + span.levelDifference);
                continue;
            }
            if (note.measure != previousMeasure) {
                sum += model.MeasureLength(int16_t(note.measure - 1));
                previousMeasure = note.measure;
            }
            // The base level is the first level the ramp started from.
            if (span.value5 == 0)
                span.value5 = span.startLevel;
            // The distance runs from the span's start: from 2048 in a measure of 4096, a note at
            // 1024 in the next lies 1024 + 4096 - 2048 = 3072 along. If value5 kept 50 and
            // startLevel is now 60, the note gains 10 more.
            const double rise = double(span.slope) * (note.position + sum - span.position) + span.offset +
                                (span.startLevel - span.value5);
            note.velocity = int16_t(note.velocity + int32_t(rise));
            note.noteFlags |= kNoteRamped;
        }
    }
}

int32_t HairpinTargetLevel(int32_t level, uint32_t flags, int32_t shortness, int32_t spanIndex,
                           const CurveSettings& settings)
{
    const InterpretationModel& model = Model();
    const int32_t c = level < 0 ? 0 : (level > kLevelTop ? kLevelTop : level);
    const double pair = settings.hairpinPairLevel;
    const double mood = settings.mood;
    auto withMood = [&](double amount) { return amount + RandomOffset(float(mood * amount / -100)); };
    const bool rising = (flags & kLevelRising) != 0;
    double change = 0;
    bool fallFromTen = false;
    // The first matching branch decides; emphasis without a rise falls through to the later flags.
    if ((flags & kLevelEmphasis) && rising) {
        double m = (flags & kLevelAutomatic) ? settings.autoExpressionLevel : pair;
        if (flags & kLevelHalved)
            m /= 2;
        if (shortness != 0) {
            if (shortness < 3) {
                m /= 2;
            } else if (shortness < 16) {
                // Grows linearly to meet the untouched amount at 16: with m = 54, shortness 3
                // gives 28 and 15 gives 52.
                const double t = m / 54;
                m = t * 2 * shortness + (m - 32 * t);
            }
        }
        double v = m;
        if (flags & kLevelLongRise)
            v = v * 2 / 3;
        if (flags & kLevelShortRise)
            v *= 1.5;
        if ((flags & kLevelPaired) && (flags & kLevelAutomatic))
            v /= 2;
        change = withMood(v);
    } else if (flags & kLevelHalfDrop) {
        const double m = pair / 2;
        change = rising ? withMood(m) : -m;
    } else if (flags & kLevelStrongRise) {
        change = withMood(pair + 8);
    } else if (flags & kLevelToNothing) {
        const SpanEvent* span =
            spanIndex >= 0 && spanIndex < model.spans.count ? &model.spans.items[size_t(spanIndex)] : nullptr;
        // A curved span drops by the whole level unless the deciding level is at least 51: the
        // partner's start level under emphasis, the current level otherwise.
        if (span && IsCurvedKind(span->curveKind)) {
            change = -c;
            if (flags & kLevelEmphasis) {
                const int32_t partner = span->partner;
                if (partner >= 0 && partner < model.spans.count) {
                    const int32_t o = model.spans.items[size_t(partner)].startLevel;
                    if (o >= kLoudPartner)
                        change = -pair * 5 / 4 - (c - o);
                }
            } else if (c >= kLoudPartner) {
                change = -pair * 5 / 4;
            }
        } else {
            change = -pair * 5 / 4;
        }
    } else if (flags & kLevelFalling) {
        change = -pair;
        if (flags & kLevelShortRise)
            change *= 1.5;
        else if (flags & kLevelLongRise)
            change = change * 2 / 3;
        // Zero is excluded, so a pair level of 0 does not pick up the extra 10.
        fallFromTen = change < 0;
    }
    const double size = std::fabs(change) + (fallFromTen ? 10 : 0);
    const double step = size / std::sqrt(double(kLevelTop));
    // The move shrinks as the level nears the limit it heads for: falling from 64 with size 30
    // moves 30 * sqrt(64 / 127) = 21.3, giving 43.
    const double move = change >= 0 ? step * std::sqrt(double(kLevelTop - c)) : -(step * std::sqrt(double(c)));
    int32_t result = RoundHalfUp(c + move);
    result = result < 0 ? 0 : (result > kLevelTop ? kLevelTop : result);
    // The result thus differs from the clamped level: a rise from 127 gives 126, a fall from 0
    // gives 1.
    if (result == c) {
        // A level that does not move still answers a neighbour, inside 0-127.
        if ((rising && c < kLevelTop) || c == 0)
            result = c + 1;
        else
            result = c - 1;
    }
    return result;
}

}  // namespace kinetica
