// The stored entry chain as frame saving changes it: runs cut out of the
// chain, and a layer's frame removed from its staff measure.
#pragma once

#include <cstdint>

class GFHOLD;

// Cuts the run first..last out of its chain and joins the run's outer
// neighbours. Nothing when either end is missing.
void DetachEntryRun(int32_t firstEntry, int32_t lastEntry);
// Removes the frame id from the staff measure's holder (the holder goes
// with its clef list when no layer keeps a frame) and deletes the frame's
// own records. Nothing for frame id 0.
void DeleteLayerFrame(uint16_t staff, uint16_t measure, uint16_t frameId);
// The frame record, the frame's options (other 145) and its allowed notes
// (detail 1045).
void DeleteFrame(uint16_t frameId);
void DeleteFrameHolderWithClefList(uint16_t staff, uint16_t measure, GFHOLD& holder);
