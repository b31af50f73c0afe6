/*
 * Walks each staff phrase by phrase and turns its dynamic marks, hairpins, accents and swells into
 * note velocities or into controller ramps with level events around them. InterpretHairpins visits
 * the staves; for each phrase InterpretStaffHairpins chooses the velocity or the controller path,
 * and either path first has SpanTargetLevel settle start and target levels in the model's span
 * list. The passes share Model() and RunSet(), and refer to spans by index in that list, where a
 * staff's spans must lie together in order of time. The phrase span belongs to the walk: deeper
 * calls store results in it and may pull its end forward, and the walk resumes from that end. A
 * separate pass repeats the controller values in force at technique changes.
 */
#include "kinetica/passes/hairpins.h"

#include <algorithm>
#include <cstdlib>

#include "kinetica/model/curves.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/passes/controller_curves.h"
#include "kinetica/passes/dynamics.h"
#include "kinetica/passes/phrases.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

constexpr int32_t kSwellAboveTenths = 10;
constexpr int32_t kLongSwellFrom = 3072;
constexpr int32_t kSwungSwellAbove = 511;
constexpr int32_t kFallEndsBefore = 16;

// One run of tied notes being gathered.
struct NoteChain {
    bool open = false;
    // Index of the chain's first note in the model's notes; its position and flags stand for the
    // whole chain.
    int32_t first = 0;
    // Sum of the durations of the chain's notes, which may run over several measures.
    int32_t length = 0;
    int16_t endMeasure = 0;
    int32_t endPosition = 0;
};

// A result of zero or less counts as no tempo. Callers can then divide by the value, as Tenths
// does.
int32_t TempoOrDefault(int16_t measure, int32_t position)
{
    const int32_t tempo = TempoCountAt(measure, position, false);
    return tempo > 0 ? tempo : kDefaultEighthsPerMinute;
}

// Tenths of a second of a length at the mean of two tempos.
int32_t Tenths(int32_t length, int32_t tempo)
{
    // A length of 512 is one eighth, and the tempo counts eighths per minute. At tempo 120 a
    // length of 1024 gives 10, and 1076 gives 10.5 + 0.5, cut to 11. The 0.5 rounds to the nearest
    // tenth.
    return int32_t(double(length) * 600.0 / (double(tempo) * 512.0) + 0.5);
}

// The caller may give an end beyond the measure. Both ends start out in the same measure, and
// CarryEndIntoMeasure must run before the span is inserted.
void InsertSwellSpan(int16_t slot, int16_t measure, int32_t position, int32_t endPosition, uint32_t flags)
{
    SpanEvent swell;
    swell.staffSlot = slot;
    swell.measure = swell.endMeasure = measure;
    swell.position = position;
    swell.endPosition = endPosition;
    swell.flags = int32_t(flags);
    CarryEndIntoMeasure(swell);
    InsertSpan(Model(), swell);
}

// Gives a finished chain its swell: one fall when it closes the span and the option asks for it,
// otherwise a rise and a fall that meet at one point. Returns false, leaving the span unmarked,
// when the chain is too short.
bool SwellChain(SpanEvent& span, const NoteChain& chain)
{
    const InterpretationModel& model = Model();
    const ModelNote head = model.notes.items[size_t(chain.first)];
    const int32_t tempo = (TempoOrDefault(head.measure, head.position) +
                           TempoOrDefault(chain.endMeasure, chain.endPosition)) / 2;
    // The limit is strict: a chain of exactly 10 tenths gets no swell, one of 11 does. A first
    // note with kNoteNearestMark passes at any length.
    if (Tenths(chain.length, tempo) <= kSwellAboveTenths && !(head.noteFlags & kNoteNearestMark))
        return false;
    const int32_t e = chain.length;
    // Both tests matter for the ending fall: the chain must stop exactly where the span stops, and
    // must not begin at the span's own start.
    const bool endsWithSpan = chain.endMeasure == span.endMeasure && chain.endPosition == span.endPosition;
    const bool afterStart = PointBefore(span.measure, span.position, head.measure, head.position);
    if (endsWithSpan && afterStart && (RunSet().settings.optionBits & kOptionDiminuendoOnLongEndings)) {
        InsertSwellSpan(head.staffSlot, head.measure, head.position, head.position + e - 1, kSwellEndingFall);
    } else {
        // The rise takes half of the chain by default. With e = 2048 at position 0 it runs from 0
        // to 1024 and the fall from 1024 to 2032, which is kFallEndsBefore short of the end.
        int32_t rise = e / 2;
        // Swing is asked first, so a swung run uses about 62 percent even for chains of 3072 or
        // more, which otherwise peak at about 38 percent.
        if (RunSwing() > kSwungSwellAbove)
            rise = e * (62 + int32_t(RandomOffset(-7))) / 100;
        else if (e > kLongSwellFrom - 1)
            rise = e * (38 + int32_t(RandomOffset(-5))) / 100;
        const uint32_t accent = (head.noteFlags & 0x1000) ? kSwellOfControllerAccent : 0;
        InsertSwellSpan(head.staffSlot, head.measure, head.position, head.position + rise, kSwellRise | accent);
        InsertSwellSpan(head.staffSlot, head.measure, head.position + rise, head.position + e - kFallEndsBefore,
                        kSwellFall | accent);
    }
    span.flags |= kSpanHasSwells;
    return true;
}

}  // namespace

