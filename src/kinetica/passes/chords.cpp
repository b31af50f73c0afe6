/*
 * Spreads the starts of chord notes for strums and rolls, and finds notes that double a pitch in
 * another layer so they can be silenced. FinishNotes walks the model's notes in order, adjusts
 * velocities and passes candidates to RollChord, which hands strings and guitars to Strum and
 * other instruments to Roll. Both write start offsets into the shared model. Roll can reach notes
 * of a neighbouring staff, so it flags what it has moved and FinishNotes does not roll those
 * again. MarkUnisonDoublings is a separate pass over the measure cells.
 */
#include "kinetica/passes/chords.h"

#include <algorithm>
#include <vector>

#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/passes/articulations.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

constexpr int32_t kDefaultTempo = 120;
constexpr int16_t kHarmonicSoftening = 8;
// A guitar strums only chords of at least a dotted eighth.
constexpr int32_t kShortestStrum = 768;
// Hundredths of a second up to which a strum is shortened with its note.
constexpr int32_t kShortStrumNote = 75;
constexpr int32_t kStrumUnitsDown = 52;
constexpr int32_t kStrumUnitsUp = 39;
// Counted per rolled note, whereas the strum units cover the whole chord: two notes take 26 units,
// four take 24.
constexpr int32_t kRollUnitsFew = 13;
constexpr int32_t kRollUnitsMany = 6;

ModelNote& N(int32_t i)
{
    return Model().notes.items[size_t(i)];
}

// Index 0 stands for no note, so the loops here start at 1 or stop on a first index of 0.
bool Valid(int32_t i)
{
    return i > 0 && i < Model().notes.count;
}

bool Plucked(const StaffPlaybackAttributes& staff)
{
    return staff.IsHarp() || staff.IsHarpsichord() || staff.IsGuitar();
}

// Never below 1, because callers divide by the size and FinishNotes advances by it.
int32_t ChordSizeOf(int32_t i)
{
    return N(i).chordSize > 0 ? N(i).chordSize : 1;
}

// A note rolled ahead of the beat shortens the note of the same key that
// still sounds before it, so the key is struck again.
void ShiftStart(int32_t i, int32_t add)
{
    N(i).startOffset = int16_t(N(i).startOffset + add);
    if (add >= 0)
        return;
    // Only an earlier start can collide with the previous note. The extra 1 leaves a gap: an add
    // of -133 moves that note's end by -134.
    const int32_t before = SameKeyStillSounding(i);
    if (before > 0)
        N(before).endOffset = int16_t(N(before).endOffset + add - 1);
}

bool InFirstMeasureBefore(const ModelNote& n, int32_t position)
{
    return n.measure == Model().workRegion.start.measure && n.position < position;
}

// A strum: the chord of n alone.
void Strum(int32_t n, int32_t tempo, uint32_t options)
{
    // The marks and the duration come from the note passed in, but the whole chord is moved from
    // its head.
    const int32_t head = EntryHead(n);
    const int32_t size = ChordSizeOf(head);
    const ModelNote& note = N(n);
    const uint32_t flags = note.articulationFlags;
    const bool down = (flags & kArticulationRollDown) != 0;
    bool fermata = false;
    if (options & kOptionFermatas) {
        for (int32_t i = head; i < head + size; ++i)
            fermata = fermata || (N(i).noteFlags & kNoteFermata);
    }
    // The duration on the scale the strum units use: 1024 at tempo 120 gives 100, 512 gives 50.
    const int32_t a = note.duration * 6000 / (tempo * 512);
    int32_t k = down ? kStrumUnitsDown : kStrumUnitsUp;
    // Up to 75 the strum shrinks in proportion, so 50 turns 39 units into 26. A fermata applies
    // the same ratio to long notes too, where it lengthens the strum: 150 turns 39 into 78.
    if (a <= kShortStrumNote || fermata)
        k = a * k / kShortStrumNote;
    // Converts units back to note durations, the inverse of the step above: 39 units at tempo 120
    // give 399.
    int32_t spread = tempo * k * 512 / 6000;
    const bool automatic = !(flags & (kArticulationRollUp | kArticulationRollDown | kArticulationRollUnbracketed));
    if ((flags & kArticulationRollUnbracketed) || (automatic && (options & kOptionStrumChords)))
        spread /= 2;
    // Keeps the last note of the strum from starting later than three quarters into the chord.
    spread = std::min(spread, note.duration * 3 / 4);
    // A third of the strum falls ahead of the beat. With a spread of 399 and four notes the step
    // is 99 and the offsets are -133, -34, 65 and 164. The cases below start on the beat instead.
    int32_t lead = -spread / 3;
    if (InFirstMeasureBefore(note, spread / 5) || fermata || (flags & kArticulationNewApproach) || down)
        lead = 0;
    const int32_t step = spread / size;
    for (int32_t i = head; i < head + size; ++i) {
        // A down strum reverses the order: of four notes, index 3 starts first and index 0 last.
        const int32_t e = down ? size - 1 - N(i).chordIndex : N(i).chordIndex;
        ShiftStart(i, e * step + lead);
    }
}

