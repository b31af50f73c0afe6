// Multimeasure rest records: loading, saving, walking them in start order,
// and the questions over a range that layout and the measure edits ask.
#include "velmar/layout/multi_meas_rest.h"

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"

namespace {

constexpr int16_t kMultiRestIncidents = 2;
constexpr int16_t kNoMultiRestFound = -1;
// The largest int16_t, so any smaller start replaces it in the searches for the smallest start.
constexpr int16_t kFirstMultiRestStartSeed = 0x7FFF;

// The last measure a rest covers.
int16_t MultiRestLastMeasure(const MultiMeasRest& rest)
{
    // The stored end is exclusive: a rest starting at 5 with endMeasure 9 covers 5 to 8. A rest
    // that could not be loaded has endMeasure 0 and gives -1, so it overlaps no range of real
    // measures.
    return int16_t(rest.endMeasure - 1);
}

// Walks the rests overlapping first .. last in start order; `visit` answers
// whether to go on.
template <typename Visit>
void ForEachMultiRestOverlapping(int16_t first, int16_t last, Visit visit)
{
    int16_t start = 0;
    while (MultiMeasRest::NextStart(&start)) {
        // Starts come in ascending order, so no later rest can reach back into the range.
        if (start > last)
            return;
        const MultiMeasRest rest(start);
        // For the range 6 to 10, a rest over 2 to 5 is skipped, one over 5 to 8 is visited, and
        // one starting at 12 ends the walk.
        if (MultiRestLastMeasure(rest) < first)
            continue;
        if (!visit(start, rest))
            return;
    }
}

}  // namespace

MultiMeasRest::MultiMeasRest(int16_t startMeasure)
{
    Load(startMeasure);
}

bool MultiMeasRest::Load(int16_t startMeasure)
{
    // Loading into a separate object keeps a partial read from mixing stored values with the old
    // ones.
    MultiMeasRest stored;
    if (LoadOtherRecords(kMultiMeasRestTag, uint16_t(startMeasure), 0, kMultiRestIncidents, &stored, nullptr) ==
        kMultiRestIncidents) {
        *this = stored;
        return true;
    }
    *this = MultiMeasRest();
    return false;
}

bool MultiMeasRest::LoadFirstIncidence(int16_t startMeasure)
{
    return LoadOtherRecord(kMultiMeasRestTag, uint16_t(startMeasure), 0, this, nullptr);
}

bool MultiMeasRest::Save(int16_t startMeasure) const
{
    return SaveOtherRecords(kMultiMeasRestTag, uint16_t(startMeasure), 0, kMultiRestIncidents, this);
}

bool MultiMeasRest::NextStart(int16_t* measure)
{
    if (!measure)
        return false;
    // The key is placed behind all incidences of the given measure; from incidence 0, Next could
    // stop at incidence 1 of the same rest. PreviousStart begins at incidence 0 for the mirrored
    // reason.
    OtherRecKey key(kMultiMeasRestTag, uint16_t(*measure), GetCurrentRecordPartID(), kIncidentAfterLast);
    // A key above 0x7FFF would turn negative as an int16_t and upset the ascending order the walks
    // rely on, so it counts as the end.
    if (!key.Next(kMultiMeasRestTag) || key.tag != kMultiMeasRestTag || key.cmp1 > 0x7FFFu)
        return false;
    *measure = int16_t(key.cmp1);
    return true;
}

bool MultiMeasRest::PreviousStart(int16_t* measure)
{
    if (!measure)
        return false;
    OtherRecKey key(kMultiMeasRestTag, uint16_t(*measure), GetCurrentRecordPartID(), 0);
    if (!key.Previous(kMultiMeasRestTag) || key.tag != kMultiMeasRestTag || key.cmp1 > 0x7FFFu)
        return false;
    *measure = int16_t(key.cmp1);
    return true;
}

bool MultiMeasRestExists(int16_t startMeasure)
{
    return OtherRecordExists(kMultiMeasRestTag, uint16_t(startMeasure), 0);
}

bool DeleteMultiMeasRest(int16_t startMeasure)
{
    return DeleteOtherRecords(kMultiMeasRestTag, uint16_t(startMeasure), 0, kIncidentAfterLast);
}

bool MeasureInMultiMeasRest(int16_t measure)
{
    int16_t start = 0;
    while (MultiMeasRest::NextStart(&start)) {
        // Once a start lies beyond the measure, no later rest can cover it.
        if (start > measure)
            return false;
        if (MultiRestLastMeasure(MultiMeasRest(start)) >= measure)
            return true;
    }
    return false;
}

bool FindMultiMeasRestInRange(int16_t first, int16_t last, int16_t* firstStart, int16_t* lastMeasure)
{
    int16_t smallest = kFirstMultiRestStartSeed;
    int16_t largest = 0;
    bool found = false;
    ForEachMultiRestOverlapping(first, last, [&](int16_t start, const MultiMeasRest& rest) {
        found = true;
        if (start < smallest)
            smallest = start;
        if (MultiRestLastMeasure(rest) > largest)
            largest = MultiRestLastMeasure(rest);
        // The first rest visited already has the smallest start, so the walk goes on only when the
        // largest last measure is wanted too.
        return lastMeasure != nullptr;
    });
    if (firstStart)
        *firstStart = found ? smallest : kNoMultiRestFound;
    if (lastMeasure)
        *lastMeasure = found ? largest : kNoMultiRestFound;
    return found;
}

bool DeleteMultiMeasRestsInRange(int16_t first, int16_t last, int16_t* firstStart, int16_t* lastMeasure)
{
    int16_t smallest = kFirstMultiRestStartSeed;
    int16_t largest = 0;
    bool deleted = false;
    ForEachMultiRestOverlapping(first, last, [&](int16_t start, const MultiMeasRest& rest) {
        // The walk goes on from this start, so deleting it does not lose the
        // next one.
        DeleteMultiMeasRest(start);
        deleted = true;
        if (start < smallest)
            smallest = start;
        // The rest was loaded before the deletion, so its end can still be read here.
        if (MultiRestLastMeasure(rest) > largest)
            largest = MultiRestLastMeasure(rest);
        return true;
    });
    if (firstStart)
        *firstStart = deleted ? smallest : kNoMultiRestFound;
    if (lastMeasure)
        *lastMeasure = deleted ? largest : kNoMultiRestFound;
    return deleted;
}
