/*
 * Turns accent flags on notes into short accent spans or velocity changes, and answers which
 * dynamic level and approach hold at a point of a staff. InterpretAccents walks the notes and
 * handles an accented entry once; the approach in force and the kind of staff decide between a
 * span, a velocity change or both. BaseDynamicLevel searches the span list backwards from the
 * point and falls back on a level built from the settings. Two answers come from functions
 * installed through SetDynamicsServices, with defaults when none are set.
 */
#include "kinetica/passes/dynamics.h"

#include "kinetica/model/curves.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

DynamicsServices g_dynamicsServices;

constexpr int16_t kStandardSoloRaise = 15;
constexpr int16_t kBaseVolumeActionZero = 20;
constexpr int16_t kSampleonPercussionCut = 5;
constexpr uint32_t kAccentFamilies = kNoteSforzando | kNoteFortepiano | kNoteFortepianissimo;
constexpr int16_t kSforzandoLevel = 109;
constexpr int16_t kFortepianoLevel = 80;
constexpr int16_t kFortepianoSwungLevel = 92;
constexpr int16_t kSwungAbove = 256;
constexpr int16_t kOptimiseSampleonAttacks = 0x4;

// The first span of the list that lies after the point of the staff (the
// list is sorted by slot, measure and position).
int32_t FirstSpanAfter(const InterpretationModel& model, int16_t slot, int16_t measure, int32_t position)
{
    // Staff slots are compared before time, as the list is sorted. The index before the result is
    // then the last span at or before the point, if it is on the same staff.
    return FirstAfter(0, model.spans.count, [&](int32_t i) {
        const SpanEvent& s = model.spans.items[size_t(i)];
        return s.staffSlot != slot ? s.staffSlot > slot : !PointAtOrBefore(s.measure, s.position, measure, position);
    });
}

// Adds to the velocity of every note of the entry of note i.
void RaiseEntryVelocity(int32_t i, int32_t amount)
{
    InterpretationModel& model = Model();
    const int32_t end = NextEntry(i);
    for (int32_t n = EntryHead(i); n < end && n < model.notes.count; ++n)
        model.notes.items[size_t(n)].velocity = int16_t(model.notes.items[size_t(n)].velocity + amount);
}

// The short span that carries the accent of a note of a sustaining staff.
void AddAccentSpan(int32_t i, bool sforzando)
{
    InterpretationModel& model = Model();
    const ModelNote note = model.notes.items[size_t(i)];
    int32_t tempo = TempoOfNote(i);
    if (tempo <= 0)
        tempo = kDefaultEighthsPerMinute;
    // The whole tied duration counts, not just the first note's. At tempo 120 a duration of 512
    // lasts half a second and gives a span of 409 units; one of 1024 gets 716, which is 0.7
    // seconds.
    const int32_t sounding = TiedDuration(i);
    // Under 0.7 seconds the accent takes most of the note, else 0.7 seconds.
    const int32_t length = int64_t(sounding) * 600 / (int64_t(tempo) * 512) < 7 ? sounding * 8 / 10
                                                                                : tempo * 3584 / 600;
    SpanEvent span;
    span.staffSlot = note.staffSlot;
    span.measure = span.endMeasure = note.measure;
    // The span starts where the note really sounds, with the beat timing and the note's own start
    // offset added.
    span.position = note.position + BeatTimingOffset(note.measure, note.position, RunCurveSettings()) +
                    note.startOffset;
    span.endPosition = note.position + length;
    span.flags = kSpanAccent;
    span.target = sforzando ? kSforzandoLevel : RunSwing() > kSwungAbove ? kFortepianoSwungLevel : kFortepianoLevel;
    // The end was computed in the note's measure and may lie past its end.
    CarryEndIntoMeasure(span);
    InsertSpan(model, span);
}

