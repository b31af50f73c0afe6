// What the measure tools do with the frames of staff measures and regions:
// padding layers with filler rests and clearing them again, and the beat
// staff's frames. The filler rests of one frame and the details split
// entries inherit are frame editing's (entry/filler_rests.h).
#pragma once

#include <cstdint>
#include <memory>

#include "velmar/entry/filler_rests.h"

class LTGRAF;
struct EREGION;

// Undo text of padding measures with rests.
constexpr int32_t kUndoFillWithRests = 5219;

// Pads the current layer's frame of the staff measure with fillers (mark
// 16) up to its time signature, in one undo step. With `skipEmpty` an empty
// layer is left alone. True when the frame was padded.
bool PadLayerToMeasure(int16_t staff, int16_t measure, bool skipEmpty);
// The same for a given layer (the rebar pads the layer it wrote).
bool PadLayerOfMeasure(int16_t staff, int16_t measure, int16_t layer, bool skipEmpty);
// Pads every short layer frame of the region (all four layers with
// `allLayers`, marking the fillers 2, else the current layer's with 16), in
// one undo step with progress; a user break cancels the step. Whether any
// frame was padded (false after a break).
bool FillShortMeasures(const EREGION& region, bool allLayers);
// Removes the fillers with the mark from every layer of every staff measure
// of the region; whether any went.
bool DeleteFillersInRegion(const EREGION& region, uint16_t mark);
// Rebuilds the beat staff's frame of each measure of the range: one note
// entry per beat.
void RebuildScratchStaffFrames(int16_t first, int16_t last);

// The beat staff's frames of measures appended one after another at the
// score's end, as an import makes them (each measure, then its music): each
// rebuilt as RebuildScratchStaffFrames(measure, measure) rebuilds it, with
// what the rebuild of one measure works out kept for the next (its frame's
// block, its signature's beats, the last entry it stored). A measure that is
// not the last is rebuilt by RebuildScratchStaffFrames itself.
class ScratchFrameAppender {
public:
    ScratchFrameAppender();
    ~ScratchFrameAppender();
    ScratchFrameAppender(const ScratchFrameAppender&) = delete;
    ScratchFrameAppender& operator=(const ScratchFrameAppender&) = delete;

    void Rebuild(int16_t measure);

private:
    struct Work;
    std::unique_ptr<Work> work;
    // The last entry of the frame the rebuild of `rebuiltMeasure` left
    // stored (0: none, or not known).
    int32_t before = 0;
    int16_t rebuiltMeasure = 0;
};
