/*
 * Quantizes a list of timed records to a grid of beats, each cut into smaller cells called chops.
 * StartQuantizer hands out cleared cells, which must hold beats closed by an end cell before
 * ApplyBeatGrid runs. That pass snaps starts and ends to beats, derives the chops from the snapped
 * onsets, snaps to the chops and closes small gaps. The lookups and passes share one grid through
 * gridState, so only one can be in use at a time.
 */
#include "velmar/midifile/beat_grid.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "velmar/options/quantize_settings.h"

namespace {

struct BeatGridState {
    FQ_BEATS* beats = nullptr;
    FQ_CHOP* chops = nullptr;
    int16_t measure = 0;
};
BeatGridState gridState;

// INT_MAX as the position closes each array. The lookups also return these cells when nothing
// holds the time, so a caller tests for the end cell and not for null.
const FQ_BEATS kGridBeatEnd = {INT_MAX, INT_MAX, 0, 0, 0};
const FQ_CHOP kGridChopEnd = {INT_MAX, INT_MAX, 0};

bool GridBeatIsEnd(const FQ_BEATS& beat) { return beat.beatStart == INT_MAX; }

// The sum is taken in 64 bits because two large positions can exceed 32 bits before they are
// halved.
int32_t Midpoint(int32_t a, int32_t b) { return int32_t((int64_t(a) + b) / 2); }

// Whether every onset lies in a window of the beat cut into n cells.
bool DivisionFits(const int32_t* onsets, const int32_t* onsetsEnd, int32_t beatStart, int32_t beatLength, int32_t n,
                  int32_t temper)
{
    // With a beat at 0 of length 1024, n 4 and temper 100, the windows are 0 to 49, 206 to 305,
    // 462 to 561 and 718 to 817. An onset at 300 fits, one at 310 does not. The beat's own window
    // has no early half and the next beat has none here, since SnapToBeats has already pulled such
    // onsets onto the beat.
    const int32_t half = temper / 2;
    for (const int32_t* at = onsets; at != onsetsEnd; ++at) {
        const int32_t onset = *at;
        bool inside = onset >= beatStart && onset < beatStart + half;
        for (int32_t m = 1; m < n && !inside; ++m) {
            const int32_t p = beatStart + (beatLength / n) * m;
            inside = onset >= p - half && onset < p - half + temper;
        }
        if (!inside)
            return false;
    }
    return true;
}

// Appends a grid point after `count` cells, keeping the terminator slot free.
bool AddChop(FQ_CHOP* chops, int32_t& count, int32_t at, int16_t index, bool veryFirstFromStart)
{
    if (count >= kGridChopCells - 1)
        return false;
    FQ_CHOP& cell = chops[count];
    cell.at = at;
    cell.index = index;
    // The border lies halfway between two points, so a time goes to the nearer one. With points 0
    // and 256 the second cell begins at 128: time 127 goes to 0 and time 128 to 256.
    if (count == 0)
        cell.from = veryFirstFromStart ? at : 0;
    else
        cell.from = Midpoint(chops[count - 1].at, at);
    ++count;
    return true;
}

}  // namespace

static_assert(std::is_trivially_copyable_v<FQ_BEATS> && std::is_trivially_copyable_v<FQ_CHOP>);

bool StartQuantizer()
{
    // The old grid is dropped first, so a failed allocation leaves no grid at all, and the passes
    // then do nothing.
    EndQuantizer();
    // The blocks outlive the grid: an import starts and ends a grid for each
    // staff of each measure, and a block asked of the heap each time (and
    // given back) costs more than clearing the one kept.
    static FQ_BEATS* keptBeats = nullptr;
    static FQ_CHOP* keptChops = nullptr;
    if (!keptBeats)
        keptBeats = new (std::nothrow) FQ_BEATS[kGridBeatCells];
    if (!keptChops)
        keptChops = new (std::nothrow) FQ_CHOP[kGridChopCells];
    if (!keptBeats || !keptChops)
        return false;
    // Zero bytes are the cells' empty value (they are plain packed records).
    std::memset(static_cast<void*>(keptBeats), 0, sizeof(FQ_BEATS) * size_t(kGridBeatCells));
    std::memset(static_cast<void*>(keptChops), 0, sizeof(FQ_CHOP) * size_t(kGridChopCells));
    gridState.beats = keptBeats;
    gridState.chops = keptChops;
    gridState.measure = 0;
    return true;
}

bool EndQuantizer()
{
    // Only the pointers are dropped. The blocks stay with StartQuantizer, which clears and reuses
    // them, so a cell pointer kept from an earlier grid will show the contents of the next one.
    gridState = BeatGridState{};
    return true;
}

