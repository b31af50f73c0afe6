/*
 * Adjusts a note's offsets and velocity by its place in the beat and the measure.
 * NoteOffsetsByMetre does one kind of work per call, timing or velocity, and takes the velocity
 * accent from MetricAccent unless the swing rules for Sampleon staves apply instead. Amounts are
 * added to what the note already holds, so a second call with the same kind adds them again.
 * SwungStartOffset changes nothing and only answers what the start would be with the swing delay.
 */
#include "kinetica/passes/metric_accents.h"

#include <algorithm>

#include "kinetica/model/curves.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

constexpr uint32_t kNoteTiedTrillOrRangeEnd = kNoteTrillContinued | kNoteRangeEnd;
constexpr uint32_t kNoteConnectedOrOrnament = 0x5C;
constexpr uint32_t kArticulationNoAccent = 0x800000;
constexpr int16_t kSwingAbove = 256;
constexpr int32_t kFastestSwingTempo = 224;  // half of 448 eighths a minute
constexpr int32_t kAccentScale = 60;
constexpr int32_t kQuarter = 1024;
constexpr int32_t kShortPianoNote = 512;
constexpr int32_t kSwungAbove = 256;

// The accents of beats 1 to 4 of a measure of one beat group.
constexpr int32_t kAccents[5][4] = {
    {0, 0, 0, 0}, {8, 0, 0, 0}, {12, 8, 0, 0}, {12, 4, 8, 0}, {12, 4, 8, 4},
};
// Both syncopated tables are indexed by the beat counted from 0. The last entry of the three-beat
// row is padding that the range check in MetricAccent keeps out of reach.
constexpr int32_t kSyncopatedThree[4] = {4, 4, 8, 0};
constexpr int32_t kSyncopatedFour[4] = {4, 8, 4, 8};

int32_t Truncated(double value)
{
    return int32_t(value);
}

int16_t Added(int16_t field, int32_t amount)
{
    return int16_t(field + amount);
}

int32_t Tempo(int32_t note)
{
    const int32_t t = TempoOfNote(note);
    return t > 0 ? t : kDefaultEighthsPerMinute;
}

}  // namespace

int32_t MetricAccent(int16_t measure, int32_t position, bool shortSyncopations)
{
    const InterpretationModel& model = Model();
    const StaffMeasureCell& cell = model.cells[size_t(model.CellIndex(model.FirstSlot(), measure))];
    const BeatGroup* groups = cell.beatGroups;
    // A filled second group means a composite measure: 12 on the downbeat, 4 where a later group
    // starts, 0 elsewhere. With groups of 3 and 2 beats of 512, position 1536 gets 4.
    if (groups[1].beats != 0 || groups[1].unit != 0) {
        if (position == 0)
            return 12;
        int32_t start = 0;
        for (int32_t g = 0; g < 5; ++g) {
            start += int32_t(groups[g].beats) * groups[g].unit;
            // This test comes before the comparison, so the end of the last group, which is the
            // barline, is not taken for the start of another one.
            if (groups[g + 1].beats <= 0 || groups[g + 1].unit <= 0)
                break;
            if (position == start)
                return 4;
        }
        return 0;
    }
    int32_t beats = groups[0].beats;
    int32_t unit = groups[0].unit;
    // Two half-note beats are counted as four quarters here, so that position 1024 reads entry 1
    // of the four-beat row, 8, and the quarters between the halves can carry accents.
    if (shortSyncopations && beats == 2 && unit == 2048) {
        beats = 4;
        unit = kQuarter;
    }
    if (beats <= 0 || beats > 4 || unit <= 0)
        return 0;
    // The table counts beats in quarters: the note's place is scaled by
    // the unit, so other units meet the table's beats elsewhere.
    const int64_t place = int64_t(unit) * position / kQuarter;
    // With a quarter unit the place equals the position: 2048 is beat 2, which yields 8 in four
    // beats, while 2560 falls between beats and yields 0.
    if (place % kQuarter != 0)
        return 0;
    const int64_t beat = place / kQuarter;
    if (beat < 0 || beat >= beats)
        return 0;
    if (shortSyncopations && beats == 3)
        return kSyncopatedThree[beat];
    if (shortSyncopations && beats == 4)
        return kSyncopatedFour[beat];
    return kAccents[beats][beat];
}

