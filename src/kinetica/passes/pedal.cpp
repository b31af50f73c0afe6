/*
 * Turns written pedal signs and pedal marks into sustain controller events, and invents pedalling
 * for piano braces in measures that have none written. The first pass reads signs from the notes
 * and then the marks from the mark list; the second searches each measure for points where the
 * harmony changes and pedals between them. The two are linked by a counter kept per staff and
 * measure: written pedalling raises it, and automatic pedalling skips any measure where it is
 * above zero. The written pass therefore has to run first.
 */
#include "kinetica/passes/pedal.h"

#include <algorithm>
#include <vector>

#include "kinetica/model/curves.h"
#include "kinetica/model/event_lists.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/text_utils.h"
#include "kinetica/passes/articulations.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

// Within this much after the scan point an entry still counts as
// starting there.
constexpr int32_t kSameOnset = 4;
constexpr int32_t kFirstPedalPosition = 128;

void AddPedal(int16_t slot, int16_t measure, int32_t position, int16_t value)
{
    ControllerEvent event;
    event.kind = kControllerSustain;
    event.staffSlot = slot;
    event.measure = measure;
    event.position = position;
    event.value = value;
    InsertControllerEvent(Model(), &event, 0);
}

// The count is what keeps AutoPedal out of a measure. Cell index 0 means there is no cell for this
// staff and measure, and nothing is counted.
void CountPedalMark(int16_t slot, int16_t measure)
{
    InterpretationModel& model = Model();
    const int32_t cell = model.CellIndex(slot, measure);
    if (cell != 0)
        ++model.Cell(cell).counter;
}

// A written pedal down at a point; a point at the very start (or before)
// goes down a little later, after the notes have begun.
void WrittenPedalDown(int16_t slot, int16_t measure, int32_t position, const CurveSettings& settings)
{
    // The test comes after the timing offset, so a mark that the offset pulls to the start or
    // before it is moved too.
    int32_t at = position + BeatTimingOffset(measure, position, settings);
    if (at <= 0)
        at = kFirstPedalPosition + BeatTimingOffset(measure, kFirstPedalPosition, settings);
    AddPedal(slot, measure, at, kPedalDown);
}

void WrittenPedalUp(int16_t slot, int16_t measure, int32_t position, const CurveSettings& settings)
{
    // The pedal comes up a fixed lead before the written point, and the timing offset is looked up
    // for that earlier point, not for the written one.
    const int32_t at = position - kPedalReleaseLead;
    AddPedal(slot, measure, at + BeatTimingOffset(measure, at, settings), kPedalUp);
}

bool PedalsFromSigns(const StaffPlaybackAttributes& staff)
{
    // This limits only the signs attached to notes; entries in the mark list are played on
    // whatever staff they name.
    return !staff.IsSustaining() && !staff.IsUnpitchedPercussion() && !staff.IsHarp();
}

// The first note of the layer in the chunk: a layer silent in the first
// measures starts where its notes do.
int32_t FirstNoteOfLayer(int16_t slot, int16_t layer)
{
    const InterpretationModel& model = Model();
    // Measures and slots are counted in 32 bits here and below: a 16-bit
    // count would wrap past 32767 and never end.
    for (int32_t m = model.FirstMeasure(); m <= model.LastMeasure(); ++m) {
        const int32_t first = LayerFirstNote(slot, int16_t(m), layer);
        if (first > 0)
            return first;
    }
    return 0;
}

void PedalSignsOfSlot(int16_t slot, const CurveSettings& settings)
{
    InterpretationModel& model = Model();
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        int32_t downNote = 0;
        for (int32_t i = FirstNoteOfLayer(slot, layer); i > 0 && i < model.notes.count;) {
            const ModelNote& note = model.notes.items[size_t(i)];
            // The chain of entries may lead on into another staff or layer, and the scan of this
            // layer ends there.
            if (note.staffSlot != slot || note.layer != layer)
                break;
            const int32_t head = EntryHead(i);
            const int32_t at = note.position + BeatTimingOffset(note.measure, note.position, settings);
            if (HasArticulation(head, kCodePedalDownSign)) {
                AddPedal(slot, note.measure, at, kPedalDown);
                CountPedalMark(slot, note.measure);
                downNote = head;
            }
            // A press and a release on the same entry would fall on the same instant, so the
            // release is then delayed to let the pedal act. On a later entry it comes at that
            // entry's own time.
            if (HasArticulation(head, kCodePedalReleaseSign))
                AddPedal(slot, note.measure, downNote == head ? at + kPedalHeldOnOneNote : at, kPedalUp);
            const int32_t next = NextEntry(i);
            // The next entry must lie further on, which ends the loop at the last entry, where no
            // later index comes back.
            if (next <= i)
                break;
            i = next;
        }
    }
}

