/*
 * Works on the shared Model(), whose mark list carries the results from one step to the next.
 * ApplyTechniques walks the notes of each voice and checks its runs against the marks already in
 * force, among them those that ResolveTechniqueRequests has added by then.
 * MarkDynamicApproachChanges and EmitTechniqueEvents read whatever marks stand when they are
 * called, so a mark inserted later gets no event. A technique travels as a row index for
 * TechniqueAt, with -1 for none, while note and mark index 0 means no entry.
 * MakeTechniqueControllerEvent and ReadTechniqueEvent pack an event into raw bytes and back.
 */
#include "kinetica/passes/technique_application.h"

#include <cstring>
#include <vector>

#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/passes/dynamics.h"
#include "kinetica/passes/technique_matching.h"
#include "kinetica/passes/technique_requests.h"
#include "kinetica/settings/device_detection.h"

namespace kinetica {

namespace {

constexpr int16_t kCodeOrdinario = 60;
constexpr int16_t kCodeArco = 61;
constexpr int32_t kRequestLead = 12;
// Early enough to come before a mute mark at a first note without graces, which lands at 0 - 48 =
// -48, and before that mark's paired one at -48 - 8 = -56.
constexpr int32_t kApproachMarkPosition = -64;
constexpr int32_t kMuteLead = 48;
constexpr int32_t kPairedMarkLead = 8;
// The action value that stands for a base volume of 0: EmitTechniqueEvents stores an action value
// of 120 as 100, and one of 15 as -5.
constexpr int32_t kBaseVolumeZero = 20;
constexpr uint32_t kPhraseBreak = 0x80000000u;
constexpr int16_t kAutomaticApproach = 1;
constexpr int32_t kEighth = 512;
constexpr uint32_t kGroupFlags = kNoteRangeStart | kNoteRangeInside | kNoteRangeEnd;

// Where the fields of a technique event sit in a controller event's data.
constexpr size_t kEndMeasureAt = 0;
constexpr size_t kTechniqueAt = 2;
constexpr size_t kEndPositionAt = 4;
constexpr size_t kMarkIndexAt = 8;
// Offsets count bytes: two-byte fields at 0, 2 and 16, four-byte fields at 4 and 8, with bytes 12
// to 15 left unwritten. Writer and reader share the constants, so a field may move as long as its
// bytes overlap no other field.
constexpr size_t kForcedAt = 16;

// Copies bytes because `data` is a plain byte array, where a cast pointer could break alignment
// and aliasing rules. T decides how many bytes are written, so the type named here and the one
// given to Get for the same offset must agree.
template <typename T>
void Put(uint8_t* data, size_t at, T value)
{
    std::memcpy(data + at, &value, sizeof value);
}

template <typename T>
T Get(const uint8_t* data, size_t at)
{
    T value;
    std::memcpy(&value, data + at, sizeof value);
    return value;
}

ModelNote& NoteAt(int32_t i)
{
    return Model().notes.items[size_t(i)];
}

bool PlaysTechniques(const StaffPlaybackAttributes& staff)
{
    return staff.IsSustaining() || staff.IsHarp() || staff.IsAnyPercussion() || staff.IsOrganFamily();
}

// A controller action whose second value is 0 has nothing to send at the end. The answer decides
// whether MarkSegment gives its mark an end point.
bool HasEndingController(const InstrumentTechnique& row)
{
    return (row.action1Kind == kActionController && row.action1Value2 != 0) ||
           (row.action2Kind == kActionController && row.action2Value2 != 0);
}

// The controller number a row's first two actions send; -1 without.
int16_t ControllerOf(const InstrumentTechnique& row)
{
    if (row.action1Kind == kActionController)
        return row.action1Value1;
    if (row.action2Kind == kActionController)
        return row.action2Value1;
    return -1;
}

bool SharesController(const InstrumentTechnique& a, const InstrumentTechnique& b)
{
    // The test for a number of 0 or more keeps two rows without any controller from counting as
    // equal at -1. A row with two controller actions is compared by its first one.
    const int16_t controller = ControllerOf(a);
    return controller >= 0 && controller == ControllerOf(b);
}

// The approach the staff starts with: its dynamic-controller technique's,
// else its standard technique's, else by family and library.
int16_t StartingApproach(const StaffTechniqueTable& table, int16_t slot, int16_t* value)
{
    *value = 0;
    const int16_t technique = FindBestTechnique(kCodeDynamicController, slot, 0);
    for (const int16_t t : {technique, table.slots[kSlotStandard]}) {
        if (const InstrumentTechnique* row = TechniqueAt(t)) {
            const int16_t approach = DynamicApproach(*row, value);
            if (approach != 0)
                return approach;
        }
        // The standard technique is asked only when the staff has no dynamic-controller technique.
        // If it has one that names no approach, the choice falls through to the family and library
        // rules below.
        if (technique >= 0)
            break;
    }
    const StaffPlaybackAttributes& staff = table.staff;
    if (staff.IsAnyPercussion())
        return kApproachVelocityOnly;
    // The user's setting is read after the percussion test and before the organ test, so it can
    // change the approach of an organ staff but not that of a percussion staff.
    const int16_t chosen = RunSet().settings.sustainDynamicApproach;
    if (chosen != kAutomaticApproach)
        return chosen;
    if (staff.IsDrums() || staff.IsOrganFamily())
        return kApproachVelocityOnly;
    if (HasSoloStringsPatch(staff))
        return kApproachExpressionOnly;
    if (Model().SlotUsesSampleonLibrary(slot))
        return kApproachModulation;
    return kApproachVolume;
}

// The states are technique codes. Any other state gives -1, for which TechniqueAt has no row, and
// MarkSegment then adds no second mark.
int16_t MuteSlotTechnique(const StaffTechniqueTable& table, int16_t state)
{
    switch (state) {
    case kCodeStandard: return table.slots[kSlotStandard];
    case kCodeMute: return table.slots[kSlotMute];
    case kCodeCupMute: return table.slots[kSlotCupMute];
    case kCodeHarmonMute: return table.slots[kSlotHarmonMute];
    case kCodeBucketMute: return table.slots[kSlotBucketMute];
    default: return -1;
    }
}

// A run of notes still being collected by ApplyToVoice. `start` and `lastHead` are note indices,
// and a start of 0 means that no run is open yet.
struct Segment {
    int16_t slot = 0;
    int32_t start = 0;
    int32_t lastHead = 0;
    bool forced = false;
};

// The mark (or marks) of a closed run of notes played with the saved
// table's technique.
void MarkSegment(const Segment& s, const StaffTechniqueTable& saved)
{
    InterpretationModel& model = Model();
    const int16_t technique = saved.current;
    InstrumentTechnique* row = TechniqueAt(technique);
    if (!row)
        return;
    const int16_t code = TechniqueCodeAt(technique);
    const ModelNote start = NoteAt(s.start);
    const ModelNote last = NoteAt(s.lastHead);
    // A run is left unmarked when the technique already in force at its first note overrides its
    // own. A forced run skips this test and is marked in any case.
    if (!s.forced) {
        const int32_t inForce = ActiveTechniqueMark(s.start);
        if (InstrumentTechnique* held = inForce > 0 ? TechniqueAt(model.marks.items[size_t(inForce)].id) : nullptr) {
            if (Overrides(*held, *row))
                return;
        }
    }
    // Detache on a single note gets no mark; it takes at least two heads.
    if (code == kCodeDetache && s.start == s.lastHead)
        return;

    MarkEvent mark;
    mark.kind = kMarkTechniqueChange;
    mark.id = technique;
    mark.techniqueCode = code;
    mark.flags = kMarkFlagTechnique | kMarkFlagActive;
    mark.staffSlot = s.slot;
    mark.measure = start.measure;
    // The mark moves ahead of the grace notes so that they already sound with the technique, while
    // referencePosition keeps the place of the note itself for later lookups.
    mark.position = start.position - GracesBefore(s.start) * model.graceLead;
    mark.referencePosition = start.position;
    if (HasEndingController(*row)) {
        mark.flags |= kMarkFlagEndPoint;
        mark.endMeasure = last.measure;
        // With a last note at 1024 that lasts 1024, the end is 2048. Falls and doits run on to
        // 2080, most other techniques stop at 2016, and legato stops at 1984 if it starts on a
        // grace note or its controller goes with the dynamics, otherwise at 2048.
        mark.endPosition = last.position + last.duration;
        if (code == kCodeLegato) {
            if (IsGrace(s.start)) {
                mark.position -= 32;
                mark.endPosition -= 64;
            } else if (IsControllerWithDynamics(*row)) {
                mark.position += 64;
                mark.endPosition -= 64;
            }
        } else if (code == kCodeFalls || code == kCodeDoits) {
            mark.endPosition += 32;
        } else {
            mark.endPosition -= 32;
        }
    }
    // Mutes through pizzicato, and Bartok, are sent 48 earlier, so a run starting at position 0
    // gets a mark at -48. Negative positions are therefore normal in the mark list.
    if ((code >= kCodeMute && code <= kCodePizzicato) || code == kCodeBartok)
        mark.position -= kMuteLead;
    if (s.forced)
        mark.flags |= kMarkFlagForced;
    InsertMark(model, mark);

    if (!IsControllerWithDynamics(*row))
        return;
    // A controller that goes with the dynamics does not set the mute state, so the technique of
    // the state at the first note is restated in a second mark.
    const int16_t paired = MuteSlotTechnique(saved, MuteStateAt(s.start, false));
    // A restated technique that sets the same controller would take back
    // what the run's own technique has just set.
    const InstrumentTechnique* restated = TechniqueAt(paired);
    if (!restated || SharesController(*restated, *row))
        return;
    MarkEvent second;
    second.kind = kMarkTechniqueChange;
    second.id = paired;
    second.techniqueCode = TechniqueCodeAt(paired);
    second.flags = kMarkFlagTechnique | kMarkFlagActive;
    second.staffSlot = s.slot;
    second.measure = start.measure;
    // For a legato run starting at 512 the first mark stands at 576 and this one at 504. If the
    // first mark has a negative position, say -48, this one goes to -56.
    second.position = (mark.position < 0 ? mark.position : start.position) - kPairedMarkLead;
    InsertMark(model, second);
}

// The first and last note of a voice of the staff over the region.
void VoiceBounds(int16_t slot, int16_t layer, int32_t* first, int32_t* last)
{
    const InterpretationModel& model = Model();
    *first = 0;
    *last = 0;
    // Measures without notes of the voice are passed over, and both results stay 0 if there are
    // none at all. The bounds are plain note indices that can enclose notes of other voices, so
    // callers must still test slot and layer on each note.
    for (int16_t m = model.FirstMeasure(); m >= 1 && m <= model.LastMeasure(); ++m) {
        const int32_t f = LayerFirstNote(slot, m, layer);
        const int32_t l = LayerLastNote(slot, m, layer);
        if (f <= 0 || l < f)
            continue;
        if (*first == 0)
            *first = f;
        *last = l;
    }
}

// Walks the chord heads of one voice, lets SetTechniqueRequest update `table` for each, and closes
// a run whenever the technique changes. `table` holds the state at the current note and `saved`
// the state at the last written head, which is the one MarkSegment uses for the run just ended.
void ApplyToVoice(int16_t slot, int16_t layer, StaffTechniqueTable& table)
{
    InterpretationModel& model = Model();
    int32_t first = 0;
    int32_t last = 0;
    VoiceBounds(slot, layer, &first, &last);
    if (first == 0)
        return;
    Segment segment;
    segment.slot = slot;
    int32_t previousHead = 0;
    bool newMeasure = false;
    int16_t measure = 0;
    int32_t tempo = kDefaultEighthsPerMinute;
    StaffTechniqueTable saved = table;
    saved.current = -1;
    saved.requestBits = 0;
    // The extra step at last + 1 stands for no note: it closes the run that is still open, which
    // would otherwise get no mark.
    for (int32_t i = first; i <= last + 1; ++i) {
        const bool real = i <= last && i < model.notes.count;
        if (!real && i <= last)
            break;
        bool close = !real;
        if (real) {
            ModelNote& note = NoteAt(i);
            if (note.staffSlot != slot || note.layer != layer)
                continue;
            if (note.measure != measure) {
                measure = note.measure;
                tempo = TempoCountAt(measure, 0, false);
                if (tempo <= 0)
                    tempo = kDefaultEighthsPerMinute;
                newMeasure = model.Cell(model.CellIndex(model.FirstSlot(), measure)).staffSlot == 0;
            }
            // requestBits still holds what the previous head left, so an entry that does not sound
            // is looked at only while legato is requested.
            if (!(note.entryFlags & kEntrySounding) && !(table.requestBits & kRequestLegato))
                continue;
            if (note.chordIndex != 0)
                continue;
            // On unpitched percussion the fitting roll depends on the key, so the slot filled for
            // the whole staff is looked up again for each note.
            if (table.staff.IsUnpitchedPercussion())
                table.slots[kSlotTremolo] = FindBestTechnique(kCodeRoll, slot, note.key);
            SetTechniqueRequest(i, table, tempo);
            // The offset is added to what the note already has, so a second run over the same
            // notes would shift them twice.
            if ((table.requestBits & kRequestTremolo) && table.staff.IsAnyPercussion())
                note.keyOffset = int16_t(note.keyOffset + KeyOffsetOfTechnique(table.slots[kSlotTremolo], note.key));
            else if (table.requestBits & kRequestHarmonic)
                note.keyOffset = int16_t(note.keyOffset + KeyOffsetOfTechnique(table.slots[kSlotHarmonics], note.key));
            // A new legato start closes the run even if the technique stays the same, so that two
            // slurs in a row get a mark each. The test needs the bit absent from `saved`, or each
            // note that carries it would open a run of its own.
            close = ((table.requestBits & kRequestLegatoStart) && !(saved.requestBits & kRequestLegatoStart)) ||
                    table.current != saved.current || newMeasure;
        }
        if (close) {
            // No run is open before the first close, so there is nothing to mark then. The forced
            // flag belongs to the run just marked and has to be cleared before the next one
            // begins.
            if (segment.start != 0) {
                segment.lastHead = previousHead;
                MarkSegment(segment, saved);
                segment.forced = false;
            }
            segment.start = i;
        }
        if (!real)
            break;
        // Only a written note updates `saved` and clears newMeasure; until one comes, the pending
        // measure start stays in effect and keeps closing runs.
        if (NoteAt(i).noteFlags & kNoteWritten) {
            if (newMeasure)
                segment.forced = true;
            saved = table;
            newMeasure = false;
        }
        previousHead = i;
    }
}

}  // namespace

ControllerEvent MakeTechniqueControllerEvent(const TechniqueEvent& e)
{
    ControllerEvent event;
    event.kind = kControllerTechnique;
    event.staffSlot = e.slot;
    event.measure = e.measure;
    event.position = e.position;
    Put<int16_t>(event.data, kEndMeasureAt, e.endMeasure);
    Put<int16_t>(event.data, kTechniqueAt, e.technique);
    Put<int32_t>(event.data, kEndPositionAt, e.endPosition);
    Put<int32_t>(event.data, kMarkIndexAt, e.markIndex);
    Put<int16_t>(event.data, kForcedAt, int16_t(e.forced ? 1 : 0));
    return event;
}

TechniqueEvent ReadTechniqueEvent(const ControllerEvent& event)
{
    TechniqueEvent e;
    e.slot = event.staffSlot;
    e.measure = event.measure;
    e.position = event.position;
    e.endMeasure = Get<int16_t>(event.data, kEndMeasureAt);
    e.technique = Get<int16_t>(event.data, kTechniqueAt);
    e.endPosition = Get<int32_t>(event.data, kEndPositionAt);
    e.markIndex = Get<int32_t>(event.data, kMarkIndexAt);
    e.forced = Get<int16_t>(event.data, kForcedAt) != 0;
    return e;
}

// Adding a pitch is looked for in both actions before an absolute pitch in either. An added value
// of 24 gives 24 - 12 = 12, an octave up; an absolute value of 60 for a note of key 64 gives -4.
int16_t KeyOffsetOfTechnique(int32_t technique, int16_t key)
{
    const InstrumentTechnique* row = TechniqueAt(technique);
    if (!row)
        return 0;
    if (row->action1Kind == kActionAddPitch)
        return int16_t(row->action1Value1 - 12);
    if (row->action2Kind == kActionAddPitch)
        return int16_t(row->action2Value1 - 12);
    if (row->action1Kind == kActionAbsolutePitch)
        return int16_t(row->action1Value1 - key);
    if (row->action2Kind == kActionAbsolutePitch)
        return int16_t(row->action2Value1 - key);
    return 0;
}

// Collects the new marks first and inserts them after the loop, because inserting while walking
// would shift the list under the index and the reference.
void ResolveTechniqueRequests()
{
    InterpretationModel& model = Model();
    std::vector<MarkEvent> resolved;
    for (int32_t i = 1; i < model.marks.count; ++i) {
        MarkEvent& mark = model.marks.items[size_t(i)];
        if (!(mark.flags & kMarkFlagRequest))
            continue;
        const int16_t code = mark.techniqueCode;
        // These codes keep their request flag and get no mark here.
        if (code >= 100 && code < kCodeCustomText)
            continue;
        mark.flags = uint16_t(mark.flags & ~kMarkFlagRequest);
        const int16_t technique = FindBestTechnique(code, mark.staffSlot, 0);
        // Ordinario and arco produce a mark even without a fitting row. It has id -1 and the
        // request's own code, and EmitTechniqueEvents makes no event of it.
        if (technique < 0 && code != kCodeOrdinario && code != kCodeArco)
            continue;
        MarkEvent copy = mark;
        copy.kind = kMarkTechniqueChange;
        copy.flags = kMarkFlagTechnique | kMarkFlagActive;
        copy.position -= kRequestLead;
        copy.referencePosition = -1;
        copy.id = technique;
        const int16_t own = TechniqueCodeAt(technique);
        copy.techniqueCode = technique >= 0 && own != 0 ? own : code;
        resolved.push_back(copy);
    }
    const OrderedMarkInserts ordered(model);
    for (const MarkEvent& mark : resolved)
        InsertMark(model, mark);
}

void ApplyTechniques()
{
    InterpretationModel& model = Model();
    // The staves' runs add marks and change no note's place.
    const OrderedMarkInserts ordered(model);
    for (int16_t slot = model.FirstSlot(); slot >= 1 && slot <= model.LastSlot(); ++slot) {
        if (!PlaysTechniques(model.SlotInstrument(slot)))
            continue;
        StaffTechniqueTable table = BuildStaffTechniqueTable(slot);
        // The approach mark has id -1 and lacks the active flag, so EmitTechniqueEvents passes
        // over it, while DynamicApproachAt, which asks for the technique flag alone, still finds
        // it. A harp that does not count as sustaining gets none.
        if (!(table.staff.IsHarp() && !table.staff.IsSustaining())) {
            MarkEvent mark;
            mark.kind = kMarkDynamicApproach;
            mark.id = -1;
            mark.flags = kMarkFlagTechnique;
            mark.techniqueCode = kCodeDynamicController;
            mark.staffSlot = slot;
            mark.measure = model.FirstMeasure();
            mark.position = kApproachMarkPosition;
            mark.value1 = StartingApproach(table, slot, &mark.value2);
            InsertMark(model, mark);
        }
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            // Each voice works on its own copy, since ApplyToVoice changes the requests, the
            // current technique and the tremolo slot, and these must not leak into the next voice.
            StaffTechniqueTable voice = table;
            ApplyToVoice(slot, layer, voice);
        }
    }
}