// Gathers tied notes into one chain, across barlines too, and hands each chain to SwellChain at
// its last note. The chain lives outside the measure loop for that reason.
bool AddLongNoteSwells(SpanEvent& span)
{
    InterpretationModel& model = Model();
    bool added = false;
    NoteChain chain;
    // Measures are counted in 32 bits here and below, so that a span ending
    // at measure 32767 ends.
    for (int32_t m = span.measure; m <= span.endMeasure; ++m) {
        const int32_t cellIndex = model.CellIndex(span.staffSlot, int16_t(m));
        if (cellIndex <= 0)
            continue;
        const StaffMeasureCell cell = model.Cell(cellIndex);
        const bool covered = (cell.cellFlags & kCellUnderHairpin) != 0;
        const LayerSpan& layer = cell.layers[0];
        if (layer.first <= 0 || (layer.flags & 1))
            continue;
        for (int32_t i = layer.first; i <= layer.last && i < model.notes.count; ++i) {
            const ModelNote note = model.notes.items[size_t(i)];
            if (note.chordIndex != 0 || (note.noteFlags & kNoteOrnamentPart))
                continue;
            if (PointBefore(note.measure, note.position, span.measure, span.position))
                continue;
            // The notes are taken in order of time, so the first one at or past the end finishes
            // the search. A chain whose tie leads out of the span is still open here and gets no
            // swell.
            if (!PointBefore(note.measure, note.position, span.endMeasure, span.endPosition))
                break;
            // Coverage only keeps a chain from starting. One begun in an uncovered measure goes on
            // gathering its tied notes inside a covered one.
            if (!chain.open && covered)
                continue;
            // A note with neither flag breaks the chain, and what was gathered so far is dropped
            // without a swell.
            if (!(note.noteFlags & (kNoteWritten | 0x1000))) {
                chain.open = false;
                continue;
            }
            if (!chain.open) {
                // A fresh value clears the length of the chain before, which would otherwise be
                // added to this one.
                chain = NoteChain{};
                chain.open = true;
                chain.first = i;
            }
            chain.length += note.duration;
            chain.endMeasure = note.measure;
            chain.endPosition = note.position + note.duration;
            if (!(note.noteFlags & kNoteTiedForward)) {
                chain.open = false;
                // SwellChain stands first on purpose: with `added` in front, the short circuit
                // would skip all chains after the first success.
                added = SwellChain(span, chain) || added;
            }
        }
    }
    return added;
}