void PedalMarks(const CurveSettings& settings)
{
    InterpretationModel& model = Model();
    for (int32_t i = 1; i < model.marks.count; ++i) {
        const MarkEvent mark = model.marks.items[size_t(i)];
        switch (mark.kind) {
        case kMarkPedalLine:
            WrittenPedalDown(mark.staffSlot, mark.measure, mark.position, settings);
            WrittenPedalUp(mark.staffSlot, mark.endMeasure, mark.endPosition, settings);
            // A line counts in each measure it touches, the last one included, so automatic
            // pedalling stays out of all of them.
            for (int32_t m = mark.measure; m <= mark.endMeasure; ++m)
                CountPedalMark(mark.staffSlot, int16_t(m));
            break;
        case kMarkPedalDown:
            WrittenPedalDown(mark.staffSlot, mark.measure, mark.position, settings);
            CountPedalMark(mark.staffSlot, mark.measure);
            break;
        case kMarkPedalUp:
            WrittenPedalUp(mark.staffSlot, mark.measure, mark.position, settings);
            CountPedalMark(mark.staffSlot, mark.measure);
            break;
        default:
            break;
        }
    }
}

// One scan gathers the pitch classes sounding since the last pedal change. The thirteenth place
// repeats the first, so that B and the C above it are neighbours.
struct HarmonyScan {
    bool pitchClasses[13] = {};
    std::vector<bool> seen;  // per staff and layer of the brace
};

// Semitone pairs (B and C among them) or more than one whole-tone pair.
bool Dissonant(HarmonyScan& scan)
{
    scan.pitchClasses[12] = scan.pitchClasses[0];
    int32_t semitones = 0;
    int32_t wholeTones = 0;
    for (int32_t p = 0; p < 12; ++p) {
        if (!scan.pitchClasses[p])
            continue;
        if (scan.pitchClasses[p + 1])
            ++semitones;
        if (p + 2 <= 12 && scan.pitchClasses[p + 2])
            ++wholeTones;
    }
    // C, E, G and B flat hold a single whole-tone pair and still blend under one pedal; C, D and E
    // hold two and do not.
    return semitones > 0 || wholeTones > 1;
}

}  // namespace

// Looks for the point up to which one pedal can be held from `from`. It gathers notes from all
// staves of the brace and steps forward until they clash, a layer breaks off or the measure runs
// out. `to` is written only when the result is true. If C, E and G sound at 0 in quarters and D
// enters at 1024, the pairs C-D and D-E clash and `to` becomes 1024.
bool NextHarmonyChange(int16_t measure, int16_t slot, int32_t& from, int32_t& to)
{
    const InterpretationModel& model = Model();
    // Without a staff that opens the brace, the staff just above is taken as its partner, though
    // never one before the first slot.
    int16_t group = int16_t(slot - 1);
    for (int16_t g = slot; g >= model.FirstSlot(); --g) {
        if (model.SlotInstrument(g).IsBraceFirst()) {
            group = g;
            break;
        }
    }
    group = std::max(group, model.FirstSlot());

    HarmonyScan scan;
    scan.seen.assign(size_t(slot - group + 1) * kLayerCount, false);
    const int32_t length = model.MeasureLength(measure);
    // The step starts as the whole measure and shrinks to the shortest duration met. An empty
    // measure thus ends the search at once with no change found.
    int32_t shortest = length;
    int32_t c = from;
    bool going = true;
    for (;;) {
        for (int32_t s = group; s <= slot; ++s) {
            for (int16_t layer = 0; layer < kLayerCount; ++layer) {
                const int32_t first = LayerFirstNote(int16_t(s), measure, layer);
                const int32_t last = LayerLastNote(int16_t(s), measure, layer);
                if (first <= 0 || last < first)
                    continue;
                const ModelNote& opening = model.notes.items[size_t(first)];
                // A layer that opens with a rest filling the measure has nothing to contribute.
                if (!IsSounding(first) && opening.duration >= length)
                    continue;
                const size_t seenAt = size_t(s - group) * kLayerCount + size_t(layer);
                for (int32_t j = first; j <= last; ++j) {
                    const ModelNote& n = model.notes.items[size_t(j)];
                    if (n.position > c + kSameOnset)
                        break;
                    const bool rest = !IsSounding(j);
                    // A rest matters only once its layer has sounded; before that it is just a
                    // late entry.
                    if (n.position < c || (n.noteFlags & kNoteOrnamentPart) || (rest && !scan.seen[seenAt]))
                        continue;
                    // A rest or a shortly played note after sounding notes ends the pedal, or it
                    // would blur the written gap. At the starting point itself this does not
                    // apply, as the pedal needs some span first.
                    if ((rest || (n.articulationFlags & kArticulationPlayedShort)) && scan.seen[seenAt] && c > from) {
                        going = false;
                        break;
                    }
                    scan.seen[seenAt] = true;
                    if (n.duration > 0)
                        shortest = std::min(shortest, n.duration);
                    const int32_t key = rest ? 0 : n.key;
                    // The second remainder keeps the index within 0 to 11 for negative keys too:
                    // -1 becomes 11.
                    scan.pitchClasses[((key % 12) + 12) % 12] = true;
                }
            }
        }
        // The scan stops at the step where the clash appears, so `to` is the onset of the new
        // harmony. The position stays short of the measure's end: with steady quarters and no
        // clash in a measure of 4096 it ends at 3072.
        if (Dissonant(scan) || c + shortest >= length || !going)
            break;
        c += shortest;
    }
    if (c == from)
        return false;
    to = c;
    return true;
}

