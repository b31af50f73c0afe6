/*
 * Answers what is in force at a point of the score (technique, tempo, controller value, span) from
 * the lists of the shared Model(), and edits some of those lists. A point is a measure and a
 * position compared in that order, and the latest entry at or before the point decides. The
 * controller and span queries halve their list when the model's sorted flag and known count vouch
 * for it, and otherwise read it from the front. The technique queries share one walk over the
 * marks, which also feeds the pizzicato flagging of notes. The last part settles where a span ends
 * from the spans that follow it.
 */
#include "kinetica/model/event_queries.h"

#include "kinetica/model/note_queries.h"

namespace kinetica {

namespace {

// Step in records by which definitions and note runs grow.
constexpr int32_t kListGrowth = 256;
constexpr int16_t kMuteFirst = 101;
constexpr int16_t kMuteLast = 105;
// This code and those above it count as custom text; the queries compare with >= and hand back the
// exact code.
constexpr int16_t kCustomText = 1000;
constexpr int16_t kOrdinaryPlaying = 60;
constexpr int16_t kNaturalBowing = 61;
constexpr int16_t kPizzicato = 106;
// 106 itself is not in this list, so a repeated 106 leaves a range open from its first mark.
constexpr int16_t kPizzicatoEnds[] = {61, 108, 109, 110, 113, 115, 119, 120, 121, 122, 128, 301};
constexpr uint32_t kInstrumentStringFamily = 0x1000;
constexpr uint32_t kArticulationUnderPizzicato = 0x4;

// Index 0 is never a note: it serves as the answer "none" and as the record NoteAt falls back on.
bool ValidNote(int32_t note)
{
    return note > 0 && note < Model().notes.count;
}

// A bad index yields record 0 instead of reading outside the array, so callers that must tell the
// two apart test ValidNote first.
const ModelNote& NoteAt(int32_t note)
{
    return Model().notes.items[size_t(ValidNote(note) ? note : 0)];
}

bool IsTechniqueMark(const MarkEvent& mark)
{
    return mark.kind == kMarkTechnique || mark.kind == kMarkTechniqueEnd;
}

bool SamePoint(const MarkEvent& a, const MarkEvent& b)
{
    return a.staffSlot == b.staffSlot && a.measure == b.measure && a.position == b.position;
}

// Calls `visit` for the technique marks of the note's slot up to its point,
// in list order.
template <typename Visit>
void ForTechniqueMarksUpTo(int32_t note, Visit visit)
{
    const InterpretationModel& model = Model();
    if (!ValidNote(note))
        return;
    const ModelNote& n = NoteAt(note);
    // The walk passes over marks that do not fit instead of stopping at the first later one,
    // because marks of other slots and kinds share the list.
    for (int32_t i = 1; i < model.marks.count; ++i) {
        const MarkEvent& mark = model.marks.items[size_t(i)];
        if (!IsTechniqueMark(mark) || mark.staffSlot != n.staffSlot ||
            !PointAtOrBefore(mark.measure, mark.position, n.measure, n.position))
            continue;
        visit(mark);
    }
}

// A state that a set of codes sets and a resetting code ends unless it
// stands at the point of the mark that set the state.
template <typename Sets, typename Resets>
int16_t TechniqueState(int32_t note, int16_t initial, Sets sets, Resets resets)
{
    int16_t state = initial;
    // Points into the mark list, so `sets` and `resets` must not add marks during the walk.
    const MarkEvent* remembered = nullptr;
    ForTechniqueMarksUpTo(note, [&](const MarkEvent& mark) {
        const int16_t code = mark.techniqueCode;
        if (sets(code)) {
            state = code;
            remembered = &mark;
        } else if (resets(code, state) && !(remembered && SamePoint(mark, *remembered))) {
            state = code;
        }
    });
    return state;
}

// Stores the record at the end and overwrites its index field with its place, whatever the caller
// had put there. Returns that place, counted from 0.
template <typename T>
int32_t Append(ModelArray<T>& array, const T& record)
{
    if (array.count >= array.Capacity())
        array.items.resize(size_t(array.Capacity() + kListGrowth));
    const int32_t index = array.count;
    array.items[size_t(index)] = record;
    array.items[size_t(index)].index = index;
    ++array.count;
    return index;
}

// Brings a tempo to eighths per minute, with 512 VDU to the eighth: a count of 120 on a beat of
// 1024 gives 240. A result of 0, as from an empty record, becomes the default, so later divisions
// and conversions never meet a zero tempo.
int32_t EighthsPerMinute(const TempoEvent& event)
{
    const int64_t eighths = int64_t(event.tempoCount) * event.beatUnit / 512;
    return eighths == 0 ? kDefaultEighthsPerMinute : int32_t(eighths);
}

// The bound is the capacity and not the count, so index 0, which TempoIndexAt returns for "none",
// can be read from allocated storage even while the list is empty. Outside it a static blank
// record is returned, which keeps the reference valid.
const TempoEvent& TempoEventAt(int32_t index)
{
    static const TempoEvent none;
    const ModelArray<TempoEvent>& tempos = Model().tempos;
    return index >= 0 && index < tempos.Capacity() ? tempos.items[size_t(index)] : none;
}

// 100 ms at 240 eighths per minute is 100 * 240 * 512 / 60000 = 204 VDU, rounded toward zero. The
// product is taken in 64 bits because it soon outgrows 32.
int32_t VduOfMilliseconds(int32_t milliseconds, const TempoEvent& event)
{
    return int32_t(int64_t(milliseconds) * EighthsPerMinute(event) * 512 / 60000);
}

}  // namespace

bool PointAtOrBefore(int32_t m1, int32_t p1, int32_t m2, int32_t p2)
{
    return m1 < m2 || (m1 == m2 && p1 <= p2);
}

bool PointBefore(int32_t m1, int32_t p1, int32_t m2, int32_t p2)
{
    return m1 < m2 || (m1 == m2 && p1 < p2);
}

// Key 0 means "no key" and is not searched for. When several marks carry the key the first listed
// is returned; 0 stands for none.
int32_t FindMarkByKey(int16_t key)
{
    const InterpretationModel& model = Model();
    if (key == 0)
        return 0;
    for (int32_t i = 1; i < model.marks.count; ++i) {
        if (model.marks.items[size_t(i)].key == key)
            return i;
    }
    return 0;
}

// An index out of range gives a copy of record 0, the same one that a failed FindMarkByKey leads
// to.
MarkEvent CopyMarkAt(int32_t i)
{
    const InterpretationModel& model = Model();
    return model.marks.items[size_t(i > 0 && i < model.marks.count ? i : 0)];
}

// All bits of kMarkActiveTechnique must be set, not just one of them. The last match in list order
// wins, and 0 means none.
int32_t ActiveTechniqueMark(int32_t note)
{
    const InterpretationModel& model = Model();
    if (!ValidNote(note))
        return 0;
    const ModelNote& n = NoteAt(note);
    int32_t found = 0;
    for (int32_t i = 1; i < model.marks.count; ++i) {
        const MarkEvent& mark = model.marks.items[size_t(i)];
        if (mark.staffSlot == n.staffSlot && (mark.flags & kMarkActiveTechnique) == kMarkActiveTechnique &&
            PointAtOrBefore(mark.measure, mark.position, n.measure, n.position))
            found = i;
    }
    return found;
}

// Keeps marks that store note indices in step when notes are inserted or removed at `from`; marks
// that store real positions are left alone. Start and end are tested separately, so a mark around
// the place stretches: with `from` 10 and delta 2, 8 to 12 becomes 8 to 14.
void ShiftMarkPositions(int32_t from, int32_t delta)
{
    InterpretationModel& model = Model();
    for (int32_t i = 1; i < model.marks.count; ++i) {
        MarkEvent& mark = model.marks.items[size_t(i)];
        if (!(mark.passWord & kMarkHoldsNoteIndices))
            continue;
        if (mark.position >= from)
            mark.position += delta;
        if (mark.endPosition >= from)
            mark.endPosition += delta;
    }
}

bool HasAttachedExpressionAt(int16_t slot, int16_t measure, int32_t position, int16_t key)
{
    const InterpretationModel& model = Model();
    bool answer = false;
    for (int32_t i = 1; i < model.marks.count; ++i) {
        const MarkEvent& mark = model.marks.items[size_t(i)];
        if (mark.staffSlot != slot || mark.kind != kMarkAttachedExpression ||
            !PointAtOrBefore(mark.measure, mark.position, measure, position))
            continue;
        // Overwritten by every matching mark, so only the latest one counts: a later expression
        // with another value turns an earlier true back to false.
        answer = mark.value1 == key;
    }
    return answer;
}

// With `exact` only marks at the note's own point count and 0 means there is none; without it the
// last mute code up to the note holds, starting from kTechniqueStandard. An invalid note gives the
// starting value, since the walk then visits nothing.
int16_t MuteStateAt(int32_t note, bool exact)
{
    int16_t state = exact ? 0 : kTechniqueStandard;
    const ModelNote& n = NoteAt(note);
    ForTechniqueMarksUpTo(note, [&](const MarkEvent& mark) {
        if (exact && (mark.measure != n.measure || mark.position != n.position))
            return;
        if (mark.techniqueCode >= kMuteFirst && mark.techniqueCode <= kMuteLast)
            state = mark.techniqueCode;
    });
    return state;
}

// Code 60 ends custom text only: after 106 it changes nothing, after 1000 it becomes the state.
// The result can therefore be 60 or kTechniqueStandard as well as 61 when no special bowing is in
// force.
int16_t BowingStateAt(int32_t note)
{
    return TechniqueState(
        note, kNaturalBowing, [](int16_t code) { return code == 106 || code == 107 || code >= kCustomText; },
        [](int16_t code, int16_t state) {
            return code == kNaturalBowing || code == kTechniqueStandard ||
                   (code == kOrdinaryPlaying && state >= kCustomText);
        });
}

// Codes that belong to bowing, such as 106 or 61, neither set nor end this state, so both states
// can be in force on one note.
int16_t PlayingPositionStateAt(int32_t note)
{
    return TechniqueState(
        note, kOrdinaryPlaying,
        [](int16_t code) { return code == 300 || code == 301 || code == 302 || code >= kCustomText; },
        [](int16_t code, int16_t) { return code == kOrdinaryPlaying; });
}

// Unlike in the two queries above, a code such as 300 after custom text does not replace it; only
// 60 or another custom text does.
int16_t CustomTextStateAt(int32_t note)
{
    return TechniqueState(
        note, kOrdinaryPlaying, [](int16_t code) { return code >= kCustomText; },
        [](int16_t code, int16_t) { return code == kOrdinaryPlaying; });
}

namespace {

bool EndsPizzicato(int16_t code)
{
    for (int16_t end : kPizzicatoEnds) {
        if (code == end)
            return true;
    }
    return false;
}

// Flags the written sounding notes of the slot from (m1, p1) up to, not
// including, (m2, p2), except in chords of three or more notes. The end may
// be the measure after the chunk's last, so it and the count are 32 bits: a
// 16-bit one would wrap past measure 32767.
void MarkUnderPizzicato(int16_t slot, int16_t m1, int32_t p1, int32_t m2, int32_t p2)
{
    InterpretationModel& model = Model();
    // Whole measures are visited, including the one holding the end point, since notes before p2
    // in it still belong to the range. The exact bounds are tested note by note below.
    for (int32_t at = m1; at <= m2 && at <= model.LastMeasure(); ++at) {
        const int16_t m = int16_t(at);
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            const int32_t first = LayerFirstNote(slot, m, layer);
            const int32_t last = LayerLastNote(slot, m, layer);
            for (int32_t j = first; j > 0 && j <= last && ValidNote(j); ++j) {
                ModelNote& n = model.notes.items[size_t(j)];
                if (!(n.noteFlags & kNoteWritten) || !IsSounding(j) || n.chordSize >= 3)
                    continue;
                // The range is half open: a note at the starting mark is flagged, one at the
                // ending mark is not.
                if (PointBefore(n.measure, n.position, m1, p1) || !PointBefore(n.measure, n.position, m2, p2))
                    continue;
                n.articulationFlags |= kArticulationUnderPizzicato;
            }
        }
    }
}

}  // namespace