void ApplySwingTonguing(int16_t swing, bool countKontakt)
{
    InterpretationModel& model = Model();
    for (int16_t slot = model.FirstSlot(); slot >= 1 && slot <= model.LastSlot(); ++slot) {
        const StaffPlaybackAttributes& staff = model.SlotInstrument(slot);
        if (!staff.IsSustaining() || !IsSampleonDevice(staff, countKontakt))
            continue;
        const int16_t legato = BuildStaffTechniqueTable(slot).slots[kSlotLegato];
        if (legato < 0)
            continue;
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            int32_t first = 0;
            int32_t last = 0;
            VoiceBounds(slot, layer, &first, &last);
            for (int32_t i = first; i > 0 && i <= last && i < model.notes.count; ++i) {
                const ModelNote& note = NoteAt(i);
                // A note that already belongs to a marked group cannot start another. The flags
                // set below keep groups apart, also if the pass runs again.
                if (note.staffSlot != slot || note.layer != layer || note.chordIndex != 0 ||
                    (note.noteFlags & kGroupFlags))
                    continue;
                const int32_t end = RunEnd(i);
                if (end <= i)
                    continue;
                const ModelNote& final = NoteAt(end);
                MarkEvent mark;
                mark.kind = kMarkTechniqueChange;
                mark.id = legato;
                mark.techniqueCode = TechniqueCodeAt(legato);
                mark.flags = kMarkFlagTechnique | kMarkFlagActive | kMarkFlagEndPoint;
                mark.staffSlot = slot;
                mark.measure = note.measure;
                mark.position = note.position;
                // An off-beat eighth is played late by the swing, so the mark follows it: a swing
                // of 100 moves it by 100 / 6 = 16.
                if (note.notatedDuration == kEighth && OnOffBeatEighth(i))
                    mark.position += swing / 6;
                mark.referencePosition = note.position;
                mark.endMeasure = final.measure;
                // Legato is released 64 before the final note ends, so a final note at 1024
                // lasting 512 gives 1472.
                mark.endPosition = final.position + final.duration - 64;
                InsertMark(model, mark);
                NoteAt(i).noteFlags |= kNoteRangeStart;
                // The test j > i ends the walk if NextEntry finds nothing further on.
                for (int32_t j = NextEntry(i); j > i && j < end; j = NextEntry(j))
                    NoteAt(j).noteFlags |= kNoteRangeInside;
                NoteAt(end).noteFlags |= kNoteRangeEnd;
                i = end;
            }
        }
    }
}