bool InterpretPedalMarkings()
{
    if (!(RunStyleOptions() & kOptionPedalMarkings))
        return true;
    const InterpretationModel& model = Model();
    const CurveSettings settings = RunCurveSettings();
    for (int32_t slot = model.FirstSlot(); slot <= model.LastSlot(); ++slot) {
        if (PedalsFromSigns(model.SlotInstrument(int16_t(slot))))
            PedalSignsOfSlot(int16_t(slot), settings);
    }
    PedalMarks(settings);
    return true;
}

bool AutoPedal()
{
    if (!(RunStyleOptions() & kOptionAutoPedal))
        return true;
    InterpretationModel& model = Model();
    const CurveSettings settings = RunCurveSettings();
    for (int32_t slotAt = int32_t(model.FirstSlot()) + 1; slotAt <= model.LastSlot(); ++slotAt) {
        const int16_t slot = int16_t(slotAt);
        const StaffPlaybackAttributes& staff = model.SlotInstrument(slot);
        // Only the last staff of a piano brace gets the events, while the harmony is read from the
        // whole brace.
        if (!staff.IsPiano() || !staff.IsBraceLast())
            continue;
        for (int32_t at = model.FirstMeasure(); at <= model.LastMeasure(); ++at) {
            const int16_t m = int16_t(at);
            const int32_t cell = model.CellIndex(slot, m);
            // The counter is tested and raised in one step, so the measure is skipped if it has
            // written pedalling and is marked as handled if it has none.
            if (cell == 0 || model.Cell(cell).counter++ > 0)
                continue;
            const int32_t length = model.MeasureLength(m);
            int32_t from = 0;
            int32_t to = 0;
            if (!NextHarmonyChange(m, slot, from, to))
                continue;
            for (int32_t cycles = 1;; ++cycles) {
                // The pedal goes down just after the new harmony begins and comes up just before
                // the next, so neighbouring harmonies do not run together.
                const int32_t down = from + kAutoPedalMargin + BeatTimingOffset(m, from, settings);
                AddPedal(slot, m, down, kPedalDown);
                int32_t up = to - kAutoPedalMargin + BeatTimingOffset(m, to - kAutoPedalMargin, settings);
                // In a very short span the margins and offsets can put the release before the
                // press; it is then moved to one margin after it. The next test keeps the release
                // inside the measure.
                if (up < down)
                    up = down + kAutoPedalMargin;
                if (up >= length)
                    up = length - kAutoPedalMargin;
                AddPedal(slot, m, up, kPedalUp);
                // The number of pedal changes per measure is capped, and the loop also ends when
                // the last change lies practically at the barline.
                if (cycles >= kAutoPedalCyclesPerMeasure || to > length ||
                    Near(float(to), float(length), int16_t(length)))
                    break;
                // The end of one harmony is the start of the next, and the search there begins
                // with an empty set of pitch classes.
                from = to;
                if (!NextHarmonyChange(m, slot, from, to))
                    break;
            }
        }
    }
    return true;
}

void InstallPedalPasses()
{
    SetPassHook(Pass::InterpretPedalMarkings, InterpretPedalMarkings);
    SetPassHook(Pass::AutoPedal, AutoPedal);
}

}  // namespace kinetica