void InterpretAccent(int32_t i)
{
    InterpretationModel& model = Model();
    const ModelNote note = model.notes.items[size_t(i)];
    const bool sforzando = (note.noteFlags & kNoteSforzando) != 0;
    const bool fortepiano = !sforzando && (note.noteFlags & kNoteFortepiano) != 0;
    const StaffPlaybackAttributes& staff = model.SlotInstrument(note.staffSlot);
    const int16_t approach = DynamicApproachAt(note.staffSlot, note.measure, note.position);
    const PrefSettings& settings = RunSet().settings;

    // A sustaining staff takes its accent from the controller, unless its approach is velocity
    // only; a note flagged for it gets one on any staff.
    if ((staff.IsSustaining() && approach != kApproachVelocityOnly) || (note.noteFlags & kNoteControllerAccent)) {
        AddAccentSpan(i, sforzando);
        if (approach == kApproachModulation || approach == kApproachExpressionOnly) {
            RaiseEntryVelocity(i, sforzando ? 14 : 8);
            return;
        }
        const int32_t base = (settings.optionBits & kOptimiseSampleonAttacks) && staff.IsSustaining()
                                 ? int32_t(settings.attackBaseValue)
                                 : BaseDynamicLevel(note.staffSlot, note.measure, note.position, nullptr);
        // The entry is raised by the distance from the base to the accent level: a sforzando over
        // a base of 80 adds 109 - 80 = 29.
        RaiseEntryVelocity(i, (sforzando ? kSforzandoLevel : kFortepianoLevel) - base);
        return;
    }
    if (sforzando) {
        const int32_t level = BaseDynamicLevel(note.staffSlot, note.measure, note.position, nullptr);
        MarkEntry(i, kNoteSforzando);
        const int32_t spread = CurrentStyle().Mood() * 40 / 100;
        // The softer the surroundings, the larger the accent: level 80 adds 23 and level 40 adds
        // 43, before a random part whose range is 40 percent of the mood.
        RaiseEntryVelocity(i, 63 - level / 2 + int32_t(RandomOffset(float(-spread))));
    } else {
        // InterpretAccents lets in only the three accent families, so what is neither sforzando
        // nor fortepiano here is the fortepianissimo.
        RaiseEntryVelocity(i, fortepiano ? 52 : 65);
    }
}

}  // namespace

bool IsDynamicMark(const SpanEvent& span)
{
    return (span.flags & kSpanLevelKinds) != 0;
}

void SetDynamicsServices(const DynamicsServices& services)
{
    g_dynamicsServices = services;
}

int16_t DynamicApproachAt(int16_t slot, int16_t measure, int32_t position)
{
    if (g_dynamicsServices.dynamicApproachAt)
        return g_dynamicsServices.dynamicApproachAt(slot, measure, position);
    return kApproachVolume;
}

int16_t BaseDynamicLevel(int16_t slot, int16_t measure, int32_t position, int32_t* markIndex)
{
    const InterpretationModel& model = Model();
    // The setting is a percentage of 127: 80 gives 101.
    int32_t base = RunSet().settings.baseInstrumentVolume * 127 / 100;
    int32_t raise = kStandardSoloRaise;
    if (g_dynamicsServices.baseVolumeActionValue) {
        const int16_t value = g_dynamicsServices.baseVolumeActionValue(slot);
        // The installed value counts from 20, so 30 raises a solo staff by 10 and 10 lowers it by
        // 10. A negative value keeps the standard raise.
        if (value >= 0)
            raise = value - kBaseVolumeActionZero;
    }
    const StaffPlaybackAttributes& staff = model.SlotInstrument(slot);
    if (staff.attributeFlags & kStaffSolo)
        base += raise;
    else if (staff.attributeFlags & kStaffSectionLeader)
        base += raise / 2;
    else if (staff.IsUnpitchedPercussion() && model.SlotUsesSampleonLibrary(slot))
        base -= kSampleonPercussionCut;

    if (markIndex)
        *markIndex = -1;
    // Walks back from the last span at or before the point to the nearest dynamic mark of this
    // staff. A relative mark is added to the base, any other replaces it.
    for (int32_t i = FirstSpanAfter(model, slot, measure, position) - 1; i >= 0; --i) {
        const SpanEvent& span = model.spans.items[size_t(i)];
        if (span.staffSlot != slot)
            break;
        if (span.flags & kSpanDynamicMark) {
            if (markIndex)
                *markIndex = i;
            return int16_t(span.flags & kSpanRelativeLevel ? span.target + base : span.target);
        }
    }
    return int16_t(base);
}

void InterpretAccents()
{
    InterpretationModel& model = Model();
    // Flags are checked note by note, so an accent on any chord note is found. Notes taken over by
    // an ornament are passed by.
    for (int32_t i = 1; i < model.notes.count;) {
        const uint32_t flags = model.notes.items[size_t(i)].noteFlags;
        if ((flags & kAccentFamilies) == 0 || (flags & kNoteOrnamentPart)) {
            ++i;
            continue;
        }
        const int32_t next = NextEntry(i);
        InterpretAccent(i);
        // Jumping to the next entry keeps a chord with several flagged notes from being raised
        // twice; the comparison makes sure the walk always moves on.
        i = next > i ? next : i + 1;
    }
}

}  // namespace kinetica
