#include "kinetica/model/event_lists.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace kinetica {

// Growth, insertion and moves copy these records as raw bytes.
static_assert(std::is_trivially_copyable_v<ModelNote>);
static_assert(std::is_trivially_copyable_v<ControllerEvent>);
static_assert(std::is_trivially_copyable_v<SpanEvent>);
static_assert(std::is_trivially_copyable_v<MarkEvent>);
static_assert(std::is_trivially_copyable_v<TempoEvent>);

namespace {

// The capacity rises by the step, and every element past the count reads
// as a cleared one afterwards. The storage behind it is reserved ahead by
// doubling, so that a list grown step by step to a great length is copied
// a few times rather than once per step.
template <typename T>
bool Grow(ModelArray<T>& array, int32_t step)
{
    const int64_t limit = INT32_MAX / int64_t(sizeof(T));
    const int64_t capacity = int64_t(array.Capacity()) + step;
    if (capacity > limit)
        return false;
    const size_t old = array.items.size();
    if (size_t(capacity) > array.items.capacity()) {
        const size_t ahead = size_t(std::min(std::max(capacity, 2 * int64_t(old)), limit));
        try {
            array.items.reserve(ahead);
        } catch (const std::bad_alloc&) {
            try {
                array.items.reserve(size_t(capacity));
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
    }
    for (size_t i = size_t(std::max(array.count, 0)); i < old; ++i)
        array.items[i] = T{};
    array.items.resize(size_t(capacity));
    return true;
}

// Opens a gap of n elements at `place`, moving the later ones up and
// rewriting their index fields; the caller has made room.
template <typename T>
void OpenGap(ModelArray<T>& array, int32_t place, int32_t n)
{
    T* items = array.items.data();
    const int32_t moved = array.count - place;
    if (moved > 0)
        std::memmove(static_cast<void*>(items + place + n), items + place, size_t(moved) * sizeof(T));
    array.count += n;
    for (int32_t i = place + n; i < array.count; ++i)
        items[i].index = i;
}

struct Point {
    int16_t slot;
    int16_t measure;
    int32_t position;
};

int Compare(const Point& a, const Point& b)
{
    if (a.slot != b.slot)
        return a.slot < b.slot ? -1 : 1;
    if (a.measure != b.measure)
        return a.measure < b.measure ? -1 : 1;
    if (a.position != b.position)
        return a.position < b.position ? -1 : 1;
    return 0;
}

bool Before(int16_t m1, int32_t p1, int16_t m2, int32_t p2)
{
    return m1 < m2 || (m1 == m2 && p1 < p2);
}

Point MarkPoint(const InterpretationModel& model, const MarkEvent& mark)
{
    if (mark.kind == kMarkOnNote) {
        const int32_t note = mark.position;
        if (note > 0 && note < model.notes.count) {
            const ModelNote& n = model.notes.items[size_t(note)];
            return {n.staffSlot, n.measure, n.position};
        }
    }
    return {mark.staffSlot, mark.measure, mark.position};
}

bool IsTempoChange(const MarkEvent& mark)
{
    return (mark.kind == kMarkTempoChangeA || mark.kind == kMarkTempoChangeB) && mark.measure != 0;
}

bool TempoChangesClash(const MarkEvent& a, const MarkEvent& b)
{
    if (a.measure == b.measure && a.position == b.position)
        return true;
    const bool aEndsAfterBStarts = !Before(a.endMeasure, a.endPosition, b.measure, b.position);
    const bool bEndsAfterAStarts = !Before(b.endMeasure, b.endPosition, a.measure, a.position);
    return aEndsAfterBStarts && bEndsAfterAStarts;
}

Point ControllerPoint(const ControllerEvent& event)
{
    return {event.staffSlot, event.measure, event.position};
}

// Whether the controller order table is in point order; a table that
// grew other than by InsertControllerEvent is looked at once.
bool ControllerOrderIsSorted(InterpretationModel& model)
{
    const ModelArray<ControllerEvent>& storage = model.controllers;
    if (model.controllerOrderKnownCount == storage.count)
        return model.controllerOrderSorted;
    bool sorted = size_t(storage.count) <= model.controllerOrder.size();
    for (int32_t k = 0; sorted && k < storage.count; ++k) {
        const int32_t index = model.controllerOrder[size_t(k)];
        if (index < 0 || index >= storage.Capacity())
            sorted = false;
        else if (k > 0 &&
                 Compare(ControllerPoint(storage.items[size_t(model.controllerOrder[size_t(k - 1)])]),
                         ControllerPoint(storage.items[size_t(index)])) > 0)
            sorted = false;
    }
    model.controllerOrderKnownCount = storage.count;
    model.controllerOrderSorted = sorted;
    return sorted;
}

Point SpanPoint(const SpanEvent& span)
{
    return {span.staffSlot, span.measure, span.position};
}

// Whether the span list is in start order; a list that grew other than
// by InsertSpan is looked at once.
bool SpanListIsSorted(InterpretationModel& model)
{
    const ModelArray<SpanEvent>& spans = model.spans;
    if (model.spansKnownCount == spans.count)
        return model.spansSorted;
    bool sorted = spans.count <= spans.Capacity();
    for (int32_t i = 1; sorted && i < spans.count; ++i)
        sorted = Compare(SpanPoint(spans.items[size_t(i - 1)]), SpanPoint(spans.items[size_t(i)])) <= 0;
    model.spansKnownCount = spans.count;
    model.spansSorted = sorted;
    return sorted;
}

// The first span of a sorted list that starts after the point.
int32_t FirstSpanAfter(const ModelArray<SpanEvent>& spans, const Point& key)
{
    return FirstAfter(0, spans.count,
                      [&](int32_t i) { return Compare(SpanPoint(spans.items[size_t(i)]), key) > 0; });
}

// Stores the mark at its place; the list in point order stays so, as the
// place is the first one behind every mark that does not follow it.
int32_t PlaceMark(InterpretationModel& model, const MarkEvent& mark, int32_t place)
{
    ModelArray<MarkEvent>& marks = model.marks;
    OpenGap(marks, place, 1);
    MarkEvent& stored = marks.items[size_t(place)];
    stored = mark;
    if (stored.referencePosition == -1)
        stored.referencePosition = stored.position;
    stored.index = place;
    if (model.markRunActive)
        model.markRunCount = marks.count;
    return place;
}

struct BatchScratch {
    std::vector<ControllerEvent> batch;
    std::vector<int32_t> places;
    std::vector<int32_t> added;
    std::vector<int32_t> replaces;
};

// The event as the table keeps it: levels past 127 lowered, and nothing
// before the region's start (nor before 10 VDU there, unless allowed).
ControllerEvent ClampedControllerEvent(const InterpretationModel& model, const ControllerEvent& event)
{
    ControllerEvent e = event;
    if ((e.kind == kControllerVolume || e.kind == kControllerModulation) && e.value >= 128)
        e.value = 127;
    if (e.measure == model.workRegion.start.measure) {
        if (e.position < 0)
            e.position = 0;
        if (!(e.flags & kControllerBeforeMinimum) && e.position < 10)
            e.position = 10;
    }
    return e;
}

}  // namespace

bool GrowModelArray(InterpretationModel& model, int32_t kind)
{
    switch (kind) {
    case kArrayNotes:
        return Grow(model.notes, kNoteGrowth);
    case kArrayControllers:
        return Grow(model.controllers, kControllerGrowth);
    case kArrayControllerOrder:
        model.controllerOrder.resize(size_t(model.controllers.Capacity()), 0);
        return true;
    case kArraySpans:
        return Grow(model.spans, kSpanGrowth);
    case kArrayMarks:
        return Grow(model.marks, kMarkGrowth);
    case kArrayTempos:
        return Grow(model.tempos, kTempoGrowth);
    default:
        return false;
    }
}

int32_t AppendNote(InterpretationModel& model, const ModelNote& note)
{
    if (model.notes.count >= model.notes.Capacity() && !GrowModelArray(model, kArrayNotes))
        return 0;
    const int32_t index = model.notes.count++;
    model.notes.items[size_t(index)] = note;
    model.notes.items[size_t(index)].index = index;
    return index;
}

StaffMeasureCell CopyCellOf(const InterpretationModel& model, int16_t measure, int16_t slot)
{
    return model.CopyCellAt(model.CellIndex(slot, measure));
}

void StoreCell(InterpretationModel& model, const StaffMeasureCell& cell)
{
    if (cell.measure < model.FirstMeasure() || cell.measure > model.LastMeasure() || cell.staffSlot < 1 ||
        cell.staffSlot > model.staffCount)
        return;
    const int32_t index = model.CellIndex(cell.staffSlot, cell.measure);
    if (index == 0)
        return;
    StaffMeasureCell& place = model.Cell(index);
    place = cell;
    place.index = index;
}

bool InsertBlankNotes(InterpretationModel& model, int32_t after, int32_t n)
{
    if (n <= 0)
        return true;
    ModelArray<ModelNote>& notes = model.notes;
    if (after > notes.count - 1)
        after = notes.count - 1;
    if (after < 0)
        after = 0;
    while (notes.count + n >= notes.Capacity()) {
        if (!GrowModelArray(model, kArrayNotes))
            return false;
    }
    OpenGap(notes, after + 1, n);
    for (int32_t i = after + 1; i <= after + n; ++i) {
        notes.items[size_t(i)] = ModelNote{};
        notes.items[size_t(i)].index = i;
    }
    return true;
}

int32_t InsertMark(InterpretationModel& model, const MarkEvent& mark)
{
    ModelArray<MarkEvent>& marks = model.marks;
    if (marks.count >= marks.Capacity() - 1 && !GrowModelArray(model, kArrayMarks))
        return -1;
    if (marks.count < 1)
        marks.count = 1;
    const Point key = MarkPoint(model, mark);
    const bool tempoChange = IsTempoChange(mark);
    // A mark goes before the first listed one at a later point (at a note,
    // before the first at its point or later).
    const auto goesBefore = [&](const MarkEvent& other) {
        const int c = Compare(MarkPoint(model, other), key);
        return c > 0 || (c == 0 && mark.kind == kMarkOnNote);
    };
    const bool known = model.markRunActive && model.markRunCount == marks.count &&
                       model.markRunNotes == model.notes.count;
    if (model.markRunActive && !known)
        model.markRunSorted = false;
    if (known && model.markRunSorted && !tempoChange) {
        return PlaceMark(model, mark,
                         FirstAfter(1, marks.count, [&](int32_t i) { return goesBefore(marks.items[size_t(i)]); }));
    }
    int32_t place = marks.count;
    // A tempo change written in several staves enters the list once: the
    // whole list is looked at, whichever staff came first.
    for (int32_t i = 1; i < marks.count; ++i) {
        const MarkEvent& other = marks.items[size_t(i)];
        if (tempoChange && IsTempoChange(other) && TempoChangesClash(mark, other))
            return -1;
        if (place != marks.count)
            continue;
        if (goesBefore(other))
            place = i;
        if (place != marks.count && !tempoChange)
            break;
    }
    return PlaceMark(model, mark, place);
}

OrderedMarkInserts::OrderedMarkInserts(InterpretationModel& model) : model_(model)
{
    if (model.markRunActive)
        return;
    owner_ = true;
    const ModelArray<MarkEvent>& marks = model.marks;
    bool sorted = marks.count <= marks.Capacity();
    for (int32_t i = 2; sorted && i < marks.count; ++i)
        sorted = Compare(MarkPoint(model, marks.items[size_t(i - 1)]), MarkPoint(model, marks.items[size_t(i)])) <= 0;
    model.markRunActive = true;
    model.markRunSorted = sorted;
    model.markRunCount = std::max(marks.count, 1);
    model.markRunNotes = model.notes.count;
}

OrderedMarkInserts::~OrderedMarkInserts()
{
    if (!owner_)
        return;
    model_.markRunActive = false;
    model_.markRunSorted = false;
    model_.markRunCount = -1;
    model_.markRunNotes = -1;
}

void InsertTempoEvent(InterpretationModel& model, const TempoEvent& event)
{
    ModelArray<TempoEvent>& tempos = model.tempos;
    if (tempos.count >= tempos.Capacity() && !GrowModelArray(model, kArrayTempos))
        return;
    int32_t place = 0;
    while (place < tempos.count) {
        TempoEvent& other = tempos.items[size_t(place)];
        if (Before(other.measure, other.position, event.measure, event.position)) {
            ++place;
            continue;
        }
        if (other.measure == event.measure && other.position == event.position) {
            if ((other.flags & kTempoFixed) && !(event.flags & kTempoFixed)) {
                // The fixed event moves one VDU earlier, so that it still
                // rules from this point on.
                other.position -= 1;
                break;
            }
            other = event;
            other.index = place;
            return;
        }
        break;
    }
    OpenGap(tempos, place, 1);
    tempos.items[size_t(place)] = event;
    tempos.items[size_t(place)].index = place;
}

void AddTempoPoint(InterpretationModel& model, int16_t measure, int32_t position, int32_t tempoCount,
                   uint16_t flags, int16_t kindValue)
{
    TempoEvent event;
    event.measure = measure;
    event.position = position;
    event.tempoCount = tempoCount;
    event.beatUnit = 512;
    event.staffSlot = model.FirstSlot();
    std::memcpy(event.passData2, &kindValue, sizeof kindValue);
    event.kind = 1;
    event.flags = uint16_t(flags | kTempoMetronome);
    InsertTempoEvent(model, event);
}

void BuildTempoMeasureIndex(InterpretationModel& model)
{
    const int16_t last = model.LastMeasure();
    std::vector<int32_t>().swap(model.tempoMeasureStarts);
    if (last < 0)
        return;
    model.tempoMeasureStarts.assign(size_t(last) + 1, 0);
    // The list is in time order, so the stopping place only moves forward
    // from one measure to the next.
    int32_t scan = 0;
    int32_t remembered = 0;
    for (int32_t m = 1; m <= last; ++m) {
        while (scan < model.tempos.count) {
            const TempoEvent& event = model.tempos.items[size_t(scan)];
            if (event.kind == 1 && (event.measure > m || (event.measure == m && event.position > 0)))
                break;
            remembered = scan++;
        }
        model.tempoMeasureStarts[size_t(m)] = remembered;
    }
}

int32_t InsertControllerEvent(InterpretationModel& model, const ControllerEvent* event, int32_t hint)
{
    ModelArray<ControllerEvent>& storage = model.controllers;
    if (!event || hint < 0 || hint > storage.count)
        return 0;
    const ControllerEvent e = ClampedControllerEvent(model, *event);
    const bool sorted = ControllerOrderIsSorted(model);
    // The event goes behind every listed one of its staff slot that is not
    // later, looking no earlier than the hint; on the way it replaces an
    // event of its kind at its very point (technique events all stay).
    int32_t place = hint;
    int32_t replaced = -1;
    if (sorted) {
        // In a sorted table the run from the hint ends at the first later
        // event, and only the events at the same point can be replaced:
        // both are found by halving instead of walking the staves before.
        const Point key = ControllerPoint(e);
        const int32_t* order = model.controllerOrder.data();
        const auto pointAt = [&](int32_t k) { return ControllerPoint(storage.items[size_t(order[size_t(k)])]); };
        place = FirstAfter(hint, storage.count, [&](int32_t i) { return Compare(pointAt(i), key) >= 0; });
        for (; place < storage.count; ++place) {
            const ControllerEvent& other = storage.items[size_t(order[size_t(place)])];
            if (Compare(ControllerPoint(other), key) != 0)
                break;
            if (replaced < 0 && other.kind == e.kind && e.kind != kControllerTechnique)
                replaced = place;
        }
    } else {
        for (; place < storage.count; ++place) {
            const ControllerEvent& other = storage.items[size_t(model.controllerOrder[size_t(place)])];
            if (other.staffSlot > e.staffSlot)
                break;
            if (other.staffSlot != e.staffSlot)
                continue;
            if (Before(e.measure, e.position, other.measure, other.position))
                break;
            if (other.measure == e.measure && other.position == e.position && other.kind == e.kind &&
                e.kind != kControllerTechnique) {
                replaced = place;
                break;
            }
        }
    }
    if (replaced >= 0) {
        ControllerEvent& other = storage.items[size_t(model.controllerOrder[size_t(replaced)])];
        const int32_t index = other.index;
        other = e;
        other.index = index;
        return replaced;
    }
    if (storage.count >= storage.Capacity() &&
        !(GrowModelArray(model, kArrayControllers) && GrowModelArray(model, kArrayControllerOrder)))
        return 0;
    if (model.controllerOrder.size() < size_t(storage.Capacity()))
        model.controllerOrder.resize(size_t(storage.Capacity()), 0);
    const int32_t index = storage.count;
    int32_t* order = model.controllerOrder.data();
    std::memmove(order + place + 1, order + place, size_t(storage.count - place) * sizeof(int32_t));
    order[place] = index;
    storage.items[size_t(index)] = e;
    storage.items[size_t(index)].index = index;
    ++storage.count;
    // A hint past the event's point puts it behind later events.
    if (sorted && place > 0 && Compare(ControllerPoint(storage.items[size_t(order[place - 1])]), ControllerPoint(e)) > 0)
        model.controllerOrderSorted = false;
    model.controllerOrderKnownCount = storage.count;
    return place;
}

int32_t InsertControllerEvents(InterpretationModel& model, const ControllerEvent* events, int32_t n, bool chained)
{
    if (!events || n <= 0)
        return 0;
    const auto oneByOne = [&]() {
        int32_t hint = 0;
        for (int32_t i = 0; i < n; ++i)
            hint = InsertControllerEvent(model, &events[i], chained ? hint : 0);
        return hint;
    };
    ModelArray<ControllerEvent>& storage = model.controllers;
    // Kept between calls (a run enters many short series, on one thread).
    static BatchScratch scratch;
    std::vector<ControllerEvent>& batch = scratch.batch;
    std::vector<int32_t>& places = scratch.places;  // per new event: its place among the listed ones
    std::vector<int32_t>& added = scratch.added;    // per new event: its batch number
    std::vector<int32_t>& replaces = scratch.replaces;
    batch.clear();
    places.clear();
    added.clear();
    for (int32_t i = 0; i < n; ++i) {
        batch.push_back(ClampedControllerEvent(model, events[i]));
        if (i > 0 && Compare(ControllerPoint(batch[size_t(i - 1)]), ControllerPoint(batch[size_t(i)])) > 0)
            return oneByOne();
    }
    if (!ControllerOrderIsSorted(model))
        return oneByOne();
    // Each event goes behind every listed one not later than it, after the
    // batch's earlier ones (they are not later either), unless it replaces
    // an event of its kind at its point: a listed one first, else one of
    // the batch. The places are worked out first; a hint that would stop
    // the search past an event's first equal leaves the events to go one
    // by one. Then all the new events enter the table in one merge.
    const int32_t listed = storage.count;
    const int32_t* order = model.controllerOrder.data();
    const auto pointAt = [&](int32_t k) { return ControllerPoint(storage.items[size_t(order[size_t(k)])]); };
    // Per event: the listed event (k >= 0) or the new one (-1 - a) it
    // replaces, or kNone.
    constexpr int32_t kNone = INT32_MIN;
    replaces.assign(size_t(n), kNone);
    int32_t hint = 0;
    int32_t low = 0;
    for (int32_t b = 0; b < n; ++b) {
        const ControllerEvent& e = batch[size_t(b)];
        const Point key = ControllerPoint(e);
        // The events rise, so the first listed one not before this event
        // lies no earlier than the last one's: searched forward from there
        // in growing steps, then by halving.
        int32_t high = low;
        for (int32_t step = 1; high < listed && Compare(pointAt(high), key) < 0; step *= 2) {
            low = high + 1;
            high = listed - high > step ? high + step : listed;
        }
        low = FirstAfter(low, high, [&](int32_t i) { return Compare(pointAt(i), key) >= 0; });
        int32_t place = low;
        while (place < listed && Compare(pointAt(place), key) == 0)
            ++place;
        // The new events at the same point are the last ones added (none
        // is later).
        size_t equal = 0;
        while (equal < added.size() && places[added.size() - 1 - equal] == place &&
               Compare(ControllerPoint(batch[size_t(added[added.size() - 1 - equal])]), key) == 0)
            ++equal;
        // In the table as it stands: the events before the point, and the
        // place behind the last at the point. A search from a hint past
        // that place would leave the table out of order.
        const int32_t earlier = int32_t(added.size() - equal);
        if (chained && hint > place + int32_t(added.size()))
            return oneByOne();
        // The first event of its kind at the point, looking no earlier
        // than the hint: the listed ones come before the new ones.
        const int32_t from = chained ? hint : 0;
        int32_t replaced = kNone;
        if (e.kind != kControllerTechnique) {
            for (int32_t k = low; k < place && replaced == kNone; ++k) {
                if (k + earlier >= from && storage.items[size_t(order[size_t(k)])].kind == e.kind)
                    replaced = k;
            }
            for (size_t a = added.size() - equal; a < added.size() && replaced == kNone; ++a) {
                if (places[a] + int32_t(a) >= from && batch[size_t(added[a])].kind == e.kind)
                    replaced = -1 - int32_t(a);
            }
        }
        if (replaced != kNone) {
            replaces[size_t(b)] = replaced;
            hint = replaced >= 0 ? replaced + earlier : places[size_t(-1 - replaced)] + (-1 - replaced);
            continue;
        }
        hint = place + int32_t(added.size());
        places.push_back(place);
        added.push_back(b);
    }
    const int32_t total = listed + int32_t(added.size());
    while (total > storage.Capacity()) {
        if (!(GrowModelArray(model, kArrayControllers) && GrowModelArray(model, kArrayControllerOrder)))
            return oneByOne();
    }
    if (model.controllerOrder.size() < size_t(storage.Capacity()))
        model.controllerOrder.resize(size_t(storage.Capacity()), 0);
    // The new events take the next storage numbers in turn; a replacement
    // keeps the number of the event it replaces.
    for (size_t a = 0; a < added.size(); ++a) {
        ControllerEvent& stored = storage.items[size_t(listed) + a];
        stored = batch[size_t(added[a])];
        stored.index = listed + int32_t(a);
    }
    int32_t* table = model.controllerOrder.data();
    for (int32_t b = 0; b < n; ++b) {
        const int32_t r = replaces[size_t(b)];
        if (r == kNone)
            continue;
        ControllerEvent& other =
            r >= 0 ? storage.items[size_t(table[size_t(r)])] : storage.items[size_t(listed) + size_t(-1 - r)];
        const int32_t index = other.index;
        other = batch[size_t(b)];
        other.index = index;
    }
    // Merged from the back, so that nothing is overwritten before it moves.
    int32_t from = listed;
    for (size_t a = added.size(); a > 0; --a) {
        const int32_t place = places[a - 1];
        if (from > place)
            std::memmove(table + place + a, table + place, size_t(from - place) * sizeof(int32_t));
        from = place;
        table[place + int32_t(a - 1)] = listed + int32_t(a - 1);
    }
    storage.count = total;
    model.controllerOrderKnownCount = storage.count;
    return hint;
}

int32_t InsertSpan(InterpretationModel& model, const SpanEvent& span)
{
    ModelArray<SpanEvent>& spans = model.spans;
    if (spans.count >= spans.Capacity() && !GrowModelArray(model, kArraySpans))
        return -1;
    const Point key = SpanPoint(span);
    // The span goes behind every listed one that does not start later.
    int32_t place = spans.count;
    if (SpanListIsSorted(model)) {
        place = FirstSpanAfter(spans, key);
    } else {
        for (int32_t i = 0; i < spans.count; ++i) {
            if (Compare(SpanPoint(spans.items[size_t(i)]), key) > 0) {
                place = i;
                break;
            }
        }
    }
    OpenGap(spans, place, 1);
    model.spansKnownCount = spans.count;
    SpanEvent& stored = spans.items[size_t(place)];
    stored = span;
    stored.flags |= kSpanMadeHere;
    stored.index = place;
    return place;
}

int32_t AddSpan(InterpretationModel& model, int16_t measure, int16_t slot, int32_t position, int16_t code,
                int32_t flags, int16_t finalValue)
{
    SpanEvent span;
    span.staffSlot = slot;
    span.measure = span.endMeasure = measure;
    span.position = span.endPosition = position;
    span.code = code;
    span.flags = flags;
    span.curveKind = finalValue;
    const int32_t place = InsertSpan(model, span);
    // Only the copy routine marks its spans as made here.
    if (place >= 0)
        model.spans.items[size_t(place)].flags = flags;
    return place;
}

int32_t AddSpanOnce(InterpretationModel& model, int16_t slot, int16_t measure, int32_t position,
                    int16_t endMeasure, int32_t endPosition, int32_t flags)
{
    // In a sorted list only the spans starting at the same point can be
    // the same span.
    int32_t from = 0;
    int32_t to = model.spans.count;
    if (SpanListIsSorted(model)) {
        to = FirstSpanAfter(model.spans, {slot, measure, position});
        from = to;
        while (from > 0 && Compare(SpanPoint(model.spans.items[size_t(from - 1)]), {slot, measure, position}) == 0)
            --from;
    }
    for (int32_t i = from; i < to; ++i) {
        const SpanEvent& s = model.spans.items[size_t(i)];
        if (s.staffSlot == slot && s.measure == measure && s.position == position && s.endMeasure == endMeasure &&
            s.endPosition == endPosition)
            return -1;
    }
    SpanEvent span;
    span.staffSlot = slot;
    span.measure = measure;
    span.position = position;
    span.endMeasure = endMeasure;
    span.endPosition = endPosition;
    span.flags = flags;
    return InsertSpan(model, span);
}

int32_t TrailingRestLength(const InterpretationModel& model, int16_t slot, int16_t measure, int32_t position)
{
    if (position == 0 && measure > model.FirstMeasure()) {
        --measure;
        position = model.MeasureLength(measure);
    }
    const StaffMeasureCell cell = model.CopyCellAt(model.CellIndex(slot, measure));
    if (cell.index == 0)
        return kNoRestLength;
    int32_t shortest = kNoRestLength;
    for (const LayerSpan& layer : cell.layers) {
        if ((layer.flags & 1) || layer.first <= 0 || layer.last < layer.first || layer.last >= model.notes.count)
            continue;
        int32_t length = 0;
        for (int32_t i = layer.last; i >= layer.first; --i) {
            const ModelNote& n = model.notes.items[size_t(i)];
            if (n.position + n.duration > position)
                continue;
            if (n.entryFlags & 0x40000000u)
                break;
            length += n.duration;
        }
        if (length < shortest)
            shortest = length;
    }
    return shortest;
}

}  // namespace kinetica