// Relies on marks grouped by staff and in order of time, since the state is carried along the list
// and cleared when the staff changes. The approach found is written back into value1 and value2,
// where DynamicApproachAt reads it before asking the row.
void MarkDynamicApproachChanges()
{
    InterpretationModel& model = Model();
    int16_t slot = -1;
    int16_t last = 0;
    int16_t lastValue = 0;
    int16_t base = 0;
    int16_t baseValue = 0;
    for (int32_t i = 1; i < model.marks.count; ++i) {
        MarkEvent& mark = model.marks.items[size_t(i)];
        if (!(mark.flags & kMarkFlagTechnique))
            continue;
        const InstrumentTechnique* row = TechniqueAt(mark.id);
        if (mark.kind != kMarkDynamicApproach && !(mark.kind == kMarkTechniqueChange && row))
            continue;
        if (mark.staffSlot != slot) {
            slot = mark.staffSlot;
            last = lastValue = base = baseValue = 0;
        }
        int16_t approach;
        int16_t value;
        if (mark.kind == kMarkDynamicApproach || mark.value1 != 0) {
            approach = mark.value1;
            value = mark.value2;
        } else {
            approach = DynamicApproach(*row, &value);
            // A technique that names no approach returns the staff to its first one, not to the
            // one before. With volume first and modulation second, a third such technique goes
            // back to volume.
            if (approach == 0) {
                approach = base;
                value = baseValue;
            }
            mark.value1 = approach;
            mark.value2 = value;
        }
        if (approach == 0)
            continue;
        // The first approach of a staff is no change and breaks no phrase. The note is sought by
        // referencePosition, because position may have been moved ahead of it for graces or a
        // mute.
        if (last != 0 && (approach != last || value != lastValue)) {
            const int32_t note = NearestEntryAt(mark.measure, mark.staffSlot, mark.referencePosition, false);
            if (note > 0)
                NoteAt(note).articulationFlags |= kPhraseBreak;
        }
        if (base == 0) {
            base = approach;
            baseValue = value;
        }
        last = approach;
        lastValue = value;
    }
}