// Opens a range at code 106 and closes it at the first code that ends pizzicato, slot by slot, for
// slots whose instrument has the string family bit. It depends on the marks of a slot being listed
// in point order. The flag is only ever set here, so a second run does not clear what an earlier
// one left on a note.
void MarkTechniqueRanges()
{
    const InterpretationModel& model = Model();
    for (int16_t slot = model.FirstSlot(); slot >= 1 && slot <= model.LastSlot(); ++slot) {
        if (!(model.SlotInstrument(slot).instrumentBits & kInstrumentStringFamily))
            continue;
        bool open = false;
        int16_t openMeasure = 0;
        int32_t openPosition = 0;
        for (int32_t i = 1; i < model.marks.count; ++i) {
            const MarkEvent& mark = model.marks.items[size_t(i)];
            if (!IsTechniqueMark(mark) || mark.staffSlot != slot)
                continue;
            if (!open) {
                if (mark.techniqueCode == kPizzicato) {
                    open = true;
                    openMeasure = mark.measure;
                    openPosition = mark.position;
                }
            } else if (EndsPizzicato(mark.techniqueCode)) {
                MarkUnderPizzicato(slot, openMeasure, openPosition, mark.measure, mark.position);
                open = false;
            }
        }
        // A range still open after the last mark runs to the end of the chunk: position 0 of the
        // measure after the last takes in every note of the last measure.
        if (open)
            MarkUnderPizzicato(slot, openMeasure, openPosition, int32_t(model.LastMeasure()) + 1, 0);
    }
}