// The layer limits of a roll-up over the staves of one instrument: the
// first marked layer of the bottom staff and the lowest marked layer found
// after it; -1 where none.
void MarkedLayers(const ModelNote& n, int16_t bottom, int16_t top, int32_t& b, int32_t& l)
{
    b = -1;
    l = -1;
    bool first = true;
    // Staves run from the bottom up and layers from the highest index down, so each later mark
    // overwrites l and the last one found stays. With a single marked layer, one of the two limits
    // remains -1.
    for (int16_t s = bottom; s >= top; --s) {
        for (int16_t layer = kLayerCount - 1; layer >= 0; --layer) {
            const int32_t from = LayerFirstNote(s, n.measure, layer);
            const int32_t to = LayerLastNote(s, n.measure, layer);
            bool marked = false;
            for (int32_t j = from; j > 0 && j <= to && !marked; ++j) {
                if (N(j).position > n.position)
                    break;
                marked = N(j).position == n.position && IsSounding(j) &&
                         (N(j).articulationFlags & kArticulationRollUp);
            }
            if (!marked)
                continue;
            if (first && s == bottom)
                b = layer;
            else
                l = layer;
            first = false;
        }
    }
}

// A roll over the staves of one instrument.
void Roll(int32_t n, int32_t tempo, uint32_t options)
{
    const InterpretationModel& model = Model();
    const ModelNote note = N(n);
    const uint32_t flags = note.articulationFlags;
    const bool rollMark = (flags & (kArticulationRollUp | kArticulationRollDown)) != 0;
    const StaffPlaybackAttributes& staff = model.SlotInstrument(note.staffSlot);
    int16_t top = note.staffSlot;
    int16_t bottom = note.staffSlot;
    // A braced instrument spans two adjacent slots, the lower staff having the higher number. The
    // clamp keeps the neighbour within the model's slots.
    if (staff.IsBraceFirst())
        bottom = int16_t(std::min<int32_t>(note.staffSlot + 1, model.LastSlot()));
    else if (staff.IsBraceLast())
        top = int16_t(std::max<int32_t>(note.staffSlot - 1, model.FirstSlot()));
    // These defaults let every layer through. They stay in force for a down mark or no mark, which
    // therefore take in both staves of a brace.
    int32_t b = kLayerCount - 1;
    int32_t l = 0;
    if (flags & kArticulationRollUp) {
        MarkedLayers(note, bottom, top, b, l);
        // A mark on one staff alone rolls that staff alone.
        if (b < 0 || l < 0) {
            top = bottom = note.staffSlot;
            b = kLayerCount - 1;
            l = 0;
        }
    }

    std::vector<int32_t> gathered;
    int32_t shortest = 0;
    bool fermata = false;
    for (int16_t s = bottom; s >= top; --s) {
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            // The limits apply only to the outer staves; when top and bottom are the same staff,
            // both apply to it.
            if ((s == bottom && layer > b) || (s == top && layer < l))
                continue;
            const int32_t from = LayerFirstNote(s, note.measure, layer);
            const int32_t to = LayerLastNote(s, note.measure, layer);
            for (int32_t j = from; j > 0 && j <= to; ++j) {
                if (N(j).position > note.position)
                    break;
                if (N(j).position != note.position || !IsSounding(j) ||
                    int32_t(gathered.size()) >= kRollNotesMost)
                    continue;
                gathered.push_back(j);
                // The shortest note gathered bounds the spread, since all the notes share one
                // roll.
                shortest = gathered.size() == 1 ? N(j).duration : std::min(shortest, N(j).duration);
                fermata = fermata || ((options & kOptionFermatas) && (N(j).noteFlags & kNoteFermata));
            }
        }
    }
    const int32_t count = int32_t(gathered.size());
    // Without a mark, at least four sounding notes are needed. Returning here leaves the notes
    // unflagged and unmoved.
    if (count == 0 || (count <= 3 && !rollMark))
        return;
    // Rolls go by key across staves and layers, not by chord index. Equal keys keep the order they
    // were gathered in, and a note marked both up and down rolls up.
    std::stable_sort(gathered.begin(), gathered.end(), [](int32_t x, int32_t y) { return N(x).key < N(y).key; });
    if ((flags & kArticulationRollDown) && !(flags & kArticulationRollUp))
        std::reverse(gathered.begin(), gathered.end());

    const int32_t units = (count < 3 || fermata) ? kRollUnitsFew : kRollUnitsMany;
    // Four notes at 6 units and tempo 120 give a spread of 245; if the shortest note lasts 256,
    // the next line cuts that to 192.
    int32_t spread = tempo * (units * count) * 512 / 6000;
    spread = std::min(spread, shortest * 3 / 4);
    const int32_t mood = CurrentStyle().Mood();
    // The argument grows with both mood and spread: a mood of 8 and a spread of 245 pass -24.
    spread += int32_t(RandomOffset(float(-(mood * spread / 80))));
    const int32_t step = spread / count;
    // The baroque option puts less of the roll ahead of the beat: for a spread of 245 the lead is
    // -49 instead of -81.
    int32_t lead = (options & kOptionBaroqueOrnaments) ? -spread / 5 : -spread / 3;
    if (InFirstMeasureBefore(note, spread / 5) || fermata)
        lead = 0;
    for (int32_t k = 0; k < count; ++k) {
        ShiftStart(gathered[size_t(k)], k * step + lead);
        // FinishNotes meets the notes of the other layers and staff later; without this flag it
        // would roll the same chord again and add to the offsets.
        N(gathered[size_t(k)]).articulationFlags |= kArticulationNoRoll;
    }
}

