#include "stv/midifile/rebar_music.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "stv/tools/region_option_passes.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/midifile/beat_grid.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"

namespace {

// Records read but not yet poured, in running time; tied records that lie
// beyond the measure being poured. Both grow with the music read.
CptrList RebarPendingList;
CptrList RebarCarryList;

struct RebarReadState {
    int16_t staff = 0;
    int16_t layer = 0;
    // The next measure to read; 32 bits, as it steps past the range's last
    // measure, which may be 32767.
    int32_t readMeasure = 0;
    int32_t readTotal = 0;
    int16_t windowMeasure = 0;
    int32_t windowTotal = 0;
    int32_t pouredTotal = 0;
    bool failed = false;
};
RebarReadState g_rebar;

// The beat grid of the read windows, carried from measure to measure in
// running time: each window's beats and grid points are analysed over the
// whole window, so a measure's grid agrees with its neighbours'.
std::vector<FQ_BEATS> RebarBeatList;
std::vector<FQ_CHOP> RebarChopList;

constexpr int32_t kRebarWindow = 0x4000;

int32_t MeasureDuration(int16_t staff, int16_t measure)
{
    TIMESIG timeSig;
    timeSig.SetForStaffMeasure(staff, measure);
    return timeSig.GetMeasureDuration();
}

// Puts a record at index n, where the list's terminator stands, and the
// terminator behind it, growing the list: a note is never dropped for want
// of room. The caller keeps the count, so appending never walks the list.
bool AppendRecordAt(CptrList& list, int32_t& n, const CPTRRECORD& record)
{
    if (n + 1 >= list.GetCount() && !list.SetCount(std::max(2 * list.GetCount(), n + 2), true))
        return false;
    *list.At(n) = record;
    ++n;
    list.At(n)->Clear();
    list.At(n)->start = list.At(n)->end = INT_MAX;
    return true;
}

void EmptyList(CptrList& list)
{
    if (list.GetCount() == 0 && list.AppendEmpty() < 0) {
        g_rebar.failed = true;
        return;
    }
    list.At(0)->Clear();
    list.At(0)->start = list.At(0)->end = INT_MAX;
}

bool LoadRebarFrame(TGRAF& frame, int16_t staff, int16_t measure, int16_t layer)
{
    const bool percussion = GetStaffNotationKind(staff, measure, 0);
    return frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, nullptr, percussion, false,
                                nullptr) != 0;
}

// The layer's notes of the measure after the list's records, at running time `total`.
int32_t ReadMeasureRecords(int16_t measure, int32_t total)
{
    TGRAF frame;
    if (LoadRebarFrame(frame, g_rebar.staff, measure, g_rebar.layer) && frame.GetEntryCount() > 0) {
        int32_t notes = 0;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            notes += frame.GetEntry(i)->noteCount;
        const int32_t have = MainCptrList.CountRecords();
        if (have + notes + 2 > MainCptrList.GetCount() && !MainCptrList.SetCount(have + notes + 2, true))
            g_rebar.failed = true;
        if (!g_rebar.failed) {
            const KeySpec key(g_rebar.staff, measure);
            frame.EntriesToPerformedEvents(MainCptrList, true, total, &key);
            if (MainCptrList.CountRecords() < have + notes)
                g_rebar.failed = true;
        }
    }
    return total + MeasureDuration(g_rebar.staff, measure);
}

// Beats and grid points of the quantiser since its last terminator.
int32_t GridCells(const FQ_BEATS* beats)
{
    int32_t n = 0;
    while (n < kGridBeatCells && beats[n].beatStart != INT_MAX)
        ++n;
    return n;
}

int32_t GridCells(const FQ_CHOP* chops)
{
    int32_t n = 0;
    while (n < kGridChopCells && chops[n].from != INT_MAX)
        ++n;
    return n;
}

