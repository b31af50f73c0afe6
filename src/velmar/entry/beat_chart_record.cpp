/*
 * Maps header and point loads and saves onto other-records under one tag with the measure as
 * cmper, and builds the whole-chart edits on those calls. Rebuilding, inserting and removing drop
 * the cache if it holds the measure, so that no stale copy outlives the rewrite. The two point
 * edits store the cached chart first, because they read and shift the stored incidences. The plain
 * saves, deletes, copies and moves touch the records only and leave the cache as it is.
 */
#include "velmar/entry/beat_chart_record.h"

#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/records/timesig.h"
#include "velmar/options/music_spacer.h"
#include "velmar/util/engine_math.h"

namespace {

void SetDefaultHeader(BEATCHART* header)
{
    *header = BEATCHART();
    header->inciZero = 1;
}

void DropCacheOf(int16_t measure)
{
    if (GetCachedBeatChartMeasure() == measure)
        InvalidateBeatChartCache();
}

}  // namespace

BEATCHART::BEATCHART(int16_t measure)
{
    LoadHeader(measure);
}

BEATCHART::BEATCHART(int16_t measure, int16_t incidence)
{
    LoadPoint(measure, incidence);
}

BEATCHART::BEATCHART(const OtherRecKey& key)
{
    LoadPointAtKey(key);
}

bool BEATCHART::LoadHeader(int16_t measure, int16_t* count)
{
    int16_t total = 0;
    const bool loaded = LoadOtherRecord(kBeatChartTag, uint16_t(measure), 0, this, &total);
    if (!loaded) {
        SetDefaultHeader(this);
        // The count is forced to 0 along with the defaults, so a caller that walks 1 to count
        // finds no points when the header is missing.
        total = 0;
    }
    if (count)
        *count = total;
    return loaded;
}

// Incidence 0 can be read this way too, but its flag word is then cleared; a header that will be
// saved again must come from LoadHeader.
bool BEATCHART::LoadPoint(int16_t measure, int16_t incidence)
{
    const bool loaded = LoadOtherRecord(kBeatChartTag, uint16_t(measure), incidence, this, nullptr);
    if (loaded)
        inciZero = 0;
    else
        *this = BEATCHART();
    return loaded;
}

bool BEATCHART::LoadPointAtKey(const OtherRecKey& key)
{
    return LoadPoint(int16_t(key.cmp1), key.incident);
}

bool BEATCHART::SaveHeader(int16_t measure) const
{
    return SaveAt(measure, 0);
}

bool BEATCHART::SaveAt(int16_t measure, int16_t incidence) const
{
    return SaveOtherRecord(kBeatChartTag, uint16_t(measure), incidence, this);
}

bool BEATCHART::SaveAtKey(const OtherRecKey& key) const
{
    return SaveAt(int16_t(key.cmp1), key.incident);
}

bool BEATCHART::operator==(const BEATCHART& other) const
{
    // Comparing bytes works because the struct is packed to 12 bytes without padding; inciZero
    // counts here, unlike in PointsEqual.
    return std::memcmp(this, &other, sizeof(BEATCHART)) == 0;
}

bool BEATCHART::PointsEqual(const BEATCHART& other) const
{
    return dura == other.dura && posi == other.posi && nextPosi == other.nextPosi && minPos == other.minPos;
}

bool DeleteBeatChartPoint(int16_t measure, int16_t incidence)
{
    return DeleteOtherRecord(kBeatChartTag, uint16_t(measure), incidence);
}

bool DeleteBeatChart(int16_t measure, int16_t first)
{
    // 0x7FFF is the highest int16_t incidence, so the range runs to the end of the chart.
    return DeleteOtherRecords(kBeatChartTag, uint16_t(measure), first, 0x7FFF);
}

bool BeatChartExists(int16_t measure)
{
    return BeatChartPointExists(measure, 0);
}

bool BeatChartPointExists(int16_t measure, int16_t incidence)
{
    return OtherRecordExists(kBeatChartTag, uint16_t(measure), incidence);
}

bool CopyBeatChart(int16_t from, int16_t to)
{
    return CopyOtherCmper(kBeatChartTag, uint16_t(from), uint16_t(to));
}