bool LayerHasEntries(const StaffMeasureCell& cell, int16_t layer)
{
    // A layer with bit 0x1 set counts as empty even if it has a first note.
    return cell.layers[layer].first > 0 && !(cell.layers[layer].flags & 0x1);
}

}  // namespace

// Returns true once the chord has been handed on, even if Roll then finds too few notes and
// changes nothing.
bool RollChord(int32_t n)
{
    if (!Valid(n))
        return false;
    const uint32_t options = RunStyleOptions();
    const ModelNote& note = N(n);
    const StaffPlaybackAttributes& staff = Model().SlotInstrument(note.staffSlot);
    const int32_t size = ChordSizeOf(n);
    const bool rollMark = (note.articulationFlags & (kArticulationRollUp | kArticulationRollDown)) != 0;
    // Applies to marked chords as well, so strings with fewer than three notes are never strummed.
    if (staff.IsString() && size < 3)
        return false;
    if (!rollMark) {
        if (!(options & kOptionStrumChords))
            return false;
        // These guitar limits hold only for unmarked chords; a roll mark overrides them.
        if (staff.IsGuitar() && (note.duration < kShortestStrum || size < 3))
            return false;
    }
    // Strum divides by the tempo, so zero or less must be replaced first.
    int32_t tempo = TempoOfNote(n);
    if (tempo <= 0)
        tempo = kDefaultTempo;
    if (staff.IsString() || staff.IsGuitar())
        Strum(n, tempo, options);
    else
        Roll(n, tempo, options);
    return true;
}