namespace {

constexpr int32_t kLevelTop = 127;
constexpr int32_t kMarkEndsSpanAbove = 20;
constexpr int16_t kAccentPeak = 109;
constexpr int32_t kAccentSpread = 5;
// A dynamic mark this close to a hairpin's end gives the hairpin its end
// level.
constexpr int32_t kEndMarkReach = 256;
constexpr int32_t kEndChordNotesAbove = 512;
constexpr uint32_t kNoteRangeKept = 0x4;
constexpr int32_t kProgressHairpins = 11;
constexpr float kHairpinProgressShare = 70;
constexpr int32_t kFullRise = 65;
constexpr int32_t kMarkLeadMost = 64;
constexpr int32_t kVolumeBeforeLevel = 16;
constexpr int32_t kBeforeRiseReach = 16;
constexpr int32_t kHairpinNearStart = 32;
constexpr int32_t kStretchRatio = 3;
// Two bits that must both be set; the test compares the masked flags with the whole value.
constexpr int32_t kHeldStart = 0x800000 | 0x4000000;
constexpr int16_t kOptimiseAttacks = 0x4;
// Tested against the run's optionBits, and only for the approaches that carry levels on modulation
// or on expression alone.
constexpr int16_t kTechniqueVolumeKindFirst = 4;
constexpr int16_t kTechniqueVolumeKindLast = 6;

SpanEvent& SpanAt(int32_t k)
{
    return Model().spans.items[size_t(k)];
}

// The absolute level a dynamic mark sets: a volume mark's through the
// staff's base level when it is relative.
int32_t MarkLevel(const SpanEvent& mark)
{
    if (mark.flags & kSpanDynamicMark)
        return BaseDynamicLevel(mark.staffSlot, mark.measure, mark.position, nullptr);
    return mark.target;
}

bool Rising(const SpanEvent& span)
{
    return (span.flags & kSpanRising) != 0;
}

int16_t LevelController(int16_t approach)
{
    switch (approach) {
    case kApproachModulation:
        return kControllerModulation;
    case kApproachExpression:
    case kApproachExpressionOnly:
        return kControllerExpression;
    default:
        // Every other approach carries its levels on the volume.
        return kControllerVolume;
    }
}

// Moves a point back by `delta` VDU, into the measures before it.
void PointBack(int16_t& measure, int32_t& position, int32_t delta)
{
    // With position 10, a delta of 30 and a previous measure 4096 long, the point becomes 4076 in
    // that measure. In front of the first measure it stops at position 0.
    const InterpretationModel& model = Model();
    position -= delta;
    while (position < 0 && measure > model.FirstMeasure()) {
        --measure;
        position += model.MeasureLength(measure);
    }
    if (position < 0)
        position = 0;
}

void AddLevelEvent(int16_t slot, int16_t kind, uint16_t flags, int16_t measure, int32_t position, int32_t value)
{
    const ControllerEvent event = RampRequest(slot, kind, flags, measure, position, int16_t(value), 0, 0, 0);
    InsertControllerEvent(Model(), &event, 0);
}

// A crescendo word takes its end from the span that follows it.
void SettleOpenEnd(int32_t k, const SpanEvent& phrase)
{
    SpanEvent& h = SpanAt(k);
    // Only a flagged span whose end still equals its start is open. Once an end has been set, a
    // later call leaves it alone.
    if (!(h.flags & kSpanEndFromFollowing) || h.endMeasure != h.measure || h.endPosition != h.position)
        return;
    const InterpretationModel& model = Model();
    // The phrase's end is the fallback; the first later span of the staff that starts strictly
    // after this one replaces it, whether it is a mark or a hairpin.
    h.endMeasure = phrase.endMeasure;
    h.endPosition = phrase.endPosition;
    // A span at the same point (the same word given twice) is no end.
    for (int32_t j = k + 1; j < model.spans.count && SpanAt(j).staffSlot == h.staffSlot; ++j) {
        const SpanEvent& next = SpanAt(j);
        if (PointBefore(h.measure, h.position, next.measure, next.position)) {
            h.endMeasure = next.measure;
            h.endPosition = next.position;
            break;
        }
    }
}

// The level of a dynamic mark at the hairpin's end that it leads to; -1
// when none lies there or the mark goes the other way.
int32_t DefinedEndLevel(int32_t k, int32_t from)
{
    const InterpretationModel& model = Model();
    const SpanEvent& h = SpanAt(k);
    for (int32_t j = k + 1; j < model.spans.count && SpanAt(j).staffSlot == h.staffSlot; ++j) {
        const SpanEvent& mark = SpanAt(j);
        // The distance is signed, so a mark up to 256 before the end counts as well as one up to
        // 256 after it. Any span further on ends the search.
        const int32_t distance = model.MeasureSpan(h.endMeasure, h.endPosition, mark.measure, mark.position);
        if (distance > kEndMarkReach)
            break;
        if (!IsDynamicMark(mark) || distance < -kEndMarkReach)
            continue;
        const int32_t level = MarkLevel(mark);
        // The first mark within reach decides and later ones are not tried. For a rising hairpin
        // from 70, a mark of 90 gives 90, while one of 70 or 60 gives -1.
        return (Rising(h) ? level > from : level < from) ? level : -1;
    }
    return -1;
}

// A crescendo that cannot rise further lets the chord at its end go a
// little early.
void ReleaseEndChord(const SpanEvent& h)
{
    InterpretationModel& model = Model();
    const int32_t head = NearestEntryAt(h.endMeasure, h.staffSlot, h.endPosition, true);
    if (head <= 0)
        return;
    const int32_t end = NextEntry(head);
    for (int32_t j = head; j < end && j < model.notes.count; ++j) {
        ModelNote& note = model.notes.items[size_t(j)];
        // The term is zero at a duration of 512 and negative above it, so the threshold makes sure
        // the end only moves earlier: 1024 gives 96 - 192 = -96, and 2048 gives 48 - 192 = -144.
        // The division by duration cannot meet zero here.
        if (note.duration > kEndChordNotesAbove && !(note.noteFlags & kNoteRangeKept))
            note.endOffset = int16_t(note.endOffset + 98304 / note.duration - 192);
    }
}

// Settles the start and target level of hairpin k taken at `current`.
void TakeHairpin(int32_t k, int32_t current, const SpanEvent& phrase, int32_t markInForce)
{
    InterpretationModel& model = Model();
    // The end has to be settled first, because DefinedEndLevel looks for a mark around it and the
    // length below is measured to it.
    SettleOpenEnd(k, phrase);
    SpanEvent& h = SpanAt(k);
    h.startLevel = int16_t(current);
    h.value4 = int16_t(markInForce);
    // This is the field that PhraseApproach names, so the hairpin takes over the phrase's
    // approach.
    h.value3 = phrase.code;
    int32_t target = current;
    if ((h.flags & kSpanChained) && !Rising(h)) {
        // An accent: held at its peak, then back to the level in force.
        const int32_t peak = h.target > 0 ? h.target : kAccentPeak;
        // The target stays at `current`. From a level of 80 with no peak of its own, an accent
        // starts near 109, capped at 127, and returns to 80.
        h.startLevel = int16_t(std::min(kLevelTop, peak + int32_t(RandomOffset(-kAccentSpread))));
    } else {
        const CurveSettings curve = RunCurveSettings();
        uint32_t flags = uint32_t(h.flags);
        const int32_t end = DefinedEndLevel(k, current);
        // A crescendo without an end level rises by the paired amount.
        if (Rising(h) && end < 0)
            flags |= kLevelEmphasis;
        target = end >= 0 ? end : HairpinTargetLevel(current, flags, 0, k, curve);
        // This happens only without an end mark, since DefinedEndLevel gives a rising hairpin no
        // level at or below `current`. The target is then asked for again with both rising flags
        // set.
        if (Rising(h) && target <= current) {
            target = HairpinTargetLevel(current, flags | kLevelEmphasis | kLevelRising, 0, k, curve);
            ReleaseEndChord(h);
        }
    }
    target = std::min(target, kLevelTop);
    h.target = int16_t(target);
    h.endLevel = int16_t(target);
    h.length = model.MeasureSpan(h.measure, h.position, h.endMeasure, h.endPosition);
    h.levelDifference = int16_t(target - h.startLevel);
    // From 64 to 96 over 2048 the slope is 32 / 2048 = 0.015625. A hairpin without length gets 1
    // in place of a division by zero.
    h.slope = h.length == 0 ? 1.0f : float(h.levelDifference) / float(h.length);
}

void CoverHairpinMeasures(const SpanEvent& phrase)
{
    InterpretationModel& model = Model();
    // Hairpins from before the phrase are included, because one of them may reach into it. The
    // loop stops at the first span that starts at or after the phrase's end.
    for (int32_t k = FirstSpanOfSlot(phrase.staffSlot);
         k < model.spans.count && SpanAt(k).staffSlot == phrase.staffSlot; ++k) {
        const SpanEvent& h = SpanAt(k);
        if (!PointBefore(h.measure, h.position, phrase.endMeasure, phrase.endPosition))
            break;
        if (!IsHairpin(h))
            continue;
        // The larger of the two measures is used so that a hairpin marks at least its own starting
        // measure.
        for (int32_t m = h.measure; m <= std::max(h.measure, h.endMeasure); ++m) {
            const int32_t cell = model.CellIndex(h.staffSlot, int16_t(m));
            if (cell != 0)
                model.Cell(cell).cellFlags |= kCellUnderHairpin;
        }
    }
}

// The flags must be set before they are read here and in AddLongNoteSwells. This check looks at
// the phrase as a whole; AddLongNoteSwells tests each measure again before it starts a chain.
void AddLongNoteSwellsWhereUncovered(SpanEvent& phrase)
{
    InterpretationModel& model = Model();
    CoverHairpinMeasures(phrase);
    bool uncovered = false;
    for (int32_t m = phrase.measure; m <= phrase.endMeasure && !uncovered; ++m) {
        const int32_t cell = model.CellIndex(phrase.staffSlot, int16_t(m));
        uncovered = cell != 0 && !(model.Cell(cell).cellFlags & kCellUnderHairpin);
    }
    if (uncovered || phrase.endMeasure - phrase.measure < 2)
        AddLongNoteSwells(phrase);
}

// Ends the phrase one VDU before the mark.
void EndBefore(SpanEvent& phrase, const SpanEvent& mark)
{
    // A mark on a barline ends the phrase at the full length of the measure before, so a mark at
    // measure 5, position 0 gives the end of measure 4. The staff walk turns that end back into
    // position 0 of measure 5.
    if (mark.position == 0 && mark.measure > Model().FirstMeasure()) {
        phrase.endMeasure = int16_t(mark.measure - 1);
        phrase.endPosition = Model().MeasureLength(phrase.endMeasure);
    } else {
        phrase.endMeasure = mark.measure;
        phrase.endPosition = mark.position - 1;
    }
}

// Before a rising level the note just ahead of it breathes.
void ShortenBeforeRise(const SpanEvent& mark, int32_t rise)
{
    InterpretationModel& model = Model();
    int16_t m = mark.measure;
    int32_t p = mark.position;
    if (p == 0 && m > model.FirstMeasure()) {
        --m;
        p = model.MeasureLength(m);
    } else {
        p -= kBeforeRiseReach;
    }
    const int32_t head = NearestEntryAt(m, mark.staffSlot, p, true);
    if (head <= 0 || !IsSounding(head))
        return;
    int32_t tempo = TempoOfNote(head);
    if (tempo <= 0)
        tempo = kDefaultEighthsPerMinute;
    // Computed in 64 bits so that long notes cannot overflow the product. At tempo 120 the limit
    // is a duration of 512, and only longer notes are cut.
    const ModelNote& note = model.notes.items[size_t(head)];
    // More than half a second.
    if (int64_t(note.duration) * 120 <= int64_t(tempo) * 512)
        return;
    // The cut equals 0.28 seconds at the note's tempo: 286 at tempo 120. A rise below 65 takes its
    // share, so a rise of 13 cuts 286 * 13 / 65 = 57. As the note lasts over half a second, the
    // cut is shorter than the note.
    int32_t cut = tempo * 14336 / 6000;
    if (rise < kFullRise)
        cut = cut * rise / kFullRise;
    const int32_t end = NextEntry(head);
    for (int32_t j = head; j < end && j < model.notes.count; ++j)
        model.notes.items[size_t(j)].endOffset = int16_t(model.notes.items[size_t(j)].endOffset - cut);
}

}  // namespace

