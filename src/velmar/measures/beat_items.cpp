/*
 * Puts expressions and chords of several measures on one time line and later cuts that line into
 * measures again. CollectBeatItems fills and sorts the list, the caller changes the measures, and
 * PlaceBeatItems walks the same list with a measure counter that only moves forward, so the sort
 * order must survive in between. Original records are deleted only after every item has been
 * placed.
 */
#include "velmar/measures/beat_items.h"

#include <algorithm>
#include <tuple>

#include "velmar/chords/chord_assign.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/measures/rebar_region.h"
#include "velmar/reports/chord_reports.h"
#include "velmar/reports/expression_report.h"
#include "velmar/records/eregion.h"

BeatObjectListElement::BeatObjectListElement(std::unique_ptr<Beat_Attached_Object> item, int32_t at)
    : object(std::move(item)), position(at)
{
}

BeatObjectListElement::BeatObjectListElement(const BeatObjectListElement& other)
    : position(other.position), isChord(other.isChord)
{
    // The clone belongs to the new element alone. An element without an object copies as an empty
    // one.
    if (other.object)
        object.reset(static_cast<Beat_Attached_Object*>(other.object->Clone()));
}

BeatObjectListElement& BeatObjectListElement::operator=(const BeatObjectListElement& other)
{
    if (this != &other) {
        // The clone is made before the old object is released. The second line uses the move
        // assignment, so it does not call this operator again.
        BeatObjectListElement copy(other);
        *this = std::move(copy);
    }
    return *this;
}

BeatObjectListElement BeatObjectList::GetAt(int32_t index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    // The caller gets a clone; changing it does not reach the list.
    return items[size_t(index)];
}

namespace {

int32_t MeasureDuration(int16_t measure)
{
    MSPEC spec;
    // A measure that does not load counts as 0 long, which PlaceBeatItems takes as the end of the
    // music.
    if (!spec.Load(measure))
        return 0;
    return spec.GetDuration(measure, false);
}

}  // namespace

void CollectBeatItems(BeatObjectList& list, const EREGION& region, const STVLIST<SaveMeasDur>* savedDurations)
{
    const auto durationOf = [savedDurations](int16_t m) {
        for (int32_t i = 0; savedDurations && i < savedDurations->GetCount(); ++i) {
            const SaveMeasDur& saved = savedDurations->GetItems()[i];
            // Only entries for staff 0 count, and the first match wins. A measure not in the list
            // uses its present duration.
            if (saved.staff == 0 && saved.measure == m)
                return saved.duration;
        }
        return MeasureDuration(m);
    };
    int32_t base = 0;
    const IULIST staves(kScoreIUList);
    // `m > 0` ends the loop when a region reaching measure 32767 makes the 16-bit counter wrap to
    // a negative number.
    for (int16_t m = region.GetStartMeas(); m <= region.GetEndMeas() && m > 0; ++m) {
        for (int16_t i = 0;; ++i) {
            MEASEXPRASSIGN assign;
            if (!assign.Load(m, i))
                break;
            auto item = std::make_unique<Expression_Object>();
            item->measure = m;
            item->FillFromAssignment(m, i, assign);
            // The offset is stored in two 16-bit halves: high 1 and low 0 give 65536, high -1 and
            // low 0xFFF0 give -16.
            const int32_t at = base + int32_t((uint32_t(uint16_t(assign.horzVduOffHi)) << 16) | assign.horzVduOffLo);
            list.items.emplace_back(std::move(item), at);
        }
        for (int32_t slot = 1;; ++slot) {
            const int16_t staff = staves.GetInstFromSlot(slot);
            if (staff == 0)
                break;
            for (int16_t i = 0;; ++i) {
                ChordAssign chord;
                if (!chord.Load(staff, m, i))
                    break;
                auto item = std::make_unique<Chord_Object>();
                item->FillFromAssignment(staff, m, i, chord);
                item->measure = m;
                item->staff = staff;
                list.items.emplace_back(std::move(item), base + chord.horzDav);
                list.items.back().isChord = true;
            }
        }
        // Added after the measure's items, so they count from its start: after a first measure of
        // 4096, an item at 1024 in the second stands at 5120.
        base += durationOf(m);
    }
    // Items at the same position keep the order they were collected in, so within a measure
    // expressions stay ahead of chords.
    std::stable_sort(list.items.begin(), list.items.end(),
                     [](const BeatObjectListElement& a, const BeatObjectListElement& b) {
                         return a.position < b.position;
                     });
}

void PlaceBeatItems(BeatObjectList& list, const EREGION& region)
{
    int16_t m = region.GetStartMeas();
    int32_t measureStart = 0;
    int32_t measureEnd = MeasureDuration(m);
    std::vector<BeatObjectListElement> moved;
    for (BeatObjectListElement& element : list.items) {
        if (!element.object)
            continue;
        // A measure without duration (past the last measure) ends the walk:
        // the item stays where it was collected.
        bool placed = true;
        // With measures now 3072 long, position 5120 passes the first end and falls in the second
        // measure at 5120 - 3072 = 2048. An item exactly on a barline belongs to the later
        // measure.
        while (element.position >= measureEnd) {
            const int32_t next = MeasureDuration(int16_t(m + 1));
            if (next <= 0) {
                placed = false;
                break;
            }
            measureStart = measureEnd;
            ++m;
            measureEnd += next;
        }
        if (placed && element.object->MoveAssignment(m, element.position - measureStart))
            moved.push_back(std::move(element));
    }
    // Only items whose move answered true remain in the list afterwards; the others are dropped
    // from it, not from the score.
    list.items.clear();
    // Higher incidences of a measure go before lower ones, so that deleting
    // one never renumbers another still to be deleted.
    std::stable_sort(moved.begin(), moved.end(), [](const BeatObjectListElement& a, const BeatObjectListElement& b) {
        return std::make_tuple(a.isChord, a.object->measure, a.object->staff, a.object->assignmentInci) <
               std::make_tuple(b.isChord, b.object->measure, b.object->staff, b.object->assignmentInci);
    });
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        it->object->DeleteAssignment();
    list.items = std::move(moved);
}