bool FinishNotes()
{
    InterpretationModel& model = Model();
    const uint32_t options = RunStyleOptions();
    for (int32_t i = 1; i < model.notes.count;) {
        if (!IsSounding(i)) {
            ++i;
            continue;
        }
        const StaffPlaybackAttributes& staff = model.SlotInstrument(N(i).staffSlot);
        if (staff.IsAnyPercussion()) {
            ++i;
            continue;
        }
        const int32_t size = ChordSizeOf(i);
        const bool harmonic = (options & kOptionStringHarmonics) && (staff.IsString() || staff.IsHarp()) &&
                              HasCode3841(i);
        // A harmonic loses 8 from its velocity, say 70 to 62, and takes no part in chord
        // balancing.
        if (harmonic)
            N(i).velocity = int16_t(N(i).velocity - kHarmonicSoftening);
        else if ((options & kOptionChordBalance) && size >= 2)
            BalanceChordVoices(i);
        if (options & kOptionShortSyncopations)
            MarkOffBeatEntry(i);
        const uint32_t flags = N(i).articulationFlags;
        // Plucked instruments offer every chord of two or more notes and RollChord decides; other
        // instruments need a mark.
        if (((size >= 2 && Plucked(staff)) || (flags & (kArticulationRollUp | kArticulationRollDown))) &&
            !(flags & kArticulationNoRoll))
            RollChord(i);
        // Must come after RollChord, because Strum reads this flag to drop its lead.
        N(i).articulationFlags &= ~kArticulationNewApproach;
        i += size;
    }
    return true;
}

// Returns the index of the shorter of two notes with the same staff, position and spelling in
// different layers, or 0 if there is none. For durations 1024 and 512 it picks the 512, whichever
// layer holds it. Equal durations do not count as a doubling.
int32_t FindUnisonDoubling(int32_t n)
{
    if (!Valid(n) || (N(n).noteFlags & kNoteTiedBack) || !IsSounding(n))
        return 0;
    const ModelNote& note = N(n);
    // Only higher layers are searched, so each pair is compared once when the caller goes through
    // the layers in order.
    for (int16_t layer = int16_t(note.layer + 1); layer < kLayerCount; ++layer) {
        const int32_t from = LayerFirstNote(note.staffSlot, note.measure, layer);
        const int32_t to = LayerLastNote(note.staffSlot, note.measure, layer);
        for (int32_t m = from; m > 0 && m <= to; ++m) {
            const ModelNote& other = N(m);
            if (other.position > note.position)
                break;
            // Compares displacement and alteration rather than key, so two spellings of one key do
            // not match.
            if (other.position == note.position && IsSounding(m) && other.displacement == note.displacement &&
                other.alteration == note.alteration && other.duration != note.duration)
                return other.duration < note.duration ? m : n;
        }
    }
    return 0;
}

bool MarkUnisonDoublings()
{
    const InterpretationModel& model = Model();
    // Counted in 32 bits: a 16-bit count would wrap past staff or measure
    // 32767 and never end.
    for (int32_t slot = model.FirstSlot(); slot <= model.LastSlot(); ++slot) {
        for (int32_t m = model.FirstMeasure(); m <= model.LastMeasure(); ++m) {
            const int32_t cellIndex = model.CellIndex(int16_t(slot), int16_t(m));
            if (cellIndex == 0)
                continue;
            const StaffMeasureCell& cell = model.cells[size_t(cellIndex)];
            int32_t layers = 0;
            for (int16_t layer = 0; layer < kLayerCount; ++layer)
                layers += LayerHasEntries(cell, layer) ? 1 : 0;
            if (layers < 2)
                continue;
            // The last layer is left out because FindUnisonDoubling looks only at layers above the
            // note's own.
            for (int16_t layer = 0; layer < kLayerCount - 1; ++layer) {
                if (!LayerHasEntries(cell, layer))
                    continue;
                for (int32_t i = cell.layers[layer].first; i > 0 && i <= cell.layers[layer].last; ++i) {
                    const int32_t d = FindUnisonDoubling(i);
                    if (d != 0)
                        SetNoteFrameFlags(d, kFrameNoteSilent, false);
                }
            }
        }
    }
    return true;
}

// Registers the two passes as hooks; RollChord and FindUnisonDoubling are reached through them or
// by direct call.
void InstallChordPasses()
{
    SetPassHook(Pass::FinishNotes, FinishNotes);
    SetPassHook(Pass::MarkUnisonDoublings, MarkUnisonDoublings);
}

}  // namespace kinetica
