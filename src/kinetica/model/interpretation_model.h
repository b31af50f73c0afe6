// The working model of one interpretation run: one cell per staff slot and
// measure of the region, one note per note or rest, and the event lists the
// passes add (marks, tempo points, controller events, spans, note runs).
// Records are plain data linked by indices; arrays keep a capacity and a
// count, and several reserve element 0 so that index 0 means "none". One
// model lives from the library's load to its unload.
#pragma once

#include <cstdint>
#include <vector>

#include "kinetica/settings/staff_playback_attributes.h"
#include "stv/plugins/plugin_interface.h"

namespace kinetica {

constexpr int32_t kLayerCount = 4;
constexpr int32_t kInitialCapacity = 16;

struct BeatGroup {
    int16_t beats = 0;
    int16_t unit = 0;
};

struct LayerSpan {
    int32_t first = 0;
    int32_t last = 0;
    int16_t flags = 0;  // bit 0: no written entries in the layer
};

struct StaffMeasureCell {
    int32_t index = 0;
    int32_t measureLength = 0;
    BeatGroup beatGroups[6] = {};
    int16_t key = 0;
    int16_t measure = 0;
    int16_t staffSlot = 0;
    int16_t measureMark = 0;
    StaffPlaybackAttributes staff;
    LayerSpan layers[kLayerCount] = {};
    int32_t cellFlags = 0;
    int16_t counter = 0;
};

struct ModelNote {
    int32_t index = 0;
    int16_t noteId = 0;
    int32_t entryNumber = 0;
    int16_t frameIndex = 0;
    int16_t key = 0;
    int16_t detailValue = 0;
    int16_t displacement = 0;
    int16_t alteration = 0;
    int16_t chordSize = 0;
    int16_t chordIndex = 0;
    int32_t notatedDuration = 0;
    int32_t duration = 0;
    int32_t position = 0;
    int16_t measure = 0;
    int16_t layer = 0;
    int16_t staffSlot = 0;
    int16_t startOffset = 0;
    int16_t endOffset = 0;
    int16_t velocity = 0;
    int16_t keyOffset = 0;
    int16_t workValue = 0;
    int16_t durationPercent = 0;
    uint32_t entryFlags = 0;
    uint16_t entryFlags2 = 0;
    uint32_t noteFlags = 0;
    uint32_t articulationFlags = 0;
    int16_t articulationCodes[8] = {};
};

struct MarkEvent {
    int32_t index = 0;
    int16_t kind = 0;
    int16_t id = 0;
    int16_t key = 0;
    int16_t value1 = 0;
    int16_t value2 = 0;
    int32_t passWord = 0;
    uint16_t flags = 0;
    int16_t staffSlot = 0;
    int16_t measure = 0;
    int32_t position = 0;
    int16_t value3 = 0;
    int32_t referencePosition = -1;
    int16_t commandValue = 0;
    int16_t commandParameter = 0;
    int16_t value4 = 0;
    int16_t value5 = 0;
    int16_t techniqueCode = 0;
    int16_t value6 = 0;
    int16_t value7 = 0;
    int16_t endMeasure = 0;
    int32_t endPosition = 0;
};

struct TempoEvent {
    int32_t index = 0;
    int16_t measure = 0;
    int32_t position = 0;
    int32_t tempoCount = 0;
    int16_t beatUnit = 0;
    uint8_t passData[14] = {};
    int16_t staffSlot = 0;
    uint8_t passData2[6] = {};
    int16_t kind = 0;
    uint16_t flags = 0;
    int16_t last = 0;
};

struct ControllerEvent {
    int32_t index = 0;
    int16_t measure = 0;
    int32_t position = 0;
    int16_t value = 0;
    uint8_t data[18] = {};
    int16_t staffSlot = 0;
    uint8_t data2[6] = {};
    int16_t kind = 0;
    uint16_t flags = 0;
    int16_t last = 0;
};

struct SpanEvent {
    int32_t index = 0;
    int16_t staffSlot = 0;
    int16_t measure = 0;
    int32_t position = 0;
    int16_t value1 = 0;
    int16_t endMeasure = 0;
    int32_t endPosition = 0;
    int16_t value2 = 0;
    int16_t code = 0;
    int32_t flags = 0;
    int16_t value3 = 0;
    int16_t target = 0;
    int16_t offset = 0;
    int16_t startLevel = 0;
    int32_t partner = 0;  // a place in the span list, which may pass 32767
    int16_t value4 = 0;
    int16_t value5 = 0;
    int32_t mergedWith = 0;
    int16_t endLevel = 0;
    int16_t effectiveEndMeasure = 0;
    int32_t effectiveEndPosition = 0;
    int32_t length = 0;
    int16_t levelDifference = 0;
    int16_t curveKind = 0;
    float slope = 0;
};

struct NoteRun {
    int32_t index = 0;
    uint8_t runData[20] = {};
    int32_t firstNote = 0;
    int32_t lastNote = 0;
};

// An array with its capacity (the elements held) and its count (those in
// use).
template <typename T>
struct ModelArray {
    std::vector<T> items;
    int32_t count = 0;