void EmitTechniqueEvents()
{
    InterpretationModel& model = Model();
    // The base-volume entries go in first: the events keep the indices of
    // their marks.
    std::vector<MarkEvent> volumes;
    for (int32_t i = 1; i < model.marks.count; ++i) {
        const MarkEvent& mark = model.marks.items[size_t(i)];
        if ((mark.flags & (kMarkFlagTechnique | kMarkFlagActive)) != (kMarkFlagTechnique | kMarkFlagActive))
            continue;
        const InstrumentTechnique* row = TechniqueAt(mark.id);
        if (!row)
            continue;
        int16_t volume = -1;
        if (row->action1Kind == kActionBaseVolume)
            volume = row->action1Value1;
        else if (row->action2Kind == kActionBaseVolume)
            volume = row->action2Value1;
        if (volume < 0)
            continue;
        MarkEvent entry;
        entry.kind = kMarkBaseVolume;
        entry.id = -1;
        entry.staffSlot = mark.staffSlot;
        entry.measure = mark.measure;
        entry.position = mark.position;
        // These marks have id -1 and so no row, which keeps them out of the event loop below
        // although they stand in the same list.
        entry.value1 = int16_t(volume - kBaseVolumeZero);
        volumes.push_back(entry);
    }
    for (const MarkEvent& entry : volumes)
        InsertMark(model, entry);

    for (int32_t i = 1; i < model.marks.count; ++i) {
        const MarkEvent& mark = model.marks.items[size_t(i)];
        if ((mark.flags & (kMarkFlagTechnique | kMarkFlagActive)) != (kMarkFlagTechnique | kMarkFlagActive) ||
            !TechniqueAt(mark.id))
            continue;
        TechniqueEvent e;
        e.slot = mark.staffSlot;
        e.measure = mark.measure;
        e.position = mark.position;
        e.technique = mark.id;
        // Without an end point endMeasure stays 0, which is how a reader of the event tells that
        // there is nothing to switch back.
        if (mark.flags & kMarkFlagEndPoint) {
            e.endMeasure = mark.endMeasure;
            e.endPosition = mark.endPosition;
        }
        e.markIndex = i;
        e.forced = (mark.flags & kMarkFlagForced) != 0;
        const ControllerEvent event = MakeTechniqueControllerEvent(e);
        InsertControllerEvent(model, &event, 0);
    }
}

}  // namespace kinetica
