// Every addition the passes make to the model goes through here: the
// arrays grow in large fixed steps by raw copies, and each list stays in
// the order the queries and the writer walk it (marks, controller events
// and spans by staff slot, measure and position; tempo events by measure
// and position). Also the per-measure start table of the tempo list and
// the copy-in and copy-out of one staff-measure cell.
#pragma once

#include <cstdint>

#include "kinetica/model/interpretation_model.h"

namespace kinetica {

// The first index in [low, high) at which `after` holds, for a predicate
// that is false up to some index and true from it on; high when none.
template <typename After>
int32_t FirstAfter(int32_t low, int32_t high, const After& after)
{
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (after(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// Array kinds of GrowModelArray.
constexpr int32_t kArrayNotes = 1;
constexpr int32_t kArrayControllers = 2;
constexpr int32_t kArrayControllerOrder = 3;
constexpr int32_t kArraySpans = 4;
constexpr int32_t kArrayMarks = 5;
constexpr int32_t kArrayTempos = 6;

constexpr int32_t kNoteGrowth = 2048;
constexpr int32_t kControllerGrowth = 8192;
constexpr int32_t kSpanGrowth = 2048;
constexpr int32_t kMarkGrowth = 256;
constexpr int32_t kTempoGrowth = 256;

// Mark kinds with their own ordering rules.
constexpr int16_t kMarkOnNote = 25;  // the position field holds a note index
constexpr int16_t kMarkTempoChangeA = 63;
constexpr int16_t kMarkTempoChangeB = 64;

// Controller event kinds: the insertion clamps or lets some coincide, the
// writer turns each into its message.
enum ControllerKind : int16_t {
    kControllerVolume = 3,
    kControllerPitchBend = 4,
    kControllerPressure = 5,
    kControllerModulation = 15,
    kControllerProgram = 20,
    kControllerRaw = 21,
    kControllerTechnique = 22,
};

constexpr uint16_t kControllerBeforeMinimum = 0x4;  // may sit before 10 VDU at the region start

constexpr uint16_t kTempoFixed = 0x1;
constexpr uint16_t kTempoMetronome = 0x10;
constexpr int32_t kSpanMadeHere = 0x10000;
constexpr int32_t kNoRestLength = 0xFFFF;

// Raises the capacity of one array kind by its step, keeping the
// contents; false for an unknown kind (the order table only follows the
// storage's capacity, which grows first).
bool GrowModelArray(InterpretationModel& model, int32_t kind);

// Appends a note at the end of the note array (its index set); 0 when the
// array cannot grow.
int32_t AppendNote(InterpretationModel& model, const ModelNote& note);

StaffMeasureCell CopyCellOf(const InterpretationModel& model, int16_t measure, int16_t slot);
// Puts the cell into its place of the table (measure and slot from the
// cell itself); a cell outside the chunk is dropped.
void StoreCell(InterpretationModel& model, const StaffMeasureCell& cell);

// Makes room for n cleared notes behind note `after` (clamped to the last
// note); false when the array cannot grow.
bool InsertBlankNotes(InterpretationModel& model, int32_t after, int32_t n);

// The mark's place in the list, or -1 for a tempo-change mark that
// overlaps one already listed (or when the list cannot grow).
int32_t InsertMark(InterpretationModel& model, const MarkEvent& mark);

// While one lives, a mark joining a list in point order finds its place
// by halving instead of a walk from the front (same place, ties as the
// walk breaks them). Its owner promises that meanwhile nothing but
// InsertMark changes the marks, the notes' places or the note count; a
// list that InsertMark did not leave as it was is walked as before.
class OrderedMarkInserts {
public:
    explicit OrderedMarkInserts(InterpretationModel& model);
    ~OrderedMarkInserts();
    OrderedMarkInserts(const OrderedMarkInserts&) = delete;
    OrderedMarkInserts& operator=(const OrderedMarkInserts&) = delete;

private:
    InterpretationModel& model_;
    bool owner_ = false;
};

void InsertTempoEvent(InterpretationModel& model, const TempoEvent& event);
void AddTempoPoint(InterpretationModel& model, int16_t measure, int32_t position, int32_t tempoCount,
                   uint16_t flags, int16_t kindValue);
void BuildTempoMeasureIndex(InterpretationModel& model);

// Returns the event's order position (the hint for the next one of a
// rising series); 0 when refused or when the lists cannot grow.
int32_t InsertControllerEvent(InterpretationModel& model, const ControllerEvent* event, int32_t hint);
// The same as inserting each event in turn (from the table's start, or
// chained: from where the one before went, the first from the start),
// with the table's tail moved once for them all rather than once per
// event when they come in point order. Returns the last event's place.
int32_t InsertControllerEvents(InterpretationModel& model, const ControllerEvent* events, int32_t n,
                               bool chained = false);

int32_t AddSpan(InterpretationModel& model, int16_t measure, int16_t slot, int32_t position, int16_t code,
                int32_t flags, int16_t finalValue);
// The span's place; -1 when the list cannot grow.
int32_t InsertSpan(InterpretationModel& model, const SpanEvent& span);
// -1 when a span with the same staff slot, start and end is listed.
int32_t AddSpanOnce(InterpretationModel& model, int16_t slot, int16_t measure, int32_t position,
                    int16_t endMeasure, int32_t endPosition, int32_t flags);

// The length of the rests that end the music before a point of a staff
// measure, smallest over its layers with entries; kNoRestLength when no
// layer has any. Position 0 after the first measure means the end of the
// measure before.
int32_t TrailingRestLength(const InterpretationModel& model, int16_t slot, int16_t measure, int32_t position);

}  // namespace kinetica
