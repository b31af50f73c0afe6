// Copies the score into the model before any pass runs: one cell per
// staff slot and measure of the region, one note per note or rest (slot by
// slot, within a slot layer by layer, within a layer measure by measure),
// the key and beat groups of every measure. On the way it repairs what an
// interrupted earlier run left in the entry frames (entries it generated,
// sounds it muted) and notes which existing performance data already
// shortens a note.
#pragma once

#include <cstdint>

#include "kinetica/model/interpretation_model.h"
#include "stv/plugins/plugin_interface.h"

namespace kinetica {

// Entry flags the loader reads or writes.
constexpr uint32_t kEntryValid = 0x80000000u;
constexpr uint32_t kEntryNote = 0x40000000u;
constexpr uint32_t kEntryGeneratedA = 0x08000000u;
constexpr uint32_t kEntryGeneratedB = 0x10000000u;
constexpr uint32_t kEntryMuted = 0x02000000u;
constexpr uint32_t kEntryDetails = 0x400000u;
constexpr uint32_t kEntryArticulations = 0x200000u;
constexpr uint32_t kEntrySeen = 0x20000u;
constexpr uint32_t kEntryShortRule = 0x8000u;
constexpr uint16_t kEntryWordSilent = 0x400;
constexpr uint32_t kNoteSilent = 0x400000u;
constexpr uint32_t kNoteReplaced = 0x80u;
constexpr uint32_t kNoteTies = 0x60000000u;
// articulationFlags: existing performance data already shortens the note.
constexpr uint32_t kShortenedByData = 0x100000u;

// Loads the whole working region (the run has sized the cells and set the
// slots' attributes into each row's first cell); false when Esc ends it.
bool LoadRegionIntoModel(InterpretationModel& model);
// Fills the cell's six beat groups from the time signature of its
// measure; false when the measure record is missing (groups untouched) or
// no group results.
bool ComputeBeatGroups(StaffMeasureCell& cell);
void MarkShortenedByPerformanceData(ModelNote& note);
// Appends the notes and rests of one loaded frame of a staff measure's
// layer, in the measure's key, deleting generated entries and clearing
// the marks of muted ones; true when the frame was changed (the caller
// stores it).
bool LoadFrameEntries(InterpretationModel& model, stvabi::TGF* frame, int16_t key, int16_t measure, int16_t layer,
                      int16_t slot);

}  // namespace kinetica
