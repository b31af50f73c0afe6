/*
 * Walks the glissando marks and realises each one as a bend or as a run of notes. PlanGlissando
 * chooses from the instrument, the interval and the preferences; a bend is carried out during
 * planning, while a run comes back as a plan that WriteRun puts into both the document frame and
 * the model. GlissandoStep supplies the timing of each run note and FillRunNote its spelling.
 * Inserting a run moves later notes in the model and later entries in the frame, so layer spans,
 * mark positions and frame indices have to be shifted before the next mark is handled.
 */
#include "kinetica/passes/glissandi.h"

#include <cmath>
#include <cstdlib>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/model/score_loader.h"
#include "kinetica/passes/controller_curves.h"
#include "kinetica/passes/ornament_writeout.h"
#include "kinetica/passes/technique_requests.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"

namespace kinetica {

namespace {

constexpr int32_t kProgressGlissandi = 12;
// The note flags of a run note.
constexpr uint32_t kRunNoteFlags = kNoteOrnamentPart | kNoteWritten;
// Glissando types of the preference set.
constexpr int16_t kTypeAlwaysChromatic = 3;
constexpr int16_t kTypeAlwaysDiatonic = 4;
constexpr int16_t kOptionDelayRuns = 0x1000;
constexpr int32_t kSoloStringRange = 2;
// In half tones: up to a minor sixth, a keyboard run goes through every key instead of only the
// white or the black ones.
constexpr int32_t kLongestChromaticKeyboardRun = 8;
constexpr int32_t kLongestSoloStringBend = 7;
// Counted in steps. Delayed runs up to this length hold the first note and hurry at the end;
// longer ones speed up gradually over the whole span.
constexpr int32_t kLongestDelayedRun = 10;

// Does no range check. The reference points into the note array, so it shouldn't be kept across an
// insertion of notes.
ModelNote& N(int32_t i)
{
    return Model().notes.items[size_t(i)];
}

bool Valid(int32_t i)
{
    return i > 0 && i < Model().notes.count;
}

int32_t Sign(int32_t v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

bool IsGraceEntry(const ModelNote& n)
{
    return (n.entryFlags & kEntryGrace) != 0;
}

// Seven scale steps per twelve half tones, rounded to the nearest with halves going up: 12 gives 7
// and 8 gives 5, but 6 gives 4 while -6 gives -3. Only 0 yields no step.
int32_t DiatonicSteps(int32_t diff)
{
    return int32_t(std::floor(7.0 * diff / 12.0 + 0.5));
}

// The shortest step: a fifteenth of a second at the tempo at a, spread by
// the style's mood.
int32_t StepFloor(int32_t a)
{
    // An eighth is 512 units and the tempo counts eighths per minute, so tempo * 512 / 900 is a
    // fifteenth of a second: 240 gives 136. A note without a usable tempo takes the default, which
    // keeps the step from becoming 0 or negative.
    int32_t tempo = TempoOfNote(a);
    if (tempo <= 0)
        tempo = kDefaultEighthsPerMinute;
    const int32_t spread = CurrentStyle().Mood() * 20 / 100;
    return tempo * 512 / 900 + int32_t(RandomOffset(float(-spread)));
}

// Needs plan.steps other than 0, since it divides by it. The distance is shared evenly unless
// delaying is wanted, the start note doesn't end a slide pair and the shortest step is below the
// even share. Over 1024 with 4 steps the share is 256, so at a floor of 136 the run is delayed.
void TimeSteps(GlissandoPlan& plan, int32_t a, int32_t dist, bool delay)
{
    const int32_t e = std::abs(dist / plan.steps);
    const int32_t c = StepFloor(a);
    if (!(N(a).noteFlags & kNoteSlidePairEnd) && c < e && delay) {
        plan.stepLength = c;
        plan.method |= kGlissandoRun | kGlissandoDelayed;
    } else {
        plan.stepLength = e;
        plan.method |= kGlissandoRun;
    }
}

// A run normally stops one step before the end note, which then sounds itself. A grace end note is
// silenced, so the run takes one more step in the same direction to reach its pitch: from key 60
// to 64 the chromatic run has 4 notes, 60 to 63, or 5 with a grace end. Zero steps stay zero.
void AddEndGrace(GlissandoPlan& plan, int32_t b)
{
    if (IsGraceEntry(N(b)))
        plan.steps += Sign(plan.steps);
}

// Looks the entries up afresh on each call, so the result is right after an insertion or deletion
// has moved them. Null for an index outside the frame.
stvabi::EXENTRY* EntryAt(stvabi::TGF* frame, int32_t index)
{
    stvabi::EXENTRY* entries = FrameEntries(frame);
    return entries && index >= 0 && index < frame->numEntries ? entries + index : nullptr;
}

void MarkReplacedInEntry(stvabi::EXENTRY* entry, int16_t chordIndex)
{
    if (!entry)
        return;
    // The mute goes on the entry as a whole and on the one chord note that carries the glissando;
    // a chord index outside the note slots marks the entry only.
    entry->ef |= kMutedEntryFlags;
    if (chordIndex >= 0 && chordIndex < stvabi::kNoteSlots)
        entry->notes[chordIndex].flag |= kMutedNoteFlags;
}

// The left-overs of an interrupted realisation from the same note.
void DeleteLeftOverRun(stvabi::TGF* frame, const ModelNote& a)
{
    const int32_t end = a.position + a.duration;
    // After a deletion the next entry slides into place k, so k only advances when nothing was
    // removed. Comparing the entry count as well keeps the loop from running forever if a deletion
    // reports success without shrinking the frame.
    for (int32_t k = a.frameIndex + 1; k < frame->numEntries;) {
        stvabi::EXENTRY* entry = EntryAt(frame, k);
        // Both generator marks are required, so an entry carrying just one of them is kept.
        const bool generated = entry && (entry->ef & kEntryGeneratedA) && (entry->ef & kEntryGeneratedB);
        const int16_t before = frame->numEntries;
        if (generated && entry->elldur < end && DeleteEXENTRY(frame, int16_t(k), 1) && frame->numEntries < before)
            continue;
        ++k;
    }
}

void FillRunNote(const GlissandoPlan& plan, int32_t source, int32_t v, stvabi::EXNOTE& out)
{
    // Step 1 is 0 away, so the run opens on the start note's own pitch.
    const int32_t away = Sign(plan.steps) * (v - 1);
    const ModelNote& from = N(source);
    int16_t step = from.displacement;
    int16_t alteration = 0;
    if (plan.method & kGlissandoDiatonic) {
        step = int16_t(from.displacement + away);
        // Alterations are relative to the key signature, so negating the key's own alteration
        // gives the natural.
        if (plan.method & kGlissandoNaturals)
            alteration = int16_t(-KeySignatureAlteration(step, Model().CellKey(from.measure, from.staffSlot)));
        else if (plan.method & kGlissandoAlterationsInForce)
            alteration = plan.alterations[((step % 7) + 7) % 7];
    } else if (plan.method & kGlissandoBlackKeys) {
        NthBlackKeyStep(source, away, step, alteration);
    } else {
        SpellKeyAway(source, away, step, alteration);
    }
    out.tcd = step;
    out.alteration = alteration;
}

// Writes the run after note a into its frame and the model; false when the
// frame could not take it.
bool WriteRun(const GlissandoPlan& plan, int32_t a, int32_t b)
{
    InterpretationModel& model = Model();
    // A copy, because inserting notes may move the array, and the flags of the start chord change
    // further down.
    const ModelNote start = N(a);
    const int32_t m = std::abs(plan.steps);
    const int32_t head = a - start.chordIndex;
    const int32_t e = start.chordSize > 0 ? start.chordSize : 1;
    stvabi::TGF* frame = LoadTGF(0, start.staffSlot, start.measure, start.layer, 0);
    if (!frame)
        return false;
    // A start note that is already realised keeps the generated entries after it; they aren't
    // left-overs.
    if (!(start.noteFlags & kNoteRealised))
        DeleteLeftOverRun(frame, start);
    const stvabi::EXENTRY* source = EntryAt(frame, start.frameIndex);
    if (!source || !InsertEXENTRY(frame, int16_t(start.frameIndex + 1), int16_t(m))) {
        FreeTGF(frame);
        return false;
    }
    // Fetched again, since the insertion may have moved the entries.
    source = EntryAt(frame, start.frameIndex);
    const stvabi::EXENTRY original = *source;
    if (!InsertBlankNotes(model, head + e - 1, m * e)) {
        DeleteEXENTRY(frame, int16_t(start.frameIndex + 1), int16_t(m));
        FreeTGF(frame);
        return false;
    }
    const int32_t span = model.MeasureSpan(start.measure, start.position, N(b).measure, N(b).position);
    for (int32_t v = 1; v <= m; ++v) {
        const RunStep step = GlissandoStep(plan, a, v, span);
        stvabi::EXENTRY* entry = EntryAt(frame, start.frameIndex + v);
        if (entry) {
            *entry = stvabi::EXENTRY{};
            entry->dura = int16_t(step.duration);
            entry->ef = kWrittenEntryFlags;
            entry->xef = kWrittenEntryWord;
            entry->elldur = step.position;
            entry->actdur = step.duration;
            entry->clef = original.clef;
            entry->numNotes = original.numNotes;
        }
        for (int32_t z = 0; z < e; ++z) {
            // Chords lie one after another behind the start chord: with the head at 10 and two
            // notes per chord, step 1 fills 12 and 13 and step 2 fills 14 and 15.
            const int32_t index = head + e * v + z;
            ModelNote& note = N(index);
            // The copy brings along staff, measure, layer and everything else not set below. The
            // flags are replaced outright, so the glided mark of the start note isn't inherited.
            note = N(head + z);
            note.index = index;
            note.noteId = int16_t(z + 1);
            note.frameIndex = int16_t(start.frameIndex + v);
            note.key = int16_t(N(head + z).key + Sign(plan.steps) * (v - 1));
            note.entryFlags = kWrittenEntryFlags;
            note.entryFlags2 = kWrittenEntryWord;
            // The last run note goes without the step flag, which tells it apart from the notes
            // that lead on to another step.
            note.noteFlags = kRunNoteFlags | (v < m ? kNoteGlissandoStep : 0);
            note.notatedDuration = step.duration;
            note.duration = step.duration;
            note.position = step.position;
            // The model takes every chord note, the frame entry only as many as it has slots for.
            if (entry && z < stvabi::kNoteSlots) {
                stvabi::EXNOTE& out = entry->notes[z];
                FillRunNote(plan, head + z, v, out);
                out.noteID = int16_t(z + 1);
                out.flag = kWrittenNoteFlag;
            }
        }
    }
    // The notes after the run moved on in the array and in the frame.
    const int32_t added = m * e;
    // The frame grew by m entries but the model by m * e notes, so frame indices and note indices
    // shift by different amounts.
    ShiftFrameIndices(head, m, e + added);
    StaffMeasureCell& cell = model.Cell(model.CellIndex(start.staffSlot, start.measure));
    LayerSpan& layer = cell.layers[start.layer];
    // Has to be read before the spans shift. When the start chord closes its layer, the layer's
    // last note lies just before the shifted range and must be extended by hand: a last note of 10
    // with 4 added becomes 14.
    const bool runEndsLayer = layer.last == head + e - 1;
    ShiftLayerSpans(head + e, added);
    if (runEndsLayer)
        layer.last += added;
    // Later marks refer to notes by index; the pass reads them after this shift and so finds the
    // right notes.
    ShiftMarkPositions(head + e, added);
    // The end note moved along if it stood behind the start chord; otherwise it kept its place.
    const int32_t endNote = b > head + e - 1 ? b + added : b;
    // The run's first step takes over the start pitch, so the start chord must no longer count as
    // written.
    for (int32_t z = 0; z < e; ++z)
        N(head + z).noteFlags &= ~kNoteWritten;

    MarkReplacedInEntry(EntryAt(frame, start.frameIndex), start.chordIndex);
    if (IsGraceEntry(N(endNote))) {
        const ModelNote& end = N(endNote);
        // An end note in the same staff, measure and layer is in the frame held open here, so it
        // is marked there and saved together with the run. Elsewhere it needs its own frame.
        if (end.staffSlot == start.staffSlot && end.measure == start.measure && end.layer == start.layer) {
            MarkReplacedInEntry(EntryAt(frame, end.frameIndex), end.chordIndex);
        } else {
            MarkNoteInFrame(endNote, kFrameNoteReplaced);
        }
    }
    // From here the model already holds the run. If saving fails, the added notes stay and only
    // the written flags are swapped back, so all the index shifts above remain valid.
    const bool saved = SaveTGF(frame) != 0;
    FreeTGF(frame);
    if (!saved) {
        // The document has no run: the start note sounds, and no
        // performance data may go to entries the run does not have.
        for (int32_t z = 0; z < e; ++z)
            N(head + z).noteFlags |= kNoteWritten;
        for (int32_t i = head + e; i < head + e + added; ++i)
            N(i).noteFlags &= ~kNoteWritten;
        return false;
    }
    // The frame is loaded again after saving so that the model notes take the entry numbers of the
    // stored run; until then they carry the one copied from the start note.
    if (stvabi::TGF* reloaded = LoadTGF(0, start.staffSlot, start.measure, start.layer, 0)) {
        for (int32_t v = 1; v <= m; ++v) {
            const stvabi::EXENTRY* entry = EntryAt(reloaded, start.frameIndex + v);
            for (int32_t z = 0; entry && z < e; ++z)
                N(head + e * v + z).entryNumber = entry->entnum;
        }
        FreeTGF(reloaded);
    }
    return true;
}

}  // namespace

// The cases are tried in order: a forced or instrument-bound diatonic run, keyboards and mallets,
// a chromatic run, and last the bend. A plan without the run bit means there is nothing to write.
// Planning isn't free of effects: the bend case adds events and marks notes, so it should be
// called once per glissando.
GlissandoPlan PlanGlissando(int32_t a, int32_t b)
{
    InterpretationModel& model = Model();
    GlissandoPlan plan;
    if (!Valid(a) || !Valid(b))
        return plan;
    const ModelNote& na = N(a);
    const ModelNote& nb = N(b);
    const PrefSettings& prefs = RunSet().settings;
    const StaffPlaybackAttributes& staff = model.SlotInstrument(na.staffSlot);
    const bool soloStrings = staff.UsesSoloStringLibrary();
    const bool delay = (prefs.optionBits & kOptionDelayRuns) != 0;
    // Each barline crossed counts with the length of the start measure. From 3072 in one measure
    // of 4096 to 0 in the next, the distance is 4096 + 0 - 3072 = 1024.
    const int32_t dist = (nb.measure - na.measure) * model.MeasureLength(na.measure) + nb.position - na.position;
    const int32_t diff = nb.key - na.key;
    const int32_t maxInterval = soloStrings ? kSoloStringRange : prefs.pitchBendRange;

    // Solo strings take this path beyond 7 half tones; from 3 to 7 they go on to the chromatic
    // run, and up to 2 they can bend.
    if (staff.IsHarp() || prefs.glissandoType == kTypeAlwaysDiatonic ||
        (soloStrings && std::abs(diff) > kLongestSoloStringBend)) {
        plan.method = kGlissandoDiatonic;
        // The run keeps the accidentals written before it in the measure.
        int32_t head = EntryHead(a);
        if (StepAlterationsAt(head, plan.alterations))
            plan.method |= kGlissandoAlterationsInForce;
        plan.steps = DiatonicSteps(diff);
        // Leaves before the division in TimeSteps; without the run bit, the caller writes nothing.
        if (plan.steps == 0)
            return plan;
        // The grace step is added first so that it shares the time: over 1024, 4 steps get 256
        // each and 5 get 204.
        AddEndGrace(plan, b);
        TimeSteps(plan, a, dist, delay);
        return plan;
    }
    if (staff.IsKeyboardLike() || staff.IsMallets()) {
        if (!staff.IsMallets() && std::abs(diff) <= kLongestChromaticKeyboardRun) {
            plan.method = kGlissandoChromatic;
            plan.steps = diff;
            if (plan.steps == 0)
                return plan;
            const int32_t e = std::abs(dist / plan.steps);
            const int32_t c = StepFloor(a);
            plan.stepLength = e;
            plan.method |= kGlissandoRun;
            // Unlike TimeSteps, this delays the run whenever the shortest step fits, whatever the
            // preference says.
            if (c < e) {
                plan.stepLength = c;
                plan.method |= kGlissandoDelayed;
            }
            AddEndGrace(plan, b);
            return plan;
        }
        // The colour of the start key alone decides; the end key only sets how many steps there
        // are.
        if (IsWhiteKey(na.key)) {
            plan.method = kGlissandoNaturals | kGlissandoDiatonic;
            plan.steps = DiatonicSteps(diff);
        } else {
            plan.method = kGlissandoBlackKeys;
            plan.steps = BlackKeysBetween(na.key, nb.key);
        }
        AddEndGrace(plan, b);
        // Checking after the grace step is fine, because that step leaves a count of 0 unchanged.
        if (plan.steps == 0)
            return plan;
        TimeSteps(plan, a, dist, delay);
        return plan;
    }
    // Beyond this point a glissando needs both notes on one staff. Only harps, keyboards, mallets
    // and the diatonic cases above can run across staves.
    if (nb.staffSlot != na.staffSlot)
        return plan;
    // A unison also enters here and leaves with 0 steps, so it gets neither a run nor a bend.
    if (diff == 0 || std::abs(diff) > maxInterval || prefs.glissandoType == kTypeAlwaysChromatic ||
        prefs.glissandoType == kTypeAlwaysDiatonic) {
        plan.method = kGlissandoChromatic;
        plan.steps = diff;
        if (plan.steps == 0)
            return plan;
        // This share leaves out the grace step and only decides on the delay; an undelayed run
        // works out its length again with that step included.
        const int32_t e = std::abs(dist / plan.steps);
        AddEndGrace(plan, b);
        const int32_t c = StepFloor(a);
        if (!(na.noteFlags & kNoteSlidePairEnd) && c < e && delay) {
            plan.stepLength = c;
            plan.method |= kGlissandoRun | kGlissandoDelayed;
        } else {
            plan.stepLength = std::abs(dist / plan.steps);
            plan.method |= kGlissandoRun;
        }
        return plan;
    }
    // A bend: solo-string libraries bend by their own fixed amounts.
    const bool graceEnd = IsGraceEntry(nb);
    const bool graceStart = IsGraceEntry(na);
    // The glide writes its bend directly, and the plan goes back without a method, which keeps the
    // caller from adding a run on top.
    const int32_t glide = PitchBendGlide(a, b, soloStrings ? kGlideFixedBends : 0, maxInterval);
    // At most one of the two notes is silenced. A grace end note comes first; otherwise the start
    // note goes if the glide asks for it or if it is a grace note itself.
    if (graceEnd)
        MarkNoteInFrame(b, kFrameEntrySilenced);
    else if (glide == kGlideSilenceFirst || graceStart)
        MarkNoteInFrame(a, kFrameEntrySilenced);
    // Playback that jumps back from here (a repeat) would play the next
    // time through still bent: where it lands, the bend starts at 0. At the
    // very start, so that a bend held from the target measure's first note
    // comes after it.
    const int16_t target = RepeatTargetMeasure(na.measure, false);
    if (target > 0) {
        ControllerEvent reset =
            RampRequest(na.staffSlot, kControllerPitchBend, kControllerBeforeMinimum, target, 0, 0, 0, 0, 0);
        InsertControllerEvent(model, &reset, 0);
    }
    return plan;
}

RunStep GlissandoStep(const GlissandoPlan& plan, int32_t a, int32_t v, int32_t span)
{
    const ModelNote& start = N(a);
    const int32_t m = std::abs(plan.steps);
    const int32_t f = plan.stepLength;
    RunStep step;
    if (plan.method & kGlissandoDelayed) {
        if (m <= kLongestDelayedRun) {
            // The first note is held for whatever the quick steps leave over. With a duration of
            // 1024, 4 steps and a step length of 136, it lasts 616; the others start at 616, 752
            // and 888 and finish exactly at the note's end.
            const int32_t first = start.duration - (m - 1) * f;
            // Too little time for the quick run at the end of the written
            // note (rests before the end note): the steps fill the time.
            if (first >= f) {
                if (v == 1)
                    return {start.position, first};
                return {start.position + start.duration - (m - v + 1) * f, f};
            }
        } else {
            // Step v starts at the share sqrt(v - 1) / sqrt(m) of the span, so the steps get
            // shorter. With 16 steps over 1600, the first lasts 400, the second 165 and the last
            // 50.
            const double root = std::sqrt(double(m));
            step.position = start.position + int32_t(span * std::sqrt(double(v - 1)) / root);
            step.duration = int32_t(span * (std::sqrt(double(v)) - std::sqrt(double(v - 1))) / root);
            return step;
        }
    }
    // Even steps from the start note. A delayed run lands here too when its first note would be
    // shorter than a step: 4 steps of 136 on a note of 400 reach 544, past the written end.
    step.position = start.position + (v - 1) * f;
    step.duration = f;
    return step;
}

bool InterpretGlissandiAndBends()
{
    InterpretationModel& model = Model();
    SetProgressStep(kProgressGlissandi);
    for (int32_t i = 1; i < model.marks.count; ++i) {
        // A copy, because writing a run shifts the positions stored in the marks.
        const MarkEvent mark = model.marks.items[size_t(i)];
        if (mark.kind != kMarkGlissando && mark.kind != kMarkGlissandoAlternative)
            continue;
        const int32_t a = mark.position;
        const int32_t b = mark.endPosition;
        if (!Valid(a) || !Valid(b))
            continue;
        const ModelNote& na = N(a);
        // The start note must be one that sounds or was realised, and it glides once: a second
        // mark on the same entry is passed over, as is a mark whose measure doesn't match its
        // note.
        if (!(na.noteFlags & (kNoteWritten | kNoteRealised)) || (na.noteFlags & kNoteGlided) ||
            na.measure != mark.measure)
            continue;
        MarkEntry(a, kNoteGlided);
        const GlissandoPlan plan = PlanGlissando(a, b);
        // A single step would only repeat the start note, so the note is left as it is.
        if (!(plan.method & kGlissandoRun) || std::abs(plan.steps) <= 1)
            continue;
        // The result isn't needed: when the run can't be stored, the start note still sounds, and
        // the pass goes on to the next mark.
        WriteRun(plan, a, b);
    }
    return true;
}

// The pass does not run until this has registered it under its place in the pass order.
void InstallGlissandoPass()
{
    SetPassHook(Pass::InterpretGlissandiAndBends, InterpretGlissandiAndBends);
}

}  // namespace kinetica
