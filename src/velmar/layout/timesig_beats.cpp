// The beat arithmetic of a time signature value: the measure's length, its
// beats and their parts, the written fraction, a simple equivalent and the
// tempo conversions.
//
// A composite value is read group by group: upper group g stands over lower
// group g and only groups present on both sides count. Within a group S is
// the sum of its lower durations. A group of one upper element of count c
// gives c beats of S, and one more of S x n / d when the element carries a
// fraction n/d; a group of k elements gives k beats, beat j lasting
// S x count_j (+ S x n_j / d_j). The beats are kept as runs of equal beats so
// that a count in the thousands costs no more than a small one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>

#include "velmar/records/duration_dots.h"
#include "velmar/records/timesig.h"
#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/records/composite_time_sig.h"
#include "velmar/util/engine_math.h"

namespace {

// The lowest unit GetSimpleEquivalent still divides.
constexpr int64_t kTimeSigSimpleEquivalentFloor = 128;
// The written denominator doubles until the beat reaches a whole note.
constexpr int64_t kTimeSigWholeNote = 4096;
constexpr double kTimeSigTempoOne = 65536.0;
constexpr double kTimeSigSecondsPerMinute = 60.0;
constexpr double kTimeSigHundredths = 100.0;

int32_t TimeSigClamp32(int64_t value)
{
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int16_t TimeSigClamp16(int64_t value)
{
    return int16_t(
        std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// value x n / d with the multiplication first, truncated toward zero.
int64_t TimeSigScale(int64_t value, int64_t n, int64_t d)
{
    if (d == 0)
        return 0;
    return int64_t(static_cast<__int128>(value) * n / d);
}

// The upper fractions of a group added into one p/q. Kept in lowest terms
// so that 24 fractions of unlike denominators stay inside 64 bits however
// they multiply; should even that overflow, the sum goes on in floating
// point. Lowest terms change nothing of p x S / q.
class TimeSigFractionSum {
public:
    void Add(int64_t r, int64_t s)
    {
        approximate += static_cast<long double>(r) / static_cast<long double>(s);
        if (overflowed)
            return;
        if (!seen) {
            p = r;
            q = s;
            seen = true;
        } else if (s == q) {
            overflowed = __builtin_add_overflow(p, r, &p);
        } else {
            int64_t ps = 0;
            int64_t qr = 0;
            int64_t qs = 0;
            overflowed = __builtin_mul_overflow(p, s, &ps) || __builtin_mul_overflow(q, r, &qr) ||
                         __builtin_mul_overflow(q, s, &qs) || __builtin_add_overflow(ps, qr, &p);
            q = qs;
        }
        if (!overflowed) {
            const int64_t g = std::gcd(p, q);
            if (g > 1) {
                p /= g;
                q /= g;
            }
        }
    }
    bool Seen() const { return seen; }
    // p x S / q, integer division; 0 without a fraction.
    int64_t Of(int64_t sum) const
    {
        if (!seen)
            return 0;
        if (overflowed)
            return int64_t(std::trunc(approximate * static_cast<long double>(sum)));
        return TimeSigScale(sum, p, q);
    }

private:
    int64_t p = 0;
    int64_t q = 0;
    bool seen = false;
    bool overflowed = false;
    long double approximate = 0;
};

// A run of equal beats.
struct TimeSigBeatRun {
    int64_t count = 0;     // beats in the run
    int64_t duration = 0;  // VDU each
    int32_t group = 0;
    int32_t element = 0;   // the upper element within the group
    bool single = false;   // from a group of one upper element
    bool fractional = false;  // the fractional last beat of such a group
    bool hasFraction = false; // the element carries a fraction
    int32_t numerator = 0;
    int32_t denominator = 0;
};

// A time signature's beats, loaded once per query.
class TimeSigBeatWalk {
public:
    explicit TimeSigBeatWalk(const TIMESIG& value) : timeSig(value)
    {
        // A plain signature's beats need no walk: its groups and runs are
        // made only for a composite one (a walk is made for every question
        // asked of a signature, thousands a measure when laying out).
        if (!value.IsComposite())
            return;
        state.emplace();
        composite = state->groups.LoadFor(value);
        if (!composite)
            return;
        const int32_t paired = std::min(state->groups.CountUpperGroups(), state->groups.CountLowerGroups());
        for (int32_t g = 0; g < paired; ++g)
            AddGroupRuns(g);
    }

    bool IsComposite() const { return composite; }
    const CompositeTimeSig& Groups() const { return state->groups; }
    int32_t RunCount() const { return runCount; }
    const TimeSigBeatRun& Run(int32_t i) const { return state->runs[i]; }

    // The sum of the lower durations of group g.
    int64_t LowerSum(int32_t g) const
    {
        int64_t sum = 0;
        CompositeTimeLowerElement element{};
        for (int32_t i = 0; state->groups.GetLowerElement(g, i, &element); ++i)
            sum += element.main;
        return sum;
    }

    int64_t BeatCount() const
    {
        int64_t total = 0;
        for (int32_t i = 0; i < runCount; ++i)
            total += state->runs[i].count;
        return total;
    }

    // The run holding beat n; null past the last beat.
    const TimeSigBeatRun* Locate(int64_t n) const
    {
        int64_t passed = 0;
        for (int32_t i = 0; i < runCount; ++i) {
            passed += state->runs[i].count;
            if (n < passed)
                return &state->runs[i];
        }
        return nullptr;
    }

    int64_t BeatDuration(int64_t n) const
    {
        const TimeSigBeatRun* run = Locate(n);
        return run ? run->duration : 0;
    }

    // The durations of beats 0 .. n-1.
    int64_t VduOfBeat(int64_t n) const
    {
        int64_t start = 0;
        for (int32_t i = 0; i < runCount && n > 0; ++i) {
            const int64_t taken = std::min(n, state->runs[i].count);
            if (taken > 0)
                start += taken * state->runs[i].duration;
            n -= std::max<int64_t>(taken, 0);
        }
        return start;
    }

    int64_t MeasureDuration() const
    {
        int64_t total = 0;
        const int32_t paired = std::min(state->groups.CountUpperGroups(), state->groups.CountLowerGroups());
        for (int32_t g = 0; g < paired; ++g) {
            int64_t sum = LowerSum(g);
            if (sum == 0)
                sum = timeSig.beatDuration;
            int64_t counts = 0;
            TimeSigFractionSum fraction;
            CompositeTimeUpperElement element{};
            for (int32_t i = 0; state->groups.GetUpperElement(g, i, &element); ++i) {
                counts += element.main;
                int32_t n = 0;
                int32_t d = 0;
                if (SplitCompositeFraction(element.fraction, &n, &d))
                    fraction.Add(n, d);
            }
            if (counts == 0 && !fraction.Seen())
                counts = timeSig.beats;
            total += counts * sum + fraction.Of(sum);
        }
        return total;
    }

    // The first beat whose end lies after w; the beat count when none does.
    int64_t BeatEndingAfter(int64_t w) const
    {
        int64_t start = 0;
        int64_t beat = 0;
        for (int32_t i = 0; i < runCount; ++i) {
            const TimeSigBeatRun& run = state->runs[i];
            if (run.count <= 0)
                continue;
            if (run.duration > 0) {
                const int64_t j = w < start ? 0 : (w - start) / run.duration;
                if (j < run.count)
                    return beat + j;
            } else if (start + run.duration > w) {
                // Ends of a run that does not move forward never grow: only
                // its first beat can end after w.
                return beat;
            }
            start += run.count * run.duration;
            beat += run.count;
        }
        return beat;
    }

    int64_t PartCount(int64_t n) const
    {
        const TimeSigBeatRun* run = Locate(n);
        if (!run)
            return 1;
        const int64_t lower = state->groups.CountLowerElements(run->group);
        if (run->single)
            return lower;
        CompositeTimeUpperElement element{};
        state->groups.GetUpperElement(run->group, run->element, &element);
        return lower * (int64_t(element.main) + (run->hasFraction ? 1 : 0));
    }

    // The first m of p parts of beat n, for 0 < m < p.
    int64_t PartDuration(int64_t n, int64_t m, int64_t p) const
    {
        const TimeSigBeatRun* run = Locate(n);
        if (!run)
            return 0;
        const int64_t lower = state->groups.CountLowerElements(run->group);
        const int64_t sum = LowerSum(run->group);
        if (lower == 1)
            return m * sum;
        if (lower <= 0)
            return 0;
        int64_t result = (m / lower) * sum;
        const int64_t rest = m % lower;
        if (rest == 0)
            return result;
        const bool scaled = run->hasFraction && (run->single ? run->fractional : m + lower >= p);
        CompositeTimeLowerElement element{};
        for (int32_t i = 0; i < rest && state->groups.GetLowerElement(run->group, i, &element); ++i)
            result += scaled ? TimeSigScale(element.main, run->numerator, run->denominator) : element.main;
        return result;
    }

private:
    void AddRun(const TimeSigBeatRun& run)
    {
        if (runCount < kMaxRuns)
            state->runs[runCount++] = run;
    }

    void AddGroupRuns(int32_t g)
    {
        const int64_t sum = LowerSum(g);
        const int32_t elements = state->groups.CountUpperElements(g);
        for (int32_t j = 0; j < elements; ++j) {
            CompositeTimeUpperElement element{};
            state->groups.GetUpperElement(g, j, &element);
            TimeSigBeatRun run;
            run.group = g;
            run.element = j;
            run.single = elements == 1;
            run.hasFraction = SplitCompositeFraction(element.fraction, &run.numerator, &run.denominator);
            const int64_t fractionalPart = TimeSigScale(sum, run.numerator, run.denominator);
            if (run.single) {
                run.count = element.main;
                run.duration = sum;
                AddRun(run);
                if (run.hasFraction) {
                    run.count = 1;
                    run.duration = fractionalPart;
                    run.fractional = true;
                    AddRun(run);
                }
            } else {
                run.count = 1;
                run.duration = sum * element.main + fractionalPart;
                AddRun(run);
            }
        }
    }

    // Two runs per group of one element, one per element otherwise.
    static constexpr int32_t kMaxRuns = 2 * kCompositeUpperMaxElements;

    struct Beats {
        CompositeTimeSig groups;
        TimeSigBeatRun runs[kMaxRuns];
    };

    const TIMESIG& timeSig;
    std::optional<Beats> state;
    bool composite = false;
    int32_t runCount = 0;
};

// R, the playback clock's ticks per second.
double TimeSigClockResolution()
{
    return double(PlaybackClockResolution());
}

}  // namespace

namespace {

// The questions below asked of a composite signature, each with its walk in
// a frame of its own: a plain signature's answer (nearly every one asked)
// then takes no frame for the walk's groups and runs, which would be set up
// and given back again at each of the thousands of questions a layout asks.
[[gnu::noinline]] int32_t WalkedMeasureDuration(const TIMESIG& timeSig, int32_t plain)
{
    const TimeSigBeatWalk walk(timeSig);
    return walk.IsComposite() ? TimeSigClamp32(walk.MeasureDuration()) : plain;
}

[[gnu::noinline]] int16_t WalkedBeatCount(const TIMESIG& timeSig, int16_t plain)
{
    const TimeSigBeatWalk walk(timeSig);
    return walk.IsComposite() ? TimeSigClamp16(walk.BeatCount()) : plain;
}

[[gnu::noinline]] int32_t WalkedBeatDuration(const TIMESIG& timeSig, int32_t n, int32_t plain)
{
    const TimeSigBeatWalk walk(timeSig);
    return walk.IsComposite() ? TimeSigClamp32(walk.BeatDuration(n)) : plain;
}

[[gnu::noinline]] int32_t WalkedVduOfBeat(const TIMESIG& timeSig, int32_t n, int32_t plain)
{
    const TimeSigBeatWalk walk(timeSig);
    return walk.IsComposite() ? TimeSigClamp32(walk.VduOfBeat(n)) : plain;
}

}  // namespace

int32_t TIMESIG::GetMeasureDuration() const
{
    const int32_t plain = TimeSigClamp32(int64_t(beats) * beatDuration);
    return IsComposite() ? WalkedMeasureDuration(*this, plain) : plain;
}

int16_t TIMESIG::GetBeatCount() const
{
    return IsComposite() ? WalkedBeatCount(*this, beats) : beats;
}

int32_t TIMESIG::GetBeatDuration(int32_t n) const
{
    return IsComposite() ? WalkedBeatDuration(*this, n, beatDuration) : beatDuration;
}

int32_t TIMESIG::GetVduOfBeat(int32_t n) const
{
    if (n <= 0)
        return 0;
    const int32_t plain = TimeSigClamp32(int64_t(n) * beatDuration);
    return IsComposite() ? WalkedVduOfBeat(*this, n, plain) : plain;
}

std::vector<int32_t> TIMESIG::GetBeatStarts(int32_t count) const
{
    std::vector<int32_t> starts;
    starts.reserve(size_t(std::max(count, 0)) + 1);
    starts.push_back(0);
    const TimeSigBeatWalk walk(*this);
    if (!walk.IsComposite()) {
        for (int32_t n = 1; n <= count; ++n)
            starts.push_back(TimeSigClamp32(int64_t(n) * beatDuration));
        return starts;
    }
    int64_t start = 0;
    for (int32_t i = 0; i < walk.RunCount() && int32_t(starts.size()) <= count; ++i) {
        const TimeSigBeatRun& run = walk.Run(i);
        for (int64_t k = 0; k < run.count && int32_t(starts.size()) <= count; ++k) {
            start += run.duration;
            starts.push_back(TimeSigClamp32(start));
        }
    }
    // Past the last beat every start is the measure's end.
    while (int32_t(starts.size()) <= count)
        starts.push_back(TimeSigClamp32(start));
    return starts;
}

int32_t TIMESIG::GetBeatAtVdu(int32_t v) const
{
    const TimeSigBeatWalk walk(*this);
    if (!walk.IsComposite()) {
        const int64_t w = std::min<int64_t>(v, int64_t(beats) * beatDuration);
        return beatDuration == 0 ? 0 : TimeSigClamp32(w / beatDuration);
    }
    const int64_t w = std::min<int64_t>(v, walk.MeasureDuration());
    return TimeSigClamp32(std::min(walk.BeatEndingAfter(w), std::max<int64_t>(walk.BeatCount(), 0)));
}

int32_t TIMESIG::GetBeatPartCount(int32_t n) const
{
    const TimeSigBeatWalk walk(*this);
    return walk.IsComposite() ? TimeSigClamp32(walk.PartCount(n)) : 1;
}

int32_t TIMESIG::GetBeatPartDuration(int32_t n, int32_t m, int32_t p) const
{
    if (m >= p)
        return GetBeatDuration(n);
    if (m == 0)
        return 0;
    const TimeSigBeatWalk walk(*this);
    if (!walk.IsComposite())
        return beatDuration;
    return TimeSigClamp32(walk.PartDuration(n, m, p));
}

int32_t TIMESIG::GetBeatPartAtVdu(int32_t n, int32_t offset) const
{
    const TimeSigBeatWalk walk(*this);
    if (!walk.IsComposite())
        return 0;
    const int64_t parts = walk.PartCount(n);
    const int64_t whole = walk.BeatDuration(n);
    for (int64_t i = 1; i <= parts; ++i) {
        const int64_t end = i >= parts ? whole : walk.PartDuration(n, i, parts);
        if (offset < end)
            return TimeSigClamp32(i - 1);
    }
    return TimeSigClamp32(parts);
}

bool TIMESIG::HasDottedBeats() const
{
    const TimeSigBeatWalk walk(*this);
    if (!walk.IsComposite())
        return CountDurationDots(beatDuration) > 0;
    for (int32_t i = 0; i < walk.RunCount(); ++i) {
        const TimeSigBeatRun& run = walk.Run(i);
        if (run.count > 0 && CountDurationDots(TimeSigClamp32(run.duration)) > 0)
            return true;
    }
    return false;
}

int32_t TimeSigNumerator(int16_t a, int16_t b)
{
    return int32_t(a) * int32_t(b);
}

int32_t TimeSigDenominator(int32_t duration, int32_t* multiplier)
{
    const int32_t dots = CountDurationDots(duration);
    const int32_t factor = (1 << (dots + 1)) - 1;
    if (multiplier)
        *multiplier = factor;
    // A beat of no length, or of a negative one, has no written value (and
    // would never double up to a whole note).
    int64_t b = duration / factor;
    if (b <= 0)
        return 0;
    int32_t denominator = 1;
    while (b < kTimeSigWholeNote) {
        b *= 2;
        denominator *= 2;
    }
    return denominator;
}

bool TIMESIG::GetFraction(int32_t* numerator, int32_t* denominator) const
{
    if (TimeSigBeatWalk(*this).IsComposite())
        return false;
    int32_t factor = 1;
    const int32_t below = TimeSigDenominator(beatDuration, &factor);
    if (numerator)
        *numerator = TimeSigNumerator(beats, int16_t(factor));
    if (denominator)
        *denominator = below;
    return true;
}

void TIMESIG::GetSimpleEquivalent(int32_t* count, int32_t* unit) const
{
    if (count)
        *count = 0;
    if (unit)
        *unit = 0;
    const TimeSigBeatWalk walk(*this);
    if (!walk.IsComposite()) {
        if (count)
            *count = beats;
        if (unit)
            *unit = beatDuration;
        return;
    }
    int64_t sum = 0;
    int64_t largest = 0;
    int64_t beat = 0;
    for (int32_t i = 0; i < walk.RunCount(); ++i) {
        const TimeSigBeatRun& run = walk.Run(i);
        if (run.count <= 0)
            continue;
        // The walk stops at the first beat of no length.
        if (run.duration == 0)
            break;
        sum += run.count * run.duration;
        int64_t each = run.duration;
        if (IsCompositeTop()) {
            const int64_t parts = walk.PartCount(beat);
            each = parts != 0 ? each / parts : each;
        }
        largest = std::max(largest, each);
        beat += run.count;
    }
    if (largest == 0)
        return;
    int64_t step = largest;
    while (step > kTimeSigSimpleEquivalentFloor && sum % step != 0) {
        const int32_t clamped = TimeSigClamp32(step);
        step = CountDurationDots(clamped) > 0 ? GetBaseDuration(clamped) : step / 2;
    }
    if (sum % step != 0) {
        if (count)
            *count = 1;
        if (unit)
            *unit = TimeSigClamp32(sum);
        return;
    }
    if (count)
        *count = TimeSigClamp32(sum / step);
    if (unit)
        *unit = TimeSigClamp32(step);
}

int32_t TIMESIG::TempoToBeatRate(int32_t tempo) const
{
    const int32_t first = GetBeatDuration(0);
    if (first == 0)
        return 0;
    return RoundHalfAwayToInt32(double(tempo) / kTimeSigTempoOne * kTimeSigSecondsPerMinute * TimeSigClockResolution() *
                                kTimeSigHundredths / double(first));
}

int32_t TIMESIG::BeatRateToTempo(int32_t rate) const
{
    const double perMinute = TimeSigClockResolution() * kTimeSigSecondsPerMinute * kTimeSigHundredths;
    if (perMinute == 0)
        return rate;
    const double tempo = double(rate) * (double(GetBeatDuration(0)) * kTimeSigTempoOne) / perMinute;
    const double rounded = tempo >= 0 ? tempo + 0.5 : tempo - 0.5;
    return TimeSigClamp32(int64_t(std::clamp(rounded, double(std::numeric_limits<int64_t>::min()),
                                             double(std::numeric_limits<int64_t>::max()))));
}

int32_t TIMESIG::BeatsPerMinuteToTempo(int32_t bpm) const
{
    return BeatRateToTempo(TimeSigClamp32(int64_t(bpm) * 100));
}

double TIMESIG::TempoToBeatsPerMinute(int32_t tempo) const
{
    const int32_t first = GetBeatDuration(0);
    if (first == 0)
        return 0;
    return double(tempo) / kTimeSigTempoOne * kTimeSigSecondsPerMinute * TimeSigClockResolution() / double(first);
}