FQ_BEATS* GridBeats() { return gridState.beats; }
FQ_CHOP* GridChops() { return gridState.chops; }
int16_t& GridMeasure() { return gridState.measure; }

// A cleared cell starts at 0 and is no end cell, so until an end cell is written the count runs to
// kGridBeatCells.
int32_t CountGridBeats()
{
    int32_t n = 0;
    while (gridState.beats && n < kGridBeatCells && !GridBeatIsEnd(gridState.beats[n]))
        ++n;
    return n;
}

// Two beats are the least that make a grid, because a beat is cut up only as far as the start of
// the one after it.
bool IsBeatGridActive() { return GetQuantizeSettings().fqMode != 0 && CountGridBeats() >= 2; }

const FQ_CHOP& ChopCellAt(int32_t time)
{
    const FQ_CHOP* chops = gridState.chops;
    if (!chops)
        return kGridChopEnd;
    // Cells are matched by their borders. The end cell's border is INT_MAX, so the last real cell
    // takes every later time below that.
    for (int32_t i = 0; i < kGridChopCells - 1 && chops[i].at != INT_MAX; ++i)
        if (chops[i].from <= time && time < chops[i + 1].from)
            return chops[i];
    return kGridChopEnd;
}

const FQ_BEATS& BeatCellAt(int32_t time)
{
    const FQ_BEATS* beats = gridState.beats;
    if (!beats)
        return kGridBeatEnd;
    // The last beat may have length INT_MAX. Comparing the distance from the start avoids adding
    // start and length, which would overflow.
    for (int32_t i = 0; i < kGridBeatCells && !GridBeatIsEnd(beats[i]); ++i)
        if (beats[i].beatStart <= time && int64_t(time) - beats[i].beatStart < beats[i].beatLength)
            return beats[i];
    return kGridBeatEnd;
}

const FQ_CHOP& ChopCellAtPoint(int32_t time)
{
    const FQ_CHOP* chops = gridState.chops;
    if (!chops)
        return kGridChopEnd;
    // Cells are matched here by their points, not their borders. With points 0 and 256, time 200
    // gives the cell at 0, while ChopCellAt gives the one at 256.
    for (int32_t i = 0; i < kGridChopCells - 1 && chops[i].at != INT_MAX; ++i)
        if (chops[i].at <= time && time < chops[i + 1].at)
            return chops[i];
    return kGridChopEnd;
}

int32_t BeatIndexOf(const FQ_BEATS& beat)
{
    // A reference from outside the array, such as the shared end cell that a failed lookup
    // returns, has no index.
    if (!gridState.beats || &beat < gridState.beats || &beat >= gridState.beats + kGridBeatCells ||
        GridBeatIsEnd(beat))
        return -1;
    return int32_t(&beat - gridState.beats);
}

int32_t NaturalDivision(int32_t length)
{
    int32_t smallest = 1;
    // The length is halved while it stays whole and at least 2. A length of 1024 ends at 2 and one
    // of 768 at 3, so the result tells a beat that divides by two from one that divides by three.
    // Lengths of 1 or less give 1.
    for (int32_t b = 1; b <= 4096 && length > 0 && length % b == 0; b *= 2) {
        const int32_t q = length / b;
        if (q < 2)
            break;
        smallest = q;
    }
    return smallest;
}

// ---- The passes --------------------------------------------------------------------------------

void CptrList::ApplyBeatGrid(int32_t measureEnd)
{
    if (!gridState.beats || !gridState.chops)
        return;
    // The order matters: BuildChops reads onsets already snapped to beats, and the gaps can be
    // judged only once starts and ends have their final places.
    SnapToBeats(true, measureEnd);
    SnapToBeats(false, measureEnd);
    BuildChops(measureEnd);
    SnapToChops(true);
    SnapToChops(false);
    FillBeatGaps(measureEnd);
}