// Appends the quantiser's grid to the carried one. The grid of a new read
// window takes over from the window's first beat: the carried beats there
// were only the lead past the earlier window's last note, analysed without
// the notes this window moved onto its own grid points. Any other grid (of
// tied notes carried into a measure) adds only the beats after the carried
// ones.
void SaveRebarGrid(bool newWindow, int32_t windowTotal)
{
    const FQ_BEATS* beats = GridBeats();
    const FQ_CHOP* chops = GridChops();
    if (!beats || !chops)
        return;
    const int32_t beatCount = GridCells(beats);
    const int32_t chopCount = GridCells(chops);
    int32_t k = 0;
    int32_t c = 0;
    if (!RebarBeatList.empty()) {
        int32_t from = RebarBeatList.back().beatStart;
        if (newWindow) {
            int32_t first = 0;
            while (first < beatCount && beats[first].beatStart < windowTotal)
                ++first;
            if (first < beatCount)
                from = std::min(from, beats[first].beatStart);
        }
        while (k < beatCount && beats[k].beatStart < from)
            ++k;
        if (k == beatCount)
            return;
        const int32_t at = beats[k].beatStart;
        while (!RebarBeatList.empty() && RebarBeatList.back().beatStart >= at)
            RebarBeatList.pop_back();
        if (!RebarBeatList.empty())
            RebarBeatList.back().beatLength = at - RebarBeatList.back().beatStart;
        while (!RebarChopList.empty() && RebarChopList.back().at >= at)
            RebarChopList.pop_back();
        while (c < chopCount && chops[c].at < at)
            ++c;
    }
    RebarBeatList.insert(RebarBeatList.end(), beats + k, beats + beatCount);
    const size_t joined = RebarChopList.size();
    RebarChopList.insert(RebarChopList.end(), chops + c, chops + chopCount);
    // The first appended point's cell begins halfway from the carried point before it.
    if (joined > 0 && joined < RebarChopList.size()) {
        RebarChopList[joined].from = int32_t((int64_t(RebarChopList[joined - 1].at) + RebarChopList[joined].at) / 2);
    }
}

void LoadRebarGrid(int16_t measure, int32_t end, int32_t start)
{
    FQ_BEATS* beats = GridBeats();
    FQ_CHOP* chops = GridChops();
    if (!beats || !chops)
        return;
    const int32_t have = int32_t(RebarBeatList.size());
    int32_t taken = 0;
    while (taken < have && (end == INT_MAX || RebarBeatList[size_t(taken)].beatStart < end))
        ++taken;
    // One beat more closes the measure's last beat.
    taken = std::min({taken + 1, have, kGridBeatCells - 1});
    for (int32_t k = 0; k < taken; ++k) {
        beats[k] = RebarBeatList[size_t(k)];
        beats[k].beatStart = std::max(beats[k].beatStart - start, 0);
    }
    beats[taken] = {INT_MAX, INT_MAX, 0, 0, 0};
    GridMeasure() = measure;
    const bool regionEnd = end == INT_MAX;
    const int32_t keepFrom = taken > 0 && !regionEnd ? RebarBeatList[size_t(taken - 1)].beatStart : INT_MAX;
    const int32_t chopEnd = taken > 0 && taken < have ? RebarBeatList[size_t(taken)].beatStart : INT_MAX;
    int32_t cells = 0;
    size_t c = 0;
    for (; c < RebarChopList.size() && RebarChopList[c].at < chopEnd && cells < kGridChopCells - 1; ++c) {
        chops[cells] = RebarChopList[c];
        chops[cells].from = std::max(chops[cells].from - start, 0);
        chops[cells].at = std::max(chops[cells].at - start, 0);
        ++cells;
    }
    chops[cells] = {INT_MAX, INT_MAX, 0};
    // The last loaded beat and its grid points begin the next measure's grid.
    size_t dropChops = 0;
    while (dropChops < RebarChopList.size() && RebarChopList[dropChops].at < keepFrom)
        ++dropChops;
    RebarChopList.erase(RebarChopList.begin(), RebarChopList.begin() + std::ptrdiff_t(dropChops));
    const int32_t dropBeats = regionEnd ? have : std::max(taken - 1, 0);
    RebarBeatList.erase(RebarBeatList.begin(), RebarBeatList.begin() + dropBeats);
}

void MoveBeyondMeasure(int32_t end, int32_t beat)
{
    CptrList& list = MainCptrList;
    if (list.CountRecords() == 0)
        return;
    list.FuseTiedPairs();
    const QuantizeSettings& settings = GetQuantizeSettings();
    const int32_t resolution = std::max(settings.resolution, int32_t(1));
    const int32_t step = settings.fqMode != 0 && resolution < beat ? beat : resolution;
    int32_t carried = RebarCarryList.CountRecords();
    // Records that stay are packed to the front as the walk goes.
    const int32_t n = list.CountRecords();
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        CPTRRECORD r = *list.At(i);
        r.playedStart = std::max(r.playedStart, 0);
        r.playedEnd = std::max(r.playedEnd, 0);
        if ((r.noteWord & kCptrTiedForward) && r.playedStart / resolution * resolution - step >= end) {
            if (!AppendRecordAt(RebarCarryList, carried, r)) {
                g_rebar.failed = true;
                return;
            }
            continue;
        }
        if (r.playedEnd >= r.playedStart) {
            r.start = r.playedStart;
            r.end = r.playedEnd;
        }
        *list.At(kept++) = r;
    }
    for (int32_t i = kept; i < n; ++i)
        list.At(i)->Clear();
    list.At(kept)->start = list.At(kept)->end = INT_MAX;
    list.SortByStart(0);
}

