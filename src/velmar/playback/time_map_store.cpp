/*
 * Keeps a recorded run of tempo entries and converts between score positions and milliseconds by
 * walking it, adding up the time between neighbouring entries. Separate caches answer exact
 * lookups without a walk. Both recording functions write to the one shared map, but only the entry
 * recorder depends on the recording flag. Clearing the entries leaves the caches alone, and the
 * reverse.
 */
#include "velmar/playback/time_map_store.h"

#include <cstddef>

#include "velmar/util/engine_math.h"

namespace {

bool TimeMapInEntryMeasure(const TimeMapEntry& entry, const MeasPos& point, int16_t pass)
{
    return entry.measure == point.measure && entry.pass == pass;
}

double TimeMapSpanMs(double vdu, int32_t inverseRate)
{
    return vdu * double(inverseRate) / 65536.0;
}

}  // namespace

void TimeMap::Clear()
{
    entries.clear();
    recording = false;
    valid = false;
}

void TimeMap::ClearCaches()
{
    measureStarts.clear();
    measureEnds.clear();
    positions.clear();
    times.clear();
    complete = false;
}

// Each span runs at the rate of the entry that opens it. With a mark at 0, inverse rate 0x8000 and
// a measure end at 1000, position 400 adds 400 x 0.5 = 200 ms. The first match in recorded order
// wins; without one, *ms is untouched.
bool TimeMap::GetTimeAt(const MeasPos& point, int16_t pass, int32_t* ms) const
{
    double sum = 0.0;
    bool found = false;
    for (std::size_t i = 0; i < entries.size() && !found; ++i) {
        const TimeMapEntry& entry = entries[i];
        if (entry.kind == kTimeMapMark) {
            // A mark adds nothing unless the walk ends inside it.
            if (i + 1 == entries.size() && TimeMapInEntryMeasure(entry, point, pass)) {
                sum += TimeMapSpanMs(double(point.position) - entry.position, entry.inverseRate);
                found = true;
            }
            // A mark closes no span, so the gap before it takes no time, but it opens the span to
            // the next entry.
            continue;
        }
        if (i == 0)
            continue;
        const TimeMapEntry& previous = entries[i - 1];
        double span = double(entry.position) - previous.position;
        if (TimeMapInEntryMeasure(previous, point, pass)) {
            if (point.position <= entry.position) {
                span = double(point.position) - previous.position;
                found = true;
            } else if (entry.kind == kTimeMapMeasureEnd) {
                // A point beyond the measure's end counts as the end, so the whole span is kept.
                // At any other entry the walk goes on, because the point lies in a later span of
                // the same measure.
                found = true;
            }
        }
        sum += TimeMapSpanMs(span, previous.inverseRate);
    }
    if (!found)
        return false;
    if (ms)
        *ms = RoundHalfAwayToInt32(sum);
    return true;
}

bool TimeMap::GetMeasPosAt(int32_t ms, MeasPos* point, int16_t* pass) const
{
    if (entries.empty())
        return false;
    double sum = 0.0;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const TimeMapEntry& entry = entries[i];
        if (entry.kind == kTimeMapMark)
            continue;
        const TimeMapEntry& previous = entries[i - 1];
        const double span = TimeMapSpanMs(double(entry.position) - previous.position, previous.inverseRate);
        // Spans are half open: with spans of 0-500 and 500-1000 ms, time 500 belongs to the
        // second. Empty spans never match.
        if (ms >= sum && ms < sum + span) {
            const double vdu = (double(ms) - sum) * previous.rate / 65536.0;
            if (point)
                *point = MeasPos(previous.measure, previous.position + RoundHalfAwayToInt32(vdu));
            if (pass)
                *pass = previous.pass;
            return true;
        }
        sum += span;
    }
    if (ms < sum)
        return false;
    // Past the last span the time continues at the last entry's rate: inside
    // a final mark's measure, or from the end of the measure before it.
    const TimeMapEntry& last = entries.back();
    // A closing entry supplies the position and rate, while the entry before it supplies the
    // measure and pass. If it ends at 1000 with rate 0x20000, 50 ms later gives position 1000 +
    // 100 = 1100.
    const TimeMapEntry& owner =
        last.kind == kTimeMapMark || entries.size() < 2 ? last : entries[entries.size() - 2];
    const double vdu = (double(ms) - sum) * last.rate / 65536.0;
    if (point)
        *point = MeasPos(owner.measure, last.position + RoundHalfAwayToInt32(vdu));
    if (pass)
        *pass = owner.pass;
    return true;
}

bool TimeMap::FindCachedTime(const MeasPos& point, int16_t pass, int32_t* ms, int32_t measureDuration) const
{
    const std::pair<int16_t, int16_t> key(pass, point.measure);
    // A duration of 0 or less means no length to compare with, leaving kEndOfMeasure as the only
    // way to ask for the end.
    const bool atEnd = point.position == kEndOfMeasure || (measureDuration > 0 && point.position == measureDuration);
    if (point.position == 0 || atEnd) {
        const auto& cache = point.position == 0 ? measureStarts : measureEnds;
        const auto found = cache.find(key);
        if (found == cache.end())
            return false;
        if (ms)
            *ms = found->second;
        return true;
    }
    const auto found = positions.find(MeasPointAndPass{point.measure, point.position, pass});
    if (found == positions.end())
        return false;
    if (ms)
        *ms = found->second;
    return true;
}

bool TimeMap::FindCachedPosition(int32_t ms, MeasPointAndPass* out) const
{
    // Matches the exact millisecond only; nothing is interpolated between neighbouring times.
    const auto found = times.find(ms);
    if (found == times.end())
        return false;
    if (out)
        *out = found->second;
    return true;
}

TimeMap& GetTimeMap()
{
    static TimeMap map;
    return map;
}

void RecordTimeMapEntry(int32_t kind, int16_t measure, int32_t position, int16_t pass, int32_t inverseRate,
                        int32_t rate)
{
    TimeMap& map = GetTimeMap();
    if (!map.recording)
        return;
    TimeMapEntry entry;
    entry.kind = kind;
    entry.measure = measure;
    entry.position = position;
    entry.pass = pass;
    entry.inverseRate = inverseRate;
    entry.rate = rate;
    map.entries.push_back(entry);
}

void RecordMeasureTime(const MeasPos& point, int16_t pass, int32_t ms, int32_t measureDuration)
{
    TimeMap& map = GetTimeMap();
    const std::pair<int16_t, int16_t> key(pass, point.measure);
    // Position 0 is tested first, so a measure of length 0 is stored as a start, matching the
    // order in FindCachedTime. Recording the same point and pass again replaces the earlier time.
    if (point.position == 0)
        map.measureStarts[key] = ms;
    else if (measureDuration >= 0 && point.position == measureDuration)
        map.measureEnds[key] = ms;
    else
        map.positions[MeasPointAndPass{point.measure, point.position, pass}] = ms;
}
