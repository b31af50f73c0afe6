/*
 * Gathers the notes of one staff into a phrase and flags the notes under a trill-like line.
 * AnalysePhrase walks one layer at a time, choosing the layer again at each barline, and hands the
 * entries to TakeEntry, which keeps the phrase end and the tie lengths in a PhraseWalk. When a
 * rest run or an approach flag would end the phrase, SpansKeepPhraseGoing can overrule it. The
 * caller's span is both question and answer: its slot and point are read first, then overwritten
 * with the result. The phrase walk reads the model without changing it, while MarkTrillLineNotes
 * writes flags into its notes.
 */
#include "kinetica/passes/phrases.h"

#include <algorithm>
#include <cmath>

#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/text_utils.h"

namespace kinetica {

namespace {

// An entry without length still takes a little room in the phrase.
constexpr int32_t kZeroLengthEntry = 32;
// A rest run of a quarter ends a phrase only once the phrase reaches one
// and a half measures; a longer one once it reaches a measure.
constexpr int32_t kQuarterRest = 1024;
// Twice the quarter of 1024, so a half note or more held by a tie.
constexpr int32_t kLongTie = 2048;
// No more than this much of the silence after a phrase counts for its lead-out.
constexpr int32_t kLeadOutReach = 512;
// Under 0.15 seconds (in hundredths) the phrase's notes count as short.
constexpr int32_t kShortNoteHundredths = 15;
constexpr int32_t kLastLayer = kLayerCount - 1;

// The index is not checked here, so test it with Valid first.
const ModelNote& At(int32_t i)
{
    return Model().notes.items[size_t(i)];
}

// Index 0 stands for no note, which lets the queries return 0 for nothing found.
bool Valid(int32_t i)
{
    return i > 0 && i < Model().notes.count;
}

int32_t Length(const ModelNote& note)
{
    return note.duration == 0 ? kZeroLengthEntry : note.duration;
}

int32_t TempoOr120(int16_t measure, int32_t position)
{
    const int32_t t = TempoCountAt(measure, position, false);
    return t > 0 ? t : kDefaultEighthsPerMinute;
}

// True when a bit in the upper half of the flags is set; the unsigned cast makes the sign bit
// count too.
bool AboveWord(const SpanEvent& span)
{
    return uint32_t(span.flags) > 0xFFFF;
}

// What the walk of one phrase keeps.
struct PhraseWalk {
    int16_t slot = 0;
    int16_t startMeasure = 0;
    int32_t startPosition = 0;
    // Before any real measure, so the first entry taken sets the end.
    int16_t endMeasure = -1;
    int32_t endPosition = 0;
    int32_t length = 0;
    // Counts graces before the first full note as well as rests.
    int32_t restsBefore = 0;
    int32_t tie = 0;
    bool tieFromBack = false;
    // The tie as it stood when a later entry arrived, kept because TakeEntry clears a finished
    // tie.
    int32_t recordedTie = 0;
    int32_t longest = 0;
    // Where the next span search resumes, so a long phrase does not scan the slot's spans from the
    // start at each rest.
    int32_t spanCursor = 0;
    int32_t flags = 0;
};

// The spans of the staff around the phrase about to end may keep it
// going: a hairpin that starts inside it and ends after it, or a point
// span inside it still waiting for its end. True cancels the end.
bool SpansKeepPhraseGoing(PhraseWalk& walk, bool notesRanOut, bool endedByFlag)
{
    const InterpretationModel& model = Model();
    SpanEvent probe;
    probe.measure = walk.startMeasure;
    probe.position = walk.startPosition;
    probe.endMeasure = walk.endMeasure;
    probe.endPosition = walk.endPosition;
    bool pending = false;
    for (int32_t k = walk.spanCursor; k < model.spans.count; ++k) {
        const SpanEvent& span = model.spans.items[size_t(k)];
        if (span.staffSlot != walk.slot) {
            // The list is sorted by slot, so nothing for this staff can follow.
            if (span.staffSlot > walk.slot)
                return false;
            continue;
        }
        // An end measure of 0 marks a point span, which ends where it starts.
        const int16_t endMeasure = span.endMeasure == 0 ? span.measure : span.endMeasure;
        const int32_t endPosition = span.endMeasure == 0 ? span.position : span.endPosition;
        if (PointBefore(endMeasure, endPosition, probe.measure, probe.position))
            continue;
        // A point span is waiting for its end. Further points are skipped, a hairpin ending inside
        // the phrase settles it, and another hairpin keeps the phrase going. The start is not
        // compared with the phrase end here, so a hairpin beginning after the rest can count.
        if (pending) {
            if (span.endMeasure == 0)
                continue;
            if (EndsInside(span, probe)) {
                pending = false;
                continue;
            }
            return true;
        }
        if (!PointBefore(span.measure, span.position, probe.endMeasure, probe.endPosition))
            return false;
        // Set even when the answer turns out false, which is why AnalysePhrase also calls this
        // after the notes run out.
        if (AboveWord(span))
            walk.flags |= kPhraseUnderSpan;
        if (span.endMeasure != 0 && PointBefore(endMeasure, endPosition, probe.endMeasure, probe.endPosition))
            continue;
        if (!AboveWord(span))
            continue;
        walk.spanCursor = k;
        if (notesRanOut)
            return false;
        // A flagged note ends the phrase whatever spans lie over it. Otherwise a hairpin must
        // reach past the phrase end to carry it on.
        if (span.endMeasure != 0 || endedByFlag) {
            return !endedByFlag && PointBefore(probe.endMeasure, probe.endPosition, endMeasure, endPosition);
        }
        pending = true;
    }
    return false;
}

// Leaves out what lies before the starting point, sounding entries without the written flag, and
// rests marked as ignored. The position matters in the first measure alone.
bool PassedOver(const ModelNote& note, int16_t fromMeasure, int32_t fromPosition)
{
    if (note.measure == fromMeasure && note.position < fromPosition)
        return true;
    const bool sounding = (note.entryFlags & kEntrySounding) != 0;
    if (sounding && !(note.noteFlags & kNoteWritten))
        return true;
    return !sounding && (note.entryFlags & kEntryIgnoredRest);
}

// Looks through the whole chord from its head, so a tie on one inner note is enough.
bool AnyNoteOfEntry(int32_t head, uint32_t noteFlag)
{
    const int32_t end = NextEntry(head);
    for (int32_t j = EntryHead(head); j < end && Valid(j); ++j) {
        if (At(j).noteFlags & noteFlag)
            return true;
    }
    return false;
}

// The phrase end, the ties and the longest entry after taking an entry
// (`entry`) whose last part is at `cursor`.
void TakeEntry(PhraseWalk& walk, int32_t entry, int32_t cursor)
{
    // The tie ended with the entry before. It was kept until now so that the caller could record
    // it.
    if (walk.tieFromBack) {
        walk.tie = 0;
        walk.tieFromBack = false;
    }
    const ModelNote& taken = At(entry);
    const int32_t end = taken.position + Length(taken);
    // The end moves forward only, so an entry that stops earlier cannot pull it back.
    if (PointBefore(walk.endMeasure, walk.endPosition, taken.measure, end)) {
        walk.endMeasure = taken.measure;
        walk.endPosition = end;
    }
    const int32_t duration = At(cursor).duration;
    // A half tied to a quarter gives 2048 here, then 2048 + 1024 = 3072 in the next branch, which
    // is what the longest entry is compared with.
    if (AnyNoteOfEntry(cursor, kNoteTiedForward)) {
        walk.tie = duration;
    } else if (AnyNoteOfEntry(cursor, kNoteTiedBack)) {
        walk.tie += duration;
        walk.longest = std::max(walk.longest, walk.tie);
        walk.tieFromBack = true;
    } else {
        walk.longest = std::max(walk.longest, duration);
    }
}

}  // namespace

int32_t FirstSpanOfSlot(int16_t slot)
{
    // The test accepts a later slot as well, so a caller must still compare the slot of the span
    // it gets.
    const InterpretationModel& model = Model();
    return FirstAfter(0, model.spans.count, [&](int32_t i) { return model.spans.items[size_t(i)].staffSlot >= slot; });
}

// Skips rests and graces up to the first sounding entry, then takes entries until a rest run, a
// flag or the end of the notes stops it. The length and mean tempo of the span are left untouched
// when no phrase is found.
void AnalysePhrase(SpanEvent& span)
{
    const InterpretationModel& model = Model();
    const int16_t slot = span.staffSlot;
    const int16_t fromMeasure = span.measure;
    const int32_t fromPosition = span.position;
    span.flags = 0;
    PhraseLeadIn(span) = 0;
    PhraseLeadOut(span) = 0;

    PhraseWalk walk;
    walk.slot = slot;
    // Past the last measure until a note is found, so an empty result points beyond the chunk.
    walk.startMeasure = int16_t(model.LastMeasure() + 1);
    walk.spanCursor = FirstSpanOfSlot(slot);

    int32_t i = 0;
    // Counted in 32 bits, so that a chunk ending at measure 32767 ends.
    for (int32_t m = std::max(fromMeasure, model.FirstMeasure()); m <= model.LastMeasure() && i == 0; ++m)
        i = LayerFirstNote(slot, int16_t(m), EarliestLayer(slot, int16_t(m)));

    bool started = false;
    int32_t firstNote = 0;
    int32_t cursor = 0;
    int32_t lastTaken = 0;
    int32_t trailing = 0;
    bool ranOut = true;
    int16_t walkMeasure = Valid(i) ? At(i).measure : 0;
    int16_t walkedMeasure = 0;
    int32_t walkedPosition = 0;
    // Remembers how far the walk has come, so that changing layers does not take the same time
    // twice.
    auto walked = [&](int32_t last) {
        walkedMeasure = At(last).measure;
        walkedPosition = At(last).position + At(last).duration;
    };
    while (Valid(i)) {
        const ModelNote& next = At(i);
        // The notes of a layer run on from measure to measure, so a measure that falls back means
        // the layer is finished.
        if (next.staffSlot != slot || next.measure < walkMeasure)
            break;
        if (next.measure > walkMeasure) {
            if (started && (model.cells[size_t(model.CellIndex(slot, walkMeasure))].cellFlags & kCellOwnControllers))
                walk.flags |= kPhraseLeftOwnControllers;
            walkMeasure = next.measure;
            // Before the phrase starts the earliest layer is wanted, to find its first note. Once
            // it runs, the layer that ends latest is followed.
            const int16_t layer = started ? LatestEndingLayer(slot, walkMeasure) : EarliestLayer(slot, walkMeasure);
            const int32_t jump = LayerFirstNote(slot, walkMeasure, layer);
            if (Valid(jump))
                i = jump;
            continue;
        }
        // Going by the chord's head counts a chord once, however many notes it has.
        const int32_t entry = EntryHead(i);
        const ModelNote& note = At(entry);
        // A jump into another layer passes over what the walk already took
        // (a run of rests may have reached into the measure).
        if (PassedOver(note, fromMeasure, fromPosition) ||
            PointBefore(note.measure, note.position, walkedMeasure, walkedPosition)) {
            i = NextEntry(entry);
            continue;
        }
        const bool sounding = (note.entryFlags & kEntrySounding) != 0;
        if (!started) {
            if (!sounding || (note.entryFlags & kEntryGrace)) {
                walk.restsBefore += Length(note);
                // A grace does not move the walked point, as the main note at the same position
                // would then be passed over.
                if (!(note.entryFlags & kEntryGrace))
                    walked(entry);
                i = NextEntry(entry);
                continue;
            }
            started = true;
            firstNote = entry;
            walk.flags |= kPhraseFound;
            walk.length = Length(note);
            walk.tie = 0;
            walk.startMeasure = note.measure;
            walk.startPosition = note.position;
            TakeEntry(walk, entry, entry);
            lastTaken = entry;
            walked(entry);
            i = NextEntry(entry);
            continue;
        }
        walk.length += Length(note);
        cursor = entry;
        // The run may span several rests and moves the cursor to its last one, so the entry and
        // the cursor can differ from here on.
        const int32_t rests = sounding ? 0 : RestRunLength(cursor);
        const int32_t measureLength = model.MeasureLength(note.measure);
        const bool byFlag = (At(cursor).articulationFlags & kArticulationNewApproach) != 0;
        // In a 4/4 measure of 4096, a run longer than a quarter ends the phrase from a length of
        // 4096, and a run of exactly a quarter from 6144. Shorter runs do not end it by length.
        // The length already includes the first rest of the run.
        const bool byLength = !byFlag && ((rests > kQuarterRest && walk.length >= measureLength) ||
                                          (rests == kQuarterRest && 2 * walk.length >= 3 * measureLength));
        if (byFlag || byLength) {
            if (!SpansKeepPhraseGoing(walk, false, byFlag)) {
                // The rest that ends the phrase was added above and is not part of it.
                if (byLength)
                    walk.length -= Length(note);
                trailing = rests;
                ranOut = false;
                break;
            }
        }
        // Must come before TakeEntry, which clears or replaces the tie.
        if (walk.tie != 0)
            walk.recordedTie = walk.tie;
        TakeEntry(walk, entry, cursor);
        lastTaken = entry;
        walked(cursor);
        i = NextEntry(cursor);
    }
    if (ranOut && started)
        SpansKeepPhraseGoing(walk, true, false);

    // What the next layer sounds on past the phrase's last entry belongs
    // to the phrase.
    if (started && !ranOut) {
        // With 1024 of rest and an overhang of 256, the end moves on by 256 and 768 of silence
        // remains.
        const int32_t overhang = NextLayerOverhang(lastTaken);
        if (overhang > 0) {
            walk.endPosition += overhang;
            trailing -= overhang;
        }
    }
    // Each grace before the first note moves the start earlier by the grace lead, possibly to
    // before the barline.
    if (started)
        walk.startPosition -= GracesBefore(firstNote) * model.graceLead;

    span.measure = walk.startMeasure;
    span.position = walk.startPosition;
    span.endMeasure = walk.endMeasure;
    span.endPosition = walk.endPosition;
    span.flags = walk.flags;
    // A phrase without extent is reported as not found.
    if (span.measure == span.endMeasure && span.position == span.endPosition)
        span.flags &= ~kPhraseFound;
    PhraseLeadIn(span) = walk.restsBefore != 0 ? kPhraseLeadIn : 0;
    // A rest of 1024 is cut to 512 and gives a lead-out of 255; no rest gives 0.
    const int32_t reach = std::min(trailing, kLeadOutReach);
    PhraseLeadOut(span) = int16_t(reach > 0 ? reach / 2 - 1 : 0);
    if (!(span.flags & kPhraseFound))
        return;
    if (walk.recordedTie >= kLongTie)
        span.flags |= kPhraseLongTie;
    span.length = walk.length;
    const int32_t tempo = (TempoOr120(span.measure, span.position) + TempoOr120(span.endMeasure, span.endPosition)) / 2;
    PhraseMeanTempo(span) = int16_t(tempo);
    // Tempo counts eighths of 512 per minute, and a minute has 6000 hundredths. At 240, a longest
    // entry of 256 lasts 12.5, rounded to 13, and counts as short; one of 512 lasts 25 and does
    // not.
    if (tempo > 0 && std::floor(double(walk.longest) * 6000.0 / (double(tempo) * 512.0) + 0.5) < kShortNoteHundredths)
        span.flags |= kPhraseShortNotes;
}

// Adds up what sounds after the note's end in the layer above it by number, up to the first
// silence. An invalid note, the last layer or a missing cell gives 0.
int32_t NextLayerOverhang(int32_t note)
{
    const InterpretationModel& model = Model();
    if (!Valid(note))
        return 0;
    const ModelNote& n = At(note);
    if (n.layer >= kLastLayer)
        return 0;
    const int32_t cell = model.CellIndex(n.staffSlot, n.measure);
    if (cell == 0)
        return 0;
    const LayerSpan& layer = model.cells[size_t(cell)].layers[n.layer + 1];
    if ((layer.flags & 1) || !Valid(layer.first))
        return 0;
    const int32_t end = n.position + n.duration;
    int32_t sum = 0;
    for (int32_t j = layer.first; Valid(j) && j <= layer.last; j = NextEntry(j)) {
        const ModelNote& e = At(j);
        // Silence in the next layer does not carry the phrase on.
        if (!(e.entryFlags & kEntrySounding)) {
            if (sum > 0 || e.position >= end)
                break;
            continue;
        }
        // For a note ending at 2048, a half at 1024 reaches 3072 and adds 1024; a quarter
        // following it adds its full 1024, making 2048.
        if (e.position < end) {
            if (e.position + e.duration > end)
                sum += e.position + e.duration - end;
        } else {
            sum += e.duration;
        }
    }
    return sum;
}

namespace {

// The bit goes into the articulation flags; 0 for a line without accidental leaves them as they
// are.
uint32_t TrillAccidentalBit(int16_t kind)
{
    switch (kind) {
    case kLineTrillNatural:
        return 0x80;
    case kLineTrillSharp:
        return 0x20;
    case kLineTrillFlat:
        return 0x40;
    case kLineTrillDoubleSharp:
        return 0x800;
    case kLineTrillDoubleFlat:
        return 0x2000;
    default:
        return 0;
    }
}

// Relies on the accidental kinds being numbered without a gap.
bool IsTrillTextKind(int16_t kind)
{
    return kind >= kLineTrillNatural && kind <= kLineTrillDoubleFlat;
}

}  // namespace

// Finds the note the line starts on, then flags the chord heads after it until a rest, the line's
// end or the end of the layer.
void MarkTrillLineNotes(const MarkEvent& mark)
{
    InterpretationModel& model = Model();
    const int16_t kind = mark.kind;
    const int16_t slot = mark.staffSlot;
    const int16_t startMeasure = mark.measure;
    const int32_t startPosition = int16_t(mark.position);
    const int16_t endMeasure = mark.endMeasure;
    const int32_t endPosition = int16_t(mark.endPosition);
    const bool below = mark.value4 < 0;
    const StaffMeasureCell startCell = CopyCellOf(model, startMeasure, slot);
    const StaffMeasureCell endCell = CopyCellOf(model, endMeasure, slot);

    // A line above takes the first layer in use, a line below the last one.
    int16_t layer = -1;
    for (int16_t l = 0; l < kLayerCount; ++l) {
        if (startCell.layers[l].flags & 1)
            continue;
        layer = l;
        if (!below)
            break;
    }
    if (layer < 0)
        return;
    const int32_t first = startCell.layers[layer].first;
    // If the layer is empty in the end measure, the search may run to the last note, as the slot
    // and layer test below stops it.
    const int32_t last = endCell.layers[layer].last > 0 ? endCell.layers[layer].last : model.notes.count - 1;
    const uint32_t accidental = TrillAccidentalBit(kind);
    const int16_t reference = int16_t(model.MeasureLength(startMeasure));

    bool found = false;
    int16_t key = 0;
    int16_t alteration = 0;
    for (int32_t i = first; Valid(i) && i <= last; ++i) {
        ModelNote& note = model.notes.items[size_t(i)];
        if (note.staffSlot != slot || note.layer != layer)
            break;
        // One flag per chord is enough, and ornament notes and graces do not carry the line.
        if (note.chordIndex != 0 || (note.noteFlags & kNoteOrnamentPart) || (note.entryFlags & kEntryGrace))
            continue;
        if (!found) {
            // The start need not match exactly; nearness is judged against the length of the start
            // measure.
            if (note.measure != startMeasure || !Near(float(note.position), float(startPosition), reference))
                continue;
            found = true;
            key = note.key;
            alteration = note.alteration;
            if (below)
                note.articulationFlags |= kArticulationLineBelow;
            if (kind == kLineTrill || IsTrillTextKind(kind)) {
                note.noteFlags |= kNoteUnderTrill;
                note.articulationFlags |= accidental;
            } else {
                note.noteFlags |= kNoteUnderShake;
            }
            continue;
        }
        if (!(note.entryFlags & kEntrySounding))
            break;
        if (!PointBefore(note.measure, note.position, endMeasure, endPosition))
            break;
        if (below)
            note.articulationFlags |= kArticulationLineBelow;
        // A repeated pitch lets the trill run on, while a different one is marked as a restart.
        if (note.key == key && note.alteration == alteration) {
            note.noteFlags |= kNoteTrillContinues | (kind == kLineShake ? kNoteUnderShake : kNoteUnderTrill);
        } else {
            note.noteFlags |= kNoteUnderTrill;
            alteration = note.alteration;
            InterpretationModel::AddArticulationCode(note, kCodeTrillRestart);
        }
        note.articulationFlags |= accidental;
    }
}

}  // namespace kinetica