void AppendAllRecords(CptrList& from, CptrList& to)
{
    int32_t n = to.CountRecords();
    const int32_t m = from.CountRecords();
    for (int32_t i = 0; i < m; ++i) {
        if (!AppendRecordAt(to, n, *from.At(i))) {
            g_rebar.failed = true;
            return;
        }
    }
    EmptyList(from);
}

void PourMeasure(int32_t start, int32_t end)
{
    CptrList& pending = RebarPendingList;
    EmptyList(MainCptrList);
    int32_t poured = 0;
    const int32_t n = pending.CountRecords();
    // What stays pending is packed to the front as the walk goes.
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        CPTRRECORD r = *pending.At(i);
        if (r.end < r.start)
            r.SwapTimes();
        if (r.start < start)
            continue;
        if (r.start >= end) {
            *pending.At(kept++) = r;
            continue;
        }
        CPTRRECORD copy = r;
        if (r.end > end) {
            copy.end = copy.playedEnd = end;
            copy.noteWord |= kCptrTiedForward;
            r.start = r.playedStart = end;
            r.noteWord |= kCptrTiedFromBefore;
            *pending.At(kept++) = r;
        }
        copy.entryIndex = -1;
        copy.sourceEntry = -1;
        copy.sourceNoteId = -1;
        copy.noteId = 0;
        copy.start -= start;
        copy.end -= start;
        copy.playedStart -= start;
        copy.playedEnd -= start;
        if (!AppendRecordAt(MainCptrList, poured, copy)) {
            g_rebar.failed = true;
            return;
        }
    }
    for (int32_t i = kept; i < n; ++i)
        pending.At(i)->Clear();
    pending.At(kept)->start = pending.At(kept)->end = INT_MAX;
    MainCptrList.SortByStart(0);
    pending.SortByStart(0);
}

// Whether every start and end inside the measure lies on a point of the
// grid loaded for it, as the read window's quantising left them.
bool RecordsOnLoadedGrid(int32_t measureDuration)
{
    const FQ_CHOP* chops = GridChops();
    if (!chops)
        return false;
    std::vector<int32_t> times;
    const int32_t n = MainCptrList.CountRecords();
    times.reserve(size_t(n) * 2);
    for (int32_t i = 0; i < n; ++i) {
        for (const int32_t t : {MainCptrList.At(i)->start, MainCptrList.At(i)->end}) {
            if (t >= 0 && t < measureDuration)
                times.push_back(t);
        }
    }
    std::sort(times.begin(), times.end());
    int32_t cell = 0;
    for (const int32_t t : times) {
        while (cell < kGridChopCells - 1 && chops[cell].at != INT_MAX && chops[cell].at < t)
            ++cell;
        if (chops[cell].at != t)
            return false;
    }
    return true;
}

void WriteRebarMeasure(int16_t staff, int16_t measure, int16_t layer)
{
    const int16_t clef = GetClefAtPosition(staff, measure, 0);
    TGRAF frame;
    if (MainCptrList.CountRecords() == 0) {
        TGRAF old;
        if (LoadRebarFrame(old, staff, measure, layer) && old.GetEntryCount() > 0)
            SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
        return;
    }
    TIMESIG timeSig;
    timeSig.SetForStaffMeasure(staff, measure);
    const KeySpec key(staff, measure);
    const int32_t d = timeSig.GetMeasureDuration();
    if (GridMeasure() == measure && IsBeatGridActive() && RecordsOnLoadedGrid(d)) {
        // The read window already moved the notes onto its grid, whose
        // beats and grid points are loaded for this measure: choosing the
        // points again from notes already on them would pick a coarser
        // division and pull the notes off it. Only what lies past the
        // barline (tied notes beyond the region's end) goes. Notes off the
        // loaded points (quantised by a window whose grid a later one
        // replaced) have the measure's grid worked out afresh.
        MainCptrList.DropFrom(d);
        MainCptrList.SortByStart(0);
    } else {
        MainCptrList.PrepareMeasure(measure, d, timeSig);
    }
    MainCptrList.QuantizeMeasure(staff, measure, clef, frame, true, d, timeSig, key);
    if (MainCptrList.MakeEntries(frame, staff, measure, layer, clef, d, false, INT_MAX) <= 0)
        SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
    EmptyList(MainCptrList);
}