bool IsHairpin(const SpanEvent& span)
{
    // The comparison is unsigned because swell flags such as kSwellRise have the top bit set and
    // would be negative as signed numbers, failing the test.
    return !IsDynamicMark(span) && uint32_t(span.flags) > 0xFFFF;
}

// Follows the level through the staff's spans from the first one on, not from the phrase's start,
// so that marks and hairpins before the phrase still count. May shorten the span, so callers must
// read its end afterwards.
int32_t SpanTargetLevel(SpanEvent& span)
{
    InterpretationModel& model = Model();
    const int16_t slot = span.staffSlot;
    // Swells are inserted before any index is stored in the phrase, and before the walk below,
    // which then takes them like other hairpins.
    if ((RunStyleOptions() & kOptionAutoExpression) && model.SlotInstrument(slot).IsSustaining())
        AddLongNoteSwellsWhereUncovered(span);
    PhraseOpeningSpan(span) = -1;
    PhraseFirstHairpin(span) = -1;
    const int16_t approach = PhraseApproach(span);
    // Until a mark says otherwise the staff plays at its own base level.
    int32_t current = BaseDynamicLevel(slot, model.FirstMeasure(), 0, nullptr);
    int32_t highest = 0;
    int32_t takenLevel = -1;
    for (int32_t k = FirstSpanOfSlot(slot); k < model.spans.count && SpanAt(k).staffSlot == slot; ++k) {
        const SpanEvent& s = SpanAt(k);
        if (!PointBefore(s.measure, s.position, span.endMeasure, span.endPosition))
            break;
        if (IsDynamicMark(s)) {
            current = MarkLevel(s);
            // Once a hairpin has been taken the opening span is fixed; until then the latest mark
            // at or before the phrase's start replaces the one found earlier.
            if (takenLevel < 0 && PointAtOrBefore(s.measure, s.position, span.measure, span.position))
                PhraseOpeningSpan(span) = k;
            // After a hairpin to 80, a mark of 40 differs by 40 and ends the phrase, while one of
            // 64 differs by 16 and stays inside. The other approaches keep the phrase whole
            // whatever the difference.
            if (takenLevel >= 0 && (approach == kApproachVolume || approach == kApproachExpression) &&
                PointBefore(span.measure, span.position, s.measure, s.position) &&
                std::abs(current - takenLevel) > kMarkEndsSpanAbove) {
                EndBefore(span, s);
                break;
            }
        } else if (IsHairpin(s) && !(s.flags & kSpanRealised) && !EndsBeforeStartOf(s, span)) {
            TakeHairpin(k, current, span, PhraseOpeningSpan(span));
            if (PhraseFirstHairpin(span) < 0)
                PhraseFirstHairpin(span) = k;
            // The next hairpin starts from this one's target. For an accent that is the level it
            // returns to, so its peak does not count in `highest`.
            current = SpanAt(k).target;
            takenLevel = current;
        }
        if (!(SpanAt(k).flags & kSpanDynamicMark))
            highest = std::max(highest, current);
    }
    return takenLevel >= 0 ? highest : -1;
}