// Definitions are counted from 0, unlike the marks, so index 0 is a real entry here and a bad
// index gives a blank record instead.
MarkEvent CopyDefinitionAt(int32_t i)
{
    const ModelArray<MarkEvent>& definitions = Model().definitions;
    return i >= 0 && i < definitions.count ? definitions.items[size_t(i)] : MarkEvent{};
}

// Returns the new count, which is one more than the index of the record just added; the find
// functions below return the index itself.
int32_t AddDefinition(const MarkEvent& record)
{
    ModelArray<MarkEvent>& definitions = Model().definitions;
    Append(definitions, record);
    return definitions.count;
}

// One shared bit with `mask` is enough, and a mask of 0 therefore matches nothing. Returns -1 when
// none fits, since 0 is a valid index.
int32_t FindDefinitionById(int16_t id, uint16_t mask)
{
    const ModelArray<MarkEvent>& definitions = Model().definitions;
    for (int32_t i = 0; i < definitions.count; ++i) {
        const MarkEvent& d = definitions.items[size_t(i)];
        if (d.id == id && (d.flags & mask))
            return i;
    }
    return -1;
}

// A `parameter` of -1 matches any command parameter; the first definition that fits is returned.
int32_t FindDefinition(int16_t kind, int16_t value, int16_t parameter)
{
    const ModelArray<MarkEvent>& definitions = Model().definitions;
    for (int32_t i = 0; i < definitions.count; ++i) {
        const MarkEvent& d = definitions.items[size_t(i)];
        if (d.kind == kind && d.commandValue == value && (parameter == -1 || d.commandParameter == parameter))
            return i;
    }
    return -1;
}