bool MoveBeatChart(int16_t from, int16_t to)
{
    return MoveOtherCmper(kBeatChartTag, uint16_t(from), uint16_t(to));
}

void ResetMeasureBeatChart(int16_t measure)
{
    DropCacheOf(measure);
    DeleteBeatChart(measure, 0);
}

int16_t BuildBeatChartFromTimeSig(int16_t measure, int16_t width, const TIMESIG& timeSig)
{
    // The old chart goes first, so a measure that now has fewer beats keeps no leftover points. A
    // time signature of zero duration therefore ends with no stored chart.
    ResetMeasureBeatChart(measure);
    const int32_t duration = timeSig.GetMeasureDuration();
    if (duration == 0)
        return width;
    BEATCHART header;
    header.dura = duration;
    header.posi = width;
    header.inciZero = 1;
    // With width 0 this header holds a reference width of 0 for now; it is saved again after the
    // loop, once the sum is known.
    header.SaveHeader(measure);

    int32_t x = 0;
    int32_t total = width;
    for (int32_t beat = 0; beat < timeSig.beats; ++beat) {
        const int32_t start = timeSig.GetVduOfBeat(beat);
        const int32_t beatDuration = timeSig.GetVduOfBeat(beat + 1) - start;
        int32_t beatWidth = 0;
        if (width != 0) {
            // Each beat is rounded on its own: width 100 over three equal beats gives 33 each,
            // with spans 0 to 33, 33 to 66 and 66 to 99.
            beatWidth = RoundHalfAwayToInt32(double(width) * beatDuration / duration);
        } else {
            beatWidth = DurationWidth(beatDuration, true);
            total += beatWidth;
        }
        BEATCHART point;
        point.dura = start;
        point.posi = int16_t(x);
        x += beatWidth;
        // The end of this span is the x of the next point, so the spans meet without gaps.
        point.nextPosi = int16_t(x);
        point.SaveAt(measure, int16_t(beat + 1));
    }
    if (width == 0) {
        header.posi = int16_t(total);
        header.SaveHeader(measure);
    }
    DropCacheOf(measure);
    return int16_t(total);
}

bool InsertBeatChartPoint(int16_t measure, const BEATCHART& point)
{
    // Storing must come before dropping, or edits held only in the cache would be lost.
    SaveBeatChartCache(measure);
    DropCacheOf(measure);
    int16_t count = 0;
    BEATCHART header;
    header.LoadHeader(measure, &count);
    int16_t index = 1;
    while (index < count) {
        const BEATCHART stored(measure, index);
        // The strict comparison puts a new point behind those of equal VDU: inserting 1024 among
        // 0, 1024 and 2048 gives index 3, and the old point 3 moves to 4.
        if (stored.dura > point.dura)
            break;
        ++index;
    }
    if (count < 1)
        index = 1;
    // From the last one down, so that no point is overwritten before it has
    // moved.
    for (int16_t i = int16_t(count - 1); i >= index; --i) {
        // Read directly and not through LoadPoint, so the moved copy keeps its flag word as
        // stored.
        BEATCHART moved;
        if (LoadOtherRecord(kBeatChartTag, uint16_t(measure), i, &moved, nullptr))
            moved.SaveAt(measure, int16_t(i + 1));
    }
    return point.SaveAt(measure, index);
}

bool RemoveBeatChartPoint(int16_t measure, int16_t index)
{
    SaveBeatChartCache(measure);
    // Point 1 has only the header before it, so no point could take over its span.
    if (index <= 1)
        return false;
    BEATCHART removed;
    BEATCHART previous;
    // Both points are read before anything is written, so a failed read leaves the stored points
    // as they were.
    if (!removed.LoadPoint(measure, index) || !previous.LoadPoint(measure, int16_t(index - 1)))
        return false;
    DropCacheOf(measure);
    // Removing the span 100 to 180 after one of 0 to 100 leaves a single span of 0 to 180.
    previous.nextPosi = removed.nextPosi;
    previous.SaveAt(measure, int16_t(index - 1));
    return DeleteBeatChartPoint(measure, index);
}