void ApplyVelocityHairpins(SpanEvent& span)
{
    InterpretationModel& model = Model();
    // Called for its effects: it settles the startLevel and target that are read below, and may
    // move the span's end that limits the loop.
    SpanTargetLevel(span);
    const int16_t slot = span.staffSlot;
    int32_t level = -1;
    for (int32_t k = FirstSpanOfSlot(slot); k < model.spans.count && SpanAt(k).staffSlot == slot; ++k) {
        const SpanEvent& s = SpanAt(k);
        if (!PointBefore(s.measure, s.position, span.endMeasure, span.endPosition))
            break;
        if (IsDynamicMark(s)) {
            level = MarkLevel(s);
            continue;
        }
        if (!IsHairpin(s) || EndsBeforeStartOf(s, span))
            continue;
        // Measured from the level of the mark in force, inside the hairpin
        // and after it alike, so that a span that returns to that level
        // (an accent) leaves the notes after it unchanged.
        SpanEvent copy = s;
        // With a mark of 70 and an accent starting at 109 the offset is 39. Before any mark has
        // been met it is 0. The changes go into a copy, so the listed span stays as settled.
        copy.offset = int16_t(level >= 0 ? s.startLevel - level : 0);
        copy.value5 = s.startLevel;
        copy.endLevel = s.target;
        copy.length = model.MeasureSpan(s.measure, s.position, s.endMeasure, s.endPosition);
        copy.effectiveEndMeasure = span.endMeasure;
        copy.effectiveEndPosition = span.endPosition;
        ApplySpanRamp(copy);
    }
}