int32_t AddNoteRun(const NoteRun& run)
{
    return Append(Model().noteRuns, run);
}

// Starts from the per-measure table to skip earlier events, then keeps the last tempo change up to
// the point. The table's entry has to lie at or before the event sought, so the table must be
// rebuilt when the tempo list changes. Returns 0 when nothing fits, which callers cannot tell from
// a match at index 0.
int32_t TempoIndexAt(int16_t measure, int32_t position, bool fixedOnly)
{
    const InterpretationModel& model = Model();
    int32_t start = 0;
    if (measure >= 0 && size_t(measure) < model.tempoMeasureStarts.size())
        start = model.tempoMeasureStarts[size_t(measure)];
    // A start outside the list falls back to a walk from the front, which is slower but reads
    // nothing beyond the count.
    if (start < 0 || start >= model.tempos.count)
        start = 0;
    int32_t found = -1;
    for (int32_t i = start; i < model.tempos.count; ++i) {
        const TempoEvent& event = model.tempos.items[size_t(i)];
        // Stopping here is right only because the tempo list is kept in point order.
        if (!PointAtOrBefore(event.measure, event.position, measure, position))
            break;
        if (event.kind == kTempoChange && (!fixedOnly || (event.flags & kTempoFixed)))
            found = i;
    }
    return found < 0 ? 0 : found;
}

TempoEvent TempoAt(int16_t measure, int32_t position, bool fixedOnly)
{
    return TempoEventAt(TempoIndexAt(measure, position, fixedOnly));
}

// Gives eighths per minute, not the event's own tempoCount field, which depends on its beat unit.
int32_t TempoCountAt(int16_t measure, int32_t position, bool fixedOnly)
{
    return EighthsPerMinute(TempoAt(measure, position, fixedOnly));
}

int32_t TempoOfNote(int32_t note)
{
    const ModelNote& n = NoteAt(note);
    return TempoCountAt(n.measure, n.position, false);
}

// The first tempo change after the start decides, as the list is in point order. Changes exactly
// at the start or exactly at the end do not count as inside.
bool NoTempoChangeInside(int16_t startMeasure, int32_t startPosition, int16_t endMeasure, int32_t endPosition)
{
    const InterpretationModel& model = Model();
    for (int32_t i = 0; i < model.tempos.count; ++i) {
        const TempoEvent& event = model.tempos.items[size_t(i)];
        if (event.kind != kTempoChange || PointAtOrBefore(event.measure, event.position, startMeasure, startPosition))
            continue;
        return !PointBefore(event.measure, event.position, endMeasure, endPosition);
    }
    return true;
}

// A change at position 0 of the measure still belongs to its start; one at position 1 ends the
// walk. Returns 0 when nothing comes before that.
int32_t MeasureStartTempoIndex(int16_t measure)
{
    const InterpretationModel& model = Model();
    int32_t remembered = 0;
    for (int32_t i = 0; i < model.tempos.count; ++i) {
        const TempoEvent& event = model.tempos.items[size_t(i)];
        if (event.kind == kTempoChange && (event.measure > measure || (event.measure == measure && event.position > 0)))
            break;
        remembered = i;
    }
    return remembered;
}