// The window's records quantised in running time over one grid, built
// from the window's first measure on.
void BuildRebarWindowGrid(const TIMESIG& timeSig, int16_t last, bool newWindow)
{
    CptrList& list = MainCptrList;
    const int32_t n = list.CountRecords();
    if (n == 0)
        return;
    const int32_t D = std::max(timeSig.GetMeasureDuration(), int32_t(1));
    int32_t firstStart = INT_MAX, latestEnd = 0;
    for (int32_t i = 0; i < n; ++i) {
        firstStart = std::min(firstStart, list.At(i)->start);
        if (list.At(i)->end != INT_MAX)
            latestEnd = std::max(latestEnd, list.At(i)->end);
    }
    // The smallest multiple of the measure that reaches the latest end.
    const int32_t g = int32_t(std::min<int64_t>(std::max<int64_t>((int64_t(latestEnd) + D - 1) / D * D, D), INT_MAX));
    const bool grid = GetQuantizeSettings().fqMode != 0 && GridBeats() &&
                      BuildRebarBeats(g_rebar.staff, g_rebar.windowMeasure, g_rebar.windowTotal, last, firstStart,
                                      latestEnd) > 0;
    list.PrepareMeasure(g_rebar.windowMeasure, std::max(g_rebar.windowTotal + D, g), timeSig);
    if (grid)
        SaveRebarGrid(newWindow, g_rebar.windowTotal);
}

void RebarMeasure(int16_t staff, int16_t m, int16_t first, int16_t last, int16_t layer)
{
    RebarReadState& s = g_rebar;
    const int32_t D = MeasureDuration(staff, m);
    EmptyList(MainCptrList);
    AppendAllRecords(RebarCarryList, MainCptrList);
    if (m == first) {
        s.staff = staff;
        s.layer = layer;
        s.readMeasure = first;
        s.readTotal = 0;
        s.pouredTotal = 0;
    }
    const bool newWindow =
        s.readMeasure <= last && (s.readTotal - s.pouredTotal < kRebarWindow || s.readMeasure - m < 2);
    if (newWindow) {
        s.windowMeasure = int16_t(s.readMeasure);
        s.windowTotal = s.readTotal;
        while (s.readMeasure <= last && !(s.windowTotal + kRebarWindow <= s.readTotal &&
                                          s.readMeasure - s.windowMeasure > 1)) {
            s.readTotal = ReadMeasureRecords(int16_t(s.readMeasure), s.readTotal);
            ++s.readMeasure;
        }
    }
    TIMESIG timeSig;
    timeSig.SetForStaffMeasure(staff, m);
    MoveBeyondMeasure(s.pouredTotal + D, timeSig.GetBeatDuration(0));
    BuildRebarWindowGrid(timeSig, last, newWindow);
    AppendAllRecords(MainCptrList, RebarPendingList);
    if (m == last)
        AppendAllRecords(RebarCarryList, RebarPendingList);
    if (s.failed)
        return;
    const int32_t end = m == last ? INT_MAX : s.pouredTotal + D;
    PourMeasure(s.pouredTotal, end);
    if (GetQuantizeSettings().fqMode != 0)
        LoadRebarGrid(m, end, s.pouredTotal);
    if (!s.failed)
        WriteRebarMeasure(staff, m, layer);
    s.pouredTotal += D;
}

}  // namespace