// Writes the ramps first and the opening level last, because a hairpin at the phrase's start may
// replace the level to hold there.
int32_t RealizeHairpinControllers(SpanEvent& span)
{
    InterpretationModel& model = Model();
    const int16_t slot = span.staffSlot;
    const int16_t approach = PhraseApproach(span);
    const bool levelApproach = approach == kApproachModulation || approach == kApproachExpressionOnly;
    int32_t markInForce = -1;
    const int32_t base = BaseDynamicLevel(slot, span.measure, span.position, &markInForce);
    int32_t found = 0;
    const int32_t inForce = SpanValueAt(span.measure, slot, span.position, found);
    const int32_t highest = SpanTargetLevel(span);
    AutoVibrato(span, approach);
    int32_t target = 0;
    // Without a hairpin, the volume and expression approaches write nothing here and leave the
    // phrase to AddLevelAnchors. Modulation and expression alone still need their opening level,
    // so they go on with the level in force.
    if (highest == -1) {
        if (!levelApproach)
            return 0;
        target = inForce;
    } else {
        target = std::max(highest, inForce);
    }
    const int32_t opening = PhraseOpeningSpan(span);
    if (levelApproach && (RunSet().settings.optionBits & kOptimiseAttacks))
        SpanAttackVelocities(span, approach, opening);
    else if (span.flags & kPhraseUnderSpan)
        SpanVelocitySwell(span, target, opening);

    const bool scaled = opening >= 0 && (SpanAt(opening).flags & 0x1);
    auto scale = [&](int32_t level) { return scaled ? ScaleControllerLevel(level, target, base, span) : level; };
    // The level to open the phrase with. A hairpin that starts with the phrase may replace it in
    // the loop below.
    int32_t held = opening >= 0 ? scale(MarkLevel(SpanAt(opening))) : base;
    const int16_t kind = LevelController(approach);
    int32_t count = 0;
    int32_t previous = -1;
    int32_t lastMark = -1;
    const int32_t from = opening >= 0 ? opening : FirstSpanOfSlot(slot);
    for (int32_t k = from; k < model.spans.count && SpanAt(k).staffSlot == slot; ++k) {
        const SpanEvent s = SpanAt(k);
        // A span exactly at the end is still handled here, although SpanTargetLevel stops in front
        // of it.
        if (PointBefore(span.endMeasure, span.endPosition, s.measure, s.position))
            break;
        if ((s.flags & kSpanRealised) || EndsBeforeStartOf(s, span))
            continue;
        if (IsDynamicMark(s)) {
            // The opening mark gets no event of its own, since its level is already in `held`.
            if (k == opening)
                continue;
            const int32_t level = scale(MarkLevel(s));
            int16_t m = s.measure;
            int32_t p = s.position;
            // Half of the rest in front of the mark moves the level earlier, up to 64: a rest of
            // 100 gives 50, one of 400 gives 64. Without a rest the beat's timing offset decides,
            // and a negative one also moves it back.
            const int32_t rests = TrailingRestLength(model, slot, m, p);
            if (rests > 0 && rests != kNoRestLength) {
                PointBack(m, p, std::min(rests / 2, kMarkLeadMost));
            } else {
                const int32_t offset = BeatTimingOffset(m, p, RunCurveSettings());
                if (offset < 0)
                    PointBack(m, p, -offset);
                else
                    p += offset;
            }
            // `previous` is the last level written in this phrase, by a mark or at the end of a
            // ramp. It is -1 at first, so the first level shortens no note.
            if (previous >= 0 && level - previous > 0)
                ShortenBeforeRise(s, level - previous);
            AddLevelEvent(slot, kind, 0, m, p, level);
            previous = level;
            lastMark = k;
            continue;
        }
        if (!IsHairpin(s) || s.startLevel == 0 || s.target == 0)
            continue;
        SpanEvent ramp = s;
        ramp.startLevel = int16_t(scale(s.startLevel));
        ramp.target = int16_t(scale(s.target));
        if ((s.flags & kHeldStart) == kHeldStart && s.measure == span.measure &&
            std::abs(s.position - span.position) <= kHairpinNearStart)
            held = ramp.startLevel;
        if (lastMark >= 0 && lastMark == k - 1) {
            const SpanEvent& mark = SpanAt(lastMark);
            const int32_t distance = model.MeasureSpan(mark.measure, mark.position, s.measure, s.position);
            const int32_t length = model.MeasureSpan(s.measure, s.position, s.endMeasure, s.endPosition);
            // A hairpin written just after its mark starts from the mark.
            if (distance > 0 && length / distance > kStretchRatio) {
                SpanAt(k).measure = mark.measure;
                SpanAt(k).position = mark.position;
            }
        }
        SpanRamp(ramp, approach);
        // Keeps a hairpin that reaches into the next phrase from being settled and ramped a second
        // time.
        SpanAt(k).flags |= kSpanRealised;
        ++count;
        previous = ramp.target;
        if (k == PhraseFirstHairpin(span) && s.measure == span.measure && s.position == span.position)
            held = ramp.startLevel;
    }

    int16_t m = span.measure;
    int32_t p = span.position;
    PointBack(m, p, PhraseLeadIn(span));
    if (approach == kApproachVolume) {
        AddLevelEvent(slot, kControllerVolume, kControllerNotAnticipated, m, p, held);
    } else {
        AddLevelEvent(slot, kind, 0, m, p, held);
        int16_t vm = m;
        int32_t vp = p;
        // On the other approaches the volume only carries the base level, set 16 VDU ahead of the
        // level on the shaping controller.
        PointBack(vm, vp, kVolumeBeforeLevel);
        AddLevelEvent(slot, kControllerVolume, 0, vm, vp, base);
    }
    if (!levelApproach && markInForce >= 0) {
        const SpanEvent& mark = SpanAt(markInForce);
        if (PointBefore(m, p, mark.measure, mark.position)) {
            if (approach == kApproachVolume)
                AddLevelEvent(slot, kControllerVolume, 0, mark.measure, mark.position, held);
            else if (approach == kApproachExpression)
                AddLevelEvent(slot, kControllerExpression, 0, mark.measure, mark.position, base);
        }
    }
    return count;
}