// The result is in hundredths of a second: 1024 VDU at 240 eighths per minute gives 1024 * 6000 /
// (240 * 512) = 50, half a second. A note played short with a percentage of 50 then gives 25. A
// percentage of 0 or less is taken as not set.
int32_t SoundingTime(int32_t note, int32_t tempoCount)
{
    if (tempoCount <= 0)
        tempoCount = kDefaultEighthsPerMinute;
    int64_t time = int64_t(TiedDuration(note)) * 6000 / (int64_t(tempoCount) * 512);
    const ModelNote& n = NoteAt(note);
    if ((n.articulationFlags & kArticulationPlayedShort) && n.durationPercent > 0)
        time = time * n.durationPercent / 100;
    return int32_t(time);
}

// Converts a lead time before a point into VDU. When the lead would begin before the governing
// tempo event, the whole of it is converted at the preceding event's tempo, not split between the
// two. With an event at 100, the point at 200 and 100 ms at 240, the lead is 204 and would begin
// at -4; if the event before gives 120, the answer is 102.
int32_t AnticipationInVdu(int16_t measure, int32_t position, int32_t milliseconds)
{
    const InterpretationModel& model = Model();
    const int32_t governing = TempoIndexAt(measure, position, false);
    const TempoEvent& event = TempoEventAt(governing);
    const int32_t result = VduOfMilliseconds(milliseconds, event);
    // No earlier tempo is looked up in the chunk's first measure, without an event before the
    // governing one, or when that event lies more than one measure back.
    if (measure == model.FirstMeasure() || governing <= 0 || event.measure < measure - 1)
        return result;
    const int32_t windowStart = position - result;
    bool reachesBack = false;
    if (event.measure == measure)
        reachesBack = windowStart < event.position;
    else if (event.measure == measure - 1)
        reachesBack = windowStart < 0 && model.MeasureLength(event.measure) + windowStart < event.position;
    return reachesBack ? VduOfMilliseconds(milliseconds, TempoEventAt(governing - 1)) : result;
}

// Returns the value of the slot's last event of this kind up to the point, or -1 when there is
// none. Both paths follow the order table from entry 1, so among events at the same point the one
// ordered last wins either way.
int32_t ControllerValueAt(int16_t slot, int16_t measure, int32_t position, int16_t kind)
{
    const InterpretationModel& model = Model();
    const int32_t count = model.controllers.count;
    // The known count must equal the present one: if events were added without the order being
    // kept up, the flag alone says nothing about them, and halving needs a fully ordered table.
    if (model.controllerOrderKnownCount == count && model.controllerOrderSorted &&
        size_t(count) <= model.controllerOrder.size()) {
        // In an ordered table the staff's events up to the point end where
        // the first later event stands: the last of the kind among them is
        // the first found walking back from there.
        const auto after = [&](int32_t k) {
            const ControllerEvent& e = model.controllers.items[size_t(model.controllerOrder[size_t(k)])];
            if (e.staffSlot != slot)
                return e.staffSlot > slot;
            return !PointAtOrBefore(e.measure, e.position, measure, position);
        };
        const int32_t low = FirstAfter(1, count, after);
        for (int32_t k = low - 1; k >= 1; --k) {
            const int32_t storage = model.controllerOrder[size_t(k)];
            const ControllerEvent& event = model.controllers.items[size_t(storage)];
            // Entries of a slot stand together, so the first one of another slot ends the search.
            if (event.staffSlot != slot)
                break;
            if (storage < count && event.kind == kind)
                return event.value;
        }
        return -1;
    }
    int32_t value = -1;
    // Nothing is assumed about the order here, so the whole table is read and entries that point
    // outside the storage are passed over.
    for (int32_t k = 1; k < model.controllers.count && size_t(k) < model.controllerOrder.size(); ++k) {
        const int32_t storage = model.controllerOrder[size_t(k)];
        if (storage < 0 || storage >= model.controllers.count)
            continue;
        const ControllerEvent& event = model.controllers.items[size_t(storage)];
        if (event.staffSlot == slot && event.kind == kind &&
            PointAtOrBefore(event.measure, event.position, measure, position))
            value = event.value;
    }
    return value;
}