void CptrList::SnapToBeats(bool starts, int32_t measureEnd)
{
    FQ_BEATS* beats = gridState.beats;
    if (!beats)
        return;
    // The grid reaches the measure end.
    int32_t last = CountGridBeats() - 1;
    if (last >= 0 && beats[last].beatStart < measureEnd) {
        // When the beat before the last has no length, the first beat without one becomes the
        // measure end. The beat before it is stretched to meet it, and the beats after it are cut
        // off.
        if (last >= 1 && beats[last - 1].beatLength == 0) {
            int32_t k = 0;
            while (k <= last && beats[k].beatLength != 0)
                ++k;
            if (k < kGridBeatCells - 1) {
                beats[k].beatStart = measureEnd;
                beats[k].beatLength = INT_MAX;
                if (k > 0)
                    beats[k - 1].beatLength = measureEnd - beats[k - 1].beatStart;
                beats[k + 1] = kGridBeatEnd;
            }
        } else {
            // The previous beat's length is repeated until the grid reaches the measure end. Beats
            // at 0 and 1024 with an end of 4096 gain 2048, 3072 and 4096. If the step does not
            // divide the measure, the last beat lies past its end.
            const int32_t step = last >= 1 ? beats[last - 1].beatLength : 0;
            while (step > 0 && beats[last].beatStart < measureEnd && last + 2 < kGridBeatCells) {
                beats[last].beatLength = step;
                beats[last + 1] = beats[last];
                beats[last + 1].beatStart = beats[last].beatStart + step;
                beats[last + 1].beatLength = INT_MAX;
                ++last;
            }
            beats[last + 1] = kGridBeatEnd;
        }
    }

    const int32_t half = GetQuantizeSettings().fqTemper / 2;
    const int32_t n = CountRecords();
    for (int32_t i = 0; i < n; ++i) {
        // The packed record's field is copied out and back: it need not be aligned.
        CPTRRECORD& record = GetItems()[i];
        int32_t t = starts ? record.start : record.end;
        for (int32_t k = 0; k < kGridBeatCells && !GridBeatIsEnd(beats[k]); ++k) {
            // With a temper of 100 a beat at 1024 draws in times from 974 to 1073. Beats are in
            // ascending order, so a time before one window cannot fall into a later one.
            const int32_t low = std::max(0, beats[k].beatStart - half);
            if (t < low)
                break;
            if (t < beats[k].beatStart + half) {
                t = beats[k].beatStart;
                break;
            }
        }
        if (starts)
            record.start = t;
        else
            record.end = t;
    }
}

bool CptrList::EndIsRhythmic(int32_t index, int32_t measureEnd) const
{
    const int32_t resolution = GetQuantizeSettings().resolution;
    const int32_t n = CountRecords();
    const CPTRRECORD* records = GetItems();
    const int32_t end = records[index].end;
    // An end counts as rhythmic only when a real rest follows. With resolution 128 and an end at
    // 500, the first later start from 436 on is looked at: 460 overlaps and gives false, 700
    // leaves 200 and gives true. The search relies on records sorted by start.
    const int32_t threshold = end - resolution / 2;
    // Starts are in order: the first following record that starts late enough.
    const CPTRRECORD* next = std::lower_bound(records + index + 1, records + n, threshold,
                                              [](const CPTRRECORD& r, int32_t v) { return r.start < v; });
    if (next == records + n)
        return int64_t(measureEnd) - end >= resolution;
    return int64_t(next->start) - end >= resolution;
}

