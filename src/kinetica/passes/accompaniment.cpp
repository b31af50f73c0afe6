/*
 * Walks the notes of each layer on the staves that are not percussion and gathers neighbouring
 * entries of nearly equal duration into a candidate run. A candidate is closed when the duration
 * changes or the layer ends; IsAccompanimentRun then decides whether it is stored as a note run.
 * Once the layers are searched, the notes of the stored runs are flagged. The walk depends on the
 * notes of one slot and layer lying next to each other in the model.
 */
#include "kinetica/passes/accompaniment.h"

#include <cstdlib>
#include <cstring>

#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/run/interpretation_run.h"

namespace kinetica {

namespace {

// Grace notes and second-voice entries stand outside a figure.
constexpr uint32_t kEntryOutsideFigure = 0x10800000;
// Intervals wider than this are leaps.
constexpr int32_t kStepLimit = 2;

// While pending is true no run is open; the first entry of a run sets it to false.
struct PendingRun {
    AccompanimentRun run;
    int16_t previousKey = 0;
    int16_t firstMeasure = 0;
    int16_t lastMeasure = 0;
    bool pending = true;
};

void PutWord(uint8_t* to, int16_t value)
{
    std::memcpy(to, &value, sizeof value);
}

void Close(PendingRun& r, int32_t last, int16_t layer)
{
    if (r.pending)
        return;
    // Set before the test, so a rejected candidate is closed too and the next entry can open a new
    // one.
    r.pending = true;
    r.run.lastNote = last;
    if (!IsAccompanimentRun(r.run))
        return;
    NoteRun stored;
    PutWord(stored.runData + 0, r.run.unit);
    PutWord(stored.runData + 2, layer);
    PutWord(stored.runData + 4, r.firstMeasure);
    PutWord(stored.runData + 6, r.lastMeasure);
    // Readers of runData need these offsets: four 16-bit words, then the number of entries at byte
    // 8. The counts of rests, leaps and repeats are not stored.
    std::memcpy(stored.runData + 8, &r.run.upperBound, sizeof r.run.upperBound);
    stored.firstNote = r.run.firstNote;
    stored.lastNote = r.run.lastNote;
    AddNoteRun(stored);
}

void FindRunsOfLayer(int16_t slot, int16_t layer)
{
    const InterpretationModel& model = Model();
    PendingRun r;
    int32_t i = LayerFirstNote(slot, model.FirstMeasure(), layer);
    if (i <= 0)
        return;
    for (;;) {
        if (i >= model.notes.count || model.notes.items[size_t(i)].layer != layer ||
            model.notes.items[size_t(i)].staffSlot != slot) {
            Close(r, i - 1, layer);
            return;
        }
        const ModelNote& n = model.notes.items[size_t(i)];
        // Such entries are stepped over without ending the run or counting in it.
        if (n.entryFlags & kEntryOutsideFigure) {
            ++i;
            continue;
        }
        const bool rest = !IsSounding(i);
        // A chord counts as one entry, represented by its first note. The minimum of 1 keeps the
        // walk moving when chordSize is 0.
        const int32_t step = n.chordSize > 0 ? n.chordSize : 1;
        // The entry that ended the last run also arrives here, since the index does not move when
        // that run is closed.
        if (r.pending) {
            r = PendingRun{};
            r.pending = false;
            r.run.firstNote = i;
            r.run.unit = int16_t(n.duration);
            r.previousKey = n.key;
            r.firstMeasure = n.measure;
            r.lastMeasure = n.measure;
            r.run.upperBound = 1;
            r.run.lowerBound = rest ? 1 : 0;
            i += step;
            continue;
        }
        // Compared with the run's first duration, not the preceding one, so small differences
        // cannot add up: a unit of 341 admits 340 to 342.
        if (std::abs(n.duration - r.run.unit) <= 1) {
            if (rest) {
                ++r.run.lowerBound;
            } else {
                // Keys 60, 67, 64, 67 give intervals 7, 3, 3 and three leaps. Steps of 1 or 2
                // enter neither count, and a rest leaves the previous key in place.
                const int32_t interval = std::abs(n.key - r.previousKey);
                if (interval == 0)
                    ++r.run.count2;
                else if (interval > kStepLimit)
                    ++r.run.count1;
                r.previousKey = n.key;
            }
            ++r.run.upperBound;
            r.lastMeasure = n.measure;
            i += step;
            continue;
        }
        // Another note value: this entry starts the next run.
        Close(r, i - 1, layer);
    }
}

}  // namespace

bool FindAccompanimentRuns()
{
    InterpretationModel& model = Model();
    // Counted in 32 bits: a score of 32767 staves ends too.
    for (int32_t slot = model.FirstSlot(); slot <= model.LastSlot(); ++slot) {
        if (CopyCellOf(model, model.FirstMeasure(), int16_t(slot)).staff.IsAnyPercussion())
            continue;
        for (int16_t layer = 0; layer < kLayerCount; ++layer)
            FindRunsOfLayer(int16_t(slot), layer);
    }
    for (int32_t r = 1; r < model.noteRuns.count; ++r) {
        const NoteRun& run = model.noteRuns.items[size_t(r)];
        // The mark covers the whole index span, chord notes included.
        for (int32_t i = run.firstNote; i <= run.lastNote && i > 0 && i < model.notes.count; ++i)
            model.notes.items[size_t(i)].noteFlags |= kNoteAccompaniment;
    }
    return true;
}

void InstallAccompanimentPass()
{
    SetPassHook(Pass::SoftenAccompaniments, FindAccompanimentRuns);
}

}  // namespace kinetica