// Returns the code of the slot's last span up to the point that has a kind, and its place in
// `index`. Spans count from 0, so an index of 0 is ambiguous: only the return value of -1 says
// that none was found.
int32_t SpanValueAt(int16_t measure, int16_t slot, int32_t position, int32_t& index)
{
    const InterpretationModel& model = Model();
    index = 0;
    if (model.spansKnownCount == model.spans.count && model.spansSorted) {
        // In a list in start order the staff's spans starting up to the
        // point end where the first later one stands: the last with a kind
        // among them is the first found walking back from there.
        const ModelArray<SpanEvent>& spans = model.spans;
        const auto after = [&](int32_t i) {
            const SpanEvent& span = spans.items[size_t(i)];
            if (span.staffSlot != slot)
                return span.staffSlot > slot;
            return !PointAtOrBefore(span.measure, span.position, measure, position);
        };
        const int32_t low = FirstAfter(0, spans.count, after);
        for (int32_t i = low - 1; i >= 0 && spans.items[size_t(i)].staffSlot == slot; --i) {
            if ((spans.items[size_t(i)].flags & kSpanKindMask) != 0) {
                index = i;
                return spans.items[size_t(i)].code;
            }
        }
        return -1;
    }
    int32_t value = -1;
    for (int32_t i = 0; i < model.spans.count; ++i) {
        const SpanEvent& span = model.spans.items[size_t(i)];
        if (span.staffSlot != slot || (span.flags & kSpanKindMask) == 0 ||
            !PointAtOrBefore(span.measure, span.position, measure, position))
            continue;
        value = span.code;
        index = i;
    }
    return value;
}

int32_t SpanValueOfNote(int32_t note)
{
    const ModelNote& n = NoteAt(note);
    int32_t index = 0;
    return SpanValueAt(n.measure, n.staffSlot, n.position, index);
}

// Goes back to the nearest earlier span of the same slot with a flag above the low 16 bits. Span
// `i` itself is not tested, and `i` comes back unchanged when there is no such span or it is out
// of range.
int32_t FirstSpanOfGroup(int32_t i)
{
    const InterpretationModel& model = Model();
    if (i <= 0 || i >= model.spans.count)
        return i;
    const int16_t slot = model.spans.items[size_t(i)].staffSlot;
    for (int32_t j = i - 1; j >= 0 && model.spans.items[size_t(j)].staffSlot == slot; --j) {
        // Compared as unsigned so that a set top bit counts as a high flag and not as a negative
        // number.
        if (uint32_t(model.spans.items[size_t(j)].flags) > 0xFFFF)
            return j;
    }
    return i;
}

// Turns an end that runs past its measure into one within a later measure: 5000 in a measure of
// 4096 becomes 904 in the next. An end exactly at the length stays where it is, at the bar line.
void CarryEndIntoMeasure(SpanEvent& span)
{
    const InterpretationModel& model = Model();
    // Past the chunk's last measure every length is 0: the carry stops
    // there rather than stepping on for ever.
    while (span.endMeasure < model.LastMeasure()) {
        const int32_t length = model.MeasureLength(span.endMeasure);
        if (length <= 0 || span.endPosition <= length)
            break;
        span.endPosition -= length;
        ++span.endMeasure;
    }
}

// True when `a` ends at or after the start of `b` but strictly before its end; meeting the start
// counts as inside.
bool EndsInside(const SpanEvent& a, const SpanEvent& b)
{
    return PointAtOrBefore(b.measure, b.position, a.endMeasure, a.endPosition) &&
           PointBefore(a.endMeasure, a.endPosition, b.endMeasure, b.endPosition);
}

namespace {

// An endMeasure of 0 means the span has no end yet; its start then serves as its end.
void EndPointOf(const SpanEvent& span, int16_t& measure, int32_t& position)
{
    measure = span.endMeasure == 0 ? span.measure : span.endMeasure;
    position = span.endMeasure == 0 ? span.position : span.endPosition;
}

}  // namespace

bool EndsBeforeStartOf(const SpanEvent& a, const SpanEvent& b)
{
    int16_t m = 0;
    int32_t p = 0;
    EndPointOf(a, m, p);
    return PointBefore(m, p, b.measure, b.position);
}

bool EndsBeforeEndOf(const SpanEvent& a, const SpanEvent& b)
{
    int16_t m = 0;
    int32_t p = 0;
    EndPointOf(a, m, p);
    return PointBefore(m, p, b.endMeasure, b.endPosition);
}

// Looks in layer 0 only, from the first note of a's measure on through the note array, for the
// first entry that does not sound, between the end of `a` and the start of `b`, both included. It
// reads a's end fields directly, so they must already be set. Returns 0 when there is none.
int32_t RestBetweenSpans(const SpanEvent& a, const SpanEvent& b)
{
    for (int32_t j = LayerFirstNote(a.staffSlot, a.measure, 0); ValidNote(j); ++j) {
        const ModelNote& n = NoteAt(j);
        if (n.staffSlot != a.staffSlot || PointBefore(b.measure, b.position, n.measure, n.position))
            break;
        if (!IsSounding(j) && PointAtOrBefore(a.endMeasure, a.endPosition, n.measure, n.position))
            return j;
    }
    return 0;
}

