/*
 * Moves, compares and combines score positions, each a measure number plus a tick offset, with
 * kEndOfMeasure marking a measure's end whatever its length. Single steps and comparisons work on
 * the two numbers alone, while Advance, Retreat and CalcDuration load measure durations, so their
 * answers depend on the current document's time signatures. A range includes its end position,
 * which is why building one from a length or splitting one uses StepBack. The range tests rest on
 * CompareMeasPos.
 */
#include "velmar/records/measure_position.h"

#include <algorithm>

#include "velmar/docfile/byte_order.h"
#include "velmar/records/mspec.h"
#include "velmar/records/eregion.h"
#include "velmar/util/music_point.h"

namespace {

// The duration of a measure's time signature; 0 when the measure is missing.
int32_t MeasureDuration(int32_t measure, bool* found = nullptr)
{
    MSPEC spec;
    const bool loaded = spec.Load(measure);
    if (found)
        *found = loaded;
    return loaded ? spec.GetDuration(measure, false) : 0;
}

// The duration to carry a position through measure `measure`: the measure's
// own; past the last measure the one found last, else the last measure's.
// False when there is none to take. `missing`, when given, tells whether the
// measure itself is not in the document.
bool CarryDuration(int32_t measure, int32_t* lastFound, int32_t* duration, bool* missing = nullptr)
{
    bool found = false;
    int32_t d = MeasureDuration(measure, &found);
    if (missing)
        *missing = !found;
    if (!found) {
        // A duration already carried wins over reloading the last measure. The fallback is stored
        // in lastFound too, so it is looked up once per walk. On failure neither lastFound nor
        // duration is written.
        if (*lastFound >= 0) {
            d = *lastFound;
        } else {
            d = MeasureDuration(GetMeasSpecCount(), &found);
            if (!found)
                return false;
        }
    }
    *lastFound = d;
    *duration = d;
    return true;
}

void SwapPosition(MeasPos* pos)
{
    int16_t measure = pos->measure;
    int32_t position = pos->position;
    SwapBytes16(&measure);
    SwapWords32(&position);
    pos->measure = measure;
    pos->position = position;
}

bool Before(const MeasPos& a, const MeasPos& b)
{
    return CompareMeasPos(&a, &b) < 0;
}

}  // namespace

// Measure 0, position 0 acts as a point outside the score: forward from it is the start of measure
// 1, back from it the end of the last countable measure. Other steps ignore the measure's length,
// so only the end marker leads into the next measure.
bool MeasPos::StepForward()
{
    if (measure == 0 && position == 0) {
        measure = 1;
        return true;
    }
    if (position == kEndOfMeasure) {
        if (measure == kLastMeasure)
            return false;
        ++measure;
        position = 0;
        return true;
    }
    ++position;
    return true;
}

bool MeasPos::StepBack()
{
    if (measure == 0 && position == 0) {
        measure = kLastMeasure;
        position = kEndOfMeasure;
        return true;
    }
    // A negative position (read from a damaged file) lies before the
    // measure's start as 0 does; stepping it down would overflow.
    if (position > 0) {
        --position;
        return true;
    }
    // The start of measure 1 is the floor; the position stays as it was.
    if (measure == 1)
        return false;
    --measure;
    position = kEndOfMeasure;
    return true;
}

