// Applying the entry-change settings of a region edit to one layer of every
// staff measure of a region: stems, diatonic and chromatic transposition,
// rebeaming, percussion remapping, respelling and accidentals. And the two
// percussion steps that belong to it: note-shape entries for note types a
// remap introduced, and the percussion order of a frame's notes.
#pragma once

#include <cstdint>
#include <cstddef>
#include <vector>

#include "velmar/maps/percussion_transpose_info.h"
#include "velmar/records/entry_flags.h"

class LTGRAF;
struct EREGION;
struct TransposeOptions;

// The notehead characters a new note-shape entry gets when nothing gives
// it better ones: closed, half, whole and double whole.
constexpr uint16_t kDefaultPercussionNoteheads[4] = {207, 250, 119, 87};

#pragma pack(push, 1)
// One pair a remap produced: the source and destination note keys.
struct PercussionTransposeResult {
    PercussionNoteKey source;
    PercussionNoteKey destination;

    bool operator==(const PercussionTransposeResult& other) const = default;
};
#pragma pack(pop)
static_assert(sizeof(PercussionTransposeResult) == 6);

// The pairs of percussion note keys a remap produced, each once, in the
// order they were first used.
class PercussionTransposeResults {
public:
    // Adds the pair unless it is there; true when it was added.
    bool Add(const PercussionNoteKey& source, const PercussionNoteKey& destination);
    int32_t GetCount() const { return int32_t(pairs.size()); }
    const PercussionTransposeResult& GetAt(int32_t index) const { return pairs[std::size_t(index)]; }

private:
    std::vector<PercussionTransposeResult> pairs;
};


// The layer of every staff measure of the region, the span the region covers
// in its first and last measures, changed as the options say and saved.
// Staff measures whose frames mirror another's are left untouched; true
// when there was one.
uint8_t TransposePercussionNotes(const EREGION& region, const TransposeOptions& options, int16_t layer);

// Every destination note type of the results that the staff's percussion map
// does not draw yet gets a note-shape entry: a copy of the source type's
// entry, else the default noteheads at the staff position where the music
// of the layer shows the source note. `iuList` names the list the staff was
// reached through.
void ApplyPercussionRemapToLayout(int16_t staff, int16_t measure, int16_t layer, uint16_t iuList,
                                  const PercussionTransposeResults& results);

// When either staff measure is a percussion staff, the frame's notes are
// sorted for the destination's key in the destination's percussion order.
void ResortPercussionFrame(int16_t sourceStaff, int16_t sourceMeasure, int16_t destStaff, int16_t destMeasure,
                           LTGRAF& frame);
