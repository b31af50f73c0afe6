// The cells by key: a binary search over the layout order (system, then
// measure, then slot), scans from where it lands, the current cell, the
// marks the tools and the measure drawer keep in the cells, and the measure
// numbers the view shows.
#include <climits>

#include "velmar/reports/staff_tracker.h"

#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/db/meas_spec_list_mgr.h"

namespace {

// Two flag words share the value 0x1000: this one is tested in a measure record's meflag,
// kCellRedrawMark in a cell's flags, so the two constants are not interchangeable.
constexpr uint16_t kMeflagNotCounted = 0x1000;
constexpr uint16_t kCellRedrawMark = 0x1000;
constexpr uint16_t kCellFrameFlag = 0x0080;
constexpr int16_t kPlaceholderStaff = 0x7FFF;

// Key minus cell as signed 16-bit differences; the system only when given.
int32_t CompareTrackerCellKey(int16_t system, int16_t measure, int16_t slot, const IMTRACKER& cell)
{
    if (system != 0 && system != cell.system)
        return int16_t(system - cell.system);
    if (measure != cell.measure)
        return int16_t(measure - cell.measure);
    return int16_t(slot - cell.slot);
}

void CopyCellOut(const IMTRACKER& cell, IMTRACKER* out)
{
    if (out)
        *out = cell;
}

}  // namespace

// Empties the cells, the reports and the cached page state together. The measure number table
// stays as it is; RebuildMeasureNumbers renews it.
void IMTREPORTLIST::Reset()
{
    cells.SetCount(0);
    cacheCells.SetCount(0);
    systems.clear();
    lyricReports.clear();
    tieReports.clear();
    multiReports.Clear();
    auxReports.Clear();
    staffNameReports.clear();
    pageReports.Clear();
    pageObjects.Clear();
    screenDisplayList.Clear();
    currentCell = -1;
    pageNumber = 0;
    pageRect = ERECT(0, 0, 0, 0);
    drawnBounds.SetEmpty();
    viewMode = -1;
}

// The search result is ignored on purpose: found or not, `position` is where the cell belongs, so
// an equal key is neither refused nor replaced. Inserting there keeps the order that SearchCell
// depends on.
int32_t IMTREPORTLIST::InsertTracker(const IMTRACKER& tracker)
{
    int32_t position = 0;
    SearchCell(tracker.system, tracker.slot, tracker.measure, &position);
    const IMTREPORT cell(tracker);
    return cells.InsertAt(position, 1, &cell) ? position : -1;
}

