// Writing an edited frame back into the record database, the neighbouring
// frames that saving links to, and appending measures.
#pragma once

#include <cstdint>

class GFHOLD;
class TGRAF;

// The internal staff whose layer 0 holds one entry per beat of every
// measure; only that layer is ever saved.
constexpr uint16_t kPlaceholderStaff = 0x7FFF;

// Stores the frame as layer `layer` of (staff, measure): its entries, the
// chain through the neighbouring frames, the frame record and the holder.
// A scratch frame, and any layer but 0 of the placeholder staff, is left
// unsaved. Tie options go to LTGRAF::UpdateTies; trimPickup lets the save
// drop entries that do not fit a pickup measure; placeholder mode (0-2)
// matters for the placeholder staff only.
// What a caller saving frame after frame already knows of the frames after
// the measure: the nearest later frame's first entry and the next
// measure's (0: none). It spares the walk to the end of the score that
// finding them costs, once per measure saved.
struct LaterFrameEntries {
    int32_t nearestLaterFirst = 0;
    int32_t nextFirst = 0;
};
void SaveTGF(TGRAF* frame, int16_t staff, int16_t measure, int16_t layer, GFHOLD* holder, uint16_t tieOptions,
             bool trimPickup, bool updateLyrics, int32_t placeholderMode, const LaterFrameEntries* later = nullptr);
// What a caller saving one staff layer measure after measure knows of the
// frame before: the last entry of the layer's frame in the measure before,
// when it knows there is one (0: the save looks for the nearest earlier
// frame, measure by measure). The save sets `saved` and answers, in
// `storedLast`, the last entry of the frame it leaves stored for the layer,
// so that the caller knows it for the next measure (0: none, or not known).
struct EarlierFrameEntries {
    int32_t previousLast = 0;
    bool saved = false;
    int32_t storedLast = 0;
};
// SaveTGF with what the caller knows of the frame before (used only with
// `later` given; may be null).
void SaveTGF(TGRAF* frame, int16_t staff, int16_t measure, int16_t layer, GFHOLD* holder, uint16_t tieOptions,
             bool trimPickup, bool updateLyrics, int32_t placeholderMode, const LaterFrameEntries* later,
             EarlierFrameEntries* earlier);
// How many layer frames the saves of this process found no free frame number
// for (their music was not stored): a caller that saves many can tell from
// the count before and after whether the document's numbers ran out.
int64_t CountFramesSavedWithoutNumber();
// The first and last entry numbers of the layer's frame (either output may
// be null); false without a holder, for shared frames or without a frame.
bool GetFrameEntryRange(int16_t staff, int16_t measure, int16_t layer, int32_t* first, int32_t* last);
// The nearest earlier frame's last entry and the nearest later frame's
// first entry of the layer, and the same of the two adjacent measures only.
// The outputs are set only where a frame is found. With `later` false only
// the earlier side is looked for.
void GetNeighbourFrameEntries(int16_t staff, int16_t measure, int16_t layer, int32_t* nearestEarlierLast,
                              int32_t* nearestLaterFirst, int32_t* previousLast, int32_t* nextFirst,
                              bool later = true);
// Appends `count` measures after measure at - 1 (the end for 0) from the
// time signature of the measure before them; the number of the first new
// measure.
int16_t AppendMeasures(int16_t count, bool updateLayout, int16_t at);
