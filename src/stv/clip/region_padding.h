// Filler rests that keep a region's staff measures full while a partial
// paste pours music in, and their removal afterwards.
#pragma once

#include <cstdint>

#include "velmar/records/eregion.h"

// The kind a filler rest carries in its second flag word.
constexpr uint16_t kPaddingRestKind = 2;

// Every staff measure of every layer of the region that is shorter than
// its measure gets filler rests (kind 2) up to the measure's duration;
// with `onlyUsedLayers` layers without entries stay empty.
void FillMeasuresWithRests(const EREGION& region, bool onlyUsedLayers);
// Deletes the filler rests of the kind from the region's staff measures.
void RemovePaddingRests(const EREGION& region, uint16_t kind);