    int32_t Capacity() const { return int32_t(items.size()); }
    void Reset(int32_t capacity, int32_t initialCount)
    {
        std::vector<T>(size_t(capacity)).swap(items);
        count = initialCount;
    }
    void Free()
    {
        std::vector<T>().swap(items);
        count = 0;
    }
};

// Bits of ResetInterpretationModel.
constexpr uint32_t kResetCellsToo = 0x1;
constexpr uint32_t kResetNothingElse = 0x4;

class InterpretationModel {
public:
    InterpretationModel();

    // Cells.
    void AllocateCells(int16_t measureCount, int16_t staffCount, int16_t firstMeasure);
    void ResetCells();
    int32_t CellCount() const { return int32_t(cells.size()); }
    // The cell of staff slot s and measure m; 0 (the dummy cell) for a slot
    // or measure outside the chunk.
    int32_t CellIndex(int16_t slot, int16_t measure) const;
    StaffMeasureCell& Cell(int32_t index);
    StaffMeasureCell CopyCellAt(int32_t index) const;
    StaffMeasureCell CopyFirstCell(int16_t slot) const;
    const StaffPlaybackAttributes& SlotInstrument(int16_t slot) const;
    int16_t SlotStaffId(int16_t slot) const;
    int16_t SlotOfStaffId(int16_t staffId) const;
    // The length of measure m in the first staff slot's row; 0 outside the
    // chunk.
    int32_t MeasureLength(int16_t measure) const;
    // The key of slot s (0: the first staff slot) in measure m; 0 outside.
    int16_t CellKey(int16_t measure, int16_t slot) const;
    int32_t& MarkMeasure(int16_t measure, int32_t bits);
    int32_t MeasureSpan(int16_t m1, int32_t d1, int16_t m2, int32_t d2) const;

    // Notes.
    void ResetNotes(int32_t capacity);
    ModelNote GetNote(int32_t index, bool toChordEnd) const;
    static void AddArticulationCode(ModelNote& note, int16_t code);

    void ResetMarks() { marks.Reset(kInitialCapacity, 1); }
    void ResetDefinitionCache() { definitions.Reset(kInitialCapacity, 0); }
    void ResetTempoList();
    void ResetControllerList();
    void ResetSpanList()
    {
        spans.Reset(kInitialCapacity, 0);
        spansKnownCount = 0;
        spansSorted = true;
    }
    void ResetNoteRuns() { noteRuns.Reset(kInitialCapacity, 1); }
    // Bit 0 also empties the cell table; bit 2 alone does nothing.
    void Reset(uint32_t flags);

    int16_t FirstSlot() const { return workRegion.start.slot; }
    int16_t LastSlot() const { return workRegion.end.slot; }
    int16_t FirstMeasure() const { return firstMeasure; }
    int16_t LastMeasure() const { return lastMeasure; }

    std::vector<StaffMeasureCell> cells;
    int16_t measureCount = 0;
    int16_t staffCount = 0;
    int16_t firstMeasure = 0;
    int16_t lastMeasure = 0;
    ModelArray<ModelNote> notes;
    ModelArray<MarkEvent> marks;
    ModelArray<MarkEvent> definitions;
    ModelArray<NoteRun> noteRuns;
    ModelArray<TempoEvent> tempos;
    std::vector<int32_t> tempoMeasureStarts;  // empty until built
    ModelArray<ControllerEvent> controllers;
    std::vector<int32_t> controllerOrder;
    // What the controller insertion knows of the order table: whether the
    // first controllerOrderKnownCount entries are in (slot, measure,
    // position) order. A count that differs from the list's means events
    // were added some other way, and the table is looked at again.
    int32_t controllerOrderKnownCount = 0;
    bool controllerOrderSorted = true;
    ModelArray<SpanEvent> spans;
    // The same for the span list, kept in (slot, measure, position) order
    // by InsertSpan; a span's start is never moved once listed.
    int32_t spansKnownCount = 0;
    bool spansSorted = true;
    // What an OrderedMarkInserts knows of the mark list while it lives:
    // the mark and note counts it last saw, and whether the marks past the
    // first are in point order (InsertMark keeps an ordered list ordered).
    bool markRunActive = false;
    bool markRunSorted = false;
    int32_t markRunCount = -1;
    int32_t markRunNotes = -1;
    stvabi::STVREGION selection{};
    stvabi::STVREGION wholeDocument{};
    stvabi::STVREGION workRegion{};
    int16_t graceLead = 0;
    int16_t runFlags = 0;

    // Whether the slot plays on a Sampleon device or library (its
    // first-measure attributes name one).
    bool SlotUsesSampleonLibrary(int16_t slot) const;
};

// The one model of the loaded library.
InterpretationModel& Model();

// Whether the staff of slot s (its first-measure attributes) or of a note
// plays on a Sampleon device or library.
bool SlotUsesSampleonLibrary(int16_t slot);
bool NoteUsesSampleonLibrary(int32_t noteIndex);

}  // namespace kinetica