void AddLevelAnchors(const SpanEvent& span, int16_t level)
{
    const InterpretationModel& model = Model();
    SpanEvent phrase = span;
    int16_t m = span.measure;
    int32_t p = span.position;
    // One VDU more than the phrase's lead-in, so this level falls just ahead of the point where
    // RealizeHairpinControllers puts its opening level.
    PointBack(m, p, PhraseLeadIn(phrase) + 1);
    AddLevelEvent(span.staffSlot, kControllerVolume, 0, m, p, level);

    int16_t em = span.endMeasure;
    int32_t ep = span.endPosition + PhraseLeadOut(phrase);
    const int32_t length = model.MeasureLength(em);
    // In a measure of 4096, an end at 4000 with a lead-out of 200 lands at 104 of the next
    // measure. If it passes that measure too, half of its length is used; in the last measure the
    // point stays at the measure's end.
    if (ep >= length) {
        if (em < model.LastMeasure()) {
            ep -= length;
            ++em;
            if (ep >= model.MeasureLength(em))
                ep = model.MeasureLength(em) / 2;
        } else {
            ep = length;
        }
    }
    AddLevelEvent(span.staffSlot, kControllerVolume, 0, em, ep,
                  BaseDynamicLevel(span.staffSlot, span.endMeasure, span.position, nullptr));
}