int32_t BuildRebarBeats(int16_t staff, int16_t measure, int32_t windowTotal, int16_t last, int32_t firstStart,
                        int32_t latestEnd)
{
    FQ_BEATS* beats = GridBeats();
    if (!beats)
        return 0;
    std::fill(beats, beats + kGridBeatCells, FQ_BEATS{INT_MAX, INT_MAX, 0, 0, 0});
    GridMeasure() = measure;
    const int32_t resolution = std::max(GetQuantizeSettings().resolution, int32_t(1));
    TIMESIG timeSig;
    timeSig.SetForStaffMeasure(staff, measure);
    const int32_t B = std::max(timeSig.GetBeatDuration(0), int32_t(1));
    const int32_t lead = std::max(resolution, B);
    const int64_t from = std::max<int64_t>(int64_t(firstStart) / resolution * resolution - lead, 0) / B * B;
    const int64_t stop = (int64_t(latestEnd) + resolution - 1) / resolution * resolution + lead;
    int64_t measureStart = windowTotal;
    int64_t E = measureStart + timeSig.GetMeasureDuration();
    int16_t current = measure;
    int32_t index = 0;
    // Beats before the window's first measure (carried notes) are as long
    // as its first beat; within the measures they follow the signature.
    int64_t at = std::min(from, measureStart);
    int32_t k = 0;
    while (k < kGridBeatCells - 2 && at < stop) {
        if (at >= E && current < last) {
            ++current;
            timeSig.SetForStaffMeasure(staff, current);
            measureStart = E;
            E += timeSig.GetMeasureDuration();
            index = 0;
        }
        int32_t length = B;
        if (at >= measureStart) {
            const int32_t count = std::max<int32_t>(timeSig.GetBeatCount(), 1);
            length = std::max(timeSig.GetBeatDuration(index % count), int32_t(1));
            ++index;
        }
        if (at + length > INT_MAX / 2)
            break;
        if (at + length > from)
            beats[k++] = {int32_t(at), length, 0, 0, 0};
        at += length;
    }
    beats[k] = {int32_t(std::min<int64_t>(at, INT_MAX - 1)), INT_MAX, 0, 0, 0};
    beats[k + 1] = {INT_MAX, INT_MAX, 0, 0, 0};
    return k + 1;
}

bool RebarBegin()
{
    g_rebar = RebarReadState();
    if (GetQuantizeSettings().fqMode != 0 && !StartQuantizer())
        return false;
    if (!InitTranscriptionLists() || !RebarPendingList.SetCount(kMainCptrListRecords, true) ||
        !RebarCarryList.SetCount(kMainCptrListRecords, true)) {
        RebarEnd();
        return false;
    }
    EmptyList(MainCptrList);
    EmptyList(RebarPendingList);
    EmptyList(RebarCarryList);
    return true;
}

void RebarEnd()
{
    if (GetQuantizeSettings().fqMode != 0)
        EndQuantizer();
    RebarPendingList.SetCount(0);
    RebarCarryList.SetCount(0);
    RebarBeatList.clear();
    RebarChopList.clear();
    ClearTranscriptionLists();
}

bool RebarRegionMusic(const EREGION& region, RebarProgress progress, void* data)
{
    const int16_t firstSlot = region.GetStartSlot();
    const int16_t lastSlot = region.GetEndSlot();
    if (firstSlot <= 0 || lastSlot < firstSlot)
        return false;
    if (!RebarBegin())
        return false;
    const int16_t first = region.GetStartMeas();
    const int16_t last = region.GetEndMeas();
    bool stop = false;
    // Slots and measures counted in 32 bits: a 16-bit count wraps past 32767
    // and a region ending at the last measure would never end.
    for (int32_t slot = firstSlot; slot <= lastSlot && !stop && !g_rebar.failed; ++slot) {
        const int16_t staff = GetInstFromSlot(region.GetIUList(), int16_t(slot));
        if (staff <= 0)
            continue;
        for (int16_t layer = 0; layer < 4 && !stop && !g_rebar.failed; ++layer) {
            if (GetShowActiveLayerOnly() && layer != GetCurrentLayer())
                continue;
            EmptyList(RebarPendingList);
            EmptyList(RebarCarryList);
            RebarBeatList.clear();
            RebarChopList.clear();
            for (int32_t at = first; at <= last && !g_rebar.failed; ++at) {
                const int16_t m = int16_t(at);
                if (progress && !progress(m, layer, data)) {
                    stop = true;
                    break;
                }
                RebarMeasure(staff, m, first, last, layer);
            }
        }
    }
    const bool failed = g_rebar.failed;
    RebarEnd();
    return !stop && !failed;
}

namespace {

bool RebarProgramRegion(const EREGION& region)
{
    return RebarRegionMusic(region);
}

// The region passes' pre-pass re-pours the music through the program's
// region steps.
const bool g_rebarStepInstalled = [] {
    ProgramRegionMusicSteps().rebar = &RebarProgramRegion;
    return true;
}();

}  // namespace