// Answers whether the position changed. With inclusive, the last tick is written as the end
// marker: in a measure of 4096 ticks, 4095 on from 0 gives the marker, without inclusive 4095.
// Going 4096 on gives position 0 of the next measure either way.
bool MeasPos::Advance(int32_t n, bool inclusive)
{
    if (n == 0)
        return false;
    // Negating INT32_MIN would overflow, so the nearest representable distance is used.
    if (n < 0)
        return Retreat(n == INT32_MIN ? INT32_MAX : -n, inclusive);
    const MeasPos origin = *this;
    int32_t pos = position;
    int32_t meas = measure;
    // Subtracting n from the marker avoids forming pos + n, which could overflow.
    if (pos > kEndOfMeasure - n) {
        // Past the end marker: into the next measure, unless there is none.
        if (meas >= kLastMeasure) {
            position = kEndOfMeasure;
            return *this != origin;
        }
        // One step from the marker itself is position 0 of the next measure, hence the 1 taken
        // off.
        pos = n - (kEndOfMeasure - pos) - 1;
        ++meas;
    } else {
        pos += n;
    }
    // Below 0 means no duration has been found yet; 0 would count as a found one.
    int32_t lastFound = -1;
    for (;;) {
        int32_t d = 0;
        bool missing = false;
        // A duration of 0 must end the walk: it would never use up the position, and the division
        // below needs a positive d.
        if (!CarryDuration(meas, &lastFound, &d, &missing) || d <= 0)
            break;
        if (inclusive) {
            if (pos < d - 1)
                break;
            if (pos == d - 1) {
                pos = kEndOfMeasure;
                break;
            }
        } else if (pos < d) {
            break;
        }
        // No position lies after the last countable measure; this also bounds
        // the walk when durations are tiny.
        if (meas >= kLastMeasure)
            break;
        if (missing && meas >= 1) {
            // Past the last measure every measure carries the duration found
            // last: the whole measures the position still spans are passed
            // at once rather than one by one, up to the last countable one.
            const int32_t steps = int32_t(std::min<int64_t>(pos / d, int64_t(kLastMeasure) - meas));
            // Here pos is at least d and meas is below the last countable measure, so steps is at
            // least 1 and the walk moves on. With d 1024 and pos 5000, steps is 4 and 904 remains.
            pos = int32_t(int64_t(pos) - int64_t(steps) * d);
            meas += steps;
            continue;
        }
        pos -= d;
        ++meas;
    }
    measure = int16_t(meas);
    position = pos;
    return *this != origin;
}

// Unlike Advance, the answer tells whether the full distance fitted: running out of measures gives
// the start of measure 1 and false, even if the position moved. Going 5000 back from measure 3,
// position 100, with 4096 ticks a measure, passes -4900 and -804 and ends in measure 1 at 3292.
bool MeasPos::Retreat(int32_t n, bool inclusive)
{
    if (n == 0)
        return false;
    if (n < 0)
        return Advance(n == INT32_MIN ? INT32_MAX : -n, inclusive);
    int32_t meas = measure;
    int64_t pos = position;
    // The marker is no tick count, so it is first turned into the measure's last tick.
    if (position == kEndOfMeasure)
        pos = int64_t(MeasureDuration(meas)) - 1;
    pos -= n;
    while (pos < 0) {
        --meas;
        if (meas < 1) {
            *this = MeasPos(1, 0);
            return false;
        }
        measure = int16_t(meas);
        // A remainder of -1 is exactly the end of the measure just entered. Inclusive callers get
        // the marker, and others get the duration itself, one past the last tick.
        if (inclusive && pos == -1) {
            position = kEndOfMeasure;
            return true;
        }
        const int32_t d = MeasureDuration(meas);
        if (!inclusive && pos == -1) {
            position = d;
            return true;
        }
        if (d <= 0) {
            *this = MeasPos(1, 0);
            return false;
        }
        pos += d;
    }
    measure = int16_t(meas);
    position = int32_t(pos);
    return true;
}

void MeasPos::FromMusicPoint(const STVMUSICPOINT& point)
{
    measure = point.measure;
    position = point.position;
}

void MeasPos::AddMeasures(int16_t n)
{
    measure = int16_t(measure + n);
}

// Reaching measure 0 or below drops the position as well: measure 3 less 3 gives the start of
// measure 1 and false, while 3 less 2 keeps the position in measure 1.
bool MeasPos::SubtractMeasures(int16_t n)
{
    const int32_t result = int32_t(measure) - n;
    if (result <= 0) {
        *this = MeasPos(1, 0);
        return false;
    }
    measure = int16_t(result);
    return true;
}

// A null sorts before a real position, and two nulls are equal. Positions compare by number, so a
// measure's last tick and its end marker count as different.
int CompareMeasPos(const MeasPos* a, const MeasPos* b)
{
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    const int16_t measureA = a->measure;
    const int16_t measureB = b->measure;
    if (measureA != measureB)
        return measureA < measureB ? -1 : 1;
    const int32_t positionA = a->position;
    const int32_t positionB = b->position;
    if (positionA != positionB)
        return positionA < positionB ? -1 : 1;
    return 0;
}

void MeasRange::Init(const MeasPos& first, const MeasPos& last)
{
    start = first;
    end = last;
}

// The end is first placed n ticks on, then stepped back because ranges include their end: 1024
// ticks from 0 in a longer measure end at 1023. If Advance already gave the marker, that is the
// end and stays.
void MeasRange::SetFromPosAndLength(const MeasPos& p, int32_t n)
{
    start = p;
    end = p;
    end.Advance(n, true);
    if (end.position != kEndOfMeasure)
        end.StepBack();
}