void CptrList::BuildChops(int32_t measureEnd)
{
    FQ_BEATS* beats = gridState.beats;
    FQ_CHOP* chops = gridState.chops;
    if (!beats || !chops)
        return;
    const QuantizeSettings& settings = GetQuantizeSettings();
    const int32_t resolution = settings.resolution;
    const int32_t temper = settings.fqTemper;
    const int32_t mode = settings.fqMode;
    const int32_t beatCount = CountGridBeats();
    if (beatCount == 0) {
        chops[0] = kGridChopEnd;
        return;
    }
    int32_t maxCells = 32;
    // The limit comes from the first beat and holds for all of them, rounded up: length 1024 with
    // resolution 100 allows 11 cells. It never exceeds 32 or falls below 1.
    if (resolution > 0 && beats[0].beatLength > 0 && beats[0].beatLength != INT_MAX)
        maxCells = std::min<int32_t>(32, (beats[0].beatLength + resolution - 1) / resolution);
    maxCells = std::max(maxCells, 1);

    // The onsets of all records: a capture builds the chops of every
    // measure it places, so the vector is kept for the next call with its
    // room (emptied at each call; the call is never re-entered).
    static thread_local std::vector<int32_t> onsets;
    onsets.clear();
    const int32_t n = CountRecords();
    onsets.reserve(size_t(n) * 2 + 1);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t start = GetItems()[i].start;
        const int32_t end = GetItems()[i].end;
        onsets.push_back(start);
        if ((mode == 1 || mode == 2) && end != INT_MAX && EndIsRhythmic(i, measureEnd))
            onsets.push_back(end);
    }
    onsets.push_back(INT_MAX);
    std::sort(onsets.begin(), onsets.end());

    int32_t cells = 0;
    size_t taken = 0;
    for (int32_t k = 0; k + 1 < beatCount; ++k) {
        FQ_BEATS& beat = beats[k];
        const int32_t nextStart = beats[k + 1].beatStart;
        // The beat's onsets are the next run of the sorted list: they are
        // read where they stand, not copied into a list of the beat's own.
        const size_t firstOnset = taken;
        while (taken < onsets.size() && onsets[taken] < nextStart)
            ++taken;
        const int32_t* const mineBegin = onsets.data() + firstOnset;
        const int32_t* const mineEnd = onsets.data() + taken;
        if (mode == 3) {
            const int32_t firstCell = cells;
            if (cells == 0) {
                chops[0] = {0, beat.beatStart, 0};
                cells = 1;
            } else {
                AddChop(chops, cells, beat.beatStart, 0, false);
            }
            // Onsets up to temper after the last accepted one join its cell; the beat start opens
            // the first cell.
            int32_t limit = beat.beatStart + temper;
            int16_t index = 1;
            for (const int32_t* at = mineBegin; at != mineEnd; ++at) {
                const int32_t onset = *at;
                if (onset <= limit || index >= maxCells)
                    continue;
                int32_t point = onset + temper - temper / 2;
                // Too close to the next beat for a full temper, the point goes halfway to it, and
                // the raised limit stops any more cells in this beat.
                if (int64_t(onset) + temper > nextStart) {
                    point = Midpoint(onset, nextStart);
                    limit = nextStart;
                } else {
                    limit = onset + temper;
                }
                if (!AddChop(chops, cells, point, index, false))
                    break;
                ++index;
            }
            const int32_t made = cells - firstCell;
            beat.divisions = uint8_t(std::min(made, 254));
            // The points are now spread evenly, but the borders stay where the playing put them.
            // With a beat of 1024, temper 100 and onsets 0, 300 and 700, the points 350 and 750
            // set borders at 175 and 550, then move to 341 and 682. The onset at 300 thus snaps to
            // 341.
            for (int32_t i = 1; i < made; ++i)
                chops[firstCell + i].at = beat.beatStart + i * (beat.beatLength / made);
            // The loop stops before the last beat, so that beat's own point is added here, closing
            // the grid.
            if (k + 2 == beatCount)
                AddChop(chops, cells, nextStart, 0, false);
            continue;
        }
        if (mineBegin == mineEnd) {
            beat.divisions = 1;
            continue;
        }
        beat.divisions = kGridNoDivision;
        // The divisions are tried in turn, the first that fits taken: one
        // cell, then the natural division doubled (mode 1) or every count
        // up to the most cells. They are counted on as they are tried, not
        // gathered into a list first.
        const auto fits = [&](int32_t d) {
            return d <= maxCells && DivisionFits(mineBegin, mineEnd, beat.beatStart, beat.beatLength, d, temper);
        };
        if (fits(1)) {
            beat.divisions = 1;
        } else if (mode == 1) {
            // Mode 1 keeps to the beat's own kind of division: a length of 1024 tries 2, 4, 8 and
            // so on, one of 768 tries 3, 6, 12.
            for (int32_t d = NaturalDivision(beat.beatLength); d <= maxCells; d *= 2)
                if (fits(d)) {
                    beat.divisions = uint8_t(d);
                    break;
                }
        } else {
            for (int32_t d = 2; d <= maxCells; ++d)
                if (fits(d)) {
                    beat.divisions = uint8_t(d);
                    break;
                }
        }
    }

    if (mode != 3) {
        bool full = false;
        for (int32_t k = 0; k < beatCount && !full; ++k) {
            FQ_BEATS& beat = beats[k];
            if (k + 1 == beatCount) {
                full = !AddChop(chops, cells, beat.beatStart, 0, true);
                break;
            }
            const int32_t nextStart = beats[k + 1].beatStart;
            // No even division fitted, so the beat gets a point at every resolution step. The step
            // is at least 1, or a resolution of 0 would keep the loop from moving on.
            if (beat.divisions == kGridNoDivision) {
                int16_t index = 0;
                for (int32_t p = beat.beatStart; p < nextStart && !full; p += std::max(resolution, 1), ++index)
                    full = !AddChop(chops, cells, p, index, false);
                beat.divisions = uint8_t(std::min<int32_t>(index, 254));
            } else {
                const int32_t divisions = std::max<int32_t>(beat.divisions, 1);
                // The step keeps 16 fractional bits so that rounding does not add up. For 1024 in
                // 7 cells the last point falls at 877, where whole steps of 146 would put it at
                // 876.
                const int64_t step = (int64_t(beat.beatLength) << 16) / divisions;
                int64_t offset = 0;
                for (int16_t index = 0; index < divisions && !full; ++index, offset += step)
                    full = !AddChop(chops, cells, beat.beatStart + int32_t(offset >> 16), index, false);
            }
        }
    }
    // There is room for the end cell because AddChop refuses to fill the last slot.
    chops[cells] = kGridChopEnd;

    for (int32_t k = 0; k + 1 < beatCount; ++k) {
        FQ_BEATS& beat = beats[k];
        const int32_t divisions = beat.divisions;
        int32_t notated = 1;
        if (divisions > 1) {
            // The written division is what a tuplet is set against. For a beat of 1024, natural
            // division 2, three cells count against 2 and five against 4, giving units of 512 and
            // 256. For 768, natural division 3, two cells count against 3 and four against 6.
            int32_t m = NaturalDivision(beat.beatLength);
            if (m == divisions) {
                notated = m;
            } else if (m == 2) {
                while (divisions >= 2 * m)
                    m *= 2;
                notated = m;
            } else {
                while (m < divisions)
                    m *= 2;
                notated = m;
            }
        }
        beat.notatedDivisions = uint8_t(std::min(notated, 255));
        beat.divisionUnit = int16_t(notated > 0 ? beat.beatLength / notated : 0);
    }
}