void NoteOffsetsByMetre(int32_t n, int32_t kind, const StaffPlaybackAttributes& staff, int32_t* tempo)
{
    InterpretationModel& model = Model();
    if (n <= 0 || n >= model.notes.count)
        return;
    ModelNote& note = model.notes.items[size_t(n)];
    if ((kind == kMetreVelocity && (note.entryFlags & kEntryGrace)) || (note.noteFlags & kNoteGlissandoStep))
        return;
    const int32_t length = model.MeasureLength(note.measure);
    const bool sampleon = NoteUsesSampleonLibrary(n);
    const bool sustaining = staff.IsSustaining();
    const CurveSettings curves = RunCurveSettings();
    const PlaybackStyleRecord& style = CurrentStyle();
    const int16_t optionBits = RunSet().settings.optionBits;
    int32_t e = 0;

    if (kind == kMetreTiming) {
        int32_t d = note.position < length ? BeatTimingOffset(note.measure, note.position, curves) : 0;
        if (d > 8 && PrecededByFlaggedGrace(n))
            d = 8;
        const int32_t end = note.position + note.duration;
        // The end follows the timing of the beat it falls on, except when it reaches the barline
        // or the key is repeated; then the note just ends one unit early.
        const int32_t f = end < length && !MarkRepeatedKey(n, true) ? BeatTimingOffset(note.measure, end, curves) : 0;
        note.startOffset = Added(note.startOffset, d);
        note.endOffset = Added(note.endOffset, f - 1);
    }

    // This branch replaces the ordinary accents: with swing on a Sampleon staff, a note that
    // matches neither off-beat case keeps e at 0 and MetricAccent is not asked.
    if (curves.swing > kSwingAbove && (optionBits & kPrefJazzTonguing) && sampleon) {
        if (OffBeatHeld(n)) {
            if (kind == kMetreVelocity)
                e = sustaining ? 15 : 10;
        } else if (OnOffBeatEighth(n) && !staff.IsAnyPercussion()) {
            if (kind == kMetreVelocity) {
                e = RestBefore(n) != 0 ? 13 : 9;
            } else if (kind == kMetreTiming) {
                const int32_t t = Tempo(n);
                if (tempo)
                    *tempo = t;
                // At tempo 300, g is 150, and a swing sixth of 60 moves the start by 60 * 150 /
                // -224, or -40. From tempo 448 on the cap makes it the full -60.
                const int32_t g = std::min(t / 2, kFastestSwingTempo);
                // Faster swing plays its off-beats earlier, by up to a sixth
                // of the swing value.
                note.startOffset = Added(note.startOffset, SwingSixth(curves) * g / -kFastestSwingTempo);
                note.startOffset = Added(note.startOffset, Truncated(RandomOffset(-4)));
            }
        }
        if (staff.IsPiano() && kind == kMetreTiming && note.duration <= kShortPianoNote)
            note.endOffset = Added(note.endOffset, -8 * note.duration / 100);
    } else if (kind == kMetreVelocity) {
        const bool none = (note.noteFlags & kNoteTiedTrillOrRangeEnd) || note.duration >= 2 * length / 3 ||
                          (note.noteFlags & kNoteConnectedOrOrnament) ||
                          (note.articulationFlags & kArticulationNoAccent);
        if (none)
            e = 0;
        else if (note.noteFlags & kNoteOffBeat)
            e = sampleon && sustaining ? 16 : 10;
        else
            e = MetricAccent(note.measure, note.position, (style.Options() & kOptionShortSyncopations) != 0);
    }
    // Rhythmic accents of 60 pass the accent unchanged; 30 turns an accent of 12 into 6.
    if (kind == kMetreVelocity)
        note.velocity = Added(note.velocity, style.RhythmicAccents() * e / kAccentScale);
}

int16_t SwungStartOffset(int32_t n)
{
    const InterpretationModel& model = Model();
    if (n <= 0 || n >= model.notes.count)
        return 0;
    const ModelNote& note = model.notes.items[size_t(n)];
    const int32_t p = note.position;
    const bool offBeat = p == 512 || p == 1536 || p == 2560 || p == 3584;
    if (offBeat && (note.duration == 0 || note.duration > kSwungAbove))
        return Added(note.startOffset, SwingSixth(RunCurveSettings()));
    return note.startOffset;
}

}  // namespace kinetica