void MeasRange::InitFromEntries(const EREGION& region)
{
    start = MeasPos(region.start.measure, region.start.position);
    end = MeasPos(region.end.measure, region.end.position);
}

// Once swapped to the other byte order, the range must not be compared or stepped until it is
// swapped back.
void MeasRange::SwapBytes()
{
    SwapPosition(&start);
    SwapPosition(&end);
}

// Orders by start, then by end, so of two ranges with the same start the shorter comes first.
bool MeasRange::Less(const MeasRange& other) const
{
    const int byStart = CompareMeasPos(&start, &other.start);
    return byStart < 0 || (byStart == 0 && Before(end, other.end));
}

bool MeasRange::LessOrEqual(const MeasRange& other) const
{
    return *this == other || Less(other);
}

bool MeasRange::Greater(const MeasRange& other) const
{
    return !LessOrEqual(other);
}

bool MeasRange::GreaterOrEqual(const MeasRange& other) const
{
    return *this == other || Greater(other);
}

bool MeasRange::Contains(const MeasRange& other) const
{
    return !Before(other.start, start) && !Before(end, other.end);
}

bool MeasRange::Contains(const MeasPos& p) const
{
    return !Before(p, start) && !Before(end, p);
}

int32_t MeasRange::CalcDuration() const
{
    const int32_t first = start.measure;
    const int32_t last = end.measure;
    int64_t total = 0;
    for (int32_t m = first; m <= last; ++m) {
        const int64_t d = MeasureDuration(m);
        int64_t share = d;
        // The end tick itself counts, hence the 1 added. With 4096 ticks a measure, measure 1 from
        // 1024 to measure 2 at 1023 gives 3072 + 1024 = 4096. Missing measures have duration 0.
        if (m == last && end.position != kEndOfMeasure)
            share = std::min<int64_t>(d, int64_t(end.position) + 1);
        if (m == first)
            share = std::max<int64_t>(0, share - start.position);
        total += share;
    }
    return int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

// The point must lie after the start and not after the end, so neither part is empty. It becomes
// the first position of out, and this range keeps what lies before it.
bool MeasRange::SplitAt(const MeasPos& p, MeasRange* out)
{
    if (!out || !Before(start, p) || Before(end, p))
        return false;
    out->start = p;
    out->end = end;
    end = p;
    end.StepBack();
    return true;
}

bool MeasRange::Intersect(const MeasRange& a, const MeasRange& b, MeasRange* out)
{
    if (Before(a.end, b.start) || Before(b.end, a.start))
        return false;
    if (out) {
        // Both ends are chosen before out is written, so out may be a or b itself.
        const MeasPos later = Before(a.start, b.start) ? b.start : a.start;
        const MeasPos earlier = Before(a.end, b.end) ? a.end : b.end;
        out->start = later;
        out->end = earlier;
    }
    return true;
}

// The span from the earlier start to the later end is written even when the answer is false, and
// then covers the gap: measures 1 to 2 and 5 to 6 give 1 to 6.
bool MeasRange::Union(const MeasRange& a, const MeasRange& b, MeasRange* out)
{
    const bool joined = Intersect(a, b, nullptr) || MeasRangesAdjoin(a, b);
    if (out) {
        const MeasPos earlier = Before(b.start, a.start) ? b.start : a.start;
        const MeasPos later = Before(a.end, b.end) ? b.end : a.end;
        out->start = earlier;
        out->end = later;
    }
    return joined;
}

// The order of the arguments matters: b has to begin where a ends.
bool MeasRangesAdjoin(const MeasRange& a, const MeasRange& b)
{
    MeasPos after = a.end;
    if (after.StepForward() && after == b.start)
        return true;
    // The end marker and the next measure's start name neighbouring positions
    // in either spelling; stepping back from b catches the other one.
    MeasPos before = b.start;
    return before.StepBack() && before == a.end;
}

// Each value packs two signed 16-bit bounds, both included: 3 to 8 and 6 to 12 give 6 to 8, and
// ranges sharing one number still meet. Without overlap out is not written.
bool ShortRange::Intersect(uint32_t a, uint32_t b, uint32_t* out)
{
    const int16_t lowA = Low(a);
    const int16_t highA = High(a);
    const int16_t lowB = Low(b);
    const int16_t highB = High(b);
    if (highA < lowB || highB < lowA)
        return false;
    if (out)
        *out = Pack(std::max(lowA, lowB), std::min(highA, highB));
    return true;
}