void CptrList::SnapToChops(bool starts)
{
    const FQ_CHOP* chops = gridState.chops;
    if (!chops || chops[0].at == INT_MAX)
        return;
    int32_t cell = 0;
    const int32_t n = CountRecords();
    for (int32_t i = 0; i < n; ++i) {
        CPTRRECORD& record = GetItems()[i];
        const int32_t t = starts ? record.start : record.end;
        if (t == INT_MAX)
            continue;
        // The search goes on from the previous record's cell. Ends need not be in ascending order,
        // so it must also be able to step back.
        while (cell + 1 < kGridChopCells && chops[cell + 1].at != INT_MAX && t >= chops[cell + 1].from)
            ++cell;
        while (cell > 0 && t < chops[cell].from)
            --cell;
        if (starts)
            record.start = chops[cell].at;
        else
            record.end = chops[cell].at;
    }
}

void CptrList::FillBeatGaps(int32_t measureEnd)
{
    if (!GetQuantizeSettings().fillBeatGaps)
        return;
    const int32_t n = CountRecords();
    CPTRRECORD* records = GetItems();
    // The end of the beat holding the position; measureEnd past the grid.
    auto beatEnd = [measureEnd](int32_t position, bool* found) {
        const FQ_BEATS& beat = BeatCellAt(position);
        *found = !GridBeatIsEnd(beat) && beat.beatLength != INT_MAX;
        return *found ? beat.beatStart + beat.beatLength : measureEnd;
    };
    for (int32_t i = 0; i + 1 < n; ++i) {
        CPTRRECORD& record = records[i];
        // Records without length and those whose end is still open keep their ends.
        if (record.start == record.end || record.end == INT_MAX)
            continue;
        const int32_t recordEnd = record.end;
        const CPTRRECORD* next = std::lower_bound(records + i + 1, records + n, recordEnd,
                                                  [](const CPTRRECORD& r, int32_t v) { return r.start < v; });
        if (next == records + n || next->start <= record.end)
            continue;
        bool found = false;
        // The end is exclusive, so the tick before it is looked up. A record that ends exactly on
        // a beat border is then matched with the beat it fills, not with the next one.
        const int32_t end = beatEnd(record.end - 1, &found);
        // A wide gap is closed only as far as the beat's end, and only when that is near. A small
        // one is closed up to the next start but not across the beat: with a beat end at 1024 and
        // an end at 900, a next start of 960 gives 960 and one of 1100 gives 1024, if that gap is
        // small.
        if (next->start - record.end > kGridGapLimit - 1) {
            if (found && end - record.end < kGridGapLimit)
                record.end = end;
        } else {
            record.end = found ? std::min(int32_t(next->start), end) : next->start;
        }
    }
    if (n > 0) {
        CPTRRECORD& lastRecord = records[n - 1];
        if (lastRecord.end != INT_MAX && lastRecord.start != lastRecord.end) {
            bool found = false;
            const int32_t end = beatEnd(lastRecord.end - 1, &found);
            // No record follows the last one, so it can only grow to its beat's end or, outside
            // the grid, to the measure end. The first test keeps a measure end that lies earlier
            // from shortening it.
            if (end >= lastRecord.end && end - lastRecord.end < kGridGapLimit)
                lastRecord.end = end;
        }
    }
}