namespace {

constexpr int32_t kEndGap = 16;
// Distances are in VDU, 512 to the eighth: 2048 is four eighths, 1536 three and 1024 two.
constexpr int32_t kCloseDistance = 2048;
constexpr int32_t kJoinDistance = 1024;
constexpr int32_t kRestSearchDistance = 1536;
constexpr int32_t kFarDistance = 2047;
constexpr int16_t kLightSwing = 256;
constexpr int16_t kMediumSwing = 512;

bool HasHighFlags(const SpanEvent& span)
{
    return uint32_t(span.flags) > 0xFFFF;
}

int32_t SpanKind(const SpanEvent& span)
{
    return span.flags & kSpanKindMask;
}

// `kEndGap` VDU before the span's start, in the measure before when it
// starts that close to its measure's start.
void EndJustBefore(SpanEvent& s, const SpanEvent& next)
{
    // Across the bar line the gap is counted from the end of the earlier measure: with a length of
    // 4096 the end falls at 4080 for any start from 0 to 15. A start at 16 stays in its own
    // measure and gives 0.
    if (next.position < kEndGap && next.measure > 1) {
        s.endMeasure = int16_t(next.measure - 1);
        s.endPosition = Model().MeasureLength(s.endMeasure) - kEndGap;
    } else {
        s.endMeasure = next.measure;
        s.endPosition = next.position - kEndGap;
    }
}

void TakeEndOf(SpanEvent& s, const SpanEvent& other)
{
    s.endMeasure = other.endMeasure;
    s.endPosition = other.endPosition;
}

void EffectiveEndAt(SpanEvent& s, int16_t measure, int32_t position)
{
    s.effectiveEndMeasure = measure;
    s.effectiveEndPosition = position;
}

}  // namespace

