// Builds the library's working model in memory for the query tests: a
// region of staff slots and measures of one time signature, then entries
// appended in loading order (slot by slot, layer by layer, measure by
// measure), each note or rest with its layer span kept up to date.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <tuple>

#include "kinetica/model/interpretation_model.h"

namespace model_building {

// The two words differ only in 0x40000000: Entry sets it when keys are given and leaves it clear
// for a rest.
constexpr uint32_t kValidNoteEntry = 0x80000000 | 0x40000000;
constexpr uint32_t kValidRestEntry = 0x80000000;

// Works on the one global kinetica::Model(), which the constructor and the destructor both reset.
// Two builders must not be alive together, and note indices returned by Entry are void once the
// builder goes out of scope.
class ModelBuilder {
public:
    // `beats` of `unit` VDU per measure in every cell.
    ModelBuilder(int16_t slots, int16_t measures, int16_t beats = 4, int16_t unit = 1024)
    {
        kinetica::InterpretationModel& model = kinetica::Model();
        model.Reset(kinetica::kResetCellsToo);
        model.workRegion.start.slot = 1;
        model.workRegion.start.measure = 1;
        model.workRegion.end.slot = slots;
        model.workRegion.end.measure = measures;
        model.AllocateCells(measures, slots, 1);
        // The counters are 32 bits wide because slots may be 32767: an int16_t counter could never
        // exceed that, so the loop would not end.
        for (int32_t slotAt = 1; slotAt <= slots; ++slotAt) {
            const int16_t s = int16_t(slotAt);
            for (int32_t at = 1; at <= measures; ++at) {
                const int16_t m = int16_t(at);
                kinetica::StaffMeasureCell& cell = model.Cell(model.CellIndex(s, m));
                cell.measure = m;
                cell.staffSlot = s;
                cell.measureLength = int32_t(beats) * unit;
                cell.beatGroups[0] = {beats, unit};
                // Flag 1 stands on a layer until Entry puts something in it and sets the flags to
                // 0.
                for (kinetica::LayerSpan& layer : cell.layers)
                    layer.flags = 1;
            }
        }
        // Entry reads a span's first == 0 as "nothing here yet", so it depends on the note count
        // being above 0 after this reset.
        model.ResetNotes(256);
        model.runFlags = 0;
    }
    ~ModelBuilder() { kinetica::Model().Reset(kinetica::kResetCellsToo); }

    kinetica::StaffMeasureCell& Cell(int16_t slot, int16_t measure)
    {
        return kinetica::Model().Cell(kinetica::Model().CellIndex(slot, measure));
    }

    // Appends an entry: a chord of `keys` (a rest when empty); returns the
    // index of its first note.
    int32_t Entry(int16_t slot, int16_t measure, int16_t layer, int32_t position, int32_t duration,
                  std::initializer_list<int16_t> keys, uint32_t noteFlags = 0, uint32_t entryFlags = 0)
    {
        kinetica::InterpretationModel& model = kinetica::Model();
        const int32_t head = model.notes.count;
        const int16_t size = int16_t(keys.size() == 0 ? 1 : keys.size());
        const int32_t entry = ++entryNumber_;
        // A new cell and layer starts at 0. The notes of a chord share this value, since it only
        // moves on after the loop.
        int16_t& frame = frames_[{slot, measure, layer}];
        int16_t k = 0;
        for (int16_t i = 0; i < size; ++i) {
            // Must come before the reference below is taken, because resizing can move the items.
            if (model.notes.count >= model.notes.Capacity())
                model.notes.items.resize(model.notes.items.size() * 2);
            kinetica::ModelNote& note = model.notes.items[size_t(model.notes.count)];
            note = kinetica::ModelNote{};
            note.index = model.notes.count;
            note.entryNumber = entry;
            note.frameIndex = frame;
            note.noteId = int16_t(keys.size() == 0 ? 0 : i + 1);
            note.key = keys.size() == 0 ? 0 : *(keys.begin() + i);
            // Counted from middle C: key 64 gives 4, and a rest, whose key is 0, gives -60.
            note.displacement = int16_t(note.key - 60);
            note.chordSize = size;
            note.chordIndex = k++;
            note.duration = duration;
            note.notatedDuration = duration;
            note.position = position;
            note.measure = measure;
            note.layer = layer;
            note.staffSlot = slot;
            note.velocity = 64;
            note.entryFlags = (keys.size() == 0 ? kValidRestEntry : kValidNoteEntry) | entryFlags;
            note.noteFlags = 0x1 | noteFlags;
            ++model.notes.count;
        }
        ++frame;
        kinetica::LayerSpan& span = Cell(slot, measure).layers[layer];
        // The span is just a first and a last index. If entries of another layer were appended
        // between two entries of this one, their notes would fall inside it, hence the loading
        // order asked for above.
        if (span.first == 0)
            span.first = head;
        span.last = model.notes.count - 1;
        span.flags = 0;
        return head;
    }

    int32_t Note(int16_t measure, int32_t position, int32_t duration, int16_t key, uint32_t noteFlags = 0)
    {
        return Entry(1, measure, 0, position, duration, {key}, noteFlags);
    }
    int32_t Rest(int16_t measure, int32_t position, int32_t duration)
    {
        return Entry(1, measure, 0, position, duration, {});
    }

private:
    int32_t entryNumber_ = 0;
    std::map<std::tuple<int16_t, int16_t, int16_t>, int16_t> frames_;
};

}  // namespace model_building