// Takes the slot before the measure, while the comparison takes the measure first; swapped
// arguments would compile unnoticed. On a miss `position` is the first cell that sorts after the
// key, which may equal the cell count, so callers check it before reading. Among equal keys the
// cell found need not be the first.
bool IMTREPORTLIST::SearchCell(int16_t system, int16_t slot, int16_t measure, int32_t* position) const
{
    int32_t lo = 0;
    int32_t hi = cells.GetCount();
    while (lo < hi) {
        // Rounds down below `hi`, so both branches shrink the range: lo 0 and hi 1 give mid 0, and
        // the loop ends after one step.
        const int32_t mid = (lo + hi - 1) / 2;
        const int32_t order = CompareTrackerCellKey(system, measure, slot, cells.GetItems()[mid].tracker);
        if (order == 0) {
            if (position)
                *position = mid;
            return true;
        }
        if (order < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (position)
        *position = lo;
    return false;
}

int32_t IMTREPORTLIST::FindStaffTracker(int16_t staff, int16_t measure, IMTRACKER* out) const
{
    if (staff <= 0 || measure <= 0)
        return -1;
    // Slot key 0 lands on the measure's first cell also when a cell was
    // recorded without its slot.
    int32_t at = 0;
    SearchCell(0, 0, measure, &at);
    // Staff is not part of the sort key, so the measure's cells are walked one by one until a
    // later measure shows up.
    for (int32_t i = at; i < cells.GetCount(); ++i) {
        const IMTRACKER& cell = cells.GetItems()[i].tracker;
        if (cell.measure > measure)
            return -1;
        if (cell.measure == measure && cell.staff == staff) {
            CopyCellOut(cell, out);
            return i;
        }
    }
    return -1;
}

// Needs the exact key, and the slot rather than the staff number; system 0 leaves the system out
// of the comparison.
int32_t IMTREPORTLIST::FindTrackerIndex(int16_t system, int16_t slot, int16_t measure, IMTRACKER* out) const
{
    int32_t at = 0;
    if (!SearchCell(system, slot, measure, &at))
        return -1;
    CopyCellOut(cells.GetItems()[at].tracker, out);
    return at;
}

// Zero for system, staff or measure matches anything. With system and measure both given, the scan
// starts at the binary search's landing point, otherwise at the first cell. The first match in
// list order wins.
int32_t IMTREPORTLIST::FindTracker(int16_t system, int16_t staff, int16_t measure, IMTRACKER* out) const
{
    int32_t start = 0;
    if (system != 0 && measure != 0) {
        // The system must show the measure: without its cells there the
        // search ends at once, whatever other systems show.
        if (!SearchCell(system, 1, measure, &start)) {
            if (start >= cells.GetCount())
                return -1;
            const IMTRACKER& at = cells.GetItems()[start].tracker;
            if (at.system != system || at.measure != measure)
                return -1;
        }
    }
    for (int32_t i = start; i < cells.GetCount(); ++i) {
        const IMTRACKER& cell = cells.GetItems()[i].tracker;
        if ((system == 0 || cell.system == system) && (staff == 0 || cell.staff == staff) &&
            (measure == 0 || cell.measure == measure)) {
            CopyCellOut(cell, out);
            return i;
        }
    }
    return -1;
}

// Compares the measure alone and gives up at the first higher one, which relies on measures not
// falling along the list.
int32_t IMTREPORTLIST::FindSystemTracker(int16_t measure, IMTRACKER* out) const
{
    for (int32_t i = 0; i < cells.GetCount(); ++i) {
        const IMTRACKER& cell = cells.GetItems()[i].tracker;
        if (cell.measure == measure) {
            CopyCellOut(cell, out);
            return i;
        }
        if (cell.measure > measure)
            return -1;
    }
    return -1;
}

int32_t IMTREPORTLIST::FindFirstStaffTracker(int16_t staff, IMTRACKER* out) const
{
    for (int32_t i = 0; i < cells.GetCount(); ++i) {
        const IMTRACKER& cell = cells.GetItems()[i].tracker;
        if (cell.staff == staff) {
            CopyCellOut(cell, out);
            return i;
        }
    }
    return -1;
}

// The first accepted cell with a measure from `first` to `last`, both included.
int32_t IMTREPORTLIST::FindTrackerInMeasureRange(int16_t first, int16_t last, IMTRACKER* out,
                                                 bool acceptPlaceholders, bool acceptNonStaff) const
{
    for (int32_t i = 0; i < cells.GetCount(); ++i) {
        const IMTRACKER& cell = cells.GetItems()[i].tracker;
        // Tested before the range, so a rejected cell neither matches nor ends the scan, whatever
        // measure it carries.
        if ((cell.staff == kPlaceholderStaff && !acceptPlaceholders) || (cell.nonStaffSlot != 0 && !acceptNonStaff))
            continue;
        if (cell.measure > last)
            return -1;
        if (cell.measure >= first) {
            CopyCellOut(cell, out);
            return i;
        }
    }
    return -1;
}

// Returns the measure of the cell found, not its index, and 0 for none. Zero arguments match
// anything, which is how a caller learns the first measure of a system.
int16_t IMTREPORTLIST::FindFirstCell(int16_t system, int16_t measure, IMTRACKER* out) const
{
    if (system != 0 && measure != 0) {
        int32_t at = 0;
        if (!SearchCell(system, 1, measure, &at)) {
            if (at >= cells.GetCount())
                return 0;
            const IMTRACKER& cell = cells.GetItems()[at].tracker;
            if (cell.system != system || cell.measure != measure)
                return 0;
        }
        CopyCellOut(cells.GetItems()[at].tracker, out);
        return cells.GetItems()[at].tracker.measure;
    }
    for (int32_t i = 0; i < cells.GetCount(); ++i) {
        const IMTRACKER& cell = cells.GetItems()[i].tracker;
        if ((measure == 0 || cell.measure == measure) && (system == 0 || cell.system == system)) {
            CopyCellOut(cell, out);
            return cell.measure;
        }
    }
    return 0;
}

// Counts from 0 each change of system along the list: cells of systems 3, 3, 4, 5 with n = 1 give
// 4. Cells of system 0 at the head are not counted, since `previous` starts at 0. Returns 0 when
// there are fewer systems.
int16_t IMTREPORTLIST::GetNthSystem(int32_t n) const
{
    int16_t previous = 0;
    int32_t counter = -1;
    for (int32_t i = 0; i < cells.GetCount(); ++i) {
        const IMTRACKER& cell = cells.GetItems()[i].tracker;
        if (cell.system == previous)
            continue;
        previous = cell.system;
        if (++counter == n)
            return cell.system;
    }
    return 0;
}

// Staff 0 and measure 0 each stand for all. With a measure given, the walk stops at the first cell
// of that staff in a later measure.
void IMTREPORTLIST::SetCellMarks(int16_t staff, int16_t measure, bool on)
{
    for (int32_t i = 0; i < cells.GetCount(); ++i) {
        IMTRACKER& cell = cells.GetItems()[i].tracker;
        if (staff != 0 && cell.staff != staff)
            continue;
        if (measure == 0 || measure == cell.measure)
            cell.flags = on ? uint16_t(cell.flags | kCellRedrawMark) : uint16_t(cell.flags & ~kCellRedrawMark);
        else if (measure < cell.measure)
            return;
    }
}

void IMTREPORTLIST::SetAllCellMarks(bool on)
{
    SetCellMarks(0, 0, on);
}

int32_t IMTREPORTLIST::CountMarkedCells() const
{
    int32_t marked = 0;
    for (int32_t i = 0; i < cells.GetCount(); ++i)
        marked += (cells.GetItems()[i].tracker.flags & kCellRedrawMark) != 0 ? 1 : 0;
    return marked;
}

// Changes one cell at most, the first that FindTracker matches, even when zero arguments fit
// several.
void IMTREPORTLIST::SetCellFrameFlag(int16_t system, int16_t staff, int16_t measure, bool on)
{
    const int32_t index = FindTracker(system, staff, measure, nullptr);
    if (index < 0)
        return;
    IMTRACKER& cell = cells.GetItems()[index].tracker;
    cell.flags = on ? uint16_t(cell.flags | kCellFrameFlag) : uint16_t(cell.flags & ~kCellFrameFlag);
}

bool IMTREPORTLIST::GetTrackerAt(int32_t index, IMTRACKER* out) const
{
    if (index < 0 || index >= cells.GetCount())
        return false;
    CopyCellOut(cells.GetItems()[index].tracker, out);
    return true;
}

// An index that no longer fits the list is dropped to -1 here, and `out` is then left untouched.
int32_t IMTREPORTLIST::GetCurrentTracker(IMTRACKER* out)
{
    if (!GetTrackerAt(currentCell, out))
        currentCell = -1;
    return currentCell;
}

int32_t IMTREPORTLIST::SetCurrentTracker(int32_t index)
{
    currentCell = index < 0 || index >= cells.GetCount() ? -1 : index;
    return currentCell;
}

// Indexes display numbers by measure: with measure 2 of 4 not counted the table is {0, 1, -1, 2,
// 3} and 5 is returned, entry 0 included. A measure that fails to load gives 0 and leaves the
// table filled only up to the one before it.
int32_t IMTREPORTLIST::RebuildMeasureNumbers()
{
    measureNumbers.clear();
    const int32_t count = GetMeasureCount();
    measureNumbers.reserve(size_t(count) + 1);
    measureNumbers.push_back(0);  // entry 0: no measure
    int16_t running = 0;
    for (int32_t m = 1; m <= count; ++m) {
        MSPEC spec;
        if (!spec.Load(m))
            return 0;
        measureNumbers.push_back((spec.record.meflag & kMeflagNotCounted) != 0 ? int16_t(-1) : ++running);
    }
    return int32_t(measureNumbers.size());
}

// Without a table the measure is its own number. Otherwise an uncounted measure gives -1 and one
// outside the table 0.
int16_t IMTREPORTLIST::GetDisplayMeasureNumber(int16_t measure) const
{
    if (measureNumbers.empty())
        return measure;
    if (measure < 0 || size_t(measure) >= measureNumbers.size())
        return 0;
    return measureNumbers[size_t(measure)];
}

// In the table {0, 1, -1, 2, 3} number 2 gives measure 3. Entry 0 is passed over, so number 0
// gives 0, as does a number not present.
int16_t IMTREPORTLIST::GetMeasureOfDisplayNumber(int16_t number) const
{
    if (measureNumbers.empty())
        return number;
    // The numbers ascend only between the measures that are not counted
    // (-1), so a search that halves the table can pass over a number that
    // is there: the first measure bearing it is looked for directly.
    for (size_t m = 1; m < measureNumbers.size(); ++m)
        if (measureNumbers[m] == number)
            return int16_t(m);
    return 0;
}

// Fills `scales` in both outcomes: from the first cell of the system and staff, or, with false
// returned, both from the global graphics scale.
bool IMTREPORTLIST::GetCellScales(int16_t system, int16_t staff, float scales[2]) const
{
    const int32_t index = FindTracker(system, staff, 0, nullptr);
    if (index < 0) {
        scales[0] = scales[1] = GlobalGState.GetScale();
        return false;
    }
    cells.GetItems()[index].tracker.GetScales(scales);
    return true;
}

// The pointer leads into `systems` itself, so it must not be kept across Reset, which clears that
// list.
const StaffSystemInfo* IMTREPORTLIST::FindSystemInfo(int16_t system) const
{
    for (const StaffSystemInfo& info : systems)
        if (info.system == system)
            return &info;
    return nullptr;
}
