// Moving or copying the music of chosen layers of every staff measure of a
// region into other layers, and asking beforehand whether that would
// overwrite music.
#pragma once

#include <cstdint>

#include "velmar/records/layers.h"

struct EREGION;

// For each source layer (0-3): the layer its music goes to (a layer that is
// not moved maps to itself), and whether it is moved or copied at all.
// With `check` nothing changes: the answer is true as soon as some staff
// measure would lose a frame, false when none would. Otherwise the music
// moves (`move`: the source layer is emptied) or is copied as new entries
// with their details, and the answer is false. Measure expressions attached
// to a moved layer follow it; a copy leaves them where they are.
uint8_t MoveLayersInRegion(const EREGION& region, const int16_t layerMap[kLayerCount],
                           const uint8_t chosen[kLayerCount], bool check, bool move);