// Settles the end of span `start` from the spans of its slot that begin before the end of
// `current`, and reports through resultFlags how it relates to them. Returns the index of the span
// it was joined to, or `start` itself when there was none. It also changes flags on the
// neighbouring spans. References into the span array are held throughout, so no span may be added
// while it runs.
int32_t LinkSpanEnd(int32_t start, const SpanEvent& current, uint32_t& resultFlags, int16_t swing)
{
    InterpretationModel& model = Model();
    resultFlags = 0;
    if (start < 0 || start >= model.spans.count)
        return start;
    SpanEvent& s = model.spans.items[size_t(start)];
    int32_t result = start;
    bool stopped = false;
    bool counted = false;
    int32_t r = start + 1;
    // After the loop `r` is the span that ended the walk, or the count; the steps below use it as
    // the first span not yet dealt with.
    for (; r < model.spans.count; ++r) {
        SpanEvent& next = model.spans.items[size_t(r)];
        if (next.staffSlot != s.staffSlot ||
            !PointBefore(next.measure, next.position, current.endMeasure, current.endPosition))
            break;
        // A span with only low flags and a kind closes the walk: its end becomes the effective end
        // of `s`, and also the real end if `s` was waiting for one. Without a kind it is passed
        // over.
        if (!HasHighFlags(next)) {
            if (SpanKind(next) == 0)
                continue;
            if ((s.flags & kSpanEndFromNext) && s.endMeasure == 0)
                TakeEndOf(s, next);
            EffectiveEndAt(s, next.endMeasure, next.endPosition);
            stopped = true;
            break;
        }
        // Only the first span with high flags is linked; the walk goes on after it just to find a
        // span with a kind.
        if (counted)
            continue;
        counted = true;
        if (next.flags & kSpanFalling)
            resultFlags |= kLinkNextFalls;
        else if (next.flags & kSpanRising)
            resultFlags |= kLinkNextRises;
        // Here `s` has no end of its own. Opposite directions make it end where the next begins,
        // and a rise followed by a fall is marked as a pair; equal directions make it run on to
        // the next one's end.
        if (s.flags & kSpanEndFromNext) {
            const bool sRises = s.flags & kSpanRising;
            const bool sFalls = s.flags & kSpanFalling;
            const bool rRises = next.flags & kSpanRising;
            const bool rFalls = next.flags & kSpanFalling;
            if (sFalls && rRises) {
                s.endMeasure = next.measure;
                s.endPosition = next.position;
            } else if (sRises && rFalls) {
                s.endMeasure = next.measure;
                s.endPosition = next.position;
                s.flags |= kSpanPaired;
                next.flags |= kSpanPaired;
            } else if ((sRises && rRises) || (sFalls && rFalls)) {
                TakeEndOf(s, next);
                next.flags &= ~kSpanMadeByRoutine;
            }
            EffectiveEndAt(s, s.endMeasure, s.endPosition);
        } else {
            // The cut comes before the comparison below, which then sees the shortened end. A span
            // that reaches beyond the next one's end is not cut; the next is flagged as overlapped
            // instead.
            if (EndsInside(s, next))
                EndJustBefore(s, next);
            if ((next.flags & kSpanEndFromNext) ||
                PointAtOrBefore(s.endMeasure, s.endPosition, next.endMeasure, next.endPosition))
                resultFlags |= kLinkInsideNext;
            else
                next.flags |= kSpanOverlapped;
            if ((s.flags & kSpanRising) && (next.flags & kSpanFalling)) {
                s.flags |= kSpanPaired;
                next.flags |= kSpanPaired;
            }
        }
        s.mergedWith = r;
        if (model.MeasureSpan(s.endMeasure, s.endPosition, next.measure, next.position) <= kCloseDistance)
            resultFlags |= kLinkCloseToNext;
    }

    // Reached when no span with a kind closed the walk. The end counts as open until the span at
    // `r` proves close enough or chained.
    if (!stopped) {
        if (r - 1 >= 0) {
            SpanEvent& previous = model.spans.items[size_t(r - 1)];
            if ((previous.flags & kSpanFalling) && (current.flags & 0x800) && swing < kLightSwing) {
                // The previous falling span is taken to end with `current` if the gap between the
                // ends is at most half of current's length: with a length of 2048 and ends at 3000
                // and 2000, 1000 is within 1024.
                const bool sameMeasure = current.endMeasure == previous.endMeasure &&
                                         current.endPosition - previous.endPosition <= current.length / 2;
                // Across a bar line, half of the part of `current` before its last measure is
                // compared with what remains of the earlier measure. With a length of 2048 ending
                // at 512 that is 768, so a previous end at 3500 of 4096, with 596 left, qualifies.
                const bool nextMeasure =
                    current.endMeasure == previous.endMeasure + 1 &&
                    (current.length - current.endPosition) / 2 >=
                        model.MeasureLength(previous.endMeasure) - previous.endPosition;
                if (sameMeasure || nextMeasure)
                    previous.flags |= kSpanEndsWithCurrent;
            }
        }
        resultFlags |= kLinkOpenEnd;
        if (r < model.spans.count && model.spans.items[size_t(r)].staffSlot == s.staffSlot) {
            const SpanEvent& found = model.spans.items[size_t(r)];
            if (SpanKind(found) != 0) {
                // Within two eighths `s` takes over the found span's end as well, and the found
                // span becomes the result.
                if (model.MeasureSpan(s.endMeasure, s.endPosition, found.measure, found.position) <= kJoinDistance) {
                    resultFlags &= ~kLinkOpenEnd;
                    TakeEndOf(s, found);
                    EffectiveEndAt(s, found.endMeasure, found.endPosition);
                    result = r;
                }
            } else if (found.flags & kSpanChained) {
                resultFlags &= ~kLinkOpenEnd;
                result = r;
            }
        }
    }

    // A rising span directly after a chained one of the same slot continues the chain.
    if ((s.flags & kSpanRising) && start >= 2 && model.spans.items[size_t(start - 1)].staffSlot == s.staffSlot &&
        (model.spans.items[size_t(start - 1)].flags & kSpanChained))
        s.flags |= kSpanChained;
    if (result == start || (s.flags & kSpanEndFromNext)) {
        // Without a partner the end may not pass that of `current`: a missing end, or one at or
        // beyond it, is set to it.
        if (s.endMeasure == 0 || PointAtOrBefore(current.endMeasure, current.endPosition, s.endMeasure, s.endPosition)) {
            resultFlags |= kLinkOpenEnd;
            s.endMeasure = current.endMeasure;
            s.endPosition = current.endPosition;
            s.flags |= kSpanEndsWithCurrent;
        }
        // A falling span that stops less than two eighths short of current's end keeps its own end
        // but is flagged as ending with it.
        if ((s.flags & kSpanFalling) && swing < kMediumSwing && s.endMeasure == current.endMeasure &&
            current.endPosition - s.endPosition < kJoinDistance)
            s.flags |= kSpanEndsWithCurrent;
    } else {
        const SpanEvent& found = model.spans.items[size_t(result)];
        const int32_t distance = model.MeasureSpan(s.endMeasure, s.endPosition, found.measure, found.position);
        // An end already joined to the found span's end lies past its start:
        // it stays.
        if (distance > kFarDistance) {
            resultFlags |= kLinkOpenEnd;
        } else if (distance >= 0 && distance <= kRestSearchDistance && !(resultFlags & kLinkInsideNext)) {
            const int32_t rest = RestBetweenSpans(s, found);
            if (rest != 0) {
                s.endMeasure = NoteAt(rest).measure;
                s.endPosition = NoteAt(rest).position;
            } else {
                EndJustBefore(s, found);
            }
        }
    }
    // Computed last, because any of the steps above may have moved the end.
    s.length = model.MeasureSpan(s.measure, s.position, s.endMeasure, s.endPosition);
    s.offset = 0;
    return result;
}

}  // namespace kinetica