int32_t InterpretStaffHairpins(int16_t slot)
{
    const InterpretationModel& model = Model();
    const StaffPlaybackAttributes& staff = model.SlotInstrument(slot);
    const PrefSettings& prefs = RunSet().settings;
    const bool controllersAllowed = (staff.IsSustaining() || staff.IsDrums()) &&
                                    prefs.hairpinType != kHairpinKeyVelocityOnly &&
                                    prefs.continuousDataMode != kContinuousDataNoEffect;
    // The walk's place is 32 bits: past measure 32767 a 16-bit one would
    // wrap to a negative measure and walk the staff again from its start.
    int32_t measure = model.FirstMeasure();
    int32_t position = 0;
    while (measure <= model.LastMeasure()) {
        SpanEvent span;
        span.staffSlot = slot;
        span.measure = int16_t(measure);
        span.position = position;
        AnalysePhrase(span);
        if (!(span.flags & kPhraseFound))
            break;
        const int16_t approach = DynamicApproachAt(slot, span.measure, span.position);
        // These three fields have to be filled before either path runs, as both read the approach
        // from the span.
        PhraseApproach(span) = approach;
        PhraseOpeningSpan(span) = -1;
        PhraseFirstHairpin(span) = -1;
        const bool underSpan = (span.flags & kPhraseUnderSpan) != 0;
        // Velocities alone serve only a phrase under a span: with the velocity approach, or with
        // the volume approach when the notes are short or the preference asks for it.
        const bool velocityOnly =
            underSpan && (approach == kApproachVelocityOnly ||
                          (approach == kApproachVolume &&
                           ((span.flags & kPhraseShortNotes) || prefs.hairpinType == kHairpinKeyVelocityOnly)));
        // A phrase with controllers of its own is never ramped. Others qualify when they lie under
        // a span, when the style shapes expression, or when the approach always needs its level
        // sent.
        const bool ramp = !velocityOnly && !((span.flags & kPhraseLeftOwnControllers) || approach == kApproachVelocityOnly) &&
                          (underSpan || (RunStyleOptions() & kOptionAutoExpression) ||
                           approach == kApproachModulation || approach == kApproachExpressionOnly);
        const int16_t level = BaseDynamicLevel(slot, span.measure, span.position, nullptr);
        int32_t realised = 0;
        if (velocityOnly)
            ApplyVelocityHairpins(span);
        else if (ramp && controllersAllowed)
            realised = RealizeHairpinControllers(span);
        // Phrases shaped by velocity, and those where no hairpin was realised, get plain volume
        // levels around them.
        if (!(controllersAllowed && ramp && realised > 0))
            AddLevelAnchors(span, level);

        // Read only now, because SpanTargetLevel may have ended the phrase in front of a mark; the
        // rest is then analysed as the next phrase.
        int32_t nextMeasure = span.endMeasure;
        int32_t nextPosition = span.endPosition;
        if (nextPosition >= model.MeasureLength(span.endMeasure)) {
            ++nextMeasure;
            nextPosition = 0;
        }
        // The walk always moves on.
        if (!PointBefore(measure, position, nextMeasure, nextPosition)) {
            nextMeasure = measure + 1;
            nextPosition = 0;
        }
        measure = nextMeasure;
        position = nextPosition;
    }
    return measure;
}

bool InterpretHairpins()
{
    InterpretAccents();
    const InterpretationModel& model = Model();
    SetProgressStep(kProgressHairpins);
    const int32_t slots = model.LastSlot() - model.FirstSlot() + 1;
    // Also keeps the progress share below from being divided by zero.
    if (slots <= 0)
        return true;
    // Counted in 32 bits: a score of 32767 staves ends too.
    for (int32_t s = model.FirstSlot(); s <= model.LastSlot(); ++s) {
        // Four staves give 17.5 per tick. On a cancel the staves already done keep their events.
        if (!ProgressTick(kHairpinProgressShare / float(slots)))
            return false;
        InterpretStaffHairpins(int16_t(s));
    }
    return true;
}

// Repeats the value already in force at a technique mark, so the level does not change there;
// volume comes first, then the staff's shaping controller if it has one.
bool ResendTechniqueControllers()
{
    InterpretationModel& model = Model();
    const PrefSet& set = RunSet();
    int16_t slot = 0;
    int16_t staffApproach = 0;
    for (int32_t i = 1; i < model.marks.count; ++i) {
        const MarkEvent mark = model.marks.items[size_t(i)];
        // The mark's id is the technique of the run's list it stands for.
        if ((mark.flags & kMarkActiveTechnique) != kMarkActiveTechnique || mark.id <= 0 ||
            size_t(mark.id) >= set.techniques.size() || set.techniques[size_t(mark.id)].IsFolder())
            continue;
        if (mark.staffSlot != slot) {
            // The approach is looked up once for each run of marks on the same staff, and at the
            // staff's start, not at the mark.
            slot = mark.staffSlot;
            staffApproach = DynamicApproachAt(slot, model.FirstMeasure(), 0);
        }
        const InstrumentTechnique& technique = set.techniques[size_t(mark.id)].technique;
        if (technique.action1Kind < kTechniqueVolumeKindFirst || technique.action1Kind > kTechniqueVolumeKindLast)
            continue;
        const int32_t volume = ControllerValueAt(slot, mark.measure, mark.position, kControllerVolume);
        // A negative value means that no such controller is in force, and nothing is sent.
        if (volume >= 0)
            AddLevelEvent(slot, kControllerVolume, 0, mark.measure, mark.position, volume);
        int16_t kind = 0;
        if (staffApproach == kApproachModulation)
            kind = kControllerModulation;
        else if (staffApproach == kApproachExpression || staffApproach == kApproachExpressionOnly)
            kind = kControllerExpression;
        if (kind == 0)
            continue;
        const int32_t value = ControllerValueAt(slot, mark.measure, mark.position, kind);
        if (value >= 0)
            AddLevelEvent(slot, kind, 0, mark.measure, mark.position, value);
    }
    return true;
}

void InstallHairpinPasses()
{
    SetPassHook(Pass::InterpretHairpins, InterpretHairpins);
    SetPassHook(Pass::ResendTechniqueControllers, ResendTechniqueControllers);
}

}  // namespace kinetica
